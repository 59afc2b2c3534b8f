/*
 * Defines NAVGAU_System. On the connect-window event, it loads the configuration profile and
 * copies its settings into the shared TwinState. Every frame, it runs each entry of the kSteps
 * table in table order on that state. Because dc_power is first, the power flag is set before any
 * other step of the frame runs.
 */
#include "twin/navgau.h"

#include <cmath>
#include <cstdint>

#include "frame/builder.h"
#include "frame/numeric.h"
#include "frame/profile.h"
#include "platform/platform.h"
#include "twin/state.h"

namespace twin {

namespace {

// Reads the three module variables every frame and stores the result in s.flags.dc_power.
void step_dc_power(TwinState& s) {
  NavgauVars& v = s.navgau_vars;
  s.flags.dc_power = dc_power(frame::read_var(v.battery_master), frame::read_var(v.generator),
                              frame::read_var(v.bus));
}

// No NAS-1 coupling without stabilisation.
void step_coupling_guard(TwinState& s) { ap_coupling_guard(s.ap); }

constexpr NavgauStep kSteps[] = {
    {"dc_power", step_dc_power},
    {"sim_running", step_sim_running},
    {"coupling_guard", step_coupling_guard},
    {"heading_systems", step_heading_systems},
    {"nas1", step_nas1},
    {"kurs_receivers", step_kurs_receivers},
    {"station_discrimination", step_station_discrimination},
};

}  // namespace

int dc_power(double battery_master, double generator, double bus_volts) {
  // Summed wide: two saturated 32-bit values never overflow.
  const std::int64_t sum = std::int64_t{frame::to_int(battery_master)} + frame::to_int(generator);
  // Power needs a non-zero sum and a finite, non-zero bus voltage. For example, battery 1 and
  // generator -1 sum to 0, so there is no power despite the voltage.
  return sum != 0 && std::isfinite(bus_volts) && bus_volts != 0.0 ? 1 : 0;
}

std::span<const NavgauStep> navgau_steps() { return kSteps; }

// The configuration is read before it is copied into the flags and the Mach indicator.
// heading_connect runs last, after the configuration is in place.
void navgau_connect(TwinState& s) {
  s.config = read_config(frame::Profile::load(platform::module_path(kConfigFile)));
  s.flags.manual_via_gauge = s.config.ruchn_upr_gau == 1 ? 1 : 0;
  s.mach.critical_mach = s.config.m_ogr;
  heading_connect(s);
}

void navgau_frame(TwinState& s) {
  // Every step runs every frame, in the order of kSteps.
  for (const NavgauStep& step : kSteps) step.step(s);
}

void define_navgau(frame::Module& m, TwinState& s) {
  frame::GaugeDef& g = m.gauge("NAVGAU_System");
  g.on(frame::kConnectWindow, [&s] { navgau_connect(s); });
  g.every_frame([&s] { navgau_frame(s); });
}

}  // namespace twin
