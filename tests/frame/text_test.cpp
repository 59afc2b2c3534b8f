/*
 * Tests the frame text formatters. format_value takes exactly one checked numeric conversion of a
 * double and writes "" and returns 0 for any other format; format_file_value differs only in
 * writing non-finite values as words. format_text is printf-like for any arguments and cuts at a
 * capacity, and format_string builds a whole std::string. Buffer tests pass a capacity that
 * excludes the terminator, check the returned length against strlen, and check the bytes past the
 * terminator are untouched. Where the C runtime is the reference, snprintf is given capacity plus
 * one so both cut at the same character.
 */
#include "frame/text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include <cstdio>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The guard only has to differ from what the formatters write; a stray write of this same byte
// would go unseen.
constexpr char kGuard = '\x5a';

// A buffer of `capacity` characters plus terminator, followed by guard bytes
// that no call may touch.
template <std::size_t Capacity>
struct Guarded {
  // For example, Guarded<6> has 15 bytes: six characters, the terminator at index 6, and guards at
  // indexes 7 to 14, which are the only ones guard_intact checks.
  std::array<char, Capacity + 1 + 8> bytes;
  Guarded() { bytes.fill(kGuard); }
  char* buf() { return bytes.data(); }
  bool guard_intact() const {
    for (std::size_t i = Capacity + 1; i < bytes.size(); ++i) {
      if (bytes[i] != kGuard) return false;
    }
    return true;
  }
};

struct ValueCase {
  const char* fmt;
  double v;
  const char* expected;
};

TEST(FormatValue, FormatsOneCheckedConversion) {
  // Integer conversions truncate toward zero (42.9 gives 42, -42.9 gives -42), and NaN gives 0.
  // 1e300 saturates to a ten-digit value, and -1 in %X comes out as F digits, each cut to six
  // characters. %lf of 1.5 is "1.500000" cut to "1.5000". 2.25 is exact in binary and its tie
  // rounds to 2.2, while -0.05 is stored slightly beyond -0.05 and so rounds to -0.1.
  const ValueCase cases[] = {
      {"%3d", 42.9, " 42"},
      {"%3d", -42.9, "-42"},
      {"%2d", kNaN, " 0"},
      {"%6d", 1e300, "214748"},  // saturated, then cut to the capacity
      {"%03d", 7.0, "007"},
      {"%i", 12.0, "12"},
      {"%u", 3.0, "3"},
      {"%x", 255.0, "ff"},
      {"%X", -1.0, "FFFFFF"},
      {"%o", 8.0, "10"},
      {"%3.1f", 2.25, "2.2"},
      {"%4.1f", -0.05, "-0.1"},
      {"%4.2f", kNaN, "0.00"},
      {"%5.1f", kInf, "  0.0"},
      {"%5.1f", -kInf, "  0.0"},
      {"%lf", 1.5, "1.5000"},
      {"%.0e", 1500.0, "2e+03"},
      {"%g", 0.5, "0.5"},
      {"%-4d|", 5.0, "5   |"},
      {"%+d", 5.0, "+5"},
      {"FL%03d", 90.0, "FL090"},
      {"%d%%", 70.0, "70%"},
      {"%%%d", 1.0, "%1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fmt);
    Guarded<6> g;
    const std::size_t n = frame::format_value(g.buf(), 6, c.fmt, c.v);
    EXPECT_STREQ(g.buf(), c.expected);
    EXPECT_EQ(n, std::strlen(c.expected));
    EXPECT_TRUE(g.guard_intact());
  }
}

TEST(FormatValue, RejectsFormatsItCannotCheck) {
  // Rejected are a null or empty format, no conversion, only %%, two conversions, * widths, the n,
  // s, c and p conversions, length modifiers other than the l of %lf, the # flag, four-digit
  // widths or precisions, and unfinished specifications.
  const char* const bad[] = {
      nullptr, "", "text", "%%", "%d %d", "%f%d", "%*d", "%.*f", "%n", "%s", "%c", "%p",
      "%ld", "%lld", "%hd", "%Lf", "%zd", "%#d", "%1234d", "%.1234f", "%", "abc%", "%5",
      "%q",
  };
  for (const char* fmt : bad) {
    SCOPED_TRACE(fmt == nullptr ? "(null)" : fmt);
    Guarded<6> g;
    EXPECT_EQ(frame::format_value(g.buf(), 6, fmt, 12.0), 0u);
    EXPECT_STREQ(g.buf(), "");
    EXPECT_TRUE(g.guard_intact());
    EXPECT_FALSE(frame::is_value_format(fmt));
  }
  EXPECT_TRUE(frame::is_value_format("%4.1f"));
}

TEST(FormatValue, WideConversionsStayInTheBuffer) {
  Guarded<6> g;
  // The full text of 1e300 at 999 decimals runs past a thousand characters; only its first six,
  // "100000", land, and the call returns 6, not the wanted length.
  EXPECT_EQ(frame::format_value(g.buf(), 6, "%999.999f", 1e300), 6u);
  EXPECT_STREQ(g.buf(), "100000");
  EXPECT_TRUE(g.guard_intact());
}

// The file variant writes what it was given: a value that is not finite as
// nan, inf or -inf in the conversion's width; finite values as format_value.
TEST(FormatFileValue, NonFiniteValuesAsWords) {
  const ValueCase cases[] = {
      {"%4.2f", kNaN, " nan"},
      {"%-5.1f|", kInf, "inf  |"},
      {"%3.2f", -kInf, "-inf"},
      {"%1.2f", kNaN, "nan"},
      {"x%4.1fy", -kNaN, "x nany"},
      {"%%%4.1f", kInf, "% inf"},
      {"%08.1f", kNaN, "     nan"},  // no zeros before a word
      {"%4.1f", 2.25, " 2.2"},
      {"%2d", kNaN, " 0"},
      {"%5.1f", kNaN, "  nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fmt);
    Guarded<8> g;
    const std::size_t n = frame::format_file_value(g.buf(), 8, c.fmt, c.v);
    EXPECT_STREQ(g.buf(), c.expected);
    EXPECT_EQ(n, std::strlen(c.expected));
    EXPECT_TRUE(g.guard_intact());
  }
  Guarded<3> cut;
  // "   nan" in a width of six, cut to three characters, leaves only the padding.
  EXPECT_EQ(frame::format_file_value(cut.buf(), 3, "%6.1f", kNaN), 3u);
  EXPECT_STREQ(cut.buf(), "   ");
  EXPECT_TRUE(cut.guard_intact());
  Guarded<3> bad;
  // A format that format_value would reject is rejected here too.
  EXPECT_EQ(frame::format_file_value(bad.buf(), 3, "%s", kNaN), 0u);
  EXPECT_STREQ(bad.buf(), "");
}

TEST(FormatText, CutsAtTheCapacity) {
  const struct {
    std::size_t capacity;
    const char* expected;
  } cases[] = {{0, ""}, {1, "a"}, {5, "abc-1"}, {6, "abc-12"}, {7, "abc-12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    std::array<char, 16> bytes;
    bytes.fill(kGuard);
    const std::size_t n = frame::format_text(bytes.data(), c.capacity, "%s-%d", "abc", 12);
    EXPECT_STREQ(bytes.data(), c.expected);
    EXPECT_EQ(n, std::strlen(c.expected));
    // Every byte after the terminator must still hold the guard, so the writer never fills past
    // its text.
    for (std::size_t i = n + 1; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], kGuard) << "byte " << i;
  }
  // A null buffer is refused with 0 and nothing written.
  EXPECT_EQ(frame::format_text(nullptr, 4, "%d", 1), 0u);
}

// The common formats are written without the C runtime; whatever path a
// format takes, the text is the C runtime's, cut at the capacity.
TEST(FormatText, SameTextAsTheRuntime) {
  const char* formats[] = {"%d",     "%3d",      "%-4d|", "%2d___%s", "%3d__%s", "%s",
                           "%5s|",   "%-5s|",    "100%%", "%s-%d",    "%05d",    "%+d",
                           "%x",     "%4.1f km", "%ld",   "%123d",    "",        "%"};
  const int ints[] = {0, 7, -7, 42, -123, 99999, std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max()};
  const char* texts[] = {"", "RUD", "a longer name"};
  for (const char* fmt : formats) {
    for (int v : ints) {
      for (const char* t : texts) {
        for (std::size_t capacity : {std::size_t{0}, std::size_t{3}, std::size_t{20}}) {
          SCOPED_TRACE(testing::Message() << '"' << fmt << "\" " << v << " \"" << t << "\" "
                                          << capacity);
          // The arguments each format takes, in its order.
          std::array<char, 40> want{};
          std::array<char, 40> got{};
          got.fill(kGuard);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat"
#endif
          // Formats starting with %s, %5s or %-5s take the text then the int; every other format
          // gets the int first, and formats with fewer conversions ignore the extra argument.
          const bool text_first = std::strstr(fmt, "%s") == fmt || std::strncmp(fmt, "%5s", 3) == 0 ||
                                  std::strncmp(fmt, "%-5s", 4) == 0;
          std::size_t n = 0;
          // An f format gets v * 0.5, so odd ints give halves such as -3.5; an ld format gets the
          // int widened to long.
          if (std::strstr(fmt, "f") != nullptr) {
            // With capacity 0, snprintf is given one byte and writes only the terminator, matching
            // the empty text format_text must give.
            std::snprintf(want.data(), capacity + 1, fmt, v * 0.5);
            n = frame::format_text(got.data(), capacity, fmt, v * 0.5);
          } else if (std::strstr(fmt, "ld") != nullptr) {
            std::snprintf(want.data(), capacity + 1, fmt, static_cast<long>(v));
            n = frame::format_text(got.data(), capacity, fmt, static_cast<long>(v));
          } else if (text_first) {
            std::snprintf(want.data(), capacity + 1, fmt, t, v);
            n = frame::format_text(got.data(), capacity, fmt, t, v);
          } else {
            std::snprintf(want.data(), capacity + 1, fmt, v, t);
            n = frame::format_text(got.data(), capacity, fmt, v, t);
          }
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
          EXPECT_STREQ(got.data(), want.data());
          EXPECT_EQ(n, std::strlen(want.data()));
          // The byte just after the terminator must still be a guard.
          EXPECT_EQ(got[n + 1], kGuard);
        }
      }
    }
  }
}

// Fixed-point displays are written without the C runtime where the rounding
// is certain; every text must still be the runtime's, ties included.
TEST(FormatValue, FixedPointSameTextAsTheRuntime) {
  // Formats include flags (0, -, +, space, #), no precision, %lf and text around the conversion.
  // The values hold exact ties such as 0.125, 2.5 and 1.25, values that are not exact in binary
  // such as 0.45 and 99.995, negative zero, tiny and huge magnitudes.
  const char* formats[] = {"%f",    "%3.1f", "%4.1f km", "%06.2f", "%-7.2f|", "%+.0f", "% .3f",
                           "%.6f",  "%2.2f", "%5.1F",    "%.f",    "%#.0f",   "%.7f",  "100%% %5.1f",
                           "%lf",   "%8.3f%%"};
  std::vector<double> values = {0.0,   -0.0,   0.05,    -0.05,  0.125, 0.375, 2.5,     -2.5,
                                1.25,  0.45,   359.95,  359.94, 1e-7,  -1e-7, 99.995,  1234.5678,
                                1e10,  -1e10,  123456789.125, 4.35, 0.001, 9.9999995, 1e300};
  // And a spread of ordinary readings.
  for (int i = -2000; i <= 2000; ++i) values.push_back(i * 0.0137 + i * i * 1e-4);
  for (const char* fmt : formats) {
    for (double v : values) {
      // Capacity 4 cuts most texts; capacity 30 holds nearly all in full except the huge values.
      for (std::size_t capacity : {std::size_t{4}, std::size_t{30}}) {
        std::array<char, 48> want{};
        std::array<char, 48> got{};
        got.fill(kGuard);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
        std::snprintf(want.data(), capacity + 1, fmt, v);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
        const std::size_t n = frame::format_value(got.data(), capacity, fmt, v);
        // ASSERT ends the test at the first mismatch, so one broken rule reports once rather than
        // across thousands of cases.
        ASSERT_STREQ(got.data(), want.data()) << '"' << fmt << "\" " << v << " cap " << capacity;
        EXPECT_EQ(n, std::strlen(want.data()));
        EXPECT_EQ(got[n + 1], kGuard);
      }
    }
  }
}

TEST(FormatString, BuildsTheWholeText) {
  EXPECT_EQ(frame::format_string("%s=%d", "key", 42), "key=42");
  // A 5000-character result shows the text is not bounded by a fixed buffer.
  EXPECT_EQ(frame::format_string("%s", std::string(5000, 'x').c_str()), std::string(5000, 'x'));
  EXPECT_EQ(frame::format_string("%s", ""), "");
}

}  // namespace
