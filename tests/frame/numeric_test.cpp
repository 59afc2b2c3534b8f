/*
 * Tests the numeric helpers against tables of inputs and expected outputs. The helpers covered are
 * decimal parsing that reads only a leading number and saturates at plus or minus DBL_MAX, integer
 * conversion that truncates toward zero and saturates, saturating casts to each integer width,
 * holding a reading within its stops with a fallback value, and angle wrapping. Each table-driven
 * test loops over its rows with a trace or a streamed message naming the input, so a failure
 * points at its row. NaN and infinity appear in every table of double inputs, and each of those
 * helpers must map them to a defined finite value.
 */
#include "frame/numeric.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Inputs for the NaN and infinity rows below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct DecimalCase {
  std::string text;
  double expected;
};

// Besides optional sign, digits, point and exponent, the rows pin the rejects to 0: inf, nan,
// hexadecimal and a sign followed by a space. Overflow goes to plus or minus DBL_MAX, underflow to
// 0, and leading zeros are only digits.
TEST(ParseDecimal, ReadsOnlyTheLeadingDecimalNumber) {
  const DecimalCase cases[] = {
      {"0", 0.0},
      {"67", 67.0},
      {"1.9", 1.9},
      {"-1.9", -1.9},
      {"+2.5", 2.5},
      {".5", 0.5},
      {"-.25", -0.25},
      {"7.", 7.0},
      {"  \t42", 42.0},
      {"1e3", 1000.0},
      {"2.5E-2", 0.025},
      {"1e+2x", 100.0},
      {"1e", 1.0},   // exponent without digits is not part of the number
      {"1e+", 1.0},
      {"3.e1", 30.0},
      {"12abc", 12.0},
      {"70 ; comment", 70.0},
      {"1,5", 1.0},  // the decimal point is always '.'
      {"", 0.0},
      {"abc", 0.0},
      {".", 0.0},
      {"-", 0.0},
      {"+ 5", 0.0},
      {"\n5", 0.0},  // only spaces and tabs are skipped
      {"e5", 0.0},
      {"inf", 0.0},
      {"-INFINITY", 0.0},
      {"nan", 0.0},
      {"NAN(123)", 0.0},
      {"0x10", 0.0},
      {"0x1p3", 0.0},
      {"1e400", DBL_MAX},
      {"-1e400", -DBL_MAX},
      {"1e99999999999999999999", DBL_MAX},
      {"0.0000001e-400", 0.0},
      {"1e-99999999999999999999", 0.0},
      {"0e999999", 0.0},
      {"000000000000000000000000000012.5", 12.5},
  };
  // The isfinite check guards the overflow rows, where a result of infinity would otherwise
  // compare as a separate failure.
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    const double v = frame::parse_decimal(c.text);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_DOUBLE_EQ(v, c.expected);
  }
}

// 100000 nines must saturate rather than overflow. In the other two rows the digit runs and
// exponents cancel: 10^-100001 times 10^100000 is 0.1, and 10^100000 times 10^-100000 is 1.
// Scaling by either part alone would overflow or underflow.
TEST(ParseDecimal, SurvivesVeryLongDigitStrings) {
  EXPECT_EQ(frame::parse_decimal(std::string(100000, '9')), DBL_MAX);
  EXPECT_DOUBLE_EQ(frame::parse_decimal("0." + std::string(100000, '0') + "1e100000"), 0.1);
  EXPECT_DOUBLE_EQ(frame::parse_decimal("1" + std::string(100000, '0') + "e-100000"), 1.0);
}

// Parsing goes through the same leading-number rules, so "abc" is 0. The fraction is dropped
// toward zero before saturating: "2147483647.9" stays INT32_MAX and "-2147483648.9" stays
// INT32_MIN.
TEST(ParseInt, TruncatesTowardZeroAndSaturates) {
  const struct {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"1.9", 1},          {"-1.9", -1},         {"0.99", 0},
      {"70", 70},          {"abc", 0},           {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},               {"1e400", INT32_MAX},
      {"2147483647.9", INT32_MAX},               {"-2147483648.9", INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(frame::parse_int(c.text), c.expected);
  }
}

// NaN gives 0, and the infinities give the matching limit. 2147483648.0 is one past INT32_MAX and
// saturates, while -0.5 truncates to 0 rather than rounding to -1.
TEST(ToInt, HandlesNaNInfinityAndRangeLimits) {
  const struct {
    double v;
    std::int32_t expected;
  } cases[] = {
      {kNaN, 0},
      {kInf, INT32_MAX},
      {-kInf, INT32_MIN},
      {1e300, INT32_MAX},
      {-1e300, INT32_MIN},
      {2147483647.0, INT32_MAX},
      {2147483648.0, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {3.99, 3},
      {-3.99, -3},
      {-0.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(frame::to_int(c.v), c.expected);
  }
}

// Unsigned targets clamp negatives to 0. NaN also gives 0, as the uint32 row shows.
TEST(SaturateCast, UsesTheLimitsOfEachType) {
  EXPECT_EQ(frame::saturate_cast<std::int8_t>(200.0), INT8_MAX);
  EXPECT_EQ(frame::saturate_cast<std::int8_t>(-200.0), INT8_MIN);
  EXPECT_EQ(frame::saturate_cast<std::int8_t>(-1.7), -1);
  EXPECT_EQ(frame::saturate_cast<std::int16_t>(40000.0), INT16_MAX);
  EXPECT_EQ(frame::saturate_cast<std::uint8_t>(-5.0), 0);
  EXPECT_EQ(frame::saturate_cast<std::uint8_t>(255.9), 255);
  EXPECT_EQ(frame::saturate_cast<std::uint8_t>(256.0), 255);
  EXPECT_EQ(frame::saturate_cast<std::uint32_t>(kNaN), 0u);
  EXPECT_EQ(frame::saturate_cast<std::uint32_t>(5e9), UINT32_MAX);
  EXPECT_EQ(frame::saturate_cast<std::int64_t>(1e19), INT64_MAX);
  EXPECT_EQ(frame::saturate_cast<std::int64_t>(-1e19), INT64_MIN);
  // 2^63 and 2^64 are the first doubles beyond the range; the one below 2^63 fits.
  EXPECT_EQ(frame::saturate_cast<std::int64_t>(std::ldexp(1.0, 63)), INT64_MAX);
  // Near 2^63 consecutive doubles are 1024 apart, so 2^63 - 1024 is the largest double below the
  // limit and converts exactly to INT64_MAX - 1023.
  EXPECT_EQ(frame::saturate_cast<std::int64_t>(std::ldexp(1.0, 63) - 1024.0),
            INT64_MAX - 1023);
  EXPECT_EQ(frame::saturate_cast<std::uint64_t>(std::ldexp(1.0, 64)), UINT64_MAX);
  EXPECT_EQ(frame::saturate_cast<std::uint64_t>(kInf), UINT64_MAX);
}

// Case fields are reading, lower stop, upper stop, held value and expected result. A finite
// reading is clamped to the stops. A NaN or infinite reading returns the held value instead. For
// example, NaN with held 99 on stops -40 to 40 gives 40, and held minus infinity on 0 to 10 gives
// the middle, 5.
TEST(Limit, HoldsWithinTheStopsAndKeepsTheHeldValueForNoReading) {
  struct Case {
    double v, lo, hi, held, expected;
  };
  const Case cases[] = {
      {5.0, 0.0, 10.0, 0.0, 5.0},      {-1.0, 0.0, 10.0, 5.0, 0.0},
      {11.0, 0.0, 10.0, 5.0, 10.0},    {0.0, 0.0, 10.0, 5.0, 0.0},
      {10.0, 0.0, 10.0, 5.0, 10.0},
      // No reading: the held value (last output or rest), never a stop by
      // itself: a signed output does not swing to full deflection.
      {kNaN, -40.0, 40.0, 0.0, 0.0},   {kNaN, -40.0, 40.0, 12.5, 12.5},
      {kNaN, 370.0, 1100.0, 370.0, 370.0},
      {kInf, -40.0, 40.0, -3.0, -3.0}, {-kInf, -40.0, 40.0, 3.0, 3.0},
      // The held value itself stays within the stops; one that is no number
      // either gives the middle.
      {kNaN, -40.0, 40.0, 99.0, 40.0}, {kNaN, -40.0, 40.0, kNaN, 0.0},
      {kNaN, 0.0, 10.0, -kInf, 5.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frame::limit(c.v, c.lo, c.hi, c.held), c.expected) << c.v << " held " << c.held;
}

// wrap360 lands in the range [0, 360) and wrap180 in [-180, 180), so +180 and -180 both wrap180 to
// -180. 3.6e15 is 10^13 whole turns, and the remainder 40.5 must survive at that magnitude. NaN
// and infinity give 0.
TEST(WrapAngles, BringAnglesIntoTheirRange) {
  const struct {
    double deg;
    double w360;
    double w180;
  } cases[] = {
      {0.0, 0.0, 0.0},
      {-10.0, 350.0, -10.0},
      {-360.0, 0.0, 0.0},
      {360.0, 0.0, 0.0},
      {725.5, 5.5, 5.5},
      {180.0, 180.0, -180.0},
      {-180.0, 180.0, -180.0},
      {190.0, 190.0, -170.0},
      {-1e-20, 0.0, 0.0},  // 360 - 1e-20 rounds to 360, which is out of range
      {1e300, 0.0, 0.0},  // a multiple of 360 in double precision
      {-1e300, 0.0, 0.0},
      {3.6e15 + 40.5, 40.5, 40.5},
      {kNaN, 0.0, 0.0},
      {kInf, 0.0, 0.0},
      {-kInf, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deg);
    const double a = frame::wrap360(c.deg);
    const double b = frame::wrap180(c.deg);
    EXPECT_DOUBLE_EQ(a, c.w360);
    EXPECT_DOUBLE_EQ(b, c.w180);
    // The range checks hold for every row, including those whose exact value is already checked.
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 360.0);
    EXPECT_GE(b, -180.0);
    EXPECT_LT(b, 180.0);
  }
}

// wrap360_upper uses the range (0, 360], so any whole turn, 0 included, gives 360. NaN and
// infinity also give 360 rather than 0.
TEST(WrapAngles, UpperWrapKeepsNorthAt360) {
  const struct {
    double deg, wrapped;
  } cases[] = {
      {0.0, 360.0}, {360.0, 360.0}, {720.0, 360.0}, {-360.0, 360.0}, {0.5, 0.5},
      {359.5, 359.5}, {-10.0, 350.0}, {725.5, 5.5}, {1e300, 360.0}, {kNaN, 360.0},
      {kInf, 360.0},
  };
  for (const auto& c : cases) {
    const double w = frame::wrap360_upper(c.deg);
    EXPECT_DOUBLE_EQ(w, c.wrapped) << c.deg;
    EXPECT_GT(w, 0.0) << c.deg;
    EXPECT_LE(w, 360.0) << c.deg;
  }
}

}  // namespace
