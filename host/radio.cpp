#include "host/radio.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>

#include "frame/numeric.h"
#include "host/encodings.h"

namespace host {
namespace {

constexpr double kAntennaHeight = 10.0;     // m above the station's elevation
constexpr double kHorizonPerRootM = 4120.0;  // radio horizon, m per sqrt(m) of height
constexpr double kLocCoverageDeg = 35.0;     // either side of the front and back course
constexpr double kGsRange = 10.0 * enc::kMetresPerNm;
constexpr double kGsCoverageDeg = 8.0;
constexpr double kMarkerBaseRadius = 50.0;
constexpr double kMarkerSlope = 0.83909963117728;  // tan 40 degrees
constexpr double kPi = 3.14159265358979323846;

const GeographicLib::Geodesic& geodesic() { return GeographicLib::Geodesic::WGS84(); }

struct Leg {
  double distance;  // m over the ellipsoid
  double azimuth;   // at the start, toward the end, degrees true
  double back;      // at the end, toward the start, degrees true
};

// Within a few hundred kilometres the normal section through both points
// stands in for the geodesic: azimuths from the chord in each end's local
// horizon with the small turn between the two curves added, the length from
// the chord over the mean radius of curvature in that direction. Against the
// exact inverse: under 1e-4 m and 1e-6 degrees at 250 km, at a tenth of the
// cost; the receivers solve several legs every frame. Longer legs take the
// exact one.
constexpr double kWgsA = 6378137.0;
constexpr double kWgsF = 1.0 / 298.257223563;
constexpr double kWgsE2 = kWgsF * (2.0 - kWgsF);
constexpr double kWgsEp2 = kWgsE2 / (1.0 - kWgsE2);
constexpr double kNearLeg = 400e3;  // chord, m
constexpr double kRad = kPi / 180.0;

bool near_leg(double lat1, double lon1, double lat2, double lon2, Leg* out) {
  const double dl = frame::wrap180(lon2 - lon1) * kRad;
  const double s1 = std::sin(lat1 * kRad), c1 = std::cos(lat1 * kRad);
  const double s2 = std::sin(lat2 * kRad), c2 = std::cos(lat2 * kRad);
  const double sl = std::sin(dl), cl = std::cos(dl);
  const double w1 = 1.0 - kWgsE2 * s1 * s1, w2 = 1.0 - kWgsE2 * s2 * s2;
  const double normal1 = kWgsA / std::sqrt(w1), normal2 = kWgsA / std::sqrt(w2);
  // Earth-centred points on the ellipsoid, the first on the zero meridian.
  const double dx = normal2 * c2 * cl - normal1 * c1;
  const double dy = normal2 * c2 * sl;
  const double dz = (normal2 * s2 - normal1 * s1) * (1.0 - kWgsE2);
  const double chord = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!(chord < kNearLeg)) return false;
  // The chord in each end's east and north (the second end looks back), and
  // the radius of curvature of the normal section in that direction.
  const double east1 = dy, north1 = c1 * dz - s1 * dx;
  const double east2 = sl * dx - cl * dy, north2 = s2 * (cl * dx + sl * dy) - c2 * dz;
  const auto radius = [](double e, double n, double normal, double w) {
    const double h2 = e * e + n * n;
    if (!(h2 > 0.0)) return normal;
    const double meridian = normal * (1.0 - kWgsE2) / w;
    return h2 / (n * n / meridian + e * e / normal);
  };
  const double r = 0.5 * (radius(east1, north1, normal1, w1) + radius(east2, north2, normal2, w2));
  const double distance = 2.0 * r * std::asin(std::min(1.0, chord / (2.0 * r)));
  // The geodesic leaves each end turned from the normal section by
  // e'^2 (s/N)^2 cos^2(lat) sin(2 az) / 12.
  const auto geodesic_azimuth = [distance](double east, double north, double normal, double c) {
    const double az = std::atan2(east, north);
    const double k = distance / normal * c;
    return az - kWgsEp2 / 12.0 * k * k * std::sin(2.0 * az);
  };
  out->distance = distance;
  out->azimuth = frame::wrap360(geodesic_azimuth(east1, north1, normal1, c1) / kRad);
  out->back = frame::wrap360(geodesic_azimuth(east2, north2, normal2, c2) / kRad);
  return true;
}

Leg leg(double lat1, double lon1, double lat2, double lon2) {
  Leg l{};
  if (near_leg(lat1, lon1, lat2, lon2, &l)) return l;
  double s12 = 0.0;
  double azi1 = 0.0;
  double azi2 = 0.0;
  geodesic().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
  return Leg{s12, frame::wrap360(azi1), frame::wrap360(azi2 + 180.0)};
}

void advance(double lat, double lon, double azimuth, double distance, double* lat2,
             double* lon2) {
  geodesic().Direct(lat, lon, azimuth, distance, *lat2, *lon2);
}

// The station's earth-centred point, kept in its fixed points.
const Station::Fixed& earth_point(const Station& st) {
  Station::Fixed& f = st.fixed;
  if (!f.earth || f.lat != st.lat || f.lon != st.lon || f.elev != st.elev) {
    GeographicLib::Geocentric::WGS84().Forward(st.lat, st.lon, st.elev, f.x, f.y, f.z);
    f.lat = st.lat;
    f.lon = st.lon;
    f.elev = st.elev;
    f.earth = true;
  }
  return f;
}

// The localizer antenna and glide-slope origin of an ILS whose course is
// `course_true`, kept in its fixed points.
const Station::Fixed& antennas(const Station& st, double course_true) {
  Station::Fixed& f = st.fixed;
  if (!f.antennas || f.course_true != course_true || f.loc_dist != st.loc_dist ||
      f.gs_dist != st.gs_dist || f.ils_lat != st.lat || f.ils_lon != st.lon) {
    advance(st.lat, st.lon, course_true, st.loc_dist, &f.loc_lat, &f.loc_lon);
    advance(st.lat, st.lon, course_true, st.gs_dist, &f.gs_lat, &f.gs_lon);
    f.course_true = course_true;
    f.loc_dist = st.loc_dist;
    f.gs_dist = st.gs_dist;
    f.ils_lat = st.lat;
    f.ils_lon = st.lon;
    f.antennas = true;
  }
  return f;
}

double slant_range(const Station& st, const Position& ac) {
  const Station::Fixed& s = earth_point(st);
  double x = 0.0, y = 0.0, z = 0.0;
  GeographicLib::Geocentric::WGS84().Forward(ac.lat, ac.lon, ac.alt, x, y, z);
  return std::hypot(x - s.x, y - s.y, z - s.z);
}

double horizon(double height_above_station) {
  return kHorizonPerRootM *
         (std::sqrt(kAntennaHeight) + std::sqrt(std::max(0.0, height_above_station)));
}

double dme_nm(const Station& st, const Position& ac) {
  const double m = slant_range(st, ac);
  return std::round(m / enc::kMetresPerNm * 10.0) / 10.0;
}

// Needle and TO/FROM for a course `obs` and a radial, both magnetic. The
// needle is space-fixed: with the aircraft left of the course line (looking
// along the course) it shows right, positive, on either side of the station.
void course_deviation(double obs, double radial, double full_scale_deg, NavSignal* s) {
  const double off = frame::wrap180(obs - radial);
  const bool to = std::fabs(off) > 90.0;
  s->to_from = to ? 1 : 2;
  const double dev = to ? frame::wrap180(radial + 180.0 - obs) : off;
  s->cdi = std::clamp(kCdiFullScale * dev / full_scale_deg, -kCdiFullScale, kCdiFullScale);
}

double variation(const Station& st, double world) { return st.magvar.value_or(world); }

std::optional<NavSignal> vor(const Station& st, double obs, const Position& ac, double world_var,
                             double* distance) {
  const Leg l = leg(st.lat, st.lon, ac.lat, ac.lon);
  if (l.distance > st.range_km * 1000.0 || l.distance > horizon(ac.alt - st.elev))
    return std::nullopt;
  NavSignal s;
  s.received = true;
  s.radial = frame::wrap360(l.azimuth - variation(st, world_var));
  course_deviation(obs, s.radial, kVorFullScaleDeg, &s);
  s.rmi_bearing = frame::wrap360(l.back - ac.heading);
  if (st.type == StationType::kVorDme) s.dme_nm = dme_nm(st, ac);
  *distance = l.distance;
  return s;
}

std::optional<NavSignal> ils(const Station& st, const Position& ac, double world_var,
                             double* distance) {
  const double course_true = frame::wrap360(st.course + variation(st, world_var));
  const Station::Fixed& at = antennas(st, course_true);
  const Leg l = leg(at.loc_lat, at.loc_lon, ac.lat, ac.lon);
  const double off_front = frame::wrap180(l.azimuth - (course_true + 180.0));
  const double off_back = frame::wrap180(l.azimuth - course_true);
  if (l.distance > st.range_km * 1000.0 || l.distance > horizon(ac.alt - st.elev) ||
      std::min(std::fabs(off_front), std::fabs(off_back)) > kLocCoverageDeg)
    return std::nullopt;
  NavSignal s;
  s.received = true;
  s.localizer = true;
  s.radial = frame::wrap360(l.azimuth - variation(st, world_var));
  course_deviation(st.course, s.radial, st.width / 2.0, &s);
  s.rmi_bearing = frame::wrap360(l.back - ac.heading);
  // The glide-slope origin lies within |loc_dist| + |gs_dist| of the
  // localizer antenna, so farther than that (and a metre) beyond the glide
  // slope's range from the antenna the aircraft is out of its range too.
  const double gs_reach = kGsRange + std::fabs(st.loc_dist) + std::fabs(st.gs_dist) + 1.0;
  if (st.gs_angle > 0.0 && l.distance <= gs_reach) {
    const Leg g = leg(at.gs_lat, at.gs_lon, ac.lat, ac.lon);
    const double off = frame::wrap180(g.azimuth - (course_true + 180.0));
    if (g.distance <= kGsRange && std::fabs(off) <= kGsCoverageDeg) {
      const double elevation = std::atan2(ac.alt - st.elev, g.distance) * 180.0 / kPi;
      s.gs_valid = true;
      s.gs_needle = std::clamp(kGsFullScale * (st.gs_angle - elevation) / kGsFullScaleDeg,
                               -kGsFullScale, kGsFullScale);
    }
  }
  if (st.dme) s.dme_nm = dme_nm(st, ac);
  *distance = l.distance;
  return s;
}

}  // namespace

double default_range_km(StationType type) {
  switch (type) {
    case StationType::kVor:
    case StationType::kVorDme:
      return 240.0;  // 130 nm
    case StationType::kIls:
      return 46.0;  // 25 nm
    case StationType::kNdb:
      return 150.0;
    case StationType::kMarker:
      return 0.0;
  }
  return 0.0;
}

const char* station_type_name(StationType type) {
  switch (type) {
    case StationType::kVor:
      return "vor";
    case StationType::kVorDme:
      return "vordme";
    case StationType::kIls:
      return "ils";
    case StationType::kNdb:
      return "ndb";
    case StationType::kMarker:
      return "marker";
  }
  return "?";
}

NavSignal receive_nav(std::span<const Station> stations, std::uint32_t freq_code, double obs,
                      const Position& ac, double magvar) {
  NavSignal best;
  double best_distance = 0.0;
  for (const Station& st : stations) {
    if (st.freq_code != freq_code) continue;
    double distance = 0.0;
    std::optional<NavSignal> s;
    if (st.type == StationType::kVor || st.type == StationType::kVorDme)
      s = vor(st, obs, ac, magvar, &distance);
    else if (st.type == StationType::kIls)
      s = ils(st, ac, magvar, &distance);
    if (s && (!best.received || distance < best_distance)) {
      best = *s;
      best.station = &st;
      best_distance = distance;
    }
  }
  return best;
}

int marker_state(std::span<const Station> stations, const Position& ac) {
  int state = 0;
  double nearest = 0.0;
  for (const Station& st : stations) {
    if (st.type != StationType::kMarker) continue;
    const double height = ac.alt - st.elev;
    if (height < 0.0) continue;
    const double d = leg(st.lat, st.lon, ac.lat, ac.lon).distance;
    if (d > kMarkerBaseRadius + height * kMarkerSlope) continue;
    if (state == 0 || d < nearest) {
      state = static_cast<int>(st.kind);
      nearest = d;
    }
  }
  return state;
}

}  // namespace host
