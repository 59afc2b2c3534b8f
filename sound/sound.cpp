// SOUND's life cycle and the warning sounds.
#include "sound/sound.h"

#include "systems/state.h"

namespace sound {

namespace {

// Releases every buffer before closing the device, the order close_output requires, and clears the
// playing flags so that no later frame acts on buffers that no longer exist.
void release_all(SoundState& s) {
  for (Buffer& b : s.buffers) release(s.out, b);
  close_output(s.out);
  s.playing = {};
}

// kKeys and the kVolumeGroups sentinel both fall through to key_lev, so every group gets a volume.
int config_volume(const frame::Config& c, VolumeGroup g) {
  switch (g) {
    case kSiren:
      return c.sirena_lev;
    case kLoudspeaker:
      return c.dinamik_lev;
    case kHeadphones:
      return c.telefony_lev;
    case kChime:
      return c.zvonok_lev;
    case kKeys:
    case kVolumeGroups:
      break;
  }
  return c.key_lev;
}

void apply_volumes(SoundState& s, const frame::Config& c) {
  for (int g = 0; g < kVolumeGroups; ++g)
    s.volume[g] = config_volume(c, static_cast<VolumeGroup>(g));
  // Each buffer gets its group's volume through kSoundFiles. While sound is unavailable every
  // set_volume returns 0 without effect, and a failure on one buffer silences the rest, which the
  // callers then release.
  for (int i = 0; i < kSoundCount; ++i)
    set_volume(s.out, s.buffers[i], s.volume[kSoundFiles[i].group]);
}

SoundEvent event_for(SoundState& s, int sound_config) {
  s.event_sound = sound_config;
  // A sound setting of 1 sends value 0 (sound on), and any other setting sends 1. The setting is
  // recorded in event_sound so that sound_configured sends again only after it changes.
  return SoundEvent{true, sound_config == 1 ? 0u : 1u};
}

}  // namespace

void sound_install(SoundState& s, const gau_sound_device* device, const char* window_class,
                   const std::array<std::string, kSoundCount>& files) {
  s.startup_delay = kClickStartupDelay;
  // The startup delay restarts at every placement, but only the first placement acquires the
  // device. A later one only raises the count that sound_kill lowers.
  if (s.placements++ > 0) return;
  release_all(s);  // nothing normally: a kill always releases
  // A fresh Output resets availability to 1, so a failure at an earlier acquisition does not keep
  // sound off at this one.
  s.out = Output{};
  bool ok = open_output(s.out, device, window_class) != 0;
  // Loading stops at the first file that fails, and the buffers already loaded are released just
  // below.
  for (int i = 0; ok && i < kSoundCount; ++i) ok = load_file(s.out, s.buffers[i], files[i]) != 0;
  if (!ok) {
    release_all(s);
    s.out.available = 0;
  }
}

SoundEvent sound_initialize(SoundState& s, const frame::Config& c) {
  apply_volumes(s, c);
  if (s.out.available == 0) release_all(s);
  return event_for(s, c.sound);
}

SoundEvent sound_configured(SoundState& s, const frame::Config& c) {
  s.sound_on = c.sound;
  s.key_sound_on = c.key_sound_on;
  apply_volumes(s, c);
  if (s.out.available == 0) release_all(s);
  if (c.sound == s.event_sound) return {};
  return event_for(s, c.sound);
}

bool warning_wanted(const SoundState& s, const SoundInputs& in, int i) {
  if (in.condition[i] == 0 || s.sound_on != 1 || in.main_bus == 0) return false;
  switch (kWarningGates[i]) {
    case Gate::kSirenSwitch:
      return in.siren_switch != 0;
    case Gate::kSpeakerSwitch:
      return in.speaker_switch != 0;
    case Gate::kNone:
      break;
  }
  return true;
}

void sound_frame(SoundState& s, const SoundInputs& in) {
  if (s.out.available == 0) {
    sound_clicks(s, in.click_sums);  // silent, but the delay and the sums go on
    return;
  }
  for (int i = 0; i < kSoundCount; ++i) s.playing[i] = playing(s.out, s.buffers[i]);
  for (int i = 0; i < kWarningCount; ++i) {
    Buffer& b = s.buffers[i];
    if (warning_wanted(s, in, i)) {
      // A looping warning is rewound and started only when it is not already playing, so a
      // condition that stays raised keeps one loop running instead of restarting it every frame.
      if (s.playing[i] == 0 && set_position(s.out, b, 0) != 0 && play(s.out, b, true) != 0)
        s.playing[i] = 1;
    } else if (s.playing[i] != 0) {
      if (stop(s.out, b) != 0) set_position(s.out, b, 0);
      s.playing[i] = 0;
    }
  }
  sound_clicks(s, in.click_sums);
  // A failure above released its buffer and silenced the rest: stop them too.
  if (s.out.available == 0) release_all(s);
}

void sound_clicks(SoundState& s, const std::array<int, kClickGroups>& sums) {
  // Starting from the 90 set at install, the first call leaves 89. Requests are cleared while the
  // count exceeds 1, so the 89th call, which leaves 1, is the first whose change can be heard.
  if (s.startup_delay > 0) --s.startup_delay;
  for (int g = 0; g < kClickGroups; ++g) {
    // The previous sum is updated every frame, even while the delay or sound off drops the
    // request, so positions changed during that time never click later.
    if (sums[g] != s.click_prev_sum[g]) s.click_request[g] = 1;
    s.click_prev_sum[g] = sums[g];
  }
  if (s.startup_delay > 1) s.click_request = {};
  const bool heard = s.sound_on == 1 && s.key_sound_on == 1 && s.startup_delay < 2;
  for (int g = 0; g < kClickGroups; ++g) {
    const int i = kClickBuffer[g];
    Buffer& b = s.buffers[i];
    if (!heard) {
      // Clicks loop until stopped here: turned off mid-click, stop them.
      if (s.playing[i] != 0 && stop(s.out, b) != 0) set_position(s.out, b, 0);
      s.playing[i] = 0;
      s.click_request[g] = 0;
      continue;
    }
    if (s.click_request[g] != 0 && set_position(s.out, b, 0) != 0 && play(s.out, b, true) != 0)
      s.playing[i] = 1;
    s.click_request[g] = 0;
    if (s.playing[i] == 0) continue;
    const std::uint32_t at = position(s.out, b);
    // A cursor at or past the size counts as nothing left. For example, a size of 24000 with the
    // cursor at 15000 leaves 9000, below kClickTail, so the click stops and rewinds.
    const std::uint32_t left = at < b.size ? b.size - at : 0;
    if (left < kClickTail) {
      if (stop(s.out, b) != 0) set_position(s.out, b, 0);
      s.playing[i] = 0;
    }
  }
}

void sound_kill(SoundState& s) {
  // A kill with no recorded placement still releases everything; otherwise only the kill that
  // brings the count to 0 does.
  if (s.placements > 0 && --s.placements > 0) return;
  release_all(s);
}

int held(const SoundState& s) {
  // Counts the open device plus each live buffer handle, giving a result from 0 up to 13.
  int n = s.out.device != nullptr ? 1 : 0;
  for (const Buffer& b : s.buffers) n += b.handle != nullptr ? 1 : 0;
  return n;
}

}  // namespace sound
