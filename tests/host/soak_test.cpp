// The soak's scenario generator: what it learns of the modules, and scripts
// that are the same for a seed, parse, and reach every area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/hooks.h"
#include "host/scenario.h"
#include "host/soak.h"

namespace host {
namespace {

// Splits text at newlines. A last line without a newline is still kept.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A hand-built inventory of three gauges, one of them with no areas, plus two variable ids and one
// unregistered name. The generator's output can then be checked against known contents.
SoakInventory small_inventory() {
  SoakInventory inv;
  inv.modules = {"m"};
  inv.gauges = {{"m!a", {{0, true, false}, {1, false, true}}}, {"m!b", {}},
                {"m!c", {{0, true, true}}}};
  inv.vars = {1, 753};
  inv.names = {"OTHER VAR"};
  return inv;
}

// The simulator root is set before testmod is loaded and removed afterwards. Gauges come in the
// module's table order, so switch is first. The variable list must be sorted, because the
// binary_search checks rely on it. TESTMOD_EXT is bound by the module but registered by nobody, so
// it is the only name listed.
TEST(SoakInventory, GaugesAreasLookedUpIdsAndUnregisteredNames) {
  const auto root = std::filesystem::temp_directory_path() / "gaugehost-soak-test";
  std::filesystem::create_directories(root);
  hooks::set_sim_root(root.string());
  SoakInventory inv;
  std::string why;
  ASSERT_TRUE(soak_inventory(GAU_TEST_MODULE_DIR, {"testmod"}, &inv, &why)) << why;
  std::filesystem::remove_all(root);

  ASSERT_FALSE(inv.gauges.empty());
  EXPECT_EQ(inv.gauges[0].name, "testmod!switch");
  const auto buttons = std::find_if(inv.gauges.begin(), inv.gauges.end(),
                                    [](const SoakGauge& g) { return g.name == "testmod!buttons"; });
  ASSERT_NE(buttons, inv.gauges.end());
  EXPECT_TRUE(std::any_of(buttons->areas.begin(), buttons->areas.end(),
                          [](const SoakArea& a) { return a.right && !a.left; }));
  // Looked up by the module (0x3000 is in no catalogue) and the catalogue's.
  for (std::uint32_t id : {1u, 753u, 0x3000u, 604u, 81u})
    EXPECT_TRUE(std::binary_search(inv.vars.begin(), inv.vars.end(), id)) << id;
  EXPECT_TRUE(std::is_sorted(inv.vars.begin(), inv.vars.end()));
  // Bound and registered by nobody; its own registered names are not.
  EXPECT_EQ(inv.names, std::vector<std::string>{"TESTMOD_EXT"});

  std::string bad;
  // An unknown module makes the inventory fail, and the reason names that module.
  EXPECT_FALSE(soak_inventory(GAU_TEST_MODULE_DIR, {"nosuch"}, &inv, &bad));
  EXPECT_NE(bad.find("nosuch"), std::string::npos);
}

// The script is a pure function of the inventory, seed and frame target. It is the same for the
// same seed and differs between seeds 7 and 8.
TEST(SoakScript, SameForASeedAndDifferentAcrossSeeds) {
  const SoakInventory inv = small_inventory();
  EXPECT_EQ(soak_script(inv, 7, 500), soak_script(inv, 7, 500));
  EXPECT_NE(soak_script(inv, 7, 500), soak_script(inv, 8, 500));
}

// For each seed, the script must parse as a scenario and meet what the soak promises. It turns
// check on exactly once and clicks every area: m!b has none, so it never appears. It sets at least
// one non-finite variable, holds a click, uses the right button, and runs at least 3000 frames.
// Frames spent on held clicks count toward that total.
TEST(SoakScript, ParsesAndCoversWhatTheSoakPromises) {
  const SoakInventory inv = small_inventory();
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const std::string text = soak_script(inv, seed, 3000);
    std::vector<Command> commands;
    std::string why;
    ASSERT_TRUE(parse_script(text, &commands, &why)) << seed << ": " << why;

    const std::vector<std::string> lines = lines_of(text);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "check on"), 1);
    std::set<std::string> clicked;
    std::set<std::string> verbs;
    bool hostile = false, held = false, right = false;
    std::uint64_t frames = 0;
    for (const Command& c : commands) {
      switch (c.verb) {
        case Verb::kClick:
          clicked.insert(c.args[0] + " " + c.area);
          right = right || c.button == frame::kMouseRight;
          held = held || c.count > 0;
          frames += c.count;
          break;
        case Verb::kFrames:
          frames += c.count;
          break;
        case Verb::kVar:
          hostile = hostile || !std::isfinite(c.number);
          break;
        case Verb::kFps:
          EXPECT_GE(c.number, 1.0);
          EXPECT_LE(c.number, 120.0);
          break;
        default:
          break;
      }
      verbs.insert(c.args.empty() ? "" : c.args[0]);
    }
    EXPECT_EQ(clicked, (std::set<std::string>{"m!a 0", "m!a 1", "m!c 0"})) << seed;
    EXPECT_TRUE(hostile && held && right) << seed;
    EXPECT_GE(frames, 3000u);
    // Each kill is followed by a place of every gauge.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i] != "kill") continue;
      EXPECT_EQ(lines[i + 1].rfind("place m!", 0), 0u);
    }
    // Each word is only required to appear somewhere in the text, at least once.
    for (const char* word : {"kill", "pause", "resume", "simrate ", "fps ", "publish \"OTHER VAR\"",
                             "free "})
      EXPECT_NE(text.find(word), std::string::npos) << seed << ": " << word;
  }
}

}  // namespace
}  // namespace host
