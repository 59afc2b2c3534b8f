/*
 * Models the GIK and GPK-52 as offsets from the simulator's true heading. Connect draws their
 * starting values from the tick count and the simulated time. Each frame reads position and
 * headings, steps the meridian convergence, then the gyros. The GIK keeps offset = unit − true
 * heading − convergence. Powered, the unit follows that offset while the offset is slaved toward
 * the magnetic heading; unpowered, the offset is recomputed so the unit stays put. The GPK-52's
 * drift plays the same role against gpk_gyro. Both add a latitude drift on their PhaseTick.
 */
#include "twin/heading.h"

#include <cmath>
#include <cstdint>

#include "frame/numeric.h"
#include "twin/state.h"

namespace twin {

namespace {

constexpr double kDegToRad = 0.01745329237161969;
constexpr double kGpkDegToRad = 0.017452006980802792;  // the GPK-52's own factor
constexpr double kConvergenceStep = 0.05;              // degrees of longitude
constexpr double kLatitudeDriftRate = 0.025;           // per tick, per unit of sine
constexpr double kGikCorrectedLatitude = 55.0;
constexpr double kSlaving = 0.5;                       // degrees per tick or matching frame
constexpr double kRandomDriftScale = 0.00015001500150015003;  // 1 / 6666

}  // namespace

// A value already inside the range is returned exactly, so 360 stays 360 and is not turned into 0.
double into360(double deg) { return deg >= 0.0 && deg <= 360.0 ? deg : frame::wrap360(deg); }

double into180(double deg) {
  return deg >= -180.0 && deg <= 180.0 ? deg : frame::wrap180(deg);
}

void read_position(HeadingSystems& h, double lat_units, double lon_units) {
  h.latitude = frame::finite_or(lat_units * kLatitudeUnit, h.latitude);
  h.longitude = frame::finite_or(lon_units * kLongitudeUnit, h.longitude);
}

double read_heading(double deg, double last) { return std::isfinite(deg) ? into360(deg) : last; }

void gik_connect(HeadingSystems& h, double tick) {
  const std::int64_t t = frame::to_int(tick);
  // Non-negative remainders: a damaged tick count still draws in range.
  auto mod = [t](std::int64_t m) { return static_cast<double>(((t % m) + m) % m); };
  // With tick 100: the unit is 12 × 8.35 = 100.2, the heading 7 × 11.9 = 83.3, and the drift (18 −
  // 20) / 6666 ≈ −0.0003.
  h.gik_unit = mod(44) * 8.35;
  h.gik_heading = mod(31) * 11.9;
  h.gik_random_drift = (mod(41) - 20.0) * kRandomDriftScale;
  h.conv_lon_ref = h.longitude;
  // The offset that holds the drawn unit, powered or not.
  h.gik_offset = into360(h.gik_unit - h.true_heading - h.convergence);
}

void gpk_connect(HeadingSystems& h, double sim_time) {
  // sim_time goes through frame::saturate_cast into uint32 before the modulo; at 100 s, 100 mod 42
  // = 16, so the drift is 139.2.
  const std::uint32_t e = frame::saturate_cast<std::uint32_t>(sim_time);
  h.gpk_drift = static_cast<double>(e % 42u) * 8.7;
  h.gpk_gyro = h.gpk_drift + h.true_heading;
}

void convergence_step(HeadingSystems& h) {
  // Only a longitude change beyond 0.05 degrees moves the convergence, by −sin(latitude) × Δlon;
  // at 30° latitude a 1° move east subtracts 0.5. The reference moves only then, so small changes
  // add up until they cross the threshold.
  const double d = into180(h.longitude - h.conv_lon_ref);
  if (d > kConvergenceStep || d < -kConvergenceStep) {
    h.convergence -= std::sin(h.latitude * kDegToRad) * d;
    if (h.convergence > 360.0) h.convergence -= 360.0;
    h.conv_lon_ref = h.longitude;
    if (h.convergence < -360.0) h.convergence += 360.0;
  }
}

void gik_step(HeadingSystems& h, int dc_power, double clock_seconds) {
  // ac_power is stored here, so gpk_step, which runs in GPK52_IND's frame, uses the value this
  // step last left.
  h.ac_power = dc_power * h.pt1000_switch;
  // p is 1 only when the product of DC power, AC power and the GIK switch is 1.
  const int p = dc_power * h.ac_power * h.gik_switch;
  if (p == 1) {
    h.gik_target = h.magnetic_heading;
    // The output takes the unit's value from before this frame's update, so it trails the unit by
    // one frame.
    h.gik_heading = h.gik_unit;
    h.gik_unit = into360(h.true_heading + h.convergence + h.gik_offset);
  } else {
    // Unpowered, the offset absorbs the aircraft's turn, so the unit keeps its heading.
    h.gik_offset = into360(h.gik_unit - h.true_heading - h.convergence);
  }
  h.gik_error = into180(h.gik_unit - h.gik_target);
  // Slaving runs at full rate beyond 1 degree of error and at 0.3 within it; at zero error the
  // direction keeps its last sign.
  h.gik_rate = std::fabs(h.gik_error) >= 1.0 ? 1.0 : 0.3;
  if (h.gik_error > 0.0) h.gik_dir = -1.0;
  if (h.gik_error < 0.0) h.gik_dir = 1.0;
  // While matching, each frame moves the offset by 0.5 × rate toward the target, but only when
  // powered, because p multiplies the step; an error of +5 gives −0.5 per frame.
  if (h.matching == 1) h.gik_offset += p * h.gik_dir * h.gik_rate * kSlaving;
  if (phase_tick(h.gik_tick, clock_seconds)) {
    if (p == 1) {
      // This term is zero at 55° latitude; at the equator it is (sin 55° − 0) × 0.025 ≈ +0.0205
      // per tick.
      const double latitude_drift =
          (std::sin(kGikCorrectedLatitude / 57.3) - std::sin(h.latitude / 57.3)) *
          kLatitudeDriftRate;
      h.gik_offset += h.gik_dir * h.gik_rate * kSlaving + latitude_drift + h.gik_random_drift;
    }
    h.gik_offset = into360(h.gik_offset);
  }
  // The compass heading of the course pointer is the GIK output plus the USH correction.
  h.kppm_heading = into360(h.ush_correction + h.gik_heading);
}

void gpk_step(HeadingSystems& h, int dc_power, double clock_seconds) {
  const int p = h.ac_power * dc_power * h.gpk_switch;
  if (p == 1) {
    // Powered, the output adds the convergence and the knob setting to the gyro direction;
    // unpowered, the drift absorbs the turn so gpk_gyro stays fixed.
    h.gpk_heading = h.true_heading + h.convergence + h.gpk_set + h.gpk_drift;
    h.gpk_gyro = h.true_heading + h.gpk_drift;
  } else {
    h.gpk_drift = h.gpk_gyro - h.true_heading;
  }
  // Left below 0 (each display wraps it), taken down from above 360.
  if (h.gpk_heading > 720.0) h.gpk_heading -= 720.0;
  if (h.gpk_heading > 360.0) h.gpk_heading -= 360.0;
  h.gpk_gyro = into360(h.gpk_gyro);
  if (phase_tick(h.gpk_tick, clock_seconds)) {
    // The drift changes only while the corrector's latitude differs from the aircraft's latitude.
    if (p == 1)
      h.gpk_drift += (std::sin(h.gpk_latitude * kGpkDegToRad) - std::sin(h.latitude * kGpkDegToRad)) *
                     kLatitudeDriftRate;
    h.gpk_drift = into360(h.gpk_drift);
  }
}

void gpk_set_turn(HeadingSystems& h, int dc_power, double step, int knob_pos) {
  if (h.ac_power * dc_power * h.gpk_switch == 1) h.gpk_set = into360(h.gpk_set + step);
  h.gpk_knob_pos = knob_pos;
  h.gpk_knob_frames = kGpkKnobFrames;
  h.gpk_pult_frames = kGpkReadoutFrames;
}

void gpk_course_turn(HeadingSystems& h, int dir) {
  h.gpk_course = into360(h.gpk_course + (dir > 0 ? 1.0 : -1.0));
  h.gpk_ind_frames = kGpkReadoutFrames;
}

void gpk_pult_frame(HeadingSystems& h) {
  // The knob's picture springs back to 0 once 15 frames pass without a turn.
  if (h.gpk_knob_frames > 0) --h.gpk_knob_frames;
  if (h.gpk_knob_frames == 0) h.gpk_knob_pos = 0;
}

void matching_frame(HeadingSystems& h) {
  // The matching button holds matching at 1 for the frames it set, 9 per press.
  if (h.matching_frames > 0) {
    h.matching = 1;
    --h.matching_frames;
  } else {
    h.matching = 0;
  }
}

// Switch 1 takes the ADF and 0 takes the VOR. A pointer keeps its last value while its receiver is
// off or its reading is not finite.
void ush_frame(HeadingSystems& h, int dc_power, const UshInputs& in) {
  if (h.ush_switch_1 == 1) {
    if (dc_power * in.adf_on[0] == 1) h.ush_pointer_1 = frame::finite_or(in.adf_bearing[0], h.ush_pointer_1);
  } else if (dc_power * in.kurs1_on == 1) {
    h.ush_pointer_1 = frame::finite_or(in.vor1_bearing, h.ush_pointer_1);
  }
  if (h.ush_switch_2 == 1) {
    if (dc_power * in.adf_on[1] == 1) h.ush_pointer_2 = frame::finite_or(in.adf_bearing[1], h.ush_pointer_2);
  } else if (dc_power * in.kurs2_on == 1) {
    h.ush_pointer_2 = frame::finite_or(in.vor2_bearing, h.ush_pointer_2);
  }
}

UshInputs ush_pointer_input(const TwinState& s) {
  UshInputs in;
  in.kurs1_on = s.nav_own.kurs1_on;
  in.kurs2_on = s.nav_own.kurs2_on;
  return in;
}

void heading_connect(TwinState& s) {
  HeadingSystems& h = s.heading;
  HeadingVars& v = s.heading_vars;
  // Position and true heading are read before gik_connect, because the offset it computes uses the
  // true heading and the convergence reference takes this longitude.
  read_position(h, frame::read_var(v.latitude), frame::read_var(v.longitude));
  h.true_heading = read_heading(frame::read_var(v.true_heading), h.true_heading);
  gik_connect(h, frame::read_var(v.tick));
}

void step_heading_systems(TwinState& s) {
  HeadingSystems& h = s.heading;
  HeadingVars& v = s.heading_vars;
  read_position(h, frame::read_var(v.latitude), frame::read_var(v.longitude));
  h.true_heading = read_heading(frame::read_var(v.true_heading), h.true_heading);
  h.magnetic_heading = read_heading(frame::read_var(v.magnetic_heading), h.magnetic_heading);
  // The convergence steps before the GIK, so the unit uses this frame's convergence.
  convergence_step(h);
  gik_step(h, s.flags.dc_power, frame::read_var(v.clock_seconds));
}

}  // namespace twin
