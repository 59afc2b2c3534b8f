/*
 * Implements the editor's controls and its per-frame service. Click handlers only change
 * RouteEditor fields and raise request flags, and route_frame consumes them on its next call: it
 * counts down lamps, advances the leg when the navigation computer reports a switch, and calls
 * route_enter_leg to copy the current leg into the computer's channels, converting km to metres.
 * File contents arrive as bytes through route_file_read and route_plan_read, and route_plan_image
 * encodes the route back for saving.
 */
#include "nav/route_editor.h"

#include <algorithm>
#include <cmath>

#include "frame/gauge.h"
#include "frame/numeric.h"

namespace nav {

namespace {

constexpr double kKm = 1000.0;  // route files in km, the computer in metres
constexpr double kAngleSmall = 0.1;
constexpr double kAngleLarge = 1.0;
constexpr int kLurStepKm = 5;  // one anticipation selector step

bool on(int flag) { return flag != 0; }

void next_leg(RouteEditor& e) {
  // Stops at 31, so a switch past the last leg leaves the index on 31.
  if (e.leg_index < kRouteLegs) ++e.leg_index;
}

}  // namespace

int route_leg(const RouteEditor& e) {
  // leg_index may be restored as anything, so array accesses go through this; 0 stays valid
  // because every array has an entry 0.
  return e.leg_index >= 0 && e.leg_index <= kRouteLegs ? e.leg_index : -1;
}

int route_file(const RouteEditor& e) {
  return e.file_number >= 1 && e.file_number <= kRouteFiles ? e.file_number : 0;
}

std::string route_file_path(int file_number) {
  return "\\gauges\\Kr300v_cfg\\nvu_dat_" + std::to_string(file_number) + ".dat";
}

// Controls ------------------------------------------------------------------

void route_leg_click(RouteEditor& e, int dir) {
  if (on(e.auto_enter)) return;
  if (dir < 0 && e.leg_index > 1) --e.leg_index;
  if (dir > 0 && e.leg_index < kRouteLegs) ++e.leg_index;
}

void route_file_click(RouteEditor& e, int dir) {
  if (on(e.auto_enter)) return;
  if (dir < 0 && e.file_number > 1) --e.file_number;
  if (dir > 0 && e.file_number < kRouteFiles) ++e.file_number;
}

void route_read_click(RouteEditor& e) {
  if (on(e.auto_enter)) return;
  e.load_file_request = 1;
  e.file_lamp_frames = kRouteFileLampFrames;
}

void route_enter_click(RouteEditor& e) {
  if (on(e.auto_enter)) return;
  e.load_leg_request = 1;
  e.entered_lamp_frames = kRouteEnteredLampFrames;
}

void route_arrival_click(RouteEditor& e) {
  e.arrival_mode = on(e.arrival_mode) ? 0 : 1;
  e.load_leg_request = 1;
}

void route_angle_click(RouteEditor& e, int dir, std::uint32_t flags) {
  double& a = e.route.realign_angle;
  const double step = (flags & frame::kMouseRight) != 0 ? kAngleLarge : kAngleSmall;
  // The knob moves only while it is short of the limit in that direction, and the clamp then holds
  // the result: at 179.5, a right-click increase gives 180.5, which is held to 180; a further
  // increase does nothing.
  if (dir < 0 ? a > -kRealignLimit : a < kRealignLimit)
    a = std::clamp(a + (dir < 0 ? -step : step), -kRealignLimit, kRealignLimit);
}

void route_guard_click(RouteEditor& e) {
  if (on(e.realign_guard)) {
    e.realign_guard = 0;
    e.guard_frames = kRouteGuardFrames;
  } else {
    e.realign_guard = 1;
    e.guard_frames = 0;
  }
}

bool route_realign(RouteEditor& e, RouteTargets& t) {
  if (on(e.realign_guard) || on(e.arrival_mode) || e.leg_index == 1) return false;
  const double angle = e.route.realign_angle;
  t.tks.ga1_offset += angle;
  t.tks.ga2_offset += angle;
  t.tks_panel.align_frames = kRouteAlignFrames;
  e.realigned = 1;
  e.realigned_frames = kRouteRealignedFrames;
  // Setting arrival_mode before the leg request makes the entry add the realignment angle to
  // channel B's next track.
  e.arrival_mode = 1;
  if (t.nvu.powered == 1) {
    NvuChannel& a = nvu_active_channel(t.nvu);
    // Only the active channel's track turns here; the other channel's track is set by the leg
    // entry requested below.
    a.zpu = nvu_zpu_wrap(a.zpu + angle);
    nvu_v140_refresh(t.nvu_panel, t.nvu);
  }
  e.load_leg_request = 1;
  return true;
}

// Service 6 ------------------------------------------------------------------

void route_enter_leg(RouteEditor& e, RouteTargets& t) {
  e.load_leg_request = 0;
  // The request is cleared and the channel counter restarted before the range check, so an
  // out-of-range leg still counts as handled and publishes channel 0.
  e.channel_frames = kRouteChannelFrames;
  const int i = route_leg(e);
  if (i < 0) return;
  const Route& r = e.route;

  // A file's anticipation may be anything: the selector takes 0..5 only
  // (never the forced change, -1).
  t.nvu_panel.lur_select =
      static_cast<std::int8_t>(i >= r.count ? 0 : std::clamp(r.lur[i] / kLurStepKm, 0, kLurSelectMax));

  if (t.nvu.powered != 1) return;
  NvuChannel& a = nvu_active_channel(t.nvu);
  NvuChannel& b = nvu_other_channel(t.nvu);
  if (i == 1) {
    a.z = r.z[1] * kKm;
    // With len[1] = 120 km, S becomes -120000 m.
    a.s = -r.len[1] * kKm;
    a.zpu = nvu_zpu_wrap(r.zpu[1]);
  }
  // Without beacon approval, the active channel keeps its previous auxiliary point and the map
  // angle stays.
  if (r.beacon_ok[i] == 1) {
    a.s_aux = r.beacon_s[i] * kKm;
    a.z_aux = r.beacon_z[i] * kKm;
    t.rsbn.map_angle_deg = frame::wrap360(r.map_angle[i]);
  }
  // Leg 31 has no next leg: the point pair and B's track stay.
  if (i < kRouteLegs) {
    b.s_aux = -r.len[i + 1] * kKm;
    b.z_aux = r.z[i + 1] * kKm;
    b.zpu = nvu_zpu_wrap(r.zpu[i + 1] + (on(e.arrival_mode) ? r.realign_angle : 0.0));
  }
  nvu_v140_refresh(t.nvu_panel, t.nvu);
}

void route_frame(RouteEditor& e, RouteTargets& t, double latitude_var) {
  // 1. Lamp and guard counters.
  if (e.entered_lamp_frames > 0) --e.entered_lamp_frames;
  // The realigned lamp goes out, and an open guard closes itself, on the frame its counter reaches
  // zero.
  if (e.realigned_frames > 0 && --e.realigned_frames == 0) e.realigned = 0;
  if (e.guard_frames > 0 && --e.guard_frames == 0) e.realign_guard = 1;

  // 2. Leg change.
  if (t.nvu.leg_switched != 0) {
    if (on(e.auto_enter)) {
      // The switch stays pending while the delay grows by one per frame; on the 37th frame it
      // exceeds 36, the leg advances, and step 4 of this same call enters it.
      if (++e.auto_enter_delay > kRouteAutoEnterDelay) {
        next_leg(e);
        e.load_leg_request = 1;
        e.auto_enter_delay = 0;
        t.nvu.leg_switched = 0;
      }
    } else {
      // By hand, the index advances at once but the leg waits for route_enter_click.
      next_leg(e);
      e.auto_enter_delay = 0;
      t.nvu.leg_switched = 0;
    }
  }

  // 3. The course system's latitude from the aircraft's.
  if (on(e.lat_auto))
    t.tks_panel.lat_knob =
        frame::limit(latitude_var * kLatitudeUnit, -90.0, 90.0, t.tks_panel.lat_knob);

  // 4. Leg entry.
  if (e.load_leg_request == 1) route_enter_leg(e, t);

  // 5. The leg's beacon channel for 40 frames, then none.
  if (e.channel_frames > 0) {
    const int i = route_leg(e);
    // Publishing stops after the channel counter runs out.
    t.rsbn.route_channel = i >= 0 ? e.route.rsbn_channel[i] : 0;
    --e.channel_frames;
  } else {
    t.rsbn.route_channel = 0;
  }

  // 6. File-read lamp.
  if (e.file_lamp_frames > 0) --e.file_lamp_frames;
}

void route_file_read(RouteEditor& e, std::optional<std::string_view> bytes) {
  e.load_file_request = 0;
  // A missing or refused file stops the lamp early and leaves leg_index and the route unchanged.
  if (!bytes || !route_read(*bytes, e.image, e.route)) {
    e.file_lamp_frames = 0;
    return;
  }
  // The new route is not entered into the computer until a leg request.
  e.leg_index = 1;
}

void route_plan_read(RouteEditor& e, std::optional<std::string_view> bytes) {
  // The result is ignored: a refused plan leaves image and route as they were, and leg_index never
  // changes here.
  if (bytes) route_read(*bytes, e.image, e.route);
}

const RouteImage& route_plan_image(RouteEditor& e) {
  // Encoding into the editor's own image keeps, in the saved file, every byte that belongs to no
  // field as it was last read.
  route_encode(e.route, e.image);
  return e.image;
}

bool route_notice_rose(int& prev, double now) {
  // A non-finite or zero value counts as lowered. With prev 0 and now 1 this returns true and
  // stores 1, and the next frame at 1 returns false, so a held notice acts once.
  const int raised = (std::isfinite(now) && now != 0.0) ? 1 : 0;
  const bool rose = raised == 1 && prev == 0;
  prev = raised;
  return rose;
}

// Displays and lamps -----------------------------------------------------------

bool route_rsbn_approved(const RouteEditor& e) {
  const int i = route_leg(e);
  // An out-of-range leg reads as prohibited.
  return i >= 0 && e.route.beacon_ok[i] == 1;
}

const char* route_rsbn_mode_name(const RouteEditor& e) {
  return route_rsbn_approved(e) ? "approved" : "prohibited";
}

const char* route_arrival_mode_name(const RouteEditor& e) {
  return on(e.arrival_mode) ? "airport of arrival" : "departure";
}

}  // namespace nav
