/*
 * Reusable panel controls built on GaugeDef, in two layers. Pure state steps (guard and switch
 * clicks, knob steps and acceleration, odometer drum splitting, panel leadership) take and return
 * plain values. Builders then declare icons, click areas and every-frame callbacks that call those
 * steps on caller-owned variables captured by reference, so those variables must outlive the
 * gauge. Where several callbacks need the same options or state, they share one heap object
 * through shared_ptr. Each builder opens with begin_control.
 */
#include "frame/patterns.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "frame/text.h"

namespace frame {

// A right click toggles the guard; a left click flips the switch between 0 and `on` only while the
// guard is open. Example: guard 1, sw 0, right click with close_sets_on gives guard 0, sw = on.
GuardedClick guarded_click(GuardedClick s, u32 flags, bool close_sets_on, int on) {
  if (flags & kMouseRight) {
    const bool closing = s.guard != 0;
    s.guard = closing ? 0 : 1;
    if (closing && close_sets_on) s.sw = on;
  } else if ((flags & kMouseLeft) && s.guard != 0) {
    s.sw = s.sw != 0 ? 0 : on;
  }
  return s;
}

double knob_step(double value, int dir, u32 flags, const KnobRange& r) {
  // A non-finite value restarts from min instead of spreading NaN through the arithmetic.
  if (!std::isfinite(value)) value = r.min;
  const double step = (flags & kMouseRight) ? r.large_step : r.small_step;
  double v = value + (dir < 0 ? -step : step);
  if (r.wrap) {
    const double span = r.max - r.min;
    if (span > 0) {
      // max itself is kept, so the range is inclusive. Example 0..360, step 10: 355 gives 365 and
      // then 5; 0 stepped down gives -10, fmod keeps -10, and the next line makes it 350. With
      // span <= 0 the value is neither wrapped nor clamped.
      if (v < r.min || v > r.max) v = r.min + std::fmod(v - r.min, span);
      if (v < r.min) v += span;
    }
  } else {
    v = std::clamp(v, r.min, r.max);
  }
  return v;
}

void knob_accel_step(KnobAccel& k) {
  // The count drops before the test, so a knob_frames of 1 already resets the step to 1.
  if (k.knob_frames > 0) --k.knob_frames;
  if (k.knob_frames > 0) {
    // After more than kKnobAccelHold held frames the step becomes 5, and hold_frames is pinned so
    // it cannot grow without bound.
    if (++k.hold_frames > kKnobAccelHold) {
      k.hold_frames = kKnobAccelHold + 1;
      k.step = 5;
    }
  } else {
    k.hold_frames = 0;
    k.step = 1;
  }
}

namespace {

// 10^k for the drum counts: the split needs no pow per drum.
constexpr std::int64_t kPowersOfTen[] = {
    1,         10,         100,         1'000,         10'000,        100'000,
    1'000'000, 10'000'000, 100'000'000, 1'000'000'000, 10'000'000'000};
static_assert(std::size(kPowersOfTen) > kMaxDrums + 2);

}  // namespace

DrumValues drum_split(double number, int n) {
  DrumValues d;
  d.n = std::clamp(n, 1, kMaxDrums);
  // A non-finite number returns the drum values untouched.
  if (!std::isfinite(number)) return d;
  // The count in hundredths of the lowest digit, a whole number: every drum
  // value is then exact. Beyond 10^15 the drums' own span is taken off first
  // (exact in floating point), so the product stays well inside int64.
  const std::int64_t digits_span = kPowersOfTen[static_cast<std::size_t>(d.n)];
  if (!(std::fabs(number) < 1e15)) number = std::fmod(number, static_cast<double>(digits_span));
  const std::int64_t span = digits_span * 100;
  // Example 1234.5 with n = 4: span 1,000,000, h = 123450; v[0] = 450 (digit 4 half turned), then
  // v[1..3] = 300, 200, 100. Below zero: -1 with n = 2 gives h = 9900, shown as 99.
  std::int64_t h = std::llround(number * 100.0) % span;
  if (h < 0) h += span;  // an odometer below zero
  d.v[0] = static_cast<double>(h % 1000);
  h /= 1000;
  for (std::size_t k = 1; k < static_cast<std::size_t>(d.n); ++k) {
    d.v[k] = static_cast<double>(h % 10 * 100);
    h /= 10;
  }
  return d;
}

double drum_show(const DrumValues& d, int k) {
  if (k < 0 || k >= d.n) return 0.0;
  const double a = d.v[0];
  const double b = d.v[static_cast<std::size_t>(k)];
  if (k == 0) return a;
  // Higher drums roll only while the lowest drum is turning from 9 to 0 and every drum between is
  // at 9. Example 19.5: v = {950, 100}, so drum 1 shows 950 + 100 - 900 = 150, halfway from 1 to
  // 2.
  if (!(a > 900.0 && a < 1000.0)) return b;
  for (int j = 1; j < k; ++j)
    if (d.v[static_cast<std::size_t>(j)] != 900.0) return b;
  return a + b - 900.0;
}

Elem toggle(GaugeDef& g, const std::string& label, int& pos, Box box, int on_picture,
            std::function<void()> on_change) {
  g.begin_control();
  // The icon has on_picture + 1 pictures: picture 0 for off, on_picture for on.
  if (on_picture < 1) on_picture = 1;
  const double on = on_picture;
  Elem e = g.icon(label, static_cast<u32>(on_picture) + 1, [&pos, on] { return pos != 0 ? on : 0.0; });
  AreaOptions opt;
  opt.box = box;
  g.area(label, opt, [&pos, changed = std::move(on_change)](u32) {
    pos = pos != 0 ? 0 : 1;
    if (changed) changed();
  });
  return e;
}

void guarded(GaugeDef& g, int& guard, int& sw, GuardedOptions opt) {
  g.begin_control();
  // The guard icon has two pictures: 0 closed, 1 open.
  g.icon(opt.guard_label, 2, [&guard] { return guard != 0 ? 1.0 : 0.0; });
  const int on = opt.on;
  g.icon(opt.switch_label, static_cast<u32>(on + 1), [&sw] { return static_cast<double>(sw); });
  AreaOptions area;
  area.flags = kMouseLeft | kMouseRight | (opt.repeat ? kMouseRepeat : 0u);
  g.area(opt.switch_label, area,
         [&guard, &sw, on, close = opt.close_sets_on, after = std::move(opt.after_click)](u32 flags) {
           // The variables are updated before after_click runs, so after_click sees the new state.
           GuardedClick s = guarded_click({guard, sw}, flags, close, on);
           guard = s.guard;
           sw = s.sw;
           if (after) after(flags);
         });
}

void spring(GaugeDef& g, const std::string& label, int& pos, int& counter, int rest, int frames,
            std::initializer_list<SpringPos> positions, u32 flags) {
  g.begin_control();
  int hi = rest;
  // The picture count covers the largest value among rest and the positions.
  for (const auto& p : positions) hi = std::max(hi, p.value);
  g.icon(label, static_cast<u32>(hi + 1), [&pos] { return static_cast<double>(pos); });
  const int n = static_cast<int>(positions.size());
  int i = 0;
  for (const auto& p : positions) {
    AreaOptions opt;
    opt.flags = flags;
    // A position without its own width gets the i-th of n equal strips.
    opt.box = (p.box.w > 0) ? p.box : g.strip(i, n);
    ++i;
    const int v = p.value;
    const std::string name = n == 1 ? label : label + "=" + std::to_string(v);
    g.area(name, opt, [&pos, &counter, v, frames](u32) {
      pos = v;
      counter = frames;
    });
  }
  g.every_frame([&pos, &counter, rest] {
    // After a click the switch holds its position for `frames` frames, then springs back to rest.
    // A frames of 0 leaves it at the clicked value.
    if (counter > 0 && --counter == 0) pos = rest;
  });
}

void knob(GaugeDef& g, const std::string& label, double& value, KnobOptions opt) {
  g.begin_control();
  // The options move to the heap so the frame callback and both step areas read one copy.
  auto shared = std::make_shared<KnobOptions>(std::move(opt));
  if (KnobTurn* turn = shared->turn) {
    // turn->dir of -1, 0 or +1 selects picture 0, 1 or 2.
    g.icon(label, 3, [turn] { return static_cast<double>(turn->dir + 1); });
    g.every_frame([turn] {
      if (turn->frames > 0 && --turn->frames == 0) turn->dir = 0;
    });
  }
  step_areas(g, label, shared->flags | (shared->repeat ? kMouseRepeat : 0u),
             [&value, shared](int dir, u32 flags) {
               if (shared->enabled && !shared->enabled()) return;
               value = knob_step(value, dir, flags, shared->range);
               if (shared->turn) {
                 shared->turn->dir = static_cast<std::int8_t>(dir);
                 shared->turn->frames = kKnobTurnFrames;
               }
               if (shared->on_change) shared->on_change();
             });
}

bool panel_gate_turn(PanelGate& g, int placement) {
  if (placement < 0 || placement > 1) return false;
  // A placement may act if it already leads, if no one leads yet, or if it was refused once
  // before. Example: with leader 0, placement 1 is refused once, then takes over on its next call.
  if (g.leader == placement || g.leader < 0 || g.waiting[placement] >= 1) {
    g.leader = placement;
    g.waiting[0] = 0;
    g.waiting[1] = 0;
    return true;
  }
  ++g.waiting[placement];
  return false;
}

void area(GaugeDef& g, const std::string& label, u32 flags, ClickFn fn, Box box) {
  AreaOptions opt;
  opt.flags = flags;
  opt.box = box;
  g.area(label, opt, std::move(fn));
}

void step_areas(GaugeDef& g, const std::string& field, u32 flags,
                std::function<void(int dir, u32 flags)> on_step) {
  // Both step areas call the same handler, passing -1 or +1.
  auto shared = std::make_shared<std::function<void(int, u32)>>(std::move(on_step));
  for (int dir : {-1, +1}) {
    AreaOptions a;
    a.box = g.half(dir > 0);
    a.cursor = dir > 0 ? kCursorUp : kCursorDown;
    a.flags = flags;
    g.area(field + (dir > 0 ? "_inc" : "_dec"), a,
           [shared, dir](u32 click) { (*shared)(dir, click); });
  }
}

void popup(GaugeDef& g, Elem readout, int& counter) {
  g.every_frame([readout, &counter] {
    // The test runs before the count drops: a counter set to 3 shows the readout for two frames.
    readout.hide(counter <= 1);
    if (counter > 0) --counter;
  });
}

Elem lamp(GaugeDef& g, const std::string& name, const int& power, const int& lamp_test,
          std::function<bool()> condition) {
  g.begin_control();
  Elem e = g.icon("lamp_" + name, 1, [&power, &lamp_test, cond = std::move(condition)] {
    // A null condition counts as false.
    return lamp_picture(power, cond && cond(), lamp_test);
  });
  g.end_control();
  return e;
}

std::vector<Elem> drums(GaugeDef& g, const std::string& label, int n, ValueFn number) {
  n = std::clamp(n, 1, kMaxDrums);
  // The drums of one counter share one number and its split. The host asks
  // the drums of a gauge in turn every frame, lowest first: a drum asked
  // right after the one below it shows that drum's split; any other call
  // (the lowest drum, or drums read out of turn) takes the number afresh.
  struct Counter {
    ValueFn number;
    std::uint64_t last_bits = 0;
    bool split = false;
    int next = -1;  // the drum whose turn it is
    DrumValues drums;
    const DrumValues& of(double x) {
      // The cache is keyed on the bit pattern, so a repeated NaN hits the cache, while +0 and -0
      // are split separately.
      const auto bits = std::bit_cast<std::uint64_t>(x);
      if (!split || bits != last_bits) {
        drums = drum_split(x, drums.n);
        last_bits = bits;
        split = true;
      }
      return drums;
    }
    const DrumValues& for_drum(int k) {
      // drums.n is set before any call, so the split always uses the builder's clamped count.
      const bool in_turn = k != 0 && k == next && split;
      next = k + 1;
      return in_turn ? drums : of(number ? number() : 0.0);
    }
  };
  auto shared = std::make_shared<Counter>();
  shared->number = std::move(number);
  shared->drums.n = n;
  std::vector<Elem> out;
  g.begin_control();  // the drums side by side in one cell
  for (int k = 0; k < n; ++k) {
    out.push_back(g.moving(
        label + "_d" + std::to_string(k), "drum 0..1000, 100 per digit", nullptr,
        [shared, k] { return drum_show(shared->for_drum(k), k); },
        0.0, 1000.0));
  }
  g.end_control();
  return out;
}

Elem text_display(GaugeDef& g, const std::string& label, u32 capacity, const char* fmt,
                  ValueFn value) {
  // The text of the last value is kept and copied back while the value stays
  // the same: most readouts change far less often than they are drawn.
  struct Last {
    std::uint64_t bits = 0;
    bool valid = false;
    std::array<char, 66> text{};
  };
  g.begin_control();
  const Elem e = g.text(label, capacity,
                [fmt, v = std::move(value), last = Last{}](char* buf, std::size_t cap) mutable {
                  const double x = v ? v() : 0.0;
                  const auto bits = std::bit_cast<std::uint64_t>(x);
                  // Only a capacity whose cap + 1 bytes, the terminator included, fit in the cache
                  // is cached; larger ones are formatted every time.
                  const bool keeps = cap < last.text.size();
                  if (keeps && last.valid && bits == last.bits) {
                    std::memcpy(buf, last.text.data(), cap + 1);
                    return x;
                  }
                  format_value(buf, cap, fmt, x);
                  if (keeps) {
                    std::memcpy(last.text.data(), buf, cap + 1);
                    last.bits = bits;
                    last.valid = true;
                  }
                  return x;
                });
  g.end_control();
  return e;
}

void mirror(GaugeDef& panel, const GaugeDef& source, const std::string& area_label,
            AreaOptions opt) {
  panel.begin_control();
  // Looked up at the click, so the source may declare its area later.
  panel.area(area_label, opt, [&source, area_label](u32 flags) {
    // A missing or empty area in the source makes the click do nothing. The source is held by
    // reference and must outlive the panel.
    if (const ClickFn* fn = source.find_area(area_label); fn && *fn) (*fn)(flags);
  });
}

void with_tooltip(GaugeDef& g, std::string text, const std::function<void()>& control,
                  std::vector<TooltipArgSpec> args) {
  // The tooltip and the control are declared inside one parent covering the whole gauge, which is
  // closed afterwards.
  g.begin_parent(g.whole());
  g.tooltip(std::move(text), std::move(args));
  if (control) control();
  g.end_parent();
}

}  // namespace frame
