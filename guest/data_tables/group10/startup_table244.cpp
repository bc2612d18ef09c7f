// Start-up table 244's copy builder and its filler: the 40 items of table 239's second copy builder, laid out
// again in this tree's image. The root is a neighbour.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group10/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table244 {

constexpr uint32_t kCopy2Table = 0x83B4FDA0u;
constexpr uint32_t kCopy2Start = 0x84AC8140u;

}  // namespace guest::data_tables::startup_table244

namespace guest {

namespace t244 = data_tables::startup_table244;

PPC_FUNC(StartupTable244_Copy2_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t244::kCopy2Table, t244::kCopy2Start, data_tables::FortyItemList());
}

PPC_FUNC(StartupTable244_Copy2) {
  data_tables::RunCopyBuilder(ctx, base, {addr::StartupTable244_Copy2, addr::StartupTable244_Copy2_Fill,
                                          t244::kCopy2Start, data_tables::FortyItemList()});
}

}  // namespace guest
