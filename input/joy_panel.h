// JoyService2, the joystick setup panel: picks an axis channel and a key
// channel, assigns them a controller and one of its axes, buttons or hat
// directions, shapes the axis channel, and asks JoySYS to save or reload
// joy.cfg. Edits go straight into the channel records of JoySys; JoySYS acts
// on them at its next frame.
//
// The steps are pure functions of explicit inputs; the counts of the
// controllers are those JoySYS read (JoyImages), so the panel never offers a
// controller, axis, button or hat that JoySYS does not read.
#pragma once

#include <cstddef>

#include "frame/gauge.h"
#include "input/joy.h"

namespace frame {
class Module;
}

namespace input {

inline constexpr int kPanelUnlockFrames = 200;
inline constexpr std::size_t kPanelTextCapacity = 65;
inline constexpr int kPanelHats = 4;  // hat lamps of the panel

// Selector steps with wrap-around: axis channels 1..12, key channels 1..162
// (a step past either end gives the other end, also for steps of 10).
int joy_panel_step_axis_channel(int n, int dir);
int joy_panel_step_key_channel(int n, int step);
// A controller index -1..count-1 (count held to 0..16): past the last -1,
// below -1 the last.
int joy_panel_step_device(int device, int dir, int count);
// An axis position 0..axes-1 with wrap; 0 while the controller has no axes.
int joy_panel_step_axis(int axis, int dir, int axes);
// The next (dir > 0) or previous button code of a controller with `buttons`
// buttons and `hats` hats: buttons 0..B-1, then the hat directions 200..207,
// 210..217, ... of its hats, and round again. A code outside that list steps
// to its neighbour in the list; with neither buttons nor hats the code is 0.
int joy_panel_step_code(int code, int dir, int buttons, int hats);

// Shaping steps, each held to its range after the step and kept on its grid
// of hundredths: coef 0.1..2.5 by 0.01, center -1.3..1.3 by 0.01, filter
// 0..100 by 1, linearity 1..2.5 by 0.02.
double joy_panel_step_coef(double v, int dir);
double joy_panel_step_center(double v, int dir);
double joy_panel_step_filter(double v, int dir);
double joy_panel_step_linearity(double v, int dir);

// The controller counts JoySYS read; 0 for an index it does not read.
int joy_panel_controllers(const JoyImages& img);
int joy_panel_axes(const JoyImages& img, int device);
int joy_panel_buttons(const JoyImages& img, int device);
int joy_panel_hats(const JoyImages& img, int device);

// The selected channels.
AxisChannel& joy_panel_axis(JoySys& s);
KeyChannel& joy_panel_key(JoySys& s);

// Clicks. `flags` is the host's mouse word.
void joy_panel_save_click(JoySys& s, frame::u32 flags);
void joy_panel_reload_click(JoySys& s);
void joy_panel_device_click(JoySys& s, int dir);
void joy_panel_axis_click(JoySys& s, int dir);
void joy_panel_key_device_click(JoySys& s, int dir);
void joy_panel_button_click(JoySys& s, int dir);

// Service 6: the unlock countdown, and the save and load counters of JoySYS
// counted down into the lamps (a counter of 36 lights its lamp 35 frames).
void joy_panel_frame(JoySys& s);

// Hat lamp h (1..4) of the selected key's controller: d + 1 when the key's
// code is direction d of that hat, -1 when the controller has fewer than h
// hats, else 0.
double joy_panel_hat_lamp(const JoySys& s, int h);

// Texts, bounded to `capacity` characters; names come from the device
// layer, an absent name shows empty.
std::size_t joy_panel_axis_channel_text(char* buf, std::size_t capacity, const JoySys& s);
std::size_t joy_panel_device_text(char* buf, std::size_t capacity, const JoySys& s);
std::size_t joy_panel_axis_text(char* buf, std::size_t capacity, const JoySys& s);
std::size_t joy_panel_key_channel_text(char* buf, std::size_t capacity, const JoySys& s);
std::size_t joy_panel_key_device_text(char* buf, std::size_t capacity, const JoySys& s);
std::size_t joy_panel_button_text(char* buf, std::size_t capacity, const JoySys& s);

// The gauge JoyService2.
void define_joy_panel(frame::Module& m);

}  // namespace input
