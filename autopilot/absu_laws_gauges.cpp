// The control laws' module-wide records and the stabilizer's controls: the
// mode selector (z_stab, its second placement z_stab_p, and CG) and the
// guarded manual switch (z_stab_ruchn and STABMANUAL). ABSU_sys runs the
// laws themselves (absu_gauges.cpp).
#include "autopilot/absu_laws.h"
#include "autopilot/absu_guidance.h"
#include "frame/builder.h"
#include "frame/patterns.h"

namespace autopilot {

namespace {

constinit LawState g_laws{};
constinit GainSet g_gains{};

using frame::u32;

// The selector of the stabilizer mode: areas stab_mode=0..2.
void define_mode_selector(frame::GaugeDef& g) {
  frame::with_tooltip(g, "Stabilizer Mode",
                      [&g] { frame::selector(g, "stab_mode", g_laws.stab.stab_mode, {0, 1, 2}); });
}

// The guarded manual switch: the upper area trims nose down, the lower nose
// up, both repeating while held; a right click on either works the guard.
void define_manual_switch(frame::GaugeDef& g) {
  StabilizerState& st = g_laws.stab;
  frame::with_tooltip(g, "Manual Stabilizer Control", [&g, &st] {
    g.begin_control();
    g.icon("guard", 2, [&st] { return st.stab_guard != 0 ? 1.0 : 0.0; });
    g.icon("switch", 3, [&st] {
      const int sw = st.manual_switch;
      return sw >= 0 && sw <= 2 ? static_cast<double>(sw) : 1.0;
    });
    const struct {
      const char* label;
      int dir;
      int row;
    } areas[] = {{"stabilizer_pos_dec", -1, 0}, {"stabilizer_pos_inc", +1, 1}};
    for (const auto& a : areas) {
      frame::AreaOptions opt;
      opt.flags = frame::kMouseLeft | frame::kMouseRight | frame::kMouseRepeat;
      opt.box = g.row(a.row, 2);
      g.area(a.label, opt, [&st, dir = a.dir](u32 flags) {
        if (flags & frame::kMouseRight)
          stab_guard_toggle(st);
        else
          stab_manual(st, dir);
      });
    }
  });
}

}  // namespace

LawState& laws() { return g_laws; }
GainSet& gains() { return g_gains; }
PitchMemories& pitch_memories() { return guidance().memories; }

void define_stabilizer_gauges(frame::Module& m) {
  define_mode_selector(m.gauge("z_stab"));
  define_mode_selector(m.gauge("z_stab_p"));
  define_mode_selector(m.gauge("CG"));
  define_manual_switch(m.gauge("z_stab_ruchn"));
  define_manual_switch(m.gauge("STABMANUAL"));
}

}  // namespace autopilot
