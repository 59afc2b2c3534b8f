// The twin's heading systems: the GPK-52 free gyro semi-compass and the GIK
// gyro-induction compass, both modelled on the simulator's true heading with
// errors of their own, the meridian convergence they see, the AC inverter
// switch AZS_PT1000 that powers them, and the navigator's indicator USH.
//
// Both gyros start at headings drawn from the host's clocks when the panel
// connects, drift, hold their direction without power, and are set (the
// GPK-52, by its knob) or matched (the GIK, by its button) by the crew. The
// GIK and the convergence step in NAVGAU_System's frame, the GPK-52 in its
// indicator GPK52_IND's.
#pragma once

#include <array>

#include "frame/host.h"
#include "smallmods/instruments.h"
#include "twin/autopilot.h"
#include "twin/phase_tick.h"

namespace frame {
class Module;
}

namespace twin {

struct TwinState;

namespace var {
inline constexpr frame::u32 kTickCount = 1;      // 18 Hz tick
inline constexpr frame::u32 kClockSeconds = 5;
inline constexpr frame::u32 kLatitude = 71;      // x kLatitudeUnit: degrees
inline constexpr frame::u32 kLongitude = 72;     // x kLongitudeUnit: degrees
inline constexpr frame::u32 kTrueHeading = 86;   // degrees
inline constexpr frame::u32 kSimTime = 557;      // simulated seconds
}  // namespace var

inline constexpr double kLatitudeUnit = 8.998425275576774e-06;
inline constexpr double kLongitudeUnit = 1.2789769243681803e-12;

// Frames of the pop-up readouts and the knob's spring-back.
inline constexpr int kGpkReadoutFrames = 72;
inline constexpr int kGpkKnobFrames = 15;
inline constexpr int kUshReadoutFrames = 120;
inline constexpr int kMatchingFrames = 9;
// What the setting knob and the matching button ask of the autopilot.
inline constexpr int kGpkKnobSettleFrames = 5;
inline constexpr int kMatchingSettleFrames = 9;
inline constexpr double kUshCorrectionLimit = 50.0;

struct HeadingSystems {
  // Power.
  int pt1000_switch = 0;  // AZS_PT1000
  int ac_power = 0;       // dc_power x pt1000_switch, every frame
  // Position, the last finite reading, and the meridian convergence.
  double latitude = 0.0, longitude = 0.0;
  double convergence = 0.0;  // within +-360
  double conv_lon_ref = 0.0;  // longitude at the last convergence step
  double true_heading = 0.0, magnetic_heading = 0.0;  // last finite readings, 0..360
  // GPK-52.
  int gpk_switch = 0;
  double gpk_latitude = 55.0;  // latitude corrector, 0..90
  double gpk_set = 0.0;        // setting knob, 0..360
  double gpk_drift = 0.0;
  double gpk_gyro = 0.0;       // true heading + drift: the free gyro's direction
  double gpk_heading = 0.0;    // output; not normalised below 0
  double gpk_course = 0.0;     // course set on GPK52_IND, 0..360
  int gpk_knob_pos = 0;        // -2..2, the setting knob's picture
  int gpk_knob_frames = 0, gpk_ind_frames = 0, gpk_pult_frames = 0;
  PhaseTick gpk_tick{6, 3};
  // GIK.
  int gik_switch = 0;  // AZS_GIK
  double gik_unit = 0.0;    // heading of the gyro unit
  double gik_offset = 0.0;  // unit - true heading - convergence
  double gik_heading = 0.0;  // output
  double gik_target = 0.0;   // magnetic heading the unit is slaved to
  double gik_error = 0.0;    // unit - target, +-180
  double gik_rate = 1.0;     // 1.0, or 0.3 within 1 degree
  double gik_dir = 1.0;      // -1 or +1
  double gik_random_drift = 0.0;  // per six-second tick
  int matching = 0, matching_frames = 0;
  PhaseTick gik_tick{6, 3};
  // USH.
  double ush_correction = 0.0;  // -50..50, steps of 0.5
  int ush_frames = 0;
  int ush_switch_1 = 1, ush_switch_2 = 1;  // 1 ADF, 0 VOR
  double ush_pointer_1 = 0.0, ush_pointer_2 = 0.0;
  double kppm_heading = 0.0;  // ush_correction + gik_heading, 0..360
};

// What the USH pointers show, from the receivers (0 until the ADFs and the
// bearing indicators arrive).
struct UshInputs {
  std::array<int, 2> adf_on{};
  std::array<double, 2> adf_bearing{};
  double vor1_bearing = 0.0, vor2_bearing = 0.0;
  int kurs1_on = 0, kurs2_on = 0;
};

// The module variables the heading systems read.
struct HeadingVars {
  frame::ModuleVar tick = smallmods::module_var(var::kTickCount);
  frame::ModuleVar clock_seconds = smallmods::module_var(var::kClockSeconds);
  frame::ModuleVar latitude = smallmods::module_var(var::kLatitude);
  frame::ModuleVar longitude = smallmods::module_var(var::kLongitude);
  frame::ModuleVar true_heading = smallmods::module_var(var::kTrueHeading);
  frame::ModuleVar magnetic_heading = smallmods::module_var(var::kHeading);
  frame::ModuleVar sim_time = smallmods::module_var(var::kSimTime);
};

// Angles as the heading systems bring them into range: a value already in
// [0, 360] (or [-180, 180]) stays as it is, any other is wrapped fully.
double into360(double deg);
double into180(double deg);

// Host readings: a value that is not finite keeps the last; headings are
// taken into 0..360.
void read_position(HeadingSystems& h, double lat_units, double lon_units);
double read_heading(double deg, double last);

// Service 14. NAVGAU_System draws the GIK from the tick count t: unit
// (t mod 44) x 8.35, heading (t mod 31) x 11.9, random drift ((t mod 41) -
// 20) / 6666, the offset that holds that unit, and takes the present
// longitude as the convergence's reference. GPK52_IND draws its drift from
// the simulated time e: (e mod 42) x 8.7.
void gik_connect(HeadingSystems& h, double tick);
void gpk_connect(HeadingSystems& h, double sim_time);

// NAVGAU_System's frame: the convergence, the AC power, the GIK and the
// compass heading of the course pointer, on the headings and clock
// seconds of the frame.
void convergence_step(HeadingSystems& h);
void gik_step(HeadingSystems& h, int dc_power, double clock_seconds);
// GPK52_IND's frame.
void gpk_step(HeadingSystems& h, int dc_power, double clock_seconds);

// Controls. The setting knob's step acts only with power; its picture,
// readout and spring-back always.
void gpk_set_turn(HeadingSystems& h, int dc_power, double step, int knob_pos);
void gpk_course_turn(HeadingSystems& h, int dir);
// Frames of GPK52_PULT and GIK_sogl_key.
void gpk_pult_frame(HeadingSystems& h);
void matching_frame(HeadingSystems& h);
// USH's frame: the pointers from the receivers.
void ush_frame(HeadingSystems& h, int dc_power, const UshInputs& in);

// The receivers' values for the USH pointers; the KURS-MP switches are
// theirs, the bearings 0 until the ADFs and bearing indicators arrive.
UshInputs ush_pointer_input(const TwinState& s);

// NAVGAU_System's heading step (convergence, AC power, GIK), service 14
// draw, and the gauges.
void step_heading_systems(TwinState& s);
void heading_connect(TwinState& s);
void define_heading(frame::Module& m, TwinState& s);

}  // namespace twin
