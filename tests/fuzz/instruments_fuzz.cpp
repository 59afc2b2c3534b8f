// libFuzzer target for the flight instruments and the gear lever: a run of
// frames, each a control byte (power, test switch, air data valid, needle
// sources, knob clicks) and host values as raw doubles (any bit pattern:
// NaN, infinities, huge). Whatever arrives, every element value, cockpit
// copy and recorder value stays finite and the lever shows one of its
// three pictures.
#include <array>
#include <cstddef>
#include <cstdint>

#include "systems/instruments.h"
#include "systems/lights.h"
#include "tests/fuzz/fuzz_input.h"

using fuzz::check;
using fuzz::Reader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace systems;
  Reader r{data, size};
  Auasp a{};
  CockpitCopies c{};
  Eup eup{};
  MachMeter um{};
  Rmi rmi{};
  GearLever gear{};
  for (int frame = 0; frame < 2000; ++frame) {
    std::uint8_t ctl = 0;
    if (!r.take(&ctl, 1)) break;
    double v[18];
    if (!r.take(v, sizeof v)) break;
    AuaspInputs in;
    in.aoa_rad = v[0];
    in.g_units = v[1];
    in.on_ground = v[2];
    in.power = ctl & 1;
    in.test_switch = (ctl >> 1) & 3;
    in.mach = v[3];
    in.flap_deg = v[4];
    in.pitch_sim = v[5];
    auasp_step(a, in);
    if (ctl & 0x80) g_memory_low_dec(a);
    if (ctl & 0x40) g_memory_high_inc(a);
    check(aoa_needle_value(a, c));
    check(crit_index_value(a, c));
    check(g_needle_value(a, c));
    check(g_memory_low_value(a, c));
    check(g_memory_high_value(a, c));
    check(auasp_lamp_value(a, ctl & 1, c));
    check(a.g_recorded);
    check(c.auasp_alpha);
    check(c.auasp_n_m);
    check(c.auasp_n_p);
    check(eup_turn_value(eup, v[6], (ctl >> 3) & 1));
    check(eup_ball(eup, v[7]));
    mach_meter_step(um, v[8], (ctl >> 4) & 1, (ctl >> 5) & 1);
    check(mach_needle(um, (ctl >> 5) & 1));
    rmi.source_1 = (ctl >> 2) & 1;
    rmi.source_2 = (ctl >> 6) & 1;
    std::array<RmiSource, 2> src{};
    src[0] = RmiSource{ctl & 1, (ctl >> 7) & 1, v[10], v[11]};
    src[1] = RmiSource{(ctl >> 1) & 1, 0, v[12], v[13]};
    rmi_step(rmi, v[9], src);
    check(rmi.card);
    check(rmi.needle_1);
    check(rmi.needle_2);
    check(stab_needle(v[14], v[15]));
    gear_lever_step(gear, v[16], v[17]);
    if (gear.picture < 0 || gear.picture > 2) __builtin_trap();
  }
  return 0;
}
