// String and memory routines of the console C runtime.
#include "guest/console/crt_string/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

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
