// The setup panel's steps, lock and lamps on a small fixture of two
// controllers as JoySYS read them, and its texts over a scripted backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include "input/joy_panel.h"
#include "tests/input/scripted_joy.h"

namespace {

using input::JoySys;

// Controller 0: 8 axes, 12 buttons, 1 hat; controller 1: 2 axes, 12
// buttons, 2 hats.
JoySys two_controllers() {
  // Value-initialising leaves every other count zero, so controllers 2 and up have no axes,
  // buttons or hats. The rows below use indices 5 and 9 as controllers that are not there.
  JoySys s{};
  s.img.count = 2;
  s.img.axis_count[0] = 8;
  s.img.button_count[0] = 12;
  s.img.hat_count[0] = 1;
  s.img.axis_count[1] = 2;
  s.img.button_count[1] = 12;
  s.img.hat_count[1] = 2;
  return s;
}

// Picks which panel operation run() drives. Each row of the table below names one.
enum class Step {
  kDevice,       // the axis channel's controller
  kKeyDevice,    // the key channel's controller
  kAxis,         // the axis channel's axis, on controller `device`
  kCode,         // the key's button code, on controller `device`
  kCodeNoHats,   // the same with controller 0's hat taken away
  kKeyChannel,   // the key selector by `dir` (10 for a right click)
  kAxisChannel,  // the axis selector
  kCoef,
  kCenter,
  kFilter,
  kLinearity,
};

// Seeds the field the step reads from `start`, clicks or steps in direction `dir`, and returns the
// resulting field. For the pure steppers it returns their return value instead. `device` is read
// only by kAxis, kCode and kCodeNoHats, and each call works on the fixture it is given.
double run(JoySys& s, Step step, int device, double start, int dir) {
  input::AxisChannel& c = input::joy_panel_axis(s);
  input::KeyChannel& k = input::joy_panel_key(s);
  // The integer selectors take `start` truncated toward zero. Their rows use whole values such as
  // -1, 9 or 207, so nothing is lost; the shaping steps read `start` itself.
  const int v = static_cast<int>(start);
  switch (step) {
    case Step::kDevice:
      c.device = v;
      input::joy_panel_device_click(s, dir);
      return c.device;
    case Step::kKeyDevice:
      k.device = v;
      // A code set before the click lets the check below show that stepping the key's controller
      // leaves its button code alone.
      k.button = 7;
      input::joy_panel_key_device_click(s, dir);
      EXPECT_EQ(k.button, 7) << "stepping the controller keeps the code";
      return k.device;
    case Step::kAxis:
      c.device = device;
      c.axis = v;
      input::joy_panel_axis_click(s, dir);
      return c.axis;
    case Step::kCodeNoHats:
      // Removing controller 0's only hat before falling into kCode leaves no direction codes, so
      // the code wraps straight from 11 to 0 and from 0 to 11.
      s.img.hat_count[0] = 0;
      [[fallthrough]];
    case Step::kCode:
      k.device = device;
      k.button = v;
      input::joy_panel_button_click(s, dir);
      return k.button;
    case Step::kKeyChannel:
      s.panel.selected_key = v;
      return input::joy_panel_step_key_channel(v, dir);
    case Step::kAxisChannel:
      return input::joy_panel_step_axis_channel(v, dir);
    case Step::kCoef:
      return input::joy_panel_step_coef(start, dir);
    case Step::kCenter:
      return input::joy_panel_step_center(start, dir);
    case Step::kFilter:
      return input::joy_panel_step_filter(start, dir);
    case Step::kLinearity:
      return input::joy_panel_step_linearity(start, dir);
  }
  // Reached only for a value outside the enum, because every named step returns inside the switch.
  return 0.0;
}

TEST(JoyPanel, StepsWrapAndStopWhereThePanelSays) {
  const struct {
    const char* what;
    Step step;
    int device;
    double start;
    int dir;
    double expected;
  } cases[] = {
      {"device up from unassigned", Step::kDevice, 0, -1, +1, 0},
      {"device up to the second", Step::kDevice, 0, 0, +1, 1},
      {"device up past the last", Step::kDevice, 0, 1, +1, -1},
      {"device down from unassigned", Step::kDevice, 0, -1, -1, 1},
      {"device down from an unread index", Step::kDevice, 0, 9, -1, 1},
      {"device up from an unread index", Step::kDevice, 0, 9, +1, -1},
      {"key device up past the last", Step::kKeyDevice, 0, 1, +1, -1},
      {"key device down from unassigned", Step::kKeyDevice, 0, -1, -1, 1},
      {"axis up past the last", Step::kAxis, 1, 1, +1, 0},
      {"axis down below 0", Step::kAxis, 1, 0, -1, 1},
      {"axis up with no controller", Step::kAxis, -1, 0, +1, 0},
      {"axis down with no controller", Step::kAxis, -1, 0, -1, 0},
      {"axis down from beyond the axes", Step::kAxis, 1, 6, -1, 1},
      {"1 hat: next after the last button", Step::kCode, 0, 11, +1, 200},
      {"1 hat: next after the last direction", Step::kCode, 0, 207, +1, 0},
      {"1 hat: previous before button 0", Step::kCode, 0, 0, -1, 207},
      {"1 hat: previous before the first direction", Step::kCode, 0, 200, -1, 11},
      {"2 hats: next into the second hat", Step::kCode, 1, 207, +1, 210},
      {"2 hats: next after the last direction", Step::kCode, 1, 217, +1, 0},
      {"2 hats: previous into the first hat", Step::kCode, 1, 210, -1, 207},
      {"2 hats: previous from a code past the hats", Step::kCode, 1, 237, -1, 217},
      {"no hats: next after the last button", Step::kCodeNoHats, 0, 11, +1, 0},
      {"no hats: previous before button 0", Step::kCodeNoHats, 0, 0, -1, 11},
      {"no controller: the code stays 0", Step::kCode, -1, 0, +1, 0},
      {"no controller: previous stays 0", Step::kCode, -1, 0, -1, 0},
      {"an absent controller: no buttons", Step::kCode, 5, 3, +1, 0},
      {"key right click past 162", Step::kKeyChannel, 0, 160, +10, 1},
      {"key right click below 1", Step::kKeyChannel, 0, 5, -10, 162},
      {"key up past 162", Step::kKeyChannel, 0, 162, +1, 1},
      {"key down below 1", Step::kKeyChannel, 0, 1, -1, 162},
      {"axis channel up past 12", Step::kAxisChannel, 0, 12, +1, 1},
      {"axis channel down below 1", Step::kAxisChannel, 0, 1, -1, 12},
      {"coef stops at 0.1", Step::kCoef, 0, 0.1, -1, 0.1},
      {"coef stops at 2.5", Step::kCoef, 0, 2.5, +1, 2.5},
      {"coef steps by hundredths", Step::kCoef, 0, 1.0, +1, 1.01},
      {"linearity stops at 1", Step::kLinearity, 0, 1.0, -1, 1.0},
      {"linearity stops at 2.5", Step::kLinearity, 0, 2.49, +1, 2.5},
      {"linearity steps by 0.02", Step::kLinearity, 0, 1.0, +1, 1.02},
      {"filter stops at 0", Step::kFilter, 0, 0.0, -1, 0.0},
      {"filter stops at 100", Step::kFilter, 0, 100.0, +1, 100.0},
      {"center stops at -1.3", Step::kCenter, 0, -1.3, -1, -1.3},
      {"center stops at 1.3", Step::kCenter, 0, 1.3, +1, 1.3},
      {"center steps through 0", Step::kCenter, 0, 0.01, -1, 0.0},
  };
  // The rows follow the hat codes the panel uses: hat h's eight directions are 200 + 10h through
  // 207 + 10h. So 11 → 200 and 207 → 0 with one hat, and 207 → 210 and 217 → 0 with two. A code
  // beyond the last direction, such as 237, steps down to 217.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a fresh fixture, so an edit made by one step, such as the hat removed for
    // kCodeNoHats, never reaches the next row.
    JoySys s = two_controllers();
    EXPECT_EQ(run(s, c.step, c.device, c.start, c.dir), c.expected);
  }
}

// Repeated steps must land exactly on their grid rather than drift by rounding. Ninety hundredths
// down from 1.0 compare equal to 0.1. From 1.0, the 75th step of 0.02 reaches 2.5 and the
// remaining 125 are held there.
TEST(JoyPanel, ShapingStepsLandOnTheirGrid) {
  double coef = 1.0;
  for (int i = 0; i < 90; ++i) coef = input::joy_panel_step_coef(coef, -1);
  EXPECT_EQ(coef, 0.1) << "ninety steps down from 1.0";
  double center = 0.0;
  for (int i = 0; i < 2; ++i) center = input::joy_panel_step_center(center, -1);
  EXPECT_EQ(center, -0.02);
  double lin = 1.0;
  for (int i = 0; i < 200; ++i) lin = input::joy_panel_step_linearity(lin, +1);
  EXPECT_EQ(lin, 2.5);
  // A value that is not finite steps from the field's rest value.
  EXPECT_EQ(input::joy_panel_step_coef(std::numeric_limits<double>::quiet_NaN(), +1), 1.01);
  // These two lines show the rest values the steppers fall back to. A NaN coef plus one step gives
  // 1.01, so coef rests at 1.0. An infinite filter plus one step gives 1.0, so filter rests at 0
  // and steps by whole units.
  EXPECT_EQ(input::joy_panel_step_filter(std::numeric_limits<double>::infinity(), +1), 1.0);
}

// Save starts locked. A right click unlocks it for kPanelUnlockFrames frames counted from the
// click, and a second right click relocks at once. Reload ignores the lock.
TEST(JoyPanel, SaveWorksOnlyWhileUnlocked) {
  JoySys s = two_controllers();
  input::joy_panel_save_click(s, frame::kMouseLeft);
  EXPECT_EQ(s.save_request, 0) << "a locked save does nothing";

  input::joy_panel_save_click(s, frame::kMouseRight);
  EXPECT_EQ(s.panel.save_locked, 0);
  // The loop runs one frame short of kPanelUnlockFrames, so the save below lands on the last
  // unlocked frame and the single frame after it relocks.
  for (int f = 1; f < input::kPanelUnlockFrames; ++f) input::joy_panel_frame(s);
  input::joy_panel_save_click(s, frame::kMouseLeft);
  EXPECT_EQ(s.save_request, 1) << "frame 199 after the right click";
  EXPECT_EQ(s.panel.save_locked, 0) << "a save does not relock";
  input::joy_panel_frame(s);
  EXPECT_EQ(s.panel.save_locked, 1) << "relocked 200 frames after the right click";
  // Clearing the request makes the next check show that a locked save sets nothing, rather than a
  // stale 1 still standing.
  s.save_request = 0;
  input::joy_panel_save_click(s, frame::kMouseLeft);
  EXPECT_EQ(s.save_request, 0);

  // A second right click locks again at once.
  input::joy_panel_save_click(s, frame::kMouseRight);
  // The first right click unlocks and this one locks again, which also zeroes the unlock
  // countdown.
  input::joy_panel_save_click(s, frame::kMouseRight);
  EXPECT_EQ(s.panel.save_locked, 1);
  EXPECT_EQ(s.panel.unlock_frames, 0);

  input::joy_panel_reload_click(s);
  EXPECT_EQ(s.reload_request, 1) << "reload needs no unlocking";
}

// s.save_lamp is a frame counter started at kLampFrames. The panel's copy reads 1 while it runs,
// so the sum below counts lit frames. The counter ends at 0, and a counter already at 0 never
// lights.
TEST(JoyPanel, LampsStayLit35FramesOfTheirCounter) {
  JoySys s = two_controllers();
  s.save_lamp = input::kLampFrames;
  s.load_lamp = 0;  // a load that missed a key
  int lit = 0;
  for (int f = 0; f < 50; ++f) {
    input::joy_panel_frame(s);
    // Adding the lamp each frame only counts frames if the panel lamp is 0 or 1.
    lit += s.panel.save_lamp;
    EXPECT_EQ(s.panel.load_lamp, 0);
  }
  EXPECT_EQ(lit, 35);
  EXPECT_EQ(s.save_lamp, 0);
  // A negative counter is raised to 0 on the next frame instead of counting further down or
  // lighting the lamp.
  s.load_lamp = -5;  // never below 0, never lit
  input::joy_panel_frame(s);
  EXPECT_EQ(s.load_lamp, 0);
  EXPECT_EQ(s.panel.load_lamp, 0);
}

// Lamp h (1..4) reads -1 when the key's controller has no hat h. It reads 0 for a present hat that
// does not hold the key's direction, and the direction index + 1 for the key's own hat. Code 213
// is hat 1, direction 3, so lamp 2 shows 4. Code 207 gives lamp 1 an 8, and 208 is no direction,
// so lamp 1 stays 0.
TEST(JoyPanel, HatLampsShowTheDirectionOfTheKeysHat) {
  const struct {
    int device, code;
    double lamps[4];
  } cases[] = {
      {1, 213, {0, 4, -1, -1}},  // hat 2 of two, direction 3
      {1, 200, {1, 0, -1, -1}},
      {0, 207, {8, -1, -1, -1}},
      {0, 5, {0, -1, -1, -1}},    // a button
      {-1, 0, {-1, -1, -1, -1}},  // no controller, no hats
      {0, 208, {0, -1, -1, -1}},  // no direction
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "device " << c.device << " code " << c.code);
    JoySys s = two_controllers();
    s.keys[0].device = c.device;
    s.keys[0].button = c.code;
    for (int h = 1; h <= 4; ++h) EXPECT_EQ(input::joy_panel_hat_lamp(s, h), c.lamps[h - 1]) << "hat " << h;
  }
}

// Builds the images from a scripted backend through the real open, read and fill path, so the text
// functions can look names up in the device layer. The two controllers are added in order: the
// 259-character name is controller 0 and "Pad" is controller 1.
class JoyPanelTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    input::joy_use_backend(&backend);
    backend.add(long_name.c_str(), 4, 12, 1);
    backend.add("Pad", 2, 12, 2);
    // An assert in SetUp ends the test before any text is read from an unopened device layer.
    ASSERT_EQ(input::joy_open(), 0);
    const input::JoyDevice* table = nullptr;
    const int n = input::joy_read_all(&table);
    input::joy_fill_images(s.img, table, n);
  }
  void TearDown() override {
    // Closes the device layer before detaching the backend, the reverse of SetUp's order.
    input::joy_close();
    input::joy_use_backend(nullptr);
  }
  // Fills the buffer with '#' and tells the fill function it has only kPanelTextCapacity
  // characters. Byte kPanelTextCapacity is left for a terminator, so byte kPanelTextCapacity + 1
  // still holding '#' shows nothing went past. The returned string runs up to the terminator the
  // fill writes.
  std::string text(std::size_t (*fill)(char*, std::size_t, const JoySys&)) {
    char buf[input::kPanelTextCapacity + 1 + 8];
    std::fill(std::begin(buf), std::end(buf), '#');
    fill(buf, input::kPanelTextCapacity, s);
    EXPECT_EQ(buf[input::kPanelTextCapacity + 1], '#') << "written past the element";
    return buf;
  }
  input::testing::ScriptedBackend backend;
  std::string long_name = std::string(259, 'N');
  JoySys s{};
};

// An unassigned field reads five spaces and four dashes. A controller, axis or code that is not
// there keeps its number and underscores but gets no name. A name is cut to 60 characters after
// its five-character number field.
TEST_F(JoyPanelTexts, NamesAreBoundedAndLookedUpOnlyForWhatExists) {
  using input::joy_panel_button_text;
  using input::joy_panel_device_text;
  using input::joy_panel_key_device_text;
  const struct {
    const char* what;
    int axis_device, axis, key_device, code;
    std::size_t (*fill)(char*, std::size_t, const JoySys&);
    std::string expected;
  } cases[] = {
      {"a 259-character name is cut", 0, 0, -1, 0, joy_panel_device_text,
       " 0___" + std::string(60, 'N')},
      {"an axis channel not assigned", -1, 0, -1, 0, joy_panel_device_text, "     ----"},
      {"an axis past the controller's", 1, 2, -1, 0, joy_panel_device_text, "     ----"},
      {"the axis name", 1, 1, -1, 0, input::joy_panel_axis_text, " 1___Axis 1"},
      {"a key not assigned", 0, 0, -1, 0, joy_panel_key_device_text, "     ----"},
      {"a key on an absent controller", 0, 0, 5, 0, joy_panel_key_device_text, " 5___"},
      {"the controller's name", 0, 0, 1, 0, joy_panel_key_device_text, " 1___Pad"},
      {"a button", 0, 0, 1, 11, joy_panel_button_text, " 11__Button 11"},
      {"a code past the buttons", 0, 0, 1, 12, joy_panel_button_text, " 12__"},
      {"code 128 is no button", 0, 0, 1, 128, joy_panel_button_text, "128__"},
      {"a direction of the second hat", 0, 0, 1, 215, joy_panel_button_text, "215__Hat 1"},
      {"a direction past the hats", 0, 0, 0, 215, joy_panel_button_text, "215__"},
      {"no button of a key not assigned", 0, 0, -1, 3, joy_panel_button_text, "     ----"},
  };
  // Only the first axis and key channel change between rows, and each row sets all four of their
  // fields. The images from SetUp stay as they were.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.axes[0].device = c.axis_device;
    s.axes[0].axis = c.axis;
    s.keys[0].device = c.key_device;
    s.keys[0].button = c.code;
    EXPECT_EQ(text(c.fill), c.expected);
  }
}

// The channel texts follow the selected number. A key selection of 999 is held to the last key
// channel, so it shows channel 162's name.
TEST_F(JoyPanelTexts, ChannelNamesFollowTheirNumbers) {
  s.panel.selected_axis = 12;
  s.panel.selected_key = 92;
  EXPECT_EQ(text(input::joy_panel_axis_channel_text), "12___FLAPS HANDLE");
  EXPECT_EQ(text(input::joy_panel_key_channel_text), " 92___AZS TKS GA 1");
  s.panel.selected_key = 999;  // held to the channels
  EXPECT_EQ(text(input::joy_panel_key_channel_text), "162___UVO BAR+");
}

}  // namespace
