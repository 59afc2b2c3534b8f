/*
 * Holds the world model's kinematic half and the text commands that set up a scenario. The parse_*
 * functions turn words into settings, targets, stations, atmosphere and wind layers, rejecting a
 * whole command at its first bad pair. WorldModel keeps the aircraft, radios and air. Each step
 * applies wind layers, moves by the fly targets (turn, accelerate, climb, then derive, then move)
 * or hands over to the flight dynamics, and then publishes into the VarTable. Every change of
 * state ends in derive(), which recomputes speeds, velocities, track and attitude from the held
 * values.
 */
#include "host/world_model.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>

#include "frame/bcd.h"
#include "frame/numeric.h"
#include "frame/text.h"
#include "host/encodings.h"
#include "host/lexer.h"
#include "host/services.h"
#include "host/units.h"
#include "host/world_math.h"

namespace host {
namespace {

// Fuel flow is published in pounds per hour: kg/h divided by this. For example, 1000 kg/h becomes
// about 2204.6.
constexpr double kKgPerPound = 0.45359237;

using namespace world_math;

// The light tokens, in the order of their toggle events (world_model.h).
constexpr u32 kLightTokens[] = {var::kPanelLights, var::kBeaconLight, var::kTaxiLights,
                                var::kNavLights, var::kWingLight};
// Gives the index into lights_ and kLightTokens. Every id other than the first four gives 4; it is
// only called with the five toggle events.
std::size_t light_index(u32 event_id) {
  switch (event_id) {
    case event::kPanelLightsToggle: return 0;
    case event::kBeaconToggle: return 1;
    case event::kTaxiLightsToggle: return 2;
    case event::kNavLightsToggle: return 3;
    default: return 4;  // kWingLightToggle
  }
}

// Load factor: 620 per g, at most 4 g; bank beyond acos(1/4) gives 4 g.
constexpr double kLoadFactorUnits = 620.0;
constexpr double kMaxLoadFactor = 4.0;
constexpr double kMinCosBank = 1.0 / kMaxLoadFactor;

// parse_aircraft refuses keys with settable false. lo and hi are inclusive bounds checked only for
// settable keys.
struct KeyInfo {
  const char* name;
  WorldKey key;
  bool settable;
  double lo;
  double hi;
};
// Ranges of the settable keys; angles outside one turn are wrapped.
constexpr KeyInfo kKeys[] = {
    {"lat", WorldKey::kLat, true, -90.0, 90.0},
    {"lon", WorldKey::kLon, true, -360.0, 360.0},
    {"alt", WorldKey::kAlt, true, -500.0, kMaxAlt},
    {"agl", WorldKey::kAgl, true, 0.0, kMaxAlt},
    {"heading", WorldKey::kHeading, true, -360.0, 720.0},
    {"pitch", WorldKey::kPitch, true, -90.0, 90.0},
    {"bank", WorldKey::kBank, true, -180.0, 360.0},
    {"ias", WorldKey::kIas, true, 0.0, 3000.0},
    {"tas", WorldKey::kTas, true, 0.0, 5000.0},
    {"mach", WorldKey::kMach, true, 0.0, 5.0},
    {"gs", WorldKey::kGs, true, 0.0, 5000.0},
    {"track", WorldKey::kTrack, true, -360.0, 720.0},
    {"vs", WorldKey::kVs, true, -300.0, 300.0},
    {"wind_dir", WorldKey::kWindDir, true, -360.0, 720.0},
    {"wind_speed", WorldKey::kWindSpeed, true, 0.0, 500.0},
    {"magvar", WorldKey::kMagvar, true, -180.0, 180.0},
    {"terrain", WorldKey::kTerrain, true, -500.0, 9000.0},
    {"volts", WorldKey::kVolts, true, 0.0, 1000.0},
    {"simrate", WorldKey::kSimrate, true, 0.0, 128.0},
    {"on_ground", WorldKey::kOnGround, true, 0.0, 1.0},
    {"altimeter", WorldKey::kAltimeter, true, WorldModel::kMinAltimeter,
     WorldModel::kMaxAltimeter},
    {"com1", WorldKey::kCom1, true, 118.0, 136.975},
    {"com2", WorldKey::kCom2, true, 118.0, 136.975},
    {"xpdr", WorldKey::kXpdr, true, 0.0, 7777.0},
    {"adf1", WorldKey::kAdf1, true, 0.0, WorldModel::kAdfMaxKhz},
    {"adf2", WorldKey::kAdf2, true, 0.0, WorldModel::kAdfMaxKhz},
    {"turn_rate", WorldKey::kTurnRate, false, 0.0, 0.0},
    {"drift", WorldKey::kDrift, false, 0.0, 0.0},
    {"oat", WorldKey::kOat, false, 0.0, 0.0},
    {"pressure", WorldKey::kPressure, false, 0.0, 0.0},
    {"density", WorldKey::kDensity, false, 0.0, 0.0},
    {"sound_speed", WorldKey::kSoundSpeed, false, 0.0, 0.0},
    {"qnh", WorldKey::kQnh, false, 0.0, 0.0},
    {"temp_offset", WorldKey::kTempOffset, false, 0.0, 0.0},
    {"adf1_bearing", WorldKey::kAdf1Bearing, false, 0.0, 0.0},
    {"adf1_signal", WorldKey::kAdf1Signal, false, 0.0, 0.0},
    {"adf2_bearing", WorldKey::kAdf2Bearing, false, 0.0, 0.0},
    {"adf2_signal", WorldKey::kAdf2Signal, false, 0.0, 0.0},
    {"mass", WorldKey::kMass, true, 10000.0, 120000.0},  // each type its own range
    {"fuel", WorldKey::kFuel, true, 0.0, 39500.0},
    {"cg", WorldKey::kCg, true, 15.0, 40.0},
    {"sim_ap", WorldKey::kSimAp, true, 0.0, 1.0},
    {"type", WorldKey::kType, true, 0.0, 0.0},  // a name (host/airframe.h)
    {"alpha", WorldKey::kAlpha, false, 0.0, 0.0},
    {"beta", WorldKey::kBeta, false, 0.0, 0.0},
    {"p", WorldKey::kP, false, 0.0, 0.0},
    {"q", WorldKey::kQ, false, 0.0, 0.0},
    {"r", WorldKey::kR, false, 0.0, 0.0},
    {"nz", WorldKey::kNz, false, 0.0, 0.0},
    {"elevator", WorldKey::kElevator, false, 0.0, 0.0},
    {"aileron", WorldKey::kAileron, false, 0.0, 0.0},
    {"rudder", WorldKey::kRudder, false, 0.0, 0.0},
    {"stab", WorldKey::kStab, false, 0.0, 0.0},
    {"spoilers", WorldKey::kSpoilers, false, 0.0, 0.0},
    {"flaps", WorldKey::kFlaps, false, 0.0, 0.0},
    {"gear", WorldKey::kGear, false, 0.0, 0.0},
    {"dynamics", WorldKey::kDynamics, false, 0.0, 0.0},
    {"crashed", WorldKey::kCrashed, false, 0.0, 0.0},
    {"touchdown_vs", WorldKey::kTouchdownVs, false, 0.0, 0.0},
    {"n1", WorldKey::kN1, true, 0.0, 120.0},
    {"n2", WorldKey::kN2, true, 0.0, 120.0},
    {"fuel_flow", WorldKey::kFuelFlow, true, 0.0, 50000.0},
};

struct EngineKeyName {
  const char* name;
  EngineKey key;
};
constexpr EngineKeyName kEngineKeys[] = {
    {"n1", EngineKey::kN1},           {"n2", EngineKey::kN2},
    {"fuel_flow", EngineKey::kFuelFlow}, {"thrust", EngineKey::kThrust},
    {"throttle", EngineKey::kThrottle},
};

// Linear search by exact name; unknown names give null.
const KeyInfo* key_info(std::string_view name) {
  for (const KeyInfo& k : kKeys)
    if (name == k.name) return &k;
  return nullptr;
}

// A number word within [lo, hi].
bool number_in(const std::string& key, const std::string& word, double lo, double hi,
               double* out, std::string* error) {
  // Rejects text parse_number refuses, non-finite values, and values outside the inclusive [lo,
  // hi], writing a message with the bounds in %g form.
  const auto v = parse_number(word);
  if (!v || !std::isfinite(*v)) {
    *error = "bad number '" + word + "' for " + key;
    return false;
  }
  if (*v < lo || *v > hi) {
    *error = key + " " + word + " is out of range (" + frame::format_string("%g", lo) + " to " +
             frame::format_string("%g", hi) + ")";
    return false;
  }
  *out = *v;
  return true;
}

// A command of KEY VALUE pairs needs a non-empty, even word count.
bool pairs(std::span<const std::string> words, const char* verb, std::string* error) {
  if (words.empty() || words.size() % 2 != 0) {
    *error = std::string(verb) + " takes KEY VALUE [KEY VALUE ...]";
    return false;
  }
  return true;
}

// A transponder code: a whole number whose decimal digits are all 0..7.
bool xpdr_code_ok(double v) {
  // Fractions are rejected, and each decimal digit must be at most 7. For example, 7700 passes and
  // 1280 fails on its 8. Zero passes with no digits checked.
  if (v != std::floor(v)) return false;
  for (auto code = static_cast<std::uint32_t>(v); code != 0; code /= 10)
    if (code % 10 > 7) return false;
  return true;
}

// A COM frequency in MHz on the nearest 25 kHz channel, in kHz.
std::uint32_t com_channel(double mhz) {
  // Rounds to a whole number of channels and multiplies back. The conversion saturates, so a
  // negative count becomes 0, and the result is clamped into the COM band.
  const double channels = std::round(mhz * 1000.0 / WorldModel::kComChannelKhz);
  const auto khz = frame::saturate_cast<std::uint32_t>(channels) * WorldModel::kComChannelKhz;
  return std::clamp(khz, WorldModel::kComMinKhz, WorldModel::kComMaxKhz);
}

}  // namespace

// Read-only keys are found too; only parse_aircraft checks settable.
std::optional<WorldKey> world_key(std::string_view name) {
  const KeyInfo* k = key_info(name);
  if (k == nullptr) return std::nullopt;
  return k->key;
}

// Keys with no unit, such as on_ground, mach, xpdr, the ADF signals and type, give an empty
// string.
const char* world_key_unit(WorldKey key) {
  switch (key) {
    case WorldKey::kLat: case WorldKey::kLon: case WorldKey::kHeading: case WorldKey::kPitch:
    case WorldKey::kBank: case WorldKey::kTrack: case WorldKey::kWindDir: case WorldKey::kMagvar:
    case WorldKey::kDrift: case WorldKey::kAdf1Bearing: case WorldKey::kAdf2Bearing:
    case WorldKey::kAlpha: case WorldKey::kBeta: case WorldKey::kFlaps:
      return "deg";
    case WorldKey::kAlt: case WorldKey::kAgl: case WorldKey::kTerrain: return "m";
    case WorldKey::kIas: case WorldKey::kTas: case WorldKey::kGs: case WorldKey::kWindSpeed:
      return "km/h";
    case WorldKey::kVs: case WorldKey::kTouchdownVs: return "m/s";
    case WorldKey::kTurnRate: case WorldKey::kP: case WorldKey::kQ: case WorldKey::kR:
      return "deg/s";
    case WorldKey::kVolts: return "V";
    case WorldKey::kAltimeter: case WorldKey::kQnh: case WorldKey::kPressure: return "hPa";
    case WorldKey::kCom1: case WorldKey::kCom2: return "MHz";
    case WorldKey::kAdf1: case WorldKey::kAdf2: return "kHz";
    case WorldKey::kOat: case WorldKey::kTempOffset: return "C";
    case WorldKey::kDensity: return "kg/m^3";
    case WorldKey::kSoundSpeed: return "m/s";
    case WorldKey::kMass: case WorldKey::kFuel: return "kg";
    case WorldKey::kCg: return "% chord";
    case WorldKey::kN1: case WorldKey::kN2: return "%";
    case WorldKey::kFuelFlow: return "kg/h";
    case WorldKey::kNz: return "g";
    case WorldKey::kElevator: case WorldKey::kAileron: case WorldKey::kRudder:
    case WorldKey::kStab: case WorldKey::kSpoilers:
      return "event units";
    default: return "";
  }
}

const char* engine_key_unit(EngineKey key) {
  switch (key) {
    case EngineKey::kN1: case EngineKey::kN2: return "%";
    case EngineKey::kFuelFlow: return "kg/h";
    case EngineKey::kThrust: return "kN";
    case EngineKey::kThrottle: return "";
  }
  return "";
}

// The names separated by spaces, in kKeys order.
std::string world_key_names() {
  std::string s;
  for (const KeyInfo& k : kKeys) {
    if (!s.empty()) s += ' ';
    s += k.name;
  }
  return s;
}

std::optional<EngineKey> engine_key(std::string_view name) {
  for (const EngineKeyName& k : kEngineKeys)
    if (name == k.name) return k.key;
  return std::nullopt;
}

std::string engine_key_names() {
  std::string s;
  for (const EngineKeyName& k : kEngineKeys) s += std::string(s.empty() ? "" : " ") + k.name;
  return s;
}

// Settings keep their order, so later pairs override earlier ones when applied. type takes an
// airframe name and stores its index. on_ground and sim_ap must be exactly 0 or 1, and xpdr must
// be octal. An ADF must be 0 (untuned) or at least kAdfMinKhz; the upper limit comes from the
// key's range. On any error *out is left untouched.
bool parse_aircraft(std::span<const std::string> words, std::vector<Setting>* out,
                    std::string* error) {
  if (!pairs(words, "aircraft", error)) return false;
  std::vector<Setting> settings;
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const KeyInfo* k = key_info(words[i]);
    if (k == nullptr || !k->settable) {
      *error = "unknown aircraft key '" + words[i] + "'";
      return false;
    }
    double v = 0.0;
    if (k->key == WorldKey::kType) {
      const int type = airframe_index(words[i + 1]);
      if (type < 0) {
        *error = "type takes " + airframe_names() + ", not '" + words[i + 1] + "'";
        return false;
      }
      settings.push_back(Setting{k->key, static_cast<double>(type)});
      continue;
    }
    if (!number_in(words[i], words[i + 1], k->lo, k->hi, &v, error)) return false;
    if (k->key == WorldKey::kOnGround && v != 0.0 && v != 1.0) {
      *error = "on_ground takes 0 or 1";
      return false;
    }
    if (k->key == WorldKey::kSimAp && v != 0.0 && v != 1.0) {
      *error = "sim_ap takes 0 or 1";
      return false;
    }
    if (k->key == WorldKey::kXpdr && !xpdr_code_ok(v)) {
      *error = "xpdr takes four octal digits (0000..7777)";
      return false;
    }
    if ((k->key == WorldKey::kAdf1 || k->key == WorldKey::kAdf2) && v != 0.0 &&
        v < WorldModel::kAdfMinKhz) {
      *error = words[i] + " takes 0 (untuned) or 100.0..1799.9 kHz";
      return false;
    }
    settings.push_back(Setting{k->key, v});
  }
  *out = std::move(settings);
  return true;
}

// rate, vs and accel have a lower bound of 0.01, so each is a positive magnitude. Each needs its
// target: "fly alt 3000 vs 5" is accepted, "fly vs 5" is not. A repeated key keeps the last value.
bool parse_fly(std::span<const std::string> words, FlyTargets* out, std::string* error) {
  if (!pairs(words, "fly", error)) return false;
  FlyTargets t;
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const std::string& key = words[i];
    double v = 0.0;
    std::optional<double>* slot = nullptr;
    double lo = 0.0;
    double hi = 0.0;
    if (key == "heading") {
      slot = &t.heading, lo = -360.0, hi = 720.0;
    } else if (key == "rate") {
      slot = &t.rate, lo = 0.01, hi = 100.0;
    } else if (key == "alt") {
      slot = &t.alt, lo = -500.0, hi = kMaxAlt;
    } else if (key == "vs") {
      slot = &t.vs, lo = 0.01, hi = 300.0;
    } else if (key == "ias") {
      slot = &t.ias, lo = 0.0, hi = 3000.0;
    } else if (key == "accel") {
      slot = &t.accel, lo = 0.01, hi = 1000.0;
    } else {
      *error = "unknown fly key '" + key + "' (heading rate alt vs ias accel)";
      return false;
    }
    if (!number_in(key, words[i + 1], lo, hi, &v, error)) return false;
    *slot = v;
  }
  if ((t.rate && !t.heading) || (t.vs && !t.alt) || (t.accel && !t.ias)) {
    *error = "fly: rate goes with heading, vs with alt, accel with ias";
    return false;
  }
  *out = t;
  return true;
}

// Needs TYPE and ID and then pairs. Which keys are allowed depends on the type, and range starts
// at the type's default. All missing required keys are reported together, and a vordme always has
// DME.
bool parse_station(std::span<const std::string> words, Station* out, std::string* error) {
  if (words.size() < 2 || words.size() % 2 != 0) {
    *error = "station takes TYPE ID KEY VALUE [KEY VALUE ...]";
    return false;
  }
  Station st;
  const std::string& type = words[0];
  if (type == "vor") {
    st.type = StationType::kVor;
  } else if (type == "vordme") {
    st.type = StationType::kVorDme;
  } else if (type == "ils") {
    st.type = StationType::kIls;
  } else if (type == "ndb") {
    st.type = StationType::kNdb;
  } else if (type == "marker") {
    st.type = StationType::kMarker;
  } else {
    *error = "unknown station type '" + type + "' (vor vordme ils ndb marker)";
    return false;
  }
  st.id = words[1];
  st.range_km = default_range_km(st.type);
  const bool nav = st.type == StationType::kVor || st.type == StationType::kVorDme ||
                   st.type == StationType::kIls;
  const bool is_ils = st.type == StationType::kIls;
  bool has_lat = false, has_lon = false, has_freq = false, has_course = false, has_kind = false;
  for (std::size_t i = 2; i < words.size(); i += 2) {
    const std::string& key = words[i];
    const std::string& word = words[i + 1];
    double v = 0.0;
    // num writes the parsed value into v for the branch that called it.
    auto num = [&](double lo, double hi) { return number_in(key, word, lo, hi, &v, error); };
    if (key == "lat") {
      if (!num(-90.0, 90.0)) return false;
      st.lat = v, has_lat = true;
    } else if (key == "lon") {
      if (!num(-360.0, 360.0)) return false;
      st.lon = frame::wrap180(v), has_lon = true;
    } else if (key == "elev") {
      if (!num(-500.0, 9000.0)) return false;
      st.elev = v;
    } else if (key == "freq" && nav) {
      // MHz, 108.00 to 117.95 in 10 kHz steps.
      if (!num(108.0, 117.95)) return false;
      // A NAV frequency is stored as (MHz - 100) * 100. For example, 110.30 becomes 1030, while
      // 110.305 gives 1030.5 and fails the 1e-6 step test.
      const double code = std::round((v - 100.0) * 100.0);
      if (std::fabs((v - 100.0) * 100.0 - code) > 1e-6) {
        *error = "freq " + word + " is not on a 10 kHz step";
        return false;
      }
      st.freq_code = static_cast<std::uint32_t>(code), has_freq = true;
    } else if (key == "freq" && st.type == StationType::kNdb) {
      if (!num(WorldModel::kAdfMinKhz, WorldModel::kAdfMaxKhz)) return false;  // kHz
      st.ndb_khz = v, has_freq = true;
    } else if (key == "range" && st.type != StationType::kMarker) {
      if (!num(0.1, 2000.0)) return false;  // km
      st.range_km = v;
    } else if (key == "magvar" && nav) {
      if (!num(-180.0, 180.0)) return false;
      st.magvar = v;
    } else if (key == "course" && is_ils) {
      if (!num(-360.0, 720.0)) return false;
      st.course = frame::wrap360(v), has_course = true;
    } else if (key == "width" && is_ils) {
      if (!num(0.5, 45.0)) return false;
      st.width = v;
    } else if (key == "gs_angle" && is_ils) {
      if (!num(0.0, 10.0)) return false;
      st.gs_angle = v;
    } else if (key == "loc_dist" && is_ils) {
      if (!num(0.0, 20000.0)) return false;
      st.loc_dist = v;
    } else if (key == "gs_dist" && is_ils) {
      if (!num(0.0, 5000.0)) return false;
      st.gs_dist = v;
    } else if (key == "dme" && is_ils) {
      // The range check runs first, so bad text still gets number_in's message.
      if (!num(0.0, 1.0) || (v != 0.0 && v != 1.0)) {
        *error = "dme takes 0 or 1";
        return false;
      }
      st.dme = v == 1.0;
    } else if (key == "kind" && st.type == StationType::kMarker) {
      if (word == "outer") {
        st.kind = MarkerKind::kOuter;
      } else if (word == "middle") {
        st.kind = MarkerKind::kMiddle;
      } else if (word == "inner") {
        st.kind = MarkerKind::kInner;
      } else {
        *error = "marker kind is outer, middle or inner, not '" + word + "'";
        return false;
      }
      has_kind = true;
    } else {
      *error = "station " + type + " takes no key '" + key + "'";
      return false;
    }
  }
  std::string missing;
  if (!has_lat) missing += " lat";
  if (!has_lon) missing += " lon";
  if (st.type != StationType::kMarker && !has_freq) missing += " freq";
  if (is_ils && !has_course) missing += " course";
  if (st.type == StationType::kMarker && !has_kind) missing += " kind";
  if (!missing.empty()) {
    *error = "station " + type + " " + st.id + " needs" + missing;
    return false;
  }
  if (st.type == StationType::kVorDme) st.dme = true;
  *out = std::move(st);
  return true;
}

// Only the keys given are set in the optional fields. seed must be a whole number from 0 to
// 4294967295.
bool parse_atmosphere(std::span<const std::string> words, AtmosphereSettings* out,
                      std::string* error) {
  if (!pairs(words, "atmosphere", error)) return false;
  AtmosphereSettings a;
  for (std::size_t i = 0; i < words.size(); i += 2) {
    double v = 0.0;
    if (words[i] == "qnh") {
      if (!number_in("qnh", words[i + 1], 850.0, 1100.0, &v, error)) return false;
      a.qnh = v;
    } else if (words[i] == "temp_offset") {
      if (!number_in("temp_offset", words[i + 1], -100.0, 100.0, &v, error)) return false;
      a.temp_offset = v;
    } else if (words[i] == "turbulence") {
      if (!number_in("turbulence", words[i + 1], 0.0, 50.0, &v, error)) return false;
      a.turbulence = v;
    } else if (words[i] == "seed") {
      if (!number_in("seed", words[i + 1], 0.0, 4294967295.0, &v, error)) return false;
      if (v != std::floor(v)) {
        *error = "seed takes a whole number, not '" + words[i + 1] + "'";
        return false;
      }
      a.seed = static_cast<std::uint64_t>(v);
    } else {
      *error = "unknown atmosphere key '" + words[i] + "' (qnh temp_offset turbulence seed)";
      return false;
    }
  }
  *out = a;
  return true;
}

// "clear" empties *out. Otherwise it takes altitude, direction and speed, with the direction
// wrapped into 0..360, so -90 becomes 270.
bool parse_wind(std::span<const std::string> words, std::optional<WindLayer>* out,
                std::string* error) {
  if (words.size() == 1 && words[0] == "clear") {
    out->reset();
    return true;
  }
  if (words.size() != 3) {
    *error = "wind takes ALT DIR SPEED or clear";
    return false;
  }
  WindLayer l{};
  if (!number_in("wind altitude", words[0], -500.0, kMaxAlt, &l.alt, error)) return false;
  if (!number_in("wind direction", words[1], -360.0, 720.0, &l.dir, error)) return false;
  if (!number_in("wind speed", words[2], 0.0, 500.0, &l.speed, error)) return false;
  l.dir = frame::wrap360(l.dir);
  *out = l;
  return true;
}

// WorldModel -------------------------------------------------------------------

WorldModel::WorldModel() {
  // The default state gets a consistent on_ground_ and derived values before any step.
  settle_ground();
  derive();
}

Position WorldModel::position() const { return Position{lat_, lon_, alt_, heading_}; }

// The rate is at most kStandardRate, lowered to g * tan(kMaxStandardBank) / v so a coordinated
// turn at this TAS never banks beyond that limit. Below 1 m/s the limit is skipped.
double WorldModel::standard_rate() const {
  const double v = tas_ / kKmhPerMps;
  if (v < 1.0) return kStandardRate;
  const double limit = deg(atmo::kG0 * std::tan(rad(kMaxStandardBank)) / v);
  return std::min(kStandardRate, limit);
}

// In degrees, from the vertical speed over the horizontal airspeed (air-relative, not ground). For
// example, 5 m/s over 100 m/s gives 2.86°. Both near zero give 0.
double WorldModel::flight_path_angle() const {
  const double h = air_h_ / kKmhPerMps;
  if (std::fabs(vs_) < kTiny && h < kTiny) return 0.0;
  return deg(std::atan2(vs_, h));
}

// At or below the terrain the aircraft sits on it and any descent stops, while a climb rate is
// kept. Above the terrain it is airborne.
void WorldModel::settle_ground() {
  if (alt_ <= terrain_) {
    alt_ = terrain_;
    if (vs_ < 0.0) vs_ = 0.0;
    on_ground_ = true;
  } else {
    on_ground_ = false;
  }
}

// With dynamics on, sync_dynamics does this instead. Otherwise the speed hold gives TAS, and TAS
// with vs_ gives the horizontal airspeed. The heading or the track plus the wind then gives the
// ground velocity. Track steering solves the crab heading, and a ground-speed hold solves the
// airspeed backwards. Bank comes from the turn rate and pitch from the path angle plus
// above_path_.
void WorldModel::derive() {
  if (dynamics_) {
    sync_dynamics();
    return;
  }
  // On the wheels the aircraft rolls along its track, so track steering snaps the heading to it.
  if (on_ground_ && steer_ == Steer::kTrack) heading_ = track_;  // no crab on the wheels
  air_ = atmo::air_at(alt_, qnh_, temp_offset_);
  const double a = air_.sound_speed * kKmhPerMps;  // km/h
  const double vs_kmh = vs_ * kKmhPerMps;
  // Wind blows from wind_dir_: its vector points the other way.
  const double w_n = -wind_speed_ * std::cos(rad(wind_dir_));
  const double w_e = -wind_speed_ * std::sin(rad(wind_dir_));
  auto unit = [](double dir, double* n, double* e) {
    *n = std::cos(rad(dir));
    *e = std::sin(rad(dir));
  };
  double g_n = 0.0, g_e = 0.0;  // ground velocity, km/h

  if (hold_ != SpeedHold::kGs) {
    switch (hold_) {
      case SpeedHold::kIas:
        ias_ = held_speed_;
        mach_ = atmo::mach_from_cas(ias_ / kKmhPerMps, air_.pressure);
        tas_ = mach_ * a;
        break;
      case SpeedHold::kTas:
        tas_ = held_speed_;
        mach_ = tas_ / a;
        break;
      case SpeedHold::kMach:
        mach_ = held_speed_;
        tas_ = mach_ * a;
        break;
      case SpeedHold::kGs:
        break;
    }
    // For example, TAS 360 km/h with vs 10 m/s (36 km/h) leaves sqrt(360^2 - 36^2) ≈ 358.2 km/h
    // horizontal.
    air_h_ = std::sqrt(std::max(0.0, tas_ * tas_ - vs_kmh * vs_kmh));
    double h_n = 0.0, h_e = 0.0;
    if (on_ground_ || steer_ == Steer::kHeading) {
      unit(heading_, &h_n, &h_e);
      if (on_ground_) {
        // On the ground the wind only adds along the heading and never pushes sideways. Ground
        // speed is floored at 0, so a headwind at rest leaves it at 0.
        const double gs = std::max(0.0, air_h_ + w_n * h_n + w_e * h_e);
        g_n = gs * h_n, g_e = gs * h_e;
      } else {
        g_n = air_h_ * h_n + w_n, g_e = air_h_ * h_e + w_e;
      }
    } else {
      // Hold the track: crab into the crosswind.
      double t_n = 0.0, t_e = 0.0;
      // The air vector must cancel the crosswind, leaving sqrt(air_h^2 - cross^2) along the track.
      // For example, with air_h 300 on track 000 and wind from 090 at 60, cross is -60 and gs is
      // about 293.9. The heading becomes atan2(60, 293.9) ≈ 11.5°. A crosswind stronger than the
      // airspeed leaves only the wind's along part.
      unit(track_, &t_n, &t_e);
      const double along = w_n * t_n + w_e * t_e;
      const double cross = -w_n * t_e + w_e * t_n;  // to the right of the track
      const double rest = air_h_ * air_h_ - cross * cross;
      const double gs = std::max(0.0, along + (rest > 0.0 ? std::sqrt(rest) : 0.0));
      g_n = gs * t_n, g_e = gs * t_e;
      heading_ = direction(g_n - w_n, g_e - w_e, heading_);
    }
  } else {
    // The ground speed is held. On the ground the airspeed is gs minus the wind along the heading.
    // In the air it solves air_h^2 + 2 air_h w_along + wind^2 = gs^2. For example, gs 300 with a
    // 50 km/h tailwind along the heading gives air_h 250.
    const double gs = held_speed_;
    double h_n = 0.0, h_e = 0.0;
    if (on_ground_ || steer_ == Steer::kHeading) {
      unit(heading_, &h_n, &h_e);
      const double w_along = w_n * h_n + w_e * h_e;
      if (on_ground_) {
        air_h_ = std::max(0.0, gs - w_along);
        g_n = gs * h_n, g_e = gs * h_e;
      } else {
        // |air_h x heading + wind| = gs; no solution: the nearest there is.
        const double disc = gs * gs - wind_speed_ * wind_speed_ + w_along * w_along;
        air_h_ = std::max(0.0, -w_along + (disc > 0.0 ? std::sqrt(disc) : 0.0));
        g_n = air_h_ * h_n + w_n, g_e = air_h_ * h_e + w_e;
      }
    } else {
      double t_n = 0.0, t_e = 0.0;
      unit(track_, &t_n, &t_e);
      g_n = gs * t_n, g_e = gs * t_e;
      // Holding ground speed and track, the air vector is the ground velocity minus the wind, and
      // its direction is the heading.
      air_h_ = std::hypot(g_n - w_n, g_e - w_e);
      heading_ = direction(g_n - w_n, g_e - w_e, heading_);
    }
    tas_ = std::hypot(air_h_, vs_kmh);
    mach_ = tas_ / a;
  }
  // A held IAS is kept exactly; every other hold recomputes IAS from Mach.
  if (hold_ != SpeedHold::kIas) ias_ = atmo::cas_from_mach(mach_, air_.pressure) * kKmhPerMps;
  v_north_ = g_n;
  v_east_ = g_e;
  gs_ = std::hypot(g_n, g_e);
  // Under track steering in the air, track_ stays as set and is not re-derived.
  if (on_ground_ || steer_ == Steer::kHeading) track_ = direction(g_n, g_e, heading_);

  // Attitude: the coordinated bank of the turn, else the bank the scenario
  // set; a right turn lowers the right wing (negative bank).
  if (turn_rate_ != 0.0) {
    // The bank is atan(v * omega / g), with a right turn giving negative bank. For example, 100
    // m/s at 3°/s gives about -28.1°.
    const double v = tas_ / kKmhPerMps;
    bank_ = -deg(std::atan(v * rad(turn_rate_) / atmo::kG0));
  } else {
    bank_ = set_bank_;
  }
  pitch_ = -(flight_path_angle() + above_path_);
}

// The rate is target_rate_ or the standard rate for the present speed, and the turn takes the
// shorter way. For example, 350 to 010 turns right by 20°. Within one step of the target it snaps
// there and clears both targets and the rate.
void WorldModel::turn(double dt) {
  if (!target_heading_) {
    turn_rate_ = 0.0;
    return;
  }
  const double rate = target_rate_.value_or(standard_rate());
  double diff = frame::wrap180(*target_heading_ - heading_);
  // wrap180 can give -180 for a reversal; making it +180 picks a right turn.
  if (diff == -180.0) diff = 180.0;  // straight behind: turn right
  if (std::fabs(diff) <= rate * dt) {
    heading_ = *target_heading_;
    turn_rate_ = 0.0;
    target_heading_.reset();
    target_rate_.reset();
    return;
  }
  turn_rate_ = diff > 0.0 ? rate : -rate;
  heading_ = frame::wrap360(heading_ + turn_rate_ * dt);
}

// With a target, vs_ becomes plus or minus climb_rate_ and snaps to 0 on arrival. Without one, vs_
// is flown as set. The altitude is capped at kMaxAlt before the ground check.
void WorldModel::climb(double dt) {
  if (target_alt_) {
    const double diff = *target_alt_ - alt_;
    if (std::fabs(diff) <= climb_rate_ * dt) {
      alt_ = *target_alt_;
      vs_ = 0.0;
      target_alt_.reset();
    } else {
      vs_ = diff > 0.0 ? climb_rate_ : -climb_rate_;
      alt_ += vs_ * dt;
    }
  } else {
    alt_ += vs_ * dt;
  }
  alt_ = std::min(alt_, kMaxAlt);
  settle_ground();
  // A target below the terrain is reached on the ground.
  if (target_alt_ && on_ground_ && *target_alt_ <= terrain_) {
    target_alt_.reset();
    vs_ = 0.0;
  }
}

// Moves the held IAS toward the target at accel_ per second, snapping when within one step. For
// example, accel 5 over 0.5 s with 10 to go adds 2.5.
void WorldModel::accelerate(double dt) {
  if (!target_ias_) return;
  const double diff = *target_ias_ - held_speed_;
  if (std::fabs(diff) <= accel_ * dt) {
    held_speed_ = *target_ias_;
    target_ias_.reset();
  } else {
    held_speed_ += diff > 0.0 ? accel_ * dt : -accel_ * dt;
  }
}

void WorldModel::move(double dt) {
  // gs_ is km/h, so the metres flown are gs_ / 3.6 * dt along track_.
  const double distance = gs_ / kKmhPerMps * dt;
  if (distance <= 0.0) return;
  advance(&lat_, &lon_, track_, distance);
}

void WorldModel::step(double /*real_dt*/, double sim_dt, VarTable& vars) {
  // Wind layers are applied first so this frame uses the wind at the present altitude. A zero or
  // non-finite sim_dt does not advance time but still derives and publishes.
  apply_wind_layers();
  if (dynamics_) {
    if (sim_dt > 0.0 && std::isfinite(sim_dt)) {
      sim_time_ += sim_dt;
      step_dynamics(sim_dt);
    }
    derive();
    publish(vars);
    end_frame(controls_);
    return;
  }
  if (sim_dt > 0.0 && std::isfinite(sim_dt)) {
    // turn, accelerate and climb change the held values, then derive recomputes gs_ and track_, so
    // move uses this step's ground velocity.
    advance_controls(controls_, *airframe_, sim_dt);
    sim_time_ += sim_dt;
    turn(sim_dt);
    accelerate(sim_dt);
    climb(sim_dt);
    derive();
    move(sim_dt);
  } else {
    derive();
  }
  receive_adfs();
  publish(vars);
  end_frame(controls_);
}

void WorldModel::on_key_event(u32 id, u32 value, VarTable& vars) {
  // Every event is counted and logged with its simulated time up to kMaxLogged. Control events
  // publish only the control rows at once. An event neither handled here nor by radio_event
  // returns without publishing.
  ++events_seen_;
  if (log_.size() < kMaxLogged) log_.push_back(LoggedEvent{sim_time_, id, value});
  if (control_event(controls_, id, value)) {
    // The echoes at once; the motion from the next step.
    publish_controls(controls_, *airframe_, fuel_, vars);
    return;
  }
  switch (id) {
    case event::kNav1Frequency:
    case event::kNav2Frequency:
      // Values that do not decode as BCD are ignored.
      if (const auto code = frame::bcd16_decode(value))
        nav_freq_[id == event::kNav1Frequency ? 0 : 1] = *code;
      break;
    case event::kNav1Course:
    case event::kNav2Course:
      // The value is read as signed, so 0xFFFFFFFF is -1 and wraps to 359.
      nav_obs_[id == event::kNav1Course ? 0 : 1] =
          frame::wrap360(static_cast<double>(static_cast<std::int32_t>(value)));
      break;
    case event::kAltimeterSetting: {
      const double hpa = static_cast<double>(value) / enc::kPressureUnits;
      // A setting outside kMinAltimeter..kMaxAltimeter is ignored.
      if (hpa >= kMinAltimeter && hpa <= kMaxAltimeter) altimeter_hpa_ = hpa;
      break;
    }
    case event::kPitotHeatToggle:
      pitot_heat_ = !pitot_heat_;
      // Written at once, and again by every publish.
      vars.set(var::kPitotHeat, pitot_heat_ ? 1.0 : 0.0);
      break;
    case event::kPanelLightsToggle:
    case event::kBeaconToggle:
    case event::kTaxiLightsToggle:
    case event::kNavLightsToggle:
    case event::kWingLightToggle: {
      const std::size_t n = light_index(id);
      lights_[n] = !lights_[n];
      break;
    }
    case event::kAltimeterUp:
    case event::kAltimeterDown: {
      const double step = id == event::kAltimeterUp ? kAltimeterStep : -kAltimeterStep;
      altimeter_hpa_ = std::clamp(altimeter_hpa_ + step, kMinAltimeter, kMaxAltimeter);
      break;
    }
    case event::kAdf1Frequency:
    case event::kAdf2Frequency:
      if (const auto tenths = frame::bcd32_decode(value)) {
        adf_tenths_[id == event::kAdf1Frequency ? 0 : 1] = *tenths;
        receive_adfs();
      }
      break;
    default:
      if (!radio_event(id)) return;  // logged only
  }
  publish(vars);
}

void WorldModel::receive_adfs() {
  for (std::size_t n = 0; n < adf_.size(); ++n)
    adf_[n] = receive_adf(stations_, adf_tenths_[n], position());
}

// Answers only the four ADF codes; any other code gives nullopt. Index must be 1 or 2 and the unit
// must be the one each code expects, else 0. The unit ids are looked up once. Signal and bearing
// read 0 when nothing is received.
std::optional<double> WorldModel::aircraft_var(i32 code, i32 unit, i32 index) {
  static const i32 kBcd16 = units_enum("Frequency BCD16");
  static const i32 kNumber = units_enum("number");
  static const i32 kRadian = units_enum("radian");
  constexpr double kTwoPi = 2.0 * kPi;
  if (code != avar::kAdfActive && code != avar::kAdfExtended && code != avar::kAdfSignal &&
      code != avar::kAdfBearing)
    return std::nullopt;
  if (index != 1 && index != 2) return 0.0;
  const std::uint32_t tenths = adf_tenths_[static_cast<std::size_t>(index - 1)];
  const AdfSignal& s = adf_[static_cast<std::size_t>(index - 1)];
  if (code == avar::kAdfActive && unit == kBcd16) return frame::adf_bcd16_active(tenths);
  if (code == avar::kAdfExtended && unit == kBcd16) return frame::adf_bcd16_extended(tenths);
  if (code == avar::kAdfSignal && unit == kNumber) return s.received ? s.strength : 0.0;
  if (code == avar::kAdfBearing && unit == kRadian) {
    if (!s.received) return 0.0;
    const double r = rad(s.bearing);
    // A bearing of 2π or more reads 0, so 360° is reported as 0.
    return r < kTwoPi ? r : 0.0;
  }
  return 0.0;
}

// COM whole-MHz steps wrap around the band's MHz range, so one past the top returns to the lowest.
// Fraction steps move one channel and wrap within 0..999 kHz without carrying into the MHz.
// Transponder digits wrap 0..7, so 7 up gives 0 and 0 down gives 7 (adding 7 modulo 8).
bool WorldModel::radio_event(u32 id) {
  struct ComEvent {
    u32 id;
    std::size_t radio;
    int whole;     // MHz
    int fraction;  // channels
  };
  static constexpr ComEvent kCom[] = {
      {event::kCom1WholeDown, 0, -1, 0},    {event::kCom1WholeUp, 0, 1, 0},
      {event::kCom1FractionDown, 0, 0, -1}, {event::kCom1FractionUp, 0, 0, 1},
      {event::kCom2WholeDown, 1, -1, 0},    {event::kCom2WholeUp, 1, 1, 0},
      {event::kCom2FractionDown, 1, 0, -1}, {event::kCom2FractionUp, 1, 0, 1},
  };
  for (const ComEvent& e : kCom) {
    if (e.id != id) continue;
    std::uint32_t& khz = com_khz_[e.radio];
    constexpr int kLowMhz = static_cast<int>(kComMinKhz / 1000);
    constexpr int kMhzSpan = static_cast<int>(kComMaxKhz / 1000) - kLowMhz + 1;
    constexpr int kChannel = static_cast<int>(kComChannelKhz);
    int mhz = static_cast<int>(khz / 1000) - kLowMhz + e.whole;
    // The double modulo keeps a negative offset, from stepping down at the lowest MHz, inside the
    // range.
    mhz = (mhz % kMhzSpan + kMhzSpan) % kMhzSpan + kLowMhz;
    int frac = static_cast<int>(khz % 1000) + e.fraction * kChannel;
    frac = (frac % 1000 + 1000) % 1000;
    khz = static_cast<std::uint32_t>(mhz * 1000 + frac);
    return true;
  }
  for (std::size_t k = 0; k < xpdr_.size(); ++k) {
    if (id == event::kXpdrUp[k]) {
      xpdr_[k] = (xpdr_[k] + 1) % 8;
      return true;
    }
    if (id == event::kXpdrDown[k]) {
      xpdr_[k] = (xpdr_[k] + 7) % 8;
      return true;
    }
  }
  return false;
}

// With dynamics on, set_dynamic handles the settings. Pitch waits until speeds and vs_ are
// settled, then above_path_ is chosen so the derived pitch_ equals the setting. heading and track
// choose the steering mode and cancel any turn. Speed keys choose the hold and cancel the IAS
// target, and vs cancels the altitude target.
void WorldModel::set_aircraft(std::span<const Setting> settings) {
  if (dynamics_) {
    set_dynamic(settings);
    return;
  }
  std::optional<double> pitch;
  for (const Setting& s : settings) {
    const double v = s.value;
    switch (s.key) {
      case WorldKey::kLat:
        lat_ = v;
        break;
      case WorldKey::kLon:
        lon_ = frame::wrap180(v);
        break;
      case WorldKey::kAlt:
        alt_ = v;
        break;
      case WorldKey::kAgl:
        alt_ = terrain_ + v;
        break;
      case WorldKey::kHeading:
        heading_ = frame::wrap360(v);
        steer_ = Steer::kHeading;
        target_heading_.reset();
        turn_rate_ = 0.0;
        break;
      case WorldKey::kTrack:
        track_ = frame::wrap360(v);
        steer_ = Steer::kTrack;
        target_heading_.reset();
        turn_rate_ = 0.0;
        break;
      case WorldKey::kPitch:
        pitch = v;
        break;
      case WorldKey::kBank:
        set_bank_ = frame::wrap180(v);
        break;
      case WorldKey::kIas:
      case WorldKey::kTas:
      case WorldKey::kMach:
      case WorldKey::kGs:
        hold_ = s.key == WorldKey::kIas   ? SpeedHold::kIas
                : s.key == WorldKey::kTas ? SpeedHold::kTas
                : s.key == WorldKey::kMach ? SpeedHold::kMach
                                           : SpeedHold::kGs;
        held_speed_ = v;
        target_ias_.reset();
        break;
      case WorldKey::kVs:
        vs_ = v;
        target_alt_.reset();
        break;
      case WorldKey::kWindDir:
        // Fixed wind clears the layers, or apply_wind_layers would overwrite it on the next step.
        wind_layers_.clear();
        wind_dir_ = frame::wrap360(v);
        break;
      case WorldKey::kWindSpeed:
        wind_layers_.clear();
        wind_speed_ = v;
        break;
      case WorldKey::kMagvar:
        magvar_ = v;
        break;
      case WorldKey::kTerrain:
        terrain_ = v;
        break;
      case WorldKey::kVolts:
        volts_ = v;
        break;
      case WorldKey::kSimrate:
        simrate_ = v;
        break;
      case WorldKey::kOnGround:
        // on_ground 0 does nothing here; settle_ground below decides from the altitude.
        if (v == 1.0) {
          alt_ = terrain_;
          vs_ = 0.0;
          target_alt_.reset();
        }
        break;
      case WorldKey::kAltimeter:
        altimeter_hpa_ = v;
        break;
      case WorldKey::kCom1:
      case WorldKey::kCom2:
        com_khz_[s.key == WorldKey::kCom1 ? 0 : 1] = com_channel(v);
        break;
      case WorldKey::kXpdr: {
        auto code = frame::saturate_cast<std::uint32_t>(v);
        // Digits are filled from the last, so 1200 becomes {1, 2, 0, 0}.
        for (std::size_t k = xpdr_.size(); k-- > 0; code /= 10) xpdr_[k] = code % 10;
        break;
      }
      case WorldKey::kAdf1:
      case WorldKey::kAdf2:
        // kHz is stored in tenths, rounded, so 350.5 becomes 3505.
        adf_tenths_[s.key == WorldKey::kAdf1 ? 0 : 1] =
            frame::saturate_cast<std::uint32_t>(std::round(v * 10.0));
        break;
      case WorldKey::kMass:
        zero_fuel_mass_ = v;
        break;
      case WorldKey::kFuel:
        fuel_ = v;
        break;
      case WorldKey::kCg:
        cg_ = v;
        break;
      case WorldKey::kN1:
        // n1, n2 and fuel_flow set engine 1 only.
        controls_.engines[0].n1 = v;
        break;
      case WorldKey::kN2:
        controls_.engines[0].n2 = v;
        break;
      case WorldKey::kFuelFlow:
        controls_.engines[0].fuel_flow = v;
        break;
      case WorldKey::kSimAp:
        controls_.sim_ap = v != 0.0;
        break;
      case WorldKey::kType: {
        // The type's table with its own mass, fuel and cg.
        airframe_ = &airframe_at(v);
        // A type resets mass, fuel and cg to its defaults. A mass, fuel or cg earlier in the same
        // list is lost; one after it wins.
        zero_fuel_mass_ = airframe_->zero_fuel_mass;
        fuel_ = airframe_->fuel_mass;
        cg_ = airframe_->cg;
        fit_airframe(controls_, *airframe_);
        break;
      }
      default:
        break;  // read-only keys never get here
    }
  }
  settle_ground();
  derive();
  if (pitch) {
    above_path_ = -*pitch - flight_path_angle();
    derive();
  }
  receive_adfs();
}

void WorldModel::fly(const FlyTargets& t) {
  if (t.heading) {
    // Under track steering heading_ is the crab heading, so a heading target switches to heading
    // steering from there.
    if (steer_ == Steer::kTrack) steer_ = Steer::kHeading;  // heading_ is the crab heading
    target_heading_ = frame::wrap360(*t.heading);
    target_rate_ = t.rate;
  }
  if (t.alt) {
    target_alt_ = *t.alt;
    climb_rate_ = t.vs.value_or(kDefaultClimb);
  }
  if (t.ias) {
    // Switching to the IAS hold starts from the present IAS so the speed does not jump.
    if (hold_ != SpeedHold::kIas) {
      hold_ = SpeedHold::kIas;
      held_speed_ = ias_;
    }
    target_ias_ = *t.ias;
    accel_ = t.accel.value_or(kDefaultAccel);
  }
  derive();
}

// A station with the same id is replaced in place; otherwise it is appended. ADF reception is
// refreshed either way.
void WorldModel::add_station(Station station) {
  for (Station& s : stations_) {
    if (s.id == station.id) {
      s = std::move(station);
      receive_adfs();
      return;
    }
  }
  stations_.push_back(std::move(station));
  receive_adfs();
}

void WorldModel::set_atmosphere(const AtmosphereSettings& a) {
  if (a.qnh) qnh_ = *a.qnh;
  if (a.temp_offset) temp_offset_ = *a.temp_offset;
  // Either field resets the turbulence, keeping the present rms when only seed is given and using
  // seed 1 when only turbulence is.
  if (a.turbulence || a.seed)
    set_turbulence(turbulence_, a.turbulence.value_or(turbulence_.rms), a.seed.value_or(1));
  derive();
}

void WorldModel::set_wind_layer(const WindLayer& layer) {
  // Layers stay sorted by altitude, and a layer at an altitude already present replaces it.
  auto at = std::lower_bound(wind_layers_.begin(), wind_layers_.end(), layer.alt,
                             [](const WindLayer& l, double alt) { return l.alt < alt; });
  if (at != wind_layers_.end() && at->alt == layer.alt)
    *at = layer;
  else
    wind_layers_.insert(at, layer);
  apply_wind_layers();
  derive();
}

void WorldModel::clear_wind() {
  wind_layers_.clear();
  wind_dir_ = wind_speed_ = 0.0;
  derive();
}

// Interpolates the north/east components, not the direction and speed. For example, layers at 0 m
// from 350 and at 1000 m from 010, both at 20 km/h, give about 19.7 km/h from 000 at 500 m.
// Outside the layers the nearest one holds. A near-zero result keeps the old direction.
void WorldModel::apply_wind_layers() {
  if (wind_layers_.empty()) return;
  // Components of the air's motion (toward), km/h.
  auto north = [](const WindLayer& l) { return -l.speed * std::cos(rad(l.dir)); };
  auto east = [](const WindLayer& l) { return -l.speed * std::sin(rad(l.dir)); };
  double n = 0.0, e = 0.0;
  if (alt_ <= wind_layers_.front().alt) {
    n = north(wind_layers_.front()), e = east(wind_layers_.front());
  } else if (alt_ >= wind_layers_.back().alt) {
    n = north(wind_layers_.back()), e = east(wind_layers_.back());
  } else {
    // Finds the first layer at or above alt_; it stops because alt_ is below the last layer.
    std::size_t i = 1;
    while (wind_layers_[i].alt < alt_) ++i;
    const WindLayer& lo = wind_layers_[i - 1];
    const WindLayer& hi = wind_layers_[i];
    const double f = (alt_ - lo.alt) / (hi.alt - lo.alt);
    n = north(lo) + (north(hi) - north(lo)) * f;
    e = east(lo) + (east(hi) - east(lo)) * f;
  }
  wind_speed_ = std::hypot(n, e);
  if (wind_speed_ > kTiny) wind_dir_ = frame::wrap360(deg(std::atan2(-e, -n)));
}

NavSignal WorldModel::nav(int n) const {
  // 0 is NAV1; any other n is NAV2.
  const std::size_t i = n == 0 ? 0 : 1;
  return receive_nav(stations_, nav_freq_[i], nav_obs_[i], position(), magvar_);
}

// Values come in the units world_key_unit names: COM in MHz, the transponder as its four digits
// read in decimal, OAT in °C, pressure in hPa, sound speed in km/h. Drift is 0 without ground
// speed. Flight-model values are 0 with dynamics off, nz 1.
double WorldModel::value(WorldKey key) const {
  switch (key) {
    case WorldKey::kLat:
      return lat_;
    case WorldKey::kLon:
      return lon_;
    case WorldKey::kAlt:
      return alt_;
    case WorldKey::kAgl:
      return alt_ - terrain_;
    case WorldKey::kHeading:
      return heading_;
    case WorldKey::kPitch:
      return pitch_;
    case WorldKey::kBank:
      return bank_;
    case WorldKey::kIas:
      return ias_;
    case WorldKey::kTas:
      return tas_;
    case WorldKey::kMach:
      return mach_;
    case WorldKey::kGs:
      return gs_;
    case WorldKey::kTrack:
      return track_;
    case WorldKey::kVs:
      return vs_;
    case WorldKey::kWindDir:
      return wind_dir_;
    case WorldKey::kWindSpeed:
      return wind_speed_;
    case WorldKey::kMagvar:
      return magvar_;
    case WorldKey::kTerrain:
      return terrain_;
    case WorldKey::kVolts:
      return volts_;
    case WorldKey::kSimrate:
      return simrate_;
    case WorldKey::kOnGround:
      return on_ground_ ? 1.0 : 0.0;
    case WorldKey::kAltimeter:
      return altimeter_hpa_;
    case WorldKey::kCom1:
      return com_khz_[0] / 1000.0;
    case WorldKey::kCom2:
      return com_khz_[1] / 1000.0;
    case WorldKey::kXpdr:
      return xpdr_[0] * 1000.0 + xpdr_[1] * 100.0 + xpdr_[2] * 10.0 + xpdr_[3];
    case WorldKey::kTurnRate:
      return turn_rate_;
    case WorldKey::kDrift:
      return gs_ > kTiny ? frame::wrap180(track_ - heading_) : 0.0;
    case WorldKey::kOat:
      return air_.temperature - 273.15;
    case WorldKey::kPressure:
      return air_.pressure / 100.0;
    case WorldKey::kDensity:
      return air_.density;
    case WorldKey::kSoundSpeed:
      return air_.sound_speed * kKmhPerMps;
    case WorldKey::kQnh:
      return qnh_;
    case WorldKey::kTempOffset:
      return temp_offset_;
    case WorldKey::kAdf1:
    case WorldKey::kAdf2:
      return adf_tenths_[key == WorldKey::kAdf1 ? 0 : 1] / 10.0;
    case WorldKey::kAdf1Bearing:
    case WorldKey::kAdf2Bearing:
      return adf_[key == WorldKey::kAdf1Bearing ? 0 : 1].bearing;
    case WorldKey::kAdf1Signal:
    case WorldKey::kAdf2Signal:
      return adf_[key == WorldKey::kAdf1Signal ? 0 : 1].strength;
    case WorldKey::kMass:
      return zero_fuel_mass_;
    case WorldKey::kFuel:
      return fuel_;
    case WorldKey::kCg:
      return cg_;
    case WorldKey::kSimAp:
      return controls_.sim_ap ? 1.0 : 0.0;
    case WorldKey::kType:
      return static_cast<double>(airframe_index(airframe_->name));
    case WorldKey::kAlpha:
      return dynamics_ ? deg(outputs_.alpha) : 0.0;
    case WorldKey::kBeta:
      return dynamics_ ? deg(outputs_.beta) : 0.0;
    case WorldKey::kP:
      return dynamics_ ? deg(body_.p) : 0.0;
    case WorldKey::kQ:
      return dynamics_ ? deg(body_.q) : 0.0;
    case WorldKey::kR:
      return dynamics_ ? deg(body_.r) : 0.0;
    case WorldKey::kNz:
      return dynamics_ ? outputs_.nz : 1.0;
    case WorldKey::kElevator:
      return control_value(controls_, ControlKey::kElevator);
    case WorldKey::kAileron:
      return control_value(controls_, ControlKey::kAileron);
    case WorldKey::kRudder:
      return control_value(controls_, ControlKey::kRudder);
    case WorldKey::kStab:
      return control_value(controls_, ControlKey::kStab);
    case WorldKey::kSpoilers:
      return control_value(controls_, ControlKey::kSpoilers);
    case WorldKey::kFlaps:
      return control_value(controls_, ControlKey::kFlaps);
    case WorldKey::kGear:
      return control_value(controls_, ControlKey::kGear);
    case WorldKey::kDynamics:
      return dynamics_ ? 1.0 : 0.0;
    case WorldKey::kCrashed:
      return crashed_ ? 1.0 : 0.0;
    case WorldKey::kTouchdownVs:
      return touchdown_vs_;
    case WorldKey::kN1:
      return controls_.engines[0].n1;
    case WorldKey::kN2:
      return controls_.engines[0].n2;
    case WorldKey::kFuelFlow:
      return controls_.engines[0].fuel_flow;
  }
  return 0.0;
}

void WorldModel::publish(VarTable& vars) const {
  const double pressure_hpa = air_.pressure / 100.0;
  // Body axes: along the heading, and across it to the right.
  const double h_n = std::cos(rad(heading_));
  const double h_e = std::sin(rad(heading_));
  // The ground velocity is split along the heading and to its right.
  const double along = v_north_ * h_n + v_east_ * h_e;
  const double across = -v_north_ * h_e + v_east_ * h_n;

  vars.set(var::kOnGround, on_ground_ ? 1.0 : 0.0);
  vars.set(var::kIas, enc::knots(ias_));
  vars.set(var::kMach, enc::mach_units(mach_));
  vars.set(var::kVerticalSpeed, enc::vs_units(vs_));
  vars.set(var::kLatitude, enc::lat_units(lat_));
  vars.set(var::kLongitude, enc::lon_units(lon_));
  vars.set(var::kAltitude, alt_);
  vars.set(var::kAltimeterHpa, altimeter_hpa_);
  vars.set(var::kAltimeterInHg, altimeter_hpa_ / enc::kHpaPerInHg);
  // The altimeter: standard pressure altitude against the setting it has.
  const double setting = vars.get(var::kAltimeterHpa);
  double indicated = atmo::pressure_altitude(air_.pressure) -
                     atmo::pressure_altitude(std::isfinite(setting) ? setting * 100.0 : atmo::kP0);
  if (frame::saturate_cast<std::int32_t>(vars.get(var::kUnitSetting)) != 2)
    indicated /= enc::kMetresPerFoot;
  vars.set(var::kIndicatedAltitude, indicated);
  vars.set(var::kPitch, pitch_);
  vars.set(var::kBank, frame::wrap360(bank_));
  vars.set(var::kMagneticHeading, frame::wrap360(heading_ - magvar_));
  vars.set(var::kMagneticVariation, magvar_);
  vars.set(var::kTrueHeading, heading_);
  vars.set(var::kSimRate, simrate_);
  vars.set(var::kOutsideTemperature, air_.temperature - 273.15);
  vars.set(var::kOutsideTemperature256, enc::oat_units(air_.temperature - 273.15));
  vars.set(var::kStaticPressure, enc::pressure_units(pressure_hpa));
  vars.set(var::kGroundAlong, enc::fps(along));
  vars.set(var::kGroundAcross, enc::fps(across));
  vars.set(var::kVelocityNorth, enc::fps(v_north_));
  vars.set(var::kVelocityEast, enc::fps(v_east_));
  vars.set(var::kRadioHeight, alt_ - terrain_);
  vars.set(var::kMainBus, volts_);

  struct NavIds {
    u32 freq, radial, dme, cdi, gs, flags, to_from, gs_valid, obs, rmi;
  };
  static constexpr NavIds kNav[2] = {
      {var::kNav1Frequency, var::kNav1Radial, var::kNav1Dme, var::kNav1Cdi, var::kNav1Gs,
       var::kNav1Flags, var::kNav1ToFrom, var::kNav1GsValid, var::kNav1Obs, var::kNav1Rmi},
      {var::kNav2Frequency, var::kNav2Radial, var::kNav2Dme, var::kNav2Cdi, var::kNav2Gs,
       var::kNav2Flags, var::kNav2ToFrom, var::kNav2GsValid, var::kNav2Obs, var::kNav2Rmi},
  };
  for (int n = 0; n < 2; ++n) {
    const NavIds& ids = kNav[n];
    const NavSignal s = nav(n);
    vars.set(ids.freq, frame::bcd16_encode(nav_freq_[static_cast<std::size_t>(n)]));
    vars.set(ids.obs, nav_obs_[static_cast<std::size_t>(n)]);
    vars.set(ids.radial, s.received ? enc::angle16(s.radial) : 0.0);
    vars.set(ids.dme, s.dme_nm);
    vars.set(ids.cdi, s.cdi);
    vars.set(ids.gs, s.gs_needle);
    // Reads 2 while tuned to a localizer, else 0.
    vars.set(ids.flags, s.localizer ? 2.0 : 0.0);
    vars.set(ids.to_from, s.to_from);
    vars.set(ids.gs_valid, s.gs_valid ? 1.0 : 0.0);
    vars.set(ids.rmi, s.rmi_bearing);
    // With nothing received, the ident is set to empty text.
    static const std::string kNoStation;
    vars.set_text(n == 0 ? var::kNav1Ident : var::kNav2Ident,
                  s.received && s.station != nullptr ? s.station->id : kNoStation);
  }
  vars.set(var::kMarker, marker_state(stations_, position()));
  vars.set(var::kCom1Frequency, enc::com_bcd16(com_khz_[0]));
  vars.set(var::kPitotHeat, pitot_heat_ ? 1.0 : 0.0);
  for (std::size_t n = 0; n < lights_.size(); ++n)
    vars.set(kLightTokens[n], lights_[n] ? 1.0 : 0.0);
  vars.set(var::kCom2Frequency, enc::com_bcd16(com_khz_[1]));
  vars.set(var::kTransponder,
           frame::bcd16_encode(xpdr_[0] * 1000 + xpdr_[1] * 100 + xpdr_[2] * 10 + xpdr_[3]));

  // Controls, and the rows the autopilot reads in both modes.
  publish_controls(controls_, *airframe_, fuel_, vars);
  double ball = 0.0;
  if (dynamics_) {
    // Full deflection is a side force of 0.2 g times the mass, scaled to ±127. Kinematic flight is
    // coordinated, so the ball stays at 0.
    const double full = 0.2 * atmo::kG0 * (zero_fuel_mass_ + fuel_);
    ball = std::clamp(-outputs_.side_force_beta / full * 127.0, -127.0, 127.0);
  }
  vars.set(var::kSlipBall, ball);
  // The turn rate in deg/s, times 128.
  vars.set(var::kHeadingRate, turn_rate_ * 128.0);
  // Angle of attack and load factor: the flight model's, or in kinematics
  // the pitch above the path and the coordinated turn's 1 / cos(bank).
  double g = 1.0 / std::max(std::cos(rad(bank_)), kMinCosBank);
  // In kinematics the angle of attack is above_path_, in radians.
  double aoa = rad(above_path_);
  if (dynamics_) {
    g = std::clamp(outputs_.nz, -kMaxLoadFactor, kMaxLoadFactor);
    aoa = outputs_.alpha;
  }
  // The result is capped at 4 g from above. The flight model's nz is also clamped at -4 g, so
  // negative loads can be published.
  vars.set(var::kLoadFactor, std::min(g, kMaxLoadFactor) * kLoadFactorUnits);
  vars.set(var::kAngleOfAttack, aoa);
  // Engine 1 for the cockpit's gauges, and the centre of gravity.
  const Engine& e1 = controls_.engines[0];
  vars.set(var::kEngine1N1, e1.n1);
  vars.set(var::kEngine1N2, e1.n2);
  vars.set(var::kEngine1FuelFlow, e1.fuel_flow / kKgPerPound);
  // cg_ is percent of chord; the variable takes a fraction.
  vars.set(var::kCgFraction, cg_ / 100.0);
  vars.set(var::kVerticalSpeedFps, vs_ / enc::kMetresPerFoot);
}

}  // namespace host
