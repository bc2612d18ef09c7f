// The two large blocks at 0x84A65240 (51,008 and 8,192 bytes), copied from the executable's read-only data
// behind a two-entry table, each in one memory copy.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_84a65240_detail {

inline constexpr uint32_t kTable = 0x83B41E0Cu;
inline constexpr uint32_t kLargeBlock = 0x84A65240u;
inline constexpr uint32_t kSmallBlock = 0x84A71980u;
const data_tables::CopyRecord kBlocks[] = {{51008, 0x820C0310u}, {8192, 0x820BE310u}};  // the small one at kSmallBlock
const data_tables::SetPool kPool{addr::Pool84A65240_Build, addr::Pool84A65240_FillPointers, kTable, kLargeBlock,
                                 kBlocks};

}  // namespace pool_84a65240_detail

PPC_FUNC(Pool84A65240_FillPointers) {
  (void)ctx;
  data_tables::FillSetPool(base, pool_84a65240_detail::kPool);
}

PPC_FUNC(Pool84A65240_Build) { data_tables::BuildSetPool(ctx, base, pool_84a65240_detail::kPool); }

}  // namespace guest
