/*
 * Tests the named gauges against a fake host. The fixture resets the shared cockpit flags, cockpit
 * names and hydraulics record, removes exchanger objects, defines the named gauges into a test
 * module and seals it. Only after sealing does it point the module's panel imports at the fake's
 * table. Tests drive gauges by name with service codes and clicks, then read what the fake
 * recorded: named values, set and check call counts, and registrations. The destructor kills any
 * remaining hydro placements and closes the exchanger, so globals shared between tests start clean
 * each time.
 */
#include "navcomplex/named_gauges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "frame/exchanger.h"
#include "systems/hydro.h"
#include "tests/frame/exchange_support.h"
#include "tests/frame/fake_host.h"
#include "tests/frame/fixture.h"

namespace frame {
namespace {

using testing::FakeHost;
using testing::TestModule;

class NamedGauges : public ::testing::Test {
 protected:
  // The globals outlive each test, so they are reset before define_named_gauges; the panel import
  // pointer is set after seal() and goes to the fake's table.
  NamedGauges() {
    cockpit_flags() = CockpitFlags{};
    cockpit_names() = CockpitNames{};
    systems::Hydro& h = systems::hydro();
    h.in = systems::HydroInbound{};
    // Clears every bound inbound variable, so no binding made in an earlier test is still live.
    for (BoundVar& v : h.bound) v.var = ModuleVar{};
    // placements counts HydroInOut installs not yet matched by a kill; starting at zero makes the
    // first install the one that opens the exchanger.
    h.placements = 0;
    testing::remove_exchanger_objects();
    define_named_gauges(module_.module());
    module_.seal();
    module_.imports().panels.ptr = fake_.table();
  }
  ~NamedGauges() override {
    while (systems::hydro().placements > 0) hydro_kill();
    exchanger_close();
    testing::remove_exchanger_objects();
  }
  // One frame: the two gauges that send the window flag.
  void frame() {
    // STABMANUAL runs before CG, and both can send the window flag, so this order decides which
    // gauge sends a change.
    module_.service("STABMANUAL", kPreUpdate);
    module_.service("CG", kPreUpdate);
  }

  FakeHost fake_;
  // Each gauge name must be in the named-gauge table, which the first test checks; the number
  // beside each name is passed to TestModule as given.
  TestModule module_{{{"FortOpen", 20},
                      {"STABMANUAL", 30},
                      {"CG", 20},
                      {"HydroInOut", 15},
                      {"AZS_SAU_STU", 15}}};
};

TEST_F(NamedGauges, AllGaugesAreInTheTable) {
  // A gauge name with no definition would appear in unknown_names, so an empty list means every
  // name above was found.
  EXPECT_TRUE(module_.module().unknown_names().empty());
}

TEST_F(NamedGauges, FortOpenClicksReachKlappfensterAgreeWithinAFrame) {
  ASSERT_EQ(module_.areas("FortOpen").size(), 1u);
  // Left clicks set the flag to 1 and a right click sets it to 0, so a repeated left leaves it at
  // 1; each value must reach the host in the same frame.
  const struct {
    u32 button;
    double expected;
  } clicks[] = {{kMouseLeft, 1.0}, {kMouseLeft, 1.0}, {kMouseRight, 0.0}, {kMouseLeft, 1.0}};
  for (const auto& c : clicks) {
    module_.click("FortOpen", 0, c.button);
    frame();
    EXPECT_EQ(fake_.named("KlappfensterAgree"), c.expected) << "button " << c.button;
  }
}

TEST_F(NamedGauges, AChangeIsSentOnceByWhicheverGaugeRunsFirst) {
  // With the flag still 0, a frame sends nothing because the last value sent is also 0.
  frame();
  EXPECT_EQ(fake_.set_calls, 0);  // 0 equals the value last sent
  // One change, five frames with two possible senders: exactly one set call, and klappfenster_sent
  // records the 1 that went out.
  module_.click("FortOpen", 0, kMouseLeft);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(fake_.set_calls, 1);
  EXPECT_EQ(cockpit_flags().klappfenster_sent, 1);
}

TEST_F(NamedGauges, TheSenderRegistersTheNameAtEveryService) {
  for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow, kPreUpdate, kPreKill}) {
    const int before = fake_.check_calls;
    // CG checks the name at every service code, not only the update, so each call raises
    // check_calls by exactly one.
    module_.service("CG", code);
    EXPECT_EQ(fake_.check_calls, before + 1) << "service " << code;
  }
  EXPECT_TRUE(fake_.has_named("KlappfensterAgree"));
  EXPECT_FALSE(fake_.has_named("azs_sau_stu"));  // only AZS_SAU_STU makes that one
}

TEST_F(NamedGauges, AFlagTheHostCouldNotTakeIsSentLater) {
  // While the fake refuses, klappfenster_sent keeps its old 0, so the change still counts as
  // unsent and is retried on the next frame.
  fake_.refuse_named = true;
  module_.click("FortOpen", 0, kMouseLeft);
  frame();
  EXPECT_EQ(cockpit_flags().klappfenster_sent, 0);
  fake_.refuse_named = false;
  frame();
  EXPECT_EQ(fake_.named("KlappfensterAgree"), 1.0);
}

// Two placements (2D panel and virtual cockpit): the exchanger and the
// outbound names live from the first service 2 to the last service 12.
TEST_F(NamedGauges, HydroInOutCountsItsPlacements) {
  // open means the exchanger is open, a write to slot 27 returns 1 and every outbound row is
  // registered; a kill with no installs left changes nothing.
  const struct {
    Service service;
    bool open;
  } steps[] = {
      {kPreKill, false},  // a 12 before any 2 does nothing
      {kPreInstall, true},
      {kPreInstall, true},
      {kPreKill, true},  // one placement left
      {kPreKill, false},
      {kPreKill, false},  // a third does nothing
      {kPreInstall, true},
      {kPreKill, false},
  };
  int n = 0;
  // Returns 0 before any install, which shows the exchanger starts closed.
  EXPECT_EQ(exchanger_write(27, 1.0), 0);
  for (const auto& s : steps) {
    module_.service("HydroInOut", s.service);
    EXPECT_EQ(exchanger().open, s.open) << "step " << n;
    EXPECT_EQ(exchanger_write(27, 1.0), s.open ? 1 : 0) << "step " << n;
    for (const systems::OutboundRow& r : systems::outbound_rows())
      EXPECT_EQ(fake_.registered(r.name), s.open) << "step " << n << " " << r.name;
    ++n;
  }
}

TEST_F(NamedGauges, ASecondInstallKeepsTheBlockOpen) {
  module_.service("HydroInOut", kPreInstall);
  // A second install must neither move nor clear the block: the address and the 7.0 written to
  // slot 40 survive it.
  ASSERT_EQ(exchanger_write(40, 7.0), 1);
  void* block = exchanger().address;
  module_.service("HydroInOut", kPreInstall);
  EXPECT_EQ(exchanger().address, block);
  EXPECT_EQ(exchanger_read(40), 7.0);
}

TEST_F(NamedGauges, TheKillWithdrawsOnlyTheOutboundNames) {
  double pressure = 5.0;
  // The fake publishes this inbound name itself, so the kill must leave it registered, withdraw
  // the outbound AZS_SAU_STU and unbind the inbound slot.
  fake_.publish("HYDRO_SET_1_P", &pressure, kVarDouble);
  module_.service("HydroInOut", kPreInstall);
  module_.service("HydroInOut", kPreInitialize);
  module_.service("HydroInOut", kPreUpdate);
  EXPECT_EQ(systems::hydro().in.pressure[0], 5.0);
  module_.service("HydroInOut", kPreKill);
  EXPECT_TRUE(fake_.registered("HYDRO_SET_1_P"));
  EXPECT_FALSE(fake_.registered("AZS_SAU_STU"));
  EXPECT_FALSE(systems::hydro().bound[0].bound());
}

TEST_F(NamedGauges, InboundDefaultsStayWithoutAPublisher) {
  // The values set here are overwritten by kPreInitialize. Pressure starts at 180, ef at 100 and
  // each ra56 flag at 1, and three updates with no publisher leave them there.
  systems::hydro().in.pressure = {1.0, 2.0, 3.0};
  systems::hydro().in.ra56[1][2] = 0;
  module_.service("HydroInOut", kPreInstall);
  module_.service("HydroInOut", kPreInitialize);
  for (int i = 0; i < 3; ++i) module_.service("HydroInOut", kPreUpdate);
  const systems::HydroInbound& in = systems::hydro().in;
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(in.pressure[static_cast<std::size_t>(n)], 180.0) << n;
    EXPECT_EQ(in.ef[static_cast<std::size_t>(n)], 100.0) << n;
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(in.ra56[static_cast<std::size_t>(n)][static_cast<std::size_t>(c)], 1) << n << c;
  }
}

// Every inbound name reaches its own place in the record, read through its
// type code; a publisher that appears late is bound at the next frame.
TEST_F(NamedGauges, EachInboundNameReachesItsPlace) {
  module_.service("HydroInOut", kPreInstall);
  module_.service("HydroInOut", kPreInitialize);
  module_.service("HydroInOut", kPreUpdate);  // nobody publishes yet
  // For each row, one name is published and one update runs. Its own field must take the value and
  // exactly one field of the whole record may differ from its start value. Flags are published as
  // 0 because their start value is 1.
  for (const systems::InboundRow& r : systems::inbound_rows()) {
    double real = 42.0;
    int flag = 0;
    if (r.type == systems::HydroType::kReal)
      fake_.publish(r.name, &real, kVarDouble);
    else
      fake_.publish(r.name, &flag, kVarFlag);
    module_.service("HydroInOut", kPreUpdate);
    systems::HydroInbound& in = systems::hydro().in;
    if (r.type == systems::HydroType::kReal)
      EXPECT_EQ(*r.real(in), 42.0) << r.name;
    else
      EXPECT_EQ(*r.flag(in), 0) << r.name;
    int reals_changed = 0, flags_changed = 0;
    for (double p : in.pressure) reals_changed += p != 180.0;
    for (double e : in.ef) reals_changed += e != 100.0;
    for (const auto& sys : in.ra56)
      for (int f : sys) flags_changed += f != 1;
    EXPECT_EQ(reals_changed + flags_changed, 1) << r.name;
    fake_.withdraw(r.name);
    // Restores the start values so the next row's changed-field count starts from zero.
    module_.service("HydroInOut", kPreInitialize);  // back to the start values
  }
}

TEST_F(NamedGauges, InboundValuesAreSanitised) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A non-finite published real is rejected and the last good value kept: after 1.0, NaN, +inf and
  // -inf all leave 1.0, while the finite 1e300 passes unchanged.
  const struct {
    const char* name;
    double published;  // 0x21
    double expected;
  } reals[] = {
      {"HYDRO_SET_2_P", 1.0, 1.0},  {"HYDRO_SET_2_P", nan, 1.0},
      {"HYDRO_SET_2_P", inf, 1.0},  {"HYDRO_SET_2_P", -inf, 1.0},
      {"HYDRO_SET_2_P", 30.0, 30.0}, {"HYDRO_SET_2_P", 1e300, 1e300},
  };
  double p = 0.0;
  fake_.publish("HYDRO_SET_2_P", &p, kVarDouble);
  int f = 0;
  fake_.publish("HYDRO_RA56_BANK2", &f, kVarFlag);
  module_.service("HydroInOut", kPreInstall);
  module_.service("HydroInOut", kPreInitialize);
  for (const auto& c : reals) {
    p = c.published;
    module_.service("HydroInOut", kPreUpdate);
    EXPECT_EQ(systems::hydro().in.pressure[1], c.expected) << c.published;
  }
  // Any nonzero flag reads as 1, including 2, -1 and INT_MIN; only 0 reads as 0, and the last case
  // checks the flag can fall back.
  const struct {
    int published;
    int expected;
  } flags[] = {{0, 0}, {1, 1}, {2, 1}, {-1, 1}, {std::numeric_limits<int>::min(), 1}, {0, 0}};
  for (const auto& c : flags) {
    f = c.published;
    module_.service("HydroInOut", kPreUpdate);
    EXPECT_EQ(systems::hydro().in.ra56[1][1], c.expected) << c.published;
  }
}

TEST_F(NamedGauges, AzsSauStuCreatesItsNamedVariableAtFourteen) {
  // The id stays -1 until the variable exists; kConnectWindow creates it and gives it a
  // non-negative id.
  EXPECT_EQ(cockpit_names().azs_sau_stu.id, -1);
  module_.service("AZS_SAU_STU", kConnectWindow);
  EXPECT_TRUE(fake_.has_named("azs_sau_stu"));
  EXPECT_GE(cockpit_names().azs_sau_stu.id, 0);
}

}  // namespace
}  // namespace frame
