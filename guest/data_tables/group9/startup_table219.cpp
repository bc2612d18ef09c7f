// Start-up table 219's own filler: the animation list at the start of its image and its four frame records.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table219 {

constexpr uint32_t kTable = 0x83B49208u;
constexpr uint32_t kEntries[] = {0x84A96748u, 0x84A96752u, 0x84A9676Eu, 0x84A9678Au, 0x84A967A6u};

}  // namespace guest::data_tables::startup_table219

namespace guest {

PPC_FUNC(StartupTable219_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table219::kTable, data_tables::startup_table219::kEntries);
}

}  // namespace guest
