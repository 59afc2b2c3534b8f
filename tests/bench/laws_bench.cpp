// Micro-benchmark of the control laws (Google Benchmark): one frame of every
// stage with both channels engaged in a gentle oscillation, the sends
// included. Run build/bin/laws_bench; whole frames of ABSU_sys are measured
// by `gaugehost bench examples/bench/full_panel.gh --per-gauge`.
#include <benchmark/benchmark.h>

#include <cmath>

#include "autopilot/absu_laws.h"

namespace {

using namespace autopilot;

void BM_LawsFrame(benchmark::State& state) {
  LawState s{};
  const GainSet g{};
  LawInputs in{};
  PitchMemories m{};
  GlideMemory glide{};
  double wheel = 0.0;
  in.f.frame_active = 1;
  in.f.frame_dt = 1.0 / 18.0;
  in.f.v_ias = in.f.v_s = 450.0;
  in.power = in.dc_bus = 1;
  in.damper_switch = 1;
  in.ch.roll = in.ch.roll_engaged = in.ch.pitch = in.ch.pitch_engaged = 1;
  in.ch.lat_active = in.ch.lon_active = 2;
  for (auto* a : {&in.servo.elevator_servo, &in.servo.aileron_servo, &in.servo.rudder_servo,
                  &in.servo.pitch_actuator, &in.servo.roll_actuator, &in.servo.yaw_actuator})
    a->fill(1);
  in.flap_handle = 4096.0;
  in.f.flap_angle = 15.0;
  long n = 0;
  for (auto _ : state) {
    const double t = static_cast<double>(++n) / 18.0;
    in.f.tick_new = static_cast<int>(n & 1);
    in.gyro_bank = in.phi_sim = 2.0 * std::sin(t);
    in.gyro_pitch = in.f.theta_sim = -2.0 + std::sin(0.3 * t);
    in.yaw_input = 5.0 * std::sin(1.1 * t);
    SurfaceSends out;
    pilot_inputs_step(s, g, in);
    laws_step(s, g, in, wheel, m, glide, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_LawsFrame);

}  // namespace

BENCHMARK_MAIN();
