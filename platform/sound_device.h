// A sound output as a C table of operations, so that a host can hand its own
// to a module (platform/hooks.h, gaugehost_sound_device) across the library
// boundary. The semantics are DirectSound's secondary buffers:
//   - play on a playing buffer changes only its looping flag: it does not
//     restart;
//   - setting the position of a playing buffer keeps it playing from there;
//   - a buffer that is not looping stops at its end (its cursor then reads
//     the end, or 0 on OpenAL, which rewinds a stopped source).
// Volumes are in hundredths of a decibel, -10000..0 (0 full).
// Every operation takes null handles and returns failure for them; an
// operation returning 0 failed. `close` and `release` always succeed.
#pragma once

#include <cstdint>

extern "C" {

struct gau_sound_format {
  std::uint32_t rate;      // sample frames per second
  std::uint16_t channels;  // 1 or 2
  std::uint16_t bits;      // 8 (unsigned) or 16 (signed little-endian)
};

struct gau_sound_device {
  // The output; `window_class` names the simulator's main window (DirectSound
  // sets its cooperative level on it). Null on failure.
  void* (*open)(const char* window_class);
  void (*close)(void* device);
  // A buffer holding a copy of `bytes` bytes of samples, stopped, position 0,
  // volume 0. Null on failure.
  void* (*create)(void* device, const gau_sound_format* format, const void* samples,
                  std::uint32_t bytes);
  void (*release)(void* buffer);
  int (*play)(void* buffer, int looping);
  int (*stop)(void* buffer);
  int (*set_position)(void* buffer, std::uint32_t byte);
  // The play cursor, in bytes from the start.
  int (*get_position)(void* buffer, std::uint32_t* byte);
  int (*set_volume)(void* buffer, std::int32_t hundredths_db);
  // *playing: 1 while playing.
  int (*status)(void* buffer, int* playing);
};
}

namespace platform {

// The device the modules play through: the host's when it exports
// gaugehost_sound_device and that returns a table, else the platform's own
// (OpenAL Soft on POSIX, loaded at run time; DirectSound on Windows), whose
// `open` fails where the system has none. Asked anew at each call, so a
// host may change it between panel loads.
const gau_sound_device* sound_device();

}  // namespace platform
