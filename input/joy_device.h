// The joystick device layer: the table of attached controllers, opened once
// by the module's init and released by its deinit, and the neutral answers
// the control layer (JoySYS) and the setup panel ask of it. Every call takes
// the one lock of the table; an index outside the table gives the neutral
// result of its operation.
#pragma once

#include <cstdint>

#include "platform/joystick.h"

namespace input {

inline constexpr int kJoyMaxDevices = 1024;

// One axis, button or hat of a controller.
struct JoyObjectEntry {
  platform::JoyObjectType type = platform::JoyObjectType::kOther;
  std::uint32_t type_id = 0;
  int slider_tag = 0;  // axes: 0, a slider 0x10000 + the sliders before it
  char name[platform::kJoyNameSize]{};
};

struct JoyDevice {
  platform::JoyInstance instance{};
  platform::JoyHandle device = nullptr;
  int axis_count = 0, button_count = 0, pov_count = 0;  // capabilities, as reported
  JoyObjectEntry* axes = nullptr;
  int axes_found = 0;  // entries filled; -1 when the array could not be made
  JoyObjectEntry* buttons = nullptr;
  int buttons_found = 0;
  JoyObjectEntry* povs = nullptr;
  int povs_found = 0;
  platform::JoyState state{};
  bool available = false;  // the last read reached the controller
};

// Opens the layer: 0 (also when already open), -1 when the controller
// interface cannot be created, -2 when enumeration fails.
int joy_open();
// Releases every controller and the interface; a later joy_open starts anew.
int joy_close();
// Reads the controller's state and returns its record; null for an invalid
// index. A controller that cannot be read (unplugged) is re-acquired a few
// times; failing that, its record keeps its axes, its buttons read released
// and its hats centred, and `available` is false.
const JoyDevice* joy_read(int device);
// Reads every controller (one backend update first); returns the count and
// the table's address in `*table`.
int joy_read_all(const JoyDevice** table);
int joy_device_count();
// -16383..16383; 0 for an invalid index or an object that is not an axis.
int joy_axis_value(int device, int axis);
int joy_button_state(int device, int button);
// Hundredths of a degree; -1 centred, -2 for an invalid index.
int joy_hat_value(int device, int hat);
// Null for an invalid index.
const char* joy_device_name(int device);
// kind 0 axis, 1 button, 2 hat; null for an invalid kind or index.
const char* joy_object_name(int device, int kind, int index);

// The axis value of a record (as joy_axis_value, without the lock).
int joy_axis_of(const JoyDevice& d, int axis);
// Hat h of a record: -1 centred (also a value past 35999), -2 past the hats.
int joy_hat_of(const JoyDevice& d, int hat);

// Tests: the backend joy_open uses from now on; null restores the system's.
void joy_use_backend(platform::JoyBackend* backend);

}  // namespace input
