// libFuzzer target for joy.cfg: the input is read as the assignment file,
// then written over by the profile writer and read again. Whatever it holds,
// every field must stay within its meaning, every value finite, and the
// written keys must read back as written.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/profile.h"
#include "input/joy.h"

namespace {

bool sane(const input::JoySys& s) {
  for (const input::AxisChannel& a : s.axes) {
    if (a.device < -1 || a.device > 15) return false;
    if (!(a.filter >= 0.0 && a.filter <= 100.0)) return false;
    if (a.invert != 1 && a.invert != -1) return false;
    if (!std::isfinite(a.coef) || !std::isfinite(a.center) || !std::isfinite(a.linearity))
      return false;
  }
  for (const input::KeyChannel& k : s.keys) {
    if (k.device < -1 || k.device > 15) return false;
    if (k.switch_mode != 0 && k.switch_mode != 1) return false;
  }
  const input::JoyOptions& o = s.options;
  return std::isfinite(o.absu_otkl_per) && o.rv_trimm_time >= 1.0 &&
         std::isfinite(o.rv_trimm_time) && std::isfinite(o.ap_tang_speed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static input::JoySys s;
  s = input::JoySys{};
  input::joy_load(s, frame::Profile::parse(text));
  if (!sane(s)) __builtin_trap();

  // Written into the same text, the saved assignment reads back unchanged.
  const std::string written = input::joy_cfg_text(s, text);
  static input::JoySys back;
  back = input::JoySys{};
  input::joy_load(back, frame::Profile::parse(written));
  if (back.load_lamp != input::kLampFrames) __builtin_trap();
  for (std::size_t n = 0; n < input::kAxisChannels; ++n) {
    if (back.axes[n].device != s.axes[n].device || back.axes[n].invert != s.axes[n].invert)
      __builtin_trap();
  }
  for (std::size_t n = 0; n < input::kKeyChannels; ++n) {
    if (back.keys[n].device != s.keys[n].device || back.keys[n].switch_mode != s.keys[n].switch_mode)
      __builtin_trap();
  }
  return 0;
}
