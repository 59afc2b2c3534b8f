/*
 * Keeps the twin's three warning sounds on one shared output. Install opens the output and loads
 * one buffer per sound, but only for the first placement. Each frame reads every buffer's play
 * state back, then starts or stops it to match the wanted set. Kill releases everything only when
 * the placement count falls to zero. A failed load, or a frame that leaves the output unavailable,
 * releases the device and buffers but keeps the placement count, so later kills still balance
 * earlier installs.
 */
#include "twin/gau_sound.h"

namespace twin {

std::array<bool, kTwinSounds> twin_sounds_wanted(const TwinSoundInputs& in, int sound_on) {
  // Only a value of exactly 1 counts as on, for the switch and for each condition alike.
  const bool on = sound_on == 1;
  std::array<bool, kTwinSounds> w{};
  w[kSound400] = on && in.rv_sound == 1;
  w[kHorn] = on && (in.gear_horn_1 == 1 || in.gear_horn_2 == 1);
  w[kOmi] = on && in.marker_lamp == 1;
  return w;
}

void gau_sound_release(GauSoundState& s) {
  for (sound::Buffer& b : s.buffers) sound::release(s.out, b);
  sound::close_output(s.out);
  s.playing = {};
  s.placements = 0;
}

void gau_sound_install(GauSoundState& s, const gau_sound_device* device,
                       const char* window_class,
                       const std::array<std::string, kTwinSounds>& files) {
  // The post-increment means only the call that finds the count at 0 opens the device; every later
  // placement just counts.
  if (s.placements++ > 0) return;
  s.out = sound::Output{};
  bool ok = sound::open_output(s.out, device, window_class) != 0;
  for (int i = 0; ok && i < kTwinSounds; ++i)
    ok = sound::load_file(s.out, s.buffers[static_cast<std::size_t>(i)],
                          files[static_cast<std::size_t>(i)]) != 0;
  if (!ok) {
    // Release zeroes the count, so it is saved and restored to keep later kills balanced;
    // available stays 0 so every frame returns at once.
    const int placements = s.placements;
    gau_sound_release(s);
    s.placements = placements;
    s.out.available = 0;
  }
}

void gau_sound_frame(GauSoundState& s, const TwinSoundInputs& in, int sound_on) {
  if (s.out.available == 0) return;
  const std::array<bool, kTwinSounds> wanted = twin_sounds_wanted(in, sound_on);
  for (std::size_t i = 0; i < kTwinSounds; ++i) {
    sound::Buffer& b = s.buffers[i];
    s.playing[i] = sound::playing(s.out, b);
    if (wanted[i]) {
      // Looping starts only when the buffer reports it is not playing, so a sound already running
      // is not restarted.
      if (s.playing[i] == 0 && sound::play(s.out, b, true) != 0) s.playing[i] = 1;
    } else if (s.playing[i] != 0) {
      // The rewind happens only after a successful stop, so the next start plays from the
      // beginning.
      if (sound::stop(s.out, b) != 0) sound::set_position(s.out, b, 0);
      s.playing[i] = 0;
    }
  }
  // A failed operation silenced the output: let nothing play on.
  if (s.out.available == 0) {
    const int placements = s.placements;
    gau_sound_release(s);
    s.placements = placements;
    s.out.available = 0;
  }
}

void gau_sound_kill(GauSoundState& s) {
  // A kill with the count already at 0 still releases.
  if (s.placements > 0 && --s.placements > 0) return;
  gau_sound_release(s);
}

int gau_sound_held(const GauSoundState& s) {
  int n = s.out.device != nullptr ? 1 : 0;
  for (const sound::Buffer& b : s.buffers) n += b.handle != nullptr ? 1 : 0;
  return n;
}

}  // namespace twin
