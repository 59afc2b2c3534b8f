/*
 * Keeps the key events and panel-window changes of one window of calls. KeyLog holds the events in
 * arrival order up to kMaxKept, but counts every one, in the total and in a small per-id list of
 * last value and count. Windows keeps the ids now open and a log of each change, capped at the
 * same size; begin() clears the key log only.
 */
#include "host/events.h"

#include <algorithm>

namespace host {

void KeyLog::begin() {
  events_.clear();
  stats_.clear();
  total_ = 0;
}

// The cap limits only what is kept in events_; total_ and the per-id stats still count every event
// past it.
void KeyLog::add(std::uint64_t frame, std::uint32_t id, std::uint32_t value) {
  if (events_.size() < kMaxKept) events_.push_back(KeyEvent{frame, id, value});
  ++total_;
  for (Stat& s : stats_) {
    if (s.id == id) {
      s.last = value;
      ++s.count;
      return;
    }
  }
  stats_.push_back(Stat{id, value, 1});
}

std::optional<std::uint32_t> KeyLog::last(std::uint32_t id) const {
  for (const Stat& s : stats_)
    if (s.id == id) return s.last;
  return std::nullopt;
}

std::uint64_t KeyLog::count(std::uint32_t id) const {
  for (const Stat& s : stats_)
    if (s.id == id) return s.count;
  return 0;
}

// An id not in the list opens; one already in it closes.
void Windows::toggle(std::uint32_t id) {
  const auto it = std::find(open_.begin(), open_.end(), id);
  const bool now_open = it == open_.end();
  if (now_open)
    open_.push_back(id);
  else
    open_.erase(it);
  if (log_.size() < KeyLog::kMaxKept) log_.push_back(Toggle{id, now_open});
}

void Windows::set(std::uint32_t id, bool open_it) {
  // Only an actual change goes through toggle, so calling set twice in a row logs one entry.
  if (open(id) != open_it) toggle(id);
}

bool Windows::open(std::uint32_t id) const {
  return std::find(open_.begin(), open_.end(), id) != open_.end();
}

}  // namespace host
