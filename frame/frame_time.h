// Frame time from the high-resolution counter, shared by the systems that
// scale by real time (navigation computer, autopilot).
#pragma once

#include <cmath>
#include <cstdint>

namespace frame {

inline constexpr double kLongFrame = 1.0;      // s: a longer interval is a pause
inline constexpr double kLongFrameDt = 0.055;  // s: what such an interval counts as

// Seconds from counter reading `last` to `now` at `frequency` ticks per
// second; infinite for an unknown (zero or negative) frequency. Any two
// readings give a defined result (negative when the counter went back).
inline double counter_interval(std::int64_t now, std::int64_t last, std::int64_t frequency) {
  if (frequency <= 0) return HUGE_VAL;
  // In doubles: no overflow whatever the readings.
  return (static_cast<double>(now) - static_cast<double>(last)) / static_cast<double>(frequency);
}

// The frame time an interval counts as. An interval above 1 s (pause,
// loading), one of 0 or less (equal readings; rates divide by it) or one
// that is not finite counts as 0.055 s.
inline double frame_dt(double interval) {
  if (!(interval > 0.0 && interval <= kLongFrame)) return kLongFrameDt;
  return interval;
}

// The high-resolution counter at a system's previous frame.
struct CounterClock {
  std::int64_t last = 0;
  int primed = 0;
  // Seconds since the previous reading, infinite at the first (a long
  // frame); `now` becomes the previous reading.
  double interval(std::int64_t now, std::int64_t frequency) {
    const double dt = primed == 1 ? counter_interval(now, last, frequency) : HUGE_VAL;
    last = now;
    primed = 1;
    return dt;
  }
};

}  // namespace frame
