// The frame library: 131 `FrameBlock`s (8,792 bytes) of which several units each copy the whole into a pool
// of their own, and the one shape of their copy builders, told by the member's filler, table and pool. The
// blocks' templates are the executable's, so a builder runs on template addresses given to it.
#pragma once

#include <cstdint>
#include <span>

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

// A builder's run: its filler, then blocks 0 to 130 in order from `templates` (the 2-byte blocks 53 and 72
// from the shared 2-byte block, a byte at a time).
void CopyLibrary(vela::PPCContext& ctx, uint8_t* base, const LibraryCopy& copy, std::span<const uint32_t> templates);

}  // namespace guest::frame_library
