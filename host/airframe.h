// An aircraft for the host's flight model, as one table of numbers: mass
// and geometry, the aerodynamic coefficients, the engines, the flaps and
// the gear. Each aircraft is one table read by the same code.
//
// Axes are the body axes: x forward, y right, z down; rates p (right wing
// down), q (nose up), r (nose right). Control surfaces enter the
// coefficients as fractions of full travel with the aircraft's own sense:
// elevator and stabilizer + nose up, aileron + right wing down, rudder +
// nose right. Rate derivatives are per non-dimensional rate (p b / 2V,
// q c / 2V, r b / 2V).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace host {

struct Airframe {
  const char* name;       // as `aircraft type` spells it

  // Mass and geometry
  double zero_fuel_mass;  // kg
  double mass_min;        // kg: the zero-fuel range `aircraft mass` takes
  double mass_max;
  double fuel_mass;       // kg at start, all in the centre tank
  double tank_gallons;    // centre tank capacity, US gal
  double fuel_kg_per_gallon;
  double wing_area;       // m^2
  double span;            // m
  double chord;           // m, mean aerodynamic chord
  double cg;              // % of the chord
  double cg_forward;      // % of the chord, the range `aircraft cg` is checked against
  double cg_aft;
  double inertia_mass;    // kg: the moments of inertia below are at this mass and scale with it
  double ixx, iyy, izz;   // kg m^2
  double wheel_height;    // m: the reference point above the terrain on the wheels

  // Lift and drag
  double cl0;             // clean, at zero angle of attack
  double cl_alpha;        // per rad
  double alpha_crit;      // rad: lift breaks above it
  double cl_post_stall;   // per rad beyond the critical angle (negative: the lift falls)
  double cl_flaps;        // added by full flaps
  double cl_spoilers;     // added by full spoilers (negative)
  double cd0;
  double cd_k;            // induced: k CL^2
  double cd_post_stall;   // per rad beyond the critical angle
  double cd_flaps;        // full flaps
  double cd_gear;         // gear down
  double cd_spoilers;     // full spoilers
  double mach_crit;       // drag rises above it
  double cd_mach;         // x (M - mach_crit)^2
  double cy_beta;         // side force per rad of sideslip
  double cy_rudder;

  // Pitch: Cm = cm0 + CL (cg - neutral point) + ...
  double cm0;
  double neutral_point;   // % of the chord
  double cm_q;
  double cm_elevator;
  double cm_stab;
  double cm_flaps;        // full flaps (negative: nose down)
  double stab_max;        // rad: the stabilizer's angle at full travel
  double elevator_max;    // rad: the elevator's angle at full deflection
  double rudder_max;      // rad: the rudder's angle at full deflection

  // Roll and yaw
  double cl_beta;         // dihedral effect (rolling moment)
  double cl_p, cl_r;
  double cl_aileron;
  double cl_rudder;
  double cn_beta;         // weathercock
  double cn_p, cn_r;
  double cn_rudder;
  double cn_aileron;      // adverse yaw (a right roll command yaws left)
  double trim_travel;     // surface travel of a trim at 1

  // Engines: jets, whose thrust lapses with Mach, or turboprops
  // (shaft_power above 0), whose thrust falls from the static toward
  // prop_efficiency x shaft_power / true airspeed as the speed grows.
  int engines;            // 1..3: levers and engines beyond them are absent
  double static_thrust;   // N per engine, sea level, full lever
  double idle_fraction;   // of full thrust at idle
  double lapse_density_exp;  // thrust x (density ratio)^exp
  double lapse_mach;      // jets: thrust x (1 - lapse_mach M)
  double shaft_power;     // W per engine at full lever, sea level; 0: a jet
  double prop_efficiency;
  double n1_idle, n1_max; // %
  double spool_time;      // s: first-order lag constant of N1
  double reverse_fraction;  // at the reverse stop
  double reverse_lever;     // lever at the reverse stop (negative)
  double n2_idle, n2_max;   // % at idle and full N1
  double sfc;             // kg of fuel per N of thrust per hour
  double idle_fuel_flow;  // kg/h per engine

  // Flaps and gear
  std::array<double, 5> flap_detents;  // degrees, the first flap_count used
  int flap_count;         // 2..5
  double flap_rate;       // degrees per second
  double gear_time;       // s each way

  // Landing gear: a nose leg on the centre line and two main legs, each a
  // spring-damper acting up from the terrain while compressed. At rest
  // (pitch 0, cg at `cg`) every leg is compressed by gear_static and the
  // reference point stands wheel_height above the terrain; stiffness and
  // damping scale with the mass so that this holds at any mass.
  double nose_x;          // m ahead of the reference point
  double main_x;          // m (negative: behind); the nose carries -main_x / (nose_x - main_x)
  double main_y;          // m either side
  double gear_static;     // m of compression at rest
  double gear_travel;     // m; beyond it the leg bottoms, ten times as stiff
  double gear_damping;    // fraction of the critical damping
  double nosewheel_max;   // degrees at full rudder, + left for + (nose left) rudder
  double roll_friction;   // of the load, against rolling
  double brake_friction;  // of the load at full brake, mains only
  double side_friction;   // of the load, against the tyres' sideways slip
};

// The three-engine airliner.
const Airframe& airliner();
// The twin turboprop.
const Airframe& twin();

// Every aircraft, the airliner first (the default); `aircraft type`
// picks one by its index here.
std::span<const Airframe* const> airframes();
// The index of the airframe named `name`, or -1.
int airframe_index(std::string_view name);
// The airframe at `index` (the airliner for one out of range).
const Airframe& airframe_at(double index);
// Names of every airframe, for messages.
std::string airframe_names();

}  // namespace host
