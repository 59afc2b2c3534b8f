// libFuzzer target for ap_k.dat: the input's first 640 bytes are the file,
// read at start and again on reload over a table of the live gains; the
// bytes after them are panel clicks. Whatever it holds: no crash, exactly
// the whole entries read are taken and the rest keep their values, every
// gain stays finite, the panel's steps keep finite entries finite, and the
// table saved and read back is the same bit for bit.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "autopilot/coefficients.h"
#include "frame/gauge.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using namespace autopilot;

std::string g_file;
std::optional<std::string> read_input() { return g_file; }

bool same_bits(const CoefTable& a, const CoefTable& b) {
  for (std::size_t i = 0; i < kCoefEntries; ++i)
    if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
  return true;
}

void check_gains(const GainSet& g) {
  for (const CoefMapping& m : coef_mappings()) fuzz::check(g.*m.gain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t file_size = size < kCoefFileBytes ? size : kCoefFileBytes;
  g_file.assign(reinterpret_cast<const char*>(data), file_size);
  const std::size_t whole = file_size / kCoefEntryBytes;

  CoefState s{};
  GainSet g{};
  coef_start(s, g, read_input);
  CoefTable defaults{};
  coef_fill(defaults, GainSet{});
  for (std::size_t i = whole; i < kCoefEntries; ++i)
    if (i != coef_index(11, 0) && std::bit_cast<std::uint64_t>(s.table[i]) !=
                                      std::bit_cast<std::uint64_t>(defaults[i]))
      __builtin_trap();
  coef_end_of_frame(s, g, read_input);
  check_gains(g);
  if (s.load_lamp != (file_size == kCoefFileBytes ? kCoefLampFrames : 0)) __builtin_trap();
  if (s.table[coef_index(11, 0)] == 0.0) __builtin_trap();

  // The clicks.
  for (std::size_t k = file_size; k < size; ++k) {
    const std::uint8_t b = data[k];
    if ((b & 0x80) != 0) {
      coef_row_step(s, (b & 1) != 0 ? 1 : -1);
      continue;
    }
    const int column = b % 5;
    const CoefTable before = s.table;
    coef_entry_step(s, column, (b & 0x08) != 0 ? 1 : -1,
                    (b & 0x10) != 0 ? frame::kMouseRight : frame::kMouseLeft);
    const std::size_t at = coef_index(s.row, column);
    if (std::isfinite(before[at])) fuzz::check(s.table[at]);
    coef_end_of_frame(s, g, nullptr);
    check_gains(g);
    if (s.row < 0 || s.row > kCoefLastRow) __builtin_trap();
  }

  // Saved and read back: the same table.
  const CoefImage image = coef_encode(s.table);
  CoefTable back{};
  if (coef_overlay(back, std::string_view(reinterpret_cast<const char*>(image.data()), image.size())) !=
      kCoefEntries)
    __builtin_trap();
  if (!same_bits(back, s.table)) __builtin_trap();
  return 0;
}
