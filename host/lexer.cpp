/*
 * Splits scenario lines into words and reads words as numbers. split_line walks a line once,
 * gathering unquoted characters and quoted runs into the same word. parse_number, parse_host_value
 * and parse_integer each accept only a whole word. Each tries parse_hex first, then requires
 * decimal_syntax to pass before converting. parse_number converts with frame::parse_decimal,
 * parse_host_value with std::from_chars, and parse_integer builds on parse_number.
 */
#include "host/lexer.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "frame/numeric.h"

namespace host {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Hexadecimal integer after an optional sign: "0x1F", "-0x10".
std::optional<double> parse_hex(std::string_view w) {
  bool negative = false;
  if (!w.empty() && (w.front() == '-' || w.front() == '+')) {
    negative = w.front() == '-';
    w.remove_prefix(1);
  }
  // The size check requires at least one digit after the prefix, so "0x" alone is refused. For
  // "-0x10", the sign is removed, "10" is read as 16, and the result is -16.
  if (w.size() < 3 || w[0] != '0' || (w[1] != 'x' && w[1] != 'X')) return std::nullopt;
  w.remove_prefix(2);
  std::uint64_t v = 0;
  // from_chars in base 16 takes neither a sign nor a prefix, so "0x-5" fails. A value above the
  // uint64 range reports an error and is refused.
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v, 16);
  // Trailing characters such as the G in "0x1G" make the whole word fail.
  if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
  const double d = static_cast<double>(v);
  return negative ? -d : d;
}

// Checks decimal syntax; the conversion itself is the shared parse_decimal.
bool decimal_syntax(std::string_view w) {
  std::size_t i = 0;
  if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < w.size() && digit(w[i])) ++i, ++digits;
  if (i < w.size() && w[i] == '.') {
    ++i;
    while (i < w.size() && digit(w[i])) ++i, ++digits;
  }
  // Integer and fraction digits are counted together, so ".5" and "5." pass while "." or "+" alone
  // fail.
  if (digits == 0) return false;
  if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
    ++i;
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
    std::size_t exp_digits = 0;
    while (i < w.size() && digit(w[i])) ++i, ++exp_digits;
    // An exponent marker needs a digit after its optional sign: "1e" and "1e+" are refused.
    if (exp_digits == 0) return false;
  }
  return i == w.size();
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `a` is folded to lower case, so `b` must already be lowercase.
bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != b[i]) return false;
  return true;
}

}  // namespace

bool split_line(std::string_view line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    // A '#' at the start of a word ends the line; nothing after it becomes a word.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    // A '#' inside an unquoted run also ends the word, and the outer loop then stops at it. Quoted
    // and unquoted runs join, so ab"c d"e gives the single word "abc de".
    while (i < line.size() && !blank(line[i]) && line[i] != '#') {
      if (line[i] != '"') {
        word.push_back(line[i++]);
        continue;
      }
      ++i;  // opening quote
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word.push_back(line[i++]);
          continue;
        }
        word.push_back(c);
      }
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
    }
    // An empty pair of quotes still yields an empty word.
    words->push_back(std::move(word));
  }
  return true;
}

std::optional<double> parse_number(std::string_view w) {
  if (auto hex = parse_hex(w)) return hex;
  if (!decimal_syntax(w)) return std::nullopt;
  const double v = frame::parse_decimal(w);
  // A conversion that is not finite is refused.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> parse_host_value(std::string_view w) {
  std::string_view body = w;
  bool negative = false;
  if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // The sign is ignored for nan, so "-nan" gives a positive quiet NaN.
  if (same_word(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (same_word(body, "inf"))
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  // The original word goes to parse_hex, because parse_hex handles the sign itself.
  if (auto hex = parse_hex(w)) return hex;
  if (!decimal_syntax(w)) return std::nullopt;
  // from_chars takes no '+' and no leading '.'; it reads subnormals exactly
  // and refuses only what is beyond the double range.
  std::string text(body);
  // body cannot be empty here, because decimal_syntax demanded a digit. "-.5" becomes "0.5", which
  // is negated below.
  if (text.front() == '.') text.insert(text.begin(), '0');
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as a zero of its sign; overflow is not a double.
    if (frame::parse_decimal(text) != 0.0) return std::nullopt;
    v = 0.0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  // The negation comes after the conversion, so "-0" and "-1e-400" both give -0.0.
  return negative ? -v : v;
}

std::optional<std::int64_t> parse_integer(std::string_view w, std::int64_t lo, std::int64_t hi) {
  const std::optional<double> v = parse_number(w);
  // A whole-valued double passes the floor test, so "2.0" and "1e3" are integers, while "2.5" is
  // refused.
  if (!v || *v != std::floor(*v)) return std::nullopt;
  if (*v < static_cast<double>(lo) || *v > static_cast<double>(hi)) return std::nullopt;
  return static_cast<std::int64_t>(*v);
}

}  // namespace host
