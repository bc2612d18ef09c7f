// Start-up table 232: an animation list of six frame records over blocks 64 to 69 of the tree's 99-block
// image, each record continuing with itself.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table232 {

// The list and its records are described once in `Unit()`, which the root runs, and `kEntries`
// serves both that description and the filler's pointer table. The frames reach their pictures
// through `kBlockTable`, whose 99 pointers end where `kTable` begins.
constexpr uint32_t kTable = 0x83B4DB44u;
constexpr uint32_t kBlockTable = 0x83B4D9B8u;
constexpr uint32_t kEntries[] = {0x84AB84E0u, 0x84AB84EEu, 0x84AB850Au, 0x84AB8526u,
                                 0x84AB8542u, 0x84AB855Eu, 0x84AB857Au};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable232;
    u.filler = addr::StartupTable232_Fill1;
    u.hook_calls = 2;
    u.children = {addr::StartupTable232_Copy2};
    u.tables = {kTable, kBlockTable};
    u.guard_words = {0x84ABB0A8u};
    std::vector<InitField> header = OffsetTable({1, 2, 3, 4, 5, 6}, 0);
    // Six offsets take bytes 0 to 11, so the zero half-word sits at byte 12 and item 1 starts 14
    // bytes after item 0.
    header.push_back(HalfField(12, 0));
    u.Staged(kEntries[0], 0x84ABB098u, 14, 0, std::move(header));
    for (uint16_t k = 1; k <= 6; ++k) {
      const SequenceFrame frame[] = {{uint16_t(63 + k), 1}};
      // Slots run downwards while items run upwards: record 6 is at 0x83B4DB60, directly after the
      // seven pointers of `kTable`. The last argument makes the record continue with its own item.
      u.Staged(kEntries[k], 0x83B4DBECu - 28u * (k - 1u), FrameSequenceSize(1, true), k, FrameSequence(frame, k));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table232

namespace guest {

PPC_FUNC(StartupTable232_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table232::kTable, data_tables::startup_table232::kEntries);
}

PPC_FUNC(StartupTable232) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table232::Unit()); }

}  // namespace guest
