/*
 * Tests the panel patterns in two layers. First the pure rule functions (guarded click, knob step,
 * drum split, lamp picture, panel gate) are driven by tables. Then the same patterns are declared
 * on gauges of a TestModule and worked through their mouse-area and element records, as the host
 * calls them. The fixture binds each pattern to a plain member, so a test clicks an area or
 * services frames and then reads that member or an element's value. Element 0 is a gauge's root,
 * so pictures are read from index 1 on, and area indices count child areas only.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/patterns.h"
#include "tests/frame/fixture.h"

namespace frame {
namespace {

using testing::TestModule;

// GuardedClick holds guard (1 open, 0 closed) and sw. A right click flips the guard, and when it
// closes with close_sets_on the switch becomes `on`. A left click flips the switch only while the
// guard is open. When both bits are set the right click is handled and the left is ignored.
TEST(GuardedClick, Rules) {
  struct Case {
    const char* what;
    GuardedClick before;
    u32 flags;
    bool close_sets_on;
    int on;
    GuardedClick after;
  };
  const Case cases[] = {
      {"right closes an open guard and turns on", {1, 0}, kMouseRight, true, 1, {0, 1}},
      {"closing turns on to the third picture", {1, 0}, kMouseRight, true, 2, {0, 2}},
      {"closing keeps the switch where it stays", {1, 0}, kMouseRight, false, 1, {0, 0}},
      {"right opens a closed guard, switch kept", {0, 1}, kMouseRight, true, 1, {1, 1}},
      {"left toggles while open", {1, 0}, kMouseLeft, true, 1, {1, 1}},
      {"left toggles back off", {1, 1}, kMouseLeft, true, 1, {1, 0}},
      {"left does nothing while closed", {0, 1}, kMouseLeft, true, 1, {0, 1}},
      {"right wins when both bits are set", {1, 0}, kMouseLeft | kMouseRight, true, 1, {0, 1}},
  };
  for (const auto& c : cases) {
    GuardedClick got = guarded_click(c.before, c.flags, c.close_sets_on, c.on);
    EXPECT_EQ(got.guard, c.after.guard) << c.what;
    EXPECT_EQ(got.sw, c.after.sw) << c.what;
  }
}

// The KnobRange fields, as the rows use them, are small step, large step, minimum, maximum and
// whether to wrap. A left click takes the small step and a right click the large one.
TEST(KnobStep, ClampAndWrap) {
  const KnobRange clamp{0.2, 10.0, 0.0, 100.0, false};
  const KnobRange wrap{1.0, 10.0, 0.0, 360.0, true};
  struct Case {
    const char* what;
    double value;
    int dir;
    u32 flags;
    const KnobRange* range;
    double expect;
  };
  // Wrapping adds or removes one span. For example, 0 - 1 gives 359 and 355 + 10 = 365 gives 5,
  // while exactly 360 is kept. NaN restarts from the minimum, so 0 + 0.2 gives 0.2.
  const Case cases[] = {
      {"small step up", 50.0, +1, kMouseLeft, &clamp, 50.2},
      {"large step down", 50.0, -1, kMouseRight, &clamp, 40.0},
      {"stays at the upper limit", 100.0, +1, kMouseRight, &clamp, 100.0},
      {"stays at the lower limit", 0.0, -1, kMouseLeft, &clamp, 0.0},
      {"clamps a large step", 95.0, +1, kMouseRight, &clamp, 100.0},
      {"wraps below zero to value + 360", 0.0, -1, kMouseLeft, &wrap, 359.0},
      {"wraps a large step below zero", 5.0, -1, kMouseRight, &wrap, 355.0},
      {"wraps above 360", 355.0, +1, kMouseRight, &wrap, 5.0},
      {"360 itself stays", 359.0, +1, kMouseLeft, &wrap, 360.0},
      {"NaN restarts at the minimum", NAN, +1, kMouseLeft, &clamp, 0.2},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(knob_step(c.value, c.dir, c.flags, *c.range), c.expect, 1e-9) << c.what;
}

// Shown values are a drum's position times 100. The lowest drum turns continuously. A higher drum
// turns through its last unit only while every drum below it shows nine. For 19.5, the lowest drum
// shows 9.5, or 950, and the next one turns by the same 0.5 from 1, giving 150.
TEST(Drums, SplitAndCarry) {
  struct Case {
    const char* what;
    double number;
    int n;
    std::vector<double> shown;  // lowest first
  };
  // For 109.5 the middle drum turns by 0.5 from 0 to give 50. The top drum keeps its whole 1
  // because the middle drum is not a nine.
  const Case cases[] = {
      {"plain digits", 123.0, 3, {300, 200, 100}},
      {"lowest drum turns continuously", 12.5, 3, {250, 100, 0}},
      {"one nine rolls the next drum", 19.5, 3, {950, 150, 0}},
      {"a chain of nines rolls together", 199.5, 3, {950, 950, 150}},
      {"a broken chain stops at the first non-nine", 109.5, 3, {950, 50, 100}},
      {"exactly 9.0 is not yet turning", 9.0, 2, {900, 0}},
      {"negative wraps as an odometer", -1.0, 2, {900, 900}},
      {"beyond the drums wraps", 1234.0, 3, {400, 300, 200}},
      {"NaN shows zeros", NAN, 2, {0, 0}},
  };
  for (const auto& c : cases) {
    DrumValues d = drum_split(c.number, c.n);
    ASSERT_EQ(d.n, c.n) << c.what;
    for (int k = 0; k < c.n; ++k)
      EXPECT_NEAR(drum_show(d, k), c.shown[static_cast<std::size_t>(k)], 1e-6)
          << c.what << " drum " << k;
  }
}

// Counts in hundredths of the lowest digit (n / 100.0, as the counters feed
// them) land on whole drum values: 996 hundredths is drum 996, not
// 996.0000000000036.
TEST(Drums, ValuesAreWholeNumbers) {
  // For 199.99 on three drums, the lowest shows 9.99, or 999. The middle is a nine rolling by
  // 0.99, giving 999. The top rolls from 1 by the same 0.99, giving 199.
  struct Case {
    const char* what;
    double number;
    int n;
    std::vector<double> shown;  // lowest first
  };
  const Case cases[] = {
      {"996 hundredths: the next drum rolls with it", 996 / 100.0, 3, {996, 96, 0}},
      {"29 hundredths", 29 / 100.0, 2, {29, 0}},
      {"a hundredth below a carry", 19999 / 100.0, 3, {999, 999, 199}},
      {"hundredths over every drum", 12345678 / 100.0, 6, {678, 500, 400, 300, 200, 100}},
      {"negative hundredths", -1 / 100.0, 2, {999, 999}},
      {"eight drums", 1234567.89, 8, {789, 600, 500, 400, 300, 200, 100, 0}},
      {"a third of a digit", 1.0 / 3.0, 1, {33}},
      {"hundredths beyond int64: 2^60", 0x1p60, 3, {600, 700, 900}},
  };
  for (const auto& c : cases) {
    const DrumValues d = drum_split(c.number, c.n);
    for (int k = 0; k < c.n; ++k)
      EXPECT_EQ(drum_show(d, k), c.shown[static_cast<std::size_t>(k)]) << c.what << " drum " << k;
  }
  // Every count of a three-drum counter, and its negative.
  for (int count = 0; count < 100'000; ++count) {
    for (int sign : {1, -1}) {
      const DrumValues d = drum_split(sign * count / 100.0, 3);
      for (int k = 0; k < 3; ++k) {
        const double v = d.v[static_cast<std::size_t>(k)];
        ASSERT_EQ(v, std::trunc(v)) << sign * count << " drum " << k;
      }
      // Negative counts read as the odometer does. For example, -1 hundredth gives (100000 - 1) %
      // 1000 = 999, and 0 gives 0.
      const int lowest = sign > 0 ? count % 1000 : (100'000 - count) % 1000;
      ASSERT_EQ(d.v[0], lowest) << sign * count;
    }
  }
}

// The result is picture 0 (lit) only when power is exactly 1 and either the condition or the test
// is set. Otherwise it is -1, which includes power 2 and a test with no power.
TEST(LampPicture, PowerConditionAndTest) {
  struct Case {
    int power;
    bool condition;
    int test;
    double picture;
  };
  const Case cases[] = {{1, false, 0, -1}, {1, true, 0, 0}, {1, false, 1, 0},
                        {0, true, 1, -1},  {0, false, 1, -1}, {2, true, 0, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(lamp_picture(c.power, c.condition, c.test), c.picture)
        << c.power << c.condition << c.test;
}

// The patterns as declared on gauges, worked through their records.
class PatternGauges : public ::testing::Test {
 protected:
  // Each pattern writes to or reads from the fields below. The knob's enabled and the lamp, drum
  // and text callbacks read members at call time, so a test changes a field and the next read
  // shows it. Spring: rest position 1, returning after 14 frames, with its two areas setting
  // positions 0 and 2.
  PatternGauges()
      : m({{"toggle", 15}, {"guarded", 15}, {"spring", 15}, {"select", 15}, {"knob", 80},
           {"lamp", 40}, {"drum", 80}, {"text", 60}, {"toggle_0_2", 15}}) {
    toggle(m.gauge("toggle"), "sw", sw);
    toggle(m.gauge("toggle_0_2"), "sw2", sw2, {}, 2);
    guarded(m.gauge("guarded"), guard, gsw);
    spring(m.gauge("spring"), "test", test_pos, test_counter, 1, 14, {{0}, {2}});
    selector(m.gauge("select"), "mode", lever, {-1, 0, 1}, 1);
    knob(m.gauge("knob"), "lat", lat,
         {.range = {1.0, 10.0, 0.0, 90.0, false},
          .enabled = [this] { return power == 1; },
          .turn = &turn});
    lamp(m.gauge("lamp"), "o", power, lamp_test, [this] { return cond; });
    drums(m.gauge("drum"), "s", 3, [this] { return counter; });
    text_display(m.gauge("text"), "lat_text", 6, "%4.1f", [this] { return lat; });
    m.seal();
  }
  TestModule m;
  // The starting state: the guard is open, the spring sits at rest and power is on.
  int sw = 0, sw2 = 0, guard = 1, gsw = 0, test_pos = 1, test_counter = 0, power = 1, lamp_test = 0;
  std::int8_t lever = 0;
  double lat = 45.0, counter = 0.0;
  KnobTurn turn;
  bool cond = false;
};

TEST_F(PatternGauges, ToggleInvertsAndShowsPicture) {
  EXPECT_EQ(m.value("toggle", 1), 0.0);
  // Area 0 is the toggle's only child area.
  m.click("toggle", 0);
  EXPECT_EQ(sw, 1);
  EXPECT_EQ(m.value("toggle", 1), 1.0);
  m.click("toggle", 0);
  EXPECT_EQ(sw, 0);
}

// A strip with its on picture third: pictures 0 and 2, position still 0/1.
TEST_F(PatternGauges, ToggleShowsItsOnPicture) {
  EXPECT_EQ(m.value("toggle_0_2", 1), 0.0);
  m.click("toggle_0_2", 0);
  EXPECT_EQ(sw2, 1);
  EXPECT_EQ(m.value("toggle_0_2", 1), 2.0);
  m.click("toggle_0_2", 0);
  EXPECT_EQ(sw2, 0);
  EXPECT_EQ(m.value("toggle_0_2", 1), 0.0);
}

TEST_F(PatternGauges, GuardedSwitchOneAreaBothButtons) {
  ASSERT_EQ(m.areas("guarded").size(), 1u);
  EXPECT_EQ(m.areas("guarded")[0]->flags, kMouseLeft | kMouseRight);
  // The guard's right click with close_sets_on gives on value 1.
  m.click("guarded", 0, kMouseRight);  // close the open guard: switch on
  EXPECT_EQ(guard, 0);
  EXPECT_EQ(gsw, 1);
  m.click("guarded", 0, kMouseLeft);  // closed: no effect
  EXPECT_EQ(gsw, 1);
  EXPECT_EQ(m.value("guarded", 1), 0.0);  // guard picture
  EXPECT_EQ(m.value("guarded", 2), 1.0);  // switch picture
}

TEST_F(PatternGauges, SpringReturnsToRestAfterItsCount) {
  m.click("spring", 1);  // position 2
  EXPECT_EQ(test_pos, 2);
  // Thirteen frames keep the held position, and the fourteenth returns it to rest.
  m.frames("spring", 13);
  EXPECT_EQ(test_pos, 2);
  m.frames("spring", 1);
  EXPECT_EQ(test_pos, 1);
  m.click("spring", 0);
  EXPECT_EQ(test_pos, 0);
  // Clicking while already held restarts the 14-frame count instead of keeping the old one.
  m.click("spring", 0);  // pressed again: the hold starts anew
  m.frames("spring", 13);
  EXPECT_EQ(test_pos, 0);
  m.frames("spring", 1);
  EXPECT_EQ(test_pos, 1);
}

TEST_F(PatternGauges, SignedLeverShowsValuePlusOne) {
  auto a = m.areas("select");
  ASSERT_EQ(a.size(), 3u);
  // The lever shows picture value + 1, so -1, 0 and 1 map onto pictures 0 to 2.
  m.click("select", 0);
  EXPECT_EQ(lever, -1);
  EXPECT_EQ(m.value("select", 1), 0.0);
  m.click("select", 2);
  EXPECT_EQ(lever, 1);
  EXPECT_EQ(m.value("select", 1), 2.0);
}

TEST_F(PatternGauges, KnobStepsOnlyWhilePoweredAndAnimates) {
  auto a = m.areas("knob");
  ASSERT_EQ(a.size(), 2u);
  // Area 0 steps down and area 1 steps up, and the up area repeats while held.
  EXPECT_EQ(a[0]->cursor, kCursorDown);
  EXPECT_EQ(a[1]->cursor, kCursorUp);
  EXPECT_TRUE(a[1]->flags & kMouseRepeat);
  // A right click takes the large step of 10, from 45 to 55.
  m.click("knob", 1, kMouseRight);
  EXPECT_EQ(lat, 55.0);
  EXPECT_EQ(m.value("knob", 1), 2.0);  // turning up: direction + 1
  // The turn direction lasts 12 frames after the click and then returns to 0, bringing the picture
  // back to 1.
  m.frames("knob", 11);
  EXPECT_EQ(turn.dir, 1);
  m.frames("knob", 1);
  EXPECT_EQ(turn.dir, 0);
  EXPECT_EQ(m.value("knob", 1), 1.0);
  power = 0;
  // With power no longer 1, enabled is false and the click leaves lat alone.
  m.click("knob", 0);
  EXPECT_EQ(lat, 55.0);
}

TEST_F(PatternGauges, LampFollowsPowerConditionAndTest) {
  // Power is on but the condition and the test are off, so the lamp shows -1.
  EXPECT_EQ(m.value("lamp", 1), -1.0);
  lamp_test = 1;
  EXPECT_EQ(m.value("lamp", 1), 0.0);
  power = 0;
  EXPECT_EQ(m.value("lamp", 1), -1.0);
}

TEST_F(PatternGauges, DrumElementsShowTheCarry) {
  counter = 199.5;
  // Drum elements 1 to 3 are the lowest to the highest drum, matching drum_split's chain-of-nines
  // case for 199.5.
  EXPECT_NEAR(m.value("drum", 1), 950.0, 1e-9);
  EXPECT_NEAR(m.value("drum", 2), 950.0, 1e-9);
  EXPECT_NEAR(m.value("drum", 3), 150.0, 1e-9);
}

// The drums share one reading of the number per sweep from the lowest drum
// up; a drum read out of turn reads the number afresh.
TEST_F(PatternGauges, DrumsReadOutOfTurnShowTheCurrentNumber) {
  counter = 12.3;
  EXPECT_NEAR(m.value("drum", 1), 230.0, 1e-9);
  EXPECT_NEAR(m.value("drum", 2), 100.0, 1e-9);
  counter = 45.6;
  // Reading drum 2 again starts no new sweep from the lowest drum, yet it shows 45.6's middle
  // digit rather than 12.3's.
  EXPECT_NEAR(m.value("drum", 2), 400.0, 1e-9);  // again: out of turn
  counter = 789.0;
  EXPECT_NEAR(m.value("drum", 1), 900.0, 1e-9);
  EXPECT_NEAR(m.value("drum", 3), 700.0, 1e-9);  // skipping drum 1: out of turn
}

TEST_F(PatternGauges, DrumElementsShowWholeNumbers) {
  // -0.07 wraps as the odometer does, and 996/100.0 is the value that is not exactly 9.96 in
  // double.
  for (double v : {996 / 100.0, 0.29, 123.45, -0.07}) {
    counter = v;
    for (std::size_t e = 1; e <= 3; ++e) {
      const double shown = m.value("drum", e);
      EXPECT_EQ(shown, std::trunc(shown)) << v << " drum element " << e;
    }
  }
  counter = 996 / 100.0;
  EXPECT_EQ(m.value("drum", 1), 996.0);
}

TEST_F(PatternGauges, TextDisplayStaysInsideItsCapacity) {
  // 45.0 printed with "%4.1f" needs four characters, within the capacity of 6.
  EXPECT_EQ(m.text("text", 1), "45.0");
  lat = 1e300;
  // The full text of 1e300 would be far longer than 6 characters, so the output must stop at the
  // capacity.
  EXPECT_LE(m.text("text", 1).size(), 6u);
  lat = NAN;
  // NaN is printed as 0.0 in the same format.
  EXPECT_EQ(m.text("text", 1), " 0.0");
}

// Which placements of a two-placement panel run its frame work, frame by
// frame.
TEST(PanelGate, RunsTheWorkOncePerFrameWhateverIsPlaced) {
  using Frame = std::vector<int>;  // the placements called, in panel order
  // Each frame lists the placements called, in order. runs gives how many of those calls returned
  // true, and in every frame but one that count is exactly 1.
  const struct {
    const char* what;
    std::vector<Frame> frames;
    std::vector<int> runs;  // how often the work ran in each frame
  } cases[] = {
      {"first alone", {{0}, {0}, {0}}, {1, 1, 1}},
      {"second alone", {{1}, {1}, {1}}, {1, 1, 1}},
      {"both", {{0, 1}, {0, 1}, {0, 1}}, {1, 1, 1}},
      {"both, second first", {{1, 0}, {1, 0}, {1, 0}}, {1, 1, 1}},
      {"first removed", {{0, 1}, {0, 1}, {1}, {1}}, {1, 1, 1, 1}},
      {"second added", {{0}, {0}, {0, 1}, {0, 1}}, {1, 1, 1, 1}},
      // The leader called after the other and then removed: one frame
      // passes before the other can tell it is gone.
      {"later leader removed", {{0}, {1, 0}, {1, 0}, {1}, {1}}, {1, 1, 1, 0, 1}},
  };
  // A fresh gate for each row, so no leader carries over between rows.
  for (const auto& c : cases) {
    PanelGate gate;
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      int runs = 0;
      for (int p : c.frames[f]) runs += panel_gate_turn(gate, p) ? 1 : 0;
      EXPECT_EQ(runs, c.runs[f]) << c.what << ", frame " << f;
    }
  }
  // Placement numbers outside 0 and 1 never run the work.
  PanelGate gate;
  EXPECT_FALSE(panel_gate_turn(gate, 2));
  EXPECT_FALSE(panel_gate_turn(gate, -1));
}

}  // namespace
}  // namespace frame
