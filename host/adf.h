// What an ADF receiver of the world hears: the NDB on its frequency.
//
// An NDB is heard when its frequency, taken to 0.1 kHz, equals the tuned one
// and the aircraft lies within its range; medium-frequency ground waves
// follow the earth, so there is no line-of-sight limit. Of several NDBs on
// one frequency the nearest is heard. The receiver knows frequencies in
// 0.1 kHz only; what the host's variables and events make of them (BCD16
// words, BCD32 events, radians) is the world model's business, so that any
// module's ADF can feed it.
#pragma once

#include <cstdint>
#include <span>

#include "host/radio.h"

namespace host {

// Signal strength of a heard NDB: kAdfSignalEdge at the edge of its range
// rising linearly to kAdfSignalEdge + kAdfSignalSpan overhead; 0 when
// nothing is heard. Modules take a value above 1 for a usable signal.
inline constexpr double kAdfSignalEdge = 2.0;
inline constexpr double kAdfSignalSpan = 98.0;

struct AdfSignal {
  bool received = false;
  double bearing = 0.0;   // degrees clockwise from the true heading, [0, 360); 0 when none
  double strength = 0.0;  // see kAdfSignalEdge
  double distance = 0.0;  // m over the ellipsoid
};

// An NDB's frequency in 0.1 kHz (the station keeps kHz).
std::uint32_t ndb_tenths(const Station& st);

// The receiver tuned to `tenths_khz` (0: untuned, hears nothing). Cheap when
// nothing can be heard: untuned or no NDB on the frequency costs no geodesy;
// otherwise one geodesic inverse, to the nearest candidate.
AdfSignal receive_adf(std::span<const Station> stations, std::uint32_t tenths_khz,
                      const Position& aircraft);

}  // namespace host
