// The scenario runner end to end, in process: exit statuses and messages of
// script errors, failing expects and print output. Module behaviour itself
// is checked by the scenarios in tests/scenarios/host, one process each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/hooks.h"
#include "host/scenario.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The folder name combines googletest's random seed and the test's name, so tests do not share
// files. It becomes the simulator root for the file, ini and panel commands. TearDown uses the
// error_code overload so that a failed cleanup does not throw.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("gaugehost-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
    hooks::set_sim_root(root_.string());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Each call builds a new Runner, so no loaded modules or variables carry over between scripts.
  // The script is named t.gh, which prefixes every message. The statuses seen here are 0 for a
  // pass, 1 for failed expects or faults, and 2 for a script or runtime error.
  int run(const std::string& text, bool strict = true) {
    out_.str("");
    err_.str("");
    RunOptions opt;
    opt.strict = strict;
    opt.modules_dir = GAU_TEST_MODULE_DIR;
    opt.out = &out_;
    opt.err = &err_;
    Runner r(opt);
    return r.run_text(text, "t.gh", root_.string());
  }

  fs::path root_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(RunnerTest, MalformedLinesAreScriptErrorsWithTheirLine) {
  const char* bad[] = {
      "bogus 1",
      "frames x",
      "frames -1",
      "frames 1.5",
      "fps 0",
      "fps 5000",
      "var 70000 1",
      "var 753",
      "var 753 1e309",
      "var 753 nanx",
      "aircraft bank nan",
      "aircraft alt inf",
      "fly heading -inf",
      "station vor V1 lat nan lon 0 freq 110",
      "atmosphere qnh nan",
      "route 0 0 nan 1",
      "free",
      "simrate -1",
      "pause 2",
      "publish N 0x30 1",
      "publish N 0x21",
      "named N",
      "module ../escape",
      "module",
      "place",
      "panel",
      "attach",
      "kill now",
      "check",
      "check yes",
      "dump",
      "file",
      "click",
      "click G hold 0",
      "click G A left extra",
      "print",
      "print nothing 1",
      "print var",
      "print var 1 2",
      "print elem",
      "print elem G E extra",
      "print key 0x100000000",
      "print \"unterminated",
      "expect var 1",
      "expect var 1 == ",
      "expect var 1 = 2",
      "expect var 1 == abc",
      "expect var 1 ~ 2",
      "expect var 1 ~ 2 -1",
      "expect var 1 == 2 0.5",
      "expect text G < 1",
      "expect key 5 < none",
      "expect elem G E == 1 2",
      "print ini a.cfg s",
      "print ini a.cfg s k extra",
      "expect ini a.cfg s k < 1",
      "print ini a.cfg s k - var 1",
  };
  for (const char* line : bad) {
    const std::string script = std::string("# header\nfps 18\n") + line + "\nframes 1\n";
    EXPECT_EQ(run(script), 2) << line;
    // rfind with position 0 can only match at the start, so comparing its result with 0 is a
    // starts-with test.
    EXPECT_EQ(err_.str().rfind("t.gh:3: ", 0), 0u) << line << " -> " << err_.str();
  }
}

TEST_F(RunnerTest, RuntimeErrorsStopTheRunSafely) {
  struct Case {
    const char* script;
    const char* message;  // part of the error
  };
  const Case cases[] = {
      {"module nosuch", "cannot load module"},
      {"module testmod\nplace nosuch", "no loaded module has a gauge nosuch"},
      {"module testmod\nplace testmod2!probe", "module testmod2 is not loaded"},
      {"module testmod\nplace testmod!nosuch", "has no gauge nosuch"},
      {"module testmod\nmodule testmod2\nplace switch", "ambiguous"},
      {"module testmod\nexpect elem probe 999 == 0", "no element '999'"},
      {"module testmod\nexpect elem probe nolabel == 0", "no element 'nolabel'"},
      {"module testmod\nexpect elem probe s2.rot == 0", "has no such value"},
      {"module testmod\nexpect elem probe 0 == 0", "has no such value"},  // background
      {"module testmod\nexpect text probe s2 == x", "not a string"},
      {"module testmod\nexpect hidden raw_empty == 0", "no element with a value"},
      {"module testmod\nclick buttons", "is not placed"},
      {"module testmod\nplace buttons\nclick buttons 99", "no area '99'"},
      {"module testmod\nplace probe\nclick probe", "has no mouse area"},
      {"module testmod\nattach buttons", "is not placed"},
      {"module testmod\nplace probe\nkill\nframes 1", "after kill"},
      {"module testmod\nplace buttons\nkill\nclick buttons", "after kill"},
      {"module testmod\nplace probe switch\nkill\nplace probe\nclick switch", "is not placed"},
      {"panel missing.cfg", "cannot read panel file"},
      {"file ../escape x", "below the simulator folder"},
      {"file \\ x", "below the simulator folder"},
      {"module misplaced\nplace wrong_slot\nframes 3", "t.gh:3: module called service slot 5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.script), 2) << c.script;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << c.script << " -> " << err_.str();
  }
}

// Callbacks get the host's per-placement copies of the records: a module
// that finds its context through a record's address or the bytes behind it
// fails in any mode, one that keeps it in the simulator's fields fails in
// strict mode. The gauge that keeps it in user_data passes.
TEST_F(RunnerTest, ContextOutsideTheModulesFieldsIsLostInStrictMode) {
  struct Case {
    const char* gauge;
    bool fails_strict;
    bool fails_lenient;
  };
  const Case cases[] = {
      {"behind", true, true},        {"by_address", true, true},
      {"header_behind", true, true}, {"inside", true, false},
      {"header_sim", true, false},   {"right", false, false},
  };
  for (const Case& c : cases) {
    const std::string g = c.gauge;
    const std::string script = "module misplaced\nplace " + g + " " + g + "\nframes 2\n" +
                               "expect elem " + g + " == 42\n";
    for (const bool strict : {true, false}) {
      const bool fails = strict ? c.fails_strict : c.fails_lenient;
      EXPECT_EQ(run(script, strict), fails ? 1 : 0) << g << (strict ? " strict" : " lenient");
      if (fails) {
        EXPECT_NE(err_.str().find("t.gh:4: expect FAILED: elem " + g + " == 42 (seen "),
                  std::string::npos)
            << err_.str();
      }
    }
  }
}

TEST_F(RunnerTest, FailedExpectsAreCountedAndTheRunGoesOn) {
  const int status = run(
      "expect var 753 == 27\n"
      "expect var 753 == 28\n"
      "expect key 5 != none\n"
      "expect var 1 ~ 10 0.5\n"
      "print var 753\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err_.str(),
            "t.gh:1: expect FAILED: var 753 == 27 (seen 28)\n"
            "t.gh:3: expect FAILED: key 5 != none (seen none)\n"
            "t.gh:4: expect FAILED: var 1 ~ 10 0.5 (seen 0)\n");
  EXPECT_EQ(out_.str(), "var 753 = 28\n");
}

// A module variable can hold whatever a simulator could hand a module.
TEST_F(RunnerTest, VariablesHoldAnyDouble) {
  EXPECT_EQ(run("var 79 nan\n"
                "print var 79\n"
                "var 79 1e308\n"
                "print var 79\n"
                "var 79 -inf\n"
                "print var 79\n"
                "var 79 4.9406564584124654e-324\n"
                "print var 79\n"
                "var 79 -0\n"
                "print var 79\n"
                "frames 2\n"
                "expect var 79 == 0\n"),
            0)
      << err_.str();
  EXPECT_EQ(out_.str(),
            "var 79 = nan\n"
            "var 79 = 1e+308\n"
            "var 79 = -inf\n"
            "var 79 = 4.940656458e-324\n"
            "var 79 = 0\n");
}

// check on: a non-finite element value or a text without its terminator is
// a fault of the module, reported once per element value with its frame and
// counted as a failed expect; the run goes on.
TEST_F(RunnerTest, ChecksReportEachFaultOnceAndTheRunGoesOn) {
  const char* script =
      "module testmod\n"
      "place faulty\n"
      "check on\n"
      "frames 2\n"
      "var 0x3000 nan\n"
      "frames 3\n"
      "var 0x3000 -inf\n"
      "var 0x3001 1\n"
      "frames 1\n"
      "check off\n"
      "var 0x3000 inf\n"
      "frames 1\n"
      "expect var 0x3001 == 1\n";
  EXPECT_EQ(run(script), 1);
  EXPECT_EQ(err_.str(),
            "t.gh:6: FAULT: frame 3: testmod!faulty element 1 (-): value nan is not finite\n"
            "t.gh:9: FAULT: frame 6: testmod!faulty element 2 (-): text longer than its 4 "
            "characters\n");

  // Without check on, the same NaN gives no fault and the status is 0.
  EXPECT_EQ(run("module testmod\nplace faulty\nframes 2\nvar 0x3000 nan\nframes 1\n"), 0)
      << "checks are off by default: " << err_.str();
}

// No module is loaded. Hex values are accepted, so var 0x2F1 0x1C sets var 753 to 28. A published
// 7.9 reads back as 7. Names never published, or unpublished, read as none. After 18 frames var 1
// is 18 and var 604 is within 1e-9 of 1.
TEST_F(RunnerTest, ScriptWithoutModulesPrintsAndPasses) {
  EXPECT_EQ(run("var 0x2F1 0x1C\n"
                "named \"my light\" 0.5\n"
                "publish PP_X 0x22 7.9\n"
                "print var 753\n"
                "print named \"my light\"\n"
                "print reg PP_X\n"
                "print reg PP_Y\n"
                "print keys 5\n"
                "print window 3\n"
                "unpublish PP_X\n"
                "expect reg PP_X == none\n"
                "frames 18\n"
                "expect var 1 == 18\n"
                "expect var 604 ~ 1 1e-9\n"),
            0)
      << err_.str();
  EXPECT_EQ(out_.str(),
            "var 753 = 28\n"
            "named my light = 0.5\n"
            "reg PP_X = 7\n"
            "reg PP_Y = none\n"
            "keys 5 = 0\n"
            "window 3 = 0\n");
}

// A path with backslashes is written under the root, and missing folders are created. Each later
// argument becomes one line of the file, and quotes keep spaces inside one line. file with no
// content writes an empty file.
TEST_F(RunnerTest, FileWritesBelowTheSimulatorFolder) {
  ASSERT_EQ(run("file \\gauges\\sub\\a.cfg [test] \"value = 2\"\nfile b.txt\n"), 0) << err_.str();
  std::ostringstream got;
  got << std::ifstream(root_ / "gauges/sub/a.cfg").rdbuf();
  EXPECT_EQ(got.str(), "[test]\nvalue = 2\n");
  EXPECT_TRUE(fs::exists(root_ / "b.txt"));
  EXPECT_EQ(fs::file_size(root_ / "b.txt"), 0u);
}

// The ini lookup matches the path and the section regardless of case, as SUB and TEST show. It
// returns the raw text after '=', so the "; kept" part stays in the value. A missing key or
// missing file reads as none. A path that leaves the root is a script error with status 2.
TEST_F(RunnerTest, IniReadsAProfileKeyAsTheModulesDo) {
  ASSERT_EQ(run("file \\gauges\\sub\\a.cfg [test] \"value = 103. ; kept\" other=1\n"
                "print ini gauges/sub/a.cfg test value\n"
                "print ini gauges/SUB/a.cfg TEST value\n"
                "print ini gauges/sub/a.cfg test missing\n"
                "print ini gauges/sub/none.cfg test value\n"
                "expect ini gauges/sub/a.cfg test other == 1\n"
                "expect ini gauges/sub/a.cfg test missing == none\n"
                "expect ini gauges/sub/a.cfg test other != none\n"),
            0)
      << err_.str();
  EXPECT_EQ(out_.str(),
            "ini gauges/sub/a.cfg test value = 103. ; kept\n"
            "ini gauges/SUB/a.cfg TEST value = 103. ; kept\n"
            "ini gauges/sub/a.cfg test missing = none\n"
            "ini gauges/sub/none.cfg test value = none\n");
  EXPECT_EQ(run("print ini ../a.cfg test value\n"), 2) << "outside the simulator folder";
}

}  // namespace
}  // namespace host
