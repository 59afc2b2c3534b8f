// Barometric altimeters: the two electronic altitude indicators VBE_1 and
// VBE_2 (VBE_VC is a second view of VBE_1), the captain's metric altimeter
// UVO with its repeater UVO_2P, and the feet altimeter UVID_F. Each corrects
// the simulator's indicated altitude for the pressure set on its own dial.
// VBE_1 and UVO also set the simulator's altimeter (event 66040), UVO gives
// the standard-pressure altitude to the autopilot and the recorder, and
// VBE_1 drives the altitude-alert lamp and tone.
//
// Module-wide state is one BaroState, stepped by:
//   vbe_step / vbe_keys   VBE_1 and VBE_2 every frame (keys: VBE_1 only)
//   uvo_step, uvo2p_step, uvid_step   their gauges every frame
// and changed from outside (key channels, flight load) only through the
// setters, which keep every field in range.
#pragma once

#include <array>
#include <cstdint>

#include "frame/patterns.h"
#include "input/key_channels.h"

namespace frame {
class Module;
}

namespace radio {

inline constexpr frame::u32 kAltimeterSetEvent = 66040;  // value: 16 x hPa
inline constexpr std::uint8_t kBlank = 255;              // digit not shown

// The simulator's readings an altimeter works from. A reading that is not a
// number keeps the last finite one.
struct SimAltimeter {
  double alt_raw = 0.0;     // 74, metres when metric, else feet
  double sim_hpa = 1013.0;  // 75
  double sim_inhg = 29.92;  // 76
  double units = 2.0;       // 335, 2 metric
  double tick = 0.0;        // 1, the 18 Hz tick
};
void read_sim(SimAltimeter& s, double alt_raw, double sim_hpa, double sim_inhg, double units,
              double tick);
bool metric(const SimAltimeter& s);

struct VbeUnit {
  int setting_hpa = 1013;  // 700..1080
  int scale_feet = 0;
  int dim = 0;
  double selected_m = 0.0;  // 0..12000 metric, 0..12496.8 feet
  int on = 0;
  double alt_display = 0.0;  // in the display unit
  double alt_m = 0.0;
  int counter = 0;  // |alt_display| rounded to the scale's step, 0..99995
  int positive = 1;
  std::array<std::uint8_t, 5> alt_digits{kBlank, kBlank, kBlank, kBlank, kBlank};
  std::array<std::uint8_t, 5> sel_digits{kBlank, kBlank, kBlank, kBlank, kBlank};
  std::array<std::uint8_t, 4> set_digits{kBlank, kBlank, kBlank, kBlank};
  frame::KnobAccel knob{};
  int sel_show_frames = 0;
  int sel_visible = 0;
  std::uint8_t alert_lamp = kBlank;  // 0 steady, 255 dark
  int was_inside_60 = 0;
  int was_outside_150 = 0;
  int alert_tone_frames = 0;  // VBE_1: the tone plays while positive
  std::uint8_t blink_count = 0;
  int blink = 0;
  int last_tick = 0;
  int bus_ok = 0;
  int key_inc_repeat = 0;  // key channels 151 / 152
  int key_dec_repeat = 0;
  int key_sel_inc_repeat = 0;  // key channels 148 / 149
  int key_sel_dec_repeat = 0;
  double needle_copy = 0.0;  // counter x 0.36, 0..360, for the cockpit model
};

struct VbeInputs {
  int breaker = 0;   // the unit's power flag
  int bus_ok = 0;    // bus voltage above 20 V
  bool alert_tone = false;  // VBE_1 only
};
// One frame of a unit (everything but the keys).
void vbe_step(VbeUnit& u, const SimAltimeter& sim, const VbeInputs& in);

// What a click or key asks the simulator: send 66040 with `value` when `send`.
struct SetEvent {
  bool send = false;
  frame::u32 value = 0;
};
// Setting knob, dir -1 / +1; a right click resets to 1013. `pushes` is true
// for VBE_1, whose setting the simulator follows. Nothing on an unpowered unit.
SetEvent vbe_setting_click(VbeUnit& u, int dir, frame::u32 flags, bool pushes);
// Preselection knob, dir -1 / +1; a right click resets to 0.
void vbe_selection_click(VbeUnit& u, int dir, frame::u32 flags);
void vbe_flip_dim(VbeUnit& u);
void vbe_flip_scale(VbeUnit& u);
// Key channels 151 (inc) and 152 (dec): down = assigned and pressed. At most
// one event a frame.
SetEvent vbe_keys(VbeUnit& u, bool inc_down, bool dec_down);
// Key channels 148 (inc) and 149 (dec), held: the preselection steps on the
// first frame and on every even frame past the sixth, by the knob's step.
void vbe_selection_keys(VbeUnit& u, bool inc_down, bool dec_down);
// Key channels 150 (preselection off), 153 (setting 1013) and 154 (scale),
// each on the frame its button goes down; nothing on an unpowered unit.
// The standard setting is pushed to the simulator as the knob's reset is.
SetEvent vbe_key_presses(VbeUnit& u, bool selection_off, bool standard, bool scale);
// Service 14: VBE_1's push of its setting (inside 949..1082 only).
SetEvent vbe_push(const VbeUnit& u);
// Element pictures; -1 hidden.
double vbe_face(const VbeUnit& u);
double vbe_lamp(const VbeUnit& u);
double vbe_digit(const VbeUnit& u, std::uint8_t digit, bool selection);
double vbe_needle(const VbeUnit& u);
bool vbe_needle_shown(const VbeUnit& u);

// Outside writers (key channels 148-150, 153, 154, the flight load). A value
// that is not finite is refused.
void vbe_set_selected(VbeUnit& u, double metres);
void vbe_set_setting(VbeUnit& u, double hpa);
void vbe_set_scale(VbeUnit& u, int feet);

struct Uvo {
  double uvo_setting_mmhg = 760.0;  // 520..806, shared by UVO_2P
  double uvo_sim_mmhg = 760.0;
  double uvo_altitude = 0.0;
  double uvo_std_altitude = 0.0;  // referred to 760 mm Hg: autopilot, recorder
  double uvo_test_alt = 0.0;
  double uvo_shown = 0.0;  // what the needle and drums show, metres
  double needle_copy = 0.0;  // uvo_shown x 0.36, 0..360, for the cockpit model
  frame::KnobAccel knob{};
  double uvo2p_altitude = 0.0;
  double uvo2p_sim_mmhg = 760.0;
  double uvid_setting_hpa = 1013.0;  // 693..1074
  double uvid_altitude_ft = 0.0;
  frame::KnobAccel uvid_knob{};
};

// UVO: valid = the air data's valid flag, test = its test flag.
void uvo_step(Uvo& s, const SimAltimeter& sim, int valid, int test);
void uvo2p_step(Uvo& s, const SimAltimeter& sim, int valid);
void uvid_step(Uvo& s, const SimAltimeter& sim, int power);
// UVO's knob, dir -1 / +1, and its push; the event only inside 712..812.
SetEvent uvo_setting_click(Uvo& s, int dir);
SetEvent uvo_push(const Uvo& s);
// Key channels 161 (dec) and 162 (inc), held: the setting steps by half the
// knob's step every frame; at a stop it stays there without an event.
SetEvent uvo_keys(Uvo& s, bool dec_down, bool inc_down);
void uvid_setting_click(Uvo& s, int dir);
void uvo_set_setting(Uvo& s, double mmhg);
void uvid_set_setting(Uvo& s, double hpa);
// Drum numbers: setting in hundredths, altitude in tenths (a negative
// altitude + 1 000 000, as the odometer shows it).
double setting_drums(double setting);
double altitude_drums(double altitude);
double altitude_needle(double altitude);  // one turn per 1000, 0..360
double uvid_flag(const Uvo& s, int power, int bus);

struct BaroState {
  VbeUnit vbe1{};
  std::array<input::KeyEdge, 3> vbe1_key_edges{};  // key channels 150, 153, 154
  VbeUnit vbe2{};
  SimAltimeter vbe_sim{};  // read by VBE_1, used by VBE_2 in the same frame
  Uvo uvo{};
  SimAltimeter uvo_sim{};
  SimAltimeter uvo2p_sim{};
  SimAltimeter uvid_sim{};
};

BaroState& baro();

void define_baro(frame::Module& m);

}  // namespace radio
