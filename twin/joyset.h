// The joystick setup panels: AP_YoySet shows the raw axis slots and the
// control surfaces and assigns the six axis channels (joy_kanal);
// AP_YoyKeySet shows the two sticks' buttons and the button functions and
// assigns the seven functions of each stick (joy_key). Both edit the
// assignment bytes of TwinConfig directly, so A_Pilot flies an edit from its
// next frame; the configuration file changes only on a save request.
//
// Each panel's service 6 carries out its requests, load before save. A load
// reads the panel's keys with the panel's defaults through the assignment
// range rule; a save writes them as one batch into the file's old text and
// replaces the file atomically.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "twin/config.h"

namespace frame {
class Module;
class Profile;
}  // namespace frame

namespace twin {

struct TwinState;

// A panel's requests, set by its load and save areas, cleared by its
// service 6 after acting.
struct JoySetRequests {
  int load_request = 0;
  int save_request = 0;
};

struct JoySetPanels {
  JoySetRequests axes{};  // AP_YoySet
  JoySetRequests keys{};  // AP_YoyKeySet
};

enum class JoyPanel { kAxes, kKeys };

// The panel's rows of the configuration table, in file order, and the
// assignment byte a row edits.
std::span<const ConfigRow* const> joyset_rows(JoyPanel panel);
std::uint8_t& joyset_byte(TwinConfig& c, const ConfigRow& r);
// The default text a panel load gives a key: the start-up defaults for the
// axes; "0" for every button but kn1_vykl, "1".
const char* joyset_default(JoyPanel panel, int index);
// The panel's keys from `p` into `c`; a value outside its range or not a
// number is 0 (none).
void joyset_load(TwinConfig& c, JoyPanel panel, const frame::Profile& p);
// `existing` with the panel's section written: its keys in file order, one
// significant digit (axes) or two (buttons), every other line kept.
std::string joyset_text(const TwinConfig& c, JoyPanel panel, std::string_view existing);
// Saves the panel's keys into the file at `path`. False, with the file as
// it was, when the path is empty, the file exists but cannot be read, or
// the write fails.
bool joyset_save_to(const TwinConfig& c, JoyPanel panel, const std::string& path);
// A panel's service 6: load, then save, each on request and clearing it.
void joyset_frame(TwinConfig& c, JoyPanel panel, JoySetRequests& r);

// The two panels' gauges (joyset_gauges.cpp).
void define_joyset(frame::Module& m, TwinState& s);

}  // namespace twin
