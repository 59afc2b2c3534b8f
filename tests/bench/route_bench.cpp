// Micro-benchmarks of the route editor (Google Benchmark): a route file read
// as VirtNav reads it (at most 4096 bytes, decoded into the route), the
// decoding alone, a leg entry into the navigation computer, and the editor's
// idle frame. Run build/bin/route_bench; for figures, a Release build of it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "nav/nvu.h"
#include "nav/nvu_panels.h"
#include "nav/route.h"
#include "nav/route_editor.h"
#include "nav/tks.h"
#include "platform/platform.h"
#include "radio/rsbn.h"

namespace {

nav::Route sample_route() {
  nav::Route r;
  r.count = 31;
  for (int i = 1; i <= nav::kRouteLegs; ++i) {
    r.z[i] = 0.5 * i;
    r.len[i] = 100.0 + i;
    r.zpu[i] = 10.0 * i;
    r.beacon_ok[i] = i % 2;
    r.beacon_s[i] = -30.0;
    r.beacon_z[i] = 4.0;
    r.map_angle[i] = 10.0;
    r.lur[i] = 12;
    r.rsbn_channel[i] = 35;
  }
  return r;
}

struct Records {
  nav::NvuState nvu{};
  nav::NvuPanel panel{};
  radio::RsbnState rsbn{};
  nav::TksState tks{};
  nav::TksPanel tks_panel{};
  nav::RouteTargets targets{nvu, panel, rsbn, tks, tks_panel};
};

void BM_RouteFileRead(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("route_bench_" + std::to_string(platform::process_id()));
  nav::RouteImage image{};
  nav::route_encode(sample_route(), image);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  nav::RouteEditor e{};
  for (auto _ : state) {
    const std::optional<std::string> bytes = platform::read_file(path.string(), nav::kRouteImageBytes);
    e.load_file_request = 1;
    nav::route_file_read(e, bytes ? std::optional<std::string_view>(*bytes) : std::nullopt);
    benchmark::DoNotOptimize(e.route.count);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_RouteFileRead);

void BM_RouteDecode(benchmark::State& state) {
  nav::RouteImage image{};
  nav::route_encode(sample_route(), image);
  nav::Route r;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nav::route_decode(image, r));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RouteDecode);

void BM_RouteLegEntry(benchmark::State& state) {
  Records rec;
  rec.nvu.powered = 1;
  nav::RouteEditor e{};
  e.route = sample_route();
  int leg = 1;
  for (auto _ : state) {
    e.leg_index = leg;
    nav::route_enter_leg(e, rec.targets);
    benchmark::DoNotOptimize(rec.nvu.channel[1].zpu);
    leg = leg == 1 ? 2 : 1;  // the first leg enters both channels, a later one fewer
  }
}
BENCHMARK(BM_RouteLegEntry);

void BM_RouteIdleFrame(benchmark::State& state) {
  Records rec;
  nav::RouteEditor e{};
  e.route = sample_route();
  e.leg_index = 3;
  for (auto _ : state) {
    nav::route_frame(e, rec.targets, 0.0);
    benchmark::DoNotOptimize(rec.rsbn.route_channel);
  }
}
BENCHMARK(BM_RouteIdleFrame);

}  // namespace

BENCHMARK_MAIN();
