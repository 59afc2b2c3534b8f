/*
 * Converts the simulator's indicated airspeed from knots to km/h each frame for the captain's and
 * second pilot's indicators. Each result is held within the instrument scale and kept in one
 * static record, which airspeed_indicators() hands to the other systems.
 */
#include "systems/airspeed_indicators.h"

#include "frame/builder.h"
#include "frame/numeric.h"

namespace instruments {

namespace {

constinit AirspeedIndicators g_ias{};
constexpr frame::u32 kIasVar = 61;  // knots

}  // namespace

double indicated_kmh(double knots, double prev) {
  // 250 knots gives 463 km/h; 50 knots (92.6 km/h) is held at 125.
  return frame::limit(knots * 1.852, kIasScaleMin, kIasScaleMax, prev);
}

AirspeedIndicators& airspeed_indicators() { return g_ias; }

void define_airspeed_indicators(frame::Module& m) {
  m.gauge("US_I").every_frame([] {
    g_ias.ias_captain_kmh = indicated_kmh(frame::read_var(kIasVar), g_ias.ias_captain_kmh);
  });
  m.gauge("US_I_2P").every_frame([] {
    g_ias.ias_second_kmh = indicated_kmh(frame::read_var(kIasVar), g_ias.ias_second_kmh);
  });
}

}  // namespace instruments
