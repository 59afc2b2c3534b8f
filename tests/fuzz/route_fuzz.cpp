// libFuzzer target for route files: the input is read into an image that
// already holds a route. Whatever it holds, the read must neither crash nor
// leave a used value that is not finite or beyond 1e6; a refused file must
// leave image and route as they were; an accepted route must survive being
// encoded and decoded again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nav/route.h"

namespace {

bool usable(double v) { return std::isfinite(v) && std::fabs(v) < nav::kRouteValueLimit; }

bool usable(const nav::Route& r) {
  if (!usable(r.realign_angle)) return false;
  for (int i = 1; i <= nav::kRouteLegs; ++i)
    if (!usable(r.z[i]) || !usable(r.len[i]) || !usable(r.zpu[i]) || !usable(r.beacon_z[i]) ||
        !usable(r.beacon_s[i]) || !usable(r.map_angle[i]))
      return false;
  return true;
}

bool same(const nav::Route& a, const nav::Route& b) {
  return a.count == b.count && a.realign_angle == b.realign_angle && a.z == b.z &&
         a.len == b.len && a.zpu == b.zpu && a.beacon_z == b.beacon_z &&
         a.beacon_s == b.beacon_s && a.map_angle == b.map_angle && a.beacon_ok == b.beacon_ok &&
         a.lur == b.lur && a.rsbn_channel == b.rsbn_channel;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  nav::Route route;
  route.count = 2;
  route.len[1] = 100.0;
  route.zpu[2] = 90.0;
  nav::RouteImage image{};
  nav::route_encode(route, image);
  const nav::RouteImage image_before = image;
  const nav::Route route_before = route;

  if (!nav::route_read(bytes, image, route)) {
    if (image != image_before || !same(route, route_before)) __builtin_trap();
    return 0;
  }
  if (!usable(route)) __builtin_trap();

  nav::RouteImage again{};
  nav::route_encode(route, again);
  nav::Route back;
  if (!nav::route_decode(again, back) || !same(back, route)) __builtin_trap();
  return 0;
}
