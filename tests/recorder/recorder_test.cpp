// The flight data recorder stepped from explicit inputs, writing into a
// simulator folder of the test's own: when the file opens and closes, its
// name and headers, the sampling interval and what counts as a sampling
// frame, the columns' text, the wrap after 10000 lines, and the panel's
// guard, wheels and lamps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "frame/gauge.h"
#include "frame/patterns.h"
#include "host/recording.h"
#include "platform/platform.h"
#include "recorder/recorder.h"
#include "tests/platform/sim_root_hook.h"

namespace recorder {
namespace {

namespace fs = std::filesystem;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A recorder in a simulator folder that has the recorder's folder, flying
// fast enough to record, both switches on, time and tick moving each frame.
class Recorder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("recorder_" + std::to_string(platform::process_id()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // The installation's spelling; the module asks for kr300v_cfg.
    fs::create_directories(root_ / "gauges" / "Kr300v_cfg" / "MSRP");
    platform::testing::sim_root_dir() = root_.string() + "/";
    in.ias_kt = 200.0;  // 370.4 km/h
    in.alt_r = 3000.0;
    s.rec_power_1 = s.rec_power_2 = 1;
  }
  void TearDown() override {
    recorder_close(s);
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root_);
  }
  // One frame: time and tick advance unless told otherwise.
  void frame(bool time_moves = true, bool tick_moves = true) {
    if (time_moves) in.sim_time += 0.0625;
    if (tick_moves) in.tick += 1.0;
    recorder_step(s, in);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  fs::path file(const char* name = "msrp.txt") const {
    return root_ / "gauges" / "Kr300v_cfg" / "MSRP" / name;
  }
  std::vector<std::string> lines(const char* name = "msrp.txt") const {
    std::ifstream f(file(name), std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }
  // Data lines: not the headers, not the empty line after them.
  int data_lines() const {
    int n = 0;
    for (const std::string& l : lines())
      if (!l.empty() && l[0] != '#') ++n;
    return n;
  }

  fs::path root_;
  RecorderState s{};
  RecorderInputs in{};
};

const char* const kHeader2 =
    "#el_time\ttime\tm_kurs\tkren\ttang\talt_bar\talt_r\tIAS\tv_y\talpfa\tn_y\tkolonka\tRV_pos\t"
    "met\tstab_pos\tel_pos\tRP_pos\tflaps_pos\tCOG\teng1_n1\teng1_n2\tfuelflow\tlatt\tlong\t"
    "on_ground\tAP_kren\tAP_tang\tAT\tgear\tspoilers\tOMI";
const char* const kHeader3 =
    "#(sek)\tHH:MM:SS\t(deg)\t(deg)\t(deg)\t(m)\t(m)\t(km/h)\t(m/sek)\t(deg)\t(g)\t(mm)\t(deg)\t"
    "(mm)\t(deg)\t(deg)\t(deg)\t(deg)\t(deg)\t(rpm)\t(rpm)\t(t/hour)\t(deg)\t(deg)";

TEST_F(Recorder, OpensOnlyWithBothSwitchesAndNamesTheFile) {
  struct Case {
    const char* name;
    int power_1, power_2, one_file;
    const char* file;  // nullptr: nothing opens
    const char* first_line;
  } cases[] = {
      {"one switch", 1, 0, 1, nullptr, nullptr},
      {"the other switch", 0, 1, 1, nullptr, nullptr},
      {"both, one file", 1, 1, 1, "msrp.txt", "#\t08_10_4_2004"},
      {"both, named by the wheels", 1, 1, 0, "4_10_08_2004.txt", "#\t08_10_4_2004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_close(s);
    fs::remove_all(file().parent_path());
    fs::create_directories(file().parent_path());
    s.rec_power_1 = c.power_1;
    s.rec_power_2 = c.power_2;
    in.one_file = c.one_file;
    frame();
    EXPECT_EQ(s.file_open, c.file != nullptr ? 1 : 0);
    if (c.file == nullptr) {
      EXPECT_TRUE(fs::is_empty(file().parent_path()));
      continue;
    }
    const std::vector<std::string> l = lines(c.file);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], c.first_line);
    EXPECT_EQ(l[1], kHeader2);
    EXPECT_EQ(l[2], kHeader3);
    EXPECT_EQ(l[3], "");
  }
}

TEST_F(Recorder, ReplacesAnOldFileOfThatName) {
  { std::ofstream(file()) << "old text that is longer than the headers ...\n"; }
  frame();
  EXPECT_EQ(lines().size(), 4u);
  EXPECT_EQ(lines()[0], "#\t08_10_4_2004");
}

TEST_F(Recorder, WithoutItsFolderTheOpenIsRetriedEveryFrame) {
  fs::remove_all(file().parent_path());
  frames(3);
  EXPECT_EQ(s.file_open, 0);
  EXPECT_FALSE(fs::exists(file().parent_path()));  // nothing is created
  EXPECT_EQ(lamp(s, 0), -1.0);
  EXPECT_EQ(lamp(s, 1), -1.0);
  EXPECT_EQ(lamp(s, 2), 0.0);  // bus
  fs::create_directories(file().parent_path());
  frame();
  EXPECT_EQ(s.file_open, 1);
}

TEST(RecorderInterval, Table) {
  struct Case {
    const char* name;
    int fast;
    double alt_r, ias, flaps;
    int low_before;
    int interval;
    int low_after;
  } cases[] = {
      {"fast-rate switch", 1, 3000.0, 400.0, 0.0, 0, 3, 0},
      {"below 50 m above 180 km/h", 0, 49.9, 180.1, 0.0, 0, 3, 0},
      {"below 50 m at 180 km/h", 0, 49.9, 180.0, 0.0, 0, 9, 1},
      {"at 50 m", 0, 50.0, 250.0, 0.0, 0, 9, 1},
      {"below 300 m sets the flag", 0, 299.9, 250.0, 0.0, 0, 9, 1},
      {"300 m from above keeps it clear", 0, 300.0, 250.0, 0.0, 0, 54, 0},
      {"between, coming down", 0, 320.0, 250.0, 0.0, 0, 54, 0},
      {"between, climbing", 0, 340.0, 250.0, 0.0, 1, 9, 1},
      {"350 m climbing keeps it", 0, 350.0, 250.0, 0.0, 1, 9, 1},
      {"above 350 m clears it", 0, 350.1, 250.0, 0.0, 1, 54, 0},
      {"flaps above 5", 0, 3000.0, 250.0, 5.1, 0, 18, 0},
      {"flaps at 5", 0, 3000.0, 250.0, 5.0, 0, 54, 0},
      {"low flag before flaps", 0, 100.0, 250.0, 45.0, 0, 9, 1},
      {"radio altimeter invalid (3000)", 0, 3000.0, 400.0, 0.0, 1, 54, 0},
      {"NaN height changes nothing", 0, kNaN, 250.0, 0.0, 1, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecorderState s{};
    s.low_alt_flag = c.low_before;
    EXPECT_EQ(sample_interval(s, c.fast, c.alt_r, c.ias, c.flaps), c.interval);
    EXPECT_EQ(s.low_alt_flag, c.low_after);
  }
}

TEST_F(Recorder, ALineEveryIntervalOfQualifyingFrames) {
  struct Case {
    const char* name;
    int fast;
    double alt_r, flaps;
    int interval;
  } cases[] = {
      {"fast", 1, 3000.0, 0.0, 3},
      {"low", 0, 200.0, 0.0, 9},
      {"flaps", 0, 3000.0, 28.0, 18},
      {"clean and high", 0, 3000.0, 0.0, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_close(s);
    s.low_alt_flag = 0;
    s.fast_rate = c.fast;
    in.alt_r = c.alt_r;
    in.flaps = c.flaps;
    frames(c.interval - 1);
    EXPECT_EQ(data_lines(), 0);
    frame();
    EXPECT_EQ(data_lines(), 1);
    frames(c.interval * 2);
    EXPECT_EQ(data_lines(), 3);
  }
}

TEST_F(Recorder, FramesThatDoNotCount) {
  struct Case {
    const char* name;
    bool time_moves, tick_moves;
    double ias_kt;  // of the frames in between; 0: exactly the minimum
    double sim_time;  // NaN: not a number in between, else as the frames give it
  } cases[] = {
      {"time stands", false, true, 200.0, 0.0},
      {"no new tick", true, false, 200.0, 0.0},
      {"IAS exactly the minimum", true, true, 0.0, 0.0},
      {"IAS not a number", true, true, kNaN, 0.0},
      {"time not a number", true, true, 200.0, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_close(s);
    s.fast_rate = 1;
    frames(2);  // opens, counts 2 of 3
    in.ias_kt = c.ias_kt;
    if (c.ias_kt == 0.0) in.ias_kt = 150.0, in.speed_min = 150.0 * 1.852;
    const double t = in.sim_time;
    for (int i = 0; i < 5; ++i) {
      if (std::isnan(c.sim_time)) {
        in.sim_time = kNaN;
        frame(false, c.tick_moves);
      } else {
        frame(c.time_moves, c.tick_moves);
      }
    }
    EXPECT_EQ(data_lines(), 0);
    if (std::isnan(c.sim_time)) in.sim_time = t;
    in.ias_kt = 200.0;
    in.speed_min = 100.0;
    frame();  // the third qualifying frame
    EXPECT_EQ(data_lines(), 1);
  }
}

// A time that is not a number adds nothing: el_time goes on from the last
// finite time.
TEST_F(Recorder, NonFiniteTimeKeepsElTimeFinite) {
  s.fast_rate = 1;
  frames(3);  // line 1 at 0.125
  for (double bad : {kNaN, std::numeric_limits<double>::infinity()}) {
    in.sim_time = bad;
    in.tick += 1;
    recorder_step(s, in);
  }
  in.sim_time = 0.0625 * 6;
  frames(3);
  ASSERT_EQ(data_lines(), 2);
  EXPECT_TRUE(std::isfinite(s.el_time));
  EXPECT_DOUBLE_EQ(s.el_time, 0.0625 * 9 - 0.0625);
  const std::string last = lines().back();
  EXPECT_EQ(last.substr(0, last.find('\t')), "0.5");
}

TEST_F(Recorder, SwitchesAndBus) {
  s.fast_rate = 1;
  frames(3);
  ASSERT_EQ(data_lines(), 1);
  // One switch off: no more lines, the file stays open.
  s.rec_power_2 = 0;
  frames(9);
  EXPECT_EQ(s.file_open, 1);
  EXPECT_EQ(data_lines(), 1);
  // Both off closes it (flag and handle), and nothing is written through it.
  s.rec_power_1 = 0;
  frame();
  EXPECT_EQ(s.file_open, 0);
  EXPECT_EQ(s.file, nullptr);
  frames(3);
  // On again: a new file, counting from the start.
  s.rec_power_1 = s.rec_power_2 = 1;
  s.sample_counter = 2;
  s.sample_pending = 1;
  frame();
  EXPECT_EQ(s.file_open, 1);
  EXPECT_EQ(s.sample_pending, 0);
  EXPECT_EQ(data_lines(), 0);
  frames(2);
  EXPECT_EQ(data_lines(), 1);
  EXPECT_EQ(lines().back().substr(0, 6), "0.125\t");
  // A bus of exactly 20.0 V is dead.
  in.bus_volts = 20.0;
  frame();
  EXPECT_EQ(s.file_open, 0);
  EXPECT_EQ(s.bus_live, 0);
  in.bus_volts = kNaN;
  frame();
  EXPECT_EQ(s.file_open, 0);
}

TEST(RecorderText, ElTime) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.125, "0.125"},        {0.1, "0.100000000"},   {0.0, "0"},
      {3.0, "3"},              {1234.5625, "1234.5625"}, {1e-05, "1e-05"},
      {1.5e-07, "1.5e-07"},    {1e300, "1e+300"},     {123456789012345.0, "1.23457e+14"},
      {kNaN, "nan"},           {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char buf[32];
    format_el_time(c.v, buf, sizeof buf - 1);
    EXPECT_STREQ(buf, c.text);
  }
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    out.push_back(line.substr(start, tab - start));
  return out;
}

TEST(RecorderText, Columns) {
  RecorderState s{};
  s.el_time = 0.125;
  RecorderInputs in{};
  in.hour = 12.9;
  in.minute = 4;
  in.second = 5;
  in.m_kurs = 5.005;
  in.kren = -1.234;
  in.tang = 2.5;
  in.alt_bar = 1234.56;
  in.alt_r = 3000.0;
  in.ias_kt = 200.0;
  in.v_y = -3.456;
  in.kolonka = -12.34;
  in.rv_event = 1000.0;
  in.met = -7.25;
  in.stabilizer = 0.05;
  in.ups_percent = 67.0;
  in.elevator = 0.01;
  in.rudder = -0.02;
  in.flaps = 28.0;
  in.cg = 0.25;
  in.n1 = 85.04;
  in.n2 = 92.0;
  in.fuel_flow = 5000.0;
  in.latitude = 5000000.0;
  in.longitude = 35184372088832.0;
  in.on_ground = 0;
  in.ap_kren = 1;
  in.ap_tang = 1;
  in.gear_down = 1;
  in.spoiler_lever = 100.5;
  in.omi = 1;
  char buf[kLineCapacity + 1];
  const std::size_t n = format_line(take_sample(s, in), buf, kLineCapacity);
  const std::string line(buf, n);
  ASSERT_EQ(line.back(), '\n');
  const std::vector<std::string> f = fields_of(line);
  ASSERT_EQ(f.size(), 31u);
  EXPECT_EQ(line.substr(line.rfind('\t')), "\t\n");
  const std::vector<std::string> expected{
      "0.125", "12:04:05", "5.00", "-1.23", "2.50", "1234.6", "3000.0", "370.4", "-3.46",
      "0.00", "0.00", "-12.3", "-1.77", "-7.2", "-1.92", "-0.57", "1.15", "28.0", "25.0",
      "85.0", "92.0", "2.268", "44.99213", "45.00000", "0", "1", "1", "0", "1", "1", "1"};
  EXPECT_EQ(f, expected);
}

TEST(RecorderText, WidthSignAndRounding) {
  struct Case {
    const char* name;
    double RecorderInputs::*field;
    double value;
    std::size_t column;  // 0-based
    const char* text;
  } cases[] = {
      {"alt_bar padded to 5", &RecorderInputs::alt_bar, 30.0, 5, " 30.0"},
      {"kolonka padded to 4", &RecorderInputs::kolonka, 0.0, 11, " 0.0"},
      {"kren keeps the sign of a small negative", &RecorderInputs::kren, -0.001, 3, "-0.00"},
      {"m_kurs rounds up to 360", &RecorderInputs::m_kurs, 359.999, 2, "360.00"},
      {"IAS in km/h", &RecorderInputs::ias_kt, 100.0, 7, "185.2"},
      {"COG rounds", &RecorderInputs::cg, 0.2549, 18, "25.5"},
      {"stab_pos sign: nose down", &RecorderInputs::stabilizer, -0.05, 14, "1.92"},
      {"latitude south", &RecorderInputs::latitude, -5000000.0, 22, "-44.99213"},
      {"longitude west", &RecorderInputs::longitude, -35184372088832.0, 23, "-45.00000"},
      {"fuel flow rounds to kg", &RecorderInputs::fuel_flow, 1.0, 21, "0.000"},
      {"el_pos positive for a nose-down elevator", &RecorderInputs::elevator, -0.1, 15, "5.73"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecorderInputs in{};
    in.*c.field = c.value;
    char buf[kLineCapacity + 1];
    const std::size_t n = format_line(take_sample(RecorderState{}, in), buf, kLineCapacity);
    const std::vector<std::string> f = fields_of(std::string(buf, n));
    ASSERT_EQ(f.size(), 31u);
    EXPECT_EQ(f[c.column], c.text);
  }
}

TEST(RecorderText, HugeAndNonFiniteValuesAreWrittenAsTheyAre) {
  Sample v{};
  v.el_time = 1e300;
  v.m_kurs = 1e300;
  v.kren = kNaN;
  v.tang = -std::numeric_limits<double>::infinity();
  v.latt = std::numeric_limits<double>::max();
  v.hour = std::numeric_limits<int>::min();
  char buf[kLineCapacity + 1];
  const std::size_t n = format_line(v, buf, kLineCapacity);
  const std::vector<std::string> f = fields_of(std::string(buf, n));
  ASSERT_EQ(f.size(), 31u);
  EXPECT_EQ(f[0], "1e+300");
  EXPECT_EQ(f[1], "-2147483648:00:00");
  EXPECT_EQ(f[2].size(), 304u);  // 301 digits, the point, two decimals
  EXPECT_EQ(f[2].substr(0, 3), "100");
  EXPECT_EQ(f[3], " nan");
  EXPECT_EQ(f[4], "-inf");
  EXPECT_EQ(f[22].size(), 309u + 6u);
}

TEST_F(Recorder, Line10001RewindsToTheHeader) {
  s.fast_rate = 1;
  for (int i = 0; i < kLinesPerPass * 3; ++i) frame();
  ASSERT_EQ(s.line_count, kLinesPerPass);
  EXPECT_EQ(data_lines(), kLinesPerPass);
  std::string before;
  {
    std::ifstream f(file(), std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    before = o.str();
  }
  const std::uintmax_t size = before.size();
  frames(3);  // line 10001 at the end, then the header at the start
  EXPECT_EQ(s.line_count, 0);
  EXPECT_GT(fs::file_size(file()), size);
  std::vector<std::string> l = lines();
  EXPECT_EQ(l[0], "#\t08_10_4_2004");
  EXPECT_EQ(l[1], kHeader2);
  EXPECT_EQ(l[2], kHeader3);
  EXPECT_EQ(l[3], "");
  // The header wrote over itself; the old lines stand until new ones come.
  EXPECT_EQ(l[4].substr(0, 6), "0.125\t");
  EXPECT_EQ(l.back().substr(0, l.back().find('\t')), "1875.125");  // line 10001 stays
  frames(3);  // the next line lands right after the header
  EXPECT_EQ(s.line_count, 1);
  l = lines();
  EXPECT_EQ(l[3], "");
  ASSERT_EQ(fields_of(l[4]).size(), 31u);
  EXPECT_EQ(l[4].substr(0, l[4].find('\t')), "1875.3125");
  // It is longer than the old first line: what follows is the torn tail of
  // the old second line.
  const std::vector<std::string> old = [&] {
    std::vector<std::string> out;
    std::istringstream text(before);
    for (std::string x; std::getline(text, x);) out.push_back(x);
    return out;
  }();
  ASSERT_GT(l[4].size(), old[4].size());
  EXPECT_LT(l[5].size(), old[5].size());
  EXPECT_EQ(old[5].substr(old[5].size() - l[5].size()), l[5]);
  EXPECT_EQ(l[6], old[6]);
  EXPECT_EQ(l.back().substr(0, l.back().find('\t')), "1875.125");
}

// What the recorder writes, gaugehost plot reads back: a wrapped file with
// the clock running gives every line but the one overwritten, in order, and
// the torn line at the pass boundary (here its cut first field, "125",
// parses) is dropped.
TEST_F(Recorder, AWrappedFileReadsBack) {
  s.fast_rate = 1;
  in.hour = 12.0;
  for (int i = 0; i < kLinesPerPass * 3 + 6; ++i) {
    const double t = in.sim_time + 0.0625;
    in.minute = std::floor(t / 60.0);
    in.second = std::floor(t - 60.0 * in.minute);
    frame();
  }
  std::ifstream f(file(), std::ios::binary);
  std::ostringstream text;
  text << f.rdbuf();
  const host::recording::Recording r = host::recording::read(text.str());
  EXPECT_EQ(r.malformed, 0);
  EXPECT_EQ(r.torn, 1);
  ASSERT_EQ(r.rows.size(), static_cast<std::size_t>(kLinesPerPass));
  EXPECT_EQ(r.rows.front()[0], 0.5);  // lines 1 and 2 are gone
  EXPECT_EQ(r.rows.back()[0], 1875.3125);
  EXPECT_EQ(r.title, "08_10_4_2004");
  for (std::size_t i = 1; i < r.rows.size(); ++i)
    ASSERT_EQ(r.rows[i][0] - r.rows[i - 1][0], 0.1875) << i;
}

TEST(RecorderPanel, GuardAndFastRate) {
  RecorderState s{};
  auto click = [&s](frame::u32 flags) {
    const frame::GuardedClick c = frame::guarded_click({s.fast_rate_guard, s.fast_rate}, flags,
                                                       false);
    s.fast_rate_guard = c.guard;
    s.fast_rate = c.sw;
    fast_rate_clicked(s, flags);
  };
  click(frame::kMouseLeft);  // closed guard: nothing
  EXPECT_EQ(s.fast_rate, 0);
  EXPECT_EQ(s.guard_countdown, 0);
  click(frame::kMouseRight);
  EXPECT_EQ(s.fast_rate_guard, 1);
  EXPECT_EQ(s.guard_countdown, kGuardFrames);
  for (int i = 0; i < 50; ++i) panel_step(s);
  click(frame::kMouseLeft);
  EXPECT_EQ(s.fast_rate, 1);
  EXPECT_EQ(s.guard_countdown, kGuardFrames);  // worked: the countdown restarts
  for (int i = 0; i < kGuardFrames - 1; ++i) panel_step(s);
  EXPECT_EQ(s.fast_rate_guard, 1);
  panel_step(s);
  EXPECT_EQ(s.fast_rate_guard, 0);  // closes itself after 90 frames
  EXPECT_EQ(s.fast_rate, 1);        // over the switch as it stands
  click(frame::kMouseRight);
  click(frame::kMouseRight);  // closed by hand: no countdown left
  EXPECT_EQ(s.fast_rate_guard, 0);
  EXPECT_EQ(s.guard_countdown, 0);
}

TEST(RecorderPanel, WheelsWrap) {
  RecorderState s{};
  wheel_step(s, 0, -1);  // 0 -> 9
  wheel_step(s, 8, +1);
  for (int i = 0; i < 6; ++i) wheel_step(s, 1, +1);  // 8 -> 4
  wheel_step(s, 9, +1);   // no such wheel
  wheel_step(s, -1, +1);
  const std::array<std::uint8_t, 9> expected{9, 4, 1, 0, 4, 2, 0, 0, 5};
  EXPECT_EQ(s.digit_wheel, expected);
  char name[64];
  file_name(s, 0, name, 63);
  EXPECT_STREQ(name, "\\gauges\\kr300v_cfg\\MSRP\\4_10_94_2005.txt");
}

TEST_F(Recorder, Lamps) {
  // Recording above the minimum: lamp 1 lit 6 frames of 15, lamp 2 6 of 16.
  s.fast_rate = 1;
  int lit[2] = {0, 0};
  for (int i = 0; i < 240; ++i) {
    frame();
    for (int k = 0; k < 2; ++k) lit[k] += lamp(s, k) == 0.0 ? 1 : 0;
    EXPECT_EQ(lamp(s, 2), 0.0);
    EXPECT_EQ(lamp(s, 3), -1.0);
  }
  EXPECT_EQ(lit[0], 240 / 15 * 6);
  EXPECT_EQ(lit[1], 240 / 16 * 6);
  // Below the minimum (no lines) both follow the open file.
  in.ias_kt = 50.0;
  for (int i = 0; i < 20; ++i) {
    frame();
    EXPECT_EQ(lamp(s, 0), 0.0);
    EXPECT_EQ(lamp(s, 1), 0.0);
  }
  // Closed: dark; the lamp test lights all four, lamp 4 only then.
  s.rec_power_1 = s.rec_power_2 = 0;
  frame();
  for (int k = 0; k < 2; ++k) EXPECT_EQ(lamp(s, k), -1.0);
  lamp_test_pressed(s);
  for (int i = 0; i < kLampTestFrames; ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(lamp(s, k), 0.0) << k;
    panel_step(s);
  }
  EXPECT_EQ(lamp(s, 3), -1.0);
  // Without the bus all are dark, in the test too.
  lamp_test_pressed(s);
  in.bus_volts = 0.0;
  frame();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(lamp(s, k), -1.0) << k;
}

}  // namespace
}  // namespace recorder
