// Sound buffers over one device (platform/sound_device.h): loading a WAVE
// file into a buffer and the operations a module plays them with. Shared by
// the airliner's SOUND and the twin module's sounds.
//
// An Output carries its user's availability flag. While it is 0 every
// operation does nothing and returns 0, except the releases, which always
// free what exists. An operation that fails clears the flag and releases its
// own buffer, so one bad call silences its user and leaks nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sound_device.h"

namespace sound {

struct Output {
  const gau_sound_device* ops = nullptr;
  void* device = nullptr;
  int available = 1;
};

struct Buffer {
  void* handle = nullptr;
  std::uint32_t size = 0;  // bytes of samples
};

// Opens the device of `ops` (null: fails); 1 on success.
int open_output(Output& o, const gau_sound_device* ops, const char* window_class);
// Closes the device; the buffers must have been released first.
void close_output(Output& o);

// Loads a WAVE file (read whole, at most kMaxWaveFile bytes) into `b`,
// releasing what `b` held; its size, 0 on failure.
std::uint32_t load_file(Output& o, Buffer& b, const std::string& path);
// The same from a file's bytes.
std::uint32_t load_bytes(Output& o, Buffer& b, std::string_view file);

int play(Output& o, Buffer& b, bool looping);
int stop(Output& o, Buffer& b);
int set_position(Output& o, Buffer& b, std::uint32_t byte);
// The play cursor in bytes; 0 on failure.
std::uint32_t position(Output& o, Buffer& b);
int set_volume(Output& o, Buffer& b, int hundredths_db);
// 1 while playing.
int playing(Output& o, Buffer& b);
void release(Output& o, Buffer& b);

// The simulator's main window class for an executable path: "MSCFSMAIN"
// when the base name's first character is 'C' or its fourth is '2', else
// "FS98MAIN".
const char* window_class(std::string_view executable_path);

}  // namespace sound
