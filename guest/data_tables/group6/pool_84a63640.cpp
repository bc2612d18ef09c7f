// The 512-byte block at 0x84A63640, copied from the executable's read-only data behind a one-entry table.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_84a63640_detail {

inline constexpr uint32_t kTable = 0x83B41A94u;
inline constexpr uint32_t kBlock = 0x84A63640u;
// The table entry and the copy's destination both use `kBlock`, so the pointer cannot drift from
// the data.
const uint32_t kEntries[] = {kBlock};
const InitItem kItems[] = {data_tables::CopyItem(kBlock, 0x820BDA10u, 512)};

}  // namespace pool_84a63640_detail

// It needs no CPU state, because it only writes the one table entry to guest memory.
PPC_FUNC(Pool84A63640_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, pool_84a63640_detail::kTable, pool_84a63640_detail::kEntries);
}

// No nested builders, tables or guard words are passed: the single item is a plain copy of 512
// bytes and reads no pointer from another table.
PPC_FUNC(Pool84A63640_Build) {
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::Pool84A63640_Build,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = addr::Pool84A63640_FillPointers,
                           .hook_calls = 1,
                           .items = pool_84a63640_detail::kItems});
}

}  // namespace guest
