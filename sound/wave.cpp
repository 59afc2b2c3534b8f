// The WAVE parser and writer.
#include "sound/wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {

// Reads four bytes at `at` as a little-endian unsigned value, so the caller must have at + 4 <=
// b.size(). Each byte goes through unsigned char first so that bytes above 0x7F do not
// sign-extend: bytes 10 27 00 00 (hex) give 0x2710 = 10000.
std::uint32_t u32_at(std::string_view b, std::size_t at) {
  const auto byte = [&](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + k]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// The two-byte form of u32_at, low byte first; needs at + 2 <= b.size().
std::uint16_t u16_at(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

// Writes only the low 16 bits of v, low byte first, which is the byte order WAVE uses.
void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half, then high half, gives the 32-bit little-endian layout that u32_at reads back.
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

constexpr std::uint16_t kTagPcm = 1;

// The first 16 bytes of a `fmt ` chunk, by the accepted forms only.
std::optional<WaveFormat> read_format(std::string_view b, std::size_t at) {
  // All six fields are read before any check, so the caller must guarantee 16 readable bytes at
  // `at`; parse_wave checks this first.
  const std::uint16_t tag = u16_at(b, at);
  WaveFormat f;
  f.channels = u16_at(b, at + 2);
  f.rate = u32_at(b, at + 4);
  const std::uint32_t byte_rate = u32_at(b, at + 8);
  const std::uint16_t align = u16_at(b, at + 12);
  f.bits = u16_at(b, at + 14);
  if (tag != kTagPcm) return std::nullopt;
  if (f.channels != 1 && f.channels != 2) return std::nullopt;
  if (f.bits != 8 && f.bits != 16) return std::nullopt;
  // Both ends are inclusive: 1000 and 192000 pass, 999 fails.
  if (f.rate < 1000 || f.rate > 192000) return std::nullopt;
  // The stored fields must agree with the values derived from channels, bits and rate. With 2
  // channels at 16 bits, block_align() is 4; at 44100 Hz, byte_rate() is 176400. Any other stored
  // value rejects the file.
  if (align != f.block_align() || byte_rate != f.byte_rate()) return std::nullopt;
  return f;
}

}  // namespace

// The returned samples view points into `b`, so the bytes must outlive the Wave.
std::optional<Wave> parse_wave(std::string_view b) {
  constexpr std::size_t kHeader = 12;  // "RIFF", size, "WAVE"
  constexpr std::size_t kChunkHead = 8;
  constexpr std::size_t kFmtBytes = 16;
  if (b.size() < kHeader || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
    return std::nullopt;

  std::optional<WaveFormat> format;
  // Set as soon as the first `fmt ` chunk is met, so a later `fmt ` chunk is skipped like any
  // unknown chunk.
  bool fmt_seen = false;
  std::optional<std::string_view> data;
  // Offsets stay within the bytes: `at` never passes b.size(), and each
  // chunk's extent is compared with what is left before it is used.
  std::size_t at = kHeader;
  // Scans while a full 8-byte chunk header still fits and ends early once both chunks are found.
  // `at` is assigned only from a `next` below b.size(), so the subtraction cannot wrap.
  while (b.size() - at >= kChunkHead && !(fmt_seen && data)) {
    const std::string_view id = b.substr(at, 4);
    // The size is widened to 64 bits so that body + size + pad cannot wrap a 32-bit size_t even
    // when size is 0xFFFFFFFF.
    const std::uint64_t size = u32_at(b, at + 4);
    const std::size_t body = at + kChunkHead;
    const std::size_t left = b.size() - body;
    // Only the first `data` chunk counts. It is cut to what the file holds: a chunk that declares
    // 1000 bytes with 600 left becomes a 600-byte view.
    if (id == "data" && !data) {
      data = b.substr(body, static_cast<std::size_t>(std::min<std::uint64_t>(size, left)));
    } else if (id == "fmt " && !fmt_seen) {
      fmt_seen = true;
      // A `fmt ` chunk that declares fewer than 16 bytes, or is cut short by the end of the file,
      // rejects the whole file rather than being skipped.
      if (size < kFmtBytes || left < kFmtBytes) return std::nullopt;
      format = read_format(b, body);
      if (!format) return std::nullopt;
    }
    // Chunks are padded to an even length. A 7-byte chunk therefore moves on by 8 bytes past its
    // body, and a 16-byte one by exactly 16.
    const std::uint64_t next = body + size + (size & 1u);
    // A next offset at or past the end leaves no room for another chunk, which also covers a
    // declared size running beyond the file.
    if (next >= b.size()) break;
    at = static_cast<std::size_t>(next);
  }
  if (!format || !data) return std::nullopt;
  const std::size_t align = format->block_align();
  // Drops a trailing partial frame. With a block_align of 4, 1001 data bytes keep 1000.
  const std::size_t whole = data->size() - data->size() % align;
  // The size cap is applied after the cut to whole frames; no whole frame at all is also rejected.
  if (whole == 0 || whole > kMaxWaveData) return std::nullopt;
  return Wave{*format, data->substr(0, whole)};
}

// Writes a 44-byte header: 12 bytes of RIFF header, an 8-byte `fmt ` chunk head with a 16-byte
// body, and an 8-byte `data` chunk head. The header is followed by the samples and, for an odd
// count, one pad byte. Sizes are cast to 32 bits.
std::string wave_file(const WaveFormat& f, std::string_view samples) {
  std::string out;
  const auto data_bytes = static_cast<std::uint32_t>(samples.size());
  // The `data` size records the unpadded count, while the RIFF size below counts the pad byte.
  const std::uint32_t pad = data_bytes & 1u;
  out.reserve(44 + samples.size() + pad);
  out += "RIFF";
  // The RIFF size is 4 ("WAVE") + 24 (the fmt chunk) + 8 (the data head) + data + pad. For 3
  // sample bytes that is 36 + 3 + 1 = 40, in a 48-byte file.
  put32(out, 36 + data_bytes + pad);
  // Writes the form type and the `fmt ` chunk id in one append.
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, kTagPcm);
  put16(out, f.channels);
  put32(out, f.rate);
  put32(out, f.byte_rate());
  put16(out, f.block_align());
  put16(out, f.bits);
  out += "data";
  put32(out, data_bytes);
  out.append(samples);
  if (pad) out.push_back('\0');
  return out;
}

namespace {

constexpr std::uint32_t kGenRate = 22050;

// Clamps to -1..1 and scales by 32767, so -1.0 becomes -32767 and -32768 never occurs. The cast to
// uint16 keeps the two's-complement bits for put16.
void put_sample(std::string& out, double v) {
  const double clipped = std::clamp(v, -1.0, 1.0);
  const auto s = static_cast<std::int16_t>(std::lround(clipped * 32767.0));
  put16(out, static_cast<std::uint16_t>(s));
}

}  // namespace

// Each sample's phase is computed from its frame index, not accumulated, so rounding error does
// not build up over long tones. An amplitude above 1 is clipped by put_sample.
std::string tone_wave(double hz, double seconds, double amplitude) {
  // Rounds to whole frames: 0.5 s gives 11025 frames (22050 bytes). A negative duration gives 0
  // frames, and wave_file then writes a header with empty data, which parse_wave rejects.
  const auto frames = static_cast<std::size_t>(std::max(0.0, std::round(seconds * kGenRate)));
  std::string pcm;
  pcm.reserve(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kGenRate;
    put_sample(pcm, amplitude * std::sin(2.0 * std::numbers::pi * hz * t));
  }
  return wave_file(WaveFormat{1, kGenRate, 16}, pcm);
}

std::string click_wave(std::uint32_t seed, std::size_t bytes) {
  // An odd byte count drops its last byte: 1001 gives 500 frames, or 1000 bytes.
  const std::size_t frames = bytes / 2;
  std::string pcm;
  pcm.reserve(frames * 2);
  // The seed is multiplied and offset to form the generator's start state, so one seed always
  // yields one sequence.
  std::uint32_t x = seed * 2654435761u + 1u;
  for (std::size_t i = 0; i < frames; ++i) {
    x = x * 1664525u + 1013904223u;  // a fixed LCG: the same click everywhere
    // x >> 8 keeps 24 bits (0..16777215); dividing by 2^23 gives 0..just under 2, and subtracting
    // 1 gives -1..just under 1.
    const double noise = static_cast<double>(x >> 8) / static_cast<double>(1u << 23) - 1.0;
    // The time constant is 0.004 × 22050 = 88.2 frames, so by frame 88 the burst has fallen to
    // about 0.37 of its start.
    const double decay = std::exp(-static_cast<double>(i) / (0.004 * kGenRate));
    put_sample(pcm, 0.8 * noise * decay);
  }
  return wave_file(WaveFormat{1, kGenRate, 16}, pcm);
}

}  // namespace sound
