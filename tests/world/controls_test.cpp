// The controls as the modules' key events and the `controls` verb set them,
// read back through the catalogue rows: signs, echoes, clamping, the last
// event of a frame, and the rows both modes publish.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/controls.h"
#include "host/world_model.h"

namespace host {
namespace {

constexpr double kFps = 18.0;

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

class ControlEvents : public ::testing::Test {
 protected:
  ControlEvents() { world.publish(vars); }

  // As `event ID VALUE` hands it on: a negative value as 32-bit two's complement.
  void event(u32 id, std::int64_t value) {
    world.on_key_event(id, static_cast<u32>(value & 0xFFFFFFFF), vars);
  }
  void controls(const std::string& text) {
    ControlSettings s;
    std::string why;
    ASSERT_TRUE(parse_controls(words(text), &s, &why)) << why;
    world.set_controls(s);
    world.publish(vars);
  }
  void aircraft(const std::string& text) {
    std::vector<Setting> settings;
    std::string why;
    ASSERT_TRUE(parse_aircraft(words(text), &settings, &why)) << why;
    world.set_aircraft(settings);
    world.publish(vars);
  }
  void run(double seconds) {
    const long n = std::lround(seconds * kFps);
    for (long i = 0; i < n; ++i) world.step(1.0 / kFps, 1.0 / kFps, vars);
  }

  WorldModel world;
  VarTable vars;
};

// Each event moves its row as the catalogue states, at once, read signed
// and clamped.
TEST_F(ControlEvents, EventsMoveTheirRowsSignedAndClamped) {
  struct Case {
    const char* what;
    u32 id;
    std::int64_t value;
    u32 row;
    double expected;
  };
  const Case cases[] = {
      // elevator + nose down; 317 is its negative, + nose up
      {"elevator nose down", 65694, 4096, 317, -4096},
      {"elevator nose up (negative word)", 65694, -4096, 317, 4096},
      {"elevator clamped", 65694, 40000, 317, -16384},
      {"elevator clamped below", 65694, -40000, 317, 16384},
      {"elevator as an unsigned word", 65694, 0xFFFFF000, 317, 4096},
      // aileron + rolls left; 313 is its negative, + rolls right
      {"aileron left", 65695, 8000, 313, -8000},
      {"aileron right", 65695, -8000, 313, 8000},
      {"aileron clamped", 65695, -99999, 313, 16384},
      // stabilizer as last set, + nose up; 783 its angle
      {"stabilizer", 65706, 8192, 318, 8192},
      {"stabilizer negative", 65706, -16384, 318, -16384},
      {"stabilizer clamped", 65706, 70000, 318, 16384},
      {"stabilizer angle", 65706, 8192, 783, 0.05},
      // levers 0..16384 -> 0..1
      {"lever 1", 65820, 8192, 558, 0.5},
      {"lever 2", 65821, 16384, 568, 1.0},
      {"lever 3 clamped", 65822, 20000, 578, 1.0},
      {"lever 3 negative is idle", 65822, -5000, 578, 0.0},
      // spoilers
      {"spoiler handle", 65786, 12000, 325, 12000},
      {"spoiler handle clamped", 65786, -1, 325, 0},
      // flaps: the handle jumps to its detent
      {"flaps detent 0", 65595, 0, 328, 0},
      {"flaps detent 1", 65597, 0, 328, 4096},
      {"flaps detent 2", 65599, 0, 328, 8192},
      {"flaps detent 3", 65601, 0, 328, 12288},
      {"flaps detent 4", 65603, 0, 328, 16383},
      {"flaps one down", 65758, 0, 328, 4096},
      // gear handle
      {"gear up", 66079, 0, 331, 0},
      {"gear down", 66080, 0, 331, 16383},
      // brakes: the larger side
      {"brakes", 65588, 0, 322, 16384},
      {"left brake", 65720, 0, 322, 16384},
      {"right brake", 65721, 0, 322, 16384},
      {"left brake axis off", 66387, -16384, 322, 0},
      {"left brake axis half", 66387, 0, 322, 8192},
      {"right brake axis full", 66388, 16384, 322, 16384},
      // aileron trim steps, sign of the aileron event
      {"aileron trim +", 66276, 0, 785, 0.01},
      {"aileron trim -", 66277, 0, 785, -0.01},
      // simulator autopilot off
      {"sim autopilot off", 65791, 0, 103, 0},
  };
  for (const Case& c : cases) {
    WorldModel w;
    VarTable v;
    w.publish(v);
    w.on_key_event(c.id, static_cast<u32>(c.value & 0xFFFFFFFF), v);
    EXPECT_NEAR(v.get(c.row), c.expected, 1e-9) << c.what;
  }
}

TEST_F(ControlEvents, RowsStartAsTheAircraftStands) {
  EXPECT_EQ(vars.get(331), 16383.0);  // gear handle down
  EXPECT_EQ(vars.get(333), 16383.0);  // gear down and locked
  EXPECT_EQ(vars.get(290), 13000.0);
  EXPECT_NEAR(vars.get(289) / 8388608.0, 20000.0 / (13000.0 * 3.039), 1e-12);
  for (u32 row : {313u, 317u, 318u, 325u, 328u, 558u, 568u, 578u, 785u, 787u, 868u, 907u})
    EXPECT_EQ(vars.get(row), 0.0) << row;
}

TEST_F(ControlEvents, TheLastEventOfAFrameWinsAndASurfaceNothingReachesStaysPut) {
  event(65694, 1000);
  event(65694, -3000);
  event(65695, 500);
  EXPECT_EQ(vars.get(317), 3000.0);
  run(1.0);
  EXPECT_EQ(vars.get(317), 3000.0);
  EXPECT_EQ(vars.get(313), -500.0);
  EXPECT_EQ(world.value(WorldKey::kElevator), -3000.0);
}

TEST_F(ControlEvents, ReverseLeversStepDownToTheStopAndLeverTwoHasNone) {
  for (int i = 0; i < 5; ++i) event(65966, 0);
  EXPECT_NEAR(vars.get(558), -0.10, 1e-12);
  for (int i = 0; i < 50; ++i) event(65976, 0);
  EXPECT_NEAR(vars.get(578), -0.25, 1e-12);
  controls("throttle2 -0.2");
  EXPECT_EQ(vars.get(568), 0.0);
}

TEST_F(ControlEvents, FlapsStepWithinTheirDetentsAndMoveAtTheirRate) {
  event(65759, 0);  // up from 0: stays
  EXPECT_EQ(vars.get(328), 0.0);
  for (int i = 0; i < 6; ++i) event(65758, 0);
  EXPECT_EQ(vars.get(328), 16383.0);
  run(10.0);
  EXPECT_NEAR(vars.get(907), 15.0, 1e-9);  // 1.5 degrees per second
  run(30.0);
  EXPECT_NEAR(vars.get(907), 45.0, 1e-9);
}

TEST_F(ControlEvents, GearTakesTenSecondsEachWay) {
  event(66079, 0);
  run(5.0);
  EXPECT_NEAR(vars.get(333), 16383.0 / 2.0, 1.0);
  run(5.1);
  EXPECT_EQ(vars.get(333), 0.0);
  EXPECT_EQ(world.value(WorldKey::kGear), 0.0);
}

TEST_F(ControlEvents, BrakePulsesLastOneFrameAndTheAxisHolds) {
  event(65588, 0);
  EXPECT_EQ(vars.get(322), 16384.0);
  run(2.0 / kFps);
  EXPECT_EQ(vars.get(322), 0.0);
  event(66388, 8192);  // three quarters
  run(1.0);
  EXPECT_EQ(vars.get(322), 12288.0);
}

TEST_F(ControlEvents, SpoilerToggleAndTrimLimits) {
  event(65589, 0);
  EXPECT_EQ(vars.get(325), 16384.0);
  event(65589, 0);
  EXPECT_EQ(vars.get(325), 0.0);
  for (int i = 0; i < 150; ++i) event(66276, 0);
  EXPECT_NEAR(vars.get(785), 1.0, 1e-12);
}

TEST_F(ControlEvents, TheControlsVerbSetsHoldsAndRamps) {
  controls("elevator 2000 aileron -1000 rudder 300 stab 4096 throttle 0.5 spoilers 100 flaps 2 "
           "gear up brakes 0.5 parking 1 aileron_trim 0.2 rudder_trim -0.3");
  EXPECT_EQ(vars.get(317), -2000.0);
  EXPECT_EQ(vars.get(313), 1000.0);
  EXPECT_EQ(vars.get(318), 4096.0);
  EXPECT_EQ(vars.get(558), 0.5);
  EXPECT_EQ(vars.get(568), 0.5);
  EXPECT_EQ(vars.get(578), 0.5);
  EXPECT_EQ(vars.get(325), 100.0);
  EXPECT_EQ(vars.get(328), 8192.0);
  EXPECT_EQ(vars.get(331), 0.0);
  EXPECT_EQ(vars.get(322), 8192.0);
  EXPECT_EQ(vars.get(868), 1.0);
  EXPECT_EQ(vars.get(785), 0.2);
  EXPECT_EQ(vars.get(787), -0.3);

  // Linear over T simulated seconds; an event replaces the ramp.
  controls("elevator 4000 throttle1 1 over 2");
  run(1.0);
  EXPECT_NEAR(vars.get(317), -3000.0, 1e-6);
  EXPECT_NEAR(vars.get(558), 0.75, 1e-9);
  event(65694, 0);
  run(2.0);
  EXPECT_EQ(vars.get(317), 0.0);
  EXPECT_EQ(vars.get(558), 1.0);
}

TEST_F(ControlEvents, BadControlsAreRefusedWithAReason) {
  const char* bad[] = {
      "",                  "elevator",           "elevator 16385",     "aileron nan",
      "throttle -0.3",     "throttle1 1.01",     "flaps 5",            "flaps 1.5",
      "gear sideways",     "brakes 2",           "parking 0.5",        "aileron_trim 1.1",
      "warp 1",            "elevator 0 over 0",  "elevator 0 over -1", "elevator 0 over inf",
      "over 2",            "elevator 0 over 1 over 2",
  };
  for (const char* text : bad) {
    ControlSettings s;
    std::string why;
    EXPECT_FALSE(parse_controls(words(text), &s, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

// The rows the autopilot reads in kinematics: the heading rate from the
// turn, the vertical speed in ft/s, and a centred ball.
TEST_F(ControlEvents, KinematicTurnsPublishTheHeadingRateAndACentredBall) {
  struct Case {
    double target;
    double rate_row;
  };
  for (const Case& c : {Case{90.0, 384.0}, Case{270.0, -384.0}}) {
    WorldModel w;
    VarTable v;
    std::vector<Setting> s;
    std::string why;
    ASSERT_TRUE(parse_aircraft(words("alt 3000 heading 0 ias 400 vs 5"), &s, &why));
    w.set_aircraft(s);
    FlyTargets t;
    ASSERT_TRUE(parse_fly(words("heading " + std::to_string(c.target) + " rate 3"), &t, &why));
    w.fly(t);
    for (int i = 0; i < 36; ++i) w.step(1.0 / kFps, 1.0 / kFps, v);
    EXPECT_NEAR(v.get(70), c.rate_row, 1e-9) << c.target;
    EXPECT_EQ(v.get(69), 0.0);
    EXPECT_NEAR(v.get(556), 5.0 / 0.3048, 1e-9);
  }
}

}  // namespace
}  // namespace host
