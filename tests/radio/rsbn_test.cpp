// RSBN: search, geometry, smoothing, readiness, the channel panel and the
// azimuth-range indicator, stepped from explicit inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "frame/numeric.h"
#include "frame/patterns.h"
#include "radio/rsbn.h"

namespace radio {
namespace {

// kNaN and kInf go into host inputs and state fields in the robustness cases below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Latitude `km` north of `lat` on the search's own sphere and degree factor.
double north_of(double lat, double km) { return lat + km / kSearchEarthKm / kLatRadPerDeg; }

// Elevation defaults to zero, which the search-only cases leave as is; the fixture's own beacon
// stands at 150 m, and the range cases measure height above that.
Beacon beacon(double channel, double lat, double lon, double elev = 0.0) {
  return Beacon{channel, lat, lon, elev};
}

// An aircraft near one beacon on channel 27, master on, bus live.
class Rsbn : public ::testing::Test {
 protected:
  // The beacon sits here; SetUp puts the aircraft 100 km due north at 6150 m, which is 6000 m
  // above the 150 m beacon.
  static constexpr double kLat = 55.0;
  static constexpr double kLon = 37.0;

  // SetUp also runs again inside the looped cases below. It resets the inputs and table[0] only,
  // so other table records and the state must be cleared separately.
  void SetUp() override {
    table[0] = beacon(27, kLat, kLon, 150.0);
    in.bus_volts = 28.0;
    in.master_switch = 1;
    in.lat_deg = north_of(kLat, 100.0);
    in.lon_deg = kLon;
    in.alt_m = 6150.0;
    // Starting on tick 36 makes the first frame() a search tick, so the beacon is found at once.
    // The tick-35 case further down shows that no search runs one tick earlier.
    in.tick = 36;
  }
  // One RSBN_SYS frame; the tick advances by one (a search every 36).
  void frame() {
    // The step comes before the publish, and the tick is bumped only afterwards. A frame therefore
    // runs on the tick the inputs held when it was called.
    rsbn_step(s, table, in);
    rsbn_publish(s);
    in.tick += 1;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs to the next search tick (inclusive).
  void to_next_search() {
    // The do-while always runs at least one frame, and it stops once the tick just stepped is a
    // multiple of kSearchTicks. For example, from tick 40 it steps 40 to 72 and leaves in.tick at
    // 73.
    do {
      frame();
    } while (static_cast<long>(in.tick - 1) % kSearchTicks != 0);
  }

  RsbnState s;
  BeaconTable table{};
  RsbnInputs in;
};

// Channel panel -------------------------------------------------------------------

TEST(RsbnPanel, KnobsStopAtZeroAndFortyNine) {
  // Twelve steps take each digit well past its stop of 4 or 9. A result of 49 therefore shows that
  // rsbn_channel_step clamps rather than wraps, and the twelve downward steps likewise end at 0.
  RsbnState s;
  for (int i = 0; i < 12; ++i) {
    rsbn_channel_step(s.channel_tens, +1, 4);
    rsbn_channel_step(s.channel_units, +1, 9);
  }
  rsbn_panel_frame(s);
  EXPECT_EQ(s.selected_channel, 49);
  for (int i = 0; i < 12; ++i) {
    rsbn_channel_step(s.channel_tens, -1, 4);
    rsbn_channel_step(s.channel_units, -1, 9);
  }
  rsbn_panel_frame(s);
  EXPECT_EQ(s.selected_channel, 0);
}

TEST(RsbnPanel, RouteChannelOverridesTheKnobsEveryFrame) {
  // A route from 1 to 49 is split into tens and units on every frame. A route of 0, 50, -1 or 1000
  // leaves the default knobs at 2 and 7.
  const struct {
    int route;
    int tens, units;  // after each frame; no channel leaves the knobs at 2 and 7
    bool overrides;
  } cases[] = {
      {35, 3, 5, true}, {49, 4, 9, true},  {1, 0, 1, true},     {10, 1, 0, true},
      {0, 2, 7, false}, {50, 2, 7, false}, {-1, 2, 7, false}, {1000, 2, 7, false},
  };
  for (const auto& c : cases) {
    RsbnState s;
    s.route_channel = c.route;
    for (int frame = 0; frame < 3; ++frame) {
      rsbn_panel_frame(s);
      // The pilot's turn of the knob before this frame stands only without a route.
      const int units = c.overrides ? c.units : c.units - frame;
      EXPECT_EQ(s.channel_tens, c.tens) << c.route;
      EXPECT_EQ(s.channel_units, units) << c.route;
      EXPECT_EQ(s.selected_channel, c.tens * 10 + units) << c.route;
      rsbn_channel_step(s.channel_units, -1, 9);
    }
  }
}

TEST(RsbnPanel, DigitsFromElsewhereAreKeptInRange) {
  // Digits written outside the panel are clamped to 4 and 9 before they are combined, so the panel
  // shows 49 and not 2255.
  RsbnState s;
  s.channel_tens = 200;
  s.channel_units = 255;
  rsbn_panel_frame(s);
  EXPECT_EQ(s.selected_channel, 49);
}

TEST(RsbnPanel, TestButtonHoldsSixteenFramesAfterTheLastPress) {
  RsbnState s;
  // A second press after 8 frames restarts the hold. The flag must then last 16 frames counted
  // from that press, not from the first one.
  rsbn_press_test(s, RsbnTest::kRange);
  for (int f = 0; f < 8; ++f) rsbn_panel_frame(s);
  rsbn_press_test(s, RsbnTest::kRange);  // held: the area repeats; this is the last press
  for (int f = 1; f <= 16; ++f) {
    rsbn_panel_frame(s);
    ASSERT_EQ(s.test_range, 1) << "frame " << f << " after the last press";
  }
  // The seventeenth frame after the last press leaves all three test flags at zero.
  rsbn_panel_frame(s);
  EXPECT_EQ(s.test_range, 0);
  EXPECT_EQ(s.test_az, 0);
  EXPECT_EQ(s.test_az_fine, 0);
}

// Search ------------------------------------------------------------------------------

TEST_F(Rsbn, BeaconWithinFourHundredFiftyKmIsFoundAndBeyondIsNot) {
  // The cases straddle the 450 km limit. A distance of 0 km, with the beacon directly below, must
  // still count as found.
  const struct {
    double km;
    int found;
  } cases[] = {{449.0, 1}, {451.0, 0}, {0.0, 1}, {10.0, 1}};
  for (const auto& c : cases) {
    table[0] = beacon(27, north_of(in.lat_deg, c.km), kLon);
    EXPECT_NEAR(rsbn_search_distance_km(in.lat_deg, in.lon_deg, table[0].lat_deg, table[0].lon_deg),
                c.km, 0.01);
    // found is primed to the opposite answer, so the check proves that this frame's search wrote
    // it.
    s.found = 1 - c.found;
    frame();
    EXPECT_EQ(s.found, c.found) << c.km;
    // The tick goes back to 36 so that the next case's single frame is a search again.
    in.tick = 36;
  }
}

TEST_F(Rsbn, FirstMatchingRecordWins) {
  table[0] = beacon(12, in.lat_deg, kLon);           // right place, wrong channel
  table[3] = beacon(27, north_of(in.lat_deg, 500), kLon);  // right channel, too far
  table[5] = beacon(27, north_of(in.lat_deg, 300), kLon);
  table[9] = beacon(27, north_of(in.lat_deg, 5), kLon);
  // rsbn_search returns the zero-based index of the first record that matches both channel and
  // range. Record 5 therefore wins over the nearer record 9, and the frame stores it one-based as
  // beacon_index 6.
  EXPECT_EQ(rsbn_search(table, 27, in.lat_deg, in.lon_deg), 5);
  frame();
  EXPECT_EQ(s.found, 1);
  EXPECT_EQ(s.beacon_index, 6);
  EXPECT_DOUBLE_EQ(s.beacon_lat, table[5].lat_deg);
  EXPECT_EQ(rsbn_search(table, 13, in.lat_deg, in.lon_deg), -1);
}

TEST_F(Rsbn, SearchRunsEveryThirtySixTicksWhilePowered) {
  // Tick 35 is not a search tick; the second frame runs at 36 and finds the beacon.
  in.tick = 35;
  frame();
  EXPECT_EQ(s.found, 0) << "no search before tick 36";
  frame();
  EXPECT_EQ(s.found, 1);
  // The beacon moves off the channel: found holds until the next search.
  table[0].beacon_channel = 28;
  // These 35 frames step ticks 37 to 71, so found keeps its old value; the frame at tick 72
  // searches and drops it.
  frames(35);
  EXPECT_EQ(s.found, 1);
  frame();
  EXPECT_EQ(s.found, 0);

  table[0].beacon_channel = 27;
  to_next_search();
  ASSERT_EQ(s.found, 1);
  in.bus_volts = 20.0;  // 20 V is no power
  frame();
  EXPECT_EQ(s.found, 0) << "power off drops the beacon at once";
  EXPECT_EQ(s.bus_live, 0);
  in.bus_volts = 28.0;
  // With the bus live but the master off, even a search tick finds nothing and powered stays 0, so
  // power needs both inputs.
  in.master_switch = 0;
  to_next_search();
  EXPECT_EQ(s.found, 0);
  EXPECT_EQ(s.powered, 0);
}

// Geometry ----------------------------------------------------------------------------

TEST(RsbnGeometry, LineOfSight) {
  // 12 km of height gives 420 km and ground level gives 40 km. A negative height reads the same as
  // zero.
  EXPECT_DOUBLE_EQ(rsbn_line_of_sight_m(12000.0), 420000.0);
  EXPECT_DOUBLE_EQ(rsbn_line_of_sight_m(0.0), 40000.0);
  EXPECT_DOUBLE_EQ(rsbn_line_of_sight_m(-50.0), 40000.0);
}

TEST_F(Rsbn, InRangeFollowsLineOfSightAboveTheBeacon) {
  const struct {
    double height, km;
    int in_range;
  } cases[] = {
      {12000.0, 415.0, 1}, {12000.0, 425.0, 0}, {0.0, 39.0, 1},
      {0.0, 41.0, 0},      {-300.0, 39.0, 1},  // below the beacon counts as on it
  };
  for (const auto& c : cases) {
    // Ranges in the measurement's own radius.
    table[0] = beacon(27, kLat, kLon, 150.0);
    // The latitude is placed so that the ground range, measured on kRangeEarthM, comes out as km.
    // north_of uses the search's sphere instead, so it would miss by the radius ratio.
    in.lat_deg = kLat + c.km * 1000.0 / kRangeEarthM / kLatRadPerDeg;
    // Altitude is the beacon's 150 m plus the case's height. The -300 case puts the aircraft below
    // the beacon, and height_m then reads 0.
    in.alt_m = 150.0 + c.height;
    in.tick = 36;
    frame();
    ASSERT_EQ(s.found, 1);
    EXPECT_NEAR(s.ground_range_raw, c.km * 1000.0, 1.0);
    EXPECT_DOUBLE_EQ(s.height_m, std::max(c.height, 0.0));
    // Range and azimuth share one validity rule, and no_range and no_azimuth are its inverse. At
    // 12 km the limit of 420 km separates 415 from 425; at ground level, 40 km separates 39 from
    // 41.
    EXPECT_EQ(s.in_range_az, c.in_range) << c.height << " m, " << c.km << " km";
    EXPECT_EQ(s.in_range_dist, c.in_range);
    EXPECT_EQ(s.no_range, 1 - c.in_range);
    EXPECT_EQ(s.no_azimuth, 1 - c.in_range);
  }
}

TEST(RsbnGeometry, AzimuthIsTheBearingOfTheAircraftFromTheBeacon) {
  const struct {
    double dlat, dlon;
    double az;
  } cases[] = {
      {0.5, 0.0, 0.0},  {0.0, 0.5, 90.0},  {-0.5, 0.0, 180.0},
      {0.0, -0.5, 270.0}, {0.3, 0.5, 45.0}, {-0.3, -0.5, 225.0},
  };
  for (const auto& c : cases) {
    // The aircraft position comes first and the beacon second, so a point north of the beacon
    // reads 0 and a point east of it reads 90.
    const double az = rsbn_azimuth_deg(55.0 + c.dlat, 37.0 + c.dlon, 55.0, 37.0);
    EXPECT_GE(az, 0.0);
    EXPECT_LE(az, 360.0);
    // Quadrant and rough direction (at 55 N a degree of longitude is short).
    const double diff = std::fabs(frame::wrap180(az - c.az));
    EXPECT_LT(diff, 25.0) << c.dlat << " " << c.dlon << ": " << az;
    // Pure north, south, east and west offsets must land within half a degree. The mixed offsets
    // only need the right quadrant, because 0.3 degrees of latitude against 0.5 of longitude is
    // not a true 45 at 55 N.
    if (c.dlat == 0.0 || c.dlon == 0.0) {
      EXPECT_LT(diff, 0.5) << az;
    }
  }
}

TEST(RsbnGeometry, LongitudeDifferenceAcrossTheDateLine) {
  // The result is the first longitude minus the second, wrapped: 179 - (-179) = 358 becomes -2,
  // and -180 comes out as +180.
  EXPECT_DOUBLE_EQ(rsbn_lon_diff(179.0, -179.0), -2.0);
  EXPECT_DOUBLE_EQ(rsbn_lon_diff(-179.0, 179.0), 2.0);
  EXPECT_DOUBLE_EQ(rsbn_lon_diff(10.0, -170.0), 180.0);
  EXPECT_DOUBLE_EQ(rsbn_lon_diff(-170.0, 10.0), 180.0);
  // Equal longitudes give 0.0001, not zero. So does -160 against 200, since the two differ by
  // exactly 360.
  EXPECT_DOUBLE_EQ(rsbn_lon_diff(37.0, 37.0), 0.0001);
  // A beacon longitude beyond 180 from a hand-edited file.
  EXPECT_NEAR(rsbn_lon_diff(-160.0, 200.0), 0.0001, 1e-9);
}

TEST(RsbnGeometry, NearlyOverTheBeaconGivesAFiniteRange) {
  // A point where the cosine of the central angle rounds above 1.
  const double lat_a = 55.904200000000003, lat_b = 55.904200300000007;
  const double lon_b = 37.0, lon_a = 37.0 + 1e-9;
  const double dl = rsbn_lon_diff(lon_a, lon_b) * kLonRadPerDeg;
  const double pa = lat_a * kLatRadPerDeg, pb = lat_b * kLatRadPerDeg;
  // This guards the premise: the spherical cosine formula here exceeds 1, where a plain acos would
  // give NaN. Both range functions must still return a finite value.
  ASSERT_GT(std::cos(dl) * std::cos(pa) * std::cos(pb) + std::sin(pa) * std::sin(pb), 1.0);
  const double r = rsbn_ground_range_m(lat_a, lon_a, lat_b, lon_b);
  EXPECT_TRUE(std::isfinite(r));
  EXPECT_LT(r, 1.0);
  EXPECT_TRUE(std::isfinite(rsbn_search_distance_km(lat_a, lon_a, lat_b, lon_b)));
}

// Smoothing ---------------------------------------------------------------------------

TEST_F(Rsbn, RangeMovesAtLeastTwentyMetresAFrameAndSnapsWithinOneHundred) {
  frame();
  ASSERT_EQ(s.in_range_dist, 1);
  const double raw = s.ground_range_raw;
  const struct {
    double error;  // raw - smoothed before the frame
    double after;  // the error after it
  } cases[] = {
      {300.0, 280.0}, {-300.0, -280.0}, {1000.0, 950.0}, {-2000.0, -1900.0},
      {100.0, 80.0},  {99.0, 0.0},      {-99.9, 0.0},
  };
  for (const auto& c : cases) {
    // The smoothed value is planted directly so that each case starts from its stated error, with
    // the raw range unchanged.
    s.ground_range = raw - c.error;
    frame();
    ASSERT_DOUBLE_EQ(s.ground_range_raw, raw);
    EXPECT_NEAR(raw - s.ground_range, c.after, 1e-6) << c.error;
  }
}

TEST_F(Rsbn, AzimuthMovesATenthOfItsErrorWithoutWrappingAcrossNorth) {
  frame();
  const double raw = s.az_raw;
  // The azimuth moves a tenth of the plain difference and snaps when it is within 0.05. A
  // difference of +358 is not wrapped to -2, so the azimuth swings 35.8 degrees the long way.
  const struct {
    double az, after;
  } cases[] = {
      {raw - 10.0, raw - 9.0}, {raw + 0.05, raw},
      // 1 degree east of north seen from 359 swings back the long way.
      {raw + 358.0, raw + 358.0 - 35.8},
  };
  for (const auto& c : cases) {
    s.az = c.az;
    frame();
    EXPECT_NEAR(s.az, c.after, 1e-9);
  }
}

TEST_F(Rsbn, OutOfRangeValuesStopFollowingButStillSnap) {
  frame();
  const double raw = s.ground_range_raw;
  in.alt_m = 150.0;  // on the ground 100 km out: beyond line of sight
  // Errors of 5000 m and 20 degrees would each move the value on a live frame. Out of line of
  // sight, both must stay exactly as planted.
  s.ground_range = raw - 5000.0;
  s.az = s.az_raw - 20.0;
  const double az = s.az;
  frame();
  EXPECT_EQ(s.in_range_dist, 0);
  EXPECT_DOUBLE_EQ(s.ground_range, raw - 5000.0);
  EXPECT_DOUBLE_EQ(s.az, az);
  // A 50 m error is under the 100 m snap, so the range snaps to raw even while it is out of range.
  s.ground_range = raw - 50.0;
  frame();
  EXPECT_DOUBLE_EQ(s.ground_range, s.ground_range_raw);
}

// Readiness ---------------------------------------------------------------------------

TEST_F(Rsbn, ReadyAfterTenSettledFramesAndOnlyWithTheMasterOn) {
  frame();
  int frames_to_ready = 1;
  while (s.rsbn_ready == 0 && frames_to_ready < 1000) {
    frame();
    ++frames_to_ready;
  }
  ASSERT_EQ(s.rsbn_ready, 1);
  // Readiness takes more than kSettleFrames frames, so settling is not counted from the first
  // frame. Once ready, both counters stop at kSettleFrames instead of climbing.
  EXPECT_EQ(s.az_settle_count, kSettleFrames);
  EXPECT_EQ(s.range_settle_count, kSettleFrames);
  EXPECT_GT(frames_to_ready, kSettleFrames);
}

// The readiness must drop whenever the values stop following a beacon:
// otherwise the navigation computer corrects toward a frozen fix.
TEST_F(Rsbn, ReadinessDropsAtOnceWhenTheBeaconIsLost) {
  const struct {
    const char* what;
    void (*lose)(RsbnInputs&, BeaconTable&);
    bool at_search;  // takes effect at the next search tick
  } cases[] = {
      {"channel changed", [](RsbnInputs&, BeaconTable& t) { t[0].beacon_channel = 30; }, true},
      {"beacon beyond 450 km", [](RsbnInputs& i, BeaconTable&) { i.lat_deg += 5.0; }, true},
      {"master off", [](RsbnInputs& i, BeaconTable&) { i.master_switch = 0; }, false},
      {"bus dead", [](RsbnInputs& i, BeaconTable&) { i.bus_volts = 0.0; }, false},
      {"below line of sight", [](RsbnInputs& i, BeaconTable&) { i.alt_m = 150.0; }, false},
      {"position not a number", [](RsbnInputs& i, BeaconTable&) { i.lat_deg = kNaN; }, false},
  };
  for (const auto& c : cases) {
    // SetUp puts back the inputs and table[0], and the state is reset by hand. Each case then
    // starts from a fresh lock that has had 300 frames to become ready.
    SetUp();
    s = RsbnState{};
    frames(300);
    ASSERT_EQ(s.rsbn_ready, 1) << c.what;
    c.lose(in, table);
    if (c.at_search) {
      // Losses that show only in the search are given tick 72, a multiple of 36, so that the
      // single frame searches. The other losses must act on the very next frame.
      in.tick = 72;
      frames(1);
    } else {
      frame();
    }
    EXPECT_EQ(s.rsbn_ready, 0) << c.what;
    EXPECT_EQ(s.az_ready, 0) << c.what;
    EXPECT_EQ(s.range_ready, 0) << c.what;
    // Both settle counters must restart from zero, so a regained beacon has to settle again from
    // the beginning.
    EXPECT_EQ(s.az_settle_count, 0) << c.what;
    EXPECT_EQ(s.range_settle_count, 0) << c.what;
    EXPECT_EQ(s.no_range, 1) << c.what;
    frames(40);
    EXPECT_EQ(s.rsbn_ready, 0) << c.what << ": stays down";
    EXPECT_TRUE(std::isfinite(s.az) && std::isfinite(s.slant_range_m)) << c.what;
  }
}

TEST_F(Rsbn, HostValuesThatAreNotNumbersAreSafe) {
  const struct {
    const char* what;
    // A pointer to a data member lets one loop poison any double input with its bad value.
    double RsbnInputs::*field;
    double value;
  } cases[] = {
      {"tick NaN", &RsbnInputs::tick, kNaN},       {"tick huge", &RsbnInputs::tick, 1e300},
      {"volts NaN", &RsbnInputs::bus_volts, kNaN}, {"lat inf", &RsbnInputs::lat_deg, kInf},
      {"lon NaN", &RsbnInputs::lon_deg, kNaN},     {"lon huge", &RsbnInputs::lon_deg, 1e300},
      {"alt NaN", &RsbnInputs::alt_m, kNaN},       {"alt huge", &RsbnInputs::alt_m, 1e300},
      {"alt -inf", &RsbnInputs::alt_m, -kInf},
  };
  for (const auto& c : cases) {
    SetUp();
    s = RsbnState{};
    frames(60);
    in.*c.field = c.value;
    for (int i = 0; i < 80; ++i) {
      rsbn_step(s, table, in);
      rsbn_publish(s);
      // The tick advances only while it is finite and below 1e15, so a NaN or 1e300 tick keeps its
      // bad value for all 80 frames.
      if (std::isfinite(in.tick) && in.tick < 1e15) in.tick += 1;
      const PpdaReadings r = ppda_readings(s);
      ASSERT_TRUE(std::isfinite(s.az) && std::isfinite(s.ground_range)) << c.what;
      // The slant range may grow without bound on huge inputs, but it must never be NaN.
      ASSERT_FALSE(std::isnan(s.slant_range_m)) << c.what;
      ASSERT_TRUE(std::isfinite(r.az_coarse) && std::isfinite(r.az_fine)) << c.what;
    }
  }
}

// Indicator ---------------------------------------------------------------------------

double drum(const PpdaReadings& r, int k) {
  // The drum number is split across four drums, and drum k is read. In the cases below, drum 0
  // turns through 0 to 999 metres, and each higher drum shows one digit times 100.
  return frame::drum_show(frame::drum_split(ppda_drum_number(r), 4), k);
}

TEST(RsbnIndicator, RangeTestShowsTwoKilometresWhileTheMasterIsOn) {
  RsbnState s;
  s.slant_range_m = 123456.7;
  s.master_on = 1;
  s.test_range = 1;
  PpdaReadings r = ppda_readings(s);
  // The range test forces 2000 m while the master is on, so drum 1 shows digit 2 as 200. With the
  // master off, the real 123456.7 m is truncated to 123456.
  EXPECT_EQ(r.range_m, 2000);
  EXPECT_NEAR(drum(r, 0), 0.0, 1e-9);
  EXPECT_NEAR(drum(r, 1), 200.0, 1e-9);  // 2 km
  EXPECT_NEAR(drum(r, 2), 0.0, 1e-9);
  EXPECT_NEAR(drum(r, 3), 0.0, 1e-9);
  s.master_on = 0;
  r = ppda_readings(s);
  EXPECT_EQ(r.range_m, 123456);
  EXPECT_NEAR(drum(r, 0), 456.0, 1e-6);
  EXPECT_NEAR(drum(r, 1), 300.0, 1e-9);
  EXPECT_NEAR(drum(r, 2), 200.0, 1e-9);
  EXPECT_NEAR(drum(r, 3), 100.0, 1e-9);
}

TEST(RsbnIndicator, RangeDrumsCarryLikeAnOdometer) {
  // A higher drum rolls by whatever the drum below shows beyond 900. At 9960, drum 0 shows 960, so
  // drum 1 shows 900 + 60; drum 1 is then at 960 and passes 60 to drum 2. At 905, drum 1 gets only
  // 5.
  const struct {
    double slant;
    double d[4];
  } cases[] = {
      {9960.0, {960.0, 960.0, 60.0, 0.0}},     // 9.96 km: 9 -> 10 rolls over
      {99950.0, {950.0, 950.0, 950.0, 50.0}},  // 99.95 km
      {19960.0, {960.0, 960.0, 160.0, 0.0}},   // 19.96 km: the 10 km drum rolls 1 -> 2
      {905.0, {905.0, 5.0, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    RsbnState s;
    s.slant_range_m = c.slant;
    const PpdaReadings r = ppda_readings(s);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(drum(r, k), c.d[k], 1e-6) << c.slant << " d" << k;
  }
}

TEST(RsbnIndicator, AzimuthNeedlesAndTheirTests) {
  // The coarse needle reads azimuth minus 90. The fine needle turns 0.036 degrees per thousandth,
  // so a full turn is 10 degrees: 123.456 leaves 3.456, read as 3456 * 0.036 - 90.
  const struct {
    double az;
    int master, test_az, test_fine;
    double coarse, fine;
  } cases[] = {
      {123.456, 1, 0, 0, 33.456, 3456 * 0.036 - 90.0},
      {123.456, 1, 1, 0, 4.5, 4500 * 0.036 - 90.0},      // 94.5 degrees
      {123.456, 1, 0, 1, 33.456, 1000 * 0.036 - 90.0},  // fine test: one degree
      {123.456, 1, 1, 1, 4.5, 1000 * 0.036 - 90.0},
      {123.456, 0, 1, 1, 33.456, 3456 * 0.036 - 90.0},  // tests need the master
  };
  for (const auto& c : cases) {
    RsbnState s;
    s.az = c.az;
    s.master_on = c.master;
    s.test_az = c.test_az;
    s.test_az_fine = c.test_fine;
    const PpdaReadings r = ppda_readings(s);
    EXPECT_NEAR(r.az_coarse, c.coarse, 1e-9);
    EXPECT_NEAR(r.az_fine, c.fine, 1e-9);
  }
}

TEST(RsbnIndicator, HugeAndMissingRangesGoThroughTheCheckedConversion) {
  RsbnState s;
  s.slant_range_m = 1e300;
  // A huge slant range saturates at the int32 maximum and NaN reads as 0. A huge azimuth must
  // still leave the fine needle finite.
  EXPECT_EQ(ppda_readings(s).range_m, std::numeric_limits<std::int32_t>::max());
  s.slant_range_m = kNaN;
  EXPECT_EQ(ppda_readings(s).range_m, 0);
  s.az = 1e300;
  EXPECT_TRUE(std::isfinite(ppda_readings(s).az_fine));
}

}  // namespace
}  // namespace radio
