/*
 * Tests the script lexer: split_line breaks a line into words, honouring quotes and # comments;
 * parse_number reads decimal and hex words; parse_host_value widens that to every double,
 * including inf and nan; and parse_integer adds a range check and requires a whole number. Each
 * test is a table of inputs and expected results, and every failure message prints the input word
 * or line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/lexer.h"

namespace host {
namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
  bool ok;
};

TEST(SplitLine, WordsQuotesAndComments) {
  const SplitCase cases[] = {
      {"", {}, true},
      {"   \t ", {}, true},
      {"# only a comment", {}, true},
      {"frames 10", {"frames", "10"}, true},
      {"  var\t753   28.5  ", {"var", "753", "28.5"}, true},
      {"frames 10 # run a bit", {"frames", "10"}, true},
      {"frames 10# glued comment", {"frames", "10"}, true},
      {"file a.cfg \"x = 1\" \"\"", {"file", "a.cfg", "x = 1", ""}, true},
      {"print \"say \\\"hi\\\"\"", {"print", "say \"hi\""}, true},
      {"print \"back\\\\slash\"", {"print", "back\\slash"}, true},
      {"print \"a # not a comment\"", {"print", "a # not a comment"}, true},
      {"print pre\"fix mid\"post", {"print", "prefix midpost"}, true},
      {"print \"c:\\path\"", {"print", "c:\\path"}, true},  // other escapes stay
      {"line with CR\r", {"line", "with", "CR"}, true},
      {"print \"unterminated", {}, false},
      {"print \"ends in escape\\\"", {}, false},
  };
  // On failure only a non-empty error is required; the words output is not compared.
  for (const SplitCase& c : cases) {
    std::vector<std::string> words;
    std::string error;
    const bool ok = split_line(c.line, &words, &error);
    EXPECT_EQ(ok, c.ok) << c.line;
    if (ok) {
      EXPECT_EQ(words, c.words) << c.line;
    } else {
      EXPECT_FALSE(error.empty()) << c.line;
    }
  }
}

struct NumberCase {
  const char* word;
  std::optional<double> value;
};

// The whole word must be a number, so a leading space, trailing letters, a comma decimal, nan and
// inf are all refused. Hex takes a sign, so -0x10 gives -16, and 0xFFFFFFFF reads as 4294967295
// without wrapping.
TEST(ParseNumber, DecimalAndHex) {
  const NumberCase cases[] = {
      {"0", 0.0},          {"18", 18.0},        {"-3", -3.0},      {"+2.5", 2.5},
      {".5", 0.5},         {"5.", 5.0},         {"1e3", 1000.0},   {"2.5E-1", 0.25},
      {"0x1F", 31.0},      {"0X10", 16.0},      {"-0x10", -16.0},  {"0x150", 336.0},
      {"0xFFFFFFFF", 4294967295.0},
      {"", std::nullopt},  {"-", std::nullopt}, {".", std::nullopt}, {"1e", std::nullopt},
      {"12abc", std::nullopt}, {"0x", std::nullopt}, {"0xG", std::nullopt},
      {"nan", std::nullopt}, {"inf", std::nullopt}, {"1,5", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(parse_number(c.word), c.value) << c.word;
}

// What a simulator can hand a module, to the last bit; what is no double is
// still refused.
TEST(ParseHostValue, EveryDoubleAndNothingElse) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Unlike parse_number, inf and nan are accepted in any letter case, but not the spelled-out
  // infinity. A word past the largest double, such as 1e309, is refused, while an underflow such
  // as 1e-400 rounds to zero and is accepted.
  const NumberCase cases[] = {
      {"28.5", 28.5},
      {"0x2F1", 753.0},
      {"-0x10", -16.0},
      {"inf", kInf},
      {"+inf", kInf},
      {"-inf", -kInf},
      {"INF", kInf},
      {"1e308", 1e308},
      {"-1e308", -1e308},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"1e-310", 1e-310},
      {"1e-400", 0.0},
      {".5", 0.5},
      {"+2.5", 2.5},
      {"1e309", std::nullopt},
      {"-1e309", std::nullopt},
      {"infinity", std::nullopt},
      {"nanx", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"12abc", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(parse_host_value(c.word), c.value) << c.word;

  // NaN never compares equal, so these words are checked with isnan outside the table.
  for (const char* word : {"nan", "NaN", "-nan", "+nan"}) {
    const auto v = parse_host_value(word);
    ASSERT_TRUE(v.has_value()) << word;
    EXPECT_TRUE(std::isnan(*v)) << word;
  }
  // EXPECT_EQ cannot tell -0 from 0, so the sign is checked with signbit. -1e-400 underflows to a
  // negative zero the same way.
  const auto minus_zero = parse_host_value("-0");
  ASSERT_TRUE(minus_zero.has_value());
  EXPECT_EQ(*minus_zero, 0.0);
  EXPECT_TRUE(std::signbit(*minus_zero));
  const auto tiny_negative = parse_host_value("-1e-400");
  ASSERT_TRUE(tiny_negative.has_value());
  EXPECT_TRUE(std::signbit(*tiny_negative));
}

// 10.0 is accepted as 10 but 10.5 is refused, 101 is above the maximum of 100, and 1e300 is
// refused rather than overflowing the int result.
TEST(ParseInteger, RangeAndFractions) {
  EXPECT_EQ(parse_integer("0x2F1", 0, 0xFFFF), 753);
  EXPECT_EQ(parse_integer("10.0", 0, 100), 10);
  EXPECT_EQ(parse_integer("10.5", 0, 100), std::nullopt);
  EXPECT_EQ(parse_integer("-1", 0, 100), std::nullopt);
  EXPECT_EQ(parse_integer("101", 0, 100), std::nullopt);
  EXPECT_EQ(parse_integer("1e300", 0, 100), std::nullopt);
}

}  // namespace
}  // namespace host
