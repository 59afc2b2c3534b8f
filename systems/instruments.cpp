/*
 * Steps the AUASP angle-of-attack and load-factor indicator, the Mach meter and the radio magnetic
 * indicators each frame, and converts the stored state into needle angles. auasp_step turns the
 * raw readings into the Auasp record and smooths them. The AUASP value functions then read that
 * record, write the matching CockpitCopies field and return the angle, so they show what the last
 * step left. g_needle_value also pushes the two memory angles outward, and the memory knob
 * functions pull them back toward the needle. The turn, ball, speed, stabilizer and elevator
 * needles are single conversions.
 */
#include "systems/instruments.h"

#include <algorithm>
#include <cmath>

#include "frame/numeric.h"

namespace systems {

namespace {

constexpr double kDegPerRad = 57.29578;
constexpr double kAoaOffset = 3.5;
constexpr double kAoaHeld = 180.0;  // degrees; beyond is no angle
constexpr double kUnitsPerG = 620.0;
constexpr double kSmooth = 0.05;
constexpr double kRecordRise = 0.25;
constexpr double kRecordFall = 0.05;
constexpr double kIndexStep = 0.03;
constexpr double kIndexSnap = 0.05;
constexpr double kTestAoa = 11.0;
constexpr double kTestG = 2.4;
constexpr double kAoaMargin = 0.5;
constexpr double kGWarning = 2.3;
constexpr double kMemoryStep = 5.0;

}  // namespace

// Flap ranges come before Mach: f = 10 gives 13 whatever m is. Between Mach 0.6 and 0.7 the target
// falls linearly from 12 to 8.8 (m = 0.65 gives 12 - 0.05 x 32 = 10.4). Above 0.7 it falls 11 per
// Mach (m = 0.8 gives 7.7). Flap values of 2 or less, exactly 20, or 35 and up fall through to the
// Mach rules.
double auasp_target(double f, double m, double keep) {
  if (f > 2.0 && f < 20.0) return 13.0;
  if (f > 20.0 && f < 35.0) return 12.0;
  if (!std::isfinite(m)) return keep;
  if (m < 0.6) return 12.0;
  if (m > 0.6 && m < 0.7) return 12.0 - (m - 0.6) * 32.0;
  if (m > 0.7) return 8.8 - (m - 0.7) * 11.0;
  return keep;
}

// g = 1 gives 0 degrees, g = 3 gives -90 and g = -1 gives 90. A higher load factor gives a smaller
// angle, which is why the low memory tracks the largest angle.
double g_angle(double g_needle) { return 45.0 - 45.0 * frame::limit(g_needle, -1.0, 3.0, 1.0); }

void auasp_step(Auasp& s, const AuaspInputs& in) {
  // 1. Readings; one that is not a number leaves the last.
  const double aoa = in.aoa_rad * kDegPerRad;
  // The clamp is applied before the offset, so aoa_deg spans -176.5 to 183.5.
  if (std::isfinite(aoa)) s.aoa_deg = std::clamp(aoa, -kAoaHeld, kAoaHeld) + kAoaOffset;
  const double g = in.g_units / kUnitsPerG;
  const bool g_ok = std::isfinite(g);
  if (g_ok) s.g_raw = g;
  // 2. The recorder's load factor: up fast, down slowly, with or without power.
  if (g_ok) {
    // Each frame closes a quarter of the gap while rising and a twentieth while falling. From 1 g
    // toward 2 g the record reads 1.25 after one frame. It runs before the power check, so the
    // recorder follows without power.
    const double k = s.g_recorded <= s.g_raw ? kRecordRise : kRecordFall;
    s.g_recorded += (s.g_raw - s.g_recorded) * k;
  }
  // 3. Power and measurement.
  s.auasp_on_ground = frame::to_int(in.on_ground);
  // Only a power value of exactly 1 counts as powered.
  const int p = in.power == 1 ? 1 : 0;
  // On the ground the angle-of-attack needle works only while pitch_sim is below -1, that is, nose
  // up by more than a degree.
  s.auasp_active =
      p == 1 && (s.auasp_on_ground == 0 || (s.auasp_on_ground == 1 && in.pitch_sim < -1.0)) ? 1
                                                                                             : 0;
  // 4. Load-factor needle and the critical index.
  if (p == 1) {
    // The needle closes 5% of the gap per frame.
    if (g_ok) s.g_needle += (s.g_raw - s.g_needle) * kSmooth;
    // The index moves toward the previous target before the target is recomputed, so a new target
    // is first followed on the next frame. Going from 14 to 12 takes about 66 steps of 0.03 and
    // then a snap once it is within 0.05.
    if (std::fabs(s.crit_index - s.crit_target) < kIndexSnap)
      s.crit_index = s.crit_target;
    else
      s.crit_index += s.crit_index < s.crit_target ? kIndexStep : -kIndexStep;
    s.crit_target = auasp_target(in.flap_deg, in.mach, s.crit_target);
  }
  // 5. Angle-of-attack needle, then the test switch.
  if (s.auasp_active == 1) s.aoa_needle += (s.aoa_deg - s.aoa_needle) * kSmooth;
  if (p == 1) {
    if (in.test_switch == 2) {
      s.crit_target = kTestAoa;
      s.g_needle = kTestG;
      s.aoa_needle = kTestAoa;
    } else if (in.test_switch == 0) {
      s.aoa_needle = 0.0;
    }
  }
  // 6. Warnings.
  s.aoa_warning = p == 1 && s.crit_index - s.aoa_needle < kAoaMargin ? 1 : 0;
  s.g_warning = p == 1 && s.g_needle > kGWarning ? 1 : 0;
  // 7. Memory reset, once, as the countdown runs out.
  if (s.memory_reset_frames > 0 && --s.memory_reset_frames == 0)
    s.g_memory_low = s.g_memory_high = g_angle(s.g_needle);
}

void g_memory_low_dec(Auasp& s) {
  const double a = g_angle(s.g_needle);
  // Example: low memory at 40 and needle angle 38 give max(35, 38) = 38, so the memory stops at
  // the needle.
  s.g_memory_low = std::max(s.g_memory_low - kMemoryStep, a);
}

void g_memory_high_inc(Auasp& s) {
  const double a = g_angle(s.g_needle);
  s.g_memory_high = std::min(s.g_memory_high + kMemoryStep, a);
}

double aoa_needle_value(const Auasp& s, CockpitCopies& c) {
  // The cockpit copy and the returned angle differ by 90 degrees.
  c.auasp_alpha = s.aoa_needle * 12.0 + 180.0;
  return s.aoa_needle * 12.0 + 90.0;
}

double crit_index_value(const Auasp& s, CockpitCopies& c) {
  c.auasp_sektor = s.crit_index * 12.0 - 180.0;
  return c.auasp_sektor;
}

double g_needle_value(Auasp& s, CockpitCopies& c) {
  const double a = g_angle(s.g_needle);
  // The low memory keeps the largest angle reached (lowest g) and the high memory the smallest
  // (highest g).
  if (a > s.g_memory_low) s.g_memory_low = a;
  if (a < s.g_memory_high) s.g_memory_high = a;
  c.auasp_n = a + 90.0;
  return a;
}

double g_memory_low_value(const Auasp& s, CockpitCopies& c) {
  c.auasp_n_m = s.g_memory_low + 90.0;
  return s.g_memory_low;
}

double g_memory_high_value(const Auasp& s, CockpitCopies& c) {
  c.auasp_n_p = s.g_memory_high + 90.0;
  return s.g_memory_high;
}

double auasp_lamp_value(const Auasp& s, int blink_phase, CockpitCopies& c) {
  if (s.aoa_warning == 1 || s.g_warning == 1) {
    // Any nonzero blink phase counts as 1, so the lamp value alternates between 0 and -1 while a
    // warning stands.
    const int phase = blink_phase != 0 ? 1 : 0;
    c.auasp_lamp = phase;
    return phase - 1.0;
  }
  c.auasp_lamp = 0;
  return -1.0;
}

double eup_turn_value(Eup& s, double turn_rate, int breaker) {
  // With the breaker off the needle is set to 0 instead of holding its last value.
  s.turn = breaker == 1 ? frame::limit(turn_rate * 0.0735, -30.0, 30.0, s.turn) : 0.0;
  return s.turn - 90.0;
}

double eup_ball(Eup& s, double ball_raw) {
  s.ball = frame::limit(ball_raw, -80.0, 80.0, s.ball);
  return s.ball;
}

// 350 km/h gives 0 degrees.
double speed_needle(double kmh) { return kmh * 0.4 - 140.0; }

void mach_meter_step(MachMeter& s, double mach_units, int valid, int test) {
  // While the air data are not valid, both Mach and the test offset are held.
  if (valid != 1) return;
  s.mach_raw = frame::finite_or(mach_units / 20480.0, s.mach_raw);
  // The test raises the offset by 0.02 per frame, capped so that Mach plus offset stays at 0.8 or
  // below. After release it drains by 0.02 per frame until it is 0.01 or less, then it is zeroed.
  if (test == 1) {
    s.mach_test_offset += 0.02;
    if (s.mach_raw + s.mach_test_offset > 0.8) s.mach_test_offset = 0.8 - s.mach_raw;
  } else if (s.mach_test_offset > 0.01) {
    s.mach_test_offset -= 0.02;
  } else {
    s.mach_test_offset = 0.0;
  }
}

double mach_needle(const MachMeter& s, int test) {
  // The offset keeps showing while it drains after the test.
  const double x =
      test == 1 || s.mach_test_offset > 0.01 ? s.mach_raw + s.mach_test_offset : s.mach_raw;
  // Mach 0.5 gives 216. Anything above 0.9 is held at 360.
  return std::min(x * 360.0 + 36.0, 360.0);
}

void rmi_step(Rmi& r, double heading, const std::array<RmiSource, 2>& in) {
  r.card = frame::finite_or(heading, r.card);
  // The sources and needle pointers are arrays so one loop serves both needles.
  const int source[2] = {r.source_1, r.source_2};
  double* needle[2] = {&r.needle_1, &r.needle_2};
  for (std::size_t n = 0; n < 2; ++n) {
    const RmiSource& s = in[n];
    // A VOR needle holds its value while the receiver is inactive or tuned to a localizer.
    if (source[n] == 1) {
      if (s.active != 0 && s.ils_tuned == 0) *needle[n] = frame::finite_or(s.rmi_bearing, *needle[n]);
    } else {
      *needle[n] = frame::finite_or(s.adf_needle, *needle[n]);
    }
  }
}

double stab_needle(double ups_percent, double stab_trim_raw) {
  const double v = 180.0 - ups_percent * stab_trim_raw * 8.594367073566445;
  return std::isfinite(v) ? v : 180.0;
}

double elevator_needle(double elevator) { return elevator * -0.00354; }

}  // namespace systems
