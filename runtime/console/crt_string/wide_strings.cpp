// Wide-string routines of the console C runtime.
#include "guest/console/crt_string/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// wcscpy: r3 destination, r4 source, UTF-16 big-endian, the terminating 0 copied too; r3 = destination.
PPC_FUNC(Console_wcscpy) {
  const uint32_t destination = ctx.r3.u32, source = ctx.r4.u32;
  for (uint32_t i = 0;; i += 2) {
    const uint16_t c = vela::Load16(base, source + i);
    vela::Store16(base, destination + i, c);
    if (c == 0) break;
  }
}

}  // namespace guest
