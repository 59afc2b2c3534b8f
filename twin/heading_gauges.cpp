// The heading systems' gauges: AZS_PT1000, GPK52_PULT, GPK52_IND, AZS_GIK,
// GIK_sogl_key, GIK_Ext, USH and its switches USH_key_1/2.
#include <string>

#include "frame/builder.h"
#include "frame/patterns.h"
#include "twin/buttons.h"
#include "twin/heading.h"
#include "twin/state.h"

namespace twin {

namespace {

constexpr int kOnPicture = 2;
constexpr int kAlways = 1;
constexpr int kNoLampTest = 0;

// GPK52_IND reads the true heading itself, so gpk_connect and gpk_step work on a current value
// whatever else has run.
void read_true_heading(TwinState& s) {
  HeadingSystems& h = s.heading;
  h.true_heading = read_heading(frame::read_var(s.heading_vars.true_heading), h.true_heading);
}

void define_pult(frame::Module& m, TwinState& s) {
  HeadingSystems& h = s.heading;
  frame::GaugeDef& g = m.gauge("GPK52_PULT");
  frame::toggle(g, "gpk_switch", h.gpk_switch, {}, kOnPicture);
  // The setting knob: four repeating steps, the knob's picture turned to
  // the side of the last one.
  frame::needle(g, "gpk_knob_pos", "setting knob, 25 degrees per notch (-2..2) less 90",
                [&h] { return h.gpk_knob_pos * 25.0 - 90.0; });
  static constexpr PanelButton kSet[] = {
      {"gpk_set_dec_2", {0, 0, 80, 80}, -2.0},
      {"gpk_set_dec_0.25", {80, 0, 80, 80}, -0.25},
      {"gpk_set_inc_0.25", {160, 0, 80, 80}, 0.25},
      {"gpk_set_inc_2", {240, 0, 80, 80}, 2.0},
  };
  panel_buttons(g, kSet, true, [&s](double step, int) {
    // The step picks the picture: ±2 turns the knob to ±2, and ±0.25 to ±1. Each step also sets
    // the autopilot's settle frames to 5.
    const int pos = step > 1.0 ? 2 : step > 0.0 ? 1 : step < -1.0 ? -2 : -1;
    gpk_set_turn(s.heading, s.flags.dc_power, step, pos);
    s.ap.settle_frames = kGpkKnobSettleFrames;
  });
  frame::KnobOptions lat;
  lat.range = {1.0, 1.0, 0.0, 90.0, false};
  lat.flags = frame::kMouseLeft;
  frame::knob(g, "gpk_latitude", h.gpk_latitude, lat);
  // The needle moves three degrees per degree of the corrector, 0..270 over its 0..90 range.
  frame::needle(g, "gpk_latitude", "latitude corrector, 3 x degrees",
                [&h] { return h.gpk_latitude * 3.0; });
  const frame::Elem readout = frame::text_display(g, "gpk_heading_text", 5, "%3.1f",
                                                  [&h] { return into360(h.gpk_heading); });
  // The readout is tied to gpk_pult_frames, which every knob step sets to 72.
  frame::popup(g, readout, h.gpk_pult_frames);
  g.every_frame([&h] { gpk_pult_frame(h); });
}

void define_indicator(frame::Module& m, TwinState& s) {
  HeadingSystems& h = s.heading;
  frame::GaugeDef& g = m.gauge("GPK52_IND");
  // The GPK-52's drift is drawn from the simulated time when the window connects, with the true
  // heading read first so gpk_gyro starts as drift plus heading.
  g.on(frame::kConnectWindow, [&s] {
    read_true_heading(s);
    gpk_connect(s.heading, frame::read_var(s.heading_vars.sim_time));
  });
  g.every_frame([&s] {
    read_true_heading(s);
    // gpk_step uses the ac_power last stored by gik_step in NAVGAU_System's frame.
    gpk_step(s.heading, s.flags.dc_power, frame::read_var(s.heading_vars.clock_seconds));
  });
  frame::needle(g, "gpk_course_card", "course card, degrees", [&h] { return h.gpk_course; });
  frame::needle(g, "gpk_heading", "heading - course - 90, 0..360",
                [&h] { return into360(h.gpk_heading - h.gpk_course - 90.0); });
  const frame::Elem readout = frame::text_display(g, "gpk_course", 3, "%3d",
                                                  [&h] { return h.gpk_course; });
  frame::popup(g, readout, h.gpk_ind_frames);
  static constexpr PanelButton kCourse[] = {
      {"gpk_course_dec", {0, 240, 80, 80}, -1.0},
      {"gpk_course_inc", {240, 240, 80, 80}, 1.0},
  };
  panel_buttons(g, kCourse, true, [&h](double dir, int) { gpk_course_turn(h, dir > 0.0 ? 1 : -1); });
  // The centre area shows the course readout for 72 frames without changing the course.
  static constexpr PanelButton kCentre[] = {{"gpk_ind_frames=72", {120, 120, 80, 80}, 0.0}};
  panel_buttons(g, kCentre, false, [&h](double, int) { h.gpk_ind_frames = kGpkReadoutFrames; });
}

void define_gik(frame::Module& m, TwinState& s) {
  HeadingSystems& h = s.heading;
  frame::toggle(m.gauge("AZS_GIK"), "gik_switch", h.gik_switch, {}, kOnPicture);
  frame::GaugeDef& key = m.gauge("GIK_sogl_key");
  static constexpr PanelButton kMatch[] = {{"matching_frames", {0, 0, 80, 80}, 0.0}};
  // Each press restarts the 9 matching frames and asks the autopilot to settle for 9 frames.
  panel_buttons(key, kMatch, true, [&s](double, int) {
    s.heading.matching_frames = kMatchingFrames;
    s.ap.settle_frames = kMatchingSettleFrames;
  });
  frame::lamp(key, "matching", kAlways, kNoLampTest, [&h] { return h.matching == 1; });
  // The countdown clears matching, and with it the lamp, once the frames run out.
  key.every_frame([&h] { matching_frame(h); });

  frame::GaugeDef& ext = m.gauge("GIK_Ext");
  // GIK_Ext shows both outputs wrapped into 0..360; gpk_heading needs this because it can be
  // negative.
  frame::needle(ext, "gik_heading", "GIK heading, 0..360", [&h] { return into360(h.gik_heading); });
  frame::needle(ext, "gpk_heading", "GPK-52 heading, 0..360",
                [&h] { return into360(h.gpk_heading); });
}

void define_ush(frame::Module& m, TwinState& s) {
  HeadingSystems& h = s.heading;
  frame::GaugeDef& g = m.gauge("USH");
  // The USH card uses gik_heading as stored, and the pointers are shifted by −90 like the GPK
  // needle.
  frame::needle(g, "gik_heading", "card: GIK heading", [&h] { return h.gik_heading; });
  frame::needle(g, "ush_correction", "correction scale, degrees", [&h] { return h.ush_correction; });
  frame::needle(g, "ush_pointer_1", "bearing - 90", [&h] { return h.ush_pointer_1 - 90.0; });
  frame::needle(g, "ush_pointer_2", "bearing - 90", [&h] { return h.ush_pointer_2 - 90.0; });
  frame::KnobOptions corr;
  // The correction moves in half-degree steps within ±50; any change shows its readout for 120
  // frames.
  corr.range = {0.5, 0.5, -kUshCorrectionLimit, kUshCorrectionLimit, false};
  corr.flags = frame::kMouseLeft;
  corr.on_change = [&h] { h.ush_frames = kUshReadoutFrames; };
  frame::knob(g, "ush_correction", h.ush_correction, corr);
  const frame::Elem readout = frame::text_display(g, "ush_correction_text", 5, "%3.1f",
                                                  [&h] { return h.ush_correction; });
  frame::popup(g, readout, h.ush_frames);
  static constexpr PanelButton kCentre[] = {{"ush_frames=120", {120, 120, 80, 80}, 0.0}};
  panel_buttons(g, kCentre, false, [&h](double, int) { h.ush_frames = kUshReadoutFrames; });
  // ush_pointer_input leaves both ADFs off, so a pointer switched to ADF keeps its last value, and
  // one on VOR takes a bearing of 0 while its KURS-MP is on.
  g.every_frame([&s] { ush_frame(s.heading, s.flags.dc_power, ush_pointer_input(s)); });
  frame::toggle(m.gauge("USH_key_1"), "ush_switch_1", h.ush_switch_1, {}, kOnPicture);
  frame::toggle(m.gauge("USH_key_2"), "ush_switch_2", h.ush_switch_2, {}, kOnPicture);
}

}  // namespace

void define_heading(frame::Module& m, TwinState& s) {
  // The PT1000 switch feeds ac_power, which gik_step recomputes every frame from DC power.
  frame::toggle(m.gauge("AZS_PT1000"), "pt1000_switch", s.heading.pt1000_switch, {}, kOnPicture);
  define_pult(m, s);
  define_indicator(m, s);
  define_gik(m, s);
  define_ush(m, s);
}

}  // namespace twin
