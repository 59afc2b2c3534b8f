// KeyboardSkan: a keyboard hook on the simulator's thread that turns the Z
// key into the autopilot's keyboard disconnect. The hook is installed at
// service 14 while none is installed, and removed at the last placement's
// service 12 and at module deinit, so a second connect never overwrites a
// held hook and none outlives the module.
//
// The procedure acts on messages of code 0 only and passes every message on,
// exactly once and unchanged: the simulator sees the Z key too.
#pragma once

#include <cstdint>

namespace platform {
struct KeyHook;
}

namespace twin {

// Scan codes the hook knows.
inline constexpr int kScanCtrl = 29;
inline constexpr int kScanLeftShift = 42;
inline constexpr int kScanRightShift = 54;
inline constexpr int kScanZ = 44;

// The autopilot's keyboard disconnect, supplied by the autopilot (which
// checks that it is engaged and powered); null: nothing happens.
using KeyboardDisconnect = void (*)();

struct KeyboardSkan {
  platform::KeyHook* hook = nullptr;
  int placements = 0;  // placed KeyboardSkan gauges between service 2 and 12
  int ctrl = 0;
  int left_shift = 0;
  int right_shift = 0;
  KeyboardDisconnect disconnect = nullptr;
};

// One message of code 0: the modifier flags follow presses and releases; a
// press of Z with a repeat count below 2, Alt up and no modifier held asks
// for the disconnect (true).
bool key_message(KeyboardSkan& k, std::intptr_t lparam);

// The hook procedure of the module's KeyboardSkan.
std::intptr_t keyboard_proc(int code, std::uintptr_t wparam, std::intptr_t lparam);

// Service 2, 14, 12 and module deinit.
void keyboard_install(KeyboardSkan& k);
void keyboard_connect(KeyboardSkan& k);
void keyboard_kill(KeyboardSkan& k);
void keyboard_release(KeyboardSkan& k);

}  // namespace twin
