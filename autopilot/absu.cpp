/*
 * Runs the autopilot's mode logic as free functions over shared records. AbsuState holds the
 * requested and active roll and pitch modes, the engagement flags, the lamps and the alarm
 * countdowns, and the steps also change AtState, AbsuWarnings and GlideMemory. The header declares
 * the frame order: servo flags, key channels, rules 1 to 14, capture and landing, promotion,
 * warnings, then alarms. Panel actions only set requested modes. The rules read the active modes
 * that the previous frame's promotion left, and promotion then derives the new active modes. Alarm
 * triggers raised by any step wait until alarms_step turns them into countdowns, so alarms_step
 * must run last.
 */
#include "autopilot/absu.h"

#include <cmath>

#include "frame/frame_time.h"
#include "frame/numeric.h"

namespace autopilot {

namespace {

// A key counts as held only on an assigned channel whose state is exactly 1.
bool level(const input::KeyChannel& k) { return k.assigned != 0 && k.state == 1; }
// True only in the first frame of a press, so a key held down for many frames gives a single edge.
bool edge(const input::KeyChannel& k) { return level(k) && k.previous == 0; }

// A first-order lag toward target. When active is 0 (simulator time stood still), x stays frozen.
// Example with k 0.35: x 0 and target 100 give 35, then 57.75.
double smooth(double x, double target, int active, double k) {
  return x + (target - x) * active * k;
}

// A host reading held to a sane range; not finite keeps the previous value.
double reading(double v, double lo, double hi, double prev) { return frame::limit(v, lo, hi, prev); }

// Counts the systems whose flag is set; servo_step writes only 0 or 1.
int count(const std::array<int, 3>& a) { return a[0] + a[1] + a[2]; }

bool any_booster(const AbsuInputs& in) {
  return in.boosters[0] != 0 || in.boosters[1] != 0 || in.boosters[2] != 0;
}

// Shared by rule 6 and the landing decision, so both also clear the go-around recommendation.
void clear_step6_lamps(AbsuState& s, AbsuWarnings& w) {
  s.roll_off_lamp = 0;
  s.pitch_off_lamp = 0;
  w.gs_deviation = 0;
  w.loc_deviation = 0;
  w.go_around_recommended = 0;
}

// A switch worked by its key channel: mode 0 toggles on a press, mode 1
// follows the button. `armed` (may be null) takes the new position.
void key_switch(const input::KeyChannel& k, int& sw, int* armed) {
  // An unassigned channel leaves both the switch and the armed flag untouched.
  if (k.assigned == 0) return;
  if (k.switch_mode == 1) {
    // In follow mode the switch copies the button every frame, so releasing the button turns the
    // switch off.
    sw = k.state != 0 ? 1 : 0;
  } else if (edge(k)) {
    sw = sw != 0 ? 0 : 1;
  } else {
    // Without a press the function returns here, so armed is not rewritten.
    return;
  }
  if (armed) *armed = sw;
}

// Falls back to mode 1, both requested and active, and lights the pitch-off lamp; each caller
// raises the alarm cause that fits its case.
void drop_pitch_to_1(AbsuState& s) {
  s.lon_mode = 1;
  s.lon_active = 1;
  s.pitch_engaged = 0;
  s.pitch_off_lamp = 1;
}

}  // namespace

// Frame values -------------------------------------------------------------------

void frame_values_step(FrameValues& f, const FrameReadings& r) {
  f.frame_dt = frame::frame_dt(r.interval);
  if (std::isfinite(r.sim_time)) {
    // frame_active is 1 only when the sim time differs from the last frame's; a paused simulator
    // gives 0 and freezes every smooth() call that takes it.
    f.frame_active = r.sim_time != f.sim_time_prev ? 1 : 0;
    f.sim_time_prev = r.sim_time;
  } else {
    f.frame_active = 0;
  }
  if (std::isfinite(r.tick)) {
    // Only a strictly larger tick counts as new; a tick that goes back still becomes the new
    // reference.
    f.tick_new = r.tick > f.tick_prev ? 1 : 0;
    f.tick_prev = r.tick;
  } else {
    f.tick_new = 0;
  }
  // A non-finite reading keeps the previous on-ground flag.
  if (std::isfinite(r.on_ground)) f.on_ground = frame::to_int(r.on_ground) != 0 ? 1 : 0;
  // Knots to km/h: 150 kt gives 277.8.
  f.v_ias = reading(r.ias_kt * 1.852, -2000.0, 5000.0, f.v_ias);
  // v_s is the lagged speed that warnings_step uses for the bank limit.
  f.v_s = smooth(f.v_s, f.v_ias, f.frame_active, 0.15);
  f.flap_angle = reading(r.flap_angle, -90.0, 90.0, f.flap_angle);
  f.theta_sim = reading(r.theta_sim, -360.0, 360.0, f.theta_sim);
  // An invalid axis keeps its last raw value, and the smoothing still moves toward it.
  if (r.aileron_valid) f.aileron_raw = reading(r.aileron, -21300.0, 21300.0, f.aileron_raw);
  if (r.elevator_valid) f.elevator_raw = reading(r.elevator, -21300.0, 21300.0, f.elevator_raw);
  // These smoothed values are the pilot inputs that the override guard in rule 5 tests.
  f.aileron_smoothed = smooth(f.aileron_smoothed, f.aileron_raw, f.frame_active, 0.35);
  f.elevator_smoothed = smooth(f.elevator_smoothed, f.elevator_raw, f.frame_active, 0.35);
}

// Servo availability --------------------------------------------------------------

void servo_step(ServoAvailability& sv, const AbsuInputs& in) {
  // Pointers to all six arrays let one loop fill or clear a system's column across every kind of
  // flag.
  std::array<std::array<int, 3>*, 6> all{&sv.elevator_servo, &sv.aileron_servo, &sv.rudder_servo,
                                         &sv.pitch_actuator, &sv.roll_actuator, &sv.yaw_actuator};
  // With the autopilot hydraulics off (anything but 1), all eighteen flags read 1, whatever the
  // pressure or bus.
  if (in.ap_hydro_on != 1) {
    for (auto* a : all) a->fill(1);
    return;
  }
  for (int n = 0; n < 3; ++n) {
    const double p = in.pressure[n];
    const bool dc = in.dc_bus != 0;
    // Above 24 with the bus on, the boosters set the servo flags and the ra56 columns set the
    // actuator flags. Example: pressure 180 with booster 0 clears that system's three servo flags,
    // while its actuators follow ra56.
    if (p > 24.0 && dc) {
      const int booster = in.boosters[n] != 0 ? 1 : 0;
      sv.elevator_servo[n] = booster;
      sv.aileron_servo[n] = booster;
      sv.rudder_servo[n] = booster;
      sv.pitch_actuator[n] = in.ra56[n][0] != 0 ? 1 : 0;
      sv.roll_actuator[n] = in.ra56[n][1] != 0 ? 1 : 0;
      sv.yaw_actuator[n] = in.ra56[n][2] != 0 ? 1 : 0;
    }
    // Between 2.4 and 24 (and for a pressure that is no number) the flags stay.
    if (p < 2.4 || !dc) {
      // Without the bus the block above is skipped, so this clearing is the only outcome for that
      // system.
      for (auto* a : all) (*a)[n] = 0;
    }
  }
}

// Alarms ----------------------------------------------------------------------------

void raise(AbsuState& s, Alarm a) { s.alarm_trigger[static_cast<int>(a)] = 1; }

// The override guard of one channel: engaged and held 60 frames in a mode
// of 2 or more, a valid pilot input beyond the threshold disengages it.
bool overridden(int engaged, int mode, int& hold_frames, int valid, double input,
                double threshold) {
  // The counter resets whenever the channel disengages and climbs only while the mode is 2 or
  // more. Once it reaches 60, a later drop of the mode below 2 does not lower it.
  if (engaged == 0)
    hold_frames = 0;
  else if (mode >= 2 && hold_frames < 60)
    ++hold_frames;
  // An invalid axis never overrides, however large the value it holds.
  return valid != 0 && engaged != 0 && hold_frames >= 60 && std::fabs(input) > threshold;
}

// Only the go-around modes (8 or 7) are sent back to 1, for both channels. Other requested modes
// stay, and clearing the engaged flags lets promotion demote them.
void disconnect(AbsuState& s) {
  s.roll_engaged = 0;
  s.pitch_engaged = 0;
  if (s.lat_mode == 8 || s.lon_mode == 7) {
    s.lat_mode = 1;
    s.lon_mode = 1;
  }
  s.landing_mode = 0;
  s.landing_armed = 0;
  raise(s, Alarm::kDisconnect);
}

namespace {

// Long causes are those without the horn; in the table these are the 144-frame causes.
constexpr bool is_long(int i) { return !kAlarmCauses[i].horn; }

// Stops the flash countdowns and leaves the horn countdowns running.
void zero_long_timers(AbsuState& s) {
  for (int i = 0; i < kAlarmCount; ++i)
    if (is_long(i)) s.alarm_timer[i] = 0;
}

}  // namespace

// Handling a trigger clears it and reloads the full countdown, so a cause raised again restarts
// its count. Lamps set here are never cleared by this function.
void alarms_step(AbsuState& s) {
  for (int i = 0; i < kAlarmCount; ++i) {
    if (s.alarm_trigger[i] == 0) continue;
    const AlarmCause& c = kAlarmCauses[i];
    s.alarm_trigger[i] = 0;
    s.alarm_timer[i] = c.frames;
    if (c.horn) s.disconnect_horn = 1;
    if (c.roll_lamp) s.roll_off_lamp = 1;
    if (c.pitch_lamp) s.pitch_off_lamp = 1;
    if (c.flash) s.alarm_flash = 1;
  }
  // With a channel switch off, its long alarm is dropped before the counting below.
  if (s.bank_switch == 0) s.alarm_timer[static_cast<int>(Alarm::kLocalizerLost)] = 0;
  if (s.pitch_switch == 0) s.alarm_timer[static_cast<int>(Alarm::kLongitudinalFallback)] = 0;
  bool short_running = false;
  bool long_running = false;
  for (int i = 0; i < kAlarmCount; ++i) {
    int& t = s.alarm_timer[i];
    // The count drops in the same call that loads it. A cause loaded with 22 reads 21 to 1 over
    // the next frames, so it sounds for 21 frames, counting the frame it was raised in.
    if (t > 0) --t;  // an idle countdown stays at 0
    if (t > 0) (is_long(i) ? long_running : short_running) = true;
  }
  // The horn is shared: it sounds while any short countdown runs.
  s.disconnect_horn = short_running ? 1 : 0;
  // A long cause sets the flash, and the flash stays on until no long countdown runs.
  if (!long_running) s.alarm_flash = 0;
}

// Panel actions ----------------------------------------------------------------------

void pult_stab(AbsuState& s) {
  // Both channels engage unconditionally, but only a channel whose switch is on is raised to mode
  // 2. Rule 7 later drops an engaged channel whose switch is off.
  if (s.bank_switch != 0 && s.lat_mode < 2) s.lat_mode = 2;
  s.roll_engaged = 1;
  s.pitch_engaged = 1;
  if (s.pitch_switch != 0 && s.lon_mode < 2) s.lon_mode = 2;
}

// Refused unless the turn handle is neutral. pnp_mode stays -1 on a refusal and for modes 3 and 7;
// mode 4 asks 3, and modes 5 and 6 ask 1 and 2.
ModeActionOut pult_lat_mode(AbsuState& s, int mode, const ModeConditions& c) {
  ModeActionOut out;
  if (s.handle_neutral == 0) return out;
  switch (mode) {
    case 3:
      if (s.roll_engaged == 0) return out;
      break;
    case 4:
      // The navigation-computer and VOR modes are refused while the approach switch is on; the
      // localizer (7) needs it on.
      if (s.approach_switch != 0 || c.nvu_ready == 0) return out;
      out.pnp_mode = 3;
      break;
    case 5:
    case 6:
      if (s.approach_switch != 0) return out;
      out.pnp_mode = mode - 4;
      break;
    case 7:
      if (c.ils_tuned != 1 || c.rx1_active != 1 || s.approach_switch != 1) return out;
      break;
    default:
      return out;
  }
  // Any accepted lateral mode puts out the stab lamp.
  s.stab_lamp = 0;
  s.lat_mode = static_cast<std::int8_t>(mode);
  return out;
}

void pult_lon_mode(AbsuState& s, int mode) {
  // Any other mode, or a disengaged pitch channel, is ignored without effect.
  if (s.pitch_engaged != 0 && mode >= 3 && mode <= 5) s.lon_mode = static_cast<std::int8_t>(mode);
}

bool pult_glideslope(AbsuState& s, GlideMemory& g, const ModeConditions& c) {
  // Each accepted call adds the increment again.
  if (c.ils_tuned != 1 || c.gs_valid != 1 || s.approach_switch != 1) return false;
  s.lon_mode = 6;
  s.stab_lamp = 0;
  // Example with an increment of 2: memory 0 becomes 2, and a second accepted press makes it 4.
  g.glide_pitch_memory += c.glide_increment;
  return true;
}

// Glideslope and go-around fall to stab (2). A lateral mode above 1 falls to 2, while 1 stays 1
// and 0 stays 0. The call always asks the course indicator for mode 5, even when nothing changed.
ModeActionOut pult_cancel(AbsuState& s) {
  if (s.lon_mode == 6 || s.lon_mode == 7) {
    s.lon_mode = 2;
    s.stab_lamp = 1;
  }
  if (s.lat_mode >= 1) {
    s.lat_mode = static_cast<std::int8_t>(s.lat_mode > 1 ? 2 : 1);
    s.stab_lamp = 1;
  }
  return ModeActionOut{5};
}

void pult_turn_handle_step(AbsuState& s, int dir) {
  // Each call moves the handle one degree, clamped at ±30.
  s.turn_handle = frame::limit(s.turn_handle + (dir > 0 ? 1.0 : -1.0), -kTurnHandleLimit,
                               kTurnHandleLimit, 0.0);
}

void pult_turn_handle_centre(AbsuState& s) {
  s.turn_handle = 0.0;
  // Centring the handle ends any lateral mode above stab, and with it a glideslope request.
  if (s.lat_active > 2) {
    s.lat_active = 2;
    s.lat_mode = 2;
    s.stab_lamp = 1;
    if (s.lon_active == 6) s.lon_mode = 2;
  }
}

namespace {
void wheel_moved(AbsuState& s) {
  // Moving the wheel ends any longitudinal hold above stab.
  if (s.lon_active > 2) {
    s.lon_active = 2;
    s.lon_mode = 2;
  }
}
void wheel_add(AbsuState& s, double d) {
  s.pitch_wheel = frame::limit(s.pitch_wheel + d, -kPitchWheelLimit, kPitchWheelLimit, 0.0);
}
}  // namespace

void pult_pitch_wheel(AbsuState& s, int dir) {
  // 0.075 degrees per click, so about 227 clicks take the wheel from centre to the 17-degree stop.
  wheel_add(s, dir > 0 ? 0.075 : -0.075);
  wheel_moved(s);
}

void pult_gyro_fast(AbsuState& s, bool right) {
  if (right) {
    // The right area toggles the switch. The left area works only while the switch is on: it
    // starts an 18-frame pulse and restarts the switch's timer.
    s.gyro_fast_switch = s.gyro_fast_switch != 0 ? 0 : 1;
  } else if (s.gyro_fast_switch != 0) {
    s.gyro_fast_pulse = 18;
    s.gyro_fast_frames = 0;
  }
}

void pult_turbulence(AbsuState& s, bool right) {
  if (right) {
    // Closing the guard also forces turbulence mode off. The left area toggles the mode only while
    // the guard is open.
    s.turbulence_guard = s.turbulence_guard != 0 ? 0 : 1;
    if (s.turbulence_guard == 0) s.turbulence_mode = 0;
  } else if (s.turbulence_guard != 0) {
    s.turbulence_mode = s.turbulence_mode != 0 ? 0 : 1;
  }
}

void pult_frame_step(AbsuState& s, const KeyTable& keys, int handle_axis_valid,
                     double handle_axis_out, int frame_active, double ap_tang_speed) {
  // 1. Fast alignment from the key.
  if (level(keys[kKeyArretir])) {
    s.gyro_fast_switch = 1;
    s.gyro_fast_pulse = 18;
    s.gyro_fast_frames = 0;
  }
  // 2. Turn-handle axis.
  const input::KeyChannel& on = keys[kKeyTurnHandleOn];
  if (handle_axis_valid != 0 && std::isfinite(handle_axis_out)) {
    const double value = frame::limit(handle_axis_out, -21300.0, 21300.0, 0.0) * 0.001831;
    s.handle_axis_smoothed = smooth(s.handle_axis_smoothed, value, frame_active, 0.35);
  }
  // While the key is held, the handle follows the axis. Resetting roll_hold_frames keeps the roll
  // override guard disarmed for another 60 frames.
  if (on.state == 1 && on.assigned != 0 && handle_axis_valid != 0) {
    s.roll_hold_frames = 0;
    s.turn_handle =
        frame::limit(s.handle_axis_smoothed, -kTurnHandleLimit, kTurnHandleLimit, 0.0);
  }
  // Releasing the key (1 to 0) recentres the handle.
  if (on.assigned != 0 && on.previous == 1 && on.state == 0) s.turn_handle = 0.0;
  // 3. Pitch keys.
  const double speed = frame::limit(ap_tang_speed, 0.0, 1000.0, 10.0) * 0.003;
  bool moved = false;
  // The limit checks make a key at its stop count as no movement, so the hold is not cancelled.
  if (level(keys[kKeyPitchUp]) && s.pitch_wheel < kPitchWheelLimit) {
    wheel_add(s, speed);
    moved = true;
  }
  if (level(keys[kKeyPitchDn]) && s.pitch_wheel > -kPitchWheelLimit) {
    wheel_add(s, -speed);
    moved = true;
  }
  if (moved) wheel_moved(s);
  // 4.
  s.handle_neutral = s.turn_handle == 0.0 ? 1 : 0;
  // 5.
  if (s.gyro_fast_switch == 1) {
    // The switch turns itself off on its 361st frame.
    if (++s.gyro_fast_frames > 360) {
      s.gyro_fast_switch = 0;
      s.gyro_fast_frames = 0;
    }
  }
  // 6. The fast-erection flag follows the pulse.
  if (s.gyro_fast_pulse > 0) {
    s.fast_erection = 1;
    --s.gyro_fast_pulse;
  } else {
    s.fast_erection = 0;
  }
}

// Key channels -------------------------------------------------------------------------

ModeActionOut key_channels_step(AbsuState& s, GlideMemory& g, const AbsuInputs& in) {
  const KeyTable& k = in.keys;
  ModeActionOut out;
  // Only actions that ask a course-indicator mode are kept, and a later one overwrites an earlier
  // one.
  auto take = [&out](ModeActionOut o) {
    if (o.pnp_mode >= 0) out = o;
  };
  // Unlike pult_stab, this key engages only the channels whose switch is on.
  if (edge(k[kKeyStab])) {
    if (s.bank_switch != 0) {
      if (s.lat_mode < 2) s.lat_mode = 2;
      s.roll_engaged = 1;
    }
    if (s.pitch_switch != 0) {
      if (s.lon_mode < 2) s.lon_mode = 2;
      s.pitch_engaged = 1;
    }
  }
  const struct {
    int key;
    int mode;
  } lon_keys[] = {{kKeyHMode, 5}, {kKeyMMode, 3}, {kKeyVMode, 4}};
  for (const auto& l : lon_keys)
    if (edge(k[l.key])) pult_lon_mode(s, l.mode);
  // Reset and the lateral keys act on level, so they apply again in every frame they are held.
  if (level(k[kKeyReset])) take(pult_cancel(s));
  if (level(k[kKeyLocalizer])) take(pult_lat_mode(s, 7, in.cond));
  // A press adds the glide increment once, however long it is held.
  if (edge(k[kKeyGlideslope]) && pult_glideslope(s, g, in.cond)) g.glide_vs_reference = -3.5;
  const struct {
    int key;
    int mode;
  } lat_keys[] = {{kKeyHeading, 3}, {kKeyNvu, 4}, {kKeyNav1, 5}, {kKeyNav2, 6}};
  for (const auto& l : lat_keys)
    if (level(k[l.key])) take(pult_lat_mode(s, l.mode, in.cond));
  // The switches update last, so a switch pressed this frame affects the mode checks only from the
  // next frame.
  key_switch(k[kKeyNav], s.nav_switch, &s.nav_armed);
  key_switch(k[kKeyApproach], s.approach_switch, &s.approach_armed);
  key_switch(k[kKeyDirector], s.director_switch, nullptr);
  key_switch(k[kKeyBank], s.bank_switch, nullptr);
  key_switch(k[kKeyPitch], s.pitch_switch, nullptr);
  return out;
}

// Rules 1 to 14 ---------------------------------------------------------------------------

void mode_rules_step(AbsuState& s, AtState& at, AbsuWarnings& w,
                     const ServoAvailability& sv, const FrameValues& f, const AbsuInputs& in) {
  // The rules run in their numbered order, and each rule sees the changes of those before it.
  const int power = in.power != 0 ? 1 : 0;
  const bool ap_off = level(in.keys[kKeyApOff]);
  const auto any_engaged = [&s] {
    return s.roll_engaged != 0 || s.pitch_engaged != 0 || s.landing_mode != 0 ||
           s.landing_armed != 0;
  };
  // 1. Power-up.
  if (power > s.power_prev) {
    if (s.lat_mode == 0) {
      s.lat_mode = 1;
      s.stab_lamp = 1;
    }
    if (s.lon_mode == 0) s.lon_mode = 1;
  }
  // 2. "AP OFF".
  if (ap_off && any_engaged()) disconnect(s);
  // 3. DC bus off.
  if (in.dc_bus == 0) {
    // A dead bus clears both channels and the autothrottle every frame it stays off.
    s.lat_mode = 0;
    s.lon_mode = 0;
    s.roll_engaged = 0;
    s.pitch_engaged = 0;
    s.nav_armed = 0;
    s.approach_armed = 0;
    at.at_mode = 0;
    at.at_active = 0;
    at.at_power = 0;
    at.power_countdown = 0;
  }
  // 4. Brakes.
  const int brake = frame::to_int(in.brake);
  // The brake must return to 0 before it can disconnect again. A brake held at 150 disconnects
  // once.
  if (brake == 0) s.brake_rearm = 1;
  if (brake > 100 && s.brake_rearm == 1 && in.brake_ap_off == 1 && any_engaged()) {
    disconnect(s);
    s.brake_rearm = 0;
  }
  // 5. Override guard.
  const double threshold = frame::finite_or(in.absu_otkl_per, 150.0) * 163.84;
  // A roll override only disengages the channel. A pitch override also drops pitch to mode 1.
  if (overridden(s.roll_engaged, s.lat_mode, s.roll_hold_frames, in.aileron_valid,
                 f.aileron_smoothed, threshold)) {
    s.roll_engaged = 0;
    raise(s, Alarm::kRollOff);
  }
  if (overridden(s.pitch_engaged, s.lon_mode, s.pitch_hold_frames, in.elevator_valid,
                 f.elevator_smoothed, threshold)) {
    s.pitch_engaged = 0;
    s.lon_mode = 1;
    s.lon_active = 1;
    raise(s, Alarm::kPitchOff);
  }
  // 6. "AP OFF" silences the long alarms and clears the lamps.
  if (ap_off) {
    // The long countdowns are zeroed only when one of these three runs, but the lamps clear in
    // every frame the key is held.
    const auto t = [&s](Alarm a) { return s.alarm_timer[static_cast<int>(a)]; };
    if (t(Alarm::kLongitudinalFallback) > 0 || t(Alarm::kBothChannel) > 0 ||
        t(Alarm::kLocalizerLost) > 0)
      zero_long_timers(s);
    clear_step6_lamps(s, w);
  }
  // 7. Channel switches.
  if (power == 1) {
    // Only while powered; rule 8 handles the loss of power.
    if (s.bank_switch == 0 && s.roll_engaged == 1) {
      s.roll_engaged = 0;
      raise(s, Alarm::kRollOff);
    }
    if (s.pitch_switch == 0 && s.pitch_engaged == 1) {
      s.pitch_engaged = 0;
      raise(s, Alarm::kPitchOff);
    }
  }
  // 8. Power loss.
  if (power < s.power_prev) {
    s.lat_mode = 0;
    s.lon_mode = 0;
    s.roll_engaged = 0;
    s.pitch_engaged = 0;
    s.nav_armed = 0;
    s.approach_armed = 0;
    zero_long_timers(s);
  }
  // Power changing either way raises the horn cause.
  if (power != s.power_prev) raise(s, Alarm::kPowerChange);
  s.power_prev = power;
  // 9. Active-mode fallbacks.
  if (s.lat_active == 3 && s.roll_engaged == 0) {
    s.lat_active = 2;
    s.stab_lamp = 1;
  }
  if (s.lat_active == 4 && s.roll_engaged != 0 && (in.nvu_counting == 0 || s.nav_armed == 0))
    s.lat_active = 2;
  if ((s.lat_active == 5 || s.lat_active == 6) && s.roll_engaged != 0) {
    const int lamp = s.lat_active == 5 ? in.vor_lamp_1 : in.vor_lamp_2;
    if (lamp == 0 || s.nav_armed == 0) {
      s.lat_mode = 2;
      s.lat_active = 2;
      s.stab_lamp = 1;
    }
  }
  // Holds 3 and 5 need both engagement and svs_valid; hold 4 needs only engagement.
  const bool hold_lost = ((s.lon_active == 3 || s.lon_active == 5) &&
                          (s.pitch_engaged == 0 || in.svs_valid == 0)) ||
                         (s.lon_active == 4 && s.pitch_engaged == 0);
  if (hold_lost) {
    drop_pitch_to_1(s);
    raise(s, Alarm::kLongitudinalFallback);
  }
  // With no booster on any system, both channels raise the same both-channel cause.
  if (s.pitch_engaged != 0 && !any_booster(in)) {
    drop_pitch_to_1(s);
    raise(s, Alarm::kBothChannel);
  }
  if (s.roll_engaged != 0 && !any_booster(in)) {
    s.lat_mode = 1;
    s.lat_active = 1;
    s.roll_engaged = 0;
    s.roll_off_lamp = 1;
    raise(s, Alarm::kBothChannel);
  }
  // 10. Hydraulics.
  if (in.ap_hydro_on == 1) {
    // With no working actuator the channel goes to mode 0. With one, it goes to mode 1 and raises
    // the alarm only if it was engaged. Example: pitch_n 1 with lon_active 3 gives mode 1.
    const int pitch_n = count(sv.pitch_actuator);
    const int roll_n = count(sv.roll_actuator);
    if (s.lon_active >= 1 && pitch_n == 0) {
      s.lon_mode = 0;
      s.lon_active = 0;
      s.pitch_engaged = 0;
      s.pitch_off_lamp = 1;
      raise(s, Alarm::kDisconnect);
    }
    if (s.lat_mode >= 1 && roll_n == 0) {
      s.lat_mode = 0;
      s.lat_active = 0;
      s.roll_engaged = 0;
      s.roll_off_lamp = 1;
      raise(s, Alarm::kDisconnect);
    }
    if (s.lon_active >= 2 && pitch_n < 2) {
      if (s.pitch_engaged != 0) {
        s.pitch_off_lamp = 1;
        raise(s, Alarm::kDisconnect);
      }
      s.lon_mode = 1;
      s.lon_active = 1;
      s.pitch_engaged = 0;
    }
    if (s.lat_mode >= 2 && roll_n < 2) {
      if (s.roll_engaged != 0) {
        s.roll_off_lamp = 1;
        raise(s, Alarm::kDisconnect);
      }
      s.lat_mode = 1;
      s.lat_active = 1;
      s.roll_engaged = 0;
    }
  }
  // 11. Glideslope monitor.
  if (s.lon_active == 6) {
    // The marker latches while the glideslope is active and clears on leaving it, so
    // radio-altimeter validity counts only after the marker.
    if (in.marker_outer == 1) s.outer_marker_passed = 1;
    if (s.pitch_engaged != 0 &&
        (s.approach_armed == 0 || in.loc_lamp_1 == 0 || in.gs_flag_1 == 0 ||
         (s.outer_marker_passed == 1 && in.ra_valid == 0))) {
      drop_pitch_to_1(s);
      s.stab_lamp = 1;
      raise(s, Alarm::kLongitudinalFallback);
      // Losing the glideslope on the localizer also drops the roll channel to mode 1.
      if (s.lat_active == 7) {
        s.lat_mode = 1;
        s.lat_active = 1;
        s.roll_engaged = 0;
        s.roll_off_lamp = 1;
        raise(s, Alarm::kLocalizerLost);
      }
    }
  } else {
    s.outer_marker_passed = 0;
  }
  // Without the approach arm or the localizer lamp, the lateral mode falls back to stab.
  if (s.lat_active == 7 && s.roll_engaged != 0 && (s.approach_armed == 0 || in.loc_lamp_1 == 0)) {
    s.lat_mode = 2;
    s.lat_active = 2;
    s.stab_lamp = 1;
  }
  // 12. End of the autothrottle's go-around: at least as many levers at the
  // stop as engines coupled.
  const int at_stop = levers_at_stop(at);
  // Example: with 3 engines coupled, 2 levers at the stop do not end the go-around.
  if (at.at_mode == 3 && at_stop >= 2 && at_stop >= engines_coupled(at)) {
    at.at_mode = 1;
    at.at_active = 0;
  }
  // 13. Go-around.
  if (s.approach_armed * s.pitch_switch * s.bank_switch == 1 && s.lat_mode == 7 &&
      s.lon_mode == 6 && s.go_around == 0) {
    s.go_around_ready = 1;
    if (at_stop >= 2) {
      s.roll_engaged = 1;
      s.pitch_engaged = 1;
      s.lat_mode = 8;
      s.lon_mode = 7;
      s.go_around = 1;
    }
  } else {
    s.go_around_ready = 0;
    // The flag clears on leaving mode 7, or when the approach arm or either channel drops.
    if (s.lon_mode != 7) {
      s.go_around = 0;
    } else if (!(s.approach_armed != 0 && s.roll_engaged != 0 && s.pitch_engaged != 0)) {
      s.go_around = 0;
    }
  }
  // 14. Turn handle out of neutral.
  if (s.handle_neutral == 0 && s.lat_active > 2) {
    s.lat_active = 2;
    s.lat_mode = 2;
    s.stab_lamp = 1;
    if (s.lon_active == 6) s.lon_mode = 2;
  }
}

// Capture and landing ------------------------------------------------------------------------

void capture_landing_step(AbsuState& s, AtState& at, AbsuWarnings& w, GlideMemory& g,
                          const FrameValues& f, const AbsuInputs& in) {
  // An automatic glideslope capture. The memory increment is added only in the frame the mode is
  // first taken.
  if (f.flap_angle > 35.0 && s.lat_mode == 7 && in.cond.ils_tuned == 1 && in.cond.gs_valid == 1 &&
      in.gs_needle > 0.0 && in.gs_needle < 15.0) {
    if (s.lon_mode != 6) g.glide_pitch_memory += in.cond.glide_increment;
    s.lon_mode = 6;
    g.glide_vs_reference = -3.5;
    s.stab_lamp = 0;
  }
  const double h = in.ra_altitude;
  // Decided once below 30 m, because landing_armed clears in either branch.
  if (s.lat_active == 7 && s.lon_active == 6 && at.at_mode == 2 && s.landing_armed == 1 &&
      h < 30.0) {
    // Within the needle and sink limits the autopilot hands over to landing mode; otherwise
    // autothrottle mode 3 starts the go-around.
    if (std::fabs(in.gs_needle) < 45.0 && std::fabs(in.loc_needle) < 15.0 &&
        in.vertical_speed > -5.5) {
      s.landing_mode = 1;
      s.landing_armed = 0;
      s.roll_engaged = 0;
      s.pitch_engaged = 0;
      s.lat_mode = 1;
      s.lon_mode = 1;
      s.stab_lamp = 1;
      clear_step6_lamps(s, w);
    } else {
      s.landing_mode = 0;
      s.landing_armed = 0;
      at.at_mode = 3;
    }
  } else if (s.lat_active != 7 || at.at_mode != 2) {
    // An arm on the localizer waits for the glideslope and the descent.
    s.landing_armed = 0;
  }
  // Rewritten every frame below 5 m while landing mode lasts.
  if (s.landing_mode == 1 && h < 5.0) at.at_mode = 4;
}

// Promotion ------------------------------------------------------------------------------------

void promotion_step(AbsuState& s, const AbsuInputs& in) {
  (void)in;
  const int r = s.roll_engaged != 0 ? 1 : 0;
  const int p = s.pitch_engaged != 0 ? 1 : 0;
  switch (s.lat_mode) {
    case 0:
      s.lat_active = 0;
      break;
    case 1:
      s.lat_active = 1;
      break;
    case 2:
      // An engaged channel gets its requested mode; a disengaged one falls to 1.
      s.lat_active = static_cast<std::int8_t>(r ? 2 : 1);
      break;
    case 3:
      s.lat_active = static_cast<std::int8_t>(r ? 3 : 1);
      break;
    case 5:
    case 6:
    case 7: {
      // Unarmed but engaged gives stab: lat_mode 5 with nav_armed 0 and roll engaged gives 2.
      const int armed = s.lat_mode == 7 ? s.approach_armed : s.nav_armed;
      s.lat_active = static_cast<std::int8_t>(armed ? (r ? s.lat_mode : 1) : (r ? 2 : 1));
      break;
    }
    case 8:
      s.lat_active = 2;
      break;
    // Otherwise the active mode is left as it was.
    case 4:
      if (s.nav_armed != 0 && r) s.lat_active = 4;
      break;
    default:
      break;
  }
  switch (s.lon_mode) {
    case 0:
      s.lon_active = 0;
      break;
    case 1:
      s.lon_active = 1;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      s.lon_active = static_cast<std::int8_t>(p ? s.lon_mode : 1);
      break;
    case 6:
      // Same scheme as the lateral armed modes, using the approach arm.
      s.lon_active = static_cast<std::int8_t>(s.approach_armed ? (p ? 6 : 1) : (p ? 2 : 1));
      break;
    case 7:
      // Go-around stays active whatever the engagement.
      s.lon_active = 7;
      break;
    default:
      break;
  }
}

// Warnings ------------------------------------------------------------------------------------

void warnings_step(AbsuWarnings& w, AbsuState& s, const AtState& at,
                   const FrameValues& f, const AbsuInputs& in) {
  const double h = in.ra_altitude;
  const double vs = in.vertical_speed;
  if (in.power != 0) {
    if (s.approach_switch == 0) {
      // At exactly 250 m the earlier limit stays; without power the limit does not change.
      w.bank_limit = f.v_s > 300.0 ? 33.0 : 15.0;
    } else if (h < 250.0) {
      w.bank_limit = 15.0;
    } else if (h > 250.0) {
      w.bank_limit = 33.0;
    }
  }
  // The lamps compare the bank with the current limit even without power.
  w.bank_above = in.gyro_bank > w.bank_limit ? 1 : 0;
  w.bank_below = in.gyro_bank < -w.bank_limit ? 1 : 0;
  // The deviation flags latch, and either condition clears them.
  const bool clear_dev = in.ra_flag == 1 || levers_at_stop(at) >= 2;
  if (s.lon_mode == 6 && h < 100.0 && std::fabs(in.gs_needle) > 52.0) w.gs_deviation = 1;
  if (s.lat_mode == 7 && h < 100.0 && std::fabs(in.loc_needle) > 45.0) w.loc_deviation = 1;
  if (clear_dev) {
    w.gs_deviation = 0;
    w.loc_deviation = 0;
  }
  // The recommendation latches; only the lamp clearing or the switch logic below resets it.
  if (h < 60.0 && s.lon_active == 6 && s.lat_active == 7 &&
      (w.gs_deviation || w.loc_deviation || s.roll_off_lamp || s.pitch_off_lamp))
    w.go_around_recommended = 1;
  if (in.ra_powered != 0) {
    const bool airborne = f.on_ground == 0;
    int d = 0;
    // Example at h 300: the limit is -(250 × 0.014545 + 7), about -10.64 m/s, so a sink of -12
    // lights the lamp. Without radio-altimeter power the flags keep their values.
    if (airborne && in.gear_up != 0 && h < 250.0 && vs < 0.0) {
      d = 1;
    } else if (airborne && h > 50.0 && h < 600.0 && vs < -((h - 50.0) * 0.014545 + 7.0)) {
      d = 1;
    }
    w.descent_lamp = d;
    w.descent_sound = d;
  }
  // Both are clamped, keeping the old value when out of range, then smoothed with factor 0.05 in
  // active frames only.
  w.speed_smoothed = smooth(w.speed_smoothed, frame::limit(in.captain_speed, -5000.0, 5000.0,
                                                          w.speed_smoothed),
                            f.frame_active, 0.05);
  w.mach_smoothed =
      smooth(w.mach_smoothed, frame::limit(in.mach, 0.0, 10.0, w.mach_smoothed), f.frame_active,
             0.05);
  const double alt = in.uvo_altitude;
  w.overspeed = ((alt <= 7000.0 && w.speed_smoothed > 606.0) ||
                 (alt > 7000.0 && alt <= 10300.0 && w.speed_smoothed > 581.0) ||
                 (alt > 10300.0 && w.mach_smoothed >= 0.87))
                    ? 1
                    : 0;
  w.low_fuel = in.fuel_kg < 2500.0 ? 1 : 0;
  // Any one of these conditions on the ground flags a bad takeoff configuration.
  if (f.on_ground != 0 &&
      (in.bustery_guard == 1 || f.flap_angle < 10.0 || in.spoiler_lever > 100.0 || in.koleso == 0 ||
       in.razvkol == 0 || in.token_868 == 1)) {
    w.takeoff_config = 1;
    w.takeoff_thrust = at.throttle_cmd[0] > 14000.0 ? 1 : 0;
  } else {
    w.takeoff_config = 0;
    w.takeoff_thrust = 0;
  }
  // A switch turned off puts out its lamp, and clears the recommendation when no other cause
  // remains.
  if (s.bank_switch == 0) {
    s.roll_off_lamp = 0;
    if (s.pitch_off_lamp == 0 && w.gs_deviation == 0) w.go_around_recommended = 0;
  }
  if (s.pitch_switch == 0) {
    s.pitch_off_lamp = 0;
    if (w.loc_deviation == 0 && s.roll_off_lamp == 0) w.go_around_recommended = 0;
  }
}

// Displays -------------------------------------------------------------------------------------

double lamp(bool lit) { return lit ? 0.0 : -1.0; }

int roll_indicator(const AbsuState& s) {
  // 0 off, 1 requested only, 2 engaged in a mode above 1.
  if (s.lat_mode <= 0) return 0;
  return s.lat_mode > 1 && s.roll_engaged != 0 ? 2 : 1;
}

int pitch_indicator(const AbsuState& s) {
  if (s.lon_mode <= 0) return 0;
  return s.lon_mode > 1 && s.pitch_engaged != 0 ? 2 : 1;
}

double stab_lamp_picture(const AbsuState& s) {
  // Dark whenever either channel is in mode 0.
  if (s.lat_mode == 0 || s.lon_mode == 0) return -1.0;
  return s.stab_lamp != 0 ? 0.0 : -1.0;
}

int panel_auto_step(AbsuState& s) {
  int r = 0;
  // Both tests read the count before the decrement. Loaded with 35, the 11th call returns +1 and
  // the 33rd returns -1.
  if (s.panel_auto_frames == 25) r = +1;
  if (s.panel_auto_frames == 3) r = -1;
  if (s.panel_auto_frames > 0) --s.panel_auto_frames;
  return r;
}

}  // namespace autopilot
