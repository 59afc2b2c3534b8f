// The NAS-1's gauges: NAS_1_skor_snos, NAS_1_Ugol_Karty, the coordinate
// counters NAS_1_S_koordinat, NAS_1_V_koordinat and NAS_1_S_V_koordinat,
// NAS_1_LBU and the counting switch NAS_SK_Key.
#include "frame/builder.h"
#include "frame/numeric.h"
#include "frame/patterns.h"
#include "twin/buttons.h"
#include "twin/nas1.h"
#include "twin/state.h"

namespace twin {

namespace {

// Passed to frame::toggle as the last argument for NAS_SK_Key.
constexpr int kOnPicture = 2;
constexpr int kAlways = 1;
constexpr int kNoLampTest = 0;

// Every lambda captures the Nas1 record by reference, so values are read each time the gauge is
// drawn, not when it is defined, and the TwinState must outlive the module. The drums show
// gs_counter divided by 100: a gs_counter of 85000 shows 850.0. The drift needle is five times the
// drift, clamped: a drift of 25 gives 125, held at 105. The memory lamp is lit while doppler_valid
// is 0.
void define_speed_drift(frame::Module& m, TwinState& s) {
  const Nas1& n = s.nas;
  frame::GaugeDef& g = m.gauge("NAS_1_skor_snos");
  // Thousands, hundreds, tens and a continuous units drum of km/h; a drum
  // rolls on with the one below while that stands above 900.
  frame::drums(g, "ground_speed", 4, [&n] { return n.gs_counter / 100.0; });
  frame::needle(g, "drift", "5 x drift, held within +-105 (21 degrees)",
                [&n] { return frame::limit(5.0 * n.drift, -105.0, 105.0, 0.0); });
  frame::lamp(g, "memory", kAlways, kNoLampTest, [&n] { return n.doppler_valid == 0; });
}

// The readout and the needle are visible only while map_display_frames is above zero. The display
// button sets it to kMapDisplayFrames, and every frame counts it down. The needle is offset by
// -90, so a map angle of 90 puts it at 0. The step buttons leave the arithmetic to map_angle_step.
void define_map_angle(frame::Module& m, TwinState& s) {
  Nas1& n = s.nas;
  frame::GaugeDef& g = m.gauge("NAS_1_Ugol_Karty");
  const frame::Elem text =
      frame::text_display(g, "map_angle_text", 6, "%3.2f", [&n] { return n.map_angle; });
  const frame::Elem needle = frame::needle(g, "map_angle", "map angle - 90",
                                           [&n] { return n.map_angle - 90.0; });
  static constexpr PanelButton kSteps[] = {
      {"map_angle_dec_5", {46, 80, 35, 75}, -5.0},
      {"map_angle_dec_0.25", {81, 80, 35, 75}, -0.25},
      {"map_angle_inc_0.25", {116, 80, 35, 75}, 0.25},
      {"map_angle_inc_5", {151, 80, 35, 75}, 5.0},
  };
  panel_buttons(g, kSteps, true, [&n](double step, int) { map_angle_step(n, step); });
  static constexpr PanelButton kShow[] = {{"map_display_frames=120", {0, 0, 90, 40}, 0.0}};
  panel_buttons(g, kShow, false, [&n](double, int) { n.map_display_frames = kMapDisplayFrames; });
  // Decrementing before hiding means the frame on which the count reaches 0 already hides both
  // elements, so a press sets a count of kMapDisplayFrames and the elements are shown for one
  // frame fewer than that. text and needle are copied into the lambda.
  g.every_frame([&n, text, needle] {
    if (n.map_display_frames > 0) --n.map_display_frames;
    text.hide(n.map_display_frames == 0);
    needle.hide(n.map_display_frames == 0);
  });
}

// NAS_1_S_koordinat and NAS_1_V_koordinat: a fine needle (a turn per
// 1000 m) and a coarse one (a turn per 100 km), steps of 10 and 1000 m and
// a reset.
void define_coordinate(frame::Module& m, const char* gauge, double& c, bool s_axis) {
  // c is a reference into the Nas1 record and is captured by reference, so it must outlive the
  // gauge. At 0.36 degrees per metre, 1000 m is 360 degrees. At 0.0036, 100 km is 360 degrees.
  // Both needles sit at -90 for 0 m: c = 2500 puts the fine needle at 810 and the coarse one at
  // -81.
  frame::GaugeDef& g = m.gauge(gauge);
  frame::needle(g, s_axis ? "coord_s" : "coord_v", "0.36 x metres - 90",
                [&c] { return c * 0.36 - 90.0; });
  frame::needle(g, s_axis ? "coord_s_coarse" : "coord_v_coarse", "0.0036 x metres - 90",
                [&c] { return c * 0.0036 - 90.0; });
  // kS and kV share rectangles and steps and differ only in their names. s_axis picks the table.
  static constexpr PanelButton kS[] = {
      {"coord_s_inc_1000", {285, 101, 50, 30}, 1000.0},
      {"coord_s_inc_10", {285, 131, 50, 30}, 10.0},
      {"coord_s_dec_10", {285, 161, 50, 30}, -10.0},
      {"coord_s_dec_1000", {285, 191, 50, 30}, -1000.0},
  };
  static constexpr PanelButton kV[] = {
      {"coord_v_inc_1000", {285, 101, 50, 30}, 1000.0},
      {"coord_v_inc_10", {285, 131, 50, 30}, 10.0},
      {"coord_v_dec_10", {285, 161, 50, 30}, -10.0},
      {"coord_v_dec_1000", {285, 191, 50, 30}, -1000.0},
  };
  static constexpr PanelButton kResetS[] = {{"coord_s=0", {128, 128, 70, 70}, 0.0}};
  static constexpr PanelButton kResetV[] = {{"coord_v=0", {128, 128, 70, 70}, 0.0}};
  // Each span is built explicitly so that both arms of the conditional have one type. Steps are
  // added without a limit, so c can go negative.
  panel_buttons(g, s_axis ? std::span<const PanelButton>(kS) : std::span<const PanelButton>(kV),
                true, [&c](double step, int) { c += step; });
  panel_buttons(g, s_axis ? std::span<const PanelButton>(kResetS) : std::span<const PanelButton>(kResetV),
                false, [&c](double, int) { c = 0.0; });
}

void define_second_pair(frame::Module& m, TwinState& s) {
  Nas1& n = s.nas;
  frame::GaugeDef& g = m.gauge("NAS_1_S_V_koordinat");
  // At 0.00036 degrees per metre, one turn is 1000 km.
  frame::needle(g, "coord_s2", "0.00036 x metres - 90 (a turn per 1000 km)",
                [&n] { return n.coord_s2 * 0.00036 - 90.0; });
  frame::needle(g, "coord_v2", "0.00036 x metres - 90 (a turn per 1000 km)",
                [&n] { return n.coord_v2 * 0.00036 - 90.0; });
  // The index turns the opposite way, five times slower, with no -90 offset: 1000 km puts it at
  // -72 degrees.
  frame::needle(g, "coord_s2_index", "-0.000072 x metres", [&n] { return -0.000072 * n.coord_s2; });
  // S2's buttons on the right, V2's on the left (which 0 and 1), in one
  // control each for the steps and the resets.
  static constexpr PanelButton kSteps[] = {
      {"coord_s2_inc_10000", {265, 97, 55, 55}, 10000.0, 0},
      {"coord_s2_dec_10000", {265, 175, 50, 55}, -10000.0, 0},
      {"coord_v2_inc_10000", {0, 97, 55, 55}, 10000.0, 1},
      {"coord_v2_dec_10000", {0, 175, 50, 55}, -10000.0, 1},
  };
  // The fourth PanelButton field arrives as `which`. A value of 0 selects coord_s2, and any other
  // value selects coord_v2.
  panel_buttons(g, kSteps, true,
                [&n](double step, int which) { (which == 0 ? n.coord_s2 : n.coord_v2) += step; });
  static constexpr PanelButton kResets[] = {
      {"coord_s2=0", {163, 110, 55, 55}, 0.0, 0},
      {"coord_v2=0", {109, 110, 55, 55}, 0.0, 1},
  };
  panel_buttons(g, kResets, false,
                [&n](double, int which) { (which == 0 ? n.coord_s2 : n.coord_v2) = 0.0; });
}

void define_lbu(frame::Module& m, TwinState& s) {
  Nas1& n = s.nas;
  frame::GaugeDef& g = m.gauge("NAS_1_LBU");
  // The needle shows 0.006 degrees per metre, clamped to plus or minus 155 before the -90 offset.
  // 10000 m gives 60 and then -30. 30000 m gives 180, held at 155, then 65. The clamp is reached
  // at about 25833 m.
  frame::needle(g, "lbu_z", "0.006 x metres held within +-155, less 90",
                [&n] { return frame::limit(n.lbu_z * 0.006, -155.0, 155.0, 0.0) - 90.0; });
  static constexpr PanelButton kSteps[] = {
      {"lbu_z_inc_500", {172, 170, 35, 30}, 500.0},
      {"lbu_z_inc_10", {172, 200, 35, 30}, 10.0},
      {"lbu_z_dec_10", {137, 200, 35, 30}, -10.0},
      {"lbu_z_dec_500", {137, 170, 35, 30}, -500.0},
  };
  panel_buttons(g, kSteps, true, [&n](double step, int) { n.lbu_z += step; });
  static constexpr PanelButton kReset[] = {{"lbu_z=0", {92, 73, 40, 40}, 0.0}};
  panel_buttons(g, kReset, false, [&n](double, int) { n.lbu_z = 0.0; });
  // The lamp and the button both work on the autopilot record rather than on Nas1. The lamp is lit
  // only while nav_coupling is exactly 1.
  frame::lamp(g, "nav_coupling", kAlways, kNoLampTest, [&s] { return s.ap.nav_coupling == 1; });
  static constexpr PanelButton kCoupling[] = {{"nav_coupling", {40, 170, 30, 30}, 0.0}};
  panel_buttons(g, kCoupling, false, [&s](double, int) { ap_coupling_button(s.ap); });
}

}  // namespace

// Both coordinate gauges share define_coordinate, each bound to its own field of s.nas. The
// counting switch toggles s.nas.count_on directly.
void define_nas1(frame::Module& m, TwinState& s) {
  define_speed_drift(m, s);
  define_map_angle(m, s);
  define_coordinate(m, "NAS_1_S_koordinat", s.nas.coord_s, true);
  define_coordinate(m, "NAS_1_V_koordinat", s.nas.coord_v, false);
  define_second_pair(m, s);
  define_lbu(m, s);
  frame::toggle(m.gauge("NAS_SK_Key"), "count_on", s.nas.count_on, {}, kOnPicture);
}

}  // namespace twin
