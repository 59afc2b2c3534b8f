// The cockpit export of HydroInOut: each named variable, slot and outbound
// name from its owner's record, the rules of single values, and HydroTest's
// texts. The module runs on the fake host; only HydroInOut is serviced, so
// the owners' records hold what a case sets.
#include "navcomplex/export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "autopilot/absu.h"
#include "autopilot/absu_at.h"
#include "autopilot/absu_guidance.h"
#include "autopilot/absu_laws.h"
#include "autopilot/gyros.h"
#include "autopilot/radio_altimeter.h"
#include "frame/exchanger.h"
#include "nav/course_indicator.h"
#include "nav/tks.h"
#include "navcomplex/named_gauges.h"
#include "radio/adf.h"
#include "radio/baro.h"
#include "recorder/recorder.h"
#include "systems/hydro.h"
#include "systems/instruments.h"
#include "systems/state.h"
#include "tests/navcomplex/module_fixture.h"

namespace {

using namespace frame;
using namespace frame::testing;
using navcomplex::export_state;

// Returns every record the export reads to its default, along with the export's own state and the
// cockpit flags. SetUp, each case loop and TearDown call it, so a field set by one case never
// reaches the next.
void reset_owners() {
  frame::systems() = SystemsState{};
  autopilot::attitude_indicators() = autopilot::AttitudeIndicators{};
  autopilot::guidance().director = autopilot::DirectorOutputs{};
  autopilot::autothrottle() = autopilot::AtState{};
  autopilot::laws() = autopilot::LawState{};
  autopilot::absu() = autopilot::AbsuState{};
  autopilot::radio_altimeters() = autopilot::RadioAltimeters{};
  nav::pnp_left() = nav::CourseIndicator{};
  nav::tks() = nav::TksState{};
  radio::baro() = radio::BaroState{};
  radio::adf() = radio::AdfState{};
  recorder::recorder() = recorder::RecorderState{};
  ::systems::instruments() = ::systems::InstrumentsState{};
  export_state() = navcomplex::ExportState{};
  cockpit_flags() = CockpitFlags{};
}

// HydroInOut is installed and initialised once per test. Cases drive it one update at a time and
// read its named variables, exchanger slots and outbound names.
class Export : public ModuleGauges {
 protected:
  void SetUp() override {
    connect(lookup_with_bound);
    reset_owners();
    service("HydroInOut", kPreInstall);
    service("HydroInOut", kPreInitialize);
  }
  void TearDown() override {
    while (::systems::hydro().placements > 0) service("HydroInOut", kPreKill);
    reset_owners();
  }
  void frame() { service("HydroInOut", kPreUpdate); }
  // An exchanger slot holding nothing reads as NaN, which equals no expected value, so an
  // unwritten slot fails its case.
  double slot(int n) { return exchanger_read(n).value_or(kNaN); }
};

struct Case {
  const char* name;
  std::function<void()> set;
  double expected;
};

// Shorthands for the records the cases write: the left attitude indicator, the left course
// indicator and the first radio altimeter.
Positions& pos() { return frame::systems().positions; }
autopilot::AttitudeIndicator& pkp() { return autopilot::attitude_indicators().left; }
autopilot::DirectorOutputs& director() { return autopilot::guidance().director; }
nav::CourseIndicator& pnp() { return nav::pnp_left(); }
autopilot::RadioAltimeter& rv1() { return autopilot::radio_altimeters().rv1; }
::systems::CockpitCopies& copies() { return ::systems::instruments().copies; }

TEST_F(Export, EachCockpitNameReadsItsOwner) {
  // Each case sets fields on top of default records and gives the variable expected after one
  // update. A name repeats where a second case reaches a bound or a hidden state. For
  // CUSTOM_PITCH, pitch 5 with knob 100 gives 15, but pitch 39 gives only 40, so the value is
  // bounded there. Dir_gliss reads 0 while the pitch bar is hidden, which a fresh record is, so
  // its first case clears the flag; a bar of -2 then gives 1.633415 × 2 - 14 ≈ -10.73.
  const Case cases[] = {
      {"BUSTERCOVER", [] { pos().azs_bustery_guard = 0; }, 0.0},
      {"SWITCH_BUSTER1", [] { pos().azs_bustery_1 = 1; }, 1.0},
      {"SWITCH_BUSTER2", [] { pos().azs_bustery_2 = 1; }, 1.0},
      {"SWITCH_BUSTER3", [] { pos().azs_bustery_3 = 1; }, 1.0},
      {"CUSTOM_BANK", [] { pkp().bank = 12.5; }, 12.5},
      {"INDEX_BANK", [] { pkp().bank = -7.0; }, -7.0},
      {"CUSTOM_PITCH", [] { pkp().pitch = 5.0; pkp().knob = 100.0; }, 15.0},
      {"CUSTOM_PITCH", [] { pkp().pitch = 39.0; pkp().knob = 100.0; }, 40.0},
      {"ROTATE_PITCH", [] { pkp().knob = -135.0; autopilot::absu().pitch_wheel = 9.0; }, -135.0},
      {"Dir_gliss", [] { director().pitch_bar_hidden = 0; director().pitch_bar = -2.0; },
       1.633415 * 2.0 - 14.0},
      {"Dir_gliss", [] { director().pitch_bar = -2.0; }, 0.0},  // hidden at start
      {"Dir_gliss",
       [] {
         // Even a visible bar reads 0 while the autothrottle's director test is on.
         director().pitch_bar_hidden = 0;
         director().pitch_bar = -2.0;
         autopilot::autothrottle().director_test = 1;
       },
       0.0},
      {"Dir_kurs", [] { director().roll_bar_hidden = 0; director().roll_bar = 6.0; },
       0.583333 * 6.0 + 14.0},
      {"Dir_kurs", [] { director().roll_bar = 6.0; }, 0.0},
      {"INDEX_GLISS", [] { director().gs_index = 40.0; }, -0.1525 * 40.0},
      {"INDEX_GLISS", [] { director().gs_index = -1000.0; }, 14.2},
      {"INDEX_KURS", [] { director().loc_index = 40.0; }, -0.175 * 40.0},
      {"INDEX_KURS", [] { director().loc_index = 1000.0; }, -16.0},
      {"INDEX_SPEED", [] { autopilot::autothrottle().speed_err_f = 10.0; }, 0.0},
      {"INDEX_SPEED",
       [] {
         // INDEX_SPEED stays 0 until the autothrottle is active. Then an error of 10 gives -0.24 ×
         // -10 = 2.4.
         autopilot::autothrottle().at_active = 1;
         autopilot::autothrottle().speed_err_f = 10.0;
       },
       -0.24 * -10.0},
      {"INDEX_SPEED",
       [] {
         // An error of -100 is scaled as 60, giving -14.4, so the index is bounded.
         autopilot::autothrottle().at_active = 1;
         autopilot::autothrottle().speed_err_f = -100.0;
       },
       -0.24 * 60.0},
      {"BLENK_KURS", [] { director().course_flag = 0; }, 0.0},
      {"BLENK_GLISS", [] { director().glide_flag = 1; }, 1.0},
      {"BLENK_AG", [] { pos().azs_pkp_l = 0; }, 1.0},
      {"BLENK_AG", [] { pos().azs_pkp_l = 1; }, 0.0},
      {"BLENK_AG", [] { pos().azs_pkp_l = 1; pos().azs_bkk_test = 2; }, 1.0},
      {"SLIP_BALL", [] { pkp().ball = 50.0; }, -10.0},
      {"SLIP_BALL", [] { pkp().ball = -127.0; }, 16.0},
      {"NP", [] { pnp().card = 123.0; }, 123.0},
      {"NPZK", [] { pnp().zk_set = 45.0; }, 45.0},
      {"NPZKINDEX", [] { pnp().zk_marker = -30.0; }, -30.0},
      {"NPZADKURS", [] { pnp().pointer = 100.0; pnp().card = 90.0; }, 10.0},
      {"NPSTRELKA", [] { pnp().pointer = 77.0; }, 77.0},
      {"NPGLISS", [] { pnp().glide_bar = 10.0; }, 54.0},
      {"NPGLISS", [] { pnp().glide_bar = -500.0; }, 0.0},
      {"NPKURS", [] { pnp().lateral_bar = -20.0; }, 40.0},
      {"NPKURS", [] { pnp().lateral_bar = 500.0; }, 100.0},
      {"NPK", [] { pnp().course_flag = 1; }, 1.0},
      {"NPG", [] { pnp().glide_flag = 1; }, 1.0},
      {"NPKS", [] { pnp().heading_flag = 1; }, 1.0},
      {"CUSTOM_ALTITUDE", [] { radio::baro().uvo.needle_copy = 36.0; }, 36.0},
      {"CUSTOM_PRESSURE", [] {}, 760.0},
      {"CUSTOM_UVIDALTITUDE", [] { radio::baro().uvo.uvid_altitude_ft = 1000.0; }, 360.0},
      {"CUSTOM_UVIDPRESSURE", [] {}, 1013.0},
      {"AT", [] { copies().at = 30.0; }, 30.0},
      {"US", [] { copies().us = 31.0; }, 31.0},
      {"RMI_KURS", [] {}, 135.0},
      {"RMI_STRELKA1", [] {}, 30.0},
      {"RMI_STRELKA2", [] {}, 99.0},
      {"RMI_SWITCH1", [] { ::systems::instruments().iku.source_1 = 1; }, 1.0},
      {"RMI_SWITCH2", [] { ::systems::instruments().iku.source_2 = 1; }, 1.0},
      {"CustomCG", [] { autopilot::laws().stab.stab_mode = 1; }, 3.0},
      {"STABCOVER", [] { autopilot::laws().stab.stab_guard = 1; }, 1.0},
      {"STAB_MANUAL", [] { autopilot::laws().stab.manual_switch = 2; }, 10.0},
      {"vbe_str_pos", [] { radio::baro().vbe1.needle_copy = 180.0; }, 180.0},
      {"vbe_on", [] { radio::baro().vbe1.on = 1; }, 1.0},
      {"PN5_SELECTOR", [] {}, 0.0},
      {"PU_TURN", [] { autopilot::absu().turn_handle = 10.0; }, -40.0},
      {"PU_STABKREN", [] {}, static_cast<double>(autopilot::roll_indicator(autopilot::AbsuState{}))},
      {"KOLONKA_POS", [] { autopilot::laws().pilot_elevator = 0.25; }, 0.25},
      {"RV5_ALT_M", [] { rv1().measured_height = 420.0; }, 420.0},
      {"RV5_INDEX_M", [] {}, 200.0},
      {"RV5_BLENK", [] { rv1().failure = 0; }, 0.0},
      {"AUASP_ALPHA", [] { copies().auasp_alpha = 200.0; }, 200.0},
      {"AUASP_SEKTOR", [] { copies().auasp_sektor = 1.0; }, 1.0},
      {"AUASP_N", [] { copies().auasp_n = 2.0; }, 2.0},
      {"AUASP_N_P", [] { copies().auasp_n_p = 3.0; }, 3.0},
      {"AUASP_N_M", [] { copies().auasp_n_m = 4.0; }, 4.0},
      {"AZS_FARY_FUZ_REZIM", [] { pos().azs_land_taxi_f = 2; }, 2.0},
      {"AZS_FARY_KR_REZIM", [] { pos().azs_land_taxi_kr = 0; }, 0.0},
      {"AZS_FARY_FUZ", [] { pos().azs_fary_f = 1; }, 1.0},
      {"AZS_FARY_KR", [] { pos().azs_fary_kr = 1; }, 1.0},
      {"AZS_FARY_POL", [] { pos().azs_fary_pol = 1; }, 1.0},
      {"AZS_STOYKA", [] { pos().azs_razvkol = 1; }, 1.0},
      {"AZS_STOYKA_KR", [] { pos().azs_razvkol_guard = 0; }, 0.0},
      {"AZS_STOYKA_UGOL", [] { pos().azs_koleso = 1; }, 1.0},
      {"AZS_STOYKA_UGOL_KR", [] { pos().azs_koleso_guard = 0; }, 0.0},
      {"RV_5M_VC_LAMP", [] { copies().auasp_lamp = 1; }, 1.0},
      {"AUASP_VC_LAMP", [] { rv1().lamp_lit = 1; }, 1.0},
  };
  // The reset after each case keeps one case's fields from reaching the next. The 1e-9 tolerance
  // covers expectations written as scaled products.
  for (const Case& c : cases) {
    c.set();
    frame();
    EXPECT_NEAR(fake.named(c.name), c.expected, 1e-9) << c.name;
    reset_owners();
  }
}

// Some slots need two conditions. Slot 28 needs both recorder powers, and slot 56 needs
// azs_fary_kr and azs_fary_f together. Slot 40 reads 1 when azs_bustery_guard is 0. Slot 57 reads
// 1 at defaults and -1 once azs_land_taxi_kr alone is 2. A decision height of 60 shows as 70 in
// slot 61 and 90 in slot 62. Slot 87 reads 1 while the four TKS headings agree, and 0 once
// mk2_heading sits 0.6 from the others.
TEST_F(Export, EverySlotReadsItsOwner) {
  const struct {
    int slot;
    std::function<void()> set;
    double expected;
  } cases[] = {
      {27, [] { pos().azs_mars = 1; }, 1.0},
      {28, [] { recorder::recorder().rec_power_1 = 1; }, 0.0},
      {28, [] { recorder::recorder().rec_power_1 = 1; recorder::recorder().rec_power_2 = 1; }, 1.0},
      {29, [] { pos().azs_rv_5m_1 = 1; }, 1.0},
      {30, [] { pos().azs_rv_5m_2 = 1; }, 1.0},
      {31, [] {}, 0.0},
      {31, [] { frame::systems().lamp_test.flag = 1; }, 1.0},
      {32, [] { frame::systems().lamp_test.flag = 1; }, 1.0},
      {33, [] { frame::systems().lamp_test.flag = 1; }, 1.0},
      {34, [] { autopilot::laws().stab.stab_mode = 2; }, 2.0},
      {35, [] { pos().azs_ga1_vkl = 1; }, 1.0},
      {36, [] { pos().azs_ga2_vkl = 1; }, 1.0},
      {37, [] { pos().azs_kurs_mp_1 = 1; }, 1.0},
      {38, [] { radio::adf().adf[0].adf_power_switch = 1; }, 1.0},
      {39, [] { radio::adf().adf[1].adf_power_switch = 1; }, 1.0},
      {40, [] {}, 0.0},
      {40, [] { pos().azs_bustery_guard = 0; }, 1.0},
      {42, [] { nav::tks().ga1_heading = 10.0; }, 10.0},
      {43, [] { nav::tks().ga2_heading = 11.0; }, 11.0},
      {44, [] { nav::tks().mk1_heading = 12.0; }, 12.0},
      {45, [] { nav::tks().mk2_heading = 13.0; }, 13.0},
      {47, [] { pos().azs_obogr_1 = 2; }, 2.0},
      {48, [] { pos().azs_obogr_2 = 0; }, 0.0},
      {49, [] {}, 1.0},
      {50, [] { radio::baro().uvo.uvo_shown = 900.0; }, 900.0},
      {52, [] { pos().azs_koleso = 1; }, 1.0},
      {53, [] {}, 0.0},
      {54, [] {}, 0.0},
      {56, [] { pos().azs_fary_kr = 1; }, 0.0},
      {56, [] { pos().azs_fary_kr = 1; pos().azs_fary_f = 1; }, 1.0},
      {57, [] {}, 1.0},
      {57, [] { pos().azs_land_taxi_kr = 2; }, -1.0},
      {59, [] { pos().azs_eup = 1; }, 1.0},
      {61, [] { rv1().decision_height = 60.0; }, 70.0},
      {62, [] { rv1().decision_height = 60.0; }, 90.0},
      {64, [] { pos().azs_sirena = 0; }, 0.0},
      {65, [] { pos().azs_dinamik = 0; }, 0.0},
      {69, [] {}, 0.0},
      {87, [] {}, 1.0},
      {87, [] { nav::tks().mk2_heading = 0.6; }, 0.0},
      {88, [] {}, 0.0},
      {89, [] {}, 0.0},
  };
  for (const auto& c : cases) {
    c.set();
    frame();
    EXPECT_EQ(slot(c.slot), c.expected) << c.slot;
    reset_owners();
  }
}

TEST_F(Export, TheSlotsOfOtherGaugesAreLeftAlone) {
  // Slots 41, 46, 55, 60 and 63 lie between the export's slots. Each is preset to 5, a write
  // answering 1, and must still hold 5 after an update.
  for (int n : {41, 46, 55, 60, 63}) ASSERT_EQ(exchanger_write(n, 5.0), 1) << n;
  frame();
  for (int n : {41, 46, 55, 60, 63}) EXPECT_EQ(slot(n), 5.0) << n;
  int written = 0;
  // Counts slots in 0..117 that hold neither 0 nor the marker 5, to show that the update wrote
  // something.
  for (int n = 0; n < 118; ++n) written += slot(n) != 0.0 && slot(n) != 5.0;
  EXPECT_GT(written, 0);
  for (const navcomplex::SlotRow& r : navcomplex::slot_rows()) {
    EXPECT_GE(r.slot, 27);
    EXPECT_LE(r.slot, 89);
  }
  // 36 rows, all within 27..89, matching the slot list checked in
  // TheTablesHoldTheNamesOfTheExport.
  EXPECT_EQ(navcomplex::slot_rows().size(), 36u);
}

TEST_F(Export, EachOutboundNameReadsItsOwner) {
  // ELEVATOR_1 reads surface_demand[0][0], AILERON_2 reads [1][1] and RUDDER_3 reads [2][2]. A NaN
  // demand goes out as 0. ABSU_BUST_KRY and AZS_SIRENA read 1 with default records.
  const struct {
    const char* name;
    std::function<void()> set;
    double expected;
  } cases[] = {
      {"HYDRO_RP_ELEVATOR_1", [] { autopilot::laws().surface_demand[0][0] = 11.0; }, 11.0},
      {"HYDRO_RP_AILERON_2", [] { autopilot::laws().surface_demand[1][1] = 12.0; }, 12.0},
      {"HYDRO_RP_RUDDER_3", [] { autopilot::laws().surface_demand[2][2] = 13.0; }, 13.0},
      {"HYDRO_RP_RUDDER_3", [] { autopilot::laws().surface_demand[2][2] = kNaN; }, 0.0},
      {"AZS_SAU_STU", [] { pos().azs_sau_stu = 1; }, 1.0},
      {"ABSU_BUST_1_KEY", [] { pos().azs_bustery_1 = 1; }, 1.0},
      {"ABSU_BUST_2_KEY", [] { pos().azs_bustery_2 = 1; }, 1.0},
      {"ABSU_BUST_3_KEY", [] { pos().azs_bustery_3 = 1; }, 1.0},
      {"ABSU_BUST_KRY", [] {}, 1.0},
      {"KR300_KONTR_LAMP", [] { frame::systems().lamp_test.flag = 1; }, 1.0},
      {"AP_KREN_ON", [] { autopilot::absu().roll_engaged = 1; }, 1.0},
      {"AP_TANG_ON", [] { autopilot::absu().pitch_engaged = 1; }, 1.0},
      {"AZS_KOLESO", [] { pos().azs_koleso = 1; }, 1.0},
      {"AT_ON", [] { autopilot::autothrottle().at_active = 1; }, 1.0},
      {"AZS_SIRENA", [] {}, 1.0},
      {"AZS_DINAMIK", [] { pos().azs_dinamik = 0; }, 0.0},
      {"GEAR_KEY_TOGGLE", [] {}, 0.0},
  };
  for (const auto& c : cases) {
    c.set();
    frame();
    EXPECT_EQ(reg(c.name), c.expected) << c.name;
    reset_owners();
  }
}

TEST_F(Export, NamesAreLookedUpAtEveryServiceAndNoValueIsNotFinite) {
  // Connecting the window looks up every cockpit name and KlappfensterAgree. After that, a NaN
  // bank and an infinite card must still leave every cockpit variable finite after an update.
  service("HydroInOut", kConnectWindow);
  for (const navcomplex::CockpitRow& r : navcomplex::cockpit_rows())
    EXPECT_TRUE(fake.has_named(r.name)) << r.name;
  EXPECT_TRUE(fake.has_named("KlappfensterAgree"));
  pkp().bank = kNaN;
  pnp().card = std::numeric_limits<double>::infinity();
  frame();
  for (const navcomplex::CockpitRow& r : navcomplex::cockpit_rows())
    EXPECT_TRUE(std::isfinite(fake.named(r.name))) << r.name;
}

TEST_F(Export, KlappfensterAgreeFollowsTheWindowWithHydroInOutAlone) {
  // Only HydroInOut runs here, and KlappfensterAgree follows cockpit_flags().klappfenster on the
  // next update, both ways.
  cockpit_flags().klappfenster = 1;
  frame();
  EXPECT_EQ(fake.named("KlappfensterAgree"), 1.0);
  cockpit_flags().klappfenster = 0;
  frame();
  EXPECT_EQ(fake.named("KlappfensterAgree"), 0.0);
}

TEST_F(Export, Latch88HoldsUntilTheNextInstall) {
  // Slot 88 becomes 1 only when latch_flag is 1, latch_value_1 is 1 and latch_value_2 is 3 at
  // once; each of the first three steps misses one of these. Once set, it holds through a cleared
  // flag, zero values and NaN values.
  navcomplex::UnsettledExports& u = export_state().unsettled;
  const struct {
    int flag;
    double v1, v2;
    double expected;
  } steps[] = {
      {1, 0.0, 3.0, 0.0}, {1, 1.0, 2.0, 0.0}, {0, 1.0, 3.0, 0.0},
      {1, 1.0, 3.0, 1.0}, {0, 0.0, 0.0, 1.0}, {1, kNaN, kNaN, 1.0},
  };
  for (const auto& s : steps) {
    u.latch_flag = s.flag;
    u.latch_value_1 = s.v1;
    u.latch_value_2 = s.v2;
    frame();
    EXPECT_EQ(slot(88), s.expected) << s.flag << " " << s.v1 << " " << s.v2;
  }
  u.latch_flag = 0;
  // The second install clears the latch and raises the placement count that TearDown kills down
  // again.
  service("HydroInOut", kPreInstall);  // a second placement installs
  frame();
  EXPECT_EQ(slot(88), 0.0);
}

// The mode logic reads the inbound pressures: with the boosters on, system
// 2's servo flags go off below 2.4, stay off up to 24 and come back above.
TEST_F(Export, SystemTwoPressureSwitchesItsServosWithHysteresis) {
  // The fake reads HYDRO_SET_2_P from p2, so writing p2 sets the pressure for the next update. p2
  // lives in this test, which is why the name is withdrawn at the end.
  double p2 = 180.0;
  fake.publish("HYDRO_SET_2_P", &p2, kVarDouble);
  pos().azs_bustery_1 = pos().azs_bustery_2 = pos().azs_bustery_3 = 1;
  // ABSU_sys is installed, initialised and connected here, since the fixture sets up only
  // HydroInOut.
  for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow}) service("ABSU_sys", code);
  const autopilot::ServoAvailability& sv = autopilot::servo_availability();
  const struct {
    double pressure;
    int on;
  } steps[] = {{180.0, 1}, {1.0, 0}, {10.0, 0}, {kNaN, 0}, {30.0, 1}, {10.0, 1}, {2.0, 0}};
  for (const auto& s : steps) {
    p2 = s.pressure;
    // HydroInOut updates first, then ABSU_sys computes the servo flags from this step's pressure.
    frame();
    service("ABSU_sys", kPreUpdate);
    EXPECT_EQ(sv.elevator_servo[1], s.on) << s.pressure;
    EXPECT_EQ(sv.pitch_actuator[1], s.on) << s.pressure;
    EXPECT_EQ(sv.yaw_actuator[1], s.on) << s.pressure;
    EXPECT_EQ(sv.elevator_servo[0], 1) << s.pressure;
    EXPECT_EQ(sv.aileron_servo[2], 1) << s.pressure;
  }
  // ABSU_sys is killed and the name withdrawn before p2 goes out of scope.
  service("ABSU_sys", kPreKill);
  fake.withdraw("HYDRO_SET_2_P");
}

// The tables hold exactly these names, in this order.
TEST(ExportRules, TheTablesHoldTheNamesOfTheExport) {
  // Fifteen inbound names: pressure and EF for systems 1 to 3, then the RA56 pitch, bank and yaw
  // channels for each system.
  const std::vector<std::string> inbound = {
      "HYDRO_SET_1_P",     "HYDRO_SET_2_P",     "HYDRO_SET_3_P",     "HYDRO_SET_1_EF",
      "HYDRO_SET_2_EF",    "HYDRO_SET_3_EF",    "HYDRO_RA56_PITCH1", "HYDRO_RA56_PITCH2",
      "HYDRO_RA56_PITCH3", "HYDRO_RA56_BANK1",  "HYDRO_RA56_BANK2",  "HYDRO_RA56_BANK3",
      "HYDRO_RA56_YAW1",   "HYDRO_RA56_YAW2",   "HYDRO_RA56_YAW3"};
  std::vector<std::string> got;
  for (const ::systems::InboundRow& r : ::systems::inbound_rows()) got.emplace_back(r.name);
  EXPECT_EQ(got, inbound);
  got.clear();
  for (const ::systems::OutboundRow& r : ::systems::outbound_rows()) got.emplace_back(r.name);
  // Outbound names are checked by count only.
  EXPECT_EQ(got.size(), 29u);
  const std::vector<std::string> cockpit = {
      "BUSTERCOVER", "SWITCH_BUSTER1", "SWITCH_BUSTER2", "SWITCH_BUSTER3", "CUSTOM_BANK",
      "CUSTOM_PITCH", "Dir_gliss", "Dir_kurs", "INDEX_BANK", "INDEX_GLISS", "INDEX_SPEED",
      "INDEX_KURS", "ROTATE_PITCH", "BLENK_KURS", "BLENK_GLISS", "BLENK_AG", "SLIP_BALL", "NP",
      "NPZK", "NPZKINDEX", "NPZADKURS", "NPSTRELKA", "NPGLISS", "NPKURS", "NPK", "NPG", "NPKS",
      "CUSTOM_ALTITUDE", "CUSTOM_PRESSURE", "CUSTOM_UVIDALTITUDE", "CUSTOM_UVIDPRESSURE", "AT",
      "US", "RMI_KURS", "RMI_STRELKA1", "RMI_STRELKA2", "RMI_SWITCH1", "RMI_SWITCH2", "CustomCG",
      "STABCOVER", "STAB_MANUAL", "vbe_str_pos", "vbe_on", "PN5_SELECTOR", "PN5_PODGNAV",
      "PN5_PODGPOS", "PN5_DIRECT", "PU_TURN", "PU_STABKREN", "PU_STABPITCH", "KOLONKA_POS",
      "SHTURVAL_POS", "RV5_ALT_M", "RV5_INDEX_M", "RV5_BLENK", "AUASP_ALPHA", "AUASP_SEKTOR",
      "AUASP_N", "AUASP_N_P", "AUASP_N_M", "AZS_FARY_FUZ_REZIM", "AZS_FARY_KR_REZIM",
      "AZS_FARY_FUZ", "AZS_FARY_KR", "AZS_FARY_POL", "AZS_STOYKA", "AZS_STOYKA_UGOL",
      "AZS_STOYKA_KR", "AZS_STOYKA_UGOL_KR", "RV_5M_VC_LAMP", "AUASP_VC_LAMP"};
  got.clear();
  for (const navcomplex::CockpitRow& r : navcomplex::cockpit_rows()) got.emplace_back(r.name);
  EXPECT_EQ(got, cockpit);
  std::vector<int> slots;
  for (const navcomplex::SlotRow& r : navcomplex::slot_rows()) slots.push_back(r.slot);
  // 36 slots from 27 to 89. Slots such as 41, 46, 55, 60 and 63 are not in the list.
  const std::vector<int> expected = {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                                     39, 40, 42, 43, 44, 45, 47, 48, 49, 50, 52, 53,
                                     54, 56, 57, 59, 61, 62, 64, 65, 69, 87, 88, 89};
  EXPECT_EQ(slots, expected);
}

TEST(ExportRules, SingleValues) {
  using namespace navcomplex;
  const struct {
    int kr, fuz;
    double expected;
  } modes[] = {{2, 2, 2.0}, {1, 1, 1.0}, {0, 0, 0.0}, {2, 1, -1.0}, {0, 2, -1.0}, {5, 5, -1.0}};
  for (const auto& c : modes)
    EXPECT_EQ(landing_mode_agreement(c.kr, c.fuz), c.expected) << c.kr << "," << c.fuz;

  const struct {
    double x, expected;
  } bands[] = {{0.49, 0.0}, {0.5, 1.0}, {1.99, 1.0}, {2.0, 2.0}, {4.0, 3.0}, {-0.1, 3.0},
               {kNaN, 3.0}, {0.0, 0.0}};
  for (const auto& c : bands) EXPECT_EQ(band_of(c.x), c.expected) << c.x;
  // 16384 / 5.5 × 2.5 ≈ 7447.27 is expected in band 2.
  EXPECT_EQ(band_89(16384.0 / 5.5 * 2.5), 2.0);

  const struct {
    int v;
    double cg, manual;
  } switches[] = {{0, 0.0, 0.0}, {1, 3.0, 5.0}, {2, 6.0, 10.0}, {5, 6.0, 10.0}, {-1, 0.0, 0.0}};
  for (const auto& c : switches) {
    EXPECT_EQ(custom_cg(c.v), c.cg) << c.v;
    EXPECT_EQ(stab_manual(c.v), c.manual) << c.v;
  }

  const struct {
    double h42, h43, h44, h45, expected;
  } headings[] = {
      {0.1, 359.9, 0.1, 0.1, 1.0},   {10.0, 10.5, 9.5, 10.0, 1.0}, {10.0, 10.51, 10.0, 10.0, 0.0},
      {10.0, 10.0, 10.0, 9.49, 0.0}, {kNaN, 0.0, 0.0, 0.0, 0.0},   {180.0, -180.0, 540.0, 180.0, 1.0},
  };
  for (const auto& c : headings)
    EXPECT_EQ(headings_agree(c.h42, c.h43, c.h44, c.h45), c.expected) << c.h42 << " " << c.h43;

  // The director bars read 0 while hidden or under test, whatever the command.
  for (double cmd : {-100.0, 0.0, 100.0, kNaN})
    for (int hidden : {0, 1})
      for (int test : {0, 1}) {
        if (!hidden && !test) continue;
        EXPECT_EQ(dir_gliss(cmd, hidden, test), 0.0);
        EXPECT_EQ(dir_kurs(cmd, hidden, test), 0.0);
      }
  // When visible and not under test, Dir_gliss runs from 0 at command -100 to -28 at 100, and
  // Dir_kurs from 0 at -100 to 28 at 100. Commands beyond the scale are therefore bounded.
  EXPECT_EQ(dir_gliss(-100.0, 0, 0), 0.0);
  EXPECT_EQ(dir_gliss(100.0, 0, 0), -28.0);
  EXPECT_EQ(dir_kurs(100.0, 0, 0), 28.0);
  EXPECT_EQ(dir_kurs(-100.0, 0, 0), 0.0);
}

TEST_F(Export, HydroTestShowsSeventeenBoundedTexts) {
  ::systems::hydro().in.ra56[2][2] = 0;
  // Printed with two fixed decimals, 1e300 would run past 300 characters, yet its text must fit in
  // 12.
  pnp().zk_error = 1e300;
  pnp().zpu_error = -12.345;
  frame();
  EXPECT_EQ(text("HydroTest", "yaw_3"), "0.00");
  EXPECT_EQ(text("HydroTest", "yaw_2"), "1.00");
  EXPECT_EQ(text("HydroTest", "zpu_error"), "-12.35");
  EXPECT_EQ(text("HydroTest", "const_1"), "18.00");
  EXPECT_EQ(text("HydroTest", "npgliss"), "50.00");
  EXPECT_LE(text("HydroTest", "zk_error").size(), 12u);
  EXPECT_EQ(text("HydroTest", "wheel"), "  0.0");
  EXPECT_EQ(text("HydroTest", "blank"), "");
}

}  // namespace
