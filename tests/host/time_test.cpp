/*
 * Checks the host's time model and variable table. A TimeModel is advanced one frame at a time
 * against a VarTable and writes simulated time, the tick count and the clock of day into it, while
 * the table's hold and release decide whether a written value sticks. The fixture pairs one table
 * with one clock, and run(n) is just n calls of advance. The tests cover the default rate, pause,
 * rate limits, frame-rate changes and the midnight rollover, then the table's bounds, catalogue
 * and text variables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/time_model.h"
#include "host/vars.h"

namespace host {
namespace {

class TimeTest : public ::testing::Test {
 protected:
  void run(int frames) {
    for (int i = 0; i < frames; ++i) t.advance(vars);
  }
  VarTable vars;
  TimeModel t;
};

TEST_F(TimeTest, OneSecondAtTheDefaultRate) {
  // publish writes the starting values without advancing, so the clock reads noon before any frame
  // has run.
  t.publish(vars);
  EXPECT_EQ(vars.get(var::kMainBus), 28.0);
  EXPECT_EQ(vars.get(var::kSimRate), 1.0);
  EXPECT_EQ(vars.get(var::kClockHour), 12.0);
  // At the default frame rate, 18 frames are one real second, as the sim time of 1.0 below shows.
  run(18);
  EXPECT_EQ(vars.get(var::kTick), 18.0);
  EXPECT_EQ(t.counter(), 18 * 555556);  // frequency/fps per frame
  EXPECT_NEAR(vars.get(var::kSimTime), 1.0, 1e-12);
  EXPECT_NEAR(vars.get(var::kTimeCounter), 1.0, 1e-12);
  EXPECT_EQ(vars.get(var::kClockSecond), 1.0);
}

TEST_F(TimeTest, PauseStopsSimulatedTimeOnly) {
  // Nine frames are half a second, so after the 18 paused frames the clock's second still floors
  // to 0. Tick and counter keep counting real frames while paused, 9 + 18 = 27, and nine unpaused
  // frames bring sim time to exactly 1.0.
  run(9);
  t.set_paused(true);
  const double sim = vars.get(var::kSimTime);
  const std::int64_t counter = t.counter();
  run(18);
  EXPECT_EQ(vars.get(var::kSimTime), sim);
  EXPECT_EQ(vars.get(var::kClockSecond), 0.0);
  EXPECT_EQ(vars.get(var::kTick), 27.0);
  EXPECT_EQ(t.counter(), counter + 18 * 555556);
  t.set_paused(false);
  run(9);
  EXPECT_NEAR(vars.get(var::kSimTime), 1.0, 1e-12);
}

TEST_F(TimeTest, SimulationRateScalesSimulatedTime) {
  struct Case {
    double rate;
    double sim_after_one_second;
  };
  // Zero, negative and NaN rates stop simulated time, and an oversized rate is capped at
  // kMaxSimRate. Tick still reaches 18 in every case.
  const Case cases[] = {{2.0, 2.0},
                        {0.25, 0.25},
                        {0.0, 0.0},
                        {-1.0, 0.0},
                        {std::numeric_limits<double>::quiet_NaN(), 0.0},
                        {1e9, TimeModel::kMaxSimRate}};
  for (const Case& c : cases) {
    VarTable v;
    TimeModel clock;
    // The rate is held, so a set from elsewhere cannot replace it.
    v.hold(var::kSimRate, c.rate);
    for (int i = 0; i < 18; ++i) clock.advance(v);
    EXPECT_NEAR(v.get(var::kSimTime), c.sim_after_one_second, 1e-9) << c.rate;
    EXPECT_EQ(v.get(var::kTick), 18.0) << c.rate;
  }
}

TEST_F(TimeTest, TickFollowsRealTimeAtOtherFrameRates) {
  // Ticks run at 18 per real second: 5 frames at 30 fps are 1/6 s, which is 3 ticks.
  ASSERT_TRUE(t.set_fps(30));
  run(5);  // 1/6 s: exactly 3 ticks, not 2.999...
  EXPECT_EQ(vars.get(var::kTick), 3.0);
  EXPECT_EQ(t.counter(), 5 * 333333);
  // One frame at 9 fps is 1/9 s, so 2 more ticks make 5.
  ASSERT_TRUE(t.set_fps(9));
  run(1);
  EXPECT_EQ(vars.get(var::kTick), 5.0);
}

TEST_F(TimeTest, RejectsUnusableFrameRates) {
  for (double fps : {0.0, -18.0, 1e6, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    // Each rejected rate returns false and leaves the frame rate at its default.
    EXPECT_FALSE(t.set_fps(fps)) << fps;
    EXPECT_EQ(t.fps(), TimeModel::kDefaultFps);
  }
}

TEST_F(TimeTest, ClockRollsOverMinutesAndTheDay) {
  ASSERT_TRUE(t.set_fps(1));
  vars.hold(var::kSimRate, TimeModel::kMaxSimRate);
  // At 1 fps each frame is one real second, so at the capped rate the test takes each frame to add
  // 128 s. 43200/128 is 337 in integer division; plus one gives 338 frames, or 43264 s. From noon
  // that is 86464 s, which is 64 s past midnight, so the clock reads 00:01:04.
  const int frames = 12 * 3600 / 128 + 1;  // just past midnight
  run(frames);
  const double sim = frames * 128.0;
  const double of_day = std::fmod(12 * 3600.0 + sim, 86400.0);
  EXPECT_EQ(vars.get(var::kClockHour), std::floor(of_day / 3600));
  EXPECT_EQ(vars.get(var::kClockMinute), std::floor(std::fmod(of_day, 3600) / 60));
  EXPECT_EQ(vars.get(var::kClockSecond), std::fmod(std::floor(of_day), 60));
  EXPECT_LT(vars.get(var::kClockHour), 1.0);
}

TEST(VarTable, HeldValuesResistTheWorldUntilFreed) {
  VarTable v;
  v.hold(604, 100.0);
  // A held id drops the world's set and keeps the held 100.
  v.set(604, 1.0);
  EXPECT_EQ(v.get(604), 100.0);
  EXPECT_TRUE(v.held(604));
  // Release does not restore anything: the held value stays until the next set.
  v.release(604);
  EXPECT_EQ(v.get(604), 100.0);  // until the world writes it
  v.set(604, 1.0);
  EXPECT_EQ(v.get(604), 1.0);
  // Outside the table: reads 0, writes dropped.
  v.hold(VarTable::kMaxId + 1, 5.0);
  // An id past kMaxId cannot be held, so the hold above writes nothing.
  EXPECT_EQ(v.get(VarTable::kMaxId + 1), 0.0);
  EXPECT_FALSE(v.held(VarTable::kMaxId + 1));
  EXPECT_EQ(v.get(0xFFFFFFFFu), 0.0);
}

TEST(VarTable, CatalogueIsOrderedAndFindable) {
  const auto rows = var_catalogue();
  ASSERT_FALSE(rows.empty());
  for (const VarInfo& row : rows) {
    // find_var must return the address of the catalogue's own row, so var_catalogue has to hand
    // out its storage rather than a copy. A fresh table starts each id at its row's initial value.
    ASSERT_EQ(find_var(row.id), &row);
    EXPECT_EQ(VarTable().get(row.id), row.initial) << row.name;
  }
  // Id 2 has no row.
  EXPECT_EQ(find_var(2), nullptr);
  EXPECT_STREQ(find_var(604)->name, "sim time, s");
}

// Text variables: the world's text, none while held, and none for an id
// that carries no text.
TEST(VarTable, TextVariables) {
  VarTable v;
  EXPECT_TRUE(is_text_var(var::kNav1Ident));
  EXPECT_TRUE(is_text_var(var::kNav2Ident));
  EXPECT_FALSE(is_text_var(var::kNav1Obs));
  EXPECT_FALSE(is_text_var(0xFFFFFFFFu));
  // A text variable's text starts as an empty string, not null.
  ASSERT_NE(v.text(var::kNav1Ident), nullptr);
  EXPECT_STREQ(v.text(var::kNav1Ident), "");
  v.set_text(var::kNav1Ident, " RSB");
  EXPECT_STREQ(v.text(var::kNav1Ident), " RSB");
  EXPECT_STREQ(v.text(var::kNav2Ident), "");
  // Holding a text variable hides its text and drops set_text. Release brings back the text it had
  // before, not the dropped one.
  v.hold(var::kNav1Ident, 1.0);
  EXPECT_EQ(v.text(var::kNav1Ident), nullptr);
  v.set_text(var::kNav1Ident, "ABC");  // ignored while held
  v.release(var::kNav1Ident);
  EXPECT_STREQ(v.text(var::kNav1Ident), " RSB");
  // An id that carries no text ignores set_text and reads null.
  v.set_text(var::kNav1Obs, "X");
  EXPECT_EQ(v.text(var::kNav1Obs), nullptr);
}

}  // namespace
}  // namespace host
