/*
 * Runs the autopilot's control laws once per frame on one LawState record. laws_step calls the
 * stages in a fixed order: signals, roll, pitch, trim, elevator, the stabilizer's spring and
 * drive, then yaw. Each stage reads what earlier stages left in the record; for example,
 * elevator_step uses the pitch_cmd that pitch_step just set, while trim_step still sees the
 * previous frame's ap_elevator. Host readings go through limit helpers, so a value that is not
 * finite keeps the last good one. Every surface command leaves through send_surface into the
 * bounded SurfaceSends list, and demand records each surface's percentage for each servo entry.
 */
#include "autopilot/absu_laws.h"

#include <cmath>

#include "frame/numeric.h"

namespace autopilot {

namespace {

// 16384 axis units times 0.006104 gives about 100, so a full command reads as 100 percent.
constexpr double kDemandPerUnit = 0.006104;  // percent of full deflection per unit
// Reciprocal of kPilotElevator: 63.259 × 0.015808 ≈ 1.000, so converting to elevator units and
// back returns the same value.
constexpr double kElevatorScale = 63.259;    // axis units per elevator unit
constexpr double kPilotElevator = 0.015808;  // elevator units per axis unit
constexpr double kPitchLimit = 89.29;        // the pitch channel's part, elevator units
constexpr double kElevatorUp = -259.0;       // full travel nose up, elevator units
constexpr double kElevatorDown = 150.0;
constexpr double kTrimLo = -134.0;
constexpr double kTrimHi = 90.0;
constexpr double kAxisFull = 16384.0;

// Smoothing with factor k, held to 0..1 (a larger factor diverges); a target
// that is not finite leaves the value.
double smooth(double x, double target, int active, double k) {
  // An active flag of 0 also leaves x unchanged, because the step is multiplied by it.
  if (!std::isfinite(target)) return x;
  // Example: x = 0, target 10, k 0.2 gives 2 this frame, then 3.6 on the next.
  return x + (target - x) * active * frame::limit(k, 0.0, 1.0, 0.0);
}

// A host reading held to a sane range; not finite keeps the previous value.
double reading(double v, double lo, double hi, double prev) { return frame::limit(v, lo, hi, prev); }

// A percentage limit as axis units: a negative limit acts as 0.
double percent_limit(double percent) {
  // 163.84 is 16384/100, so a 50 percent limit becomes 8192 axis units.
  return frame::limit(percent, 0.0, 100.0, 0.0) * 163.84;
}

// Comparisons with NaN are false, so a NaN v comes back as NaN.
double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

int any(const std::array<int, 3>& a) { return (a[0] != 0 || a[1] != 0 || a[2] != 0) ? 1 : 0; }

// Dead zone of fraction z (held to 0..0.99): the stick's travel beyond it
// spread over the full range.
double dead_zone(double x, double z) {
  // With z = 0.05 the zone is 819.15. Stick 8192 maps to (8192 − 819.15)/0.95 ≈ 7760.9, and 16383
  // maps back to 16383.
  z = frame::limit(z, 0.0, 0.99, 0.0);
  const double zone = z * 16383.0;
  if (x > zone) return (x - zone) / (1.0 - z);
  if (x < -zone) return (x + zone) / (1.0 - z);
  return 0.0;
}

// One difference rate: recomputed only when the input changed, divided by
// the frame time, scaled and clamped. The first reading seeds the memory.
void rate(RateMemory& r, double x, double dt, double gain, double lim) {
  // A non-finite input does not prime the memory either.
  if (!std::isfinite(x)) return;
  if (r.primed == 0) {
    r.prev = x;
    r.primed = 1;
    return;
  }
  // An unchanged input keeps the last value rather than dropping to zero between host updates.
  if (x == r.prev) return;
  // Example for q: a 0.1° change over 0.055 s with gain 25 gives 45.45, which is inside the ±50
  // limit.
  r.value = clamp((x - r.prev) / dt * gain, -lim, lim);
  r.prev = x;
}

void demand(LawState& s, int surface, double command, const std::array<int, 3>& servo) {
  // Only the magnitude counts, so full deflection either way gives about 100 times each servo
  // flag.
  const double d = std::fabs(command) * kDemandPerUnit;
  for (int n = 0; n < 3; ++n) s.surface_demand[surface][n] = d * servo[n];
}

}  // namespace

void send_surface(SurfaceSends& out, std::uint32_t event, double command) {
  if (!std::isfinite(command)) return;
  // The stabilizer and the three throttle events take 0..16384; every other event takes ±16384.
  const bool from_zero = event == kStabilizerEvent || event == kThrottleEvents[0] ||
                         event == kThrottleEvents[1] || event == kThrottleEvents[2];
  const double lo = from_zero ? 0.0 : -kAxisFull;
  const double v = clamp(command, lo, kAxisFull);
  // Once all 12 entries are used, further sends in the frame are dropped.
  if (out.count >= static_cast<int>(out.list.size())) return;
  out.list[static_cast<std::size_t>(out.count++)] = SurfaceSends::Send{event, frame::to_int(v)};
}

LawChannels law_channels(const AbsuState& s) {
  LawChannels c;
  const int landing = s.landing_mode != 0 ? 1 : 0;
  c.roll_engaged = s.roll_engaged != 0 ? 1 : 0;
  c.pitch_engaged = s.pitch_engaged != 0 ? 1 : 0;
  // Landing turns the channels on but not the engaged flags, so the integrators, which multiply by
  // those flags, stay at zero.
  c.roll = c.roll_engaged | landing;
  c.pitch = c.pitch_engaged | landing;
  c.lat_active = s.lat_active;
  c.lon_active = s.lon_active;
  c.landing_mode = landing;
  c.turbulence_mode = s.turbulence_mode != 0 ? 1 : 0;
  return c;
}

// Pilot inputs ----------------------------------------------------------------------

void pilot_inputs_step(LawState& s, const GainSet& g, const LawInputs& in) {
  // An invalid or non-finite reading keeps the previous raw rudder.
  if (in.rudder_valid != 0) s.rudder_raw = reading(in.rudder_axis, -21300.0, 21300.0, s.rudder_raw);
  for (int n = 0; n < 3; ++n) {
    if (in.throttle_valid[n] == 0 || !std::isfinite(in.throttle_axis[n])) continue;
    // The axis is inverted and halved: −16384 gives 16384 (full), and +16384 gives 0. Values past
    // ±16384 are clamped afterwards.
    s.throttle[n] = clamp((kAxisFull - clamp(in.throttle_axis[n], -21300.0, 21300.0)) / 2.0, 0.0,
                          kAxisFull);
  }
  // The aileron and elevator come from the frame values with no valid check here.
  s.aileron = dead_zone(in.f.aileron_raw, g.dz_aileron);
  s.elevator = dead_zone(in.f.elevator_raw, g.dz_elevator);
  s.rudder = dead_zone(s.rudder_raw, g.dz_rudder);
}

// Signals and rates ---------------------------------------------------------------------

void signals_step(LawState& s, const GainSet& g, const LawInputs& in) {
  const FrameValues& f = in.f;
  // A non-positive or NaN frame time falls back to 0.055 s, so the rate divisions below never
  // divide by zero.
  const double dt = f.frame_dt > 0.0 ? f.frame_dt : 0.055;
  // run multiplies each filter step, so an inactive frame freezes the lags and filters.
  const int run = f.frame_active;
  s.theta = reading(in.gyro_pitch, -180.0, 180.0, s.theta);
  s.phi = reading(in.gyro_bank, -180.0, 180.0, s.phi);
  s.theta_sim = reading(f.theta_sim, -360.0, 360.0, s.theta_sim);
  double phi_sim = in.phi_sim;
  // Folds a 0..360 bank into ±180: 350 becomes −10.
  if (phi_sim > 180.0) phi_sim -= 360.0;
  s.phi_sim = reading(phi_sim, -360.0, 360.0, s.phi_sim);
  s.psi_sim = reading(in.psi_sim, -720.0, 720.0, s.psi_sim);
  s.w1 = reading(in.w1_raw / 256.0, -1000.0, 1000.0, s.w1);
  s.w2 = reading(in.w2_raw * 0.3048, -1000.0, 1000.0, s.w2);
  // The constant converts degrees to radians.
  s.w_c = std::cos(s.theta_sim * 0.01745329237161969) * s.w2;
  s.v_x = reading(in.vx_raw * 0.911, -1e5, 1e5, s.v_x);
  s.v_y = reading(in.vy_raw * 0.911, -1e5, 1e5, s.v_y);
  s.radio_height = reading(in.radio_height, -1000.0, 1e5, s.radio_height);
  s.yaw_input = reading(in.yaw_input, -1000.0, 1000.0, s.yaw_input);

  // Speed and Mach leads and lags.
  const double lead_k = frame::finite_or(g.speed_lead, 0.0);
  // Both speeds build on f.v_s plus a share of the gap between v_ias and the previous v_lag. With
  // the default speed_lead of 100, the lead takes 0.001 of that gap.
  const double dv = run * (f.v_ias - s.v_lag);
  s.v_lead = f.v_s + dv * lead_k * 0.00001;
  s.v_lag = f.v_s + dv * 0.55;
  s.mach = reading(in.mach, 0.0, 10.0, s.mach);
  const double dm = run * (s.mach - s.mach_s);
  // With speed_lead at 100, the Mach lead adds 0.0005 of the gap, while mach_s closes 15 percent
  // of it per frame.
  s.mach_lead = s.mach_s + dm * lead_k * 0.000005;
  s.mach_s += dm * 0.15;
  s.mach_f = smooth(s.mach_f, s.mach, run, 0.55);

  // Difference rates.
  rate(s.p, s.phi_sim, dt, 2.5, 150.0);
  rate(s.q, s.theta_sim, dt, 25.0, 50.0);
  rate(s.r_psi, s.psi_sim, dt, 2.5, 150.0);
  // q1 primes itself and, unlike rate(), is recomputed every frame, so it reads 0 in a frame where
  // theta_sim did not change.
  if (s.q1_primed == 0) {
    s.q1_prev = s.theta_sim;
    s.q1_primed = 1;
  }
  s.q1 = clamp((s.theta_sim - s.q1_prev) / dt, -10.0, 10.0);
  s.q1_prev = s.theta_sim;
  // Vertical acceleration: its filter takes the value before the clamp.
  if (s.a_w.primed != 0 && s.w2 != s.a_w.prev) {
    const double raw = (s.w2 - s.a_w.prev) / dt * 100.0;
    s.a_w_f = smooth(s.a_w_f, raw * 0.1, run, 0.2);
  }
  rate(s.a_w, s.w2, dt, 100.0, 50.0);
  // The default filter_gain of 150 gives a smoothing factor of 0.06.
  const double filter_k = frame::finite_or(g.filter_gain, 0.0) * 0.0004;
  rate(s.a_v1, s.v_lag, dt, 10.0, 100.0);
  s.a_v1_f = smooth(s.a_v1_f, s.a_v1.value, run, 0.04);
  rate(s.a_v2, s.v_lead, dt, 10.0, 100.0);
  s.a_v2_f = smooth(s.a_v2_f, s.a_v2.value, run, filter_k);
  // Mach rates are clamped to ±0.15 per second after gain 10.
  rate(s.a_m1, s.mach_f, dt, 10.0, 0.15);
  s.a_m1_f = smooth(s.a_m1_f, s.a_m1.value, run, 0.04);
  rate(s.a_m2, s.mach_lead, dt, 10.0, 0.15);
  s.a_m2_f = smooth(s.a_m2_f, s.a_m2.value, run, filter_k);
}

// Roll ---------------------------------------------------------------------------------

void roll_step(LawState& s, const GainSet& g, const LawInputs& in, SurfaceSends& out) {
  const FrameValues& f = in.f;
  const ServoAvailability& sv = in.servo;
  const double bank_cmd = frame::finite_or(in.bank_cmd, 0.0);
  const double e = s.phi - bank_cmd;
  // k is 0 on the ground or when disengaged; multiplying by k below resets the integrator to 0
  // rather than freezing it.
  const int k = (1 - f.on_ground) * in.ch.roll_engaged;
  const double ki = frame::finite_or(g.kren_ki, 0.0);
  // Example: a 2° error with ki 1 adds 0.002 per active frame, up to ±3.
  s.i_roll = clamp(s.i_roll + f.frame_active * k * e * ki * 0.001, -3.0, 3.0) * k;
  const int booster = any(sv.aileron_servo);
  if (in.ch.roll != 0) {
    // The default el_ogr of 50 gives ±8192 axis units.
    const double lim = percent_limit(g.el_ogr);
    // Example: e = 1°, no integral and no rate, with kp 3000, gives −3000.
    const double a = -(s.i_roll + e) * frame::finite_or(g.kren_kp, 0.0) -
                     s.p.value * frame::finite_or(g.kren_kd, 0.0);
    s.aileron_cmd = frame::limit(a, -lim, lim, 0.0);
    // A booster without a roll actuator is sent 0, which centres the surface.
    if (booster != 0) send_surface(out, kAileronEvent, any(sv.roll_actuator) ? s.aileron_cmd : 0.0);
    demand(s, kAileronSurface, s.aileron_cmd, sv.aileron_servo);
  } else if (in.aileron_valid != 0) {
    const double a = clamp(s.aileron, -kAxisFull, kAxisFull);
    if (booster != 0) send_surface(out, kAileronEvent, a);
    demand(s, kAileronSurface, a, sv.aileron_servo);
  }
}

// Pitch ---------------------------------------------------------------------------------

void pitch_step(LawState& s, const GainSet& g, const LawInputs& in, double& pitch_wheel,
                PitchMemories& m, GlideMemory& glide) {
  const FrameValues& f = in.f;
  const int active = in.ch.lon_active;
  // 1. Memories of the modes not flying follow the aircraft.
  if (in.loaded_hold == 0) {
    // Clamped to ±17°, the same as the reference limit below.
    if (active != 2) pitch_wheel = clamp(s.theta, -17.0, 17.0);
    if (active != 3) {
      m.mach_pitch = s.theta;
      m.mach_reference = s.mach_s;
    }
    if (active != 4) {
      m.speed_pitch = s.theta;
      m.speed_reference = f.v_s;
    }
    if (active != 5) {
      m.altitude_pitch = s.theta;
      // A non-finite h_baro keeps the previous altitude reference.
      m.altitude_reference = frame::finite_or(in.h_baro, m.altitude_reference);
    }
    if (active != 6) {
      glide.glide_vs_reference = -3.5;
      m.gs_needle_filtered = frame::finite_or(in.gs_needle, m.gs_needle_filtered);
    }
    if (active != 7) m.go_around_pitch = s.theta;
  }
  // 2. The reference of the active mode. Not engaged, it is the wheel's,
  // which STAB takes, so the frame that engages the channel does not fly
  // toward a stale reference.
  double ref = s.pitch_ref;
  // Modes 0–2 fly the wheel; an unknown mode keeps the previous pitch_ref.
  switch (active) {
    case 0:
    case 1:
    case 2: ref = pitch_wheel; break;
    case 3: ref = m.mach_pitch; break;
    case 4: ref = m.speed_pitch; break;
    case 5: ref = m.altitude_pitch; break;
    case 6: ref = in.glide_pitch_cmd; break;
    case 7: ref = m.go_around_pitch; break;
    default: break;
  }
  // In landing, the flare command overrides every mode.
  if (in.ch.landing_mode != 0) ref = in.flare_cmd;
  // 3. Turn compensation.
  s.pitch_ref = frame::limit(ref, -17.0, 17.0, s.pitch_ref);
  // Never positive and the same for either bank sign: 30° of bank gives −1.2°.
  const double tc = -std::fabs(2.4 * std::sin(s.phi * 0.01745329237161969));
  const double e = s.theta - s.pitch_ref - tc;
  // 4. Integrator.
  const int k = (1 - f.on_ground) * in.ch.pitch_engaged;
  const double ki = frame::finite_or(g.tang_ki, 0.0);
  // With the default ki of 50, each active frame adds e × 50/3, held to ±8000 and zeroed whenever
  // k is 0.
  s.i_pitch = clamp(s.i_pitch + e * k * f.frame_active * ki / 3.0, -8000.0, 8000.0) * k;
  // 5. The pitch channel's command, scaled down with the dynamic pressure.
  if (in.ch.pitch != 0) {
    // Multiplying by −kPilotElevator converts the sum to elevator units and reverses its sign.
    double cmd = ((s.q.value * frame::finite_or(g.tang_kd, 0.0) + s.i_pitch) * 1.4 +
                  e * frame::finite_or(g.tang_kp, 0.0) * 140.0) *
                 -kPilotElevator;
    // 160000 is 400², so the command scales by (400/v)²: at 800 it drops to a quarter.
    if (f.v_s > 400.0) cmd = cmd * 160000.0 / (f.v_s * f.v_s);
    // A non-finite command becomes 0.
    s.pitch_cmd = frame::limit(cmd, -kPitchLimit, kPitchLimit, 0.0);
  }
}

// Trim -----------------------------------------------------------------------------------

void trim_step(LawState& s, const LawInputs& in) {
  const FrameValues& f = in.f;
  // rv below 1, or NaN, falls back to 20.
  const double rv = in.rv_trimm_time >= 1.0 ? in.rv_trimm_time : 20.0;
  // trim_step runs before elevator_step, so this filters the previous frame's ap_elevator.
  s.trim_filter = smooth(s.trim_filter, s.ap_elevator, f.frame_active, 0.03);
  double trim = frame::finite_or(s.elevator_trim, 0.0);
  const int keys = (in.trim_up != 0 || in.trim_down != 0) ? 1 : 0;
  if (in.ch.pitch_engaged != 0) {
    if (f.tick_new != 0) {
      // Automatic trim moves 4/rv per new tick (0.2 at rv 20) while the filtered part stays beyond
      // ±2 units.
      if (s.trim_filter > 2.0) trim += f.frame_active * 4.0 / rv;
      if (s.trim_filter < -2.0) trim -= f.frame_active * 4.0 / rv;
    }
    // While engaged the keys do not move the trim; the flag only records that they were pressed.
    s.trim_while_engaged = keys;
  } else {
    if (f.tick_new != 0) {
      // The keys move 8/rv (0.4 at rv 20). Up moves toward kTrimLo, the same sign as kElevatorUp.
      if (in.trim_up != 0) trim -= 8.0 / rv;
      if (in.trim_down != 0) trim += 8.0 / rv;
    }
    s.trim_while_engaged = 0;
  }
  s.elevator_trim = clamp(trim, kTrimLo, kTrimHi);
}

// Elevator composition ------------------------------------------------------------------------

void elevator_step(LawState& s, const GainSet& g, const LawInputs& in, SurfaceSends& out) {
  const FrameValues& f = in.f;
  const ServoAvailability& sv = in.servo;
  const double trim = s.elevator_trim;
  const int clean = f.flap_angle < 1.0 ? 1 : 0;
  const int powered = (in.power != 0 && in.dc_bus != 0) ? 1 : 0;
  // 2. The pilot's part within the elevator's travel.
  double u = s.elevator * kPilotElevator;
  // Keeps u + trim within −259..150. Example: with trim 50, u is held between −309 and 100.
  if (u + trim < kElevatorUp) u = kElevatorUp - trim;
  if (u + trim > kElevatorDown) u = kElevatorDown - trim;
  // 3. Controllability system: the stick's travel shrinks with the trim. A
  // divisor that is 0 or not a number, or a shrink factor not above 0 (a
  // damaged file), leaves the travel alone.
  const double x = g.x_ny_1;
  const bool ratio_ok = std::isfinite(x) && std::fabs(x) > 1e-6 && std::isfinite(g.met_ny_0);
  // With the defaults, trim 0 gives −20/120 ≈ −0.167 and trim 80 gives 0.5.
  const double ratio = ratio_ok ? (trim + g.met_ny_0) / x : 0.0;
  if (clean != 0 && in.ch.pitch_engaged == 0 && powered != 0) {
    const double ku = 1.0 - ratio;
    if (ku > 1e-3) {
      if (ku * u + trim > kElevatorDown) u = (kElevatorDown - trim) / ku;
      // Example: with trim −50, ku ≈ 1.583; u = 150 would give 187, so u becomes 200/1.583 ≈
      // 126.3.
      if (ku * u + trim < kElevatorUp) u = (kElevatorUp - trim) / ku;
    }
  }
  s.pilot_elevator = u;
  // 4, 5.
  const double base = u + trim;
  // The ratio counts only with clean flaps; it is capped at 0.4 above, while a negative ratio
  // passes through.
  double gu = ratio * clean;
  if (gu > 0.4) gu = 0.4;
  // 8.929 is a tenth of kPitchLimit, so q1 at its ±10 limit fills the whole augmentation range on
  // its own.
  const double aug = clamp(-(gu * u + s.q1 * 8.929) * (in.produpr != 0 ? 1 : 0) * powered,
                           -kPitchLimit, kPitchLimit);
  // 6. The pitch channel's part.
  const int actuators = any(sv.pitch_actuator);
  // In cases not covered below, ap_elevator keeps last frame's value.
  if (actuators != 0) {
    if (in.ch.pitch != 0)
      s.ap_elevator = s.pitch_cmd;
    else if (in.elevator_valid != 0)
      s.ap_elevator = aug;
  } else if (in.ch.pitch == 0 && in.elevator_valid != 0) {
    s.ap_elevator = 0.0;
  }
  s.ap_elevator = frame::limit(s.ap_elevator, -kPitchLimit, kPitchLimit, 0.0);
  // 7, 8.
  s.elevator_total = clamp((base + s.ap_elevator) * kElevatorScale, -kAxisFull, 9489.0);
  const int booster = any(sv.elevator_servo);
  if (in.ch.pitch != 0) {
    // A booster without a pitch actuator is sent 0.
    if (booster != 0) send_surface(out, kElevatorEvent, actuators != 0 ? s.elevator_total : 0.0);
    demand(s, kElevatorSurface, s.elevator_total, sv.elevator_servo);
  } else if (in.elevator_valid != 0) {
    if (booster != 0) send_surface(out, kElevatorEvent, s.elevator_total);
    demand(s, kElevatorSurface, s.elevator_total, sv.elevator_servo);
  }
}

// Stabilizer ---------------------------------------------------------------------------------

namespace {

// The low and high positions the drive seeks for a mode.
struct StabTargets {
  double low, high;
};

// A mode outside 0..2 (a damaged saved flight) is taken as 0.
int valid_stab_mode(int mode) { return mode >= 0 && mode <= 2 ? mode : 0; }

// Mode 0 targets 0, so the drive moves only downward or holds.
StabTargets stab_targets(int mode) {
  switch (valid_stab_mode(mode)) {
    case 1: return {4409.0, 9056.0};
    case 2: return {9056.0, 16384.0};
    default: return {0.0, 0.0};
  }
}

constexpr double kStabBand = 35.0;  // the low target's dead band

// The bands describe handle positions. Values between the bands keep the previous category; for
// example, 6200 stays 15 or 28.
int flap_category(double f, int prev) {
  if (f < 1000.0) return 0;
  if (f > 3000.0 && f < 6000.0) return 15;
  if (f > 6500.0 && f < 11000.0) return 28;
  if (f > 11500.0) return 45;
  return prev;
}

}  // namespace

void stabilizer_step(StabilizerState& st, const LawInputs& in, SurfaceSends& out) {
  const FrameValues& f = in.f;
  // A NaN position becomes 0 before anything uses it.
  st.position = frame::limit(st.position, 0.0, kAxisFull, 0.0);
  const int mode = valid_stab_mode(st.stab_mode);
  const StabTargets t = stab_targets(mode);
  // A mode change sets hold, which blocks the downward drives until the flap handle moves.
  if (mode != st.stab_mode_prev) st.hold = 1;
  st.stab_mode_prev = static_cast<std::int8_t>(mode);
  if (std::isfinite(in.flap_handle)) {
    st.flap_category = flap_category(in.flap_handle, st.flap_category);
    // Any handle movement clears both hold and suspended.
    if (in.flap_handle != st.flap_handle_prev) {
      st.hold = 0;
      st.suspended = 0;
    }
    st.flap_handle_prev = in.flap_handle;
  }
  // suspended stays set after the guard closes, until the handle moves.
  if (st.stab_guard != 0) st.suspended = 1;
  // The drive moves at most one step per new tick.
  if (st.suspended == 0 && st.stab_guard == 0 && f.tick_new != 0) {
    const int c = st.flap_category;
    const double flaps = f.flap_angle;
    double& pos = st.position;
    // Category 0 with flaps under 15.5 drives all the way to 0.
    if (c == 0 && flaps < 15.5 && pos > 0.0 && st.hold == 0) {
      pos = std::fmax(pos - kStabDriveStep, 0.0);
    } else if ((c == 0 || c == 15 || c == 28) && flaps < 28.5 && pos > t.low + kStabBand &&
               st.hold == 0) {
      // A move that ends inside the band finishes on the target rather
      // than stopping up to 35 short of it.
      pos -= kStabDriveStep;
      if (pos <= t.low + kStabBand) pos = t.low;
    } else if ((c == 15 || c == 28) && pos < t.low - kStabBand) {
      pos += kStabDriveStep;
      if (pos >= t.low - kStabBand) pos = t.low;
    } else if (c == 45 && pos < t.high) {
      // Category 45 climbs to the high target, and fmin keeps it from overshooting.
      pos = std::fmin(pos + kStabDriveStep, t.high);
    }
  }
  // Sent every frame, including frames where it does not move.
  send_surface(out, kStabilizerEvent, st.position);
}

void stab_guard_toggle(StabilizerState& st) { stab_guard_set(st, st.stab_guard != 0 ? 0 : 1); }

// Closing the guard centres the switch and cancels its spring-back countdown.
void stab_guard_set(StabilizerState& st, int open) {
  st.stab_guard = open != 0 ? 1 : 0;
  if (st.stab_guard == 0) {
    st.manual_switch = 1;
    st.switch_frames = 0;
  }
}

void stab_manual(StabilizerState& st, int dir) {
  // Only works with the guard open and a nonzero direction.
  if (st.stab_guard == 0 || dir == 0) return;
  // Non-finite positions are taken as 0 before the 65-unit step, which is clamped to 0..16384.
  const double pos = frame::limit(st.position, 0.0, kAxisFull, 0.0);
  st.position = clamp(pos + (dir > 0 ? kStabManualStep : -kStabManualStep), 0.0, kAxisFull);
  st.manual_switch = static_cast<std::int8_t>(dir > 0 ? 0 : 2);
  st.switch_frames = kStabSpringFrames;
}

// A stored mode outside 0..2 is taken as 0 first; steps stop at 0 and 2.
void stab_mode_step(StabilizerState& st, int dir) {
  const int mode = valid_stab_mode(st.stab_mode);
  if (dir < 0 && mode > 0) st.stab_mode = static_cast<std::int8_t>(mode - 1);
  if (dir > 0 && mode < 2) st.stab_mode = static_cast<std::int8_t>(mode + 1);
}

void stab_mode_set(StabilizerState& st, int mode) {
  st.stab_mode = static_cast<std::int8_t>(valid_stab_mode(mode));
}

void stab_spring_step(StabilizerState& st) {
  // Counts down only from a positive count; reaching 0 centres the switch.
  if (st.switch_frames > 0 && --st.switch_frames == 0) st.manual_switch = 1;
}

// Yaw and nosewheel ----------------------------------------------------------------------------

void yaw_step(LawState& s, const GainSet& g, const LawInputs& in, SurfaceSends& out) {
  const FrameValues& f = in.f;
  const ServoAvailability& sv = in.servo;
  const double dt = f.frame_dt > 0.0 ? f.frame_dt : 0.055;
  // The rate follows the ball every frame, so a damper switched on later
  // starts from the present ball, not a stale one.
  rate(s.y_rate, s.yaw_input, dt, 1.0, 100.0);
  const int was_on = s.damper_on;
  // The switch must be exactly 1, and either the roll channel is on or the radio height is above
  // 15.
  s.damper_on = ((in.ch.roll != 0 || s.radio_height > 15.0) && in.damper_switch == 1) ? 1 : 0;
  if (s.damper_on != 0) {
    // The default rp_ogr of 20 gives ±3276.8.
    const double lim = percent_limit(g.rp_ogr);
    const double r = -2.0 * s.yaw_input * frame::finite_or(g.rysk_kp, 0.0) -
                     s.y_rate.value * frame::finite_or(g.rysk_kd, 0.0) * 0.1;
    s.damper_cmd = frame::limit(r, -lim, lim, 0.0);
  } else {
    s.damper_cmd = 0.0;
  }
  const int booster = any(sv.rudder_servo);
  bool sent = false;
  if (in.ch.roll != 0) {
    if (booster != 0) send_surface(out, kRudderEvent, any(sv.yaw_actuator) ? s.damper_cmd : 0.0);
    demand(s, kRudderSurface, s.damper_cmd, sv.rudder_servo);
    sent = true;
  }
  // One 0 is sent when the damper turns off and the roll channel did not send this frame; this
  // send does not depend on the booster.
  if (was_on != 0 && s.damper_on == 0 && !sent) send_surface(out, kRudderEvent, 0.0);
  // The pedal path below runs only with a valid rudder and the roll channel off.
  if (in.rudder_valid == 0 || in.ch.roll != 0) return;
  const bool airborne = f.on_ground == 0;
  if (airborne || s.theta_sim < -1.0) {
    // damper_on multiplies damper_cmd, so only an active damper adds to the pedal.
    const double r = clamp(s.damper_on * s.damper_cmd + s.rudder, -kAxisFull, kAxisFull);
    if (booster != 0) send_surface(out, kRudderEvent, r);
    demand(s, kRudderSurface, r, sv.rudder_servo);
  } else if (in.razvkol != 0 && s.theta_sim > -1.0) {
    double r = clamp(s.rudder, -kAxisFull, kAxisFull);
    // koleso 1 scales the steering: 0.18 normally and 0.5 with turbulence_mode, so 10000 becomes
    // 1800 or 5000.
    if (in.koleso == 1) r *= in.ch.turbulence_mode * 0.32 + 0.18;
    // The nosewheel send depends on hydraulic pressure above 50 or ap_hydro_on at 0, not on the
    // booster.
    if (in.hydro2_pressure > 50.0 || in.ap_hydro_on == 0) send_surface(out, kRudderEvent, r);
    demand(s, kRudderSurface, r, sv.rudder_servo);
  }
}

// pilot_inputs_step is not part of this sequence. The spring step runs before stabilizer_step, so
// a countdown that ends this frame is reflected in the same frame.
void laws_step(LawState& s, const GainSet& g, const LawInputs& in, double& pitch_wheel,
               PitchMemories& m, GlideMemory& glide, SurfaceSends& out) {
  signals_step(s, g, in);
  roll_step(s, g, in, out);
  pitch_step(s, g, in, pitch_wheel, m, glide);
  trim_step(s, in);
  elevator_step(s, g, in, out);
  stab_spring_step(s.stab);
  stabilizer_step(s.stab, in, out);
  yaw_step(s, g, in, out);
}

}  // namespace autopilot
