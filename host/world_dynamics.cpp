// The world's flight dynamics: switching between kinematics and the flight
// model, stepping the model a frame, setting its state from `aircraft`,
// trim, and the touchdown.
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>

#include "frame/numeric.h"
#include "frame/text.h"
#include "host/world_model.h"
#include "host/world_math.h"

namespace host {
namespace {

using namespace world_math;

// The density ratio handed to step_engines and settle_engines is air_.density divided by this
// value. For example, air of 0.6125 kg/m^3 gives a ratio of 0.5.
constexpr double kSeaLevelDensity = 1.225;  // kg/m^3, for the engines' lapse
// touchdown treats contact as a crash when the sink rate is faster than this, when the bank
// exceeds kCrashBank, or when the gear is not fully down (gear_position below 1).
constexpr double kCrashSink = 6.0;          // m/s
constexpr double kCrashBank = 10.0;         // degrees
// airborne_ counts seconds of substeps with no gear contact. set_dynamic and set_dynamics set it
// to this value after placing the aircraft in the air, so the first contact after that is judged
// as a touchdown.
constexpr double kBounce = 1.0;  // s airborne before a contact is a new touchdown

}  // namespace

// n is 1-based. Engine numbers below 1, above 3 or above the airframe's engine count give nullopt.
// kThrust divides the stored thrust by 1000, which engine_key_unit labels kN. The return after the
// switch covers a key value outside the enum.
std::optional<double> WorldModel::engine_value(EngineKey key, int n) const {
  if (n < 1 || n > 3 || n > airframe_->engines) return std::nullopt;
  const auto i = static_cast<std::size_t>(n - 1);
  const Engine& e = controls_.engines[i];
  switch (key) {
    case EngineKey::kN1: return e.n1;
    case EngineKey::kN2: return e.n2;
    case EngineKey::kFuelFlow: return e.fuel_flow;
    case EngineKey::kThrust: return e.thrust / 1000.0;
    case EngineKey::kThrottle: return controls_.lever[i];
  }
  return std::nullopt;
}

void WorldModel::set_controls(const ControlSettings& s) { host::set_controls(controls_, s); }

// Builds the flight model's input from the world state. Wind is turned from km/h into m/s and
// pointed the way the air moves. For example, wind from 270 at 36 km/h gives wind_north 0 and
// wind_east +10 m/s. The current gusts are then added on top.
dyn::Environment WorldModel::environment() const {
  dyn::Environment env;
  env.density = air_.density;
  env.sound_speed = air_.sound_speed;
  // Wind blows from wind_dir_: the air moves the other way.
  env.wind_north = -wind_speed_ / kKmhPerMps * std::cos(rad(wind_dir_));
  env.wind_east = -wind_speed_ / kKmhPerMps * std::sin(rad(wind_dir_));
  env.wind_north += turbulence_.gust[0];
  env.wind_east += turbulence_.gust[1];
  env.wind_down = turbulence_.gust[2];
  double thrust = 0.0;
  // Thrust is summed over every entry of controls_.engines. Mass is zero-fuel mass plus the fuel
  // left, so burning fuel in step_dynamics lightens the next frame.
  for (const Engine& e : controls_.engines) thrust += e.thrust;
  env.thrust = thrust;
  env.mass = zero_fuel_mass_ + fuel_;
  env.cg = cg_;
  env.s = surfaces(controls_, *airframe_);
  env.ground = true;
  env.terrain = terrain_;
  // Each wheel takes the largest of four inputs: the common brake, full brake while parking, its
  // own axis, and full brake for a pulse. For example, brakes 0.3, axes {0.5, 0} and pulses
  // {false, true} give {0.5, 1.0}.
  const double both = std::max(controls_.brakes, controls_.parking ? 1.0 : 0.0);
  for (std::size_t i = 0; i < 2; ++i)
    env.brakes[i] = std::max({both, controls_.brake_axis[i], controls_.brake_pulse[i] ? 1.0 : 0.0});
  return env;
}

// Turns the integrator's north/east metres into a geodesic step on azimuth atan2(east, north). For
// example, north 3 and east 4 move 5 m on about 53.1°. The negated comparison also rejects NaN, so
// a zero, NaN or infinite distance leaves lat/lon unchanged.
void WorldModel::move_by(double north, double east) {
  const double distance = std::hypot(north, east);
  if (!(distance > 0.0) || !std::isfinite(distance)) return;
  advance(&lat_, &lon_, deg(std::atan2(east, north)), distance);
}

// Levels the aircraft on its wheels, keeping the heading and zeroing pitch, bank and the body
// rates. It places the aircraft at terrain plus wheel_height and resets airborne_, so contact
// right after this is not a touchdown. crashed_ is left as it was.
void WorldModel::rest_on_ground() {
  const dyn::Euler e = dyn::euler(body_.quat);
  body_.quat = dyn::quaternion(dyn::Euler{e.heading, 0.0, 0.0});
  // At rest over the ground: the air moves past with the wind.
  const dyn::Environment env = environment();
  // The body's velocity relative to the air is minus the wind. The quaternion must already be
  // levelled before this conversion into body axes, or the vector would be rotated by the old
  // attitude.
  const auto b = dyn::to_body(body_.quat, {-env.wind_north, -env.wind_east, 0.0});
  body_.u = b[0], body_.v = b[1], body_.w = b[2];
  body_.p = body_.q = body_.r = 0.0;
  alt_ = terrain_ + airframe_->wheel_height;
  body_.alt = alt_;
  on_ground_ = true;
  airborne_ = 0.0;
}

// touchdown_vs_ is the negated NED down component, so it is negative when sinking and is recorded
// on every judged contact. For example, sinking at 7 m/s gives -7 and a crash, since 7 >
// kCrashSink. On a crash the contact state is frozen on the ground with zero velocity and rates,
// and the function returns true. A landing within limits returns false and changes nothing else.
bool WorldModel::touchdown(const dyn::State& s) {
  const auto ned = dyn::to_ned(s.quat, {s.u, s.v, s.w});
  touchdown_vs_ = -ned[2];
  const double bank = deg(dyn::euler(s.quat).bank);
  if (controls_.gear_position < 1.0 || std::fabs(bank) > kCrashBank || -touchdown_vs_ > kCrashSink) {
    crashed_ = true;
    body_ = s;
    body_.alt = terrain_ + airframe_->wheel_height;
    body_.u = body_.v = body_.w = 0.0;
    body_.p = body_.q = body_.r = 0.0;
    alt_ = body_.alt;
    on_ground_ = true;
    return true;
  }
  return false;
}

void WorldModel::step_dynamics(double dt) {
  // Controls advance before the crash check, so they keep moving while a crashed body stays
  // frozen.
  advance_controls(controls_, *airframe_, dt);
  if (crashed_) return;  // frozen where it hit
  // air_ is the air at alt_: every change of either ends in derive().
  step_engines(controls_, *airframe_, air_.density / kSeaLevelDensity, mach_, tas_ / kKmhPerMps,
               fuel_ > 0.0, dt);
  double burn = 0.0;
  for (const Engine& e : controls_.engines) burn += e.fuel_flow;
  // fuel_flow is kg/h, so each engine's burn over dt is flow * dt / 3600. For example, two engines
  // at 1800 kg/h over 0.5 s burn 0.5 kg. Fuel never goes below zero.
  fuel_ = std::max(0.0, fuel_ - burn * dt / 3600.0);

  // The gusts change the air around the body, not the body's motion over
  // the ground: the air velocity takes the change.
  const auto before = turbulence_.gust;
  // body_ velocity is relative to the air. When a gust moves the air by +1 m/s north, the
  // air-relative velocity loses 1 m/s north, so the change is subtracted in body axes. Ground
  // motion is unaffected.
  step_turbulence(turbulence_, tas_ / kKmhPerMps, dt);
  const auto change = dyn::to_body(body_.quat, {turbulence_.gust[0] - before[0],
                                                turbulence_.gust[1] - before[1],
                                                turbulence_.gust[2] - before[2]});
  body_.u -= change[0], body_.v -= change[1], body_.w -= change[2];

  const dyn::Environment env = environment();
  body_.alt = alt_;
  // Zeroing north/east makes s.north and s.east after integration this frame's displacement alone,
  // which move_by applies to lat/lon.
  body_.north = body_.east = 0.0;
  dyn::State s = body_;
  const int n = dyn::steps(dt);
  // h is the substep length the callback adds to airborne_ each time there is no gear contact. A
  // step count of zero gives h = 0.
  const double h = n > 0 ? std::min(dt, dyn::kMaxFrame) / n : 0.0;
  bool crashed = false;
  // Each substep either extends airborne_ or, on contact, judges a touchdown. After at least
  // kBounce seconds in the air, a crash returns false. A contact that is not a crash resets
  // airborne_.
  dyn::integrate(*airframe_, s, env, dt, [&](const dyn::State& now) {
    if (dyn::gear_contact(*airframe_, now, env) == 0) {
      airborne_ += h;
      return true;
    }
    // A bounce shorter than kBounce is part of the same landing.
    if (airborne_ >= kBounce && touchdown(now)) {
      crashed = true;
      return false;
    }
    airborne_ = 0.0;
    return true;
  });
  // After a crash, touchdown copied the contact state into body_, so body_'s north/east hold the
  // displacement up to impact. The integrated s is discarded.
  const double north = crashed ? body_.north : s.north;
  const double east = crashed ? body_.east : s.east;
  if (!crashed) body_ = s;
  // Altitude is held between the terrain and kMaxAlt, and on_ground_ is true after a crash or when
  // the gear touches after the step.
  alt_ = std::clamp(body_.alt, terrain_, kMaxAlt);
  body_.alt = alt_;
  on_ground_ = crashed || dyn::gear_contact(*airframe_, body_, env) > 0;
  move_by(north, east);
}

// Reached through derive() whenever dynamics_ is on. It rebuilds the world's published quantities
// from body_. pitch_ and bank_ are the negated Euler angles, matching derive's convention. Ground
// velocity is the air-relative velocity plus the wind. IAS comes from Mach through calibrated
// airspeed, and vs_ includes the gust's vertical part.
void WorldModel::sync_dynamics() {
  air_ = atmo::air_at(alt_, qnh_, temp_offset_);
  const dyn::Euler e = dyn::euler(body_.quat);
  heading_ = frame::wrap360(deg(e.heading));
  pitch_ = -deg(e.pitch);
  bank_ = -deg(e.bank);
  const auto air = dyn::to_ned(body_.quat, {body_.u, body_.v, body_.w});
  const dyn::Environment env = environment();
  const double g_n = air[0] + env.wind_north;
  const double g_e = air[1] + env.wind_east;
  const double speed = std::sqrt(body_.u * body_.u + body_.v * body_.v + body_.w * body_.w);
  tas_ = speed * kKmhPerMps;
  mach_ = speed / air_.sound_speed;
  ias_ = atmo::cas_from_mach(mach_, air_.pressure) * kKmhPerMps;
  air_h_ = std::hypot(air[0], air[1]) * kKmhPerMps;
  vs_ = -(air[2] + env.wind_down);
  // A crashed aircraft reports no ground motion and a track equal to its heading.
  if (crashed_) {
    v_north_ = v_east_ = gs_ = 0.0;
    track_ = heading_;
  } else {
    v_north_ = g_n * kKmhPerMps;
    v_east_ = g_e * kKmhPerMps;
    gs_ = std::hypot(v_north_, v_east_);
    track_ = direction(v_north_, v_east_, heading_);
  }
  // Heading rate from the body rates; held finite near the vertical.
  const double cos_pitch = std::max(std::fabs(std::cos(e.pitch)), 1e-3);
  // The heading rate is (q sin(bank) + r cos(bank)) / cos(pitch), converted to deg/s. Flooring
  // |cos(pitch)| at 1e-3 keeps it finite as pitch nears 90°.
  turn_rate_ = deg((body_.q * std::sin(e.bank) + body_.r * std::cos(e.bank)) / cos_pitch);
  // outputs_ holds alpha, beta, nz and the side force read by value() and publish. A crashed
  // aircraft is given nz = 1.
  dyn::derivative(*airframe_, body_, env, &outputs_);
  if (crashed_) outputs_.nz = 1.0;
}

// Walks the settings in order, so a type earlier in the list sets the limits for a later mass or
// fuel. For example, "type X mass M" checks M against X's mass_min..mass_max. A type with dynamics
// on is refused at once. Fuel capacity is tank_gallons * fuel_kg_per_gallon. With dynamics on, any
// gs or track setting is refused too. The result is the first reason found, or nullopt.
std::optional<std::string> WorldModel::refuse_aircraft(std::span<const Setting> settings) const {
  // Mass and fuel against the type they will fly with (a type earlier in
  // the same settings counts).
  const Airframe* a = airframe_;
  for (const Setting& s : settings) {
    if (s.key == WorldKey::kType) {
      if (dynamics_) return std::string("aircraft type is chosen before dynamics on");
      a = &airframe_at(s.value);
    }
    if (s.key == WorldKey::kMass && (s.value < a->mass_min || s.value > a->mass_max))
      return "the " + std::string(a->name) + "'s mass takes " +
             frame::format_string("%.0f to %.0f", a->mass_min, a->mass_max) + " kg";
    const double capacity = a->tank_gallons * a->fuel_kg_per_gallon;
    if (s.key == WorldKey::kFuel && s.value > capacity)
      return "the " + std::string(a->name) + "'s tank takes at most " +
             frame::format_string("%.0f", capacity) + " kg";
  }
  if (!dynamics_) return std::nullopt;
  for (const Setting& s : settings)
    if (s.key == WorldKey::kGs || s.key == WorldKey::kTrack)
      return std::string("aircraft gs and track are kinematic: the flight dynamics fly by airspeed "
                         "and heading");
  return std::nullopt;
}

std::optional<std::string> WorldModel::refuse_fly() const {
  if (!dynamics_) return std::nullopt;
  return std::string("fly sets kinematic targets: with dynamics on, fly with controls");
}

// Applies settings to the flight model's body state. Euler angles are re-read from body_.quat for
// each setting, so a heading then a pitch in one list both take effect. Pitch and bank are negated
// into Euler form. The keys both modes share are sent on to the kinematic path.
void WorldModel::set_dynamic(std::span<const Setting> settings) {
  std::vector<Setting> rest;
  for (const Setting& s : settings) {
    const double v = s.value;
    dyn::Euler e = dyn::euler(body_.quat);
    switch (s.key) {
      case WorldKey::kAlt:
        alt_ = v;
        on_ground_ = false;
        break;
      case WorldKey::kAgl:
        alt_ = terrain_ + v;
        on_ground_ = false;
        break;
      case WorldKey::kHeading:
        e.heading = rad(frame::wrap360(v));
        body_.quat = dyn::quaternion(e);
        break;
      case WorldKey::kPitch:
        e.pitch = -rad(v);
        body_.quat = dyn::quaternion(e);
        break;
      case WorldKey::kBank:
        e.bank = -rad(frame::wrap180(v));
        body_.quat = dyn::quaternion(e);
        break;
      case WorldKey::kIas:
      case WorldKey::kTas:
      case WorldKey::kMach: {
        // air_ is refreshed because an alt earlier in the same list may have moved the aircraft.
        // IAS goes through Mach at that pressure.
        air_ = atmo::air_at(alt_, qnh_, temp_offset_);
        const double tas = s.key == WorldKey::kTas ? v / kKmhPerMps
                           : s.key == WorldKey::kMach
                               ? v * air_.sound_speed
                               : atmo::mach_from_cas(v / kKmhPerMps, air_.pressure) *
                                     air_.sound_speed;
        const double speed =
            std::sqrt(body_.u * body_.u + body_.v * body_.v + body_.w * body_.w);
        // Scaling keeps the velocity's direction, so alpha and sideslip stay the same. For
        // example, speed 50 m/s set to 100 gives k = 2. From near rest, the velocity is put along
        // the body x axis.
        if (speed > kTiny) {
          const double k = tas / speed;
          body_.u *= k, body_.v *= k, body_.w *= k;
        } else {
          body_.u = tas, body_.v = 0.0, body_.w = 0.0;
        }
        break;
      }
      case WorldKey::kVs: {
        // Only the NED down component is replaced, keeping the horizontal air velocity.
        auto ned = dyn::to_ned(body_.quat, {body_.u, body_.v, body_.w});
        ned[2] = -v;
        const auto b = dyn::to_body(body_.quat, ned);
        body_.u = b[0], body_.v = b[1], body_.w = b[2];
        break;
      }
      case WorldKey::kOnGround:
        // on_ground 0 changes nothing here; the altitude test below decides.
        if (v == 1.0) {
          alt_ = terrain_;
          on_ground_ = true;
        }
        break;
      case WorldKey::kTerrain:
        terrain_ = v;
        break;
      case WorldKey::kType:
        break;  // refused with dynamics on (refuse_aircraft)
      default:
        rest.push_back(s);  // what both modes share
        break;
    }
  }
  // The shared keys through the kinematic path, which leaves the body alone.
  dynamics_ = false;
  const double alt = alt_;
  const bool ground = on_ground_;
  const bool was_crashed = crashed_;
  for (const Setting& s : rest) {
    const Setting one[] = {s};
    set_aircraft(one);
  }
  alt_ = alt;
  on_ground_ = ground;
  crashed_ = was_crashed;
  dynamics_ = true;
  // At or below wheel height the aircraft is set on its wheels, keeping crashed_. Placed in the
  // air, the crash is cleared and airborne_ = kBounce, so the next contact is judged as a
  // touchdown.
  if (on_ground_ || alt_ <= terrain_ + airframe_->wheel_height) {
    rest_on_ground();
  } else {
    crashed_ = false;  // set into the air again
    airborne_ = kBounce;
  }
  body_.alt = alt_;
  derive();
}

// Switching off carries the present TAS, vertical speed and bank into kinematics; on the ground
// these are zero. It clears every target and keeps the pitch through above_path_. Switching on
// builds body_ from heading, pitch, bank, horizontal airspeed and vs_. On the ground it rests and
// settles the engines. In the air it must trim, and a failed trim returns to kinematics with body_
// and on_ground_ restored and *why set.
bool WorldModel::set_dynamics(bool on, std::string* why) {
  if (on == dynamics_) return true;
  if (!on) {
    // Kinematics from here: the present speed, heading, climb and attitude.
    const double tas = tas_;
    const double vs = on_ground_ ? 0.0 : vs_;
    dynamics_ = false;
    hold_ = SpeedHold::kTas;
    held_speed_ = on_ground_ ? 0.0 : tas;
    steer_ = Steer::kHeading;
    vs_ = vs;
    target_heading_.reset();
    target_alt_.reset();
    target_ias_.reset();
    turn_rate_ = 0.0;
    set_bank_ = on_ground_ ? 0.0 : bank_;
    if (on_ground_) alt_ = terrain_;
    const double pitch = pitch_;
    settle_ground();
    // The first derive gives the new flight-path angle, and above_path_ is chosen so the second
    // derive reproduces the old pitch. For example, pitch_ -5 with a path angle of 3 gives
    // above_path_ 2, and -(3 + 2) = -5.
    derive();
    above_path_ = -pitch - flight_path_angle();
    derive();
    return true;
  }
  // From the kinematic state: attitude, and the air velocity along the
  // heading with the vertical speed.
  const dyn::State saved = body_;
  const bool ground = on_ground_;
  body_ = dyn::State{};
  // The world's pitch and bank are negated back into Euler form. The air velocity is air_h_ along
  // the heading with a down component of -vs_.
  body_.quat = dyn::quaternion(dyn::Euler{rad(heading_), -rad(pitch_), -rad(bank_)});
  const double h = air_h_ / kKmhPerMps;
  const auto b = dyn::to_body(body_.quat, {h * std::cos(rad(heading_)),
                                           h * std::sin(rad(heading_)), -vs_});
  body_.u = b[0], body_.v = b[1], body_.w = b[2];
  crashed_ = false;
  touchdown_vs_ = 0.0;
  dynamics_ = true;
  if (on_ground_) {
    rest_on_ground();
    settle_engines(controls_, *airframe_, air_.density / kSeaLevelDensity, 0.0, 0.0);
    derive();
    return true;
  }
  body_.alt = alt_;
  airborne_ = kBounce;
  derive();
  if (!trim(why)) {
    dynamics_ = false;
    body_ = saved;
    on_ground_ = ground;
    derive();
    return false;
  }
  return true;
}

// Needs dynamics on and the aircraft airborne, and writes *why otherwise. Speed comes from tas_ in
// m/s. The path angle is asin(vs_ / speed), and pitch is alpha plus that angle, wings level, with
// the velocity in the body's x-z plane (no sideslip). For example, 100 m/s at 5 m/s climb gives
// 2.87°, so alpha 4° gives pitch 6.87°. Elevator and the lever for all three throttles come from
// dyn::trim; aileron and rudder are centred.
bool WorldModel::trim(std::string* why) {
  if (!dynamics_) {
    *why = "trim needs dynamics on";
    return false;
  }
  if (on_ground_) {
    *why = "trim: the aircraft is on the ground";
    return false;
  }
  air_ = atmo::air_at(alt_, qnh_, temp_offset_);
  const dyn::Environment env = environment();
  const double speed = tas_ / kKmhPerMps;
  const double sigma = air_.density / kSeaLevelDensity;
  const auto t = dyn::trim(*airframe_, speed, vs_, env, controls_, sigma, why);
  if (!t) return false;
  const double gamma = std::asin(vs_ / speed);
  const dyn::Euler e = dyn::euler(body_.quat);
  body_.quat = dyn::quaternion(dyn::Euler{e.heading, t->alpha + gamma, 0.0});
  body_.u = speed * std::cos(t->alpha);
  body_.v = 0.0;
  body_.w = speed * std::sin(t->alpha);
  body_.p = body_.q = body_.r = 0.0;
  ControlSettings c;
  c.values = {{ControlKey::kElevator, t->elevator}, {ControlKey::kAileron, 0.0},
              {ControlKey::kRudder, 0.0},           {ControlKey::kThrottle1, t->lever},
              {ControlKey::kThrottle2, t->lever},   {ControlKey::kThrottle3, t->lever}};
  host::set_controls(controls_, c);
  settle_engines(controls_, *airframe_, sigma, speed / air_.sound_speed, speed);
  derive();
  return true;
}

}  // namespace host
