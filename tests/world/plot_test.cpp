// The strip chart writer (SVG and CSV) and the record and plot verbs end
// to end: what the files hold, and that a failed write leaves the old
// files whole.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/scenario.h"
#include "host/strip_chart.h"

namespace host {
namespace {

namespace fs = std::filesystem;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits on newlines and drops a trailing carriage return, so CRLF output compares like LF output.
// A final newline adds no empty row, because getline stops at end of input: "a\nb\n" gives {"a",
// "b"}. Row counts therefore equal the header plus the data rows.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The strips of a chart: per <g class="strip">, its texts and polylines.
struct Strip {
  std::string name, unit, max, min;
  std::vector<std::string> polylines;  // their points
};
// A parse failure is only an expectation, so the test goes on and sees no strips. Without an svg
// root the result is empty. The title is written only when the document has a non-empty title
// element. Any g whose class is not "strip" is skipped.
std::vector<Strip> strips(const std::string& svg, std::string* title) {
  tinyxml2::XMLDocument doc;
  EXPECT_EQ(doc.Parse(svg.c_str(), svg.size()), tinyxml2::XML_SUCCESS) << doc.ErrorStr();
  std::vector<Strip> out;
  const tinyxml2::XMLElement* root = doc.FirstChildElement("svg");
  if (root == nullptr) return out;
  if (const auto* t = root->FirstChildElement("title"); t != nullptr && t->GetText() != nullptr)
    *title = t->GetText();
  for (const auto* g = root->FirstChildElement("g"); g != nullptr;
       g = g->NextSiblingElement("g")) {
    if (std::string(g->Attribute("class")) != "strip") continue;
    Strip s;
    for (const auto* e = g->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
      const std::string tag = e->Name();
      const char* cls = e->Attribute("class");
      const std::string text = e->GetText() != nullptr ? e->GetText() : "";
      // Each polyline keeps its raw points text, so a strip broken into segments shows as several
      // entries.
      if (tag == "polyline") s.polylines.push_back(e->Attribute("points"));
      if (tag == "text" && cls != nullptr) {
        const std::string c = cls;
        if (c == "name") s.name = text;
        if (c == "unit") s.unit = text;
        if (c == "max") s.max = text;
        if (c == "min") s.min = text;
      }
    }
    out.push_back(s);
  }
  return out;
}

// Reads whitespace-separated "x,y" pairs: "1.5,40 2,41" gives {(1.5, 40), (2, 41)}.
std::vector<std::pair<double, double>> points(const std::string& list) {
  std::vector<std::pair<double, double>> out;
  std::istringstream in(list);
  for (std::string p; in >> p;) {
    const auto comma = p.find(',');
    out.emplace_back(std::stod(p.substr(0, comma)), std::stod(p.substr(comma + 1)));
  }
  return out;
}

TEST(StripChart, CsvQuotesNamesAndWritesNumbersThatReadBackExactly) {
  StripSeries a{"world alt", "m", {}, {}}, b{"say \"hi\", there", "", {}, {}};
  // These values only survive the round trip if the writer emits enough digits: a third, a tiny
  // negative magnitude, and a number with more digits than a double keeps. Times of i/18 are not
  // exact in decimal either.
  const double tricky[] = {0.1, 1.0 / 3.0, -2.5e-300, 123456789.123456789};
  std::vector<double> time;
  for (std::size_t i = 0; i < 4; ++i) {
    time.push_back(static_cast<double>(i) / 18.0);
    add_sample(a, tricky[i], true);
    // The second series is absent at row 2, so that cell must read "none" rather than a number.
    add_sample(b, 7.0, i != 2);
  }
  const auto rows = lines(strip_chart_csv(time, std::vector<StripSeries>{a, b}));
  ASSERT_EQ(rows.size(), 5u);
  // Names holding a quote or a comma are quoted, with each inner quote doubled.
  EXPECT_EQ(rows[0], "time,world alt,\"say \"\"hi\"\", there\"");
  for (std::size_t i = 0; i < 4; ++i) {
    // Splitting on commas works here because data rows hold only numbers and "none".
    std::istringstream in(rows[i + 1]);
    std::string t, v, w;
    std::getline(in, t, ',');
    std::getline(in, v, ',');
    std::getline(in, w, ',');
    EXPECT_EQ(std::strtod(t.c_str(), nullptr), time[i]) << t;
    EXPECT_EQ(std::strtod(v.c_str(), nullptr), tricky[i]) << v;
    EXPECT_EQ(w, i == 2 ? "none" : "7") << i;
  }
  EXPECT_EQ(shortest(kNaN), "nan");
  EXPECT_EQ(shortest(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(StripChart, OnePolylinePerSeriesBrokenOnlyWhereAValueIsMissing) {
  struct Case {
    const char* what;
    std::vector<double> values;
    std::vector<bool> present;
    std::size_t polylines;
  };
  // Each absent or non-finite sample ends the current line. NaN at 2 and infinity at 4 leave
  // {1,2}, {4} and {6}: three polylines, one of a single point. Absent samples at the ends only
  // trim the line, and a series with no present sample draws none.
  const Case cases[] = {
      {"whole", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}, 1},
      {"absent in the middle", {1, 2, 3, 4, 5, 6}, {1, 1, 0, 1, 1, 1}, 2},
      {"non-finite in the middle", {1, 2, kNaN, 4, INFINITY, 6}, {1, 1, 1, 1, 1, 1}, 3},
      {"absent at the ends", {1, 2, 3, 4, 5, 6}, {0, 1, 1, 1, 1, 0}, 1},
      {"nothing", {1, 2}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    StripSeries s{"var 614", "m", {}, {}};
    std::vector<double> time;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      time.push_back(static_cast<double>(i));
      add_sample(s, c.values[i], c.present[i]);
    }
    std::string title;
    // The title carries & and <, so a parse that succeeds and reads them back shows they were
    // escaped.
    const auto got = strips(strip_chart_svg("a & <b>", time, std::vector<StripSeries>{s}), &title);
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(title, "a & <b>");
    EXPECT_EQ(got[0].polylines.size(), c.polylines) << c.what;
    EXPECT_EQ(got[0].name, "var 614");
    EXPECT_EQ(got[0].unit, "m");
  }
}

// 10^4 samples over 900 columns: at most two points a column, and a one-
// sample spike still reaches the top of its strip.
TEST(StripChart, AtMostTwoPointsPerColumnAndSpikesStay) {
  StripSeries s{"world nz", "g", {}, {}};
  std::vector<double> time;
  for (int i = 0; i < 10000; ++i) {
    time.push_back(i * 0.01);
    // A single sample of 9 at index 5003, against a baseline within 0.001 of 1.
    add_sample(s, i == 5003 ? 9.0 : 1.0 + 0.001 * std::sin(i * 0.1), true);
  }
  std::string title;
  const auto got = strips(strip_chart_svg("t", time, std::vector<StripSeries>{s}), &title);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].polylines.size(), 1u);
  const auto pts = points(got[0].polylines[0]);
  std::map<double, int> per_column;
  // The smallest y is the highest point, since SVG y grows downward.
  double top = 1e9;
  for (const auto& [x, y] : pts) {
    ++per_column[x];
    top = std::min(top, y);
  }
  for (const auto& [x, n] : per_column) EXPECT_LE(n, 2) << x;
  // More than 800 distinct columns shows that thinning kept the series spread across the width.
  EXPECT_GT(per_column.size(), 800u);
  EXPECT_NEAR(top, 40.0, 0.5);  // the strip's top edge: the spike
  EXPECT_EQ(got[0].max, "9");
}

TEST(StripChart, AFlatSeriesGetsAWidenedRange) {
  StripSeries s{"world alt", "m", {}, {}};
  std::vector<double> time{0.0, 1.0, 2.0};
  // Every sample is 3000, so min equals max; the range must still open on both sides.
  for (int i = 0; i < 3; ++i) add_sample(s, 3000.0, true);
  std::string title;
  const auto got = strips(strip_chart_svg("t", time, std::vector<StripSeries>{s}), &title);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_LT(std::stod(got[0].min), 3000.0);
  EXPECT_GT(std::stod(got[0].max), 3000.0);
}

// Each test works in its own temporary folder, named by process id and test name so concurrent
// runs do not collide. SetUp clears anything left from an earlier run.
class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("gaugehost-plot-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Write permission on "out" is restored first, because the read-only case leaves it unwritable
  // and remove_all would fail inside it. The error_code overloads keep teardown from throwing.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "out", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  // Clears the captured streams so each call's output is checked on its own. Returns the runner's
  // exit code. The script name "flight.gh" is what the chart takes as its default title.
  int run(const std::string& text, const fs::path& out_dir) {
    out_.str("");
    err_.str("");
    RunOptions opt;
    opt.modules_dir = ".";
    opt.out = &out_;
    opt.err = &err_;
    opt.out_dir = out_dir.string();
    Runner r(opt);
    return r.run_text(text, "flight.gh", dir_.string());
  }

  fs::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

// At 10 frames a second, 3 seconds records 30 frames of five series; the last series is an
// expression.
constexpr const char* kScript =
    "fps 10\n"
    "aircraft alt 3000 ias 400 heading 0\n"
    "dynamics on\n"
    "record world alt world ias var 614 world n1 1 world alt - world terrain\n"
    "seconds 3\n"
    "plot f.svg\n";

TEST_F(PlotTest, RecordsEveryFrameAndPlotsEachWhatWithItsUnit) {
  ASSERT_EQ(run(kScript, dir_ / "out"), 0) << err_.str();  // the folder is made
  const auto rows = lines(slurp(dir_ / "out" / "f.csv"));
  ASSERT_EQ(rows.size(), 31u);  // the header and 30 frames
  EXPECT_EQ(rows[0], "time,world alt,world ias,var 614,world n1 1,world alt - world terrain");
  EXPECT_EQ(rows[1].substr(0, 4), "0.1,");  // from the frame after the command
  std::string title;
  const auto got = strips(slurp(dir_ / "out" / "f.svg"), &title);
  EXPECT_EQ(title, "flight.gh");
  ASSERT_EQ(got.size(), 5u);
  // var 614 takes its unit from the catalogue, so it is only checked to be non-empty. The
  // expression gets an empty unit.
  const char* units[] = {"m", "km/h", nullptr, "%", ""};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].polylines.size(), 1u) << i;
    if (units[i] != nullptr) {
      EXPECT_EQ(got[i].unit, units[i]) << i;
    }
  }
  EXPECT_FALSE(got[2].unit.empty());  // from the catalogue
}

TEST_F(PlotTest, AgainANewListOffStops) {
  const std::string text =
      "fps 10\n"
      "record world alt\n"
      "seconds 1\n"
      "record world ias world tas\n"
      "seconds 2\n"
      "record off\n"
      "seconds 1\n"
      "plot g.svg Two lines\n";
  // The second record replaces the first list, and "record off" stops recording. That leaves the 2
  // seconds at 10 fps: 20 rows plus the header.
  ASSERT_EQ(run(text, dir_), 0) << err_.str();
  const auto rows = lines(slurp(dir_ / "g.csv"));
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[0], "time,world ias,world tas");
  std::string title;
  strips(slurp(dir_ / "g.svg"), &title);
  EXPECT_EQ(title, "Two lines");
}

// At most 2^20 frames: then the recording stops with a note, and what it
// holds is plotted.
TEST_F(PlotTest, RecordingStopsAt2To20FramesWithANote) {
  // The script runs two frames past 2^20 = 1048576, so the cap is reached. The CSV then holds the
  // header plus 1048576 rows.
  ASSERT_EQ(run("record world alt\nframes 1048578\nplot big.svg\n", dir_), 0) << err_.str();
  EXPECT_NE(out_.str().find("record: stopped after 1048576 frames"), std::string::npos)
      << out_.str();
  std::ifstream in(dir_ / "big.csv");
  std::size_t rows = 0;
  for (std::string l; std::getline(in, l);) ++rows;
  EXPECT_EQ(rows, 1048577u);
}

TEST_F(PlotTest, BadRecordingsAreScriptErrors) {
  // Each line, run alone as a whole script, must exit with 2.
  for (const char* line : {"record", "record world nosuchkey", "record var", "plot"}) {
    EXPECT_EQ(run(std::string(line) + "\n", dir_), 2) << line;
  }
}

// A write that fails is exit 2 naming the path, the old files byte for byte.
TEST_F(PlotTest, AFailedWriteLeavesTheOldFiles) {
  // A first good run leaves files to compare against after each failed write.
  ASSERT_EQ(run(kScript, dir_), 0) << err_.str();
  const std::string svg = slurp(dir_ / "f.svg"), csv = slurp(dir_ / "f.csv");

  // The output folder is a file.
  std::ofstream(dir_ / "file") << "x";
  // A regular file in place of the output folder makes creating the outputs fail.
  EXPECT_EQ(run(kScript, dir_ / "file"), 2);
  EXPECT_NE(err_.str().find("file"), std::string::npos) << err_.str();

  // The disk refuses the data half way (a file size limit).
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 512;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const int rc = run(kScript, dir_);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(rc, 2);
  EXPECT_NE(err_.str().find("f.svg"), std::string::npos) << err_.str();
  // Both old files must be unchanged, not only the one named in the error.
  EXPECT_EQ(slurp(dir_ / "f.svg"), svg);
  EXPECT_EQ(slurp(dir_ / "f.csv"), csv);

  // A read-only folder (only where permissions bind: not as root).
  fs::create_directories(dir_ / "out");
  ASSERT_EQ(run(kScript, dir_ / "out"), 0);
  const std::string ro_svg = slurp(dir_ / "out" / "f.svg");
  // Read and search only: the folder can be listed, but no file can be created or replaced in it.
  fs::permissions(dir_ / "out", fs::perms::owner_read | fs::perms::owner_exec);
  // Root ignores these permissions, so the check is made only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(run(kScript, dir_ / "out"), 2);
    EXPECT_EQ(slurp(dir_ / "out" / "f.svg"), ro_svg);
  }
}

}  // namespace
}  // namespace host
