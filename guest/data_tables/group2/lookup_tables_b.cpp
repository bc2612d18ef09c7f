// The second lookup tables (`LookupTablesBPointers`): nine pieces back to back, from read-only sources that descend.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/group2/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Copies nine pieces of constant data into one packed run and fills a table with their addresses.
// Packed() derives each destination from the sizes before it, and Unit() takes its destinations
// from that same table, so pointers and copies agree on where each piece starts.
const PointerTable& LookupTablesBPointers() {
  static const PointerTable table{0x83B3D8B0u, Packed(0x84A43E60u, {1056, 1056, 544, 544, 34, 34, 64, 8, 8})};
  return table;
}

void LookupTablesB_InitPointers(uint8_t* base) { FillPointers(base, LookupTablesBPointers()); }

namespace lookup_tables_b {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::LookupTablesB_Init;
    u.frame = 0x80;
    u.host_filler = &LookupTablesB_InitPointers;
    u.hook_calls = 1;
    // These sizes must match the list given to Packed() above, or a copy would overrun the next
    // piece or leave a gap.
    constexpr uint32_t kSizes[9] = {1056, 1056, 544, 544, 34, 34, 64, 8, 8};
    constexpr uint32_t kSources[9] = {0x820A9BB0u, 0x820A9790u, 0x820A9570u, 0x820A9350u, 0x820A932Cu,
                                      0x820A9308u, 0x820A92C8u, 0x820A92C0u, 0x820A92B8u};
    const std::vector<uint32_t>& at = LookupTablesBPointers().entries;
    // Pieces 4 and 5 have 34 bytes and are packed 34 apart, but their sources lie 36 apart, so one
    // block copy could not replace the separate ones.
    for (uint32_t k = 0; k < 9; ++k) u.Fixed(at[k], kSources[k], kSizes[k]);
    return u;
  }();
  return unit;
}

}  // namespace lookup_tables_b

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(LookupTablesB_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::lookup_tables_b::Unit()); }

}  // namespace guest
