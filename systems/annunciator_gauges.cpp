// The annunciator gauges: each lamp a frame::lamp over its gauge's copies;
// each gauge's service 6 copies the bus flag and its lamps' conditions.
// Tablo_1 and Tablo_2 also toggle their panel windows on a click.
#include <cstddef>
#include <string>

#include "frame/builder.h"
#include "frame/host.h"
#include "frame/patterns.h"
#include "nav/nvu.h"
#include "radio/radio_sys.h"
#include "systems/annunciators.h"
#include "systems/instruments.h"
#include "systems/state.h"

namespace systems {

namespace {

constexpr frame::u32 kWindowToggleEvent = 66506;  // 0x103CA, value: the window id

// Runs once per gauge per frame inside every_frame, so each of the 27 gauges takes its own
// snapshot of the owners' state. Fields that are not set here keep their LampInputs defaults.
LampInputs gather_inputs() {
  const frame::Positions& p = frame::systems().positions;
  const InstrumentsState& ins = instruments();
  const radio::RadioState& r = radio::radio();
  const nav::NvuState& n = nav::nvu();
  LampInputs in;
  in.ap = annunciators().view;
  in.blink_phase = ins.ap.blink_phase;
  in.autopilot_power = p.azs_sau_stu;
  in.bkk_test = p.azs_bkk_test;
  in.bkk_power = p.azs_bkk_pit;
  in.mgv_k = p.azs_mgv_k;
  in.nav_source = p.azs_nav_i21_gps;
  in.marker_outer = r.marker_outer;
  in.marker_middle = r.marker_middle;
  in.marker_inner = r.marker_inner;
  in.nvu_powered = n.powered;
  in.nvu_counting = n.counting;
  in.aoa_warning = ins.auasp.aoa_warning;
  in.g_warning = ins.auasp.g_warning;
  return in;
}

void define_gauge(frame::Module& m, const AnnunciatorDef& d, AnnunciatorCopies& c) {
  frame::GaugeDef& g = m.gauge(d.gauge);
  // Bound by reference, so each lamp reads the lamp-test flag live at draw time rather than a copy
  // taken at definition.
  const int& test = frame::systems().lamp_test.flag;
  for (std::size_t n = 0; n < d.count; ++n) {
    // A reversed view declares the lamps last to first, but k stays the table index, so each lamp
    // still reads the condition slot that annunciator_step fills. With count 2, n = 0 declares k =
    // 1.
    const std::size_t k = d.reversed ? d.count - 1 - n : n;
    // c lives in the static AnnunciatorsState, so capturing it by reference stays valid for the
    // life of the gauge.
    frame::lamp(g, d.lamps[k].name, c.power, test, [&c, k] { return c.condition[k] != 0; });
  }
  // Only gauges with a window id get an area, covering the whole gauge. A click sends the toggle
  // event with that id (11500 for Tablo_1, 12400 for Tablo_2).
  if (d.window != 0) {
    frame::AreaOptions opt;
    opt.box = g.whole();
    const frame::u32 id = d.window;
    g.begin_control();
    g.area("window=" + std::to_string(id), opt,
           [id](frame::u32) { frame::host().trigger_key_event(kWindowToggleEvent, id); });
  }
  // d is captured by reference into the static table, so it outlives this call.
  g.every_frame([&d, &c] {
    annunciator_step(c, d, frame::systems().electrical.main_bus, gather_inputs());
  });
}

}  // namespace

void define_annunciators(frame::Module& m) {
  const auto& table = annunciator_table();
  AnnunciatorsState& s = annunciators();
  // Index i pairs each table row with s.gauges[i], so the copies follow the table order.
  for (std::size_t i = 0; i < table.size(); ++i) define_gauge(m, table[i], s.gauges[i]);
}

}  // namespace systems
