/*
 * Defines every annunciator lamp's condition as a plain function of one LampInputs record and
 * groups the lamps into one row array per gauge. It then assembles the 27 gauges into a table that
 * a compile-time check holds to 72 lamps. Each frame, annunciator_step evaluates one gauge's rows
 * into that gauge's copies in the shared AnnunciatorsState, which the lamp elements read. The
 * table order is also the order of the copies.
 */
#include "systems/annunciators.h"

namespace systems {

namespace {

using In = const LampInputs&;

// Folds any non-zero value to 1, so that & and | act as logic. on(2) & on(1) is 1, whereas 2 & 1
// is 0.
int on(int flag) { return flag != 0 ? 1 : 0; }
// Gives no condition, so the lamp stays dark except under the lamp test.
int never(In) { return 0; }
// Both bank lamps light with the autopilot powered and the monitor's test
// switch off its rest position.
int bank(In i, int limit) { return on(i.autopilot_power) & (on(limit) | (i.bkk_test != 1 ? 1 : 0)); }
// Lit only in blink phase 1 while the flag stands, so the lamp flashes at the autothrottle's rate.
int blinking(In i, int flag) { return (i.blink_phase == 1 ? 1 : 0) & on(flag); }

// Tablo_1: L and V are the active modes, never the requested ones.
int kurs(In i) { return i.ap.lat_active == 7; }
int zk(In i) { return i.ap.lat_active == 3; }
// Two lateral codes, 2 and 8, light the same lamp; vor below likewise takes 5 or 6.
int stab_bokov(In i) { return i.ap.lat_active == 2 || i.ap.lat_active == 8; }
// Needs both lateral code 4 and nav source 0; with the source switch at any other value the lamp
// stays dark.
int nvu(In i) { return i.ap.lat_active == 4 && i.nav_source == 0; }
int vor(In i) { return i.ap.lat_active == 5 || i.ap.lat_active == 6; }
int marker_1(In i) { return on(i.marker_outer); }
int marker_2(In i) { return on(i.marker_middle); }
int marker_3(In i) { return on(i.marker_inner); }
int gliss(In i) { return i.ap.lon_active == 6; }
int at(In i) { return on(i.ap.at_active); }
int stab_prod(In i) { return i.ap.lon_active == 2 || i.ap.lon_active == 7; }
int stab_h(In i) { return i.ap.lon_active == 5; }
int stab_v(In i) { return i.ap.lon_active == 4; }
int stab_m(In i) { return i.ap.lon_active == 3; }

// Tablo_3 and Tablo_203.
int kren_lev(In i) { return bank(i, i.ap.bank_above); }
int kren_prav(In i) { return bank(i, i.ap.bank_below); }
int ukhod(In i) { return on(i.ap.go_around); }
// The product must equal exactly 1: 1 × 1 lights the lamp, while 0 × 1 leaves it dark.
int h(In i) { return i.autopilot_power * i.ap.below_dh == 1; }
// Flashes with the descent flag, and only while the autopilot is powered.
int opasno_zemlya(In i) { return blinking(i, i.ap.descent_lamp) & on(i.autopilot_power); }

// Tablo_2.
int ostatok_2500(In i) { return i.ap.low_fuel == 1 && i.blink_phase == 1; }
int alfa_kr(In i) { return on(i.aoa_warning); }
int n_udop(In i) { return on(i.g_warning); }
int sso_opasn(In i) { return on(i.ap.landing_mode); }
int pred_skor(In i) { return on(i.ap.overspeed); }

// The warning sets.
int k_vzl_ne_got(In i) { return blinking(i, i.ap.takeoff_config); }
int lozhn_trimm(In i) { return on(i.ap.trim_while_engaged); }
int roll_off(In i) { return on(i.autopilot_power) & on(i.ap.roll_off_lamp); }
int pitch_off(In i) { return on(i.autopilot_power) & on(i.ap.pitch_off_lamp); }
int go_around(In i) { return blinking(i, i.ap.go_around_recommended) & on(i.autopilot_power); }
int loc_dev(In i) { return on(i.autopilot_power) & on(i.ap.loc_deviation); }
int gs_dev(In i) { return on(i.autopilot_power) & on(i.ap.gs_deviation); }

// Failure lamps.
int otkaz_nvu(In i) { return i.nvu_powered == 1 && i.nvu_counting == 0; }
// Lights unless all four conditions hold: no fast-erection pulse, the test switch at rest (1),
// gyro 3 not voted out, and the breaker on. With the breaker off, the lamp lights even though
// nothing has failed.
int otkaz_mgv_k(In i) {
  const bool good = i.ap.fast_erection == 0 && i.bkk_test == 1 && i.ap.gyro3_failed == 0 &&
                    i.mgv_k != 0;
  return good ? 0 : 1;
}
// Lights whenever the monitor's power breaker is off.
int kontr_ag(In i) { return i.bkk_power == 0; }

// Row order is the condition-slot order, so marker_3 sits in slot 13 even though it is lettered
// with the other markers.
constexpr LampRow kTablo1[] = {
    {"kurs", kurs},         {"zk", zk},           {"stab_bokov", stab_bokov},
    {"nvu", nvu},           {"vor", vor},         {"marker_1", marker_1},
    {"marker_2", marker_2}, {"gliss", gliss},     {"at", at},
    {"stab_prod", stab_prod}, {"stab_h", stab_h}, {"stab_v", stab_v},
    {"stab_m", stab_m},     {"marker_3", marker_3},
};
constexpr LampRow kTablo3[] = {
    {"kren_lev", kren_lev}, {"ukhod", ukhod}, {"h", h},
    {"opasno_zemlya", opasno_zemlya}, {"kren_prav", kren_prav},
};
// Tablo_3's lamps without opasno_zemlya.
constexpr LampRow kTablo203[] = {
    {"kren_lev", kren_lev}, {"ukhod", ukhod}, {"h", h},
    {"kren_prav", kren_prav},
};
// sso_svyaz has no condition of its own.
constexpr LampRow kTablo2[] = {
    {"ostatok_2500", ostatok_2500}, {"alfa_kr", alfa_kr},
    {"n_udop", n_udop},             {"sso_opasn", sso_opasn},
    {"sso_svyaz", never},           {"pred_skor", pred_skor},
};
constexpr LampRow kSet71[] = {{"k_vzl_ne_got", k_vzl_ne_got}, {"lozhn_trimm", lozhn_trimm}};
// The second pilot's trim lamp follows no flag: only the lamp test lights it.
constexpr LampRow kSet271[] = {{"k_vzl_ne_got", k_vzl_ne_got}, {"lozhn_trimm", never}};
constexpr LampRow kSet72[] = {{"roll_off", roll_off}, {"pitch_off", pitch_off}};
// In sets 73, 74 and 75 the second lamp answers only the lamp test.
constexpr LampRow kSet73[] = {{"go_around", go_around}, {"bracket", never}};
constexpr LampRow kSet74[] = {{"loc_dev", loc_dev}, {"upr_tyagoy", never}};
constexpr LampRow kSet75[] = {{"gs_dev", gs_dev}, {"pozhar", never}};
constexpr LampRow kTablo6a[] = {{"otkaz_nvu", otkaz_nvu}};
constexpr LampRow kTablo6aB[] = {{"otkaz_mgv_k", otkaz_mgv_k}};
constexpr LampRow kTablo201[] = {{"kontr_ag", kontr_ag}};

// Deduces N from the array, so a row count can never disagree with its rows.
template <std::size_t N>
constexpr AnnunciatorDef def(const char* gauge, const LampRow (&rows)[N], unsigned window = 0,
                             bool reversed = false) {
  return AnnunciatorDef{gauge, rows, N, window, reversed};
}
// Passed as `reversed` for the second view of each warning set.
constexpr bool kOtherView = true;

// Both crew stations use kSet72..kSet75; they differ in set 71 versus kSet271 and in Tablo_3
// versus Tablo_203.
constexpr std::array<AnnunciatorDef, kAnnunciatorCount> kTable = {{
    def("Tablo_1", kTablo1, 11500),
    def("Tablo_3", kTablo3),
    def("Tablo_2", kTablo2, 12400),
    def("Tablo_71", kSet71),
    def("Tablo_72", kSet72),
    def("Tablo_73", kSet73),
    def("Tablo_74", kSet74),
    def("Tablo_75", kSet75),
    def("Tablonn_71", kSet71, 0, kOtherView),
    def("Tablonn_72", kSet72, 0, kOtherView),
    def("tablonn_73", kSet73, 0, kOtherView),
    def("tablonn_74", kSet74, 0, kOtherView),
    def("tablonn_75", kSet75, 0, kOtherView),
    def("Tablo_6a", kTablo6a),
    def("Tablo_6a_b", kTablo6aB),
    def("Tablo_201", kTablo201),
    def("Tablo_203", kTablo203),
    def("Tablo_271", kSet271),
    def("Tablo_272", kSet72),
    def("Tablo_273", kSet73),
    def("Tablo_274", kSet74),
    def("Tablo_275", kSet75),
    def("tablonn_271", kSet271, 0, kOtherView),
    def("tablonn_272", kSet72, 0, kOtherView),
    def("tablonn_273", kSet73, 0, kOtherView),
    def("tablonn_274", kSet74, 0, kOtherView),
    def("tablonn_275", kSet75, 0, kOtherView),
}};

// The compile-time check: no gauge may exceed kMaxLamps (14, the size of a condition array), and
// the total must be 72. The rows give 14 + 5 + 6 + 10 + 10 + 1 + 1 + 1 + 4 + 10 + 10 = 72.
static_assert([] {
  std::size_t lamps = 0;
  for (const AnnunciatorDef& d : kTable) {
    if (d.count > kMaxLamps) return false;
    lamps += d.count;
  }
  return lamps == 72;
}());

}  // namespace

const std::array<AnnunciatorDef, kAnnunciatorCount>& annunciator_table() { return kTable; }

AnnunciatorsState& annunciators() {
  // A function-local static, created on the first call and shared by every gauge.
  static AnnunciatorsState s;
  return s;
}

// Power is 1 only when the bus is exactly 1, and each condition is folded to 0 or 1. The kMaxLamps
// bound keeps the writes inside the array, and slots past d.count keep their earlier value, which
// is zero from the start.
void annunciator_step(AnnunciatorCopies& c, const AnnunciatorDef& d, int main_bus,
                      const LampInputs& in) {
  c.power = main_bus == 1 ? 1 : 0;
  for (std::size_t k = 0; k < d.count && k < kMaxLamps; ++k)
    c.condition[k] = d.lamps[k].condition(in) != 0 ? 1 : 0;
}

}  // namespace systems
