// The autopilot's guidance: the laws that turn each mode into the two
// numbers the inner loops fly, a commanded bank (`bank_cmd`) for the roll
// channel and the pitch memories of the hold modes for the pitch channel.
// Laterally: stabilisation (wings level, then the heading of that moment
// held; the turn handle commands bank), heading select, the navigation
// computer's track, VOR radials and the localizer. Longitudinally: altitude,
// airspeed and Mach hold.
//
// One module-wide record (GuidanceState) holds what the guidance owns,
// including the memories and references the laws synchronise while their
// mode is not active and the approach and director fields. Each step is a
// function of that record and of explicit inputs (GuidanceInputs); ABSU_sys
// runs them at their places in its frame:
//   bank_select_step      before the roll law (uses last frame's commands)
//   heading_step          after the yaw channel
//   memories_step         then, in running frames only
//   lateral_step          after the landing decision: VOR, localizer, NVU
//   copy_nvu              at the end of the frame, for the next one
#pragma once

#include <array>
#include <cstdint>

#include "autopilot/absu.h"
#include "autopilot/absu_laws.h"
#include "autopilot/gyros.h"

namespace autopilot {

inline constexpr int kHeadingTimerFrames = 144;

// The navigation computer's values the laws use, copied at the end of each
// ABSU_sys frame: the laws fly the previous frame's.
struct NvuCopy {
  double drift = 0.0;         // degrees
  double ground_speed = 0.0;  // km/h
  double active_zpu = 0.0;    // desired track of the active leg, degrees
  double active_z = 0.0;      // metres, positive right of the desired track
  int ready = 0;
};

struct GuidanceState {
  // Stabilisation and heading laws.
  double held_heading = 0.0;
  int heading_timer = kHeadingTimerFrames;  // counts down while in stabilisation, stops at 0
  int heading_captured = 0;                 // 1: the heading is held, else wings level
  int handle_neutral_prev = 1;
  double heading_error = 0.0;  // epsilon, kept while it is not recomputed
  double heading_cmd = 0.0;    // +-20 (the turn handle's value passes through)
  // Lateral commands, +-25, positive left wing down like every bank here.
  double nvu_cmd = 0.0;
  double vor_cmd = 0.0;  // receivers 1 and 2 share it
  double loc_cmd = 0.0;
  double landing_lat_cmd = 0.0;
  double nvu_intercept = 0.0;  // track +- 28, per side
  double vor_intercept = 0.0;
  double loc_integrator = 0.0;  // +-5
  double needle = 0.0;          // the needle of the last lateral law that ran
  double bank_cmd = 0.0;        // what the roll law flies
  // Longitudinal: the hold modes' pitch memories and references (the laws
  // synchronise them while their mode is not active) and the glideslope's.
  PitchMemories memories{};
  GlideMemory glide{};
  double glide_pitch_cmd = 0.0;
  double go_around_limit = 0.0;
  double go_around_speed = 0.0;
  double flare_memory = 0.0;
  double flare_vs_filtered = 0.0;
  double sink_target = 0.0;
  double flare_cmd = 0.0;
  // The flight director's bars, flags and indices the attitude indicators
  // show; at their start values until the director fills them.
  DirectorOutputs director{};
  // The navigation computer's values of the last frame.
  NvuCopy nvu{};
};

// One frame's inputs. Reals are as read: a value that is not finite keeps
// the last finite one (hold_inputs).
struct GuidanceInputs {
  // Mode logic.
  std::int8_t lat_mode = 0, lat_active = 0, lon_active = 0;
  int landing_mode = 0;
  int handle_neutral = 1;
  double turn_handle = 0.0;  // degrees, + left wing down
  int loaded_hold = 0;
  int pitch_engaged = 0;
  int turbulence_mode = 0;
  int frame_active = 0;
  int on_ground = 0;
  // Course system and course indicators.
  double psi = 0.0;           // the course system's heading, degrees
  double zk_error = 0.0;      // heading-select error of the chosen indicator
  double course_error = 0.0;  // track error of the indicator course_source picks
  int course_knob_dir = 0;    // the course-setting lamp is on while not 0
  int align_frames = 0;       // the agreement timer
  // Signals of the laws.
  double p = 0.0;          // bank rate
  double psi_mag = 0.0;    // magnetic heading, variable 81
  double v_x = 0.0, v_y = 0.0;
  double h_baro = 0.0;     // standard-pressure altitude, metres
  double w2 = 0.0, a_w = 0.0;
  double v_s = 0.0, a_v1_f = 0.0, v_lead = 0.0, a_v2_f = 0.0;
  double m_s = 0.0, a_m1_f = 0.0, m_lead = 0.0, a_m2_f = 0.0;
  // Receivers 1 and 2.
  std::array<double, 2> cdi{};
  std::array<int, 2> to_from{};  // 2 FROM
  std::array<double, 2> radial{};  // variables 25 and 28, 65536 = 360 degrees
  // The I-21/GPS source (AZS_NAV_I21_GPS not 0).
  int nav_source = 0;
  double sensor_deviation = 0.0;
  double sensor_track_error = 0.0;  // degrees
  double sensor_speed = 0.0;        // lateral speed
};

// The reals of `in` that are not finite replaced by the last finite ones,
// which `last` keeps.
void hold_inputs(GuidanceInputs& in, GuidanceInputs& last);

// The heading-select error of the indicator Key_PNP_ZK_Sel picks: 1 right,
// anything else left.
double zk_error_of(int key_pnp_zk_sel, double left, double right);

// Stages, in the frame's order.
void bank_select_step(GuidanceState& g, const GuidanceInputs& in);
void heading_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in);
void memories_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in);
void vor_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in);
void localizer_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in);
void nvu_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in);
// VOR, localizer and NVU in that order, each when its mode asks.
void lateral_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in);
void copy_nvu(GuidanceState& g, const NvuCopy& now);

// The lateral speed across the line from the aircraft toward the station
// (bearing B), positive to its right, for a heading alpha off that line:
// sense -1 (FROM) takes it across the line away from the station.
double cross_speed(double alpha_deg, double sense, double v_x, double v_y);

GuidanceState& guidance();

// ABSU_sys's places (absu_guidance_gauges.cpp): each gathers its step's
// inputs from their owners' records and runs it.
void guidance_bank_select(int loaded_hold);  // before the laws
void guidance_after_yaw();                   // heading laws and memories
void guidance_lateral();                     // after the landing decision
void guidance_end_of_frame();                // the navigation computer's copies

}  // namespace autopilot
