// Route files for the simmers who prepare them: `gaugehost routefile`.
//
//   show FILE        the leg table of a route file, as the module reads it
//   make TEXT FILE   a route file from such a table (written crash-safe)
//
// The table is text: `#` starts a comment, `legs N` gives the number of
// legs (default: the highest leg row), `realign A` the realignment angle in
// degrees (default 0), and each leg row is the leg number 1..31 followed by
// up to ten numbers in the order of ROUTE_COLUMNS (missing ones are 0):
//
//   legs 2
//   #leg  z    len  zpu  beacon_z beacon_s map beacon_ok lur channel spare
//   1     0    120  30   0        0        0   0         10  0       0
//   2     0    100  120
//
// Both go through the module's codec (nav/route.h), so a table that `make`
// accepts is a file the module reads, and `show` prints what it would use
// (integers truncated). Exit status: 0 done, 1 the module would refuse the
// file (`show`) or the table holds such a value (`make`), 2 a usage, table
// or file error.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "nav/route.h"

namespace host::routefile {

// The column names of a leg row, in order.
inline constexpr const char* kColumns[] = {"z",         "len", "zpu",     "beacon_z", "beacon_s",
                                           "map",       "beacon_ok", "lur", "channel", "spare"};

// The leg table of a route.
std::string format_table(const nav::Route& route);

// A table's text into an image (the bytes of no field zero). False with
// "LINE: what" in `error` for text that is no table.
bool parse_table(std::string_view text, nav::RouteImage* image, std::string* error);

// Where the module refuses an image: "leg 7 zpu: nan"; empty when it reads.
std::string refusal(const nav::RouteImage& image);

// `gaugehost routefile ARGS...`; returns the exit status.
int command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace host::routefile
