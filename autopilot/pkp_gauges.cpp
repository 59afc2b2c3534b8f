// PKP_Left and PKP_Right, the attitude director indicators: the sphere of
// gyro 1 (left) or gyro 2 (right) with its pitch adjustment knob, the flight
// director's bars, the localizer and glideslope indices, the autothrottle's
// speed pointer, the course, glide and gyro failure flags, and the slip ball.
// Service 6 copies the gyro's readings; the element callbacks only scale.
#include "autopilot/absu.h"
#include "autopilot/absu_guidance.h"
#include "autopilot/gyros.h"
#include "frame/builder.h"
#include "frame/exchanger.h"
#include "frame/host.h"
#include "frame/patterns.h"
#include "systems/state.h"

namespace autopilot {

namespace {

// Holds the state of both indicators. The element closures below capture references into it, so it
// lives in static storage for the whole module rather than inside a gauge definition.
constinit AttitudeIndicators g_adi{};

constexpr frame::u32 kBallVar = 69;  // slip ball, -127..127, + right
constexpr int kLeftFlagSlot = 41;    // 1 while the left gyro flag is hidden, 0 while shown

// What both indicators show of other systems, refreshed at their service 6.
struct Shown {
  DirectorOutputs director{};
  int director_test = 0;
  int at_active = 0;
  double speed_error = 0.0;
};
// One record serves both indicators. Each indicator's frame refreshes it, so bars, indices and
// flags show the values copied at the latest refresh instead of calling guidance() or
// autothrottle() themselves.
constinit Shown g_shown{};

void refresh_shown() {
  g_shown.director = guidance().director;
  const AtState& at = autothrottle();
  g_shown.director_test = at.director_test;
  g_shown.at_active = at.at_active;
  g_shown.speed_error = at.speed_err_f;
}

struct Unit {
  const char* gauge;
  int gyro;  // index of the gyro shown
  // A member pointer into frame::Positions, so each unit picks its own power switch out of the one
  // shared positions record.
  int frame::Positions::*breaker;
  bool publishes_flag;
};
constexpr Unit kLeft{"PKP_Left", 0, &frame::Positions::azs_pkp_l, true};
constexpr Unit kRight{"PKP_Right", 1, &frame::Positions::azs_pkp_p, false};

// One host variable per indicator; define_indicator gives each the id 69 before its first read.
constinit std::array<frame::ModuleVar, 2> g_ball{};

// The value for an axis the element does not move along.
double zero() { return 0.0; }

void define_indicator(frame::Module& m, const Unit& u, AttitudeIndicator& a,
                      frame::ModuleVar& ball) {
  frame::GaugeDef& g = m.gauge(u.gauge);
  const frame::Positions& p = frame::systems().positions;
  // Bound by reference, so the gyro-flag closure reads the switch's position at each call rather
  // than its position when the gauge was defined.
  const int& breaker = p.*u.breaker;
  const Shown& sh = g_shown;

  g.sprite(
      "sphere",
      "attitude sphere: rot the displayed bank, y the pitch shown (displayed pitch + knob x 0.1, "
      "within +-40)",
      zero, [&a] { return sphere_pitch(a); }, [&a] { return a.bank; });
  // Follows the same bank as the sphere, turned a quarter turn further.
  g.sprite("sphere_2", "sphere's second layer: rot the displayed bank + 90", zero, zero,
           [&a] { return a.bank + 90.0; });
  g.slider(
      "roll_bar", "roll director bar: x, -70..70; 60 out of view",
      [&sh] { return roll_bar_position(sh.director, sh.director_test); }, zero);
  g.slider("pitch_bar", "pitch director bar: y, -70..70; -60 out of view", zero,
           [&sh] { return pitch_bar_position(sh.director, sh.director_test); });
  g.slider(
      "loc_index", "localizer index: x, -55..55",
      [&sh] { return loc_index_position(sh.director.loc_index); }, zero);
  g.slider("gs_index", "glideslope index: y, -50..50", zero,
           [&sh] { return gs_index_position(sh.director.gs_index); });
  g.slider("speed_pointer", "autothrottle speed pointer: y, -55..55", zero,
           [&sh] { return speed_pointer_position(sh.at_active, sh.speed_error); });
  g.set_meaning(g.icon("course_flag", 1,
                       [&sh] { return director_flag(sh.director.course_flag, sh.director_test); }),
                "course flag: 0 shown, -1 hidden");
  g.set_meaning(g.icon("glide_flag", 1,
                       [&sh] { return director_flag(sh.director.glide_flag, sh.director_test); }),
                "glide flag: 0 shown, -1 hidden");
  // Copied out of the Unit so the flag closure captures plain values.
  const int gyro = u.gyro;
  const bool publishes = u.publishes_flag;
  g.set_meaning(g.icon("gyro_flag", 1,
                       [&breaker, &p, gyro, publishes] {
                         // Whether the flag shows depends on the unit's breaker, the autopilot's
                         // fast-alignment pulse, the monitor's test switch and the failed mark the
                         // monitor keeps on this gyro.
                         const bool shown =
                             gyro_flag_shown(breaker, absu().fast_erection, p.azs_bkk_test,
                                             vertical_gyros().gyro[gyro].failed);
                         // Written on every call of this icon's value, so the slot follows what
                         // the left flag last showed.
                         if (publishes) frame::exchanger_write(kLeftFlagSlot, shown ? 0.0 : 1.0);
                         return shown ? 0.0 : -1.0;
                       }),
                "gyro failure flag: 0 shown, -1 hidden");
  g.slider(
      "slip_turn", "slip ball: x ball x 0.325, y ball x 0.1375 (ball within +-80)",
      [&a] { return slip_x(a.ball); }, [&a] { return slip_y(a.ball); });
  frame::needle(g, "pitch_knob", "pitch adjustment knob, -135..135", [&a] { return a.knob; });

  frame::KnobOptions knob;
  knob.range = frame::KnobRange{kKnobStep, kKnobStep, -kKnobLimit, kKnobLimit, false};
  knob.flags = frame::kMouseLeft;
  // This is the field the pitch_knob needle reads. The knob moves a.knob within ±kKnobLimit, and
  // sphere_pitch adds a tenth of it to the pitch the sphere shows.
  frame::knob(g, "pitch_knob", a.knob, std::move(knob));

  ball.id = kBallVar;
  g.every_frame([&a, &ball, gyro] {
    // Refreshing first puts this frame's director and autothrottle values in g_shown before
    // indicator_frame runs. Each indicator's frame does this, from the same sources.
    refresh_shown();
    // The left indicator copies gyro 0 and the right gyro 1, as its Unit says; the raw ball value
    // is passed on, and indicator_frame decides what to keep.
    indicator_frame(a, vertical_gyros().gyro[gyro], frame::read_var(ball));
  });
}

}  // namespace

AttitudeIndicators& attitude_indicators() { return g_adi; }

void define_attitude_indicators(frame::Module& m) {
  // Left first, then right; each takes its own g_ball entry and its own half of g_adi.
  define_indicator(m, kLeft, g_adi.left, g_ball[0]);
  define_indicator(m, kRight, g_adi.right, g_ball[1]);
}

}  // namespace autopilot
