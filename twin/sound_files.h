// The twin's three sound files, below the simulator's folder, in the order
// GauSound loads them, with the tone each of ours is made of.
#pragma once

#include <array>

namespace twin {

inline constexpr int kTwinSounds = 3;
enum TwinSound : int { kSound400, kHorn, kOmi };

struct TwinSoundFile {
  const char* path;
  double tone_hz;  // of the file we ship (sound::generated_tone)
};

inline constexpr std::array<TwinSoundFile, kTwinSounds> kTwinSoundFiles{{
    {"\\gauges\\bt40_cfg\\sound400.wav", 400.0},  // radio altimeter warning
    {"\\gauges\\bt40_cfg\\horn.wav", 500.0},      // gear horn
    {"\\gauges\\bt40_cfg\\omi.wav", 1300.0},      // marker
}};

}  // namespace twin
