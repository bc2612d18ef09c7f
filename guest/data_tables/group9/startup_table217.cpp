// Start-up table 217: one 32-byte block and the one-entry table that names it; no guard word, no record.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table217 {

constexpr uint32_t kTable = 0x83B48B38u;
constexpr uint32_t kEntries[] = {0x84A941ACu};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable217;
    u.filler = addr::StartupTable217_Fill1;
    u.hook_calls = 1;
    u.Fixed(kEntries[0], 0x820D26ECu, 32);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table217

namespace guest {

PPC_FUNC(StartupTable217_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table217::kTable, data_tables::startup_table217::kEntries);
}

PPC_FUNC(StartupTable217) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table217::Unit()); }

}  // namespace guest
