// The pool-object animation pair unit (the master initialiser's 205th call): an animation list of two entries
// and the two looping one-frame sequences it indexes.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_obj_anim_pair {

using namespace data_tables;

// Lays out two looping one-frame animations and the block table they draw on, at fixed guest
// addresses. The init routine hands RunBuilder the item list with its tables and guard word, while
// the block filler writes the addresses of ten packed blocks. Frames name those blocks by index,
// so the order of the filler's sizes decides what each frame shows.
constexpr uint32_t kBlockTable = 0x83B44F98u;
constexpr uint32_t kTable = 0x83B44FC0u;
constexpr uint32_t kBlockPool = 0x84A7BB90u;
constexpr uint32_t kGuardWord = 0x84A7BD00u;

const ItemList& Items() {
  static const ItemList built = [] {
    const auto F = [](uint16_t j, uint16_t duration = 0, uint16_t image = 0) {
      return SequenceFrame{j, 1, FrameWord(duration, image)};
    };
    ItemList l;
    // Offsets count from item 0 itself: item 1 lies 4 bytes on and item 2 lies 32, so the two
    // halfwords hold 4 and 32.
    l.Guarded(0x84A7BB50u, 0x84A7BCFCu, 4, OffsetTable({1, 2}, 0));
    l.Guarded(0x84A7BB54u, 0x83B44FE8u, 28, FrameSequence({F(0)}, 1));
    l.Guarded(0x84A7BB70u, 0x83B44FCCu, 28, FrameSequence({F(1)}, 2));
    return l;
  }();
  return built;
}

}  // namespace pool_obj_anim_pair

PPC_FUNC(PoolObjAnimPair_FillBlockTable) {
  InitPair_FillTable(base,
                     pool_obj_anim_pair::kBlockTable,
                     data_tables::Packed(pool_obj_anim_pair::kBlockPool,
                                         data_tables::ExpandRuns({{1, 20}, {1, 74}, {5, 12}, {3, 70}})));
}

PPC_FUNC(PoolObjAnimPair_Init) {
  static const uint32_t kNested[] = {addr::PoolObjAnimPair_CopyBlocks};
  // Keep this order: the 1 in each frame picks the second table, the block table.
  static const uint32_t kTables[] = {pool_obj_anim_pair::kTable, pool_obj_anim_pair::kBlockTable};
  static const uint32_t kGuards[] = {pool_obj_anim_pair::kGuardWord};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::PoolObjAnimPair_Init,
                           .frame = 0,
                           .filler = addr::PoolObjAnimPair_FillTable,
                           .hook_calls = 1,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = pool_obj_anim_pair::Items().items()});
}

}  // namespace guest
