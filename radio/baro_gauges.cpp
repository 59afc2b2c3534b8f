// The barometric altimeter gauges: VBE_1 (with its virtual-cockpit view
// VBE_VC) and VBE_2, UVO and its repeater UVO_2P, UVID_F, and the click panel
// VC_ICON_2 that works their knobs (and the left course indicator's) from the
// virtual cockpit. The breakers AZS_VBE_1_M, AZS_VBE_2_M and AZS_UVID are
// rows of navcomplex/positions.cpp; their power flags arrive through
// systems().power.
#include <array>
#include <cstdint>
#include <string>

#include "frame/builder.h"
#include "frame/host.h"
#include "frame/patterns.h"
#include "input/key_channels.h"
#include "nav/svs.h"
#include "radio/baro.h"
#include "systems/state.h"

namespace radio {

namespace {

// The single store of all altimeter state. Gauge callbacks capture it or its members by reference,
// which holds because it has static lifetime.
constinit BaroState g_baro{};

// Simulator variable numbers for frame::read_var, then the key channel numbers polled below.
constexpr frame::u32 kTickVar = 1;
constexpr frame::u32 kAltVar = 74;
constexpr frame::u32 kHpaVar = 75;
constexpr frame::u32 kInHgVar = 76;
constexpr frame::u32 kUnitsVar = 335;
constexpr frame::u32 kBusVoltsVar = 753;
constexpr int kKeyVbeSelInc = 148;
constexpr int kKeyVbeSelDec = 149;
constexpr int kKeyVbeSelOff = 150;
constexpr int kKeyVbeHpaInc = 151;
constexpr int kKeyVbeHpaDec = 152;
constexpr int kKeyVbeStandard = 153;
constexpr int kKeyVbeFeet = 154;
constexpr int kKeyUvoDec = 161;
constexpr int kKeyUvoInc = 162;


void read(SimAltimeter& s) {
  read_sim(s, frame::read_var(kAltVar), frame::read_var(kHpaVar), frame::read_var(kInHgVar), frame::read_var(kUnitsVar),
           frame::read_var(kTickVar));
}

void send(SetEvent e) {
  // Callers can pass any step's result, because only events with send set reach the host.
  if (e.send) frame::host().trigger_key_event(kAltimeterSetEvent, e.value);
}

bool key_down(int channel) {
  const input::KeyChannelView k = input::key_channel(channel);
  // A channel counts as held only when it is assigned and its state is 1.
  return k.assigned && k.state == 1;
}

// Knob halves FIELD_dec / FIELD_inc that repeat while held.
template <class Fn>
void knob_areas(frame::GaugeDef& g, const std::string& field, int& strip, int strips,
                frame::u32 buttons, Fn on_click) {
  // Makes two adjacent strips, dec before inc, and advances the caller's strip counter so later
  // areas follow them.
  for (int dir : {-1, +1}) {
    frame::AreaOptions opt;
    opt.box = g.strip(strip++, strips);
    opt.cursor = dir > 0 ? frame::kCursorUp : frame::kCursorDown;
    opt.flags = buttons | frame::kMouseRepeat;
    g.area(field + (dir > 0 ? "_inc" : "_dec"), opt,
           [on_click, dir](frame::u32 flags) { on_click(dir, flags); });
  }
}

// The needles hide through their own callbacks; one slot per placement.
std::array<frame::Elem, 3> g_vbe_needles{};

// Every icon and area captures u by reference, so VBE_1 and VBE_VC show and change the same
// VbeUnit.
void define_vbe_view(frame::GaugeDef& g, VbeUnit& u, bool pushes, frame::Elem& needle) {
  g.icon("face", 4, [&u] { return vbe_face(u); });
  g.icon("lamp_alert", 4, [&u] { return vbe_lamp(u); });
  const struct {
    const char* label;
    std::uint8_t* digits;
    int n;
    bool selection;
  } rows[] = {{"alt_digits_", u.alt_digits.data(), 5, false},
              {"sel_digits_", u.sel_digits.data(), 5, true},
              {"set_digits_", u.set_digits.data(), 4, false}};
  for (const auto& r : rows) {
    for (int k = 0; k < r.n; ++k) {
      // d refers into the unit's array, so each icon reads the current digit whenever it draws.
      const std::uint8_t& d = r.digits[k];
      g.icon(r.label + std::to_string(k), 48,
             [&u, &d, sel = r.selection] { return vbe_digit(u, d, sel); });
    }
  }
  // needle is captured by reference and assigned from this call's result, so it must live beyond
  // this function; that is why it is a slot in g_vbe_needles.
  needle = frame::needle(g, "counter", "degrees: counter x 0.36 - 90, 0..360; hidden off or below 0",
                         [&u, &needle] {
                           needle.hide(!vbe_needle_shown(u));
                           return vbe_needle(u);
                         });

  // Six strips: dim, scale, two for the preselection knob, then two for the setting knob.
  constexpr int kStrips = 6;
  int strip = 0;
  frame::AreaOptions button;
  button.box = g.strip(strip++, kStrips);
  g.area("dim", button, [&u](frame::u32) { vbe_flip_dim(u); });
  button.box = g.strip(strip++, kStrips);
  g.area("scale_feet", button, [&u](frame::u32) { vbe_flip_scale(u); });
  const frame::u32 both = frame::kMouseLeft | frame::kMouseRight;
  knob_areas(g, "selected_m", strip, kStrips, both,
             [&u](int dir, frame::u32 flags) { vbe_selection_click(u, dir, flags); });
  // Shows the setting as a four-digit integer in hPa.
  g.tooltip("%1!4d!", {frame::TooltipArgSpec{[&u] { return double{1.0} * u.setting_hpa; }, {}}});
  // pushes decides whether setting clicks produce events; VBE_2 passes false.
  knob_areas(g, "setting_hpa", strip, kStrips, both, [&u, pushes](int dir, frame::u32 flags) {
    send(vbe_setting_click(u, dir, flags, pushes));
  });
}

void define_vbe(frame::Module& m) {
  BaroState& s = g_baro;
  frame::GaugeDef& g1 = m.gauge("VBE_1");
  define_vbe_view(g1, s.vbe1, true, g_vbe_needles[0]);
  // Reads the simulator once into vbe_sim, steps, then handles held keys and press edges. Key
  // changes run after vbe_step, so they show in the next frame's digits.
  g1.every_frame([&s] {
    read(s.vbe_sim);
    VbeInputs in;
    in.breaker = frame::systems().power.vbe1_power;
    in.bus_ok = frame::bus_powered(frame::read_var(kBusVoltsVar));
    // Only VBE_1 tracks the tone crossings.
    in.alert_tone = true;
    vbe_step(s.vbe1, s.vbe_sim, in);
    send(vbe_keys(s.vbe1, key_down(kKeyVbeHpaInc), key_down(kKeyVbeHpaDec)));
    vbe_selection_keys(s.vbe1, key_down(kKeyVbeSelInc), key_down(kKeyVbeSelDec));
    // Each channel keeps its own KeyEdge slot, and a press is taken only when step returns a
    // positive value.
    auto pressed = [&s](std::size_t i, int channel) {
      return s.vbe1_key_edges[i].step(input::key_channel(channel)) > 0;
    };
    const bool off = pressed(0, kKeyVbeSelOff);
    const bool standard = pressed(1, kKeyVbeStandard);
    const bool feet = pressed(2, kKeyVbeFeet);
    send(vbe_key_presses(s.vbe1, off, standard, feet));
  });
  // On kConnectWindow, VBE_1 pushes its current setting to the simulator.
  g1.on(frame::kConnectWindow, [&s] { send(vbe_push(s.vbe1)); });

  frame::GaugeDef& vc = m.gauge("VBE_VC");
  // VBE_VC has no frame callback; it shares VBE_1's unit and uses its own needle slot.
  define_vbe_view(vc, s.vbe1, true, g_vbe_needles[1]);

  frame::GaugeDef& g2 = m.gauge("VBE_2");
  define_vbe_view(g2, s.vbe2, false, g_vbe_needles[2]);
  g2.every_frame([&s] {
    VbeInputs in;
    in.breaker = frame::systems().power.vbe2_power;
    // VBE_2 takes VBE_1's bus flag and the vbe_sim read that VBE_1 stored, so it depends on VBE_1
    // having stepped.
    in.bus_ok = s.vbe1.bus_ok;
    vbe_step(s.vbe2, s.vbe_sim, in);
  });
}

void define_uvo(frame::Module& m) {
  BaroState& s = g_baro;
  Uvo& u = s.uvo;
  frame::GaugeDef& g = m.gauge("UVO");
  frame::needle(g, "altitude", "degrees: m x 0.36 - 90, 0..360 (one turn per 1000 m)",
                [&u] { return altitude_needle(u.uvo_shown); });
  frame::drums(g, "uvo_setting_mmhg", 5, [&u] { return setting_drums(u.uvo_setting_mmhg); });
  frame::drums(g, "altitude", 6, [&u] { return altitude_drums(u.uvo_shown); });
  // Converts mm Hg to hPa and inHg; 760 mm Hg shows about 1013.0 MB and 29.92 IN HG.
  g.tooltip("%1!4.1f! MB    %2!2.2f! IN HG",
            {frame::TooltipArgSpec{[&u] { return u.uvo_setting_mmhg * 1.332895; }, {}},
             frame::TooltipArgSpec{[&u] { return u.uvo_setting_mmhg * 0.03937; }, {}}});
  int strip = 0;
  knob_areas(g, "uvo_setting_mmhg", strip, 2, frame::kMouseLeft,
             [&u](int dir, frame::u32) { send(uvo_setting_click(u, dir)); });
  g.every_frame([&s] {
    read(s.uvo_sim);
    // The SVS valid flag freezes the altitudes, and its test flag drives the test ramp.
    uvo_step(s.uvo, s.uvo_sim, nav::svs().svs_valid, nav::svs().svs_test_out);
    send(uvo_keys(s.uvo, key_down(kKeyUvoDec), key_down(kKeyUvoInc)));
  });
  g.on(frame::kConnectWindow, [&u] { send(uvo_push(u)); });

  // The setting drums show UVO's shared setting, while the altitude comes from uvo2p_step's own
  // simulator read.
  frame::GaugeDef& g2 = m.gauge("UVO_2P");
  frame::needle(g2, "altitude", "degrees: m x 0.36 - 90, 0..360 (one turn per 1000 m)",
                [&u] { return altitude_needle(u.uvo2p_altitude); });
  frame::drums(g2, "uvo_setting_mmhg", 5, [&u] { return setting_drums(u.uvo_setting_mmhg); });
  frame::drums(g2, "altitude", 6, [&u] { return altitude_drums(u.uvo2p_altitude); });
  g2.every_frame([&s] {
    read(s.uvo2p_sim);
    uvo2p_step(s.uvo, s.uvo2p_sim, nav::svs().svs_valid);
  });
}

void define_uvid(frame::Module& m) {
  BaroState& s = g_baro;
  Uvo& u = s.uvo;
  frame::GaugeDef& g = m.gauge("UVID_F");
  frame::needle(g, "altitude", "degrees: ft x 0.36 - 90, 0..360 (one turn per 1000 ft)",
                [&u] { return altitude_needle(u.uvid_altitude_ft); });
  g.set_meaning(g.icon("fail_flag", 1,
                       [&u] {
                         return uvid_flag(u, frame::systems().power.uvid_power,
                                          frame::systems().electrical.main_bus);
                       }),
                "0 shown: altitude outside -20..60000 ft with power; -1 hidden");
  frame::drums(g, "uvid_setting_hpa", 6, [&u] { return setting_drums(u.uvid_setting_hpa); });
  frame::drums(g, "altitude", 6, [&u] { return altitude_drums(u.uvid_altitude_ft); });
  // 0.029536 inHg per hPa, so 1013 hPa shows 29.92.
  g.tooltip("%1!2.2f! IN HG",
            {frame::TooltipArgSpec{[&u] { return u.uvid_setting_hpa * 0.029536; }, {}}});
  int strip = 0;
  knob_areas(g, "uvid_setting_hpa", strip, 2, frame::kMouseLeft,
             [&u](int dir, frame::u32) { uvid_setting_click(u, dir); });
  g.every_frame([&s] {
    read(s.uvid_sim);
    // Without UVID power, the altitude and needle hold their last value.
    uvid_step(s.uvo, s.uvid_sim, frame::systems().power.uvid_power);
  });
}

// VC_ICON_2: the altimeter knobs and the left course indicator's ZK and ZPU
// knobs, worked from the virtual cockpit.
void define_click_panel(frame::Module& m) {
  frame::GaugeDef& panel = m.gauge("VC_ICON_2");
  const struct {
    const char* gauge;
    const char* field;
    frame::u32 buttons;
  } knobs[] = {{"VBE_1", "setting_hpa", frame::kMouseLeft | frame::kMouseRight},
               {"VBE_1", "selected_m", frame::kMouseLeft | frame::kMouseRight},
               {"UVO", "uvo_setting_mmhg", frame::kMouseLeft},
               {"PNP_Left", "zk_set", frame::kMouseLeft | frame::kMouseRight},
               {"PNP_Left", "zpu_set", frame::kMouseLeft | frame::kMouseRight}};
  // Five knobs with two halves each; the strips follow the table order, dec before inc.
  constexpr int kAreas = 10;
  int strip = 0;
  for (const auto& k : knobs) {
    const frame::GaugeDef& source = m.gauge(k.gauge);
    for (const char* end : {"_dec", "_inc"}) {
      frame::AreaOptions opt;
      opt.box = panel.strip(strip++, kAreas);
      opt.flags = k.buttons | frame::kMouseRepeat;
      // Each panel strip is tied through frame::mirror to the named gauge's knob half, such as
      // setting_hpa_dec.
      frame::mirror(panel, source, std::string(k.field) + end, opt);
    }
  }
}

}  // namespace

// Gives outside code the same state that the gauges use.
BaroState& baro() { return g_baro; }

void define_baro(frame::Module& m) {
  define_vbe(m);
  define_uvo(m);
  define_uvid(m);
  // The click panel comes last, after the VBE_1 and UVO gauges whose knob fields it names.
  define_click_panel(m);
}

}  // namespace radio
