// Start-up table 215's copy builder: the 202-byte block that its one looping frame shows.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table215 {

constexpr uint32_t kStart = 0x84A91510u;
constexpr RunBlock kBlocks[] = {{0x820D2080u, 202}};

}  // namespace guest::data_tables::startup_table215

namespace guest {

PPC_FUNC(StartupTable215_Copy2) {
  data_tables::RunCopyBuilder(ctx, base,
                              {addr::StartupTable215_Copy2, addr::StartupTable215_Copy2_Fill,
                               data_tables::startup_table215::kStart, data_tables::startup_table215::kBlocks});
}

}  // namespace guest
