// The remaining radio gauges: the digital distance indicators DME (captain)
// and DME_2P (second pilot), the VHF radio panels COM_1_fr / COM_2_fr and the
// audio selector SPU_Pult.
//
// A distance indicator shows the distance the DME1-RSBN-DME2 switch of its
// crew station selects: the smoothed DME of radio_sys's channel, or the
// short-range navigation's slant range; without either it holds the last
// value and shows dashes (DME) or its memory lamp (DME_2P). The radio panels
// step the simulator's COM frequencies by key events and show them; the
// audio selector switches the simulator's identification audio by events
// sent every frame.
//
// Module-wide state is one RadiosState, stepped by dme_step, com_step and
// spu_step from their gauges every frame.
#pragma once

#include <array>
#include <cstdint>

#include "frame/gauge.h"

namespace frame {
class Module;
}

namespace radio {

struct DmeChannel;

struct DmeIndicator {
  int dme_memory = 1;            // no valid distance: the last one is held
  std::uint32_t dme_value = 0;   // metres
  std::uint32_t shown = 0;       // metres, or thousandths of a nautical mile
  std::array<int, 4> digit{};    // tenths, units, tens, hundreds
  int dme_unit_km = 1;           // DME only: 1 km, 0 NM
};

// The distance source of one frame: the crew station's DME channel and the
// short-range navigation's outputs.
struct DmeSource {
  int selector = 0;        // 0 DME 1, 1 RSBN, 2 DME 2
  int valid = 0;           // the channel's distance is valid
  double smoothed_m = 0.0;
  int rsbn_no_range = 1;
  double rsbn_slant_m = 0.0;
};
DmeSource dme_source(const DmeChannel& c, int rsbn_no_range, double rsbn_slant_m);

// Selection, memory, units (`miles`: thousandths of a nautical mile) and
// digits. Distances reach the digits truncated to whole metres, a value
// that is not a number or negative as 0.
void dme_step(DmeIndicator& d, const DmeSource& src, bool miles);

// Thousandths of a nautical mile in `metres`, truncated: metres x 1000 / 1852
// in integers, so that 18520 m is exactly 10.000 NM.
std::uint32_t metres_to_milli_nm(std::uint32_t metres);

// DME's digit pictures: digit + 2, at most 11; 1 dashes while the memory
// holds; 0 dark without the DC bus.
double dme_digit_picture(const DmeIndicator& d, std::size_t k, int dc_bus);

// Radio panels -------------------------------------------------------------------

struct ComPanel {
  int com_powered = 0;
  std::array<int, 4> digit{};  // bits 12-15 first; a nibble above 9 shows 9
  int com_25khz = 0;           // 5 when the last digit is 2 or 7 (25 kHz steps)
  int toggle_1 = 0;            // no function beyond their pictures
  int toggle_2 = 0;
};

// `breaker` is the radio's power flag, `bus_volts` variable 753, `freq` the
// simulator's frequency (23 / 870, BCD16).
void com_step(ComPanel& c, int breaker, double bus_volts, double freq);
// Digit, 25 kHz digit and lamp pictures: the value while powered, else -1
// (the lamp shows picture 11).
double com_picture(const ComPanel& c, double value);

enum class ComKnob { kMhzDown, kMhzUp, kKhzDown, kKhzUp };
// The event a knob of radio n (0, 1) sends.
frame::u32 com_knob_event(int n, ComKnob knob);

// Audio selector -----------------------------------------------------------------

struct SpuPanel {
  std::uint8_t spu_selector = 1;  // 0..5
  int spu_toggle = 0;             // shown inverted
  int spu_button = 0;             // flips on each press
};

inline constexpr frame::u32 kSpuButtonEvent = 66371;  // value 0 on every press

struct SpuInputs {
  int pointer_vor_1 = 0;  // AZS_ARK1_VOR1
  int pointer_vor_2 = 0;
  int mikron_1 = 0;       // "Micron 1 power"
  int mikron_2 = 0;
};
struct KeyEvent {
  frame::u32 id = 0;
  frame::u32 value = 0;
};
// The events of one frame, in order; returns how many of `out` are used
// (three or four).
std::size_t spu_step(const SpuPanel& s, const SpuInputs& in, std::array<KeyEvent, 4>& out);

// Module-wide state and the gauges ---------------------------------------------

struct RadiosState {
  std::array<DmeIndicator, 2> dme{};  // [0] DME, [1] DME_2P
  std::array<ComPanel, 2> com{};
  SpuPanel spu{};
};

RadiosState& radios();

// DME, DME_2P, COM_1_fr, COM_2_fr, SPU_Pult (radios_gauges.cpp).
void define_radios(frame::Module& m);

}  // namespace radio
