/*
 * Runs the NAS-1's doppler, track and dead reckoning on the shared Nas1 record, from simulator
 * variables read on NAVGAU_System's frame. step_sim_running samples whether simulated time moves,
 * and step_nas1 then updates the doppler before counting, so each count uses this frame's speed
 * and drift. The counting adds each frame's distance, split by the track, to both coordinate pairs
 * and to the lateral deviation.
 */
#include "twin/nas1.h"

#include <algorithm>
#include <cmath>

#include "frame/numeric.h"
#include "twin/heading.h"
#include "twin/state.h"

namespace twin {

namespace {

constexpr double kDegToRad = 0.01745329237161969;
constexpr double kPitchLimitSquared = 170.0;
constexpr double kBankLock = 30.0;
// Velocities beyond these (ft/s, about Mach 90) are held at them: the squares
// and the counted distance stay finite. The host's rate is at most 128.
constexpr double kMaxVelocity = 1e5;
constexpr double kMaxSimRate = 128.0;

}  // namespace

void sim_running_step(Nas1& n, double tick, double sim_time) {
  if (!std::isfinite(tick) || !std::isfinite(sim_time)) return;
  const std::int64_t t = frame::to_int(tick);
  const std::int64_t moved = t - n.sample_tick;
  // A sample is taken only once the tick count has moved 20 or more either way: at sample tick
  // 100, tick 119 waits and tick 120 samples.
  if (moved < kSimRunningTicks && moved > -kSimRunningTicks) return;
  n.sim_running = sim_time != n.sample_time ? 1 : 0;
  n.sample_tick = t;
  n.sample_time = sim_time;
}

void doppler_step(Nas1& n, double along_fps, double across_fps, double pitch, double bank) {
  n.pitch = frame::finite_or(pitch, n.pitch);
  n.bank = frame::finite_or(bank, n.bank);
  if (n.pitch * n.pitch > kPitchLimitSquared || (n.bank > kBankLock && n.bank < 360.0 - kBankLock)) {
    // In memory mode the velocities, ground speed and drift keep their last values.
    n.doppler_valid = 0;
    return;
  }
  n.doppler_valid = 1;
  // The fallback is the previous velocity turned back into ft/s, the unit being limited, before
  // the result is converted to km/h.
  n.v_long = frame::limit(along_fps, -kMaxVelocity, kMaxVelocity, n.v_long / kFpsToKmh) * kFpsToKmh;
  n.v_lat = frame::limit(across_fps, -kMaxVelocity, kMaxVelocity, n.v_lat / kFpsToKmh) * kFpsToKmh;
  n.ground_speed = std::hypot(n.v_lat, n.v_long);
  n.gs_counter = n.v_long <= 0.0 ? 0 : frame::to_int(n.ground_speed * 100.0);
  // Below a ground speed of about 0.7 km/h the drift keeps its last value.
  if (n.ground_speed * n.ground_speed > 0.5) {
    n.drift = std::asin(std::clamp(n.v_lat / n.ground_speed, -1.0, 1.0)) * 57.3;
    // When moving backwards, v_lat 10 and v_long -10 give asin(0.707), about 45 degrees, and so a
    // drift of 135.
    if (n.v_long < 0.0) n.drift = 180.0 - n.drift;
    if (n.drift > 360.0) n.drift -= 360.0;
  }
}

void nas1_count(Nas1& n, double gpk_heading, double sim_rate, int nav_coupling) {
  n.track = into360(frame::finite_or(gpk_heading, 0.0) + n.drift - n.map_angle);
  n.sim_rate = frame::limit(sim_rate, 0.0, kMaxSimRate, n.sim_rate);
  // Metres flown this frame: 360 km/h at rate 1 gives about 5.5 m.
  const double d = n.ground_speed * n.sim_rate * kMetresPerFrame;
  const double c = std::cos(n.track * kDegToRad) * d;
  const double sn = std::sin(n.track * kDegToRad) * d;
  // The coordinates count only while simulated time moves and NAS_SK_Key is on.
  const double k = n.sim_running * n.count_on;
  n.coord_s += k * c;
  n.coord_v += k * sn;
  n.coord_s2 += k * c;
  n.coord_v2 += k * sn;
  // LBU needs no NAS_SK_Key: it counts while the coupling is 1 and time moves, on the across-map
  // part only.
  n.lbu_z += nav_coupling * n.sim_running * sn;
}

void map_angle_step(Nas1& n, double step) {
  n.map_angle = into360(n.map_angle + step);
  // Each step shows the map angle again for 120 frames.
  n.map_display_frames = kMapDisplayFrames;
}

void step_sim_running(TwinState& s) {
  Nas1Vars& v = s.nas_vars;
  sim_running_step(s.nas, frame::read_var(v.tick), frame::read_var(v.sim_time));
}

void step_nas1(TwinState& s) {
  Nas1Vars& v = s.nas_vars;
  doppler_step(s.nas, frame::read_var(v.along), frame::read_var(v.across), frame::read_var(v.pitch),
               frame::read_var(v.bank));
  nas1_count(s.nas, s.heading.gpk_heading, frame::read_var(v.sim_rate), s.ap.nav_coupling);
}

}  // namespace twin
