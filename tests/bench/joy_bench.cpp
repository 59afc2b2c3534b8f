// Micro-benchmarks of the joystick layer (Google Benchmark): one save of
// joy.cfg (text and atomic replace), the text alone, and one JoySYS frame
// over four controllers with every channel assigned, without a backend.
// Run build/bin/joy_bench; whole frames are measured by `gaugehost bench`.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/joy.h"

namespace {

// Every axis and key channel is assigned, devices cycling 0..3 and axes 0..7, so each part of the
// save and the frame has work to do.
input::JoySys assigned_everywhere() {
  input::JoySys s{};
  for (int n = 1; n <= input::kAxisChannels; ++n) {
    input::AxisChannel& a = input::axis_at(s, n);
    a.device = (n - 1) % 4;
    a.axis = (n - 1) % 8;
    a.linearity = 1.5;
    a.filter = 20.0;
  }
  for (int n = 1; n <= input::kKeyChannels; ++n) {
    input::KeyChannel& k = input::key_at(s, n);
    k.device = (n - 1) % 4;
    // Every fifth key channel gets a button number from 200 up, outside the 0..31 range the others
    // use.
    k.button = n % 5 != 0 ? (n - 1) % 32 : 200 + n % 8;
  }
  return s;
}

void BM_JoySave(benchmark::State& state) {
  const input::JoySys s = assigned_everywhere();
  // A fixed file in the temp directory, removed once timing ends.
  const std::string path =
      (std::filesystem::temp_directory_path() / "joy_bench_joy.cfg").string();
  for (auto _ : state) benchmark::DoNotOptimize(input::joy_save_to(s, path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_JoySave)->Unit(benchmark::kMicrosecond);

void BM_JoyCfgText(benchmark::State& state) {
  const input::JoySys s = assigned_everywhere();
  // The previous text is built once and passed in each time, so only the text step is timed.
  const std::string old = input::joy_cfg_text(s, "");
  for (auto _ : state) benchmark::DoNotOptimize(input::joy_cfg_text(s, old));
}
BENCHMARK(BM_JoyCfgText)->Unit(benchmark::kMicrosecond);

void BM_JoyFrame(benchmark::State& state) {
  // Static, so the channel state carries across every iteration and run of this benchmark.
  static input::JoySys s = assigned_everywhere();
  std::vector<input::JoyObjectEntry> axes(8);
  for (int a = 0; a < 8; ++a)
    axes[static_cast<std::size_t>(a)].type =
        a < 6 ? static_cast<platform::JoyObjectType>(a) : platform::JoyObjectType::kSlider;
  axes[7].slider_tag = 0x10001;
  // Buttons and POVs share one vector of 32 entries.
  std::vector<input::JoyObjectEntry> objects(32);
  std::vector<input::JoyDevice> table(4);
  for (input::JoyDevice& d : table) {
    d.axes = axes.data();
    d.axes_found = 8;
    d.buttons = objects.data();
    d.buttons_found = 32;
    d.povs = objects.data();
    d.povs_found = 1;
  }
  input::JoyFrameIn in;
  in.table = table.data();
  in.count = 4;
  int k = 0;
  for (auto _ : state) {
    for (input::JoyDevice& d : table) {
      // Axis 0 sweeps -16383..16383 and the POV steps 0..31500 in 4500s; the tick advances every
      // third frame.
      d.state.axes[0] = k % 32767 - 16383;
      d.state.povs[0] = static_cast<std::uint32_t>(k % 8 * 4500);
    }
    in.tick = k / 3;
    input::JoyEvents ev;
    input::joy_frame(s, in, ev);
    benchmark::DoNotOptimize(ev.count);
    ++k;
  }
}
BENCHMARK(BM_JoyFrame);

}  // namespace

BENCHMARK_MAIN();
