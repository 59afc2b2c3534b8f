// The autopilot's control laws: every frame ABSU_sys picks the pilot's axis
// or the autopilot for each control surface and sends the surface's key
// event whenever a booster can move it. The pilot's inputs with their dead
// zones, the rate signals, the roll and pitch loops, the elevator trim and
// the elevator composition (with the controllability system), the
// stabilizer's flap schedule and its guarded manual switch, the yaw damper
// and the nosewheel steering.
//
// One record (LawState) holds what the laws own; each stage is a function
// of that record and of explicit inputs (LawInputs), so the stages run
// without a host. Sends go through one helper into a bounded list that the
// gauge hands to the host.
#pragma once

#include <array>
#include <cstdint>

#include "autopilot/absu.h"

namespace autopilot {

// The live gains. The coefficient file loads the named ones, the dead zones,
// x_ny_1 and met_ny_0; the tuning panel may change any of them.
struct GainSet {
  double kren_kp = 3000.0, kren_kd = 700.0, kren_ki = 1.0, el_ogr = 50.0;
  double tang_kp = 150.0, tang_kd = 30.0, tang_ki = 50.0, rv_ogr = 100.0;
  double rysk_kp = 150.0, rysk_kd = 200.0, rysk_ki = 100.0, rp_ogr = 20.0;
  double ap_h_kp = 50.0, ap_h_kd = 50.0, ap_h_ki = 200.0;
  double ap_v_kp = 100.0, ap_v_kd = 200.0, ap_v_ki = 50.0;
  double ap_gl_kp = 200.0, ap_gl_kd = 40.0, ap_gl_ki = 20.0;
  double ap_vor_kp = 28.0, ap_vor_kd = 16.0;
  double ap_nvu_kp = 25.0, ap_nvu_kd = 250.0;
  double ap_kurs_kp = 200.0, ap_kurs_kd = 30.0, ap_kurs_ki = 10.0;
  double ap_zah_kp = 16.0, ap_zah_kd = 28.0;
  // Dead zones as fractions of full deflection (the file keeps percent).
  double dz_elevator = 0.05, dz_aileron = 0.05, dz_rudder = 0.05;
  double x_ny_1 = 120.0, met_ny_0 = -20.0;  // controllability system
  double speed_lead = 100.0;
  double filter_gain = 150.0;
  std::array<double, 3> flare{35.0, 40.0, 40.0};
  std::array<double, 2> glide{40.0, 200.0};
  double glide_increment = 2.0;
  std::array<double, 3> autothrottle{300.0, 250.0, 80.0};
  std::array<double, 4> further{10000.0, 100.0, 100.0, 100.0};
};

// Surface events ---------------------------------------------------------------

inline constexpr std::uint32_t kElevatorEvent = 65694;    // + nose down
inline constexpr std::uint32_t kAileronEvent = 65695;     // + rolls left
inline constexpr std::uint32_t kRudderEvent = 65696;      // + nose left
inline constexpr std::uint32_t kStabilizerEvent = 65706;  // 0..16384, larger nose up
inline constexpr std::uint32_t kSimAutopilotOffEvent = 65791;

// The sends of one frame, in order; bounded, no allocation.
struct SurfaceSends {
  struct Send {
    std::uint32_t event;
    std::int32_t value;
  };
  std::array<Send, 12> list{};
  int count = 0;
};

// The one send helper of every surface event: a command that is not finite
// sends nothing; otherwise it is held within the event's range and
// truncated toward zero.
void send_surface(SurfaceSends& out, std::uint32_t event, double command);

// Surfaces and records -----------------------------------------------------------

enum SurfaceIndex : int { kElevatorSurface = 0, kAileronSurface = 1, kRudderSurface = 2 };

// A difference rate: recomputed in a frame where its input changed, kept
// otherwise. The first reading seeds the memory, so no jump from 0.
struct RateMemory {
  double prev = 0.0;
  double value = 0.0;
  int primed = 0;
};

// The guidance's pitch memories and references that the laws synchronise
// while their mode is not active (their owner is the guidance; they start
// here).
struct PitchMemories {
  double mach_pitch = 0.0;       // mode 3
  double mach_reference = 0.0;
  double speed_pitch = 0.0;      // mode 4
  double speed_reference = 0.0;  // km/h
  double altitude_pitch = 0.0;   // mode 5
  double altitude_reference = 0.0;
  double go_around_pitch = 0.0;  // mode 7
  double gs_needle_filtered = 0.0;
};

// The stabilizer and its manual control.
struct StabilizerState {
  double position = 0.0;      // 0..16384, sent every frame
  std::int8_t stab_mode = 0;  // centre-of-gravity setting: 0 aft, 1 mid, 2 forward
  int stab_guard = 0;         // 1 open: manual control, automatic drive suspended
  std::int8_t manual_switch = 1;  // 0 nose up, 1 neutral, 2 nose down
  int switch_frames = 0;          // spring-back countdown, frames
  int hold = 0;       // a mode change with still flaps: no downward moves
  int suspended = 0;  // the guard was opened: no automatic drive until the flaps move
  double flap_handle_prev = 0.0;
  int flap_category = 0;  // 0, 15, 28, 45
  std::int8_t stab_mode_prev = 0;
};

inline constexpr int kStabSpringFrames = 20;
inline constexpr double kStabManualStep = 65.0;
inline constexpr double kStabDriveStep = 33.0;  // per new tick

struct LawState {
  // Signals of the frame.
  double theta = 0.0, phi = 0.0;  // averaged gyro attitude, + nose down, + left wing down
  double theta_sim = 0.0, phi_sim = 0.0, psi_sim = 0.0;
  double v_lead = 0.0, v_lag = 0.0;
  double mach = 0.0, mach_s = 0.0, mach_lead = 0.0, mach_f = 0.0;
  double w1 = 0.0, w2 = 0.0, w_c = 0.0;  // m/s
  double v_x = 0.0, v_y = 0.0;
  double radio_height = 0.0;
  double yaw_input = 0.0;  // slip ball, + right
  // Pilot inputs: raw rudder (the aileron and elevator raw values are the
  // frame values'), shaped axes and throttles.
  double rudder_raw = 0.0;
  double aileron = 0.0, elevator = 0.0, rudder = 0.0;  // a', u', r'
  std::array<double, 3> throttle{};                   // 0..16384
  // Rates.
  RateMemory p, q, r_psi, a_w, a_v1, a_v2, a_m1, a_m2, y_rate;
  double q1 = 0.0, q1_prev = 0.0;
  int q1_primed = 0;
  double a_w_f = 0.0, a_v1_f = 0.0, a_v2_f = 0.0, a_m1_f = 0.0, a_m2_f = 0.0;
  // Loops.
  double i_roll = 0.0, i_pitch = 0.0;
  double aileron_cmd = 0.0;  // A
  double pitch_ref = 0.0;
  double pitch_cmd = 0.0;  // E, elevator units
  // Trim and composition.
  double trim_filter = 0.0;
  double elevator_trim = 0.0;  // elevator units, -134..90
  int trim_while_engaged = 0;
  double pilot_elevator = 0.0;  // u, the pilot's part of the elevator (the recorder's column)
  double ap_elevator = 0.0;  // the pitch channel's part of the elevator, elevator units
  double elevator_total = 0.0;
  StabilizerState stab{};
  // Yaw.
  double damper_cmd = 0.0;  // R_d
  int damper_on = 0;
  // Read by others.
  std::array<std::array<double, 3>, 3> surface_demand{};  // [surface][system], percent
  double elevator_position = 0.0;    // variable 317
  double stabilizer_position = 0.0;  // variable 318
};

// What the laws take of the mode logic: which channel drives which surface.
// The landing phase flies roll, pitch and yaw as if both channels were
// engaged, without the pilot's aileron and elevator pass-through.
struct LawChannels {
  int roll = 0;   // the roll law drives the ailerons and the damper the rudder
  int pitch = 0;  // the pitch law drives the elevator
  int roll_engaged = 0, pitch_engaged = 0;  // the integrators and trim follow these
  std::int8_t lat_active = 0, lon_active = 0;
  int landing_mode = 0;
  int turbulence_mode = 0;
};
LawChannels law_channels(const AbsuState& s);

// The frame's inputs (host values as read: any may be NaN or huge).
struct LawInputs {
  FrameValues f{};
  LawChannels ch{};
  ServoAvailability servo{};
  // Attitude and sensors.
  double gyro_pitch = 0.0, gyro_bank = 0.0;
  double theta_sim = 0.0, phi_sim = 0.0, psi_sim = 0.0;  // 77, 79, 86
  double mach = 0.0;
  double w1_raw = 0.0;   // 65, 1/256 m/s
  double w2_raw = 0.0;   // 556, ft/s
  double vx_raw = 0.0, vy_raw = 0.0;  // 551, 552
  double radio_height = 0.0;  // 614
  double yaw_input = 0.0;     // 69
  double flap_handle = 0.0;   // 328, 0..16383
  // Axes: valid flag and value.
  int aileron_valid = 0, elevator_valid = 0, rudder_valid = 0;
  double rudder_axis = 0.0;
  std::array<int, 3> throttle_valid{};
  std::array<double, 3> throttle_axis{};
  int trim_up = 0, trim_down = 0;  // key channels, held
  double rv_trimm_time = 20.0;
  // Switches and power.
  int damper_switch = 0, produpr = 0, koleso = 0, razvkol = 0;
  int power = 0, dc_bus = 0, ap_hydro_on = 1;
  double hydro2_pressure = 180.0;
  // Guidance (inputs of this frame).
  double bank_cmd = 0.0;
  double glide_pitch_cmd = 0.0;
  double flare_cmd = 0.0;
  double h_baro = 0.0;
  double gs_needle = 0.0;
  int loaded_hold = 0;
};

// Stages, in the frame's order ----------------------------------------------------

// Before the mode rules: raw rudder, dead zones, throttles.
void pilot_inputs_step(LawState& s, const GainSet& g, const LawInputs& in);
// After the mode rules: attitude, sensor signals and rates.
void signals_step(LawState& s, const GainSet& g, const LawInputs& in);
void roll_step(LawState& s, const GainSet& g, const LawInputs& in, SurfaceSends& out);
void pitch_step(LawState& s, const GainSet& g, const LawInputs& in, double& pitch_wheel,
                PitchMemories& m, GlideMemory& glide);
void trim_step(LawState& s, const LawInputs& in);
void elevator_step(LawState& s, const GainSet& g, const LawInputs& in, SurfaceSends& out);
void stabilizer_step(StabilizerState& st, const LawInputs& in, SurfaceSends& out);
void yaw_step(LawState& s, const GainSet& g, const LawInputs& in, SurfaceSends& out);
// All stages after the mode rules.
void laws_step(LawState& s, const GainSet& g, const LawInputs& in, double& pitch_wheel,
               PitchMemories& m, GlideMemory& glide, SurfaceSends& out);

// The stabilizer's manual control (gauges and joystick keys) --------------------------

// Right click: the guard toggles; closing it sets the switch to neutral.
void stab_guard_toggle(StabilizerState& st);
// The guard to a position (the joystick cover key).
void stab_guard_set(StabilizerState& st, int open);
// With the guard open: -1 nose down (position -65, switch 2), +1 nose up
// (position +65, switch 0); the switch springs back after 20 frames.
void stab_manual(StabilizerState& st, int dir);
// The stabilizer mode one step toward 0 (-1) or 2 (+1), or to a position.
void stab_mode_step(StabilizerState& st, int dir);
void stab_mode_set(StabilizerState& st, int mode);
// ABSU_sys: the switch's spring-back, once per frame.
void stab_spring_step(StabilizerState& st);

// Module-wide records.
LawState& laws();
GainSet& gains();
PitchMemories& pitch_memories();

// z_stab, z_stab_p and CG (the mode selector), z_stab_ruchn and STABMANUAL
// (the manual switch).
void define_stabilizer_gauges(frame::Module& m);

}  // namespace autopilot
