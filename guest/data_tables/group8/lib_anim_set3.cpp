// The item table of the library animation set 3 unit (the master initialiser's 218th call).
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

PPC_FUNC(LibAnimSet3_FillTable) {
  InitPair_FillTable(base,
                     0x83B48D48u,
                     data_tables::Packed(0x84A941D0u,
                                         data_tables::ExpandRuns({{1, 18}, {2, 28}, {1, 24}, {1, 148}, {1, 24},
                                                                  {5, 100}})));
}

}  // namespace guest
