// Multimedia joysticks over SDL2's joystick subsystem (see mmjoy.h).
#include <SDL.h>

#include <array>

#include "platform/hooks.h"
#include "platform/mmjoy.h"
#include "platform/platform.h"

namespace platform {
namespace {

// State shared by every call: whether SDL's joystick subsystem is running, and the stick each id
// has open. mmjoy_caps opens these; mmjoy_read only reads them.
struct MmJoySdl {
  bool init = false;
  std::array<SDL_Joystick*, kMmJoyIds> js{};
};

MmJoySdl g_sdl;

// Starts the joystick subsystem once. After mmjoy_release clears init, the next call starts it
// again.
bool ensure_init() {
  if (g_sdl.init) return true;
  // Keeps SDL from installing its own signal handlers in the host process.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
  g_sdl.init = true;
  return true;
}

bool virtual_only() {
  auto only = reinterpret_cast<gaugehost_virtual_joysticks_only_fn>(
      host_symbol(GAUGEHOST_VIRTUAL_JOYSTICKS_ONLY));
  return only != nullptr && only() != 0;
}

// SDL's device index of the id-th counted stick, or -1.
int device_index(int id) {
  const bool only = virtual_only();
  const int n = SDL_NumJoysticks();
  int seen = 0;
  for (int i = 0; i < n; ++i) {
    // Example: when only virtual sticks count and the devices are [physical, virtual, virtual], id
    // 1 skips index 0, counts index 1 as 0 and returns index 2.
    if (only && !SDL_JoystickIsVirtual(i)) continue;
    if (seen++ == id) return i;
  }
  return -1;
}

// Maps SDL's signed axis range onto 0..65535: -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
// The 32768 used below for a missing axis is therefore the centre.
std::uint32_t raw(Sint16 v) { return static_cast<std::uint32_t>(static_cast<int>(v) + 32768); }

}  // namespace

MmJoyCaps mmjoy_caps(int id) {
  MmJoyCaps caps;
  if (id < 0 || id >= kMmJoyIds || !ensure_init()) return caps;
  SDL_Joystick*& js = g_sdl.js[static_cast<std::size_t>(id)];
  // Each caps query closes and reopens the id's stick, so a replugged device or a changed
  // virtual-only answer is picked up.
  if (js != nullptr) {
    SDL_JoystickClose(js);
    js = nullptr;
  }
  SDL_JoystickUpdate();
  const int index = device_index(id);
  if (index < 0) return caps;
  js = SDL_JoystickOpen(index);
  if (js == nullptr) return caps;
  const int axes = SDL_JoystickNumAxes(js);
  caps.available = true;
  caps.has_z = axes > 2;
  caps.has_r = axes > 3;
  return caps;
}

bool mmjoy_read(int id, MmJoyPos* out) {
  if (id < 0 || id >= kMmJoyIds || out == nullptr) return false;
  SDL_Joystick* js = g_sdl.js[static_cast<std::size_t>(id)];
  // Only a stick that mmjoy_caps opened can be read; this function never starts SDL itself.
  if (js == nullptr) return false;
  SDL_JoystickUpdate();
  if (SDL_JoystickGetAttached(js) != SDL_TRUE) return false;
  const int axes = SDL_JoystickNumAxes(js);
  MmJoyPos p;
  p.x = axes > 0 ? raw(SDL_JoystickGetAxis(js, 0)) : 32768;
  p.y = axes > 1 ? raw(SDL_JoystickGetAxis(js, 1)) : 32768;
  p.z = axes > 2 ? raw(SDL_JoystickGetAxis(js, 2)) : 32768;
  p.r = axes > 3 ? raw(SDL_JoystickGetAxis(js, 3)) : 32768;
  const int buttons = SDL_JoystickNumButtons(js);
  // Only the first 32 buttons fit, which also keeps 1u << b within a 32-bit shift.
  for (int b = 0; b < buttons && b < 32; ++b)
    if (SDL_JoystickGetButton(js, b) != 0) p.buttons |= 1u << b;
  *out = p;
  return true;
}

void mmjoy_release() {
  for (SDL_Joystick*& js : g_sdl.js) {
    if (js != nullptr) SDL_JoystickClose(js);
    js = nullptr;
  }
  if (g_sdl.init) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  g_sdl.init = false;
}

}  // namespace platform
