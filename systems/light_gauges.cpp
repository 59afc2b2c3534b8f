// The gauges of the lights and the gear lever. The light switches keep
// their positions in the systems state (flipped by the click, for the click
// sounds) but show the simulator's own light tokens, read in the picture's
// callback, so a light switched elsewhere shows too. The three-position
// landing-light mode switches and the wing light switch are declared with
// the other positions (navcomplex/positions.cpp); their frame work is here.
#include "frame/builder.h"
#include "frame/host.h"
#include "frame/patterns.h"
#include "systems/lights.h"
#include "systems/state.h"

namespace systems {

namespace {

// Module state for the lights. lights() returns it, and the frame callbacks below reach it
// directly.
constinit LightsState g_lights{};

// Simulator token indices read through frame::read_var. Most pair with a toggle event in lights.h.
constexpr u32 kPanelLightsVar = 10;
constexpr u32 kPitotHeatVar = 13;
constexpr u32 kGearHandleVar = 331;
constexpr u32 kGearPositionVar = 333;
constexpr u32 kBeaconVar = 368;
constexpr u32 kTaxiLightsVar = 369;
constexpr u32 kNavLightsVar = 619;
constexpr u32 kWingLightVar = 620;

void send(u32 id) {
  // An id of 0 is skipped, so step functions return 0 to send nothing.
  if (id != 0) frame::host().trigger_key_event(id, 0);
}

void send(const Sends& s) {
  // Sends the recorded events in order, at most two.
  for (int i = 0; i < s.n; ++i) send(s.id[static_cast<std::size_t>(i)]);
}

void define_light_switches(frame::Module& m) {
  frame::Positions& p = frame::systems().positions;
  const struct {
    const char* gauge;
    const char* label;
    int* position;
    const char* tooltip;
    u32 event;
    u32 token;
  } rows[] = {
      {"AZS_ANO", "azs_ano", &p.azs_ano, "NAV Lights", kNavLightsToggle, kNavLightsVar},
      {"AZS_Problesk", "azs_problesk", &p.azs_problesk, "Beacon Lights", kBeaconToggle,
       kBeaconVar},
      {"AZS_PITO", "azs_pito", &p.azs_pito, "Pitot Heat Switch", kPitotHeatToggle, kPitotHeatVar},
      {"AZS_PanelLight", "azs_panellight", &p.azs_panellight, "Panel Lights", kPanelLightsToggle,
       kPanelLightsVar},
  };
  // Each switch's picture follows the simulator's token. A click flips the stored position, which
  // is kept for the click sounds, and sends the toggle event.
  for (const auto& r : rows) {
    frame::GaugeDef& g = m.gauge(r.gauge);
    g.tooltip(r.tooltip);
    // The token is captured by value because the rows array is local to this function.
    g.set_meaning(g.icon(r.label, 2, [token = r.token] { return token_picture(frame::read_var(token)); }),
                  "the simulator's light token: 1 on, 0 off");
    int& pos = *r.position;
    // The position is captured by reference, so a click writes the systems state directly.
    g.area(r.label, frame::AreaOptions{}, [&pos, event = r.event](frame::u32) {
      pos = pos != 0 ? 0 : 1;
      send(event);
    });
  }
  // Runs every frame and compares token 368 with the previous frame's value, sending the rose or
  // fell event on a change.
  m.gauge("AZS_Problesk").every_frame([] {
    send(beacon_step(g_lights.beacon_last, frame::read_var(kBeaconVar)));
  });
}

void define_landing_lights(frame::Module& m) {
  frame::SystemsState& sys = frame::systems();
  frame::Positions& p = sys.positions;
  LightsState& s = g_lights;  // for the extension switches' fields
  // Extension switches: three pictures, the click tells the simulator.
  const struct {
    const char* gauge;
    const char* label;
    int* position;
    // Member pointers let one loop bind each side to its own LightsState field and named variable.
    double LightsState::*value;
    frame::NamedVar LightNames::*name;
  } extensions[] = {
      {"AZS_FARY_Kr", "azs_fary_kr", &p.azs_fary_kr, &LightsState::fary_v_l, &LightNames::fary_v_l},
      {"AZS_FARY_F", "azs_fary_f", &p.azs_fary_f, &LightsState::fary_v_r, &LightNames::fary_v_r},
  };
  for (const auto& e : extensions) {
    frame::GaugeDef& g = m.gauge(e.gauge);
    g.tooltip("Landing Lights Position Switch");
    int& pos = *e.position;
    // A three-frame icon that only ever shows frames 0 and 2.
    g.icon(e.label, 3, [&pos] { return pos != 0 ? 2.0 : 0.0; });
    g.area(e.label, frame::AreaOptions{}, [&pos](frame::u32) { send(extension_click(pos)); });
    double& value = s.*e.value;
    frame::NamedVar& name = s.names.*e.name;
    g.every_frame([&sys, &pos, &value, &name] {
      // Without the main bus the named variable is not written, so the cockpit model keeps its
      // last value.
      if (sys.electrical.main_bus != 1) return;  // the cockpit model keeps its value
      value = extension_value(pos);
      name.set(value);
    });
  }

  // Runs every frame. It sends the landing-lights event and, when needed, the taxi toggle. It also
  // updates the left landing light's value, while the AZS_LAND_TAXI_F gauge updates the right one.
  m.gauge("AZS_LAND_TAXI_Kr").every_frame([&p] {
    send(landing_lights_step(p.azs_land_taxi_kr, p.azs_land_taxi_f, p.azs_fary_pol,
                             frame::read_var(kTaxiLightsVar)));
    LightsState& l = g_lights;
    l.fary_svet_l = landing_light_value(p.azs_land_taxi_kr, p.azs_fary_kr);
    l.names.fary_svet_l.set(l.fary_svet_l);
  });
  m.gauge("AZS_LAND_TAXI_F").every_frame([&p] {
    LightsState& l = g_lights;
    l.fary_svet_r = landing_light_value(p.azs_land_taxi_f, p.azs_fary_f);
    l.names.fary_svet_r.set(l.fary_svet_r);
  });
  m.gauge("AZS_FARY_Pol").every_frame([&sys, &p] {
    // Sends the wing light's toggle only when token 620 differs from what the switch and bus call
    // for.
    const WingLight w =
        wing_light_step(p.azs_fary_pol, sys.electrical.main_bus, frame::read_var(kWingLightVar));
    LightsState& l = g_lights;
    l.svet_polet = w.svet_polet;
    l.names.svet_polet.set(w.svet_polet);
    send(w.event);
  });
}

void define_gear_lever(frame::Module& m) {
  constexpr const char* kPlacements[2] = {"GearKran", "GearKran_2P"};
  // Both placements register the same areas and picture, and they share one GearLever.
  for (int placement = 0; placement < 2; ++placement) {
    frame::GaugeDef& g = m.gauge(kPlacements[placement]);
    if (placement == 0) g.tooltip("Gear Lever");
    g.set_meaning(g.icon("gear_lever", 3, [] { return double{1.0} * g_lights.gear.picture; }),
                  "picture: 0 while 331 - 333 > 5, 2 while < -5, 1 (neutral) 700 frames after");
    frame::AreaOptions up;
    // The gauge is split into two rows: the upper row raises the gear and the lower row lowers it.
    up.box = g.row(0, 2);
    up.cursor = frame::kCursorUp;
    // Clicks only send the gear event. The lever's picture follows tokens 331 and 333 through
    // gear_lever_step.
    g.area("gear_up", up, [](frame::u32) { frame::host().trigger_key_event(kGearUp, 0); });
    frame::AreaOptions down = up;
    down.box = g.row(1, 2);
    down.cursor = frame::kCursorDown;
    g.area("gear_down", down, [](frame::u32) { frame::host().trigger_key_event(kGearDown, 0); });
    g.every_frame([placement] {
      GearLever& lever = g_lights.gear;
      // The step runs only when frame::panel_gate_turn lets this placement through the shared
      // gate.
      if (!frame::panel_gate_turn(lever.gate, placement)) return;
      gear_lever_step(lever, frame::read_var(kGearHandleVar), frame::read_var(kGearPositionVar));
    });
  }
}

}  // namespace

LightsState& lights() { return g_lights; }

// Registers the light switches, then the landing lights, then the gear lever.
void define_lights(frame::Module& m) {
  define_light_switches(m);
  define_landing_lights(m);
  define_gear_lever(m);
}

}  // namespace systems
