// Optional functions that a host executable may export for the modules it
// loads. A module looks them up once by name in the running executable; where
// they are absent (the real simulator) the operating system's behaviour
// applies. `gaugehost` exports all of them.
//
//   gaugehost_sim_root        folder of the simulator (the modules' files lie
//                             below it); absent: the executable's folder
//   gaugehost_perf_counter    high-resolution counter; absent: the OS counter
//   gaugehost_perf_frequency  its ticks per second
//   gaugehost_name_suffix     appended to names of shared objects (data
//                             exchanger) so that test runs do not meet;
//                             absent: no suffix
//   gaugehost_describe        receives the label and the meaning of each
//                             element and mouse-area record, for tools
//   gaugehost_describe_box    receives the rectangle (gauge pixels) of each
//                             element record's picture, for tools
//   gaugehost_virtual_joysticks_only
//                             nonzero: the modules take only the host's
//                             virtual sticks, never a controller of the
//                             machine; absent: every controller counts
//   gaugehost_sound_device    the sound output the modules play through (a
//                             table of platform/sound_device.h); absent or
//                             returning null: the platform's own
//   gaugehost_keyhook_install, gaugehost_keyhook_remove, gaugehost_keyhook_next
//                             a keyboard hook on the host's thread
//                             (platform/keyhook.h): install returns a handle
//                             (null on failure), remove takes it away, next
//                             passes a message on along the chain; absent
//                             (only the three together count): no hook
#pragma once

#include <cstdint>

extern "C" {
struct gau_sound_device;
using gaugehost_sim_root_fn = const char* (*)();
using gaugehost_perf_counter_fn = std::int64_t (*)();
using gaugehost_perf_frequency_fn = std::int64_t (*)();
using gaugehost_name_suffix_fn = const char* (*)();
using gaugehost_describe_fn = void (*)(const void* record, const char* label, const char* meaning);
using gaugehost_describe_box_fn = void (*)(const void* record, int x, int y, int w, int h);
using gaugehost_virtual_joysticks_only_fn = int (*)();
using gaugehost_sound_device_fn = const gau_sound_device* (*)();
using gaugehost_keyhook_proc = std::intptr_t (*)(int code, std::uintptr_t wparam,
                                                 std::intptr_t lparam);
using gaugehost_keyhook_install_fn = void* (*)(gaugehost_keyhook_proc proc);
using gaugehost_keyhook_remove_fn = int (*)(void* hook);
using gaugehost_keyhook_next_fn = std::intptr_t (*)(void* hook, int code, std::uintptr_t wparam,
                                                    std::intptr_t lparam);
}

#define GAUGEHOST_SIM_ROOT "gaugehost_sim_root"
#define GAUGEHOST_PERF_COUNTER "gaugehost_perf_counter"
#define GAUGEHOST_PERF_FREQUENCY "gaugehost_perf_frequency"
#define GAUGEHOST_NAME_SUFFIX "gaugehost_name_suffix"
#define GAUGEHOST_DESCRIBE "gaugehost_describe"
#define GAUGEHOST_DESCRIBE_BOX "gaugehost_describe_box"
#define GAUGEHOST_VIRTUAL_JOYSTICKS_ONLY "gaugehost_virtual_joysticks_only"
#define GAUGEHOST_SOUND_DEVICE "gaugehost_sound_device"
#define GAUGEHOST_KEYHOOK_INSTALL "gaugehost_keyhook_install"
#define GAUGEHOST_KEYHOOK_REMOVE "gaugehost_keyhook_remove"
#define GAUGEHOST_KEYHOOK_NEXT "gaugehost_keyhook_next"
