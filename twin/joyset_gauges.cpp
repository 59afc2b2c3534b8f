// The gauges AP_YoySet and AP_YoyKeySet over the panels of joyset.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/builder.h"
#include "frame/numeric.h"
#include "frame/patterns.h"
#include "twin/joyset.h"
#include "twin/state.h"

namespace twin {

namespace {

using frame::u32;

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

// A button that sets a request; it fills its cell of the layout (the
// design's 22-pixel boxes would shrink to specks in it).
void request(frame::GaugeDef& g, const char* label, int& flag) {
  g.begin_control();
  g.area(label, frame::AreaOptions{}, [&flag](u32) { flag = 1; });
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
    g.begin_control();  // a cell of its own, side by side as on the panel
    g.slider(label, meaning, zero, [&j, n] { return j.slots[n]; });
  }
  ApVars& v = s.ap_vars;
  g.begin_control();
  g.slider(
      "surfaces", "x the aileron position (313), y the elevator position (317), as reported",
      [&v] { return frame::finite_or(frame::read_var(v.aileron), 0.0); },
      [&v] { return frame::finite_or(frame::read_var(v.elevator), 0.0); });
  for (const ConfigRow* r : joyset_rows(JoyPanel::kAxes))
    assignment(g, r->key, joyset_byte(s.config, *r), kAxisSlots, "%1d");
  request(g, "load_request", s.joyset.axes.load_request);
  request(g, "save_request", s.joyset.axes.save_request);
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
  const auto r = joyset_rows(JoyPanel::kKeys);
  for (const int k : kPanelOrder) {
    const std::string& key = r[static_cast<std::size_t>(k)]->key;  // kn1_...
    frame::lamp(g, key.substr(key.find('_') + 1), kAlways, kNoLampTest,
                [&j, k] { return j.functions[static_cast<std::size_t>(k)] != 0; });
  }
  for (int stick = 0; stick < 2; ++stick) {
    for (const int k : kPanelOrder) {
      const ConfigRow& row = *r[static_cast<std::size_t>(stick * kJoyKeys + k)];
      assignment(g, row.key, joyset_byte(s.config, row), kButtons, "%2d");
    }
  }
  request(g, "load_request", s.joyset.keys.load_request);
  request(g, "save_request", s.joyset.keys.save_request);
  g.every_frame([&s] { joyset_frame(s.config, JoyPanel::kKeys, s.joyset.keys); });
}

}  // namespace

void define_joyset(frame::Module& m, TwinState& s) {
  define_axes_panel(m, s);
  define_keys_panel(m, s);
}

}  // namespace twin
