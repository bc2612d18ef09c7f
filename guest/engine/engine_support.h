// Small helpers the engine routines share: the 64-bit traffic counters, the heaps' ownership test and the
// guest string length. It brings in the guest stack frame and the calls by guest address of guest/core.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::eng {

// Adds to a big-endian 64-bit counter in guest memory.
inline void AddU64(uint8_t* base, uint32_t address, uint64_t amount) {
  vela::Store64(base, address, vela::Load64(base, address) + amount);
}

// The unsigned block-ownership test of the engine heaps: [first block - 16, end).
inline bool HeapOwns(const uint8_t* base, uint32_t heap, uint32_t block) {
  const uint32_t start = vela::Load32(base, heap + 892) - 16u;
  const uint32_t end = vela::Load32(base, heap + 900);
  return start <= block && block < end;
}

// Length of a NUL-terminated guest string, looking at most `limit` bytes ahead.
inline uint32_t GuestStrLen(const uint8_t* base, uint32_t address, uint32_t limit = 0xFFFFFFFFu) {
  uint32_t n = 0;
  while (n < limit && vela::Load8(base, address + n) != 0) ++n;
  return n;
}

}  // namespace guest::eng
