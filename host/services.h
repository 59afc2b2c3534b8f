// The host side of the panel services: one Host holds what the services
// act on (module variables, names, key events, windows, clocks, the world
// model), and one table of C entry points reaches the current Host through
// a single pointer. Every entry tolerates null arguments and a missing Host.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/host.h"
#include "host/events.h"
#include "host/keyboard.h"
#include "host/names.h"
#include "host/units.h"
#include "host/sound_recorder.h"
#include "host/time_model.h"
#include "host/vars.h"
#include "host/world.h"

namespace host {

// Key event 66506 (0x103CA): toggles the panel window whose id is the value.
inline constexpr std::uint32_t kPanelWindowToggleEvent = 66506;
// Key events 66507 (0x103CB) and 66508 (0x103CC): open and close the panel
// window whose id is the value.
inline constexpr std::uint32_t kPanelWindowOpenEvent = 66507;
inline constexpr std::uint32_t kPanelWindowCloseEvent = 66508;

// The element-list services the modules use; the host only counts calls.
enum ListService : std::size_t {
  kListQuery,
  kListInstall,
  kListInitialize,
  kListUpdate,
  kListGenerate,
  kListPlot,
  kListKill,
  kListServiceCount
};

// The table's header: the host's id and version (the simulator's edition
// whose gauges it stands in for).
inline constexpr std::uint32_t kHostId = 0x13;
inline constexpr std::uint32_t kHostVersion = 0x0900;

class Host {
 public:
  // Becomes the current host (the one the service table reaches).
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The table whose address goes into a module's import record.
  static const frame::PanelServices* services();
  static Host* current();
  void make_current();

  VarTable& vars() { return vars_; }
  Names& names() { return names_; }
  TimeModel& time() { return time_; }
  KeyLog& keys() { return keys_; }
  Windows& windows() { return windows_; }
  SoundRecorder& recorder() { return recorder_; }
  Keyboard& keyboard() { return keyboard_; }
  const std::array<std::uint64_t, kListServiceCount>& list_calls() const { return list_calls_; }

  // Not owned; null: no world model.
  void set_world(World* world) { world_ = world; }
  World* world() const { return world_; }

  // Advances the clocks and the world model by one frame.
  void step();

  // The operations behind the service table.
  void count_list_call(ListService s) { ++list_calls_[s]; }
  // A module called a slot of the table no service stands behind: the run
  // must stop. The first such call is kept as the fault.
  void unexpected_slot(std::size_t n);
  const std::string& fault() const { return fault_; }
  void key_event(std::uint32_t id, std::uint32_t value);
  void lookup(frame::ModuleVar* record) const;
  // Every id a module has looked up by id, ascending.
  std::vector<std::uint32_t> looked_up_ids() const;
  double aircraft_var(std::int32_t code, std::int32_t unit, std::int32_t index);

 private:
  VarTable vars_;
  Names names_;
  TimeModel time_;
  KeyLog keys_;
  Windows windows_;
  SoundRecorder recorder_;
  Keyboard keyboard_;
  World* world_ = nullptr;
  std::array<std::uint64_t, kListServiceCount> list_calls_{};
  mutable std::vector<bool> looked_up_ = std::vector<bool>(VarTable::kMaxId + 1u);
  std::string fault_;
};

}  // namespace host
