// gaugehost's virtual sticks: SDL virtual joysticks made in the host's own
// process, which the modules' SDL joystick layer sees as attached
// controllers (one SDL library serves host and modules). With the host's
// gaugehost_virtual_joysticks_only hook the modules count only these.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// One `joy ...` command, parsed.
struct JoyCommand {
  enum class Kind { kAdd, kAxis, kButton, kHat, kUnplug, kPlug } kind = Kind::kAdd;
  std::string name;  // add
  int axes = 8, buttons = 32, hats = 1;  // add
  int device = 0;
  int index = 0;  // axis, button or hat
  int value = 0;  // axis -16383..16383, button 0/1, hat: SDL hat bits
  bool raw = false;  // axis: value is raw 0..65535, SDL's value + 32768
};

inline constexpr int kJoyMaxAxes = 32;
inline constexpr int kJoyMaxButtons = 256;
inline constexpr int kJoyMaxHats = 8;

// False with a message for a malformed command (words after "joy").
bool parse_joy(const std::vector<std::string>& words, JoyCommand* out, std::string* error);

class VirtualSticks {
 public:
  VirtualSticks();
  ~VirtualSticks();
  VirtualSticks(const VirtualSticks&) = delete;
  VirtualSticks& operator=(const VirtualSticks&) = delete;

  // Carries out a command; false with a message (absent stick, index past
  // its objects, SDL refusing).
  bool run(const JoyCommand& c, std::string* error);
  int count() const;

 private:
  struct Stick;
  bool attach(Stick& s, std::string* error);
  std::vector<std::unique_ptr<Stick>> sticks_;
  bool sdl_ = false;
};

}  // namespace host
