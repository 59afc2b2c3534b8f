// The barometric altimeters stepped from explicit inputs: counter, digits
// and needle of the electronic indicators, the alert lamp and tone, knob
// acceleration and keys, the pushes' windows, UVO and UVID_F.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "frame/altimetry.h"
#include "frame/patterns.h"
#include "radio/baro.h"

namespace radio {
namespace {

// Quiet NaN, fed as a reading or a setting to check that non-finite input is refused and the last
// value is kept.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Short name for the blank digit code, so that the expected digit arrays in the tables stay
// aligned.
constexpr std::uint8_t B = kBlank;

// A powered VBE unit on a metric simulator whose setting equals the unit's.
struct Vbe {
  VbeUnit u{};
  SimAltimeter sim{};
  // Starts with the breaker on, so each frame steps a powered unit; tests cut power by clearing
  // in.breaker and stepping another frame.
  VbeInputs in{1, 1, true};
  // The simulator's setting equals the unit's default of 1013 hPa, so readings are not corrected
  // unless a test changes sim_hpa.
  Vbe() { sim.sim_hpa = 1013.0; }
  // The simulator is refreshed before vbe_step reads it. Only the altitude and the tick change;
  // the simulator's own setting, inHg value and units are passed back unchanged.
  void frame(double alt_raw, double tick = 0.0) {
    read_sim(sim, alt_raw, sim.sim_hpa, sim.sim_inhg, sim.units, tick);
    vbe_step(u, sim, in);
  }
};

// The metric counter moves in 5 m steps and the feet counter in 15 ft steps: 1000 ft rounds to
// 1005. Huge readings stop at the largest step within five digits (99995 or 99990). Digits are
// stored lowest first. The needle is hidden for negative altitudes. The expected angles fit
// (counter mod 1000) × 0.36 + 270, wrapped into 0–360: 4320 gives 320 × 0.36 + 270 = 385.2, which
// wraps to 25.2.
TEST(VbeCounter, ReadingsTable) {
  struct Case {
    const char* name;
    double alt_raw;
    int feet;
    int counter;
    std::array<std::uint8_t, 5> digits;
    bool needle_shown;
    double needle;
  } cases[] = {
      {"1232.6 m rounds up", 1232.6, 0, 1235, {5, 3, 2, 1, B}, true, 354.6},
      {"1232.4 m rounds down", 1232.4, 0, 1230, {0, 3, 2, 1, B}, true, 352.8},
      {"-37 m: minus, needle hidden", -37.0, 0, 35, {5, 3, 10, B, 11}, false, 282.6},
      {"-7 m", -7.0, 0, 5, {5, 10, B, B, 11}, false, 271.8},
      {"3 m", 3.0, 0, 5, {5, B, B, B, 11}, true, 271.8},
      {"-4321 m", -4321.0, 0, 4320, {0, 2, 3, 4, 10}, false, 25.2},
      {"feet scale, 304.8 m", 304.8, 1, 1005, {5, 0, 0, 1, B}, true, 271.8},
      {"huge: five digits at most", 1e300, 0, 99995, {5, 9, 9, 9, 9}, true, 268.2},
      {"huge on feet: a multiple of 15", 1e300, 1, 99990, {0, 9, 9, 9, 9}, true, 266.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vbe v;
    // A first frame at 0 m, as in the other tests, so the reading frame steps a unit that has
    // already run once before the scale changes.
    v.frame(0.0);
    vbe_set_scale(v.u, c.feet);
    v.frame(c.alt_raw);
    EXPECT_EQ(v.u.counter, c.counter);
    EXPECT_EQ(v.u.alt_digits, c.digits);
    EXPECT_EQ(vbe_needle_shown(v.u), c.needle_shown);
    EXPECT_NEAR(vbe_needle(v.u), c.needle, 1e-9);
  }
}

TEST(VbeCounter, NeedleCopyAndPictures) {
  Vbe v;
  v.frame(1232.6);
  // The needle angle without the 270 offset: 1235 mod 1000 = 235, and 235 × 0.36 = 84.6.
  EXPECT_NEAR(v.u.needle_copy, 84.6, 1e-9);
  EXPECT_EQ(vbe_digit(v.u, v.u.alt_digits[0], false), 5.0);
  // The top position of 1235 is blank, and a blank digit gives picture -1.
  EXPECT_EQ(vbe_digit(v.u, v.u.alt_digits[4], false), -1.0);
  vbe_flip_dim(v.u);
  vbe_flip_scale(v.u);
  // The flips take effect on the following frame, which is why the altitude is stepped again
  // before the pictures are checked.
  v.frame(1232.6);
  EXPECT_EQ(vbe_face(v.u), 3.0);
  // The offset of 36 is three sets past the first, matching face 3.
  EXPECT_EQ(vbe_digit(v.u, 7, false), 7.0 + 36.0);  // the fourth picture set
}

TEST(VbeCounter, NonFiniteReadingKeepsTheLastValue) {
  Vbe v;
  v.frame(1232.6);
  v.frame(kNaN);
  EXPECT_EQ(v.u.counter, 1235);
  // 1e300 is finite, so it is taken and clamped to 99995. The infinity that follows is ignored,
  // and the sign flag from that reading is kept as well.
  v.frame(1e300);
  EXPECT_EQ(v.u.counter, 99995);
  v.frame(-std::numeric_limits<double>::infinity());
  EXPECT_EQ(v.u.counter, 99995);
  EXPECT_EQ(v.u.positive, 1);
}

TEST(VbeCounter, SettingCorrectsTheAltitude) {
  Vbe v;
  v.sim.sim_hpa = 1000.0;  // the unit at 1013: 13 hPa x 9.00074 m higher
  v.frame(500.0);
  // The unit's setting is 13 hPa above the simulator's, so the altitude rises by 13 × 9.00074 =
  // 117.00962 m, giving 617.00962 m.
  EXPECT_NEAR(v.u.alt_m, 500.0 + 13.0 * 9.00074, 1e-9);
  v.sim.units = 0.0;  // feet simulator, feet scale
  vbe_set_scale(v.u, 1);
  v.frame(1000.0);
  // On the feet scale the correction is 29.529627792 ft per hPa, so 13 hPa adds about 383.885 ft
  // to the 1000 ft reading.
  EXPECT_NEAR(v.u.alt_display, 1000.0 + 13.0 * 29.529627792000003, 1e-9);
  // alt_m stays in metres whatever the scale: the displayed feet × 0.3048.
  EXPECT_NEAR(v.u.alt_m, v.u.alt_display * 0.3048, 1e-9);
}

// Preselection 3000 m, climbing 1 m a frame with the tick advancing each
// frame: the lamp's picture and the tone at each altitude.
TEST(VbeAlert, ClimbThroughThePreselection) {
  Vbe v;
  // The unit settles at 2700 m before the preselection is set, so the climb starts with the alert
  // already armed below it.
  v.frame(2700.0);
  vbe_set_selected(v.u, 3000.0);
  std::vector<int> tone_at;
  int lit_blinking = 0, blinking = 0;
  for (int alt = 2700; alt <= 3300; ++alt) {
    // Altitude and tick are the same number, so the tick advances one per frame.
    v.frame(alt, alt);
    const double lamp = vbe_lamp(v.u);
    if (v.u.alert_tone_frames > 0) tone_at.push_back(alt);
    // The bands are measured from 3000 m. At 150 m or more away the lamp is steady. From 150 m
    // down to 60 m it blinks. Closer than 60 m it is dark (-1).
    if (alt <= 2850 || alt >= 3150) {
      EXPECT_EQ(lamp, 0.0) << alt;  // steady
    } else if (alt <= 2940 || alt >= 3060) {
      ++blinking;
      if (lamp == 0.0) {
        ++lit_blinking;
      } else {
        EXPECT_EQ(lamp, -1.0) << alt;
      }
    } else {
      EXPECT_EQ(lamp, -1.0) << alt;  // dark near the preselection
    }
  }
  // On for four ticks of nine.
  EXPECT_NEAR(static_cast<double>(lit_blinking) / blinking, 4.0 / 9.0, 0.03);
  std::vector<int> expected;
  // The tone lasts 17 frames. It starts on the first frame inside 150 m below the preselection
  // (2851 m) and on the first frame more than 60 m above it (3061 m).
  for (int a = 2851; a < 2851 + 17; ++a) expected.push_back(a);
  for (int a = 3061; a < 3061 + 17; ++a) expected.push_back(a);
  EXPECT_EQ(tone_at, expected);
}

TEST(VbeAlert, LowPreselectionGivesNeitherLampNorTone) {
  Vbe v;
  v.frame(0.0);
  // With a preselection of 295 m, the lamp stays dark, no tone is counted and the preselection
  // stays shown across 0–600 m.
  vbe_set_selected(v.u, 295.0);
  for (int alt = 0; alt <= 600; alt += 5) {
    v.frame(alt, alt);
    EXPECT_EQ(vbe_lamp(v.u), -1.0);
    EXPECT_EQ(v.u.alert_tone_frames, 0);
    EXPECT_EQ(v.u.sel_visible, 1);
  }
}

TEST(KnobAccel, FivefoldAfterNinetyFramesUntilLeftAlone) {
  frame::KnobAccel k;
  for (int f = 1; f <= 91; ++f) {
    frame::knob_touch(k);
    frame::knob_accel_step(k);
    // Touched every frame, the step is 1 for the first 90 frames and 5 from the 91st.
    EXPECT_EQ(k.step, f < 91 ? 1 : 5) << f;
  }
  for (int f = 1; f <= 10; ++f) {
    frame::knob_accel_step(k);
    // Left alone, the step stays 5 for eight frames, drops back to 1 on the ninth, and the hold
    // count clears.
    EXPECT_EQ(k.step, f < 9 ? 5 : 1) << f;
  }
  EXPECT_EQ(k.hold_frames, 0);
}

// A click moves 1 hPa between the stops at 700 and 1080. An event is sent only while the result
// lies between 949 and 1080, with a value of hPa × 16 (1014 gives 16224). The right button returns
// the setting to 1013. Without pushes, no event is sent.
TEST(VbeKnobs, SettingLimitsAndEvents) {
  struct Case {
    const char* name;
    int from;
    int dir;
    frame::u32 flags;
    bool pushes;
    int to;
    bool send;
    frame::u32 value;
  } cases[] = {
      {"up", 1013, +1, frame::kMouseLeft, true, 1014, true, 16224},
      {"up at the stop", 1080, +1, frame::kMouseLeft, true, 1080, true, 17280},
      {"down into the window's edge", 950, -1, frame::kMouseLeft, true, 949, true, 15184},
      {"down out of the window", 949, -1, frame::kMouseLeft, true, 948, false, 0},
      {"down at the floor", 700, -1, frame::kMouseLeft, true, 700, false, 0},
      {"right: 1013", 700, -1, frame::kMouseRight, true, 1013, true, 16208},
      {"VBE_2 never sends", 1013, +1, frame::kMouseLeft, false, 1014, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vbe v;
    v.frame(0.0);
    vbe_set_setting(v.u, c.from);
    const SetEvent e = vbe_setting_click(v.u, c.dir, c.flags, c.pushes);
    EXPECT_EQ(v.u.setting_hpa, c.to);
    EXPECT_EQ(e.send, c.send);
    if (c.send) {
      EXPECT_EQ(e.value, c.value);
    }
  }
}

TEST(VbeKnobs, UnpoweredUnitIgnoresClicksAndKeysAndForgets) {
  Vbe v;
  v.frame(0.0);
  vbe_flip_scale(v.u);
  vbe_flip_dim(v.u);
  vbe_set_selected(v.u, 5000.0);
  vbe_set_setting(v.u, 990.0);
  v.in.breaker = 0;
  // The breaker is off from this frame on. The face goes dark (-1) and the unit falls back to its
  // defaults: 1013 hPa, metric, not dimmed, no preselection, knob idle. The clicks, flips and keys
  // that follow change none of these.
  v.frame(0.0);
  EXPECT_EQ(vbe_face(v.u), -1.0);
  EXPECT_FALSE(vbe_setting_click(v.u, +1, frame::kMouseLeft, true).send);
  vbe_selection_click(v.u, +1, frame::kMouseLeft);
  vbe_flip_scale(v.u);
  vbe_flip_dim(v.u);
  EXPECT_FALSE(vbe_keys(v.u, true, false).send);
  EXPECT_EQ(v.u.setting_hpa, 1013);
  EXPECT_EQ(v.u.scale_feet, 0);
  EXPECT_EQ(v.u.dim, 0);
  EXPECT_EQ(v.u.selected_m, 0.0);
  EXPECT_EQ(v.u.knob.knob_frames, 0);
}

TEST(VbeKnobs, PreselectionSteps) {
  Vbe v;
  v.frame(0.0);
  // A click moves the metric preselection 100 m and keeps it shown for 60 frames. Two clicks down
  // from 100 m stop at 0.
  vbe_selection_click(v.u, +1, frame::kMouseLeft);
  EXPECT_EQ(v.u.selected_m, 100.0);
  EXPECT_EQ(v.u.sel_show_frames, 60);
  vbe_selection_click(v.u, -1, frame::kMouseLeft);
  vbe_selection_click(v.u, -1, frame::kMouseLeft);
  EXPECT_EQ(v.u.selected_m, 0.0);
  vbe_flip_scale(v.u);
  vbe_set_selected(v.u, 12400.0);
  // The preselection is kept in metres. On the feet scale it stops at 41000 ft × 0.3048 = 12496.8
  // m.
  vbe_selection_click(v.u, +1, frame::kMouseLeft);
  EXPECT_DOUBLE_EQ(v.u.selected_m, 12496.8);
  v.frame(0.0);  // 41000 ft
  // The five digits, lowest first, read 41000.
  EXPECT_EQ(v.u.sel_digits, (std::array<std::uint8_t, 5>{0, 0, 0, 1, 4}));
  vbe_selection_click(v.u, +1, frame::kMouseRight);
  EXPECT_EQ(v.u.selected_m, 0.0);
}

TEST(VbeKeys, RepeatPatternAndStop) {
  Vbe v;
  v.frame(0.0);
  std::vector<int> changed;
  // A held key acts on its first frame, again after eight more, then every third frame: frames 1,
  // 9, 12 and 15.
  for (int f = 1; f <= 15; ++f) {
    const int before = v.u.setting_hpa;
    vbe_keys(v.u, true, false);
    if (v.u.setting_hpa != before) changed.push_back(f);
  }
  EXPECT_EQ(changed, (std::vector<int>{1, 9, 12, 15}));
  vbe_keys(v.u, false, false);
  EXPECT_EQ(v.u.key_inc_repeat, 0);
  vbe_set_setting(v.u, 1080.0);
  // At the upper stop the key still sends the current value, 1080 × 16 = 17280.
  const SetEvent up = vbe_keys(v.u, true, false);
  EXPECT_TRUE(up.send);
  EXPECT_EQ(up.value, 17280u);
  vbe_set_setting(v.u, 700.0);
  // At the lower stop of 700 hPa, below the sending window, nothing moves and nothing is sent.
  EXPECT_FALSE(vbe_keys(v.u, false, true).send);
  EXPECT_EQ(v.u.setting_hpa, 700);
}

// A held preselection key acts on frame 1, then on frame 8, then on every second frame. Steps are
// 100 m on the metric scale and 1000 ft (304.8 m) on the feet scale: two steps give 609.6 m. Steps
// stop at 0 and at the upper limits.
TEST(VbeKeys, PreselectionKeysRepeatOnEvenFramesWithinTheLimits) {
  const struct {
    const char* what;
    bool feet;
    double start;
    bool inc;
    int frames;
    std::vector<int> changed;
    double end;
  } cases[] = {
      {"metric up", false, 0.0, true, 14, {1, 8, 10, 12, 14}, 500.0},
      {"metric down stops at 0", false, 200.0, false, 14, {1, 8}, 0.0},
      {"metric up stops at 12000", false, 11900.0, true, 10, {1}, 12000.0},
      {"feet up", true, 0.0, true, 8, {1, 8}, 609.6},
      {"feet up stops at 12496.8", true, 12400.0, true, 3, {1}, 12496.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Vbe v;
    v.frame(0.0);
    vbe_set_scale(v.u, c.feet ? 1 : 0);
    vbe_set_selected(v.u, c.start);
    std::vector<int> changed;
    for (int f = 1; f <= c.frames; ++f) {
      const double before = v.u.selected_m;
      vbe_selection_keys(v.u, c.inc, !c.inc);
      if (v.u.selected_m != before) changed.push_back(f);
    }
    EXPECT_EQ(changed, c.changed);
    EXPECT_NEAR(v.u.selected_m, c.end, 1e-9);
    EXPECT_EQ(v.u.sel_show_frames, 60);
    vbe_selection_keys(v.u, false, false);
    EXPECT_EQ(v.u.key_sel_inc_repeat + v.u.key_sel_dec_repeat, 0) << "release starts over";
  }
}

TEST(VbeKeys, PressesActOnlyOnAPoweredUnit) {
  Vbe v;
  v.frame(0.0);
  vbe_set_selected(v.u, 3000.0);
  vbe_set_setting(v.u, 990.0);
  // With all three presses, the preselection clears, the setting returns to 1013 hPa with an event
  // of 16208, and the scale turns to feet. With none, nothing is sent. After power is lost,
  // presses and selection keys change nothing.
  const SetEvent std_setting = vbe_key_presses(v.u, true, true, true);
  EXPECT_EQ(v.u.selected_m, 0.0);
  EXPECT_EQ(v.u.setting_hpa, 1013);
  EXPECT_TRUE(std_setting.send);
  EXPECT_EQ(std_setting.value, 1013u * 16u);
  EXPECT_EQ(v.u.scale_feet, 1);
  EXPECT_FALSE(vbe_key_presses(v.u, false, false, false).send);
  v.in.breaker = 0;
  v.frame(0.0);
  vbe_set_setting(v.u, 990.0);
  EXPECT_FALSE(vbe_key_presses(v.u, false, true, true).send);
  vbe_selection_keys(v.u, true, false);
  EXPECT_EQ(v.u.setting_hpa, 990);
  EXPECT_EQ(v.u.selected_m, 0.0);
}

TEST(Pushes, WindowsOfTheSimulatorsSetting) {
  struct Case {
    double hpa;
    bool send;
  } vbe[] = {{700, false}, {948, false}, {949, true}, {1082, true}, {1080, true}};
  for (const Case& c : vbe) {
    VbeUnit u;
    vbe_set_setting(u, c.hpa);
    EXPECT_EQ(vbe_push(u).send, c.send) << c.hpa;
  }
  struct MmCase {
    double mmhg;
    bool send;
    frame::u32 value;
  } uvo[] = {{760, true, 16212}, {750, true, 15998}, {712, false, 0}, {712.5, true, 15198},
             {806, true, 17193}, {520, false, 0}};
  for (const MmCase& c : uvo) {
    Uvo s;
    uvo_set_setting(s, c.mmhg);
    const SetEvent e = uvo_push(s);
    EXPECT_EQ(e.send, c.send) << c.mmhg;
    if (c.send) {
      EXPECT_EQ(e.value, c.value) << c.mmhg;
    }
  }
}

TEST(Setters, KeepFieldsInRangeAndRefuseNonFinite) {
  Uvo s;
  // Out-of-range values are clamped: UVO to 520–806 mmHg, UVID to at least 693 hPa, VBE to at most
  // 1080 hPa, and the preselection to 0–12000 m. NaN and infinity leave the field as it was.
  uvo_set_setting(s, 400.0);
  EXPECT_EQ(s.uvo_setting_mmhg, 520.0);
  uvo_set_setting(s, kNaN);
  EXPECT_EQ(s.uvo_setting_mmhg, 520.0);
  uvo_set_setting(s, 1e300);
  EXPECT_EQ(s.uvo_setting_mmhg, 806.0);
  uvid_set_setting(s, 0.0);
  EXPECT_EQ(s.uvid_setting_hpa, 693.0);
  uvid_set_setting(s, std::numeric_limits<double>::infinity());
  EXPECT_EQ(s.uvid_setting_hpa, 693.0);
  VbeUnit u;
  vbe_set_setting(u, 5000.0);
  EXPECT_EQ(u.setting_hpa, 1080);
  vbe_set_setting(u, kNaN);
  EXPECT_EQ(u.setting_hpa, 1080);
  vbe_set_selected(u, 20000.0);
  EXPECT_EQ(u.selected_m, 12000.0);
  vbe_set_selected(u, -1.0);
  EXPECT_EQ(u.selected_m, 0.0);
}

TEST(Uvo, NeedleDrumsAndStandardAltitude) {
  Uvo s;
  SimAltimeter sim;
  read_sim(sim, 1000.0, 1013.0, 29.92, 2.0, 0.0);
  uvo_step(s, sim, 1, 0);
  // The needle follows the same rule as the VBE needle: 0.384 m × 0.36 + 270 ≈ 270.138.
  EXPECT_NEAR(altitude_needle(s.uvo_shown), 270.138, 5e-4);
  // The altitude drums count tenths of a metre, truncated: 1000.38 m gives 10003. The setting
  // drums count hundredths of a millimetre: 760 gives 76000.
  EXPECT_EQ(altitude_drums(s.uvo_shown), 10003.0);
  EXPECT_EQ(setting_drums(s.uvo_setting_mmhg), 76000.0);
  EXPECT_NEAR(s.uvo_std_altitude, 1000.384, 1e-9);
  uvo2p_step(s, sim, 1);
  EXPECT_NEAR(s.uvo2p_altitude, 1000.384, 1e-9);
  // A negative altitude on the odometer.
  EXPECT_EQ(altitude_drums(-0.5), 999995.0);
  EXPECT_EQ(altitude_drums(kNaN), 0.0);
  EXPECT_EQ(altitude_drums(1e300), 999999.0);
}

TEST(Uvo, TestRampRunsOnlyWithValidAirData) {
  Uvo s;
  SimAltimeter sim;
  read_sim(sim, 500.0, 1013.0, 29.92, 2.0, 0.0);
  for (int f = 0; f < 5; ++f) uvo_step(s, sim, 1, 1);
  EXPECT_EQ(s.uvo_test_alt, 500.0);
  const double shown = s.uvo_shown, std_alt = s.uvo_std_altitude;
  read_sim(sim, 3000.0, 1013.0, 29.92, 2.0, 0.0);
  // With the third argument at 0, the test altitude, the shown reading and the standard altitude
  // all stay frozen, even though the simulator now reads 3000 m.
  for (int f = 0; f < 5; ++f) uvo_step(s, sim, 0, 1);
  EXPECT_EQ(s.uvo_test_alt, 500.0);
  EXPECT_EQ(s.uvo_shown, shown);
  EXPECT_EQ(s.uvo_std_altitude, std_alt);
  // Once the test is released, the test altitude returns to 0 and the shown reading matches the
  // real altitude again.
  for (int f = 0; f < 10; ++f) uvo_step(s, sim, 1, 0);
  EXPECT_EQ(s.uvo_test_alt, 0.0);
  EXPECT_NEAR(s.uvo_shown, s.uvo_altitude, 1e-12);
}

TEST(Uvo, KnobStepsAndStops) {
  Uvo s;
  // The default setting is 760 mmHg. One click down gives 759.5, and 759.5 × 1.33322 × 16
  // truncates to 16201.
  EXPECT_EQ(uvo_setting_click(s, -1).value, 16201u);
  s.uvo_setting_mmhg = 520.0;
  EXPECT_FALSE(uvo_setting_click(s, -1).send);
  EXPECT_EQ(s.uvo_setting_mmhg, 520.0);
  s.uvid_setting_hpa = 1074.0;
  // 1074 hPa is the UVID upper stop; a click moves it 0.5 hPa.
  uvid_setting_click(s, +1);
  EXPECT_EQ(s.uvid_setting_hpa, 1074.0);
  uvid_setting_click(s, -1);
  EXPECT_EQ(s.uvid_setting_hpa, 1073.5);
}

TEST(Uvo, KeysStepEveryFrameAndStopWithoutAnEvent) {
  const struct {
    const char* what;
    double start;
    bool inc;
    double end;
    bool send;
    frame::u32 value;
  } cases[] = {
      {"down inside the window", 760.0, false, 759.5, true, 16201u},
      {"up inside the window", 712.0, true, 712.5, true, 15198u},
      {"outside the window: moves, no event", 600.0, true, 600.5, false, 0u},
      {"at the lower stop", 520.0, false, 520.0, false, 0u},
      {"at the upper stop", 806.0, true, 806.0, false, 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Uvo s;
    s.uvo_setting_mmhg = c.start;
    // Keys step 0.5 mmHg on every held frame, with no repeat delay. Outside the sending window the
    // setting still moves; at a stop it does not move. In every case the knob counts as touched.
    const SetEvent e = uvo_keys(s, !c.inc, c.inc);
    EXPECT_EQ(s.uvo_setting_mmhg, c.end);
    EXPECT_EQ(e.send, c.send);
    EXPECT_EQ(e.value, c.value);
    EXPECT_GT(s.knob.knob_frames, 0);
  }
  Uvo s;
  // Four held frames from 760 give 762.
  for (int f = 0; f < 4; ++f) uvo_keys(s, false, true);
  EXPECT_EQ(s.uvo_setting_mmhg, 762.0) << "one step every frame held";
}

TEST(Uvid, AltitudeAndFlag) {
  Uvo s;
  SimAltimeter sim;
  read_sim(sim, 1000.0, 1000.0, 29.53, 2.0, 0.0);
  uvid_step(s, sim, 0);
  EXPECT_EQ(s.uvid_altitude_ft, 0.0);  // no power: no reading
  uvid_step(s, sim, 1);
  EXPECT_NEAR(s.uvid_altitude_ft, frame::feet_altitude(1013.0, 1000.0, 1000.0, 3.28084), 1e-9);
  // 13 hPa × 29.527559 ft plus 1000 m × 3.28084 ft.
  EXPECT_NEAR(s.uvid_altitude_ft, 13.0 * 29.527559 + 3280.84, 1e-9);
  // A valid powered reading gives flag picture -1.
  EXPECT_EQ(uvid_flag(s, 1, 1), -1.0);
  read_sim(sim, -100.0, 1013.0, 29.92, 0.0, 0.0);
  // Read from a feet simulator, the reading is -100 ft and the flag shows (0), except when the
  // flag's first argument is 0.
  uvid_step(s, sim, 1);
  EXPECT_EQ(uvid_flag(s, 1, 1), 0.0);
  EXPECT_EQ(uvid_flag(s, 0, 1), -1.0);
  read_sim(sim, 1e308, 1013.0, 29.92, 2.0, 0.0);  // overflows to infinity: kept
  uvid_step(s, sim, 1);
  // The overflowing reading is refused and the last finite value, -100 ft, is kept.
  EXPECT_EQ(s.uvid_altitude_ft, -100.0);
}

}  // namespace
}  // namespace radio
