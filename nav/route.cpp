/*
 * Translates between the 4096-byte route image and the Route struct. Two tables pair each leg
 * block's byte offset with a Route member pointer, so validation, decoding and encoding all walk
 * the same list. Integer members have their own table because they are truncated on reading and
 * widened back to doubles on writing. route_read decodes into copies, so the caller's image and
 * route change only after the whole image has passed validation.
 */
#include "nav/route.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/bytes.h"
#include "frame/numeric.h"

namespace nav {

namespace {

// Each entry is one double, so entry i of a block starts at block + 8 i; for example, entry 3 of
// the len block (512) is at byte 536.
constexpr std::size_t kEntry = 8;

std::size_t entry(std::size_t block, int i) { return block + kEntry * static_cast<std::size_t>(i); }

bool usable(double v) { return std::isfinite(v) && std::fabs(v) < kRouteValueLimit; }

struct DoubleField {
  std::size_t block;
  LegArray Route::*array;
};
struct IntField {
  std::size_t block;
  LegIntArray Route::*array;
};
constexpr DoubleField kDoubleFields[] = {
    {kOffZ, &Route::z},           {kOffLen, &Route::len},
    {kOffZpu, &Route::zpu},       {kOffBeaconZ, &Route::beacon_z},
    {kOffBeaconS, &Route::beacon_s}, {kOffMapAngle, &Route::map_angle},
};
constexpr IntField kIntFields[] = {
    {kOffBeaconOk, &Route::beacon_ok},
    {kOffLur, &Route::lur},
    {kOffChannel, &Route::rsbn_channel},
};

}  // namespace

double route_get(const RouteImage& image, std::size_t offset) {
  // The bound keeps all 8 bytes inside the image, so 4088 is the last offset accepted; anything
  // past it reads as 0.0 instead of leaving the array.
  if (offset > kRouteImageBytes - kEntry) return 0.0;
  return frame::get_le_f64(image.data() + offset);
}

void route_put(RouteImage& image, std::size_t offset, double v) {
  // Out-of-range offsets are dropped silently, mirroring route_get.
  if (offset > kRouteImageBytes - kEntry) return;
  frame::put_le_f64(image.data() + offset, v);
}

bool route_decode(const RouteImage& image, Route& out) {
  const double count = route_get(image, kOffCount);
  const double realign = route_get(image, kOffRealign);
  // Every used value is checked in this first pass before anything is written, which is how a
  // refusal leaves out untouched; the second pass then cannot fail.
  if (!usable(count) || !usable(realign)) return false;
  for (const DoubleField& f : kDoubleFields)
    for (int i = 1; i <= kRouteLegs; ++i)
      if (!usable(route_get(image, entry(f.block, i)))) return false;
  for (const IntField& f : kIntFields)
    for (int i = 1; i <= kRouteLegs; ++i)
      if (!usable(route_get(image, entry(f.block, i)))) return false;

  out.count = frame::to_int(count);
  out.realign_angle = realign;
  for (const DoubleField& f : kDoubleFields)
    for (int i = 1; i <= kRouteLegs; ++i) (out.*f.array)[i] = route_get(image, entry(f.block, i));
  for (const IntField& f : kIntFields)
    for (int i = 1; i <= kRouteLegs; ++i)
      (out.*f.array)[i] = frame::to_int(route_get(image, entry(f.block, i)));
  // Spare entries are copied as they stand, without the usable check.
  for (int i = 1; i <= kRouteLegs; ++i) out.spare[i] = route_get(image, entry(kOffSpare, i));
  return true;
}

void route_encode(const Route& route, RouteImage& image) {
  route_put(image, kOffCount, route.count);
  route_put(image, kOffRealign, route.realign_angle);
  for (const DoubleField& f : kDoubleFields)
    for (int i = 1; i <= kRouteLegs; ++i) route_put(image, entry(f.block, i), (route.*f.array)[i]);
  for (const IntField& f : kIntFields)
    for (int i = 1; i <= kRouteLegs; ++i) route_put(image, entry(f.block, i), (route.*f.array)[i]);
  for (int i = 1; i <= kRouteLegs; ++i) route_put(image, entry(kOffSpare, i), route.spare[i]);
}

bool route_read(std::string_view bytes, RouteImage& image, Route& route) {
  // The bytes overlay a copy of the current image, so bytes past the end of a short file keep the
  // previous image's values.
  RouteImage next = image;
  const std::size_t n = std::min(bytes.size(), kRouteImageBytes);
  if (n > 0) std::memcpy(next.data(), bytes.data(), n);
  // Starting from a copy of the route keeps entry 0 of every array as it was, since decoding never
  // writes it.
  Route decoded = route;
  if (!route_decode(next, decoded)) return false;
  image = next;
  route = decoded;
  return true;
}

}  // namespace nav
