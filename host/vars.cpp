/*
 * Holds the catalogue of host variables and the table that stores their values. The catalogue is a
 * compile-time array kept in ascending id order. find_var searches it, and is_text_var derives a
 * per-id flag from its units. VarTable seeds itself from the catalogue and keeps one slot per id
 * up to kMaxId, grown on demand. A hold pins a slot so that later set calls leave it alone, and
 * text variables keep a separate string that is hidden while held.
 */
#include "host/vars.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace host {
namespace {

// The catalogue, by ascending id. Time values follow the table in README.md
// ("Time"): the tick follows real time, the clock and the simulated seconds
// follow simulated time. World values are written every frame by the world
// model (host/world_model.h) in the encodings given here; the defaults are
// those of the aircraft standing at 0 N 0 E before the first frame.
constexpr double kStdHpa = 1013.25;
// Each row gives, in order, the id, a display name, the unit, a description, the value the table
// starts with and a group: time, world or setting. A description such as "as 24" refers to the row
// with that id. Initial values in a scaled unit are stored scaled: static pressure starts at
// 1013.25 x 16 = 16212. A unit of exactly "text" makes the row a text variable for is_text_var.
constexpr std::array kCatalogue{
    VarInfo{var::kTick, "18 Hz tick", "count",
            "integer count of 1/18 s of real time; runs while paused", 0.0, "time"},
    VarInfo{var::kClockHour, "clock hour", "hours",
            "hour of the simulated time of day (0..23); day starts 12:00:00", 12.0, "time"},
    VarInfo{var::kClockMinute, "clock minute", "minutes",
            "minute of the simulated time of day (0..59)", 0.0, "time"},
    VarInfo{var::kClockSecond, "clock seconds", "seconds",
            "whole second of the simulated time of day (0..59); stops while paused", 0.0,
            "time"},
    VarInfo{var::kPanelLights, "panel lights", "0/1", "1 while on; event 65750 toggles it", 0.0,
            "world"},
    VarInfo{var::kPitotHeat, "pitot heat", "flag", "1 while the pitot heat is on; event 65858 toggles it",
            0.0, "world"},
    VarInfo{var::kCom1Frequency, "COM1 frequency", "BCD16",
            "active frequency to 10 kHz without the leading 1 (0x2280 = 122.80 MHz; a 25 kHz "
            "channel drops its last digit: 118.025 is 0x1802); events 65636/65637 whole MHz "
            "down/up (118..136, wrapping), 65638/65639 25 kHz down/up (wrapping in the MHz)",
            0x2280, "world"},
    VarInfo{var::kNav1Frequency, "NAV1 frequency", "BCD16",
            "active frequency, 10 kHz steps above 100 MHz as BCD (0x1050 = 110.50 MHz); "
            "event 65708 sets it",
            0x1050, "world"},
    VarInfo{var::kNav1Radial, "NAV1 radial", "angle16",
            "magnetic radial of the aircraft from the station (ILS: from the localizer), "
            "65536 = 360 degrees, 0..65535; 0 when nothing is received",
            0.0, "world"},
    VarInfo{var::kNav2Frequency, "NAV2 frequency", "BCD16",
            "as 24 (0x1390 = 113.90 MHz); event 65709 sets it", 0x1390, "world"},
    VarInfo{var::kNav2Radial, "NAV2 radial", "angle16", "as 25", 0.0, "world"},
    VarInfo{var::kNav1Dme, "NAV1 DME", "nm",
            "slant range in 0.1 nm steps; -1 without a DME or out of range", -1.0, "world"},
    VarInfo{var::kNav2Dme, "NAV2 DME", "nm", "as 31", -1.0, "world"},
    VarInfo{var::kTransponder, "transponder code", "BCD16",
            "four octal digits, one per nibble (0x1200 = 1200); events 65651..65654 step "
            "thousands..units up, 66455..66458 down (7 up wraps to 0, 0 down to 7)",
            0x1200, "world"},
    VarInfo{var::kNav1Cdi, "NAV1 lateral needle", "-127..127",
            "full scale 10 degrees off the course (VOR) or half the sector width (ILS); "
            "positive: the course lies to the right; 0 when nothing is received",
            0.0, "world"},
    VarInfo{var::kNav1Gs, "NAV1 glide slope", "-119..119",
            "full scale 0.7 degree off the glide path; positive: below it; 0 when not valid",
            0.0, "world"},
    VarInfo{var::kNav1Flags, "NAV1 flags", "bits",
            "back-course flags word; bit value 2: a localizer is received", 0.0, "world"},
    VarInfo{var::kNav1ToFrom, "NAV1 TO/FROM", "code",
            "0 nothing received, 1 TO, 2 FROM (against the course 45)", 0.0, "world"},
    VarInfo{var::kNav1GsValid, "NAV1 GS valid", "0/1",
            "glide slope received: within 10 nm and 8 degrees of the approach", 0.0, "world"},
    VarInfo{var::kNav1Obs, "NAV1 course", "degrees",
            "selected course (OBS), 0..359; event 65716 sets it", 0.0, "world"},
    VarInfo{var::kNav1Ident, "NAV1 station identifier", "text",
            "identifier of the station received (as `station` names it; an RSBN beacon's "
            "begins with a blank), empty while none is; handed as a pointer at the text, "
            "valid until the next frame; `var` holds it without text (a null pointer)",
            0.0, "world"},
    VarInfo{var::kNav2Cdi, "NAV2 lateral needle", "-127..127", "as 40", 0.0, "world"},
    VarInfo{var::kNav2Flags, "NAV2 flags", "bits", "as 42", 0.0, "world"},
    VarInfo{var::kNav2ToFrom, "NAV2 TO/FROM", "code", "as 43, against the course 54", 0.0,
            "world"},
    VarInfo{var::kNav2GsValid, "NAV2 GS valid", "0/1", "as 44", 0.0, "world"},
    VarInfo{var::kNav2Obs, "NAV2 course", "degrees", "as 45; event 65717 sets it", 0.0,
            "world"},
    VarInfo{var::kNav2Ident, "NAV2 station identifier", "text", "as 47", 0.0, "world"},
    VarInfo{var::kNav2Rmi, "NAV2 RMI bearing", "degrees", "as 550", 0.0, "world"},
    VarInfo{var::kOnGround, "on ground", "0/1", "1 while the aircraft stands on the terrain",
            1.0, "world"},
    VarInfo{var::kIas, "indicated airspeed", "knots",
            "calibrated airspeed with compressibility; x 1.852 gives km/h", 0.0, "world"},
    VarInfo{var::kMach, "Mach", "1/20480", "Mach x 20480", 0.0, "world"},
    VarInfo{var::kVerticalSpeed, "vertical speed", "1/256 m/s", "m/s x 256, positive up", 0.0,
            "world"},
    VarInfo{var::kSlipBall, "slip ball", "-127..127",
            "positive right: -(side force of the sideslip) / (0.2 g x mass) x 127, no lag (the "
            "yaw damper's input); 0 in kinematics",
            0.0, "world"},
    VarInfo{var::kHeadingRate, "heading rate", "1/128 deg/s",
            "rate of the true heading x 128, positive right (3 deg/s = 384); kinematics: the "
            "turn rate",
            0.0, "world"},
    VarInfo{var::kLatitude, "latitude", "lat units",
            "geodetic latitude (WGS-84); x 8.998425275576774e-06 gives degrees", 0.0, "world"},
    VarInfo{var::kLongitude, "longitude", "lon units",
            "x 1.2789769243681803e-12 gives degrees (360 / 2^48), east positive", 0.0, "world"},
    VarInfo{var::kAltitude, "altitude", "metres", "geometric, above mean sea level", 0.0,
            "world"},
    VarInfo{var::kIndicatedAltitude, "indicated altitude", "m or ft",
            "standard pressure altitude against the setting 75; metres when 335 is 2, else "
            "feet",
            0.0, "world"},
    VarInfo{var::kAltimeterHpa, "altimeter setting", "hPa",
            "event 66040 sets it (value 16 x hPa), 65883/65884 step it 1 hPa up/down; "
            "800..1200",
            kStdHpa, "world"},
    VarInfo{var::kAltimeterInHg, "altimeter setting", "inHg", "75 / 33.8639",
            kStdHpa / 33.8639, "world"},
    VarInfo{var::kPitch, "pitch", "degrees", "positive nose down", 0.0, "world"},
    VarInfo{var::kBank, "bank", "degrees", "0..360, positive left wing down", 0.0, "world"},
    VarInfo{var::kMagneticHeading, "magnetic heading", "degrees",
            "0..360: true heading - variation", 0.0, "world"},
    VarInfo{var::kMagneticVariation, "magnetic variation", "degrees", "east positive", 0.0,
            "world"},
    VarInfo{var::kTrueHeading, "true heading", "degrees", "0..360", 0.0, "world"},
    VarInfo{var::kSimAutopilot, "simulator autopilot", "0/1",
            "`aircraft sim_ap` sets it, event 65791 turns it off", 0.0, "world"},
    VarInfo{var::kCentreTank, "centre tank level", "1/2^23",
            "fuel / capacity (13000 US gal of 3.039 kg) x 8388608; starts at 20000 kg",
            4246643.885893639, "world"},
    VarInfo{var::kCentreTankCapacity, "centre tank capacity", "US gal", "13000", 13000.0,
            "world"},
    VarInfo{var::kAileronPosition, "aileron position", "+-16384",
            "the negative of the last value set (event 65695 or `controls aileron`): positive "
            "rolls right",
            0.0, "world"},
    VarInfo{var::kElevatorPosition, "elevator position", "+-16384",
            "the negative of the last value set (event 65694 or `controls elevator`): positive "
            "nose up",
            0.0, "world"},
    VarInfo{var::kStabilizerSet, "stabilizer", "+-16384",
            "as last set (event 65706 or `controls stab`), larger nose up", 0.0, "world"},
    VarInfo{var::kWheelBrake, "wheel brake", "0..16384",
            "the larger side: events 65588/65720/65721 full that frame, axes 66387/66388 "
            "(-16384 off .. 16384 full), `controls brakes`",
            0.0, "world"},
    VarInfo{var::kSpoilerHandle, "spoiler handle", "0..16384",
            "event 65786 sets it, 65589 toggles retracted/full", 0.0, "world"},
    VarInfo{var::kFlapHandle, "flap handle", "0..16383",
            "detents 0..4 at 0, 4096, 8192, 12288, 16383 (the twin: 0..3 at 0, 5461, 10922, "
            "16383): events 65595, 65597, 65599, 65601, 65603 (full); 65758 one down, 65759 one up",
            0.0, "world"},
    VarInfo{var::kGearHandle, "gear handle", "0/16383",
            "0 up, 16383 down: events 66079 up, 66080 down", 16383.0, "world"},
    VarInfo{var::kGearPosition, "gear position", "0..16383",
            "0 up .. 16383 down, 10 s each way (the twin: 8 s)", 16383.0, "world"},
    VarInfo{var::kUnitSetting, "unit setting", "code",
            "2: metric with metres (74 in metres), else feet; `var 335 2` sets it", 0.0,
            "setting"},
    VarInfo{var::kSimRate, "simulation rate", "factor",
            "multiplier of simulated time; `simrate X` or `aircraft simrate X` sets it", 1.0,
            "world"},
    VarInfo{var::kOutsideTemperature, "outside air temp", "celsius",
            "static air temperature", 15.0, "world"},
    VarInfo{var::kStaticPressure, "static pressure", "1/16 hPa", "hPa x 16", kStdHpa * 16.0,
            "world"},
    VarInfo{var::kOutsideTemperature256, "outside air temp", "C/256",
            "static air temperature in degrees Celsius / 256: a needle reading 350 x 256 "
            "turns one degree per degree Celsius",
            15.0 / 256.0, "world"},
    VarInfo{var::kLoadFactor, "load factor", "1/620 g",
            "normal load factor x 620 (1 g = 620), within +-4 g; kinematics: 620 / cos(bank)",
            620.0, "world"},
    VarInfo{var::kMarker, "marker beacon", "code", "0 none, 1 outer, 2 middle, 3 inner", 0.0,
            "world"},
    VarInfo{var::kGeneratorSwitch, "generator switch", "0/1",
            "the twin's second power source: its integer part counts toward DC power", 0.0,
            "setting"},
    VarInfo{var::kBatteryMaster, "battery master", "0/1",
            "the twin's battery master switch; 1 so that a scenario starts powered, as 753 "
            "does",
            1.0, "setting"},
    VarInfo{var::kBeaconLight, "beacon light", "0/1", "1 while on; event 66239 toggles it", 0.0,
            "world"},
    VarInfo{var::kTaxiLights, "taxi lights", "0/1", "1 while on; event 66240 toggles it", 0.0,
            "world"},
    VarInfo{var::kNav1Rmi, "NAV1 RMI bearing", "degrees",
            "bearing of the station relative to the heading, 0..360; 0 when nothing is "
            "received",
            0.0, "world"},
    VarInfo{var::kGroundAlong, "ground vel. along", "ft/s",
            "ground velocity along the heading; x 1.09728 gives km/h", 0.0, "world"},
    VarInfo{var::kGroundAcross, "ground vel. across", "ft/s",
            "ground velocity across the heading, positive to the right", 0.0, "world"},
    VarInfo{var::kVelocityNorth, "velocity north", "ft/s", "ground velocity, north positive",
            0.0, "world"},
    VarInfo{var::kVelocityEast, "velocity east", "ft/s", "ground velocity, east positive", 0.0,
            "world"},
    VarInfo{var::kVerticalSpeedFps, "vertical speed", "ft/s", "positive up", 0.0, "world"},
    VarInfo{var::kTimeCounter, "time counter", "seconds",
            "simulated seconds since start, double; stops while paused", 0.0, "time"},
    VarInfo{var::kThrottleLever[0], "throttle lever 1", "fraction",
            "-0.25..1: event 65820 sets 0..16384 as 0..1, 65966 steps -0.02 into reverse",
            0.0, "world"},
    VarInfo{var::kThrottleLever[1], "throttle lever 2", "fraction",
            "0..1: event 65821; no reverse", 0.0, "world"},
    VarInfo{var::kThrottleLever[2], "throttle lever 3", "fraction",
            "as 558: events 65822 and 65976; 0 for the twin (two engines)", 0.0, "world"},
    VarInfo{var::kSimTime, "sim time, s", "seconds",
            "simulated seconds since start, double; stops while paused", 0.0, "time"},
    VarInfo{var::kRadioHeight, "radio height", "metres", "height above the terrain", 0.0,
            "world"},
    VarInfo{var::kNavLights, "nav lights", "0/1", "1 while on; event 66379 toggles it", 0.0,
            "world"},
    VarInfo{var::kWingLight, "wing light", "0/1", "1 while on; event 66376 toggles it", 0.0,
            "world"},
    VarInfo{var::kEngine1N1, "engine 1 N1", "percent",
            "the dynamics' engine 1; in kinematics `aircraft n1`", 0.0, "world"},
    VarInfo{var::kEngine1N2, "engine 1 N2", "percent",
            "the dynamics' engine 1; in kinematics `aircraft n2`", 0.0, "world"},
    VarInfo{var::kEngine1FuelFlow, "engine 1 fuel flow", "lb/h",
            "pounds per hour: the dynamics' engine 1; in kinematics `aircraft fuel_flow` (kg/h)",
            0.0, "world"},
    VarInfo{var::kMainBus, "main bus voltage", "volts",
            "double; 28 so that a scenario starts with a live bus", 28.0, "world"},
    VarInfo{var::kStabilizerAngle, "stabilizer angle", "rad",
            "positive nose up: 318 / 16384 x 0.1", 0.0, "world"},
    VarInfo{var::kElevatorAngle, "elevator angle", "rad",
            "positive nose up (trailing edge up): -elevator / 16384 x 0.35", 0.0, "world"},
    VarInfo{var::kAileronTrim, "aileron trim", "-1..1",
            "the sense of the aileron event (66276 +0.01, 66277 -0.01)", 0.0, "world"},
    VarInfo{var::kRudderAngle, "rudder angle", "rad",
            "positive nose right: -rudder / 16384 x 0.44", 0.0, "world"},
    VarInfo{var::kRudderTrim, "rudder trim", "-1..1", "the sense of the rudder event", 0.0,
            "world"},
    VarInfo{var::kAngleOfAttack, "angle of attack", "rad",
            "the nose's angle above the flight path, positive nose up (dynamics: alpha)", 0.0,
            "world"},
    VarInfo{var::kCgFraction, "centre of gravity", "fraction",
            "of the mean chord: `aircraft cg` / 100", 0.25, "world"},
    VarInfo{var::kParkingBrake, "parking brake", "0/1", "`controls parking`", 0.0, "world"},
    VarInfo{var::kCom2Frequency, "COM2 frequency", "BCD16",
            "as 23 (0x2150 = 121.50 MHz); events 66436/66437 whole MHz down/up, 66438/66440 "
            "25 kHz down/up",
            0x2150, "world"},
    VarInfo{var::kNav2Gs, "NAV2 glide slope", "-119..119", "as 41", 0.0, "world"},
    VarInfo{var::kFlapAngle, "flap angle", "degrees",
            "0/15/28/36/45 at detents 0..4, moving 1.5 deg/s (the twin: 0/15/30/38, 2 deg/s)",
            0.0, "world"},
};

// find_var's binary search depends on this order, so a row added out of place stops the build
// instead of going missing at run time. The comparison is strict, so two rows with the same id
// still pass, and find_var would then return the first of them.
static_assert(std::is_sorted(kCatalogue.begin(), kCatalogue.end(),
                             [](const VarInfo& a, const VarInfo& b) { return a.id < b.id; }),
              "catalogue rows by ascending id");

// The world's ADF receivers (host/adf.h), index 1 for ADF 1 and 2 for ADF 2;
// events 66479 / 66556 tune them (BCD32, frame/bcd.h).
constexpr std::array kAircraftVars{
    AircraftVarInfo{480, "ADF active frequency", "Frequency BCD16",
                    "hundreds, tens, units of kHz (414.0 kHz: 0x0414); 0 untuned"},
    AircraftVarInfo{481, "ADF extended freq.", "Frequency BCD16",
                    "thousands of kHz in the high byte, tenths in the low (1345.5 kHz: 0x0105)"},
    AircraftVarInfo{485, "ADF signal", "number",
                    "0 unless an NDB is heard; heard: 2 at the edge of its range rising "
                    "linearly to 100 overhead (above 1 is usable)"},
    AircraftVarInfo{486, "ADF bearing", "radian",
                    "bearing of the heard NDB relative to the true heading, clockwise, from the "
                    "geodesic azimuth at the aircraft, [0, 2 pi); 0 when none is heard"},
};

}  // namespace

// Both spans view static arrays, so they stay valid for the whole run. The first is in ascending
// id order.
std::span<const VarInfo> var_catalogue() { return kCatalogue; }
std::span<const AircraftVarInfo> aircraft_var_catalogue() { return kAircraftVars; }

// Binary search over the sorted catalogue: lower_bound finds the first row whose id is not below
// `id`. For an id between two rows it lands on the larger one, the id check fails and the result
// is null; past the last row it is end(). A non-null result points into the static catalogue, so
// it never dangles.
const VarInfo* find_var(u32 id) {
  const auto it = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), id,
                                   [](const VarInfo& row, u32 key) { return row.id < key; });
  return (it != kCatalogue.end() && it->id == id) ? &*it : nullptr;
}

// True only for catalogue rows whose unit is "text". Ids above kMaxId, or ids with no catalogue
// row, give false.
bool is_text_var(u32 id) {
  // Asked at every lookup: a flag per id, from the catalogue's units once.
  static const std::vector<bool> text = [] {
    // Built on the first call. A function-local static is initialised once even with concurrent
    // callers, and the flags never change afterwards because the catalogue is constant. Rows above
    // kMaxId are left out, the same bound slot() applies.
    std::vector<bool> t(VarTable::kMaxId + 1, false);
    for (const VarInfo& row : kCatalogue)
      if (row.id <= VarTable::kMaxId && std::string_view(row.unit) == "text") t[row.id] = true;
    return t;
  }();
  // The size check keeps any id beyond kMaxId from indexing past the vector.
  return id < text.size() && text[id];
}

// Seeds every catalogue row through set, so slots_ grows to the largest catalogue id at or below
// kMaxId, and rows above it are dropped without notice. For text rows it also registers an empty
// string and marks the slot, so text() returns an empty C string rather than null until set_text
// changes it.
VarTable::VarTable() {
  for (const VarInfo& row : kCatalogue) {
    set(row.id, row.initial);
    if (is_text_var(row.id)) {
      texts_.push_back(Text{row.id, {}});
      if (Slot* s = slot(row.id)) s->text = true;
    }
  }
}

// Does nothing while the id is held, and nothing for an id without a registered string, that is,
// any id that is not a catalogue text row. Pointers from text() point into these strings, so an
// unchanged text is not assigned again and its string is left as it is. A changed one is replaced,
// and earlier c_str pointers to it may no longer be valid.
void VarTable::set_text(u32 id, const std::string& text) {
  if (held(id)) return;
  for (Text& t : texts_)
    if (t.id == id && t.text != text) t.text = text;
}

// Null while held, which is how a held text variable reads as having no text, and null for ids
// without a string. Otherwise it points into the stored string, so a caller must not keep it past
// the next change of that text.
const char* VarTable::text(u32 id) const {
  if (held(id)) return nullptr;
  for (const Text& t : texts_)
    if (t.id == id) return t.text.c_str();
  return nullptr;
}

// Grows slots_ on demand to id + 1 with value-initialised slots, so a first write to a high id
// allocates a slot for every id below it. Ids above kMaxId give null, and set and hold then do
// nothing. The pointer is into slots_, and a later call that grows the vector moves the slots, so
// never keep it across another slot() call.
VarTable::Slot* VarTable::slot(u32 id) {
  if (id > kMaxId) return nullptr;
  if (id >= slots_.size()) slots_.resize(static_cast<std::size_t>(id) + 1);
  return &slots_[id];
}

// Writes are dropped while the slot is held and for ids above kMaxId. TimeModel::publish writes
// the tick and clock variables through here, so a held one stays at its held value while the
// clocks themselves run on.
void VarTable::set(u32 id, double value) {
  if (Slot* s = slot(id); s != nullptr && !s->held) s->value = value;
}

// Stores the value and pins the slot even if it is already held, so holding again replaces the
// pinned value. Holding a text variable also hides its string: text() returns null and set_text is
// ignored until release.
void VarTable::hold(u32 id, double value) {
  if (Slot* s = slot(id); s != nullptr) {
    s->value = value;
    s->held = true;
  }
}

// Only clears the flag, so the held value stays in the slot until the next set replaces it. An id
// past the current slots is left alone without growing the vector, since such an id cannot be
// held.
void VarTable::release(u32 id) {
  if (id < slots_.size()) slots_[id].held = false;
}

// Ids that have never been given a slot count as not held.
bool VarTable::held(u32 id) const { return id < slots_.size() && slots_[id].held; }

}  // namespace host
