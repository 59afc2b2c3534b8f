// The strip chart writer on a long recording: 10^5 frames of 10 values to
// SVG and CSV (Google Benchmark; milliseconds per plot).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/strip_chart.h"

namespace {

void BM_Plot100kFrames10Values(benchmark::State& state) {
  constexpr int kFrames = 100000;
  std::vector<double> time(kFrames);
  std::vector<host::StripSeries> series(10);
  for (int k = 0; k < 10; ++k) series[static_cast<std::size_t>(k)].name = "world v" + std::to_string(k);
  for (int i = 0; i < kFrames; ++i) {
    time[static_cast<std::size_t>(i)] = i / 18.0;
    for (int k = 0; k < 10; ++k)
      host::add_sample(series[static_cast<std::size_t>(k)], std::sin(i * 0.001 * (k + 1)) * 100.0,
                       true);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(host::strip_chart_svg("bench", time, series));
    benchmark::DoNotOptimize(host::strip_chart_csv(time, series));
  }
}
BENCHMARK(BM_Plot100kFrames10Values)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
