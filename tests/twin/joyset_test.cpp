// The joystick setup panels AP_YoySet and AP_YoyKeySet driven through their
// gauge callbacks: the twenty steppers, the load and save requests on a
// small configuration file, and the button and function lamps fed by
// A_Pilot's frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "frame/gauge.h"
#include "frame/profile.h"
#include "platform/platform.h"
#include "tests/navcomplex/module_fixture.h"
#include "tests/platform/sim_root_hook.h"
#include "twin/config.h"
#include "twin/joyset.h"
#include "twin/state.h"

namespace {

using namespace frame;
using namespace frame::testing;
namespace fs = std::filesystem;
using twin::JoyPanel;
using twin::TwinConfig;
using twin::twin_state;

// Used as a non-finite surface position, which the surfaces slider must show as 0.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Rows in the load cases store these pointers themselves, so c.panel == kAxes compares pointers
// and still picks the right panel.
constexpr const char* kAxes = "AP_YoySet";
constexpr const char* kKeys = "AP_YoyKeySet";

// The module on a simulator folder of the test's own.
class JoySet : public ModuleGauges {
 protected:
  void SetUp() override {
    connect(lookup_by_id);
    // Sets the battery master variable to 1.0 before any gauge is serviced.
    vars()[twin::var::kBatteryMaster] = 1.0;
    // Resets the shared twin state so edits and request flags from an earlier test cannot leak in.
    twin_state() = twin::TwinState{};
    twin_state().config = twin::default_config();
    // The pid and the test name give each test its own folder, so runs side by side never share a
    // configuration file.
    root_ = fs::temp_directory_path() /
            ("twin_joyset_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run that did not reach TearDown.
    fs::remove_all(root_);
    fs::create_directories(folder());
    // Points the module's simulator root at root_, so the panels' load and save act on file().
    platform::testing::sim_root_dir() = root_.string() + "/";
  }
  void TearDown() override {
    // The root is cleared before the folder goes, so nothing later is pointed at a removed
    // directory.
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root_);
  }
  fs::path folder() const { return root_ / "gauges" / "bt40_cfg"; }
  fs::path file() const { return folder() / "zor_navgau.cfg"; }
  // Binary mode writes the text byte for byte, so the "\n" endings the tests compare come back
  // unchanged.
  void config(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
  std::string contents() const {
    std::ifstream in(file(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A click on the panel's request area, then its service 6.
  static void request(const char* gauge, const char* label) {
    // The click only raises the panel's request flag; the load or save itself runs in the update
    // service, which also clears the flag again.
    click(gauge, label);
    service(gauge, kPreUpdate);
  }
  static TwinConfig& cfg() { return twin_state().config; }
  fs::path root_;
};

// One row per stepper. byte returns a reference to the configuration byte the stepper edits, so
// the test reads and restores the same byte; key texts are padded to two characters, axis texts
// are not.
struct Stepper {
  const char* gauge;
  const char* label;
  std::uint8_t& (*byte)(TwinConfig& c);
  int highest;
  // For axes this is "8", because nine steps up from 0 are stopped at the highest value, 8.
  const char* shows_9_up;  // the text after nine steps up from 0
  const char* shows_top;
  const char* shows_0;
};

// Captureless lambdas convert to the plain function pointer that Stepper::byte holds.
#define AXIS(label, i) {kAxes, label, [](TwinConfig& c) -> std::uint8_t& { return c.joy_kanal[i]; }, 8, "8", "8", "0"}
#define KN1(label, i) {kKeys, label, [](TwinConfig& c) -> std::uint8_t& { return c.kn1[i]; }, 16, " 9", "16", " 0"}
#define KN2(label, i) {kKeys, label, [](TwinConfig& c) -> std::uint8_t& { return c.kn2[i]; }, 16, " 9", "16", " 0"}
// Six axis steppers and seven for each of the two sticks' keys make twenty rows.
const Stepper kSteppers[] = {
    AXIS("kren_kanal", 0),     AXIS("tang_kanal", 1),     AXIS("kurs_kanal", 2),
    AXIS("rud_kanal", 3),      AXIS("ap_razv_kanal", 4),  AXIS("ap_tang_kanal", 5),
    KN1("kn1_vkl", 0),         KN1("kn1_vys", 1),         KN1("kn1_vykl", 2),
    KN1("kn1_tang_up", 3),     KN1("kn1_tang_dn", 4),     KN1("kn1_kurs", 5),
    KN1("kn1_sovm", 6),        KN2("kn2_vkl", 0),         KN2("kn2_vys", 1),
    KN2("kn2_vykl", 2),        KN2("kn2_tang_up", 3),     KN2("kn2_tang_dn", 4),
    KN2("kn2_kurs", 5),        KN2("kn2_sovm", 6),
};
#undef AXIS
#undef KN1
#undef KN2

// Every stepper edits its own byte only, stops at 0 and at its highest
// value whether clicked or held (the repeat bit), and shows it.
TEST_F(JoySet, SteppersStopAtTheirEnds) {
  // Each stepper runs twice, once with plain clicks and once with the repeat bit set as when held.
  for (const u32 flags : {kMouseLeft, kMouseLeft | kMouseRepeat}) {
    for (const Stepper& s : kSteppers) {
      SCOPED_TRACE(std::string(s.label) + (flags & kMouseRepeat ? " held" : " clicked"));
      cfg() = twin::default_config();
      TwinConfig before = cfg();
      const std::string dec = std::string(s.label) + "_dec";
      const std::string inc = std::string(s.label) + "_inc";
      // highest + 2 steps down reach 0 from any starting value up to highest, and the extra steps
      // prove it holds at 0.
      click(s.gauge, dec, flags, s.highest + 2);
      EXPECT_EQ(s.byte(cfg()), 0);
      EXPECT_EQ(text(s.gauge, s.label), s.shows_0);
      click(s.gauge, inc, flags, 9);
      EXPECT_EQ(text(s.gauge, s.label), s.shows_9_up);
      // From 9 (or 8 for axes), highest more steps pass the top, so the value must stay pinned
      // there.
      click(s.gauge, inc, flags, s.highest);
      EXPECT_EQ(s.byte(cfg()), s.highest);
      EXPECT_EQ(text(s.gauge, s.label), s.shows_top);
      // One step down from the top gives highest - 1, which shows the top is not stuck.
      click(s.gauge, dec, flags);
      EXPECT_EQ(s.byte(cfg()), s.highest - 1);
      // Nothing else moved.
      TwinConfig others = cfg();
      // Puts the edited byte back to its old value; if the arrays then equal the old ones, no
      // other byte changed.
      s.byte(others) = s.byte(before);
      EXPECT_EQ(others.joy_kanal, before.joy_kanal);
      EXPECT_EQ(others.kn1, before.kn1);
      EXPECT_EQ(others.kn2, before.kn2);
    }
  }
}

// A panel load takes the panel's defaults: kn1_vykl 1 and kn1_sovm 0,
// where the start-up read (NAVGAU_System's service 14) gives 2 and 1.
TEST_F(JoySet, PanelLoadAndStartUpDefaultsDiffer) {
  config("[joy_key]\nkn2_vkl=4\n[joy_kanal]\nkurs_kanal=3\n");
  // Filling with 7 makes any value the load left untouched stand out.
  cfg().kn1.fill(7);
  cfg().joy_kanal.fill(7);
  request(kKeys, "load_request");
  // kn1 is missing from the file, so every kn1 byte takes the panel default: 1 at kn1_vykl and 0
  // elsewhere, including kn1_sovm.
  EXPECT_EQ(cfg().kn1, (std::array<std::uint8_t, 7>{0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(cfg().kn2[twin::kVkl], 4);
  EXPECT_EQ(cfg().joy_kanal, (std::array<std::uint8_t, 6>{7, 7, 7, 7, 7, 7})) << "keys only";
  request(kAxes, "load_request");
  // kren_kanal and tang_kanal take the defaults 1 and 2, kurs_kanal takes 3 from the file, and the
  // rest take 0.
  EXPECT_EQ(cfg().joy_kanal, (std::array<std::uint8_t, 6>{1, 2, 3, 0, 0, 0}));
  EXPECT_EQ(twin_state().joyset.keys.load_request, 0);
  EXPECT_EQ(twin_state().joyset.axes.load_request, 0);

  // Same file, start-up read: the kn1 defaults now differ, and the panel text shows the start-up
  // value.
  service("NAVGAU_System", kConnectWindow);
  EXPECT_EQ(cfg().kn1[twin::kVykl], 2);
  EXPECT_EQ(cfg().kn1[twin::kSovm], 1);
  EXPECT_EQ(text(kKeys, "kn1_vykl"), " 2");
}

// Loaded values go through the range rule: outside 0..8 (axes) or 0..16
// (buttons), or not a number, is 0.
TEST_F(JoySet, LoadedValuesOutsideTheirRangeAreNone) {
  const struct {
    const char* panel;
    const char* line;
    int expected;
  } cases[] = {
      {kAxes, "[joy_kanal]\nkren_kanal=9\n", 0},
      {kAxes, "[joy_kanal]\nkren_kanal=-1\n", 0},
      {kAxes, "[joy_kanal]\nkren_kanal=300\n", 0},
      {kAxes, "[joy_kanal]\nkren_kanal=1e20\n", 0},
      {kAxes, "[joy_kanal]\nkren_kanal=abc\n", 0},
      {kAxes, "[joy_kanal]\nkren_kanal=nan\n", 0},
      {kAxes, "[joy_kanal]\nkren_kanal=8.9\n", 8},
      {kAxes, "[joy_kanal]\nkren_kanal=-0.5\n", 0},
      {kKeys, "[joy_key]\nkn1_vkl=17\n", 0},
      {kKeys, "[joy_key]\nkn1_vkl=40\n", 0},
      {kKeys, "[joy_key]\nkn1_vkl=-1\n", 0},
      {kKeys, "[joy_key]\nkn1_vkl=1e20\n", 0},
      {kKeys, "[joy_key]\nkn1_vkl=abc\n", 0},
      {kKeys, "[joy_key]\nkn1_vkl=9\n", 9},
      {kKeys, "[joy_key]\nkn1_vkl=16\n", 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    config(c.line);
    // Presetting 5 means a result of 0 can only come from the load.
    cfg().joy_kanal[twin::kKren] = 5;
    cfg().kn1[twin::kVkl] = 5;
    request(c.panel, "load_request");
    const int got = c.panel == kAxes ? cfg().joy_kanal[twin::kKren] : cfg().kn1[twin::kVkl];
    EXPECT_EQ(got, c.expected);
  }
}

// A save rewrites only its section's keys, in file order, and keeps every
// other line where it was; a missing section is appended whole.
TEST_F(JoySet, SaveWritesItsKeysAndKeepsTheRest) {
  config(
      "; twin\n"
      "[system]\n"
      "ruchn_upr_gau=1\n"
      "[joy_kanal]\n"
      "tang_kanal=5\n"
      "; axes\n"
      "kren_kanal=3\n"
      "\n"
      "[kanal_fr]\n"
      "kanal_1=116.5\n");
  // The file holds only tang_kanal and kren_kanal of these, so the others must be added by the
  // save.
  cfg().joy_kanal = {0, 8, 1, 2, 3, 4};
  cfg().kn1 = {1, 2, 3, 4, 5, 6, 16};
  cfg().kn2 = {0, 9, 10, 11, 12, 13, 14};
  // Existing keys are rewritten in place with a trailing "." and the comment between them stays.
  // Missing keys come after the last existing key of the section, before the blank line.
  request(kAxes, "save_request");
  EXPECT_EQ(contents(),
            "; twin\n"
            "[system]\n"
            "ruchn_upr_gau=1\n"
            "[joy_kanal]\n"
            "tang_kanal=8.\n"
            "; axes\n"
            "kren_kanal=0.\n"
            "kurs_kanal=1.\n"
            "rud_kanal=2.\n"
            "ap_razv_kanal=3.\n"
            "ap_tang_kanal=4.\n"
            "\n"
            "[kanal_fr]\n"
            "kanal_1=116.5\n");
  request(kKeys, "save_request");
  // No [joy_key] section exists, so the whole section is appended after the last line: all kn1
  // keys, then all kn2. Only the tail from kanal_1 on is compared.
  EXPECT_EQ(contents().substr(contents().find("kanal_1=116.5\n")),
            "kanal_1=116.5\n"
            "[joy_key]\n"
            "kn1_vkl=1.\n"
            "kn1_vys=2.\n"
            "kn1_vykl=3.\n"
            "kn1_tang_up=4.\n"
            "kn1_tang_dn=5.\n"
            "kn1_kurs=6.\n"
            "kn1_sovm=16.\n"
            "kn2_vkl=0.\n"
            "kn2_vys=9.\n"
            "kn2_vykl=10.\n"
            "kn2_tang_up=11.\n"
            "kn2_tang_dn=12.\n"
            "kn2_kurs=13.\n"
            "kn2_sovm=14.\n");
  EXPECT_EQ(twin_state().joyset.axes.save_request, 0);
  EXPECT_EQ(twin_state().joyset.keys.save_request, 0);
}

// A load and a save in one frame: the load first, so the save writes back
// what was read.
TEST_F(JoySet, LoadBeforeSaveInOneFrame) {
  config("[joy_kanal]\nkren_kanal=6\n");
  cfg().joy_kanal[twin::kKren] = 2;
  // Both requests are raised before one service, so they run in the same frame.
  click(kAxes, "save_request");
  click(kAxes, "load_request");
  service(kAxes, kPreUpdate);
  // The load ran first: memory now holds 6 from the file, and the save then wrote 6. With the save
  // first, the file would hold 2.
  EXPECT_EQ(cfg().joy_kanal[twin::kKren], 6);
  EXPECT_NE(contents().find("kren_kanal=6.\n"), std::string::npos) << contents();
}

TEST_F(JoySet, SaveCreatesAMissingFileAndFolder) {
  // Removes the whole gauges folder, so the save must create both folders and the file.
  fs::remove_all(root_ / "gauges");
  cfg().joy_kanal[twin::kKren] = 7;
  request(kAxes, "save_request");
  ASSERT_TRUE(fs::exists(file()));
  const frame::Profile p = frame::Profile::load(file().string());
  EXPECT_EQ(p.get("joy_kanal", "kren_kanal", "none"), "7.");
  // ap_tang_kanal was never edited, yet it is written, so the save writes every key of its
  // section.
  EXPECT_EQ(p.get("joy_kanal", "ap_tang_kanal", "none"), "0.");
}

// A file that is there but cannot be read is never replaced.
TEST_F(JoySet, UnreadableFileIsNotReplaced) {
  // A directory at the file's path can't be read as a file, so the save must fail and leave it in
  // place.
  fs::create_directories(file());  // a folder where the file should be
  EXPECT_FALSE(twin::joyset_save_to(cfg(), JoyPanel::kAxes, file().string()));
  EXPECT_TRUE(fs::is_directory(file()));
  // An empty path fails as well.
  EXPECT_FALSE(twin::joyset_save_to(cfg(), JoyPanel::kKeys, ""));
  // The panel's own save request fails the same way and leaves the directory alone.
  request(kKeys, "save_request");
  EXPECT_TRUE(fs::is_directory(file()));
}

// Every value of every byte survives a save and a load, through the file.
TEST_F(JoySet, EveryValueSurvivesSaveAndLoad) {
  for (int v = 0; v <= twin::kButtons; ++v) {
    SCOPED_TRACE(v);
    TwinConfig saved = twin::default_config();
    // The modulo keeps each axis value within 0..kAxisSlots while v runs up to kButtons.
    saved.joy_kanal.fill(static_cast<std::uint8_t>(v % (twin::kAxisSlots + 1)));
    saved.kn1.fill(static_cast<std::uint8_t>(v));
    // kn2 counts down while kn1 counts up, so for most v the two sticks differ and a swapped
    // section would fail the check.
    saved.kn2.fill(static_cast<std::uint8_t>(twin::kButtons - v));
    cfg() = saved;
    request(kAxes, "save_request");
    request(kKeys, "save_request");
    // Overwrites memory with 5 before loading, so a load that reads nothing fails, except at v =
    // 5, where the two can't be told apart.
    cfg().joy_kanal.fill(5);
    cfg().kn1.fill(5);
    cfg().kn2.fill(5);
    request(kAxes, "load_request");
    request(kKeys, "load_request");
    EXPECT_EQ(cfg().joy_kanal, saved.joy_kanal);
    EXPECT_EQ(cfg().kn1, saved.kn1);
    EXPECT_EQ(cfg().kn2, saved.kn2);
  }
}

// The button lamps show the published bits of A_Pilot's last frame; the
// function lamps the functions its step 2 found pressed.
class JoySetLamps : public JoySet {
 protected:
  void SetUp() override {
    JoySet::SetUp();
    // Both sticks are available, and no button is tied to any function, so function lamps stay
    // dark unless a test assigns a button.
    twin_state().joy.available = {1, 1};
    cfg().kn1.fill(0);
    cfg().kn2.fill(0);
  }
  // One A_Pilot frame with the two sticks' button masks.
  static void frame_with(std::uint32_t stick1, std::uint32_t stick2) {
    twin::TwinState& s = twin_state();
    twin::TwinApInputs in;
    in.frequency = 10'000'000;
    // Both axes sit at 32768; only the button mask differs between calls.
    in.joy[0] = twin::MmJoyReading{true, 32768, 32768, 0, 0, stick1};
    in.joy[1] = twin::MmJoyReading{true, 32768, 32768, 0, 0, stick2};
    // Runs the frame on the shared state, which is where the lamps read from.
    twin::ap_frame(s.ap, s.joy, s.config, in);
  }
  static std::vector<std::string> lit(const std::vector<std::string>& labels) {
    std::vector<std::string> out;
    for (const std::string& l : labels) {
      // Fails on a label the panel lacks, rather than treating it as dark.
      EXPECT_NE(find_element(kKeys, l), nullptr) << l;
      // A lamp counts as lit when its value is 0.0.
      if (value(kKeys, l) == 0.0) out.push_back(l);
    }
    return out;
  }
  static std::vector<std::string> button_lamps() {
    std::vector<std::string> l;
    // Stick 1 comes before stick 2, and buttons 1 to 16 in order, which matches the order of the
    // expected lists below.
    for (int stick = 1; stick <= 2; ++stick)
      for (int b = 1; b <= 16; ++b) {
        std::string label = "lamp_joy";
        label += std::to_string(stick);
        label += '_';
        label += std::to_string(b);
        l.push_back(label);
      }
    return l;
  }
};

TEST_F(JoySetLamps, ButtonLampsLightTheirOwnButtonOnly) {
  const struct {
    std::uint32_t stick1, stick2;
    std::vector<std::string> lit;
  } cases[] = {
      {0x0100, 0, {"lamp_joy1_9"}},
      {0, 0x0100, {"lamp_joy2_9"}},
      {0x8001, 0x0002, {"lamp_joy1_1", "lamp_joy1_16", "lamp_joy2_2"}},
      {0x10000, 0xFFFF0000, {}},  // buttons above 16 are not shown
      {0, 0, {}},
  };
  EXPECT_EQ(lit(button_lamps()), std::vector<std::string>{}) << "before any frame";
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.stick1 << " " << c.stick2);
    frame_with(c.stick1, c.stick2);
    EXPECT_EQ(lit(button_lamps()), c.lit);
  }
}

TEST_F(JoySetLamps, FunctionLampsFollowTheirButtonOnEitherStick) {
  const std::vector<std::string> lamps = {"lamp_vkl",    "lamp_vykl", "lamp_tang_up",
                                          "lamp_tang_dn", "lamp_vys", "lamp_kurs",
                                          "lamp_sovm"};
  // Matches lamps entry for entry; each value indexes the kn1 or kn2 array.
  const int keys[] = {twin::kVkl,    twin::kVykl,    twin::kTangUp, twin::kTangDn,
                      twin::kVys,    twin::kKursKey, twin::kSovm};
  const std::uint32_t button3 = 1u << 2;
  for (std::size_t i = 0; i < lamps.size(); ++i) {
    for (int stick = 1; stick <= 2; ++stick) {
      SCOPED_TRACE(lamps[i] + " on stick " + std::to_string(stick));
      cfg().kn1.fill(0);
      cfg().kn2.fill(0);
      (stick == 1 ? cfg().kn1 : cfg().kn2)[static_cast<std::size_t>(keys[i])] = 3;
      const std::uint32_t own = button3, other = 0;
      frame_with(stick == 1 ? own : other, stick == 1 ? other : own);
      EXPECT_EQ(lit(lamps), std::vector<std::string>{lamps[i]});
      // Button 3 on the other stick, or another button, is nothing.
      frame_with(stick == 1 ? other : own, stick == 1 ? own : other);
      EXPECT_EQ(lit(lamps), std::vector<std::string>{});
      // Button 4 (bit 3) on both sticks is tied to nothing.
      frame_with(1u << 3, 1u << 3);
      EXPECT_EQ(lit(lamps), std::vector<std::string>{});
    }
  }
}

// The sliders: the raw slots, and the surfaces as the host reports them
// (a value that is not finite shows 0).
TEST_F(JoySet, SlidersShowSlotsAndSurfaces) {
  twin::TwinJoyState& j = twin_state().joy;
  // Gives slot n the value 1000 × n, so each slider must show its own slot, not a neighbour's.
  for (std::size_t n = 0; n < j.slots.size(); ++n) j.slots[n] = 1000.0 * static_cast<double>(n);
  for (std::size_t n = 0; n < j.slots.size(); ++n) {
    std::string label = "slot_";
    label += std::to_string(n + 1);
    ElementHeader* e = element(kAxes, label);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(reinterpret_cast<SliderElement*>(e)->value_y(e), 1000.0 * static_cast<double>(n));
  }
  ElementHeader* e = element(kAxes, "surfaces");
  ASSERT_NE(e, nullptr);
  auto* s = reinterpret_cast<SliderElement*>(e);
  const struct {
    double aileron, elevator, x, y;
  } cases[] = {{-1200, 300, -1200, 300}, {kNaN, -kInf, 0, 0}, {1e300, 16384, 1e300, 16384}};
  for (const auto& c : cases) {
    vars()[twin::var::kAileronPos] = c.aileron;
    vars()[twin::var::kElevatorPos] = c.elevator;
    EXPECT_EQ(s->value_x(e), c.x);
    EXPECT_EQ(s->value_y(e), c.y);
  }
}

}  // namespace
