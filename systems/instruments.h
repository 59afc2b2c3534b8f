// The crew's stand-alone flight instruments: the angle-of-attack and
// load-factor indicator AUASP with its warning lamp, the turn-and-slip
// indicator EUP, the needles of the airspeed indicators US_I and US_I_2P,
// the Mach meter UM_1, the radio magnetic indicators IKU and IKU_2P and the
// stabilizer and elevator indicator UPS.
//
// Module-wide state is one InstrumentsState, stepped by:
//   auasp_step        AUASP every frame (steps 1-7 of its cycle)
//   mach_meter_step   UM_1 every frame
//   rmi_step          IKU and IKU_2P every frame
// and read through the element functions below, which also fill the
// cockpit copies (CockpitCopies) that the cockpit export and the
// annunciators read.
#pragma once

#include <array>

namespace frame {
class Module;
}

namespace systems {

// Angle-of-attack and load-factor indicator.
struct Auasp {
  double aoa_deg = 0.0;     // 789 x 57.29578 + 3.5
  double aoa_needle = 0.0;  // shown angle of attack, degrees (recorder "alpfa")
  double g_raw = 0.0;       // 351 / 620
  double g_recorded = 0.0;  // smoothed for the recorder ("n_y")
  double g_needle = 0.0;
  double crit_index = 14.0;   // critical-angle index, degrees of angle of attack
  double crit_target = 14.0;
  int auasp_on_ground = 0;
  int auasp_active = 0;
  int aoa_warning = 0;
  int g_warning = 0;
  double g_memory_low = 0.0;   // needle angles, degrees: the largest angle reached
  double g_memory_high = 0.0;  // the smallest
  int memory_reset_frames = 0;  // 50 after a flight load
};

struct AuaspInputs {
  double aoa_rad = 0.0;     // 789, the nose above the flight path
  double g_units = 620.0;   // 351, 620 per g
  double on_ground = 0.0;   // 60
  int power = 0;            // DC bus x AZS_AUASP
  int test_switch = 1;      // AZS_AUASP_KONTROL: 2 test, 1 rest, 0 zero check
  double mach = 0.0;        // air-data computer
  double flap_deg = 0.0;    // 907, as the autopilot copies it
  double pitch_sim = 0.0;   // 77, as the autopilot copies it: negative nose up
};

// One frame, steps 1 to 7. A reading of 789 or 351 that is not finite is no
// reading: that frame's update of the angle or the load factor is skipped,
// so the smoothing never takes a NaN in. The angle of attack is held within
// +-180 degrees.
void auasp_step(Auasp& s, const AuaspInputs& in);
// The critical index's target for flap angle f and Mach m, or `keep` where
// no rule applies (Mach exactly 0.6 or 0.7, or not a number).
double auasp_target(double flap_deg, double mach, double keep);
// The load-factor needle's angle, degrees: 45 - 45 g with g held to -1..3.
double g_angle(double g_needle);
// The memory knobs: the low memory 5 degrees down, the high one 5 up, each
// stopping at the load-factor needle.
void g_memory_low_dec(Auasp& s);
void g_memory_high_inc(Auasp& s);

// Needle angles the elements store for the cockpit model, and the lamp.
struct CockpitCopies {
  double auasp_alpha = 180.0;  // AUASP_ALPHA: aoa_needle x 12 + 180
  double auasp_sektor = -12.0; // AUASP_SEKTOR: crit_index x 12 - 180
  double auasp_n = 90.0;       // AUASP_N: 135 - 45 g
  double auasp_n_m = 90.0;     // AUASP_N_M: g_memory_low + 90
  double auasp_n_p = 90.0;     // AUASP_N_P: g_memory_high + 90
  int auasp_lamp = 0;          // 0, or the blink phase while a warning stands
  double us = 0.0;             // US: captain's speed x 0.4 - 50
  double at = 0.0;             // AT: speed setting 1 x 0.4 - 50
};

// AUASP's elements, in degrees; each stores its cockpit copy.
double aoa_needle_value(const Auasp& s, CockpitCopies& c);
double crit_index_value(const Auasp& s, CockpitCopies& c);
// The load-factor needle: its angle, which also moves the memory needles
// (the low one up to it, the high one down to it).
double g_needle_value(Auasp& s, CockpitCopies& c);
double g_memory_low_value(const Auasp& s, CockpitCopies& c);
double g_memory_high_value(const Auasp& s, CockpitCopies& c);
// The warning lamp: blink_phase - 1 while a warning stands, else -1.
double auasp_lamp_value(const Auasp& s, int blink_phase, CockpitCopies& c);

// Turn-and-slip indicator: the last finite readings, which a reading that
// is not a number keeps.
struct Eup {
  double turn = 0.0;  // needle deflection, degrees, -30..30
  double ball = 0.0;  // ball position, -80..80
};
// The turn needle's value (t - 90): 70 x 0.0735 within +-30 while the
// breaker is on, else 0.
double eup_turn_value(Eup& s, double turn_rate, int breaker);
// The ball's position (69 within +-80); offsets x 0.5 across, x 0.151515 down.
double eup_ball(Eup& s, double ball_raw);

// Airspeed indicator needles, degrees: speed (km/h) x 0.4 - 140.
double speed_needle(double kmh);

// Mach meter.
struct MachMeter {
  double mach_raw = 0.0;
  double mach_test_offset = 0.0;
};
// One frame while the air data are valid (else the meter holds). A 64 that
// is not finite keeps the last Mach.
void mach_meter_step(MachMeter& s, double mach_units, int valid, int test);
// Needle: (Mach, with the test offset while it shows) x 360 + 36, at most 360.
double mach_needle(const MachMeter& s, int test);

// Radio magnetic indicator: needle sources 1 VOR, 0 ADF.
struct Rmi {
  int source_1 = 0;
  int source_2 = 0;
  double needle_1 = 30.0;
  double needle_2 = 99.0;
  double card = 135.0;
};
struct RmiSource {
  int active = 0;     // the VOR receiver's active flag
  int ils_tuned = 0;  // it is tuned to a localizer
  double rmi_bearing = 0.0;
  double adf_needle = 0.0;
};
// Card from the heading; each needle the VOR bearing while its source is
// VOR and the receiver is active and not on a localizer (else it keeps its
// value), the ADF needle while its source is ADF. A value that is not
// finite is kept out.
void rmi_step(Rmi& r, double heading, const std::array<RmiSource, 2>& in);

// Stabilizer needle: 180 - ups_percent x 783 x 8.594367073566445 (180 when
// that is not a number).
double stab_needle(double ups_percent, double stab_trim_raw);
// Elevator needle: 317 x -0.00354.
double elevator_needle(double elevator);

// What the instruments read of the autopilot, written by it every frame
// (the autopilot reads the instruments' measured speeds, so the values come
// down to them rather than the instruments reaching up).
struct AutopilotView {
  int blink_phase = 0;                                  // the autothrottle's
  double speed_setting_1 = 0.0, speed_setting_2 = 0.0;  // km/h
  double flap_angle = 0.0;         // degrees, the mode logic's copy of 907
  double theta_sim = 0.0;          // degrees, negative nose up: its copy of 77
  double elevator_position = 0.0;  // the laws' copy of 317
};

struct InstrumentsState {
  AutopilotView ap{};
  Auasp auasp{};
  CockpitCopies copies{};
  Eup eup{};
  MachMeter um{};
  Rmi iku{};
  Rmi iku_2p{};
  double stab_trim_raw = 0.0;  // 783, read by UPS every frame
};

InstrumentsState& instruments();

// AUASP, EUP, US_I, US_I_2P, UM_1, IKU, IKU_2P and UPS.
void define_instruments(frame::Module& m);

}  // namespace systems
