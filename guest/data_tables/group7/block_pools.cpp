// The layouts of the block builders whose templates the executable places.
#include "guest/data_tables/group7/block_pools.h"

#include <vector>

#include "guest/data_tables/group7/routines.h"

namespace guest::block_pools {

using startup_unit::BlockPool;
using startup_unit::PoolOn;
using startup_unit::Sizes;

BlockPool Unit190Blocks3(std::span<const uint32_t> templates) {
  return PoolOn(addr::Unit190_CopyBlocks3, addr::Unit190_FillBlockTable3, 0x84A74A68u,
                Sizes({{58}, {14}, {16}, {20}, {14, 3}, {18}, {14}}), templates);
}

BlockPool LoopBlocks(std::span<const uint32_t> templates) {
  return PoolOn(addr::PoolObjAnimLoop_CopyBlocks, addr::PoolObjAnimLoop_FillBlockTable, 0x84A75320u,
                Sizes({{2}, {70, 4}, {18}, {12, 11}, {2}, {12, 6}, {14, 2}, {12, 2}}), templates);
}

BlockPool Unit194Blocks3(std::span<const uint32_t> templates) {
  // Blocks 6 and 7 repeat the templates of blocks 5 and 4, blocks 14 and 15 those of blocks 13 and 12.
  const std::vector<uint32_t> own(templates.begin(), templates.end());
  const std::vector<uint32_t> all = {own[0], own[1], own[2], own[3], own[4],  own[5],  own[5],  own[4],
                                     own[6], own[7], own[8], own[9], own[10], own[11], own[11], own[10]};
  return PoolOn(addr::Unit194_CopyBlocks3, addr::Unit194_FillBlockTable3, 0x84A76710u,
                Sizes({{18, 2}, {22, 2}, {14, 4}, {10, 2}, {22, 2}, {38, 4}}), all);
}

BlockPool MixBlocks(std::span<const uint32_t> templates) {
  return PoolOn(addr::PoolObjAnimMix_CopyBlocks, addr::PoolObjAnimMix_FillBlockTable, 0x84A772C0u,
                Sizes({{110}, {32}, {18}, {2, 2}, {86, 2}, {12, 16}}), templates);
}

BlockPool Unit198Blocks2(std::span<const uint32_t> templates) {
  return PoolOn(addr::Unit198_CopyBlocks2, addr::Unit198_FillBlockTable2, 0x84A78034u, Sizes({{2}, {12, 5}}),
                templates);
}

BlockPool Unit199Blocks(std::span<const uint32_t> templates) {
  return PoolOn(addr::Unit199_CopyBlocks, addr::Unit199_FillBlockTable, 0x84A78438u,
                Sizes({{40, 5},
                       {62, 2},
                       {2},
                       {14},
                       {18},
                       {24},
                       {18},
                       {24, 3},
                       {2},
                       {14},
                       {18},
                       {24},
                       {18},
                       {24, 3},
                       {20},
                       {12, 16}}),
                templates);
}

void Copy(vela::PPCContext& ctx, uint8_t* base, const BlockPool& pool) {
  startup_unit::CopyBlocks(ctx, base, pool, addr::Console_memcpy);
}

}  // namespace guest::block_pools
