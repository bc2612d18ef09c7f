// The animation set over table set 5 (the master initialiser's 214th call): a list and five sequences over
// the set's entries 359 to 371.
#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace fighter_table5_anims {

using namespace data_tables;

// Set 5: a list of six entries and five sequences; the later frames' durations and image words are written.
const ItemList& Items() {
  static const ItemList built = [] {
    const auto S = [](uint16_t n, uint16_t duration = 0, uint16_t image = 0) {
      return SequenceFrame{n, 1, FrameWord(duration, image)};
    };
    ItemList l;
    l.Guarded(0x84A8D738u, 0x84A914E0u, 12, ClosedOffsetTable({1, 2, 3, 4, 5}, 0));
    std::vector<SequenceFrame> eight = {S(360)};
    for (uint16_t n = 361; n <= 366; ++n) eight.push_back(S(n, 0x0002, 0x0004));
    eight.push_back(S(367, 0x0002, 0x8004));
    l.Guarded(0x84A8D744u, 0x83B48800u, 196, FrameSequence(eight, 1));
    l.Guarded(0x84A8D808u, 0x83B487E4u, 28, FrameSequence({S(368)}, 2));
    l.Guarded(0x84A8D824u, 0x83B487C8u, 28, FrameSequence({S(369)}, 3));
    l.Guarded(0x84A8D840u, 0x83B48794u, 52, FrameSequence({S(370), S(359, 0x0008, 0x8004)}, 4));
    l.Guarded(0x84A8D874u, 0x83B48760u, 52, FrameSequence({S(371), S(359, 0x0008, 0x8004)}, 5));
    return l;
  }();
  return built;
}

}  // namespace fighter_table5_anims

PPC_FUNC(FighterTable5Anims_Init) {
  static const uint32_t kNested[] = {addr::FighterTableBuilder5};
  static const uint32_t kTables[] = {0x83B48748u, frame_block_tables::SetOf(5).table};
  static const uint32_t kGuards[] = {0x84A914ECu};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::FighterTable5Anims_Init,
                           .frame = 0,
                           .filler = addr::FighterTable5Anims_FillTable,
                           .hook_calls = 3,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = fighter_table5_anims::Items().items()});
}

}  // namespace guest
