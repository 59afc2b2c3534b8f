// The key actions of JoySYS: what a button or hat direction assigned to a key
// channel does in the cockpit. One table row per channel, run in channel
// order after the axis actions: host events (trim, brakes, view, spoilers,
// flaps, pitot heat, reverse), momentary, three-position and latching
// switches over the breaker and switch positions, the setters of the course
// system panel, the left course indicator, radio altimeter 1 and the
// stabilizer, and the gear-key values.
//
// A row reaches the records it works through KeyTargets; a target left null
// moves nothing. Rows of systems not built yet are present and empty.
#pragma once

#include <array>
#include <cstdint>

#include "input/key_channels.h"

namespace frame {
struct Positions;
struct SwitchTimers;
}  // namespace frame
namespace nav {
struct TksPanel;
struct TksState;
struct CourseIndicator;
}  // namespace nav
namespace autopilot {
struct RadioAltimeter;
struct StabilizerState;
struct AtState;
struct AbsuState;
}  // namespace autopilot

namespace input {

// Host events of the key actions.
inline constexpr std::uint32_t kAileronTrimLeftEvent = 66276;
inline constexpr std::uint32_t kAileronTrimRightEvent = 66277;
inline constexpr std::uint32_t kBrakesEvent = 65588;
inline constexpr std::uint32_t kBrakeLeftEvent = 65720;
inline constexpr std::uint32_t kBrakeRightEvent = 65721;
inline constexpr std::uint32_t kLookReleaseEvent = 66415;
inline constexpr std::uint32_t kSpoilerToggleEvent = 65589;
inline constexpr std::uint32_t kPitotHeatEvent = 65858;
inline constexpr std::uint32_t kReverseEvents[2] = {65966, 65976};
inline constexpr std::uint32_t kReverseReleaseEvents[2] = {65820, 65822};

// The gear keys for the hydraulic system's gear lever, written every frame.
struct GearKeys {
  int up = 0;           // GEAR_KEY_UP: state of channel 57 when assigned
  int zero = 0;         // GEAR_KEY_ZERO (58)
  int down = 0;         // GEAR_KEY_DOWN (59)
  int toggle = 0;       // GEAR_KEY_TOGGLE (60)
  int up_on = 0;        // GEAR_KEY_UP_ON: 57 assigned
  int down_on = 0;      // GEAR_KEY_DOWN_ON: 59 assigned
  int up_switch = 0;    // GEAR_KEY_UP_SWITCH: switch_mode of 57
  int down_switch = 0;  // GEAR_KEY_DOWN_SWITCH: switch_mode of 59
};

// What the key actions keep between frames (part of JoySys).
struct KeyActionState {
  std::array<int, kKeySlots> repeat{};  // auto-repeat counters of the setters, 0 when released
  int bkk_test_active = 0;              // 74/75 hold the attitude monitor's test
  GearKeys gear{};
};

// The records the rows work.
struct KeyTargets {
  frame::Positions* positions = nullptr;
  frame::SwitchTimers* timers = nullptr;
  nav::TksPanel* tks_panel = nullptr;
  nav::TksState* tks = nullptr;
  nav::CourseIndicator* pnp_left = nullptr;
  autopilot::RadioAltimeter* rv1 = nullptr;
  int* window = nullptr;                 // FortOpen's cockpit window, 1 open
  void (*sau_stu)(int on) = nullptr;     // sends the host named variable azs_sau_stu
  void (*align_press)(nav::TksPanel&) = nullptr;  // the course system's alignment button
  autopilot::StabilizerState* stab = nullptr;  // the stabilizer's cover, mode and manual switch
  autopilot::AtState* at = nullptr;      // the autothrottle's power and source switches
  autopilot::AbsuState* absu = nullptr;  // whose alarm the power switch silences
};

// The module's targets; empty until wire_key_targets.
KeyTargets& key_targets();
// Points the targets at the module's records; the window flag and the named
// variable belong to the module root, which hands them in.
void wire_key_targets(int* window, void (*sau_stu)(int on));

// The gear keys as the last frame left them.
const GearKeys& gear_keys();

}  // namespace input
