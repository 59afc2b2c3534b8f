/*
 * Maps each exchanged hydraulic name to its field in the module's records through small accessor
 * functions. The inbound table drives both the reset to start values and the per-frame copy from
 * the binding records; bound[i] pairs with kInbound[i], so the two must share one order. The
 * outbound table hands out the storage address of each published name for registration. The global
 * Hydro record holds the inbound values, the outbound values and the binding records together.
 */
#include "systems/hydro.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace systems {
namespace {

// Each instantiation is a separate captureless function, so it fits the plain function-pointer
// fields of the rows.
template <int N>
double* pressure(HydroInbound& in) { return &in.pressure[N]; }
template <int N>
double* ef(HydroInbound& in) { return &in.ef[N]; }
template <int System, int Channel>
int* ra56(HydroInbound& in) { return &in.ra56[System][Channel]; }

// The row index is also the index into Hydro::bound. A real row leaves `flag` null and a flag row
// leaves `real` null; `type` chooses which one is called. A flag's start of 1.0 means enabled.
constexpr InboundRow kInbound[] = {
    {"HYDRO_SET_1_P", HydroType::kReal, 180.0, pressure<0>, nullptr},
    {"HYDRO_SET_2_P", HydroType::kReal, 180.0, pressure<1>, nullptr},
    {"HYDRO_SET_3_P", HydroType::kReal, 180.0, pressure<2>, nullptr},
    {"HYDRO_SET_1_EF", HydroType::kReal, 100.0, ef<0>, nullptr},
    {"HYDRO_SET_2_EF", HydroType::kReal, 100.0, ef<1>, nullptr},
    {"HYDRO_SET_3_EF", HydroType::kReal, 100.0, ef<2>, nullptr},
    {"HYDRO_RA56_PITCH1", HydroType::kFlag, 1.0, nullptr, ra56<0, 0>},
    {"HYDRO_RA56_PITCH2", HydroType::kFlag, 1.0, nullptr, ra56<1, 0>},
    {"HYDRO_RA56_PITCH3", HydroType::kFlag, 1.0, nullptr, ra56<2, 0>},
    {"HYDRO_RA56_BANK1", HydroType::kFlag, 1.0, nullptr, ra56<0, 1>},
    {"HYDRO_RA56_BANK2", HydroType::kFlag, 1.0, nullptr, ra56<1, 1>},
    {"HYDRO_RA56_BANK3", HydroType::kFlag, 1.0, nullptr, ra56<2, 1>},
    {"HYDRO_RA56_YAW1", HydroType::kFlag, 1.0, nullptr, ra56<0, 2>},
    {"HYDRO_RA56_YAW2", HydroType::kFlag, 1.0, nullptr, ra56<1, 2>},
    {"HYDRO_RA56_YAW3", HydroType::kFlag, 1.0, nullptr, ra56<2, 2>},
};

// The surface comes first (0 elevator, 1 aileron, 2 rudder, by the names below), then the system.
template <int Surface, int System>
void* rp(HydroOutbound& o) { return &o.rp[Surface][System]; }
template <int N>
void* bust(HydroOutbound& o) { return &o.bust_key[N]; }
template <int N>
void* gear(HydroOutbound& o) { return &o.gear_key[N]; }

constexpr frame::u32 kReal = frame::kVarDouble;
constexpr frame::u32 kInt = frame::kVarFlag;

// The captureless lambdas convert to the storage function pointer; `type` tells the registration
// whether the storage is a double or an int.
constexpr OutboundRow kOutbound[] = {
    {"HYDRO_RP_ELEVATOR_1", kReal, rp<0, 0>},
    {"HYDRO_RP_ELEVATOR_2", kReal, rp<0, 1>},
    {"HYDRO_RP_ELEVATOR_3", kReal, rp<0, 2>},
    {"HYDRO_RP_AILERON_1", kReal, rp<1, 0>},
    {"HYDRO_RP_AILERON_2", kReal, rp<1, 1>},
    {"HYDRO_RP_AILERON_3", kReal, rp<1, 2>},
    {"HYDRO_RP_RUDDER_1", kReal, rp<2, 0>},
    {"HYDRO_RP_RUDDER_2", kReal, rp<2, 1>},
    {"HYDRO_RP_RUDDER_3", kReal, rp<2, 2>},
    {"AZS_SAU_STU", kInt, [](HydroOutbound& o) -> void* { return &o.azs_sau_stu; }},
    {"ABSU_BUST_1_KEY", kInt, bust<0>},
    {"ABSU_BUST_2_KEY", kInt, bust<1>},
    {"ABSU_BUST_3_KEY", kInt, bust<2>},
    {"ABSU_BUST_KRY", kInt, [](HydroOutbound& o) -> void* { return &o.bust_kry; }},
    {"KR300_KONTR_LAMP", kInt, [](HydroOutbound& o) -> void* { return &o.kontr_lamp; }},
    {"AP_KREN_ON", kInt, [](HydroOutbound& o) -> void* { return &o.ap_kren_on; }},
    {"AP_TANG_ON", kInt, [](HydroOutbound& o) -> void* { return &o.ap_tang_on; }},
    {"AZS_KOLESO", kInt, [](HydroOutbound& o) -> void* { return &o.azs_koleso; }},
    {"AT_ON", kInt, [](HydroOutbound& o) -> void* { return &o.at_on; }},
    {"AZS_SIRENA", kInt, [](HydroOutbound& o) -> void* { return &o.azs_sirena; }},
    {"AZS_DINAMIK", kInt, [](HydroOutbound& o) -> void* { return &o.azs_dinamik; }},
    {"GEAR_KEY_TOGGLE", kInt, gear<0>},
    {"GEAR_KEY_UP", kInt, gear<1>},
    {"GEAR_KEY_ZERO", kInt, gear<2>},
    {"GEAR_KEY_DOWN", kInt, gear<3>},
    {"GEAR_KEY_UP_ON", kInt, gear<4>},
    {"GEAR_KEY_DOWN_ON", kInt, gear<5>},
    {"GEAR_KEY_UP_SWITCH", kInt, gear<6>},
    {"GEAR_KEY_DOWN_SWITCH", kInt, gear<7>},
};

// Ensures one binding record per inbound row, 15 in all.
static_assert(std::size(kInbound) == std::tuple_size_v<decltype(Hydro::bound)>);

// Copies each inbound name into its binding record in row order, so bound[i] carries the name of
// kInbound[i]; the values start at the member initializers.
Hydro make_hydro() {
  Hydro h{};
  for (std::size_t i = 0; i < std::size(kInbound); ++i) h.bound[i].name = kInbound[i].name;
  return h;
}

Hydro g_hydro = make_hydro();

}  // namespace

std::span<const InboundRow> inbound_rows() { return kInbound; }
std::span<const OutboundRow> outbound_rows() { return kOutbound; }
Hydro& hydro() { return g_hydro; }

// Writes each row's start value through its accessor; a flag takes the integer part of its start,
// so 1.0 becomes 1. These are the same values the member initializers give.
void inbound_defaults(HydroInbound& in) {
  for (const InboundRow& r : kInbound) {
    if (r.type == HydroType::kReal)
      *r.real(in) = r.start;
    else
      *r.flag(in) = static_cast<int>(r.start);
  }
}

void copy_inbound(HydroInbound& in, std::span<const frame::BoundVar> bound) {
  // A shorter span copies only its leading rows; the rows past it keep their stored values.
  const std::size_t n = std::min(bound.size(), std::size(kInbound));
  for (std::size_t i = 0; i < n; ++i) {
    const InboundRow& r = kInbound[i];
    if (r.type == HydroType::kReal) {
      double* v = r.real(in);
      *v = frame::read_double(bound[i], *v);
    } else {
      int* f = r.flag(in);
      const double d = frame::read_double(bound[i], *f);
      *f = d != 0.0 ? 1 : 0;
    }
  }
}

}  // namespace systems
