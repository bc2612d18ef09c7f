// The three data blocks of `TripleDataBlockPointers`: 64, 160 and 352 bytes.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/group2/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Sets up three fixed blocks that lie end to end in the pool: the filler writes their three
// addresses, and `Unit()` describes one copy for each.
const PointerTable& TripleDataBlockPointers() {
  static const PointerTable table{0x83B3E914u, {0x84A51340u, 0x84A51380u, 0x84A51420u}};
  return table;
}

namespace triple_data_blocks {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::TripleDataBlocks_Init;
    u.frame = 0x70;
    u.filler = addr::TripleDataBlocks_InitPointers;
    u.hook_calls = 1;
    // Targets and sizes must match the pointer table: 0x84A51340 + 64 = 0x84A51380, and 160 more
    // gives 0x84A51420. The sources adjoin too, but in reverse order, with the 352-byte block
    // lowest.
    u.Fixed(0x84A51340u, 0x820B22B0u, 64);
    u.Fixed(0x84A51380u, 0x820B2210u, 160);
    u.Fixed(0x84A51420u, 0x820B20B0u, 352);
    return u;
  }();
  return unit;
}

}  // namespace triple_data_blocks

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(TripleDataBlocks_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::TripleDataBlockPointers());
}

PPC_FUNC(TripleDataBlocks_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::triple_data_blocks::Unit()); }

}  // namespace guest
