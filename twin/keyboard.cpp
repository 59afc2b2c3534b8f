/*
 * Watches raw keyboard messages through a platform hook and calls the autopilot's disconnect on a
 * bare press of Z. keyboard_proc hands each message of code 0 to key_message, which keeps Ctrl and
 * both Shifts in the shared KeyboardSkan record. Install counts placements, connect places the
 * hook, and kill or release drops it.
 */
#include "twin/keyboard.h"

#include "platform/keyhook.h"
#include "twin/state.h"

namespace twin {

namespace {

constexpr std::uint32_t kReleaseBit = 1u << 31;
constexpr std::uint32_t kAltBit = 1u << 29;

}  // namespace

bool key_message(KeyboardSkan& k, std::intptr_t lparam) {
  const auto bits = static_cast<std::uint32_t>(lparam);
  // Bits 16..23 of lparam are taken as the scan code; bits 0..15, read below, as the repeat count.
  const int scan = static_cast<int>((bits >> 16) & 0xFFu);
  const bool release = (bits & kReleaseBit) != 0;
  int* modifier = scan == kScanCtrl         ? &k.ctrl
                  : scan == kScanLeftShift  ? &k.left_shift
                  : scan == kScanRightShift ? &k.right_shift
                                            : nullptr;
  if (modifier != nullptr) {
    *modifier = release ? 0 : 1;
    return false;
  }
  // Only a press of Z gets past this: every other key, and any release, is ignored.
  if (release || scan != kScanZ) return false;
  const std::uint32_t repeat = bits & 0xFFFFu;
  return repeat < 2 && (bits & kAltBit) == 0 && k.ctrl == 0 && k.left_shift == 0 &&
         k.right_shift == 0;
}

std::intptr_t keyboard_proc(int code, std::uintptr_t wparam, std::intptr_t lparam) {
  KeyboardSkan& k = twin_state().keyboard;
  if (code == 0 && key_message(k, lparam) && k.disconnect != nullptr) k.disconnect();
  return platform::keyhook_next(k.hook, code, wparam, lparam);
}

void keyboard_install(KeyboardSkan& k) { ++k.placements; }

void keyboard_connect(KeyboardSkan& k) {
  if (k.hook == nullptr) k.hook = platform::keyhook_install(keyboard_proc);
}

void keyboard_kill(KeyboardSkan& k) {
  // With 2 placements the first kill leaves 1 and keeps the hook, and the second reaches 0 and
  // releases it; at 0 already, kill releases at once.
  if (k.placements > 0 && --k.placements > 0) return;
  keyboard_release(k);
}

void keyboard_release(KeyboardSkan& k) {
  platform::keyhook_remove(k.hook);
  k.hook = nullptr;
  k.placements = 0;
  k.ctrl = k.left_shift = k.right_shift = 0;
}

}  // namespace twin
