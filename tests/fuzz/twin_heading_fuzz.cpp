// libFuzzer target for the twin's heading systems and NAS-1 on hostile
// inputs: the input is a run of frames, each a control byte (switches,
// knob steps, matching, coupling, counting) and host values as raw doubles
// (any bit pattern: NaN, infinities, huge). Whatever arrives, every state
// value stays finite, the angles that are brought into range stay there,
// and the drift needle's input stays within its limits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/fuzz_input.h"
#include "twin/heading.h"
#include "twin/nas1.h"

using fuzz::check;
using fuzz::Reader;

namespace {

void check360(double v) {
  if (!(v >= 0.0 && v <= 360.0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace twin;
  Reader r{data, size};
  HeadingSystems h;
  Nas1 n;
  double v[10];
  if (!r.take(v, 2 * sizeof(double))) return 0;
  read_position(h, v[0], v[1]);
  gik_connect(h, v[0]);
  gpk_connect(h, v[1]);
  for (int frame = 0; frame < 2000; ++frame) {
    std::uint8_t ctl = 0;
    if (!r.take(&ctl, 1) || !r.take(v, sizeof v)) break;
    const int dc = ctl & 1;
    switch ((ctl >> 1) & 7) {
      case 0: h.pt1000_switch ^= 1; break;
      case 1: h.gik_switch ^= 1; break;
      case 2: h.gpk_switch ^= 1; break;
      case 3: gpk_set_turn(h, dc, (ctl & 16) ? 2.0 : -0.25, (ctl & 16) ? 2 : -1); break;
      case 4: gpk_course_turn(h, (ctl & 16) ? 1 : -1); break;
      case 5: h.matching_frames = kMatchingFrames; break;
      case 6: map_angle_step(n, (ctl & 16) ? 5.0 : -0.25); break;
      default: n.count_on ^= 1; break;
    }
    read_position(h, v[0], v[1]);
    h.true_heading = read_heading(v[2], h.true_heading);
    h.magnetic_heading = read_heading(v[3], h.magnetic_heading);
    sim_running_step(n, v[9], v[4]);
    convergence_step(h);
    gik_step(h, dc, v[4]);
    gpk_step(h, dc, v[4]);
    gpk_pult_frame(h);
    matching_frame(h);
    doppler_step(n, v[5], v[6], v[7], v[8]);
    nas1_count(n, h.gpk_heading, v[9], (ctl >> 5) & 1);
    for (double x : {h.latitude, h.longitude, h.convergence, h.conv_lon_ref, h.gpk_drift,
                     h.gpk_heading, h.gik_offset, h.gik_heading, h.gik_error, n.v_long, n.v_lat,
                     n.ground_speed, n.drift, n.coord_s, n.coord_v, n.coord_s2, n.coord_v2,
                     n.lbu_z, n.sim_rate})
      check(x);
    for (double x : {h.true_heading, h.magnetic_heading, h.gpk_gyro, h.gpk_set, h.gpk_course,
                     h.gik_unit, h.kppm_heading, n.map_angle, n.track})
      check360(x);
    if (!(std::fabs(h.convergence) <= 360.0) || !(std::fabs(h.gik_error) <= 180.0)) __builtin_trap();
  }
  return 0;
}
