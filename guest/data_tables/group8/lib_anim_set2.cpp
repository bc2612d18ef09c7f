// The item table of the library animation set 2 unit (the master initialiser's 206th call).
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

PPC_FUNC(LibAnimSet2_FillTable) {
  InitPair_FillTable(base,
                     0x83B45210u,
                     data_tables::Packed(0x84A7BD08u, data_tables::ExpandRuns({{1, 4}, {1, 28}, {1, 326}, {1, 166}})));
}

}  // namespace guest
