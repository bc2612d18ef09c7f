// `FighterChanceTables`: six `ChanceTable`s, each a 16-entry offset header and one 128-byte `ChanceRow` of 32
// bit masks per fighter id, the rows copied from 25 shared read-only blocks.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::fighter_chance_tables {

constexpr uint32_t FighterChancePointers = 0x83B3D014u;
constexpr uint32_t FighterChanceTables = 0x84A2C248u;
constexpr uint32_t kTableSize = 2080;
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRowSize = 128;
constexpr uint32_t kGuardWord = 0x84A2F3C8u;
constexpr uint32_t kTable0Static = 0x84A2F3A8u;  // table s's static 32 bytes lower each

// Block b lies at kBlock0 - 128 b.
constexpr uint32_t kBlock0 = 0x8209B948u;
constexpr uint8_t kRowBlocks[6][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 2, 1, 3, 2, 1, 4, 4, 4, 4, 4, 4, 4, 4},
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {6, 7, 8, 9, 10, 11, 9, 9, 12, 12, 12, 12, 12, 12, 12, 12},
    {13, 14, 15, 16, 17, 18, 19, 16, 20, 21, 22, 23, 23, 23, 23, 23},
    {24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24},
};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::FighterChanceTables_Init;
    u.frame = 0x1F0;
    u.filler = addr::Labels_BlockRun102;
    u.tables = {FighterChancePointers};
    u.guard_words = {kGuardWord};
    for (uint16_t s = 0; s < 6; ++s) {
      const uint16_t e = uint16_t(17 * s);
      std::vector<uint16_t> rows;
      for (uint16_t f = 0; f < 16; ++f) rows.push_back(uint16_t(e + 1 + f));
      const uint32_t table = FighterChanceTables + kTableSize * s;
      u.Staged(table, kTable0Static - kHeaderSize * s, kHeaderSize, s, OffsetTable(rows, e));
      for (uint32_t f = 0; f < 16; ++f) {
        u.Fixed(table + kHeaderSize + kRowSize * f, kBlock0 - kRowSize * kRowBlocks[s][f], kRowSize);
      }
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::fighter_chance_tables

namespace guest {

PPC_FUNC(FighterChanceTables_Init) {
  data_tables::RunStartupUnit(ctx, base, data_tables::fighter_chance_tables::Unit());
}

}  // namespace guest
