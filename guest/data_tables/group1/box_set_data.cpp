// `BoxSetDataPool`: the `BoxSetList`, the two `BoxKindTable`s and the arrays of the five box kinds behind
// them, and the `BoxSetRecordOffsets` with the fifteen 96-byte records behind them.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::box_set_data {

// Describes 25 adjoining pieces of guest memory once and serves two entry points from it: one
// stores the pieces' addresses in the pointer table, the other runs the start-up unit that writes
// the pieces. Items are known by index throughout, so the size list, the source arrays and the
// item numbers in the offset tables must change together. Four items hold addresses or offsets and
// are staged; the other 21 are plain copies.
constexpr uint32_t BoxSetDataPointers = 0x83B3D67Cu;
constexpr uint32_t BoxSetDataPool = 0x84A40908u;
constexpr uint32_t kGuardWord = 0x84A41778u;
constexpr uint32_t kBoxSetListStatic = 0x84A41768u;
constexpr uint32_t kKindTableAStatic = 0x84A4175Cu;
constexpr uint32_t kKindTableBStatic = 0x84A41750u;
constexpr uint32_t kRecordOffsetsStatic = 0x84A41730u;

// Entry k - 3 is the source of item k, so entry 0 belongs to the 184-byte item 3.
constexpr uint32_t kArraySources[6] = {0x820A85B0u, 0x820A8520u, 0x820F6B68u, 0x820A81E0u, 0x820A7EA0u, 0x82106830u};
constexpr uint32_t kRecordSources[15] = {0x821067D0u, 0x820F6738u, 0x820A7E40u, 0x820A7DE0u, 0x820A7D80u,
                                         0x82106770u, 0x820A7D20u, 0x820F66D8u, 0x82106710u, 0x821066B0u,
                                         0x820A7CC0u, 0x82106650u, 0x821065F0u, 0x820F6678u, 0x820F6618u};

// The first ten sizes add up to 2,184 bytes and the records to 15 * 96 = 1,440. The sum, 3,624
// (0xE28), added to 0x84A40908 gives 0x84A41730, which is `kRecordOffsetsStatic`, so a larger
// piece would run into the staging area.
std::vector<uint32_t> PieceSizes() {
  std::vector<uint32_t> sizes = {16, 10, 10, 184, 144, 104, 832, 832, 20, 32};
  sizes.insert(sizes.end(), 15, 96);
  return sizes;
}

const PointerTable& Pointers() {
  static const PointerTable table{BoxSetDataPointers, Packed(BoxSetDataPool, PieceSizes())};
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::BoxSetData_Init;
    u.frame = 0xC0;
    u.filler = addr::BoxSetData_InitPointers;
    u.hook_calls = 1;
    u.tables = {BoxSetDataPointers};
    u.guard_words = {kGuardWord};
    const std::vector<uint32_t>& at = Pointers().entries;
    const std::vector<uint32_t> sizes = PieceSizes();
    // `BoxSetList`: the two kind tables and the record offsets by address, then a zero long.
    u.Staged(at[0], kBoxSetListStatic, 16, 0,
             {WordField(0, 1), WordField(4, 9), WordField(8, 2), ByteField(12, 0), ByteField(13, 0), ByteField(14, 0),
              ByteField(15, 0)});
    u.Staged(at[1], kKindTableAStatic, 10, 1, OffsetTable({3, 4, 5, 7, 8}, 1));
    // Differs from table A in slot 3 only, which names item 6 here and item 7 there. The last
    // argument is the table's own item: item 3 starts 10 bytes after this table but 20 after table
    // A.
    u.Staged(at[2], kKindTableBStatic, 10, 2, OffsetTable({3, 4, 5, 6, 8}, 2));
    for (uint32_t k = 3; k <= 8; ++k) u.Fixed(at[k], kArraySources[k - 3], sizes[k]);
    // Sixteen offsets serve fifteen records because slots 0 and 4 both name item 10.
    u.Staged(at[9], kRecordOffsetsStatic, 32, 3,
             OffsetTable({10, 11, 12, 13, 10, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, 9));
    for (uint32_t k = 10; k <= 24; ++k) u.Fixed(at[k], kRecordSources[k - 10], 96);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::box_set_data

namespace guest {

PPC_FUNC(BoxSetData_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::box_set_data::Pointers());
}

PPC_FUNC(BoxSetData_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::box_set_data::Unit()); }

}  // namespace guest
