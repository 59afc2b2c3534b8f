// libFuzzer target for gaugehost's `joy` verb: each input line, split at
// blanks, goes to the parser; an accepted command stays within its ranges.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/joysticks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (std::getline(text, line)) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    host::JoyCommand c;
    std::string error;
    if (!host::parse_joy(words, &c, &error)) {
      if (error.empty()) __builtin_trap();
      continue;
    }
    if (c.kind == host::JoyCommand::Kind::kAxis) {
      const int lo = c.raw ? 0 : -16383, hi = c.raw ? 65535 : 16383;
      if (c.value < lo || c.value > hi) __builtin_trap();
    }
    if (c.device < 0 || c.index < 0) __builtin_trap();
  }
  return 0;
}
