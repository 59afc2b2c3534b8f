// The guidance's steps from explicit inputs: no host, no gauges.
#include "autopilot/absu_guidance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "radio/baro.h"

namespace {

using namespace autopilot;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kRad = 0.01745329237161969;

// The bearing toward the station the laws take from a radial and the needle.
double toward(double radial16, double needle) {
  double b = radial16 * 360.0 / 65536.0 + 180.0 - needle * 0.02;
  if (b > 360.0) b -= 360.0;
  return b;
}

struct Rig {
  GuidanceState g{};
  GainSet k{};
  GuidanceInputs in{};

  Rig() {
    in.frame_active = 1;
    in.pitch_engaged = 1;
  }
  // One frame of the lateral guidance, in ABSU_sys's order.
  void frame() {
    bank_select_step(g, in);
    heading_step(g, k, in);
    memories_step(g, k, in);
    lateral_step(g, k, in);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
};

// Stabilisation and the heading laws ----------------------------------------------------

TEST(Stabilisation, WingsLevelFor144FramesThenTheHeadingOfThatMomentHeld) {
  Rig r;
  r.in.lat_active = 2;
  r.in.lat_mode = 2;
  // The aircraft turns slowly: the held heading follows it until captured.
  for (int f = 1; f <= 143; ++f) {
    r.in.psi = 100.0 + 0.1 * f;
    r.frame();
    ASSERT_EQ(r.g.heading_cmd, 0.0) << f;
    ASSERT_EQ(r.g.bank_cmd, 0.0) << f;
    ASSERT_EQ(r.g.held_heading, r.in.psi) << f;
  }
  r.in.psi = 105.0;
  r.frame();  // the 144th frame: the timer ran out
  EXPECT_EQ(r.g.heading_timer, 0);
  EXPECT_EQ(r.g.heading_captured, 1);
  EXPECT_DOUBLE_EQ(r.g.held_heading, 114.3);
  EXPECT_EQ(r.g.bank_cmd, 0.0);  // the command of the frame before
  // Held from now on: 5 degrees right of it commands 10 of left bank.
  r.in.psi = 119.3;
  r.frames(2);
  EXPECT_DOUBLE_EQ(r.g.held_heading, 114.3);
  EXPECT_NEAR(r.g.bank_cmd, 10.0, 1e-9);
}

TEST(Stabilisation, TurnHandleCommandsBankAtOnceAndNeutralRestartsTheWingsLevelPeriod) {
  Rig r;
  r.in.lat_active = 2;
  r.in.psi = 50.0;
  r.frames(200);
  ASSERT_EQ(r.g.heading_captured, 1);
  r.in.handle_neutral = 0;
  r.in.turn_handle = 10.0;
  r.frames(2);
  EXPECT_EQ(r.g.bank_cmd, 10.0);
  r.in.turn_handle = -30.0;  // beyond the heading law's 20: passed through
  r.frames(2);
  EXPECT_EQ(r.g.bank_cmd, -30.0);
  // Back to neutral: 144 frames of wings level from the heading then.
  r.in.handle_neutral = 1;
  r.in.turn_handle = 0.0;
  r.in.psi = 80.0;
  r.frame();
  EXPECT_EQ(r.g.heading_timer, kHeadingTimerFrames);
  EXPECT_EQ(r.g.heading_captured, 0);
  r.frames(2);
  EXPECT_EQ(r.g.bank_cmd, 0.0);
  r.frames(140);
  EXPECT_EQ(r.g.heading_captured, 0);
  r.frames(4);
  EXPECT_EQ(r.g.heading_captured, 1);
  EXPECT_EQ(r.g.held_heading, 80.0);
  EXPECT_EQ(r.g.bank_cmd, 0.0);
}

TEST(Stabilisation, CourseSettingAndAgreementKeepTheHeldHeadingOnTheAircraft) {
  struct Case {
    int knob_dir, align_frames, loaded_hold;
    bool follows;
  };
  const Case cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {-1, 0, 0, true},
                        {0, 18, 0, true}, {1, 0, 1, false}};
  for (const Case& c : cases) {
    Rig r;
    r.in.lat_active = 2;
    r.in.psi = 10.0;
    r.frames(150);
    r.in.psi = 20.0;
    r.in.course_knob_dir = c.knob_dir;
    r.in.align_frames = c.align_frames;
    r.in.loaded_hold = c.loaded_hold;
    r.frame();
    EXPECT_EQ(r.g.held_heading, c.follows ? 20.0 : 10.0) << c.knob_dir << " " << c.align_frames;
  }
}

TEST(HeadingLaw, ErrorTimesGainsWithinTwenty) {
  struct Case {
    std::int8_t lat_active;
    double error, p, out;
  };
  const Case cases[] = {
      {2, 5.0, 0.0, 10.0},    {2, 15.0, 0.0, 20.0},   {2, -5.0, 0.0, -10.0},
      {2, 5.0, 10.0, 7.0},    // the bank rate damps: 10 - 10 x 30 x 0.01
      {2, 200.0, 0.0, -20.0},  // the shorter way: -160
      {2, -350.0, 0.0, 20.0},  // +10
      {3, 5.0, 0.0, 10.0},    {3, -8.0, 0.0, -16.0},  {3, 190.0, 0.0, -20.0},
  };
  for (const Case& c : cases) {
    Rig r;
    r.in.lat_active = c.lat_active;
    r.in.lat_mode = c.lat_active;
    r.in.psi = 100.0;
    r.frames(150);
    r.in.p = c.p;
    if (c.lat_active == 2)
      r.in.psi = 100.0 + c.error;
    else
      r.in.zk_error = c.error;
    heading_step(r.g, r.k, r.in);
    EXPECT_NEAR(r.g.heading_cmd, c.out, 1e-9) << int{c.lat_active} << " " << c.error;
  }
}

TEST(HeadingLaw, HeadingSelectFollowsTheIndicatorTheSelectorPicks) {
  EXPECT_EQ(zk_error_of(0, 3.0, 7.0), 3.0);
  EXPECT_EQ(zk_error_of(1, 3.0, 7.0), 7.0);
  // A damaged position reads as the left indicator.
  EXPECT_EQ(zk_error_of(2, 3.0, 7.0), 3.0);
  EXPECT_EQ(zk_error_of(-1, 3.0, 7.0), 3.0);
}

TEST(BankSelection, TheActiveModesCommandAndTheLandingPhaseWins) {
  struct Case {
    std::int8_t lat_mode, lat_active;
    int landing;
    double bank;
  };
  // heading 1, NVU 2, VOR 3, localizer 4, landing 5; 9: kept.
  const Case cases[] = {{2, 2, 0, 1.0}, {3, 1, 0, 1.0}, {4, 4, 0, 2.0}, {5, 5, 0, 3.0},
                        {6, 6, 0, 3.0}, {7, 7, 0, 4.0}, {7, 7, 1, 5.0}, {1, 1, 0, 9.0},
                        {8, 2, 0, 1.0}, {1, 1, 1, 5.0}};
  for (const Case& c : cases) {
    GuidanceState g;
    g.heading_cmd = 1.0;
    g.nvu_cmd = 2.0;
    g.vor_cmd = 3.0;
    g.loc_cmd = 4.0;
    g.landing_lat_cmd = 5.0;
    g.bank_cmd = 9.0;
    GuidanceInputs in;
    in.lat_mode = c.lat_mode;
    in.lat_active = c.lat_active;
    in.landing_mode = c.landing;
    bank_select_step(g, in);
    EXPECT_EQ(g.bank_cmd, c.bank) << int{c.lat_mode} << " " << int{c.lat_active};
  }
}

// Localizer --------------------------------------------------------------------------------

TEST(Localizer, FullScaleSteersThirtyDegreesTowardTheBeam) {
  struct Case {
    double needle, course_error, drift, cmd;
  };
  // course error = heading - set track; the command is 0 when heading +
  // drift = set track +- 30, with the heading gain of 2 per degree.
  const Case cases[] = {
      {127.0, 30.0, 0.0, 0.0},   {127.0, 20.0, 0.0, -20.0}, {127.0, 25.0, 5.0, 0.0},
      {127.0, 40.0, 0.0, 20.0},  {127.0, 90.0, 0.0, 25.0},  {-127.0, -30.0, 0.0, 0.0},
      {-127.0, -20.0, 0.0, 20.0}, {-127.0, -40.0, 0.0, -20.0},
  };
  for (const Case& c : cases) {
    Rig r;
    r.in.lat_mode = 7;
    r.in.lat_active = 7;
    r.in.cdi[0] = c.needle;
    r.in.course_error = c.course_error;
    r.g.nvu.drift = c.drift;
    localizer_step(r.g, r.k, r.in);
    EXPECT_NEAR(r.g.loc_cmd, c.cmd, 1e-9) << c.needle << " " << c.course_error;
    EXPECT_EQ(r.g.loc_integrator, 0.0);  // held at 0 outside NVU
  }
}

TEST(Localizer, BeamLawInsideFullScale) {
  struct Case {
    double needle, heading_off, v_x, v_y, cmd;
  };
  // heading_off: magnetic heading minus the bearing to the localizer.
  const Case cases[] = {
      {126.0, 0.0, 400.0, 0.0, -20.16},  // -126 x 16 x 0.01
      {-50.0, 0.0, 400.0, 0.0, 8.0},
      {0.0, 0.0, 400.0, 20.0, 5.6},      // drifting right: 20 x 28 x 0.01
      {0.0, 10.0, 400.0, 0.0, 400.0 * std::sin(10.0 * kRad) * 0.28},
      {0.0, 90.0, 400.0, 0.0, 25.0},     // clamped
  };
  for (const Case& c : cases) {
    Rig r;
    r.in.lat_mode = 7;
    r.in.cdi[0] = c.needle;
    r.in.radial[0] = 32768.0;  // 180 from the localizer: the bearing toward it is 360
    r.in.psi_mag = toward(32768.0, c.needle) + c.heading_off;
    r.in.v_x = c.v_x;
    r.in.v_y = c.v_y;
    localizer_step(r.g, r.k, r.in);
    EXPECT_NEAR(r.g.loc_cmd, c.cmd, 1e-6) << c.needle << " " << c.heading_off;
  }
}

// VOR ---------------------------------------------------------------------------------------

TEST(Vor, InterceptAngleLimitsTheApproachToTheRadial) {
  struct Case {
    double needle, track, cmd;
  };
  // track: course error + drift. Needle 10 (the course to the right): the
  // intercept angle is T - 28; when it lies on the needle's side it adds
  // five times itself, else the needle law alone, -10 x 28 x 5 x 0.01.
  const Case cases[] = {{10.0, 40.0, 25.0}, {10.0, 20.0, -14.0}, {10.0, 29.0, -9.0},
                        {-10.0, -40.0, -25.0}, {-10.0, -20.0, 14.0}, {0.0, 40.0, 0.0}};
  for (const Case& c : cases) {
    Rig r;
    r.in.lat_mode = 5;
    r.in.cdi[0] = c.needle;
    r.in.to_from[0] = 1;
    r.in.course_error = c.track - 3.0;
    r.g.nvu.drift = 3.0;
    r.in.radial[0] = 16384.0;  // the station lies west: bearing 270
    r.in.psi_mag = toward(16384.0, c.needle);
    r.in.v_x = 500.0;
    vor_step(r.g, r.k, r.in);
    EXPECT_NEAR(r.g.vor_cmd, c.cmd, 1e-9) << c.needle << " " << c.track;
  }
}

TEST(Vor, ReceiverTwoInModeSixAndTheCommandShared) {
  Rig r;
  r.in.lat_mode = 6;
  r.in.cdi = {0.0, -20.0};
  r.in.radial = {0.0, 0.0};
  r.in.psi_mag = toward(0.0, -20.0);
  r.in.course_error = -10.0;
  vor_step(r.g, r.k, r.in);
  // The course left, the intercept on the other side: 20 x 28 x 5 x 0.01 = 28.
  EXPECT_EQ(r.g.vor_cmd, 25.0);
  EXPECT_EQ(r.g.needle, -20.0);
}

// The lateral speed across the radial (degrees by the laws' factor, a little
// off pi/180): the whole cross-track speed takes
// the sense, so with the station behind a crab that holds the radial gives
// none (the heading term alone flipped read the crab's speed reversed).
TEST(Vor, LateralSpeedIsTheCrossRadialSpeedToAndFrom) {
  struct Case {
    double alpha, sense, v_x, v_y, l;
  };
  const double c10 = std::cos(10.0 * kRad), s10 = std::sin(10.0 * kRad);
  const Case cases[] = {
      {0.0, 1.0, 500.0, 0.0, 0.0},         // toward the station
      {0.0, 1.0, 500.0, 30.0, 30.0},       // sliding right of the line
      {10.0, 1.0, 500.0 * c10, -500.0 * s10, 0.0},  // crab holding the line, TO
      {90.0, 1.0, 500.0, 0.0, 500.0},
      {180.0, -1.0, 500.0, 0.0, 0.0},      // away from the station
      {-170.0, -1.0, 500.0 * c10, -500.0 * s10, 0.0},  // crab holding the line, FROM
      {180.0, -1.0, 500.0, 30.0, 30.0},    // away, sliding right of the outbound course
      {90.0, -1.0, 500.0, 0.0, -500.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(cross_speed(c.alpha, c.sense, c.v_x, c.v_y), c.l, 1e-4) << c.alpha << " " << c.sense;
}

// Outbound on the radial in a crosswind, crabbed so the track holds it: the
// VOR law commands nothing.
TEST(Vor, OutboundCrabOnTheRadialCommandsNothing) {
  Rig r;
  r.in.lat_mode = 5;
  r.in.cdi[0] = 0.0;
  r.in.to_from[0] = 2;
  r.in.radial[0] = 0.0;  // north of the station, bearing toward it 180
  r.in.psi_mag = 10.0;   // crabbed 10 degrees into a wind from the east
  r.in.v_x = 500.0 * std::cos(10.0 * kRad);
  r.in.v_y = -500.0 * std::sin(10.0 * kRad);
  vor_step(r.g, r.k, r.in);
  EXPECT_NEAR(r.g.vor_cmd, 0.0, 1e-4);
}

// The radials are magnetic: with variation the law compares them with the
// magnetic heading, and on the beam without drift commands nothing.
TEST(Localizer, BeamLawComparesTheMagneticHeadingWithTheMagneticBearing) {
  Rig r;
  r.in.lat_mode = 7;
  r.in.cdi[0] = 0.0;
  r.in.radial[0] = 320.0 / 360.0 * 65536.0;  // inbound on 140 magnetic
  r.in.psi_mag = 140.0;
  r.in.psi = 146.0;  // the course system, true: not the law's heading
  r.in.v_x = 400.0;
  localizer_step(r.g, r.k, r.in);
  EXPECT_NEAR(r.g.loc_cmd, 0.0, 1e-9);
}

TEST(Localizer, BeamLawRunsOnTheNeedleOfTheLastLawThatRan) {
  Rig r;
  r.in.lat_mode = 6;  // the VOR law on receiver 2 ran; the beam law on its needle
  r.in.cdi = {100.0, 10.0};
  r.in.psi_mag = toward(0.0, 10.0);
  lateral_step(r.g, r.k, r.in);
  EXPECT_NEAR(r.g.loc_cmd, -1.6, 1e-9);
  r.in.lat_mode = 4;  // no VOR or localizer law: the last needle stays
  r.in.cdi = {100.0, 0.0};
  lateral_step(r.g, r.k, r.in);
  EXPECT_NEAR(r.g.loc_cmd, -1.6, 1e-9);
  r.in.lat_mode = 2;  // below 4: receiver 1
  lateral_step(r.g, r.k, r.in);
  EXPECT_EQ(r.g.needle, 100.0);
}

// NVU -----------------------------------------------------------------------------------------

TEST(Nvu, CrossTrackAndTrackErrorSteer) {
  struct Case {
    double kp, z, psi, drift, zpu, gs, cmd;
  };
  const double v5 = std::sin(5.0 * kRad) * 800.0 * 0.25;
  const Case cases[] = {
      {25.0, 400.0, 90.0, 0.0, 90.0, 800.0, 10.0},
      {25.0, -400.0, 90.0, 0.0, 90.0, 800.0, -10.0},
      {25.0, 0.0, 92.0, 3.0, 90.0, 800.0, v5},  // delta 5 at 800 km/h: 17.4
      {25.0, 0.0, 2.0, 3.0, 360.0, 800.0, v5},  // across north
      {25.0, 400.0, 87.0, -2.0, 90.0, 0.0, 10.0 * std::cos(5.0 * kRad)},
      {1.0, 20000.0, 90.0, 0.0, 90.0, 0.0, 15.0},  // Z held within 15 km
      {1.0, -1e9, 90.0, 0.0, 90.0, 0.0, -15.0},
      {25.0, 5000.0, 90.0, 0.0, 90.0, 0.0, 25.0},
  };
  for (const Case& c : cases) {
    Rig r;
    r.k.ap_nvu_kp = c.kp;
    r.in.lat_mode = 4;
    r.in.psi = c.psi;
    r.g.nvu = NvuCopy{c.drift, c.gs, c.zpu, c.z, 1};
    nvu_step(r.g, r.k, r.in);
    EXPECT_NEAR(r.g.nvu_cmd, c.cmd, 1e-9) << c.z << " " << c.psi;
  }
  EXPECT_NEAR(v5, 17.43, 0.01);
}

TEST(Nvu, OutsideSensorSource) {
  Rig r;
  r.in.lat_mode = 4;
  r.in.nav_source = 2;
  r.in.sensor_deviation = 400.0;
  r.in.sensor_track_error = 60.0;
  r.in.sensor_speed = 10.0;
  r.g.nvu = NvuCopy{0.0, 800.0, 0.0, 9000.0, 1};  // not used
  nvu_step(r.g, r.k, r.in);
  EXPECT_NEAR(r.g.nvu_cmd, (400.0 * 0.5 * 25.0 + 10.0 * 250.0) * 0.001, 1e-6);
}

TEST(Nvu, TheComputersValuesAreLastFramesAndKeepTheirLastFiniteOnes) {
  GuidanceState g;
  copy_nvu(g, NvuCopy{2.0, 800.0, 30.0, 150.0, 1});
  copy_nvu(g, NvuCopy{kNaN, kInf, 31.0, kNaN, 0});
  EXPECT_EQ(g.nvu.drift, 2.0);
  EXPECT_EQ(g.nvu.ground_speed, 800.0);
  EXPECT_EQ(g.nvu.active_zpu, 31.0);
  EXPECT_EQ(g.nvu.active_z, 150.0);
  EXPECT_EQ(g.nvu.ready, 0);
}

// Longitudinal memories ---------------------------------------------------------------------

TEST(AltitudeHold, MemoryMovesByTheVerticalSpeedError) {
  struct Case {
    double high, w2, a_w, step;
  };
  const Case cases[] = {
      {10.0, 0.0, 0.0, 0.0055},      // w_t -0.5: nose down
      {-10.0, 0.0, 0.0, -0.0055},
      {10.0, -0.5, 0.0, 0.0},        // already sinking as wanted
      {1000.0, -14.0, 0.0, 0.011},   // w_t held at -15
      {-1000.0, 4.0, 0.0, -0.011},   // w_t held at 5
      {1000.0, 10.0, 0.0, 0.022},    // the error held at 2
      {0.0, 0.0, 10.0, 0.0025},      // a_w x 50 x 0.000005
  };
  for (const Case& c : cases) {
    Rig r;
    r.in.lon_active = 5;
    r.g.memories.altitude_reference = 3000.0;
    r.in.h_baro = 3000.0 + c.high;
    r.in.w2 = c.w2;
    r.in.a_w = c.a_w;
    memories_step(r.g, r.k, r.in);
    EXPECT_NEAR(r.g.memories.altitude_pitch, c.step, 1e-12) << c.high << " " << c.w2;
  }
}

TEST(AltitudeHold, MemoryHeldWithinSeventeenAndStillWhilePausedOrDisengaged) {
  Rig r;
  r.in.lon_active = 5;
  r.g.memories.altitude_reference = 3000.0;
  r.g.memories.altitude_pitch = 16.999;
  r.in.h_baro = 4000.0;
  memories_step(r.g, r.k, r.in);
  EXPECT_EQ(r.g.memories.altitude_pitch, 17.0);
  r.in.frame_active = 0;
  r.g.memories.altitude_pitch = 1.0;
  memories_step(r.g, r.k, r.in);
  EXPECT_EQ(r.g.memories.altitude_pitch, 1.0);
  r.in.frame_active = 1;
  r.in.pitch_engaged = 0;
  memories_step(r.g, r.k, r.in);
  EXPECT_EQ(r.g.memories.altitude_pitch, 1.0);
}

TEST(SpeedAndMachHold, MemoriesMoveAgainstTheSpeedError) {
  struct Case {
    std::int8_t mode;
    int turbulence;
    double fast, accel, step;
  };
  const Case cases[] = {
      {4, 0, 10.0, 0.0, -0.005},    // 10 km/h fast: nose up
      {4, 0, -10.0, 0.0, 0.005},
      {4, 0, 0.0, 5.0, -0.005},     // accelerating: a x 200
      {4, 1, 10.0, 0.0, -0.005},    // the lead and its filter
      {3, 0, 0.01, 0.0, -0.00375},  // Mach 0.01 high
      {3, 1, 0.01, 0.0, -0.00375},
      {3, 0, 0.0, 0.005, -0.00375},
  };
  for (const Case& c : cases) {
    Rig r;
    r.in.lon_active = c.mode;
    r.in.turbulence_mode = c.turbulence;
    r.g.memories.speed_reference = 500.0;
    r.g.memories.mach_reference = 0.7;
    // The other source is far off: only the chosen one may count.
    const double other = c.mode == 4 ? 900.0 : 0.9;
    const double base = c.mode == 4 ? 500.0 : 0.7;
    double& v = c.mode == 4 ? (c.turbulence ? r.in.v_lead : r.in.v_s)
                            : (c.turbulence ? r.in.m_lead : r.in.m_s);
    double& other_v = c.mode == 4 ? (c.turbulence ? r.in.v_s : r.in.v_lead)
                                  : (c.turbulence ? r.in.m_s : r.in.m_lead);
    double& a = c.mode == 4 ? (c.turbulence ? r.in.a_v2_f : r.in.a_v1_f)
                            : (c.turbulence ? r.in.a_m2_f : r.in.a_m1_f);
    v = base + c.fast;
    other_v = other;
    a = c.accel;
    memories_step(r.g, r.k, r.in);
    const double m = c.mode == 4 ? r.g.memories.speed_pitch : r.g.memories.mach_pitch;
    EXPECT_NEAR(m, c.step, 1e-12) << int{c.mode} << " " << c.turbulence << " " << c.fast;
  }
}

// Hostile inputs ------------------------------------------------------------------------------

TEST(HostileInputs, NonFiniteInputsKeepTheirLastValues) {
  Rig r;
  GuidanceInputs last{};
  r.in.lat_active = 2;
  r.in.psi = 40.0;
  r.in.h_baro = 3000.0;
  r.in.cdi = {10.0, 20.0};
  hold_inputs(r.in, last);
  r.frames(150);
  ASSERT_EQ(r.g.held_heading, 40.0);
  GuidanceInputs bad = r.in;
  for (double* v : {&bad.psi, &bad.turn_handle, &bad.zk_error, &bad.course_error, &bad.p,
                    &bad.psi_mag, &bad.v_x, &bad.v_y, &bad.h_baro, &bad.w2, &bad.a_w, &bad.v_s,
                    &bad.m_s, &bad.sensor_deviation, &bad.cdi[0], &bad.radial[1]})
    *v = kNaN;
  bad.v_lead = kInf;
  hold_inputs(bad, last);
  EXPECT_EQ(bad.psi, 40.0);
  EXPECT_EQ(bad.h_baro, 3000.0);
  EXPECT_EQ(bad.cdi[0], 10.0);
  EXPECT_EQ(bad.v_lead, 0.0);
  EXPECT_EQ(bad.radial[1], 0.0);
}

TEST(HostileInputs, HugeValuesLeaveEveryCommandAndMemoryFinite) {
  for (double huge : {1e300, -1e300, kInf, -kInf, kNaN}) {
    for (int lat = 2; lat <= 7; ++lat) {
      for (int lon = 3; lon <= 5; ++lon) {
        Rig r;
        r.in.lat_mode = r.in.lat_active = static_cast<std::int8_t>(lat);
        r.in.lon_active = static_cast<std::int8_t>(lon);
        r.frames(3);
        r.in.psi = r.in.zk_error = r.in.course_error = r.in.p = r.in.psi_mag = huge;
        r.in.v_x = r.in.v_y = r.in.h_baro = r.in.w2 = r.in.a_w = r.in.v_s = huge;
        r.in.v_lead = r.in.m_s = r.in.m_lead = r.in.a_v1_f = r.in.a_m1_f = huge;
        r.in.cdi = {huge, huge};
        r.in.radial = {huge, huge};
        r.in.turn_handle = huge;
        r.in.handle_neutral = 0;
        r.in.sensor_deviation = r.in.sensor_speed = r.in.sensor_track_error = huge;
        copy_nvu(r.g, NvuCopy{huge, huge, huge, huge, 1});
        r.k.ap_kurs_kp = huge;
        r.frames(3);
        r.in.nav_source = 1;
        r.frames(3);
        for (double v : {r.g.bank_cmd, r.g.heading_cmd, r.g.nvu_cmd, r.g.vor_cmd, r.g.loc_cmd,
                         r.g.held_heading, r.g.heading_error, r.g.loc_integrator,
                         r.g.vor_intercept, r.g.memories.altitude_pitch,
                         r.g.memories.speed_pitch, r.g.memories.mach_pitch})
          ASSERT_TRUE(std::isfinite(v)) << huge << " " << lat << " " << lon;
        EXPECT_LE(std::fabs(r.g.bank_cmd), 30.0);
      }
    }
  }
}

// The barometric altitude the altitude hold flies ----------------------------------------------

TEST(StandardAltitude, AtSevenSixtyItIsTheIndicatedAltitudeInMetres) {
  struct Case {
    double alt_raw, units, metres;
  };
  const Case cases[] = {{3000.0, 2.0, 3000.0}, {9842.52, 0.0, 9842.52 * 0.3048},
                        {-120.0, 2.0, -120.0}};
  for (const Case& c : cases) {
    radio::Uvo u;
    radio::SimAltimeter sim;
    radio::read_sim(sim, c.alt_raw, 1013.25, 760.0 / 25.4, c.units, 0.0);
    radio::uvo_step(u, sim, 1, 0);
    EXPECT_NEAR(u.uvo_std_altitude, c.metres, 1e-9) << c.alt_raw;
  }
}

}  // namespace
