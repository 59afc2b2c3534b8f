// The soak: from a seed, an ordinary scenario that places every gauge of the
// given modules and then, for a few thousand frames, clicks every area in
// random order (left and right, with holds), holds hostile values (NaN,
// infinities, 1e308, -0, subnormals, huge integers) on every catalogue
// variable and on every id the modules look up, kills and re-places the
// panel, pauses and resumes, and varies the simulation rate (0..128) and the
// frame rate (1..120), with `check on` throughout. The same seed gives the
// same script, so a failing seed reproduces with `gaugehost run`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// What the generator needs to know of the modules.
struct SoakArea {
  std::uint32_t index = 0;  // child area of its gauge, in array order
  bool left = false;        // the buttons the area takes
  bool right = false;
};
struct SoakGauge {
  std::string name;  // module!gauge
  std::vector<SoakArea> areas;
};
struct SoakInventory {
  std::vector<std::string> modules;
  std::vector<SoakGauge> gauges;  // in table order, module by module
  std::vector<std::uint32_t> vars;  // ascending, no repeats
  std::vector<std::string> names;   // names the modules bind and none registers
};

// Loads the modules from `modules_dir`, places every gauge, runs a few
// frames and clicks every area once, and lists the gauges, their areas, the
// catalogue's ids together with every id the modules looked up, and the
// names they bound that none of them registered.
bool soak_inventory(const std::string& modules_dir, const std::vector<std::string>& modules,
                    SoakInventory* out, std::string* error);

// The scenario of `seed`: about `frames` frames (holds included).
std::string soak_script(const SoakInventory& inventory, std::uint64_t seed,
                        std::uint64_t frames);

}  // namespace host
