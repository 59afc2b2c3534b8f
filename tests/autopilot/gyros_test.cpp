// The vertical gyros, the attitude monitor and the indicators' display values,
// stepped from explicit inputs: no host, no gauges.
#include "autopilot/gyros.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "autopilot/absu.h"

namespace {

using namespace autopilot;

// Non-finite values go in as a seed tick, as host readings and as a director bar, where each is
// expected to leave a finite result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kFastFrames = 18;  // one press of fast alignment

// Three powered gyros, seeded level (errors 0), in level flight with a
// running simulation; the monitor off unless a test turns it on.
struct Gyros : ::testing::Test {
  // The ABSU state is shared across frames: the both-channel alarm trigger and the engaged roll
  // and pitch channels live in it.
  GyroState g{};
  AbsuState s{};
  GyroInputs in{};

  void SetUp() override {
    g.seeded = 1;
    in.powered = {1, 1, 1};
    in.frame_active = 1;
  }
  // Every frame reuses the same inputs, so a change to `in` between calls takes effect from the
  // next frame.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) gyros_step(g, s, in);
  }
  // Gives gyro k a bank and pitch error (and the readings they make in
  // level flight).
  void error(int k, double bank, double pitch) {
    g.gyro[k].bank = g.gyro[k].bank_error = bank;
    g.gyro[k].pitch = g.gyro[k].pitch_error = pitch;
  }
  // The host reports bank as 0..360, so 350 stands for 10 degrees right wing down, as in the
  // frozen-gyro test.
  void host(double bank_0_360, double pitch) {
    in.host.bank = bank_0_360;
    in.host.pitch = pitch;
  }
  // Reads the trigger flag for one alarm, indexed by the enum's integer value.
  int alarm(Alarm a) const { return s.alarm_trigger[static_cast<int>(a)]; }
};

// Start ---------------------------------------------------------------------------

TEST(GyroSeed, TheTickPlacesEachGyroAndChoosesTheDrifts) {
  const struct {
    double tick;
    double pitch[3];
    double bank[3];
    double drift[3];
  } cases[] = {
      {0.0, {-46, -41, -37}, {-93, -53, -40}, {0.00015, -0.00015, 0.00015}},
      {76.9, {30, 35, 39}, {-17, 23, 36}, {-0.00015, 0.00015, 0.0001}},  // truncated
      {53.0, {7, 12, 16}, {-40, 0, 13}, {0.00015, -0.00015, 0.00015}},   // s mod 107 - 53 = 0
      {-1.0, {46, 41, 39}, {93, 53, 40}, {-0.00015, 0.00015, 0.0001}},   // remainders kept 0..m-1
      {kNaN, {-46, -41, -37}, {-93, -53, -40}, {0.00015, -0.00015, 0.00015}},
  };
  // A fresh state for each case matters: seeding an already seeded state leaves its gyros where
  // they are.
  for (const auto& c : cases) {
    GyroState g{};
    gyros_seed(g, c.tick);
    for (int k = 0; k < kGyros; ++k) {
      SCOPED_TRACE(testing::Message() << "tick " << c.tick << " gyro " << k + 1);
      // Seeding places the reading and the error at the same value, as a gyro reads its error in
      // level flight.
      EXPECT_EQ(g.gyro[k].pitch, c.pitch[k]);
      EXPECT_EQ(g.gyro[k].pitch_error, c.pitch[k]);
      EXPECT_EQ(g.gyro[k].bank, c.bank[k]);
      EXPECT_EQ(g.gyro[k].bank_error, c.bank[k]);
      EXPECT_EQ(g.gyro[k].bank_drift, c.drift[k]);
    }
  }
}

TEST(GyroSeed, ASecondConnectionLeavesTheGyrosInFlightAlone) {
  GyroState g{};
  gyros_seed(g, 0.0);
  g.gyro[0].bank_error = 0.5;
  gyros_seed(g, 76.0);
  EXPECT_EQ(g.gyro[0].bank_error, 0.5);
  // Gyro 2 keeps -41, its tick-0 pitch, where tick 76 would have placed 35.
  EXPECT_EQ(g.gyro[1].pitch, -41.0);
}

TEST_F(Gyros, BreakersOffFreezeTheStartReadingsAndAverageGyros2And3) {
  g = GyroState{};
  gyros_seed(g, 0.0);
  in.powered = {0, 0, 0};
  host(20.0, -5.0);
  frame(100);
  EXPECT_EQ(g.gyro[0].bank, -93.0);
  EXPECT_EQ(g.gyro[2].pitch, -37.0);
  // With all breakers off the readings stay at the tick-0 start, and the attitude is gyros 2 and 3
  // alone: bank (-53 + -40) / 2 = -46.5 and pitch (-41 + -37) / 2 = -39.
  EXPECT_DOUBLE_EQ(g.attitude.bank, -46.5);
  EXPECT_DOUBLE_EQ(g.attitude.pitch, -39.0);
  // The bank warnings read the averaged attitude: the right bank lamp.
  AbsuWarnings w{};
  AtState at{};
  FrameValues f{};
  AbsuInputs ain{};
  ain.ra_altitude = 3000.0;
  ain.gyro_bank = g.attitude.bank;
  warnings_step(w, s, at, f, ain);
  EXPECT_EQ(w.bank_below, 1);
  EXPECT_EQ(w.bank_above, 0);
}

// Readings and erection -------------------------------------------------------------

TEST_F(Gyros, BankReadingsWrapBothWaysAroundTheHostBank) {
  // The reading is the error plus the host bank taken as -180..180, wrapped back into that range:
  // -93 + (210 - 360) = -243 becomes 117, 10 + -10 = 0, and 0 + 180 comes out as -180.
  const struct {
    double bank_error;
    double host_bank;  // 0..360
    double reading;
  } cases[] = {
      {-93.0, 210.0, 117.0},  // -93 + -150: not -243
      {93.0, 150.0, -117.0}, {10.0, 350.0, 0.0}, {0.0, 180.0, -180.0}, {-20.0, 10.0, -10.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bank_error << " at " << c.host_bank);
    g = GyroState{};
    g.gyro[0].bank_error = c.bank_error;
    // Called directly with a host bank and a power triple, this checks the wrap without erection
    // or drift.
    bank_readings_step(g, c.host_bank, {1, 1, 1});
    EXPECT_DOUBLE_EQ(g.gyro[0].bank, c.reading);
  }
}

TEST_F(Gyros, PoweredGyrosErectTowardTheApparentVerticalAtTheErectionRate) {
  error(0, 5.0, -2.0);
  error(1, -5.0, 2.0);
  frame(100);
  // Erection moves each error by a fixed kErectionRate per frame toward zero, not in proportion to
  // the error, so 100 frames take off exactly 100 steps on both axes.
  EXPECT_NEAR(g.gyro[0].bank_error, 5.0 - 100 * kErectionRate, 1e-9);
  EXPECT_NEAR(g.gyro[0].pitch_error, -2.0 + 100 * kErectionRate, 1e-9);
  EXPECT_NEAR(g.gyro[1].bank_error, -5.0 + 100 * kErectionRate, 1e-9);
  EXPECT_NEAR(g.gyro[1].pitch_error, 2.0 - 100 * kErectionRate, 1e-9);
  // At the vertical the reading dithers within one step.
  frame(5000);
  // A fixed step can cross zero and come back, so the reading settles within one step of the
  // vertical rather than on it.
  EXPECT_NEAR(g.gyro[0].bank, 0.0, kErectionRate);
  EXPECT_NEAR(g.gyro[1].pitch, 0.0, kErectionRate);
}

TEST_F(Gyros, NoErectionWhileTheSimulationStandsAndAnUnpoweredGyroFreezes) {
  error(0, 5.0, -2.0);
  in.frame_active = 0;
  frame(50);
  EXPECT_EQ(g.gyro[0].bank_error, 5.0);
  EXPECT_EQ(g.gyro[0].pitch_error, -2.0);
  in.frame_active = 1;
  in.powered = {0, 1, 1};
  host(350.0, 4.0);  // 10 degrees right wing down, 4 nose down
  frame(50);
  EXPECT_EQ(g.gyro[0].bank, 5.0) << "frozen";
  EXPECT_EQ(g.gyro[0].pitch, -2.0);
  // While unpowered, the reading holds and the error follows the host: bank 5 - (-10) = 15, pitch
  // -2 - 4 = -6.
  EXPECT_DOUBLE_EQ(g.gyro[0].bank_error, 15.0);
  EXPECT_DOUBLE_EQ(g.gyro[0].pitch_error, -6.0);
  in.powered = {1, 1, 1};
  frame();
  EXPECT_NEAR(g.gyro[0].bank, 5.0, 2 * kErectionRate) << "powered again, it goes on from there";
}

TEST_F(Gyros, BankDriftsEveryRunningFrameEvenUnderTheTurnCutOff) {
  // 1000 frames at 0.00015 per frame must add exactly 0.15. The counter starts at its cap and the
  // turn rate is above 15, so no erection is expected to offset the drift.
  g.gyro[0].bank_drift = 0.00015;
  g.turn_counter = kTurnCounterMax;
  in.host.turn_rate = 384;  // standard rate right
  frame(1000);
  EXPECT_NEAR(g.gyro[0].bank_error, 0.15, 1e-9);
}

// The pendulum's bank is the host bank taken as -180..180 and held to ±80: 350 gives -10, 100
// gives 80, 190 gives -170 and then -80.
TEST(GyroApparentVertical, ACoordinatedTurnLooksLevelToThePendulum) {
  const struct {
    double vx, vy, turn_rate, bank;
    double expect;
    double tol;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {0, 0, 0, 350, -10, 1e-12},  // 0..360 taken both ways
      {0, 0, 0, 100, 80, 0},       // clamped
      {0, 0, 0, 190, -80, 0},
      // 400 km/h, standard rate right, its coordinated bank of 30.6 degrees
      // right wing down (the world's bank 329.4): within a few degrees of 0.
      {364.5 * 0.911, 0, 384, 329.4, 0, 6},
      {0, 364.5 * 0.911, -384, 30.6, 0, 6},  // a left turn, speed across
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.turn_rate << " at bank " << c.bank);
    GyroReadings h;
    h.vx = c.vx;
    h.vy = c.vy;
    h.turn_rate = c.turn_rate;
    h.bank = c.bank;
    EXPECT_NEAR(apparent_bank(h), c.expect, c.tol);
  }
}

// Fast alignment and the turn cut-off ----------------------------------------------

TEST_F(Gyros, OnePressRemoves13Point5DegreesAndZeroesWhatIsLeftUnder0Point8) {
  // One press moves each axis 13.5 degrees toward zero, then zeroes what is left under 0.8: -93
  // gives -79.5, 10 gives 0, 14.4 keeps 0.9, and -14.2 leaves -0.7, which is zeroed.
  const struct {
    double start;
    double after;
  } cases[] = {
      {-93.0, -79.5}, {13.5, 0.0}, {10.0, 0.0}, {0.5, 0.0}, {14.4, 0.9}, {-14.2, 0.0},
  };
  in.frame_active = 0;  // the slow erection stands, the pulse alone works
  in.fast_erection = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    g = GyroState{};
    error(0, c.start, c.start);
    frame(kFastFrames);
    EXPECT_NEAR(g.gyro[0].bank_error, c.after, 1e-9);
    EXPECT_NEAR(g.gyro[0].pitch_error, c.after, 1e-9);
  }
}

TEST_F(Gyros, FastAlignmentLeavesUnpoweredGyrosAndUnderTheCutOffTheBank) {
  error(0, 10.0, 10.0);
  error(1, 10.0, 10.0);
  in.powered = {0, 1, 1};
  // Both the counter at its cap and the cut-off flag are set, so the cut-off is in force from the
  // first fast frame.
  g.turn_counter = kTurnCounterMax;
  g.turn_cutoff = 1;
  in.host.turn_rate = 384;
  in.frame_active = 0;
  in.fast_erection = 1;
  frame(kFastFrames);
  EXPECT_EQ(g.gyro[0].bank, 10.0);
  EXPECT_EQ(g.gyro[0].pitch, 10.0);
  EXPECT_EQ(g.gyro[1].bank_error, 10.0) << "bank erection stopped in the turn";
  EXPECT_EQ(g.gyro[1].pitch_error, 0.0);
}

TEST_F(Gyros, TheTurnCounterCutsBankErectionFrom171FramesAndReleasesIt40AfterTheCap) {
  error(0, 5.0, 0.0);
  in.host.turn_rate = 20;
  // At a rate of 20 the counter rises by one a frame: 170 after 170 frames, with the cut-off still
  // off.
  frame(170);
  EXPECT_EQ(g.turn_counter, 170);
  EXPECT_EQ(g.turn_cutoff, 0);
  frame();
  EXPECT_EQ(g.turn_cutoff, 1) << "frame 171";
  const double held = g.gyro[0].bank_error;
  frame(100);
  EXPECT_EQ(g.turn_counter, kTurnCounterMax);
  EXPECT_EQ(g.gyro[0].bank_error, held) << "no bank erection under the cut-off";
  in.host.turn_rate = 0;
  // Once the rate drops to 0, the cut-off holds for 39 frames and releases on the 40th.
  frame(39);
  EXPECT_EQ(g.turn_cutoff, 1);
  frame();
  EXPECT_EQ(g.turn_cutoff, 0) << "40 frames after the turn";
  frame();
  // With the cut-off gone, bank erection resumes and the positive error shrinks below the held
  // value.
  EXPECT_LT(g.gyro[0].bank_error, held);
}

TEST_F(Gyros, OnlyATurnRateAbove15Counts) {
  const struct {
    double rate;
    int counter;
  } cases[] = {{15.0, 0}, {-15.0, 0}, {15.01, 10}, {-20.0, 10}, {1e308, 10}, {kNaN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    g = GyroState{};
    in.host.turn_rate = c.rate;
    frame(10);
    EXPECT_EQ(g.turn_counter, c.counter);
  }
}

// Averaging and protection ---------------------------------------------------------

TEST_F(Gyros, TheAverageLeavesOutBadGyrosAndHandlesTheWrapAt180) {
  // The average covers only the gyros not marked bad: {1,2,6} gives 3, or 4, 3.5 and 1.5 with gyro
  // 1, 2 or 3 left out. When gyro 1 is bad, gyros 2 and 3 are used even if more are bad. Banks are
  // averaged across 180: 179, 181 and 178 give 179.33.
  const struct {
    double bank[3];
    std::array<bool, 3> bad;
    double expect;
  } cases[] = {
      {{1, 2, 6}, {false, false, false}, 3},
      {{1, 2, 6}, {true, false, false}, 4},
      {{1, 2, 6}, {false, true, false}, 3.5},
      {{1, 2, 6}, {false, false, true}, 1.5},
      {{1, 2, 6}, {true, true, false}, 4},  // gyro 1's rule comes first
      {{1, 2, 6}, {true, true, true}, 4},
      {{179, -179, 178}, {false, false, false}, 179.3333333333333},
      {{-179, 179, 0}, {false, false, true}, -180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bank[0] << " " << c.bank[1] << " " << c.bank[2] << " bad "
                                    << c.bad[0] << c.bad[1] << c.bad[2]);
    for (int k = 0; k < kGyros; ++k) {
      g.gyro[k].bank = c.bank[k];
      g.gyro[k].pitch = c.bank[k];
    }
    const Attitude a = averaged_attitude(g, c.bad);
    EXPECT_NEAR(a.bank, c.expect, 1e-9);
    // Pitch is compared only for the small values; the ±180 wrap cases hold for bank alone.
    if (std::fabs(c.expect) < 100) {
      EXPECT_NEAR(a.pitch, c.expect, 1e-9);
    }
  }
}

TEST_F(Gyros, TwoBadGyrosOfEitherKindDropBothChannels) {
  const struct {
    std::array<int, 3> powered;
    std::array<int, 3> failed;
    bool drops;
  } cases[] = {
      {{1, 1, 1}, {0, 0, 0}, false}, {{0, 1, 1}, {0, 0, 0}, false},
      {{1, 1, 1}, {0, 0, 1}, false}, {{0, 1, 1}, {0, 0, 1}, true},  // one unpowered, one failed
      {{0, 0, 1}, {0, 0, 0}, true},  {{1, 1, 1}, {1, 1, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "powered " << c.powered[0] << c.powered[1] << c.powered[2]
                                    << " failed " << c.failed[0] << c.failed[1] << c.failed[2]);
    s = AbsuState{};
    g = GyroState{};
    s.roll_engaged = s.pitch_engaged = 1;
    in.powered = c.powered;
    for (int k = 0; k < kGyros; ++k) g.gyro[k].failed = c.failed[k];
    in.monitor_power = 1;
    frame();
    EXPECT_EQ(s.roll_engaged + s.pitch_engaged, c.drops ? 0 : 2);
    EXPECT_EQ(alarm(Alarm::kBothChannel), c.drops ? 1 : 0);
  }
}

TEST_F(Gyros, NothingEngagedNothingRaised) {
  in.powered = {0, 0, 0};
  frame();
  EXPECT_EQ(alarm(Alarm::kBothChannel), 0);
}

// The monitor ----------------------------------------------------------------------

TEST_F(Gyros, TheMonitorVotesOutTheOddGyro) {
  // A gyro fails when it differs from both others by more than 7 whole degrees in bank, or by 4 or
  // more in pitch (3.9 passes). When all three differ from each other, all fail. Bank differences
  // are taken across 180, so 179, -179 and 178 agree.
  const struct {
    double bank[3];
    double pitch[3];
    std::array<int, 3> failed;
  } cases[] = {
      {{10, 0, 0}, {0, 0, 0}, {1, 0, 0}},
      {{0, 10, 0}, {0, 0, 0}, {0, 1, 0}},
      {{0, 0, -10}, {0, 0, 0}, {0, 0, 1}},
      {{0, 10, 20}, {0, 0, 0}, {1, 1, 1}},
      {{7.9, 0, 0}, {0, 0, 0}, {0, 0, 0}},  // whole degrees: 7 is not above 7
      {{8.0, 0, 1}, {0, 0, 0}, {1, 0, 0}},
      {{8.0, 0, 7.0}, {0, 0, 0}, {0, 0, 0}},     // 1-2 above 7 but 3 not close to 2
      {{179, -179, 178}, {0, 0, 0}, {0, 0, 0}},  // the same attitude across 180
      {{0, 0, 0}, {0, 4, 0}, {0, 1, 0}},
      {{0, 0, 0}, {3.9, 0, 0}, {0, 0, 0}},
      {{0, 0, 0}, {0, 4, 8}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "bank " << c.bank[0] << " " << c.bank[1] << " " << c.bank[2] << " pitch "
                 << c.pitch[0] << " " << c.pitch[1] << " " << c.pitch[2]);
    g = GyroState{};
    for (int k = 0; k < kGyros; ++k) {
      g.gyro[k].bank = c.bank[k];
      g.gyro[k].pitch = c.pitch[k];
    }
    // Monitor power 1 with test position 1 is the setting that keeps failures.
    monitor_step(g, 1, 1);
    for (int k = 0; k < kGyros; ++k) EXPECT_EQ(g.gyro[k].failed, c.failed[k]) << "gyro " << k + 1;
  }
}

TEST_F(Gyros, FailuresStayUntilTheTestSwitchMovesOrTheMonitorIsOff) {
  const struct {
    int power;
    int test;
    int failed;
  } cases[] = {{1, 1, 1}, {1, 0, 0}, {1, 2, 0}, {0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "power " << c.power << " test " << c.test);
    g = GyroState{};
    g.gyro[0].failed = 1;  // the three agree again
    monitor_step(g, c.power, c.test);
    EXPECT_EQ(g.gyro[0].failed, c.failed);
  }
}

TEST_F(Gyros, TwoFailedFailTheThird) {
  g.gyro[0].failed = g.gyro[1].failed = 1;
  // Two failures fail the third even though all readings are level.
  monitor_step(g, 1, 1);
  EXPECT_EQ(g.gyro[2].failed, 1);
}

TEST_F(Gyros, AGyroTenDegreesOffInFlightFails) {
  in.monitor_power = 1;
  error(0, 10.0, 0.0);
  frame();
  EXPECT_EQ(g.gyro[0].failed, 1);
  EXPECT_EQ(g.gyro[1].failed + g.gyro[2].failed, 0);
  frame();
  // Once gyro 1 has failed, the attitude is the mean of gyros 2 and 3, which read 0.
  EXPECT_NEAR(g.attitude.bank, 0.0, 1e-9) << "the next frame averages 2 and 3";
}

// Every tick from 0 to 80 is expected to seed three gyros far enough apart that the monitor fails
// all of them.
TEST(GyroSeed, EverySeedBelow81StartsThreeDisagreeingGyros) {
  for (int tick = 0; tick < 81; ++tick) {
    GyroState g{};
    gyros_seed(g, tick);
    monitor_step(g, 1, 1);
    EXPECT_EQ(g.gyro[0].failed + g.gyro[1].failed + g.gyro[2].failed, 3) << "tick " << tick;
  }
}

// Hostile host values ----------------------------------------------------------------

TEST_F(Gyros, AHostValueThatIsNoNumberKeepsTheLastOne) {
  host(350.0, -3.0);
  in.host.turn_rate = 100;
  in.host.vx = 300;
  in.host.vy = 10;
  frame();
  // The snapshot lets every hostile field start from the same state, after one frame of finite
  // host values.
  const GyroState before = g;
  const double bad[] = {kNaN, kInf, -kInf};
  // Pointers to members let one loop give each of the five host fields NaN, +inf and -inf in turn.
  double GyroReadings::*const fields[] = {&GyroReadings::turn_rate, &GyroReadings::vx,
                                          &GyroReadings::vy, &GyroReadings::pitch,
                                          &GyroReadings::bank};
  for (auto field : fields) {
    for (double v : bad) {
      g = before;
      GyroInputs hostile = in;
      hostile.host.*field = v;
      gyros_step(g, s, hostile);
      GyroState expect = before;
      // The expectation is one frame with the previous finite inputs, so a non-finite field must
      // act exactly as if the last value had been repeated.
      gyros_step(expect, s, in);
      SCOPED_TRACE(v);
      EXPECT_EQ(g.apparent_bank, expect.apparent_bank);
      EXPECT_EQ(g.attitude.bank, expect.attitude.bank);
      EXPECT_EQ(g.attitude.pitch, expect.attitude.pitch);
    }
  }
}

TEST_F(Gyros, HugeHostValuesGiveFiniteReadings) {
  for (double v : {1e308, -1e308, 4.0e9}) {
    SCOPED_TRACE(v);
    g = GyroState{};
    // The aggregate sets all five host fields to the same huge value.
    in.host = GyroReadings{v, v, v, v, v};
    frame(3);
    for (const VerticalGyro& gy : g.gyro) {
      EXPECT_TRUE(std::isfinite(gy.bank) && std::isfinite(gy.pitch));
      EXPECT_LE(std::fabs(gy.bank), 180.0);
      EXPECT_LE(std::fabs(gy.pitch), 91.0);
    }
    EXPECT_TRUE(std::isfinite(g.attitude.bank) && std::isfinite(g.attitude.pitch));
    EXPECT_LE(std::fabs(g.apparent_bank), kApparentBankLimit);
  }
}

// Indicator display values -------------------------------------------------------------

TEST(AttitudeIndicatorDisplay, ScalesAndStops) {
  AttitudeIndicator a;
  const struct {
    double pitch, knob, sphere;
  } spheres[] = {{10, 0, 10}, {10, 135, 23.5}, {-35, -135, -40}, {39, 20, 40}};
  for (const auto& c : spheres) {
    a.pitch = c.pitch;
    a.knob = c.knob;
    EXPECT_DOUBLE_EQ(sphere_pitch(a), c.sphere) << c.pitch << " knob " << c.knob;
  }

  DirectorOutputs d;
  // A default DirectorOutputs has both bars hidden, parked at 60 for roll and -60 for pitch.
  EXPECT_EQ(roll_bar_position(d, 0), 60.0) << "hidden at the start";
  EXPECT_EQ(pitch_bar_position(d, 0), -60.0);
  d.roll_bar_hidden = d.pitch_bar_hidden = 0;
  const struct {
    double bar, roll, pitch;
  } bars[] = {{0, 0, 0}, {5, -14, 35}, {-30, 70, -70}, {kNaN, 0, 0}};
  for (const auto& c : bars) {
    d.roll_bar = d.pitch_bar = c.bar;
    EXPECT_DOUBLE_EQ(roll_bar_position(d, 0), c.roll) << c.bar;
    EXPECT_DOUBLE_EQ(pitch_bar_position(d, 0), c.pitch) << c.bar;
  }
  EXPECT_EQ(roll_bar_position(d, 1), 60.0) << "out of view while testing";
  EXPECT_EQ(pitch_bar_position(d, 1), -60.0);

  // The index positions stop at their limits: -200 gives -55 and 200 gives 50. The speed pointer
  // shows 0 when its first argument is 0, runs opposite to the value, and -80 stops at 55.
  EXPECT_DOUBLE_EQ(loc_index_position(40), 25);
  EXPECT_DOUBLE_EQ(loc_index_position(-200), -55);
  EXPECT_DOUBLE_EQ(gs_index_position(60), 30);
  EXPECT_DOUBLE_EQ(gs_index_position(200), 50);
  EXPECT_DOUBLE_EQ(speed_pointer_position(0, 30), 0);
  EXPECT_DOUBLE_EQ(speed_pointer_position(1, 30), -30);
  EXPECT_DOUBLE_EQ(speed_pointer_position(1, -80), 55);

  const struct {
    int flag, test;
    double shown;
  } flags[] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 1, 0}};
  for (const auto& c : flags)
    EXPECT_EQ(director_flag(c.flag, c.test), c.shown) << c.flag << " test " << c.test;

  EXPECT_DOUBLE_EQ(slip_x(40), 13);
  EXPECT_DOUBLE_EQ(slip_y(-127), -11);
}

TEST(AttitudeIndicatorDisplay, TheGyroFlagHidesOnlyWhenAllIsWell) {
  const struct {
    int breaker, fast, test, failed;
    bool shown;
  } cases[] = {
      {1, 0, 1, 0, false}, {0, 0, 1, 0, true}, {1, 1, 1, 0, true},
      {1, 0, 0, 0, true},  {1, 0, 2, 0, true}, {1, 0, 1, 1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gyro_flag_shown(c.breaker, c.fast, c.test, c.failed), c.shown)
        << c.breaker << c.fast << c.test << c.failed;
}

TEST(AttitudeIndicatorDisplay, TheFrameCopiesTheGyroAndKeepsAFiniteBall) {
  AttitudeIndicator a;
  VerticalGyro gy;
  gy.bank = -12.5;
  gy.pitch = 3.0;
  indicator_frame(a, gy, 50.0);
  EXPECT_EQ(a.bank, -12.5);
  EXPECT_EQ(a.pitch, 3.0);
  EXPECT_EQ(a.ball, 50.0);
  // A NaN ball keeps the last value of 50, and -1e308 stops at -80.
  indicator_frame(a, gy, kNaN);
  EXPECT_EQ(a.ball, 50.0);
  indicator_frame(a, gy, -1e308);
  EXPECT_EQ(a.ball, -80.0);
}

}  // namespace
