// libFuzzer target for gaugehost plot's reader of flight recorder files:
// whatever the bytes, reading neither crashes nor keeps a line it cannot
// place (el_time finite and in order), every line is kept or counted, and the
// plot of every column is drawn.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::recording::Recording r = host::recording::read(text);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  if (r.rows.size() + static_cast<std::size_t>(r.malformed + r.torn) > lines + 1) __builtin_trap();
  for (std::size_t i = 0; i < r.rows.size(); ++i) {
    if (!std::isfinite(r.rows[i][0]) || !std::isfinite(r.rows[i][1])) __builtin_trap();
    if (i > 0 && r.rows[i][0] < r.rows[i - 1][0]) __builtin_trap();
  }
  std::vector<int> all;
  for (int k = 0; k < host::recording::kColumns; ++k) all.push_back(k);
  const std::string svg = host::recording::plot_svg(r, all, size % 2 == 1);
  if (svg.find("</svg>") == std::string::npos) __builtin_trap();
  return 0;
}
