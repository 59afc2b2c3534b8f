/*
 * Runs one frame of a two-channel autopilot. ap_frame reads the joysticks into TwinJoyState, turns
 * the configured axes and buttons into inputs and keeps the last finite host values in ApState. It
 * then steps the off, ready and engaged states and runs roll, pitch and trim laws that return
 * aileron, elevator and trim events in ApEvents. Heading hold, altitude hold and NAS-1 coupling
 * run after the channels, so the bank_command and pitch_ref they set are flown in the next frame.
 * The panel functions below only flip switches or set engage, warm-up and off requests in ApState,
 * which the next ap_frame acts on; the last_* fields carry the previous frame's readings for edges
 * and rates.
 */
#include "twin/autopilot.h"

#include <algorithm>
#include <cmath>

#include "frame/frame_time.h"
#include "frame/numeric.h"
#include "twin/config.h"

namespace twin {

namespace {

// Control-law constants.
constexpr double kRollGain = 1750.0, kRollRateGain = 350.0, kRollIntegralGain = 10 * 0.001;
constexpr double kRollIntegralLimit = 10.0;
constexpr double kPitchGain = 150.0 * 100.0, kPitchRateGain = 30.0, kPitchIntegralGain = 50.0 / 3.0;
constexpr double kPitchIntegralLimit = 8000.0;
constexpr double kHeadingGain = 100 * 0.01, kHeadingRateGain = 30 * 0.01;
constexpr double kHeadingIntegralGain = 10 * 0.0001, kHeadingIntegralLimit = 5.0;
constexpr double kBankCommandLimit = 25.0;
constexpr double kAltitudeGain = 50 * 0.001;
constexpr double kVsGain = 350 * 0.000055, kVsRateGain = 50 * 5e-6;
constexpr double kTrimThreshold = 7 * 16, kTrimStep = 30 * 0.15, kFilterRate = 5 * 0.001;
constexpr double kCouplingRateGain = 200 * 0.001, kCouplingGain = 20 * 0.001;
constexpr double kCouplingThreshold = 1500.0, kInterceptAngle = 30.0, kCouplingLimit = 20.0;
constexpr double kFullDeflection = 16384.0;
// The aileron limit is c.ap_el_ogr percent of full deflection, at 16384 / 100 units per percent,
// so 50 gives ±8192.
constexpr double kAileronUnitsPerPercent = 163.84;
constexpr double kTurnInputScale = 0.001831;
constexpr double kDegToRad = 0.01745329237161969;
constexpr double kWashout = 25.0, kWashoutDeadband = 12.0;

double clamp(double v, double lim) { return std::clamp(v, -lim, lim); }

// Into -180..180 by subtracting 360 above 180, as the host's bank arrives.
double bank180(double deg) { return deg > 180.0 ? deg - 360.0 : deg; }

// Bits count from 1, so a configured button of 0 or above 32 never reads as pressed.
bool bit(std::uint32_t word, int n) { return n >= 1 && n <= 32 && ((word >> (n - 1)) & 1u) != 0; }

// The offsets a disconnect leaves: the surfaces' present event values less
// the joystick inputs that will fly them from now on.
void take_offsets(ApState& ap) {
  ap.roll_offset = -ap.aileron_pos - ap.roll_input;
  ap.pitch_offset = -ap.elevator_pos - ap.pitch_input;
}

// Returns to ready, not off, so the engage button re-engages without a new warm-up; the power
// switch and breaker are left as they are.
void disconnect(ApState& ap) {
  ap.ap_state = kApReady;
  ap.roll_channel_on = ap.pitch_channel_on = ap.stab_on = 0;
  ap.heading_mode = ap.altitude_hold = ap.nav_coupling = 0;
  ap.warmup_request = 0;
  take_offsets(ap);
}

// Moves an offset 25 units toward zero per call once it is beyond ±12: 100 falls to 0 in four
// calls, 30 stops at 5, and 20 goes to -5 and stays there.
void washout(double& offset) {
  if (offset > kWashoutDeadband)
    offset -= kWashout;
  else if (offset < -kWashoutDeadband)
    offset += kWashout;
}

}  // namespace

void ApEvents::add(frame::u32 id, double value) {
  if (n < static_cast<int>(e.size())) e[static_cast<std::size_t>(n++)] = {id, frame::to_int(value)};
}

// Each stick owns four slots from stick*4, for x, y, z and r, and z and r are written only if the
// stick has them. A reading that is not ok, or a stick index out of range, changes nothing; each
// axis goes through frame::limit with its previous value as the fallback.
void joy_store(TwinJoyState& j, int stick, const MmJoyReading& r) {
  if (stick < 0 || stick >= kMmJoys || !r.ok) return;
  const auto s = static_cast<std::size_t>(stick);
  const std::size_t base = s * 4;
  const auto raw = [](double v, double keep) { return frame::limit(v, 0.0, 65535.0, keep); };
  j.slots[base] = raw(r.x, j.slots[base]);
  j.slots[base + 1] = raw(r.y, j.slots[base + 1]);
  if (j.has_z[s] != 0) j.slots[base + 2] = raw(r.z, j.slots[base + 2]);
  if (j.has_r[s] != 0) j.slots[base + 3] = raw(r.r, j.slots[base + 3]);
  j.button_words[s] = static_cast<std::uint16_t>(r.buttons & 0xFFFFu);
  for (int b = 0; b < 16; ++b) j.button_bits[s][static_cast<std::size_t>(b)] = bit(r.buttons, b + 1) ? 1 : 0;
}

// Slots are 1-based, and 0 or out of range reads as centred. The raw range is flipped and halved:
// 0 gives 16384, 32768 gives 0 and 65535 gives -16383.5.
double joy_axis_input(const TwinJoyState& j, int slot) {
  if (slot < 1 || slot > static_cast<int>(j.slots.size())) return 0.0;
  return 16384.0 - 0.5 * j.slots[static_cast<std::size_t>(slot - 1)];
}

bool joy_function(const TwinJoyState& j, const TwinConfig& c, int key) {
  if (key < 0 || key >= kJoyKeys) return false;
  const auto k = static_cast<std::size_t>(key);
  return bit(j.button_words[0], c.kn1[k]) || bit(j.button_words[1], c.kn2[k]);
}

double pressure_altitude(double pressure16) {
  return 44300.0 * (1.0 - std::pow(pressure16 * 6.168574812475326e-05, 0.190476));
}

ApEvents ap_frame(ApState& ap, TwinJoyState& joy, const TwinConfig& c, const TwinApInputs& in) {
  ApEvents out;
  // 1. Joysticks.
  for (int s = 0; s < kMmJoys; ++s)
    if (joy.available[static_cast<std::size_t>(s)] != 0) joy_store(joy, s, in.joy[static_cast<std::size_t>(s)]);

  // 2. Inputs.
  ap.roll_input = joy_axis_input(joy, c.joy_kanal[kKren]);
  ap.pitch_input = joy_axis_input(joy, c.joy_kanal[kTang]);
  const double turn_input = joy_axis_input(joy, c.joy_kanal[kApRazv]);
  const bool engage_button = joy_function(joy, c, kVkl);
  const bool disconnect_button = joy_function(joy, c, kVykl);
  const bool pitch_up = joy_function(joy, c, kTangUp);
  const bool pitch_down = joy_function(joy, c, kTangDn);
  const bool altitude_button = joy_function(joy, c, kVys);
  const int heading_button = joy_function(joy, c, kKursKey) ? 1 : 0;
  const int matching = joy_function(joy, c, kSovm) ? 1 : 0;
  for (int k = 0; k < kJoyKeys; ++k)
    joy.functions[static_cast<std::size_t>(k)] = joy_function(joy, c, k) ? 1 : 0;

  // 3. Host values: each keeps its last finite value; a pressure of 0 or
  // less keeps the last altitude. Surface positions are held within full
  // deflection: a huge one would overflow the trim filters.
  ap.on_ground = frame::finite_or(in.on_ground, ap.on_ground);
  ap.aileron_pos = frame::limit(in.aileron_pos, -kFullDeflection, kFullDeflection, ap.aileron_pos);
  ap.elevator_pos = frame::limit(in.elevator_pos, -kFullDeflection, kFullDeflection, ap.elevator_pos);
  ap.trim_pos = frame::limit(in.trim_pos, -kFullDeflection, kFullDeflection, ap.trim_pos);
  if (std::isfinite(in.pressure) && in.pressure > 0.0) ap.altitude = pressure_altitude(in.pressure);
  // A missing reading repeats last frame's value, so vs_rate drops to 0 and bank_rate keeps its
  // old value; bank180 turns 350 into -10.
  const double vs = std::isfinite(in.vertical_speed) ? in.vertical_speed / 256.0 : ap.last_vs;
  const double bank = std::isfinite(in.bank) ? bank180(in.bank) : ap.last_bank;
  const double pitch = frame::finite_or(in.pitch, ap.last_pitch);
  ap.agd_bank = std::isfinite(in.agd_bank) ? bank180(in.agd_bank) : ap.agd_bank;
  ap.agd_pitch = frame::finite_or(in.agd_pitch, ap.agd_pitch);
  ap.gik_heading = frame::finite_or(in.gik_heading, ap.gik_heading);
  ap.gpk_heading = frame::finite_or(in.gpk_heading, ap.gpk_heading);
  ap.gpk_course = frame::finite_or(in.gpk_course, ap.gpk_course);
  const double heading = ap.heading_source_gpk == 1 ? ap.gpk_heading : ap.gik_heading;
  const int powered_breaker = in.dc_power * ap.ap_breaker;
  const int ap_powered = powered_breaker * ap.ap_power_switch;
  // airborne and running are 0 or 1 and multiply the integrator steps, which freezes the integrals
  // on the ground or with the sim stopped.
  const double airborne = ap.on_ground != 0.0 ? 0.0 : 1.0;
  const double running = in.sim_running != 0 ? 1.0 : 0.0;

  // 4. Engage requests.
  if (ap.ap_state == kApReady) {
    if (engage_button) {
      ap.engage_request = 1;
      ap.override_active = 0;
    }
    // Letting go of the matching button after it overrode the autopilot asks to engage again.
    if (ap.last_matching == 1 && matching == 0 && ap.override_active == 1) {
      ap.engage_request = 1;
      ap.override_active = 0;
    }
  }

  // 5. Disconnect, or altitude hold from the stick.
  const bool matching_pressed = matching == 1 && ap.last_matching == 0;
  // Pressing matching while engaged disconnects and marks the override for step 4. The altitude
  // button tests pitch_active from the previous frame, because step 10 recomputes it later.
  if ((disconnect_button || matching_pressed) && ap.ap_state == kApEngaged && powered_breaker == 1) {
    if (matching_pressed) ap.override_active = 1;
    disconnect(ap);
  } else if (ap.altitude_hold == 0 && ap.stab_on == 1 && ap.pitch_active == 1 && altitude_button) {
    ap.alt_ref = ap.altitude;
    ap.altitude_hold = 1;
  }

  // 6. Pitch buttons.
  if (pitch_up) {
    // A held button acts every frame, moving pitch_ref by ap28_tang_skor_joy each frame;
    // ap_panel_frame counts the wheel animation back to 0.
    ap.altitude_hold = 0;
    ap.pitch_ref -= c.ap28_tang_skor_joy;
    ap.wheel_anim_1 = -12;
  }
  if (pitch_down) {
    ap.altitude_hold = 0;
    ap.pitch_ref += c.ap28_tang_skor_joy;
    ap.wheel_anim_1 = 12;
  }

  // 7. Warm-up: ready only from off, so a late frame of the countdown never
  // undoes an engagement.
  if (ap.warmup_request == 1 && powered_breaker == 1) {
    ap.roll_channel_on = ap.pitch_channel_on = 0;
    ap.warmup_request = 0;
    ap.warmup_frames = kWarmupFrames;
  }
  // With a countdown of K above 3 set in one frame, this check sees K, K-1 and so on, so ready
  // comes K - 3 frames after the request.
  if (ap.warmup_frames >= 1) {
    if (ap.warmup_frames <= 3 && ap.ap_state == kApOff) ap.ap_state = kApReady;
    --ap.warmup_frames;
  }

  // 8. Engage.
  ap.engage_request *= ap_powered;
  if (ap.ap_state == kApReady && ap.engage_request == 1) {
    ap.roll_offset = -ap.aileron_pos;
    ap.pitch_offset = -ap.elevator_pos;
    ap.engage_request = 0;
    ap.roll_channel_on = ap.pitch_channel_on = ap.stab_on = ap.heading_mode = 1;
    ap.ap_state = kApEngaged;
    ap.bank_command = 0.0;
    // pitch_sync makes step 12, later in this frame, copy the present pitch attitude into
    // pitch_ref.
    ap.pitch_sync = 1;
    ap.override_active = 0;
  }

  // 9. Off.
  if (ap.off_request == 1 || ap_powered == 0) {
    ap.stab_on = ap.roll_channel_on = ap.pitch_channel_on = 0;
    ap.heading_mode = ap.altitude_hold = ap.nav_coupling = 0;
    ap.ap_state = kApOff;
    ap.off_request = 0;
    ap.turn_knob = 0.0;
    take_offsets(ap);
  }

  // 10. Activity.
  ap.roll_active = ap.stab_on * ap.roll_channel_on * powered_breaker;
  ap.pitch_active = ap.stab_on * ap.pitch_channel_on * powered_breaker;
  ap.altitude_hold *= ap.pitch_active;

  // 11. Heading reference.
  if (ap.heading_selector == 0) ap.heading_ref = ap.gpk_course;
  // settle_frames is set to 5 while the turn handle or coupling acts and counts down here; when it
  // reaches 0 the heading reference takes the present heading.
  if (ap.settle_frames > 0 && --ap.settle_frames == 0) ap.resync_heading = 1;
  if (ap.heading_mode == 1 && ap.last_heading_mode == 0) ap.resync_heading = 1;
  if (ap.resync_heading == 1) {
    ap.heading_ref = heading;
    ap.resync_heading = 0;
  }
  if (ap.knob_centred == 0 && ap.turn_knob == 0.0) {
    ap.knob_centred = 1;
    ap.bank_command = 0.0;
  }

  // 12. Pitch sync.
  if (ap.stab_on == 1 && ap.pitch_sync == 1 && ap.pitch_channel_on == 1 && powered_breaker == 1) {
    ap.pitch_ref = ap.agd_pitch;
    ap.pitch_sync = 0;
  }

  // 13. Turn handle.
  if (heading_button == 1 || ap.turn_knob != 0.0) {
    // Full deflection of the turn axis, 16384 × 0.001831, asks for about 30 degrees of bank. Each
    // frame the handle acts restarts the settle count.
    if (heading_button == 1) ap.turn_knob = turn_input * kTurnInputScale;
    ap.bank_command = ap.turn_knob;
    ap.knob_centred = 0;
    ap.nav_coupling = 0;
    ap.settle_frames = 5;
  }
  if (heading_button == 0 && ap.last_heading_button == 1) ap.turn_knob = 0.0;

  // 14. Rates.
  const double dt =
      frame::frame_dt(ap.counted ? frame::counter_interval(in.counter, ap.last_counter, in.frequency)
                                 : HUGE_VAL);
  // Bank rate changes only when bank changes: 1 degree over 0.05 s gives 2.5 × 1 / 0.05 = 50.
  // Beyond ±150 it is set to ±148.
  if (bank != ap.last_bank) {
    ap.bank_rate = 2.5 * (bank - ap.last_bank) / dt;
    if (ap.bank_rate > 150.0) ap.bank_rate = 148.0;
    if (ap.bank_rate < -150.0) ap.bank_rate = -148.0;
  }
  if (pitch != ap.last_pitch) ap.pitch_rate = clamp(25.0 * (pitch - ap.last_pitch) / dt, 50.0);
  ap.vs_rate = clamp(100.0 * (vs - ap.last_vs) / dt, 50.0);
  ap.last_bank = bank;
  ap.last_pitch = pitch;
  ap.last_vs = vs;

  // 15. Roll channel.
  const int roll_on = ap.roll_active * ap.stab_on;
  {
    const double e = ap.agd_bank - ap.bank_command;
    // The integral grows by 0.01 × error per frame while airborne and running, stays within ±10
    // and is zeroed when the roll channel is off.
    ap.roll_integral =
        clamp(ap.roll_integral + roll_on * airborne * running * kRollIntegralGain * e,
              kRollIntegralLimit) *
        roll_on;
    if (roll_on == 1) {
      const double lim = c.ap_el_ogr * kAileronUnitsPerPercent;
      // For example, with offset and rate 0 and 2 degrees of error, cmd = -(0 + 2) × 1750 = -3500,
      // which is then held to the configured limit.
      const double cmd = ap.roll_offset - (ap.roll_integral + e) * kRollGain - kRollRateGain * ap.bank_rate;
      out.add(event::kAileronSet, std::clamp(cmd, -lim, lim));
    }
  }

  // 16. Pitch channel.
  const int pitch_on = ap.pitch_active * ap.stab_on;
  ap.pitch_ref = clamp(ap.pitch_ref, kPitchRefLimit);
  {
    const double e = ap.agd_pitch - ap.pitch_ref;
    ap.pitch_integral =
        clamp(ap.pitch_integral + pitch_on * airborne * running * kPitchIntegralGain * e,
              kPitchIntegralLimit) *
        pitch_on;
    // pitch_switch only gates the event; the integral above keeps running with it off.
    if (ap.pitch_switch * pitch_on == 1) {
      const double cmd =
          ap.pitch_offset - e * kPitchGain - ap.pitch_integral - kPitchRateGain * ap.pitch_rate;
      out.add(event::kElevatorSet, clamp(cmd, kFullDeflection));
    }
  }

  // 17. Automatic trim.
  ap.elev_filtered += (ap.elevator_pos - ap.elev_filtered) * kFilterRate;
  ap.input_filtered += (ap.pitch_input - ap.input_filtered) * kFilterRate;
  {
    const double d = ap.elev_filtered - ap.input_filtered;
    const double delta = ap.elevator_pos - ap.pitch_input;
    // Trim steps only when the filtered and the present surface-minus-stick differences both pass
    // 112 in the same direction. Within ±800 the step is 4.5 × 0.3 = 1.35, and beyond that it is
    // 4.5.
    ap.trim_factor = delta > -800.0 && delta < 800.0 ? 0.3 : 1.0;
    if (ap.trim_switch * pitch_on == 1 && running == 1.0 && airborne == 1.0) {
      if (d > kTrimThreshold && delta > kTrimThreshold)
        out.add(event::kElevatorTrimSet, ap.trim_pos + kTrimStep * ap.trim_factor);
      else if (d < -kTrimThreshold && delta < -kTrimThreshold)
        out.add(event::kElevatorTrimSet, ap.trim_pos - kTrimStep * ap.trim_factor);
    }
  }

  // 18. Direct control.
  if (in.manual_via_gauge == 1) {
    // Only a channel the autopilot is not flying gets the stick, so each surface gets at most one
    // event per frame.
    if (roll_on == 0) out.add(event::kAileronSet, ap.roll_input);
    if (pitch_on == 0) out.add(event::kElevatorSet, ap.pitch_input);
  }

  // 19. Heading hold.
  if (ap.heading_mode == 1 && ap.settle_frames == 0 && ap.knob_centred == 1) {
    // Heading 350 against a reference of 10 wraps to -20, which gives a bank command of -20 with
    // no integral or rate; the command is held within ±25 and flown next frame.
    const double h = frame::wrap180(heading - ap.heading_ref);
    ap.heading_integral =
        clamp(ap.heading_integral + ap.stab_on * airborne * running * kHeadingIntegralGain * h,
              kHeadingIntegralLimit) *
        ap.stab_on;
    ap.bank_command = clamp((h + ap.heading_integral) * kHeadingGain - kHeadingRateGain * ap.bank_rate,
                            kBankCommandLimit);
  }

  // 20. Altitude hold.
  if (ap.altitude_hold == 1) {
    const double dh = ap.altitude - ap.alt_ref;
    // For example, 100 above the reference asks for -5 vertical speed, and 400 below asks for 20,
    // which is held to 5. The error is kept within ±2 before it moves pitch_ref.
    const double target = std::clamp(-kAltitudeGain * dh, -15.0, 5.0);
    const double error = clamp(vs - target, 2.0);
    ap.pitch_ref += ap.stab_on * running * kVsGain * (ap.stab_on * error) + kVsRateGain * ap.vs_rate;
    ap.pitch_ref = clamp(ap.pitch_ref, kPitchRefLimit);
  }

  // 21. NAS-1 coupling. At |Z| = 1500 the demand keeps its value.
  {
    const double z = std::isfinite(in.nas_z) ? in.nas_z : 0.0;
    const double t = frame::finite_or(in.nas_map_angle, 0.0);
    // The intercept heading is refreshed only outside ±1500, offset by +30 or -30 by side, and it
    // keeps its value inside the band.
    if (z > kCouplingThreshold) ap.intercept = frame::wrap180(ap.gpk_heading - t + kInterceptAngle);
    if (z < -kCouplingThreshold) ap.intercept = frame::wrap180(ap.gpk_heading - t - kInterceptAngle);
    if (ap.nav_coupling == 1) {
      if (std::fabs(z) > kCouplingThreshold) {
        ap.bank_demand = clamp(ap.intercept, kCouplingLimit);
      } else if (z > -kCouplingThreshold && z < kCouplingThreshold) {
        const double a = frame::wrap180(ap.gpk_heading - t) * kDegToRad;
        const double cross = std::cos(a) * frame::finite_or(in.nas_v_lateral, 0.0) +
                             std::sin(a) * frame::finite_or(in.nas_v_longitudinal, 0.0);
        ap.bank_demand = clamp(kCouplingRateGain * cross + kCouplingGain * z, kCouplingLimit);
      }
    }
    if (ap.roll_channel_on == 1 && ap.stab_on == 1 && ap.nav_coupling == 1) {
      ap.bank_command = ap.bank_demand;
      // While coupled, settle_frames is set back to 5 each frame and step 11 only takes it to 4,
      // so heading hold stays off until coupling ends.
      ap.settle_frames = 5;
    }
  }

  // 22. Offset wash-out.
  washout(ap.roll_offset);
  washout(ap.pitch_offset);

  // 23. Remembered for the next frame.
  ap.last_counter = in.counter;
  // counted lets the next frame measure a real counter interval instead of passing HUGE_VAL as on
  // the first frame.
  ap.counted = true;
  ap.last_matching = matching;
  ap.last_heading_button = heading_button;
  ap.last_heading_mode = ap.heading_mode;
  ap.heading_button = heading_button;
  return out;
}

void ap_keyboard_disconnect(ApState& ap, int dc_power) {
  if (ap.ap_state == kApEngaged && dc_power * ap.ap_breaker == 1) disconnect(ap);
}

// A press while coupled turns coupling off. It turns on only when heading hold is actually
// holding: heading mode on, settled and the knob centred.
void ap_coupling_button(ApState& ap) {
  if (ap.nav_coupling != 0 || ap.heading_mode != 1 || ap.settle_frames != 0 || ap.knob_centred != 1)
    ap.nav_coupling = 0;
  else
    ap.nav_coupling = 1;
}

void ap_coupling_guard(ApState& ap) {
  if (ap.stab_on == 0) ap.nav_coupling = 0;
}

void ap_turn_knob(ApState& ap, int dir) {
  ap.turn_knob = std::clamp(ap.turn_knob + (dir > 0 ? kTurnKnobStep : -kTurnKnobStep),
                            -kTurnKnobLimit, kTurnKnobLimit);
}

void ap_turn_knob_zero(ApState& ap) { ap.turn_knob = 0.0; }

// A non-finite step is ignored. A dir of 0 or less counts as down, and any wheel but 2 animates
// wheel 1.
void ap_pitch_wheel(ApState& ap, int wheel, int dir, double step) {
  if (!std::isfinite(step)) return;
  ap.pitch_ref += dir > 0 ? step : -step;
  ap.altitude_hold = 0;
  (wheel == 2 ? ap.wheel_anim_2 : ap.wheel_anim_1) = static_cast<std::int8_t>(dir > 0 ? 12 : -12);
}

void ap_engage_click(ApState& ap) {
  if (ap.ap_state == kApReady) ap.engage_request = 1;
}

// Switching off, or switching on without power, asks for off; only switching on with power starts
// the warm-up.
void ap_power_click(ApState& ap, int dc_power) {
  const int was_on = ap.ap_power_switch;
  ap.ap_power_switch = was_on != 0 ? 0 : 1;
  if (was_on != 0 || dc_power * ap.ap_breaker != 1)
    ap.off_request = 1;
  else
    ap.warmup_request = 1;
}

// Switching pitch on makes step 12 resync pitch_ref to attitude once stabilisation and the pitch
// channel are on; either way altitude hold ends.
void ap_pitch_switch_click(ApState& ap) {
  ap.altitude_hold = 0;
  ap.pitch_switch = ap.pitch_switch != 0 ? 0 : 1;
  if (ap.pitch_switch == 1) ap.pitch_sync = 1;
}

void ap_heading_selector(ApState& ap, int position) {
  if (position < 0 || position > 2) return;
  ap.heading_selector = static_cast<std::int8_t>(position);
  // Position 1 takes the gik heading, and 0 and 2 the gpk. Position 0 also ends coupling and, in
  // step 11, ties the reference to the gpk course.
  ap.heading_source_gpk = position == 1 ? 0 : 1;
  if (position == 0) ap.nav_coupling = 0;
  ap.resync_heading = 1;
}

void ap_altitude_click(ApState& ap) {
  if (ap.altitude_hold == 0 && ap.stab_on == 1 && ap.pitch_active == 1) {
    ap.alt_ref = ap.altitude;
    ap.altitude_hold = 1;
  }
}

void ap_stab_click(ApState& ap) { ap.stab_on = ap.stab_on != 0 ? 0 : 1; }

// Each call moves an animation one step toward 0, so a press of ±12 runs out in 12 calls.
void ap_panel_frame(ApState& ap) {
  for (std::int8_t* a : {&ap.wheel_anim_1, &ap.wheel_anim_2}) {
    if (*a > 0) --*a;
    else if (*a < 0) ++*a;
  }
}

int wheel_picture(std::int8_t anim) { return anim > 1 ? 2 : (anim < -1 ? 0 : 1); }

int trim_lamp(const ApState& ap, int dc_power) {
  if (ap.stab_on != 1 || dc_power != 1) return 0;
  // The lamp lights for a surface-minus-stick gap beyond ±2500 units, since 2500 × 0.02 = 50.
  const double v = (ap.elevator_pos - ap.pitch_input) * 0.02;
  return v > 50.0 ? 1 : (v < -50.0 ? -1 : 0);
}

bool knob_neutral(const ApState& ap) { return ap.turn_knob == 0.0 && ap.heading_button == 0; }

}  // namespace twin
