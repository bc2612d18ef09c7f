// The fifth initialiser: two animation lists and five looping `AnimFrame` sequences over items 11 to 36 of
// block pool 3, which its block-pool builder fills first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init05 {

// Builds one description of seven items and passes it to the shared runner. Items 0 and 4 are
// offset lists that lead to the sequences after them: 1 to 3 for the first, 5 and 6 for the
// second. The sequences point into two tables, the unit's own for continue addresses and the
// pool's for blocks, both chosen by position in u.tables. Item numbers therefore appear in the
// lists, the continue arguments and the Staged calls, and must agree in all three.
inline constexpr uint32_t kTable = 0x83B519B0u;
inline constexpr uint32_t kPool3Table = 0x83B517A4u;
inline constexpr uint32_t kGuard = 0x84ACFC8Cu;
// The items are packed without padding, so some addresses are not multiples of 4: the 6-byte list
// at 0x84ACD768 puts item 1 at 0x84ACD76E.
inline constexpr uint32_t kItems[] = {0x84ACD768u, 0x84ACD76Eu, 0x84ACD7D2u, 0x84ACD836u,
                                      0x84ACD89Au, 0x84ACD89Eu, 0x84ACD97Au};

enum : uint8_t { kOwn, kPool3 };

// A four-frame loop over pool-3 items e to e + 3.
Record Loop4(uint16_t e, int self) {
  // Four 24-byte frames and a 4-byte continue address make 100 bytes, the spacing of items 1 to 3.
  // Loop4(11, 1) shows 11, 12, 13 and 14, with 0x8000 set on the last frame, then goes back to
  // item 1. self must be the number the record is staged under.
  return Sequence(kAnimFrameSize, kPool3, e,
                  {{2, 0x0001, uint16_t(e + 1)}, {2, 0x0001, uint16_t(e + 2)}, {2, 0x8001, uint16_t(e + 3)}}, self);
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init05;
    u.frame = 128;
    u.filler = addr::DataTables7_Init05_Fill1;
    u.hook_calls = 2;
    u.nested = addr::DataTables7_Init05_BlockPool_Build;
    u.tables = {kTable, kPool3Table};
    u.guard_words = {kGuard};
    constexpr uint32_t kF = kAnimFrameSize;
    u.Staged(kItems[0], 0x84ACFC84u, 6, 0, OffsetList({1, 2, 3}, 0));
    const Record loops[] = {Loop4(11, 1), Loop4(15, 2), Loop4(19, 3)};
    const uint32_t at[] = {0x83B51C30u, 0x83B51BC8u, 0x83B51B60u};
    for (uint16_t i = 0; i < 3; ++i) {
      u.Staged(kItems[i + 1], at[i], loops[i].length(), uint16_t(i + 1), loops[i].Fields());
    }
    u.Staged(kItems[4], 0x84ACFC80u, 4, 4, OffsetList({5, 6}, 4));
    // Block 30 is split into frames of 2 and 1 so that the 0x8000 mark falls on a one-step frame.
    // Together they last 3, like the frames before them. Item 6 does the same with block 36.
    const Record item5 = Sequence(kF, kPool3, 23,
                                  {{3, 0x0001, 24},
                                   {3, 0x0001, 25},
                                   {3, 0x0001, 26},
                                   {3, 0x0001, 27},
                                   {3, 0x0001, 28},
                                   {3, 0x0001, 29},
                                   {2, 0x0001, 30},
                                   {1, 0x8001, 30}},
                                  5);
    // Item 6 runs on into item 5's sequence.
    const Record item6 = Sequence(kF, kPool3, 31,
                                  {{3, 0x0001, 32}, {3, 0x0001, 33}, {3, 0x0001, 34}, {3, 0x0001, 35},
                                   {2, 0x0001, 36}, {1, 0x8001, 36}},
                                  5);
    u.Staged(kItems[5], 0x83B51A80u, item5.length(), 5, item5.Fields());
    u.Staged(kItems[6], 0x83B519D0u, item6.length(), 6, item6.Fields());
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::seventh::init05

namespace guest {

namespace i05 = data_tables::seventh::init05;

PPC_FUNC(DataTables7_Init05_Fill1) { InitPair_FillTable(base, i05::kTable, i05::kItems); }
PPC_FUNC(DataTables7_Init05) { data_tables::RunStartupUnit(ctx, base, i05::Unit()); }

}  // namespace guest
