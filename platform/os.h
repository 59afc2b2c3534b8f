// What each backend (posix/, win32/) provides to the platform code that is
// the same everywhere (host_hooks.cpp). Internal to platform/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct gau_sound_device;

namespace platform::os {

// Folder of the running executable, ending in the separator.
std::string executable_folder();
// The path separator the simulator folder ends in.
char separator();
// The operating system's high-resolution counter and its frequency (> 0).
std::int64_t counter();
std::int64_t frequency();
// A path below the simulator folder from its backslashed relative form, each
// component as the file system finds it. With `create`, every missing folder
// on the way is made; `*ok` turns false when one could not be.
std::string resolve(std::string_view relative, bool create, bool* ok);
// The system's sound device table (sound_*.cpp).
const gau_sound_device* sound_device();

}  // namespace platform::os
