// The SDL backend under the device layer, on SDL virtual joysticks made in
// the test's own process: objects and their names, the value mappings, and a
// stick detached and attached again. Without the host's hook every SDL
// joystick counts, so a controller of the machine may come first: the
// tests find theirs by name.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/joy_device.h"

namespace {

// Each test starts the joystick subsystem, and TearDown closes the device layer and every virtual
// stick, so no stick outlives its test.
class JoySdl : public ::testing::Test {
 protected:
  void SetUp() override {
    // Asks SDL not to install its signal handlers, leaving signal handling to the test process.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void TearDown() override {
    input::joy_close();
    if (js_ != nullptr) SDL_JoystickClose(js_);
    // Walks the indices from the end, because detaching a stick renumbers the ones after it.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  // Attaches a virtual stick and opens it for setting its values.
  void attach(const char* name, int axes, int buttons, int hats) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name;
    // The returned index is a device index, -1 on failure, and it is what SDL_JoystickOpen
    // expects.
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    js_ = SDL_JoystickOpen(index);
    ASSERT_NE(js_, nullptr);
  }
  void detach() {
    // The instance id is read before closing and matched after, because device indices can shift
    // when sticks come and go, while the id names this stick.
    const SDL_JoystickID id = SDL_JoystickInstanceID(js_);
    SDL_JoystickClose(js_);
    js_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  // The device layer's index of the stick named `name`; -1 when absent.
  static int find(const char* name) {
    for (int d = 0; d < input::joy_device_count(); ++d)
      if (std::strcmp(input::joy_device_name(d), name) == 0) return d;
    return -1;
  }
  static void read_all() {
    const input::JoyDevice* table = nullptr;
    input::joy_read_all(&table);
  }
  SDL_Joystick* js_ = nullptr;
};

TEST_F(JoySdl, ObjectsNamesAndValues) {
  // Asks for more buttons and hats than the device layer keeps, to see the caps of 128 buttons and
  // 4 hats. The seventh and eighth axes are reported with their slider tags.
  attach("Test stick", 9, 130, 5);
  ASSERT_EQ(input::joy_open(), 0);
  const int d = find("Test stick");
  ASSERT_GE(d, 0);
  const input::JoyDevice* dev = input::joy_read(d);
  EXPECT_EQ(dev->axes_found, 9);
  EXPECT_EQ(dev->buttons_found, 128) << "the state holds 128 buttons";
  EXPECT_EQ(dev->povs_found, 4) << "and 4 hats";
  EXPECT_EQ(dev->axes[6].slider_tag, 0x10000);
  EXPECT_EQ(dev->axes[7].slider_tag, 0x10001);
  EXPECT_STREQ(input::joy_object_name(d, 0, 0), "X Axis");
  EXPECT_STREQ(input::joy_object_name(d, 0, 5), "Z Rotation");
  EXPECT_STREQ(input::joy_object_name(d, 1, 3), "Button 3");
  EXPECT_STREQ(input::joy_object_name(d, 2, 0), "Hat 0");

  // SDL's 16-bit values are halved into ±16383: 32767 gives 16383, 16384 gives 8192, 1000 gives
  // 500 and -2 gives -1. -32768 is held at -16383 rather than -16384, and a ninth axis reads 0
  // whatever is set.
  const struct {
    int axis;
    Sint16 sdl;
    int value;
  } axes[] = {{0, 32767, 16383}, {1, -32768, -16383}, {2, 16384, 8192},
              {5, -2, -1},       {6, 1000, 500},      {7, -32767, -16383},
              {8, 20000, 0}};  // a third slider reads 0
  for (const auto& a : axes) SDL_JoystickSetVirtualAxis(js_, a.axis, a.sdl);
  SDL_JoystickSetVirtualButton(js_, 3, 1);
  SDL_JoystickSetVirtualButton(js_, 127, 1);
  const struct {
    Uint8 sdl;
    int value;
  } hats[] = {{SDL_HAT_CENTERED, -1}, {SDL_HAT_UP, 0}, {SDL_HAT_RIGHTUP, 4500},
              {SDL_HAT_LEFTUP, 31500}};
  for (int h = 0; h < 4; ++h) SDL_JoystickSetVirtualHat(js_, h, hats[h].sdl);
  read_all();
  for (const auto& a : axes) EXPECT_EQ(input::joy_axis_value(d, a.axis), a.value) << a.axis;
  EXPECT_EQ(input::joy_button_state(d, 3), 1);
  EXPECT_EQ(input::joy_button_state(d, 2), 0);
  EXPECT_EQ(input::joy_button_state(d, 127), 1);
  for (int h = 0; h < 4; ++h) EXPECT_EQ(input::joy_hat_value(d, h), hats[h].value) << h;
}

// A stick that goes away keeps its index in the device layer. While gone, its axes hold their last
// values, its buttons read released and its hats read centred. When a stick of the same name is
// attached again, it fills that same index instead of adding a new one.
TEST_F(JoySdl, ADetachedStickIsReacquiredWhenItComesBack) {
  attach("Replug stick", 2, 4, 1);
  ASSERT_EQ(input::joy_open(), 0);
  const int d = find("Replug stick");
  ASSERT_GE(d, 0);
  SDL_JoystickSetVirtualAxis(js_, 0, 32767);
  SDL_JoystickSetVirtualButton(js_, 1, 1);
  read_all();
  EXPECT_EQ(input::joy_button_state(d, 1), 1);

  detach();
  read_all();
  EXPECT_FALSE(input::joy_read(d)->available);
  EXPECT_EQ(input::joy_axis_value(d, 0), 16383) << "the axis keeps its value";
  EXPECT_EQ(input::joy_button_state(d, 1), 0) << "the button reads released";
  EXPECT_EQ(input::joy_hat_value(d, 0), -1);

  attach("Replug stick", 2, 4, 1);
  SDL_JoystickSetVirtualAxis(js_, 0, -32767);
  read_all();
  EXPECT_TRUE(input::joy_read(d)->available);
  EXPECT_EQ(input::joy_axis_value(d, 0), -16383);
  EXPECT_EQ(find("Replug stick"), d) << "still the same controller, counted once";
}

}  // namespace
