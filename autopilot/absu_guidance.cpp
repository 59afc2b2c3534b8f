/*
 * Computes the autopilot's guidance commands each frame: a bank command for the roll channel and
 * pitch memories for the hold modes, all kept in the single GuidanceState that guidance() returns.
 * bank_select_step chooses which command drives bank_cmd, using values the laws stored in the
 * previous frame. heading_step and memories_step then update the heading command and the altitude,
 * speed and Mach memories. lateral_step runs the VOR, localizer and NVU laws, and copy_nvu stores
 * the navigation computer's values for the next frame. Non-finite values are contained throughout:
 * gains read as 0, and memories keep their old value.
 */
#include "autopilot/absu_guidance.h"

#include <cmath>

#include "frame/numeric.h"

namespace autopilot {

namespace {

// The one record that guidance() hands to every step; it persists between frames.
constinit GuidanceState g_guidance{};

// The degree-to-radian factor used by cross_speed and the NVU laws.
constexpr double kRad = 0.01745329237161969;
constexpr double kHeadingLimit = 20.0;
constexpr double kLateralLimit = 25.0;
constexpr double kInterceptAngle = 28.0;
constexpr double kLocInterceptAngle = 30.0;
constexpr double kFullScale = 126.0;
// Converts a 16-bit angle to degrees; for example, 32768 is 180 degrees.
constexpr double kAngle16 = 360.0 / 65536.0;

// Assumes lo <= hi. A NaN v fails both tests and is returned unchanged.
double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A gain that is not finite (a damaged file) acts as 0.
double gain(double k) { return frame::finite_or(k, 0.0); }

// A memory's new value when finite, else the old one.
void settle(double& memory, double next) { memory = frame::finite_or(next, memory); }

// The reals of the inputs, for hold_inputs.
constexpr double GuidanceInputs::* kReals[] = {
    &GuidanceInputs::turn_handle, &GuidanceInputs::psi,          &GuidanceInputs::zk_error,
    &GuidanceInputs::course_error, &GuidanceInputs::p,           &GuidanceInputs::psi_mag,
    &GuidanceInputs::v_x,         &GuidanceInputs::v_y,          &GuidanceInputs::h_baro,
    &GuidanceInputs::w2,          &GuidanceInputs::a_w,          &GuidanceInputs::v_s,
    &GuidanceInputs::a_v1_f,      &GuidanceInputs::v_lead,       &GuidanceInputs::a_v2_f,
    &GuidanceInputs::m_s,         &GuidanceInputs::a_m1_f,       &GuidanceInputs::m_lead,
    &GuidanceInputs::a_m2_f,      &GuidanceInputs::sensor_deviation,
    &GuidanceInputs::sensor_track_error, &GuidanceInputs::sensor_speed,
};

// On the first non-finite value, v takes whatever last already holds.
void hold(double& v, double& last) {
  if (std::isfinite(v))
    last = v;
  else
    v = last;
}

// The bearing from the aircraft toward the station (or the localizer), as
// the needle corrects the radial, degrees 0..360.
double bearing(double radial, double needle) {
  // The reciprocal of the radial, shifted 0.02 degree per unit of needle. For example, radial
  // 49152 gives 270 + 180 = 450, which wraps to 90; a needle of 50 then gives 89. The result only
  // exceeds 360 once, so one subtraction is enough.
  double b = radial * kAngle16 + 180.0 - needle * 0.02;
  if (b > 360.0) b -= 360.0;
  return b;
}

}  // namespace

GuidanceState& guidance() { return g_guidance; }

// Only the doubles listed in kReals and the two receiver arrays are held; int fields pass through
// as read.
void hold_inputs(GuidanceInputs& in, GuidanceInputs& last) {
  for (double GuidanceInputs::* m : kReals) hold(in.*m, last.*m);
  for (int n = 0; n < 2; ++n) {
    hold(in.cdi[n], last.cdi[n]);
    hold(in.radial[n], last.radial[n]);
  }
}

double zk_error_of(int key_pnp_zk_sel, double left, double right) {
  return key_pnp_zk_sel == 1 ? right : left;
}

// For example, alpha 90 with sense 1 gives v_x; alpha 0 gives v_y. A sense of -1 negates the
// result.
double cross_speed(double alpha_deg, double sense, double v_x, double v_y) {
  const double a = alpha_deg * kRad;
  return sense * (std::sin(a) * v_x + std::cos(a) * v_y);
}

// Bank command selection ----------------------------------------------------------

void bank_select_step(GuidanceState& g, const GuidanceInputs& in) {
  // 1. The stabilisation's timer: wings level for 144 frames, then the heading.
  if (in.lat_active == 2) {
    // The decrement runs only while the timer is above 0. Reaching 0 captures the heading once,
    // and the timer then stays at 0.
    if (g.heading_timer > 0 && --g.heading_timer == 0) g.heading_captured = 1;
  } else {
    // Any mode other than stabilisation rearms the wings-level phase, so re-entering it starts
    // another 144-frame wait.
    g.heading_timer = kHeadingTimerFrames;
    g.heading_captured = 0;
  }
  const int neutral = in.handle_neutral != 0 ? 1 : 0;
  // Returning the handle to neutral restarts the wait. Leaving neutral captures at once, with the
  // timer at 0.
  if (neutral > g.handle_neutral_prev) {
    g.heading_timer = kHeadingTimerFrames;
    g.heading_captured = 0;
  } else if (neutral < g.handle_neutral_prev) {
    g.heading_timer = 0;
    g.heading_captured = 1;
  }
  g.handle_neutral_prev = neutral;
  // 2. The held heading follows the aircraft until it is to be held.
  const bool follow = in.lat_active != 2 || g.heading_timer != 0 || neutral == 0 ||
                      in.course_knob_dir != 0 || in.align_frames > 0;
  // While following, the memory tracks psi, so the heading held later is the one at the moment
  // following stops. A loaded_hold of 1 freezes it.
  if (follow && in.loaded_hold != 1) settle(g.held_heading, in.psi);
  // 3. The command of the active mode, as computed in the previous frame.
  if (in.lat_active == 2 || in.lat_mode == 3)
    g.bank_cmd = g.heading_cmd;
  else if (in.lat_active == 4)
    g.bank_cmd = g.nvu_cmd;
  else if (in.lat_active == 5 || in.lat_active == 6)
    g.bank_cmd = g.vor_cmd;
  else if (in.lat_active == 7)
    g.bank_cmd = g.loc_cmd;
  // If no branch matched, bank_cmd keeps last frame's value. Landing overrides every mode.
  if (in.landing_mode == 1) g.bank_cmd = g.landing_lat_cmd;
}

// Heading laws -------------------------------------------------------------------------

void heading_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in) {
  if (in.lat_active == 2) {
    const bool lamp = in.course_knob_dir != 0;
    // With the lamp on, the error is recomputed only once align_frames reaches 0. Otherwise the
    // stored error is reused.
    if (g.heading_captured == 1 && in.handle_neutral == 1 && (!lamp || in.align_frames == 0))
      settle(g.heading_error, in.psi - g.held_heading);
  } else if (in.lat_active == 3) {
    settle(g.heading_error, in.zk_error);
  } else {
    // Modes other than 2 and 3 leave heading_error and heading_cmd untouched.
    return;
  }
  g.heading_error = frame::wrap180(g.heading_error);
  // A proportional term on the error, damped by bank rate. For example, error 10, ap_kurs_kp 100
  // and p 0 give 10 * 100 * 0.01 = 10, which is inside +-20.
  const double out =
      (g.heading_error * gain(k.ap_kurs_kp) - in.p * gain(k.ap_kurs_kd)) * 0.01;
  g.heading_cmd = frame::limit(out, -kHeadingLimit, kHeadingLimit, 0.0);
  if (in.lat_active == 2) {
    // Out of neutral, the handle commands bank directly, within +-30, which can exceed the law's
    // +-20.
    if (in.handle_neutral == 0) g.heading_cmd = frame::limit(in.turn_handle, -30.0, 30.0, 0.0);
    // Wings level until captured, whatever the law or the handle computed.
    if (g.heading_captured == 0) g.heading_cmd = 0.0;
  }
}

// Longitudinal memories --------------------------------------------------------------------

void memories_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in) {
  // Outside running frames, every memory keeps its value.
  if (in.frame_active != 1) return;
  PitchMemories& m = g.memories;
  const bool lead = in.turbulence_mode == 1;
  switch (in.lon_active) {
    case 5: {  // altitude
      // The vertical speed wanted, -15..5 m/s, and the error against it.
      const double w_t = clamp((in.h_baro - m.altitude_reference) * gain(k.ap_h_kp) * -0.001,
                               -15.0, 5.0);
      // For example, flying 100 m above the reference with ap_h_kp 100 asks for 100 * 100 * -0.001
      // = -10 m/s. The vertical-speed error is then clamped to +-2.
      const double d = clamp(in.w2 - w_t, -2.0, 2.0);
      // With pitch_engaged 0 the integral term vanishes, but the a_w term still moves the memory.
      settle(m.altitude_pitch, m.altitude_pitch +
                                   d * 0.000055 * in.pitch_engaged * gain(k.ap_h_ki) +
                                   in.a_w * gain(k.ap_h_kd) * 0.000005);
      m.altitude_pitch = clamp(m.altitude_pitch, -17.0, 17.0);
      break;
    }
    case 4: {  // airspeed
      // Turbulence mode flies the lead speed and its acceleration instead of v_s and a_v1_f.
      const double v = lead ? in.v_lead : in.v_s;
      const double a = lead ? in.a_v2_f : in.a_v1_f;
      settle(m.speed_pitch, m.speed_pitch - ((v - m.speed_reference) * gain(k.ap_v_kp) +
                                              a * gain(k.ap_v_kd)) *
                                                 0.01 * gain(k.ap_v_ki) * 0.00001);
      break;
    }
    case 3: {  // Mach
      const double mach = lead ? in.m_lead : in.m_s;
      const double a = lead ? in.a_m2_f : in.a_m1_f;
      settle(m.mach_pitch, m.mach_pitch - ((mach - m.mach_reference) * gain(k.ap_v_kp) +
                                            a * gain(k.ap_v_kd)) *
                                               0.01 * gain(k.ap_v_ki) * 0.0075);
      break;
    }
    default: break;
  }
}

// Lateral laws ------------------------------------------------------------------------------

void vor_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in) {
  // Lateral mode 6 reads receiver 2; every other mode reads receiver 1.
  const int n = in.lat_mode == 6 ? 1 : 0;
  const double needle = in.cdi[n];
  g.needle = needle;
  const double sense = in.to_from[n] == 2 ? -1.0 : 1.0;
  // 2. The intercept angle, by the side the course lies on.
  const double track = frame::wrap180(in.course_error + g.nvu.drift);
  // At a needle of exactly 0, neither branch runs and the previous intercept stays.
  if (needle < 0.0) g.vor_intercept = track + kInterceptAngle;
  if (needle > 0.0) g.vor_intercept = track - kInterceptAngle;
  // 3, 4. The lateral speed across the radial, against the magnetic heading
  // (the radials are magnetic), in the sense of the course.
  const double alpha = frame::wrap180(in.psi_mag - bearing(in.radial[n], needle));
  const double l = cross_speed(alpha, sense, in.v_x, in.v_y);
  // For example, l 0, needle 10 and ap_vor_kp 10 give -500 * 0.01 = -5.
  const double u = clamp((l * gain(k.ap_vor_kd) - needle * gain(k.ap_vor_kp) * 5.0) * 0.01,
                         -kLateralLimit, kLateralLimit);
  const bool same_side = (g.vor_intercept > 0.0 && needle > 0.0) ||
                         (g.vor_intercept < 0.0 && needle < 0.0);
  // The intercept term applies only when the intercept and needle signs agree. For example, track
  // 40 and needle 10 give intercept 12, so cmd = 60 + u, which the limit then cuts to 25.
  const double cmd = same_side ? g.vor_intercept * 5.0 + u : u;
  g.vor_cmd = frame::limit(cmd, -kLateralLimit, kLateralLimit, g.vor_cmd);
}

void localizer_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in) {
  // In the VOR modes (4..6 except 7) the needle is not reread; it is whatever vor_step left in
  // g.needle earlier this frame.
  if (in.lat_mode == 7 || in.lat_mode < 4) g.needle = in.cdi[0];
  const double needle = g.needle;
  if (std::fabs(needle) > kFullScale) {
    // Beyond full scale, those modes leave loc_cmd unchanged.
    if (!(in.lat_mode == 7 || in.lat_mode < 4)) return;
    // Full scale: fly the set track 30 degrees toward the beam.
    const double side = needle < 0.0 ? kLocInterceptAngle : -kLocInterceptAngle;
    const double track = frame::wrap180(in.course_error + g.nvu.drift + side);
    // The step is zero on the ground or outside running frames.
    const double step =
        (1 - in.on_ground) * in.frame_active * track * gain(k.ap_kurs_ki) * 0.0001;
    g.loc_integrator = frame::limit(g.loc_integrator + step, -5.0, 5.0, 0.0);
    // The integrator accumulates only under lateral activity 4; in any other activity it is zeroed
    // after each step.
    if (in.lat_active != 4) g.loc_integrator = 0.0;
    const double cmd = (g.loc_integrator + track) * gain(k.ap_kurs_kp) * 0.01 -
                       in.p * gain(k.ap_kurs_kd) * 0.01;
    g.loc_cmd = frame::limit(cmd, -kLateralLimit, kLateralLimit, g.loc_cmd);
    return;
  }
  // The beam law, every frame, on receiver 1's radial.
  const double alpha = frame::wrap180(in.psi_mag - bearing(in.radial[0], needle));
  const double l = cross_speed(alpha, 1.0, in.v_x, in.v_y);
  const double cmd = (l * gain(k.ap_zah_kd) - needle * gain(k.ap_zah_kp)) * 0.01;
  g.loc_cmd = frame::limit(cmd, -kLateralLimit, kLateralLimit, g.loc_cmd);
}

void nvu_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in) {
  double cmd = 0.0;
  if (in.nav_source == 0) {
    // The aircraft's track minus the active leg's desired track, in radians, using last frame's
    // drift.
    const double delta = frame::wrap180(in.psi + g.nvu.drift - g.nvu.active_zpu) * kRad;
    // The ground speed's component across the desired track.
    const double v = std::sin(delta) * g.nvu.ground_speed;
    // Beyond 15 km, the lateral offset counts as 15 km.
    const double z = clamp(g.nvu.active_z, -15000.0, 15000.0);
    cmd = (std::cos(delta) * z * gain(k.ap_nvu_kp) + v * gain(k.ap_nvu_kd)) * 0.001;
  } else {
    // The I-21/GPS source replaces the NVU's own geometry with the selected sensor's deviation,
    // track difference and speed.
    cmd = (in.sensor_deviation * std::cos(in.sensor_track_error * kRad) * gain(k.ap_nvu_kp) +
           in.sensor_speed * gain(k.ap_nvu_kd)) *
          0.001;
  }
  g.nvu_cmd = frame::limit(cmd, -kLateralLimit, kLateralLimit, g.nvu_cmd);
}

void lateral_step(GuidanceState& g, const GainSet& k, const GuidanceInputs& in) {
  // This order is required: vor_step sets g.needle before localizer_step reads it in the VOR
  // modes.
  if (in.lat_mode == 5 || in.lat_mode == 6) vor_step(g, k, in);
  // Runs every frame, whatever the mode.
  localizer_step(g, k, in);
  if (in.lat_mode == 4) nvu_step(g, k, in);
}

void copy_nvu(GuidanceState& g, const NvuCopy& now) {
  NvuCopy& c = g.nvu;
  settle(c.drift, now.drift);
  settle(c.ground_speed, now.ground_speed);
  settle(c.active_zpu, now.active_zpu);
  settle(c.active_z, now.active_z);
  // An int, so it is taken as it comes, without the finite check.
  c.ready = now.ready;
}

}  // namespace autopilot
