// The distance indicators, the VHF radio panels and the audio selector
// stepped from explicit inputs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "radio/radios.h"

namespace radio {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds a source whose RSBN range is absent by default (no_range 1), so cases must pass it
// explicitly to get an RSBN reading.
DmeSource dme(int selector, int valid, double smoothed_m, int no_range = 1,
              double slant_m = 0.0) {
  DmeSource s;
  s.selector = selector;
  s.valid = valid;
  s.smoothed_m = smoothed_m;
  s.rsbn_no_range = no_range;
  s.rsbn_slant_m = slant_m;
  return s;
}

std::array<double, 4> pictures(const DmeIndicator& d, int bus) {
  // Positions 0–3 run from tenths up to hundreds, the reverse of the order shows() takes them in.
  return {dme_digit_picture(d, 0, bus), dme_digit_picture(d, 1, bus),
          dme_digit_picture(d, 2, bus), dme_digit_picture(d, 3, bus)};
}

// Pictures of a reading hundreds, tens, units, tenths: digit + 2.
std::array<double, 4> shows(int hundreds, int tens, int units, int tenths) {
  return {tenths + 2.0, units + 2.0, tens + 2.0, hundreds + 2.0};
}

TEST(DmeIndicator, SourcesUnitsAndDigits) {
  struct Case {
    const char* what;
    DmeSource src;
    bool miles;
    int bus;
    std::array<double, 4> pics;
  };
  // Picture 1 is a dash, shown when the source is invalid; picture 0 is dark, shown when there is
  // no bus.
  const std::array<double, 4> dashes{1, 1, 1, 1};
  const std::array<double, 4> dark{0, 0, 0, 0};
  // Readings are truncated to tenths of a unit. 30187.9 m shows 30.1 km, or 16.2 NM. Only the last
  // four digits appear: 1234.5 km shows 234.5, and infinity, held as 2147483647 m, shows 483.6.
  // Selector 0 reads DME 1, selector 2 reads DME 2, selector 1 reads the RSBN slant range, and
  // selector 3 shows dashes.
  const Case cases[] = {
      {"no source", dme(0, 0, 30187.0), false, 1, dashes},
      {"RSBN without range", dme(1, 1, 30187.0, 1, 5000.0), false, 1, dashes},
      {"no bus", dme(0, 1, 30187.0), false, 0, dark},
      {"no bus, no source", dme(0, 0, 30187.0), false, 0, dark},
      {"DME 1 km", dme(0, 1, 30187.9), false, 1, shows(0, 3, 0, 1)},
      {"DME 1 NM", dme(0, 1, 30187.9), true, 1, shows(0, 1, 6, 2)},
      {"DME 2 10 NM", dme(2, 1, 18520.0), true, 1, shows(0, 1, 0, 0)},
      {"RSBN km", dme(1, 0, 1.0, 0, 55855.0), false, 1, shows(0, 5, 5, 8)},
      {"RSBN NM", dme(1, 0, 1.0, 0, 55855.0), true, 1, shows(0, 3, 0, 1)},
      {"selector 3", dme(3, 1, 30187.0, 0, 55855.0), false, 1, dashes},
      {"beyond the digits", dme(0, 1, 1234567.0), false, 1, shows(2, 3, 4, 5)},
      {"NaN distance", dme(0, 1, kNaN), false, 1, shows(0, 0, 0, 0)},
      {"negative distance", dme(0, 1, -50.0), false, 1, shows(0, 0, 0, 0)},
      {"infinite distance", dme(0, 1, kInf), false, 1, shows(4, 8, 3, 6)},  // 2147483647 m
  };
  for (const Case& c : cases) {
    DmeIndicator d;
    dme_step(d, c.src, c.miles);
    EXPECT_EQ(pictures(d, c.bus), c.pics) << c.what;
  }
}

TEST(DmeIndicator, MemoryHoldsTheLastDistance) {
  DmeIndicator d;
  dme_step(d, dme(0, 1, 30187.0), false);
  EXPECT_EQ(d.dme_memory, 0);
  dme_step(d, dme(0, 0, 99999.0), false);
  // An invalid source turns the memory on and keeps the last valid distance in metres.
  EXPECT_EQ(d.dme_memory, 1);
  EXPECT_EQ(d.dme_value, 30187u);
  // The held value still converts, for the drums that show it.
  dme_step(d, dme(1, 0, 0.0, 1, 0.0), true);
  EXPECT_EQ(d.dme_value, 30187u);
  // 30187 m × 0.5399568 = 16299.6, truncated to 16299 thousandths of a mile.
  EXPECT_EQ(d.shown, 16299u);
}

TEST(DmeIndicator, MilesAreExactAtEveryMultipleOf463Metres) {
  // 463 m is exactly a quarter of a nautical mile, so multiples of 463 m convert to whole
  // multiples of 250.
  EXPECT_EQ(metres_to_milli_nm(18520), 10000u);
  EXPECT_EQ(metres_to_milli_nm(463), 250u);
  EXPECT_EQ(metres_to_milli_nm(1852), 1000u);
  EXPECT_EQ(metres_to_milli_nm(0xFFFFFFFFu), 2319096811u);  // no overflow
  // Elsewhere it agrees with truncating metres x 0.5399568034557235.
  int differ = 0;
  for (std::uint32_t m = 0; m < 1000000; ++m) {
    const auto product = static_cast<std::uint32_t>(m * 0.5399568034557235);
    const std::uint32_t exact = metres_to_milli_nm(m);
    if (m % 463 != 0) {
      ASSERT_EQ(exact, product) << m;
    } else if (exact != product) {
      // At multiples of 463 m the floating product can fall one short of the exact result. The
      // count below checks that this happens at least once.
      ASSERT_EQ(exact, product + 1) << m;
      ++differ;
    }
  }
  EXPECT_GT(differ, 0);
}

TEST(ComPanel, PowerDigitsAnd25KhzStep) {
  struct Case {
    const char* what;
    int breaker;
    double volts;
    double freq;
    std::array<double, 4> digits;
    double khz25;
    double lamp;
  };
  const std::array<double, 4> blank{-1, -1, -1, -1};
  // Each hexadecimal nibble is a digit: 0x2212 shows 2 2 1 2. A nibble above 9 shows 9, and NaN
  // shows zeros. The 25 kHz picture is 5 for 122.125 and 118.075, and 0 for 121.50. With the
  // breaker off, 20 V or NaN volts, every picture, the lamp's 11 included, is -1.
  const Case cases[] = {
      {"122.125", 1, 28.0, 0x2212, {2, 2, 1, 2}, 5, 11},
      {"118.075", 1, 28.0, 0x1807, {1, 8, 0, 7}, 5, 11},
      {"121.50", 1, 28.0, 0x2150, {2, 1, 5, 0}, 0, 11},
      {"damaged nibbles", 1, 28.0, 0xA2F4, {9, 2, 9, 4}, 0, 11},
      {"NaN frequency", 1, 28.0, kNaN, {0, 0, 0, 0}, 0, 11},
      {"breaker off", 0, 28.0, 0x2212, blank, -1, -1},
      {"20 V", 1, 20.0, 0x2212, blank, -1, -1},
      {"NaN volts", 1, kNaN, 0x2212, blank, -1, -1},
  };
  for (const Case& c : cases) {
    ComPanel p;
    com_step(p, c.breaker, c.volts, c.freq);
    for (std::size_t k = 0; k < 4; ++k)
      EXPECT_EQ(com_picture(p, p.digit[k]), c.digits[k]) << c.what << " digit " << k;
    EXPECT_EQ(com_picture(p, p.com_25khz), c.khz25) << c.what;
    EXPECT_EQ(com_picture(p, 11.0), c.lamp) << c.what;
  }
}

TEST(ComPanel, KnobEvents) {
  EXPECT_EQ(com_knob_event(0, ComKnob::kMhzDown), 65636u);
  EXPECT_EQ(com_knob_event(0, ComKnob::kMhzUp), 65637u);
  EXPECT_EQ(com_knob_event(0, ComKnob::kKhzDown), 65638u);
  EXPECT_EQ(com_knob_event(0, ComKnob::kKhzUp), 65639u);
  EXPECT_EQ(com_knob_event(1, ComKnob::kMhzDown), 66436u);
  EXPECT_EQ(com_knob_event(1, ComKnob::kMhzUp), 66437u);
  EXPECT_EQ(com_knob_event(1, ComKnob::kKhzDown), 66438u);
  // The second panel's kHz-up event skips 66439, so its ids do not follow the same pattern as the
  // first panel's.
  EXPECT_EQ(com_knob_event(1, ComKnob::kKhzUp), 66440u);
}

TEST(SpuPanel, EventsEveryFrame) {
  using Events = std::vector<std::pair<frame::u32, frame::u32>>;
  struct Case {
    int selector;
    SpuInputs in;  // pointer 1, pointer 2, Micron 1, Micron 2
    Events events;
  };
  // Each frame sends 65847, 65848 and 65851; selector 2 adds 66463 and selector 0 adds 66464. Only
  // selectors 4 and 5 pass non-zero values. Selector 4 passes pointer 1, and passes Micron 1 only
  // while Micron 2 is off. Selector 5 passes pointer 2, and passes Micron 2 only while Micron 1 is
  // off.
  const Case cases[] = {
      {1, {0, 0, 0, 0}, {{65847, 0}, {65848, 0}, {65851, 0}}},
      {1, {1, 1, 1, 0}, {{65847, 0}, {65848, 0}, {65851, 0}}},
      {2, {0, 0, 0, 0}, {{65847, 0}, {65848, 0}, {65851, 0}, {66463, 0}}},
      {0, {0, 0, 0, 0}, {{65847, 0}, {65848, 0}, {65851, 0}, {66464, 0}}},
      {3, {1, 1, 1, 1}, {{65847, 0}, {65848, 0}, {65851, 0}}},
      {4, {1, 0, 0, 0}, {{65847, 1}, {65848, 0}, {65851, 0}}},
      {4, {0, 0, 1, 0}, {{65847, 0}, {65848, 0}, {65851, 1}}},
      {4, {0, 0, 1, 1}, {{65847, 0}, {65848, 0}, {65851, 0}}},  // both Microns
      {4, {0, 0, 0, 1}, {{65847, 0}, {65848, 0}, {65851, 0}}},
      {5, {0, 1, 0, 0}, {{65847, 0}, {65848, 1}, {65851, 0}}},
      {5, {0, 0, 0, 1}, {{65847, 0}, {65848, 0}, {65851, 1}}},
      {5, {1, 0, 1, 0}, {{65847, 0}, {65848, 0}, {65851, 0}}},
  };
  for (const Case& c : cases) {
    SpuPanel p;
    p.spu_selector = static_cast<std::uint8_t>(c.selector);
    // Four slots hold the most events any selector sends; spu_step returns how many it filled.
    std::array<KeyEvent, 4> out{};
    const std::size_t n = spu_step(p, c.in, out);
    Events got;
    for (std::size_t k = 0; k < n; ++k) got.emplace_back(out[k].id, out[k].value);
    EXPECT_EQ(got, c.events) << "selector " << c.selector;
  }
}

}  // namespace
}  // namespace radio
