// The switches that act on the simulator: the exterior and panel light
// switches, the landing and taxi lights with their extension switches, the
// wing light, and the gear lever. Their positions live in the systems state
// (systems/state.h); this record holds what they remember between frames
// and the values they last gave the cockpit model's named variables.
#pragma once

#include <array>
#include <cstdint>

#include "frame/names.h"
#include "frame/patterns.h"

namespace frame {
class Module;
}

namespace systems {

using u32 = std::uint32_t;

// Events sent to the simulator.
inline constexpr u32 kPanelLightsToggle = 65750;  // token 10
inline constexpr u32 kPitotHeatToggle = 65858;    // token 13
inline constexpr u32 kBeaconToggle = 66239;       // token 368
inline constexpr u32 kNavLightsToggle = 66379;    // token 619
inline constexpr u32 kBeaconRose = 66052;
inline constexpr u32 kBeaconFell = 66053;
inline constexpr u32 kLandingLightsOn = 66059;
inline constexpr u32 kLandingLightsOff = 66060;
inline constexpr u32 kTaxiLightsToggle = 66240;   // token 369
inline constexpr u32 kWingLightToggle = 66376;    // token 620
inline constexpr u32 kLightsExtend = 66383;
inline constexpr u32 kLightsRetract = 66384;
inline constexpr u32 kGearUp = 66079;
inline constexpr u32 kGearDown = 66080;

// Up to two events of one frame, in order.
struct Sends {
  std::array<u32, 2> id{};
  int n = 0;
  void add(u32 e) {
    if (n < 2) id[static_cast<std::size_t>(n++)] = e;
  }
};

// Picture of a switch that shows a simulator token: 1 while its integer
// value is not 0, else 0.
double token_picture(double token);

// The beacon: kBeaconRose when token 368 (as an integer) rose since the last
// frame, kBeaconFell when it fell, else 0; `last` keeps the value.
u32 beacon_step(int& last, double token);

// Landing and taxi lights (AZS_LAND_TAXI_Kr, every frame): both mode
// switches off (1) and the wing light switch not 1 switch the landing lights
// off and the taxi lights (token 369) off when on; anything else switches the
// landing lights on and the taxi lights on when off.
Sends landing_lights_step(int mode_kr, int mode_f, int fary_pol, double taxi_token);
// Fary_svet_L / _R: 1.0 in landing mode (2) with the side's extension switch
// on, -1.0 in taxi mode (0), else 0.0.
double landing_light_value(int mode, int extension);
// Fary_v_L / _R of an extension switch: 1.0 on, 0.1 off.
double extension_value(int sw);
// A click on an extension switch: flips it; kLightsExtend when it came on,
// else kLightsRetract.
u32 extension_click(int& sw);

// The wing light (AZS_FARY_Pol, every frame): lit (1.0) while the switch is
// 1 and the bus is live, else 0.0; the toggle event when token 620 (as an
// integer) differs from that, else 0.
struct WingLight {
  double svet_polet;
  u32 event;
};
WingLight wing_light_step(int sw, int bus, double token);

// The gear lever: picture 0 while the handle (331) is more than 5 above the
// gear (333), 2 while more than 5 below, back to 1 (neutral) 700 frames
// after they met.
struct GearLever {
  int picture = 1;
  int frames = 0;
  frame::PanelGate gate{};  // GearKran and GearKran_2P share the step
};
inline constexpr int kGearNeutralFrames = 700;
void gear_lever_step(GearLever& g, double handle, double position);

// Host named variables of the cockpit model.
struct LightNames {
  frame::NamedVar fary_v_l{"Fary_v_L"};
  frame::NamedVar fary_v_r{"Fary_v_R"};
  frame::NamedVar fary_svet_l{"Fary_svet_L"};
  frame::NamedVar fary_svet_r{"Fary_svet_R"};
  frame::NamedVar svet_polet{"Svet_polet"};
};

struct LightsState {
  int beacon_last = 0;     // token 368 of the last frame
  double fary_v_l = 0.0;   // the values last given to the named variables
  double fary_v_r = 0.0;
  double fary_svet_l = 0.0;
  double fary_svet_r = 0.0;
  double svet_polet = 0.0;
  GearLever gear{};
  LightNames names{};
};

LightsState& lights();
// The gear lever's picture, for PP_SOUND_GEAR.
inline int gear_lever_picture() { return lights().gear.picture; }

// The light switches, AZS_FARY_Kr, AZS_FARY_F and the frame work of
// AZS_LAND_TAXI_Kr, AZS_LAND_TAXI_F and AZS_FARY_Pol, GearKran and
// GearKran_2P.
void define_lights(frame::Module& m);

}  // namespace systems
