// The ninth initialiser: two offset lists and ten items of `AnimFrameEx` frames over six small block pools,
// which its six block builders fill first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init09 {

// Describes seven units: six block builders generated from the rows of kPairs, and a main unit
// that lists them as children and stages twelve items over their blocks. Row n drives both
// Builder(n) and Fill(n), so the copied blocks and their table come from the same numbers. The
// main unit puts its own table first and the six block tables after it, and its pointer fields
// select a table by that position. Adding or moving a row therefore also affects the enum, the
// children and the entry points.
inline constexpr uint32_t kTable = 0x83B5252Cu;
inline constexpr uint32_t kGuard = 0x84AD2DD8u;
inline constexpr uint32_t kItems[] = {0x84AD26E8u, 0x84AD26F4u, 0x84AD2700u, 0x84AD2710u, 0x84AD271Cu, 0x84AD272Cu,
                                      0x84AD2738u, 0x84AD275Cu, 0x84AD2780u, 0x84AD2788u, 0x84AD2794u, 0x84AD27A0u};

// One builder and filler pair: its blocks go from `first` downwards by `step` into its pool in ascending order.
struct Pair {
  // Guest address of the table that the pair's filler fills, one word for each block.
  uint32_t table;
  uint32_t pool;
  uint32_t count;
  // Bytes copied for each block.
  uint32_t length;
  uint32_t first;
  // Distance between sources, which may exceed length: the first pair copies 258 bytes from
  // addresses 264 apart.
  uint32_t step;
  uint32_t frame;
};

// The tables adjoin in row order: three words at 0x83B524EC end at 0x83B524F8, the next row's
// table, and the last ends at kTable. Raising a count would overrun the table that follows.
inline constexpr Pair kPairs[6] = {
    {0x83B524ECu, 0x84AD2AB8u, 3, 258, 0x820D9FE0u, 264, 112}, {0x83B524F8u, 0x84AD2A58u, 3, 30, 0x820DA124u, 32, 112},
    {0x83B52504u, 0x84AD28C0u, 3, 134, 0x820DA258u, 136, 112}, {0x83B52510u, 0x84AD27D0u, 3, 78, 0x820DA380u, 80, 112},
    {0x83B5251Cu, 0x84AD27BCu, 2, 10, 0x820DA3DCu, 12, 96},    {0x83B52524u, 0x84AD27ACu, 2, 8, 0x820DA3F0u, 8, 96}};

std::vector<Block> Blocks(const Pair& pair) {
  std::vector<Block> blocks;
  // For the first pair this gives 0x820D9FE0, 0x820D9ED8 and 0x820D9DD0.
  for (uint32_t j = 0; j < pair.count; ++j) blocks.push_back({pair.length, pair.first - pair.step * j});
  return blocks;
}

void Fill(uint8_t* base, uint32_t n) {
  InitPair_FillTable(base, kPairs[n].table, PackedBlocks(kPairs[n].pool, Blocks(kPairs[n])));
}

const StartupUnit& Builder(uint32_t n) {
  static const uint32_t builders[6] = {addr::DataTables7_Init09_Build1, addr::DataTables7_Init09_Build2,
                                       addr::DataTables7_Init09_Build3, addr::DataTables7_Init09_Build4,
                                       addr::DataTables7_Init09_Build5, addr::DataTables7_Init09_Build6};
  // The numbers are one ahead of the builders', because Fill1 belongs to the main unit: Build1
  // goes with Fill2 and Build6 with Fill7.
  static const uint32_t fillers[6] = {addr::DataTables7_Init09_Fill2, addr::DataTables7_Init09_Fill3,
                                      addr::DataTables7_Init09_Fill4, addr::DataTables7_Init09_Fill5,
                                      addr::DataTables7_Init09_Fill6, addr::DataTables7_Init09_Fill7};
  // The vector is filled completely before it is stored and does not grow afterwards, so the
  // references returned below stay valid.
  static const std::vector<StartupUnit> units = [] {
    std::vector<StartupUnit> u;
    for (uint32_t i = 0; i < 6; ++i) {
      u.push_back(BlockBuilder(builders[i], kPairs[i].frame, fillers[i], kPairs[i].pool, Blocks(kPairs[i])));
    }
    return u;
  }();
  // n is not checked and must be 0 to 5.
  return units[n];
}

// Positions in u.tables. kB1 to kB6 follow the rows of kPairs, so row n is table n + 1.
enum : uint8_t { kOwn, kB1, kB2, kB3, kB4, kB5, kB6 };

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init09;
    u.frame = 144;
    u.filler = addr::DataTables7_Init09_Fill1;
    u.hook_calls = 1;
    u.children = {addr::DataTables7_Init09_Build1, addr::DataTables7_Init09_Build2, addr::DataTables7_Init09_Build3,
                  addr::DataTables7_Init09_Build4, addr::DataTables7_Init09_Build5, addr::DataTables7_Init09_Build6};
    u.tables = {kTable};
    // Appending after kTable in row order is what makes the enum values above correct.
    for (const Pair& pair : kPairs) u.tables.push_back(pair.table);
    u.guard_words = {kGuard};
    u.Staged(kItems[0], 0x84AD2DCCu, 12, 0, OffsetList({2, 4, 6, 7, 8, 10}, 0));
    // The first five targets equal those of item 0, but the entries are measured from item 1. Item
    // 2 lies 24 bytes past item 0 and only 12 past item 1, so the two lists cannot share their
    // values.
    u.Staged(kItems[1], 0x84AD2DC0u, 12, 1, OffsetList({2, 4, 6, 7, 8, 11}, 1));
    constexpr uint32_t kF = kAnimFrameExSize;
    // Frames are 8 bytes here. Items 2, 4 and 8 have no continue address and run on into items 3,
    // 5 and 9, which loop on themselves. Items 6 and 7 show blocks 0, 1, 2, 1 and start again:
    // four frames and a continue address, 36 bytes.
    const Record records[] = {
        Sequence(kF, kB1, 0, {{0x0008, 0x0000, 1}}, kNoContinue),
        Sequence(kF, kB1, 2, {}, 3),
        Sequence(kF, kB2, 0, {{0x0008, 0x0000, 1}}, kNoContinue),
        Sequence(kF, kB2, 2, {}, 5),
        Sequence(kF, kB3, 0, {{0x0008, 0x0000, 1}, {0x0032, 0x0000, 2}, {0x0008, 0x8000, 1}}, 6),
        Sequence(kF, kB4, 0, {{0x0008, 0x0000, 1}, {0x0032, 0x0000, 2}, {0x0008, 0x8000, 1}}, 7),
        Sequence(kF, kB5, 0, {}, kNoContinue),
        Sequence(kF, kB5, 1, {}, 9),
        Sequence(kF, kB6, 0, {}, 10),
        Sequence(kF, kB6, 1, {}, 11),
    };
    const uint32_t at[] = {0x83B525F8u, 0x83B525ECu, 0x83B525DCu, 0x83B525D0u, 0x83B525ACu,
                           0x83B52588u, 0x83B52580u, 0x83B52574u, 0x83B52568u, 0x83B5255Cu};
    // The two lists take slots 0 and 1, so records[i] is item i + 2.
    for (uint16_t i = 0; i < 10; ++i) {
      u.Staged(kItems[i + 2], at[i], records[i].length(), uint16_t(i + 2), records[i].Fields());
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::seventh::init09

namespace guest {

namespace i09 = data_tables::seventh::init09;

PPC_FUNC(DataTables7_Init09_Fill1) { InitPair_FillTable(base, i09::kTable, i09::kItems); }
// Filler N serves row N - 2, while builder N below serves row N - 1.
PPC_FUNC(DataTables7_Init09_Fill2) { i09::Fill(base, 0); }
PPC_FUNC(DataTables7_Init09_Fill3) { i09::Fill(base, 1); }
PPC_FUNC(DataTables7_Init09_Fill4) { i09::Fill(base, 2); }
PPC_FUNC(DataTables7_Init09_Fill5) { i09::Fill(base, 3); }
PPC_FUNC(DataTables7_Init09_Fill6) { i09::Fill(base, 4); }
PPC_FUNC(DataTables7_Init09_Fill7) { i09::Fill(base, 5); }
PPC_FUNC(DataTables7_Init09_Build1) { data_tables::RunStartupUnit(ctx, base, i09::Builder(0)); }
PPC_FUNC(DataTables7_Init09_Build2) { data_tables::RunStartupUnit(ctx, base, i09::Builder(1)); }
PPC_FUNC(DataTables7_Init09_Build3) { data_tables::RunStartupUnit(ctx, base, i09::Builder(2)); }
PPC_FUNC(DataTables7_Init09_Build4) { data_tables::RunStartupUnit(ctx, base, i09::Builder(3)); }
PPC_FUNC(DataTables7_Init09_Build5) { data_tables::RunStartupUnit(ctx, base, i09::Builder(4)); }
PPC_FUNC(DataTables7_Init09_Build6) { data_tables::RunStartupUnit(ctx, base, i09::Builder(5)); }
PPC_FUNC(DataTables7_Init09) { data_tables::RunStartupUnit(ctx, base, i09::Unit()); }

}  // namespace guest
