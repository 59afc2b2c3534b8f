// The RSBN gauges: the invisible system gauge RSBN_SYS, the channel panel
// (RSBN_Pult and its second placement RSBN_Pult_2), the azimuth-range
// indicator RSBN_PPDA and the map-angle setter UgolKarty. The power and
// identification switches are breakers of the systems state
// (navcomplex/positions.cpp); RSBN_SYS reads their positions every frame.
#include <cmath>
#include <cstdint>
#include <string>

#include "frame/builder.h"
#include "frame/host.h"
#include "frame/patterns.h"
#include "systems/state.h"
#include "radio/rsbn.h"

namespace radio {

namespace {

constinit RsbnState g_rsbn{};
constinit BeaconTable g_beacons{};
constinit frame::PanelGate g_panel_gate{};

// Host values RSBN_SYS looks up every frame.
constexpr frame::u32 kTickVar = 1;
constexpr frame::u32 kLatVar = 71;
constexpr frame::u32 kLonVar = 72;
constexpr frame::u32 kAltVar = 73;
constexpr frame::u32 kBusVoltsVar = 753;

constinit frame::ModuleVar g_tick{kTickVar, nullptr, 0, 0.0, 0.0};
constinit frame::ModuleVar g_lat{kLatVar, nullptr, 0, 0.0, 0.0};
constinit frame::ModuleVar g_lon{kLonVar, nullptr, 0, 0.0, 0.0};
constinit frame::ModuleVar g_alt{kAltVar, nullptr, 0, 0.0, 0.0};
constinit frame::ModuleVar g_bus{kBusVoltsVar, nullptr, 0, 0.0, 0.0};


// Collects one frame of inputs, steps the receiver, and only then services a pending beacon-file
// reload before publishing. Whoever raises reload_file, whether the connect handler or rsbn_step,
// the reload therefore happens in the same frame. The flag is cleared after the load, so a request
// raised once is loaded once. Latitude and longitude are read in host units and scaled to degrees
// by kLatUnitDeg and kLonUnitDeg. The two switch positions come from the shared systems state.
void rsbn_sys_frame() {
  const frame::Positions& p = frame::systems().positions;
  RsbnInputs in;
  in.bus_volts = frame::read_var(g_bus, kBusVoltsVar);
  in.tick = frame::read_var(g_tick, kTickVar);
  in.lat_deg = frame::read_var(g_lat, kLatVar) * kLatUnitDeg;
  in.lon_deg = frame::read_var(g_lon, kLonVar) * kLonUnitDeg;
  in.alt_m = frame::read_var(g_alt, kAltVar);
  in.master_switch = p.azs_rsbn_vkl;
  in.ident_switch = p.azs_rsbn_opozn;
  rsbn_step(g_rsbn, g_beacons, in);
  if (g_rsbn.reload_file != 0) {
    load_beacon_file(g_beacons);
    g_rsbn.reload_file = 0;
  }
  rsbn_publish(g_rsbn);
}

void define_system(frame::Module& m) {
  frame::GaugeDef& g = m.gauge("RSBN_SYS");
  // Connecting the window only raises the flag; the beacon file itself is read later, by
  // rsbn_sys_frame.
  g.on(frame::kConnectWindow, [] { g_rsbn.reload_file = 1; });
  g.every_frame(rsbn_sys_frame);
}

// A needle reading that is always a number.
double shown(double v) { return std::isfinite(v) ? v : 0.0; }

// Both placements bind to the same g_rsbn, so a click on either panel changes the same channel
// digits and test flags.
void define_panel(frame::Module& m) {
  constexpr const char* kPlacements[2] = {"RSBN_Pult", "RSBN_Pult_2"};
  constexpr int kAreas = 7;
  for (int placement = 0; placement < 2; ++placement) {
    frame::GaugeDef& g = m.gauge(kPlacements[placement]);
    RsbnState& s = g_rsbn;
    // The knob pointer angle is linear in the digit, 30 degrees a step. Tens 0 gives -150 and tens
    // 4 gives -30. For the units knob, 0 gives 120 and 9 gives 390.
    frame::needle(g, "channel_tens", "tens knob pointer, degrees",
                  [&s] { return s.channel_tens * 30.0 - 150.0; });
    frame::needle(g, "channel_units", "units knob pointer, degrees",
                  [&s] { return s.channel_units * 30.0 + 120.0; });

    // Each knob is described by a pointer to its RsbnState digit and the max passed to
    // rsbn_channel_step. One loop then builds both knobs' decrement and increment areas.
    const struct {
      const char* field;
      std::uint8_t RsbnState::*digit;
      int max;
    } knobs[] = {{"channel_tens", &RsbnState::channel_tens, 4},
                 {"channel_units", &RsbnState::channel_units, 9}};
    // One area index runs through knobs and buttons. The two knobs take strips 0 to 3 (dec, inc,
    // dec, inc), and the three test buttons take strips 4 to 6. That totals kAreas = 7, so adding
    // a control means raising kAreas.
    int area = 0;
    for (const auto& k : knobs) {
      // The lambdas hold references into g_rsbn. It is a namespace-scope object that outlives
      // every gauge, so the references stay valid after define_panel returns.
      std::uint8_t& digit = s.*k.digit;
      const int max = k.max;
      for (int dir : {-1, +1}) {
        frame::AreaOptions opt;
        opt.box = g.strip(area++, kAreas);
        opt.cursor = dir > 0 ? frame::kCursorUp : frame::kCursorDown;
        opt.flags = frame::kMouseLeft | frame::kMouseRepeat;
        g.area(std::string(k.field) + (dir > 0 ? "_inc" : "_dec"), opt,
               [&digit, dir, max](frame::u32) { rsbn_channel_step(digit, dir, max); });
      }
    }

    const struct {
      const char* field;
      int RsbnState::*flag;
      RsbnTest which;
    } buttons[] = {{"test_az", &RsbnState::test_az, RsbnTest::kAzimuth},
                   {"test_az_fine", &RsbnState::test_az_fine, RsbnTest::kAzimuthFine},
                   {"test_range", &RsbnState::test_range, RsbnTest::kRange}};
    for (const auto& b : buttons) {
      const int& flag = s.*b.flag;
      // Two-frame icon: frame 1 while the test flag is set, frame 0 otherwise.
      g.icon(b.field, 2, [&flag] { return flag != 0 ? 1.0 : 0.0; });
      frame::AreaOptions opt;
      opt.box = g.strip(area++, kAreas);
      opt.flags = frame::kMouseLeft | frame::kMouseRepeat;
      g.area(b.field, opt, [&s, which = b.which](frame::u32) { rsbn_press_test(s, which); });
    }

    // Each placement passes its own index to the shared gate, and rsbn_panel_frame runs only when
    // the gate grants that placement its turn. Having two placements therefore does not mean two
    // panel steps.
    g.every_frame([&s, placement] {
      if (frame::panel_gate_turn(g_panel_gate, placement)) rsbn_panel_frame(s);
    });
  }
}

void define_indicator(frame::Module& m) {
  frame::GaugeDef& g = m.gauge("RSBN_PPDA");
  const RsbnState& s = g_rsbn;
  // The readings pass through shown(), so a non-finite computed angle draws the needle at 0
  // instead of handing NaN or infinity to the host.
  frame::needle(g, "az", "azimuth needle: azimuth - 90 degrees",
                [&s] { return shown(ppda_readings(s).az_coarse); });
  frame::needle(g, "az_fine", "fine azimuth needle, one turn per 10 degrees",
                [&s] { return shown(ppda_readings(s).az_fine); });
  // The slant range is shown on four drums, fed with the number ppda_drum_number derives from the
  // readings.
  frame::drums(g, "slant_range_m", 4, [&s] { return ppda_drum_number(ppda_readings(s)); });
}

void define_map_angle(frame::Module& m) {
  frame::GaugeDef& g = m.gauge("UgolKarty");
  // Both the needles and the knob work on g_rsbn.map_angle_deg directly, so a knob turn is what
  // the system sees next frame.
  double& angle = g_rsbn.map_angle_deg;
  frame::needle(g, "map_angle_deg", "map angle, degrees", [&angle] { return shown(angle); });
  // Times 36 makes 10 degrees of map angle one full 360-degree turn. For example, 12.5 degrees
  // shows as 450, which is one turn plus 90.
  frame::needle(g, "map_angle_deg_fine", "map angle x 36 (one turn per 10 degrees)",
                [&angle] { return shown(angle * 36.0); });
  frame::KnobOptions opt;
  opt.range = frame::KnobRange{0.1, 5.0, 0.0, 360.0, true};
  frame::knob(g, "map_angle_deg", angle, opt);
}

}  // namespace

// These accessors hand other modules the very objects the gauges above are bound to.
RsbnState& rsbn() { return g_rsbn; }
BeaconTable& rsbn_beacons() { return g_beacons; }
frame::PanelGate& rsbn_panel_gate() { return g_panel_gate; }

void define_rsbn(frame::Module& m) {
  define_system(m);
  define_panel(m);
  define_indicator(m);
  define_map_angle(m);
}

}  // namespace radio
