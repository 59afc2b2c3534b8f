// The keyboard of a test executable: keyhook_env.cpp exports the
// gaugehost_keyhook_* functions over one host::Keyboard, as gaugehost does,
// so that the module compiled into the test installs its hook there.
#pragma once

#include "host/keyboard.h"

namespace twin::testing {

host::Keyboard& keyboard();

}  // namespace twin::testing
