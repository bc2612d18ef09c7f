// The frame library: 131 `FrameBlock`s (8,792 bytes) of which several units each copy the whole into a pool
// of their own, and the one shape of their copy builders, told by the member's filler, table and pool. The
// library is the 131-item list of the block pools (one list of sources and lengths for every copy).
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest::frame_library {

inline constexpr uint32_t kBlocks = 131;
inline constexpr uint32_t kSize = 8792;

struct LibraryCopy {
  uint32_t builder;
  uint32_t filler;
  uint32_t table;
  uint32_t pool;
};
// The copies of the library sets 1 to 3.
extern const LibraryCopy kLibraryCopies[3];

// The offset of block k in a pool (k = 0 to 131, 131 giving the library's size).
uint32_t BlockOffset(uint32_t k);
inline uint32_t BlockSize(uint32_t k) { return BlockOffset(k + 1) - BlockOffset(k); }

// A copy's filler: stores the address of every block of its pool into its table, block 0 first.
void FillLibrary(uint8_t* base, const LibraryCopy& copy);
// A copy builder's run: its 640-byte frame, its filler, then blocks 0 to 130 in order from their sources (the
// 2-byte blocks 53 and 72 from the shared 2-byte block, a byte at a time).
void CopyLibrary(vela::PPCContext& ctx, uint8_t* base, const LibraryCopy& copy);

}  // namespace guest::frame_library
