// The twin module compiled into the test and driven through its gauge
// callbacks: NAVGAU_System's configuration and power, the switches, the
// Mach indicator's second pointer, KeyboardSkan on the test's keyboard and
// GauSound on the fake sound device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/gauge.h"
#include "platform/platform.h"
#include "sound/generated.h"
#include "tests/navcomplex/module_fixture.h"
#include "tests/platform/sim_root_hook.h"
#include "tests/sound/fake_device.h"
#include "tests/twin/keyhook_env.h"
#include "twin/keyboard.h"
#include "twin/navgau.h"
#include "twin/state.h"

namespace {

using namespace frame;
using namespace frame::testing;
namespace fs = std::filesystem;
using twin::twin_state;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A simulator folder of the test's own, the fake host and devices reset.
class TwinModule : public ModuleGauges {
 protected:
  // Each test starts from the same state: the gauges connected, the battery master on, the twin
  // state and its configuration back to the defaults, and the fake sound device reset so
  // TearDown's open count covers only this test.
  void SetUp() override {
    connect(lookup_by_id);
    vars()[twin::var::kBatteryMaster] = 1.0;
    twin_state() = twin::TwinState{};
    twin_state().config = twin::default_config();
    sound::testing::fake().reset();
    // The folder name carries the process id and the test's name so no two tests or runs share it;
    // remove_all clears anything left from an earlier run under the same name before the config
    // folder is made.
    root_ = fs::temp_directory_path() /
            ("twin_module_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "gauges" / "bt40_cfg");
    // Points the platform's simulator root at the fresh folder, with a trailing slash, so the
    // module finds its files under gauges/bt40_cfg there.
    platform::testing::sim_root_dir() = root_.string() + "/";
  }
  void TearDown() override {
    // What a panel left held, as the module's deinit releases it.
    Linkage.deinit();
    EXPECT_EQ(twin::testing::keyboard().hooks(), 0u);
    EXPECT_EQ(sound::testing::fake().open_count(), 0);
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root_);
  }
  // Written in binary mode, so the bytes reach the file unchanged.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / "gauges" / "bt40_cfg" / name, std::ios::binary) << bytes;
  }
  void config(const std::string& text) { write("zor_navgau.cfg", text); }
  // Each sound file's path is cut after its last backslash; with none, rfind gives npos and npos +
  // 1 wraps to 0, keeping the whole name. Each file gets a tone generated at that entry's tone_hz.
  void sound_files() {
    for (const twin::TwinSoundFile& f : twin::kTwinSoundFiles) {
      std::string name = f.path;
      write(name.substr(name.rfind('\\') + 1), sound::generated_tone(f.tone_hz));
    }
  }
  // Runs the three service codes in the order install, initialise, connect, as the host does
  // before the first frame.
  static void start(std::string_view gauge) {
    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow}) service(gauge, code);
  }
  fs::path root_;
};

// The gauge table as the host sees it: 101 gauges in the order the panel
// configurations name them.
TEST_F(TwinModule, GaugeTableInOrder) {
  const std::vector<std::string> expected = {
      "A_Pilot", "AP_Pult_X", "AP_YoySet", "AP_YoyKeySet", "RV_UM", "RV_WarnKey", "RV_WarnLamp",
      "DME_1_2_Key", "COM_1", "COM_2", "AZS_RV", "MACH_Indicator", "ITE_2", "UPRT_2_12",
      "AUASP_Bt40", "ITG_1_Eng1", "EUP_R", "RTMS_1", "GearInd", "RTMS_2", "Two_ADF_IND",
      "Two_ADF_1_Pult", "Two_ADF_2_Pult", "AZS_ADF_1", "AZS_ADF_2", "IKU_1", "NAS_1_skor_snos",
      "NAS_1_Ugol_Karty", "NAS_1_S_koordinat", "NAS_1_V_koordinat", "NAS_1_LBU", "NAS_SK_Key",
      "RSBN_PPDA", "RSBN_PPDA_P", "RSBN_KPPM", "RSBN_Pult", "AZS_RSBN", "NAS_1_S_V_koordinat",
      "RSBN_Lamp", "KPPM_Key", "RSBN_Error_Lamp", "NAVGAU_System", "Panel_75_Toggle",
      "AZS_KURS_MP", "KURS_MP_Pult", "KURS_MP_OBI_1", "KURS_MP_OBI_2", "GPK52_IND", "GPK52_PULT",
      "Dalnomer", "Azimut", "GIK_sogl_key", "AZS_GIK", "GIK_Ext", "USH", "USH_key_1", "USH_key_2",
      "RSBN_Pult_1", "RSBN_Pult_SRP", "SPU_Pult", "NAV1_Pult", "NAV2_Pult", "Transponder",
      "COM_PultMini", "KPPM_Key_mini", "AZS_Autopilot", "FuelInd_L", "FuelInd_P", "FuelIndKey",
      "Fary_vypusk", "Fary", "AZS_ANO", "AZS_Probl", "AZS_PVD", "IKM_Ind_12", "FlapsInd",
      "Tablo_1", "TrimInd", "AmbTemp", "AdfInd_1", "AdfInd_2", "DME", "AZS_PT1000", "AZS_AGD",
      "ATT_AGD_1", "GauSound", "AZS_GearInd", "GauSound_key", "Gau_upr_key", "AZS_AKK",
      "AZS_GEN_1", "AZS_GEN_2", "AZS_ANTIICE_KR", "AZS_ANTIICE_ENG", "Antiice_Kr_Lamp",
      "Antiice_Eng_Lamp", "ITG_1_Eng2", "OmiLamp", "KeyboardSkan", "EMI_3RTI_Eng1",
      "EMI_3RTI_Eng2"};
  std::vector<std::string> names;
  // The gauge table ends at a null pointer, and its names are compared with the expected list in
  // order.
  for (GaugeHeader** g = Linkage.gauges; *g; ++g) names.emplace_back((*g)->name);
  EXPECT_EQ(names, expected);
  // The sizes are checked apart from the order because the host sizes each gauge from its header.
  EXPECT_EQ(header("A_Pilot")->size_x_mm, 20u);
  EXPECT_EQ(header("KeyboardSkan")->size_x_mm, 20u);
  EXPECT_EQ(header("AP_YoyKeySet")->size_x_mm, 150u);
}

// Each row gives battery, generator and bus inputs with the expected dc_power result; a failing
// row prints its three inputs.
TEST(TwinPower, DcPowerFromBatteryGeneratorAndBus) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double battery, generator, bus;
    int expected;
  } cases[] = {
      {1, 0, 28, 1},       {0, 1, 28, 1},        {0, 0, 28, 0},     {1, 0, 0, 0},
      {0.9, 0, 28, 0},     {1, -1, 28, 0},       {2, 0, 0.001, 1},  {1, 0, kNaN, 0},
      {1, 0, kInf, 0},     {1, 0, -kInf, 0},     {kNaN, 0, 28, 0},  {kInf, 0, 28, 1},
      {1e300, 1e300, 28, 1}, {-1e300, 0, -28, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(twin::dc_power(c.battery, c.generator, c.bus), c.expected)
        << c.battery << " " << c.generator << " " << c.bus;
}

TEST_F(TwinModule, NavgauStepsPowerEveryFrame) {
  start("NAVGAU_System");
  // The battery master set in SetUp gives power on the first frame; a non-finite value in variable
  // 753 then drops it.
  service("NAVGAU_System", kPreUpdate);
  EXPECT_EQ(twin_state().flags.dc_power, 1);
  vars()[753] = kInf;
  service("NAVGAU_System", kPreUpdate);
  EXPECT_EQ(twin_state().flags.dc_power, 0);
  vars()[753] = 27.0;
  // With the battery master off, power stays off until the generator variable is set.
  vars()[twin::var::kBatteryMaster] = 0.0;
  service("NAVGAU_System", kPreUpdate);
  EXPECT_EQ(twin_state().flags.dc_power, 0);
  vars()[twin::var::kGenerator] = 1.0;
  service("NAVGAU_System", kPreUpdate);
  EXPECT_EQ(twin_state().flags.dc_power, 1);
}

// Service 14 reads the file: the Mach pointer and the manual switch follow it.
TEST_F(TwinModule, ConnectReadsTheConfiguration) {
  // Each row rewrites the file and reconnects NAVGAU_System, and MACH_Indicator's pre-update then
  // shows the limit; an empty file gives the defaults 0.65 and 0, and the switch picture reads 2
  // when manual is on and 0 when off.
  const struct {
    const char* text;
    double m_ogr;
    int manual;
  } cases[] = {{"", 0.65, 0},
               {"[system]\nm_ogr=0.7\nruchn_upr_gau=1\n", 0.7, 1},
               {"[system]\nruchn_upr_gau=2\n", 0.65, 0},
               {"[system]\nruchn_upr_gau=1.5\n", 0.65, 1}};
  for (const auto& c : cases) {
    config(c.text);
    service("NAVGAU_System", kConnectWindow);
    service("MACH_Indicator", kPreUpdate);
    EXPECT_EQ(value("MACH_Indicator", "critical_mach"), c.m_ogr) << c.text;
    EXPECT_EQ(twin_state().flags.manual_via_gauge, c.manual) << c.text;
    EXPECT_EQ(value("Gau_upr_key", "manual_via_gauge"), c.manual != 0 ? 2.0 : 0.0) << c.text;
  }
}

TEST_F(TwinModule, MachOverspeedAboveTheLimit) {
  config("[system]\nm_ogr=0.7\n");
  service("NAVGAU_System", kConnectWindow);
  const struct {
    double mach;
    int overspeed;
  } cases[] = {{0.69, 0}, {0.71, 1}, {0.44, 0}, {2.0, 1}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    // Mach is written scaled by 20480, so 0.7 becomes 14336; NaN gives no overspeed.
    vars()[64] = c.mach * 20480.0;
    service("MACH_Indicator", kPreUpdate);
    EXPECT_EQ(twin_state().mach.overspeed, c.overspeed) << c.mach;
  }
}

// The flag pointers are taken from twin_state() after SetUp's reset; sound starts on and manual
// control starts off.
TEST_F(TwinModule, SwitchesShowPictures0And2) {
  const struct {
    const char* gauge;
    const char* label;
    int* flag;
    int start;
  } cases[] = {{"GauSound_key", "sound_on", &twin_state().flags.sound_on, 1},
               {"Gau_upr_key", "manual_via_gauge", &twin_state().flags.manual_via_gauge, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(*c.flag, c.start) << c.gauge;
    EXPECT_EQ(value(c.gauge, c.label), c.start ? 2.0 : 0.0) << c.gauge;
    // One click flips the flag and moves the picture between 2 and 0.
    click(c.gauge, c.label);
    EXPECT_EQ(*c.flag, 1 - c.start) << c.gauge;
    EXPECT_EQ(value(c.gauge, c.label), c.start ? 0.0 : 2.0) << c.gauge;
  }
}

}  // namespace
