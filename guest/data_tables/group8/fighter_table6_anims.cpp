// The item table of the animation set over table set 6 (the unit at the master initialiser's 220th call).
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

PPC_FUNC(FighterTable6Anims_FillTable) {
  InitPair_FillTable(base,
                     0x83B49A74u,
                     data_tables::Packed(0x84A992D8u,
                                         data_tables::ExpandRuns({{1, 20}, {1, 96}, {1, 28}, {1, 96}, {1, 28}, {1, 96},
                                                                  {1, 28}, {1, 120}, {1, 28}, {1, 96}, {1, 28}, {1, 72},
                                                                  {1, 28}, {1, 96}, {1, 28}, {1, 96}, {1, 28}})));
}

}  // namespace guest
