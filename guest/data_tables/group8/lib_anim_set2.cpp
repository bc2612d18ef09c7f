// The item table of the library animation set 2 unit (the master initialiser's 206th call).
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

PPC_FUNC(LibAnimSet2_FillTable) {
  startup_unit::FillTable(base, 0x83B45210u, startup_unit::Packed(0x84A7BD08u, {{4}, {28}, {326}, {166}}));
}

}  // namespace guest
