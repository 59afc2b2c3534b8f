// Buffer operations: each gated by the availability flag, each failure
// silencing the user and freeing the buffer it failed on.
#include "sound/buffers.h"

#include "platform/platform.h"
#include "sound/wave.h"

namespace sound {

namespace {

// True only while sound is still available and both the device operations and this buffer's handle
// exist. Every buffer operation checks this first and returns 0 without touching the device
// otherwise.
bool usable(const Output& o, const Buffer& b) {
  return o.available != 0 && o.ops != nullptr && b.handle != nullptr;
}

// Shared failure path: clearing availability makes every later operation on this Output do
// nothing, the failed buffer is freed, and 0 is returned so that callers with int or uint32
// results can return it directly.
int fail(Output& o, Buffer& b) {
  o.available = 0;
  release(o, b);
  return 0;
}

}  // namespace

int open_output(Output& o, const gau_sound_device* ops, const char* window_class) {
  if (o.available == 0) return 0;
  o.ops = ops;
  // A null ops or a null device from open clears availability, so later operations stay inert and
  // close_output finds no device to close.
  o.device = ops != nullptr ? ops->open(window_class) : nullptr;
  if (o.device == nullptr) {
    o.available = 0;
    return 0;
  }
  return 1;
}

void close_output(Output& o) {
  if (o.ops != nullptr && o.device != nullptr) o.ops->close(o.device);
  // Cleared even when there was nothing to close, so a second call does nothing.
  o.device = nullptr;
}

std::uint32_t load_bytes(Output& o, Buffer& b, std::string_view file) {
  // Releasing first frees what b held even when sound is unavailable or parsing fails, so a failed
  // load never leaves the old sound behind.
  release(o, b);
  if (o.available == 0) return 0;
  const auto wave = parse_wave(file);
  if (!wave || o.ops == nullptr || o.device == nullptr) return fail(o, b);
  gau_sound_format f{};
  f.rate = wave->format.rate;
  f.channels = wave->format.channels;
  f.bits = wave->format.bits;
  // The parsed sample bytes, not the file's length, become b.size, which the click timing later
  // compares the play cursor against.
  const auto bytes = static_cast<std::uint32_t>(wave->samples.size());
  b.handle = o.ops->create(o.device, &f, wave->samples.data(), bytes);
  if (b.handle == nullptr) return fail(o, b);
  b.size = bytes;
  // Rewinds the new buffer. If that fails, set_position has already released b and cleared
  // availability, so only 0 is left to return.
  if (set_position(o, b, 0) == 0) return 0;
  return bytes;
}

std::uint32_t load_file(Output& o, Buffer& b, const std::string& path) {
  if (o.available == 0) {
    release(o, b);
    return 0;
  }
  // One byte beyond the cap tells a file too long to load.
  const auto file = platform::read_file(path, kMaxWaveFile + 1);
  if (!file || file->size() > kMaxWaveFile) return fail(o, b);
  return load_bytes(o, b, *file);
}

int play(Output& o, Buffer& b, bool looping) {
  if (!usable(o, b)) return 0;
  return o.ops->play(b.handle, looping ? 1 : 0) != 0 ? 1 : fail(o, b);
}

int stop(Output& o, Buffer& b) {
  if (!usable(o, b)) return 0;
  return o.ops->stop(b.handle) != 0 ? 1 : fail(o, b);
}

int set_position(Output& o, Buffer& b, std::uint32_t byte) {
  if (!usable(o, b)) return 0;
  return o.ops->set_position(b.handle, byte) != 0 ? 1 : fail(o, b);
}

std::uint32_t position(Output& o, Buffer& b) {
  if (!usable(o, b)) return 0;
  std::uint32_t at = 0;
  if (o.ops->get_position(b.handle, &at) == 0) return fail(o, b);
  return at;
}

int set_volume(Output& o, Buffer& b, int hundredths_db) {
  if (!usable(o, b)) return 0;
  return o.ops->set_volume(b.handle, hundredths_db) != 0 ? 1 : fail(o, b);
}

int playing(Output& o, Buffer& b) {
  if (!usable(o, b)) return 0;
  int on = 0;
  if (o.ops->status(b.handle, &on) == 0) return fail(o, b);
  return on != 0 ? 1 : 0;
}

void release(Output& o, Buffer& b) {
  // The handle goes back through ops only when both exist. The fields are cleared either way, so
  // release can be repeated.
  if (b.handle != nullptr && o.ops != nullptr) o.ops->release(b.handle);
  b.handle = nullptr;
  b.size = 0;
}

const char* window_class(std::string_view path) {
  // Both backslash and slash separate directories; with neither, the whole string is the base
  // name.
  const std::size_t slash = path.find_last_of("\\/");
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // For example, the base name abc2.exe has '2' at index 3 and selects MSCFSMAIN, while abc.exe
  // has '.' there and selects FS98MAIN. The size check keeps base[3] in range.
  const bool alternative = (!base.empty() && base[0] == 'C') || (base.size() > 3 && base[3] == '2');
  return alternative ? "MSCFSMAIN" : "FS98MAIN";
}

}  // namespace sound
