// The twin's configuration file \gauges\bt40_cfg\zor_navgau.cfg: one table
// row per key, read in table order (NAVGAU_System, service 14). Every value
// is read as text of at most 19 characters and converted as a decimal;
// integer and byte fields take it truncated toward zero, saturating.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace frame {
class Profile;
}

namespace twin {

inline constexpr const char* kConfigFile = "\\gauges\\bt40_cfg\\zor_navgau.cfg";
// A value is read through a buffer of 20 characters: 19 and the terminator.
inline constexpr std::size_t kConfigBuffer = 20;

// Joystick assignments: axis slots 1..4 are joystick 1's X, Y, Z, R, 5..8
// joystick 2's; buttons 1..16 of each joystick; 0 is none.
inline constexpr int kAxisSlots = 8;
inline constexpr int kButtons = 16;
// The one range rule of an assignment byte (also the setup panels'): the
// value truncated toward zero when it is 0..highest, else 0 (none).
std::uint8_t joy_assignment(double value, int highest);

// The six axis channels in file order.
enum JoyAxis : int { kKren, kTang, kKurs, kRud, kApRazv, kApTang, kJoyAxes };
// The seven button functions of one joystick in file order.
enum JoyKey : int { kVkl, kVys, kVykl, kTangUp, kTangDn, kKursKey, kSovm, kJoyKeys };
inline constexpr int kChannels = 40;  // short-range navigation channels

struct TwinConfig {
  double ap_el_ogr = 60.0;  // autopilot aileron authority, percent, 50..100
  int ruchn_upr_gau = 0;    // initial manual_via_gauge (on only at 1)
  int system_m = 1;         // 1: the identifier tells RSBN beacons from VOR/ILS
  double m_ogr = 0.65;      // Mach limit of MACH_Indicator's second pointer
  double ap28_tang_skor_joy = 0.05;
  double ap28_tang_skor = 0.05;
  std::array<std::uint8_t, kJoyAxes> joy_kanal{1, 2, 0, 0, 0, 0};
  std::array<std::uint8_t, kJoyKeys> kn1{0, 0, 2, 0, 0, 0, 1};
  std::array<std::uint8_t, kJoyKeys> kn2{};
  std::array<double, kChannels> kanal{};  // MHz of channel n at n - 1
};

enum class Conv {
  kNumber,    // double as read
  kLimited,   // double held within lo..hi
  kInteger,   // int, truncated
  kAxisSlot,  // joy_kanal[index], 0..8
  kButton,    // kn1/kn2[index % 7] of joystick index / 7 + 1, 0..16
  kFrequency  // kanal[index]
};

struct ConfigRow {
  std::string section;
  std::string key;
  std::string def;  // default text
  Conv conv = Conv::kNumber;
  double TwinConfig::*number = nullptr;  // kNumber, kLimited
  int TwinConfig::*integer = nullptr;    // kInteger
  int index = 0;                         // kAxisSlot, kButton, kFrequency
  double lo = 0.0, hi = 0.0;             // kLimited
};

// The table in file order: system, joy_kanal, joy_key, kanal_fr.
std::span<const ConfigRow> config_table();
// The default text of channel n (1..40): 116.00 + 0.05 (n - 1) MHz written
// shortest, "116.0", "116.05", "116.1" ... "117.95".
std::string channel_default(int n);

// Every row of the table from `p`, in order; a missing key gives its default.
TwinConfig read_config(const frame::Profile& p);
// The configuration no file gives.
const TwinConfig& default_config();

}  // namespace twin
