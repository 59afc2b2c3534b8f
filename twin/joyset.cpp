#include "twin/joyset.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "frame/builder.h"
#include "frame/numeric.h"
#include "frame/patterns.h"
#include "frame/profile.h"
#include "frame/text.h"
#include "platform/platform.h"
#include "twin/config.h"
#include "twin/state.h"

namespace twin {

namespace {

using frame::u32;

struct PanelSpec {
  Conv conv;    // the rows of the configuration table the panel edits
  int highest;  // the range rule's highest value
  int digits;   // significant digits of a saved value
};

PanelSpec spec(JoyPanel panel) {
  return panel == JoyPanel::kAxes ? PanelSpec{Conv::kAxisSlot, kAxisSlots, 1}
                                  : PanelSpec{Conv::kButton, kButtons, 2};
}

// The panel's rows of the configuration table, in file order.
std::span<const ConfigRow* const> rows(JoyPanel panel) {
  static const auto collect = [](Conv conv) {
    std::vector<const ConfigRow*> out;
    for (const ConfigRow& r : config_table())
      if (r.conv == conv) out.push_back(&r);
    return out;
  };
  static const std::vector<const ConfigRow*> axes = collect(Conv::kAxisSlot);
  static const std::vector<const ConfigRow*> keys = collect(Conv::kButton);
  return panel == JoyPanel::kAxes ? axes : keys;
}

// The assignment byte of an axis-slot or button row.
template <class Config>
auto& byte_of(Config& c, const ConfigRow& r) {
  const auto i = static_cast<std::size_t>(r.index);
  if (r.conv == Conv::kAxisSlot) return c.joy_kanal[i];
  return i < kJoyKeys ? c.kn1[i] : c.kn2[i - kJoyKeys];
}

}  // namespace

const char* joyset_default(JoyPanel panel, int index) {
  const auto r = rows(panel);
  if (index < 0 || static_cast<std::size_t>(index) >= r.size()) return "0";
  if (panel == JoyPanel::kAxes) return r[static_cast<std::size_t>(index)]->def.c_str();
  return index == kVykl ? "1" : "0";  // kn1_vykl
}

void joyset_load(TwinConfig& c, JoyPanel panel, const frame::Profile& p) {
  const PanelSpec ps = spec(panel);
  const auto r = rows(panel);
  for (std::size_t i = 0; i < r.size(); ++i) {
    const double v = p.number(r[i]->section, r[i]->key,
                              joyset_default(panel, static_cast<int>(i)), kConfigBuffer);
    byte_of(c, *r[i]) = joy_assignment(v, ps.highest);
  }
}

std::string joyset_text(const TwinConfig& c, JoyPanel panel, std::string_view existing) {
  const PanelSpec ps = spec(panel);
  const auto r = rows(panel);
  frame::ProfileWriter w(r.front()->section);
  for (const ConfigRow* row : r) {
    char text[32];
    frame::format_gcvt(text, sizeof text - 1, byte_of(c, *row), ps.digits);
    w.set(row->key, text);
  }
  return w.apply(existing);
}

bool joyset_save_to(const TwinConfig& c, JoyPanel panel, const std::string& path) {
  if (path.empty()) return false;
  std::string old;
  if (auto text = platform::read_file(path)) {
    old = std::move(*text);
  } else {
    // A file that is there but cannot be read is not replaced: its other
    // sections would be lost.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || ec) return false;
  }
  return platform::write_file_atomic(path, joyset_text(c, panel, old));
}

void joyset_frame(TwinConfig& c, JoyPanel panel, JoySetRequests& r) {
  if (r.load_request != 0) {
    r.load_request = 0;
    joyset_load(c, panel, frame::Profile::load(platform::module_path(kConfigFile)));
  }
  if (r.save_request != 0) {
    r.save_request = 0;
    // A failed save leaves the file as it was and the edit in memory.
    (void)joyset_save_to(c, panel, platform::module_path_for_writing(kConfigFile));
  }
}

namespace {

constexpr int kAlways = 1;
constexpr int kNoLampTest = 0;
constexpr u32 kArrow = frame::kMouseLeft | frame::kMouseRepeat;

// An assignment byte shown as a number, with repeating FIELD_dec / FIELD_inc
// arrows held to 0..highest.
void assignment(frame::GaugeDef& g, const std::string& label, std::uint8_t& v, int highest,
                const char* fmt) {
  frame::text_display(g, label, 2, fmt, [&v] { return static_cast<double>(v); });
  frame::step_areas(g, label, kArrow, [&v, highest](int dir, u32) {
    v = static_cast<std::uint8_t>(std::clamp(static_cast<int>(v) + dir, 0, highest));
  });
}

void request(frame::GaugeDef& g, const char* label, frame::Box box, int& flag) {
  g.begin_control();
  frame::AreaOptions opt;
  opt.box = box;
  g.area(label, opt, [&flag](u32) { flag = 1; });
}

void define_axes_panel(frame::Module& m, TwinState& s) {
  frame::GaugeDef& g = m.gauge("AP_YoySet");
  const TwinJoyState& j = s.joy;
  const auto zero = [] { return 0.0; };
  for (std::size_t n = 0; n < j.slots.size(); ++n) {
    std::string label = "slot_";
    label += std::to_string(n + 1);
    std::string meaning = "raw position of axis slot ";
    meaning += std::to_string(n + 1);
    meaning += ": y, 0..65535";
    g.slider(label, meaning, zero, [&j, n] { return j.slots[n]; });
  }
  ApVars& v = s.ap_vars;
  g.slider(
      "surfaces", "x the aileron position (313), y the elevator position (317), as reported",
      [&v] { return frame::finite_or(frame::read_var(v.aileron), 0.0); },
      [&v] { return frame::finite_or(frame::read_var(v.elevator), 0.0); });
  for (const ConfigRow* r : rows(JoyPanel::kAxes))
    assignment(g, r->key, byte_of(s.config, *r), kAxisSlots, "%1d");
  request(g, "load_request", {8, 134, 22, 22}, s.joyset.axes.load_request);
  request(g, "save_request", {36, 134, 22, 22}, s.joyset.axes.save_request);
  g.every_frame([&s] { joyset_frame(s.config, JoyPanel::kAxes, s.joyset.axes); });
}

void define_keys_panel(frame::Module& m, TwinState& s) {
  frame::GaugeDef& g = m.gauge("AP_YoyKeySet");
  const TwinJoyState& j = s.joy;
  for (std::size_t stick = 0; stick < j.button_bits.size(); ++stick) {
    for (std::size_t b = 0; b < j.button_bits[stick].size(); ++b) {
      std::string name = "joy";
      name += std::to_string(stick + 1);
      name += '_';
      name += std::to_string(b + 1);
      frame::lamp(g, name, kAlways, kNoLampTest,
                  [&j, stick, b] { return j.button_bits[stick][b] != 0; });
    }
  }
  // The functions in the panel's row order.
  static constexpr int kPanelOrder[kJoyKeys] = {kVkl, kVykl, kTangUp, kTangDn, kVys, kKursKey, kSovm};
  const auto r = rows(JoyPanel::kKeys);
  for (const int k : kPanelOrder) {
    const std::string& key = r[static_cast<std::size_t>(k)]->key;  // kn1_...
    frame::lamp(g, key.substr(key.find('_') + 1), kAlways, kNoLampTest,
                [&j, k] { return j.functions[static_cast<std::size_t>(k)] != 0; });
  }
  for (int stick = 0; stick < 2; ++stick) {
    for (const int k : kPanelOrder) {
      const ConfigRow& row = *r[static_cast<std::size_t>(stick * kJoyKeys + k)];
      assignment(g, row.key, byte_of(s.config, row), kButtons, "%2d");
    }
  }
  request(g, "load_request", {71, 194, 22, 22}, s.joyset.keys.load_request);
  request(g, "save_request", {162, 194, 22, 22}, s.joyset.keys.save_request);
  g.every_frame([&s] { joyset_frame(s.config, JoyPanel::kKeys, s.joyset.keys); });
}

}  // namespace

void define_joyset(frame::Module& m, TwinState& s) {
  define_axes_panel(m, s);
  define_keys_panel(m, s);
}

}  // namespace twin
