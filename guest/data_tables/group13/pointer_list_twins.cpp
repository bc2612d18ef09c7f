// The twin units with a pointer list over three offset headers: 25 items in a 3,932-byte pool, the list
// naming headers H1, H3 and H2. The twins differ in their table, their pool and item 7's source; the
// sources of items 11 to 23 are the executable's own and come to a twin's unit from outside.
#include <cstdint>
#include <span>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group13/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::group13 {

namespace {

// Builds the pointer table and start-up unit for two pools of identical layout, taking what
// differs from a PointerListTwin row. The sizes alone fix every address, while a source of zero
// marks an item that is staged or whose source is supplied later. PointerListTwinUnit combines
// both with the caller's sources, and the fillers at the end use the same pointer tables, cached
// on first use.
constexpr uint32_t kTwinSizes[25] = {16,  10,  10, 196, 152, 104, 976, 976, 20, 32, 96, 96, 96,
                                     96,  96,  96, 96,  96,  96,  96,  96,  96, 96, 96, 96};
constexpr uint32_t kTwinSources[25] = {0,           0,           0, 0x820F6C68u, 0x820F6BD0u, 0x820F6B68u, 0x82106C18u,
                                       0,           0x82106830u, 0, 0x821067D0u, 0,           0,           0,
                                       0,           0,           0, 0,           0,           0,           0,
                                       0,           0,           0, 0x820F6618u};

}  // namespace

const std::vector<PointerListTwin>& PointerListTwins() {
  static const std::vector<PointerListTwin> twins = {
      {addr::StartupTable_Builder104, addr::DataInit_83815708, 0x83B594E0u, 0x84B37618u, 0x82106848u},
      {addr::StartupTable_Builder138, addr::DataInit_83803A90, 0x83B58940u, 0x84B1A638u, 0x820F6798u},
  };
  return twins;
}

PointerTable PointerListTwinPointers(const PointerListTwin& twin) {
  return {twin.table, Packed(twin.pool, std::vector<uint32_t>(std::begin(kTwinSizes), std::end(kTwinSizes)))};
}

// Sources beyond the thirteenth are ignored. With a shorter span the remaining items keep source
// zero and get no Fixed call, though their addresses stay in the pointer table.
StartupUnit PointerListTwinUnit(const PointerListTwin& twin, std::span<const uint32_t> sources_11_to_23) {
  const PointerTable table = PointerListTwinPointers(twin);
  const auto& at = table.entries;
  std::vector<uint32_t> sources(std::begin(kTwinSources), std::end(kTwinSources));
  sources[7] = twin.item7_source;
  for (size_t k = 0; k < 13 && k < sources_11_to_23.size(); ++k) sources[11 + k] = sources_11_to_23[k];
  StartupUnit u;
  u.builder = twin.entry;
  u.frame = 192;
  u.filler = twin.filler;
  u.hook_calls = 1;
  u.tables = {twin.table};
  // The items end at 0xF5C. The staging areas follow in reverse order at 0xF5C, 0xF7C, 0xF88 and
  // 0xF94, and the last one's 16 bytes lead to this word.
  u.guard_words = {twin.pool + 0xFA4};
  u.Staged(at[0], twin.pool + 0xF94, 16, 0,
           {WordField(0, 1), WordField(4, 9), WordField(8, 2), {InitField::kConstant16, 0, 12, 0, 0},
            {InitField::kConstant16, 0, 14, 0, 0}});
  // The two 10-byte headers share items 3, 4, 5 and 8 and differ in one slot: this one names the
  // twin's own item 7, at offset 1448, and the next names the common item 6, at offset 462.
  u.Staged(at[1], twin.pool + 0xF88, 10, 1, OffsetTable({3, 4, 5, 7, 8}, 1));
  u.Staged(at[2], twin.pool + 0xF7C, 10, 2, OffsetTable({3, 4, 5, 6, 8}, 2));
  for (uint32_t k = 3; k <= 8; ++k) u.Fixed(at[k], sources[k], kTwinSizes[k]);
  // Slots 0 and 4 both name item 10, at offset 32; the last slot, item 24, is at 1376.
  u.Staged(at[9], twin.pool + 0xF5C, 32, 3,
           OffsetTable({10, 11, 12, 13, 10, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, 9));
  for (uint32_t k = 10; k <= 24; ++k) {
    if (sources[k] != 0) u.Fixed(at[k], sources[k], kTwinSizes[k]);
  }
  return u;
}

namespace {
// The index is the row number in PointerListTwins and is not range-checked, so it must be 0 or 1.
const PointerTable& TwinPointers(size_t n) {
  static const std::vector<PointerTable> tables = [] {
    std::vector<PointerTable> out;
    for (const PointerListTwin& twin : PointerListTwins()) out.push_back(PointerListTwinPointers(twin));
    return out;
  }();
  return tables[n];
}
}  // namespace

}  // namespace guest::data_tables::group13

namespace guest {

// The literal index ties this filler to the second row; reordering the rows would give both
// fillers the wrong pool.
PPC_FUNC(DataInit_83803A90) { data_tables::FillPointers(base, data_tables::group13::TwinPointers(1)); }
PPC_FUNC(DataInit_83815708) { data_tables::FillPointers(base, data_tables::group13::TwinPointers(0)); }

}  // namespace guest
