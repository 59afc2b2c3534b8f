// Rows of panel buttons that each step one value by a step of its own
// (FIELD_dec_10, FIELD_inc_1000) or set it (FIELD=0), declared from tables.
#pragma once

#include <functional>
#include <span>

#include "frame/builder.h"

namespace twin {

struct PanelButton {
  const char* label;
  frame::Box box;   // relative to the whole gauge; the frame fits it into the control's cell
  double step;      // what the click hands on_click
  int which = 0;    // and which value it steps, for a control of several
};

// One control of buttons; `repeat`: they act again while held.
inline void panel_buttons(frame::GaugeDef& g, std::span<const PanelButton> buttons, bool repeat,
                          const std::function<void(double step, int which)>& on_click) {
  g.begin_control();
  for (const PanelButton& b : buttons) {
    frame::AreaOptions opt;
    opt.box = b.box;
    if (repeat) opt.flags |= frame::kMouseRepeat;
    g.area(b.label, opt, [on_click, step = b.step, which = b.which](frame::u32) { on_click(step, which); });
  }
}

}  // namespace twin
