// The frame block tables of the table sets: one layout of 506 `FrameBlock`s (15,414 bytes) that every set's
// table builder copies into its own pool, and the fillers of sets 2 to 5 and 7, which store the blocks'
// addresses into their sets' tables.
#pragma once

#include <cstdint>
#include <vector>

namespace guest::frame_block_tables {

inline constexpr uint32_t kBlocks = 506;
inline constexpr uint32_t kPoolSize = 15414;

// One member of the family: its filler, its table and its pool.
struct FrameBlockSet {
  uint32_t set;
  uint32_t filler;
  uint32_t table;
  uint32_t pool;
};
// Sets 2, 3, 4, 5 and 7, in that order.
extern const FrameBlockSet kFrameBlockSets[5];
const FrameBlockSet& SetOf(uint32_t set);

// The offset of block k in a pool (k = 0 to 506, 506 giving the pool's size).
uint32_t BlockOffset(uint32_t k);
// The address of block k of a set: what entry k of its table holds.
inline uint32_t Block(const FrameBlockSet& set, uint32_t k) { return set.pool + BlockOffset(k); }

}  // namespace guest::frame_block_tables
