// The third initialiser: an animation list and nine `AnimFrame` sequences whose frames show items 0 to 10 of
// block pool 1, which its block-pool builder fills first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init03 {

// Describes one startup unit as data and hands it to the shared runner. Unit stages an offset list
// as item 0 and nine frame sequences as items 1 to 9, giving each a template address, a length and
// the fields to fill in. A pointer field names a table by its place in u.tables and an entry in
// that table, so item numbers, table order and kItems have to stay in step. The filler passes on
// the same kItems that Unit stages.
inline constexpr uint32_t kTable = 0x83B51118u;
inline constexpr uint32_t kPool1Table = 0x83B50F0Cu;
inline constexpr uint32_t kGuard = 0x84ACB17Cu;
inline constexpr uint32_t kItems[] = {0x84AC8D78u, 0x84AC8D84u, 0x84AC8D9Cu, 0x84AC8E00u, 0x84AC8E18u,
                                      0x84AC8E30u, 0x84AC8E94u, 0x84AC8EACu, 0x84AC8EE0u, 0x84AC8EFCu};

// These values index u.tables, so their order must match {kTable, kPool1Table}.
enum : uint8_t { kOwn, kPool1 };

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init03;
    u.frame = 128;
    u.filler = addr::DataTables7_Init03_Fill1;
    u.hook_calls = 2;
    u.nested = addr::DataTables7_Init03_BlockPool_Build;
    u.tables = {kTable, kPool1Table};
    u.guard_words = {kGuard};
    std::vector<InitField> list = OffsetList({1, 4, 6, 9, 3}, 0);
    // Five list entries take 10 bytes, so this zero halfword at offset 10 completes the 12-byte
    // item.
    list.push_back({InitField::kConstant16, kOwn, 10, 0, 0});
    u.Staged(kItems[0], 0x84ACB170u, 12, 0, list);
    constexpr uint32_t kF = kAnimFrameSize;
    // Items 1, 3, 4 and 6 carry no continue address and run on into the item placed right after
    // them. Item 1 is one 24-byte frame, and 0x84AC8D84 + 24 is 0x84AC8D9C, where item 2 starts.
    const Record records[] = {
        Sequence(kF, kPool1, 1, {}, kNoContinue),
        Sequence(kF, kPool1, 2, {{4, 0x0000, 3}, {4, 0x0000, 2}, {16, 0x8000, 1}}, 2),
        Sequence(kF, kPool1, 0, {}, kNoContinue),
        Sequence(kF, kPool1, 4, {}, kNoContinue),
        Sequence(kF, kPool1, 5, {{4, 0x0000, 6}, {4, 0x0000, 5}, {16, 0x8000, 4}}, 5),
        Sequence(kF, kPool1, 7, {}, kNoContinue),
        Sequence(kF, kPool1, 8, {{14, 0x8000, 7}}, 7),
        Sequence(kF, kPool1, 9, {}, 8),
        Sequence(kF, kPool1, 10, {}, 9),
    };
    const uint32_t at[] = {0x83B512C4u, 0x83B51260u, 0x83B51244u, 0x83B5122Cu, 0x83B511C8u,
                           0x83B511ACu, 0x83B51178u, 0x83B5115Cu, 0x83B51140u};
    // The list holds slot 0, so records[i] is item i + 1. The continue numbers above already count
    // this way: records[1] continues at 2, which is itself.
    for (uint16_t i = 0; i < 9; ++i) {
      u.Staged(kItems[i + 1], at[i], records[i].length(), uint16_t(i + 1), records[i].Fields());
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::seventh::init03

namespace guest {

namespace i03 = data_tables::seventh::init03;

PPC_FUNC(DataTables7_Init03_Fill1) { InitPair_FillTable(base, i03::kTable, i03::kItems); }
PPC_FUNC(DataTables7_Init03) { data_tables::RunStartupUnit(ctx, base, i03::Unit()); }

}  // namespace guest
