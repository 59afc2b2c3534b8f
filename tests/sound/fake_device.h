// A sound device for tests: buffers kept in a table, every call counted,
// any operation made to fail on its nth next call. fake_device.cpp also
// exports gaugehost_sound_device handing it to the module code in the test
// executable, as gaugehost hands its recording device (an executable that
// links it defines no other).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "platform/sound_device.h"

namespace sound::testing {

enum FakeOp { kOpen, kCreate, kPlay, kStop, kPosition, kCursor, kVolume, kStatus, kRelease,
              kClose, kFakeOps };

struct FakeBuffer {
  gau_sound_format format{};
  std::uint32_t size = 0;
  bool playing = false;
  bool looping = false;
  std::uint32_t cursor = 0;
  std::int32_t volume = 0;
  int starts = 0;
  int order = 0;  // creation order
};

struct FakeDevice {
  std::map<std::uintptr_t, FakeBuffer> buffers;
  int devices = 0;
  std::uintptr_t next = 1;
  int created = 0;
  std::array<int, kFakeOps> calls{};
  std::array<int, kFakeOps> fail_in{};  // nth next call fails; 0 none
  std::string window_class;

  void reset() { *this = FakeDevice{}; }
  // The buffer created nth (0-based) that is still open; null when none.
  FakeBuffer* nth(int n);
  int open_count() const { return devices + static_cast<int>(buffers.size()); }
};

FakeDevice& fake();
const gau_sound_device* fake_table();

}  // namespace sound::testing
