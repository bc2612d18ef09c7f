// The eighth initialiser: three offset lists that reach 33 one-frame `AnimFrameEx` records, each showing one of
// 33 ten-byte blocks (filled first by its block builder) and continuing at itself.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init08 {

// Generates its tables by formula instead of listing them. Blocks gives the 33 block sources and
// Items the 36 item addresses; Unit stages three lists and 33 records over them, and names Build1
// as the nested builder of the blocks. Record k shows block k - 3, since the lists take items 0 to
// 2. The fillers call the same Items and Blocks functions, so a change to either formula reaches
// the tables and the staged data together.
inline constexpr uint32_t kTable = 0x83B522D0u;
inline constexpr uint32_t kBlocksTable = 0x83B5224Cu;
inline constexpr uint32_t kBlocksPool = 0x84AD2550u;
inline constexpr uint32_t kGuard1 = 0x84AD26E4u;
inline constexpr uint32_t kGuard2 = 0x84AD269Cu;
inline constexpr uint32_t kRecords = 33;

enum : uint8_t { kOwn, kBlocks };

std::vector<Block> Blocks() {
  std::vector<Block> blocks;
  // Sources step down by 12 bytes although a block is 10 long, from 0x820D9DC4 for block 0 to
  // 0x820D9C44 for block 32.
  for (uint32_t j = 0; j < kRecords; ++j) blocks.push_back({10, 0x820D9DC4u - 12 * j});
  return blocks;
}

std::vector<uint32_t> Items() {
  std::vector<uint32_t> items = {0x84AD2380u, 0x84AD2382u, 0x84AD23A2u};
  // Records are 12 bytes apart and follow the lists directly: 0x84AD23A2 plus 32 bytes is
  // 0x84AD23C2, item 3.
  for (uint32_t k = 3; k < 3 + kRecords; ++k) items.push_back(0x84AD23C2u + 12 * (k - 3));
  return items;
}

// A list of the 16 items from `first` on, measured from item `self`.
std::vector<InitField> Run16(uint16_t first, uint16_t self) {
  // Sixteen 2-byte entries fill the 32-byte item. Run16(4, 1) covers items 4 to 19 and Run16(20,
  // 2) items 20 to 35; with item 3 in the first list, all 33 records are reached.
  std::vector<uint16_t> targets;
  for (uint16_t i = 0; i < 16; ++i) targets.push_back(uint16_t(first + i));
  return OffsetTable(targets, self);
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init08;
    u.frame = 240;
    u.filler = addr::DataTables7_Init08_Fill1;
    u.hook_calls = 1;
    u.nested = addr::DataTables7_Init08_Build1;
    u.tables = {kTable, kBlocksTable};
    u.guard_words = {kGuard1, kGuard2};
    const std::vector<uint32_t> items = Items();
    u.Staged(items[0], 0x84AD26E0u, 2, 0, OffsetList({3}, 0));  // two single-byte copies
    u.Staged(items[1], 0x84AD26C0u, 32, 1, Run16(4, 1));
    u.Staged(items[2], 0x84AD26A0u, 32, 2, Run16(20, 2));
    for (uint16_t k = 3; k < 3 + kRecords; ++k) {
      // Offset 0 gets no field here, offset 4 the block and offset 8 the record's own address.
      // Templates run downwards while items run upwards: item 3 uses 0x83B524E0 and item 35 uses
      // 0x83B52360.
      const Record record = Record(12).Pointer(4, kBlocks, uint16_t(k - 3)).Pointer(8, kOwn, k);
      u.Staged(items[k], 0x83B524E0u - 12 * (k - 3), 12, k, record.Fields());
    }
    return u;
  }();
  return unit;
}

const StartupUnit& Build1() {
  // Declared before unit because unit's initialiser reads it. Both are built once, on the first
  // call.
  static const std::vector<Block> blocks = Blocks();
  static const StartupUnit unit =
      BlockBuilder(addr::DataTables7_Init08_Build1, 224, addr::DataTables7_Init08_Fill2, kBlocksPool, blocks);
  return unit;
}

}  // namespace guest::data_tables::seventh::init08

namespace guest {

namespace i08 = data_tables::seventh::init08;

PPC_FUNC(DataTables7_Init08_Fill1) { InitPair_FillTable(base, i08::kTable, i08::Items()); }
PPC_FUNC(DataTables7_Init08_Fill2) {
  InitPair_FillTable(base, i08::kBlocksTable, data_tables::seventh::PackedBlocks(i08::kBlocksPool, i08::Blocks()));
}
PPC_FUNC(DataTables7_Init08_Build1) { data_tables::RunStartupUnit(ctx, base, i08::Build1()); }
PPC_FUNC(DataTables7_Init08) { data_tables::RunStartupUnit(ctx, base, i08::Unit()); }

}  // namespace guest
