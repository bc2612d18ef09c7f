// The table of the unit at the master initialiser's 186th call: its one 512-byte item.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

PPC_FUNC(Unit186_FillTable) {
  const uint32_t entries[1] = {0x84A63640u};
  startup_unit::FillTable(base, 0x83B41A94u, entries);
}

}  // namespace guest
