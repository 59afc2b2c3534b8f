#include "navcomplex/named_gauges.h"

#include <span>
#include <vector>

#include "frame/builder.h"
#include "frame/exchanger.h"
#include "systems/hydro.h"

namespace frame {
namespace {
CockpitFlags g_flags;
CockpitNames g_names;
}  // namespace

CockpitFlags& cockpit_flags() { return g_flags; }
CockpitNames& cockpit_names() { return g_names; }

void klappfenster_click(CockpitFlags& f, u32 flags) {
  if (flags & kMouseLeft)
    f.klappfenster = 1;
  else if (flags & kMouseRight)
    f.klappfenster = 0;
}

void send_klappfenster(CockpitFlags& f, NamedVar& agree) {
  if (f.klappfenster == f.klappfenster_sent) return;
  if (agree.set(f.klappfenster)) f.klappfenster_sent = f.klappfenster;
}

namespace {

// Services the builder delivers; it drops any other code, so "every call"
// of the shared callback below means every one of these.
constexpr Service kAllServices[] = {kPreInstall, kPreInitialize, kPreUpdate, kPreKill,
                                    kConnectWindow};

// STABMANUAL's and CG's callback: registers KlappfensterAgree and looks up
// its id on every call, and sends the window flag at service 6.
void define_klappfenster_sender(GaugeDef& g) {
  for (Service s : kAllServices) {
    g.on(s, [s] {
      g_names.klappfenster_agree.ensure();
      if (s == kPreUpdate) send_klappfenster(g_flags, g_names.klappfenster_agree);
    });
  }
}

// The 29 outbound names over the hydraulic record's storage.
NameOwner& outbound_names() {
  static NameOwner owner = [] {
    std::vector<OwnedName> names;
    for (const systems::OutboundRow& r : systems::outbound_rows())
      names.push_back(OwnedName{r.name, r.type, r.storage(systems::hydro().out)});
    return NameOwner(std::span<const OwnedName>(names));
  }();
  return owner;
}

BoundNames& inbound_names() {
  static BoundNames names(std::span<BoundVar>(systems::hydro().bound));
  return names;
}

}  // namespace

void hydro_install() {
  if (systems::hydro().placements++ > 0) return;
  outbound_names().register_all();
  exchanger_open();
}

void hydro_initialize() {
  systems::inbound_defaults(systems::hydro().in);
  inbound_names().bind_all();
}

void hydro_inbound_frame() {
  systems::Hydro& h = systems::hydro();
  inbound_names().retry_unbound();
  systems::copy_inbound(h.in, h.bound);
}

void hydro_kill() {
  systems::Hydro& h = systems::hydro();
  if (h.placements <= 0 || --h.placements > 0) return;
  outbound_names().unregister_all();
  inbound_names().unbind_all();
  exchanger_close();
}

void define_named_gauges(Module& m) {
  m.gauge("FortOpen").area("klappfenster", AreaOptions{.flags = kMouseLeft | kMouseRight},
                           [](u32 flags) { klappfenster_click(g_flags, flags); });

  define_klappfenster_sender(m.gauge("STABMANUAL"));
  define_klappfenster_sender(m.gauge("CG"));

  GaugeDef& hydro = m.gauge("HydroInOut");
  hydro.on(kPreInstall, hydro_install);
  hydro.on(kPreInitialize, hydro_initialize);
  hydro.on(kPreUpdate, hydro_inbound_frame);
  hydro.on(kPreKill, hydro_kill);

  m.gauge("AZS_SAU_STU").on(kConnectWindow, [] { g_names.azs_sau_stu.ensure(); });
}

}  // namespace frame
