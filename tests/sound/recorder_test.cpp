// gaugehost's recording device: the cursor a frame moves it for each
// format and rate, looping and one-shot ends, play and seek semantics,
// failures injected by count, handles that are not (or no longer) open.
#include <gtest/gtest.h>

#include "host/services.h"
#include "host/sound_recorder.h"

namespace host {
namespace {

gau_sound_format format(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
  gau_sound_format f{};
  f.rate = rate;
  f.channels = channels;
  f.bits = bits;
  return f;
}

// The cursor moves by the byte rate over the frame rate each frame: 22050 Hz mono 16-bit is 44100
// bytes/s, so 2450 a frame at 18 fps; 44100 Hz stereo gives 9800; 8000 Hz mono 8-bit at 7 fps is
// 1142.86, cut to 1142.
TEST(Recorder, CursorAdvancesByWholeFramesOfByteRate) {
  struct Case {
    const char* name;
    gau_sound_format f;
    std::uint32_t size;
    bool looping;
    double fps;
    int frames;
    std::uint32_t cursor;
    bool playing;
  } cases[] = {
      {"22050 mono 16 at 18 fps", format(22050, 1, 16), 44100, true, 18, 1, 2450, true},
      {"44100 stereo 16 at 18 fps", format(44100, 2, 16), 400000, true, 18, 1, 9800, true},
      {"8000 mono 8 at 7 fps: whole frames", format(8000, 1, 8), 100000, true, 7, 1, 1142, true},
      {"looping wraps", format(22050, 1, 16), 44100, true, 18, 19, 2450, true},
      {"one-shot stops at its end", format(22050, 1, 16), 44100, false, 18, 18, 44100, false},
      {"one-shot short of its end", format(22050, 1, 16), 44100, false, 18, 17, 41650, true},
  };
  // Nineteen frames of 2450 make 46550, which wraps past 44100 to 2450; eighteen reach exactly
  // 44100, where a one-shot stops, and seventeen leave it at 41650 and playing. Each case gets a
  // fresh Host, so buffer(0) is always the one just created.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    SoundRecorder& r = h.recorder();
    const gau_sound_device* d = r.device();
    void* dev = d->open("FS98MAIN");
    void* b = d->create(dev, &c.f, nullptr, c.size);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(d->play(b, c.looping ? 1 : 0), 1);
    for (int i = 0; i < c.frames; ++i) r.advance(c.fps, static_cast<std::uint64_t>(i));
    EXPECT_EQ(r.buffer(0)->cursor, c.cursor);
    EXPECT_EQ(r.buffer(0)->playing, c.playing);
    d->release(b);
    d->close(dev);
    // The released buffer and the closed device both have to leave the count for it to reach 0.
    EXPECT_EQ(r.open_count(), 0u);
  }
}

TEST(Recorder, PlayDoesNotRestartAndASeekKeepsPlaying) {
  Host h;
  SoundRecorder& r = h.recorder();
  const gau_sound_device* d = r.device();
  void* dev = d->open("FS98MAIN");
  const gau_sound_format f = format(22050, 1, 16);
  void* b = d->create(dev, &f, nullptr, 44100);
  ASSERT_EQ(d->play(b, 0), 1);
  r.advance(18, 1);
  ASSERT_EQ(d->play(b, 1), 1);
  // Playing a buffer that is already playing keeps its cursor at one frame's 2450 and its start
  // count at 1.
  EXPECT_EQ(r.buffer(0)->cursor, 2450u);
  EXPECT_EQ(r.buffer(0)->starts, 1u);
  EXPECT_TRUE(r.buffer(0)->looping) << "the second play changes the looping flag only";
  ASSERT_EQ(d->set_position(b, 100), 1);
  int on = 0;
  ASSERT_EQ(d->status(b, &on), 1);
  EXPECT_EQ(on, 1);
  std::uint32_t at = 0;
  ASSERT_EQ(d->get_position(b, &at), 1);
  EXPECT_EQ(at, 100u);
  // 1 << 30 is far past the 44100-byte buffer, so the position is clamped to its size.
  ASSERT_EQ(d->set_position(b, 1u << 30), 1);
  EXPECT_EQ(r.buffer(0)->cursor, 44100u) << "held within the buffer";
  ASSERT_EQ(d->set_volume(b, -600), 1);
  EXPECT_EQ(r.buffer(0)->volume, -600);
  EXPECT_EQ(r.calls(SoundOp::kPlay), 2u);
  // begin clears the call counts, here from the two plays to none.
  r.begin();
  EXPECT_EQ(r.calls(SoundOp::kPlay), 0u);
  d->release(b);
  d->close(dev);
}

TEST(Recorder, FailuresByCountAndStaleHandles) {
  Host h;
  SoundRecorder& r = h.recorder();
  const gau_sound_device* d = r.device();
  // One pending failure makes the very next open fail; the open after it succeeds.
  r.fail_next(SoundOp::kOpen, 1);
  EXPECT_EQ(d->open("FS98MAIN"), nullptr);
  void* dev = d->open("FS98MAIN");
  ASSERT_NE(dev, nullptr);
  const gau_sound_format f = format(22050, 1, 16);
  void* b = d->create(dev, &f, nullptr, 44100);
  r.fail_next(SoundOp::kStatus, 3);
  int on = 0;
  EXPECT_EQ(d->status(b, &on), 1);
  EXPECT_EQ(d->status(b, &on), 1);
  EXPECT_EQ(d->status(b, &on), 0) << "the third call";
  EXPECT_EQ(d->status(b, &on), 1) << "and that one only";
  d->release(b);
  // After release the same pointer no longer names a buffer, so play returns 0.
  EXPECT_EQ(d->play(b, 1), 0) << "a released buffer";
  EXPECT_EQ(d->status(nullptr, &on), 0);
  EXPECT_EQ(d->create(nullptr, &f, nullptr, 10), nullptr) << "no such device";
  EXPECT_EQ(d->create(dev, &f, nullptr, 0), nullptr);
  d->close(dev);
  EXPECT_EQ(r.open_count(), 0u);
  // With the system device chosen, the recorder offers no table of its own.
  r.use_system(true);
  EXPECT_EQ(r.device(), nullptr);
}

}  // namespace
}  // namespace host
