// The autothrottle stepped from explicit inputs: no host, no gauges. The
// mode logic's alarms run after each frame, as in ABSU_sys.
#include "autopilot/absu_at.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "autopilot/absu.h"
#include "autopilot/absu_laws.h"
#include "systems/airspeed_indicators.h"

namespace {

using namespace autopilot;

// NaN and the infinities are fed as inputs and saved state to check that non-finite values never
// reach the commands.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Alarm indices into AbsuState's alarm_trigger and alarm_timer arrays.
constexpr int kOff = static_cast<int>(Alarm::kAutothrottleOff);
constexpr int kLost = static_cast<int>(Alarm::kAutothrottleLost);

using Events = std::vector<std::pair<std::uint32_t, std::int32_t>>;

// A powered autothrottle at a steady 400 km/h on both indicators, levers at
// half travel, no joystick.
struct At : ::testing::Test {
  AtState at{};
  AbsuState s{};
  AtInputs in{};
  // The events of the last frame only; frame() clears it on each step.
  Events sent;

  void SetUp() override {
    in.levers = {0.5, 0.5, 0.5};
    in.ias_captain = 400.0;
    in.ias_second = 400.0;
    // With frame_active at 0 the settings stop following the measured speed, which is what a
    // paused simulator would do.
    in.frame_active = 1;
    settled();
  }
  // The settings as after a long time at the measured speed.
  void settled() {
    // Source 1 drives setting 1 from the captain's indicator; any other value uses setting 2.
    at.ias_source = 1;
    // Equal to the measured 400, so the speed error starts at zero.
    at.speed_setting_1 = at.speed_setting_2 = 400.0;
  }
  // One frame; `sent` holds its events.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      SurfaceSends out;
      at_step(at, s, in, out);
      alarms_step(s);
      at_pult_frame_step(at);
      // Only the events of the final step are kept when n is above 1.
      sent.clear();
      for (int k = 0; k < out.count; ++k)
        sent.emplace_back(out.list[static_cast<std::size_t>(k)].event,
                          out.list[static_cast<std::size_t>(k)].value);
    }
  }
  // The power-up countdown runs kAtPowerUpFrames frames before at_power reads 1.
  void power_up() {
    at_power_switch_set(at, s, 1);
    frame(kAtPowerUpFrames);
    ASSERT_EQ(at.at_power, 1);
  }
  // Powered, speed hold on.
  void engage() {
    power_up();
    frame(20);
    at_ias_mode(at, s);
    ASSERT_EQ(at.at_mode, 2);
  }
};

// The values are truncated to integers, the same way the events compare.
Events throttles(double v1, double v2, double v3) {
  return {{kThrottleEvents[0], static_cast<std::int32_t>(v1)},
          {kThrottleEvents[1], static_cast<std::int32_t>(v2)},
          {kThrottleEvents[2], static_cast<std::int32_t>(v3)}};
}

// Modes and switches -----------------------------------------------------------------

TEST_F(At, IasModeNeedsPowerNoGoAroundAndTwoCouplings) {
  const struct {
    int power;
    int go_around;
    std::array<int, 3> coupled;
    int engaged;
  } cases[] = {
      {1, 0, {1, 1, 1}, 1}, {1, 0, {1, 0, 1}, 1}, {1, 0, {0, 0, 1}, 0},
      {0, 0, {1, 1, 1}, 0}, {1, 1, {1, 1, 1}, 0},
  };
  // Engagement needs power, no go-around, and at least two coupled engines: {1,0,1} engages but
  // {0,0,1} does not.
  for (const auto& c : cases) {
    AtState a{};
    AbsuState st{};
    a.at_power = c.power;
    a.at_mode = static_cast<std::int8_t>(c.power);
    a.coupled = c.coupled;
    st.go_around = c.go_around;
    at_ias_mode(a, st);
    EXPECT_EQ(a.at_active, c.engaged) << c.power << c.go_around << c.coupled[0] << c.coupled[1];
    // A refused press leaves the mode at its power value, 0 or 1, and raises no off alarm.
    EXPECT_EQ(a.at_mode, c.engaged ? 2 : c.power);
    EXPECT_EQ(st.alarm_trigger[kOff], 0);
  }
}

TEST_F(At, ASecondPressDropsSpeedHoldWithTheHorn) {
  engage();
  frame();
  EXPECT_EQ(s.disconnect_horn, 0);
  // A second press drops speed hold; the horn starts on the next frame, when alarms_step runs, and
  // stays on for 1 + 21 = 22 frames.
  at_ias_mode(at, s);
  EXPECT_EQ(at.at_active, 0);
  EXPECT_EQ(at.at_mode, 1);
  frame();
  EXPECT_EQ(s.disconnect_horn, 1);
  frame(21);
  EXPECT_EQ(s.disconnect_horn, 0) << "the short horn: 22 frames";
}

TEST_F(At, TheToggleKeyActsOnItsRisingEdgeAndTheSpeedKeysEveryFrame) {
  power_up();
  frame(300);
  AtKeys k;
  k.toggle.assigned = 1;
  k.toggle.state = 1;
  // The toggle acts only on a rising edge, with state at 1 and previous at 0.
  at_keys_step(at, s, k);
  EXPECT_EQ(at.at_mode, 2);
  k.toggle.previous = 1;
  at_keys_step(at, s, k);
  EXPECT_EQ(at.at_mode, 2) << "held: no second toggle";
  const double before = at.speed_setting_1;
  k.inc.assigned = 1;
  k.inc.state = 1;
  // A speed key steps the setting by 1 on every call while it is held, whatever its previous
  // state, so five calls give +5.
  for (int i = 0; i < 5; ++i) at_keys_step(at, s, k);
  EXPECT_NEAR(at.speed_setting_1, before + 5.0, 1e-9);
  EXPECT_EQ(at.wheel_dir, 0) << "keys turn no wheel image";
  k.inc.state = 0;
  k.dec.assigned = 1;
  k.dec.state = 1;
  // Setting previous to 1 still lets the decrement act: speed keys are not edge-triggered.
  k.dec.previous = 1;
  at_keys_step(at, s, k);
  EXPECT_NEAR(at.speed_setting_1, before + 4.0, 1e-9);
  // Resetting previous to 0 makes another rising edge, so the toggle now drops speed hold.
  k.toggle.previous = 0;
  k.dec.assigned = 0;
  at_keys_step(at, s, k);
  EXPECT_EQ(at.at_mode, 1) << "the next press drops it";
}

TEST_F(At, TheWheelStepsTheSettingInUseWithinItsRangeOnlyWhileActive) {
  const struct {
    int active, source;
    double setting, dir, expect;
  } cases[] = {
      {1, 1, 400, +1, 401}, {1, 1, 400, -1, 399}, {1, 1, 999.5, +1, 1000.5},
      {1, 1, 1000, +1, 1000}, {1, 1, 125, -1, 125}, {1, 1, 125.5, -1, 124.5},
      {0, 1, 400, +1, 400},   {1, 0, 400, +1, 401},
  };
  // A step is refused only when the setting is already at or past its end (1000 going up, 125
  // going down), so 999.5 can still reach 1000.5 and 125.5 can reach 124.5; when inactive, nothing
  // moves.
  for (const auto& c : cases) {
    AtState a{};
    a.at_active = c.active;
    a.ias_source = c.source;
    double& used = c.source == 1 ? a.speed_setting_1 : a.speed_setting_2;
    // The other setting must stay at 300 in every case.
    double& other = c.source == 1 ? a.speed_setting_2 : a.speed_setting_1;
    used = c.setting;
    other = 300.0;
    at_wheel(a, static_cast<int>(c.dir), true);
    EXPECT_DOUBLE_EQ(used, c.expect) << c.active << " " << c.source << " " << c.setting;
    EXPECT_EQ(other, 300.0);
  }
}

TEST_F(At, TheWheelImageRestsAfter12Frames) {
  engage();
  at_wheel(at, -1, true);
  EXPECT_EQ(at.wheel_dir, -1);
  // The image reads -1 for 11 more frames and rests at 0 on the 12th.
  frame(11);
  EXPECT_EQ(at.wheel_dir, -1);
  frame();
  EXPECT_EQ(at.wheel_dir, 0);
}

TEST_F(At, PowerUpAfterNineFramesOffClearsBusLossNeedsTheSwitchCycled) {
  at_power_switch_set(at, s, 1);
  // The countdown takes nine frames: after eight the power is still off, and the ninth turns it on
  // at mode 1.
  frame(8);
  EXPECT_EQ(at.at_power, 0);
  EXPECT_EQ(at.at_mode, 0);
  frame();
  EXPECT_EQ(at.at_power, 1);
  EXPECT_EQ(at.at_mode, 1);
  frame(300);
  // Engaging long after power-up checks that the finished countdown does not reset the mode again.
  at_ias_mode(at, s);
  frame(5);
  EXPECT_EQ(at.at_mode, 2) << "the countdown acts once, not every frame";
  // The switch set to the position it has: no new countdown.
  at_power_switch_set(at, s, 1);
  frame(20);
  EXPECT_EQ(at.at_mode, 2);
  // Off in speed hold: the horn; power, mode and countdown cleared.
  s.alarm_timer[kLost] = 50;
  // Switching off clears power and speed hold at once; the mode drop and the horn follow on the
  // next frame.
  at_power_switch_set(at, s, 0);
  EXPECT_EQ(at.at_power, 0);
  EXPECT_EQ(at.at_active, 0);
  EXPECT_EQ(s.alarm_timer[kLost], 0) << "the lost alarm silenced";
  frame();
  EXPECT_EQ(at.at_mode, 0);
  EXPECT_EQ(s.disconnect_horn, 1);
  // Off during the countdown: the countdown goes.
  at_power_switch_set(at, s, 1);
  frame(4);
  // Switching off during the countdown cancels it, so power never comes on.
  at_power_switch_set(at, s, 0);
  frame(10);
  EXPECT_EQ(at.at_power, 0);
  EXPECT_EQ(at.power_countdown, 0);
  // The bus goes off (the mode logic's rule 3): all reset, and it stays off.
  at_power_switch_set(at, s, 1);
  frame(9);
  ASSERT_EQ(at.at_power, 1);
  ServoAvailability sv{};
  AbsuWarnings w{};
  FrameValues f{};
  AbsuInputs ai{};
  ai.dc_bus = 0;
  // A pending countdown is planted to show that the bus-loss rule clears it as well.
  at.power_countdown = 3;
  mode_rules_step(s, at, w, sv, f, ai);
  EXPECT_EQ(at.at_power, 0);
  EXPECT_EQ(at.at_mode, 0);
  EXPECT_EQ(at.power_countdown, 0);
  // The bus-loss state latches: power stays off until the switch goes off and back on.
  frame(30);
  EXPECT_EQ(at.at_power, 0) << "until the switch is cycled";
  at_power_switch_set(at, s, 0);
  at_power_switch_set(at, s, 1);
  frame(9);
  EXPECT_EQ(at.at_power, 1);
}

TEST_F(At, TheSelectorSetsTheChannelFlagsAndLamps) {
  power_up();
  const struct {
    int selector;
    int ch1, ch2;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 0, 1}, {7, 1, 1}, {-3, 1, 1}};
  // Selector 0 gives channel 1 only, 2 gives channel 2 only, and 1 gives both; out-of-range values
  // act as 1 and are written back as 1.
  for (const auto& c : cases) {
    at.channel_selector = static_cast<std::int8_t>(c.selector);
    frame();
    EXPECT_EQ(at.channel_1, c.ch1) << c.selector;
    EXPECT_EQ(at.channel_2, c.ch2) << c.selector;
    // The second argument is the autopilot's power; at 0 the lamp stays dark whatever the channel.
    EXPECT_EQ(at_channel_lamp(at, 1, 1), lamp(c.ch1 == 1));
    EXPECT_EQ(at_channel_lamp(at, 2, 1), lamp(c.ch2 == 1));
    EXPECT_EQ(at_channel_lamp(at, 1, 0), -1.0) << "dark without autopilot power";
  }
  EXPECT_EQ(at.channel_selector, 1) << "a damaged selector reads as its start value";
  at.at_power = 0;
  EXPECT_EQ(at_channel_lamp(at, 1, 1), -1.0);
}

TEST_F(At, GuardsCloseAfter360FramesAndGuardTheirSwitches) {
  // While a guard is closed, a setting click does nothing; a click with true opens the guard and
  // the next one sets the switch.
  at_channel_click(at, 2, false);
  at_power_click(at, s, false);
  EXPECT_EQ(at.channel_selector, 1) << "guard closed: no change";
  EXPECT_EQ(at.power_switch, 0);
  at_channel_click(at, 0, true);
  at_channel_click(at, 0, false);
  EXPECT_EQ(at.channel_selector, 0);
  at_power_click(at, s, true);
  at_power_click(at, s, false);
  EXPECT_EQ(at.power_switch, 1);
  // Setting the power switch through the guard starts the power-up countdown.
  EXPECT_EQ(at.power_countdown, kAtPowerUpFrames);
  // Each guard closes 360 frames after its last use: still open at 359, closed at 360.
  frame(359);
  EXPECT_EQ(at.power_guard, 1);
  EXPECT_EQ(at.channel_guard, 1);
  frame();
  EXPECT_EQ(at.power_guard, 0);
  EXPECT_EQ(at.channel_guard, 0);
  // A setting restarts the count.
  at_channel_click(at, 2, true);
  frame(200);
  at_channel_click(at, 2, false);
  frame(359);
  EXPECT_EQ(at.channel_guard, 1);
  EXPECT_EQ(at.channel_selector, 2);
  frame();
  EXPECT_EQ(at.channel_guard, 0);
}

TEST_F(At, DirectorTest22FramesChannelTestFlagAfter100HeldFrames) {
  at_director_test_press(at);
  // The director test flag holds for exactly kDirectorTestFrames frames after the press.
  for (int i = 0; i < kDirectorTestFrames; ++i) {
    frame();
    EXPECT_EQ(at.director_test, 1) << i;
  }
  frame();
  EXPECT_EQ(at.director_test, 0);
  // The channel test needs more than 100 held frames: presses 1 to 100 leave the flag at 0 and
  // press 101 sets it.
  for (int i = 1; i <= 100; ++i) {
    at_channel_test_press(at);
    frame();
    EXPECT_EQ(at.channel_test, 0) << i;
  }
  at_channel_test_press(at);
  frame();
  EXPECT_EQ(at.channel_test, 1);
  // With the button released, the counter stays at 101 and the flag lasts 25 frames before both
  // clear.
  frame(20);
  EXPECT_EQ(at.channel_test_counter, 101) << "held at 101";
  EXPECT_EQ(at.channel_test, 1);
  frame(5);
  EXPECT_EQ(at.channel_test, 0) << "released: the 25-frame timer ran out";
  EXPECT_EQ(at.channel_test_counter, 0);
}

// Speed hold -------------------------------------------------------------------------------

TEST_F(At, EngagementIsBumpless) {
  engage();
  frame();
  // The integrators start from the levers' command, 0.5 * 16384 = 8192, so engaging sends no jump.
  EXPECT_EQ(sent, throttles(8192, 8192, 8192));
  EXPECT_EQ(at.integrator[0], 8192.0);
}

TEST_F(At, TenWheelClicksAt400Give410) {
  engage();
  EXPECT_NEAR(at.speed_setting_1, 400.0, 1e-6);
  for (int i = 0; i < 10; ++i) at_wheel(at, +1, true);
  // Fifty frames in speed hold leave the setting at 410, because the active setting does not
  // follow the measured speed.
  frame(50);
  EXPECT_NEAR(at.speed_setting_1, 410.0, 1e-6);
}

TEST_F(At, SettingsFollowTheMeasuredSpeedWhileInactiveAndFreezeWhileActive) {
  power_up();
  at.speed_setting_1 = at.speed_setting_2 = 300.0;
  frame();
  // Settings move 15% of the gap each frame: 300 + (400 - 300) * 0.15 = 315.
  EXPECT_NEAR(at.speed_setting_1, 300.0 + 100.0 * 0.15, 1e-9);
  EXPECT_NEAR(at.speed_setting_2, 300.0 + 100.0 * 0.15, 1e-9);
  in.frame_active = 0;
  frame();
  EXPECT_NEAR(at.speed_setting_1, 315.0, 1e-9) << "paused: no smoothing";
  in.frame_active = 1;
  at_ias_mode(at, s);
  frame();
  EXPECT_NEAR(at.speed_setting_1, 315.0, 1e-9) << "source 1 active: setting 1 frozen";
  // Only the active source's setting freezes; setting 2 moves 315 + 85 * 0.15 = 327.75.
  EXPECT_NEAR(at.speed_setting_2, 315.0 + 85.0 * 0.15, 1e-9) << "setting 2 still follows";
  at.ias_source = 0;
  const double s1 = at.speed_setting_1;
  const double s2 = at.speed_setting_2;
  frame();
  EXPECT_NEAR(at.speed_setting_1, s1 + (400.0 - s1) * 0.15, 1e-9);
  EXPECT_EQ(at.speed_setting_2, s2);
}

TEST_F(At, TheLawAndItsClamps) {
  const struct {
    // The proportional term is -150 per unit of error plus trend, clamped to ±4500: 10 gives
    // -1500, 10 + 2 gives -1800, and 100 would give -15000 but is clamped.
    double error, trend, p;
  } cases[] = {
      {10, 0, -1500}, {-10, 0, 1500}, {10, 2, -1800}, {100, 0, -4500}, {-100, 0, 4500},
  };
  for (const auto& c : cases) {
    AtState a{};
    AbsuState st{};
    a.at_power = 1;
    a.power_switch = 1;
    a.at_mode = 2;
    a.at_active = 1;
    a.ias_source = 1;
    a.speed_setting_1 = 400.0;
    a.speed_err_f = c.error;  // the filter's input equals it: it stays
    a.speed_trend_f = c.trend;
    a.integrator = {8000.0, 8000.0, 8000.0};
    a.coupled = {1, 1, 0};
    AtInputs i = in;
    // The error is measured minus set speed, so a speed above the setting reduces thrust.
    i.ias_captain = 400.0 + c.error;
    i.a_v1_f = c.trend;
    SurfaceSends out;
    at_step(a, st, i, out);
    SCOPED_TRACE(c.error);
    // The command is the integrator before its update plus the proportional term, so 8000 + p.
    EXPECT_NEAR(a.throttle_cmd[0], 8000.0 + c.p, 1e-9);
    // The integrator moves by p * 80 * 0.00004, so p = -1500 lowers it by 4.8.
    EXPECT_NEAR(a.integrator[0], 8000.0 + c.p * 80.0 * 0.00004, 1e-9);
    EXPECT_EQ(a.integrator[2], 8000.0) << "uncoupled: not moved";
    // Uncoupled engine 3 sends nothing, leaving two events.
    EXPECT_EQ(out.count, 2);
  }
  // The integrators stay within 0..16384.
  engage();
  // With p = +4500, 16380 + 14.4 is clamped to 16384; with p = -4500, 2 - 14.4 is clamped to 0,
  // and the command 2 - 4500 to 0.
  at.integrator = {16380.0, 2.0, 8000.0};
  at.speed_err_f = -30.0;
  in.ias_captain = 370.0;
  frame();
  EXPECT_EQ(at.integrator[0], 16384.0);
  at.speed_err_f = 30.0;
  in.ias_captain = 430.0;
  at.integrator[1] = 2.0;
  frame();
  EXPECT_EQ(at.integrator[1], 0.0);
  EXPECT_EQ(at.throttle_cmd[1], 0.0);
}

TEST_F(At, GoAroundThrustAndRetardStep500AFrameOnTheCoupledEngines) {
  engage();
  at.coupled = {1, 1, 0};
  // Mode 3 raises the coupled commands by 500 per frame and mode 4 lowers them by 500; uncoupled
  // engine 3 keeps 8192.
  at.at_mode = 3;
  frame();
  EXPECT_EQ(at.throttle_cmd[0], 8692.0);
  EXPECT_EQ(at.throttle_cmd[2], 8192.0);
  EXPECT_EQ(sent, (Events{{kThrottleEvents[0], 8692}, {kThrottleEvents[1], 8692}}));
  // Twenty more steps would reach 18692, so the command holds at 16384.
  frame(20);
  EXPECT_EQ(at.throttle_cmd[0], 16384.0) << "held at the stop";
  at.at_mode = 4;
  frame();
  EXPECT_EQ(at.throttle_cmd[0], 15884.0);
  // Forty retard steps would go below zero, so the command stops at 0.
  frame(40);
  EXPECT_EQ(at.throttle_cmd[1], 0.0);
  // Go-around thrust without power ends.
  at.at_mode = 3;
  at.at_power = 0;
  frame();
  EXPECT_EQ(at.at_mode, 1);
  EXPECT_EQ(at.at_active, 0);
}

TEST_F(At, UchodStartsGoAroundThrustOnlyOnACoupledApproach) {
  const struct {
    int approach, lat, lon, active;
    int mode;
  } cases[] = {{1, 7, 6, 1, 3}, {0, 7, 6, 1, 2}, {1, 3, 6, 1, 2}, {1, 7, 5, 1, 2}, {1, 7, 6, 0, 1}};
  // Only an armed approach with lateral mode 7, longitudinal mode 6 and speed hold active moves to
  // mode 3; inactive stays at mode 1.
  for (const auto& c : cases) {
    AtState a{};
    AbsuState st{};
    a.power_switch = 1;
    a.at_power = 1;
    a.at_active = c.active;
    a.at_mode = static_cast<std::int8_t>(c.active ? 2 : 1);
    st.approach_armed = c.approach;
    st.lat_mode = static_cast<std::int8_t>(c.lat);
    st.lon_mode = static_cast<std::int8_t>(c.lon);
    AtInputs i = in;
    i.uchod = 1;
    SurfaceSends out;
    at_step(a, st, i, out);
    EXPECT_EQ(a.at_mode, c.mode) << c.approach << c.lat << c.lon << c.active;
  }
}

TEST_F(At, JoystickThrottlesAtIdleOrAtOffDropSpeedHoldWithTheHorn) {
  const struct {
    std::array<int, 3> valid;
    std::array<double, 3> joy;
    int at_off;
    int dropped;
  } cases[] = {
      {{1, 1, 1}, {700, 700, 9000}, 0, 1}, {{1, 1, 1}, {700, 9000, 9000}, 0, 0},
      {{1, 0, 1}, {700, 700, 9000}, 0, 0}, {{1, 1, 1}, {800, 800, 800}, 0, 0},
      {{0, 0, 0}, {0, 0, 0}, 1, 1},
  };
  // Two valid joysticks at 700 drop speed hold, one alone does not, and 800 does not; at_off drops
  // it with no joystick.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.joy[0] + c.joy[1] + c.at_off);
    // Each case starts from fresh state, and the joysticks are invalid while engaging so
    // engagement itself is not dropped.
    at = AtState{};
    s = AbsuState{};
    settled();
    in.joy_valid = {0, 0, 0};
    in.at_off = 0;
    engage();
    in.joy_valid = c.valid;
    in.joy = c.joy;
    in.at_off = c.at_off;
    frame();
    EXPECT_EQ(at.at_mode, c.dropped ? 1 : 2);
    EXPECT_EQ(at.at_active, c.dropped ? 0 : 1);
    EXPECT_EQ(s.disconnect_horn, c.dropped);
  }
}

TEST_F(At, FewerThanTwoCouplingsDropWithTheLongAlarm) {
  engage();
  at.coupled = {1, 0, 1};
  // Two couplings are enough; dropping to one ends speed hold with the flashing alarm instead of
  // the horn.
  frame();
  EXPECT_EQ(at.at_mode, 2);
  at.coupled = {1, 0, 0};
  frame();
  EXPECT_EQ(at.at_mode, 1);
  EXPECT_EQ(at.at_active, 0);
  EXPECT_EQ(s.alarm_flash, 1);
  EXPECT_EQ(s.disconnect_horn, 0);
  // The flash lasts 1 + 142 + 1 = 144 frames.
  frame(142);
  EXPECT_EQ(s.alarm_flash, 1);
  frame();
  EXPECT_EQ(s.alarm_flash, 0) << "144 frames";
}

// Pass-through ----------------------------------------------------------------------------

TEST_F(At, AJoystickAtIdleSendsOneZeroThenLeavesTheThrottleAlone) {
  in.joy_valid = {1, 0, 0};
  in.joy = {0.0, 0.0, 0.0};
  // An idle joystick sends one 0, then nothing while it stays there.
  frame();
  EXPECT_EQ(sent, (Events{{kThrottleEvents[0], 0}}));
  frame(5);
  EXPECT_TRUE(sent.empty());
  in.joy[0] = 5000.0;
  // The first frame off idle sends nothing; the next one passes the reading through.
  frame();
  EXPECT_TRUE(sent.empty()) << "the first frame off idle follows a sent 0";
  frame();
  EXPECT_EQ(sent, (Events{{kThrottleEvents[0], 5000}}));
  // A NaN reading sends nothing, and the command falls back to the lever: 0.5 * 16384 = 8192.
  in.joy[0] = kNaN;
  frame();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(at.throttle_cmd[0], 8192.0) << "no reading: the lever's";
}

TEST_F(At, PassThroughOnlyWhereTheAutothrottleDoesNotCommandOrLock) {
  engage();
  at.coupled = {1, 1, 0};
  in.joy_valid = {1, 0, 1};
  in.joy = {9000.0, 9000.0, 3000.0};
  frame();
  // The pilot's events come before the autothrottle's; engine 2's invalid joystick passes nothing,
  // and coupled engine 1 follows the law.
  EXPECT_EQ(sent, (Events{{kThrottleEvents[2], 3000},
                          {kThrottleEvents[0], 8192},
                          {kThrottleEvents[1], 8192}}))
      << "engine 3 uncoupled: the pilot's; engine 2's joystick invalid";
  // Speed hold is dropped first; the go-around flag alone then locks the coupled engines, leaving
  // only engine 3's pass-through.
  at_ias_mode(at, s);
  s.go_around = 1;
  frame();
  EXPECT_EQ(sent, (Events{{kThrottleEvents[2], 3000}})) << "coupled engines locked in the go-around";
  s.go_around = 0;
  frame();
  // Without speed hold or go-around, engine 1's joystick reaches its throttle again.
  EXPECT_EQ(sent, (Events{{kThrottleEvents[0], 9000}, {kThrottleEvents[2], 3000}}));
}

TEST_F(At, AReversedLeverTwoGoesBackToIdleEveryFrame) {
  // Negative levers give a command of 0; only engine 2's event is sent, and it is sent on every
  // frame.
  in.levers = {-0.2, -0.2, -0.2};
  for (int i = 0; i < 3; ++i) {
    frame();
    EXPECT_EQ(sent, (Events{{kThrottleEvents[1], 0}}));
  }
  EXPECT_EQ(at.throttle_cmd[0], 0.0);
}

TEST_F(At, TheBlinkFlagChangesEvery10Frames) {
  std::vector<int> seen;
  for (int i = 0; i < 40; ++i) {
    frame();
    seen.push_back(at.blink_phase);
  }
  // The flag reads 0 for frames 1 to 9, 1 for frames 10 to 19, and so on: ((i + 1) / 10) % 2.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], ((i + 1) / 10) % 2) << i;
}

TEST_F(At, LampsOfThePanel) {
  // Engine 2 is uncoupled, so only its lamp lights, and only once powered.
  at.coupled = {1, 0, 1};
  EXPECT_EQ(at_uncoupled_lamp(at, 1), -1.0) << "off: dark";
  power_up();
  EXPECT_EQ(at_uncoupled_lamp(at, 0), -1.0);
  EXPECT_EQ(at_uncoupled_lamp(at, 1), 0.0);
  const struct {
    int power, approach, nav;
    double master, approach_lamp;
  } cases[] = {{1, 1, 0, 0, 0}, {1, 0, 1, 0, -1}, {1, 0, 0, -1, -1}, {0, 1, 1, -1, -1}};
  // The master lamp lights with power plus an armed approach or nav; the approach lamp needs power
  // plus an armed approach. The director test darkens both.
  for (const auto& c : cases) {
    at.director_test = 0;
    EXPECT_EQ(at_master_lamp(at, c.power, c.approach, c.nav), c.master);
    EXPECT_EQ(at_approach_lamp(at, c.power, c.approach), c.approach_lamp);
    at.director_test = 1;
    EXPECT_EQ(at_master_lamp(at, c.power, c.approach, c.nav), -1.0) << "dark in the test";
    EXPECT_EQ(at_approach_lamp(at, c.power, c.approach), -1.0);
  }
  at.director_test = 0;
  // The channel test darkens the channel lamps even with power.
  at.channel_test = 1;
  EXPECT_EQ(at_channel_lamp(at, 1, 1), -1.0) << "channel lamps dark in the channel test";
  EXPECT_EQ(at_mode_knob(0), -75.0);
  EXPECT_EQ(at_mode_knob(4), 45.0);
}

// Bad input ---------------------------------------------------------------------------------

TEST_F(At, NonFiniteInputsKeepTheirLastValues) {
  engage();
  // Each non-finite input is ignored and its last value kept, so the levers stay at 0.5 and the
  // commands at 8192.
  for (double bad : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(bad);
    in.levers = {bad, bad, bad};
    in.ias_captain = bad;
    in.ias_second = bad;
    in.a_v1_f = bad;
    in.gain_p = bad;
    frame(3);
    EXPECT_EQ(sent, throttles(8192, 8192, 8192));
    EXPECT_EQ(at.lever[0], 0.5);
    EXPECT_TRUE(std::isfinite(at.speed_err_f));
    EXPECT_TRUE(std::isfinite(at.speed_trend_f));
  }
  // A damaged saved flight: settings, filters, integrators and commands.
  in = AtInputs{};
  // SetUp restores the inputs and settings but leaves the rest of `at` engaged from the loop
  // above.
  SetUp();
  at.speed_setting_1 = kNaN;
  at.speed_setting_2 = kInf;
  at.speed_err_f = kNaN;
  at.speed_trend_f = -kInf;
  at.integrator = {kNaN, kInf, 1.0};
  at.throttle_cmd = {kNaN, 1.0, 1.0};
  frame();
  // Non-finite settings are replaced by the measured 400.
  EXPECT_EQ(at.speed_setting_1, 400.0);
  EXPECT_EQ(at.speed_setting_2, 400.0);
  for (int n = 0; n < 3; ++n) {
    EXPECT_TRUE(std::isfinite(at.integrator[n])) << n;
    EXPECT_TRUE(std::isfinite(at.throttle_cmd[n])) << n;
  }
  // Every event sent from the damaged state is non-negative.
  for (const auto& e : sent) EXPECT_GE(e.second, 0);
}

TEST_F(At, ASavedCommandOutOfRangeNeitherBumpsTheEngagementNorPinsTheFilters) {
  power_up();
  frame(20);
  at.throttle_cmd = {1e300, -1e300, 6e268};
  at.integrator = {1e300, -5.0, 20000.0};
  at.speed_setting_1 = 1e300;
  at.speed_err_f = -1e298;
  at.speed_trend_f = 1e266;
  at_ias_mode(at, s);
  in.a_v1_f = 1e300;
  // Out-of-range saved values are clamped on the first frame: integrators to 0..16384, the setting
  // to at most 1000, the trend to ±100 and the error to ±1000.
  frame();
  for (int n = 0; n < 3; ++n) {
    EXPECT_GE(at.integrator[n], 0.0) << n;
    EXPECT_LE(at.integrator[n], 16384.0) << n;
  }
  EXPECT_LE(at.speed_setting_1, 1000.0);
  EXPECT_LE(std::fabs(at.speed_trend_f), 100.0);
  EXPECT_LE(std::fabs(at.speed_err_f), 1000.0);
  in.a_v1_f = 0.0;
  // The same damage before an engagement: the levers' commands, no bump.
  at = AtState{};
  settled();
  power_up();
  frame(20);
  at.throttle_cmd = {6e268, 6e268, 6e268};
  at.integrator = {6e268, 6e268, 6e268};
  at_ias_mode(at, s);
  // Engaging from damaged saved commands starts from the levers, sending 8192 rather than a jump.
  frame();
  EXPECT_EQ(sent, throttles(8192, 8192, 8192));
}

TEST(AirspeedIndicators, MeasuredSpeedIsHeldToTheScale) {
  const struct {
    double knots, prev, kmh;
  } cases[] = {{300, 125, 555.6}, {50, 300, 125}, {600, 125, 1000}, {kNaN, 321, 321},
               {kInf, 321, 321}, {-kInf, 321, 321}};
  for (const auto& c : cases)
    EXPECT_NEAR(instruments::indicated_kmh(c.knots, c.prev), c.kmh, 1e-9) << c.knots;
}

}  // namespace
