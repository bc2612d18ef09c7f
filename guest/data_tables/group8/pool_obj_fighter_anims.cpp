// The pool-object per-fighter animation unit (the master initialiser's 221st call, the parent of table set
// 7's builder): a per-fighter list and its sixteen 6-byte records, an animation list of twelve entries and
// ten frame records over entries 372 to 402 of table set 7.
#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_obj_fighter_anims {

using namespace data_tables;

// Builds a fighter-indexed list of small records and an animation list with its frame sequences,
// all packed in one run of 28 items. One size list drives both the filler, which stores the item
// addresses in the table, and the item list, which gives each address its contents. The init
// routine passes RunBuilder this list with two tables, its own first and table set 7's second.
// Frames take their blocks from the second, so it has to be filled for them to resolve.
constexpr uint32_t kTable = 0x83B4A6A0u;
constexpr uint32_t kPool = 0x84A9D320u;
constexpr uint32_t kRecordSource = 0x820D34B0u;  // record 1's (and record 5's); the others below it

std::vector<uint16_t> ItemSizes() {
  return ExpandRuns({{1, 32}, {16, 6}, {1, 24}, {3, 52}, {2, 220}, {1, 148}, {1, 24}, {1, 28}, {1, 24}, {1, 28}});
}

// Expects k from 1 to 16. Sources step down 8 bytes for each 6-byte record, but record 5 reuses
// record 1's, so later records lag one step: record 4 reads 24 bytes below the base, record 6
// reads 32 below and record 16 reads 112 below.
uint32_t RecordSource(uint32_t k) {
  if (k <= 4) return kRecordSource - 8 * (k - 1);
  if (k == 5) return kRecordSource;
  return kRecordSource - 8 * (k - 2);
}

const ItemList& Items() {
  static const ItemList built = [] {
    const auto S = [](uint16_t n, uint16_t duration = 0, uint16_t image = 0) {
      return SequenceFrame{n, 1, FrameWord(duration, image)};
    };
    const std::vector<uint16_t> sizes = ItemSizes();
    const std::vector<uint32_t> items = Packed(kPool, sizes);
    ItemList l;
    std::vector<uint16_t> fighters;
    for (uint16_t k = 1; k <= 16; ++k) fighters.push_back(k);
    l.Guarded(items[0], 0x84AA1358u, 32, OffsetTable(fighters, 0));
    for (uint32_t k = 1; k <= 16; ++k) l.Fixed(items[k], RecordSource(k), 6);
    // Eleven offsets and a closing halfword make 24 bytes. Item 23 is listed twice, so indices 1
    // and 7 start the same sequence.
    l.Guarded(items[17], 0x84AA1340u, 24, ClosedOffsetTable({20, 23, 21, 22, 24, 26, 25, 27, 23, 18, 19}, 17));
    // Each frame takes 24 bytes and the continue address 4, so two frames need 52, as ItemSizes
    // says.
    l.Guarded(items[18], 0x83B4AA34u, 52, FrameSequence({S(372), S(372, 0x0010, 0x8000)}, 18));
    l.Guarded(items[19], 0x83B4AA00u, 52, FrameSequence({S(374), S(374, 0x0010, 0x8000)}, 19));
    l.Guarded(items[20], 0x83B4A9CCu, 52, FrameSequence({S(376), S(377, 0x0005, 0x8000)}, 20));
    // Nine frames over eight blocks, the last block shown twice, continuing with item 21.
    const auto Nine = [&](uint16_t first) {
      std::vector<SequenceFrame> f = {S(first)};
      for (uint16_t i = 1; i < 8; ++i) f.push_back(S(uint16_t(first + i), 0x0002, 0x0000));
      f.push_back(S(uint16_t(first + 7), 0x0002, 0x8001));
      return FrameSequence(f, 21);
    };
    l.Guarded(items[21], 0x83B4A8F0u, 220, Nine(378));
    l.Guarded(items[22], 0x83B4A810u, 220, Nine(386));
    // Six frames over five blocks, 394 to 398 with the last repeated: 6 * 24 + 4 = 148 bytes.
    std::vector<SequenceFrame> six = {S(394)};
    for (uint16_t n = 395; n <= 398; ++n) six.push_back(S(n, 0x0005, 0x0000));
    six.push_back(S(398, 0x0005, 0x8001));
    l.Guarded(items[23], 0x83B4A778u, 148, FrameSequence(six, 23));
    l.Guarded(items[24], 0x83B4A760u, 24, FrameSequence({S(399)}));
    // Continues with item 24, which has no continue address and so is 4 bytes shorter; item 27
    // leads into item 26 likewise.
    l.Guarded(items[25], 0x83B4A744u, 28, FrameSequence({S(400)}, 24));
    l.Guarded(items[26], 0x83B4A72Cu, 24, FrameSequence({S(401)}));
    l.Guarded(items[27], 0x83B4A710u, 28, FrameSequence({S(402)}, 26));
    return l;
  }();
  return built;
}

}  // namespace pool_obj_fighter_anims

PPC_FUNC(PoolObjFighterAnims_FillTable) {
  const std::vector<uint16_t> sizes = pool_obj_fighter_anims::ItemSizes();
  InitPair_FillTable(base, pool_obj_fighter_anims::kTable, data_tables::Packed(pool_obj_fighter_anims::kPool, sizes));
}

PPC_FUNC(PoolObjFighterAnims_Init) {
  static const uint32_t kNested[] = {addr::FighterTableBuilder7};
  static const uint32_t kTables[] = {pool_obj_fighter_anims::kTable, frame_block_tables::SetOf(7).table};
  static const uint32_t kGuards[] = {0x84AA1378u};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::PoolObjFighterAnims_Init,
                           .frame = 0,
                           .filler = addr::PoolObjFighterAnims_FillTable,
                           .hook_calls = 2,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = pool_obj_fighter_anims::Items().items()});
}

}  // namespace guest
