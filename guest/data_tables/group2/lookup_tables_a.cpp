// The first lookup tables (`LookupTablesAPointers`): 16 records of 16 bytes, 1,024 single bytes and 31 bytes.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/group2/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Copies three unrelated pieces of constant data into one gapless stretch of memory and fills a
// three-word table with their addresses. The pointer table and the copy list in Unit() state the
// same destinations separately, so an edit to one must be made in the other.
const PointerTable& LookupTablesAPointers() {
  static const PointerTable table{0x83B3D8A4u, {0x84A43940u, 0x84A43A40u, 0x84A43E40u}};
  return table;
}

void LookupTablesA_InitPointers(uint8_t* base) { FillPointers(base, LookupTablesAPointers()); }

namespace lookup_tables_a {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::LookupTablesA_Init;
    u.frame = 0x70;
    u.host_filler = &LookupTablesA_InitPointers;
    u.Fixed(0x84A43940u, 0x820A91B8u, 256);
    u.Fixed(0x84A43A40u, 0x820A8DB8u, 1024);
    // The 31 bytes end at 0x84A43E5E, one byte short of 0x84A43E60, where the second lookup tables
    // begin.
    u.Fixed(0x84A43E40u, 0x820A8D98u, 31);
    return u;
  }();
  return unit;
}

}  // namespace lookup_tables_a

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(LookupTablesA_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::lookup_tables_a::Unit()); }

}  // namespace guest
