// What the airliner shows the rest of the running simulator, written every
// frame by `HydroInOut`: host named variables that animate the virtual
// cockpit, the outbound hydraulic names' storage and the exchanger slots.
// Each value is a row of a table whose source reads one owner's record; the
// callback walks the tables. `HydroTest` prints sixteen of the values.
#pragma once

#include <array>
#include <span>

#include "frame/names.h"

namespace frame {
class Module;
}

namespace navcomplex {

// Values the export forwards whose meaning no owner has settled yet; all 0
// until one does.
struct UnsettledExports {
  double pn5_selector = 0.0, pn5_podgnav = 0.0, pn5_podgpos = 0.0, pn5_direct = 0.0;
  double slot_53 = 0.0, slot_54 = 0.0, slot_69 = 0.0;
  // latch_88's inputs: the autopilot flag and the two simulator values it watches.
  int latch_flag = 0;
  double latch_value_1 = 0.0, latch_value_2 = 0.0;
  double band_value = 0.0;  // the autopilot value banded in slot 89
};

struct CockpitRow {
  const char* name;
  double (*source)();
};

struct SlotRow {
  int slot;
  double (*source)();
};

// The cockpit names in table order, without KlappfensterAgree (sent on
// change only, through the window flag's shared sender, and looked up last).
std::span<const CockpitRow> cockpit_rows();
std::span<const SlotRow> slot_rows();

inline constexpr int kCockpitNames = 71;

// The cockpit names with their ids not looked up yet (-1).
std::array<frame::NamedVar, kCockpitNames> cockpit_names_unlooked();

struct ExportState {
  int latch_88 = 0;  // cleared at each service 2
  UnsettledExports unsettled{};
  std::array<frame::NamedVar, kCockpitNames> names = cockpit_names_unlooked();
};

ExportState& export_state();

// Rules of single values -------------------------------------------------------

// Director bars: 0 while hidden or under the director test.
double dir_gliss(double pitch_command, int hidden, int test);
double dir_kurs(double roll_command, int hidden, int test);
// Centre-of-gravity selector 0, 1, 2 as 0, 3, 6; stabiliser switch as 0, 5, 10
// (clamped: any other value gives the nearest end).
double custom_cg(int mode);
double stab_manual(int sw);
// Slot 57: both mode switches 2, 1 or 0 give that value, differing ones -1.
double landing_mode_agreement(int kr, int fuz);
// Slot 87: 1 when the first heading agrees within 0.5 degrees with each other.
double headings_agree(double h42, double h43, double h44, double h45);
// Slot 88's latch: once set it stays set until cleared.
int latch_step(int latch, int flag, double value_1, double value_2);
// Slot 89: x = v x 2^-14 x 5.5 banded 0 [0, 0.5), 1 [0.5, 2), 2 [2, 4), else 3.
double band_89(double v);
double band_of(double x);

// Services of HydroInOut: every call looks the cockpit names up; service 6
// fills the outbound storage, sets the names and writes the slots.
void export_lookup();
void export_frame();

// HydroInOut's export services and HydroTest.
void define_export(frame::Module& m);

}  // namespace navcomplex
