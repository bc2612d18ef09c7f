// The animation lists over table set 3 (the master initialiser's 209th call): its block table, three lists
// and 32 sequences over its block pool and the set's entries 287 to 310.
#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace fighter_table3_anims {

using namespace startup_unit;

constexpr Ref T(uint16_t k) { return {0, k}; }

// Set 3: three lists (16, 8 and 8 entries) and their 32 sequences, over the unit's own block pool and the
// set's entries 287 to 310; objects 32 to 34 take the second guard word.
const Unit& TheUnit() {
  static const Unit unit = [] {
    constexpr uint8_t kF = 1, kS = 2;
    Unit u;
    u.self = addr::FighterTable3Anims_Init;
    u.calls = {addr::FighterTable3Anims_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
               addr::FighterTable3Anims_CopyBlocks, addr::FighterTableBuilder3};
    u.tables = {0x83B4652Cu, 0x83B45D04u, frame_block_tables::SetOf(3).table};
    u.guards = {0x84A865D0u, 0x84A86588u};
    std::vector<uint16_t> list;
    for (uint16_t k = 1; k <= 16; ++k) list.push_back(k);
    u.Guarded(0x84A823A8u, 0x84A865B0u, 32, Offsets(0, 0, list, false));
    for (uint16_t k = 1; k <= 16; ++k) {
      u.Guarded(0x84A823C8u + 28 * (k - 1), 0x83B469DCu - 28 * (k - 1), 28,
                Frames(24, {{Ref{kF, uint16_t(k - 1)}}}, T(k)));
    }
    list.clear();
    for (uint16_t k = 18; k <= 25; ++k) list.push_back(k);
    u.Guarded(0x84A82588u, 0x84A8659Cu, 18, Offsets(0, 17, list, true));
    for (uint16_t k = 18; k <= 25; ++k) {
      u.Guarded(0x84A8259Au + 28 * (k - 18), 0x83B4681Cu - 28 * (k - 18), 28,
                Frames(24, {{Ref{kS, uint16_t(287 + k - 18)}}}, T(18)));
    }
    list.clear();
    for (uint16_t k = 27; k <= 34; ++k) list.push_back(k);
    u.Guarded(0x84A8267Au, 0x84A8658Cu, 16, Offsets(0, 26, list, false));
    for (uint16_t k = 27; k <= 34; ++k) {
      const uint16_t j = k - 27;
      u.Guarded(0x84A8268Au + 52 * j, 0x83B46724u - 52 * j, 52,
                Frames(24, {{Ref{kS, uint16_t(295 + 2 * j)}}, {Ref{kS, uint16_t(296 + 2 * j)}, 2, 0x8000}}, T(k)));
    }
    return std::move(u.Bind());
  }();
  return unit;
}

}  // namespace fighter_table3_anims

PPC_FUNC(FighterTable3Anims_FillBlockTable) {
  startup_unit::FillTable(base, 0x83B45D04u, startup_unit::Packed(0x84A86468u, {{18, 16}}));
}

PPC_FUNC(FighterTable3Anims_Init) {
  startup_unit::RunUnit(ctx, base, fighter_table3_anims::TheUnit(), addr::Console_memcpy);
}

}  // namespace guest
