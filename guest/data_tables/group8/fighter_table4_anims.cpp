// The item table of the animation set over table set 4 (the unit at the master initialiser's 210th call).
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

PPC_FUNC(FighterTable4Anims_FillTable) {
  InitPair_FillTable(base,
                     0x83B471E0u,
                     data_tables::Packed(0x84A865D8u,
                                         data_tables::ExpandRuns({{3, 24}, {2, 28}, {2, 66}, {24, 28}, {1, 66},
                                                                  {13, 28}, {1, 10}})));
}

}  // namespace guest
