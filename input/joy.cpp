/*
 * Runs one frame of the joystick layer: controller tables become flat per-controller images,
 * assigned axis channels are shaped and smoothed, key channels read their button slots, and the
 * spoiler, brake and flaps-handle axes plus each key action's row send events into a bounded list.
 * joy_frame fixes the order. Images feed channels, channels feed actions, and a save runs before a
 * reload in the same frame. prev_tick is written last, so a "new tick" means the tick input
 * changed since the previous frame.
 */
#include "input/joy.h"

#include <algorithm>
#include <cmath>

#include "frame/numeric.h"

namespace input {
namespace {

// Channel numbers are 1-based, as axis_at takes them.
constexpr int kSpoilerChannel = 7;
constexpr int kLeftBrakeChannel = 9;
constexpr int kRightBrakeChannel = 10;
constexpr int kDiffBrakeChannel = 11;
constexpr int kFlapsChannel = 12;
constexpr int kRudderChannel = 3;
constexpr double kFull = 16383.0;

// Flat index into a per-controller block of `each` slots; for example, controller 2, slot 5, 256
// each gives 517.
std::size_t at(int d, int i, int each) { return static_cast<std::size_t>(d * each + i); }

// A lever position from a channel output: 0..16383.
int lever(double out) { return frame::to_int(frame::limit((out + kFull) * 0.5, 0.0, kFull, 0.0)); }

// Both brakes follow the brake axis unless the rudder is past half travel (the threshold scales
// with coef). Then the inside brake follows the axis, and the outside one ramps down by 910 per
// new tick to -16384, sending only on new ticks. From a ramp of 0 that takes 19 ticks.
void differential_brakes(JoySys& s, bool new_tick, JoyEvents& ev) {
  const AxisChannel& brake = axis_at(s, kDiffBrakeChannel);
  const AxisChannel& rudder = axis_at(s, kRudderChannel);
  const int b = frame::to_int(-brake.out);
  if (rudder.assigned == 0) {
    ev.send(kLeftBrakeEvent, b);
    ev.send(kRightBrakeEvent, b);
    return;
  }
  const double r = rudder.out;
  const double k = rudder.coef;
  if (r > 8192.0 * k) {
    ev.send(kLeftBrakeEvent, b);
    if (new_tick) {
      s.ramp_right = std::max(s.ramp_right - kBrakeRampStep, kBrakeRampFloor);
      ev.send(kRightBrakeEvent, s.ramp_right);
    }
  } else if (r < -8192.0 * k) {
    if (new_tick) {
      s.ramp_left = std::max(s.ramp_left - kBrakeRampStep, kBrakeRampFloor);
      ev.send(kLeftBrakeEvent, s.ramp_left);
    }
    ev.send(kRightBrakeEvent, b);
  } else {
    ev.send(kLeftBrakeEvent, b);
    ev.send(kRightBrakeEvent, b);
    // Centred rudder restarts both ramps from the present brake value.
    s.ramp_left = b;
    s.ramp_right = b;
  }
}

}  // namespace

void joy_fill_images(JoyImages& img, const JoyDevice* table, int count) {
  // A null table yields zero controllers. Controllers past count keep their old image data.
  img.count = table != nullptr ? std::clamp(count, 0, kJoyControllers) : 0;
  for (int d = 0; d < img.count; ++d) {
    const JoyDevice& dev = table[d];
    const auto ud = static_cast<std::size_t>(d);
    const int axes = std::clamp(dev.axes_found, 0, kJoyAxesEach);
    const int buttons = std::clamp(dev.buttons_found, 0, kJoyButtonsEach);
    const int hats = std::clamp(dev.povs_found, 0, kJoyHatsEach);
    img.axis_count[ud] = axes;
    img.button_count[ud] = buttons;
    img.hat_count[ud] = hats;
    for (int a = 0; a < axes; ++a) img.axes[at(d, a, kJoyAxesEach)] = joy_axis_of(dev, a);
    for (int b = 0; b < buttons; ++b) {
      // A button is down when bit 0x80 of its state byte is set.
      const int down = (dev.state.buttons[b] & 0x80u) != 0 ? 1 : 0;
      img.buttons[at(d, b, kJoyImageEach)] = down;
      img.buttons_shown[at(d, b, kJoyImageEach)] = down;
    }
    for (int h = 0; h < hats; ++h) {
      const int value = joy_hat_of(dev, h);
      int& last = img.hats[at(d, h, kJoyHatSlots)];
      // Hat slots start at -2, so the first reading is always applied. After that, only a change
      // rewrites the slots.
      if (value == last) continue;
      const int base = kHatCodeBase + 10 * h;
      for (int k = 0; k < 8; ++k) img.buttons[at(d, base + k, kJoyImageEach)] = 0;
      // A hat's eight direction slots sit at 200 + 10 per hat. A value of 9000 sets slot 2 (202
      // for hat 0). A negative value, centred, leaves all eight clear.
      if (value >= 0) img.buttons[at(d, base + value / 4500, kJoyImageEach)] = 1;
      last = value;
    }
  }
}

void joy_shape(AxisChannel& c, int axis_value) {
  const int invert = c.invert < 0 ? -1 : 1;
  const int v = -(axis_value * invert);
  c.raw = v;
  // The curve mirrored for negative values; a straight line needs no pow.
  double shaped = 0.0;
  // Linearity 2 maps v = 8192 to about 16383 * 0.25, roughly 4096.
  if (c.linearity == 1.0)
    shaped = v;
  else if (v > 0)
    shaped = kFull * std::pow(v / kFull, c.linearity);
  else if (v < 0)
    shaped = -kFull * std::pow(-v / kFull, c.linearity);
  const double target = c.coef * shaped - c.center * 16384.0;
  // A non-finite result leaves smoothed and out as they were.
  if (!std::isfinite(target)) return;
  // filter is a percent: 0 jumps to the target, 50 moves halfway each frame.
  const double smoothed = c.smoothed + (1.0 - c.filter * 0.01) * (target - c.smoothed);
  if (!std::isfinite(smoothed)) return;
  c.smoothed = smoothed;
  c.out = frame::limit(smoothed, -kOutLimit, kOutLimit, c.out);
}

void joy_axis_channels(JoySys& s) {
  const JoyImages& img = s.img;
  for (int n = 0; n < kAxisChannels; ++n) {
    AxisChannel& c = s.axes[static_cast<std::size_t>(n)];
    const bool present = c.device >= 0 && c.device < img.count;
    // Assignment is recomputed every frame. An unassigned channel keeps its last out.
    c.assigned = present && c.axis >= 0 && c.axis < img.axis_count[static_cast<std::size_t>(c.device)];
    if (c.assigned == 0) continue;
    joy_shape(c, frame::to_int(img.axes[at(c.device, c.axis, kJoyAxesEach)]));
  }
}

void joy_key_states(JoySys& s) {
  const JoyImages& img = s.img;
  for (int n = 0; n < kKeyChannels; ++n) {
    KeyChannel& k = s.keys[static_cast<std::size_t>(n)];
    // A key may name any of the 256 image slots, so hat directions can act as keys.
    const bool in_range = k.device >= 0 && k.device < img.count && k.button >= 0 &&
                          k.button < kJoyImageEach;
    k.assigned = in_range ? 1 : 0;
    k.state = in_range ? img.buttons[at(k.device, k.button, kJoyImageEach)] : 0;
  }
}

void joy_axis_actions(JoySys& s, JoyEvents& ev) {
  const bool new_tick = s.tick != s.prev_tick;
  if (const AxisChannel& c = axis_at(s, kSpoilerChannel); c.assigned != 0)
    ev.send(kSpoilerEvent, lever(c.out));
  if (const AxisChannel& c = axis_at(s, kLeftBrakeChannel); c.assigned != 0)
    ev.send(kLeftBrakeEvent, frame::to_int(-c.out));
  if (const AxisChannel& c = axis_at(s, kRightBrakeChannel); c.assigned != 0)
    ev.send(kRightBrakeEvent, frame::to_int(-c.out));
  if (axis_at(s, kDiffBrakeChannel).assigned != 0) differential_brakes(s, new_tick, ev);
  const AxisChannel& flaps = axis_at(s, kFlapsChannel);
  s.flaps_handle_assigned = flaps.assigned;
  // An unassigned flaps axis leaves the last handle value in place.
  if (flaps.assigned != 0) s.flaps_handle = lever(flaps.out);
}

void joy_frame(JoySys& s, const JoyFrameIn& in, JoyEvents& ev) {
  s.tick = frame::to_int(in.tick);
  s.pitot = frame::to_int(in.pitot);
  // With no controllers reported, the previous images are reused.
  if (in.count > 0) joy_fill_images(s.img, in.table, in.count);
  joy_axis_channels(s);
  joy_key_states(s);
  joy_axis_actions(s, ev);
  // The rows' channels are checked at compile time to lie in 1..kKeyChannels.
  for (const KeyAction& a : joy_key_actions()) {
    KeyChannel& k = s.keys[static_cast<std::size_t>(a.channel - 1)];
    a.act(s, k, ev);
    // previous is set only after the action, so the action still sees the old state to detect
    // edges.
    k.previous = k.state;
  }
  if (s.save_request != 0) {
    joy_save_file(s);
    s.save_request = 0;
  }
  if (s.reload_request != 0) {
    joy_load_file(s);
    s.reload_request = 0;
  }
  s.prev_tick = s.tick;
}

}  // namespace input
