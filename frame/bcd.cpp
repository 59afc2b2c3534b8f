/*
 * Packs and unpacks the host's binary-coded decimal words. It covers four-digit BCD16 codes,
 * five-digit BCD32 ADF frequencies and the ADF's split active and extended words; the encoders
 * keep only the digits that fit, and the decoders reject any nibble above 9.
 */
#include "frame/bcd.h"

#include <cmath>

namespace frame {

std::array<std::uint32_t, 4> bcd16_digits(std::uint32_t word) {
  return {(word >> 12) & 0xFu, (word >> 8) & 0xFu, (word >> 4) & 0xFu, word & 0xFu};
}

std::uint32_t bcd16_word(double value) {
  // Checked before the cast, because converting a NaN, infinite or out-of-range double to an
  // unsigned integer is undefined; 4176.9 gives 4176 (0x1050).
  if (!std::isfinite(value) || value < 0.0 || value >= 65536.0) return 0;
  return static_cast<std::uint32_t>(value);
}

std::uint32_t bcd16_encode(std::uint32_t code) {
  code %= 10000;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 16; shift += 4) {
    // The lowest digit goes into the lowest nibble: 1050 puts 0, 5, 0, 1 at shifts 0, 4, 8, 12,
    // giving 0x1050.
    out |= (code % 10) << shift;
    code /= 10;
  }
  return out;
}

std::optional<std::uint32_t> bcd16_decode(std::uint32_t word) {
  // bcd16_digits reads only the low 16 bits, so without this check a higher bit would go
  // unnoticed.
  if (word > 0xFFFFu) return std::nullopt;
  std::uint32_t code = 0;
  for (const std::uint32_t digit : bcd16_digits(word)) {
    if (digit > 9) return std::nullopt;
    code = code * 10 + digit;
  }
  return code;
}

std::uint32_t bcd32_encode(std::uint32_t tenths_khz) {
  tenths_khz %= 100000u;
  std::uint32_t out = 0;
  for (int shift = 12; shift < 32; shift += 4) {
    out |= (tenths_khz % 10u) << shift;
    tenths_khz /= 10u;
  }
  return out;
}

std::optional<std::uint32_t> bcd32_decode(std::uint32_t word) {
  std::uint32_t tenths = 0;
  for (int shift = 28; shift >= 12; shift -= 4) {
    const std::uint32_t digit = (word >> shift) & 0xFu;
    if (digit > 9) return std::nullopt;
    tenths = tenths * 10u + digit;
  }
  return tenths;
}

std::uint32_t adf_bcd16_tenths(std::uint32_t active, std::uint32_t extended) {
  active &= 0xFFFFu;
  extended &= 0xFFFFu;
  // For 1345.5 kHz, with words 0x0345 and 0x0105: 1 x 10000 + 5 + 3 x 1000 + 4 x 100 + 5 x 10 =
  // 13455.
  return (extended >> 8) * 10000u + (extended & 0xFFu) + (active >> 8) * 1000u +
         ((active >> 4) & 0xFu) * 100u + (active & 0xFu) * 10u;
}

std::uint32_t adf_bcd16_active(std::uint32_t tenths_khz) {
  return bcd16_encode((tenths_khz / 10u) % 1000u);
}

std::uint32_t adf_bcd16_extended(std::uint32_t tenths_khz) {
  return (((tenths_khz / 10000u) % 10u) << 8) | (tenths_khz % 10u);
}

}  // namespace frame
