// Globals and heap calls shared by the memory manager's routines.
#pragma once

#include <cstdint>

#include "guest/engine/memory/routines.h"
#include "guest/engine/engine_support.h"
#include "guest/console/routines.h"

namespace guest {

namespace mem {

inline constexpr uint32_t kEngineHeap1 = 0x847FCB08u;
inline constexpr uint32_t kEngineHeap2 = 0x847FCE9Cu;
inline constexpr uint32_t kPlainAllocFlag = 0x847F9C99u;
inline constexpr uint32_t kArenaBase = 0x847F9C9Cu;
inline constexpr uint32_t kHeap2Start = 0x847F9CA0u;
inline constexpr uint32_t kAllocCount = 0x847F9CB0u;
inline constexpr uint32_t kFreeCount = 0x847F9CB8u;
inline constexpr uint32_t kAllocBytes = 0x847F9CC0u;
inline constexpr uint32_t kLibCallCount = 0x847F9CD0u;
inline constexpr uint32_t kLibFreeCount = 0x847F9CD8u;

// Routines of the heap layer and of the memory system's set-up.
inline constexpr uint32_t kHeapAlloc = ::guest::addr::Heap_Alloc;
inline constexpr uint32_t kHeapFree = ::guest::addr::Heap_Free;
inline constexpr uint32_t kHeapAllocAligned = ::guest::addr::Heap_AllocAligned;
inline constexpr uint32_t kHeapResize = ::guest::addr::Heap_Resize;
inline constexpr uint32_t kMemHeapOfBlock = ::guest::addr::Mem_HeapOfBlock;
inline constexpr uint32_t kMemFreeChecked = ::guest::addr::Mem_FreeChecked;
inline constexpr uint32_t kMemorySystemFirstUse = ::guest::addr::MemorySystem_FirstUse;
using eng::kEngineAllocThunk;
inline constexpr uint32_t kConsoleMemcpy = ::guest::addr::Console_memcpy;
inline constexpr uint32_t kQueryMemoryStatus = ::guest::addr::GlobalMemoryStatus;

inline bool Heap2Exists(const uint8_t* base) { return vela::Load32(base, GA(kHeap2Start)) != 0; }

// Heap_Alloc / Heap_AllocAligned on one heap; the block or 0.
inline uint32_t HeapAlloc(vela::PPCContext& ctx, uint8_t* base, uint32_t heap, uint32_t size, uint32_t from) {
  ctx.r3.u64 = heap;
  ctx.r4.u64 = size;
  CallA(ctx, base, kHeapAlloc, from);
  return ctx.r3.u32;
}

// The heap's aligned allocation takes the alignment in r4 and the size in r5.
inline uint32_t HeapAllocAligned(vela::PPCContext& ctx, uint8_t* base, uint32_t heap, uint32_t size, uint32_t align,
                          uint32_t from) {
  ctx.r3.u64 = heap;
  ctx.r4.u64 = align;
  ctx.r5.u64 = size;
  CallA(ctx, base, kHeapAllocAligned, from);
  return ctx.r3.u32;
}

inline void HeapFree(vela::PPCContext& ctx, uint8_t* base, uint32_t heap, uint32_t block, uint32_t from) {
  ctx.r3.u64 = heap;
  ctx.r4.u64 = block;
  CallA(ctx, base, kHeapFree, from);
}

inline uint32_t HeapOfBlock(vela::PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t from) {
  ctx.r3.u64 = block;
  CallA(ctx, base, kMemHeapOfBlock, from);
  return ctx.r3.u32;
}

// Aligned allocation from heap 1, then heap 2 when it exists.
inline uint32_t AllocAlignedFromHeaps(vela::PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t align,
                               uint32_t from) {
  uint32_t block = HeapAllocAligned(ctx, base, GA(kEngineHeap1), size, align, from);
  if (block == 0 && Heap2Exists(base)) block = HeapAllocAligned(ctx, base, GA(kEngineHeap2), size, align, from);
  return block;
}

}  // namespace mem

}  // namespace guest
