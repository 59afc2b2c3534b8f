// The flight recorder's text files, read back for people:
// `gaugehost plot FILE [--columns a,b,...] [--x el_time|time] [--out PLOT.svg]
// [--summary]`.
//
// A recording is tab-separated text: up to three header lines starting with
// '#' (a title, the column names, their units), then data lines of 31
// fields, each followed by a tab. The reader takes LF and CR LF, `nan` and
// infinities in a field (gaps in a trace), a file without its header (the
// recorder's own names then), and a wrapped file: the recorder rewinds after
// 10000 lines and overwrites old lines in place, which leaves the torn tail
// of an old line at each pass boundary and lines of an earlier pass behind
// the newest. Lines are ordered by el_time; lines that are not 31
// well-formed fields, and the torn line at a pass boundary, are dropped and
// counted.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace host::recording {

inline constexpr int kColumns = 31;

struct Recording {
  std::string title;  // header line 1 without its '#' and tab; "" when absent
  std::array<std::string, kColumns> names{};
  std::array<std::string, kColumns> units{};
  // One row per kept line, ordered by el_time (the first column); the
  // second column is the time of day in seconds.
  std::vector<std::array<double, kColumns>> rows;
  int malformed = 0;  // lines that are not 31 well-formed fields
  int torn = 0;       // well-formed lines dropped at a pass boundary
};

// Never fails: what cannot be read is counted and dropped.
Recording read(std::string_view text);

// Index of a column by name (as header line 2 gives it, or the recorder's
// own); -1 when there is none.
int column(const Recording& r, std::string_view name);

// The plot: one strip per column over el_time or the time of day, 0/1
// columns as bands.
std::string plot_svg(const Recording& r, const std::vector<int>& columns, bool time_of_day);

// `gaugehost plot ARGS...`; returns the exit status (0 done, 2 a usage or
// file error).
int command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace host::recording
