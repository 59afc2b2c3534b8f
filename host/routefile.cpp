/*
 * Converts between a route's binary image and an editable leg table, and runs the `routefile`
 * subcommands on them. parse_table turns text into an image by writing each value at its offset
 * through nav::route_put. format_table prints a decoded nav::Route back as aligned columns, and
 * refusal scans an image for the first value that breaks the usable() rule. show reads a file,
 * decodes it with nav::route_read and prints either the table or the refusal; make parses a table,
 * checks it with nav::route_decode and only then writes the file.
 */
#include "host/routefile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace host::routefile {

namespace {

constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
// One offset per name in kColumns, in the same order: parse_table and refusal index both arrays
// with one column number, so adding a column means adding it to both at the same position.
constexpr std::size_t kBlocks[kColumnCount] = {
    nav::kOffZ,         nav::kOffLen,     nav::kOffZpu, nav::kOffBeaconZ, nav::kOffBeaconS,
    nav::kOffMapAngle,  nav::kOffBeaconOk, nav::kOffLur, nav::kOffChannel, nav::kOffSpare};

// Each block holds one value per leg, 8 units apart, so leg L of a block at offset B sits at B + 8
// * L; with B = 100, leg 3 is at 124. parse_table and refusal only ever pass legs from 1 up.
std::size_t entry(std::size_t block, int leg) { return block + 8 * static_cast<std::size_t>(leg); }

// The shortest text that reads back as the same double.
std::string number(double v) {
  // 64 characters exceed any double's shortest form, so r.ptr ends the text. Printing the shortest
  // form lets a table printed by show and fed back to make reproduce every value bit for bit.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// One whole word as a double (decimal, exponent, "nan", "inf"); false for
// anything else.
bool parse_number(std::string_view word, double* out) {
  // std::from_chars rejects a leading '+', so one is stripped first: "+2.5" reads as 2.5, while
  // "+" alone or "++1" still fails. The end check rejects a word with trailing characters, such as
  // "12m".
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  const auto r = std::from_chars(word.data(), word.data() + word.size(), *out);
  return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

// Runs of spaces, tabs and carriage returns separate words, so a CRLF line leaves no '\r' on its
// last word; a blank or all-whitespace line gives no words, which parse_table skips.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t begin = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > begin) w.push_back(line.substr(begin, i - begin));
  }
  return w;
}

// Finite and strictly below nav::kRouteValueLimit in magnitude; refusal applies this to every
// checked value and names the first one that fails it.
bool usable(double v) { return std::isfinite(v) && std::fabs(v) < nav::kRouteValueLimit; }

// Columns the module uses (all but the spare one).
bool used_column(int c) { return kBlocks[c] != nav::kOffSpare; }

}  // namespace

// Reads every cell through one column index in kColumns order: columns 0 to 5 come from the double
// arrays, 6 to 8 from the integer arrays widened to double, and 9 from spare.
std::string format_table(const nav::Route& r) {
  const nav::LegArray* doubles[] = {&r.z, &r.len, &r.zpu, &r.beacon_z, &r.beacon_s, &r.map_angle};
  const nav::LegIntArray* ints[] = {&r.beacon_ok, &r.lur, &r.rsbn_channel};
  auto cell = [&](int c, int leg) {
    if (c < 6) return (*doubles[c])[leg];
    if (c < 9) return static_cast<double>((*ints[c - 6])[leg]);
    return r.spare[leg];
  };
  // Every leg up to N, and any later one that holds something.
  int last = std::min(std::max(r.count, 0), nav::kRouteLegs);
  for (int leg = last + 1; leg <= nav::kRouteLegs; ++leg)
    for (int c = 0; c < kColumnCount; ++c)
      if (cell(c, leg) != 0.0) last = leg;

  // The count is printed unclamped, as stored, so reading the table back restores the same legs
  // value.
  std::string out = "legs " + std::to_string(r.count) + "\n";
  out += "realign " + number(r.realign_angle) + "\n";
  std::string head = "#leg";
  for (const char* name : kColumns) {
    std::string col = name;
    // Names and values are right-aligned in 10 characters with at least one space before a longer
    // one, so words() still splits them when the table is read back: "120" gets seven spaces.
    head += std::string(col.size() < 10 ? 10 - col.size() : 1, ' ') + col;
  }
  out += head + "\n";
  for (int leg = 1; leg <= last; ++leg) {
    std::string row = std::to_string(leg);
    // Leg numbers are right-aligned in 4 characters under "#leg"; that header starts with '#', so
    // parse_table drops it as a comment.
    row.insert(0, 4 - std::min<std::size_t>(row.size(), 4), ' ');
    for (int c = 0; c < kColumnCount; ++c) {
      const std::string v = number(cell(c, leg));
      row += std::string(v.size() < 10 ? 10 - v.size() : 1, ' ') + v;
    }
    out += row + "\n";
  }
  return out;
}

// Fills the image in place. It is zeroed first so any cell the text never names reads 0, then each
// line is cut at '#', split into words and read as a legs or realign setting or as one leg row.
// Values are stored without checking usable(); make checks them afterwards with route_decode.
bool parse_table(std::string_view text, nav::RouteImage* image, std::string* error) {
  image->fill(0);
  bool legs_given = false;
  bool seen[nav::kRouteLegs + 1] = {};
  int highest = 0;
  int line_no = 0;
  // Messages start with the line number, counted from 1, as in "3: leg 2 given twice".
  auto fail = [&](const std::string& what) {
    *error = std::to_string(line_no) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    ++line_no;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without '\n' is still read, and text that ends in '\n' ends the loop without an
    // extra empty line.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    const std::vector<std::string_view> w = words(line);
    if (w.empty()) continue;

    double v = 0.0;
    if (w[0] == "legs" || w[0] == "realign") {
      if (w.size() != 2 || !parse_number(w[1], &v))
        return fail(std::string(w[0]) + " takes one number");
      // A repeated legs or realign line overwrites the earlier value.
      nav::route_put(*image, w[0] == "legs" ? nav::kOffCount : nav::kOffRealign, v);
      legs_given = legs_given || w[0] == "legs";
      continue;
    }
    double leg_number = 0.0;
    // The leg number must be whole and within 1..kRouteLegs: "2.5" fails the floor test, "nan"
    // fails it because NaN never equals itself, and "inf" passes floor but exceeds the bound.
    if (!parse_number(w[0], &leg_number) || leg_number != std::floor(leg_number) ||
        leg_number < 1 || leg_number > nav::kRouteLegs)
      return fail("a row starts with its leg number, 1 to 31: " + std::string(w[0]));
    const int leg = static_cast<int>(leg_number);
    if (seen[leg]) return fail("leg " + std::to_string(leg) + " given twice");
    seen[leg] = true;
    highest = std::max(highest, leg);
    // More than kColumnCount values after the leg is an error; fewer leave the missing columns at
    // the zero written by fill.
    if (w.size() - 1 > static_cast<std::size_t>(kColumnCount))
      return fail("a row holds at most " + std::to_string(kColumnCount) + " numbers after the leg");
    for (std::size_t k = 1; k < w.size(); ++k) {
      if (!parse_number(w[k], &v))
        return fail(std::string(kColumns[k - 1]) + " is not a number: " + std::string(w[k]));
      nav::route_put(*image, entry(kBlocks[k - 1], leg), v);
    }
  }
  // Without a legs line the count is the highest leg row seen: rows 1, 2 and 5 give 5, and no rows
  // give 0.
  if (!legs_given) nav::route_put(*image, nav::kOffCount, highest);
  return true;
}

// Checks legs, then realign, then leg by leg through the columns, and returns the first value that
// is not usable; the spare column is read but never judged.
std::string refusal(const nav::RouteImage& image) {
  const double count = nav::route_get(image, nav::kOffCount);
  if (!usable(count)) return "legs: " + number(count);
  const double realign = nav::route_get(image, nav::kOffRealign);
  if (!usable(realign)) return "realign: " + number(realign);
  for (int leg = 1; leg <= nav::kRouteLegs; ++leg)
    for (int c = 0; c < kColumnCount; ++c) {
      const double v = nav::route_get(image, entry(kBlocks[c], leg));
      if (used_column(c) && !usable(v))
        return "leg " + std::to_string(leg) + " " + kColumns[c] + ": " + number(v);
    }
  return "";
}

namespace {

constexpr const char* kUsage =
    "usage: gaugehost routefile show FILE\n"
    "       gaugehost routefile make TEXT FILE\n";

// Exit status 2 when the file cannot be read, 1 when route_read refuses it, 0 after printing the
// table; short and long files still print, with a note first.
int show(const std::string& path, std::ostream& out, std::ostream& err) {
  // One byte more than the module reads tells a longer file.
  const auto bytes = platform::read_file(path, nav::kRouteImageBytes + 1);
  if (!bytes) {
    err << "gaugehost: cannot read " << path << "\n";
    return 2;
  }
  nav::RouteImage image{};
  nav::Route route;
  if (!nav::route_read(*bytes, image, route)) {
    // route_read gives no reason, so the bytes are copied into a zeroed image, cutting a longer
    // file and padding a shorter one with zeros, and refusal finds the first offending value.
    nav::RouteImage refused{};
    std::copy_n(bytes->begin(), std::min(bytes->size(), refused.size()), refused.begin());
    err << path << ": the module refuses this file: " << refusal(refused)
        << " (a used value must be finite and below 1e6 in magnitude)\n";
    return 1;
  }
  if (bytes->size() < nav::kRouteImageBytes)
    out << "# " << bytes->size() << " bytes: short of 4096, the module keeps the rest as it was\n";
  else if (bytes->size() > nav::kRouteImageBytes)
    out << "# longer than 4096 bytes: the module reads the first 4096\n";
  out << format_table(route);
  return 0;
}

// Each step stops the command on failure, so nothing is written unless the table parses and
// route_decode accepts the image; the leg count reported comes from that decoded route.
int make(const std::string& text_path, const std::string& path, std::ostream& out,
         std::ostream& err) {
  // A leg table is a few kilobytes; a megabyte is no table.
  constexpr std::size_t kMaxTable = 1 << 20;
  // Reading one byte past the limit tells an oversized table from one exactly at the limit.
  const auto text = platform::read_file(text_path, kMaxTable + 1);
  if (!text) {
    err << "gaugehost: cannot read " << text_path << "\n";
    return 2;
  }
  if (text->size() > kMaxTable) {
    err << text_path << ": longer than a leg table can be\n";
    return 2;
  }
  nav::RouteImage image{};
  std::string why;
  if (!parse_table(*text, &image, &why)) {
    err << text_path << ":" << why << "\n";
    return 2;
  }
  nav::Route check;
  if (!nav::route_decode(image, check)) {
    err << text_path << ": the module would refuse this route: " << refusal(image)
        << " (a used value must be finite and below 1e6 in magnitude)\n";
    return 1;
  }
  if (!platform::write_file_atomic(
          path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()))) {
    err << "gaugehost: cannot write " << path << "\n";
    return 2;
  }
  out << path << ": " << check.count << " legs\n";
  return 0;
}

}  // namespace

// args starts after "routefile": ["show", FILE], ["make", TEXT, FILE], or ["help"] alone; any
// other shape prints the usage to err and returns 2.
int command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 2 && args[0] == "show") return show(args[1], out, err);
  if (args.size() == 3 && args[0] == "make") return make(args[1], args[2], out, err);
  if (args.size() == 1 && (args[0] == "help" || args[0] == "--help")) {
    out << kUsage;
    return 0;
  }
  err << kUsage;
  return 2;
}

}  // namespace host::routefile
