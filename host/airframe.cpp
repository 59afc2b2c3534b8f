/*
 * Holds the two built-in aircraft as constexpr tables, with the lookups over them. Each table is a
 * function-local static, so it exists from first use and needs no initialization order between
 * files. airframes() lists pointers to them, the airliner first. The lookups by name and by index,
 * and the list of names, all walk that one list, so an aircraft added to it becomes visible to
 * each of them.
 */
#include "host/airframe.h"

namespace host {

const Airframe& airliner() {
  // Designated initializers must follow Airframe's declaration order, and a field left out would
  // silently be zero. shaft_power 0 makes this a jet whose thrust lapses as 1 − 0.3 M, so at Mach
  // 0.8 it keeps 0.76 of its thrust.
  static constexpr Airframe kAirliner{
      .name = "airliner",
      .zero_fuel_mass = 60000.0,
      .mass_min = 30000.0,
      .mass_max = 120000.0,
      .fuel_mass = 20000.0,
      .tank_gallons = 13000.0,
      .fuel_kg_per_gallon = 3.039,  // 6.7 lb per US gallon
      .wing_area = 180.0,
      .span = 37.5,
      .chord = 5.3,
      .cg = 25.0,
      .cg_forward = 18.0,
      .cg_aft = 32.0,
      .inertia_mass = 80000.0,
      .ixx = 3.5e6,
      .iyy = 4.0e6,
      .izz = 6.5e6,
      .wheel_height = 2.5,

      .cl0 = 0.2,
      .cl_alpha = 5.0,
      .alpha_crit = 0.2094,  // 12 degrees
      .cl_post_stall = -2.0,
      .cl_flaps = 1.0,
      .cl_spoilers = -0.35,
      .cd0 = 0.024,
      .cd_k = 0.051,
      .cd_post_stall = 1.5,
      .cd_flaps = 0.07,
      .cd_gear = 0.02,
      .cd_spoilers = 0.05,
      .mach_crit = 0.8,
      .cd_mach = 3.0,
      .cy_beta = -0.9,
      .cy_rudder = -0.2,

      .cm0 = 0.1,
      .neutral_point = 45.0,
      .cm_q = -15.0,
      .cm_elevator = 0.3,
      .cm_stab = 0.18,
      .cm_flaps = -0.04,
      .stab_max = 0.1,
      .elevator_max = 0.35,
      .rudder_max = 0.44,

      .cl_beta = -0.1,
      .cl_p = -0.45,
      .cl_r = 0.1,
      .cl_aileron = 0.035,
      .cl_rudder = -0.01,
      .cn_beta = 0.11,
      .cn_p = -0.03,
      .cn_r = -0.12,
      .cn_rudder = 0.06,
      .cn_aileron = -0.003,
      .trim_travel = 0.2,

      .engines = 3,
      .static_thrust = 100000.0,
      .idle_fraction = 0.03,
      .lapse_density_exp = 1.0,
      .lapse_mach = 0.3,
      .shaft_power = 0.0,
      .prop_efficiency = 0.0,
      .n1_idle = 22.0,
      .n1_max = 100.0,
      .spool_time = 1.6,
      .reverse_fraction = 0.4,
      .reverse_lever = -0.25,
      .n2_idle = 58.0,
      .n2_max = 100.0,
      .sfc = 0.06,
      .idle_fuel_flow = 350.0,

      .flap_detents = {0.0, 15.0, 28.0, 36.0, 45.0},
      .flap_count = 5,
      .flap_rate = 1.5,
      .gear_time = 10.0,

      .nose_x = 16.0,
      .main_x = -1.4,  // the nose carries 8 % of the weight
      .main_y = 3.5,
      .gear_static = 0.3,
      .gear_travel = 0.6,
      .gear_damping = 0.6,
      .nosewheel_max = 63.0,
      .roll_friction = 0.02,
      .brake_friction = 0.4,
      .side_friction = 0.8,
  };
  return kAirliner;
}

const Airframe& twin() {
  // A turboprop because shaft_power is above 0: its thrust falls from static_thrust toward
  // prop_efficiency × shaft_power / true airspeed, which at 100 m/s is 0.75 × 2.8e6 / 100 = 21 kN
  // per engine. flap_count 4 leaves the fifth detent unused, and zero spoiler coefficients make
  // the spoilers do nothing.
  static constexpr Airframe kTwin{
      .name = "twin",
      .zero_fuel_mass = 17500.0,
      .mass_min = 12000.0,
      .mass_max = 24000.0,
      .fuel_mass = 3500.0,
      .tank_gallons = 1600.0,
      .fuel_kg_per_gallon = 3.039,
      .wing_area = 75.0,
      .span = 29.0,
      .chord = 2.6,
      .cg = 25.0,
      .cg_forward = 18.0,
      .cg_aft = 32.0,
      .inertia_mass = 21000.0,
      .ixx = 5.0e5,
      .iyy = 3.0e5,
      .izz = 8.5e5,
      .wheel_height = 2.0,

      .cl0 = 0.45,
      .cl_alpha = 5.3,
      .alpha_crit = 0.2793,  // 16 degrees
      .cl_post_stall = -2.0,
      .cl_flaps = 0.95,
      .cl_spoilers = 0.0,  // none
      .cd0 = 0.045,
      .cd_k = 0.0355,
      .cd_post_stall = 1.5,
      .cd_flaps = 0.12,
      .cd_gear = 0.015,
      .cd_spoilers = 0.0,
      .mach_crit = 0.6,
      .cd_mach = 3.0,
      .cy_beta = -0.8,
      .cy_rudder = -0.2,

      .cm0 = 0.06,
      .neutral_point = 40.0,
      .cm_q = -20.0,
      .cm_elevator = 0.3,
      .cm_stab = 0.25,
      .cm_flaps = -0.03,
      .stab_max = 0.1,
      .elevator_max = 0.35,
      .rudder_max = 0.44,

      .cl_beta = -0.09,
      .cl_p = -0.45,
      .cl_r = 0.1,
      .cl_aileron = 0.035,
      .cl_rudder = -0.01,
      .cn_beta = 0.1,
      .cn_p = -0.03,
      .cn_r = -0.15,
      .cn_rudder = 0.06,
      .cn_aileron = -0.003,
      .trim_travel = 0.2,

      .engines = 2,
      .static_thrust = 40000.0,
      .idle_fraction = 0.03,
      .lapse_density_exp = 0.7,
      .lapse_mach = 0.0,
      .shaft_power = 2.8e6,
      .prop_efficiency = 0.75,
      .n1_idle = 60.0,
      .n1_max = 100.0,
      .spool_time = 2.0,
      .reverse_fraction = 0.3,
      .reverse_lever = -0.25,
      .n2_idle = 60.0,
      .n2_max = 100.0,
      .sfc = 0.025,
      .idle_fuel_flow = 150.0,

      .flap_detents = {0.0, 15.0, 30.0, 38.0, 38.0},
      .flap_count = 4,
      .flap_rate = 2.0,
      .gear_time = 8.0,

      .nose_x = 7.0,
      .main_x = -0.6,  // the nose carries 8 % of the weight
      .main_y = 3.9,
      .gear_static = 0.25,
      .gear_travel = 0.5,
      .gear_damping = 0.6,
      .nosewheel_max = 63.0,
      .roll_friction = 0.02,
      .brake_friction = 0.4,
      .side_friction = 0.8,
  };
  return kTwin;
}

std::span<const Airframe* const> airframes() {
  // Initialized once, on the first call; an aircraft's position in this array is the index
  // `aircraft type` stores.
  static const Airframe* const kAll[] = {&airliner(), &twin()};
  // The span views the static array, so it stays valid for the whole program.
  return kAll;
}

// Exact, case-sensitive match against each name in list order; an unknown or empty name gives -1.
int airframe_index(std::string_view name) {
  const auto all = airframes();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (name == all[i]->name) return static_cast<int>(i);
  return -1;
}

// The index arrives as a double. A NaN fails both comparisons and gets the airliner, and a
// fraction is truncated, so 1.7 picks the twin.
const Airframe& airframe_at(double index) {
  const auto all = airframes();
  return index >= 0.0 && index < static_cast<double>(all.size())
             ? *all[static_cast<std::size_t>(index)]
             : airliner();
}

std::string airframe_names() {
  std::string s;
  // Single spaces between names and none leading, giving "airliner twin".
  for (const Airframe* a : airframes()) s += std::string(s.empty() ? "" : " ") + a->name;
  return s;
}

}  // namespace host
