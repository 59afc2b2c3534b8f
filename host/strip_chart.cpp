/*
 * Turns per-sample series over one time column into either CSV text or an SVG chart. add_sample
 * keeps each series' values and absent flags the same length and stores 0 for an absent sample;
 * both writers treat an index past values, or one flagged absent, as missing. The CSV has one CRLF
 * row per time, with shortest round-trip numbers and none in missing cells. The SVG stacks one
 * strip per series, each scaled to its own finite range, over a shared time axis: band series
 * become bars where non-zero, the rest become polylines thinned to a min and a max per pixel
 * column.
 */
#include "host/strip_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace host {
namespace {

// The page size follows from these: width 150+900+30 = 1080 px and height 40 + strips x (90+16) +
// 40, so three strips give 398 px.
constexpr int kPlotWidth = 900;   // px of the time axis
constexpr int kLeft = 150;        // px for the strips' labels
constexpr int kRight = 30;
constexpr int kTop = 40;          // px for the title
constexpr int kStripHeight = 90;
constexpr int kStripGap = 16;
constexpr int kAxisHeight = 40;

std::string escape_xml(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters have no place in XML 1.0 text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
          out += ' ';
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string csv_field(std::string_view s) {
  // Quoted only when needed, with inner quotes doubled: a"b becomes "a""b".
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A short label for an axis (at most 6 significant digits).
std::string label(double v) {
  char buf[32];
  // General format at precision 6, so 12345678 prints as 1.23457e+07 and 0.5 as 0.5.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

std::string px(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::round(v * 10.0) / 10.0,
                               std::chars_format::fixed, 1);
  return std::string(buf, r.ptr);
}

// A tick step of 1, 2 or 5 x 10^k giving at most about ten ticks.
double tick_step(double span) {
  // Zero, negative or non-finite spans fall back to a step of 1.
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  const double raw = span / 10.0;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  // Takes the smallest of 1, 2, 5 or 10 times the power of ten that is not below a tenth of the
  // span: a span of 37 gives raw 3.7, mag 1 and a step of 5.
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * mag >= raw) return m * mag;
  return 10.0 * mag;
}

}  // namespace

void add_sample(StripSeries& s, double value, bool present) {
  // An absent sample keeps its slot, so indexes stay aligned with the time column.
  s.values.push_back(present ? value : 0.0);
  s.absent.push_back(!present);
}

namespace {

void append_shortest(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "nan";
  } else if (std::isinf(v)) {
    out += v > 0 ? "inf" : "-inf";
  } else {
    char buf[32];
    // to_chars without a format gives the shortest text that reads back as the same double, e.g.
    // 0.1 prints as 0.1.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  }
}

}  // namespace

std::string shortest(double v) {
  std::string out;
  append_shortest(out, v);
  return out;
}

std::string strip_chart_csv(std::span<const double> time, std::span<const StripSeries> series) {
  std::string out = "time";
  for (const StripSeries& s : series) {
    out += ',';
    out += csv_field(s.name);
  }
  out += "\r\n";
  // Reserves about 20 characters per cell as an estimate; rows follow time, so values past its end
  // are not written.
  out.reserve(out.size() + time.size() * (series.size() + 1) * 20);
  for (std::size_t i = 0; i < time.size(); ++i) {
    append_shortest(out, time[i]);
    for (const StripSeries& s : series) {
      out += ',';
      // An absent vector shorter than values counts the samples it lacks as present.
      const bool absent = i >= s.values.size() || (i < s.absent.size() && s.absent[i]);
      if (absent) {
        out += "none";
      } else {
        append_shortest(out, s.values[i]);
      }
    }
    out += "\r\n";
  }
  return out;
}

std::string strip_chart_svg(std::string_view title, std::span<const double> time,
                            std::span<const StripSeries> series, std::string_view time_label) {
  const int n_strips = static_cast<int>(series.size());
  const int width = kLeft + kPlotWidth + kRight;
  const int height = kTop + n_strips * (kStripHeight + kStripGap) + kAxisHeight;
  double t0 = 0.0, t1 = 1.0;
  bool any_time = false;
  // Only finite times set the range; with none it stays 0 to 1, and a single time t gives t to
  // t+1.
  for (double t : time) {
    if (!std::isfinite(t)) continue;
    if (!any_time) t0 = t1 = t;
    any_time = true;
    t0 = std::min(t0, t), t1 = std::max(t1, t);
  }
  if (!(t1 > t0)) t1 = t0 + 1.0;
  // Maps t0 to column 0 and t1 to column 899: times 0 to 9 give a scale of 899/9, and t = 4.5
  // falls in column floor(449.5) = 449.
  const double x_scale = (kPlotWidth - 1) / (t1 - t0);
  auto column = [&](double t) {
    const double c = std::clamp(std::floor((t - t0) * x_scale), 0.0, kPlotWidth - 1.0);
    return static_cast<int>(c);
  };

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
         " " + std::to_string(height) + "\" font-family=\"sans-serif\" font-size=\"11\">\n";
  out += "<title>" + escape_xml(title) + "</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  out += "<text class=\"title\" x=\"" + std::to_string(width / 2) +
         "\" y=\"24\" text-anchor=\"middle\" font-size=\"15\">" + escape_xml(title) + "</text>\n";

  for (int k = 0; k < n_strips; ++k) {
    const StripSeries& s = series[static_cast<std::size_t>(k)];
    const int top = kTop + k * (kStripHeight + kStripGap);
    const int bottom = top + kStripHeight;
    // A sample is drawn only if it is in range, not flagged, and both its value and its time are
    // finite.
    auto present = [&](std::size_t i) {
      return i < s.values.size() && !(i < s.absent.size() && s.absent[i]) &&
             std::isfinite(s.values[i]) && std::isfinite(i < time.size() ? time[i] : NAN);
    };
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (std::size_t i = 0; i < time.size(); ++i)
      if (present(i)) lo = std::min(lo, s.values[i]), hi = std::max(hi, s.values[i]);
    if (!(lo <= hi)) lo = 0.0, hi = 1.0;  // nothing to draw
    // A flat or nearly flat range is padded so the line sits mid-strip: a constant 500 pads by 5
    // to 495..505, and a constant 0 pads by 1 to -1..1.
    if (!(hi - lo > 1e-12 * std::max(1.0, std::fabs(hi)))) {
      const double pad = std::max(1.0, std::fabs(hi) * 0.01);
      lo -= pad, hi += pad;
    }
    // y_of puts lo on the strip's bottom edge and hi on its top edge.
    const double y_scale = kStripHeight / (hi - lo);
    auto y_of = [&](double v) { return bottom - (v - lo) * y_scale; };

    out += "<g class=\"strip\">\n";
    out += "<rect x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(top) +
           "\" width=\"" + std::to_string(kPlotWidth) + "\" height=\"" +
           std::to_string(kStripHeight) + "\" fill=\"none\" stroke=\"#bbb\"/>\n";
    out += "<text class=\"name\" x=\"8\" y=\"" + std::to_string(top + kStripHeight / 2) + "\">" +
           escape_xml(s.name) + "</text>\n";
    out += "<text class=\"unit\" x=\"8\" y=\"" + std::to_string(top + kStripHeight / 2 + 14) +
           "\" fill=\"#555\">" + escape_xml(s.unit) + "</text>\n";
    out += "<text class=\"max\" x=\"" + std::to_string(kLeft - 4) + "\" y=\"" +
           std::to_string(top + 10) + "\" text-anchor=\"end\">" + label(hi) + "</text>\n";
    out += "<text class=\"min\" x=\"" + std::to_string(kLeft - 4) + "\" y=\"" +
           std::to_string(bottom) + "\" text-anchor=\"end\">" + label(lo) + "</text>\n";

    if (s.band) {
      // A bar from each sample that is not 0 to the next sample's time.
      const std::string band_top = std::to_string(top + kStripHeight / 4);
      const std::string band_height = std::to_string(kStripHeight / 2);
      std::size_t i = 0;
      while (i < time.size()) {
        if (!present(i) || s.values[i] == 0.0) {
          ++i;
          continue;
        }
        // A run is a stretch of consecutive drawn non-zero samples. Its bar ends at the time of
        // the sample that broke the run, or at the last sample's time when the run reaches the end
        // or that time is not finite, and it is at least 1 px wide.
        const std::size_t first = i;
        while (i < time.size() && present(i) && s.values[i] != 0.0) ++i;
        const double x0 = kLeft + (time[first] - t0) * x_scale;
        const double end_t = i < time.size() && std::isfinite(time[i]) ? time[i] : time[i - 1];
        const double x1 = std::max(kLeft + (end_t - t0) * x_scale, x0 + 1.0);
        out += "<rect class=\"band\" x=\"" + px(x0) + "\" y=\"" + band_top + "\" width=\"" +
               px(x1 - x0) + "\" height=\"" + band_height + "\" fill=\"#e0a030\"/>\n";
      }
      // Band strips close their group here and skip the polyline drawing.
      out += "</g>\n";
      continue;
    }
    // Per pixel column the min and the max, in the order they came; a
    // polyline ends where a value is absent or non-finite.
    std::string points;
    auto flush_line = [&] {
      if (!points.empty())
        out += "<polyline fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"1\" points=\"" +
               points + "\"/>\n";
      points.clear();
    };
    int col = -1;
    double cmin = 0.0, cmax = 0.0;
    std::size_t imin = 0, imax = 0;
    auto flush_column = [&] {
      if (col < 0) return;
      const std::string x = std::to_string(kLeft + col);
      // Min and max are emitted in sample order, so a spike keeps its direction: samples 3, 7, 1
      // in one column give max 7 (index 1) before min 1 (index 2), and a single point when min
      // equals max.
      const double first = imin <= imax ? cmin : cmax;
      const double second = imin <= imax ? cmax : cmin;
      if (!points.empty()) points += ' ';
      points += x + "," + px(y_of(first));
      if (second != first) points += " " + x + "," + px(y_of(second));
      col = -1;
    };
    for (std::size_t i = 0; i < time.size(); ++i) {
      // A missing sample ends the current polyline, and the next drawn sample starts a new one.
      if (!present(i)) {
        flush_column();
        flush_line();
        continue;
      }
      const int c = column(time[i]);
      const double v = s.values[i];
      if (c != col) {
        flush_column();
        col = c, cmin = cmax = v, imin = imax = i;
      } else {
        if (v < cmin) cmin = v, imin = i;
        if (v > cmax) cmax = v, imax = i;
      }
    }
    flush_column();
    flush_line();
    out += "</g>\n";
  }

  // The time axis.
  const int axis = kTop + n_strips * (kStripHeight + kStripGap);
  out += "<g class=\"axis\">\n";
  out += "<line x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(axis) + "\" x2=\"" +
         std::to_string(kLeft + kPlotWidth) + "\" y2=\"" + std::to_string(axis) +
         "\" stroke=\"black\"/>\n";
  const double step = tick_step(t1 - t0);
  // Ticks start at the first multiple of step at or above t0 and stop past t1, allowing a
  // billionth of a step.
  const double first = std::ceil(t0 / step) * step;
  for (int k = 0; k <= 20; ++k) {  // at most about ten ticks; a bound for absurd spans
    const double t = first + k * step;
    if (t > t1 + step * 1e-9) break;
    const std::string x = px(kLeft + (t - t0) * x_scale);
    out += "<line x1=\"" + x + "\" y1=\"" + std::to_string(axis) + "\" x2=\"" + x + "\" y2=\"" +
           std::to_string(axis + 5) + "\" stroke=\"black\"/>\n";
    // A tick within a billionth of a step of zero is labelled 0, so accumulated rounding does not
    // print a tiny value.
    out += "<text x=\"" + x + "\" y=\"" + std::to_string(axis + 17) +
           "\" text-anchor=\"middle\">" + label(std::fabs(t) < step * 1e-9 ? 0.0 : t) +
           "</text>\n";
  }
  out += "<text x=\"" + std::to_string(kLeft + kPlotWidth / 2) + "\" y=\"" +
         std::to_string(axis + 33) + "\" text-anchor=\"middle\">" + escape_xml(time_label) + "</text>\n";
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace host
