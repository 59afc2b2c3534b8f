// libFuzzer target for the control laws' frame: the input is a gain set
// (raw doubles: a damaged coefficient file or tuning panel), then a run of
// frames, each a control byte (channels, landing, ground, boosters,
// actuators, keys, stabilizer clicks) and host values as raw doubles (any
// bit pattern: NaN, infinities, huge). Whatever arrives, the record stays
// finite and every send within its event's range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "autopilot/absu_laws.h"
#include "tests/fuzz/fuzz_input.h"

using fuzz::check;
using fuzz::Reader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace autopilot;
  Reader r{data, size};
  GainSet g{};
  double gains[10];
  if (!r.take(gains, sizeof gains)) return 0;
  g.kren_kp = gains[0];
  g.el_ogr = gains[1];
  g.tang_kp = gains[2];
  g.tang_ki = gains[3];
  g.rp_ogr = gains[4];
  g.dz_aileron = gains[5];
  g.dz_elevator = gains[6];
  g.x_ny_1 = gains[7];
  g.met_ny_0 = gains[8];
  g.filter_gain = gains[9];
  LawState s{};
  LawInputs in{};
  PitchMemories m{};
  GlideMemory glide{};
  double wheel = 0.0;
  in.power = in.dc_bus = 1;
  for (int frame = 0; frame < 2000; ++frame) {
    std::uint8_t ctl = 0, more = 0;
    if (!r.take(&ctl, 1) || !r.take(&more, 1)) break;
    double v[12];
    if (!r.take(v, sizeof v)) break;
    in.ch.roll = in.ch.roll_engaged = ctl & 1;
    in.ch.pitch = in.ch.pitch_engaged = (ctl >> 1) & 1;
    in.ch.landing_mode = (ctl >> 2) & 1;
    if (in.ch.landing_mode) in.ch.roll = in.ch.pitch = 1;
    in.ch.lon_active = static_cast<std::int8_t>((ctl >> 3) & 7);
    in.f.on_ground = (ctl >> 6) & 1;
    in.f.frame_active = ((ctl >> 7) & 1) ^ 1;
    in.f.tick_new = more & 1;
    const int boosters = (more >> 1) & 1, actuators = (more >> 2) & 1;
    in.servo.aileron_servo.fill(boosters);
    in.servo.elevator_servo.fill(boosters);
    in.servo.rudder_servo.fill(boosters);
    in.servo.roll_actuator.fill(actuators);
    in.servo.pitch_actuator.fill(actuators);
    in.servo.yaw_actuator.fill(actuators);
    in.aileron_valid = in.elevator_valid = in.rudder_valid = (more >> 3) & 1;
    in.trim_up = (more >> 4) & 1;
    in.damper_switch = in.produpr = in.razvkol = in.koleso = (more >> 5) & 1;
    switch (more >> 6) {
      case 1: stab_guard_toggle(s.stab); break;
      case 2: stab_manual(s.stab, (ctl & 1) ? 1 : -1); break;
      case 3: stab_mode_set(s.stab, static_cast<int>(ctl) - 100); break;
      default: break;
    }
    in.f.frame_dt = v[0] > 0.0 && v[0] <= 1.0 ? v[0] : 0.055;  // as frame_values_step gives it
    in.f.aileron_raw = v[1];
    in.f.elevator_raw = v[2];
    in.rudder_axis = v[3];
    in.gyro_bank = in.phi_sim = v[4];
    in.gyro_pitch = in.f.theta_sim = v[5];
    in.yaw_input = v[6];
    in.flap_handle = v[7];
    in.f.flap_angle = v[8];
    in.f.v_s = in.f.v_ias = v[9];
    in.bank_cmd = v[10];
    in.radio_height = v[11];
    SurfaceSends out;
    pilot_inputs_step(s, g, in);
    laws_step(s, g, in, wheel, m, glide, out);
    for (int i = 0; i < out.count; ++i) {
      const auto& e = out.list[static_cast<std::size_t>(i)];
      const int lo = e.event == kStabilizerEvent ? 0 : -16384;
      if (e.value < lo || e.value > 16384) __builtin_trap();
    }
    for (double x : {s.i_roll, s.i_pitch, s.elevator_trim, s.trim_filter, s.ap_elevator,
                     s.stab.position, s.aileron_cmd, s.pitch_cmd, s.damper_cmd, s.p.value,
                     s.q.value, s.q1, s.y_rate.value, s.a_v2_f, s.a_m2_f, s.a_w_f})
      check(x);
  }
  return 0;
}
