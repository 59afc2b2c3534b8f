// `gaugehost routefile`: leg tables to route files and back, through the
// module's codec, with files in a folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/routefile.h"
#include "nav/route.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using host::routefile::command;
using host::routefile::format_table;
using host::routefile::parse_table;

// The text mixes the line kinds the parser accepts: comments, a legs count, a realign angle and
// leg rows. Row 1 gives all ten columns after the leg number. Row 2 gives only z, len and zpu, so
// its other columns keep their defaults; the first test expects lur[2] to read back as 0.
constexpr const char* kTable =
    "# two legs\n"
    "legs 2\n"
    "realign -12.5\n"
    "#leg z len zpu beacon_z beacon_s map beacon_ok lur channel spare\n"
    "1   1.5  120  45  4  -30  10  1  12  35  0.25\n"
    "2  -2    80  100\n";

// The parsed image is checked only after nav::route_decode, so the test goes through the module's
// own codec rather than the parser's internals. The leg arrays are indexed by leg number, which
// starts at 1, so r.z[1] is the first row.
TEST(RouteTable, ParsesIntoTheModulesImage) {
  nav::RouteImage image{};
  std::string why;
  ASSERT_TRUE(parse_table(kTable, &image, &why)) << why;
  nav::Route r;
  ASSERT_TRUE(nav::route_decode(image, r));
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.realign_angle, -12.5);
  EXPECT_EQ(r.z[1], 1.5);
  EXPECT_EQ(r.len[1], 120.0);
  EXPECT_EQ(r.zpu[1], 45.0);
  EXPECT_EQ(r.beacon_z[1], 4.0);
  EXPECT_EQ(r.beacon_s[1], -30.0);
  EXPECT_EQ(r.map_angle[1], 10.0);
  EXPECT_EQ(r.beacon_ok[1], 1);
  EXPECT_EQ(r.lur[1], 12);
  EXPECT_EQ(r.rsbn_channel[1], 35);
  EXPECT_EQ(r.spare[1], 0.25);
  EXPECT_EQ(r.z[2], -2.0);
  EXPECT_EQ(r.len[2], 80.0);
  EXPECT_EQ(r.zpu[2], 100.0);
  EXPECT_EQ(r.lur[2], 0);
}

// Parse, decode and format, then parse and format again. Because the two printed tables must match
// exactly, the printed form is a fixed point of the codec: printing an image and reading the text
// back gives the same text again.
TEST(RouteTable, PrintedTableReadsBackToTheSameImage) {
  nav::RouteImage first{};
  std::string why;
  ASSERT_TRUE(parse_table(kTable, &first, &why)) << why;
  nav::Route r;
  ASSERT_TRUE(nav::route_decode(first, r));
  r.zpu[5] = 0.1;  // a later leg that holds something is printed too
  const std::string table = format_table(r);
  EXPECT_NE(table.find("legs 2\n"), std::string::npos) << table;
  EXPECT_NE(table.find("realign -12.5\n"), std::string::npos) << table;

  nav::RouteImage second{};
  ASSERT_TRUE(parse_table(table, &second, &why)) << why << "\n" << table;
  nav::Route back;
  ASSERT_TRUE(nav::route_decode(second, back));
  // Leg 5 lies past the count of 2, yet its zpu survives the round trip. It would be lost if rows
  // past the count were never printed.
  EXPECT_EQ(back.zpu[5], 0.1);
  EXPECT_EQ(format_table(back), table);
}

// There is no legs line here, so the count is taken from the highest leg number given: 3, even
// though the rows are out of order. The raw image is read with route_get at kOffCount, bypassing
// route_decode.
TEST(RouteTable, LegsDefaultToTheHighestRow) {
  nav::RouteImage image{};
  std::string why;
  ASSERT_TRUE(parse_table("3 0 10\n1 0 20\n", &image, &why)) << why;
  EXPECT_EQ(nav::route_get(image, nav::kOffCount), 3.0);
}

TEST(RouteTable, TextThatIsNoTableIsRefusedWithItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"legs\n", "1: legs takes one number"},
      {"legs 2 3\n", "1: legs takes one number"},
      {"# c\nrealign x\n", "2: realign takes one number"},
      {"0 1 2\n", "1: a row starts with its leg number, 1 to 31: 0"},
      {"32 1 2\n", "1: a row starts with its leg number, 1 to 31: 32"},
      {"1.5 1\n", "1: a row starts with its leg number, 1 to 31: 1.5"},
      {"zpu 1\n", "1: a row starts with its leg number, 1 to 31: zpu"},
      {"1 0\n\n1 0\n", "3: leg 1 given twice"},
      {"1 1 2 3 4 5 6 7 8 9 10 11\n", "1: a row holds at most 10 numbers after the leg"},
      {"1 0 12km\n", "1: len is not a number: 12km"},
      {"1 0 0x10\n", "1: len is not a number: 0x10"},
  };
  for (const auto& c : cases) {
    nav::RouteImage image{};
    std::string why;
    EXPECT_FALSE(parse_table(c.text, &image, &why)) << c.text;
    EXPECT_EQ(why, c.error) << c.text;
  }
}

// Each process gets its own temporary folder, named by its process id. The folder is emptied
// before each test and removed after it, so files left by an earlier run cannot affect a result.
class RouteFileCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("routefile_" + std::to_string(platform::process_id()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Binary mode keeps the text's bytes as given, so no newline translation reaches the parser or
  // the byte comparison in MakeThenShow.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // Both captures are cleared first, so each assertion sees only the output of this one command
  // call.
  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return command(args, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(RouteFileCommand, MakeThenShow) {
  write("route.txt", kTable);
  ASSERT_EQ(run({"make", path("route.txt"), path("nvu_dat_1.dat")}), 0) << err_.str();
  // make always writes a full 4096-byte image, even though this table has only two legs.
  EXPECT_EQ(fs::file_size(path("nvu_dat_1.dat")), 4096u);
  ASSERT_EQ(run({"show", path("nvu_dat_1.dat")}), 0) << err_.str();
  EXPECT_NE(out_.str().find("legs 2\n"), std::string::npos) << out_.str();
  // The len of leg 1 is printed right-aligned, with leading spaces.
  EXPECT_NE(out_.str().find("     120"), std::string::npos) << out_.str();
  // What show prints, make takes back to the same bytes.
  write("again.txt", out_.str());
  ASSERT_EQ(run({"make", path("again.txt"), path("again.dat")}), 0) << err_.str();
  std::ifstream a(path("nvu_dat_1.dat"), std::ios::binary), b(path("again.dat"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
            std::string(std::istreambuf_iterator<char>(b), {}));
}

// Exit status 1 means the text parsed but the module's codec refuses the route: a NaN zpu, or 1e6
// legs. In that case no output file is written. Status 2 covers text that does not parse (prefixed
// with the file name and line), unreadable or unwritable paths, and bad arguments. The spare
// column is not checked, so NaN there is accepted.
TEST_F(RouteFileCommand, RefusedRoutesAndBadFiles) {
  write("nan.txt", "1 0 10 nan\n");
  EXPECT_EQ(run({"make", path("nan.txt"), path("nan.dat")}), 1);
  EXPECT_NE(err_.str().find("leg 1 zpu: nan"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(path("nan.dat")));

  write("huge.txt", "legs 1e6\n");
  EXPECT_EQ(run({"make", path("huge.txt"), path("huge.dat")}), 1);
  EXPECT_NE(err_.str().find("legs: 1e+06"), std::string::npos) << err_.str();

  // A spare value nobody uses may be anything.
  write("spare.txt", "1 0 10 5 0 0 0 0 0 0 nan\n");
  EXPECT_EQ(run({"make", path("spare.txt"), path("spare.dat")}), 0) << err_.str();

  write("bad.txt", "1 0 ten\n");
  EXPECT_EQ(run({"make", path("bad.txt"), path("bad.dat")}), 2);
  EXPECT_NE(err_.str().find("bad.txt:1: len is not a number: ten"), std::string::npos)
      << err_.str();

  write("route.txt", kTable);
  EXPECT_EQ(run({"make", path("route.txt"), path("no/such/folder.dat")}), 2);
  EXPECT_EQ(run({"make", path("none.txt"), path("x.dat")}), 2);
  EXPECT_EQ(run({"show", path("none.dat")}), 2);
  EXPECT_EQ(run({"show"}), 2);
  EXPECT_EQ(run({"frobnicate", "x"}), 2);

  // A file the module refuses: show says where.
  nav::RouteImage image{};
  // Each leg's len sits 8 bytes further on from kOffLen, so this puts 1e300 into leg 7's len. show
  // must then refuse the file and name the leg and field.
  nav::route_put(image, nav::kOffLen + 8 * 7, 1e300);
  write("refused.dat", std::string(reinterpret_cast<const char*>(image.data()), image.size()));
  EXPECT_EQ(run({"show", path("refused.dat")}), 1);
  EXPECT_NE(err_.str().find("leg 7 len: 1e+300"), std::string::npos) << err_.str();

  // Short and long files: what the module reads, and a note.
  write("short.dat", std::string(16, '\0'));
  // A file shorter than the image is still shown, with status 0, along with a note of its size. A
  // longer file is shown from its first 4096 bytes, with a note.
  EXPECT_EQ(run({"show", path("short.dat")}), 0);
  EXPECT_NE(out_.str().find("# 16 bytes"), std::string::npos) << out_.str();
  write("long.dat", std::string(5000, '\0'));
  EXPECT_EQ(run({"show", path("long.dat")}), 0);
  EXPECT_NE(out_.str().find("# longer than 4096 bytes"), std::string::npos) << out_.str();
}

}  // namespace
