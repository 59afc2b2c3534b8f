#include "twin/joyset.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "frame/profile.h"
#include "frame/text.h"
#include "platform/platform.h"
#include "twin/config.h"

namespace twin {

namespace {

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

std::span<const ConfigRow* const> joyset_rows(JoyPanel panel) { return rows(panel); }

std::uint8_t& joyset_byte(TwinConfig& c, const ConfigRow& r) { return byte_of(c, r); }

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

}  // namespace twin
