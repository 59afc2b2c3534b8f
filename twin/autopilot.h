// The twin's autopilot: two channels (roll on the ailerons, pitch on the
// elevator), automatic elevator trim, heading hold on the GPK-52 or the GIK,
// a turn handle, altitude hold on pressure altitude and coupling to the
// NAS-1 lateral deviation; and the two multimedia joysticks whose axes can
// fly the roll and pitch channels and whose buttons work the autopilot.
//
// `ap_frame` is A_Pilot's whole frame on explicit inputs; it acts on the
// simulation only through the events it returns (aileron 65695, elevator
// 65694, elevator trim 65706). The panel handlers, the keyboard disconnect
// and the NAS-1 coupling button change the same record between frames.
//
// Signs, as the host reports them: pitch + nose down, bank + left wing down,
// 65694 + nose down, 65695 + rolls left; the aileron and elevator positions
// read the negative of the last event, the trim position the last 65706
// (larger: nose up).
#pragma once

#include <array>
#include <cstdint>

#include "frame/host.h"
#include "twin/config.h"

namespace twin {

namespace var {
inline constexpr frame::u32 kOnGround = 60;
inline constexpr frame::u32 kVerticalSpeed = 65;   // m/s x 256
inline constexpr frame::u32 kPitch = 77;           // degrees, + nose down
inline constexpr frame::u32 kBank = 79;            // degrees, + left wing down
inline constexpr frame::u32 kHeading = 81;         // degrees
inline constexpr frame::u32 kAileronPos = 313;
inline constexpr frame::u32 kElevatorPos = 317;
inline constexpr frame::u32 kElevatorTrimPos = 318;
inline constexpr frame::u32 kAmbientPressure = 342;  // hPa x 16
}  // namespace var

namespace event {
inline constexpr frame::u32 kElevatorSet = 65694;
inline constexpr frame::u32 kAileronSet = 65695;
inline constexpr frame::u32 kElevatorTrimSet = 65706;
}  // namespace event

inline constexpr int kApOff = 0;
inline constexpr int kApReady = 1;
inline constexpr int kApEngaged = 2;
inline constexpr int kWarmupFrames = 48;
inline constexpr double kTurnKnobLimit = 25.0;  // panel arrows
inline constexpr double kTurnKnobStep = 0.5;
inline constexpr double kPitchRefLimit = 20.0;
inline constexpr double kAxisCentre = 32768.0;  // a slot never read

struct ApState {
  // Panel and switches.
  int ap_state = kApOff;
  int ap_breaker = 0;
  int ap_power_switch = 0;
  int pitch_switch = 1;
  int trim_switch = 1;
  std::int8_t heading_selector = 1;  // 0 GPK-52 set course, 1 GIK hold, 2 GPK-52 hold
  int heading_source_gpk = 0;
  int stab_on = 0;
  int roll_channel_on = 0, pitch_channel_on = 0;
  int roll_active = 0, pitch_active = 0;
  int heading_mode = 0;
  int altitude_hold = 0;
  int nav_coupling = 0;
  int engage_request = 0, off_request = 0, warmup_request = 0;
  int warmup_frames = 0;
  int override_active = 0;
  int settle_frames = 0;
  int knob_centred = 0;
  int resync_heading = 0, pitch_sync = 0;
  // Control.
  double roll_offset = 0.0, pitch_offset = 0.0;
  double bank_command = 0.0;
  double pitch_ref = 0.0;
  double heading_ref = 0.0;
  double turn_knob = 0.0;
  double alt_ref = 0.0;
  double roll_integral = 0.0, pitch_integral = 0.0, heading_integral = 0.0;
  double bank_rate = 0.0, pitch_rate = 0.0, vs_rate = 0.0;
  double elev_filtered = 0.0, input_filtered = 0.0, trim_factor = 0.3;
  double bank_demand = 0.0, intercept = 0.0;  // NAS-1 coupling
  std::int8_t wheel_anim_1 = 0, wheel_anim_2 = 0;
  // What the last frame saw, for edge tests, rates, the panel and the
  // keyboard disconnect between frames.
  int last_matching = 0, last_heading_button = 0, last_heading_mode = 0;
  std::int64_t last_counter = 0;
  bool counted = false;  // last_counter holds a reading
  double last_bank = 0.0, last_pitch = 0.0, last_vs = 0.0;
  double aileron_pos = 0.0, elevator_pos = 0.0, trim_pos = 0.0;
  double agd_bank = 0.0, agd_pitch = 0.0;
  double altitude = 0.0;  // pressure altitude, m
  double on_ground = 0.0;
  double gik_heading = 0.0, gpk_heading = 0.0, gpk_course = 0.0;
  double roll_input = 0.0, pitch_input = 0.0;
  int heading_button = 0;
};

// One multimedia joystick as the platform reports it.
struct MmJoyReading {
  bool ok = false;  // the read succeeded
  double x = 0.0, y = 0.0, z = 0.0, r = 0.0;  // raw 0..65535
  std::uint32_t buttons = 0;
};

inline constexpr int kMmJoys = 2;

struct TwinJoyState {
  std::array<double, 8> slots{kAxisCentre, kAxisCentre, kAxisCentre, kAxisCentre,
                              kAxisCentre, kAxisCentre, kAxisCentre, kAxisCentre};
  std::array<std::uint16_t, kMmJoys> button_words{};
  std::array<std::array<int, 16>, kMmJoys> button_bits{};  // each bit, for the setup panel
  // Each button function (JoyKey order) as step 2 of the last frame found
  // it on either stick, for the setup panel's lamps.
  std::array<int, kJoyKeys> functions{};
  std::array<int, kMmJoys> available{};
  std::array<int, kMmJoys> has_z{};
  std::array<int, kMmJoys> has_r{};
};

// The host values and other systems' values of one frame. Host values are
// taken as they come: the step keeps the last finite one.
struct TwinApInputs {
  std::int64_t counter = 0;  // high-resolution counter
  std::int64_t frequency = 0;
  double on_ground = 0.0;
  double aileron_pos = 0.0, elevator_pos = 0.0, trim_pos = 0.0;
  double pressure = 0.0;        // 342
  double vertical_speed = 0.0;  // 65
  double bank = 0.0, pitch = 0.0;  // 79, 77
  double agd_bank = 0.0, agd_pitch = 0.0;
  double gik_heading = 0.0, gpk_heading = 0.0, gpk_course = 0.0;
  double nas_z = 0.0, nas_map_angle = 0.0, nas_v_lateral = 0.0, nas_v_longitudinal = 0.0;
  int sim_running = 1;
  int dc_power = 0;
  int manual_via_gauge = 0;
  std::array<MmJoyReading, kMmJoys> joy{};  // reads of available sticks
};

struct ApEvent {
  frame::u32 id;
  std::int32_t value;
};
// At most one event of each kind a frame.
struct ApEvents {
  std::array<ApEvent, 3> e{};
  int n = 0;
  void add(frame::u32 id, double value);
};

// Step 1's store of one stick's read into its slots and button word.
void joy_store(TwinJoyState& j, int stick, const MmJoyReading& r);
// Step 2's input of an axis slot (0: none): 16384 - 0.5 x raw.
double joy_axis_input(const TwinJoyState& j, int slot);
// Whether button function `key` is held on either stick.
bool joy_function(const TwinJoyState& j, const TwinConfig& c, int key);

// Pressure altitude, m, of ambient pressure in sixteenths of a hectopascal.
double pressure_altitude(double pressure16);

// A_Pilot's frame: the 23 steps in order.
ApEvents ap_frame(ApState& ap, TwinJoyState& joy, const TwinConfig& c, const TwinApInputs& in);

// The Z key (KeyboardSkan), with the last frame's positions and inputs.
void ap_keyboard_disconnect(ApState& ap, int dc_power);
// NAS-1's coupling button (NAS_1_LBU).
void ap_coupling_button(ApState& ap);
// NAVGAU_System: no coupling without stabilisation.
void ap_coupling_guard(ApState& ap);

// Panel handlers of AP_Pult_X and A_Pilot.
void ap_turn_knob(ApState& ap, int dir);  // +1: +0.5 (left turn), -1
void ap_turn_knob_zero(ApState& ap);
void ap_pitch_wheel(ApState& ap, int wheel, int dir, double step);  // dir +1: down (pitch_ref up)
void ap_engage_click(ApState& ap);
void ap_power_click(ApState& ap, int dc_power);
void ap_pitch_switch_click(ApState& ap);
void ap_heading_selector(ApState& ap, int position);
void ap_altitude_click(ApState& ap);
void ap_stab_click(ApState& ap);
// The panel's frame: the wheel animations decay toward 0.
void ap_panel_frame(ApState& ap);
// Pictures and lamps of the panel.
int wheel_picture(std::int8_t anim);
int trim_lamp(const ApState& ap, int dc_power);  // +1 plus, -1 minus, 0 none
bool knob_neutral(const ApState& ap);

}  // namespace twin
