// The three vertical gyros, the attitude monitor (BKK) that votes out the
// odd one, the attitude they give the autopilot, and the display values of
// the two attitude director indicators PKP_Left (gyro 1) and PKP_Right
// (gyro 2).
//
// Each gyro reads the host's attitude plus an erection error of its own. The
// error starts random, erects slowly toward the apparent vertical while the
// gyro is powered, is removed quickly by the fast-alignment pulse, drifts in
// bank, and stops erecting in bank in long turns (where the apparent vertical
// is not the true one). An unpowered gyro's reading freezes.
//
// The world's signs throughout: bank + left wing down, pitch + nose down,
// turn rate + right. In a coordinated turn the apparent-vertical bank comes
// out near 0, as a pendulum sees it.
#pragma once

#include <array>

namespace frame {
class Module;
}

namespace autopilot {

struct AbsuState;

inline constexpr int kGyros = 3;
inline constexpr double kErectionRate = 0.0023;    // degrees per frame
inline constexpr double kFastErectionRate = 0.75;  // degrees per frame of the pulse
inline constexpr double kFastErectionZero = 0.8;   // errors within this become 0
inline constexpr int kTurnCounterMax = 210;
inline constexpr int kTurnCutoffCount = 171;       // counter at which bank erection stops
inline constexpr double kTurnRateSquared = 225.0;  // turn rate above 15 (1/128 degree/s)
inline constexpr double kApparentBankLimit = 80.0;
inline constexpr double kBankVoteLimit = 7.0;   // degrees, whole
inline constexpr double kPitchVoteLimit = 3.0;  // degrees, whole

// One gyro; readings and errors in degrees, drift in degrees per frame.
struct VerticalGyro {
  double bank = 0.0;
  double pitch = 0.0;
  double bank_error = 0.0;
  double pitch_error = 0.0;
  int bank_dir = 0;  // erection direction, -1 or +1 (0 before the first frame)
  int pitch_dir = 0;
  double bank_drift = 0.0;
  int failed = 0;  // set by the monitor, kept until it is cleared
};

// The averaged attitude of the good gyros: the autopilot's phi and theta.
struct Attitude {
  double bank = 0.0;
  double pitch = 0.0;
};

// Power of each gyro, 0 or 1.
using Powered = std::array<int, kGyros>;

// The host's values the gyros read, as the host gives them (any may be NaN
// or huge).
struct GyroReadings {
  double turn_rate = 0.0;  // variable 70, 1/128 degree/s
  double vx = 0.0;         // variables 551 and 552 x 0.911
  double vy = 0.0;
  double pitch = 0.0;  // 77
  double bank = 0.0;   // 79, 0..360
};

struct GyroInputs {
  GyroReadings host{};
  int frame_active = 0;
  int fast_erection = 0;  // the autopilot panel's fast-alignment pulse runs
  Powered powered{};      // AZS_PKP_L, AZS_PKP_P, AZS_MGV_K
  int monitor_power = 0;  // AZS_BKK_Pit
  int test_switch = 1;    // AZS_BKK_Test: 0, 1 rest, 2
};

struct GyroState {
  std::array<VerticalGyro, kGyros> gyro{};
  Attitude attitude{};
  double apparent_bank = 0.0;  // phi_a, -80..80
  int turn_counter = 0;        // 0..210
  int turn_cutoff = 0;         // bank erection stopped
  double pitch_prev = 0.0;     // the host's pitch of the previous frame
  GyroReadings kept{};         // the last usable host values
  int seeded = 0;              // the start errors are drawn once per load
};

// Service 14: the start readings, errors and drifts from the 18 Hz tick,
// truncated. Only the first call after load draws them; a window attached
// again leaves gyros in flight alone.
void gyros_seed(GyroState& g, double tick);

// The host values made usable: a value that is not finite keeps the last
// usable one; pitch within +-90, turn rate and speeds within sane bounds.
GyroReadings usable_readings(GyroReadings& kept, const GyroReadings& raw);

// Steps 1 to 10 of a frame, each from explicit inputs.
double apparent_bank(const GyroReadings& h);                                   // 1
void erection_directions_step(GyroState& g);                                   // 2
void pitch_readings_step(GyroState& g, double pitch, const Powered& powered);  // 3
void bank_readings_step(GyroState& g, double bank, const Powered& powered);    // 4
void erection_step(GyroState& g, int frame_active, const Powered& powered);    // 5
void fast_erection_step(GyroState& g, int fast, const Powered& powered);       // 6
void turn_cutoff_step(GyroState& g, double turn_rate);                         // 7
// A gyro is bad when it is unpowered or failed.
std::array<bool, kGyros> bad_gyros(const GyroState& g, const Powered& powered);
Attitude averaged_attitude(const GyroState& g, const std::array<bool, kGyros>& bad);  // 8
// With two or more gyros bad, both channels drop with the both-channel
// alarm; returns whether it dropped them.
bool gyro_protection_step(AbsuState& s, const std::array<bool, kGyros>& bad);  // 9
void monitor_step(GyroState& g, int monitor_power, int test_switch);           // 10
// The whole frame, in the order above.
void gyros_step(GyroState& g, AbsuState& s, const GyroInputs& in);

// Attitude director indicators ------------------------------------------------

// The flight director's outputs the indicators show, at their owner's start
// values until the guidance exists.
struct DirectorOutputs {
  double roll_bar = 0.0;
  double pitch_bar = 0.0;
  int roll_bar_hidden = 1;
  int pitch_bar_hidden = 1;
  int course_flag = 1;
  int glide_flag = 1;
  double loc_index = 0.0;
  double gs_index = 0.0;
};

// One indicator: what its frame copied from its gyro, and its knob.
struct AttitudeIndicator {
  double bank = 0.0;   // displayed
  double pitch = 0.0;  // displayed
  double knob = 0.0;   // pitch adjustment, -135..135
  double ball = 0.0;   // slip ball, variable 69, last finite
};

struct AttitudeIndicators {
  AttitudeIndicator left{};   // PKP_Left, gyro 1
  AttitudeIndicator right{};  // PKP_Right, gyro 2
};

inline constexpr double kKnobLimit = 135.0;
inline constexpr double kKnobStep = 5.0;

// Service 6 of an indicator: its gyro's readings and the ball.
void indicator_frame(AttitudeIndicator& a, const VerticalGyro& g, double ball);

double sphere_pitch(const AttitudeIndicator& a);  // pitch + knob x 0.1, within +-40
double roll_bar_position(const DirectorOutputs& d, int director_test);
double pitch_bar_position(const DirectorOutputs& d, int director_test);
double loc_index_position(double index);
double gs_index_position(double index);
double speed_pointer_position(int at_active, double speed_error);
// Course and glide flags: 0 shown, -1 hidden.
double director_flag(int flag, int director_test);
bool gyro_flag_shown(int breaker, int fast_erection, int test_switch, int failed);
double slip_x(double ball);
double slip_y(double ball);

// Module-wide records and the gauges --------------------------------------------

// The gyros, owned by ABSU_sys (its frame steps them, its service 14 seeds
// them).
const GyroState& vertical_gyros();
// The averaged attitude of this frame: phi and theta of the control laws.
const Attitude& gyro_attitude();
// Owned by PKP_Left and PKP_Right.
AttitudeIndicators& attitude_indicators();

// PKP_Left and PKP_Right.
void define_attitude_indicators(frame::Module& m);

}  // namespace autopilot
