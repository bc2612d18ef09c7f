// Cell bank 2 of video memory region 1; its one pointer is stored by the first data segments' filler.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

namespace cell_bank2 {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::CellBank2_Init;
    u.frame = 0x60;
    u.filler = addr::Labels_TileBankB;
    u.hook_calls = 1;
    u.Fixed(0x84A04E50u, 0x82076850u, 33792);
    return u;
  }();
  return unit;
}

}  // namespace cell_bank2

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(CellBank2_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::cell_bank2::Unit()); }

}  // namespace guest
