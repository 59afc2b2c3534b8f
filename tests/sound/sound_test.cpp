// SOUND stepped from explicit inputs on the test's fake device: the life
// cycle (one device for all placements, availability re-armed, everything
// released), the volumes and the sound event from the first load, the
// warnings against their conditions and gates, failures mid-flight, and the
// buffer operations' rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "sound/generated.h"
#include "sound/sound.h"
#include "sound/wave.h"
#include "systems/state.h"
#include "tests/sound/fake_device.h"

namespace sound {
namespace {

namespace fs = std::filesystem;
using testing::fake;
using testing::FakeBuffer;

// The twelve generated files in a folder of the test's own.
class Sound : public ::testing::Test {
 protected:
  // Each test starts from a reset fake device and an empty SoundState, so no call counts, buffers
  // or placements carry over from an earlier test; the folder name joins the process id and the
  // test's name so that concurrent runs and different tests never share files.
  void SetUp() override {
    fake().reset();
    state = SoundState{};
    dir = fs::temp_directory_path() /
          ("sound_test_" + std::to_string(platform::process_id()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    for (int i = 0; i < kSoundCount; ++i) {
      files[i] = (dir / ("s" + std::to_string(i) + ".wav")).string();
      // The files are written atomically, and the ASSERT ends SetUp on the first failed write, so
      // no test body runs with a partial set of files.
      ASSERT_TRUE(platform::write_file_atomic(files[i], generated_sound(i)));
    }
  }
  // Removing the whole folder also removes any file a test wrote over, such as the 65536-byte
  // sounds written by SizesAreNotMultipliedTogether.
  void TearDown() override { fs::remove_all(dir); }

  // Services 2, 4 and 14 of one placement with configuration `c`.
  void load(const frame::Config& c = {}) {
    // Only sound_configured sees the caller's configuration `c`; sound_initialize always gets a
    // default Config, so the returned events and state depend on that split.
    sound_install(state, testing::fake_table(), "FS98MAIN", files);
    sound_initialize(state, frame::Config{});
    sound_configured(state, c);
  }
  FakeBuffer& buf(int i) {
    // Buffers are numbered by the order the fake created them, so buf(i) only matches sound i
    // while creation starts from 0 after each reset.
    FakeBuffer* b = fake().nth(i);
    if (b == nullptr) {
      ADD_FAILURE() << "no buffer " << i;
      // A missing buffer records a non-fatal failure and hands back one shared static dummy, so
      // the test goes on without a null dereference; writes to the dummy persist across calls.
      static FakeBuffer none;
      return none;
    }
    return *b;
  }
  // Inputs with every gate open and no condition.
  static SoundInputs open_gates() {
    SoundInputs in;
    in.main_bus = 1;
    in.siren_switch = 1;
    in.speaker_switch = 1;
    return in;
  }

  SoundState state;
  fs::path dir;
  std::array<std::string, kSoundCount> files;
};

TEST_F(Sound, VolumesFromTheFirstLoad) {
  frame::Config c;
  c.sirena_lev = frame::sound_level(100);
  c.dinamik_lev = frame::sound_level(0);
  c.telefony_lev = frame::sound_level(150);
  c.key_lev = frame::sound_level(50);
  load(c);
  ASSERT_EQ(state.out.available, 1);
  // The expected volumes come in four runs of buffers (0 to 2, 3 to 5, 6 and 7, 8 to 11), each run
  // sharing one value, to match the four levels set above.
  const int expected[kSoundCount] = {0, 0, 0, -600, -600, -600, -2000, -2000,
                                     -1000, -1000, -1000, -1000};
  for (int i = 0; i < kSoundCount; ++i) EXPECT_EQ(buf(i).volume, expected[i]) << "buffer " << i;
  EXPECT_EQ(buf(0).size, 44100u) << "one second of 16-bit mono at 22050 Hz";
  // Buffer 8 is the first click buffer; its size must exceed the unplayed tail, or the click stop
  // rule tested below would never let it play.
  EXPECT_GT(buf(8).size, 10000u) << "a click is well over the 10000 bytes left unplayed";
  EXPECT_EQ(fake().window_class, "FS98MAIN");
}

TEST_F(Sound, EventFollowsTheConfiguredSwitch) {
  struct Case {
    const char* name;
    int configured;
    bool resent;
    frame::u32 value;
  } cases[] = {{"sound 1: sent at 4 only", 1, false, 0}, {"sound 0: sent again at 14", 0, true, 1},
               {"sound 2 is not 1", 2, true, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The event at 14 depends on what service 4 already sent, so each case needs a fresh state and
    // fake rather than reusing the last case's.
    state = SoundState{};
    fake().reset();
    sound_install(state, testing::fake_table(), "FS98MAIN", files);
    const SoundEvent at4 = sound_initialize(state, frame::Config{});
    EXPECT_TRUE(at4.send);
    EXPECT_EQ(at4.value, 0u) << "the defaults: sound on";
    frame::Config c;
    c.sound = k.configured;
    const SoundEvent at14 = sound_configured(state, c);
    EXPECT_EQ(at14.send, k.resent);
    if (at14.send) {
      EXPECT_EQ(at14.value, k.value);
    }
    // A second attach with the same configuration is expected to send nothing, so the event is
    // sent only when the value changes, not on every attach.
    EXPECT_FALSE(sound_configured(state, c).send) << "a second attach changes nothing";
  }
}

TEST_F(Sound, WarningsFollowConditionsAndGates) {
  struct Case {
    const char* name;
    int warning;
    int sound_on, bus, siren, speaker;
    bool plays;
  } cases[] = {
      {"siren with everything on", 0, 1, 1, 1, 1, true},
      {"second siren", 1, 1, 1, 1, 1, true},
      {"siren, Sound 2 off", 0, 1, 1, 0, 1, false},
      {"siren, Sound 1 off does not matter", 1, 1, 1, 1, 0, true},
      {"siren, bus dead", 0, 1, 0, 1, 1, false},
      {"siren, sound 0", 0, 0, 1, 1, 1, false},
      {"headphones need no switch", 2, 1, 1, 0, 0, true},
      {"headphones, bus dead", 2, 1, 0, 1, 1, false},
      {"outer marker", 3, 1, 1, 0, 0, true},
      {"middle marker", 4, 1, 1, 0, 0, true},
      {"inner marker, sound 0", 5, 0, 1, 1, 1, false},
      {"loudspeaker", 6, 1, 1, 0, 1, true},
      {"loudspeaker, Sound 1 off", 6, 1, 1, 1, 0, false},
      {"second loudspeaker, Sound 1 off", 7, 1, 1, 1, 0, false},
      {"second loudspeaker", 7, 1, 1, 0, 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fake().reset();
    state = SoundState{};
    frame::Config c;
    c.sound = k.sound_on;
    load(c);
    SoundInputs in;
    in.main_bus = k.bus;
    in.siren_switch = k.siren;
    in.speaker_switch = k.speaker;
    // Only one condition is raised per case, so at most one buffer may play and every other buffer
    // checks that no gate leaks into another warning.
    in.condition[k.warning] = 1;
    sound_frame(state, in);
    for (int i = 0; i < kSoundCount; ++i) {
      const bool want = i == k.warning && k.plays;
      EXPECT_EQ(buf(i).playing, want) << "buffer " << i;
      // The module's own playing flags must agree with the fake device, buffer by buffer, whether
      // the warning plays or not.
      EXPECT_EQ(state.playing[i], want ? 1 : 0) << "buffer " << i;
    }
    if (k.plays) {
      // Warnings are started looping, so a warning plays on for as long as its condition holds.
      EXPECT_TRUE(buf(k.warning).looping);
    }
  }
}

TEST_F(Sound, AWarningStartsFromTheBeginningAndStopsBackThere) {
  load();
  SoundInputs in = open_gates();
  // A preset cursor proves that the start rewinds to 0 before playing rather than resuming from
  // wherever the buffer stopped.
  buf(3).cursor = 5000;  // left somewhere by an earlier play
  in.condition[3] = 1;
  sound_frame(state, in);
  EXPECT_TRUE(buf(3).playing);
  EXPECT_EQ(buf(3).cursor, 0u);
  EXPECT_EQ(buf(3).starts, 1);

  // Playing on: no restart, no position set while it plays.
  buf(3).cursor = 1234;
  // The position-call count is saved so the loop below can show that a warning already playing is
  // neither rewound nor started again.
  const int positions = fake().calls[testing::kPosition];
  for (int f = 0; f < 5; ++f) sound_frame(state, in);
  EXPECT_EQ(buf(3).starts, 1);
  EXPECT_EQ(buf(3).cursor, 1234u);
  EXPECT_EQ(fake().calls[testing::kPosition], positions);

  in.condition[3] = 0;
  sound_frame(state, in);
  EXPECT_FALSE(buf(3).playing);
  // Stopping also rewinds to 0, so the next start finds the buffer at its beginning.
  EXPECT_EQ(buf(3).cursor, 0u);
  // A silent warning costs a status call a frame and nothing else.
  const auto calls = fake().calls;
  sound_frame(state, in);
  // The expected increase of exactly kSoundCount means each of the twelve buffers gets one status
  // query per frame, with no stop or play for a warning already silent.
  EXPECT_EQ(fake().calls[testing::kStatus], calls[testing::kStatus] + kSoundCount);
  EXPECT_EQ(fake().calls[testing::kStop], calls[testing::kStop]);
  EXPECT_EQ(fake().calls[testing::kPlay], calls[testing::kPlay]);

  // A sound that ended by itself (the status says stopped) starts again.
  in.condition[3] = 1;
  sound_frame(state, in);
  // The fake now reports the sound as ended on its own; the module learns of this only through the
  // status query of the next frame.
  buf(3).playing = false;
  sound_frame(state, in);
  // Three starts: one at the first raise, one when the condition is raised again after the stop,
  // and one after the status showed it stopped.
  EXPECT_EQ(buf(3).starts, 3);
}

TEST_F(Sound, AFailureSilencesTheModuleAndReleasesEverything) {
  struct Case {
    const char* name;
    testing::FakeOp op;
    int nth;
  } cases[] = {
      {"status", testing::kStatus, 5}, {"play", testing::kPlay, 1},
      {"position before play", testing::kPosition, 1}, {"stop", testing::kStop, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fake().reset();
    state = SoundState{};
    load();
    SoundInputs in = open_gates();
    in.condition[0] = 1;
    in.condition[2] = 1;
    sound_frame(state, in);
    // Two warnings already play before the failure, so the release must stop and free buffers that
    // are playing, not only idle ones.
    ASSERT_EQ(state.out.available, 1);
    fake().fail_in[k.op] = k.nth;
    in.condition[0] = 0;  // a stop for the stop case
    sound_frame(state, in);
    in.condition[4] = 1;  // a start for the play and position cases
    sound_frame(state, in);
    EXPECT_EQ(state.out.available, 0);
    EXPECT_EQ(fake().open_count(), 0) << "nothing plays on, nothing leaks";
    // held() is the module's own count of what it keeps open; it must fall to 0 along with the
    // fake's open handles.
    EXPECT_EQ(held(state), 0);
    // Silent from then on, whatever is asked.
    const auto calls = fake().calls;
    sound_frame(state, in);
    // After a failure the module makes no device call at all: the whole call table is compared,
    // not only play and stop.
    EXPECT_EQ(fake().calls, calls);
    // A kill after the failure must not free anything a second time; the open count stays at 0.
    sound_kill(state);
    EXPECT_EQ(fake().open_count(), 0);
  }
}

TEST_F(Sound, ALoadFailureLeavesNothingAndTheNextLoadPlays) {
  struct Case {
    const char* name;
    // A missing file is replaced by a path in the test folder that is never written, so loading
    // fails on that one sound.
    int missing_file;  // -1 none
    testing::FakeOp op;
  } cases[] = {
      {"device", -1, testing::kOpen},
      {"first file missing", 0, testing::kFakeOps},
      {"last file missing", 11, testing::kFakeOps},
      {"buffer creation", -1, testing::kCreate},
      {"volume at service 4", -1, testing::kVolume},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fake().reset();
    state = SoundState{};
    std::array<std::string, kSoundCount> given = files;
    if (k.missing_file >= 0) given[k.missing_file] = (dir / "absent.wav").string();
    // kFakeOps stands for no injected failure; creation is failed at a later count than the other
    // operations, so the failure comes with buffers already made, and these must be freed too.
    if (k.op != testing::kFakeOps) fake().fail_in[k.op] = k.op == testing::kCreate ? 7 : 1;
    sound_install(state, testing::fake_table(), "FS98MAIN", given);
    sound_initialize(state, frame::Config{});
    sound_configured(state, frame::Config{});
    EXPECT_EQ(state.out.available, 0);
    EXPECT_EQ(fake().open_count(), 0);
    // The kill after a failed load must leave the placement count consistent, or the next install
    // below would not open the device again.
    sound_kill(state);

    // The next panel load finds the files and a healthy device.
    sound_install(state, testing::fake_table(), "FS98MAIN", files);
    // Install alone opens the device and loads every buffer: the count 1 + kSoundCount is the
    // device plus one handle per sound.
    EXPECT_EQ(state.out.available, 1);
    EXPECT_EQ(fake().open_count(), 1 + kSoundCount);
    sound_kill(state);
    EXPECT_EQ(fake().open_count(), 0);
  }
}

// Two sounds of 65536 bytes: a product of the sizes would wrap to 0 in 32
// bits and call the load a failure.
TEST_F(Sound, SizesAreNotMultipliedTogether) {
  for (int i : {0, 1}) {
    // 65536 zero bytes make 32768 whole 16-bit mono frames, so the parser keeps every byte and the
    // size is exactly 65536.
    const std::string samples(65536, '\0');
    ASSERT_TRUE(platform::write_file_atomic(files[i], wave_file(WaveFormat{1, 22050, 16}, samples)));
  }
  load();
  EXPECT_EQ(state.out.available, 1);
  EXPECT_EQ(buf(0).size, 65536u);
  EXPECT_EQ(buf(1).size, 65536u);
  // The module's record of the size must agree with the device buffer, as 65536 × 65536 = 2^32
  // would wrap to 0 in 32 bits.
  EXPECT_EQ(state.buffers[1].size, 65536u);
}

TEST_F(Sound, TwoPlacementsHoldOneDevice) {
  load();
  // The second load counts a second placement but reuses the device: the fake sees one device and
  // a single set of twelve buffers.
  load();
  EXPECT_EQ(fake().devices, 1);
  EXPECT_EQ(fake().open_count(), 1 + kSoundCount);
  SoundInputs in = open_gates();
  in.condition[2] = 1;
  sound_frame(state, in);
  // The first kill only drops the placement count from 2 to 1; the device and buffers stay open,
  // and the frame after it still plays.
  sound_kill(state);
  EXPECT_EQ(fake().open_count(), 1 + kSoundCount) << "the second placement still plays";
  sound_frame(state, in);
  EXPECT_TRUE(buf(2).playing);
  sound_kill(state);
  EXPECT_EQ(fake().open_count(), 0);
  // A kill with no placement left keeps the count at 0 rather than taking it below 0.
  sound_kill(state);  // one kill too many does nothing
  EXPECT_EQ(state.placements, 0);
}

// Services in any order the host may call them: nothing crashes, nothing
// leaks, and a proper install afterwards plays.
TEST_F(Sound, ServicesOutOfOrder) {
  // Each string lists service numbers in call order; installs and kills balance in every order,
  // and any extra kill comes before an install or after the last one.
  const char* orders[] = {"6 12 4 14 6", "12 12 6", "14 4 6 12", "2 2 12 6 12 12", "2 12 2 12"};
  for (const char* order : orders) {
    SCOPED_TRACE(order);
    fake().reset();
    state = SoundState{};
    SoundInputs in = open_gates();
    in.condition.fill(1);
    for (const char* p = order; *p != '\0'; ++p) {
      if (*p == ' ') continue;
      // atoi reads the whole number starting at p; the loop after it moves p to its last digit, so
      // "12" is one code, not 1 then 2.
      const int code = std::atoi(p);
      while (p[1] != '\0' && p[1] != ' ') ++p;
      if (code == 2) sound_install(state, testing::fake_table(), "FS98MAIN", files);
      if (code == 4) sound_initialize(state, frame::Config{});
      if (code == 14) sound_configured(state, frame::Config{});
      // Frames and configuration calls made with nothing installed must do nothing, since all
      // conditions are raised and a stray play would leave something open.
      if (code == 6) sound_frame(state, in);
      if (code == 12) sound_kill(state);
    }
    // The fake's open count and the module's held count must agree before both are checked against
    // 0.
    EXPECT_EQ(fake().open_count(), held(state));
    EXPECT_EQ(state.placements, 0);
    EXPECT_EQ(fake().open_count(), 0);
    // Resetting the creation counter makes buf(0) refer to the buffer created by the next load
    // instead of one from the order just run.
    fake().created = 0;  // buffer numbers from 0 again
    load();
    sound_frame(state, in);
    EXPECT_TRUE(buf(0).playing);
    sound_kill(state);
    EXPECT_EQ(fake().open_count(), 0);
  }
}

TEST_F(Sound, BufferOperationsAreGatedAndFailuresRelease) {
  Output o;
  ASSERT_EQ(open_output(o, testing::fake_table(), "FS98MAIN"), 1);
  Buffer a, b;
  ASSERT_GT(load_file(o, a, files[0]), 0u);
  ASSERT_GT(load_file(o, b, files[1]), 0u);
  EXPECT_EQ(play(o, a, false), 1);
  EXPECT_EQ(playing(o, a), 1);

  fake().fail_in[testing::kVolume] = 1;
  // A failing volume call returns 0, marks the whole output unavailable and frees only the buffer
  // it was called on; buffer a stays open.
  EXPECT_EQ(set_volume(o, b, -100), 0);
  EXPECT_EQ(o.available, 0);
  EXPECT_EQ(b.handle, nullptr) << "the failing buffer is released";
  EXPECT_NE(a.handle, nullptr) << "the others stay for the kill";

  const auto calls = fake().calls;
  EXPECT_EQ(play(o, a, true), 0);
  EXPECT_EQ(stop(o, a), 0);
  EXPECT_EQ(set_position(o, a, 0), 0);
  EXPECT_EQ(position(o, a), 0u);
  EXPECT_EQ(playing(o, a), 0);
  // A load tried while unavailable also fails without a device call, so nothing can reopen the
  // output after a failure.
  EXPECT_EQ(load_file(o, b, files[1]), 0u);
  EXPECT_EQ(fake().calls, calls) << "nothing reaches the device while unavailable";

  // Release and close still reach the device while unavailable, since otherwise the handles kept
  // for the kill would leak.
  release(o, a);  // releases still free what exists
  close_output(o);
  EXPECT_EQ(fake().open_count(), 0);

  Output none;
  // A null function table is refused and leaves the output unavailable without any call to the
  // fake.
  EXPECT_EQ(open_output(none, nullptr, "FS98MAIN"), 0);
  EXPECT_EQ(none.available, 0);
  Output damaged;
  ASSERT_EQ(open_output(damaged, testing::fake_table(), "FS98MAIN"), 1);
  Buffer c;
  // A malformed wave given straight to load_bytes fails the load and marks the output unavailable,
  // just as a device failure does.
  EXPECT_EQ(load_bytes(damaged, c, "RIFF\x10\0\0\0WAVEdata"), 0u);
  EXPECT_EQ(damaged.available, 0);
  close_output(damaged);
  EXPECT_EQ(fake().open_count(), 0);
}

// Clicks ---------------------------------------------------------------------

// SOUND with its files loaded, clicks summed from `sums`.
class Clicks : public Sound {
 protected:
  void SetUp() override {
    Sound::SetUp();
    // Every Clicks test starts with the files loaded and the startup delay still armed, so
    // settle() is needed before a change can click.
    load();
  }
  // One frame with every warning gate open and no warning raised.
  void frame() {
    SoundInputs in = open_gates();
    in.click_sums = sums;
    sound_frame(state, in);
  }
  // The startup delay runs out with the sums as they are.
  void settle() {
    // Running kClickStartupDelay frames with the sums unchanged makes them the baseline the next
    // change is compared with.
    for (int f = 0; f < kClickStartupDelay; ++f) frame();
  }
  int starts(int buffer) { return buf(buffer).starts; }

  // The starting sums only serve as a baseline; the tests look at changes to them, never at the
  // values themselves.
  std::array<int, kClickGroups> sums{3, -1, 12, 10};
};

TEST_F(Clicks, AChangedSumPlaysItsGroupsClickOnce) {
  struct Case {
    const char* name;
    std::array<int, kClickGroups> change;
    std::array<int, kClickGroups> starts;
  } cases[] = {
      {"a breaker", {{1, 0, 0, 0}}, {{1, 0, 0, 0}}},
      {"a momentary switch", {{0, 1, 0, 0}}, {{0, 1, 0, 0}}},
      {"a rotary selector", {{0, 0, -1, 0}}, {{0, 0, 1, 0}}},
      {"a guard", {{0, 0, 0, -1}}, {{0, 0, 0, 1}}},
      {"two switches of a group at once", {{2, 0, 0, 0}}, {{1, 0, 0, 0}}},
      {"one of each group", {{1, 1, 1, 1}}, {{1, 1, 1, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fake().reset();
    state = SoundState{};
    load();
    // `sums` is a fixture member and the cases change it, so it is reset before each case settles.
    sums = {3, -1, 12, 10};
    settle();
    for (int g = 0; g < kClickGroups; ++g) sums[g] += k.change[g];
    frame();
    for (int g = 0; g < kClickGroups; ++g) {
      // kClickBuffer maps a click group to its buffer; the tests use buffers 8 to 11 for kLatched,
      // kMomentary, kRotary and kGuards.
      const int i = kClickBuffer[g];
      EXPECT_EQ(starts(i), k.starts[g]) << "group " << g;
      if (k.starts[g] != 0) {
        EXPECT_TRUE(buf(i).playing);
        EXPECT_TRUE(buf(i).looping);
      }
    }
    // Clicks use their own buffers, so no warning buffer below kWarningCount may start with them.
    for (int i = 0; i < kWarningCount; ++i) EXPECT_FALSE(buf(i).playing) << i;
    // The sum stays: no second click, the first plays on.
    frame();
    for (int g = 0; g < kClickGroups; ++g) EXPECT_EQ(starts(kClickBuffer[g]), k.starts[g]);
  }
}

TEST_F(Clicks, TheStartupDelayAbsorbsTheFirst88Frames) {
  struct Case {
    int frame;  // the frame whose sums first differ, counted from 1
    bool clicks;
  } cases[] = {{1, false}, {2, false}, {88, false}, {89, true}, {90, true}, {200, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.frame);
    fake().reset();
    state = SoundState{};
    load();
    sums = {3, -1, 12, 10};
    // Frames 1 to k.frame − 1 run with the base sums, and the change takes effect in frame
    // k.frame.
    for (int f = 1; f < k.frame; ++f) frame();
    sums[kLatched] = 4;
    frame();
    // The extra frame checks that the change is not clicked late: a change absorbed at frame 88 is
    // already the baseline at frame 89, so starts stays 0.
    frame();
    EXPECT_EQ(starts(8), k.clicks ? 1 : 0);
  }
  // A new panel load arms the delay again.
  sound_kill(state);
  sound_install(state, testing::fake_table(), "FS98MAIN", files);
  // A new install arms the full delay again, even after the delay had run out in the earlier
  // cases.
  EXPECT_EQ(state.startup_delay, kClickStartupDelay);
}

TEST_F(Clicks, AClickStopsWhenFewerThan10000BytesRemain) {
  settle();
  sums[kMomentary] += 1;
  frame();
  FakeBuffer& b = buf(9);
  ASSERT_TRUE(b.playing);
  // The size must exceed twice the tail, so every cursor in the cases stays inside the buffer.
  ASSERT_GT(b.size, 2 * kClickTail);
  struct Case {
    std::uint32_t left;
    bool stops;
  } cases[] = {{b.size, false}, {kClickTail + 1, false}, {kClickTail, false}, {kClickTail - 1, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.left);
    b.cursor = b.size - k.left;
    frame();
    EXPECT_EQ(b.playing, !k.stops);
    EXPECT_EQ(b.cursor, k.stops ? 0u : b.size - k.left);
  }
  EXPECT_EQ(b.starts, 1);
  // Stopped and left alone: a stopped click costs no device call.
  const auto calls = fake().calls;
  frame();
  // Once stopped, a click costs no cursor or stop call, so the stop check runs only for clicks
  // still playing.
  EXPECT_EQ(fake().calls[testing::kCursor], calls[testing::kCursor]);
  EXPECT_EQ(fake().calls[testing::kStop], calls[testing::kStop]);
  // A click asked again while it plays starts over from 0.
  sums[kMomentary] += 1;
  frame();
  b.cursor = 20000;
  sums[kMomentary] -= 1;
  // The ask comes while the click plays at cursor 20000; it rewinds to 0, and starts stays at 2,
  // so a restart while playing does not count as a second start.
  frame();
  EXPECT_TRUE(b.playing);
  EXPECT_EQ(b.cursor, 0u);
  EXPECT_EQ(b.starts, 2);
}

TEST_F(Clicks, KeySoundAndSoundSwitchTheClicks) {
  struct Case {
    const char* name;
    int sound, key_sound;
    bool clicks, warns;
  } cases[] = {{"both on", 1, 1, true, true},
               {"key sound 0: warnings only", 1, 0, false, true},
               {"sound 0: neither", 0, 1, false, false},
               {"key sound 2 is not 1", 1, 2, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fake().reset();
    state = SoundState{};
    frame::Config c;
    c.sound = k.sound;
    c.key_sound_on = k.key_sound;
    load(c);
    settle();
    sums[kGuards] -= 1;
    SoundInputs in = open_gates();
    in.click_sums = sums;
    // A warning and a click are raised in the same frame, so each case checks both gates at once.
    in.condition[3] = 1;
    sound_frame(state, in);
    EXPECT_EQ(buf(11).playing, k.clicks);
    EXPECT_EQ(buf(3).playing, k.warns);
  }
}

// A click loops until the stop check ends it; turning clicks off mid-click
// (a configuration read again at attach) must end it there.
TEST_F(Clicks, TurningClicksOffMidClickStopsIt) {
  struct Case {
    const char* name;
    int sound, key_sound;
  } cases[] = {{"key sound off", 1, 0}, {"sound off", 0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fake().reset();
    state = SoundState{};
    load();
    settle();
    sums[kRotary] += 1;
    frame();
    ASSERT_TRUE(buf(10).playing);
    // A cursor of 4900 is far from the tail, so only the configuration change can stop the looping
    // click here.
    buf(10).cursor = 4900;
    frame::Config c;
    c.sound = k.sound;
    c.key_sound_on = k.key_sound;
    sound_configured(state, c);
    frame();
    EXPECT_FALSE(buf(10).playing);
    EXPECT_EQ(buf(10).cursor, 0u);
    // Changes while off are not owed once clicks are back on.
    sums[kRotary] += 1;
    frame();
    sound_configured(state, frame::Config{});
    // The change made while clicks were off is taken as the new baseline, so turning clicks back
    // on does not click it: starts stays 1.
    frame();
    EXPECT_EQ(buf(10).starts, 1);
    sums[kRotary] += 1;
    frame();
    EXPECT_EQ(buf(10).starts, 2) << "and later changes click again";
  }
}

TEST_F(Clicks, AFailingClickSilencesTheModule) {
  settle();
  // The cursor query fails on the stop check of the first click, so the failure comes during the
  // frame that started the click.
  fake().fail_in[testing::kCursor] = 1;
  sums[kLatched] += 1;
  frame();
  EXPECT_EQ(state.out.available, 0);
  EXPECT_EQ(fake().open_count(), 0);
  sums[kLatched] += 1;
  const auto calls = fake().calls;
  frame();
  // After the failure, a further change of the sums reaches the device with no call at all.
  EXPECT_EQ(fake().calls, calls);
}

TEST(SoundWindow, ClassByTheExecutablesName) {
  struct Case {
    const char* path;
    const char* window;
  } cases[] = {
      {"C:\\Games\\FS9\\fs9.exe", "FS98MAIN"},
      {"C:\\Games\\Sim\\Combat.exe", "MSCFSMAIN"},
      {"/opt/sim/cfs2.exe", "MSCFSMAIN"},
      {"/opt/sim/fs2002.exe", "FS98MAIN"},
      {"cfs.exe", "FS98MAIN"},
      {"", "FS98MAIN"},
      {"C:\\x\\", "FS98MAIN"},
  };
  // The cases show both '\\' and '/' as path separators; the Combat.exe and cfs2.exe paths give
  // MSCFSMAIN, and every other name, the empty path and a path ending in a separator give
  // FS98MAIN.
  for (const Case& c : cases) EXPECT_STREQ(window_class(c.path), c.window) << c.path;
}

}  // namespace
}  // namespace sound
