// Start-up table 231: two animation lists, a sequence of fifteen frames and four frame records over items 446
// to 463 of fighter table 10, which the tree's fighter table builder fills first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table231 {

constexpr uint32_t kTable = 0x83B4D7C4u;
constexpr uint32_t kFighterTable = 0x83B4CFDCu;
constexpr uint32_t kEntries[] = {0x84AB46B0u, 0x84AB46B4u, 0x84AB481Cu, 0x84AB4838u,
                                 0x84AB483Eu, 0x84AB485Au, 0x84AB4876u};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable231;
    u.filler = addr::StartupTable231_Fill1;
    u.hook_calls = 2;
    u.children = {addr::FighterTableBuilder10};
    u.tables = {kTable, kFighterTable};
    u.guard_words = {0x84AB84DCu};
    std::vector<InitField> first = OffsetTable({1}, 0);
    first.push_back(HalfField(2, 0));
    u.Staged(kEntries[0], 0x84AB84D8u, 4, 0, std::move(first));
    // Frames 2 to 14 last three frames; frame 15 one frame with image word 0x00FF, and no continue address.
    std::vector<SequenceFrame> frames;
    for (uint16_t j = 1; j <= 15; ++j) {
      frames.push_back({uint16_t(445 + j), 1, j == 1 ? 0u : j == 15 ? 0x000100FFu : 0x00030000u});
    }
    u.Staged(kEntries[1], 0x83B4D850u, FrameSequenceSize(15, false), 1, FrameSequence(frames));
    const SequenceFrame record2[] = {{460, 1}};
    u.Staged(kEntries[2], 0x83B4D834u, FrameSequenceSize(1, true), 2, FrameSequence(record2, 2));
    u.Staged(kEntries[3], 0x84AB84D0u, 6, 3, OffsetTable({4, 5, 6}, 3));
    constexpr uint32_t kSlots[] = {0x83B4D818u, 0x83B4D7FCu, 0x83B4D7E0u};
    for (uint16_t k = 0; k < 3; ++k) {
      const SequenceFrame record[] = {{uint16_t(461 + k), 1}};
      u.Staged(kEntries[4 + k], kSlots[k], FrameSequenceSize(1, true), uint16_t(4 + k),
               FrameSequence(record, uint16_t(4 + k)));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table231

namespace guest {

PPC_FUNC(StartupTable231_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table231::kTable, data_tables::startup_table231::kEntries);
}

PPC_FUNC(StartupTable231) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table231::Unit()); }

}  // namespace guest
