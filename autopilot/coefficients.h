// The autopilot's coefficient table and its service panel. The table holds
// the main gains, limits and dead zones of the control laws (GainSet) as 16
// rows of 5 reals; the file ap_k.dat is the table as it lies in memory,
// little-endian: 640 bytes, entry (r, c) at byte (r x 5 + c) x 8.
//
// ABSU_sys reads the file at its service 14 and again at the end of every
// frame in which a reload is asked for, and applies the table to the live
// gains when the apply flag is up. The service panel AP_Service shows one
// row with its label, steps its entries, asks for the reload and saves.
//
// The table and the gains meet in one mapping table (coef_mappings), used
// both to apply the table and to fill it from the gains. Entries that are
// not finite stay in the table and are saved as they are, but never reach a
// gain.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "autopilot/absu_laws.h"
#include "frame/builder.h"

namespace autopilot {

inline constexpr int kCoefRows = 16;
inline constexpr int kCoefColumns = 5;
inline constexpr std::size_t kCoefEntries = 80;
inline constexpr std::size_t kCoefEntryBytes = 8;
inline constexpr std::size_t kCoefFileBytes = kCoefEntries * kCoefEntryBytes;  // 640
inline constexpr int kCoefLastRow = 11;  // the highest row the panel selects
inline constexpr std::size_t kCoefLabelChars = 65;
inline constexpr int kCoefLampFrames = 18;
// x_ny_1 is a divisor of the controllability system: 0 is taken as this.
inline constexpr double kXNy1Default = 120.0;
inline constexpr std::string_view kCoefFilePath = "\\gauges\\kr300v_cfg\\ap\\ap_k.dat";

using CoefTable = std::array<double, kCoefEntries>;
using CoefImage = std::array<unsigned char, kCoefFileBytes>;

constexpr std::size_t coef_index(int row, int column) {
  return static_cast<std::size_t>(row * kCoefColumns + column);
}

// One table entry that feeds a gain: gain = entry x to_gain, and the entry
// filled from the gain = gain x to_table (the dead zones: percent in the
// table, fractions in the gains).
struct CoefMapping {
  int row;
  int column;
  double GainSet::*gain;
  double to_gain;
  double to_table;
};
std::span<const CoefMapping> coef_mappings();

// The panel's label of a row: 65 characters, for any row number.
const char* coef_row_label(int row);

// The table and the service panel's state; module-wide.
struct CoefState {
  CoefTable table{};
  std::int8_t row = 0;  // selected row, 0..11
  int label_refresh = 1;
  std::array<char, kCoefLabelChars + 1> label{};  // the row's label and its terminator
  int apply = 0;
  int reload_request = 0;
  int save_request = 0;
  int load_lamp = 0;  // countdowns, lit above 0
  int save_lamp = 0;
};

// The table and the gains ---------------------------------------------------------

// Copies every mapped entry that is finite (and stays finite scaled) into
// the gains; any other leaves its gain as it was.
void coef_apply(const CoefTable& t, GainSet& g);
// Copies every mapped gain into its entry; unmapped entries stay.
void coef_fill(CoefTable& t, const GainSet& g);
// Overlays the whole entries among the first 640 bytes of `bytes` onto the
// table from entry 0; a torn last entry is left out. Returns how many.
std::size_t coef_overlay(CoefTable& t, std::string_view bytes);
// The file's bytes for the table.
CoefImage coef_encode(const CoefTable& t);
// (11, 0) at 0 becomes 120.
void coef_guard_x_ny_1(CoefTable& t);

// The file -----------------------------------------------------------------------

// The file's first 640 bytes; nullopt when it cannot be read.
std::optional<std::string> coef_read_file();
// Saves the table through the crash-safe writer, making the folders on the
// way; false when any step failed (the old file then stays as it was).
bool coef_save_file(const CoefTable& t);

using CoefReader = std::optional<std::string> (*)();
using CoefWriter = bool (*)(const CoefTable&);

// The steps ------------------------------------------------------------------------

// ABSU_sys's service 14: the apply flag and a reload request raised, the
// table filled from the live gains and the file's whole entries laid over
// them (a file without one whole entry counts as missing), (11, 0) guarded.
void coef_start(CoefState& s, const GainSet& g, CoefReader read = coef_read_file);
// The end of ABSU_sys's frame: the load lamp counted down; a requested
// reload overlays the file's whole entries onto the table (the lamp lit only
// for a whole 640-byte read); (11, 0) guarded; the table applied when the
// apply flag is up.
void coef_end_of_frame(CoefState& s, GainSet& g, CoefReader read = coef_read_file);
// AP_Service's service 6: the label refreshed, a requested save carried out
// (the lamp lit only when it succeeded), the save lamp counted down.
void coef_panel_frame(CoefState& s, CoefWriter write = coef_save_file);

// The panel's areas.
void coef_row_step(CoefState& s, int dir);
// Column 0..4 of the selected row by dir x 1, or x 10 with the right
// button; a step whose result is not finite is refused. Raises the apply flag.
void coef_entry_step(CoefState& s, int column, int dir, std::uint32_t flags);
// The entry (selected row, column) the panel shows.
double coef_shown(const CoefState& s, int column);

// Module-wide record, and ABSU_sys's places for the file.
CoefState& coefficients();
void coefficients_start();
void coefficients_end_of_frame();

// AP_Service and AP_Service_Icon.
void define_coefficient_panel(frame::Module& m);

}  // namespace autopilot
