// The eighth group's units that copy fixed items round at most one offset header: the 512-byte block unit,
// the 36-record table, the one-header unit, the two plain units of 4 and 2 items, the seven-item packed
// pool and the 64-record table. Each is one `StartupUnit` on its own pointer table.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group13/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::group13 {

namespace {

// The entry numbers first to last.
std::vector<uint16_t> Run(uint16_t first, uint16_t last) {
  std::vector<uint16_t> out;
  // A `first` above `last` gives an empty list; 2 to 18 gives seventeen numbers, one for each
  // header entry of the block unit.
  for (uint16_t k = first; k <= last; ++k) out.push_back(k);
  return out;
}

}  // namespace

// The 512-byte block unit: a 146-byte item, a 17-entry header, seventeen copies of one 512-byte block.
const PointerTable& BlockUnitPointers() {
  static const PointerTable table = [] {
    // 0x92 is the first item's 146 bytes, so the header starts right behind it.
    std::vector<uint32_t> at = {kBlockPool, kBlockPool + 0x92};
    // 0xB4 is 0x92 plus the header's 34 bytes. The last block starts at 0x20B4 and ends at 0x22B4
    // from the pool, which is 0x84B018BC, exactly where the staging area begins.
    for (uint32_t j = 0; j < 17; ++j) at.push_back(kBlockPool + 0xB4 + 0x200 * j);
    return PointerTable{0x83B57DE0u, at};
  }();
  return table;
}

const StartupUnit& BlockUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837F2A20;
    u.frame = 176;
    u.filler = addr::DataInit_837F28A0;
    u.tables = {BlockUnitPointers().table};
    u.guard_words = {0x84B018E0u};
    const auto& at = BlockUnitPointers().entries;
    u.Fixed(at[0], 0x820E2280u, 146);
    // The offsets count from the header, pointer entry 1, and not from the pool. Entry 0 names
    // item 2 and holds 34, and each later entry adds 512 up to 8,226 for item 18.
    u.Staged(at[1], 0x84B018BCu, 34, 0, OffsetTable(Run(2, 18), 1));
    // Every copy reads the same source, but each has its own place in the pool and its own header
    // entry.
    for (uint32_t k = 2; k <= 18; ++k) u.Fixed(at[k], 0x820E2080u, 512);
    return u;
  }();
  return unit;
}

// The 36-record table: 36 records of 8 bytes, a 36-entry header and the seventeen items it names.
namespace {
// Indexed like the pointer table: element 0 is the 36 records (36 * 8 = 288), element 1 the header
// (36 * 2 = 72) and elements 2 to 18 the items. The sizes add up to 1,000 bytes, which end at the
// staging area, 0x84B01CD0.
constexpr uint32_t kRecordTableSizes[19] = {288, 72, 48, 48, 16, 32, 32, 80, 16, 16, 48, 32, 48, 32, 48, 64, 16, 32, 32};
// The 0 at index 1 only keeps the two arrays in step, because the header is staged and has no
// source. Some items share a source and are still copied separately: 3 and 12, and 11, 17 and 18.
constexpr uint32_t kRecordTableSources[19] = {0x820E2528u, 0,           0x820E24F8u, 0x820E24C8u, 0x820E24B8u,
                                              0x820E2498u, 0x820E2478u, 0x820E2428u, 0x820E2418u, 0x820E2408u,
                                              0x820E23D8u, 0x820E2314u, 0x820E24C8u, 0x820E23B8u, 0x820E2388u,
                                              0x820E2348u, 0x820E2334u, 0x820E2314u, 0x820E2314u};
}  // namespace

const std::vector<uint16_t>& RecordTableHeaderItems() {
  // The numbers are pointer-table entries, so they start at 2, past the records and the header.
  // Items may be shared: entries 8 to 14 and entry 33 all name item 9.
  static const std::vector<uint16_t> items = {2,  3,  4,  4,  5,  6,  7,  8,  9,  9,  9,  9,  9,  9,  9,  10, 17, 11,
                                              12, 13, 13, 13, 14, 15, 16, 16, 16, 16, 16, 16, 16, 16, 17, 9,  16, 18};
  return items;
}

const PointerTable& RecordTableUnitPointers() {
  static const PointerTable table{
      0x83B57E2Cu, Packed(kRecordTablePool, std::vector<uint32_t>(std::begin(kRecordTableSizes), std::end(kRecordTableSizes)))};
  return table;
}

const StartupUnit& RecordTableUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837F30F0;
    u.frame = 176;
    u.filler = addr::DataInit_837F2F70;
    u.hook_calls = 1;
    u.tables = {RecordTableUnitPointers().table};
    u.guard_words = {0x84B01D18u};
    const auto& at = RecordTableUnitPointers().entries;
    for (uint32_t k = 0; k < 19; ++k) {
      // The header sits between fixed items in the pool, so it is staged in its turn. Its offsets
      // count from its own start: entry 0 names item 2 and holds 72, the header's length, and
      // entry 35 names item 18 and holds 680.
      if (k == 1) {
        u.Staged(at[1], 0x84B01CD0u, 72, 0, OffsetTable(RecordTableHeaderItems(), 1));
      } else {
        u.Fixed(at[k], kRecordTableSources[k], kRecordTableSizes[k]);
      }
    }
    return u;
  }();
  return unit;
}

// The one-header unit: seven header entries that all name its second item.
const PointerTable& OneHeaderUnitPointers() {
  // The second address is the first plus the header's 14 bytes.
  static const PointerTable table{0x83B58754u, {0x84B14A50u, 0x84B14A5Eu}};
  return table;
}

const StartupUnit& OneHeaderUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_83800AF8;
    u.frame = 96;
    u.filler = addr::DataInit_83800AD0;
    u.tables = {OneHeaderUnitPointers().table};
    u.guard_words = {0x84B14AB0u};
    // Seven copies of item number 1, so each entry holds the same offset, 0x84B14A5E - 0x84B14A50
    // = 14.
    u.Staged(0x84B14A50u, 0x84B14AA0u, 14, 0, OffsetTable(std::vector<uint16_t>(7, 1), 0));
    u.Fixed(0x84B14A5Eu, 0x820F3448u, 65);
    return u;
  }();
  return unit;
}

// The two plain units: four items of 32 to 4,096 bytes, and two of 512 bytes.
const PointerTable& FourItemUnitPointers() {
  // The gaps between these addresses are the sizes of the copies below: 32, 128 and 256 bytes. The
  // last item's 4,096 bytes end at `kBlockPool`, so none of the four can grow in place.
  static const PointerTable table{0x83B57DD0u, {0x84AFE468u, 0x84AFE488u, 0x84AFE508u, 0x84AFE608u}};
  return table;
}

const StartupUnit& FourItemUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837F27F8;
    u.frame = 112;
    u.filler = addr::DataInit_837F27A8;
    u.hook_calls = 1;
    // With no header to stage, the unit sets no pointer table or guard word. The addresses repeat
    // those in `FourItemUnitPointers`, and the two lists have to change together.
    u.Fixed(0x84AFE468u, 0x820E2060u, 32);
    u.Fixed(0x84AFE488u, 0x820E1FE0u, 128);
    u.Fixed(0x84AFE508u, 0x820E1EE0u, 256);
    u.Fixed(0x84AFE608u, 0x820E0EE0u, 4096);
    return u;
  }();
  return unit;
}

const PointerTable& TwoItemUnitPointers() {
  static const PointerTable table{0x83B57E78u, {0x84B01D20u, 0x84B01F20u}};
  return table;
}

const StartupUnit& TwoItemUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837F3918;
    u.frame = 96;
    u.filler = addr::DataInit_837F38F0;
    // The sources lie in the opposite order to the destinations, so the two items need separate
    // copies. The second ends at 0x84B02120, where the 64-record pool starts.
    u.Fixed(0x84B01D20u, 0x820E2848u, 512);
    u.Fixed(0x84B01F20u, 0x820E2648u, 512);
    return u;
  }();
  return unit;
}

// The seven-item packed pool: items back to back, five of them at odd addresses, all copied with memcpy.
namespace {
constexpr uint32_t kPackedSizes[7] = {2263, 9, 29, 96, 104, 56, 1154};
constexpr uint32_t kPackedSources[7] = {0x820E0608u, 0x820E05F8u, 0x820E05D8u, 0x820E0578u,
                                        0x820E0510u, 0x820E04D4u, 0x820E0050u};
}  // namespace

const PointerTable& PackedUnitPointers() {
  // No padding is added between items: 2,263 bytes put item 1 at an odd address, and its 9 bytes
  // bring item 2 back to an even one. The seven end at 0x84AFE467, one byte below the four-item
  // unit's first address.
  static const PointerTable table{
      0x83B57DB4u, Packed(kPackedPool, std::vector<uint32_t>(std::begin(kPackedSizes), std::end(kPackedSizes)))};
  return table;
}

const StartupUnit& PackedUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837F2688;
    u.frame = 128;
    u.filler = addr::DataInit_837F25F8;
    u.hook_calls = 1;
    const auto& at = PackedUnitPointers().entries;
    for (uint32_t k = 0; k < 7; ++k) u.Fixed(at[k], kPackedSources[k], kPackedSizes[k]);
    return u;
  }();
  return unit;
}

// The 64-record table: a 64-entry header over 64 records of 160 bytes, the second 32 repeating the first.
const std::vector<uint8_t>& RecordSourceOrder() {
  // Element k is the source record for pool record k + 1. Each number from 0 to 31 occurs once, so
  // the first 32 pool records use every source record.
  static const std::vector<uint8_t> order = {18, 17, 16, 31, 15, 14, 13, 30, 12, 11, 10, 29, 28, 27, 26, 25,
                                             9,  24, 8,  7,  6,  23, 22, 21, 20, 5,  4,  3,  19, 2,  1,  0};
  return order;
}

const PointerTable& Record64UnitPointers() {
  static const PointerTable table = [] {
    std::vector<uint32_t> at = {kRecord64Pool};
    // 0x80 is the header's length, 64 entries of two bytes. Record 64 starts at 10,208 from the
    // pool and ends at 10,368, which is the staging address 0x84B049A0.
    for (uint32_t k = 1; k <= 64; ++k) at.push_back(kRecord64Pool + 0x80 + 160 * (k - 1));
    return PointerTable{0x83B57E80u, at};
  }();
  return table;
}

const StartupUnit& Record64Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837F3E98;
    u.frame = 352;
    u.filler = addr::DataInit_837F3980;
    u.tables = {Record64UnitPointers().table};
    u.guard_words = {0x84B04A20u};
    const auto& at = Record64UnitPointers().entries;
    // Entry e names record e + 1, so the offsets run 128, 288 and so on up to 10,208.
    u.Staged(at[0], 0x84B049A0u, 128, 0, OffsetTable(Run(1, 64), 0));
    for (uint32_t k = 1; k <= 64; ++k) {
      // The remainder makes the order start over after 32 records: k = 1 and k = 33 both take
      // element 0, source record 18, at 0x820E2A48 + 2,880 = 0x820E3588.
      u.Fixed(at[k], kRecord64Sources + 160 * RecordSourceOrder()[(k - 1) % 32], 160);
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::group13

namespace guest {

using namespace data_tables;
using namespace data_tables::group13;

// The routines come in pairs, a filler and then the builder whose unit names it in `filler`. Both
// work from the same layout, so a pointer table and its unit have to agree on every address.
PPC_FUNC(DataInit_837F25F8) { FillPointers(base, PackedUnitPointers()); }
PPC_FUNC(DataInit_837F2688) { RunStartupUnit(ctx, base, PackedUnit()); }
PPC_FUNC(DataInit_837F27A8) { FillPointers(base, FourItemUnitPointers()); }
PPC_FUNC(DataInit_837F27F8) { RunStartupUnit(ctx, base, FourItemUnit()); }
PPC_FUNC(DataInit_837F28A0) { FillPointers(base, BlockUnitPointers()); }
PPC_FUNC(DataInit_837F2A20) { RunStartupUnit(ctx, base, BlockUnit()); }
PPC_FUNC(DataInit_837F2F70) { FillPointers(base, RecordTableUnitPointers()); }
PPC_FUNC(DataInit_837F30F0) { RunStartupUnit(ctx, base, RecordTableUnit()); }
PPC_FUNC(DataInit_837F38F0) { FillPointers(base, TwoItemUnitPointers()); }
PPC_FUNC(DataInit_837F3918) { RunStartupUnit(ctx, base, TwoItemUnit()); }
PPC_FUNC(DataInit_837F3980) { FillPointers(base, Record64UnitPointers()); }
PPC_FUNC(DataInit_837F3E98) { RunStartupUnit(ctx, base, Record64Unit()); }
PPC_FUNC(DataInit_83800AD0) { FillPointers(base, OneHeaderUnitPointers()); }
PPC_FUNC(DataInit_83800AF8) { RunStartupUnit(ctx, base, OneHeaderUnit()); }

}  // namespace guest
