/*
 * Finds the NDB an ADF receiver tuned to a frequency hears, and describes its signal. Every
 * station is screened by type, by frequency and by a spherical distance with a 1 % margin. Only
 * the nearest survivor gets the WGS84 geodesic inverse from GeographicLib. That ellipsoidal
 * distance makes the final range check and sets the strength, and its forward azimuth less the
 * aircraft's heading gives the bearing.
 */
#include "host/adf.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>

#include "frame/numeric.h"

namespace host {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
// The sphere that ranks candidates; its distances differ from the
// ellipsoid's by well under 1 %, so a candidate this much beyond its range
// by the sphere cannot be within it.
constexpr double kMeanRadius = 6371008.8;
constexpr double kSphereMargin = 1.01;

// Haversine great-circle distance in metres between two points given in degrees; fmin keeps a
// rounded-up a from pushing asin past its domain.
double sphere_distance(double lat1, double lon1, double lat2, double lon2) {
  const double dlat = (lat2 - lat1) * kRad;
  const double dlon = (lon2 - lon1) * kRad;
  const double s = std::sin(dlat / 2.0);
  const double c = std::sin(dlon / 2.0);
  const double a = s * s + std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * c * c;
  return 2.0 * kMeanRadius * std::asin(std::sqrt(std::fmin(1.0, a)));
}

}  // namespace

std::uint32_t ndb_tenths(const Station& st) {
  return frame::saturate_cast<std::uint32_t>(std::round(st.ndb_khz * 10.0));
}

AdfSignal receive_adf(std::span<const Station> stations, std::uint32_t tenths_khz,
                      const Position& ac) {
  AdfSignal out;
  if (tenths_khz == 0) return out;
  const Station* best = nullptr;
  double best_d = 0.0;
  for (const Station& st : stations) {
    if (st.type != StationType::kNdb || ndb_tenths(st) != tenths_khz) continue;
    const double d = sphere_distance(ac.lat, ac.lon, st.lat, st.lon);
    // Written negated so that a NaN distance or range is rejected too.
    if (!(d <= st.range_km * 1000.0 * kSphereMargin)) continue;
    if (best == nullptr || d < best_d) {
      best = &st;
      best_d = d;
    }
  }
  if (best == nullptr) return out;
  double s12 = 0.0, azi1 = 0.0, azi2 = 0.0;
  GeographicLib::Geodesic::WGS84().Inverse(ac.lat, ac.lon, best->lat, best->lon, s12, azi1,
                                           azi2);
  const double range = best->range_km * 1000.0;
  // The ellipsoid decides: a station the sphere admitted only through the margin is not heard.
  if (!std::isfinite(s12) || s12 > range) return out;
  out.received = true;
  out.distance = s12;
  out.bearing = frame::wrap360(azi1 - ac.heading);
  // Linear in distance: at half the range the strength is 2 + 98 × 0.5 = 51.
  out.strength = kAdfSignalEdge + kAdfSignalSpan * (1.0 - s12 / range);
  return out;
}

}  // namespace host
