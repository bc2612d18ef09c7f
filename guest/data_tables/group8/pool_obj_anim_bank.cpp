// The pool-object animation bank unit (the master initialiser's 213th call): 21 sequences, an animation list
// of six two-frame sequences and seven cell blocks in its bank pool, over five block pools.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_obj_anim_bank {

using namespace data_tables;

// Lays out 29 items in one pool and fills two of the five block pools that their frames draw on.
// ItemSizes and Pool4Sizes are each read twice, once for the pointer table and once for the
// copies, so that the stored addresses and the copy destinations agree. Items turns the sizes into
// addresses and pairs them with templates, and the Init routine passes the result to the shared
// builder along with the nested block copiers and the tables.
constexpr uint32_t kBlockTables[5] = {0x83B47950u, 0x83B4799Cu, 0x83B479B0u, 0x83B479F0u, 0x83B47A14u};
constexpr uint32_t kTable = 0x83B47A1Cu;
constexpr uint32_t kPool = 0x84A8B4E0u;
constexpr uint32_t kBlockPool4 = 0x84A8BAE0u;
constexpr uint32_t kGuardWord = 0x84A8D730u;

// Lengths in item order, as count and length pairs. A sequence takes 24 bytes per frame, plus 4
// when it names an item to continue at: item 1 has six frames and a tail, 6 * 24 + 4 = 148.
std::vector<uint16_t> ItemSizes() {
  return ExpandRuns({{1, 28}, {1, 148}, {2, 28}, {1, 292}, {1, 76}, {2, 100}, {4, 32}, {1, 100}, {1, 32}, {1, 12},
                     {1, 24}, {1, 28}, {1, 24}, {1, 28}, {1, 24}, {1, 28}, {1, 24}, {1, 28}, {1, 24}, {1, 28}, {1, 24},
                     {1, 28}, {2, 32}});
}
std::vector<uint16_t> Pool4Sizes() { return ExpandRuns({{1, 22}, {1, 40}, {1, 34}, {1, 68}, {1, 118}, {1, 80}, {1, 50},
                                                        {2, 80}}); }

const ItemList& Items() {
  static const ItemList built = [] {
    // The table number runs from 1 to 5 and is a position in the Init routine's kTables, where 0
    // is the item table.
    const auto B = [](uint8_t table, uint16_t j, uint16_t duration = 0, uint16_t image = 0) {  // Bm.j
      return SequenceFrame{j, table, FrameWord(duration, image)};
    };
    const std::vector<uint16_t> sizes = ItemSizes();
    const std::vector<uint32_t> items = Packed(kPool, sizes);
    ItemList l;
    // Takes the address and length from the item number, so a call states only the template
    // address and the frames. A looping sequence continues at its own item k; the others get no
    // tail, and their entry in ItemSizes must be 4 bytes shorter.
    const auto Seq = [&](uint16_t k, uint32_t at, std::vector<SequenceFrame> frames, bool loops) {
      l.Guarded(items[k], at, sizes[k], FrameSequence(frames, loops ? k : kNoContinue));
    };
    Seq(0, 0x83B47F44u, {B(2, 1)}, true);
    Seq(1, 0x83B47EB0u, {B(2, 2), B(2, 3, 14), B(2, 2, 13), B(2, 3, 24), B(2, 2, 14), B(2, 3, 11, 0x8000)}, true);
    Seq(2, 0x83B47E90u, {B(5, 0)}, true);
    Seq(3, 0x83B47E74u, {B(5, 1)}, true);
    Seq(4, 0x83B47D50u, {B(1, 4),
         B(1, 5, 8),
         B(1, 6, 8, 1),
         B(1, 7, 8, 1),
         B(1, 8, 8, 2),
         B(1, 9, 8, 2),
         B(1, 10, 8),
         B(1, 11, 8),
         B(1, 12, 8, 1),
         B(1, 13, 8, 1),
         B(1, 14, 8, 2),
         B(1, 15, 8, 0x8002)}, true);
    Seq(5, 0x83B47D00u, {B(1, 16), B(1, 17, 16), B(1, 18, 16, 0x8000)}, true);
    Seq(6, 0x83B47C98u, {B(4, 0), B(4, 1, 16), B(4, 0, 16), B(4, 2, 16, 0x8000)}, true);
    Seq(7, 0x83B47C30u, {B(4, 3), B(4, 4, 16), B(4, 3, 16), B(4, 5, 16, 0x8000)}, true);
    // Items 8 to 11 are plain 32-byte copies with no contents built here. The last two share one
    // source, so both end up with the same bytes.
    const uint32_t cells[4] = {0x820D1CC0u, 0x820D1CA0u, 0x820D1C80u, 0x820D1C80u};
    for (uint16_t c = 0; c < 4; ++c) l.Fixed(items[8 + c], cells[c], 32);
    Seq(12, 0x83B47BC8u, {B(4, 6), B(4, 7, 16), B(4, 6, 16), B(4, 8, 16, 0x8000)}, true);
    l.Fixed(items[13], 0x820D1C60u, 32);
    // Six 2-byte entries, with 14 being the list's own item number. They name just the first item
    // of each pair below: item 15 starts 12 bytes past the list's start and item 17 starts 64 past
    // it.
    l.Guarded(items[14], 0x84A8D724u, 12, OffsetTable({15, 17, 19, 21, 23, 25}, 14));
    for (uint16_t j = 0; j < 6; ++j) {
      // Each pair takes 24 + 28 = 52 bytes, hence the step. For j = 1 the templates are at
      // 0x83B47B7C for item 17 and 0x83B47B60 for item 18.
      const uint32_t at = 0x83B47BB0u - 52 * j;  // the first frame's template; the second's lies 28 below it
      // The first frame has no tail, so the second item's frame follows it directly in the pool;
      // the second then continues at itself.
      Seq(uint16_t(15 + 2 * j), at, {{B(3, uint16_t(4 + 2 * j))}}, false);
      Seq(uint16_t(16 + 2 * j), at - 28, {{B(3, uint16_t(5 + 2 * j))}}, true);
    }
    l.Fixed(items[27], 0x820D1C40u, 32);
    l.Fixed(items[28], 0x820D1C20u, 32);
    return l;
  }();
  return built;
}

}  // namespace pool_obj_anim_bank

PPC_FUNC(PoolObjAnimBank_FillBlockTable4) {
  // The same lengths drive PoolObjAnimBank_CopyBlocks4. Block 1 lands at 0x84A8BAE0 + 22 =
  // 0x84A8BAF6, and block 2 40 bytes later at 0x84A8BB1E.
  const std::vector<uint16_t> sizes = pool_obj_anim_bank::Pool4Sizes();
  InitPair_FillTable(base,
                     pool_obj_anim_bank::kBlockTables[3],
                     data_tables::Packed(pool_obj_anim_bank::kBlockPool4, sizes));
}

PPC_FUNC(PoolObjAnimBank_FillBlockTable5) {
  InitPair_FillTable(base,
                     pool_obj_anim_bank::kBlockTables[4],
                     data_tables::Packed(0x84A8BA88u, data_tables::ExpandRuns({{1, 28}, {1, 58}})));
}

PPC_FUNC(PoolObjAnimBank_FillTable) {
  const std::vector<uint16_t> sizes = pool_obj_anim_bank::ItemSizes();
  InitPair_FillTable(base, pool_obj_anim_bank::kTable, data_tables::Packed(pool_obj_anim_bank::kPool, sizes));
}

// The templates lie in the reverse of table order, each directly below the one before it.
PPC_FUNC(PoolObjAnimBank_CopyBlocks4) {
  static const std::vector<InitItem> blocks = [] {
    const std::vector<uint16_t> sizes = pool_obj_anim_bank::Pool4Sizes();
    // One source per length, matched by index. Sources are padded where pool blocks are not: the
    // 34 bytes of block 2 end at 0x820D1B86, two bytes short of block 1's source.
    const uint32_t sources[] = {0x820D1BB0u, 0x820D1B88u, 0x820D1B64u, 0x820D1B20u, 0x820D1AA8u,
                                0x820D1A58u, 0x820D1A20u, 0x820D19D0u, 0x820D1980u};
    std::vector<data_tables::CopyRecord> records;
    for (size_t k = 0; k < sizes.size(); ++k) records.push_back({sizes[k], sources[k]});
    return data_tables::CopyPoolItems(pool_obj_anim_bank::kBlockPool4, records);
  }();
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::PoolObjAnimBank_CopyBlocks4,
                           .frame = 0,
                           .filler = addr::PoolObjAnimBank_FillBlockTable4,
                           .items = blocks});
}

PPC_FUNC(PoolObjAnimBank_Init) {
  static const uint32_t kNested[] = {addr::PoolObjAnimBank_CopyBlocks1,
                                     addr::PoolObjAnimBank_CopyBlocks2,
                                     addr::PoolObjAnimBank_CopyBlocks3,
                                     addr::PoolObjAnimBank_CopyBlocks4,
                                     addr::PoolObjAnimBank_CopyBlocks5};
  // The item table must stay first and the block tables in pool order, since the frames refer to
  // them by position.
  static const uint32_t kTables[] = {pool_obj_anim_bank::kTable,
                                     pool_obj_anim_bank::kBlockTables[0],
                                     pool_obj_anim_bank::kBlockTables[1],
                                     pool_obj_anim_bank::kBlockTables[2],
                                     pool_obj_anim_bank::kBlockTables[3],
                                     pool_obj_anim_bank::kBlockTables[4]};
  static const uint32_t kGuards[] = {pool_obj_anim_bank::kGuardWord};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::PoolObjAnimBank_Init,
                           .frame = 0,
                           .filler = addr::PoolObjAnimBank_FillTable,
                           .hook_calls = 3,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = pool_obj_anim_bank::Items().items()});
}

}  // namespace guest
