// ADF_SYS (the invisible gauge that runs both ADFs), the control panels
// ARK15_1_Pult and ARK15_2_Pult, and the bearing indicator USH_DB. The
// pointer-mode switches AZS_ARK1_VOR1 / AZS_ARK1_VOR2 are rows of
// navcomplex/positions.cpp; USH_DB reads their positions.
#include <array>
#include <limits>
#include <string>

#include "frame/builder.h"
#include "frame/host.h"
#include "frame/patterns.h"
#include "input/key_channels.h"
#include "radio/adf.h"
#include "radio/radio_sys.h"
#include "systems/state.h"

namespace radio {

namespace {

using frame::GaugeDef;
using frame::i32;
using frame::u32;

// constinit makes the state constant-initialized, so adf() works before any dynamic initialization
// and the references that the gauge callbacks capture stay valid for the program's life.
constinit AdfState g_adf{};

constexpr u32 kTickVar = 1;
constexpr u32 kSimTimeVar = 604;
constexpr i32 kBearingCode = 486;
constexpr i32 kActiveCode = 480;
constexpr i32 kExtendedCode = 481;
constexpr i32 kSignalCode = 485;
constexpr int kNoLampTest = 0;

// The host's codes of the units ADF_SYS reads in; asked for at install.
struct Units {
  // Zero until fetch_units runs at pre-install; read_host relies on that order.
  i32 radian = 0;
  i32 bcd16 = 0;
  i32 number = 0;
};
constinit Units g_units{};

void fetch_units() {
  const frame::PanelServices& h = frame::host();
  g_units.radian = h.get_units_enum("radian");
  g_units.bcd16 = h.get_units_enum("Frequency BCD16");
  g_units.number = h.get_units_enum("number");
}

// Host indices 1 and 2 fill rx[0] and rx[1]. dc_bus is the product of the two bus flags, so it is
// 1 only when both are 1, which adf_step needs for power.
AdfInputs read_host() {
  const frame::PanelServices& h = frame::host();
  AdfInputs in;
  in.sim_time = frame::read_var(kSimTimeVar);
  in.tick = frame::read_var(kTickVar);
  for (i32 index = 1; index <= 2; ++index) {
    AdfReading& r = in.rx[static_cast<std::size_t>(index - 1)];
    r.bearing_rad = h.aircraft_varget(kBearingCode, g_units.radian, index);
    r.active = h.aircraft_varget(kActiveCode, g_units.bcd16, index);
    r.extended = h.aircraft_varget(kExtendedCode, g_units.bcd16, index);
    r.signal = h.aircraft_varget(kSignalCode, g_units.number, index);
  }
  const frame::Electrical& e = frame::systems().electrical;
  in.dc_bus = e.main_bus * e.second_bus;
  return in;
}

void define_system(frame::Module& m) {
  GaugeDef& g = m.gauge("ADF_SYS");
  g.on(frame::kPreInstall, [] { fetch_units(); });
  // The keys are applied before the step, so a switch moved this frame counts for this frame's
  // power and channel; each set-frequency event goes out with its BCD32 value, ADF 1's first.
  g.every_frame([] {
    adf_keys(g_adf, {input::key_channel(135), input::key_channel(136), input::key_channel(137),
                     input::key_channel(138)});
    const std::array<AdfTune, 2> tune = adf_step(g_adf, read_host());
    for (std::size_t n = 0; n < tune.size(); ++n)
      if (tune[n].send) frame::host().trigger_key_event(kAdfSetEvent[n], tune[n].value);
  });
}

constexpr u32 kRepeatLeft = frame::kMouseLeft | frame::kMouseRepeat;

// ARK15_1_Pult / ARK15_2_Pult: preset 1 on the left, preset 2 on the right.
void define_panel(frame::Module& m, int n) {
  GaugeDef& g = m.gauge(n == 0 ? "ARK15_1_Pult" : "ARK15_2_Pult");
  Adf& a = g_adf.adf[static_cast<std::size_t>(n)];
  // The picture counts cover every value a digit can take as an index: hundreds 1..16 need 17
  // pictures, tens 10, units 0..95 need 96.
  const struct {
    const char* name;
    AdfDigit digit;
    u32 pictures;
    std::uint8_t AdfPreset::*field;
  } digits[] = {{"hundreds", AdfDigit::kHundreds, 17, &AdfPreset::hundreds},
                {"tens", AdfDigit::kTens, 10, &AdfPreset::tens},
                {"units", AdfDigit::kUnits, 96, &AdfPreset::units}};
  for (int p = 0; p < 2; ++p) {
    const AdfPreset& preset = a.preset[static_cast<std::size_t>(p)];
    for (const auto& d : digits) {
      const std::string field = "preset" + std::to_string(p + 1) + "_" + d.name;
      // The icon reads the preset through a member pointer each time, so knob clicks and outside
      // setters show with no further work.
      g.icon(field, d.pictures, [&preset, f = d.field] { return double{1.0} * (preset.*f); });
      g.begin_control();
      // Left clicks repeat while held; the direction step_areas reports goes to adf_knob for this
      // preset's digit.
      frame::step_areas(g, field, kRepeatLeft,
                        [&a, p, digit = d.digit](int dir, u32) { adf_knob(a, p, digit, dir); });
    }
  }
  frame::toggle(g, "adf_channel_switch", a.adf_channel_switch);
  g.begin_control();
  // The lever is drawn at 26 degrees per position, so 0 when off and 26 when on.
  g.needle("adf_power_switch", "degrees: position x 26",
           [&a] { return a.adf_power_switch * 26.0; });
  // A click flips the switch through adf_set_power, which keeps it at 0 or 1.
  g.area("adf_power_switch", frame::AreaOptions{},
         [&a](u32) { adf_set_power(a, a.adf_power_switch != 0 ? 0 : 1); });
  // Each lamp is given the powered flag, no lamp test and whether its channel is selected.
  frame::lamp(g, "preset1", a.adf_powered, kNoLampTest, [&a] { return a.adf_channel_switch == 0; });
  frame::lamp(g, "preset2", a.adf_powered, kNoLampTest, [&a] { return a.adf_channel_switch == 1; });
}

// USH_DB: the card on two knobs, needles at source - 90.
void define_ush_db(frame::Module& m) {
  GaugeDef& g = m.gauge("USH_DB");
  UshDb& u = g_adf.ush_db;
  frame::needle(g, "card", "degrees, not wrapped", [&u] { return u.card; });
  // Each needle is drawn 90 degrees behind its source, so a source of 90, the second needle's
  // start, reads as 0.
  frame::needle(g, "needle_1", "degrees: source - 90", [&u] { return u.source[0] - 90.0; });
  frame::needle(g, "needle_2", "degrees: source - 90", [&u] { return u.source[1] - 90.0; });
  frame::KnobOptions knob;
  constexpr double kUnbounded = std::numeric_limits<double>::max();
  // Steps of one degree with bounds at plus and minus the largest double, so the card turns
  // without limit and is never wrapped.
  knob.range = frame::KnobRange{kUshCardStep, kUshCardStep, -kUnbounded, kUnbounded, false};
  knob.flags = frame::kMouseLeft;
  frame::knob(g, "card", u.card, std::move(knob));
  // Each frame builds both needle sources from the pointer-mode switch positions, the radio
  // receivers and the ADF needles, then hands them to ush_db_step.
  g.every_frame([&u] {
    const frame::Positions& p = frame::systems().positions;
    const RadioState& r = radio();
    std::array<UshSource, 2> in{};
    const int pointer[2] = {p.azs_ark1_vor1, p.azs_ark1_vor2};
    for (std::size_t n = 0; n < in.size(); ++n) {
      in[n].pointer_vor = pointer[n];
      in[n].rx_active = r.rx[n].active;
      in[n].rx_ils = r.rx[n].ils_tuned;
      in[n].vor_bearing = r.rx[n].bearing_deg;
      in[n].adf_needle = g_adf.adf[n].adf_needle;
    }
    ush_db_step(u, in);
  });
}

}  // namespace

AdfState& adf() { return g_adf; }

// All four gauges share g_adf: the system gauge, both panels and the indicator.
void define_adf(frame::Module& m) {
  define_system(m);
  define_panel(m, 0);
  define_panel(m, 1);
  define_ush_db(m);
}

}  // namespace radio
