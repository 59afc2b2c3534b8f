// libFuzzer target for the flight dynamics' scenario words: the input is a
// script of `aircraft`, `controls`, `event`, `dynamics`, `trim`, `wind`,
// `atmosphere` and `frames` lines (the last at most 100 frames each). Lines the parsers refuse change
// nothing; whatever the accepted ones do, every catalogue row stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/controls.h"
#include "host/lexer.h"
#include "host/world_model.h"

namespace {

// One frame lasts 1/18 s, passed as both step arguments below.
constexpr double kFps = 18.0;
// Counted across all `frames` lines of one input, so at most four full lines of 100 run.
constexpr int kMaxFrames = 400;  // per input

// A NaN or infinite variable traps, which libFuzzer reports as a crash with this input.
void check(const host::VarTable& vars) {
  for (const host::VarInfo& row : host::var_catalogue())
    if (!std::isfinite(vars.get(row.id))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  host::WorldModel world;
  host::VarTable vars;
  // vars is filled before any line so on_key_event sees the model's values from the start.
  world.publish(vars);
  int frames = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> w;
    std::string why;
    // Blank lines and lines split_line refuses are skipped; the verb is removed so the parsers see
    // only its arguments.
    if (!host::split_line(line, &w, &why) || w.empty()) continue;
    const std::string verb = w.front();
    w.erase(w.begin());
    if (verb == "aircraft") {
      std::vector<host::Setting> s;
      // Settings reach the model only when they parse and the model does not refuse them.
      if (host::parse_aircraft(w, &s, &why) && !world.refuse_aircraft(s)) world.set_aircraft(s);
    } else if (verb == "controls") {
      host::ControlSettings s;
      if (host::parse_controls(w, &s, &why)) world.set_controls(s);
    } else if (verb == "event" && w.size() == 2) {
      const auto id = host::parse_integer(w[0], 0, 0xFFFFFFFF);
      // Values from -2^31 to 2^32-1 are accepted, then masked to 32 bits: -1 becomes 0xFFFFFFFF.
      const auto value = host::parse_integer(w[1], -0x80000000LL, 0xFFFFFFFF);
      if (id && value)
        world.on_key_event(static_cast<std::uint32_t>(*id),
                           static_cast<std::uint32_t>(*value & 0xFFFFFFFF), vars);
    } else if (verb == "dynamics" && w.size() == 1) {
      // Any word other than "on" turns dynamics off.
      world.set_dynamics(w[0] == "on", &why);
    } else if (verb == "wind") {
      std::optional<host::WindLayer> layer;
      if (host::parse_wind(w, &layer, &why)) {
        // An accepted wind line with no layer clears the wind.
        if (layer)
          world.set_wind_layer(*layer);
        else
          world.clear_wind();
      }
    } else if (verb == "atmosphere") {
      host::AtmosphereSettings a;
      if (host::parse_atmosphere(w, &a, &why)) world.set_atmosphere(a);
    } else if (verb == "trim") {
      world.trim(&why);
    } else if (verb == "frames" && w.size() == 1) {
      const auto n = host::parse_integer(w[0], 0, 100);
      // Stops when the count is reached, when the count did not parse, or when the input's total
      // hits kMaxFrames; frames counts with i.
      for (std::int64_t i = 0; n && i < *n && frames < kMaxFrames; ++i, ++frames) {
        world.step(1.0 / kFps, 1.0 / kFps, vars);
        check(vars);
      }
    }
    // Publish and check after every line, refused ones included, so a change made by any verb is
    // checked even without frames.
    world.publish(vars);
    check(vars);
  }
  return 0;
}
