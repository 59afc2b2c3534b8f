// The world's scenario verbs through the runner, in process, without any
// module: parse errors, print and expect of world keys, pause and resume,
// events, pinned variables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/scenario.h"
#include "tests/host/run_script.h"

namespace host {
namespace {

using host::script::Outcome;
using host::script::run;

TEST(WorldVerbs, MalformedLinesAreScriptErrors) {
  const char* bad[] = {
      "aircraft",
      "aircraft lat",
      "aircraft lat 95",
      "aircraft speed 5",
      "fly",
      "fly heading",
      "fly vs 5",
      "station",
      "station vor",
      "station vor X lat 1 lon 2",               // no freq
      "station vor X lat 1 lon 2 freq 120.0",    // out of the band
      "station vor X lat 1 lon 2 freq 113.333",  // not a 10 kHz step
      "station vor X lat 1 lon 2 freq 113.3 course 90",  // no course on a VOR
      "station ils X lat 1 lon 2 freq 110.3",    // no course
      "station marker X lat 1 lon 2",            // no kind
      "station marker X lat 1 lon 2 kind outerr",
      "station tacan X lat 1 lon 2 freq 113.3",
      "station ndb X lat 1 lon 2 freq 1800",     // kHz: 100 to 1799.9
      "station ndb X lat 1 lon 2 freq 99.9",
      "aircraft adf1 99.9",                      // 0, or 100 to 1799.9
      "aircraft adf2 1800",
      "aircraft adf1_bearing 10",                // read only
      "atmosphere",
      "atmosphere qnh 500",
      "atmosphere wind 5",
      "pause 2",
      "pause 1 2",
      "resume 1",
      "event 65708",
      "event 65708 x",
      "event -1 0",
      "event 65708 0x100000000",
      "seconds",
      "seconds -1",
      "print world",
      "print world bogus",
      "expect world lat",
      "expect world lat == 1 2",
  };
  for (const char* line : bad) {
    const Outcome r = run(std::string("# first\n") + line + "\n");
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_EQ(r.err.rfind("t.gh:2: ", 0), 0u) << line << " -> " << r.err;
    EXPECT_TRUE(r.out.empty()) << line;
  }
}

TEST(WorldVerbs, PrintAndExpectWorldKeys) {
  const Outcome r = run(
      "aircraft lat 55.75 lon 37.6 alt 3000 heading 0 gs 800\n"
      "print world lat\n"
      "print world gs\n"
      "expect world on_ground == 0\n"
      "expect world alt == 3000\n"
      "expect world lat == 1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "world lat = 55.75\nworld gs = 800\n");
  EXPECT_EQ(r.err, "t.gh:6: expect FAILED: world lat == 1 (seen 55.75)\n");
}

// With no station placed the world still advances: heading 90 at 360 km/h for 10 s covers 1 km
// east. The counts show var 1 moving 18 per scripted second and var 604 one per simulated second.
TEST(WorldVerbs, AScenarioThatPlacesNothingStillFlies) {
  const Outcome r = run(
      "aircraft lat 0 lon 0 alt 1000 heading 90 tas 360\n"
      "seconds 10\n"
      "expect world lon ~ 0.008983 0.00001\n"   // 1 km east at the equator
      "expect var 1 == 180\n"
      "expect var 604 ~ 10 1e-9\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// While paused, var 1 still reaches 36 after 2 s, but var 604 and the position stay put. pause 1
// and pause 0 act as pause and resume, so 18 frames paused leave var 604 at 1 and 18 frames
// running bring it to 2.
TEST(WorldVerbs, PauseAndResumeFreezeSimulatedTimeOnly) {
  const Outcome r = run(
      "aircraft lat 0 lon 0 alt 1000 heading 90 tas 360\n"
      "pause\n"
      "seconds 2\n"
      "expect var 1 == 36\n"
      "expect var 604 == 0\n"
      "expect world lon == 0\n"
      "resume\n"
      "seconds 1\n"
      "expect var 604 ~ 1 1e-9\n"
      "pause 1\n"
      "frames 18\n"
      "expect var 604 ~ 1 1e-9\n"
      "pause 0\n"
      "frames 18\n"
      "expect var 604 ~ 2 1e-9\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// An event takes effect at once, before any frame runs, and it still holds after one. Event 65716
// with -1 reads back as 359, and the key log still counts 65708 as 0.
TEST(WorldVerbs, EventsReachTheWorldButNotTheKeyLog) {
  const Outcome r = run(
      "event 65708 0x1130\n"
      "event 65716 -1\n"
      "expect var 24 == 0x1130\n"
      "expect var 45 == 359\n"
      "frames 1\n"
      "expect keys 65708 == 0\n"
      "expect var 24 == 0x1130\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// A var line pins its value: var 71 stays 0 through a second of flight, and var 753 stays 12
// though the world's volts are 24. After free 753 the var follows the world again within 0.1 s.
TEST(WorldVerbs, VarPinsOverTheWorld) {
  const Outcome r = run(
      "aircraft lat 10 lon 0 alt 1000 heading 0 tas 360\n"
      "var 71 0\n"
      "var 753 12\n"
      "aircraft volts 24\n"
      "seconds 1\n"
      "expect var 71 == 0\n"
      "expect var 753 == 12\n"
      "expect world volts == 24\n"
      "free 753\n"
      "seconds 0.1\n"
      "expect var 753 == 24\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// Tuning 0x1130 picks the 111.30 station. Var 31 matches slant distance in nautical miles: about
// 11.5 km gives 6.2, and at lat 0.2 about 22.4 km gives 12.1. A second line with the same name
// moves the station, and the plain VOR gives -1.
TEST(WorldVerbs, StationsTuneAndReplace) {
  const Outcome r = run(
      "station vordme MOW lat 0.1 lon 0 elev 0 freq 111.30\n"
      "aircraft lat 0 lon 0 alt 3000 heading 0 tas 360\n"
      "event 65708 0x1130\n"
      "expect var 43 == 1\n"
      "expect var 31 ~ 6.2 0.1\n"   // 11.1 km away, 3 km up
      "station vordme MOW lat 0.2 lon 0 elev 0 freq 111.30\n"
      "expect var 31 ~ 12.0 0.2\n"
      "station vor OTHER lat 0.2 lon 0 freq 111.40\n"
      "event 65708 0x1140\n"
      "expect var 31 == -1\n"
      "expect var 43 == 1\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// The refused line may follow setup lines, so only status 2 and a fragment of the message are
// checked, not the line number. kAir sets a flyable state, and kDyn also switches dynamics on.
TEST(DynamicsVerbs, MalformedOrRefusedLinesAreScriptErrors) {
  struct Case {
    const char* before;  // lines 2.. before the bad one
    const char* line;
    const char* says;    // part of the message
  };
  constexpr const char* kAir = "aircraft alt 3000 ias 400 heading 0\n";
  constexpr const char* kDyn = "aircraft alt 3000 ias 400 heading 0\ndynamics on\n";
  const Case cases[] = {
      {"", "dynamics", "on or off"},
      {"", "dynamics maybe", "on or off"},
      {"", "trim 1", "nothing"},
      {kAir, "trim", "dynamics on"},
      {"", "controls", "KEY VALUE"},
      {"", "controls elevator 99999", "out of range"},
      {"", "controls gear 1", "up or down"},
      {"", "print world n1", "ENGINEKEY"},
      {"", "print world n1 4", "engine number"},
      {"", "aircraft mass 10", "out of range"},
      {"", "aircraft fuel 40000", "out of range"},
      {"", "aircraft cg 50", "out of range"},
      {"", "aircraft sim_ap 2", "out of range"},
      {"", "aircraft sim_ap 0.5", "0 or 1"},
      {kDyn, "fly heading 90", "dynamics"},
      {kDyn, "aircraft gs 300", "kinematic"},
      {kDyn, "aircraft heading 10 track 10", "kinematic"},
      {kDyn, "aircraft ias 200\ntrim", "stall"},
      {kDyn, "aircraft ias 1500\ntrim", "thrust"},
      {kDyn, "aircraft vs -60\ntrim", "idle"},
      {"aircraft alt 3000 ias 150 heading 0\n", "dynamics on", "stall"},
      {"", "aircraft type glider", "type takes airliner twin"},
      {"", "aircraft type", "aircraft"},
      {kDyn, "aircraft type twin", "before dynamics on"},
      {kDyn, "aircraft type airliner", "before dynamics on"},
      {"", "aircraft mass 20000", "airliner's mass takes 30000 to 120000"},
      {"", "aircraft type twin mass 30000", "twin's mass takes 12000 to 24000"},
      {"aircraft type twin\n", "aircraft mass 11000", "twin's mass"},
      {"", "aircraft type twin fuel 6000", "twin's tank takes at most 4862 kg"},
  };
  for (const Case& c : cases) {
    const std::string script = std::string("# first\n") + c.before + c.line + "\n";
    const Outcome r = run(script);
    EXPECT_EQ(r.status, 2) << c.line;
    // find matches the fragment anywhere, so the message may carry more words around it.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.line << " -> " << r.err;
  }
}

// Sets mass, fuel, cg and sim_ap in kinematics and checks that dynamics on takes them over and
// then holds 400 ias at 1 g. Event 65791 clears var 103, and an aileron of -4000 reads 4000 in var
// 313.
TEST(DynamicsVerbs, DynamicsTrimControlsAndTheNewWorldKeys) {
  const Outcome r = run(
      "aircraft alt 3000 ias 400 heading 0 mass 62000 fuel 18000 cg 28 sim_ap 1\n"
      "controls gear up\n"
      "seconds 11\n"
      "dynamics on\n"
      "expect world dynamics == 1\n"
      "expect world mass == 62000\n"
      "expect world fuel == 18000\n"
      "expect world cg == 28\n"
      "expect var 103 == 1\n"
      "expect world n1 2 > 22\n"
      "expect world throttle 3 > 0\n"
      "expect world thrust 1 > 0\n"
      "expect world alpha > 0\n"
      "seconds 10\n"
      "expect world ias ~ 400 0.5\n"
      "expect world nz ~ 1 0.01\n"
      "expect var 69 ~ 0 0.01\n"
      "event 65791 0\n"
      "expect var 103 == 0\n"
      "controls aileron -4000 over 1\n"
      "seconds 3\n"
      "expect world p > 0\n"       // right wing down
      "expect world bank < 0\n"
      "expect var 79 > 180\n"
      "expect var 313 == 4000\n"
      "dynamics off\n"
      "expect world dynamics == 0\n"
      "seconds 1\n"
      "expect world crashed == 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// The twin picked before dynamics on: its own mass, fuel and two engines;
// back in kinematics the airliner again, with its own.
TEST(DynamicsVerbs, AircraftTypePicksTheTable) {
  const Outcome r = run(
      "expect world type == 0\n"
      "aircraft type twin alt 3000 ias 340 heading 0\n"
      "expect world type == 1\n"
      "expect world mass == 17500\n"
      "expect world fuel == 3500\n"
      "expect var 290 == 1600\n"
      "controls gear up\n"
      "seconds 11\n"
      "dynamics on\n"
      "expect world n1 2 > 60\n"
      "expect world throttle 3 == 0\n"
      "expect world thrust 3 == 0\n"
      "expect var 578 == 0\n"
      "seconds 10\n"
      "expect world ias ~ 340 0.5\n"
      "dynamics off\n"
      "aircraft type airliner\n"
      "expect world type == 0\n"
      "expect world mass == 60000\n"
      "expect world fuel == 20000\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace host
