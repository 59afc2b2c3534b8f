// Barometric altitude shared by the feet altimeters of every module: the
// simulator's indicated altitude referred to an instrument's own pressure
// setting.
#pragma once

namespace frame {

inline constexpr double kFeetPerHpa = 29.527559;  // near sea level

// Feet shown by an altimeter set to `setting_hpa` while the simulator is set
// to `sim_hpa` and indicates `indicated` (times `feet_factor`, 1.0 for feet or
// 3.28084 for metres).
inline double feet_altitude(double setting_hpa, double sim_hpa, double indicated,
                            double feet_factor) {
  return (setting_hpa - sim_hpa) * kFeetPerHpa + indicated * feet_factor;
}

}  // namespace frame
