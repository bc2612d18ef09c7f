// The one 32-byte data block of `SingleDataBlockPointer`.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/group2/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Sets up one fixed 32-byte block: a filler writes its address from a one-entry pointer table, and
// `Unit()` describes the copy for the start-up runner, naming that filler by its guest address.
const PointerTable& SingleDataBlockPointer() {
  static const PointerTable table{0x83B3EDCCu, {0x84A58560u}};
  return table;
}

namespace single_data_block {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::SingleDataBlock_Init;
    u.frame = 0x60;
    u.filler = addr::SingleDataBlock_InitPointers;
    u.hook_calls = 1;
    // The target repeats the address in `SingleDataBlockPointer()`; if only one changed, the
    // pointer would no longer name the copied block.
    u.Fixed(0x84A58560u, 0x820B9008u, 32);
    return u;
  }();
  return unit;
}

}  // namespace single_data_block

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(SingleDataBlock_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::SingleDataBlockPointer());
}

PPC_FUNC(SingleDataBlock_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::single_data_block::Unit()); }

}  // namespace guest
