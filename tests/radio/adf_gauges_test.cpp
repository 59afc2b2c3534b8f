// ADF_SYS, the ADF panels, USH_DB, the distance indicators, the radio
// panels and the audio selector inside the airliner module, driven through
// their records by a fake host whose ADFs and COM radios act on their
// events at once, as the simulator's do.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "frame/bcd.h"
#include "frame/gauge.h"
#include "frame/host.h"
#include "radio/adf.h"
#include "radio/radio_sys.h"
#include "radio/radios.h"
#include "radio/rsbn.h"
#include "systems/state.h"
#include "tests/navcomplex/module_fixture.h"

namespace {

using namespace frame;
using namespace frame::testing;

// The simulator's ADFs: a frequency each (0.1 kHz), and the bearing and
// signal the test puts there.
struct SimAdf {
  // Written by key_event when a tuning event carries valid BCD32; varget turns it back into the
  // two BCD16 words.
  std::uint32_t tenths = 0;
  double bearing_rad = 0.0;
  double signal = 0.0;
};
// Entry 0 answers variable index 1 and entry 1 answers index 2; SetUp clears both.
std::array<SimAdf, 2> g_sim{};

// Tokens handed out by the fake get_units_enum; varget only compares them, so they must be
// distinct and nonzero, since 0 is returned for an unknown name.
constexpr i32 kRadian = 21;
constexpr i32 kBcd16 = 22;
constexpr i32 kNumber = 23;

i32 GAU_CALL units(const char* name) {
  if (name == nullptr) return 0;
  if (std::strcmp(name, "radian") == 0) return kRadian;
  if (std::strcmp(name, "Frequency BCD16") == 0) return kBcd16;
  if (std::strcmp(name, "number") == 0) return kNumber;
  return 0;
}

// Only indices 1 and 2, and only the four codes below with their expected unit, give a value; any
// other request, including a known code with the wrong unit, reads 0.0.
double GAU_CALL varget(i32 code, i32 unit, i32 index) {
  if (index != 1 && index != 2) return 0.0;
  const SimAdf& a = g_sim[static_cast<std::size_t>(index - 1)];
  if (code == 480 && unit == kBcd16) return adf_bcd16_active(a.tenths);
  if (code == 481 && unit == kBcd16) return adf_bcd16_extended(a.tenths);
  if (code == 485 && unit == kNumber) return a.signal;
  if (code == 486 && unit == kRadian) return a.bearing_rad;
  return 0.0;
}

// Every event is recorded for sent(); the two tuning events then retune the matching simulated ADF
// at once, and a value that is not valid BCD32 leaves it as it was.
u32 GAU_CALL key_event(u32 id, u32 value) {
  events().emplace_back(id, value);
  if (id == 66479 || id == 66556) {
    if (const auto f = bcd32_decode(value)) g_sim[id == 66479 ? 0 : 1].tenths = *f;
  }
  // From the 0x2280 set in SetUp, one step gives 0x2380, the 123.80 the COM test expects.
  if (id == 65637) vars()[23] = vars()[23] + 0x100;  // COM 1 whole MHz up (no wrap needed here)
  return 0;
}

class AdfGauges : public ModuleGauges {
 protected:
  // Gauges are serviced in this order at every stage and in every frame, so one gauge sees what an
  // earlier one in the list wrote during the same pass.
  static constexpr const char* kGauges[] = {
      "AZS_ARK1_VOR1", "AZS_ARK1_VOR2", "AZS_UKV_1", "AZS_UKV_2",    "AZS_Mikron_1",
      "AZS_Mikron_2",  "Kontrol_Lamp",  "TKS_sys",   "ADF_SYS",      "ARK15_1_Pult",
      "ARK15_2_Pult",  "USH_DB",        "DME",       "DME_2P",       "COM_1_fr",
      "COM_2_fr",      "SPU_Pult"};

  void SetUp() override {
    // The hooks go into the fake host's table before connect and before any gauge is serviced.
    fake.table()->trigger_key_event = key_event;
    fake.table()->get_units_enum = units;
    fake.table()->aircraft_varget = varget;
    connect(lookup_by_id);
    // These states are globals shared by every test in the process, so each test starts from
    // default-constructed ones.
    systems() = SystemsState{};
    radio::adf() = radio::AdfState{};
    radio::radios() = radio::RadiosState{};
    radio::radio() = radio::RadioState{};
    radio::rsbn() = radio::RsbnState{};
    g_sim = {};
    events().clear();
    // Starting words for the simulator variables; key_event steps vars()[23] from this value.
    vars()[23] = 0x2280;
    vars()[870] = 0x2150;
    // Each stage runs on every gauge before the next stage begins.
    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow})
      for (const char* g : kGauges) service(g, code);
  }
  void TearDown() override {
    for (const char* g : kGauges) service(g, kPreKill);
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Events are cleared at the start of each frame, so sent() afterwards sees only the last
      // frame's events plus any clicks made after it.
      events().clear();
      // One frame is 1/18 s; vars()[604] carries the time and vars()[1] the frame count.
      time += 1.0 / 18.0;
      vars()[604] = time;
      vars()[1] = static_cast<double>(++tick);
      for (const char* g : kGauges) service(g, kPreUpdate);
    }
  }
  double time = 0.0;
  int tick = 0;
};

TEST_F(AdfGauges, AdfSysTunesTheSimulatorFromThePresets) {
  frames();
  // The simulated ADFs start at 0, so the first frame sends both presets: 68419584 is 0x04140000
  // (414.0 kHz) and 57147392 is 0x03680000 (368.0 kHz).
  EXPECT_EQ(sent(66479), (std::vector<u32>{68419584}));
  EXPECT_EQ(sent(66556), (std::vector<u32>{57147392}));
  frames();
  // key_event has already retuned g_sim, so the frequencies match and nothing is sent.
  EXPECT_TRUE(sent(66479).empty());
  EXPECT_TRUE(sent(66556).empty());
  // A retune from elsewhere is undone at the next frame.
  g_sim[1].tenths = 2000;
  frames();
  EXPECT_EQ(sent(66556), (std::vector<u32>{57147392}));
  EXPECT_EQ(g_sim[1].tenths, 3680u);
  // The knobs retune through the same path, power or not.
  click("ARK15_1_Pult", "preset1_hundreds_dec", kMouseLeft, 3);  // 4 -> 1
  click("ARK15_1_Pult", "preset1_hundreds_dec");                 // 1 -> 16
  EXPECT_EQ(value("ARK15_1_Pult", "preset1_hundreds"), 16.0);
  frames();
  // 0x16140000 is the preset with hundreds 16; the next click wraps up to 1, giving 0x01140000.
  EXPECT_EQ(sent(66479), (std::vector<u32>{370409472}));
  click("ARK15_1_Pult", "preset1_hundreds_inc");
  frames();
  EXPECT_EQ(sent(66479), (std::vector<u32>{18087936}));
  click("ARK15_1_Pult", "adf_channel_switch");
  frames();
  EXPECT_EQ(g_sim[0].tenths, 2000u);  // preset 2
}

TEST_F(AdfGauges, PanelSwitchesLampsAndTheNeedleOnUshDb) {
  frames();
  // In these records -1 is a dark lamp and 0 a lit one.
  EXPECT_EQ(value("ARK15_1_Pult", "lamp_preset1"), -1.0);
  click("ARK15_1_Pult", "adf_power_switch");
  g_sim[0].signal = 5.0;
  g_sim[0].bearing_rad = 1.0;
  frames();
  EXPECT_EQ(value("ARK15_1_Pult", "adf_power_switch"), 26.0);
  EXPECT_EQ(value("ARK15_1_Pult", "lamp_preset1"), 0.0);
  EXPECT_EQ(value("ARK15_1_Pult", "lamp_preset2"), -1.0);
  const double needle = radio::adf().adf[0].adf_needle;
  // 57.29578 is 1 rad in degrees; the 1.0 tolerance covers the swing added to the needle.
  EXPECT_NEAR(needle, 57.29578, 1.0);
  frames();  // USH_DB runs after ADF_SYS: the source is this frame's needle
  EXPECT_NEAR(value("USH_DB", "needle_1"), radio::adf().adf[0].adf_needle - 90.0, 1e-9);
  EXPECT_EQ(value("USH_DB", "needle_2"), -90.0) << "ADF 2 unpowered: its needle stays at 0";
  // A lamp test does not light the ADF lamps.
  click("Kontrol_Lamp", "lamp_test");
  frames();
  EXPECT_EQ(value("ARK15_1_Pult", "lamp_preset2"), -1.0);
  EXPECT_EQ(value("ARK15_2_Pult", "lamp_preset1"), -1.0);
  // The pointer switch to VOR: receiver 1's bearing while it is active.
  click("AZS_ARK1_VOR1", "azs_ark1_vor1");
  radio::radio().rx[0].active = 1;
  radio::radio().rx[0].bearing_deg = 200.0;
  frames();
  // USH_DB shows the source minus 90, so a bearing of 200 reads 110.
  EXPECT_EQ(value("USH_DB", "needle_1"), 110.0);
  // The card on its knobs, not wrapped.
  click("USH_DB", "card_dec", kMouseLeft, 2);
  EXPECT_EQ(value("USH_DB", "card"), -2.0);
}

TEST_F(AdfGauges, DmeShowsTheSelectedDistance) {
  frames();
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(value("DME", "digit_" + std::to_string(k)), 1.0) << "dashes without a source";
  radio::DmeChannel& c = radio::radio().dme[0];
  c.selector = 0;
  c.valid = 1;
  // 18520 m is exactly 10 nm, which is why the nm readout below shows 010.0.
  c.smoothed_m = 18520.0;
  frames();
  EXPECT_EQ(value("DME", "lamp_km"), 0.0);
  EXPECT_EQ(value("DME", "lamp_nm"), -1.0);
  EXPECT_EQ(value("DME", "digit_0"), 7.0);  // 018.5 km
  EXPECT_EQ(value("DME", "digit_1"), 10.0);
  click("DME", "dme_unit_km=0");
  frames();
  EXPECT_EQ(value("DME", "lamp_nm"), 0.0);
  const double ten_nm[] = {2.0, 2.0, 3.0, 2.0};  // 010.0
  for (int k = 0; k < 4; ++k) EXPECT_EQ(value("DME", "digit_" + std::to_string(k)), ten_nm[k]);
  // The short-range navigation's range when the switch says RSBN.
  click("DME", "dme_unit_km=1");
  c.selector = 1;
  radio::rsbn().no_range = 0;
  radio::rsbn().slant_range_m = 55855.0;
  frames();
  // 55855 m is 55.855 km and shows 055.8, so the last digit is cut, not rounded.
  const double rsbn_km[] = {10.0, 7.0, 7.0, 2.0};  // 055.8
  for (int k = 0; k < 4; ++k) EXPECT_EQ(value("DME", "digit_" + std::to_string(k)), rsbn_km[k]);
  // The lamp test lights both unit lamps; without the bus all goes dark.
  click("Kontrol_Lamp", "lamp_test");
  frames();
  EXPECT_EQ(value("DME", "lamp_nm"), 0.0);
  vars()[753] = 0.0;
  frames(30);
  EXPECT_EQ(value("DME", "digit_0"), 0.0);
  EXPECT_EQ(value("DME", "lamp_km"), -1.0);
}

TEST_F(AdfGauges, Dme2pDrumsAndMemoryLamp) {
  frames();
  EXPECT_EQ(value("DME_2P", "lamp_memory"), 0.0);
  radio::DmeChannel& c = radio::radio().dme[1];
  c.selector = 2;
  c.valid = 1;
  c.smoothed_m = 30187.0;
  frames();
  // 30.187 km: the lowest drum turns through 100 m per digit.
  auto drums = [] {
    return std::array<double, 4>{value("DME_2P", "dme_value_d0"), value("DME_2P", "dme_value_d1"),
                                 value("DME_2P", "dme_value_d2"), value("DME_2P", "dme_value_d3")};
  };
  // The memory lamp is dark while the channel is valid and lit while it holds, as it is at the
  // start with no reading.
  EXPECT_EQ(value("DME_2P", "lamp_memory"), -1.0);
  std::array<double, 4> d = drums();
  EXPECT_NEAR(d[0], 187.0, 1e-6);
  EXPECT_EQ(d[1], 0.0);
  EXPECT_EQ(d[2], 300.0);
  EXPECT_EQ(d[3], 0.0);
  c.valid = 0;  // held
  frames();
  EXPECT_EQ(value("DME_2P", "lamp_memory"), 0.0);
  // Without a valid reading the drums keep their last values.
  EXPECT_EQ(drums(), d);
  // No lamp test on DME_2P.
  c.valid = 1;
  click("Kontrol_Lamp", "lamp_test");
  frames();
  EXPECT_EQ(value("DME_2P", "lamp_memory"), -1.0);
}

TEST_F(AdfGauges, ComPanelsTuneOnlyWhilePowered) {
  frames();
  click("COM_1_fr", "freq_mhz_inc");
  // Unpowered, the panel sends nothing on a click and its digits stay dark at -1.
  EXPECT_TRUE(sent(65637).empty());
  EXPECT_EQ(value("COM_1_fr", "freq_digit_0"), -1.0);
  EXPECT_EQ(value("COM_1_fr", "panel_lit"), -1.0);
  click("AZS_UKV_1", "azs_ukv_1");
  frames(2);  // the breaker's copy, then the panel
  click("COM_1_fr", "freq_mhz_inc");
  // The click sends at once, without a frame; the fake then steps vars()[23] to 0x2380, which the
  // next frame shows.
  EXPECT_EQ(sent(65637), (std::vector<u32>{0}));
  frames();
  const double digits[] = {2.0, 3.0, 8.0, 0.0};  // 123.80
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(value("COM_1_fr", "freq_digit_" + std::to_string(k)), digits[k]);
  EXPECT_EQ(value("COM_1_fr", "panel_lit"), 11.0);
  EXPECT_EQ(value("COM_1_fr", "com_25khz"), 0.0);
  // A new frequency word from the simulator changes com_25khz on the next frame.
  vars()[23] = 0x2212;
  frames();
  EXPECT_EQ(value("COM_1_fr", "com_25khz"), 5.0);
  EXPECT_EQ(value("COM_2_fr", "freq_digit_0"), -1.0) << "COM 2 has its own breaker";
  click("COM_1_fr", "toggle_2");
  // The toggle follows the click without power or a frame.
  EXPECT_EQ(value("COM_1_fr", "toggle_2"), 1.0);
}

TEST_F(AdfGauges, SpuSendsItsEventsEveryFrame) {
  frames();
  // These three go out with value 0 in the first frame, before any knob or breaker is touched, and
  // 66463 is not sent.
  EXPECT_EQ(sent(65847), (std::vector<u32>{0}));
  EXPECT_EQ(sent(65848), (std::vector<u32>{0}));
  EXPECT_EQ(sent(65851), (std::vector<u32>{0}));
  EXPECT_TRUE(sent(66463).empty());
  click("SPU_Pult", "spu_selector_inc", kMouseLeft, 3);  // 4
  click("AZS_Mikron_1", "azs_mikron_1");
  frames(2);
  // With the selector moved and the breaker on, 65851 carries 1 instead of 0.
  EXPECT_EQ(sent(65851), (std::vector<u32>{1}));
  EXPECT_EQ(value("SPU_Pult", "spu_selector"), 45.0);
  click("SPU_Pult", "spu_selector_inc", kMouseLeft, 5);  // held at 5
  EXPECT_EQ(value("SPU_Pult", "spu_selector"), 75.0);
  click("SPU_Pult", "spu_selector_dec", kMouseLeft, 9);  // held at 0
  frames();
  // With the selector held at 0, 66464 goes out with value 0.
  EXPECT_EQ(sent(66464), (std::vector<u32>{0}));
  events().clear();
  click("SPU_Pult", "spu_button");
  // The button sends at once on the click; events were cleared just before, so only its own event
  // is checked.
  EXPECT_EQ(sent(66371), (std::vector<u32>{0}));
  EXPECT_EQ(value("SPU_Pult", "spu_button"), 1.0);
  EXPECT_EQ(value("SPU_Pult", "spu_toggle"), 1.0) << "shown inverted";
}

}  // namespace
