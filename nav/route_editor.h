// The route editor VirtNav: loads one of twenty prepared routes and feeds the
// navigation computer leg by leg, by hand or 37 frames after each leg
// change; sets the turn anticipation, the short-range beacon channel and map
// angle per leg; can take the course system's latitude from the aircraft;
// realigns the gyros and desired tracks to the arrival airport's meridian;
// saves the route with the flight and restores it.
//
// The editor writes other systems' state through their own records
// (RouteTargets). Everything steps from explicit inputs; file contents come
// in as bytes, so nav/route_gauges.cpp alone touches files and the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nav/nvu.h"
#include "nav/nvu_panels.h"
#include "nav/route.h"
#include "nav/tks.h"
#include "radio/rsbn.h"

namespace nav {

// Other owners' state the editor writes.
struct RouteTargets {
  NvuState& nvu;
  NvuPanel& nvu_panel;
  radio::RsbnState& rsbn;
  TksState& tks;
  TksPanel& tks_panel;
};

inline constexpr int kRouteFileLampFrames = 10;
inline constexpr int kRouteEnteredLampFrames = 6;
inline constexpr int kRouteRealignedFrames = 9;
inline constexpr int kRouteGuardFrames = 90;
inline constexpr int kRouteAutoEnterDelay = 36;  // the leg is entered on the frame after
inline constexpr int kRouteChannelFrames = 40;
inline constexpr std::uint16_t kRouteAlignFrames = 9;
inline constexpr double kRealignLimit = 180.0;

// The leg to index the arrays with: leg_index within 0..31, else -1.
int route_leg(const RouteEditor& e);
// The file to read: file_number within 1..20, else 0.
int route_file(const RouteEditor& e);
// Relative paths below the simulator's folder.
std::string route_file_path(int file_number);
inline constexpr const char* kRoutePlanPath = "\\gauges\\Kr300v_cfg\\flight\\flight_vnav.dat";

// Controls ------------------------------------------------------------------

// The leg and file selectors, "File reading" and "NVU data enter" act only
// while auto_enter is 0.
void route_leg_click(RouteEditor& e, int dir);
void route_file_click(RouteEditor& e, int dir);
void route_read_click(RouteEditor& e);
void route_enter_click(RouteEditor& e);
// "TKS alignment longitude": toggles arrival_mode and asks for the leg.
void route_arrival_click(RouteEditor& e);
// The realignment angle knob: ±0.1 (left) or ±1 (right) while above -180
// (decrease) or below 180 (increase), then held within ±180.
void route_angle_click(RouteEditor& e, int dir, std::uint32_t flags);
// Right click on the realignment button: opens the guard for 90 frames, or
// closes it.
void route_guard_click(RouteEditor& e);
// Left click: the realignment, when the guard is open, arrival_mode is 0
// and the leg is not 1. Both gyro headings turn by the angle, the course
// system counts an alignment, the active desired track turns with them and
// the next leg is entered with arrival_mode 1. True when it was done.
bool route_realign(RouteEditor& e, RouteTargets& t);

// Service 6 ------------------------------------------------------------------

// Steps 1 to 6: lamp and guard counters, the leg change, the automatic
// latitude (module variable 71, metres north), the leg entry, the beacon
// channel, the file-read lamp.
void route_frame(RouteEditor& e, RouteTargets& t, double latitude_var);
// Step 4 alone: enters leg leg_index into the computer.
void route_enter_leg(RouteEditor& e, RouteTargets& t);
// Step 7 with the route file's contents (nullopt: it could not be opened):
// the route is read and leg_index becomes 1; a missing or refused file puts
// the file-read lamp out and leaves the route as it was.
void route_file_read(RouteEditor& e, std::optional<std::string_view> bytes);
// Step 8 with the route plan's contents: the route is read, leg_index stays.
void route_plan_read(RouteEditor& e, std::optional<std::string_view> bytes);
// Step 9: the image to save, the route encoded into it.
const RouteImage& route_plan_image(RouteEditor& e);
// A notice's rising edge against the previous frame; `prev` follows.
bool route_notice_rose(int& prev, double now);

// Displays and lamps -----------------------------------------------------------

// "RSBN correction mode": approved while the leg's beacon_ok is 1.
bool route_rsbn_approved(const RouteEditor& e);
const char* route_rsbn_mode_name(const RouteEditor& e);   // "approved" / "prohibited"
const char* route_arrival_mode_name(const RouteEditor& e);  // "departure" / "airport of arrival"

// The module's editor.
RouteEditor& route_editor();

}  // namespace nav

namespace frame {
class Module;
}

namespace nav {
// VirtNav.
void define_route_editor(frame::Module& m);
}  // namespace nav
