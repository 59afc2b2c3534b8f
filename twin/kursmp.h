// The twin's two KURS-MP VOR/ILS receivers on the simulator's NAV1 and
// NAV2: frequency and course panels (KURS_MP_Pult, NAV1_Pult, NAV2_Pult,
// KURS_MP_OBI_1/2), their power switch AZS_KURS_MP, the tuning lines of
// NAVGAU_System's frame, the TO/FROM lamps, and the station discrimination
// that tells RSBN beacons (an identifier beginning with a blank) from
// VOR/ILS stations. NAV2 is shared with the RSBN: `kurs2_on` says whether
// the second receiver owns it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame/host.h"
#include "smallmods/instruments.h"

namespace frame {
class Module;
}

namespace twin {

struct TwinState;

namespace var {
inline constexpr frame::u32 kNav1ToFrom = 43;  // 0 none, 1 TO, 2 FROM
inline constexpr frame::u32 kNav1Course = 45;  // degrees
inline constexpr frame::u32 kNav1Ident = 47;   // text
inline constexpr frame::u32 kNav2ToFrom = 52;
inline constexpr frame::u32 kNav2Course = 54;
inline constexpr frame::u32 kNav2Ident = 56;
}  // namespace var

namespace event {
inline constexpr frame::u32 kNav1Frequency = 65708;  // value BCD16
inline constexpr frame::u32 kNav2Frequency = 65709;
inline constexpr frame::u32 kNav1Course = 65716;  // value degrees
inline constexpr frame::u32 kNav2Course = 65717;
}  // namespace event

// Frequency codes: 0.01 MHz above 100 MHz (1050 = 110.50 MHz).
inline constexpr int kKursMinCode = 800;   // 108.00
inline constexpr int kKursMaxCode = 1795;  // 117.95

// One KURS-MP receiver.
struct KursReceiver {
  int freq = 0;             // frequency code, 800..1795
  int course = 0;           // selected course as the simulator has it, degrees
  std::uint32_t bcd = 0;    // `freq` as BCD16, formed by the frame before
  int to_from = 0;          // the receiver's TO/FROM flag as last read
};

struct KursMp {
  // Start codes 110.50 and 113.90 MHz; their BCD is formed from the start,
  // so a receiver switched on before the first frame tunes its own code.
  std::array<KursReceiver, 2> rx{{{1050, 0, 0x1050, 0}, {1390, 0, 0x1390, 0}}};
};

// Power and ownership of the two NAV receivers, and what their stations
// serve as. All 0/1, all start 0.
struct NavOwnership {
  int kurs_switch = 0;  // AZS_KURS_MP
  int kurs1_on = 0;     // first KURS-MP on
  int kurs2_on = 0;     // second KURS-MP owns NAV2 and is on
  int rsbn_power = 0;   // the RSBN owns NAV2 and is on; set by the RSBN's switch
  int rsbn_station = 0;   // NAV2's station serves as an RSBN beacon
  int kurs1_station = 0;  // NAV1's station serves as a VOR/ILS station
  int kurs2_station = 0;  // NAV2's station serves as a VOR/ILS station
};

// The module variables the receivers read, NAV1 first.
struct KursVars {
  std::array<frame::ModuleVar, 2> to_from{
      {smallmods::module_var(var::kNav1ToFrom), smallmods::module_var(var::kNav2ToFrom)}};
  std::array<frame::ModuleVar, 2> course{
      {smallmods::module_var(var::kNav1Course), smallmods::module_var(var::kNav2Course)}};
  std::array<frame::ModuleVar, 2> ident{
      {smallmods::module_var(var::kNav1Ident), smallmods::module_var(var::kNav2Ident)}};
};

// The steps of KURS_MP_Pult's frequency buttons; a step that would leave
// 800..1795 does nothing. The comparisons are on the code read unsigned: a
// code below 0 reads 0.
enum class PultStep { kMhzDown, kMhzUp, kKhzDown, kKhzUp };
int pult_step(int code, PultStep step);
// NAV1_Pult and NAV2_Pult: whole MHz within 800..1795, the 50 kHz steps
// within the MHz (no carry).
int nav_pult_step(int code, PultStep step);

// The course a course button sends: `course` + `delta`, below 0 plus 360,
// above 360 minus 360 (359 + 1 sends 360).
std::int32_t course_step(int course, int delta);
// A course read from the simulator, truncated; a value that is not finite
// keeps `last`.
int read_course(double value, int last);

// AZS_KURS_MP's click, after its position has flipped.
void kurs_switch_rule(NavOwnership& own);

// TO/FROM lamps: the flag when the receiver is powered and on and its
// station serves as VOR/ILS, else 0; TO is lit at 1, FROM at 2.
int lamp_flag(int dc_power, int on, int to_from, int station);

// Station discrimination. `system_m` 1: an identifier beginning with a
// blank is an RSBN beacon (empty is not); otherwise every station serves
// both.
void discriminate(NavOwnership& own, int system_m, std::string_view ident1,
                  std::string_view ident2);

// NAVGAU_System's lines: the TO/FROM reads, then the tuning (the stored BCD
// of each receiver that is on and powered, then the BCD formed anew).
void kurs_read_flags(KursMp& k, double nav1_to_from, double nav2_to_from);
void kurs_tune(KursMp& k, const NavOwnership& own, int dc_power);

// NAVGAU_System's steps: the receiver reads and tuning, and the station
// discrimination, which runs last so that every reader sees it from the
// next frame.
void step_kurs_receivers(TwinState& s);
void step_station_discrimination(TwinState& s);

void define_kursmp(frame::Module& m, TwinState& s);

}  // namespace twin
