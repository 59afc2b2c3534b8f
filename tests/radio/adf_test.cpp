// The ADFs stepped from explicit inputs: tuning, preset knobs and setters,
// the needle with and without a signal, and the bearing indicator's sources.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "frame/bcd.h"
#include "radio/adf.h"

namespace radio {
namespace {

// Non-finite readings for the cases that must leave the ADF state unchanged and finite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A simulator whose ADFs sit on `tenths` (0.1 kHz) with a signal and bearing.
AdfInputs tuned(std::uint32_t adf1, std::uint32_t adf2, double signal = 0.0,
                double bearing_rad = 0.0) {
  // Both receivers get the same signal and bearing, and the DC bus is on; the BCD16 words come
  // from the same helpers the gauge test's varget uses.
  AdfInputs in;
  const std::uint32_t f[2] = {adf1, adf2};
  for (std::size_t n = 0; n < 2; ++n) {
    in.rx[n].active = frame::adf_bcd16_active(f[n]);
    in.rx[n].extended = frame::adf_bcd16_extended(f[n]);
    in.rx[n].signal = signal;
    in.rx[n].bearing_rad = bearing_rad;
  }
  in.dc_bus = 1;
  return in;
}

TEST(AdfTuning, FollowsThePresetAndUndoesOutsideRetunes) {
  AdfState s;
  // The simulator untuned: both ADFs tune at once.
  std::array<AdfTune, 2> t = adf_step(s, tuned(0, 0));
  EXPECT_TRUE(t[0].send);
  EXPECT_EQ(t[0].value, 68419584u);  // 414.0 kHz
  EXPECT_TRUE(t[1].send);
  EXPECT_EQ(t[1].value, 57147392u);  // 368.0 kHz
  // Tuned: nothing more, power or not.
  t = adf_step(s, tuned(4140, 3680));
  EXPECT_FALSE(t[0].send);
  EXPECT_FALSE(t[1].send);
  // Somebody else retunes ADF 1: undone at the next frame.
  t = adf_step(s, tuned(2000, 3680));
  EXPECT_TRUE(t[0].send);
  EXPECT_EQ(t[0].value, 68419584u);
  EXPECT_FALSE(t[1].send);
  // The channel switch selects preset 2 (200.0 kHz).
  adf_set_channel(s.adf[0], 1);
  t = adf_step(s, tuned(4140, 3680));
  EXPECT_TRUE(t[0].send);
  EXPECT_EQ(t[0].value, frame::bcd32_encode(2000));
}

TEST(AdfTuning, SimulatorFrequencyFromTheTwoWords) {
  struct Case {
    double active, extended;
    std::uint32_t tenths;
  };
  // A NaN active word with 0x0105 gives 10005, an infinite extended word with 0x0414 gives 4140,
  // and -1 with 1e300 gives 0. Only 4140 matches ADF 1's preset, so every other case sends.
  const Case cases[] = {{0x0345, 0x0105, 13455}, {0x0414, 0, 4140}, {0x0368, 0, 3680},
                        {kNaN, 0x0105, 10005},      {-1.0, 1e300, 0},  {0x0414, kInf, 4140}};
  for (const Case& c : cases) {
    AdfState s;
    AdfInputs in = tuned(0, 0);
    in.rx[0].active = c.active;
    in.rx[0].extended = c.extended;
    const std::array<AdfTune, 2> t = adf_step(s, in);
    EXPECT_EQ(s.adf[0].adf_freq_sim, c.tenths) << c.active << " " << c.extended;
    EXPECT_EQ(t[0].send, c.tenths != 4140u);
  }
}

TEST(AdfPanel, PresetKnobsWrap) {
  struct Case {
    AdfPreset before;
    AdfDigit digit;
    int dir;
    AdfPreset after;
    std::uint32_t bcd32;  // of the preset after the click
  };
  // Hundreds wrap through 1..16 and tens through 0..9; units step by 5 through 0..95, with tenths
  // at 5 on the half steps, so 40 steps to 45 and 95 wraps to 0. Hundreds 10 encodes as the two
  // digits 10, giving 0x10140000.
  const Case cases[] = {
      {{16, 1, 40, 0}, AdfDigit::kHundreds, +1, {1, 1, 40, 0}, 18087936},
      {{1, 1, 40, 0}, AdfDigit::kHundreds, -1, {16, 1, 40, 0}, 370409472},
      {{9, 1, 40, 0}, AdfDigit::kHundreds, +1, {10, 1, 40, 0}, 0x10140000},
      {{4, 9, 40, 0}, AdfDigit::kTens, +1, {4, 0, 40, 0}, 0x04040000},
      {{4, 0, 40, 0}, AdfDigit::kTens, -1, {4, 9, 40, 0}, 0x04940000},
      {{4, 1, 95, 5}, AdfDigit::kUnits, +1, {4, 1, 0, 0}, 0x04100000},
      {{4, 1, 0, 0}, AdfDigit::kUnits, -1, {4, 1, 95, 5}, 0x04195000},
      {{4, 1, 40, 0}, AdfDigit::kUnits, +1, {4, 1, 45, 5}, 0x04145000},
  };
  for (const Case& c : cases) {
    // Each case runs on both presets, with the channel switch on the changed one so that
    // adf_preset_frequency reads it.
    for (int preset : {0, 1}) {
      Adf a = adf_at_start(0);
      a.preset[static_cast<std::size_t>(preset)] = c.before;
      a.adf_channel_switch = preset;
      adf_knob(a, preset, c.digit, c.dir);
      const AdfPreset& p = a.preset[static_cast<std::size_t>(preset)];
      EXPECT_EQ(p.hundreds, c.after.hundreds);
      EXPECT_EQ(p.tens, c.after.tens);
      EXPECT_EQ(p.units, c.after.units);
      EXPECT_EQ(p.tenths, c.after.tenths);
      EXPECT_EQ(frame::bcd32_encode(adf_preset_frequency(a)), c.bcd32) << c.bcd32;
    }
  }
}

TEST(AdfPanel, SettersKeepTheRanges) {
  struct Case {
    int h, t, u;
    AdfPreset kept;
  };
  // Out-of-range values are clamped, not wrapped: hundreds to 1..16, tens to 0..9, and units down
  // to a multiple of 5 and into 0..95. So 33 keeps 30, 0 hundreds keeps 1, and 97 keeps 95 with
  // tenths 5.
  const Case cases[] = {
      {4, 1, 40, {4, 1, 40, 0}},   {127, 1, 40, {16, 1, 40, 0}}, {-128, 1, 40, {1, 1, 40, 0}},
      {0, 1, 40, {1, 1, 40, 0}},   {4, 12, 40, {4, 9, 40, 0}},   {4, -1, 40, {4, 0, 40, 0}},
      {4, 1, 97, {4, 1, 95, 5}},   {4, 1, 33, {4, 1, 30, 0}},    {4, 1, -1, {4, 1, 0, 0}},
      {4, 1, 127, {4, 1, 95, 5}},
  };
  for (const Case& c : cases) {
    Adf a = adf_at_start(1);
    adf_set_preset(a, 1, c.h, c.t, c.u);
    const AdfPreset& p = a.preset[1];
    EXPECT_EQ(p.hundreds, c.kept.hundreds) << c.h << " " << c.t << " " << c.u;
    EXPECT_EQ(p.tens, c.kept.tens);
    EXPECT_EQ(p.units, c.kept.units);
    EXPECT_EQ(p.tenths, c.kept.tenths);
    a.adf_channel_switch = 1;
    // Whatever was set, the preset encodes as valid BCD32.
    EXPECT_TRUE(frame::bcd32_decode(frame::bcd32_encode(adf_preset_frequency(a))).has_value());
    // 16995 tenths is 1699.5 kHz, the preset {16, 9, 95, 5}.
    EXPECT_LE(adf_preset_frequency(a), 16995u);
  }
  // An index other than 0 or 1 changes nothing.
  Adf a = adf_at_start(0);
  adf_set_preset(a, 2, 9, 9, 90);
  adf_set_preset(a, -1, 9, 9, 90);
  // adf_at_start(0) starts with hundreds 4 on preset 1 and 2 on preset 2, and both are left as
  // they were.
  EXPECT_EQ(a.preset[0].hundreds, 4);
  EXPECT_EQ(a.preset[1].hundreds, 2);
  // Power and channel take any nonzero as on.
  adf_set_power(a, 7);
  adf_set_channel(a, -3);
  EXPECT_EQ(a.adf_power_switch, 1);
  EXPECT_EQ(a.adf_channel_switch, 1);
  adf_set_power(a, 0);
  EXPECT_EQ(a.adf_power_switch, 0);
}

TEST(AdfPanel, KeysAreMomentarySwitches) {
  // Channels 135..138: each button holds its switch at 1 while down; a
  // channel that stops being assigned lets its switch go.
  using V = input::KeyChannelView;
  // up and down differ only in the third field, and gone only in the first; gone releases a switch
  // even with the third field at 1.
  const V up{true, 0, 0}, down{true, 0, 1}, gone{false, 0, 1};
  const struct {
    const char* what;
    std::array<V, 4> keys;
    int power1, channel1, power2, channel2;
  } steps[] = {
      {"nothing pressed", {up, up, up, up}, 0, 0, 0, 0},
      {"ADF 1 power down", {down, up, up, up}, 1, 0, 0, 0},
      {"held: stays", {down, up, up, up}, 1, 0, 0, 0},
      {"ADF 2 channel down too", {down, up, up, down}, 1, 0, 0, 1},
      {"power released", {up, up, up, down}, 0, 0, 0, 1},
      {"channel unassigned while down", {up, up, up, gone}, 0, 0, 0, 0},
      {"ADF 1 channel and ADF 2 power", {up, down, down, up}, 0, 1, 1, 0},
  };
  AdfState s;
  // As the steps show, the four keys are, in order, ADF 1 power, ADF 1 channel, ADF 2 power and
  // ADF 2 channel.
  for (const auto& st : steps) {
    SCOPED_TRACE(st.what);
    adf_keys(s, st.keys);
    EXPECT_EQ(s.adf[0].adf_power_switch, st.power1);
    EXPECT_EQ(s.adf[0].adf_channel_switch, st.channel1);
    EXPECT_EQ(s.adf[1].adf_power_switch, st.power2);
    EXPECT_EQ(s.adf[1].adf_channel_switch, st.channel2);
  }
}

TEST(AdfPanel, PresetLampsNeedPowerAndTheirChannel) {
  struct Case {
    int power_switch, bus, channel;
    double lamp1, lamp2;
  };
  // In these cases a lamp is lit (0) only with the power switch on, the bus live and the channel
  // on its preset; otherwise it reads -1.
  const Case cases[] = {{1, 1, 0, 0.0, -1.0}, {1, 1, 1, -1.0, 0.0}, {0, 1, 0, -1.0, -1.0},
                        {1, 0, 1, -1.0, -1.0}};
  for (const Case& c : cases) {
    AdfState s;
    s.adf[0].adf_power_switch = c.power_switch;
    s.adf[0].adf_channel_switch = c.channel;
    AdfInputs in = tuned(4140, 3680);
    in.dc_bus = c.bus;
    adf_step(s, in);
    EXPECT_EQ(adf_preset_lamp(s.adf[0], 0), c.lamp1);
    EXPECT_EQ(adf_preset_lamp(s.adf[0], 1), c.lamp2);
  }
}

class AdfNeedle : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both ADFs are powered; the bus comes from tuned().
    s.adf[0].adf_power_switch = 1;
    s.adf[1].adf_power_switch = 1;
  }
  AdfState s;
};

TEST_F(AdfNeedle, PointsWithASignalAndSwings) {
  for (double t : {0.0, 0.3, 1.0, 12.5, 3600.0}) {
    AdfInputs in = tuned(4140, 3680, 2.0, 1.0);
    in.sim_time = t;
    adf_step(s, in);
    // 57.29578 is 1 rad in degrees. The swing is half the sum of two sines, at 2.91 and 2.0 rad/s
    // for ADF 1 and at 2.96 and 2.05 for ADF 2, so it stays within 1 degree either way.
    EXPECT_NEAR(s.adf[0].adf_needle, 57.29578 + 0.5 * (std::sin(2.91 * t) + std::sin(2.0 * t)),
                1e-9)
        << t;
    EXPECT_NEAR(s.adf[1].adf_needle,
                57.29578 + 0.5 * (std::sin(2.96 * t) + std::sin(2.05 * t)), 1e-9)
        << t;
  }
  // Bearings wrap into 0..360 before the swing.
  AdfInputs in = tuned(4140, 3680, 50.0, -1.0);
  adf_step(s, in);
  // -1 rad is -57.29578 degrees, which wraps to 302.70422; the expected value carries no swing
  // term, and the radial takes the same wrapped bearing.
  EXPECT_NEAR(s.adf[0].adf_needle, 360.0 - 57.29578, 1e-9);
  EXPECT_NEAR(s.adf[0].adf_radial, 360.0 - 57.29578, 1e-9);
}

TEST_F(AdfNeedle, WandersWithoutASignal) {
  AdfInputs in = tuned(4140, 3680, 1.0, 2.0);  // 1 is not above 1
  in.tick = 1000.0;
  adf_step(s, in);
  // Without a signal the needle moves by adf_wander for the tick in each frame, and the steps add
  // up: -0.53863 after one frame, twice that after two.
  EXPECT_NEAR(s.adf[0].adf_needle, -0.53863, 1e-5);
  adf_step(s, in);
  EXPECT_NEAR(s.adf[0].adf_needle, 2 * -0.53863, 1e-5);
  EXPECT_NEAR(s.adf[1].adf_needle, 2 * adf_wander(1, 1000), 1e-12);
  // Never more than 0.9825 a frame, whatever the tick.
  double most = 0.0;
  // Every tick in 0..399999 for both ADFs, and the int32 extremes, stay within 0.9825, and some
  // reach above 0.9.
  for (std::int32_t k = 0; k < 400000; ++k)
    for (int n : {0, 1}) most = std::fmax(most, std::fabs(adf_wander(n, k)));
  EXPECT_LE(most, 0.9825);
  EXPECT_GT(most, 0.9);
  for (std::int32_t k : {std::numeric_limits<std::int32_t>::max(),
                         std::numeric_limits<std::int32_t>::min()})
    EXPECT_LE(std::fabs(adf_wander(0, k)), 0.9825);
}

TEST_F(AdfNeedle, StandsUnpoweredOrOnReadingsThatAreNotNumbers) {
  adf_step(s, tuned(4140, 3680, 2.0, 1.0));
  const double before = s.adf[0].adf_needle;
  struct Case {
    const char* what;
    int power_switch;
    int bus;
    double bearing, signal, time, tick;
  };
  const Case cases[] = {
      {"switch off", 0, 1, 2.0, 2.0, 5.0, 100.0},
      {"bus dead", 1, 0, 2.0, 2.0, 5.0, 100.0},
      {"NaN bearing", 1, 1, kNaN, 2.0, 5.0, 100.0},
      {"infinite bearing", 1, 1, kInf, 2.0, 5.0, 100.0},
      {"NaN signal", 1, 1, 2.0, kNaN, 5.0, 100.0},
      {"NaN bearing, no signal", 1, 1, kNaN, 0.0, 5.0, 100.0},
      {"NaN time", 1, 1, 2.0, 2.0, kNaN, 100.0},
      {"infinite tick", 1, 1, 2.0, 0.0, 5.0, -kInf},
  };
  for (const Case& c : cases) {
    // Each case sets ADF 1's power switch itself and runs three frames, so the needle must also
    // hold over repeated bad frames.
    s.adf[0].adf_power_switch = c.power_switch;
    AdfInputs in = tuned(4140, 3680, c.signal, c.bearing);
    in.dc_bus = c.bus;
    in.sim_time = c.time;
    in.tick = c.tick;
    for (int frame = 0; frame < 3; ++frame) adf_step(s, in);
    // The needle keeps its value exactly, while the radial and signal only need to stay finite.
    EXPECT_EQ(s.adf[0].adf_needle, before) << c.what;
    EXPECT_TRUE(std::isfinite(s.adf[0].adf_radial)) << c.what;
    EXPECT_TRUE(std::isfinite(s.adf[0].adf_signal)) << c.what;
  }
  // A good reading moves it again.
  s.adf[0].adf_power_switch = 1;
  adf_step(s, tuned(4140, 3680, 2.0, 2.0));
  EXPECT_NE(s.adf[0].adf_needle, before);
}

TEST(UshDb, NeedleSources) {
  struct Case {
    UshSource in;
    double start;
    double source;
  };
  // In these cases the VOR bearing is taken in VOR mode with the receiver active and not on a
  // localizer, and ADF mode takes the ADF needle as it is; a non-finite chosen value leaves the
  // source at its start value.
  const Case cases[] = {
      {{1, 1, 0, 123.0, 45.0}, 7.0, 123.0},  // VOR mode, receiver active
      {{1, 0, 0, 123.0, 45.0}, 7.0, 7.0},    // receiver silent: unchanged
      {{1, 1, 1, 123.0, 45.0}, 7.0, 7.0},    // on a localizer: unchanged
      {{0, 1, 0, 123.0, 45.0}, 7.0, 45.0},   // ADF mode
      {{0, 0, 1, 123.0, -700.5}, 7.0, -700.5},  // the ADF needle is not wrapped
      {{0, 0, 0, 0.0, kNaN}, 7.0, 7.0},
      {{1, 1, 0, kInf, 45.0}, 7.0, 7.0},
  };
  for (const Case& c : cases) {
    UshDb u;
    u.source = {c.start, c.start};
    // The same input goes to both channels, so both sources follow one rule.
    ush_db_step(u, {c.in, c.in});
    EXPECT_EQ(u.source[0], c.source);
    EXPECT_EQ(u.source[1], c.source);
  }
  // The two sources start at 0 and 90.
  EXPECT_EQ(UshDb{}.source[0], 0.0);
  EXPECT_EQ(UshDb{}.source[1], 90.0);
}

}  // namespace
}  // namespace radio
