// The navigation computer's steps without a host: dead reckoning, the
// leg-change warning and exchange, preparing the next leg, radio
// correction, wind and memory mode, frame time and the checks on bad values.
#include "nav/nvu.h"

#include <gtest/gtest.h>

#include "frame/frame_time.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using nav::NvuInputs;
using nav::NvuState;

// Used both as the "not seen yet" mark in LegChange and as a host value that is not a number;
// std::isnan is the only test that finds it, since NaN compares unequal to everything.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Fed in as a speed, an azimuth and a frame interval to check that the step and the frame timer
// reject it.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A powered, counting computer flying its active leg's track (ZPU 90,
// heading 90, no drift) on a working doppler, 10 m per frame.
struct Nvu : ::testing::Test {
  // Carried from frame to frame. Looping cases reset it with NvuState{} and then restore the ZPU
  // they need, because the reset also clears the tracks SetUp wrote.
  NvuState s{};
  // Loops overwrite only the fields they vary, so every other input keeps SetUp's value across
  // cases.
  NvuInputs in{};

  void SetUp() override {
    in.controls.power_switch = 1;
    in.controls.count_switch = 1;
    in.diss_memory = 0;
    // At 200 m/s and 0.05 s a frame, S grows 10 m a frame; most expectations below are built on
    // that figure.
    in.diss_speed = 720.0;  // 200 m/s
    in.main_heading = 90.0;
    in.ga1_heading = 90.0;
    in.ga2_heading = 90.0;
    in.tas = 700.0;
    in.svs_valid = 1;
    in.frame_seconds = 0.05;
    s.channel[0].zpu = 90.0;
    // A second-channel ZPU of 180 makes the next leg a right turn of 90 degrees from the active
    // one.
    s.channel[1].zpu = 180.0;
  }
  void frame() {
    // The step sees time pass only when sim_time changes, so each helper frame advances it;
    // calling nvu_step directly without this holds the clock.
    in.sim_time += 0.05;
    nav::nvu_step(s, in);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Both helpers pick the channel from s.active through the nav functions, so they follow an
  // exchange; stored values such as -1, 2 or 77 land on channel 0.
  nav::NvuChannel& active() { return nav::nvu_active_channel(s); }
  nav::NvuChannel& other() { return nav::nvu_other_channel(s); }
};

// Dead reckoning ---------------------------------------------------------------

TEST_F(Nvu, CountsAlongTheTrackErrorScaledByTheSimulationRate) {
  // ds is the along-track and dz the cross-track move in one 10 m frame: heading 180 against ZPU
  // 90 is a track error of +90 degrees, so all 10 m go to Z; rate 4 gives 40 m, and a rate of 1e9
  // is held at 128, so 10 × 128 = 1280 m.
  const struct {
    double heading, drift, rate;
    double ds, dz;  // metres per frame
  } cases[] = {
      {90.0, 0.0, 1.0, 10.0, 0.0},    // on track
      {80.0, 10.0, 1.0, 10.0, 0.0},   // crabbing: track = heading + drift
      {180.0, 0.0, 1.0, 0.0, 10.0},   // 90 degrees right of the leg
      {0.0, 0.0, 1.0, 0.0, -10.0},    // left
      {90.0, 0.0, 4.0, 40.0, 0.0},    // four times the rate
      {90.0, 0.0, 1e9, 1280.0, 0.0},  // a rate beyond 128 counts as 128
  };
  for (const auto& c : cases) {
    // SetUp restores the inputs, then the state is emptied so each case measures one frame from S
    // = Z = 0.
    SetUp();
    s = NvuState{};
    s.channel[0].zpu = 90.0;
    in.main_heading = c.heading;
    in.diss_drift = c.drift;
    in.sim_rate = c.rate;
    // The very first frame already counts a full step.
    frame();
    EXPECT_NEAR(s.channel[0].s, c.ds, 1e-6) << c.heading << " " << c.drift << " " << c.rate;
    EXPECT_NEAR(s.channel[0].z, c.dz, 1e-6) << c.heading << " " << c.drift << " " << c.rate;
  }
}

TEST_F(Nvu, StandsStillWhileTheSimulatedTimeDoesNot) {
  frame();
  const double s0 = active().s;
  // These steps leave sim_time unchanged, so the computer sees the clock stopped.
  for (int i = 0; i < 5; ++i) nav::nvu_step(s, in);  // the clock stands
  EXPECT_EQ(s.time_running, 0);
  // The first step without a tick still counts one frame, so S ends 10 m past its value after the
  // last ticking frame; only then does counting stop.
  EXPECT_NEAR(active().s, s0 + 10.0, 1e-9) << "one frame of lag: the frame after the last tick";
  // Once sim_time moves again counting resumes; time_running reads 1 after two ticking frames.
  frame();
  frame();
  EXPECT_EQ(s.time_running, 1);
}

TEST_F(Nvu, NeedsPowerCountingAndTheCountingSwitch) {
  // powered and counting are the computer's own flags. With the count switch off, counting stays 1
  // but S does not move. Memory mode counts only while the air data (svs_valid) is good, whereas
  // on the doppler svs_valid does not matter.
  const struct {
    int main_bus, power, count, memory, svs_valid;
    int powered, counting;
    bool moves;
  } cases[] = {
      {1, 1, 1, 0, 0, 1, 1, true},
      {1, 1, 0, 0, 0, 1, 1, false},  // СЧИСЛ off: counting but no dead reckoning
      {0, 1, 1, 0, 1, 0, 0, false},  // bus dead
      {1, 0, 1, 0, 1, 0, 0, false},  // switched off
      {1, 1, 1, 1, 1, 1, 1, true},   // memory mode on the air data
      {1, 1, 1, 1, 0, 1, 0, false},  // memory mode without air data
  };
  for (const auto& c : cases) {
    s = NvuState{};
    s.channel[0].zpu = 90.0;
    s.calc_speed = 720.0;
    // in is not reset between cases; every field that differs between the cases is set here.
    in.main_bus = c.main_bus;
    in.controls.power_switch = c.power;
    in.controls.count_switch = c.count;
    in.diss_memory = c.memory;
    in.svs_valid = c.svs_valid;
    frame();
    EXPECT_EQ(s.powered, c.powered) << c.main_bus << c.power << c.count << c.memory;
    EXPECT_EQ(s.counting, c.counting) << c.main_bus << c.power << c.count << c.memory;
    EXPECT_EQ(s.channel[0].s != 0.0, c.moves) << c.main_bus << c.power << c.count << c.memory;
  }
}

// frame_dt passes intervals above zero and up to 1 s unchanged. It replaces anything longer,
// negative, zero, infinite or NaN by 0.055 s, so 1.0001 already counts as too long.
TEST(NvuFrameTime, LongAndImpossibleIntervalsCountAs55Milliseconds) {
  const struct {
    double interval, dt;
  } cases[] = {
      {0.05, 0.05},   {1.0, 1.0},    {1.0001, 0.055}, {2.0, 0.055},
      {-0.01, 0.055}, {kNaN, 0.055}, {kInf, 0.055},   {0.0, 0.055},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(frame::frame_dt(c.interval), c.dt) << c.interval;
}

TEST(NvuFrameTime, CounterReadingsOfAnyKindGiveAnInterval) {
  // counter_interval divides the counter difference by the frequency: (20,000,000 − 0) /
  // 10,000,000 = 2.0 s. A counter that went backwards gives a negative interval, which frame_dt
  // then rejects.
  EXPECT_DOUBLE_EQ(frame::counter_interval(20'000'000, 0, 10'000'000), 2.0);
  EXPECT_DOUBLE_EQ(frame::counter_interval(0, 555'556, 10'000'000), -0.0555556);
  EXPECT_TRUE(std::isinf(frame::counter_interval(5, 0, 0))) << "no frequency: a long frame";
  // The difference of the two int64 extremes does not fit in an int64, yet the result must still
  // come out as a long interval for frame_dt to turn into 0.055 s.
  const double wide = frame::counter_interval(std::numeric_limits<std::int64_t>::max(),
                                                std::numeric_limits<std::int64_t>::min(), 1);
  EXPECT_GT(wide, 1.0);
  EXPECT_DOUBLE_EQ(frame::frame_dt(wide), 0.055);
}

TEST_F(Nvu, ATwoSecondFrameCountsAs55Milliseconds) {
  // A 2 s host frame counts as 0.055 s, so S grows 200 m/s × 0.055 s = 11 m rather than 400 m.
  in.frame_seconds = 2.0;
  frame();
  EXPECT_DOUBLE_EQ(s.dt, 0.055);
  EXPECT_NEAR(active().s, 200.0 * 0.055, 1e-9);
}

// Leg change -------------------------------------------------------------------

// Runs S up from `from` by 10 m a frame and records where the warning came
// on and where the exchange was asked for.
struct LegChange {
  // Stays NaN until the first frame with the warning on; the isnan check makes the loop record
  // only that first frame.
  double warn_at = kNaN;
  double change_at = kNaN;
  // The loop ends at the first frame that carries leg_switch_request.
  int changes = 0;
};

TEST_F(Nvu, TenKilometreAnticipationWarnsFrom12kmAndExchangesAt10km) {
  // Selector position 2 gives a 10 km anticipation; the warning starts 2 km earlier, at S =
  // −12,000.
  in.controls.lur_select = 2;
  // Gaining 10 m a frame from −13,000, S reaches −12,000 after 100 frames and −10,000 after 300,
  // within the 400-frame limit.
  active().s = -13000.0;
  LegChange seen;
  for (int i = 0; i < 400 && seen.changes == 0; ++i) {
    frame();
    if (std::isnan(seen.warn_at) && s.warn_on == 1) seen.warn_at = s.active_s;
    if (s.leg_switch_request == 1) {
      seen.change_at = s.active_s;
      ++seen.changes;
    }
  }
  EXPECT_EQ(s.lur_distance, 10000.0);
  // Each pair of bounds spans one 10 m frame past its threshold: the warning and the request both
  // come on the first frame whose S has crossed it.
  EXPECT_GT(seen.warn_at, -12000.0);
  EXPECT_LE(seen.warn_at, -11990.0);
  EXPECT_GT(seen.change_at, -10000.0);
  EXPECT_LE(seen.change_at, -9990.0);
  // By the request frame the warning is already off.
  EXPECT_EQ(s.warn_on, 0);
  EXPECT_EQ(nav::nvu_leg_warning(s), 0);
  // The exchange comes with the next frame.
  EXPECT_EQ(s.active, 0);
  frame();
  EXPECT_EQ(s.active, 1);
  EXPECT_EQ(s.leg_switch_request, 0);
  // leg_switched is the flag the route editor's frame reads and clears when it takes the change;
  // the computer leaves it at 1.
  EXPECT_EQ(s.leg_switched, 1);
}

TEST_F(Nvu, WithoutAnticipationSRunsThroughZeroWithoutAChange) {
  // Selector 0 and the out-of-range −1 both give no anticipation. 600 frames carry S from −3000 to
  // +3000, past the end point, with no warning and no request.
  for (int p : {0, -1}) {
    s = NvuState{};
    s.channel[0].zpu = 90.0;
    in.controls.lur_select = p;
    s.channel[0].s = -3000.0;
    for (int i = 0; i < 600; ++i) {
      frame();
      EXPECT_EQ(s.warn_on, 0) << p;
      EXPECT_EQ(s.leg_switch_request, 0) << p;
    }
    EXPECT_GT(s.channel[0].s, 2000.0) << p;
    EXPECT_EQ(s.active, 0) << p;
  }
}

TEST_F(Nvu, WarningComesOnlyWhileSGrows) {
  // The warning must first be armed by seeing S behind the warning stretch, and it comes on only
  // while S grows. A start inside the stretch, or flying away from it, leaves the warning off.
  in.controls.lur_select = 1;
  active().s = -6500.0;     // inside the warning stretch, but armed only behind it
  in.main_heading = 270.0;  // flying back: S falls
  frames(20);
  EXPECT_EQ(s.warn_on, 0);
  EXPECT_EQ(s.warn_armed, 0);
  in.main_heading = 90.0;
  active().s = -8000.0;  // behind the stretch: armed
  frame();
  EXPECT_EQ(s.warn_armed, 1);
  // Together with the arming frame, 121 frames carry S from −8000 to −6790, into the stretch while
  // S grows.
  frames(120);
  EXPECT_EQ(s.warn_on, 1);
}

// An out-of-range stored value still names one of the two channels, channel 0, for every accessor.
TEST(NvuLegChange, AnActiveValueFromAFileIsOneOfTheTwoChannels) {
  NvuState s;
  for (int bad : {-1, 2, 77}) {
    s.active = bad;
    EXPECT_EQ(nav::nvu_active(s), 0) << bad;
    EXPECT_EQ(&nav::nvu_active_channel(s), &s.channel[0]) << bad;
    EXPECT_EQ(&nav::nvu_other_channel(s), &s.channel[1]) << bad;
  }
  s.active = 77;
  s.leg_switch_request = 1;
  // Default inputs leave the computer unpowered, yet the pending request is still carried out and
  // the exchange from channel 0 goes to channel 1.
  nav::nvu_step(s, NvuInputs{});
  EXPECT_EQ(s.active, 1);
}

// Next leg ------------------------------------------------------------------------

TEST(NvuNextLeg, PositionInTheNextLegsFrame) {
  // The function turns (s, z) from the active leg's frame into the next leg's frame and adds the
  // end point's position there (point_s, point_z). With ZPU 90 and next ZPU 180, a point 1000 m
  // short of the end lies to the right of the next leg, so Z = +1000; going straight on, the −1000
  // simply adds to point_s.
  const struct {
    double s, z, zpu, next_zpu, point_s, point_z;
    double next_s, next_z;
  } cases[] = {
      {0.0, 0.0, 90.0, 180.0, -50000.0, 300.0, -50000.0, 300.0},     // at the end point
      {-1000.0, 0.0, 90.0, 180.0, -50000.0, 0.0, -50000.0, 1000.0},  // right turn: behind is right
      {-1000.0, 0.0, 90.0, 0.0, -50000.0, 0.0, -50000.0, -1000.0},   // left turn
      {-1000.0, 200.0, 90.0, 90.0, -50000.0, 0.0, -51000.0, 200.0},  // straight on
  };
  for (const auto& c : cases) {
    const nav::NvuPoint p =
        nav::nvu_next_leg_position(c.s, c.z, c.zpu, c.next_zpu, c.point_s, c.point_z);
    EXPECT_NEAR(p.s, c.next_s, 1e-3) << c.s << " " << c.next_zpu;
    EXPECT_NEAR(p.z, c.next_z, 1e-3) << c.s << " " << c.next_zpu;
  }
}

// Preparation of the other channel begins once the active S is within 80 km of the end: −79,999 is
// inside and −80,001 is outside.
TEST_F(Nvu, TheNextChannelIsPreparedFrom80kmBeforeTheEnd) {
  in.diss_speed = 0.0;  // hold S where it is set
  const struct {
    double s;
    bool prepared;
  } cases[] = {{-80001.0, false}, {-79999.0, true}};
  for (const auto& c : cases) {
    s = NvuState{};
    s.channel[0].zpu = 90.0;
    s.channel[1].zpu = 90.0;
    s.channel[1].s_aux = -100000.0;  // the point pair: straight on
    s.channel[0].s = c.s;
    frame();
    // A prepared channel shows up as the other channel's S moving off zero.
    EXPECT_EQ(s.channel[1].s != 0.0, c.prepared) << c.s;
  }
}

TEST_F(Nvu, PreparingMoves300mAFrameAndSnapsWithin500m) {
  // With the next leg straight on, the target is the other channel's s_aux plus the active S:
  // −60,000 + (−10,000) = −70,000.
  in.diss_speed = 0.0;
  s.channel[1].zpu = 90.0;
  s.channel[1].s_aux = -60000.0;
  active().s = -10000.0;  // the next channel's target: S = -70000
  other().s = -71000.0;
  other().z = 450.0;
  frame();
  // −71,000 is 1000 m from −70,000, beyond the 500 m snap limit, so S moves one 300 m step. Z was
  // only 450 m off, so it lands on zero at once.
  EXPECT_DOUBLE_EQ(other().s, -70700.0);
  EXPECT_DOUBLE_EQ(other().z, 0.0) << "within 500 m: onto the target";
  frame();
  // From 700 m off S takes another 300 m step; the remaining 400 m is under the snap limit, so the
  // next frame lands on −70,000.
  EXPECT_DOUBLE_EQ(other().s, -70400.0);
  frame();
  EXPECT_DOUBLE_EQ(other().s, -70000.0) << "within 500 m: onto the target";
  // With the counting switch off, the other channel stays put even 5 km from its target.
  in.controls.count_switch = 0;
  other().s = -75000.0;
  frame();
  EXPECT_DOUBLE_EQ(other().s, -75000.0) << "not while the counting switch is off";
}

// Radio correction ------------------------------------------------------------------

TEST_F(Nvu, ABeaconFix600mOffPulls150mThenSnaps) {
  // Correction moves S toward the beacon-derived position by at most 150 m a frame and lands on it
  // once the gap is under 500 m. Here the beacon pair puts the beacon at S = −40,000, and 9400 m
  // behind it on the leg gives a target of −49,400.
  in.controls.count_switch = 0;  // the counted position stays where it is
  in.controls.corr_switch = 1;
  in.rsbn_ready = 1;
  in.map_angle = 90.0;
  in.rsbn_az = 270.0;  // the aircraft behind the beacon, on the leg
  in.rsbn_slant_range = 9400.0;
  active().s = -50000.0;
  active().s_aux = -40000.0;  // the beacon pair
  frame();                    // step 10 copies the beacon pair
  EXPECT_EQ(s.correcting, 1);
  // The target is 600 m ahead of −50,000, so S takes one 150 m step to −49,850.
  EXPECT_NEAR(active().s, -49850.0, 1e-6);
  frame();
  EXPECT_NEAR(active().s, -49400.0, 1e-6) << "450 m off: onto the fix";
  EXPECT_NEAR(active().z, 0.0, 1e-3);
  in.rsbn_slant_range = 8400.0;  // the fix jumps 1 km: 150 m a frame again
  frame();
  // From −49,400 the new target of −48,400 is 1000 m off, so S takes one 150 m step to −49,250.
  EXPECT_NEAR(active().s, -49250.0, 1e-6);
}

TEST_F(Nvu, CorrectionNeedsReadinessSwitchAndPowerButNotCounting) {
  // The first case is memory mode without air data, which stops counting as in the switch test.
  // Correction still runs, because it needs only the beacon ready, the correction switch and
  // power.
  const struct {
    int ready, corr, power, memory, svs_valid;
    int correcting;
  } cases[] = {
      {1, 1, 1, 1, 0, 1},  // powered, not counting
      {0, 1, 1, 0, 1, 0},
      {1, 0, 1, 0, 1, 0},
      {1, 1, 0, 0, 1, 0},
  };
  in.controls.count_switch = 0;  // nothing but the correction moves S
  for (const auto& c : cases) {
    s = NvuState{};
    in.rsbn_ready = c.ready;
    in.controls.corr_switch = c.corr;
    in.controls.power_switch = c.power;
    in.diss_memory = c.memory;
    in.svs_valid = c.svs_valid;
    in.rsbn_slant_range = 5000.0;
    frame();
    EXPECT_EQ(s.correcting, c.correcting) << c.ready << c.corr << c.power << c.memory;
    // With counting off, S leaves zero only while correction runs, so this ties the flag to a real
    // move.
    EXPECT_EQ(s.channel[0].s != 0.0, c.correcting == 1) << c.ready << c.corr << c.power;
  }
}

// Wind and memory mode ----------------------------------------------------------------

TEST(NvuWind, DopplerWindIsGroundMinusAirVelocity) {
  // The reference wind is the ground vector along heading + drift minus the air vector along the
  // heading, resolved east and north. Its direction, from atan2(east, north), is where the wind
  // blows toward.
  const struct {
    double gs, drift, heading, tas;
  } cases[] = {
      {600.0, 0.0, 0.0, 500.0},   // tail wind
      {400.0, 0.0, 90.0, 500.0},  // head wind
      {510.0, 10.0, 0.0, 500.0},  // from the left
      {510.0, -8.0, 200.0, 500.0}, {700.0, 5.0, 300.0, 800.0},
  };
  for (const auto& c : cases) {
    const nav::NvuWind w = nav::nvu_doppler_wind(c.gs, c.drift, c.heading, c.tas);
    const double rad = 3.14159265358979323846 / 180.0;
    const double east =
        c.gs * std::sin((c.heading + c.drift) * rad) - c.tas * std::sin(c.heading * rad);
    const double north =
        c.gs * std::cos((c.heading + c.drift) * rad) - c.tas * std::cos(c.heading * rad);
    // The speed may differ by 0.2 km/h and the direction by 0.1 degree; both directions are
    // brought into 0–360 first, so −90 and 270 match.
    EXPECT_NEAR(w.speed, std::hypot(east, north), 0.2) << c.heading;
    double dir = std::atan2(east, north) / rad;
    double got = w.dir;
    if (dir < 0) dir += 360.0;
    if (got < 0) got += 360.0;
    EXPECT_NEAR(got, dir, 0.1) << c.heading;
  }
  EXPECT_EQ(nav::nvu_doppler_wind(500.5, 0.0, 0.0, 500.0).dir, 0.0) << "calm below 1 km/h";
}

TEST(NvuWind, MemorySpeedFromTheRememberedWind) {
  // Works the other way from the doppler wind: the air vector plus the remembered wind gives speed
  // and drift. A 100 km/h wind toward 130 on heading 40 is square to the right: speed √(500² +
  // 100²) ≈ 509.9, drift atan(100/500) ≈ 11.31 degrees right. With no wind, an airspeed of 71
  // gives zero.
  const struct {
    double wind, toward, heading, tas;
    double speed, drift;
  } cases[] = {
      {0.0, 0.0, 123.0, 500.0, 500.0, 0.0},
      {100.0, 40.0, 40.0, 500.0, 600.0, 0.0},     // tail wind
      {100.0, 130.0, 40.0, 500.0, 509.9, 11.31},  // from the left: drift right
      {100.0, 270.0, 0.0, 500.0, 509.9, -11.31},
      {0.0, 0.0, 0.0, 71.0, 0.0, 0.0},  // below 72 km/h: standing
  };
  for (const auto& c : cases) {
    const nav::NvuSpeed m = nav::nvu_memory_speed(c.wind, c.toward, c.heading, c.tas);
    EXPECT_NEAR(m.speed, c.speed, 0.1) << c.wind << " " << c.toward;
    EXPECT_NEAR(m.drift, c.drift, 0.02) << c.wind << " " << c.toward;
  }
}

TEST_F(Nvu, MemoryModeWithNoWindFliesTheTrueAirspeed) {
  // In memory mode the speed comes from the filtered true airspeed and the remembered wind, which
  // is calm here.
  in.diss_memory = 1;
  in.tas = 500.0;
  // Preset filter: 500 at once; from 0 the filter takes a long run.
  for (bool preset : {true, false}) {
    s = NvuState{};
    if (preset) s.tas_filtered = 500.0;
    frames(preset ? 2 : 4000);
    EXPECT_NEAR(s.calc_speed, 500.0, 1e-3) << preset;
    EXPECT_NEAR(s.calc_drift, 0.0, 1e-9) << preset;
    EXPECT_NEAR(s.ground_speed, 500.0, 1e-3) << preset;
  }
  // ap_zero_speed forces calc_speed to zero on the next frame, even in memory mode.
  in.ap_zero_speed = 1;
  frame();
  EXPECT_EQ(s.calc_speed, 0.0) << "the autopilot zeroes it";
}

TEST_F(Nvu, WindIsComputedWhileTheDopplerWorksAndNotInItsTest) {
  // Presetting the filter to the 700 airspeed makes the wind right on the first frame: 800 − 700 =
  // 100 km/h along heading 90, blowing toward 90.
  s.tas_filtered = 700.0;
  in.diss_speed = 800.0;  // 100 km/h of tail wind
  frame();
  EXPECT_NEAR(s.wind_speed, 100.0, 0.1);
  EXPECT_NEAR(s.wind_dir, 90.0, 0.1);
  // While diss_test is on, the doppler's 710 is not used for the wind and the last wind is held.
  in.diss_test = 1;
  in.diss_speed = 710.0;
  frame();
  EXPECT_NEAR(s.wind_speed, 100.0, 0.1) << "kept through the doppler's test";
}

// Course indicators -------------------------------------------------------------------

TEST_F(Nvu, ZpuMinusHeadingUsesLastFramesZpuAndTheConsumersGyro) {
  // zpu_minus_heading takes the ZPU copied on the previous frame and the gyro chosen by
  // consumers_main. First frame: nothing copied yet, so 0 − 80 = −80. Second: the copied 90 minus
  // GA1's 80 = 10, although the ZPU is already 100. Third: 100 minus GA2's 70 = 30, once
  // consumers_main is 0.
  in.ga1_heading = 80.0;
  in.ga2_heading = 70.0;
  frame();  // copies ZPU 90
  EXPECT_DOUBLE_EQ(s.zpu_minus_heading, -80.0) << "no ZPU copied before the first frame";
  active().zpu = 100.0;
  frame();
  EXPECT_DOUBLE_EQ(s.zpu_minus_heading, 10.0);
  in.consumers_main = 0;
  frame();
  EXPECT_DOUBLE_EQ(s.zpu_minus_heading, 30.0);
}

// Key channel 53 ---------------------------------------------------------------------

TEST(NvuKeyChannel, SetsOrFollowsTheCountingSwitch) {
  // KeyChannelView is filled in order assigned, switch_mode, state. An unassigned key leaves the
  // switch alone. Mode 0 latches, so a press sets 1 and a release changes nothing. Mode 1 copies
  // the key state.
  const struct {
    input::KeyChannelView key;
    int before, after;
  } cases[] = {
      {{false, 1, 1}, 0, 0},  // not assigned: nothing
      {{true, 0, 1}, 0, 1},   // mode 0: a press sets it
      {{true, 0, 0}, 1, 1},   // mode 0: a released key changes nothing
      {{true, 1, 0}, 1, 0},   // mode 1: follows the key
      {{true, 1, 1}, 0, 1},
  };
  for (const auto& c : cases) {
    int sw = c.before;
    nav::nvu_key_channel(sw, c.key);
    EXPECT_EQ(sw, c.after) << c.key.assigned << c.key.switch_mode << c.key.state;
  }
  // input::key_channel reports the counting key as unassigned here.
  EXPECT_FALSE(input::key_channel(input::kKeyNvuCounting).assigned);
}

// Bad values ------------------------------------------------------------------------

TEST_F(Nvu, HostValuesThatAreNotNumbersLeaveTheCountFinite) {
  // One good frame runs first, so there is a last heading of 90 to keep.
  frame();
  in.main_heading = kNaN;
  in.diss_speed = kInf;
  in.diss_drift = kNaN;
  in.tas = kNaN;
  in.sim_rate = kNaN;
  in.sim_time = kNaN;
  in.frame_seconds = kNaN;
  in.rsbn_ready = 1;
  in.controls.corr_switch = 1;
  in.rsbn_az = kInf;
  in.rsbn_slant_range = kNaN;
  // Five frames of bad inputs, with correction switched on; the channel positions, the airspeed
  // filter and the track error must all stay finite.
  frames(5);
  for (const nav::NvuChannel& c : s.channel) {
    EXPECT_TRUE(std::isfinite(c.s));
    EXPECT_TRUE(std::isfinite(c.z));
  }
  EXPECT_TRUE(std::isfinite(s.tas_filtered));
  EXPECT_TRUE(std::isfinite(s.track_error));
  EXPECT_DOUBLE_EQ(s.heading, 90.0) << "a heading that is not a number leaves the last one";
}

TEST_F(Nvu, DamagedStoredValuesStartAgainFromZero) {
  // NaN and infinite values in the stored state, as from a damaged saved file, are reset to zero
  // before use. A selector of 99 is read as the last position, 25 km.
  s.channel[0].s = kNaN;
  s.channel[0].zpu = kInf;
  s.channel[1].z_aux = -kInf;
  s.mem_wind_dir = kNaN;
  in.controls.lur_select = 99;  // a selector restored from a damaged file
  frame();
  EXPECT_TRUE(std::isfinite(s.channel[0].s));
  EXPECT_EQ(s.channel[0].zpu, 0.0);
  EXPECT_EQ(s.channel[1].z_aux, 0.0);
  EXPECT_EQ(s.mem_wind_dir, 0.0);
  EXPECT_EQ(s.lur_distance, 25000.0) << "the selector's last position";
}

TEST(NvuMoveToward, StepsSnapsAndRefusesNonNumbers) {
  // The value moves at most the step toward the target and snaps onto it when the gap is under 500
  // m: 499 is reached at once, 500 is not. A NaN target keeps the current value, and a NaN current
  // value takes the target.
  EXPECT_DOUBLE_EQ(nav::nvu_move_toward(0.0, 1000.0, 150.0), 150.0);
  EXPECT_DOUBLE_EQ(nav::nvu_move_toward(0.0, -1000.0, 150.0), -150.0);
  EXPECT_DOUBLE_EQ(nav::nvu_move_toward(0.0, 499.0, 150.0), 499.0);
  EXPECT_DOUBLE_EQ(nav::nvu_move_toward(0.0, 500.0, 150.0), 150.0);
  EXPECT_DOUBLE_EQ(nav::nvu_move_toward(7.0, kNaN, 150.0), 7.0);
  EXPECT_DOUBLE_EQ(nav::nvu_move_toward(kNaN, 3.0, 150.0), 3.0);
}

}  // namespace
