// The autopilot's mode logic (ABSU): the requested and active modes of the
// roll and pitch channels, what the panel, the click panel and the joystick
// keys do to them, the automatic transitions (go-around, glideslope capture,
// landing decision), every rule that drops a channel or a mode, the alarms
// that follow, and the warning flags the annunciators and sounds read.
//
// Each step is a function of the records it changes and of explicit inputs;
// the gauges ABSU_sys and ABSU_Pult (absu_gauges.cpp) gather the inputs and
// run the steps in the frame's order.
#pragma once

#include <array>
#include <cstdint>

#include "autopilot/absu_at.h"
#include "input/key_channels.h"

namespace frame {
class Module;
}

namespace autopilot {

// Alarm causes --------------------------------------------------------------

enum class Alarm : int {
  kDisconnect,
  kPowerChange,
  kRollOff,
  kPitchOff,
  kAutothrottleOff,
  kBothChannel,
  kLocalizerLost,
  kLongitudinalFallback,
  kAutothrottleLost,
};
inline constexpr int kAlarmCount = 9;

// What a cause does when its trigger is handled: the countdown it loads and
// the outputs it sets. Short causes (with the horn) sound while they count.
struct AlarmCause {
  int frames;
  bool horn;
  bool roll_lamp;
  bool pitch_lamp;
  bool flash;
};
inline constexpr std::array<AlarmCause, kAlarmCount> kAlarmCauses{{
    {22, true, false, false, false},   // disconnect
    {22, true, false, false, false},   // power change
    {22, true, false, false, false},   // roll-off
    {22, true, false, false, false},   // pitch-off
    {22, true, false, false, false},   // autothrottle-off
    {144, false, true, true, true},    // both-channel
    {144, false, true, false, true},   // localizer-lost
    {144, false, false, true, true},   // longitudinal-fallback
    {144, false, false, false, true},  // autothrottle-lost
}};

// Records -------------------------------------------------------------------

struct AbsuState {
  std::int8_t lat_mode = 0;  // requested lateral mode, 0..8 (8 go-around)
  std::int8_t lat_active = 0;
  std::int8_t lon_mode = 0;  // requested longitudinal mode, 0..7 (7 go-around)
  std::int8_t lon_active = 0;
  int roll_engaged = 0;
  int pitch_engaged = 0;
  int bank_switch = 0;
  int pitch_switch = 0;
  int nav_switch = 0;
  int nav_armed = 0;
  int approach_switch = 0;
  int approach_armed = 0;
  int director_switch = 0;
  int stab_lamp = 0;
  double turn_handle = 0.0;  // commanded bank, degrees, -30..30, positive left wing down (the world's bank sign)
  int handle_neutral = 0;
  double pitch_wheel = 0.0;  // degrees, -17..17
  std::int8_t course_source = 0;  // 0 left, 2 right course indicator
  int landing_armed = 0;
  int landing_mode = 0;
  int go_around = 0;
  int go_around_ready = 0;
  int outer_marker_passed = 0;
  int roll_hold_frames = 0;
  int pitch_hold_frames = 0;
  int brake_rearm = 0;
  int power_prev = 0;
  int gyro_fast_switch = 0;
  int gyro_fast_frames = 0;
  int gyro_fast_pulse = 0;
  int fast_erection = 0;  // the vertical gyros' fast-erection flag, while the pulse runs
  int turbulence_guard = 0;
  int turbulence_mode = 0;
  int roll_off_lamp = 0;
  int pitch_off_lamp = 0;
  int disconnect_horn = 0;
  int alarm_flash = 0;
  std::array<int, kAlarmCount> alarm_trigger{};
  std::array<int, kAlarmCount> alarm_timer{};
  // The panel's turn-handle axis, smoothed, and the handle key of the last frame.
  double handle_axis_smoothed = 0.0;
  int handle_key_prev = 0;
  // Panel auto-open countdown (service 14 loads it; 0 idle).
  int panel_auto_frames = 0;
};

// Per hydraulic system 1..3 ([0]..[2]): boosters that can move a surface and
// the autopilot's working actuators.
struct ServoAvailability {
  std::array<int, 3> elevator_servo{};
  std::array<int, 3> aileron_servo{};
  std::array<int, 3> rudder_servo{};
  std::array<int, 3> pitch_actuator{};
  std::array<int, 3> roll_actuator{};
  std::array<int, 3> yaw_actuator{};
};

struct AbsuWarnings {
  double bank_limit = 33.0;
  int bank_above = 0;  // left bank lamp
  int bank_below = 0;  // right bank lamp
  int gs_deviation = 0;
  int loc_deviation = 0;
  int go_around_recommended = 0;
  int descent_lamp = 0;
  int descent_sound = 0;
  int overspeed = 0;
  int low_fuel = 0;
  int takeoff_config = 0;  // lamp flag, published as PP_SOUND_NE_GOTOV
  int takeoff_thrust = 0;  // sound flag
  double speed_smoothed = 0.0;  // airspeed indicator, km/h
  double mach_smoothed = 0.0;
};

// Part of the frame values every law reads, computed once at the start of
// the ABSU_sys frame.
struct FrameValues {
  double frame_dt = 0.055;  // s
  int frame_active = 0;     // the simulator's time moved
  int tick_new = 0;         // the 18 Hz tick advanced
  int on_ground = 0;  // variable 60, 1 on the ground
  double v_ias = 0.0;  // km/h
  double v_s = 0.0;    // smoothed, factor 0.15
  double aileron_raw = 0.0;
  double elevator_raw = 0.0;
  double aileron_smoothed = 0.0;  // override inputs, factor 0.35
  double elevator_smoothed = 0.0;
  double flap_angle = 0.0;  // variable 907, degrees
  double theta_sim = 0.0;   // variable 77, degrees, negative nose up
  // Kept between frames.
  double sim_time_prev = 0.0;
  double tick_prev = 0.0;
};

// The host's values of one frame, as read (any may be NaN or huge).
struct FrameReadings {
  double interval = 0.0;  // counter seconds since the last frame
  double sim_time = 0.0;  // 604
  double tick = 0.0;      // 1
  double on_ground = 1.0; // 60
  double ias_kt = 0.0;    // 61
  double flap_angle = 0.0;  // 907
  double theta_sim = 0.0;   // 77
  int aileron_valid = 0;
  double aileron = 0.0;  // axis channel 1 out
  int elevator_valid = 0;
  double elevator = 0.0;  // axis channel 2 out
};

void frame_values_step(FrameValues& f, const FrameReadings& r);


// The guidance's memories that the mode logic sets (their owner is the
// guidance; they start here).
struct GlideMemory {
  double glide_pitch_memory = 0.0;
  double glide_vs_reference = -3.5;
};

// Inputs ----------------------------------------------------------------------

// Key channels this logic reads, by channel number.
inline constexpr int kKeyApOff = 1;
inline constexpr int kKeyTurnHandleOn = 24;
inline constexpr int kKeyUchod = 25;
inline constexpr int kKeyStab = 31;
inline constexpr int kKeyHMode = 32;
inline constexpr int kKeyMMode = 33;
inline constexpr int kKeyVMode = 34;
inline constexpr int kKeyReset = 35;
inline constexpr int kKeyLocalizer = 36;
inline constexpr int kKeyGlideslope = 37;
inline constexpr int kKeyNav = 38;
inline constexpr int kKeyApproach = 39;
inline constexpr int kKeyDirector = 40;
inline constexpr int kKeyBank = 41;
inline constexpr int kKeyPitch = 42;
inline constexpr int kKeyArretir = 43;
inline constexpr int kKeyHeading = 44;
inline constexpr int kKeyNvu = 45;
inline constexpr int kKeyNav1 = 46;
inline constexpr int kKeyNav2 = 47;
inline constexpr int kKeyPitchUp = 48;
inline constexpr int kKeyPitchDn = 49;
inline constexpr int kKeysRead = 50;  // slots 0..49
using KeyTable = std::array<input::KeyChannel, kKeysRead>;

// What the mode requests of the panel and the keys check.
struct ModeConditions {
  int nvu_ready = 0;     // navigation computer counting, or the sensor ready
  int ils_tuned = 0;     // receiver 1
  int rx1_active = 0;
  int gs_valid = 0;
  double glide_increment = 2.0;
};

// What a mode action asks of other systems.
struct ModeActionOut {
  int pnp_mode = -1;  // left course indicator mode to set, -1 none
};

struct AbsuInputs {
  int power = 0;   // AZS_SAU_STU
  int dc_bus = 0;  // main bus
  int ap_hydro_on = 1;
  std::array<double, 3> pressure{180.0, 180.0, 180.0};
  std::array<std::array<int, 3>, 3> ra56{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};  // [system][pitch, roll, yaw]
  std::array<int, 3> boosters{};
  KeyTable keys{};
  int aileron_valid = 0;
  int elevator_valid = 0;
  double absu_otkl_per = 150.0;
  int brake_ap_off = 0;
  double brake = 0.0;  // 322
  ModeConditions cond{};
  int svs_valid = 0;
  int nvu_counting = 0;
  int loc_lamp_1 = 0;
  int vor_lamp_1 = 0;
  int vor_lamp_2 = 0;
  int gs_flag_1 = 0;
  int marker_outer = 0;
  double gs_needle = 0.0;
  double loc_needle = 0.0;
  int ra_valid = 0;
  int ra_flag = 0;        // valid x below decision height
  int ra_powered = 0;     // breaker and bus
  double ra_altitude = 3000.0;
  double vertical_speed = 0.0;  // m/s
  int gear_up = 0;
  double fuel_kg = 0.0;    // centre tank
  int token_868 = 0;
  double spoiler_lever = 0.0;
  int bustery_guard = 0;
  int koleso = 0;
  int razvkol = 0;
  double gyro_bank = 0.0;     // averaged vertical-gyro bank
  double uvo_altitude = 0.0;  // m
  double captain_speed = 0.0; // km/h
  double mach = 0.0;
};

// Steps (in the frame's order) -------------------------------------------------

// Before the inputs: the eighteen flags from pressures, bus and boosters.
void servo_step(ServoAvailability& sv, const AbsuInputs& in);
// The key channels of the autopilot (not the panel's own ones).
ModeActionOut key_channels_step(AbsuState& s, GlideMemory& g, const AbsuInputs& in);
// Rules 1 to 14.
void mode_rules_step(AbsuState& s, AtState& at, AbsuWarnings& w,
                     const ServoAvailability& sv, const FrameValues& f, const AbsuInputs& in);
// Glideslope capture and the landing decision.
void capture_landing_step(AbsuState& s, AtState& at, AbsuWarnings& w, GlideMemory& g,
                          const FrameValues& f, const AbsuInputs& in);
// Requested modes to active modes.
void promotion_step(AbsuState& s, const AbsuInputs& in);
void warnings_step(AbsuWarnings& w, AbsuState& s, const AtState& at,
                   const FrameValues& f, const AbsuInputs& in);
// End of frame: triggers load countdowns, countdowns run, outputs follow.
void alarms_step(AbsuState& s);

void raise(AbsuState& s, Alarm a);
// The disconnect of "AP OFF" and the brakes.
void disconnect(AbsuState& s);

// Panel actions (ABSU_Pult and VC_ICON_1) -------------------------------------

void pult_stab(AbsuState& s);
ModeActionOut pult_lat_mode(AbsuState& s, int mode, const ModeConditions& c);
void pult_lon_mode(AbsuState& s, int mode);  // 3, 4, 5
// Returns whether the mode was taken.
bool pult_glideslope(AbsuState& s, GlideMemory& g, const ModeConditions& c);
ModeActionOut pult_cancel(AbsuState& s);
// dir -1 (right area, turn_handle_dec: a right bank), +1 (left area,
// turn_handle_inc: a left bank, positive being left wing down).
void pult_turn_handle_step(AbsuState& s, int dir);
void pult_turn_handle_centre(AbsuState& s);
void pult_pitch_wheel(AbsuState& s, int dir);
void pult_gyro_fast(AbsuState& s, bool right);
void pult_turbulence(AbsuState& s, bool right);

// ABSU_Pult's own frame (once per frame however often it is placed).
void pult_frame_step(AbsuState& s, const KeyTable& keys, int handle_axis_valid,
                     double handle_axis_out, int frame_active, double ap_tang_speed);

// Display values.
double lamp(bool lit);
int roll_indicator(const AbsuState& s);
int pitch_indicator(const AbsuState& s);
double stab_lamp_picture(const AbsuState& s);

inline constexpr double kTurnHandleLimit = 30.0;
inline constexpr double kPitchWheelLimit = 17.0;

// Panel auto-open: the window ids toggled by event 66506 (0x103CA).
inline constexpr std::array<int, 7> kAutoWindows{50, 11600, 12000, 11200, 11400, 12500, 12600};
inline constexpr int kAutoOpenFrames = 35;
// Counts the auto-open down one frame; returns +1 in the frame the windows
// open (the count reads 25), -1 in the frame they close (3 to 2), else 0.
int panel_auto_step(AbsuState& s);

// Module-wide records and the gauges --------------------------------------------

AbsuState& absu();
const AbsuWarnings& absu_warnings();
const FrameValues& absu_frame_values();
const ServoAvailability& servo_availability();
GlideMemory& glide_memory();

// ABSU_sys, ABSU_Pult and VC_ICON_1.
void define_absu(frame::Module& m);

}  // namespace autopilot
