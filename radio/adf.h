// The two ARK-15 automatic direction finders (the simulator's ADF 1 and
// ADF 2), their control panels ARK15_1_Pult / ARK15_2_Pult and the bearing
// indicator USH_DB.
//
// Each ADF has two preset channels, a channel switch and a power switch.
// ADF_SYS tunes the simulator's receiver to the selected preset whenever the
// two differ (so a retune from elsewhere is undone at the next frame), reads
// back bearing, frequency and signal, and moves the needle: with a usable
// signal it points at the station with a slight swing, without one it
// wanders slowly; unpowered it stands.
//
// Frequencies are in 0.1 kHz (4140 = 414.0 kHz); frame/bcd.h converts them
// to and from the host's words.
//
// Module-wide state is one AdfState, stepped by:
//   adf_step       ADF_SYS every frame
//   ush_db_step    USH_DB every frame
// and changed from outside (joystick key channels 135-138, the flight load)
// only through the setters, which keep every field in range.
#pragma once

#include <array>
#include <cstdint>

#include "frame/gauge.h"
#include "input/key_channels.h"

namespace frame {
class Module;
}

namespace radio {

inline constexpr frame::u32 kAdfSetEvent[2] = {66479, 66556};  // value BCD32

// One preset channel. `units` carries the tenths: 35 is 3.5 kHz, in steps of
// 5; `tenths` is units mod 10, rewritten every frame (the flight save keeps
// the byte).
struct AdfPreset {
  std::uint8_t hundreds = 1;  // 1..16
  std::uint8_t tens = 0;      // 0..9
  std::uint8_t units = 0;     // 0..95, steps of 5
  std::uint8_t tenths = 0;
};

struct Adf {
  int adf_power_switch = 0;
  int adf_powered = 0;         // power switch x DC bus
  int adf_channel_switch = 0;  // 0 preset 1, 1 preset 2
  std::array<AdfPreset, 2> preset{};
  double adf_radial = 0.0;       // the simulator's bearing, degrees 0..360
  std::uint32_t adf_freq_sim = 0;  // the simulator's frequency, 0.1 kHz
  double adf_signal = 0.0;       // the simulator's signal; above 1 usable
  double adf_needle = 0.0;       // degrees, not wrapped: the RMIs and USH_DB show it
};

// ADF 1 starts on 414.0 / 200.0 kHz, ADF 2 on 368.0 / 410.0.
constexpr Adf adf_at_start(int n) {
  Adf a{};
  if (n == 0) {
    a.preset[0] = AdfPreset{4, 1, 40, 0};
    a.preset[1] = AdfPreset{2, 0, 0, 0};
  } else {
    a.preset[0] = AdfPreset{3, 6, 80, 0};
    a.preset[1] = AdfPreset{4, 1, 0, 0};
  }
  return a;
}

// The bearing indicator: a card turned by hand and two needles whose
// sources are a VOR bearing or an ADF needle.
struct UshDb {
  double card = 0.0;  // degrees, not wrapped
  std::array<double, 2> source{0.0, 90.0};
};

struct AdfState {
  std::array<Adf, 2> adf{adf_at_start(0), adf_at_start(1)};
  // Key channels 135..138: power and channel switch of ADF 1, then ADF 2.
  std::array<input::KeyEdge, 4> key_edges{};
  UshDb ush_db{};
};

// What the simulator reports of one ADF, as the host hands it.
struct AdfReading {
  double bearing_rad = 0.0;  // 486, relative bearing
  double active = 0.0;       // 480, BCD16 hundreds, tens, units
  double extended = 0.0;     // 481, BCD16 thousands (high byte), tenths (low byte)
  double signal = 0.0;       // 485
};

struct AdfInputs {
  std::array<AdfReading, 2> rx{};
  double sim_time = 0.0;  // 604, seconds
  double tick = 0.0;      // 1, the 18 Hz tick
  int dc_bus = 0;         // DC bus flag x second bus flag
};

// The set-frequency event ADF_SYS owes the simulator for one ADF.
struct AdfTune {
  bool send = false;
  frame::u32 value = 0;  // BCD32
};

// One frame of ADF_SYS: power, readings, tuning and needles. Returns the
// events to send, ADF 1 first. A bearing, signal, time or tick that is not
// finite moves no needle (it keeps its value).
std::array<AdfTune, 2> adf_step(AdfState& s, const AdfInputs& in);

// The selected preset's frequency in 0.1 kHz.
std::uint32_t adf_preset_frequency(const Adf& a);
// The swing of ADF n (0, 1) with a signal, degrees, at simulated time t.
double adf_oscillation(int n, double t);
// The wander of ADF n without a signal, degrees per frame, at tick k;
// at most 0.9825 either way.
double adf_wander(int n, std::int32_t k);

// Panels ---------------------------------------------------------------------

enum class AdfDigit { kHundreds, kTens, kUnits };
// A click on a preset knob (preset 0 or 1, dir -1 or +1): hundreds 1..16,
// tens 0..9, units 0..95 by 5, each wrapping round.
void adf_knob(Adf& a, int preset, AdfDigit digit, int dir);
// Preset lamp: lit (0) while its channel is selected and the ADF powered,
// else dark (-1). No lamp test.
double adf_preset_lamp(const Adf& a, int preset);

// Outside writers. Values beyond the ranges are held to them (units also
// down to a step of 5); a preset index other than 0 or 1 changes nothing.
void adf_set_preset(Adf& a, int preset, int hundreds, int tens, int units);
void adf_set_power(Adf& a, int on);    // key channels 135 / 137
void adf_set_channel(Adf& a, int ch);  // key channels 136 / 138
// Key channels 135..138 as momentary switches: a button going down sets its
// switch to 1, coming up to 0. `keys` are the four channels' views.
void adf_keys(AdfState& s, const std::array<input::KeyChannelView, 4>& keys);

// Bearing indicator -------------------------------------------------------------

// What one needle of USH_DB may show.
struct UshSource {
  int pointer_vor = 0;   // "VOR/ADF n Pointer Mode": 1 VOR, 0 ADF
  int rx_active = 0;     // the VOR receiver's active flag
  int rx_ils = 0;        // the receiver is tuned to a localizer
  double vor_bearing = 0.0;
  double adf_needle = 0.0;
};
// Needle sources: the VOR bearing while the pointer mode is VOR and the
// receiver is active and not on a localizer (else unchanged), the ADF needle
// in ADF mode. A value that is not finite keeps the source.
void ush_db_step(UshDb& u, const std::array<UshSource, 2>& in);
// The card knob: one degree a click either way, not wrapped.
inline constexpr double kUshCardStep = 1.0;

// Module-wide state and the gauges -----------------------------------------------

AdfState& adf();

// ADF_SYS, ARK15_1_Pult, ARK15_2_Pult and USH_DB (adf_gauges.cpp).
void define_adf(frame::Module& m);

}  // namespace radio
