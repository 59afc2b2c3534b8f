// The keyboard of gaugehost's thread: the hooks modules install through
// gaugehost_keyhook_install (platform/hooks.h) and the messages a script
// types. A message goes to the newest hook; each hook passes it on with
// gaugehost_keyhook_next to the one installed before it, and past the
// oldest it reaches the simulator, where it is counted as passed. With no
// hook a message reaches the simulator at once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/hooks.h"

namespace host {

// The lParam of a key message: repeat count (bits 0-15), scan code
// (16-23), Alt (29), and for a release the previous-state and transition
// bits (30, 31).
std::uint32_t key_lparam(std::uint32_t scan, bool release, std::uint32_t repeat, bool alt);

class Keyboard {
 public:
  // A handle, or null for a null procedure.
  void* install(gaugehost_keyhook_proc proc);
  // False for a handle not installed.
  bool remove(void* hook);
  // Passes a message on from `hook` (null or unknown: to the simulator).
  std::intptr_t next(void* hook, int code, std::uintptr_t wparam, std::intptr_t lparam);
  // Types one message: to the newest hook, or straight to the simulator.
  void deliver(int code, std::uintptr_t wparam, std::intptr_t lparam);

  std::size_t hooks() const { return hooks_.size(); }
  // Messages that reached the simulator.
  std::uint64_t passed() const { return passed_; }

 private:
  struct Hook {
    std::uint64_t id;
    gaugehost_keyhook_proc proc;
  };
  std::intptr_t call_from(std::size_t index, int code, std::uintptr_t wparam,
                          std::intptr_t lparam);
  std::vector<Hook> hooks_;  // oldest first
  std::uint64_t next_id_ = 1;
  std::uint64_t passed_ = 0;
  int depth_ = 0;
};

}  // namespace host
