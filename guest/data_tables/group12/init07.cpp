// The seventh initialiser: a two-entry offset list and two looping `AnimFrame` sequences over items 124 to
// 130 of block pool 4, which its block-pool builder fills first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init07 {

inline constexpr uint32_t kSetTable = 0x83B5218Cu;
inline constexpr uint32_t kPool4Table = 0x83B51F80u;
inline constexpr uint32_t kGuard = 0x84AD237Cu;
inline constexpr uint32_t kItems[] = {0x84AD0068u, 0x84AD006Cu, 0x84AD00B8u};

enum : uint8_t { kSet, kPool4 };

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init07;
    u.frame = 112;
    u.filler = addr::DataTables7_Init07_Fill1;
    u.hook_calls = 2;
    u.nested = addr::DataTables7_Init07_BlockPool_Build;
    u.tables = {kSetTable, kPool4Table};
    u.guard_words = {kGuard};
    // The 4-byte list goes into its item a byte at a time.
    u.Staged(kItems[0], 0x84AD2378u, 4, 0, OffsetList({1, 2}, 0));
    constexpr uint32_t kF = kAnimFrameSize;
    const Record item1 = Sequence(kF, kPool4, 124, {{2, 0x0000, 125}, {2, 0x8000, 126}}, 1);
    const Record item2 = Sequence(kF, kPool4, 127, {{2, 0x0001, 128}, {2, 0x0001, 129}, {2, 0x8001, 130}}, 2);
    u.Staged(kItems[1], 0x83B52200u, item1.length(), 1, item1.Fields());
    u.Staged(kItems[2], 0x83B52198u, item2.length(), 2, item2.Fields());
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::seventh::init07

namespace guest {

namespace i07 = data_tables::seventh::init07;

PPC_FUNC(DataTables7_Init07_Fill1) { InitPair_FillTable(base, i07::kSetTable, i07::kItems); }
PPC_FUNC(DataTables7_Init07) { data_tables::RunStartupUnit(ctx, base, i07::Unit()); }

}  // namespace guest
