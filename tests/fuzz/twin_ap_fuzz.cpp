// libFuzzer target for the twin's autopilot frame: the input is a run of
// frames, each a control byte (panel clicks, stick buttons, power, ground,
// pause) and host values as raw doubles (any bit pattern: NaN, infinities,
// huge), the counter stepping by the next byte. Whatever arrives, the
// record stays finite and every aileron and elevator command within full
// deflection.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/fuzz_input.h"
#include "twin/autopilot.h"
#include "twin/config.h"

using fuzz::check;
using fuzz::Reader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace twin;
  Reader r{data, size};
  TwinConfig c = default_config();
  c.kn1 = {1, 2, 3, 4, 5, 6, 7};
  c.joy_kanal = {1, 2, 0, 0, 3, 0};
  ApState ap;
  TwinJoyState joy;
  joy.available = {1, 0};
  joy.has_z = {1, 0};
  TwinApInputs in;
  in.frequency = 10'000'000;
  for (int frame = 0; frame < 2000; ++frame) {
    std::uint8_t ctl = 0, step = 0;
    if (!r.take(&ctl, 1) || !r.take(&step, 1)) break;
    double v[8];
    if (!r.take(v, sizeof v)) break;
    switch (ctl & 15) {
      case 0: ap.ap_breaker ^= 1; break;
      case 1: ap_power_click(ap, in.dc_power); break;
      case 2: ap_engage_click(ap); break;
      case 3: ap_turn_knob(ap, (ctl & 16) ? 1 : -1); break;
      case 4: ap_turn_knob_zero(ap); break;
      case 5: ap_pitch_wheel(ap, 1, (ctl & 16) ? 1 : -1, v[7]); break;
      case 6: ap_altitude_click(ap); break;
      case 7: ap_heading_selector(ap, ctl >> 6); break;
      case 8: ap_coupling_button(ap); break;
      case 9: ap_keyboard_disconnect(ap, in.dc_power); break;
      case 10: ap_pitch_switch_click(ap); break;
      case 11: ap_stab_click(ap); break;
      default: break;
    }
    in.dc_power = (ctl >> 4) & 1;
    in.on_ground = (ctl >> 5) & 1;
    in.sim_running = ((ctl >> 6) & 1) ^ 1;
    in.manual_via_gauge = ctl >> 7;
    in.counter += static_cast<std::int64_t>(step) * 100'000;
    in.bank = v[0];
    in.pitch = v[1];
    in.agd_bank = v[0];
    in.agd_pitch = v[1];
    in.vertical_speed = v[2];
    in.pressure = v[3];
    in.elevator_pos = v[4];
    in.aileron_pos = v[5];
    in.gik_heading = in.gpk_heading = v[6];
    in.nas_z = v[7];
    in.joy[0] = MmJoyReading{(step & 1) != 0, v[4], v[5], v[6], v[7],
                             static_cast<std::uint32_t>(step) * 0x01010101u};
    const ApEvents ev = ap_frame(ap, joy, c, in);
    for (int i = 0; i < ev.n; ++i) {
      const ApEvent& e = ev.e[static_cast<std::size_t>(i)];
      if (e.id != event::kElevatorTrimSet && (e.value < -16384 || e.value > 16384)) __builtin_trap();
    }
    ap_panel_frame(ap);
    for (double x : {ap.pitch_ref, ap.bank_command, ap.heading_ref, ap.turn_knob, ap.alt_ref,
                     ap.roll_integral, ap.pitch_integral, ap.heading_integral, ap.bank_rate,
                     ap.pitch_rate, ap.vs_rate, ap.elev_filtered, ap.input_filtered,
                     ap.roll_offset, ap.pitch_offset, ap.bank_demand, ap.intercept})
      check(x);
    for (double s : joy.slots)
      if (!(s >= 0.0 && s <= 65535.0)) __builtin_trap();
  }
  return 0;
}
