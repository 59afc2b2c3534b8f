// The OpenAL device on a loopback device (ALC_SOFT_loopback): the output is
// rendered on demand, so nothing waits on a clock. Checks the table's
// DirectSound semantics (play does not restart, a seek keeps playing,
// looping wraps, the end stops) and the volume law.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/openal.h"
#include "sound/wave.h"

namespace {

constexpr std::uint32_t kRate = 22050;

class OpenAl : public ::testing::Test {
 protected:
  void SetUp() override {
    dev = platform::openal::device();
    loop = platform::openal::open_loopback(kRate, 1);
    if (loop == nullptr) GTEST_SKIP() << "OpenAL Soft with ALC_SOFT_loopback is not installed";
  }
  void TearDown() override {
    for (void* b : buffers) dev->release(b);
    if (loop != nullptr) dev->close(loop);
  }
  // A buffer of a steady tone of `seconds` (16-bit mono at kRate).
  void* tone(double seconds, double hz = 441.0) {
    const std::string file = sound::tone_wave(hz, seconds, 0.5);
    const auto w = sound::parse_wave(file);
    gau_sound_format f{};
    f.rate = w->format.rate;
    f.channels = w->format.channels;
    f.bits = w->format.bits;
    void* b = dev->create(loop, &f, w->samples.data(), static_cast<std::uint32_t>(w->samples.size()));
    if (b != nullptr) buffers.push_back(b);
    return b;
  }
  std::vector<float> render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    platform::openal::render(loop, out.data(), frames);
    return out;
  }
  std::uint32_t at(void* b) {
    std::uint32_t p = 0;
    EXPECT_EQ(dev->get_position(b, &p), 1);
    return p;
  }
  int playing(void* b) {
    int on = -1;
    EXPECT_EQ(dev->status(b, &on), 1);
    return on;
  }
  static double rms(const std::vector<float>& v, std::size_t from) {
    double sum = 0.0;
    for (std::size_t i = from; i < v.size(); ++i) sum += double{v[i]} * v[i];
    return std::sqrt(sum / static_cast<double>(v.size() - from));
  }

  const gau_sound_device* dev = nullptr;
  void* loop = nullptr;
  std::vector<void*> buffers;
};

TEST_F(OpenAl, PlayOnAPlayingSoundDoesNotRestartIt) {
  void* b = tone(1.0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(playing(b), 0);
  ASSERT_EQ(dev->play(b, 1), 1);
  render(4410);
  const std::uint32_t before = at(b);
  EXPECT_GE(before, 8000u);
  ASSERT_EQ(dev->play(b, 1), 1);
  render(441);
  EXPECT_GE(at(b), before + 800) << "went on from where it was";
  EXPECT_EQ(playing(b), 1);
}

TEST_F(OpenAl, ASeekKeepsItPlaying) {
  void* b = tone(1.0);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(dev->play(b, 1), 1);
  render(2205);
  ASSERT_EQ(dev->set_position(b, 30000), 1);
  EXPECT_EQ(playing(b), 1);
  render(441);
  const std::uint32_t p = at(b);
  EXPECT_GE(p, 30000u);
  EXPECT_LE(p, 30000u + 2 * 441 + 2 * 1024);
  EXPECT_EQ(playing(b), 1);
}

TEST_F(OpenAl, LoopingWrapsAndAOneShotStopsAtItsEnd) {
  void* looped = tone(0.1);  // 4410 bytes
  void* once = tone(0.1);
  ASSERT_NE(looped, nullptr);
  ASSERT_NE(once, nullptr);
  ASSERT_EQ(dev->play(looped, 1), 1);
  ASSERT_EQ(dev->play(once, 0), 1);
  render(2205 * 3 + 500);  // three and a bit lengths
  EXPECT_EQ(playing(looped), 1);
  EXPECT_LT(at(looped), 4410u);
  EXPECT_EQ(playing(once), 0);

  // Stopped, it stays silent until played again, from where it is set.
  ASSERT_EQ(dev->stop(looped), 1);
  EXPECT_EQ(playing(looped), 0);
  const std::vector<float> quiet = render(2205);
  EXPECT_LT(rms(quiet, 1000), 1e-4);
}

TEST_F(OpenAl, MinusSixHundredIsSixDecibelsDown) {
  auto level = [&](std::int32_t mb) {
    void* b = tone(1.0);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(dev->set_volume(b, mb), 1);
    EXPECT_EQ(dev->play(b, 1), 1);
    const std::vector<float> out = render(kRate / 2);
    EXPECT_EQ(dev->stop(b), 1);
    render(2205);  // let the stop fade out
    return 20.0 * std::log10(rms(out, kRate / 10));  // past any start ramp
  };
  const double full = level(0);
  const double down = level(-600);
  EXPECT_GT(full, -20.0) << "the tone is there";
  EXPECT_NEAR(down - full, -6.0, 0.1);
}

TEST_F(OpenAl, BadArgumentsFailCleanly) {
  gau_sound_format f{};
  f.rate = kRate;
  f.channels = 3;
  f.bits = 16;
  const char samples[4] = {};
  EXPECT_EQ(dev->create(loop, &f, samples, 4), nullptr);
  f.channels = 1;
  EXPECT_EQ(dev->create(loop, &f, samples, 0), nullptr);
  EXPECT_EQ(dev->create(nullptr, &f, samples, 4), nullptr);
  EXPECT_EQ(dev->play(nullptr, 1), 0);
  int on = 0;
  EXPECT_EQ(dev->status(nullptr, &on), 0);
  EXPECT_FALSE(platform::openal::render(nullptr, nullptr, 1));
}

}  // namespace
