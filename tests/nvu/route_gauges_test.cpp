// VirtNav inside the airliner module, driven through its records as the
// host drives it: route files in a simulator folder of the test's own, the
// navigation computer's panels and the short-range system's channel knobs
// showing what the editor entered, the flight notices as another module's
// registered names, and the route plan written with the flight.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "frame/exchanger.h"
#include "frame/gauge.h"
#include "frame/host.h"
#include "nav/diss.h"
#include "nav/nvu.h"
#include "nav/nvu_panels.h"
#include "nav/route.h"
#include "nav/route_editor.h"
#include "nav/svs.h"
#include "nav/tks.h"
#include "platform/platform.h"
#include "radio/rsbn.h"
#include "systems/state.h"
#include "tests/navcomplex/module_fixture.h"
#include "tests/platform/sim_root_hook.h"

namespace {
// Read by the module through gaugehost_perf_counter. frame() advances it by 555556 ticks, about
// 1/18 s at 10^7 ticks per second.
std::int64_t g_counter = 0;  // the host's high-resolution counter, 10^7 per second
}  // namespace

// C linkage with default visibility exports the symbol under its plain name, so the loaded module
// can resolve it in the test binary.
extern "C" __attribute__((visibility("default"))) std::int64_t gaugehost_perf_counter() {
  return g_counter;
}
extern "C" __attribute__((visibility("default"))) std::int64_t gaugehost_perf_frequency() {
  return 10'000'000;
}

namespace {

namespace fs = std::filesystem;
using namespace frame;
using namespace frame::testing;

// Put into a used array of a route to make its file refused.
constexpr double kNaNValue = std::numeric_limits<double>::quiet_NaN();

// The route of nvu_dat_3.dat: three legs, a beacon on the first.
nav::Route fixture_route() {
  // This route is written as nvu_dat_3.dat in SetUp, and the tests compare against it.
  nav::Route r;
  r.count = 3;
  r.z[1] = 1.5;
  r.len[1] = 120.0;
  r.zpu[1] = 45.0;
  r.lur[1] = 12;
  r.beacon_ok[1] = 1;
  r.beacon_s[1] = -30.0;
  r.beacon_z[1] = 4.0;
  r.map_angle[1] = 10.0;
  r.rsbn_channel[1] = 35;
  r.len[2] = 80.0;
  r.z[2] = -2.0;
  r.zpu[2] = 100.0;
  return r;
}

// Encodes into a zeroed image, so the file gets all 4096 bytes, with zeros in the bytes of no
// field.
std::string bytes_of(const nav::Route& r) {
  nav::RouteImage image{};
  nav::route_encode(r, image);
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// Copies at most 4096 bytes of the file into a zeroed image. Short files therefore read zeros past
// their end, and longer ones are cut.
double double_at(const std::string& bytes, std::size_t offset) {
  nav::RouteImage image{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
  return nav::route_get(image, offset);
}

class VirtNavGauges : public ModuleGauges {
 protected:
  // Resets every global state block first, so no test sees another test's route, panels or radio.
  // It then builds a private simulator folder holding route file 3. Finally each service code goes
  // to every gauge before the next code is sent: install, then initialize, then connect window.
  void SetUp() override {
    connect(lookup_with_bound);
    systems() = SystemsState{};
    nav::nvu() = nav::NvuState{};
    nav::nvu_panel() = nav::NvuPanel{};
    nav::tks() = nav::TksState{};
    nav::tks_panel() = nav::TksPanel{};
    nav::diss() = nav::DissState{};
    nav::svs() = nav::SvsState{};
    radio::rsbn() = radio::RsbnState{};
    nav::route_editor() = nav::RouteEditor{};

    // The process id in the name keeps concurrent test processes apart. remove_all clears whatever
    // an earlier run left behind.
    root_ = fs::temp_directory_path() / ("virtnav_" + std::to_string(platform::process_id()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "gauges" / "Kr300v_cfg");
    // The trailing slash is part of the root string the module is given.
    platform::testing::sim_root_dir() = root_.string() + "/";
    write_route(3, bytes_of(fixture_route()));

    for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow})
      for (const char* g : kGauges) service(g, code);
  }
  void TearDown() override {
    // Every gauge is killed before the exchanger is closed, and only then are the root hook and
    // the folder removed.
    for (const char* g : kGauges) service(g, kPreKill);
    exchanger_close();
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root_);
  }

  // Every frame and every service code reach the gauges in this order.
  static constexpr const char* kGauges[] = {
      "AZS_DISS_PIT",   "AZS_SVS_PIT",    "SVS_Control",    "TKS_sys",        "NVU_Sys",
      "NVU_V51_Pult",   "NVU_V140_Pult",  "NVU_V52_1_Pult", "NVU_V52_2_Pult", "RSBN_SYS",
      "RSBN_Pult",      "VirtNav",
  };

  void frame() {
    // 555556 ticks per frame match the 1/18 s added to the simulated time written into host
    // variable 604.
    g_counter += 555'556;
    sim_time_ += 1.0 / 18.0;
    vars()[604] = sim_time_;
    for (const char* g : kGauges) service(g, kPreUpdate);
  }
  // Runs n full frames in a row.
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  fs::path route_path(int n) const {
    // Route file n lives at gauges/Kr300v_cfg/nvu_dat_<n>.dat under the private root.
    return root_ / "gauges" / "Kr300v_cfg" / ("nvu_dat_" + std::to_string(n) + ".dat");
  }
  fs::path plan_path() const { return root_ / "gauges" / "Kr300v_cfg" / "flight" / "flight_vnav.dat"; }
  void write_route(int n, const std::string& bytes) const {
    // Creates or truncates the file; empty bytes leave an empty file that still exists.
    std::ofstream(route_path(n), std::ios::binary) << bytes;
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads the whole file, or gives "" when it cannot be opened.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<double> drums(std::string_view gauge, const std::string& field) {
    std::vector<double> v;
    // A drum field has four values, <field>_d0 to <field>_d3, one per digit.
    for (int k = 0; k < 4; ++k) v.push_back(value(gauge, field + "_d" + std::to_string(k)));
    return v;
  }
  // The text of the tooltip `text`'s first argument; "" when absent.
  static std::string tooltip_argument(std::string_view text) {
    GaugeHeader* h = header("VirtNav");
    // Walks VirtNav's mouse areas up to the end marker and takes the first tooltip whose handler
    // holds exactly this text. It then calls that tooltip's string callback to get the text of the
    // first argument.
    for (MouseArea* a = h->mouse_areas; a->kind != kAreaEnd; ++a) {
      if (a->kind != kAreaTooltip || text != static_cast<const char*>(a->handler)) continue;
      auto* arg = static_cast<TooltipArg*>(a->arg);
      if (!arg || !arg->string) return "";
      return arg->string(0.0, 0, nullptr, &arg->var, h);
    }
    return "";
  }
  // File 3 read and its first leg entered with the computer on.
  void enter_fixture() {
    // Two increments take the file number from 1 to 3; the file is read on the next frame.
    click("VirtNav", "file_number_inc", kMouseLeft, 2);
    click("VirtNav", "load_file_request");
    frame();
    click("NVU_V51_Pult", "nvu_power_switch");
    // The computer reports power only after two frames following the switch.
    frames(2);
    ASSERT_EQ(nav::nvu().powered, 1);
    click("VirtNav", "load_leg_request");
    frame();
  }
  std::vector<std::string> leftover_temporaries() const {
    std::vector<std::string> found;
    // Any file anywhere under the root with ".tmp." in its name counts, so a save that leaves a
    // temporary behind is caught.
    for (const auto& e : fs::recursive_directory_iterator(root_))
      if (e.path().filename().string().find(".tmp.") != std::string::npos)
        found.push_back(e.path().string());
    return found;
  }
  // Another module's notice.
  void publish_notices() {
    // Binds the names to this fixture's doubles, so assigning load_notice_ or save_notice_ changes
    // what the module reads on the next frame.
    fake.publish("PP_ABSU_LOAD_FLIGHT", &load_notice_, kVarDouble);
    fake.publish("PP_ABSU_SAVE_FLIGHT", &save_notice_, kVarDouble);
  }

  fs::path root_;
  double sim_time_ = 0.0;
  double load_notice_ = 0.0;
  double save_notice_ = 0.0;
};

TEST_F(VirtNavGauges, ControlsDisplaysAndLampsCarryTheirLabels) {
  for (const char* a : {"leg_index_dec", "leg_index_inc", "file_number_dec", "file_number_inc",
                        "load_file_request", "load_leg_request", "auto_enter", "lat_auto",
                        "arrival_mode", "realign_angle_dec", "realign_angle_inc", "realign"})
    EXPECT_NE(area("VirtNav", a), nullptr) << a;
  // Every lamp starts at -1, which is off; 0 is on.
  for (const char* l : {"lamp_file_read", "lamp_data_entered", "lamp_auto_enter", "lamp_lat_auto",
                        "lamp_rsbn_correction", "lamp_arrival_mode", "lamp_realigned",
                        "lamp_guard"})
    EXPECT_EQ(value("VirtNav", l), -1.0) << l;
  EXPECT_EQ(text("VirtNav", "leg_index"), " 0");
  // The file number starts at 1, right-aligned in three characters.
  EXPECT_EQ(text("VirtNav", "file_number"), "  1");
  EXPECT_EQ(text("VirtNav", "realign_angle"), " 0.0");
  EXPECT_EQ(tooltip_argument("RSBN correction mode (%1!s!)"), "prohibited");
  EXPECT_EQ(tooltip_argument("TKS alignment longitude (%1!s!)"), "departure");
}

// The route of nvu_dat_3.dat on the panels: V-52 counts tenths of metres
// times 0.1 by default (nvu_v52_100 0), one drum value per digit.
TEST_F(VirtNavGauges, FixtureRouteReachesTheComputerAndItsPanels) {
  // Two increments from 1 give file 3.
  click("VirtNav", "file_number_inc", kMouseLeft, 2);
  EXPECT_EQ(text("VirtNav", "file_number"), "  3");
  click("VirtNav", "load_file_request");
  // The click alone lights the lamp, before any frame runs.
  EXPECT_EQ(value("VirtNav", "lamp_file_read"), 0.0);
  frame();
  EXPECT_EQ(value("VirtNav", "lamp_file_read"), 0.0);
  EXPECT_EQ(text("VirtNav", "leg_index"), " 1");
  click("NVU_V51_Pult", "nvu_power_switch");
  frames(2);
  ASSERT_EQ(nav::nvu().powered, 1);
  click("VirtNav", "load_leg_request");
  EXPECT_EQ(value("VirtNav", "lamp_data_entered"), 0.0);
  frame();

  // len[1] = 120 shows as 0, 200, 100, 0 at the default scale. Setting the scale to 1.0 at the end
  // moves it one drum along.
  EXPECT_EQ(drums("NVU_V52_1_Pult", "s_neg"), (std::vector<double>{0, 200, 100, 0}));
  EXPECT_EQ(drums("NVU_V52_1_Pult", "z_pos"), (std::vector<double>{150, 0, 0, 0}));
  EXPECT_EQ(drums("NVU_V52_1_Pult", "s_aux_neg"), (std::vector<double>{0, 300, 0, 0}));
  EXPECT_EQ(drums("NVU_V52_1_Pult", "z_aux_pos"), (std::vector<double>{400, 0, 0, 0}));
  EXPECT_EQ(drums("NVU_V52_2_Pult", "s_aux_neg"), (std::vector<double>{0, 800, 0, 0}));
  EXPECT_EQ(drums("NVU_V52_2_Pult", "z_aux_neg"), (std::vector<double>{200, 0, 0, 0}));
  EXPECT_EQ(drums("NVU_V140_Pult", "zpu_1"), (std::vector<double>{0, 500, 400, 0}));
  EXPECT_EQ(drums("NVU_V140_Pult", "zpu_2"), (std::vector<double>{0, 0, 0, 100}));
  // fixture_route gives leg 1 lur 12 and a beacon.
  EXPECT_EQ(nav::nvu_panel().lur_select, 2);
  EXPECT_EQ(radio::rsbn().map_angle_deg, 10.0);
  EXPECT_EQ(value("VirtNav", "lamp_rsbn_correction"), 0.0);
  EXPECT_EQ(tooltip_argument("RSBN correction mode (%1!s!)"), "approved");

  // The beacon channel overrides the knobs for 40 frames; they keep it.
  frame();
  // The first frame after entry puts channel 35 on the knobs as 3 and 5.
  EXPECT_EQ(radio::rsbn().channel_tens, 3);
  EXPECT_EQ(radio::rsbn().channel_units, 5);
  frames(40);
  // After the 40 frames the route channel is cleared, yet the knobs keep 35.
  EXPECT_EQ(radio::rsbn().route_channel, 0);
  EXPECT_EQ(radio::rsbn().channel_tens, 3);
  EXPECT_EQ(radio::rsbn().channel_units, 5);
  // Both lamps go off again by this point.
  EXPECT_EQ(value("VirtNav", "lamp_file_read"), -1.0);
  EXPECT_EQ(value("VirtNav", "lamp_data_entered"), -1.0);

  // The scale is read when the drums are read, so the display changes without entering the leg
  // again.
  systems().config.nvu_scale = 1.0;  // nvu_v52_100 = 1: metres
  EXPECT_EQ(drums("NVU_V52_1_Pult", "s_neg"), (std::vector<double>{0, 0, 200, 100}));
}

TEST_F(VirtNavGauges, RouteFilesOfEveryKind) {
  // Every variant has five legs. huge_count differs only in its realignment angle, -1e300.
  nav::Route five = fixture_route();
  five.count = 5;
  five.len[1] = 60.0;
  const std::string good = bytes_of(five);
  nav::Route bad = five;
  bad.zpu[7] = kNaNValue;
  nav::Route huge = five;
  huge.len[31] = 1e6;
  nav::Route huge_count = five;
  huge_count.realign_angle = -1e300;

  struct Case {
    const char* what;
    int file;
    std::string bytes;  // written when `exists`
    bool exists;
    bool read;
    int count;
    double len1;
  };
  // Each case loads file 3 and steps to leg 2 first. A read then shows as lamp on, leg 1 and the
  // new count. A refused or missing file leaves the lamp off, leg 2 and file 3's route. Empty and
  // header-only files are read, but len[1] keeps file 3's 120.
  const Case cases[] = {
      {"missing", 4, "", false, false, 3, 120.0},
      {"empty", 5, "", true, true, 3, 120.0},
      {"header only", 6, good.substr(0, 16), true, true, 5, 120.0},
      {"whole", 7, good, true, true, 5, 60.0},
      {"NaN in a used array", 8, bytes_of(bad), true, false, 3, 120.0},
      {"huge length", 9, bytes_of(huge), true, false, 3, 120.0},
      {"huge angle", 10, bytes_of(huge_count), true, false, 3, 120.0},
      {"megabytes behind a route", 11, good + std::string(3 << 20, '\xff'), true, true, 5, 60.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_route(3, bytes_of(fixture_route()));
    nav::route_editor().file_number = 3;
    click("VirtNav", "load_file_request");
    frame();
    ASSERT_EQ(nav::route_editor().route.count, 3);
    click("VirtNav", "leg_index_inc");  // leg 2

    // A missing case writes nothing, so file 4 does not exist.
    if (c.exists) write_route(c.file, c.bytes);
    nav::route_editor().file_number = c.file;
    click("VirtNav", "load_file_request");
    frame();
    EXPECT_EQ(value("VirtNav", "lamp_file_read"), c.read ? 0.0 : -1.0);
    EXPECT_EQ(text("VirtNav", "leg_index"), c.read ? " 1" : " 2");
    EXPECT_EQ(nav::route_editor().route.count, c.count);
    EXPECT_EQ(nav::route_editor().route.len[1], c.len1);
    frames(10);
  }
}

TEST_F(VirtNavGauges, AFolderOrAFileNumberOutOfRangeIsNoFile) {
  // File 4 is made a directory, so opening it as a route must fail like a missing file.
  fs::create_directories(route_path(4));
  // Numbers 0, 21 and -1 are refused the same way, leaving the leg at 0 and the lamp off.
  for (int file : {4, 0, 21, -1}) {
    SCOPED_TRACE(file);
    nav::route_editor().file_number = file;
    click("VirtNav", "load_file_request");
    frame();
    EXPECT_EQ(value("VirtNav", "lamp_file_read"), -1.0);
    EXPECT_EQ(nav::route_editor().leg_index, 0);
  }
}

TEST_F(VirtNavGauges, AutoEnterBlocksTheButtonsAndEntersAfterEachLegChange) {
  enter_fixture();
  // With auto entry on, none of the four buttons below changes the editor's state.
  click("VirtNav", "auto_enter");
  EXPECT_EQ(value("VirtNav", "lamp_auto_enter"), 0.0);
  for (const char* a : {"leg_index_inc", "file_number_inc", "load_file_request", "load_leg_request"})
    click("VirtNav", a);
  EXPECT_EQ(nav::route_editor().leg_index, 1);
  EXPECT_EQ(nav::route_editor().file_number, 3);
  EXPECT_EQ(nav::route_editor().load_file_request, 0);
  EXPECT_EQ(nav::route_editor().load_leg_request, 0);

  // After a leg switch the next leg is entered only on the 37th frame. Leg 2 has no beacon, so the
  // beacon-derived settings are cleared.
  nav::nvu().leg_switched = 1;
  frames(36);
  EXPECT_EQ(text("VirtNav", "leg_index"), " 1");
  frame();
  EXPECT_EQ(text("VirtNav", "leg_index"), " 2");
  EXPECT_EQ(nav::nvu().leg_switched, 0);
  EXPECT_EQ(nav::nvu_panel().lur_select, 0);
  EXPECT_EQ(value("VirtNav", "lamp_rsbn_correction"), -1.0);
  EXPECT_EQ(tooltip_argument("RSBN correction mode (%1!s!)"), "prohibited");
}

TEST_F(VirtNavGauges, RealignmentThroughTheGuardedButton) {
  enter_fixture();
  // The angle starts from zero so the 20 steps below give exactly 20.0.
  nav::route_editor().route.realign_angle = 0.0;
  // Twenty right clicks give 20.0, so each right click adds 1.0.
  click("VirtNav", "realign_angle_inc", kMouseRight, 20);
  EXPECT_EQ(text("VirtNav", "realign_angle"), "20.0");

  const double ga1 = nav::tks().ga1_offset;
  const double ga2 = nav::tks().ga2_offset;
  // A right click toggles the guard over the button.
  click("VirtNav", "realign", kMouseRight);  // open the guard
  EXPECT_EQ(value("VirtNav", "lamp_guard"), 0.0);
  // Leg 1 refuses realignment even with the guard open.
  click("VirtNav", "realign");  // refused on leg 1
  EXPECT_EQ(nav::tks().ga1_offset, ga1);
  click("VirtNav", "leg_index_inc");
  // The guard was still open, so this right click closes it and the next click is refused.
  click("VirtNav", "realign", kMouseRight);  // closed again
  click("VirtNav", "realign");
  EXPECT_EQ(nav::tks().ga1_offset, ga1);
  EXPECT_EQ(value("VirtNav", "lamp_realigned"), -1.0);

  // Opened again on leg 2, the click applies 20 to both gyro offsets and to the course: zpu 45 +
  // 20 = 65.
  click("VirtNav", "realign", kMouseRight);
  click("VirtNav", "realign");
  EXPECT_DOUBLE_EQ(nav::tks().ga1_offset, ga1 + 20.0);
  EXPECT_DOUBLE_EQ(nav::tks().ga2_offset, ga2 + 20.0);
  EXPECT_EQ(nav::tks_panel().align_frames, 9);
  EXPECT_DOUBLE_EQ(nav::nvu().channel[0].zpu, 65.0);
  EXPECT_EQ(value("VirtNav", "lamp_realigned"), 0.0);
  EXPECT_EQ(value("VirtNav", "lamp_arrival_mode"), 0.0);
  EXPECT_EQ(tooltip_argument("TKS alignment longitude (%1!s!)"), "airport of arrival");
  // The realigned lamp stays lit for 8 more frames and goes out on the 9th.
  frames(8);
  EXPECT_EQ(value("VirtNav", "lamp_realigned"), 0.0);
  frame();
  EXPECT_EQ(value("VirtNav", "lamp_realigned"), -1.0);
  EXPECT_EQ(drums("NVU_V140_Pult", "zpu_1"), (std::vector<double>{0, 500, 600, 0}));
}

TEST_F(VirtNavGauges, LatitudeAutoModeSetsTheCourseSystemsKnob) {
  click("VirtNav", "lat_auto");
  // The latitude is written to variable 71 in units of kLatitudeUnit; the knob must show 55.5 in
  // degrees.
  vars()[71] = 55.5 / nav::kLatitudeUnit;
  frame();
  EXPECT_NEAR(nav::tks_panel().lat_knob, 55.5, 1e-9);
  EXPECT_EQ(value("VirtNav", "lamp_lat_auto"), 0.0);
}

// Save and load ------------------------------------------------------------------

TEST_F(VirtNavGauges, SaveNoticeWritesTheRoutePlanOnItsRisingEdge) {
  enter_fixture();
  // Before publish_notices the names do not exist.
  frame();  // the notices are absent: nothing happens
  EXPECT_FALSE(fs::exists(plan_path()));
  publish_notices();
  frame();
  // A published notice that is still at zero writes nothing.
  EXPECT_FALSE(fs::exists(plan_path()));
  save_notice_ = 1.0;
  frame();
  ASSERT_TRUE(fs::exists(plan_path()));
  const std::string saved = slurp(plan_path());
  ASSERT_EQ(saved.size(), 4096u);
  const struct {
    std::size_t offset;
    double value;
  } fields[] = {{0, 3.0}, {264, 1.5}, {520, 120.0}, {776, 45.0}, {2056, 12.0}, {2568, 35.0}};
  for (const auto& f : fields) EXPECT_EQ(double_at(saved, f.offset), f.value) << f.offset;
  EXPECT_TRUE(leftover_temporaries().empty());

  // Held high: no second write. Lowered and raised again: written anew.
  fs::remove(plan_path());
  // Three frames with the notice still high write nothing, since the plan is written only on a
  // change from low to high.
  frames(3);
  EXPECT_FALSE(fs::exists(plan_path()));
  save_notice_ = 0.0;
  frame();
  save_notice_ = 1.0;
  frame();
  EXPECT_TRUE(fs::exists(plan_path()));
}

TEST_F(VirtNavGauges, FailingSaveKeepsTheOldPlan) {
  enter_fixture();
  publish_notices();
  save_notice_ = 1.0;
  frame();
  const std::string old_plan = slurp(plan_path());
  ASSERT_EQ(old_plan.size(), 4096u);

  // The next route, saved while no file may grow beyond 100 bytes: the
  // write fails part way.
  nav::route_editor().route.count = 9;
  // One low frame re-arms the edge for the next save.
  save_notice_ = 0.0;
  frame();
  // Ignoring SIGXFSZ makes a write past the file size limit fail with an error instead of ending
  // the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  rlimit small = saved_limit;
  // A 100-byte limit lets no 4096-byte plan finish writing.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  save_notice_ = 1.0;
  frame();
  // The limit and the signal handler are put back right after the one frame, so later writes in
  // this test are not cut off.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  std::signal(SIGXFSZ, SIG_DFL);

  // The plan file still holds the earlier route byte for byte, and no temporary file is left
  // behind.
  EXPECT_EQ(slurp(plan_path()), old_plan);
  EXPECT_TRUE(leftover_temporaries().empty());
}

TEST_F(VirtNavGauges, LoadNoticeRestoresTheRouteButNotTheLeg) {
  enter_fixture();
  publish_notices();
  // The rising edge saves the fixture route, count 3 and len[1] 120.
  save_notice_ = 1.0;
  frame();

  nav::Route other = fixture_route();
  other.count = 7;
  other.len[1] = 11.0;
  write_route(4, bytes_of(other));
  nav::route_editor().file_number = 4;
  click("VirtNav", "load_file_request");
  frame();
  // Two steps from leg 1 put the editor on leg 3.
  click("VirtNav", "leg_index_inc", kMouseLeft, 2);
  ASSERT_EQ(nav::route_editor().route.count, 7);

  load_notice_ = 1.0;
  frame();
  // The load notice brings back the saved route, but leg 3 stays selected.
  EXPECT_EQ(nav::route_editor().route.count, 3);
  EXPECT_EQ(nav::route_editor().route.len[1], 120.0);
  EXPECT_EQ(text("VirtNav", "leg_index"), " 3");

  // Without a plan the route stays.
  fs::remove(plan_path());
  // The count is set by hand so that an untouched route can be seen.
  nav::route_editor().route.count = 4;
  load_notice_ = 0.0;
  frame();
  // With the plan file gone, the new rising edge leaves the route as it is.
  load_notice_ = 1.0;
  frame();
  EXPECT_EQ(nav::route_editor().route.count, 4);
}

}  // namespace
