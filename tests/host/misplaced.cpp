// A module that keeps its context where the simulator's records give it no
// room, one way per gauge, and one gauge that keeps it right. Each gauge's
// needle shows 42 when its callback found its context. Under gaugehost's
// per-placement copies and strict mode every misplaced one shows something
// else; the runner tests check that. `wrong_slot` calls a slot of the
// service table that has no service.
#include <cstdint>

#include "frame/gauge.h"
#include "frame/host.h"

namespace {

using namespace frame;

constexpr i32 kFound = 42;

extern "C" {
GAU_EXPORT LinkageRecord Linkage = {kModuleId, nullptr, nullptr, 0, 0, kModuleVersion, {}};
GAU_EXPORT ImportTableRecord ImportTable = {{kImportPanelServices, nullptr}, {0, nullptr}};
}

// One gauge: a header, a root image and one needle.
struct Gauge {
  GaugeHeader header{};
  StaticImageElement root{};
  ElementHeader* kids[2] = {};
  ElementHeader* list[2] = {};
  MouseArea areas[3] = {};
};

void wire(Gauge& g, const char* name, NeedleElement& needle, ElementCallback value,
          GaugeCallback callback, GaugeHeader* header = nullptr) {
  needle.hdr.kind = kNeedle;
  needle.value = value;
  g.root.hdr.kind = kStaticImage;
  g.kids[0] = &needle.hdr;
  g.root.hdr.children = g.kids;
  g.list[0] = &g.root.hdr;
  g.areas[0].kind = kAreaParent;
  g.areas[1].kind = kAreaParentEnd;
  g.areas[2].kind = kAreaEnd;
  GaugeHeader& h = header != nullptr ? *header : g.header;
  h.version = kGaugeHeaderVersion;
  h.name = name;
  h.elements = g.list;
  h.mouse_areas = g.areas;
  h.callback = callback;
}

// Context in the bytes right behind the element record.
struct NeedleAndContext {
  NeedleElement needle{};
  i32 context = kFound;
};
NeedleAndContext g_behind_needle;
Gauge g_behind;
double GAU_CALL behind_value(ElementHeader* e) {
  return reinterpret_cast<NeedleAndContext*>(e)->context;
}

// Context in a field of the simulator's.
NeedleElement g_inside_needle;
Gauge g_inside;
double GAU_CALL inside_value(ElementHeader* e) {
  return reinterpret_cast<NeedleElement*>(e)->sim_readout_goal;
}

// Context found by the address of the record.
NeedleElement g_address_needle;
Gauge g_address;
double GAU_CALL address_value(ElementHeader* e) {
  return e == &g_address_needle.hdr ? kFound : -1.0;
}

// The gauge callback finds its context behind the header, or in the
// simulator's header fields; the needle shows what it found.
struct HeaderAndContext {
  GaugeHeader header{};
  i32 context = kFound;
};
HeaderAndContext g_header_behind_header;
Gauge g_header_behind;
NeedleElement g_header_behind_needle;
double g_header_behind_seen = 0.0;
void GAU_CALL header_behind_callback(GaugeHeader* h, i32 service, u32) {
  if (service == kPreUpdate) g_header_behind_seen = reinterpret_cast<HeaderAndContext*>(h)->context;
}
double GAU_CALL header_behind_value(ElementHeader*) { return g_header_behind_seen; }

Gauge g_header_sim;
NeedleElement g_header_sim_needle;
double g_header_sim_seen = 0.0;
void GAU_CALL header_sim_callback(GaugeHeader* h, i32 service, u32) {
  if (service == kPreUpdate) g_header_sim_seen = h->sim_key_id;
}
double GAU_CALL header_sim_value(ElementHeader*) { return g_header_sim_seen; }

// Context where it belongs: the header's user_data.
Gauge g_right;
NeedleElement g_right_needle;
double g_right_seen = 0.0;
void GAU_CALL right_callback(GaugeHeader* h, i32 service, u32) {
  if (service == kPreUpdate) g_right_seen = static_cast<double>(h->user_data);
}
double GAU_CALL right_value(ElementHeader*) { return g_right_seen; }

// Calls slot 5 of the table, which no module uses.
Gauge g_wrong_slot;
NeedleElement g_wrong_slot_needle;
void GAU_CALL wrong_slot_callback(GaugeHeader*, i32 service, u32) {
  const auto* table = static_cast<const PanelServices*>(ImportTable.panels.ptr);
  if (service == kPreUpdate && table != nullptr && table->slots_0_17[5] != nullptr)
    table->slots_0_17[5]();
}

const bool g_built = [] {
  wire(g_behind, "behind", g_behind_needle.needle, behind_value, nullptr);
  g_inside_needle.sim_readout_goal = kFound;
  wire(g_inside, "inside", g_inside_needle, inside_value, nullptr);
  wire(g_address, "by_address", g_address_needle, address_value, nullptr);
  wire(g_header_behind, "header_behind", g_header_behind_needle, header_behind_value,
       header_behind_callback, &g_header_behind_header.header);
  g_header_sim.header.sim_key_id = kFound;
  wire(g_header_sim, "header_sim", g_header_sim_needle, header_sim_value, header_sim_callback);
  wire(g_right, "right", g_right_needle, right_value, right_callback);
  g_right.header.user_data = kFound;
  wire(g_wrong_slot, "wrong_slot", g_wrong_slot_needle, nullptr, wrong_slot_callback);
  GaugeHeader* table[] = {&g_behind.header,        &g_inside.header,     &g_address.header,
                          &g_header_behind_header.header, &g_header_sim.header, &g_right.header,
                          &g_wrong_slot.header};
  std::size_t n = 0;
  for (GaugeHeader* h : table) Linkage.gauges[n++] = h;
  Linkage.gauges[n] = nullptr;
  return true;
}();

}  // namespace
