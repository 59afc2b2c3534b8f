// The unit names modules ask get_units_enum for, and the host's own codes for
// them (modules only pass the codes back).
#pragma once

#include <cstdint>

namespace host {

// The code of a unit name; 0 for an unknown name or null.
std::int32_t units_enum(const char* name);

}  // namespace host
