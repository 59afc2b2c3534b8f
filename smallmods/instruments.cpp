/*
 * Implements the instruments that several modules carry. For each one there is a step that stores
 * sanitised host values in the record, needle formulas over that record, and a define function.
 * The define function registers the gauge's elements and an every_frame callback that runs the
 * step. Callbacks capture the record by reference, so a module's state must live as long as its
 * gauges. Air data is cached for the last static pressure seen. Knobs that act through simulator
 * key events go through event_knob, which the transponder, the altimeters and the COM panels all
 * reuse.
 */
#include "smallmods/instruments.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "frame/bcd.h"
#include "frame/numeric.h"
#include "frame/patterns.h"
#include "frame/text.h"

namespace smallmods {

// Clamps large finite values instead of rejecting them: 1e13 reads as 1e12, and NaN or infinity
// reads as 0.
double sane(double v) {
  constexpr double kBound = 1e12;
  if (!std::isfinite(v)) return 0.0;
  return std::clamp(v, -kBound, kBound);
}

// Air data --------------------------------------------------------------------

AirData air_data(double pressure_16mb) {
  // 1 / (1013.2 mb x 16): the pressure ratio of variable 342.
  constexpr double kRatioPerUnit = 6.168574812475326e-5;
  constexpr double kScaleHeight = 44300.0;
  constexpr double kPerMetre = 0.00002257336343115124;  // 1 / 44300
  AirData out;
  // Written as !(p > 0) so that NaN is rejected too. No data returns the defaults and leaves the
  // cache untouched.
  if (!(pressure_16mb > 0.0) || !std::isfinite(pressure_16mb)) return out;
  // Both airspeed indicators of a module read the same pressure every frame:
  // the last result is kept for the next call with that pressure.
  static double last_pressure = 0.0;
  // One cache serves every caller in the library, not one per indicator. last_pressure starts at
  // 0, which can never match, because 0 is rejected above.
  static AirData last;
  if (pressure_16mb == last_pressure) return last;
  // At 16211.2 (1013.2 mb x 16) the ratio is 1 and the altitude 0. At half that pressure,
  // 0.5^0.190476 is about 0.876, which gives about 5480 m.
  out.press_alt = kScaleHeight * (1.0 - std::pow(pressure_16mb * kRatioPerUnit, 0.190476));
  // At 5480 m, 1 - h / 44300 is about 0.876 and its 4.256th power about 0.570, so the density
  // ratio is about 1.75.
  out.density_ratio = 1.0 / std::pow(1.0 - out.press_alt * kPerMetre, 4.256);
  last_pressure = pressure_16mb;
  last = out;
  return out;
}

// Airspeed indicators -----------------------------------------------------------

void speed_indicator_step(SpeedIndicator& s, double ias_knots, double pressure_16mb) {
  s.ias_kmh = sane(ias_knots) * kKmhPerKnot;
  const AirData a = air_data(pressure_16mb);
  s.press_alt = a.press_alt;
  s.density_ratio = a.density_ratio;
}

double ias_needle(const SpeedIndicator& s) {
  return frame::limit(s.ias_kmh, s.limits.ias_lo, s.limits.ias_hi, s.limits.ias_lo);
}

// IAS 500 km/h at density ratio 1.75 gives about 500 x 1.32 = 662 km/h, inside KUS_700_1100's
// 370..1100 stops.
double tas_needle(const SpeedIndicator& s) {
  // The raw IAS: a speed below the IAS needle's stop still gives its TAS.
  return frame::limit(s.ias_kmh * std::sqrt(s.density_ratio), s.limits.tas_lo, s.limits.tas_hi,
                      s.limits.tas_lo);
}

void define_speed_indicator(frame::Module& m, const char* gauge, SpeedIndicator& s) {
  frame::GaugeDef& g = m.gauge(gauge);
  const SpeedLimits& l = s.limits;
  frame::needle(g, "ias", frame::format_string("IAS km/h, %g..%g", l.ias_lo, l.ias_hi),
                [&s] { return ias_needle(s); });
  frame::needle(
      g, "tas",
      frame::format_string("TAS km/h (IAS x sqrt density ratio), %g..%g", l.tas_lo, l.tas_hi),
      [&s] { return tas_needle(s); });
  g.every_frame([&s] { speed_indicator_step(s, frame::read_var(s.ias_var), frame::read_var(s.pressure_var)); });
}

// Mach indicator --------------------------------------------------------------

void mach_indicator_step(MachIndicator& s, double mach_units) {
  s.mach = sane(mach_units) * kMachPerUnit;
  // Tested on the needle value after its stops. With critical_mach 0.82, Mach 0.85 sets overspeed
  // to 1 and Mach 0.80 clears it.
  s.overspeed = mach_needle(s) > s.critical_mach ? 1 : 0;
}

double mach_needle(const MachIndicator& s) { return frame::limit(s.mach, kMachLo, kMachHi, kMachLo); }

void define_mach_indicator(frame::Module& m, MachIndicator& s, const char* pointer_meaning) {
  frame::GaugeDef& g = m.gauge("MACH_Indicator");
  frame::needle(g, "mach", frame::format_string("Mach, %g..%g", kMachLo, kMachHi),
                [&s] { return mach_needle(s); });
  // The second needle shows critical_mach itself, taken from the record. A module may pass its own
  // description in place of the formatted default.
  frame::needle(g, "critical_mach",
                pointer_meaning != nullptr
                    ? std::string(pointer_meaning)
                    : frame::format_string("critical Mach pointer (%.2f)", s.critical_mach),
                [&s] { return s.critical_mach; });
  g.every_frame([&s] { mach_indicator_step(s, frame::read_var(s.mach_var)); });
}

// Vertical-speed indicator --------------------------------------------------------

void variometer_step(Variometer& s, double vs_units) { s.vs = sane(vs_units) / 256.0; }

double vs_needle(const Variometer& s) { return frame::limit(s.vs, -kVsLimit, kVsLimit, 0.0); }

void define_variometer(frame::Module& m, Variometer& s) {
  frame::GaugeDef& g = m.gauge("VAR_30");
  frame::needle(g, "vs", frame::format_string("vertical speed m/s, -%g..%g", kVsLimit, kVsLimit),
                [&s] { return vs_needle(s); });
  g.every_frame([&s] { variometer_step(s, frame::read_var(s.vs_var)); });
}

// Transponder ------------------------------------------------------------------

void transponder_step(Transponder& s, double code_word) {
  s.xpdr_digit = frame::bcd16_digits(frame::bcd16_word(code_word));
}

double xpdr_knob_angle(u32 digit, int k) {
  // Digit 5 gives 150 - 90 = 60 degrees on the thousands knob and 150 - 120 = 30 on the hundreds
  // knob.
  return static_cast<double>(digit) * 30.0 - ((k % 2) == 0 ? 90.0 : 120.0);
}

// Any dir that is not positive is treated as down.
bool xpdr_may_step(u32 digit, int dir) { return dir > 0 ? digit < 7 : digit > 0; }

void define_transponder(frame::Module& m, Transponder& s) {
  frame::GaugeDef& g = m.gauge("Transponder");
  static constexpr const char* kPlace[4] = {"1000", "100", "10", "1"};
  for (int k = 0; k < 4; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const std::string label = std::string("xpdr_") + kPlace[i];
    frame::needle(g, label,
                  frame::format_string("knob, degrees: digit x 30 - %d", k % 2 == 0 ? 90 : 120),
                  [&s, i, k] { return xpdr_knob_angle(s.xpdr_digit[i], k); });
    // Each digit's column: up in the upper half, down in the lower.
    const frame::Box col = g.strip(k, 4);
    EventKnob knob;
    knob.dec_event = kXpdrDownEvent[i];
    knob.inc_event = kXpdrUpEvent[i];
    // For an odd height the lower (down) half gets the extra row: h 25 gives 12 rows up and 13
    // down.
    knob.inc_box = frame::Box{col.x, 0, col.w, col.h / 2};
    knob.dec_box = frame::Box{col.x, col.h / 2, col.w, col.h - col.h / 2};
    // Checked at click time against the last decoded digit, so an up click on 7 or a down click on
    // 0 sends no event.
    knob.allowed = [&s, i](int dir) { return xpdr_may_step(s.xpdr_digit[i], dir); };
    event_knob(g, label, std::move(knob));
  }
  g.every_frame([&s] { transponder_step(s, frame::read_var(s.code_var)); });
}

// Outside-air thermometer --------------------------------------------------------

void thermometer_step(Thermometer& s, double temp_value) { s.temperature = sane(temp_value); }

double temp_needle(const Thermometer& s) { return s.temperature * 256.0; }

void define_thermometer(frame::Module& m, Thermometer& s) {
  frame::GaugeDef& g = m.gauge("AmbTemp");
  frame::needle(g, "temperature", "degrees: variable 350 x 256, 1 per degree C",
                [&s] { return temp_needle(s); });
  g.every_frame([&s] { thermometer_step(s, frame::read_var(s.temp_var)); });
}

// Knobs that act through key events --------------------------------------------

void event_knob(frame::GaugeDef& g, const std::string& label, EventKnob knob) {
  // Held by shared_ptr so that both area callbacks share one copy, which lives as long as they do
  // after the local knob is gone.
  auto shared = std::make_shared<EventKnob>(std::move(knob));
  for (int dir : {-1, +1}) {
    frame::AreaOptions a;
    a.box = dir > 0 ? shared->inc_box : shared->dec_box;
    // A box with no width or height falls back to the half of the gauge that g.half picks for that
    // direction.
    if (a.box.w <= 0 || a.box.h <= 0) a.box = g.half(dir > 0);
    a.cursor = dir > 0 ? frame::kCursorUp : frame::kCursorDown;
    // With kMouseRepeat a held button keeps clicking, and each repeat goes through the same
    // allowed check.
    a.flags = frame::kMouseLeft | frame::kMouseRepeat;
    g.area(label + (dir > 0 ? "_inc" : "_dec"), a, [shared, dir](u32) {
      if (!shared->allowed || shared->allowed(dir))
        frame::host().trigger_key_event(dir > 0 ? shared->inc_event : shared->dec_event, 0);
      if (shared->after) shared->after();
    });
  }
}

}  // namespace smallmods
