// The three cell strips of 48 cells (`CellStripPointers`).
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/group2/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Copies three 192-byte strips, 4 bytes per cell, from read-only data to adjacent places in memory
// and keeps their addresses in a three-word table. CellStrips_Init runs the unit, which names its
// table filler through host_filler, a C++ function pointer, instead of a guest address.
const PointerTable& CellStripPointers() {
  static const PointerTable table{0x83B3D8D4u, {0x84A44B78u, 0x84A44C38u, 0x84A44CF8u}};
  return table;
}

void CellStrips_InitPointers(uint8_t* base) { FillPointers(base, CellStripPointers()); }

namespace cell_strips {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::CellStrips_Init;
    u.frame = 0x70;
    u.host_filler = &CellStrips_InitPointers;
    u.hook_calls = 1;
    // The destinations repeat the entries of CellStripPointers() and must change with them; they
    // rise by 0xC0 while the sources fall by 0xC0.
    u.Fixed(0x84A44B78u, 0x820AA150u, 192);
    u.Fixed(0x84A44C38u, 0x820AA090u, 192);
    u.Fixed(0x84A44CF8u, 0x820A9FD0u, 192);
    return u;
  }();
  return unit;
}

}  // namespace cell_strips

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(CellStrips_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::cell_strips::Unit()); }

}  // namespace guest
