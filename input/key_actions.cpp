#include "input/key_actions.h"

#include <iterator>

#include "autopilot/absu.h"
#include "autopilot/absu_at.h"
#include "autopilot/absu_laws.h"
#include "autopilot/radio_altimeter.h"
#include "frame/numeric.h"
#include "input/joy.h"
#include "nav/course_indicator.h"
#include "nav/tks.h"
#include "systems/state.h"

namespace input {
namespace {

using frame::Positions;
using frame::u32;

KeyTargets g_targets{};

// Triggers. A channel that is not assigned reads state 0 and never acts.
bool assigned(const KeyChannel& k) { return k.assigned != 0; }
bool press(const KeyChannel& k) { return assigned(k) && k.previous < k.state; }
bool release(const KeyChannel& k) { return assigned(k) && k.state < k.previous; }
bool held(const KeyChannel& k) { return assigned(k) && k.state == 1; }
bool changed(const KeyChannel& k) { return assigned(k) && k.state != k.previous; }

int& repeat_of(JoySys& s, const KeyChannel& k) {
  const auto i = static_cast<std::size_t>(&k - s.keys.data());
  return i < s.actions.repeat.size() ? s.actions.repeat[i] : s.actions.repeat[0];
}

// A row whose owner reads the channel in its own frame (the radios, which
// this layer cannot include: they read the key channels).
void read_by_owner(JoySys&, KeyChannel&, JoyEvents&) {}

// Host events ---------------------------------------------------------------

template <u32 Id>
void event_held(JoySys&, KeyChannel& k, JoyEvents& ev) {
  if (held(k)) ev.send(Id, 0);
}

template <u32 Id>
void event_press(JoySys&, KeyChannel& k, JoyEvents& ev) {
  if (press(k)) ev.send(Id, 0);
}

// 7: both brakes, or the side the rudder does not push.
void brakes(JoySys& s, KeyChannel& k, JoyEvents& ev) {
  if (!held(k)) return;
  const AxisChannel& rudder = axis_at(s, 3);
  if (rudder.assigned == 0) {
    ev.send(kBrakesEvent, 0);
    return;
  }
  const double r = rudder.out;
  const double limit = 8192.0 * rudder.coef;
  if (r > limit) {
    ev.send(kBrakeLeftEvent, 0);
  } else if (r < -limit) {
    ev.send(kBrakeRightEvent, 0);
  } else {
    ev.send(kBrakeLeftEvent, 0);
    ev.send(kBrakeRightEvent, 0);
  }
}

// 10..17: the view of the first held look key; the view returns forward on
// the second frame after all are released.
constexpr int kLookFirst = 10;
constexpr u32 kLookEvents[8] = {65734, 65856, 65672, 65857, 65735, 65855, 65671, 65854};

void look(JoySys& s, KeyChannel&, JoyEvents& ev) {
  for (int i = 0; i < 8; ++i) {
    if (held(key_at(s, kLookFirst + i))) {
      ev.send(kLookEvents[i], 0);
      s.look_countdown = 2;
      return;
    }
  }
  if (s.look_countdown > 0 && --s.look_countdown == 0) ev.send(kLookReleaseEvent, 0);
}

// 26: the heat follows the button (the host's event toggles it).
void pitot_heat(JoySys& s, KeyChannel& k, JoyEvents& ev) {
  if ((press(k) && s.pitot == 0) || (release(k) && s.pitot != 0)) ev.send(kPitotHeatEvent, 0);
}

// 54: reverse while held; the levers back to idle at the release of a latching key.
void reverse(JoySys&, KeyChannel& k, JoyEvents& ev) {
  if (held(k)) {
    for (u32 id : kReverseEvents) ev.send(id, 0);
  } else if (release(k) && k.switch_mode == 1) {
    for (u32 id : kReverseReleaseEvents) ev.send(id, 0);
  }
}

// Switch positions --------------------------------------------------------

template <typename T, T Positions::*F>
T* position() {
  return g_targets.positions != nullptr ? &(g_targets.positions->*F) : nullptr;
}

// Press sets 1, release 0.
template <typename T, T Positions::*F>
void momentary(JoySys&, KeyChannel& k, JoyEvents&) {
  T* p = position<T, F>();
  if (p == nullptr) return;
  if (press(k)) *p = 1;
  if (release(k)) *p = 0;
}

// One key of a three-position pair: press sets Pressed, release the centre.
template <typename T, T Positions::*F, int Pressed>
void three_position(JoySys&, KeyChannel& k, JoyEvents&) {
  T* p = position<T, F>();
  if (p == nullptr) return;
  if (press(k)) *p = static_cast<T>(Pressed);
  if (release(k)) *p = 1;
}

// Mode 0 toggles on press; mode 1 follows the button on change.
void toggle_or_follow(int& target, const KeyChannel& k) {
  if (k.switch_mode == 1) {
    if (changed(k)) target = k.state;
  } else if (press(k)) {
    target = target != 0 ? 0 : 1;
  }
}

template <int Positions::*F>
void latching(JoySys&, KeyChannel& k, JoyEvents&) {
  if (int* p = position<int, F>()) toggle_or_follow(*p, k);
}

// 61: the cockpit window; mode 1 keeps it at the button every frame.
void window(JoySys&, KeyChannel& k, JoyEvents&) {
  int* w = g_targets.window;
  if (w == nullptr) return;
  if (k.switch_mode == 1) {
    if (assigned(k)) *w = k.state;
  } else if (press(k)) {
    *w = *w != 0 ? 0 : 1;
  }
}

// 29: nosewheel steering power; a press also closes its guard.
void nosewheel_on(JoySys&, KeyChannel& k, JoyEvents&) {
  Positions* p = g_targets.positions;
  if (p == nullptr) return;
  if (k.switch_mode == 1) {
    if (assigned(k)) p->azs_razvkol = k.state;
  } else if (press(k)) {
    p->azs_razvkol = p->azs_razvkol != 0 ? 0 : 1;
    p->azs_razvkol_guard = 0;
  }
}

// 30: nosewheel 10/63 selector; the guard opens while the switch is off.
void nosewheel_range(JoySys&, KeyChannel& k, JoyEvents&) {
  Positions* p = g_targets.positions;
  if (p == nullptr) return;
  if (k.switch_mode == 1) {
    if (!assigned(k)) return;
    p->azs_koleso = k.state;
    p->azs_koleso_guard = 1 - k.state;
  } else if (press(k)) {
    const int was = p->azs_koleso;
    p->azs_koleso = was != 0 ? 0 : 1;
    p->azs_koleso_guard = was != 0 ? 1 : 0;
  }
}

// 64/66 landing and 65/67 taxi on one switch: 2 landing, 1 off, 0 taxi.
template <std::int8_t Positions::*F, std::int8_t On>
void land_taxi(JoySys&, KeyChannel& k, JoyEvents&) {
  std::int8_t* p = position<std::int8_t, F>();
  if (p == nullptr) return;
  if (k.switch_mode == 1) {
    if (changed(k)) *p = k.state == 1 ? On : 1;
  } else if (press(k)) {
    if constexpr (On == 2)
      *p = *p == 1 ? 2 : 1;  // landing from off, else off
    else
      *p = *p == 0 ? 1 : 0;  // off from taxi, else taxi
  }
}

// A guarded breaker worked from a key: on every change, pressed switches it on
// with the guard closed, released off with the guard open.
template <int Positions::*Sw, int Positions::*Guard>
bool guarded_follow(const KeyChannel& k) {
  Positions* p = g_targets.positions;
  if (p == nullptr || !changed(k)) return false;
  p->*Sw = k.state == 1 ? 1 : 0;
  p->*Guard = k.state == 1 ? 0 : 1;
  return true;
}

template <int Positions::*Sw, int Positions::*Guard>
void guarded(JoySys&, KeyChannel& k, JoyEvents&) {
  guarded_follow<Sw, Guard>(k);
}

// 77 also tells the virtual cockpit.
void sau_stu(JoySys&, KeyChannel& k, JoyEvents&) {
  if (!guarded_follow<&Positions::azs_sau_stu, &Positions::azs_sau_stu_guard>(k)) return;
  if (g_targets.sau_stu != nullptr) g_targets.sau_stu(g_targets.positions->azs_sau_stu);
}

// 131..133 with booster 3's flag, 134 the group's cover.
void booster_3(JoySys& s, KeyChannel& k, JoyEvents& ev) {
  momentary<int, &Positions::azs_bustery_3>(s, k, ev);
  if (Positions* p = g_targets.positions) p->azs_bustery_3_flag = p->azs_bustery_3;
}

// 74/75: the attitude monitor's spring-loaded test selector, held by either
// key; back to rest once, in the frame the last held key is released. A key
// stops the spring counter so that the selector stays while held.
void bkk_test(JoySys& s, KeyChannel& k74, JoyEvents&) {
  const KeyChannel& k75 = key_at(s, 75);
  Positions* p = g_targets.positions;
  if (p == nullptr) return;
  int* timer = g_targets.timers != nullptr ? &g_targets.timers->azs_bkk_test : nullptr;
  if (held(k74) || held(k75)) {
    s.actions.bkk_test_active = 1;
    p->azs_bkk_test = held(k74) ? 2 : 0;
    if (timer != nullptr) *timer = 0;
  } else if (k74.previous != 0 || k75.previous != 0) {
    s.actions.bkk_test_active = 0;
    p->azs_bkk_test = 1;
  }
}

// 81/82: the angle-of-attack indicator's test switch, as 74/75; the release
// returns it at once (timer 0).
void auasp_test(JoySys& s, KeyChannel& k81, JoyEvents&) {
  const KeyChannel& k82 = key_at(s, 82);
  Positions* p = g_targets.positions;
  if (p == nullptr) return;
  int scratch = 0;
  int& timer = g_targets.timers != nullptr ? g_targets.timers->azs_auasp_kontrol : scratch;
  if (held(k81) || held(k82)) {
    p->azs_auasp_kontrol = held(k81) ? 2 : 0;
    timer = 16;
  } else if ((k81.previous != 0 || k82.previous != 0) && p->azs_auasp_kontrol != 1) {
    p->azs_auasp_kontrol = 1;
    timer = 0;
  }
}

// A key its group's first row handles (look keys 11..17, the second test key).
void paired(JoySys&, KeyChannel&, JoyEvents&) {}

// Course system panel -----------------------------------------------------

// 141: the MK-GPK switch, -1 (MK) while pressed.
void tks_mode(JoySys&, KeyChannel& k, JoyEvents&) {
  nav::TksPanel* p = g_targets.tks_panel;
  if (p == nullptr) return;
  if (press(k)) p->tks_mode = -1;
  if (release(k)) p->tks_mode = 0;
}

// 142: correction on the main (1) or control (0) gyro unit.
void correction_main(JoySys&, KeyChannel& k, JoyEvents&) {
  nav::TksPanel* p = g_targets.tks_panel;
  if (p == nullptr) return;
  if (press(k)) p->correction_main = 1;
  if (release(k)) p->correction_main = 0;
}

// 143/144: the latitude knob by 1 degree on the first frame, then every third
// frame from the 18th; the readout shows.
template <int Dir>
void latitude(JoySys& s, KeyChannel& k, JoyEvents&) {
  int& n = repeat_of(s, k);
  if (!held(k)) {
    n = 0;
    return;
  }
  nav::TksPanel* p = g_targets.tks_panel;
  if (p == nullptr) return;
  const double lat = frame::finite_or(p->lat_knob, 0.0);
  if (Dir > 0 ? !(lat < 90.0) : !(lat > -90.0)) return;
  ++n;
  if (n == 1 || (n > 17 && n % 3 == 0)) p->lat_knob = frame::limit(lat + Dir, -90.0, 90.0, 0.0);
  p->lat_readout_frames = nav::kLatReadoutFrames;
}

// 145/146: the course knob; in GPK mode the selected gyro's offset moves 0.1
// on the first frame and 0.5 a frame from the 7th.
template <int Dir>
void course_knob(JoySys& s, KeyChannel& k, JoyEvents&) {
  int& n = repeat_of(s, k);
  nav::TksPanel* p = g_targets.tks_panel;
  if (!held(k)) {
    n = 0;
    if (release(k) && p != nullptr) {
      p->course_knob_dir = 0;
      p->course_knob_frames = 0;
    }
    return;
  }
  if (p == nullptr) return;
  ++n;
  p->course_knob_dir = static_cast<std::int8_t>(Dir);
  p->course_knob_frames = nav::kCourseKnobFrames;
  if (p->tks_mode != 0 || g_targets.tks == nullptr) return;
  double& offset = p->correction_main != 0 ? g_targets.tks->ga1_offset : g_targets.tks->ga2_offset;
  if (n == 1)
    offset += Dir * 0.1;
  else if (n > 6)
    offset += Dir * 0.5;
}

// 147: the alignment button, repeated on each new tick.
void align(JoySys& s, KeyChannel& k, JoyEvents&) {
  if (held(k) && s.tick != s.prev_tick && g_targets.tks_panel != nullptr &&
      g_targets.align_press != nullptr)
    g_targets.align_press(*g_targets.tks_panel);
}

// Left course indicator ---------------------------------------------------

// 155/156 set heading while the selector follows the left indicator; 157/158
// set track while the autopilot breaker is on. Both wrap as the knobs do.
template <int Dir>
void pnp_zk(JoySys&, KeyChannel& k, JoyEvents&) {
  if (!held(k) || g_targets.pnp_left == nullptr || g_targets.positions == nullptr) return;
  if (g_targets.positions->key_pnp_zk_sel != 0) return;
  double& v = g_targets.pnp_left->zk_set;
  v = frame::wrap360(frame::finite_or(v, 0.0) + Dir * 0.5);
}

template <int Dir>
void pnp_zpu(JoySys&, KeyChannel& k, JoyEvents&) {
  if (!held(k) || g_targets.pnp_left == nullptr || g_targets.positions == nullptr) return;
  if (g_targets.positions->azs_sau_stu != 1) return;
  double& v = g_targets.pnp_left->zpu_set;
  v = frame::wrap360(frame::finite_or(v, 0.0) + Dir * 0.5);
}

// Radio altimeter 1 --------------------------------------------------------

// 159/160: the warning height, 1 m a frame up to 100, 5 m a frame above.
void rv_down(JoySys&, KeyChannel& k, JoyEvents&) {
  if (!held(k) || g_targets.rv1 == nullptr) return;
  double h = g_targets.rv1->decision_height;
  if (h > 0.0 && h < 101.0) h -= 1.0;
  if (h > 100.0) h -= 5.0;
  g_targets.rv1->decision_height = h;
}

void rv_up(JoySys&, KeyChannel& k, JoyEvents&) {
  if (!held(k) || g_targets.rv1 == nullptr) return;
  double h = g_targets.rv1->decision_height;
  if (h > 99.0 && h < 750.0) h += 5.0;
  if (h < 100.0) h += 1.0;
  g_targets.rv1->decision_height = h;
}

// Stabilizer ----------------------------------------------------------------

// 69: the manual switch's cover; closing it returns the switch to neutral.
void stab_cover(JoySys&, KeyChannel& k, JoyEvents&) {
  autopilot::StabilizerState* st = g_targets.stab;
  if (st == nullptr) return;
  if (k.switch_mode == 1) {
    if (changed(k)) autopilot::stab_guard_set(*st, k.state);
  } else if (press(k)) {
    autopilot::stab_guard_toggle(*st);
  }
}

// 70 / 71: the stabilizer mode one step toward 0 / 2; latching, the end
// position while held and the middle when released.
template <int Dir>
void stab_mode(JoySys&, KeyChannel& k, JoyEvents&) {
  autopilot::StabilizerState* st = g_targets.stab;
  if (st == nullptr) return;
  if (k.switch_mode == 1) {
    if (changed(k)) autopilot::stab_mode_set(*st, k.state == 1 ? (Dir < 0 ? 0 : 2) : 1);
  } else if (press(k)) {
    autopilot::stab_mode_step(*st, Dir);
  }
}

// 72 / 73: nose down / up by one step on each new tick while the cover is open.
template <int Dir>
void stab_setter(JoySys& s, KeyChannel& k, JoyEvents&) {
  autopilot::StabilizerState* st = g_targets.stab;
  if (st == nullptr || !held(k) || s.tick == s.prev_tick) return;
  autopilot::stab_manual(*st, Dir);
}

// Autothrottle panel --------------------------------------------------------

// 139: the power switch follows the key through its setter; press and
// release open its guard with the auto-close counter at 320 (it closes 40
// frames later).
constexpr int kAtGuardFromKey = 320;

void at_power(JoySys&, KeyChannel& k, JoyEvents&) {
  autopilot::AtState* at = g_targets.at;
  if (at == nullptr || g_targets.absu == nullptr || !changed(k)) return;
  autopilot::at_power_switch_set(*at, *g_targets.absu, k.state == 1 ? 1 : 0);
  at->power_guard = 1;
  at->guard_timer = kAtGuardFromKey;
}

// 140: the airspeed source, 1 (captain) while pressed.
void at_source(JoySys&, KeyChannel& k, JoyEvents&) {
  autopilot::AtState* at = g_targets.at;
  if (at == nullptr) return;
  if (press(k)) at->ias_source = 1;
  if (release(k)) at->ias_source = 0;
}

// Gear keys ----------------------------------------------------------------

int gear_state(const KeyChannel& k) { return assigned(k) ? k.state : 0; }

void gear_up(JoySys& s, KeyChannel& k, JoyEvents&) {
  s.actions.gear.up = gear_state(k);
  s.actions.gear.up_on = k.assigned;
  s.actions.gear.up_switch = k.switch_mode;
}
void gear_zero(JoySys& s, KeyChannel& k, JoyEvents&) { s.actions.gear.zero = gear_state(k); }
void gear_down(JoySys& s, KeyChannel& k, JoyEvents&) {
  s.actions.gear.down = gear_state(k);
  s.actions.gear.down_on = k.assigned;
  s.actions.gear.down_switch = k.switch_mode;
}
void gear_toggle(JoySys& s, KeyChannel& k, JoyEvents&) { s.actions.gear.toggle = gear_state(k); }

// The table ----------------------------------------------------------------

using P = Positions;
using i8 = std::int8_t;

constexpr KeyAction kRows[] = {
    {5, event_held<kAileronTrimLeftEvent>},
    {6, event_held<kAileronTrimRightEvent>},
    {7, brakes},
    {8, event_held<kBrakeLeftEvent>},
    {9, event_held<kBrakeRightEvent>},
    {10, look},
    {11, paired}, {12, paired}, {13, paired}, {14, paired}, {15, paired}, {16, paired}, {17, paired},
    {18, event_press<kSpoilerToggleEvent>},
    {19, event_press<65595>},
    {20, event_press<65597>},
    {21, event_press<65599>},
    {22, event_press<65601>},
    {23, event_press<65603>},
    {26, pitot_heat},
    {27, momentary<int, &P::azs_ark1_vor1>},
    {28, momentary<int, &P::azs_ark1_vor2>},
    {29, nosewheel_on},
    {30, nosewheel_range},
    {54, reverse},
    {55, event_press<65759>},
    {56, event_press<65758>},
    {57, gear_up},
    {58, gear_zero},
    {59, gear_down},
    {60, gear_toggle},
    {61, window},
    {62, latching<&P::azs_fary_kr>},
    {63, latching<&P::azs_fary_f>},
    {64, land_taxi<&P::azs_land_taxi_kr, 2>},
    {65, land_taxi<&P::azs_land_taxi_kr, 0>},
    {66, land_taxi<&P::azs_land_taxi_f, 2>},
    {67, land_taxi<&P::azs_land_taxi_f, 0>},
    {68, latching<&P::azs_fary_pol>},
    {69, stab_cover},
    {70, stab_mode<-1>},
    {71, stab_mode<1>},
    {72, stab_setter<-1>},
    {73, stab_setter<1>},
    {74, bkk_test},
    {75, paired},
    {76, guarded<&P::azs_bkk_pit, &P::azs_bkk_pit_guard>},
    {77, sau_stu},
    {78, guarded<&P::azs_pkp_l, &P::azs_pkp_l_guard>},
    {79, guarded<&P::azs_pkp_p, &P::azs_pkp_p_guard>},
    {80, guarded<&P::azs_mgv_k, &P::azs_mgv_k_guard>},
    {81, auasp_test},
    {82, paired},
    {83, three_position<int, &P::azs_dme1_dme2, 0>},
    {84, three_position<int, &P::azs_dme1_dme2, 2>},
    {85, three_position<i8, &P::azs_diss_rezim, 2>},
    {86, three_position<i8, &P::azs_diss_rezim, 0>},
    {87, momentary<int, &P::azs_vbe_1_m>},
    {88, momentary<int, &P::azs_vbe_2_m>},
    {89, momentary<int, &P::azs_auasp>},
    {90, momentary<int, &P::azs_uvid>},
    {91, momentary<int, &P::azs_eup>},
    {92, momentary<int, &P::azs_ga1_vkl>},
    {93, momentary<int, &P::azs_ga2_vkl>},
    {94, momentary<int, &P::azs_obogrev_ga>},
    {95, momentary<int, &P::azs_korr_bgmk_1>},
    {96, momentary<int, &P::azs_korr_bgmk_2>},
    {97, momentary<int, &P::azs_pnp_left_gmk>},
    {98, momentary<int, &P::azs_pnp_right_gmk>},
    {99, momentary<int, &P::azs_svs_pit>},
    {100, momentary<int, &P::azs_svs_obogr>},
    {101, momentary<int, &P::azs_kurs_mp_1>},
    {102, momentary<int, &P::azs_kurs_mp_2>},
    {103, momentary<int, &P::azs_rsbn_vkl>},
    {104, momentary<int, &P::azs_rsbn_opozn>},
    {105, momentary<int, &P::azs_rv_5m_1>},
    {106, momentary<int, &P::azs_rv_5m_2>},
    {107, momentary<int, &P::azs_ukv_1>},
    {108, momentary<int, &P::azs_ukv_2>},
    {109, momentary<int, &P::azs_arret_ga_1>},
    {110, momentary<int, &P::azs_arret_ga_2>},
    {111, momentary<int, &P::azs_mikron_1>},
    {112, momentary<int, &P::azs_mikron_2>},
    {113, momentary<int, &P::azs_spu>},
    {114, momentary<int, &P::azs_sgs>},
    {115, momentary<int, &P::azs_sd75_1>},
    {116, momentary<int, &P::azs_sd75_2>},
    {117, momentary<int, &P::azs_mars>},
    {118, momentary<int, &P::azs_diss_pit>},
    {119, momentary<int, &P::azs_diss_susha>},
    {120, momentary<int, &P::azs_vent_l>},
    {121, momentary<int, &P::azs_vent_p>},
    {122, momentary<int, &P::azs_dek_1>},
    {123, momentary<int, &P::azs_dek_2>},
    {124, momentary<int, &P::azs_dek_3>},
    {125, three_position<i8, &P::azs_obogr_1, 2>},
    {126, three_position<i8, &P::azs_obogr_1, 0>},
    {127, three_position<i8, &P::azs_obogr_2, 2>},
    {128, three_position<i8, &P::azs_obogr_2, 0>},
    {129, three_position<i8, &P::azs_obogr_3, 2>},
    {130, three_position<i8, &P::azs_obogr_3, 0>},
    {131, momentary<int, &P::azs_bustery_1>},
    {132, momentary<int, &P::azs_bustery_2>},
    {133, booster_3},
    {134, momentary<int, &P::azs_bustery_guard>},
    {135, read_by_owner},  // ADF panels: ADF_SYS
    {136, read_by_owner},
    {137, read_by_owner},
    {138, read_by_owner},
    {139, at_power},
    {140, at_source},
    {141, tks_mode},
    {142, correction_main},
    {143, latitude<1>},
    {144, latitude<-1>},
    {145, course_knob<1>},
    {146, course_knob<-1>},
    {147, align},
    {148, read_by_owner},  // VBE_1 (151, 152 too) and UVO: the altimeters' frames
    {149, read_by_owner},
    {150, read_by_owner},
    {153, read_by_owner},
    {154, read_by_owner},
    {155, pnp_zk<-1>},
    {156, pnp_zk<1>},
    {157, pnp_zpu<-1>},
    {158, pnp_zpu<1>},
    {159, rv_down},
    {160, rv_up},
    {161, read_by_owner},
    {162, read_by_owner},
};

constexpr bool in_channel_order() {
  for (std::size_t i = 1; i < std::size(kRows); ++i)
    if (kRows[i - 1].channel >= kRows[i].channel) return false;
  return kRows[std::size(kRows) - 1].channel <= kKeyChannels;
}
static_assert(in_channel_order(), "key actions run in channel order, one row each");

}  // namespace

std::span<const KeyAction> joy_key_actions() { return kRows; }

KeyTargets& key_targets() { return g_targets; }

const GearKeys& gear_keys() { return joy().actions.gear; }

}  // namespace input
