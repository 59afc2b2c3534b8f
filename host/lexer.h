// Words and numbers of scenario lines. A line splits at blanks; double
// quotes group (\" and \\ inside them stand for " and \); '#' outside quotes
// starts a comment. Numbers are decimal (sign, digits, fraction, exponent)
// or hexadecimal with 0x; a host value may also be nan, inf or -inf.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Splits one line; false with a message for an unterminated quote.
bool split_line(std::string_view line, std::vector<std::string>* words, std::string* error);

// The whole word as a number; nullopt when it is not one.
std::optional<double> parse_number(std::string_view word);
// Any double a simulator can hand a module: a number as parse_number takes
// it but to the last bit (1e308, subnormals, -0 keeps its sign), or the words
// nan, inf, +inf, -inf (any case). nullopt for anything else, also a decimal
// beyond the double range (1e309).
std::optional<double> parse_host_value(std::string_view word);
// The whole word as an integer in [lo, hi]; nullopt otherwise (also for a
// fraction).
std::optional<std::int64_t> parse_integer(std::string_view word, std::int64_t lo, std::int64_t hi);

}  // namespace host
