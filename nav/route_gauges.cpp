// VirtNav, the route editor's panel: leg and file selectors, the file and
// leg-entry buttons, the automatic entry and latitude switches, the
// alignment-longitude switch, the realignment angle and button, and their
// lamps. The gauge callback reads the host, steps the editor
// (nav/route_editor.h) and does its file work: route files are read at most
// 4096 bytes, the route plan is written crash-safe.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frame/builder.h"
#include "frame/host.h"
#include "frame/names.h"
#include "frame/patterns.h"
#include "nav/nvu.h"
#include "nav/nvu_panels.h"
#include "nav/route_editor.h"
#include "nav/tks.h"
#include "platform/platform.h"
#include "radio/rsbn.h"

namespace nav {

namespace {

using frame::GaugeDef;
using frame::u32;

constinit RouteEditor g_editor{};

constexpr u32 kLatitudeVar = 71;
constinit frame::ModuleVar g_latitude{};  // read_var sets the id

// The flight save and load notices of the flight-state gauge. Bound on first
// use and retried every frame while absent (an absent notice reads 0).
frame::BoundVar g_load_notice{"PP_ABSU_LOAD_FLIGHT"};
frame::BoundVar g_save_notice{"PP_ABSU_SAVE_FLIGHT"};

frame::BoundNames& notices() {
  static frame::BoundNames names{&g_load_notice, &g_save_notice};
  return names;
}

// The panel's lamps have neither a power supply nor the lamp test.
constexpr int kLampPower = 1;
constexpr int kNoLampTest = 0;

RouteTargets targets() { return RouteTargets{nvu(), nvu_panel(), radio::rsbn(), tks(), tks_panel()}; }

std::optional<std::string> read_route_file(const std::string& relative) {
  return platform::read_file(platform::module_path(relative), kRouteImageBytes);
}

std::optional<std::string_view> view(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  return std::string_view(*bytes);
}

void save_route_plan(const RouteImage& image) {
  const std::string path = platform::module_path_for_writing(kRoutePlanPath);
  if (path.empty()) return;  // the folder could not be made: the old file stays
  platform::write_file_atomic(
      path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

void virtnav_frame() {
  RouteEditor& e = g_editor;
  RouteTargets t = targets();
  const double latitude = e.lat_auto != 0 ? frame::read_var(g_latitude, kLatitudeVar) : 0.0;
  route_frame(e, t, latitude);

  // 7. The route file.
  if (e.load_file_request == 1) {
    const int n = route_file(e);
    const std::optional<std::string> bytes =
        n > 0 ? read_route_file(route_file_path(n)) : std::nullopt;
    route_file_read(e, view(bytes));
  }

  // 8 and 9. The flight notices.
  frame::BoundNames& names = notices();
  if (!names.all_bound()) names.retry_unbound();
  if (route_notice_rose(e.load_notice_prev, frame::read_double(g_load_notice, 0.0)))
    route_plan_read(e, view(read_route_file(kRoutePlanPath)));
  if (route_notice_rose(e.save_notice_prev, frame::read_double(g_save_notice, 0.0)))
    save_route_plan(route_plan_image(e));
}

// One area acting on a click.
void button(GaugeDef& g, const std::string& label, u32 flags, frame::ClickFn fn) {
  g.begin_control();
  frame::AreaOptions a;
  a.flags = flags;
  g.area(label, a, std::move(fn));
}

// Areas FIELD_dec and FIELD_inc, left and right halves.
void step_pair(GaugeDef& g, const std::string& field, u32 flags,
               const std::function<void(int dir, u32 flags)>& step) {
  g.begin_control();
  for (int dir : {-1, +1}) {
    frame::AreaOptions a;
    a.box = g.half(dir > 0);
    a.cursor = dir > 0 ? frame::kCursorUp : frame::kCursorDown;
    a.flags = flags;
    g.area(field + (dir > 0 ? "_inc" : "_dec"), a, [step, dir](u32 f) { step(dir, f); });
  }
}

void lamp(GaugeDef& g, const std::string& name, std::function<bool()> lit) {
  frame::lamp(g, name, kLampPower, kNoLampTest, std::move(lit));
}

}  // namespace

RouteEditor& route_editor() { return g_editor; }

void define_route_editor(frame::Module& m) {
  GaugeDef& g = m.gauge("VirtNav");
  RouteEditor& e = route_editor();

  frame::with_tooltip(g, "Leg number", [&] {
    frame::text_display(g, "leg_index", 2, "%2d", [&e] { return static_cast<double>(e.leg_index); });
    step_pair(g, "leg_index", frame::kMouseLeft, [&e](int dir, u32) { route_leg_click(e, dir); });
  });
  frame::with_tooltip(g, "File number", [&] {
    frame::text_display(g, "file_number", 3, "%3d", [&e] { return static_cast<double>(e.file_number); });
    step_pair(g, "file_number", frame::kMouseLeft,
              [&e](int dir, u32) { route_file_click(e, dir); });
  });
  frame::with_tooltip(g, "File reading", [&] {
    button(g, "load_file_request", frame::kMouseLeft, [&e](u32) { route_read_click(e); });
  });
  frame::with_tooltip(g, "NVU data enter", [&] {
    button(g, "load_leg_request", frame::kMouseLeft, [&e](u32) { route_enter_click(e); });
  });
  frame::with_tooltip(g, "NVU data auto enter", [&] { frame::toggle(g, "auto_enter", e.auto_enter); });
  frame::with_tooltip(g, "NVU latitude auto mode",
                      [&] { frame::toggle(g, "lat_auto", e.lat_auto); });
  frame::with_tooltip(
      g, "TKS alignment longitude (%1!s!)",
      [&] {
        g.icon("arrival_mode", 2, [&e] { return e.arrival_mode != 0 ? 1.0 : 0.0; });
        button(g, "arrival_mode", frame::kMouseLeft, [&e](u32) { route_arrival_click(e); });
      },
      {frame::TooltipArgSpec{{}, [&e] { return std::string(route_arrival_mode_name(e)); }}});
  frame::with_tooltip(g, "Realignment angle", [&] {
    frame::text_display(g, "realign_angle", 6, "%4.1f", [&e] { return e.route.realign_angle; });
    step_pair(g, "realign_angle", frame::kMouseLeft | frame::kMouseRight | frame::kMouseRepeat,
              [&e](int dir, u32 flags) { route_angle_click(e, dir, flags); });
  });
  frame::with_tooltip(g, "NVU/TKC arrival airport meridian realignment", [&] {
    button(g, "realign", frame::kMouseLeft | frame::kMouseRight, [&e](u32 flags) {
      if ((flags & frame::kMouseRight) != 0) {
        route_guard_click(e);
      } else {
        RouteTargets t = targets();
        route_realign(e, t);
      }
    });
  });

  lamp(g, "file_read", [&e] { return e.file_lamp_frames > 0; });
  lamp(g, "data_entered", [&e] { return e.entered_lamp_frames > 0; });
  lamp(g, "auto_enter", [&e] { return e.auto_enter != 0; });
  lamp(g, "lat_auto", [&e] { return e.lat_auto != 0; });
  frame::with_tooltip(
      g, "RSBN correction mode (%1!s!)",
      [&] { lamp(g, "rsbn_correction", [&e] { return route_rsbn_approved(e); }); },
      {frame::TooltipArgSpec{{}, [&e] { return std::string(route_rsbn_mode_name(e)); }}});
  lamp(g, "arrival_mode", [&e] { return e.arrival_mode != 0; });
  lamp(g, "realigned", [&e] { return e.realigned != 0; });
  lamp(g, "guard", [&e] { return e.realign_guard == 0; });

  g.every_frame(virtnav_frame);
  g.on(frame::kPreKill, [] { notices().unbind_all(); });
}

}  // namespace nav
