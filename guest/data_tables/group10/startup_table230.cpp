// Start-up table 230: an animation list of five frame records over blocks 59 to 63 of the tree's 99-block
// image, each record continuing with itself.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table230 {

// The root hands the unit from `Unit()` to the unit runner, while its filler stores `kEntries` as
// the pointer table, so both take item addresses from the same array and a moved item needs
// changing only there.
constexpr uint32_t kTable = 0x83B4CF38u;
constexpr uint32_t kBlockTable = 0x83B4CDACu;
// The list takes 12 bytes and a record 28, so item 1 starts at 0x84AB1B14 and item 2 at
// 0x84AB1B30.
constexpr uint32_t kEntries[] = {0x84AB1B08u, 0x84AB1B14u, 0x84AB1B30u, 0x84AB1B4Cu, 0x84AB1B68u, 0x84AB1B84u};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable230;
    u.filler = addr::StartupTable230_Fill1;
    u.hook_calls = 2;
    u.children = {addr::StartupTable230_Copy2};
    u.tables = {kTable, kBlockTable};
    u.guard_words = {0x84AB46ACu};
    std::vector<InitField> header = OffsetTable({1, 2, 3, 4, 5}, 0);
    // Five offsets fill bytes 0 to 9, which puts the closing zero half-word at byte 10.
    header.push_back(HalfField(10, 0));
    u.Staged(kEntries[0], 0x84AB46A0u, 12, 0, std::move(header));
    for (uint16_t k = 1; k <= 5; ++k) {
      // The 1 picks `kBlockTable`, second in `tables`; k = 1 gives block 59.
      const SequenceFrame frame[] = {{uint16_t(58 + k), 1}};
      u.Staged(kEntries[k], 0x83B4CFC0u - 28u * (k - 1u), FrameSequenceSize(1, true), k, FrameSequence(frame, k));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table230

namespace guest {

PPC_FUNC(StartupTable230_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table230::kTable, data_tables::startup_table230::kEntries);
}

PPC_FUNC(StartupTable230) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table230::Unit()); }

}  // namespace guest
