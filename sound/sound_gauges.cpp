// The invisible gauge SOUND: the device and buffers over its services, the
// warnings' conditions gathered from their owners each frame.
#include <array>
#include <string>

#include "autopilot/absu.h"
#include "autopilot/radio_altimeter.h"
#include "frame/builder.h"
#include "platform/platform.h"
#include "radio/baro.h"
#include "radio/radio_sys.h"
#include "sound/sound.h"
#include "systems/state.h"

namespace sound {

namespace {

constinit SoundState g_sound{};

// The warnings' conditions: the autopilot's mode logic owns the horn, the
// alarm and its warnings; the angle-of-attack and g warnings of the flight
// instruments are not built and raise nothing.
struct PendingWarnings {
  int disconnect_horn = 0;
  int alarm_flash = 0;
  int aoa_g_overspeed = 0;  // angle-of-attack warnings + g warning + overspeed
  int descent_or_go_around = 0;
};
PendingWarnings pending_warnings() {
  const autopilot::AbsuState& s = autopilot::absu();
  const autopilot::AbsuWarnings& w = autopilot::absu_warnings();
  PendingWarnings p;
  p.disconnect_horn = s.disconnect_horn;
  p.alarm_flash = s.alarm_flash;
  p.aoa_g_overspeed = w.overspeed;
  p.descent_or_go_around =
      (w.descent_sound != 0 || w.takeoff_thrust != 0 || w.go_around_recommended != 0) ? 1 : 0;
  return p;
}

SoundInputs sound_inputs() {
  const PendingWarnings p = pending_warnings();
  const autopilot::RadioAltimeter& rv1 = autopilot::radio_altimeters().rv1;
  const radio::RadioState& r = radio::radio();
  const frame::SystemsState& sys = frame::systems();
  SoundInputs in;
  in.condition = {p.disconnect_horn,
                  p.alarm_flash,
                  (rv1.beeper.tone != 0 || radio::baro().vbe1.alert_tone_frames > 0) ? 1 : 0,
                  r.marker_outer,
                  r.marker_middle,
                  r.marker_inner,
                  p.aoa_g_overspeed > 0 ? 1 : 0,
                  p.descent_or_go_around};
  in.main_bus = sys.electrical.main_bus;
  in.siren_switch = sys.positions.azs_sirena;
  in.speaker_switch = sys.positions.azs_dinamik;
  in.click_sums = click_sums();
  return in;
}

void send(SoundEvent e) {
  if (e.send) frame::host().trigger_key_event(kSoundEvent, e.value);
}

void install() {
  std::array<std::string, kSoundCount> files;
  for (int i = 0; i < kSoundCount; ++i) files[i] = platform::module_path(kSoundFiles[i].path);
  sound_install(g_sound, platform::sound_device(), window_class(platform::executable_path()),
                files);
}

}  // namespace

SoundState& sound_state() { return g_sound; }

void define_sound(frame::Module& m) {
  frame::GaugeDef& g = m.gauge("SOUND");
  g.on(frame::kPreInstall, install);
  g.on(frame::kPreInitialize,
       [] { send(sound_initialize(g_sound, frame::systems().config)); });
  // After the configuration read that frame/systems_gauges declares first.
  g.on(frame::kConnectWindow,
       [] { send(sound_configured(g_sound, frame::systems().config)); });
  g.every_frame([] { sound_frame(g_sound, sound_inputs()); });
  g.on(frame::kPreKill, [] { sound_kill(g_sound); });
}

}  // namespace sound
