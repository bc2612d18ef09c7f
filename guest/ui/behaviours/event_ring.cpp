// The script event rings: 64 entries of four words each, keeping the newest 63 events, and the iterator
// the frame code walks them with.
#include "guest/ui/behaviours/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace event_ring_detail {

// Entries start at byte 12 and take 16 bytes each, so entry 3 is at ring + 60.
constexpr uint32_t kRead = 0, kWrite = 4, kEntries = 12, kEntrySize = 16, kEntryCount = 64;
constexpr uint32_t kIteratorRing = 0, kIteratorIndex = 4;

uint32_t Wrap(uint32_t index) { return index + 1 == kEntryCount ? 0 : index + 1; }

}  // namespace event_ring_detail

PPC_FUNC(ScriptEventRing_Push) {
  namespace d = event_ring_detail;
  const uint32_t ring = ctx.r3.u32;
  const uint32_t i = vela::Load32(base, ring + d::kWrite);
  const uint32_t entry = ring + d::kEntries + d::kEntrySize * i;
  const uint32_t write = d::Wrap(i);
  vela::Store32(base, ring + d::kWrite, write);
  // A push that catches up with the read index moves it on by one and drops the oldest event: with
  // read 5 and write 4, write becomes 5 and read 6.
  if (write == vela::Load32(base, ring + d::kRead)) vela::Store32(base, ring + d::kRead, d::Wrap(write));
  vela::Store32(base, entry, ctx.r4.u32);
  vela::Store32(base, entry + 4, ctx.r6.u32);
  vela::Store32(base, entry + 8, ctx.r7.u32);
  vela::Store32(base, entry + 12, ctx.r8.u32);
  // r5 is an output here: it carries the entry's address back, and its incoming value is not
  // stored.
  ctx.r5.u64 = entry;
}

// Returns the current entry and steps the index, 63 wrapping to 0. The write index is not checked,
// so the caller must know when to stop.
PPC_FUNC(ScriptEventIterator_Next) {
  namespace d = event_ring_detail;
  const uint32_t iterator = ctx.r3.u32;
  const uint32_t index = vela::Load32(base, iterator + d::kIteratorIndex);
  const uint32_t entry = vela::Load32(base, iterator + d::kIteratorRing) + d::kEntries + d::kEntrySize * index;
  vela::Store32(base, iterator + d::kIteratorIndex, d::Wrap(index));
  ctx.r3.u64 = entry;
}

}  // namespace guest
