// A keyboard hook on the calling thread: a procedure that sees each keyboard
// message of the thread before the application does and passes it on.
//
// Windows: SetWindowsHookExA with the keyboard hook type (2), no module
// handle, the calling thread's id; UnhookWindowsHookEx; CallNextHookEx.
// Elsewhere: the host's exports gaugehost_keyhook_install, _remove and _next
// (platform/hooks.h); without them installation fails.
//
// The message is Windows' own: `code` 0 for a message to act on (another
// code is only passed on), `wparam` the virtual-key code, `lparam` the
// repeat count (bits 0-15), scan code (16-23), Alt (29), previous state (30)
// and release (31).
#pragma once

#include <cstdint>

namespace platform {

using KeyHookProc = std::intptr_t (*)(int code, std::uintptr_t wparam, std::intptr_t lparam);

struct KeyHook;  // opaque: one installed hook

// Installs `proc` for the calling thread; null on failure. One module holds
// at most one hook: a second installation while one is held fails.
KeyHook* keyhook_install(KeyHookProc proc);
// Removes the hook; null does nothing.
void keyhook_remove(KeyHook* hook);
// Passes the message to the next hook of the chain (and at its end to the
// application); what that returns.
std::intptr_t keyhook_next(KeyHook* hook, int code, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace platform
