// The measured speeds of the combined airspeed indicators US_I (captain) and
// US_I_2P (second pilot): the simulator's indicated airspeed in km/h, held
// to the instruments' scale. The autothrottle holds them and the overspeed
// warning reads the captain's.
#pragma once

namespace frame {
class Module;
}

namespace instruments {

inline constexpr double kIasScaleMin = 125.0;  // km/h
inline constexpr double kIasScaleMax = 1000.0;

struct AirspeedIndicators {
  double ias_captain_kmh = kIasScaleMin;
  double ias_second_kmh = kIasScaleMin;
};

// Variable 61 (knots) as an indicator shows it: x 1.852, within 125..1000;
// not finite keeps `prev`.
double indicated_kmh(double knots, double prev);

AirspeedIndicators& airspeed_indicators();

// Service 6 of US_I and US_I_2P.
void define_airspeed_indicators(frame::Module& m);

}  // namespace instruments
