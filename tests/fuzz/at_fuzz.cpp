// libFuzzer target for the autothrottle's frame: the input is the two
// gains of the law (raw doubles: a damaged coefficient file), then a run of
// frames, each three control bytes (keys, joystick validity, a panel or key
// action, a damaged saved value) and the frame's reals as raw doubles (any
// bit pattern: NaN, infinities, huge). Whatever arrives, every command,
// integrator, setting and filter stays finite, commands and integrators
// within 0..16384, and every throttle event sends 0..16384.
#include <cstddef>
#include <cstdint>

#include "autopilot/absu.h"
#include "autopilot/absu_at.h"
#include "autopilot/absu_laws.h"
#include "tests/fuzz/fuzz_input.h"

using fuzz::check;
using fuzz::Reader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace autopilot;
  Reader r{data, size};
  double gains[2];
  if (!r.take(gains, sizeof gains)) return 0;
  AtState at{};
  AbsuState s{};
  for (int frame = 0; frame < 2000; ++frame) {
    std::uint8_t ctl = 0, action = 0, damage = 0;
    if (!r.take(&ctl, 1) || !r.take(&action, 1) || !r.take(&damage, 1)) break;
    double v[10];
    if (!r.take(v, sizeof v)) break;
    AtInputs in{};
    in.gain_p = gains[0];
    in.gain_i = gains[1];
    in.frame_active = ctl & 1;
    in.at_off = (ctl >> 1) & 1;
    in.uchod = (ctl >> 2) & 1;
    in.joy_valid = {(ctl >> 3) & 1, (ctl >> 4) & 1, (ctl >> 5) & 1};
    s.go_around = (ctl >> 6) & 1;
    s.approach_armed = (ctl >> 7) & 1;
    s.lat_mode = 7;
    s.lon_mode = 6;
    in.levers = {v[0], v[1], v[2]};
    in.joy = {v[3], v[4], v[5]};
    in.ias_captain = v[6];
    in.ias_second = v[7];
    in.a_v1_f = v[8];
    switch (action & 15) {
      case 1: at_ias_mode(at, s); break;
      case 2: at_wheel(at, +1, true); break;
      case 3: at_wheel(at, -1, true); break;
      case 4: at_power_switch_set(at, s, (action >> 4) & 1); break;
      case 5: at_power_click(at, s, (action >> 4) & 1); break;
      case 6: at_channel_click(at, (action >> 4) % 3, (action >> 6) & 1); break;
      case 7: at.coupled[(action >> 4) % 3] ^= 1; break;
      case 8: at.ias_source ^= 1; break;
      case 9: at.at_mode = static_cast<std::int8_t>((action >> 4) % 5); break;
      case 10: at_director_test_press(at); break;
      case 11: at_channel_test_press(at); break;
      default: break;
    }
    // A damaged saved flight writes a raw value over one field.
    switch (damage & 7) {
      case 1: at.speed_setting_1 = v[9]; break;
      case 2: at.speed_setting_2 = v[9]; break;
      case 3: at.speed_err_f = v[9]; break;
      case 4: at.integrator[(damage >> 3) % 3] = v[9]; break;
      case 5: at.throttle_cmd[(damage >> 3) % 3] = v[9]; break;
      case 6: at.channel_selector = static_cast<std::int8_t>(damage); break;
      default: break;
    }
    SurfaceSends out;
    at_step(at, s, in, out);
    at_pult_frame_step(at);
    alarms_step(s);
    for (int i = 0; i < out.count; ++i) {
      const std::int32_t value = out.list[static_cast<std::size_t>(i)].value;
      if (value < 0 || value > 16384) __builtin_trap();
    }
    for (int n = 0; n < 3; ++n) {
      for (double x : {at.throttle_cmd[n], at.integrator[n]}) {
        check(x);
        if (x < 0.0 || x > 16384.0) __builtin_trap();
      }
    }
    for (double x : {at.speed_setting_1, at.speed_setting_2, at.speed_err_f, at.speed_trend_f})
      check(x);
    if (at.channel_selector < 0 || at.channel_selector > 2) __builtin_trap();
  }
  return 0;
}
