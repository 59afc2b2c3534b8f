// The systems state, its rules and the configuration readers.
#include <cmath>

#include "frame/numeric.h"
#include "frame/profile.h"
#include "systems/state.h"

namespace frame {

namespace {

// The single module-wide instance; `systems()` below hands out a reference to it, so every gauge
// reads and writes this same object.
constinit SystemsState g_systems{};

}  // namespace

SystemsState& systems() { return g_systems; }

int bus_powered(double volts) { return volts > 20.0 ? 1 : 0; }

int sound_level(double percent) {
  // Worked values: 70 percent gives 1400 - 2000 = -600, which matches the `Config` defaults; 100
  // gives 0; 150 gives 1000 and is clamped to 0.
  const double level = percent * 20.0 - 2000.0;
  // The negated test also sends exactly -2000 and anything below it here.
  if (!(level > -2000.0)) return -2000;  // also NaN
  if (level > 0.0) return 0;
  return to_int(level);
}

// Any value other than 1, including the default 0 and negatives, selects 0.1.
double counter_scale(int nvu_v52_100) { return nvu_v52_100 == 1 ? 1.0 : 0.1; }

BoosterGroup booster_click(BoosterGroup s, int index, u32 flags) {
  // An out-of-range index returns the group unchanged.
  if (index < 0 || index > 2) return s;
  // The right button is tested first, so a click carrying both flags counts only as a right click.
  if (flags & kMouseRight) {
    if (s.guard == 0)
      s.guard = 1;
    else if (s.sw[0] == 1 && s.sw[1] == 1 && s.sw[2] == 1)
      s.guard = 0;
  } else if ((flags & kMouseLeft) && s.guard != 0) {
    int& w = s.sw[index];
    // Any non-zero value counts as on and becomes 0; only 0 becomes 1.
    w = w != 0 ? 0 : 1;
    if (index == 2) s.flag3 = w;
  }
  return s;
}

void read_nvu_config(const Profile& p, Config& c) {
  c.nvu_v52_100 = p.integer("system", "nvu_v52_100", "0");
  // The scale is derived right after the option is read, so the two always agree.
  c.nvu_scale = counter_scale(c.nvu_v52_100);
}

void read_absu_config(const Profile& p, Config& c) {
  c.panel_auto = p.integer("system", "panel_auto", "1");
  c.ups_percent = p.number("system", "ups_percent", "67");
  c.ap_hydro_on = p.integer("system", "ap_hydro_on", "1");
}

void read_msrp_config(const Profile& p, Config& c) {
  c.msrp_speed_min = p.number("system", "msrp_speed_min", "100");
  c.msrp_one_file = p.integer("system", "msrp_one_file", "1");
}

void read_sound_config(const Profile& p, Config& c) {
  c.sound = p.integer("sound", "sound", "1");
  // A missing key falls back to "70", which gives -600, the same value `Config` starts with.
  c.sirena_lev = sound_level(p.number("sound", "sirena_lev", "70"));
  c.dinamik_lev = sound_level(p.number("sound", "dinamik_lev", "70"));
  c.telefony_lev = sound_level(p.number("sound", "telefony_lev", "70"));
  c.zvonok_lev = sound_level(p.number("sound", "zvonok_lev", "70"));
  c.key_lev = sound_level(p.number("sound", "key_lev", "70"));
  c.key_sound_on = p.integer("sound", "key_sound_on", "1");
}

}  // namespace frame
