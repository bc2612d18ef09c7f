// The layouts of the block builders whose templates the executable places.
#include "guest/data_tables/group7/block_pools.h"

#include <vector>

#include "guest/data_tables/group7/routines.h"

namespace guest::block_pools {

using data_tables::ExpandRuns;

namespace {

// Sizes and templates are matched by position, so both need the same count and order. Only the
// destination and the sizes are fixed in this file; the source addresses come from the caller.
BlockPool PoolOn(uint32_t builder, uint32_t filler, uint32_t first, const std::vector<uint16_t>& sizes,
                 std::span<const uint32_t> templates) {
  return {builder, filler, data_tables::PoolCopies(first, sizes, templates)};
}

}  // namespace

// Each pair is a count and a size, so the runs expand to nine blocks and nine templates are
// needed.
BlockPool Unit190Blocks3(std::span<const uint32_t> templates) {
  return PoolOn(addr::Unit190_CopyBlocks3,
                addr::Unit190_FillBlockTable3,
                0x84A74A68u,
                data_tables::ExpandRuns({{1, 58}, {1, 14}, {1, 16}, {1, 20}, {3, 14}, {1, 18}, {1, 14}}),
                templates);
}

// Expands to 28 blocks, from a single 2-byte block up to four of 70 bytes.
BlockPool LoopBlocks(std::span<const uint32_t> templates) {
  return PoolOn(addr::PoolObjAnimLoop_CopyBlocks,
                addr::PoolObjAnimLoop_FillBlockTable,
                0x84A75320u,
                data_tables::ExpandRuns({{1, 2}, {4, 70}, {1, 18}, {11, 12}, {1, 2}, {6, 12}, {2, 14}, {2, 12}}),
                templates);
}

BlockPool Unit194Blocks3(std::span<const uint32_t> templates) {
  // Blocks 6 and 7 repeat the templates of blocks 5 and 4, blocks 14 and 15 those of blocks 13 and 12.
  const std::vector<uint32_t> own(templates.begin(), templates.end());
  // Twelve templates serve 16 blocks. The indexing is unchecked, so the caller must pass at least
  // twelve. The repeats fall inside the runs of four 14-byte and four 38-byte blocks, so a reused
  // template always has the size of its first use.
  const std::vector<uint32_t> all = {own[0], own[1], own[2], own[3], own[4],  own[5],  own[5],  own[4],
                                     own[6], own[7], own[8], own[9], own[10], own[11], own[11], own[10]};
  return PoolOn(addr::Unit194_CopyBlocks3,
                addr::Unit194_FillBlockTable3,
                0x84A76710u,
                data_tables::ExpandRuns({{2, 18}, {2, 22}, {4, 14}, {2, 10}, {2, 22}, {4, 38}}),
                all);
}

// Expands to 23 blocks, the last 16 of them 12 bytes each.
BlockPool MixBlocks(std::span<const uint32_t> templates) {
  return PoolOn(addr::PoolObjAnimMix_CopyBlocks,
                addr::PoolObjAnimMix_FillBlockTable,
                0x84A772C0u,
                data_tables::ExpandRuns({{1, 110}, {1, 32}, {1, 18}, {2, 2}, {2, 86}, {16, 12}}),
                templates);
}

// Same destination and sizes as pool E of the set at 0x84A77F20: one 2-byte block, then five of
// 12.
BlockPool Unit198Blocks2(std::span<const uint32_t> templates) {
  return PoolOn(addr::Unit198_CopyBlocks2,
                addr::Unit198_FillBlockTable2,
                0x84A78034u,
                data_tables::ExpandRuns({{1, 2}, {5, 12}}),
                templates);
}

// The 40 sizes match the block records of the set at 0x84A78298, at the same destination. The
// stretch 2, 14, 18, 24, 18, 24, 24, 24 occurs twice, as blocks 7 to 14 and 15 to 22, so an edit
// to one run must keep the total at 40.
BlockPool Unit199Blocks(std::span<const uint32_t> templates) {
  return PoolOn(addr::Unit199_CopyBlocks,
                addr::Unit199_FillBlockTable,
                0x84A78438u,
                data_tables::ExpandRuns({{5, 40}, {2, 62}, {1, 2}, {1, 14}, {1, 18}, {1, 24}, {1, 18}, {3, 24}, {1, 2},
                                         {1, 14}, {1, 18}, {1, 24}, {1, 18}, {3, 24}, {1, 20}, {16, 12}}),
                templates);
}

// Passes a guest stack frame of 0 bytes and names no nested builders, tables or guard words,
// leaving just the filler and the block copies.
void Copy(vela::PPCContext& ctx, uint8_t* base, const BlockPool& pool) {
  data_tables::RunBuilder(ctx, base,
                          {.builder = pool.builder,
                           .frame = 0,
                           .filler = pool.filler,
                           .items = pool.blocks});
}

}  // namespace guest::block_pools
