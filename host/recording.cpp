/*
 * Turns recorder text into a Recording and drives the plot command. read() walks the text line by
 * line: '#' lines fill the title, names and units, and data lines go through parse_line, which
 * uses split to cut the fields, number for values, clock for the time of day and flag for 0/1
 * columns. It then finds falls in el_time, drops the torn line at each one by comparing
 * clock-minus-el_time offsets with neighbouring lines, and stable-sorts the rest by el_time.
 * command() parses its arguments, reads the file, resolves column names with column(), writes
 * plot_svg's output and prints the drop counts plus an optional min/max summary.
 */
#include "host/recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "host/strip_chart.h"
#include "platform/platform.h"

namespace host::recording {

namespace {

// The recorder's own names, in row column order; read() starts from these and falls back to them
// for any name a header leaves empty.
constexpr std::array<const char*, kColumns> kNames{
    "el_time", "time",    "m_kurs",    "kren",     "tang",      "alt_bar", "alt_r",  "IAS",
    "v_y",     "alpfa",   "n_y",       "kolonka",  "RV_pos",    "met",     "stab_pos", "el_pos",
    "RP_pos",  "flaps_pos", "COG",     "eng1_n1",  "eng1_n2",   "fuelflow", "latt",  "long",
    "on_ground", "AP_kren", "AP_tang", "AT",       "gear",      "spoilers", "OMI"};
constexpr std::array<const char*, kColumns> kUnits{
    "(sek)", "HH:MM:SS", "(deg)",  "(deg)", "(deg)",  "(m)",   "(m)",   "(km/h)",
    "(m/sek)", "(deg)", "(g)",     "(mm)",  "(deg)",  "(mm)",  "(deg)", "(deg)",
    "(deg)", "(deg)",   "(deg)",   "(rpm)", "(rpm)",  "(t/hour)", "(deg)", "(deg)",
    "", "", "", "", "", "", ""};
// From this index on, fields must be exactly "0" or "1", and plot_svg draws these columns as
// bands.
constexpr int kFirstFlag = 24;  // on_ground .. OMI: 0/1
constexpr std::size_t kMaxField = 400;  // "%4.5f" of the largest double is 315

// Splits at tabs: each field is followed by one. False when the count or
// the ending is wrong.
bool split(std::string_view line, std::array<std::string_view, kColumns>& out) {
  int n = 0;
  while (!line.empty()) {
    const std::size_t tab = line.find('\t');
    // Every field must end in a tab, so a line without its trailing tab fails here, and so does a
    // 32nd field.
    if (tab == std::string_view::npos || n == kColumns) return false;
    out[static_cast<std::size_t>(n++)] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  return n == kColumns;
}

// A number as the recorder writes one: optional padding blanks, then a
// decimal number, or nan, inf, -inf. Nothing may follow.
bool number(std::string_view f, double* v) {
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  // A field of blanks only is rejected, and the size cap stops an overlong field before from_chars
  // sees it.
  if (f.empty() || f.size() > kMaxField) return false;
  // "-nan" also reads as NaN; its sign is not kept.
  if (f == "nan" || f == "-nan") {
    *v = std::nan("");
    return true;
  }
  if (f == "inf" || f == "-inf") {
    *v = f[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  // from_chars takes no '+' and no leading '.'; the recorder writes neither
  // but a cut first field may start with '.', which is not its number.
  const auto r = std::from_chars(f.data(), f.data() + f.size(), *v);
  return r.ec == std::errc() && r.ptr == f.data() + f.size();
}

// Exactly HH:MM:SS with two digits in each part, e.g. "13:05:09" gives 13*3600 + 5*60 + 9 = 47109
// seconds.
bool clock(std::string_view f, double* seconds) {
  if (f.size() != 8 || f[2] != ':' || f[5] != ':') return false;
  int part[3];
  for (int k = 0; k < 3; ++k) {
    const char* p = f.data() + 3 * k;
    const auto r = std::from_chars(p, p + 2, part[k]);
    if (r.ec != std::errc() || r.ptr != p + 2) return false;
  }
  if (part[0] > 23 || part[1] > 59 || part[2] > 59) return false;
  *seconds = part[0] * 3600.0 + part[1] * 60.0 + part[2];
  return true;
}

bool flag(std::string_view f, double* v) {
  if (f != "0" && f != "1") return false;
  *v = f == "1" ? 1.0 : 0.0;
  return true;
}

bool parse_line(std::string_view line, std::array<double, kColumns>& row) {
  std::array<std::string_view, kColumns> f{};
  if (!split(line, f)) return false;
  // el_time must be finite and not negative because read() orders and splits passes by it; the
  // other number columns may hold nan or inf.
  if (!number(f[0], &row[0]) || !std::isfinite(row[0]) || row[0] < 0.0) return false;
  if (!clock(f[1], &row[1])) return false;
  for (int k = 2; k < kColumns; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (!(k < kFirstFlag ? number(f[i], &row[i]) : flag(f[i], &row[i]))) return false;
  }
  return true;
}

// The header line's fields after the '#'.
void header_fields(std::string_view line, std::array<std::string, kColumns>& out) {
  // Drops the '#'. Fields past the 31st are ignored, and entries for missing fields keep whatever
  // `out` already held.
  line.remove_prefix(1);
  for (int k = 0; k < kColumns && !line.empty(); ++k) {
    const std::size_t tab = line.find('\t');
    out[static_cast<std::size_t>(k)] = std::string(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
}

// Clock minus el_time, within the day: constant along a recording, while
// both run with simulated time.
double offset(const std::array<double, kColumns>& row) {
  // fmod keeps the sign of its first argument, so a clock of 3600 with el_time 100 gives 3500,
  // while el_time 4000 gives -400.
  return std::fmod(row[1] - row[0], 86400.0);
}

// Distance around the 24-hour circle: a = 10 and b = 86395 give fmod = 86385, so the result is
// min(86385, 15) = 15 seconds.
double offset_distance(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 86400.0);
  return std::min(d, 86400.0 - d);
}

}  // namespace

Recording read(std::string_view text) {
  Recording r;
  for (int k = 0; k < kColumns; ++k) {
    r.names[static_cast<std::size_t>(k)] = kNames[static_cast<std::size_t>(k)];
    r.units[static_cast<std::size_t>(k)] = kUnits[static_cast<std::size_t>(k)];
  }
  bool have_title = false;
  std::vector<std::array<double, kColumns>> lines;  // in file order
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '#') {
      if (line.starts_with("#el_time\t")) {
        header_fields(line, r.names);
        r.names[0] = "el_time";
      } else if (line.starts_with("#(sek)\t")) {
        header_fields(line, r.units);
      } else if (!have_title) {
        have_title = true;
        line.remove_prefix(1);
        if (!line.empty() && line.front() == '\t') line.remove_prefix(1);
        r.title = std::string(line);
      }
      continue;
    }
    std::array<double, kColumns> row{};
    if (parse_line(line, row)) {
      lines.push_back(row);
    } else {
      ++r.malformed;
    }
  }
  for (int k = 0; k < kColumns; ++k) {  // a name a header left empty
    auto i = static_cast<std::size_t>(k);
    if (r.names[i].empty()) r.names[i] = kNames[i];
  }

  // Pass boundaries: where el_time falls in file order. The torn line is the
  // one on either side of the fall whose clock does not match its el_time
  // as its neighbours' do (its first field lost leading characters).
  std::vector<bool> drop(lines.size(), false);
  // A fall, where el_time drops from line i-1 to line i, marks a pass boundary, and one of those
  // two lines may be the torn one.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!(lines[i][0] < lines[i - 1][0])) continue;
    auto deviation = [&](std::size_t k) {
      // Against the nearest lines on both sides that are not candidates.
      double best = HUGE_VAL;
      // Looks two lines away so the other candidate is never the reference. For k < 2 the index
      // becomes lines.size(), which the size check then skips.
      for (std::size_t j : {k >= 2 ? k - 2 : lines.size(), k + 2})
        if (j < lines.size()) best = std::min(best, offset_distance(offset(lines[k]), offset(lines[j])));
      // With no neighbour to compare against, the line counts as matching.
      return best == HUGE_VAL ? 0.0 : best;
    };
    const double before = deviation(i - 1);
    const double after = deviation(i);
    constexpr double kSlack = 1.5;  // whole seconds of the clock
    // When both candidates agree with their neighbours within the slack, the fall is a clean
    // boundary and nothing is dropped.
    if (std::max(before, after) <= kSlack) continue;
    // The line with the larger mismatch goes; e.g. before 0.2 and after 40 drops line i. On a tie
    // the earlier line is dropped.
    drop[before >= after ? i - 1 : i] = true;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (drop[i]) {
      ++r.torn;
    } else {
      r.rows.push_back(lines[i]);
    }
  }
  // A stable sort, so lines with equal el_time keep their file order.
  std::stable_sort(r.rows.begin(), r.rows.end(),
                   [](const auto& a, const auto& b) { return a[0] < b[0]; });
  return r;
}

int column(const Recording& r, std::string_view name) {
  for (int k = 0; k < kColumns; ++k)
    if (r.names[static_cast<std::size_t>(k)] == name) return k;
  return -1;
}

std::string plot_svg(const Recording& r, const std::vector<int>& columns, bool time_of_day) {
  std::vector<double> time;
  time.reserve(r.rows.size());
  for (const auto& row : r.rows) time.push_back(time_of_day ? row[1] : row[0]);
  std::vector<StripSeries> series;
  for (int k : columns) {
    // Indices outside 0..30 are skipped without notice.
    if (k < 0 || k >= kColumns) continue;
    const auto i = static_cast<std::size_t>(k);
    StripSeries s;
    s.name = r.names[i];
    s.unit = r.units[i];
    s.band = k >= kFirstFlag;
    for (const auto& row : r.rows) add_sample(s, row[i], true);
    series.push_back(std::move(s));
  }
  const std::string title = r.title.empty() ? "flight recording" : r.title;
  return strip_chart_svg(title, time, series,
                         time_of_day ? "time of day (s after midnight)" : "el_time (s)");
}

namespace {

const char* const kUsage =
    "usage: gaugehost plot FILE [--columns a,b,...] [--x el_time|time] [--out PLOT.svg] "
    "[--summary]\n";

std::vector<std::string> split_names(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    out.emplace_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

// A value option counts only when another argument follows it, so a trailing "--out" reaches the
// error branch. A second argument that is not an option is also an error.
int command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file, plot, columns_arg, x = "el_time";
  bool summary = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--columns" && has_value) {
      columns_arg = args[++i];
    } else if (a == "--x" && has_value) {
      x = args[++i];
    } else if (a == "--out" && has_value) {
      plot = args[++i];
    } else if (a == "--summary") {
      summary = true;
    } else if (file.empty() && !a.starts_with("--")) {
      file = a;
    } else {
      err << "gaugehost plot: unexpected '" << a << "'\n" << kUsage;
      return 2;
    }
  }
  if (file.empty() || (x != "el_time" && x != "time")) {
    err << kUsage;
    return 2;
  }
  const auto text = platform::read_file(file);
  if (!text) {
    err << "gaugehost plot: cannot read " << file << "\n";
    return 2;
  }
  const Recording r = read(*text);
  std::vector<int> columns;
  const std::vector<std::string> names =
      columns_arg.empty()
          ? std::vector<std::string>{"alt_bar", "alt_r", "IAS", "v_y", "kren", "tang", "m_kurs",
                                     "on_ground", "AP_kren", "AP_tang", "AT", "gear", "spoilers",
                                     "OMI"}
          : split_names(columns_arg);
  for (const std::string& n : names) {
    const int k = column(r, n);
    if (k < 0) {
      err << "gaugehost plot: no column '" << n << "'\n";
      return 2;
    }
    columns.push_back(k);
  }
  if (plot.empty()) {
    // The name is cut only if the last '.', '/' or '\\' is a dot: "rec.txt" gives "rec.svg", while
    // "dir.v/rec" gives "dir.v/rec.svg".
    const std::size_t dot = file.find_last_of("./\\");
    plot = (dot != std::string::npos && file[dot] == '.' ? file.substr(0, dot) : file) + ".svg";
  }
  if (!platform::write_file_atomic(plot, plot_svg(r, columns, x == "time"))) {
    err << "gaugehost plot: cannot write " << plot << "\n";
    return 2;
  }
  // Both kinds of drop are added into one total, then reported separately in the brackets.
  out << r.rows.size() << " lines plotted, " << r.malformed + r.torn << " dropped (" << r.malformed
      << " not 31 well-formed fields, " << r.torn << " torn at a pass boundary)\n";
  if (summary) {
    for (int k : columns) {
      const auto i = static_cast<std::size_t>(k);
      std::size_t count = 0;
      // Non-finite samples are left out of count, min and max, so a column of only nan prints
      // "none" for both.
      double lo = HUGE_VAL, hi = -HUGE_VAL;
      for (const auto& row : r.rows) {
        if (!std::isfinite(row[i])) continue;
        ++count;
        lo = std::min(lo, row[i]);
        hi = std::max(hi, row[i]);
      }
      out << r.names[i] << "\tcount " << count << "\tmin " << (count ? shortest(lo) : "none")
          << "\tmax " << (count ? shortest(hi) : "none") << "\n";
    }
  }
  out << "plot: " << plot << "\n";
  return 0;
}

}  // namespace host::recording
