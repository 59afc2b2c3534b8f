// The flight instruments, the lights' rules and the gear lever stepped from
// explicit inputs: no host, no gauges.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "systems/instruments.h"
#include "systems/lights.h"

namespace systems {
namespace {

// Non-finite inputs fed to the step functions to check that they are held or kept out.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// AUASP powered in the air at 1 g, switch at rest, flaps up, Mach 0.
struct Indicator {
  // State, copies and inputs of one indicator. The tests read s directly and read c only after a
  // value function has filled it.
  Auasp s{};
  CockpitCopies c{};
  AuaspInputs in{};
  Indicator() {
    in.power = 1;
    // 620 units is 1 g; the tests scale by it, for example 4.0 × 620.0 for 4 g.
    in.g_units = 620.0;
  }
  void frames(int n) {
    // Only auasp_step runs per frame, so the copies change only when a value function is called.
    for (int i = 0; i < n; ++i) auasp_step(s, in);
  }
};

TEST(Auasp, TestSwitchHeldFromTheFirstPoweredFrame) {
  Indicator a;
  a.in.test_switch = 2;
  a.frames(1);
  EXPECT_DOUBLE_EQ(aoa_needle_value(a.s, a.c), 222.0);
  EXPECT_DOUBLE_EQ(g_needle_value(a.s, a.c), -63.0);
  EXPECT_DOUBLE_EQ(crit_index_value(a.s, a.c), -12.0);
  EXPECT_EQ(a.s.g_warning, 1);  // 2.4 > 2.3 at once
  EXPECT_EQ(a.s.aoa_warning, 0);
  // The index leaves 14 in the second frame, 0.03 a frame: within 0.5 of the
  // needle (11.48) in the 85th frame, not the 84th.
  a.frames(83);
  EXPECT_EQ(a.s.aoa_warning, 0);
  // After 84 frames the index has moved 83 times: 14 − 83 × 0.03 = 11.51. One more step gives
  // 11.48, and the warning rises.
  EXPECT_NEAR(a.s.crit_index, 11.51, 1e-9);
  a.frames(1);
  EXPECT_EQ(a.s.aoa_warning, 1);
  EXPECT_NEAR(a.s.crit_index, 11.48, 1e-9);
  // After twenty further frames, the index value and its copy auasp_sektor both read -48.
  a.frames(20);
  EXPECT_DOUBLE_EQ(crit_index_value(a.s, a.c), -48.0);
  EXPECT_DOUBLE_EQ(a.c.auasp_sektor, -48.0);
  // The zero check: the needle at 0.
  a.in.test_switch = 0;
  // Test switch back to 0: the angle-of-attack value reads 90 and its copy 180, again the value
  // plus 90.
  a.frames(1);
  EXPECT_DOUBLE_EQ(aoa_needle_value(a.s, a.c), 90.0);
  EXPECT_DOUBLE_EQ(a.c.auasp_alpha, 180.0);
}

// auasp_target picks the index target from flaps and Mach. Flaps 10 gives 13; flaps 2 or 20 at
// Mach 0.65 give 10.4; flaps 25 or 35 give 12. With flaps up, Mach 0.6 and 0.7 keep the present
// value, 0.8 gives 7.7 and 0.59 gives 12. NaN flaps give 12, while NaN or infinite Mach keeps the
// present value.
TEST(Auasp, CriticalIndexTargets) {
  struct Case {
    double flaps, mach, keep, target;
  } cases[] = {
      {10.0, 0.0, 14.0, 13.0},   {2.0, 0.65, 14.0, 10.4},   {20.0, 0.65, 14.0, 10.4},
      {25.0, 0.9, 14.0, 12.0},   {35.0, 0.5, 14.0, 12.0},   {0.0, 0.6, 9.0, 9.0},
      {0.0, 0.7, 9.5, 9.5},      {0.0, 0.8, 14.0, 7.7},     {0.0, 0.59, 14.0, 12.0},
      {kNaN, 0.3, 14.0, 12.0},   {0.0, kNaN, 13.3, 13.3},   {0.0, kInf, 13.3, 13.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flaps " << c.flaps << " mach " << c.mach);
    EXPECT_NEAR(auasp_target(c.flaps, c.mach, c.keep), c.target, 1e-12);
  }
  // The new target takes effect in the next frame's index motion.
  Indicator a;
  a.in.flap_deg = 10.0;
  // The first frame sets the target to 13 but leaves the index at 14; the second moves it one 0.03
  // step to 13.97.
  a.frames(1);
  EXPECT_DOUBLE_EQ(a.s.crit_target, 13.0);
  EXPECT_DOUBLE_EQ(a.s.crit_index, 14.0);
  a.frames(1);
  EXPECT_NEAR(a.s.crit_index, 13.97, 1e-12);
}

// On the ground the needle stays at 90 unless the nose is up by more than 1 degree: -1.5 moves it
// and -1 does not. The on-ground flag is truncated, so 1.9 counts as on the ground and NaN as
// airborne.
TEST(Auasp, AngleOfAttackNeedleOnTheGroundAndInTheAir) {
  struct Case {
    const char* name;
    double on_ground, pitch_sim;
    bool moves;
  } cases[] = {
      {"airborne", 0.0, 0.0, true},
      {"on the ground, nose level", 1.0, 0.0, false},
      {"on the ground, nose up 1 degree", 1.0, -1.0, false},
      {"on the ground, nose up 1.5 degrees", 1.0, -1.5, true},
      {"on-ground flag 1.9 truncates to 1", 1.9, 0.0, false},
      {"on-ground flag NaN reads 0", kNaN, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Indicator a;
    a.in.aoa_rad = 0.2;
    a.in.on_ground = c.on_ground;
    a.in.pitch_sim = c.pitch_sim;
    // Moving case: 0.2 rad is 11.46 degrees, plus the 3.5 shown at zero angle, gives 14.96. Twenty
    // frames each closing 5% of the gap give the expected 205.16.
    a.frames(20);
    if (c.moves)
      EXPECT_NEAR(aoa_needle_value(a.s, a.c), 205.16, 0.005);  // 14.96 x (1 - 0.95^20)
    else
      EXPECT_DOUBLE_EQ(aoa_needle_value(a.s, a.c), 90.0);
  }
}

// g_angle is (1 − g) × 45 degrees, held to ±90: 1 g gives 0 and -1 g gives 90, 3 g reaches the -90
// stop and 4 g stays there; NaN gives 0.
TEST(Auasp, LoadFactorNeedleStopsAndMemories) {
  struct Case {
    double g, angle;
  } cases[] = {{4.0, -90.0}, {3.0, -90.0}, {1.0, 0.0}, {-1.0, 90.0}, {-3.0, 90.0}, {kNaN, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g);
    EXPECT_DOUBLE_EQ(g_angle(c.g), c.angle);
  }
  Indicator a;
  a.in.g_units = 4.0 * 620.0;
  // Four hundred frames at 4 g take the needle to its stop, and the copy auasp_n is -90 + 90 = 0.
  a.frames(400);
  EXPECT_NEAR(g_needle_value(a.s, a.c), -90.0, 1e-6);
  EXPECT_NEAR(a.c.auasp_n, 0.0, 1e-6);
  // The high memory stayed at the smallest angle; the low one at the start.
  EXPECT_NEAR(g_memory_high_value(a.s, a.c), -90.0, 1e-6);
  EXPECT_NEAR(a.c.auasp_n_p, 0.0, 1e-6);
  EXPECT_DOUBLE_EQ(g_memory_low_value(a.s, a.c), 0.0);
  // Back to 1 g: a knob brings a memory back, never past the needle.
  a.in.g_units = 620.0;
  a.frames(400);
  EXPECT_NEAR(g_needle_value(a.s, a.c), 0.0, 1e-6);
  // Each click moves the high memory 5 degrees toward the needle, so 17 clicks take -90 to -5.
  for (int i = 0; i < 17; ++i) g_memory_high_inc(a.s);
  EXPECT_NEAR(a.s.g_memory_high, -5.0, 1e-6);
  // The 18th click would pass the needle at about 0, so the memory stops at the needle angle, and
  // further clicks leave it there.
  g_memory_high_inc(a.s);
  EXPECT_NEAR(a.s.g_memory_high, g_angle(a.s.g_needle), 1e-12);
  g_memory_high_inc(a.s);
  EXPECT_NEAR(a.s.g_memory_high, g_angle(a.s.g_needle), 1e-12);
  // The low memory steps down by 5 the same way: 12 to 7, then 2, then it stops at the needle
  // instead of going to -3.
  a.s.g_memory_low = 12.0;
  g_memory_low_dec(a.s);
  EXPECT_DOUBLE_EQ(a.s.g_memory_low, 7.0);
  g_memory_low_dec(a.s);
  g_memory_low_dec(a.s);
  EXPECT_NEAR(a.s.g_memory_low, g_angle(a.s.g_needle), 1e-12);
}

TEST(Auasp, MemoryResetJumpsOnceAsTheCountdownRunsOut) {
  Indicator a;
  a.in.g_units = 2.0 * 620.0;
  a.frames(200);
  a.s.g_memory_low = 30.0;
  a.s.g_memory_high = -70.0;
  // With three frames to count down, two frames leave the memories alone, and the third sets both
  // to the needle angle and ends the count at 0.
  a.s.memory_reset_frames = 3;
  a.frames(2);
  EXPECT_DOUBLE_EQ(a.s.g_memory_low, 30.0);
  a.frames(1);
  const double at = g_angle(a.s.g_needle);
  EXPECT_DOUBLE_EQ(a.s.g_memory_low, at);
  EXPECT_DOUBLE_EQ(a.s.g_memory_high, at);
  EXPECT_EQ(a.s.memory_reset_frames, 0);
  // A later change to the memory survives five frames, so the reset fires once per countdown.
  a.s.g_memory_low = 30.0;
  a.frames(5);
  EXPECT_DOUBLE_EQ(a.s.g_memory_low, 30.0);  // once only
}

TEST(Auasp, UnpoweredFreezesButTheRecorderFollows) {
  Indicator a;
  a.in.aoa_rad = 0.1;
  a.in.g_units = 2.5 * 620.0;
  a.frames(100);
  ASSERT_EQ(a.s.g_warning, 1);
  // Snapshot of the powered state, compared after one unpowered frame in which every input has
  // changed.
  const Auasp before = a.s;
  a.in.power = 0;
  a.in.test_switch = 2;
  a.in.aoa_rad = 0.3;
  a.in.g_units = 620.0;
  a.in.flap_deg = 10.0;
  const double rec = a.s.g_recorded;
  a.frames(1);
  EXPECT_DOUBLE_EQ(a.s.aoa_needle, before.aoa_needle);
  EXPECT_DOUBLE_EQ(a.s.g_needle, before.g_needle);
  EXPECT_DOUBLE_EQ(a.s.crit_index, before.crit_index);
  EXPECT_DOUBLE_EQ(a.s.crit_target, before.crit_target);
  EXPECT_EQ(a.s.aoa_warning, 0);
  EXPECT_EQ(a.s.g_warning, 0);
  // Unpowered, the lamp reads -1 (dark) even in blink phase 1.
  EXPECT_EQ(auasp_lamp_value(a.s, 1, a.c), -1.0);
  // Down slowly (0.05 of the difference), then up fast (0.25).
  EXPECT_DOUBLE_EQ(a.s.g_recorded, rec + (1.0 - rec) * 0.05);
  // The recorder keeps following g while unpowered: toward 1 g it closes 5% of the gap per frame,
  // then toward 3 g it closes 25%.
  const double low = a.s.g_recorded;
  a.in.g_units = 3.0 * 620.0;
  a.frames(1);
  EXPECT_DOUBLE_EQ(a.s.g_recorded, low + (3.0 - low) * 0.25);
}

TEST(Auasp, NonFiniteReadingsSkipTheUpdate) {
  for (double bad : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(bad);
    Indicator a;
    a.in.aoa_rad = 0.1;
    a.in.g_units = 1.5 * 620.0;
    a.frames(30);
    // State after 30 finite frames, used to show that the non-finite frames change neither
    // filtered reading.
    const Auasp before = a.s;
    a.in.aoa_rad = bad;
    a.in.g_units = bad;
    a.frames(3);
    EXPECT_DOUBLE_EQ(a.s.aoa_deg, before.aoa_deg);
    EXPECT_DOUBLE_EQ(a.s.g_raw, before.g_raw);
    EXPECT_TRUE(std::isfinite(a.s.aoa_needle));
    EXPECT_TRUE(std::isfinite(a.s.g_needle));
    EXPECT_TRUE(std::isfinite(a.s.g_recorded));
    // The smoothing resumes once the readings are numbers again.
    a.in.aoa_rad = 0.0;
    a.in.g_units = 620.0;
    a.frames(400);
    // After 400 frames the needle settles at 3.5 for zero angle, the same offset the moving case
    // adds, and the load needle settles at 1.
    EXPECT_NEAR(a.s.aoa_needle, 3.5, 1e-6);
    EXPECT_NEAR(a.s.g_needle, 1.0, 1e-6);
    EXPECT_NEAR(a.s.g_recorded, 1.0, 1e-3);
  }
  // A huge angle is held to half a turn: every element stays finite.
  Indicator a;
  // 1e306 rad is held to half a turn: aoa_deg reads 180 + 3.5 = 183.5.
  a.in.aoa_rad = 1e306;
  a.frames(400);
  EXPECT_NEAR(a.s.aoa_deg, 183.5, 1e-9);
  EXPECT_TRUE(std::isfinite(aoa_needle_value(a.s, a.c)));
}

TEST(Auasp, WarningLampBlinks) {
  Indicator a;
  // With no warning the lamp is dark (-1).
  EXPECT_EQ(auasp_lamp_value(a.s, 1, a.c), -1.0);
  a.s.g_warning = 1;
  // With a warning the value is phase minus 1 and the copy is the phase, as in the gauge test.
  EXPECT_EQ(auasp_lamp_value(a.s, 1, a.c), 0.0);
  EXPECT_EQ(a.c.auasp_lamp, 1);
  EXPECT_EQ(auasp_lamp_value(a.s, 0, a.c), -1.0);
  EXPECT_EQ(a.c.auasp_lamp, 0);
  a.s.g_warning = 0;
  a.s.aoa_warning = 1;
  // The angle-of-attack warning lights the lamp the same way.
  EXPECT_EQ(auasp_lamp_value(a.s, 1, a.c), 0.0);
}

// The turn value is the needle minus 90, at 0.0735 per input unit held to ±30. Input 200 gives
// 14.7 − 90 = -75.3 and 384 gives 28.224 − 90; -1000 and 1e308 reach -120 and -60. Breaker off
// gives -90.
TEST(Eup, TurnNeedleAndBall) {
  struct Case {
    const char* name;
    double rate;
    int breaker;
    double value;
  } cases[] = {
      {"200", 200.0, 1, -75.3},
      {"standard rate 384", 384.0, 1, 28.224 - 90.0},
      {"left, beyond the stop", -1000.0, 1, -120.0},
      {"huge", 1e308, 1, -60.0},
      {"breaker off", 200.0, 0, -90.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Eup s;
    EXPECT_NEAR(eup_turn_value(s, c.rate, c.breaker), c.value, 1e-9);
  }
  Eup s;
  eup_turn_value(s, 200.0, 1);
  // NaN keeps the last needle, -75.3.
  EXPECT_NEAR(eup_turn_value(s, kNaN, 1), -75.3, 1e-9);  // keeps the last
  EXPECT_DOUBLE_EQ(eup_ball(s, 40.0), 40.0);
  // The ball is held to ±80: -127 gives -80 and 1e308 gives 80; NaN gives -80.
  EXPECT_DOUBLE_EQ(eup_ball(s, -127.0), -80.0);
  EXPECT_DOUBLE_EQ(eup_ball(s, kNaN), -80.0);
  EXPECT_DOUBLE_EQ(eup_ball(s, 1e308), 80.0);
}

TEST(AirspeedNeedles, Scale) {
  // Linear at 0.4 degrees per km/h from -90 at 125 km/h: 555.6 km/h gives -90 + 430.6 × 0.4 =
  // 82.24, and 1000 km/h gives 260.
  EXPECT_NEAR(speed_needle(300.0 * 1.852), 82.24, 1e-9);
  EXPECT_DOUBLE_EQ(speed_needle(125.0), -90.0);
  EXPECT_DOUBLE_EQ(speed_needle(1000.0), 260.0);
}

TEST(MachMeter, NeedleTestAndHold) {
  struct Case {
    double units, needle;
  } cases[] = {{10240.0, 216.0}, {19456.0, 360.0}, {0.0, 36.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    MachMeter m;
    mach_meter_step(m, c.units, 1, 0);
    EXPECT_DOUBLE_EQ(mach_needle(m, 0), c.needle);
  }
  MachMeter m;
  mach_meter_step(m, 10240.0, 1, 0);
  mach_meter_step(m, 16384.0, 0, 0);  // not valid: holds
  // mach_raw is Mach itself: 10240 units read 0.5, and neither the invalid step nor the NaN step
  // moves it.
  EXPECT_DOUBLE_EQ(m.mach_raw, 0.5);
  mach_meter_step(m, kNaN, 1, 0);  // not a number: keeps
  EXPECT_DOUBLE_EQ(m.mach_raw, 0.5);
  // The test adds 0.02 a frame up to Mach 0.8 shown.
  mach_meter_step(m, 0.7 * 20480.0, 1, 1);
  EXPECT_NEAR(mach_needle(m, 1), 0.72 * 360.0 + 36.0, 1e-9);
  for (int i = 0; i < 20; ++i) mach_meter_step(m, 0.7 * 20480.0, 1, 1);
  EXPECT_NEAR(m.mach_test_offset, 0.1, 1e-12);
  EXPECT_NEAR(mach_needle(m, 1), 324.0, 1e-9);
  // After the test the offset runs back 0.02 a frame, still shown.
  mach_meter_step(m, 0.7 * 20480.0, 1, 0);
  EXPECT_NEAR(mach_needle(m, 0), 0.78 * 360.0 + 36.0, 1e-9);
  for (int i = 0; i < 6; ++i) mach_meter_step(m, 0.7 * 20480.0, 1, 0);
  EXPECT_DOUBLE_EQ(m.mach_test_offset, 0.0);
  EXPECT_NEAR(mach_needle(m, 0), 0.7 * 360.0 + 36.0, 1e-9);
}

TEST(Rmi, NeedleSources) {
  Rmi r;
  std::array<RmiSource, 2> in{};
  // The third and fourth values are the VOR and ADF bearings; with both sources at 0 the needles
  // show the fourth, 200 and 210.
  in[0] = RmiSource{1, 0, 120.0, 200.0};
  in[1] = RmiSource{1, 0, 130.0, 210.0};
  rmi_step(r, 77.0, in);
  EXPECT_DOUBLE_EQ(r.card, 77.0);
  EXPECT_DOUBLE_EQ(r.needle_1, 200.0);  // ADF at the start
  EXPECT_DOUBLE_EQ(r.needle_2, 210.0);
  r.source_1 = 1;
  r.source_2 = 1;
  rmi_step(r, 78.0, in);
  EXPECT_DOUBLE_EQ(r.needle_1, 120.0);
  EXPECT_DOUBLE_EQ(r.needle_2, 130.0);
  // VOR holds its bearing while the receiver tunes a localizer or has no
  // station; a value that is not finite is kept out.
  in[0].ils_tuned = 1;
  in[0].rmi_bearing = 300.0;
  in[1].active = 0;
  in[1].rmi_bearing = 310.0;
  // Receiver 1 has an ILS tuned and receiver 2 is not active, so the VOR needles keep 120 and 130.
  // The NaN heading leaves the card at 78.
  rmi_step(r, kNaN, in);
  EXPECT_DOUBLE_EQ(r.needle_1, 120.0);
  EXPECT_DOUBLE_EQ(r.needle_2, 130.0);
  EXPECT_DOUBLE_EQ(r.card, 78.0);
  in[0].ils_tuned = 0;
  in[0].rmi_bearing = kNaN;
  // A NaN VOR bearing is also kept out.
  rmi_step(r, 78.0, in);
  EXPECT_DOUBLE_EQ(r.needle_1, 120.0);
  // The start values until a source is valid.
  const Rmi fresh;
  EXPECT_DOUBLE_EQ(fresh.needle_1, 30.0);
  EXPECT_DOUBLE_EQ(fresh.needle_2, 99.0);
  EXPECT_DOUBLE_EQ(fresh.card, 135.0);
}

TEST(Ups, Needles) {
  // This is the value the UPS gauge showed in the gauge test for vars()[783] at 0.05.
  EXPECT_NEAR(stab_needle(67.0, 0.05), 151.2089, 5e-5);
  // A trim of 0 leaves the needle at its rest value, 180.
  EXPECT_DOUBLE_EQ(stab_needle(67.0, 0.0), 180.0);
  EXPECT_DOUBLE_EQ(stab_needle(1e308, 3.0), 180.0);  // not a number: rest
  EXPECT_NEAR(elevator_needle(-16384.0), 57.99936, 1e-9);
}

TEST(Lights, TokenPicturesAndBeacon) {
  struct Case {
    double token, picture;
  } cases[] = {{0.0, 0.0}, {1.0, 1.0}, {0.7, 0.0}, {kNaN, 0.0}, {1e308, 1.0}, {-2.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(token_picture(c.token), c.picture);
  }
  // beacon_step keeps the last state in last and returns an event only on a change: kBeaconRose on
  // 0 to 1, kBeaconFell on 1 to 0, and 0 otherwise.
  int last = 0;
  EXPECT_EQ(beacon_step(last, 0.0), 0u);
  EXPECT_EQ(beacon_step(last, 1.0), kBeaconRose);
  EXPECT_EQ(beacon_step(last, 1.0), 0u);
  EXPECT_EQ(beacon_step(last, 0.0), kBeaconFell);
  // NaN reads 0, so after a fall it is no change; 1e308 reads 1 and rises.
  EXPECT_EQ(beacon_step(last, kNaN), 0u);  // NaN reads 0
  EXPECT_EQ(beacon_step(last, 1e308), kBeaconRose);
}

// Landing lights go off only with kr 1, f 1 and pol 0, and on otherwise. The taxi lights are
// wanted in the same state, so a toggle is added only when the taxi token differs. Sends holds the
// ids in order plus n; an unused slot holds 0.
TEST(Lights, LandingAndTaxi) {
  struct Case {
    const char* name;
    int kr, f, pol;
    double taxi;
    Sends sends;
  } cases[] = {
      {"both off, taxi lights on", 1, 1, 0, 1.0, {{{kLandingLightsOff, kTaxiLightsToggle}}, 2}},
      {"both off, taxi lights off", 1, 1, 0, 0.0, {{{kLandingLightsOff, 0}}, 1}},
      {"wing light on", 1, 1, 1, 0.0, {{{kLandingLightsOn, kTaxiLightsToggle}}, 2}},
      {"fuselage taxi", 1, 0, 0, 0.0, {{{kLandingLightsOn, kTaxiLightsToggle}}, 2}},
      {"wing landing, taxi lights on", 2, 1, 0, 1.0, {{{kLandingLightsOn, 0}}, 1}},
      {"taxi token huge", 0, 1, 0, 1e308, {{{kLandingLightsOn, 0}}, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sends s = landing_lights_step(c.kr, c.f, c.pol, c.taxi);
    EXPECT_EQ(s.n, c.sends.n);
    EXPECT_EQ(s.id, c.sends.id);
  }
  // landing_light_value gives 1 for position 2 with second argument 1, 0 for (2, 0) and (1, 1),
  // and -1 for (0, 0).
  EXPECT_EQ(landing_light_value(2, 1), 1.0);
  EXPECT_EQ(landing_light_value(2, 0), 0.0);
  EXPECT_EQ(landing_light_value(1, 1), 0.0);
  EXPECT_EQ(landing_light_value(0, 0), -1.0);
  EXPECT_EQ(extension_value(1), 1.0);
  EXPECT_EQ(extension_value(0), 0.1);
  // extension_click flips the stored switch and returns the event for the new position.
  int sw = 0;
  EXPECT_EQ(extension_click(sw), kLightsExtend);
  EXPECT_EQ(sw, 1);
  EXPECT_EQ(extension_click(sw), kLightsRetract);
  EXPECT_EQ(sw, 0);
}

// The lamp is lit only with both switch and bus at 1. A toggle is returned whenever the token
// picture differs from the lit state, and a NaN token reads 0.
TEST(Lights, WingLight) {
  struct Case {
    int sw, bus;
    double token;
    double lit;
    u32 event;
  } cases[] = {
      {1, 1, 0.0, 1.0, kWingLightToggle}, {1, 1, 1.0, 1.0, 0u},
      {1, 0, 1.0, 0.0, kWingLightToggle}, {0, 1, 1.0, 0.0, kWingLightToggle},
      {0, 1, 0.0, 0.0, 0u},               {1, 1, kNaN, 1.0, kWingLightToggle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << c.bus << c.token);
    const WingLight w = wing_light_step(c.sw, c.bus, c.token);
    EXPECT_EQ(w.svet_polet, c.lit);
    EXPECT_EQ(w.event, c.event);
  }
}

TEST(GearLever, TravelThenNeutral) {
  // A new lever shows picture 1.
  GearLever g;
  EXPECT_EQ(g.picture, 1);
  // A first token greater than the second gives travel picture 0.
  gear_lever_step(g, 16384.0, 0.0);
  EXPECT_EQ(g.picture, 0);
  gear_lever_step(g, 16384.0, 16384.0);
  // The step before the loop plus the loop's 698 steps make 699 matching frames, one short of
  // kGearNeutralFrames.
  for (int i = 2; i < kGearNeutralFrames; ++i) gear_lever_step(g, 16384.0, 16384.0);
  EXPECT_EQ(g.picture, 0);  // 699 frames after the gear arrived
  gear_lever_step(g, 16384.0, 16384.0);
  EXPECT_EQ(g.picture, 1);  // the 700th
  // A first token below the second gives picture 2.
  gear_lever_step(g, 0.0, 16383.0);
  EXPECT_EQ(g.picture, 2);
  // Tokens 5 apart count as matching, so counting starts again, and one step leaves it at
  // kGearNeutralFrames − 1.
  gear_lever_step(g, 16383.0, 16378.0);  // within 5: counting again
  EXPECT_EQ(g.picture, 2);
  EXPECT_EQ(g.frames, kGearNeutralFrames - 1);
  // Hostile tokens go through the checked conversion, the difference in 64 bits.
  GearLever h;
  // Huge and infinite tokens still order correctly: first greater gives 0, first smaller gives 2.
  gear_lever_step(h, 1e308, -1e308);
  EXPECT_EQ(h.picture, 0);
  gear_lever_step(h, -kInf, 1e308);
  EXPECT_EQ(h.picture, 2);
  // NaN on both sides counts as matching and starts the count.
  gear_lever_step(h, kNaN, kNaN);
  EXPECT_EQ(h.frames, kGearNeutralFrames - 1);
}

}  // namespace
}  // namespace systems
