// Micro-benchmark of the autothrottle (Google Benchmark): one frame in speed
// hold with the speed wandering, the panel's frame and the sends included.
// Run build-release/bin/at_bench; whole frames of ABSU_sys are measured by
// `gaugehost bench examples/bench/full_panel.gh --per-gauge`.
#include <benchmark/benchmark.h>

#include <cmath>

#include "autopilot/absu.h"
#include "autopilot/absu_at.h"
#include "autopilot/absu_laws.h"

namespace {

using namespace autopilot;

void BM_AutothrottleFrame(benchmark::State& state) {
  AtState at{};
  AbsuState s{};
  AtInputs in{};
  in.frame_active = 1;
  in.levers = {0.6, 0.6, 0.6};
  in.joy_valid = {1, 1, 0};
  in.joy = {9000.0, 9000.0, 0.0};
  at.power_switch = at.at_power = 1;
  at.at_mode = 2;
  at.at_active = 1;
  at.ias_source = 1;
  at.speed_setting_1 = 400.0;
  long n = 0;
  for (auto _ : state) {
    const double t = static_cast<double>(++n) / 18.0;
    in.ias_captain = in.ias_second = 400.0 + 3.0 * std::sin(0.1 * t);
    in.a_v1_f = std::cos(0.1 * t);
    SurfaceSends out;
    at_step(at, s, in, out);
    at_pult_frame_step(at);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_AutothrottleFrame);

}  // namespace

BENCHMARK_MAIN();
