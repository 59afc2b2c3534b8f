#include "host/turbulence.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

constexpr double kMinSpeed = 1.0;  // m/s: the floor of the time constant's division

// splitmix64: a full-period 64-bit generator with well-mixed output.
std::uint64_t next(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Uniform in (0, 1]: never 0, for the logarithm below.
double uniform(std::uint64_t& s) {
  return (static_cast<double>(next(s) >> 11) + 1.0) * (1.0 / 9007199254740992.0);
}

// A standard normal deviate (Box-Muller, one of the pair).
double normal(std::uint64_t& s) {
  const double u1 = uniform(s), u2 = uniform(s);
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

}  // namespace

void set_turbulence(Turbulence& t, double rms, std::uint64_t seed) {
  t.rms = std::isfinite(rms) ? std::max(rms, 0.0) : 0.0;
  t.seed = seed;
  t.state = seed;
  t.gust = {};
}

void step_turbulence(Turbulence& t, double airspeed, double dt) {
  if (!(dt > 0.0) || !std::isfinite(dt)) return;
  if (!(t.rms > 0.0)) {
    t.gust = {};
    return;
  }
  const double v = std::isfinite(airspeed) ? std::max(airspeed, kMinSpeed) : kMinSpeed;
  const double a = std::exp(-dt * v / Turbulence::kScaleLength);
  // The noise's share keeps the stationary RMS at t.rms for any dt.
  const double b = t.rms * std::sqrt(std::max(0.0, 1.0 - a * a));
  for (double& g : t.gust) g = a * g + b * normal(t.state);
}

}  // namespace host
