// The gauge JoySYS: reads the controllers and the host's tick and pitot heat,
// steps the joystick layer and sends the events it asks for.
#include "frame/builder.h"
#include "frame/host.h"
#include "input/joy.h"

namespace input {
namespace {

constinit frame::ModuleVar g_tick{1, nullptr, 0, 0.0, 0.0};
constinit frame::ModuleVar g_pitot{13, nullptr, 0, 0.0, 0.0};

void clear_key_assignment(JoySys& s) {
  for (KeyChannel& k : s.keys) k.device = -1;
}

}  // namespace

void define_joy(frame::Module& m) {
  JoySys& s = joy();
  frame::GaugeDef& g = m.gauge("JoySYS");
  g.on(frame::kPreInstall, [&s] { clear_key_assignment(s); });
  g.on(frame::kPreInitialize, [&s] { s.reload_request = 1; });
  g.on(frame::kConnectWindow, [&s] {
    clear_key_assignment(s);
    s.reload_request = 1;
  });
  g.every_frame([&s] {
    JoyFrameIn in;
    in.tick = frame::read_var(g_tick, 1);
    in.pitot = frame::read_var(g_pitot, 13);
    if (joy_device_count() > 0) in.count = joy_read_all(&in.table);
    JoyEvents ev;
    joy_frame(s, in, ev);
    for (int i = 0; i < ev.count; ++i) {
      const JoyEvents::Event& e = ev.list[static_cast<std::size_t>(i)];
      frame::host().trigger_key_event(e.id, e.value);
    }
  });
}

}  // namespace input
