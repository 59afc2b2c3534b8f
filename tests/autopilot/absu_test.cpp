// The autopilot's mode logic stepped from explicit inputs: no host, no gauges.
#include "autopilot/absu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace autopilot;

// NaN and infinity serve as the bad readings fed to the steps.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A powered autopilot on a live bus with the boosters and both channel
// switches on, stepped one ABSU_sys frame (and one panel frame) at a time.
struct Absu : ::testing::Test {
  AbsuState s{};
  ServoAvailability sv{};
  AbsuWarnings w{};
  FrameValues f{};
  AtState at{};
  GlideMemory g{};
  AbsuInputs in{};
  double sim_time = 0.0;

  // The fuel of 20000 kg sits well above the low-fuel band tested below (2431/2674 kg). The single
  // frame at the end performs the power-up transition before any test body runs.
  void SetUp() override {
    in.power = 1;
    in.dc_bus = 1;
    in.boosters = {1, 1, 1};
    in.ra_altitude = 3000.0;
    in.fuel_kg = 20000.0;
    s.bank_switch = 1;
    s.pitch_switch = 1;
    f.on_ground = 0;
    frame();  // power-up
  }

  // Steps run in this fixed order each frame. Copying `state` into `previous` last makes a key
  // give an edge only on the frame its state changes.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      pult_frame_step(s, in.keys, 0, 0.0, 1, 10.0);
      servo_step(sv, in);
      key_channels_step(s, g, in);
      mode_rules_step(s, at, w, sv, f, in);
      capture_landing_step(s, at, w, g, f, in);
      promotion_step(s, in);
      warnings_step(w, s, at, f, in);
      alarms_step(s);
      for (auto& k : in.keys) k.previous = k.state;
    }
  }
  // Assigning the key and setting its state takes effect at the next `frame()`, where it is
  // compared with `previous`.
  void key(int n, int state) {
    in.keys[n].assigned = 1;
    in.keys[n].state = state;
  }
  // `pult_stab` requests stabilisation; the frame after it is what makes the modes active.
  void engage_stab() {
    pult_stab(s);
    frame();
  }
  // Localizer and glideslope requested on an approach.
  void approach() {
    s.approach_switch = s.approach_armed = 1;
    in.cond.ils_tuned = in.cond.rx1_active = in.cond.gs_valid = 1;
    in.loc_lamp_1 = in.gs_flag_1 = 1;
    // Channel modes become active only after this engagement.
    engage_stab();
    pult_lat_mode(s, 7, in.cond);
    // Mode 7 laterally and 6 longitudinally are what the two assertions below require after one
    // frame.
    ASSERT_TRUE(pult_glideslope(s, g, in.cond));
    frame();
    ASSERT_EQ(s.lat_active, 7);
    ASSERT_EQ(s.lon_active, 6);
  }
  // Alarm timers are indexed by the enum's integer value.
  int timer(Alarm a) const { return s.alarm_timer[static_cast<int>(a)]; }
};

// Power and bus --------------------------------------------------------------------

TEST_F(Absu, PowerUpGivesModeOneAndTheStabLampBusOffZeroesAndStabEngagesFromZero) {
  EXPECT_EQ(s.lat_mode, 1);
  EXPECT_EQ(s.lon_mode, 1);
  EXPECT_EQ(s.stab_lamp, 1);
  EXPECT_EQ(s.disconnect_horn, 1) << "a power change sounds the short horn";
  engage_stab();
  in.dc_bus = 0;
  frame();
  EXPECT_EQ(s.lat_mode, 0);
  EXPECT_EQ(s.lon_mode, 0);
  EXPECT_EQ(s.roll_engaged + s.pitch_engaged, 0);
  in.dc_bus = 1;
  // Three frames with the bus back prove the modes stay at 0 and are not rebuilt.
  frame(3);
  EXPECT_EQ(s.lat_mode, 0) << "the bus returning does not restore the modes";
  engage_stab();
  // Stabilisation engages from mode 0 and makes both channels active at 2.
  EXPECT_EQ(s.lat_active, 2);
  EXPECT_EQ(s.lon_active, 2);
}

TEST_F(Absu, PowerLossDropsEverythingAndSilencesTheLongAlarms) {
  engage_stab();
  // The alarm is raised and run for one frame so its timer is counting before power goes.
  raise(s, Alarm::kBothChannel);
  frame();
  in.power = 0;
  frame();
  EXPECT_EQ(s.lat_mode, 0);
  EXPECT_EQ(s.roll_engaged + s.pitch_engaged, 0);
  EXPECT_EQ(timer(Alarm::kBothChannel), 0);
  EXPECT_EQ(s.alarm_flash, 0);
  EXPECT_EQ(s.disconnect_horn, 1);
}

// The Part's edge cases -------------------------------------------------------------

TEST_F(Absu, StabWithTheBankSwitchOffDropsRollWithTheHornUntilThe22ndFrame) {
  // Thirty frames let the power-up horn run out before the drop is timed.
  frame(30);  // the power-up horn has ended
  ASSERT_EQ(s.disconnect_horn, 0);
  s.bank_switch = 0;
  pult_stab(s);
  EXPECT_EQ(s.roll_engaged, 1) << "engaged until the next frame";
  frame();  // the drop
  EXPECT_EQ(s.roll_engaged, 0);
  EXPECT_EQ(s.lat_mode, 1);
  EXPECT_EQ(s.pitch_engaged, 1);
  // The horn must stay on through frames 2 to 21 counted from the drop.
  for (int k = 2; k <= 21; ++k) {
    frame();
    ASSERT_EQ(s.disconnect_horn, 1) << "frame " << k;
  }
  frame();
  EXPECT_EQ(s.disconnect_horn, 0) << "off in the 22nd frame from the drop";
}

TEST_F(Absu, PitchModesNeedAnEngagedChannelAndTheKeysAnEdge) {
  // Mode 4 is refused here because the pitch channel is not yet engaged.
  pult_lon_mode(s, 4);
  EXPECT_EQ(s.lon_mode, 1) << "IAS hold with the pitch channel not engaged";
  engage_stab();
  key(kKeyVMode, 1);
  frame();
  EXPECT_EQ(s.lon_mode, 4);
  // Forcing mode 2 while the key stays held proves no new edge occurs.
  s.lon_mode = 2;
  frame(5);
  EXPECT_EQ(s.lon_mode, 2) << "holding the key does not repeat";
  key(kKeyVMode, 0);
  frame();
  key(kKeyHMode, 1);
  frame();
  EXPECT_EQ(s.lon_mode, 5);
}

TEST_F(Absu, Nav1WithTheNavMasterOffLightsItsLampAndFliesStab) {
  engage_stab();
  ModeActionOut out = pult_lat_mode(s, 5, in.cond);
  EXPECT_EQ(out.pnp_mode, 1);
  in.vor_lamp_1 = 1;
  frame();
  EXPECT_EQ(s.lat_mode, 5);
  EXPECT_EQ(s.lat_active, 2);
  EXPECT_EQ(lamp(s.lat_mode == 5), 0.0);
}

TEST_F(Absu, TwoLeversAtTheStopOnAnApproachStartTheGoAroundOneDoesNot) {
  approach();
  // With one lever at the stop the go-around is only readied; the second lever starts it, with
  // lateral mode 8, longitudinal mode 7, and lateral active falling back to 2.
  at.lever_at_stop = {1, 0, 0};
  frame();
  EXPECT_EQ(s.go_around, 0);
  EXPECT_EQ(s.go_around_ready, 1);
  at.lever_at_stop = {1, 1, 0};
  frame();
  EXPECT_EQ(s.go_around, 1);
  EXPECT_EQ(s.lat_mode, 8);
  EXPECT_EQ(s.lon_mode, 7);
  EXPECT_EQ(s.lat_active, 2);
  EXPECT_EQ(s.lon_active, 7);
}

TEST_F(Absu, AileronOverrideDisconnectsOnlyAfter60FramesAndAboveTheThreshold) {
  const struct {
    double percent;
    int frames_before;
    bool drops;
  } cases[] = {{50, 30, false}, {50, 70, true}, {151, 70, false}};
  for (const auto& c : cases) {
    // Rerunning `SetUp` and resetting the state gives each case a fresh power-up, while the other
    // input fields keep their values.
    SetUp();
    s = AbsuState{};
    f = FrameValues{};
    f.on_ground = 0;
    s.bank_switch = s.pitch_switch = 1;
    frame();
    in.absu_otkl_per = c.percent;
    in.aileron_valid = 1;
    engage_stab();
    // With `engage_stab`'s own frame, the override frame comes after frames_before frames from
    // engagement.
    frame(c.frames_before - 1);
    f.aileron_smoothed = 8200.0;
    frame();
    EXPECT_EQ(s.roll_engaged == 0, c.drops) << c.percent << " after " << c.frames_before;
    // The override is cleared so the next case starts without it.
    f.aileron_smoothed = 0.0;
  }
}

TEST_F(Absu, BrakesDisconnectOnceAndRearmOnlyAtExactlyZero) {
  in.brake_ap_off = 1;
  engage_stab();
  in.brake = 200.0;
  frame();
  EXPECT_EQ(s.roll_engaged + s.pitch_engaged, 0);
  // 21 is the disconnect alarm's countdown after the brake drop.
  EXPECT_EQ(timer(Alarm::kDisconnect), 21);
  // 50 is released but not to exactly 0, so the disconnect stays spent and 200 cannot fire it
  // again.
  in.brake = 50.0;
  frame();
  engage_stab();
  in.brake = 200.0;
  frame();
  EXPECT_EQ(s.roll_engaged, 1) << "not released to 0 in between";
  in.brake = 0.0;
  frame();
  in.brake = 200.0;
  frame();
  EXPECT_EQ(s.roll_engaged, 0);
}

TEST_F(Absu, LosingTheRadioAltimeterDropsTheGlideslopeOnlyAfterTheOuterMarker) {
  approach();
  // With the radio altimeter invalid, the glideslope is held for three frames until the outer
  // marker comes on.
  in.ra_valid = 0;
  frame(3);
  EXPECT_EQ(s.lon_active, 6) << "before the outer marker";
  in.marker_outer = 1;
  frame();
  EXPECT_EQ(s.lon_active, 1);
  EXPECT_EQ(s.lat_active, 1);
  EXPECT_EQ(s.roll_off_lamp + s.pitch_off_lamp, 2);
  // 143 is the localizer-lost countdown at its first frame.
  EXPECT_EQ(timer(Alarm::kLocalizerLost), 143);
  EXPECT_EQ(s.alarm_flash, 1);
}

TEST(AbsuPanel, LateralModeButtonsCheckTheirConditions) {
  // Per the rows: mode 3 needs the handle neutral and roll engaged; mode 4 needs NVU ready and no
  // approach switch; mode 6 is refused with the approach switch on; mode 7 needs the approach
  // switch, ILS tuned and receiver 1 active. `pnp` is -1 when nothing is sent.
  const struct {
    int mode;
    int neutral, engaged, approach, nvu_ready, ils, active;
    bool taken;
    int pnp;
  } cases[] = {
      {3, 1, 1, 0, 0, 0, 0, true, -1},  {3, 1, 0, 0, 0, 0, 0, false, -1},
      {3, 0, 1, 0, 0, 0, 0, false, -1}, {4, 1, 0, 0, 1, 0, 0, true, 3},
      {4, 1, 0, 0, 0, 0, 0, false, -1}, {4, 1, 0, 1, 1, 0, 0, false, -1},
      {5, 1, 0, 0, 0, 0, 0, true, 1},   {6, 1, 0, 0, 0, 0, 0, true, 2},
      {6, 1, 0, 1, 0, 0, 0, false, -1}, {7, 1, 0, 1, 0, 1, 1, true, -1},
      {7, 1, 0, 0, 0, 1, 1, false, -1}, {7, 1, 0, 1, 0, 1, 0, false, -1},
      {7, 1, 0, 1, 0, 0, 1, false, -1},
  };
  for (const auto& c : cases) {
    AbsuState s{};
    s.lat_mode = 2;
    s.stab_lamp = 1;
    s.handle_neutral = c.neutral;
    s.roll_engaged = c.engaged;
    s.approach_switch = c.approach;
    ModeConditions cond;
    cond.nvu_ready = c.nvu_ready;
    cond.ils_tuned = c.ils;
    cond.rx1_active = c.active;
    const ModeActionOut out = pult_lat_mode(s, c.mode, cond);
    // `&c - cases` is the row index.
    EXPECT_EQ(s.lat_mode == c.mode, c.taken) << "mode " << c.mode << " case " << (&c - cases);
    EXPECT_EQ(s.stab_lamp, c.taken ? 0 : 1);
    EXPECT_EQ(out.pnp_mode, c.pnp) << "mode " << c.mode;
  }
}

TEST_F(Absu, SwitchKeysToggleOnAPressOrFollowTheButton) {
  // Member pointers let one loop drive all five switch keys; keys without an armed flag use null.
  const struct {
    int key;
    int AbsuState::*sw;
    int AbsuState::*armed;  // or null
  } keys[] = {{kKeyNav, &AbsuState::nav_switch, &AbsuState::nav_armed},
              {kKeyApproach, &AbsuState::approach_switch, &AbsuState::approach_armed},
              {kKeyDirector, &AbsuState::director_switch, nullptr},
              {kKeyBank, &AbsuState::bank_switch, nullptr},
              {kKeyPitch, &AbsuState::pitch_switch, nullptr}};
  // Button states frame by frame and the switch after each, per mode.
  const int presses[] = {1, 1, 0, 1, 0};
  const int toggled[] = {1, 1, 1, 0, 0};
  for (const auto& k : keys) {
    for (int mode : {0, 1}) {
      s.*k.sw = 0;
      in.keys[k.key].switch_mode = mode;
      for (int i = 0; i < 5; ++i) {
        key(k.key, presses[i]);
        frame();
        const int want = mode == 0 ? toggled[i] : presses[i];
        EXPECT_EQ(s.*k.sw, want) << "key " << k.key << " mode " << mode << " frame " << i;
        if (k.armed) {
          EXPECT_EQ(s.*k.armed, want) << "key " << k.key;
        }
      }
      // Releasing and unassigning between runs leaves no pending edge for the next key or mode.
      key(k.key, 0);
      in.keys[k.key].assigned = 0;
      frame();
    }
  }
}

TEST_F(Absu, TurnHandleOutOfNeutralDropsGuidanceToStab) {
  engage_stab();
  pult_lat_mode(s, 3, in.cond);
  frame();
  ASSERT_EQ(s.lat_active, 3);
  // -1 moves the handle off neutral. The guidance mode falls to stabilisation, and mode 3 is
  // refused until the handle is centred.
  pult_turn_handle_step(s, -1);
  frame();
  EXPECT_EQ(s.lat_mode, 2);
  EXPECT_EQ(s.lat_active, 2);
  EXPECT_EQ(s.stab_lamp, 1);
  EXPECT_EQ(pult_lat_mode(s, 3, in.cond).pnp_mode, -1);
  EXPECT_EQ(s.lat_mode, 2) << "no mode out of neutral";
  pult_turn_handle_centre(s);
  frame();
  pult_lat_mode(s, 3, in.cond);
  frame();
  EXPECT_EQ(s.lat_active, 3);
}

TEST_F(Absu, GlideslopeCaptureNeedsFlapsTheLocalizerAndTheNeedleInsideTheBand) {
  const struct {
    double flaps, needle;
    bool captures;
  } cases[] = {{40, 10, true}, {35, 10, false}, {40, 0, false}, {40, 15, false}, {40, 14.9, true}};
  for (const auto& c : cases) {
    s.lat_mode = 7;
    s.lon_mode = 2;
    g = GlideMemory{};
    g.glide_vs_reference = 0.0;
    f.flap_angle = c.flaps;
    in.gs_needle = c.needle;
    in.cond.ils_tuned = in.cond.gs_valid = 1;
    capture_landing_step(s, at, w, g, f, in);
    EXPECT_EQ(s.lon_mode == 6, c.captures) << c.flaps << " " << c.needle;
    EXPECT_EQ(g.glide_pitch_memory, c.captures ? 2.0 : 0.0);
    EXPECT_EQ(g.glide_vs_reference, c.captures ? -3.5 : 0.0);
    if (c.captures) {
      capture_landing_step(s, at, w, g, f, in);
      EXPECT_EQ(g.glide_pitch_memory, 2.0) << "added once, on capture";
    }
  }
}

// Directions, stops, one-shot keys and countdowns ------------------------------

TEST_F(Absu, TurnHandleRightAreaBanksRightAndEveryChangeIsClamped) {
  // Each step in the right area adds -1. The loops prove clamping at -30 and +30.
  pult_turn_handle_step(s, -1);  // the right area
  EXPECT_EQ(s.turn_handle, -1.0);
  for (int i = 0; i < 40; ++i) pult_turn_handle_step(s, -1);
  EXPECT_EQ(s.turn_handle, -30.0);
  for (int i = 0; i < 80; ++i) pult_turn_handle_step(s, +1);
  EXPECT_EQ(s.turn_handle, 30.0);
  // The axis reaches +-21300 (+-39 degrees) but the handle stops at 30.
  key(kKeyTurnHandleOn, 1);
  // The axis is held at -21300 for 60 frames with the handle key down.
  for (int i = 0; i < 60; ++i) pult_frame_step(s, in.keys, 1, -21300.0, 1, 10.0);
  EXPECT_EQ(s.turn_handle, -30.0);
  // Setting `previous` to 1 and `state` to 0 is the release edge that centres the handle.
  in.keys[kKeyTurnHandleOn].previous = 1;
  key(kKeyTurnHandleOn, 0);
  pult_frame_step(s, in.keys, 1, -21300.0, 1, 10.0);
  EXPECT_EQ(s.turn_handle, 0.0) << "releasing the handle key centres it";
  // A NaN axis must not poison the smoothed value.
  pult_frame_step(s, in.keys, 1, kNaN, 1, 10.0);
  EXPECT_TRUE(std::isfinite(s.handle_axis_smoothed));
}

TEST_F(Absu, PitchWheelAndPitchKeysStopAt17) {
  for (int i = 0; i < 300; ++i) pult_pitch_wheel(s, +1);
  EXPECT_EQ(s.pitch_wheel, 17.0);
  key(kKeyPitchDn, 1);
  for (int i = 0; i < 2000; ++i) pult_frame_step(s, in.keys, 0, 0.0, 1, 10.0);
  EXPECT_EQ(s.pitch_wheel, -17.0) << "the keys overshot 17 before";
  key(kKeyPitchDn, 0);
  key(kKeyPitchUp, 1);
  pult_frame_step(s, in.keys, 0, 0.0, 1, 10.0);
  // One frame of the up key moves the wheel by 0.03 from the stop.
  EXPECT_DOUBLE_EQ(s.pitch_wheel, -17.0 + 0.03);
}

TEST_F(Absu, GlideslopeKeyAddsTheIncrementOncePerPress) {
  s.approach_switch = 1;
  in.cond.ils_tuned = in.cond.gs_valid = 1;
  g.glide_vs_reference = 0.0;
  key(kKeyGlideslope, 1);
  // Holding the key for 18 frames still adds the increment only once.
  frame(18);
  EXPECT_EQ(g.glide_pitch_memory, 2.0);
  EXPECT_EQ(g.glide_vs_reference, -3.5);
  EXPECT_EQ(s.lon_mode, 6);
}

TEST_F(Absu, CountdownsStopAtZeroAndTheFlashClearsAfterALongAlarm) {
  raise(s, Alarm::kAutothrottleLost);
  // The flash lasts 143 frames and clears on the 144th.
  frame(143);
  EXPECT_EQ(s.alarm_flash, 1);
  frame();
  EXPECT_EQ(s.alarm_flash, 0);
  // Another 200 frames show every countdown resting at 0, not below.
  frame(200);
  for (int t : s.alarm_timer) EXPECT_EQ(t, 0);
  raise(s, Alarm::kAutothrottleLost);
  frame(150);
  EXPECT_EQ(s.alarm_flash, 0) << "the second long alarm ends too";
}

TEST_F(Absu, LandingArmWaitsOnTheLocalizerAndIsDecidedBelow30m) {
  at.at_mode = 2;
  approach();
  s.landing_armed = 1;
  frame(3);
  EXPECT_EQ(s.landing_armed, 1) << "armed above 30 m on the approach";
  s.lon_mode = 2;
  frame(3);
  EXPECT_EQ(s.landing_armed, 1) << "armed on the localizer before the glideslope";
  s.lon_mode = 6;
  frame();
  ASSERT_EQ(s.lon_active, 6);
  const struct {
    double gs, loc, vs;
    int landing;
    int at_mode;
  } cases[] = {{10, 5, -3, 1, 2}, {50, 5, -3, 0, 3}, {10, 20, -3, 0, 3}, {10, 5, -6, 0, 3}};
  for (const auto& c : cases) {
    // Each case starts from the same state and is restored afterwards.
    AbsuState keep = s;
    at.at_mode = 2;
    in.gs_needle = c.gs;
    in.loc_needle = c.loc;
    in.vertical_speed = c.vs;
    in.ra_altitude = 20.0;
    s.landing_armed = 1;
    capture_landing_step(s, at, w, g, f, in);
    EXPECT_EQ(s.landing_mode, c.landing) << c.gs << " " << c.loc << " " << c.vs;
    EXPECT_EQ(at.at_mode, c.at_mode);
    EXPECT_EQ(s.landing_armed, 0);
    s = keep;
    in.ra_altitude = 3000.0;
  }
  // Lateral active 3 is not the localizer, so the arm is cleared.
  s.lat_active = 3;
  capture_landing_step(s, at, w, g, f, in);
  EXPECT_EQ(s.landing_armed, 0) << "cleared off the localizer";
}

TEST(AbsuFrame, ZeroOrLongIntervalsCount55msAndBadValuesKeepThePrevious) {
  FrameValues f{};
  FrameReadings r{};
  r.ias_kt = 200.0;
  r.sim_time = 1.0;
  r.flap_angle = 15.0;
  frame_values_step(f, r);
  EXPECT_EQ(f.frame_active, 1);
  // A zero, negative, 2 s, NaN or infinite interval must all fall back to 0.055 s.
  const double intervals[] = {0.0, -1.0, 2.0, kNaN, kInf};
  for (double i : intervals) {
    r.interval = i;
    frame_values_step(f, r);
    EXPECT_EQ(f.frame_dt, 0.055) << i;
  }
  // `sim_time` stayed at 1.0 throughout, so the frame counts as inactive.
  EXPECT_EQ(f.frame_active, 0) << "the simulator's time stands";
  r.interval = 0.05;
  r.ias_kt = kNaN;
  r.flap_angle = kInf;
  r.sim_time = kNaN;
  frame_values_step(f, r);
  EXPECT_EQ(f.frame_dt, 0.05);
  // The last good 200 kt is kept, converted to km/h: 200 × 1.852 = 370.4.
  EXPECT_DOUBLE_EQ(f.v_ias, 200.0 * 1.852);
  EXPECT_EQ(f.flap_angle, 15.0);
  EXPECT_TRUE(std::isfinite(f.v_s));
  // 1e308 × 1.852 would overflow, so the result must stay finite.
  r.ias_kt = 1e308;
  frame_values_step(f, r);
  EXPECT_TRUE(std::isfinite(f.v_ias));
}

// Servo availability ----------------------------------------------------------------------

TEST_F(Absu, ServoFlagsFollowPressureAndKeepTheirValuesBetween2_4And24) {
  in.boosters = {1, 0, 1};
  const struct {
    double p;
    int dc;
    int elevator, actuator;
  } steps[] = {{100, 1, 1, 1}, {10, 1, 1, 1}, {2.0, 1, 0, 0}, {10, 1, 0, 0}, {30, 1, 1, 1},
               {30, 0, 0, 0},  {kNaN, 1, 0, 0}};
  for (const auto& c : steps) {
    in.pressure[0] = c.p;
    in.dc_bus = c.dc;
    servo_step(sv, in);
    EXPECT_EQ(sv.elevator_servo[0], c.elevator) << c.p << " " << c.dc;
    EXPECT_EQ(sv.pitch_actuator[0], c.actuator) << c.p << " " << c.dc;
  }
  EXPECT_EQ(sv.aileron_servo[1], 0) << "booster 2 is off";
  // With `ap_hydro_on` at 0, zero pressure and booster 2 being off no longer withhold these flags.
  in.ap_hydro_on = 0;
  in.pressure = {0, 0, 0};
  servo_step(sv, in);
  EXPECT_EQ(sv.aileron_servo[1] + sv.yaw_actuator[2], 2);
}

TEST_F(Absu, NoBoosterDropsBothChannelsWithTheLongAlarm) {
  engage_stab();
  in.boosters = {0, 0, 0};
  frame();
  EXPECT_EQ(s.roll_engaged + s.pitch_engaged, 0);
  EXPECT_EQ(roll_indicator(s), 1);
  EXPECT_EQ(pitch_indicator(s), 1);
  EXPECT_EQ(s.roll_off_lamp + s.pitch_off_lamp, 2);
  EXPECT_EQ(s.alarm_flash, 1);
  // The AP OFF key clears both off lamps and the flash.
  key(kKeyApOff, 1);
  frame();
  EXPECT_EQ(s.roll_off_lamp + s.pitch_off_lamp + s.alarm_flash, 0) << "AP OFF clears them";
}

// Warnings ---------------------------------------------------------------------------------

TEST_F(Absu, BankLimitByAirspeedAndRadioHeightKeptAtExactly250) {
  s.approach_switch = 1;
  const struct {
    double h;
    double limit;
  } steps[] = {{200, 15}, {250, 15}, {300, 33}, {250, 33}};
  for (const auto& c : steps) {
    in.ra_altitude = c.h;
    frame();
    EXPECT_EQ(w.bank_limit, c.limit) << c.h;
  }
  // 34 degrees exceeds the 33 limit in either direction.
  in.gyro_bank = 34.0;
  frame();
  EXPECT_EQ(w.bank_above, 1);
  in.gyro_bank = -34.0;
  frame();
  EXPECT_EQ(w.bank_below, 1);
  s.approach_switch = 0;
  // With the approach switch off, an airspeed of 250 gives a limit of 15.
  f.v_s = 250.0;
  frame();
  EXPECT_EQ(w.bank_limit, 15.0);
}

TEST_F(Absu, DangerousDescentFuelAndOverspeedBands) {
  in.ra_powered = 1;
  in.ra_altitude = 300.0;
  const struct {
    double vs;
    int on;
  } descent[] = {{-10.7, 1}, {-10.5, 0}};
  for (const auto& c : descent) {
    in.vertical_speed = c.vs;
    frame();
    EXPECT_EQ(w.descent_lamp, c.on) << c.vs;
    EXPECT_EQ(w.descent_sound, c.on) << c.vs;
  }
  const struct {
    double kg;
    int low;
  } fuel[] = {{2431, 1}, {2674, 0}};
  for (const auto& c : fuel) {
    in.fuel_kg = c.kg;
    frame();
    EXPECT_EQ(w.low_fuel, c.low) << c.kg;
  }
  const struct {
    double alt, speed, mach;
    int over;
  } bands[] = {{7000, 607, 0, 1},  {7000, 600, 0, 0},   {10300, 582, 0, 1}, {10300, 580, 0, 0},
               {9000, 590, 0, 1},  {11000, 700, 0.86, 0}, {11000, 0, 0.87, 1}};
  for (const auto& c : bands) {
    // Setting both the smoothed and the raw values keeps smoothing from lagging the step.
    w.speed_smoothed = c.speed;
    w.mach_smoothed = c.mach;
    in.captain_speed = c.speed;
    in.mach = c.mach;
    in.uvo_altitude = c.alt;
    frame();
    EXPECT_EQ(w.overspeed, c.over) << c.alt << " " << c.speed << " " << c.mach;
  }
}

TEST_F(Absu, TakeoffConfigurationLampWithEachCondition) {
  f.on_ground = 1;
  // `ready` puts every take-off condition in its good state; each case then spoils exactly one.
  const auto ready = [this] {
    in.bustery_guard = 0;
    f.flap_angle = 15.0;
    in.spoiler_lever = 0.0;
    in.koleso = 1;
    in.razvkol = 1;
    in.token_868 = 0;
  };
  ready();
  frame();
  EXPECT_EQ(w.takeoff_config, 0);
  const struct {
    const char* what;
    void (*spoil)(Absu&);
  } cases[] = {
      {"guard open", [](Absu& t) { t.in.bustery_guard = 1; }},
      {"flaps up", [](Absu& t) { t.f.flap_angle = 5.0; }},
      {"spoilers", [](Absu& t) { t.in.spoiler_lever = 101.0; }},
      {"nosewheel selector", [](Absu& t) { t.in.koleso = 0; }},
      {"steering power", [](Absu& t) { t.in.razvkol = 0; }},
      {"token 868", [](Absu& t) { t.in.token_868 = 1; }},
  };
  for (const auto& c : cases) {
    ready();
    c.spoil(*this);
    // Engine 1's throttle command of 15000 counts as take-off thrust, which the lamp check needs.
    at.throttle_cmd[0] = 15000.0;
    frame();
    EXPECT_EQ(w.takeoff_config, 1) << c.what;
    EXPECT_EQ(w.takeoff_thrust, 1) << c.what;
  }
  f.on_ground = 0;
  frame();
  EXPECT_EQ(w.takeoff_config, 0) << "airborne";
}

// Panel auto-open -----------------------------------------------------------------------------

TEST(AbsuPanelAuto, WindowsOpenInFrame11AndCloseInFrame33) {
  AbsuState s{};
  s.panel_auto_frames = kAutoOpenFrames;
  for (int frame = 1; frame <= 60; ++frame) {
    const int r = panel_auto_step(s);
    // Starting from `kAutoOpenFrames`, the step returns 1 on the 11th call, -1 on the 33rd, and 0
    // otherwise.
    EXPECT_EQ(r, frame == 11 ? 1 : frame == 33 ? -1 : 0) << frame;
  }
  EXPECT_EQ(s.panel_auto_frames, 0);
}

}  // namespace
