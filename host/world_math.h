// Units and small geometry shared by the world model's kinematic and dynamic
// halves (world_model.cpp, world_dynamics.cpp).
#pragma once

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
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

// The aircraft's position moved `distance` metres along the geodesic that
// leaves it on `azimuth` (degrees true). A frame's step is metres: it is
// taken on the ellipsoid's radii at its midpoint, with the turn of the
// meridians over it, within 1e-8 m of the exact solution for 10 m steps and
// 1e-5 m for 100 m; longer steps and the polar caps take the exact one. A
// non-finite result leaves the position as it was.
inline void advance(double* lat, double* lon, double azimuth, double distance) {
  constexpr double kA = 6378137.0;
  constexpr double kF = 1.0 / 298.257223563;
  constexpr double kE2 = kF * (2.0 - kF);
  double lat2 = *lat, lon2 = *lon;
  if (distance < 1000.0 && std::fabs(*lat) < 89.0) {
    const double a = rad(azimuth);
    const double s0 = std::sin(rad(*lat)), c0 = std::cos(rad(*lat));
    const double w0 = 1.0 - kE2 * s0 * s0;
    const double n0 = kA / std::sqrt(w0);
    const double mid = rad(*lat) + 0.5 * distance * std::cos(a) * w0 / (n0 * (1.0 - kE2));
    const double sm = std::sin(mid), cm = std::cos(mid);
    const double wm = 1.0 - kE2 * sm * sm;
    const double nm = kA / std::sqrt(wm);
    const double am = a + 0.5 * distance * std::sin(a) * s0 / (n0 * c0);
    lat2 = *lat + deg(distance * std::cos(am) * wm / (nm * (1.0 - kE2)));
    lon2 = *lon + deg(distance * std::sin(am) / (nm * cm));
  } else {
    GeographicLib::Geodesic::WGS84().Direct(*lat, *lon, azimuth, distance, lat2, lon2);
  }
  if (std::isfinite(lat2) && std::isfinite(lon2)) {
    *lat = std::clamp(lat2, -90.0, 90.0);
    *lon = frame::wrap180(lon2);
  }
}

}  // namespace host::world_math
