/*
 * Turns `joy` command words into JoyCommand values and carries them out on the SDL virtual
 * joysticks owned by VirtualSticks. parse_joy checks the command's shape and ranges and converts
 * the 1-based stick number to 0-based. run then creates a stick on add, or changes one stick's
 * axis, button or hat, or plugs or unplugs it. Each Stick keeps its own copy of every control's
 * value, written even while unplugged, and attach replays that copy into SDL whenever the stick is
 * plugged in. SDL's joystick subsystem starts at the first add and is shut down by the destructor.
 */
#include "host/joysticks.h"

#include <SDL.h>

#include <cmath>

#include "host/lexer.h"

namespace host {

struct VirtualSticks::Stick {
  std::string name;
  int axes = 0, buttons = 0, hats = 0;
  // Sized to the axis, button and hat counts at add and never resized, so every index below those
  // counts is in range.
  std::vector<Sint16> axis;  // SDL values, kept while unplugged
  std::vector<Uint8> button;
  std::vector<Uint8> hat;
  SDL_Joystick* js = nullptr;  // null while unplugged
};

namespace {

bool count_arg(const std::string& word, int max, int* out) {
  const auto v = parse_integer(word, 0, max);
  if (!v) return false;
  *out = static_cast<int>(*v);
  return true;
}

struct HatName {
  const char* word;
  Uint8 bits;
};
constexpr HatName kHats[] = {
    {"center", SDL_HAT_CENTERED}, {"n", SDL_HAT_UP},        {"ne", SDL_HAT_RIGHTUP},
    {"e", SDL_HAT_RIGHT},         {"se", SDL_HAT_RIGHTDOWN}, {"s", SDL_HAT_DOWN},
    {"sw", SDL_HAT_LEFTDOWN},     {"w", SDL_HAT_LEFT},       {"nw", SDL_HAT_LEFTUP},
};

// -16383..16383 as SDL's axis value; the module's layer maps it back exactly.
Sint16 sdl_axis(int value) {
  // Scales to SDL's -32767..32767: 16383 gives 32767, -16383 gives -32767, and 0 stays 0.
  return static_cast<Sint16>(std::lround(value * 32767.0 / 16383.0));
}

// Device indexes can change as joysticks come and go, so the index that SDL_JoystickDetachVirtual
// needs is looked up from the instance id each time; the result is -1 when SDL no longer lists the
// stick.
int find_device_index(SDL_JoystickID id) {
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
  return -1;
}

}  // namespace

bool parse_joy(const std::vector<std::string>& w, JoyCommand* c, std::string* error) {
  const std::string usage =
      "joy takes add NAME [axes N] [buttons N] [hats N], axis D A VALUE, axis D A raw R, "
      "button D B 0|1, hat D H center|n|ne|e|se|s|sw|w|nw, unplug D or plug D";
  if (w.empty()) {
    *error = usage;
    return false;
  }
  const std::string& what = w[0];
  const auto device = [&](std::size_t i) {
    // Bounds the number before the 1-based check. On success c->device becomes 0-based, so "joy
    // plug 2" targets sticks_[1].
    if (i >= w.size() || !count_arg(w[i], 1 << 20, &c->device)) {
      *error = "joy " + what + ": bad stick number";
      return false;
    }
    if (c->device < 1) {
      *error = "joy " + what + ": sticks are numbered from 1";
      return false;
    }
    c->device -= 1;
    return true;
  };
  if (what == "add") {
    c->kind = JoyCommand::Kind::kAdd;
    // NAME plus key/value pairs always makes an even count, so an odd count has an option without
    // its number.
    if (w.size() < 2 || w.size() % 2 != 0) {
      *error = "joy add takes NAME [axes N] [buttons N] [hats N]";
      return false;
    }
    c->name = w[1];
    // Options not given keep what c already holds (8 axes, 32 buttons and 1 hat in a fresh
    // JoyCommand). A repeated option takes its last value, and an unknown word fails.
    for (std::size_t i = 2; i + 1 < w.size(); i += 2) {
      bool ok = false;
      if (w[i] == "axes") ok = count_arg(w[i + 1], kJoyMaxAxes, &c->axes);
      else if (w[i] == "buttons") ok = count_arg(w[i + 1], kJoyMaxButtons, &c->buttons);
      else if (w[i] == "hats") ok = count_arg(w[i + 1], kJoyMaxHats, &c->hats);
      if (!ok) {
        *error = "joy add: '" + w[i] + " " + w[i + 1] +
                 "' (axes at most 32, buttons at most 256, hats at most 8)";
        return false;
      }
    }
    return true;
  }
  if (what == "axis" || what == "button" || what == "hat") {
    // Only "axis D A raw R" has five words. "axis D A raw" with four words falls through to the
    // ordinary VALUE check and fails there.
    const bool raw_axis = what == "axis" && w.size() == 5 && w[3] == "raw";
    if ((w.size() != 4 && !raw_axis) || !device(1)) {
      // device() has already written its own message; the usage text only fills an error that is
      // still empty.
      if (error->empty()) *error = usage;
      return false;
    }
    if (!count_arg(w[2], 1 << 20, &c->index)) {
      *error = "joy " + what + ": bad index '" + w[2] + "'";
      return false;
    }
    if (raw_axis) {
      c->kind = JoyCommand::Kind::kAxis;
      c->raw = true;
      // A raw value is SDL's value shifted up by 32768, and run shifts it back: raw 0 is -32768
      // and raw 32768 is 0.
      const auto v = parse_integer(w[4], 0, 65535);
      if (!v) {
        *error = "joy axis D A raw takes a value in 0..65535";
        return false;
      }
      c->value = static_cast<int>(*v);
    } else if (what == "axis") {
      c->kind = JoyCommand::Kind::kAxis;
      const auto v = parse_integer(w[3], -16383, 16383);
      if (!v) {
        *error = "joy axis takes a VALUE in -16383..16383";
        return false;
      }
      c->value = static_cast<int>(*v);
    } else if (what == "button") {
      c->kind = JoyCommand::Kind::kButton;
      const auto v = parse_integer(w[3], 0, 1);
      if (!v) {
        *error = "joy button takes 0 or 1";
        return false;
      }
      c->value = static_cast<int>(*v);
    } else {
      c->kind = JoyCommand::Kind::kHat;
      const HatName* found = nullptr;
      for (const HatName& h : kHats)
        if (w[3] == h.word) found = &h;
      if (found == nullptr) {
        *error = "joy hat takes center, n, ne, e, se, s, sw, w or nw";
        return false;
      }
      c->value = found->bits;
    }
    return true;
  }
  if (what == "unplug" || what == "plug") {
    c->kind = what == "plug" ? JoyCommand::Kind::kPlug : JoyCommand::Kind::kUnplug;
    if (w.size() != 2) {
      *error = "joy " + what + " takes D";
      return false;
    }
    return device(1);
  }
  *error = usage;
  return false;
}

VirtualSticks::VirtualSticks() = default;

VirtualSticks::~VirtualSticks() {
  for (auto& s : sticks_) {
    if (s->js == nullptr) continue;
    // The device index is found while the stick is still open; the stick is then closed before its
    // virtual device is detached.
    const int index = find_device_index(SDL_JoystickInstanceID(s->js));
    SDL_JoystickClose(s->js);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
  }
  // Quits only the subsystem that run started.
  if (sdl_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

int VirtualSticks::count() const { return static_cast<int>(sticks_.size()); }

bool VirtualSticks::attach(Stick& s, std::string* error) {
  SDL_VirtualJoystickDesc desc;
  // Zeroing first leaves every descriptor field not set here at zero, and the version tells SDL
  // which descriptor layout this is.
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
  desc.naxes = static_cast<Uint16>(s.axes);
  desc.nbuttons = static_cast<Uint16>(s.buttons);
  desc.nhats = static_cast<Uint16>(s.hats);
  desc.name = s.name.c_str();
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    *error = std::string("SDL cannot make a virtual stick: ") + SDL_GetError();
    return false;
  }
  s.js = SDL_JoystickOpen(index);
  if (s.js == nullptr) {
    // Detaching on a failed open leaves no virtual device that no Stick refers to.
    SDL_JoystickDetachVirtual(index);
    *error = std::string("SDL cannot open the virtual stick: ") + SDL_GetError();
    return false;
  }
  // What was set while it was unplugged acts now.
  for (int a = 0; a < s.axes; ++a) SDL_JoystickSetVirtualAxis(s.js, a, s.axis[static_cast<std::size_t>(a)]);
  for (int b = 0; b < s.buttons; ++b)
    SDL_JoystickSetVirtualButton(s.js, b, s.button[static_cast<std::size_t>(b)]);
  for (int h = 0; h < s.hats; ++h) SDL_JoystickSetVirtualHat(s.js, h, s.hat[static_cast<std::size_t>(h)]);
  return true;
}

bool VirtualSticks::run(const JoyCommand& c, std::string* error) {
  if (c.kind == JoyCommand::Kind::kAdd) {
    if (!sdl_) {
      // Set before the subsystem starts, so SDL does not install its own signal handlers in the
      // host.
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        *error = std::string("SDL's joysticks cannot start: ") + SDL_GetError();
        return false;
      }
      // SDL_IGNORE stops SDL from queuing joystick events for these sticks.
      SDL_JoystickEventState(SDL_IGNORE);
      sdl_ = true;
    }
    auto s = std::make_unique<Stick>();
    s->name = c.name;
    s->axes = c.axes;
    s->buttons = c.buttons;
    s->hats = c.hats;
    s->axis.assign(static_cast<std::size_t>(c.axes), 0);
    s->button.assign(static_cast<std::size_t>(c.buttons), 0);
    s->hat.assign(static_cast<std::size_t>(c.hats), SDL_HAT_CENTERED);
    // A stick that fails to attach is dropped, so stick numbers follow successful adds only; the
    // subsystem stays started.
    if (!attach(*s, error)) return false;
    sticks_.push_back(std::move(s));
    return true;
  }
  if (c.device < 0 || c.device >= count()) {
    *error = "no stick " + std::to_string(c.device + 1) + " (" + std::to_string(count()) +
             " added)";
    return false;
  }
  Stick& s = *sticks_[static_cast<std::size_t>(c.device)];
  const auto index_ok = [&](int n, const char* what) {
    if (c.index < n) return true;
    *error = "stick " + std::to_string(c.device + 1) + " has " + std::to_string(n) + " " + what;
    return false;
  };
  switch (c.kind) {
    case JoyCommand::Kind::kAxis:
      if (!index_ok(s.axes, "axes")) return false;
      // The stored value is what SDL gets: at once if the stick is plugged, otherwise at the next
      // attach.
      s.axis[static_cast<std::size_t>(c.index)] =
          c.raw ? static_cast<Sint16>(c.value - 32768) : sdl_axis(c.value);
      if (s.js != nullptr)
        SDL_JoystickSetVirtualAxis(s.js, c.index, s.axis[static_cast<std::size_t>(c.index)]);
      return true;
    case JoyCommand::Kind::kButton:
      if (!index_ok(s.buttons, "buttons")) return false;
      s.button[static_cast<std::size_t>(c.index)] = static_cast<Uint8>(c.value);
      if (s.js != nullptr) SDL_JoystickSetVirtualButton(s.js, c.index, static_cast<Uint8>(c.value));
      return true;
    case JoyCommand::Kind::kHat:
      if (!index_ok(s.hats, "hats")) return false;
      s.hat[static_cast<std::size_t>(c.index)] = static_cast<Uint8>(c.value);
      if (s.js != nullptr) SDL_JoystickSetVirtualHat(s.js, c.index, static_cast<Uint8>(c.value));
      return true;
    case JoyCommand::Kind::kUnplug: {
      // Unplugging an unplugged stick, or plugging a plugged one, succeeds without change.
      if (s.js == nullptr) return true;
      const int index = find_device_index(SDL_JoystickInstanceID(s.js));
      SDL_JoystickClose(s.js);
      s.js = nullptr;
      if (index >= 0) SDL_JoystickDetachVirtual(index);
      return true;
    }
    case JoyCommand::Kind::kPlug:
      return s.js != nullptr || attach(s, error);
    case JoyCommand::Kind::kAdd:
      // kAdd returned earlier; it is listed so the switch names every kind.
      break;
  }
  return true;
}

}  // namespace host
