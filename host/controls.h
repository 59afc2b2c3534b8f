// The aircraft's controls as the host's world keeps them: the surfaces and
// levers the modules' key events and the `controls` verb set, the flaps
// and gear that run toward their handles, and the engines (three at most,
// as many as the airframe has) that follow their levers.
//
// Surfaces keep the last value set, in the units and sense of their
// events (elevator + nose down, aileron + rolls left, rudder + nose left,
// stabilizer + nose up; +-16384 full travel) and act at once: a lag here
// would sit inside the modules' own pitch loop and make it cycle. The last
// event of a frame wins; a surface nothing reaches stays put. Published
// rows follow the catalogue (host/vars.cpp): 313 and 317 are the negative
// of the last value set (+ right roll, + nose up).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/airframe.h"
#include "host/vars.h"

namespace host {

// Key events the controls act on (values read as signed 32-bit, clamped).
namespace event {
inline constexpr u32 kElevator = 65694;   // +-16384, + nose down
inline constexpr u32 kAileron = 65695;    // +-16384, + rolls left
inline constexpr u32 kRudder = 65696;     // +-16384, + nose left
inline constexpr u32 kStabilizer = 65706; // +-16384, + nose up
inline constexpr u32 kThrottle[3] = {65820, 65821, 65822};  // 0..16384 -> 0..1
inline constexpr u32 kThrottle1Decrement = 65966;  // lever 1 - 0.02, down to reverse
inline constexpr u32 kThrottle3Decrement = 65976;
inline constexpr u32 kSpoilerHandle = 65786;       // 0..16384
inline constexpr u32 kSpoilerToggle = 65589;       // retracted <-> full
inline constexpr u32 kFlapDetent[5] = {65595, 65597, 65599, 65601, 65603};
inline constexpr u32 kFlapsDown = 65758;           // one detent down
inline constexpr u32 kFlapsUp = 65759;
inline constexpr u32 kGearUp = 66079;
inline constexpr u32 kGearDown = 66080;
inline constexpr u32 kBrakes = 65588;              // full, both sides, that frame
inline constexpr u32 kBrakeLeft = 65720;
inline constexpr u32 kBrakeRight = 65721;
inline constexpr u32 kBrakeAxisLeft = 66387;       // -16384 off .. 16384 full
inline constexpr u32 kBrakeAxisRight = 66388;
inline constexpr u32 kAileronTrimInc = 66276;      // + 0.01
inline constexpr u32 kAileronTrimDec = 66277;      // - 0.01
inline constexpr u32 kSimAutopilotOff = 65791;
}  // namespace event

// What `controls` sets.
enum class ControlKey {
  kElevator, kAileron, kRudder, kStab, kThrottle1, kThrottle2, kThrottle3, kSpoilers, kBrakes,
  kAileronTrim, kRudderTrim,  // the keys above ramp with `over`
  kFlaps, kGear, kParking,    // these act at once
  kCount,
};
inline constexpr std::size_t kRampedKeys = static_cast<std::size_t>(ControlKey::kFlaps);

struct ControlSetting {
  ControlKey key;
  double value;
};
struct ControlSettings {
  std::vector<ControlSetting> values;  // in order; `throttle` gives all three
  double over = 0.0;                   // seconds; 0: at once
};

// `controls KEY VALUE ... [over T]`; false with a message on bad input.
bool parse_controls(std::span<const std::string> words, ControlSettings* out,
                    std::string* error);

struct Engine {
  double n1 = 0.0;         // %
  double n2 = 0.0;         // %
  double fuel_flow = 0.0;  // kg/h
  double thrust = 0.0;     // N, negative in reverse
};

struct Controls {
  static constexpr double kFull = 16384.0;

  // Last values set, in event units and sense.
  double elevator = 0.0;
  double aileron = 0.0;
  double rudder = 0.0;
  double stab = 0.0;
  std::array<double, 3> lever{};  // -0.25..1 (lever 2: 0..1)
  double spoiler_handle = 0.0;    // 0..16384
  int flap_detent = 0;            // 0..last_detent
  int last_detent = 4;            // the airframe's last flap detent
  bool gear_down = true;
  std::array<double, 2> brake_axis{};   // 0..1, left and right
  std::array<bool, 2> brake_pulse{};    // full brake this frame
  double brakes = 0.0;                  // `controls brakes`, both sides
  bool parking = false;
  double aileron_trim = 0.0;  // -1..1, the sense of the aileron event
  double rudder_trim = 0.0;   // -1..1, the sense of the rudder event
  bool sim_ap = false;

  // Surfaces that move on their own.
  double flap_angle = 0.0;    // degrees
  double gear_position = 1.0; // 0 up .. 1 down

  std::array<Engine, 3> engines{};

  // Ramps of `controls ... over T`, by key.
  struct Ramp {
    bool active = false;
    double from = 0.0;
    double to = 0.0;
    double duration = 0.0;
    double elapsed = 0.0;
  };
  std::array<Ramp, kRampedKeys> ramps{};
};

// A key event: true when it is one of the controls' (then applied at once).
bool control_event(Controls& c, u32 id, u32 value);
// `controls` settings: ramps start from the values as they stand.
void set_controls(Controls& c, const ControlSettings& s);
// Ramps, flaps and gear over `dt` simulated seconds.
void advance_controls(Controls& c, const Airframe& a, double dt);
// The frame's brake pulses are spent.
void end_frame(Controls& c);

// Surfaces as the aerodynamics take them: fractions of full travel,
// elevator and stabilizer + nose up, aileron + right wing down, rudder +
// nose right, trims included; spoilers 0..1.
struct Surfaces {
  double elevator, aileron, rudder, stab, spoilers, flaps, gear;
};
Surfaces surfaces(const Controls& c, const Airframe& a);

// Takes the airframe's flap detents: a detent beyond its last goes to the last.
void fit_airframe(Controls& c, const Airframe& a);

// Engines over `dt`: N1 follows its lever with the spool lag; thrust
// lapses with the density ratio and with Mach (jets) or the true airspeed
// `tas`, m/s (turboprops); no fuel, no thrust. Engines beyond the
// airframe's count stay at zero.
void step_engines(Controls& c, const Airframe& a, double density_ratio, double mach, double tas,
                  bool fuel, double dt);
// Thrust of one engine running steady at `lever` (unclamped, for trim).
double steady_thrust(const Airframe& a, double lever, double density_ratio, double mach,
                     double tas);
// The lever that gives `thrust` steady (unclamped).
double lever_for_thrust(const Airframe& a, double thrust, double density_ratio, double mach,
                        double tas);
// N1 of an engine steady at `lever`.
double steady_n1(const Airframe& a, double lever);
// Sets every engine to run steady at its lever.
void settle_engines(Controls& c, const Airframe& a, double density_ratio, double mach,
                    double tas);

// The rows of host/vars.cpp the controls own.
void publish_controls(const Controls& c, const Airframe& a, double fuel_kg, VarTable& vars);

// Value of a control as `world` reads it: elevator, aileron, rudder, stab
// and spoilers in event units, flaps in degrees, gear 0..1.
double control_value(const Controls& c, ControlKey key);

}  // namespace host
