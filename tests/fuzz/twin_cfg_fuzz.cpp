// libFuzzer target for the twin's configuration file: whatever the text,
// reading it must not crash, every number it yields is finite, the aileron
// authority lies within 50..100 and every joystick assignment within its
// slots.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/profile.h"
#include "twin/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const twin::TwinConfig c = twin::read_config(frame::Profile::parse(text));
  if (!(c.ap_el_ogr >= 50.0 && c.ap_el_ogr <= 100.0)) __builtin_trap();
  for (const double v : {c.m_ogr, c.ap28_tang_skor, c.ap28_tang_skor_joy})
    if (!std::isfinite(v)) __builtin_trap();
  for (const double v : c.kanal)
    if (!std::isfinite(v)) __builtin_trap();
  for (const std::uint8_t slot : c.joy_kanal)
    if (slot > twin::kAxisSlots) __builtin_trap();
  for (const auto* keys : {&c.kn1, &c.kn2})
    for (const std::uint8_t b : *keys)
      if (b > twin::kButtons) __builtin_trap();
  return 0;
}
