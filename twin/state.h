// The twin module's module-wide state: the flags many of its gauges read,
// the configuration, and the records of its system gauges and shared
// instruments. One TwinState per module, reached through twin_state().
#pragma once

#include "frame/host.h"
#include "smallmods/instruments.h"
#include "twin/autopilot.h"
#include "twin/autopilot_gauges.h"
#include "twin/config.h"
#include "twin/gau_sound.h"
#include "twin/heading.h"
#include "twin/joyset.h"
#include "twin/keyboard.h"
#include "twin/kursmp.h"
#include "twin/nas1.h"
#include "twin/navgau.h"

namespace twin {

struct TwinFlags {
  int dc_power = 0;          // computed every frame by NAVGAU_System
  int manual_via_gauge = 0;  // joystick roll and pitch sent by A_Pilot; Gau_upr_key
  int sound_on = 1;          // GauSound_key
};

// NAVGAU_System's variable records.
struct NavgauVars {
  frame::ModuleVar battery_master = smallmods::module_var(var::kBatteryMaster);
  frame::ModuleVar generator = smallmods::module_var(var::kGenerator);
  frame::ModuleVar bus = smallmods::module_var(var::kBusVoltage);
};

struct TwinState {
  TwinFlags flags{};
  TwinConfig config{};
  NavgauVars navgau_vars{};
  NavOwnership nav_own{};
  KursMp kurs{};
  KursVars kurs_vars{};
  KeyboardSkan keyboard{};
  GauSoundState sound{};
  TwinSoundInputs sound_inputs{};
  ApState ap{};
  TwinJoyState joy{};
  ApVars ap_vars{};
  HeadingSystems heading{};
  HeadingVars heading_vars{};
  Nas1 nas{};
  Nas1Vars nas_vars{};
  JoySetPanels joyset{};
  smallmods::MachIndicator mach{.critical_mach = 0.65};  // critical_mach from m_ogr
  smallmods::Transponder transponder{};
  smallmods::Thermometer amb_temp{};
};

TwinState& twin_state();

}  // namespace twin
