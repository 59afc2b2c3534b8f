// A controller backend played from a script, for the device layer's tests:
// each stick says what its steps answer (refused ranges, failing object
// enumeration, lost input, unplugging) and counts what was done to it.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/joystick.h"

namespace input::testing {

// One scripted controller. Its handle is a pointer to its element in `sticks`, so add every stick
// before enumerating: a later add may move the vector and leave earlier handles pointing at moved
// elements.
struct ScriptedStick {
  platform::JoyInstance instance{};
  platform::JoyCaps caps{};
  std::vector<platform::JoyObject> objects;
  platform::JoyState state{};
  // Makes open return a null handle for this stick, and opened then stays false.
  bool open_fails = false;
  // objects still reports every object to the callback and only then returns false.
  bool objects_fail = false;
  bool range_refused = false;  // every axis refuses its range
  bool poll_broken = false;    // poll fails for good
  bool unplugged = false;
  // Starts true, so poll succeeds without any acquire. A test clears it so that poll fails until a
  // successful acquire sets it again.
  bool acquired = true;
  int lost_answers = 0;  // acquisitions answered "input lost" before one succeeds
  // Counts every acquire call, refused ones included.
  int acquires = 0;
  bool opened = false;
  bool released = false;
};

class ScriptedBackend final : public platform::JoyBackend {
 public:
  bool create_fails = false;
  bool enumerate_fails = false;  // after the sticks were reported
  bool created = false;
  bool destroyed = false;
  int updates = 0;
  std::vector<ScriptedStick> sticks;

  // A stick of `axes` X.. axes (then sliders), `buttons` buttons and `hats` hats.
  ScriptedStick& add(const char* name, int axes, int buttons, int hats,
                     std::uint32_t type = 0x14) {
    ScriptedStick s;
    std::snprintf(s.instance.name, sizeof s.instance.name, "%s", name);
    s.instance.type = type;
    // The first guid byte is the stick's index, so the third stick gets 2. The byte wraps after
    // 256 sticks.
    s.instance.guid.bytes[0] = static_cast<std::uint8_t>(sticks.size());
    s.caps = platform::JoyCaps{axes, buttons, hats};
    for (int a = 0; a < axes; ++a) {
      platform::JoyObject o;
      // Axes 0 to 5 take the object types with those values, and every later axis becomes a
      // slider. So axes = 8 gives six axes and two sliders.
      o.type = a < 6 ? static_cast<platform::JoyObjectType>(a) : platform::JoyObjectType::kSlider;
      o.axis_bit = true;
      // Only axis objects get an id, their index. Buttons and hats keep the default.
      o.id = static_cast<std::uint32_t>(a);
      std::snprintf(o.name, sizeof o.name, "Axis %d", a);
      s.objects.push_back(o);
    }
    for (int b = 0; b < buttons; ++b) {
      platform::JoyObject o;
      o.type = platform::JoyObjectType::kButton;
      std::snprintf(o.name, sizeof o.name, "Button %d", b);
      s.objects.push_back(o);
    }
    for (int h = 0; h < hats; ++h) {
      platform::JoyObject o;
      o.type = platform::JoyObjectType::kPov;
      std::snprintf(o.name, sizeof o.name, "Hat %d", h);
      s.objects.push_back(o);
    }
    // Hats read centred until a test writes state.povs.
    for (std::uint32_t& p : s.state.povs) p = platform::kPovCentred;
    sticks.push_back(s);
    // The reference points into `sticks` and lasts only until the next add.
    return sticks.back();
  }

  int count_opened() const {
    int n = 0;
    for (const ScriptedStick& s : sticks) n += s.opened ? 1 : 0;
    return n;
  }
  int count_released() const {
    int n = 0;
    for (const ScriptedStick& s : sticks) n += s.released ? 1 : 0;
    return n;
  }

  bool create() override {
    created = !create_fails;
    return created;
  }
  // current_ names the stick being reported while fn runs, so an open issued from inside the
  // callback binds to that stick. After the loop current_ is null, and open returns null.
  bool enumerate(InstanceFn fn, void* ctx) override {
    for (ScriptedStick& s : sticks) {
      current_ = &s;
      fn(ctx, s.instance);
    }
    current_ = nullptr;
    return !enumerate_fails;
  }
  // The instance argument is ignored: the handle is whichever stick enumerate is reporting.
  platform::JoyHandle open(const platform::JoyInstance&) override {
    if (current_ == nullptr || current_->open_fails) return nullptr;
    current_->opened = true;
    return current_;
  }
  bool capabilities(platform::JoyHandle h, platform::JoyCaps* caps) override {
    *caps = stick(h).caps;
    return true;
  }
  bool objects(platform::JoyHandle h, ObjectFn fn, void* ctx) override {
    for (const platform::JoyObject& o : stick(h).objects) fn(ctx, o);
    return !stick(h).objects_fail;
  }
  bool set_range(platform::JoyHandle h, std::uint32_t, int, int) override {
    // The object id and range are ignored; only the stick's flag decides.
    return !stick(h).range_refused;
  }
  bool set_format(platform::JoyHandle) override { return true; }
  bool set_autocentre(platform::JoyHandle) override { return true; }
  platform::JoyResult poll(platform::JoyHandle h) override {
    const ScriptedStick& s = stick(h);
    // Ok only while acquired, plugged in and not broken. Any one of the three failing makes it
    // fail.
    return s.acquired && !s.unplugged && !s.poll_broken ? platform::JoyResult::kOk
                                                        : platform::JoyResult::kFailed;
  }
  platform::JoyResult acquire(platform::JoyHandle h) override {
    ScriptedStick& s = stick(h);
    ++s.acquires;
    // Unplugging is checked first, so pending lost answers wait until the stick is plugged in
    // again. acquires still counts each of those calls.
    if (s.unplugged) return platform::JoyResult::kFailed;
    // With lost_answers = 2, three acquires answer InputLost, InputLost, Ok and leave acquires at
    // 3.
    if (s.lost_answers > 0) {
      --s.lost_answers;
      return platform::JoyResult::kInputLost;
    }
    s.acquired = true;
    return platform::JoyResult::kOk;
  }
  platform::JoyResult state(platform::JoyHandle h, platform::JoyState* out) override {
    *out = stick(h).state;
    return platform::JoyResult::kOk;
  }
  void begin_frame() override { ++updates; }
  void release(platform::JoyHandle h) override { stick(h).released = true; }
  void destroy() override { destroyed = true; }

 private:
  // Casts the handle back; valid only for handles returned by open.
  static ScriptedStick& stick(platform::JoyHandle h) { return *static_cast<ScriptedStick*>(h); }
  ScriptedStick* current_ = nullptr;
};

}  // namespace input::testing
