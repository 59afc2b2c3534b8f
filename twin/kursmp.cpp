/*
 * Drives the twin's two KURS-MP receivers through their panels and NAVGAU_System's frame.
 * Frequency buttons change only the stored code, and kurs_tune later sends it to the simulator as
 * BCD. Course buttons send the new course straight to the simulator, and each course gauge reads
 * it back every frame. Power, NAV2 ownership and station roles live in the shared NavOwnership
 * record, which the AZS switch, the discrimination step and the lamps all use.
 */
#include "twin/kursmp.h"

#include <cmath>
#include <string>

#include "frame/bcd.h"
#include "frame/builder.h"
#include "frame/numeric.h"
#include "frame/patterns.h"
#include "twin/state.h"

namespace twin {

namespace {

using frame::u32;

// The code as an unsigned number, through the checked conversion.
std::uint32_t code_u(int code) { return frame::saturate_cast<std::uint32_t>(code); }

// Indexed by receiver, 0 for NAV1 and 1 for NAV2, like KursMp::rx.
constexpr u32 kFreqEvent[2] = {event::kNav1Frequency, event::kNav2Frequency};
constexpr u32 kCourseEvent[2] = {event::kNav1Course, event::kNav2Course};

}  // namespace

// Each bound makes the last allowed step land exactly on a limit: 900 down gives 800, 1695 up
// gives 1795, 805 down gives 800, 1790 up gives 1795, and a step past a limit returns the code
// unchanged.
int pult_step(int code, PultStep step) {
  const std::uint32_t c = code_u(code);
  switch (step) {
    case PultStep::kMhzDown:
      return c > 899u ? code - 100 : code;
    case PultStep::kMhzUp:
      return c < 1696u ? code + 100 : code;
    case PultStep::kKhzDown:
      return c > 800u ? code - 5 : code;
    case PultStep::kKhzUp:
      return c < 1791u ? code + 5 : code;
  }
  return code;
}

int nav_pult_step(int code, PultStep step) {
  const std::uint32_t c = code_u(code);
  // The code with its hundredths dropped: 1390 gives 1300.
  const std::uint32_t mhz = c - c % 100u;
  switch (step) {
    case PultStep::kMhzDown:
      return mhz > 800u ? code - 100 : code;
    case PultStep::kMhzUp:
      return mhz < 1700u ? code + 100 : code;
    case PultStep::kKhzDown:
      // The hundredths stay within 0..95: 1305 down gives 1300, 1300 down stays, 1390 up gives
      // 1395, 1395 up stays, with no carry into the MHz part.
      return c % 100u > 4u ? code - 5 : code;
    case PultStep::kKhzUp:
      return c % 100u < 95u ? code + 5 : code;
  }
  return code;
}

std::int32_t course_step(int course, int delta) {
  // Wide: a course read from a damaged host value may be near the int limits.
  std::int64_t c = std::int64_t{course} + delta;
  // Only one correction is applied: 0 - 1 gives 359, 0 - 10 gives 350, 360 + 1 gives 1, and 359 +
  // 1 stays 360.
  if (c < 0) c += 360;
  if (c > 360) c -= 360;
  return frame::saturate_cast<std::int32_t>(static_cast<double>(c));
}

int read_course(double value, int last) {
  return std::isfinite(value) ? frame::to_int(value) : last;
}

void kurs_switch_rule(NavOwnership& own) {
  own.kurs1_on = own.kurs_switch;
  // With the switch on and the RSBN owning NAV2 (rsbn_power 1), only the first receiver comes on.
  own.kurs2_on = own.kurs_switch * (1 - own.rsbn_power);
}

int lamp_flag(int dc_power, int on, int to_from, int station) {
  // A powered, switched-on receiver at a VOR/ILS station with to_from 2 gives 2, which lights its
  // FROM lamp.
  return dc_power == 1 && on == 1 && station == 1 ? to_from : 0;
}

void discriminate(NavOwnership& own, int system_m, std::string_view ident1,
                  std::string_view ident2) {
  // Outside system_m 1 every station counts as VOR/ILS and as an RSBN beacon alike.
  if (system_m != 1) {
    own.kurs1_station = own.rsbn_station = own.kurs2_station = 1;
    return;
  }
  auto beacon = [](std::string_view id) { return !id.empty() && id.front() == ' '; };
  own.kurs1_station = beacon(ident1) ? 0 : 1;
  own.rsbn_station = beacon(ident2) ? 1 : 0;
  // NAV2's station is either an RSBN beacon or a VOR/ILS station, never both; an empty identifier
  // gives 1 and 0 for NAV1 and 0 and 1 for NAV2.
  own.kurs2_station = 1 - own.rsbn_station;
}

void kurs_read_flags(KursMp& k, double nav1_to_from, double nav2_to_from) {
  k.rx[0].to_from = frame::to_int(nav1_to_from);
  k.rx[1].to_from = frame::to_int(nav2_to_from);
}

void kurs_tune(KursMp& k, const NavOwnership& own, int dc_power) {
  const int on[2] = {own.kurs1_on, own.kurs2_on};
  for (std::size_t n = 0; n < 2; ++n) {
    // The BCD sent here was formed on the previous frame, so a frequency button's change reaches
    // the simulator one frame later.
    if (on[n] == 1 && dc_power == 1) frame::host().trigger_key_event(kFreqEvent[n], k.rx[n].bcd);
  }
  // Every receiver is encoded, including receivers that are off, so the code is ready the moment a
  // receiver comes on.
  for (KursReceiver& r : k.rx) r.bcd = frame::bcd16_encode(code_u(r.freq));
}

void step_kurs_receivers(TwinState& s) {
  KursVars& v = s.kurs_vars;
  // The TO/FROM flags are read before tuning, so the lamps show the flags from before this frame's
  // frequency event.
  kurs_read_flags(s.kurs, frame::read_var(v.to_from[0]), frame::read_var(v.to_from[1]));
  kurs_tune(s.kurs, s.nav_own, s.flags.dc_power);
}

void step_station_discrimination(TwinState& s) {
  KursVars& v = s.kurs_vars;
  const std::string_view id1 = frame::read_text_var(v.ident[0]);
  const std::string_view id2 = frame::read_text_var(v.ident[1]);
  discriminate(s.nav_own, s.config.system_m, id1, id2);
}

namespace {

// The courses as the simulator has them; each course gauge copies them
// every frame.
void read_courses(TwinState& s) {
  for (std::size_t n = 0; n < 2; ++n) {
    KursReceiver& r = s.kurs.rx[n];
    // A value that is not finite leaves the course as last read.
    r.course = read_course(frame::read_var(s.kurs_vars.course[n]), r.course);
  }
}

// Labels are built by appending: GCC 12 warns falsely (-Wrestrict) on
// "text" + std::string at -O3.
std::string rx_label(std::size_t n, const char* field) {
  // Gives, for example, "kurs2_course" or "kurs1_freq".
  std::string label = n == 0 ? "kurs1_" : "kurs2_";
  label += field;
  return label;
}

// A pair of repeating buttons BASE_dec{SUFFIX} (lower or left half) and
// BASE_inc{SUFFIX}; `on_step` gets -1 or +1.
template <class F>
void button_pair(frame::GaugeDef& g, const std::string& base, const std::string& suffix,
                 F on_step) {
  // The decrement area comes first and the increment second, each on its half of the control; a
  // label reads, for example, "kurs1_freq_dec_100".
  g.begin_control();
  for (int dir : {-1, +1}) {
    frame::AreaOptions opt;
    opt.box = g.half(dir > 0);
    opt.cursor = dir > 0 ? frame::kCursorUp : frame::kCursorDown;
    opt.flags = frame::kMouseLeft | frame::kMouseRepeat;
    std::string label = base;
    label += dir > 0 ? "_inc" : "_dec";
    label += suffix;
    g.area(label, opt, [on_step, dir](u32) { on_step(dir); });
  }
}

// Course buttons of receiver n: `step` degrees down and up, labelled with
// `suffix`. The event
// carries the new course; the drums follow the simulator.
void course_buttons(frame::GaugeDef& g, TwinState& s, std::size_t n, int step,
                    const char* suffix) {
  button_pair(g, rx_label(n, "course"), suffix,
              [&s, n, step](int dir) {
                // Steps from the course as last read from the simulator, so 90 with step 10 and
                // direction -1 sends 80; the drums change only once read_courses copies the
                // simulator's new value.
                const std::int32_t c = course_step(s.kurs.rx[n].course, dir * step);
                frame::host().trigger_key_event(kCourseEvent[n], static_cast<u32>(c));
              });
}

// Frequency buttons of receiver n: whole MHz (_100) and 50 kHz (_5), down
// and up, by the rule `rule`.
void freq_buttons(frame::GaugeDef& g, TwinState& s, std::size_t n, int (*rule)(int, PultStep)) {
  const struct {
    const char* suffix;
    PultStep down, up;
  } kPairs[2] = {{"_100", PultStep::kMhzDown, PultStep::kMhzUp},
                 {"_5", PultStep::kKhzDown, PultStep::kKhzUp}};
  for (const auto& p : kPairs) {
    // `p` is captured by value, so each button keeps its own pair of steps after the loop ends.
    button_pair(g, rx_label(n, "freq"), p.suffix, [&s, n, rule, p](int dir) {
      KursReceiver& r = s.kurs.rx[n];
      // Only the stored code changes here; kurs_tune sends it on NAVGAU_System's frame.
      r.freq = rule(r.freq, dir > 0 ? p.up : p.down);
    });
  }
}

void define_pult(frame::Module& m, TwinState& s) {
  frame::GaugeDef& g = m.gauge("KURS_MP_Pult");
  for (std::size_t n = 0; n < 2; ++n) {
    const KursReceiver& r = s.kurs.rx[n];
    // Four drums for the code (1050 shows as 1050) and three for the course.
    frame::drums(g, rx_label(n, "freq"), 4, [&r] { return static_cast<double>(r.freq); });
    frame::drums(g, rx_label(n, "course"), 3, [&r] { return static_cast<double>(r.course); });
    freq_buttons(g, s, n, pult_step);
    course_buttons(g, s, n, 1, "");
  }
  g.every_frame([&s] { read_courses(s); });
}

void define_nav_pult(frame::Module& m, TwinState& s, std::size_t n) {
  frame::GaugeDef& g = m.gauge(n == 0 ? "NAV1_Pult" : "NAV2_Pult");
  const KursReceiver& r = s.kurs.rx[n];
  // The MHz part (the leading 1 implied: 17 is 117 MHz) and the hundredths.
  frame::text_display(g, rx_label(n, "freq_mhz"), 2, "%d", [&r] {
    const std::uint32_t c = code_u(r.freq);
    // 1795 shows 17, and its hundredths below show 95; 1305 shows 13 and 05.
    return static_cast<double>((c - c % 100u) / 100u);
  });
  frame::text_display(g, rx_label(n, "freq_khz"), 2, "%02d",
                      [&r] { return static_cast<double>(code_u(r.freq) % 100u); });
  freq_buttons(g, s, n, nav_pult_step);
}

void define_obi(frame::Module& m, TwinState& s, std::size_t n) {
  frame::GaugeDef& g = m.gauge(n == 0 ? "KURS_MP_OBI_1" : "KURS_MP_OBI_2");
  const KursReceiver& r = s.kurs.rx[n];
  frame::drums(g, rx_label(n, "course"), 3, [&r] { return static_cast<double>(r.course); });
  // References into the shared record, so the lamp lambdas see each later change of power and
  // station role.
  const int& on = n == 0 ? s.nav_own.kurs1_on : s.nav_own.kurs2_on;
  const int& station = n == 0 ? s.nav_own.kurs1_station : s.nav_own.kurs2_station;
  static constexpr int kNoLampTest = 0;
  for (int flag : {1, 2}) {
    std::string name = flag == 1 ? "to_" : "from_";
    name += n == 0 ? '1' : '2';
    frame::lamp(g, name, s.flags.dc_power, kNoLampTest,
                [&s, &r, &on, &station, flag] {
                  // A lamp is lit only when the flag matches its own: 1 for to_N, 2 for from_N.
                  return lamp_flag(s.flags.dc_power, on, r.to_from, station) == flag;
                });
  }
  course_buttons(g, s, n, 1, "");
  // A second pair steps by 10 degrees, under labels ending in "_10".
  course_buttons(g, s, n, 10, "_10");
  g.every_frame([&s] { read_courses(s); });
}

}  // namespace

void define_kursmp(frame::Module& m, TwinState& s) {
  constexpr int kOnPicture = 2;
  // The switch's click flips kurs_switch first, then sets the receivers' power from it through
  // kurs_switch_rule.
  frame::toggle(m.gauge("AZS_KURS_MP"), "kurs_switch", s.nav_own.kurs_switch, {}, kOnPicture,
                [&s] { kurs_switch_rule(s.nav_own); });
  define_pult(m, s);
  for (std::size_t n = 0; n < 2; ++n) {
    define_nav_pult(m, s, n);
    define_obi(m, s, n);
  }
}

}  // namespace twin
