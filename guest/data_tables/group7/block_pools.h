// The block pools of the units at places 190 to 199 and of the looping and mixed animation units whose
// templates only the executable places: each builder's layout (its filler, its blocks' addresses and sizes),
// run on the template addresses given to it in block order (its 2-byte blocks need none).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "guest/data_tables/startup_unit.h"

namespace guest::block_pools {

// A builder of this family: its filler and its blocks' copies in pool order.
struct BlockPool {
  uint32_t builder;
  uint32_t filler;
  std::vector<InitItem> blocks;
};

BlockPool Unit190Blocks3(std::span<const uint32_t> templates);  // 9 templates
BlockPool LoopBlocks(std::span<const uint32_t> templates);      // 26
BlockPool Unit194Blocks3(std::span<const uint32_t> templates);  // 12: blocks 6, 7, 14 and 15
                                                                              // repeat blocks 5, 4, 13, 12
BlockPool MixBlocks(std::span<const uint32_t> templates);       // 21
BlockPool Unit198Blocks2(std::span<const uint32_t> templates);  // 5
BlockPool Unit199Blocks(std::span<const uint32_t> templates);   // 38

// Runs a builder of this family: its filler, then its blocks.
void Copy(vela::PPCContext& ctx, uint8_t* base, const BlockPool& pool);

}  // namespace guest::block_pools
