// The host's flight dynamics: a rigid body with six degrees of freedom
// over a flat, non-rotating earth, attitude as a unit quaternion, moved by
// the aerodynamic forces of an Airframe (host/airframe.h), the engines'
// thrust along the body x axis and gravity. Each frame of simulated time
// is a whole number of equal fourth-order Runge-Kutta steps of at most
// kMaxStep; the horizontal displacement of the frame is then laid over
// the ellipsoid by the world's geodesic step (host/world_model.cpp).
//
// Velocities are relative to the air; ground velocity = air velocity +
// wind. Body axes: x forward, y right, z down; NED: north, east, down.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "host/airframe.h"
#include "host/controls.h"

namespace host::dyn {

inline constexpr double kMaxStep = 0.01;  // s
// The longest frame flown (simulated seconds): a longer one, which only an
// absurd frame rate gives, flies its first kMaxFrame seconds, so that a
// frame never takes unbounded time.
inline constexpr double kMaxFrame = 60.0;

// Coefficients of the aerodynamics at one moment.
struct AeroInput {
  double alpha;  // rad
  double beta;   // rad, + air from the right
  double p_hat, q_hat, r_hat;  // p b / 2V, q c / 2V, r b / 2V
  double mach;
  Surfaces s;
  double cg;     // % of the chord
};
struct Coefficients {
  double cl, cd, cy;
  double cy_beta;  // the part of cy due to sideslip alone (the slip ball's)
  double roll, pitch, yaw;  // Cl, Cm, Cn
};
Coefficients aerodynamics(const Airframe& a, const AeroInput& in);

// The integrated state.
struct State {
  std::array<double, 4> quat{1.0, 0.0, 0.0, 0.0};  // body to NED: w, x, y, z
  double u = 0.0, v = 0.0, w = 0.0;  // air velocity in body axes, m/s
  double p = 0.0, q = 0.0, r = 0.0;  // rad/s
  double alt = 0.0;                  // m
  double north = 0.0, east = 0.0;    // m over the ground since the frame began
};

// What stays constant over a frame.
struct Environment {
  double density = 1.225;        // kg/m^3
  double sound_speed = 340.294;  // m/s
  double wind_north = 0.0;       // m/s, where the air moves to
  double wind_east = 0.0;
  double wind_down = 0.0;
  double thrust = 0.0;           // N, all engines
  double mass = 80000.0;         // kg
  double cg = 25.0;
  Surfaces s{};
  // The terrain under the aircraft, flat; without it the gear never
  // touches.
  bool ground = false;
  double terrain = 0.0;                 // m above sea level
  std::array<double, 2> brakes{};       // 0..1, left and right main
};

struct Euler {
  double heading, pitch, bank;  // rad: pitch + nose up, bank + right wing down
};
Euler euler(const std::array<double, 4>& q);
std::array<double, 4> quaternion(const Euler& e);
// A body vector in NED, and back.
std::array<double, 3> to_ned(const std::array<double, 4>& q, const std::array<double, 3>& b);
std::array<double, 3> to_body(const std::array<double, 4>& q, const std::array<double, 3>& n);

// Air data of a state: speed, alpha, beta; the frame's outputs.
struct Outputs {
  double airspeed = 0.0;  // m/s
  double alpha = 0.0;     // rad
  double beta = 0.0;
  double nz = 1.0;        // g, along -z of the body
  double side_force_beta = 0.0;  // N, the sideslip part of the side force
  int legs_loaded = 0;           // gear legs compressed
};

// Gear legs whose uncompressed tyre is at or below the terrain.
int gear_contact(const Airframe& a, const State& s, const Environment& env);

// The derivative of a state, and the frame's outputs with it.
State derivative(const Airframe& a, const State& s, const Environment& env, Outputs* out);

// One frame of `dt` simulated seconds: equal RK4 steps of at most kMaxStep.
// A step that would leave the state non-finite is refused: the state stays
// as it was, rates zeroed. `on_step` (may be null) is called after each
// step with the state; returning false ends the frame there.
template <typename OnStep>
void integrate(const Airframe& a, State& s, const Environment& env, double dt, OnStep on_step);
// The number of steps `integrate` divides a frame of `dt` into (0 for none).
int steps(double dt);

// Steady straight flight at `airspeed` (m/s) and `climb` (m/s, + up) with
// the heading of `s`: alpha, elevator (event units, + nose down) and the
// equal lever of all engines; nullopt with the reason when the elevator's
// travel or the thrust does not reach.
struct Trim {
  double alpha;
  double elevator;
  double lever;
  double thrust;  // N, all engines
};
std::optional<Trim> trim(const Airframe& a, double airspeed, double climb, const Environment& env,
                         const Controls& c, double density_ratio, std::string* why);

// ---------------------------------------------------------------------------

State add_scaled(const State& s, const State& d, double h);
void normalise(State& s);
bool finite(const State& s);

template <typename OnStep>
void integrate(const Airframe& a, State& s, const Environment& env, double dt, OnStep on_step) {
  const int n = steps(dt);
  if (n == 0) return;
  const double h = std::min(dt, kMaxFrame) / n;
  for (int i = 0; i < n; ++i) {
    const State k1 = derivative(a, s, env, nullptr);
    const State k2 = derivative(a, add_scaled(s, k1, h / 2), env, nullptr);
    const State k3 = derivative(a, add_scaled(s, k2, h / 2), env, nullptr);
    const State k4 = derivative(a, add_scaled(s, k3, h), env, nullptr);
    State next = s;
    next = add_scaled(next, k1, h / 6);
    next = add_scaled(next, k2, h / 3);
    next = add_scaled(next, k3, h / 3);
    next = add_scaled(next, k4, h / 6);
    normalise(next);
    if (!finite(next)) {
      s.p = s.q = s.r = 0.0;
      return;
    }
    s = next;
    if (!on_step(s)) return;
  }
}

}  // namespace host::dyn
