// The 17 frame data sets of the object code: each a pool of 506 frame data blocks, packed in one order with one
// set of sizes, and a 506-entry pointer table. Every member is filled by its own routine of one form; each
// member's filler stores the block addresses of its own pool.
#pragma once

#include <cstdint>
#include <span>

#include "guest/data_tables/startup_unit.h"
#include "runtime/vela/ppc/context.h"

namespace guest {

inline constexpr uint32_t kFrameDataSetBlocks = 506;
inline constexpr uint32_t kFrameDataSetPoolBytes = 15414;
// The two bytes that every 2-byte block receives, one at a time, without the memory copy.
inline constexpr uint32_t kFrameDataSetPairSource = data_tables::kTwoByteItemSource;

// One member of the family (image A addresses; image B moves the table and pool through `GA`).
struct FrameDataSetMember {
  uint32_t routine;      // the member's builder
  uint32_t filler;       // its pointer-table filler
  uint32_t parent;       // the builder that calls it
  uint32_t table;        // its pointer table, 506 big-endian words
  uint32_t pool;         // its pool, at a 4-byte boundary
  uint16_t first_used;   // the range of blocks that its parent's frames refer to
  uint16_t last_used;
};

// Members 1 to 17, in member order (they lie in guest code in this order and their parents run in it).
extern const FrameDataSetMember kFrameDataSetMembers[17];

// Size and offset in the pool of block i (the same in every member).
uint32_t FrameDataSet_BlockSize(uint32_t block);
uint32_t FrameDataSet_BlockOffset(uint32_t block);

// Stores the member's 506 block addresses into its pointer table, entry 0 first.
void FrameDataSet_Fill(uint8_t* base, const FrameDataSetMember& member);

// Runs a member as its own routine does (its frame, its calls): calls its filler, then fills blocks 0 to 505 in order, a 2-byte block by two single-byte
// copies of the shared pair, every other block by one memory copy from `sources[i]`. The sources of most
// blocks are the executable's own and are handed in; the same list serves every member.
void FrameDataSet_Run(vela::PPCContext& ctx, uint8_t* base, const FrameDataSetMember& member,
                      std::span<const uint32_t, kFrameDataSetBlocks> sources);

}  // namespace guest
