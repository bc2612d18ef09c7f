// Start-up table 207's own filler: its offset header and its eleven frame records.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table207 {

constexpr uint32_t kTable = 0x83B45A24u;
constexpr uint32_t kEntries[] = {0x84A7E178u, 0x84A7E190u, 0x84A7E1ACu, 0x84A7E1C8u, 0x84A7E1E4u, 0x84A7E200u,
                                 0x84A7E21Cu, 0x84A7E238u, 0x84A7E254u, 0x84A7E270u, 0x84A7E28Cu, 0x84A7E2A8u};

}  // namespace guest::data_tables::startup_table207

namespace guest {

PPC_FUNC(StartupTable207_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table207::kTable, data_tables::startup_table207::kEntries);
}

}  // namespace guest
