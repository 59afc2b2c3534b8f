// Module variables as the host keeps them: a table of values by id, the one
// catalogue that names every id the host drives (unit, encoding, start
// value), and the "held" mark a scenario puts on an id it sets so that the
// world model leaves it alone until it is freed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

using u32 = std::uint32_t;
using i32 = std::int32_t;

// One row of the catalogue.
struct VarInfo {
  u32 id;
  const char* name;
  const char* unit;
  const char* notes;  // encoding, and what drives the value
  double initial;     // value at start
  const char* source; // "time" (the clocks), "world" (the world model), "setting"
};

// Every module variable the host knows, by ascending id.
std::span<const VarInfo> var_catalogue();

// One aircraft variable the world answers through aircraft_varget.
struct AircraftVarInfo {
  i32 code;
  const char* name;
  const char* unit;   // the unit name a module asks get_units_enum for
  const char* notes;  // indexes, encoding; any other unit or index reads 0
};
// The aircraft variables, by ascending code.
std::span<const AircraftVarInfo> aircraft_var_catalogue();
// The catalogue row of `id`, or null.
const VarInfo* find_var(u32 id);
// Whether `id` is catalogued as text (unit "text"): lookup hands a module a
// pointer at its text instead of a number.
bool is_text_var(u32 id);

// Ids the host itself drives.
namespace var {
inline constexpr u32 kTick = 1;          // 18 Hz tick count
inline constexpr u32 kClockHour = 3;     // simulated clock
inline constexpr u32 kClockMinute = 4;
inline constexpr u32 kClockSecond = 5;
inline constexpr u32 kPanelLights = 10;  // panel lights on
inline constexpr u32 kPitotHeat = 13;   // pitot heat on
inline constexpr u32 kSimRate = 336;     // simulation rate
inline constexpr u32 kTimeCounter = 557; // simulated seconds
inline constexpr u32 kSimTime = 604;     // simulated seconds
inline constexpr u32 kMainBus = 753;     // main bus voltage
// The world model's aircraft, atmosphere and radios.
inline constexpr u32 kCom1Frequency = 23;
inline constexpr u32 kNav1Frequency = 24;
inline constexpr u32 kNav1Radial = 25;
inline constexpr u32 kNav2Frequency = 27;
inline constexpr u32 kNav2Radial = 28;
inline constexpr u32 kNav1Dme = 31;
inline constexpr u32 kNav2Dme = 35;
inline constexpr u32 kTransponder = 38;
inline constexpr u32 kNav1Cdi = 40;
inline constexpr u32 kNav1Gs = 41;
inline constexpr u32 kNav1Flags = 42;
inline constexpr u32 kNav1ToFrom = 43;
inline constexpr u32 kNav1GsValid = 44;
inline constexpr u32 kNav1Obs = 45;
inline constexpr u32 kNav1Ident = 47;  // text
inline constexpr u32 kNav2Cdi = 50;
inline constexpr u32 kNav2Flags = 51;
inline constexpr u32 kNav2ToFrom = 52;
inline constexpr u32 kNav2GsValid = 53;
inline constexpr u32 kNav2Obs = 54;
inline constexpr u32 kNav2Ident = 56;  // text
inline constexpr u32 kNav2Rmi = 59;
inline constexpr u32 kOnGround = 60;
inline constexpr u32 kIas = 61;
inline constexpr u32 kMach = 64;
inline constexpr u32 kVerticalSpeed = 65;
inline constexpr u32 kLatitude = 71;
inline constexpr u32 kLongitude = 72;
inline constexpr u32 kAltitude = 73;
inline constexpr u32 kIndicatedAltitude = 74;
inline constexpr u32 kAltimeterHpa = 75;
inline constexpr u32 kAltimeterInHg = 76;
inline constexpr u32 kPitch = 77;
inline constexpr u32 kBank = 79;
inline constexpr u32 kMagneticHeading = 81;
inline constexpr u32 kMagneticVariation = 82;
inline constexpr u32 kTrueHeading = 86;
inline constexpr u32 kUnitSetting = 335;
inline constexpr u32 kOutsideTemperature = 341;
inline constexpr u32 kStaticPressure = 342;
inline constexpr u32 kOutsideTemperature256 = 350;
inline constexpr u32 kMarker = 354;
inline constexpr u32 kGeneratorSwitch = 363;
inline constexpr u32 kBatteryMaster = 364;
inline constexpr u32 kNav1Rmi = 550;
inline constexpr u32 kGroundAlong = 551;
inline constexpr u32 kGroundAcross = 552;
inline constexpr u32 kVelocityNorth = 554;
inline constexpr u32 kVelocityEast = 555;
inline constexpr u32 kRadioHeight = 614;
inline constexpr u32 kCom2Frequency = 870;
inline constexpr u32 kNav2Gs = 882;
// The controls, engines and flight dynamics (host/controls.h).
inline constexpr u32 kSlipBall = 69;
inline constexpr u32 kHeadingRate = 70;
inline constexpr u32 kSimAutopilot = 103;
inline constexpr u32 kCentreTank = 289;
inline constexpr u32 kCentreTankCapacity = 290;
inline constexpr u32 kAileronPosition = 313;
inline constexpr u32 kElevatorPosition = 317;
inline constexpr u32 kStabilizerSet = 318;
inline constexpr u32 kWheelBrake = 322;
inline constexpr u32 kSpoilerHandle = 325;
inline constexpr u32 kFlapHandle = 328;
inline constexpr u32 kGearHandle = 331;
inline constexpr u32 kGearPosition = 333;
inline constexpr u32 kVerticalSpeedFps = 556;
inline constexpr u32 kThrottleLever[3] = {558, 568, 578};
inline constexpr u32 kStabilizerAngle = 783;
inline constexpr u32 kElevatorAngle = 784;
inline constexpr u32 kRudderAngle = 786;
inline constexpr u32 kEngine1N1 = 626;
inline constexpr u32 kEngine1N2 = 627;
inline constexpr u32 kEngine1FuelFlow = 638;
inline constexpr u32 kCgFraction = 795;
inline constexpr u32 kAileronTrim = 785;
inline constexpr u32 kRudderTrim = 787;
inline constexpr u32 kParkingBrake = 868;
inline constexpr u32 kFlapAngle = 907;
// Lights, angle of attack and load factor.
inline constexpr u32 kLoadFactor = 351;
inline constexpr u32 kBeaconLight = 368;
inline constexpr u32 kTaxiLights = 369;
inline constexpr u32 kNavLights = 619;
inline constexpr u32 kWingLight = 620;
inline constexpr u32 kAngleOfAttack = 789;
}  // namespace var

class VarTable {
 public:
  // Largest id the table stores; reads above it give 0, writes are dropped.
  static constexpr u32 kMaxId = 0xFFFF;

  // Starts with the catalogue's initial values.
  VarTable();

  double get(u32 id) const { return id < slots_.size() ? slots_[id].value : 0.0; }
  // The host's read of one id for a module, on every lookup: marks the id
  // looked up and says whether it is a text variable. False for an id the
  // table has no slot for (never written, above kMaxId).
  struct Lookup {
    double value;
    bool text;
  };
  bool look_up(u32 id, Lookup& out) const {
    if (id >= slots_.size()) return false;
    const Slot& s = slots_[id];
    s.looked_up = true;
    out = Lookup{s.value, s.text};
    return true;
  }
  bool looked_up(u32 id) const { return id < slots_.size() && slots_[id].looked_up; }
  // A write by the world model: ignored while the id is held.
  void set(u32 id, double value);
  // A write by the scenario: sets the value and holds it.
  void hold(u32 id, double value);
  // Gives a held id back to the world model; its value stays until the
  // world writes it.
  void release(u32 id);
  bool held(u32 id) const;

  // The text of a text variable (is_text_var), set by the world; ignored
  // while the id is held. A held text variable has no text: text() gives
  // null, as a simulator handing no text would. The pointer stays valid
  // until the next set_text of that id.
  void set_text(u32 id, const std::string& text);
  const char* text(u32 id) const;

 private:
  struct Slot {
    double value = 0.0;
    bool held = false;
    bool text = false;                // a text variable of the catalogue
    mutable bool looked_up = false;   // a module has read it
  };
  Slot* slot(u32 id);

  std::vector<Slot> slots_;  // grows to the largest id written
  struct Text {
    u32 id;
    std::string text;
  };
  std::vector<Text> texts_;  // one per text variable of the catalogue
};

}  // namespace host
