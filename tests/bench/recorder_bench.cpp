// Micro-benchmark of the flight recorder (Google Benchmark): a frame that
// writes a line (formatted, written and flushed to a file), a frame that
// writes nothing, and the frame that wraps (line 10001: the line, the seek
// back and the header). Run build-release/bin/recorder_bench.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "recorder/recorder.h"
#include "tests/platform/sim_root_hook.h"

namespace {

namespace fs = std::filesystem;
using namespace recorder;

// A simulator folder with the recorder's folder, and a recorder flying with
// its file open.
struct Flight {
  fs::path root;
  RecorderState s{};
  RecorderInputs in{};
  Flight() {
    root = fs::temp_directory_path() / ("recorder_bench_" + std::to_string(platform::process_id()));
    fs::create_directories(root / "gauges" / "Kr300v_cfg" / "MSRP");
    platform::testing::sim_root_dir() = root.string() + "/";
    in.ias_kt = 250.0;
    in.m_kurs = 123.456;
    in.alt_bar = 1234.5;
    in.latitude = 5000000.0;
    in.longitude = 35184372088832.0;
    s.rec_power_1 = s.rec_power_2 = 1;
    frame();
  }
  ~Flight() {
    recorder_close(s);
    fs::remove_all(root);
  }
  void frame() {
    in.sim_time += 1.0 / 18.0;
    in.tick += 1.0;
    recorder_step(s, in);
  }
};

void BM_FrameWritingALine(benchmark::State& state) {
  Flight f;
  for (auto _ : state) {
    f.s.sample_pending = 1;
    f.s.line_count = 0;  // never wraps
    f.frame();
  }
}
BENCHMARK(BM_FrameWritingALine);

void BM_FrameWithoutALine(benchmark::State& state) {
  Flight f;
  for (auto _ : state) {
    f.s.sample_counter = 0;
    f.frame();
  }
}
BENCHMARK(BM_FrameWithoutALine);

void BM_FrameThatWraps(benchmark::State& state) {
  Flight f;
  for (auto _ : state) {
    f.s.sample_pending = 1;
    f.s.line_count = kLinesPerPass;
    f.frame();
  }
}
BENCHMARK(BM_FrameThatWraps);

}  // namespace

BENCHMARK_MAIN();
