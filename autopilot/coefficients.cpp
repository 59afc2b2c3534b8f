/*
 * Maps the autopilot's 16 by 5 coefficient table onto the live GainSet and moves the table to and
 * from its file. kMappings pairs each table cell with a GainSet member and its two scales, and
 * coef_apply and coef_fill walk that list in opposite directions. coef_start fills the table from
 * the gains and lays the file over it. coef_end_of_frame carries out a requested reload and, when
 * the apply flag is up, pushes the table into the gains. The panel helpers step rows and entries
 * and raise those flags, and coef_panel_frame refreshes the label and carries out saves.
 */
#include "autopilot/coefficients.h"

#include <cmath>

#include "frame/bytes.h"
#include "frame/gauge.h"
#include "frame/text.h"
#include "platform/platform.h"

namespace autopilot {

namespace {

// Dead zones are kept in percent in the table: an entry of 5 becomes a gain of 0.05, and a gain of
// 0.05 fills back as 5.
constexpr double kPercent = 0.01;

// Plain gains use a scale of 1 both ways, so table and gain hold the same number.
constexpr CoefMapping gain(int row, int column, double GainSet::*g) {
  return CoefMapping{row, column, g, 1.0, 1.0};
}
// Every dead zone sits in row 10, and only its column varies (0..2 here).
constexpr CoefMapping dead_zone(int column, double GainSet::*g) {
  return CoefMapping{10, column, g, kPercent, 100.0};
}

// Cells with no mapping never reach a gain but are still kept and saved: every cell of column 4,
// rows 12..15, column 3 of rows 3..11 and column 2 of rows 6, 7 and 9.
constexpr CoefMapping kMappings[] = {
    gain(0, 0, &GainSet::kren_kp),    gain(0, 1, &GainSet::kren_kd),
    gain(0, 2, &GainSet::kren_ki),    gain(0, 3, &GainSet::el_ogr),
    gain(1, 0, &GainSet::tang_kp),    gain(1, 1, &GainSet::tang_kd),
    gain(1, 2, &GainSet::tang_ki),    gain(1, 3, &GainSet::rv_ogr),
    gain(2, 0, &GainSet::rysk_kp),    gain(2, 1, &GainSet::rysk_kd),
    gain(2, 2, &GainSet::rysk_ki),    gain(2, 3, &GainSet::rp_ogr),
    gain(3, 0, &GainSet::ap_h_kp),    gain(3, 1, &GainSet::ap_h_kd),
    gain(3, 2, &GainSet::ap_h_ki),    gain(4, 0, &GainSet::ap_v_kp),
    gain(4, 1, &GainSet::ap_v_kd),    gain(4, 2, &GainSet::ap_v_ki),
    gain(5, 0, &GainSet::ap_gl_kp),   gain(5, 1, &GainSet::ap_gl_kd),
    gain(5, 2, &GainSet::ap_gl_ki),   gain(6, 0, &GainSet::ap_vor_kp),
    gain(6, 1, &GainSet::ap_vor_kd),  gain(7, 0, &GainSet::ap_nvu_kp),
    gain(7, 1, &GainSet::ap_nvu_kd),  gain(8, 0, &GainSet::ap_kurs_kp),
    gain(8, 1, &GainSet::ap_kurs_kd), gain(8, 2, &GainSet::ap_kurs_ki),
    gain(9, 0, &GainSet::ap_zah_kp),  gain(9, 1, &GainSet::ap_zah_kd),
    dead_zone(0, &GainSet::dz_elevator), dead_zone(1, &GainSet::dz_aileron),
    dead_zone(2, &GainSet::dz_rudder),
    gain(11, 0, &GainSet::x_ny_1),    gain(11, 1, &GainSet::met_ny_0),
};

// The panel's row labels, exactly as printed, and the label of any other row.
constexpr const char* kRowLabels[kCoefRows] = {
    "   KREN     kren_kp    kren_kd    kren_ki     el_ogr             ",
    "   TANG     tang_kp    tang_kd    tang_ki     rv_ogr             ",
    "   RYSK     rysk_kp    rysk_kd    rysk_ki     rp_ogr             ",
    "    H       ap_h_kp    ap_h_kd    ap_h_ki                        ",
    "   V,M      ap_v_kp    ap_v_kd    ap_v_ki                        ",
    "  GLISS     ap_gl_kp   ap_gl_kd   ap_gl_ki                       ",
    "   VOR     ap_vor_kp  ap_vor_kd                                  ",
    "   HVU     ap_nvu_kp  ap_nvu_kd                                  ",
    "   KURS    ap_kurs_kp ap_kurs_kd ap_kurs_ki                      ",
    "  ZACHOD   ap_zah_kp  ap_zah_kd                                  ",
    "NULL ZONE  Elevator    Ailerons    Rudder                        ",
    "SystUlUpr    x_ny_1    met_ny_0  ---------- ---------- ----------",
    "----12---- ---------- ---------- ---------- ---------- ----------",
    "----13---- ---------- ---------- ---------- ---------- ----------",
    "----14---- ---------- ---------- ---------- ---------- ----------",
    "----15---- ---------- ---------- ---------- ---------- ----------",
};
// Used for any row number outside 0..15, so coef_row_label never indexes past kRowLabels.
constexpr const char* kOtherRowLabel =
    "---------- ---------- ---------- ---------- ---------- ----------";

// A strlen that can run at compile time, so the label widths can be checked by static_assert.
constexpr std::size_t length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}
constexpr bool labels_whole() {
  for (const char* l : kRowLabels)
    if (length(l) != kCoefLabelChars) return false;
  return length(kOtherRowLabel) == kCoefLabelChars;
}
// The build stops if any label differs from kCoefLabelChars, which is the fixed width the panel
// formats and copies.
static_assert(labels_whole(), "every row label is 65 characters");

// The row a panel index stands for: a selected row outside 0..11 (a value
// from elsewhere) shows row 0's entries rather than reading past the table.
int shown_row(const CoefState& s) { return s.row >= 0 && s.row <= kCoefLastRow ? s.row : 0; }

}  // namespace

// The span covers the whole array, all 35 mappings.
std::span<const CoefMapping> coef_mappings() { return kMappings; }

const char* coef_row_label(int row) {
  return row >= 0 && row < kCoefRows ? kRowLabels[row] : kOtherRowLabel;
}

// The scaled product is tested rather than the raw entry, so an entry that becomes infinite once
// scaled also leaves its gain unchanged.
void coef_apply(const CoefTable& t, GainSet& g) {
  for (const CoefMapping& m : kMappings) {
    const double v = t[coef_index(m.row, m.column)] * m.to_gain;
    if (std::isfinite(v)) g.*m.gain = v;
  }
}

void coef_fill(CoefTable& t, const GainSet& g) {
  for (const CoefMapping& m : kMappings) t[coef_index(m.row, m.column)] = g.*m.gain * m.to_table;
}

std::size_t coef_overlay(CoefTable& t, std::string_view bytes) {
  // Only whole entries from at most 640 bytes are counted. A 100-byte input gives 12 entries (96
  // bytes) and drops its last 4; a longer input stops at 80 entries.
  const std::size_t n = (bytes.size() < kCoefFileBytes ? bytes.size() : kCoefFileBytes) / kCoefEntryBytes;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < n; ++i) t[i] = frame::get_le_f64(p + i * kCoefEntryBytes);
  return n;
}

CoefImage coef_encode(const CoefTable& t) {
  // The image is zeroed first and then all 80 entries are written, so it always holds the full 640
  // bytes.
  CoefImage image{};
  for (std::size_t i = 0; i < kCoefEntries; ++i) frame::put_le_f64(&image[i * kCoefEntryBytes], t[i]);
  return image;
}

void coef_guard_x_ny_1(CoefTable& t) {
  double& x = t[coef_index(11, 0)];
  // Only an exact 0 is replaced; a negative, tiny or non-finite value stays as it is.
  if (x == 0.0) x = kXNy1Default;
}

std::optional<std::string> coef_read_file() {
  return platform::read_file(platform::module_path(kCoefFilePath), kCoefFileBytes);
}

bool coef_save_file(const CoefTable& t) {
  const std::string path = platform::module_path_for_writing(kCoefFilePath);
  if (path.empty()) return false;  // a folder could not be made
  // Nothing is encoded or written when no path could be made.
  const CoefImage image = coef_encode(t);
  return platform::write_file_atomic(
      path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

void coef_start(CoefState& s, const GainSet& g, CoefReader read) {
  // Both flags are raised so that the next coef_end_of_frame reads the file again and pushes the
  // table into the gains, even though the file was just laid over the table here.
  s.apply = 1;
  s.reload_request = 1;
  // The live gains first, so that a short file leaves no entry at 0 (an
  // el_ogr of 0 would leave no roll authority).
  coef_fill(s.table, g);
  // A null reader skips the file, leaving the table exactly as filled from the gains.
  if (read != nullptr) {
    if (const std::optional<std::string> bytes = read()) coef_overlay(s.table, *bytes);
  }
  // The guard runs after the overlay, so a file holding 0 at (11, 0) still ends up as 120.
  coef_guard_x_ny_1(s.table);
}

void coef_end_of_frame(CoefState& s, GainSet& g, CoefReader read) {
  // The lamp counts down on every call, whether or not a reload is asked for.
  if (s.load_lamp > 0) --s.load_lamp;
  if (s.reload_request == 1 && read != nullptr) {
    if (const std::optional<std::string> bytes = read()) {
      // Onto the table as it is: a short file keeps the rest.
      if (coef_overlay(s.table, *bytes) > 0) {
        s.apply = 1;
        // A partial file, for example 400 bytes or 50 entries, is still applied but does not light
        // the lamp.
        if (bytes->size() >= kCoefFileBytes) s.load_lamp = kCoefLampFrames;
      }
    }
  }
  // The request is cleared whether the read worked or not, so a failed reload is not tried again
  // until it is asked for anew.
  s.reload_request = 0;
  coef_guard_x_ny_1(s.table);
  // apply may come from coef_start, coef_entry_step or a reload. Clearing it before coef_apply
  // gives one application per raise.
  if (s.apply == 1) {
    s.apply = 0;
    coef_apply(s.table, g);
  }
}

void coef_panel_frame(CoefState& s, CoefWriter write) {
  // label_refresh starts at 1, so the first frame writes the label before any row step has asked
  // for it.
  if (s.label_refresh == 1) {
    frame::format_text(s.label.data(), kCoefLabelChars, "%s", coef_row_label(s.row));
    s.label_refresh = 0;
  }
  // The save lamp is lit only when the writer returns true. The request is cleared either way, so
  // a failed save is not retried on its own.
  if (s.save_request == 1 && write != nullptr && write(s.table)) s.save_lamp = kCoefLampFrames;
  s.save_request = 0;
  // The countdown follows the lighting, so a save that succeeded leaves 17 frames on the lamp
  // after this call.
  if (s.save_lamp > 0) --s.save_lamp;
}

void coef_row_step(CoefState& s, int dir) {
  // A positive dir steps down the table, and zero or a negative dir steps up. Rows wrap: from 11
  // the next is 0, and from 0 the previous is 11, so rows 12..15 are never selected this way.
  int row = s.row + (dir > 0 ? 1 : -1);
  if (row < 0) row = kCoefLastRow;
  if (row > kCoefLastRow) row = 0;
  s.row = static_cast<std::int8_t>(row);
  s.label_refresh = 1;
}

void coef_entry_step(CoefState& s, int column, int dir, std::uint32_t flags) {
  // The flag is raised before the column check, so even a click outside 0..4 re-applies the table
  // at the end of the frame.
  s.apply = 1;
  if (column < 0 || column >= kCoefColumns) return;
  const double step = (flags & frame::kMouseRight) != 0 ? 10.0 : 1.0;
  // shown_row keeps a stray row from indexing past the table; a row of 13, for example, edits row
  // 0.
  double& v = s.table[coef_index(shown_row(s), column)];
  const double next = v + (dir > 0 ? step : -step);
  // A NaN entry can never be stepped away, because every sum with it is NaN and is refused.
  if (std::isfinite(next)) v = next;
}

double coef_shown(const CoefState& s, int column) {
  // Columns outside 0..4 show 0 instead of reading into a neighbouring row.
  if (column < 0 || column >= kCoefColumns) return 0.0;
  return s.table[coef_index(shown_row(s), column)];
}

}  // namespace autopilot
