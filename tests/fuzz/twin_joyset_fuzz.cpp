// libFuzzer target for the twin's joystick setup panels: the input is read
// as the configuration file by both panels' loads, then both panels' keys
// are written into it and read again. Whatever it holds, every assignment
// stays within its range, the written assignment reads back unchanged, and
// every other value of the file reads as before.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/profile.h"
#include "twin/config.h"
#include "twin/joyset.h"

namespace {

bool in_range(const twin::TwinConfig& c) {
  for (const std::uint8_t slot : c.joy_kanal)
    if (slot > twin::kAxisSlots) return false;
  for (const auto* keys : {&c.kn1, &c.kn2})
    for (const std::uint8_t b : *keys)
      if (b > twin::kButtons) return false;
  return true;
}

bool same_other_values(const twin::TwinConfig& a, const twin::TwinConfig& b) {
  return a.ap_el_ogr == b.ap_el_ogr && a.ruchn_upr_gau == b.ruchn_upr_gau &&
         a.system_m == b.system_m && a.m_ogr == b.m_ogr &&
         a.ap28_tang_skor_joy == b.ap28_tang_skor_joy && a.ap28_tang_skor == b.ap28_tang_skor &&
         a.kanal == b.kanal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const frame::Profile before = frame::Profile::parse(text);
  twin::TwinConfig c = twin::read_config(before);
  twin::joyset_load(c, twin::JoyPanel::kAxes, before);
  twin::joyset_load(c, twin::JoyPanel::kKeys, before);
  if (!in_range(c)) __builtin_trap();

  const std::string written = twin::joyset_text(
      c, twin::JoyPanel::kKeys, twin::joyset_text(c, twin::JoyPanel::kAxes, text));
  const frame::Profile after = frame::Profile::parse(written);
  twin::TwinConfig back = twin::read_config(after);
  if (!same_other_values(twin::read_config(before), back)) __builtin_trap();
  back.joy_kanal.fill(0);
  back.kn1.fill(0);
  back.kn2.fill(0);
  twin::joyset_load(back, twin::JoyPanel::kAxes, after);
  twin::joyset_load(back, twin::JoyPanel::kKeys, after);
  if (back.joy_kanal != c.joy_kanal || back.kn1 != c.kn1 || back.kn2 != c.kn2) __builtin_trap();
  return 0;
}
