// The block pools of the units at places 190 to 199 and of the looping and mixed animation units whose
// templates only the executable places: each builder's layout (its filler, its blocks' addresses and sizes),
// run on the template addresses given to it in block order (its 2-byte blocks need none).
#pragma once

#include <cstdint>
#include <span>

#include "guest/data_tables/data_unit.h"

namespace guest::block_pools {

startup_unit::BlockPool Unit190Blocks3(std::span<const uint32_t> templates);  // 9 templates
startup_unit::BlockPool LoopBlocks(std::span<const uint32_t> templates);      // 26
startup_unit::BlockPool Unit194Blocks3(std::span<const uint32_t> templates);  // 12: blocks 6, 7, 14 and 15
                                                                              // repeat blocks 5, 4, 13, 12
startup_unit::BlockPool MixBlocks(std::span<const uint32_t> templates);       // 21
startup_unit::BlockPool Unit198Blocks2(std::span<const uint32_t> templates);  // 5
startup_unit::BlockPool Unit199Blocks(std::span<const uint32_t> templates);   // 38

// Runs a builder of this family: its filler, then its blocks.
void Copy(vela::PPCContext& ctx, uint8_t* base, const startup_unit::BlockPool& pool);

}  // namespace guest::block_pools
