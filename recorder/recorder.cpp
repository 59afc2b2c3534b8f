/*
 * Turns each frame's inputs into a recorder decision and, at intervals, into one tab-separated
 * line of the recording file. recorder_step drives everything. It picks the frame interval with
 * sample_interval and opens the file with open_file when both power switches are on and the bus is
 * live. It closes the file when both switches are off or power is lost. It counts qualifying
 * frames until a line is due, then writes take_sample through format_line and put. The panel
 * functions only set countdowns and wheels, which panel_step and lamp read.
 */
#include "recorder/recorder.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/gauge.h"
#include "frame/numeric.h"
#include "frame/patterns.h"
#include "frame/text.h"
#include "platform/platform.h"
#include "systems/state.h"

namespace recorder {

namespace {

constexpr double kKnotsToKmh = 1.852;
constexpr double kRvScale = -0.00177;
// Equals -57.29578/100: the stabilizer angle in radians times ups_percent is turned into degrees
// scaled by percent/100, with the sign flipped.
constexpr double kStabScale = -0.5729578049044297;
// Radians to degrees with the sign reversed, used for the elevator and rudder columns.
constexpr double kRadToDegNeg = -57.295780490442965;
constexpr double kPoundsToTonnes = 0.000453592;
constexpr double kLatScale = 8.998425275576774e-6;
constexpr double kLonScale = 1.2789769243681803e-12;

// Bounded appends to the line buffer.
struct Line {
  // finish writes the terminator at index capacity when the line is full, so buf must hold
  // capacity + 1 characters.
  char* buf;
  std::size_t capacity;
  std::size_t used = 0;
  void field(const char* fmt, double v) {
    // Once used reaches capacity, later fields, flags and tabs are dropped, so an overlong line is
    // cut short instead of written past the buffer.
    if (used < capacity) used += frame::format_file_value(buf + used, capacity - used, fmt, v);
    tab();
  }
  void flag(int v) {
    if (used < capacity) buf[used++] = v != 0 ? '1' : '0';
    tab();
  }
  void text(const char* t) {
    for (; *t != '\0' && used < capacity; ++t) buf[used++] = *t;
  }
  void tab() { text("\t"); }
  std::size_t finish() {
    // Terminates at used, or at the spare last byte when the buffer is full.
    buf[used < capacity ? used : capacity] = '\0';
    return used;
  }
};

// Mode "w" truncates any file of the same name, so reopening in one-file mode starts the recording
// over. On failure the state is left untouched and file_open stays 0.
bool open_file(RecorderState& s, int one_file) {
  char name[64];
  file_name(s, one_file, name, sizeof name - 1);
  // The folder ships with the installation; a missing one is not made here,
  // the open fails and is retried next frame.
  const std::string path = platform::module_path(name);
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  s.file = f;
  s.file_open = 1;
  // A new file starts its elapsed time, line count and sample cadence from zero.
  s.line_count = 0;
  s.el_time = 0.0;
  s.sample_counter = 0;
  s.sample_pending = 0;
  char header[512];
  // Passing one less than the buffer size leaves room for the terminator.
  const std::size_t n = header_text(s, header, sizeof header - 1);
  std::fwrite(header, 1, n, f);
  std::fflush(f);
  return true;
}

// Write errors (a full disk) are not fatal: the line is lost, the error is
// cleared so that later lines go out once there is room again.
void put(std::FILE* f, const char* text, std::size_t n) {
  std::fwrite(text, 1, n, f);
  std::fflush(f);
  // Clearing the error flag keeps one failed write from marking every later write as failed.
  if (std::ferror(f) != 0) std::clearerr(f);
}

// One buffer is shared by every line written; the extra byte is the terminator finish may place at
// index kLineCapacity.
char g_line[kLineCapacity + 1];

}  // namespace

void file_name(const RecorderState& s, int one_file, char* out, std::size_t capacity) {
  if (one_file == 1) {
    // In one-file mode the name is fixed, so every opening truncates the same file.
    frame::format_text(out, capacity, "%s", "\\gauges\\kr300v_cfg\\MSRP\\msrp.txt");
    return;
  }
  // The wheels go into the name out of order, as 4_23_01_5678. Wheels holding 1 to 9 give
  // "5_34_12_6789.txt".
  const auto& w = s.digit_wheel;
  frame::format_text(out, capacity, "\\gauges\\kr300v_cfg\\MSRP\\%1d_%1d%1d_%1d%1d_%1d%1d%1d%1d.txt",
                     w[4], w[2], w[3], w[0], w[1], w[5], w[6], w[7], w[8]);
}

std::size_t header_text(const RecorderState& s, char* out, std::size_t capacity) {
  // Unlike the file name, the header uses wheels 0 to 8 in order, as 01_23_4_5678. Wheels 1 to 9
  // give "#\t12_34_5_6789".
  const auto& w = s.digit_wheel;
  return frame::format_text(
      out, capacity,
      "#\t%1d%1d_%1d%1d_%1d_%1d%1d%1d%1d\n"
      "#el_time\ttime\tm_kurs\tkren\ttang\talt_bar\talt_r\tIAS\tv_y\talpfa\tn_y\tkolonka\tRV_pos\t"
      "met\tstab_pos\tel_pos\tRP_pos\tflaps_pos\tCOG\teng1_n1\teng1_n2\tfuelflow\tlatt\tlong\t"
      "on_ground\tAP_kren\tAP_tang\tAT\tgear\tspoilers\tOMI\n"
      "#(sek)\tHH:MM:SS\t(deg)\t(deg)\t(deg)\t(m)\t(m)\t(km/h)\t(m/sek)\t(deg)\t(g)\t(mm)\t(deg)\t"
      "(mm)\t(deg)\t(deg)\t(deg)\t(deg)\t(deg)\t(rpm)\t(rpm)\t(t/hour)\t(deg)\t(deg)\n\n",
      w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]);
}

std::size_t format_el_time(double v, char* out, std::size_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  if (!std::isfinite(v)) return frame::format_file_value(out, capacity, "%g", v);
  constexpr std::size_t kCut = 11;
  char full[64];
  std::snprintf(full, sizeof full, "%.22g", v);
  const std::size_t len = std::strlen(full);
  const bool exponent = std::strchr(full, 'e') != nullptr;
  const std::size_t integral = std::strcspn(full, ".e");
  // Short texts, and plain decimals whose integral part fits in 11 characters, are cut (not
  // rounded) to 11 characters. For example, 12.345678901234 becomes "12.34567890".
  if (len <= kCut || (!exponent && integral <= kCut)) {
    const std::size_t n = len < kCut ? len : kCut;
    full[n] = '\0';
    return frame::format_text(out, capacity, "%s", full);
  }
  // The cut would lose the exponent or integral digits: the exponent form
  // with as many digits as fit, trailing zeros of the mantissa dropped.
  char e[64] = "";
  // Starts from 16 mantissa digits and drops one at a time until the text fits in 11 characters.
  // For 1e-05, 5 digits give "1.00000e-05", which is exactly 11. If nothing fits, e keeps the
  // 0-digit form.
  for (int digits = 16; digits >= 0; --digits) {
    std::snprintf(e, sizeof e, "%.*e", digits, v);
    if (std::strlen(e) <= kCut) break;
  }
  char* mark = std::strchr(e, 'e');
  if (mark != nullptr && std::strchr(e, '.') != nullptr) {
    // Walks back over the mantissa's trailing zeros and a bare point, then moves the exponent
    // down. "1.00000e-05" becomes "1e-05", and 1e15 ends as "1e+15".
    char* end = mark;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    std::memmove(end, mark, std::strlen(mark) + 1);
  }
  return frame::format_text(out, capacity, "%s", e);
}

std::size_t format_line(const Sample& v, char* out, std::size_t capacity) {
  Line l{out, capacity};
  // The elapsed time is written straight into out; Line only takes over from the count it
  // returned.
  l.used = format_el_time(v.el_time, out, capacity);
  l.tab();
  if (l.used < capacity)
    l.used += frame::format_text(out + l.used, capacity - l.used, "%02d:%02d:%02d", v.hour,
                                 v.minute, v.second);
  l.tab();
  l.field("%3.2f", v.m_kurs);
  l.field("%4.2f", v.kren);
  l.field("%4.2f", v.tang);
  l.field("%5.1f", v.alt_bar);
  l.field("%3.1f", v.alt_r);
  l.field("%3.1f", v.ias);
  l.field("%4.2f", v.v_y);
  l.field("%2.2f", v.alpfa);
  l.field("%2.2f", v.n_y);
  l.field("%4.1f", v.kolonka);
  l.field("%3.2f", v.rv_pos);
  l.field("%4.1f", v.met);
  l.field("%1.2f", v.stab_pos);
  l.field("%3.2f", v.el_pos);
  l.field("%3.2f", v.rp_pos);
  l.field("%2.1f", v.flaps_pos);
  l.field("%4.1f", v.cog);
  l.field("%4.1f", v.eng1_n1);
  l.field("%4.1f", v.eng1_n2);
  l.field("%2.3f", v.fuelflow);
  l.field("%4.5f", v.latt);
  l.field("%4.5f", v.lon);
  // Seven 0/1 flags follow the 22 numeric fields. With the elapsed time and the clock that makes
  // kFields = 31, each followed by a tab, so a line ends in a tab and a newline.
  for (int f : {v.on_ground, v.ap_kren, v.ap_tang, v.at, v.gear, v.spoilers, v.omi}) l.flag(f);
  l.text("\n");
  return l.finish();
}

Sample take_sample(const RecorderState& s, const RecorderInputs& in) {
  Sample v;
  // el_time is taken from the state, which recorder_step has already advanced for this line.
  v.el_time = s.el_time;
  v.hour = frame::to_int(in.hour);
  v.minute = frame::to_int(in.minute);
  v.second = frame::to_int(in.second);
  v.m_kurs = in.m_kurs;
  v.kren = in.kren;
  v.tang = in.tang;
  v.alt_bar = in.alt_bar;
  v.alt_r = in.alt_r;
  // Knots to km/h. The speed tests in recorder_step use the same converted value.
  v.ias = in.ias_kt * kKnotsToKmh;
  v.v_y = in.v_y;
  v.alpfa = in.alpfa;
  v.n_y = in.n_y;
  v.kolonka = in.kolonka;
  v.rv_pos = in.rv_event * kRvScale;
  v.met = in.met;
  v.stab_pos = in.stabilizer * in.ups_percent * kStabScale;
  v.el_pos = in.elevator * kRadToDegNeg;
  v.rp_pos = in.rudder * kRadToDegNeg;
  v.flaps_pos = in.flaps;
  v.cog = in.cg * 100.0;
  v.eng1_n1 = in.n1;
  v.eng1_n2 = in.n2;
  v.fuelflow = in.fuel_flow * kPoundsToTonnes;
  v.latt = in.latitude * kLatScale;
  v.lon = in.longitude * kLonScale;
  v.on_ground = in.on_ground != 0 ? 1 : 0;
  v.ap_kren = in.ap_kren != 0 ? 1 : 0;
  v.ap_tang = in.ap_tang != 0 ? 1 : 0;
  v.at = in.at != 0 ? 1 : 0;
  v.gear = in.gear_down != 0 ? 1 : 0;
  // The spoiler flag is a threshold on the lever, set only above 100.
  v.spoilers = in.spoiler_lever > 100.0 ? 1 : 0;
  v.omi = in.omi != 0 ? 1 : 0;
  return v;
}

int sample_interval(RecorderState& s, int fast_rate, double alt_r, double ias, double flaps) {
  // Fast rate, or below 50 m of radio altitude above 180 km/h, means every 3rd frame. This returns
  // before the altitude hysteresis is updated.
  if (fast_rate == 1 || (alt_r < 50.0 && ias > 180.0)) return 3;
  // Hysteresis: the low-altitude flag sets below 300 m and clears above 350 m. Between the two it
  // keeps its last value, so a climb from 200 m stays at 9 frames until 350 m is passed.
  if (alt_r > 350.0) s.low_alt_flag = 0;
  if (alt_r < 300.0) s.low_alt_flag = 1;
  if (s.low_alt_flag == 1) return 9;
  return flaps > 5.0 ? 18 : 54;
}

void recorder_close(RecorderState& s) {
  // Whether or not a file was open, this leaves file null and file_open 0, so a second call does
  // nothing more.
  if (s.file != nullptr) std::fclose(s.file);
  s.file = nullptr;
  s.file_open = 0;
}

void recorder_step(RecorderState& s, const RecorderInputs& in) {
  // 1, 2.
  const int tick = frame::to_int(in.tick);
  const double ias = in.ias_kt * kKnotsToKmh;
  s.bus_live = frame::bus_powered(in.bus_volts);
  const bool time_ok = std::isfinite(in.sim_time);
  // 3.
  s.interval = sample_interval(s, s.fast_rate, in.alt_r, ias, in.flaps);
  // 4. A time that is not a number does not move.
  const bool moving = time_ok && in.sim_time != s.prev_sim_time;
  const bool both_on = s.rec_power_1 == 1 && s.rec_power_2 == 1;
  // 5.
  if (s.file_open == 0) {
    // While no file is open, last_sim_time follows the simulation time. The first line after
    // opening then counts only the time since the file was opened.
    if (time_ok) s.last_sim_time = in.sim_time;
    if (both_on && s.bus_live == 1) open_file(s, in.one_file);
  }
  // 6.
  if (s.file_open == 1 && ((s.rec_power_1 == 0 && s.rec_power_2 == 0) || s.bus_live == 0)) {
    recorder_close(s);
    s.el_time = 0.0;
    s.line_count = 0;
  }
  // 7.
  s.recording = both_on && s.file_open == 1 && s.bus_live == 1 ? 1 : 0;
  // A frame counts only while recording, with moving time and a new tick, no line already pending,
  // and IAS above speed_min.
  if (s.recording == 1 && moving && tick != s.prev_tick && s.sample_pending == 0 &&
      ias > in.speed_min) {
    // With interval 3 the counter reaches 1, 2, 3, and the third qualifying frame makes the line
    // pending.
    if (++s.sample_counter > s.interval - 1) {
      s.sample_pending = 1;
      s.sample_counter = 0;
    }
  }
  // 8.
  if (s.sample_pending == 1 && s.file_open == 1 && s.file != nullptr) {
    // Backward time jumps are not subtracted; el_time then simply does not grow for that line.
    if (time_ok && in.sim_time >= s.last_sim_time) s.el_time += in.sim_time - s.last_sim_time;
    const std::size_t n = format_line(take_sample(s, in), g_line, kLineCapacity);
    put(s.file, g_line, n);
    if (++s.line_count > kLinesPerPass) {
      std::fseek(s.file, 0, SEEK_SET);
      s.line_count = 0;
      char header[512];
      put(s.file, header, header_text(s, header, sizeof header - 1));
    }
    if (time_ok) s.last_sim_time = in.sim_time;
    s.sample_pending = 0;
  }
  // 9.
  s.blink_a = s.blink_a >= 14 ? 0 : s.blink_a + 1;
  s.blink_b = s.blink_b >= 15 ? 0 : s.blink_b + 1;
  s.lamp_cond[2] = s.bus_live;
  if (s.recording == 1 && ias >= in.speed_min) {
    s.lamp_cond[0] = s.blink_a > 8 ? 1 : 0;
    s.lamp_cond[1] = s.blink_b > 9 ? 1 : 0;
  } else {
    // When not recording at speed, lamps 1 and 2 are steady and show whether a file is open.
    s.lamp_cond[0] = s.file_open;
    s.lamp_cond[1] = s.file_open;
  }
  s.lamp_cond[3] = 0;
  // 10.
  if (time_ok) s.prev_sim_time = in.sim_time;
  s.prev_tick = tick;
}

// Panel ---------------------------------------------------------------------------

void fast_rate_clicked(RecorderState& s, std::uint32_t flags) {
  if ((flags & frame::kMouseRight) != 0) {
    // After a right click the countdown is 90 if the guard is now open, and 0 if it was just
    // closed by hand.
    s.guard_countdown = s.fast_rate_guard != 0 ? kGuardFrames : 0;
  } else if (s.fast_rate_guard != 0) {  // a left click only works an open guard's switch
    s.guard_countdown = kGuardFrames;
  }
}

void wheel_step(RecorderState& s, int wheel, int dir) {
  if (wheel < 0 || wheel >= static_cast<int>(s.digit_wheel.size())) return;
  std::uint8_t& w = s.digit_wheel[static_cast<std::size_t>(wheel)];
  // Adding 9 steps down without going negative: 0 becomes 9, and 9 becomes 8. Any stored value
  // above 9 is first brought into 0 to 9 by w % 10.
  const int v = w % 10 + (dir > 0 ? 1 : 9);
  w = static_cast<std::uint8_t>(v % 10);
}

void lamp_test_pressed(RecorderState& s) { s.lamp_test_countdown = kLampTestFrames; }

void panel_step(RecorderState& s) {
  // When the countdown reaches zero the guard closes; fast_rate itself is not changed here.
  if (s.guard_countdown > 0 && --s.guard_countdown == 0) s.fast_rate_guard = 0;
  if (s.lamp_test_countdown > 0) --s.lamp_test_countdown;
}

double lamp(const RecorderState& s, int n) {
  // Lamp numbers outside 0 to 3 return -1.
  if (n < 0 || n > 3) return -1.0;
  return frame::lamp_picture(s.bus_live, s.lamp_cond[static_cast<std::size_t>(n)] == 1,
                             s.lamp_test_countdown);
}

}  // namespace recorder
