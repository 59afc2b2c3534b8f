// The distance indicators DME and DME_2P, the VHF radio panels COM_1_fr and
// COM_2_fr and the audio selector SPU_Pult. Their breakers and switches
// (AZS_DME1_DME2, AZS_DME1_DME2_2P, AZS_UKV_1/_2, AZS_Mikron_1/_2,
// AZS_ARK1_VOR1/_2) are rows of navcomplex/positions.cpp.
#include <array>
#include <string>

#include "frame/builder.h"
#include "frame/host.h"
#include "frame/patterns.h"
#include "radio/radio_sys.h"
#include "radio/radios.h"
#include "radio/rsbn.h"
#include "systems/state.h"

namespace radio {

namespace {

using frame::GaugeDef;
using frame::u32;

// The only RadiosState. The gauges capture references into it, and static storage keeps them valid
// for the program's life.
constinit RadiosState g_radios{};

constexpr u32 kBusVoltsVar = 753;
constexpr u32 kComFreqVar[2] = {23, 870};
// DME_2P's memory lamp passes these, so it follows dme_memory alone and not the bus or the lamp
// test, unlike DME's unit lamps.
constexpr int kNoLampTest = 0;
constexpr int kAlwaysPowered = 1;
constexpr u32 kRepeatLeft = frame::kMouseLeft | frame::kMouseRepeat;

void send(u32 id, u32 value) { frame::host().trigger_key_event(id, value); }

// Reads the current DME channel n and the RSBN outputs on every call.
DmeSource source_of(int n) {
  const RsbnState& r = rsbn();
  return dme_source(radio().dme[static_cast<std::size_t>(n)], r.no_range, r.slant_range_m);
}

// DME: four digits (tenths first), unit buttons, km and NM lamps.
void define_dme(frame::Module& m) {
  GaugeDef& g = m.gauge("DME");
  DmeIndicator& d = g_radios.dme[0];
  const frame::SystemsState& sys = frame::systems();
  for (std::size_t k = 0; k < d.digit.size(); ++k) {
    // Twelve pictures: 0 dark, 1 dashes, and 2..11 for the digits 0..9.
    g.icon("digit_" + std::to_string(k), 12,
           [&d, &sys, k] { return dme_digit_picture(d, k, sys.electrical.main_bus); });
  }
  frame::lamp(g, "km", sys.electrical.main_bus, sys.lamp_test.flag,
              [&d] { return d.dme_unit_km == 1; });
  frame::lamp(g, "nm", sys.electrical.main_bus, sys.lamp_test.flag,
              [&d] { return d.dme_unit_km == 0; });
  // The upper button sets nautical miles, the lower kilometres.
  frame::selector(g, "dme_unit_km", d.dme_unit_km, {0, 1}, 0, frame::Layout::kRows);
  // The unit is read each frame after the selection, so switching it also converts a held
  // distance.
  g.every_frame([&d] { dme_step(d, source_of(0), d.dme_unit_km == 0); });
}

// DME_2P: four rolling drums in metres (the lowest turns through 100 m per
// digit) and the memory lamp.
void define_dme_2p(frame::Module& m) {
  GaugeDef& g = m.gauge("DME_2P");
  DmeIndicator& d = g_radios.dme[1];
  // The lowest drum counts 100 m. 12345 m gives 123.45, so that drum stands between 3 and 4.
  frame::drums(g, "dme_value", 4, [&d] { return d.dme_value / 100.0; });
  frame::lamp(g, "memory", kAlwaysPowered, kNoLampTest, [&d] { return d.dme_memory == 1; });
  // Always metres: DME_2P defines no unit control and ignores dme_unit_km.
  g.every_frame([&d] { dme_step(d, source_of(1), false); });
}

void define_com(frame::Module& m, int n) {
  GaugeDef& g = m.gauge(n == 0 ? "COM_1_fr" : "COM_2_fr");
  ComPanel& c = g_radios.com[static_cast<std::size_t>(n)];
  for (std::size_t k = 0; k < c.digit.size(); ++k) {
    // Ten pictures for the digits 0..9; com_picture gives -1 while unpowered.
    g.icon("freq_digit_" + std::to_string(k), 10,
           [&c, k] { return com_picture(c, c.digit[k]); });
  }
  g.icon("com_25khz", 6, [&c] { return com_picture(c, c.com_25khz); });
  g.icon("panel_lit", 12, [&c] { return com_picture(c, 11.0); });
  const struct {
    const char* field;
    ComKnob down;
    ComKnob up;
  } knobs[] = {{"freq_mhz", ComKnob::kMhzDown, ComKnob::kMhzUp},
               {"freq_khz", ComKnob::kKhzDown, ComKnob::kKhzUp}};
  for (const auto& k : knobs) {
    const u32 down = com_knob_event(n, k.down);
    const u32 up = com_knob_event(n, k.up);
    g.begin_control();
    // The event ids are fixed at definition. A press sends the up or down event, chosen by the
    // area's direction, with value 0 and only while powered.
    frame::step_areas(g, k.field, kRepeatLeft, [&c, down, up](int dir, u32) {
      if (c.com_powered == 1) send(dir > 0 ? up : down, 0);
    });
  }
  frame::toggle(g, "toggle_1", c.toggle_1);
  frame::toggle(g, "toggle_2", c.toggle_2);
  // Any n other than 0 reads variable 870.
  const u32 freq_var = kComFreqVar[n == 0 ? 0 : 1];
  // The digits follow the simulator's frequency variable, so a knob's step appears once the
  // simulator has applied its event.
  g.every_frame([&c, n, freq_var] {
    const frame::UnitPower& p = frame::systems().power;
    com_step(c, n == 0 ? p.ukv1_power : p.ukv2_power, frame::read_var(kBusVoltsVar),
             frame::read_var(freq_var));
  });
}

void define_spu(frame::Module& m) {
  GaugeDef& g = m.gauge("SPU_Pult");
  SpuPanel& s = g_radios.spu;
  // Position 0 points at -75 degrees and 5 at +75.
  g.needle("spu_selector", "degrees: position x 30 - 75",
           [&s] { return s.spu_selector * 30.0 - 75.0; });
  g.begin_control();
  // Clamped to 0..5, so a held repeat stops at either end.
  frame::step_areas(g, "spu_selector", kRepeatLeft, [&s](int dir, u32) {
    if (dir > 0 && s.spu_selector < 5) ++s.spu_selector;
    if (dir < 0 && s.spu_selector > 0) --s.spu_selector;
  });
  g.begin_control();
  // Inverted: spu_toggle 0 shows picture 1.
  g.icon("spu_toggle", 2, [&s] { return s.spu_toggle != 0 ? 0.0 : 1.0; });
  g.area("spu_toggle", frame::AreaOptions{}, [&s](u32) { s.spu_toggle = s.spu_toggle != 0 ? 0 : 1; });
  g.begin_control();
  g.icon("spu_button", 2, [&s] { return s.spu_button != 0 ? 1.0 : 0.0; });
  g.area("spu_button", frame::AreaOptions{}, [&s](u32) {
    // The flip changes only the picture; the event goes out with 0 on every press regardless.
    s.spu_button = s.spu_button != 0 ? 0 : 1;
    send(kSpuButtonEvent, 0);
  });
  g.every_frame([&s] {
    const frame::SystemsState& sys = frame::systems();
    SpuInputs in;
    in.pointer_vor_1 = sys.positions.azs_ark1_vor1;
    in.pointer_vor_2 = sys.positions.azs_ark1_vor2;
    in.mikron_1 = sys.power.mikron1_power;
    in.mikron_2 = sys.power.mikron2_power;
    std::array<KeyEvent, 4> events{};
    const std::size_t n = spu_step(s, in, events);
    // Every frame resends the pointer and identification events whether or not anything changed,
    // plus a fourth event at positions 0 and 2.
    for (std::size_t k = 0; k < n; ++k) send(events[k].id, events[k].value);
  });
}

}  // namespace

RadiosState& radios() { return g_radios; }

void define_radios(frame::Module& m) {
  define_dme(m);
  define_dme_2p(m);
  define_com(m, 0);
  define_com(m, 1);
  define_spu(m);
}

}  // namespace radio
