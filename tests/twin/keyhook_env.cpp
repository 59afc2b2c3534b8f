/*
 * Backs the exported gaugehost_keyhook_* functions with one shared host::Keyboard, so the module's
 * install, remove and next calls act on the same hook chain that tests reach through keyboard().
 */
#include "tests/twin/keyhook_env.h"

#include "platform/hooks.h"

namespace twin::testing {

host::Keyboard& keyboard() {
  static host::Keyboard k;
  return k;
}

}  // namespace twin::testing

// Default visibility keeps these exports findable even when symbols are built hidden by default.
#define TEST_EXPORT __attribute__((visibility("default")))

extern "C" {
TEST_EXPORT void* gaugehost_keyhook_install(gaugehost_keyhook_proc proc) {
  return twin::testing::keyboard().install(proc);
}
// The C interface reports the bool result of remove as 1 or 0.
TEST_EXPORT int gaugehost_keyhook_remove(void* hook) {
  return twin::testing::keyboard().remove(hook) ? 1 : 0;
}
TEST_EXPORT std::intptr_t gaugehost_keyhook_next(void* hook, int code, std::uintptr_t wparam,
                                                 std::intptr_t lparam) {
  return twin::testing::keyboard().next(hook, code, wparam, lparam);
}
}
