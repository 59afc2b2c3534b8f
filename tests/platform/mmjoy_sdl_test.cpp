// The multimedia-joystick seam's SDL backend on SDL virtual sticks made in
// the test's own process (the test exports the host's virtual-only hook, so
// a controller of the machine never counts): capabilities, raw values at
// the ends and the centre, buttons, and a stick unplugged.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/mmjoy.h"

// C linkage and default visibility keep this hook findable by its plain name among the test
// executable's own symbols; returning 1 turns it on.
extern "C" __attribute__((visibility("default"))) int gaugehost_virtual_joysticks_only() {
  return 1;
}

namespace {

class MmJoySdl : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps SDL from installing its own SIGINT and SIGTERM handlers in the test process.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void TearDown() override {
    // The backend is released first, so it drops its own handles before the test closes its sticks
    // and detaches them.
    platform::mmjoy_release();
    for (SDL_Joystick* js : js_)
      if (js != nullptr) SDL_JoystickClose(js);
    // Detaching from the highest index down keeps the indices still to visit in place as devices
    // leave the list.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  SDL_Joystick* attach(int axes, int buttons) {
    SDL_VirtualJoystickDesc desc;
    // Zeroing leaves every field not set below at zero or null; the version field must be set for
    // SDL_JoystickAttachVirtualEx to take the description.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.name = "mmjoy test stick";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // EXPECT rather than ASSERT because the helper returns a value; on failure the null handle
    // from SDL_JoystickOpen is still stored, and TearDown skips it.
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* js = SDL_JoystickOpen(index);
    js_.push_back(js);
    return js;
  }
  std::vector<SDL_Joystick*> js_;
};

TEST_F(MmJoySdl, CapsOfTheFirstTwoSticks) {
  EXPECT_FALSE(platform::mmjoy_caps(0).available) << "no stick";
  attach(2, 4);
  attach(4, 4);
  attach(3, 4);
  // Three sticks are attached, but only ids 0 and 1 map to sticks: 2 axes give neither Z nor R,
  // and 4 axes give both.
  const platform::MmJoyCaps a = platform::mmjoy_caps(0), b = platform::mmjoy_caps(1);
  EXPECT_TRUE(a.available);
  EXPECT_FALSE(a.has_z);
  EXPECT_FALSE(a.has_r);
  EXPECT_TRUE(b.available);
  EXPECT_TRUE(b.has_z);
  EXPECT_TRUE(b.has_r);
  EXPECT_FALSE(platform::mmjoy_caps(2).available) << "only ids 0 and 1";
  EXPECT_FALSE(platform::mmjoy_caps(-1).available);
}

TEST_F(MmJoySdl, RawValuesAndButtons) {
  SDL_Joystick* js = attach(2, 40);
  ASSERT_TRUE(platform::mmjoy_caps(0).available);
  const struct {
    Sint16 sdl;
    std::uint32_t raw;
  } cases[] = {{-32768, 0}, {0, 32768}, {32767, 65535}};
  for (const auto& k : cases) {
    SDL_JoystickSetVirtualAxis(js, 0, k.sdl);
    SDL_JoystickSetVirtualAxis(js, 1, k.sdl);
    platform::MmJoyPos p;
    ASSERT_TRUE(platform::mmjoy_read(0, &p));
    EXPECT_EQ(p.x, k.raw);
    EXPECT_EQ(p.y, k.raw);
    EXPECT_EQ(p.z, 32768u) << "no Z axis: centred";
  }
  // SDL buttons 0 and 31 set bits 0 and 31, giving 0x80000001; button 35 has no bit and is
  // dropped.
  SDL_JoystickSetVirtualButton(js, 0, 1);
  SDL_JoystickSetVirtualButton(js, 31, 1);
  SDL_JoystickSetVirtualButton(js, 35, 1);
  platform::MmJoyPos p;
  ASSERT_TRUE(platform::mmjoy_read(0, &p));
  EXPECT_EQ(p.buttons, 0x80000001u) << "buttons 1..32 are SDL's 0..31";
}

TEST_F(MmJoySdl, AnUnpluggedStickFailsTheRead) {
  SDL_Joystick* js = attach(2, 4);
  ASSERT_TRUE(platform::mmjoy_caps(0).available);
  SDL_JoystickSetVirtualButton(js, 1, 1);
  platform::MmJoyPos p;
  ASSERT_TRUE(platform::mmjoy_read(0, &p));
  EXPECT_EQ(p.buttons, 2u);
  // The stick is found again by instance id because its device index is not fixed; the test's open
  // handle stays for TearDown to close.
  const SDL_JoystickID id = SDL_JoystickInstanceID(js);
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  platform::MmJoyPos after;
  // A sentinel shows whether a failed read wrote into the output.
  after.buttons = 77;
  EXPECT_FALSE(platform::mmjoy_read(0, &after));
  EXPECT_EQ(after.buttons, 77u) << "untouched";
  EXPECT_FALSE(platform::mmjoy_read(1, &after)) << "never opened";
}

}  // namespace
