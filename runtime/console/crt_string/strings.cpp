// String and memory routines of the console C runtime.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include <locale.h>

#include "guest/console/crt_string/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace crt_string_detail {

// White space of the C locale.
bool IsSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether `c` is one of the NUL-terminated set at `set`.
bool InSet(const uint8_t* base, uint32_t set, uint8_t c) {
  for (uint32_t a = set;; ++a) {
    const uint8_t s = vela::Load8(base, a);
    if (s == 0) return false;
    if (s == c) return true;
  }
}

}  // namespace crt_string_detail

// atoi: r3 text; r3 = its number: white space skipped, an optional sign, decimal digits up to the first
// other character; 0 when no digit follows. A number beyond the 32-bit range gives INT_MAX or INT_MIN.
PPC_FUNC(Console_atoi) {
  using namespace crt_string_detail;
  uint32_t a = ctx.r3.u32;
  while (IsSpace(vela::Load8(base, a))) ++a;
  bool negative = false;
  if (const uint8_t sign = vela::Load8(base, a); sign == '-' || sign == '+') {
    negative = sign == '-';
    ++a;
  }
  const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (uint8_t c = vela::Load8(base, a); c >= '0' && c <= '9'; c = vela::Load8(base, ++a)) {
    value = value * 10 + (c - '0');
    if (value > limit) value = limit;
  }
  ctx.r3.u64 = uint32_t(int32_t(negative ? -value : value));
}

// atof: r3 text; f1 = its number as a double, read as strtod reads it in the C locale: white space skipped, an
// optional sign, decimal digits with an optional point and exponent (or inf, nan, a hexadecimal number); 0.0 when
// the text does not start with a number.
PPC_FUNC(Console_atof) {
  std::string text;
  for (uint32_t a = ctx.r3.u32;; ++a) {
    const uint8_t c = vela::Load8(base, a);
    if (c == 0) break;
    text.push_back(char(c));
  }
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  ctx.f1.f64 = strtod_l(text.c_str(), nullptr, c_locale);
}

// strtok: r3 text (0: go on in the last text of this thread), r4 the delimiters; r3 = the next token, its
// end overwritten with 0, or 0 when only delimiters are left. Each thread keeps its own place.
PPC_FUNC(Console_strtok) {
  using namespace crt_string_detail;
  thread_local uint32_t next = 0;
  const uint32_t delimiters = ctx.r4.u32;
  uint32_t a = ctx.r3.u32 != 0 ? ctx.r3.u32 : next;
  if (a == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  while (vela::Load8(base, a) != 0 && InSet(base, delimiters, vela::Load8(base, a))) ++a;
  if (vela::Load8(base, a) == 0) {
    next = a;
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t token = a;
  while (vela::Load8(base, a) != 0 && !InSet(base, delimiters, vela::Load8(base, a))) ++a;
  if (vela::Load8(base, a) != 0) {
    vela::Store8(base, a, 0);
    ++a;
  }
  next = a;
  ctx.r3.u64 = token;
}

// strstr: r3 text, r4 pattern; r3 = the first match or 0 (an empty pattern matches at the start).
PPC_FUNC(Console_strstr) {
  const uint32_t text = ctx.r3.u32;
  const uint32_t pattern = ctx.r4.u32;
  for (uint32_t t = text;; ++t) {
    uint32_t i = 0;
    for (; vela::Load8(base, pattern + i) != 0; ++i) {
      if (vela::Load8(base, t + i) != vela::Load8(base, pattern + i)) break;
    }
    if (vela::Load8(base, pattern + i) == 0) {
      ctx.r3.u64 = t;
      return;
    }
    if (vela::Load8(base, t) == 0) break;
  }
  ctx.r3.u64 = 0;
}

// memmove: r3 destination, r4 source, r5 count; r3 = destination.
PPC_FUNC(Console_memmove) { vela::GuestCopy(base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32); }

// _stricmp: r3 text, r4 text; r3 = the difference of the first bytes that differ once 'A'..'Z' are taken as 'a'..'z'
// (C locale: no other byte is folded), 0 for texts that compare equal.
PPC_FUNC(Console_stricmp) {
  const auto fold = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? int32_t(c + ('a' - 'A')) : int32_t(c); };
  for (uint32_t i = 0;; ++i) {
    const int32_t a = fold(vela::Load8(base, ctx.r3.u32 + i)), b = fold(vela::Load8(base, ctx.r4.u32 + i));
    if (a != b || a == 0) {
      ctx.r3.u64 = uint64_t(int64_t(a - b));
      return;
    }
  }
}

// _strlwr: r3 text, lower-cased in place (C locale: only 'A'..'Z'); r3 = text.
PPC_FUNC(Console_strlwr) {
  for (uint32_t a = ctx.r3.u32;; ++a) {
    const uint8_t c = vela::Load8(base, a);
    if (!c) break;
    if (c >= 'A' && c <= 'Z') vela::Store8(base, a, uint8_t(c + ('a' - 'A')));
  }
}

}  // namespace guest
