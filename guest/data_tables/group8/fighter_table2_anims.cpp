// The animation set over table set 2 (the master initialiser's 207th call): a reversed list and eleven
// looping one-frame sequences over the set's entries 464 to 474, after the set's table builder.
#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace fighter_table2_anims {

using namespace startup_unit;

constexpr Ref T(uint16_t k) { return {0, k}; }

// Set 2: a list of twelve entries naming the eleven one-frame sequences in reverse table order.
const Unit& TheUnit() {
  static const Unit unit = [] {
    Unit u;
    u.self = addr::FighterTable2Anims_Init;
    u.calls = {addr::FighterTable2Anims_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
               addr::FighterTableBuilder2};
    u.tables = {0x83B45A24u, frame_block_tables::SetOf(2).table};
    u.guards = {0x84A81F18u};
    u.Guarded(0x84A7E178u, 0x84A81F00u, 24, Offsets(0, 0, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, true));
    for (uint16_t j = 1; j <= 11; ++j) {
      const uint16_t block = j == 1 ? 464 : uint16_t(476 - j);
      u.Guarded(0x84A7E190u + 28 * (j - 1), 0x83B45B6Cu - 28 * (j - 1), 28, Frames(24, {{Ref{1, block}}}, T(j)));
    }
    return std::move(u.Bind());
  }();
  return unit;
}

}  // namespace fighter_table2_anims

PPC_FUNC(FighterTable2Anims_Init) {
  startup_unit::RunUnit(ctx, base, fighter_table2_anims::TheUnit(), addr::Console_memcpy);
}

}  // namespace guest
