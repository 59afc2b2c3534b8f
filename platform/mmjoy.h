// Multimedia joysticks: the simple joystick interface, ids 0 and 1, that the
// twin module reads once a frame. Positions are raw, 0..65535 with the
// centre at 32768; buttons one bit each, button 1 in bit 0.
//
// Windows: joyGetDevCapsA and joyGetPosEx of winmm, looked up at run time
// (absent: no joystick). Elsewhere: SDL2's joysticks (the process's one SDL;
// under a host exporting gaugehost_virtual_joysticks_only only its virtual
// sticks): ids 0 and 1 are the first two sticks, raw = SDL value + 32768,
// Z and R are SDL axes 2 and 3 where present, buttons 1..32 SDL's 0..31;
// a stick detached since its capabilities were taken fails the read.
#pragma once

#include <cstdint>

namespace platform {

struct MmJoyCaps {
  bool available = false;
  bool has_z = false;  // capability bit 0
  bool has_r = false;  // capability bit 1
};

struct MmJoyPos {
  std::uint32_t x = 32768, y = 32768, z = 32768, r = 32768;
  std::uint32_t buttons = 0;
};

inline constexpr int kMmJoyIds = 2;

// Capabilities of joystick `id` (0 or 1); (re)opens it where the backend
// keeps a handle. Any other id is not available.
MmJoyCaps mmjoy_caps(int id);
// Reads joystick `id`; false (and `*out` untouched) when it fails.
bool mmjoy_read(int id, MmJoyPos* out);
// Lets go of what mmjoy_caps opened (module deinit).
void mmjoy_release();

}  // namespace platform
