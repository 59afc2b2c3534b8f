/*
 * Builds the configuration table once and reads a TwinConfig from a profile by converting each
 * row's decimal value into the field that row names. The table holds the system keys, six joystick
 * axis slots, seven button functions for each of two sticks and 40 channel frequencies. A row
 * carries either a member pointer (number or integer) or an index, and store picks the target from
 * the row's Conv. default_config runs the same read over an empty profile, so every field takes
 * its row's default text.
 */
#include "twin/config.h"

#include <algorithm>
#include <vector>

#include "frame/numeric.h"
#include "frame/profile.h"
#include "frame/text.h"

namespace twin {

namespace {

// A row whose value is stored in `field` exactly as read, with no range or truncation.
ConfigRow number_row(const char* section, const char* key, const char* def,
                     double TwinConfig::*field) {
  ConfigRow r{section, key, def};
  r.conv = Conv::kNumber;
  r.number = field;
  return r;
}

// Rows are pushed in the order read_config reads them: system keys, then axis slots, then buttons,
// then channels.
std::vector<ConfigRow> make_table() {
  std::vector<ConfigRow> t;
  ConfigRow el{"system", "ap_el_ogr", "60"};
  el.conv = Conv::kLimited;
  el.number = &TwinConfig::ap_el_ogr;
  el.lo = 50.0;
  el.hi = 100.0;
  t.push_back(el);
  ConfigRow manual{"system", "ruchn_upr_gau", "0"};
  manual.conv = Conv::kInteger;
  manual.integer = &TwinConfig::ruchn_upr_gau;
  t.push_back(manual);
  ConfigRow system_m{"system", "system_m", "1"};
  system_m.conv = Conv::kInteger;
  system_m.integer = &TwinConfig::system_m;
  t.push_back(system_m);
  t.push_back(number_row("system", "m_ogr", "0.65", &TwinConfig::m_ogr));
  t.push_back(number_row("system", "ap28_tang_skor_joy", "0.05", &TwinConfig::ap28_tang_skor_joy));
  t.push_back(number_row("system", "ap28_tang_skor", "0.05", &TwinConfig::ap28_tang_skor));

  static constexpr const char* kAxes[kJoyAxes] = {"kren_kanal",    "tang_kanal",
                                                  "kurs_kanal",    "rud_kanal",
                                                  "ap_razv_kanal", "ap_tang_kanal"};
  static constexpr const char* kAxisDefaults[kJoyAxes] = {"1", "2", "0", "0", "0", "0"};
  for (int i = 0; i < kJoyAxes; ++i) {
    ConfigRow r{"joy_kanal", kAxes[i], kAxisDefaults[i]};
    r.conv = Conv::kAxisSlot;
    r.index = i;
    t.push_back(r);
  }
  static constexpr const char* kKeys[kJoyKeys] = {"vkl",     "vys",  "vykl", "tang_up",
                                                  "tang_dn", "kurs", "sovm"};
  static constexpr const char* kKn1Defaults[kJoyKeys] = {"0", "0", "2", "0", "0", "0", "1"};
  // The index runs 0..13 across both sticks so store can split it: for example kn2_tang_up is 1 x
  // 7 + 3 = 10, which store writes to kn2[3]. Only stick 1 has non-zero defaults.
  for (int stick = 0; stick < 2; ++stick) {
    for (int i = 0; i < kJoyKeys; ++i) {
      ConfigRow r{"joy_key", std::string(stick == 0 ? "kn1_" : "kn2_") + kKeys[i],
                  stick == 0 ? kKn1Defaults[i] : "0"};
      r.conv = Conv::kButton;
      r.index = stick * kJoyKeys + i;
      t.push_back(r);
    }
  }
  // Rows kanal_1..kanal_40 fill kanal[0..39], each defaulting to its channel_default text.
  for (int n = 1; n <= kChannels; ++n) {
    ConfigRow r{"kanal_fr", "kanal_" + std::to_string(n), channel_default(n)};
    r.conv = Conv::kFrequency;
    r.index = n - 1;
    t.push_back(r);
  }
  return t;
}

// Writes one converted value into the field chosen by the row's Conv; axis and button bytes pass
// through joy_assignment.
void store(TwinConfig& c, const ConfigRow& r, double v) {
  const auto i = static_cast<std::size_t>(r.index);
  switch (r.conv) {
    case Conv::kNumber:
      c.*r.number = v;
      return;
    case Conv::kLimited:
      c.*r.number = frame::limit(v, r.lo, r.hi, r.lo);
      return;
    case Conv::kInteger:
      c.*r.integer = frame::to_int(v);
      return;
    case Conv::kAxisSlot:
      c.joy_kanal[i] = joy_assignment(v, kAxisSlots);
      return;
    case Conv::kButton:
      (i < kJoyKeys ? c.kn1[i] : c.kn2[i - kJoyKeys]) = joy_assignment(v, kButtons);
      return;
    case Conv::kFrequency:
      c.kanal[i] = v;
      return;
  }
}

}  // namespace

// Out-of-range values fall to 0 (none) rather than being clamped: for example 17 with highest 16
// gives 0, and so does -2.
std::uint8_t joy_assignment(double value, int highest) {
  const std::int32_t n = frame::to_int(value);
  return n >= 0 && n <= highest ? static_cast<std::uint8_t>(n) : std::uint8_t{0};
}

// Worked in hundredths to avoid decimal drift: n 1 gives 11600, so "116.0"; n 2 gives 11605, so
// "116.05"; n 3 gives 11610, frac 10, so "116.1"; n 40 gives 11795, so "117.95".
std::string channel_default(int n) {
  const int hundredths = 11600 + 5 * (n - 1);
  const int whole = hundredths / 100;
  const int frac = hundredths % 100;
  return frac % 10 == 0 ? frame::format_string("%d.%d", whole, frac / 10)
                        : frame::format_string("%d.%02d", whole, frac);
}

// The table is built on the first call; the returned span views that static vector for the rest of
// the program.
std::span<const ConfigRow> config_table() {
  static const std::vector<ConfigRow> table = make_table();
  return table;
}

// Each row overwrites TwinConfig's in-class default with the profile's value, or with the row's
// default text when the key is missing.
TwinConfig read_config(const frame::Profile& p) {
  TwinConfig c;
  for (const ConfigRow& r : config_table())
    store(c, r, p.number(r.section, r.key, r.def, kConfigBuffer));
  return c;
}

const TwinConfig& default_config() {
  // An empty profile lacks every key, so each field gets its row's default text; the result is
  // computed once.
  static const TwinConfig c = read_config(frame::Profile::parse(""));
  return c;
}

}  // namespace twin
