// Wind layers (both modes) and seeded turbulence (the flight dynamics).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "frame/numeric.h"
#include "host/world_model.h"
#include "tests/world/flight_fixture.h"

namespace host {
namespace {

using fly::Flight;
using fly::words;

void wind(WorldModel& w, const std::string& text) {
  std::optional<WindLayer> layer;
  std::string why;
  ASSERT_TRUE(parse_wind(words(text), &layer, &why)) << why;
  if (layer)
    w.set_wind_layer(*layer);
  else
    w.clear_wind();
}

void atmosphere(WorldModel& w, const std::string& text) {
  AtmosphereSettings a;
  std::string why;
  ASSERT_TRUE(parse_atmosphere(words(text), &a, &why)) << why;
  w.set_atmosphere(a);
}

TEST(Wind, LayersInterpolateTheirComponentsAndHoldBeyondTheEnds) {
  struct Case {
    double alt;
    double dir, speed;  // expected
  };
  // 0 m: 100 km/h from the north; 1000 m: 100 km/h from the east.
  const Case cases[] = {
      {-200.0, 0.0, 100.0},              // below the lowest: the lowest
      {0.0, 0.0, 100.0},                 // at a layer
      {500.0, 45.0, 100.0 / std::sqrt(2.0)},  // halfway: the mean of the components
      {1000.0, 90.0, 100.0},
      {8000.0, 90.0, 100.0},             // above the highest: the highest
  };
  for (const Case& c : cases) {
    Flight f;
    wind(f.world, "1000 90 100");
    wind(f.world, "0 0 100");  // out of order: kept by altitude
    f.aircraft("terrain -500 alt " + std::to_string(c.alt) + " tas 400 heading 0");
    f.run(0.1);
    EXPECT_NEAR(f.w(WorldKey::kWindSpeed), c.speed, 1e-6) << c.alt;
    EXPECT_NEAR(frame::wrap180(f.w(WorldKey::kWindDir) - c.dir), 0.0, 1e-6) << c.alt;
  }
}

TEST(Wind, ALayerReplacesTheOneAtItsAltitudeAndClearRemovesAll) {
  Flight f;
  f.aircraft("alt 500 tas 400 heading 0");
  wind(f.world, "500 270 50");
  wind(f.world, "500 180 20");
  f.run(0.1);
  EXPECT_NEAR(f.w(WorldKey::kWindSpeed), 20.0, 1e-9);
  EXPECT_NEAR(f.w(WorldKey::kWindDir), 180.0, 1e-9);
  wind(f.world, "clear");
  f.run(0.1);
  EXPECT_EQ(f.w(WorldKey::kWindSpeed), 0.0);
  // A constant wind by `aircraft` replaces the layers.
  wind(f.world, "0 270 50");
  f.aircraft("wind_speed 30 wind_dir 90");
  f.aircraft("alt 3000");
  f.run(0.1);
  EXPECT_NEAR(f.w(WorldKey::kWindSpeed), 30.0, 1e-9);
  EXPECT_NEAR(f.w(WorldKey::kWindDir), 90.0, 1e-9);
}

// Between 0 m (270, calm) and 3000 m (270, 100 km/h), at 1500 m heading
// north at 400 km/h true: 50 km/h from the west, drift atan(50/400).
TEST(Wind, DriftBetweenLayersInBothModes) {
  const double expected = std::atan(50.0 / 400.0) * 180.0 / fly::kPi;
  for (bool dynamics : {false, true}) {
    Flight f;
    wind(f.world, "0 270 0");
    wind(f.world, "3000 270 100");
    if (dynamics) {
      f.start("alt 1500 tas 400 heading 0");
    } else {
      f.aircraft("alt 1500 tas 400 heading 0");
    }
    f.run(1.0);
    const double drift = frame::wrap180(f.w(WorldKey::kTrack) - f.w(WorldKey::kHeading));
    std::printf("%s: drift %.3f deg\n", dynamics ? "dynamics" : "kinematics", drift);
    EXPECT_NEAR(drift, expected, 0.02) << dynamics;
    EXPECT_NEAR(expected, 7.125, 0.001);
  }
}

TEST(Wind, ParserRefusesBadInput) {
  const char* bad[] = {"", "100 270", "100 270 50 1", "clear now", "x 270 50", "100 270 -5",
                       "100 270 nan", "1e9 270 50"};
  for (const char* text : bad) {
    std::optional<WindLayer> layer;
    std::string why;
    EXPECT_FALSE(parse_wind(words(text), &layer, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
  const char* bad_atmosphere[] = {"turbulence -1", "turbulence nan", "seed 1.5", "seed -1",
                                  "turbulence"};
  for (const char* text : bad_atmosphere) {
    AtmosphereSettings a;
    std::string why;
    EXPECT_FALSE(parse_atmosphere(words(text), &a, &why)) << text;
  }
}

// Ten minutes at cruise in turbulence of 2 m/s: the gusts' RMS.
TEST(Turbulence, GustsHaveTheirRms) {
  Flight f;
  f.start("alt 3000 ias 400 heading 0");
  atmosphere(f.world, "turbulence 2");
  std::array<double, 3> sum{};
  long n = 0;
  f.run(600.0, [&](double) {
    for (std::size_t i = 0; i < 3; ++i)
      sum[i] += f.world.turbulence().gust[i] * f.world.turbulence().gust[i];
    ++n;
  });
  for (std::size_t i = 0; i < 3; ++i) {
    const double rms = std::sqrt(sum[i] / static_cast<double>(n));
    std::printf("gust %zu: rms %.2f m/s\n", i, rms);
    EXPECT_NEAR(rms, 2.0, 0.4) << i;
  }
  EXPECT_TRUE(std::isfinite(f.w(WorldKey::kAlt)));
  EXPECT_EQ(f.w(WorldKey::kCrashed), 0.0);
  // Off again: calm.
  atmosphere(f.world, "turbulence 0");
  f.run(1.0);
  for (double g : f.world.turbulence().gust) EXPECT_EQ(g, 0.0);
}

// The aircraft feels the gusts: the same seed flies the same flight, another
// seed another.
TEST(Turbulence, TheSeedDecidesTheFlight) {
  auto fly_with = [](const std::string& seed) {
    Flight f;
    f.start("alt 3000 ias 400 heading 0");
    atmosphere(f.world, "turbulence 2" + seed);
    double nz_dev = 0.0;
    f.run(60.0, [&](double) { nz_dev = std::max(nz_dev, std::fabs(f.w(WorldKey::kNz) - 1.0)); });
    return std::array<double, 4>{f.w(WorldKey::kAlt), f.w(WorldKey::kHeading),
                                 f.w(WorldKey::kLat), nz_dev};
  };
  const auto a = fly_with("");  // default seed 1
  const auto b = fly_with(" seed 1");
  const auto c = fly_with(" seed 2");
  EXPECT_EQ(a, b);
  EXPECT_NE(a[0], c[0]);
  EXPECT_NE(a[2], c[2]);
  EXPECT_GT(a[3], 0.05);  // the gusts reach the load factor
}

}  // namespace
}  // namespace host
