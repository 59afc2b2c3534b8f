/*
 * Draws artwork for every picture of a loaded gauge module with cairo and writes it out. generate
 * turns each gauge model into a GaugeArt of element rectangles, picture counts and captions. It
 * draws each picture once per resource id on a Canvas and keeps the images per element. It then
 * writes each image as a BMP and a PNG named by its id in four hex digits, composes every gauge at
 * rest into gauges/, tiles those on a contact sheet, and writes the art.json and art.rc listings
 * last. The shape a picture gets follows from the element's kind and label, and from the mouse
 * areas whose centres lie in its rectangle.
 */
#include "host/art.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <set>
#include <utility>

#include "frame/text.h"
#include "host/bitmap.h"
#include "host/info.h"
#include "host/lexer.h"
#include "platform/platform.h"

namespace host::art {
namespace {

using bitmap::Image;
using bitmap::Rgb;

// Colours: a cockpit of the era, grey-green panels, white markings, amber and
// red lenses. None is pure black.
constexpr Rgb kPanel{58, 70, 62};
// kPanelLight draws the outer frame line and the dial rings, kPanelDark the inner frame line.
constexpr Rgb kPanelLight{84, 98, 88};
constexpr Rgb kPanelDark{36, 44, 39};
constexpr Rgb kMarking{235, 235, 222};
constexpr Rgb kAmber{255, 176, 0};
constexpr Rgb kAmberDark{72, 52, 18};
constexpr Rgb kRed{232, 44, 30};
constexpr Rgb kRedDark{76, 24, 20};
constexpr Rgb kWindow{20, 24, 22};
constexpr Rgb kMetal{150, 156, 150};
constexpr Rgb kGuard{200, 40, 32};
constexpr Rgb kKnob{30, 34, 32};
constexpr Rgb kWhite{250, 250, 240};
constexpr Rgb kDim{190, 190, 178};
constexpr Rgb kSheet{96, 106, 100};
constexpr Rgb kOutline{110, 116, 112};

constexpr const char* kFont = "DejaVu Sans";
constexpr double kPi = std::numbers::pi;

// Cairo takes colour channels as 0..1, so each byte is divided by 255.
void colour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// A cairo surface and its context; transparent until drawn on.
class Canvas {
 public:
  // Sides are clamped to 1..kMaxSide. w_ and h_ are declared before s_ and cr_, so the surface is
  // created from the clamped sizes.
  Canvas(int w, int h)
      : w_(std::clamp(w, 1, kMaxSide)),
        h_(std::clamp(h, 1, kMaxSide)),
        s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_)),
        cr_(cairo_create(s_)) {
    // Grey antialiasing without hinting lets text keep its exact fractional size and place. The
    // context keeps the options, so the object is destroyed straight away.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    cairo_select_font_face(cr_, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  }
  // The context is released before the surface it draws on.
  ~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(s_);
  }
  // A copy would release the same cairo objects twice.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return s_; }
  int w() const { return w_; }
  int h() const { return h_; }

  // The pixels as the simulator takes them: a pixel more than half covered
  // keeps its colour (never pure black), the rest is black, transparent.
  Image image() const {
    // Pending drawing must reach the pixel memory before that memory is read directly.
    cairo_surface_flush(s_);
    Image img;
    img.width = w_;
    img.height = h_;
    img.pixels.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
    const unsigned char* data = cairo_image_surface_get_data(s_);
    const int stride = cairo_image_surface_get_stride(s_);
    for (int y = 0; y < h_; ++y) {
      // Rows are found by stride, which may exceed four bytes per pixel of width.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < w_; ++x) {
        const std::uint32_t p = row[x];
        // ARGB32 stores each pixel as a native 32-bit word, with alpha in the top byte and the
        // colours premultiplied by it.
        const std::uint32_t a = p >> 24;
        Rgb c{};
        if (a >= 128) {
          auto un = [a](std::uint32_t v) {
            // Undoes the premultiplication with rounding: a channel of 64 at alpha 128 gives (64 ×
            // 255 + 64) / 128 = 128; the min caps any rounding above 255.
            return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
          };
          c = Rgb{un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF)};
          // Black means transparent to the simulator, so a drawn black pixel is nudged to 1,1,1.
          if (c.r == 0 && c.g == 0 && c.b == 0) c = Rgb{1, 1, 1};
        }
        img.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)] = c;
      }
    }
    return img;
  }

 private:
  int w_, h_;
  cairo_surface_t* s_;
  cairo_t* cr_;
};

// Cairo's PNG write callback: it appends each chunk to the std::string passed as the closure and
// always reports success.
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Copies `img` into an ARGB surface of its size, black transparent.
void fill_surface(cairo_surface_t* s, const Image& img) {
  // Flushing before the pixels are written directly, and marking the surface dirty afterwards,
  // keeps cairo and the raw memory in step.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < img.width; ++x) {
      const Rgb c = img.at(x, y);
      // Black becomes alpha 0; every other colour is fully opaque, where premultiplied and
      // straight values agree.
      row[x] = (c.r | c.g | c.b) == 0 ? 0u
                                       : (0xFF000000u | (std::uint32_t{c.r} << 16) |
                                          (std::uint32_t{c.g} << 8) | c.b);
    }
  }
  cairo_surface_mark_dirty(s);
}

// A PNG of `img` with black transparent, as a browser shows it over others.
std::string encode_png(const Image& img) {
  // The surface has the image's size, since fill_surface indexes it by the image's width and
  // height.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
  fill_surface(s, img);
  std::string out;
  cairo_surface_write_to_png_stream(s, append_png, &out);
  cairo_surface_destroy(s);
  return out;
}

std::string encode_png(const Canvas& c) { return encode_png(c.image()); }

// Text -----------------------------------------------------------------------

// Draws `text` centred on (cx, cy) as large as fits `maxw` x `maxh`, on two
// lines when that is larger. Nothing when it would be too small to read.
void fit_text(cairo_t* cr, const std::string& text, double cx, double cy, double maxw,
              double maxh, Rgb c, double min_size = 5.0) {
  // Empty text, or a box under 2 px either way, draws nothing.
  if (text.empty() || maxw < 2 || maxh < 2) return;
  auto size_for = [&](const std::string& line, double height) {
    cairo_set_font_size(cr, 100.0);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, line.c_str(), &ext);
    const double w100 = std::max(ext.x_advance, 1.0);
    return std::min(height, 100.0 * maxw / w100);
  };
  std::vector<std::string> lines{text};
  // A single line may take 80 % of the height.
  double size = size_for(text, maxh * 0.8);
  const std::size_t mid = text.size() / 2;
  std::size_t split = std::string::npos;
  // Searches outward from the middle for the nearest space, right before left at each distance.
  // "FUEL PUMP ON" (mid 6) finds the space at 4 and splits into "FUEL" and "PUMP ON".
  for (std::size_t d = 0; d <= mid && split == std::string::npos; ++d) {
    if (mid + d < text.size() && text[mid + d] == ' ') split = mid + d;
    else if (d <= mid && text[mid - d] == ' ') split = mid - d;
  }
  // A split at 0 would leave the first line empty.
  if (split != std::string::npos && split > 0) {
    const std::string a = text.substr(0, split), b = text.substr(split + 1);
    // Each of the two lines gets 42 % of the height. Two lines replace one only when their size is
    // more than 20 % larger.
    const double two = std::min(size_for(a, maxh * 0.42), size_for(b, maxh * 0.42));
    if (two > size * 1.2) {
      size = two;
      lines = {a, b};
    }
  }
  // Checked after the layout is chosen, so text too small on one line can still show on two.
  if (size < min_size) return;
  colour(cr, c);
  cairo_set_font_size(cr, size);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const double line_h = size * 1.05;
  // The block of lines is centred on cy. Each baseline sits at its line's middle plus half of
  // ascent minus descent, which centres the font's glyph box. Each line is centred on cx by its
  // advance.
  double y = cy - line_h * static_cast<double>(lines.size()) / 2.0;
  for (const auto& line : lines) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, line.c_str(), &ext);
    cairo_move_to(cr, cx - ext.x_advance / 2.0, y + line_h / 2.0 + (fe.ascent - fe.descent) / 2.0);
    cairo_show_text(cr, line.c_str());
    y += line_h;
  }
}

// Underscores become spaces and letters become upper case: "fuel_pump" gives "FUEL PUMP".
std::string upper_spaced(std::string s) {
  for (char& ch : s) {
    if (ch == '_') ch = ' ';
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return s;
}

// True when the last occurrence of `marker` is followed by one or more characters, all digits;
// `at` then gets the marker's start. "alt_d3" gives 3, while "alt_d" and "alt_dx" give false and
// leave `at` untouched.
bool ends_with_digit_suffix(const std::string& s, const char* marker, std::size_t* at) {
  const std::size_t p = s.rfind(marker);
  if (p == std::string::npos || p + std::strlen(marker) >= s.size()) return false;
  for (std::size_t i = p + std::strlen(marker); i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  *at = p;
  return true;
}

// A drum is a moving image whose label ends in "_d" and digits; its strip shows digits instead of
// ticks.
bool is_drum(const std::string& label) {
  std::size_t at = 0;
  return ends_with_digit_suffix(label, "_d", &at);
}

// rfind from position 0 can only match there, so this is a prefix test.
bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Geometry --------------------------------------------------------------------

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
  // Half-open: a point on the right or bottom edge is outside.
  bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

Rect rect_of(const PixelBox& b) { return Rect{double(b.x), double(b.y), double(b.w), double(b.h)}; }
Rect rect_of(const frame::MouseArea& a) { return Rect{double(a.x), double(a.y), double(a.w), double(a.h)}; }

// The radius is capped at half the shorter side. The corners run clockwise on screen from the top
// right, and the new sub-path keeps cairo from joining the outline to the current point.
void rounded(cairo_t* cr, Rect r, double rad) {
  rad = std::min({rad, r.w / 2, r.h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.x + r.w - rad, r.y + rad, rad, -kPi / 2, 0);
  cairo_arc(cr, r.x + r.w - rad, r.y + r.h - rad, rad, 0, kPi / 2);
  cairo_arc(cr, r.x + rad, r.y + r.h - rad, rad, kPi / 2, kPi);
  cairo_arc(cr, r.x + rad, r.y + rad, rad, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// What the art knows of one gauge, from its records.
struct ElementArt {
  const ElementInfo* info = nullptr;
  Rect box;            // the picture's rectangle in gauge pixels
  int w = 1, h = 1;    // picture size (a drum strip is 11 windows tall)
  // Picture p takes the record's resource id plus p.
  std::uint32_t pictures = 0;
  // Set for an icon that covers the whole gauge at its origin and has no value callback; it
  // carries the markings drawn over everything else.
  bool lettering = false;
  // Taken from the first area tooltip in the rectangle that yields a caption, else from the label.
  std::string caption;
};

struct GaugeArt {
  const GaugeModel* model = nullptr;
  int w = 1, h = 1;
  std::vector<ElementArt> elements;  // tree order, root first
};

// Areas whose centre lies in `r`.
std::vector<const AreaInfo*> areas_in(const GaugeModel& g, const Rect& r) {
  // An area counts for a rectangle when its centre lies inside. Empty areas never count, and one
  // area may belong to several overlapping elements.
  std::vector<const AreaInfo*> out;
  for (const AreaInfo& a : g.areas) {
    const Rect ar = rect_of(*a.record);
    if (ar.w > 0 && ar.h > 0 && r.contains(ar.cx(), ar.cy())) out.push_back(&a);
  }
  return out;
}

std::string element_caption(const GaugeModel& g, const ElementArt& e) {
  for (const AreaInfo* a : areas_in(g, e.box))
    if (!a->tooltip.empty()) {
      std::string t = caption_from_tooltip(a->tooltip);
      if (!t.empty()) return t;
    }
  return caption_from_label(e.info->label);
}

bool is_lamp(const ElementArt& e) { return e.info->kind == frame::kIcon && starts_with(e.info->label, "lamp_"); }

// A lamp that warns gets a red lens. The label, the meaning and the tooltips of its areas are
// lower-cased and searched for each listed word, which also matches inside longer words.
bool warns(const GaugeModel& g, const ElementArt& e) {
  std::string words = lower(e.info->label + " " + e.info->meaning);
  for (const AreaInfo* a : areas_in(g, e.box)) words += " " + lower(a->tooltip);
  for (const char* w : {"fail", "warn", "alarm", "fire", "danger", "otkaz", "avar", "pozhar"})
    if (words.find(w) != std::string::npos) return true;
  return false;
}

// A round step that cuts `span` into 4 to 12 parts.
double nice_step(double span) {
  // span must be positive and finite; draw_dials passes hi − lo of a scale whose hi is above lo.
  double step = std::pow(10.0, std::floor(std::log10(span)));
  for (const double f : {1.0, 2.0, 5.0, 10.0}) {
    if (span / (step * f) <= 12.0) return step * f;
  }
  return step * 10.0;
}

// A control whose areas no picture covers (a knob that does not turn, a
// button, a click spot): the background draws it.
struct BareControl {
  // The area label without its "=value" and without an "_inc" or "_dec" ending; areas sharing a
  // stem form one control.
  std::string stem;
  // Grows to the bounding box of all of the control's uncovered areas.
  Rect box;
  // Set when any of those areas steps, which makes the background draw a knob.
  bool steps = false;
  std::string caption;
};

std::string area_stem(const std::string& label, bool* steps) {
  // "flaps=15" gives "flaps"; "hdg_inc" gives "hdg" and sets *steps, which is never cleared here.
  std::string s = label.substr(0, label.find('='));
  for (const char* step : {"_dec", "_inc"}) {
    if (s.size() > 4 && s.compare(s.size() - 4, 4, step) == 0) {
      s.resize(s.size() - 4);
      *steps = true;
    }
  }
  return s;
}

std::vector<BareControl> bare_controls(const GaugeArt& g) {
  // Controls come out in the order in which their first areas appear in the model.
  std::vector<BareControl> out;
  for (const AreaInfo& a : g.model->areas) {
    const Rect r = rect_of(*a.record);
    if (r.w < 1 || r.h < 1) continue;
    // An area is covered when it overlaps, by a strict rectangle test, any element below the root
    // other than lettering or a string window.
    const bool covered = std::any_of(g.elements.begin(), g.elements.end(), [&](const ElementArt& e) {
      return e.info->depth > 0 && !e.lettering && e.info->kind != frame::kString &&
             e.box.x < r.x + r.w && r.x < e.box.x + e.box.w && e.box.y < r.y + r.h &&
             r.y < e.box.y + e.box.h;
    });
    if (covered) continue;
    bool steps = false;
    const std::string stem = area_stem(a.label, &steps);
    // A later area with a stem already seen widens that control instead of adding another.
    auto it = std::find_if(out.begin(), out.end(), [&](const BareControl& b) { return b.stem == stem; });
    if (it == out.end()) {
      std::string caption = caption_from_tooltip(a.tooltip);
      if (caption.empty()) caption = caption_from_label(stem);
      out.push_back(BareControl{stem, r, steps, caption});
      continue;
    }
    const double x0 = std::min(it->box.x, r.x), y0 = std::min(it->box.y, r.y);
    const double x1 = std::max(it->box.x + it->box.w, r.x + r.w), y1 = std::max(it->box.y + it->box.h, r.y + r.h);
    it->box = Rect{x0, y0, x1 - x0, y1 - y0};
    it->steps = it->steps || steps;
  }
  return out;
}

// Drawing rules -----------------------------------------------------------------

// The dials behind a gauge's needles: one per pivot, ticks over the needle's
// range where its meaning gives one.
void draw_dials(cairo_t* cr, const GaugeArt& g, bool face) {
  // One dial per pivot. Its radius comes from the longest needle, and its tick range and scale
  // from the first needle whose meaning gives them.
  struct Dial {
    double radius = 0;
    std::optional<std::pair<double, double>> range;
    std::optional<ReadingScale> scale;
  };
  // Keyed by pivot position, so needles that turn about the same point share one dial.
  std::map<std::pair<int, int>, Dial> dials;
  for (const ElementArt& e : g.elements) {
    if (e.info->kind != frame::kNeedle) continue;
    const frame::PixPoint p = e.info->record->position;
    // The needle's length from pivot to tip, at least 4 px.
    const double r = std::max(e.box.w - e.info->record->pivot.x, 4.0);
    Dial& d = dials[{p.x, p.y}];
    d.radius = std::max(d.radius, r);
    if (!d.range) d.range = needle_range(e.info->meaning);
    if (!d.scale) d.scale = reading_scale(e.info->meaning);
  }
  for (const auto& [pt, dial] : dials) {
    const Dial& d = dial;
    // The ring lies 3 px outside the longest tip.
    const double cx = pt.first, cy = pt.second, r = d.radius + 3;
    // Only the face pass fills the dark disc and its ring; the ticks below are drawn in either
    // pass.
    if (face) {
      cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
      colour(cr, kWindow);
      cairo_fill_preserve(cr);
      colour(cr, kPanelLight);
      cairo_set_line_width(cr, std::max(1.5, r / 30));
      cairo_stroke(cr);
    }
    // A reading scale wins over a plain range and gets numbers; a range draws unlabelled ticks
    // only.
    if (d.scale) {
      // Ticks at round readings, numbered at every other one.
      const ReadingScale& sc = *d.scale;
      // Half the round step: for readings 0..300, nice_step gives 100, so ticks fall every 50 and
      // numbers at 0, 100, 200 and 300.
      const double step = nice_step(sc.hi - sc.lo) / 2;
      colour(cr, kMarking);
      int i = 0;
      // Starts at the first multiple of step at or above lo. The 1e-6 tolerance lets hi itself be
      // reached after repeated sums, and at most 64 ticks are drawn.
      for (double v = std::ceil(sc.lo / step) * step; v <= sc.hi + step * 1e-6 && i < 64; v += step, ++i) {
        // The scale's angle in radians. Cairo measures from +x toward +y, which is clockwise on
        // screen. With k 0.9 and c −135, reading 150 points along +x.
        const double a = (v * sc.k + sc.c) * kPi / 180.0;
        // Major at even multiples of step: 100 / 50 = 2 is major and 50 / 50 = 1 is minor. fabs
        // makes negative readings alternate the same way.
        const bool major = std::fmod(std::fabs(v / step), 2.0) < 0.5;
        const double r0 = r * (major ? 0.82 : 0.89);
        cairo_set_line_width(cr, std::max(1.0, r / (major ? 40 : 80)));
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + r * 0.96 * std::cos(a), cy + r * 0.96 * std::sin(a));
        cairo_stroke(cr);
        if (major)
          fit_text(cr, frame::format_string("%g", v), cx + r * 0.66 * std::cos(a),
                   cy + r * 0.66 * std::sin(a), r * 0.3, r * 0.16, kMarking, 4.0);
      }
      continue;
    }
    if (!d.range) continue;
    const double lo = d.range->first, hi = d.range->second;
    // A range of 359° or more is a full turn, with 12 major ticks; its last tick is dropped
    // because it would fall on the first. 0..360 gives 60 ticks 6° apart, major every 30°.
    const bool full = hi - lo >= 359.0;
    const int majors = full ? 12 : 10;
    const int minors = majors * 5;
    colour(cr, kMarking);
    for (int i = 0; i <= minors - (full ? 1 : 0); ++i) {
      const double a = (lo + (hi - lo) * i / minors) * kPi / 180.0;
      const bool major = i % 5 == 0;
      const double r0 = r * (major ? 0.80 : 0.88);
      cairo_set_line_width(cr, std::max(1.0, r / (major ? 40 : 80)));
      cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
      cairo_line_to(cr, cx + r * 0.96 * std::cos(a), cy + r * 0.96 * std::sin(a));
      cairo_stroke(cr);
    }
  }
}

// Captions of the controls and the gauge's markings, in `c` (the background
// draws them in white, the lettering layer likewise on black).
void draw_markings(cairo_t* cr, const GaugeArt& g, Rgb c) {
  // Integer rectangles already captioned, so elements sharing one get a single caption.
  std::set<std::tuple<int, int, int, int>> done;
  for (const ElementArt& e : g.elements) {
    // Needles, sprites, lamps, string windows and lettering carry no caption here.
    if (e.info->depth == 0 || e.lettering || e.info->kind == frame::kString ||
        e.info->kind == frame::kNeedle || e.info->kind == frame::kSprite || is_lamp(e))
      continue;
    const auto key = std::tuple{int(e.box.x), int(e.box.y), int(e.box.w), int(e.box.h)};
    if (!done.insert(key).second) continue;
    // A moving image's rectangle is recorded in done before this skip, so no later element with
    // the same rectangle is captioned.
    if (e.info->kind == frame::kMovingImage) continue;  // drums carry their digits
    // The bottom band of the control's rectangle.
    const double band = std::max(e.box.h * 0.2, 6.0);
    // The caption fills the bottom band, 20 % of the height and at least 6 px.
    fit_text(cr, e.caption, e.box.cx(), e.box.y + e.box.h - band / 2 - 1, e.box.w - 4, band, c);
  }
  // Positions a control's areas set, and the step directions.
  for (const AreaInfo& a : g.model->areas) {
    // Each area at least 6 px each way gets its value after "=", or "+" for "_inc" and "-" for
    // "_dec", centred in a top band of 16 % of its height.
    const Rect r = rect_of(*a.record);
    if (r.w < 6 || r.h < 6) continue;
    const std::size_t eq = a.label.find('=');
    std::string mark;
    if (eq != std::string::npos) mark = a.label.substr(eq + 1);
    else if (a.label.size() > 4 && a.label.compare(a.label.size() - 4, 4, "_inc") == 0) mark = "+";
    else if (a.label.size() > 4 && a.label.compare(a.label.size() - 4, 4, "_dec") == 0) mark = "-";
    if (mark.empty()) continue;
    const double band = std::max(r.h * 0.16, 6.0);
    fit_text(cr, mark, r.cx(), r.y + band / 2 + 1, r.w - 2, band, c);
  }
  for (const BareControl& b : bare_controls(g)) {
    const double band = std::max(b.box.h * 0.2, 6.0);
    fit_text(cr, b.caption, b.box.cx(), b.box.y + b.box.h - band / 2 - 1, b.box.w - 4, band, c);
  }
  // Ticks only, without the face, so the lettering layer carries them too.
  draw_dials(cr, g, false);
  // The gauge's name, small, in the top left corner.
  const double band = std::clamp(g.h * 0.06, 6.0, 14.0);
  // fit_text changes the source colour and the font size; save and restore keep the caller's
  // settings.
  cairo_save(cr);
  fit_text(cr, g.model->name, std::min(g.w * 0.25, 120.0) + 3, band / 2 + 2,
           std::min(g.w * 0.5, 240.0), band, kDim, 5.0);
  cairo_restore(cr);
}

void draw_lens(cairo_t* cr, const ElementArt& e, bool lit, bool red) {
  // Inset by 8 % of the shorter side, at least 1 px; the outline width follows the inset.
  const double inset = std::max(std::min(e.box.w, e.box.h) * 0.08, 1.0);
  const Rect r{e.box.x + inset, e.box.y + inset, e.box.w - 2 * inset, e.box.h - 2 * inset};
  rounded(cr, r, std::min(r.w, r.h) * 0.15);
  colour(cr, lit ? (red ? kRed : kAmber) : (red ? kRedDark : kAmberDark));
  cairo_fill_preserve(cr);
  colour(cr, kOutline);
  cairo_set_line_width(cr, std::max(1.0, inset / 2));
  cairo_stroke(cr);
  // A lit lens takes dark text; an unlit one takes a dim tint of its own colour.
  const Rgb text = lit ? kWindow : (red ? Rgb{150, 70, 60} : Rgb{150, 118, 60});
  fit_text(cr, e.caption, r.cx(), r.cy(), r.w * 0.9, r.h * 0.8, text);
}

// Declared ahead because draw_background draws stepping bare controls as knobs.
void draw_knob(cairo_t* cr, const Rect& r, double angle);

// Layered back to front: panel, frame lines, dial faces and ticks, dark windows and unlit lenses,
// bare controls, then the markings, so captions lie over everything.
void draw_background(cairo_t* cr, const GaugeArt& g) {
  colour(cr, kPanel);
  cairo_paint(cr);
  // The frame line width follows the gauge width: 400 px gives 5, clamped to 4.
  const double lw = std::clamp(g.w / 80.0, 1.0, 4.0);
  cairo_set_line_width(cr, lw);
  colour(cr, kPanelLight);
  cairo_rectangle(cr, lw / 2, lw / 2, g.w - lw, g.h - lw);
  cairo_stroke(cr);
  colour(cr, kPanelDark);
  cairo_rectangle(cr, lw * 1.5, lw * 1.5, g.w - lw * 3, g.h - lw * 3);
  cairo_set_line_width(cr, std::max(1.0, lw / 2));
  cairo_stroke(cr);
  draw_dials(cr, g, true);
  for (const ElementArt& e : g.elements) {
    if (e.info->depth == 0 || e.lettering) continue;
    // String and moving-image windows are drawn 1 px larger all round.
    if (e.info->kind == frame::kString || e.info->kind == frame::kMovingImage) {
      // A dark window: the host draws the text, the drums turn behind it.
      const Rect r{e.box.x - 1, e.box.y - 1, e.box.w + 2, e.box.h + 2};
      colour(cr, kWindow);
      cairo_rectangle(cr, r.x, r.y, r.w, r.h);
      cairo_fill_preserve(cr);
      colour(cr, kOutline);
      cairo_set_line_width(cr, 1.0);
      cairo_stroke(cr);
    } else if (is_lamp(e)) {
      draw_lens(cr, e, false, warns(*g.model, e));
    }
  }
  for (const BareControl& b : bare_controls(g)) {
    // A stepping control becomes a knob at rest; any other becomes a metal button.
    if (b.steps) {
      draw_knob(cr, b.box, 0.0);
      continue;
    }
    const double s = std::min(b.box.w, b.box.h * 0.8);
    // A square at 70 % of the size, centred at 40 % of the box height so the caption band stays
    // clear.
    const Rect face{b.box.cx() - s * 0.35, b.box.y + b.box.h * 0.4 - s * 0.35, s * 0.7, s * 0.7};
    rounded(cr, face, s * 0.1);
    colour(cr, kMetal);
    cairo_fill_preserve(cr);
    colour(cr, kKnob);
    cairo_set_line_width(cr, std::max(1.0, s / 30));
    cairo_stroke(cr);
  }
  draw_markings(cr, g, kMarking);
}

// A lever from the rectangle's centre towards (tx, ty), on its nut.
void draw_lever(cairo_t* cr, const Rect& area, double tx, double ty) {
  // The nut is 16 % of the shorter side.
  const double cx = area.cx(), cy = area.cy();
  const double s = std::min(area.w, area.h);
  const double nut = s * 0.16;
  cairo_arc(cr, cx, cy, nut, 0, 2 * kPi);
  colour(cr, kMetal);
  cairo_fill_preserve(cr);
  colour(cr, kKnob);
  cairo_set_line_width(cr, std::max(1.0, s / 40));
  cairo_stroke(cr);
  const double dx = tx - cx, dy = ty - cy;
  const double len = std::hypot(dx, dy);
  // A target within 1 px of the centre draws a white dot, a lever seen end on.
  if (len < 1) {
    cairo_arc(cr, cx, cy, nut * 0.45, 0, 2 * kPi);
    colour(cr, kWhite);
    cairo_fill(cr);
    return;
  }
  // A wide dark stroke under a narrower white one gives the lever an outline; the ball at the end
  // takes the white.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, std::max(3.0, s * 0.11));
  colour(cr, kKnob);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, tx, ty);
  cairo_stroke(cr);
  cairo_set_line_width(cr, std::max(2.0, s * 0.08));
  colour(cr, kWhite);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, tx, ty);
  cairo_stroke(cr);
  cairo_arc(cr, tx, ty, std::max(2.0, s * 0.07), 0, 2 * kPi);
  cairo_fill(cr);
}

// A knob with its index mark at `angle` (radians, 0 up, clockwise).
void draw_knob(cairo_t* cr, const Rect& r, double angle) {
  // Sized from the same s as the bare button: radius 38 % of it, centred at 40 % of the height.
  const double s = std::min(r.w, r.h * 0.8);
  const double rad = s * 0.38, cx = r.cx(), cy = r.y + r.h * 0.4;
  const int teeth = 16;
  cairo_new_path(cr);
  // 32 points alternating between 1.08 and 1 times the radius make 16 teeth. Sine for x and minus
  // cosine for y put angle 0 at the top, increasing clockwise.
  for (int i = 0; i < teeth * 2; ++i) {
    const double a = angle + i * kPi / teeth;
    const double rr = i % 2 ? rad : rad * 1.08;
    cairo_line_to(cr, cx + rr * std::sin(a), cy - rr * std::cos(a));
  }
  cairo_close_path(cr);
  colour(cr, kKnob);
  cairo_fill_preserve(cr);
  colour(cr, kMetal);
  cairo_set_line_width(cr, std::max(1.0, s / 40));
  cairo_stroke(cr);
  colour(cr, kWhite);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, std::max(2.0, s * 0.07));
  cairo_move_to(cr, cx + rad * 0.2 * std::sin(angle), cy - rad * 0.2 * std::cos(angle));
  cairo_line_to(cr, cx + rad * 0.95 * std::sin(angle), cy - rad * 0.95 * std::cos(angle));
  cairo_stroke(cr);
}

// Targets of a control's position areas (FIELD=VALUE), in value order.
std::vector<Rect> position_targets(const GaugeModel& g, const ElementArt& e) {
  // Only labels whose text after "=" parses as a number count. The stable sort keeps area order
  // between equal values.
  std::vector<std::pair<double, Rect>> v;
  for (const AreaInfo* a : areas_in(g, e.box)) {
    const std::size_t eq = a->label.find('=');
    if (eq == std::string::npos) continue;
    const auto value = parse_number(a->label.substr(eq + 1));
    if (value) v.emplace_back(*value, rect_of(*a->record));
  }
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Rect> out;
  for (auto& p : v) out.push_back(p.second);
  return out;
}

// True when any area in the rectangle ends in "_inc" or "_dec".
bool has_step_areas(const GaugeModel& g, const ElementArt& e) {
  for (const AreaInfo* a : areas_in(g, e.box)) {
    const std::string& l = a->label;
    if (l.size() > 4 && (l.compare(l.size() - 4, 4, "_inc") == 0 || l.compare(l.size() - 4, 4, "_dec") == 0))
      return true;
  }
  return false;
}

// Picture `p` of an icon, by its label and its control's areas.
void draw_icon(cairo_t* cr, const GaugeArt& g, const ElementArt& e, std::uint32_t p) {
  // Work in the rectangle's own pixels.
  cairo_translate(cr, -e.box.x, -e.box.y);
  // The translation runs before anything is drawn, so every rule below works in gauge coordinates.
  // For lettering the canvas is the whole gauge at 0,0.
  const Rect r = e.box;
  const Rect upper{r.x, r.y, r.w, r.h * 0.8};  // above the caption band
  const std::uint32_t n = e.pictures;
  // Fraction of the way through the pictures: of 3 pictures, picture 1 gives 0.5; a single picture
  // counts as the last.
  const double t = n > 1 ? double(p) / double(n - 1) : 1.0;
  // Rules are tried in this order: lettering, lamp, guard, position lever, step knob, switch,
  // digit, plate.
  if (e.lettering) {
    draw_markings(cr, g, kMarking);
    return;
  }
  if (is_lamp(e)) {
    draw_lens(cr, e, true, warns(*g.model, e));
    return;
  }
  // Matched by the exact label; picture 0 is the closed cover and any other picture is open.
  if (e.info->label == "guard") {
    const double s = std::min(upper.w, upper.h);
    if (p == 0) {  // closed: a red cover over the switch
      const Rect c{upper.cx() - s * 0.35, upper.cy() - s * 0.42, s * 0.7, s * 0.84};
      rounded(cr, c, s * 0.08);
      colour(cr, kGuard);
      cairo_fill(cr);
      cairo_set_line_width(cr, std::max(1.0, s / 25));
      colour(cr, kWhite);
      for (int i = 1; i < 4; ++i) {
        const double y = c.y + c.h * i / 4;
        cairo_move_to(cr, c.x + c.w * 0.15, y);
        cairo_line_to(cr, c.x + c.w * 0.85, y);
      }
      cairo_stroke(cr);
    } else {  // open: the cover folded up to the top edge
      const Rect c{upper.cx() - s * 0.35, upper.y + 1, s * 0.7, std::max(s * 0.12, 3.0)};
      rounded(cr, c, s * 0.04);
      colour(cr, kGuard);
      cairo_fill(cr);
    }
    return;
  }
  if (const auto targets = position_targets(*g.model, e); !targets.empty()) {
    // Picture p points at the p-th target in value order, or at the last target for any p beyond.
    const Rect& a = targets[std::min<std::size_t>(p, targets.size() - 1)];
    const double s = std::min(upper.w, upper.h);
    const double dx = a.cx() - upper.cx(), dy = a.cy() - upper.cy();
    const double len = std::hypot(dx, dy);
    const double reach = s * 0.42;
    // A target centred on the lever points it straight up.
    if (len < 1)
      draw_lever(cr, upper, upper.cx(), upper.cy() - reach);
    else
      draw_lever(cr, upper, upper.cx() + dx / len * reach, upper.cy() + dy / len * reach);
    return;
  }
  if (has_step_areas(*g.model, e)) {
    // The index mark sweeps from −120° to +120°, so the middle picture points up.
    draw_knob(cr, r, (-120.0 + 240.0 * t) * kPi / 180.0);
    return;
  }
  // Areas with no value targets and no steps make a switch.
  if (!areas_in(*g.model, e.box).empty()) {
    // A switch: down at its first picture, up at its last, level between.
    const double reach = std::min(upper.w, upper.h) * 0.42 * (2 * t - 1);
    // Reach runs from −0.42 to +0.42 of the shorter side. Cairo's y grows downward, so the first
    // picture's negative reach points the lever down.
    draw_lever(cr, upper, upper.cx(), upper.cy() - reach);
    return;
  }
  // A label containing "digit", in any case, shows the picture number itself.
  if (lower(e.info->label).find("digit") != std::string::npos) {
    // A display digit: the picture's number in a window.
    const Rect win{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    rounded(cr, win, 2);
    colour(cr, kWindow);
    cairo_fill(cr);
    fit_text(cr, std::to_string(p), win.cx(), win.cy(), win.w * 0.9, win.h, kWhite, 3.0);
    return;
  }
  // A flag or picture without a control: a plate with its caption, its
  // picture number where it has several.
  const double inset = std::max(std::min(r.w, r.h) * 0.1, 1.0);
  // Inset by 10 % of the shorter side, at least 1 px.
  const Rect plate{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
  rounded(cr, plate, inset);
  // The fill cycles with the picture number so that neighbouring pictures differ.
  const Rgb fills[] = {kMetal, kAmber, kMarking, kRed};
  colour(cr, fills[p % 4]);
  cairo_fill(cr);
  std::string text = e.caption;
  if (n > 1) text += " " + std::to_string(p);
  fit_text(cr, text, plate.cx(), plate.cy(), plate.w * 0.9, plate.h * 0.7, kWindow);
}

void draw_needle(cairo_t* cr, const ElementArt& e) {
  // Drawn pointing along +x: a tail at x 0, the tip at w − 1, the widest point at the pivot, and a
  // hub disc on the pivot; compose turns it about the pivot.
  const double w = e.w, h = e.h, px = e.info->record->pivot.x;
  cairo_move_to(cr, 0, h * 0.3);
  cairo_line_to(cr, px, h * 0.15);
  cairo_line_to(cr, w - 1, h / 2);
  cairo_line_to(cr, px, h * 0.85);
  cairo_line_to(cr, 0, h * 0.7);
  cairo_close_path(cr);
  colour(cr, kWhite);
  cairo_fill(cr);
  cairo_arc(cr, px, h / 2, h / 2 - 0.5, 0, 2 * kPi);
  colour(cr, kMetal);
  cairo_fill(cr);
}

void draw_marker(cairo_t* cr, const ElementArt& e) {
  const double w = e.w, h = e.h, s = std::min(w, h);
  colour(cr, kWhite);
  if (e.info->kind == frame::kSlider) {
    // A slider's marker is a diamond filling its rectangle.
    cairo_move_to(cr, w / 2, 0.5);
    cairo_line_to(cr, w - 0.5, h / 2);
    cairo_line_to(cr, w / 2, h - 0.5);
    cairo_line_to(cr, 0.5, h / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    return;
  }
  // A sprite: a cross with a ring at the texture's centre.
  cairo_set_line_width(cr, std::max(2.0, s / 30));
  cairo_move_to(cr, w / 2, h * 0.1);
  cairo_line_to(cr, w / 2, h * 0.9);
  cairo_move_to(cr, w * 0.3, h / 2);
  cairo_line_to(cr, w * 0.7, h / 2);
  cairo_stroke(cr);
  cairo_arc(cr, w / 2, h / 2, s * 0.06, 0, 2 * kPi);
  cairo_stroke(cr);
}

// A drum's strip: ten digits and the first again, so that the range 0..1000
// rolls 9 on to 0; a moving image that is no drum gets a tape of ticks.
void draw_strip(cairo_t* cr, const ElementArt& e) {
  // Eleven cells. read_art already made e.h eleven window heights, so each cell is one window tall
  // unless that clamp cut it. Cell 10 repeats 0.
  const double w = e.w, cell = e.h / 11.0;
  colour(cr, kWindow);
  cairo_paint(cr);
  const bool drum = is_drum(e.info->label);
  for (int i = 0; i < 11; ++i) {
    const double y = cell * i;
    if (drum) {
      fit_text(cr, std::to_string(i % 10), w / 2, y + cell / 2, w * 0.9, cell * 1.1, kWhite, 3.0);
    } else {
      colour(cr, kMarking);
      cairo_set_line_width(cr, 1.0);
      cairo_move_to(cr, 0, y + 0.5);
      // Every fifth tick is longer.
      cairo_line_to(cr, w * (i % 5 == 0 ? 0.6 : 0.3), y + 0.5);
      cairo_stroke(cr);
    }
  }
}

// Draws picture `p` of `e` on a canvas of its own size.
void draw_picture(const GaugeArt& g, const ElementArt& e, std::uint32_t p, Canvas& c) {
  // Saved and restored so the crisp settings and any translation end with the picture.
  cairo_t* cr = c.cr();
  cairo_save(cr);
  // The root, lettering and lamps stay antialiased; every other picture is drawn without
  // antialiasing.
  if (e.info->depth > 0 && !e.lettering && !is_lamp(e)) {
    // Shapes and digits drawn crisp: few colours, so small 4-bit files.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Text antialiasing is a font option, set apart from the antialiasing of shapes.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_get_font_options(cr, fo);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
  }
  // Depth 0 is the root element, which gets the whole background.
  if (e.info->depth == 0) {
    draw_background(cr, g);
  } else {
    switch (e.info->kind) {
      case frame::kIcon:
        draw_icon(cr, g, e, p);
        break;
      case frame::kNeedle:
        draw_needle(cr, e);
        break;
      case frame::kSlider:
      case frame::kSprite:
        draw_marker(cr, e);
        break;
      case frame::kMovingImage:
        draw_strip(cr, e);
        break;
      default:  // a static image below the root: a plate like an icon's
        draw_icon(cr, g, e, p);
        break;
    }
  }
  cairo_restore(cr);
}

GaugeArt read_art(const GaugeModel& g, std::vector<std::string>& problems) {
  GaugeArt a;
  a.model = &g;
  // Without a root rectangle the gauge is square: size_x_mm clamped to 10..640, times 4, so 100 mm
  // gives 400 px.
  const int fallback = static_cast<int>(std::clamp<std::uint32_t>(g.header->size_x_mm, 10, 640) * 4);
  a.w = a.h = fallback;
  if (!g.elements.empty() && g.elements[0].has_box) {
    a.w = std::clamp(g.elements[0].box.w, 1, kMaxSide);
    a.h = std::clamp(g.elements[0].box.h, 1, kMaxSide);
  }
  for (const ElementInfo& info : g.elements) {
    ElementArt e;
    e.info = &info;
    e.pictures = picture_count(info);
    // An element without a rectangle spans the whole gauge.
    PixelBox b = info.has_box ? info.box : PixelBox{0, 0, a.w, a.h};
    // Empty or oversize rectangles are reported and replaced by the whole gauge, so every canvas
    // stays within kMaxSide.
    if (b.w <= 0 || b.h <= 0 || b.w > kMaxSide || b.h > kMaxSide) {
      problems.push_back(frame::format_string("%s element %s: rectangle %dx%d, drawn as the whole gauge",
                                              g.name.c_str(), info.label.c_str(), b.w, b.h));
      b = PixelBox{0, 0, a.w, a.h};
    }
    e.box = rect_of(b);
    e.w = b.w;
    // A moving image's picture is its strip, eleven windows tall and clamped to kMaxSide.
    e.h = info.kind == frame::kMovingImage ? std::min(b.h * 11, kMaxSide) : b.h;
    e.lettering = info.depth > 0 && info.kind == frame::kIcon && b.x == 0 && b.y == 0 &&
                  b.w == a.w && b.h == a.h && !has_value_callback(info);
    a.elements.push_back(std::move(e));
  }
  // Captions come from each element's final rectangle, after any replacement above.
  for (ElementArt& e : a.elements) e.caption = element_caption(g, e);
  return a;
}

// The gauge put together as the simulator would show it at rest: each
// element's first picture (a lamp lit), needles turned a little.
void compose(const GaugeArt& g, Canvas& out,
             const std::map<const ElementArt*, std::vector<Image>>& drawn) {
  // Elements are painted in tree order, so later ones cover earlier ones; each uses only its first
  // image.
  cairo_t* cr = out.cr();
  for (const ElementArt& e : g.elements) {
    auto it = drawn.find(&e);
    if (e.info->kind == frame::kString) {
      // A string element has no picture; "888" in green marks where the host draws its text.
      fit_text(cr, "888", e.box.cx(), e.box.cy(), e.box.w * 0.9, e.box.h * 0.9, Rgb{120, 230, 120});
      continue;
    }
    if (it == drawn.end() || it->second.empty()) continue;
    const Image& img = it->second.front();
    // Stored images are Rgb, so each one is turned back into a surface, black transparent, before
    // it is painted.
    Canvas piece(img.width, img.height);
    fill_surface(piece.surface(), img);
    cairo_save(cr);
    // Needles and sprites are placed with their pivot on the element's position; a needle is
    // turned by −60°, counter-clockwise on screen.
    if (e.info->kind == frame::kNeedle || e.info->kind == frame::kSprite) {
      const frame::PixPoint pos = e.info->record->position, piv = e.info->record->pivot;
      cairo_translate(cr, pos.x, pos.y);
      if (e.info->kind == frame::kNeedle) cairo_rotate(cr, -kPi / 3);
      cairo_set_source_surface(cr, piece.surface(), -piv.x, -piv.y);
    } else if (e.info->kind == frame::kMovingImage) {
      // A strip is clipped to its window, which shows its top cell.
      cairo_rectangle(cr, e.box.x, e.box.y, e.box.w, e.box.h);
      cairo_clip(cr);
      cairo_set_source_surface(cr, piece.surface(), e.box.x, e.box.y);
    } else {
      cairo_set_source_surface(cr, piece.surface(), e.box.x, e.box.y);
    }
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

// The pictures are build output, thousands of them: written plainly, not
// synced one by one. The listings come last and are replaced atomically,
// so a run cut short leaves no listing that names a missing picture.
bool write(const std::filesystem::path& path, std::string_view data, std::string* error) {
  // A failure in opening, writing or closing leaves the stream failed, which the single test after
  // close catches.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), static_cast<std::streamsize>(data.size()));
  f.close();
  if (f) return true;
  *error = "cannot write " + path.string();
  return false;
}

bool write_listing(const std::filesystem::path& path, std::string_view data, std::string* error) {
  // Only the listings go through platform::write_file_atomic.
  if (platform::write_file_atomic(path.string(), data)) return true;
  *error = "cannot write " + path.string();
  return false;
}

}  // namespace

std::string caption_from_label(const std::string& label) {
  // The prefix, the drum suffix and the "=value" are removed in that order: "lamp_fuel_low" gives
  // "FUEL LOW", "alt_d2" gives "ALT", "flaps=15" gives "FLAPS".
  std::string s = label;
  if (starts_with(s, "lamp_")) s = s.substr(5);
  std::size_t at = 0;
  if (ends_with_digit_suffix(s, "_d", &at)) s = s.substr(0, at);
  const std::size_t eq = s.find('=');
  if (eq != std::string::npos) s = s.substr(0, eq);
  return upper_spaced(s);
}

std::string caption_from_tooltip(const std::string& tooltip) {
  // Without the host's placeholders (%1!s!) and what encloses them.
  std::string out;
  for (std::size_t i = 0; i < tooltip.size(); ++i) {
    // A '%' followed by a digit starts a placeholder, which is skipped through its second '!':
    // "Fuel %1!d! kg" leaves "Fuel  kg".
    if (tooltip[i] == '%' && i + 1 < tooltip.size() && std::isdigit(static_cast<unsigned char>(tooltip[i + 1]))) {
      const std::size_t end = tooltip.find('!', tooltip.find('!', i) + 1);
      i = end == std::string::npos ? tooltip.size() : end;
      continue;
    }
    out.push_back(tooltip[i]);
  }
  // Empty brackets and spare blanks go.
  std::string s;
  // Brackets holding only blanks are dropped and runs of blanks collapse: "Heading (%1!d!)"
  // becomes "Heading ()" and then "Heading".
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '(') {
      const std::size_t close = out.find(')', i);
      if (close != std::string::npos && out.find_first_not_of(" ", i + 1) == close) {
        i = close;
        continue;
      }
    }
    if (out[i] == ' ' && (s.empty() || s.back() == ' ')) continue;
    s.push_back(out[i]);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A needle's arc of values in degrees, from "A..B" in its meaning outside
// parentheses; none when absent or wider than a turn and a bit.
std::optional<std::pair<double, double>> needle_range(const std::string& meaning) {
  // Text inside parentheses is dropped first, nesting counted, so a reading scale's "(A..B)" is
  // not taken here.
  std::string m;
  int depth = 0;
  for (char ch : meaning) {
    if (ch == '(') ++depth;
    if (depth == 0) m.push_back(ch);
    if (ch == ')' && depth > 0) --depth;
  }
  // The numbers are the runs of digits, points and minus signs on either side of the first "..":
  // "-30..210 deg" gives −30 and 210.
  const std::size_t dots = m.find("..");
  if (dots == std::string::npos) return std::nullopt;
  std::size_t b = dots;
  while (b > 0 && (std::isdigit(static_cast<unsigned char>(m[b - 1])) || m[b - 1] == '.' || m[b - 1] == '-')) --b;
  std::size_t e = dots + 2;
  while (e < m.size() && (std::isdigit(static_cast<unsigned char>(m[e])) || m[e] == '.' || m[e] == '-')) ++e;
  const auto lo = parse_number(m.substr(b, dots - b));
  const auto hi = parse_number(m.substr(dots + 2, e - dots - 2));
  // An unparsable end, a hi not above lo, or a span over 400° gives none.
  if (!lo || !hi || !(*hi > *lo) || *hi - *lo > 400) return std::nullopt;
  return std::pair{*lo, *hi};
}

// A needle's reading scale where its meaning gives one as "(A..B) x K - C"
// (or + C): readings A to B, at angle reading x K - C degrees.
std::optional<ReadingScale> reading_scale(const std::string& meaning) {
  // "(A..B)", then "x K", then "- C" or "+ C", blanks between.
  const std::size_t open = meaning.find('(');
  // The first "(", the first ".." after it and the first ")" after that; all three must exist.
  const std::size_t dots = meaning.find("..", open == std::string::npos ? 0 : open);
  const std::size_t close = meaning.find(')', dots == std::string::npos ? 0 : dots);
  if (open == std::string::npos || dots == std::string::npos || close == std::string::npos)
    return std::nullopt;
  std::istringstream rest(meaning.substr(close + 1));
  std::string times, k_text, sign, c_text;
  // The rest must read as four blank-separated tokens: exactly "x", then K, then "+" or "-", then
  // C. "(0..300) x 0.9 - 135" gives lo 0, hi 300, k 0.9 and c −135.
  if (!(rest >> times >> k_text >> sign >> c_text) || times != "x" || (sign != "-" && sign != "+"))
    return std::nullopt;
  while (!c_text.empty() && !std::isdigit(static_cast<unsigned char>(c_text.back()))) c_text.pop_back();
  // Trailing non-digits were cut from C first, so "135," or "135." parse as 135.
  const auto lo = parse_number(meaning.substr(open + 1, dots - open - 1));
  const auto hi = parse_number(meaning.substr(dots + 2, close - dots - 2));
  const auto k = parse_number(k_text), c = parse_number(c_text);
  // Angles beyond a few thousand turns are no scale.
  constexpr double kMaxAngle = 1e6;
  // K must be non-zero, and the sign token is applied to C.
  if (!lo || !hi || !k || !c || !(*hi > *lo) || *k == 0.0 ||
      !(std::fabs(*lo * *k) < kMaxAngle && std::fabs(*hi * *k) < kMaxAngle &&
        std::fabs(*c) < kMaxAngle))
    return std::nullopt;
  return ReadingScale{*lo, *hi, *k, sign == "-" ? -*c : *c};
}

bool generate(const LoadedModule& module, const std::string& dir, Result* result,
              std::string* error) {
  namespace fs = std::filesystem;
  // Cairo's and fontconfig's caches go with the last picture: a process that
  // draws once keeps nothing of them.
  struct ReleaseCaches {
    // A local, so its destructor runs on every return below, error returns included.
    ~ReleaseCaches() {
      cairo_debug_reset_static_data();
      FcFini();
    }
  } release;
  Result r;
  std::error_code ec;
  const fs::path out(dir);
  // The error code is ignored and is_directory decides, so a directory that already exists is
  // fine.
  fs::create_directories(out / "gauges", ec);
  if (!fs::is_directory(out / "gauges")) {
    *error = "cannot make " + (out / "gauges").string();
    return false;
  }

  std::vector<GaugeArt> gauges;
  gauges.reserve(module.gauges.size());
  // Every gauge is read before any is drawn, so the element addresses used as keys below stay
  // fixed.
  for (const auto& g : module.gauges) gauges.push_back(read_art(*g, r.problems));

  // Every picture, drawn once; ids used twice are drawn for the first user.
  std::map<std::uint32_t, std::string> owner;
  // For each gauge, the images of each element in picture order, keyed by the element's address.
  std::vector<std::map<const ElementArt*, std::vector<Image>>> drawn(gauges.size());
  for (std::size_t gi = 0; gi < gauges.size(); ++gi) {
    const GaugeArt& g = gauges[gi];
    for (const ElementArt& e : g.elements) {
      for (std::uint32_t p = 0; p < e.pictures; ++p) {
        // Ids are consecutive per element: a record id of 0x100 with 3 pictures takes 0x100, 0x101
        // and 0x102.
        const std::uint32_t id = e.info->record->resource_id + p;
        const std::string who = g.model->name + " " + e.info->label;
        // A duplicate id is reported and its picture skipped; only the first user draws it.
        if (const auto [it, fresh] = owner.emplace(id, who); !fresh) {
          r.problems.push_back(frame::format_string("resource id 0x%04X of %s is %s's already",
                                                    id, who.c_str(), it->second.c_str()));
          continue;
        }
        // Ids above 0xFFFF are reported and not drawn, though they stay in owner.
        if (id > 0xFFFF) {
          r.problems.push_back(frame::format_string("resource id 0x%X of %s is above 0xFFFF", id, who.c_str()));
          continue;
        }
        Canvas c(e.w, e.h);
        draw_picture(g, e, p, c);
        drawn[gi][&e].push_back(c.image());
        // r.pictures is appended in drawing order, which the file loop below relies on.
        r.pictures.push_back(Picture{id, g.model->name, e.info->label, p, c.w(), c.h()});
        // The sizes at 24 bits decide the depth: if their total exceeds kMaxTrueColourBytes, every
        // picture is written at 8 bits.
        r.bmp_bytes += bitmap::bmp_size(c.w(), c.h(), 24);
      }
    }
  }
  r.bmp_bits = r.bmp_bytes > kMaxTrueColourBytes ? 8 : 24;

  // The files of each picture, in the order drawn.
  std::size_t k = 0;
  // Recounted from the files actually encoded.
  r.bmp_bytes = 0;
  std::string rc = "// Bitmaps of module " + module.name + ", drawn by gaugehost art.\n";
  std::string json = "{\"module\": " + json_string(module.name) +
                     frame::format_string(", \"bmp_bits\": %d, \"pictures\": [", r.bmp_bits);
  // Walks gauges, elements and images in the same order as the drawing loop, so r.pictures[k]
  // describes img.
  for (std::size_t gi = 0; gi < gauges.size(); ++gi) {
    for (const ElementArt& e : gauges[gi].elements) {
      auto it = drawn[gi].find(&e);
      if (it == drawn[gi].end()) continue;
      for (const Image& img : it->second) {
        const Picture& pic = r.pictures[k++];
        // Four upper-case hex digits, zero-padded: 0x1A gives "001A".
        const std::string stem = frame::format_string("%04X", pic.id);
        const std::string bmp = bitmap::encode_bmp(img, r.bmp_bits);
        r.bmp_bytes += bmp.size();
        if (!write(out / (stem + ".bmp"), bmp, error)) return false;
        if (!write(out / (stem + ".png"), encode_png(img), error)) return false;
        rc += frame::format_string("%u BITMAP \"%s.bmp\"\n", pic.id, stem.c_str());
        // No comma before the first entry, when k has just become 1.
        json += frame::format_string(
            "%s\n  {\"id\": %u, \"gauge\": %s, \"element\": %s, \"picture\": %u, \"width\": %d, "
            "\"height\": %d}",
            k == 1 ? "" : ",", pic.id, json_string(pic.gauge).c_str(),
            json_string(pic.element).c_str(), pic.picture, pic.width, pic.height);
      }
    }
  }
  json += "\n]}\n";


  // Each gauge put together, and the contact sheet of them all.
  constexpr int kThumb = 150, kLabel = 16, kGap = 8;
  // Up to 12 thumbnails per row: 30 gauges give 12 columns and 3 rows, and no gauges give a single
  // empty cell.
  const int n = static_cast<int>(gauges.size());
  const int cols = std::max(1, std::min(n, 12));
  const int rows = std::max(1, (n + cols - 1) / cols);
  // Each cell is 150 px square with a 16 px label below and 8 px gaps, so 12 × 3 cells ask for
  // 1904 × 530 px before Canvas's clamp.
  Canvas sheet(cols * (kThumb + kGap) + kGap, rows * (kThumb + kLabel + kGap) + kGap);
  colour(sheet.cr(), kSheet);
  cairo_paint(sheet.cr());
  for (int gi = 0; gi < n; ++gi) {
    const GaugeArt& g = gauges[static_cast<std::size_t>(gi)];
    Canvas whole(g.w, g.h);
    compose(g, whole, drawn[static_cast<std::size_t>(gi)]);
    const std::string file = g.model->name + ".png";
    // A name containing a slash or a backslash, or the name ".", gets no file of its own but still
    // appears on the sheet.
    if (file.find('/') == std::string::npos && file.find('\\') == std::string::npos && file != "..png" &&
        !write(out / "gauges" / file, encode_png(whole), error))
      return false;
    cairo_t* cr = sheet.cr();
    const double x = kGap + (gi % cols) * (kThumb + kGap), y = kGap + (gi / cols) * (kThumb + kLabel + kGap);
    // The thumbnail keeps the gauge's proportions, with its longer side at 150 px, centred in the
    // cell: a 400 × 200 gauge scales by 0.375 to 150 × 75 and sits 37.5 px down.
    const double scale = std::min(double(kThumb) / g.w, double(kThumb) / g.h);
    cairo_save(cr);
    cairo_translate(cr, x + (kThumb - g.w * scale) / 2, y + (kThumb - g.h * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, whole.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    fit_text(cr, g.model->name, x + kThumb / 2.0, y + kThumb + kLabel / 2.0, kThumb, kLabel, kWhite, 4.0);
  }
  // The listings are written after every picture and the sheet, and the result is handed over only
  // when all the writes succeed.
  if (!write(out / "sheet.png", encode_png(sheet), error)) return false;
  if (!write_listing(out / "art.json", json, error) || !write_listing(out / "art.rc", rc, error))
    return false;
  *result = std::move(r);
  return true;
}

}  // namespace host::art
