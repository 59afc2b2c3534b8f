// Frequency analysis of a recorded output (a WAVE file, PCM or float, plain
// or extensible, mono): over its last second, the amplitude of one tone must
// lie within a tolerance of the level given, and each other tone listed
// must be at least 40 dB below it.
//
//   capture_check FILE TONE_HZ LEVEL_DBFS TOL_DB [OTHER_HZ...]
//
// A tone's amplitude is taken from a one-second discrete Fourier sum at its
// frequency (whole-hertz tones fall on a bin), in dB of full scale peak.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

std::uint32_t u32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t u16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

struct Capture {
  std::uint32_t rate = 0;
  std::vector<double> samples;  // mono, -1..1
};

std::optional<Capture> read_capture(const std::string& b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return {};
  Capture c;
  int channels = 0, bits = 0;
  bool is_float = false;
  std::size_t at = 12;
  while (b.size() - at >= 8) {
    const std::string id = b.substr(at, 4);
    std::size_t size = u32(b, at + 4);
    const std::size_t body = at + 8;
    // The writer may leave the sizes unset when stopped abruptly: take the rest.
    if (size > b.size() - body) size = b.size() - body;
    if (id == "fmt " && size >= 16) {
      std::uint16_t tag = u16(b, body);
      channels = u16(b, body + 2);
      c.rate = u32(b, body + 4);
      bits = u16(b, body + 14);
      if (tag == 0xFFFE && size >= 40) tag = u16(b, body + 24);  // the subformat
      if (tag != 1 && tag != 3) return {};
      is_float = tag == 3;
    } else if (id == "data" && channels == 1) {
      const std::size_t step = static_cast<std::size_t>(bits / 8);
      if (step == 0) return {};
      for (std::size_t i = body; i + step <= body + size; i += step) {
        double v = 0.0;
        if (is_float && bits == 32) {
          const std::uint32_t raw = u32(b, i);
          float f = 0.0f;
          static_assert(sizeof f == sizeof raw);
          std::memcpy(&f, &raw, sizeof f);
          v = f;
        } else if (bits == 16) {
          v = static_cast<std::int16_t>(u16(b, i)) / 32768.0;
        } else if (bits == 8) {
          v = (static_cast<unsigned char>(b[i]) - 128) / 128.0;
        } else {
          return {};
        }
        c.samples.push_back(v);
      }
      return c;
    }
    at = body + size + (size & 1u);
  }
  return {};
}

// Peak amplitude of a tone of `hz` over the last second.
double amplitude(const Capture& c, double hz) {
  const std::size_t n = c.rate;
  const std::size_t from = c.samples.size() - n;
  double re = 0.0, im = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / c.rate;
    re += c.samples[from + i] * std::cos(phase);
    im += c.samples[from + i] * std::sin(phase);
  }
  return 2.0 * std::hypot(re, im) / static_cast<double>(n);
}

double db(double a) { return 20.0 * std::log10(a > 1e-12 ? a : 1e-12); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: capture_check FILE TONE_HZ LEVEL_DBFS TOL_DB [OTHER_HZ...]\n");
    return 2;
  }
  const auto file = platform::read_file(argv[1], std::size_t{256} << 20);
  const auto c = file ? read_capture(*file) : std::nullopt;
  if (!c || c->rate == 0 || c->samples.size() < c->rate) {
    std::fprintf(stderr, "%s: no second of mono samples to analyse\n", argv[1]);
    return 1;
  }
  const double tone_hz = std::atof(argv[2]);
  const double want = std::atof(argv[3]);
  const double tol = std::atof(argv[4]);
  const double level = db(amplitude(*c, tone_hz));
  std::printf("%g Hz: %.2f dBFS (want %.2f +- %.2f)\n", tone_hz, level, want, tol);
  int status = std::fabs(level - want) <= tol ? 0 : 1;
  for (int i = 5; i < argc; ++i) {
    const double hz = std::atof(argv[i]);
    const double other = db(amplitude(*c, hz));
    std::printf("%g Hz: %.2f dBFS\n", hz, other);
    if (other > level - 40.0) status = 1;
  }
  return status;
}
