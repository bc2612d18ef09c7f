// The memory manager: frees that return a block to the heap that owns it, the traffic counters, the
// allocation entries the console libraries reach through the engine's callback tables, aligned
// allocation, and the console memory-status query.
#include "guest/engine/memory/memory_common.h"
#include "guest/engine/memory/routines.h"
#include "guest/platform/files/routines.h"
#include "guest/platform/input/routines.h"

namespace guest {


// Mem_Free(block): counts the free and returns the block to the heap that owns it; a null block is not
// counted, a block of neither heap is counted and left alone.
PPC_FUNC(Mem_Free) {
  const uint32_t block = ctx.r3.u32;
  if (block == 0) return;
  eng::AddU64(base, GA(mem::kFreeCount), 1);
  if (eng::HeapOwns(base, GA(mem::kEngineHeap1), block)) {
    mem::HeapFree(ctx, base, GA(mem::kEngineHeap1), block, addr::Mem_Free);
  } else if (mem::Heap2Exists(base) && eng::HeapOwns(base, GA(mem::kEngineHeap2), block)) {
    mem::HeapFree(ctx, base, GA(mem::kEngineHeap2), block, addr::Mem_Free);
  }
}

// The deleting destructors' free: a source tag in r4, then the checked free, which overwrites r4.
PPC_FUNC(Mem_DeleteObject) {
  ctx.r4.u64 = GA(0x82022424u);
  TailA(ctx, base, mem::kMemFreeChecked);
}

// The texture conversion's free: the same, with its own source tag.
PPC_FUNC(Mem_DeleteBlock) {
  ctx.r4.u64 = GA(0x8202242Cu);
  TailA(ctx, base, mem::kMemFreeChecked);
}

// Mem_AllocFromHeaps(size): heap 1, then heap 2; the traffic is counted after the attempts.
PPC_FUNC(Mem_AllocFromHeaps) {
  const uint32_t size = ctx.r3.u32;
  uint32_t block = mem::HeapAlloc(ctx, base, GA(mem::kEngineHeap1), size, addr::Mem_AllocFromHeaps);
  if (block == 0 && mem::Heap2Exists(base)) {
    block = mem::HeapAlloc(ctx, base, GA(mem::kEngineHeap2), size, addr::Mem_AllocFromHeaps);
  }
  eng::AddU64(base, GA(mem::kAllocCount), 1);
  eng::AddU64(base, GA(mem::kAllocBytes), size);
  ctx.r3.u64 = block;
}

// Mem_AllocAlignedImpl(size, alignment, tag): a plain allocation while the plain flag is set; otherwise the
// memory system is brought up on first use, the traffic counted, and an aligned block taken from the heaps.
PPC_FUNC(Mem_AllocAlignedImpl) {
  const uint32_t size = ctx.r3.u32;
  const uint32_t align = ctx.r4.u32;
  if (vela::Load8(base, GA(mem::kPlainAllocFlag)) != 0) {
    ctx.r3.u64 = size;
    ctx.r4.u64 = GA(0x82022458u);
    ctx.r5.u64 = 415;
    ctx.r6.u64 = GA(0x82022470u);
    ctx.r7.u64 = GA(0x820084F4u);
    TailA(ctx, base, mem::kEngineAllocThunk);
    return;
  }
  const KeepReturnAddress keep(ctx);
  // The memory system is up once its arena base is set.
  if (vela::Load32(base, GA(mem::kArenaBase)) == 0) {
    CallA(ctx, base, mem::kMemorySystemFirstUse, addr::Mem_AllocAlignedImpl);
  }
  eng::AddU64(base, GA(mem::kAllocCount), 1);
  eng::AddU64(base, GA(mem::kAllocBytes), size);
  ctx.r3.u64 = mem::AllocAlignedFromHeaps(ctx, base, size, align, addr::Mem_AllocAlignedImpl);
}

PPC_FUNC(Mem_SetPlainAllocFlag) { vela::Store8(base, GA(mem::kPlainAllocFlag), uint8_t(ctx.r3.u32)); }

// Mem_LibAllocAligned(size, alignment): the console libraries' aligned allocation; counted as a library call.
PPC_FUNC(Mem_LibAllocAligned) {
  const KeepReturnAddress keep(ctx);
  eng::AddU64(base, GA(mem::kLibCallCount), 1);
  ctx.r3.u64 = mem::AllocAlignedFromHeaps(ctx, base, ctx.r3.u32, ctx.r4.u32, addr::Mem_LibAllocAligned);
}

// Mem_LibResize(block, size): resizes in the owning heap; when that fails and heap 2 exists, moves the
// contents into a new block of heap 2 and frees the old one. On failure the old block stays valid.
PPC_FUNC(Mem_LibResize) {
  const KeepReturnAddress keep(ctx);
  const uint32_t block = ctx.r3.u32;
  const uint32_t size = ctx.r4.u32;
  constexpr uint32_t self = addr::Mem_LibResize;
  eng::AddU64(base, GA(mem::kLibCallCount), 1);
  uint32_t result;
  if (block == 0) {
    result = mem::HeapAlloc(ctx, base, GA(mem::kEngineHeap1), size, self);
  } else {
    const uint32_t heap = mem::HeapOfBlock(ctx, base, block, self);
    if (heap == 0) {
      // A block of neither heap cannot be resized by any of them.
      ctx.r3.u64 = 0;
      return;
    }
    ctx.r3.u64 = heap;
    ctx.r4.u64 = block;
    ctx.r5.u64 = size;
    CallA(ctx, base, mem::kHeapResize, self);
    result = ctx.r3.u32;
  }
  if (result == 0 && mem::Heap2Exists(base)) {
    result = mem::HeapAlloc(ctx, base, GA(mem::kEngineHeap2), size, self);
    if (result != 0 && block != 0) {
      const uint32_t old_size = vela::Load32(base, block - 4) & ~3u;
      ctx.r3.u64 = result;
      ctx.r4.u64 = block;
      ctx.r5.u64 = size < old_size ? size : old_size;
      CallA(ctx, base, mem::kConsoleMemcpy, self);
      const uint32_t heap = mem::HeapOfBlock(ctx, base, block, self);
      mem::HeapFree(ctx, base, heap, block, self);
    }
  }
  ctx.r3.u64 = result;
}

// Mem_LibFree(block): counted as a library free; the block goes back to its owning heap, if any.
PPC_FUNC(Mem_LibFree) {
  const KeepReturnAddress keep(ctx);
  const uint32_t block = ctx.r3.u32;
  eng::AddU64(base, GA(mem::kLibFreeCount), 1);
  const uint32_t heap = mem::HeapOfBlock(ctx, base, block, addr::Mem_LibFree);
  if (heap != 0) mem::HeapFree(ctx, base, heap, block, addr::Mem_LibFree);
}

// Asks the console for its memory status into a record on the stack and drops the answer.
PPC_FUNC(Mem_QueryMemoryStatus) {
  StackFrame<0x60> frame(ctx, base, 32);
  ctx.r3.u64 = frame.Local(0);
  CallA(ctx, base, mem::kQueryMemoryStatus, addr::Mem_QueryMemoryStatus);
}

PPC_FUNC(Mem_QueryMemoryStatusThunk) { TailA(ctx, base, addr::Mem_QueryMemoryStatus); }

// Shuts the platform services down in the reverse order of their set-up: controller input, then the archive.
PPC_FUNC(PlatformServices_Shutdown) {
  Caller call(ctx, base, addr::PlatformServices_Shutdown);
  call(addr::Input_Shutdown);
  call.Tail(addr::Archive_Shutdown);
}

}  // namespace guest
