// The looping animation unit (the master initialiser's 192nd call): one sequence of eight 24-byte frames that
// continues with itself, over the first five blocks of its block pool.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_obj_anim_loop {

using namespace data_tables;

constexpr uint32_t kTable = 0x83B42C6Cu;
constexpr uint32_t kBlockTable = 0x83B42BFCu;
constexpr uint32_t kItem = 0x84A75258u;
constexpr uint32_t kBlockPool = 0x84A75320u;
constexpr uint32_t kTemplate = 0x83B42C70u;
constexpr uint32_t kGuardWord = 0x84A75550u;

// The blocks of the pool, in table order (the same layout as the fourth block table of the unit at place
// 190).

const ItemList& Items() {
  static const ItemList built = [] {
    const auto B = [](uint16_t j, uint16_t duration = 0, uint16_t image = 0) {
      return SequenceFrame{j, 1, FrameWord(duration, image)};
    };
    ItemList l;
    l.Guarded(kItem, kTemplate, 196,
              FrameSequence({B(0), B(1, 10, 0x0001), B(2, 12, 0x0002), B(3, 14, 0x0003), B(4, 16, 0x0004),
                             B(3, 14, 0x0003), B(2, 12, 0x0002), B(1, 10, 0x8001)},
                            0));
    return l;
  }();
  return built;
}

}  // namespace pool_obj_anim_loop

PPC_FUNC(PoolObjAnimLoop_FillTable) {
  const uint32_t entries[1] = {pool_obj_anim_loop::kItem};
  InitPair_FillTable(base, pool_obj_anim_loop::kTable, entries);
}

PPC_FUNC(PoolObjAnimLoop_Init) {
  static const uint32_t kNested[] = {addr::PoolObjAnimLoop_CopyBlocks};
  static const uint32_t kTables[] = {pool_obj_anim_loop::kTable, pool_obj_anim_loop::kBlockTable};
  static const uint32_t kGuards[] = {pool_obj_anim_loop::kGuardWord};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::PoolObjAnimLoop_Init,
                           .frame = 0,
                           .filler = addr::PoolObjAnimLoop_FillTable,
                           .hook_calls = 1,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = pool_obj_anim_loop::Items().items()});
}

}  // namespace guest
