// The annunciator lamp gauges. Each lamp is powered by the main bus and lit
// by the lamp test until the system that owns its condition supplies one.
#include <cctype>
#include <string>

#include "frame/builder.h"
#include "frame/patterns.h"
#include "navcomplex/module.h"
#include "systems/state.h"

namespace frame {

namespace {

// The navigation computer's lamps (NVU_Tablo_*) are its own: nav/nvu_gauges.cpp.
// The annunciators proper are systems/annunciators.h; these wait for the
// tuning panel.
constexpr const char* kLampGauges[] = {"Tablo_Trim", "Tablo_Trim_B", "Tablo_Stab"};

// Condition of a lamp whose owning system does not exist yet: never lit
// except by the lamp test.
bool condition_not_yet_owned() { return false; }

std::string lamp_name(const char* gauge) {
  std::string s(gauge);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void define_lamps(Module& m) {
  SystemsState& s = systems();
  for (const char* name : kLampGauges)
    lamp(m.gauge(name), lamp_name(name), s.electrical.main_bus, s.lamp_test.flag,
         condition_not_yet_owned);
}

}  // namespace frame
