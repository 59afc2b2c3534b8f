/*
 * Stands in for a sound device in tests: ten C-style entry points, gathered in one table, record
 * their effects in one process-wide FakeDevice instead of making sound. Each entry first passes
 * through call, which counts it and may fail it on request. Device and buffer handles come from
 * one counter starting at 1, so none is null and a device handle never finds a buffer. Nothing
 * advances a cursor or ends playback; tests read and set the state directly.
 */
#include "tests/sound/fake_device.h"

#include <algorithm>

namespace sound::testing {

namespace {

// Counts the call, then counts down any pending failure: with fail_in at 3 the calls return true,
// true, false, and true from then on, since the count has reached 0.
bool call(FakeOp op) {
  FakeDevice& f = fake();
  ++f.calls[op];
  if (f.fail_in[op] == 0) return true;
  return --f.fail_in[op] != 0;
}

FakeBuffer* find(void* b) {
  auto it = fake().buffers.find(reinterpret_cast<std::uintptr_t>(b));
  return it == fake().buffers.end() ? nullptr : &it->second;
}

void* open(const char* window_class) {
  if (!call(kOpen)) return nullptr;
  fake().window_class = window_class != nullptr ? window_class : "";
  ++fake().devices;
  return reinterpret_cast<void*>(fake().next++);
}
void close(void*) {
  call(kClose);
  fake().devices = std::max(0, fake().devices - 1);
}
void* create(void* device, const gau_sound_format* format, const void*, std::uint32_t bytes) {
  if (!call(kCreate) || device == nullptr || format == nullptr) return nullptr;
  FakeBuffer b;
  b.format = *format;
  b.size = bytes;
  b.order = fake().created++;
  const std::uintptr_t id = fake().next++;
  fake().buffers[id] = b;
  return reinterpret_cast<void*>(id);
}
void release(void* b) {
  call(kRelease);
  fake().buffers.erase(reinterpret_cast<std::uintptr_t>(b));
}
int play(void* b, int looping) {
  FakeBuffer* x = call(kPlay) ? find(b) : nullptr;
  if (x == nullptr) return 0;
  x->looping = looping != 0;
  // starts counts only a start from stopped; a second play on a playing buffer changes looping
  // alone.
  if (!x->playing) ++x->starts;
  x->playing = true;
  return 1;
}
int stop(void* b) {
  FakeBuffer* x = call(kStop) ? find(b) : nullptr;
  if (x == nullptr) return 0;
  x->playing = false;
  return 1;
}
int set_position(void* b, std::uint32_t at) {
  FakeBuffer* x = call(kPosition) ? find(b) : nullptr;
  if (x == nullptr) return 0;
  // A seek past the end is clamped: 1 << 30 on a 44100-byte buffer gives 44100.
  x->cursor = std::min(at, x->size);
  return 1;
}
int get_position(void* b, std::uint32_t* at) {
  FakeBuffer* x = call(kCursor) ? find(b) : nullptr;
  if (x == nullptr || at == nullptr) return 0;
  *at = x->cursor;
  return 1;
}
int set_volume(void* b, std::int32_t v) {
  FakeBuffer* x = call(kVolume) ? find(b) : nullptr;
  if (x == nullptr) return 0;
  x->volume = v;
  return 1;
}
int status(void* b, int* playing) {
  FakeBuffer* x = call(kStatus) ? find(b) : nullptr;
  if (x == nullptr || playing == nullptr) return 0;
  *playing = x->playing ? 1 : 0;
  return 1;
}

constexpr gau_sound_device kTable{open,         close,        create,     release, play, stop,
                                  set_position, get_position, set_volume, status};

}  // namespace

FakeBuffer* FakeDevice::nth(int n) {
  for (auto& [id, b] : buffers)
    if (b.order == n) return &b;
  return nullptr;
}

FakeDevice& fake() {
  static FakeDevice f;
  return f;
}

const gau_sound_device* fake_table() { return &kTable; }

}  // namespace sound::testing

extern "C" __attribute__((visibility("default"))) const gau_sound_device* gaugehost_sound_device() {
  return sound::testing::fake_table();
}
