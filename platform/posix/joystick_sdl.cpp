// Game controllers through SDL2's joystick subsystem. Every SDL joystick
// counts (a host exporting gaugehost_virtual_joysticks_only limits them to its
// virtual sticks). Axes 0-5 are X..Rz, 6 and 7 sliders, further axes sliders
// that read 0; values scaled from SDL's +-32767 to +-16383; up to 128 buttons
// and 4 hats. Joystick events are ignored: the state is read once a frame
// after one SDL update.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/hooks.h"
#include "platform/joystick.h"
#include "platform/platform.h"

namespace platform {
namespace {

// These sizes match JoyState's buttons[128] and povs[4]. capabilities and state clamp their counts
// to them.
constexpr int kStateButtons = 128;
constexpr int kStateHats = 4;

// One opened stick, and what open hands out as a JoyHandle. sticks_ holds it until release deletes
// it. acquire matches on guid and name, because id is SDL's instance id for one connection of the
// device.
struct Stick {
  SDL_Joystick* js = nullptr;
  SDL_JoystickID id = -1;
  JoyGuid guid{};
  char name[kJoyNameSize]{};
};

JoyGuid guid_of(SDL_JoystickGUID g) {
  JoyGuid out{};
  std::memcpy(out.bytes, g.data, sizeof out.bytes);
  return out;
}

// Turns SDL's hat bits into DirectInput's hundredths of a degree, clockwise from up: right-up is
// 4500 and left is 27000. Centred, and any combination not listed, gives kPovCentred.
std::uint32_t hat_value(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kPovCentred;
  }
}

// Rounds SDL's value onto ±16383. For example, 32767 gives 16383 and 16384 gives 8191.75, which
// rounds to 8192. SDL's -32768 gives -16383.5, which lround takes to -16384, and the clamp brings
// it back to -16383.
std::int32_t axis_value(Sint16 s) {
  const long v = std::lround(s * 16383.0 / 32767.0);
  return static_cast<std::int32_t>(v > 16383 ? 16383 : (v < -16383 ? -16383 : v));
}

// Truncates to kJoyNameSize-1 characters and always terminates the name. A null name from SDL
// becomes empty.
void copy_name(char* dst, const char* src) {
  std::snprintf(dst, kJoyNameSize, "%s", src != nullptr ? src : "");
}

class SdlBackend final : public JoyBackend {
 public:
  bool create() override {
    // Without the hint SDL would take over Ctrl+C.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The hint is set before the subsystem starts. With events ignored, the state is refreshed
    // only by begin_frame's SDL_JoystickUpdate.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    SDL_JoystickEventState(SDL_IGNORE);
    // The host's switch is read once here. When it is nonzero, enumerate and acquire both skip
    // every device index that SDL does not report as virtual.
    auto only = reinterpret_cast<gaugehost_virtual_joysticks_only_fn>(
        host_symbol(GAUGEHOST_VIRTUAL_JOYSTICKS_ONLY));
    virtual_only_ = only != nullptr && only() != 0;
    return true;
  }

  bool enumerate(InstanceFn fn, void* ctx) override {
    const int n = SDL_NumJoysticks();
    if (n < 0) return false;
    for (int i = 0; i < n; ++i) {
      if (virtual_only_ && !SDL_JoystickIsVirtual(i)) continue;
      JoyInstance inst;
      inst.guid = guid_of(SDL_JoystickGetDeviceGUID(i));
      copy_name(inst.name, SDL_JoystickNameForIndex(i));
      // The low byte 0x14 is a kind that joy_is_game_controller accepts, so every enumerated
      // instance is taken.
      inst.type = 0x14;  // every SDL joystick is taken as a joystick
      // JoyInstance carries no device index, so opening_ holds it while the callback runs. open
      // reads it from there. Outside enumerate it is -1, and open then returns null.
      opening_ = i;
      fn(ctx, inst);
    }
    opening_ = -1;
    return true;
  }

  // Called from within enumerate's callback for the instance at hand.
  JoyHandle open(const JoyInstance& inst) override {
    if (opening_ < 0) return nullptr;
    SDL_Joystick* js = SDL_JoystickOpen(opening_);
    if (js == nullptr) return nullptr;
    auto* s = new Stick;
    s->js = js;
    s->id = SDL_JoystickInstanceID(js);
    s->guid = inst.guid;
    std::memcpy(s->name, inst.name, sizeof s->name);
    // Keeping each stick here lets open_here see which device instances are already taken.
    sticks_.push_back(s);
    return s;
  }

  bool capabilities(JoyHandle h, JoyCaps* caps) override {
    auto* s = static_cast<Stick*>(h);
    caps->axes = SDL_JoystickNumAxes(s->js);
    caps->buttons = SDL_JoystickNumButtons(s->js);
    caps->povs = SDL_JoystickNumHats(s->js);
    // Axes are not clamped. objects reports every axis, while state reads only the first 8, so any
    // axis past the sliders stays 0.
    if (caps->buttons > kStateButtons) caps->buttons = kStateButtons;
    if (caps->povs > kStateHats) caps->povs = kStateHats;
    // SDL returns a negative count on error, which turns into false here.
    return caps->axes >= 0 && caps->buttons >= 0 && caps->povs >= 0;
  }

  bool objects(JoyHandle h, ObjectFn fn, void* ctx) override {
    JoyCaps caps;
    if (!capabilities(h, &caps)) return false;
    static constexpr JoyObjectType kAxes[] = {JoyObjectType::kX,  JoyObjectType::kY,
                                              JoyObjectType::kZ,  JoyObjectType::kRx,
                                              JoyObjectType::kRy, JoyObjectType::kRz};
    static constexpr const char* kAxisNames[] = {"X Axis",   "Y Axis",   "Z Axis",
                                                 "X Rotation", "Y Rotation", "Z Rotation"};
    // Object ids are SDL axis indexes. Axes 6 and up become sliders named "Slider 0", "Slider 1",
    // and so on.
    for (int a = 0; a < caps.axes; ++a) {
      JoyObject o;
      o.axis_bit = true;
      o.id = static_cast<std::uint32_t>(a);
      if (a < 6) {
        o.type = kAxes[a];
        copy_name(o.name, kAxisNames[a]);
      } else {
        o.type = JoyObjectType::kSlider;
        std::snprintf(o.name, sizeof o.name, "Slider %d", a - 6);
      }
      fn(ctx, o);
    }
    for (int b = 0; b < caps.buttons; ++b) {
      JoyObject o;
      o.type = JoyObjectType::kButton;
      o.id = static_cast<std::uint32_t>(b);
      std::snprintf(o.name, sizeof o.name, "Button %d", b);
      fn(ctx, o);
    }
    for (int p = 0; p < caps.povs; ++p) {
      JoyObject o;
      o.type = JoyObjectType::kPov;
      o.id = static_cast<std::uint32_t>(p);
      std::snprintf(o.name, sizeof o.name, "Hat %d", p);
      fn(ctx, o);
    }
    return true;
  }

  // SDL needs no range, data format or centring setting, because state scales the values itself.
  // All three accept every call.
  bool set_range(JoyHandle, std::uint32_t, int, int) override { return true; }
  bool set_format(JoyHandle) override { return true; }
  bool set_autocentre(JoyHandle) override { return true; }

  // A detached stick gives kFailed. No method of this backend returns kInputLost.
  JoyResult poll(JoyHandle h) override {
    auto* s = static_cast<Stick*>(h);
    return s->js != nullptr && SDL_JoystickGetAttached(s->js) ? JoyResult::kOk
                                                              : JoyResult::kFailed;
  }

  // Reopens a stick of the same GUID and name that is attached and not open
  // here yet (the same controller plugged in again).
  JoyResult acquire(JoyHandle h) override {
    auto* s = static_cast<Stick*>(h);
    if (s->js != nullptr && SDL_JoystickGetAttached(s->js)) return JoyResult::kOk;
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
      if (virtual_only_ && !SDL_JoystickIsVirtual(i)) continue;
      if (!(guid_of(SDL_JoystickGetDeviceGUID(i)) == s->guid)) continue;
      const char* name = SDL_JoystickNameForIndex(i);
      // The stored name was cut to kJoyNameSize-1 characters, so the comparison stops at the same
      // length.
      if (std::strncmp(name != nullptr ? name : "", s->name, kJoyNameSize - 1) != 0) continue;
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
      // Skips a device that another Stick holds open, so two identical controllers each keep their
      // own device.
      if (open_here(id)) continue;
      SDL_Joystick* js = SDL_JoystickOpen(i);
      if (js == nullptr) return JoyResult::kFailed;
      // The detached joystick is closed only after its replacement has opened.
      if (s->js != nullptr) SDL_JoystickClose(s->js);
      s->js = js;
      s->id = id;
      return JoyResult::kOk;
    }
    return JoyResult::kFailed;
  }

  JoyResult state(JoyHandle h, JoyState* out) override {
    auto* s = static_cast<Stick*>(h);
    if (s->js == nullptr || !SDL_JoystickGetAttached(s->js)) return JoyResult::kFailed;
    *out = JoyState{};
    const int axes = SDL_JoystickNumAxes(s->js);
    for (int a = 0; a < axes && a < 8; ++a) {
      const std::int32_t v = axis_value(SDL_JoystickGetAxis(s->js, a));
      if (a < 6)
        out->axes[a] = v;
      else
        out->sliders[a - 6] = v;
    }
    const int buttons = SDL_JoystickNumButtons(s->js);
    for (int b = 0; b < buttons && b < kStateButtons; ++b)
      out->buttons[b] = SDL_JoystickGetButton(s->js, b) != 0 ? 0x80 : 0;
    // Every hat starts centred, because 0 would read as up.
    for (std::uint32_t& p : out->povs) p = kPovCentred;
    const int hats = SDL_JoystickNumHats(s->js);
    for (int p = 0; p < hats && p < kStateHats; ++p)
      out->povs[p] = hat_value(SDL_JoystickGetHat(s->js, p));
    return JoyResult::kOk;
  }

  // One update per frame refreshes every open joystick before the reads.
  void begin_frame() override { SDL_JoystickUpdate(); }

  void release(JoyHandle h) override {
    auto* s = static_cast<Stick*>(h);
    if (s == nullptr) return;
    if (s->js != nullptr) SDL_JoystickClose(s->js);
    for (auto it = sticks_.begin(); it != sticks_.end(); ++it) {
      if (*it == s) {
        // Removing the stick from sticks_ keeps open_here from looking at a freed Stick.
        sticks_.erase(it);
        break;
      }
    }
    delete s;
  }

  void destroy() override { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

 private:
  // A stick counts only while its joystick is open, its id matches, and it is still attached.
  bool open_here(SDL_JoystickID id) const {
    for (const Stick* s : sticks_)
      if (s->js != nullptr && s->id == id && SDL_JoystickGetAttached(s->js)) return true;
    return false;
  }

  bool virtual_only_ = false;
  int opening_ = -1;
  std::vector<Stick*> sticks_;
};

}  // namespace

// A function-local static, so there is one backend per process, built on first use.
JoyBackend& joystick_backend() {
  static SdlBackend backend;
  return backend;
}

}  // namespace platform
