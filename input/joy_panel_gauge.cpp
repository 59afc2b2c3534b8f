// The gauge JoyService2: the texts, needles and lamps of the setup panel and
// its areas. Every area edits the joystick layer's records (input/joy.h);
// service 6 only counts the lock and the lamps down.
#include <algorithm>
#include <functional>
#include <string>

#include "frame/builder.h"
#include "frame/patterns.h"
#include "input/joy_panel.h"

namespace input {
namespace {

using frame::GaugeDef;
using frame::u32;

// Flags shared by the arrow areas: the left button together with the host's repeat bit; the key
// selector's arrows add the right button.
constexpr u32 kArrow = frame::kMouseLeft | frame::kMouseRepeat;

// Areas FIELD_dec and FIELD_inc, the down and up arrows of one field.
void arrows(GaugeDef& g, const std::string& field, u32 flags,
            const std::function<void(int dir, u32 flags)>& step) {
  g.begin_control();
  for (int dir : {+1, -1}) {
    frame::AreaOptions a;
    a.box = g.half(dir > 0);
    a.cursor = dir > 0 ? frame::kCursorUp : frame::kCursorDown;
    a.flags = flags;
    // The handler copies `step` into its capture because the reference parameter may name a
    // temporary lambda that ends when arrows returns; dir +1 makes FIELD_inc with the up cursor,
    // -1 FIELD_dec with the down cursor.
    g.area(field + (dir > 0 ? "_inc" : "_dec"), a, [step, dir](u32 f) { step(dir, f); });
  }
}

void button(GaugeDef& g, const std::string& label, u32 flags, frame::ClickFn fn) {
  g.begin_control();
  frame::AreaOptions a;
  a.flags = flags;
  g.area(label, a, std::move(fn));
}

using TextOf = std::size_t (*)(char*, std::size_t, const JoySys&);

// A text element filled by one of the panel's text functions; its value is
// the number it shows.
void text(GaugeDef& g, const std::string& label, TextOf fill, double (*number)(const JoySys&)) {
  JoySys& s = joy();
  // Each redraw refills the buffer from the current JoySys and returns number(s) as the element's
  // value.
  g.text(label, static_cast<u32>(kPanelTextCapacity), [&s, fill, number](char* buf, std::size_t cap) {
    fill(buf, cap, s);
    return number(s);
  });
}

// A nonzero lamp gives icon value 0, an unlit one -1.
double icon_value(int lamp) { return lamp != 0 ? 0.0 : -1.0; }

}  // namespace

void define_joy_panel(frame::Module& m) {
  // Every handler below captures s or p by reference, so the record joy() returns must stay in
  // place as long as the gauge.
  JoySys& s = joy();
  JoyPanel& p = s.panel;
  GaugeDef& g = m.gauge("JoyService2");
  constexpr u32 kCap = static_cast<u32>(kPanelTextCapacity);

  // The axis channel.
  text(g, "selected_axis", joy_panel_axis_channel_text,
       [](const JoySys& j) { return static_cast<double>(j.panel.selected_axis); });
  arrows(g, "selected_axis", kArrow,
         [&p](int dir, u32) { p.selected_axis = joy_panel_step_axis_channel(p.selected_axis, dir); });
  text(g, "device", joy_panel_device_text, [](const JoySys& j) {
    // The selection is clamped to 1..kAxisChannels before indexing, so a selection outside that
    // range reads channel 1 or the last instead of leaving the array; 0 reads axes[0].
    return static_cast<double>(j.axes[static_cast<std::size_t>(
        std::clamp(j.panel.selected_axis, 1, kAxisChannels) - 1)].device);
  });
  arrows(g, "device", kArrow, [&s](int dir, u32) { joy_panel_device_click(s, dir); });
  text(g, "axis", joy_panel_axis_text, [](const JoySys& j) {
    return static_cast<double>(j.axes[static_cast<std::size_t>(
        std::clamp(j.panel.selected_axis, 1, kAxisChannels) - 1)].axis);
  });
  arrows(g, "axis", kArrow, [&s](int dir, u32) { joy_panel_axis_click(s, dir); });
  // Shows 1 while the channel is inverted (invert -1) and 0 while invert is 1.
  frame::text_display(g, "invert", kCap, "%1d",
                      [&s] { return joy_panel_axis(s).invert == 1 ? 0.0 : 1.0; });
  button(g, "invert", frame::kMouseLeft, [&s](u32) {
    AxisChannel& c = joy_panel_axis(s);
    // Flips between 1 and -1; any other stored value becomes 1.
    c.invert = c.invert == 1 ? -1 : 1;
  });
  frame::text_display(g, "coef", kCap, "%2.2f", [&s] { return joy_panel_axis(s).coef; });
  arrows(g, "coef", kArrow, [&s](int dir, u32) {
    AxisChannel& c = joy_panel_axis(s);
    // The step keeps coef on its grid and inside 0.1..2.5, so an up step at 2.5 stays 2.5.
    c.coef = joy_panel_step_coef(c.coef, dir);
  });
  frame::text_display(g, "center", kCap, "%2.2f", [&s] { return joy_panel_axis(s).center; });
  arrows(g, "center", kArrow, [&s](int dir, u32) {
    AxisChannel& c = joy_panel_axis(s);
    c.center = joy_panel_step_center(c.center, dir);
  });
  frame::text_display(g, "filter", kCap, "%3d", [&s] { return joy_panel_axis(s).filter; });
  arrows(g, "filter", kArrow, [&s](int dir, u32) {
    AxisChannel& c = joy_panel_axis(s);
    c.filter = joy_panel_step_filter(c.filter, dir);
  });
  frame::text_display(g, "linearity", kCap, "%2.2f", [&s] { return joy_panel_axis(s).linearity; });
  arrows(g, "linearity", kArrow, [&s](int dir, u32) {
    AxisChannel& c = joy_panel_axis(s);
    c.linearity = joy_panel_step_linearity(c.linearity, dir);
  });
  frame::needle(g, "raw", "-raw of the selected axis channel", [&s] { return -joy_panel_axis(s).raw; });
  // Both needles get the negated value, so they swing opposite to the channel's sign.
  frame::needle(g, "out", "-out of the selected axis channel", [&s] { return -joy_panel_axis(s).out; });

  // The file.
  g.icon("lamp_load", 1, [&p] { return icon_value(p.load_lamp); });
  // These lamps are counted down by joy_panel_frame at every frame, so a lit lamp goes out without
  // a click.
  g.icon("lamp_save", 1, [&p] { return icon_value(p.save_lamp); });
  g.icon("lamp_save_locked", 1, [&p] { return icon_value(p.save_locked); });
  // Save receives the mouse word so it can tell the left button from the right; reload ignores it.
  button(g, "save", frame::kMouseLeft | frame::kMouseRight,
         [&s](u32 flags) { joy_panel_save_click(s, flags); });
  button(g, "reload", frame::kMouseLeft | frame::kMouseRight,
         [&s](u32) { joy_panel_reload_click(s); });

  // The key channel.
  text(g, "selected_key", joy_panel_key_channel_text,
       [](const JoySys& j) { return static_cast<double>(j.panel.selected_key); });
  arrows(g, "selected_key", kArrow | frame::kMouseRight, [&p](int dir, u32 flags) {
    // The right button steps by 10 with wrap: from key 158, one step up passes 162 and gives 1.
    const int step = (flags & frame::kMouseRight) != 0 ? 10 : 1;
    p.selected_key = joy_panel_step_key_channel(p.selected_key, dir * step);
  });
  text(g, "key_device", joy_panel_key_device_text, [](const JoySys& j) {
    // Clamped to 1..kKeyChannels for the same reason as the axis channel's record.
    return static_cast<double>(j.keys[static_cast<std::size_t>(
        std::clamp(j.panel.selected_key, 1, kKeyChannels) - 1)].device);
  });
  arrows(g, "key_device", kArrow, [&s](int dir, u32) { joy_panel_key_device_click(s, dir); });
  text(g, "button", joy_panel_button_text, [](const JoySys& j) {
    return static_cast<double>(j.keys[static_cast<std::size_t>(
        std::clamp(j.panel.selected_key, 1, kKeyChannels) - 1)].button);
  });
  arrows(g, "button", kArrow, [&s](int dir, u32) { joy_panel_button_click(s, dir); });
  frame::text_display(g, "switch_mode", kCap, "%1d",
                      [&s] { return static_cast<double>(joy_panel_key(s).switch_mode); });
  button(g, "switch_mode", frame::kMouseLeft, [&s](u32) {
    KeyChannel& k = joy_panel_key(s);
    // Any nonzero mode becomes 0, and 0 becomes 1.
    k.switch_mode = k.switch_mode != 0 ? 0 : 1;
  });
  // Lit while the selected key's state is nonzero.
  g.icon("lamp_state", 1, [&s] { return icon_value(joy_panel_key(s).state); });
  for (int h = 1; h <= kPanelHats; ++h)
    g.icon("lamp_hat_" + std::to_string(h), 9, [&s, h] { return joy_panel_hat_lamp(s, h); });

  // Runs the unlock countdown and lamp counters once per frame, whether or not any area is
  // clicked.
  g.every_frame([&s] { joy_panel_frame(s); });
}

}  // namespace input
