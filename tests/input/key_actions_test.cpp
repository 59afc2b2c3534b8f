// The key actions of JoySYS, fed frame by frame from a virtual controller on
// small records of their own: events, switches, setters and gear keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <functional>
#include <memory>
#include <vector>

#include "autopilot/absu.h"
#include "autopilot/absu_at.h"
#include "autopilot/absu_laws.h"
#include "autopilot/radio_altimeter.h"
#include "input/joy.h"
#include "nav/course_indicator.h"
#include "nav/tks.h"
#include "systems/state.h"

namespace {

using input::JoyDevice;
using input::JoySys;
using input::KeyChannel;

using EventList = std::vector<std::pair<frame::u32, std::int32_t>>;

// The two callbacks record what key actions call. Keys' constructor resets both, so each Keys
// starts from "no call".
int g_align_presses = 0;
void count_align(nav::TksPanel&) { ++g_align_presses; }
int g_sau_stu_sent = -1;
void record_sau_stu(int on) { g_sau_stu_sent = on; }

// Two controllers of 128 buttons (channel n on button n % 128 of controller
// n / 128) and one hat, JoySYS, and the records the actions work.
struct Keys {
  // A controller with 128 buttons, one hat and no axes. Its dev was value-initialised, so its axis
  // pointer is null and its axis count 0 unless a test sets them.
  struct Controller {
    std::vector<input::JoyObjectEntry> buttons = std::vector<input::JoyObjectEntry>(128);
    std::vector<input::JoyObjectEntry> povs = std::vector<input::JoyObjectEntry>(1);
    JoyDevice dev{};
    Controller() {
      dev.buttons = buttons.data();
      dev.buttons_found = 128;
      dev.povs = povs.data();
      dev.povs_found = 1;
      for (std::uint32_t& p : dev.state.povs) p = platform::kPovCentred;
    }
  };
  // Channel n sits on controller n / 128, button n % 128. Channel 162, for instance, is button 34
  // of controller 1.
  Controller c[2];
  std::unique_ptr<JoySys> s = std::make_unique<JoySys>();
  input::JoyEvents ev;
  int tick = 0;
  double pitot = 0.0;

  frame::Positions pos{};
  frame::SwitchTimers timers{};
  nav::TksPanel panel{};
  nav::TksState tks{};
  nav::CourseIndicator pnp{};
  autopilot::RadioAltimeter rv{};
  autopilot::StabilizerState stab{};
  int window = 0;
  // The targets in place before this Keys, restored by the destructor so a test leaves the shared
  // key targets as it found them.
  input::KeyTargets saved = input::key_targets();

  Keys() {
    // The targets point at this object's own members. Copying is therefore deleted, since a copy
    // would share those pointers and restore the saved targets a second time.
    input::key_targets() = input::KeyTargets{&pos,   &timers,   &panel,        &tks,
                                             &pnp,   &rv,       &window,       record_sau_stu,
                                             count_align, &stab, nullptr, nullptr};
    g_align_presses = 0;
    g_sau_stu_sent = -1;
  }
  ~Keys() { input::key_targets() = saved; }
  Keys(const Keys&) = delete;
  Keys& operator=(const Keys&) = delete;

  KeyChannel& key(int n) { return input::key_at(*s, n); }
  void assign(int n, int mode = 0) {
    key(n).device = n / 128;
    key(n).button = n % 128;
    key(n).switch_mode = mode;
  }
  // Writes 0x80 for a held button and 0 for a released one.
  void down(int n, bool on) { c[n / 128].dev.state.buttons[n % 128] = on ? 0x80 : 0; }
  // One frame with the given channels held (all others up); the tick
  // advances unless told otherwise.
  void release_all() {
    for (Controller& k : c) std::fill(std::begin(k.dev.state.buttons), std::end(k.dev.state.buttons), std::uint8_t{0});
  }
  EventList frame(std::initializer_list<int> held = {}, bool new_tick = true) {
    release_all();
    for (int n : held) down(n, true);
    return run(new_tick);
  }
  EventList run(bool new_tick = true) {
    if (new_tick) ++tick;
    // The table is rebuilt from the controllers each run, so button and hat states set since the
    // last frame go in. Its objects still point into the controllers' vectors.
    const JoyDevice table[2] = {c[0].dev, c[1].dev};
    ev = input::JoyEvents{};
    input::JoyFrameIn in;
    in.tick = tick;
    in.pitot = pitot;
    in.table = table;
    in.count = 2;
    input::joy_frame(*s, in, ev);
    EventList out;
    for (int i = 0; i < ev.count; ++i) {
      const auto& e = ev.list[static_cast<std::size_t>(i)];
      out.emplace_back(e.id, static_cast<std::int32_t>(e.value));
    }
    return out;
  }
};

// Builds an event list in which every id carries the value 0.
EventList ids(std::initializer_list<frame::u32> list) {
  EventList out;
  for (frame::u32 id : list) out.emplace_back(id, 0);
  return out;
}

// Events ------------------------------------------------------------------

TEST(KeyEvents, SequencesFedFrameByFrame) {
  const EventList none;
  struct Step {
    std::vector<int> held;
    EventList events;
  };
  const struct {
    const char* what;
    std::vector<int> assigned;
    std::vector<Step> steps;
    std::function<void(Keys&)> setup;
  } cases[] = {
      {"look keys 10 and 12 held: only 10; forward again on the second frame after",
       {10, 12},
       {{{10, 12}, ids({65734})},
        {{10, 12}, ids({65734})},
        {{10, 12}, ids({65734})},
        {{}, none},
        {{}, ids({66415})},
        {{}, none}},
       nullptr},
      {"look key released and pressed again before the countdown ends: no forward view",
       {16},
       {{{16}, ids({65671})}, {{}, none}, {{16}, ids({65671})}, {{}, none}, {{}, ids({66415})}},
       nullptr},
      {"brakes with the rudder unassigned: both",
       {7},
       {{{7}, ids({65588})}, {{7}, ids({65588})}, {{}, none}},
       nullptr},
      {"trim and brake keys while held",
       {5, 6, 8, 9},
       {{{5, 9}, ids({66276, 65721})}, {{6, 8}, ids({66277, 65720})}, {{}, none}},
       nullptr},
      {"spoilers and flaps on the press only",
       {18, 19, 20, 21, 22, 23, 55, 56},
       {{{18, 19, 23}, ids({65589, 65595, 65603})},
        {{18, 19, 23}, none},
        {{20, 21, 22, 55, 56}, ids({65597, 65599, 65601, 65759, 65758})}},
       nullptr},
      {"reverse in mode 0: nothing at release",
       {54},
       {{{54}, ids({65966, 65976})}, {{}, none}},
       nullptr},
      {"reverse in mode 1: idle at release",
       {54},
       {{{54}, ids({65966, 65976})}, {{54}, ids({65966, 65976})}, {{}, ids({65820, 65822})}},
       [](Keys& k) { k.key(54).switch_mode = 1; }},
      {"pitot heat off: press toggles it on, release does nothing while off",
       {26},
       {{{26}, ids({65858})}, {{}, none}},
       nullptr},
      {"pitot heat on: press does nothing, release toggles it off",
       {26},
       {{{26}, none}, {{}, ids({65858})}},
       [](Keys& k) { k.pitot = 1.0; }},
      {"an empty row moves nothing",
       {69, 70, 71, 72, 73, 135, 136, 137, 138, 139, 140, 148, 149, 150, 153, 154, 161, 162},
       {{{69, 72, 135, 139, 148, 150, 153, 161}, none}, {{}, none}},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Keys k;
    for (int n : c.assigned) k.assign(n);
    if (c.setup) c.setup(k);
    unsigned char before[sizeof(frame::Positions)];
    // A byte snapshot of the positions record. None of these rows may change any switch position.
    std::memcpy(before, &k.pos, sizeof before);  // nothing here moves a position
    int i = 0;
    for (const Step& st : c.steps) {
      SCOPED_TRACE(i++);
      k.release_all();
      for (int n : st.held) k.down(n, true);
      EXPECT_EQ(k.run(), st.events);
    }
    EXPECT_EQ(std::memcmp(before, &k.pos, sizeof before), 0);
  }
}

TEST(KeyEvents, BrakesFollowTheRudderSide) {
  // The rudder channel on the X axis of controller 0: out = -axis x coef, at
  // most 21300; the threshold is 8192 x coef.
  const struct {
    int axis;
    double coef;
    EventList events;
  } cases[] = {
      {-16383, 1.0, ids({65720})},         // r 16383: left only
      {16383, 1.0, ids({65721})},          // r -16383: right only
      {-8192, 1.0, ids({65720, 65721})},   // at the threshold: both
      {-16383, 2.5, ids({65720})},         // r limited to 21300, beyond 20480
      {-8000, 0.5, ids({65720, 65721})},   // r 4000 within 4096
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    SCOPED_TRACE(c.coef);
    Keys k;
    // The local axes vector must outlive the frame below, since the controller's dev points into
    // it.
    std::vector<input::JoyObjectEntry> axes(1);
    axes[0].type = platform::JoyObjectType::kX;
    k.c[0].dev.axes = axes.data();
    k.c[0].dev.axes_found = 1;
    k.c[0].dev.state.axes[0] = c.axis;
    // axes[2] is the rudder channel, number 3. Its threshold is 8192 × coef and its output is held
    // to 21300. At coef 0.5 an axis of -8000 gives r 4000, within 4096, so both brakes are sent.
    k.s->axes[2].device = 0;
    k.s->axes[2].coef = c.coef;
    k.assign(7);
    EXPECT_EQ(k.frame({7}), c.events);
  }
}

// A direction presses once when its entry turns on. 6000 stays in sector 1 (code 201) and sends
// nothing. 9000 moves to sector 2, clearing 201, so returning to 4500 presses again; so does 4600
// after centring.
TEST(KeyEvents, AHatDirectionPressesOncePerEntry) {
  Keys k;
  k.key(18).device = 0;
  k.key(18).button = 201;  // hat 0 north-east
  const struct {
    std::uint32_t hat;
    int spoiler_events;
  } steps[] = {
      {4500, 1}, {4500, 0}, {6000, 0}, {9000, 0}, {4500, 1}, {platform::kPovCentred, 0}, {4600, 1},
  };
  int i = 0;
  for (const auto& st : steps) {
    SCOPED_TRACE(i++);
    k.c[0].dev.state.povs[0] = st.hat;
    const EventList got = k.run();
    EXPECT_EQ(static_cast<int>(std::count(got.begin(), got.end(), std::pair<frame::u32, std::int32_t>{65589, 0})),
              st.spoiler_events);
  }
}

// Switches ------------------------------------------------------------------

// A switch read through its field, whatever its width.
using Probe = std::function<int(const Keys&)>;

// In mode 0 a key toggles or steps its switch on each press and ignores the release. In mode 1 the
// switch follows the key while held and returns to its rest value on release. Paired keys hold
// their side while pressed and return to the middle value 1.
TEST(KeySwitches, PressReleaseAndModes) {
  struct Step {
    std::vector<int> held;
    int value;
  };
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> assigned;  // channel, switch_mode
    std::function<void(Keys&)> setup;
    Probe probe;
    std::vector<Step> steps;
  } cases[] = {
      {"momentary 92 powers course channel 1 while held", {{92, 0}}, nullptr,
       [](const Keys& k) { return k.pos.azs_ga1_vkl; }, {{{92}, 1}, {{92}, 1}, {{}, 0}}},
      {"momentary 134: the booster cover", {{134, 0}}, nullptr,
       [](const Keys& k) { return k.pos.azs_bustery_guard; }, {{{134}, 1}, {{}, 0}}},
      {"141: MK-GPK is the signed byte -1 while pressed", {{141, 0}}, nullptr,
       [](const Keys& k) { return int{k.panel.tks_mode}; }, {{{141}, -1}, {{}, 0}}},
      {"142: correction on the main gyro while pressed", {{142, 0}}, nullptr,
       [](const Keys& k) { return k.panel.correction_main; }, {{{142}, 1}, {{}, 0}}},
      {"83/84: DME selector", {{83, 0}, {84, 0}}, nullptr,
       [](const Keys& k) { return k.pos.azs_dme1_dme2; },
       {{{83}, 0}, {{83}, 0}, {{}, 1}, {{84}, 2}, {{}, 1}}},
      {"85/86: doppler mode", {{85, 0}, {86, 0}}, nullptr,
       [](const Keys& k) { return int{k.pos.azs_diss_rezim}; }, {{{85}, 2}, {{}, 1}, {{86}, 0}, {{}, 1}}},
      {"129/130: right window heat", {{129, 0}, {130, 0}}, nullptr,
       [](const Keys& k) { return int{k.pos.azs_obogr_3}; }, {{{129}, 2}, {{}, 1}, {{130}, 0}, {{}, 1}}},
      {"LAND LIGHT KR mode 1: press 2, release 1", {{64, 1}}, nullptr,
       [](const Keys& k) { return int{k.pos.azs_land_taxi_kr}; }, {{{64}, 2}, {{64}, 2}, {{}, 1}}},
      {"LAND LIGHT KR mode 0 from 1: 2, then 1", {{64, 0}}, nullptr,
       [](const Keys& k) { return int{k.pos.azs_land_taxi_kr}; }, {{{64}, 2}, {{}, 2}, {{64}, 1}, {{}, 1}}},
      {"TAXI LIGHT KR mode 0 from 1: 0, then 1", {{65, 0}}, nullptr,
       [](const Keys& k) { return int{k.pos.azs_land_taxi_kr}; }, {{{65}, 0}, {{}, 0}, {{65}, 1}}},
      {"TAXI LIGHT FUZ mode 1: 0 while held", {{67, 1}}, nullptr,
       [](const Keys& k) { return int{k.pos.azs_land_taxi_f}; }, {{{67}, 0}, {{}, 1}}},
      {"taxi after landing in one frame: 65 evaluated after 64", {{64, 0}, {65, 0}}, nullptr,
       [](const Keys& k) { return int{k.pos.azs_land_taxi_kr}; }, {{{64, 65}, 0}}},
      {"62 mode 0 toggles on press", {{62, 0}}, nullptr,
       [](const Keys& k) { return k.pos.azs_fary_kr; }, {{{62}, 1}, {{}, 1}, {{62}, 0}}},
      {"68 mode 1 follows", {{68, 1}}, nullptr,
       [](const Keys& k) { return k.pos.azs_fary_pol; }, {{{68}, 1}, {{}, 0}}},
      {"61 mode 1 keeps the window at the button every frame", {{61, 1}},
       [](Keys& k) { k.window = 1; }, [](const Keys& k) { return k.window; },
       {{{}, 0}, {{61}, 1}, {{61}, 1}}},
      {"61 mode 0 toggles", {{61, 0}}, nullptr, [](const Keys& k) { return k.window; },
       {{{61}, 1}, {{}, 1}, {{61}, 0}}},
      {"29 mode 0 toggles and closes the guard", {{29, 0}}, nullptr,
       [](const Keys& k) { return k.pos.azs_razvkol * 10 + k.pos.azs_razvkol_guard; },
       {{{29}, 10}, {{}, 10}, {{29}, 0}}},
      {"30 mode 0: the guard opens when it was on", {{30, 0}}, nullptr,
       [](const Keys& k) { return k.pos.azs_koleso * 10 + k.pos.azs_koleso_guard; },
       {{{30}, 10}, {{}, 10}, {{30}, 1}}},
      {"30 mode 1: switch and guard every frame", {{30, 1}}, nullptr,
       [](const Keys& k) { return k.pos.azs_koleso * 10 + k.pos.azs_koleso_guard; },
       {{{}, 1}, {{30}, 10}, {{}, 1}}},
      {"69 mode 0 toggles the stabilizer cover; closing it centres the switch", {{69, 0}},
       [](Keys& k) { k.stab.manual_switch = 2; },
       [](const Keys& k) { return k.stab.stab_guard * 10 + k.stab.manual_switch; },
       {{{69}, 12}, {{}, 12}, {{69}, 1}}},
      {"69 mode 1 follows", {{69, 1}}, nullptr,
       [](const Keys& k) { return k.stab.stab_guard; }, {{{69}, 1}, {{69}, 1}, {{}, 0}}},
      {"70/71 mode 0 step the stabilizer mode within 0..2", {{70, 0}, {71, 0}}, nullptr,
       [](const Keys& k) { return int{k.stab.stab_mode}; },
       {{{70}, 0}, {{71}, 1}, {{71}, 1}, {{}, 1}, {{71}, 2}, {{}, 2}, {{71}, 2}, {{}, 2}, {{70}, 1}}},
      {"70 mode 1: 0 while held, 1 released", {{70, 1}}, nullptr,
       [](const Keys& k) { return int{k.stab.stab_mode}; }, {{{70}, 0}, {{70}, 0}, {{}, 1}}},
      {"71 mode 1: 2 while held, 1 released", {{71, 1}}, nullptr,
       [](const Keys& k) { return int{k.stab.stab_mode}; }, {{{71}, 2}, {{}, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Keys k;
    // Each pair is a channel and its switch_mode.
    for (auto [n, mode] : c.assigned) k.assign(n, mode);
    if (c.setup) c.setup(k);
    int i = 0;
    for (const Step& st : c.steps) {
      SCOPED_TRACE(i++);
      k.release_all();
      for (int n : st.held) k.down(n, true);
      k.run();
      EXPECT_EQ(c.probe(k), st.value);
    }
  }
}

// Press and release both move the switch and its guard in either mode: press gives 1 with the
// guard 0, release gives 0 with the guard 1. A panel change made while the key stays held is not
// overwritten. Only channel 77 calls the stored callback, whose last value after release is 0.
TEST(KeySwitches, GuardedBreakersFollowEveryChangeInBothModes) {
  const struct {
    int channel;
    // Pointers to members let one loop check five different breaker and guard pairs.
    int frame::Positions::*sw;
    int frame::Positions::*guard;
  } rows[] = {
      {76, &frame::Positions::azs_bkk_pit, &frame::Positions::azs_bkk_pit_guard},
      {77, &frame::Positions::azs_sau_stu, &frame::Positions::azs_sau_stu_guard},
      {78, &frame::Positions::azs_pkp_l, &frame::Positions::azs_pkp_l_guard},
      {79, &frame::Positions::azs_pkp_p, &frame::Positions::azs_pkp_p_guard},
      {80, &frame::Positions::azs_mgv_k, &frame::Positions::azs_mgv_k_guard},
  };
  for (const auto& r : rows) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(r.channel);
      SCOPED_TRACE(mode);
      Keys k;
      k.assign(r.channel, mode);
      k.frame({r.channel});
      EXPECT_EQ(k.pos.*r.sw, 1);
      EXPECT_EQ(k.pos.*r.guard, 0);
      // A click between changes stands until the key changes again.
      k.pos.*r.sw = 0;
      k.frame({r.channel});
      EXPECT_EQ(k.pos.*r.sw, 0);
      k.frame();
      EXPECT_EQ(k.pos.*r.sw, 0);
      EXPECT_EQ(k.pos.*r.guard, 1);
      EXPECT_EQ(g_sau_stu_sent, r.channel == 77 ? 0 : -1);
    }
  }
}

TEST(KeySwitches, SpringTestSwitchesReturnOnceWhenTheLastKeyIsReleased) {
  Keys k;
  k.assign(74);
  k.assign(75);
  k.assign(81);
  k.assign(82);
  // A click on the panel survives while the keys are assigned but not held.
  k.pos.azs_bkk_test = 2;
  k.timers.azs_bkk_test = 14;
  k.pos.azs_auasp_kontrol = 0;
  k.timers.azs_auasp_kontrol = 16;
  k.frame();
  k.frame();
  EXPECT_EQ(k.pos.azs_bkk_test, 2);
  EXPECT_EQ(k.pos.azs_auasp_kontrol, 0);

  // When both keys of a pair are held, the first one's value wins (74 gives 2 over 75's 0).
  // Releasing both returns each switch to 1 at once, with its timer 0 and the active flag cleared.
  const struct {
    std::vector<int> held;
    int bkk, active, bkk_timer, auasp, auasp_timer;
  } steps[] = {
      {{74, 81}, 2, 1, 0, 2, 16},
      {{74, 75, 81, 82}, 2, 1, 0, 2, 16},  // the first key wins
      {{75, 82}, 0, 1, 0, 0, 16},
      {{}, 1, 0, 0, 1, 0},  // released: rest at once
  };
  int i = 0;
  for (const auto& st : steps) {
    SCOPED_TRACE(i++);
    k.timers.azs_bkk_test = 14;  // as after a click: a held key stops the spring
    k.release_all();
    for (int n : st.held) k.down(n, true);
    k.run();
    EXPECT_EQ(k.pos.azs_bkk_test, st.bkk);
    EXPECT_EQ(k.s->actions.bkk_test_active, st.active);
    if (!st.held.empty()) {
      EXPECT_EQ(k.timers.azs_bkk_test, st.bkk_timer);
    }
    EXPECT_EQ(k.pos.azs_auasp_kontrol, st.auasp);
    EXPECT_EQ(k.timers.azs_auasp_kontrol, st.auasp_timer);
  }
}

// Setters ---------------------------------------------------------------------

TEST(KeySetters, HeldFrameByFrame) {
  // Value after each of `frames` held frames; `at` lists (frame, value).
  const struct {
    const char* what;
    int channel;
    std::function<void(Keys&)> setup;
    std::function<double(const Keys&)> probe;
    int frames;
    std::vector<std::pair<int, double>> at;
  } cases[] = {
      {"TKS LAT + from 52", 143, nullptr, [](const Keys& k) { return k.panel.lat_knob; }, 24,
       {{1, 53}, {2, 53}, {17, 53}, {18, 54}, {20, 54}, {21, 55}, {23, 55}, {24, 56}}},
      {"TKS LAT - stops at -90", 144, [](Keys& k) { k.panel.lat_knob = -89.0; },
       [](const Keys& k) { return k.panel.lat_knob; }, 30, {{1, -90}, {30, -90}}},
      {"TKS LAT + at 90 neither counts nor moves", 143, [](Keys& k) { k.panel.lat_knob = 90.0; },
       [](const Keys& k) { return k.panel.lat_knob; }, 3, {{1, 90}, {3, 90}}},
      {"TKS KURS + with MK-GPK 0 on the control gyro", 145, nullptr,
       [](const Keys& k) { return k.tks.ga2_offset; }, 9,
       {{1, 0.1}, {6, 0.1}, {7, 0.6}, {8, 1.1}, {9, 1.6}}},
      {"TKS KURS - on the main gyro", 146, [](Keys& k) { k.panel.correction_main = 1; },
       [](const Keys& k) { return k.tks.ga1_offset; }, 7, {{1, -0.1}, {7, -0.6}}},
      {"TKS KURS + in MK mode moves no gyro", 145, [](Keys& k) { k.panel.tks_mode = -1; },
       [](const Keys& k) { return k.tks.ga2_offset + k.tks.ga1_offset; }, 8, {{8, 0.0}}},
      {"RV-5 AltWarn- from 200", 159, nullptr, [](const Keys& k) { return k.rv.decision_height; },
       23, {{1, 195}, {20, 100}, {21, 99}, {22, 98}}},
      {"RV-5 AltWarn- stops at 0", 159, [](Keys& k) { k.rv.decision_height = 2.0; },
       [](const Keys& k) { return k.rv.decision_height; }, 4, {{2, 0}, {4, 0}}},
      {"RV-5 AltWarn+ from 99", 160, [](Keys& k) { k.rv.decision_height = 99.0; },
       [](const Keys& k) { return k.rv.decision_height; }, 2, {{1, 100}, {2, 105}}},
      {"RV-5 AltWarn+ stops at 750", 160, [](Keys& k) { k.rv.decision_height = 745.0; },
       [](const Keys& k) { return k.rv.decision_height; }, 3, {{1, 750}, {3, 750}}},
      {"PNP ZPU - from 0 wraps", 157, [](Keys& k) { k.pos.azs_sau_stu = 1; },
       [](const Keys& k) { return k.pnp.zpu_set; }, 2, {{1, 359.5}, {2, 359.0}}},
      {"PNP ZPU + from 359.5 wraps", 158,
       [](Keys& k) {
         k.pos.azs_sau_stu = 1;
         k.pnp.zpu_set = 359.5;
       },
       [](const Keys& k) { return k.pnp.zpu_set; }, 2, {{1, 0.0}, {2, 0.5}}},
      {"PNP ZPU needs the autopilot breaker", 157, nullptr,
       [](const Keys& k) { return k.pnp.zpu_set; }, 2, {{2, 0.0}}},
      {"PNP ZK - from 0 wraps", 155, nullptr, [](const Keys& k) { return k.pnp.zk_set; }, 1,
       {{1, 359.5}}},
      {"PNP ZK + with the selector on the right indicator", 156,
       [](Keys& k) { k.pos.key_pnp_zk_sel = 1; }, [](const Keys& k) { return k.pnp.zk_set; }, 2,
       {{2, 0.0}}},
      {"STAB ZAD PIK with the cover open", 72,
       [](Keys& k) {
         k.stab.stab_guard = 1;
         k.stab.position = 1000.0;
       },
       [](const Keys& k) { return k.stab.position; }, 3, {{1, 935}, {3, 805}}},
      {"STAB ZAD KABR with the cover closed moves nothing", 73,
       [](Keys& k) { k.stab.position = 1000.0; }, [](const Keys& k) { return k.stab.position; }, 2,
       {{2, 1000}}},
      {"STAB ZAD KABR stops at 16384", 73,
       [](Keys& k) {
         k.stab.stab_guard = 1;
         k.stab.position = 16350.0;
       },
       [](const Keys& k) { return k.stab.position; }, 2, {{1, 16384}, {2, 16384}}},
      {"PNP ZK + from a value that is not finite", 156,
       [](Keys& k) { k.pnp.zk_set = std::nan(""); }, [](const Keys& k) { return k.pnp.zk_set; },
       1, {{1, 0.5}}},
  };
  // Every frame holds the channel. The probe is checked on the frames listed in `at`, in order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Keys k;
    k.assign(c.channel);
    if (c.setup) c.setup(k);
    std::size_t next = 0;
    for (int f = 1; f <= c.frames; ++f) {
      k.frame({c.channel});
      if (next < c.at.size() && c.at[next].first == f) {
        EXPECT_NEAR(c.probe(k), c.at[next].second, 1e-9) << "frame " << f;
        ++next;
      }
    }
    // Fails if a listed frame number was never reached or was out of order.
    EXPECT_EQ(next, c.at.size());
  }
}

TEST(KeySetters, CountersAndPanelTimers) {
  Keys k;
  k.assign(143);
  k.assign(145);
  // The first frame of a press sets the latitude readout timer and the course lamp's direction and
  // timer to their full counts.
  k.frame({143, 145});
  EXPECT_EQ(k.panel.lat_readout_frames, nav::kLatReadoutFrames);
  EXPECT_EQ(k.panel.course_knob_dir, 1);
  EXPECT_EQ(k.panel.course_knob_frames, nav::kCourseKnobFrames);
  k.frame({143, 145});
  // Release clears the counters, the course lamp and its timer; the next press
  // is a first frame again.
  k.frame();
  EXPECT_EQ(k.panel.course_knob_dir, 0);
  EXPECT_EQ(k.panel.course_knob_frames, 0);
  // A fresh first frame after the release: 52 + 1 + 1 gives 54, and 0.1 + 0.1 gives 0.2.
  k.frame({143, 145});
  EXPECT_DOUBLE_EQ(k.panel.lat_knob, 54.0);
  EXPECT_NEAR(k.tks.ga2_offset, 0.2, 1e-12);
  // The minus key shows its lamp as the signed byte -1.
  k.assign(146);
  k.frame({146});
  EXPECT_EQ(k.panel.course_knob_dir, -1);
}

// The alignment callback fires on the first frame of a press and again on each held frame that
// brings a new tick. Of frames 1–4 here, only frames 1 and 4 advance the tick, so the count is 2.
TEST(KeySetters, AlignmentRepeatsOnNewTicksOnly) {
  Keys k;
  k.assign(147);
  k.frame({147});
  k.frame({147}, false);
  k.frame({147}, false);
  k.frame({147});
  k.frame({});
  EXPECT_EQ(g_align_presses, 2);
}

// 72/73 step on new ticks only and hold the switch over for its spring-back.
TEST(KeySetters, StabilizerSetterStepsOnNewTicksAndSetsTheSwitch) {
  Keys k;
  k.assign(72);
  k.assign(73);
  k.stab.stab_guard = 1;
  k.stab.position = 1000.0;
  // On a new tick 73 adds 65 to the position. The held frame without a tick adds nothing, and the
  // switch is held over at 0 for the spring-back frames. 72 then subtracts 65 and sets the switch
  // to 2.
  k.frame({73});
  k.frame({73}, false);
  EXPECT_EQ(k.stab.position, 1065.0);
  EXPECT_EQ(k.stab.manual_switch, 0);
  EXPECT_EQ(k.stab.switch_frames, autopilot::kStabSpringFrames);
  k.frame({72});
  EXPECT_EQ(k.stab.position, 1000.0);
  EXPECT_EQ(k.stab.manual_switch, 2);
}

// 139 works the autothrottle's power switch through its setter and opens
// its guard to close 40 frames later; 140 holds the airspeed source.
TEST(KeySetters, AutothrottlePowerAndSourceSwitches) {
  Keys k;
  autopilot::AtState at{};
  autopilot::AbsuState absu{};
  input::key_targets().at = &at;
  input::key_targets().absu = &absu;
  k.assign(139);
  k.assign(140);
  // Both keys act once, on the press. Holding them a second frame starts no second power-up
  // countdown.
  k.frame({139, 140});
  EXPECT_EQ(at.power_switch, 1);
  EXPECT_EQ(at.power_countdown, autopilot::kAtPowerUpFrames);
  EXPECT_EQ(at.power_guard, 1);
  EXPECT_EQ(at.ias_source, 1);
  k.frame({139, 140});
  EXPECT_EQ(at.power_countdown, autopilot::kAtPowerUpFrames) << "held: no second action";
  at.at_power = 1;
  at.at_active = 1;
  absu.alarm_timer[static_cast<int>(autopilot::Alarm::kAutothrottleLost)] = 90;
  at.power_guard = 0;
  // The release turns the autothrottle off, clears its lost alarm and the airspeed source, and
  // opens the guard again even though the test had closed it. After that, the guard closes on the
  // 40th at_pult_frame_step.
  k.frame({});
  EXPECT_EQ(at.power_switch, 0);
  EXPECT_EQ(at.at_power, 0);
  EXPECT_EQ(at.at_active, 0);
  EXPECT_EQ(absu.alarm_timer[static_cast<int>(autopilot::Alarm::kAutothrottleLost)], 0);
  EXPECT_EQ(at.ias_source, 0);
  EXPECT_EQ(at.power_guard, 1) << "the release opens it too";
  for (int i = 0; i < 39; ++i) autopilot::at_pult_frame_step(at);
  EXPECT_EQ(at.power_guard, 1);
  autopilot::at_pult_frame_step(at);
  EXPECT_EQ(at.power_guard, 0);
}

// With empty targets, every channel, in alternating modes, is held for three frames and then
// released. Nothing the targets would point to may move: the window stays 0 and the latitude knob
// stays at its start, 52.
TEST(KeySetters, NoTargetsMoveNothingAndNeverCrash) {
  Keys k;
  input::key_targets() = input::KeyTargets{};
  for (int n = 1; n <= input::kKeyChannels; ++n) k.assign(n, n % 2);
  std::vector<int> all;
  for (int n = 1; n <= input::kKeyChannels; ++n) all.push_back(n);
  for (int f = 0; f < 3; ++f) {
    for (auto& ctl : k.c) std::fill(std::begin(ctl.dev.state.buttons), std::end(ctl.dev.state.buttons), std::uint8_t{0x80});
    k.run();
  }
  k.frame();
  EXPECT_EQ(k.window, 0);
  EXPECT_DOUBLE_EQ(k.panel.lat_knob, 52.0);
}

// Channels other systems consume keep their previous state for them: JoySYS
// neither acts on them nor marks them handled, or their consumers would miss
// every press.
TEST(KeyRows, ChannelsOfOtherConsumersAreLeftToThem) {
  Keys k;
  std::vector<int> others = {1, 2, 3, 4, 24, 25, 151, 152};
  for (int n = 31; n <= 53; ++n) others.push_back(n);
  for (int n : others) k.assign(n);
  for (int n : others) k.down(n, true);
  // These channels get a state of 1 but keep previous at 0, so their consumers still see the press
  // as new.
  EXPECT_EQ(k.run(), EventList{});
  for (int n : others) {
    SCOPED_TRACE(n);
    EXPECT_EQ(k.key(n).state, 1);
    EXPECT_EQ(k.key(n).previous, 0);
  }
  // A channel with a row is marked handled in the same frame.
  k.assign(92);
  k.frame({92});
  EXPECT_EQ(k.key(92).previous, 1);
}

// Gear keys ---------------------------------------------------------------------

TEST(KeyGear, TheEightValuesEveryFrame) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> assigned;
    std::vector<int> held;
    input::GearKeys want;
  } cases[] = {
      {"none assigned", {}, {}, {}},
      {"all assigned, none held", {{57, 1}, {58, 0}, {59, 1}, {60, 0}}, {}, {0, 0, 0, 0, 1, 1, 1, 1}},
      {"up and toggle held", {{57, 0}, {58, 0}, {59, 0}, {60, 0}}, {57, 60}, {1, 0, 0, 1, 1, 1, 0, 0}},
      {"zero and down held, down latching", {{58, 0}, {59, 1}}, {58, 59}, {0, 1, 1, 0, 0, 1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Keys k;
    for (auto [n, mode] : c.assigned) k.assign(n, mode);
    k.s->actions.gear = input::GearKeys{9, 9, 9, 9, 9, 9, 9, 9};  // stale values are replaced
    k.release_all();
    for (int n : c.held) k.down(n, true);
    k.run();
    const input::GearKeys& g = k.s->actions.gear;
    EXPECT_EQ(g.up, c.want.up);
    EXPECT_EQ(g.zero, c.want.zero);
    EXPECT_EQ(g.down, c.want.down);
    EXPECT_EQ(g.toggle, c.want.toggle);
    EXPECT_EQ(g.up_on, c.want.up_on);
    EXPECT_EQ(g.down_on, c.want.down_on);
    EXPECT_EQ(g.up_switch, c.want.up_switch);
    EXPECT_EQ(g.down_switch, c.want.down_switch);
  }
}

}  // namespace
