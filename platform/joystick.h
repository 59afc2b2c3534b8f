// Game controllers: the one seam between the joystick layer (input/) and the
// operating system's controller interface. A backend answers the device
// steps one at a time (create, enumerate, open, capabilities, objects, range,
// format, auto-centre, poll, acquire, state, release) and keeps no table of
// its own; the device layer decides what to keep. Backends: SDL2 on POSIX
// (posix/joystick_sdl.cpp), DirectInput 8 on Windows
// (win32/joystick_dinput.cpp); tests put a scripted one in their place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct JoyGuid {
  std::uint8_t bytes[16];
};

inline bool operator==(const JoyGuid& a, const JoyGuid& b) {
  for (std::size_t i = 0; i < sizeof a.bytes; ++i)
    if (a.bytes[i] != b.bytes[i]) return false;
  return true;
}

inline constexpr std::size_t kJoyNameSize = 260;

// A controller's state: the layout of DirectInput's extended joystick state.
// Axes in -16383..16383 once their range is set, hats in hundredths of a
// degree (centred: 0xFFFFFFFF), a button pressed when bit 7 of its byte is
// set. The rest is reserved.
struct JoyState {
  std::int32_t axes[6];     // X, Y, Z, Rx, Ry, Rz
  std::int32_t sliders[2];
  std::uint32_t povs[4];
  std::uint8_t buttons[128];
  std::uint8_t reserved[96];
};
static_assert(sizeof(JoyState) == 272);

inline constexpr std::uint32_t kPovCentred = 0xFFFFFFFFu;

// One attached controller as enumeration reports it.
struct JoyInstance {
  JoyGuid guid{};
  char name[kJoyNameSize]{};
  std::uint32_t type = 0;  // device type; the low byte is the kind (0x14 joystick ...)
};

// Device kinds the joystick layer takes (low byte of JoyInstance::type).
inline bool joy_is_game_controller(std::uint32_t type) {
  const std::uint32_t kind = type & 0xFFu;
  return (kind >= 0x14 && kind <= 0x18) || kind == 0x1C;
}

enum class JoyObjectType : std::uint8_t { kX, kY, kZ, kRx, kRy, kRz, kSlider, kButton, kPov, kOther };

// One object (axis, button, hat) of a controller.
struct JoyObject {
  JoyObjectType type = JoyObjectType::kOther;
  bool axis_bit = false;  // the type word has an axis bit: its range must be set
  std::uint32_t id = 0;   // the backend's object id (for the range)
  char name[kJoyNameSize]{};
};

struct JoyCaps {
  int axes = 0;
  int buttons = 0;
  int povs = 0;
};

enum class JoyResult : std::uint8_t { kOk, kInputLost, kFailed };

// An opened controller, as the backend knows it.
using JoyHandle = void*;

class JoyBackend {
 public:
  virtual ~JoyBackend() = default;
  // Creates the controller interface; false: it cannot be created.
  virtual bool create() = 0;
  // Calls `fn` for each attached controller; false: enumeration failed.
  using InstanceFn = void (*)(void* ctx, const JoyInstance& instance);
  virtual bool enumerate(InstanceFn fn, void* ctx) = 0;
  // Opens the controller of an instance; null on failure.
  virtual JoyHandle open(const JoyInstance& instance) = 0;
  virtual bool capabilities(JoyHandle h, JoyCaps* caps) = 0;
  // Calls `fn` for each object of the controller; false: enumeration failed.
  using ObjectFn = void (*)(void* ctx, const JoyObject& object);
  virtual bool objects(JoyHandle h, ObjectFn fn, void* ctx) = 0;
  // Sets an axis object's range; false when refused.
  virtual bool set_range(JoyHandle h, std::uint32_t object_id, int lo, int hi) = 0;
  virtual bool set_format(JoyHandle h) = 0;
  virtual bool set_autocentre(JoyHandle h) = 0;
  virtual JoyResult poll(JoyHandle h) = 0;
  virtual JoyResult acquire(JoyHandle h) = 0;
  virtual JoyResult state(JoyHandle h, JoyState* out) = 0;
  // Called once before a frame's reads of every controller (SDL's update).
  virtual void begin_frame() {}
  virtual void release(JoyHandle h) = 0;
  // Releases the interface itself.
  virtual void destroy() = 0;
};

// The operating system's backend; one per process.
JoyBackend& joystick_backend();

}  // namespace platform
