// The engine's fixed-size pools: the Pool and PoolList records and the pool operations that other guest code
// reaches directly.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::pools {

// PoolLink: 8 bytes in front of every element; +0 previous link, +4 next link.
inline constexpr uint32_t kLinkSize = 8;

// Pool record, 44 bytes.
inline constexpr uint32_t kPoolSize = 44;
inline constexpr uint32_t kPerChunk = 0;
inline constexpr uint32_t kPayload = 4;
inline constexpr uint32_t kAlignment = 8;
inline constexpr uint32_t kInUseCount = 12;
inline constexpr uint32_t kFreeList = 16;
inline constexpr uint32_t kInUseList = 20;
inline constexpr uint32_t kSource = 24;
inline constexpr uint32_t kChunkList = 28;
inline constexpr uint32_t kGrowable = 32;
inline constexpr uint32_t kFixedBuffer = 36;
inline constexpr uint32_t kAllocMode = 40;

// PoolList record, 8 bytes: +0 first link, +4 the pool.
inline constexpr uint32_t kListHead = 0;
inline constexpr uint32_t kListPool = 4;

// The first element of the list whose head link is at `head_word` (a pool's in-use list at pool + 20, a pool
// list's at list + 0), and the element after `element`; 0 at the end.
inline uint32_t FirstElement(const uint8_t* base, uint32_t head_word) {
  const uint32_t link = vela::Load32(base, head_word);
  return link != 0 ? link + kLinkSize : 0;
}
inline uint32_t NextElement(const uint8_t* base, uint32_t element) {
  const uint32_t link = vela::Load32(base, element - 4);
  return link != 0 ? link + kLinkSize : 0;
}

// The marker a pool with a source leaves in its free-list word when asked to grow.
inline constexpr uint32_t kNoGrowthMarker = 0x69696969u;

// Pool_Grow(pool): a new chunk of elements becomes the free list (or the marker for a pool with a source).
void Pool_Grow(vela::PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t from);
// Pool_InitShared(pool, source): an empty pool drawing on the source's free list.
void Pool_InitShared(uint8_t* base, uint32_t pool, uint32_t source);
// Pool_ForEach(pool, callback, context): callback(element, context) newest first until it returns 0; 0.
uint32_t Pool_ForEach(vela::PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t callback, uint32_t context,
                      uint32_t from);
// Pool_Destroy(pool): frees the pool's own chunks (none for a pool with a buffer or a source).
void Pool_Destroy(vela::PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t from);
// The second entry of the same release.
inline void Pool_DestroyThunk(vela::PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t from) {
  Pool_Destroy(ctx, base, pool, from);
}
// Pool_ForgetChunks(pool): drops the source and the chunk list without freeing anything.
void Pool_ForgetChunks(uint8_t* base, uint32_t pool);

}  // namespace guest::pools
