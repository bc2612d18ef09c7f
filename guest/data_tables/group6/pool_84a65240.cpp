// The two large blocks at 0x84A65240 (51,008 and 8,192 bytes), copied from the executable's read-only data
// behind a two-entry table, each in one memory copy.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_84a65240_detail {

inline constexpr uint32_t kTable = 0x83B41E0Cu;
inline constexpr uint32_t kLargeBlock = 0x84A65240u;
inline constexpr uint32_t kSmallBlock = 0x84A71980u;
const uint32_t kEntries[] = {kLargeBlock, kSmallBlock};
const InitItem kItems[] = {data_tables::CopyItem(kLargeBlock, 0x820C0310u, 51008),
                           data_tables::CopyItem(kSmallBlock, 0x820BE310u, 8192)};

}  // namespace pool_84a65240_detail

PPC_FUNC(Pool84A65240_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, pool_84a65240_detail::kTable, pool_84a65240_detail::kEntries);
}

PPC_FUNC(Pool84A65240_Build) {
  data_tables::RunCopyPool(ctx, base, addr::Pool84A65240_Build, addr::Pool84A65240_FillPointers,
                           pool_84a65240_detail::kItems);
}

}  // namespace guest
