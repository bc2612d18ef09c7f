// Start-up table 214's own filler: the six places its root copies its items to.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table214 {

constexpr uint32_t kTable = 0x83B48748u;
constexpr uint32_t kEntries[] = {0x84A8D738u, 0x84A8D744u, 0x84A8D808u, 0x84A8D824u, 0x84A8D840u, 0x84A8D874u};

}  // namespace guest::data_tables::startup_table214

namespace guest {

PPC_FUNC(StartupTable214_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table214::kTable, data_tables::startup_table214::kEntries);
}

}  // namespace guest
