// A_Pilot, AP_Pult_X and AZS_Autopilot over the autopilot of autopilot.h,
// and the inputs A_Pilot gathers for its frame.
#pragma once

#include "frame/host.h"
#include "smallmods/instruments.h"
#include "twin/autopilot.h"

namespace frame {
class Module;
}

namespace twin {

struct TwinState;

// A_Pilot's variable records.
struct ApVars {
  frame::ModuleVar on_ground = smallmods::module_var(var::kOnGround);
  frame::ModuleVar aileron = smallmods::module_var(var::kAileronPos);
  frame::ModuleVar elevator = smallmods::module_var(var::kElevatorPos);
  frame::ModuleVar trim = smallmods::module_var(var::kElevatorTrimPos);
  frame::ModuleVar pressure = smallmods::module_var(var::kAmbientPressure);
  frame::ModuleVar vertical_speed = smallmods::module_var(var::kVerticalSpeed);
  frame::ModuleVar bank = smallmods::module_var(var::kBank);
  frame::ModuleVar pitch = smallmods::module_var(var::kPitch);
};

// The attitude indicator's gyro bank and pitch (host 79 and 77 until it
// arrives).
void agd_attitude_input(ApVars& v, double* bank, double* pitch);

// One frame's inputs: host values, other systems' values, joystick reads.
TwinApInputs ap_inputs(TwinState& s);
// Service 14: which joysticks there are and their Z and R axes.
void ap_query_joysticks(TwinJoyState& j);

void define_autopilot(frame::Module& m, TwinState& s);

}  // namespace twin
