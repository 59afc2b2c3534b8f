// The panel art of a gauge module, drawn from its records alone: every
// bitmap resource its elements name (each picture of a series), by one rule
// per element kind and label convention, into a folder:
//
//   XXXX.bmp, XXXX.png   the picture of resource id 0xXXXX (BMP for the
//                        Windows module, PNG for a browser)
//   art.rc               one BITMAP line per id, for the resource compiler
//   art.json             id, gauge, element label, picture, size per id
//   sheet.png            every gauge put together, small, with its name
//   gauges/NAME.png      every gauge put together at full size
//
// Pure black is the simulator's transparent colour: backgrounds never use
// it, overlays have it around their shape. The output depends only on the
// module's records, so two runs give the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/loader.h"

namespace host::art {

struct Picture {
  std::uint32_t id = 0;
  std::string gauge;
  std::string element;  // the element's label
  std::uint32_t picture = 0;  // in its series
  int width = 0, height = 0;
};

struct Result {
  std::vector<Picture> pictures;  // in table and tree order
  int bmp_bits = 24;
  std::uint64_t bmp_bytes = 0;  // all BMP files together
  std::vector<std::string> problems;  // records the art could not follow
};

// Module resources above this many bytes of 24-bit bitmaps are written as
// 8-bit paletted bitmaps instead.
inline constexpr std::uint64_t kMaxTrueColourBytes = 12u << 20;
// Pictures larger than this on either side are refused (a damaged record).
inline constexpr int kMaxSide = 4096;

// Draws the art of `module` into `dir` (made when missing). False with
// *error when a file cannot be written; records the art cannot follow
// (a resource id used twice, an empty rectangle) are listed in problems.
bool generate(const LoadedModule& module, const std::string& dir, Result* result,
              std::string* error);

// The caption of a control from its label or tooltip: "lat_knob" reads
// "LAT KNOB", "lamp_korr" "KORR", "TKS Mode (%1!s!)" "TKS Mode".
std::string caption_from_label(const std::string& label);
std::string caption_from_tooltip(const std::string& tooltip);

// The arc of a needle's value in degrees, from "A..B" in its meaning outside
// parentheses; none when absent, empty or wider than 400 degrees.
std::optional<std::pair<double, double>> needle_range(const std::string& meaning);
// A needle's reading scale where its meaning gives one as "(A..B) x K - C"
// (or + C): readings A to B at angle reading x K - C degrees.
struct ReadingScale {
  double lo, hi, k, c;
};
std::optional<ReadingScale> reading_scale(const std::string& meaning);

}  // namespace host::art
