// Cell bank 3 of video memory region 1 and its 1,024-byte side block.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Copies two read-only blocks into adjoining guest memory and publishes their addresses through a
// two-entry pointer table, whose entries must match the destinations in `Unit`.
const PointerTable& CellBank3Pointers() {
  static const PointerTable table{0x83B3C8FCu, {0x849FC650u, 0x84A04A50u}};
  return table;
}

void CellBank3_InitPointers(uint8_t* base) { FillPointers(base, CellBank3Pointers()); }

namespace cell_bank3 {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::CellBank3_Init;
    u.frame = 0x60;
    u.host_filler = &CellBank3_InitPointers;
    u.hook_calls = 1;
    // 33,792 is 0x8400, so this copy ends at 0x84A04A50, exactly where the second begins. The
    // sources adjoin too, but in the opposite order.
    u.Fixed(0x849FC650u, 0x8206E450u, 33792);
    u.Fixed(0x84A04A50u, 0x8206E050u, 1024);
    return u;
  }();
  return unit;
}

}  // namespace cell_bank3

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(CellBank3_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::cell_bank3::Unit()); }

}  // namespace guest
