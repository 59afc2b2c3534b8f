// Micro-benchmarks of the twin's joystick setup panels (Google Benchmark):
// one save of each panel into a configuration file of the usual size (text
// and atomic replace), and the text alone. Run build/bin/twin_joyset_bench;
// whole frames are measured by `gaugehost bench`.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/text.h"
#include "twin/config.h"
#include "twin/joyset.h"

namespace {

// Every section of the file, as a user's would hold it.
std::string full_file() {
  std::string t = "[system]\r\nap_el_ogr=60\r\nruchn_upr_gau=1\r\n[joy_kanal]\r\nkren_kanal=1\r\n";
  t += "[joy_key]\r\nkn1_vkl=3\r\n[kanal_fr]\r\n";
  for (int n = 1; n <= twin::kChannels; ++n)
    t += "kanal_" + std::to_string(n) + "=" + twin::channel_default(n) + "\r\n";
  return t;
}

void BM_JoySetSave(benchmark::State& state) {
  const auto panel = static_cast<twin::JoyPanel>(state.range(0));
  const twin::TwinConfig c = twin::default_config();
  const std::string path =
      (std::filesystem::temp_directory_path() / "twin_joyset_bench.cfg").string();
  std::ofstream(path, std::ios::binary) << full_file();
  for (auto _ : state) benchmark::DoNotOptimize(twin::joyset_save_to(c, panel, path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_JoySetSave)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_JoySetText(benchmark::State& state) {
  const auto panel = static_cast<twin::JoyPanel>(state.range(0));
  const twin::TwinConfig c = twin::default_config();
  const std::string old = full_file();
  for (auto _ : state) benchmark::DoNotOptimize(twin::joyset_text(c, panel, old));
}
BENCHMARK(BM_JoySetText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
