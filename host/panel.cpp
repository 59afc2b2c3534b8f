/*
 * Loads modules, places gauges and drives each placement through the start, frame, click, attach
 * and kill phases. Every placement owns a GaugeCopy and a slice of the flat calls_ list.
 * take_routines captures the copy's callback, update routine and value callbacks each time the
 * copy is refreshed from the module's fields. epoch_ advances on every change, and readings()
 * re-evaluates a gauge only when its stamped epoch differs. state_ moves from idle to started to
 * killed, and placing a gauge after a kill resets the panel to idle.
 */
#include "host/panel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

#include "frame/text.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_folded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return fold(x) == fold(y);
         });
}

const char* const kKilled = "the gauges were killed; nothing runs after kill";

}  // namespace

bool Panel::load(const std::string& folder, const std::string& name, std::string* error) {
  // Lookup ignores case, so loading "Foo" after "foo" does nothing.
  if (module(name) != nullptr) return true;
  const auto t0 = Clock::now();
  auto m = load_module(folder, name, Host::services(), error);
  // The load time is added even when loading fails.
  timings_.load += Clock::now() - t0;
  if (!m) return false;
  modules_.push_back(std::move(m));
  return true;
}

const LoadedModule* Panel::module(std::string_view name) const {
  // An exact match wins over a case-folded one, so modules whose names differ only in case each
  // stay reachable.
  for (const auto& m : modules_)
    if (m->name == name) return m.get();
  for (const auto& m : modules_)
    if (same_folded(m->name, name)) return m.get();
  return nullptr;
}

GaugeModel* Panel::find_gauge(const LoadedModule& m, std::string_view gauge) {
  for (const auto& g : m.gauges)
    if (g->name == gauge) return g.get();
  for (const auto& g : m.gauges)
    if (same_folded(g->name, gauge)) return g.get();
  return nullptr;
}

GaugeModel* Panel::resolve(std::string_view ref, std::string* error) {
  // The split is at the first '!', so any later '!' belongs to the gauge name.
  const std::size_t bang = ref.find('!');
  if (bang != std::string_view::npos) {
    const std::string_view mod = ref.substr(0, bang);
    const std::string_view name = ref.substr(bang + 1);
    const LoadedModule* m = module(mod);
    if (m == nullptr) {
      *error = "module " + std::string(mod) + " is not loaded";
      return nullptr;
    }
    GaugeModel* g = find_gauge(*m, name);
    if (g == nullptr) *error = "module " + m->name + " has no gauge " + std::string(name);
    return g;
  }
  // A bare name matches exactly, with case, and the break counts each module at most once. For
  // example, "ALT" in both A and B reports "(in A, B)".
  GaugeModel* found = nullptr;
  std::string where;
  int count = 0;
  for (const auto& m : modules_) {
    for (const auto& g : m->gauges) {
      if (g->name != ref) continue;
      if (count++ == 0) found = g.get();
      where += (where.empty() ? "" : ", ") + m->name;
      break;
    }
  }
  if (count == 1) return found;
  if (count == 0)
    *error = "no loaded module has a gauge " + std::string(ref);
  else
    *error = "gauge " + std::string(ref) + " is ambiguous (in " + where +
             "): write MODULE!" + std::string(ref);
  return nullptr;
}

bool Panel::alive(std::string* error) const {
  if (state_ != State::kKilled) return true;
  *error = kKilled;
  return false;
}

bool Panel::sound(std::string* error) const {
  if (host_.fault().empty()) return true;
  *error = host_.fault();
  return false;
}

void Panel::service(Placement& p, frame::i32 code) {
  frame::GaugeHeader* h = p.copy->header();
  // Service codes go through the header's current callback, not the one saved in the placement.
  if (h->callback != nullptr) h->callback(h, code, 0);
}

void Panel::frame_services(Placement& p) {
  if (p.callback != nullptr) p.callback(p.copy->header(), frame::kPreUpdate, 0);
  if (p.update != nullptr) p.update();
}

void Panel::take_routines(Placement& p) {
  p.callback = p.copy->header()->callback;
  p.update = p.copy->header()->update;
  take_callbacks(calls_.data() + p.first_call, calls_.data() + p.end_call);
}

GaugeCopy& Panel::view(GaugeModel& gauge) {
  // A placed gauge reads through its first placement's copy, so its readings match what the frames
  // produce.
  for (Placement& p : placements_)
    if (p.gauge == &gauge) return *p.copy;
  for (auto& [g, copy] : views_)
    if (g == &gauge) return *copy;
  // A gauge that was never placed gets its own copy, which is kept in views_ and reused
  // afterwards.
  views_.emplace_back(&gauge, std::make_unique<GaugeCopy>(gauge));
  return *views_.back().second;
}

bool Panel::placed(const GaugeModel& gauge) const {
  return std::any_of(placements_.begin(), placements_.end(),
                     [&](const Placement& p) { return p.gauge == &gauge; });
}

bool Panel::place(GaugeModel& gauge, std::string* error) {
  if (state_ == State::kKilled) {
    // The simulator loading the panel again: the killed placements are gone
    // and the new ones start afresh.
    placements_.clear();
    calls_.clear();
    state_ = State::kIdle;
  }
  placements_.push_back(Placement{&gauge, std::make_unique<GaugeCopy>(gauge), false});
  Placement& p = placements_.back();
  // The copy is refreshed before its value calls are appended, so the calls are built from its
  // current fields.
  p.copy->refresh(strict_);
  p.first_call = calls_.size();
  p.copy->append_calls(calls_, gauge.readings);
  p.end_call = calls_.size();
  take_routines(p);
  // A gauge placed after start gets install, initialize and connect at once.
  if (state_ == State::kStarted) start_one(p);
  // The result is false when a module called a service slot that has no service behind it.
  return sound(error);
}

void Panel::start_one(Placement& p) {
  install(p);
  service(p, frame::kPreInitialize);
  if (p.copy->header()->initialize != nullptr) p.copy->header()->initialize();
  service(p, frame::kConnectWindow);
  p.started = true;
}

void Panel::install(Placement& p) {
  service(p, frame::kPreInstall);
  if (p.copy->header()->install != nullptr) p.copy->header()->install(nullptr);
  // The install routine may change the module's fields, so the copy takes them again and the
  // routines are taken afresh.
  p.copy->refresh(strict_);
  take_routines(p);
}

bool Panel::start(std::string* error) {
  if (!alive(error)) return false;
  if (state_ == State::kStarted) return true;
  // The state is set first, so a place() made during these calls starts its gauge at once.
  state_ = State::kStarted;
  auto t0 = Clock::now();
  // The phases run one at a time across all placements: every install comes before any initialize,
  // and each phase is timed into its own sum.
  for (Placement& p : placements_) install(p);
  auto t1 = Clock::now();
  timings_.service2 += t1 - t0;
  for (Placement& p : placements_) {
    service(p, frame::kPreInitialize);
    if (p.copy->header()->initialize != nullptr) p.copy->header()->initialize();
  }
  t0 = Clock::now();
  timings_.service4 += t0 - t1;
  for (Placement& p : placements_) {
    service(p, frame::kConnectWindow);
    p.started = true;
  }
  timings_.service14 += Clock::now() - t0;
  // The bump marks every stored reading stale.
  ++epoch_;
  return sound(error);
}

void Panel::refresh(GaugeCopy& copy) const {
  if (strict_) copy.fill_pattern();
}

void Panel::one_frame() {
  if (timing_) {
    timed_frame();
    return;
  }
  host_.step();
  // Each placement stamps its gauge with this epoch, so readings() returns this frame's values
  // without evaluating again.
  ++epoch_;
  for (Placement& p : placements_) {
    refresh(*p.copy);
    frame_services(p);
    run_calls(calls_.data() + p.first_call, calls_.data() + p.end_call);
    p.gauge->epoch = epoch_;
    if (checking_) check(p);
  }
  // The recorder advances once, after every placement has run.
  host_.recorder().advance(host_.time().fps(), host_.time().frames());
}

void Panel::check(Placement& p) {
  const GaugeModel& gauge = *p.gauge;
  auto fault = [&](std::size_t i, std::uint32_t which, const std::string& what) {
    const ElementInfo& e = gauge.elements[i];
    // reported_ is keyed by element record and value index, with 3 for the text, so each fault is
    // recorded at most once.
    if (!reported_.emplace(e.record, which).second) return;
    faults_.push_back(frame::format_string("frame %llu: %s element %zu (%s): ",
                                           static_cast<unsigned long long>(host_.time().frames()),
                                           gauge.qualified().c_str(), i,
                                           e.label.empty() ? "-" : e.label.c_str()) +
                      what);
  };
  static constexpr const char* kValueNames[] = {"value", "y", "rot"};
  for (std::size_t i = 0; i < gauge.elements.size(); ++i) {
    const Reading& r = gauge.readings[i];
    for (std::uint32_t k = 0; k < r.count; ++k) {
      if (std::isfinite(r.v[k])) continue;
      // A single value is called "value"; otherwise index 0 is "x", 1 "y" and 2 "rot".
      const char* name = r.count == 1 ? kValueNames[0] : k == 0 ? "x" : kValueNames[k];
      fault(i, k, frame::format_string("%s %g is not finite", name, r.v[k]));
    }
    // The host's buffer holds capacity characters and the terminator.
    if (!p.copy->text_terminated(i))
      fault(i, 3, frame::format_string("text longer than its %zu characters",
                                       p.copy->text_capacity(i)));
  }
}

std::vector<std::string> Panel::take_faults() { return std::exchange(faults_, {}); }

// Mirrors one_frame. t1 carries over, so each placement's interval starts where the previous one
// ended, and the time of check counts toward elements.
void Panel::timed_frame() {
  auto t0 = Clock::now();
  host_.step();
  auto t1 = Clock::now();
  world_cost_ += t1 - t0;
  ++epoch_;
  for (Placement& p : placements_) {
    t0 = t1;
    refresh(*p.copy);
    frame_services(p);
    t1 = Clock::now();
    p.service6 += t1 - t0;
    t0 = t1;
    run_calls(calls_.data() + p.first_call, calls_.data() + p.end_call);
    p.gauge->epoch = epoch_;
    if (checking_) check(p);
    t1 = Clock::now();
    p.elements += t1 - t0;
  }
  host_.recorder().advance(host_.time().fps(), host_.time().frames());
}

void Panel::time_gauges(bool on) {
  timing_ = on;
  // Turning timing on clears the sums; turning it off keeps them for reading.
  if (!on) return;  // the sums stay for reading
  world_cost_ = {};
  for (Placement& p : placements_) p.service6 = p.elements = {};
}

std::vector<Panel::GaugeCost> Panel::gauge_costs() const {
  std::vector<GaugeCost> out;
  out.reserve(placements_.size());
  for (const Placement& p : placements_) out.push_back(GaugeCost{p.gauge, p.service6, p.elements});
  return out;
}

bool Panel::run_frames(std::uint64_t n, std::string* error) {
  if (!start(error)) return false;
  // The loop stops at the first frame after a module faults; start does nothing once the panel is
  // started.
  for (std::uint64_t i = 0; i < n && sound(error); ++i) one_frame();
  return sound(error);
}

bool Panel::click(const AreaInfo& area, frame::u32 button, std::uint64_t hold,
                  std::string* error) {
  if (!start(error)) return false;
  const frame::MouseArea& a = *area.record;
  // The area's flags are a bitmask that is tested against the button.
  const bool takes = (a.flags & button) != 0;
  frame::MouseHandler handler = nullptr;
  if (a.handler != nullptr) handler = reinterpret_cast<frame::MouseHandler>(a.handler);
  // The press lands at the area's centre, using integer division: for x=10 and w=5, the point's x
  // is 12.
  frame::PixPoint point{a.x + a.w / 2, a.y + a.h / 2};
  auto press = [&] {
    if (takes && handler != nullptr) {
      // Each press gets a fresh point, so a handler's changes to it do not carry over to the next
      // press.
      frame::PixPoint pt = point;
      handler(&pt, button);
    }
  };
  if (hold == 0) {
    press();
  } else {
    const bool repeats = (a.flags & frame::kMouseRepeat) != 0;
    for (std::uint64_t i = 0; i < hold && sound(error); ++i) {
      // With hold=3 and no repeat flag, the handler runs before the first frame only, and three
      // frames still pass.
      if (i == 0 || repeats) press();
      one_frame();
    }
  }
  ++epoch_;
  return sound(error);
}

bool Panel::attach(GaugeModel* gauge, std::string* error) {
  if (!start(error)) return false;
  for (Placement& p : placements_)
    if (gauge == nullptr || p.gauge == gauge) service(p, frame::kConnectWindow);
  ++epoch_;
  return sound(error);
}

void Panel::kill() {
  if (state_ == State::kKilled) return;
  if (state_ == State::kStarted) {
    for (Placement& p : placements_) {
      // Placements that never started get no kill service.
      if (!p.started) continue;
      service(p, frame::kPreKill);
      if (p.copy->header()->kill != nullptr) p.copy->header()->kill();
      p.started = false;
    }
  }
  state_ = State::kKilled;
  ++epoch_;
}

void Panel::finish() {
  kill();
  for (auto& m : modules_) m->deinit();
  // Records of the modules are about to go: nothing may point at them.
  host_.names().forget_modules();
  placements_.clear();
  calls_.clear();
  views_.clear();
  modules_.clear();
}

const std::vector<Reading>& Panel::readings(GaugeModel& gauge) {
  if (gauge.epoch != epoch_) {
    GaugeCopy& copy = view(gauge);
    refresh(copy);
    copy.evaluate_all(gauge.readings);
    gauge.epoch = epoch_;
  }
  return gauge.readings;
}

bool Panel::hidden(GaugeModel& gauge, std::size_t i) {
  readings(gauge);
  GaugeCopy& copy = view(gauge);
  // An index beyond the copy reads as not hidden.
  return i < copy.size() && copy.hidden(i);
}

std::string Panel::text(GaugeModel& gauge, std::size_t i) {
  readings(gauge);
  GaugeCopy& copy = view(gauge);
  return i < copy.size() ? copy.text(i) : std::string();
}

void print_gauge_costs(std::ostream& out, const Panel& panel, std::uint64_t frames) {
  // Zero frames print nothing, which also avoids a division by zero.
  if (frames == 0) return;
  const auto us = [frames](std::chrono::nanoseconds ns) {
    // Nanoseconds become microseconds per frame: 5,000,000 ns over 100 frames gives 50.
    return std::chrono::duration<double, std::micro>(ns).count() / static_cast<double>(frames);
  };
  std::vector<Panel::GaugeCost> costs = panel.gauge_costs();
  // The stable sort keeps panel order among gauges of equal cost.
  std::stable_sort(costs.begin(), costs.end(), [](const auto& a, const auto& b) {
    return a.service6 + a.elements > b.service6 + b.elements;
  });
  // Gauges below this (service 6 and elements together) go into one line.
  constexpr double kListed = 0.05;
  out << frame::format_string("per frame (us, %llu frames)\n",
                              static_cast<unsigned long long>(frames));
  out << frame::format_string("  %9s %9s  %s\n", "service6", "elements", "gauge");
  out << frame::format_string("  %9.3f %9s  (world step)\n", us(panel.world_cost()), "");
  double rest6 = 0.0, rest_elements = 0.0, sum6 = 0.0, sum_elements = 0.0;
  std::size_t rest = 0;
  for (const auto& c : costs) {
    const double s6 = us(c.service6), el = us(c.elements);
    sum6 += s6;
    sum_elements += el;
    // A gauge costing under 0.05 us per frame in both parts together is folded into the summary
    // line.
    if (s6 + el >= kListed) {
      out << frame::format_string("  %9.3f %9.3f  %s\n", s6, el, c.gauge->qualified().c_str());
    } else {
      rest6 += s6;
      rest_elements += el;
      ++rest;
    }
  }
  if (rest > 0)
    out << frame::format_string("  %9.3f %9.3f  (%zu more, each below %.2f)\n", rest6,
                                rest_elements, rest, kListed);
  // The totals include the gauges folded into the summary line.
  out << frame::format_string("  %9.3f %9.3f  (all %zu placements)\n", sum6, sum_elements,
                              costs.size());
}

}  // namespace host
