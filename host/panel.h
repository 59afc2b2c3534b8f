// The panel: loaded modules, the gauges placed on it in panel order, and the
// phases the host drives them through.
//
//   start   service 2 (and the install routine) for every placed gauge, then
//           4 (and initialize) for all, then 14 for all
//   frame   clocks and world one step, then for each placement in order:
//           its copy's pattern refilled (strict), service 6, the update routine, every
//           element callback
//   click   the area's handler; no frame passes
//   attach  service 14 again
//   kill    service 12 (and the kill routine) for every started placement;
//           nothing runs until a gauge is placed again, which begins a new
//           panel without the killed placements
//   finish  kill if not done, module deinit in load order, unload
//
// A gauge placed after the start gets its 2, 4 and 14 at once. A gauge may
// be placed more than once; each placement gets every service.
//
// Every placement has its own copy of the gauge's header and element
// records (host/gauge_copy.h), and every callback gets those copies. In
// strict mode (the default) the simulator's fields of the copies hold a
// pattern: after install, before every frame and every evaluation. A call
// into a service slot nobody stands behind stops the run (Host::fault).
#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/gauge_copy.h"
#include "host/gauge_model.h"
#include "host/loader.h"
#include "host/services.h"

namespace host {

class Panel {
 public:
  explicit Panel(Host& host) : host_(host) {}
  ~Panel() { finish(); }
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Loads module `name` from `folder` (again: nothing to do).
  bool load(const std::string& folder, const std::string& name, std::string* error);
  const LoadedModule* module(std::string_view name) const;
  const std::vector<std::unique_ptr<LoadedModule>>& modules() const { return modules_; }

  // "module!gauge", or a bare gauge name found in exactly one module.
  GaugeModel* resolve(std::string_view ref, std::string* error);
  // A gauge of one module by name: exact, else ignoring ASCII case.
  GaugeModel* find_gauge(const LoadedModule& m, std::string_view gauge);

  // Strict: the simulator's fields of the copies hold the pattern.
  void set_strict(bool on) { strict_ = on; }
  bool strict() const { return strict_; }

  enum class State { kIdle, kStarted, kKilled };
  State state() const { return state_; }

  // After kill: begins a new panel.
  bool place(GaugeModel& gauge, std::string* error);
  // Each of these returns false (with a message) after kill.
  bool start(std::string* error);
  bool run_frames(std::uint64_t n, std::string* error);
  // Calls the area's handler with `button` (kMouseLeft or kMouseRight) when
  // the area takes that button. hold > 0: on `hold` consecutive frames,
  // every frame when the area repeats, else only the first.
  bool click(const AreaInfo& area, frame::u32 button, std::uint64_t hold,
             std::string* error);
  // Service 14 again for the placements of `gauge`, or all when null.
  bool attach(GaugeModel* gauge, std::string* error);
  void kill();
  void finish();

  bool placed(const GaugeModel& gauge) const;
  std::size_t placement_count() const { return placements_.size(); }

  // Readings as the last frame left them; evaluated afresh when something
  // may have changed since (see invalidate) or the gauge never ran.
  const std::vector<Reading>& readings(GaugeModel& gauge);
  // The text string element i showed in those readings.
  std::string text(GaugeModel& gauge, std::size_t i);
  // Whether element i was hidden in those readings, by the hide bit its
  // callback left in the host's copy.
  bool hidden(GaugeModel& gauge, std::size_t i);
  // Marks every stored reading stale (a click, a changed variable...).
  void invalidate() { ++epoch_; }

  // Checks after every frame while on: every element value finite, every
  // text terminated within its capacity. Each fault is kept once per element
  // value until taken ("frame N: GAUGE element I (LABEL): what").
  void set_checking(bool on) { checking_ = on; }
  std::vector<std::string> take_faults();

  struct Timings {
    std::chrono::nanoseconds load{0};
    std::chrono::nanoseconds service2{0};
    std::chrono::nanoseconds service4{0};
    std::chrono::nanoseconds service14{0};
  };
  const Timings& timings() const { return timings_; }

  // Per-placement frame costs (bench --per-gauge): wall time of service 6
  // with the update routine, and of the element callbacks, summed over the
  // frames run while timing is on; the world step likewise.
  struct GaugeCost {
    const GaugeModel* gauge;
    std::chrono::nanoseconds service6{0};
    std::chrono::nanoseconds elements{0};
  };
  void time_gauges(bool on);
  std::vector<GaugeCost> gauge_costs() const;
  std::chrono::nanoseconds world_cost() const { return world_cost_; }

 private:
  struct Placement {
    GaugeModel* gauge;
    std::unique_ptr<GaugeCopy> copy;
    bool started;
    std::size_t first_call = 0, end_call = 0;  // its value calls in calls_
    // The gauge callback and update routine of the copy, taken with its
    // value calls (see ValueCall) for the frame's calls.
    frame::GaugeCallback callback = nullptr;
    frame::GaugeRoutine update = nullptr;
    std::chrono::nanoseconds service6{0};
    std::chrono::nanoseconds elements{0};
  };

  bool alive(std::string* error) const;
  // False with the host's fault as the message once a module called a
  // slot of the table that has no service.
  bool sound(std::string* error) const;
  static void service(Placement& p, frame::i32 code);
  // Service 6 and the update routine, through the routines taken at install.
  static void frame_services(Placement& p);
  // The copy's routines and value callbacks, after the copy took the
  // module's fields.
  void take_routines(Placement& p);
  // The copy a gauge's readings come from: its first placement's, else one
  // of its own.
  GaugeCopy& view(GaugeModel& gauge);
  void start_one(Placement& p);
  // Service 2 and the install routine, then the copy's fields afresh.
  void install(Placement& p);
  // A copy before a frame or a reading: the pattern again in strict mode;
  // the module's fields were taken at install.
  void refresh(GaugeCopy& copy) const;
  void one_frame();
  // The soak's checks of one placement's readings and text buffers.
  void check(Placement& p);
  void timed_frame();

  Host& host_;
  std::vector<std::unique_ptr<LoadedModule>> modules_;
  std::vector<Placement> placements_;
  // Every placement's value callbacks in one flat list, a slice each: the
  // per-frame loop over the elements.
  std::vector<ValueCall> calls_;
  std::vector<std::pair<GaugeModel*, std::unique_ptr<GaugeCopy>>> views_;
  bool strict_ = true;
  State state_ = State::kIdle;
  std::uint64_t epoch_ = 0;
  Timings timings_;
  bool checking_ = false;
  std::vector<std::string> faults_;
  std::set<std::pair<const void*, std::uint32_t>> reported_;  // element, value index
  bool timing_ = false;
  std::chrono::nanoseconds world_cost_{0};
};

// The gauge costs as a table in microseconds per frame, dearest first.
void print_gauge_costs(std::ostream& out, const Panel& panel, std::uint64_t frames);

}  // namespace host
