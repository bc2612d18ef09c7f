// Cell bank 0 of video memory region 1, its extension and its two 32-byte side blocks.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Copies four read-only blocks into adjoining guest memory and publishes their addresses through a
// four-entry pointer table. The addresses listed here are repeated as destinations in `Unit`, so
// both lists must be changed together and kept in the same order.
const PointerTable& CellBank0Pointers() {
  static const PointerTable table{0x83B3C918u, {0x84A157B0u, 0x84A1B9F0u, 0x84A1FF90u, 0x84A1FFB0u}};
  return table;
}

void CellBank0_InitPointers(uint8_t* base) { FillPointers(base, CellBank0Pointers()); }

namespace cell_bank0 {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::CellBank0_Init;
    u.frame = 0x60;
    u.host_filler = &CellBank0_InitPointers;
    u.hook_calls = 1;
    // The destinations leave no gaps: 0x84A157B0 + 25,152 (0x6240) is 0x84A1B9F0, so a longer copy
    // would overwrite the next item.
    u.Fixed(0x84A157B0u, 0x8208B790u, 25152);
    u.Fixed(0x84A1B9F0u, 0x820871F0u, 17824);
    u.Fixed(0x84A1FF90u, 0x820871D0u, 32);
    u.Fixed(0x84A1FFB0u, 0x820871B0u, 32);
    return u;
  }();
  return unit;
}

}  // namespace cell_bank0

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(CellBank0_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::cell_bank0::Unit()); }

}  // namespace guest
