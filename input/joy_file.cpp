// joy.cfg: the assignment and shaping of every channel and the options,
// section joy_DI. Read through the module's profile reader; written as one
// batch into the file's old text, then replaced atomically.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "frame/numeric.h"
#include "frame/profile.h"
#include "frame/text.h"
#include "input/joy.h"
#include "platform/platform.h"

namespace input {
namespace {

// Buffers the values are read through (the last character is the terminator).
constexpr std::size_t kAxisBuffer = 5;
constexpr std::size_t kKeyBuffer = 15;
constexpr std::size_t kOptionBuffer = 16;

struct KeyName {
  char text[32];
};

KeyName key_name(const char* prefix, int n) {
  KeyName k{};
  frame::format_text(k.text, sizeof k.text - 1, "%s%d", prefix, n);
  return k;
}

// True for a text the C runtime's atof reads as NaN or an infinity: "nan",
// "inf", "infinity" in any case after blanks and a sign, or a number beyond
// the double range.
bool atof_not_finite(std::string_view text, double parsed) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const std::string_view rest = text.substr(i);
  for (std::string_view word : {std::string_view("inf"), std::string_view("nan")}) {
    if (rest.size() < word.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < word.size(); ++k) same = same && lower(rest[k]) == word[k];
    if (same) return true;
  }
  return !std::isfinite(parsed) || std::fabs(parsed) >= std::numeric_limits<double>::max();
}

// Reads one key; false (and the load lamp dark) when it is missing from the
// file or its text is no finite number.
bool read(JoySys& s, const frame::Profile& p, const char* key, std::size_t buffer, double* out) {
  if (!p.has(kJoySection, key)) {
    s.load_lamp = 0;
    return false;
  }
  const std::string text = p.get(kJoySection, key, "-2", buffer);
  const double v = frame::parse_decimal(text);
  if (atof_not_finite(text, v)) {
    s.load_lamp = 0;
    return false;
  }
  *out = v;
  return true;
}

// A controller index: -1..15, anything else not assigned.
int device_index(double v) {
  const int d = frame::to_int(v);
  return d >= -1 && d < kJoyControllers ? d : -1;
}

void write(frame::ProfileWriter& w, const char* key, double v, int digits) {
  char text[48];
  frame::format_gcvt(text, sizeof text - 1, v, digits);
  w.set(key, text);
}

}  // namespace

void joy_load(JoySys& s, const frame::Profile& p) {
  s.load_lamp = kLampFrames;
  double v = 0.0;
  JoyOptions& o = s.options;
  const JoyOptions defaults_when_missing{151.0, 0, 0, 20.0, 10.0};
  o.absu_otkl_per = read(s, p, "absu_otkl_per", kOptionBuffer, &v)
                        ? frame::to_int(v)
                        : defaults_when_missing.absu_otkl_per;
  o.brake_ap_off = read(s, p, "brake_ap_off", kOptionBuffer, &v) ? frame::to_int(v) : 0;
  o.rud_revers_on = read(s, p, "rud_revers_on", kOptionBuffer, &v) ? frame::to_int(v) : 0;
  o.rv_trimm_time = read(s, p, "rv_trimm_time", kOptionBuffer, &v)
                        ? frame::to_int(v)
                        : defaults_when_missing.rv_trimm_time;
  // The trim laws divide by it.
  if (o.rv_trimm_time < 1.0) o.rv_trimm_time = defaults_when_missing.rv_trimm_time;
  o.ap_tang_speed = read(s, p, "ap_tang_speed", kOptionBuffer, &v)
                        ? frame::to_int(v)
                        : defaults_when_missing.ap_tang_speed;

  for (int n = 1; n <= kAxisChannels; ++n) {
    AxisChannel& c = axis_at(s, n);
    if (read(s, p, key_name("JoyKanal_", n).text, kAxisBuffer, &v)) c.device = device_index(v);
    if (read(s, p, key_name("AxesKanal_", n).text, kAxisBuffer, &v)) c.axis = frame::to_int(v);
    if (read(s, p, key_name("KoefKanal_", n).text, kAxisBuffer, &v)) c.coef = v * 0.01;
    if (read(s, p, key_name("CenterKanal_", n).text, kAxisBuffer, &v)) c.center = v * 0.01;
    if (read(s, p, key_name("FilterKanal_", n).text, kAxisBuffer, &v))
      c.filter = std::clamp(v, 0.0, 100.0);
    if (read(s, p, key_name("LinearKanal_", n).text, kAxisBuffer, &v)) c.linearity = v * 0.01;
    if (read(s, p, key_name("InvKanal_", n).text, kAxisBuffer, &v))
      c.invert = frame::to_int(v) < 0 ? -1 : 1;
  }
  for (int n = 1; n <= kKeyChannels; ++n) {
    KeyChannel& k = key_at(s, n);
    if (read(s, p, key_name("KeyJoy_", n).text, kKeyBuffer, &v)) k.device = device_index(v);
    if (read(s, p, key_name("KeyButton_", n).text, kKeyBuffer, &v)) k.button = frame::to_int(v);
    if (read(s, p, key_name("Switch_", n).text, kKeyBuffer, &v))
      k.switch_mode = std::clamp(frame::to_int(v), 0, 1);
  }
}

void joy_load_file(JoySys& s) {
  joy_load(s, frame::Profile::load(platform::module_path(kJoyCfgPath)));
}

std::string joy_cfg_text(const JoySys& s, std::string_view existing) {
  frame::ProfileWriter w(kJoySection);
  const JoyOptions& o = s.options;
  write(w, "absu_otkl_per", o.absu_otkl_per, 3);
  write(w, "brake_ap_off", o.brake_ap_off, 1);
  write(w, "rud_revers_on", o.rud_revers_on, 1);
  write(w, "rv_trimm_time", o.rv_trimm_time, 2);
  write(w, "ap_tang_speed", o.ap_tang_speed, 2);
  for (int n = 1; n <= kAxisChannels; ++n) {
    const AxisChannel& c = s.axes[static_cast<std::size_t>(n - 1)];
    write(w, key_name("JoyKanal_", n).text, c.device, 2);
    write(w, key_name("AxesKanal_", n).text, c.axis, 2);
    write(w, key_name("KoefKanal_", n).text, c.coef * 100.0, 3);
    write(w, key_name("CenterKanal_", n).text, c.center * 100.0, 3);
    write(w, key_name("FilterKanal_", n).text, c.filter, 3);
    write(w, key_name("LinearKanal_", n).text, c.linearity * 100.0, 3);
    write(w, key_name("InvKanal_", n).text, c.invert, 1);
  }
  for (int n = 1; n <= kKeyChannels; ++n) {
    const KeyChannel& k = s.keys[static_cast<std::size_t>(n - 1)];
    write(w, key_name("KeyJoy_", n).text, k.device, 3);
    write(w, key_name("KeyButton_", n).text, k.button, 3);
    write(w, key_name("Switch_", n).text, k.switch_mode, 3);
  }
  return w.apply(existing);
}

int joy_save_to(const JoySys& s, const std::string& path) {
  if (path.empty()) return 0;
  std::string old;
  if (auto text = platform::read_file(path)) {
    old = std::move(*text);
  } else {
    // A file that is there but cannot be read is not replaced: its keys
    // would be lost.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || ec) return 0;
  }
  return platform::write_file_atomic(path, joy_cfg_text(s, old)) ? kLampFrames : 0;
}

void joy_save_file(JoySys& s) {
  s.save_lamp = joy_save_to(s, platform::module_path_for_writing(kJoyCfgPath));
}

}  // namespace input
