/*
 * Stands in for a sound device that makes no sound. The C entry points in kRecording reach the
 * current Host's SoundRecorder, whose methods turn handles back into ids, count each call through
 * call() and may fail it on request. Devices and buffers take ids from one counter and are kept in
 * devices_ and buffers_. advance() moves the cursors of playing buffers once per frame, and play,
 * stop and advance report their transitions through changed() while tracing is on.
 */
#include "host/sound_recorder.h"

#include <algorithm>
#include <cmath>

#include "host/services.h"

namespace host {

namespace {

// Indexed by SoundOp, so the order must match the enum; sound_op() maps a script word to the enum
// by searching this table.
constexpr const char* kOpNames[kSoundOps] = {"open",   "create", "play",    "stop",   "position",
                                             "cursor", "volume", "status", "release", "close"};

// A handle is its id cast to a pointer; ids start at 1, so a handle from a successful open or
// create is not null, and null signals failure.
void* handle_of(std::uint64_t id) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}
std::uint64_t id_of(const void* handle) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
}

// The current host's recorder; null without one.
SoundRecorder* rec() {
  // Looked up on every call, so the entry points follow make_current(); with no Host each entry
  // does nothing and returns null or 0.
  Host* h = Host::current();
  return h != nullptr ? &h->recorder() : nullptr;
}

extern "C" {
void* rec_open(const char* window_class) {
  return rec() != nullptr ? rec()->open(window_class) : nullptr;
}
void rec_close(void* device) {
  if (rec() != nullptr) rec()->close(device);
}
// The sample data pointer is ignored, because the recorder keeps only the format and the size.
void* rec_create(void* device, const gau_sound_format* format, const void*, std::uint32_t bytes) {
  return rec() != nullptr ? rec()->create(device, format, bytes) : nullptr;
}
void rec_release(void* buffer) {
  if (rec() != nullptr) rec()->release(buffer);
}
int rec_play(void* buffer, int looping) {
  return rec() != nullptr ? rec()->play(buffer, looping) : 0;
}
int rec_stop(void* buffer) { return rec() != nullptr ? rec()->stop(buffer) : 0; }
int rec_set_position(void* buffer, std::uint32_t byte) {
  return rec() != nullptr ? rec()->set_position(buffer, byte) : 0;
}
int rec_get_position(void* buffer, std::uint32_t* byte) {
  return rec() != nullptr ? rec()->get_position(buffer, byte) : 0;
}
int rec_set_volume(void* buffer, std::int32_t volume) {
  return rec() != nullptr ? rec()->set_volume(buffer, volume) : 0;
}
int rec_status(void* buffer, int* playing) {
  return rec() != nullptr ? rec()->status(buffer, playing) : 0;
}
}

// In gau_sound_device's field order; device() hands this table out unless use_system(true) was
// set.
constexpr gau_sound_device kRecording{rec_open,         rec_close,        rec_create,
                                      rec_release,      rec_play,         rec_stop,
                                      rec_set_position, rec_get_position, rec_set_volume,
                                      rec_status};

}  // namespace

std::optional<SoundOp> sound_op(std::string_view name) {
  for (std::size_t i = 0; i < kSoundOps; ++i)
    if (name == kOpNames[i]) return static_cast<SoundOp>(i);
  return std::nullopt;
}

bool can_fail(SoundOp op) { return op != SoundOp::kRelease && op != SoundOp::kClose; }

const gau_sound_device* SoundRecorder::device() const { return system_ ? nullptr : &kRecording; }

// Clears only the counts; failures armed by fail_next stay pending.
void SoundRecorder::begin() { calls_ = {}; }

// Replaces any countdown already pending for op; an nth of 0 cancels it.
void SoundRecorder::fail_next(SoundOp op, std::uint64_t nth) {
  fail_in_[static_cast<std::size_t>(op)] = nth;
}

// Counts first, so a failed call still shows in calls(). The countdown fails exactly the nth call:
// fail_next(op, 3) sets 3, and the next two calls leave 2 and then 1 and succeed. The third call
// reaches 0 and fails, and no failure stays pending.
bool SoundRecorder::call(SoundOp op) {
  const auto k = static_cast<std::size_t>(op);
  ++calls_[k];
  if (fail_in_[k] == 0) return true;
  return --fail_in_[k] != 0;
}

SoundRecorder::Buffer* SoundRecorder::find(void* handle) {
  const std::uint64_t id = id_of(handle);
  for (Buffer& b : buffers_)
    if (b.id == id) return &b;
  return nullptr;
}

const SoundRecorder::Buffer* SoundRecorder::buffer(std::size_t n) const {
  return n < buffers_.size() ? &buffers_[n] : nullptr;
}

// Works like set_position but by creation index, clamped to the buffer's size; returns false only
// when n is out of range.
bool SoundRecorder::set_cursor(std::size_t n, std::uint32_t bytes) {
  if (n >= buffers_.size()) return false;
  Buffer& b = buffers_[n];
  b.cursor = std::min(bytes, b.size);
  return true;
}

void SoundRecorder::changed(const Buffer& b, bool started) {
  if (!trace_) return;
  // A start or stop during service 6 belongs to the frame running.
  Host* h = Host::current();
  // Prefers the host's frame count, so a change made while the gauges run is stamped with the
  // running frame; with no host it falls back to the frame last given to advance().
  const std::uint64_t frame = h != nullptr ? h->time().frames() : frame_;
  // The buffer's position in buffers_, so releasing an earlier buffer shifts the index of every
  // later one.
  const auto index = static_cast<std::size_t>(&b - buffers_.data());
  changes_.push_back(Change{frame, index, started});
}

std::vector<SoundRecorder::Change> SoundRecorder::take_changes() {
  std::vector<Change> out;
  out.swap(changes_);
  return out;
}

void SoundRecorder::advance(double fps, std::uint64_t frame) {
  frame_ = frame;
  // A zero, negative or NaN fps leaves every cursor where it is.
  if (!(fps > 0.0)) return;
  for (Buffer& b : buffers_) {
    if (!b.playing || b.size == 0) continue;
    // Bytes per sample frame; the step is a whole number of sample frames. Example: 22050 Hz
    // 16-bit stereo at 18 fps gives floor(1225) frames of 4 bytes, 4900 bytes per frame. From 9800
    // in a 10000-byte buffer, 14700 wraps to 4700 when looping; otherwise the cursor stops at
    // 10000 and a stop is recorded.
    const std::uint32_t align = b.format.channels * (b.format.bits / 8u);
    if (align == 0) continue;
    const double frames = std::floor(static_cast<double>(b.format.rate) / fps);
    const double step = frames * align;
    const double at = static_cast<double>(b.cursor) + step;
    if (at < static_cast<double>(b.size)) {
      b.cursor = static_cast<std::uint32_t>(at);
    } else if (b.looping) {
      b.cursor = static_cast<std::uint32_t>(std::fmod(at, static_cast<double>(b.size)));
    } else {
      b.cursor = b.size;
      b.playing = false;
      changed(b, false);
    }
  }
}

void* SoundRecorder::open(const char* window_class) {
  if (!call(SoundOp::kOpen)) return nullptr;
  window_class_ = window_class != nullptr ? window_class : "";
  const std::uint64_t id = next_id_++;
  devices_.push_back(id);
  return handle_of(id);
}

void SoundRecorder::close(void* device) {
  call(SoundOp::kClose);
  const std::uint64_t id = id_of(device);
  devices_.erase(std::remove(devices_.begin(), devices_.end(), id), devices_.end());
}

void* SoundRecorder::create(void* device, const gau_sound_format* format, std::uint32_t bytes) {
  // The countdown is checked before the arguments, so an armed failure is used up even by a call
  // that would fail anyway.
  if (!call(SoundOp::kCreate)) return nullptr;
  const std::uint64_t dev = id_of(device);
  if (format == nullptr || bytes == 0 || std::find(devices_.begin(), devices_.end(), dev) == devices_.end())
    return nullptr;
  Buffer b;
  b.id = next_id_++;
  b.device = dev;
  b.format = *format;
  b.size = bytes;
  buffers_.push_back(b);
  return handle_of(b.id);
}

void SoundRecorder::release(void* buffer) {
  call(SoundOp::kRelease);
  const std::uint64_t id = id_of(buffer);
  buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                [id](const Buffer& b) { return b.id == id; }),
                 buffers_.end());
}

int SoundRecorder::play(void* buffer, int looping) {
  if (!call(SoundOp::kPlay)) return 0;
  Buffer* b = find(buffer);
  if (b == nullptr) return 0;
  // Looping is updated even on a buffer that is already playing, but only a change from stopped to
  // playing counts a start and is traced.
  b->looping = looping != 0;
  if (!b->playing) {
    b->playing = true;
    ++b->starts;
    changed(*b, true);
  }
  return 1;
}

int SoundRecorder::stop(void* buffer) {
  if (!call(SoundOp::kStop)) return 0;
  Buffer* b = find(buffer);
  if (b == nullptr) return 0;
  if (b->playing) {
    b->playing = false;
    changed(*b, false);
  }
  return 1;
}

int SoundRecorder::set_position(void* buffer, std::uint32_t byte) {
  if (!call(SoundOp::kPosition)) return 0;
  Buffer* b = find(buffer);
  if (b == nullptr) return 0;
  b->cursor = std::min(byte, b->size);
  return 1;
}

int SoundRecorder::get_position(void* buffer, std::uint32_t* byte) {
  if (!call(SoundOp::kCursor)) return 0;
  Buffer* b = find(buffer);
  if (b == nullptr || byte == nullptr) return 0;
  *byte = b->cursor;
  return 1;
}

int SoundRecorder::set_volume(void* buffer, std::int32_t volume) {
  if (!call(SoundOp::kVolume)) return 0;
  Buffer* b = find(buffer);
  if (b == nullptr) return 0;
  b->volume = volume;
  return 1;
}

int SoundRecorder::status(void* buffer, int* playing) {
  if (!call(SoundOp::kStatus)) return 0;
  Buffer* b = find(buffer);
  if (b == nullptr || playing == nullptr) return 0;
  *playing = b->playing ? 1 : 0;
  return 1;
}

}  // namespace host
