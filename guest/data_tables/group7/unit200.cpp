// The block table of the unit at the master initialiser's 200th call.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

PPC_FUNC(Unit200_FillBlockTable) {
  startup_unit::FillTable(base, 0x83B4461Cu, Packed(0x84A789F8u, {{12, 10}, {84}, {58}}));
}

}  // namespace guest
