// Micro-benchmark of the guidance (Google Benchmark): one frame of every
// step in localizer mode with altitude hold, the beam law tracking a needle
// that wanders, as ABSU_sys runs them. Run build/bin/guidance_bench; whole
// frames of ABSU_sys are measured by `gaugehost bench examples/ap-localizer.gh
// --per-gauge`.
#include <benchmark/benchmark.h>

#include <cmath>

#include "autopilot/absu_guidance.h"

namespace {

using namespace autopilot;

void BM_GuidanceFrame(benchmark::State& state) {
  GuidanceState g{};
  const GainSet k{};
  GuidanceInputs in{};
  in.lat_mode = in.lat_active = 7;
  in.lon_active = 5;
  in.pitch_engaged = 1;
  in.frame_active = 1;
  in.v_x = 370.0;
  in.h_baro = 600.0;
  in.radial[0] = 264.0 / 360.0 * 65536.0;
  NvuCopy nvu{};
  nvu.drift = 5.0;
  nvu.ground_speed = 400.0;
  long n = 0;
  for (auto _ : state) {
    const double t = static_cast<double>(++n) / 18.0;
    in.cdi[0] = 60.0 * std::sin(0.05 * t);
    in.psi = in.psi_mag = 84.0 + 3.0 * std::sin(0.05 * t);
    in.v_y = 10.0 * std::cos(0.05 * t);
    in.p = std::cos(t);
    in.w2 = 0.5 * std::sin(0.1 * t);
    bank_select_step(g, in);
    heading_step(g, k, in);
    memories_step(g, k, in);
    lateral_step(g, k, in);
    copy_nvu(g, nvu);
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_GuidanceFrame);

}  // namespace

BENCHMARK_MAIN();
