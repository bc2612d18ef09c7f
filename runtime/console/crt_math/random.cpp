// The console C runtime's pseudo-random numbers: a linear congruential generator per thread, seeded with 1,
// answering bits 16..30 of its state.
#include <cstdint>

#include "guest/console/crt_math/routines.h"

namespace vela::imports {

PPC_FUNC(__imp__Console_rand) {
  thread_local uint32_t state = 1;
  state = state * 214013u + 2531011u;
  ctx.r3.u64 = (state >> 16) & 0x7FFFu;
}

}  // namespace vela::imports
