/*
 * Computes the rates of change of a rigid aircraft's state: speed, angle of attack, sideslip, body
 * rates, attitude quaternion, altitude and position. aerodynamics turns the flow angles, scaled
 * rates and surface positions into coefficients, blending lift toward a flat plate's past the
 * critical angle. gear_load adds spring-damper legs with rolling, braking and side friction.
 * derivative sums these with thrust and gravity in body axes. steps, add_scaled, normalise and
 * finite serve stepping the state by those rates, and trim solves derivative's residuals by Newton
 * iteration for steady flight.
 */
#include "host/flight_model.h"

#include <algorithm>
#include <cmath>

#include "frame/text.h"
#include "host/atmosphere.h"

namespace host::dyn {
namespace {

constexpr double kMinSpeed = 1.0;          // m/s: the floor of every division by airspeed
constexpr double kStallBlend = 0.1;        // rad over which lift falls to the flat plate's
constexpr double kLinearAlphaMax = 0.6;    // rad: the pitch-stability term stops growing here
constexpr double kFlatPlateLift = 0.9;     // x sin 2 alpha
constexpr double kFlatPlateDrag = 1.8;     // x sin^2 alpha

using Vec = std::array<double, 3>;
using Quat = std::array<double, 4>;

// Hamilton product with w first; to_ned and to_body rotate a vector v as q v q* and q* v q with
// it.
Quat multiply(const Quat& a, const Quat& b) {
  return {a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3],
          a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
          a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1],
          a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
}

constexpr double kRollSlip = 0.005;   // m/s: rolling friction reaches its full value
constexpr double kBrakeSlip = 0.05;   // m/s: braking friction likewise
constexpr double kSideSlip = 0.1;     // m/s: the tyres' side friction likewise
constexpr double kBottoming = 9.0;    // extra stiffness beyond the travel, x the spring's

using Mat = std::array<Vec, 3>;  // rows

// The rotation body -> NED of a unit quaternion.
Mat rotation(const Quat& q) {
  const double qw = q[0], qx = q[1], qy = q[2], qz = q[3];
  // Column 0 is the body x axis in NED, which gear_load takes as the rolling direction; row 2
  // gives the down axis in body components, which derivative takes for gravity.
  return {Vec{1.0 - 2.0 * (qy * qy + qz * qz), 2.0 * (qx * qy - qw * qz), 2.0 * (qx * qz + qw * qy)},
          Vec{2.0 * (qx * qy + qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz), 2.0 * (qy * qz - qw * qx)},
          Vec{2.0 * (qx * qz - qw * qy), 2.0 * (qy * qz + qw * qx), 1.0 - 2.0 * (qx * qx + qy * qy)}};
}
Vec apply(const Mat& r, const Vec& b) {
  return {r[0][0] * b[0] + r[0][1] * b[1] + r[0][2] * b[2],
          r[1][0] * b[0] + r[1][1] * b[1] + r[1][2] * b[2],
          r[2][0] * b[0] + r[2][1] * b[1] + r[2][2] * b[2]};
}
// A rotation's inverse is its transpose, so this maps NED vectors into body axes.
Vec apply_transposed(const Mat& r, const Vec& n) {
  return {r[0][0] * n[0] + r[1][0] * n[1] + r[2][0] * n[2],
          r[0][1] * n[0] + r[1][1] * n[1] + r[2][1] * n[2],
          r[0][2] * n[0] + r[1][2] * n[1] + r[2][2] * n[2]};
}
double saturate(double x) { return std::clamp(x, -1.0, 1.0); }

// What the gear does: force and moment in body axes, legs compressed.
struct GearLoad {
  Vec force{};
  Vec moment{};
  // Number of legs in contact with the terrain this call.
  int loaded = 0;
};

GearLoad gear_load(const Airframe& a, const State& s, const Environment& env, const Mat& r) {
  GearLoad g;
  // With no ground in the environment, force, moment and contact count are zero; trim clears the
  // flag for this reason.
  if (!env.ground) return g;
  const double m = std::max(env.mass, 1.0);
  const double weight = m * atmo::kG0;
  // Static weight split from the moment balance about the legs: main_x -2 m and nose_x 8 m give
  // 2/10 = 0.2 on the nose and 0.4 on each main.
  const double nose_share = -a.main_x / (a.nose_x - a.main_x);
  // Natural frequency of a leg carrying its share of the mass and compressed by gear_static under
  // its share of the weight; gear_static 0.1 m gives about 9.9 rad/s.
  const double omega = std::sqrt(atmo::kG0 / a.gear_static);
  // Moments are taken about the body origin at the current cg, so each leg's x moves with the cg:
  // chord 4 m and cg 5 points aft of the reference give a shift of 0.2 m.
  const double shift = (env.cg - a.cg) / 100.0 * a.chord;  // the cg behind the reference
  // Body z points down, so this is how far below the origin the tyre sits with the leg fully
  // extended.
  const double length = a.wheel_height + a.gear_static;
  struct Leg {
    double x, y, share;
    int side;  // -1 nose, 0 left, 1 right
  };
  const Leg legs[3] = {{a.nose_x - shift, 0.0, nose_share, -1},
                       {a.main_x - shift, -a.main_y, (1.0 - nose_share) / 2.0, 0},
                       {a.main_x - shift, a.main_y, (1.0 - nose_share) / 2.0, 1}};
  // The wheels roll along the body's x axis laid on the ground; the nose
  // wheel turned by the rudder.
  double fn = r[0][0], fe = r[1][0];
  // Body x flattened onto the ground; pointing nearly straight up or down it has no horizontal
  // part, and north is taken instead.
  const double fl = std::hypot(fn, fe);
  if (fl > 1e-6) {
    fn /= fl;
    fe /= fl;
  } else {
    fn = 1.0;
    fe = 0.0;
  }
  // The negation makes a positive rudder (nose right) turn the nose wheel's rolling direction to
  // the right in the rotation below.
  const double steer = -env.s.rudder * a.nosewheel_max * 3.14159265358979323846 / 180.0;
  for (const Leg& leg : legs) {
    const Vec p{leg.x, leg.y, length};
    const Vec pn = apply(r, p);
    // pn[2] is the tyre's offset downward in NED, so alt - pn[2] is the tyre's height and a
    // positive depth means it is below the terrain.
    const double depth = env.terrain - (s.alt - pn[2]);
    // Written as a negation so that a NaN depth also skips the leg.
    if (!(depth > 0.0)) continue;
    ++g.loaded;
    // The tyre's velocity over the ground: the body's at that point, plus the wind.
    const Vec vb{s.u + s.q * p[2] - s.r * p[1], s.v + s.r * p[0] - s.p * p[2],
                 s.w + s.p * p[1] - s.q * p[0]};
    Vec vn = apply(r, vb);
    vn[0] += env.wind_north;
    vn[1] += env.wind_east;
    vn[2] += env.wind_down;
    // Spring rate that makes the leg's share of the weight compress it by gear_static; c is
    // gear_damping times that leg's critical damping.
    const double k = leg.share * weight / a.gear_static;
    const double c = 2.0 * a.gear_damping * leg.share * m * omega;
    // vn[2] is positive moving down, so damping adds load while the leg compresses and removes it
    // while it extends.
    double load = k * depth + c * vn[2];
    if (depth > a.gear_travel) load += kBottoming * k * (depth - a.gear_travel);
    // Legs only push: a rebounding leg never pulls the aircraft down.
    load = std::max(load, 0.0);
    const double st = leg.side < 0 ? steer : 0.0;
    const double dn = fn * std::cos(st) + fe * std::sin(st);
    const double de = fe * std::cos(st) - fn * std::sin(st);
    // The rolling direction turned 90 degrees clockwise seen from above, so lateral slip to the
    // right is positive.
    const double ln = -de, le = dn;  // to the wheel's right
    const double v_long = vn[0] * dn + vn[1] * de;
    const double v_lat = vn[0] * ln + vn[1] * le;
    double mu = a.roll_friction * saturate(v_long / kRollSlip);
    if (leg.side >= 0) {
      // Brakes act on the main legs only and add the gap between brake and rolling friction: roll
      // 0.02, brake 0.5 and half brake give mu 0.02 + 0.24 = 0.26 at full slip.
      const double brake = std::clamp(env.brakes[static_cast<std::size_t>(leg.side)], 0.0, 1.0);
      mu += std::max(0.0, a.brake_friction - a.roll_friction) * brake *
            saturate(v_long / kBrakeSlip);
    }
    const double f_long = -load * mu;
    const double f_lat = -load * a.side_friction * saturate(v_lat / kSideSlip);
    // The friction lies in the horizontal plane and the load acts straight up (negative down);
    // both are turned back into body axes.
    const Vec fb = apply_transposed(r, Vec{f_long * dn + f_lat * ln, f_long * de + f_lat * le, -load});
    for (std::size_t i = 0; i < 3; ++i) g.force[i] += fb[i];
    // Moment of each leg's force about the origin, r x F with r the tyre position.
    g.moment[0] += p[1] * fb[2] - p[2] * fb[1];
    g.moment[1] += p[2] * fb[0] - p[0] * fb[2];
    g.moment[2] += p[0] * fb[1] - p[1] * fb[0];
  }
  return g;
}

// The lift of the wing at alpha without the stall.
double linear_lift(const Airframe& a, const AeroInput& in, double alpha) {
  return a.cl0 + a.cl_flaps * in.s.flaps + a.cl_alpha * alpha + a.cl_spoilers * in.s.spoilers;
}

}  // namespace

Coefficients aerodynamics(const Airframe& a, const AeroInput& in) {
  Coefficients c{};
  const double alpha = in.alpha;
  // Measured on |alpha|, so the stall is symmetric for negative angles.
  const double excess = std::fabs(alpha) - a.alpha_crit;
  double cl = linear_lift(a, in, alpha);
  double cd_stall = 0.0;
  if (excess > 0.0) {
    // Past the critical angle the lift breaks toward that of a flat plate.
    const double edge = linear_lift(a, in, alpha > 0.0 ? a.alpha_crit : -a.alpha_crit);
    const double broken = edge + (alpha > 0.0 ? a.cl_post_stall : -a.cl_post_stall) * excess;
    const double plate = kFlatPlateLift * std::sin(2.0 * alpha);
    const double blend = std::min(1.0, excess / kStallBlend);
    cl = broken + (plate - broken) * blend * blend;
    cd_stall = a.cd_post_stall * excess;
  }
  c.cl = cl;
  // Wave drag grows with the square of the Mach number beyond mach_crit, zero below it.
  const double mach_excess = std::max(0.0, in.mach - a.mach_crit);
  const double cd = a.cd0 + a.cd_k * cl * cl + a.cd_flaps * in.s.flaps * in.s.flaps +
                    a.cd_gear * in.s.gear + a.cd_spoilers * in.s.spoilers +
                    a.cd_mach * mach_excess * mach_excess + cd_stall;
  // A flat plate's drag where it exceeds the polar's (never below 0.1 rad,
  // where it is under cd0).
  c.cd = cd;
  if (std::fabs(alpha) > 0.1) {
    const double sa = std::sin(alpha);
    c.cd = std::max(cd, kFlatPlateDrag * sa * sa);
  }

  c.cy_beta = a.cy_beta * in.beta;
  c.cy = c.cy_beta + a.cy_rudder * in.s.rudder;

  // Pitch: the lift acts at the neutral point, behind or ahead of the cg.
  const double arm = (in.cg - a.neutral_point) / 100.0;
  // Pitch stability uses the unstalled lift, clamped, so it does not collapse with the stall's
  // lift.
  const double alpha_lin = std::clamp(alpha, -kLinearAlphaMax, kLinearAlphaMax);
  // arm is in chords and positive when the cg lies behind the neutral point, making lift nose-up:
  // cg 30 and neutral point 40 give arm -0.1, and cl 0.5 adds -0.05.
  c.pitch = a.cm0 + linear_lift(a, in, alpha_lin) * arm + a.cm_q * in.q_hat +
            a.cm_elevator * in.s.elevator + a.cm_stab * in.s.stab + a.cm_flaps * in.s.flaps;
  c.roll = a.cl_beta * in.beta + a.cl_p * in.p_hat + a.cl_r * in.r_hat +
           a.cl_aileron * in.s.aileron + a.cl_rudder * in.s.rudder;
  c.yaw = a.cn_beta * in.beta + a.cn_p * in.p_hat + a.cn_r * in.r_hat +
          a.cn_rudder * in.s.rudder + a.cn_aileron * in.s.aileron;
  return c;
}

// Heading, pitch, bank in the heading-pitch-bank sequence; the clamp keeps asin defined when
// rounding pushes its argument past 1.
Euler euler(const Quat& q) {
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  Euler e{};
  e.bank = std::atan2(2.0 * (w * x + y * z), 1.0 - 2.0 * (x * x + y * y));
  e.pitch = std::asin(std::clamp(2.0 * (w * y - z * x), -1.0, 1.0));
  e.heading = std::atan2(2.0 * (w * z + x * y), 1.0 - 2.0 * (y * y + z * z));
  return e;
}

// Inverse of euler for the same sequence.
Quat quaternion(const Euler& e) {
  const double cy = std::cos(e.heading / 2), sy = std::sin(e.heading / 2);
  const double cp = std::cos(e.pitch / 2), sp = std::sin(e.pitch / 2);
  const double cr = std::cos(e.bank / 2), sr = std::sin(e.bank / 2);
  return {cr * cp * cy + sr * sp * sy, sr * cp * cy - cr * sp * sy, cr * sp * cy + sr * cp * sy,
          cr * cp * sy - sr * sp * cy};
}

// Same mapping as apply(rotation(q), b), done by quaternion products.
Vec to_ned(const Quat& q, const Vec& b) {
  const Quat r = multiply(multiply(q, Quat{0.0, b[0], b[1], b[2]}),
                          Quat{q[0], -q[1], -q[2], -q[3]});
  return {r[1], r[2], r[3]};
}

Vec to_body(const Quat& q, const Vec& n) {
  const Quat r = multiply(multiply(Quat{q[0], -q[1], -q[2], -q[3]}, Quat{0.0, n[0], n[1], n[2]}),
                          q);
  return {r[1], r[2], r[3]};
}

State derivative(const Airframe& a, const State& s, const Environment& env, Outputs* out) {
  const double speed = std::sqrt(s.u * s.u + s.v * s.v + s.w * s.w);
  // The floor applies only to divisions; dynamic pressure uses the true speed, so forces still
  // vanish at rest.
  const double vf = std::max(speed, kMinSpeed);
  const double uw = std::sqrt(s.u * s.u + s.w * s.w);
  AeroInput in{};
  in.alpha = std::atan2(s.w, s.u);
  in.beta = std::atan2(s.v, uw);
  const double half_over_v = 0.5 / vf;
  // Rates made dimensionless as rate x length / (2V), span for roll and yaw, chord for pitch.
  in.p_hat = s.p * a.span * half_over_v;
  in.q_hat = s.q * a.chord * half_over_v;
  in.r_hat = s.r * a.span * half_over_v;
  // A non-positive speed of sound gives Mach 0, so there is no wave drag.
  in.mach = env.sound_speed > 0.0 ? speed / env.sound_speed : 0.0;
  in.s = env.s;
  in.cg = env.cg;
  const Coefficients c = aerodynamics(a, in);

  const double qs = 0.5 * env.density * speed * speed * a.wing_area;
  // Drag against the air velocity, lift across it in the body's x-z plane.
  const double inv_v = 1.0 / vf;
  const Vec along{s.u * inv_v, s.v * inv_v, s.w * inv_v};
  Vec lift_dir{0.0, 0.0, -1.0};
  // Perpendicular to the air velocity in the x-z plane: level flight with w = 0 gives (0, 0, -1),
  // up in body axes; with no x-z motion it defaults to that.
  if (uw > 1e-9) lift_dir = {s.w / uw, 0.0, -s.u / uw};
  const Mat rot = rotation(s.quat);
  const GearLoad gear = gear_load(a, s, env, rot);
  // Thrust acts along body x only.
  const double fx = qs * (-c.cd * along[0] + c.cl * lift_dir[0]) + env.thrust + gear.force[0];
  const double fy = qs * (-c.cd * along[1] + c.cy) + gear.force[1];
  const double fz = qs * (-c.cd * along[2] + c.cl * lift_dir[2]) + gear.force[2];

  const double m = std::max(env.mass, 1.0);
  const double inv_m = 1.0 / m;
  // Inertias scale linearly with the current mass relative to the mass they were given for.
  const double scale = m / a.inertia_mass;  // the inertias grow with the mass
  const double ixx = a.ixx * scale, iyy = a.iyy * scale, izz = a.izz * scale;
  const double qw = s.quat[0], qx = s.quat[1], qy = s.quat[2], qz = s.quat[3];
  const Vec g{rot[2][0] * atmo::kG0, rot[2][1] * atmo::kG0, rot[2][2] * atmo::kG0};  // gravity in body axes

  State d{};
  // Body-axis accelerations are force over mass plus gravity, less the omega x v terms of the
  // rotating frame.
  d.u = s.r * s.v - s.q * s.w + fx * inv_m + g[0];
  d.v = s.p * s.w - s.r * s.u + fy * inv_m + g[1];
  d.w = s.q * s.u - s.p * s.v + fz * inv_m + g[2];
  // Euler's equations with principal inertias only, no products of inertia.
  d.p = (qs * a.span * c.roll + gear.moment[0] - (izz - iyy) * s.q * s.r) / ixx;
  d.q = (qs * a.chord * c.pitch + gear.moment[1] - (ixx - izz) * s.r * s.p) / iyy;
  d.r = (qs * a.span * c.yaw + gear.moment[2] - (iyy - ixx) * s.p * s.q) / izz;
  // The quaternion's rate: half the product of it and (0, p, q, r).
  d.quat = {0.5 * (-qx * s.p - qy * s.q - qz * s.r), 0.5 * (qw * s.p + qy * s.r - qz * s.q),
            0.5 * (qw * s.q - qx * s.r + qz * s.p), 0.5 * (qw * s.r + qx * s.q - qy * s.p)};
  // Ground velocity is the body's air velocity in NED plus the wind; altitude is up, so down is
  // negated.
  const Vec ned = apply(rot, Vec{s.u, s.v, s.w});
  d.alt = -(ned[2] + env.wind_down);
  d.north = ned[0] + env.wind_north;
  d.east = ned[1] + env.wind_east;

  if (out != nullptr) {
    out->airspeed = speed;
    out->alpha = in.alpha;
    out->beta = in.beta;
    // Load factor from aerodynamic and gear forces along body z; thrust and gravity do not enter,
    // so steady level flight gives about 1.
    out->nz = -fz / (m * atmo::kG0);
    out->side_force_beta = qs * c.cy_beta;
    out->legs_loaded = gear.loaded;
  }
  return d;
}

int gear_contact(const Airframe& a, const State& s, const Environment& env) {
  return gear_load(a, s, env, rotation(s.quat)).loaded;
}

int steps(double dt) {
  // Zero, negative, NaN or infinite dt means no steps.
  if (!(dt > 0.0) || !std::isfinite(dt)) return 0;
  // dt is capped at kMaxFrame, then split into steps of at most kMaxStep; the 1e-9 keeps an exact
  // multiple from rounding up one extra step, and any positive dt gives at least one.
  return std::max(1, static_cast<int>(std::ceil(std::min(dt, kMaxFrame) / kMaxStep - 1e-9)));
}

// State plus h times the rates, field by field, as an explicit integration stage needs; the
// quaternion leaves unit length until normalise.
State add_scaled(const State& s, const State& d, double h) {
  State r = s;
  for (std::size_t i = 0; i < 4; ++i) r.quat[i] += d.quat[i] * h;
  r.u += d.u * h;
  r.v += d.v * h;
  r.w += d.w * h;
  r.p += d.p * h;
  r.q += d.q * h;
  r.r += d.r * h;
  r.alt += d.alt * h;
  r.north += d.north * h;
  r.east += d.east * h;
  return r;
}

void normalise(State& s) {
  const double n = std::sqrt(s.quat[0] * s.quat[0] + s.quat[1] * s.quat[1] +
                             s.quat[2] * s.quat[2] + s.quat[3] * s.quat[3]);
  // A zero or non-finite norm leaves the quaternion as it was.
  if (n > 1e-12 && std::isfinite(n))
    for (double& c : s.quat) c /= n;
}

bool finite(const State& s) {
  // Any NaN or infinity in a field makes the sum non-finite, so one check covers every field.
  double sum = s.u + s.v + s.w + s.p + s.q + s.r + s.alt + s.north + s.east;
  for (double c : s.quat) sum += c;
  return std::isfinite(sum);
}

std::optional<Trim> trim(const Airframe& a, double airspeed, double climb, const Environment& env,
                         const Controls& c, double density_ratio, std::string* why) {
  // Written as a negation so a NaN airspeed fails too; 10 m/s is the 36 km/h of the message.
  if (!(airspeed > 10.0)) {
    *why = "trim needs an airspeed (above 36 km/h)";
    return std::nullopt;
  }
  if (std::fabs(climb) >= airspeed) {
    *why = "trim: the vertical speed is not below the airspeed";
    return std::nullopt;
  }
  // Flight path angle; the check above keeps the asin argument inside -1..1.
  const double gamma = std::asin(climb / airspeed);
  const double mach = env.sound_speed > 0.0 ? airspeed / env.sound_speed : 0.0;
  Controls level = c;
  // Level wings and a centred rudder make the steady state symmetric, leaving only three unknowns.
  level.aileron = level.rudder = 0.0;
  Environment e = env;
  e.s = surfaces(level, a);
  e.ground = false;  // steady flight, clear of the terrain

  // Residuals of steady flight: the body accelerations along x and z and
  // the pitch acceleration, for alpha, elevator (+ nose up) and thrust.
  auto residual = [&](const std::array<double, 3>& x) {
    State s{};
    // Wings level, heading zero, pitch attitude alpha plus the path angle, zero body rates: any
    // acceleration left is a residual.
    s.quat = quaternion(Euler{0.0, x[0] + gamma, 0.0});
    s.u = airspeed * std::cos(x[0]);
    s.w = airspeed * std::sin(x[0]);
    // x[1] is in the aerodynamic sense (+ nose up, fraction of travel); it is turned into event
    // units after the solve.
    e.s.elevator = x[1];
    e.thrust = x[2];
    const State d = derivative(a, s, e, nullptr);
    return std::array<double, 3>{d.u, d.w, d.q};
  };
  const double weight = e.mass * atmo::kG0;
  // Start: 0.05 rad alpha, neutral elevator, thrust 7% of the weight.
  std::array<double, 3> x{0.05, 0.0, weight * 0.07};
  // Forward-difference steps: tiny for the two angles, 1 N for thrust.
  const std::array<double, 3> step{1e-6, 1e-6, 1.0};
  bool converged = false;
  for (int it = 0; it < 60 && !converged; ++it) {
    const auto r0 = residual(x);
    if (std::fabs(r0[0]) + std::fabs(r0[1]) + std::fabs(r0[2]) < 1e-11) {
      converged = true;
      break;
    }
    double j[3][3];
    // Each column k of the Jacobian comes from nudging unknown k alone.
    for (int k = 0; k < 3; ++k) {
      auto xk = x;
      xk[static_cast<std::size_t>(k)] += step[static_cast<std::size_t>(k)];
      const auto rk = residual(xk);
      for (int i = 0; i < 3; ++i)
        j[i][k] = (rk[static_cast<std::size_t>(i)] - r0[static_cast<std::size_t>(i)]) /
                  step[static_cast<std::size_t>(k)];
    }
    // Solve J dx = -r by Cramer's rule.
    auto det3 = [](double m[3][3]) {
      return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
             m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
             m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double det = det3(j);
    // A singular or non-finite Jacobian ends the iteration; the looser check below still decides.
    if (!std::isfinite(det) || std::fabs(det) < 1e-300) break;
    std::array<double, 3> dx{};
    for (int k = 0; k < 3; ++k) {
      double m[3][3];
      for (int i = 0; i < 3; ++i)
        for (int l = 0; l < 3; ++l) m[i][l] = l == k ? -r0[static_cast<std::size_t>(i)] : j[i][l];
      dx[static_cast<std::size_t>(k)] = det3(m) / det;
    }
    // Small steps in alpha keep the solution on the lift curve's near side.
    dx[0] = std::clamp(dx[0], -0.05, 0.05);
    for (std::size_t k = 0; k < 3; ++k) x[k] += dx[k];
    if (!std::isfinite(x[0] + x[1] + x[2])) break;
  }
  if (!converged) {
    const auto r = residual(x);
    // After the iterations a residual sum below 1e-7 is still accepted.
    converged = std::fabs(r[0]) + std::fabs(r[1]) + std::fabs(r[2]) < 1e-7;
  }
  // A solution beyond the critical angle either way lies past the stall and is refused.
  if (!converged || x[0] > a.alpha_crit || x[0] < -a.alpha_crit) {
    *why = "trim: no steady flight at " + frame::format_string("%.0f", airspeed * 3.6) +
           " km/h true airspeed (below the stall)";
    return std::nullopt;
  }
  Trim t{};
  t.alpha = x[0];
  // Back to event units and sense (+ nose down): x[1] = 0.1 gives -1638.4.
  t.elevator = -x[1] * Controls::kFull;
  t.thrust = x[2];
  if (std::fabs(x[1]) > 1.0) {
    *why = "trim needs elevator " + frame::format_string("%.0f", t.elevator) +
           ", beyond its travel (+-16384)";
    return std::nullopt;
  }
  // Total thrust split over the engines, at least one, each run steady at the same lever.
  t.lever = lever_for_thrust(a, t.thrust / std::max(a.engines, 1), density_ratio, mach, airspeed);
  // Levers outside 0..1 are refused: beyond full thrust or below idle.
  if (t.lever > 1.0) {
    *why = "trim needs more than full thrust (" +
           frame::format_string("%.0f", t.thrust / 1000.0) + " kN)";
    return std::nullopt;
  }
  if (t.lever < 0.0) {
    *why = "trim needs less than idle thrust (" +
           frame::format_string("%.0f", t.thrust / 1000.0) + " kN)";
    return std::nullopt;
  }
  return t;
}

}  // namespace host::dyn
