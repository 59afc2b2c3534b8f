// The keyboard hook where there is no Windows: the host's exports, looked up
// once. A host without them has no keyboard messages to hand, and
// installation fails.
#include "platform/hooks.h"
#include "platform/keyhook.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct KeyHookFns {
  gaugehost_keyhook_install_fn install = nullptr;
  gaugehost_keyhook_remove_fn remove = nullptr;
  gaugehost_keyhook_next_fn next = nullptr;
};

const KeyHookFns& fns() {
  static const KeyHookFns f = [] {
    KeyHookFns found;
    found.install =
        reinterpret_cast<gaugehost_keyhook_install_fn>(host_symbol(GAUGEHOST_KEYHOOK_INSTALL));
    found.remove =
        reinterpret_cast<gaugehost_keyhook_remove_fn>(host_symbol(GAUGEHOST_KEYHOOK_REMOVE));
    found.next = reinterpret_cast<gaugehost_keyhook_next_fn>(host_symbol(GAUGEHOST_KEYHOOK_NEXT));
    // Only the three together make a hook.
    if (found.install == nullptr || found.remove == nullptr || found.next == nullptr)
      found = KeyHookFns{};
    return found;
  }();
  return f;
}

KeyHook* g_held = nullptr;

}  // namespace

KeyHook* keyhook_install(KeyHookProc proc) {
  if (proc == nullptr || g_held != nullptr || fns().install == nullptr) return nullptr;
  g_held = static_cast<KeyHook*>(fns().install(proc));
  return g_held;
}

void keyhook_remove(KeyHook* hook) {
  if (hook == nullptr) return;
  if (fns().remove != nullptr) fns().remove(hook);
  if (hook == g_held) g_held = nullptr;
}

std::intptr_t keyhook_next(KeyHook* hook, int code, std::uintptr_t wparam, std::intptr_t lparam) {
  if (fns().next == nullptr) return 0;
  return fns().next(hook, code, wparam, lparam);
}

}  // namespace platform
