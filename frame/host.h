// The host's panel services as a module sees them: the service table whose
// address the host writes into the import record. The module calls the host
// only through these.
#pragma once

#include "frame/gauge.h"

namespace frame {

// Type codes of register_var_by_name.
enum VarType : u32 {
  kVarDouble = 0x21,  // double storage
  kVarFlag = 0x22,    // int storage (some names keep a double; see the name)
  kVarInt = 0x14,     // int storage
};

#if UINTPTR_MAX == 0xFFFFFFFFu
#pragma pack(push, 4)
#endif

// The table opens with a record shaped like a module record: the host's id,
// two routines, flags, priority, and its version at byte 20.
struct ServiceTableHeader {
  u32 id;
  ModuleFn init;
  ModuleFn deinit;
  u32 flags;
  u32 priority;
  u32 version;
};

// A slot the modules do not use; whatever the host put there.
using ServiceSlot = void(GAU_CALL*)();

using ElementListFn = void(GAU_CALL*)(ElementHeader* first);
using ElementInstallFn = void(GAU_CALL*)(ElementHeader* first, void* resources);
using ElementGenerateFn = void(GAU_CALL*)(ElementHeader* first, u32 phase);

// The host's table of panel services: its header, then one slot per
// service at byte 24 + 4 x slot on the 32-bit target. Named members are the
// slots the modules use; the arrays keep the others in place.
struct PanelServices {
  ServiceTableHeader header;
  ServiceSlot slots_0_17[18];
  ElementListFn element_list_query;            // 18
  ElementInstallFn element_list_install;       // 19
  ElementListFn element_list_initialize;       // 20
  ElementListFn element_list_update;           // 21
  ElementGenerateFn element_list_generate;     // 22
  ElementListFn element_list_plot;             // 23
  ElementListFn element_list_erase;            // 24
  ElementListFn element_list_kill;             // 25
  ServiceSlot slots_26_28[3];
  i32(GAU_CALL* panel_window_toggle)(u32 window_id);                          // 29
  u32(GAU_CALL* trigger_key_event)(u32 event_id, u32 value);                 // 30
  void(GAU_CALL* register_var_by_name)(void* storage, u32 type, const char* name);  // 31
  void(GAU_CALL* initialize_var)(ModuleVar* var);                            // 32
  void(GAU_CALL* initialize_var_by_name)(ModuleVar* var, const char* name);  // 33
  void(GAU_CALL* lookup_var)(ModuleVar* var);                                // 34
  void(GAU_CALL* unregister_var_by_name)(const char* name);                  // 35
  ServiceSlot slots_36_44[9];
  i32(GAU_CALL* check_named_variable)(const char* name);     // 45
  i32(GAU_CALL* register_named_variable)(const char* name);  // 46
  ServiceSlot slots_47_48[2];
  void(GAU_CALL* set_named_variable_value)(i32 id, double value);  // 49
  ServiceSlot slots_50_66[17];
  i32(GAU_CALL* get_units_enum)(const char* unit_name);  // 67
  ServiceSlot slot_68;
  double(GAU_CALL* aircraft_varget)(i32 code, i32 unit, i32 index);  // 69
  ServiceSlot slots_70_79[10];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
#pragma pack(pop)
#endif

// Slots in the table, and the first byte of slot `n`.
inline constexpr std::size_t kServiceSlots = 80;
inline constexpr std::size_t service_slot_offset(std::size_t n) {
  return sizeof(ServiceTableHeader) + n * sizeof(ServiceSlot);
}

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ServiceTableHeader) == 24);
GAU_AT(ServiceTableHeader, version, 20);
static_assert(sizeof(PanelServices) == 24 + 4 * kServiceSlots);
GAU_AT(PanelServices, slots_0_17, 24);
GAU_AT(PanelServices, element_list_query, 96);
GAU_AT(PanelServices, element_list_install, 100);
GAU_AT(PanelServices, element_list_initialize, 104);
GAU_AT(PanelServices, element_list_update, 108);
GAU_AT(PanelServices, element_list_generate, 112);
GAU_AT(PanelServices, element_list_plot, 116);
GAU_AT(PanelServices, element_list_erase, 120);
GAU_AT(PanelServices, element_list_kill, 124);
GAU_AT(PanelServices, panel_window_toggle, 140);
GAU_AT(PanelServices, trigger_key_event, 144);
GAU_AT(PanelServices, register_var_by_name, 148);
GAU_AT(PanelServices, initialize_var, 152);
GAU_AT(PanelServices, initialize_var_by_name, 156);
GAU_AT(PanelServices, lookup_var, 160);
GAU_AT(PanelServices, unregister_var_by_name, 164);
GAU_AT(PanelServices, check_named_variable, 204);
GAU_AT(PanelServices, register_named_variable, 208);
GAU_AT(PanelServices, set_named_variable_value, 220);
GAU_AT(PanelServices, get_units_enum, 292);
GAU_AT(PanelServices, aircraft_varget, 300);
GAU_AT(PanelServices, slots_70_79, 304);
#endif

// Every slot sits where its number says, on any target.
static_assert(offsetof(PanelServices, element_list_query) == service_slot_offset(18));
static_assert(offsetof(PanelServices, element_list_kill) == service_slot_offset(25));
static_assert(offsetof(PanelServices, panel_window_toggle) == service_slot_offset(29));
static_assert(offsetof(PanelServices, unregister_var_by_name) == service_slot_offset(35));
static_assert(offsetof(PanelServices, check_named_variable) == service_slot_offset(45));
static_assert(offsetof(PanelServices, set_named_variable_value) == service_slot_offset(49));
static_assert(offsetof(PanelServices, get_units_enum) == service_slot_offset(67));
static_assert(offsetof(PanelServices, aircraft_varget) == service_slot_offset(69));
static_assert(sizeof(PanelServices) == service_slot_offset(kServiceSlots));

}  // namespace frame
