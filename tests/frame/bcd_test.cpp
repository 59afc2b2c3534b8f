#include "frame/bcd.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace {

using Digits = std::array<std::uint32_t, 4>;

struct WordCase {
  std::uint32_t code;
  std::uint32_t word;
  Digits digits;  // highest first
};

// Codes that round-trip, including the NAV, COM and transponder forms.
TEST(Bcd16, EncodesSplitsAndDecodes) {
  const WordCase cases[] = {
      {0, 0x0000, {0, 0, 0, 0}},    {9999, 0x9999, {9, 9, 9, 9}},
      {1050, 0x1050, {1, 0, 5, 0}},                                // NAV 110.50
      {800, 0x0800, {0, 8, 0, 0}},  {1802, 0x1802, {1, 8, 0, 2}},  // COM 118.02(5)
      {3697, 0x3697, {3, 6, 9, 7}},                                // COM 136.97(5)
      {7777, 0x7777, {7, 7, 7, 7}},                                // transponder
      {1200, 0x1200, {1, 2, 0, 0}},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(frame::bcd16_encode(c.code), c.word) << c.code;
    EXPECT_EQ(frame::bcd16_decode(c.word), c.code) << c.code;
    EXPECT_EQ(frame::bcd16_digits(c.word), c.digits) << c.code;
  }
}

TEST(Bcd16, RefusesWordsThatAreNotDecimal) {
  const std::uint32_t bad[] = {0x10A0, 0x000F, 0xF000, 0x1F050, 0x10000};
  for (std::uint32_t w : bad) EXPECT_EQ(frame::bcd16_decode(w), std::nullopt) << std::hex << w;
  // Encoding keeps the last four digits; splitting looks at 16 bits only.
  EXPECT_EQ(frame::bcd16_encode(12345), 0x2345u);
  EXPECT_EQ(frame::bcd16_digits(0x1ABCD), (Digits{0xA, 0xB, 0xC, 0xD}));
}

TEST(Bcd16, HostValuesOutsideAWordReadAsZero) {
  struct Case {
    double value;
    std::uint32_t word;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{4704.0, 0x1260}, {4704.9, 0x1260}, {65535.0, 0xFFFF},
                        {65536.0, 0},     {-1.0, 0},        {nan, 0},
                        {inf, 0},         {-inf, 0},        {1e300, 0}};
  for (const Case& c : cases) EXPECT_EQ(frame::bcd16_word(c.value), c.word) << c.value;
}

// ADF frequencies in 0.1 kHz against the host's words.
TEST(AdfBcd, PresetsBcd32AndTheHostsWords) {
  struct Case {
    std::uint32_t h, t, u;   // preset
    std::uint32_t tenths;    // 0.1 kHz
    std::uint32_t bcd32;
    std::uint32_t active, extended;  // variables 480, 481
  };
  const Case cases[] = {
      {4, 1, 40, 4140, 68419584, 0x0414, 0x0000},     // 414.0 kHz
      {3, 6, 80, 3680, 57147392, 0x0368, 0x0000},     // 368.0
      {1, 1, 40, 1140, 18087936, 0x0114, 0x0000},     // 114.0
      {16, 1, 40, 16140, 370409472, 0x0614, 0x0100},  // 1614.0
      {13, 4, 55, 13455, 0x13455000, 0x0345, 0x0105},  // 1345.5
      {1, 0, 0, 1000, 0x01000000, 0x0100, 0x0000},    // 100.0, the lowest
      {16, 9, 95, 16995, 0x16995000, 0x0699, 0x0105},  // 1699.5, the highest preset
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame::adf_preset_tenths(c.h, c.t, c.u), c.tenths) << c.tenths;
    EXPECT_EQ(frame::bcd32_encode(c.tenths), c.bcd32) << c.tenths;
    EXPECT_EQ(frame::bcd32_decode(c.bcd32), c.tenths) << c.tenths;
    EXPECT_EQ(frame::adf_bcd16_active(c.tenths), c.active) << c.tenths;
    EXPECT_EQ(frame::adf_bcd16_extended(c.tenths), c.extended) << c.tenths;
    EXPECT_EQ(frame::adf_bcd16_tenths(c.active, c.extended), c.tenths) << c.tenths;
  }
}

TEST(AdfBcd, DamagedWordsNeverWrap) {
  // A digit above 9 refuses the whole BCD32 word; the bits below 12 are not
  // part of the frequency.
  for (std::uint32_t w : {0xA0000000u, 0x0A000000u, 0x00A00000u, 0x000A0000u, 0x0000A000u,
                          0xFFFFFFFFu})
    EXPECT_EQ(frame::bcd32_decode(w), std::nullopt) << std::hex << w;
  EXPECT_EQ(frame::bcd32_decode(0x04140FFFu), 4140u);
  EXPECT_EQ(frame::bcd32_decode(0x99999000u), 99999u);
  // Encoding keeps the last five digits.
  EXPECT_EQ(frame::bcd32_encode(123456), 0x23456000u);
  // The BCD16 pair: every nibble with its own weight, so the largest words
  // stay far inside 32 bits and match no preset.
  EXPECT_EQ(frame::adf_bcd16_tenths(0xFFFF, 0xFFFF), 255u * 10000 + 255 + 255 * 1000 + 1500 + 150);
  EXPECT_EQ(frame::adf_bcd16_tenths(0x0414, 0), 4140u);
  EXPECT_EQ(frame::adf_bcd16_tenths(0x1FFFF, 0x10000), frame::adf_bcd16_tenths(0xFFFF, 0));
}

}  // namespace
