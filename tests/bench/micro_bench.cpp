// Micro-benchmarks of the frame's per-frame helpers (Google Benchmark). Run
// build/bin/micro_bench; whole frames are measured by `gaugehost bench`.
#include <benchmark/benchmark.h>

#include <string>

#include "frame/numeric.h"
#include "frame/patterns.h"
#include "frame/profile.h"
#include "frame/text.h"

namespace {

// Steps of 0.37 make the value and its fraction differ from one iteration to the next; each
// iteration splits once and then shows all four drums.
void BM_DrumCounter(benchmark::State& state) {
  double x = 0.0;
  for (auto _ : state) {
    const frame::DrumValues d = frame::drum_split(x, 4);
    for (int k = 0; k < 4; ++k) benchmark::DoNotOptimize(frame::drum_show(d, k));
    x += 0.37;
  }
}
BENCHMARK(BM_DrumCounter);

void BM_FormatValue(benchmark::State& state) {
  // Eight bytes leave room above the capacity of 6 passed below. The input starts at -123.4, six
  // characters under "%5.1f", and its width changes as it climbs through zero.
  char buf[8];
  double x = -123.4;
  for (auto _ : state) {
    benchmark::DoNotOptimize(frame::format_value(buf, 6, "%5.1f", x));
    x += 0.1;
  }
}
BENCHMARK(BM_FormatValue);

void BM_ProfileParse(benchmark::State& state) {
  // The text mixes CRLF and LF line ends, with quoted values and spaces around '=' in the forty
  // generated keys.
  std::string text = "[system]\r\nnvu_v52_100=1\r\npanel_auto=1\r\nups_percent=67\r\n[sound]\r\n";
  for (int i = 0; i < 40; ++i) text += "key_" + std::to_string(i) + " = \"" + std::to_string(i) + "\"\n";
  for (auto _ : state) {
    frame::Profile p = frame::Profile::parse(text);
    benchmark::DoNotOptimize(p.integer("system", "nvu_v52_100", "0"));
  }
}
BENCHMARK(BM_ProfileParse);

void BM_Wrap360(benchmark::State& state) {
  // Starting at -720 and stepping 1.7, the inputs lie mostly outside (0, 360), unlike the in-range
  // case below.
  double x = -720.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(frame::wrap360(x));
    x += 1.7;
  }
}
BENCHMARK(BM_Wrap360);

// Headings as the gauges mostly pass them: already inside (0, 360).
void BM_Wrap360InRange(benchmark::State& state) {
  double x = 0.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(frame::wrap360(x));
    // Resets to 0.5 before passing 359, so every input stays inside (0, 360).
    x = x < 359.0 ? x + 0.7 : 0.5;
  }
}
BENCHMARK(BM_Wrap360InRange);

void BM_ToInt(benchmark::State& state) {
  // Steps of 0.37 from -1e5 give non-integer negative inputs, reaching positive ones only after
  // about 270,000 iterations.
  double x = -1e5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(frame::to_int(x));
    x += 0.37;
  }
}
BENCHMARK(BM_ToInt);

}  // namespace

BENCHMARK_MAIN();
