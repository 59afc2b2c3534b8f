// The autothrottle: holds the selected indicated airspeed by moving the
// throttles of the coupled engines, drives them to the stop for a go-around
// and to idle in the landing retard, and passes the pilot's joystick
// throttles to the simulator when it does not command them. Its panel is
// AT_Pult; its frame runs inside ABSU_sys after the vertical gyros and
// before the warnings.
//
// One record (AtState) holds what it owns; the frame is one function of
// that record, the mode logic's record (whose alarms it raises) and explicit
// inputs, so it runs without a host. The mode logic reads the levers at the
// stop, the couplings and the mode from the same record.
#pragma once

#include <array>
#include <cstdint>

#include "input/key_channels.h"

namespace frame {
class Module;
}

namespace autopilot {

struct AbsuState;
struct SurfaceSends;

// Throttle position events of engines 1..3, 0..16384.
inline constexpr std::array<std::uint32_t, 3> kThrottleEvents{65820, 65821, 65822};

// Key channels of the autothrottle.
inline constexpr int kKeyAtOff = 2;
inline constexpr int kKeyAtToggle = 50;
inline constexpr int kKeyAtSpeedInc = 51;
inline constexpr int kKeyAtSpeedDec = 52;

inline constexpr double kSpeedSettingMin = 125.0;  // km/h, by hand
inline constexpr double kSpeedSettingMax = 1000.0;
inline constexpr int kAtPowerUpFrames = 9;
inline constexpr int kAtGuardFrames = 360;
inline constexpr int kAtWheelFrames = 12;
inline constexpr int kDirectorTestFrames = 22;
inline constexpr int kChannelTestFrames = 25;

struct AtState {
  std::int8_t at_mode = 0;  // 0 off, 1 ready, 2 speed hold, 3 go-around thrust, 4 retard
  int at_active = 0;        // commands the throttles (modes 2, 3, 4)
  int at_power = 0;         // powered, after the power-up countdown
  int power_switch = 0;     // "AT Power Switch"
  int power_guard = 0;      // 1 open
  int power_countdown = 0;  // frames until at_power
  std::array<int, 3> coupled{1, 1, 1};  // engine channels the autothrottle moves
  std::int8_t channel_selector = 1;     // 0 channel I, 1 both, 2 channel II
  int channel_guard = 0;
  int channel_1 = 0, channel_2 = 0;  // follow the selector
  int ias_source = 0;  // 1 captain's indicator and setting 1, 0 second pilot's and setting 2
  double speed_setting_1 = 0.0, speed_setting_2 = 0.0;  // km/h
  std::array<double, 3> throttle_cmd{};  // 0..16384
  std::array<double, 3> integrator{};    // 0..16384
  std::array<double, 3> lever{};         // 558/568/578 as last read finite, fraction
  std::array<int, 3> lever_at_stop{};    // lever above 0.98
  std::array<int, 3> joy_idle{};         // joystick throttle valid and below 800
  std::array<int, 3> last_sent_zero{};   // the pass-through's last command was 0
  std::array<double, 2> measured{kSpeedSettingMin, kSpeedSettingMin};  // captain, second; last finite
  double speed_err_f = 0.0;    // filtered speed error, km/h
  double speed_trend_f = 0.0;  // filtered speed trend
  // Panel mechanics.
  int guard_timer = 0;
  int director_test_timer = 0;
  int director_test = 0;  // read by the attitude directors and the master lamps
  int channel_test_timer = 0;
  int channel_test_counter = 0;
  int channel_test = 0;
  std::int8_t wheel_dir = 0;  // the wheel image turning: -1, 0, +1
  int wheel_frames = 0;
  // Flashing lamps.
  int blink_counter = 0;
  int blink_phase = 0;
};

inline int levers_at_stop(const AtState& at) {
  return at.lever_at_stop[0] + at.lever_at_stop[1] + at.lever_at_stop[2];
}
inline int engines_coupled(const AtState& at) {
  return (at.coupled[0] != 0) + (at.coupled[1] != 0) + (at.coupled[2] != 0);
}

// One frame's inputs; reals as read (any may be NaN or huge).
struct AtInputs {
  std::array<double, 3> levers{};  // 558, 568, 578
  std::array<int, 3> joy_valid{};  // throttle axis channels assigned
  std::array<double, 3> joy{};     // joystick throttles, 0..16384
  double ias_captain = kSpeedSettingMin;  // km/h, US_I
  double ias_second = kSpeedSettingMin;   // km/h, US_I_2P
  double a_v1_f = 0.0;                    // the laws' filtered speed trend
  int frame_active = 0;
  double gain_p = 300.0;  // first autothrottle gain
  double gain_i = 80.0;   // third autothrottle gain
  int at_off = 0;  // key "AT OFF", level
  int uchod = 0;   // key "UCHOD", level
};

// The frame's twenty steps. Throttle events go into `out`; the off and lost
// causes are raised on the mode logic's record.
void at_step(AtState& at, AbsuState& s, const AtInputs& in, SurfaceSends& out);

// The key channels, evaluated with the autopilot's: "AT TOGGLE" on a rising
// edge as "AT IAS Mode", "AT SPEED INC"/"DEC" while held as the wheel
// without its animation.
struct AtKeys {
  input::KeyChannel toggle{}, inc{}, dec{};
};
void at_keys_step(AtState& at, AbsuState& s, const AtKeys& k);

// Panel actions (AT_Pult, the joystick keys, later the flight load) -----------------

// "AT IAS Mode": engage speed hold (power, no go-around, two couplings) or
// drop it with the autothrottle-off horn.
void at_ias_mode(AtState& at, AbsuState& s);
// The wheel: the setting in use +1 (below 1000) or -1 (above 125) while
// active; `animate` turns the wheel image for 12 frames.
void at_wheel(AtState& at, int dir, bool animate);
// The power switch to a position. On: the power-up countdown; off: power,
// speed hold, the countdown and the autothrottle-lost alarm are cleared.
// Setting the position it has does nothing.
void at_power_switch_set(AtState& at, AbsuState& s, int on);
// A click on the power switch: right toggles the guard, left toggles the
// switch while the guard is open (and restarts the guard timer).
void at_power_click(AtState& at, AbsuState& s, bool right);
// A click on the channel selector's area for `position` (2 upper, 1 middle,
// 0 lower): right toggles the guard, left sets it while the guard is open.
void at_channel_click(AtState& at, int position, bool right);
void at_director_test_press(AtState& at);
void at_channel_test_press(AtState& at);

// AT_Pult's service 6: the wheel's rest, the guards' auto-close, the tests.
void at_pult_frame_step(AtState& at);

// Display values (0 lit, -1 dark).
double at_uncoupled_lamp(const AtState& at, int engine);
double at_channel_lamp(const AtState& at, int channel, int ap_power);
double at_master_lamp(const AtState& at, int ap_power, int approach_armed, int nav_armed);
double at_approach_lamp(const AtState& at, int ap_power, int approach_armed);
double at_mode_knob(int mode_selector);  // degrees: mode x 30 - 75

// The module's record, owned by ABSU_sys.
AtState& autothrottle();

// ABSU_sys's places (at_gauges.cpp): the key channels, and the frame with
// its inputs gathered from their owners and its events sent.
void autothrottle_keys_place();
void autothrottle_place();
// AT_Pult.
void define_at_pult(frame::Module& m);

}  // namespace autopilot
