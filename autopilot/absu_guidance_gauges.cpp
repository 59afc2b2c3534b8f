// The guidance's places in the ABSU_sys frame: each gathers the inputs of
// its step from the records of their owners and runs it.
#include "autopilot/absu.h"
#include "autopilot/absu_guidance.h"
#include "autopilot/absu_laws.h"
#include "frame/host.h"
#include "frame/numeric.h"
#include "nav/course_indicator.h"
#include "nav/nvu.h"
#include "nav/tks.h"
#include "radio/baro.h"
#include "radio/radio_sys.h"
#include "systems/state.h"

namespace autopilot {

namespace {

// Read through frame::read_var, as the radials of receivers 1 and 2.
constexpr frame::u32 kNav1RadialVar = 25;
constexpr frame::u32 kNav2RadialVar = 28;
constexpr frame::u32 kMagneticHeadingVar = 81;

// Persists across the frame's four calls. Later calls reuse the loaded_hold and world values set
// by guidance_bank_select.
constinit GuidanceInputs g_in{};
// Starts at 0, so a real that is non-finite before ever being finite reads as 0.
constinit GuidanceInputs g_last{};  // the last finite reals

// The mode logic's fields, which change within the frame.
void gather_modes(GuidanceInputs& in, int loaded_hold) {
  const AbsuState& s = absu();
  in.lat_mode = s.lat_mode;
  in.lat_active = s.lat_active;
  in.lon_active = s.lon_active;
  // Mode flags are reduced to 0 or 1 before the laws compare them with 1.
  in.landing_mode = s.landing_mode != 0 ? 1 : 0;
  in.handle_neutral = s.handle_neutral != 0 ? 1 : 0;
  in.turn_handle = s.turn_handle;
  in.loaded_hold = loaded_hold;
  in.pitch_engaged = s.pitch_engaged != 0 ? 1 : 0;
  in.turbulence_mode = s.turbulence_mode != 0 ? 1 : 0;
  const FrameValues& f = absu_frame_values();
  in.frame_active = f.frame_active;
  in.on_ground = f.on_ground != 0 ? 1 : 0;
}

// The course system, the indicators, the receivers and the sensors, once a
// frame.
void gather_world(GuidanceInputs& in) {
  const frame::Positions& p = frame::systems().positions;
  in.psi = nav::tks().main_heading;
  // key_pnp_zk_sel 1 picks the right indicator's error; any other value picks the left.
  in.zk_error = zk_error_of(p.key_pnp_zk_sel, nav::pnp_left().zk_error, nav::pnp_right().zk_error);
  nav::AutopilotCourseValues ap{};
  ap.course_source = absu().course_source;
  // Only course_source is set in ap; its other fields stay at their defaults.
  in.course_error = nav::selected_track_error(ap, nav::pnp_left(), nav::pnp_right());
  const nav::TksPanel& panel = nav::tks_panel();
  in.course_knob_dir = panel.course_knob_dir;
  in.align_frames = panel.align_frames;
  in.psi_mag = frame::read_var(kMagneticHeadingVar);
  in.h_baro = radio::baro().uvo.uvo_std_altitude;
  const radio::RadioState& r = radio::radio();
  for (int n = 0; n < 2; ++n) {
    in.cdi[n] = r.rx[n].cdi;
    in.to_from[n] = r.rx[n].to_from;
  }
  in.radial[0] = frame::read_var(kNav1RadialVar);
  in.radial[1] = frame::read_var(kNav2RadialVar);
  in.nav_source = p.azs_nav_i21_gps;
  const nav::NavSensor& sensor = nav::nav_sensor().selected;
  in.sensor_deviation = sensor.lateral_deviation;
  in.sensor_track_error = sensor.track_difference;
  in.sensor_speed = sensor.deviation_difference;
}

// The laws' signals of this frame.
void gather_signals(GuidanceInputs& in) {
  const LawState& s = laws();
  in.p = s.p.value;
  in.v_x = s.v_x;
  in.v_y = s.v_y;
  in.w2 = s.w2;
  in.a_w = s.a_w.value;
  in.v_s = absu_frame_values().v_s;
  in.a_v1_f = s.a_v1_f;
  in.v_lead = s.v_lead;
  in.a_v2_f = s.a_v2_f;
  in.m_s = s.mach_s;
  in.a_m1_f = s.a_m1_f;
  in.m_lead = s.mach_lead;
  in.a_m2_f = s.a_m2_f;
}

}  // namespace

void guidance_bank_select(int loaded_hold) {
  // The only call that gathers the world values, so they are read once per frame. Modes are
  // gathered after them and held together with them before bank selection.
  gather_world(g_in);
  gather_modes(g_in, loaded_hold);
  hold_inputs(g_in, g_last);
  bank_select_step(guidance(), g_in);
}

void guidance_after_yaw() {
  // Modes are refreshed because the mode logic changes them within the frame. loaded_hold is
  // carried over from the first call.
  gather_modes(g_in, g_in.loaded_hold);
  gather_signals(g_in);
  // Holds again because the newly gathered signals may be non-finite.
  hold_inputs(g_in, g_last);
  heading_step(guidance(), gains(), g_in);
  memories_step(guidance(), gains(), g_in);
}

void guidance_lateral() {
  gather_modes(g_in, g_in.loaded_hold);
  // Refreshes only the modes; the lateral laws use the world values and signals gathered earlier
  // this frame.
  lateral_step(guidance(), gains(), g_in);
}

void guidance_end_of_frame() {
  const nav::NvuState& n = nav::nvu();
  NvuCopy c;
  c.drift = n.drift;
  c.ground_speed = n.ground_speed;
  c.active_zpu = n.active_zpu;
  c.active_z = n.active_z;
  // Reduced to 1 while the NVU is counting, else 0.
  c.ready = n.counting != 0 ? 1 : 0;
  // The next frame's laws fly these values.
  copy_nvu(guidance(), c);
}

}  // namespace autopilot
