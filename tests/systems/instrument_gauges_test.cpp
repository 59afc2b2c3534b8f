// The light switches, the gear lever and the flight instruments inside the
// airliner module, driven through their records by a fake host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/absu.h"
#include "frame/exchanger.h"
#include "frame/gauge.h"
#include "frame/host.h"
#include "nav/svs.h"
#include "nav/tks.h"
#include "radio/adf.h"
#include "radio/radio_sys.h"
#include "systems/airspeed_indicators.h"
#include "systems/instruments.h"
#include "systems/lights.h"
#include "systems/state.h"
#include "tests/navcomplex/module_fixture.h"

namespace {

using namespace frame;
using namespace frame::testing;

// Stands in for the host's key-event hook: every event a gauge triggers is appended to events()
// with its value, and sent() reads them back from there.
u32 GAU_CALL key_event(u32 id, u32 value) {
  events().emplace_back(id, value);
  return 0;
}

// Fixture that runs the listed gauges through their service codes on the fake host, with the
// shared system states reset before each test.
class CockpitGauges : public ModuleGauges {
 protected:
  // The instruments that read other systems' published values run before
  // TKS_sys, so a test may set those values for the frame.
  static constexpr const char* kGauges[] = {
      "HydroInOut",   "IKU",          "IKU_2P",         "UM_1",           "TKS_sys",
      "AZS_AUASP",    "AZS_AUASP_KONTROL", "AZS_EUP",   "AUASP",          "EUP",
      "UPS",          "US_I",         "US_I_2P",        "AZS_ANO",        "AZS_Problesk",
      "AZS_PITO",     "AZS_PanelLight", "AZS_FARY_Kr",  "AZS_FARY_F",     "AZS_FARY_Pol",
      "AZS_LAND_TAXI_Kr", "AZS_LAND_TAXI_F", "GearKran", "GearKran_2P"};

  // The hook goes on the fake table and the lookup is connected before any gauge is serviced. The
  // shared states are reset so that one test's values do not carry into the next.
  void SetUp() override {
    fake.table()->trigger_key_event = key_event;
    connect(lookup_by_id);
    // These are module-wide states that the gauges read and write, so each is replaced by a
    // default-constructed value.
    frame::systems() = SystemsState{};
    ::systems::lights() = ::systems::LightsState{};
    ::systems::instruments() = ::systems::InstrumentsState{};
    instruments::airspeed_indicators() = instruments::AirspeedIndicators{};
    nav::svs() = nav::SvsState{};
    radio::radio() = radio::RadioState{};
    radio::adf() = radio::AdfState{};
    events().clear();
    // Tokens are seeded before the install codes, so the gauges' first services see these values.
    // Tokens 331 and 333 start equal; the gear lever test changes them.
    vars()[331] = 16383.0;
    vars()[333] = 16383.0;
    vars()[351] = 620.0;
    // Each code goes to every gauge before the next code is sent.
    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow})
      for (const char* g : kGauges) service(g, code);
  }
  // Only the fixture's own gauges are killed here; a test that installs more must kill them
  // itself.
  void TearDown() override {
    for (const char* g : kGauges) service(g, kPreKill);
  }
  // Events are cleared at the start of each frame, so after frames(n) sent() reports only the last
  // frame's triggers. Within a frame the gauges run in kGauges order.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      events().clear();
      for (const char* g : kGauges) service(g, kPreUpdate);
    }
  }
};

// Each row sets the taxi-light token and checks one frame's sends. With the token at 1 the landing
// lights are sent off and the taxi lights toggled; at 0 only the off is sent.
TEST_F(CockpitGauges, LandingAndTaxiLightsFromTheStartState) {
  struct Case {
    double taxi_token;
    std::vector<u32> off, toggle;
  } cases[] = {{1.0, {0}, {0}}, {0.0, {0}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taxi_token);
    vars()[369] = c.taxi_token;
    frames();
    EXPECT_EQ(sent(::systems::kLandingLightsOff), c.off);
    EXPECT_EQ(sent(::systems::kTaxiLightsToggle), c.toggle);
    EXPECT_TRUE(sent(::systems::kLandingLightsOn).empty());
  }
  // Taxi mode on the fuselage switch: landing lights on, taxi lights on.
  click("AZS_LAND_TAXI_F", "azs_land_taxi_f=0");
  // The taxi token is still 0 from the last row, so the fuselage switch at position 0 sends
  // landing lights on plus one taxi toggle, like the "fuselage taxi" unit case.
  frames();
  EXPECT_EQ(sent(::systems::kLandingLightsOn), (std::vector<u32>{0}));
  EXPECT_EQ(sent(::systems::kTaxiLightsToggle), (std::vector<u32>{0}));
  EXPECT_EQ(fake.named("Fary_svet_R"), -1.0);
  EXPECT_EQ(fake.named("Fary_svet_L"), 0.0);
  // Landing mode with the wing lights extended.
  click("AZS_FARY_Kr", "azs_fary_kr");
  click("AZS_LAND_TAXI_Kr", "azs_land_taxi_kr=2");
  // Wing switch extended and set to position 2: the left lamp reads 1, the value
  // landing_light_value gives for position 2 with its second argument 1.
  frames();
  EXPECT_EQ(fake.named("Fary_svet_L"), 1.0);
}

TEST_F(CockpitGauges, ExtensionSwitchTellsTheSimulatorAtOnce) {
  frames();
  // 0.1 is the retracted picture, extension_value(0).
  EXPECT_EQ(fake.named("Fary_v_L"), 0.1);
  events().clear();
  click("AZS_FARY_Kr", "azs_fary_kr");
  // The click alone sends the extend event and moves the switch to 2, with no frame in between.
  EXPECT_EQ(sent(::systems::kLightsExtend), (std::vector<u32>{0}));
  EXPECT_EQ(value("AZS_FARY_Kr", "azs_fary_kr"), 2.0);
  frames();
  // Only the left extension follows this switch; the right stays at 0.1.
  EXPECT_EQ(fake.named("Fary_v_L"), 1.0);
  EXPECT_EQ(fake.named("Fary_v_R"), 0.1);
  // With the bus dead the cockpit model keeps the last value.
  vars()[753] = 0.0;
  // The click still sends the retract event with the bus dead.
  events().clear();
  click("AZS_FARY_Kr", "azs_fary_kr");
  EXPECT_EQ(sent(::systems::kLightsRetract), (std::vector<u32>{0}));
  // Three frames with the bus dead leave the picture at its extended value.
  frames(3);
  EXPECT_EQ(fake.named("Fary_v_L"), 1.0);
  // Once vars()[753] is back at 28, one frame brings the retracted picture.
  vars()[753] = 28.0;
  frames();
  EXPECT_EQ(fake.named("Fary_v_L"), 0.1);
}

TEST_F(CockpitGauges, LightSwitchesShowTheirTokens) {
  const struct {
    const char* gauge;
    const char* label;
    u32 token;
    u32 event;
    // Pointer to a Positions member, so one loop can check a different stored position for each
    // switch.
    int Positions::*position;
  } rows[] = {
      {"AZS_ANO", "azs_ano", 619, ::systems::kNavLightsToggle, &Positions::azs_ano},
      {"AZS_Problesk", "azs_problesk", 368, ::systems::kBeaconToggle, &Positions::azs_problesk},
      {"AZS_PITO", "azs_pito", 13, ::systems::kPitotHeatToggle, &Positions::azs_pito},
      {"AZS_PanelLight", "azs_panellight", 10, ::systems::kPanelLightsToggle,
       &Positions::azs_panellight},
  };
  // Rows run on the same fixture one after another. Each starts with a frame, so its first read
  // follows the previous row's token changes.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.gauge);
    frames();
    EXPECT_EQ(value(r.gauge, r.label), 0.0);
    events().clear();
    click(r.gauge, r.label);
    // The click sends the toggle at once: one event with value 0.
    EXPECT_EQ(sent(r.event), (std::vector<u32>{0}));
    EXPECT_EQ(frame::systems().positions.*r.position, 1);  // kept for the click sounds
    EXPECT_EQ(value(r.gauge, r.label), 0.0);        // until the simulator switches it
    // The switch picture is read straight from the token with no frame: 1 shows 1, and NaN reads
    // 0, as in token_picture.
    vars()[r.token] = 1.0;
    EXPECT_EQ(value(r.gauge, r.label), 1.0);
    vars()[r.token] = kNaN;
    EXPECT_EQ(value(r.gauge, r.label), 0.0);
  }
}

// One event per change of the token: the second frame at 1 sends nothing, because frames() cleared
// the first frame's event and no new one came.
TEST_F(CockpitGauges, BeaconRisingAndFallingEachSendOnce) {
  frames();
  vars()[368] = 1.0;
  frames();
  EXPECT_EQ(sent(::systems::kBeaconRose), (std::vector<u32>{0}));
  frames();
  EXPECT_TRUE(sent(::systems::kBeaconRose).empty());
  vars()[368] = 0.0;
  frames();
  EXPECT_EQ(sent(::systems::kBeaconFell), (std::vector<u32>{0}));
}

TEST_F(CockpitGauges, WingLightFollowsSwitchAndBus) {
  // Switch on with the wing-light token still 0 and the bus up gives one toggle and a lit lamp,
  // the first wing_light_step row.
  click("AZS_FARY_Pol", "azs_fary_pol");
  frames();
  EXPECT_EQ(sent(::systems::kWingLightToggle), (std::vector<u32>{0}));
  EXPECT_EQ(fake.named("Svet_polet"), 1.0);
  // The token now matches the lit state, so no toggle is sent.
  vars()[620] = 1.0;
  frames();
  EXPECT_TRUE(sent(::systems::kWingLightToggle).empty());
  // Bus token at 0 darkens the lamp, and because the token still shows lit, a toggle is sent
  // again.
  vars()[753] = 0.0;
  frames();
  EXPECT_EQ(sent(::systems::kWingLightToggle), (std::vector<u32>{0}));
  EXPECT_EQ(fake.named("Svet_polet"), 0.0);
}

TEST_F(CockpitGauges, GearLeverShowsTravelThenNeutral) {
  // Differing tokens put the lever at its travel picture 0 on both placements, and the sound
  // register reads -1.
  vars()[331] = 16384.0;
  vars()[333] = 0.0;
  frames(2);
  EXPECT_EQ(value("GearKran", "gear_lever"), 0.0);
  EXPECT_EQ(value("GearKran_2P", "gear_lever"), 0.0);
  EXPECT_EQ(reg("PP_SOUND_GEAR"), -1.0);
  // Both placements run: the step still counts one frame per frame.
  vars()[333] = 16384.0;
  // After the tokens match, 699 frames leave the picture at 0 and the 700th brings the neutral
  // picture 1, as kGearNeutralFrames does in the unit test.
  frames(699);
  EXPECT_EQ(value("GearKran", "gear_lever"), 0.0);
  frames();
  EXPECT_EQ(value("GearKran", "gear_lever"), 1.0);
  frames();
  // The sound register changes to 0 one frame after the lever reaches neutral.
  EXPECT_EQ(reg("PP_SOUND_GEAR"), 0.0);
  events().clear();
  // Gear clicks send their events at once, one from each placement.
  click("GearKran", "gear_up");
  click("GearKran_2P", "gear_down");
  EXPECT_EQ(sent(::systems::kGearUp), (std::vector<u32>{0}));
  EXPECT_EQ(sent(::systems::kGearDown), (std::vector<u32>{0}));
}

TEST_F(CockpitGauges, AuaspTestFromTheFirstPoweredFrame) {
  click("AZS_AUASP", "azs_auasp");
  click("AZS_AUASP_KONTROL", "azs_auasp_kontrol=2");
  // One frame with the breaker on and the test switch at 2 gives the same needles as the unit
  // test's first powered frame: 222, -63 and -12.
  frames();
  EXPECT_EQ(value("AUASP", "aoa_needle"), 222.0);
  EXPECT_EQ(value("AUASP", "g_needle"), -63.0);
  EXPECT_EQ(value("AUASP", "crit_index"), -12.0);
  const ::systems::Auasp& s = ::systems::instruments().auasp;
  EXPECT_EQ(s.g_warning, 1);
  EXPECT_EQ(s.aoa_warning, 0);
  const ::systems::CockpitCopies& c = ::systems::instruments().copies;
  // Copies are the needle values plus 90: 222 gives 312 and -63 gives 27.
  EXPECT_EQ(c.auasp_alpha, 312.0);
  EXPECT_EQ(c.auasp_n, 27.0);
  EXPECT_EQ(value("AUASP", "g_memory_high"), -63.0);
  EXPECT_EQ(c.auasp_n_p, 27.0);
  // The lamp blinks in the autothrottle's phase while a warning stands.
  for (int phase : {1, 0, 1}) {
    ::systems::instruments().ap.blink_phase = phase;
    // The lamp value is phase minus 1 and its copy is the phase, read without running a frame.
    EXPECT_EQ(value("AUASP", "lamp_auasp"), phase - 1.0) << phase;
    EXPECT_EQ(c.auasp_lamp, phase);
  }
  // The memory knob comes back to the needle and stops there.
  click("AUASP", "g_memory_high_inc", kMouseLeft, 20);
  // Twenty clicks on the high memory leave it at the needle's -63, since the knob stops at the
  // needle.
  EXPECT_EQ(value("AUASP", "g_memory_high"), -63.0);
  // Breaker off: frozen, warnings cleared.
  click("AZS_AUASP", "azs_auasp");
  // Breaker off: the frame freezes the needle at 222, clears the warning and darkens the lamp.
  frames();
  EXPECT_EQ(value("AUASP", "aoa_needle"), 222.0);
  EXPECT_EQ(s.g_warning, 0);
  EXPECT_EQ(value("AUASP", "lamp_auasp"), -1.0);
}

TEST_F(CockpitGauges, TurnNeedleWritesItsSlot) {
  vars()[70] = 200.0;
  click("AZS_EUP", "azs_eup");
  // Turn input 200 with the breaker on gives -75.3, the value eup_turn_value returns, and
  // exchanger slot 60 carries the same.
  frames();
  EXPECT_NEAR(value("EUP", "turn_needle"), -75.3, 1e-9);
  ASSERT_TRUE(exchanger_read(60).has_value());
  EXPECT_NEAR(*exchanger_read(60), -75.3, 1e-9);
  click("AZS_EUP", "azs_eup");
  // Breaker off: needle and slot both go to -90.
  frames();
  EXPECT_EQ(value("EUP", "turn_needle"), -90.0);
  EXPECT_EQ(*exchanger_read(60), -90.0);
}

TEST_F(CockpitGauges, MachMeterAndStabilizer) {
  vars()[64] = 10240.0;
  // 10240 units is Mach 0.5, but while svs_valid is 0 the needle holds its start value 36, the
  // Mach 0 reading.
  frames();
  EXPECT_EQ(value("UM_1", "mach_raw"), 36.0);  // no air data yet: holds
  nav::svs().svs_valid = 1;
  frames();
  // Mach 0.5 shows 0.5 × 360 + 36 = 216.
  EXPECT_EQ(value("UM_1", "mach_raw"), 216.0);
  vars()[64] = 19456.0;
  frames();
  // 19456 units is Mach 0.95, yet the needle stops at 360, the reading for Mach 0.9.
  EXPECT_EQ(value("UM_1", "mach_raw"), 360.0);
  vars()[783] = 0.05;
  frames();
  // Same value as stab_needle(67, 0.05) in the unit test.
  EXPECT_NEAR(value("UPS", "stab_trim_raw"), 151.2089, 5e-5);
  vars()[783] = kNaN;
  frames();
  // A NaN token keeps the last reading.
  EXPECT_NEAR(value("UPS", "stab_trim_raw"), 151.2089, 5e-5);
  // The airspeed needles read the measured speeds, 125 km/h at the start.
  EXPECT_EQ(value("US_I", "ias_captain_kmh"), -90.0);
  EXPECT_EQ(value("US_I_2P", "ias_second_kmh"), -90.0);
  // 300 kt indicated: 555.6 km/h on both.
  vars()[61] = 300.0;
  frames();
  // 300 kt is 555.6 km/h, which the scale maps to 82.24 on both needles.
  EXPECT_NEAR(value("US_I", "ias_captain_kmh"), 82.24, 1e-9);
  EXPECT_NEAR(value("US_I_2P", "ias_second_kmh"), 82.24, 1e-9);
}

TEST_F(CockpitGauges, RadioMagneticIndicators) {
  // Cross-fed cards: the captain's card shows mk2_heading (20) and the second pilot's shows
  // mk1_heading (10).
  nav::tks_published().mk1_heading = 10.0;
  nav::tks_published().mk2_heading = 20.0;
  radio::radio().rx[0].active = 1;
  radio::radio().rx[0].rmi_bearing = 45.0;
  radio::adf().adf[1].adf_needle = 250.0;
  frames();
  EXPECT_EQ(value("IKU", "rmi_card"), 20.0);
  EXPECT_EQ(value("IKU_2P", "rmi2p_card"), 10.0);
  // Needle values are bearing minus 90: ADF 2 at 250 shows 160.
  EXPECT_EQ(value("IKU", "rmi_needle_2"), 160.0);  // ADF at the start
  EXPECT_EQ(value("IKU", "rmi_source_1"), -45.0);
  EXPECT_EQ(value("IKU", "rmi_source_1_flag"), 0.0);
  // The click switches source 1 to VOR at once: its picture goes from -45 to 45 and its flag from
  // 0 to 2 before any frame.
  click("IKU", "rmi_source_1");
  EXPECT_EQ(value("IKU", "rmi_source_1"), 45.0);
  EXPECT_EQ(value("IKU", "rmi_source_1_flag"), 2.0);
  frames();
  // After a frame, needle 1 shows the VOR bearing 45 minus 90.
  EXPECT_EQ(value("IKU", "rmi_needle_1"), -45.0);
  // Receiver 1 tunes an ILS: the VOR needle holds.
  radio::radio().rx[0].ils_tuned = 1;
  radio::radio().rx[0].rmi_bearing = 90.0;
  // With an ILS tuned, the needle keeps -45 although the bearing moved to 90.
  frames();
  EXPECT_EQ(value("IKU", "rmi_needle_1"), -45.0);
  // The second pilot's needle 1 is still on ADF, so it follows adf[0].
  EXPECT_EQ(value("IKU_2P", "rmi2p_needle_1"), -90.0 + radio::adf().adf[0].adf_needle);
  click("IKU_2P", "rmi2p_source_2");
  // The second pilot's source 2 click shows flag 3 and stores 1 in the shared state.
  EXPECT_EQ(value("IKU_2P", "rmi2p_source_2_flag"), 3.0);
  EXPECT_EQ(::systems::instruments().iku_2p.source_2, 1);
}

// The booster-3 flag kept with the saved flight is cleared when the
// autopilot's power falls, as well as by the switch.
TEST_F(CockpitGauges, BoosterThreeFlagFallsWithTheAutopilotPower) {
  // These three gauges are serviced apart from kGauges, so they get their own install codes,
  // frames and kill.
  constexpr const char* kExtra[] = {"AZS_SAU_STU", "AZS_Bustery", "ABSU_sys"};
  for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow})
    for (const char* g : kExtra) service(g, code);
  // A frame here runs only the three extra gauges.
  auto frame = [&] {
    for (const char* g : kExtra) service(g, kPreUpdate);
  };
  click("AZS_SAU_STU", "switch");
  frame();
  // The booster click sets the kept flag at once, and the next frame with the autopilot powered
  // keeps it.
  click("AZS_Bustery", "azs_bustery_3");
  EXPECT_EQ(frame::systems().positions.azs_bustery_3_flag, 1);
  frame();
  EXPECT_EQ(frame::systems().positions.azs_bustery_3_flag, 1);
  click("AZS_SAU_STU", "switch");
  // Turning the autopilot switch off and running a frame clears the flag, while the booster switch
  // position stays at 1.
  frame();
  EXPECT_EQ(frame::systems().positions.azs_bustery_3_flag, 0);
  EXPECT_EQ(frame::systems().positions.azs_bustery_3, 1);
  // TearDown kills only kGauges, so the extras are killed here.
  for (const char* g : kExtra) service(g, kPreKill);
}

}  // namespace
