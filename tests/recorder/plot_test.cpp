// gaugehost plot of a flight recorder file: the reader on small fixtures
// (plain, CR LF, nan, no header, wrapped with torn lines, malformed lines)
// and the SVG read back as XML: one strip per column, its points, the flag
// columns as bands; the command's options and errors.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/recording.h"

namespace host::recording {
namespace {

namespace fs = std::filesystem;

// Three header lines and an empty line: the first carries the title after "#\t", the second names
// all 31 columns, and the third gives units only for the first 24 (el_time through long). read
// takes its title from the first line and its units from the third.
const char* const kHeader =
    "#\t08_10_4_2004\n"
    "#el_time\ttime\tm_kurs\tkren\ttang\talt_bar\talt_r\tIAS\tv_y\talpfa\tn_y\tkolonka\tRV_pos\t"
    "met\tstab_pos\tel_pos\tRP_pos\tflaps_pos\tCOG\teng1_n1\teng1_n2\tfuelflow\tlatt\tlong\t"
    "on_ground\tAP_kren\tAP_tang\tAT\tgear\tspoilers\tOMI\n"
    "#(sek)\tHH:MM:SS\t(deg)\t(deg)\t(deg)\t(m)\t(m)\t(km/h)\t(m/sek)\t(deg)\t(g)\t(mm)\t(deg)\t"
    "(mm)\t(deg)\t(deg)\t(deg)\t(deg)\t(deg)\t(rpm)\t(rpm)\t(t/hour)\t(deg)\t(deg)\n\n";

// A data line as the recorder writes it: el_time, the clock 12:00:00 +
// el_time (whole seconds), alt_bar as given, the other values 1.00, OMI.
std::string line(const char* el_time, double seconds, const char* alt_bar = "500.0",
                 int omi = 0) {
  // Seconds of the day for the clock, with the fraction dropped. For example, 3725.5 gives 43200 +
  // 3725 = 46925, which prints as 13:02:05. Nothing wraps at midnight, so line("4", 99999) prints
  // an hour of 39.
  const int s = 12 * 3600 + static_cast<int>(seconds);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  std::string out = std::string(el_time) + "\t" + clock + "\t";
  // Fields 2 to 23 are numbers, "1.00" except alt_bar at index 5. Each field is followed by a tab.
  for (int k = 2; k < 24; ++k) out += (k == 5 ? std::string(alt_bar) : std::string("1.00")) + "\t";
  // Fields 24 to 30 are the flag columns, "0" except OMI at index 30. Because the last field also
  // ends in a tab, every line ends "\t\n".
  for (int k = 24; k < 31; ++k) out += (k == 30 ? std::to_string(omi) : std::string("0")) + "\t";
  return out + "\n";
}

// Column k of each row, in the reader's row order. Index 0 is el_time and index 5 is alt_bar.
std::vector<double> column_of(const Recording& r, int k) {
  std::vector<double> out;
  for (const auto& row : r.rows) out.push_back(row[static_cast<std::size_t>(k)]);
  return out;
}

TEST(RecordingRead, Fixtures) {
  // A wrapped file: the new pass after the header, the torn tail of an old
  // line ("13.25" lost its "1": 31 fields that parse, but its clock says
  // 13 s), then the rest of the old pass; and a torn line cut elsewhere.
  std::string old_line = line("13.25", 13.25);
  // Dropping the leading "1" leaves "3.25" with a clock of 12:00:13, so all 31 fields still parse
  // and the line is counted as torn, not malformed. The expected order puts the old pass's tail
  // (14.5, 15) before the new pass (100.5, 101).
  const std::string wrapped = kHeader + line("100.5", 100.5) + line("101", 101) +
                              old_line.substr(1) + line("14.5", 14.5) + line("15", 15);
  // Offset 20 lands at the start of the fourth field, so the cut line has too few fields. It
  // counts as malformed, and 14.5 is still placed before 100.5.
  const std::string wrapped_cut =
      kHeader + line("100.5", 100.5) + old_line.substr(20) + line("14.5", 14.5);
  std::string crlf = kHeader + line("0.125", 0.125) + line("3.125", 3.125);
  // Every newline, including the header's empty line, becomes CR LF. Stepping by 2 skips the pair
  // just written, so the same '\n' is not found again.
  for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
    crlf.replace(at, 1, "\r\n");
  struct Case {
    const char* name;
    std::string text;
    std::vector<double> el_time;
    int malformed, torn;
    const char* title;
    std::vector<double> alt_bar;  // NaN compares through isnan
  } cases[] = {
      {"plain", kHeader + line("0.125", 0.125) + line("3.125", 3.125, "510.5", 1), {0.125, 3.125},
       0, 0, "08_10_4_2004", {500.0, 510.5}},
      {"CR LF", crlf, {0.125, 3.125}, 0, 0, "08_10_4_2004", {500.0, 500.0}},
      {"nan and inf are values", kHeader + line("1", 1, "nan") + line("2", 2, "-inf"), {1, 2}, 0,
       0, "08_10_4_2004", {NAN, -HUGE_VAL}},
      {"no header", line("1", 1) + line("2", 2), {1, 2}, 0, 0, "", {500.0, 500.0}},
      {"wrapped, torn line parses", wrapped, {14.5, 15, 100.5, 101}, 0, 1, "08_10_4_2004",
       {500.0, 500.0, 500.0, 500.0}},
      {"wrapped, torn line cut in a later field", wrapped_cut, {14.5, 100.5}, 1, 0,
       "08_10_4_2004", {500.0, 500.0}},
      {"malformed lines",
       kHeader + line("1", 1) + "1\t12:00:01\t2\t\n" + line("x", 2) + line("-1", 3) +
           line("2", 2).substr(0, line("2", 2).size() - 2) + "\n" + line("3", 3, "12a") +
           line("4", 99999) + line("5", 5),
       {1, 5}, 6, 0, "08_10_4_2004", {500.0, 500.0}},
  };
  // The same checks apply to every case. names[5] must be "alt_bar" even for "no header", so the
  // reader has column names without a header line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Recording r = read(c.text);
    EXPECT_EQ(column_of(r, 0), c.el_time);
    EXPECT_EQ(r.malformed, c.malformed);
    EXPECT_EQ(r.torn, c.torn);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.names[5], "alt_bar");
    const std::vector<double> alt = column_of(r, 5);
    ASSERT_EQ(alt.size(), c.alt_bar.size());
    for (std::size_t i = 0; i < alt.size(); ++i) {
      // NaN never compares equal, so an expected NaN is checked with isnan. The -HUGE_VAL case is
      // compared with EXPECT_EQ.
      if (std::isnan(c.alt_bar[i])) {
        EXPECT_TRUE(std::isnan(alt[i]));
      } else {
        EXPECT_EQ(alt[i], c.alt_bar[i]);
      }
    }
  }
}

TEST(RecordingRead, ClockInSecondsOfTheDay) {
  // The clock "13:02:05" reads back as 46925 seconds of the day (12 * 3600 + 3725). units[7] comes
  // from the third header line. column maps a name to its index, or to -1 when no column has that
  // name.
  const Recording r = read(kHeader + line("0.125", 3725.5));
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][1], 12 * 3600.0 + 3725.0);
  EXPECT_EQ(r.units[7], "(km/h)");
  EXPECT_EQ(column(r, "OMI"), 30);
  EXPECT_EQ(column(r, "nothing"), -1);
}

// Per strip: its name, the number of points of each polyline and the bars.
struct Strip {
  std::string name;
  std::vector<int> points;
  int bands = 0;
};
// A parse failure is only recorded as a non-fatal expectation, so a missing <svg> root gives an
// empty list. Only direct <g class="strip"> children of the root count. Inside each strip, every
// whitespace-separated token of a polyline's points counts as one point.
std::vector<Strip> strips(const std::string& svg) {
  tinyxml2::XMLDocument doc;
  EXPECT_EQ(doc.Parse(svg.c_str(), svg.size()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
  std::vector<Strip> out;
  const tinyxml2::XMLElement* root = doc.FirstChildElement("svg");
  if (root == nullptr) return out;
  for (const auto* g = root->FirstChildElement("g"); g != nullptr;
       g = g->NextSiblingElement("g")) {
    const char* cls = g->Attribute("class");
    if (cls == nullptr || std::string(cls) != "strip") continue;
    Strip s;
    for (const auto* e = g->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
      const std::string tag = e->Name();
      const char* c = e->Attribute("class");
      if (tag == "text" && c != nullptr && std::string(c) == "name") s.name = e->GetText();
      if (tag == "polyline") {
        std::istringstream pts(e->Attribute("points"));
        int n = 0;
        for (std::string p; pts >> p;) ++n;
        s.points.push_back(n);
      }
      if (tag == "rect" && c != nullptr && std::string(c) == "band") ++s.bands;
    }
    out.push_back(s);
  }
  return out;
}

// With alt_bar finite, NaN, then finite, its line splits into one polyline of 2 points and one of
// 1. IAS is 1.00 on all four lines and gives a single polyline of 4 points. OMI reads 0, 1, 1, 0
// and is drawn as one band with no polyline.
TEST(RecordingPlot, OneStripPerColumnWithItsPoints) {
  // OMI lit over the second and third of four lines; alt_bar has a gap.
  const Recording r = read(kHeader + line("0", 0) + line("1", 1, "510", 1) +
                           line("2", 2, "nan", 1) + line("3", 3, "530"));
  const std::vector<int> columns{column(r, "alt_bar"), column(r, "IAS"), column(r, "OMI")};
  const std::string svg = plot_svg(r, columns, false);
  EXPECT_NE(svg.find("<title>08_10_4_2004</title>"), std::string::npos);  // header line 1
  EXPECT_NE(svg.find(">(m)</text>"), std::string::npos);  // alt_bar's unit from line 3
  const std::vector<Strip> s = strips(svg);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].name, "alt_bar");
  EXPECT_EQ(s[0].points, (std::vector<int>{2, 1}));  // broken at the nan
  EXPECT_EQ(s[1].name, "IAS");
  EXPECT_EQ(s[1].points, (std::vector<int>{4}));
  EXPECT_EQ(s[2].name, "OMI");
  EXPECT_TRUE(s[2].points.empty());
  EXPECT_EQ(s[2].bands, 1);
}

class PlotCommand : public ::testing::Test {
 protected:
  // Each test gets its own folder named after the test, removed and recreated before use. msrp.txt
  // holds two well-formed lines and the line "torn\t\n", which has too few fields. It is written
  // in binary, so the line ends stay as given.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("plot_command_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "msrp.txt", std::ios::binary)
        << kHeader + line("0.125", 0.125, "500", 1) + line("3", 3, "620") + "torn\t\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The captured streams are cleared, so each call's output is checked alone. The return value is
  // command's exit code.
  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return command(args, out_, err_);
  }
  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(PlotCommand, WritesTheSvgBesideTheFileAndSaysWhatItDropped) {
  const std::string file = (dir_ / "msrp.txt").string();
  // Without --out the plot goes beside the input with .svg in place of .txt. The summary reports
  // alt_bar's range as 500 to 620 and OMI's as 0 to 1 over the two rows; the torn line is the one
  // dropped as not having 31 fields.
  ASSERT_EQ(run({file, "--summary", "--columns", "alt_bar,OMI"}), 0) << err_.str();
  EXPECT_TRUE(fs::exists(dir_ / "msrp.svg"));
  const std::string o = out_.str();
  EXPECT_NE(o.find("2 lines plotted, 1 dropped (1 not 31 well-formed fields, 0 torn"),
            std::string::npos)
      << o;
  EXPECT_NE(o.find("alt_bar\tcount 2\tmin 500\tmax 620"), std::string::npos) << o;
  EXPECT_NE(o.find("OMI\tcount 2\tmin 0\tmax 1"), std::string::npos) << o;
  EXPECT_NE(o.find("plot: " + (dir_ / "msrp.svg").string()), std::string::npos) << o;
  std::ifstream in(dir_ / "msrp.svg");
  std::stringstream svg;
  svg << in.rdbuf();
  EXPECT_EQ(strips(svg.str()).size(), 2u);

  // Without --columns the plot has 14 strips.
  ASSERT_EQ(run({file, "--out", (dir_ / "other.svg").string(), "--x", "time"}), 0);
  EXPECT_TRUE(fs::exists(dir_ / "other.svg"));
  EXPECT_EQ(strips([&] {
              std::ifstream f(dir_ / "other.svg");
              std::stringstream s;
              s << f.rdbuf();
              return s.str();
            }()).size(),
            14u);  // the default columns
}

// Each bad invocation must exit with 2 and leave a message on the error stream. "unwritable plot"
// points into folders that do not exist.
TEST_F(PlotCommand, Errors) {
  const std::string file = (dir_ / "msrp.txt").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"no file", {}},
      {"absent file", {(dir_ / "none.txt").string()}},
      {"unknown column", {file, "--columns", "alt_bar,nothing"}},
      {"bad x", {file, "--x", "frames"}},
      {"two files", {file, file}},
      {"unwritable plot", {file, "--out", (dir_ / "no" / "such" / "p.svg").string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.args), 2);
    EXPECT_FALSE(err_.str().empty());
  }
}

}  // namespace
}  // namespace host::recording
