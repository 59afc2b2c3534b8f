// gaugehost's keyboard: the chain of hooks a message runs through, newest
// first, and the lParam the `keyboard` verb types.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/keyboard.h"

namespace {

// The hooks are plain function pointers, so they reach the keyboard under test and their own
// handles through these globals. Each test resets g_kb and g_order before delivering.
host::Keyboard* g_kb = nullptr;
std::string g_order;
void* g_first = nullptr;
void* g_second = nullptr;

// first and second append their mark to g_order, then pass the message on with next and their own
// handle, so g_order shows the order in which the hooks ran.
std::intptr_t first(int code, std::uintptr_t w, std::intptr_t l) {
  g_order += "1";
  return g_kb->next(g_first, code, w, l);
}
std::intptr_t second(int code, std::uintptr_t w, std::intptr_t l) {
  g_order += "2";
  return g_kb->next(g_second, code, w, l);
}
std::intptr_t swallow(int, std::uintptr_t, std::intptr_t) {
  g_order += "s";
  return 1;
}
// Passes the message on with a handle that install never returned; the case expects it still to
// reach the simulator once.
std::intptr_t stale(int code, std::uintptr_t w, std::intptr_t l) {
  g_order += "x";
  return g_kb->next(reinterpret_cast<void*>(std::uintptr_t{0xDEAD}), code, w, l);
}
// Re-enters deliver from inside a hook; the case expects the call to end and the message to count
// as passed once.
std::intptr_t loop(int code, std::uintptr_t w, std::intptr_t l) {
  g_order += "l";
  g_kb->deliver(code, w, l);  // a hook typing its own message again
  return 0;
}

// With first installed before second, the order "21" shows the newest hook runs first. passed
// rises by one each time a message leaves the chain. Removing the same handle twice returns false
// the second time, and installing a null proc returns null and adds no hook.
TEST(HostKeyboard, MessagesRunNewestFirstAndReachTheSimulatorOnce) {
  host::Keyboard kb;
  g_kb = &kb;
  g_order.clear();
  kb.deliver(0, 0, 0);  // no hook: straight through
  EXPECT_EQ(kb.passed(), 1u);
  g_first = kb.install(first);
  g_second = kb.install(second);
  EXPECT_EQ(kb.hooks(), 2u);
  kb.deliver(0, 0, 0);
  EXPECT_EQ(g_order, "21");
  EXPECT_EQ(kb.passed(), 2u);
  EXPECT_TRUE(kb.remove(g_second));
  EXPECT_FALSE(kb.remove(g_second));
  g_order.clear();
  kb.deliver(0, 0, 0);
  EXPECT_EQ(g_order, "1");
  EXPECT_EQ(kb.passed(), 3u);
  EXPECT_TRUE(kb.remove(g_first));
  EXPECT_EQ(kb.install(nullptr), nullptr);
  EXPECT_EQ(kb.hooks(), 0u);
}

// A hook that returns without calling next leaves passed at 0, so a swallowed message never
// reaches the simulator.
TEST(HostKeyboard, SwallowedStaleAndLoopingHooks) {
  const struct {
    const char* what;
    gaugehost_keyhook_proc proc;
    std::uint64_t passed;
  } cases[] = {{"a hook that keeps the message", swallow, 0},
               {"a handle not installed passes to the simulator", stale, 1},
               {"a hook typing into itself ends", loop, 1}};
  for (const auto& c : cases) {
    host::Keyboard kb;
    g_kb = &kb;
    g_order.clear();
    void* h = kb.install(c.proc);
    kb.deliver(0, 0, 0);
    EXPECT_EQ(kb.passed(), c.passed) << c.what;
    kb.remove(h);
  }
}

// Traced from the cases: scan 44 (0x2C) lands in bits 16..23 and the repeat count in the low 16
// bits. alt adds 0x20000000 and release adds 0xC0000000. The last case shows both fields masked:
// scan 0x1FF keeps 0xFF and repeat 0x10001 keeps 1.
TEST(HostKeyboard, KeyLparamBits) {
  const struct {
    std::uint32_t scan, repeat;
    bool release, alt;
    std::uint32_t lparam;
  } cases[] = {{44, 1, false, false, 0x002C0001u},
               {44, 2, false, false, 0x002C0002u},
               {44, 1, false, true, 0x202C0001u},
               {44, 1, true, false, 0xC02C0001u},
               {0x1FF, 0x10001, false, false, 0x00FF0001u}};
  for (const auto& c : cases)
    EXPECT_EQ(host::key_lparam(c.scan, c.release, c.repeat, c.alt), c.lparam) << c.scan;
}

}  // namespace
