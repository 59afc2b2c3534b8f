// Units and small geometry shared by the world model's kinematic and dynamic
// halves (world_model.cpp, world_dynamics.cpp).
#pragma once

#include <cmath>

#include "frame/numeric.h"

namespace host::world_math {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDeg = kPi / 180.0;
inline constexpr double kKmhPerMps = 3.6;
inline constexpr double kTiny = 1e-9;
inline constexpr double kMaxAlt = 80000.0;

inline double rad(double deg) { return deg * kDeg; }
inline double deg(double r) { return r / kDeg; }

// Direction (degrees true) of a north/east vector; `fallback` for a null one.
inline double direction(double north, double east, double fallback) {
  if (std::hypot(north, east) < kTiny) return fallback;
  return frame::wrap360(deg(std::atan2(east, north)));
}

}  // namespace host::world_math
