// Seeded turbulence for the flight dynamics: three gust components (north,
// east, down; m/s), each white noise through a first-order filter whose
// time constant is the scale length over the airspeed, so that every
// component has the set RMS. The generator is our own, so the same seed
// and frame rate fly the same gusts on every platform and library.
#pragma once

#include <array>
#include <cstdint>

namespace host {

struct Turbulence {
  static constexpr double kScaleLength = 300.0;  // m

  double rms = 0.0;          // m/s; 0: off
  std::uint64_t seed = 1;
  std::uint64_t state = 0;   // the generator's, from the seed
  std::array<double, 3> gust{};  // north, east, down; m/s
};

// Sets the RMS and the seed; the gusts start again from calm.
void set_turbulence(Turbulence& t, double rms, std::uint64_t seed);
// The gusts over `dt` s at `airspeed` m/s (a non-positive or non-finite
// dt leaves them).
void step_turbulence(Turbulence& t, double airspeed, double dt);

}  // namespace host
