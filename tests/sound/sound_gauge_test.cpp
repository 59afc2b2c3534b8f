// SOUND inside the whole module, through its gauge callback, on the test's
// fake device with our sound files below a simulator folder of the test's
// own: the conditions as their owners leave them, the gates from the
// positions and the bus, and the sound event against the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "autopilot/radio_altimeter.h"
#include "frame/gauge.h"
#include "nav/nvu_panels.h"
#include "nav/tks.h"
#include "radio/rsbn.h"
#include "radio/baro.h"
#include "radio/radio_sys.h"
#include "sound/generated.h"
#include "sound/sound.h"
#include "systems/state.h"
#include "tests/navcomplex/module_fixture.h"
#include "tests/platform/sim_root_hook.h"
#include "tests/sound/fake_device.h"

namespace {

using namespace frame;
using namespace frame::testing;
namespace fs = std::filesystem;

// Records each key event the module triggers as an (id, value) pair in events(), which SetUp
// clears; 0 is all the module gets back.
u32 GAU_CALL key_event(u32 id, u32 value) {
  events().emplace_back(id, value);
  return 0;
}

class SoundGauge : public ModuleGauges {
 protected:
  // Every state the sound gauge reads is process-wide, so each is reset here along with the fake
  // device and the event log; otherwise one test's markers, positions or buffers would carry into
  // the next.
  void SetUp() override {
    fake.table()->trigger_key_event = key_event;
    connect(lookup_by_id);
    systems() = SystemsState{};
    radio::radio() = radio::RadioState{};
    radio::baro() = radio::BaroState{};
    autopilot::radio_altimeters() = autopilot::RadioAltimeters{};
    sound::testing::fake().reset();
    events().clear();
    // The folder is named by process id and test name, so parallel runs and successive tests do
    // not share it; remove_all first clears a leftover from an earlier run.
    root_ = fs::temp_directory_path() /
            ("sound_gauge_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    const fs::path folder = root_ / "gauges" / "kr300v_cfg" / "sound";
    fs::create_directories(folder);
    for (int i = 0; i < sound::kSoundCount; ++i) {
      std::string name = sound::kSoundFiles[static_cast<std::size_t>(i)].path;
      // Only the part after the last backslash is kept; for a path with no backslash, rfind gives
      // npos and npos + 1 wraps to 0, keeping the whole name.
      name = name.substr(name.rfind('\\') + 1);
      std::ofstream(folder / name, std::ios::binary) << sound::generated_sound(i);
    }
    platform::testing::sim_root_dir() = root_.string() + "/";
  }
  // Kills as many times as the gauge still counts placements, so a test that started it more than
  // once, or left it running, ends with it removed before the folder is deleted.
  void TearDown() override {
    while (sound::sound_state().placements > 0) service("SOUND", kPreKill);
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root_);
  }
  void config(const std::string& text) {
    std::ofstream(root_ / "gauges" / "kr300v_cfg" / "kr300_gau.cfg", std::ios::binary) << text;
  }
  static void start() {
    // Brings the gauge up in install, initialize, connect-window order, after which the tests
    // expect its output to be available.
    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow}) service("SOUND", code);
  }
  static bool playing(int i) {
    // The tests treat creation index i as sound i; a missing or released buffer counts as not
    // playing.
    const sound::testing::FakeBuffer* b = sound::testing::fake().nth(i);
    return b != nullptr && b->playing;
  }
  fs::path root_;
};

// Each case raises one condition from a clean state and expects only its sound's buffer to play:
// outer, middle and inner markers on 3, 4 and 5, and the decision-height beep and the altitude
// alert sharing 2.
TEST_F(SoundGauge, ConditionsComeFromTheirOwners) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    int plays;  // -1: nothing
  } cases[] = {
      {"nothing raised", [] {}, -1},
      {"outer marker", [] { radio::radio().marker_outer = 1; }, 3},
      {"middle marker", [] { radio::radio().marker_middle = 1; }, 4},
      {"inner marker", [] { radio::radio().marker_inner = 1; }, 5},
      {"decision-height beep", [] { autopilot::radio_altimeters().rv1.beeper.tone = 1; }, 2},
      {"second altimeter's beep is not heard",
       [] { autopilot::radio_altimeters().rv2.beeper.tone = 1; }, -1},
      {"altitude alert tone", [] { radio::baro().vbe1.alert_tone_frames = 3; }, 2},
      {"marker on a dead bus",
       [] {
         radio::radio().marker_outer = 1;
         systems().electrical.main_bus = 0;
       },
       -1},
      {"siren switch off leaves the marker",
       [] {
         // With azs_sirena and azs_dinamik both 0, the inner marker is still expected to play.
         radio::radio().marker_inner = 1;
         systems().positions.azs_sirena = 0;
         systems().positions.azs_dinamik = 0;
       },
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    systems() = SystemsState{};
    radio::radio() = radio::RadioState{};
    radio::baro() = radio::BaroState{};
    autopilot::radio_altimeters() = autopilot::RadioAltimeters{};
    sound::testing::fake().reset();
    start();
    // available must be 1 before anything is raised; a gauge that never got the fake device would
    // pass the silent cases trivially.
    ASSERT_EQ(sound::sound_state().out.available, 1);
    c.raise();
    service("SOUND", kPreUpdate);
    // Every buffer is checked, so a sound playing beside the expected one fails too; with plays at
    // -1 no index matches and all must be silent.
    for (int i = 0; i < sound::kSoundCount; ++i) EXPECT_EQ(playing(i), i == c.plays) << i;
    service("SOUND", kPreKill);
    // A kill must release every buffer and close the device, leaving the fake's open count at 0
    // before the next case starts again.
    EXPECT_EQ(sound::testing::fake().open_count(), 0);
  }
}

TEST_F(SoundGauge, EventAndVolumesFollowTheFile) {
  config("[sound]\r\nsound=0\r\nzvonok_lev=100\r\n");
  start();
  EXPECT_EQ(sent(sound::kSoundEvent), (std::vector<u32>{0, 1}))
      << "on at service 4 with the defaults, off once the file is read";
  // Buffer 3 is the outer marker's; its volume 0, in the device's hundredths of a decibel, is full
  // level.
  const sound::testing::FakeBuffer* marker = sound::testing::fake().nth(3);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->volume, 0);
  radio::radio().marker_outer = 1;
  service("SOUND", kPreUpdate);
  EXPECT_FALSE(playing(3)) << "sound 0 silences the warnings";
}

// The bus flag TKS_sys leaves from the host's voltage, NaN included.
TEST_F(SoundGauge, TheBusFromTheHostsVoltage) {
  start();
  radio::radio().marker_middle = 1;
  // Each step sets the host voltage, then services TKS_sys before SOUND so the bus flag is fresh
  // within the same frame; NaN and 19 V must count as a dead bus, 1e308 as live.
  const struct {
    double volts;
    bool plays;
  } steps[] = {{28.0, true}, {kNaN, false}, {1e308, true}, {19.0, false}, {27.0, true}};
  for (const auto& step : steps) {
    vars()[753] = step.volts;
    service("TKS_sys", kPreUpdate);
    service("SOUND", kPreUpdate);
    EXPECT_EQ(playing(4), step.plays) << step.volts;
  }
  // Three starts: at 28 V, again at 1e308 after NaN stopped it, and again at 27 V after 19 V; a
  // start counts only from stopped.
  EXPECT_EQ(sound::testing::fake().nth(4)->starts, 3);
}

}  // namespace

namespace {

// The click groups against the cockpit's lists: every member once, each
// group's owners as many times as the lists count their positions.
TEST(ClickMembers, TheFourListsEachMemberOnce) {
  using sound::ClickGroup;
  // An owner repeats once per position it holds in the group, as TKS_Pult does four times among
  // the latched switches.
  const std::vector<std::string> latched{
      "AZS_obogr_1", "AZS_obogr_2", "AZS_obogr_3", "AZS_DISS_REZIM", "AZS_NAV_I21_GPS",
      "TKS_Pult", "TKS_Pult", "TKS_Pult", "TKS_Pult", "AZS_LAND_TAXI_F", "AZS_LAND_TAXI_Kr",
      "AZS_RSBN_Opozn_M", "AZS_RSBN_VKL_M", "AZS_VBE_1_M", "AZS_VBE_2_M", "AZS_sd75_1",
      "AZS_sd75_2", "AZS_sgs", "AZS_spu", "AZS_Vent_l", "AZS_vent_p", "AZS_mars", "AZS_PITO",
      "AZS_Problesk", "AZS_PanelLight", "AZS_ANO", "AZS_DISS_SUSHA", "AZS_DISS_PIT",
      "AZS_SVS_Obogr", "AZS_SVS_PIT", "AZS_ProdUpr", "AZS_dempf_rysk", "AZS_RV_5M_2",
      "AZS_RV_5M_1", "AZS_Bustery", "AZS_Bustery", "AZS_Bustery", "Key_PNP_ZK_Sel",
      "AZS_BKK_Pit", "AZS_SAU_STU", "AZS_MGV_K", "AZS_PKP_P", "AZS_PKP_L", "AZS_PNP_Right_GMK",
      "AZS_PNP_Left_GMK", "AZS_Obogrev_GA", "AZS_Arret_GA_2", "AZS_Arret_GA_1",
      "AZS_Korr_BGMK_2", "AZS_Korr_BGMK_1", "AZS_GA2_VKL", "AZS_GA1_VKL", "AZS_Dek_3",
      "AZS_Dek_2", "AZS_Dek_1", "AZS_KOLESO", "AZS_RazvKol", "AZS_FARY_Pol", "AZS_FARY_F",
      "AZS_FARY_Kr", "AZS_UKV_2", "AZS_UKV_1", "AZS_ARK1_VOR2", "AZS_ARK1_VOR1", "AZS_Mikron_2",
      "AZS_Mikron_1", "AZS_KURS_MP_2", "AZS_KURS_MP_1", "AZS_AGR", "AZS_EUP", "AZS_UVID",
      "AZS_AUASP", "AZS_DME1_DME2_2P", "AZS_DME1_DME2", "AZS_Dinamik", "AZS_Sirena"};
  const std::vector<std::string> guards{"AZS_BKK_Test", "AZS_SAU_STU", "AZS_BKK_Pit",
                                        "AZS_ProdUpr",  "AZS_MGV_K",   "AZS_PKP_P",
                                        "AZS_PKP_L",    "AZS_KOLESO",  "AZS_RazvKol",
                                        "AZS_Bustery"};
  // The five autopilot mode switches sit on ABSU_Pult beside its one position.
  const std::vector<std::string> momentary{
      "AZS_AUASP_KONTROL", "AZS_BKK_Test", "NVU_V51_Pult", "NVU_V51_Pult", "NVU_V51_Pult",
      "TKS_Pult", "KursMP_Select", "KursMP_Pult_1", "KursMP_Pult_1", "KursMP_Pult_1",
      "KursMP_Pult_2", "KursMP_Pult_2", "KursMP_Pult_2", "ABSU_Pult", "ABSU_Pult", "ABSU_Pult",
      "ABSU_Pult", "ABSU_Pult", "ABSU_Pult", "ARK15_1_Pult", "ARK15_2_Pult", "AT_Pult",
      "AT_Pult", "MSRP_64_Pult", "MSRP_64_Pult", "MSRP_64_Pult"};
  const std::vector<std::string> rotary{
      "NVU_V51_Pult", "ABSU_Pult", "RSBN_Pult", "RSBN_Pult", "IKU_2P", "IKU_2P",
      "PNP_right", "NVU_V52_Dop_Pult", "IKU", "IKU", "ARK15_2_Pult", "ARK15_1_Pult"};
  std::vector<std::string> expected[sound::kClickGroups];
  expected[sound::kLatched] = latched;
  expected[sound::kMomentary] = momentary;
  expected[sound::kRotary] = rotary;
  expected[sound::kGuards] = guards;

  std::vector<std::string> owners[sound::kClickGroups];
  std::set<std::pair<std::string, std::string>> names;
  std::set<const void*> positions;
  for (const sound::ClickMember& m : sound::click_members()) {
    ASSERT_GE(m.group, 0);
    ASSERT_LT(m.group, sound::kClickGroups);
    owners[m.group].emplace_back(m.owner);
    // A repeated owner and label pair or a repeated address fails per member, so one position
    // cannot be summed twice under two entries.
    EXPECT_TRUE(names.emplace(m.owner, m.label).second) << m.owner << " " << m.label;
    EXPECT_TRUE(positions.insert(m.at).second) << m.owner << " " << m.label << " twice";
    EXPECT_TRUE(m.width == 4 || m.width == 1) << m.label;
  }
  for (int g = 0; g < sound::kClickGroups; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(static_cast<int>(owners[g].size()), sound::kClickMembers[g]);
    EXPECT_EQ(expected[g].size(), owners[g].size());
    // Sorting both lists compares them as multisets: order does not matter, but each owner's
    // number of positions does.
    std::sort(owners[g].begin(), owners[g].end());
    std::sort(expected[g].begin(), expected[g].end());
    EXPECT_EQ(owners[g], expected[g]);
  }
  EXPECT_EQ(sound::click_members().size(), static_cast<std::size_t>(sound::kClickMemberCount));
}

// A member is read with its width: a byte summed sign-extended, whatever
// lies beside it in its record.
TEST(ClickMembers, BytesAreSummedSignExtended) {
  frame::systems() = frame::SystemsState{};
  const auto before = sound::click_sums();
  frame::systems().positions.azs_obogr_1 = 0;  // from 1
  // Sign-extended, 1 to 0 gives -1 and 1 to -1 gives -2, so the latched sum drops by 3; read
  // unsigned, -1 would be 255 and the sum would rise by 253.
  frame::systems().positions.azs_land_taxi_f = -1;  // from 1
  const auto after = sound::click_sums();
  EXPECT_EQ(after[sound::kLatched] - before[sound::kLatched], -3);
  // The state is shared by every test, so the defaults are put back.
  frame::systems() = frame::SystemsState{};
}

// Clicks through the whole module: any owner's position, however it moved,
// clicks its own group's buffer once the startup delay is over.
class SoundClicks : public SoundGauge {
 protected:
  // Clicks also come from the course-system and navigation panels and the RSBN channel, so those
  // are cleared too, before and after.
  void SetUp() override {
    SoundGauge::SetUp();
    nav::tks_panel() = nav::TksPanel{};
    nav::nvu_panel() = nav::NvuPanel{};
    radio::rsbn() = radio::RsbnState{};
  }
  void TearDown() override {
    SoundGauge::TearDown();
    nav::tks_panel() = nav::TksPanel{};
    nav::nvu_panel() = nav::NvuPanel{};
    radio::rsbn() = radio::RsbnState{};
  }
  static void frames(int n) {
    for (int f = 0; f < n; ++f) service("SOUND", kPreUpdate);
  }
  static int starts(int i) {
    const sound::testing::FakeBuffer* b = sound::testing::fake().nth(i);
    return b != nullptr ? b->starts : -1;
  }
};

// Buffers 8 to 11 hold the latched, momentary, rotary and guard clicks; each case moves one owner
// after the startup delay and expects only its group's buffer to start, once.
TEST_F(SoundClicks, EachGroupPlaysItsOwnClick) {
  struct Case {
    const char* name;
    std::function<void()> flip;
    int buffer;  // -1: no click
  } cases[] = {
      {"a breaker", [] { systems().positions.azs_ga1_vkl = 1; }, 8},
      {"a window-heat lever (a byte)", [] { systems().positions.azs_obogr_1 = 2; }, 8},
      {"the lamp-test switch", [] { systems().positions.azs_auasp_kontrol = 2; }, 9},
      {"a channel digit", [] { radio::rsbn().channel_units = 8; }, 10},
      {"a guard", [] { systems().positions.azs_sau_stu_guard = 0; }, 11},
      {"the course-system mode (a byte)", [] { nav::tks_panel().tks_mode = -1; }, 8},
      {"the alignment button", [] { nav::tks_panel().align_rate = 120; }, 9},
      {"the deviation selector", [] { nav::nvu_panel().lur_select = -1; }, 10},
      {"two breakers at once", [] {
         // Two changes in one group within a frame still give a single start.
         systems().positions.azs_ano = 1;
         systems().positions.azs_pito = 1;
       }, 8},
      {"a breaker and back", [] {
         // A change undone before the next update leaves nothing to hear.
         systems().positions.azs_ano = 1;
         systems().positions.azs_ano = 0;
       }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    systems() = SystemsState{};
    nav::tks_panel() = nav::TksPanel{};
    nav::nvu_panel() = nav::NvuPanel{};
    radio::rsbn() = radio::RsbnState{};
    sound::testing::fake().reset();
    start();
    // Changes inside the startup delay are silent, so the flip waits it out.
    frames(sound::kClickStartupDelay);
    c.flip();
    frames(2);
    for (int g = 0; g < sound::kClickGroups; ++g) {
      const int i = sound::kClickBuffer[g];
      EXPECT_EQ(starts(i), i == c.buffer ? 1 : 0) << "buffer " << i;
    }
    service("SOUND", kPreKill);
  }
}

// Positions restored at the start (a flight load, the joystick layer) stay
// silent; the same change once the delay is over clicks.
TEST_F(SoundClicks, RestoredPositionsAtStartAreSilent) {
  start();
  frames(1);
  // Positions changed one frame in, inside the delay, must not click on any click buffer even
  // after the delay ends; the first change after it does.
  systems().positions.azs_ga1_vkl = 1;
  systems().positions.azs_bustery_guard = 0;
  frames(sound::kClickStartupDelay);
  for (int i = 8; i < sound::kSoundCount; ++i) EXPECT_EQ(starts(i), 0) << i;
  systems().positions.azs_ga1_vkl = 0;
  frames(1);
  EXPECT_EQ(starts(8), 1);
}

TEST_F(SoundClicks, AClickOnTheSwitchItselfClicks) {
  start();
  frames(sound::kClickStartupDelay);
  // Goes through the fixture's click on the owner and its label rather than writing the field, and
  // must reach the same latched buffer.
  click("AZS_GA1_VKL", "azs_ga1_vkl");
  frames(1);
  EXPECT_EQ(starts(8), 1);
}

// key_sound_on read again at attach, while a click plays: it stops at 0.
TEST_F(SoundClicks, KeySoundOffAtAttachStopsAClick) {
  start();
  frames(sound::kClickStartupDelay);
  systems().positions.azs_koleso_guard = 0;
  frames(1);
  sound::testing::FakeBuffer* guard = sound::testing::fake().nth(11);
  ASSERT_NE(guard, nullptr);
  ASSERT_TRUE(guard->playing);
  // A nonzero cursor shows that turning key sounds off rewinds the click as well as stopping it.
  guard->cursor = 2450;
  config("[sound]\r\nkey_sound_on=0\r\n");
  // Reconnecting the window makes the gauge read the file again.
  service("SOUND", kConnectWindow);
  frames(1);
  EXPECT_FALSE(guard->playing);
  EXPECT_EQ(guard->cursor, 0u);
  // With key sounds off, a later change must not start the click again, so starts stays at 1.
  systems().positions.azs_koleso_guard = 1;
  frames(1);
  EXPECT_EQ(guard->starts, 1);
}

}  // namespace
