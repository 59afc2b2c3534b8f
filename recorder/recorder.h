// The flight data recorder MSRP-64: the system gauge MSRP_64_SYS samples the
// flight's parameters into a tab-separated text file below the simulator
// folder (one line every 3, 9, 18 or 54 qualifying frames, faster near the
// ground and in manoeuvres), and its panel MSRP_64_Pult carries the two
// power switches, the guarded fast-rate switch, the nine digit wheels that
// name the recording, four lamps and the lamp-test button.
//
// One RecorderState holds everything the recorder owns; recorder_step runs
// the system gauge's frame on explicit inputs (RecorderInputs), the panel
// functions below change it from clicks. The output file streams for hours,
// so it is written in place: a flush after every line, a crash loses at most
// the line being written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace frame {
class Module;
}

namespace recorder {

inline constexpr int kGuardFrames = 90;
inline constexpr int kLampTestFrames = 18;
inline constexpr int kLinesPerPass = 10000;  // line 10001 rewinds the file
inline constexpr int kFields = 31;

struct RecorderState {
  int rec_power_1 = 0;
  int rec_power_2 = 0;
  int fast_rate = 0;
  int fast_rate_guard = 0;  // 1 open
  int guard_countdown = 0;
  int lamp_test_countdown = 0;
  std::array<std::uint8_t, 9> digit_wheel{0, 8, 1, 0, 4, 2, 0, 0, 4};
  int bus_live = 0;
  int file_open = 0;
  std::FILE* file = nullptr;  // set exactly while file_open is 1
  int line_count = 0;
  double el_time = 0.0;
  double last_sim_time = 0.0;
  double prev_sim_time = 0.0;
  int prev_tick = 0;
  int interval = 54;
  int low_alt_flag = 0;
  int sample_counter = 0;
  int sample_pending = 0;
  int recording = 0;
  int blink_a = 0;  // 0..14
  int blink_b = 0;  // 0..15
  std::array<int, 4> lamp_cond{};
};

// The values of one data line, in column order, as the recorder took them
// (conversions of the column table applied; nothing else changed).
struct Sample {
  double el_time = 0.0;
  int hour = 0, minute = 0, second = 0;
  double m_kurs = 0.0, kren = 0.0, tang = 0.0, alt_bar = 0.0, alt_r = 0.0, ias = 0.0;
  double v_y = 0.0, alpfa = 0.0, n_y = 0.0, kolonka = 0.0, rv_pos = 0.0, met = 0.0;
  double stab_pos = 0.0, el_pos = 0.0, rp_pos = 0.0, flaps_pos = 0.0, cog = 0.0;
  double eng1_n1 = 0.0, eng1_n2 = 0.0, fuelflow = 0.0, latt = 0.0, lon = 0.0;
  int on_ground = 0, ap_kren = 0, ap_tang = 0, at = 0, gear = 0, spoilers = 0, omi = 0;
};

// One frame's inputs: the host's values as read (any may be NaN or huge)
// and what the other systems left.
struct RecorderInputs {
  // Host values.
  double tick = 0.0;        // 1
  double hour = 12.0;       // 3
  double minute = 0.0;      // 4
  double second = 0.0;      // 5
  double sim_time = 0.0;    // 604, seconds
  double bus_volts = 28.0;  // 753
  double ias_kt = 0.0;      // 61
  double latitude = 0.0;    // 71, 1/8.998425275576774e-6 degree
  double longitude = 0.0;   // 72, 1/1.2789769243681803e-12 degree
  double stabilizer = 0.0;  // 783, rad
  double elevator = 0.0;    // 784, rad
  double rudder = 0.0;      // 786, rad
  double n1 = 0.0;          // 626, percent
  double n2 = 0.0;          // 627, percent
  double fuel_flow = 0.0;   // 638, pounds per hour
  double cg = 0.0;          // 795, fraction of the chord
  int gear_down = 0;        // 331 down
  // Other systems.
  double m_kurs = 0.0;      // the course system's first magnetic heading
  double kren = 0.0, tang = 0.0;  // the control laws' averaged gyro attitude
  double alt_bar = 0.0;     // UVO's standard-pressure altitude
  double alt_r = 3000.0;    // radio altimeter 1 to the autopilot, 3000 while invalid
  double v_y = 0.0;         // the laws' w1
  double alpfa = 0.0, n_y = 0.0;
  double kolonka = 0.0;     // the pilot's elevator part u
  double rv_event = 0.0;    // the elevator event value
  double met = 0.0;         // elevator trim
  double flaps = 0.0;       // flap angle, degrees
  double ups_percent = 67.0;
  double spoiler_lever = 0.0;
  int on_ground = 0, ap_kren = 0, ap_tang = 0, at = 0, omi = 0;
  double speed_min = 100.0;  // msrp_speed_min
  int one_file = 1;          // msrp_one_file
};

// Steps 1 and 2 of the frame: the line's values from the inputs.
Sample take_sample(const RecorderState& s, const RecorderInputs& in);
// Step 3: frames between lines (updates the radio-altitude hysteresis).
int sample_interval(RecorderState& s, int fast_rate, double alt_r, double ias, double flaps);

// The whole frame of MSRP_64_SYS: interval, file open and close, sampling,
// writing, lamps.
void recorder_step(RecorderState& s, const RecorderInputs& in);
// Service 12: closes an open file.
void recorder_close(RecorderState& s);

// File text -----------------------------------------------------------------

// The file's path below the simulator folder for the wheels and mode.
// `out` holds at least 64 characters.
void file_name(const RecorderState& s, int one_file, char* out, std::size_t capacity);
// The three header lines (and the empty line after them).
std::size_t header_text(const RecorderState& s, char* out, std::size_t capacity);
// Column 1: 22 significant digits in general form cut to 11 characters; a
// value whose cut would drop its exponent or integral digits is written in
// the shortest exponent form that fits ("1e-05").
std::size_t format_el_time(double v, char* out, std::size_t capacity);
// A data line: 31 tab-terminated fields and the newline. Non-finite values
// as nan, inf, -inf. A field of DBL_MAX ("%4.5f") fits.
inline constexpr std::size_t kLineCapacity = kFields * 330 + 8;
std::size_t format_line(const Sample& v, char* out, std::size_t capacity);

// The panel --------------------------------------------------------------------

// After the guarded switch's own rule (right flips the guard, left flips
// the switch under an open guard): the guard's countdown, 90 when it opens
// or its switch is worked, 0 when it is closed by hand.
void fast_rate_clicked(RecorderState& s, std::uint32_t flags);
void wheel_step(RecorderState& s, int wheel, int dir);  // wheel 0..8, wraps
void lamp_test_pressed(RecorderState& s);
// MSRP_64_Pult's service 6: the guard closes itself, the lamp test runs out.
void panel_step(RecorderState& s);
// Lamp n (0..3): lit 0, dark -1.
double lamp(const RecorderState& s, int n);

RecorderState& recorder();
void define_recorder(frame::Module& m);

}  // namespace recorder
