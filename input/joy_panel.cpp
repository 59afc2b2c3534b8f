/*
 * Turns panel clicks into steps of the selected axis or key channel, and formats the texts and
 * lamps the setup panel shows. Each step wraps around within limits taken from the controller
 * counts in s.img, so a device with fewer objects narrows the choices. Button codes run 0..B-1 for
 * buttons; from kHatCodeBase each hat owns a stride of ten codes, of which the first eight are
 * directions. joy_panel_frame runs every frame to count down the save and load lamps and the save
 * unlock. The text functions show the "----" placeholder when nothing usable is assigned.
 */
#include "input/joy_panel.h"

#include <algorithm>
#include <cmath>

#include "frame/numeric.h"
#include "frame/text.h"
#include "input/joy_device.h"

namespace input {
namespace {

// A hat code is kHatCodeBase + 10 × hat + direction with direction 0..7, so codes ending in 8 or 9
// name nothing.
constexpr int kHatDirections = 8;
constexpr int kHatStride = 10;
constexpr const char* kUnassignedText = "     ----";

std::size_t at(int device) { return static_cast<std::size_t>(device); }

// A step of `step` on the grid of hundredths, held to lo..hi; a value that is
// not finite restarts from `rest`.
double grid_step(double v, double step, double lo, double hi, double rest) {
  const double from = std::isfinite(v) ? v : rest;
  // Rounding to hundredths keeps repeated steps on the grid: 0.5 stepped by 0.01 gives exactly
  // 0.51, so float drift does not accumulate.
  const double to = std::round((from + step) * 100.0) / 100.0;
  return frame::limit(to, lo, hi, rest);
}

// The counter counted down into its lamp: lit while it was positive and is
// not yet 0.
int count_down(int& counter) {
  // A counter of 3 shows lit, lit, then dark as it goes 2, 1, 0, so N lights N-1 frames.
  if (counter <= 0) {
    counter = 0;
    return 0;
  }
  --counter;
  return counter > 0 ? 1 : 0;
}

const char* or_empty(const char* name) { return name != nullptr ? name : ""; }

// Hat h and direction d of a hat code; false for any other code.
bool hat_of(int code, int* h, int* d) {
  // kHatCodeBase + 23 gives hat 2, direction 3; kHatCodeBase + 18 has direction 8 and is rejected.
  if (code < kHatCodeBase) return false;
  const int rest = code - kHatCodeBase;
  if (rest % kHatStride >= kHatDirections) return false;
  *h = rest / kHatStride;
  *d = rest % kHatStride;
  return true;
}

}  // namespace

int joy_panel_step_axis_channel(int n, int dir) {
  // The clamp keeps a stray n from overflowing before the wrap: the last channel plus 1 gives 1,
  // and 1 minus 1 gives the last.
  const int v = std::clamp(n, 0, kAxisChannels + 1) + dir;
  if (v > kAxisChannels) return 1;
  if (v < 1) return kAxisChannels;
  return v;
}

int joy_panel_step_key_channel(int n, int step) {
  const int v = std::clamp(n, 0, kKeyChannels + 1) + step;
  if (v > kKeyChannels) return 1;
  if (v < 1) return kKeyChannels;
  return v;
}

// Cycles -1 (unassigned) and 0..count-1. With count 3 it goes -1→0→1→2→-1, and back from -1 to 2.
// With count 0 every step gives -1.
int joy_panel_step_device(int device, int dir, int count) {
  const int last = std::clamp(count, 0, kJoyControllers) - 1;
  const int v = std::clamp(device, -2, kJoyControllers + 1) + dir;
  if (v < -1) return last;
  if (v > last) return dir > 0 ? -1 : last;
  return v;
}

// With 3 axes, 2 plus 1 wraps to 0 and 0 minus 1 to 2; an unassigned -1 steps forward to 0.
int joy_panel_step_axis(int axis, int dir, int axes) {
  if (axes <= 0) return 0;
  const int v = std::clamp(axis, -1, axes) + dir;
  if (v < 0) return axes - 1;
  if (v > axes - 1) return dir > 0 ? 0 : axes - 1;
  return v;
}

// Walks the buttons, then each hat's eight directions, skipping the gap before kHatCodeBase and
// codes 8 and 9 of each stride. With 2 buttons and 1 hat, forward from 1 gives kHatCodeBase, from
// kHatCodeBase+7 gives 0, and back from 0 gives kHatCodeBase+7.
int joy_panel_step_code(int code, int dir, int buttons, int hats) {
  const int b = std::clamp(buttons, 0, kJoyButtonsEach);
  const int h = std::clamp(hats, 0, kJoyHatsEach);
  if (b == 0 && h == 0) return 0;
  const int first = b > 0 ? 0 : kHatCodeBase;
  const int last = h > 0 ? kHatCodeBase + kHatStride * (h - 1) + kHatDirections - 1 : b - 1;
  // Held just outside the list, so that no code overflows a step.
  const int v = std::clamp(code, -1, last + 1) + (dir > 0 ? 1 : -1);
  if (dir > 0) {
    if (v < first) return first;
    if (v <= b - 1) return v;
    if (h == 0 || v > last) return first;
    if (v < kHatCodeBase) return kHatCodeBase;
    int hat = (v - kHatCodeBase) / kHatStride;
    int d = (v - kHatCodeBase) % kHatStride;
    // Direction 8 or 9 moves to direction 0 of the next hat; past the last hat it wraps to the
    // first code.
    if (d >= kHatDirections) {
      ++hat;
      d = 0;
    }
    return hat < h ? kHatCodeBase + kHatStride * hat + d : first;
  }
  if (v > last) return last;
  if (v >= kHatCodeBase) {
    const int hat = (v - kHatCodeBase) / kHatStride;
    // Backward from the next hat's direction 0 lands on code 9 of this stride, which min pulls
    // down to direction 7.
    const int d = std::min((v - kHatCodeBase) % kHatStride, kHatDirections - 1);
    return kHatCodeBase + kHatStride * hat + d;
  }
  if (v >= 0 && v <= b - 1) return v;
  // Stepping back from the gap below kHatCodeBase lands on the last button.
  if (v > b - 1 && b > 0) return b - 1;
  return last;
}

double joy_panel_step_coef(double v, int dir) { return grid_step(v, 0.01 * dir, 0.1, 2.5, 1.0); }
double joy_panel_step_center(double v, int dir) {
  return grid_step(v, 0.01 * dir, -1.3, 1.3, 0.0);
}
// Whole steps from 0 to 100; a value that is not finite restarts from 0.
double joy_panel_step_filter(double v, int dir) {
  return frame::limit((std::isfinite(v) ? v : 0.0) + dir, 0.0, 100.0, 0.0);
}
double joy_panel_step_linearity(double v, int dir) {
  return grid_step(v, 0.02 * dir, 1.0, 2.5, 1.0);
}

// A bad count in the image never lets a device index go past its arrays.
int joy_panel_controllers(const JoyImages& img) { return std::clamp(img.count, 0, kJoyControllers); }
int joy_panel_axes(const JoyImages& img, int device) {
  // A device of -1 or out of range counts 0 axes, which makes the axis step return 0 and the texts
  // show the placeholder.
  return device >= 0 && device < joy_panel_controllers(img) ? img.axis_count[at(device)] : 0;
}
int joy_panel_buttons(const JoyImages& img, int device) {
  return device >= 0 && device < joy_panel_controllers(img) ? img.button_count[at(device)] : 0;
}
int joy_panel_hats(const JoyImages& img, int device) {
  return device >= 0 && device < joy_panel_controllers(img) ? img.hat_count[at(device)] : 0;
}

AxisChannel& joy_panel_axis(JoySys& s) {
  // The clamp keeps a stray selection inside the channel tables.
  return axis_at(s, std::clamp(s.panel.selected_axis, 1, kAxisChannels));
}
KeyChannel& joy_panel_key(JoySys& s) {
  return key_at(s, std::clamp(s.panel.selected_key, 1, kKeyChannels));
}

namespace {
const AxisChannel& selected_axis(const JoySys& s) {
  return s.axes[static_cast<std::size_t>(std::clamp(s.panel.selected_axis, 1, kAxisChannels) - 1)];
}
const KeyChannel& selected_key(const JoySys& s) {
  return s.keys[static_cast<std::size_t>(std::clamp(s.panel.selected_key, 1, kKeyChannels) - 1)];
}
}  // namespace

void joy_panel_save_click(JoySys& s, frame::u32 flags) {
  JoyPanel& p = s.panel;
  if ((flags & frame::kMouseRight) != 0) {
    // The lock: a right click unlocks the save button for 200 frames, or
    // locks it again.
    if (p.save_locked != 0) {
      p.save_locked = 0;
      p.unlock_frames = kPanelUnlockFrames;
    } else {
      p.save_locked = 1;
      p.unlock_frames = 0;
    }
    return;
  }
  // Only raises s.save_request; nothing is written here.
  if (p.save_locked == 0) s.save_request = 1;
}

void joy_panel_reload_click(JoySys& s) { s.reload_request = 1; }

void joy_panel_device_click(JoySys& s, int dir) {
  AxisChannel& c = joy_panel_axis(s);
  c.device = joy_panel_step_device(c.device, dir, joy_panel_controllers(s.img));
}

void joy_panel_axis_click(JoySys& s, int dir) {
  AxisChannel& c = joy_panel_axis(s);
  c.axis = joy_panel_step_axis(c.axis, dir, joy_panel_axes(s.img, c.device));
}

void joy_panel_key_device_click(JoySys& s, int dir) {
  KeyChannel& k = joy_panel_key(s);
  k.device = joy_panel_step_device(k.device, dir, joy_panel_controllers(s.img));
}

void joy_panel_button_click(JoySys& s, int dir) {
  KeyChannel& k = joy_panel_key(s);
  k.button = joy_panel_step_code(k.button, dir, joy_panel_buttons(s.img, k.device),
                                 joy_panel_hats(s.img, k.device));
}

void joy_panel_frame(JoySys& s) {
  JoyPanel& p = s.panel;
  // Relocks the save button when the unlock started by a right click runs out.
  if (p.unlock_frames > 0) {
    --p.unlock_frames;
    if (p.unlock_frames == 0) p.save_locked = 1;
  }
  p.save_lamp = count_down(s.save_lamp);
  p.load_lamp = count_down(s.load_lamp);
}

double joy_panel_hat_lamp(const JoySys& s, int h) {
  const KeyChannel& k = selected_key(s);
  int hat = 0, d = 0;
  // Returns 1..8 (direction + 1) when the selected key sits on hat h, counted from 1. For code
  // kHatCodeBase + 12 and h 2 it returns 3.
  if (hat_of(k.button, &hat, &d) && hat == h - 1) return d + 1.0;
  // 0 when the controller has hat h but the key is not on it; -1 when the controller has fewer
  // than h hats.
  return joy_panel_hats(s.img, k.device) < h ? -1.0 : 0.0;
}

std::size_t joy_panel_axis_channel_text(char* buf, std::size_t capacity, const JoySys& s) {
  const int n = std::clamp(s.panel.selected_axis, 1, kAxisChannels);
  return frame::format_text(buf, capacity, "%2d___%s", n, or_empty(axis_channel_name(n)));
}

std::size_t joy_panel_device_text(char* buf, std::size_t capacity, const JoySys& s) {
  const AxisChannel& c = selected_axis(s);
  // An axis outside the device's axis count, including any axis of an unassigned device, shows the
  // placeholder even when a device is set.
  if (c.axis < 0 || c.axis >= joy_panel_axes(s.img, c.device))
    return frame::format_text(buf, capacity, "%s", kUnassignedText);
  return frame::format_text(buf, capacity, "%2d___%s", c.device,
                            or_empty(joy_device_name(c.device)));
}

std::size_t joy_panel_axis_text(char* buf, std::size_t capacity, const JoySys& s) {
  const AxisChannel& c = selected_axis(s);
  if (c.axis < 0 || c.axis >= joy_panel_axes(s.img, c.device))
    return frame::format_text(buf, capacity, "%s", kUnassignedText);
  return frame::format_text(buf, capacity, "%2d___%s", c.axis,
                            or_empty(joy_object_name(c.device, 0, c.axis)));
}

std::size_t joy_panel_key_channel_text(char* buf, std::size_t capacity, const JoySys& s) {
  const int n = std::clamp(s.panel.selected_key, 1, kKeyChannels);
  return frame::format_text(buf, capacity, "%3d___%s", n, or_empty(key_channel_name(n)));
}

std::size_t joy_panel_key_device_text(char* buf, std::size_t capacity, const JoySys& s) {
  const KeyChannel& k = selected_key(s);
  // Unlike the axis texts, only device -1 shows the placeholder here; another device that is
  // absent shows its number with an empty name.
  if (k.device == -1) return frame::format_text(buf, capacity, "%s", kUnassignedText);
  return frame::format_text(buf, capacity, "%2d___%s", k.device,
                            or_empty(joy_device_name(k.device)));
}

std::size_t joy_panel_button_text(char* buf, std::size_t capacity, const JoySys& s) {
  const KeyChannel& k = selected_key(s);
  if (k.device == -1) return frame::format_text(buf, capacity, "%s", kUnassignedText);
  // Buttons 0..B-1 and the directions of the controller's hats have a name;
  // any other code shows none.
  const char* name = nullptr;
  int hat = 0, d = 0;
  // A button within range takes its button name; a valid hat code takes the name of its hat; any
  // other code prints with an empty name.
  if (k.button >= 0 && k.button < joy_panel_buttons(s.img, k.device))
    name = joy_object_name(k.device, 1, k.button);
  else if (hat_of(k.button, &hat, &d) && hat < joy_panel_hats(s.img, k.device))
    name = joy_object_name(k.device, 2, hat);
  return frame::format_text(buf, capacity, "%3d__%s", k.button, or_empty(name));
}

}  // namespace input
