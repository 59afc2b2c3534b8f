// A strip chart of sampled values against time, as SVG, and the same
// samples as CSV: one strip per series, stacked over one shared time axis.
// Independent of the world and the scenario, for every recorder to use.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct StripSeries {
  std::string name;  // as written; the CSV header and the strip's label
  std::string unit;  // "" for none
  std::vector<double> values;  // one per time sample
  std::vector<bool> absent;    // true: no value in that sample
  // A flag drawn as bands: a filled bar over each run of samples that are
  // not 0 (to the next sample's time), instead of a line.
  bool band = false;
};

// Appends one sample (absent when `present` is false).
void add_sample(StripSeries& s, double value, bool present);

// RFC 4180: header `time` and each series' name, one row per sample;
// numbers in the shortest form that reads back exactly, `none` for an
// absent value.
std::string strip_chart_csv(std::span<const double> time, std::span<const StripSeries> series);

// The chart: per strip its name and unit, its range labelled at top and
// bottom (widened when flat), one polyline broken only where a value is
// absent or non-finite, at most two points (the min and the max) per pixel
// column, or for a band series its bars; a time axis with ticks, labelled
// `time_label`.
std::string strip_chart_svg(std::string_view title, std::span<const double> time,
                            std::span<const StripSeries> series,
                            std::string_view time_label = "time (s)");

// The shortest text of `v` that reads back to the same double.
std::string shortest(double v);

}  // namespace host
