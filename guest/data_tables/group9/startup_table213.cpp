// Start-up table 213's children told here: four of its five copy builders and the fillers of three. The
// root, its own filler, the other copy builder and the remaining fillers are neighbours.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/group9/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

namespace shared_runs_212_213 {

// The lengths 26, 108, 130, 130 and 26 add up to 420 bytes. Laid end to end from kCopy3Start they
// finish at 0x84A8D2B4, four bytes below kCopy2Start, so a longer block here would need the
// addresses moved too.
constexpr RunBlock kFiveBlocks[5] = {
    {0x820D0EBCu, 26}, {0x820D0E50u, 108}, {0x820D0818u, 130}, {0x820D0DC8u, 130}, {0x820D0DACu, 26}};

// These lengths add up to 1132 bytes, which takes a packed run from kCopy2Start to 0x84A8D724.
constexpr RunBlock kNineteenBlocks[19] = {
    {0x820D0724u, 32}, {0x820D0CE0u, 202}, {0x820A87ACu, 58}, {0x820A8750u, 90}, {0x820A872Cu, 34},
    {0x820A8708u, 34}, {0x820A86E4u, 34},  {0x820A86C0u, 34}, {0x820D0CB8u, 34}, {0x820A869Cu, 34},
    {0x820D06F0u, 50}, {0x820D06BCu, 50},  {0x820D0C84u, 50}, {0x820D0C50u, 50}, {0x820A8668u, 50},
    {0x820D0C1Cu, 50}, {0x820D0BC8u, 82},  {0x820D0668u, 82}, {0x820D0610u, 82}};

}  // namespace shared_runs_212_213

// The constexpr array has internal linkage, so other sources reach it through this function. Its
// storage is static, so the span stays valid for the whole run of the program.
std::span<const RunBlock> FiveBlockList() { return shared_runs_212_213::kFiveBlocks; }
std::span<const RunBlock> NineteenBlockList() { return shared_runs_212_213::kNineteenBlocks; }

namespace startup_table213 {

// The three tables abut: nineteen four-byte entries take 76 bytes and end at kCopy3Table, and five
// more end at kCopy4Table. One more block in either shared list would push its table into the
// next.
constexpr uint32_t kCopy2Table = 0x83B47950u;
constexpr uint32_t kCopy2Start = 0x84A8D2B8u;
constexpr uint32_t kCopy3Table = 0x83B4799Cu;
constexpr uint32_t kCopy3Start = 0x84A8D110u;
constexpr uint32_t kCopy4Table = 0x83B479B0u;
constexpr uint32_t kCopy4Start = 0x84A8BD20u;
// Sixteen blocks, 5100 bytes when packed: from kCopy4Start they end at 0x84A8D10C, four bytes
// short of kCopy3Start.
constexpr RunBlock kCopy4Blocks[] = {
    {0x820DAC30u, 318}, {0x820D1840u, 318}, {0x820D1828u, 18},  {0x820DAC04u, 38},  {0x820DAB48u, 186}, {0x820DAA88u, 186},
    {0x820DA9C8u, 186}, {0x820DA908u, 186}, {0x820D16B0u, 374}, {0x820DA790u, 374}, {0x820D1538u, 374}, {0x820DA618u, 374},
    {0x820D1318u, 542}, {0x820D10F8u, 542}, {0x820D0ED8u, 542}, {0x820DA3F8u, 542}};
constexpr RunBlock kCopy6Blocks[] = {{0x820D1C04u, 28}, {0x820D1BC8u, 58}};

}  // namespace startup_table213

}  // namespace guest::data_tables

namespace guest {

namespace t213 = data_tables::startup_table213;

PPC_FUNC(StartupTable213_Copy2_Fill) {
  (void)ctx;
  // Start and block list must match those given to RunCopyBuilder in StartupTable213_Copy2, or the
  // table and the copied run would describe different places.
  data_tables::FillRun(base, t213::kCopy2Table, t213::kCopy2Start, data_tables::NineteenBlockList());
}

PPC_FUNC(StartupTable213_Copy3_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t213::kCopy3Table, t213::kCopy3Start, data_tables::FiveBlockList());
}

PPC_FUNC(StartupTable213_Copy4_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t213::kCopy4Table, t213::kCopy4Start, t213::kCopy4Blocks);
}

PPC_FUNC(StartupTable213_Copy2) {
  // The filler goes in as a guest address beside the builder's own, not as a direct call.
  data_tables::RunCopyBuilder(ctx, base, {addr::StartupTable213_Copy2, addr::StartupTable213_Copy2_Fill,
                                          t213::kCopy2Start, data_tables::NineteenBlockList()});
}

PPC_FUNC(StartupTable213_Copy3) {
  data_tables::RunCopyBuilder(ctx, base, {addr::StartupTable213_Copy3, addr::StartupTable213_Copy3_Fill,
                                          t213::kCopy3Start, data_tables::FiveBlockList()});
}

PPC_FUNC(StartupTable213_Copy4) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable213_Copy4, addr::StartupTable213_Copy4_Fill, t213::kCopy4Start, t213::kCopy4Blocks});
}

PPC_FUNC(StartupTable213_Copy6) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable213_Copy6, addr::StartupTable213_Copy6_Fill, 0x84A8BA88u, t213::kCopy6Blocks});
}

}  // namespace guest
