// GauSound: the twin's three warning sounds on one device (sound/buffers.h).
// The device and buffers are acquired at the first placement's service 2 and
// released at the last placement's service 12, so two placements share one
// device; one file that fails to load silences all three. Every frame each
// buffer's status is read back, a sound whose condition holds while sound is
// on starts looping when it is not playing, and one whose condition ended is
// stopped and rewound. Sounds need no DC power.
#pragma once

#include <array>
#include <string>

#include "sound/buffers.h"
#include "twin/sound_files.h"

namespace twin {

// The conditions, filled each frame by their owners (GearInd, OmiLamp,
// RV_WarnLamp); 0 until they exist.
struct TwinSoundInputs {
  int gear_horn_1 = 0;
  int gear_horn_2 = 0;
  int marker_lamp = 0;
  int rv_sound = 0;
};

struct GauSoundState {
  sound::Output out{};
  std::array<sound::Buffer, kTwinSounds> buffers{};
  std::array<int, kTwinSounds> playing{};
  int placements = 0;  // placed GauSound gauges between service 2 and 12
};

// Which of the three sounds should play now.
std::array<bool, kTwinSounds> twin_sounds_wanted(const TwinSoundInputs& in, int sound_on);

// Service 2: the first placement opens the device and loads the files
// (table order); any failure releases everything and leaves sound off.
void gau_sound_install(GauSoundState& s, const gau_sound_device* device,
                       const char* window_class,
                       const std::array<std::string, kTwinSounds>& files);
// Service 6.
void gau_sound_frame(GauSoundState& s, const TwinSoundInputs& in, int sound_on);
// Service 12: the last placement releases the buffers and the device.
void gau_sound_kill(GauSoundState& s);
// Module deinit: whatever is still held, whatever the count says.
void gau_sound_release(GauSoundState& s);
// Devices and buffers held.
int gau_sound_held(const GauSoundState& s);

}  // namespace twin
