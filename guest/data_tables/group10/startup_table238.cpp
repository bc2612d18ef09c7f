// Start-up table 238's own filler: the animation list at the start of its image and its six frame records.
// The root and its 99-block pair are neighbours.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table238 {

constexpr uint32_t kTable = 0x83B4E8B0u;
constexpr uint32_t kEntries[] = {0x84ABF2F0u, 0x84ABF2FEu, 0x84ABF31Au, 0x84ABF336u,
                                 0x84ABF352u, 0x84ABF36Eu, 0x84ABF38Au};

}  // namespace guest::data_tables::startup_table238

namespace guest {

PPC_FUNC(StartupTable238_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table238::kTable, data_tables::startup_table238::kEntries);
}

}  // namespace guest
