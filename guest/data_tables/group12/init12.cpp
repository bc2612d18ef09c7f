// The twelfth initialiser: a five-frame `AnimFrameEx` record over five 774-byte blocks. Entries 1 to 6 of its
// table lie one byte below the items of the same number, as the arcade program's readers expect them.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init12 {

inline constexpr uint32_t kTable = 0x83B53804u;
inline constexpr uint32_t kPool = 0x84AD9068u;
inline constexpr uint32_t kRecord = 0x83B53820u;
inline constexpr uint32_t kGuard = 0x84AD9FB4u;
inline constexpr uint32_t kBlockSize = 774;
inline constexpr uint32_t kEntries[] = {kPool,
                                        kPool + 1,
                                        kPool + 45,
                                        kPool + 45 + kBlockSize,
                                        kPool + 45 + 2 * kBlockSize,
                                        kPool + 45 + 3 * kBlockSize,
                                        kPool + 45 + 4 * kBlockSize};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init12;
    u.frame = 128;
    u.filler = addr::DataTables7_Init12_Fill1;
    u.hook_calls = 2;
    u.tables = {kTable};
    u.guard_words = {kGuard};
    u.Fixed(kPool, 0x820BCE48u, 2);  // two single-byte copies
    const Record record =
        Sequence(kAnimFrameExSize, 0, 2, {{6, 0x0000, 3}, {6, 0x0000, 4}, {6, 0x0000, 5}, {6, 0x8000, 6}}, 1);
    u.Staged(kPool + 2, kRecord, record.length(), 0, record.Fields());
    for (uint32_t i = 0; i < 5; ++i) u.Fixed(kPool + 46 + kBlockSize * i, 0x820DC6A8u - 776 * i, kBlockSize);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::seventh::init12

namespace guest {

namespace i12 = data_tables::seventh::init12;

PPC_FUNC(DataTables7_Init12_Fill1) { InitPair_FillTable(base, i12::kTable, i12::kEntries); }
PPC_FUNC(DataTables7_Init12) { data_tables::RunStartupUnit(ctx, base, i12::Unit()); }

}  // namespace guest
