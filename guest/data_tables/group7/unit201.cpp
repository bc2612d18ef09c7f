// The item table of the unit at the master initialiser's 201st call.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

PPC_FUNC(Unit201_FillTable) { startup_unit::FillTable(base, 0x83B448F0u, Packed(0x84A78B10u, {{4}, {28}})); }

}  // namespace guest
