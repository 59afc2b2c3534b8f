/*
 * Turns the simulator's raw altitude and pressure readings into what the VBE, UVO, UVO_2P and
 * UVID_F altimeters show, and turns knob clicks and held keys into setting changes plus optional
 * altimeter-set events that the caller sends. Each frame, vbe_step corrects the raw altitude by
 * the gap between the unit's own setting and the simulator pressure. It then rebuilds, in order,
 * the rounded counter and its digits, the setting and preselection digits, the alert lamp and
 * tone, and the blink phase. The picture functions only read these results. The UVO and UVID steps
 * make the same kind of correction and hold their last values while their valid or power flag is
 * not 1.
 */
#include "radio/baro.h"

#include <algorithm>
#include <cmath>

#include "frame/altimetry.h"
#include "frame/numeric.h"

namespace radio {

namespace {

// Range and standard value of setting_hpa in hPa. Clicks, keys and setters keep the setting inside
// 700..1080.
constexpr int kSettingMin = 700;
constexpr int kSettingMax = 1080;
constexpr int kSettingStd = 1013;
// Preselection limit per scale. On the feet scale, 12496.8 m is 41 steps of 304.8 m, and each step
// is 1000 ft.
constexpr double kSelMaxMetric = 12000.0;
constexpr double kSelMaxFeet = 12496.8;
constexpr double kSelStepFeet = 304.8;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kFeetPerMetre = 3.2808;
constexpr double kFeetPerHpaVbe = 29.529627792000003;
constexpr double kMetresPerHpa = 9.00074;
constexpr double kMaxCounter = 99995.0;  // five digits
// Frames that the preselection stays visible inside the 60 m band after a knob or key touches it.
constexpr int kKnobShowFrames = 60;
constexpr double kUvoMin = 520.0, kUvoMax = 806.0;
constexpr double kUvidMin = 693.0, kUvidMax = 1074.0;
constexpr double kHpaEventPerMmHg = 21.331584;  // 16 x hPa per mm Hg

// Decimal digit k of v, counting from the units. For example, digit(1234, 2) divides twice to
// reach 12 and returns 2. Every caller passes a non-negative v.
std::uint8_t digit(int v, int k) {
  for (int i = 0; i < k; ++i) v /= 10;
  return static_cast<std::uint8_t>(v % 10);
}

// The value is 16 x hPa, so 1013 gives 16208. Outside 949..1082 the event is empty, so a setting
// near the ends of its range changes the display but not the simulator.
SetEvent hpa_event(int hpa) {
  // The simulator takes only 949..1082 from VBE_1.
  if (hpa > 948 && hpa < 1083) return {true, static_cast<frame::u32>(hpa * 16)};
  return {};
}

// 760 mm Hg gives about 16212 after frame::to_int. Only values strictly inside 712..812 produce an
// event.
SetEvent mmhg_event(double mmhg) {
  if (mmhg > 712.0 && mmhg < 812.0)
    return {true, static_cast<frame::u32>(frame::to_int(mmhg * kHpaEventPerMmHg))};
  return {};
}

// Runs on every unpowered frame, so the correction in vbe_step then works from the standard 1013
// hPa.
void power_reset(VbeUnit& u) {
  u.selected_m = 0.0;
  u.scale_feet = 0;
  u.dim = 0;
  u.setting_hpa = kSettingStd;
}

// Rounds |alt_display| to the scale's step (5 metric, 15 feet) and fills alt_digits starting from
// the units. For example, 1237.8 with step 5 gives 1237 or 1238 from to_int; removing the
// remainder gives 1235; the leftover 2.8 is above 2.5, so the result is 1240.
void counter_and_digits(VbeUnit& u) {
  // The magnitude as a double, held to the five digits before any conversion.
  const double mag = std::min(std::fabs(u.alt_display), kMaxCounter);
  const int unit = u.scale_feet ? 15 : 5;
  int c = frame::to_int(mag);
  c -= c % unit;
  // Rounds up only while the result stays within 99995, so the counter never needs a sixth digit.
  if (mag - c > unit * 0.5 && c + unit <= static_cast<int>(kMaxCounter)) c += unit;
  u.counter = c;
  // Zero counts as positive, so a reading of 0 keeps the needle shown.
  u.positive = u.alt_display >= 0.0 ? 1 : 0;

  auto& d = u.alt_digits;
  for (int k = 0; k < 5; ++k) d[static_cast<std::size_t>(k)] = digit(c, k);
  // Leading positions are blanked. In the negative branch, code 10 takes the first position left
  // of the significant digits (c = 45 puts it in d[2]). Readings under 1000 put code 11 in d[4] in
  // both branches.
  if (u.positive) {
    if (c < 10) d[1] = d[2] = d[3] = kBlank, d[4] = 11;
    else if (c < 100) d[2] = d[3] = kBlank, d[4] = 11;
    else if (c < 1000) d[3] = kBlank, d[4] = 11;
    else if (c < 10000) d[4] = kBlank;
  } else {
    if (c < 10) d[1] = 10, d[2] = d[3] = kBlank, d[4] = 11;
    else if (c < 100) d[2] = 10, d[3] = kBlank, d[4] = 11;
    else if (c < 1000) d[3] = 10, d[4] = 11;
    else if (c < 10000) d[4] = 10;
  }
}

// A zero thousands digit is blanked, so 987 hPa shows three digits.
void setting_digits(VbeUnit& u) {
  for (int k = 0; k < 4; ++k) u.set_digits[static_cast<std::size_t>(k)] = digit(u.setting_hpa, k);
  if (u.set_digits[3] == 0) u.set_digits[3] = kBlank;
}

// Rounds the preselection to 1000 ft on the feet scale or 100 m on the metric scale. For example,
// 3200 m is 10498.69 ft; the remainder of about 498 is not above 500, so 10000 is shown.
void selection_digits(VbeUnit& u) {
  int e = 0;
  if (u.scale_feet) {
    // With this factor, n steps of 304.8 m come to n x 1000 ft.
    e = frame::to_int(u.selected_m * 3.280839895013123);
    const int r = e % 1000;
    e -= r;
    if (r > 500) e += 1000;
  } else {
    e = frame::to_int(u.selected_m);
    const int r = e % 100;
    e -= r;
    if (r > 50) e += 100;
  }
  auto& d = u.sel_digits;
  for (int k = 0; k < 5; ++k) d[static_cast<std::size_t>(k)] = digit(e, k);
  // Blanks only down to the hundreds digit, so a preselection of 0 shows two zeros.
  if (e < 100) d[2] = d[3] = d[4] = kBlank;
  else if (e < 1000) d[3] = d[4] = kBlank;
  else if (e < 10000) d[4] = kBlank;
}

// A preselection of 295 m or less counts as none: the lamp is dark and the tone state is cleared.
// Within 60 m, the preselection shows only while sel_show_frames runs. From 60 to 150 m the lamp
// follows the blink phase. Beyond 150 m it is steady.
void alert(VbeUnit& u, bool tone) {
  const double diff = std::fabs(u.alt_m - u.selected_m);
  if (u.selected_m <= 295.0) {
    u.alert_lamp = kBlank;
    u.sel_visible = 1;
  } else if (diff < 60.0) {
    u.sel_visible = u.sel_show_frames != 0 ? 1 : 0;
    u.alert_lamp = kBlank;
  } else if (diff < 150.0) {
    u.sel_visible = 1;
    // Blink 1 becomes 0 (lit), and blink 0 wraps to 255, which is kBlank.
    u.alert_lamp = static_cast<std::uint8_t>(u.blink - 1);  // 0 lit, 255 dark
  } else {
    u.sel_visible = 1;
    u.alert_lamp = 0;
  }
  if (!tone) return;
  if (u.selected_m <= 295.0) {
    u.alert_tone_frames = u.was_inside_60 = u.was_outside_150 = 0;
    return;
  }
  // Leaving the 60 m band after being inside it, or coming within 150 m after being beyond it,
  // starts an 18-frame tone. Each flag clears when it fires, so a crossing sounds once. The
  // decrement in the same call leaves 17.
  if (diff < 60.0) u.was_inside_60 = 1;
  if (diff > 150.0) u.was_outside_150 = 1;
  if (diff > 60.0 && u.was_inside_60) {
    u.alert_tone_frames = 18;
    u.was_inside_60 = 0;
  }
  if (diff < 150.0 && u.was_outside_150) {
    u.alert_tone_frames = 18;
    u.was_outside_150 = 0;
  }
  if (u.alert_tone_frames > 0) --u.alert_tone_frames;
}

// Counts changes of the integer tick, not frames. Counts 1..4 give blink 0, counts 5..8 give 1,
// and the ninth change resets to 0, so one cycle spans nine tick changes.
void blink(VbeUnit& u, double tick) {
  const int t = frame::to_int(tick);
  if (t != u.last_tick) {
    if (++u.blink_count > 8) {
      u.blink_count = 0;
      u.blink = 0;
    } else {
      u.blink = u.blink_count > 4 ? 1 : 0;
    }
  }
  u.last_tick = t;
}

// The limit follows the current scale, so vbe_set_scale re-clamps the preselection with it.
double clamp_selected(const VbeUnit& u, double m) {
  return std::clamp(m, 0.0, u.scale_feet ? kSelMaxFeet : kSelMaxMetric);
}

}  // namespace

void read_sim(SimAltimeter& s, double alt_raw, double sim_hpa, double sim_inhg, double units,
              double tick) {
  s.alt_raw = frame::finite_or(alt_raw, s.alt_raw);
  s.sim_hpa = frame::finite_or(sim_hpa, s.sim_hpa);
  s.sim_inhg = frame::finite_or(sim_inhg, s.sim_inhg);
  s.units = frame::finite_or(units, s.units);
  s.tick = frame::finite_or(tick, s.tick);
}

// Any units value other than 2 is treated as feet.
bool metric(const SimAltimeter& s) { return frame::to_int(s.units) == 2; }

// Order matters: counter_and_digits must run before needle_copy reads counter, and alert uses the
// alt_m computed here. For example, on the metric scale a setting of 1003 against a simulator 1013
// adds -10 x 9.00074 = -90.0 m.
void vbe_step(VbeUnit& u, const SimAltimeter& sim, const VbeInputs& in) {
  u.bus_ok = in.bus_ok;
  frame::knob_accel_step(u.knob);
  if (u.sel_show_frames > 0) --u.sel_show_frames;
  u.on = (in.breaker == 1 && in.bus_ok == 1) ? 1 : 0;
  // Displays are still computed while the unit is off; the picture functions hide them by checking
  // on.
  if (!u.on) power_reset(u);

  const double d = u.setting_hpa - sim.sim_hpa;
  if (u.scale_feet) {
    const double a_ft = metric(sim) ? sim.alt_raw * kFeetPerMetre : sim.alt_raw;
    u.alt_display = a_ft + d * kFeetPerHpaVbe;
    // alt_m stays in metres on both scales, so alert can compare it with selected_m.
    u.alt_m = u.alt_display * kMetresPerFoot;
  } else {
    const double a_m = metric(sim) ? sim.alt_raw : sim.alt_raw * kMetresPerFoot;
    u.alt_display = u.alt_m = a_m + d * kMetresPerHpa;
  }
  counter_and_digits(u);
  setting_digits(u);
  selection_digits(u);
  alert(u, in.alert_tone);
  blink(u, sim.tick);
  // 0.36 degrees per counter unit makes one turn per 1000 display units.
  u.needle_copy = frame::wrap360(u.counter * 0.36);
}

// The setting is clamped before the event is built, so a setting driven to 700 changes the display
// but sends nothing. Only a unit called with pushes asks for an event.
SetEvent vbe_setting_click(VbeUnit& u, int dir, frame::u32 flags, bool pushes) {
  if (!u.on) return {};
  frame::knob_touch(u.knob);
  if (flags & frame::kMouseRight) {
    u.setting_hpa = kSettingStd;
  } else {
    u.setting_hpa = std::clamp(u.setting_hpa + dir * u.knob.step, kSettingMin, kSettingMax);
  }
  return pushes ? hpa_event(u.setting_hpa) : SetEvent{};
}

// Every click restarts the preselection's display window. Each step is 100 m, or 304.8 m on the
// feet scale, times knob.step.
void vbe_selection_click(VbeUnit& u, int dir, frame::u32 flags) {
  if (!u.on) return;
  frame::knob_touch(u.knob);
  u.sel_show_frames = kKnobShowFrames;
  if (flags & frame::kMouseRight) {
    u.selected_m = 0.0;
    return;
  }
  const double step = u.scale_feet ? kSelStepFeet : 100.0;
  u.selected_m = clamp_selected(u, u.selected_m + dir * u.knob.step * step);
}

void vbe_flip_dim(VbeUnit& u) {
  if (u.on) u.dim = u.dim ? 0 : 1;
}

// Switching from feet to metres cuts a preselection above 12000 m down to 12000.
void vbe_flip_scale(VbeUnit& u) {
  if (u.on) vbe_set_scale(u, u.scale_feet ? 0 : 1);
}

// A held key steps on its first frame, then on frames 9, 12, 15 and so on. Releasing a key resets
// its count even when the unit is off. With both keys held, the decrement's event replaces the
// increment's.
SetEvent vbe_keys(VbeUnit& u, bool inc_down, bool dec_down) {
  SetEvent ev;
  if (!inc_down) u.key_inc_repeat = 0;
  if (!dec_down) u.key_dec_repeat = 0;
  if (!u.on) return ev;
  const auto due = [](int& repeat) {
    ++repeat;
    return repeat == 1 || (repeat > 6 && repeat % 3 == 0);
  };
  if (inc_down) {
    frame::knob_touch(u.knob);
    if (due(u.key_inc_repeat)) {
      u.setting_hpa += u.knob.step;
      // Past the top, the event carries 1080 x 16 = 17280 directly rather than through hpa_event.
      if (u.setting_hpa > kSettingMax) {
        u.setting_hpa = kSettingMax;
        ev = {true, kSettingMax * 16};
      } else {
        ev = hpa_event(u.setting_hpa);
      }
    }
  }
  if (dec_down) {
    frame::knob_touch(u.knob);
    if (due(u.key_dec_repeat)) {
      u.setting_hpa -= u.knob.step;
      // At the bottom stop no event is made. Otherwise, ev is replaced only by a setting inside
      // hpa_event's range.
      if (u.setting_hpa < kSettingMin)
        u.setting_hpa = kSettingMin;
      else if (SetEvent e = hpa_event(u.setting_hpa); e.send)
        ev = e;
    }
  }
  return ev;
}

void vbe_selection_keys(VbeUnit& u, bool inc_down, bool dec_down) {
  if (!inc_down) u.key_sel_inc_repeat = 0;
  if (!dec_down) u.key_sel_dec_repeat = 0;
  if (!u.on) return;
  const double step = u.scale_feet ? kSelStepFeet : 100.0;
  // The display window restarts on every held frame, not only on frames that step.
  const auto key = [&u, step](int& repeat, int dir) {
    frame::knob_touch(u.knob);
    u.sel_show_frames = kKnobShowFrames;
    ++repeat;
    if (repeat == 1 || (repeat > 6 && repeat % 2 == 0))
      u.selected_m = clamp_selected(u, u.selected_m + dir * u.knob.step * step);
  };
  if (inc_down) key(u.key_sel_inc_repeat, +1);
  if (dec_down) key(u.key_sel_dec_repeat, -1);
}

SetEvent vbe_key_presses(VbeUnit& u, bool selection_off, bool standard, bool scale) {
  SetEvent ev;
  if (!u.on) return ev;
  if (selection_off) u.selected_m = 0.0;
  if (standard) {
    u.setting_hpa = kSettingStd;
    ev = hpa_event(u.setting_hpa);
  }
  // The scale change runs last, so it re-clamps a preselection that selection_off may already have
  // cleared.
  if (scale) vbe_set_scale(u, u.scale_feet ? 0 : 1);
  return ev;
}

SetEvent vbe_push(const VbeUnit& u) { return hpa_event(u.setting_hpa); }

// Face index is scale_feet + 2 x dim, 0..3; for example, feet and dim together give 3.
double vbe_face(const VbeUnit& u) { return u.on ? u.scale_feet + 2.0 * u.dim : -1.0; }

double vbe_lamp(const VbeUnit& u) {
  if (!u.on || u.alert_lamp == kBlank) return -1.0;
  // A lit lamp is 0, so it uses the same 0..3 offset as the face.
  return u.alert_lamp + u.scale_feet + 2.0 * u.dim;
}

// Each face variant owns 12 pictures (codes 0..11). For example, digit 7 on a dimmed feet face is
// 7 + 36 = 43.
double vbe_digit(const VbeUnit& u, std::uint8_t d, bool selection) {
  if (!u.on || d == kBlank || (selection && !u.sel_visible)) return -1.0;
  return d + 12.0 * (u.scale_feet + 2 * u.dim);
}

// Counter 250 gives 0 degrees; counter 0 gives -90, which wrap360 turns into 270.
double vbe_needle(const VbeUnit& u) { return frame::wrap360(u.counter * 0.36 - 90.0); }

// counter holds only the magnitude, so without this check a negative altitude would point like its
// positive mirror.
bool vbe_needle_shown(const VbeUnit& u) { return u.on && u.positive; }

void vbe_set_selected(VbeUnit& u, double metres) {
  if (std::isfinite(metres)) u.selected_m = clamp_selected(u, metres);
}

void vbe_set_setting(VbeUnit& u, double hpa) {
  if (std::isfinite(hpa))
    u.setting_hpa = frame::to_int(std::clamp(hpa, double{kSettingMin}, double{kSettingMax}));
}

// Any non-zero value means feet. The preselection stays in metres and is only re-clamped.
void vbe_set_scale(VbeUnit& u, int feet) {
  u.scale_feet = feet != 0 ? 1 : 0;
  u.selected_m = clamp_selected(u, u.selected_m);
}

// UVO, UVO_2P, UVID_F ------------------------------------------------------

void uvo_step(Uvo& s, const SimAltimeter& sim, int valid, int test) {
  frame::knob_accel_step(s.knob);
  // Refreshed before the valid check, so the pressure stays current while the altitudes are
  // frozen.
  s.uvo_sim_mmhg = sim.sim_inhg * 25.4;
  if (valid != 1) return;  // frozen, uvo_std_altitude with it
  const double a = sim.alt_raw * (metric(sim) ? 1.0 : kMetresPerFoot);
  // A reading too large to correct keeps the last altitude.
  s.uvo_altitude = frame::finite_or((s.uvo_setting_mmhg - s.uvo_sim_mmhg) * 12.0 + a, s.uvo_altitude);
  // At 12 m per mm Hg, a simulator pressure of 750 mm Hg adds (760 - 750) x 12 = 120 m.
  s.uvo_std_altitude = frame::finite_or((760.0 - s.uvo_sim_mmhg) * 12.0 + a, s.uvo_std_altitude);
  // While test is 1, the test altitude climbs 100 m per frame up to 12000. Afterwards it falls 100
  // m per frame, and at 90 or less it is set to 0.
  if (test == 1)
    s.uvo_test_alt = std::min(s.uvo_test_alt + 100.0, 12000.0);
  else
    s.uvo_test_alt = s.uvo_test_alt > 90.0 ? s.uvo_test_alt - 100.0 : 0.0;
  // While testing, or while the test altitude is still above 10, the shown value is the test
  // altitude less the standard-pressure correction.
  s.uvo_shown = frame::finite_or((test == 1 || s.uvo_test_alt > 10.0)
                                     ? s.uvo_test_alt - (760.0 - s.uvo_sim_mmhg) * 12.0
                                     : s.uvo_altitude,
                                 s.uvo_shown);
  s.needle_copy = frame::wrap360(s.uvo_shown * 0.36);
}

void uvo2p_step(Uvo& s, const SimAltimeter& sim, int valid) {
  // Uses UVO's setting with its own simulator reading and has no test mode.
  s.uvo2p_sim_mmhg = sim.sim_inhg * 25.4;
  if (valid != 1) return;
  const double a = sim.alt_raw * (metric(sim) ? 1.0 : kMetresPerFoot);
  s.uvo2p_altitude =
      frame::finite_or((s.uvo_setting_mmhg - s.uvo2p_sim_mmhg) * 12.0 + a, s.uvo2p_altitude);
}

void uvid_step(Uvo& s, const SimAltimeter& sim, int power) {
  frame::knob_accel_step(s.uvid_knob);
  if (power != 1) return;
  // The last argument is 3.28084 when the raw altitude is metric, otherwise 1.0.
  s.uvid_altitude_ft = frame::finite_or(
      frame::feet_altitude(s.uvid_setting_hpa, sim.sim_hpa, sim.alt_raw, metric(sim) ? 3.28084 : 1.0),
      s.uvid_altitude_ft);
}

SetEvent uvo_setting_click(Uvo& s, int dir) {
  frame::knob_touch(s.knob);
  // Each knob step is half a mm Hg. Settings outside 712..812 never reach the simulator.
  s.uvo_setting_mmhg = std::clamp(s.uvo_setting_mmhg + dir * 0.5 * s.knob.step, kUvoMin, kUvoMax);
  return mmhg_event(s.uvo_setting_mmhg);
}

SetEvent uvo_push(const Uvo& s) { return mmhg_event(s.uvo_setting_mmhg); }

SetEvent uvo_keys(Uvo& s, bool dec_down, bool inc_down) {
  SetEvent ev;
  // Unlike vbe_keys, this has no repeat delay. With both keys held, dec runs first and the inc
  // event, if any, wins.
  const auto key = [&s, &ev](int dir) {
    frame::knob_touch(s.knob);
    const double p = s.uvo_setting_mmhg + dir * 0.5 * s.knob.step;
    if (p < kUvoMin || p > kUvoMax) {
      s.uvo_setting_mmhg = std::clamp(p, kUvoMin, kUvoMax);
      return;
    }
    s.uvo_setting_mmhg = p;
    if (SetEvent e = mmhg_event(p); e.send) ev = e;
  };
  if (dec_down) key(-1);
  if (inc_down) key(+1);
  return ev;
}

void uvid_setting_click(Uvo& s, int dir) {
  frame::knob_touch(s.uvid_knob);
  // Each knob step is half a hPa, with no event.
  s.uvid_setting_hpa =
      std::clamp(s.uvid_setting_hpa + dir * 0.5 * s.uvid_knob.step, kUvidMin, kUvidMax);
}

void uvo_set_setting(Uvo& s, double mmhg) {
  if (std::isfinite(mmhg)) s.uvo_setting_mmhg = std::clamp(mmhg, kUvoMin, kUvoMax);
}

void uvid_set_setting(Uvo& s, double hpa) {
  if (std::isfinite(hpa)) s.uvid_setting_hpa = std::clamp(hpa, kUvidMin, kUvidMax);
}

double setting_drums(double setting) {
  // Hundredths: 760.0 gives 76000 and 1013 gives 101300.
  return frame::to_int(frame::limit(setting, 0.0, 9999.0, 0.0) * 100.0);
}

double altitude_drums(double altitude) {
  // Held to the six drums before the conversion.
  const int t = frame::to_int(frame::limit(altitude * 10.0, -999999.0, 999999.0, 0.0));
  // For example, -12.3 gives -123 tenths, which is shown as 999877.
  return t < 0 ? t + 1000000.0 : t;
}

// 1000 gives 270 degrees and 250 gives 0.
double altitude_needle(double altitude) { return frame::wrap360(altitude * 0.36 - 90.0); }

double uvid_flag(const Uvo& s, int power, int bus) {
  if (s.uvid_altitude_ft >= -20.0 && s.uvid_altitude_ft <= 60000.0) return -1.0;
  // power x bus - 1 is 0 (shown) only when both are 1.
  return power * bus - 1.0;
}

}  // namespace radio
