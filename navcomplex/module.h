// The airliner module's assembly: the module record and the groups of gauges
// its root declares (the systems state's gauges, the position table, the lamps).
#pragma once

namespace frame {

class Module;

// The airliner's module, built when the library is loaded.
Module& navcomplex_module();

// TKS_sys's electrical step (service 6) and the configuration reads of
// NVU_Sys, ABSU_sys, MSRP_64_SYS and SOUND (service 14). Declared before any
// other work of those gauges, so the bus flags are fresh when the course
// system runs.
void define_systems_state(Module& m);
// Every breaker, switch and selector of the position table.
void define_positions(Module& m);
// The annunciator lamp gauges.
void define_lamps(Module& m);

}  // namespace frame
