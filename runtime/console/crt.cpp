// The console C runtime's memory routines, at the guest addresses the game calls them.
#include "guest/console/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// memset(dst r3, value r4 (low byte), count r5) -> r3 = dst
PPC_FUNC(Console_memset) {
  vela::GuestFill(base, ctx.r3.u32, uint8_t(ctx.r4.u32), ctx.r5.u32);
}

// The executable carries a second copy of memset with the same contract.
PPC_FUNC(Console_memset_2) { Console_memset(ctx, base); }

// memcpy(dst r3, src r4, count r5) -> r3 = dst. Overlapping ranges are copied as memmove would.
PPC_FUNC(Console_memcpy) {
  vela::GuestCopy(base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
}

}  // namespace guest
