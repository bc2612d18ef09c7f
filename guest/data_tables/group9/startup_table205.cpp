// Start-up table 205's children: the filler of its offset header and two frame records, and the copy builder of the ten blocks that table 208's second copy builder copies too.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/group9/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table205 {

constexpr uint32_t kTable = 0x83B44FC0u;
constexpr uint32_t kEntries[] = {0x84A7BB50u, 0x84A7BB54u, 0x84A7BB70u};
constexpr uint32_t kCopy2Start = 0x84A7BB90u;

}  // namespace guest::data_tables::startup_table205

namespace guest {

PPC_FUNC(StartupTable205_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table205::kTable, data_tables::startup_table205::kEntries);
}

PPC_FUNC(StartupTable205_Copy2) {
  data_tables::RunCopyBuilder(ctx, base,
                              {addr::StartupTable205_Copy2, addr::StartupTable205_Copy2_Fill,
                               data_tables::startup_table205::kCopy2Start, data_tables::TenBlockList()});
}

}  // namespace guest
