// The console C runtime's heap: malloc, free, realloc and aligned allocation over the guest system heap.
// Each block carries a 16-byte header in front of it (a mark and the requested size), so that free and
// realloc recognise their own blocks and leave anything else alone.
#include <algorithm>

#include "guest/console/crt_alloc/routines.h"
#include "runtime/console/kernel/kernel_state.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::crt_heap_detail {

constexpr uint32_t kHeader = 16;
constexpr uint32_t kMark = 0x4352484Du;  // "CRHM"
constexpr uint32_t kFreedMark = 0x46524545u;  // "FREE"

uint32_t Allocate(uint8_t* base, uint32_t size) {
  vela::memory::Memory* memory = console::AttachedMemory();
  if (!memory || size > 0xFFFFFFFFu - kHeader - 64) return 0;
  const uint32_t raw = memory->SystemHeapAlloc(std::max<uint32_t>(size, 1) + kHeader, 32);
  if (!raw) return 0;
  vela::Store32(base, raw, kMark);
  vela::Store32(base, raw + 4, size);
  return raw + kHeader;
}

bool IsBlock(const uint8_t* base, uint32_t block) {
  return block >= kHeader && vela::Load32(base, block - kHeader) == kMark;
}

void Release(uint8_t* base, uint32_t block) {
  vela::memory::Memory* memory = console::AttachedMemory();
  if (!memory || !IsBlock(base, block)) return;  // not one of ours: left alone
  if (memory->SystemHeapFree(block - kHeader)) vela::Store32(base, block - kHeader, kFreedMark);
}

}  // namespace guest::crt_heap_detail

namespace guest {

// free: r3 block or 0.
PPC_FUNC(Console_free) {
  if (ctx.r3.u32) crt_heap_detail::Release(base, ctx.r3.u32);
}

// malloc: r3 size; r3 = block or 0.
PPC_FUNC(Console_malloc) { ctx.r3.u64 = crt_heap_detail::Allocate(base, ctx.r3.u32); }

// _aligned_malloc: r3 size, r4 alignment (a power of two); r3 = block or 0. The plain block it is carved
// from is stored in the word just below the aligned block.
PPC_FUNC(Console_aligned_malloc) {
  const uint32_t size = ctx.r3.u32;
  uint32_t alignment = ctx.r4.u32;
  if (alignment & (alignment - 1)) {
    ctx.r3.u64 = 0;
    return;
  }
  alignment = std::max<uint32_t>(alignment, 4);
  if (size > 0xFFFFFFFFu - alignment - 4 - 64) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t raw = crt_heap_detail::Allocate(base, size + alignment - 1 + 4);
  if (!raw) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t aligned = (raw + 4 + alignment - 1) & ~(alignment - 1);
  vela::Store32(base, aligned - 4, raw);
  ctx.r3.u64 = aligned;
}

// realloc: r3 block or 0, r4 size; r3 = the block at the new size, or 0 with the old block unchanged.
PPC_FUNC(Console_realloc) {
  const uint32_t block = ctx.r3.u32;
  const uint32_t size = ctx.r4.u32;
  if (block == 0) {
    ctx.r3.u64 = crt_heap_detail::Allocate(base, size);
    return;
  }
  if (!crt_heap_detail::IsBlock(base, block)) {
    ctx.r3.u64 = 0;
    return;
  }
  if (size == 0) {
    crt_heap_detail::Release(base, block);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t moved = crt_heap_detail::Allocate(base, size);
  if (moved) {
    const uint32_t old_size = vela::Load32(base, block - crt_heap_detail::kHeader + 4);
    vela::GuestCopy(base, moved, block, std::min(old_size, size));
    crt_heap_detail::Release(base, block);
  }
  ctx.r3.u64 = moved;
}

}  // namespace guest
