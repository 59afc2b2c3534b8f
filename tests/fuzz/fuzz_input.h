// What the frame-stepping fuzz targets share: the input read as a run of
// fixed-size fields, and the check that a state value stayed finite.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzz {

// The fuzzer's bytes taken front to back; a field that does not fit in
// what is left ends the input.
struct Reader {
  const std::uint8_t* p;
  std::size_t n;
  bool take(void* out, std::size_t k) {
    if (n < k) return false;
    std::memcpy(out, p, k);
    p += k;
    n -= k;
    return true;
  }
};

// Stops the run (a finding) on a value that is not finite.
inline void check(double v) {
  if (!std::isfinite(v)) __builtin_trap();
}

}  // namespace fuzz
