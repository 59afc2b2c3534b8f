// KeyboardSkan's hook on the test's keyboard (keyhook_env.h): which keys ask
// for the autopilot's disconnect, that every message goes on exactly once
// and unchanged, and that the module never holds more than one hook nor
// leaves one behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/gauge.h"
#include "host/keyboard.h"
#include "tests/navcomplex/module_fixture.h"
#include "tests/twin/keyhook_env.h"
#include "twin/keyboard.h"
#include "twin/state.h"

namespace {

using namespace frame;
using namespace frame::testing;
using host::key_lparam;
using twin::testing::keyboard;

int g_disconnects = 0;
void count_disconnect() { ++g_disconnects; }

// What the hook below the module's receives: the message as passed on.
struct Seen {
  int code;
  std::uintptr_t wparam;
  std::intptr_t lparam;
};
std::vector<Seen>& seen() {
  static std::vector<Seen> s;
  return s;
}
std::intptr_t recording_hook(int code, std::uintptr_t wparam, std::intptr_t lparam) {
  seen().push_back({code, wparam, lparam});
  return keyboard().next(nullptr, code, wparam, lparam);
}

std::intptr_t lp(std::uint32_t bits) { return static_cast<std::intptr_t>(static_cast<std::int32_t>(bits)); }
std::intptr_t down(std::uint32_t scan, std::uint32_t repeat = 1, bool alt = false) {
  return lp(key_lparam(scan, false, repeat, alt));
}
std::intptr_t up(std::uint32_t scan) { return lp(key_lparam(scan, true, 1, false)); }

class Keyboard : public ModuleGauges {
 protected:
  void SetUp() override {
    connect(lookup_by_id);
    twin::twin_state() = twin::TwinState{};
    twin::twin_state().keyboard.disconnect = count_disconnect;
    g_disconnects = 0;
    seen().clear();
    below_ = keyboard().install(recording_hook);
  }
  void TearDown() override {
    Linkage.deinit();
    keyboard().remove(below_);
    EXPECT_EQ(keyboard().hooks(), 0u);
  }
  static void start() {
    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow}) service("KeyboardSkan", code);
  }
  // The module's hook and the one below it.
  static std::size_t module_hooks() { return keyboard().hooks() - 1; }
  void* below_ = nullptr;
};

TEST_F(Keyboard, ZAloneDisconnects) {
  start();
  ASSERT_EQ(module_hooks(), 1u);
  const struct {
    const char* what;
    std::vector<std::intptr_t> messages;
    int disconnects;
  } cases[] = {
      {"Z", {down(44), up(44)}, 1},
      {"Z held: the first message only", {down(44), down(44, 2), down(44, 3), up(44)}, 1},
      {"Z with repeat 2", {down(44, 2)}, 0},
      {"left Shift+Z", {down(42), down(44), up(44), up(42)}, 0},
      {"right Shift+Z", {down(54), down(44), up(54)}, 0},
      {"Ctrl+Z", {down(29), down(44), up(29)}, 0},
      {"Alt+Z", {down(56, 1, true), down(44, 1, true)}, 0},
      {"Shift released, then Z", {down(42), up(42), down(44)}, 1},
      {"Z released alone", {up(44)}, 0},
      {"another key", {down(45)}, 0},
  };
  for (const auto& c : cases) {
    g_disconnects = 0;
    for (std::intptr_t m : c.messages) keyboard().deliver(0, 0x5A, m);
    EXPECT_EQ(g_disconnects, c.disconnects) << c.what;
  }
}

// Every message goes on once and unchanged, other codes too, and the
// simulator sees each.
TEST_F(Keyboard, EveryMessagePassedOnOnceUnchanged) {
  start();
  const std::vector<Seen> sent = {
      {0, 0x5A, down(44)}, {0, 0x5A, up(44)}, {3, 0x5A, down(44)}, {0, 0x10, down(42)},
      {-1, 0xFFFF, lp(0xFFFFFFFFu)}, {0, 0, 0}};
  const std::uint64_t passed = keyboard().passed();
  for (const Seen& m : sent) keyboard().deliver(m.code, m.wparam, m.lparam);
  ASSERT_EQ(seen().size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(seen()[i].code, sent[i].code) << i;
    EXPECT_EQ(seen()[i].wparam, sent[i].wparam) << i;
    EXPECT_EQ(seen()[i].lparam, sent[i].lparam) << i;
  }
  EXPECT_EQ(keyboard().passed() - passed, sent.size());
  // Code 3 is passed untouched: Z under it asked for nothing.
  EXPECT_EQ(g_disconnects, 1);
}

// A second connect keeps the one hook; the last kill removes it; with two
// placements the first kill keeps it for the other.
TEST_F(Keyboard, OneHookFromConnectToTheLastKill) {
  start();
  service("KeyboardSkan", kConnectWindow);
  service("KeyboardSkan", kConnectWindow);
  EXPECT_EQ(module_hooks(), 1u);
  service("KeyboardSkan", kPreKill);
  EXPECT_EQ(module_hooks(), 0u);
  // A key after the kill reaches no module code.
  keyboard().deliver(0, 0, down(44));
  EXPECT_EQ(g_disconnects, 0);

  start();
  start();  // a second placement
  EXPECT_EQ(module_hooks(), 1u);
  service("KeyboardSkan", kPreKill);
  EXPECT_EQ(module_hooks(), 1u);
  keyboard().deliver(0, 0, down(44));
  EXPECT_EQ(g_disconnects, 1);
  service("KeyboardSkan", kPreKill);
  EXPECT_EQ(module_hooks(), 0u);
  // A kill too many does nothing.
  service("KeyboardSkan", kPreKill);
  EXPECT_EQ(module_hooks(), 0u);
}

// Module deinit takes away a hook a panel left installed.
TEST_F(Keyboard, DeinitRemovesALeftHook) {
  start();
  EXPECT_EQ(module_hooks(), 1u);
  Linkage.deinit();
  EXPECT_EQ(module_hooks(), 0u);
  // And a later panel installs afresh.
  start();
  EXPECT_EQ(module_hooks(), 1u);
}

// Without an autopilot to supply the disconnect, Z does nothing at all.
TEST_F(Keyboard, NoDisconnectSuppliedDoesNothing) {
  twin::twin_state().keyboard.disconnect = nullptr;
  start();
  keyboard().deliver(0, 0, down(44));
  EXPECT_EQ(g_disconnects, 0);
  EXPECT_EQ(seen().size(), 1u);
}

}  // namespace
