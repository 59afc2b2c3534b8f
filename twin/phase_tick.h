// A slow tick paced by a counter the host advances (the clock's seconds,
// the 18 Hz tick count): it fires once per `modulus` counts. Each user keeps
// its own record, so ticks of different users never share a phase.
#pragma once

#include <cstdint>

#include "frame/numeric.h"

namespace twin {

struct PhaseTick {
  int modulus = 6;
  int offset = 3;
  int k = 0;  // phase added to the counter
  int f = 0;  // armed: the counter met the phase once
};

// One frame's test on the counter's value (truncated, a value that is not
// finite reads 0). When (value + k) is a multiple of the modulus, an armed
// tick fires and moves its phase to `offset`; an unarmed one arms at phase
// 0. So it fires once per period, and a counter held still fires at most
// once (when held where the phase meets it).
inline bool phase_tick(PhaseTick& t, double value) {
  if (t.modulus <= 0) return false;
  const std::int64_t s = std::int64_t{frame::to_int(value)} + t.k;
  if (s % t.modulus != 0) return false;
  if (t.f == 1) {
    t.f = 0;
    t.k = t.offset;
    return true;
  }
  t.f = 1;
  t.k = 0;
  return false;
}

}  // namespace twin
