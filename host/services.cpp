/*
 * Gives modules a fixed table of panel services, where each slot they use forwards to whichever
 * Host is current through one global pointer, and every other slot is a stub that records a fault.
 * A Host becomes current when constructed, which also hands its clock to the hooks, and stops
 * being current when destroyed only if it still is. Each frame, step advances time and then the
 * world model. Key events are logged, can toggle, open or close panel windows, and go on to the
 * world. lookup answers module variable reads, either from the variable table or from the module's
 * own storage.
 */
#include "host/services.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "frame/text.h"

#include "host/hooks.h"

namespace host {
namespace {

// The Host every callback forwards to. While it is null, callbacks do nothing or return a fixed
// default.
Host* g_host = nullptr;

// Names from a module are C strings of unknown origin: bound their length.
constexpr std::size_t kMaxName = 256;
// A name with no terminator in its first 256 bytes is cut to 256 characters rather than read past
// that.
std::string_view name_of(const char* s) {
  if (s == nullptr) return {};
  return std::string_view(s, strnlen(s, kMaxName));
}

// One instance per ListService value; each only counts the call on the current host.
template <ListService S>
void GAU_CALL list_service(frame::ElementHeader*) {
  if (g_host) g_host->count_list_call(S);
}
void GAU_CALL list_install(frame::ElementHeader*, void*) {
  if (g_host) g_host->count_list_call(kListInstall);
}
void GAU_CALL list_generate(frame::ElementHeader*, frame::u32) {
  if (g_host) g_host->count_list_call(kListGenerate);
}

frame::i32 GAU_CALL window_toggle(frame::u32 id) {
  if (g_host) g_host->windows().toggle(id);
  // Returns 1 whether or not a host is current.
  return 1;
}

frame::u32 GAU_CALL trigger_key(frame::u32 id, frame::u32 value) {
  if (g_host) g_host->key_event(id, value);
  return 0;
}

void GAU_CALL register_var(void* storage, frame::u32 type, const char* name) {
  if (g_host) g_host->names().register_var(name_of(name), storage, type);
}

void GAU_CALL initialize_var(frame::ModuleVar* record, const char* name) {
  if (g_host && name) g_host->names().bind(record, name_of(name));
}

void GAU_CALL lookup_var(frame::ModuleVar* record) {
  if (g_host) g_host->lookup(record);
}

void GAU_CALL unregister_var(const char* name) {
  if (g_host && name) g_host->names().unregister_var(name_of(name));
}

frame::i32 GAU_CALL check_named(const char* name) {
  if (!g_host || !name) return -1;
  return g_host->names().check_named(name_of(name));
}

frame::i32 GAU_CALL register_named(const char* name) {
  // Unlike check_named, an empty name is refused with -1 as well as a null one.
  if (!g_host || !name || !*name) return -1;
  return g_host->names().register_named(name_of(name));
}

void GAU_CALL set_named(frame::i32 id, double value) {
  if (g_host) g_host->names().set_named(id, value);
}

frame::i32 GAU_CALL get_units(const char* name) { return units_enum(name); }

double GAU_CALL varget(frame::i32 code, frame::i32 unit, frame::i32 index) {
  return g_host ? g_host->aircraft_var(code, unit, index) : 0.0;
}

// Every slot the modules have no business calling: it stops the run.
template <std::size_t N>
void GAU_CALL unused_slot() {
  // unexpected_slot keeps only the first fault, so this reports the earliest stray slot.
  if (g_host) g_host->unexpected_slot(N);
}

// Expands to one distinct stub per slot index, so the fault message can name the slot that was
// called.
template <std::size_t... N>
constexpr std::array<frame::ServiceSlot, sizeof...(N)> make_unused(std::index_sequence<N...>) {
  return {&unused_slot<N>...};
}
constexpr auto kUnused = make_unused(std::make_index_sequence<frame::kServiceSlots>{});

// The table in the simulator's layout: its header, then the slots the
// modules use, every other slot a stub. Slot n sits at
// frame::service_slot_offset(n), so the stubs go in by offset.
frame::PanelServices make_table() {
  // Value-initialised, so every byte is zero before the header and slots are written.
  frame::PanelServices t{};
  t.header = frame::ServiceTableHeader{kHostId, nullptr, nullptr, 0, 0, kHostVersion};
  for (std::size_t n = 0; n < frame::kServiceSlots; ++n) {
    // Slots are placed by offset, not by member name. The named assignments below then overwrite
    // the stubs for the slots the modules use.
    std::memcpy(reinterpret_cast<unsigned char*>(&t) + frame::service_slot_offset(n),
                &kUnused[n], sizeof(frame::ServiceSlot));
  }
  t.element_list_query = list_service<kListQuery>;
  t.element_list_install = list_install;
  t.element_list_initialize = list_service<kListInitialize>;
  t.element_list_update = list_service<kListUpdate>;
  t.element_list_generate = list_generate;
  t.element_list_plot = list_service<kListPlot>;
  t.element_list_kill = list_service<kListKill>;
  t.panel_window_toggle = window_toggle;
  t.trigger_key_event = trigger_key;
  t.register_var_by_name = register_var;
  t.initialize_var_by_name = initialize_var;
  t.lookup_var = lookup_var;
  t.unregister_var_by_name = unregister_var;
  t.check_named_variable = check_named;
  t.register_named_variable = register_named;
  t.set_named_variable_value = set_named;
  t.get_units_enum = get_units;
  t.aircraft_varget = varget;
  return t;
}
// Built once, before any Host exists. services() hands out its address to every Host.
const frame::PanelServices kTable = make_table();

}  // namespace

Host::Host() {
  // Time variables are published before the host becomes current, so they exist before any module
  // can read them.
  time_.publish(vars_);
  make_current();
}

Host::~Host() {
  // Only the current host clears the global, so destroying an older Host leaves a newer current
  // one in place.
  if (g_host == this) {
    g_host = nullptr;
    hooks::set_clock(nullptr);
  }
}

const frame::PanelServices* Host::services() { return &kTable; }
Host* Host::current() { return g_host; }

void Host::make_current() {
  g_host = this;
  hooks::set_clock(&time_);
}

void Host::step() {
  // Time advances first, so the world steps with this frame's real and simulated deltas.
  const TimeModel::Step s = time_.advance(vars_);
  if (world_) world_->step(s.real_dt, s.sim_dt, vars_);
}

void Host::unexpected_slot(std::size_t n) {
  if (fault_.empty()) fault_ = frame::format_string("module called service slot %zu", n);
}

void Host::key_event(std::uint32_t id, std::uint32_t value) {
  // The event is logged with the current frame count before any window or world effect.
  keys_.add(time_.frames(), id, value);
  // The simulator's panel-window events: the window of that id.
  if (id == kPanelWindowToggleEvent) windows_.toggle(value);
  if (id == kPanelWindowOpenEvent) windows_.set(value, true);
  if (id == kPanelWindowCloseEvent) windows_.set(value, false);
  if (world_) world_->on_key_event(id, value, vars_);
}

void Host::lookup(frame::ModuleVar* record) const {
  if (record == nullptr) return;
  double v = 0.0;
  if (record->id != 0) {
    // Every module read of every frame passes here: one slot read.
    VarTable::Lookup l{};
    if (vars_.look_up(record->id, l)) {
      // Text values go through the pointer members: prev_ptr keeps the old pointer, and value and
      // prev are left untouched.
      if (l.text) {
        // A pointer at the text, in the pointer member of the value.
        record->prev_ptr = record->value_ptr;
        record->value_ptr = const_cast<char*>(vars_.text(record->id));
        return;
      }
      v = l.value;
    } else if (record->id <= VarTable::kMaxId) {
      // Remembers ids read but never written, for looked_up_ids. Ids above kMaxId are not tracked.
      looked_up_[record->id] = true;  // an id the world never wrote
    }
  } else if (record->ptr != nullptr) {
    // With id 0, the value comes from the module's own storage, read by its type. With neither an
    // id nor a pointer, the value is 0.
    v = read_storage(record->ptr, record->type);
  }
  // The previous value shifts into prev before the overwrite, so the module can compare frames.
  record->prev = record->value;
  record->value = v;
}

std::vector<std::uint32_t> Host::looked_up_ids() const {
  std::vector<std::uint32_t> ids;
  // Reports ids this host saw missing, together with those the variable table itself flagged.
  for (std::uint32_t id = 0; id < looked_up_.size(); ++id)
    if (looked_up_[id] || vars_.looked_up(id)) ids.push_back(id);
  return ids;
}

double Host::aircraft_var(std::int32_t code, std::int32_t unit, std::int32_t index) {
  if (world_) {
    // With no world, or an empty answer from it, the value is 0.
    if (auto v = world_->aircraft_var(code, unit, index)) return *v;
  }
  return 0.0;
}

}  // namespace host
