// The animation set over table set 2 (the master initialiser's 207th call): a reversed list and eleven
// looping one-frame sequences over the set's entries 464 to 474, after the set's table builder.
#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace fighter_table2_anims {

using namespace data_tables;

// Set 2: a list of twelve entries naming the eleven one-frame sequences in reverse table order.
const ItemList& Items() {
  static const ItemList built = [] {
    ItemList l;
    l.Guarded(0x84A7E178u, 0x84A81F00u, 24, ClosedOffsetTable({11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0));
    for (uint16_t j = 1; j <= 11; ++j) {
      const uint16_t block = j == 1 ? 464 : uint16_t(476 - j);
      l.Guarded(0x84A7E190u + 28 * (j - 1), 0x83B45B6Cu - 28 * (j - 1), 28, FrameSequence({{block, 1}}, j));
    }
    return l;
  }();
  return built;
}

}  // namespace fighter_table2_anims

PPC_FUNC(FighterTable2Anims_Init) {
  static const uint32_t kNested[] = {addr::FighterTableBuilder2};
  static const uint32_t kTables[] = {0x83B45A24u, frame_block_tables::SetOf(2).table};
  static const uint32_t kGuards[] = {0x84A81F18u};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::FighterTable2Anims_Init,
                           .frame = 0,
                           .filler = addr::FighterTable2Anims_FillTable,
                           .hook_calls = 2,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = fighter_table2_anims::Items().items()});
}

}  // namespace guest
