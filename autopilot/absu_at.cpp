#include "autopilot/absu_at.h"

#include <cmath>

#include "autopilot/absu.h"
#include "autopilot/absu_laws.h"
#include "frame/numeric.h"

namespace autopilot {

namespace {

constexpr double kFull = 16384.0;
constexpr double kStop = 0.98;
constexpr double kIdle = 800.0;
constexpr double kSmoothSetting = 0.15;
constexpr double kSmoothError = 0.01;
constexpr double kDemandLimit = 30.0;  // km/h
constexpr double kStepGoAround = 500.0;
constexpr double kTrendLimit = 100.0;  // the laws' limit of the speed rate

double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool level(const input::KeyChannel& k) { return k.assigned != 0 && k.state == 1; }

double& setting_in_use(AtState& at) {
  return at.ias_source == 1 ? at.speed_setting_1 : at.speed_setting_2;
}

// A real of the record that is not finite or out of its range (a damaged
// saved flight) is taken back to a sound value before it can enter a
// filter or an integrator, or bump the throttles at engagement.
void sound_record(AtState& at) {
  at.speed_setting_1 = frame::limit(at.speed_setting_1, 0.0, kSpeedSettingMax, at.measured[0]);
  at.speed_setting_2 = frame::limit(at.speed_setting_2, 0.0, kSpeedSettingMax, at.measured[1]);
  at.speed_err_f = frame::limit(at.speed_err_f, -kSpeedSettingMax, kSpeedSettingMax, 0.0);
  at.speed_trend_f = frame::limit(at.speed_trend_f, -kTrendLimit, kTrendLimit, 0.0);
  // A command or integrator beyond 0..16384 is no value of its own: the
  // lever's command stands in, as at a bumpless engagement.
  for (int n = 0; n < 3; ++n) {
    if (!(at.throttle_cmd[n] >= 0.0 && at.throttle_cmd[n] <= kFull))
      at.throttle_cmd[n] = clamp(at.lever[n] * kFull, 0.0, kFull);
    if (!(at.integrator[n] >= 0.0 && at.integrator[n] <= kFull)) at.integrator[n] = at.throttle_cmd[n];
  }
}

}  // namespace

void at_step(AtState& at, AbsuState& s, const AtInputs& in, SurfaceSends& out) {
  const int fa = in.frame_active != 0 ? 1 : 0;
  // 1. The levers; a reading that is not finite keeps the last. Engine 2
  // has no reverse: its lever goes back to idle.
  for (int n = 0; n < 3; ++n)
    if (std::isfinite(in.levers[n])) at.lever[n] = clamp(in.levers[n], -1.0, 1.0);
  if (std::isfinite(in.ias_captain)) at.measured[0] = in.ias_captain;
  if (std::isfinite(in.ias_second)) at.measured[1] = in.ias_second;
  sound_record(at);
  if (at.lever[1] < 0.0) send_surface(out, kThrottleEvents[1], 0.0);
  // 2. Inactive: the commands follow the levers.
  if (at.at_active == 0)
    for (int n = 0; n < 3; ++n) at.throttle_cmd[n] = clamp(at.lever[n] * kFull, 0.0, kFull);
  // 3.
  for (int n = 0; n < 3; ++n) {
    at.lever_at_stop[n] = at.lever[n] > kStop ? 1 : 0;
    at.joy_idle[n] = in.joy_valid[n] != 0 && in.joy[n] < kIdle ? 1 : 0;
  }
  // 4. Go-around thrust without power or command.
  if (at.at_mode == 3 && at.at_power * at.at_active == 0) {
    at.at_active = 0;
    at.at_mode = 1;
  }
  // 5. "UCHOD" on an approach.
  if (in.uchod != 0 && at.at_power == 1 && at.at_active == 1 && s.approach_armed == 1 &&
      s.lat_mode == 7 && s.lon_mode == 6)
    at.at_mode = 3;
  // 6. Channel flags; a selector outside 0..2 reads as its start value.
  if (at.channel_selector < 0 || at.channel_selector > 2) at.channel_selector = 1;
  at.channel_1 = at.channel_selector != 2 ? 1 : 0;
  at.channel_2 = at.channel_selector != 0 ? 1 : 0;
  // 7. Power-up: acts in the frame the countdown reaches 0.
  if (at.power_countdown > 0 && --at.power_countdown == 0) {
    at.at_power = 1;
    at.at_mode = 1;
  }
  // 8. Power switch off.
  if (at.power_switch == 0) {
    if (at.at_mode > 1) raise(s, Alarm::kAutothrottleOff);
    at.power_countdown = 0;
    at.at_power = 0;
    at.at_mode = 0;
    at.at_active = 0;
  }
  // 9. Couplings lost.
  if (engines_coupled(at) < 2 && at.at_mode > 1) {
    at.at_active = 0;
    at.at_mode = static_cast<std::int8_t>(at.at_power);
    raise(s, Alarm::kAutothrottleLost);
  }
  // 10. Two joystick throttles at idle, or "AT OFF".
  if (at.at_mode == 2 && (at.joy_idle[0] + at.joy_idle[1] + at.joy_idle[2] >= 2 || in.at_off != 0)) {
    raise(s, Alarm::kAutothrottleOff);
    at.at_active = 0;
    at.at_mode = 1;
  }
  // 11. The settings not in use follow their indicators.
  if (at.at_active == 0 || at.ias_source == 0)
    at.speed_setting_1 += (at.measured[0] - at.speed_setting_1) * fa * kSmoothSetting;
  if (at.at_active == 0 || at.ias_source == 1)
    at.speed_setting_2 += (at.measured[1] - at.speed_setting_2) * fa * kSmoothSetting;
  // 12. Speed error and trend.
  const double e_v = at.ias_source == 1 ? at.measured[0] - at.speed_setting_1
                                        : at.measured[1] - at.speed_setting_2;
  at.speed_err_f += fa * (e_v - at.speed_err_f) * kSmoothError;
  if (std::isfinite(in.a_v1_f))
    at.speed_trend_f += fa * (clamp(in.a_v1_f, -kTrendLimit, kTrendLimit) - at.speed_trend_f) * kSmoothError;
  // 13. Bumpless engagement.
  if (at.at_mode != 2) at.integrator = at.throttle_cmd;
  // 14.
  const double u = clamp(-at.speed_err_f, -kDemandLimit, kDemandLimit);
  // 15. Speed hold.
  if (at.at_mode == 2) {
    const double kp = frame::finite_or(in.gain_p, 300.0) * 0.5;
    const double ki = frame::finite_or(in.gain_i, 80.0) * 0.00004;
    for (int n = 0; n < 3; ++n) {
      if (at.coupled[n] == 0) continue;
      const double p = fa * (u - at.speed_trend_f) * kp;
      if (!std::isfinite(p)) continue;
      at.throttle_cmd[n] = p + at.integrator[n];
      at.integrator[n] += fa * p * ki;
    }
    for (double& i : at.integrator) i = clamp(i, 0.0, kFull);
  }
  // 16. Go-around thrust and retard.
  if (at.at_mode == 3 || at.at_mode == 4) {
    const double step = at.at_mode == 3 ? kStepGoAround : -kStepGoAround;
    for (int n = 0; n < 3; ++n)
      if (at.coupled[n] != 0) at.throttle_cmd[n] += step;
  }
  // 17. The pilot's joystick throttles where the autothrottle does not
  // command and the go-around does not lock; one 0 at idle, then quiet.
  for (int n = 0; n < 3; ++n) {
    const bool coupled = at.coupled[n] != 0;
    const bool commanded = at.at_active != 0 && coupled;
    const bool locked = coupled && s.go_around == 1;
    if (commanded || locked || in.joy_valid[n] == 0 || !std::isfinite(in.joy[n])) continue;
    at.throttle_cmd[n] = clamp(in.joy[n], 0.0, kFull);
    if (at.last_sent_zero[n] == 0) send_surface(out, kThrottleEvents[n], at.throttle_cmd[n]);
    at.last_sent_zero[n] = at.throttle_cmd[n] == 0.0 ? 1 : 0;
  }
  // 18.
  for (double& c : at.throttle_cmd) c = clamp(c, 0.0, kFull);
  // 19.
  if (at.at_active != 0)
    for (int n = 0; n < 3; ++n)
      if (at.coupled[n] != 0) send_surface(out, kThrottleEvents[n], at.throttle_cmd[n]);
  // 20. Blink flag: toggles every 10 frames.
  if (++at.blink_counter > 9) {
    at.blink_counter = 0;
    at.blink_phase = at.blink_phase != 0 ? 0 : 1;
  }
}

void at_keys_step(AtState& at, AbsuState& s, const AtKeys& k) {
  if (level(k.toggle) && k.toggle.previous == 0) at_ias_mode(at, s);
  if (level(k.inc)) at_wheel(at, +1, false);
  if (level(k.dec)) at_wheel(at, -1, false);
}

// Panel actions ----------------------------------------------------------------------

void at_ias_mode(AtState& at, AbsuState& s) {
  if (at.at_active == 0) {
    if (at.at_power == 1 && s.go_around == 0 && engines_coupled(at) >= 2) {
      at.at_active = 1;
      at.at_mode = 2;
    }
    return;
  }
  at.at_active = 0;
  at.at_mode = static_cast<std::int8_t>(at.at_power);
  raise(s, Alarm::kAutothrottleOff);
}

void at_wheel(AtState& at, int dir, bool animate) {
  if (at.at_active == 0) return;
  double& v = setting_in_use(at);
  if (!std::isfinite(v)) return;
  if (dir > 0 && v < kSpeedSettingMax) v += 1.0;
  if (dir < 0 && v > kSpeedSettingMin) v -= 1.0;
  if (animate) {
    at.wheel_dir = static_cast<std::int8_t>(dir > 0 ? 1 : -1);
    at.wheel_frames = kAtWheelFrames;
  }
}

void at_power_switch_set(AtState& at, AbsuState& s, int on) {
  on = on != 0 ? 1 : 0;
  if (on == at.power_switch) return;
  at.power_switch = on;
  if (on == 1) {
    at.power_countdown = kAtPowerUpFrames;
    return;
  }
  at.at_power = 0;
  at.at_active = 0;
  at.power_countdown = 0;
  s.alarm_timer[static_cast<int>(Alarm::kAutothrottleLost)] = 0;
}

void at_power_click(AtState& at, AbsuState& s, bool right) {
  if (right) {
    at.power_guard = at.power_guard != 0 ? 0 : 1;
  } else if (at.power_guard != 0) {
    at_power_switch_set(at, s, at.power_switch != 0 ? 0 : 1);
    at.guard_timer = 0;
  }
}

void at_channel_click(AtState& at, int position, bool right) {
  if (right) {
    at.channel_guard = at.channel_guard != 0 ? 0 : 1;
  } else if (at.channel_guard != 0) {
    at.channel_selector = static_cast<std::int8_t>(position);
    at.guard_timer = 0;
  }
}

void at_director_test_press(AtState& at) { at.director_test_timer = kDirectorTestFrames; }
void at_channel_test_press(AtState& at) { at.channel_test_timer = kChannelTestFrames; }

void at_pult_frame_step(AtState& at) {
  if (at.wheel_frames > 0 && --at.wheel_frames == 0) at.wheel_dir = 0;
  if (at.power_guard != 0 || at.channel_guard != 0) {
    if (++at.guard_timer >= kAtGuardFrames) {
      at.power_guard = 0;
      at.channel_guard = 0;
      at.guard_timer = 0;
    }
  }
  if (at.director_test_timer > 0) {
    --at.director_test_timer;
    at.director_test = 1;
  } else {
    at.director_test = 0;
  }
  if (at.channel_test_timer > 0) {
    --at.channel_test_timer;
    if (++at.channel_test_counter > 100) {
      at.channel_test_counter = 101;
      at.channel_test = 1;
    }
  } else {
    at.channel_test_counter = 0;
    at.channel_test = 0;
  }
}

// Display values ------------------------------------------------------------------------

double at_uncoupled_lamp(const AtState& at, int engine) {
  return lamp(at.at_mode > 0 && at.coupled[engine] == 0);
}

double at_channel_lamp(const AtState& at, int channel, int ap_power) {
  const int flag = channel == 1 ? at.channel_1 : at.channel_2;
  return lamp(at.at_power == 1 && flag == 1 && at.channel_test == 0 && ap_power != 0);
}

double at_master_lamp(const AtState& at, int ap_power, int approach_armed, int nav_armed) {
  return lamp(ap_power != 0 && (approach_armed == 1 || nav_armed == 1) && at.director_test == 0);
}

double at_approach_lamp(const AtState& at, int ap_power, int approach_armed) {
  return lamp(ap_power != 0 && approach_armed == 1 && at.director_test == 0);
}

double at_mode_knob(int mode_selector) { return mode_selector * 30.0 - 75.0; }

}  // namespace autopilot
