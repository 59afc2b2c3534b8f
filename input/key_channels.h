// What the module's systems read of the joystick layer: the key channels
// (a button or hat direction assigned to a cockpit switch or command), the
// axis channels (a shaped controller axis) and the options of the assignment
// file. JoySYS (input/joy.h) writes them every frame; every reader gets the
// record as JoySYS left it.
#pragma once

namespace input {

// One key channel as a consumer's rule sees it.
struct KeyChannelView {
  bool assigned = false;  // a button is assigned to the channel
  int switch_mode = 0;    // 0: a press sets the switch; 1: the switch follows the button
  int state = 0;          // 1 while the button is down
};

// The edges of one key channel for a system that reads its keys in its own
// frame: +1 on the frame the button goes down, -1 on the frame it comes up
// (also when the channel stops being assigned), 0 otherwise.
struct KeyEdge {
  int previous = 0;
  int step(const KeyChannelView& k) {
    const int now = k.assigned ? k.state : 0;
    const int edge = now > previous ? 1 : now < previous ? -1 : 0;
    previous = now;
    return edge;
  }
};

// Key channel n (1..162; slots for 256).
struct KeyChannel {
  int device = -1;      // controller index, -1 not assigned
  int button = 0;       // 0..127 a button, 200 + 10 hat + direction a hat direction
  int switch_mode = 0;  // 0 push button, 1 latching switch
  int state = 0;        // pressed this frame
  int assigned = 0;     // a present controller and a button code in range
  int previous = 0;     // state of the previous frame, kept by the channel's consumer

  operator KeyChannelView() const { return KeyChannelView{assigned != 0, switch_mode, state}; }
};

// Axis channel n (1..12; slots for 32).
struct AxisChannel {
  int device = -1;  // controller index, -1 not assigned
  int axis = 0;     // position in the controller's axis list
  double coef = 1.0;
  double center = 0.0;  // in units of full deflection
  double filter = 0.0;  // 0 (none) .. 100 (frozen)
  double linearity = 1.0;
  int invert = 1;
  int assigned = 0;  // device and axis exist this frame
  double raw = 0.0;
  double smoothed = 0.0;
  double out = 0.0;  // -21300..21300
};

// The options of the assignment file (read by the autopilot).
struct JoyOptions {
  double absu_otkl_per = 150.0;
  int brake_ap_off = 0;
  int rud_revers_on = 0;
  double rv_trimm_time = 10.0;
  double ap_tang_speed = 10.0;
};

inline constexpr int kAxisChannels = 12;
inline constexpr int kAxisSlots = 32;
inline constexpr int kKeyChannels = 162;
inline constexpr int kKeySlots = 256;

// Key channel 53, "NVU SCHISL": the navigation computer's counting switch.
inline constexpr int kKeyNvuCounting = 53;

// The channel's record; a number outside the slots gives an unassigned one.
const KeyChannel& key_channel(int n);
// The consumer of channel n has handled this frame's state: previous := state.
void key_channel_seen(int n);
const AxisChannel& axis_channel(int n);
const JoyOptions& joy_options();

}  // namespace input
