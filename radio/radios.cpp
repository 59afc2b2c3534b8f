/*
 * Turns each frame's inputs into the radio gauges' state. dme_step picks, holds, converts and
 * splits a distance for dme_digit_picture, com_step decodes the COM frequency's BCD digits, and
 * spu_step lists the audio selector's events. None of them keeps state of its own: callers pass in
 * RadiosState's structs and send the events themselves.
 */
#include "radio/radios.h"

#include <algorithm>
#include <cmath>

#include "frame/bcd.h"
#include "frame/numeric.h"
#include "radio/radio_sys.h"
#include "systems/state.h"

namespace radio {
namespace {

constexpr int kSelectorDme1 = 0;
constexpr int kSelectorRsbn = 1;
constexpr int kSelectorDme2 = 2;

// Whole metres of a distance: truncated; negative or not a number gives 0.
std::uint32_t whole_metres(double m) {
  // std::max stops a negative int from wrapping to a huge unsigned value in the cast.
  return static_cast<std::uint32_t>(std::max(0, frame::to_int(m)));
}

}  // namespace

DmeSource dme_source(const DmeChannel& c, int rsbn_no_range, double rsbn_slant_m) {
  DmeSource s;
  s.selector = c.selector;
  s.valid = c.valid;
  s.smoothed_m = c.smoothed_m;
  s.rsbn_no_range = rsbn_no_range;
  s.rsbn_slant_m = rsbn_slant_m;
  return s;
}

std::uint32_t metres_to_milli_nm(std::uint32_t metres) {
  // Widening to 64 bits keeps metres x 1000 from overflowing above about 4.29 million metres.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(metres) * 1000u / 1852u);
}

void dme_step(DmeIndicator& d, const DmeSource& src, bool miles) {
  if ((src.selector == kSelectorDme1 || src.selector == kSelectorDme2) && src.valid == 1) {
    d.dme_value = whole_metres(src.smoothed_m);
    d.dme_memory = 0;
  } else if (src.selector == kSelectorRsbn && src.rsbn_no_range == 0) {
    d.dme_value = whole_metres(src.rsbn_slant_m);
    d.dme_memory = 0;
  } else {
    d.dme_memory = 1;
  }
  const std::uint32_t v = miles ? metres_to_milli_nm(d.dme_value) : d.dme_value;
  d.shown = v;
  // The lowest two places are dropped. 12345 m gives digits {3, 2, 1, 0}, read as 012.3 km; in
  // miles, 6665 gives {6, 6, 0, 0}, read as 06.6 NM.
  d.digit = {static_cast<int>((v % 1000u) / 100u), static_cast<int>((v % 10000u) / 1000u),
             static_cast<int>((v % 100000u) / 10000u),
             static_cast<int>((v % 1000000u) / 100000u)};
}

double dme_digit_picture(const DmeIndicator& d, std::size_t k, int dc_bus) {
  if (dc_bus != 1) return 0.0;
  if (d.dme_memory == 1) return 1.0;
  // Picture 0 is dark and 1 is dashes, so digits 0..9 map to pictures 2..11. An index past the
  // four digits reads digit 0.
  return std::min(d.digit[k < d.digit.size() ? k : 0] + 2, 11);
}

void com_step(ComPanel& c, int breaker, double bus_volts, double freq) {
  c.com_powered = (breaker != 0 && frame::bus_powered(bus_volts) == 1) ? 1 : 0;
  const std::array<std::uint32_t, 4> nibbles = frame::bcd16_digits(frame::bcd16_word(freq));
  for (std::size_t k = 0; k < nibbles.size(); ++k)
    c.digit[k] = static_cast<int>(std::min<std::uint32_t>(nibbles[k], 9));
  c.com_25khz = (c.digit[3] == 2 || c.digit[3] == 7) ? 5 : 0;
}

double com_picture(const ComPanel& c, double value) { return c.com_powered == 1 ? value : -1.0; }

frame::u32 com_knob_event(int n, ComKnob knob) {
  static constexpr frame::u32 kEvents[2][4] = {{65636, 65637, 65638, 65639},
                                               {66436, 66437, 66438, 66440}};
  // Any n other than 0 takes the second row. The column follows ComKnob's order, so reordering the
  // enum changes the events sent.
  return kEvents[n == 0 ? 0 : 1][static_cast<int>(knob)];
}

std::size_t spu_step(const SpuPanel& s, const SpuInputs& in, std::array<KeyEvent, 4>& out) {
  const int sel = s.spu_selector;
  const bool micron_1_alone = in.mikron_1 == 1 && in.mikron_2 == 0;
  const bool micron_2_alone = in.mikron_1 == 0 && in.mikron_2 == 1;
  // All three events go out every frame with 0 or 1, so leaving a position sends 0. Identification
  // also needs that position's VOR pointer switch off and only its own receiver's Mikron powered.
  const bool ident = (sel == 4 && in.pointer_vor_1 == 0 && micron_1_alone) ||
                     (sel == 5 && in.pointer_vor_2 == 0 && micron_2_alone);
  out[0] = KeyEvent{65847, (sel == 4 && in.pointer_vor_1 == 1) ? 1u : 0u};
  out[1] = KeyEvent{65848, (sel == 5 && in.pointer_vor_2 == 1) ? 1u : 0u};
  out[2] = KeyEvent{65851, ident ? 1u : 0u};
  if (sel == 2) {
    out[3] = KeyEvent{66463, 0};
    return 4;
  }
  if (sel == 0) {
    out[3] = KeyEvent{66464, 0};
    return 4;
  }
  return 3;
}

}  // namespace radio
