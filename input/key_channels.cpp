/*
 * Holds the one joystick record and gives one-based access to its axis channels, key channels and
 * options. The writable accessors take a JoySys, while the read-only ones and key_channel_seen
 * always use the module's own record. A number outside the slots never indexes an array. Writable
 * lookups then return a scratch record reset to defaults, read-only lookups return a constant
 * unassigned record, and name lookups return nullptr.
 */
#include "input/key_channels.h"

#include <iterator>

#include "input/joy.h"

namespace input {
namespace {

constinit JoySys g_joy{};
// Targets of out-of-range writable lookups; each such call resets them, so anything written
// through one is gone by the next out-of-range call.
AxisChannel g_axis_scratch{};
KeyChannel g_key_scratch{};
// Default channels have device -1 and assigned 0, so a reader sees an unassigned channel.
constexpr KeyChannel kUnassignedKey{};
constexpr AxisChannel kUnassignedAxis{};

// Indexed by channel number minus one; only channels 1..12 have names, although 32 axis slots
// exist.
constexpr const char* kAxisNames[kAxisChannels] = {
    "AILERONS",  "ELEVATOR",       "RUDDER",     "THROTTLE 1",  "THROTTLE 2",  "THROTTLE 3",
    "SPOILER",   "AP TURN HANDLE", "LEFT_BRAKE", "RIGHT_BRAKE", "DIFF_BRAKES", "FLAPS HANDLE"};

constexpr const char* kKeyNames[kKeyChannels] = {
    "AP OFF", "AT OFF", "ELEVATOR TRIM UP", "ELEVATOR TRIM DOWN", "AILERONS TRIM LEFT",
    "AILERONS TRIM RIGHT", "BRAKES", "BRAKE LEFT", "BRAKE RIGHT", "LOOK FORWARD",
    "LOOK FORWARD RIGHT", "LOOK RIGHT", "LOOK BACK RIGHT", "LOOK BACK", "LOOK BACK LEFT",
    "LOOK LEFT", "LOOK FORWARD LEFT", "SPOILERS", "FLAPS 0", "FLAPS 1", "FLAPS 2", "FLAPS 3",
    "FLAPS 4", "AP TURN HANDLE ON", "UCHOD", "AZS PITOT HEAT", "AZS VOR1_DME1", "AZS VOR2_DME2",
    "NOSEWHEEL ON", "NOSEWHEEL 10-63", "AP STAB", "AP H MODE", "AP M MODE", "AP V MODE",
    "AP RESET", "AP LOCALIZER", "AP GLIDESLOPE", "AP NAV KEY", "AP APPROACH KEY",
    "AP DIRECTOR KEY", "AP BANK KEY", "AP PITCH KEY", "AP ARRETIR", "AP HEADING MODE",
    "AP NVU MODE", "AP NAV1 MODE", "AP NAV2 MODE", "AP PITCH UP", "AP PITCH DN", "AT TOGGLE",
    "AT SPEED INC", "AT SPEED DEC", "NVU SCHISL", "REVERS", "FLAPS UP", "FLAPS_DOWN", "GEAR_UP",
    "GEAR_ZERO", "GEAR_DOWN", "GEAR_TOGGLE", "WINDIW OPEN-CLOSE", "LIGHT KR POS",
    "LIGHT FUZ POS", "LAND LIGHT KR", "TAXI LIGHT KR", "LAND LIGHT FUZ", "TAXI LIGHT FUZ",
    "LOGO LIGHT", "STAB ZAD KRY", "STAB ZAD POS Z", "STAB ZAD POS P", "STAB ZAD PIK",
    "STAB ZAD KABR", "AZS BKK TEST 1", "AZS BKK TEST 2", "AZS BKK", "AZS SAU STU", "AZS PKP L",
    "AZS PKP R", "AZS MGV K", "AZS AUASP TEST", "AZS AUASP TEST OFF", "AZS DME 1 SEL",
    "AZS DME 2 SEL", "AZS NVU DISS", "AZS DISS TEST", "AZS VBE 1", "AZS VBE 2", "AZS AUASP PIT",
    "AZS UVID", "AZS EUP", "AZS TKS GA 1", "AZS TKS GA 2", "AZS TKS GA OBOGR", "AZS BGMK 1",
    "AZS BGMK 2", "AZS KURS PNP L", "AZS KURS PNP R", "AZS SVS PIT", "AZS SVS OBOGR",
    "AZS KURS MP 1", "AZS KURS MP 2", "AZS PSBN PIT", "AZS PSBN OPOZN", "AZS RV-5 1",
    "AZS RV-5 2", "AZS COM 1", "AZS COM 2", "AZS TKS GA1 STAB", "AZS TKS GA2 STAB",
    "AZS MICRON 1", "AZS MICRON 2", "AZS SPU", "AZS SGS", "AZS SD-75 1", "AZS SD-75 2",
    "AZS MARS", "AZS DISS PIT", "AZS DISS SUSHA", "AZS VENTIL L", "AZS VENTIL R",
    "AZS ZAST REMNI", "AZS NO SMOKING", "AZS EXIT", "AZS OBOGR STEK L +", "AZS OBOGR STEK L -",
    "AZS OBOGR STEK C +", "AZS OBOGR STEK C -", "AZS OBOGR STEK R +", "AZS OBOGR STEK R -",
    "AZS BOOSTER 1", "AZS BOOSTER 2", "AZS BOOSTER 3", "BOOSTER KRY", "ADF1 ON KEY",
    "ADF1 ACT-STBY KEY", "ADF2 ON KEY", "ADF2 ACT-STBY KEY", "AT PULT PODG KEY",
    "AT PULT IAS SOURSE", "TKS MK-GPK", "TKS OSN-CONTR", "TKS LAT +", "TKS LAT -", "TKS KURS +",
    "TKS KURS -", "TKS SOGLAS", "VBE1 ALT +", "VBE1 ALT -", "VBE1 ALT OFF", "VBE1 hPa +",
    "VBE1 hPa -", "VBE1 hPa 1013", "VBE1 FEET", "PNP_ZK -", "PNP_ZK +", "PNP_ZPU -", "PNP_ZPU +",
    "RV-5 AltWarn-", "RV-5 AltWarn+", "UVO BAR-", "UVO BAR+",
};
// Keeps the name list and the channel count from drifting apart.
static_assert(std::size(kKeyNames) == kKeyChannels);

}  // namespace

JoySys& joy() { return g_joy; }

AxisChannel& axis_at(JoySys& s, int n) {
  // n = 0 or n = 33 both land here and get a freshly defaulted scratch channel.
  if (n < 1 || n > kAxisSlots) return g_axis_scratch = AxisChannel{};
  // Channel n is at index n - 1, so n = 1 reads axes[0] and n = 32 reads axes[31].
  return s.axes[static_cast<std::size_t>(n - 1)];
}

KeyChannel& key_at(JoySys& s, int n) {
  if (n < 1 || n > kKeySlots) return g_key_scratch = KeyChannel{};
  return s.keys[static_cast<std::size_t>(n - 1)];
}

const char* axis_channel_name(int n) {
  // n = 13 gives nullptr even though axis_at accepts it, because names stop at kAxisChannels.
  return n >= 1 && n <= kAxisChannels ? kAxisNames[n - 1] : nullptr;
}

const char* key_channel_name(int n) {
  return n >= 1 && n <= kKeyChannels ? kKeyNames[n - 1] : nullptr;
}

const KeyChannel& key_channel(int n) {
  if (n < 1 || n > kKeySlots) return kUnassignedKey;
  return g_joy.keys[static_cast<std::size_t>(n - 1)];
}

void key_channel_seen(int n) {
  if (n < 1 || n > kKeySlots) return;
  KeyChannel& k = g_joy.keys[static_cast<std::size_t>(n - 1)];
  // The consumer calls this after handling the state, so on the next frame a differing state marks
  // a new press or release.
  k.previous = k.state;
}

const AxisChannel& axis_channel(int n) {
  if (n < 1 || n > kAxisSlots) return kUnassignedAxis;
  return g_joy.axes[static_cast<std::size_t>(n - 1)];
}

const JoyOptions& joy_options() { return g_joy.options; }

}  // namespace input
