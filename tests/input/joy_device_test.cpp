// The device layer against a scripted backend: opening, the table's limits,
// each failure a controller interface can answer, and the neutral results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/joy_device.h"
#include "tests/input/scripted_joy.h"

namespace {

using input::testing::ScriptedBackend;
using input::testing::ScriptedStick;

class JoyDevices : public ::testing::Test {
 protected:
  // Every test starts with the scripted backend installed. TearDown closes before detaching it,
  // since closing is where controllers are released and the backend destroyed, as the failure test
  // checks.
  void SetUp() override { input::joy_use_backend(&backend); }
  void TearDown() override {
    input::joy_close();
    input::joy_use_backend(nullptr);
  }
  ScriptedBackend backend;
};

TEST_F(JoyDevices, OpensGameControllersWithTheirObjects) {
  // add takes a name and the counts of axes, buttons and hats, as the found counts below show.
  // With 8 axes, axes 6 and 7 are the sliders, so axis 7 reads sliders[1].
  ScriptedStick& stick = backend.add("Stick", 8, 3, 1);
  stick.state.axes[0] = -500;
  stick.state.sliders[1] = 777;
  stick.state.buttons[2] = 0x80;
  stick.state.povs[0] = 9000;
  // Only game controllers are opened: the keyboard is left out of the count of 2, and the wheel
  // listed after it becomes device 1.
  backend.add("Keyboard", 0, 100, 0, 0x13);  // not a game controller
  backend.add("Wheel", 2, 0, 0, 0x216);      // driving, subtype in the high byte

  ASSERT_EQ(input::joy_open(), 0);
  EXPECT_EQ(input::joy_open(), 0) << "a second open changes nothing";
  ASSERT_EQ(input::joy_device_count(), 2);
  EXPECT_STREQ(input::joy_device_name(0), "Stick");
  EXPECT_STREQ(input::joy_device_name(1), "Wheel");

  const input::JoyDevice* d = input::joy_read(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->axes_found, 8);
  EXPECT_EQ(d->axes[6].slider_tag, 0x10000);
  EXPECT_EQ(d->axes[7].slider_tag, 0x10001);
  EXPECT_EQ(d->buttons_found, 3);
  EXPECT_EQ(d->povs_found, 1);
  EXPECT_EQ(input::joy_axis_value(0, 0), -500);
  EXPECT_EQ(input::joy_axis_value(0, 7), 777);
  // A button state of 0x80 reads 1; the untouched button reads 0.
  EXPECT_EQ(input::joy_button_state(0, 2), 1);
  EXPECT_EQ(input::joy_button_state(0, 1), 0);
  EXPECT_EQ(input::joy_hat_value(0, 0), 9000);
  // Object kind 1 names a button and kind 2 a hat; kind 0 is an axis, as the axis-name checks
  // elsewhere show.
  EXPECT_STREQ(input::joy_object_name(0, 1, 2), "Button 2");
  EXPECT_STREQ(input::joy_object_name(0, 2, 0), "Hat 0");

  const input::JoyDevice* table = nullptr;
  // joy_read_all returns the count and points at the same table joy_read indexes, so device 0's
  // entry is its first element.
  EXPECT_EQ(input::joy_read_all(&table), 2);
  EXPECT_EQ(table, d);
  EXPECT_EQ(backend.updates, 1) << "one backend update per read of all";
}

TEST_F(JoyDevices, InvalidIndicesGiveTheNeutralResults) {
  backend.add("Stick", 2, 2, 1);
  ASSERT_EQ(input::joy_open(), 0);
  // -1, one past the last device and the table's capacity of 1024 are all outside. An invalid hat
  // reads -2, distinct from the -1 a centred hat reads.
  for (int device : {-1, 1, 1024}) {
    SCOPED_TRACE(device);
    EXPECT_EQ(input::joy_read(device), nullptr);
    EXPECT_EQ(input::joy_axis_value(device, 0), 0);
    EXPECT_EQ(input::joy_button_state(device, 0), 0);
    EXPECT_EQ(input::joy_hat_value(device, 0), -2);
    EXPECT_EQ(input::joy_device_name(device), nullptr);
    EXPECT_EQ(input::joy_object_name(device, 0, 0), nullptr);
  }
  // Index 2 is one past the 2 axes and the 2 buttons, and index 1 is one past the single hat.
  // Kinds 3 and -1 are no kind, and a negative index is refused.
  const struct {
    int kind, index;
  } objects[] = {{0, 2}, {1, 2}, {2, 1}, {3, 0}, {-1, 0}, {0, -1}};
  for (const auto& o : objects)
    EXPECT_EQ(input::joy_object_name(0, o.kind, o.index), nullptr) << o.kind << " " << o.index;
  EXPECT_EQ(input::joy_axis_value(0, 2), 0);
  EXPECT_EQ(input::joy_axis_value(0, -1), 0);
  EXPECT_EQ(input::joy_button_state(0, 128), 0);
  EXPECT_EQ(input::joy_button_state(0, -1), 0);
  EXPECT_EQ(input::joy_hat_value(0, 4), -2);
  EXPECT_EQ(input::joy_hat_value(0, -1), -2);
}

TEST_F(JoyDevices, HatsCentredOrPastAFullTurnReadCentred) {
  ScriptedStick& s = backend.add("Stick", 0, 0, 4);
  // Hat values 0 through 35999 pass through unchanged; 0xFFFF and 36000 both read centred, -1.
  s.state.povs[0] = 0xFFFF;
  s.state.povs[1] = 36000;
  s.state.povs[2] = 0;
  s.state.povs[3] = 35999;
  ASSERT_EQ(input::joy_open(), 0);
  input::joy_read(0);
  EXPECT_EQ(input::joy_hat_value(0, 0), -1);
  EXPECT_EQ(input::joy_hat_value(0, 1), -1);
  EXPECT_EQ(input::joy_hat_value(0, 2), 0);
  EXPECT_EQ(input::joy_hat_value(0, 3), 35999);
}

TEST_F(JoyDevices, OpeningFailures) {
  {
    ScriptedBackend b;
    // Creating the backend fails: open returns -1, nothing is counted, and since nothing was
    // created, close destroys nothing.
    b.create_fails = true;
    b.add("Stick", 2, 2, 0);
    input::joy_use_backend(&b);
    EXPECT_EQ(input::joy_open(), -1);
    EXPECT_EQ(input::joy_device_count(), 0);
    input::joy_close();
    EXPECT_FALSE(b.destroyed) << "nothing was created";
  }
  {
    ScriptedBackend b;
    // Enumeration fails after one controller was opened: open returns -2 and releases it, and
    // close still destroys the backend that was created.
    b.enumerate_fails = true;
    b.add("Stick", 2, 2, 0);
    input::joy_use_backend(&b);
    EXPECT_EQ(input::joy_open(), -2);
    EXPECT_EQ(input::joy_device_count(), 0);
    EXPECT_EQ(b.count_released(), 1) << "what enumeration opened is released";
    input::joy_close();
    EXPECT_TRUE(b.destroyed);
  }
  // A later open works.
  input::joy_use_backend(&backend);
  // A failed open leaves nothing behind that blocks the next one. Each inner backend was closed
  // before its scope ended.
  backend.add("Stick", 2, 2, 0);
  EXPECT_EQ(input::joy_open(), 0);
  EXPECT_EQ(input::joy_device_count(), 1);
}

TEST_F(JoyDevices, ControllersThatFailAStepAreSkippedOrLoseTheObject) {
  // A controller whose objects fail is opened and then released, and one whose open fails is never
  // opened. One whose ranges are refused is kept without its axes, and close releases it, making 2
  // released in all.
  backend.add("Objects fail", 2, 2, 0).objects_fail = true;
  backend.add("Open fails", 2, 2, 0).open_fails = true;
  backend.add("Range refused", 3, 1, 0).range_refused = true;
  ASSERT_EQ(input::joy_open(), 0);
  ASSERT_EQ(input::joy_device_count(), 1);
  EXPECT_STREQ(input::joy_device_name(0), "Range refused");
  EXPECT_TRUE(backend.sticks[0].released) << "an uncounted controller is released";
  const input::JoyDevice* d = input::joy_read(0);
  EXPECT_EQ(d->axes_found, 0) << "axes whose range was refused are skipped";
  EXPECT_EQ(d->buttons_found, 1);
  input::joy_close();
  EXPECT_EQ(backend.count_released(), 2);
  EXPECT_TRUE(backend.destroyed);
}

TEST_F(JoyDevices, TheTableStopsAtItsCapacity) {
  // 1025 controllers against a table of 1024: the last is neither opened nor counted, and close
  // releases exactly the 1024 that were opened.
  backend.sticks.reserve(1025);
  for (int i = 0; i < 1025; ++i) backend.add(("Stick " + std::to_string(i)).c_str(), 1, 1, 0);
  ASSERT_EQ(input::joy_open(), 0);
  EXPECT_EQ(input::joy_device_count(), 1024);
  EXPECT_EQ(backend.count_opened(), 1024) << "the 1025th is never opened";
  input::joy_close();
  EXPECT_EQ(backend.count_released(), 1024);
  EXPECT_EQ(input::joy_device_count(), 0);
}

TEST_F(JoyDevices, ObjectsBeyondTheReportedCountsAreNotAppended) {
  ScriptedStick& s = backend.add("Liar", 12, 200, 6);
  // The caps report 3 axes, 2 buttons and 1 hat, fewer than enumeration offers. Only that many of
  // each are kept, so axis index 3 has no name.
  s.caps = platform::JoyCaps{3, 2, 1};  // fewer than it enumerates
  s.state.povs[0] = 4500;
  ASSERT_EQ(input::joy_open(), 0);
  const input::JoyDevice* d = input::joy_read(0);
  EXPECT_EQ(d->axes_found, 3);
  EXPECT_EQ(d->buttons_found, 2);
  EXPECT_EQ(d->povs_found, 1);
  EXPECT_EQ(input::joy_object_name(0, 0, 3), nullptr);
}

TEST_F(JoyDevices, SlidersPastTheSecondReadZero) {
  // With 9 axes, indices 6 and 7 read the two sliders and index 8 reads 0.
  ScriptedStick& s = backend.add("Sliders", 9, 0, 0);
  s.state.sliders[0] = 100;
  s.state.sliders[1] = 200;
  ASSERT_EQ(input::joy_open(), 0);
  input::joy_read(0);
  EXPECT_EQ(input::joy_axis_value(0, 6), 100);
  EXPECT_EQ(input::joy_axis_value(0, 7), 200);
  EXPECT_EQ(input::joy_axis_value(0, 8), 0);
}

TEST_F(JoyDevices, ReadingALostOrUnpluggedController) {
  // lost_answers is how many acquire attempts answer lost, and a frame makes at most 3. So 2
  // losses end in an acquire on the third try, while 5 leave the device unavailable. A broken poll
  // or an unplugged controller stops after one attempt.
  const struct {
    const char* what;
    int lost_answers;
    bool poll_broken;
    bool unplugged;
    bool available;
    int acquires;
  } cases[] = {
      {"input lost twice, then acquired", 2, false, false, true, 3},
      {"input lost beyond the frame's attempts", 5, false, false, false, 3},
      {"poll failing for good", 0, true, false, false, 1},
      {"unplugged", 0, false, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedBackend b;
    ScriptedStick& s = b.add("Stick", 2, 4, 1);
    input::joy_use_backend(&b);
    ASSERT_EQ(input::joy_open(), 0);
    s.state.axes[0] = 1234;
    s.state.buttons[1] = 0x80;
    s.state.povs[0] = 18000;
    ASSERT_TRUE(input::joy_read(0)->available);

    s.state.axes[0] = -999;  // what the controller would say if it were reached
    // Dropping acquisition makes the next read try to acquire again.
    s.acquired = false;
    s.lost_answers = c.lost_answers;
    s.poll_broken = c.poll_broken;
    s.unplugged = c.unplugged;
    const input::JoyDevice* d = input::joy_read(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->available, c.available);
    EXPECT_EQ(s.acquires, c.acquires);
    if (c.available) {
      EXPECT_EQ(input::joy_axis_value(0, 0), -999);
    } else {
      EXPECT_EQ(input::joy_axis_value(0, 0), 1234) << "axes keep their values";
      EXPECT_EQ(input::joy_button_state(0, 1), 0) << "buttons read released";
      EXPECT_EQ(input::joy_hat_value(0, 0), -1) << "hats read centred";
      EXPECT_EQ(input::joy_device_count(), 1) << "it stays counted";
    }
    input::joy_close();
  }
  // Plugged in again: the next read acquires it.
  input::joy_use_backend(&backend);
  ScriptedStick& s = backend.add("Stick", 2, 4, 1);
  ASSERT_EQ(input::joy_open(), 0);
  // Unplugged, the read fails and the device stays in the table. Once plugged back in, the next
  // read acquires it and sees the new button state.
  s.unplugged = true;
  s.acquired = false;
  EXPECT_FALSE(input::joy_read(0)->available);
  s.unplugged = false;
  s.state.buttons[0] = 0x80;
  EXPECT_TRUE(input::joy_read(0)->available);
  EXPECT_EQ(input::joy_button_state(0, 0), 1);
}

TEST_F(JoyDevices, AxisValuesOutsideTheRangeAreHeldAtItsEnds) {
  ScriptedStick& s = backend.add("Stick", 2, 0, 0);
  s.state.axes[0] = 40000;
  // -2147483647 - 1 spells INT_MIN, because the literal 2147483648 does not fit in int. Both ends
  // clamp symmetrically, so the minimum reads -16383, not -16384.
  s.state.axes[1] = -2147483647 - 1;
  ASSERT_EQ(input::joy_open(), 0);
  input::joy_read(0);
  EXPECT_EQ(input::joy_axis_value(0, 0), 16383);
  EXPECT_EQ(input::joy_axis_value(0, 1), -16383);
}

}  // namespace
