// The configuration table on small files: defaults, limits, cut values and
// the assignment ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "frame/numeric.h"
#include "frame/profile.h"
#include "twin/config.h"

namespace {

using twin::TwinConfig;

TwinConfig read(const std::string& text) { return twin::read_config(frame::Profile::parse(text)); }

TEST(TwinConfig, NoFileGivesTheDefaults) {
  const TwinConfig c = read("");
  EXPECT_EQ(c.ap_el_ogr, 60.0);
  EXPECT_EQ(c.ruchn_upr_gau, 0);
  EXPECT_EQ(c.system_m, 1);
  EXPECT_EQ(c.m_ogr, 0.65);
  EXPECT_EQ(c.ap28_tang_skor_joy, 0.05);
  EXPECT_EQ(c.ap28_tang_skor, 0.05);
  EXPECT_EQ(c.joy_kanal[twin::kKren], 1);
  EXPECT_EQ(c.joy_kanal[twin::kTang], 2);
  EXPECT_EQ(c.kn1[twin::kVykl], 2);
  EXPECT_EQ(c.kn1[twin::kSovm], 1);
  EXPECT_EQ(c.kn2[twin::kVykl], 0);
  EXPECT_EQ(c.kanal[0], 116.0);
  EXPECT_EQ(c.kanal[1], 116.05);
  EXPECT_EQ(c.kanal[39], 117.95);
  // The start values of the state agree with what no file gives.
  const TwinConfig start{};
  EXPECT_EQ(start.joy_kanal, c.joy_kanal);
  EXPECT_EQ(start.kn1, c.kn1);
  EXPECT_EQ(start.m_ogr, c.m_ogr);
  EXPECT_EQ(start.ap_el_ogr, c.ap_el_ogr);
}

// The defaults are texts, read as a file's would be: 116.05 is the double of
// "116.05", not 116 + 0.05.
TEST(TwinConfig, ChannelDefaultsAreExactTexts) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{1, "116.0"}, {2, "116.05"}, {3, "116.1"}, {21, "117.0"}, {40, "117.95"}};
  for (const auto& c : cases) {
    EXPECT_EQ(twin::channel_default(c.n), c.text) << c.n;
    EXPECT_EQ(read("").kanal[static_cast<std::size_t>(c.n - 1)], frame::parse_decimal(c.text))
        << c.n;
  }
  // A file without the section still gives channel 40 its 117.95 MHz; one
  // key of it leaves the others at their defaults.
  const TwinConfig c = read("[kanal_fr]\nkanal_2=118.3\n");
  EXPECT_EQ(c.kanal[1], 118.3);
  EXPECT_EQ(c.kanal[39], 117.95);
}

TEST(TwinConfig, AileronAuthorityHeldTo50To100) {
  const struct {
    const char* value;
    double expected;
  } cases[] = {{"120", 100.0}, {"30", 50.0}, {"abc", 50.0}, {"75.5", 75.5},
               {"1e999", 100.0}, {"-1e999", 50.0}, {"50", 50.0}, {"100", 100.0}};
  for (const auto& c : cases)
    EXPECT_EQ(read(std::string("[system]\nap_el_ogr=") + c.value + "\n").ap_el_ogr, c.expected)
        << c.value;
}

// Values are read through a 20-character buffer: the 20th character on is
// never seen.
TEST(TwinConfig, ValuesCutTo19Characters) {
  // 25 characters: 1 and 24 zeros; 19 of them are 1e18.
  EXPECT_EQ(read("[system]\nm_ogr=1000000000000000000000000\n").m_ogr, 1e18);
  EXPECT_EQ(read("[system]\nm_ogr=0.7\n").m_ogr, 0.7);
}

TEST(TwinConfig, IntegersTruncatedAndSaturated) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"1", 1}, {"1.9", 1}, {"-1.9", -1}, {"1e20", INT32_MAX}, {"-1e999", INT32_MIN},
               {"x", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(read(std::string("[system]\nsystem_m=") + c.value + "\n").system_m, c.expected)
        << c.value;
}

// An assignment outside its slots is none: an axis slot 9 would index past
// the eight, a button 17 or 40 would ask for a bit past the 16-bit word.
TEST(TwinConfig, AssignmentsOutsideTheirRangeAreNone) {
  const struct {
    const char* key;
    const char* value;
    int expected;
  } cases[] = {{"kren_kanal", "9", 0},   {"kren_kanal", "-1", 0}, {"kren_kanal", "1e20", 0},
               {"kren_kanal", "8", 8},   {"kren_kanal", "3.7", 3}, {"ap_tang_kanal", "nan", 0},
               {"kn1_vkl", "17", 0},     {"kn1_vkl", "40", 0},    {"kn1_vkl", "16", 16},
               {"kn2_sovm", "-0.5", 0},  {"kn2_sovm", "1e999", 0}, {"kn2_sovm", "5", 5}};
  for (const auto& c : cases) {
    const bool axis = std::string(c.key).find("kanal") != std::string::npos;
    const TwinConfig cfg = read(std::string(axis ? "[joy_kanal]\n" : "[joy_key]\n") + c.key +
                                "=" + c.value + "\n");
    int got = -1;
    if (std::string(c.key) == "kren_kanal") got = cfg.joy_kanal[twin::kKren];
    if (std::string(c.key) == "ap_tang_kanal") got = cfg.joy_kanal[twin::kApTang];
    if (std::string(c.key) == "kn1_vkl") got = cfg.kn1[twin::kVkl];
    if (std::string(c.key) == "kn2_sovm") got = cfg.kn2[twin::kSovm];
    EXPECT_EQ(got, c.expected) << c.key << "=" << c.value;
  }
}

TEST(TwinConfig, AssignmentRange) {
  const struct {
    double value;
    int highest;
    int expected;
  } cases[] = {{0, 8, 0},   {8, 8, 8},    {8.99, 8, 8}, {9, 8, 0},   {-0.99, 8, 0},
               {-1, 16, 0}, {16, 16, 16}, {17, 16, 0},  {1e300, 16, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(twin::joy_assignment(c.value, c.highest), c.expected) << c.value;
  EXPECT_EQ(twin::joy_assignment(std::numeric_limits<double>::quiet_NaN(), 16), 0);
}

// Every key once, each section's keys together in the file's order.
TEST(TwinConfig, TableHoldsEachKeyOnce) {
  std::set<std::string> keys;
  std::string last_section;
  std::set<std::string> sections_done;
  for (const twin::ConfigRow& r : twin::config_table()) {
    EXPECT_TRUE(keys.insert(r.section + "/" + r.key).second) << r.key;
    if (r.section != last_section) {
      EXPECT_TRUE(sections_done.insert(r.section).second) << r.section << " split";
      last_section = r.section;
    }
  }
  EXPECT_EQ(twin::config_table().front().key, "ap_el_ogr");
  EXPECT_EQ(twin::config_table().back().key, "kanal_40");
}

}  // namespace
