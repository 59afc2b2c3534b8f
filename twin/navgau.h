// NAVGAU_System: the twin's navigation, radio and power simulation. Service
// 14 reads the configuration file and draws the heading systems' starting
// headings; service 6 runs one step table in a fixed
// order. The order, as the systems arrive: dc_power; sim_running and the
// coupling guard; heading systems; NAS-1; ADF step; receiver reads, tuning
// and the RSBN frame step; DME and COM tuning; apparent vertical and turn
// cut-off; station discrimination last.
#pragma once

#include <span>

#include "frame/host.h"

namespace frame {
class Module;
}

namespace twin {

struct TwinState;

// Module variables NAVGAU_System reads.
namespace var {
inline constexpr frame::u32 kGenerator = 363;       // integer part counts
inline constexpr frame::u32 kBatteryMaster = 364;   // the switch AZS_AKK shows
inline constexpr frame::u32 kBusVoltage = 753;      // volts
}  // namespace var

// DC power: (int)364 + (int)363, times the bus voltage, non-zero. A bus that
// is not finite is no power.
int dc_power(double battery_master, double generator, double bus_volts);

struct NavgauStep {
  const char* name;
  void (*step)(TwinState& s);
};
// The frame's steps in order.
std::span<const NavgauStep> navgau_steps();

// Service 14: the configuration file, then what it sets in the module.
void navgau_connect(TwinState& s);
// Service 6.
void navgau_frame(TwinState& s);

void define_navgau(frame::Module& m, TwinState& s);

}  // namespace twin
