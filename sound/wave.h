// RIFF WAVE files: the parser that turns a file's bytes into a PCM format
// and its samples, and the writer of such files. No OS call: the caller reads
// the file (whole, at most kMaxWaveFile bytes) and hands the bytes in.
//
// Accepted: a RIFF form "WAVE" whose first `fmt ` chunk (16 bytes or more;
// only the first 16 are read) is plain PCM (tag 1), 8 or 16 bits, 1 or 2
// channels, 1000..192000 samples per second, block alignment = channels x
// bytes per sample and byte rate = rate x alignment, followed somewhere by a
// `data` chunk. Other chunks are skipped (with the pad byte after an odd
// size). A `data` chunk longer than the file is cut to the whole sample
// frames present. No samples, or more than kMaxWaveData bytes of them, is
// not a sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sound {

inline constexpr std::size_t kMaxWaveData = std::size_t{64} << 20;  // 64 MiB
// A file holds its samples and a few chunks more.
inline constexpr std::size_t kMaxWaveFile = kMaxWaveData + 4096;

struct WaveFormat {
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;        // sample frames per second
  std::uint16_t bits = 16;           // per sample
  std::uint16_t block_align() const { return static_cast<std::uint16_t>(channels * (bits / 8)); }
  std::uint32_t byte_rate() const { return rate * block_align(); }
};

struct Wave {
  WaveFormat format{};
  std::string_view samples;  // inside the bytes parsed; a whole number of frames
};

// The sound in `bytes`; nullopt when they are not one by the rules above.
std::optional<Wave> parse_wave(std::string_view bytes);

// A canonical file (RIFF, 16-byte `fmt `, `data`) of these samples.
std::string wave_file(const WaveFormat& format, std::string_view samples);

// A steady sine of `hz` for `seconds` in 16-bit mono at 22050 Hz, peak
// `amplitude` of full scale (0..1).
std::string tone_wave(double hz, double seconds, double amplitude);
// A mechanical click: a decaying noise burst of `bytes` bytes (16-bit mono,
// 22050 Hz), the same for the same `seed`.
std::string click_wave(std::uint32_t seed, std::size_t bytes);

}  // namespace sound
