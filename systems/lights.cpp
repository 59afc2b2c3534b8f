/*
 * Frame logic for the light switches and the gear lever. Each function turns switch positions and
 * simulator tokens into picture values or event ids, and 0 means no event. Tokens are compared as
 * integers through frame::to_int. What must persist between frames, the beacon's last token and
 * the gear countdown, lives in references the caller passes in.
 */
#include "systems/lights.h"

#include <cstdint>

#include "frame/numeric.h"

namespace systems {

namespace {
constexpr std::int64_t kGearDeadband = 5;
}  // namespace

double token_picture(double token) { return frame::to_int(token) != 0 ? 1.0 : 0.0; }

u32 beacon_step(int& last, double token) {
  const int now = frame::to_int(token);
  // Example: last 0 and token 1 give kBeaconRose. `last` is updated in every case.
  const u32 e = now > last ? kBeaconRose : now < last ? kBeaconFell : 0;
  last = now;
  return e;
}

Sends landing_lights_step(int mode_kr, int mode_f, int fary_pol, double taxi_token) {
  const bool taxi_on = frame::to_int(taxi_token) != 0;
  Sends s;
  // Each call sends a landing-lights event. Taxi is toggled only when it disagrees with the
  // landing lights.
  if (mode_kr == 1 && mode_f == 1 && fary_pol != 1) {
    s.add(kLandingLightsOff);
    if (taxi_on) s.add(kTaxiLightsToggle);
  } else {
    s.add(kLandingLightsOn);
    if (!taxi_on) s.add(kTaxiLightsToggle);
  }
  return s;
}

double landing_light_value(int mode, int extension) {
  if (mode == 2 && extension == 1) return 1.0;
  return mode == 0 ? -1.0 : 0.0;
}

double extension_value(int sw) { return sw == 1 ? 1.0 : 0.1; }

u32 extension_click(int& sw) {
  sw = sw != 0 ? 0 : 1;
  return sw == 1 ? kLightsExtend : kLightsRetract;
}

WingLight wing_light_step(int sw, int bus, double token) {
  const int lit = frame::to_int(token);
  // The toggle is sent only when token 620 disagrees with the wanted state.
  if (sw == 1 && bus == 1) return WingLight{1.0, lit == 0 ? kWingLightToggle : 0u};
  return WingLight{0.0, lit == 1 ? kWingLightToggle : 0u};
}

void gear_lever_step(GearLever& g, double handle, double position) {
  // Both read as integers; their difference taken in 64 bits.
  const std::int64_t d = std::int64_t{frame::to_int(handle)} - frame::to_int(position);
  if (d > kGearDeadband) {
    g.picture = 0;
    g.frames = kGearNeutralFrames;
  } else if (d < -kGearDeadband) {
    g.picture = 2;
    g.frames = kGearNeutralFrames;
  } else {
    // Within the deadband the picture becomes neutral only once the countdown reaches 0.
    if (g.frames > 0) --g.frames;
    if (g.frames == 0) g.picture = 1;
  }
}

}  // namespace systems
