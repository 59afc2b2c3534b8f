// The autothrottle's panel AT_Pult, and the autothrottle's two places in
// ABSU_sys's frame: its key channels (with the autopilot's) and its frame
// (after the vertical gyros, before the warnings).
#include <array>
#include <string>

#include "autopilot/absu.h"
#include "autopilot/absu_at.h"
#include "autopilot/absu_laws.h"
#include "frame/builder.h"
#include "frame/host.h"
#include "frame/patterns.h"
#include "input/key_channels.h"
#include "nav/course_indicator.h"
#include "systems/airspeed_indicators.h"
#include "systems/instruments.h"
#include "systems/state.h"

namespace autopilot {

namespace {

using frame::u32;

constexpr std::array<u32, 3> kLeverVars{558, 568, 578};  // fraction, negative in reverse
constexpr int kThrottleAxis1 = 4;                        // axis channels 4..6
constexpr int kKeyUchodChannel = 25;

// Counts as held only when the channel is assigned and its state is exactly 1; an unassigned
// channel never counts, whatever its state.
bool level(const input::KeyChannel& k) { return k.assigned != 0 && k.state == 1; }

// Turns the azs_sau_stu position into 0 or 1. The lamp callbacks call this on every draw, so the
// lamps follow the switch in the same frame.
int ap_power() { return frame::systems().positions.azs_sau_stu != 0 ? 1 : 0; }

// Click handlers get this as a bool, so one area serves both mouse buttons.
bool right_click(u32 flags) { return (flags & frame::kMouseRight) != 0; }

void define_controls(frame::GaugeDef& g, AtState& at, AbsuState& s) {
  const u32 left = frame::kMouseLeft;
  const u32 repeat = frame::kMouseLeft | frame::kMouseRepeat;
  const u32 both = frame::kMouseLeft | frame::kMouseRight;
  using frame::with_tooltip;
  const char* const unlock[] = {"Throttle 1 Lever Unlock Buttons", "Throttle 2 Lever Unlock Buttons",
                                "Throttle 3 Lever Unlock Buttons"};
  // The toggle names count from 1 ("coupled_1".."coupled_3"), while coupled[] is indexed from 0.
  for (int n = 0; n < 3; ++n)
    with_tooltip(g, unlock[n], [&] {
      frame::toggle(g, "coupled_" + std::to_string(n + 1), at.coupled[static_cast<std::size_t>(n)]);
    });
  with_tooltip(g, "AT IAS Mode", [&] {
    g.begin_control();
    frame::area(g, "at_active", left, [&at, &s](u32) { at_ias_mode(at, s); });
  });
  with_tooltip(g, "AT IAS Wheel", [&] {
    g.begin_control();
    // The icon has 3 frames; a wheel_dir of -1, 0 or +1 picks frame 0, 1 or 2.
    g.icon("speed_setting", 3, [&at] { return at.wheel_dir + 1.0; });
    frame::step_areas(g, "speed_setting", repeat, [&at](int dir, u32) { at_wheel(at, dir, true); });
  });
  with_tooltip(g, "AT Channel Power Switch", [&] {
    g.begin_control();
    g.icon("channel_guard", 2, [&at] { return at.channel_guard != 0 ? 1.0 : 0.0; });
    g.icon("channel_selector", 3, [&at] { return double{1.0} * at.channel_selector; });
    int row = 0;
    // The rows are laid out for values 2, 1, 0 in that order: row 0 of 3 selects 2 and row 2
    // selects 0.
    for (int v : {2, 1, 0})
      frame::area(
          g, "channel_selector=" + std::to_string(v), both | frame::kMouseRepeat,
          [&at, v](u32 flags) { at_channel_click(at, v, right_click(flags)); }, g.row(row++, 3));
  });
  with_tooltip(g, "AT Power Switch", [&] {
    g.begin_control();
    g.icon("power_guard", 2, [&at] { return at.power_guard != 0 ? 1.0 : 0.0; });
    g.icon("power_switch", 2, [&at] { return at.power_switch != 0 ? 1.0 : 0.0; });
    frame::area(g, "power_switch", both,
                [&at, &s](u32 flags) { at_power_click(at, s, right_click(flags)); });
  });
  with_tooltip(g, "AT IAS Source Switch", [&] { frame::toggle(g, "ias_source", at.ias_source); });
  with_tooltip(g, "Right HSI Mode Selector", [&] {
    g.begin_control();
    // sel refers into the right course indicator's record, so this knob writes navigation state,
    // not autothrottle state.
    std::int8_t& sel = nav::pnp_right().mode_selector;
    frame::needle(g, "mode_selector", "knob angle, degrees: mode x 30 - 75",
                  [&sel] { return at_mode_knob(sel); });
    frame::step_areas(g, "mode_selector", left, [&sel](int dir, u32) {
      const int v = sel + dir;
      // A step that would leave 0..4 is dropped rather than clamped, so clicking past either end
      // leaves the selector where it is.
      if (v >= 0 && v <= 4) sel = static_cast<std::int8_t>(v);
    });
  });
  with_tooltip(g, "AT Director Test", [&] {
    g.begin_control();
    frame::area(g, "director_test", repeat, [&at](u32) { at_director_test_press(at); });
  });
  with_tooltip(g, "AT Channel Test", [&] {
    g.begin_control();
    frame::area(g, "channel_test", repeat, [&at](u32) { at_channel_test_press(at); });
  });
}

void define_lamps(frame::GaugeDef& g, const AtState& at, const AbsuState& s) {
  for (int n = 0; n < 3; ++n)
    g.icon("lamp_uncoupled_" + std::to_string(n + 1), 1, [&at, n] { return at_uncoupled_lamp(at, n); });
  g.icon("lamp_at_active", 1, [&at] { return lamp(at.at_active != 0); });
  g.icon("lamp_channel_1", 1, [&at] { return at_channel_lamp(at, 1, ap_power()); });
  g.icon("lamp_channel_2", 1, [&at] { return at_channel_lamp(at, 2, ap_power()); });
  g.icon("lamp_master", 1,
         [&at, &s] { return at_master_lamp(at, ap_power(), s.approach_armed, s.nav_armed); });
  g.icon("lamp_approach", 1, [&at, &s] { return at_approach_lamp(at, ap_power(), s.approach_armed); });
}

}  // namespace

void autothrottle_keys_place() {
  AtKeys k;
  k.toggle = input::key_channel(kKeyAtToggle);
  k.inc = input::key_channel(kKeyAtSpeedInc);
  k.dec = input::key_channel(kKeyAtSpeedDec);
  // The step reads all three channels before any of them is marked seen.
  at_keys_step(autothrottle(), absu(), k);
  for (int n : {kKeyAtToggle, kKeyAtSpeedInc, kKeyAtSpeedDec}) input::key_channel_seen(n);
}

// Gathers one frame of inputs (levers, joystick axes, both airspeeds, two gains and two key
// levels) into AtInputs and steps the autothrottle. It then copies the blink phase and both speed
// settings into the shared autopilot view and forwards every surface send to the host as a key
// event.
void autothrottle_place() {
  AtInputs in;
  for (std::size_t n = 0; n < 3; ++n) {
    in.levers[n] = frame::read_var(kLeverVars[n]);
    // joy_valid records whether the axis channel is assigned, next to the value taken from
    // laws().throttle[n].
    in.joy_valid[n] = input::axis_channel(kThrottleAxis1 + static_cast<int>(n)).assigned;
    in.joy[n] = laws().throttle[n];
  }
  const instruments::AirspeedIndicators& ias = instruments::airspeed_indicators();
  in.ias_captain = ias.ias_captain_kmh;
  in.ias_second = ias.ias_second_kmh;
  in.a_v1_f = laws().a_v1_f;
  in.frame_active = absu_frame_values().frame_active;
  // Entries 0 and 2 of the autothrottle gains are read; entry 1 is not used here.
  in.gain_p = gains().autothrottle[0];
  in.gain_i = gains().autothrottle[2];
  in.at_off = level(input::key_channel(kKeyAtOff)) ? 1 : 0;
  in.uchod = level(input::key_channel(kKeyUchodChannel)) ? 1 : 0;
  SurfaceSends out;
  at_step(autothrottle(), absu(), in, out);
  const AtState& at = autothrottle();
  ::systems::AutopilotView& view = ::systems::instruments().ap;
  view.blink_phase = at.blink_phase;
  view.speed_setting_1 = at.speed_setting_1;
  view.speed_setting_2 = at.speed_setting_2;
  // Only the first out.count sends are forwarded, in list order. Each value is cast to u32, so a
  // negative value wraps around.
  for (int i = 0; i < out.count; ++i) {
    const SurfaceSends::Send& e = out.list[static_cast<std::size_t>(i)];
    frame::host().trigger_key_event(e.event, static_cast<u32>(e.value));
  }
  // These keys are marked seen only after at_step has read their levels.
  input::key_channel_seen(kKeyAtOff);
  input::key_channel_seen(kKeyUchodChannel);
}

// The callbacks capture the references returned by autothrottle() and absu(), so those records
// must outlive the gauge. Lamps come first, then controls, then the per-frame step.
void define_at_pult(frame::Module& m) {
  AtState& at = autothrottle();
  AbsuState& s = absu();
  frame::GaugeDef& g = m.gauge("AT_Pult");
  define_lamps(g, at, s);
  define_controls(g, at, s);
  g.every_frame([&at] { at_pult_frame_step(at); });
}

}  // namespace autopilot
