// The control laws' stages stepped from explicit inputs: no host, no gauges.
#include "autopilot/absu_laws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

using namespace autopilot;

// Non-finite values used as spoiled inputs, gains and restored state in the send-helper cases and
// the bad-value test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An airborne aircraft at 400 km/h, 18 fps, every tick new, autopilot power
// and bus on, every booster and actuator working, nothing engaged.
struct Rig {
  // Law state lives across step calls, so rates, integrators, trim and the stabilizer carry from
  // one frame to the next within one Rig.
  LawState s{};
  GainSet g{};
  LawInputs in{};
  // The pitch memories and the glide memory are handed to laws_step by reference, so tests can
  // read the references the laws leave behind.
  PitchMemories m{};
  GlideMemory glide{};
  // The pitch wheel is read and written by laws_step: unengaged it takes the gyro pitch, and
  // OnePitchWheelClickAt400 moves it through pult_pitch_wheel between steps.
  double wheel = 0.0;
  // Only the sends of the last frame, because step clears it before each frame.
  SurfaceSends out{};

  // Starting point for every case; each test changes only the inputs it is about, on its own Rig
  // or on the fixture's.
  Rig() {
    in.f.frame_active = 1;
    in.f.tick_new = 1;
    in.f.frame_dt = 1.0 / 18.0;
    in.f.on_ground = 0;
    in.f.v_ias = 400.0;
    in.f.v_s = 400.0;
    in.power = 1;
    in.dc_bus = 1;
    in.radio_height = 3000.0;
    // Servos and actuators default to working, so a case that removes them shows only that
    // removal's effect.
    all(in.servo, 1);
  }
  // Fills all six availability arrays, boosters and actuators alike, with the same value.
  static void all(ServoAvailability& sv, int v) {
    for (auto* a : {&sv.elevator_servo, &sv.aileron_servo, &sv.rudder_servo, &sv.pitch_actuator,
                    &sv.roll_actuator, &sv.yaw_actuator})
      a->fill(v);
  }
  // Touches only the three boosters; the pitch, roll and yaw actuators keep their values.
  void boosters(int v) {
    in.servo.elevator_servo.fill(v);
    in.servo.aileron_servo.fill(v);
    in.servo.rudder_servo.fill(v);
  }
  // Sets both the channel and its engaged flag; the active modes are 2 for an engaged axis and 1
  // otherwise.
  void engage(int roll, int pitch) {
    in.ch.roll_engaged = in.ch.roll = roll;
    in.ch.pitch_engaged = in.ch.pitch = pitch;
    in.ch.lat_active = static_cast<std::int8_t>(roll ? 2 : 1);
    in.ch.lon_active = static_cast<std::int8_t>(pitch ? 2 : 1);
  }
  // Pilot inputs are stepped before the laws in every frame, the order the laws read them in.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Clearing here keeps sent and sends about the last frame only.
      out = SurfaceSends{};
      pilot_inputs_step(s, g, in);
      laws_step(s, g, in, wheel, m, glide, out);
    }
  }
  // The last value sent with `event` in the last frame.
  std::optional<int> sent(std::uint32_t event) const {
    // Empty when the event was not sent; if sent twice, the later value wins.
    std::optional<int> v;
    for (int i = 0; i < out.count; ++i)
      if (out.list[static_cast<std::size_t>(i)].event == event)
        v = out.list[static_cast<std::size_t>(i)].value;
    return v;
  }
  // Counts sends of one event in the last frame, to catch a send repeated within a frame or
  // missing.
  int sends(std::uint32_t event) const {
    int n = 0;
    for (int i = 0; i < out.count; ++i) n += out.list[static_cast<std::size_t>(i)].event == event;
    return n;
  }
};

// The fixture is itself a Rig, so TEST_F bodies use its members directly and start from the Rig
// defaults.
struct Laws : ::testing::Test, Rig {};

// The send helper -------------------------------------------------------------------

TEST(SendSurface, NonFiniteSendsNothingElseClampedAndTruncated) {
  // Non-finite commands add no entry; finite ones are truncated toward zero and held to
  // -16384..16384, the stabilizer to 0..16384.
  const struct {
    std::uint32_t event;
    double command;
    std::optional<int> expected;
  } cases[] = {
      {kAileronEvent, kNaN, std::nullopt},
      {kElevatorEvent, kInf, std::nullopt},
      {kRudderEvent, -kInf, std::nullopt},
      {kAileronEvent, 7760.9, 7760},
      {kElevatorEvent, -1576.7, -1576},
      {kAileronEvent, 1e300, 16384},
      {kRudderEvent, -20000.0, -16384},
      {kStabilizerEvent, -5.0, 0},
      {kStabilizerEvent, 20000.0, 16384},
      {kStabilizerEvent, 9055.9, 9055},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.event << " " << c.command);
    SurfaceSends out;
    send_surface(out, c.event, c.command);
    if (!c.expected) {
      EXPECT_EQ(out.count, 0);
      continue;
    }
    // A finite command adds exactly one entry, carrying its event unchanged.
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.list[0].event, c.event);
    EXPECT_EQ(out.list[0].value, *c.expected);
  }
}

TEST(SendSurface, AFullListDropsFurtherSends) {
  SurfaceSends out;
  // More sends than the list holds: count stops at the list's size instead of running past it.
  for (int i = 0; i < 40; ++i) send_surface(out, kAileronEvent, i);
  EXPECT_EQ(out.count, static_cast<int>(out.list.size()));
}

// Boosters and actuators ---------------------------------------------------------------

TEST_F(Laws, BoostersAndActuatorsDecideWhatIsSent) {
  // Each case starts from a fresh Rig with all three sticks valid at 8192, and checks what two
  // frames send on one axis.
  const struct {
    const char* what;
    std::function<void(Rig&)> setup;
    std::uint32_t event;
    std::optional<int> expected;
  } cases[] = {
      {"aileron axis, boosters off: nothing", [](Rig& t) { t.boosters(0); }, kAileronEvent,
       std::nullopt},
      {"aileron axis, booster 2 on: the surface follows",
       [](Rig& t) {
         t.boosters(0);
         // One working booster of three is enough for the aileron to follow the stick.
         t.in.servo.aileron_servo[1] = 1;
       },
       kAileronEvent, 7760},
      {"elevator axis, boosters off: nothing", [](Rig& t) { t.boosters(0); }, kElevatorEvent,
       std::nullopt},
      {"elevator axis, booster 3 on",
       [](Rig& t) {
         t.boosters(0);
         t.in.servo.elevator_servo[2] = 1;
       },
       kElevatorEvent, 7760},
      {"rudder axis airborne, boosters off: nothing", [](Rig& t) { t.boosters(0); },
       kRudderEvent, std::nullopt},
      {"roll engaged without roll actuators: centred",
       [](Rig& t) {
         // Engaged but with no roll actuator, the law's command is replaced by a centred 0 even
         // with a 5 degree bank.
         t.engage(1, 0);
         t.in.servo.roll_actuator.fill(0);
         t.in.gyro_bank = 5.0;
       },
       kAileronEvent, 0},
      {"pitch engaged without pitch actuators: centred",
       [](Rig& t) {
         t.engage(0, 1);
         t.in.servo.pitch_actuator.fill(0);
         t.in.gyro_pitch = 2.0;
       },
       kElevatorEvent, 0},
      {"damper without yaw actuators: centred",
       [](Rig& t) {
         t.engage(1, 0);
         t.in.damper_switch = 1;
         t.in.yaw_input = 20.0;
         t.in.servo.yaw_actuator.fill(0);
       },
       kRudderEvent, 0},
      {"roll engaged, boosters off: nothing even without actuators",
       [](Rig& t) {
         // Without boosters nothing is sent, even where missing actuators would otherwise centre
         // the surface.
         t.engage(1, 0);
         t.boosters(0);
         t.in.servo.roll_actuator.fill(0);
       },
       kAileronEvent, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig t;
    t.in.aileron_valid = t.in.elevator_valid = t.in.rudder_valid = 1;
    t.in.f.aileron_raw = 8192.0;
    t.in.f.elevator_raw = 8192.0;
    t.in.rudder_axis = 8192.0;
    c.setup(t);
    // Two frames, so each case is judged on a frame after the first.
    t.step(2);
    EXPECT_EQ(t.sent(c.event), c.expected);
  }
}

// Roll ----------------------------------------------------------------------------------

TEST_F(Laws, AileronLimitFollowsElOgrANegativeLimitActsAsZero) {
  const struct {
    double el_ogr;
    int limit;
  } cases[] = {{50.0, 8192}, {25.0, 4096}, {100.0, 16384}, {-10.0, 0}, {kNaN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.el_ogr);
    // A 40 degree bank either way drives the law to the limit, so the sent magnitude equals the
    // limit.
    for (double bank : {-40.0, 40.0}) {
      Rig t;
      t.g.el_ogr = c.el_ogr;
      t.engage(1, 0);
      t.in.gyro_bank = bank;
      t.step(3);
      ASSERT_TRUE(t.sent(kAileronEvent));
      EXPECT_EQ(std::abs(*t.sent(kAileronEvent)), c.limit);
      // Left wing down rolls right (negative), and the other way round.
      if (c.limit > 0) {
        // Sign check only where the limit is above 0, since a zero limit has no sign.
        EXPECT_EQ(*t.sent(kAileronEvent) < 0, bank > 0);
      }
    }
  }
}

TEST_F(Laws, AileronDeadZoneHeldWithinItsRange) {
  // The expected values match a stick beyond the zone rescaled over the rest of the travel: zone
  // 0.05, 8192 gives (0.5 − 0.05)/0.95 × 16384 = 7760.8, truncated to 7760; 500 is inside the zone
  // and gives 0; 21300 clamps to 16384.
  const struct {
    double zone;
    double axis;
    int expected;
  } cases[] = {
      {0.05, 8192.0, 7760},  {0.10, 8192.0, 7281}, {0.05, 500.0, 0},
      {0.05, -8192.0, -7760}, {0.05, 21300.0, 16384},
      {1.0, 8192.0, 0},       // z = 1 would divide by zero
      {1.5, 8192.0, 0},       // z > 1 would invert the stick
      {-0.1, 0.0, 0},         // z < 0 would deflect with the stick centred
      {kNaN, 8192.0, 8192},   // no zone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zone << " " << c.axis);
    Rig t;
    t.g.dz_aileron = c.zone;
    t.in.aileron_valid = 1;
    t.in.f.aileron_raw = c.axis;
    t.step();
    EXPECT_EQ(t.sent(kAileronEvent), c.expected);
  }
}

TEST_F(Laws, LandingPhaseFliesTheLawsWithoutThePilotsPassThrough) {
  in.ch.landing_mode = 1;
  // Landing mode with the roll and pitch channels set but their engaged flags left 0.
  in.ch.roll = in.ch.pitch = 1;  // as law_channels gives it
  in.aileron_valid = in.elevator_valid = 1;
  in.f.aileron_raw = 16000.0;
  in.gyro_bank = 2.0;
  in.gyro_pitch = 1.0;
  in.flare_cmd = 0.0;
  step(2);
  // One aileron send, so the pilot's stick does not add a second one in the same frame.
  EXPECT_EQ(sends(kAileronEvent), 1);
  EXPECT_LT(*sent(kAileronEvent), 0);  // the roll law, not the pilot's 16000
  EXPECT_LT(*sent(kElevatorEvent), 0);  // the flare reference reaches the elevator

  // law_channels reports roll and pitch on for landing mode with roll_engaged 0, the input the
  // first half of this test fed in.
  AbsuState a{};
  a.landing_mode = 1;
  const LawChannels ch = law_channels(a);
  EXPECT_EQ(ch.roll, 1);
  EXPECT_EQ(ch.pitch, 1);
  EXPECT_EQ(ch.roll_engaged, 0);
}

// Rates -------------------------------------------------------------------------------------

TEST_F(Laws, RatesStartFromTheFirstReadingAndHoldWhileStill) {
  // The first reading seeds the previous angle, so 150 degrees from a start of 0 gives no rate; q1
  // likewise stays 0.
  in.phi_sim = 150.0;  // no spike from 0 on the first frame
  in.f.theta_sim = -10.0;
  step();
  EXPECT_EQ(s.p.value, 0.0);
  EXPECT_EQ(s.q.value, 0.0);
  EXPECT_EQ(s.q1, 0.0);
  step(5);
  EXPECT_EQ(s.p.value, 0.0);
  // One degree in one frame of 1/18 s is 18 degrees per second; the expected rate is that times
  // 2.5, 45.
  in.phi_sim = 151.0;  // 1 degree in 1/18 s
  step();
  EXPECT_NEAR(s.p.value, 18.0 * 2.5, 1e-9);
  // An unchanged reading keeps the last rate instead of dropping to zero.
  step();  // still: the rate is kept, recomputed only on change
  EXPECT_NEAR(s.p.value, 45.0, 1e-9);
  // 200 is taken as -160; the step from 151 is -311 degrees, and the rate is held at -150.
  in.phi_sim = 200.0;  // above 180: -160, a huge step clamps
  step();
  EXPECT_EQ(s.p.value, -150.0);
  EXPECT_EQ(s.phi_sim, -160.0);
}

TEST_F(Laws, SmoothingFactorsAboveOneAreHeld) {
  // With this gain the filter factor would exceed one; the speed and Mach filters must stay
  // bounded while the inputs swing 380/420 and 0.5/0.6 each frame.
  g.filter_gain = 1e6;  // factor 400 would diverge
  for (int i = 0; i < 200; ++i) {
    in.f.v_ias = (i % 2) ? 420.0 : 380.0;
    in.f.v_s = in.f.v_ias;
    in.mach = (i % 2) ? 0.6 : 0.5;
    step();
    ASSERT_LE(std::fabs(s.a_v2_f), 100.0) << i;
    ASSERT_LE(std::fabs(s.a_m2_f), 0.15) << i;
  }
}

// Pitch ----------------------------------------------------------------------------------

TEST_F(Laws, PitchCommandScalesWithTheSquareOfSpeedAbove400) {
  // Engage pitch, let the first frame set the wheel to the attitude, then offset the wheel and
  // read the pitch command.
  auto command = [](double speed) {
    Rig t;
    t.engage(0, 1);
    t.in.f.v_s = speed;
    t.step();  // the wheel takes the attitude
    t.wheel = -0.05;
    t.step();
    return t.s.pitch_cmd;
  };
  const double at400 = command(400.0);
  EXPECT_LT(at400, 0.0);
  // At 800 the command is a quarter of that at 400, (400/800)² = 1/4; at 300 it matches 400, so no
  // gain above 1 at low speed.
  EXPECT_NEAR(command(800.0), at400 / 4.0, 1e-12);
  EXPECT_NEAR(command(300.0), at400, 1e-12);
}

TEST_F(Laws, OnePitchWheelClickAt400) {
  engage(0, 1);
  step(2);
  EXPECT_EQ(sent(kElevatorEvent), 0);
  // The panel click goes through pult_pitch_wheel on a panel state holding the current wheel, then
  // the moved wheel is fed back to the laws.
  AbsuState a{};
  a.pitch_wheel = wheel;
  a.lon_active = 2;
  pult_pitch_wheel(a, -1);
  wheel = a.pitch_wheel;
  step();
  // One click at 400 with the autopilot engaged gives -1576 on the elevator.
  EXPECT_EQ(sent(kElevatorEvent), -1576);
}

TEST_F(Laws, ReferencesFollowTheAircraftExceptTheActiveOne) {
  in.gyro_pitch = -3.0;
  in.f.v_s = 420.0;
  in.h_baro = 3000.0;
  step();
  // Unengaged, the wheel and every pitch memory take the current attitude, speed and altitude.
  EXPECT_EQ(wheel, -3.0);
  EXPECT_EQ(m.speed_pitch, -3.0);
  EXPECT_EQ(m.speed_reference, 420.0);
  EXPECT_EQ(m.altitude_reference, 3000.0);
  engage(0, 1);
  // With mode 4 active the speed-pitch memory is held and becomes the pitch reference, while the
  // wheel still follows the attitude.
  in.ch.lon_active = 4;
  in.gyro_pitch = -1.0;
  step();
  EXPECT_EQ(m.speed_pitch, -3.0);  // held: mode 4 flies it
  EXPECT_EQ(s.pitch_ref, -3.0);
  EXPECT_EQ(wheel, -1.0);
  // With loaded_hold set the wheel stays at -1 though the attitude moved to 4.
  in.loaded_hold = 1;  // a restored flight keeps every reference
  in.gyro_pitch = 4.0;
  step();
  EXPECT_EQ(wheel, -1.0);
}

// Elevator composition --------------------------------------------------------------------

TEST_F(Laws, ElevatorCompositionAndItsLimits) {
  // Each case sends one frame of elevator for a given stick, trim, flap angle, ProdUpr switch and
  // x_ny_1; the last three cases check that a zero, NaN or small x_ny_1 give the result of the
  // full-authority case.
  const struct {
    const char* what;
    double stick;
    double trim;
    double flaps;
    int produpr;
    double x_ny_1;
    int expected;
  } cases[] = {
      {"full forward, flaps out, trim 90", 16384, 90, 30, 0, 120, 9488},
      {"clean, autopilot power, trim 0", 16384, 0, 0, 0, 120, 8133},
      {"clean with AZS_ProdUpr", 16384, 0, 0, 1, 120, 9488},
      {"a pull beyond full", -21300, 0, 30, 0, 120, -16384},
      {"a pull beyond full, clean", -21300, 0, 0, 1, 120, -16384},
      {"x_ny_1 0 (damaged file): no controllability, no division", 16384, 0, 0, 1, 0, 9488},
      {"x_ny_1 not a number", 16384, 0, 0, 1, kNaN, 9488},
      {"shrink factor not above 0 (damaged file) is ignored", 16384, 90, 0, 0, 10, 9488},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig t;
    t.in.elevator_valid = 1;
    t.in.f.elevator_raw = c.stick;
    t.s.elevator_trim = c.trim;
    t.in.f.flap_angle = c.flaps;
    t.in.produpr = c.produpr;
    t.g.x_ny_1 = c.x_ny_1;
    t.step();
    EXPECT_EQ(t.sent(kElevatorEvent), c.expected);
  }
}

TEST_F(Laws, TrimKeys) {
  in.trim_up = 1;
  step(3);
  // Each new tick with the key held moves the trim by -8/20 = -0.4, so three ticks give -1.2.
  EXPECT_NEAR(s.elevator_trim, -3 * 8.0 / 20.0, 1e-12);
  EXPECT_EQ(s.trim_while_engaged, 0);
  // Frames without a new tick leave the trim where it was.
  in.f.tick_new = 0;  // only on a new tick
  step(3);
  EXPECT_NEAR(s.elevator_trim, -1.2, 1e-12);
  in.f.tick_new = 1;
  engage(0, 1);
  // Engaged, the held key leaves the trim alone and sets trim_while_engaged; releasing it clears
  // the flag.
  step(3);  // engaged: the keys move nothing and light the flag
  EXPECT_NEAR(s.elevator_trim, -1.2, 1e-12);
  EXPECT_EQ(s.trim_while_engaged, 1);
  in.trim_up = 0;
  step();
  EXPECT_EQ(s.trim_while_engaged, 0);
  // Engaged, the trim runs off a standing pitch command: nose low, it
  // trims nose up.
  in.gyro_pitch = 5.0;
  // A 5 degree nose-up gyro pitch held for 200 frames must drive the trim more than 0.1 below its
  // value of -1.2.
  step(200);
  EXPECT_LT(s.elevator_trim, -1.2 - 0.1);
}

// Stabilizer ---------------------------------------------------------------------------------

TEST_F(Laws, StabilizerRunsWithTheFlapsToItsModesTarget) {
  // Target and tick count per mode and flap setting; the stabilizer moves 33 per new tick and is
  // expected to be below the target one tick before the tick count and on it at the count.
  const struct {
    int mode;
    double handle, flaps;
    double target;
    int tick;
  } cases[] = {
      {1, 16383.0, 45.0, 9056.0, 275},
      {2, 16383.0, 45.0, 16384.0, 497},
      // The low target: the last step lands on it, inside its band.
      {1, 4096.0, 15.0, 4409.0, 133},
      {2, 8192.0, 28.0, 9056.0, 274},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.handle);
    Rig t;
    t.s.stab.stab_mode = static_cast<std::int8_t>(c.mode);
    t.s.stab.stab_mode_prev = static_cast<std::int8_t>(c.mode);
    t.in.flap_handle = c.handle;
    t.in.f.flap_angle = c.flaps;
    // The first frame is a new tick: 0 plus 33.
    t.step();
    EXPECT_EQ(t.s.stab.position, 33.0);
    t.in.f.tick_new = 0;  // 33 per new tick, not per frame
    t.step(3);
    EXPECT_EQ(t.s.stab.position, 33.0);
    t.in.f.tick_new = 1;
    // One tick done and three stale frames add nothing, so c.tick − 2 more ticks leave it one
    // short of c.tick.
    t.step(c.tick - 2);
    EXPECT_LT(t.s.stab.position, c.target);
    t.step();
    EXPECT_EQ(t.s.stab.position, c.target);
    EXPECT_EQ(t.sent(kStabilizerEvent), static_cast<int>(c.target));
    t.step(10);
    EXPECT_EQ(t.s.stab.position, c.target);
  }
}

TEST_F(Laws, AModeChangeWithStillFlapsBlocksDownwardMoves) {
  s.stab.position = 5000.0;
  step();
  // Mode 0 with clean flaps drives down, 5000 to 4967 in one tick.
  EXPECT_EQ(s.stab.position, 4967.0);  // clean, mode 0: down toward 0
  // Setting the mode with the flaps unmoved holds the position for the next five frames.
  s.stab.stab_mode = 1;
  step(5);
  EXPECT_EQ(s.stab.position, 4967.0);
  // Moving the flap handle ends the hold, and the next tick moves 33 again.
  in.flap_handle = 500.0;  // the handle moves: the hold ends
  step();
  EXPECT_EQ(s.stab.position, 4934.0);
  // Flaps 15 with mode 1: down to the low target, landing on it.
  in.flap_handle = 4096.0;
  step(14);
  // 4934 − 14 × 33 = 4472, still above 4409; the next tick ends exactly on 4409 and stays there.
  EXPECT_EQ(s.stab.position, 4934.0 - 14 * 33.0);
  step();
  EXPECT_EQ(s.stab.position, 4409.0);
  step(3);
  EXPECT_EQ(s.stab.position, 4409.0);
}

TEST_F(Laws, StabilizerModeOutsideItsRangeIsTakenAsZero) {
  // Mode 7 acts as mode 0: no flap target, so the position holds at 100 with full flaps.
  s.stab.stab_mode = 7;
  s.stab.position = 100.0;
  in.flap_handle = 16383.0;
  step(5);
  EXPECT_EQ(s.stab.position, 100.0);  // mode 0 has no flap target
  EXPECT_EQ(sent(kStabilizerEvent), 100);
  // A NaN position is sent as 0, not dropped.
  s.stab.position = kNaN;  // a damaged restore
  step();
  EXPECT_EQ(sent(kStabilizerEvent), 0);
}

TEST_F(Laws, ManualSwitchGuardAndSpringBack) {
  StabilizerState& st = s.stab;
  st.position = 1000.0;
  // With the guard closed a manual command leaves the position alone.
  stab_manual(st, -1);  // guard closed: nothing
  EXPECT_EQ(st.position, 1000.0);
  stab_guard_toggle(st);
  ASSERT_EQ(st.stab_guard, 1);
  stab_manual(st, -1);
  // With the guard open one press moves 65 and sets the switch to 2.
  EXPECT_EQ(st.position, 935.0);
  EXPECT_EQ(st.manual_switch, 2);
  // The switch stays at 2 for 19 more frames and returns to 1 on the 20th; the position does not
  // move meanwhile.
  step(19);
  EXPECT_EQ(st.manual_switch, 2);
  EXPECT_EQ(st.position, 935.0);  // the open guard suspends the automatic drive
  step();
  EXPECT_EQ(st.manual_switch, 1);
  stab_manual(st, +1);
  EXPECT_EQ(st.manual_switch, 0);
  EXPECT_EQ(st.position, 1000.0);
  // Closing the guard returns the switch to 1, yet the automatic drive stays off until the flaps
  // move.
  stab_guard_toggle(st);  // closing returns the switch to neutral
  EXPECT_EQ(st.manual_switch, 1);
  EXPECT_EQ(st.stab_guard, 0);
  step(3);
  EXPECT_EQ(st.position, 1000.0);  // still suspended until the flaps move
  // Held at the ends.
  stab_guard_set(st, 1);
  st.position = 30.0;
  stab_manual(st, -1);
  // Manual moves stop at 0 and 16384.
  EXPECT_EQ(st.position, 0.0);
  st.position = 16350.0;
  stab_manual(st, +1);
  EXPECT_EQ(st.position, 16384.0);
  // The mode steps stay within 0..2.
  stab_mode_step(st, -1);
  EXPECT_EQ(st.stab_mode, 0);
  stab_mode_step(st, +1);
  stab_mode_step(st, +1);
  stab_mode_step(st, +1);
  EXPECT_EQ(st.stab_mode, 2);
  // An out-of-range mode set is taken as 0, while steps stop at 0 and 2.
  stab_mode_set(st, 9);
  EXPECT_EQ(st.stab_mode, 0);
}

// Yaw ------------------------------------------------------------------------------------

TEST_F(Laws, DamperWithTheRollChannelOffNeedsRadioHeight) {
  const struct {
    double height;
    std::optional<int> rudder;
  } cases[] = {{10.0, 0}, {20.0, -3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    Rig t;
    t.in.damper_switch = 1;
    t.in.rudder_valid = 1;
    t.in.radio_height = c.height;
    // Positive ball input gives a negative rudder send, -3000 at 20.
    t.in.yaw_input = 10.0;  // ball right: right rudder
    t.step(2);
    EXPECT_EQ(t.sent(kRudderEvent), c.rudder);
  }
}

TEST_F(Laws, DamperOffSendsZeroOnceAndRespectsItsLimit) {
  engage(1, 0);
  in.damper_switch = 1;
  in.yaw_input = 100.0;
  step(2);
  // A large ball input is held to 20 percent: 16384 × 0.2 = 3276.8, truncated.
  EXPECT_EQ(sent(kRudderEvent), -3276);  // rp_ogr 20 %
  g.rp_ogr = -5.0;                        // a negative limit acts as 0
  step();
  EXPECT_EQ(sent(kRudderEvent), 0);
  g.rp_ogr = 20.0;
  // With roll off and 5 of radio height the damper drops out: one 0 is sent, and nothing on the
  // frame after.
  engage(0, 0);
  in.radio_height = 5.0;
  step();
  EXPECT_EQ(sends(kRudderEvent), 1);
  EXPECT_EQ(sent(kRudderEvent), 0);
  step();
  EXPECT_EQ(sends(kRudderEvent), 0);
}

// On the ground the rudder axis steers the nosewheel; the wheel selection and turbulence mode
// scale the send, and low pressure in system 2 stops it unless hydraulics are not simulated.
TEST_F(Laws, NosewheelOnTheGround) {
  const struct {
    const char* what;
    int koleso, turbulence;
    double hydro2;
    int hydro_on;
    std::optional<int> expected;
  } cases[] = {
      {"63 degrees", 0, 0, 180.0, 1, 8192},
      {"10 degrees", 1, 0, 180.0, 1, static_cast<int>(8192 * 0.18)},
      {"10 degrees in turbulence mode", 1, 1, 180.0, 1, static_cast<int>(8192 * 0.5)},
      {"no pressure in system 2", 0, 0, 40.0, 1, std::nullopt},
      {"no pressure, hydraulics not simulated", 0, 0, 40.0, 0, 8192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig t;
    t.in.f.on_ground = 1;
    t.g.dz_rudder = 0.0;
    t.in.rudder_valid = 1;
    t.in.rudder_axis = 8192.0;
    t.in.razvkol = 1;
    t.in.koleso = c.koleso;
    t.in.ch.turbulence_mode = c.turbulence;
    t.in.hydro2_pressure = c.hydro2;
    t.in.ap_hydro_on = c.hydro_on;
    t.step();
    EXPECT_EQ(t.sent(kRudderEvent), c.expected);
  }
}

// Bad values -----------------------------------------------------------------------------

TEST_F(Laws, NonFiniteValuesNeverReachACommandOrTheState) {
  // Each case spoils inputs, gains or restored state after three clean frames, then checks 20
  // frames for finite state and for elevator, aileron and stabilizer sends.
  const struct {
    const char* what;
    std::function<void(Rig&)> spoil;
  } cases[] = {
      {"gyro attitude", [](Rig& t) { t.in.gyro_bank = t.in.gyro_pitch = kNaN; }},
      {"host attitude", [](Rig& t) { t.in.phi_sim = kInf; t.in.f.theta_sim = kNaN; }},
      {"restored trim", [](Rig& t) { t.s.elevator_trim = kNaN; }},
      {"restored stabilizer", [](Rig& t) { t.s.stab.position = kInf; }},
      {"gains", [](Rig& t) {
         t.g.kren_kp = t.g.tang_kp = t.g.rysk_kp = kNaN;
         t.g.tang_ki = t.g.kren_ki = kInf;
         t.g.met_ny_0 = kNaN;
       }},
      {"ball and speeds", [](Rig& t) {
         t.in.yaw_input = kNaN;
         t.in.w2_raw = kInf;
         t.in.mach = kNaN;
       }},
      {"guidance", [](Rig& t) { t.in.bank_cmd = t.in.flare_cmd = t.in.glide_pitch_cmd = kNaN; }},
      {"frame time", [](Rig& t) { t.in.f.frame_dt = 0.0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig t;
    t.engage(1, 1);
    t.in.damper_switch = 1;
    t.in.elevator_valid = 1;
    t.in.gyro_bank = 3.0;
    t.in.phi_sim = 3.0;
    t.step(3);
    c.spoil(t);
    for (int i = 0; i < 20; ++i) {
      // The host bank keeps creeping by 0.1 so the rate path recomputes each frame; a spoiled
      // value is left as it is.
      t.in.phi_sim = std::isfinite(t.in.phi_sim) ? t.in.phi_sim + 0.1 : t.in.phi_sim;
      t.step();
      // Integrators, filters, trim, stabilizer and every command are checked, so a spoiled value
      // is caught before it reaches a later frame.
      for (double v : {t.s.elevator_trim, t.s.i_roll, t.s.i_pitch, t.s.stab.position,
                       t.s.ap_elevator, t.s.trim_filter, t.s.aileron_cmd, t.s.pitch_cmd,
                       t.s.damper_cmd, t.s.p.value, t.s.q.value, t.s.a_v2_f, t.s.a_w_f})
        ASSERT_TRUE(std::isfinite(v)) << i;
      ASSERT_TRUE(t.sent(kElevatorEvent)) << i;
      ASSERT_TRUE(t.sent(kAileronEvent)) << i;
      ASSERT_TRUE(t.sent(kStabilizerEvent)) << i;
    }
  }
}

}  // namespace
