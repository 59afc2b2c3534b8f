// The twin's autopilot frame on explicit inputs: the mode logic (warm-up,
// engage, disconnects, off), the channel commands and their offsets, the
// turn handle, altitude hold, coupling, heading-hold resumption, automatic
// trim, the joysticks' slots and buttons, and hostile inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "twin/autopilot.h"
#include "twin/config.h"

namespace {

using namespace twin;

// Runs ap_frame on hand-set TwinApInputs, with the ApState, joystick state and config kept in a
// fixture, and checks the mode changes, the returned events and the state fields. Each frame moves
// the input counter on by one eighteenth of the 10 MHz frequency, so 18 frames make one second.
// Calls such as ap_power_click, ap_engage_click and the knob and wheel functions change ApState
// between frames, and the next ap_frame acts on it; ap_keyboard_disconnect changes the state at
// once. The ready and engage helpers power the unit, wait 46 frames for warm-up and then engage on
// the frame after.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kFreq = 10'000'000;
// 555,555 counts, one eighteenth of kFreq.
constexpr std::int64_t kTick = kFreq / 18;
// Standard sea-level pressure, 1013.25, times 16 as in.pressure takes it.
constexpr double kSeaLevel16 = 1013.25 * 16;

// Returns the value of the first event with this id among the ev.n filled entries, or nullopt when
// the frame sent none. This lets a test tell an event that was not sent from one sent with zero.
std::optional<std::int32_t> event_value(const ApEvents& ev, frame::u32 id) {
  for (int i = 0; i < ev.n; ++i)
    if (ev.e[static_cast<std::size_t>(i)].id == id) return ev.e[static_cast<std::size_t>(i)].value;
  return std::nullopt;
}

// Powered, airborne, level at sea level, 18 frames a second.
class Ap : public ::testing::Test {
 public:
  // Breaker on, DC present and sea-level pressure. The counter starts at 0, so the first frame
  // sees exactly one tick elapse.
  void SetUp() override {
    c = default_config();
    ap.ap_breaker = 1;
    in.frequency = kFreq;
    in.dc_power = 1;
    in.pressure = kSeaLevel16;
  }
  ApEvents frame() {
    // The counter moves before the call, so ap_frame always sees one kTick elapse.
    in.counter += kTick;
    return ap_frame(ap, joy, c, in);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Power on and warm up to ready.
  void ready() {
    // With DC present the power click starts the warm-up, which reaches ready in exactly 46
    // frames.
    ap_power_click(ap, in.dc_power);
    frames(46);
    ASSERT_EQ(ap.ap_state, kApReady);
  }
  ApEvents engage() {
    ready();
    ap_engage_click(ap);
    // Returns the events of the engaging frame, so tests can read the first commands.
    const ApEvents ev = frame();
    EXPECT_EQ(ap.ap_state, kApEngaged);
    return ev;
  }
  // Stick 1 present with X and Y only, reading `buttons`.
  void stick(std::uint32_t buttons) {
    joy.available[0] = 1;
    // 32768 centres X and Y. The zeros are Z and R, which are not read because has_z and has_r
    // stay 0. Bit b is button b+1 in the kn1 numbering: bit 3 is button 4.
    in.joy[0] = MmJoyReading{true, 32768, 32768, 0, 0, buttons};
  }
  TwinConfig c;
  ApState ap;
  TwinJoyState joy;
  TwinApInputs in;
};

TEST_F(Ap, WarmUpReadyInFrame46AndEngageIgnoredBefore) {
  ap_engage_click(ap);
  frame();
  EXPECT_EQ(ap.ap_state, kApOff) << "engage while off";
  stick(1u << 0);
  // Button 1, bit 0, is the engage button, and holding it through the warm-up still cannot engage
  // before ready.
  c.kn1[kVkl] = 1;  // the engage button held throughout the warm-up
  ap_power_click(ap, in.dc_power);
  for (int f = 1; f <= 45; ++f) {
    ap_engage_click(ap);
    frame();
    ASSERT_EQ(ap.ap_state, kApOff) << "frame " << f;
  }
  frame();
  EXPECT_EQ(ap.ap_state, kApReady) << "frame 46";
}

TEST_F(Ap, EngagedLateInTheWarmUpStaysEngaged) {
  ready();
  ap_engage_click(ap);
  frame();  // 47: the countdown's second-last frame
  EXPECT_EQ(ap.ap_state, kApEngaged);
  frame();  // 48: its last
  EXPECT_EQ(ap.ap_state, kApEngaged);
  EXPECT_EQ(ap.stab_on, 1);
}

TEST_F(Ap, DisconnectsAndOff) {
  struct Case {
    const char* name;
    void (*act)(Ap& t);
    int state;
  };
  const Case cases[] = {
      {"disconnect button", [](Ap& t) { t.stick(1u << 1); }, kApReady},  // kn1_vykl 2
      {"keyboard", [](Ap& t) { ap_keyboard_disconnect(t.ap, t.in.dc_power); }, kApReady},
      {"breaker off", [](Ap& t) { t.ap.ap_breaker = 0; }, kApOff},
      {"dc power lost", [](Ap& t) { t.in.dc_power = 0; }, kApOff},
      {"power switch off", [](Ap& t) { ap_power_click(t.ap, t.in.dc_power); }, kApOff},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // SetUp restores the config, breaker and power, and ap and joy are rebuilt. The stick from the
    // disconnect-button case is therefore no longer marked available in later cases.
    SetUp();
    ap = ApState{};
    ap.ap_breaker = 1;
    joy = TwinJoyState{};
    engage();
    k.act(*this);
    frame();
    // A disconnect drops to ready, while losing the breaker, the DC or the switch drops to off;
    // either way stabilisation and both channels stop.
    EXPECT_EQ(ap.ap_state, k.state);
    EXPECT_EQ(ap.stab_on, 0);
    EXPECT_EQ(ap.roll_active + ap.pitch_active, 0);
  }
}

TEST_F(Ap, KeyboardDisconnectNeedsEngagedAndPowered) {
  ready();
  ap_keyboard_disconnect(ap, 1);
  EXPECT_EQ(ap.ap_state, kApReady);
  ap_engage_click(ap);
  // Recorded during the engaged frame, so the offset taken at disconnect is minus this position:
  // -300.
  in.aileron_pos = 300;
  frame();
  ap_keyboard_disconnect(ap, 0);
  EXPECT_EQ(ap.ap_state, kApEngaged) << "no DC power";
  ap_keyboard_disconnect(ap, 1);
  EXPECT_EQ(ap.ap_state, kApReady);
  EXPECT_EQ(ap.roll_offset, -300.0) << "the last frame's aileron position, no stick input";
}

TEST_F(Ap, MatchingHeldDisconnectsReleasedReengagesWithFreshOffsets) {
  stick(0);
  engage();
  // Button 1 matches kn1_sovm 1: pressing it drops to ready with override, and releasing it
  // re-engages.
  in.joy[0].buttons = 1u << 0;  // kn1_sovm 1
  frame();
  EXPECT_EQ(ap.ap_state, kApReady);
  EXPECT_EQ(ap.override_active, 1);
  in.elevator_pos = 500;
  frames(3);
  EXPECT_EQ(ap.ap_state, kApReady) << "held";
  in.joy[0].buttons = 0;
  const ApEvents ev = frame();
  EXPECT_EQ(ap.ap_state, kApEngaged);
  EXPECT_EQ(ap.override_active, 0);
  EXPECT_EQ(ev.n > 0, true);
  EXPECT_EQ(event_value(ev, event::kElevatorSet).has_value(), true);
  // The offset is minus 500, taken at re-engagement and washed by 25 in the same frame: -475.
  EXPECT_EQ(ap.pitch_offset, -500.0 + 25.0) << "taken at re-engagement, then washed once";
}

TEST_F(Ap, RollOffsetWashesOutInSteps) {
  in.on_ground = 1;
  // The offset starts at minus the position, 100, and loses 25 each frame: 100, 75, 50, 25, 0.
  in.aileron_pos = -100;  // the surface at event value 100
  std::vector<std::int32_t> sent;
  sent.push_back(*event_value(engage(), event::kAileronSet));
  for (int i = 0; i < 4; ++i) sent.push_back(*event_value(frame(), event::kAileronSet));
  EXPECT_EQ(sent, (std::vector<std::int32_t>{100, 75, 50, 25, 0}));
}

TEST_F(Ap, TurnHandleAndAileronAuthority) {
  const struct {
    double ap_el_ogr;
    std::int32_t aileron;
  } cases[] = {{60, 9830}, {100, 16384}, {50, 8192}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.ap_el_ogr);
    ap = ApState{};
    ap.ap_breaker = 1;
    c.ap_el_ogr = k.ap_el_ogr;
    in.on_ground = 1;
    engage();
    // Twenty clicks put the knob at 10, since the needle is -5 per unit, and ask for a bank of 10.
    for (int i = 0; i < 20; ++i) ap_turn_knob(ap, +1);
    EXPECT_EQ(-5.0 * ap.turn_knob, -50.0) << "the needle";
    EXPECT_EQ(event_value(frame(), event::kAileronSet), k.aileron);
    EXPECT_EQ(ap.bank_command, 10.0);
  }
  // The knob clamps at plus and minus kTurnKnobLimit however many clicks are sent.
  for (int i = 0; i < 100; ++i) ap_turn_knob(ap, +1);
  EXPECT_EQ(ap.turn_knob, kTurnKnobLimit);
  for (int i = 0; i < 200; ++i) ap_turn_knob(ap, -1);
  EXPECT_EQ(ap.turn_knob, -kTurnKnobLimit);
}

TEST_F(Ap, PitchRefStaysWithinLimits) {
  stick(1u << 3);
  // Button 4, bit 3, is assigned to kTangUp. Holding it for 500 frames drives pitch_ref to the
  // negative limit.
  c.kn1[kTangUp] = 4;
  engage();
  frames(500);
  EXPECT_EQ(ap.pitch_ref, -kPitchRefLimit);
  in.joy[0].buttons = 0;
  // A thousand wheel steps the other way stop at the positive limit.
  for (int i = 0; i < 1000; ++i) ap_pitch_wheel(ap, 2, +1, c.ap28_tang_skor);
  frame();
  EXPECT_EQ(ap.pitch_ref, kPitchRefLimit);
}

TEST_F(Ap, AltitudeHoldClimbLimits) {
  const struct {
    double below;  // m under the reference
    double vs;     // m/s
    double step;   // pitch_ref per frame
  } cases[] = {
      {200, 4, -0.01925},  // +5 m/s limit: error -1
      {200, 0, -0.0385},   // error held to -2
      {-100, -5, 0.0},     // 100 m high at the -5 m/s target
      {0, 0, 0.0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.below);
    ap = ApState{};
    ap.ap_breaker = 1;
    // Vertical speed is given in m/s times 256.
    in.vertical_speed = k.vs * 256;
    engage();
    ap_altitude_click(ap);
    ASSERT_EQ(ap.altitude_hold, 1);
    // The reference is set `below` metres above the current altitude.
    ap.alt_ref = ap.altitude + k.below;
    frames(2);  // vs_rate settles to 0
    const double before = ap.pitch_ref;
    frame();
    // Each step is 0.01925 per unit of held error: an error of -2 gives -0.0385.
    EXPECT_NEAR(ap.pitch_ref - before, k.step, 1e-12);
  }
}

TEST_F(Ap, CouplingBankDemand) {
  const struct {
    double z, v_lateral;
    double bank;
  } cases[] = {
      {3000, 0, 20},    // intercept 30, limited
      {-3000, 0, -20},
      {1000, 0, 20},    // 20 x 1000 x 0.001
      {100, 0, 2},
      {100, 10, 4},     // + 200 x 10 x 0.001
  };
  // The demand is 0.02 per unit of z, capped at 20: 1000 gives 20 and 100 gives 2.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.z);
    ap = ApState{};
    ap.ap_breaker = 1;
    engage();
    ap_coupling_button(ap);
    ASSERT_EQ(ap.nav_coupling, 1);
    in.nas_z = k.z;
    in.nas_v_lateral = k.v_lateral;
    frame();
    EXPECT_NEAR(ap.bank_command, k.bank, 1e-9);
  }
  // The state carries over from the last case, so the 4 it left is what must remain.
  in.nas_z = 1500;  // on the threshold: the demand keeps its value
  in.nas_v_lateral = 0;
  frame();
  EXPECT_NEAR(ap.bank_command, 4, 1e-9);
  ap_coupling_button(ap);
  EXPECT_EQ(ap.nav_coupling, 0) << "a second press uncouples";
}

TEST_F(Ap, HeadingHoldResumesOnTheFifthFrameAfterCentring) {
  in.gik_heading = 90;
  engage();
  // One click asks for a bank of kTurnKnobStep.
  ap_turn_knob(ap, +1);
  frames(10);
  EXPECT_EQ(ap.bank_command, kTurnKnobStep);
  // For four frames the reference stays at 90 with no bank; on the fifth, the reference is taken
  // from the heading of 105.
  ap_turn_knob_zero(ap);
  for (int f = 1; f <= 5; ++f) {
    in.gik_heading = 100 + f;
    frame();
    if (f < 5) {
      EXPECT_EQ(ap.heading_ref, 90.0) << "frame " << f;
      EXPECT_EQ(ap.bank_command, 0.0) << "frame " << f;
    }
  }
  EXPECT_EQ(ap.heading_ref, 105.0) << "resumed on the heading then flown";
  in.gik_heading = 110;
  frame();
  EXPECT_GT(ap.bank_command, 0.0) << "right of the reference: left bank";
}

TEST_F(Ap, TrimStepsTowardTheHeldElevator) {
  const struct {
    const char* name;
    double on_ground;
    int running;
    int first;  // frame of the first trim event; 0: none
  } cases[] = {
      {"airborne", 0, 1, 24},
      {"on the ground", 1, 1, 0},
      {"paused", 0, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ap = ApState{};
    ap.ap_breaker = 1;
    in.on_ground = k.on_ground;
    in.sim_running = 1;
    in.elevator_pos = 0;
    engage();
    // Zeroing both filters makes the trim timing start from the held 1000, whatever the engaging
    // frame left in them.
    ap.elev_filtered = ap.input_filtered = 0;
    in.elevator_pos = 1000;  // held nose up
    in.sim_running = k.running;
    int first = 0;
    std::int32_t value = 0;
    // The loop stops at the first trim event or after 100 frames; airborne, the first event comes
    // on frame 24 with a value of 4.
    for (int f = 1; f <= 100 && first == 0; ++f) {
      const auto t = event_value(frame(), event::kElevatorTrimSet);
      if (t) first = f, value = *t;
    }
    EXPECT_EQ(first, k.first);
    if (k.first != 0) {
      EXPECT_EQ(value, 4);
    }
  }
}

TEST_F(Ap, PausedFreezesIntegrators) {
  engage();
  // A bank of 5 builds up the roll integral over ten running frames.
  in.agd_bank = 5;
  frames(10);
  const double roll = ap.roll_integral, pitch = ap.pitch_integral, heading = ap.heading_integral;
  EXPECT_NE(roll, 0.0);
  // While paused, a new heading and pitch leave all three integrals exactly as they were.
  in.sim_running = 0;
  in.gik_heading = 20;
  in.agd_pitch = 3;
  frames(10);
  EXPECT_EQ(ap.roll_integral, roll);
  EXPECT_EQ(ap.pitch_integral, pitch);
  EXPECT_EQ(ap.heading_integral, heading);
}

TEST_F(Ap, NeverReadSlotsAreCentred) {
  in.manual_via_gauge = 1;
  // No stick is available, so the manual slots stay centred and both events are 0.
  const ApEvents ev = frame();  // no stick at all
  EXPECT_EQ(event_value(ev, event::kAileronSet), 0);
  EXPECT_EQ(event_value(ev, event::kElevatorSet), 0);
  joy.available[0] = 1;  // X and Y only: Z (slot 3) stays centred
  c.joy_kanal[kApRazv] = 3;
  // The ends of a 0..65535 axis give 16384 and -16383 about the centre 32768.
  in.joy[0] = MmJoyReading{true, 0, 65535, 0, 0, 0};
  // Button 5, bit 4, is the heading key. The turn axis is slot 3, which this stick lacks.
  c.kn1[kKursKey] = 5;
  in.joy[0].buttons = 1u << 4;
  const ApEvents held = frame();
  EXPECT_EQ(event_value(held, event::kAileronSet), 16384);
  EXPECT_EQ(event_value(held, event::kElevatorSet), -16383);
  EXPECT_EQ(ap.turn_knob, 0.0) << "the heading button with no turn axis turns nothing";
}

TEST_F(Ap, JoystickSlotsAndButtonWords) {
  joy.available = {1, 1};
  joy.has_z = {1, 0};
  joy.has_r = {0, 1};
  // Stick 1 fills slots 0-3 and stick 2 fills slots 4-7; the axis each stick lacks, R on stick 1
  // and Z on stick 2, reads kAxisCentre. Bit 16 of 0x10005 falls outside the 16-bit word.
  in.joy[0] = MmJoyReading{true, 1, 2, 3, 4, 0x10005u};
  // 0x8000 is bit 15, button 16 of stick 2.
  in.joy[1] = MmJoyReading{true, 5, 6, 7, 8, 0x8000u};
  frame();
  EXPECT_EQ(joy.slots, (std::array<double, 8>{1, 2, 3, kAxisCentre, 5, 6, kAxisCentre, 8}));
  EXPECT_EQ(joy.button_words[0], 0x0005u) << "the low 16 bits";
  EXPECT_EQ(joy.button_bits[0][0] + joy.button_bits[0][2], 2);
  EXPECT_EQ(joy.button_bits[1][15], 1);
  in.joy[0] = MmJoyReading{false, 9, 9, 9, 9, 0};  // a failed read
  // A failed read leaves stick 1 unchanged. On stick 2, NaN keeps the last value, and 70000 and
  // 1e300 clamp to 65535.
  in.joy[1] = MmJoyReading{true, kNaN, 70000, -1, 1e300, 0};
  frame();
  EXPECT_EQ(joy.button_words[0], 0x0005u) << "kept";
  EXPECT_EQ(joy.slots[0], 1.0);
  EXPECT_EQ(joy.slots[4], 5.0) << "a NaN keeps the last";
  EXPECT_EQ(joy.slots[5], 65535.0);
  EXPECT_EQ(joy.slots[7], 65535.0);
}

TEST_F(Ap, HostileHostValuesKeepEverythingFinite) {
  engage();
  ap_altitude_click(ap);
  const struct {
    const char* name;
    void (*set)(TwinApInputs& in);
  } cases[] = {
      {"zero frame time", [](TwinApInputs&) {}},  // the counter stands
      {"counter backwards", [](TwinApInputs& v) { v.counter -= 3 * kTick; }},
      {"NaN everywhere",
       [](TwinApInputs& v) {
         v.bank = v.pitch = v.agd_bank = v.agd_pitch = v.vertical_speed = kNaN;
         v.aileron_pos = v.elevator_pos = v.trim_pos = v.pressure = kNaN;
         v.gik_heading = v.nas_z = v.nas_v_lateral = kNaN;
       }},
      {"huge", [](TwinApInputs& v) { v.bank = v.pitch = v.vertical_speed = v.elevator_pos = 1e308; }},
      // Right after the case above: a filter between two huge opposite
      // positions would overflow.
      {"huge the other way",
       [](TwinApInputs& v) { v.elevator_pos = v.aileron_pos = -std::numeric_limits<double>::max(); }},
      {"no pressure", [](TwinApInputs& v) { v.pressure = 0; }},
      {"huge pressure", [](TwinApInputs& v) { v.pressure = 1e308; }},
      {"no frequency", [](TwinApInputs& v) { v.frequency = 0; }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const double altitude = ap.altitude;
    for (int f = 0; f < 3; ++f) {
      // The copy confines the bad values to this call, but its counter is carried back so that
      // time moves on from where the case left it.
      TwinApInputs bad = in;
      k.set(bad);
      in.counter = bad.counter;
      // While the vertical speed is usable, it is fed as 1, 2 and 3 m/s so vs_rate sees a change
      // every frame.
      bad.vertical_speed = std::isfinite(bad.vertical_speed) && bad.vertical_speed < 1e300
                               ? (f + 1) * 256.0 : bad.vertical_speed;
      const ApEvents ev = ap_frame(ap, joy, c, bad);
      // Every event stays within plus or minus 16384.
      for (int i = 0; i < ev.n; ++i) EXPECT_LE(std::abs(ev.e[static_cast<std::size_t>(i)].value), 16384);
      for (double v : {ap.pitch_ref, ap.bank_command, ap.vs_rate, ap.bank_rate, ap.pitch_rate,
                       ap.roll_integral, ap.pitch_integral, ap.heading_integral, ap.altitude,
                       ap.heading_ref, ap.elev_filtered})
        ASSERT_TRUE(std::isfinite(v));
    }
    // Without pressure the altitude keeps the value from before the case.
    if (std::string(k.name) == "no pressure") {
      EXPECT_EQ(ap.altitude, altitude);
    }
    // Each case's first frame sees one tick elapse; within a case, only the backwards case moves
    // the counter.
    in.counter += kTick;
  }
}

TEST_F(Ap, PanelPicturesAndLamps) {
  // Pictures by animation value: 12 shows 2, 1 shows 1, -2 shows 0.
  EXPECT_EQ(wheel_picture(12), 2);
  EXPECT_EQ(wheel_picture(1), 1);
  EXPECT_EQ(wheel_picture(-2), 0);
  ap_pitch_wheel(ap, 1, -1, 0.05);
  EXPECT_EQ(ap.wheel_anim_1, -12);
  // Each panel frame steps the animation toward 0: eleven frames from -12 still show picture 1,
  // and the twelfth reaches 0.
  for (int i = 0; i < 11; ++i) ap_panel_frame(ap);
  EXPECT_EQ(wheel_picture(ap.wheel_anim_1), 1);
  ap_panel_frame(ap);
  EXPECT_EQ(ap.wheel_anim_1, 0);
  engage();
  in.elevator_pos = 2600;  // x 0.02 = 52
  frame();
  // At +52 lamp 1 reads 1 and lamp 0 reads 0; the opposite deflection gives -1.
  EXPECT_EQ(trim_lamp(ap, 1), 1);
  EXPECT_EQ(trim_lamp(ap, 0), 0);
  in.elevator_pos = -2600;
  frame();
  EXPECT_EQ(trim_lamp(ap, 1), -1);
}

}  // namespace
