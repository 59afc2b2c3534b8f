// The `joy` verb's words: what each form sets, and what it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/joysticks.h"

namespace {

// Splits the line on whitespace by stream extraction. An empty line gives an empty vector, which
// is the first refusal case.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The device column is one less than the number typed: "axis 2 0 raw 0" expects device 1, so
// devices are written from 1 and stored from 0. Hat words map to values, center to 0 and ne to 3.
// Fields a form does not set are expected at 8 axes, 32 buttons and 1 hat, the same values a bare
// "add Stick" gets.
TEST(JoyVerb, Forms) {
  using K = host::JoyCommand::Kind;
  const struct {
    const char* line;
    K kind;
    int device, index, value, axes, buttons, hats;
  } cases[] = {
      {"add Stick", K::kAdd, 0, 0, 0, 8, 32, 1},
      {"add Big axes 32 buttons 256 hats 8", K::kAdd, 0, 0, 0, 32, 256, 8},
      {"add Bare hats 0 axes 0 buttons 0", K::kAdd, 0, 0, 0, 0, 0, 0},
      {"axis 1 7 -16383", K::kAxis, 0, 7, -16383, 8, 32, 1},
      {"axis 2 0 raw 0", K::kAxis, 1, 0, 0, 8, 32, 1},
      {"axis 1 1 raw 65535", K::kAxis, 0, 1, 65535, 8, 32, 1},
      {"button 3 255 1", K::kButton, 2, 255, 1, 8, 32, 1},
      {"hat 2 1 center", K::kHat, 1, 1, 0, 8, 32, 1},
      {"hat 2 1 ne", K::kHat, 1, 1, 3, 8, 32, 1},
      {"unplug 4", K::kUnplug, 3, 0, 0, 8, 32, 1},
      {"plug 1", K::kPlug, 0, 0, 0, 8, 32, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    host::JoyCommand cmd;
    std::string error;
    ASSERT_TRUE(host::parse_joy(words(c.line), &cmd, &error)) << error;
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.device, c.device);
    EXPECT_EQ(cmd.index, c.index);
    EXPECT_EQ(cmd.value, c.value);
    // raw must be true exactly for lines containing the word raw between spaces, which here are
    // the raw 0 and raw 65535 cases.
    EXPECT_EQ(cmd.raw, std::string(c.line).find(" raw ") != std::string::npos);
    EXPECT_EQ(cmd.axes, c.axes);
    EXPECT_EQ(cmd.buttons, c.buttons);
    EXPECT_EQ(cmd.hats, c.hats);
  }
}

// Each limit is one past an accepted value in Forms: 33 axes, 257 buttons and 9 hats; axis values
// ±16384 beside the accepted -16383; raw 65536 and -1 outside 0..65535. Device 0 is refused
// because devices count from 1, and raw is refused on a button. Every refusal must also fill
// error.
TEST(JoyVerb, Refusals) {
  for (const char* line :
       {"", "add", "add Stick axes", "add Stick axes 33", "add Stick buttons 257", "add Stick hats 9",
        "add Stick wheels 2", "add Stick axes -1", "axis 1 0 16384", "axis 1 0 -16384",
        "axis 0 0 0", "axis 1 -1 0", "axis 1 0", "button 1 0 2", "hat 1 0 north",
        "unplug", "plug x", "press 1 0", "axis 1 0 1.5", "axis 1 0 raw 65536",
        "axis 1 0 raw -1", "axis 1 0 raw", "axis 1 0 rare 5", "button 1 0 raw 1"}) {
    SCOPED_TRACE(line);
    host::JoyCommand cmd;
    std::string error;
    EXPECT_FALSE(host::parse_joy(words(line), &cmd, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
