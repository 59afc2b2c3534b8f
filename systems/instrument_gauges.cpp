// The flight instrument gauges: AUASP, EUP, US_I, US_I_2P, UM_1, IKU,
// IKU_2P and UPS. Their breakers (AZS_AUASP, AZS_EUP) and the AUASP test
// switch are rows of navcomplex/positions.cpp.
#include <array>
#include <numbers>
#include <string>

#include "frame/builder.h"
#include "frame/exchanger.h"
#include "frame/host.h"
#include "frame/numeric.h"
#include "frame/patterns.h"
#include "nav/svs.h"
#include "nav/tks.h"
#include "radio/adf.h"
#include "radio/radio_sys.h"
#include "systems/airspeed_indicators.h"
#include "systems/instruments.h"
#include "systems/state.h"

namespace systems {

namespace {

// Built at compile time and shared by every gauge callback below; the lambdas hold references into
// it.
constinit InstrumentsState g_inst{};


constexpr frame::u32 kOnGroundVar = 60;
constexpr frame::u32 kMachVar = 64;
constexpr frame::u32 kBallVar = 69;
constexpr frame::u32 kTurnRateVar = 70;
constexpr frame::u32 kLoadFactorVar = 351;
constexpr frame::u32 kStabTrimVar = 783;
constexpr frame::u32 kAoaVar = 789;
// An exchanger slot, written by the turn needle; it is not a variable id like the constants above.
constexpr int kTurnSlot = 60;

double setting_or_zero(double kmh) { return frame::finite_or(kmh, 0.0); }

// Gathers the inputs each frame and hands them to auasp_step, which updates the state the needles
// read. Power is the product of the main bus and the AUASP power flag, so either at 0 gives 0.
void auasp_frame() {
  const frame::SystemsState& sys = frame::systems();
  const AutopilotView& ap = g_inst.ap;
  AuaspInputs in;
  in.aoa_rad = frame::read_var(kAoaVar);
  in.g_units = frame::read_var(kLoadFactorVar);
  in.on_ground = frame::read_var(kOnGroundVar);
  in.power = sys.electrical.main_bus * sys.power.auasp_power;
  in.test_switch = sys.positions.azs_auasp_kontrol;
  in.mach = nav::svs().mach;
  in.flap_deg = ap.flap_angle;
  in.pitch_sim = ap.theta_sim;
  auasp_step(g_inst.auasp, in);
}

// The needles and the lamp read s and c whenever the gauge is drawn. The two click areas split the
// gauge into two strips: the first lowers the low load-factor memory and the second raises the
// high one.
void define_auasp(frame::Module& m) {
  frame::GaugeDef& g = m.gauge("AUASP");
  Auasp& s = g_inst.auasp;
  CockpitCopies& c = g_inst.copies;
  frame::needle(g, "aoa_needle", "degrees: angle of attack x 12 + 90",
                [&s, &c] { return aoa_needle_value(s, c); });
  frame::needle(g, "crit_index", "degrees: critical angle x 12 - 180",
                [&s, &c] { return crit_index_value(s, c); });
  frame::needle(g, "g_needle", "degrees: 45 - 45 g, g within -1..3",
                [&s, &c] { return g_needle_value(s, c); });
  frame::needle(g, "g_memory_low", "degrees: the largest load-factor angle reached",
                [&s, &c] { return g_memory_low_value(s, c); });
  frame::needle(g, "g_memory_high", "degrees: the smallest load-factor angle reached",
                [&s, &c] { return g_memory_high_value(s, c); });
  g.set_meaning(g.icon("lamp_auasp", 1,
                       [&s, &c] {
                         return auasp_lamp_value(s, g_inst.ap.blink_phase, c);
                       }),
                "0 lit in blink phase 1 while a warning stands; -1 dark");
  frame::AreaOptions low;
  low.box = g.strip(0, 2);
  low.cursor = frame::kCursorDown;
  low.flags = frame::kMouseLeft | frame::kMouseRepeat;
  g.area("g_memory_low_dec", low, [&s](frame::u32) { g_memory_low_dec(s); });
  // high starts as a copy of low, so it keeps the mouse flags; only its box and cursor change.
  frame::AreaOptions high = low;
  high.box = g.strip(1, 2);
  high.cursor = frame::kCursorUp;
  g.area("g_memory_high_inc", high, [&s](frame::u32) { g_memory_high_inc(s); });
  g.every_frame(auasp_frame);
}

void define_eup(frame::Module& m) {
  frame::GaugeDef& g = m.gauge("EUP");
  Eup& s = g_inst.eup;
  // The across offset is eup_ball's result halved, and the down offset reads s.ball as stored.
  frame::Elem ball = g.sprite(
      "slip_ball", "ball offsets: 69 within +-80, x 0.5 across (mirrored), x 0.151515 down",
      [&s] { return eup_ball(s, frame::read_var(kBallVar)) * 0.5; },
      [&s] { return s.ball * 0.151515; }, [] { return 0.0; });
  // Mirrors the ball sprite horizontally.
  reinterpret_cast<frame::SpriteElement*>(ball.record())->scale_x = -1.0;
  frame::needle(g, "turn_needle", "degrees: 70 x 0.0735 within +-30 - 90; -90 breaker off",
                [&s] {
                  const double v = eup_turn_value(s, frame::read_var(kTurnRateVar),
                                                  frame::systems().power.eup_power);
                  // The exchanger receives the same angle the needle shows, at each evaluation.
                  frame::exchanger_write(kTurnSlot, v);
                  return v;
                });
}

void define_airspeed(frame::Module& m) {
  CockpitCopies& c = g_inst.copies;
  frame::GaugeDef& g = m.gauge("US_I");
  const instruments::AirspeedIndicators& ias = instruments::airspeed_indicators();
  // Only the captain's gauge writes the copies. c.us = km/h × 0.4 - 50 is 90 degrees above the
  // needle: 400 km/h gives a copy of 110 and a needle of 20.
  frame::needle(g, "ias_captain_kmh", "degrees: km/h x 0.4 - 140", [&c, &ias] {
    const double kmh = ias.ias_captain_kmh;
    c.us = kmh * 0.4 - 50.0;
    return speed_needle(kmh);
  });
  frame::needle(g, "speed_setting", "degrees: speed setting 1 x 0.4 - 140", [&c] {
    const double kmh = setting_or_zero(g_inst.ap.speed_setting_1);
    c.at = kmh * 0.4 - 50.0;
    return speed_needle(kmh);
  });
  frame::GaugeDef& g2 = m.gauge("US_I_2P");
  frame::needle(g2, "ias_second_kmh", "degrees: km/h x 0.4 - 140",
                [&ias] { return speed_needle(ias.ias_second_kmh); });
  // The second pilot's indicator shows setting 2 and writes no copy.
  frame::needle(g2, "speed_setting", "degrees: speed setting 2 x 0.4 - 140", [] {
    return speed_needle(setting_or_zero(g_inst.ap.speed_setting_2));
  });
}

void define_mach_meter(frame::Module& m) {
  frame::GaugeDef& g = m.gauge("UM_1");
  MachMeter& s = g_inst.um;
  // The needle reads the state mach_meter_step stored on its last frame, with the SVS test output
  // passed alongside.
  frame::needle(g, "mach_raw", "degrees: Mach x 360 + 36, at most 360",
                [&s] { return mach_needle(s, nav::svs().svs_test_out); });
  g.every_frame([&s] {
    const nav::SvsState& svs = nav::svs();
    mach_meter_step(s, frame::read_var(kMachVar), svs.svs_valid, svs.svs_test_out);
  });
}

// One radio magnetic indicator. `prefix` names its fields ("rmi_", "rmi2p_").
void define_rmi(frame::Module& m, const char* gauge, const std::string& prefix, Rmi& r,
                const double& heading) {
  // `heading` is held by reference, so each frame reads the current published heading. The prefix
  // keeps the field names of the two indicators apart.
  frame::GaugeDef& g = m.gauge(gauge);
  frame::needle(g, prefix + "card", "degrees: the card's heading", [&r] { return r.card; });
  frame::needle(g, prefix + "needle_1", "degrees: bearing 1 - 90", [&r] { return r.needle_1 - 90.0; });
  frame::needle(g, prefix + "needle_2", "degrees: bearing 2 - 90", [&r] { return r.needle_2 - 90.0; });
  // Source value 1 means VOR. The first knob shows +45 degrees for VOR or -45 for ADF, with flag
  // picture 2 or 0. The second shows ±135 with picture 3 or 1, so source_2 on ADF gives -135 and
  // picture 1.
  const struct {
    int Rmi::*source;
    const char* field;
    double vor_angle;
    double vor_picture;
  } knobs[] = {{&Rmi::source_1, "source_1", 45.0, 2.0}, {&Rmi::source_2, "source_2", 135.0, 3.0}};
  int strip = 0;
  for (const auto& k : knobs) {
    // src refers into r inside the static record, so the lambdas keep a valid reference after the
    // loop ends.
    int& src = r.*k.source;
    const std::string field = prefix + k.field;
    frame::needle(g, field, "knob, degrees: + for VOR, - for ADF",
                  [&src, a = k.vor_angle] { return src == 1 ? a : -a; });
    g.set_meaning(g.icon(field + "_flag", 4,
                         [&src, p = k.vor_picture] { return src == 1 ? p : p - 2.0; }),
                  "source flag: VOR or ADF picture");
    frame::AreaOptions opt;
    // strip counts up, so the first knob gets strip 0 of 2 and the second strip 1.
    opt.box = g.strip(strip++, 2);
    // A click toggles between 1 and 0; any other value becomes 1.
    g.area(field, opt, [&src](frame::u32) { src = src == 1 ? 0 : 1; });
  }
  // Each frame copies both receivers' and both ADF channels' readings into RmiSource records and
  // then steps the indicator.
  g.every_frame([&r, &heading] {
    const radio::RadioState& rx = radio::radio();
    const radio::AdfState& adf = radio::adf();
    std::array<RmiSource, 2> in{};
    for (std::size_t n = 0; n < 2; ++n) {
      in[n].active = rx.rx[n].active;
      in[n].ils_tuned = rx.rx[n].ils_tuned;
      in[n].rmi_bearing = rx.rx[n].rmi_bearing;
      in[n].adf_needle = adf.adf[n].adf_needle;
    }
    rmi_step(r, heading, in);
  });
}

void define_ups(frame::Module& m) {
  frame::GaugeDef& g = m.gauge("UPS");
  double& raw = g_inst.stab_trim_raw;
  // The needle combines the configured ups_percent with the raw angle held by the frame step
  // below.
  frame::needle(g, "stab_trim_raw", "degrees: 180 - ups_percent x 783 x 8.5944", [&raw] {
    return stab_needle(frame::systems().config.ups_percent, raw);
  });
  frame::needle(g, "elevator", "degrees: 317 x -0.00354",
                [] { return elevator_needle(g_inst.ap.elevator_position); });
  // An angle beyond half a turn either way is no reading.
  g.every_frame([&raw] {
    raw = frame::limit(frame::read_var(kStabTrimVar), -std::numbers::pi,
                       std::numbers::pi, raw);
  });
}

}  // namespace

InstrumentsState& instruments() { return g_inst; }

void define_instruments(frame::Module& m) {
  define_auasp(m);
  define_eup(m);
  define_airspeed(m);
  define_mach_meter(m);
  // The captain's IKU follows the mk2 heading, and the second pilot's IKU_2P the mk1 heading.
  define_rmi(m, "IKU", "rmi_", g_inst.iku, nav::tks_published().mk2_heading);
  define_rmi(m, "IKU_2P", "rmi2p_", g_inst.iku_2p, nav::tks_published().mk1_heading);
  define_ups(m);
}

}  // namespace systems
