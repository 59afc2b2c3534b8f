/*
 * Simulates three vertical gyros and turns them into the autopilot's attitude. gyros_step runs a
 * fixed order each frame: it cleans the host readings and computes the apparent bank. Next it sets
 * erection directions from the readings the previous frame left and updates each gyro's reading as
 * host value plus its own error. It then erects and drifts those errors, updates the turn cutoff
 * and averages the gyros not marked bad. Finally it drops the channels when two gyros are bad and
 * runs the monitor vote; the failed flags that vote sets are read as bad on the next frame. The
 * remaining functions map gyro and director state to indicator positions.
 */
#include "autopilot/gyros.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "autopilot/absu.h"
#include "frame/numeric.h"

namespace autopilot {

namespace {

// Into [-180, 180), both ways; an angle already inside stays exactly as it is.
double wrap(double deg) { return deg >= -180.0 && deg < 180.0 ? deg : frame::wrap180(deg); }

// The remainder of s by m in 0..m-1, whatever the sign of s.
int floor_mod(int s, int m) {
  // In C++ the remainder takes the sign of s; for example -5 % 93 is -5, which becomes 88.
  const int r = s % m;
  return r < 0 ? r + m : r;
}

// The erection direction opposes the error; at exactly 0 it stays.
int direction(double e, int previous) {
  if (e > 0.0) return -1;
  if (e < 0.0) return +1;
  return previous;
}

// The band is inclusive: an error exactly equal to it becomes 0.
double zero_within(double e, double band) { return std::fabs(e) <= band ? 0.0 : e; }

constexpr double kApparentBankFactor = 3.8606808397757905e-6;
constexpr double kDegPerRad = 57.3;
constexpr double kTurnRateBound = 1e5;  // 1/128 degree/s: far beyond any aircraft
constexpr double kSpeedBound = 1e5;     // ft/s
constexpr double kPitchBound = 90.0;

}  // namespace

// Start ------------------------------------------------------------------------

void gyros_seed(GyroState& g, double tick) {
  // Only the first call does anything, so only the first tick sets the starting offsets.
  if (g.seeded != 0) return;
  g.seeded = 1;
  // With a tick of 100, gyro 1 starts with pitch 100 mod 93 - 46 = -39 and bank 100 mod 187 - 93 =
  // 7. Each modulus and offset keep a gyro within about plus or minus its offset.
  const int s = frame::to_int(tick);
  constexpr int kPitchMod[kGyros] = {93, 83, 77};
  constexpr int kPitchOffset[kGyros] = {46, 41, 37};
  constexpr int kBankMod[kGyros] = {187, 107, 81};
  constexpr int kBankOffset[kGyros] = {93, 53, 40};
  for (int k = 0; k < kGyros; ++k) {
    VerticalGyro& gy = g.gyro[k];
    gy.pitch = gy.pitch_error = floor_mod(s, kPitchMod[k]) - kPitchOffset[k];
    gy.bank = gy.bank_error = floor_mod(s, kBankMod[k]) - kBankOffset[k];
  }
  // The drifts follow the side gyro 2 starts on.
  const bool gyro2_left = g.gyro[1].bank > 0.0;
  g.gyro[0].bank_drift = gyro2_left ? -0.00015 : 0.00015;
  g.gyro[1].bank_drift = gyro2_left ? 0.00015 : -0.00015;
  g.gyro[2].bank_drift = gyro2_left ? 0.0001 : 0.00015;
}

GyroReadings usable_readings(GyroReadings& kept, const GyroReadings& raw) {
  // The last kept value is passed to frame::limit and the result is stored back, so kept carries
  // each value into the next frame.
  kept.turn_rate = frame::limit(raw.turn_rate, -kTurnRateBound, kTurnRateBound, kept.turn_rate);
  kept.vx = frame::limit(raw.vx, -kSpeedBound, kSpeedBound, kept.vx);
  kept.vy = frame::limit(raw.vy, -kSpeedBound, kSpeedBound, kept.vy);
  kept.pitch = frame::limit(raw.pitch, -kPitchBound, kPitchBound, kept.pitch);
  // Bank gets no bound, only the finite check and a wrap into [-180, 180).
  kept.bank = wrap(frame::finite_or(raw.bank, kept.bank));
  return kept;
}

// Steps ------------------------------------------------------------------------

double apparent_bank(const GyroReadings& h) {
  // The horizontal speed is the length of (vx, vy).
  const double v = std::sqrt(h.vx * h.vx + h.vy * h.vy);
  // A turn term, the arctangent of speed times turn rate times the factor converted to degrees, is
  // added to the wrapped true bank. The sum is then wrapped and limited to plus or minus
  // kApparentBankLimit.
  const double a = std::atan(v * h.turn_rate * kApparentBankFactor) * kDegPerRad + wrap(h.bank);
  return frame::limit(wrap(a), -kApparentBankLimit, kApparentBankLimit, 0.0);
}

void erection_directions_step(GyroState& g) {
  for (VerticalGyro& gy : g.gyro) {
    // The difference is wrapped first: a gyro at 179 against an apparent bank of -179 gives
    // wrap(358) = -2, so the direction is +1 rather than a long way round.
    gy.bank_dir = direction(wrap(gy.bank - g.apparent_bank), gy.bank_dir);
    // Pitch is compared with the host pitch stored by the previous frame's pitch_readings_step.
    gy.pitch_dir = direction(gy.pitch - g.pitch_prev, gy.pitch_dir);
  }
}

void pitch_readings_step(GyroState& g, double pitch, const Powered& powered) {
  for (int k = 0; k < kGyros; ++k) {
    VerticalGyro& gy = g.gyro[k];
    // Folding the motion into the error while unpowered makes the reading resume from its frozen
    // value when power returns.
    if (powered[k] != 0)
      gy.pitch = pitch + gy.pitch_error;
    else
      gy.pitch_error = gy.pitch - pitch;  // the reading freezes
  }
  g.pitch_prev = pitch;
}

void bank_readings_step(GyroState& g, double bank, const Powered& powered) {
  const double b = wrap(bank);
  for (int k = 0; k < kGyros; ++k) {
    VerticalGyro& gy = g.gyro[k];
    if (powered[k] != 0) {
      // The error is wrapped before use, so erection and drift increments cannot carry it outside
      // [-180, 180).
      gy.bank_error = wrap(gy.bank_error);
      gy.bank = wrap(gy.bank_error + b);
    } else {
      gy.bank_error = wrap(gy.bank - b);  // the reading freezes
    }
  }
}

void erection_step(GyroState& g, int frame_active, const Powered& powered) {
  // f and p act as 0 or 1 factors: erection and drift act only on a powered gyro in an active
  // frame.
  const double f = frame_active != 0 ? 1.0 : 0.0;
  for (int k = 0; k < kGyros; ++k) {
    VerticalGyro& gy = g.gyro[k];
    const double p = powered[k] != 0 ? 1.0 : 0.0;
    // The turn cutoff stops bank erection only; bank drift and pitch erection still act.
    const double erect = g.turn_cutoff != 0 ? 0.0 : p * f * gy.bank_dir;
    gy.bank_error += erect * kErectionRate + f * p * gy.bank_drift;
    gy.pitch_error += p * f * gy.pitch_dir * kErectionRate;
  }
}

void fast_erection_step(GyroState& g, int fast, const Powered& powered) {
  if (fast == 0) return;
  for (int k = 0; k < kGyros; ++k) {
    if (powered[k] == 0) continue;  // an unpowered gyro does not erect
    VerticalGyro& gy = g.gyro[k];
    if (g.turn_cutoff == 0) gy.bank_error += kFastErectionRate * gy.bank_dir;
    gy.pitch_error += kFastErectionRate * gy.pitch_dir;
    // Snapping small errors to exactly 0 lets fast erection settle instead of stepping past zero
    // by kFastErectionRate each frame.
    gy.bank_error = zero_within(gy.bank_error, kFastErectionZero);
    gy.pitch_error = zero_within(gy.pitch_error, kFastErectionZero);
  }
}

void turn_cutoff_step(GyroState& g, double turn_rate) {
  // The counter rises by 1 in a hard turn and falls by 1 otherwise, kept within
  // 0..kTurnCounterMax. The cutoff sets once it reaches kTurnCutoffCount, so it lags both the
  // start and the end of a turn.
  const int step = turn_rate * turn_rate > kTurnRateSquared ? 1 : -1;
  g.turn_counter = std::min(std::max(g.turn_counter + step, 0), kTurnCounterMax);
  g.turn_cutoff = g.turn_counter >= kTurnCutoffCount ? 1 : 0;
}

std::array<bool, kGyros> bad_gyros(const GyroState& g, const Powered& powered) {
  std::array<bool, kGyros> bad{};
  // A gyro counts as bad when it is unpowered or marked failed.
  for (int k = 0; k < kGyros; ++k) bad[k] = powered[k] == 0 || g.gyro[k].failed != 0;
  return bad;
}

Attitude averaged_attitude(const GyroState& g, const std::array<bool, kGyros>& bad) {
  std::array<int, kGyros> use{0, 1, 2};
  int n = 3;
  // With any bad gyro, n drops to 2 and the pair used leaves out the lowest-numbered bad gyro; the
  // third slot is then never read.
  if (bad[0] || bad[1] || bad[2]) {
    n = 2;
    if (bad[0])
      use = {1, 2, 0};
    else if (bad[1])
      use = {0, 2, 0};
    else
      use = {0, 1, 0};
  }
  // Banks are averaged as offsets from the first one, so that readings on
  // either side of +-180 average near 180, not near 0.
  const double b0 = g.gyro[use[0]].bank;
  double bank_offsets = 0.0;
  double pitch_sum = 0.0;
  for (int i = 0; i < n; ++i) {
    // Banks of 179 and -179 give offsets 0 and wrap(-358) = 2, a mean offset of 1 and a result of
    // wrap(180) = -180.
    bank_offsets += wrap(g.gyro[use[i]].bank - b0);
    pitch_sum += g.gyro[use[i]].pitch;
  }
  return Attitude{wrap(b0 + bank_offsets / n), pitch_sum / n};
}

bool gyro_protection_step(AbsuState& s, const std::array<bool, kGyros>& bad) {
  const int n_bad = int{bad[0]} + int{bad[1]} + int{bad[2]};
  // It acts only with at least two bad gyros and a channel engaged. It returns true only on the
  // frame it disengages, so the alarm is raised once.
  if (n_bad < 2 || (s.roll_engaged == 0 && s.pitch_engaged == 0)) return false;
  s.roll_engaged = 0;
  s.pitch_engaged = 0;
  raise(s, Alarm::kBothChannel);
  return true;
}

namespace {

// The vote on one axis: d[i] is the whole-degree difference between gyro i
// and the next one (1-2, 2-3, 3-1).
void vote(GyroState& g, const std::array<double, kGyros>& r, bool angles, int limit) {
  auto diff = [&](int i, int j) {
    const double d = r[i] - r[j];
    // Each difference is cut to whole degrees before its absolute value is taken; bank differences
    // are wrapped first.
    return std::abs(frame::to_int(angles ? wrap(d) : d));
  };
  const int d12 = diff(0, 1), d23 = diff(1, 2), d31 = diff(2, 0);
  auto& gy = g.gyro;
  // A gyro is marked when the difference to one neighbour exceeds the limit and the other pair
  // agrees. With a limit of 5, readings 20, 0, 1 give d12 = 20 and d23 = 1, which marks gyro 1.
  // Differences exactly equal to the limit mark nothing, and the vote never clears a flag.
  if (d12 > limit && d23 < limit)
    gy[0].failed = 1;
  else if (d23 > limit && d31 < limit)
    gy[1].failed = 1;
  else if (d31 > limit && d12 < limit)
    gy[2].failed = 1;
  else if (d12 > limit && d23 > limit && d31 > limit)
    gy[0].failed = gy[1].failed = gy[2].failed = 1;
}

}  // namespace

void monitor_step(GyroState& g, int monitor_power, int test_switch) {
  auto& gy = g.gyro;
  // With the monitor unpowered, every failed flag is cleared and no vote runs.
  if (monitor_power == 0) {
    for (VerticalGyro& v : gy) v.failed = 0;
    return;
  }
  // Two failed gyros mark all three.
  if ((gy[0].failed != 0) + (gy[1].failed != 0) + (gy[2].failed != 0) >= 2)
    gy[0].failed = gy[1].failed = gy[2].failed = 1;
  vote(g, {gy[0].bank, gy[1].bank, gy[2].bank}, true, static_cast<int>(kBankVoteLimit));
  vote(g, {gy[0].pitch, gy[1].pitch, gy[2].pitch}, false, static_cast<int>(kPitchVoteLimit));
  // Test switch positions 0 and 2 clear every flag after the vote, so failures last only in
  // position 1.
  if (test_switch == 0 || test_switch == 2)
    for (VerticalGyro& v : gy) v.failed = 0;
}

void gyros_step(GyroState& g, AbsuState& s, const GyroInputs& in) {
  const GyroReadings h = usable_readings(g.kept, in.host);
  g.apparent_bank = apparent_bank(h);
  erection_directions_step(g);
  pitch_readings_step(g, h.pitch, in.powered);
  bank_readings_step(g, h.bank, in.powered);
  erection_step(g, in.frame_active, in.powered);
  fast_erection_step(g, in.fast_erection, in.powered);
  turn_cutoff_step(g, h.turn_rate);
  const std::array<bool, kGyros> bad = bad_gyros(g, in.powered);
  g.attitude = averaged_attitude(g, bad);
  // The result is not needed here; the channel flags and alarm are set inside the call.
  gyro_protection_step(s, bad);
  monitor_step(g, in.monitor_power, in.test_switch);
}

// Indicators ---------------------------------------------------------------------

void indicator_frame(AttitudeIndicator& a, const VerticalGyro& g, double ball) {
  a.bank = g.bank;
  a.pitch = g.pitch;
  // The ball is limited to plus or minus 80, with the previous ball value passed as the fallback
  // argument.
  a.ball = frame::limit(ball, -80.0, 80.0, a.ball);
}

double sphere_pitch(const AttitudeIndicator& a) {
  // The knob shifts the pitch by a tenth of its value before the plus or minus 40 limit.
  return frame::limit(a.pitch + a.knob * 0.1, -40.0, 40.0, 0.0);
}

double roll_bar_position(const DirectorOutputs& d, int director_test) {
  // While hidden or under the director test, the bar is parked at 60, beyond the plus or minus 70
  // travel its live values use; the pitch bar parks at -60.
  if (d.roll_bar_hidden != 0 || director_test != 0) return 60.0;  // out of view
  // A roll_bar of 10 gives -28; 30 gives -84, which is limited to -70.
  return frame::limit(d.roll_bar * -2.8, -70.0, 70.0, 0.0);
}

double pitch_bar_position(const DirectorOutputs& d, int director_test) {
  if (d.pitch_bar_hidden != 0 || director_test != 0) return -60.0;
  return frame::limit(d.pitch_bar * 7.0, -70.0, 70.0, 0.0);
}

// An index of 100 gives 62.5, which is limited to 55; the glideslope index of 100 gives 50.
double loc_index_position(double index) { return frame::limit(index * 0.625, -55.0, 55.0, 0.0); }
double gs_index_position(double index) { return frame::limit(index * 0.5, -50.0, 50.0, 0.0); }

double speed_pointer_position(int at_active, double speed_error) {
  // The error's sign is inverted, and the pointer centres at 0 when the autothrottle is off.
  return at_active != 0 ? frame::limit(-speed_error, -55.0, 55.0, 0.0) : 0.0;
}

double director_flag(int flag, int director_test) {
  // The director test forces the same value as a flag of 1.
  return flag == 1 || director_test != 0 ? 0.0 : -1.0;
}

bool gyro_flag_shown(int breaker, int fast_erection, int test_switch, int failed) {
  // Returns false only when all four hold together: breaker on, no fast erection, test switch at 1
  // and no failure.
  return !(breaker != 0 && fast_erection == 0 && test_switch == 1 && failed == 0);
}

// Both slip values come from the ball limited to plus or minus 80; at 80 they give 26 across and
// 11 down.
double slip_x(double ball) { return frame::limit(ball, -80.0, 80.0, 0.0) * 0.325; }
double slip_y(double ball) { return frame::limit(ball, -80.0, 80.0, 0.0) * 0.1375; }

}  // namespace autopilot
