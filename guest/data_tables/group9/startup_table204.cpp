// Start-up table 204's children: the filler of its one entry, which names 8 bytes that no routine writes, and the copy builder of its one 544-byte block with its filler.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table204 {

constexpr uint32_t kTable = 0x83B44F94u;
constexpr uint32_t kEntries[] = {0x84A7B928u};
constexpr uint32_t kCopy2Table = 0x83B44F90u;
constexpr uint32_t kCopy2Start = 0x84A7B930u;
constexpr RunBlock kCopy2Blocks[] = {{0x820CF270u, 544}};

}  // namespace guest::data_tables::startup_table204

namespace guest {

namespace t204 = data_tables::startup_table204;

PPC_FUNC(StartupTable204_Copy2_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t204::kCopy2Table, t204::kCopy2Start, t204::kCopy2Blocks);
}

PPC_FUNC(StartupTable204_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, t204::kTable, t204::kEntries);
}

PPC_FUNC(StartupTable204_Copy2) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable204_Copy2, addr::StartupTable204_Copy2_Fill, t204::kCopy2Start, t204::kCopy2Blocks});
}

}  // namespace guest
