#include "host/airframe.h"

namespace host {

const Airframe& airliner() {
  static constexpr Airframe kAirliner{
      .zero_fuel_mass = 60000.0,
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

}  // namespace host
