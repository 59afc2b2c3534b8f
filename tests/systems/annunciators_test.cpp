// The annunciators' lamp conditions from explicit inputs: no host, no gauges.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "systems/annunciators.h"

namespace {

using systems::AnnunciatorCopies;
using systems::AnnunciatorDef;
using systems::LampInputs;

// Scans the table in order and returns the first gauge whose name matches exactly, case included,
// or nullptr. The mixed spellings in the cases, such as Tablonn_71 and tablonn_271, must therefore
// match the table letter for letter.
const AnnunciatorDef* find_gauge(const char* gauge) {
  for (const AnnunciatorDef& d : systems::annunciator_table())
    if (std::strcmp(d.gauge, gauge) == 0) return &d;
  return nullptr;
}

// The condition copy of one lamp after a service 6 with the bus up, or -1
// when the gauge or lamp does not exist.
int condition(const char* gauge, const char* lamp, const LampInputs& in) {
  // An unknown gauge yields -1, the same result as an unknown lamp, so a row expecting -1 cannot
  // tell which of the two is absent.
  const AnnunciatorDef* d = find_gauge(gauge);
  if (!d) return -1;
  // A fresh copies object per call keeps one case's result from carrying into the next.
  AnnunciatorCopies c;
  // Bus argument 1 is the only value that powers the gauge, as PowerCopyIsTheBusFlag shows, so
  // every row reads its lamp with the gauge powered.
  systems::annunciator_step(c, *d, 1, in);
  // Lamps are matched by name within the gauge's first count entries, and the condition copy is
  // read at the same index k, so copies and lamps share one ordering.
  for (std::size_t k = 0; k < d->count; ++k)
    if (std::strcmp(d->lamps[k].name, lamp) == 0) return c.condition[k];
  return -1;
}

using Set = std::function<void(LampInputs&)>;

// One row of the table: a label for failure messages, a change applied on top of base(), the gauge
// and lamp to read, and the expected condition (1 lit, 0 dark, or -1 for a lamp the gauge does not
// carry).
struct Case {
  const char* what;
  Set set;
  const char* gauge;
  const char* lamp;
  int expected;
};

// The autopilot powered and the attitude monitor's test switch at rest.
LampInputs base() {
  // Every field not set below keeps its default, and the rows rely on those defaults being dark;
  // the empty-change row "computer unpowered" expects 0.
  LampInputs in;
  in.autopilot_power = 1;
  // Test switch value 1 is the rest position; rows set 0 or 2 to light both bank lamps and
  // otkaz_mgv_k.
  in.bkk_test = 1;
  // With this at 0 the kontr_ag lamp lights, per the "monitor off" row.
  in.bkk_power = 1;
  // Clearing this lights otkaz_mgv_k, per the "gyro 3 breaker off" row.
  in.mgv_k = 1;
  return in;
}

// Shorthands for the lateral and longitudinal active-mode numbers that the Tablo_1 rows drive.
void lat(LampInputs& i, int m) { i.ap.lat_active = m; }
void lon(LampInputs& i, int m) { i.ap.lon_active = m; }

// Worked mappings from the rows: lateral 2 and 8 both light stab_bokov while 1 does not. Lateral 4
// lights nvu only with nav_source at its default; sources 1 and 2 darken it, and it lights vor in
// none of the three. Blinking lamps light only with blink_phase 1, and autopilot-fed lamps go dark
// with autopilot_power 0 whatever their flag. On the warning sets the trim lamp lights on
// Tablonn_71 but stays dark on Tablo_271.
const Case kCases[] = {
    // Tablo_1: the active modes.
    {"L 7", [](LampInputs& i) { lat(i, 7); }, "Tablo_1", "kurs", 1},
    {"L 3", [](LampInputs& i) { lat(i, 3); }, "Tablo_1", "zk", 1},
    {"L 2", [](LampInputs& i) { lat(i, 2); }, "Tablo_1", "stab_bokov", 1},
    {"L 8 go-around", [](LampInputs& i) { lat(i, 8); }, "Tablo_1", "stab_bokov", 1},
    {"L 1", [](LampInputs& i) { lat(i, 1); }, "Tablo_1", "stab_bokov", 0},
    {"L 4 computer source", [](LampInputs& i) { lat(i, 4); }, "Tablo_1", "nvu", 1},
    {"L 4 computer source, not VOR", [](LampInputs& i) { lat(i, 4); }, "Tablo_1", "vor", 0},
    {"L 4 GPS source", [](LampInputs& i) { lat(i, 4); i.nav_source = 2; }, "Tablo_1", "nvu", 0},
    {"L 4 GPS source, not VOR", [](LampInputs& i) { lat(i, 4); i.nav_source = 2; }, "Tablo_1", "vor", 0},
    {"L 4 source 1", [](LampInputs& i) { lat(i, 4); i.nav_source = 1; }, "Tablo_1", "nvu", 0},
    {"L 5", [](LampInputs& i) { lat(i, 5); }, "Tablo_1", "vor", 1},
    {"L 6", [](LampInputs& i) { lat(i, 6); }, "Tablo_1", "vor", 1},
    {"V 6", [](LampInputs& i) { lon(i, 6); }, "Tablo_1", "gliss", 1},
    {"V 2", [](LampInputs& i) { lon(i, 2); }, "Tablo_1", "stab_prod", 1},
    {"V 7 go-around", [](LampInputs& i) { lon(i, 7); }, "Tablo_1", "stab_prod", 1},
    {"V 1", [](LampInputs& i) { lon(i, 1); }, "Tablo_1", "stab_prod", 0},
    {"V 5", [](LampInputs& i) { lon(i, 5); }, "Tablo_1", "stab_h", 1},
    {"V 4", [](LampInputs& i) { lon(i, 4); }, "Tablo_1", "stab_v", 1},
    {"V 3", [](LampInputs& i) { lon(i, 3); }, "Tablo_1", "stab_m", 1},
    {"autothrottle", [](LampInputs& i) { i.ap.at_active = 1; }, "Tablo_1", "at", 1},
    {"outer", [](LampInputs& i) { i.marker_outer = 1; }, "Tablo_1", "marker_1", 1},
    {"middle", [](LampInputs& i) { i.marker_middle = 1; }, "Tablo_1", "marker_2", 1},
    {"inner", [](LampInputs& i) { i.marker_inner = 1; }, "Tablo_1", "marker_3", 1},
    // Tablo_3 / Tablo_203.
    {"bank above", [](LampInputs& i) { i.ap.bank_above = 1; }, "Tablo_3", "kren_lev", 1},
    {"bank above, right lamp", [](LampInputs& i) { i.ap.bank_above = 1; }, "Tablo_3", "kren_prav", 0},
    {"bank below", [](LampInputs& i) { i.ap.bank_below = 1; }, "Tablo_203", "kren_prav", 1},
    {"bank above, autopilot off",
     [](LampInputs& i) { i.ap.bank_above = 1; i.autopilot_power = 0; }, "Tablo_3", "kren_lev", 0},
    {"test 0", [](LampInputs& i) { i.bkk_test = 0; }, "Tablo_3", "kren_lev", 1},
    {"test 0", [](LampInputs& i) { i.bkk_test = 0; }, "Tablo_3", "kren_prav", 1},
    {"test 2", [](LampInputs& i) { i.bkk_test = 2; }, "Tablo_203", "kren_lev", 1},
    {"test 2", [](LampInputs& i) { i.bkk_test = 2; }, "Tablo_203", "kren_prav", 1},
    {"test 2, autopilot off",
     [](LampInputs& i) { i.bkk_test = 2; i.autopilot_power = 0; }, "Tablo_3", "kren_lev", 0},
    {"test 0, autopilot off",
     [](LampInputs& i) { i.bkk_test = 0; i.autopilot_power = 0; }, "Tablo_203", "kren_prav", 0},
    {"go-around latch", [](LampInputs& i) { i.ap.go_around = 1; }, "Tablo_3", "ukhod", 1},
    {"below DH", [](LampInputs& i) { i.ap.below_dh = 1; }, "Tablo_3", "h", 1},
    {"below DH, second pilot", [](LampInputs& i) { i.ap.below_dh = 1; }, "Tablo_203", "h", 1},
    {"below DH, autopilot off",
     [](LampInputs& i) { i.ap.below_dh = 1; i.autopilot_power = 0; }, "Tablo_3", "h", 0},
    {"descent, phase 1",
     [](LampInputs& i) { i.ap.descent_lamp = 1; i.blink_phase = 1; }, "Tablo_3", "opasno_zemlya", 1},
    {"descent, phase 0", [](LampInputs& i) { i.ap.descent_lamp = 1; }, "Tablo_3", "opasno_zemlya", 0},
    {"descent, autopilot off",
     [](LampInputs& i) { i.ap.descent_lamp = 1; i.blink_phase = 1; i.autopilot_power = 0; },
     "Tablo_3", "opasno_zemlya", 0},
    {"no ground-proximity lamp on the second pilot's",
     [](LampInputs& i) { i.ap.descent_lamp = 1; i.blink_phase = 1; }, "Tablo_203", "opasno_zemlya", -1},
    // Tablo_2.
    {"low fuel, phase 1",
     [](LampInputs& i) { i.ap.low_fuel = 1; i.blink_phase = 1; }, "Tablo_2", "ostatok_2500", 1},
    {"low fuel, phase 0", [](LampInputs& i) { i.ap.low_fuel = 1; }, "Tablo_2", "ostatok_2500", 0},
    {"angle of attack", [](LampInputs& i) { i.aoa_warning = 1; }, "Tablo_2", "alfa_kr", 1},
    {"load factor", [](LampInputs& i) { i.g_warning = 1; }, "Tablo_2", "n_udop", 1},
    {"landing", [](LampInputs& i) { i.ap.landing_mode = 1; }, "Tablo_2", "sso_opasn", 1},
    {"overspeed", [](LampInputs& i) { i.ap.overspeed = 1; }, "Tablo_2", "pred_skor", 1},
    // The warning sets: every view of a set shows the same flags.
    {"takeoff config, phase 1",
     [](LampInputs& i) { i.ap.takeoff_config = 1; i.blink_phase = 1; }, "tablonn_271", "k_vzl_ne_got", 1},
    {"takeoff config, phase 0", [](LampInputs& i) { i.ap.takeoff_config = 1; }, "Tablo_71", "k_vzl_ne_got", 0},
    {"trim, captain", [](LampInputs& i) { i.ap.trim_while_engaged = 1; }, "Tablonn_71", "lozhn_trimm", 1},
    {"trim, second pilot", [](LampInputs& i) { i.ap.trim_while_engaged = 1; }, "Tablo_271", "lozhn_trimm", 0},
    {"roll off", [](LampInputs& i) { i.ap.roll_off_lamp = 1; }, "Tablo_272", "roll_off", 1},
    {"roll off, autopilot off",
     [](LampInputs& i) { i.ap.roll_off_lamp = 1; i.autopilot_power = 0; }, "Tablo_72", "roll_off", 0},
    {"pitch off", [](LampInputs& i) { i.ap.pitch_off_lamp = 1; }, "Tablonn_72", "pitch_off", 1},
    {"pitch off, autopilot off",
     [](LampInputs& i) { i.ap.pitch_off_lamp = 1; i.autopilot_power = 0; }, "tablonn_272", "pitch_off", 0},
    {"go-around recommended, phase 1",
     [](LampInputs& i) { i.ap.go_around_recommended = 1; i.blink_phase = 1; }, "tablonn_73", "go_around", 1},
    {"go-around recommended, phase 0",
     [](LampInputs& i) { i.ap.go_around_recommended = 1; }, "Tablo_73", "go_around", 0},
    {"go-around recommended, autopilot off",
     [](LampInputs& i) { i.ap.go_around_recommended = 1; i.blink_phase = 1; i.autopilot_power = 0; },
     "Tablo_273", "go_around", 0},
    {"localizer deviation", [](LampInputs& i) { i.ap.loc_deviation = 1; }, "tablonn_74", "loc_dev", 1},
    {"localizer deviation, autopilot off",
     [](LampInputs& i) { i.ap.loc_deviation = 1; i.autopilot_power = 0; }, "Tablo_274", "loc_dev", 0},
    {"glideslope deviation", [](LampInputs& i) { i.ap.gs_deviation = 1; }, "tablonn_275", "gs_dev", 1},
    {"glideslope deviation, autopilot off",
     [](LampInputs& i) { i.ap.gs_deviation = 1; i.autopilot_power = 0; }, "Tablo_75", "gs_dev", 0},
    // Failure lamps.
    {"computer powered, not counting", [](LampInputs& i) { i.nvu_powered = 1; }, "Tablo_6a", "otkaz_nvu", 1},
    {"computer counting",
     [](LampInputs& i) { i.nvu_powered = 1; i.nvu_counting = 1; }, "Tablo_6a", "otkaz_nvu", 0},
    {"computer unpowered", [](LampInputs&) {}, "Tablo_6a", "otkaz_nvu", 0},
    {"gyro 3 all well", [](LampInputs&) {}, "Tablo_6a_b", "otkaz_mgv_k", 0},
    {"fast erection", [](LampInputs& i) { i.ap.fast_erection = 1; }, "Tablo_6a_b", "otkaz_mgv_k", 1},
    {"monitor test 0", [](LampInputs& i) { i.bkk_test = 0; }, "Tablo_6a_b", "otkaz_mgv_k", 1},
    {"monitor test 2", [](LampInputs& i) { i.bkk_test = 2; }, "Tablo_6a_b", "otkaz_mgv_k", 1},
    {"gyro 3 failed", [](LampInputs& i) { i.ap.gyro3_failed = 1; }, "Tablo_6a_b", "otkaz_mgv_k", 1},
    {"gyro 3 breaker off", [](LampInputs& i) { i.mgv_k = 0; }, "Tablo_6a_b", "otkaz_mgv_k", 1},
    {"monitor on", [](LampInputs&) {}, "Tablo_201", "kontr_ag", 0},
    {"monitor off", [](LampInputs& i) { i.bkk_power = 0; }, "Tablo_201", "kontr_ag", 1},
};

// Each row starts from a new base(), so changes from earlier rows do not pile up. EXPECT rather
// than ASSERT lets every row report, with its label, gauge and lamp.
TEST(AnnunciatorConditions, EachRowFromItsSources) {
  for (const Case& c : kCases) {
    LampInputs in = base();
    c.set(in);
    EXPECT_EQ(condition(c.gauge, c.lamp, in), c.expected) << c.what << ": " << c.gauge << " " << c.lamp;
  }
}

// Every source at rest (no active mode, monitor and gyro 3 on) lights no
// lamp, in either blink phase.
TEST(AnnunciatorConditions, QuietSourcesLightNothing) {
  // Phase 1 is the phase in which blinking lamps show, so a dark result here is not just the off
  // half of a blink.
  LampInputs in = base();
  in.blink_phase = 1;
  // The whole table is checked lamp by lamp, not only the gauges named in kCases.
  for (const AnnunciatorDef& d : systems::annunciator_table()) {
    AnnunciatorCopies c;
    systems::annunciator_step(c, d, 1, in);
    for (std::size_t k = 0; k < d.count; ++k) EXPECT_EQ(c.condition[k], 0) << d.gauge << " " << d.lamps[k].name;
  }
}

// Lamps that only the lamp test lights stay dark with every flag up.
TEST(AnnunciatorConditions, LampTestOnlyLampsFollowNoFlag) {
  // Raising every input at once shows that these lamps are tied to none of them.
  LampInputs in = base();
  in.blink_phase = 1;
  // The brace list sets the first twenty members of ap, in declaration order, to 1.
  in.ap = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  in.marker_outer = in.marker_middle = in.marker_inner = 1;
  in.aoa_warning = in.g_warning = 1;
  // Each entry names a lamp that must read 0 with all flags up. A misspelt entry would give -1 and
  // fail rather than pass.
  const struct {
    const char* gauge;
    const char* lamp;
  } kDark[] = {{"Tablo_2", "sso_svyaz"},     {"Tablo_271", "lozhn_trimm"}, {"tablonn_271", "lozhn_trimm"},
               {"Tablo_73", "bracket"},      {"tablonn_273", "bracket"},   {"Tablo_74", "upr_tyagoy"},
               {"tablonn_274", "upr_tyagoy"}, {"Tablo_75", "pozhar"},      {"tablonn_275", "pozhar"}};
  for (const auto& l : kDark) EXPECT_EQ(condition(l.gauge, l.lamp, in), 0) << l.gauge << " " << l.lamp;
}

// The bus flag: only 1 powers a gauge; the copies hold the last frame's.
TEST(AnnunciatorConditions, PowerCopyIsTheBusFlag) {
  // ASSERT stops the test before a null definition would be dereferenced.
  const AnnunciatorDef* d = find_gauge("Tablo_1");
  ASSERT_NE(d, nullptr);
  // Bus values 2 and -1 give power 0, so the copy is 1 only for exactly 1, not for any non-zero
  // value.
  for (const auto& [bus, power] : {std::pair{1, 1}, {0, 0}, {2, 0}, {-1, 0}}) {
    AnnunciatorCopies c;
    systems::annunciator_step(c, *d, bus, base());
    EXPECT_EQ(c.power, power) << bus;
  }
}

// 72 lamps on 27 gauges, each label once per gauge; the four views of a
// warning set carry the same lamps.
TEST(AnnunciatorTable, InventoryAndViews) {
  // Running lamp total over the whole table, compared with 72 below.
  std::size_t lamps = 0;
  for (const AnnunciatorDef& d : systems::annunciator_table()) {
    std::set<std::string> names;
    // A set drops duplicates, so a set smaller than count means a label repeats on that gauge.
    for (std::size_t k = 0; k < d.count; ++k) names.insert(d.lamps[k].name);
    EXPECT_EQ(names.size(), d.count) << d.gauge;
    lamps += d.count;
  }
  EXPECT_EQ(systems::annunciator_table().size(), 27u);
  EXPECT_EQ(lamps, 72u);
  // Each inner list holds the four gauges of one warning set; the first is the reference for the
  // other three.
  const std::vector<std::vector<const char*>> kViews = {
      {"Tablo_71", "Tablonn_71", "Tablo_271", "tablonn_271"},
      {"Tablo_72", "Tablonn_72", "Tablo_272", "tablonn_272"},
      {"Tablo_73", "tablonn_73", "Tablo_273", "tablonn_273"},
      {"Tablo_74", "tablonn_74", "Tablo_274", "tablonn_274"},
      {"Tablo_75", "tablonn_75", "Tablo_275", "tablonn_275"}};
  for (const auto& set : kViews) {
    const AnnunciatorDef* first = find_gauge(set[0]);
    ASSERT_NE(first, nullptr) << set[0];
    for (const char* g : set) {
      const AnnunciatorDef* d = find_gauge(g);
      ASSERT_NE(d, nullptr) << g;
      // ASSERT on two lamps guards the fixed k < 2 loop below against reading past a shorter lamp
      // list.
      ASSERT_EQ(d->count, 2u) << g;
      // Names are compared position by position, so the views must also list their lamps in the
      // same order. The reference is compared with itself as well.
      for (std::size_t k = 0; k < 2; ++k) EXPECT_STREQ(d->lamps[k].name, first->lamps[k].name) << g;
    }
  }
}

}  // namespace
