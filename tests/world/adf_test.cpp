// The world's ADF receivers: what an NDB gives against the ellipsoid's
// geodesics, range and the nearest of several, and how the receivers meet
// the modules: BCD32 tuning events and the aircraft variables.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <vector>

#include "frame/numeric.h"
#include "host/adf.h"
#include "host/services.h"
#include "host/world_model.h"

namespace host {
namespace {

constexpr double kPi = 3.14159265358979323846;

const GeographicLib::Geodesic& geo() { return GeographicLib::Geodesic::WGS84(); }

Station ndb(const char* id, double lat, double lon, double khz, double range_km = 150.0) {
  Station s;
  s.type = StationType::kNdb;
  s.id = id;
  s.lat = lat;
  s.lon = lon;
  s.ndb_khz = khz;
  s.range_km = range_km;
  return s;
}

// The point `distance` metres from the station along `azimuth`.
Position from(const Station& st, double azimuth, double distance, double heading) {
  Position p;
  geo().Direct(st.lat, st.lon, azimuth, distance, p.lat, p.lon);
  p.alt = 1000.0;
  p.heading = heading;
  return p;
}

TEST(AdfReception, BearingIsTheGeodesicAzimuthLessTheHeading) {
  const Station st = ndb("NB", 55.0, 37.0, 414.0);
  const std::vector<Station> stations{st};
  struct Case {
    double radial;   // where the aircraft is, seen from the NDB
    double distance;
    double heading;
    double bearing;  // expected, degrees
  };
  const Case cases[] = {
      {180.0, 20000.0, 270.0, 90.0},   // NDB due north, heading west: on the right
      {180.0, 20000.0, 0.0, 0.0},      // dead ahead
      {0.0, 20000.0, 0.0, 180.0},      // behind
      {90.0, 50000.0, 0.0, 270.0},     // NDB to the west
      {270.0, 100000.0, 359.0, 91.0},
      {45.0, 140000.0, 200.0, 25.0},   // wrapped into [0, 360)
  };
  for (const Case& c : cases) {
    const Position p = from(st, c.radial, c.distance, c.heading);
    double s12 = 0.0, azi1 = 0.0, azi2 = 0.0;
    geo().Inverse(p.lat, p.lon, st.lat, st.lon, s12, azi1, azi2);
    const AdfSignal s = receive_adf(stations, 4140, p);
    ASSERT_TRUE(s.received) << c.radial;
    EXPECT_NEAR(s.bearing, frame::wrap360(azi1 - c.heading), 1e-9) << c.radial;
    // Away from the poles the azimuth back differs from the radial's reverse
    // only by the meridians' convergence.
    EXPECT_NEAR(frame::wrap180(s.bearing - c.bearing), 0.0, 1.5) << c.radial;
    EXPECT_GE(s.bearing, 0.0);
    EXPECT_LT(s.bearing, 360.0);
    EXPECT_NEAR(s.distance, c.distance, 1e-3);
  }
  // Due north exactly, on one meridian: exactly 90 at heading 270.
  const Position p = from(st, 180.0, 30000.0, 270.0);
  EXPECT_NEAR(receive_adf(stations, 4140, p).bearing, 90.0, 1e-9);
}

TEST(AdfReception, FrequencyRangeAndStrength) {
  const Station st = ndb("NB", 55.0, 37.0, 414.04);  // taken to 414.0
  const std::vector<Station> stations{st};
  struct Case {
    std::uint32_t tenths;
    double distance;  // m
    bool received;
  };
  const Case cases[] = {
      {4140, 1000.0, true},      {4140, 149000.0, true},  {4140, 151000.0, false},
      {4141, 1000.0, false},     {4139, 1000.0, false},   {0, 1000.0, false},
      {4140, 0.0, true},         // overhead
  };
  for (const Case& c : cases) {
    const AdfSignal s = receive_adf(stations, c.tenths, from(st, 30.0, c.distance, 0.0));
    EXPECT_EQ(s.received, c.received) << c.tenths << " " << c.distance;
    if (!c.received) {
      EXPECT_EQ(s.strength, 0.0);
      EXPECT_EQ(s.bearing, 0.0);
      continue;
    }
    EXPECT_GT(s.strength, 1.0);
    EXPECT_NEAR(s.strength, kAdfSignalEdge + kAdfSignalSpan * (1.0 - c.distance / 150000.0),
                1e-6);
    EXPECT_TRUE(std::isfinite(s.bearing));
  }
  // Stronger nearer; just inside the range a usable signal still.
  EXPECT_GT(receive_adf(stations, 4140, from(st, 0.0, 10000.0, 0.0)).strength,
            receive_adf(stations, 4140, from(st, 0.0, 100000.0, 0.0)).strength);
  EXPECT_GT(receive_adf(stations, 4140, from(st, 0.0, 149999.0, 0.0)).strength, 1.0);
}

TEST(AdfReception, NearestOfSeveralOnOneFrequency) {
  // Two NDBs on 520 kHz east and west of the aircraft, one on another
  // frequency nearer still, and a VOR the ADF never hears.
  std::vector<Station> stations{ndb("EAST", 50.0, 11.0, 520.0), ndb("WEST", 50.0, 9.5, 520.0),
                                ndb("NEAR", 50.0, 10.1, 521.0)};
  Station vor;
  vor.type = StationType::kVor;
  vor.lat = 50.0;
  vor.lon = 10.0;
  vor.freq_code = 5200;
  vor.range_km = 240.0;
  stations.push_back(vor);
  Position p;
  p.lat = 50.0;
  p.lon = 10.0;
  p.heading = 0.0;
  AdfSignal s = receive_adf(stations, 5200, p);
  ASSERT_TRUE(s.received);
  EXPECT_NEAR(s.bearing, 270.0, 1.0);  // WEST, 36 km, not EAST at 72 km
  // The nearer one out of its range: the farther one is heard.
  stations[1].range_km = 30.0;
  s = receive_adf(stations, 5200, p);
  ASSERT_TRUE(s.received);
  EXPECT_NEAR(s.bearing, 90.0, 1.0);
}

// The world model: events, the aircraft variables and the world keys.
class AdfWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    world.add_station(ndb("NB", 55.1, 37.0, 414.0));
    world.add_station(ndb("FAR", 56.0, 37.0, 1345.5));
    std::vector<Setting> at{{WorldKey::kLat, 55.0}, {WorldKey::kLon, 37.0},
                            {WorldKey::kAlt, 1000.0}, {WorldKey::kHeading, 270.0}};
    world.set_aircraft(at);
    world.step(0.0, 0.0, vars);
  }
  double get(i32 code, const char* unit, i32 index) {
    return world.aircraft_var(code, units_enum(unit), index).value_or(-12345.0);
  }

  VarTable vars;
  WorldModel world;
};

TEST_F(AdfWorld, Bcd32EventsTuneAtOnceAndRefuseOtherDigits) {
  EXPECT_EQ(world.adf_frequency(0), 0u);
  EXPECT_EQ(world.adf_frequency(1), 0u);
  struct Case {
    u32 event;
    u32 value;
    std::uint32_t adf1, adf2;  // 0.1 kHz after the event
  };
  const Case cases[] = {
      {event::kAdf1Frequency, 0x04140000, 4140, 0},
      {event::kAdf2Frequency, 0x13455000, 4140, 13455},
      {event::kAdf1Frequency, 0x041A0000, 4140, 13455},  // not BCD: ignored
      {event::kAdf2Frequency, 0xF0000000, 4140, 13455},
      {event::kAdf1Frequency, 0x02000FFF, 2000, 13455},  // bits below 12 do not count
      {event::kAdf1Frequency, 0, 0, 13455},              // untuned
      {65708, 0x04140000, 0, 13455},                     // another radio's event
  };
  for (const Case& c : cases) {
    world.on_key_event(c.event, c.value, vars);
    EXPECT_EQ(world.adf_frequency(0), c.adf1) << std::hex << c.value;
    EXPECT_EQ(world.adf_frequency(1), c.adf2) << std::hex << c.value;
  }
}

TEST_F(AdfWorld, AircraftVariables) {
  world.on_key_event(event::kAdf1Frequency, 0x04140000, vars);
  world.on_key_event(event::kAdf2Frequency, 0x13455000, vars);
  // NB lies 11 km due north: heard at once, 90 degrees right of heading 270.
  // FAR is 111 km north, tuned on ADF 2, and within its 150 km.
  struct Case {
    i32 code;
    const char* unit;
    i32 index;
    double value;
  };
  const Case cases[] = {
      {480, "Frequency BCD16", 1, 0x0414}, {481, "Frequency BCD16", 1, 0x0000},
      {480, "Frequency BCD16", 2, 0x0345}, {481, "Frequency BCD16", 2, 0x0105},
      {486, "radian", 1, kPi / 2.0},       {486, "radian", 2, kPi / 2.0},
      // another unit, index or variable
      {480, "number", 1, 0.0},             {486, "degrees", 1, 0.0},
      {485, "radian", 1, 0.0},             {480, "Frequency BCD16", 0, 0.0},
      {480, "Frequency BCD16", 3, 0.0},    {486, "radian", -1, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(get(c.code, c.unit, c.index), c.value, 1e-9)
        << c.code << " " << c.unit << " " << c.index;
  const double near = get(485, "number", 1);
  const double far = get(485, "number", 2);
  EXPECT_GT(far, 1.0);
  EXPECT_GT(near, far);
  EXPECT_NEAR(world.value(WorldKey::kAdf1Bearing), 90.0, 1e-9);
  EXPECT_EQ(world.value(WorldKey::kAdf1Signal), near);
  EXPECT_EQ(world.value(WorldKey::kAdf1), 414.0);
  EXPECT_EQ(world.value(WorldKey::kAdf2), 1345.5);
  // Variables the ADFs do not own stay the host's.
  EXPECT_FALSE(world.aircraft_var(479, units_enum("number"), 1).has_value());

  // Out of range: no signal, no bearing; the frequency stays.
  std::vector<Setting> away{{WorldKey::kLat, 50.0}};
  world.set_aircraft(away);
  EXPECT_EQ(get(485, "number", 1), 0.0);
  EXPECT_EQ(get(486, "radian", 1), 0.0);
  EXPECT_EQ(world.value(WorldKey::kAdf1Bearing), 0.0);
  EXPECT_EQ(get(480, "Frequency BCD16", 1), 0x0414);
}

TEST_F(AdfWorld, BearingFollowsTheFlight) {
  std::vector<Setting> tune{{WorldKey::kAdf1, 414.0}, {WorldKey::kGs, 720.0},
                            {WorldKey::kHeading, 0.0}};
  world.set_aircraft(tune);
  // Flying north over NB: ahead, then behind; always inside [0, 2 pi).
  bool ahead = false, behind = false;
  for (int frame = 0; frame < 18 * 120; ++frame) {
    world.step(1.0 / 18.0, 1.0 / 18.0, vars);
    const double r = get(486, "radian", 1);
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 2.0 * kPi);
    if (world.value(WorldKey::kLat) < 55.09) ahead = ahead || r < 0.01 || r > 2 * kPi - 0.01;
    if (world.value(WorldKey::kLat) > 55.11) behind = behind || std::fabs(r - kPi) < 0.01;
  }
  EXPECT_TRUE(ahead);
  EXPECT_TRUE(behind);
}

}  // namespace
}  // namespace host
