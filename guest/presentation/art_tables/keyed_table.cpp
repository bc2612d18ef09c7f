// Counted arrays of 1,040-byte entries keyed by their first word (usually a name hash): found by binary
// search when the table says it is sorted (keys in ascending unsigned order), else by a walk in array order.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/art_tables/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_keyed_table {

constexpr uint32_t kCount = 0, kEntries = 4, kSorted = 8, kEntrySize = 1040;

uint32_t Key(const uint8_t* base, uint32_t entries, int64_t index) {
  return vela::Load32(base, entries + uint32_t(index) * kEntrySize);
}

// The index of the first entry whose key is `key`, or -1.
int32_t FindIndex(const uint8_t* base, uint32_t table, uint32_t key) {
  const int32_t count = int32_t(vela::Load32(base, table + kCount));
  const uint32_t entries = vela::Load32(base, table + kEntries);
  if (count <= 0) return -1;
  if (vela::Load8(base, table + kSorted) == 0) {
    for (int32_t i = 0; i < count; ++i) {
      if (Key(base, entries, i) == key) return i;
    }
    return -1;
  }
  // hi ends as the first index whose key is not below the one sought.
  int64_t lo = -1, hi = count;
  while (hi - lo >= 2) {
    const int64_t mid = (lo + hi) / 2;
    if (Key(base, entries, mid) < key) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi < count && Key(base, entries, hi) == key ? int32_t(hi) : -1;
}

}  // namespace presentation_keyed_table

// r3 = table, r4 = key: the entry's index, or -1.
PPC_FUNC(KeyedTable_FindIndex) {
  ctx.r3.u64 = uint64_t(int64_t(presentation_keyed_table::FindIndex(base, ctx.r3.u32, ctx.r4.u32)));
}

// r3 = table, r4 = key: the entry's address, or 0.
PPC_FUNC(KeyedTable_Find) {
  using namespace presentation_keyed_table;
  Caller call(ctx, base, addr::KeyedTable_Find);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32;
  const int32_t index = int32_t(call(addr::KeyedTable_FindIndex, {table, ctx.r4.u32}));
  ctx.r3.u64 = index < 0 ? 0 : vela::Load32(base, table + kEntries) + uint32_t(index) * kEntrySize;
}

}  // namespace guest
