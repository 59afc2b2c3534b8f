/*
 * Holds the host's process-wide settings that loaded modules read back through exported C
 * functions, and forwards the modules' description, sound and keyboard calls to the label table
 * and the current Host. The setters in host::hooks fill one lazily built State, and the extern "C"
 * functions read it. The sound and keyboard exports call Host::current() and answer null or 0 when
 * there is none. Static assertions at the end tie the exports' signatures to the function-pointer
 * types the modules call them through.
 */
#include "host/hooks.h"

#include <cstdint>
#include <type_traits>

#include "host/labels.h"
#include "host/services.h"
#include "host/time_model.h"
#include "platform/hooks.h"
#include "platform/sound_device.h"

namespace host::hooks {
namespace {

struct State {
  std::string sim_root;
  std::string name_suffix;
  const TimeModel* clock = nullptr;
};

// A function-local static, so the State is constructed on first use, whichever setter or export
// reaches it first.
State& state() {
  static State s;
  return s;
}

}  // namespace

void set_sim_root(const std::string& folder) {
  std::string root = folder;
  // Guarantees a trailing slash so names can be appended directly: "sims" becomes "sims/", and an
  // empty folder becomes "/", so the root is never empty once set.
  if (root.empty() || root.back() != '/') root.push_back('/');
  state().sim_root = std::move(root);
}

const std::string& sim_root() { return state().sim_root; }

void set_clock(const TimeModel* clock) { state().clock = clock; }

const TimeModel* clock() { return state().clock; }

void set_name_suffix(const std::string& suffix) { state().name_suffix = suffix; }

const std::string& name_suffix() { return state().name_suffix; }

}  // namespace host::hooks

// Default visibility keeps these symbols exported even when the build hides symbols by default.
#define GAUGEHOST_EXPORT __attribute__((visibility("default")))

extern "C" {

GAUGEHOST_EXPORT const char* gaugehost_sim_root() {
  const std::string& root = host::hooks::sim_root();
  // Null only until set_sim_root has run, since that never leaves the root empty.
  return root.empty() ? nullptr : root.c_str();
}

GAUGEHOST_EXPORT std::int64_t gaugehost_perf_counter() {
  const host::TimeModel* clock = host::hooks::clock();
  // Without a clock the counter reads 0, while the frequency below stays the fixed
  // TimeModel::kFrequency.
  return clock != nullptr ? clock->counter() : 0;
}

GAUGEHOST_EXPORT std::int64_t gaugehost_perf_frequency() { return host::TimeModel::kFrequency; }

GAUGEHOST_EXPORT const char* gaugehost_name_suffix() {
  // The pointer belongs to the stored string and can be invalidated by the next set_name_suffix.
  return host::hooks::name_suffix().c_str();
}

GAUGEHOST_EXPORT void gaugehost_describe(const void* record, const char* label,
                                         const char* meaning) {
  // Both describe hooks write the same per-record entry in the label table, so a record's label
  // and its box may arrive in either order.
  host::remember_label(record, label, meaning);
}

GAUGEHOST_EXPORT void gaugehost_describe_box(const void* record, int x, int y, int w, int h) {
  host::remember_box(record, x, y, w, h);
}

// The modules take only the host's virtual sticks, so that a developer's own
// controller never shifts the scenarios' stick numbers.
GAUGEHOST_EXPORT int gaugehost_virtual_joysticks_only() { return 1; }
GAUGEHOST_EXPORT const gau_sound_device* gaugehost_sound_device() {
  host::Host* h = host::Host::current();
  return h != nullptr ? h->recorder().device() : nullptr;
}


// The keyboard hooks of the host's thread (host/keyboard.h); without a host
// nothing installs.
GAUGEHOST_EXPORT void* gaugehost_keyhook_install(gaugehost_keyhook_proc proc) {
  host::Host* h = host::Host::current();
  return h != nullptr ? h->keyboard().install(proc) : nullptr;
}
GAUGEHOST_EXPORT int gaugehost_keyhook_remove(void* hook) {
  host::Host* h = host::Host::current();
  // 1 only when the current host's keyboard found and removed the hook; 0 for an unknown handle or
  // when there is no host.
  return h != nullptr && h->keyboard().remove(hook) ? 1 : 0;
}
GAUGEHOST_EXPORT std::intptr_t gaugehost_keyhook_next(void* hook, int code, std::uintptr_t wparam,
                                                      std::intptr_t lparam) {
  host::Host* h = host::Host::current();
  return h != nullptr ? h->keyboard().next(hook, code, wparam, lparam) : 0;
}

}  // extern "C"

// The exported functions must match the types the modules call them by.
static_assert(std::is_same_v<decltype(&gaugehost_sim_root), gaugehost_sim_root_fn>);
static_assert(std::is_same_v<decltype(&gaugehost_perf_counter), gaugehost_perf_counter_fn>);
static_assert(std::is_same_v<decltype(&gaugehost_perf_frequency), gaugehost_perf_frequency_fn>);
static_assert(std::is_same_v<decltype(&gaugehost_name_suffix), gaugehost_name_suffix_fn>);
static_assert(std::is_same_v<decltype(&gaugehost_describe), gaugehost_describe_fn>);
static_assert(std::is_same_v<decltype(&gaugehost_describe_box), gaugehost_describe_box_fn>);
static_assert(std::is_same_v<decltype(&gaugehost_virtual_joysticks_only),
                             gaugehost_virtual_joysticks_only_fn>);
static_assert(std::is_same_v<decltype(&gaugehost_sound_device), gaugehost_sound_device_fn>);
static_assert(std::is_same_v<decltype(&gaugehost_keyhook_install), gaugehost_keyhook_install_fn>);
static_assert(std::is_same_v<decltype(&gaugehost_keyhook_remove), gaugehost_keyhook_remove_fn>);
static_assert(std::is_same_v<decltype(&gaugehost_keyhook_next), gaugehost_keyhook_next_fn>);
