// The control laws' stages flying gaugehost's flight dynamics in a closed
// loop: the world's attitude as the laws' attitude, the modes set directly,
// every send handed to the world as the module's key event would be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "autopilot/absu_laws.h"
#include "tests/world/flight_fixture.h"

namespace {

using namespace autopilot;
using host::WorldKey;
using host::fly::Flight;

// One aircraft and the laws flying it, frame by frame.
struct Loop {
  Flight f;
  double fps;
  LawState s{};
  GainSet g{};
  LawInputs in{};
  PitchMemories m{};
  GlideMemory glide{};
  double wheel = 0.0;
  FrameValues fv{};
  long frames = 0;

  Loop(double fps_, double ias) : f(fps_), fps(fps_) {
    f.start("type airliner alt 3000 heading 0 ias " + std::to_string(ias));
    in.power = in.dc_bus = 1;
    in.damper_switch = 1;
    for (auto* a : {&in.servo.elevator_servo, &in.servo.aileron_servo, &in.servo.rudder_servo,
                    &in.servo.pitch_actuator, &in.servo.roll_actuator, &in.servo.yaw_actuator})
      a->fill(1);
    // The stabilizer where the dynamics trimmed it, the modes' memories on
    // the aircraft: one frame with nothing engaged.
    // The pilot trimmed before engaging: the laws' trim is the dynamics'.
    s.stab.position = f.w(WorldKey::kStab);
    s.elevator_trim = f.trim_elevator / 63.259;
    frame();
  }

  void engage_stab() {
    in.ch.roll_engaged = in.ch.roll = 1;
    in.ch.pitch_engaged = in.ch.pitch = 1;
    in.ch.lat_active = 2;
    in.ch.lon_active = 2;
  }

  double bank() const { return f.w(WorldKey::kBank); }    // + left wing down
  double pitch() const { return f.w(WorldKey::kPitch); }  // world sense

  void frame() {
    const host::VarTable& v = f.vars;
    FrameReadings rd;
    rd.interval = 1.0 / fps;
    rd.sim_time = static_cast<double>(++frames);
    rd.tick = std::floor(static_cast<double>(frames) * 18.0 / fps);
    rd.on_ground = v.get(60);
    rd.ias_kt = v.get(61);
    rd.flap_angle = v.get(907);
    rd.theta_sim = v.get(77);
    frame_values_step(fv, rd);
    in.f = fv;
    double phi = v.get(79);
    if (phi > 180.0) phi -= 360.0;
    in.gyro_pitch = v.get(77);
    in.gyro_bank = phi;
    in.phi_sim = v.get(79);
    in.psi_sim = v.get(86);
    in.w1_raw = v.get(65);
    in.w2_raw = v.get(556);
    in.radio_height = v.get(614);
    in.yaw_input = v.get(69);
    in.flap_handle = v.get(328);
    SurfaceSends out;
    pilot_inputs_step(s, g, in);
    laws_step(s, g, in, wheel, m, glide, out);
    for (int i = 0; i < out.count; ++i) {
      const auto& e = out.list[static_cast<std::size_t>(i)];
      f.event(e.event, e.value);
    }
    f.run(1.0 / fps);
  }

  // Runs `seconds`, calling `each(t)` after every frame with the time since
  // the call.
  template <class F>
  void run(double seconds, F each) {
    const long n = std::lround(seconds * fps);
    for (long i = 1; i <= n; ++i) {
      frame();
      each(static_cast<double>(i) / fps);
    }
  }
  void run(double seconds) {
    run(seconds, [](double) {});
  }
};

constexpr double kRates[] = {18.0, 60.0};
constexpr double kSpeeds[] = {300.0, 450.0, 600.0};

TEST(LawsFlight, StabLevelsTheWingsFrom5Degrees) {
  for (double fps : kRates)
    for (double ias : kSpeeds) {
      SCOPED_TRACE(testing::Message() << fps << " fps, " << ias << " km/h");
      Loop l(fps, ias);
      l.f.aircraft("bank 5");
      l.engage_stab();
      l.run(10.0);
      EXPECT_LT(std::fabs(l.bank()), 0.5);
    }
}

TEST(LawsFlight, BankCommandOf10Degrees) {
  for (double fps : kRates)
    for (double ias : kSpeeds) {
      SCOPED_TRACE(testing::Message() << fps << " fps, " << ias << " km/h");
      Loop l(fps, ias);
      l.engage_stab();
      l.run(2.0);
      l.in.bank_cmd = 10.0;
      double peak = 0.0;
      l.run(5.0, [&](double) { peak = std::max(peak, l.bank()); });
      EXPECT_NEAR(l.bank(), 10.0, 1.5);
      double later = 0.0;
      l.run(10.0, [&](double) { later = std::max(later, l.bank()); });
      std::printf("%.0f fps %.0f km/h: bank %.2f after 5 s, peak %.2f\n", fps, ias, l.bank(),
                  std::max(peak, later));
      EXPECT_LT(std::max(peak, later), 12.0);
    }
}

TEST(LawsFlight, PitchUpsetOf2DegreesReturnsAndHolds) {
  for (double fps : kRates)
    for (double ias : kSpeeds) {
      SCOPED_TRACE(testing::Message() << fps << " fps, " << ias << " km/h");
      Loop l(fps, ias);
      l.engage_stab();
      l.run(1.0);
      const double held = l.pitch();
      l.f.aircraft("pitch " + std::to_string(held - 2.0));  // 2 degrees nose up
      l.run(10.0);
      EXPECT_NEAR(l.pitch(), held, 0.3);
      double lo = 1e9, hi = -1e9;
      l.run(50.0, [&](double t) {
        if (t < 30.0) return;
        lo = std::min(lo, l.pitch());
        hi = std::max(hi, l.pitch());
      });
      std::printf("%.0f fps %.0f km/h: pitch %.3f (held %.3f), last 20 s %.4f peak to peak, "
                  "ap_elevator %.2f\n",
                  fps, ias, l.pitch(), held, hi - lo, l.s.ap_elevator);
      EXPECT_LT(hi - lo, 0.05);
      EXPECT_LT(std::fabs(l.s.ap_elevator), 3.0);
    }
}

// Dutch roll from a rudder doublet with the channels in STAB: the largest
// sideslip in the third period, damper on against off.
TEST(LawsFlight, DamperDampsTheDutchRoll) {
  for (double fps : kRates) {
    SCOPED_TRACE(testing::Message() << fps << " fps");
    double beta[2] = {0.0, 0.0};
    for (int damper : {0, 1}) {
      Loop l(fps, 450.0);
      l.in.damper_switch = damper;
      l.f.event(kRudderEvent, -6000);
      l.f.run(1.0);
      l.f.event(kRudderEvent, 6000);
      l.f.run(1.0);
      l.f.event(kRudderEvent, 0);
      l.engage_stab();
      constexpr double kPeriod = 6.3;
      l.run(3.0 * kPeriod, [&](double t) {
        if (t > 2.0 * kPeriod) beta[damper] = std::max(beta[damper], std::fabs(l.f.w(WorldKey::kBeta)));
      });
    }
    std::printf("%.0f fps: sideslip after two periods %.3f damper off, %.3f on\n", fps, beta[0],
                beta[1]);
    EXPECT_GT(beta[0], 0.05);
    EXPECT_LT(beta[1], 0.6 * beta[0]);
  }
}

}  // namespace
