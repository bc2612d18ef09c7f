// The animation set over block pool A (the master initialiser's 216th call): a list of seven entries, out of
// table order, and six looping one-frame sequences over blocks 42 to 47 of the pool.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace block_pool_a_anims {

using namespace data_tables;

constexpr uint32_t kTable = 0x83B48A74u;
constexpr uint32_t kBlockPoolATable = 0x83B488E8u;
constexpr uint32_t kPool = 0x84A915E0u;

const ItemList& Items() {
  static const ItemList built = [] {
    ItemList l;
    l.Guarded(kPool, 0x84A94198u, 14, ClosedOffsetTable({1, 2, 3, 5, 6, 4}, 0));
    for (uint16_t j = 1; j <= 6; ++j) {
      l.Guarded(kPool + 14 + 28 * (j - 1), 0x83B48B1Cu - 28 * (j - 1), 28,
                FrameSequence({{uint16_t(41 + j), 1}}, j));
    }
    return l;
  }();
  return built;
}

}  // namespace block_pool_a_anims

PPC_FUNC(BlockPoolAAnims_FillTable) {
  InitPair_FillTable(base,
                     block_pool_a_anims::kTable,
                     data_tables::Packed(block_pool_a_anims::kPool, data_tables::ExpandRuns({{1, 14}, {6, 28}})));
}

PPC_FUNC(BlockPoolAAnims_Init) {
  static const uint32_t kNested[] = {addr::BlockPoolA_CopyBlocks};
  static const uint32_t kTables[] = {block_pool_a_anims::kTable, block_pool_a_anims::kBlockPoolATable};
  static const uint32_t kGuards[] = {0x84A941A8u};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::BlockPoolAAnims_Init,
                           .frame = 0,
                           .filler = addr::BlockPoolAAnims_FillTable,
                           .hook_calls = 2,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = block_pool_a_anims::Items().items()});
}

}  // namespace guest
