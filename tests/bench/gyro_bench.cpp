// Micro-benchmarks of the vertical gyros (Google Benchmark): one frame of
// the three gyros and the monitor in a turn, and one frame of both attitude
// directors' display values. Run build/bin/gyro_bench; whole frames are
// measured by `gaugehost bench tests/bench/attitude.gh --per-gauge`.
#include <benchmark/benchmark.h>

#include "autopilot/absu.h"
#include "autopilot/gyros.h"

namespace {

using namespace autopilot;

void BM_GyroFrame(benchmark::State& state) {
  GyroState g{};
  gyros_seed(g, 1234.0);
  AbsuState s{};
  GyroInputs in{};
  in.powered = {1, 1, 1};
  in.frame_active = 1;
  in.monitor_power = 1;
  in.host.turn_rate = 384.0;
  in.host.vx = 300.0;
  in.host.bank = 330.0;
  for (auto _ : state) {
    gyros_step(g, s, in);
    benchmark::DoNotOptimize(g.attitude);
  }
}
BENCHMARK(BM_GyroFrame);

void BM_IndicatorValues(benchmark::State& state) {
  GyroState g{};
  gyros_seed(g, 1234.0);
  AttitudeIndicators adi{};
  const DirectorOutputs d{};
  double sum = 0.0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      AttitudeIndicator& a = k == 0 ? adi.left : adi.right;
      indicator_frame(a, g.gyro[k], 12.0);
      sum += sphere_pitch(a) + a.bank + a.bank + 90.0 + roll_bar_position(d, 0) +
             pitch_bar_position(d, 0) + loc_index_position(d.loc_index) +
             gs_index_position(d.gs_index) + speed_pointer_position(0, 0.0) +
             director_flag(d.course_flag, 0) + director_flag(d.glide_flag, 0) +
             (gyro_flag_shown(1, 0, 1, g.gyro[k].failed) ? 0.0 : -1.0) + slip_x(a.ball) +
             slip_y(a.ball) + a.knob;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_IndicatorValues);

}  // namespace

BENCHMARK_MAIN();
