// libFuzzer target for the guidance's frame: the input is a gain set (raw
// doubles: a damaged coefficient file or tuning panel), then a run of
// frames, each two control bytes (modes, handle, source, pause, selector)
// and the frame's reals as raw doubles (any bit pattern: NaN, infinities,
// huge), passed through the hold of the last finite values as ABSU_sys
// does. Whatever arrives, every command and memory stays finite and the
// bank command within the turn handle's 30 degrees.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "autopilot/absu_guidance.h"
#include "tests/fuzz/fuzz_input.h"

using fuzz::check;
using fuzz::Reader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace autopilot;
  Reader r{data, size};
  GainSet k{};
  double gains[8];
  if (!r.take(gains, sizeof gains)) return 0;
  k.ap_kurs_kp = gains[0];
  k.ap_kurs_kd = gains[1];
  k.ap_kurs_ki = gains[2];
  k.ap_vor_kp = gains[3];
  k.ap_zah_kd = gains[4];
  k.ap_nvu_kd = gains[5];
  k.ap_h_ki = gains[6];
  k.ap_v_ki = gains[7];
  GuidanceState g{};
  GuidanceInputs last{};
  for (int frame = 0; frame < 2000; ++frame) {
    std::uint8_t ctl = 0, more = 0;
    if (!r.take(&ctl, 1) || !r.take(&more, 1)) break;
    double v[16];
    if (!r.take(v, sizeof v)) break;
    GuidanceInputs in{};
    in.lat_mode = static_cast<std::int8_t>(ctl & 7);
    in.lat_active = static_cast<std::int8_t>((ctl >> 3) & 7);
    in.lon_active = static_cast<std::int8_t>(3 + ((ctl >> 6) & 3));
    in.landing_mode = more & 1;
    in.handle_neutral = (more >> 1) & 1;
    in.frame_active = (more >> 2) & 1;
    in.nav_source = (more >> 3) & 1;
    in.turbulence_mode = (more >> 4) & 1;
    in.course_knob_dir = (more >> 5) & 1;
    in.to_from = {(more >> 6) & 1 ? 2 : 1, (more >> 7) & 1 ? 2 : 1};
    in.pitch_engaged = 1;
    in.psi = v[0];
    in.zk_error = v[1];
    in.course_error = v[2];
    in.p = v[3];
    in.psi_mag = v[4];
    in.v_x = v[5];
    in.v_y = v[6];
    in.h_baro = v[7];
    in.w2 = in.a_w = v[8];
    in.v_s = in.v_lead = v[9];
    in.m_s = in.m_lead = v[10];
    in.cdi = {v[11], v[12]};
    in.radial = {v[13], v[13]};
    in.turn_handle = v[14];
    in.sensor_deviation = in.sensor_speed = in.sensor_track_error = v[15];
    hold_inputs(in, last);
    bank_select_step(g, in);
    heading_step(g, k, in);
    memories_step(g, k, in);
    lateral_step(g, k, in);
    copy_nvu(g, NvuCopy{v[2], v[9], v[0], v[7], 1});
    if (std::fabs(g.bank_cmd) > 30.0) __builtin_trap();
    for (double x : {g.bank_cmd, g.heading_cmd, g.heading_error, g.held_heading, g.nvu_cmd,
                     g.vor_cmd, g.loc_cmd, g.vor_intercept, g.loc_integrator, g.needle,
                     g.memories.altitude_pitch, g.memories.speed_pitch, g.memories.mach_pitch,
                     g.nvu.drift, g.nvu.ground_speed, g.nvu.active_z})
      check(x);
  }
  return 0;
}
