// The POSIX sound device: OpenAL Soft, loaded at run time from
// libopenal.so.1 so that a machine without it loses sound only. Internal to
// platform/ and its tests.
#pragma once

#include <cstdint>

#include "platform/sound_device.h"

namespace platform::openal {

// The table; its `open` opens the default output device.
const gau_sound_device* device();

// A device that renders on demand instead of playing (ALC_SOFT_loopback):
// 32-bit float samples at `rate`, one or two channels. Null when OpenAL or
// the extension is absent. Close it with device()->close.
void* open_loopback(std::uint32_t rate, int channels);
// Renders `frames` sample frames of a loopback device into `out`
// (frames x channels floats). False for a device that is not one.
bool render(void* loopback, float* out, int frames);

}  // namespace platform::openal
