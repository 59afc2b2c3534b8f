// The service panel through the module: ABSU_sys reads ap_k.dat at service
// 14 and applies it in its frame, AP_Service shows the selected row and
// carries out the save, the icon and the close area open and close window
// 12800. A simulator folder of the test's own, no file in it at first.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "autopilot/absu_laws.h"
#include "autopilot/coefficients.h"
#include "frame/bytes.h"
#include "frame/gauge.h"
#include "platform/platform.h"
#include "systems/state.h"
#include "tests/navcomplex/module_fixture.h"
#include "tests/platform/sim_root_hook.h"

namespace {

namespace fs = std::filesystem;
using namespace frame;
using namespace frame::testing;

// The loops visit these gauges in this order at every service, so within one frame ABSU_sys runs
// before AP_Service and AP_Service_Icon.
constexpr const char* kGauges[] = {"ABSU_sys", "AP_Service", "AP_Service_Icon"};

// Installed as the host's trigger_key_event in SetUp: it records each id and value pair in
// events() and returns 0.
u32 GAU_CALL key_event(u32 id, u32 value) {
  events().emplace_back(id, value);
  return 0;
}

class CoefPanel : public ModuleGauges {
 protected:
  // Every shared record is reset and the simulator root is pointed at an empty folder before the
  // install, initialize and connect-window services, so the start-up read sees no file and no
  // state from an earlier test.
  void SetUp() override {
    fake.table()->trigger_key_event = key_event;
    connect(lookup_with_bound);
    systems() = SystemsState{};
    autopilot::coefficients() = autopilot::CoefState{};
    autopilot::gains() = autopilot::GainSet{};
    events().clear();
    // The random suffix gives each run its own folder under the temp directory.
    root = fs::temp_directory_path() / ("coef_panel_" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
    platform::testing::sim_root_dir() = root.string();
    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow})
      for (const char* g : kGauges) service(g, code);
  }
  // The gauges are killed before the root is unhooked and the folder removed.
  void TearDown() override {
    for (const char* g : kGauges) service(g, kPreKill);
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root);
  }
  // One frame is 1/18 s: the time goes into vars()[604] before each gauge's update service.
  void frame() {
    sim_time += 1.0 / 18.0;
    vars()[604] = sim_time;
    for (const char* g : kGauges) service(g, kPreUpdate);
  }
  // All five entry texts of the shown row, column 4 included.
  std::vector<std::string> row() const {
    std::vector<std::string> r;
    for (int c = 0; c < 5; ++c) r.push_back(text("AP_Service", "entry" + std::to_string(c)));
    return r;
  }
  fs::path file() const { return root / "gauges" / "kr300v_cfg" / "ap" / "ap_k.dat"; }

  fs::path root;
  double sim_time = 0.0;
};

using Row = std::vector<std::string>;

// The first frame shows row 0 at the live gains' start values. Each later step clicks an area
// before its frame, and the text is checked after it: from row 0 a decrement wraps to 11, and from
// 11 an increment wraps to 0.
TEST_F(CoefPanel, WithoutAFileTheRowsShowTheLiveGainsAndWrap) {
  frame();
  const struct {
    const char* area;  // clicked before the frame ("": none)
    int row;
    Row entries;
  } steps[] = {
      {"", 0, {" 3000", "  700", "    1", "   50", "    0"}},
      {"row_dec", 11, {"  120", "  -20", "    0", "    0", "    0"}},
      {"row_dec", 10, {"    5", "    5", "    5", "    0", "    0"}},
      {"row_inc", 11, {"  120", "  -20", "    0", "    0", "    0"}},
      {"row_inc", 0, {" 3000", "  700", "    1", "   50", "    0"}},
      {"row_inc", 1, {"  150", "   30", "   50", "  100", "    0"}},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.row);
    if (*st.area != '\0') click("AP_Service", st.area);
    frame();
    EXPECT_EQ(text("AP_Service", "label"), autopilot::coef_row_label(st.row));
    EXPECT_EQ(row(), st.entries);
  }
  // The load lamp reads -1 while it is dark.
  EXPECT_EQ(value("AP_Service", "lamp_load"), -1.0) << "nothing was read";
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(CoefPanel, StepsReachTheGainsAndTheSaveWritesTheTable) {
  frame();
  // The two decrements wrap 0 to 11, then 11 to 10.
  for (int k = 0; k < 2; ++k) click("AP_Service", "row_dec");  // row 10
  // A right click steps by 10. Entry 1 of row 10 goes from 5 to 15 percent, which reaches the gain
  // as 0.15.
  click("AP_Service", "entry1_inc", kMouseRight);
  frame();
  EXPECT_DOUBLE_EQ(autopilot::gains().dz_aileron, 0.15);
  EXPECT_EQ(row()[1], "   15");

  for (int k = 0; k < 2; ++k) click("AP_Service", "row_inc");  // row 0
  click("AP_Service", "entry0_inc", kMouseRight);
  // The count of 2 clicks twice: 50 - 10 - 10 = 30.
  click("AP_Service", "entry3_dec", kMouseRight, 2);
  frame();
  EXPECT_EQ(row(), (Row{" 3010", "  700", "    1", "   30", "    0"}));
  EXPECT_EQ(autopilot::gains().kren_kp, 3010.0);
  EXPECT_EQ(autopilot::gains().el_ogr, 30.0);

  click("AP_Service", "save");
  frame();
  EXPECT_EQ(value("AP_Service", "lamp_save"), 0.0);
  // The file holds 80 doubles of 8 bytes. Entry (row, column) starts at (row x 5 + column) x 8, so
  // 24 is (0, 3) and 408 is (10, 1).
  const std::string bytes = platform::read_file(file().string()).value_or("");
  ASSERT_EQ(bytes.size(), 640u);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  EXPECT_EQ(get_le_f64(p + 0), 3010.0);
  EXPECT_EQ(get_le_f64(p + 24), 30.0);
  EXPECT_EQ(get_le_f64(p + 408), 15.0);
  // Lit in the save frame and 16 more, dark in the 18th.
  for (int k = 0; k < 16; ++k) frame();
  EXPECT_EQ(value("AP_Service", "lamp_save"), 0.0);
  frame();
  EXPECT_EQ(value("AP_Service", "lamp_save"), -1.0) << "lit 17 frames";

  // An edit not saved is undone by the load, which lights its lamp.
  click("AP_Service", "entry0_dec");
  // A left click steps by 1: 3010 becomes 3009.
  frame();
  EXPECT_EQ(autopilot::gains().kren_kp, 3009.0);
  click("AP_Service", "load");
  frame();
  EXPECT_EQ(autopilot::gains().kren_kp, 3010.0);
  EXPECT_EQ(value("AP_Service", "lamp_load"), 0.0);

  // A new start (attach) reads the saved values.
  autopilot::gains() = autopilot::GainSet{};
  // The connect-window service alone, on the reset gains, reads the saved file back into them.
  service("ABSU_sys", kConnectWindow);
  frame();
  EXPECT_EQ(autopilot::gains().kren_kp, 3010.0);
  EXPECT_DOUBLE_EQ(autopilot::gains().dz_aileron, 0.15);
}

// No frame is run: the clicks alone send the open and close events, each with 12800.
TEST_F(CoefPanel, TheIconOpensAndCloseClosesWindow12800) {
  click("AP_Service_Icon", "open");
  click("AP_Service", "close");
  EXPECT_EQ(sent(66507), std::vector<u32>{12800});
  EXPECT_EQ(sent(66508), std::vector<u32>{12800});
}

}  // namespace
