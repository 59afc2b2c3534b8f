/*
 * Runs both ADFs one frame at a time: adf_step works out power, copies the simulator's bearing,
 * signal and frequency into each Adf, asks for a retune whenever the selected preset differs from
 * the simulator's frequency, and then moves the needle, toward the bearing with a swing or by a
 * stepped wander. The knob and setter functions write the presets and switches, keep each digit in
 * range and rewrite tenths after every change. ush_db_step then copies a VOR bearing or the ADF
 * needle into each indicator needle's source.
 */
#include "radio/adf.h"

#include <algorithm>
#include <cmath>

#include "frame/bcd.h"
#include "frame/numeric.h"

namespace radio {
namespace {

constexpr double kDegPerRad = 57.29578;
constexpr double kSignalUsable = 1.0;

constexpr int kHundredsMin = 1;
constexpr int kHundredsMax = 16;
constexpr int kTensMax = 9;
constexpr int kUnitsMax = 95;
constexpr int kUnitsStep = 5;

// Any nonzero value picks the second entry, so an out-of-range index never reads past the pair.
std::size_t index_of(int n) { return n == 0 ? 0 : 1; }

// units move in steps of 5, so tenths is 0 or 5: units 35 gives 5, units 40 gives 0.
void rewrite_tenths(AdfPreset& p) { p.tenths = static_cast<std::uint8_t>(p.units % 10); }

}  // namespace

std::uint32_t adf_preset_frequency(const Adf& a) {
  const AdfPreset& p = a.preset[index_of(a.adf_channel_switch)];
  return frame::adf_preset_tenths(p.hundreds, p.tens, p.units);
}

double adf_oscillation(int n, double t) {
  return n == 0 ? std::sin(2.91 * t) + std::sin(2.0 * t)
                : std::sin(2.96 * t) + std::sin(2.05 * t);
}

double adf_wander(int n, std::int32_t k) {
  // Each sine takes a whole-number quotient of the tick as radians.
  struct Divisors {
    std::int32_t slow1, slow2, mid, fast;
  };
  static constexpr Divisors kDiv[2] = {{166, 111, 23, 5}, {178, 132, 15, 6}};
  const Divisors& d = kDiv[index_of(n)];
  auto s = [k](std::int32_t div) { return std::sin(static_cast<double>(k / div)); };
  // Integer division k / div holds each sine still for div ticks, e.g. with div 23 tick 229 gives
  // 9 rad and 230 gives 10. The weights keep the result between -0.9575 (every sine at -1) and
  // 0.9425 (every sine at +1).
  return ((s(d.slow1) + s(d.slow2)) * 0.3 + (s(d.mid) - 0.05) * 0.8 + (s(d.fast) + 0.05) * 0.5) *
         0.5;
}

std::array<AdfTune, 2> adf_step(AdfState& s, const AdfInputs& in) {
  std::array<AdfTune, 2> tune{};
  // A time or tick that is not finite stops only the needles; power, readings and tuning still
  // run.
  const bool time_ok = std::isfinite(in.sim_time) && std::isfinite(in.tick);
  const std::int32_t k = frame::to_int(in.tick);
  for (std::size_t n = 0; n < s.adf.size(); ++n) {
    Adf& a = s.adf[n];
    const AdfReading& r = in.rx[n];
    // 1. Power.
    a.adf_powered = (a.adf_power_switch != 0 && in.dc_bus == 1) ? 1 : 0;
    // 2, 3. The simulator's bearing, frequency and signal.
    const bool bearing_ok = std::isfinite(r.bearing_rad);
    const bool signal_ok = std::isfinite(r.signal);
    // A bearing that is not finite leaves the last radial in place; otherwise radians become
    // degrees wrapped to 0..360.
    if (bearing_ok) a.adf_radial = frame::wrap360(r.bearing_rad * kDegPerRad);
    if (signal_ok) a.adf_signal = r.signal;
    // The frequency is read, and a retune asked for, even while the ADF is unpowered.
    a.adf_freq_sim =
        frame::adf_bcd16_tenths(frame::bcd16_word(r.active), frame::bcd16_word(r.extended));
    // 4. The selected preset; its tenths byte is rewritten every frame.
    for (AdfPreset& p : a.preset) rewrite_tenths(p);
    // The retune is asked for every frame until the simulator reports the preset's frequency, so a
    // change by any other writer is undone at the next frame.
    const std::uint32_t want = adf_preset_frequency(a);
    // 5. Retune whenever the simulator is elsewhere.
    if (want != a.adf_freq_sim) tune[n] = AdfTune{true, frame::bcd32_encode(want)};
    // 6. The needle, while powered and every reading is a number.
    if (a.adf_powered != 1 || !bearing_ok || !signal_ok || !time_ok) continue;
    const int id = static_cast<int>(n);
    // With a usable signal the needle is set outright, jumping to the radial plus half a swing of
    // at most 2, so within one degree; without one it keeps adding wander and is never wrapped.
    if (a.adf_signal > kSignalUsable)
      a.adf_needle = a.adf_radial + 0.5 * adf_oscillation(id, in.sim_time);
    else
      a.adf_needle += adf_wander(id, k);
  }
  return tune;
}

// Only a positive dir steps up; 0 steps down like -1. Each digit wraps at its ends: hundreds 16 +
// 1 gives 1, units 95 + 5 gives 0 and 0 - 5 gives 95.
void adf_knob(Adf& a, int preset, AdfDigit digit, int dir) {
  AdfPreset& p = a.preset[index_of(preset)];
  const int step = dir > 0 ? 1 : -1;
  switch (digit) {
    case AdfDigit::kHundreds: {
      int h = p.hundreds + step;
      if (h > kHundredsMax) h = kHundredsMin;
      if (h < kHundredsMin) h = kHundredsMax;
      p.hundreds = static_cast<std::uint8_t>(h);
      break;
    }
    case AdfDigit::kTens: {
      int t = p.tens + step;
      if (t > kTensMax) t = 0;
      if (t < 0) t = kTensMax;
      p.tens = static_cast<std::uint8_t>(t);
      break;
    }
    case AdfDigit::kUnits: {
      int u = p.units + step * kUnitsStep;
      if (u > kUnitsMax) u = 0;
      if (u < 0) u = kUnitsMax;
      p.units = static_cast<std::uint8_t>(u);
      break;
    }
  }
  rewrite_tenths(p);
}

double adf_preset_lamp(const Adf& a, int preset) {
  // preset is compared as given, so any value other than 0 or 1 is never lit.
  return (a.adf_powered == 1 && a.adf_channel_switch == preset) ? 0.0 : -1.0;
}

void adf_set_preset(Adf& a, int preset, int hundreds, int tens, int units) {
  if (preset != 0 && preset != 1) return;
  AdfPreset& p = a.preset[static_cast<std::size_t>(preset)];
  // E.g. hundreds 20 becomes 16, tens -2 becomes 0, units 97 becomes 95 and units 43 is rounded
  // down to 40.
  p.hundreds = static_cast<std::uint8_t>(std::clamp(hundreds, kHundredsMin, kHundredsMax));
  p.tens = static_cast<std::uint8_t>(std::clamp(tens, 0, kTensMax));
  const int u = std::clamp(units, 0, kUnitsMax);
  p.units = static_cast<std::uint8_t>(u - u % kUnitsStep);
  rewrite_tenths(p);
}

void adf_set_power(Adf& a, int on) { a.adf_power_switch = on != 0 ? 1 : 0; }

void adf_set_channel(Adf& a, int ch) { a.adf_channel_switch = ch != 0 ? 1 : 0; }

void adf_keys(AdfState& s, const std::array<input::KeyChannelView, 4>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int edge = s.key_edges[i].step(keys[i]);
    if (edge == 0) continue;
    // Channels pair up: i 0 and 1 are ADF 1's power and channel switch, i 2 and 3 are ADF 2's.
    Adf& a = s.adf[i / 2];
    if (i % 2 == 0)
      adf_set_power(a, edge > 0 ? 1 : 0);
    else
      adf_set_channel(a, edge > 0 ? 1 : 0);
  }
}

void ush_db_step(UshDb& u, const std::array<UshSource, 2>& in) {
  for (std::size_t n = 0; n < in.size(); ++n) {
    const UshSource& src = in[n];
    double v = u.source[n];
    // Any pointer_vor other than 1 counts as ADF mode.
    if (src.pointer_vor == 1) {
      if (src.rx_active == 1 && src.rx_ils == 0) v = src.vor_bearing;
    } else {
      v = src.adf_needle;
    }
    // A value that is not finite keeps the previous source.
    u.source[n] = frame::finite_or(v, u.source[n]);
  }
}

}  // namespace radio
