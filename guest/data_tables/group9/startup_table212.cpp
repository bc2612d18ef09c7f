// Start-up table 212's children told here: the filler of the root's fifteen items, three of its six copy
// builders and the filler of another. The root, the other copy builders and their fillers are neighbours.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/group9/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table212 {

constexpr uint32_t kTable = 0x83B477B4u;
constexpr uint32_t kEntries[] = {0x84A8A850u, 0x84A8A86Cu, 0x84A8A874u, 0x84A8A890u, 0x84A8A8ACu,
                                 0x84A8A8C4u, 0x84A8A8E0u, 0x84A8A8FCu, 0x84A8A918u, 0x84A8A91Cu,
                                 0x84A8A934u, 0x84A8A94Cu, 0x84A8A968u, 0x84A8A984u, 0x84A8A9A0u};

constexpr RunBlock kCopy2Blocks[] = {{0x820D05B8u, 86}, {0x820D0560u, 86}, {0x820D0508u, 86}};
constexpr uint32_t kCopy5Start = 0x84A8ACE0u;
constexpr uint32_t kCopy6Table = 0x83B47798u;
constexpr uint32_t kCopy6Entries[] = {0x84A8AA50u, 0x84A8AAF4u, 0x84A8AB98u, 0x84A8AC2Eu, 0x84A8ACC4u};
constexpr RunBlock kCopy7Blocks[] = {{0x820D0BACu, 28}, {0x820D0B38u, 114}};

}  // namespace guest::data_tables::startup_table212

namespace guest {

namespace t212 = data_tables::startup_table212;

PPC_FUNC(StartupTable212_Copy6_Fill) {
  (void)ctx;
  InitPair_FillTable(base, t212::kCopy6Table, t212::kCopy6Entries);
}

PPC_FUNC(StartupTable212_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, t212::kTable, t212::kEntries);
}

PPC_FUNC(StartupTable212_Copy2) {
  data_tables::RunCopyBuilder(ctx, base,
                              {addr::StartupTable212_Copy2, addr::StartupTable212_Copy2_Fill, 0x84A8B3C8u, t212::kCopy2Blocks});
}

PPC_FUNC(StartupTable212_Copy5) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable212_Copy5, addr::StartupTable212_Copy5_Fill, t212::kCopy5Start, data_tables::FiveBlockList()});
}

PPC_FUNC(StartupTable212_Copy7) {
  data_tables::RunCopyBuilder(ctx, base,
                              {addr::StartupTable212_Copy7, addr::StartupTable212_Copy7_Fill, 0x84A8A9C0u, t212::kCopy7Blocks});
}

}  // namespace guest
