// JoySYS, the joystick control layer: every frame it reads the controllers
// into per-controller images, shapes the axis channels, computes the key
// channels' states, works the spoiler, brake and flaps-handle axes, and loads
// or saves the assignment file joy.cfg on request.
//
// Module-wide state is one JoySys (joy()), stepped by joy_frame from explicit
// inputs; the steps are separate functions for the tests.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/gauge.h"
#include "input/joy_device.h"
#include "input/key_actions.h"
#include "input/key_channels.h"

namespace frame {
class Module;
class Profile;
}  // namespace frame

namespace input {

inline constexpr int kJoyControllers = 16;  // controllers the control layer reads
inline constexpr int kJoyAxesEach = 16;
inline constexpr int kJoyButtonsEach = 128;
inline constexpr int kJoyHatsEach = 4;
inline constexpr int kJoyHatSlots = 8;
inline constexpr int kJoyImageEach = 256;  // buttons 0..127, hat directions 200..237
inline constexpr int kHatCodeBase = 200;

inline constexpr frame::u32 kSpoilerEvent = 65786;
inline constexpr frame::u32 kLeftBrakeEvent = 66387;
inline constexpr frame::u32 kRightBrakeEvent = 66388;
inline constexpr double kOutLimit = 21300.0;
inline constexpr int kBrakeRampStep = 910;
inline constexpr int kBrakeRampFloor = -16384;
inline constexpr int kLampFrames = 36;

inline constexpr std::array<int, kJoyControllers * kJoyHatSlots> kHatsUnseen = [] {
  std::array<int, kJoyControllers * kJoyHatSlots> a{};
  for (int& v : a) v = -2;  // no value yet: a hat held from the start latches
  return a;
}();

// The controllers as the control layer last read them.
struct JoyImages {
  int count = 0;  // controllers taken, at most 16
  std::array<int, kJoyControllers> axis_count{};
  std::array<int, kJoyControllers> button_count{};
  std::array<int, kJoyControllers> hat_count{};
  std::array<double, kJoyControllers * kJoyAxesEach> axes{};
  std::array<int, kJoyControllers * kJoyImageEach> buttons{};        // with hat directions
  std::array<int, kJoyControllers * kJoyImageEach> buttons_shown{};  // real buttons, for display
  std::array<int, kJoyControllers * kJoyHatSlots> hats = kHatsUnseen;  // last value per hat
};

// The setup panel JoyService2 (input/joy_panel.h): what it edits and shows.
struct JoyPanel {
  int selected_axis = 1;  // 1..12
  int selected_key = 1;   // 1..162
  int save_locked = 1;    // 1: the save button does nothing
  int unlock_frames = 0;  // frames until the save button locks again
  int save_lamp = 0;      // 1: the last save succeeded
  int load_lamp = 0;      // 1: the last load found every key
};

struct JoySys {
  std::array<AxisChannel, kAxisSlots> axes{};
  std::array<KeyChannel, kKeySlots> keys{};
  JoyImages img{};
  JoyOptions options{};
  int tick = 0;
  int prev_tick = 0;
  int pitot = 0;
  std::uint8_t look_countdown = 0;
  int ramp_left = 0;
  int ramp_right = 0;
  int save_request = 0;
  int reload_request = 0;
  int save_lamp = 0;  // frames the setup panel's lamps stay lit
  int load_lamp = 0;
  int flaps_handle = 0;  // 0..16383
  int flaps_handle_assigned = 0;
  KeyActionState actions{};  // counters, flags and gear keys of the key actions
  JoyPanel panel{};
};

JoySys& joy();
AxisChannel& axis_at(JoySys& s, int n);  // n 1..32; outside: a scratch record
KeyChannel& key_at(JoySys& s, int n);    // n 1..256; outside: a scratch record
const char* axis_channel_name(int n);    // null outside 1..12
const char* key_channel_name(int n);     // null outside 1..162

// Events a frame sends, in order; a bounded list, no allocation.
struct JoyEvents {
  struct Event {
    frame::u32 id;
    frame::u32 value;
  };
  std::array<Event, 32> list{};
  int count = 0;
  void send(frame::u32 id, std::int32_t value) {
    if (count < static_cast<int>(list.size()))
      list[static_cast<std::size_t>(count++)] = Event{id, static_cast<frame::u32>(value)};
  }
};

// Step 2: the images from the device table (count controllers).
void joy_fill_images(JoyImages& img, const JoyDevice* table, int count);
// Step 3 for one assigned channel: shaping, smoothing and the output.
void joy_shape(AxisChannel& c, int axis_value);
void joy_axis_channels(JoySys& s);
// Step 4.
void joy_key_states(JoySys& s);
// Step 5, the axis actions: spoiler, brakes, flaps handle.
void joy_axis_actions(JoySys& s, JoyEvents& ev);

// A key action: what JoySYS does for one key channel; previous is updated
// right after it. The rows, one per channel that acts, in channel order
// (input/key_actions.cpp).
struct KeyAction {
  int channel;
  void (*act)(JoySys& s, KeyChannel& k, JoyEvents& ev);
};
std::span<const KeyAction> joy_key_actions();

struct JoyFrameIn {
  double tick = 0.0;   // variable 1
  double pitot = 0.0;  // variable 13
  const JoyDevice* table = nullptr;
  int count = 0;
};
// Steps 1 to 8 of one frame; the file is read and written only on request.
void joy_frame(JoySys& s, const JoyFrameIn& in, JoyEvents& ev);

// joy.cfg: `\gauges\kr300v_cfg\joy\joy.cfg` below the simulator's folder.
inline constexpr std::string_view kJoyCfgPath = "\\gauges\\kr300v_cfg\\joy\\joy.cfg";
inline constexpr std::string_view kJoySection = "joy_DI";
// Takes every key present; load_lamp := 36, or 0 when a key is missing.
void joy_load(JoySys& s, const frame::Profile& p);
void joy_load_file(JoySys& s);
// The file's new text: `existing` with every key written.
std::string joy_cfg_text(const JoySys& s, std::string_view existing);
// Writes the file (folders made, old text kept byte for byte outside the
// keys); save_lamp := 36 on success, else 0 and the old file untouched.
void joy_save_file(JoySys& s);
// As joy_save_file, to a given path.
int joy_save_to(const JoySys& s, const std::string& path);

// The gauge JoySYS.
void define_joy(frame::Module& m);

}  // namespace input
