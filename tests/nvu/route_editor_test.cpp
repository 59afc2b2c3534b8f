// The route editor's steps on records of the test's own: controls, the leg
// entry into the computer, the leg change, the realignment, the beacon
// channel, the automatic latitude, the file and plan reads and the notices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "frame/gauge.h"
#include "nav/nvu.h"
#include "nav/nvu_panels.h"
#include "nav/route.h"
#include "nav/route_editor.h"
#include "nav/tks.h"
#include "radio/rsbn.h"

namespace nav {
namespace {

// Used as a latitude input and as a stored count that makes a route image refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class RouteEditorSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    // Route arrays are indexed by leg from 1. Lengths, offsets and beacon positions are in km,
    // which entry turns into metres, so len 120 becomes S = −120,000. Leg 1 has a beacon,
    // anticipation 12 and channel 35; leg 2 has channel 12; leg 3 is the last.
    Route& r = e.route;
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
    r.rsbn_channel[2] = 12;
    r.len[3] = 50.0;
    r.zpu[3] = 200.0;
    // Entry writes positions and tracks only into a powered computer; the unpowered tests clear
    // this.
    nvu.powered = 1;
  }
  // The latitude value is used only while lat_auto is on.
  void frame(double latitude_var = 0.0) { route_frame(e, t, latitude_var); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // a() and b() are channels 0 and 1 by index, not active and other; the entry tests set
  // nvu.active to see which one receives the leg.
  NvuChannel& a() { return nvu.channel[0]; }
  NvuChannel& b() { return nvu.channel[1]; }

  RouteEditor e{};
  NvuState nvu{};
  NvuPanel panel{};
  radio::RsbnState rsbn{};
  TksState tks{};
  TksPanel tks_panel{};
  // The route functions write their results through these references, so expectations read the
  // fixture members directly. t is declared after them because members are initialised in
  // declaration order.
  RouteTargets t{nvu, panel, rsbn, tks, tks_panel};
};

// Controls ------------------------------------------------------------------

TEST_F(RouteEditorSteps, SelectorsStopAtTheirEndsAndRestWhileAutoEnterIsOn) {
  // The leg selector runs from 1 to 31 and the file selector from 1 to 20. A step past either end
  // stays at the end, and from leg 0 a step up gives 1. With auto_enter on, neither selector
  // moves.
  const struct {
    int auto_enter, leg, dir, leg_after;
    int file, file_after;
  } cases[] = {
      {0, 0, +1, 1, 1, 2},    {0, 1, -1, 1, 1, 1},   {0, 2, -1, 1, 2, 1},
      {0, 31, +1, 31, 20, 20}, {0, 30, +1, 31, 19, 20}, {1, 5, +1, 5, 5, 5},
      {1, 5, -1, 5, 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "auto " << c.auto_enter << " leg " << c.leg << " dir "
                                    << c.dir);
    e.auto_enter = c.auto_enter;
    e.leg_index = c.leg;
    e.file_number = c.file;
    route_leg_click(e, c.dir);
    route_file_click(e, c.dir);
    EXPECT_EQ(e.leg_index, c.leg_after);
    EXPECT_EQ(e.file_number, c.file_after);
  }
}

TEST_F(RouteEditorSteps, ReadAndEnterButtonsRestWhileAutoEnterIsOn) {
  e.auto_enter = 1;
  route_read_click(e);
  route_enter_click(e);
  EXPECT_EQ(e.load_file_request, 0);
  EXPECT_EQ(e.load_leg_request, 0);
  EXPECT_EQ(e.file_lamp_frames, 0);
  EXPECT_EQ(e.entered_lamp_frames, 0);
  e.auto_enter = 0;
  route_read_click(e);
  route_enter_click(e);
  EXPECT_EQ(e.load_file_request, 1);
  EXPECT_EQ(e.load_leg_request, 1);
  EXPECT_EQ(e.file_lamp_frames, 10);
  EXPECT_EQ(e.entered_lamp_frames, 6);
}

// Unlike the other controls, the arrival switch works with auto_enter on, and each press asks for
// the leg to be entered again.
TEST_F(RouteEditorSteps, ArrivalSwitchTogglesAndAsksForTheLegAtAnyTime) {
  e.auto_enter = 1;
  route_arrival_click(e);
  EXPECT_EQ(e.arrival_mode, 1);
  EXPECT_EQ(e.load_leg_request, 1);
  EXPECT_STREQ(route_arrival_mode_name(e), "airport of arrival");
  route_arrival_click(e);
  EXPECT_EQ(e.arrival_mode, 0);
  EXPECT_STREQ(route_arrival_mode_name(e), "departure");
}

// The checks come before the step; the step is then held within ±180.
TEST_F(RouteEditorSteps, AngleKnobChecksThenStepsThenClamps) {
  // A left click steps 0.1 degree and a right click 1 degree. At or beyond a stop a step outward
  // is refused; otherwise the step is taken and the result held within ±180. So 500 stepped inward
  // lands on 180, and −179.5 stepped down by 1 stops at −180.
  const struct {
    double from;
    int dir;
    std::uint32_t flags;
    double to;
  } cases[] = {
      {0.0, +1, frame::kMouseLeft, 0.1},     {0.0, -1, frame::kMouseRight, -1.0},
      {179.95, +1, frame::kMouseLeft, 180.0}, {180.0, +1, frame::kMouseRight, 180.0},
      {-179.5, -1, frame::kMouseRight, -180.0}, {-180.0, -1, frame::kMouseLeft, -180.0},
      {-180.0, +1, frame::kMouseLeft, -179.9},
      // A file's angle beyond the stops: no step outward, a step inward lands on the stop.
      {500.0, +1, frame::kMouseRight, 500.0}, {500.0, -1, frame::kMouseLeft, 180.0},
      {-500.0, +1, frame::kMouseLeft, -180.0}, {-500.0, -1, frame::kMouseLeft, -500.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " dir " << c.dir);
    e.route.realign_angle = c.from;
    route_angle_click(e, c.dir, c.flags);
    EXPECT_NEAR(e.route.realign_angle, c.to, 1e-9);
  }
}

TEST_F(RouteEditorSteps, GuardOpensForNinetyFramesOrClosesOnTheNextClick) {
  // realign_guard 0 is open and 1 closed. A click opens the guard; it closes on its own on the
  // 90th frame, or at once on the next click.
  route_guard_click(e);
  EXPECT_EQ(e.realign_guard, 0);
  frames(89);
  EXPECT_EQ(e.realign_guard, 0);
  frame();
  EXPECT_EQ(e.realign_guard, 1);
  route_guard_click(e);
  frames(10);
  route_guard_click(e);
  EXPECT_EQ(e.realign_guard, 1);
  frames(100);
  EXPECT_EQ(e.realign_guard, 1);
}

// Realignment -------------------------------------------------------------------

TEST_F(RouteEditorSteps, RealignmentIsRefusedOnLegOneWithTheGuardClosedOrWhenDone) {
  // Each case breaks one condition: realignment needs a leg past 1, an open guard and no arrival
  // mode yet. A refused call returns false and leaves gyros, tracks, lamps and requests unchanged.
  const struct {
    const char* what;
    int leg, guard, arrival;
  } cases[] = {
      {"leg 1", 1, 0, 0},
      {"guard closed", 2, 1, 0},
      {"already at arrival", 2, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e.leg_index = c.leg;
    e.realign_guard = c.guard;
    e.arrival_mode = c.arrival;
    e.route.realign_angle = 20.0;
    tks = TksState{};
    a().zpu = 100.0;
    EXPECT_FALSE(route_realign(e, t));
    EXPECT_EQ(tks.ga1_offset, 0.0);
    EXPECT_EQ(tks_panel.align_frames, 0);
    EXPECT_EQ(a().zpu, 100.0);
    EXPECT_EQ(e.realigned, 0);
    EXPECT_EQ(e.load_leg_request, 0);
  }
}

TEST_F(RouteEditorSteps, RealignmentTurnsGyrosAndTracksByTheAngle) {
  // Realignment adds the angle to both gyro offsets and starts a 9-frame alignment. It also turns
  // the active ZPU, kept above 0 and up to 360: 350 + 20 gives 10, 10 − 20 gives 350, and a result
  // of 0 reads 360.
  const struct {
    double angle, active_zpu, active_after, next_zpu, next_after;
  } cases[] = {
      {20.0, 350.0, 10.0, 340.0, 360.0},
      {-20.0, 10.0, 350.0, 20.0, 360.0},
      {0.5, 100.0, 100.5, 10.0, 10.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    e.arrival_mode = 0;
    e.leg_index = 2;
    e.route.realign_angle = c.angle;
    e.route.zpu[3] = c.next_zpu;
    tks.ga1_offset = 3.0;
    tks.ga2_offset = -4.0;
    tks_panel.align_rate = 1;
    tks_panel.align_frames = 0;
    a().zpu = c.active_zpu;
    route_guard_click(e);
    ASSERT_TRUE(route_realign(e, t));
    EXPECT_DOUBLE_EQ(tks.ga1_offset, 3.0 + c.angle);
    EXPECT_DOUBLE_EQ(tks.ga2_offset, -4.0 + c.angle);
    EXPECT_EQ(tks_panel.align_frames, 9);
    EXPECT_EQ(tks_panel.align_rate, 1) << "the alignment rate is left alone";
    EXPECT_NEAR(a().zpu, c.active_after, 1e-9);
    // The drum shows nvu_zpu_drum_number of the new ZPU; in the entry test, ZPU 45 reads 450.
    EXPECT_NEAR(panel.zpu_drums[0], nvu_zpu_drum_number(a().zpu), 1e-9);
    // Success switches to arrival mode and asks for the leg, so the next frame enters it.
    EXPECT_EQ(e.arrival_mode, 1);
    EXPECT_EQ(e.load_leg_request, 1);
    // The next leg enters with its track turned by the same angle.
    frame();
    EXPECT_NEAR(b().zpu, c.next_after, 1e-9);
    EXPECT_NEAR(panel.zpu_drums[1], nvu_zpu_drum_number(b().zpu), 1e-9);
    // Closing the guard again means the click at the start of the next case opens it.
    e.realign_guard = 1;
  }
}

TEST_F(RouteEditorSteps, RealignedLampBurnsNineFrames) {
  e.leg_index = 2;
  route_guard_click(e);
  ASSERT_TRUE(route_realign(e, t));
  // The lamp stays lit for 8 frames after the call and goes out on the 9th.
  frames(8);
  EXPECT_EQ(e.realigned, 1);
  frame();
  EXPECT_EQ(e.realigned, 0);
}

TEST_F(RouteEditorSteps, UnpoweredComputerKeepsItsTracksOnRealignment) {
  // Without power the gyros are still turned by 20 degrees, but the computer's track is not.
  nvu.powered = 0;
  e.leg_index = 2;
  e.route.realign_angle = 20.0;
  a().zpu = 100.0;
  route_guard_click(e);
  ASSERT_TRUE(route_realign(e, t));
  EXPECT_EQ(a().zpu, 100.0);
  EXPECT_EQ(tks.ga1_offset, 20.0);
}

// Leg entry ---------------------------------------------------------------------

TEST_F(RouteEditorSteps, LegOneEntersBothChannels) {
  // Leg 1 starts the flight. The active channel gets S = −len and Z = z in metres, the track and
  // the beacon pair; the other channel gets leg 2's length, offset and track. Anticipation 12
  // selects position 2, and the route channel is held for 40 frames.
  e.leg_index = 1;
  route_enter_leg(e, t);
  EXPECT_EQ(a().z, 1500.0);
  EXPECT_EQ(a().s, -120000.0);
  EXPECT_EQ(a().zpu, 45.0);
  EXPECT_EQ(a().s_aux, -30000.0);
  EXPECT_EQ(a().z_aux, 4000.0);
  EXPECT_EQ(b().s_aux, -80000.0);
  EXPECT_EQ(b().z_aux, -2000.0);
  EXPECT_EQ(b().zpu, 100.0);
  EXPECT_EQ(rsbn.map_angle_deg, 10.0);
  EXPECT_EQ(panel.lur_select, 2);
  EXPECT_NEAR(panel.zpu_drums[0], 450.0, 1e-9);
  EXPECT_NEAR(panel.zpu_drums[1], 1000.0, 1e-9);
  EXPECT_EQ(e.load_leg_request, 0);
  EXPECT_EQ(e.channel_frames, 40);
}

TEST_F(RouteEditorSteps, EntryGoesIntoTheActiveChannel) {
  // With channel 1 active, leg 1's position goes to channel 1 and leg 2's values go to channel 0.
  nvu.active = 1;
  e.leg_index = 1;
  route_enter_leg(e, t);
  EXPECT_EQ(b().s, -120000.0);
  EXPECT_EQ(a().s_aux, -80000.0);
  EXPECT_EQ(a().zpu, 100.0);
}

TEST_F(RouteEditorSteps, LaterLegsLeaveTheActivePositionAndTrack) {
  // Past leg 1, the active S and ZPU stay as counted. Only the beacon pair, and only with
  // beacon_ok, and the next leg (leg 3, 50 km) are written.
  a().s = -5000.0;
  a().zpu = 77.0;
  a().s_aux = 123.0;
  e.leg_index = 2;  // no beacon on leg 2
  route_enter_leg(e, t);
  EXPECT_EQ(a().s, -5000.0);
  EXPECT_EQ(a().zpu, 77.0);
  EXPECT_EQ(a().s_aux, 123.0) << "no beacon pair without beacon_ok";
  EXPECT_EQ(b().s_aux, -50000.0);
  EXPECT_EQ(b().zpu, 200.0);
}

TEST_F(RouteEditorSteps, AnticipationSelectorTakesOnlyZeroToFive) {
  // In these cases anticipation of 4 and below gives selector 0, 12 gives 2, and 25 and above give
  // 5, out to the int extremes. The last leg (leg equal to count), and a count of zero or less,
  // also give 0.
  const struct {
    int lur, leg, count, select;
  } cases[] = {
      {12, 1, 3, 2}, {4, 1, 3, 0},  {25, 1, 3, 5}, {-7, 1, 3, 0},   {-9, 1, 3, 0},
      {30, 1, 3, 5}, {640, 1, 3, 5}, {12, 3, 3, 0}, {12, 2, 3, 2}, {12, 1, 0, 0},
      {12, 1, -4, 0}, {2147483647, 1, 3, 5}, {-2147483647 - 1, 1, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "lur " << c.lur << " leg " << c.leg << " N " << c.count);
    e.route.count = c.count;
    e.route.lur[c.leg] = c.lur;
    e.leg_index = c.leg;
    panel.lur_select = -1;
    route_enter_leg(e, t);
    EXPECT_EQ(panel.lur_select, c.select);
  }
}

TEST_F(RouteEditorSteps, LegZeroTakesEntryZeroAndTheFirstLegAsNext) {
  // Leg 0 takes route entry 0, never set in the fixture, and leaves the active position alone. Its
  // next leg is leg 1, so −120 km, 1.5 km and 45 degrees go to the other channel.
  e.leg_index = 0;
  a().s = -1.0;
  a().s_aux = 9.0;
  route_enter_leg(e, t);
  EXPECT_EQ(panel.lur_select, 0);
  EXPECT_EQ(a().s, -1.0);
  EXPECT_EQ(a().s_aux, 9.0);
  EXPECT_EQ(b().s_aux, -120000.0);
  EXPECT_EQ(b().z_aux, 1500.0);
  EXPECT_EQ(b().zpu, 45.0);
}

TEST_F(RouteEditorSteps, LegThirtyOneHasNoNextLeg) {
  // Leg 31 is the last index the arrays hold, so there is no next leg and the other channel keeps
  // every value. The beacon pair still goes in (7 km gives 7000 m), and as the count's last leg
  // the selector is 0.
  e.route.count = 31;
  e.route.lur[31] = 10;
  e.route.beacon_ok[31] = 1;
  e.route.beacon_s[31] = 7.0;
  e.leg_index = 31;
  b().s_aux = -1234.0;
  b().z_aux = 56.0;
  b().zpu = 321.0;
  route_enter_leg(e, t);
  EXPECT_EQ(b().s_aux, -1234.0);
  EXPECT_EQ(b().z_aux, 56.0);
  EXPECT_EQ(b().zpu, 321.0);
  EXPECT_EQ(a().s_aux, 7000.0);
  EXPECT_EQ(panel.lur_select, 0);
}

TEST_F(RouteEditorSteps, UnpoweredEntrySetsOnlyTheSelectorAndTheChannel) {
  // Without power, a requested entry still sets the selector, publishes the channel and clears the
  // request, but writes no position, track or map angle.
  nvu.powered = 0;
  e.leg_index = 1;
  e.load_leg_request = 1;
  frame();
  EXPECT_EQ(panel.lur_select, 2);
  EXPECT_EQ(a().s, 0.0);
  EXPECT_EQ(b().zpu, 0.0);
  EXPECT_EQ(rsbn.map_angle_deg, 0.0);
  EXPECT_EQ(e.load_leg_request, 0);
  EXPECT_EQ(rsbn.route_channel, 35);
}

TEST_F(RouteEditorSteps, TracksWrapIntoTheDesiredTrackRange) {
  // Tracks wrap into the range above 0 up to 360 (0 gives 360, 725 gives 5, −10 gives 350), while
  // the map angle wraps into 0 up to 360 exclusive (360 gives 0).
  const struct {
    double zpu1, zpu2, map, a_after, b_after, map_after;
  } cases[] = {
      {0.0, 360.0, 360.0, 360.0, 360.0, 0.0},
      {-10.0, 725.0, -10.0, 350.0, 5.0, 350.0},
      {370.0, 0.5, 10.0, 10.0, 0.5, 10.0},
  };
  for (const auto& c : cases) {
    e.route.zpu[1] = c.zpu1;
    e.route.zpu[2] = c.zpu2;
    e.route.map_angle[1] = c.map;
    e.leg_index = 1;
    route_enter_leg(e, t);
    EXPECT_NEAR(a().zpu, c.a_after, 1e-9);
    EXPECT_NEAR(b().zpu, c.b_after, 1e-9);
    EXPECT_NEAR(rsbn.map_angle_deg, c.map_after, 1e-9);
  }
}

TEST_F(RouteEditorSteps, LegIndexOutsideTheArraysEntersNothing) {
  // Negative indexes, indexes past 31 and INT_MIN enter nothing. The request is still cleared, and
  // the beacon channel is not approved.
  for (int leg : {-1, 32, 1000, -2147483647 - 1}) {
    e.leg_index = leg;
    panel.lur_select = 3;
    e.load_leg_request = 1;
    frame();
    EXPECT_EQ(panel.lur_select, 3);
    EXPECT_EQ(e.load_leg_request, 0);
    EXPECT_EQ(rsbn.route_channel, 0);
    EXPECT_FALSE(route_rsbn_approved(e));
  }
}

// The frame -------------------------------------------------------------------

TEST_F(RouteEditorSteps, ChannelIsPublishedForFortyFrames) {
  // The entry frame publishes channel 35 and 39 more frames keep it; the 41st frame clears it to
  // 0.
  e.leg_index = 1;
  e.load_leg_request = 1;
  frame();
  EXPECT_EQ(rsbn.route_channel, 35);
  frames(39);
  EXPECT_EQ(rsbn.route_channel, 35);
  frame();
  EXPECT_EQ(rsbn.route_channel, 0);
}

TEST_F(RouteEditorSteps, ManualModeAdvancesTheLegAtOnceWithoutEntering) {
  // With auto_enter off, a leg change from the computer only moves the index on and clears
  // leg_switched; nothing is entered. At 31 the index stays, but the flag is still consumed.
  e.leg_index = 1;
  nvu.leg_switched = 1;
  frame();
  EXPECT_EQ(e.leg_index, 2);
  EXPECT_EQ(nvu.leg_switched, 0);
  EXPECT_EQ(e.load_leg_request, 0);
  EXPECT_EQ(b().zpu, 0.0);
  e.leg_index = 31;
  nvu.leg_switched = 1;
  frame();
  EXPECT_EQ(e.leg_index, 31);
  EXPECT_EQ(nvu.leg_switched, 0);
}

TEST_F(RouteEditorSteps, AutoEnterEntersTheNextLeg37FramesAfterTheChange) {
  // With auto_enter on, leg_switched stays set while the editor waits. On the 37th frame the
  // editor advances the index and enters the new leg, so leg 3 becomes next, and it publishes leg
  // 2's channel 12.
  e.auto_enter = 1;
  e.leg_index = 1;
  nvu.leg_switched = 1;
  frames(36);
  EXPECT_EQ(e.leg_index, 1);
  EXPECT_EQ(nvu.leg_switched, 1);
  EXPECT_EQ(b().zpu, 0.0);
  frame();
  EXPECT_EQ(e.leg_index, 2);
  EXPECT_EQ(nvu.leg_switched, 0);
  EXPECT_EQ(b().zpu, 200.0) << "leg 2 entered: leg 3 is next";
  EXPECT_EQ(panel.lur_select, 0) << "leg 2 has no anticipation";
  EXPECT_EQ(rsbn.route_channel, 12);
  // The next change counts afresh.
  nvu.leg_switched = 1;
  frames(36);
  EXPECT_EQ(e.leg_index, 2);
  frame();
  EXPECT_EQ(e.leg_index, 3);
  EXPECT_EQ(panel.lur_select, 0) << "the last leg: no change at the destination";
}

TEST_F(RouteEditorSteps, LatitudeFollowsTheAircraftInAutoMode) {
  // The knob follows latitude_var × kLatitudeUnit only while lat_auto is on. A NaN keeps the last
  // latitude, and values beyond the poles are held at ±90.
  tks_panel.lat_knob = 52.0;
  frame(6'000'000.0);
  EXPECT_EQ(tks_panel.lat_knob, 52.0) << "auto mode off";
  e.lat_auto = 1;
  const struct {
    double var, lat;
  } cases[] = {
      {6'000'000.0, 6'000'000.0 * kLatitudeUnit}, {-1'111'000.0, -1'111'000.0 * kLatitudeUnit},
      {kNaN, -1'111'000.0 * kLatitudeUnit}, {1e300, 90.0}, {-1e300, -90.0},
  };
  for (const auto& c : cases) {
    frame(c.var);
    EXPECT_DOUBLE_EQ(tks_panel.lat_knob, c.lat) << c.var;
  }
}

TEST_F(RouteEditorSteps, DataEnteredLampBurnsSixFramesAndFileLampTen) {
  // Both lamps count down one a frame: the entered lamp, lit for 6, is out after the 6th frame,
  // and the file lamp, lit for 10, after the 10th.
  route_enter_click(e);
  route_read_click(e);
  frames(5);
  EXPECT_GT(e.entered_lamp_frames, 0);
  frame();
  EXPECT_EQ(e.entered_lamp_frames, 0);
  frames(3);
  EXPECT_GT(e.file_lamp_frames, 0);
  frame();
  EXPECT_EQ(e.file_lamp_frames, 0);
}

// Files and notices -------------------------------------------------------------

TEST_F(RouteEditorSteps, FileReadTakesTheRouteAndStartsAtLegOne) {
  // An image built with route_encode is read back as the file. A good read replaces the route,
  // restarts at leg 1 and clears the request, and leaves the file lamp to run out on its own.
  Route other;
  other.count = 2;
  other.len[1] = 33.0;
  RouteImage image{};
  route_encode(other, image);
  const std::string bytes(reinterpret_cast<const char*>(image.data()), image.size());

  e.leg_index = 7;
  e.load_file_request = 1;
  e.file_lamp_frames = 9;
  route_file_read(e, bytes);
  EXPECT_EQ(e.route.count, 2);
  EXPECT_EQ(e.route.len[1], 33.0);
  EXPECT_EQ(e.leg_index, 1);
  EXPECT_EQ(e.load_file_request, 0);
  EXPECT_EQ(e.file_lamp_frames, 9);

  // The plan read keeps the leg.
  e.leg_index = 7;
  // The plan read also takes the route, but it keeps the leg index.
  other.len[1] = 44.0;
  route_encode(other, image);
  route_plan_read(e, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
  EXPECT_EQ(e.route.len[1], 44.0);
  EXPECT_EQ(e.leg_index, 7);
}

TEST_F(RouteEditorSteps, MissingOrRefusedFilePutsTheLampOutAndKeepsTheRoute) {
  RouteImage bad{};
  // Writing NaN as the count makes the image refused; a missing file, given as an empty optional,
  // is handled the same way.
  route_put(bad, kOffCount, kNaN);
  const std::string refused(reinterpret_cast<const char*>(bad.data()), bad.size());
  for (const std::optional<std::string_view> bytes :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{refused}}) {
    e.leg_index = 2;
    e.load_file_request = 1;
    e.file_lamp_frames = 9;
    route_file_read(e, bytes);
    // A failed read puts the lamp out at once, clears the request and keeps both the route and the
    // leg; the plan read also leaves the route alone.
    EXPECT_EQ(e.file_lamp_frames, 0);
    EXPECT_EQ(e.load_file_request, 0);
    EXPECT_EQ(e.leg_index, 2);
    EXPECT_EQ(e.route.count, 3);
    EXPECT_EQ(e.route.len[1], 120.0);
    route_plan_read(e, bytes);
    EXPECT_EQ(e.route.count, 3);
  }
}

TEST_F(RouteEditorSteps, PlanImageCarriesTheRoute) {
  // route_plan_image encodes the current route: slot 0 holds the count 3, slot 264 the 1.5 set as
  // leg 1's Z, and slot 2568 leg 1's channel 35.
  const RouteImage& image = route_plan_image(e);
  EXPECT_EQ(route_get(image, 0), 3.0);
  EXPECT_EQ(route_get(image, 264), 1.5);
  EXPECT_EQ(route_get(image, 2568), 35.0);
}

TEST(RouteNotice, RisesOnceAgainstThePreviousFrame) {
  const struct {
    double now;
    bool rose;
  } frames[] = {{0.0, false}, {1.0, true},  {1.0, false}, {2.0, false}, {0.0, false},
                {kNaN, false}, {-1.0, true}, {0.0, false}, {1e300, true}};
  // route_notice_rose updates prev in place and is true only when the value turns non-zero after a
  // zero frame. A change from 1 to 2 is no rise, NaN counts as zero, and −1 or 1e300 after zero
  // both rise.
  int prev = 0;
  for (const auto& f : frames) EXPECT_EQ(route_notice_rose(prev, f.now), f.rose) << f.now;
}

TEST(RouteFiles, PathsAndIndexesInRange) {
  // Each path carries the file number under a fixed folder; route_file gives the selected number
  // when it lies from 1 to 20, and 0 otherwise.
  EXPECT_EQ(route_file_path(3), "\\gauges\\Kr300v_cfg\\nvu_dat_3.dat");
  EXPECT_EQ(route_file_path(20), "\\gauges\\Kr300v_cfg\\nvu_dat_20.dat");
  RouteEditor e;
  const struct {
    int file, expect;
  } files[] = {{0, 0}, {1, 1}, {20, 20}, {21, 0}, {-3, 0}};
  for (const auto& f : files) {
    e.file_number = f.file;
    EXPECT_EQ(route_file(e), f.expect) << f.file;
  }
}

}  // namespace
}  // namespace nav
