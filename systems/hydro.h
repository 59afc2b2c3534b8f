// The hydraulic values another module of the aircraft publishes, and the
// flight-control states this module publishes back (gauge `HydroInOut`).
//
// Inbound: fifteen names bound by name; while a name is unbound its stored
// value (the start value) stays in force, so without a publisher the
// pressures read 180 and every booster actuator counts as enabled. The
// autopilot's mode logic reads the record every frame.
//
// Outbound: twenty-nine names registered over the record's own storage
// while at least one placement of `HydroInOut` is installed.
#pragma once

#include <array>
#include <span>

#include "frame/names.h"

namespace systems {

struct HydroInbound {
  std::array<double, 3> pressure{180.0, 180.0, 180.0};  // HYDRO_SET_n_P
  std::array<double, 3> ef{100.0, 100.0, 100.0};        // HYDRO_SET_n_EF, stored only
  // HYDRO_RA56_{PITCH,BANK,YAW}n as 0/1: [system][pitch, roll, yaw].
  std::array<std::array<int, 3>, 3> ra56{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
};

enum class HydroType { kReal, kFlag };

// One inbound name: its type, start value and place in the record.
struct InboundRow {
  const char* name;
  HydroType type;
  double start;
  double* (*real)(HydroInbound&);  // kReal
  int* (*flag)(HydroInbound&);     // kFlag
};

std::span<const InboundRow> inbound_rows();

struct HydroOutbound {
  // HYDRO_RP_{ELEVATOR,AILERON,RUDDER}_n: [surface][system].
  std::array<std::array<double, 3>, 3> rp{};
  int azs_sau_stu = 0;
  std::array<int, 3> bust_key{};
  int bust_kry = 0;
  int kontr_lamp = 0;
  int ap_kren_on = 0, ap_tang_on = 0;
  int azs_koleso = 0;
  int at_on = 0;
  int azs_sirena = 0, azs_dinamik = 0;
  // GEAR_KEY_TOGGLE, _UP, _ZERO, _DOWN, _UP_ON, _DOWN_ON, _UP_SWITCH, _DOWN_SWITCH.
  std::array<int, 8> gear_key{};
};

// One outbound name: 0x21 over a double of the record or 0x22 over an int.
struct OutboundRow {
  const char* name;
  frame::u32 type;
  void* (*storage)(HydroOutbound&);
};

std::span<const OutboundRow> outbound_rows();

// The module's records and the binding records of the inbound names.
struct Hydro {
  HydroInbound in{};
  HydroOutbound out{};
  std::array<frame::BoundVar, 15> bound{};
  int placements = 0;  // installed placements of HydroInOut (2D panel, virtual cockpit)
};

Hydro& hydro();

// Service 4: every inbound value back to its start value.
void inbound_defaults(HydroInbound& in);
// Service 6: copies each bound value into the record. A real that is not
// finite keeps the stored value; a flag other than 0 reads as 1.
void copy_inbound(HydroInbound& in, std::span<const frame::BoundVar> bound);

}  // namespace systems
