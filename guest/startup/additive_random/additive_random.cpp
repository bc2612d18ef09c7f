// One step of the additive lagged generator: the oldest of its 31 slots gets the slot written eight steps
// earlier added to it, through the two shared index tables its seeding builds.
#include <cstdint>

#include "guest/core/image.h"
#include "guest/startup/additive_random/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace additive_random_detail {

constexpr uint32_t kSlots = 31;
constexpr uint32_t kIndex = 124;
constexpr uint32_t kNextSlot = 0x83A388D0u, kPartnerSlot = 0x83A38950u;


}  // namespace additive_random_detail

PPC_FUNC(AdditiveRandom_Next) {
  using namespace additive_random_detail;
  const uint32_t state = ctx.r3.u32;
  // Only a seeded state is valid input; an index or table entry past the 31 slots reads and writes the words
  // after the state and the tables, as the game does.
  const uint32_t i = vela::Load32(base, state + kIndex);
  const uint32_t j = vela::Load32(base, GA(kNextSlot) + 4 * i);
  const uint32_t k = vela::Load32(base, GA(kPartnerSlot) + 4 * i);
  vela::Store32(base, state + kIndex, j);
  const uint32_t value = vela::Load32(base, state + 4 * j) + vela::Load32(base, state + 4 * k);
  vela::Store32(base, state + 4 * j, value);
  ctx.r3.u64 = value;
}

}  // namespace guest
