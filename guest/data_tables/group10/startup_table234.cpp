// Start-up table 234: an animation list of two frame records over the first two of the sixteen blocks that
// its copy builder lays out (ten of them 17 bytes long, each followed by a byte left as it is).
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table234 {

// Two pointer tables work together here: the copy builder and its filler lay out sixteen blocks,
// and the root's unit builds a list and two records that show the first two of them. The filler
// and builder of the copied blocks share one start address and one block list, so the stored
// pointers match the bytes copied.
constexpr uint32_t kTable = 0x83B4DC48u;
// The fourth entry points at the list again, so the pointer table has one more entry than there
// are items to build.
constexpr uint32_t kEntries[] = {0x84ABB0B0u, 0x84ABB0B6u, 0x84ABB0D2u, 0x84ABB0B0u};
constexpr uint32_t kCopy2Table = 0x83B4DC08u;
constexpr uint32_t kCopy2Start = 0x84ABB0F0u;
// A 17-byte block takes 18 bytes of room, which keeps the next one on an even address: the first
// starts 316 bytes into the run, the second 334. The run takes 496 bytes and ends at 0x84ABB2E0,
// where the list's slot begins.
constexpr RunBlock kCopy2Blocks[] = {
    {0x820D5410u, 24}, {0x820DF244u, 40}, {0x820DF1D0u, 114}, {0x820DF158u, 114}, {0x820DF14Cu, 12}, {0x820DF140u, 12},
    {0x820DF12Cu, 17}, {0x820DF118u, 17}, {0x820DF104u, 17},  {0x820DF0F0u, 17},  {0x820DF0DCu, 17}, {0x820D53FCu, 17},
    {0x820D53E8u, 17}, {0x820D53D4u, 17}, {0x820D53C0u, 17},  {0x820DF0C8u, 17}};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable234;
    u.filler = addr::StartupTable234_Fill1;
    u.hook_calls = 2;
    u.children = {addr::StartupTable234_Copy2};
    u.tables = {kTable, kCopy2Table};
    u.guard_words = {0x84ABB2E8u};
    std::vector<InitField> header = OffsetTable({1, 2}, 0);
    header.push_back(HalfField(4, 0));
    u.Staged(kEntries[0], 0x84ABB2E0u, 6, 0, std::move(header));
    constexpr uint32_t kSlots[] = {0x83B4DC74u, 0x83B4DC58u};
    for (uint16_t k = 1; k <= 2; ++k) {
      // Blocks count from 0 but records from 1, so record 1 shows block 0.
      const SequenceFrame frame[] = {{uint16_t(k - 1), 1}};
      u.Staged(kEntries[k], kSlots[k - 1], FrameSequenceSize(1, true), k, FrameSequence(frame, k));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table234

namespace guest {

namespace t234 = data_tables::startup_table234;

PPC_FUNC(StartupTable234_Copy2_Fill) {
  (void)ctx;
  data_tables::FillRun(base, t234::kCopy2Table, t234::kCopy2Start, t234::kCopy2Blocks);
}

PPC_FUNC(StartupTable234_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, t234::kTable, t234::kEntries);
}

PPC_FUNC(StartupTable234_Copy2) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable234_Copy2, addr::StartupTable234_Copy2_Fill, t234::kCopy2Start, t234::kCopy2Blocks});
}

PPC_FUNC(StartupTable234) { data_tables::RunStartupUnit(ctx, base, t234::Unit()); }

}  // namespace guest
