// The twin's NAS-1 navigation computer: ground speed and drift from the
// doppler (the simulator's velocity components), the track against the map
// angle from the GPK-52 heading, and dead reckoning of two coordinate pairs
// on the map (S along the map axis, V across it, right positive) and of the
// lateral deviation LBU that the autopilot's coupling steers to zero. It
// also owns `sim_running`, whether the simulation's time moves.
//
// The computer counts 0.055 s of flight a frame, as built: at the host's
// 18 frames per second that is 0.99 of the distance flown.
#pragma once

#include <cstdint>

#include "frame/host.h"
#include "smallmods/instruments.h"
#include "twin/autopilot.h"
#include "twin/heading.h"

namespace frame {
class Module;
}

namespace twin {

struct TwinState;

namespace var {
inline constexpr frame::u32 kGroundAlong = 551;   // ft/s along the heading
inline constexpr frame::u32 kGroundAcross = 552;  // ft/s across it, right positive
inline constexpr frame::u32 kSimRate = 336;
}  // namespace var

inline constexpr double kFpsToKmh = 1.09728;
// Metres per km/h in one frame of 0.055 s.
inline constexpr double kMetresPerFrame = 0.015277777778838736;
inline constexpr int kMapDisplayFrames = 120;
// Ticks of the 18 Hz count between two samples of the simulated time.
inline constexpr int kSimRunningTicks = 20;

struct Nas1 {
  int doppler_valid = 0;  // lock; 0 memory mode
  double v_long = 0.0, v_lat = 0.0;  // km/h, kept in memory mode
  double ground_speed = 0.0;
  int gs_counter = 0;  // ground_speed x 100, 0 moving backwards
  double drift = 0.0;
  double map_angle = 0.0;  // 0..360
  int map_display_frames = 0;
  double track = 0.0;  // 0..360
  double coord_s = 0.0, coord_v = 0.0;
  double coord_s2 = 0.0, coord_v2 = 0.0;
  double lbu_z = 0.0;
  int count_on = 0;  // NAS_SK_Key
  int sim_running = 1;
  double sim_rate = 1.0;
  // Last finite attitude, and the sample behind sim_running.
  double pitch = 0.0, bank = 0.0;
  std::int64_t sample_tick = 0;
  double sample_time = 0.0;
};

struct Nas1Vars {
  frame::ModuleVar tick = smallmods::module_var(var::kTickCount);
  frame::ModuleVar sim_time = smallmods::module_var(var::kSimTime);
  frame::ModuleVar along = smallmods::module_var(var::kGroundAlong);
  frame::ModuleVar across = smallmods::module_var(var::kGroundAcross);
  frame::ModuleVar pitch = smallmods::module_var(var::kPitch);
  frame::ModuleVar bank = smallmods::module_var(var::kBank);
  frame::ModuleVar sim_rate = smallmods::module_var(var::kSimRate);
};

// Every 20 ticks or more of the tick count: sim_running is 1 when the
// simulated time has changed since the last sample. A reading that is not
// finite takes no sample.
void sim_running_step(Nas1& n, double tick, double sim_time);
// The doppler: lock lost above about 13 degrees of pitch (pitch^2 > 170) or
// beyond 30 degrees of bank (30 < bank < 330); velocities in ft/s.
void doppler_step(Nas1& n, double along_fps, double across_fps, double pitch, double bank);
// Track and counting, on the GPK-52 heading, the simulation rate and the
// autopilot's coupling.
void nas1_count(Nas1& n, double gpk_heading, double sim_rate, int nav_coupling);

// Panel steps: the map angle wraps into 0..360; the coordinates step by
// metres.
void map_angle_step(Nas1& n, double step);

// NAVGAU_System's steps: sim_running (before the coupling guard), and the
// doppler, track and counting (after the heading systems).
void step_sim_running(TwinState& s);
void step_nas1(TwinState& s);
void define_nas1(frame::Module& m, TwinState& s);

}  // namespace twin
