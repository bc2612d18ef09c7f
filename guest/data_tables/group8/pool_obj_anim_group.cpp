// The pool-object animation group unit (the master initialiser's 212th call): a sequence of three 8-byte
// frames, two animation lists and twelve one-frame records in its frame pool, over six block pools.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_obj_anim_group {

using namespace data_tables;

// Describes fifteen items in a frame pool and the block pools behind them. Items pairs each packed
// address with a template and its frames, while the Fill routines store block addresses in the
// pointer tables and the Copy routines bring in the blocks themselves. The pools lie back to back
// in memory, from the frame pool through pool 6 down to pool 1, so a longer block in one would run
// into the next. Lengths written out in both a Fill and a Copy routine have to change together.
constexpr uint32_t kBlockTables[6] = {0x83B47724u, 0x83B47730u, 0x83B4777Cu, 0x83B47784u, 0x83B47798u, 0x83B477ACu};
constexpr uint32_t kFrameTable = 0x83B477B4u;
constexpr uint32_t kFramePool = 0x84A8A850u;
constexpr uint32_t kGuardWord = 0x84A8B4D8u;

// Shared by the filler and the copier of pool 2, so both see the same nineteen blocks. Block 2
// starts 32 + 202 = 234 bytes in, at 0x84A8B042.
std::vector<uint16_t> Pool2Sizes() {
  return ExpandRuns({{1, 32}, {1, 202}, {1, 58}, {1, 90}, {6, 34}, {6, 50}, {3, 82}});
}

const ItemList& Items() {
  static const ItemList built = [] {
    const auto P = [](uint8_t pool, uint16_t j, uint16_t duration = 0, uint16_t image = 0) {  // block j of pool 1 to 6
      return SequenceFrame{j, pool, FrameWord(duration, image)};
    };
    // The lengths must match those given to the items below. Item 0 takes 28 bytes and item 1
    // takes 8, so item 2 starts 36 bytes in, at 0x84A8A874.
    const std::vector<uint32_t> items = Packed(kFramePool, ExpandRuns({{1, 28}, {1, 8}, {2, 28}, {1, 24}, {3, 28},
                                                                       {1, 4}, {2, 24}, {4, 28}}));
    ItemList l;
    // The frames here are 8 bytes instead of 24: three of them and the 4-byte tail give 28.
    l.Guarded(items[0], 0x83B47934u, 28, ShortFrameSequence({P(1, 0), P(1, 1, 16, 0x0000), P(1, 2, 16, 0x8000)}, 0));
    // Four 2-byte entries. Items 5 and 7 are not named: item 5 directly follows item 4, which has
    // no tail, while item 7 stands alone and continues at itself.
    l.Guarded(items[1], 0x84A8B4D0u, 8, OffsetTable({2, 3, 4, 6}, 1));
    l.Guarded(items[2], 0x83B47918u, 28, FrameSequence({P(3, 0)}, 2));
    l.Guarded(items[3], 0x83B478FCu, 28, FrameSequence({P(3, 1)}, 3));
    l.Guarded(items[4], 0x83B478E4u, 24, FrameSequence({P(5, 0)}));
    l.Guarded(items[5], 0x83B478C8u, 28, FrameSequence({P(5, 1)}, 5));
    l.Guarded(items[6], 0x83B478ACu, 28, FrameSequence({P(6, 0)}, 6));
    l.Guarded(items[7], 0x83B47890u, 28, FrameSequence({P(6, 1)}, 7));
    l.Guarded(items[8], 0x84A8B4CCu, 4, OffsetTable({9, 10}, 8));
    // Items 9 and 10 have no tail, so their frames run on in the pool into item 11, which
    // continues at itself. The list's second entry enters that run one frame later.
    l.Guarded(items[9], 0x83B47878u, 24, FrameSequence({P(5, 2)}));
    l.Guarded(items[10], 0x83B47860u, 24, FrameSequence({P(5, 3)}));
    l.Guarded(items[11], 0x83B47844u, 28, FrameSequence({P(4, 0)}, 11));
    // The second argument is the item to continue at. Item 12 below also gives 11, not its own
    // number, so after its one frame it goes over to item 11.
    l.Guarded(items[12], 0x83B47828u, 28, FrameSequence({P(5, 4)}, 11));
    l.Guarded(items[13], 0x83B4780Cu, 28, FrameSequence({P(2, 0)}, 13));
    l.Guarded(items[14], 0x83B477F0u, 28, FrameSequence({P(2, 1)}, 14));
    return l;
  }();
  return built;
}

// A block pool's copies: the blocks packed from `pool`, each from its own source.
std::vector<InitItem> Pool(uint32_t pool, const std::vector<uint16_t>& sizes, const std::vector<uint32_t>& sources) {
  std::vector<CopyRecord> records;
  // The loop runs over the lengths and indexes the sources unchecked, so `sources` needs at least
  // as many entries; extra ones would be ignored.
  for (size_t k = 0; k < sizes.size(); ++k) records.push_back({sizes[k], sources[k]});
  return CopyPoolItems(pool, records);
}

void CopyBlocks(vela::PPCContext& ctx, uint8_t* base, uint32_t builder, uint32_t filler,
                const std::vector<InitItem>& blocks) {
  RunBuilder(ctx, base, {.builder = builder, .frame = 0, .filler = filler, .items = blocks});
}

}  // namespace pool_obj_anim_group

PPC_FUNC(PoolObjAnimGroup_FillBlockTable1) {
  // Three equal blocks, at 0x84A8B3C8, 0x84A8B41E and 0x84A8B474.
  InitPair_FillTable(base,
                     pool_obj_anim_group::kBlockTables[0],
                     data_tables::Packed(0x84A8B3C8u, data_tables::ExpandRuns({{3, 86}})));
}

PPC_FUNC(PoolObjAnimGroup_FillBlockTable2) {
  const std::vector<uint16_t> sizes = pool_obj_anim_group::Pool2Sizes();
  InitPair_FillTable(base, pool_obj_anim_group::kBlockTables[1], data_tables::Packed(0x84A8AF58u, sizes));
}

PPC_FUNC(PoolObjAnimGroup_FillBlockTable3) {
  // These two lengths are repeated in PoolObjAnimGroup_CopyBlocks3. Block 1 starts at 0x84A8AE88 +
  // 166 = 0x84A8AF2E and ends exactly where pool 2 begins.
  InitPair_FillTable(base,
                     pool_obj_anim_group::kBlockTables[2],
                     data_tables::Packed(0x84A8AE88u, data_tables::ExpandRuns({{1, 166}, {1, 42}})));
}

PPC_FUNC(PoolObjAnimGroup_FillBlockTable4) {
  // The five starts are 0, 26, 134, 264 and 394 bytes into the pool.
  InitPair_FillTable(base,
                     pool_obj_anim_group::kBlockTables[3],
                     data_tables::Packed(0x84A8ACE0u, data_tables::ExpandRuns({{1, 26}, {1, 108}, {2, 130}, {1, 26}})));
}

PPC_FUNC(PoolObjAnimGroup_FillBlockTable6) {
  InitPair_FillTable(base,
                     pool_obj_anim_group::kBlockTables[5],
                     data_tables::Packed(0x84A8A9C0u, data_tables::ExpandRuns({{1, 28}, {1, 114}})));
}

PPC_FUNC(PoolObjAnimGroup_CopyBlocks2) {
  // The sources come from two separate address ranges and follow no single step, so each must keep
  // its place in the list: the third belongs to the 58-byte block 2. The list is built on the
  // first call and reused.
  static const std::vector<InitItem> blocks = pool_obj_anim_group::Pool(
      0x84A8AF58u, pool_obj_anim_group::Pool2Sizes(),
      {0x820D0724u, 0x820D0CE0u, 0x820A87ACu, 0x820A8750u, 0x820A872Cu, 0x820A8708u, 0x820A86E4u, 0x820A86C0u,
       0x820D0CB8u, 0x820A869Cu, 0x820D06F0u, 0x820D06BCu, 0x820D0C84u, 0x820D0C50u, 0x820A8668u, 0x820D0C1Cu,
       0x820D0BC8u, 0x820D0668u, 0x820D0610u});
  pool_obj_anim_group::CopyBlocks(ctx, base, addr::PoolObjAnimGroup_CopyBlocks2, addr::PoolObjAnimGroup_FillBlockTable2,
                                  blocks);
}

PPC_FUNC(PoolObjAnimGroup_CopyBlocks3) {
  static const std::vector<InitItem> blocks =
      pool_obj_anim_group::Pool(0x84A8AE88u, {166, 42}, {0x820D0770u, 0x820D0744u});
  pool_obj_anim_group::CopyBlocks(ctx, base, addr::PoolObjAnimGroup_CopyBlocks3, addr::PoolObjAnimGroup_FillBlockTable3,
                                  blocks);
}

PPC_FUNC(PoolObjAnimGroup_CopyBlocks5) {
  // The starts are 0, 164, 328, 478 and 628 bytes in, which puts the last block at 0x84A8ACC4.
  static const std::vector<InitItem> blocks = pool_obj_anim_group::Pool(
      0x84A8AA50u, {164, 164, 150, 150, 26}, {0x820D0A90u, 0x820D09E8u, 0x820D0950u, 0x820D08B8u, 0x820D089Cu});
  pool_obj_anim_group::CopyBlocks(ctx, base, addr::PoolObjAnimGroup_CopyBlocks5, addr::PoolObjAnimGroup_FillBlockTable5,
                                  blocks);
}

PPC_FUNC(PoolObjAnimGroup_Init) {
  static const uint32_t kNested[] = {addr::PoolObjAnimGroup_CopyBlocks1,
                                     addr::PoolObjAnimGroup_CopyBlocks2,
                                     addr::PoolObjAnimGroup_CopyBlocks3,
                                     addr::PoolObjAnimGroup_CopyBlocks4,
                                     addr::PoolObjAnimGroup_CopyBlocks5,
                                     addr::PoolObjAnimGroup_CopyBlocks6};
  // Block table n sits at position n because the item table takes position 0; the pool numbers
  // given to P in Items depend on this.
  static const uint32_t kTables[] = {pool_obj_anim_group::kFrameTable,
                                     pool_obj_anim_group::kBlockTables[0],
                                     pool_obj_anim_group::kBlockTables[1],
                                     pool_obj_anim_group::kBlockTables[2],
                                     pool_obj_anim_group::kBlockTables[3],
                                     pool_obj_anim_group::kBlockTables[4],
                                     pool_obj_anim_group::kBlockTables[5]};
  static const uint32_t kGuards[] = {pool_obj_anim_group::kGuardWord};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::PoolObjAnimGroup_Init,
                           .frame = 0,
                           .filler = addr::PoolObjAnimGroup_FillTable,
                           .hook_calls = 2,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = pool_obj_anim_group::Items().items()});
}

}  // namespace guest
