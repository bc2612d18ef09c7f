// The item table of the animation set over table set 4 (the unit at the master initialiser's 210th call).
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

PPC_FUNC(FighterTable4Anims_FillTable) {
  startup_unit::FillTable(
      base, 0x83B471E0u,
      startup_unit::Packed(0x84A865D8u, {{24, 3}, {28, 2}, {66, 2}, {28, 24}, {66}, {28, 13}, {10}}));
}

}  // namespace guest
