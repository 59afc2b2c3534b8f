// ABSU_sys (the autopilot's frame), the control panel ABSU_Pult and the
// click panel VC_ICON_1 that works the panel's master and channel switches
// and the turn handle from the virtual cockpit.
#include <array>
#include <cmath>
#include <string>

#include "autopilot/absu.h"
#include "autopilot/absu_guidance.h"
#include "autopilot/absu_laws.h"
#include "autopilot/coefficients.h"
#include "autopilot/gyros.h"
#include "autopilot/radio_altimeter.h"
#include "frame/builder.h"
#include "frame/exchanger.h"
#include "frame/frame_time.h"
#include "frame/host.h"
#include "frame/numeric.h"
#include "frame/patterns.h"
#include "input/key_channels.h"
#include "nav/course_indicator.h"
#include "nav/nvu.h"
#include "nav/svs.h"
#include "nav/tks.h"
#include "platform/platform.h"
#include "radio/baro.h"
#include "radio/radio_sys.h"
#include "systems/airspeed_indicators.h"
#include "systems/annunciators.h"
#include "systems/hydro.h"
#include "systems/instruments.h"
#include "systems/state.h"

namespace autopilot {

namespace {

using frame::u32;

// Holds the autopilot's records at file scope and runs its frame. Each ABSU_sys frame, absu_frame
// reads host variables and input channels into g_in and g_law_in, then steps the servos, the pilot
// inputs, the key channels, the mode rules, the gyros, the laws, capture, promotion, the
// autothrottle, the warnings and the alarms in a fixed order, and writes what the instruments and
// annunciators show. ABSU_Pult's lamps read g_absu and its click areas call the pult_ actions on
// that same record; its own step runs at most once per ABSU_sys frame. VC_ICON_1 repeats eight of
// the panel's areas for the virtual cockpit.
constinit AbsuState g_absu{};
constinit ServoAvailability g_servo{};
constinit AbsuWarnings g_warn{};
constinit FrameValues g_frame{};
constinit AtState g_at{};
// A reference, not a record of its own: the laws, the landing capture and the glideslope button
// all work on guidance's glide memory through it.
GlideMemory& g_glide = guidance().glide;
constinit GyroState g_gyros{};
// The host values of the last frame: a value that is not finite keeps it.
constinit AbsuInputs g_in{};
// Kept across frames: gather_laws rewrites the host fields at the start of the frame, and
// control_laws adds the frame values, channels, servos and attitude just before the laws run.
constinit LawInputs g_law_in{};

// serial rises once per absu_frame; pult_serial records the serial pult_frame last ran under, so a
// second call in the same frame sees equal values and returns.
struct FrameClock {
  frame::CounterClock counter;
  unsigned serial = 0;       // ABSU_sys frames run
  unsigned pult_serial = 0;  // the ABSU_sys frame ABSU_Pult last ran in
};
constinit FrameClock g_clock{};

// Host variable numbers passed to frame::read_var; the units in the comments are the scale each
// reading is divided by or taken in.
constexpr u32 kTickVar = 1;
constexpr u32 kOnGroundVar = 60;
constexpr u32 kIasVar = 61;
constexpr u32 kVerticalSpeedVar = 65;  // 1/256 m/s
constexpr u32 kSlipBallVar = 69;
constexpr u32 kTurnRateVar = 70;  // 1/128 degree/s, + right
constexpr u32 kThetaVar = 77;
constexpr u32 kHeadingVar = 86;
constexpr u32 kSimAutopilotVar = 103;
constexpr u32 kElevatorPositionVar = 317;
constexpr u32 kStabilizerPositionVar = 318;
constexpr u32 kFlapHandleVar = 328;
constexpr u32 kVerticalSpeedFtVar = 556;
constexpr u32 kRadioHeightVar = 614;
constexpr int kKeyTrimUp = 3;
constexpr int kKeyTrimDown = 4;
constexpr u32 kBankVar = 79;
constexpr u32 kSpeedXVar = 551;
constexpr u32 kSpeedYVar = 552;
// Scales the speed components only for the gyros; gather_laws hands the laws the same variables
// unscaled.
constexpr double kSpeedFactor = 0.911;
constexpr u32 kFuelLevelVar = 289;     // centre tank, fraction x 2^23
constexpr u32 kFuelCapacityVar = 290;  // centre tank, US gallons
constexpr u32 kBrakeVar = 322;
constexpr u32 kGearHandleVar = 331;
constexpr u32 kSimTimeVar = 604;
constexpr u32 kTakeoffEnableVar = 868;
constexpr u32 kFlapVar = 907;
constexpr u32 kWindowToggleEvent = 66506;  // 0x103CA
constexpr int kAutopilotSlot = 46;

// Inputs of systems that are not built yet, each at its owner's start value.
double spoiler_lever_not_built() { return 0.0; }          // tuning panel

// The loaded-flight hold.
int loaded_hold_not_built() { return 0; }

// Named places of the frame for the steps that come with their systems.
void glideslope_not_built() {}
void flare_not_built() {}
void flight_director_not_built() {}

// Gives v when it is finite, otherwise prev, so a NaN or infinite reading repeats the value of the
// frame before.
double kept(double v, double prev) { return frame::finite_or(v, prev); }

// The flags the annunciators show, written down to them every frame.
void write_annunciator_view() {
  ::systems::AnnunciatorView& v = ::systems::annunciators().view;
  // The annunciators read only this copy, so it is rewritten at the end of every frame, after the
  // warnings, and a flag changed anywhere in the frame shows in the same frame.
  v.lat_active = g_absu.lat_active;
  v.lon_active = g_absu.lon_active;
  v.go_around = g_absu.go_around;
  v.landing_mode = g_absu.landing_mode;
  v.roll_off_lamp = g_absu.roll_off_lamp;
  v.pitch_off_lamp = g_absu.pitch_off_lamp;
  v.fast_erection = g_absu.fast_erection;
  v.bank_above = g_warn.bank_above;
  v.bank_below = g_warn.bank_below;
  v.descent_lamp = g_warn.descent_lamp;
  v.low_fuel = g_warn.low_fuel;
  v.overspeed = g_warn.overspeed;
  v.takeoff_config = g_warn.takeoff_config;
  v.go_around_recommended = g_warn.go_around_recommended;
  v.loc_deviation = g_warn.loc_deviation;
  v.gs_deviation = g_warn.gs_deviation;
  v.trim_while_engaged = laws().trim_while_engaged;
  v.at_active = g_at.at_active;
  v.gyro3_failed = g_gyros.gyro[2].failed;
}

// The time between successive calls, measured with the platform's performance counter; it becomes
// the frame's interval in absu_frame.
double counter_interval() {
  return g_clock.counter.interval(platform::perf_counter(), platform::perf_frequency());
}

// Channels from 1 up to kKeysRead - 1 are read; entry 0 stays zero.
KeyTable read_keys() {
  KeyTable k{};
  for (int n = 1; n < kKeysRead; ++n) k[n] = input::key_channel(n);
  return k;
}

// Writes into a record that already holds the last frame, so the fields taken through kept, the
// gear flag and the token keep their old value when the host gives a non-finite one.
void gather(AbsuInputs& in) {
  const frame::SystemsState& sys = frame::systems();
  const frame::Positions& p = sys.positions;
  in.power = p.azs_sau_stu != 0 ? 1 : 0;
  in.dc_bus = sys.electrical.main_bus;
  in.ap_hydro_on = sys.config.ap_hydro_on;
  const systems::HydroInbound& h = systems::hydro().in;
  in.pressure = h.pressure;
  in.ra56 = h.ra56;
  in.boosters = {p.azs_bustery_1, p.azs_bustery_2, p.azs_bustery_3};
  in.keys = read_keys();
  in.aileron_valid = input::axis_channel(1).assigned;
  in.elevator_valid = input::axis_channel(2).assigned;
  const input::JoyOptions& o = input::joy_options();
  in.absu_otkl_per = o.absu_otkl_per;
  in.brake_ap_off = o.brake_ap_off;
  in.brake = kept(frame::read_var(kBrakeVar), in.brake);

  const radio::RadioState& r = radio::radio();
  const radio::NavReceiver& rx1 = r.rx[0];
  const nav::NvuState& nvu = nav::nvu();
  in.nvu_counting = nvu.counting;
  // Ready when the NVU is counting or the selected navigation sensor reports ready.
  in.cond.nvu_ready = (nvu.counting != 0 || nav::nav_sensor().selected.ready != 0) ? 1 : 0;
  in.cond.ils_tuned = rx1.ils_tuned;
  in.cond.rx1_active = rx1.active;
  in.cond.gs_valid = rx1.gs_valid;
  in.cond.glide_increment = gains().glide_increment;
  in.svs_valid = nav::svs().svs_valid;
  in.loc_lamp_1 = r.loc_lamp_1;
  in.vor_lamp_1 = r.vor_lamp_1;
  in.vor_lamp_2 = r.vor_lamp_2;
  in.gs_flag_1 = r.gs_flag_1;
  in.marker_outer = r.marker_outer;
  in.gs_needle = kept(rx1.gs_needle, in.gs_needle);
  in.loc_needle = kept(rx1.cdi, in.loc_needle);
  const RadioAltimeter& rv1 = radio_altimeters().rv1;
  in.ra_valid = rv1.ap_valid;
  in.ra_flag = rv1.ap_below_dh;
  // Powered needs both the altimeter's own power and the main bus.
  in.ra_powered = (rv1.power != 0 && sys.electrical.main_bus != 0) ? 1 : 0;
  in.ra_altitude = kept(rv1.ap_radio_altitude, in.ra_altitude);
  // The host gives 1/256 m/s: a reading of 512 becomes 2.0 m/s.
  in.vertical_speed = kept(frame::read_var(kVerticalSpeedVar) / 256.0, in.vertical_speed);
  const double gear = frame::read_var(kGearHandleVar);
  // Handle at 0 sets gear_up to 1, any other whole value to 0; a non-finite reading leaves the
  // flag as it was.
  if (std::isfinite(gear)) in.gear_up = frame::to_int(gear) == 0 ? 1 : 0;
  // Level over 2^23 is the tank fraction: a level of 4194304 with a capacity of 100 gives 0.5 x
  // 100 x 3.038712, about 151.9.
  in.fuel_kg = kept(frame::read_var(kFuelLevelVar) / 8388608.0 * frame::read_var(kFuelCapacityVar) *
                        3.038712,
                    in.fuel_kg);
  const double t868 = frame::read_var(kTakeoffEnableVar);
  if (std::isfinite(t868)) in.token_868 = frame::to_int(t868);
  in.spoiler_lever = spoiler_lever_not_built();
  in.bustery_guard = p.azs_bustery_guard;
  in.koleso = p.azs_koleso;
  in.razvkol = p.azs_razvkol;
  // The gyros have not run yet this frame, so the mode rules see the previous frame's bank;
  // vertical_gyros_frame replaces it afterwards.
  in.gyro_bank = g_gyros.attitude.bank;
  in.uvo_altitude = kept(radio::baro().uvo.uvo_std_altitude, in.uvo_altitude);
  in.captain_speed = instruments::airspeed_indicators().ias_captain_kmh;
  in.mach = kept(nav::svs().mach, in.mach);
}

// A negative pnp_mode leaves the left course indicator's mode unchanged.
void set_pnp_mode(ModeActionOut out) {
  if (out.pnp_mode >= 0) nav::pnp_left().mode = static_cast<std::int8_t>(out.pnp_mode);
}

void publish_course_values() {
  nav::AutopilotCourseValues& v = nav::autopilot_course_values();
  v.approach_armed = g_absu.approach_armed;
  v.landing_armed = g_absu.landing_armed;
  v.lat_mode = g_absu.lat_mode;
  v.course_source = g_absu.course_source;
}

// The vertical gyros and the monitor: the host's attitude, turn rate and
// speeds, the breakers, the monitor's switches and the panel's fast-alignment
// pulse. The warnings of this frame see the attitude it averages.
void vertical_gyros_frame() {
  const frame::Positions& p = frame::systems().positions;
  GyroInputs in;
  in.host.turn_rate = frame::read_var(kTurnRateVar);
  in.host.vx = frame::read_var(kSpeedXVar) * kSpeedFactor;
  in.host.vy = frame::read_var(kSpeedYVar) * kSpeedFactor;
  in.host.pitch = frame::read_var(kThetaVar);
  in.host.bank = frame::read_var(kBankVar);
  in.frame_active = g_frame.frame_active;
  in.fast_erection = g_absu.fast_erection;
  in.powered = {p.azs_pkp_l != 0 ? 1 : 0, p.azs_pkp_p != 0 ? 1 : 0, p.azs_mgv_k != 0 ? 1 : 0};
  in.monitor_power = p.azs_bkk_pit != 0 ? 1 : 0;
  in.test_switch = p.azs_bkk_test;
  gyros_step(g_gyros, g_absu, in);
  // Hands the newly averaged bank to the warnings that run later in this frame.
  g_in.gyro_bank = g_gyros.attitude.bank;
}

// The laws' host values, gathered at the start of the frame; the channels,
// the servos and the gyros' attitude join them after the mode rules.
void gather_laws(LawInputs& in) {
  // Raw readings with no finite check; the fields copied from g_in depend on gather having run
  // first in the frame, and the guidance commands are read before this frame's guidance steps run.
  const frame::Positions& p = frame::systems().positions;
  in.phi_sim = frame::read_var(kBankVar);
  in.psi_sim = frame::read_var(kHeadingVar);
  in.mach = nav::svs().mach;
  in.w1_raw = frame::read_var(kVerticalSpeedVar);
  in.w2_raw = frame::read_var(kVerticalSpeedFtVar);
  in.vx_raw = frame::read_var(kSpeedXVar);
  in.vy_raw = frame::read_var(kSpeedYVar);
  in.radio_height = frame::read_var(kRadioHeightVar);
  in.yaw_input = frame::read_var(kSlipBallVar);
  in.flap_handle = frame::read_var(kFlapHandleVar);
  in.aileron_valid = input::axis_channel(1).assigned;
  in.elevator_valid = input::axis_channel(2).assigned;
  const input::AxisChannel& rudder = input::axis_channel(3);
  in.rudder_valid = rudder.assigned;
  in.rudder_axis = rudder.out;
  for (int n = 0; n < 3; ++n) {
    const input::AxisChannel& t = input::axis_channel(4 + n);
    in.throttle_valid[n] = t.assigned;
    in.throttle_axis[n] = t.out;
  }
  const input::KeyChannel& up = input::key_channel(kKeyTrimUp);
  const input::KeyChannel& down = input::key_channel(kKeyTrimDown);
  // A trim key counts only while its channel is assigned and held (state 1).
  in.trim_up = up.assigned != 0 && up.state == 1 ? 1 : 0;
  in.trim_down = down.assigned != 0 && down.state == 1 ? 1 : 0;
  in.rv_trimm_time = input::joy_options().rv_trimm_time;
  in.damper_switch = p.azs_dempf_rysk;
  in.produpr = p.azs_produpr;
  in.koleso = p.azs_koleso;
  in.razvkol = p.azs_razvkol;
  in.power = g_in.power;
  in.dc_bus = g_in.dc_bus;
  in.ap_hydro_on = g_in.ap_hydro_on;
  in.hydro2_pressure = g_in.pressure[1];
  in.glide_pitch_cmd = guidance().glide_pitch_cmd;
  in.flare_cmd = guidance().flare_cmd;
  in.h_baro = g_in.uvo_altitude;
  in.gs_needle = g_in.gs_needle;
  in.loaded_hold = loaded_hold_not_built();
}

// Forwards every queued send in queue order as a host key event, its value converted to an
// unsigned integer.
void send_all(const SurfaceSends& out) {
  for (int i = 0; i < out.count; ++i) {
    const SurfaceSends::Send& e = out.list[static_cast<std::size_t>(i)];
    frame::host().trigger_key_event(e.event, static_cast<u32>(e.value));
  }
}

// The control laws after the mode rules and the gyros, and what the frame
// sends besides.
void control_laws() {
  // Before laws_step, the inputs are completed with the frame values, the channels the mode rules
  // chose, the servo availability, this frame's gyro attitude and guidance's bank command.
  LawState& s = laws();
  g_law_in.f = g_frame;
  g_law_in.ch = law_channels(g_absu);
  g_law_in.servo = g_servo;
  g_law_in.gyro_pitch = g_gyros.attitude.pitch;
  g_law_in.gyro_bank = g_gyros.attitude.bank;
  g_law_in.bank_cmd = guidance().bank_cmd;
  SurfaceSends out;
  laws_step(s, gains(), g_law_in, g_absu.pitch_wheel, pitch_memories(), g_glide, out);
  const double sim_ap = frame::read_var(kSimAutopilotVar);
  // When the host's own autopilot reads engaged, an off event joins the laws' sends in the same
  // batch.
  if (std::isfinite(sim_ap) && frame::to_int(sim_ap) == 1)
    send_surface(out, kSimAutopilotOffEvent, 0.0);
  send_all(out);
  // Read after sending and kept for the next frame and the instrument view; a non-finite reading
  // keeps the last position.
  s.elevator_position = kept(frame::read_var(kElevatorPositionVar), s.elevator_position);
  s.stabilizer_position = kept(frame::read_var(kStabilizerPositionVar), s.stabilizer_position);
}

void absu_frame() {
  // Incremented first, so a pult_frame later in this frame compares against the new serial.
  ++g_clock.serial;
  // Frame timing and the servo availability.
  FrameReadings rd;
  rd.interval = counter_interval();
  rd.sim_time = frame::read_var(kSimTimeVar);
  rd.tick = frame::read_var(kTickVar);
  rd.on_ground = frame::read_var(kOnGroundVar);
  rd.ias_kt = frame::read_var(kIasVar);
  rd.flap_angle = frame::read_var(kFlapVar);
  rd.theta_sim = frame::read_var(kThetaVar);
  const input::AxisChannel& ail = input::axis_channel(1);
  const input::AxisChannel& ele = input::axis_channel(2);
  rd.aileron_valid = ail.assigned;
  rd.aileron = ail.out;
  rd.elevator_valid = ele.assigned;
  rd.elevator = ele.out;
  gather(g_in);
  gather_laws(g_law_in);
  // Uses the g_in gathered in this same frame.
  servo_step(g_servo, g_in);
  // The pilot's control inputs (the override inputs among them).
  frame_values_step(g_frame, rd);
  // Recopied because frame_values_step has just updated g_frame, and pilot_inputs_step reads it
  // from g_law_in.
  g_law_in.f = g_frame;
  pilot_inputs_step(laws(), gains(), g_law_in);
  // Key channels, then the disconnect and fallback rules.
  set_pnp_mode(key_channels_step(g_absu, g_glide, g_in));
  // The booster-3 flag kept with the saved flight falls with the power.
  if (g_in.power < g_absu.power_prev) frame::systems().positions.azs_bustery_3_flag = 0;
  // The autothrottle keys run before the mode rules, so a toggle made this frame is already in
  // g_at when the rules read it.
  autothrottle_keys_place();
  mode_rules_step(g_absu, g_at, g_warn, g_servo, g_frame, g_in);
  // The gyros before the laws: a pitch loop flying the attitude of the
  // frame before diverges at 18 fps.
  vertical_gyros_frame();
  guidance_bank_select(loaded_hold_not_built());
  control_laws();
  guidance_after_yaw();
  glideslope_not_built();
  capture_landing_step(g_absu, g_at, g_warn, g_glide, g_frame, g_in);
  flare_not_built();
  guidance_lateral();
  flight_director_not_built();
  promotion_step(g_absu, g_in);
  autothrottle_place();
  // The warnings come after the autothrottle and capture steps, whose results they read;
  // alarms_step then works on all the alarms raised in the frame.
  warnings_step(g_warn, g_absu, g_at, g_frame, g_in);
  alarms_step(g_absu);
  coefficients_end_of_frame();
  guidance_end_of_frame();
  ::systems::AutopilotView& view = ::systems::instruments().ap;
  view.flap_angle = g_frame.flap_angle;
  view.theta_sim = g_frame.theta_sim;
  view.elevator_position = laws().elevator_position;
  write_annunciator_view();

  // The sign chooses the order: positive toggles the windows in kAutoWindows order, negative in
  // reverse order, zero sends nothing.
  const int windows = panel_auto_step(g_absu);
  if (windows > 0) {
    for (int id : kAutoWindows) frame::host().trigger_key_event(kWindowToggleEvent, static_cast<u32>(id));
  } else if (windows < 0) {
    for (auto it = kAutoWindows.rbegin(); it != kAutoWindows.rend(); ++it)
      frame::host().trigger_key_event(kWindowToggleEvent, static_cast<u32>(*it));
  }
  publish_course_values();
  // Marks the channels this frame consumed as seen; kKeyArretir is left for pult_frame, which
  // marks it with the other handle keys.
  input::key_channel_seen(kKeyApOff);
  input::key_channel_seen(kKeyTrimUp);
  input::key_channel_seen(kKeyTrimDown);
  for (int n = kKeyStab; n <= kKeyNav2; ++n)
    if (n != kKeyArretir) input::key_channel_seen(n);
}

void pult_frame() {
  // Several gauge calls within one ABSU_sys frame step the panel only once; if ABSU_sys has not
  // run since, nothing happens.
  if (g_clock.pult_serial == g_clock.serial) return;  // once per frame
  g_clock.pult_serial = g_clock.serial;
  const input::AxisChannel& handle = input::axis_channel(8);
  pult_frame_step(g_absu, read_keys(), handle.assigned, handle.out, g_frame.frame_active,
                  input::joy_options().ap_tang_speed);
  for (int n : {kKeyTurnHandleOn, kKeyArretir, kKeyPitchUp, kKeyPitchDn}) input::key_channel_seen(n);
}

// Gathers into a copy, so a click between frames judges the current radio and navigation state
// without changing g_in or its kept values.
ModeConditions conditions() {
  AbsuInputs in = g_in;
  gather(in);
  return in.cond;
}

// The switches with their tooltips.
struct SwitchDef {
  const char* label;
  const char* tooltip;
  // A pointer to the AbsuState member, so one table drives both the switch icons and their click
  // areas.
  int AbsuState::*field;
};
const std::array<SwitchDef, 5> kSwitches{{
    {"nav_switch", "NAV Mode Master Switch", &AbsuState::nav_switch},
    {"approach_switch", "Approach Mode Master Switch", &AbsuState::approach_switch},
    {"director_switch", "Flight Director Switch", &AbsuState::director_switch},
    {"bank_switch", "AP Bank Channel", &AbsuState::bank_switch},
    {"pitch_switch", "AP Pitch Channel", &AbsuState::pitch_switch},
}};

// Flips between 0 and 1; the NAV and approach master switches also set their armed flag equal to
// the new position.
void toggle_switch(AbsuState& s, int AbsuState::*field) {
  s.*field = s.*field != 0 ? 0 : 1;
  if (field == &AbsuState::nav_switch) s.nav_armed = s.nav_switch;
  if (field == &AbsuState::approach_switch) s.approach_armed = s.approach_switch;
}

void define_pult_areas(frame::GaugeDef& g) {
  AbsuState& s = absu();
  const u32 left = frame::kMouseLeft;
  const u32 repeat = frame::kMouseLeft | frame::kMouseRepeat;
  const u32 both = frame::kMouseLeft | frame::kMouseRight;
  using frame::with_tooltip;
  with_tooltip(g, "AP STAB Master Switch",
               [&] { frame::area(g, "stab", left, [&s](u32) { pult_stab(s); }); });
  with_tooltip(g, "AP Mode Cancellation", [&] {
    frame::area(g, "cancel", left, [&s](u32) { set_pnp_mode(pult_cancel(s)); });
  });
  const char* const lat_tips[] = {"Heading Select Mode", "NVU Mode", "NAV1 Capture Mode",
                                  "NAV2 Capture Mode", "Localizer Mode"};
  // Mode 3 through 7 selects lat_tips[mode - 3]: mode 5 gets "NAV1 Capture Mode"; the area name
  // carries the mode number, as in "lat_mode=5".
  for (int mode = 3; mode <= 7; ++mode)
    with_tooltip(g, lat_tips[mode - 3], [&] {
      frame::area(g, "lat_mode=" + std::to_string(mode), left,
                  [&s, mode](u32) { set_pnp_mode(pult_lat_mode(s, mode, conditions())); });
    });
  const char* const lon_tips[] = {"Mach Hold Mode (Pitch)", "IAS Hold Mode (Pitch)",
                                  "Altitude Hold Mode"};
  for (int mode = 3; mode <= 5; ++mode)
    with_tooltip(g, lon_tips[mode - 3], [&] {
      frame::area(g, "lon_mode=" + std::to_string(mode), left,
                  [&s, mode](u32) { pult_lon_mode(s, mode); });
    });
  with_tooltip(g, "Glideslope Mode", [&] {
    frame::area(g, "lon_mode=6", left, [&s](u32) { pult_glideslope(s, g_glide, conditions()); });
  });
  for (const SwitchDef& sw : kSwitches)
    with_tooltip(g, sw.tooltip, [&] {
      frame::area(g, sw.label, left, [&s, f = sw.field](u32) { toggle_switch(s, f); });
    });
  with_tooltip(g, "Turn Handle", [&] {
    // The handle's box is cut into three strips: index 2 steps down while held, index 1 centres,
    // index 0 steps up while held.
    frame::area(
        g, "turn_handle_dec", repeat, [&s](u32) { pult_turn_handle_step(s, -1); }, g.strip(2, 3));
    frame::area(
        g, "turn_handle=0", left, [&s](u32) { pult_turn_handle_centre(s); }, g.strip(1, 3));
    frame::area(
        g, "turn_handle_inc", repeat, [&s](u32) { pult_turn_handle_step(s, +1); }, g.strip(0, 3));
  });
  with_tooltip(g, "Attitude Pitch Wheel", [&] {
    frame::area(
        g, "pitch_wheel_dec", repeat, [&s](u32) { pult_pitch_wheel(s, -1); }, g.row(1, 2));
    frame::area(
        g, "pitch_wheel_inc", repeat, [&s](u32) { pult_pitch_wheel(s, +1); }, g.row(0, 2));
  });
  with_tooltip(g, "left/right HSI", [&] {
    frame::area(
        g, "course_source=0", left, [&s](u32) { s.course_source = 0; }, g.half(false));
    frame::area(
        g, "course_source=2", left, [&s](u32) { s.course_source = 2; }, g.half(true));
  });
  with_tooltip(g, "Vertical Gyro fast alignment", [&] {
    // Both buttons open this area; the action gets true when the right button is among the flags.
    frame::area(g, "gyro_fast_switch", both,
                [&s](u32 flags) { pult_gyro_fast(s, (flags & frame::kMouseRight) != 0); });
  });
  with_tooltip(g, "Turbulence", [&] {
    frame::area(g, "turbulence_mode", both,
                [&s](u32 flags) { pult_turbulence(s, (flags & frame::kMouseRight) != 0); });
  });
}

void define_pult(frame::Module& m) {
  AbsuState& s = absu();
  frame::GaugeDef& g = m.gauge("ABSU_Pult");
  // Elements.
  for (int mode = 3; mode <= 7; ++mode)
    g.icon("lamp_lat_mode_" + std::to_string(mode), 1, [&s, mode] { return lamp(s.lat_mode == mode); });
  for (int mode = 3; mode <= 6; ++mode)
    g.icon("lamp_lon_mode_" + std::to_string(mode), 1, [&s, mode] { return lamp(s.lon_mode == mode); });
  g.icon("lamp_engaged", 1, [&s] { return lamp(s.roll_engaged != 0 || s.pitch_engaged != 0); });
  g.icon("lamp_stab", 1, [&s] { return stab_lamp_picture(s); });
  for (const SwitchDef& sw : kSwitches)
    g.icon(sw.label, 2, [&s, f = sw.field] { return s.*f != 0 ? 1.0 : 0.0; });
  g.icon("gyro_fast_switch", 2, [&s] { return s.gyro_fast_switch != 0 ? 1.0 : 0.0; });
  g.icon("turbulence_guard", 2, [&s] { return s.turbulence_guard != 0 ? 1.0 : 0.0; });
  g.icon("turbulence_mode", 2, [&s] { return s.turbulence_mode != 0 ? 1.0 : 0.0; });
  // The handle is limited to -30..30 before scaling, so 10 turns the image -40 degrees and
  // anything past 30 stops at -120.
  g.sprite("turn_handle", "image angle, degrees: -4 x turn handle", [] { return 0.0; },
           [] { return 0.0; }, [&s] { return -4.0 * frame::limit(s.turn_handle, -30.0, 30.0, 0.0); });
  // Source 0 draws the lever at -45 degrees, source 2 at +45.
  g.sprite("course_source", "lever angle, degrees: source x 45 - 45", [] { return 0.0; },
           [] { return 0.0; }, [&s] { return s.course_source * 45.0 - 45.0; });
  g.icon("roll_indicator", 3, [&s] { return double{1.0} * roll_indicator(s); });
  g.icon("pitch_indicator", 3, [&s] {
    const int pitch = pitch_indicator(s);
    // Besides its picture, this icon writes exchanger slot 46: 1 only while both the pitch and the
    // roll indicators read 1.
    frame::exchanger_write(kAutopilotSlot, pitch == 1 && roll_indicator(s) == 1 ? 1.0 : 0.0);
    return double{1.0} * pitch;
  });

  define_pult_areas(g);
  // The panel's own step rides on the gauge's frame callback; the serial check in pult_frame keeps
  // it to once per ABSU_sys frame.
  g.every_frame(pult_frame);
}

// The panel's own areas, worked from the virtual cockpit.
void define_click_panel(frame::Module& m) {
  // Each mirrored area takes the label and action of ABSU_Pult's area of the same name, placed in
  // its own strip of the panel.
  frame::GaugeDef& panel = m.gauge("VC_ICON_1");
  const frame::GaugeDef& pult = m.gauge("ABSU_Pult");
  const struct {
    const char* label;
    bool repeat;
  } areas[] = {{"nav_switch", false},      {"approach_switch", false}, {"director_switch", false},
               {"bank_switch", false},     {"pitch_switch", false},    {"turn_handle_dec", true},
               {"turn_handle=0", false},   {"turn_handle_inc", true}};
  // Must equal the number of entries in areas, or the strips stop matching the boxes.
  constexpr int kAreas = 8;
  int strip = 0;
  for (const auto& a : areas) {
    frame::AreaOptions opt;
    opt.box = panel.strip(strip++, kAreas);
    // Only the turn handle's two step areas repeat while held; the rest act once per left click.
    if (a.repeat) opt.flags = frame::kMouseLeft | frame::kMouseRepeat;
    frame::mirror(panel, pult, a.label, opt);
  }
}

void define_system(frame::Module& m) {
  frame::GaugeDef& g = m.gauge("ABSU_sys");
  g.every_frame(absu_frame);
  g.on(frame::kPreInitialize, [] {
    SurfaceSends out;
    // Before initialization, a single stabilizer event with value 0 is sent.
    send_surface(out, kStabilizerEvent, 0.0);
    send_all(out);
  });
  // After the configuration is read (navcomplex/systems_gauges.cpp).
  g.on(frame::kConnectWindow, [] {
    // Runs after the configuration is read, so panel_auto decides whether the panel's automatic
    // window countdown starts; the gyros are seeded from the tick variable.
    g_absu.panel_auto_frames = frame::systems().config.panel_auto == 1 ? kAutoOpenFrames : 0;
    gyros_seed(g_gyros, frame::read_var(kTickVar));
    coefficients_start();
  });
}

}  // namespace

// Accessors to the file's records; the const ones give other systems read access only.
AbsuState& absu() { return g_absu; }
const AbsuWarnings& absu_warnings() { return g_warn; }
const FrameValues& absu_frame_values() { return g_frame; }
const ServoAvailability& servo_availability() { return g_servo; }
AtState& autothrottle() { return g_at; }
GlideMemory& glide_memory() { return g_glide; }
const GyroState& vertical_gyros() { return g_gyros; }
const Attitude& gyro_attitude() { return g_gyros.attitude; }

// define_pult runs before define_click_panel, whose mirrors look up ABSU_Pult's areas by label.
void define_absu(frame::Module& m) {
  define_system(m);
  define_stabilizer_gauges(m);
  define_pult(m);
  define_click_panel(m);
  define_at_pult(m);
}

}  // namespace autopilot
