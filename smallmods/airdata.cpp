/*
 * Computes the readings of the air-data module's own altimeters and speed gauges, and declares all
 * nine of its gauges. Each instrument has a step function and pure needle functions. The step
 * makes host values finite through sane, scales them to the gauge's units and stores them in the
 * instrument's record. The needle functions turn that record into degrees or drum numbers. The
 * define functions register needles, drums, flags and knobs, then an every_frame callback that
 * reads the module variables and runs the step. Every lambda holds a reference into AirdataState,
 * so those records must stay alive as long as the gauges.
 */
#include "smallmods/airdata.h"

#include <cmath>

#include "frame/altimetry.h"
#include "frame/numeric.h"
#include "frame/text.h"

namespace smallmods {

// Returns 1.0 when the host already reports metres (to_int of the setting equals 2) and the
// feet-to-metres factor otherwise, so 1000 ft of variable 74 becomes 304.8 m.
double metres_factor(double unit_setting) {
  return frame::to_int(unit_setting) == 2 ? 1.0 : kMetresPerFoot;
}

// Mirrors metres_factor for the feet gauge: setting 2 turns metres back into feet (100 m gives
// 328.084 ft), and any other setting leaves the value as it is.
double feet_factor(double unit_setting) {
  return frame::to_int(unit_setting) == 2 ? kFeetPerMetre : 1.0;
}

// Cuts to two decimals without rounding: 1013.257 gives trunc(101325.7) / 100 = 1013.25. A
// non-finite setting reads as 0 through sane.
double pressure_counter(double setting) { return std::trunc(sane(setting) * 100.0) / 100.0; }

// Scaled by a tenth, so the lowest drum counts tens: 1234.5 gives trunc(12345) / 100 = 123.45.
double altitude_counter(double altitude) { return std::trunc(sane(altitude) * 10.0) / 100.0; }

// Altimeter ---------------------------------------------------------------------

void altimeter_step(Altimeter& s, double indicated_alt, double setting_inhg, double unit_setting) {
  // Derived again on every frame, so a change of the unit setting shows on the next frame.
  s.units_factor = metres_factor(unit_setting);
  s.altitude = sane(indicated_alt) * s.units_factor;
  s.setting_inhg = sane(setting_inhg);
  // Deviation of the setting from 760 mm Hg, tripled: 30.0 inHg is 762 mm, which gives press_dev
  // 6. Both reference marks turn with this value.
  s.press_dev = (s.setting_inhg * kMmHgPerInHg - 760.0) * 3.0;
}

double altimeter_needle_1000(const Altimeter& s) {
  // One turn per 1000 m, starting 90 degrees back: 2450 m gives 450 x 0.36 - 90 = 72 degrees.
  return (frame::to_int(s.altitude) % 1000) * 0.36 - 90.0;
}

double altimeter_needle_10000(const Altimeter& s) {
  // One turn per 10000 m: 2450 m gives 88.2 - 90 = -1.8 degrees.
  return frame::to_int(s.altitude) * 0.036 - 90.0;
}

double altimeter_pressure_scale(const Altimeter& s) {
  // 30.0 inHg is 762 mm Hg, which turns the scale to 52 degrees.
  return s.setting_inhg * kMmHgPerInHg - 710.0;
}

double altimeter_mark_1000(const Altimeter& s) {
  // With press_dev 6 the product is -8.64 before the conversion to int, so the mark sits some 8 to
  // 9 degrees beyond -90.
  return (frame::to_int(s.press_dev * -1.44) % 1000) - 90.0;
}

// Ten times slower than the fine mark: press_dev 6 gives -90.864 degrees.
double altimeter_mark_10000(const Altimeter& s) { return s.press_dev * -0.144 - 90.0; }

// UVID_F --------------------------------------------------------------------------

void uvid_step(FeetAltimeter& s, double indicated_alt, double setting_hpa, double unit_setting,
               double bus_volts) {
  s.units_factor = feet_factor(unit_setting);
  // The reading depends on the gauge's own hPa setting as well as the simulator's hPa setting, the
  // indicated altitude and the feet factor.
  s.altitude = frame::feet_altitude(s.uvid_setting_hpa, sane(setting_hpa), sane(indicated_alt),
                                    s.units_factor);
  // Any non-zero voltage counts as powered, negative values included. NaN reads as 0 through sane,
  // so it counts as unpowered.
  s.powered = sane(bus_volts) != 0.0 ? 1 : 0;
}

// Not wrapped to one turn: 1500 ft gives 540 - 90 = 450 degrees.
double uvid_needle(const FeetAltimeter& s) { return s.altitude * 0.36 - 90.0; }

double uvid_flag(const FeetAltimeter& s) { return s.powered ? -1.0 : 0.0; }

// UVO -----------------------------------------------------------------------------

void uvo_step(Uvo& s, double indicated_alt, double setting_inhg, double unit_setting) {
  s.units_factor = metres_factor(unit_setting);
  s.altitude = sane(indicated_alt) * s.units_factor;
  // Used only by the drum counter; the needle reads altitude alone.
  s.setting_mmhg = sane(setting_inhg) * kMmHgPerInHg;
}

double uvo_needle(const Uvo& s) { return s.altitude * 0.36 - 90.0; }

// UM_1 and US_I ----------------------------------------------------------------------

double um1_needle(const MachMeter& s) {
  // 0.017578125 is 360 / 20480, so Mach 0.5 (10240 units) gives 180 + 36 = 216 degrees, held to
  // 144..396.
  return frame::limit(s.mach_units * 0.017578125 + 36.0, 144.0, 396.0, 144.0);
}

double usi_needle(const CombinedSpeed& s) {
  // IAS is held to 125..1000 km/h before scaling: 500 km/h gives 60 degrees, and anything at or
  // below 125 gives -90.
  return frame::limit(s.ias_kmh, 125.0, 1000.0, 125.0) * 0.4 - 140.0;
}

// Gauges ------------------------------------------------------------------------------

namespace {

void define_altimeter(frame::Module& m, Altimeter& s) {
  frame::GaugeDef& g = m.gauge("Altimeter");
  frame::needle(g, "altitude_1000", "degrees: (m mod 1000) x 0.36 - 90",
                [&s] { return altimeter_needle_1000(s); });
  frame::needle(g, "altitude_10000", "degrees: m x 0.036 - 90",
                [&s] { return altimeter_needle_10000(s); });
  // The pressure window: the scale and its two reference marks.
  const frame::Elem window[] = {
      frame::needle(g, "press_scale", "degrees: setting mm Hg - 710",
                    [&s] { return altimeter_pressure_scale(s); }),
      frame::needle(g, "press_dev", "mark, degrees: (press_dev x -1.44 mod 1000) - 90",
                    [&s] { return altimeter_mark_1000(s); }),
      frame::needle(g, "press_dev_coarse", "mark, degrees: press_dev x -0.144 - 90",
                    [&s] { return altimeter_mark_10000(s); }),
  };
  // Starts hidden, so the window appears only after a click.
  for (const frame::Elem& e : window) e.hide(true);

  // Runs after each knob click, repeats included, so holding the knob keeps the window open.
  const auto open_window = [&s] { s.press_window = kPressWindowFrames; };
  frame::AreaOptions centre;
  // The middle third of the gauge; the knob takes the left third (down) and the right third (up).
  centre.box = g.strip(1, 3);
  // A click here only opens the window and sends no event.
  g.area("press_window", centre, [&s](u32) { s.press_window = kPressWindowFrames; });
  EventKnob knob;
  knob.dec_event = kAltimeterDownEvent;
  knob.inc_event = kAltimeterUpEvent;
  knob.dec_box = g.strip(0, 3);
  knob.inc_box = g.strip(2, 3);
  knob.after = open_window;
  event_knob(g, "altimeter_setting", std::move(knob));

  // The window array is captured by copy because the local array ends when define_altimeter
  // returns.
  g.every_frame([&s, window] {
    altimeter_step(s, frame::read_var(s.alt_var), frame::read_var(s.inhg_var), frame::read_var(s.units_var));
    // Shown while positive, so a click shows it for 120 frames.
    for (const frame::Elem& e : window) e.hide(s.press_window <= 0);
    // Decrementing only while positive, and after the visibility test, keeps the counter from
    // going below 0.
    if (s.press_window > 0) --s.press_window;
  });
}

// The UVID_F setting belongs to the gauge itself. The knob changes uvid_setting_hpa, and the next
// step folds it into the altitude that the needle and drums show.
void define_uvid(frame::Module& m, FeetAltimeter& s) {
  frame::GaugeDef& g = m.gauge("UVID_F");
  frame::needle(g, "altitude", "degrees: ft x 0.36 - 90 (one turn per 1000 ft)",
                [&s] { return uvid_needle(s); });
  g.set_meaning(g.icon("fail_flag", 1, [&s] { return uvid_flag(s); }),
                "0 shown: no bus voltage (753); -1 hidden");
  frame::drums(g, "uvid_setting_hpa", kCounterDrums,
               [&s] { return pressure_counter(s.uvid_setting_hpa); });
  frame::drums(g, "altitude", kCounterDrums, [&s] { return altitude_counter(s.altitude); });
  frame::KnobOptions knob;
  // Steps of kUvidStepHpa within kUvidMinHpa..kUvidMaxHpa.
  knob.range = frame::KnobRange{kUvidStepHpa, kUvidStepHpa, kUvidMinHpa, kUvidMaxHpa, false};
  knob.flags = frame::kMouseLeft;
  frame::knob(g, "uvid_setting_hpa", s.uvid_setting_hpa, knob);
  g.every_frame(
      [&s] { uvid_step(s, frame::read_var(s.alt_var), frame::read_var(s.hpa_var), frame::read_var(s.units_var), frame::read_var(s.bus_var)); });
}

void define_uvo(frame::Module& m, Uvo& s) {
  frame::GaugeDef& g = m.gauge("UVO");
  frame::needle(g, "altitude", "degrees: m x 0.36 - 90", [&s] { return uvo_needle(s); });
  frame::drums(g, "setting_mmhg", kCounterDrums, [&s] { return pressure_counter(s.setting_mmhg); });
  frame::drums(g, "altitude", kCounterDrums, [&s] { return altitude_counter(s.altitude); });
  EventKnob knob;
  knob.dec_event = kAltimeterDownEvent;
  knob.inc_event = kAltimeterUpEvent;
  // No boxes are set, so event_knob falls back to the gauge halves. There is no after callback
  // because UVO has no pressure window.
  event_knob(g, "altimeter_setting", std::move(knob));
  g.every_frame([&s] { uvo_step(s, frame::read_var(s.alt_var), frame::read_var(s.inhg_var), frame::read_var(s.units_var)); });
}

void define_um1(frame::Module& m, MachMeter& s) {
  frame::GaugeDef& g = m.gauge("UM_1");
  frame::needle(g, "mach", "degrees: Mach x 360 + 36, 144..396", [&s] { return um1_needle(s); });
  // Stores raw units; um1_needle's factor does the Mach scaling.
  g.every_frame([&s] { s.mach_units = sane(frame::read_var(s.mach_var)); });
}

void define_usi(frame::Module& m, CombinedSpeed& s) {
  frame::GaugeDef& g = m.gauge("US_I");
  frame::needle(g, "ias", "degrees: IAS km/h (125..1000) x 0.4 - 140",
                [&s] { return usi_needle(s); });
  g.every_frame([&s] { s.ias_kmh = sane(frame::read_var(s.ias_var)) * kKmhPerKnot; });
}

}  // namespace

// Declares the gauges in the same order as the module's gauge table. The shared instruments use
// this module's own records, and the Mach indicator keeps its default pointer description.
void define_airdata(frame::Module& m, AirdataState& s) {
  define_speed_indicator(m, "KUS_700_1100", s.kus_700_1100);
  define_speed_indicator(m, "KUS_1200", s.kus_1200);
  define_mach_indicator(m, s.mach);
  define_altimeter(m, s.altimeter);
  define_variometer(m, s.var_30);
  define_uvid(m, s.uvid_f);
  define_uvo(m, s.uvo);
  define_um1(m, s.um_1);
  define_usi(m, s.us_i);
}

}  // namespace smallmods
