/*
 * Tests host::Names, which links module variable records to named storage, and the service table
 * that Host::services() gives modules. A record bound to a name follows whatever storage is
 * registered under that name: it empties on unregister and fills again on a later register.
 * publish gives a name storage held by Names whose address does not change. The service tests call
 * through the table while a Host exists and cover variable lookup, key events reaching the log and
 * the World, window toggles, stub slots that record a fault, and the results when no Host exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "host/names.h"
#include "host/services.h"

namespace host {
namespace {

using frame::ModuleVar;

// 0x1 is never dereferenced; a non-null pointer lets the tests see bind clear or replace it.
ModuleVar bound_record() { return ModuleVar{0, reinterpret_cast<void*>(0x1), 0, 0.0, 0.0}; }

// Binding to an unregistered name leaves ptr null. Registering the name then fills ptr and type of
// the record already bound, and a second register with another type replaces both.
TEST(Names, BindingStaysEmptyUntilRegistered) {
  Names n;
  ModuleVar rec = bound_record();  // a stale pointer must be cleared
  n.bind(&rec, "PP_X");
  EXPECT_EQ(rec.ptr, nullptr);

  double storage = 4.5;
  n.register_var("PP_X", &storage, frame::kVarDouble);
  EXPECT_EQ(rec.ptr, &storage);
  EXPECT_EQ(rec.type, frame::kVarDouble);

  n.unregister_var("PP_X");
  EXPECT_EQ(rec.ptr, nullptr);
  EXPECT_FALSE(n.read("PP_X").has_value());

  // Registered again (a module placed again): the old binding fills again.
  std::int32_t other = 3;
  n.register_var("PP_X", &other, frame::kVarInt);
  EXPECT_EQ(rec.ptr, &other);
  EXPECT_EQ(rec.type, frame::kVarInt);
}

// binding_count stays at 1, so a record is counted once however often it is bound. Binding to B
// drops the link to A, which is why unregistering A leaves it pointing at b.
TEST(Names, BindAfterRegisterAndRebind) {
  Names n;
  std::int32_t a = 7;
  double b = 0.25;
  n.register_var("A", &a, frame::kVarInt);
  n.register_var("B", &b, frame::kVarDouble);
  ModuleVar rec = bound_record();
  n.bind(&rec, "A");
  EXPECT_EQ(rec.ptr, &a);
  n.bind(&rec, "A");  // idempotent
  EXPECT_EQ(n.binding_count(), 1u);
  n.bind(&rec, "B");  // the record follows its latest name only
  EXPECT_EQ(rec.ptr, &b);
  EXPECT_EQ(n.binding_count(), 1u);
  n.unregister_var("A");
  EXPECT_EQ(rec.ptr, &b);
  n.unregister_var("B");
  EXPECT_EQ(rec.ptr, nullptr);
}

// A null storage pointer does not register the name, a null record is not bound, and unregistering
// an unknown name is accepted without effect.
TEST(Names, NullArgumentsAreIgnored) {
  Names n;
  n.register_var("N", nullptr, frame::kVarInt);
  EXPECT_FALSE(n.registered("N"));
  n.bind(nullptr, "N");
  EXPECT_EQ(n.binding_count(), 0u);
  n.unregister_var("never-registered");
}

// rec.ptr is taken before 100 other names are published and must stay the same afterwards, so
// published storage does not move as the name set grows; a later publish writes into it in place.
TEST(Names, PublishOwnsStableStorageAndUpdatesInPlace) {
  Names n;
  ModuleVar rec = bound_record();
  n.bind(&rec, "HYDRO_P");
  n.publish("HYDRO_P", frame::kVarDouble, 210.5);
  ASSERT_NE(rec.ptr, nullptr);
  void* first = rec.ptr;
  EXPECT_EQ(read_storage(rec.ptr, rec.type), 210.5);

  for (int i = 0; i < 100; ++i) n.publish("OTHER_" + std::to_string(i), frame::kVarInt, i);
  n.publish("HYDRO_P", frame::kVarDouble, 99.0);
  EXPECT_EQ(rec.ptr, first);
  EXPECT_EQ(read_storage(rec.ptr, rec.type), 99.0);
  EXPECT_EQ(n.read("OTHER_42"), 42.0);

  // Integers: truncated toward zero, read back as int32.
  n.publish("GEAR_KEY", frame::kVarFlag, -2.9);
  EXPECT_EQ(n.read("GEAR_KEY"), -2.0);
  n.publish("GEAR_KEY", frame::kVarFlag, 1e30);  // saturates, no UB
  // 2147483647 is the int32 maximum, which is what 1e30 reads back as.
  EXPECT_EQ(n.read("GEAR_KEY"), 2147483647.0);
}

// Named variables get ids from 0 in order of first registration, and registering a name again
// returns its existing id. check_named gives -1 for an unknown name. With two names, set_named
// ignores ids -1 and 2.
TEST(Names, NamedVariablesAreIdempotent) {
  Names n;
  EXPECT_EQ(n.check_named("light"), -1);
  EXPECT_EQ(n.register_named("light"), 0);
  EXPECT_EQ(n.register_named("door"), 1);
  EXPECT_EQ(n.register_named("light"), 0);
  EXPECT_EQ(n.check_named("door"), 1);
  n.set_named(1, 0.5);
  n.set_named(-1, 9.0);  // bad ids change nothing
  n.set_named(2, 9.0);
  EXPECT_EQ(n.named("door"), 0.5);
  EXPECT_EQ(n.named("light"), 0.0);
  EXPECT_FALSE(n.named("absent").has_value());
}

// A record with a nonzero id reads the host's variable table. 753 first reads 28; after hold(753,
// 12) it reads 12, and the earlier 28 moves to prev. An unknown id reads 0. A record with id 0 and
// no binding reads 0, and its old value of 3 moves to prev.
TEST(HostServices, LookupReadsTableOrBoundStorage) {
  Host h;
  const frame::PanelServices& s = *Host::services();

  ModuleVar bus{753, nullptr, 0, 0.0, 0.0};
  s.lookup_var(&bus);
  EXPECT_EQ(bus.value, 28.0);
  h.vars().hold(753, 12.0);
  s.lookup_var(&bus);
  EXPECT_EQ(bus.value, 12.0);
  EXPECT_EQ(bus.prev, 28.0);

  ModuleVar unknown{4000, nullptr, 0, 5.0, 0.0};
  s.lookup_var(&unknown);
  EXPECT_EQ(unknown.value, 0.0);

  ModuleVar empty{0, nullptr, 0, 3.0, 0.0};  // bound, name absent
  s.lookup_var(&empty);
  EXPECT_EQ(empty.value, 0.0);
  EXPECT_EQ(empty.prev, 3.0);

  // Once a record is bound by name, lookup reads the storage at call time, so setting flag to 6
  // after binding is what lookup returns.
  std::int32_t flag = 1;
  s.register_var_by_name(&flag, frame::kVarFlag, "FLAG");
  ModuleVar rec{0, nullptr, 0, 0.0, 0.0};
  s.initialize_var_by_name(&rec, "FLAG");
  flag = 6;
  s.lookup_var(&rec);
  EXPECT_EQ(rec.value, 6.0);

  // Null arguments are ignored, and the named-variable calls return -1 for null. get_units_enum
  // gives 2 for radian and 0 for unknown or null names. aircraft_varget returns 0 here because no
  // World is set.
  s.lookup_var(nullptr);
  s.initialize_var_by_name(nullptr, "FLAG");
  s.initialize_var_by_name(&rec, nullptr);
  s.register_var_by_name(&flag, frame::kVarInt, nullptr);
  s.unregister_var_by_name(nullptr);
  EXPECT_EQ(s.check_named_variable(nullptr), -1);
  EXPECT_EQ(s.register_named_variable(nullptr), -1);
  EXPECT_EQ(s.check_named_variable("x"), -1);
  EXPECT_EQ(s.register_named_variable("x"), 0);
  EXPECT_EQ(s.register_named_variable("x"), 0);
  EXPECT_EQ(s.get_units_enum("radian"), 2);
  EXPECT_EQ(s.get_units_enum("no such unit"), 0);
  EXPECT_EQ(s.get_units_enum(nullptr), 0);
  EXPECT_EQ(s.aircraft_varget(1, 2, 0), 0.0);
}

// Recorder's step writes 20 to 753, yet after step the host reads 27, so a held value overrides
// what the World writes. Variable 71 is not held and keeps the World's 1.5.
TEST(HostServices, KeyEventsReachTheLogAndTheWorld) {
  struct Recorder : World {
    int steps = 0;
    std::vector<std::pair<u32, u32>> keys;
    void step(double, double, VarTable& vars) override {
      ++steps;
      vars.set(753, 20.0);  // the scenario's hold wins
      vars.set(71, 1.5);
    }
    void on_key_event(u32 id, u32 value, VarTable&) override { keys.emplace_back(id, value); }
    std::optional<double> aircraft_var(i32 code, i32, i32) override {
      return code == 9 ? std::optional<double>(4.0) : std::nullopt;
    }
  };
  Host h;
  Recorder world;
  h.set_world(&world);
  const frame::PanelServices& s = *Host::services();
  h.vars().hold(753, 27.0);
  h.step();
  EXPECT_EQ(world.steps, 1);
  EXPECT_EQ(h.vars().get(753), 27.0);
  EXPECT_EQ(h.vars().get(71), 1.5);

  // begin starts an empty log. Each trigger_key_event is logged in order and also forwarded to the
  // World. last gives the latest value for an id, count gives how many times it came, and a later
  // begin clears the counts.
  h.keys().begin();
  s.trigger_key_event(65001, 3);
  s.trigger_key_event(65002, 1);
  s.trigger_key_event(65001, 4);
  EXPECT_EQ(h.keys().last(65001), 4u);
  EXPECT_EQ(h.keys().count(65001), 2u);
  EXPECT_EQ(h.keys().count(65003), 0u);
  EXPECT_FALSE(h.keys().last(65003).has_value());
  ASSERT_EQ(h.keys().events().size(), 3u);
  EXPECT_EQ(h.keys().events()[1].id, 65002u);
  EXPECT_EQ(h.keys().events()[1].frame, 1u);
  EXPECT_EQ(world.keys.size(), 3u);
  h.keys().begin();
  EXPECT_EQ(h.keys().count(65001), 0u);

  // aircraft_varget returns the World's value when it gives one and 0 when it gives nothing.
  EXPECT_EQ(s.aircraft_varget(9, 0, 0), 4.0);
  EXPECT_EQ(s.aircraft_varget(8, 0, 0), 0.0);

  // Each toggle flips the window's state and adds one log entry.
  s.panel_window_toggle(3);
  EXPECT_TRUE(h.windows().open(3));
  s.panel_window_toggle(3);
  EXPECT_FALSE(h.windows().open(3));
  EXPECT_EQ(h.windows().log().size(), 2u);

  // Events 66507 and 66508 open and close the window of their value, in
  // the same record the toggle works.
  const struct {
    std::uint32_t event;
    bool open;
  } steps[] = {{66507, true}, {66507, true}, {66506, false}, {66508, false},
               {66507, true}, {66508, false}, {66506, true}};
  // Traced: the first 66507 opens 12800 (log 3); the second changes nothing; 66506 toggles it
  // closed (4); 66508 on a closed window changes nothing; 66507 opens (5); 66508 closes (6); 66506
  // toggles it open (7). Window 3 is left closed throughout.
  for (const auto& st : steps) {
    s.trigger_key_event(st.event, 12800);
    EXPECT_EQ(h.windows().open(12800), st.open) << st.event;
  }
  EXPECT_FALSE(h.windows().open(3));
  EXPECT_EQ(h.windows().log().size(), 7u) << "a change is logged, an open window opened again is none";
}

// The table has the simulator's layout: a header, then slot n at byte
// 24 + 4n on the 32-bit target. Every slot the modules do not use is a
// stub that names itself as the host's fault.
TEST(HostServices, UnusedSlotsAreStubsThatFault) {
  const frame::PanelServices* table = Host::services();
  EXPECT_EQ(table->header.id, kHostId);
  EXPECT_EQ(table->header.version, kHostVersion);
  const std::size_t used[] = {18, 19, 20, 21, 22, 23, 25, 29, 30, 31, 33,
                              34, 35, 45, 46, 49, 67, 69};
  // Each slot is read by memcpy from its byte offset, so every slot of the layout is checked, not
  // only the named members. Slots in used are skipped and not called. A fresh Host for each stub
  // lets each fault message be checked from empty, since the first fault is kept.
  for (std::size_t n = 0; n < frame::kServiceSlots; ++n) {
    frame::ServiceSlot slot = nullptr;
    std::memcpy(&slot, reinterpret_cast<const unsigned char*>(table) +
                           frame::service_slot_offset(n), sizeof slot);
    ASSERT_NE(slot, nullptr) << n;
    if (std::find(std::begin(used), std::end(used), n) != std::end(used)) continue;
    Host h;
    slot();
    EXPECT_EQ(h.fault(), "module called service slot " + std::to_string(n));
    slot();  // the first fault stays
    EXPECT_EQ(h.fault(), "module called service slot " + std::to_string(n));
  }
  // Calls through two used slots' named members record no fault, and element_list_update is
  // counted under kListUpdate.
  Host h;
  table->element_list_update(nullptr);
  table->trigger_key_event(1, 2);
  EXPECT_EQ(h.fault(), "");
  EXPECT_EQ(h.list_calls()[kListUpdate], 1u);
}

// The Host made and destroyed first leaves no current host. The table then gives defaults: lookup
// leaves the value at 1.0, the named-variable calls return -1, and the other calls return without
// effect.
TEST(HostServices, NoCurrentHostMeansSafeDefaults) {
  { Host h; }  // gone: the table must not reach it
  const frame::PanelServices& s = *Host::services();
  ModuleVar v{753, nullptr, 0, 1.0, 0.0};
  s.lookup_var(&v);
  EXPECT_EQ(v.value, 1.0);
  s.trigger_key_event(1, 1);
  s.panel_window_toggle(1);
  EXPECT_EQ(s.check_named_variable("x"), -1);
  EXPECT_EQ(s.register_named_variable("x"), -1);
  s.element_list_update(nullptr);
}

}  // namespace
}  // namespace host
