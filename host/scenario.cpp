/*
 * Parses scenario scripts into Command records and runs them against a simulated host, a panel of
 * gauge modules and a world model. parse_script reads the whole text line by line, finds each verb
 * in kVerbs and has parse_command check its arguments, so one malformed line stops the script
 * before anything runs. Runner::run_text then executes the commands in order through execute, and
 * evaluate reads the values that print, expect, until, watch and record look at. A command that
 * errors ends the run with status 2; failed expectations and panel faults are counted and give
 * status 1.
 */
#include "host/scenario.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "frame/exchanger_protocol.h"
#include "frame/profile.h"
#include "frame/text.h"
#include "host/binary_files.h"
#include "host/hooks.h"
#include "host/interrupt.h"
#include "host/lexer.h"
#include "host/panel_cfg.h"
#include "host/world_math.h"
#include "host/xchg.h"
#include "platform/platform.h"
#include "sound/generated.h"
#include "sound/sound.h"
#include "twin/sound_files.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Upper bound on a frame count given to frames or sound fail, and the cap on frame counts derived
// from seconds and until.
constexpr std::int64_t kMaxFrames = 100'000'000;
// Largest hold count click accepts.
constexpr std::int64_t kMaxHold = 1'000'000;

struct VerbName {
  const char* word;
  Verb verb;
};
// parse_script matches a line's first word against these exactly; a word not listed is an unknown
// verb.
constexpr VerbName kVerbs[] = {
    {"module", Verb::kModule}, {"place", Verb::kPlace},     {"panel", Verb::kPanel},
    {"fps", Verb::kFps},       {"clock", Verb::kClock},       {"pause", Verb::kPause},     {"simrate", Verb::kSimrate},
    {"var", Verb::kVar},       {"free", Verb::kFree},       {"publish", Verb::kPublish},
    {"unpublish", Verb::kUnpublish}, {"named", Verb::kNamed}, {"file", Verb::kFile},
    {"frames", Verb::kFrames}, {"click", Verb::kClick},     {"attach", Verb::kAttach},
    {"kill", Verb::kKill},     {"print", Verb::kPrint},     {"dump", Verb::kDump},
    {"expect", Verb::kExpect},
    {"realtime", Verb::kRealtime},
    {"aircraft", Verb::kAircraft}, {"fly", Verb::kFly},       {"station", Verb::kStation},
    {"atmosphere", Verb::kAtmosphere}, {"resume", Verb::kResume}, {"event", Verb::kEvent},
    {"seconds", Verb::kSeconds},   {"echo", Verb::kEcho},
    {"route", Verb::kRoute},       {"check", Verb::kCheck},
    {"dynamics", Verb::kDynamics}, {"trim", Verb::kTrim},     {"controls", Verb::kControls},
    {"joy", Verb::kJoy},
    {"sound", Verb::kSound},
    {"wind", Verb::kWind},
    {"record", Verb::kRecord},     {"plot", Verb::kPlot},
    {"keyboard", Verb::kKeyboard},
    {"watch", Verb::kWatch},       {"until", Verb::kUntil},
    {"poke", Verb::kPoke},         {"truncate", Verb::kTruncate}, {"remove", Verb::kRemove},
};

struct WhatName {
  const char* word;
  What::Kind kind;
};
// Besides naming kinds, this table lets parse_expect and record's splitting recognise the first
// word of a WHAT.
constexpr WhatName kWhats[] = {
    {"var", What::Kind::kVar},       {"elem", What::Kind::kElem}, {"text", What::Kind::kText},
    {"hidden", What::Kind::kHidden}, {"reg", What::Kind::kReg},   {"named", What::Kind::kNamed},
    {"key", What::Kind::kKey},       {"keys", What::Kind::kKeys}, {"window", What::Kind::kWindow},
    {"slot", What::Kind::kSlot},     {"world", What::Kind::kWorld},
    {"counter", What::Kind::kCounter},
    {"sound", What::Kind::kSound},
    {"ini", What::Kind::kIni},
    {"lines", What::Kind::kLines},   {"field", What::Kind::kField},
    {"keyboard", What::Kind::kKeyboard},
    {"min", What::Kind::kMin},       {"max", What::Kind::kMax},   {"absmax", What::Kind::kAbsmax},
    {"f64", What::Kind::kF64},       {"i32", What::Kind::kI32},   {"size", What::Kind::kSize},
};

// Kinds written KIND GAUGE [E] that read an element of a gauge; evaluate resolves them through
// element_of.
bool gauge_what(What::Kind k) {
  return k == What::Kind::kElem || k == What::Kind::kText || k == What::Kind::kHidden;
}

// Words w[begin..end) joined by single spaces, used for What::text, the label that print, expect
// and plot show: ["var", "5"] gives "var 5".
std::string join(const std::vector<std::string>& w, std::size_t begin, std::size_t end) {
  std::string s;
  for (std::size_t i = begin; i < end; ++i) {
    if (i > begin) s.push_back(' ');
    s += w[i];
  }
  return s;
}

// One key message as a hook receives it.
struct KeyMessage {
  // Fields as keyboard_command passes them to deliver; down and up leave code and wparam at 0.
  int code = 0;
  std::uint32_t wparam = 0;
  std::uint32_t lparam = 0;
};

// keyboard down|up SCAN [repeat N] [alt], keyboard raw CODE WPARAM LPARAM.
bool parse_keyboard(const std::vector<std::string>& w, KeyMessage* m, std::string* error) {
  // raw takes exactly three numbers. For down and up the options after SCAN may come in any order
  // and a later repeat replaces an earlier one; a trailing "repeat" without N, or any other word,
  // fails. Every failure ends in the one usage message.
  const std::string sub = w.empty() ? std::string() : w[0];
  if (sub == "raw" && w.size() == 4) {
    const auto code = parse_integer(w[1], INT32_MIN, INT32_MAX);
    // Words of 32 bits, also written as negative numbers (two's complement).
    const auto wparam = parse_integer(w[2], INT32_MIN, UINT32_MAX);
    const auto lparam = parse_integer(w[3], INT32_MIN, UINT32_MAX);
    if (code && wparam && lparam) {
      // A negative wparam or lparam keeps its 32-bit pattern through the cast: -1 becomes
      // 4294967295.
      m->code = static_cast<int>(*code);
      m->wparam = static_cast<std::uint32_t>(*wparam);
      m->lparam = static_cast<std::uint32_t>(*lparam);
      return true;
    }
  } else if ((sub == "down" || sub == "up") && w.size() >= 2) {
    const auto scan = parse_integer(w[1], 0, 255);
    std::int64_t repeat = 1;
    bool alt = false;
    bool ok = scan.has_value();
    for (std::size_t i = 2; ok && i < w.size(); ++i) {
      if (w[i] == "alt") {
        alt = true;
      } else if (w[i] == "repeat" && i + 1 < w.size()) {
        const auto n = parse_integer(w[++i], 0, 0xFFFF);
        ok = n.has_value();
        if (ok) repeat = *n;
      } else {
        ok = false;
      }
    }
    if (ok) {
      m->code = 0;
      m->lparam = key_lparam(static_cast<std::uint32_t>(*scan), sub == "up",
                             static_cast<std::uint32_t>(repeat), alt);
      return true;
    }
  }
  *error = "keyboard takes down|up SCAN [repeat N] [alt], or raw CODE WPARAM LPARAM";
  return false;
}

// The keys of sound N KEY; sound_value reads a buffer field by these names, treating any key other
// than the first five as starts.
constexpr const char* kSoundKeys[] = {"playing", "looping", "volume", "cursor", "size", "starts"};
constexpr std::int64_t kMaxSoundIndex = 1'000'000;

// sound N KEY, sound calls OP, sound open: words [begin, end) after "sound".
bool parse_sound_what(const std::vector<std::string>& w, std::size_t begin, std::size_t end,
                      What* what, std::string* error) {
  // n counts the words after "sound": open takes none, calls one operation name, and an index in
  // 0..kMaxSoundIndex one key from kSoundKeys.
  const std::size_t n = end - begin;
  if (n == 1 && w[begin] == "open") {
    what->name = "open";
    return true;
  }
  if (n == 2 && w[begin] == "calls") {
    const auto op = sound_op(w[begin + 1]);
    if (!op) {
      *error = "sound calls takes OP (open create play stop position cursor volume status "
               "release close)";
      return false;
    }
    what->name = "calls";
    // The operation is kept as its enum value in id; sound_value casts it back to read its call
    // count.
    what->id = static_cast<std::uint32_t>(*op);
    return true;
  }
  if (n == 2) {
    const auto index = parse_integer(w[begin], 0, kMaxSoundIndex);
    bool key = false;
    for (const char* k : kSoundKeys) key = key || w[begin + 1] == k;
    if (index && key) {
      what->id = static_cast<std::uint32_t>(*index);
      what->name = w[begin + 1];
      return true;
    }
  }
  *error = "sound takes N KEY (playing looping volume cursor size starts), calls OP, or open";
  return false;
}

// Parses words [begin, end) as one WHAT.
bool parse_single_what(const std::vector<std::string>& w, std::size_t begin, std::size_t end,
                       What* out, std::string* error) {
  // The first word picks the kind by exact match in kWhats, and n counts the words after it. Each
  // kind checks n and its arguments before out is assigned, so out is left untouched when an error
  // is returned.
  if (begin >= end) {
    *error =
        "missing what to look at (var, elem, text, hidden, reg, named, key, keys, window, slot, "
        "world, counter, sound, ini, keyboard, min, max, absmax, f64, i32, size)";
    return false;
  }
  const WhatName* found = nullptr;
  for (const WhatName& n : kWhats)
    if (w[begin] == n.word) found = &n;
  if (found == nullptr) {
    *error = "unknown value '" + w[begin] + "'";
    return false;
  }
  What what;
  what.kind = found->kind;
  what.text = join(w, begin, end);
  const std::size_t n = end - begin - 1;
  if (gauge_what(what.kind)) {
    if (n < 1 || n > 2) {
      *error = std::string(found->word) + " takes GAUGE [E]";
      return false;
    }
    what.gauge = w[begin + 1];
    if (n == 2) what.element = w[begin + 2];
  } else if (what.kind == What::Kind::kCounter) {
    if (n != 2) {
      *error = "counter takes GAUGE FIELD";
      return false;
    }
    what.gauge = w[begin + 1];
    what.element = w[begin + 2];
  } else if (what.kind == What::Kind::kWorld && n >= 1 &&
             (w[begin + 1] == "xt" || w[begin + 1] == "along")) {
    // world xt|along ID [COURSE]: against a station's line.
    if (n < 2 || n > 3) {
      *error = "world " + w[begin + 1] + " takes ID [COURSE]";
      return false;
    }
    what.name = w[begin + 1];
    what.element = w[begin + 2];
    if (n == 3) {
      const auto course = parse_number(w[begin + 3]);
      // The course is accepted from 0 to 360 inclusive; NaN and infinities fail the isfinite test.
      if (!course || !std::isfinite(*course) || *course < 0.0 || *course > 360.0) {
        *error = "bad course '" + w[begin + 3] + "' (0..360, degrees magnetic)";
        return false;
      }
      what.course = *course;
    }
  } else if (what.kind == What::Kind::kWorld) {
    // world KEY, world LEGKEY N for leg N of the route, or world
    // ENGINEKEY N for engine N.
    const bool engine = n == 2 && engine_key(w[begin + 1]);
    const bool leg = n == 2 && leg_key(w[begin + 1]);
    // An engine key always names its engine (`aircraft n1` sets engine 1's).
    if (!(n == 1 && world_key(w[begin + 1]) && !engine_key(w[begin + 1])) && !leg && !engine) {
      *error = "world takes KEY (" + world_key_names() + "), LEGKEY N (" + leg_key_names() +
               ") or ENGINEKEY N (" + engine_key_names() + ", N 1..3)";
      return false;
    }
    what.name = w[begin + 1];
    if (engine) {
      const auto number = parse_integer(w[begin + 2], 1, 3);
      if (!number) {
        *error = "bad engine number '" + w[begin + 2] + "' (1..3)";
        return false;
      }
      // Engine and leg numbers share id; a plain key leaves id at 0, which evaluate uses to tell
      // it from a leg key.
      what.id = static_cast<std::uint32_t>(*number);
    } else if (leg) {
      const auto number =
          parse_integer(w[begin + 2], 1, static_cast<std::int64_t>(kMaxRoutePoints));
      if (!number) {
        *error = "bad leg number '" + w[begin + 2] + "'";
        return false;
      }
      what.id = static_cast<std::uint32_t>(*number);
    }
  } else if (what.kind == What::Kind::kSound) {
    if (!parse_sound_what(w, begin + 1, end, &what, error)) return false;
  } else if (what.kind == What::Kind::kMin || what.kind == What::Kind::kMax ||
             what.kind == What::Kind::kAbsmax) {
    if (n != 1) {
      *error = std::string(found->word) + " takes NAME (of a watch)";
      return false;
    }
    what.name = w[begin + 1];
  } else if (what.kind == What::Kind::kKeyboard) {
    if (n != 1 || (w[begin + 1] != "hooks" && w[begin + 1] != "passed")) {
      *error = "keyboard takes hooks or passed";
      return false;
    }
    what.name = w[begin + 1];
  } else if (what.kind == What::Kind::kIni) {
    if (n != 3) {
      *error = "ini takes PATH SECTION KEY";
      return false;
    }
    what.file = w[begin + 1];
    what.section = w[begin + 2];
    what.name = w[begin + 3];
  } else if (what.kind == What::Kind::kF64 || what.kind == What::Kind::kI32) {
    // f64 and i32 take exactly PATH OFFSET; any other count leaves offset empty and reports the
    // usage.
    const auto offset = n == 2 ? parse_integer(w[begin + 2], 0, static_cast<std::int64_t>(kMaxBinaryFile))
                               : std::nullopt;
    if (!offset) {
      *error = std::string(found->word) + " takes PATH OFFSET (0.." +
               std::to_string(kMaxBinaryFile) + ")";
      return false;
    }
    what.file = w[begin + 1];
    what.id = static_cast<std::uint32_t>(*offset);
  } else if (what.kind == What::Kind::kSize) {
    if (n != 1) {
      *error = "size takes PATH";
      return false;
    }
    what.file = w[begin + 1];
  } else if (what.kind == What::Kind::kLines) {
    if (n != 1) {
      *error = "lines takes PATH";
      return false;
    }
    what.file = w[begin + 1];
  } else if (what.kind == What::Kind::kField) {
    // LINE and K both count from 1, so evaluate can index lines[id - 1] and number fields from 1.
    const auto line = n == 3 ? parse_integer(w[begin + 2], 1, INT32_MAX) : std::nullopt;
    const auto k = n == 3 ? parse_integer(w[begin + 3], 1, INT32_MAX) : std::nullopt;
    if (!line || !k) {
      *error = "field takes PATH LINE K (LINE and K from 1)";
      return false;
    }
    what.file = w[begin + 1];
    what.id = static_cast<std::uint32_t>(*line);
    what.field = static_cast<std::uint32_t>(*k);
  } else if (what.kind == What::Kind::kReg || what.kind == What::Kind::kNamed) {
    if (n != 1) {
      *error = std::string(found->word) + " takes NAME";
      return false;
    }
    what.name = w[begin + 1];
  } else {
    if (n != 1) {
      *error = std::string(found->word) + " takes ID";
      return false;
    }
    std::int64_t hi = what.kind == What::Kind::kVar ? VarTable::kMaxId : 0xFFFFFFFF;
    if (what.kind == What::Kind::kSlot) hi = frame::xchg::kSlots - 1;
    const auto id = parse_integer(w[begin + 1], 0, hi);
    if (!id) {
      if (what.kind == What::Kind::kSlot)
        *error = "bad slot '" + w[begin + 1] + "' (0..117)";
      else
        *error = "bad id '" + w[begin + 1] + "'";
      return false;
    }
    what.id = static_cast<std::uint32_t>(*id);
  }
  *out = std::move(what);
  return true;
}

// Parses words [begin, end) as a WHAT, or as WHAT - WHAT (one "-" word).
bool parse_what(const std::vector<std::string>& w, std::size_t begin, std::size_t end, What* out,
                std::string* error) {
  // Splits at the only "-" word: "var 1 - var 2" parses both sides, keeps the right in left.minus
  // and labels the result with the whole text. A second "-", an empty side or a text-valued side
  // fails.
  std::size_t dash = end;
  for (std::size_t i = begin; i < end; ++i) {
    if (w[i] != "-") continue;
    if (dash != end) {
      *error = "one '-' at most: WHAT - WHAT";
      return false;
    }
    dash = i;
  }
  if (dash == end) return parse_single_what(w, begin, end, out, error);
  What left, right;
  if (!parse_single_what(w, begin, dash, &left, error)) return false;
  if (!parse_single_what(w, dash + 1, end, &right, error)) return false;
  if (left.kind == What::Kind::kText || right.kind == What::Kind::kText ||
      left.kind == What::Kind::kIni || right.kind == What::Kind::kIni ||
      left.kind == What::Kind::kField || right.kind == What::Kind::kField) {
    *error = "'-' takes numbers, not text";
    return false;
  }
  left.text = join(w, begin, end);
  // Copies of the result, as watches and recordings keep them, share this right-hand WHAT.
  left.minus = std::make_shared<const What>(std::move(right));
  *out = std::move(left);
  return true;
}

// The search starts at index 2 because every WHAT is its kind plus at least one more word, so the
// first possible operator sits there.
bool parse_expect(const std::vector<std::string>& w, Command* c, std::string* error) {
  // The operator is the first word after the WHAT's kind that is one.
  // Without one: where it belongs, for the message (two words of WHAT, three
  // for the gauge forms with an element).
  std::size_t op_at = 2;
  while (op_at < w.size() && !parse_op(w[op_at])) ++op_at;
  // Without an operator, op_at only steers the message. For "expect var 5 ! 3" it stays 2, the
  // WHAT parses and "!" is reported as an unknown operator; for "expect elem G E" a gauge kind
  // whose third word is no operator moves it to 3, and the short line gets the usage message.
  if (op_at >= w.size()) {
    op_at = 2;
    if (w.size() > 2) {
      for (const WhatName& n : kWhats) {
        if (w[0] == n.word && gauge_what(n.kind) && !parse_op(w[2])) op_at = 3;
      }
    }
  }
  if (w.size() < op_at + 2) {
    *error = "expect takes WHAT OP VALUE [TOL]";
    return false;
  }
  if (!parse_what(w, 0, op_at, &c->what, error)) return false;
  const auto op = parse_op(w[op_at]);
  if (!op) {
    *error = "unknown operator '" + w[op_at] + "' (== != < <= > >= ~)";
    return false;
  }
  c->op = *op;
  const std::string& value = w[op_at + 1];
  const std::size_t rest = w.size() - op_at - 2;
  // A difference is numeric, so only a lone text variable takes the text branch.
  const bool text_var = c->what.kind == What::Kind::kVar && !c->what.minus &&
                        is_text_var(c->what.id);
  const bool text_what = c->what.kind == What::Kind::kText ||
                         c->what.kind == What::Kind::kIni || c->what.kind == What::Kind::kField;
  if (text_what || text_var) {
    if (c->op != Op::kEq && c->op != Op::kNe) {
      *error = "text compares with == and != only";
      return false;
    }
    // An ini key or a field that is absent, or a text variable without text,
    // reads none.
    const bool absent = (c->what.kind != What::Kind::kText || text_var) && value == "none";
    c->expected = absent ? Value::none() : Value::of_text(value);
  } else if (value == "none") {
    if (c->op != Op::kEq && c->op != Op::kNe) {
      *error = "none compares with == and != only";
      return false;
    }
    c->expected = Value::none();
  } else {
    const auto v = parse_number(value);
    if (!v) {
      *error = "bad number '" + value + "'";
      return false;
    }
    c->expected = Value::of(*v);
  }
  // The words as written are kept for failure messages, with the tolerance added after them for ~.
  c->expected_text = value;
  if (c->op == Op::kNear) {
    if (rest != 1) {
      *error = "~ takes a tolerance: expect WHAT ~ VALUE TOL";
      return false;
    }
    // The tolerance must parse as a number and not be negative; 0 is allowed.
    const auto tol = parse_number(w[op_at + 2]);
    if (!tol || *tol < 0) {
      *error = "bad tolerance '" + w[op_at + 2] + "'";
      return false;
    }
    c->tolerance = *tol;
    c->expected_text += " " + w[op_at + 2];
  } else if (rest != 0) {
    *error = "unexpected '" + w[op_at + 2] + "' after the value";
    return false;
  }
  return true;
}

// Options are taken off the end so the gauge and area stay positional: "click G A right hold 5"
// takes hold 5, then right, leaving gauge G and area A. A first word "hold" is refused, so "click
// hold 5" cannot name a gauge.
bool parse_click(const std::vector<std::string>& w, Command* c, std::string* error) {
  std::size_t end = w.size();
  if (end == 0) {
    *error = "click takes GAUGE [AREA] [left|right] [hold N]";
    return false;
  }
  if (end >= 3 && w[end - 2] == "hold") {
    const auto n = parse_integer(w[end - 1], 1, kMaxHold);
    if (!n) {
      *error = "bad hold count '" + w[end - 1] + "'";
      return false;
    }
    c->count = static_cast<std::uint64_t>(*n);
    end -= 2;
  }
  // The button defaults to left; count is set only when hold is given.
  c->button = frame::kMouseLeft;
  if (end >= 2 && (w[end - 1] == "left" || w[end - 1] == "right")) {
    c->button = w[end - 1] == "left" ? frame::kMouseLeft : frame::kMouseRight;
    --end;
  }
  if (end < 1 || end > 2 || w[0] == "hold") {
    *error = "click takes GAUGE [AREA] [left|right] [hold N]";
    return false;
  }
  if (end == 2) c->area = w[1];
  return true;
}

// True when w holds lo to hi words inclusive; otherwise the usage text becomes the error.
bool want(const std::vector<std::string>& w, std::size_t lo, std::size_t hi, const char* usage,
          std::string* error) {
  if (w.size() >= lo && w.size() <= hi) return true;
  *error = usage;
  return false;
}

// sound device recording|system, fail OP [N], cursor N BYTES, files,
// trace on|off.
bool parse_sound_command(const std::vector<std::string>& w, Command* c, std::string* error) {
  // Each subcommand needs its exact word count. device system and trace on set flag; fail keeps
  // its operation in id and a call count in count, 1 by default; cursor keeps N in id and BYTES in
  // number.
  const std::string sub = w.empty() ? std::string() : w[0];
  if (sub == "device" && w.size() == 2 && (w[1] == "recording" || w[1] == "system")) {
    c->flag = w[1] == "system";
    return true;
  }
  if (sub == "trace" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
    c->flag = w[1] == "on";
    return true;
  }
  if (sub == "files" && w.size() == 1) return true;
  if (sub == "fail" && (w.size() == 2 || w.size() == 3)) {
    const auto op = sound_op(w[1]);
    if (!op || !can_fail(*op)) {
      *error = "sound fail takes OP (open create play stop position cursor volume status) [N]";
      return false;
    }
    c->id = static_cast<std::uint32_t>(*op);
    c->count = 1;
    if (w.size() == 3) {
      const auto n = parse_integer(w[2], 1, kMaxFrames);
      if (!n) {
        *error = "bad call count '" + w[2] + "'";
        return false;
      }
      c->count = static_cast<std::uint64_t>(*n);
    }
    return true;
  }
  if (sub == "cursor" && w.size() == 3) {
    const auto n = parse_integer(w[1], 0, kMaxSoundIndex);
    const auto bytes = parse_integer(w[2], 0, 0xFFFFFFFF);
    if (!n || !bytes) {
      *error = "sound cursor takes N BYTES";
      return false;
    }
    c->id = static_cast<std::uint32_t>(*n);
    c->number = static_cast<double>(*bytes);
    return true;
  }
  *error = "sound takes device recording|system, fail OP [N], cursor N BYTES, files, or "
           "trace on|off";
  return false;
}

// lo and hi themselves are accepted; out is written only on success.
bool number_arg(const std::string& word, double lo, double hi, double* out, std::string* error) {
  const auto v = parse_number(word);
  if (!v || *v < lo || *v > hi) {
    *error = "bad number '" + word + "'";
    return false;
  }
  *out = *v;
  return true;
}

bool id_arg(const std::string& word, std::uint32_t* out, std::string* error) {
  const auto v = parse_integer(word, 0, VarTable::kMaxId);
  if (!v) {
    *error = "bad variable id '" + word + "'";
    return false;
  }
  *out = static_cast<std::uint32_t>(*v);
  return true;
}

// Checks each verb's arguments when the script is parsed, so a bad line fails before any command
// runs. Values execute needs ready-made go into number, id, count, flag, area, what or whats; the
// words themselves are kept in c->args for execute and for the verbs that parse again at run time.
bool parse_command(Verb verb, std::vector<std::string> w, Command* c, std::string* error) {
  c->verb = verb;
  constexpr double kBig = 1e300;
  switch (verb) {
    case Verb::kModule:
      if (!want(w, 1, 1, "module takes NAME", error)) return false;
      // A module is given by name: an empty word, or one holding '/' or '\', fails; panel_.load
      // looks the name up in modules_dir.
      if (w[0].empty() || w[0].find_first_of("/\\") != std::string::npos) {
        *error = "module takes a name, not a path: '" + w[0] + "'";
        return false;
      }
      break;
    case Verb::kPlace:
      if (!want(w, 1, 100000, "place takes GAUGE [GAUGE ...]", error)) return false;
      break;
    case Verb::kPanel:
      if (!want(w, 1, 1, "panel takes FILE", error)) return false;
      break;
    case Verb::kFps:
      if (!want(w, 1, 1, "fps takes N", error)) return false;
      if (!number_arg(w[0], 1e-9, TimeModel::kMaxFps, &c->number, error)) return false;
      break;
    // "07:30:05" gives 7 * 3600 + 30 * 60 + 5 = 27005 seconds. The length of 8 and the colon
    // positions keep each field at two characters, and a match for %c (a return of 4) would mean
    // trailing text.
    case Verb::kClock: {
      // clock HH:MM:SS, the time of day.
      int h = -1, m = -1, sec = -1;
      char tail = 0;
      const bool ok = w.size() == 1 && w[0].size() == 8 &&
                      std::sscanf(w[0].c_str(), "%2d:%2d:%2d%c", &h, &m, &sec, &tail) == 3 &&
                      w[0][2] == ':' && w[0][5] == ':';
      if (!ok || h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) {
        *error = "clock takes HH:MM:SS (00:00:00..23:59:59)";
        return false;
      }
      c->number = h * 3600.0 + m * 60.0 + sec;
      break;
    }
    case Verb::kPause: {
      if (!want(w, 0, 1, "pause takes 0 or 1, or nothing", error)) return false;
      // A bare pause pauses.
      if (w.empty()) {
        c->flag = true;
        break;
      }
      const auto v = parse_integer(w[0], 0, 1);
      if (!v) {
        *error = "pause takes 0 or 1";
        return false;
      }
      c->flag = *v == 1;
      break;
    }
    case Verb::kSimrate:
      if (!want(w, 1, 1, "simrate takes X", error)) return false;
      if (!number_arg(w[0], 0, TimeModel::kMaxSimRate, &c->number, error)) return false;
      break;
    case Verb::kVar:
      if (!want(w, 2, 2, "var takes ID VALUE", error)) return false;
      if (!id_arg(w[0], &c->id, error)) return false;
      // Whatever the simulator could hand a module, NaN and infinities too.
      if (const auto v = parse_host_value(w[1])) {
        c->number = *v;
      } else {
        *error = "bad value '" + w[1] + "' (a number, nan, inf or -inf)";
        return false;
      }
      break;
    case Verb::kFree:
      if (!want(w, 1, 1, "free takes ID", error)) return false;
      if (!id_arg(w[0], &c->id, error)) return false;
      break;
    case Verb::kPublish: {
      if (!want(w, 3, 3, "publish takes NAME TYPE VALUE", error)) return false;
      const auto type = parse_integer(w[1], 0, 0xFF);
      if (!type || (*type != frame::kVarDouble && *type != frame::kVarFlag &&
                    *type != frame::kVarInt)) {
        *error = "publish type must be 0x21, 0x22 or 0x14: '" + w[1] + "'";
        return false;
      }
      // The variable type travels to execute in id; only the three frame variable types pass.
      c->id = static_cast<std::uint32_t>(*type);
      // As var: whatever another module could store there.
      if (const auto v = parse_host_value(w[2])) {
        c->number = *v;
      } else {
        *error = "bad value '" + w[2] + "' (a number, nan, inf or -inf)";
        return false;
      }
      break;
    }
    case Verb::kUnpublish:
      if (!want(w, 1, 1, "unpublish takes NAME", error)) return false;
      break;
    case Verb::kNamed:
      if (!want(w, 2, 2, "named takes NAME VALUE", error)) return false;
      if (!number_arg(w[1], -kBig, kBig, &c->number, error)) return false;
      break;
    case Verb::kFile:
      if (!want(w, 1, 1000000, "file takes PATH LINE...", error)) return false;
      break;
    // poke is fully checked here; binary_file reads the same words again when the command runs.
    case Verb::kPoke: {
      if (!want(w, 4, 1000000, "poke takes PATH f64|i32 OFFSET VALUE...", error)) return false;
      const auto type = binary_type(w[1]);
      if (!type) {
        *error = "poke takes a type f64 or i32, not '" + w[1] + "'";
        return false;
      }
      if (!parse_integer(w[2], 0, static_cast<std::int64_t>(kMaxBinaryFile))) {
        *error = "bad offset '" + w[2] + "' (0.." + std::to_string(kMaxBinaryFile) + ")";
        return false;
      }
      for (std::size_t i = 3; i < w.size(); ++i) {
        // f64: any double a file could hold; i32: a whole number in its range.
        const bool ok = *type == BinaryType::kF64
                            ? parse_host_value(w[i]).has_value()
                            : parse_integer(w[i], INT32_MIN, INT32_MAX).has_value();
        if (!ok) {
          *error = "bad " + w[1] + " value '" + w[i] + "'";
          return false;
        }
      }
      break;
    }
    case Verb::kTruncate:
      if (!want(w, 2, 2, "truncate takes PATH SIZE", error)) return false;
      if (!parse_integer(w[1], 0, static_cast<std::int64_t>(kMaxBinaryFile))) {
        *error = "bad size '" + w[1] + "' (0.." + std::to_string(kMaxBinaryFile) + ")";
        return false;
      }
      break;
    case Verb::kRemove:
      if (!want(w, 1, 1, "remove takes PATH", error)) return false;
      break;
    case Verb::kFrames: {
      if (!want(w, 1, 1, "frames takes N", error)) return false;
      // frames 0 is accepted and still reaches the panel as a run of zero frames.
      const auto n = parse_integer(w[0], 0, kMaxFrames);
      if (!n) {
        *error = "bad frame count '" + w[0] + "'";
        return false;
      }
      c->count = static_cast<std::uint64_t>(*n);
      break;
    }
    case Verb::kClick:
      if (!parse_click(w, c, error)) return false;
      break;
    case Verb::kAttach:
      if (!want(w, 1, 1, "attach takes GAUGE or all", error)) return false;
      break;
    case Verb::kKill:
      if (!want(w, 0, 0, "kill takes nothing", error)) return false;
      break;
    case Verb::kPrint:
      if (!parse_what(w, 0, w.size(), &c->what, error)) return false;
      break;
    case Verb::kDump:
      if (!want(w, 1, 2, "dump takes GAUGE, named [PREFIX] or slots", error)) return false;
      // Two words are allowed only as named PREFIX; slots and a gauge take one.
      if (w.size() == 2 && w[0] != "named") {
        *error = "dump takes GAUGE, named [PREFIX] or slots";
        return false;
      }
      break;
    case Verb::kEcho:
      break;
    case Verb::kExpect:
      if (!parse_expect(w, c, error)) return false;
      break;
    case Verb::kWatch:
      if (w.size() < 2) {
        *error = "watch takes NAME WHAT or NAME off";
        return false;
      }
      c->area = w[0];
      if (w.size() == 2 && w[1] == "off") {
        c->flag = true;
        break;
      }
      if (!parse_what(w, 1, w.size(), &c->what, error)) return false;
      // A watch keeps a numeric minimum and maximum, so text kinds are refused.
      if (c->what.kind == What::Kind::kText || c->what.kind == What::Kind::kIni ||
          c->what.kind == What::Kind::kField) {
        *error = "watch takes a number, not text";
        return false;
      }
      break;
    case Verb::kUntil: {
      // until WHAT OP VALUE [max T]: at most T simulated seconds (600).
      std::vector<std::string> cond = w;
      c->number = 600.0;
      // max T counts only as the last two words and is cut off before parse_expect: "until var 5 >
      // 10 max 30" waits at most 30 seconds for "var 5 > 10".
      if (cond.size() >= 2 && cond[cond.size() - 2] == "max") {
        if (!number_arg(cond.back(), 0, 1e8, &c->number, error)) return false;
        cond.resize(cond.size() - 2);
      }
      if (!parse_expect(cond, c, error)) {
        *error = "until takes WHAT OP VALUE [TOL] [max T]: " + *error;
        return false;
      }
      break;
    }
    // The world verbs are parsed here only to report errors early: the results are dropped and
    // world_command parses c.args again when the command runs.
    case Verb::kAircraft: {
      std::vector<Setting> settings;
      if (!parse_aircraft(w, &settings, error)) return false;
      break;
    }
    case Verb::kFly: {
      FlyTargets targets;
      if (!parse_fly(w, &targets, error)) return false;
      break;
    }
    case Verb::kStation: {
      Station station;
      if (!parse_station(w, &station, error)) return false;
      break;
    }
    case Verb::kAtmosphere: {
      AtmosphereSettings settings;
      if (!parse_atmosphere(w, &settings, error)) return false;
      break;
    }
    case Verb::kWind: {
      std::optional<WindLayer> layer;
      if (!parse_wind(w, &layer, error)) return false;
      break;
    }
    case Verb::kRecord: {
      if (w.empty()) {
        *error = "record takes WHAT ... or off";
        return false;
      }
      // record off leaves whats empty, which Runner::record takes as stopping the recording.
      if (w.size() == 1 && w[0] == "off") break;
      // A WHAT begins at each word naming a kind, unless it follows '-'
      // (WHAT - WHAT).
      std::size_t begin = 0;
      // A new WHAT starts at each kind word not preceded by "-": "var 1 var 2 - var 3" splits at
      // the second "var" into "var 1" and "var 2 - var 3", since the third "var" follows "-". The
      // final pass with i == w.size() parses the last WHAT.
      for (std::size_t i = 1; i <= w.size(); ++i) {
        const bool starts =
            i < w.size() && w[i - 1] != "-" &&
            std::any_of(std::begin(kWhats), std::end(kWhats),
                        [&](const WhatName& n) { return w[i] == n.word; });
        if (i < w.size() && !starts) continue;
        What what;
        if (!parse_what(w, begin, i, &what, error)) return false;
        c->whats.push_back(std::move(what));
        begin = i;
      }
      break;
    }
    case Verb::kPlot:
      if (w.empty()) {
        *error = "plot takes FILE [TITLE]";
        return false;
      }
      break;
    case Verb::kResume:
      if (!want(w, 0, 0, "resume takes nothing", error)) return false;
      break;
    case Verb::kEvent: {
      if (!want(w, 2, 2, "event takes ID VALUE", error)) return false;
      const auto id = parse_integer(w[0], 0, 0xFFFFFFFF);
      const auto value = parse_integer(w[1], -0x80000000LL, 0xFFFFFFFF);
      if (!id || !value) {
        *error = "event takes an integer ID and VALUE (a negative value as 32-bit two's "
                 "complement)";
        return false;
      }
      c->id = static_cast<std::uint32_t>(*id);
      // The value keeps its 32-bit pattern in number: -1 becomes 4294967295, which world_command
      // casts back to the same word.
      c->number = static_cast<double>(static_cast<std::uint32_t>(*value & 0xFFFFFFFF));
      break;
    }
    case Verb::kRoute: {
      Route route;
      if (!parse_route(w, &route, error)) return false;
      break;
    }
    case Verb::kSeconds:
      if (!want(w, 1, 1, "seconds takes T", error)) return false;
      if (!number_arg(w[0], 0, 1e8, &c->number, error)) return false;
      break;
    case Verb::kDynamics:
      if (!want(w, 1, 1, "dynamics takes on or off", error)) return false;
      if (w[0] != "on" && w[0] != "off") {
        *error = "dynamics takes on or off, not '" + w[0] + "'";
        return false;
      }
      c->flag = w[0] == "on";
      break;
    case Verb::kTrim:
      if (!want(w, 0, 0, "trim takes nothing", error)) return false;
      break;
    case Verb::kControls: {
      ControlSettings settings;
      if (!parse_controls(w, &settings, error)) return false;
      break;
    }
    case Verb::kCheck:
      if (!want(w, 1, 1, "check takes on or off", error)) return false;
      if (w[0] != "on" && w[0] != "off") {
        *error = "check takes on or off, not '" + w[0] + "'";
        return false;
      }
      c->flag = w[0] == "on";
      break;
    case Verb::kJoy: {
      JoyCommand joy;
      if (!parse_joy(w, &joy, error)) return false;
      break;
    }
    case Verb::kSound:
      if (!parse_sound_command(w, c, error)) return false;
      break;
    case Verb::kKeyboard: {
      KeyMessage m;
      if (!parse_keyboard(w, &m, error)) return false;
      break;
    }
    case Verb::kRealtime:
      if (!want(w, 1, 1, "realtime takes on or off", error)) return false;
      if (w[0] != "on" && w[0] != "off") {
        *error = "realtime takes on or off, not '" + w[0] + "'";
        return false;
      }
      c->flag = w[0] == "on";
      break;
  }
  // The words are moved in last, after every check above has read them.
  c->args = std::move(w);
  return true;
}

// A path below the simulator folder: backslashes are separators, a leading
// separator is dropped, and no component may climb out.
// The lines of a text file: LF or CR LF ends one; a last line without an
// end counts too.
std::vector<std::string_view> text_lines(std::string_view data) {
  // "a\r\nb" gives ["a", "b"], and "a\n" gives ["a"] with no empty line after it; empty data gives
  // no lines.
  std::vector<std::string_view> out;
  while (!data.empty()) {
    const std::size_t nl = data.find('\n');
    std::string_view line = data.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    data.remove_prefix(nl + 1);
  }
  return out;
}

// "\gauges\x.ini" becomes "gauges/x.ini"; "a/../b", a path ending in a separator and one made only
// of separators are refused, and out is left as it was.
bool sim_relative(const std::string& given, std::string* out) {
  std::string p = given;
  for (char& ch : p)
    if (ch == '\\') ch = '/';
  while (!p.empty() && p.front() == '/') p.erase(0, 1);
  if (p.empty() || p.back() == '/') return false;
  for (const auto& part : fs::path(p))
    if (part == "..") return false;
  *out = p;
  return true;
}

// Opens the window of calls that `key`, `keys` and `sound calls` look at.
void begin_calls(Host& h) {
  // Called before a command runs frames or sends a click, key, attach, kill or late placement, so
  // key, keys and sound calls count only what that command caused.
  h.keys().begin();
  h.recorder().begin();
}

// Slot n of the run's exchanger block, read as an outside program would but
// without its guard; 0 while there is no block.
double slot_value(std::uint32_t n) {
  return xchg::peek_slot(hooks::name_suffix(), static_cast<int>(n)).value_or(0.0);
}

// What print adds to a slot of a block that does not exist.
std::string slot_note(const What& w) {
  if (w.kind != What::Kind::kSlot) return {};
  if (xchg::peek_slot(hooks::name_suffix(), static_cast<int>(w.id))) return {};
  return " (no exchanger block)";
}

// What an icon shows for its reading: picture n of its series, or nothing.
std::string shown_picture(const ElementInfo& e, const Reading& r) {
  // !(v < count) also catches NaN. With 4 pictures, 2.7 shows "picture 2" and 4 shows "beyond 4
  // pictures".
  const auto* icon = reinterpret_cast<const frame::IconElement*>(e.record);
  const double v = r.v[0];
  if (v < 0.0) return "nothing";
  if (!(v < static_cast<double>(icon->picture_count)))
    return "beyond " + std::to_string(icon->picture_count) + " pictures";
  return "picture " + std::to_string(static_cast<std::uint32_t>(v));
}

}  // namespace

// All or nothing: out is replaced only when every line parses, and an error names its 1-based
// line. Each Command keeps its line so run-time messages point back to it.
bool parse_script(std::string_view text, std::vector<Command>* out, std::string* error) {
  std::vector<Command> commands;
  std::vector<std::string> words;
  int line_no = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_no;
    std::string why;
    if (!split_line(line, &words, &why)) {
      *error = std::to_string(line_no) + ": " + why;
      return false;
    }
    if (words.empty()) continue;
    const VerbName* verb = nullptr;
    for (const VerbName& v : kVerbs)
      if (words[0] == v.word) verb = &v;
    if (verb == nullptr) {
      *error = std::to_string(line_no) + ": unknown verb '" + words[0] + "'";
      return false;
    }
    Command c;
    c.line = line_no;
    if (!parse_command(verb->verb, std::vector<std::string>(words.begin() + 1, words.end()), &c,
                       &why)) {
      *error = std::to_string(line_no) + ": " + why;
      return false;
    }
    commands.push_back(std::move(c));
  }
  *out = std::move(commands);
  return true;
}

// Runner ---------------------------------------------------------------------

Runner::Runner(RunOptions options) : opt_(std::move(options)), panel_(host_) {
  // The world is always there: a scenario that places nothing still flies.
  host_.set_world(&world_);
  // The world's variables are published before any command, so a script can read them without a
  // world command first.
  world_.publish(host_.vars());
  panel_.set_strict(opt_.strict);
}

std::string Runner::where(const Command& c) const {
  // The prefix of every run-time message: "NAME:LINE: ".
  return name_ + ":" + std::to_string(c.line) + ": ";
}

bool Runner::error(const Command& c, const std::string& what) {
  // out is flushed first so the message follows any printed output when both streams share a
  // terminal. Returning false lets callers write `return error(c, ...)`.
  opt_.out->flush();
  *opt_.err << where(c) << what << "\n";
  return false;
}

void Runner::report_faults(const Command& c) {
  // Each fault the panel collected counts as one failure, reported against the command that was
  // running; the run goes on.
  for (const std::string& f : panel_.take_faults()) {
    ++failures_;
    opt_.out->flush();
    *opt_.err << where(c) << "FAULT: " << f << "\n";
  }
}

int Runner::run_file(const std::string& path) {
  const auto text = platform::read_file(path);
  if (!text) {
    *opt_.err << path << ": cannot read the script\n";
    return 2;
  }
  const fs::path folder = fs::path(path).parent_path();
  // load_panel resolves relative panel paths against this folder; a bare file name gives ".".
  return run_text(*text, path, folder.empty() ? std::string(".") : folder.string());
}

int Runner::run_text(std::string_view text, const std::string& name, const std::string& folder) {
  name_ = name;
  folder_ = folder;
  failures_ = 0;
  std::vector<Command> commands;
  std::string why;
  // The whole script is parsed before the first command runs, so a syntax error anywhere runs
  // nothing and returns 2.
  if (!parse_script(text, &commands, &why)) {
    *opt_.err << name_ << ":" << why << "\n";
    return 2;
  }
  bool ok = true;
  for (const Command& c : commands) {
    ok = execute(c);
    // A call into a slot of the service table with no service behind it
    // stops the run, whichever command made it.
    if (ok && !host_.fault().empty()) ok = error(c, host_.fault());
    // Faults and sound changes are reported after every command, also after a failing one, before
    // the loop stops.
    report_faults(c);
    report_sound_changes();
    if (!ok) break;
  }
  // The benchmark runs only after a script that ended without error.
  if (ok && opt_.bench_frames > 0) ok = bench();
  // A fault seen before finish has already stopped the run; only one first raised by panel_.finish
  // gets the "at the end" message, and it still makes the run an error.
  const bool faulted = !host_.fault().empty();
  panel_.finish();
  opt_.out->flush();
  if (ok && !faulted && !host_.fault().empty()) {
    *opt_.err << name_ << ": at the end: " << host_.fault() << "\n";
    ok = false;
  }
  // 2 for a script or run error, 1 when only expectations, until conditions or faults failed, 0
  // otherwise.
  if (!ok) return 2;
  return failures_ > 0 ? 1 : 0;
}

GaugeModel* Runner::gauge_of(const Command& c, const std::string& ref) {
  std::string why;
  // On failure the reason is reported at once, so callers only return false.
  GaugeModel* g = panel_.resolve(ref, &why);
  if (g == nullptr) error(c, why);
  return g;
}

bool Runner::element_of(const Command& c, const What& w, GaugeModel** gauge, std::size_t* index,
                        Axis* axis) {
  GaugeModel* g = gauge_of(c, w.gauge);
  if (g == nullptr) return false;
  *axis = Axis::kMain;
  std::size_t i = find_element(*g, w.element);
  // An axis suffix is tried only when the whole name is no element: "needle.x" reads the X axis of
  // element "needle", unless an element is itself called "needle.x".
  if (i == GaugeModel::npos && !w.element.empty()) {
    // E.x, E.y, E.rot: one axis of a slider, moving image or sprite.
    static constexpr std::pair<const char*, Axis> kAxes[] = {
        {".x", Axis::kX}, {".y", Axis::kY}, {".rot", Axis::kRot}};
    for (const auto& [suffix, a] : kAxes) {
      const std::string_view s(suffix);
      if (w.element.size() > s.size() && w.element.ends_with(s)) {
        i = find_element(*g, std::string_view(w.element).substr(0, w.element.size() - s.size()));
        *axis = a;
        break;
      }
    }
  }
  if (i == GaugeModel::npos) {
    if (w.element.empty())
      return error(c, "gauge " + g->qualified() + " has no element with a value");
    return error(c, "gauge " + g->qualified() + " has no element '" + w.element + "' (" +
                        std::to_string(g->elements.size()) + " elements)");
  }
  *gauge = g;
  *index = i;
  return true;
}

bool Runner::evaluate(const Command& c, const What& w, Value* out) {
  // Both sides are read alone and subtracted: 7 and 3 give 4. none on either side gives none, and
  // a text side is an error.
  if (w.minus) {
    What left = w;
    left.minus.reset();
    Value a, b;
    if (!evaluate(c, left, &a) || !evaluate(c, *w.minus, &b)) return false;
    if (a.kind == Value::Kind::kNone || b.kind == Value::Kind::kNone) {
      *out = Value::none();
    } else if (a.kind != Value::Kind::kNumber || b.kind != Value::Kind::kNumber) {
      return error(c, "'-' takes numbers");
    } else {
      *out = Value::of(a.number - b.number);
    }
    return true;
  }
  switch (w.kind) {
    case What::Kind::kVar:
      if (is_text_var(w.id)) {
        const char* t = host_.vars().text(w.id);
        *out = t != nullptr ? Value::of_text(t) : Value::none();
        return true;
      }
      *out = Value::of(host_.vars().get(w.id));
      return true;
    case What::Kind::kReg: {
      const auto v = host_.names().read(w.name);
      *out = v ? Value::of(*v) : Value::none();
      return true;
    }
    case What::Kind::kNamed: {
      const auto v = host_.names().named(w.name);
      *out = v ? Value::of(*v) : Value::none();
      return true;
    }
    case What::Kind::kKey: {
      // The value word read signed, as `event` takes it: -16384, not 4294950912.
      const auto v = host_.keys().last(w.id);
      *out = v ? Value::of(static_cast<double>(static_cast<std::int32_t>(*v))) : Value::none();
      return true;
    }
    case What::Kind::kKeys:
      *out = Value::of(static_cast<double>(host_.keys().count(w.id)));
      return true;
    case What::Kind::kWindow:
      *out = Value::of(host_.windows().open(w.id) ? 1.0 : 0.0);
      return true;
    case What::Kind::kSlot:
      *out = Value::of(slot_value(w.id));
      return true;
    case What::Kind::kWorld: {
      // xt and along compare the aircraft with a station's line.
      if (w.name == "xt" || w.name == "along") return station_line_value(c, w, out);
      if (const auto key = engine_key(w.name)) {
        *out = Value::of(world_.engine_value(*key, static_cast<int>(w.id)).value_or(0.0));
        return true;
      }
      // parse_single_what gives a plain world key id 0 and a leg key its leg from 1, so id 0 here
      // means a plain key and world_key holds a value for it.
      if (w.id == 0) {
        *out = Value::of(world_.value(*world_key(w.name)));
        return true;
      }
      const auto v = world_.leg_value(*leg_key(w.name), static_cast<int>(w.id));
      // A leg beyond the route is an error naming how many legs the route has.
      if (!v)
        return error(c, "the route has no leg " + std::to_string(w.id) + " (" +
                            std::to_string(world_.route().legs()) + " legs)");
      *out = Value::of(*v);
      return true;
    }
    case What::Kind::kMin:
    case What::Kind::kMax:
    case What::Kind::kAbsmax: {
      const auto it = std::find_if(watches_.begin(), watches_.end(),
                                   [&](const Watch& x) { return x.name == w.name; });
      if (it == watches_.end()) return error(c, "no watch named '" + w.name + "'");
      // any stays false until a finite number was sampled, and until then min, max and absmax read
      // none.
      if (!it->any) {
        *out = Value::none();
      } else if (w.kind == What::Kind::kMin) {
        *out = Value::of(it->min);
      } else if (w.kind == What::Kind::kMax) {
        *out = Value::of(it->max);
      } else {
        *out = Value::of(std::max(std::fabs(it->min), std::fabs(it->max)));
      }
      return true;
    }
    case What::Kind::kCounter:
      return counter_value(c, w, out);
    case What::Kind::kSound:
      return sound_value(c, w, out);
    case What::Kind::kKeyboard:
      *out = Value::of(w.name == "hooks" ? static_cast<double>(host_.keyboard().hooks())
                                         : static_cast<double>(host_.keyboard().passed()));
      return true;
    case What::Kind::kIni: {
      std::string relative;
      if (!sim_relative(w.file, &relative))
        return error(c, "ini path must lie below the simulator folder: '" + w.file + "'");
      // The value as the modules' profile reader gives it, whole.
      const frame::Profile p = frame::Profile::load(platform::module_path(relative));
      constexpr std::size_t kWhole = 1 << 16;
      *out = p.has(w.section, w.name) ? Value::of_text(p.get(w.section, w.name, "", kWhole))
                                      : Value::none();
      return true;
    }
    case What::Kind::kF64:
    case What::Kind::kI32:
    case What::Kind::kSize: {
      std::string relative;
      if (!sim_relative(w.file, &relative))
        return error(c, "path must lie below the simulator folder: '" + w.file + "'");
      const std::string path = platform::module_path(relative);
      if (w.kind == What::Kind::kSize) {
        *out = Value::of(static_cast<double>(binary_file_size(path)));
        return true;
      }
      const auto v = peek_file(
          path, w.kind == What::Kind::kF64 ? BinaryType::kF64 : BinaryType::kI32, w.id);
      *out = v ? Value::of(*v) : Value::none();
      return true;
    }
    case What::Kind::kLines:
    case What::Kind::kField: {
      std::string relative;
      if (!sim_relative(w.file, &relative))
        return error(c, w.text + ": the path must lie below the simulator folder");
      const auto data = platform::read_file(platform::module_path(relative));
      // An unreadable file reads none for both lines and field.
      if (!data) {
        *out = Value::none();
        return true;
      }
      const std::vector<std::string_view> lines = text_lines(*data);
      if (w.kind == What::Kind::kLines) {
        *out = Value::of(static_cast<double>(lines.size()));
        return true;
      }
      *out = Value::none();
      // A line past the end, or a field past the last tab, reads none. For the line "a\tb\tc", K =
      // 2 reads "b" and K = 4 reads none.
      if (w.id > lines.size()) return true;
      std::string_view rest = lines[w.id - 1];
      for (std::uint32_t k = 1;; ++k) {
        const std::size_t tab = rest.find('\t');
        if (k == w.field) {
          *out = Value::of_text(std::string(rest.substr(0, tab)));
          return true;
        }
        if (tab == std::string_view::npos) return true;
        rest.remove_prefix(tab + 1);
      }
    }
    case What::Kind::kElem:
    case What::Kind::kText:
    case What::Kind::kHidden:
      break;
  }
  GaugeModel* g = nullptr;
  std::size_t i = 0;
  Axis axis = Axis::kMain;
  if (!element_of(c, w, &g, &i, &axis)) return false;
  const ElementInfo& e = g->elements[i];
  if (w.kind == What::Kind::kHidden) {
    *out = Value::of(panel_.hidden(*g, i) ? 1.0 : 0.0);
    return true;
  }
  const std::vector<Reading>& readings = panel_.readings(*g);
  if (w.kind == What::Kind::kText) {
    if (e.kind != frame::kString)
      return error(c, "element " + std::to_string(i) + " of " + g->qualified() + " is a " +
                          kind_name(e.kind) + ", not a string");
    *out = Value::of_text(panel_.text(*g, i));
    return true;
  }
  double v = 0.0;
  if (!reading_value(readings[i], axis, &v))
    return error(c, "element " + std::to_string(i) + " of " + g->qualified() + " (" +
                        kind_name(e.kind) + ") has no such value");
  *out = Value::of(v);
  return true;
}

// A drum counter's drums are moving images FIELD_d0 (lowest) upward; the
// lowest shows the count modulo 1000, each higher one a digit (x 100) of the
// thousands upward, rolling on with the lowest at a carry. The count is the
// lowest drum's value plus the whole digits of the others. A counter split
// by sign has a FIELD_pos and a FIELD_neg counter: their difference.
bool Runner::counter_value(const Command& c, const What& w, Value* out) {
  // Example: _d0 reads 523 and _d1 reads 250, so floor(250 / 100) * 1000 = 2000 is added for 2523;
  // a _d2 of 100 would add 1 * 10000. At most 8 drums are read, and a missing or non-finite
  // reading counts 0.
  GaugeModel* g = gauge_of(c, w.gauge);
  if (g == nullptr) return false;
  const std::vector<Reading>& readings = panel_.readings(*g);
  auto count = [&](const std::string& field, double* value) {
    double n = 0.0;
    double place = 1000.0;
    int drums = 0;
    constexpr int kMaxDrums = 8;
    for (int k = 0; k < kMaxDrums; ++k) {
      const std::size_t i = find_element(*g, field + "_d" + std::to_string(k));
      if (i == GaugeModel::npos) break;
      double v = 0.0;
      if (!reading_value(readings[i], Axis::kMain, &v) || !std::isfinite(v)) v = 0.0;
      if (k == 0) {
        n = v;
      } else {
        n += std::floor(v / 100.0) * place;
        place *= 10.0;
      }
      ++drums;
    }
    *value = n;
    return drums > 0;
  };
  double pos = 0.0, neg = 0.0;
  // The split form needs both FIELD_pos_d0 and FIELD_neg_d0; otherwise the plain FIELD_d0 counter
  // is tried.
  if (count(w.element + "_pos", &pos) && count(w.element + "_neg", &neg)) {
    *out = Value::of(pos - neg);
    return true;
  }
  double n = 0.0;
  if (!count(w.element, &n))
    return error(c, "gauge " + g->qualified() + " has no drum counter '" + w.element + "' (" +
                        w.element + "_d0, or " + w.element + "_pos_d0 and " + w.element +
                        "_neg_d0)");
  *out = Value::of(n);
  return true;
}

bool Runner::load_panel(const Command& c, const std::string& file) {
  // An absolute path is used as given; a relative one lies beside the script.
  const fs::path path = fs::path(file).is_absolute() ? fs::path(file) : fs::path(folder_) / file;
  const auto text = platform::read_file(path.string());
  if (!text) return error(c, "cannot read panel file " + path.string());
  std::vector<PanelEntry> entries;
  std::string why;
  if (!parse_panel_cfg(*text, &entries, &why)) return error(c, path.string() + ":" + why);
  for (const PanelEntry& e : entries) {
    // A module is loaded on first use. One whose file is absent from modules_dir only skips its
    // gauge with a message, while a gauge missing from a loaded module is an error.
    const LoadedModule* m = panel_.module(e.module);
    if (m == nullptr) {
      // Stock gauges of the simulator are not ours to run: skip them.
      if (!fs::exists(module_file(opt_.modules_dir, e.module))) {
        opt_.out->flush();
        *opt_.err << where(c) << path.string() << ":" << e.line << ": no module " << e.module
                  << " in " << opt_.modules_dir << ", " << e.gauge << " skipped\n";
        continue;
      }
      if (!panel_.load(opt_.modules_dir, e.module, &why)) return error(c, why);
      m = panel_.module(e.module);
    }
    GaugeModel* g = panel_.find_gauge(*m, e.gauge);
    if (g == nullptr)
      return error(c, path.string() + ":" + std::to_string(e.line) + ": module " + m->name +
                          " has no gauge " + e.gauge);
    if (!panel_.place(*g, &why)) return error(c, why);
  }
  return true;
}

bool Runner::write_file(const Command& c) {
  std::string relative;
  if (!sim_relative(c.args[0], &relative))
    return error(c, "file path must lie below the simulator folder: '" + c.args[0] + "'");
  // Folders are found and made as the modules find them: a folder that
  // exists under another case is the one written into.
  const std::string path = platform::module_path_for_writing(relative);
  std::string data;
  // Each word after the path becomes one line ending in '\n'; a file command with a path alone
  // writes an empty file.
  for (std::size_t i = 1; i < c.args.size(); ++i) data += c.args[i] + "\n";
  if (path.empty() || !platform::write_file_atomic(path, data))
    return error(c, "cannot write " + relative);
  return true;
}

bool Runner::binary_file(const Command& c) {
  std::string relative;
  if (!sim_relative(c.args[0], &relative))
    return error(c, "path must lie below the simulator folder: '" + c.args[0] + "'");
  std::string why;
  if (c.verb == Verb::kRemove) {
    // remove uses the plain module path and makes no folders.
    return remove_file(platform::module_path(relative), &why) || error(c, why);
  }
  // Folders are found and made as the modules find them.
  const std::string path = platform::module_path_for_writing(relative);
  if (path.empty()) return error(c, "cannot make the folders of " + relative);
  if (c.verb == Verb::kTruncate) {
    const auto size = parse_integer(c.args[1], 0, static_cast<std::int64_t>(kMaxBinaryFile));
    return truncate_file(path, static_cast<std::uint64_t>(size.value_or(0)), &why) || error(c, why);
  }
  // parse_command already checked the type, offset and every value, so these fallbacks are not
  // taken.
  const BinaryType type = binary_type(c.args[1]).value_or(BinaryType::kF64);
  const auto offset = parse_integer(c.args[2], 0, static_cast<std::int64_t>(kMaxBinaryFile));
  std::vector<double> values;
  for (std::size_t i = 3; i < c.args.size(); ++i)
    values.push_back(type == BinaryType::kF64
                         ? parse_host_value(c.args[i]).value_or(0.0)
                         : static_cast<double>(parse_integer(c.args[i], INT32_MIN, INT32_MAX).value_or(0)));
  return poke_file(path, type, static_cast<std::uint64_t>(offset.value_or(0)), values, &why) ||
         error(c, why);
}

bool Runner::run_frames(const Command& c, std::uint64_t n) {
  std::string why;
  // With nothing recording or watched, all n frames go to the panel in one call; otherwise frames
  // run one at a time with a sample and watch update after each.
  if (!recording_.on && watches_.empty()) return panel_.run_frames(n, &why) || error(c, why);
  for (std::uint64_t i = 0; i < n; ++i) {
    if (!panel_.run_frames(1, &why)) return error(c, why);
    if (!sample(c) || !update_watches(c)) return false;
  }
  return true;
}

bool Runner::station_line_value(const Command& c, const What& w, Value* out) {
  const auto& stations = world_.stations();
  const auto it = std::find_if(stations.begin(), stations.end(),
                               [&](const Station& st) { return st.id == w.element; });
  if (it == stations.end()) return error(c, "no station '" + w.element + "'");
  // An ILS supplies its own course; any other station needs COURSE.
  const bool ils = it->type == StationType::kIls;
  if (!ils && !w.course)
    return error(c, "world " + w.name + " " + w.element + " takes a COURSE (not an ILS)");
  // The line: the localizer course or COURSE, magnetic, through the
  // threshold or the station, in the station's variation.
  const double variation = it->magvar.value_or(world_.value(WorldKey::kMagvar));
  // The line is the course plus variation: the station's own, or the world's when the station has
  // none.
  const double line = (w.course ? *w.course : it->course) + variation;
  double distance = 0.0, azimuth = 0.0, azimuth2 = 0.0;
  GeographicLib::Geodesic::WGS84().Inverse(it->lat, it->lon, world_.value(WorldKey::kLat),
                                           world_.value(WorldKey::kLon), distance, azimuth,
                                           azimuth2);
  // GeographicLib gives the distance in metres and the azimuth from station to aircraft in
  // degrees. With 1000 m at azimuth 100 and a line of 90, off is 10 degrees: xt about 173.6 m and
  // along about 984.8 m.
  const double off = world_math::rad(azimuth - line);
  *out = Value::of(w.name == "xt" ? distance * std::sin(off) : distance * std::cos(off));
  return true;
}

bool Runner::update_watches(const Command& c) {
  (void)c;
  for (Watch& w : watches_) {
    Value v;
    // Each watch is read with its own command, so an error names the watch line; returning false
    // stops the frames.
    if (!evaluate(w.command, w.command.what, &v)) return false;
    // A none, text or non-finite value leaves the extremes unchanged.
    if (v.kind != Value::Kind::kNumber || !std::isfinite(v.number)) continue;
    if (!w.any) {
      w.min = w.max = v.number;
      w.any = true;
    } else {
      w.min = std::min(w.min, v.number);
      w.max = std::max(w.max, v.number);
    }
  }
  return true;
}

bool Runner::until(const Command& c) {
  const double start = host_.time().sim_time();
  // A guard for a paused clock: as many frames as T seconds at the rate.
  const auto most = static_cast<std::uint64_t>(std::min(
      static_cast<std::int64_t>(std::llround(c.number * host_.time().fps())) + 1, kMaxFrames));
  begin_calls(host_);
  for (std::uint64_t k = 0;; ++k) {
    Value v;
    if (!evaluate(c, c.what, &v)) return false;
    // The condition is tested before each frame, so one that already holds costs no frame.
    if (compare(v, c.op, c.expected, c.tolerance)) return true;
    if (k >= most || host_.time().sim_time() - start >= c.number) break;
    if (!run_frames(c, 1)) return false;
  }
  // A timeout counts as a failure, not an error: true is returned and the script goes on.
  ++failures_;
  opt_.out->flush();
  *opt_.err << where(c) << "until FAILED after " << c.number << " s: " << c.what.text << " "
            << op_text(c.op) << " " << c.expected_text << "\n";
  return true;
}

bool Runner::sample(const Command& c) {
  Recording& r = recording_;
  if (!r.on) return true;
  // At Recording::kMaxFrames samples recording stops with a note, and the run goes on.
  if (r.time.size() >= Recording::kMaxFrames) {
    r.on = false;
    *opt_.out << where(c) << "record: stopped after " << Recording::kMaxFrames << " frames\n";
    return true;
  }
  r.time.push_back(host_.time().sim_time());
  for (std::size_t k = 0; k < r.series.size(); ++k) {
    Value v;
    if (!evaluate(r.command, r.command.whats[k], &v)) return false;
    // A value that is not a number is added as a gap.
    add_sample(r.series[k], v.number, v.kind == Value::Kind::kNumber);
  }
  return true;
}

bool Runner::record(const Command& c) {
  if (c.whats.empty()) {  // record off: what was recorded stays for plot
    recording_.on = false;
    return true;
  }
  // A new record drops the previous recording, even when a WHAT below fails to read.
  recording_ = Recording{};
  // Each WHAT is read once now, so that a bad one is an error of this line.
  for (const What& w : c.whats) {
    // Each WHAT is read once now.
    Value v;
    if (!evaluate(c, w, &v)) return false;
  }
  recording_.on = true;
  recording_.command = c;
  for (const What& w : c.whats) {
    StripSeries s;
    s.name = w.text;
    // Units come only from a lone var or world WHAT; a difference has none.
    if (!w.minus && w.kind == What::Kind::kVar) {
      if (const VarInfo* info = find_var(w.id)) s.unit = info->unit;
    } else if (!w.minus && w.kind == What::Kind::kWorld) {
      if (const auto key = world_key(w.name)) {
        s.unit = world_key_unit(*key);
      } else if (const auto engine = engine_key(w.name)) {
        s.unit = engine_key_unit(*engine);
      }
    }
    recording_.series.push_back(std::move(s));
  }
  return true;
}

bool Runner::plot(const Command& c) {
  namespace fs = std::filesystem;
  fs::path svg(c.args[0]);
  // A relative name goes into out_dir when one is set; otherwise it is relative to the working
  // directory.
  if (svg.is_relative() && !opt_.out_dir.empty()) {
    std::error_code ec;
    fs::create_directories(opt_.out_dir, ec);  // a failure shows as the write's
    svg = fs::path(opt_.out_dir) / svg;
  }
  fs::path csv = svg;
  csv.replace_extension(".csv");
  // "chart.svg" gives "chart.csv", while "chart.csv" would replace itself, so it becomes
  // "chart.csv.csv".
  if (csv == svg) csv += ".csv";
  std::string title;
  for (std::size_t i = 1; i < c.args.size(); ++i) title += (i > 1 ? " " : "") + c.args[i];
  // Without a title the script's file name is used. The plot uses whatever was recorded, whether
  // recording is still on or not.
  if (title.empty()) title = fs::path(name_).filename().string();
  const Recording& r = recording_;
  const std::string svg_text = strip_chart_svg(title, r.time, r.series);
  const std::string csv_text = strip_chart_csv(r.time, r.series);
  if (!platform::write_file_atomic(svg.string(), svg_text))
    return error(c, "plot: cannot write " + svg.string());
  if (!platform::write_file_atomic(csv.string(), csv_text))
    return error(c, "plot: cannot write " + csv.string());
  return true;
}

bool Runner::dump(const Command& c) {
  if (c.args[0] == "named") {
    const std::string prefix = c.args.size() > 1 ? c.args[1] : std::string();
    for (const auto& [name, value] : host_.names().named_with_prefix(prefix))
      *opt_.out << "named " << name << " " << format_value(Value::of(value)) << "\n";
    return true;
  }
  if (c.args[0] == "slots" && c.args.size() == 1) {
    // The first slot that cannot be read means no block, and the listing stops there.
    for (int n = 0; n < frame::xchg::kSlots; ++n) {
      const auto v = xchg::peek_slot(hooks::name_suffix(), n);
      if (!v) {
        *opt_.out << "slots: no exchanger block\n";
        return true;
      }
      *opt_.out << "slot " << n << " " << format_value(Value::of(*v)) << "\n";
    }
    return true;
  }
  GaugeModel* g = gauge_of(c, c.args[0]);
  if (g == nullptr) return false;
  const std::vector<Reading>& readings = panel_.readings(*g);
  std::ostream& out = *opt_.out;
  out << "dump " << g->qualified() << ": " << g->elements.size() << " elements\n";
  for (std::size_t i = 0; i < g->elements.size(); ++i) {
    const ElementInfo& e = g->elements[i];
    const Reading& r = readings[i];
    std::string values;
    static constexpr const char* kAxisNames[] = {"x=", "y=", "rot="};
    // One value prints bare; several print with x=, y= and rot= in turn; none print as "-".
    if (r.count == 1) {
      values = format_value(Value::of(r.v[0]));
    } else {
      for (std::uint32_t k = 0; k < r.count; ++k) {
        if (k > 0) values.push_back(' ');
        values.append(kAxisNames[k]).append(format_value(Value::of(r.v[k])));
      }
    }
    if (values.empty()) values.push_back('-');
    if (e.kind == frame::kIcon) values.append(" (").append(shown_picture(e, r)).append(")");
    // The label is indented two spaces per depth level, so nested elements show as a tree.
    std::string label(static_cast<std::size_t>(e.depth) * 2, ' ');
    label.append(e.label.empty() ? "-" : e.label);
    out << frame::format_string("  %3zu %-24s %-7s %-28s hidden=%d", i, label.c_str(),
                                kind_name(e.kind), values.c_str(), panel_.hidden(*g, i) ? 1 : 0);
    if (e.kind == frame::kString) out << " text=\"" << panel_.text(*g, i) << "\"";
    out << "\n";
  }
  return true;
}

bool Runner::bench() {
  using Clock = std::chrono::steady_clock;
  auto fail = [&](const std::string& what) {
    opt_.out->flush();
    *opt_.err << name_ << ": bench: " << what << "\n";
    return false;
  };
  std::string why;
  // A killed panel leaves nothing to time.
  if (panel_.state() == Panel::State::kKilled)
    return fail("the script killed the gauges; nothing left to time");
  if (!panel_.start(&why)) return fail(why);
  // Each frame is timed too: on a shared machine the median and the fastest
  // tenth show what a frame costs when nothing else took the processor.
  std::vector<double> each;
  // At most 1 << 24 per-frame times are kept; later frames still count toward the totals.
  each.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(opt_.bench_frames, 1u << 24)));
  const double cpu0 = platform::thread_cpu_seconds();
  const auto t0 = Clock::now();
  auto tf = t0;
  for (std::uint64_t i = 0; i < opt_.bench_frames; ++i) {
    if (!panel_.run_frames(1, &why)) return fail(why);
    const auto now = Clock::now();
    if (each.size() < each.capacity())
      each.push_back(std::chrono::duration<double, std::micro>(now - tf).count());
    tf = now;
  }
  const auto t1 = Clock::now();
  const double cpu_us =
      (platform::thread_cpu_seconds() - cpu0) * 1e6 / static_cast<double>(opt_.bench_frames);
  const auto ms = [](std::chrono::nanoseconds ns) {
    return std::chrono::duration<double, std::milli>(ns).count();
  };
  const Panel::Timings& t = panel_.timings();
  const double per_frame_us = std::chrono::duration<double, std::micro>(t1 - t0).count() /
                              static_cast<double>(opt_.bench_frames);
  std::ostream& out = *opt_.out;
  out << frame::format_string("placements   %zu\n", panel_.placement_count());
  out << frame::format_string("load         %.3f ms\n", ms(t.load));
  out << frame::format_string("service 2    %.3f ms\n", ms(t.service2));
  out << frame::format_string("service 4    %.3f ms\n", ms(t.service4));
  out << frame::format_string("service 14   %.3f ms\n", ms(t.service14));
  out << frame::format_string("frame        %.3f us (%llu frames)\n", per_frame_us,
                              static_cast<unsigned long long>(opt_.bench_frames));
  // The wall figure counts the time the machine gave to other work.
  out << frame::format_string("frame cpu    %.3f us\n", cpu_us);
  if (!each.empty()) {
    const auto at = [&](std::size_t k) {
      std::nth_element(each.begin(), each.begin() + static_cast<std::ptrdiff_t>(k), each.end());
      return each[k];
    };
    // With 1000 times, the median is the 500th smallest and the tenth the 100th; nth_element
    // reorders each, which later calls do not mind.
    const double median = at(each.size() / 2);
    out << frame::format_string("frame median %.3f us, fastest tenth below %.3f us\n", median,
                                at(each.size() / 10));
  }
  if (opt_.bench_per_gauge) return bench_per_gauge();
  return true;
}

bool Runner::bench_per_gauge() {
  std::string why;
  // bench_frames more frames run with per-gauge timing on, which is turned off again before any
  // error is reported.
  panel_.time_gauges(true);
  const bool ran = panel_.run_frames(opt_.bench_frames, &why);
  panel_.time_gauges(false);
  if (!ran) {
    *opt_.err << name_ << ": bench: " << why << "\n";
    return false;
  }
  print_gauge_costs(*opt_.out, panel_, opt_.bench_frames);
  return true;
}

bool Runner::paced_frames(const Command& c) {
  using Clock = std::chrono::steady_clock;
  constexpr double kLongestFrame = 60.0;  // seconds; slower rates are paced at this
  std::string why;
  // frames 0 still makes the panel's zero-frame call.
  if (c.count == 0) return panel_.run_frames(0, &why) || error(c, why);
  InterruptScope interrupt;  // Ctrl+C ends the run through its usual cleanup
  // At 30 fps the period is about 33.3 ms; at rates below one frame per 60 seconds it stays 60 s.
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(std::min(1.0 / host_.time().fps(), kLongestFrame)));
  auto next = Clock::now();
  for (std::uint64_t k = 0; k < c.count; ++k) {
    if (!run_frames(c, 1)) return false;
    next += period;
    // More than a frame behind (slow gauges): go on from now, no burst.
    const auto now = Clock::now();
    // next moves on by one period per frame; when the frame ends more than a period past next,
    // pacing restarts from now.
    if (now > next + period) next = now;
    if (!sleep_until(next)) return error(c, "interrupted");
  }
  return true;
}

bool Runner::world_command(const Command& c) {
  std::string why;
  switch (c.verb) {
    case Verb::kAircraft: {
      std::vector<Setting> settings;
      // The world verbs parse their words again here, because parse_command only checked them.
      if (!parse_aircraft(c.args, &settings, &why)) return error(c, why);
      if (const auto no = world_.refuse_aircraft(settings)) return error(c, *no);
      world_.set_aircraft(settings);
      break;
    }
    case Verb::kFly: {
      FlyTargets targets;
      if (!parse_fly(c.args, &targets, &why)) return error(c, why);
      if (const auto no = world_.refuse_fly()) return error(c, *no);
      world_.fly(targets);
      break;
    }
    case Verb::kStation: {
      Station station;
      if (!parse_station(c.args, &station, &why)) return error(c, why);
      world_.add_station(std::move(station));
      break;
    }
    case Verb::kAtmosphere: {
      AtmosphereSettings settings;
      if (!parse_atmosphere(c.args, &settings, &why)) return error(c, why);
      world_.set_atmosphere(settings);
      break;
    }
    case Verb::kWind: {
      std::optional<WindLayer> layer;
      if (!parse_wind(c.args, &layer, &why)) return error(c, why);
      if (layer)
        world_.set_wind_layer(*layer);
      else
        world_.clear_wind();
      break;
    }
    case Verb::kEvent:
      // Straight to the world: the key log keeps what the modules send.
      world_.on_key_event(c.id, static_cast<std::uint32_t>(c.number), host_.vars());
      break;
    case Verb::kRoute: {
      Route route;
      if (!parse_route(c.args, &route, &why)) return error(c, why);
      world_.set_route(std::move(route));
      break;
    }
    case Verb::kDynamics:
      if (!world_.set_dynamics(c.flag, &why)) return error(c, why);
      break;
    case Verb::kTrim:
      if (!world_.trim(&why)) return error(c, why);
      break;
    case Verb::kControls: {
      ControlSettings settings;
      if (!parse_controls(c.args, &settings, &why)) return error(c, why);
      world_.set_controls(settings);
      break;
    }
    default:
      return error(c, "not a world command");
  }
  // World variables are published after every change, so modules see it at the next frame.
  world_.publish(host_.vars());
  return true;
}

bool Runner::sound_command(const Command& c) {
  SoundRecorder& rec = host_.recorder();
  const std::string& sub = c.args[0];
  if (sub == "device") {
    // The module takes its device at its first service 2.
    if (panel_.state() == Panel::State::kStarted)
      return error(c, "sound device comes before the start (or after a kill)");
    rec.use_system(c.flag);
  } else if (sub == "trace") {
    rec.set_trace(c.flag);
  } else if (sub == "fail") {
    rec.fail_next(static_cast<SoundOp>(c.id), c.count);
  } else if (sub == "cursor") {
    if (!rec.set_cursor(c.id, static_cast<std::uint32_t>(c.number)))
      return error(c, "no sound buffer " + std::to_string(c.id) + " (" +
                          std::to_string(rec.open_count()) + " devices and buffers open)");
  } else if (sub == "files") {
    // Every generated sound, then each twin tone, is written below the simulator folder; the first
    // that cannot be written is an error.
    for (int i = 0; i < sound::kSoundCount; ++i) {
      std::string relative;
      const std::string given = sound::kSoundFiles[static_cast<std::size_t>(i)].path;
      const std::string path = sim_relative(given, &relative)
                                   ? platform::module_path_for_writing(relative)
                                   : std::string();
      if (path.empty() || !platform::write_file_atomic(path, sound::generated_sound(i)))
        return error(c, "cannot write " + given);
    }
    // The twin module's three, where GauSound looks.
    for (const twin::TwinSoundFile& f : twin::kTwinSoundFiles) {
      std::string relative;
      const std::string path = sim_relative(f.path, &relative)
                                   ? platform::module_path_for_writing(relative)
                                   : std::string();
      if (path.empty() || !platform::write_file_atomic(path, sound::generated_tone(f.tone_hz)))
        return error(c, std::string("cannot write ") + f.path);
    }
  }
  return true;
}

bool Runner::keyboard_command(const Command& c) {
  KeyMessage m;
  std::string why;
  if (!parse_keyboard(c.args, &m, &why)) return error(c, why);
  // Between frames, as the simulator's message loop runs between its panel
  // updates: the start first, as for a click; after a kill no hook is left.
  if (panel_.state() == Panel::State::kIdle && !panel_.start(&why)) return error(c, why);
  begin_calls(host_);
  // lparam is sign-extended through int32: 0xC0000001 arrives as -1073741823.
  host_.keyboard().deliver(m.code, m.wparam,
                           static_cast<std::intptr_t>(static_cast<std::int32_t>(m.lparam)));
  return true;
}

bool Runner::sound_value(const Command&, const What& w, Value* out) {
  const SoundRecorder& rec = host_.recorder();
  if (w.name == "open") {
    *out = Value::of(static_cast<double>(rec.open_count()));
    return true;
  }
  if (w.name == "calls") {
    *out = Value::of(static_cast<double>(rec.calls(static_cast<SoundOp>(w.id))));
    return true;
  }
  const SoundRecorder::Buffer* b = rec.buffer(w.id);
  // A buffer index with no buffer reads none.
  if (b == nullptr) {
    *out = Value::none();
    return true;
  }
  double v = 0.0;
  if (w.name == "playing") v = b->playing ? 1.0 : 0.0;
  else if (w.name == "looping") v = b->looping ? 1.0 : 0.0;
  else if (w.name == "volume") v = b->volume;
  else if (w.name == "cursor") v = b->cursor;
  else if (w.name == "size") v = b->size;
  else v = static_cast<double>(b->starts);
  *out = Value::of(v);
  return true;
}

void Runner::report_sound_changes() {
  // Each start and stop logged by the recorder is printed with its frame.
  for (const SoundRecorder::Change& ch : host_.recorder().take_changes())
    *opt_.out << frame::format_string("frame %llu: sound %zu %s\n",
                                      static_cast<unsigned long long>(ch.frame), ch.index,
                                      ch.started ? "starts" : "stops");
}

bool Runner::execute(const Command& c) {
  std::string why;
  // Only print, dump and expect leave the readings as the last frame left them.
  if (c.verb != Verb::kPrint && c.verb != Verb::kDump && c.verb != Verb::kExpect &&
      c.verb != Verb::kEcho)
    panel_.invalidate();
  // Each verb reuses what parse_command stored, so a malformed command never reaches here.
  switch (c.verb) {
    case Verb::kModule:
      if (!panel_.load(opt_.modules_dir, c.args[0], &why)) return error(c, why);
      return true;
    case Verb::kPlace:
      // A gauge placed after the start runs 2, 4 and 14 at once.
      if (panel_.state() == Panel::State::kStarted) begin_calls(host_);
      for (const std::string& ref : c.args) {
        GaugeModel* g = gauge_of(c, ref);
        if (g == nullptr) return false;
        if (!panel_.place(*g, &why)) return error(c, why);
      }
      return true;
    case Verb::kPanel:
      if (panel_.state() == Panel::State::kStarted) begin_calls(host_);
      return load_panel(c, c.args[0]);
    case Verb::kFps:
      host_.time().set_fps(c.number);
      return true;
    case Verb::kClock:
      host_.time().set_clock(c.number);
      host_.time().publish(host_.vars());
      return true;
    case Verb::kPause:
      host_.time().set_paused(c.flag);
      return true;
    case Verb::kSimrate:
      // simrate holds the simulation-rate variable, as var does for any id.
      host_.vars().hold(var::kSimRate, c.number);
      return true;
    case Verb::kVar:
      host_.vars().hold(c.id, c.number);
      return true;
    case Verb::kFree:
      host_.vars().release(c.id);
      return true;
    case Verb::kPublish:
      host_.names().publish(c.args[0], c.id, c.number);
      return true;
    case Verb::kUnpublish:
      host_.names().unregister_var(c.args[0]);
      return true;
    case Verb::kNamed:
      // The name is registered on first use, then set.
      host_.names().set_named(host_.names().register_named(c.args[0]), c.number);
      return true;
    case Verb::kFile:
      return write_file(c);
    case Verb::kPoke:
    case Verb::kTruncate:
    case Verb::kRemove:
      return binary_file(c);
    case Verb::kFrames:
      begin_calls(host_);
      // With realtime on, frames are paced to the wall clock.
      if (realtime_) return paced_frames(c);
      return run_frames(c, c.count);
    case Verb::kClick: {
      GaugeModel* g = gauge_of(c, c.args[0]);
      if (g == nullptr) return false;
      if (!panel_.placed(*g)) return error(c, "gauge " + g->qualified() + " is not placed");
      // An empty area asks find_area for the gauge's default area.
      const std::size_t a = find_area(*g, c.area);
      if (a == GaugeModel::npos) {
        if (c.area.empty()) return error(c, "gauge " + g->qualified() + " has no mouse area");
        return error(c, "gauge " + g->qualified() + " has no area '" + c.area + "' (" +
                            std::to_string(g->areas.size()) + " areas)");
      }
      begin_calls(host_);
      if (!panel_.click(g->areas[a], c.button, c.count, &why)) return error(c, why);
      return true;
    }
    case Verb::kAttach: {
      GaugeModel* g = nullptr;
      // "all" passes no gauge to attach.
      if (c.args[0] != "all") {
        g = gauge_of(c, c.args[0]);
        if (g == nullptr) return false;
        if (!panel_.placed(*g)) return error(c, "gauge " + g->qualified() + " is not placed");
      }
      begin_calls(host_);
      if (!panel_.attach(g, &why)) return error(c, why);
      return true;
    }
    case Verb::kKill:
      begin_calls(host_);
      panel_.kill();
      return true;
    case Verb::kPrint: {
      Value v;
      if (!evaluate(c, c.what, &v)) return false;
      *opt_.out << c.what.text << " = " << format_value(v) << slot_note(c.what) << "\n";
      return true;
    }
    case Verb::kDump:
      return dump(c);
    case Verb::kEcho: {
      std::string line;
      for (const std::string& a : c.args) line += (line.empty() ? "" : " ") + a;
      *opt_.out << line << "\n";
      return true;
    }
    case Verb::kRealtime:
      realtime_ = c.flag;
      return true;
    case Verb::kJoy: {
      JoyCommand joy;
      if (!parse_joy(c.args, &joy, &why) || !sticks_.run(joy, &why)) return error(c, why);
      return true;
    }
    case Verb::kCheck:
      panel_.set_checking(c.flag);
      return true;
    case Verb::kSound:
      return sound_command(c);
    case Verb::kKeyboard:
      return keyboard_command(c);
    case Verb::kRecord:
      return record(c);
    case Verb::kPlot:
      return plot(c);
    case Verb::kAircraft:
    case Verb::kFly:
    case Verb::kStation:
    case Verb::kAtmosphere:
    case Verb::kWind:
    case Verb::kEvent:
    case Verb::kRoute:
    case Verb::kDynamics:
    case Verb::kTrim:
    case Verb::kControls:
      return world_command(c);
    case Verb::kResume:
      host_.time().set_paused(false);
      return true;
    case Verb::kSeconds: {
      // Frames of real time at the current rate; like frames N otherwise.
      Command f = c;
      // 2.5 s at 30 fps gives llround(75) = 75 frames, capped at kMaxFrames.
      f.count = static_cast<std::uint64_t>(std::min(
          static_cast<std::int64_t>(std::llround(c.number * host_.time().fps())), kMaxFrames));
      begin_calls(host_);
      if (realtime_) return paced_frames(f);
      return run_frames(c, f.count);
    }
    case Verb::kWatch: {
      auto it = std::find_if(watches_.begin(), watches_.end(),
                             [&](const Watch& w) { return w.name == c.area; });
      // watch NAME off removes the watch. A new watch with an existing name replaces it, resetting
      // its extremes.
      if (c.flag) {
        if (it != watches_.end()) watches_.erase(it);
        return true;
      }
      Watch w;
      w.name = c.area;
      w.command = c;
      if (it != watches_.end())
        *it = std::move(w);
      else
        watches_.push_back(std::move(w));
      return true;
    }
    case Verb::kUntil:
      return until(c);
    case Verb::kExpect: {
      Value v;
      if (!evaluate(c, c.what, &v)) return false;
      // A failed expectation counts and is printed, but the script goes on.
      if (!compare(v, c.op, c.expected, c.tolerance)) {
        ++failures_;
        opt_.out->flush();
        *opt_.err << where(c) << "expect FAILED: " << c.what.text << " " << op_text(c.op) << " "
                  << c.expected_text << " (seen " << format_value(v) << ")\n";
      }
      return true;
    }
  }
  return true;
}

}  // namespace host
