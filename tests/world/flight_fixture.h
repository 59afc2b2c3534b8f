// A world flying the flight dynamics frame by frame, for the tests of the
// dynamics and of the ground handling.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/world_model.h"

namespace host::fly {

constexpr double kPi = 3.14159265358979323846;
constexpr double kG = 9.80665;

inline std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// A world flying the dynamics at a frame rate, with a look at every frame.
class Flight {
 public:
  explicit Flight(double fps = 60.0) : fps_(fps) { world.publish(vars); }

  void aircraft(const std::string& text) {
    std::vector<Setting> settings;
    std::string why;
    ASSERT_TRUE(parse_aircraft(words(text), &settings, &why)) << why;
    world.set_aircraft(settings);
    world.publish(vars);
  }
  void controls(const std::string& text) {
    ControlSettings s;
    std::string why;
    ASSERT_TRUE(parse_controls(words(text), &s, &why)) << why;
    world.set_controls(s);
    world.publish(vars);
  }
  void event(u32 id, double value) {
    world.on_key_event(id, static_cast<u32>(static_cast<std::int32_t>(std::lround(value))), vars);
  }
  // Kinematic frames until flaps and gear stand, then dynamics on, trimmed.
  void start(const std::string& state, const std::string& ctl = "gear up") {
    aircraft(state);
    controls(ctl);
    run(31.0);
    std::string why;
    ASSERT_TRUE(world.set_dynamics(true, &why)) << why;
    world.publish(vars);
    trim_elevator = world.value(WorldKey::kElevator);
  }
  bool trim(std::string* why) {
    const bool ok = world.trim(why);
    world.publish(vars);
    trim_elevator = world.value(WorldKey::kElevator);
    return ok;
  }
  void run(double seconds, const std::function<void(double)>& each = nullptr) {
    const long n = std::lround(seconds * fps_);
    for (long i = 0; i < n; ++i) {
      world.step(1.0 / fps_, 1.0 / fps_, vars);
      t += 1.0 / fps_;
      if (each) each(t);
    }
  }
  double w(WorldKey k) const { return world.value(k); }
  double dt() const { return 1.0 / fps_; }

  WorldModel world;
  VarTable vars;
  double trim_elevator = 0.0;
  double t = 0.0;

 private:
  double fps_;
};

}  // namespace host::fly
