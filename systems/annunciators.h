// The airliner's annunciator panels: the autopilot mode and marker panel
// Tablo_1, the bank, go-around and ground-proximity panels Tablo_3 and
// Tablo_203, the fuel, angle-of-attack, load-factor and speed panel Tablo_2,
// the five two-lamp warning sets per crew station in two views each, and the
// failure lamps Tablo_6a, Tablo_6a_b and Tablo_201.
//
// None computes a warning of its own: each lamp's condition copies flags that
// other systems own, and every lamp shows under the frame's lamp rule
// (frame::lamp_picture: main bus, lamp test). The conditions are plain
// functions of one input record, so they are tested without a gauge.
#pragma once

#include <array>
#include <cstddef>

namespace frame {
class Module;
}

namespace systems {

// What the annunciators read of the autopilot, the gyros and the radio
// altimeter, written down by those owners every frame (they sit above the
// cockpit systems, so their flags come down rather than the lamps reaching up).
struct AnnunciatorView {
  int lat_active = 0;             // active lateral mode
  int lon_active = 0;             // active longitudinal mode
  int go_around = 0;              // go-around latch
  int bank_above = 0;             // bank above the positive limit
  int bank_below = 0;             // bank below the negative limit
  int descent_lamp = 0;           // dangerous descent
  int low_fuel = 0;
  int landing_mode = 0;
  int overspeed = 0;
  int takeoff_config = 0;         // takeoff configuration not ready
  int roll_off_lamp = 0;
  int pitch_off_lamp = 0;
  int go_around_recommended = 0;
  int loc_deviation = 0;
  int gs_deviation = 0;
  int trim_while_engaged = 0;     // the control laws'
  int at_active = 0;              // the autothrottle's
  int fast_erection = 0;          // the vertical gyros' fast-erection pulse
  int gyro3_failed = 0;           // vertical gyro 3 voted out by the monitor
  int below_dh = 0;               // RV_5M_1: powered and below the decision height
};

// Everything a lamp condition reads, gathered once per gauge frame.
struct LampInputs {
  AnnunciatorView ap{};
  int blink_phase = 0;       // the autothrottle's, lit in phase 1
  int autopilot_power = 0;   // AZS_SAU_STU
  int bkk_test = 1;          // AZS_BKK_Test, rest 1
  int bkk_power = 0;         // AZS_BKK_Pit
  int mgv_k = 0;             // AZS_MGV_K
  int nav_source = 0;        // AZS_NAV_I21_GPS: 0 navigation computer
  int marker_outer = 0, marker_middle = 0, marker_inner = 0;
  int nvu_powered = 0, nvu_counting = 0;
  int aoa_warning = 0, g_warning = 0;
};

using LampCondition = int (*)(const LampInputs&);

struct LampRow {
  const char* name;  // the lettering in plain Latin letters (label lamp_NAME)
  LampCondition condition;
};

inline constexpr std::size_t kMaxLamps = 14;

// One annunciator gauge: its lamps in declaration order, the window its
// click toggles (0: no area), and whether it declares its lamps last to
// first (the second view of a warning set: same lamps, other places).
struct AnnunciatorDef {
  const char* gauge;
  const LampRow* lamps;
  std::size_t count;
  unsigned window = 0;
  bool reversed = false;
};

inline constexpr std::size_t kAnnunciatorCount = 27;
// The 27 gauges, in the order their copies are kept.
const std::array<AnnunciatorDef, kAnnunciatorCount>& annunciator_table();

// The copies a gauge's service 6 takes and its elements show.
struct AnnunciatorCopies {
  int power = 0;
  std::array<int, kMaxLamps> condition{};
};

struct AnnunciatorsState {
  AnnunciatorView view{};
  std::array<AnnunciatorCopies, kAnnunciatorCount> gauges{};
};

AnnunciatorsState& annunciators();

// Service 6 of one gauge: the bus flag and each lamp's condition.
void annunciator_step(AnnunciatorCopies& c, const AnnunciatorDef& d, int main_bus,
                      const LampInputs& in);

// Tablo_1 .. tablonn_275: lamps, the two window areas and the copies.
void define_annunciators(frame::Module& m);

}  // namespace systems
