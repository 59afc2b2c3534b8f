// The autothrottle through the module: AT_Pult's areas and lamps, US_I's
// measured speed, ABSU_sys sending the throttle events, and the attitude
// directors' speed pointer and director test.
#include <gtest/gtest.h>

#include <cstdint>

#include "autopilot/absu.h"
#include "autopilot/absu_at.h"
#include "frame/gauge.h"
#include "nav/course_indicator.h"
#include "systems/airspeed_indicators.h"
#include "systems/state.h"
#include "tests/navcomplex/module_fixture.h"

namespace {

using namespace frame;
using namespace frame::testing;

constexpr const char* kGauges[] = {"US_I", "US_I_2P", "ABSU_sys", "AT_Pult", "PKP_Left"};

// The simulator's throttles: the events are recorded and the levers echo them.
u32 GAU_CALL key_event(u32 id, u32 value) {
  // events() is cleared at the start of each frame() step, so after frame() it holds only the
  // events of the last update pass.
  events().emplace_back(id, value);
  // Each throttle event is echoed to the matching lever variable as a fraction of 16384, so the
  // 8192 sent on engagement gives 8192 / 16384 = 0.5, the half travel SetUp starts from; any other
  // event id leaves the variables alone.
  for (u32 n = 0; n < 3; ++n)
    if (id == autopilot::kThrottleEvents[n]) vars()[558 + 10 * n] = static_cast<double>(value) / 16384.0;
  return 1;
}

class AtGauges : public ModuleGauges {
 protected:
  void SetUp() override {
    // Routes the host's key events into key_event above, so the gauges' throttle events are
    // recorded and echoed back to the levers.
    fake.table()->trigger_key_event = key_event;
    connect(lookup_with_bound);
    // The shared state is reset before the gauges are installed, so no test sees values left by an
    // earlier one in the same process.
    systems() = SystemsState{};
    autopilot::autothrottle() = autopilot::AtState{};
    autopilot::absu() = autopilot::AbsuState{};
    instruments::airspeed_indicators() = instruments::AirspeedIndicators{};
    // 400 km/h written in knots; the indicators convert back (400 / 1.852 * 1.852 = 400), which
    // the first test checks on both sides to 1e-9.
    vars()[61] = 400.0 / 1.852;  // knots
    for (std::uint32_t id : {558u, 568u, 578u}) vars()[id] = 0.5;
    // Every gauge receives one service code before any gauge receives the next.
    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow})
      for (const char* g : kGauges) service(g, code);
  }
  void TearDown() override {
    for (const char* g : kGauges) service(g, kPreKill);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Each frame advances the clock by 1/18 s, so frame(18) is one simulated second and
      // frame(2000) is about 111 s.
      sim_time += 1.0 / 18.0;
      vars()[604] = sim_time;
      events().clear();
      for (const char* g : kGauges) service(g, kPreUpdate);
    }
  }
  // Returns NaN when the label is missing or is not a slider, so an EXPECT against a number fails
  // instead of reading a wrong element.
  static double slider_y(std::string_view gauge, std::string_view label) {
    ElementHeader* e = element(gauge, label);
    if (e == nullptr || e->kind != kSlider) return kNaN;
    // The cast is made only after the kind check above has confirmed a slider.
    return reinterpret_cast<SliderElement*>(e)->value_y(e);
  }
  double sim_time = 0.0;
};

TEST_F(AtGauges, ThePanelPowersEngagesAndABSUSendsTheThrottles) {
  frame();
  EXPECT_NEAR(instruments::airspeed_indicators().ias_captain_kmh, 400.0, 1e-9);
  EXPECT_NEAR(instruments::airspeed_indicators().ias_second_kmh, 400.0, 1e-9);
  // With the guard closed, the left click leaves the switch at 0; the right click opens the guard
  // and only then does the left click set it.
  click("AT_Pult", "power_switch");
  EXPECT_EQ(value("AT_Pult", "power_switch"), 0.0) << "guard closed";
  click("AT_Pult", "power_switch", kMouseRight);
  EXPECT_EQ(value("AT_Pult", "power_guard"), 1.0);
  click("AT_Pult", "power_switch");
  EXPECT_EQ(value("AT_Pult", "power_switch"), 1.0);
  click("AT_Pult", "ias_source");
  // Nine frames cover the power-up countdown, after which at_power reads 1.
  frame(9);
  EXPECT_EQ(autopilot::autothrottle().at_power, 1);
  // Lamp values are -1 for dark and 0 for lit; lamp_channel_1 stays dark until the autopilot's own
  // power switch is on.
  EXPECT_EQ(value("AT_Pult", "lamp_channel_1"), -1.0) << "dark without autopilot power";
  systems().positions.azs_sau_stu = 1;
  EXPECT_EQ(value("AT_Pult", "lamp_channel_1"), 0.0);
  EXPECT_EQ(value("AT_Pult", "lamp_channel_2"), 0.0);
  frame(2000);  // the settings and the filtered error settle on 400
  EXPECT_EQ(sent(65820).size(), 0u) << "inactive, no joystick: nothing sent";
  EXPECT_EQ(slider_y("PKP_Left", "speed_pointer"), 0.0);

  // Engaging is bumpless: each throttle gets 8192, the command for the levers' half travel.
  click("AT_Pult", "at_active");
  frame();
  EXPECT_EQ(value("AT_Pult", "lamp_at_active"), 0.0);
  for (std::uint32_t id : {65820u, 65821u, 65822u}) {
    ASSERT_EQ(sent(id).size(), 1u) << id;
    EXPECT_NEAR(static_cast<double>(sent(id)[0]), 8192.0, 1.0) << id;
  }
  // Uncoupled engine 2: its lamp, and no more events for it.
  click("AT_Pult", "coupled_2");
  frame();
  EXPECT_EQ(value("AT_Pult", "lamp_uncoupled_2"), 0.0);
  EXPECT_EQ(value("AT_Pult", "lamp_uncoupled_1"), -1.0);
  EXPECT_EQ(sent(65821).size(), 0u);
  EXPECT_EQ(sent(65820).size(), 1u);

  // Ten wheel clicks up: the pointer shows the error, -speed_err_f.
  click("AT_Pult", "speed_setting_inc", kMouseLeft, 10);
  // The wheel image reads 2 while turning up and rests at 1 after 12 frames.
  EXPECT_EQ(value("AT_Pult", "speed_setting"), 2.0) << "the wheel turning up";
  frame(12);
  EXPECT_EQ(value("AT_Pult", "speed_setting"), 1.0);
  // Each wheel click steps the setting by 1 km/h, so ten clicks take it from 400 to 410.
  EXPECT_NEAR(autopilot::autothrottle().speed_setting_1, 410.0, 0.01);
  EXPECT_NEAR(slider_y("PKP_Left", "speed_pointer"), -autopilot::autothrottle().speed_err_f, 1e-9);
  // With the setting 10 above the measured 400, the filtered error is below -1 after 12 frames, so
  // the pointer, its negation, is above 1.
  EXPECT_GT(slider_y("PKP_Left", "speed_pointer"), 1.0);

  // The director test: bars out of view, master lamps dark.
  autopilot::absu().approach_armed = 1;
  EXPECT_EQ(value("AT_Pult", "lamp_master"), 0.0);
  click("AT_Pult", "director_test");
  frame();
  EXPECT_EQ(value("AT_Pult", "lamp_master"), -1.0);
  EXPECT_EQ(value("AT_Pult", "lamp_approach"), -1.0);
  // After this second wait the test has ended and the master lamp is lit again.
  frame(22);
  EXPECT_EQ(value("AT_Pult", "lamp_master"), 0.0);
}

TEST_F(AtGauges, TheChannelSelectorAndTheRightIndicatorsModeKnob) {
  // The channel selector has the same guard as the power switch: the first click is ignored, and
  // the right click opens the guard.
  click("AT_Pult", "channel_selector=2");
  frame();
  EXPECT_EQ(value("AT_Pult", "channel_selector"), 1.0) << "guard closed";
  click("AT_Pult", "channel_selector=2", kMouseRight);
  click("AT_Pult", "channel_selector=2");
  frame();
  EXPECT_EQ(value("AT_Pult", "channel_selector"), 2.0);
  // Position 2 clears channel 1.
  EXPECT_EQ(autopilot::autothrottle().channel_1, 0);
  // The mode knob turns 30 degrees per position: -75 at position 0 and 45 at position 4, so (45 -
  // -75) / 4 = 30.
  EXPECT_EQ(value("AT_Pult", "mode_selector"), -75.0);
  // Six increments stop at position 4 and six decrements stop at 0; extra clicks past either end
  // change nothing.
  click("AT_Pult", "mode_selector_inc", kMouseLeft, 6);
  EXPECT_EQ(nav::pnp_right().mode_selector, 4);
  EXPECT_EQ(value("AT_Pult", "mode_selector"), 45.0);
  click("AT_Pult", "mode_selector_dec", kMouseLeft, 6);
  EXPECT_EQ(nav::pnp_right().mode_selector, 0);
}

TEST_F(AtGauges, TheMeasuredSpeedsHoldTheirLastOnANonFiniteReading) {
  // 300 knots * 1.852 = 555.6 km/h.
  vars()[61] = 300.0;
  frame();
  EXPECT_NEAR(instruments::airspeed_indicators().ias_captain_kmh, 555.6, 1e-9);
  // A NaN reading keeps the last value on both indicators.
  vars()[61] = kNaN;
  frame();
  EXPECT_NEAR(instruments::airspeed_indicators().ias_second_kmh, 555.6, 1e-9);
  // 50 knots is 92.6 km/h, below the scale, so the reading is held at its 125 floor.
  vars()[61] = 50.0;
  frame();
  EXPECT_EQ(instruments::airspeed_indicators().ias_captain_kmh, 125.0);
}

}  // namespace
