// Fixed-size pools: elements with an 8-byte link in front, kept on a free list and an in-use list, made a chunk
// at a time from the memory manager or carved once out of a buffer; shared pools use their source's free list.
#include "guest/engine/pools/pools.h"

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/pools/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace pools {

namespace {

uint32_t Word(const uint8_t* base, uint32_t address) { return vela::Load32(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { vela::Store32(base, address, value); }
uint32_t Prev(const uint8_t* base, uint32_t link) { return Word(base, link); }
uint32_t Next(const uint8_t* base, uint32_t link) { return Word(base, link + 4); }
void SetPrev(uint8_t* base, uint32_t link, uint32_t v) { SetWord(base, link, v); }
void SetNext(uint8_t* base, uint32_t link, uint32_t v) { SetWord(base, link + 4, v); }

// The alignment and size clamps of the set-ups; the stride.
struct Shape {
  uint32_t alignment;
  uint32_t stride;
};
Shape Clamp(uint32_t size, uint32_t alignment) {
  if (int32_t(alignment) <= 15) alignment = 16;
  if (int32_t(size) <= 0) size = 1;
  if (size < alignment) size = alignment;
  return {alignment, (size + alignment + 7) & (0u - alignment)};
}

// Takes the first free link of `supply` onto the list whose head word is at `head`.
uint32_t TakeOnto(uint8_t* base, uint32_t supply, uint32_t head) {
  const uint32_t link = Word(base, supply + kFreeList);
  const uint32_t rest = Next(base, link);
  const uint32_t first = Word(base, head);
  if (first != 0) SetPrev(base, first, link);
  SetNext(base, link, first);
  SetWord(base, head, link);
  SetWord(base, supply + kFreeList, rest);
  if (rest != 0) SetPrev(base, rest, 0);
  return link + kLinkSize;
}

// Unlinks `link` from the list whose head word is at `head` and pushes it on the free list of `supply`.
void GiveBack(uint8_t* base, uint32_t head, uint32_t supply, uint32_t link) {
  const uint32_t prev = Prev(base, link), next = Next(base, link);
  if (prev != 0) SetNext(base, prev, next);
  if (next != 0) SetPrev(base, next, prev);
  if (Word(base, head) == link) {
    SetWord(base, head, next);
    if (next != 0) SetPrev(base, next, 0);
  }
  const uint32_t free_head = Word(base, supply + kFreeList);
  SetPrev(base, link, 0);
  SetNext(base, link, free_head);
  if (free_head != 0) SetPrev(base, free_head, link);
  SetWord(base, supply + kFreeList, link);
}

}  // namespace

void Pool_Grow(vela::PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t from) {
  if (Word(base, pool + kSource) != 0) {
    SetWord(base, pool + kFreeList, kNoGrowthMarker);
    return;
  }
  const int32_t count = int32_t(Word(base, pool + kPerChunk));
  const uint32_t stride = Word(base, pool + kPayload) + kLinkSize;
  const uint32_t alignment = Word(base, pool + kAlignment);
  // A pool with no room for one element (a count of 0 or less, a buffer too small) stays empty.
  if (count < 1) return;
  uint32_t chunk = Word(base, pool + kFixedBuffer);
  if (chunk == 0) {
    Caller call(ctx, base, from);
    chunk = call(addr::Mem_Alloc, {uint32_t(count) * stride + alignment + 4});
    // No memory: the pool is left as it was and the allocation that asked finds no element.
    if (chunk == 0) return;
  }
  SetWord(base, chunk, Word(base, pool + kChunkList));
  SetWord(base, pool + kChunkList, chunk);
  const uint32_t first = ((chunk + 4 + alignment + 7) & (0u - alignment)) - kLinkSize;
  SetWord(base, pool + kFreeList, first);
  SetPrev(base, first, 0);
  for (int32_t i = 1; i < count; ++i) {
    const uint32_t link = first + uint32_t(i) * stride;
    SetNext(base, link - stride, link);
    SetPrev(base, link, link - stride);
  }
  SetNext(base, first + uint32_t(count - 1) * stride, 0);
}

void Pool_InitShared(uint8_t* base, uint32_t pool, uint32_t source) {
  SetWord(base, pool + kPayload, Word(base, source + kPayload));
  SetWord(base, pool + kAlignment, Word(base, source + kAlignment));
  SetWord(base, pool + kPerChunk, Word(base, source + kPerChunk));
  SetWord(base, pool + kChunkList, 0);
  SetWord(base, pool + kSource, source);
  SetWord(base, pool + kFreeList, 0);
  SetWord(base, pool + kInUseList, 0);
  SetWord(base, pool + kInUseCount, 0);
  vela::Store8(base, pool + kGrowable, vela::Load8(base, source + kGrowable));
  SetWord(base, pool + kFixedBuffer, Word(base, source + kFixedBuffer));
}

uint32_t Pool_ForEach(vela::PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t callback, uint32_t context,
                      uint32_t from) {
  const uint32_t head = Word(base, pool + kInUseList);
  uint32_t element = head != 0 ? head + kLinkSize : 0;
  Caller call(ctx, base, from);
  while (element != 0) {
    const uint32_t next_link = Next(base, element - kLinkSize);
    const uint32_t next = next_link != 0 ? next_link + kLinkSize : 0;
    if (call.At(callback, {element, context}) == 0) break;
    element = next;
  }
  return 0;
}

void Pool_Destroy(vela::PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t from) {
  if (Word(base, pool + kFixedBuffer) != 0 || Word(base, pool + kSource) != 0) return;
  Caller call(ctx, base, from);
  for (uint32_t chunk = Word(base, pool + kChunkList); chunk != 0;) {
    const uint32_t older = Word(base, chunk);
    call(addr::Mem_Free, {chunk});
    chunk = older;
  }
}

void Pool_ForgetChunks(uint8_t* base, uint32_t pool) {
  SetWord(base, pool + kChunkList, 0);
  SetWord(base, pool + kSource, 0);
}

}  // namespace pools

namespace pl = pools;

// Pool_Destroy(pool): frees the pool's own chunks; the record keeps its words.
PPC_FUNC(Pool_Destroy) {
  const KeepReturnAddress keep(ctx);
  pl::Pool_Destroy(ctx, base, ctx.r3.u32, addr::Pool_Destroy);
}

// The release's second entry continues in it.
PPC_FUNC(Pool_DestroyThunk) { TailA(ctx, base, addr::Pool_Destroy); }

// Pool_ForEach(pool, callback, context): callback(element, context) over the in-use list, newest first, until
// it answers 0; r3 = 0.
PPC_FUNC(Pool_ForEach) {
  const KeepReturnAddress keep(ctx);
  ctx.r3.u64 = pl::Pool_ForEach(ctx, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, addr::Pool_ForEach);
}

// Pool_Init(pool, size, alignment, count, growable): the pool with its first chunk.
PPC_FUNC(Pool_Init) {
  const uint32_t pool = ctx.r3.u32;
  const uint8_t growable = uint8_t(ctx.r7.u32);
  int32_t count = int32_t(ctx.r6.u32);
  vela::Store8(base, pool + pl::kGrowable, growable);
  vela::Store32(base, pool + pl::kFixedBuffer, 0);
  const pl::Shape shape = pl::Clamp(ctx.r4.u32, ctx.r5.u32);
  if (growable != 0 && count < 4) count = 4;
  vela::Store32(base, pool + pl::kAlignment, shape.alignment);
  vela::Store32(base, pool + pl::kPerChunk, uint32_t(count));
  for (uint32_t field : {pl::kChunkList, pl::kSource, pl::kFreeList, pl::kInUseList, pl::kInUseCount}) {
    vela::Store32(base, pool + field, 0);
  }
  vela::Store32(base, pool + pl::kAllocMode, 0xFFFFFFFFu);
  vela::Store32(base, pool + pl::kPayload, shape.stride - pl::kLinkSize);
  pl::Pool_Grow(ctx, base, pool, addr::Pool_Init);
  ctx.r3.u64 = pool;
}

// Pool_InitInBuffer(pool, size, alignment, buffer, buffer size): every element lives in the buffer.
PPC_FUNC(Pool_InitInBuffer) {
  const uint32_t pool = ctx.r3.u32, buffer = ctx.r6.u32, bytes = ctx.r7.u32;
  vela::Store32(base, pool + pl::kFixedBuffer, buffer);
  vela::Store8(base, pool + pl::kGrowable, 0);
  const pl::Shape shape = pl::Clamp(ctx.r4.u32, ctx.r5.u32);
  for (uint32_t field : {pl::kChunkList, pl::kSource, pl::kFreeList, pl::kInUseList, pl::kInUseCount}) {
    vela::Store32(base, pool + field, 0);
  }
  vela::Store32(base, pool + pl::kAlignment, shape.alignment);
  vela::Store32(base, pool + pl::kPayload, shape.stride - pl::kLinkSize);
  // A buffer without room for one element gives no elements (the subtraction would wrap to a huge count).
  const uint64_t overhead = uint64_t{shape.alignment} + 4;
  const uint32_t count = bytes >= overhead ? uint32_t((bytes - overhead) / shape.stride) : 0;
  vela::Store32(base, pool + pl::kPerChunk, count);
  pl::Pool_Grow(ctx, base, pool, addr::Pool_InitInBuffer);
  ctx.r3.u64 = pool;
}

// Pool_Alloc(pool): an element from the supply (the source, or the pool), growing it when allowed; or 0.
PPC_FUNC(Pool_Alloc) {
  const uint32_t pool = ctx.r3.u32;
  const uint32_t source = vela::Load32(base, pool + pl::kSource);
  const uint32_t supply = source != 0 ? source : pool;
  if (vela::Load32(base, supply + pl::kFreeList) == 0) {
    if (vela::Load8(base, pool + pl::kGrowable) == 0) {
      ctx.r3.u64 = 0;
      return;
    }
    pl::Pool_Grow(ctx, base, supply, addr::Pool_Alloc);
    if (vela::Load32(base, supply + pl::kFreeList) == 0) {
      ctx.r3.u64 = 0;
      return;
    }
  }
  const uint32_t element = pl::TakeOnto(base, supply, pool + pl::kInUseList);
  vela::Store32(base, pool + pl::kInUseCount, vela::Load32(base, pool + pl::kInUseCount) + 1);
  ctx.r3.u64 = element;
}

// Pool_Free(pool, element): back on the supply's free list.
PPC_FUNC(Pool_Free) {
  const uint32_t pool = ctx.r3.u32;
  const uint32_t source = vela::Load32(base, pool + pl::kSource);
  pl::GiveBack(base, pool + pl::kInUseList, source != 0 ? source : pool, ctx.r4.u32 - pl::kLinkSize);
  vela::Store32(base, pool + pl::kInUseCount, vela::Load32(base, pool + pl::kInUseCount) - 1);
}

// PoolList_Init(list, pool).
PPC_FUNC(PoolList_Init) {
  vela::Store32(base, ctx.r3.u32 + pl::kListHead, 0);
  vela::Store32(base, ctx.r3.u32 + pl::kListPool, ctx.r4.u32);
}

// PoolList_Alloc(list): an element from the list's pool onto the list, or 0; no count changes.
PPC_FUNC(PoolList_Alloc) {
  const uint32_t list = ctx.r3.u32;
  const uint32_t pool = vela::Load32(base, list + pl::kListPool);
  if (vela::Load32(base, pool + pl::kFreeList) == 0) {
    if (vela::Load8(base, pool + pl::kGrowable) == 0) {
      ctx.r3.u64 = 0;
      return;
    }
    pl::Pool_Grow(ctx, base, pool, addr::PoolList_Alloc);
    if (vela::Load32(base, pool + pl::kFreeList) == 0) {
      ctx.r3.u64 = 0;
      return;
    }
  }
  ctx.r3.u64 = pl::TakeOnto(base, pool, list + pl::kListHead);
}

// PoolList_Free(list, element): off the list, onto the free list of the list's own pool.
PPC_FUNC(PoolList_Free) {
  const uint32_t list = ctx.r3.u32;
  pl::GiveBack(base, list + pl::kListHead, vela::Load32(base, list + pl::kListPool), ctx.r4.u32 - pl::kLinkSize);
}

}  // namespace guest
