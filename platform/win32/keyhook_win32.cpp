// The keyboard hook on Windows: a thread hook (WH_KEYBOARD) for the calling
// thread. Windows hands the procedure no context, so the module's one hook
// procedure is kept here and reached through a trampoline of the system's
// calling convention.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/keyhook.h"

namespace platform {
namespace {

KeyHookProc g_proc = nullptr;
HHOOK g_hook = nullptr;

LRESULT CALLBACK trampoline(int code, WPARAM wparam, LPARAM lparam) {
  if (g_proc == nullptr) return ::CallNextHookEx(g_hook, code, wparam, lparam);
  return static_cast<LRESULT>(
      g_proc(code, static_cast<std::uintptr_t>(wparam), static_cast<std::intptr_t>(lparam)));
}

}  // namespace

KeyHook* keyhook_install(KeyHookProc proc) {
  if (proc == nullptr || g_hook != nullptr) return nullptr;
  g_proc = proc;
  g_hook = ::SetWindowsHookExA(WH_KEYBOARD, trampoline, nullptr, ::GetCurrentThreadId());
  if (g_hook == nullptr) g_proc = nullptr;
  return reinterpret_cast<KeyHook*>(g_hook);
}

void keyhook_remove(KeyHook* hook) {
  if (hook == nullptr || reinterpret_cast<HHOOK>(hook) != g_hook) return;
  ::UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  g_proc = nullptr;
}

std::intptr_t keyhook_next(KeyHook* hook, int code, std::uintptr_t wparam, std::intptr_t lparam) {
  return static_cast<std::intptr_t>(::CallNextHookEx(reinterpret_cast<HHOOK>(hook), code,
                                                     static_cast<WPARAM>(wparam),
                                                     static_cast<LPARAM>(lparam)));
}

}  // namespace platform
