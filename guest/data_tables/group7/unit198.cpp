// The second block table of the unit at the master initialiser's 198th call.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

PPC_FUNC(Unit198_FillBlockTable2) { startup_unit::FillTable(base, 0x83B44280u, Packed(0x84A78034u, {{2}, {12, 5}})); }

}  // namespace guest
