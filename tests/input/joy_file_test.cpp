// joy.cfg: what is read from each key, the round trip through the writer,
// and saving without ever losing the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "frame/profile.h"
#include "input/joy.h"
#include "platform/platform.h"
#include "tests/platform/sim_root_hook.h"

namespace {

namespace fs = std::filesystem;
using input::JoySys;

// A whole file as JoySYS saves it, then one key rewritten.
std::string file_with(const JoySys& s, const char* key, const char* value) {
  // The writer targets the joy_DI section and replaces one key's value in the text saved from s,
  // so every other key stays present.
  frame::ProfileWriter w("joy_DI");
  w.set(key, value);
  return w.apply(input::joy_cfg_text(s, ""));
}

TEST(JoyFile, ValuesAreTakenWithinTheirMeaning) {
  // Captureless lambdas convert to this function pointer, and multiplying by 1.0 turns the int
  // fields into double.
  const struct {
    const char* key;
    const char* text;
    double (*field)(const JoySys&);
    double expected;
  } cases[] = {
      {"FilterKanal_1", "150", [](const JoySys& s) { return s.axes[0].filter; }, 100.0},
      {"FilterKanal_1", "-5", [](const JoySys& s) { return s.axes[0].filter; }, 0.0},
      {"CenterKanal_7", "-2.", [](const JoySys& s) { return s.axes[6].center; }, -0.02},
      {"KoefKanal_2", "250.", [](const JoySys& s) { return s.axes[1].coef; }, 2.5},
      {"LinearKanal_2", "-50", [](const JoySys& s) { return s.axes[1].linearity; }, -0.5},
      {"JoyKanal_3", "15.", [](const JoySys& s) { return double{1.0} * s.axes[2].device; }, 15},
      {"JoyKanal_3", "16", [](const JoySys& s) { return double{1.0} * s.axes[2].device; }, -1},
      {"JoyKanal_3", "-2", [](const JoySys& s) { return double{1.0} * s.axes[2].device; }, -1},
      {"KeyJoy_9", "99999999999", [](const JoySys& s) { return double{1.0} * s.keys[8].device; }, -1},
      {"InvKanal_4", "0", [](const JoySys& s) { return double{1.0} * s.axes[3].invert; }, 1},
      {"InvKanal_4", "-3", [](const JoySys& s) { return double{1.0} * s.axes[3].invert; }, -1},
      {"Switch_5", "5", [](const JoySys& s) { return double{1.0} * s.keys[4].switch_mode; }, 1},
      {"Switch_5", "-1", [](const JoySys& s) { return double{1.0} * s.keys[4].switch_mode; }, 0},
      {"KeyButton_6", "1e12", [](const JoySys& s) { return double{1.0} * s.keys[5].button; }, 2147483647},
      {"rv_trimm_time", "0", [](const JoySys& s) { return s.options.rv_trimm_time; }, 20},
      {"rv_trimm_time", "0.9", [](const JoySys& s) { return s.options.rv_trimm_time; }, 20},
      {"absu_otkl_per", "130.7", [](const JoySys& s) { return s.options.absu_otkl_per; }, 130},
      {"ap_tang_speed", "abc", [](const JoySys& s) { return s.options.ap_tang_speed; }, 0},
  };
  // From the cases: filter is clamped to 0..100, and center, coef and linearity are stored in
  // hundredths, so 250. loads as 2.5. A device outside -1..15 becomes -1, and invert keeps only
  // the sign, with 0 counting as 1. Switch is 1 for a positive value and 0 otherwise. An oversized
  // button clamps to 2147483647, rv_trimm_time below 1 becomes 20, absu_otkl_per is truncated, and
  // text that is no number loads as 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    JoySys s{};
    input::joy_load(s, frame::Profile::parse(file_with(JoySys{}, c.key, c.text)));
    EXPECT_NEAR(c.field(s), c.expected, 1e-12);
    // Only one value was changed, so all keys were found and the lamp reads 36.
    EXPECT_EQ(s.load_lamp, 36) << "every key present";
  }
}

TEST(JoyFile, AMissingKeyKeepsTheFieldAndDarkensTheLoadLamp) {
  JoySys saved{};
  saved.axes[6].center = 0.3;
  saved.options.absu_otkl_per = 120;
  // Three keys are cut out of a full saved text, each with its CRLF ending, so the load sees them
  // as missing.
  std::string text = input::joy_cfg_text(saved, "");
  for (const char* key : {"CenterKanal_7=30.\r\n", "absu_otkl_per=120.\r\n", "rv_trimm_time=10.\r\n"}) {
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    text.erase(at, std::string(key).size());
  }
  JoySys s{};
  s.axes[6].center = 0.7;
  // A missing channel key leaves its field alone, so 0.7 survives. Missing options take their
  // defaults of 151 and 20, and any missing key leaves load_lamp at 0.
  input::joy_load(s, frame::Profile::parse(text));
  EXPECT_EQ(s.load_lamp, 0);
  EXPECT_DOUBLE_EQ(s.axes[6].center, 0.7);
  EXPECT_DOUBLE_EQ(s.options.absu_otkl_per, 151.0) << "a missing option takes its default";
  EXPECT_DOUBLE_EQ(s.options.rv_trimm_time, 20.0);

  JoySys none{};
  // An empty profile finds no key, so the lamp stays 0; key device and coef are then -1 and 1.0.
  input::joy_load(none, frame::Profile::parse(""));
  EXPECT_EQ(none.load_lamp, 0);
  EXPECT_EQ(none.keys[0].device, -1);
  EXPECT_DOUBLE_EQ(none.axes[0].coef, 1.0);
}

// Every field over its range (the setup panel's steps) survives a save and a load.
TEST(JoyFile, TextThatIsNoFiniteNumberCountsAsMissing) {
  // NaN, infinities and values that overflow a double, 1e999 and -1e400, count as a missing key.
  // The field keeps the 4 it had and the lamp drops to 0, even though every other key is present.
  for (const char* text : {"nan", "-inf", " +INFINITY", "NaN(1)", "1e999", "-1e400"}) {
    SCOPED_TRACE(text);
    JoySys s{};
    s.keys[8].device = 4;
    input::joy_load(s, frame::Profile::parse(file_with(s, "KeyJoy_9", text)));
    EXPECT_EQ(s.keys[8].device, 4) << "the field keeps its value";
    EXPECT_EQ(s.load_lamp, 0);
  }
}

TEST(JoyFile, RoundTripOverEveryFieldsRange) {
  // Over 64 rounds, k runs past each channel index, so device walks -1..15, axis walks 0..15, and
  // the scaled fields step through their ranges.
  for (int round = 0; round < 64; ++round) {
    JoySys s{};
    for (int n = 0; n < input::kAxisChannels; ++n) {
      const int k = round * input::kAxisChannels + n;
      input::AxisChannel& a = s.axes[static_cast<std::size_t>(n)];
      a.device = k % 17 - 1;
      a.axis = k % 16;
      a.coef = (10 + k % 241) * 0.01;         // 0.1..2.5
      a.center = (k % 261 - 130) * 0.01;      // -1.3..1.3
      a.filter = k % 101;                     // 0..100
      a.linearity = (50 + k % 76) * 0.02;     // 1..2.5
      a.invert = k % 2 == 0 ? 1 : -1;
    }
    for (int n = 0; n < input::kKeyChannels; ++n) {
      const int k = round * input::kKeyChannels + n;
      input::KeyChannel& c = s.keys[static_cast<std::size_t>(n)];
      c.device = k % 17 - 1;
      c.button = k % 256;
      c.switch_mode = k % 2;
    }
    s.options.absu_otkl_per = round * 157 % 1000;
    s.options.brake_ap_off = round % 2;
    s.options.rud_revers_on = round / 2 % 2;
    // rv_trimm_time stays within 1..99, clear of the values below 1 that load as 20.
    s.options.rv_trimm_time = 1 + round * 37 % 99;
    s.options.ap_tang_speed = round * 53 % 100;

    JoySys back{};
    input::joy_load(back, frame::Profile::parse(input::joy_cfg_text(s, "")));
    ASSERT_EQ(back.load_lamp, 36);
    for (std::size_t n = 0; n < input::kAxisChannels; ++n) {
      SCOPED_TRACE(testing::Message() << "round " << round << " axis " << n + 1);
      const input::AxisChannel& a = s.axes[n];
      const input::AxisChannel& b = back.axes[n];
      ASSERT_EQ(b.device, a.device);
      ASSERT_EQ(b.axis, a.axis);
      // Scaled fields are written in hundredths and divided back on load, so they are compared
      // within 1e-12 rather than exactly.
      ASSERT_NEAR(b.coef, a.coef, 1e-12);
      ASSERT_NEAR(b.center, a.center, 1e-12);
      ASSERT_NEAR(b.filter, a.filter, 1e-12);
      ASSERT_NEAR(b.linearity, a.linearity, 1e-12);
      ASSERT_EQ(b.invert, a.invert);
    }
    for (std::size_t n = 0; n < input::kKeyChannels; ++n) {
      SCOPED_TRACE(testing::Message() << "round " << round << " key " << n + 1);
      ASSERT_EQ(back.keys[n].device, s.keys[n].device);
      ASSERT_EQ(back.keys[n].button, s.keys[n].button);
      ASSERT_EQ(back.keys[n].switch_mode, s.keys[n].switch_mode);
    }
    ASSERT_DOUBLE_EQ(back.options.absu_otkl_per, s.options.absu_otkl_per);
    ASSERT_EQ(back.options.brake_ap_off, s.options.brake_ap_off);
    ASSERT_EQ(back.options.rud_revers_on, s.options.rud_revers_on);
    ASSERT_DOUBLE_EQ(back.options.rv_trimm_time, s.options.rv_trimm_time);
    ASSERT_DOUBLE_EQ(back.options.ap_tang_speed, s.options.ap_tang_speed);
  }
}

TEST(JoyFile, TheSavedTextInTheFilesOrder) {
  JoySys s{};
  s.axes[0].device = 0;
  s.axes[0].coef = 2.5;
  s.keys[52].device = 0;
  s.keys[52].button = 203;
  const std::string text = input::joy_cfg_text(s, "");
  // rfind from position 0 checks a prefix: the section header, then the five options, then the
  // axis channels. Each line ends in CRLF and each number is written with a trailing point.
  EXPECT_EQ(text.rfind("[joy_DI]\r\nabsu_otkl_per=150.\r\nbrake_ap_off=0.\r\nrud_revers_on=0.\r\n"
                       "rv_trimm_time=10.\r\nap_tang_speed=10.\r\nJoyKanal_1=",
                       0),
            0u);
  // Each axis channel has seven keys. Coef 2.5 is written as 250., the default linearity as 100.,
  // and an unset device as -1.
  EXPECT_NE(text.find("\r\nJoyKanal_1=0.\r\nAxesKanal_1=0.\r\nKoefKanal_1=250.\r\nCenterKanal_1=0.\r\n"
                      "FilterKanal_1=0.\r\nLinearKanal_1=100.\r\nInvKanal_1=1.\r\nJoyKanal_2=-1.\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\r\nKeyJoy_53=0.\r\nKeyButton_53=203.\r\nSwitch_53=0.\r\n"), std::string::npos);
  // Key channels run to 162 with three keys each; there is no 163rd.
  EXPECT_NE(text.find("\r\nSwitch_162=0.\r\n"), std::string::npos);
  EXPECT_EQ(text.find("KeyJoy_163"), std::string::npos);
}

class JoySave : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder with a random name, and the sim-root hook points saves
  // and loads into it. TearDown clears the hook before removing the folder.
  void SetUp() override {
    root = fs::temp_directory_path() / ("joy_save_" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
    platform::testing::sim_root_dir() = root.string();
  }
  void TearDown() override {
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root);
  }
  fs::path root;
};

TEST_F(JoySave, MakesTheFoldersBesideTheConfigurationAndKeepsOtherLines) {
  fs::create_directories(root / "Gauges" / "KR300V_cfg");  // as installed, another case
  JoySys s{};
  s.axes[6].device = 2;
  // The first save creates the joy folder inside the existing configuration folder and sets
  // save_lamp to 36 on success.
  input::joy_save_file(s);
  EXPECT_EQ(s.save_lamp, 36);
  const fs::path file = root / "Gauges" / "KR300V_cfg" / "joy" / "joy.cfg";
  ASSERT_TRUE(fs::exists(file));

  // This hand-edited file has LF endings, a comment and another section. The next save rewrites
  // JoyKanal_7 in place and adds the missing keys right after it in LF style. The comment and the
  // [other] section stay as they were.
  const std::string edited = "; mine\n[joy_DI]\nJoyKanal_7=1.\n[other]\nx=1\n";
  ASSERT_TRUE(platform::write_file_atomic(file.string(), edited));
  s.axes[6].device = 3;
  input::joy_save_file(s);
  const std::string text = platform::read_file(file.string()).value_or("");
  EXPECT_EQ(text.rfind("; mine\n[joy_DI]\nJoyKanal_7=3.\nabsu_otkl_per=150.\n", 0), 0u);
  EXPECT_NE(text.find("\n[other]\nx=1\n"), std::string::npos);

  JoySys back{};
  input::joy_load_file(back);
  EXPECT_EQ(back.axes[6].device, 3);
  EXPECT_EQ(back.load_lamp, 36);
}

TEST_F(JoySave, TheFrameSavesThenReloadsOnRequest) {
  JoySys s{};
  s.axes[0].device = 5;
  // A save request is handled within one frame and cleared. The reload request then restores
  // device 5 from the file, overwriting the unsaved 9.
  s.save_request = 1;
  input::JoyEvents ev;
  input::joy_frame(s, input::JoyFrameIn{}, ev);
  EXPECT_EQ(s.save_request, 0);
  EXPECT_EQ(s.save_lamp, 36);

  s.axes[0].device = 9;
  s.reload_request = 1;
  input::joy_frame(s, input::JoyFrameIn{}, ev);
  EXPECT_EQ(s.reload_request, 0);
  EXPECT_EQ(s.load_lamp, 36);
  EXPECT_EQ(s.axes[0].device, 5);
  EXPECT_EQ(ev.count, 0) << "no controller: nothing sent";
}

TEST_F(JoySave, AFailedSaveLeavesTheOldFileByteIdentical) {
  JoySys s{};
  // A name so long that no temporary file can be made beside it.
  const std::string old_text = "[joy_DI]\r\nJoyKanal_1=4.\r\n";
  // A 250-character name leaves no room for a temporary file beside it, so joy_save_to returns 0
  // and the old bytes stay.
  const fs::path file = root / std::string(250, 'j');
  std::ofstream(file, std::ios::binary) << old_text;
  ASSERT_EQ(platform::read_file(file.string()).value_or(""), old_text);
  EXPECT_EQ(input::joy_save_to(s, file.string()), 0);
  EXPECT_EQ(platform::read_file(file.string()).value_or(""), old_text);

  // A file that is there but cannot be read is not replaced.
  const fs::path folder = root / "a_folder";
  fs::create_directories(folder);
  // A folder at the target path is left in place, and the save returns 0.
  EXPECT_EQ(input::joy_save_to(s, folder.string()), 0);
  EXPECT_TRUE(fs::is_directory(folder));

  // The frame's save request reports the failure on the lamp.
  platform::testing::sim_root_dir() = (root / std::string(250, 'j')).string();
  // With the sim root pointing at a file, no configuration folder can be made under it, so the
  // failed save drops save_lamp from 36 to 0.
  s.save_lamp = 36;
  input::joy_save_file(s);
  EXPECT_EQ(s.save_lamp, 0);
  EXPECT_EQ(platform::read_file(file.string()).value_or(""), old_text);
}

}  // namespace
