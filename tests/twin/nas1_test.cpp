// The twin's NAS-1: the doppler's lock, ground speed and drift, the drums,
// the track and the counting of both coordinate pairs and of LBU, the
// paused simulation, the panels, and what the autopilot reads of it and of
// the heading systems.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/gauge.h"
#include "tests/navcomplex/module_fixture.h"
#include "twin/nas1.h"
#include "twin/state.h"

namespace {

using namespace frame;
using namespace frame::testing;
using twin::Nas1;
using twin::twin_state;

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Doppler, LockWithinThirtyOfBankAndThirteenOfPitch) {
  const struct {
    double pitch, bank;
    int valid;
  } cases[] = {
      {0, 30, 1},      {0, 330, 1},    {0, 31, 0},    {0, 329, 0},   {13.0, 0, 1},
      {13.1, 0, 0},    {-13.0, 0, 1},  {-13.1, 0, 0}, {0, 0, 1},     {0, 359.9, 1},
      {0, 180, 0},     {0, -31, 1},  // a bank outside 0..360 is not in 30..330
  };
  for (const auto& c : cases) {
    Nas1 n;
    n.v_long = 50.0;
    twin::doppler_step(n, 100.0, 10.0, c.pitch, c.bank);
    EXPECT_EQ(n.doppler_valid, c.valid) << c.pitch << " " << c.bank;
    // Memory mode keeps the last locked velocities.
    EXPECT_EQ(n.v_long, c.valid == 1 ? 100.0 * twin::kFpsToKmh : 50.0) << c.pitch << " " << c.bank;
  }
}

TEST(Doppler, GroundSpeedAndDrift) {
  const struct {
    double along, across;  // ft/s
    double ground_speed, drift;
    int gs_counter;
  } cases[] = {
      {100, 0, 109.728, 0, 10972},
      {100, 100, 109.728 * std::sqrt(2.0), 0.7853981633974483 * 57.3, 15517},
      {-100, 0, 109.728, 180, 0},                           // backwards: no speed on the drums
      {0, 0, 0, 0, 0},                                       // too slow: the drift stays
      {1e308, 1e308, 1e5 * 1.09728 * std::sqrt(2.0), 0.7853981633974483 * 57.3, 15517882},  // held
  };
  for (const auto& c : cases) {
    Nas1 n;
    twin::doppler_step(n, c.along, c.across, 0, 0);
    EXPECT_NEAR(n.ground_speed, c.ground_speed, 1e-9) << c.along << " " << c.across;
    EXPECT_NEAR(n.drift, c.drift, 1e-9) << c.along << " " << c.across;
    EXPECT_EQ(n.gs_counter, c.gs_counter) << c.along << " " << c.across;
  }
}

TEST(Doppler, HostValuesThatAreNotFiniteKeepTheLast) {
  for (double bad : {kNaN, kInf, -kInf}) {
    Nas1 n;
    twin::doppler_step(n, 100.0, 20.0, 2.0, 10.0);
    const Nas1 before = n;
    twin::doppler_step(n, bad, bad, 2.0, 10.0);
    EXPECT_EQ(n.v_long, before.v_long);
    EXPECT_EQ(n.v_lat, before.v_lat);
    EXPECT_EQ(n.drift, before.drift);
    twin::doppler_step(n, 100.0, 20.0, bad, bad);
    EXPECT_EQ(n.pitch, 2.0);
    EXPECT_EQ(n.bank, 10.0);
    EXPECT_EQ(n.doppler_valid, 1);
  }
}

// Every 20 ticks or more: running while the simulated time moves.
TEST(SimRunning, SamplesEveryTwentyTicks) {
  Nas1 n;
  double time = 0.0;
  int tick = 0;
  for (; tick < 100; ++tick, time += 0.055) twin::sim_running_step(n, tick, time);
  EXPECT_EQ(n.sim_running, 1);
  int stopped_after = -1;
  for (int f = 0; f < 40; ++f, ++tick) {
    twin::sim_running_step(n, tick, time);
    if (n.sim_running == 0 && stopped_after < 0) stopped_after = f;
  }
  EXPECT_GE(stopped_after, 0);
  EXPECT_LE(stopped_after, 20);
  twin::sim_running_step(n, kNaN, time + 1.0);
  twin::sim_running_step(n, tick + 100, kNaN);
  EXPECT_EQ(n.sim_running, 0) << "a reading that is not finite takes no sample";
  twin::sim_running_step(n, tick + 100, time + 1.0);
  EXPECT_EQ(n.sim_running, 1);
  // A tick count that jumps back (a new session) samples too.
  twin::sim_running_step(n, 0, time + 1.0);
  EXPECT_EQ(n.sim_running, 0);
}

TEST(Counting, TrackAndSteps) {
  const struct {
    double gpk, map, drift;
    int count_on, running, coupling;
    double ds, dv, dz;  // per frame at 100 km/h
  } cases[] = {
      {100, 100, 0, 1, 1, 0, 1, 0, 0},
      {100, 10, 0, 1, 1, 0, 0, 1, 0},        // 90 right of the axis
      {-30, 330, 0, 1, 1, 1, 1, 0, 0},       // a negative gyro heading
      {10, 0, -10, 1, 1, 0, 1, 0, 0},        // drift counted into the track
      {100, 10, 0, 0, 1, 1, 0, 0, 1},        // LBU without count_on, while coupled
      {100, 10, 0, 1, 0, 1, 0, 0, 0},        // paused: nothing
  };
  for (const auto& c : cases) {
    Nas1 n;
    n.ground_speed = 100.0;
    n.map_angle = c.map;
    n.drift = c.drift;
    n.count_on = c.count_on;
    n.sim_running = c.running;
    twin::nas1_count(n, c.gpk, 1.0, c.coupling);
    // cos 90 is 1e-10 with the computer's degree factor.
    const double d = 100.0 * twin::kMetresPerFrame;
    EXPECT_NEAR(n.coord_s, c.ds * d, 1e-7) << c.gpk << " " << c.map;
    EXPECT_NEAR(n.coord_v, c.dv * d, 1e-7) << c.gpk << " " << c.map;
    EXPECT_NEAR(n.coord_s2, c.ds * d, 1e-7);
    EXPECT_NEAR(n.coord_v2, c.dv * d, 1e-7);
    EXPECT_NEAR(n.lbu_z, c.dz * d, 1e-7) << c.gpk << " " << c.map;
  }
  // The rate multiplies the distance; one that is not finite keeps the last,
  // a huge one is held at the host's 128.
  Nas1 n;
  n.ground_speed = 100.0;
  n.count_on = 1;
  twin::nas1_count(n, 0, 2.0, 0);
  twin::nas1_count(n, 0, kNaN, 0);
  twin::nas1_count(n, 0, 1e308, 0);
  EXPECT_NEAR(n.coord_s, (2.0 + 2.0 + 128.0) * 100.0 * twin::kMetresPerFrame, 1e-9);
}

class NasPanel : public ModuleGauges {
 protected:
  void SetUp() override {
    connect(lookup_by_id);
    vars()[twin::var::kBatteryMaster] = 1.0;
    vars()[5] = 1.0;
    twin_state() = twin::TwinState{};
    twin_state().config = twin::default_config();
  }
  // One frame, the clocks moving as the host's at 18 fps.
  void frames(int count = 1, bool paused = false) {
    for (int i = 0; i < count; ++i) {
      vars()[1] = ++tick_;
      if (!paused) vars()[557] = tick_ / 18.0;
      for (const char* g : {"NAVGAU_System", "GPK52_IND", "NAS_1_skor_snos", "NAS_1_Ugol_Karty",
                            "NAS_1_S_koordinat", "NAS_1_V_koordinat", "NAS_1_LBU"})
        service(g, kPreUpdate);
    }
  }
  static Nas1& nas() { return twin_state().nas; }
  // The tick count starts at 18: after 102 frames it stands at 120, where
  // sim_running takes a sample.
  int tick_ = 18;
};

TEST_F(NasPanel, Drums) {
  const struct {
    double along;
    double d3, d2, d1, d0;
  } cases[] = {
      {100, 0, 100, 72, 972},
      {123.45 / twin::kFpsToKmh, 0, 100, 200, 345},
      {-100, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    vars()[twin::var::kGroundAlong] = c.along;
    frames();
    EXPECT_NEAR(value("NAS_1_skor_snos", "ground_speed_d3"), c.d3, 1e-9) << c.along;
    EXPECT_NEAR(value("NAS_1_skor_snos", "ground_speed_d2"), c.d2, 1e-9) << c.along;
    EXPECT_NEAR(value("NAS_1_skor_snos", "ground_speed_d1"), c.d1, 1e-9) << c.along;
    EXPECT_NEAR(value("NAS_1_skor_snos", "ground_speed_d0"), c.d0, 1e-9) << c.along;
  }
  EXPECT_GT(nas().ground_speed, 0.0) << "backwards the speed stays";
}

TEST_F(NasPanel, DriftNeedleAndMemoryLamp) {
  const struct {
    double along, across, bank;
    double needle, lamp;
  } cases[] = {
      {100, 0, 0, 0, -1},
      {100, 100 * std::tan(4 / 57.29577951308232), 0, 5 * 4 * 57.3 / 57.29577951308232, -1},
      {100, 100, 0, 105, -1},
      {100, -100, 0, -105, -1},
      {100, 0, 40, -105, 0},  // memory: the last drift stays
  };
  for (const auto& c : cases) {
    vars()[twin::var::kGroundAlong] = c.along;
    vars()[twin::var::kGroundAcross] = c.across;
    vars()[twin::var::kBank] = c.bank;
    frames();
    EXPECT_NEAR(value("NAS_1_skor_snos", "drift"), c.needle, 1e-9) << c.across;
    EXPECT_EQ(value("NAS_1_skor_snos", "lamp_memory"), c.lamp) << c.bank;
  }
}

// 551 = 100 ft/s along the axis for 100 frames: 100 x 109.728 x 0.0152777
// m; paused, the counting stops within 20 ticks; LBU counts only while
// coupled.
TEST_F(NasPanel, CountingOnTheAxis) {
  vars()[twin::var::kTrueHeading] = 100.0;
  click("AZS_PT1000", "pt1000_switch");
  click("GPK52_PULT", "gpk_switch");
  for (const char* g : {"NAVGAU_System", "GPK52_IND"}) service(g, kConnectWindow);
  click("NAS_1_Ugol_Karty", "map_angle_inc_5", kMouseLeft, 20);
  EXPECT_EQ(nas().map_angle, 100.0);
  click("NAS_SK_Key", "count_on");
  EXPECT_EQ(value("NAS_SK_Key", "count_on"), 2.0);
  frames(2);
  ASSERT_EQ(twin_state().heading.gpk_heading, 100.0);
  vars()[twin::var::kGroundAlong] = 100.0;
  frames(100);
  EXPECT_NEAR(nas().coord_s, 167.64, 1e-6);
  EXPECT_NEAR(value("NAS_1_S_koordinat", "coord_s"), -29.65, 0.001);
  EXPECT_EQ(nas().coord_v, 0.0);
  EXPECT_EQ(nas().lbu_z, 0.0);

  // Paused right after a sample: the next one, 20 ticks on, stops it.
  frames(20, true);
  const double paused = nas().coord_s;
  EXPECT_NEAR(paused, 167.64 + 19 * 1.6764, 1e-6);
  frames(30, true);
  EXPECT_EQ(nas().coord_s, paused);
  EXPECT_EQ(nas().sim_running, 0);

  // Off the axis: LBU only while coupled.
  frames(30);
  vars()[twin::var::kTrueHeading] = 130.0;
  frames(10);
  EXPECT_EQ(nas().lbu_z, 0.0);
  twin_state().ap.nav_coupling = twin_state().ap.stab_on = 1;
  frames(10);
  EXPECT_NEAR(nas().lbu_z, 10 * 1.6764 * std::sin(30 * 0.01745329237161969), 1e-6);
}

TEST_F(NasPanel, Panels) {
  // Map angle: wraps into 0..360, shown for 120 frames after each click.
  click("NAS_1_Ugol_Karty", "map_angle_dec_0.25");
  EXPECT_EQ(nas().map_angle, 359.75);
  frames();
  EXPECT_EQ(text("NAS_1_Ugol_Karty", "map_angle_text"), "359.75");
  EXPECT_FALSE(hidden("NAS_1_Ugol_Karty", "map_angle"));
  click("NAS_1_Ugol_Karty", "map_angle_inc_0.25");
  EXPECT_EQ(nas().map_angle, 360.0);
  frames();
  EXPECT_EQ(text("NAS_1_Ugol_Karty", "map_angle_text"), "360.00");
  click("NAS_1_Ugol_Karty", "map_angle_inc_5");
  EXPECT_EQ(nas().map_angle, 5.0);
  frames(119);
  EXPECT_FALSE(hidden("NAS_1_Ugol_Karty", "map_angle"));
  frames();
  EXPECT_TRUE(hidden("NAS_1_Ugol_Karty", "map_angle"));
  EXPECT_TRUE(hidden("NAS_1_Ugol_Karty", "map_angle_text"));
  click("NAS_1_Ugol_Karty", "map_display_frames=120");
  frames();
  EXPECT_FALSE(hidden("NAS_1_Ugol_Karty", "map_angle_text"));

  // Coordinates: steps and resets.
  const struct {
    const char* gauge;
    const char* area;
    const double* field;
    double expected;
  } steps[] = {
      {"NAS_1_S_koordinat", "coord_s_inc_1000", &nas().coord_s, 1000},
      {"NAS_1_S_koordinat", "coord_s_dec_10", &nas().coord_s, 990},
      {"NAS_1_V_koordinat", "coord_v_dec_1000", &nas().coord_v, -1000},
      {"NAS_1_V_koordinat", "coord_v_inc_10", &nas().coord_v, -990},
      {"NAS_1_S_V_koordinat", "coord_s2_inc_10000", &nas().coord_s2, 10000},
      {"NAS_1_S_V_koordinat", "coord_v2_dec_10000", &nas().coord_v2, -10000},
      {"NAS_1_LBU", "lbu_z_inc_500", &nas().lbu_z, 500},
      {"NAS_1_LBU", "lbu_z_dec_10", &nas().lbu_z, 490},
      {"NAS_1_S_koordinat", "coord_s=0", &nas().coord_s, 0},
      {"NAS_1_V_koordinat", "coord_v=0", &nas().coord_v, 0},
      {"NAS_1_S_V_koordinat", "coord_s2=0", &nas().coord_s2, 0},
      {"NAS_1_S_V_koordinat", "coord_v2=0", &nas().coord_v2, 0},
      {"NAS_1_LBU", "lbu_z=0", &nas().lbu_z, 0},
  };
  for (const auto& c : steps) {
    click(c.gauge, c.area);
    EXPECT_EQ(*c.field, c.expected) << c.area;
  }
  // The LBU needle: 0.006 x Z held within +-155, less 90.
  const struct {
    double z, needle;
  } lbu[] = {{0, -90}, {10000, -30}, {30000, 65}, {-30000, -245}};
  for (const auto& c : lbu) {
    nas().lbu_z = c.z;
    EXPECT_NEAR(value("NAS_1_LBU", "lbu_z"), c.needle, 1e-9) << c.z;
  }
}

// The coupling button is the autopilot's; its lamp follows the coupling.
TEST_F(NasPanel, CouplingButtonAndLamp) {
  twin::ApState& ap = twin_state().ap;
  click("NAS_1_LBU", "nav_coupling");
  EXPECT_EQ(ap.nav_coupling, 0) << "no heading hold: refused";
  ap.heading_mode = 1;
  ap.knob_centred = 1;
  ap.stab_on = 1;
  click("NAS_1_LBU", "nav_coupling");
  EXPECT_EQ(ap.nav_coupling, 1);
  EXPECT_EQ(value("NAS_1_LBU", "lamp_nav_coupling"), 0.0);
  // Off the axis and moving: the guard runs before the counting, so the
  // frame that drops stabilisation counts no LBU.
  vars()[twin::var::kGroundAlong] = 100.0;
  nas().map_angle = 90.0;
  ap.stab_on = 0;
  frames();
  EXPECT_EQ(ap.nav_coupling, 0) << "the guard: no coupling without stabilisation";
  EXPECT_EQ(nas().lbu_z, 0.0);
  EXPECT_EQ(value("NAS_1_LBU", "lamp_nav_coupling"), -1.0);
}

// A_Pilot reads the heading systems' and the NAS-1's values.
TEST_F(NasPanel, AutopilotReadsTheSystems) {
  twin::TwinState& s = twin_state();
  s.heading.gik_heading = 123.0;
  s.heading.gpk_heading = 234.0;
  s.heading.gpk_course = 45.0;
  s.nas.lbu_z = 2000.0;
  s.nas.map_angle = 12.0;
  s.nas.v_lat = 30.0;
  s.nas.v_long = 400.0;
  s.nas.sim_running = 0;
  const twin::TwinApInputs in = twin::ap_inputs(s);
  EXPECT_EQ(in.gik_heading, 123.0);
  EXPECT_EQ(in.gpk_heading, 234.0);
  EXPECT_EQ(in.gpk_course, 45.0);
  EXPECT_EQ(in.nas_z, 2000.0);
  EXPECT_EQ(in.nas_map_angle, 12.0);
  EXPECT_EQ(in.nas_v_lateral, 30.0);
  EXPECT_EQ(in.nas_v_longitudinal, 400.0);
  EXPECT_EQ(in.sim_running, 0);
}

}  // namespace
