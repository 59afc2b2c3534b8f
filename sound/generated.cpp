#include "sound/generated.h"

#include <array>

#include "sound/wave.h"

namespace sound {

namespace {

// Sirens, headphone alert, the three markers (their beacons' audio tones),
// the two loudspeaker warnings.
constexpr std::array<double, 8> kToneHz{600.0, 800.0, 1000.0, 400.0, 1300.0, 3000.0, 700.0, 900.0};
constexpr std::size_t kClickBytes = 24000;  // about 0.54 s at 22050 Hz, 16-bit mono

}  // namespace

double warning_tone_hz(int i) {
  return i >= 0 && i < static_cast<int>(kToneHz.size()) ? kToneHz[static_cast<std::size_t>(i)] : 0.0;
}

std::string generated_tone(double hz) { return tone_wave(hz, 1.0, kToneAmplitude); }

std::string generated_sound(int i) {
  if (i >= 0 && i < 8) return generated_tone(kToneHz[static_cast<std::size_t>(i)]);
  if (i >= 8 && i < 12) return click_wave(static_cast<std::uint32_t>(i), kClickBytes);
  return {};
}

}  // namespace sound
