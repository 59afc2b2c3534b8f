/*
 * Keeps the aircraft's cockpit controls in a Controls value and turns them into surface positions,
 * engine state and published variables. Scenario lines are parsed into ControlSettings and applied
 * by set_controls, either at once or as linear ramps. Simulator events go through control_event,
 * act at once and cancel any ramp on that control. fit_airframe needs to run for the airframe
 * first, because it sets the last flap detent that the event and setting code clamp to. Each
 * frame, advance_controls moves ramps, flaps and gear, step_engines spools the engines,
 * publish_controls writes the variables, and end_frame clears the one-frame brake pulses.
 */
#include "host/controls.h"

#include <algorithm>
#include <cmath>

#include "frame/text.h"
#include "host/lexer.h"

namespace host {
namespace {

constexpr double kFull = Controls::kFull;
constexpr double kLeverStep = 0.02;       // a decrement event
constexpr double kTrimStep = 0.01;        // an aileron trim event
constexpr double kTankUnits = 8388608.0;  // 2^23: row 289 is the fraction x this
constexpr double kGearHandleDown = 16383.0;
constexpr std::size_t kMaxEngines = 3;

// Event data arrives as u32. Reinterpreting it as int32 restores negative positions, so 0xFFFFFFFF
// reads as -1.
double signed_value(u32 value) { return static_cast<double>(static_cast<std::int32_t>(value)); }

struct KeyName {
  const char* name;
  ControlKey key;
  double lo, hi;
};
// Each entry gives the inclusive range parse_controls accepts for that key. throttle sets all
// three levers. gear's range is never checked, because gear takes up or down.
constexpr KeyName kKeys[] = {
    {"elevator", ControlKey::kElevator, -kFull, kFull},
    {"aileron", ControlKey::kAileron, -kFull, kFull},
    {"rudder", ControlKey::kRudder, -kFull, kFull},
    {"stab", ControlKey::kStab, -kFull, kFull},
    {"throttle", ControlKey::kThrottle1, -0.25, 1.0},  // all three
    {"throttle1", ControlKey::kThrottle1, -0.25, 1.0},
    {"throttle2", ControlKey::kThrottle2, -0.25, 1.0},
    {"throttle3", ControlKey::kThrottle3, -0.25, 1.0},
    {"spoilers", ControlKey::kSpoilers, 0.0, kFull},
    {"brakes", ControlKey::kBrakes, 0.0, 1.0},
    {"aileron_trim", ControlKey::kAileronTrim, -1.0, 1.0},
    {"rudder_trim", ControlKey::kRudderTrim, -1.0, 1.0},
    {"flaps", ControlKey::kFlaps, 0.0, 4.0},
    {"gear", ControlKey::kGear, 0.0, 1.0},
    {"parking", ControlKey::kParking, 0.0, 1.0},
};

std::string key_names() {
  std::string s;
  for (const KeyName& k : kKeys) s += std::string(s.empty() ? "" : " ") + k.name;
  return s;
}

// Lever 2 has no reverser: below 0 it stays at idle.
double lever_limit(std::size_t engine, double v) {
  // Index 1 is the second lever. The other levers reach -0.25, the reverse range.
  return std::clamp(v, engine == 1 ? 0.0 : -0.25, 1.0);
}

// The value slot of a ramped key.
double* slot(Controls& c, ControlKey key) {
  switch (key) {
    case ControlKey::kElevator: return &c.elevator;
    case ControlKey::kAileron: return &c.aileron;
    case ControlKey::kRudder: return &c.rudder;
    case ControlKey::kStab: return &c.stab;
    case ControlKey::kThrottle1: return &c.lever[0];
    case ControlKey::kThrottle2: return &c.lever[1];
    case ControlKey::kThrottle3: return &c.lever[2];
    case ControlKey::kSpoilers: return &c.spoiler_handle;
    case ControlKey::kBrakes: return &c.brakes;
    case ControlKey::kAileronTrim: return &c.aileron_trim;
    case ControlKey::kRudderTrim: return &c.rudder_trim;
    default: return nullptr;
  }
}

// Only the first kRampedKeys keys have ramps; any other key is ignored here.
void stop_ramp(Controls& c, ControlKey key) {
  const auto i = static_cast<std::size_t>(key);
  if (i < kRampedKeys) c.ramps[i].active = false;
}

// Sets a ramped surface or lever at once, as an event does.
void set_now(Controls& c, ControlKey key, double v) {
  // The ramp is cancelled first so advance_controls cannot overwrite the new value on the next
  // frame. slot must map the key, and every caller here passes only keys it maps.
  stop_ramp(c, key);
  *slot(c, key) = v;
}

// Thrust fraction of full static thrust at N1, before the lapse.
double thrust_fraction(const Airframe& a, double n1) {
  // Below idle N1, thrust falls linearly to zero at N1 zero. Above idle, it rises linearly from
  // idle_fraction to 1 at n1_max.
  if (n1 < a.n1_idle) return a.idle_fraction * std::max(0.0, n1) / a.n1_idle;
  return a.idle_fraction +
         (1.0 - a.idle_fraction) * (n1 - a.n1_idle) / (a.n1_max - a.n1_idle);
}

double n1_for_fraction(const Airframe& a, double f) {
  // This is the inverse of thrust_fraction's above-idle branch: idle_fraction gives n1_idle, and 1
  // gives n1_max.
  return a.n1_idle + (f - a.idle_fraction) / (1.0 - a.idle_fraction) * (a.n1_max - a.n1_idle);
}

bool reversing(std::size_t engine, double lever) { return engine != 1 && lever < 0.0; }

// The thrust fraction a lever asks for (reverse: its magnitude).
double lever_fraction(const Airframe& a, double lever) {
  if (lever >= 0.0) return a.idle_fraction + (1.0 - a.idle_fraction) * lever;
  // A negative lever divided by reverse_lever gives the share of full reverse, capped at 1. For a
  // reverse_lever of -0.25, a lever of -0.125 asks for halfway from idle_fraction to
  // reverse_fraction.
  const double r = std::min(1.0, lever / a.reverse_lever);
  return a.idle_fraction + (a.reverse_fraction - a.idle_fraction) * r;
}

double lapse(const Airframe& a, double density_ratio, double mach, double tas) {
  const double sigma = std::max(0.0, density_ratio);
  const double density = std::pow(sigma, a.lapse_density_exp);
  if (a.shaft_power > 0.0) {
    // A propeller: the static thrust at rest, efficiency x power / speed
    // once well under way, one smooth curve between.
    const double knee = a.prop_efficiency * a.shaft_power / a.static_thrust;  // m/s
    // knee is the speed at which efficiency x power equals static thrust. At a tas equal to knee
    // the factor is density / sqrt(2), about 0.71 x density. Well above knee it approaches density
    // x knee / tas. A speed that is not finite counts as rest.
    const double x = (std::isfinite(tas) ? std::clamp(tas, 0.0, 1e4) : 0.0) / knee;
    return density / std::sqrt(1.0 + x * x);
  }
  // Mach is capped at 1/lapse_mach, where the factor reaches zero.
  const double m = std::clamp(mach, 0.0, 1.0 / a.lapse_mach);
  return density * (1.0 - a.lapse_mach * m);
}

// The airframe's last flap detent.
int last_detent(const Airframe& a) {
  // flap_count is clamped to the size of the detent table. With 5 detents and flap_count 5 the
  // last index is 4, and a count of 0 still leaves detent 0.
  return std::clamp(a.flap_count, 1, static_cast<int>(a.flap_detents.size())) - 1;
}

// The engines the airframe has.
std::size_t engine_count(const Airframe& a) {
  return static_cast<std::size_t>(std::clamp(a.engines, 0, static_cast<int>(kMaxEngines)));
}

// The flap handle's position at a detent: even steps, the last at 16383.
double flap_handle(int detent, int last) {
  if (last <= 0 || detent <= 0) return 0.0;
  if (detent >= last) return 16383.0;
  // Every detent except the last is a multiple of round(kFull / last). For last 4, detents 1 to 3
  // read 1, 2 and 3 times that step, and detent 4 is pinned to 16383.
  return detent * std::round(kFull / last);
}

// Thrust, N2 and fuel flow come from the current N1 alone. Reverse only flips the sign of thrust,
// and lapse_factor scales thrust but not N2.
void engine_outputs(const Airframe& a, Engine& e, bool reverse, double lapse_factor) {
  const double f = thrust_fraction(a, e.n1);
  e.thrust = (reverse ? -1.0 : 1.0) * f * a.static_thrust * lapse_factor;
  if (e.n1 < a.n1_idle) {
    e.n2 = a.n2_idle * std::max(0.0, e.n1) / a.n1_idle;
    e.fuel_flow = a.idle_fuel_flow * std::max(0.0, e.n1) / a.n1_idle;
  } else {
    e.n2 = a.n2_idle + (a.n2_max - a.n2_idle) * (e.n1 - a.n1_idle) / (a.n1_max - a.n1_idle);
    // Fuel flow follows sfc x |thrust| above idle, so reverse thrust burns fuel too, but it never
    // drops below the idle flow.
    e.fuel_flow = std::max(a.idle_fuel_flow, a.sfc * std::fabs(e.thrust));
  }
}

}  // namespace

bool parse_controls(std::span<const std::string> words, ControlSettings* out,
                    std::string* error) {
  // Words come in KEY VALUE pairs, so an odd count can never parse.
  if (words.empty() || words.size() % 2 != 0) {
    *error = "controls takes KEY VALUE [KEY VALUE ...] [over T]";
    return false;
  }
  ControlSettings s;
  bool over = false;
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const std::string& key = words[i];
    const std::string& word = words[i + 1];
    // over may appear anywhere among the pairs, but only once, and it applies to every setting on
    // the line.
    if (key == "over") {
      const auto t = parse_number(word);
      if (over || !t || !std::isfinite(*t) || *t <= 0.0 || *t > 1e6) {
        *error = over ? "controls takes one over" : "over takes seconds (above 0, at most 1e6)";
        return false;
      }
      s.over = *t;
      over = true;
      continue;
    }
    const KeyName* k = nullptr;
    for (const KeyName& n : kKeys)
      if (key == n.name) k = &n;
    if (k == nullptr) {
      *error = "unknown controls key '" + key + "' (" + key_names() + " over)";
      return false;
    }
    double v = 0.0;
    if (k->key == ControlKey::kGear) {
      if (word != "up" && word != "down") {
        *error = "gear takes up or down, not '" + word + "'";
        return false;
      }
      v = word == "down" ? 1.0 : 0.0;
    } else {
      const auto n = parse_number(word);
      if (!n || !std::isfinite(*n)) {
        *error = "bad number '" + word + "' for " + key;
        return false;
      }
      if (*n < k->lo || *n > k->hi) {
        *error = key + " " + word + " is out of range (" + frame::format_string("%g", k->lo) +
                 " to " + frame::format_string("%g", k->hi) + ")";
        return false;
      }
      const bool whole = k->key == ControlKey::kFlaps || k->key == ControlKey::kParking;
      // Flaps and parking take whole numbers, so 2.5 is rejected while 2 and 2.0 pass.
      if (whole && *n != std::floor(*n)) {
        *error = key + " takes a whole number, not '" + word + "'";
        return false;
      }
      v = *n;
    }
    // throttle expands to three settings with the same value. A key repeated on one line adds
    // another setting, and because set_controls applies them in order, the later one wins.
    if (key == "throttle") {
      for (ControlKey t : {ControlKey::kThrottle1, ControlKey::kThrottle2, ControlKey::kThrottle3})
        s.values.push_back(ControlSetting{t, v});
    } else {
      s.values.push_back(ControlSetting{k->key, v});
    }
  }
  // A line holding only "over 5" reaches this point with no settings.
  if (s.values.empty()) {
    *error = "controls sets nothing";
    return false;
  }
  *out = std::move(s);
  return true;
}

bool control_event(Controls& c, u32 id, u32 value) {
  const double v = signed_value(value);
  auto surface = [&](ControlKey key) { set_now(c, key, std::clamp(v, -kFull, kFull)); };
  switch (id) {
    case event::kElevator: surface(ControlKey::kElevator); return true;
    case event::kAileron: surface(ControlKey::kAileron); return true;
    case event::kRudder: surface(ControlKey::kRudder); return true;
    case event::kStabilizer: surface(ControlKey::kStab); return true;
    case event::kSpoilerHandle:
      set_now(c, ControlKey::kSpoilers, std::clamp(v, 0.0, kFull));
      return true;
    case event::kSpoilerToggle:
      // This toggles the handle: a raised handle goes to 0, and a stowed one goes to full.
      set_now(c, ControlKey::kSpoilers, c.spoiler_handle > 0.0 ? 0.0 : kFull);
      return true;
    case event::kThrottle1Decrement:
    case event::kThrottle3Decrement: {
      const std::size_t n = id == event::kThrottle1Decrement ? 0 : 2;
      const auto key = n == 0 ? ControlKey::kThrottle1 : ControlKey::kThrottle3;
      // Each decrement lowers the lever by 0.02 and stops at that lever's own limit, which is
      // -0.25 for engines 0 and 2.
      set_now(c, key, lever_limit(n, c.lever[n] - kLeverStep));
      return true;
    }
    case event::kFlapsDown: c.flap_detent = std::min(c.flap_detent + 1, c.last_detent); return true;
    case event::kFlapsUp: c.flap_detent = std::max(c.flap_detent - 1, 0); return true;
    case event::kGearUp: c.gear_down = false; return true;
    case event::kGearDown: c.gear_down = true; return true;
    case event::kBrakes: c.brake_pulse = {true, true}; return true;
    case event::kBrakeLeft: c.brake_pulse[0] = true; return true;
    case event::kBrakeRight: c.brake_pulse[1] = true; return true;
    case event::kBrakeAxisLeft:
    case event::kBrakeAxisRight:
      // Maps -kFull..kFull onto 0..1, so -kFull gives 0, 0 gives 0.5 and kFull gives 1.
      c.brake_axis[id == event::kBrakeAxisLeft ? 0 : 1] =
          (std::clamp(v, -kFull, kFull) + kFull) / (2.0 * kFull);
      return true;
    case event::kAileronTrimInc:
    case event::kAileronTrimDec:
      set_now(c, ControlKey::kAileronTrim,
              std::clamp(c.aileron_trim + (id == event::kAileronTrimInc ? kTrimStep : -kTrimStep),
                         -1.0, 1.0));
      return true;
    case event::kSimAutopilotOff: c.sim_ap = false; return true;
    default: break;
  }
  for (std::size_t n = 0; n < 3; ++n) {
    if (id == event::kThrottle[n]) {
      set_now(c, static_cast<ControlKey>(static_cast<int>(ControlKey::kThrottle1) + static_cast<int>(n)),
              std::clamp(v, 0.0, kFull) / kFull);
      return true;
    }
  }
  for (int d = 0; d < 5; ++d) {
    if (id == event::kFlapDetent[d]) {
      // Detent events 0 to 3 are clamped to the airframe's last detent. Event 4 always means the
      // last detent, whatever its number.
      c.flap_detent = d == 4 ? c.last_detent : std::min(d, c.last_detent);
      return true;
    }
  }
  // Returns false for any id this code does not handle.
  return false;
}

void set_controls(Controls& c, const ControlSettings& s) {
  for (const ControlSetting& v : s.values) {
    switch (v.key) {
      case ControlKey::kFlaps:
        // The flap detent jumps at once, capped at last_detent. The flap angle then follows it in
        // advance_controls.
        c.flap_detent = std::min(static_cast<int>(v.value), c.last_detent);
        continue;
      case ControlKey::kGear: c.gear_down = v.value != 0.0; continue;
      case ControlKey::kParking: c.parking = v.value != 0.0; continue;
      default: break;
    }
    double to = v.value;
    // Only lever 2 is limited here, because its key range allows values below 0 that it cannot
    // reach. Levers 1 and 3 keep the parsed value.
    if (v.key == ControlKey::kThrottle2) to = lever_limit(1, to);
    if (s.over <= 0.0) {
      set_now(c, v.key, to);
      continue;
    }
    Controls::Ramp& r = c.ramps[static_cast<std::size_t>(v.key)];
    // A ramp starts from the slot's current value, so a second ramp on the same control continues
    // from wherever the first one had reached.
    r = Controls::Ramp{true, *slot(c, v.key), to, s.over, 0.0};
  }
}

void advance_controls(Controls& c, const Airframe& a, double dt) {
  // Zero, negative, NaN and infinite steps are rejected, so nothing moves on a bad frame time.
  if (!(dt > 0.0) || !std::isfinite(dt)) return;
  for (std::size_t i = 0; i < kRampedKeys; ++i) {
    Controls::Ramp& r = c.ramps[i];
    if (!r.active) continue;
    r.elapsed += dt;
    double* v = slot(c, static_cast<ControlKey>(i));
    // Once elapsed reaches the duration, the value is set to the target exactly rather than
    // interpolated.
    if (r.elapsed >= r.duration) {
      *v = r.to;
      r.active = false;
    } else {
      *v = r.from + (r.to - r.from) * (r.elapsed / r.duration);
    }
  }
  const double flap_target =
      a.flap_detents[static_cast<std::size_t>(std::clamp(c.flap_detent, 0, last_detent(a)))];
  const double flap_step = a.flap_rate * dt;
  // Flaps move toward the detent's angle by at most flap_rate x dt each frame, and land exactly on
  // it when they are closer than one step.
  c.flap_angle += std::clamp(flap_target - c.flap_angle, -flap_step, flap_step);
  // The gear takes gear_time seconds from one end to the other. With gear_time 10 and dt 0.5, each
  // frame moves it 0.05.
  const double gear_step = dt / a.gear_time;
  c.gear_position = std::clamp(c.gear_position + (c.gear_down ? gear_step : -gear_step), 0.0, 1.0);
}

// Brake pulses last one frame, so publish_controls has to read them before this clears them.
void end_frame(Controls& c) { c.brake_pulse = {false, false}; }

Surfaces surfaces(const Controls& c, const Airframe& a) {
  const double flap_max = a.flap_detents[static_cast<std::size_t>(last_detent(a))];
  Surfaces s{};
  // Elevator, aileron and rudder come out with the opposite sign to their controls. Stab and
  // spoilers keep their sign.
  s.elevator = -std::clamp(c.elevator / kFull, -1.0, 1.0);
  // Trim adds trim_travel per unit of trim before the clamp, so trim alone reaches at most
  // trim_travel of full deflection.
  s.aileron = -std::clamp(c.aileron / kFull + c.aileron_trim * a.trim_travel, -1.0, 1.0);
  s.rudder = -std::clamp(c.rudder / kFull + c.rudder_trim * a.trim_travel, -1.0, 1.0);
  s.stab = std::clamp(c.stab / kFull, -1.0, 1.0);
  s.spoilers = std::clamp(c.spoiler_handle / kFull, 0.0, 1.0);
  // Flaps are reported as a fraction of the last detent's angle, or 0 when that angle is not
  // positive.
  s.flaps = flap_max > 0.0 ? c.flap_angle / flap_max : 0.0;
  s.gear = c.gear_position;
  return s;
}

double steady_n1(const Airframe& a, double lever) {
  return n1_for_fraction(a, lever_fraction(a, lever));
}

void fit_airframe(Controls& c, const Airframe& a) {
  c.last_detent = last_detent(a);
  c.flap_detent = std::clamp(c.flap_detent, 0, c.last_detent);
  // Engines beyond the airframe's count are reset to a default Engine, so no state from an earlier
  // airframe stays in them.
  for (std::size_t n = engine_count(a); n < c.engines.size(); ++n) c.engines[n] = Engine{};
}

void step_engines(Controls& c, const Airframe& a, double density_ratio, double mach, double tas,
                  bool fuel, double dt) {
  const double lapse_factor = lapse(a, density_ratio, mach, tas);
  // This is a first-order lag: each step closes 1 - exp(-dt/spool_time) of the gap, about 63% when
  // dt equals spool_time. A step of 0 leaves N1 unchanged.
  const double k = dt > 0.0 ? 1.0 - std::exp(-dt / a.spool_time) : 0.0;
  for (std::size_t n = 0; n < engine_count(a); ++n) {
    Engine& e = c.engines[n];
    const double target = fuel ? steady_n1(a, c.lever[n]) : 0.0;
    e.n1 += (target - e.n1) * k;
    engine_outputs(a, e, reversing(n, c.lever[n]), lapse_factor);
    // Without fuel, N1 spools down toward zero. Fuel flow is forced to zero rather than the idle
    // flow engine_outputs would give.
    if (!fuel) e.fuel_flow = 0.0;
  }
}

double steady_thrust(const Airframe& a, double lever, double density_ratio, double mach,
                     double tas) {
  // This is the thrust once the engine has settled at this lever, with lapse applied. A negative
  // lever gives the reverse magnitude as a positive number.
  return lever_fraction(a, lever) * a.static_thrust * lapse(a, density_ratio, mach, tas);
}

double lever_for_thrust(const Airframe& a, double thrust, double density_ratio, double mach,
                        double tas) {
  const double l = lapse(a, density_ratio, mach, tas);
  // When no thrust is available at all, the result is 1e9, far past any lever. No result is
  // clamped to the lever range here.
  if (l <= 0.0) return 1e9;
  const double f = thrust / (a.static_thrust * l);
  return (f - a.idle_fraction) / (1.0 - a.idle_fraction);
}

// Each engine jumps straight to its steady N1 with no spool time. Unlike step_engines, this takes
// no fuel flag and keeps the fuel flow engine_outputs gives.
void settle_engines(Controls& c, const Airframe& a, double density_ratio, double mach,
                    double tas) {
  const double lapse_factor = lapse(a, density_ratio, mach, tas);
  for (std::size_t n = 0; n < engine_count(a); ++n) {
    Engine& e = c.engines[n];
    e.n1 = steady_n1(a, c.lever[n]);
    engine_outputs(a, e, reversing(n, c.lever[n]), lapse_factor);
  }
}

void publish_controls(const Controls& c, const Airframe& a, double fuel_kg, VarTable& vars) {
  vars.set(var::kAileronPosition, -c.aileron);
  vars.set(var::kElevatorPosition, -c.elevator);
  vars.set(var::kStabilizerSet, c.stab);
  vars.set(var::kStabilizerAngle, std::clamp(c.stab / kFull, -1.0, 1.0) * a.stab_max);
  vars.set(var::kElevatorAngle, std::clamp(-c.elevator / kFull, -1.0, 1.0) * a.elevator_max);
  vars.set(var::kRudderAngle, std::clamp(-c.rudder / kFull, -1.0, 1.0) * a.rudder_max);
  // The published brake is the strongest of the two axes, the scenario setting and this frame's
  // pulses, with a pulse counting as full.
  const double brake = std::max({c.brake_axis[0], c.brake_axis[1], c.brakes,
                                 c.brake_pulse[0] || c.brake_pulse[1] ? 1.0 : 0.0});
  vars.set(var::kWheelBrake, brake * kFull);
  vars.set(var::kSpoilerHandle, c.spoiler_handle);
  vars.set(var::kFlapHandle, flap_handle(c.flap_detent, c.last_detent));
  vars.set(var::kGearHandle, c.gear_down ? kGearHandleDown : 0.0);
  vars.set(var::kGearPosition, c.gear_position * kGearHandleDown);
  vars.set(var::kParkingBrake, c.parking ? 1.0 : 0.0);
  const double capacity = a.tank_gallons * a.fuel_kg_per_gallon;
  // Fuel is published as the tank fraction, clamped to 0..1, times 2^23, so a half tank writes
  // 4194304.
  vars.set(var::kCentreTank, std::clamp(fuel_kg / capacity, 0.0, 1.0) * kTankUnits);
  vars.set(var::kCentreTankCapacity, a.tank_gallons);
  for (std::size_t n = 0; n < kMaxEngines; ++n)
    vars.set(var::kThrottleLever[n], n < engine_count(a) ? c.lever[n] : 0.0);
  vars.set(var::kAileronTrim, c.aileron_trim);
  vars.set(var::kRudderTrim, c.rudder_trim);
  vars.set(var::kSimAutopilot, c.sim_ap ? 1.0 : 0.0);
  vars.set(var::kFlapAngle, c.flap_angle);
}

// Flaps and gear report the moving angle and position rather than the handle. Throttles, brakes,
// trims and parking give 0.
double control_value(const Controls& c, ControlKey key) {
  switch (key) {
    case ControlKey::kElevator: return c.elevator;
    case ControlKey::kAileron: return c.aileron;
    case ControlKey::kRudder: return c.rudder;
    case ControlKey::kStab: return c.stab;
    case ControlKey::kSpoilers: return c.spoiler_handle;
    case ControlKey::kFlaps: return c.flap_angle;
    case ControlKey::kGear: return c.gear_position;
    default: return 0.0;
  }
}

}  // namespace host
