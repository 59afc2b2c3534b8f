// The service panel AP_Service (window 12800) over the coefficient table,
// its icon AP_Service_Icon, and ABSU_sys's two places for the file.
#include <cstring>
#include <string>
#include <utility>

#include "autopilot/coefficients.h"
#include "frame/builder.h"
#include "frame/host.h"
#include "frame/numeric.h"
#include "frame/patterns.h"

namespace autopilot {

namespace {

using frame::GaugeDef;
using frame::u32;

constinit CoefState g_coef{};

constexpr u32 kOpenWindowEvent = 66507;   // 0x103CB
constexpr u32 kCloseWindowEvent = 66508;  // 0x103CC
constexpr u32 kServiceWindow = 12800;
constexpr u32 kArrow = frame::kMouseLeft | frame::kMouseRepeat;

void button(GaugeDef& g, const std::string& label, frame::ClickFn fn) {
  g.begin_control();
  g.area(label, frame::AreaOptions{}, std::move(fn));
}

double lamp(int countdown) { return countdown > 0 ? 0.0 : -1.0; }

}  // namespace

CoefState& coefficients() { return g_coef; }

void coefficients_start() { coef_start(g_coef, gains()); }
void coefficients_end_of_frame() { coef_end_of_frame(g_coef, gains()); }

void define_coefficient_panel(frame::Module& m) {
  CoefState& s = g_coef;
  GaugeDef& g = m.gauge("AP_Service");
  // The selected row's label with the row's arrows.
  g.begin_control();
  g.text("label", static_cast<u32>(kCoefLabelChars), [&s](char* buf, std::size_t cap) {
    // The buffer holds a terminated label already: a bounded copy each frame.
    const std::size_t n = strnlen(s.label.data(), cap < kCoefLabelChars ? cap : kCoefLabelChars);
    std::memcpy(buf, s.label.data(), n);
    buf[n] = '\0';
    return double{1.0} * s.row;
  });
  frame::step_areas(g, "row", kArrow, [&s](int dir, u32) { coef_row_step(s, dir); });
  button(g, "close", [](u32) { frame::host().trigger_key_event(kCloseWindowEvent, kServiceWindow); });
  // The file's buttons, each with its lamp.
  g.begin_control();
  g.icon("lamp_load", 1, [&s] { return lamp(s.load_lamp); });
  g.area("load", frame::AreaOptions{}, [&s](u32) { s.reload_request = 1; });
  g.begin_control();
  g.icon("lamp_save", 1, [&s] { return lamp(s.save_lamp); });
  g.area("save", frame::AreaOptions{}, [&s](u32) { s.save_request = 1; });
  for (int c = 0; c < kCoefColumns; ++c) {
    const std::string field = "entry" + std::to_string(c);
    // A value that is no number shows 0 (the display's value stays finite).
    frame::text_display(g, field, 5, "%5d",
                        [&s, c] { return frame::finite_or(coef_shown(s, c), 0.0); });
    frame::step_areas(g, field, kArrow | frame::kMouseRight,
                      [&s, c](int dir, u32 flags) { coef_entry_step(s, c, dir, flags); });
  }
  g.every_frame([&s] { coef_panel_frame(s); });

  GaugeDef& icon = m.gauge("AP_Service_Icon");
  button(icon, "open", [](u32) { frame::host().trigger_key_event(kOpenWindowEvent, kServiceWindow); });
}

}  // namespace autopilot
