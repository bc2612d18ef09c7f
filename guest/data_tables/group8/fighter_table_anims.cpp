// The animation sets over table sets 2 to 6 (the master initialiser's 207th, 209th and 214th calls, and the
// tables of the units at its 210th and 220th calls): lists and frame runs whose blocks are entries of their
// set's frame block table, which the set's table builder fills first.
#include "guest/data_tables/group8/frame_block_tables.h"
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace fighter_table_anims {

using namespace startup_unit;

constexpr Ref T(uint16_t k) { return {0, k}; }

// Set 2: a list of twelve entries naming the eleven one-frame sequences in reverse table order.
const Unit& Set2() {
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

// Set 3: three lists (16, 8 and 8 entries) and their 32 sequences, over the unit's own block pool and the
// set's entries 287 to 310; objects 32 to 34 take the second guard word.
const Unit& Set3() {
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

// Set 5: a list of six entries and five sequences; the later frames' durations and image words are written.
const Unit& Set5() {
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

}  // namespace fighter_table_anims

PPC_FUNC(FighterTable2Anims_Init) { startup_unit::RunUnit(ctx, base, fighter_table_anims::Set2(), addr::Console_memcpy); }

PPC_FUNC(FighterTable3Anims_FillBlockTable) {
  startup_unit::FillTable(base, 0x83B45D04u, startup_unit::Packed(0x84A86468u, {{18, 16}}));
}

PPC_FUNC(FighterTable3Anims_Init) { startup_unit::RunUnit(ctx, base, fighter_table_anims::Set3(), addr::Console_memcpy); }

PPC_FUNC(FighterTable4Anims_FillTable) {
  startup_unit::FillTable(base, 0x83B471E0u,
                          startup_unit::Packed(0x84A865D8u, {{24, 3}, {28, 2}, {66, 2}, {28, 24}, {66}, {28, 13}, {10}}));
}

PPC_FUNC(FighterTable5Anims_Init) { startup_unit::RunUnit(ctx, base, fighter_table_anims::Set5(), addr::Console_memcpy); }

PPC_FUNC(FighterTable6Anims_FillTable) {
  startup_unit::FillTable(base, 0x83B49A74u,
                          startup_unit::Packed(0x84A992D8u, {{20}, {96}, {28}, {96}, {28}, {96}, {28}, {120}, {28}, {96},
                                                             {28}, {72}, {28}, {96}, {28}, {96}, {28}}));
}

}  // namespace guest
