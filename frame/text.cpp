#include "frame/text.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "frame/numeric.h"

namespace frame {
namespace {

// The size argument for snprintf: the capacity plus the terminator. No
// object is larger than PTRDIFF_MAX bytes, so a larger capacity (SIZE_MAX
// from a caller that means "no limit") is clamped there; that also keeps
// capacity + 1 from wrapping to 0.
std::size_t buffer_size(std::size_t capacity) {
  constexpr auto kLargestObject =
      static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());
  return capacity < kLargestObject ? capacity + 1 : kLargestObject;
}

// vsnprintf into buf[0..capacity]; returns the characters kept.
std::size_t bounded_vformat(char* buf, std::size_t capacity, const char* fmt, va_list args) {
  if (buf == nullptr) return 0;
  buf[0] = '\0';
  if (fmt == nullptr || capacity == 0) return 0;
  const std::size_t size = buffer_size(capacity);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  const int n = std::vsnprintf(buf, size, fmt, args);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  if (n < 0) {
    buf[0] = '\0';
    return 0;
  }
  const auto written = static_cast<std::size_t>(n);
  return written < size ? written : size - 1;
}

enum class Arg { none, signed_int, unsigned_int, floating };

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips up to three digits; false when there are more.
bool skip_number(const char*& p) {
  int digits = 0;
  while (is_digit(*p)) {
    if (++digits > 3) return false;
    ++p;
  }
  return true;
}

// Which argument `fmt` needs, or none when it is not one numeric conversion.
Arg value_format_arg(const char* fmt) {
  if (fmt == nullptr) return Arg::none;
  Arg found = Arg::none;
  for (const char* p = fmt; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    if (found != Arg::none) return Arg::none;  // a second conversion

    bool alternate = false;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '0' || *p == '#') {
      alternate = alternate || *p == '#';
      ++p;
    }
    if (!skip_number(p)) return Arg::none;
    if (*p == '.') {
      ++p;
      if (!skip_number(p)) return Arg::none;
    }
    const bool long_modifier = *p == 'l';
    if (long_modifier) ++p;
    switch (*p) {
      case 'd':
      case 'i':
      case 'u':
        // '#' has no meaning for these.
        if (alternate || long_modifier) return Arg::none;
        found = *p == 'u' ? Arg::unsigned_int : Arg::signed_int;
        break;
      case 'o':
      case 'x':
      case 'X':
        if (long_modifier) return Arg::none;
        found = Arg::unsigned_int;
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
        found = Arg::floating;
        break;
      default:  // '*', 'n', 's', 'c', 'p', other length modifiers, end of text
        return Arg::none;
    }
  }
  return found;
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
// The format has been checked against the argument's type.
template <class T>
std::size_t format_checked(char* buf, std::size_t capacity, const char* fmt, T value) {
  const std::size_t size = buffer_size(capacity);
  const int n = std::snprintf(buf, size, fmt, value);
  if (n < 0) {
    buf[0] = '\0';
    return 0;
  }
  const auto written = static_cast<std::size_t>(n);
  return written < size ? written : size - 1;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace

namespace {

// Appends to a bounded buffer, counting what is cut off.
struct Sink {
  char* buf;
  std::size_t capacity;
  std::size_t used = 0;
  void put(char c) {
    if (used < capacity) buf[used] = c;
    ++used;
  }
  void pad(std::size_t n, char c) {
    for (; n > 0; --n) put(c);
  }
  std::size_t finish() {
    const std::size_t kept = used < capacity ? used : capacity;
    buf[kept] = '\0';
    return kept;
  }
};

// The formats the displays use every frame, without the C runtime: literal
// text, "%%", "%s" and "%d" with an optional '-' and a width of up to two
// digits. False (nothing consumed from `args` that matters: the caller
// formats again from its own copy) for anything else.
bool simple_format(Sink& out, const char* fmt, va_list args) {
  for (const char* p = fmt; *p != '\0'; ++p) {
    if (*p != '%') {
      out.put(*p);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.put('%');
      continue;
    }
    const bool left = *p == '-';
    if (left) ++p;
    if (*p == '0') return false;  // zero padding: the runtime's
    std::size_t width = 0;
    for (int d = 0; d < 2 && is_digit(*p); ++d, ++p) width = width * 10 + static_cast<std::size_t>(*p - '0');
    if (*p == 's') {
      const char* text = va_arg(args, const char*);
      if (text == nullptr) return false;
      const std::size_t len = std::strlen(text);
      if (!left && width > len) out.pad(width - len, ' ');
      for (const char* t = text; *t != '\0'; ++t) out.put(*t);
      if (left && width > len) out.pad(width - len, ' ');
    } else if (*p == 'd') {
      const int v = va_arg(args, int);
      char digits[12];
      std::size_t n = 0;
      // Through unsigned, so INT_MIN has its magnitude.
      unsigned magnitude = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
      do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
      const std::size_t len = n + (v < 0 ? 1 : 0);
      if (!left && width > len) out.pad(width - len, ' ');
      if (v < 0) out.put('-');
      while (n > 0) out.put(digits[--n]);
      if (left && width > len) out.pad(width - len, ' ');
    } else {
      return false;
    }
  }
  return true;
}

// One fixed-point conversion ("%[flags][width][.precision]f") amid literal
// text, written without the C runtime when the rounding cannot be in doubt:
// the scaled value is far from a tie and small enough that its double
// carries the digits exactly. False for anything else.
bool simple_fixed(Sink& out, const char* fmt, double v) {
  const char* p = fmt;
  while (*p != '\0' && !(p[0] == '%' && p[1] != '%')) {
    out.put(*p);
    p += p[0] == '%' ? 2 : 1;  // "%%" is a literal percent sign
  }
  if (*p != '%') return false;
  ++p;
  bool left = false, zero = false, plus = false, space = false;
  for (;; ++p) {
    if (*p == '-') left = true;
    else if (*p == '0') zero = true;
    else if (*p == '+') plus = true;
    else if (*p == ' ') space = true;
    else break;
  }
  std::size_t width = 0;
  for (int d = 0; d < 3 && is_digit(*p); ++d, ++p) width = width * 10 + static_cast<std::size_t>(*p - '0');
  int precision = 6;
  if (*p == '.') {
    ++p;
    precision = 0;
    for (int d = 0; d < 3 && is_digit(*p); ++d, ++p) precision = precision * 10 + (*p - '0');
  }
  if (*p == 'l') ++p;
  if ((*p != 'f' && *p != 'F') || precision > 6 || !std::isfinite(v)) return false;
  const char* rest = p + 1;

  static constexpr double kScale[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
  static constexpr std::uint64_t kTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  const bool negative = std::signbit(v);
  const double scaled = std::fabs(v) * kScale[precision];
  if (!(scaled < 1e11)) return false;
  const double whole = std::floor(scaled);
  if (std::fabs(scaled - whole - 0.5) < 1e-4) return false;  // a tie, or nearly
  const auto r = static_cast<std::uint64_t>(whole) + (scaled - whole > 0.5 ? 1u : 0u);

  char digits[24];
  std::size_t n = 0;  // written backwards
  std::uint64_t frac = r % kTen[precision];
  std::uint64_t integer = r / kTen[precision];
  for (int d = 0; d < precision; ++d, frac /= 10) digits[n++] = static_cast<char>('0' + frac % 10);
  if (precision > 0) digits[n++] = '.';
  do {
    digits[n++] = static_cast<char>('0' + integer % 10);
    integer /= 10;
  } while (integer != 0);
  const char sign = negative ? '-' : plus ? '+' : space ? ' ' : '\0';
  const std::size_t len = n + (sign != '\0' ? 1 : 0);
  const std::size_t fill = width > len ? width - len : 0;
  if (!left && !zero) out.pad(fill, ' ');
  if (sign != '\0') out.put(sign);
  if (!left && zero) out.pad(fill, '0');
  while (n > 0) out.put(digits[--n]);
  if (left) out.pad(fill, ' ');

  for (p = rest; *p != '\0'; ++p) {
    if (*p == '%') {
      if (p[1] != '%') return false;
      ++p;
    }
    out.put(*p);
  }
  return true;
}

}  // namespace

std::size_t format_text(char* buf, std::size_t capacity, const char* fmt, ...) {
  if (buf != nullptr && fmt != nullptr && capacity > 0) {
    va_list args;
    va_start(args, fmt);
    Sink out{buf, buffer_size(capacity) - 1};
    const bool done = simple_format(out, fmt, args);
    va_end(args);
    if (done) return out.finish();
  }
  va_list args;
  va_start(args, fmt);
  const std::size_t n = bounded_vformat(buf, capacity, fmt, args);
  va_end(args);
  return n;
}

bool is_value_format(const char* fmt) { return value_format_arg(fmt) != Arg::none; }

std::size_t format_value(char* buf, std::size_t capacity, const char* fmt, double v) {
  if (buf == nullptr) return 0;
  buf[0] = '\0';
  if (capacity == 0) return 0;
  switch (value_format_arg(fmt)) {
    case Arg::signed_int:
      return format_checked(buf, capacity, fmt, to_int(v));
    case Arg::unsigned_int:
      // Same bits as the signed value, as a display of a negative one expects.
      return format_checked(buf, capacity, fmt, static_cast<unsigned>(to_int(v)));
    case Arg::floating: {
      if (!std::isfinite(v)) v = 0.0;
      Sink out{buf, buffer_size(capacity) - 1};
      if (simple_fixed(out, fmt, v)) return out.finish();
      return format_checked(buf, capacity, fmt, v);
    }
    case Arg::none:
      break;
  }
  return 0;
}

std::size_t format_file_value(char* buf, std::size_t capacity, const char* fmt, double v) {
  if (std::isfinite(v) || value_format_arg(fmt) != Arg::floating)
    return format_value(buf, capacity, fmt, v);
  // The same conversion as a string: flags and width kept, precision dropped.
  char spec[16];
  std::size_t n = 0;
  const char* p = fmt;
  Sink out{buf, buffer_size(capacity) - 1};
  for (; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      out.put('%');
      ++p;
      continue;
    }
    if (*p != '%') {
      out.put(*p);
      continue;
    }
    spec[n++] = *p++;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '0' || *p == '#') {
      if (*p == '-') spec[n++] = '-';
      ++p;
    }
    while (is_digit(*p)) spec[n++] = *p++;  // at most three, checked above
    if (*p == '.') {
      ++p;
      while (is_digit(*p)) ++p;
    }
    if (*p == 'l') ++p;
    spec[n++] = 's';
    spec[n] = '\0';
    const char* word = std::isnan(v) ? "nan" : v > 0.0 ? "inf" : "-inf";
    char field[1024];
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    std::snprintf(field, sizeof field, spec, word);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    for (const char* f = field; *f != '\0'; ++f) out.put(*f);
  }
  return out.finish();
}

std::size_t format_gcvt(char* buf, std::size_t capacity, double v, int digits) {
  if (buf == nullptr) return 0;
  buf[0] = '\0';
  if (capacity == 0) return 0;
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  if (!std::isfinite(v)) v = 0.0;
  // The rounded digits and the exponent, from the exponent form.
  char sci[40];
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, v);
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  char mant[20];
  int n = 0;
  for (; *p != 'e' && *p != '\0'; ++p)
    if (is_digit(*p) && n < 18) mant[n++] = *p;
  int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (n > 1 && mant[n - 1] == '0') --n;
  if (n == 1 && mant[0] == '0') exponent = 0;

  char out[64];
  int k = 0;
  if (negative && !(n == 1 && mant[0] == '0')) out[k++] = '-';
  if (exponent < -1 || exponent > digits - 1) {
    out[k++] = mant[0];
    out[k++] = '.';
    for (int i = 1; i < n; ++i) out[k++] = mant[i];
    const int e = exponent < 0 ? -exponent : exponent;
    k += std::snprintf(out + k, sizeof out - static_cast<std::size_t>(k), "e%c%03d",
                       exponent < 0 ? '-' : '+', e);
  } else if (exponent >= 0) {
    for (int i = 0; i <= exponent; ++i) out[k++] = i < n ? mant[i] : '0';
    out[k++] = '.';
    for (int i = exponent + 1; i < n; ++i) out[k++] = mant[i];
  } else {  // exponent -1
    out[k++] = '0';
    out[k++] = '.';
    for (int i = 0; i < n; ++i) out[k++] = mant[i];
  }
  out[k] = '\0';
  return format_text(buf, capacity, "%s", out);
}

std::string format_string(const char* fmt, ...) {
  if (fmt == nullptr) return {};
  va_list args;
  va_start(args, fmt);
  va_list measure;
  va_copy(measure, args);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  const int n = std::vsnprintf(nullptr, 0, fmt, measure);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  va_end(measure);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<std::size_t>(n));
    bounded_vformat(out.data(), out.size(), fmt, args);
  }
  va_end(args);
  return out;
}

}  // namespace frame
