// The twin's KURS-MP receivers: the panels' steps, the course buttons, the
// tuning lines of NAVGAU_System, AZS_KURS_MP, the TO/FROM lamps and the
// station discrimination, with the identifiers handed as text.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "frame/builder.h"
#include "frame/gauge.h"
#include "tests/navcomplex/module_fixture.h"
#include "twin/kursmp.h"
#include "twin/state.h"

namespace {

using namespace frame;
using namespace frame::testing;
using twin::PultStep;
using twin::twin_state;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Texts the fake host hands for an id (a null entry hands a null pointer);
// every other id reads from vars().
std::map<u32, const char*>& texts() {
  static std::map<u32, const char*> t;
  return t;
}
void GAU_CALL lookup_text(ModuleVar* v) {
  if (v == nullptr) return;
  if (const auto it = texts().find(v->id); it != texts().end()) {
    v->value_ptr = const_cast<char*>(it->second);
    return;
  }
  lookup_by_id(v);
}
u32 GAU_CALL key_event(u32 id, u32 value) {
  events().emplace_back(id, value);
  return 0;
}

class Kurs : public ModuleGauges {
 protected:
  void SetUp() override {
    connect(lookup_text);
    fake.table()->trigger_key_event = key_event;
    vars()[twin::var::kBatteryMaster] = 1.0;
    texts().clear();
    events().clear();
    twin_state() = twin::TwinState{};
    twin_state().config = twin::default_config();
  }
  static void frame() { service("NAVGAU_System", kPreUpdate); }
  twin::NavOwnership& own() { return twin_state().nav_own; }
  twin::KursReceiver& rx(int n) { return twin_state().kurs.rx[static_cast<std::size_t>(n)]; }
};

TEST(KursSteps, PultHoldsTheCodeWithin800To1795) {
  const struct {
    int code;
    PultStep step;
    int expected;
  } cases[] = {
      {1795, PultStep::kKhzUp, 1795},   {1795, PultStep::kMhzUp, 1795},
      {1790, PultStep::kKhzUp, 1795},   {1695, PultStep::kMhzUp, 1795},
      {1696, PultStep::kMhzUp, 1696},   {800, PultStep::kKhzDown, 800},
      {800, PultStep::kMhzDown, 800},   {805, PultStep::kKhzDown, 800},
      {899, PultStep::kMhzDown, 899},   {900, PultStep::kMhzDown, 800},
      {1050, PultStep::kMhzUp, 1150},   {1050, PultStep::kKhzDown, 1045},
      // A corrupt code reads unsigned through the checked conversion: a
      // negative one as 0, which steps up and never down.
      {-5, PultStep::kMhzDown, -5},     {-5, PultStep::kMhzUp, 95},
      {INT_MAX, PultStep::kMhzUp, INT_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(twin::pult_step(c.code, c.step), c.expected)
        << c.code << " step " << static_cast<int>(c.step);
}

TEST(KursSteps, NavPultStepsMhzAndKhzWithoutCarry) {
  const struct {
    int code;
    PultStep step;
    int expected;
  } cases[] = {
      {1795, PultStep::kKhzDown, 1790}, {1795, PultStep::kKhzUp, 1795},
      {1690, PultStep::kMhzUp, 1790},   {1790, PultStep::kMhzUp, 1790},
      {1795, PultStep::kMhzUp, 1795},   {900, PultStep::kMhzDown, 800},
      {899, PultStep::kMhzDown, 899},   {800, PultStep::kKhzDown, 800},
      {804, PultStep::kKhzDown, 804},   {805, PultStep::kKhzDown, 800},
      {1000, PultStep::kKhzDown, 1000}, {1095, PultStep::kKhzUp, 1095},
      {1090, PultStep::kKhzUp, 1095},
  };
  for (const auto& c : cases)
    EXPECT_EQ(twin::nav_pult_step(c.code, c.step), c.expected)
        << c.code << " step " << static_cast<int>(c.step);
}

TEST(KursSteps, CourseStepsWrapAt0And360) {
  const struct {
    int course, delta;
    std::int32_t expected;
  } cases[] = {
      {359, 1, 360},  {0, -1, 359},  {355, 10, 5},     {5, -10, 355},
      {360, 1, 1},    {100, -1, 99}, {350, 10, 360},
      // A course from a damaged host value: no overflow.
      {INT_MAX, 1, INT_MAX - 359}, {INT_MIN, -1, INT_MIN + 359},
  };
  for (const auto& c : cases)
    EXPECT_EQ(twin::course_step(c.course, c.delta), c.expected) << c.course << " " << c.delta;
}

TEST(KursSteps, CourseReadTruncatesAndKeepsTheLastWhenNotFinite) {
  const struct {
    double value;
    int expected;
  } cases[] = {{359.9, 359},  {0.0, 0},         {-0.5, 0},
               {kInf, 17},    {-kInf, 17},      {kNaN, 17},
               {1e308, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(twin::read_course(c.value, 17), c.expected) << c.value;
}

TEST(KursLamps, FlagNeedsPowerReceiverAndStation) {
  const struct {
    int dc, on, flag, station;
    int expected;
  } cases[] = {{1, 1, 1, 1, 1}, {1, 1, 2, 1, 2}, {0, 1, 1, 1, 0}, {1, 0, 1, 1, 0},
               {1, 1, 1, 0, 0}, {1, 1, 2, 0, 0}, {1, 1, 0, 1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(twin::lamp_flag(c.dc, c.on, c.flag, c.station), c.expected)
        << c.dc << c.on << c.flag << c.station;
}

// AZS_KURS_MP: both receivers follow the switch, the second only while the
// RSBN does not own NAV2; pictures 0 and 2.
TEST_F(Kurs, SwitchRule) {
  for (int rsbn : {0, 1}) {
    twin_state() = twin::TwinState{};
    own().rsbn_power = rsbn;
    click("AZS_KURS_MP", "kurs_switch");
    EXPECT_EQ(value("AZS_KURS_MP", "kurs_switch"), 2.0);
    EXPECT_EQ(own().kurs1_on, 1);
    EXPECT_EQ(own().kurs2_on, 1 - rsbn) << rsbn;
    click("AZS_KURS_MP", "kurs_switch");
    EXPECT_EQ(value("AZS_KURS_MP", "kurs_switch"), 0.0);
    EXPECT_EQ(own().kurs1_on, 0);
    EXPECT_EQ(own().kurs2_on, 0);
  }
}

// The course buttons send the new course; the drums show the simulator's.
TEST_F(Kurs, CourseButtonsSendTheNewCourse) {
  const struct {
    const char* gauge;
    const char* area;
    u32 var;
    double course;
    u32 event;
    u32 expected;
  } cases[] = {
      {"KURS_MP_OBI_1", "kurs1_course_inc", 45, 359, 65716, 360},
      {"KURS_MP_OBI_1", "kurs1_course_dec", 45, 0, 65716, 359},
      {"KURS_MP_OBI_1", "kurs1_course_inc_10", 45, 355, 65716, 5},
      {"KURS_MP_OBI_1", "kurs1_course_dec_10", 45, 5.9, 65716, 355},
      {"KURS_MP_OBI_2", "kurs2_course_inc", 54, 120, 65717, 121},
      {"KURS_MP_OBI_2", "kurs2_course_dec_10", 54, 3, 65717, 353},
      {"KURS_MP_Pult", "kurs1_course_inc", 45, 359, 65716, 360},
      {"KURS_MP_Pult", "kurs2_course_dec", 54, 0, 65717, 359},
  };
  for (const auto& c : cases) {
    vars()[c.var] = c.course;
    service(c.gauge, kPreUpdate);
    events().clear();
    click(c.gauge, c.area);
    EXPECT_EQ(sent(c.event), std::vector<u32>{c.expected}) << c.gauge << " " << c.area;
    EXPECT_EQ(rx(c.var == 45 ? 0 : 1).course, static_cast<int>(c.course))
        << "the click leaves the course to the simulator";
  }
  // The drums: hundreds, tens, units of the simulator's course.
  vars()[45] = 275.0;
  service("KURS_MP_OBI_1", kPreUpdate);
  EXPECT_EQ(value("KURS_MP_OBI_1", "kurs1_course_d2"), 200.0);
  EXPECT_EQ(value("KURS_MP_OBI_1", "kurs1_course_d1"), 700.0);
  EXPECT_EQ(value("KURS_MP_OBI_1", "kurs1_course_d0"), 500.0);
  // A course that is not finite keeps the last.
  vars()[45] = kNaN;
  service("KURS_MP_Pult", kPreUpdate);
  EXPECT_EQ(rx(0).course, 275);
  EXPECT_EQ(value("KURS_MP_Pult", "kurs1_course_d1"), 700.0);
}

// The panels step the receivers' codes; KURS_MP_Pult shows the four digits,
// NAV1_Pult and NAV2_Pult the MHz part and the hundredths.
TEST_F(Kurs, PanelsStepAndShowTheCodes) {
  click("KURS_MP_Pult", "kurs1_freq_inc_100", kMouseLeft, 2);
  click("KURS_MP_Pult", "kurs1_freq_inc_5");
  EXPECT_EQ(rx(0).freq, 1255);
  EXPECT_EQ(value("KURS_MP_Pult", "kurs1_freq_d3"), 100.0);
  EXPECT_EQ(value("KURS_MP_Pult", "kurs1_freq_d2"), 200.0);
  EXPECT_EQ(value("KURS_MP_Pult", "kurs1_freq_d1"), 500.0);
  EXPECT_EQ(value("KURS_MP_Pult", "kurs1_freq_d0"), 500.0);
  click("NAV2_Pult", "kurs2_freq_inc_100", kMouseLeft, 10);
  click("NAV2_Pult", "kurs2_freq_inc_5", kMouseLeft, 30);
  EXPECT_EQ(rx(1).freq, 1795);
  EXPECT_EQ(text("NAV2_Pult", "kurs2_freq_mhz"), "17");
  EXPECT_EQ(text("NAV2_Pult", "kurs2_freq_khz"), "95");
  click("NAV1_Pult", "kurs1_freq_dec_100", kMouseLeft, 5);
  click("NAV1_Pult", "kurs1_freq_dec_5", kMouseLeft, 20);
  EXPECT_EQ(rx(0).freq, 800);
  EXPECT_EQ(text("NAV1_Pult", "kurs1_freq_mhz"), "8");
  EXPECT_EQ(text("NAV1_Pult", "kurs1_freq_khz"), "00");
}

// The tuning sends the BCD formed in the frame before, while the receiver
// is on and powered.
TEST_F(Kurs, TuningSendsTheCodeOfTheFrameBefore) {
  click("AZS_KURS_MP", "kurs_switch");
  click("KURS_MP_Pult", "kurs1_freq_inc_100", kMouseLeft, 2);
  frame();
  EXPECT_EQ(sent(65708), std::vector<u32>{0x1050});
  EXPECT_EQ(sent(65709), std::vector<u32>{0x1390});
  events().clear();
  frame();
  EXPECT_EQ(sent(65708), std::vector<u32>{0x1250});

  // NAV2 owned by the RSBN: the second receiver is not sent.
  click("AZS_KURS_MP", "kurs_switch");
  own().rsbn_power = 1;
  click("AZS_KURS_MP", "kurs_switch");
  events().clear();
  frame();
  EXPECT_EQ(sent(65708), std::vector<u32>{0x1250});
  EXPECT_TRUE(sent(65709).empty());

  // Unpowered: nothing.
  vars()[753] = 0.0;
  events().clear();
  frame();
  EXPECT_TRUE(events().empty());
}

// The lamps of KURS_MP_OBI_1 and _2, with the station discrimination of the
// frame before.
TEST_F(Kurs, LampsLightTOAndFrom) {
  texts()[47] = "ABC";
  texts()[56] = "DEF";
  click("AZS_KURS_MP", "kurs_switch");
  const struct {
    double flag1, flag2;
    double to1, from1, to2, from2;
  } cases[] = {{1, 2, 0, -1, -1, 0}, {2, 1, -1, 0, 0, -1}, {0, 0, -1, -1, -1, -1}};
  for (const auto& c : cases) {
    vars()[43] = c.flag1;
    vars()[52] = c.flag2;
    frame();
    EXPECT_EQ(value("KURS_MP_OBI_1", "lamp_to_1"), c.to1) << c.flag1;
    EXPECT_EQ(value("KURS_MP_OBI_1", "lamp_from_1"), c.from1) << c.flag1;
    EXPECT_EQ(value("KURS_MP_OBI_2", "lamp_to_2"), c.to2) << c.flag2;
    EXPECT_EQ(value("KURS_MP_OBI_2", "lamp_from_2"), c.from2) << c.flag2;
  }
  // A beacon on NAV1 darkens its lamps; no power darkens all.
  vars()[43] = 1;
  vars()[52] = 1;
  texts()[47] = " RSB";
  frame();
  EXPECT_EQ(value("KURS_MP_OBI_1", "lamp_to_1"), -1.0);
  EXPECT_EQ(value("KURS_MP_OBI_2", "lamp_to_2"), 0.0);
  vars()[753] = 0.0;
  frame();
  EXPECT_EQ(value("KURS_MP_OBI_2", "lamp_to_2"), -1.0);
}

// Station discrimination from the identifiers NAV1 and NAV2 hand as text; a
// null pointer or an absent variable reads as empty.
TEST_F(Kurs, StationDiscrimination) {
  const struct {
    int system_m;
    const char* id1;  // null: a null pointer
    const char* id2;
    bool absent;      // the host has no text for either
    int kurs1, rsbn, kurs2;
  } cases[] = {
      {1, " RSB", "ABC", false, 0, 0, 1}, {1, "ABC", " RSB", false, 1, 1, 0},
      {1, "", "", false, 1, 0, 1},        {1, "RSB", "RSB", false, 1, 0, 1},
      {1, nullptr, nullptr, false, 1, 0, 1}, {1, nullptr, nullptr, true, 1, 0, 1},
      {1, " ", "  X", false, 0, 1, 0},    {0, " RSB", " RSB", false, 1, 1, 1},
      {0, "ABC", "", false, 1, 1, 1},     {2, " RSB", "ABC", false, 1, 1, 1},
  };
  for (const auto& c : cases) {
    twin_state().config.system_m = c.system_m;
    texts().clear();
    if (!c.absent) {
      texts()[47] = c.id1;
      texts()[56] = c.id2;
    }
    frame();
    const auto at = std::string(c.id1 ? c.id1 : "(null)") + "|" + (c.id2 ? c.id2 : "(null)") +
                    " system_m " + std::to_string(c.system_m);
    EXPECT_EQ(own().kurs1_station, c.kurs1) << at;
    EXPECT_EQ(own().rsbn_station, c.rsbn) << at;
    EXPECT_EQ(own().kurs2_station, c.kurs2) << at;
  }
}

// The frame's text reader: at most kMaxVarText characters of a long text,
// and empty where the host writes nothing into the record.
TEST_F(Kurs, TextReaderBoundsAndClears) {
  const std::string longer(200, 'A');
  texts()[47] = longer.c_str();
  ModuleVar v{};
  v.id = 47;
  EXPECT_EQ(read_text_var(v).size(), kMaxVarText);
  texts()[47] = "VOR";
  EXPECT_EQ(read_text_var(v), "VOR");
  // Without a host's table the lookup writes nothing: the record reads
  // empty, not the pointer it held.
  ImportTable.panels.ptr = nullptr;
  EXPECT_EQ(read_text_var(v), "");
  ImportTable.panels.ptr = fake.table();
}

}  // namespace
