// Route files and the route editor's state.
//
// A route file (nvu_dat_1.dat .. nvu_dat_20.dat, and the route plan
// flight_vnav.dat saved with the flight) is a 4096-byte image of 512
// little-endian doubles: the number of legs at byte 0, the realignment angle
// at byte 8, then one 256-byte block per leg array, entry i (1..31) of a
// block at its offset + 8 i. Entry 0 of each block and the other bytes are
// not used; they stay as the image holds them.
//
// The module keeps one image: a file is read into it as far as the file
// goes (a short file leaves the rest as it was), the route is decoded from
// it, and the route is encoded back into it to be saved. The codec here is
// pure: the editor (nav/route_editor.h), gaugehost's `routefile` command and
// the fuzz target share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nav {

inline constexpr std::size_t kRouteImageBytes = 4096;
inline constexpr int kRouteLegs = 31;  // entries 1..31
inline constexpr int kRouteFiles = 20;  // nvu_dat_1 .. nvu_dat_20
// A used value of this magnitude or more refuses the file: kilometres times
// 1000 must stay finite and convertible to the counters' integers.
inline constexpr double kRouteValueLimit = 1e6;

using RouteImage = std::array<std::uint8_t, kRouteImageBytes>;
using LegArray = std::array<double, kRouteLegs + 1>;
using LegIntArray = std::array<int, kRouteLegs + 1>;

// Byte offsets of the fields and of the leg blocks in the image.
enum RouteOffset : std::size_t {
  kOffCount = 0,
  kOffRealign = 8,
  kOffZ = 256,
  kOffLen = 512,
  kOffZpu = 768,
  kOffBeaconZ = 1024,
  kOffBeaconS = 1280,
  kOffMapAngle = 1536,
  kOffBeaconOk = 1792,
  kOffLur = 2048,
  kOffSpare = 2304,
  kOffChannel = 2560,
};

// The route arrays in memory, entries 1..31 (entry 0 is never filled and
// stays 0). Integer fields are truncated on decoding.
struct Route {
  int count = 1;               // N, the number of legs
  double realign_angle = 0.0;  // degrees
  LegArray z{};                // cross-track offset of the leg's start, km
  LegArray len{};              // leg length, km
  LegArray zpu{};              // desired track, degrees
  LegArray beacon_z{};         // beacon Z in the leg's coordinates, km
  LegArray beacon_s{};         // beacon S, km
  LegArray map_angle{};        // degrees
  LegIntArray beacon_ok{};     // 1: radio correction allowed on the leg
  LegIntArray lur{};           // turn anticipation at the leg's end, km
  LegArray spare{};            // kept and written back, not used
  LegIntArray rsbn_channel{};  // short-range beacon channel of the leg
};

// The double at byte `offset` of the image (little-endian), and its store.
double route_get(const RouteImage& image, std::size_t offset);
void route_put(RouteImage& image, std::size_t offset, double v);

// Decodes the whole image into `out`. False, with `out` untouched, when a
// used value (N, the realignment angle, entries 1..31 of every array but
// the spare one) is not finite or of magnitude 1e6 or more.
bool route_decode(const RouteImage& image, Route& out);

// Writes the route's fields into the image (integers as doubles); the bytes
// of no field, entry 0 of the blocks included, stay as they are.
void route_encode(const Route& route, RouteImage& image);

// Reads file contents into the image and the route: the bytes (at most 4096
// are taken) overlay the image from its start, the route is decoded from
// the result, and both are replaced only when it decodes. An empty file
// counts as read. False when refused: image and route stay as they were.
bool route_read(std::string_view bytes, RouteImage& image, Route& route);

}  // namespace nav

namespace nav {

// The route editor VirtNav: the route in memory, the image it is read into
// and saved from, and the panel's positions and counters. Module-wide.
// leg_index and file_number may come back from a saved flight as anything:
// they index the arrays and name the files only within 0..31 and 1..20.
struct RouteEditor {
  Route route{};
  RouteImage image{};
  int leg_index = 0;          // current leg, 1..31 (0 until a route is read)
  int file_number = 1;        // 1..20
  int auto_enter = 0;         // "NVU data auto enter"
  int lat_auto = 0;           // "NVU latitude auto mode"
  int arrival_mode = 0;       // alignment longitude: 0 departure, 1 airport of arrival
  int realign_guard = 1;      // guard of the realignment button, 1 closed
  int load_leg_request = 0;   // handled at the next frame
  int load_file_request = 0;
  int auto_enter_delay = 0;   // frames counted after a leg change in automatic mode
  int channel_frames = 0;     // frames left of publishing the leg's beacon channel
  int file_lamp_frames = 0;   // file-read lamp
  int entered_lamp_frames = 0;  // data-entered lamp
  int realigned_frames = 0;   // realigned lamp
  int realigned = 0;          // lit while realigned_frames runs
  int guard_frames = 0;       // the open guard closes when it runs out
  int load_notice_prev = 0;   // the flight notices as last seen (0 or 1)
  int save_notice_prev = 0;
};

}  // namespace nav
