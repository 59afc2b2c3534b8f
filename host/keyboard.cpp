#include "host/keyboard.h"

namespace host {

namespace {

// Handles are ids, never addresses: a stale one matches nothing.
void* handle_of(std::uint64_t id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }
std::uint64_t id_of(void* hook) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hook)); }

// A hook that passes a message back into itself would never end.
constexpr int kMaxDepth = 64;

}  // namespace

std::uint32_t key_lparam(std::uint32_t scan, bool release, std::uint32_t repeat, bool alt) {
  std::uint32_t l = (repeat & 0xFFFFu) | ((scan & 0xFFu) << 16);
  if (alt) l |= 1u << 29;
  if (release) l |= (1u << 30) | (1u << 31);
  return l;
}

void* Keyboard::install(gaugehost_keyhook_proc proc) {
  if (proc == nullptr) return nullptr;
  const std::uint64_t id = next_id_++;
  hooks_.push_back(Hook{id, proc});
  return handle_of(id);
}

bool Keyboard::remove(void* hook) {
  const std::uint64_t id = id_of(hook);
  for (auto it = hooks_.begin(); it != hooks_.end(); ++it) {
    if (it->id == id) {
      hooks_.erase(it);
      return true;
    }
  }
  return false;
}

std::intptr_t Keyboard::call_from(std::size_t count, int code, std::uintptr_t wparam,
                                  std::intptr_t lparam) {
  // `count` hooks lie below the caller: the newest of them is next.
  if (count == 0 || depth_ >= kMaxDepth) {
    ++passed_;
    return 0;
  }
  ++depth_;
  const std::intptr_t r = hooks_[count - 1].proc(code, wparam, lparam);
  --depth_;
  return r;
}

std::intptr_t Keyboard::next(void* hook, int code, std::uintptr_t wparam, std::intptr_t lparam) {
  const std::uint64_t id = id_of(hook);
  for (std::size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].id == id) return call_from(i, code, wparam, lparam);
  return call_from(0, code, wparam, lparam);
}

void Keyboard::deliver(int code, std::uintptr_t wparam, std::intptr_t lparam) {
  call_from(hooks_.size(), code, wparam, lparam);
}

}  // namespace host
