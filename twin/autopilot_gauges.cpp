// The autopilot's gauges: A_Pilot (the frame and the two joysticks), the
// panel AP_Pult_X and the breaker AZS_Autopilot; and the autopilot's half of
// KeyboardSkan, its disconnect.
#include "twin/autopilot_gauges.h"

#include <cstddef>
#include <cstdint>

#include "frame/builder.h"
#include "frame/patterns.h"
#include "platform/mmjoy.h"
#include "platform/platform.h"
#include "twin/state.h"

namespace twin {

namespace {

constexpr int kAlways = 1;
constexpr int kNoLampTest = 0;

// This takes no arguments, so it reaches the autopilot record and the DC power flag through
// twin_state() rather than a captured state.
void keyboard_disconnect() {
  TwinState& s = twin_state();
  ap_keyboard_disconnect(s.ap, s.flags.dc_power);
}

// Sends ap_frame's events in the order they were added. A negative int32 value becomes its
// modulo-2^32 pattern; for example -16383 is sent as 4294950913.
void send(const ApEvents& ev) {
  for (int i = 0; i < ev.n; ++i) {
    const ApEvent& e = ev.e[static_cast<std::size_t>(i)];
    frame::host().trigger_key_event(e.id, static_cast<frame::u32>(e.value));
  }
}

// A captureless function pointer lets the table be constexpr while each handler still reaches
// config values and DC power through the TwinState it is handed.
struct PultArea {
  const char* label;
  frame::Box box;
  bool repeat;
  void (*click)(TwinState& s);
};

// AP_Pult_X's areas, all left click; the arrows and wheels repeat.
constexpr PultArea kPultAreas[] = {
    {"turn_knob_inc", {70, 155, 30, 30}, true, [](TwinState& s) { ap_turn_knob(s.ap, +1); }},
    {"turn_knob_dec", {256, 155, 30, 30}, true, [](TwinState& s) { ap_turn_knob(s.ap, -1); }},
    {"turn_knob=0", {145, 84, 60, 60}, false, [](TwinState& s) { ap_turn_knob_zero(s.ap); }},
    {"pitch_ref_inc", {12, 60, 45, 42}, true,
     [](TwinState& s) { ap_pitch_wheel(s.ap, 1, +1, s.config.ap28_tang_skor); }},
    {"pitch_ref_inc_2", {292, 60, 45, 42}, true,
     [](TwinState& s) { ap_pitch_wheel(s.ap, 2, +1, s.config.ap28_tang_skor); }},
    {"pitch_ref_dec", {12, 108, 45, 42}, true,
     [](TwinState& s) { ap_pitch_wheel(s.ap, 1, -1, s.config.ap28_tang_skor); }},
    {"pitch_ref_dec_2", {292, 108, 45, 42}, true,
     [](TwinState& s) { ap_pitch_wheel(s.ap, 2, -1, s.config.ap28_tang_skor); }},
    {"engage_request", {150, 230, 50, 50}, false, [](TwinState& s) { ap_engage_click(s.ap); }},
    {"ap_power_switch", {80, 230, 45, 60}, false,
     [](TwinState& s) { ap_power_click(s.ap, s.flags.dc_power); }},
    {"pitch_switch", {290, 230, 45, 60}, false, [](TwinState& s) { ap_pitch_switch_click(s.ap); }},
    {"trim_switch", {10, 230, 45, 60}, false,
     [](TwinState& s) { s.ap.trim_switch = s.ap.trim_switch != 0 ? 0 : 1; }},
    {"heading_selector=2", {222, 211, 45, 33}, false, [](TwinState& s) { ap_heading_selector(s.ap, 2); }},
    {"heading_selector=1", {222, 246, 45, 30}, false, [](TwinState& s) { ap_heading_selector(s.ap, 1); }},
    {"heading_selector=0", {222, 278, 45, 33}, false, [](TwinState& s) { ap_heading_selector(s.ap, 0); }},
    {"altitude_hold", {296, 315, 40, 40}, false, [](TwinState& s) { ap_altitude_click(s.ap); }},
};

// A_Pilot has one lamp and one area, the whole gauge, which toggles stabilisation. It refreshes
// joystick capabilities when the window connects and runs the autopilot frame on every frame.
void define_a_pilot(frame::Module& m, TwinState& s) {
  frame::GaugeDef& g = m.gauge("A_Pilot");
  frame::lamp(g, "stab_on", kAlways, kNoLampTest, [&s] { return s.ap.stab_on == 1; });
  frame::AreaOptions opt;
  opt.box = g.whole();
  g.area("stab_on", opt, [&s](frame::u32) { ap_stab_click(s.ap); });
  // Stick availability changes only here. ap_inputs skips any stick marked unavailable, and
  // availability starts at 0, so no stick is read before the first connect.
  g.on(frame::kConnectWindow, [&s] { ap_query_joysticks(s.joy); });
  // The inputs are gathered, the frame is run and its events are sent to the host within the same
  // frame.
  g.every_frame([&s] { send(ap_frame(s.ap, s.joy, s.config, ap_inputs(s))); });
}

// AP_Pult_X shows the autopilot record through lamps, a needle and icons. It turns clicks into the
// panel handlers and decays the wheel animations each frame.
void define_pult(frame::Module& m, TwinState& s) {
  frame::GaugeDef& g = m.gauge("AP_Pult_X");
  ApState& ap = s.ap;
  // ap and dc alias s.ap and s.flags.dc_power, so each lamp, the needle and each icon read the
  // current values whenever they are drawn.
  const int& dc = s.flags.dc_power;
  frame::lamp(g, "ready", kAlways, kNoLampTest, [&ap] { return ap.ap_state == kApReady; });
  frame::lamp(g, "engaged", kAlways, kNoLampTest, [&ap] { return ap.ap_state == kApEngaged; });
  frame::lamp(g, "altitude_hold", kAlways, kNoLampTest, [&ap] { return ap.altitude_hold == 1; });
  frame::lamp(g, "trim_plus", kAlways, kNoLampTest, [&ap, &dc] { return trim_lamp(ap, dc) > 0; });
  frame::lamp(g, "trim_minus", kAlways, kNoLampTest, [&ap, &dc] { return trim_lamp(ap, dc) < 0; });
  frame::lamp(g, "knob_neutral", kAlways, kNoLampTest, [&ap] { return knob_neutral(ap); });
  // The needle is scaled by -5: one arrow step of 0.5 moves it 2.5, and the left limit of +25
  // shows as -125.
  frame::needle(g, "turn_knob", "turn handle, -5 x degrees (+: left turn)",
                [&ap] { return -5.0 * ap.turn_knob; });
  g.icon("wheel_anim_1", 3, [&ap] { return static_cast<double>(wheel_picture(ap.wheel_anim_1)); });
  g.icon("wheel_anim_2", 3, [&ap] { return static_cast<double>(wheel_picture(ap.wheel_anim_2)); });
  g.icon("trim_switch", 2, [&ap] { return static_cast<double>(ap.trim_switch); });
  g.icon("ap_power_switch", 2, [&ap] { return static_cast<double>(ap.ap_power_switch); });
  g.icon("heading_selector", 3, [&ap] { return static_cast<double>(ap.heading_selector); });
  g.icon("pitch_switch", 2, [&ap] { return static_cast<double>(ap.pitch_switch); });
  // Each table row becomes its own area. The row's function pointer is copied into the lambda and
  // called with s; arrows and wheels repeat while held.
  for (const PultArea& a : kPultAreas) {
    frame::AreaOptions opt;
    opt.box = a.box;
    if (a.repeat) opt.flags |= frame::kMouseRepeat;
    g.area(a.label, opt, [&s, click = a.click](frame::u32) { click(s); });
  }
  // Decaying the wheel animations every frame returns the wheel pictures to rest once clicking
  // stops.
  g.every_frame([&ap] { ap_panel_frame(ap); });
}

}  // namespace

// Until the attitude indicator arrives: an erected AGD shows the host's
// bank and pitch.
void agd_attitude_input(ApVars& v, double* bank, double* pitch) {
  *bank = frame::read_var(v.bank);
  *pitch = frame::read_var(v.pitch);
}

// Takes one frame's snapshot: the timing counter, the host variables, the attitude through
// agd_attitude_input, the heading and NAS-1 values, the flags and the joystick reads.
TwinApInputs ap_inputs(TwinState& s) {
  ApVars& v = s.ap_vars;
  TwinApInputs in;
  in.counter = platform::perf_counter();
  in.frequency = platform::perf_frequency();
  in.on_ground = frame::read_var(v.on_ground);
  in.aileron_pos = frame::read_var(v.aileron);
  in.elevator_pos = frame::read_var(v.elevator);
  in.trim_pos = frame::read_var(v.trim);
  in.pressure = frame::read_var(v.pressure);
  in.vertical_speed = frame::read_var(v.vertical_speed);
  in.bank = frame::read_var(v.bank);
  in.pitch = frame::read_var(v.pitch);
  agd_attitude_input(v, &in.agd_bank, &in.agd_pitch);
  // The heading systems and the NAS-1, as they were left by their last run.
  in.gik_heading = s.heading.gik_heading;
  in.gpk_heading = s.heading.gpk_heading;
  in.gpk_course = s.heading.gpk_course;
  in.nas_z = s.nas.lbu_z;
  in.nas_map_angle = s.nas.map_angle;
  in.nas_v_lateral = s.nas.v_lat;
  in.nas_v_longitudinal = s.nas.v_long;
  in.sim_running = s.nas.sim_running;
  in.dc_power = s.flags.dc_power;
  in.manual_via_gauge = s.flags.manual_via_gauge;
  // A stick marked unavailable keeps its default reading: ok false, axes 0 and no buttons.
  for (int id = 0; id < kMmJoys; ++id) {
    const auto k = static_cast<std::size_t>(id);
    if (s.joy.available[k] == 0) continue;
    platform::MmJoyPos p;
    MmJoyReading& r = in.joy[k];
    r.ok = platform::mmjoy_read(id, &p);
    r.x = p.x;
    r.y = p.y;
    r.z = p.z;
    r.r = p.r;
    r.buttons = p.buttons;
  }
  return in;
}

// Capabilities become 0/1 flags for each of the two ids. ap_inputs reads only the sticks flagged
// available.
void ap_query_joysticks(TwinJoyState& j) {
  for (int id = 0; id < kMmJoys; ++id) {
    const platform::MmJoyCaps c = platform::mmjoy_caps(id);
    const auto k = static_cast<std::size_t>(id);
    j.available[k] = c.available ? 1 : 0;
    j.has_z[k] = c.has_z ? 1 : 0;
    j.has_r[k] = c.has_r ? 1 : 0;
  }
}

// Defining the autopilot also installs the Z-key disconnect handler in the keyboard record, so the
// keyboard code can reach the autopilot.
void define_autopilot(frame::Module& m, TwinState& s) {
  s.keyboard.disconnect = keyboard_disconnect;
  define_a_pilot(m, s);
  define_pult(m, s);
  // The breaker: pictures 0 (off) and 2 (on).
  frame::toggle(m.gauge("AZS_Autopilot"), "ap_breaker", s.ap.ap_breaker, {}, 2);
}

}  // namespace twin
