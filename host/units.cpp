#include "host/units.h"

#include <cstring>
#include <string_view>

namespace host {
namespace {

struct UnitName {
  const char* name;
  std::int32_t code;
};
constexpr UnitName kUnits[] = {
    {"number", 1},   {"radian", 2},  {"Frequency BCD16", 3}, {"degrees", 4},
    {"feet", 5},     {"meters", 6},  {"knots", 7},           {"bool", 8},
    {"percent", 9},  {"volts", 10},  {"seconds", 11},        {"feet per second", 12},
    {"millibars", 13}, {"inches of mercury", 14}, {"celsius", 15}, {"position", 16},
};
// Names from a module are C strings of unknown origin: bound their length.
constexpr std::size_t kMaxName = 256;

}  // namespace

std::int32_t units_enum(const char* name) {
  if (name == nullptr) return 0;
  const std::string_view n(name, strnlen(name, kMaxName));
  for (const UnitName& u : kUnits)
    if (n == u.name) return u.code;
  return 0;
}

}  // namespace host
