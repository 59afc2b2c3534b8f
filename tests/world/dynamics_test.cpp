// The flight dynamics measured against the airliner's handling targets:
// trim, the short period, roll, Dutch roll, spiral and phugoid modes, a
// coordinated turn, the climb at full thrust and the stall; then
// determinism, hostile states, the touchdown and the verbs' refusals.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/world_model.h"
#include "tests/world/flight_fixture.h"

namespace host {
namespace {

using fly::Flight;
using fly::kG;
using fly::kPi;
using fly::words;

// Extrema of a sampled signal (time, value), after `from`.
struct Peak {
  double t, v;
};
std::vector<Peak> extrema(const std::vector<Peak>& s, double from) {
  std::vector<Peak> out;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i].t < from) continue;
    const bool max = s[i].v > s[i - 1].v && s[i].v >= s[i + 1].v;
    const bool min = s[i].v < s[i - 1].v && s[i].v <= s[i + 1].v;
    if (max || min) out.push_back(s[i]);
  }
  return out;
}

// Damping ratio from the ratio of successive opposite extrema (half a period).
double damping_half(double a1, double a2) {
  const double d = std::log(std::fabs(a1 / a2));
  return d / std::sqrt(kPi * kPi + d * d);
}

constexpr const char* kCruise = "alt 3000 ias 400 heading 0";

// Each aircraft type at its cruise at 3000 m; the tables below measure
// both against their own targets.
struct Type {
  const char* name;
  const char* cruise;  // aircraft keys, the type first
};
constexpr Type kAirliner{"airliner", "type airliner alt 3000 ias 400 heading 0"};
constexpr Type kTwin{"twin", "type twin alt 3000 ias 340 heading 0"};

TEST(Dynamics, TrimElevatorInsideTheModulesTrimRangeOverTheSpeeds) {
  struct Case {
    Type type;
    std::vector<double> ias;
  };
  const Case cases[] = {{kAirliner, {300.0, 400.0, 500.0, 600.0}},
                        {kTwin, {220.0, 280.0, 330.0, 370.0}}};
  for (const Case& c : cases) {
    for (double ias : c.ias) {
      Flight f;
      f.start("type " + std::string(c.type.name) + " alt 3000 heading 0 ias " +
              std::to_string(ias));
      EXPECT_GE(f.trim_elevator, -8400.0) << c.type.name << " " << ias;
      EXPECT_LE(f.trim_elevator, 5600.0) << c.type.name << " " << ias;
      EXPECT_EQ(f.w(WorldKey::kStab), 0.0);
      EXPECT_NEAR(f.w(WorldKey::kIas), ias, 0.01);
      std::printf("%s trim %.0f km/h: elevator %.0f alpha %.2f lever %.3f\n", c.type.name, ias,
                  f.trim_elevator, f.w(WorldKey::kAlpha), f.world.controls().lever[0]);
    }
  }
}

TEST(Dynamics, FullFlapsTrimWithTheStabilizerOfTheCg) {
  struct Case {
    const char* type;
    int flaps;
    double angle, ias, cg, stab;
  };
  const Case cases[] = {
      {"airliner", 4, 45.0, 270.0, 25.0, 9056.0}, {"airliner", 4, 45.0, 270.0, 18.0, 16384.0},
      {"airliner", 4, 45.0, 270.0, 32.0, 0.0},    {"twin", 3, 38.0, 200.0, 25.0, 8192.0},
      {"twin", 3, 38.0, 200.0, 18.0, 16384.0},    {"twin", 3, 38.0, 200.0, 32.0, 0.0},
  };
  for (const Case& c : cases) {
    Flight f;
    f.start("type " + std::string(c.type) + " terrain -400 alt 0 heading 0 ias " +
                std::to_string(c.ias) + " cg " + std::to_string(c.cg),
            "flaps " + std::to_string(c.flaps) + " stab " + std::to_string(c.stab));
    std::string why;
    ASSERT_TRUE(f.trim(&why)) << c.type << ": " << why;
    EXPECT_NEAR(f.w(WorldKey::kFlaps), c.angle, 1e-9) << c.type;
    EXPECT_GE(f.trim_elevator, -8400.0) << c.type << " cg " << c.cg;
    EXPECT_LE(f.trim_elevator, 5600.0) << c.type << " cg " << c.cg;
    std::printf("%s flaps %.0f cg %.0f stab %.0f: elevator %.0f\n", c.type, c.angle, c.cg, c.stab,
                f.trim_elevator);
  }
}

TEST(Dynamics, ShortPeriodAndPullUp) {
  struct Case {
    Type type;
    double wn_lo, wn_hi, zeta_lo, zeta_hi, g_lo, g_hi;
  };
  const Case cases[] = {{kAirliner, 0.8, 2.5, 0.4, 0.8, 1.3, 1.7},
                        {kTwin, 1.0, 3.5, 0.4, 0.8, 1.4, 2.0}};
  for (const Case& c : cases) {
    Flight f;
    f.start(c.type.cruise);
    // A short pulse of elevator; the free response of the pitch rate after it.
    std::vector<Peak> q;
    f.event(65694, f.trim_elevator - 3000);
    f.run(0.3);
    f.event(65694, f.trim_elevator);
    const double t0 = f.t;
    f.run(8.0, [&](double t) { q.push_back({t, f.w(WorldKey::kQ)}); });
    const auto e = extrema(q, t0);
    ASSERT_GE(e.size(), 2u) << c.type.name;
    const double zeta = damping_half(e[0].v, e[1].v);
    const double wd = kPi / (e[1].t - e[0].t);
    const double wn = wd / std::sqrt(1.0 - zeta * zeta);
    std::printf("%s short period: wn %.2f rad/s, zeta %.2f\n", c.type.name, wn, zeta);
    EXPECT_GE(wn, c.wn_lo) << c.type.name;
    EXPECT_LE(wn, c.wn_hi) << c.type.name;
    EXPECT_GE(zeta, c.zeta_lo) << c.type.name;
    EXPECT_LE(zeta, c.zeta_hi) << c.type.name;

    Flight g;
    g.start(c.type.cruise);
    g.event(65694, g.trim_elevator - 4096);
    double peak = 0.0;
    g.run(8.0, [&](double) { peak = std::max(peak, g.w(WorldKey::kNz)); });
    std::printf("%s pull-up: %.2f g\n", c.type.name, peak);
    EXPECT_GE(peak, c.g_lo) << c.type.name;
    EXPECT_LE(peak, c.g_hi) << c.type.name;
  }
}

TEST(Dynamics, FullAileronRollRateAndTimeConstant) {
  struct Case {
    Type type;
    double rate_lo, rate_hi, tau_lo, tau_hi;
  };
  const Case cases[] = {{kAirliner, 15.0, 25.0, 0.5, 1.2}, {kTwin, 20.0, 35.0, 0.3, 1.0}};
  for (const Case& c : cases) {
    Flight f;
    f.start(c.type.cruise);
    std::vector<Peak> p;
    f.event(65695, -16384);  // roll right
    f.run(3.0, [&](double t) { p.push_back({t, f.w(WorldKey::kP)}); });
    const double steady = p.back().v;
    double tau = 0.0;
    for (const Peak& s : p)
      if (s.v >= 0.632 * steady) {
        tau = s.t - p.front().t + f.dt();
        break;
      }
    std::printf("%s roll: %.1f deg/s, time constant %.2f s\n", c.type.name, steady, tau);
    EXPECT_GE(steady, c.rate_lo) << c.type.name;
    EXPECT_LE(steady, c.rate_hi) << c.type.name;
    EXPECT_GE(tau, c.tau_lo) << c.type.name;
    EXPECT_LE(tau, c.tau_hi) << c.type.name;
    EXPECT_EQ(f.vars.get(313), 16384.0);
    EXPECT_LT(f.w(WorldKey::kBank), 0.0);  // right wing down: bank negative
    EXPECT_GT(f.vars.get(79), 180.0);
  }
}

TEST(Dynamics, DutchRollAndSpiral) {
  struct Case {
    Type type;
    double period_lo, period_hi, zeta_lo, zeta_hi;
  };
  const Case cases[] = {{kAirliner, 5.0, 10.0, 0.05, 0.15}, {kTwin, 3.0, 8.0, 0.05, 0.2}};
  for (const Case& c : cases) {
    Flight f;
    f.start(c.type.cruise);
    f.event(65696, -6000);  // nose right
    f.run(1.0);
    f.event(65696, 6000);
    f.run(1.0);
    f.event(65696, 0);
    const double t0 = f.t;
    std::vector<Peak> r;
    f.run(40.0, [&](double t) { r.push_back({t, f.w(WorldKey::kR)}); });
    const auto e = extrema(r, t0 + 1.0);
    ASSERT_GE(e.size(), 4u) << c.type.name;
    const double period = e[2].t - e[0].t;
    const double d = std::log(std::fabs(e[0].v / e[2].v));
    const double zeta = d / std::sqrt(4.0 * kPi * kPi + d * d);
    std::printf("%s dutch roll: period %.2f s, zeta %.3f\n", c.type.name, period, zeta);
    EXPECT_GE(period, c.period_lo) << c.type.name;
    EXPECT_LE(period, c.period_hi) << c.type.name;
    EXPECT_GE(zeta, c.zeta_lo) << c.type.name;
    EXPECT_LE(zeta, c.zeta_hi) << c.type.name;

    // Spiral: from 5 degrees of bank, hands off, the bank takes more than
    // 30 s to double (or dies away).
    Flight s;
    s.start(c.type.cruise);
    s.aircraft("bank -5");
    s.run(30.0);
    std::printf("%s spiral: bank after 30 s %.2f\n", c.type.name, s.w(WorldKey::kBank));
    EXPECT_LT(std::fabs(s.w(WorldKey::kBank)), 10.0) << c.type.name;
  }
}

TEST(Dynamics, PhugoidPeriod) {
  struct Case {
    Type type;
    double lo, hi;
  };
  for (const Case& c : {Case{kAirliner, 40.0, 120.0}, Case{kTwin, 30.0, 100.0}}) {
    Flight f(18.0);
    f.start(c.type.cruise);
    f.event(65694, f.trim_elevator - 1500);
    f.run(2.0);
    f.event(65694, f.trim_elevator);
    std::vector<Peak> v;
    f.run(300.0, [&](double t) { v.push_back({t, f.w(WorldKey::kTas)}); });
    const auto e = extrema(v, 15.0);
    ASSERT_GE(e.size(), 3u) << c.type.name;
    const double period = e[2].t - e[0].t;
    std::printf("%s phugoid: period %.1f s\n", c.type.name, period);
    EXPECT_GE(period, c.lo) << c.type.name;
    EXPECT_LE(period, c.hi) << c.type.name;
  }
}

TEST(Dynamics, LevelTurnWithTheBallCentredTurnsAtGTanBankOverV) {
  for (const Type& type : {kAirliner, kTwin}) {
    Flight f;
    f.start(type.cruise);
    const double elevator0 = f.trim_elevator;
    double rudder_i = 0.0, elevator_i = 0.0;
    double n = 0.0, bank = 0.0, ball = 0.0, rate = 0.0, expected = 0.0;
    // A pilot: aileron holds 30 degrees right, the rudder slowly centres the
    // ball, the elevator holds the level. The last 30 s are averaged.
    f.run(120.0, [&](double t) {
      const double phi = -f.w(WorldKey::kBank);  // + right wing down
      const double ail = -(600.0 * (30.0 - phi) - 800.0 * f.w(WorldKey::kP));
      f.event(65695, std::clamp(ail, -16384.0, 16384.0));
      rudder_i += -5.0 * f.vars.get(69) * f.dt();
      f.event(65696, std::clamp(rudder_i, -16384.0, 16384.0));
      const double vs = f.w(WorldKey::kVs);
      elevator_i += 150.0 * vs * f.dt();
      f.event(65694, std::clamp(elevator0 + elevator_i + 400.0 * vs + 100.0 * f.w(WorldKey::kQ),
                                -16384.0, 16384.0));
      if (t < 90.0) return;
      n += 1.0;
      bank += phi;
      ball += f.vars.get(69);
      rate += f.w(WorldKey::kTurnRate);
      expected += std::tan(phi * kPi / 180.0) * kG / (f.w(WorldKey::kTas) / 3.6) * 180.0 / kPi;
    });
    bank /= n, ball /= n, rate /= n, expected /= n;
    std::printf("%s turn: bank %.1f ball %.2f rate %.3f, g tan(bank) / V %.3f\n", type.name,
                bank, ball, rate, expected);
    EXPECT_NEAR(bank, 30.0, 2.0) << type.name;
    EXPECT_NEAR(ball, 0.0, 2.0) << type.name;
    EXPECT_NEAR(rate, expected, 0.1 * expected) << type.name;
    EXPECT_NEAR(f.vars.get(70), f.w(WorldKey::kTurnRate) * 128.0, 1e-9);
    EXPECT_GT(f.vars.get(70), 0.0);  // + right
  }
}

// The fastest (or steepest) steady flight at this altitude that all the
// thrust there is still holds: a bisection over `key` by trim.
double full_thrust_limit(Flight& f, const std::string& key, const std::string& rest, double lo,
                         double hi) {
  for (int i = 0; i < 30; ++i) {
    const double v = (lo + hi) / 2;
    f.aircraft(key + " " + std::to_string(v) + " " + rest);
    std::string why;
    (f.trim(&why) && f.world.controls().lever[0] <= 1.0 ? lo : hi) = v;
  }
  return lo;
}

// The vertical speed at which steady flight at this airspeed needs all
// the thrust there is: the climb at constant speed.
TEST(Dynamics, FullThrustClimbAtConstantSpeed) {
  struct Case {
    Type type;
    double ias, lo, hi;
  };
  for (const Case& c : {Case{kAirliner, 500.0, 15.0, 30.0}, Case{kTwin, 300.0, 4.0, 10.0}}) {
    Flight f;
    const std::string ias = "ias " + std::to_string(c.ias);
    f.start("type " + std::string(c.type.name) + " alt 3000 heading 0 " + ias);
    const double climb = full_thrust_limit(f, "vs", ias, 0.0, 60.0);
    std::printf("%s climb at full thrust, %.0f km/h: %.1f m/s\n", c.type.name, c.ias, climb);
    EXPECT_GE(climb, c.lo) << c.type.name;
    EXPECT_LE(climb, c.hi) << c.type.name;
    // And flown: the trimmed full thrust keeps the speed.
    f.aircraft("vs " + std::to_string(climb) + " " + ias);
    std::string why;
    ASSERT_TRUE(f.trim(&why)) << why;
    const double tas = f.w(WorldKey::kTas);
    const double vs = f.w(WorldKey::kVs);
    f.run(10.0);
    EXPECT_NEAR(f.w(WorldKey::kTas), tas, 0.01 * tas) << c.type.name;
    EXPECT_NEAR(f.w(WorldKey::kVs), vs, 3.0) << c.type.name;
  }
}

// The twin cruises at 400 to 450 km/h at 3000 m: the fastest level flight
// its two turboprops hold there, their thrust falling with the speed.
TEST(Dynamics, TwinCruisesAt400To450KmhAt3000Metres) {
  Flight f;
  f.start(kTwin.cruise);
  const double tas = full_thrust_limit(f, "tas", "vs 0", 200.0, 700.0);
  std::printf("twin level at full thrust, 3000 m: %.0f km/h TAS\n", tas);
  EXPECT_GE(tas, 400.0);
  EXPECT_LE(tas, 450.0);
}

// The airliner cruises clean around Mach 0.8 at 9000 m: the fastest level
// flight its thrust holds there, the lapse with density and Mach against
// the drag; 800 km/h true trims with thrust to spare and is held.
TEST(Dynamics, AirlinerCruisesAroundMach08At9000Metres) {
  Flight f;
  f.start("type airliner alt 9000 heading 0 tas 800");
  const double fastest = full_thrust_limit(f, "tas", "vs 0", 500.0, 1100.0);
  f.aircraft("tas " + std::to_string(fastest) + " vs 0");
  std::string why;
  ASSERT_TRUE(f.trim(&why)) << why;
  const double mach = f.w(WorldKey::kMach);
  std::printf("airliner level at full thrust, 9000 m: %.0f km/h TAS, Mach %.3f\n", fastest, mach);
  EXPECT_GE(mach, 0.78);
  EXPECT_LE(mach, 0.86);

  f.aircraft("tas 800 vs 0");
  ASSERT_TRUE(f.trim(&why)) << why;
  const double lever = f.world.controls().lever[0];
  std::printf("airliner at 800 km/h TAS, 9000 m: lever %.3f\n", lever);
  EXPECT_LT(lever, 0.9);
  const double alt = f.w(WorldKey::kAlt);
  f.run(60.0);
  EXPECT_NEAR(f.w(WorldKey::kTas), 800.0, 8.0);
  EXPECT_NEAR(f.w(WorldKey::kAlt), alt, 30.0);
}

TEST(Dynamics, StallSpeedsCleanAndWithFullFlaps) {
  struct Case {
    const char* type;
    const char* ctl;
    double from;  // km/h, where it trims: the search runs below it
    double stall;
  };
  const Case cases[] = {{"airliner", "gear up", 350.0, 280.0},
                        {"airliner", "gear up flaps 4 stab 9056", 350.0, 200.0},
                        {"twin", "gear up", 300.0, 170.0},
                        {"twin", "gear up flaps 3 stab 16384", 220.0, 140.0}};
  for (const Case& c : cases) {
    Flight f;
    f.start("type " + std::string(c.type) + " alt 3000 heading 0 ias " + std::to_string(c.from),
            c.ctl);
    double lo = 80.0, hi = c.from;
    for (int i = 0; i < 30; ++i) {
      const double ias = (lo + hi) / 2;
      f.aircraft("ias " + std::to_string(ias) + " vs 0");
      std::string why;
      (f.trim(&why) ? hi : lo) = ias;
    }
    std::printf("%s stall (%s): %.1f km/h\n", c.type, c.ctl, hi);
    EXPECT_NEAR(hi, c.stall, 15.0) << c.type << " " << c.ctl;
  }
}

TEST(Dynamics, TrimmedHandsOffMinuteAgreesAt18And60Fps) {
  struct Case {
    const char* type;
    double ias;
  };
  for (const Case& c : {Case{"airliner", 450.0}, Case{"twin", 340.0}}) {
    Flight a(18.0), b(60.0);
    for (Flight* f : {&a, &b}) {
      f->start("type " + std::string(c.type) + " lat 55 lon 37 alt 3000 heading 30 ias " +
               std::to_string(c.ias));
      f->run(60.0);
    }
    double s12 = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(a.w(WorldKey::kLat), a.w(WorldKey::kLon),
                                             b.w(WorldKey::kLat), b.w(WorldKey::kLon), s12);
    std::printf("%s 18 vs 60 fps: %.3f m apart, %.3f m alt, %.4f km/h\n", c.type, s12,
                a.w(WorldKey::kAlt) - b.w(WorldKey::kAlt),
                a.w(WorldKey::kIas) - b.w(WorldKey::kIas));
    EXPECT_LT(std::hypot(s12, a.w(WorldKey::kAlt) - b.w(WorldKey::kAlt)), 1.0) << c.type;
    EXPECT_NEAR(a.w(WorldKey::kIas), b.w(WorldKey::kIas), 0.5) << c.type;
    EXPECT_NEAR(a.w(WorldKey::kIas), c.ias, 1.0) << c.type;  // trimmed: it stays
  }
}

TEST(Dynamics, TwoRunsAreTheSame) {
  auto fly = [] {
    Flight f(18.0);
    f.start(kCruise);
    f.event(65695, -8000);
    f.run(5.0);
    f.event(65695, 0);
    f.run(20.0);
    return std::vector<double>{f.w(WorldKey::kLat), f.w(WorldKey::kLon), f.w(WorldKey::kAlt),
                               f.w(WorldKey::kHeading), f.w(WorldKey::kBank), f.vars.get(69)};
  };
  EXPECT_EQ(fly(), fly());
}

// Zero airspeed and a kick to the vertical: every row stays finite.
TEST(Dynamics, HostileStatesStayFinite) {
  for (const Type& type : {kAirliner, kTwin}) {
    for (const char* kick : {"ias 0", "pitch -90", "pitch 90 bank 179", "ias 2000"}) {
      Flight f;
      f.start(type.cruise);
      f.aircraft(kick);
      f.run(60.0);
      for (u32 id = 0; id < 1000; ++id)
        ASSERT_TRUE(std::isfinite(f.vars.get(id))) << type.name << " " << kick << ": var " << id;
      for (WorldKey k : {WorldKey::kAlpha, WorldKey::kBeta, WorldKey::kP, WorldKey::kQ,
                         WorldKey::kR, WorldKey::kNz, WorldKey::kTurnRate})
        ASSERT_TRUE(std::isfinite(f.w(k))) << type.name << " " << kick;
    }
  }
}

// A frame of absurd length (a frame rate near zero) ends, and flies at
// most its first minute.
TEST(Dynamics, AnAbsurdlyLongFrameEnds) {
  Flight f;
  f.start(kCruise);
  const double lat = f.w(WorldKey::kLat);
  f.world.step(1e7, 1e7, f.vars);
  EXPECT_LT(f.w(WorldKey::kLat) - lat, 0.2);  // 60 s at about 130 m/s, north
  EXPECT_GT(f.w(WorldKey::kLat) - lat, 0.05);
  EXPECT_TRUE(std::isfinite(f.vars.get(77)));
}

TEST(Dynamics, TouchdownRollsOnTheWheelsOrCrashes) {
  struct Case {
    const char* what;
    const char* ctl;  // before dynamics on
    double vs;
    bool crashed;
  };
  const Case cases[] = {
      {"gentle, gear down", "gear down flaps 4 stab 9056", -2.0, false},
      {"gear up", "gear up flaps 4 stab 9056", -2.0, true},
      {"too hard", "gear down flaps 4 stab 9056", -8.0, true},
  };
  for (const Case& c : cases) {
    Flight f;
    f.start("terrain 150 agl 30 ias 280 heading 90", c.ctl);
    f.aircraft("vs " + std::to_string(c.vs));
    std::string why;
    ASSERT_TRUE(f.trim(&why)) << why;
    // Until the touchdown; then spoilers out and idle, as a pilot would:
    // at 280 km/h with full flaps the wing would lift it off again.
    double t = 0.0;
    while (f.w(WorldKey::kTouchdownVs) == 0.0 && t < 30.0) {
      f.run(0.1);
      t += 0.1;
    }
    f.controls("spoilers 16384 throttle 0");
    f.run(30.0 - t);
    EXPECT_EQ(f.w(WorldKey::kCrashed), c.crashed ? 1.0 : 0.0) << c.what;
    EXPECT_EQ(f.w(WorldKey::kOnGround), 1.0) << c.what;
    EXPECT_LT(f.w(WorldKey::kTouchdownVs), 0.0) << c.what;
    // A crash freezes at the wheels' height; a landing rolls, the nose
    // up at first and the struts eased by the lift.
    if (c.crashed) {
      EXPECT_NEAR(f.vars.get(614), 2.5, 1e-9) << c.what;
    } else {
      EXPECT_GT(f.vars.get(614), 2.0) << c.what;
      EXPECT_LT(f.vars.get(614), 3.5) << c.what;
    }
    const double lat = f.w(WorldKey::kLat);
    f.run(5.0);
    // A crash stays where it stopped; a landing rolls on.
    if (c.crashed) {
      EXPECT_EQ(f.w(WorldKey::kLat), lat) << c.what;
    } else {
      EXPECT_NE(f.w(WorldKey::kLat), lat) << c.what;
    }
  }
}

TEST(Dynamics, OnTheTerrainDynamicsStartsAtRest) {
  Flight f;
  f.aircraft("terrain 200 on_ground 1 heading 45");
  std::string why;
  ASSERT_TRUE(f.world.set_dynamics(true, &why)) << why;
  f.world.publish(f.vars);
  EXPECT_NEAR(f.vars.get(614), 2.5, 1e-9);
  EXPECT_EQ(f.w(WorldKey::kGs), 0.0);
  EXPECT_FALSE(f.trim(&why));
  f.run(10.0);
  EXPECT_EQ(f.w(WorldKey::kOnGround), 1.0);
  EXPECT_EQ(f.w(WorldKey::kCrashed), 0.0);
}

TEST(Dynamics, OffHandsTheStateBackToKinematics) {
  Flight f;
  f.start(kCruise);
  f.event(65695, -8000);
  f.run(3.0);
  const double heading = f.w(WorldKey::kHeading);
  const double tas = f.w(WorldKey::kTas);
  std::string why;
  ASSERT_TRUE(f.world.set_dynamics(false, &why));
  EXPECT_EQ(f.w(WorldKey::kDynamics), 0.0);
  EXPECT_NEAR(f.w(WorldKey::kHeading), heading, 1e-9);
  EXPECT_NEAR(f.w(WorldKey::kTas), tas, 1e-6);
  EXPECT_FALSE(f.trim(&why));
  EXPECT_FALSE(why.empty());
}

TEST(Dynamics, EnginesFollowTheirLeversAndStopWithoutFuel) {
  Flight f;
  f.start(kCruise);
  const double before = f.w(WorldKey::kFuel);
  f.controls("throttle 1");
  f.run(5.0);
  EXPECT_GT(f.world.controls().engines[0].n1, 95.0);
  EXPECT_NEAR(f.world.controls().engines[1].n2, 100.0, 2.0);
  f.controls("throttle1 -0.25 throttle2 0 throttle3 -0.25");
  f.run(8.0);
  EXPECT_LT(f.world.controls().engines[0].thrust, 0.0);  // reverse
  EXPECT_GT(f.world.controls().engines[1].thrust, 0.0);  // lever 2: idle
  EXPECT_LT(f.w(WorldKey::kFuel), before);
  f.aircraft("fuel 0");
  f.run(10.0);
  for (const Engine& e : f.world.controls().engines) {
    EXPECT_LT(std::fabs(e.thrust), 1000.0);
    EXPECT_EQ(e.fuel_flow, 0.0);
  }
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// A sketch of the modules' inner loops as they read the catalogue rows and
// send their events (roll: bank from 79, + left wing down; pitch: 77,
// + nose down, the integrator stepping once a frame; yaw damper: the ball
// 69), flown at 18 and 60 frames per second. With the signs of the rows and
// events as they stand, each loop holds its command.
TEST(Dynamics, TheModulesInnerLoopsAreStableOnTheseSigns) {
  for (double fps : {18.0, 60.0}) {
    Flight f(fps);
    f.start(kCruise);
    const double dt = 1.0 / fps;
    const double base = f.trim_elevator / 63.259;
    double bank_prev = 0.0, pitch_prev = f.vars.get(77), ball_prev = 0.0;
    double p = 0.0, q = 0.0, ball_rate = 0.0, i_r = 0.0, i_p = 0.0;
    const double pitch_ref = f.vars.get(77);
    double bank_cmd = 20.0;  // left wing down
    double worst_ball = 0.0;
    f.run(90.0, [&](double t) {
      if (t > 45.0) bank_cmd = -20.0;
      double bank = f.vars.get(79);
      if (bank > 180.0) bank -= 360.0;
      if (bank != bank_prev) p = std::clamp((bank - bank_prev) / dt * 2.5, -150.0, 150.0);
      bank_prev = bank;
      const double e_r = bank - bank_cmd;
      i_r = std::clamp(i_r + e_r * 1.0 * 0.001, -3.0, 3.0);
      const double a = std::clamp(-(i_r + e_r) * 3000.0 - p * 700.0, -8192.0, 8192.0);
      f.event(65695, std::trunc(a));

      const double pitch = f.vars.get(77);
      if (pitch != pitch_prev) q = std::clamp((pitch - pitch_prev) / dt * 25.0, -50.0, 50.0);
      pitch_prev = pitch;
      const double e_p = pitch - pitch_ref + std::fabs(2.4 * std::sin(bank * kPi / 180.0));
      i_p = std::clamp(i_p + e_p * 50.0 / 3.0, -8000.0, 8000.0);
      double e = ((q * 30.0 + i_p) * 1.4 + e_p * 150.0 * 140.0) * -0.015808;
      const double v = f.vars.get(61) * 1.852;
      if (v > 400.0) e *= 160000.0 / (v * v);
      e = std::clamp(e, -89.29, 89.29);
      f.event(65694, std::trunc(std::clamp((base + e) * 63.259, -16384.0, 9489.0)));

      const double ball = f.vars.get(69);
      if (ball != ball_prev) ball_rate = std::clamp((ball - ball_prev) / dt, -100.0, 100.0);
      ball_prev = ball;
      const double r = std::clamp(-2.0 * ball * 150.0 - ball_rate * 200.0 * 0.1, -3276.8, 3276.8);
      f.event(65696, std::trunc(r));
      if (t > 20.0) worst_ball = std::max(worst_ball, std::fabs(ball));
      if (std::fabs(t - 45.0) < dt / 2) {
        EXPECT_NEAR(bank, 20.0, 2.0) << fps;
        // the turn's compensation holds the nose up by |2.4 sin bank|
        EXPECT_NEAR(pitch, pitch_ref - std::fabs(2.4 * std::sin(bank * kPi / 180.0)), 0.5) << fps;
      }
    });
    double bank = f.vars.get(79);
    if (bank > 180.0) bank -= 360.0;
    std::printf("inner loops at %.0f fps: bank %.2f, pitch %.2f (ref %.2f), worst ball %.1f\n",
                fps, bank, f.vars.get(77), pitch_ref, worst_ball);
    EXPECT_NEAR(bank, -20.0, 2.0) << fps;
    EXPECT_LT(std::fabs(f.w(WorldKey::kP)), 1.0) << fps;
    EXPECT_LT(std::fabs(f.w(WorldKey::kQ)), 1.0) << fps;
    EXPECT_LT(worst_ball, 20.0) << fps;
    EXPECT_NEAR(f.w(WorldKey::kAlt), 3000.0, 150.0) << fps;
  }
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// A sketch of the twin's autopilot as it reads the catalogue rows and sends
// its events: roll on the gyro bank (79, + left wing down) at gains 1750
// and 350 x 2.5 x its rate, aileron limited to 60 %; pitch on 77 (+ nose
// down) at 15000 a degree, 30 x 25 x its rate and an integrator stepping
// 50/3 a frame; the elevator trim (65706) stepped by 4.5 while the
// elevator (317, + nose up) stands beyond 112. Flown at 18 and 60 frames
// per second, the twin holds its bank and pitch and trims the elevator out.
TEST(Dynamics, TheTwinsAutopilotLoopsHoldItOnTheseSigns) {
  for (double fps : {18.0, 60.0}) {
    Flight f(fps);
    f.start(kTwin.cruise);
    const double dt = 1.0 / fps;
    const double roll_offset = -f.vars.get(313), pitch_offset = -f.vars.get(317);
    const double pitch_ref = f.vars.get(77);
    double bank_prev = 0.0, pitch_prev = pitch_ref, bank_rate = 0.0, pitch_rate = 0.0;
    double roll_i = 0.0, pitch_i = 0.0, elev_filtered = f.vars.get(317);
    double bank_cmd = 15.0;  // left wing down
    double worst_pitch = 0.0;
    f.run(120.0, [&](double t) {
      if (t > 60.0) bank_cmd = -15.0;
      double bank = f.vars.get(79);
      if (bank > 180.0) bank -= 360.0;
      if (bank != bank_prev) bank_rate = std::clamp((bank - bank_prev) / dt * 2.5, -148.0, 148.0);
      bank_prev = bank;
      const double e_r = bank - bank_cmd;
      roll_i = std::clamp(roll_i + 10.0 * e_r * 0.001, -10.0, 10.0);
      const double limit = 60.0 * 163.84;
      f.event(65695, std::trunc(std::clamp(roll_offset - (roll_i + e_r) * 1750.0 -
                                               350.0 * bank_rate,
                                           -limit, limit)));

      const double pitch = f.vars.get(77);
      if (pitch != pitch_prev)
        pitch_rate = std::clamp(25.0 * (pitch - pitch_prev) / dt, -50.0, 50.0);
      pitch_prev = pitch;
      const double e_p = pitch - pitch_ref;
      pitch_i = std::clamp(pitch_i + 50.0 * e_p / 3.0, -8000.0, 8000.0);
      f.event(65694, std::trunc(std::clamp(pitch_offset - e_p * 15000.0 - pitch_i -
                                               30.0 * pitch_rate,
                                           -16384.0, 16384.0)));

      const double elevator = f.vars.get(317);
      elev_filtered += (elevator - elev_filtered) * 0.005;
      const double factor = std::fabs(elevator) < 800.0 ? 0.3 : 1.0;
      if (elev_filtered > 112.0 && elevator > 112.0)
        f.event(65706, std::trunc(f.vars.get(318) + 4.5 * factor));
      if (elev_filtered < -112.0 && elevator < -112.0)
        f.event(65706, std::trunc(f.vars.get(318) - 4.5 * factor));
      if (t > 20.0) worst_pitch = std::max(worst_pitch, std::fabs(pitch - pitch_ref));
      if (std::fabs(t - 60.0) < dt / 2) {
        EXPECT_NEAR(bank, 15.0, 2.0) << fps;
      }
    });
    double bank = f.vars.get(79);
    if (bank > 180.0) bank -= 360.0;
    std::printf("twin autopilot at %.0f fps: bank %.2f, pitch %.2f (ref %.2f), worst %.2f, "
                "elevator %.0f, trim %.0f\n",
                fps, bank, f.vars.get(77), pitch_ref, worst_pitch, f.vars.get(317),
                f.vars.get(318));
    EXPECT_NEAR(bank, -15.0, 2.0) << fps;
    EXPECT_LT(worst_pitch, 0.5) << fps;
    EXPECT_LT(std::fabs(f.w(WorldKey::kP)), 1.0) << fps;
    EXPECT_LT(std::fabs(f.w(WorldKey::kQ)), 1.0) << fps;
  }
}

// The aerodynamics one input at a time against a neutral point: the sense
// of every derivative, the stall and the drag rise.
TEST(Aerodynamics, EachInputActsInItsSense) {
  for (const Airframe* type : airframes()) {
    const Airframe& a = *type;
    dyn::AeroInput base{};
    base.alpha = 0.05;
    base.mach = 0.4;
    base.cg = 25.0;
    const dyn::Coefficients c0 = dyn::aerodynamics(a, base);
    struct Case {
      const char* what;
      void (*set)(dyn::AeroInput&);
      double dyn::Coefficients::*field;
      int sign;  // of the change; 0: none (a type without spoilers)
    };
    const int spoils = a.cl_spoilers < 0.0 ? 1 : 0;
    const Case cases[] = {
        {"alpha raises lift", [](dyn::AeroInput& i) { i.alpha = 0.1; }, &dyn::Coefficients::cl, 1},
        {"alpha pitches down (stable)", [](dyn::AeroInput& i) { i.alpha = 0.1; },
         &dyn::Coefficients::pitch, -1},
        {"aft cg is less stable", [](dyn::AeroInput& i) { i.cg = 32.0; },
         &dyn::Coefficients::pitch, 1},
        {"elevator + nose up", [](dyn::AeroInput& i) { i.s.elevator = 0.5; },
         &dyn::Coefficients::pitch, 1},
        {"stabilizer + nose up", [](dyn::AeroInput& i) { i.s.stab = 0.5; },
         &dyn::Coefficients::pitch, 1},
        {"pitch rate damped", [](dyn::AeroInput& i) { i.q_hat = 0.01; },
         &dyn::Coefficients::pitch, -1},
        {"flaps lift", [](dyn::AeroInput& i) { i.s.flaps = 1.0; }, &dyn::Coefficients::cl, 1},
        {"flaps pitch down", [](dyn::AeroInput& i) { i.s.flaps = 1.0; },
         &dyn::Coefficients::pitch, -1},
        {"flaps drag", [](dyn::AeroInput& i) { i.s.flaps = 1.0; }, &dyn::Coefficients::cd, 1},
        {"gear drag", [](dyn::AeroInput& i) { i.s.gear = 1.0; }, &dyn::Coefficients::cd, 1},
        {"spoilers spoil", [](dyn::AeroInput& i) { i.s.spoilers = 1.0; }, &dyn::Coefficients::cl,
         -spoils},
        {"spoilers drag", [](dyn::AeroInput& i) { i.s.spoilers = 1.0; }, &dyn::Coefficients::cd,
         spoils},
        {"drag rises above the critical Mach", [](dyn::AeroInput& i) { i.mach = 0.9; },
         &dyn::Coefficients::cd, 1},
        {"aileron + right wing down", [](dyn::AeroInput& i) { i.s.aileron = 0.5; },
         &dyn::Coefficients::roll, 1},
        {"aileron: adverse yaw", [](dyn::AeroInput& i) { i.s.aileron = 0.5; },
         &dyn::Coefficients::yaw, -1},
        {"roll rate damped", [](dyn::AeroInput& i) { i.p_hat = 0.01; }, &dyn::Coefficients::roll,
         -1},
        {"rudder + nose right", [](dyn::AeroInput& i) { i.s.rudder = 0.5; },
         &dyn::Coefficients::yaw, 1},
        {"yaw rate damped", [](dyn::AeroInput& i) { i.r_hat = 0.01; }, &dyn::Coefficients::yaw, -1},
        {"sideslip: weathercock", [](dyn::AeroInput& i) { i.beta = 0.05; },
         &dyn::Coefficients::yaw, 1},
        {"sideslip: dihedral", [](dyn::AeroInput& i) { i.beta = 0.05; },
         &dyn::Coefficients::roll, -1},
        {"sideslip: side force", [](dyn::AeroInput& i) { i.beta = 0.05; },
         &dyn::Coefficients::cy_beta, -1},
    };
    for (const Case& c : cases) {
      dyn::AeroInput in = base;
      c.set(in);
      const double d = dyn::aerodynamics(a, in).*c.field - c0.*c.field;
      if (c.sign == 0) {
        EXPECT_EQ(d, 0.0) << a.name << ": " << c.what;
      } else {
        EXPECT_GT(d * c.sign, 0.0) << a.name << ": " << c.what;
      }
    }
  }
}

TEST(Aerodynamics, LiftBreaksAboveTheCriticalAngleAndStaysFinite) {
  for (const Airframe* type : airframes()) {
    const Airframe& a = *type;
    dyn::AeroInput in{};
    in.cg = 25.0;
    in.alpha = a.alpha_crit;
    const double peak = dyn::aerodynamics(a, in).cl;
    in.alpha = a.alpha_crit + 0.1;
    EXPECT_LT(dyn::aerodynamics(a, in).cl, peak - 0.2);
    in.alpha = -a.alpha_crit - 0.1;
    EXPECT_GT(dyn::aerodynamics(a, in).cl, -peak);
    for (double alpha = -3.2; alpha <= 3.2; alpha += 0.01) {
      in.alpha = alpha;
      const dyn::Coefficients c = dyn::aerodynamics(a, in);
      ASSERT_TRUE(std::isfinite(c.cl + c.cd + c.pitch)) << a.name << " " << alpha;
      ASSERT_GT(c.cd, 0.0) << a.name << " " << alpha;
    }
  }
}

// Ground velocity = air velocity + wind; paused, nothing moves.
TEST(Dynamics, WindCarriesTheAircraftAndPauseStopsIt) {
  Flight f;
  f.aircraft("wind_dir 270 wind_speed 100");
  f.start("alt 3000 ias 400 heading 0");
  f.run(5.0);
  const double tas = f.w(WorldKey::kTas);
  EXPECT_NEAR(f.w(WorldKey::kHeading), 0.0, 0.01);
  EXPECT_NEAR(f.w(WorldKey::kDrift), std::atan2(100.0, tas) * 180.0 / kPi, 0.05);
  EXPECT_NEAR(f.vars.get(555) * 1.09728, 100.0, 0.5);  // east, km/h
  EXPECT_NEAR(f.vars.get(552) * 1.09728, 100.0, 0.5);  // across the heading, to the right
  const double lat = f.w(WorldKey::kLat), lon = f.w(WorldKey::kLon);
  for (int i = 0; i < 60; ++i) f.world.step(1.0 / 60, 0.0, f.vars);
  EXPECT_EQ(f.w(WorldKey::kLat), lat);
  EXPECT_EQ(f.w(WorldKey::kLon), lon);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// `aircraft` with dynamics on sets the state at once, in the world's signs.
TEST(Dynamics, AircraftKeysDisturbTheStateInTheWorldsSigns) {
  struct Case {
    const char* set;
    WorldKey key;
    double expected;
    u32 row;
    double row_expected;
  };
  const Case cases[] = {
      {"pitch -5", WorldKey::kPitch, -5.0, 77, -5.0},  // nose up
      {"bank -10", WorldKey::kBank, -10.0, 79, 350.0},  // right wing down
      {"heading 45", WorldKey::kHeading, 45.0, 86, 45.0},
      {"ias 300", WorldKey::kIas, 300.0, 61, 300.0 / 1.852},
      {"vs 5", WorldKey::kVs, 5.0, 65, 5.0 * 256.0},
      {"alt 4000", WorldKey::kAlt, 4000.0, 73, 4000.0},
  };
  for (const Case& c : cases) {
    Flight f;
    f.start(kCruise);
    f.aircraft(c.set);
    EXPECT_NEAR(f.w(c.key), c.expected, 1e-6) << c.set;
    EXPECT_NEAR(f.vars.get(c.row), c.row_expected, 1e-6) << c.set;
    EXPECT_EQ(f.w(WorldKey::kDynamics), 1.0) << c.set;
  }
}

// Thrust of one engine, steady at full lever, at sea level: the jet's
// lapses with Mach alone; the turboprop's falls with the true airspeed
// from its static thrust toward efficiency x power / speed.
TEST(Dynamics, FullThrustOverTheSpeedByEngineKind) {
  struct Case {
    const Airframe* a;
    double mach, tas;
    double expected;  // N
  };
  const Airframe& t = twin();
  const double knee = t.prop_efficiency * t.shaft_power / t.static_thrust;
  const Case cases[] = {
      {&airliner(), 0.0, 0.0, 100000.0},
      {&airliner(), 0.0, 150.0, 100000.0},  // the jet ignores the speed
      {&airliner(), 0.5, 0.0, 85000.0},
      {&t, 0.5, 0.0, 40000.0},  // the propeller ignores Mach
      {&t, 0.0, knee, 40000.0 / std::sqrt(2.0)},
      {&t, 0.0, 150.0, 40000.0 / std::hypot(1.0, 150.0 / knee)},
      {&t, 0.0, -5.0, 40000.0},  // never above the static thrust
  };
  for (const Case& c : cases)
    EXPECT_NEAR(steady_thrust(*c.a, 1.0, 1.0, c.mach, c.tas), c.expected, 1e-6)
        << c.a->name << " mach " << c.mach << " tas " << c.tas;
  // Well under way the propeller gives about its power's worth.
  EXPECT_NEAR(steady_thrust(t, 1.0, 1.0, 0.0, 1000.0) * 1000.0, 0.75 * 2.8e6, 0.01 * 2.8e6);
  EXPECT_EQ(steady_thrust(t, 1.0, 1.0, 0.0, std::nan("")), 40000.0);
  EXPECT_TRUE(std::isfinite(steady_thrust(t, 1.0, 1.0, 0.0, 1e300)));
}

// The twin has two engines: the third engine's values read as absent,
// its lever row as 0, whatever reaches lever 3; both engines burn fuel.
TEST(Dynamics, TheTwinRunsTwoEngines) {
  Flight f;
  f.start(kTwin.cruise);
  const double fuel = f.w(WorldKey::kFuel);
  f.controls("throttle 1");
  f.event(65822, 16384);  // lever 3
  f.run(10.0);
  for (int n : {1, 2}) {
    EXPECT_GT(f.world.engine_value(EngineKey::kN1, n).value(), 95.0) << n;
    EXPECT_GT(f.world.engine_value(EngineKey::kThrust, n).value(), 5.0) << n;
    EXPECT_GT(f.world.engine_value(EngineKey::kFuelFlow, n).value(), 0.0) << n;
  }
  for (EngineKey k : {EngineKey::kN1, EngineKey::kN2, EngineKey::kFuelFlow, EngineKey::kThrust,
                      EngineKey::kThrottle})
    EXPECT_FALSE(f.world.engine_value(k, 3).has_value());
  EXPECT_EQ(f.vars.get(558), 1.0);
  EXPECT_EQ(f.vars.get(568), 1.0);
  EXPECT_EQ(f.vars.get(578), 0.0);
  EXPECT_EQ(f.world.controls().engines[2].thrust, 0.0);
  EXPECT_LT(f.w(WorldKey::kFuel), fuel);
}

// Flap detents are the airframe's: the twin's four end at 38 degrees, and
// a detent beyond its last (the airliner's fifth) goes to the last.
TEST(Dynamics, FlapDetentsAreTheTypes) {
  struct Case {
    const char* type;
    const char* how;  // "event N" or "controls flaps N"
    double angle, handle;
  };
  const Case cases[] = {
      {"airliner", "controls flaps 2", 28.0, 8192.0},
      {"airliner", "controls flaps 4", 45.0, 16383.0},
      {"twin", "controls flaps 1", 15.0, 5461.0},
      {"twin", "controls flaps 2", 30.0, 10922.0},
      {"twin", "controls flaps 3", 38.0, 16383.0},
      {"twin", "controls flaps 4", 38.0, 16383.0},
      {"twin", "event 65603", 38.0, 16383.0},  // full flaps
      {"twin", "event 65601", 38.0, 16383.0},  // detent 3
      {"twin", "event 65758", 15.0, 5461.0},   // one down from 0
  };
  for (const Case& c : cases) {
    Flight f;
    f.aircraft("type " + std::string(c.type) + " alt 1000 ias 250");
    const auto w = words(c.how);
    if (w[0] == "event")
      f.event(static_cast<u32>(std::stoul(w[1])), 0);
    else
      f.controls(w[1] + " " + w[2]);
    f.run(30.0);
    f.world.publish(f.vars);
    EXPECT_NEAR(f.w(WorldKey::kFlaps), c.angle, 1e-9) << c.type << " " << c.how;
    EXPECT_EQ(f.vars.get(328), c.handle) << c.type << " " << c.how;
    EXPECT_NEAR(f.vars.get(907), c.angle, 1e-9) << c.type << " " << c.how;
  }
  // Four downs and one up on the twin: detent 2.
  Flight f;
  f.aircraft("type twin");
  for (int i = 0; i < 4; ++i) f.event(65758, 0);
  f.event(65759, 0);
  f.run(30.0);
  EXPECT_NEAR(f.w(WorldKey::kFlaps), 30.0, 1e-9);
}

TEST(Dynamics, ReverseGivesFortyPercentAtTheStop) {
  Flight f;
  f.start(kCruise);
  f.controls("throttle1 -0.25 throttle3 -0.125");
  f.run(10.0);
  const double sigma = f.w(WorldKey::kDensity) / 1.225;
  const double lapse = sigma * (1.0 - 0.3 * f.w(WorldKey::kMach));
  EXPECT_NEAR(f.world.engine_value(EngineKey::kThrust, 1).value(), -0.40 * 100.0 * lapse, 0.5);
  // Halfway to the stop: halfway from idle (3 %) to 40 %.
  EXPECT_NEAR(f.world.engine_value(EngineKey::kThrust, 3).value(), -0.215 * 100.0 * lapse, 0.5);
}

}  // namespace
}  // namespace host
