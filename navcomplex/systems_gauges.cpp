// The gauges that keep the electrical flags and read the configuration file.
#include <cmath>

#include "frame/builder.h"
#include "frame/profile.h"
#include "navcomplex/module.h"
#include "platform/platform.h"
#include "systems/state.h"

namespace frame {

namespace {

// Main bus voltage. Looked up by TKS_sys at service 6; the flags it leaves
// are what every other gauge reads.
constexpr u32 kMainBusVolts = 753;  // 0x2F1
constinit ModuleVar g_bus_volts{kMainBusVolts, nullptr, 0, 0.0, 0.0};

void update_electrical() {
  const double v = read_var(g_bus_volts, kMainBusVolts);
  Electrical& e = systems().electrical;
  e.main_bus_volts = std::isnan(v) ? 0.0 : v;
  e.main_bus = bus_powered(v);
  e.second_bus = 1;
}

Profile load_config() { return Profile::load(platform::module_path(kConfigPath)); }

}  // namespace

void define_systems_state(Module& m) {
  m.gauge("TKS_sys").every_frame(update_electrical);

  // Each reading gauge loads the file once when its window is attached.
  m.gauge("NVU_Sys").on(kConnectWindow, [] { read_nvu_config(load_config(), systems().config); });
  m.gauge("ABSU_sys").on(kConnectWindow, [] { read_absu_config(load_config(), systems().config); });
  m.gauge("MSRP_64_SYS").on(kConnectWindow, [] {
    read_msrp_config(load_config(), systems().config);
  });
  m.gauge("SOUND").on(kConnectWindow, [] { read_sound_config(load_config(), systems().config); });
}

}  // namespace frame
