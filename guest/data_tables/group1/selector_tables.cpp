// `SelectorTablePool` (the per-fighter tables with `BoxSetIndex` and `PlacementTableIndex`, the two frame
// cells and the two `LoopFrameRecord`s) and `SelectorBlockPool`, which the nested builder fills first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::selector_tables {

// Describes two adjoining pools, each with its own pointer table, filler and start-up unit. The
// tables' unit names the blocks' builder as nested, because its two staged records hold addresses
// of blocks. The blocks' unit consists of plain copies only and has no guard word. Items are known
// by index in both pools, so sizes, sources and the item numbers in the staged fields must change
// together.
constexpr uint32_t SelectorTablePointers = 0x83B3D72Cu;
constexpr uint32_t SelectorTablePool = 0x84A41780u;
constexpr uint32_t SelectorBlockPointers = 0x83B3D6E0u;
constexpr uint32_t SelectorBlockPool = 0x84A41B00u;
constexpr uint32_t kGuardWord = 0x84A41F74u;
constexpr uint32_t kCell7Static = 0x84A41F70u;
constexpr uint32_t kCell8Static = 0x84A41F6Cu;
// The two records are staged in the executable's initialised data; their first 4 bytes stay as it holds them.
constexpr uint32_t kRecordAStatic = 0x83B3D774u;
// Record B's 28 bytes end at 0x83B3D774, where record A's staging area begins.
constexpr uint32_t kRecordBStatic = 0x83B3D758u;

// `LoopFrameRecord`, 28 bytes.
struct LoopFrameRecord {
  static constexpr uint32_t block = 4;     // the selector block it shows
  static constexpr uint32_t constants = 8; // 16 constant bytes
  static constexpr uint32_t self = 24;     // its own pool address
  static constexpr uint32_t size = 28;
};

constexpr uint8_t kRecordAConstants[16] = {0, 0, 0, 0, 0x00, 0x05, 0x2E, 0xC8, 0, 0, 0, 0, 0, 0, 0, 0xFF};
constexpr uint8_t kRecordBConstants[16] = {1, 1, 1, 0, 0x00, 0x01, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0, 0xFF};

// Entries 3 and 4 are the same source, so tables 3 and 4 start out equal.
constexpr uint32_t kTableSources[7] = {0x820A8A58u, 0x820A89D0u, 0x820A8948u, 0x820A8900u,
                                       0x820A8900u, 0x820A8878u, 0x820A87E8u};
constexpr uint32_t kBlockSources[19] = {0x820D0724u, 0x820D0CE0u, 0x820A87ACu, 0x820A8750u, 0x820A872Cu,
                                        0x820A8708u, 0x820A86E4u, 0x820A86C0u, 0x820D0CB8u, 0x820A869Cu,
                                        0x820D06F0u, 0x820D06BCu, 0x820D0C84u, 0x820D0C50u, 0x820A8668u,
                                        0x820D0C1Cu, 0x820D0BC8u, 0x820D0668u, 0x820D0610u};

// Items 0 to 6 are the copied tables, 7 and 8 the cells, 9 and 10 the records. The sum is 896
// (0x380), which puts the end of this pool at `SelectorBlockPool`.
const std::vector<uint32_t>& TableSizes() {
  static const std::vector<uint32_t> sizes = {136, 136, 136, 72, 72, 136, 144, 4, 4, 28, 28};
  return sizes;
}

// Gives 4 + 6 + 6 + 3 = 19 blocks, one for each entry of `kBlockSources`. Their 1,132 bytes end at
// 0x84A41F6C, where the staging cells begin.
const std::vector<uint32_t>& BlockSizes() {
  static const std::vector<uint32_t> sizes = [] {
    std::vector<uint32_t> s = {32, 202, 58, 90};
    s.insert(s.end(), 6, 34);
    s.insert(s.end(), 6, 50);
    s.insert(s.end(), 3, 82);
    return s;
  }();
  return sizes;
}

const PointerTable& TablePointers() {
  static const PointerTable table{SelectorTablePointers, Packed(SelectorTablePool, TableSizes())};
  return table;
}

const PointerTable& BlockPointers() {
  static const PointerTable table{SelectorBlockPointers, Packed(SelectorBlockPool, BlockSizes())};
  return table;
}

// Lists the fields from byte 4 to byte 27 and none for bytes 0 to 3, which therefore keep their
// contents. `block` is an item of the second pointer table, hence the 1, while `self` is an item
// of the unit's own table.
std::vector<InitField> Record(uint16_t block, const uint8_t (&constants)[16], uint16_t self) {
  std::vector<InitField> f = {BytesField(LoopFrameRecord::block, block, 1)};
  for (uint16_t i = 0; i < 16; ++i) f.push_back(ByteField(uint16_t(LoopFrameRecord::constants + i), constants[i]));
  f.push_back(BytesField(LoopFrameRecord::self, self));
  return f;
}

const StartupUnit& TablesUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::SelectorTables_Init;
    u.frame = 0xA0;
    u.filler = addr::SelectorTables_InitPointers;
    u.hook_calls = 2;
    u.nested = addr::SelectorBlocks_Init;
    // The order matters: `Record` selects the block table by its position, 1, in this list.
    u.tables = {SelectorTablePointers, SelectorBlockPointers};
    u.guard_words = {kGuardWord};
    const std::vector<uint32_t>& at = TablePointers().entries;
    for (uint32_t k = 0; k < 7; ++k) u.Fixed(at[k], kTableSources[k], TableSizes()[k]);
    // Cell 7 holds the address of item 9, record A, and cell 8 that of item 10, record B.
    u.Staged(at[7], kCell7Static, 4, 0, {WordField(0, 9)});  // copied one byte at a time
    u.Staged(at[8], kCell8Static, 4, 1, {WordField(0, 10)});
    // Shows block 2, which starts 32 + 202 = 234 bytes into the block pool, at 0x84A41BEA. The
    // final 9 must equal this record's own index in `at`, or its self address would name another
    // item.
    u.Staged(at[9], kRecordAStatic, LoopFrameRecord::size, 2, Record(2, kRecordAConstants, 9));
    u.Staged(at[10], kRecordBStatic, LoopFrameRecord::size, 3, Record(3, kRecordBConstants, 10));
    return u;
  }();
  return unit;
}

const StartupUnit& BlocksUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::SelectorBlocks_Init;
    u.frame = 0xB0;
    u.filler = addr::SelectorBlocks_InitPointers;
    const std::vector<uint32_t>& at = BlockPointers().entries;
    // Sources and sizes share the index k, so a block added to one list needs an entry at the same
    // place in the other.
    for (uint32_t k = 0; k < 19; ++k) u.Fixed(at[k], kBlockSources[k], BlockSizes()[k]);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::selector_tables

namespace guest {

PPC_FUNC(SelectorBlocks_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::selector_tables::BlockPointers());
}

PPC_FUNC(SelectorTables_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::selector_tables::TablePointers());
}

PPC_FUNC(SelectorBlocks_Init) {
  data_tables::RunStartupUnit(ctx, base, data_tables::selector_tables::BlocksUnit());
}

// Runs the unit that names `SelectorBlocks_Init` as nested, so this one entry point covers both
// pools.
PPC_FUNC(SelectorTables_Init) {
  data_tables::RunStartupUnit(ctx, base, data_tables::selector_tables::TablesUnit());
}

}  // namespace guest
