// The airliner's cockpit sounds, owned by the invisible gauge SOUND: twelve
// buffers (eight warnings, four clicks) on one device, their volumes from the
// configuration, and the warnings started and stopped from the conditions
// other systems raise.
//
// The device and buffers are acquired at the first placement's service 2 and
// released at the last placement's service 12, so two placements share one
// device. Every frame the warnings follow SoundInputs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "frame/gauge.h"
#include "sound/buffers.h"
#include "sound/clicks.h"

namespace frame {
class Module;
struct Config;
}  // namespace frame

namespace sound {

inline constexpr int kSoundCount = 12;
inline constexpr int kWarningCount = 8;
inline constexpr frame::u32 kSoundEvent = 66478;  // value 0 sound on, 1 off
// Frames after service 2 during which clicks stay silent, so that positions
// restored at start do not click: a change seen in frame 89 is the first heard.
inline constexpr int kClickStartupDelay = 90;
// A click stops once fewer than this many bytes of its sound remain.
inline constexpr std::uint32_t kClickTail = 10000;

// Volume groups, each one configuration key.
enum VolumeGroup : int { kSiren, kLoudspeaker, kHeadphones, kChime, kKeys, kVolumeGroups };

struct SoundFile {
  const char* path;  // below the simulator's folder
  VolumeGroup group;
};

// The table in buffer order: 0-1 sirens, 2 headphone alert, 3-5 markers
// (outer, middle, inner), 6-7 loudspeaker warnings, 8-11 clicks (latched
// toggles, momentary switches, rotary selectors, guards).
inline constexpr std::array<SoundFile, kSoundCount> kSoundFiles{{
    {"\\gauges\\kr300v_cfg\\sound\\sirena_pr.wav", kSiren},
    {"\\gauges\\kr300v_cfg\\sound\\sirena.wav", kSiren},
    {"\\gauges\\kr300v_cfg\\sound\\telefony.wav", kHeadphones},
    {"\\gauges\\kr300v_cfg\\sound\\omi_1.wav", kChime},
    {"\\gauges\\kr300v_cfg\\sound\\omi_2.wav", kChime},
    {"\\gauges\\kr300v_cfg\\sound\\omi_3.wav", kChime},
    {"\\gauges\\kr300v_cfg\\sound\\dinamik.wav", kLoudspeaker},
    {"\\gauges\\kr300v_cfg\\sound\\dinamik_pr.wav", kLoudspeaker},
    {"\\gauges\\kr300v_cfg\\sound\\tumb_fix.wav", kKeys},
    {"\\gauges\\kr300v_cfg\\sound\\tumb_no_fix.wav", kKeys},
    {"\\gauges\\kr300v_cfg\\sound\\galetn.wav", kKeys},
    {"\\gauges\\kr300v_cfg\\sound\\kolp.wav", kKeys},
}};

// The switch a warning needs besides sound on and the bus.
enum class Gate { kNone, kSirenSwitch, kSpeakerSwitch };
inline constexpr std::array<Gate, kWarningCount> kWarningGates{
    Gate::kSirenSwitch, Gate::kSirenSwitch,  Gate::kNone,          Gate::kNone,
    Gate::kNone,        Gate::kNone,         Gate::kSpeakerSwitch, Gate::kSpeakerSwitch};

struct SoundState {
  Output out{};  // out.available is the module's sound_available
  std::array<Buffer, kSoundCount> buffers{};
  int sound_on = 1;
  int key_sound_on = 1;
  std::array<int, kVolumeGroups> volume{-600, -600, -600, -600, -600};
  std::array<int, kSoundCount> playing{};
  std::array<int, kClickGroups> click_prev_sum{};  // each group's sum of the last frame
  std::array<int, kClickGroups> click_request{};   // the group's click is to play
  int startup_delay = kClickStartupDelay;          // frames left with clicks suppressed
  int placements = 0;    // placed SOUND gauges between service 2 and 12
  int event_sound = -1;  // `sound` when 66478 was sent last; -1 never
};

// What the warnings follow, gathered once per frame.
struct SoundInputs {
  // 0 autopilot disconnect horn, 1 autopilot alarm, 2 decision height or
  // altitude alert, 3-5 outer, middle, inner marker, 6 angle of attack, g or
  // overspeed, 7 dangerous descent, takeoff thrust or go-around.
  std::array<int, kWarningCount> condition{};
  int main_bus = 0;
  int siren_switch = 0;    // "Sound 2"
  int speaker_switch = 0;  // "Sound 1"
  std::array<int, kClickGroups> click_sums{};  // each click group's positions summed
};

// What a service asks the simulator: 66478 with `value` when `send`.
struct SoundEvent {
  bool send = false;
  frame::u32 value = 0;
};

// Service 2: the first placement opens the device and loads the twelve
// files (paths in `files`, table order); any failure releases everything
// and leaves sound unavailable. Availability is re-armed at each acquisition.
void sound_install(SoundState& s, const gau_sound_device* device, const char* window_class,
                   const std::array<std::string, kSoundCount>& files);
// Service 4: the sound event and the volumes as the configuration holds them.
SoundEvent sound_initialize(SoundState& s, const frame::Config& c);
// End of service 14, after the file was read: its switches and volumes, and
// the event again when `sound` changed since it was sent.
SoundEvent sound_configured(SoundState& s, const frame::Config& c);
// Service 6: every buffer's status, the warnings, then the clicks
// (sound_clicks).
void sound_frame(SoundState& s, const SoundInputs& in);
// The clicks' part of a frame, after the statuses: the startup delay counts
// down, a group whose sum changed asks for its click, and while sound and
// key sound are on and the delay is over each asked click starts looping
// from 0 and every playing click stops back at 0 once fewer than kClickTail
// bytes remain. While they are off the clicks stop and nothing is owed.
void sound_clicks(SoundState& s, const std::array<int, kClickGroups>& sums);
// Service 12: the last placement releases the buffers and the device.
void sound_kill(SoundState& s);

// Whether warning `i` may sound now (condition and gates).
bool warning_wanted(const SoundState& s, const SoundInputs& in, int i);
// Number of buffers and devices held.
int held(const SoundState& s);

SoundState& sound_state();
// The gauge SOUND.
void define_sound(frame::Module& m);

}  // namespace sound
