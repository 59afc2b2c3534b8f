// The twin-turboprop module's assembly: its gauge table and exports
// (module.cpp), and the systems it declares on it.
#pragma once

namespace frame {
class Module;
}

namespace twin {

struct TwinState;

// Declares every gauge the module fills on `m`, on the records of `s`.
void define_twin(frame::Module& m, TwinState& s);
// The module, built and sealed at load.
frame::Module& twinpanel_module();

}  // namespace twin
