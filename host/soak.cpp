#include "host/soak.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

#include "frame/text.h"
#include "host/panel.h"
#include "host/services.h"
#include "host/vars.h"

namespace host {
namespace {

// splitmix64: a small generator whose sequence is fixed by its definition,
// so a seed gives the same script with every compiler and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // In [0, n); n > 0.
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  // In [lo, hi].
  std::uint64_t between(std::uint64_t lo, std::uint64_t hi) { return lo + below(hi - lo + 1); }
  // In [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
  bool chance(double p) { return unit() < p; }
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[below(i)]);
  }

 private:
  std::uint64_t state_;
};

// Values a simulator can hand a module and a module must survive: words the
// scenario language reads back exactly.
constexpr const char* kHostile[] = {
    "nan",
    "inf",
    "-inf",
    "1e308",
    "-1e308",
    "1.7976931348623157e308",
    "-0",
    "4.9406564584124654e-324",
    "-2.2250738585072014e-308",
    "1e-310",
    "2147483648",
    "-2147483649",
    "4294967295",
    "4294967296",
    "9.3e18",
    "-9.3e18",
    "65536",
    "-1",
    "0",
};

std::string hostile_value(Random& r) {
  if (r.chance(0.5)) return kHostile[r.below(std::size(kHostile))];
  // A plausible magnitude of any sign, to move systems between states.
  switch (r.below(3)) {
    case 0:
      return frame::format_string("%.17g", r.uniform(-2.0, 2.0));
    case 1:
      return frame::format_string("%.17g", r.uniform(-400.0, 400.0));
    default:
      return frame::format_string("%.17g", r.uniform(-1e5, 1e5));
  }
}

std::string rate_value(Random& r) {
  static constexpr const char* kRates[] = {"0", "0.25", "1", "2", "4", "16", "128"};
  if (r.chance(0.7)) return kRates[r.below(std::size(kRates))];
  return frame::format_string("%.6g", r.uniform(0.0, 128.0));
}

std::string fps_value(Random& r) {
  static constexpr const char* kFps[] = {"1", "6", "18", "30", "60", "120"};
  if (r.chance(0.7)) return kFps[r.below(std::size(kFps))];
  return frame::format_string("%.6g", r.uniform(1.0, 120.0));
}

// A word of a script line: quoted when it holds a blank, '#' or a quote.
std::string quoted(const std::string& w) {
  if (!w.empty() && w.find_first_of(" \t#\"\\") == std::string::npos) return w;
  std::string q = "\"";
  for (char c : w) {
    if (c == '"' || c == '\\') q.push_back('\\');
    q.push_back(c);
  }
  return q + "\"";
}

struct Click {
  std::size_t gauge;
  SoakArea area;
};

}  // namespace

bool soak_inventory(const std::string& modules_dir, const std::vector<std::string>& modules,
                    SoakInventory* out, std::string* error) {
  SoakInventory inv;
  inv.modules = modules;
  Host host;
  Panel panel(host);
  for (const std::string& name : modules)
    if (!panel.load(modules_dir, name, error)) return false;
  for (const auto& m : panel.modules()) {
    for (const auto& g : m->gauges) {
      if (!panel.place(*g, error)) return false;
      SoakGauge sg;
      sg.name = g->qualified();
      for (std::size_t i = 0; i < g->areas.size(); ++i) {
        const frame::u32 flags = g->areas[i].record->flags;
        SoakArea a;
        a.index = static_cast<std::uint32_t>(i);
        a.left = (flags & frame::kMouseLeft) != 0;
        a.right = (flags & frame::kMouseRight) != 0;
        sg.areas.push_back(a);
      }
      inv.gauges.push_back(std::move(sg));
    }
  }
  // Ids a module looks up only in some state show up once it gets there.
  if (!panel.run_frames(3, error)) return false;
  for (const auto& m : panel.modules()) {
    for (const auto& g : m->gauges) {
      for (const AreaInfo& a : g->areas) {
        for (const frame::u32 button : {frame::kMouseLeft, frame::kMouseRight})
          if (!panel.click(a, button, 0, error)) return false;
      }
    }
  }
  if (!panel.run_frames(3, error)) return false;
  inv.names = host.names().unregistered_bindings();
  inv.vars = host.looked_up_ids();
  for (const VarInfo& v : var_catalogue()) inv.vars.push_back(v.id);
  std::sort(inv.vars.begin(), inv.vars.end());
  inv.vars.erase(std::unique(inv.vars.begin(), inv.vars.end()), inv.vars.end());
  panel.finish();
  *out = std::move(inv);
  return true;
}

// A key message as a hook receives it: mostly code 0, the keys the hooks
// know (Ctrl, both Shifts, Alt, Z) among any others, any repeat count,
// pressed or released, now and then a code a hook must only pass on.
std::string key_message(Random& r) {
  static constexpr std::uint32_t kScans[] = {29, 42, 54, 56, 44, 44};
  const std::uint32_t scan = r.chance(0.7) ? kScans[r.below(std::size(kScans))]
                                           : static_cast<std::uint32_t>(r.below(256));
  const std::uint32_t repeat = static_cast<std::uint32_t>(r.chance(0.8) ? r.between(0, 3)
                                                                        : r.below(0x10000));
  std::uint32_t lparam = repeat | (scan << 16);
  if (r.chance(0.2)) lparam |= 1u << 29;
  if (r.chance(0.4)) lparam |= 3u << 30;
  const int code = r.chance(0.8) ? 0 : static_cast<int>(r.below(8)) - 2;
  return frame::format_string("keyboard raw %d %u %u", code,
                              static_cast<unsigned>(r.below(256)), static_cast<unsigned>(lparam));
}

std::string soak_script(const SoakInventory& inv, std::uint64_t seed, std::uint64_t frames) {
  Random r(seed);
  Random sound_r(seed ^ 0x5D0B5EEDu);
  // Keys typed between frames come from a stream of their own too.
  Random key_r(seed ^ 0x6B3E7A11u);
  std::string s;
  auto line = [&s](const std::string& l) { s.append(l).push_back('\n'); };
  std::string modules;
  for (const std::string& m : inv.modules) modules += " " + m;
  line(frame::format_string("# Soak of seed %llu, %llu frames: gaugehost soak %llu --frames %llu",
                            static_cast<unsigned long long>(seed),
                            static_cast<unsigned long long>(frames),
                            static_cast<unsigned long long>(seed),
                            static_cast<unsigned long long>(frames)) +
       modules);
  line("check on");
  for (const std::string& m : inv.modules) line("module " + m);
  // The sound files, so that SOUND plays on the recording device throughout.
  line("sound files");
  line(frame::format_string("aircraft lat %.4f lon %.4f alt %.0f ias %.0f heading %.0f",
                            r.uniform(-60.0, 70.0), r.uniform(-180.0, 180.0),
                            r.uniform(0.0, 11000.0), r.uniform(0.0, 900.0),
                            r.uniform(0.0, 360.0)));
  std::vector<std::size_t> order(inv.gauges.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto place_all = [&](bool shuffled) {
    if (shuffled) r.shuffle(order);
    std::string l = "place";
    for (std::size_t i : order) l += " " + inv.gauges[i].name;
    line(l);
  };
  place_all(false);

  // Every area comes up once per round, in a fresh order each round.
  std::vector<Click> deck;
  std::size_t next_click = 0;
  auto draw = [&]() -> const Click* {
    if (next_click >= deck.size()) {
      deck.clear();
      for (std::size_t g = 0; g < inv.gauges.size(); ++g)
        for (const SoakArea& a : inv.gauges[g].areas) deck.push_back(Click{g, a});
      if (deck.empty()) return nullptr;
      r.shuffle(deck);
      next_click = 0;
    }
    return &deck[next_click++];
  };

  bool paused = false;
  std::uint64_t done = 0;
  while (done < frames) {
    const std::uint64_t pick = r.below(100);
    if (pick < 40) {
      const Click* c = draw();
      if (c == nullptr) continue;
      // A button the area takes, now and then the other one.
      bool right = c->area.right && (!c->area.left || r.chance(0.5));
      if (r.chance(0.1)) right = !right;
      std::string l = frame::format_string("click %s %u %s", inv.gauges[c->gauge].name.c_str(),
                                           c->area.index, right ? "right" : "left");
      if (r.chance(0.3)) {
        const std::uint64_t hold = r.between(1, 20);
        l += frame::format_string(" hold %llu", static_cast<unsigned long long>(hold));
        done += hold;
      }
      line(l);
    } else if (pick < 65) {
      if (inv.vars.empty()) continue;
      // A healthy main bus now and then, so that the systems also spend
      // long stretches powered and reach their working states.
      if (r.chance(0.15)) {
        line("var 753 28");
        continue;
      }
      line(frame::format_string("var %u ", inv.vars[r.below(inv.vars.size())]) +
           hostile_value(r));
    } else if (pick < 68) {
      if (inv.vars.empty()) continue;
      line(frame::format_string("free %u", inv.vars[r.below(inv.vars.size())]));
    } else if (pick < 74) {
      // Another module's variable: a double, now and then an integer, or gone.
      if (inv.names.empty()) continue;
      const std::string name = quoted(inv.names[r.below(inv.names.size())]);
      if (r.chance(0.1))
        line("unpublish " + name);
      else
        line("publish " + name + (r.chance(0.8) ? " 0x21 " : " 0x22 ") + hostile_value(r));
    } else if (pick < 85) {
      if (key_r.chance(0.3)) line(key_message(key_r));
      const std::uint64_t n = r.between(1, 20);
      line(frame::format_string("frames %llu", static_cast<unsigned long long>(n)));
      done += n;
    } else if (pick < 88) {
      paused = !paused;
      line(paused ? "pause" : "resume");
    } else if (pick < 91) {
      line("simrate " + rate_value(r));
    } else if (pick < 94) {
      line("fps " + fps_value(r));
    } else if (pick < 96) {
      line("attach all");
    } else if (pick < 97) {
      // Now and then a sound operation fails in the panel the kill opens,
      // drawn from a stream of its own so that the rest of the script stays
      // as it was.
      if (sound_r.chance(0.5)) {
        static constexpr const char* kOps[] = {"open",     "create", "play",   "stop",
                                               "position", "cursor", "volume", "status"};
        line(frame::format_string("sound fail %s %llu", kOps[sound_r.below(std::size(kOps))],
                                  static_cast<unsigned long long>(sound_r.between(1, 200))));
      }
      line("kill");
      place_all(true);
    } else {
      switch (r.below(3)) {
        case 0:
          line(frame::format_string("fly heading %.0f", r.uniform(0.0, 360.0)));
          break;
        case 1:
          line(frame::format_string("fly alt %.0f vs %.0f", r.uniform(0.0, 12000.0),
                                    r.uniform(1.0, 50.0)));
          break;
        default:
          line(frame::format_string("fly ias %.0f", r.uniform(0.0, 1000.0)));
          break;
      }
    }
  }
  line("frames 1");
  return s;
}

}  // namespace host
