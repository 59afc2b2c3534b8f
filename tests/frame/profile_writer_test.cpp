// The profile writer's semantics and the _gcvt look-alike it is fed with.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "frame/profile.h"
#include "frame/text.h"

namespace {

// A fresh writer per case gets the same three keys, so the expected texts differ only in where the
// existing file makes A=1 and b=2 land and in which line ends it keeps.
TEST(ProfileWriter, WritesLikeTheProfileApi) {
  const struct {
    const char* what;
    const char* before;
    const char* after;
  } cases[] = {
      {"new file: section with CR LF", "", "[joy_DI]\r\nA=1\r\nb=2\r\n"},
      {"first matching key replaced, case ignored; others kept byte for byte",
       "; c\n[Joy_di]\n  a = old ; x\nz=9\n", "; c\n[Joy_di]\nA=1\nz=9\nb=2\n"},
      {"only the first of a repeated key",
       "[joy_DI]\r\na=0\r\na=5\r\n", "[joy_DI]\r\nA=1\r\na=5\r\nb=2\r\n"},
      {"only the first section of the name",
       "[joy_DI]\na=0\n[x]\nq=1\n[joy_DI]\nb=7\n", "[joy_DI]\nA=1\nb=2\n[x]\nq=1\n[joy_DI]\nb=7\n"},
      {"absent keys after the section's last filled line",
       "[joy_DI]\nq=1\n\n[x]\n", "[joy_DI]\nq=1\nA=1\nb=2\n\n[x]\n"},
      {"absent section appended, the file's line ends kept",
       "[x]\r\nq=1", "[x]\r\nq=1\r\n[joy_DI]\r\nA=1\r\nb=2\r\n"},
      {"a last line without its end gets one before the added keys",
       "[joy_DI]\nq=1", "[joy_DI]\nq=1\nA=1\nb=2\n"},
      {"comment lines are not keys", "[joy_DI]\n;a=3\n", "[joy_DI]\n;a=3\nA=1\nb=2\n"},
      {"keys of other sections untouched", "[x]\na=3\n", "[x]\na=3\n[joy_DI]\nA=1\nb=2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frame::ProfileWriter w("joy_DI");
    // This "0" is replaced by the later set of "a", which is why no expected text holds A=0.
    w.set("A", "0");
    w.set("b", "2");
    w.set("a", "1");  // the same key again: the later value, the first spelling
    EXPECT_EQ(w.apply(c.before), c.after);
  }
}

TEST(ProfileWriter, WhatItWritesReadsBack) {
  frame::ProfileWriter w("s");
  w.set("k", "1.5e+002");
  w.set("e", "");
  const std::string text = w.apply("[s]\nk=x\n\0junk\n");
  const frame::Profile p = frame::Profile::parse(text);
  // "1.5e+002" is the shape format_gcvt gives 150 at two digits, so this shows such a value
  // survives being written and parsed back.
  EXPECT_EQ(p.get("s", "k", "d"), "1.5e+002");
  // A key set to an empty value is still written as a key and found again.
  EXPECT_TRUE(p.has("s", "e"));
}

// Each text keeps its decimal point and uses a signed three-digit exponent when the integer part
// needs more digits than asked: 150 at 2 digits gives 1.5e+002. 999.6 at 3 rounds to 1000, which
// needs four digits, so it gives 1.e+003. A digit count of 0 acts as 1, and NaN or infinity gives
// "0.".
TEST(Gcvt, FormatsLikeTheRuntime) {
  const struct {
    double v;
    int digits;
    const char* text;
  } cases[] = {
      {100.0, 3, "100."},     {-1.0, 1, "-1."},        {150.0, 2, "1.5e+002"},
      {0.0, 3, "0."},         {-0.0, 3, "0."},         {-2.0, 3, "-2."},
      {0.25, 3, "0.25"},      {123.4, 3, "123."},      {999.6, 3, "1.e+003"},
      {0.001, 3, "1.e-003"},  {-130.0, 3, "-130."},    {5.000000000000001, 3, "5."},
      {28.999999999999996, 3, "29."}, {1e300, 2, "1.e+300"}, {151.0, 1, "2.e+002"},
      {std::nan(""), 3, "0."}, {std::numeric_limits<double>::infinity(), 3, "0."},
      {12.5, 0, "1.e+001"},   {0.1, 40, "0.10000000000000001"},
  };
  for (const auto& c : cases) {
    char buf[40];
    // The capacity leaves one byte of the buffer for the terminator.
    frame::format_gcvt(buf, sizeof buf - 1, c.v, c.digits);
    EXPECT_STREQ(buf, c.text) << c.v << " with " << c.digits;
  }
  char small[4];
  // "-130." cut to three characters; the return is the length written, not the length wanted.
  EXPECT_EQ(frame::format_gcvt(small, 3, -130.0, 3), 3u);
  EXPECT_STREQ(small, "-13");
}

}  // namespace
