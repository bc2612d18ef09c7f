// The animation lists over table set 3 (the master initialiser's 209th call): its block table, three lists
// and 32 sequences over its block pool and the set's entries 287 to 310.
#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace fighter_table3_anims {

using namespace data_tables;

// Set 3: three lists (16, 8 and 8 entries) and their 32 sequences, over the unit's own block pool and the
// set's entries 287 to 310; objects 32 to 34 take the second guard word.
const ItemList& Items() {
  static const ItemList built = [] {
    constexpr uint8_t kF = 1, kS = 2;
    ItemList l;
    std::vector<uint16_t> list;
    for (uint16_t k = 1; k <= 16; ++k) list.push_back(k);
    l.Guarded(0x84A823A8u, 0x84A865B0u, 32, OffsetTable(list, 0));
    for (uint16_t k = 1; k <= 16; ++k) {
      l.Guarded(0x84A823C8u + 28 * (k - 1), 0x83B469DCu - 28 * (k - 1), 28,
                FrameSequence({{uint16_t(k - 1), kF}}, k));
    }
    list.clear();
    for (uint16_t k = 18; k <= 25; ++k) list.push_back(k);
    l.Guarded(0x84A82588u, 0x84A8659Cu, 18, ClosedOffsetTable(list, 17));
    for (uint16_t k = 18; k <= 25; ++k) {
      l.Guarded(0x84A8259Au + 28 * (k - 18), 0x83B4681Cu - 28 * (k - 18), 28,
                FrameSequence({{uint16_t(287 + k - 18), kS}}, 18));
    }
    list.clear();
    for (uint16_t k = 27; k <= 34; ++k) list.push_back(k);
    l.Guarded(0x84A8267Au, 0x84A8658Cu, 16, OffsetTable(list, 26));
    for (uint16_t k = 27; k <= 34; ++k) {
      const uint16_t j = k - 27;
      l.Guarded(0x84A8268Au + 52 * j, 0x83B46724u - 52 * j, 52,
                FrameSequence({{uint16_t(295 + 2 * j), kS}, {uint16_t(296 + 2 * j), kS, FrameWord(2, 0x8000)}}, k));
    }
    return l;
  }();
  return built;
}

}  // namespace fighter_table3_anims

PPC_FUNC(FighterTable3Anims_FillBlockTable) {
  InitPair_FillTable(base, 0x83B45D04u, data_tables::Packed(0x84A86468u, data_tables::ExpandRuns({{16, 18}})));
}

PPC_FUNC(FighterTable3Anims_Init) {
  static const uint32_t kNested[] = {addr::FighterTable3Anims_CopyBlocks, addr::FighterTableBuilder3};
  static const uint32_t kTables[] = {0x83B4652Cu, 0x83B45D04u, frame_block_tables::SetOf(3).table};
  static const uint32_t kGuards[] = {0x84A865D0u, 0x84A86588u};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::FighterTable3Anims_Init,
                           .frame = 0,
                           .filler = addr::FighterTable3Anims_FillTable,
                           .hook_calls = 2,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = fighter_table3_anims::Items().items()});
}

}  // namespace guest
