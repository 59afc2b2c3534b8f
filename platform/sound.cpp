// The sound device: the host's when it hands one over, else the system's.
#include "platform/hooks.h"
#include "platform/os.h"
#include "platform/platform.h"
#include "platform/sound_device.h"

namespace platform {

const gau_sound_device* sound_device() {
  static const auto hook =
      reinterpret_cast<gaugehost_sound_device_fn>(host_symbol(GAUGEHOST_SOUND_DEVICE));
  if (hook != nullptr) {
    if (const gau_sound_device* d = hook(); d != nullptr) return d;
  }
  return os::sound_device();
}

}  // namespace platform
