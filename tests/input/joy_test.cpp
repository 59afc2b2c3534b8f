// JoySYS's steps on small fixtures: the images of the controllers, the
// shaping of the axis channels, hats, key-channel states and the axis actions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "input/joy.h"

namespace {

using input::AxisChannel;
using input::JoyDevice;
using input::JoyEvents;
using input::JoySys;

// A controller record as the device layer leaves it, with its own objects.
struct FakeController {
  // The vectors own the object arrays that dev points into. A JoyDevice copied into a frame's
  // table still points here, so the controller must outlive the copy.
  std::vector<input::JoyObjectEntry> axes, buttons, povs;
  JoyDevice dev{};

  FakeController(int n_axes, int n_buttons, int n_hats) {
    axes.resize(static_cast<std::size_t>(n_axes));
    // Axis types cycle through the first six object types, so a seventh axis repeats the first
    // type.
    for (int a = 0; a < n_axes; ++a) axes[static_cast<std::size_t>(a)].type = static_cast<platform::JoyObjectType>(a % 6);
    buttons.resize(static_cast<std::size_t>(n_buttons));
    povs.resize(static_cast<std::size_t>(n_hats));
    dev.axes = axes.data();
    dev.axes_found = n_axes;
    dev.buttons = buttons.data();
    dev.buttons_found = n_buttons;
    dev.povs = povs.data();
    dev.povs_found = n_hats;
    // Every hat starts centred, so a hat reads as untouched unless a test sets it.
    for (std::uint32_t& p : dev.state.povs) p = platform::kPovCentred;
  }
};

struct Frame {
  JoySys s{};
  std::vector<JoyDevice> table;
  JoyEvents ev;
  double tick = 0.0;

  // Clears the events before each frame, so events() reports only what this frame sent.
  void run() {
    ev = JoyEvents{};
    input::JoyFrameIn in;
    in.tick = tick;
    in.table = table.data();
    in.count = static_cast<int>(table.size());
    input::joy_frame(s, in, ev);
  }
  std::vector<std::pair<frame::u32, std::int32_t>> events() const {
    std::vector<std::pair<frame::u32, std::int32_t>> out;
    for (int i = 0; i < ev.count; ++i)
      out.emplace_back(ev.list[static_cast<std::size_t>(i)].id,
                       static_cast<std::int32_t>(ev.list[static_cast<std::size_t>(i)].value));
    return out;
  }
  // The image keeps 256 button entries per controller, and a hat direction is one of those
  // entries, at its code.
  int hat_entry(int d, int code) const { return s.img.buttons[static_cast<std::size_t>(d * 256 + code)]; }
};

// Shaping ---------------------------------------------------------------------

TEST(JoyShaping, CurveGainCentreAndSmoothing) {
  // With linearity 2 the curve maps x to x² / 16383, so 8192 becomes 8192 × 8192 / 16383, a little
  // over 4096.25.
  constexpr double kCurve = 8192.0 * 8192.0 / 16383.0;  // 4096.25
  const struct {
    const char* what;
    double linearity, coef, center, filter;
    int invert;
    int axis;  // the controller's value (the channel inverts its sign)
    int frames;
    double out, smoothed;
  } cases[] = {
      {"linear", 1.0, 1.0, 0.0, 0.0, 1, -8192, 1, 8192.0, 8192.0},
      {"linearity 2 at 8192", 2.0, 1.0, 0.0, 0.0, 1, -8192, 1, kCurve, kCurve},
      {"the curve mirrored", 2.0, 1.0, 0.0, 0.0, 1, 8192, 1, -kCurve, -kCurve},
      {"inverted", 1.0, 1.0, 0.0, 0.0, -1, 8192, 1, 8192.0, 8192.0},
      {"centre 0.05 shifts the output", 1.0, 1.0, 0.05, 0.0, 1, 0, 1, -819.2, -819.2},
      {"filter 100 never moves", 1.0, 1.0, 0.0, 100.0, 1, -16383, 50, 0.0, 0.0},
      {"filter 50, one frame", 2.0, 1.0, 0.0, 50.0, 1, -8192, 1, kCurve / 2, kCurve / 2},
      {"filter 50, two frames", 2.0, 1.0, 0.0, 50.0, 1, -8192, 2, kCurve * 3 / 4, kCurve * 3 / 4},
      {"coef 2.5 at full deflection", 1.0, 2.5, 0.0, 0.0, 1, -16383, 1, 21300.0, 40957.5},
      {"limited below", 1.0, 2.5, 0.0, 0.0, 1, 16383, 1, -21300.0, -40957.5},
      {"zero stays zero whatever the curve", 0.0, 1.0, 0.0, 0.0, 1, 0, 1, 0.0, 0.0},
  };
  // The channel negates the controller's value unless invert is -1. Centre 0.05 shifts the output
  // by -0.05 × 16384 = -819.2. Filter 50 closes half the remaining gap each frame (1/2, then 3/4),
  // and filter 100 never moves. At coef 2.5, full deflection gives smoothed 16383 × 2.5 = 40957.5,
  // while out is held to ±21300.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AxisChannel ch;
    ch.linearity = c.linearity;
    ch.coef = c.coef;
    ch.center = c.center;
    ch.filter = c.filter;
    ch.invert = c.invert;
    for (int i = 0; i < c.frames; ++i) input::joy_shape(ch, c.axis);
    EXPECT_NEAR(ch.out, c.out, 1e-9);
    EXPECT_NEAR(ch.smoothed, c.smoothed, 1e-9);
  }
}

TEST(JoyShaping, AStepThatWouldNotBeFiniteKeepsTheChannel) {
  const struct {
    const char* what;
    double linearity, coef, center;
    int axis;
  } cases[] = {
      {"gain", 1.0, std::numeric_limits<double>::max(), 0.0, -16383},
      {"curve", -1e308, 1.0, 0.0, -1},
      {"centre", 1.0, 1.0, std::numeric_limits<double>::max(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AxisChannel ch;
    // A first, ordinary step leaves both values at 1000. The step with an overflowing parameter
    // must then leave them there instead of writing an infinity or NaN.
    input::joy_shape(ch, -1000);
    ch.linearity = c.linearity;
    ch.coef = c.coef;
    ch.center = c.center;
    input::joy_shape(ch, c.axis);
    EXPECT_DOUBLE_EQ(ch.out, 1000.0);
    EXPECT_DOUBLE_EQ(ch.smoothed, 1000.0);
  }
}

// Images and channels -------------------------------------------------------------

TEST(JoyImages, HatDirectionsLatchUntilTheHatMoves) {
  // Each of a hat's eight directions covers a 45° sector from north: 4500 and 8999 are both sector
  // 1 (code 201), and 31500 is sector 7. Centred, 0xFFFF in the low word, or 36000 and above clear
  // all eight entries. The last hat's last direction is 200 + 10 × 3 + 7 = 237.
  FakeController c(0, 0, 4);
  Frame f;
  f.table.push_back(c.dev);
  const struct {
    int hat;
    std::uint32_t value;
    int set_code;  // the entry set afterwards, -1 none of the hat's eight
  } steps[] = {
      {0, 4500, 201},   // north-east: entry 1
      {0, 4500, 201},   // unchanged
      {0, 8999, 201},   // same sector
      {0, platform::kPovCentred, -1},  // centre clears all eight
      {0, 31500, 207},
      {0, 0xFFFF, -1},  // centred in the low word
      {0, 36000, -1},   // past a full turn: centred, not the next hat's entry
      {3, 31500, 237},  // the last hat's last direction
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.value);
    // The state is set in the table's copy, which is what joy_frame reads, not in the
    // FakeController's own dev.
    f.table[0].state.povs[st.hat] = st.value;
    f.run();
    const int base = 200 + 10 * st.hat;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(f.hat_entry(0, base + k), base + k == st.set_code ? 1 : 0);
    EXPECT_EQ(f.hat_entry(0, 210), 0) << "the next hat's entries stay clear";
  }
}

// A hat already off centre on the first frame counts as a change: 18000 is sector 4, so entry 204
// is set.
TEST(JoyImages, AHatHeldFromTheStartLatches) {
  FakeController c(0, 0, 1);
  c.dev.state.povs[0] = 18000;
  Frame f;
  f.table.push_back(c.dev);
  f.run();
  EXPECT_EQ(f.hat_entry(0, 204), 1);
}

// Capping matters beyond the counts. A fifth hat would write codes 240..247, and a ninth would
// reach past 255 into the next controller. Holding the hats to 4 keeps the highest code at 237,
// and the checks on entries 255 and 256 confirm it. Counts of -1 become 0 objects.
TEST(JoyImages, CountsAreCappedToTheImages) {
  FakeController big(20, 200, 9);
  big.dev.axes_found = 20;
  for (int b = 0; b < 128; ++b) big.dev.state.buttons[b] = 0x80;
  for (std::uint32_t& p : big.dev.state.povs) p = 0;
  FakeController broken(2, 2, 2);
  broken.dev.axes_found = -1;  // its arrays could not be made
  broken.dev.buttons_found = -1;
  broken.dev.povs_found = -1;
  input::JoyImages img{};
  std::vector<JoyDevice> table(17, big.dev);
  table[1] = broken.dev;
  input::joy_fill_images(img, table.data(), 17);
  EXPECT_EQ(img.count, 16) << "the control layer reads 16 controllers";
  EXPECT_EQ(img.axis_count[0], 16);
  EXPECT_EQ(img.button_count[0], 128);
  EXPECT_EQ(img.hat_count[0], 4);
  EXPECT_EQ(img.axis_count[1], 0);
  EXPECT_EQ(img.button_count[1], 0);
  EXPECT_EQ(img.hat_count[1], 0);
  EXPECT_EQ(img.buttons[255], 0) << "no hat writes past its controller's image";
  EXPECT_EQ(img.buttons[256], 0) << "nor into the next controller's buttons";
}

TEST(JoyChannels, OutOfRangeAssignmentsReadNothing) {
  FakeController c(2, 4, 1);
  c.dev.state.buttons[3] = 0x80;
  c.dev.state.povs[0] = 9000;
  c.dev.state.axes[1] = -16383;
  Frame f;
  f.table.push_back(c.dev);
  const struct {
    int device, button, state, assigned;
  } keys[] = {
      {0, 3, 1, 1},    {0, 2, 0, 1},   {0, 202, 1, 1},  // a button, a released one, a hat direction
      {-1, 3, 0, 0},   {1, 3, 0, 0},   {16, 3, 0, 0},   // not assigned, absent, a 17th controller
      {0, 256, 0, 0},  {0, -1, 0, 0},  {-7, 3, 0, 0},
  };
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    // key_at and axis_at take channel numbers from 1, so row i fills channel i + 1.
    input::KeyChannel& k = input::key_at(f.s, static_cast<int>(i) + 1);
    k.device = keys[i].device;
    k.button = keys[i].button;
  }
  const struct {
    int device, axis, assigned;
  } axes[] = {{0, 1, 1}, {0, 2, 0}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {16, 0, 0}};
  for (std::size_t i = 0; i < std::size(axes); ++i) {
    AxisChannel& a = input::axis_at(f.s, static_cast<int>(i) + 1);
    a.device = axes[i].device;
    a.axis = axes[i].axis;
  }
  f.run();
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    SCOPED_TRACE(i);
    const input::KeyChannel& k = input::key_at(f.s, static_cast<int>(i) + 1);
    EXPECT_EQ(k.state, keys[i].state);
    EXPECT_EQ(k.assigned, keys[i].assigned);
  }
  for (std::size_t i = 0; i < std::size(axes); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(input::axis_at(f.s, static_cast<int>(i) + 1).assigned, axes[i].assigned);
  }
  // The one axis assignment in range reads the controller's -16383, which the channel negates to
  // 16383.
  EXPECT_DOUBLE_EQ(input::axis_at(f.s, 1).out, 16383.0);
}

// With an empty table, any device index is out of range, so channels pointing at controller 0 stay
// unassigned and no event is sent.
TEST(JoyChannels, WithoutControllersNothingIsAssignedOrSent) {
  Frame f;
  input::axis_at(f.s, 7).device = 0;
  input::key_at(f.s, 53).device = 0;
  f.run();
  EXPECT_EQ(input::axis_at(f.s, 7).assigned, 0);
  EXPECT_EQ(input::key_at(f.s, 53).assigned, 0);
  EXPECT_EQ(f.ev.count, 0);
}

TEST(JoyChannels, AnUnassignedChannelKeepsItsLastOutput) {
  FakeController c(1, 0, 0);
  c.dev.state.axes[0] = -5000;
  Frame f;
  f.table.push_back(c.dev);
  AxisChannel& a = input::axis_at(f.s, 1);
  a.device = 0;
  f.run();
  EXPECT_DOUBLE_EQ(a.out, 5000.0);
  // Axis 3 is past the controller's one axis, so the channel becomes unassigned and out keeps 5000
  // even though the axis went to 0.
  a.axis = 3;
  f.table[0].state.axes[0] = 0;
  f.run();
  EXPECT_EQ(a.assigned, 0);
  EXPECT_DOUBLE_EQ(a.out, 5000.0);
}

// Axis actions ---------------------------------------------------------------------

TEST(JoyAxisActions, SpoilerBrakesAndFlapsHandle) {
  const struct {
    int channel;
    double out;
    std::vector<std::pair<frame::u32, std::int32_t>> events;
    int flaps;
  } cases[] = {
      {7, 4096.25, {{65786, 10239}}, 0},
      {7, -21300.0, {{65786, 0}}, 0},
      {7, 21300.0, {{65786, 16383}}, 0},
      {9, 1000.7, {{66387, -1000}}, 0},
      {10, -16383.0, {{66388, 16383}}, 0},
      {12, 0.0, {}, 8191},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    JoySys s{};
    AxisChannel& a = input::axis_at(s, c.channel);
    a.assigned = 1;
    a.out = c.out;
    JoyEvents ev;
    input::joy_axis_actions(s, ev);
    std::vector<std::pair<frame::u32, std::int32_t>> seen;
    for (int i = 0; i < ev.count; ++i)
      seen.emplace_back(ev.list[static_cast<std::size_t>(i)].id,
                        static_cast<std::int32_t>(ev.list[static_cast<std::size_t>(i)].value));
    EXPECT_EQ(seen, c.events);
    EXPECT_EQ(s.flaps_handle, c.flaps);
    EXPECT_EQ(s.flaps_handle_assigned, c.channel == 12 ? 1 : 0);
  }
}

// Differential brakes from channel 11 against the rudder (channel 3).
class DiffBrakes : public ::testing::Test {
 protected:
  // The brake channel's output is negated into the brake value b = 16383. The rudder is given coef
  // 1, which sets the rudder threshold the frames are compared against.
  DiffBrakes() {
    brake().assigned = 1;
    brake().out = -16383.0;  // b = 16383
    rudder().assigned = 1;
    rudder().coef = 1.0;
  }
  AxisChannel& brake() { return input::axis_at(s, 11); }
  AxisChannel& rudder() { return input::axis_at(s, 3); }
  // One frame; tick advances when `new_tick`. Returns the frame's events.
  std::vector<std::pair<frame::u32, std::int32_t>> frame(bool new_tick) {
    // prev_tick takes the current tick before any advance, so the actions see a new tick only when
    // `new_tick` moves it.
    s.prev_tick = s.tick;
    if (new_tick) ++s.tick;
    JoyEvents ev;
    input::joy_axis_actions(s, ev);
    std::vector<std::pair<frame::u32, std::int32_t>> out;
    for (int i = 0; i < ev.count; ++i)
      out.emplace_back(ev.list[static_cast<std::size_t>(i)].id,
                       static_cast<std::int32_t>(ev.list[static_cast<std::size_t>(i)].value));
    return out;
  }
  JoySys s{};
  using Events = std::vector<std::pair<frame::u32, std::int32_t>>;
};

TEST_F(DiffBrakes, FullRightRudderReleasesTheRightBrakeOneStepPerTick) {
  rudder().out = 0.0;
  EXPECT_EQ(frame(true), (Events{{66387, 16383}, {66388, 16383}}));
  rudder().out = 21300.0;
  for (int tick = 1; tick <= 35; ++tick) frame(true);
  // The right brake starts at 16383 and drops 910 per tick. After 36 ticks it reads 16383 - 36 ×
  // 910 = -16377, and the next step is held at the floor, -16384.
  EXPECT_EQ(frame(true), (Events{{66387, 16383}, {66388, -16377}})) << "36th tick";
  EXPECT_EQ(frame(true), (Events{{66387, 16383}, {66388, -16384}})) << "37th tick";
  // Without a new tick the side being released sends nothing, while the other side is still sent.
  EXPECT_EQ(frame(false), (Events{{66387, 16383}})) << "no new tick: the right brake is not sent";
  EXPECT_EQ(frame(true), (Events{{66387, 16383}, {66388, -16384}})) << "held at the floor";
}

TEST_F(DiffBrakes, FullLeftRudderReleasesTheLeftBrake) {
  rudder().out = 0.0;
  frame(true);
  rudder().out = -21300.0;
  // Full left rudder takes 910 from the other brake on the first tick, the mirror of the
  // full-right test.
  EXPECT_EQ(frame(true), (Events{{66387, 16383 - 910}, {66388, 16383}}));
  EXPECT_EQ(frame(false), (Events{{66388, 16383}}));
}

// With the rudder unassigned its output is ignored, and both brakes send b even without a new
// tick.
TEST_F(DiffBrakes, WithoutARudderBothBrakesFollowTheAxis) {
  rudder().assigned = 0;
  rudder().out = 21300.0;
  EXPECT_EQ(frame(false), (Events{{66387, 16383}, {66388, 16383}}));
}

}  // namespace
