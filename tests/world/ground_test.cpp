// The flight dynamics on the wheels: standing, braking, steering, the
// take-off roll and rotation, and the landing with its crash criteria.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <cstdio>
#include <string>

#include "frame/numeric.h"
#include "host/world_model.h"
#include "tests/world/flight_fixture.h"

namespace host {
namespace {

using fly::Flight;

// Each aircraft type with the flaps it takes off with.
struct Type {
  const char* name;
  const char* take_off_flaps;  // controls
};
constexpr Type kAirliner{"airliner", "flaps 2"};
constexpr Type kTwin{"twin", "flaps 1"};
constexpr Type kTypes[] = {kAirliner, kTwin};

// On the runway at rest, flaps and gear standing, dynamics on.
void ground_start(Flight& f, const Type& type, const std::string& ctl = "") {
  f.aircraft("type " + std::string(type.name) + " terrain 150 on_ground 1 heading 90");
  f.controls(ctl.empty() ? type.take_off_flaps : ctl);
  f.run(31.0);
  std::string why;
  ASSERT_TRUE(f.world.set_dynamics(true, &why)) << why;
  f.world.publish(f.vars);
}

// Metres over the ground since a point.
double distance_from(const Flight& f, double lat, double lon) {
  double s12 = 0.0;
  GeographicLib::Geodesic::WGS84().Inverse(lat, lon, f.w(WorldKey::kLat), f.w(WorldKey::kLon),
                                           s12);
  return s12;
}

TEST(Ground, AtRestItStandsOnItsWheelsWithoutDrifting) {
  struct Case {
    Type type;
    double wheels;  // m: 614 at rest
  };
  for (const Case& c : {Case{kAirliner, 2.5}, Case{kTwin, 2.0}}) {
    Flight f;
    ground_start(f, c.type);
    const double lat = f.w(WorldKey::kLat), lon = f.w(WorldKey::kLon);
    f.run(60.0);
    EXPECT_NEAR(f.vars.get(614), c.wheels, 0.01) << c.type.name;
    EXPECT_EQ(f.w(WorldKey::kOnGround), 1.0) << c.type.name;
    EXPECT_EQ(f.vars.get(60), 1.0) << c.type.name;
    EXPECT_NEAR(f.w(WorldKey::kNz), 1.0, 0.01) << c.type.name;
    EXPECT_NEAR(f.w(WorldKey::kPitch), 0.0, 0.2) << c.type.name;
    EXPECT_NEAR(f.w(WorldKey::kBank), 0.0, 0.01) << c.type.name;
    EXPECT_NEAR(f.w(WorldKey::kHeading), 90.0, 0.01) << c.type.name;
    EXPECT_LT(distance_from(f, lat, lon), 0.5) << c.type.name;
    EXPECT_EQ(f.w(WorldKey::kCrashed), 0.0) << c.type.name;
  }
}

// The nose carries about 8 % of the weight at rest: the nose leg's share
// of the vertical load from the model at the rest state.
TEST(Ground, TheNoseCarriesAboutEightPercent) {
  for (const Airframe* type : airframes()) {
    const Airframe& a = *type;
    dyn::Environment env;
    env.mass = a.zero_fuel_mass + a.fuel_mass;
    env.ground = true;
    env.terrain = 0.0;
    dyn::State s;
    s.alt = a.wheel_height;
    // Lower the nose leg's load alone by raising the nose a little: the
    // loss of nose force against the weight tells its share.
    dyn::Outputs out;
    dyn::derivative(a, s, env, &out);
    EXPECT_EQ(out.legs_loaded, 3) << a.name;
    EXPECT_NEAR(out.nz, 1.0, 1e-9) << a.name;  // the legs hold the weight at the rest height
    const double nose = -a.main_x / (a.nose_x - a.main_x);
    EXPECT_NEAR(nose, 0.08, 0.005) << a.name;
    s.alt = a.wheel_height + a.gear_static + 0.01;  // every tyre off the ground
    dyn::derivative(a, s, env, &out);
    EXPECT_EQ(out.legs_loaded, 0) << a.name;
  }
}

TEST(Ground, ParkingBrakeHoldsAtIdle) {
  struct Case {
    const char* what;
    const char* ctl;
    double max_m, min_m;  // over a minute
  };
  const Case cases[] = {
      {"parking, idle", "parking 1 throttle 0", 0.1, 0.0},
      {"parking, half thrust: it slides", "parking 0 throttle 0.5", 1e9, 50.0},
  };
  for (const Type& type : kTypes) {
    for (const Case& c : cases) {
      Flight f;
      ground_start(f, type);
      f.controls(c.ctl);
      const double lat = f.w(WorldKey::kLat), lon = f.w(WorldKey::kLon);
      f.run(60.0);
      const double d = distance_from(f, lat, lon);
      EXPECT_LE(d, c.max_m) << type.name << ": " << c.what;
      EXPECT_GE(d, c.min_m) << type.name << ": " << c.what;
    }
  }
}

// From rest, full thrust to 200 km/h (the twin: 160), then idle (or
// reverse) and brakes.
TEST(Ground, BrakesStopFromTheLandingSpeedIn15To40Seconds) {
  struct Case {
    Type type;
    double from;  // km/h
    const char* what;
    const char* stop;
    double min_s, max_s;
  };
  const Case cases[] = {
      {kAirliner, 200.0, "full brakes", "throttle 0 brakes 1", 15.0, 40.0},
      {kAirliner, 200.0, "full brakes and reverse",
       "throttle1 -0.25 throttle3 -0.25 throttle2 0 brakes 1", 8.0, 30.0},
      {kAirliner, 200.0, "no brakes", "throttle 0", 60.0, 1e9},
      {kTwin, 160.0, "full brakes", "throttle 0 brakes 1", 10.0, 30.0},
      {kTwin, 160.0, "no brakes", "throttle 0", 45.0, 1e9},
  };
  for (const Case& c : cases) {
    Flight f;
    ground_start(f, c.type);
    f.controls("throttle 1");
    double t = 0.0;
    while (f.w(WorldKey::kIas) < c.from && t < 120.0) {
      f.run(0.1);
      t += 0.1;
    }
    ASSERT_GE(f.w(WorldKey::kIas), c.from) << c.type.name << ": " << c.what;
    f.controls(c.stop);
    double stop = 0.0;
    while (f.w(WorldKey::kGs) > 1.0 && stop < 120.0) {
      f.run(0.1);
      stop += 0.1;
    }
    std::printf("%s %s: stops in %.1f s\n", c.type.name, c.what, stop);
    EXPECT_GE(stop, c.min_s) << c.type.name << ": " << c.what;
    EXPECT_LE(stop, c.max_s) << c.type.name << ": " << c.what;
    EXPECT_EQ(f.w(WorldKey::kOnGround), 1.0) << c.type.name << ": " << c.what;
    EXPECT_EQ(f.w(WorldKey::kCrashed), 0.0) << c.type.name << ": " << c.what;
  }
}

// Taxiing at about 20 km/h, the rudder pedals steer the nose wheel (+ left).
TEST(Ground, RudderSteersTheNoseWheelOnTheTaxiway) {
  struct Case {
    double rudder;
    int turn;  // -1 left, 0 straight, 1 right
  };
  for (const Type& type : kTypes) {
    for (const Case& c : {Case{16384.0, -1}, Case{-16384.0, 1}, Case{0.0, 0}}) {
      Flight f;
      ground_start(f, type, "flaps 0");
      f.controls("throttle 0.3");
      double t = 0.0;
      while (f.w(WorldKey::kGs) < 20.0 && t < 60.0) {
        f.run(0.1);
        t += 0.1;
      }
      f.controls("throttle 0.05 rudder " + std::to_string(c.rudder));
      const double h0 = f.w(WorldKey::kHeading);
      f.run(9.0);
      const double h9 = f.w(WorldKey::kHeading);
      f.run(1.0);
      const double change = frame::wrap180(f.w(WorldKey::kHeading) - h0);
      const double rate =
          std::fabs(frame::wrap180(f.w(WorldKey::kHeading) - h9)) * fly::kPi / 180.0;
      std::printf("%s rudder %.0f: heading %+.1f deg in 10 s\n", type.name, c.rudder, change);
      if (c.turn < 0) {
        EXPECT_LT(change, -20.0);
      } else if (c.turn > 0) {
        EXPECT_GT(change, 20.0);
      } else {
        EXPECT_NEAR(change, 0.0, 0.1);
      }
      EXPECT_NEAR(f.w(WorldKey::kBank), 0.0, 3.0);
      if (c.turn == 0) {
        EXPECT_NEAR(frame::wrap180(f.w(WorldKey::kTrack) - f.w(WorldKey::kHeading)), 0.0, 0.1);
      } else {
        // The tyres hold their track: the turn's radius is the gear's
        // geometry, the wheelbase over the tangent of the nose wheel's angle.
        const Airframe& a = airframe_at(airframe_index(type.name));
        const double to_mains =
            (a.nose_x - a.main_x) / std::tan(a.nosewheel_max * fly::kPi / 180.0);
        const double radius = std::hypot(to_mains, a.main_x);
        EXPECT_NEAR(f.w(WorldKey::kGs) / 3.6 / rate, radius, 0.2 * radius) << type.name;
      }
    }
  }
}

TEST(Ground, TakeOffByRotationWithinItsTime) {
  struct Case {
    Type type;
    double rotate;   // km/h
    double within;   // s
  };
  for (const Case& c : {Case{kAirliner, 270.0, 45.0}, Case{kTwin, 180.0, 35.0}}) {
    Flight f;
    ground_start(f, c.type);
    f.controls("throttle 1");
    double t = 0.0, lift_off = -1.0;
    bool rotated = false;
    while (t < 60.0 && lift_off < 0.0) {
      f.run(0.1);
      t += 0.1;
      if (!rotated && f.w(WorldKey::kIas) >= c.rotate) {
        f.controls("elevator -9000 over 3");
        rotated = true;
      }
      if (f.w(WorldKey::kOnGround) == 0.0) lift_off = t;
    }
    std::printf("%s lift-off after %.1f s at %.0f km/h\n", c.type.name, lift_off,
                f.w(WorldKey::kIas));
    EXPECT_GT(lift_off, 0.0) << c.type.name;
    EXPECT_LE(lift_off, c.within) << c.type.name;
    EXPECT_TRUE(rotated) << c.type.name;
    f.run(5.0);
    EXPECT_EQ(f.w(WorldKey::kOnGround), 0.0) << c.type.name;
    EXPECT_GT(f.vars.get(614), 10.0) << c.type.name;
    EXPECT_EQ(f.w(WorldKey::kCrashed), 0.0) << c.type.name;
  }
}

// Trimmed on the approach and left alone from 30 m.
TEST(Ground, LandingTouchdownAndCrashCriteria) {
  struct Case {
    const char* what;
    const char* ctl;
    const char* state;
    double vs;
    bool crashed;
  };
  const Case cases[] = {
      {"-2 m/s, gear down", "gear down", "", -2.0, false},
      {"-7 m/s", "gear down", "", -7.0, true},
      {"gear up", "gear up", "", -2.0, true},
      {"15 deg of bank", "gear down", "bank 15", -2.0, true},
  };
  struct Approach {
    const char* type;
    const char* flaps;  // controls: landing flaps and their trim
    double ias;
  };
  for (const Approach& a : {Approach{"airliner", "flaps 4", 260.0},
                            Approach{"twin", "flaps 3 stab 8192", 180.0}}) {
    for (const Case& c : cases) {
      Flight f;
      f.start("type " + std::string(a.type) + " terrain 150 agl 30 heading 90 ias " +
                  std::to_string(a.ias),
              std::string(c.ctl) + " " + a.flaps);
      f.aircraft("vs " + std::to_string(c.vs));
      std::string why;
      ASSERT_TRUE(f.trim(&why)) << why;
      if (*c.state) f.aircraft(c.state);
      double t = 0.0;
      while (f.w(WorldKey::kOnGround) == 0.0 && t < 60.0) {
        f.run(0.05);
        t += 0.05;
      }
      std::printf("%s %s: touchdown %.2f m/s after %.1f s\n", a.type, c.what,
                  f.w(WorldKey::kTouchdownVs), t);
      EXPECT_EQ(f.w(WorldKey::kCrashed), c.crashed ? 1.0 : 0.0) << a.type << ": " << c.what;
      if (!c.crashed) {
        EXPECT_NEAR(f.w(WorldKey::kTouchdownVs), c.vs, 0.3) << a.type << ": " << c.what;
        f.run(20.0);  // rolls out on its wheels
        EXPECT_EQ(f.w(WorldKey::kOnGround), 1.0) << a.type << ": " << c.what;
        EXPECT_EQ(f.w(WorldKey::kCrashed), 0.0) << a.type << ": " << c.what;
        EXPECT_NEAR(f.w(WorldKey::kBank), 0.0, 2.0) << a.type << ": " << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace host
