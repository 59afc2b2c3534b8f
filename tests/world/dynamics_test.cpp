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

TEST(Dynamics, TrimElevatorInsideTheModulesTrimRangeFrom300To600) {
  for (double ias : {300.0, 400.0, 500.0, 600.0}) {
    Flight f;
    f.start("alt 3000 heading 0 ias " + std::to_string(ias));
    EXPECT_GE(f.trim_elevator, -8400.0) << ias;
    EXPECT_LE(f.trim_elevator, 5600.0) << ias;
    EXPECT_EQ(f.w(WorldKey::kStab), 0.0);
    EXPECT_NEAR(f.w(WorldKey::kIas), ias, 0.01);
    std::printf("trim %.0f km/h: elevator %.0f alpha %.2f lever %.3f\n", ias, f.trim_elevator,
                f.w(WorldKey::kAlpha), f.world.controls().lever[0]);
  }
}

TEST(Dynamics, FullFlapsTrimWithTheStabilizerOfTheCg) {
  struct Case {
    double cg, stab;
  };
  for (const Case& c : {Case{25.0, 9056.0}, Case{18.0, 16384.0}, Case{32.0, 0.0}}) {
    Flight f;
    f.start("terrain -400 alt 0 heading 0 ias 270 cg " + std::to_string(c.cg),
            "flaps 4 stab " + std::to_string(c.stab));
    std::string why;
    ASSERT_TRUE(f.trim(&why)) << why;
    EXPECT_NEAR(f.w(WorldKey::kFlaps), 45.0, 1e-9);
    EXPECT_GE(f.trim_elevator, -8400.0) << c.cg;
    EXPECT_LE(f.trim_elevator, 5600.0) << c.cg;
    std::printf("flaps 45 cg %.0f stab %.0f: elevator %.0f\n", c.cg, c.stab, f.trim_elevator);
  }
}

TEST(Dynamics, ShortPeriodAndPullUp) {
  Flight f;
  f.start(kCruise);
  // A short pulse of elevator; the free response of the pitch rate after it.
  std::vector<Peak> q;
  f.event(65694, f.trim_elevator - 3000);
  f.run(0.3);
  f.event(65694, f.trim_elevator);
  const double t0 = f.t;
  f.run(8.0, [&](double t) { q.push_back({t, f.w(WorldKey::kQ)}); });
  const auto e = extrema(q, t0);
  ASSERT_GE(e.size(), 2u);
  const double zeta = damping_half(e[0].v, e[1].v);
  const double wd = kPi / (e[1].t - e[0].t);
  const double wn = wd / std::sqrt(1.0 - zeta * zeta);
  std::printf("short period: wn %.2f rad/s, zeta %.2f\n", wn, zeta);
  EXPECT_GE(wn, 0.8);
  EXPECT_LE(wn, 2.5);
  EXPECT_GE(zeta, 0.4);
  EXPECT_LE(zeta, 0.8);

  Flight g;
  g.start(kCruise);
  g.event(65694, g.trim_elevator - 4096);
  double peak = 0.0;
  g.run(8.0, [&](double) { peak = std::max(peak, g.w(WorldKey::kNz)); });
  std::printf("pull-up: %.2f g\n", peak);
  EXPECT_GE(peak, 1.3);
  EXPECT_LE(peak, 1.7);
}

TEST(Dynamics, FullAileronRollsAt15To25DegreesPerSecond) {
  Flight f;
  f.start(kCruise);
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
  std::printf("roll: %.1f deg/s, time constant %.2f s\n", steady, tau);
  EXPECT_GE(steady, 15.0);
  EXPECT_LE(steady, 25.0);
  EXPECT_GE(tau, 0.5);
  EXPECT_LE(tau, 1.2);
  EXPECT_EQ(f.vars.get(313), 16384.0);
  EXPECT_GT(f.w(WorldKey::kBank), 180.0 - 360.0);  // right wing down: bank negative
  EXPECT_LT(f.w(WorldKey::kBank), 0.0);
  EXPECT_GT(f.vars.get(79), 180.0);
}

TEST(Dynamics, DutchRollAndSpiral) {
  Flight f;
  f.start(kCruise);
  f.event(65696, -6000);  // nose right
  f.run(1.0);
  f.event(65696, 6000);
  f.run(1.0);
  f.event(65696, 0);
  const double t0 = f.t;
  std::vector<Peak> r;
  f.run(40.0, [&](double t) { r.push_back({t, f.w(WorldKey::kR)}); });
  const auto e = extrema(r, t0 + 1.0);
  ASSERT_GE(e.size(), 4u);
  const double period = e[2].t - e[0].t;
  const double d = std::log(std::fabs(e[0].v / e[2].v));
  const double zeta = d / std::sqrt(4.0 * kPi * kPi + d * d);
  std::printf("dutch roll: period %.2f s, zeta %.3f\n", period, zeta);
  EXPECT_GE(period, 5.0);
  EXPECT_LE(period, 10.0);
  EXPECT_GE(zeta, 0.05);
  EXPECT_LE(zeta, 0.15);

  // Spiral: from 5 degrees of bank, hands off, the bank takes more than
  // 30 s to double (or dies away).
  Flight s;
  s.start(kCruise);
  s.aircraft("bank -5");
  s.run(30.0);
  std::printf("spiral: bank after 30 s %.2f\n", s.w(WorldKey::kBank));
  EXPECT_LT(std::fabs(s.w(WorldKey::kBank)), 10.0);
}

TEST(Dynamics, PhugoidPeriod) {
  Flight f(18.0);
  f.start(kCruise);
  f.event(65694, f.trim_elevator - 1500);
  f.run(2.0);
  f.event(65694, f.trim_elevator);
  std::vector<Peak> v;
  f.run(300.0, [&](double t) { v.push_back({t, f.w(WorldKey::kTas)}); });
  const auto e = extrema(v, 15.0);
  ASSERT_GE(e.size(), 3u);
  const double period = e[2].t - e[0].t;
  std::printf("phugoid: period %.1f s\n", period);
  EXPECT_GE(period, 40.0);
  EXPECT_LE(period, 120.0);
}

TEST(Dynamics, LevelTurnWithTheBallCentredTurnsAtGTanBankOverV) {
  Flight f;
  f.start(kCruise);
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
  std::printf("turn: bank %.1f ball %.2f rate %.3f, g tan(bank) / V %.3f\n", bank, ball, rate,
              expected);
  EXPECT_NEAR(bank, 30.0, 2.0);
  EXPECT_NEAR(ball, 0.0, 2.0);
  EXPECT_NEAR(rate, expected, 0.1 * expected);
  EXPECT_NEAR(f.vars.get(70), f.w(WorldKey::kTurnRate) * 128.0, 1e-9);
  EXPECT_GT(f.vars.get(70), 0.0);  // + right
}

// The vertical speed at which steady flight at this airspeed needs all
// the thrust there is: the climb at constant speed.
TEST(Dynamics, FullThrustAt500ClimbsAt15To30MetresPerSecond) {
  Flight f;
  f.start("alt 3000 ias 500 heading 0");
  double lo = 0.0, hi = 60.0;
  for (int i = 0; i < 30; ++i) {
    const double vs = (lo + hi) / 2;
    f.aircraft("vs " + std::to_string(vs) + " ias 500");
    std::string why;
    (f.trim(&why) && f.world.controls().lever[0] <= 1.0 ? lo : hi) = vs;
  }
  std::printf("climb at full thrust: %.1f m/s\n", lo);
  EXPECT_GE(lo, 15.0);
  EXPECT_LE(lo, 30.0);
  // And flown: a minute at the trimmed full thrust keeps the speed.
  f.aircraft("vs " + std::to_string(lo) + " ias 500");
  std::string why;
  ASSERT_TRUE(f.trim(&why)) << why;
  const double tas = f.w(WorldKey::kTas);
  const double vs = f.w(WorldKey::kVs);
  f.run(10.0);
  EXPECT_NEAR(f.w(WorldKey::kTas), tas, 0.01 * tas);
  EXPECT_NEAR(f.w(WorldKey::kVs), vs, 3.0);
}

TEST(Dynamics, StallSpeedsCleanAndWithFullFlaps) {
  struct Case {
    const char* ctl;
    double stall;
  };
  for (const Case& c : {Case{"gear up", 280.0}, Case{"gear up flaps 4 stab 9056", 200.0}}) {
    Flight f;
    f.start("alt 3000 ias 350 heading 0", c.ctl);
    double lo = 100.0, hi = 350.0;
    for (int i = 0; i < 30; ++i) {
      const double ias = (lo + hi) / 2;
      f.aircraft("ias " + std::to_string(ias) + " vs 0");
      std::string why;
      (f.trim(&why) ? hi : lo) = ias;
    }
    std::printf("stall (%s): %.1f km/h\n", c.ctl, hi);
    EXPECT_NEAR(hi, c.stall, 15.0) << c.ctl;
  }
}

TEST(Dynamics, TrimmedHandsOffMinuteAgreesAt18And60Fps) {
  Flight a(18.0), b(60.0);
  for (Flight* f : {&a, &b}) {
    f->start("lat 55 lon 37 alt 3000 ias 450 heading 30");
    f->run(60.0);
  }
  double s12 = 0.0;
  GeographicLib::Geodesic::WGS84().Inverse(a.w(WorldKey::kLat), a.w(WorldKey::kLon),
                                           b.w(WorldKey::kLat), b.w(WorldKey::kLon), s12);
  std::printf("18 vs 60 fps: %.3f m apart, %.3f m alt, %.4f km/h\n", s12,
              a.w(WorldKey::kAlt) - b.w(WorldKey::kAlt), a.w(WorldKey::kIas) - b.w(WorldKey::kIas));
  EXPECT_LT(std::hypot(s12, a.w(WorldKey::kAlt) - b.w(WorldKey::kAlt)), 1.0);
  EXPECT_NEAR(a.w(WorldKey::kIas), b.w(WorldKey::kIas), 0.5);
  EXPECT_NEAR(a.w(WorldKey::kIas), 450.0, 1.0);  // trimmed: it stays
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
  for (const char* kick : {"ias 0", "pitch -90", "pitch 90 bank 179", "ias 2000"}) {
    Flight f;
    f.start(kCruise);
    f.aircraft(kick);
    f.run(60.0);
    for (u32 id = 0; id < 1000; ++id)
      ASSERT_TRUE(std::isfinite(f.vars.get(id))) << kick << ": var " << id;
    for (WorldKey k : {WorldKey::kAlpha, WorldKey::kBeta, WorldKey::kP, WorldKey::kQ, WorldKey::kR,
                       WorldKey::kNz, WorldKey::kTurnRate})
      ASSERT_TRUE(std::isfinite(f.w(k))) << kick;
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

// The aerodynamics one input at a time against a neutral point: the sense
// of every derivative, the stall and the drag rise.
TEST(Aerodynamics, EachInputActsInItsSense) {
  const Airframe& a = airliner();
  dyn::AeroInput base{};
  base.alpha = 0.05;
  base.mach = 0.4;
  base.cg = 25.0;
  const dyn::Coefficients c0 = dyn::aerodynamics(a, base);
  struct Case {
    const char* what;
    void (*set)(dyn::AeroInput&);
    double dyn::Coefficients::*field;
    int sign;  // of the change
  };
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
       -1},
      {"spoilers drag", [](dyn::AeroInput& i) { i.s.spoilers = 1.0; }, &dyn::Coefficients::cd, 1},
      {"drag rises above Mach 0.8", [](dyn::AeroInput& i) { i.mach = 0.9; },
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
    EXPECT_GT(d * c.sign, 0.0) << c.what;
  }
}

TEST(Aerodynamics, LiftBreaksAboveTheCriticalAngleAndStaysFinite) {
  const Airframe& a = airliner();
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
    ASSERT_TRUE(std::isfinite(c.cl + c.cd + c.pitch)) << alpha;
    ASSERT_GT(c.cd, 0.0) << alpha;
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
