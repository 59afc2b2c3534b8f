// MSRP_64_SYS, the recorder's system gauge, and its panel MSRP_64_Pult.
#include <cmath>
#include <string>

#include "autopilot/absu.h"
#include "autopilot/absu_laws.h"
#include "autopilot/radio_altimeter.h"
#include "frame/builder.h"
#include "frame/numeric.h"
#include "frame/patterns.h"
#include "nav/tks.h"
#include "radio/baro.h"
#include "radio/radio_sys.h"
#include "recorder/recorder.h"
#include "systems/instruments.h"
#include "systems/state.h"

namespace recorder {

namespace {

// The one recorder state: the system gauge steps it and the panel's controls are bound to its
// fields.
constinit RecorderState g_recorder{};
// Reused every frame. gather rewrites each field except gear_down, which keeps its previous value
// when the gear read is not finite.
RecorderInputs g_in{};

constexpr frame::u32 kTickVar = 1;
constexpr frame::u32 kHourVar = 3;
constexpr frame::u32 kMinuteVar = 4;
constexpr frame::u32 kSecondVar = 5;
constexpr frame::u32 kIasVar = 61;
constexpr frame::u32 kLatitudeVar = 71;
constexpr frame::u32 kLongitudeVar = 72;
constexpr frame::u32 kGearHandleVar = 331;
constexpr frame::u32 kSimTimeVar = 604;
constexpr frame::u32 kN1Var = 626;
constexpr frame::u32 kN2Var = 627;
constexpr frame::u32 kFuelFlowVar = 638;
constexpr frame::u32 kBusVoltsVar = 753;
constexpr frame::u32 kStabilizerVar = 783;
constexpr frame::u32 kElevatorVar = 784;
constexpr frame::u32 kRudderVar = 786;
constexpr frame::u32 kCgVar = 795;

// A recorded value whose owner is not built yet, at its start value.
double spoiler_lever_input() { return 0.0; }  // the tuning panel's spoiler lever

void gather(RecorderInputs& in) {
  in.tick = frame::read_var(kTickVar);
  in.hour = frame::read_var(kHourVar);
  in.minute = frame::read_var(kMinuteVar);
  in.second = frame::read_var(kSecondVar);
  in.sim_time = frame::read_var(kSimTimeVar);
  in.bus_volts = frame::read_var(kBusVoltsVar);
  in.ias_kt = frame::read_var(kIasVar);
  in.latitude = frame::read_var(kLatitudeVar);
  in.longitude = frame::read_var(kLongitudeVar);
  in.stabilizer = frame::read_var(kStabilizerVar);
  in.elevator = frame::read_var(kElevatorVar);
  in.rudder = frame::read_var(kRudderVar);
  in.n1 = frame::read_var(kN1Var);
  in.n2 = frame::read_var(kN2Var);
  in.fuel_flow = frame::read_var(kFuelFlowVar);
  in.cg = frame::read_var(kCgVar);
  const double gear = frame::read_var(kGearHandleVar);
  // to_int is applied only to a finite value; a NaN or infinite read leaves the last gear state.
  if (std::isfinite(gear)) in.gear_down = frame::to_int(gear) != 0 ? 1 : 0;

  // These values are whatever the other systems last wrote when this gauge runs.
  const autopilot::LawState& laws = autopilot::laws();
  const autopilot::FrameValues& f = autopilot::absu_frame_values();
  const autopilot::AbsuState& absu = autopilot::absu();
  const radio::RadioState& r = radio::radio();
  in.m_kurs = nav::tks().mk1_heading;
  in.kren = laws.phi;
  in.tang = laws.theta;
  in.alt_bar = radio::baro().uvo.uvo_std_altitude;
  const autopilot::RadioAltimeter& rv1 = autopilot::radio_altimeters().rv1;
  // An invalid altimeter reports 3000 m. That is above both the 350 m hysteresis limit and the 50
  // m fast-sampling test, so invalid readings give the slow rates.
  in.alt_r = rv1.ap_valid != 0 ? rv1.ap_radio_altitude : 3000.0;
  in.v_y = laws.w1;
  const ::systems::Auasp& auasp = ::systems::instruments().auasp;
  in.alpfa = auasp.aoa_needle;
  in.n_y = auasp.g_recorded;
  in.kolonka = laws.pilot_elevator;
  in.rv_event = laws.elevator_total;
  in.met = laws.elevator_trim;
  in.flaps = f.flap_angle;
  in.on_ground = f.on_ground;
  in.ap_kren = absu.roll_engaged;
  in.ap_tang = absu.pitch_engaged;
  in.at = autopilot::autothrottle().at_active;
  // The lever stays 0, so the spoilers column is always 0.
  in.spoiler_lever = spoiler_lever_input();
  // The marker flag is set while any one of the three marker lights is on.
  in.omi = (r.marker_outer != 0 || r.marker_middle != 0 || r.marker_inner != 0) ? 1 : 0;
  // Config values are read every frame, so a change to speed_min or the one-file mode applies from
  // the next frame.
  const frame::Config& c = frame::systems().config;
  in.ups_percent = c.ups_percent;
  in.speed_min = c.msrp_speed_min;
  in.one_file = c.msrp_one_file;
}

void define_panel(frame::Module& m) {
  RecorderState& s = g_recorder;
  frame::GaugeDef& g = m.gauge("MSRP_64_Pult");
  frame::toggle(g, "rec_power_1", s.rec_power_1);
  frame::toggle(g, "rec_power_2", s.rec_power_2);
  frame::GuardedOptions fast;
  fast.close_sets_on = false;
  fast.guard_label = "fast_rate_guard";
  fast.switch_label = "fast_rate";
  // After the guarded switch has handled a click, fast_rate_clicked starts or clears the 90-frame
  // guard countdown.
  fast.after_click = [&s](frame::u32 flags) { fast_rate_clicked(s, flags); };
  frame::guarded(g, s.fast_rate_guard, s.fast_rate, fast);
  for (int k = 0; k < 9; ++k) {
    const std::string field = "digit_wheel_" + std::to_string(k + 1);
    g.begin_control();
    const std::uint8_t& w = s.digit_wheel[static_cast<std::size_t>(k)];
    // Ten-frame wheel picture showing the digit modulo 10.
    g.icon(field, 10, [&w] { return static_cast<double>(w % 10); });
    frame::step_areas(g, field, frame::kMouseLeft | frame::kMouseRepeat,
                      [&s, k](int dir, frame::u32) { wheel_step(s, k, dir); });
  }
  g.begin_control();
  frame::AreaOptions test;
  test.flags = frame::kMouseLeft | frame::kMouseRepeat;
  // A press sets the 18-frame lamp-test countdown that panel_step runs down.
  g.area("lamp_test_countdown", test, [&s](frame::u32) { lamp_test_pressed(s); });
  // Lamps are labelled 1 to 4 but read lamp_cond 0 to 3.
  for (int n = 0; n < 4; ++n)
    frame::lamp(g, std::to_string(n + 1), s.bus_live, s.lamp_test_countdown,
                [&s, n] { return s.lamp_cond[static_cast<std::size_t>(n)] == 1; });
  // The guard close and the lamp-test countdown advance only as this panel's frames run.
  g.every_frame([&s] { panel_step(s); });
}

}  // namespace

RecorderState& recorder() { return g_recorder; }

void define_recorder(frame::Module& m) {
  RecorderState& s = g_recorder;
  frame::GaugeDef& sys = m.gauge("MSRP_64_SYS");
  sys.every_frame([&s] {
    // Inputs are gathered fresh before each step, so recorder_step never sees the previous frame's
    // values, apart from a kept gear state.
    gather(g_in);
    recorder_step(s, g_in);
  });
  // Closing before the module is killed releases the file handle; each line was already flushed
  // when it was written.
  sys.on(frame::kPreKill, [&s] { recorder_close(s); });
  define_panel(m);
}

}  // namespace recorder
