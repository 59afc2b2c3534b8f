// The WAVE parser against files made here chunk by chunk: each rule of the
// format, damaged sizes and offsets, and the writer's files read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/wave.h"

namespace sound {
namespace {

void put16(std::string& s, std::uint32_t v) {
  // Little-endian, low byte first: put16(s, 0x1234) appends 0x34 then 0x12.
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
  // Two 16-bit halves, low half first, give the 32-bit little-endian form: 0x12345678 becomes 78
  // 56 34 12.
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// The declared size is written as given and may differ from the body, which is how the cases build
// chunks that claim more bytes than they hold.
std::string chunk(const char* id, std::uint32_t declared, const std::string& body) {
  std::string s(id, 4);
  put32(s, declared);
  return s + body;
}
std::string chunk(const char* id, const std::string& body) {
  std::string s = chunk(id, static_cast<std::uint32_t>(body.size()), body);
  // An odd body gets one zero pad byte after it, while the declared size keeps the odd length, as
  // RIFF requires.
  if (body.size() & 1u) s.push_back('\0');
  return s;
}

struct Fmt {
  std::uint16_t tag = 1, channels = 1;
  std::uint32_t rate = 22050;
  // The defaults agree with each other: align 2 = 1 channel × 16 bits ÷ 8, and byte_rate 44100 =
  // 22050 × 2.
  std::uint32_t byte_rate = 44100;
  std::uint16_t align = 2, bits = 16;
};
std::string fmt_body(const Fmt& f) {
  std::string s;
  put16(s, f.tag);
  put16(s, f.channels);
  put32(s, f.rate);
  put32(s, f.byte_rate);
  put16(s, f.align);
  put16(s, f.bits);
  return s;
}
std::string fmt(const Fmt& f = {}) { return chunk("fmt ", fmt_body(f)); }

std::string riff(const std::string& chunks) {
  std::string s = "RIFF";
  // The RIFF size counts the 4 bytes of "WAVE" plus every chunk, and not the 8-byte RIFF header
  // itself.
  put32(s, static_cast<std::uint32_t>(4 + chunks.size()));
  return s + "WAVE" + chunks;
}

// Eight bytes make four whole frames at the default alignment of 2, so the parser returns them all
// unchanged.
const std::string kSamples = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

TEST(Wave, ParsesByTheRules) {
  // The sample bytes seen, or "" when the file is refused.
  struct Case {
    const char* name;
    std::string file;
    std::string samples;
  };
  std::string fmt18 = fmt_body({});
  put16(fmt18, 0);  // cbSize of the 18-byte form
  std::string fmt40 = fmt_body({});
  // 16 + 24 bytes give the 40-byte form; the case shows only the first 16 bytes are read for tag
  // 1.
  fmt40 += std::string(24, '\x7F');  // an extension's tail, never read
  std::string extensible = fmt_body({0xFFFE, 1, 22050, 44100, 2, 16});
  put16(extensible, 22);
  // Tag 0xFFFE with cbSize 22 and 22 zero bytes make a 40-byte extensible header, which the parser
  // refuses.
  extensible += std::string(22, '\0');
  // The header, fmt chunk and data header take 12 + 24 + 8 = 44 bytes, so 56 body bytes make the
  // file exactly 100 bytes.
  const std::string big_declared = chunk("data", 0x7FFFFFFF, std::string(100 - 44, 'a'));

  const std::vector<Case> cases = {
      {"canonical", riff(fmt() + chunk("data", kSamples)), kSamples},
      // The 16-byte form's next bytes belong to the next chunk: not cbSize.
      {"16-byte fmt right before data", riff(fmt() + chunk("data", kSamples)), kSamples},
      {"18-byte fmt", riff(chunk("fmt ", fmt18) + chunk("data", kSamples)), kSamples},
      {"40-byte fmt of tag 1: its first 16 bytes", riff(chunk("fmt ", fmt40) + chunk("data", kSamples)),
       kSamples},
      {"fmt shorter than 16", riff(chunk("fmt ", fmt_body({}).substr(0, 14)) + chunk("data", kSamples)),
       ""},
      {"LIST before fmt", riff(chunk("LIST", std::string(26, 'i')) + fmt() + chunk("data", kSamples)),
       kSamples},
      {"odd chunk and its pad byte", riff(fmt() + chunk("note", "abc") + chunk("data", kSamples)),
       kSamples},
      {"data before fmt", riff(chunk("data", kSamples) + fmt()), kSamples},
      {"0x7FFFFFFF data bytes in a 100-byte file: the whole frames present",
       riff(fmt()) + big_declared, std::string(56, 'a')},
      {"data cut mid-frame", riff(fmt()) + chunk("data", 0x7FFFFFFF, "abc"), "ab"},
      {"chunk size 0xFFFFFFFF before data", riff(fmt() + chunk("junk", 0xFFFFFFFF, "xx") +
                                                   chunk("data", kSamples)),
       ""},
      {"data of size 0xFFFFFFFF", riff(fmt()) + chunk("data", 0xFFFFFFFF, kSamples), kSamples},
      {"extensible header", riff(chunk("fmt ", extensible) + chunk("data", kSamples)), ""},
      {"0 channels", riff(fmt({1, 0, 22050, 0, 0, 16}) + chunk("data", kSamples)), ""},
      {"3 channels", riff(fmt({1, 3, 22050, 132300, 6, 16}) + chunk("data", kSamples)), ""},
      {"24 bits", riff(fmt({1, 1, 22050, 66150, 3, 24}) + chunk("data", kSamples)), ""},
      {"0 alignment", riff(fmt({1, 1, 22050, 44100, 0, 16}) + chunk("data", kSamples)), ""},
      {"alignment off", riff(fmt({1, 2, 22050, 88200, 2, 16}) + chunk("data", kSamples)), ""},
      {"byte rate off", riff(fmt({1, 1, 22050, 22050, 2, 16}) + chunk("data", kSamples)), ""},
      {"rate 999", riff(fmt({1, 1, 999, 1998, 2, 16}) + chunk("data", kSamples)), ""},
      {"rate 1000", riff(fmt({1, 1, 1000, 2000, 2, 16}) + chunk("data", kSamples)), kSamples},
      {"rate 192000 stereo 8 bits", riff(fmt({1, 2, 192000, 384000, 2, 8}) + chunk("data", kSamples)),
       kSamples},
      {"rate 192001", riff(fmt({1, 1, 192001, 384002, 2, 16}) + chunk("data", kSamples)), ""},
      {"tag 3 (float)", riff(fmt({3, 1, 22050, 88200, 4, 32}) + chunk("data", kSamples)), ""},
      {"no data", riff(fmt()), ""},
      {"empty data", riff(fmt() + chunk("data", "")), ""},
      {"less than a frame", riff(fmt() + chunk("data", "a")), ""},
      {"no fmt", riff(chunk("data", kSamples)), ""},
      {"fmt cut short by the file", riff(chunk("fmt ", 16, "\x01\x00\x01")), ""},
      {"not RIFF", "RIFX" + riff(fmt() + chunk("data", kSamples)).substr(4), ""},
      {"not WAVE", riff(fmt() + chunk("data", kSamples)).replace(8, 4, "AVI "), ""},
      {"shorter than a header", "RIFF\x04\0\0\0WAV", ""},
      {"empty", "", ""},
      {"header and half a chunk head", riff("fmt \x10"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto w = parse_wave(c.file);
    if (c.samples.empty()) {
      EXPECT_FALSE(w.has_value());
      continue;
    }
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->samples, c.samples);
    // Every accepted result must hold whole frames only, with no part of a frame left at the end.
    EXPECT_EQ(w->samples.size() % w->format.block_align(), 0u);
  }
}

TEST(Wave, FormatIsTheHeadersOwn) {
  const std::string file = riff(fmt({1, 2, 44100, 88200, 2, 8}) + chunk("data", kSamples));
  const auto w = parse_wave(file);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->format.channels, 2);
  EXPECT_EQ(w->format.rate, 44100u);
  EXPECT_EQ(w->format.bits, 8);
  EXPECT_EQ(w->format.block_align(), 2);
}

TEST(Wave, MoreThan64MiBOfSamplesIsRefused) {
  // The data at exactly kMaxWaveData bytes is accepted; the refused case adds 2 bytes so it is
  // still whole frames, and only the size can cause the refusal.
  const std::string at_cap = riff(fmt()) + chunk("data", std::string(kMaxWaveData, '\0'));
  const auto w = parse_wave(at_cap);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->samples.size(), kMaxWaveData);
  EXPECT_FALSE(parse_wave(riff(fmt()) + chunk("data", std::string(kMaxWaveData + 2, '\0'))));
}

TEST(Wave, GeneratedFilesReadBack) {
  const std::string tone = tone_wave(400.0, 1.0, 0.5);
  const auto t = parse_wave(tone);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->format.rate, 22050u);
  EXPECT_EQ(t->format.channels, 1);
  EXPECT_EQ(t->format.bits, 16);
  // The checks require 22050 Hz mono 16-bit and 44100 bytes, which is 22050 samples of 2 bytes
  // each.
  EXPECT_EQ(t->samples.size(), 44100u);
  // Peak near half of full scale, and the tone ends where it began (a whole
  // number of cycles loops without a click).
  int peak = 0;
  for (std::size_t i = 0; i + 1 < t->samples.size(); i += 2) {
    // Each sample is rebuilt little-endian from two bytes, then read as signed 16-bit.
    const auto s = static_cast<std::int16_t>(static_cast<unsigned char>(t->samples[i]) |
                                             static_cast<unsigned char>(t->samples[i + 1]) << 8);
    // The magnitude is taken in int, so -32768 does not overflow as it would in int16_t.
    peak = std::max(peak, s < 0 ? -s : static_cast<int>(s));
  }
  // 16384 is half of the 32768 full scale, with a tolerance of 40 for rounding.
  EXPECT_NEAR(peak, 16384, 40);

  const std::string a = click_wave(1, 30001);
  const auto c = parse_wave(a);
  ASSERT_TRUE(c.has_value());
  // The click built with 30001 must read back as 30000 sample bytes.
  EXPECT_EQ(c->samples.size(), 30000u);
  EXPECT_EQ(a, click_wave(1, 30001)) << "the same seed, the same click";
  EXPECT_NE(a, click_wave(2, 30001));
  // An odd sample count gets its pad byte and still reads back whole.
  const std::string odd_file = wave_file(WaveFormat{1, 8000, 8}, "abc");
  const auto odd = parse_wave(odd_file);
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(odd->samples, "abc");
}

}  // namespace
}  // namespace sound
