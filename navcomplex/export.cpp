/*
 * Gathers values from the autopilot, navigation, radio, recorder and systems records and sends
 * them out each frame to cockpit named variables, exchanger slots and the hydraulics outbound
 * record. Two tables drive this. kCockpit pairs each cockpit name with a source function by index,
 * and kSlots pairs exchanger slot numbers with sources. export_frame walks both tables and sends
 * any non-finite value as 0. HydroInOut runs export_lookup on each service it receives and
 * export_frame at pre-update, while HydroTest defines sixteen diagnostic readouts and one blank
 * readout.
 */
#include "navcomplex/export.h"

#include <cmath>
#include <cstddef>

#include "autopilot/absu.h"
#include "autopilot/absu_at.h"
#include "autopilot/absu_guidance.h"
#include "autopilot/absu_laws.h"
#include "autopilot/gyros.h"
#include "autopilot/radio_altimeter.h"
#include "frame/builder.h"
#include "frame/exchanger.h"
#include "frame/numeric.h"
#include "frame/patterns.h"
#include "input/key_actions.h"
#include "nav/course_indicator.h"
#include "nav/tks.h"
#include "navcomplex/named_gauges.h"
#include "radio/adf.h"
#include "radio/baro.h"
#include "recorder/recorder.h"
#include "systems/hydro.h"
#include "systems/instruments.h"
#include "systems/state.h"

namespace navcomplex {
namespace {

// Holds the exported names, the unsettled values and the slot 88 latch; export_state() hands out
// this single instance.
ExportState g_export{};

// The trim annunciator's own lamps (middle, bottom, top), unlit until the
// annunciator panel exists; the lamp test lights them regardless.
std::array<int, 3> trim_lamps_not_built() { return {0, 0, 0}; }

// Limits x to the symmetric range from -a to a; for example, clamp(-100, 60) gives -60.
double clamp(double x, double a) { return frame::limit(x, -a, a, 0.0); }
// Any nonzero value, including a negative one, becomes 1.0.
double flag(int v) { return v != 0 ? 1.0 : 0.0; }

const frame::Positions& pos() { return frame::systems().positions; }
const autopilot::AttitudeIndicator& pkp() { return autopilot::attitude_indicators().left; }
const autopilot::DirectorOutputs& director() { return autopilot::guidance().director; }
const nav::CourseIndicator& pnp() { return nav::pnp_left(); }
const autopilot::RadioAltimeter& rv1() { return autopilot::radio_altimeters().rv1; }
const systems::CockpitCopies& copies() { return systems::instruments().copies; }
const systems::Rmi& iku() { return systems::instruments().iku; }
const radio::Uvo& uvo() { return radio::baro().uvo; }
const UnsettledExports& unsettled() { return g_export.unsettled; }

// The left attitude indicator's flag depends on its breaker, fast erection, the BKK test switch
// and the failure state of vertical gyro index 0.
bool pkp_flag_shown() {
  return autopilot::gyro_flag_shown(pos().azs_pkp_l, autopilot::absu().fast_erection,
                                    pos().azs_bkk_test,
                                    autopilot::vertical_gyros().gyro[0].failed);
}

// n must be 0, 1 or 2; ORing in the lamp-test flag lights the lamp during the test even though the
// lamp's own state is 0.
double trim_lamp(std::size_t n) {
  return flag(trim_lamps_not_built()[n] | frame::systems().lamp_test.flag);
}

constexpr double kWheelScale = 0.0061038881767686015;  // 200 / 32766

// Maps the glide bar onto 0..100 around 50: a glide_bar of 50 gives 70, and 200 gives 130, which
// is held at 100. npkurs does the same with half the gain, so a lateral_bar of 40 gives 70.
double npgliss() { return frame::limit(0.4 * pnp().glide_bar + 50.0, 0.0, 100.0, 50.0); }
double npkurs() { return frame::limit(0.5 * pnp().lateral_bar + 50.0, 0.0, 100.0, 50.0); }
// A raw aileron value of 16383 gives 100.0.
double wheel() { return autopilot::absu_frame_values().aileron_raw * kWheelScale; }
double speed_deviation() { return autopilot::autothrottle().speed_err_f; }

// Both cockpit_names_unlooked and export_frame use row i's name and source at index i, so this
// table alone decides which value goes to which name.
constexpr CockpitRow kCockpit[] = {
    {"BUSTERCOVER", [] { return flag(pos().azs_bustery_guard); }},
    {"SWITCH_BUSTER1", [] { return flag(pos().azs_bustery_1); }},
    {"SWITCH_BUSTER2", [] { return flag(pos().azs_bustery_2); }},
    {"SWITCH_BUSTER3", [] { return flag(pos().azs_bustery_3); }},
    {"CUSTOM_BANK", [] { return pkp().bank; }},
    {"CUSTOM_PITCH", [] { return autopilot::sphere_pitch(pkp()); }},
    {"Dir_gliss",
     [] {
       // Both director bars go to their parked end when hidden or during the autothrottle's
       // director test.
       return dir_gliss(director().pitch_bar, director().pitch_bar_hidden,
                        autopilot::autothrottle().director_test);
     }},
    {"Dir_kurs",
     [] {
       return dir_kurs(director().roll_bar, director().roll_bar_hidden,
                       autopilot::autothrottle().director_test);
     }},
    {"INDEX_BANK", [] { return pkp().bank; }},
    {"INDEX_GLISS", [] { return clamp(-0.1525 * director().gs_index, 14.2); }},
    {"INDEX_SPEED",
     [] {
       const autopilot::AtState& at = autopilot::autothrottle();
       // The value is zero unless the autothrottle is active; a speed_err_f of 100 is clamped to
       // -60 and gives 14.4.
       return at.at_active != 0 ? -0.24 * clamp(-at.speed_err_f, 60.0) : 0.0;
     }},
    {"INDEX_KURS", [] { return clamp(-0.175 * director().loc_index, 16.0); }},
    {"ROTATE_PITCH", [] { return pkp().knob; }},
    {"BLENK_KURS", [] { return flag(director().course_flag); }},
    {"BLENK_GLISS", [] { return flag(director().glide_flag); }},
    {"BLENK_AG", [] { return pkp_flag_shown() ? 1.0 : 0.0; }},
    {"SLIP_BALL", [] { return -0.2 * clamp(pkp().ball, 80.0); }},
    {"NP", [] { return pnp().card; }},
    {"NPZK", [] { return pnp().zk_set; }},
    {"NPZKINDEX", [] { return pnp().zk_marker; }},
    {"NPZADKURS", [] { return pnp().pointer - pnp().card; }},
    {"NPSTRELKA", [] { return pnp().pointer; }},
    {"NPGLISS", npgliss},
    {"NPKURS", npkurs},
    {"NPK", [] { return flag(pnp().course_flag); }},
    {"NPG", [] { return flag(pnp().glide_flag); }},
    {"NPKS", [] { return flag(pnp().heading_flag); }},
    {"CUSTOM_ALTITUDE", [] { return uvo().needle_copy; }},
    {"CUSTOM_PRESSURE", [] { return uvo().uvo_setting_mmhg; }},
    {"CUSTOM_UVIDALTITUDE", [] { return 0.36 * uvo().uvid_altitude_ft; }},
    {"CUSTOM_UVIDPRESSURE", [] { return uvo().uvid_setting_hpa; }},
    {"AT", [] { return copies().at; }},
    {"US", [] { return copies().us; }},
    {"RMI_KURS", [] { return iku().card; }},
    {"RMI_STRELKA1", [] { return iku().needle_1; }},
    {"RMI_STRELKA2", [] { return iku().needle_2; }},
    {"RMI_SWITCH1", [] { return static_cast<double>(iku().source_1); }},
    {"RMI_SWITCH2", [] { return static_cast<double>(iku().source_2); }},
    {"CustomCG", [] { return custom_cg(autopilot::laws().stab.stab_mode); }},
    {"STABCOVER", [] { return flag(autopilot::laws().stab.stab_guard); }},
    {"STAB_MANUAL", [] { return stab_manual(autopilot::laws().stab.manual_switch); }},
    {"vbe_str_pos", [] { return radio::baro().vbe1.needle_copy; }},
    {"vbe_on", [] { return flag(radio::baro().vbe1.on); }},
    {"PN5_SELECTOR", [] { return unsettled().pn5_selector; }},
    {"PN5_PODGNAV", [] { return unsettled().pn5_podgnav; }},
    {"PN5_PODGPOS", [] { return unsettled().pn5_podgpos; }},
    {"PN5_DIRECT", [] { return unsettled().pn5_direct; }},
    {"PU_TURN", [] { return -4.0 * autopilot::absu().turn_handle; }},
    {"PU_STABKREN",
     [] { return static_cast<double>(autopilot::roll_indicator(autopilot::absu())); }},
    {"PU_STABPITCH",
     [] { return static_cast<double>(autopilot::pitch_indicator(autopilot::absu())); }},
    {"KOLONKA_POS", [] { return autopilot::laws().pilot_elevator; }},
    {"SHTURVAL_POS", wheel},
    {"RV5_ALT_M", [] { return rv1().measured_height; }},
    {"RV5_INDEX_M", [] { return rv1().decision_height; }},
    {"RV5_BLENK", [] { return flag(rv1().failure); }},
    {"AUASP_ALPHA", [] { return copies().auasp_alpha; }},
    {"AUASP_SEKTOR", [] { return copies().auasp_sektor; }},
    {"AUASP_N", [] { return copies().auasp_n; }},
    {"AUASP_N_P", [] { return copies().auasp_n_p; }},
    {"AUASP_N_M", [] { return copies().auasp_n_m; }},
    {"AZS_FARY_FUZ_REZIM", [] { return static_cast<double>(pos().azs_land_taxi_f); }},
    {"AZS_FARY_KR_REZIM", [] { return static_cast<double>(pos().azs_land_taxi_kr); }},
    {"AZS_FARY_FUZ", [] { return flag(pos().azs_fary_f); }},
    {"AZS_FARY_KR", [] { return flag(pos().azs_fary_kr); }},
    {"AZS_FARY_POL", [] { return flag(pos().azs_fary_pol); }},
    {"AZS_STOYKA", [] { return flag(pos().azs_razvkol); }},
    {"AZS_STOYKA_UGOL", [] { return flag(pos().azs_koleso); }},
    {"AZS_STOYKA_KR", [] { return flag(pos().azs_razvkol_guard); }},
    {"AZS_STOYKA_UGOL_KR", [] { return flag(pos().azs_koleso_guard); }},
    // Crossed as the cockpit model was made: the angle-of-attack indicator's
    // lamp under the radio altimeter's name and the other way round.
    {"RV_5M_VC_LAMP", [] { return static_cast<double>(copies().auasp_lamp); }},
    {"AUASP_VC_LAMP", [] { return flag(rv1().lamp_lit); }},
};
// Keeps the table and the name array the same length, because export_frame indexes kCockpit by the
// positions in the name array.
static_assert(std::size(kCockpit) == kCockpitNames);

// The order is GA 1, GA 2, MK 1, MK 2; any n other than 0 to 2 falls through to MK 2.
double heading(int n) {
  const nav::TksState& t = nav::tks();
  switch (n) {
    case 0: return t.ga1_heading;
    case 1: return t.ga2_heading;
    case 2: return t.mk1_heading;
    default: return t.mk2_heading;
  }
}

// Each row writes its source to the given exchanger slot every frame; slots that are not listed,
// such as 41, 46 and 51, are not written here.
constexpr SlotRow kSlots[] = {
    {27, [] { return flag(pos().azs_mars); }},
    {28,
     [] {
       // Returns 1.0 only when both recorder power flags are set.
       const recorder::RecorderState& r = recorder::recorder();
       return r.rec_power_1 != 0 && r.rec_power_2 != 0 ? 1.0 : 0.0;
     }},
    {29, [] { return flag(pos().azs_rv_5m_1); }},
    {30, [] { return flag(pos().azs_rv_5m_2); }},
    {31, [] { return trim_lamp(0); }},
    {32, [] { return trim_lamp(1); }},
    {33, [] { return trim_lamp(2); }},
    {34, [] { return static_cast<double>(autopilot::laws().stab.stab_mode); }},
    {35, [] { return flag(pos().azs_ga1_vkl); }},
    {36, [] { return flag(pos().azs_ga2_vkl); }},
    {37, [] { return flag(pos().azs_kurs_mp_1); }},
    {38, [] { return flag(radio::adf().adf[0].adf_power_switch); }},
    {39, [] { return flag(radio::adf().adf[1].adf_power_switch); }},
    {40, [] { return pos().azs_bustery_guard == 0 ? 1.0 : 0.0; }},
    {42, [] { return heading(0); }},
    {43, [] { return heading(1); }},
    {44, [] { return heading(2); }},
    {45, [] { return heading(3); }},
    {47, [] { return static_cast<double>(pos().azs_obogr_1); }},
    {48, [] { return static_cast<double>(pos().azs_obogr_2); }},
    {49, [] { return static_cast<double>(pos().azs_obogr_3); }},
    {50, [] { return uvo().uvo_shown; }},
    {52, [] { return flag(pos().azs_koleso); }},
    {53, [] { return unsettled().slot_53; }},
    {54, [] { return unsettled().slot_54; }},
    {56, [] { return pos().azs_fary_kr != 0 && pos().azs_fary_f != 0 ? 1.0 : 0.0; }},
    {57, [] { return landing_mode_agreement(pos().azs_land_taxi_kr, pos().azs_land_taxi_f); }},
    {59, [] { return flag(pos().azs_eup); }},
    {61, [] { return rv1().decision_height + 10.0; }},
    {62, [] { return rv1().decision_height + 30.0; }},
    {64, [] { return flag(pos().azs_sirena); }},
    {65, [] { return flag(pos().azs_dinamik); }},
    {69, [] { return unsettled().slot_69; }},
    {87, [] { return headings_agree(heading(0), heading(1), heading(2), heading(3)); }},
    {88, [] { return static_cast<double>(g_export.latch_88); }},
    {89, [] { return band_89(unsettled().band_value); }},
};

// The outbound names' storage from their owners.
void fill_outbound(systems::HydroOutbound& o) {
  const autopilot::LawState& laws = autopilot::laws();
  // Surface demands that are not finite are sent as 0.
  for (std::size_t s = 0; s < 3; ++s)
    for (std::size_t n = 0; n < 3; ++n) o.rp[s][n] = frame::finite_or(laws.surface_demand[s][n], 0.0);
  const frame::Positions& p = pos();
  o.azs_sau_stu = p.azs_sau_stu;
  o.bust_key = {p.azs_bustery_1, p.azs_bustery_2, p.azs_bustery_3};
  o.bust_kry = p.azs_bustery_guard;
  o.kontr_lamp = frame::systems().lamp_test.flag;
  o.ap_kren_on = autopilot::absu().roll_engaged;
  o.ap_tang_on = autopilot::absu().pitch_engaged;
  o.azs_koleso = p.azs_koleso;
  o.at_on = autopilot::autothrottle().at_active;
  o.azs_sirena = p.azs_sirena;
  o.azs_dinamik = p.azs_dinamik;
  const input::GearKeys& g = input::gear_keys();
  o.gear_key = {g.toggle, g.up, g.zero, g.down, g.up_on, g.down_on, g.up_switch, g.down_switch};
}

}  // namespace

std::span<const CockpitRow> cockpit_rows() { return kCockpit; }
std::span<const SlotRow> slot_rows() { return kSlots; }

// Only the names are filled in; the rest of each NamedVar stays value-initialised.
std::array<frame::NamedVar, kCockpitNames> cockpit_names_unlooked() {
  std::array<frame::NamedVar, kCockpitNames> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i].name = kCockpit[i].name;
  return names;
}

ExportState& export_state() { return g_export; }

// Returns a value from -28 to 0, where 0 is the parked end. A pitch_command of 5 gives -8.17 - 14
// = -22.17, and -10 clamps to 14, which gives 0.
double dir_gliss(double pitch_command, int hidden, int test) {
  const double v = (hidden != 0 || test != 0) ? 14.0 : clamp(-1.633415 * pitch_command, 14.0);
  return v - 14.0;
}

// Returns a value from 0 to 28, where 0 is the parked end; a roll_command of 12 gives about 7 + 14
// = 21.
double dir_kurs(double roll_command, int hidden, int test) {
  const double v = (hidden != 0 || test != 0) ? -14.0 : clamp(0.583333 * roll_command, 14.0);
  return v + 14.0;
}

// The mode is held to 0..2 before indexing, so -1 gives 0 and 5 gives 6.
double custom_cg(int mode) {
  constexpr double kValues[] = {0.0, 3.0, 6.0};
  return kValues[mode <= 0 ? 0 : mode >= 2 ? 2 : mode];
}

// Uses the same clamped lookup: switch 1 gives 5, and any switch above 2 gives 10.
double stab_manual(int sw) {
  constexpr double kValues[] = {0.0, 5.0, 10.0};
  return kValues[sw <= 0 ? 0 : sw >= 2 ? 2 : sw];
}

// Both switches must match and lie in 0..2: (1, 1) gives 1, while (2, 1) and (3, 3) both give -1.
double landing_mode_agreement(int kr, int fuz) {
  if (kr != fuz || kr < 0 || kr > 2) return -1.0;
  return static_cast<double>(kr);
}

// Returns 1.0 only when each of the other three headings lies within 0.5 degree of h42 after
// wrapping. For example, 359.8 against 0.1 differs by 359.7, which wraps to -0.3 and so agrees.
double headings_agree(double h42, double h43, double h44, double h45) {
  // A heading that is no number agrees with nothing (wrap180 would make it 0).
  for (double h : {h43, h44, h45}) {
    const double d = h42 - h;
    if (!std::isfinite(d) || !(std::fabs(frame::wrap180(d)) <= 0.5)) return 0.0;
  }
  return 1.0;
}

int latch_step(int latch, int flag_set, double value_1, double value_2) {
  return (latch != 0 || (flag_set != 0 && value_1 > 0.0 && value_2 > 2.0)) ? 1 : 0;
}

// Negative values, NaN and any value of 4 or above all give band 3; for example, 0.5 gives band 1.
double band_of(double x) {
  if (x >= 0.0 && x < 0.5) return 0.0;
  if (x >= 0.5 && x < 2.0) return 1.0;
  if (x >= 2.0 && x < 4.0) return 2.0;
  return 3.0;
}

// A v of 8192 scales to 2.75 and gives band 2.
double band_89(double v) { return band_of(v * 5.5 / 16384.0); }

void export_lookup() {
  for (frame::NamedVar& n : export_state().names) n.ensure();
  frame::cockpit_names().klappfenster_agree.ensure();
}

// The latch is stepped before the slot loop, so slot 88 carries this frame's latch value.
void export_frame() {
  ExportState& s = export_state();
  for (std::size_t i = 0; i < s.names.size(); ++i)
    s.names[i].set(frame::finite_or(kCockpit[i].source(), 0.0));
  frame::send_klappfenster(frame::cockpit_flags(), frame::cockpit_names().klappfenster_agree);

  // Refreshes the hydraulics outbound record from the control laws, the switches, the lamp test
  // and the gear keys.
  fill_outbound(systems::hydro().out);

  const UnsettledExports& u = s.unsettled;
  s.latch_88 = latch_step(s.latch_88, u.latch_flag, u.latch_value_1, u.latch_value_2);
  for (const SlotRow& r : kSlots) frame::exchanger_write(r.slot, frame::finite_or(r.source(), 0.0));
}

namespace {

// Services the builder delivers: "every call" means each of these.
constexpr frame::Service kAllServices[] = {frame::kPreInstall, frame::kPreInitialize,
                                           frame::kPreUpdate, frame::kPreKill,
                                           frame::kConnectWindow};

// One diagnostic readout: its label, its printf-style format and its value source.
struct TestRow {
  const char* label;
  const char* fmt;
  double (*value)();
};

double ra56(std::size_t system, std::size_t channel) {
  // Reads the inbound hydraulics record; every row here uses system and channel indices below 3.
  return static_cast<double>(systems::hydro().in.ra56[system][channel]);
}

// const_1 and const_2 always show 18.00.
constexpr TestRow kTestRows[] = {
    {"yaw_3", "%4.2f", [] { return ra56(2, 2); }},
    {"yaw_2", "%4.2f", [] { return ra56(1, 2); }},
    {"yaw_1", "%4.2f", [] { return ra56(0, 2); }},
    {"bank_3", "%4.2f", [] { return ra56(2, 1); }},
    {"npgliss", "%4.2f", npgliss},
    {"npkurs", "%4.2f", npkurs},
    {"zk_error", "%4.2f", [] { return pnp().zk_error; }},
    {"zpu_error", "%4.2f", [] { return pnp().zpu_error; }},
    {"const_1", "%4.2f", [] { return 18.0; }},
    {"const_2", "%4.2f", [] { return 18.0; }},
    {"pitch_command", "%4.2f", [] { return director().pitch_bar; }},
    {"roll_command", "%4.2f", [] { return director().roll_bar; }},
    {"speed_deviation", "%4.2f", speed_deviation},
    {"course_deviation", "%4.2f", [] { return director().loc_index; }},
    {"wheel", "%5.1f", wheel},
    {"pitch", "%4.2f", [] { return pkp().pitch; }},
};

// The text capacity shared by every HydroTest readout, including the blank one.
constexpr frame::u32 kTestCapacity = 12;

}  // namespace

// In addition to the lookup, pre-install zeroes latch_88 so the slot 88 latch starts clear at each
// install.
void define_export(frame::Module& m) {
  frame::GaugeDef& hydro = m.gauge("HydroInOut");
  for (frame::Service s : kAllServices) hydro.on(s, export_lookup);
  hydro.on(frame::kPreInstall, [] { export_state().latch_88 = 0; });
  hydro.on(frame::kPreUpdate, export_frame);

  frame::GaugeDef& test = m.gauge("HydroTest");
  for (const TestRow& r : kTestRows) frame::text_display(test, r.label, kTestCapacity, r.fmt, r.value);
  // A blank readout with an empty format and no value source.
  frame::text_display(test, "blank", kTestCapacity, "", nullptr);
}

}  // namespace navcomplex
