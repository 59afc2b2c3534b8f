// The route file codec alone: where each field lies in the 4096-byte image,
// which images are refused, and how a file's bytes overlay the image.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "nav/route.h"

namespace nav {
namespace {

// Quiet NaN and infinity are the two kinds of non-finite value the decoder must refuse when they
// sit in a used field.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A three-leg route with every array of leg 1 set.
Route sample() {
  // Leg 1 gets a distinct value in every array, so a field read from the wrong block shows up as a
  // wrong number.
  Route r;
  r.count = 3;
  r.realign_angle = -12.5;
  r.z[1] = 1.5;
  r.len[1] = 120.0;
  r.zpu[1] = 45.0;
  r.beacon_z[1] = 4.0;
  r.beacon_s[1] = -30.0;
  r.map_angle[1] = 10.0;
  r.beacon_ok[1] = 1;
  r.lur[1] = 12;
  r.spare[1] = 7.25;
  r.rsbn_channel[1] = 35;
  r.len[2] = 80.0;
  r.z[2] = -2.0;
  r.zpu[2] = 100.0;
  // zpu[31] is the last slot of its array: byte 768 + 8 * 31 = 1016, which the table below writes
  // as 768 + 248.
  r.zpu[31] = 359.5;
  return r;
}

// Hands the whole 4096-byte image over as raw bytes, so route_read can take it as a file's
// contents.
std::string bytes_of(const RouteImage& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// The header holds the count at byte 0 and the realignment angle at byte 8. Each array is a
// 256-byte block of 32 doubles starting at 256 (z, len, zpu, beacon_z, beacon_s, map_angle,
// beacon_ok, lur, spare, channel), with entry i at block + 8 * i. Integer fields are stored as
// doubles, so beacon_ok 1 reads back as 1.0.
TEST(RouteCodec, FieldsLieAtTheirOffsetsLittleEndian) {
  RouteImage image{};
  route_encode(sample(), image);
  const struct {
    std::size_t offset;
    double value;
  } cases[] = {
      {0, 3.0},     {8, -12.5},   {256 + 8, 1.5},  {512 + 8, 120.0}, {768 + 8, 45.0},
      {1024 + 8, 4.0}, {1280 + 8, -30.0}, {1536 + 8, 10.0}, {1792 + 8, 1.0}, {2048 + 8, 12.0},
      {2304 + 8, 7.25}, {2560 + 8, 35.0}, {512 + 16, 80.0}, {256 + 16, -2.0}, {768 + 248, 359.5},
  };
  // Streaming the offset names the failing field when a value does not match.
  for (const auto& c : cases) EXPECT_EQ(route_get(image, c.offset), c.value) << c.offset;
  // 1.0 is 0x3FF0000000000000: the high byte last.
  EXPECT_EQ(image[1792 + 8 + 7], 0x3F);
  // Byte 6 holds 0xF0 and byte 0 holds zero, so the low byte comes first.
  EXPECT_EQ(image[1792 + 8 + 6], 0xF0);
  EXPECT_EQ(image[1792 + 8 + 0], 0x00);
}

TEST(RouteCodec, DecodeGivesBackWhatWasEncoded) {
  RouteImage image{};
  const Route in = sample();
  route_encode(in, image);
  Route out;
  ASSERT_TRUE(route_decode(image, out));
  EXPECT_EQ(out.count, 3);
  EXPECT_EQ(out.realign_angle, -12.5);
  // Whole arrays are compared, so the entries sample() leaves unset must come back unchanged as
  // well.
  EXPECT_EQ(out.z, in.z);
  EXPECT_EQ(out.len, in.len);
  EXPECT_EQ(out.zpu, in.zpu);
  EXPECT_EQ(out.beacon_z, in.beacon_z);
  EXPECT_EQ(out.beacon_s, in.beacon_s);
  EXPECT_EQ(out.map_angle, in.map_angle);
  EXPECT_EQ(out.beacon_ok, in.beacon_ok);
  EXPECT_EQ(out.lur, in.lur);
  EXPECT_EQ(out.spare, in.spare);
  EXPECT_EQ(out.rsbn_channel, in.rsbn_channel);
}

// Writes non-integral doubles straight into integer fields: 3.9 gives 3, 1.9 gives 1, 49.99 gives
// 49.
TEST(RouteCodec, IntegersAreTruncatedTowardZero) {
  RouteImage image{};
  route_put(image, kOffCount, 3.9);
  route_put(image, kOffBeaconOk + 8, 1.9);
  // -7.5 tells truncation apart from flooring, which would give -8.
  route_put(image, kOffLur + 8, -7.5);
  route_put(image, kOffChannel + 8 * 31, 49.99);
  Route r;
  ASSERT_TRUE(route_decode(image, r));
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.beacon_ok[1], 1);
  EXPECT_EQ(r.lur[1], -7);
  EXPECT_EQ(r.rsbn_channel[31], 49);
}

// A used value that is not finite, or 1e6 or more in magnitude, refuses the
// whole image; values nobody uses may be anything.
TEST(RouteCodec, UnusableUsedValuesRefuseTheImage) {
  // Each case overwrites one double of a valid encoded sample. len[31] and map_angle[31] are
  // refused although count is 3, so every entry from 1 to 31 is checked whatever the count. 1e6
  // itself is refused, so the limit excludes its bound. Spare, entry 0 of z, header byte 16 and
  // the tail from 2816 (after the ten blocks) are never checked.
  const struct {
    const char* what;
    std::size_t offset;
    double value;
    bool refused;
  } cases[] = {
      {"N NaN", kOffCount, kNaN, true},
      {"N huge", kOffCount, 1e6, true},
      {"N below -1e6", kOffCount, -1e300, true},
      {"angle inf", kOffRealign, kInf, true},
      {"angle -inf", kOffRealign, -kInf, true},
      {"z[1] 1e6", kOffZ + 8, 1e6, true},
      {"len[31] NaN", kOffLen + 8 * 31, kNaN, true},
      {"zpu[15] -1e6", kOffZpu + 8 * 15, -1e6, true},
      {"beacon z NaN", kOffBeaconZ + 8 * 2, kNaN, true},
      {"beacon s inf", kOffBeaconS + 8 * 3, kInf, true},
      {"map angle huge", kOffMapAngle + 8 * 31, 1e300, true},
      {"beacon_ok NaN", kOffBeaconOk + 8, kNaN, true},
      {"lur huge", kOffLur + 8 * 31, 3e9, true},
      {"channel NaN", kOffChannel + 8 * 4, kNaN, true},
      {"just below the limit", kOffLen + 8, 999999.9, false},
      {"negative just above", kOffZ + 8, -999999.9, false},
      {"spare NaN", kOffSpare + 8, kNaN, false},
      {"entry 0 of z NaN", kOffZ, kNaN, false},
      {"unused header bytes", 16, kNaN, false},
      {"unused tail", 2816, kInf, false},
      {"last bytes", kRouteImageBytes - 8, kNaN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RouteImage image{};
    route_encode(sample(), image);
    route_put(image, c.offset, c.value);
    Route r;
    // 17 appears nowhere in the image, so a refused decode shows as r.count still being 17.
    r.count = 17;
    EXPECT_EQ(route_decode(image, r), !c.refused);
    if (c.refused) {
      EXPECT_EQ(r.count, 17) << "a refused image changed the route";
    } else {
      EXPECT_EQ(r.count, 3);
    }
  }
}

// 0xAB marks bytes the encoder must not touch: unused header bytes 16 and 248, entry 0 of z and of
// the channel array, the tail from 2816 and the last byte.
TEST(RouteCodec, EncodingLeavesTheBytesOfNoField) {
  RouteImage image{};
  image.fill(0xAB);
  route_encode(sample(), image);
  for (std::size_t offset : {std::size_t{16}, std::size_t{248}, std::size_t{kOffZ},
                             std::size_t{kOffChannel}, std::size_t{2816}, kRouteImageBytes - 1}) {
    EXPECT_EQ(image[offset], 0xAB) << offset;
  }
}

// A file's bytes overlay the image from its start, as far as they go.
TEST(RouteCodec, ReadingOverlaysTheImage) {
  // Every case starts from the image and route of the old sample. The file's bytes replace the
  // image from byte 0 for as many bytes as the file has, and the merged image is then decoded.
  RouteImage before{};
  Route old = sample();
  route_encode(old, before);

  Route newer;
  newer.count = 5;
  newer.len[1] = 10.0;
  newer.len[2] = 20.1;
  RouteImage full{};
  route_encode(newer, full);
  // newer leaves zpu[1] at its default, so the cases that carry the whole zpu block expect 0.0
  // there.
  const std::string whole = bytes_of(full);
  // A cut inside a double takes its new low bytes and the old high ones.
  const double mixed = std::bit_cast<double>((std::bit_cast<std::uint64_t>(80.0) & ~0xFFFFFFFFull) |
                                             (std::bit_cast<std::uint64_t>(20.1) & 0xFFFFFFFFull));

  const struct {
    const char* what;
    std::string bytes;
    int count;
    double len1, len2, zpu1;
  } cases[] = {
      {"empty: read, nothing changes", "", 3, 120.0, 80.0, 45.0},
      {"header only", whole.substr(0, 16), 5, 120.0, 80.0, 45.0},
      {"up to len[1]", whole.substr(0, 512 + 16), 5, 10.0, 80.0, 45.0},
      {"cut in len[2]", whole.substr(0, 512 + 16 + 4), 5, 10.0, mixed, 45.0},
      {"whole", whole, 5, 10.0, 20.1, 0.0},
      {"longer than 4096", whole + std::string(100, '\xff'), 5, 10.0, 20.1, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RouteImage image = before;
    Route r = old;
    // Even the empty file counts as read; it just leaves the old values in place.
    ASSERT_TRUE(route_read(c.bytes, image, r));
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.len[1], c.len1);
    EXPECT_EQ(r.zpu[1], c.zpu1);
    EXPECT_EQ(r.len[2], c.len2);
  }
}

// The bad image has count 2 and a NaN in zpu[1], a used field, so the whole file is refused.
TEST(RouteCodec, ARefusedFileLeavesImageAndRoute) {
  RouteImage image{};
  Route r = sample();
  route_encode(r, image);
  const RouteImage before = image;

  RouteImage bad{};
  route_put(bad, kOffCount, 2.0);
  route_put(bad, kOffZpu + 8, kNaN);
  EXPECT_FALSE(route_read(bytes_of(bad), image, r));
  // The overlay must not reach the caller's image until the merged result is accepted.
  EXPECT_EQ(image, before);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.zpu[1], 45.0);
  // The prefix of a refused file does not linger for the next short file.
  EXPECT_TRUE(route_read(std::string(8, '\0'), image, r));
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.zpu[1], 45.0);
}

}  // namespace
}  // namespace nav
