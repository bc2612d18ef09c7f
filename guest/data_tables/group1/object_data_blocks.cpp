// The two object data blocks (`ObjectDataBlockPointers`): 32 and 26 bytes.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Copies two small read-only blocks into adjoining guest memory and publishes their addresses
// through a two-entry pointer table, whose entries must match the destinations in `Unit`.
const PointerTable& ObjectDataBlockPointers() {
  static const PointerTable table{0x83B3D660u, {0x84A4064Cu, 0x84A4066Cu}};
  return table;
}

void ObjectDataBlocks_InitPointers(uint8_t* base) { FillPointers(base, ObjectDataBlockPointers()); }

namespace object_data_blocks {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ObjectDataBlocks_Init;
    u.frame = 0x60;
    u.host_filler = &ObjectDataBlocks_InitPointers;
    u.hook_calls = 1;
    u.Fixed(0x84A4064Cu, 0x820A7A1Cu, 32);
    // The first block's 32 bytes end at 0x84A4066C, where this one starts. Its source ends at
    // 0x820A7A1A, two bytes below the first block's source, so the length is 26 and not the
    // distance of 28.
    u.Fixed(0x84A4066Cu, 0x820A7A00u, 26);
    return u;
  }();
  return unit;
}

}  // namespace object_data_blocks

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(ObjectDataBlocks_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data_blocks::Unit()); }

}  // namespace guest
