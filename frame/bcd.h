// Binary-coded decimal words of the host: four decimal digits in one 16-bit
// value, a nibble each (0x1050 holds 1, 0, 5, 0). NAV and COM frequencies
// travel in this form; the transponder code too, its digits being octal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace frame {

// The four nibbles of the low 16 bits of `word`, highest first: bits 12-15,
// 8-11, 4-7, 0-3. A nibble may be above 9 in a damaged word; callers that
// show digits decide what such a nibble shows.
std::array<std::uint32_t, 4> bcd16_digits(std::uint32_t word);

// A host value read as a BCD16 word: the fraction is dropped; NaN, an
// infinity, a negative value or one above 0xFFFF gives 0.
std::uint32_t bcd16_word(double value);

// The code (0..9999; beyond, its last four digits) as a BCD16 word.
std::uint32_t bcd16_encode(std::uint32_t code);

// The code of a BCD16 word; nullopt when a digit is above 9 or a bit above
// 15 is set.
std::optional<std::uint32_t> bcd16_decode(std::uint32_t word);

// ADF frequencies in 0.1 kHz (4140 = 414.0 kHz), as the host's ADF speaks
// them. All arithmetic is unsigned 32-bit.
//
// BCD32: five digits, thousands, hundreds, tens, units and tenths of kHz in
// bits 28-31, 24-27, 20-23, 16-19 and 12-15 (414.0 kHz is 0x04140000); bits
// 0-11 are not part of the frequency.
//
// The frequency (0..99999; beyond, its last five digits) as a BCD32 word.
std::uint32_t bcd32_encode(std::uint32_t tenths_khz);
// The frequency of a BCD32 word; nullopt when a digit is above 9.
std::optional<std::uint32_t> bcd32_decode(std::uint32_t word);

// The frequency of the host's two BCD16 words: `active` holds hundreds,
// tens and units in bits 8-11, 4-7, 0-3, `extended` thousands in its high
// byte and tenths in its low byte (1345.5 kHz: 0x0345 and 0x0105). Each part
// counts with its own weight, a nibble above 9 included, so a damaged word
// gives a frequency no preset has, never a wrapped one.
std::uint32_t adf_bcd16_tenths(std::uint32_t active, std::uint32_t extended);
// The host's active (480) and extended (481) words of a frequency.
std::uint32_t adf_bcd16_active(std::uint32_t tenths_khz);
std::uint32_t adf_bcd16_extended(std::uint32_t tenths_khz);

// The frequency of an ADF preset: hundreds `h` (1..16), tens `t` (0..9) and
// units-and-tenths `u` (0..95, 35 = 3.5 kHz): h x 1000 + t x 100 + u.
inline std::uint32_t adf_preset_tenths(std::uint32_t h, std::uint32_t t, std::uint32_t u) {
  return h * 1000u + t * 100u + u;
}

}  // namespace frame
