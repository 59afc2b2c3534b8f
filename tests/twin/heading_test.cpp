// The twin's heading systems: the six-second tick, the meridian
// convergence, the GIK's slaving and matching, the GPK-52's drift, setting
// and power, the starting draws, the readouts and USH; driven through the
// module's gauges on a fake host where the panel matters.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

#include "frame/gauge.h"
#include "tests/navcomplex/module_fixture.h"
#include "twin/heading.h"
#include "twin/phase_tick.h"
#include "twin/state.h"

namespace {

using namespace frame;
using namespace frame::testing;
using twin::HeadingSystems;
using twin::twin_state;

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(PhaseTick, FiresOncePerPeriod) {
  const struct {
    int modulus, offset;
    int frames_per_count;  // frames the counter stands on each value
    int frames;
    int expected;
  } cases[] = {
      {6, 3, 18, 60 * 18, 10},  // the heading systems: 60 s of clock at 18 fps
      {2, 1, 1, 100, 49},       // the later users, on the tick count
      {4, 2, 1, 100, 24},
      {7, 3, 1, 100, 14},
  };
  for (const auto& c : cases) {
    twin::PhaseTick t{c.modulus, c.offset};
    int n = 0;
    for (int f = 0; f < c.frames; ++f) n += twin::phase_tick(t, f / c.frames_per_count) ? 1 : 0;
    EXPECT_EQ(n, c.expected) << c.modulus << "/" << c.offset;
  }
}

TEST(PhaseTick, HeldCounterFiresAtMostOnce) {
  const struct {
    double held;
    int expected;
  } cases[] = {{1.0, 0}, {0.0, 1}, {6.0, 1}, {5.9, 0}, {kNaN, 1}, {kInf, 0}, {-6.0, 1}};
  for (const auto& c : cases) {
    twin::PhaseTick t{6, 3};
    int n = 0;
    for (int f = 0; f < 1000; ++f) n += twin::phase_tick(t, c.held) ? 1 : 0;
    EXPECT_EQ(n, c.expected) << c.held;
  }
}

TEST(HeadingAngles, IntoRangeWrapsFullyAndKeepsTheEnds) {
  const struct {
    double deg, in360, in180;
  } cases[] = {
      {0, 0, 0},         {360, 360, 0},      {-180, 180, -180}, {180, 180, 180},
      {-3, 357, -3},     {-363, 357, -3},    {725, 5, 5},       {1080.5, 0.5, 0.5},
      {-330, 30, 30},    {330, 330, -30},    {kNaN, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(twin::into360(c.deg), c.in360, 1e-9) << c.deg;
    EXPECT_NEAR(twin::into180(c.deg), c.in180, 1e-9) << c.deg;
  }
}

// Steps of longitude at 30 N: a step above 0.05 degrees turns the
// convergence by -sin(lat) x step; smaller ones add up until they pass it.
TEST(Convergence, StepsOnlyBeyondATwentiethOfADegree) {
  const struct {
    const char* what;
    double start;
    std::initializer_list<double> longitudes;
    double expected;
  } cases[] = {
      {"1 east in one step", 10.0, {11.0}, -0.5},
      {"1 west", 10.0, {9.0}, 0.5},
      {"0.04", 10.0, {10.04}, 0.0},
      {"0.04 then 0.02 more", 10.0, {10.04, 10.06}, -0.03},
      {"exactly 0.05", 0.0, {0.05}, 0.0},
      {"0.2 east across the date line", 179.9, {-179.9}, -0.1},
      {"0.2 west across the date line", -179.9, {179.9}, 0.1},
  };
  for (const auto& c : cases) {
    HeadingSystems h;
    h.latitude = 30.0;
    h.longitude = h.conv_lon_ref = c.start;
    for (double lon : c.longitudes) {
      h.longitude = lon;
      twin::convergence_step(h);
    }
    // sin(30) is 0.5 within 4e-9 with the computer's degree factor.
    EXPECT_NEAR(h.convergence, c.expected, 1e-8) << c.what;
  }
}

TEST(Convergence, HostValuesThatAreNotFiniteKeepThePosition) {
  HeadingSystems h;
  twin::read_position(h, 30.0 / twin::kLatitudeUnit, 10.0 / twin::kLongitudeUnit);
  for (double bad : {kNaN, kInf, -kInf}) {
    twin::read_position(h, bad, bad);
    EXPECT_NEAR(h.latitude, 30.0, 1e-9);
    EXPECT_NEAR(h.longitude, 10.0, 1e-9);
  }
  EXPECT_EQ(twin::read_heading(kNaN, 42.0), 42.0);
  EXPECT_EQ(twin::read_heading(-kInf, 42.0), 42.0);
  EXPECT_NEAR(twin::read_heading(-10.0, 42.0), 350.0, 1e-12);
  EXPECT_NEAR(twin::read_heading(1e300, 42.0), std::fmod(1e300, 360.0), 1e-6);
}

// Matching: 0.5 degrees a frame, 0.15 within a degree of the target, toward
// it; the unit follows the true heading plus the offset.
TEST(Gik, MatchingRate) {
  const struct {
    double error;  // unit - magnetic
    double step;   // of the offset in one matching frame
  } cases[] = {{5.0, -0.5}, {0.8, -0.15}, {-0.8, 0.15}, {-5.0, 0.5}, {1.0, -0.5}, {-179.0, 0.5}};
  for (const auto& c : cases) {
    HeadingSystems h;
    h.pt1000_switch = h.gik_switch = 1;
    h.true_heading = 100.0;
    h.magnetic_heading = 100.0 - c.error;
    h.gik_offset = 0.0;
    h.gik_unit = 100.0;
    h.matching = 1;
    h.gik_tick.k = 1;  // no tick at clock 0
    twin::gik_step(h, 1, 0.0);
    EXPECT_NEAR(h.gik_offset, c.step, 1e-12) << c.error;
  }
}

// The error is taken the short way even when unit and target lie many
// turns apart in their sums.
TEST(Gik, ErrorIsTheShortWay) {
  HeadingSystems h;
  h.pt1000_switch = h.gik_switch = 1;
  h.true_heading = 10.0;
  h.convergence = -350.0;
  h.gik_offset = 330.0;  // unit = 10 - 350 + 330 = -10 -> 350
  h.magnetic_heading = 20.0;
  h.gik_tick.k = 1;
  twin::gik_step(h, 1, 0.0);
  EXPECT_NEAR(h.gik_unit, 350.0, 1e-9);
  EXPECT_NEAR(h.gik_error, -30.0, 1e-9);
  EXPECT_EQ(h.gik_dir, 1.0) << "slews up through 0, not 330 degrees down";
}

TEST(Gik, SlavingAndLatitudeDriftAtTheTick) {
  HeadingSystems h;
  h.pt1000_switch = h.gik_switch = 1;
  h.latitude = 55.0;
  h.true_heading = h.magnetic_heading = 100.0;
  h.gik_offset = 0.8;  // error 0.8: 0.15 toward the target
  twin::gik_step(h, 1, 0.0);  // arms
  EXPECT_NEAR(h.gik_offset, 0.8, 1e-12);
  twin::gik_step(h, 1, 0.0);  // fires
  EXPECT_NEAR(h.gik_offset, 0.8 - 0.15, 1e-12);
  // Unpowered: the tick only wraps.
  h.pt1000_switch = 0;
  h.gik_offset = -0.5;
  for (int s = 1; s <= 12; ++s) twin::gik_step(h, 1, s);
  EXPECT_GE(h.gik_offset, 0.0);
  EXPECT_LT(h.gik_offset, 360.0);
}

// The GPK-52's latitude drift at each tick: (sin corrector - sin latitude)
// x 0.025, only with power.
TEST(Gpk, LatitudeDriftPerTick) {
  const struct {
    double latitude, corrector;
    int power;
    double expected;
  } cases[] = {
      {55, 55, 1, 0.0},
      {45, 55, 1, (std::sin(55 * 0.017452006980802792) - std::sin(45 * 0.017452006980802792)) * 0.025},
      {45, 55, 0, 0.0},
      {60, 55, 1, (std::sin(55 * 0.017452006980802792) - std::sin(60 * 0.017452006980802792)) * 0.025},
  };
  for (const auto& c : cases) {
    HeadingSystems h;
    h.pt1000_switch = h.gpk_switch = 1;
    h.ac_power = c.power;
    h.latitude = c.latitude;
    h.gpk_latitude = c.corrector;
    h.gpk_drift = h.gpk_gyro = 10.0;
    h.true_heading = 0.0;
    twin::gpk_step(h, 1, 0.0);  // arms
    twin::gpk_step(h, 1, 0.0);  // fires
    EXPECT_NEAR(h.gpk_drift, 10.0 + c.expected, 1e-12) << c.latitude << " " << c.power;
  }
  EXPECT_NEAR((std::sin(55 * 0.017452006980802792) - std::sin(45 * 0.017452006980802792)) * 0.025,
              0.0028, 0.00005);
}

TEST(Draws, FromTheTickCountAndTheSimulatedTime) {
  const struct {
    double tick;
    double unit, heading, random_drift;
  } ticks[] = {
      {12, 100.2, 142.8, -8 / 6666.0},
      {44 * 31 * 41 + 43, 43 * 8.35, (43 % 31) * 11.9, (43 % 41 - 20) / 6666.0},
      {kNaN, 0, 0, -20 / 6666.0},
      {-5, 39 * 8.35, 26 * 11.9, (36 - 20) / 6666.0},  // a damaged count still draws in range
  };
  for (const auto& c : ticks) {
    HeadingSystems h;
    h.true_heading = 30.0;
    h.longitude = 37.6;
    twin::gik_connect(h, c.tick);
    EXPECT_NEAR(h.gik_unit, c.unit, 1e-9) << c.tick;
    EXPECT_NEAR(h.gik_heading, c.heading, 1e-9) << c.tick;
    EXPECT_NEAR(h.gik_random_drift, c.random_drift, 1e-7) << c.tick;
    EXPECT_EQ(h.conv_lon_ref, 37.6);
    EXPECT_NEAR(twin::into180(h.gik_offset + 30.0 - c.unit), 0.0, 1e-9) << "the offset holds the unit";
  }
  const struct {
    double time, drift;
  } times[] = {{0, 0}, {100, 16 * 8.7}, {100.9, 16 * 8.7}, {-5, 0}, {kNaN, 0}, {1e308, 3 * 8.7}};
  for (const auto& c : times) {
    HeadingSystems h;
    h.true_heading = 30.0;
    twin::gpk_connect(h, c.time);
    EXPECT_NEAR(h.gpk_drift, c.drift, 1e-9) << c.time;
    EXPECT_NEAR(h.gpk_gyro, c.drift + 30.0, 1e-9) << c.time;
  }
}

TEST(Ush, PointersFollowTheirSourceWhilePowered) {
  twin::UshInputs in;
  in.adf_on = {1, 0};
  in.adf_bearing = {45.0, 90.0};
  in.vor1_bearing = 120.0;
  in.vor2_bearing = 200.0;
  in.kurs1_on = 1;
  in.kurs2_on = 1;
  HeadingSystems h;
  h.ush_pointer_1 = h.ush_pointer_2 = 7.0;
  twin::ush_frame(h, 1, in);
  EXPECT_EQ(h.ush_pointer_1, 45.0);
  EXPECT_EQ(h.ush_pointer_2, 7.0) << "the second ADF unpowered keeps its last bearing";
  h.ush_switch_1 = h.ush_switch_2 = 0;
  twin::ush_frame(h, 1, in);
  EXPECT_EQ(h.ush_pointer_1, 120.0);
  EXPECT_EQ(h.ush_pointer_2, 200.0);
  in.vor1_bearing = 5.0;
  twin::ush_frame(h, 0, in);
  EXPECT_EQ(h.ush_pointer_1, 120.0) << "no DC power: the pointer stays";
  in.vor1_bearing = kNaN;
  twin::ush_frame(h, 1, in);
  EXPECT_EQ(h.ush_pointer_1, 120.0);
}

// Through the gauges, in panel order.
class HeadingPanel : public ModuleGauges {
 protected:
  void SetUp() override {
    connect(lookup_by_id);
    vars()[twin::var::kBatteryMaster] = 1.0;
    vars()[twin::var::kClockSeconds] = 1.0;  // held: no tick
    twin_state() = twin::TwinState{};
    twin_state().config = twin::default_config();
  }
  static constexpr const char* kOrder[] = {"NAVGAU_System", "GPK52_IND", "GPK52_PULT",
                                           "GIK_sogl_key", "GIK_Ext", "USH"};
  static void attach() {
    for (const char* g : kOrder) service(g, kConnectWindow);
  }
  static void frames(int n = 1) {
    for (int i = 0; i < n; ++i)
      for (const char* g : kOrder) service(g, kPreUpdate);
  }
  static void position(double lat, double lon) {
    vars()[twin::var::kLatitude] = lat / twin::kLatitudeUnit;
    vars()[twin::var::kLongitude] = lon / twin::kLongitudeUnit;
  }
  static void power_on() {
    click("AZS_PT1000", "pt1000_switch");
    click("AZS_GIK", "gik_switch");
    click("GPK52_PULT", "gpk_switch");
  }
  static HeadingSystems& h() { return twin_state().heading; }
};

// Service 14 takes the present longitude as the convergence's reference:
// the first frame adds nothing.
TEST_F(HeadingPanel, ConnectionTakesTheLongitudeAfresh) {
  position(55.75, 37.6);
  attach();
  frames(2);
  EXPECT_EQ(h().convergence, 0.0);
}

// A click on the matching button: 9 frames of matching at 0.5 a frame
// bring the drawn unit (100.2, tick 12) to 95.7 against the magnetic 95.
TEST_F(HeadingPanel, MatchingClick) {
  vars()[twin::var::kTickCount] = 12.0;
  vars()[twin::var::kTrueHeading] = 100.0;
  vars()[81] = 95.0;
  power_on();
  attach();
  EXPECT_NEAR(h().gik_unit, 100.2, 1e-9);
  frames(2);
  EXPECT_NEAR(value("USH", "gik_heading"), 100.2, 1e-9) << "the draw holds with the GIK powered";
  click("GIK_sogl_key", "matching_frames");
  EXPECT_EQ(twin_state().ap.settle_frames, twin::kMatchingSettleFrames);
  int lit = 0;
  for (int f = 0; f < 30; ++f) {
    frames();
    lit += value("GIK_sogl_key", "lamp_matching") == 0.0 ? 1 : 0;
  }
  EXPECT_EQ(lit, 9);
  EXPECT_NEAR(value("USH", "gik_heading"), 95.7, 1e-9);
  EXPECT_NEAR(value("GIK_Ext", "gik_heading"), 95.7, 1e-9);
}

// Held for long enough, the GIK comes to within 0.15 of the magnetic
// heading whatever its draw.
TEST_F(HeadingPanel, HeldMatchingComesToTheMagneticHeading) {
  for (double tick : {0.0, 7.0, 30.0, 43.0}) {
    twin_state() = twin::TwinState{};
    vars()[twin::var::kTickCount] = tick;
    vars()[twin::var::kTrueHeading] = 200.0;
    vars()[81] = 190.0;
    power_on();
    attach();
    for (int f = 0; f < 400; ++f) {
      click("GIK_sogl_key", "matching_frames");
      frames();
    }
    EXPECT_NEAR(twin::into180(h().gik_heading - 190.0), 0.0, 0.1500001) << tick;
  }
}

TEST_F(HeadingPanel, GpkFollowsTheConvergenceAndItsDisplaysWrap) {
  position(30.0, 10.0);
  vars()[twin::var::kSimTime] = 0.0;
  vars()[twin::var::kTrueHeading] = 100.0;
  power_on();
  attach();
  frames(2);
  EXPECT_NEAR(value("GIK_Ext", "gpk_heading"), 100.0, 1e-9);
  position(30.0, 11.0);
  frames();
  EXPECT_NEAR(value("GIK_Ext", "gpk_heading"), 99.5, 1e-8);
  EXPECT_NEAR(value("GPK52_IND", "gpk_heading"), 9.5, 1e-8);
  click("GPK52_PULT", "gpk_set_inc_0.25");  // shows the readout
  frames();
  EXPECT_EQ(text("GPK52_PULT", "gpk_heading_text"), "99.8");
  // A negative heading is passed on; each display wraps it.
  h().convergence = -3.25;
  vars()[twin::var::kTrueHeading] = 0.0;
  frames();
  EXPECT_NEAR(h().gpk_heading, -3.0, 1e-9);
  EXPECT_EQ(text("GPK52_PULT", "gpk_heading_text"), "357.0");
  EXPECT_NEAR(value("GIK_Ext", "gpk_heading"), 357.0, 1e-9);
  EXPECT_NEAR(value("GPK52_IND", "gpk_heading"), 267.0, 1e-9);
}

// Readouts that a one-step wrap would leave a turn out, and the longest
// texts.
TEST_F(HeadingPanel, ReadoutTexts) {
  const struct {
    double gpk_heading;
    const char* text;
  } cases[] = {{-363.0, "357.0"}, {359.96, "360.0"}, {725.0, "5.0"}, {0.04, "0.0"}};
  attach();
  for (const auto& c : cases) {
    h().gpk_heading = c.gpk_heading;  // unpowered: held
    click("GPK52_PULT", "gpk_set_dec_2");
    frames();
    EXPECT_EQ(text("GPK52_PULT", "gpk_heading_text"), c.text) << c.gpk_heading;
    EXPECT_GE(value("GIK_Ext", "gpk_heading"), 0.0);
  }
  click("USH", "ush_correction_dec", kMouseLeft, 150);
  EXPECT_EQ(h().ush_correction, -50.0);
  frames();
  EXPECT_EQ(text("USH", "ush_correction_text"), "-50.0");
  click("GPK52_IND", "gpk_course_dec");
  frames();
  EXPECT_EQ(h().gpk_course, 359.0);
  EXPECT_EQ(text("GPK52_IND", "gpk_course"), "359");
  frames(72);
  EXPECT_TRUE(hidden("GPK52_IND", "gpk_course"));
  click("GPK52_IND", "gpk_ind_frames=72");
  frames();
  EXPECT_FALSE(hidden("GPK52_IND", "gpk_course"));
}

// AZS_PT1000 off: both gyros hold their direction while the aircraft
// turns, and resume from it.
TEST_F(HeadingPanel, GyrosHoldWithoutAcPower) {
  vars()[twin::var::kTrueHeading] = 100.0;
  vars()[81] = 100.0;
  power_on();
  attach();
  frames(3);
  const double gpk = h().gpk_heading, gik = h().gik_heading;
  click("AZS_PT1000", "pt1000_switch");
  vars()[twin::var::kTrueHeading] = 130.0;
  frames(5);
  EXPECT_EQ(h().ac_power, 0);
  EXPECT_NEAR(h().gpk_heading, gpk, 1e-9);
  EXPECT_NEAR(h().gik_heading, gik, 1e-9);
  click("AZS_PT1000", "pt1000_switch");
  frames(2);
  EXPECT_NEAR(h().gpk_heading, gpk, 1e-9) << "resumed from the held direction";
  EXPECT_NEAR(h().gik_heading, gik, 1e-9);
  vars()[twin::var::kTrueHeading] = 140.0;
  frames(2);
  EXPECT_NEAR(h().gpk_heading, twin::into360(gpk + 10.0), 1e-9);
  EXPECT_NEAR(h().gik_heading, twin::into360(gik + 10.0), 1e-9);
}

// The setting knob unpowered turns only its picture; the autopilot still
// settles 5 frames; the knob springs back 15 frames after the last turn.
TEST_F(HeadingPanel, SettingKnobWithAndWithoutPower) {
  attach();
  click("GPK52_PULT", "gpk_set_inc_2");
  EXPECT_EQ(h().gpk_set, 0.0);
  EXPECT_EQ(twin_state().ap.settle_frames, twin::kGpkKnobSettleFrames);
  EXPECT_EQ(value("GPK52_PULT", "gpk_knob_pos"), 2 * 25.0 - 90.0);
  frames(14);
  EXPECT_EQ(value("GPK52_PULT", "gpk_knob_pos"), 2 * 25.0 - 90.0);
  frames();
  EXPECT_EQ(value("GPK52_PULT", "gpk_knob_pos"), -90.0);
  power_on();
  frames();
  const struct {
    const char* area;
    double set;
    double picture;
  } cases[] = {{"gpk_set_dec_2", 358.0, -140.0},
               {"gpk_set_dec_0.25", 357.75, -115.0},
               {"gpk_set_inc_0.25", 358.0, -65.0},
               {"gpk_set_inc_2", 360.0, -40.0}};  // 360 stays, as in the step's rule
  for (const auto& c : cases) {
    click("GPK52_PULT", c.area);
    EXPECT_NEAR(h().gpk_set, c.set, 1e-12) << c.area;
    EXPECT_EQ(value("GPK52_PULT", "gpk_knob_pos"), c.picture) << c.area;
  }
  click("GPK52_PULT", "gpk_latitude_inc", kMouseLeft, 40);
  EXPECT_EQ(h().gpk_latitude, 90.0);
  EXPECT_EQ(value("GPK52_PULT", "gpk_latitude"), 270.0);
}

// Host values that are not finite never reach the accumulators; huge ones
// leave every display finite.
TEST_F(HeadingPanel, HostileHostValues) {
  const u32 ids[] = {twin::var::kTrueHeading, 81, twin::var::kLatitude, twin::var::kLongitude};
  for (u32 id : ids) {
    for (double bad : {kNaN, kInf, -kInf}) {
      twin_state() = twin::TwinState{};
      position(50.0, 20.0);
      vars()[twin::var::kTrueHeading] = 100.0;
      vars()[81] = 95.0;
      power_on();
      attach();
      frames(3);
      const HeadingSystems before = h();
      const double keep = vars()[id];
      vars()[id] = bad;
      frames();
      vars()[id] = keep;
      EXPECT_EQ(h().convergence, before.convergence) << id;
      EXPECT_EQ(h().gik_offset, before.gik_offset) << id;
      EXPECT_EQ(h().gpk_heading, before.gpk_heading) << id;
      EXPECT_EQ(h().gpk_drift, before.gpk_drift) << id;
      frames(3);
      EXPECT_TRUE(std::isfinite(h().kppm_heading)) << id;
    }
  }
  for (u32 id : {twin::var::kTrueHeading, 81u, twin::var::kLatitude, twin::var::kLongitude,
                 twin::var::kSimTime, twin::var::kTickCount, twin::var::kClockSeconds}) {
    twin_state() = twin::TwinState{};
    vars()[id] = 1e308;
    power_on();
    attach();
    frames(20);
    for (const char* e : {"gik_heading", "gpk_heading"})
      EXPECT_TRUE(std::isfinite(value("GIK_Ext", e))) << id << " " << e;
    EXPECT_TRUE(std::isfinite(value("GPK52_IND", "gpk_heading"))) << id;
    vars()[id] = 0.0;
  }
}

}  // namespace
