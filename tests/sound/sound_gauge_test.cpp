// SOUND inside the whole module, through its gauge callback, on the test's
// fake device with our sound files below a simulator folder of the test's
// own: the conditions as their owners leave them, the gates from the
// positions and the bus, and the sound event against the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <string>

#include "autopilot/radio_altimeter.h"
#include "frame/gauge.h"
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

u32 GAU_CALL key_event(u32 id, u32 value) {
  events().emplace_back(id, value);
  return 0;
}

class SoundGauge : public ModuleGauges {
 protected:
  void SetUp() override {
    fake.table()->trigger_key_event = key_event;
    connect(lookup_by_id);
    systems() = SystemsState{};
    radio::radio() = radio::RadioState{};
    radio::baro() = radio::BaroState{};
    autopilot::radio_altimeters() = autopilot::RadioAltimeters{};
    sound::testing::fake().reset();
    events().clear();
    root_ = fs::temp_directory_path() /
            ("sound_gauge_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    const fs::path folder = root_ / "gauges" / "kr300v_cfg" / "sound";
    fs::create_directories(folder);
    for (int i = 0; i < sound::kSoundCount; ++i) {
      std::string name = sound::kSoundFiles[static_cast<std::size_t>(i)].path;
      name = name.substr(name.rfind('\\') + 1);
      std::ofstream(folder / name, std::ios::binary) << sound::generated_sound(i);
    }
    platform::testing::sim_root_dir() = root_.string() + "/";
  }
  void TearDown() override {
    while (sound::sound_state().placements > 0) service("SOUND", kPreKill);
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root_);
  }
  void config(const std::string& text) {
    std::ofstream(root_ / "gauges" / "kr300v_cfg" / "kr300_gau.cfg", std::ios::binary) << text;
  }
  static void start() {
    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow}) service("SOUND", code);
  }
  static bool playing(int i) {
    const sound::testing::FakeBuffer* b = sound::testing::fake().nth(i);
    return b != nullptr && b->playing;
  }
  fs::path root_;
};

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
    ASSERT_EQ(sound::sound_state().out.available, 1);
    c.raise();
    service("SOUND", kPreUpdate);
    for (int i = 0; i < sound::kSoundCount; ++i) EXPECT_EQ(playing(i), i == c.plays) << i;
    service("SOUND", kPreKill);
    EXPECT_EQ(sound::testing::fake().open_count(), 0);
  }
}

TEST_F(SoundGauge, EventAndVolumesFollowTheFile) {
  config("[sound]\r\nsound=0\r\nzvonok_lev=100\r\n");
  start();
  EXPECT_EQ(sent(sound::kSoundEvent), (std::vector<u32>{0, 1}))
      << "on at service 4 with the defaults, off once the file is read";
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
  EXPECT_EQ(sound::testing::fake().nth(4)->starts, 3);
}

}  // namespace
