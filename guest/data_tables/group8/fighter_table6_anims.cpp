// The item table of the animation set over table set 6 (the unit at the master initialiser's 220th call).
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

PPC_FUNC(FighterTable6Anims_FillTable) {
  startup_unit::FillTable(
      base, 0x83B49A74u,
      startup_unit::Packed(
          0x84A992D8u,
          {{20}, {96}, {28}, {96}, {28}, {96}, {28}, {120}, {28}, {96}, {28}, {72}, {28}, {96}, {28}, {96}, {28}}));
}

}  // namespace guest
