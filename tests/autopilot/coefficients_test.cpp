// The coefficient table: its mapping onto the live gains, ap_k.dat read at
// start and on request, saved crash-safe, and the panel's steps. The file
// steps run against a simulator folder of the test's own.
#include "autopilot/coefficients.h"

#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "frame/bytes.h"
#include "frame/gauge.h"
#include "frame/numeric.h"
#include "frame/text.h"
#include "platform/platform.h"
#include "tests/platform/sim_root_hook.h"

namespace {

namespace fs = std::filesystem;
using namespace autopilot;

// These feed entries that are no number, or at the edge of the finite range.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

// The table's file bytes as a string, so saved files and overlays can be compared with it byte for
// byte.
std::string bytes_of(const CoefTable& t) {
  const CoefImage image = coef_encode(t);
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// What the panel shows for one entry.
std::string shown(const CoefState& s, int column) {
  // The buffer holds five characters and the terminator. Non-finite shown values are formatted as
  // 0, so NaN and the infinities show "    0", as the panel does.
  char buf[6];
  frame::format_value(buf, 5, "%5d", frame::finite_or(coef_shown(s, column), 0.0));
  return buf;
}

// The table the live gains give at their start values.
CoefTable default_table() {
  // A value-initialised table, so every cell that no gain maps to stays 0.
  CoefTable t{};
  coef_fill(t, GainSet{});
  return t;
}

// Each cell and each gain may appear in only one mapping, within rows 0..11 and columns 0..3. 35
// mappings are expected.
TEST(CoefficientTable, EveryMappedEntryReachesItsGainAndComesBack) {
  std::set<std::pair<int, int>> cells;
  std::set<const double*> gains;  // each gain's place in one record
  const GainSet probe{};
  for (const CoefMapping& m : coef_mappings()) {
    EXPECT_TRUE(cells.insert({m.row, m.column}).second) << m.row << "," << m.column;
    // A gain is identified by its member's address in one probe record, so two mappings naming the
    // same member collide here.
    EXPECT_TRUE(gains.insert(&(probe.*m.gain)).second) << m.row << "," << m.column;
    EXPECT_LT(m.row, 12);
    EXPECT_LT(m.column, 4) << "column 4 feeds nothing";
  }
  EXPECT_EQ(cells.size(), 35u);

  // Each entry set alone lands in its own gain and no other.
  for (const CoefMapping& m : coef_mappings()) {
    SCOPED_TRACE(std::to_string(m.row) + "," + std::to_string(m.column));
    // 37 in one cell must arrive as 37 x to_gain in its own gain and leave every other gain at its
    // start value. Filling back from the result must give 37 again, so to_gain runs both ways.
    CoefTable t = default_table();
    t[coef_index(m.row, m.column)] = 37.0;
    GainSet g{};
    coef_apply(t, g);
    EXPECT_DOUBLE_EQ(g.*m.gain, 37.0 * m.to_gain);
    for (const CoefMapping& other : coef_mappings())
      if (other.gain != m.gain) {
        EXPECT_EQ(g.*other.gain, GainSet{}.*other.gain);
      }
    CoefTable back = default_table();
    coef_fill(back, g);
    EXPECT_DOUBLE_EQ(back[coef_index(m.row, m.column)], 37.0);
  }
}

// Rows 12 and 15 lie beyond the panel's rows 0..11 and stay 0. Column 4 is 0 throughout.
TEST(CoefficientTable, TheDefaultTableAndTheDeadZonesInPercent) {
  const CoefTable t = default_table();
  const struct {
    int row, column;
    double value;
  } cases[] = {{0, 0, 3000}, {0, 1, 700}, {0, 2, 1},   {0, 3, 50},  {0, 4, 0},  {1, 3, 100},
               {2, 3, 20},   {9, 1, 28},  {10, 0, 5},  {10, 1, 5},  {10, 2, 5}, {10, 3, 0},
               {11, 0, 120}, {11, 1, -20}, {11, 2, 0}, {12, 0, 0},  {15, 4, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(t[coef_index(c.row, c.column)], c.value) << c.row << "," << c.column;

  CoefTable ten = t;
  // The dead zones are stored in percent: 10 in (10, 1) becomes 0.10 in dz_aileron, while (10, 0)
  // keeps its 5, which becomes 0.05.
  ten[coef_index(10, 1)] = 10.0;
  GainSet g{};
  coef_apply(ten, g);
  EXPECT_DOUBLE_EQ(g.dz_aileron, 0.10);
  EXPECT_DOUBLE_EQ(g.dz_elevator, 0.05);
}

// coef_apply skips NaN and both infinities, so those gains keep their start values. A finite value
// is taken however large.
TEST(CoefficientTable, EntriesThatAreNoNumberNeverReachAGain) {
  CoefTable t = default_table();
  t[coef_index(0, 0)] = kNaN;
  t[coef_index(0, 3)] = kInf;
  t[coef_index(10, 1)] = -kInf;
  t[coef_index(1, 0)] = kMax;  // finite: taken
  GainSet g{};
  coef_apply(t, g);
  EXPECT_EQ(g.kren_kp, 3000.0);
  EXPECT_EQ(g.el_ogr, 50.0);
  EXPECT_EQ(g.dz_aileron, 0.05);
  EXPECT_EQ(g.tang_kp, kMax);
}

TEST(CoefficientTable, OverlayTakesWholeLittleEndianEntriesOnly) {
  CoefTable source{};
  // Entry i holds 1000 + i, so any entry that lands in the wrong place would show.
  for (std::size_t i = 0; i < kCoefEntries; ++i) source[i] = 1000.0 + static_cast<double>(i);
  const std::string whole = bytes_of(source);
  // Entry 0 byte by byte: 1000.0 is 0x408F400000000000.
  EXPECT_EQ(std::string(whole.data(), 8), std::string("\0\0\0\0\0\x40\x8f\x40", 8));

  const struct {
    std::size_t size;
    std::size_t entries;
  } cases[] = {{0, 0}, {7, 0}, {8, 1}, {85, 10}, {639, 79}, {640, 80}, {700, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes = whole;
    // The 0x7f padding only matters beyond the encoded 640 bytes. Shorter sizes cut the string.
    bytes.resize(c.size, '\x7f');
    CoefTable t{};
    // -1 marks every entry the overlay leaves alone.
    t.fill(-1.0);
    EXPECT_EQ(coef_overlay(t, bytes), c.entries);
    for (std::size_t i = 0; i < kCoefEntries; ++i)
      ASSERT_EQ(t[i], i < c.entries ? source[i] : -1.0) << "entry " << i;
  }
}

// The label is 65 characters plus its terminator in a 66-element array. A row step only sets
// label_refresh, and the next panel frame rewrites the label.
TEST(CoefficientPanel, RowsWrapAndTheLabelKeepsItsTerminator) {
  CoefState s{};
  coef_panel_frame(s, nullptr);
  EXPECT_STREQ(s.label.data(), coef_row_label(0));
  const struct {
    int dir;
    int row;
  } steps[] = {{-1, 11}, {+1, 0}, {+1, 1}, {-1, 0}, {-1, 11}, {-1, 10}, {+1, 11}, {+1, 0}};
  for (const auto& st : steps) {
    coef_row_step(s, st.dir);
    EXPECT_EQ(s.label_refresh, 1);
    coef_panel_frame(s, nullptr);
    EXPECT_EQ(s.row, st.row);
    EXPECT_STREQ(s.label.data(), coef_row_label(st.row));
    EXPECT_EQ(std::strlen(s.label.data()), 65u);
  }
  EXPECT_EQ(s.label.size(), 66u);
  // Out-of-range rows such as 16 and -1 share one label made only of dashes and spaces.
  EXPECT_STREQ(coef_row_label(16), coef_row_label(-1));
  EXPECT_EQ(std::string(coef_row_label(16)).find_first_not_of("- "), std::string::npos);

  // A row from elsewhere wraps back into 0..11.
  s.row = 90;
  coef_row_step(s, +1);
  EXPECT_EQ(s.row, 0);
  s.row = -7;
  coef_row_step(s, -1);
  EXPECT_EQ(s.row, 11);
}

// A left click steps by 1 and a right click by 10, on the stored double. 2.7 stays fractional and
// shows only its integer part. kMax + 10 rounds back to kMax. NaN and -infinity are left
// unchanged, yet apply is still set in every case.
TEST(CoefficientPanel, EntrySteps) {
  const struct {
    double start;
    int dir;
    std::uint32_t flags;
    double after;
    const char* text;
  } cases[] = {
      {2.7, -1, frame::kMouseLeft, 2.7 - 1.0, "    1"},
      {2.7, +1, frame::kMouseRight, 2.7 + 10.0, "   12"},
      {3000.0, -1, frame::kMouseRight, 2990.0, " 2990"},
      {-0.5, -1, frame::kMouseLeft, -1.5, "   -1"},
      {kMax, +1, frame::kMouseRight, kMax, "21474"},  // held by the display's width
      {kNaN, +1, frame::kMouseLeft, kNaN, "    0"},   // refused
      {-kInf, -1, frame::kMouseRight, -kInf, "    0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    CoefState s{};
    s.row = 3;
    s.table[coef_index(3, 2)] = c.start;
    s.apply = 0;
    // Only the 2.7 case shows its value before the step.
    if (c.start == 2.7) {
      EXPECT_EQ(shown(s, 2), "    2") << "the integer part, right-aligned";
    }
    coef_entry_step(s, 2, c.dir, c.flags);
    const double v = s.table[coef_index(3, 2)];
    // The bits are compared, so the NaN case can pass and the exact double is checked.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.after));
    EXPECT_EQ(s.apply, 1);
    EXPECT_EQ(shown(s, 2), c.text);
    // The step touches only its own cell.
    for (std::size_t i = 0; i < kCoefEntries; ++i)
      if (i != coef_index(3, 2)) {
        ASSERT_EQ(s.table[i], 0.0);
      }
  }
  CoefState s{};
  // Columns 5 and -1 lie outside 0..4 and change nothing.
  coef_entry_step(s, 5, +1, frame::kMouseLeft);
  coef_entry_step(s, -1, +1, frame::kMouseLeft);
  EXPECT_EQ(s.table, CoefTable{}) << "no such column";
}

// A simulator folder of the test's own.
class CoefFile : public ::testing::Test {
 protected:
  // SetUp and TearDown work as in the panel test: the root is hooked to a random temp folder and
  // the folder is removed at the end.
  void SetUp() override {
    root = fs::temp_directory_path() / ("coef_file_" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
    platform::testing::sim_root_dir() = root.string();
  }
  void TearDown() override {
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root);
  }
  fs::path folder() const { return root / "gauges" / "kr300v_cfg" / "ap"; }
  fs::path file() const { return folder() / "ap_k.dat"; }
  void put(const std::string& bytes) const {
    fs::create_directories(folder());
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string saved() const { return platform::read_file(file().string()).value_or("<none>"); }
  // Returns NaN when the file ends before offset + 8, so a short file fails any value check.
  double saved_at(std::size_t offset) const {
    const std::string b = saved();
    if (b.size() < offset + 8) return kNaN;
    return frame::get_le_f64(reinterpret_cast<const unsigned char*>(b.data()) + offset);
  }
  // Service 14 and one frame's end.
  void start() {
    // coef_start, then one end of frame as ABSU_sys would run it. The second call runs any reload
    // that the start requested.
    coef_start(s, g);
    coef_end_of_frame(s, g);
  }
  void save() {
    // One panel frame both writes the file and counts the save lamp down once.
    s.save_request = 1;
    coef_panel_frame(s);
  }

  fs::path root;
  CoefState s{};
  GainSet g{};
};

// With no file, the table comes from the live gains and the load lamp stays 0.
TEST_F(CoefFile, NoFileStartsFromTheLiveGainsAndSavesThem) {
  start();
  EXPECT_EQ(s.table, default_table());
  EXPECT_EQ(s.load_lamp, 0) << "nothing read";
  const char* row0[] = {" 3000", "  700", "    1", "   50", "    0"};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(shown(s, c), row0[c]);

  save();
  EXPECT_EQ(s.save_request, 0);
  EXPECT_EQ(s.save_lamp, 17) << "set to 18 and counted down in the same frame";
  ASSERT_EQ(saved().size(), 640u);
  EXPECT_EQ(saved(), bytes_of(default_table()));
  EXPECT_EQ(saved_at(0), 3000.0);
  EXPECT_EQ(saved_at(408), 5.0);
  EXPECT_EQ(saved_at(440), 120.0);
  EXPECT_EQ(saved_at(448), -20.0);
  std::set<std::size_t> mapped;
  for (const CoefMapping& m : coef_mappings()) mapped.insert(coef_index(m.row, m.column));
  // Every unmapped entry is saved with all bits zero.
  for (std::size_t i = 0; i < kCoefEntries; ++i) {
    if (mapped.count(i) == 0) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(saved_at(i * 8)), 0u) << "unmapped entry " << i;
    }
  }
  // The lamp drops by one in each panel frame: 17 frames bring it from 17 to 0.
  for (int k = 0; k < 17; ++k) coef_panel_frame(s);
  EXPECT_EQ(s.save_lamp, 0);

  // With no file a later start fills from the gains as they are then.
  fs::remove(file());
  // With no file, start takes the gains as they are then, here 2500, and leaves them unchanged.
  g.kren_kp = 2500.0;
  start();
  EXPECT_EQ(s.table[coef_index(0, 0)], 2500.0);
  EXPECT_EQ(g.kren_kp, 2500.0);
}

TEST_F(CoefFile, AFileAtStartAndOnReload) {
  CoefTable file_table = default_table();
  file_table[coef_index(10, 1)] = 10.0;
  file_table[coef_index(0, 0)] = 4000.0;
  put(bytes_of(file_table));
  // The file's 10 percent dead zone and 4000 reach the gains at start.
  start();
  EXPECT_EQ(s.table, file_table);
  EXPECT_DOUBLE_EQ(g.dz_aileron, 0.10);
  EXPECT_EQ(g.kren_kp, 4000.0);
  // The end of frame in start() read the file again and lit the load lamp at 18. Each further end
  // of frame takes one off.
  EXPECT_EQ(s.load_lamp, 18) << "the first frame reads the file again";
  for (int k = 0; k < 17; ++k) coef_end_of_frame(s, g);
  EXPECT_EQ(s.load_lamp, 1);
  coef_end_of_frame(s, g);
  EXPECT_EQ(s.load_lamp, 0);

  // A panel edit reaches the gains at the next frame, and a reload undoes it.
  s.row = 0;
  // A right click raises 4000 to 4010, which the next end of frame applies. The reload then puts
  // the file's 4000 back and clears the request.
  coef_entry_step(s, 0, +1, frame::kMouseRight);
  coef_end_of_frame(s, g);
  EXPECT_EQ(g.kren_kp, 4010.0);
  s.reload_request = 1;
  coef_end_of_frame(s, g);
  EXPECT_EQ(g.kren_kp, 4000.0);
  EXPECT_EQ(s.reload_request, 0);

  // The file gone: a reload changes nothing and leaves the lamp dark.
  fs::remove(file());
  coef_entry_step(s, 0, +1, frame::kMouseLeft);
  s.reload_request = 1;
  for (int k = 0; k < 18; ++k) coef_end_of_frame(s, g);
  coef_end_of_frame(s, g);
  EXPECT_EQ(s.load_lamp, 0);
  EXPECT_EQ(g.kren_kp, 4001.0);
}

TEST_F(CoefFile, ShortFilesOverlayTheirWholeEntries) {
  // The file's entries are 7000 + i; the current table's 100 + i.
  CoefTable marks{};
  // Entry i of the file holds 7000 + i.
  for (std::size_t i = 0; i < kCoefEntries; ++i) marks[i] = 7000.0 + static_cast<double>(i);
  const struct {
    std::size_t size;
    std::size_t entries;  // whole entries read
    int lamp;
  } cases[] = {{85, 10, 0}, {7, 0, 0}, {0, 0, 0}, {640, 80, 18}, {900, 80, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes = bytes_of(marks);
    bytes.resize(c.size, '\x55');
    put(bytes);

    // At start: the live gains under the entries read (no entry stays 0).
    s = CoefState{};
    g = GainSet{};
    coef_start(s, g);
    for (std::size_t i = 0; i < kCoefEntries; ++i)
      ASSERT_EQ(s.table[i], i < c.entries ? marks[i] : default_table()[i]) << "entry " << i;
    // (0, 3) is entry 3, so only reads of at least 4 entries replace its 50.
    EXPECT_EQ(s.table[coef_index(0, 3)], c.entries > 3 ? 7003.0 : 50.0) << "el_ogr";

    // On reload: over the table as it is.
    for (std::size_t i = 0; i < kCoefEntries; ++i) s.table[i] = 100.0 + static_cast<double>(i);
    s.apply = 0;
    s.load_lamp = 0;
    s.reload_request = 1;
    g = GainSet{};
    coef_end_of_frame(s, g);
    for (std::size_t i = 0; i < kCoefEntries; ++i)
      ASSERT_EQ(s.table[i], i < c.entries ? marks[i] : 100.0 + static_cast<double>(i))
          << "entry " << i;
    EXPECT_EQ(s.load_lamp, c.lamp);
    // Applied when anything was read; a read of no whole entry is a missing file.
    EXPECT_EQ(g.kren_kp, c.entries > 0 ? 7000.0 : 3000.0);
    EXPECT_EQ(g.x_ny_1, c.entries > 55 ? 7055.0 : (c.entries > 0 ? 155.0 : 120.0));
  }
}

TEST_F(CoefFile, ANaNEntryIsKeptAndSavedButLeavesItsGain) {
  CoefTable t = default_table();
  // A NaN whose payload must survive the round trip unchanged.
  const double nan_with_payload = std::bit_cast<double>(std::uint64_t{0x7ff80000deadbeefULL});
  t[coef_index(0, 0)] = nan_with_payload;
  t[coef_index(10, 1)] = kInf;
  put(bytes_of(t));
  // The NaN in (0, 0) is not applied, so kren_kp keeps 2222. The infinity in (10, 1) leaves
  // dz_aileron at 0.05.
  g.kren_kp = 2222.0;
  start();
  EXPECT_EQ(g.kren_kp, 2222.0);
  EXPECT_EQ(g.dz_aileron, 0.05);
  EXPECT_EQ(shown(s, 0), "    0");
  save();
  EXPECT_EQ(saved(), bytes_of(t)) << "kept bit for bit";
}

TEST_F(CoefFile, RowsTheScreenCannotReachSurviveASave) {
  std::string bytes = bytes_of(default_table());
  // Entries 60..79 (rows 12..15, bytes 480..639) get a byte pattern, and entry 4 one altered byte.
  // No panel row can show them.
  for (std::size_t i = coef_index(12, 0) * 8; i < 640; ++i) bytes[i] = static_cast<char>(i * 7);
  bytes[4 * 8 + 3] = '\x11';  // (0, 4): unmapped
  put(bytes);
  start();
  // Thirty row steps and a step at column 0 make an edit, so the save writes a changed table.
  for (int k = 0; k < 30; ++k) coef_row_step(s, +1);
  coef_entry_step(s, 0, +1, frame::kMouseLeft);
  coef_end_of_frame(s, g);
  save();
  const std::string after = saved();
  ASSERT_EQ(after.size(), 640u);
  EXPECT_EQ(after.substr(coef_index(12, 0) * 8), bytes.substr(coef_index(12, 0) * 8));
  EXPECT_EQ(after.substr(32, 8), bytes.substr(32, 8));
}

TEST_F(CoefFile, XNy1SavedAsZeroReadsBackAs120) {
  CoefTable t = default_table();
  t[coef_index(11, 0)] = 0.0;
  put(bytes_of(t));
  // A stored 0 in (11, 0) is read as 120, both at start and on the reload that follows.
  coef_start(s, g);
  EXPECT_EQ(s.table[coef_index(11, 0)], 120.0) << "at start";
  s.table[coef_index(11, 0)] = 55.0;
  coef_end_of_frame(s, g);  // the start's reload
  EXPECT_EQ(s.table[coef_index(11, 0)], 120.0) << "after a reload";
  EXPECT_EQ(g.x_ny_1, 120.0);

  // A panel step to 0 shows 120 after the next frame of ABSU_sys.
  s.row = 11;
  // Twelve right-click decrements take 120 to 0. The table keeps the 0 until the next end of frame
  // turns it into 120.
  for (int k = 0; k < 12; ++k) coef_entry_step(s, 0, -1, frame::kMouseRight);
  EXPECT_EQ(s.table[coef_index(11, 0)], 0.0);
  coef_end_of_frame(s, g);
  EXPECT_EQ(s.table[coef_index(11, 0)], 120.0);
  EXPECT_EQ(g.x_ny_1, 120.0);
}

// After a failed save the lamp stays dark and the request is cleared.
TEST_F(CoefFile, AFailedSaveKeepsTheLampDarkAndTheOldFile) {
  start();
  // The ap folder is a plain file: no folder, no file.
  fs::create_directories(folder().parent_path());
  std::ofstream(folder(), std::ios::binary) << "not a folder";
  save();
  EXPECT_EQ(s.save_lamp, 0);
  EXPECT_EQ(s.save_request, 0);
  EXPECT_EQ(platform::read_file(folder().string()).value_or(""), "not a folder");
  fs::remove(folder());

  // The final replace fails (the old file may not be replaced): it stays
  // byte for byte, and the lamp dark.
  const std::string old = std::string(640, '\x42');
  put(old);
  const int fd = ::open(file().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  // The comma expression sets the immutable bit only after the get succeeds. The result is then
  // whether the set succeeded.
  const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (immutable) {
    s.table[0] = 1.0;
    save();
    EXPECT_EQ(s.save_lamp, 0);
    // The flag is cleared before the descriptor closes, so TearDown can remove the file.
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
  // The skip comes only after the descriptor is closed.
  if (!immutable) GTEST_SKIP() << "no immutable files here: the failed replace is not tried";
  EXPECT_EQ(saved(), old);
  // The failed replace must leave no other file in the folder.
  for (const auto& e : fs::directory_iterator(folder()))
    EXPECT_EQ(e.path().filename(), "ap_k.dat") << "no temporary left";
}

}  // namespace
