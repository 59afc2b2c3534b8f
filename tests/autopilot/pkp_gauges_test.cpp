// The gyros through the module: ABSU_sys seeds and steps them, the attitude
// directors copy gyros 1 and 2, and the course system's gimbal error reads
// the directors' banks and gyro 3. One test: the gyros are drawn once per
// load of the module.
#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/gyros.h"
#include "frame/gauge.h"
#include "nav/tks.h"
#include "systems/state.h"
#include "tests/navcomplex/module_fixture.h"

namespace {

using namespace frame;
using namespace frame::testing;

constexpr const char* kGauges[] = {"ABSU_sys", "PKP_Left", "PKP_Right", "TKS_sys"};

// The gimbal error the course system adds for a platform heading p and a
// bank difference g (degrees).
double gimbal_error(double p, double g) {
  double a = std::fabs(p > 180.0 ? p - 360.0 : p);
  if (a > 90.0) a = 180.0 - a;
  const double e = a - std::atan(std::cos(g / 57.3) * std::tan(a / 57.3)) * 57.3;
  return (p < 90.0 || (p > 180.0 && p < 270.0)) ? -e : e;
}

class PkpGauges : public ModuleGauges {
 protected:
  void SetUp() override {
    connect(lookup_with_bound);
    systems() = SystemsState{};
  }
  void TearDown() override {
    for (const char* g : kGauges) service(g, kPreKill);
  }
  void frame() {
    sim_time += 1.0 / 18.0;
    vars()[604] = sim_time;
    for (const char* g : kGauges) service(g, kPreUpdate);
  }
  double sim_time = 0.0;
};

TEST_F(PkpGauges, TheGimbalErrorReadsTheDirectorsAndGyro3AndTheSeedIsDrawnOnce) {
  vars()[1] = 1234.0;  // gyro banks 19, 4, -21; course platforms 157 and 277
  for (i32 code : {kPreInstall, kPreInitialize, kConnectWindow})
    for (const char* g : kGauges) service(g, code);
  nav::tks_panel().stab1_switch = 1;  // unit 1 stabilised by the left director's bank
  frame();
  const autopilot::GyroState& gy = autopilot::vertical_gyros();
  ASSERT_EQ(gy.gyro[0].bank, 19.0);
  ASSERT_EQ(gy.gyro[2].bank, -21.0);
  EXPECT_EQ(autopilot::attitude_indicators().left.bank, 19.0);
  EXPECT_EQ(autopilot::attitude_indicators().right.bank, 4.0);
  const nav::TksState& t = nav::tks();
  EXPECT_NEAR(t.ga1_heading - t.ga1_platform, gimbal_error(t.ga1_platform, -21.0 - 19.0), 1e-9);
  EXPECT_NEAR(t.ga2_heading - t.ga2_platform, gimbal_error(t.ga2_platform, -21.0), 1e-9)
      << "unit 2 unstabilised: the director's bank is not used";
  EXPECT_GT(std::fabs(t.ga1_heading - t.ga1_platform), 1.0);

  // The window attached again: the gyros keep their errors.
  vars()[1] = 5000.0;
  service("ABSU_sys", kConnectWindow);
  frame();
  EXPECT_EQ(gy.gyro[0].bank, 19.0);
  EXPECT_EQ(gy.gyro[2].bank_error, -21.0);
}

}  // namespace
