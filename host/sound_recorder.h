// gaugehost's sound device: silent and deterministic. It keeps each
// buffer's format, size, playing and looping flags, cursor, volume and the
// number of times it went from stopped to playing, counts every call by
// operation, and fails the calls a script asks to fail. After all
// placements' service 6 of a frame a playing cursor advances by byte rate /
// fps (whole sample frames), wrapping while looping, else stopping at the
// end. The modules reach it through gaugehost_sound_device; `sound device
// system` hands them the platform's device instead.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound_device.h"

namespace host {

enum class SoundOp { kOpen, kCreate, kPlay, kStop, kPosition, kCursor, kVolume, kStatus, kRelease,
                     kClose };
inline constexpr std::size_t kSoundOps = 10;
// By its script name (open create play stop position cursor volume status
// release close).
std::optional<SoundOp> sound_op(std::string_view name);
// The operations a script may make fail: all but release and close.
bool can_fail(SoundOp op);

class SoundRecorder {
 public:
  struct Buffer {
    std::uint64_t id = 0;
    std::uint64_t device = 0;
    gau_sound_format format{};
    std::uint32_t size = 0;
    bool playing = false;
    bool looping = false;
    std::uint32_t cursor = 0;
    std::int32_t volume = 0;
    std::uint64_t starts = 0;  // stopped-to-playing transitions
  };
  // A start or stop seen by the device, for `sound trace`.
  struct Change {
    std::uint64_t frame;
    std::size_t index;  // creation order among the open buffers
    bool started;
  };

  // The table the modules get: the recording device, or null for the
  // platform's own (`sound device system`).
  const gau_sound_device* device() const;
  void use_system(bool on) { system_ = on; }
  bool system() const { return system_; }

  // Calls of one operation since begin() (the window of the last command
  // that called the gauges).
  void begin();
  std::uint64_t calls(SoundOp op) const { return calls_[static_cast<std::size_t>(op)]; }
  // The nth next call of `op` (1: the next) fails.
  void fail_next(SoundOp op, std::uint64_t nth);

  // Open devices and buffers.
  std::size_t open_count() const { return devices_.size() + buffers_.size(); }
  // Buffer n in creation order among those open; null when none.
  const Buffer* buffer(std::size_t n) const;
  bool set_cursor(std::size_t n, std::uint32_t bytes);

  // One frame at `fps` frames per second; `frame` numbers the changes.
  void advance(double fps, std::uint64_t frame);
  void set_trace(bool on) { trace_ = on; }
  // The starts and stops since the last take (kept while tracing).
  std::vector<Change> take_changes();

  // The operations behind the table.
  void* open(const char* window_class);
  void close(void* device);
  void* create(void* device, const gau_sound_format* format, std::uint32_t bytes);
  void release(void* buffer);
  int play(void* buffer, int looping);
  int stop(void* buffer);
  int set_position(void* buffer, std::uint32_t byte);
  int get_position(void* buffer, std::uint32_t* byte);
  int set_volume(void* buffer, std::int32_t volume);
  int status(void* buffer, int* playing);

  const std::string& window_class() const { return window_class_; }

 private:
  // Counts the call; false when it is to fail.
  bool call(SoundOp op);
  Buffer* find(void* handle);
  void changed(const Buffer& b, bool started);

  bool system_ = false;
  bool trace_ = false;
  std::uint64_t frame_ = 0;
  std::uint64_t next_id_ = 1;
  std::vector<std::uint64_t> devices_;
  std::vector<Buffer> buffers_;
  std::array<std::uint64_t, kSoundOps> calls_{};
  std::array<std::uint64_t, kSoundOps> fail_in_{};  // 0: none pending
  std::vector<Change> changes_;
  std::string window_class_;
};

}  // namespace host
