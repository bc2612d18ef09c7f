// The animation set over table set 5 (the master initialiser's 214th call): a list and five sequences over
// the set's entries 359 to 371.
#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace fighter_table5_anims {

using namespace startup_unit;

constexpr Ref T(uint16_t k) { return {0, k}; }

// Set 5: a list of six entries and five sequences; the later frames' durations and image words are written.
const Unit& TheUnit() {
  static const Unit unit = [] {
    const auto S = [](uint16_t n) { return Ref{1, n}; };
    Unit u;
    u.self = addr::FighterTable5Anims_Init;
    u.calls = {addr::FighterTable5Anims_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
               addr::DataInitHookPoint, addr::FighterTableBuilder5};
    u.tables = {0x83B48748u, frame_block_tables::SetOf(5).table};
    u.guards = {0x84A914ECu};
    u.Guarded(0x84A8D738u, 0x84A914E0u, 12, Offsets(0, 0, {1, 2, 3, 4, 5}, true));
    std::vector<Frame> eight = {{S(360)}};
    for (uint16_t n = 361; n <= 366; ++n) eight.push_back({S(n), 0x0002, 0x0004});
    eight.push_back({S(367), 0x0002, 0x8004});
    u.Guarded(0x84A8D744u, 0x83B48800u, 196, Frames(24, eight, T(1)));
    u.Guarded(0x84A8D808u, 0x83B487E4u, 28, Frames(24, {{S(368)}}, T(2)));
    u.Guarded(0x84A8D824u, 0x83B487C8u, 28, Frames(24, {{S(369)}}, T(3)));
    u.Guarded(0x84A8D840u, 0x83B48794u, 52, Frames(24, {{S(370)}, {S(359), 0x0008, 0x8004}}, T(4)));
    u.Guarded(0x84A8D874u, 0x83B48760u, 52, Frames(24, {{S(371)}, {S(359), 0x0008, 0x8004}}, T(5)));
    return std::move(u.Bind());
  }();
  return unit;
}

}  // namespace fighter_table5_anims

PPC_FUNC(FighterTable5Anims_Init) {
  startup_unit::RunUnit(ctx, base, fighter_table5_anims::TheUnit(), addr::Console_memcpy);
}

}  // namespace guest
