// Little-endian numbers in byte buffers, taken apart and put together byte
// by byte, so that a file reads the same whatever the machine's byte order.
// The caller gives a buffer holding the whole number.
#pragma once

#include <bit>
#include <cstdint>

namespace frame {

inline std::uint64_t get_le_u64(const unsigned char* p) {
  std::uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) bits |= std::uint64_t{p[k]} << (8 * k);
  return bits;
}

inline void put_le_u64(unsigned char* p, std::uint64_t bits) {
  for (int k = 0; k < 8; ++k) p[k] = static_cast<unsigned char>(bits >> (8 * k));
}

// An IEEE-754 double of 8 bytes.
inline double get_le_f64(const unsigned char* p) { return std::bit_cast<double>(get_le_u64(p)); }
inline void put_le_f64(unsigned char* p, double v) { put_le_u64(p, std::bit_cast<std::uint64_t>(v)); }

// A two's-complement 32-bit integer of 4 bytes.
inline std::int32_t get_le_i32(const unsigned char* p) {
  std::uint32_t bits = 0;
  for (int k = 0; k < 4; ++k) bits |= std::uint32_t{p[k]} << (8 * k);
  return std::bit_cast<std::int32_t>(bits);
}

inline void put_le_i32(unsigned char* p, std::int32_t v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(bits >> (8 * k));
}

}  // namespace frame
