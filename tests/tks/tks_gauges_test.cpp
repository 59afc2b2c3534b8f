// The course system's gauges inside the airliner module, driven through the
// records as the host drives them: TKS_sys with its registered and bound
// names, TKS_Pult, KM5_1 and the breakers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frame/gauge.h"
#include "frame/host.h"
#include "systems/state.h"
#include "nav/tks.h"
#include "tests/navcomplex/module_fixture.h"

namespace {

using namespace frame;
using namespace frame::testing;

// Drives the course-system gauges (the two breakers, TKS_sys, TKS_Pult and both KM5 gauges)
// through host service codes on a shared fake host, the way the host calls them. SetUp connects
// through lookup_with_bound and resets the global systems and nav records that every gauge reads
// and writes. start sends each startup code to every gauge in panel order, and frame moves the
// clock variables forward before every gauge gets its update service. The tests set host
// variables, publish outside names and click elements, then read back the registered names, the
// record fields and the element values, text and visibility. TearDown kills every gauge after each
// test.
class TksGauges : public ModuleGauges {
 protected:
  void SetUp() override {
    // The tests below publish names on the fake and expect TKS_sys to read them, so this
    // lookup_with_bound connection is what makes outside names reach the gauges.
    connect(lookup_with_bound);
    // These records are globals that every gauge shares and that outlive a test, so each one is
    // reset to its defaults before every test.
    systems() = SystemsState{};
    nav::tks() = nav::TksState{};
    nav::tks_panel() = nav::TksPanel{};
    nav::tks_published() = nav::TksPublished{};
    nav::nav_sensor() = nav::NavSensorValues{};
  }
  void TearDown() override {
    // Each gauge gets the kill code, so names that TKS_sys registered on the fake are withdrawn
    // before the next test connects.
    for (const char* g : kGauges) service(g, kPreKill);
  }

  // Panel order: the breakers copy their positions before TKS_sys runs.
  static constexpr const char* kGauges[] = {"AZS_GA1_VKL", "AZS_GA2_VKL", "TKS_sys",
                                            "TKS_Pult",    "KM5_1",       "KM5_2"};

  void start() {
    // Each startup code reaches all gauges before the next code is sent, so every gauge is
    // installed before any of them initializes.
    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow})
      for (const char* g : kGauges) service(g, code);
  }
  // One frame: the clocks advance, then every gauge's service 6.
  void frame() {
    // One frame is 1/18 s, so 18 frames make one second of sim_time.
    sim_time += 1.0 / 18.0;
    vars()[604] = sim_time;
    vars()[5] = std::fmod(std::floor(sim_time), 60.0);
    // Variable 604 holds the elapsed time, 5 the whole seconds modulo 60 and 1 the frame count;
    // the 1e-6 keeps floor from landing one frame low when the summed sim_time times 18 comes out
    // just under a whole number.
    vars()[1] = std::floor(sim_time * 18.0 + 1e-6);
    for (const char* g : kGauges) service(g, kPreUpdate);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void power_on() {
    // Each click toggles a breaker, so a second click switches it off again, as the tests at the
    // end of this file do.
    click("AZS_GA1_VKL", "azs_ga1_vkl");
    click("AZS_GA2_VKL", "azs_ga2_vkl");
  }

  // Only frame() advances this; gtest builds a new fixture for each test, so it starts from zero
  // every time.
  double sim_time = 0.0;
};

TEST_F(TksGauges, RegistersItsNamesWithTheirTypesAndWithdrawsThemAtKill) {
  const struct {
    const char* name;
    u32 type;
  } names[] = {
      {"PP_TKS_GA_1_KURS", kVarDouble},  {"PP_TKS_GA_2_KURS", kVarDouble},
      {"PP_TKS_GPK_KURS", kVarDouble},   {"PP_TKS_MK_1_KURS", kVarDouble},
      {"PP_TKS_MK_2_KURS", kVarDouble},  {"PP_TKS_GA_1_OTKAZ", kVarFlag},
      {"PP_TKS_GA_2_OTKAZ", kVarFlag},   {"PP_TKS_REZIM", kVarInt},
      {"PP_NVU_ZPU", kVarDouble},        {"PP_NVU_SNOS", kVarDouble},
      {"PP_SOUND_GEAR", kVarInt},        {"PP_SOUND_NE_GOTOV", kVarFlag},
      {"PP_SOUND_SM_ORT", kVarFlag},     {"PP_VPR_OUT", kVarDouble},
  };
  int bus = 1;
  // Published before start so the name already exists when TKS_sys registers its own; the last
  // check shows the kill leaves it in place.
  fake.publish("PP_TKS_BUS27", &bus, kVarFlag);  // another module's name
  start();
  for (const auto& n : names) {
    const auto* r = fake.find(n.name);
    ASSERT_NE(r, nullptr) << n.name;
    EXPECT_EQ(r->type, n.type) << n.name;
  }
  frame();
  EXPECT_EQ(reg("PP_SOUND_GEAR"), 0.0) << "gear lever at its start 1, minus 1";
  EXPECT_EQ(reg("PP_VPR_OUT"), 200.0);
  // Only TKS_sys is killed here; TearDown kills it again along with the other gauges.
  service("TKS_sys", kPreKill);
  for (const auto& n : names) EXPECT_FALSE(fake.registered(n.name)) << n.name;
  EXPECT_TRUE(fake.registered("PP_TKS_BUS27")) << "not ours to withdraw";
}

TEST_F(TksGauges, NamesShowTheHeadingsOneFrameBehind) {
  vars()[1] = 1234.0;  // the tick at service 14 draws the initial errors
  start();
  EXPECT_DOUBLE_EQ(nav::tks().ga1_platform, 157.0);
  EXPECT_DOUBLE_EQ(nav::tks().ga2_platform, 277.0);
  frame();  // unpowered: the platforms hold
  power_on();
  click("KM5_1", "km5_power_1");
  for (int i = 0; i < 40; ++i) {
    // A copy of the record before the frame: the names are set from the previous frame's headings,
    // so each check compares against this snapshot.
    const nav::TksState before = nav::tks();
    // Three degrees more per frame; on the last pass, i = 39, the true heading is 117.
    vars()[86] = 3.0 * i;  // turning
    frame();
    EXPECT_DOUBLE_EQ(reg("PP_TKS_GA_1_KURS"), before.ga1_heading) << i;
    EXPECT_DOUBLE_EQ(reg("PP_TKS_GA_2_KURS"), before.ga2_heading) << i;
    EXPECT_DOUBLE_EQ(reg("PP_TKS_MK_1_KURS"), before.mk1_heading) << i;
    EXPECT_DOUBLE_EQ(reg("PP_TKS_MK_2_KURS"), before.mk2_heading) << i;
    EXPECT_DOUBLE_EQ(reg("PP_TKS_GPK_KURS"), before.ga1_heading) << i;
    EXPECT_EQ(reg("PP_TKS_GA_1_OTKAZ"), before.ga1_failed) << i;
  }
  EXPECT_EQ(reg("PP_TKS_GA_1_OTKAZ"), 0.0);
  // GA 1 started from its 157 platform and has followed the 117-degree change: 157 + 117 = 274,
  // with room for one drift step.
  EXPECT_NEAR(nav::tks().ga1_heading, 157.0 + 3.0 * 39, 0.05) << "plus one drift step";
  // Mode -1 with main consumers moves the GPK name over to GA 2's published heading; two frames
  // are run because the names lag one frame.
  click("TKS_Pult", "tks_mode=-1");
  click("TKS_Pult", "consumers_main");
  frames(2);
  EXPECT_EQ(reg("PP_TKS_REZIM"), -1.0);
  EXPECT_DOUBLE_EQ(reg("PP_TKS_GPK_KURS"), nav::tks_published().ga2_heading);
}

TEST_F(TksGauges, OutsideNamesReplaceTheLocalValuesWhileBound) {
  int bus27 = 0;
  // ak starts as NaN to exercise the fallback to the true heading. vk90, sklon and lat are
  // published only after start.
  double vk90 = 0.0, ak = kNaN, sklon = 5.0, lat = 10.0;
  fake.publish("PP_TKS_BUS27", &bus27, kVarFlag);
  fake.publish("PP_AK_KURS", &ak, kVarDouble);
  start();
  power_on();
  frame();
  EXPECT_EQ(nav::tks().ga1_powered, 0) << "PP_TKS_BUS27 is 0";
  EXPECT_EQ(nav::tks().ga1_failed, 1);
  vars()[86] = 77.0;
  frame();
  EXPECT_DOUBLE_EQ(nav::tks().astro_heading, 77.0) << "a NaN astro heading: the true heading";
  ak = 123.0;
  frame();
  EXPECT_DOUBLE_EQ(nav::tks().astro_heading, 123.0);
  bus27 = 1;
  frame();
  EXPECT_EQ(nav::tks().ga1_powered, 1);

  // Names that appear after service 4 are bound by the next frames.
  fake.publish("PP_ABSU_VK_90", &vk90, kVarDouble);
  fake.publish("PP_TKS_KM5_1_SKLON", &sklon, kVarDouble);
  fake.publish("PP_NK_SCHIROTA", &lat, kVarDouble);
  frames(2);
  // The published vk90 of 0 replaces the local value.
  EXPECT_DOUBLE_EQ(nav::tks().vk90, 0.0);
  EXPECT_DOUBLE_EQ(nav::tks().declination_1, 5.0);
  EXPECT_DOUBLE_EQ(nav::tks().auto_latitude, 10.0);
  click("TKS_Pult", "tks_mode=1");
  // Snapshot taken before the ten frames, so the check after them shows that nothing slewed.
  const double offset = nav::tks().ga2_offset;
  frames(10);
  EXPECT_DOUBLE_EQ(nav::tks().ga2_offset, offset) << "vk90 0 stops the slewing";

  // Withdrawn: the local values again (vk90 keeps its last value).
  fake.table()->unregister_var_by_name("PP_TKS_KM5_1_SKLON");  // as their owner does
  fake.table()->unregister_var_by_name("PP_TKS_BUS27");
  frame();
  // With their names withdrawn, the declination falls back to the KM-5 panel value and bus27 falls
  // back to the main bus in the systems record.
  EXPECT_DOUBLE_EQ(nav::tks().declination_1, nav::tks_panel().km5_declination_1);
  EXPECT_EQ(nav::tks().bus27, systems().electrical.main_bus);
}

TEST_F(TksGauges, SelectedSensorSetIsCopiedForTheAutopilot) {
  int gps_got = 1, n1_got = 0;
  double gps_lbu = 3.5, n1_lbu = 1.5, n2_lbu = 2.5;
  fake.publish("GPS_N1_GOT", &gps_got, kVarFlag);
  fake.publish("GPS_N1_LBU", &gps_lbu, kVarDouble);
  fake.publish("I21_N1_GOT", &n1_got, kVarFlag);
  fake.publish("I21_N1_LBU", &n1_lbu, kVarDouble);
  start();
  frame();
  EXPECT_DOUBLE_EQ(nav::nav_sensor().selected.lateral_deviation, 1.5) << "I-21 N1 at start";
  // Position 2 of azs_nav_i21_gps selects the GPS set, so its GOT of 1 and LBU of 3.5 are copied
  // into selected.
  systems().positions.azs_nav_i21_gps = 2;
  frame();
  EXPECT_EQ(nav::nav_sensor().selected.ready, 1);
  EXPECT_DOUBLE_EQ(nav::nav_sensor().selected.lateral_deviation, 3.5);
  // With both switches at 0 the I-21 N2 set is used. Its LBU name appears only now, so two frames
  // are run: one to bind it and one to copy it.
  systems().positions.azs_nav_i21_gps = 0;
  systems().positions.azs_i21_n1 = 0;
  fake.publish("I21_N2_LBU", &n2_lbu, kVarDouble);  // bound again on the next frame
  frames(2);
  EXPECT_DOUBLE_EQ(nav::nav_sensor().selected.lateral_deviation, 2.5);
  // Service 4 clears the local copies.
  service("TKS_sys", kPreInitialize);
  EXPECT_DOUBLE_EQ(nav::nav_sensor().i21_n2.lateral_deviation, 0.0);
}

TEST_F(TksGauges, HostValuesThatAreNotFiniteNeverReachTheHeadings) {
  start();
  power_on();
  click("KM5_1", "km5_power_1");
  // Divided by kLatitudeUnit, so the latitude that TKS_sys reads is 52, the knob's starting value.
  vars()[71] = 52.0 / nav::kLatitudeUnit;
  vars()[81] = 40.0;
  vars()[86] = 50.0;
  // Seven seconds of normal frames settle the headings before the inputs go bad.
  frames(18 * 7);
  for (u32 id : {71u, 72u, 79u, 81u, 82u, 86u, 336u, 5u, 551u, 604u}) vars()[id] = kNaN;
  // Mode 1 is selected so that the slewing path also runs on the NaN inputs.
  click("TKS_Pult", "tks_mode=1");
  frames(18 * 7);
  // Huge finite values then test overflow rather than NaN propagation.
  for (u32 id : {71u, 72u, 79u, 81u, 82u, 86u, 336u, 551u}) vars()[id] = 1e300;
  frames(18 * 7);
  const nav::TksState& s = nav::tks();
  for (double v : {s.ga1_heading, s.ga2_heading, s.mk1_heading, s.mk2_heading,
                   s.compass_filtered, s.accel_tilt, reg("PP_TKS_GA_1_KURS")})
    EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(text("KM5_1", "magnetic_variation").size(), 6u) << "bounded to the capacity";
}

TEST_F(TksGauges, LampsOAndKShowAFailedOrClippedUnitOnTheLiveBus) {
  start();
  frame();
  EXPECT_EQ(value("TKS_Pult", "lamp_o"), 0.0) << "GA 1 unpowered";
  EXPECT_EQ(value("TKS_Pult", "lamp_k"), 0.0);
  power_on();
  frame();
  // Once the breakers are on, both lamps read -1.
  EXPECT_EQ(value("TKS_Pult", "lamp_o"), -1.0);
  EXPECT_EQ(value("TKS_Pult", "lamp_k"), -1.0);
  // value() reads the element without running a frame, so the bank-limit flag shows on lamp_k at
  // once.
  nav::tks().ga2_bank_limit = 1;
  EXPECT_EQ(value("TKS_Pult", "lamp_k"), 0.0);
  vars()[753] = 20.0;
  click("AZS_GA1_VKL", "azs_ga1_vkl");
  frame();
  EXPECT_EQ(value("TKS_Pult", "lamp_o"), -1.0) << "dark without the main bus";
}

TEST_F(TksGauges, LatitudeKnobReadoutPopsUpForNinetyFrames) {
  start();
  frame();
  EXPECT_TRUE(hidden("TKS_Pult", "lat_knob_text"));
  // The knob element is five times the knob's latitude, 52 at start.
  EXPECT_EQ(value("TKS_Pult", "lat_knob"), 5.0 * 52.0);
  // Fifty steps up from 52 would pass 90; the knob holds at 90.
  for (int i = 0; i < 50; ++i) click("TKS_Pult", "lat_knob_inc");
  EXPECT_DOUBLE_EQ(nav::tks_panel().lat_knob, 90.0);
  frame();
  EXPECT_FALSE(hidden("TKS_Pult", "lat_knob_text"));
  EXPECT_EQ(text("TKS_Pult", "lat_knob_text"), " 90");
  // The text shows on the frame after the last click and for 88 more frames, then the next frame
  // hides it.
  frames(88);
  EXPECT_FALSE(hidden("TKS_Pult", "lat_knob_text"));
  frame();
  EXPECT_TRUE(hidden("TKS_Pult", "lat_knob_text"));
  // The text truncates -89.7 toward zero and shows -89, while the scale uses the full value times
  // 1.5. Clicking the text shows it again.
  nav::tks_panel().lat_knob = -89.7;  // a restored value that is not whole
  click("TKS_Pult", "lat_knob_text");
  frame();
  EXPECT_EQ(text("TKS_Pult", "lat_knob_text"), "-89");
  EXPECT_DOUBLE_EQ(value("TKS_Pult", "lat_knob_scale"), 1.5 * -89.7);
}

TEST_F(TksGauges, AlignmentButtonHeldInModePlusOneAlignsTheSelectedGyro) {
  // The same tick as in the test above, so GA 2 starts at 277.
  vars()[1] = 1234.0;
  vars()[71] = 52.0 / nav::kLatitudeUnit;  // the knob's latitude: no latitude drift
  vars()[86] = 80.0;
  start();
  frame();
  power_on();
  click("TKS_Pult", "correction_main");  // GA 1
  click("TKS_Pult", "tks_mode=1");
  frame();
  EXPECT_EQ(nav::tks_panel().align_rate, 1);
  // The button is clicked every frame to keep it held for 20 seconds at 18 frames a second.
  for (int i = 0; i < 18 * 20; ++i) {
    click("TKS_Pult", "align_rate");
    frame();
  }
  EXPECT_NEAR(nav::tks().ga1_heading, 80.0, 0.02) << "astro heading = true heading";
  EXPECT_NEAR(nav::tks().ga2_heading, 277.0, 0.01) << "GA 2 left alone";
  // After a second with no clicks the rate reads 1 again, as it did before the hold.
  frames(18);
  EXPECT_EQ(nav::tks_panel().align_rate, 1);
}

TEST_F(TksGauges, Km5ShowsDeclinationAndVariationOnlyWhilePowered) {
  start();
  // Host variable 82 is what the magnetic_variation text shows once the display is on.
  vars()[82] = -7.3;
  frame();
  EXPECT_TRUE(hidden("KM5_1", "km5_declination_1_text"));
  EXPECT_TRUE(hidden("KM5_1", "magnetic_variation"));
  click("KM5_1", "km5_display_1");
  EXPECT_EQ(nav::tks_panel().km5_display_1, 0) << "acts only while powered";
  click("KM5_1", "km5_power_1");
  click("KM5_1", "km5_display_1");
  // Three right-button steps up and one left-button step down bring the declination to 5.9.
  for (int i = 0; i < 3; ++i) click("KM5_1", "km5_declination_1_inc", kMouseRight);
  click("KM5_1", "km5_declination_1_dec");
  frame();
  EXPECT_FALSE(hidden("KM5_1", "km5_declination_1_text"));
  EXPECT_FALSE(hidden("KM5_1", "magnetic_variation"));
  EXPECT_EQ(text("KM5_1", "km5_declination_1_text"), " 5.9");
  EXPECT_EQ(text("KM5_1", "magnetic_variation"), "-7.3");
  EXPECT_NEAR(nav::tks().km5_input_1, 5.9, 1e-12);
  // The dial angle is the declination minus 90.
  EXPECT_NEAR(value("KM5_1", "km5_declination_1"), 5.9 - 90.0, 1e-12);
  // TKS_sys runs before KM5_1 in panel order, so it sees the new declination only on the following
  // frame.
  frame();
  EXPECT_NEAR(nav::tks().declination_1, 5.9, 1e-12) << "TKS_sys takes the KM-5 declination";
  // A hundred right-button steps down would go further; the declination stops at -175.
  for (int i = 0; i < 100; ++i) click("KM5_1", "km5_declination_1_dec", kMouseRight);
  EXPECT_DOUBLE_EQ(nav::tks_panel().km5_declination_1, -175.0);

  click("KM5_1", "km5_power_1");
  frame();
  EXPECT_EQ(nav::tks_panel().km5_display_1, 0) << "switching off clears the second display";
  EXPECT_TRUE(hidden("KM5_1", "km5_declination_1_text"));
}

TEST_F(TksGauges, Km5CompassNeedleHoldsWhileItsChannelIsUnpowered) {
  start();
  vars()[71] = 50.0 / nav::kLatitudeUnit;
  vars()[81] = 120.0;
  power_on();
  frames(18 * 10);
  // Each needle angle is the heading in variable 81 minus 90: 120 gives 30.
  EXPECT_NEAR(value("KM5_1", "km5_needle_1"), 120.0 - 90.0, 0.01);
  EXPECT_NEAR(value("KM5_2", "km5_needle_2"), 120.0 - 90.0, 0.01);
  // Switching the GA 2 breaker off again cuts power only to channel 2, so needle 1 follows 200 to
  // 110 while needle 2 stays at 30.
  click("AZS_GA2_VKL", "azs_ga2_vkl");
  vars()[81] = 200.0;
  frames(18 * 10);
  EXPECT_NEAR(value("KM5_1", "km5_needle_1"), 200.0 - 90.0, 0.01);
  EXPECT_NEAR(value("KM5_2", "km5_needle_2"), 120.0 - 90.0, 0.01) << "frozen";
}

}  // namespace
