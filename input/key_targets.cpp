// The module's records the key actions work.
#include "autopilot/absu.h"
#include "autopilot/absu_at.h"
#include "autopilot/absu_laws.h"
#include "autopilot/radio_altimeter.h"
#include "input/key_actions.h"
#include "nav/course_indicator.h"
#include "nav/tks.h"
#include "systems/state.h"

namespace input {

// Fills the shared KeyTargets record with pointers to the module's systems, navigation and
// autopilot records. It also stores the caller's window value and SAU/STU callback. Until this
// runs, those fields keep KeyTargets' initial contents.
void wire_key_targets(int* window, void (*sau_stu)(int on)) {
  KeyTargets& t = key_targets();
  t.positions = &frame::systems().positions;
  t.timers = &frame::systems().timers;
  t.tks_panel = &nav::tks_panel();
  t.tks = &nav::tks();
  t.pnp_left = &nav::pnp_left();
  t.rv1 = &autopilot::radio_altimeters().rv1;
  t.window = window;
  t.sau_stu = sau_stu;
  t.align_press = nav::align_press;
  t.stab = &autopilot::laws().stab;
  t.at = &autopilot::autothrottle();
  t.absu = &autopilot::absu();
}

}  // namespace input
