// Start-up table 226: a two-animation list over fighter table 9. Each animation is a sequence of three frames
// followed by a frame record that continues with itself; every block pointer is an item of the fighter table
// that the tree's fighter table builder fills first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table226 {

constexpr uint32_t kTable = 0x83B4C148u;
constexpr uint32_t kFighterTable = 0x83B4B960u;
constexpr uint32_t kEntries[] = {0x84AA8520u, 0x84AA8524u, 0x84AA856Cu, 0x84AA8588u, 0x84AA85D0u};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable226;
    u.filler = addr::StartupTable226_Fill1;
    u.hook_calls = 1;
    u.children = {addr::FighterTableBuilder9};
    u.tables = {kTable, kFighterTable};
    u.guard_words = {0x84AAC22Cu};
    u.Staged(0x84AA8520u, 0x84AAC228u, 4, 0, OffsetTable({1, 3}, 0));
    constexpr uint32_t kSlots[2][2] = {{0x83B4C1E0u, 0x83B4C1C0u}, {0x83B4C178u, 0x83B4C15Cu}};
    for (uint16_t k = 0; k < 2; ++k) {
      const uint16_t item = uint16_t(415 + 4 * k);
      const SequenceFrame frames[] = {{item, 1}, {uint16_t(item + 1), 1, 0x00060000u}, {uint16_t(item + 2), 1, 0x00060000u}};
      u.Staged(kEntries[1 + 2 * k], kSlots[k][0], FrameSequenceSize(3, false), uint16_t(1 + 2 * k), FrameSequence(frames));
      const SequenceFrame record[] = {{uint16_t(item + 3), 1}};
      u.Staged(kEntries[2 + 2 * k], kSlots[k][1], FrameSequenceSize(1, true), uint16_t(2 + 2 * k),
               FrameSequence(record, uint16_t(2 + 2 * k)));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table226

namespace guest {

PPC_FUNC(StartupTable226_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table226::kTable, data_tables::startup_table226::kEntries);
}

PPC_FUNC(StartupTable226) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table226::Unit()); }

}  // namespace guest
