// Start-up table 203's own filler: the offset header at the start of its image and its three frame sequences.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table203 {

constexpr uint32_t kTable = 0x83B44DD8u;
constexpr uint32_t kEntries[] = {0x84A79510u, 0x84A79518u, 0x84A79534u, 0x84A79658u};

}  // namespace guest::data_tables::startup_table203

namespace guest {

PPC_FUNC(StartupTable203_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table203::kTable, data_tables::startup_table203::kEntries);
}

}  // namespace guest
