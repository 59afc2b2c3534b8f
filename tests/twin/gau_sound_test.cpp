// GauSound through its gauge callback on the fake sound device, with our
// three files below a simulator folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "frame/gauge.h"
#include "sound/generated.h"
#include "tests/navcomplex/module_fixture.h"
#include "tests/platform/sim_root_hook.h"
#include "tests/sound/fake_device.h"
#include "twin/state.h"

namespace {

using namespace frame;
using namespace frame::testing;
namespace fs = std::filesystem;
// One fake device is shared by every test and case, so SetUp resets it before each start.
sound::testing::FakeDevice& device() { return sound::testing::fake(); }
using twin::twin_state;

// Each test gets its own simulator root holding the three sound files as generated tones; TearDown
// then expects every device object released.
class GauSound : public ModuleGauges {
 protected:
  void SetUp() override {
    connect(lookup_by_id);
    // A fresh twin state keeps sound inputs and flags from an earlier case out of the next one.
    twin_state() = twin::TwinState{};
    device().reset();
    // The pid and the test's name keep concurrent runs from sharing a folder; remove_all clears
    // anything a crashed run left.
    root_ = fs::temp_directory_path() /
            ("gau_sound_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "gauges" / "bt40_cfg");
    for (const twin::TwinSoundFile& f : twin::kTwinSoundFiles) write(f, sound::generated_tone(f.tone_hz));
    // The trailing slash matters: the gauge's paths are appended to this root as they stand.
    platform::testing::sim_root_dir() = root_.string() + "/";
  }
  void TearDown() override {
    // After deinit nothing may stay open, whichever path the test took.
    Linkage.deinit();
    EXPECT_EQ(device().open_count(), 0);
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root_);
  }
  void write(const twin::TwinSoundFile& f, const std::string& bytes) {
    // The table's paths use backslashes, so only the part after the last one names the file; with
    // no backslash, rfind gives npos and npos + 1 wraps to 0, keeping the whole name.
    std::string name = f.path;
    std::ofstream(root_ / "gauges" / "bt40_cfg" / name.substr(name.rfind('\\') + 1),
                  std::ios::binary)
        << bytes;
  }
  static void start() {
    // A placement's start is these three services in this order; calling start twice stands for a
    // second placement.
    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow}) service("GauSound", code);
  }
  // One frame is one kPreUpdate service.
  static void frame_() { service("GauSound", kPreUpdate); }
  static const sound::testing::FakeBuffer* buffer(int i) { return device().nth(i); }
  fs::path root_;
};

// Each sound loops while its condition holds, started once, the others
// silent.
TEST_F(GauSound, EachSoundFollowsItsCondition) {
  const struct {
    const char* what;
    int twin::TwinSoundInputs::*input;
    int sound;
  } cases[] = {{"radio altimeter", &twin::TwinSoundInputs::rv_sound, twin::kSound400},
               {"gear horn 1", &twin::TwinSoundInputs::gear_horn_1, twin::kHorn},
               {"gear horn 2", &twin::TwinSoundInputs::gear_horn_2, twin::kHorn},
               {"marker", &twin::TwinSoundInputs::marker_lamp, twin::kOmi}};
  // TEST_F runs SetUp and TearDown once, so each case calls them itself to get a clean root, state
  // and device.
  for (const auto& c : cases) {
    SetUp();
    start();
    // Four objects open after a good start; the failure tests compare against zero.
    ASSERT_EQ(device().open_count(), 4) << c.what;
    twin_state().sound_inputs.*c.input = 1;
    // Five frames with the condition held must still give one start: a playing sound is not
    // restarted.
    for (int f = 0; f < 5; ++f) frame_();
    for (int i = 0; i < twin::kTwinSounds; ++i) {
      EXPECT_EQ(buffer(i)->playing, i == c.sound) << c.what << " " << i;
      EXPECT_EQ(buffer(i)->starts, i == c.sound ? 1 : 0) << c.what << " " << i;
    }
    EXPECT_TRUE(buffer(c.sound)->looping) << c.what;
    // Kill before TearDown so the gauge releases its buffers and TearDown's zero count holds.
    service("GauSound", kPreKill);
    TearDown();
  }
}

TEST_F(GauSound, StartsOnceStopsAndRewinds) {
  start();
  twin_state().sound_inputs.marker_lamp = 1;
  for (int f = 0; f < 10; ++f) frame_();
  const sound::testing::FakeBuffer* omi = buffer(twin::kOmi);
  ASSERT_NE(omi, nullptr);
  EXPECT_TRUE(omi->playing);
  EXPECT_TRUE(omi->looping);
  EXPECT_EQ(omi->starts, 1);
  EXPECT_FALSE(buffer(twin::kHorn)->playing);
  EXPECT_FALSE(buffer(twin::kSound400)->playing);
  // The cursor is moved so that the rewind to 0 on stop can be seen.
  device().nth(twin::kOmi)->cursor = 1000;
  // Sound switched off: stopped and rewound; on again: starts again.
  twin_state().flags.sound_on = 0;
  frame_();
  EXPECT_FALSE(omi->playing);
  EXPECT_EQ(omi->cursor, 0u);
  twin_state().flags.sound_on = 1;
  frame_();
  EXPECT_TRUE(omi->playing);
  EXPECT_EQ(omi->starts, 2);
  // The condition ends.
  twin_state().sound_inputs.marker_lamp = 0;
  // Marker off stops it; marker on again is the third start.
  frame_();
  EXPECT_FALSE(omi->playing);
  // A sound stopped from outside is seen and started again.
  twin_state().sound_inputs.marker_lamp = 1;
  frame_();
  // Clearing playing on the fake buffer stands for an outside stop; the next frame notices and
  // starts it a fourth time.
  device().nth(twin::kOmi)->playing = false;
  frame_();
  EXPECT_TRUE(omi->playing);
  EXPECT_EQ(omi->starts, 4);
}

// One file that does not load silences all three.
TEST_F(GauSound, OneBadFileSilencesAll) {
  const struct {
    const char* what;
    int file;
    std::string bytes;
  } cases[] = {{"missing horn", twin::kHorn, ""},
               {"damaged omi", twin::kOmi, "RIFF\x10\0\0\0WAVEjunk"},
               {"missing sound400", twin::kSound400, ""}};
  for (const auto& c : cases) {
    SetUp();
    const fs::path p = root_ / "gauges" / "bt40_cfg" /
                       std::string(twin::kTwinSoundFiles[static_cast<std::size_t>(c.file)].path)
                           .substr(std::string(twin::kTwinSoundFiles[static_cast<std::size_t>(c.file)].path)
                                       .rfind('\\') + 1);
    // Empty bytes mean the file is removed; otherwise it is overwritten with bytes that do not
    // load.
    if (c.bytes.empty())
      fs::remove(p);
    else
      write(twin::kTwinSoundFiles[static_cast<std::size_t>(c.file)], c.bytes);
    start();
    EXPECT_EQ(device().open_count(), 0) << c.what;
    // All four inputs on, yet no play call may reach the device.
    twin_state().sound_inputs = {1, 1, 1, 1};
    frame_();
    EXPECT_EQ(device().calls[sound::testing::kPlay], 0) << c.what;
    service("GauSound", kPreKill);
    TearDown();
  }
}

// Two placements share one device; the first kill keeps it for the second.
TEST_F(GauSound, TwoPlacementsShareOneDevice) {
  start();
  start();
  EXPECT_EQ(device().calls[sound::testing::kOpen], 1);
  EXPECT_EQ(device().open_count(), 4);
  twin_state().sound_inputs.gear_horn_1 = 1;
  frame_();
  frame_();
  EXPECT_EQ(buffer(twin::kHorn)->starts, 1);
  service("GauSound", kPreKill);
  // The first kill leaves the shared device's four objects open, and the horn keeps playing for
  // the other placement.
  EXPECT_EQ(device().open_count(), 4);
  frame_();
  EXPECT_TRUE(buffer(twin::kHorn)->playing);
  service("GauSound", kPreKill);
  EXPECT_EQ(device().open_count(), 0);
}

// A buffer operation that fails silences the gauge and frees everything.
TEST_F(GauSound, FailedOperationReleasesAll) {
  const sound::testing::FakeOp ops[] = {sound::testing::kStatus, sound::testing::kPlay};
  for (sound::testing::FakeOp op : ops) {
    SetUp();
    start();
    twin_state().sound_inputs.rv_sound = 1;
    // The fake fails this operation, so the first frame's status or play call fails; the second
    // frame shows nothing is reopened.
    device().fail_in[op] = 1;
    frame_();
    EXPECT_EQ(device().open_count(), 0) << op;
    frame_();
    EXPECT_EQ(device().open_count(), 0) << op;
    service("GauSound", kPreKill);
    TearDown();
  }
}

// No device: silent, nothing held.
TEST_F(GauSound, NoDevice) {
  device().fail_in[sound::testing::kOpen] = 1;
  start();
  twin_state().sound_inputs.rv_sound = 1;
  frame_();
  EXPECT_EQ(device().open_count(), 0);
  // With the open failing, no buffer creation is even attempted.
  EXPECT_EQ(device().calls[sound::testing::kCreate], 0);
}

}  // namespace
