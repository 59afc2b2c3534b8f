// Scenario scripts (.gh): parsing into commands, and the runner that drives
// a Host and a Panel through them. The verbs and WHAT forms are listed in
// README.md. Exit status of a run: 0 every expect held, 1 an expect failed,
// 2 a script or load error (the run stops there; the gauges are still
// killed and the modules released).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/expect.h"
#include "host/gauge_model.h"
#include "host/joysticks.h"
#include "host/panel.h"
#include "host/services.h"
#include "host/strip_chart.h"
#include "host/world_model.h"

namespace host {

enum class Verb {
  kModule,
  kPlace,
  kPanel,
  kFps,
  kClock,
  kPause,
  kSimrate,
  kVar,
  kFree,
  kPublish,
  kUnpublish,
  kNamed,
  kFile,
  kFrames,
  kClick,
  kAttach,
  kKill,
  kPrint,
  kDump,
  kExpect,
  kRealtime,
  kAircraft,
  kFly,
  kStation,
  kAtmosphere,
  kResume,
  kEvent,
  kSeconds,
  kEcho,
  kRoute,
  kCheck,
  kDynamics,
  kTrim,
  kControls,
  kJoy,
  kSound,
  kWind,
  kRecord,
  kPlot,
  kKeyboard,
  kWatch,
  kUntil,
  kPoke,
  kTruncate,
  kRemove,
};

// What print and expect look at.
struct What {
  enum class Kind { kVar, kElem, kText, kHidden, kReg, kNamed, kKey, kKeys, kWindow, kSlot,
                    kWorld, kCounter, kSound, kIni, kLines, kField,
                    kKeyboard, kMin, kMax, kAbsmax, kF64, kI32, kSize };
  Kind kind = Kind::kVar;
  std::uint32_t id = 0;  // var, key, keys, window, slot; world LEGKEY N: the leg N;
                         // sound N KEY: N; sound calls OP: the operation
  std::string gauge;     // elem, text, hidden, counter
  std::string element;   // as written; "" = the first element with a value; counter: FIELD
  std::string name;      // reg, named, world (KEY or LEGKEY); sound: KEY, calls or open;
                         // keyboard: hooks or passed; min, max, absmax: the watch
  std::string text;      // the words as written, for output
  std::string file;      // ini, lines, field, f64, i32, size: PATH below the simulator
                         // folder (f64 and i32: the OFFSET in `id`)
  std::uint32_t field = 0;  // field PATH LINE K: K (LINE in `id`)
  std::string section;   // ini: SECTION (the key is `name`)
  // world xt|along ID [COURSE]: the station (in `element`) and the course.
  std::optional<double> course;
  // WHAT - WHAT: the value subtracted from this one (null for a plain WHAT).
  std::shared_ptr<const What> minus;
};

struct Command {
  int line = 0;
  Verb verb = Verb::kKill;
  std::vector<std::string> args;  // the words after the verb
  What what;                      // print, expect
  std::vector<What> whats;        // record (empty: record off)
  Op op = Op::kEq;                // expect
  Value expected;                 // expect
  std::string expected_text;      // expect: the value (and tolerance) as written
  double tolerance = 0.0;         // expect ~
  double number = 0.0;            // fps, simrate, var, publish, named; seconds; event: value;
                                  // until: the most simulated seconds
  std::uint32_t id = 0;           // var, free; publish: type code; event
  std::uint64_t count = 0;        // frames; click: hold frames (0: a plain click)
  bool flag = false;              // pause, realtime, check; watch: off
  std::string area;               // click; watch: its name
  std::uint32_t button = 0;       // click
};

// Parses script text. False with "LINE: what" for the first bad line.
bool parse_script(std::string_view text, std::vector<Command>* out, std::string* error);

struct RunOptions {
  std::string modules_dir;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  // bench: after the script, run this many more frames and report timings.
  std::uint64_t bench_frames = 0;
  // The simulator's fields of the records hold a pattern (Panel::set_strict).
  bool strict = true;
  // bench: then as many frames again, timing the world step and each
  // placement's service 6 and element callbacks.
  bool bench_per_gauge = false;
  // Where plot puts relative files ("": the working directory); made when
  // missing.
  std::string out_dir;
};

class Runner {
 public:
  explicit Runner(RunOptions options);
  // Runs a script file; the exit status.
  int run_file(const std::string& path);
  // Runs script text; `name` and `folder` stand for the file in messages
  // and relative paths.
  int run_text(std::string_view text, const std::string& name, const std::string& folder);

  Host& host() { return host_; }
  Panel& panel() { return panel_; }
  WorldModel& world() { return world_; }

 private:
  // Each returns false after reporting a script error.
  bool execute(const Command& c);
  bool evaluate(const Command& c, const What& w, Value* out);
  bool element_of(const Command& c, const What& w, GaugeModel** gauge, std::size_t* index,
                  Axis* axis);
  // counter GAUGE FIELD: the count a drum counter shows.
  bool counter_value(const Command& c, const What& w, Value* out);
  GaugeModel* gauge_of(const Command& c, const std::string& ref);
  bool load_panel(const Command& c, const std::string& file);
  bool write_file(const Command& c);
  bool binary_file(const Command& c);  // poke, truncate, remove
  bool dump(const Command& c);
  bool bench();
  bool bench_per_gauge();
  // frames N with realtime on: each frame ends no earlier than 1/fps of wall
  // time after the one before.
  bool paced_frames(const Command& c);
  // N frames of the panel, each sampled while recording.
  bool run_frames(const Command& c, std::uint64_t n);
  // One sample of the recording after a frame; false after a script error.
  bool sample(const Command& c);
  // The watches' extremes after a frame; false after a script error.
  bool update_watches(const Command& c);
  // world xt|along ID [COURSE]: metres right of a station's line, or past it.
  bool station_line_value(const Command& c, const What& w, Value* out);
  // until WHAT OP VALUE [max T].
  bool until(const Command& c);
  bool record(const Command& c);
  bool plot(const Command& c);
  // aircraft, fly, station, atmosphere, event, route.
  bool world_command(const Command& c);
  // sound device|fail|cursor|files|trace.
  bool sound_command(const Command& c);
  // keyboard down|up SCAN [repeat N] [alt], keyboard raw CODE WPARAM LPARAM.
  bool keyboard_command(const Command& c);
  // sound N KEY, sound calls OP, sound open.
  bool sound_value(const Command& c, const What& w, Value* out);
  // With `sound trace on`: the starts and stops of the last command.
  void report_sound_changes();
  bool error(const Command& c, const std::string& what);
  // Reports the faults the panel's checks found during `c`; each counts as
  // a failed expect.
  void report_faults(const Command& c);
  std::string where(const Command& c) const;

  RunOptions opt_;
  WorldModel world_;  // outlives host_ and panel_, which call it
  VirtualSticks sticks_;  // outlives the modules, which hold them open
  Host host_;
  Panel panel_;
  std::string name_;
  std::string folder_;
  int failures_ = 0;
  bool realtime_ = false;

  // What `record` keeps: from the frame after the command on, after every
  // frame's readings.
  struct Recording {
    static constexpr std::size_t kMaxFrames = std::size_t{1} << 20;
    bool on = false;
    Command command;  // for its line in messages
    std::vector<double> time;
    std::vector<StripSeries> series;
  };
  Recording recording_;

  // What `watch NAME WHAT` keeps: WHAT's extremes over the frames since.
  struct Watch {
    std::string name;
    Command command;  // its WHAT, and its line in messages
    bool any = false;
    double min = 0.0;
    double max = 0.0;
  };
  std::vector<Watch> watches_;
};

}  // namespace host
