// The paired record lists at 0x84A633B8: two offset lists over two runs of 17 small records, the records
// copied from the executable's read-only data.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_84a633b8_detail {

inline constexpr uint32_t kTable = 0x83B41A04u;
inline constexpr uint32_t kPool = 0x84A633B8u;
inline constexpr uint32_t kGuardWord = 0x84A63638u;

// The sizes of records 0 to 16 of each run. The sources of run A and then run B descend from 0x820BDA04, each
// directly below the one before at a 4-byte boundary.
constexpr uint16_t kRunSizes[17] = {8, 12, 12, 10, 8, 12, 12, 14, 10, 10, 12, 12, 12, 12, 12, 12, 12};

const uint32_t kTables[] = {kTable};
const uint32_t kGuards[] = {kGuardWord};

data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kPool);
  // S0: both runs' records 0 to 15 in order; S1: the same with records 8 and 10 of each run swapped in turn.
  s.List(0x84A635F8u, {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                       19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34});
  s.List(0x84A635B8u, {2,  3,  4,  5,  6,  7,  8,  9,  12, 11, 13, 10, 14, 15, 16, 17,
                       19, 20, 21, 22, 23, 24, 25, 26, 29, 28, 30, 27, 31, 32, 33, 34});
  uint32_t source = 0x820BDA04u + 8;
  for (uint32_t run = 0; run < 2; ++run) {
    for (const uint16_t size : kRunSizes) {
      source -= (size + 3u) & ~3u;
      s.Copy(source, size);
    }
  }
  return s;
}

const data_tables::ItemList& Items() {
  static const data_tables::ItemList items = BuildItems();
  return items;
}

}  // namespace pool_84a633b8_detail

PPC_FUNC(Pool84A633B8_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, pool_84a633b8_detail::kTable, pool_84a633b8_detail::Items().labels());
}

PPC_FUNC(Pool84A633B8_Build) {
  using namespace pool_84a633b8_detail;
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::Pool84A633B8_Build,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = addr::Pool84A633B8_FillPointers,
                           .hook_calls = 1,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = Items().items()});
}

}  // namespace guest
