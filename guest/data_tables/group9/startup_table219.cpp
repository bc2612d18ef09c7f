// Start-up table 219: an animation list of four frame records over its 99-block image, and its own filler.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::startup_table219 {

constexpr uint32_t kTable = 0x83B49208u;
constexpr uint32_t kEntries[] = {0x84A96748u, 0x84A96752u, 0x84A9676Eu, 0x84A9678Au, 0x84A967A6u};

}  // namespace guest::data_tables::startup_table219

namespace guest {

PPC_FUNC(StartupTable219_Fill1) {
  (void)ctx;
  InitPair_FillTable(base, data_tables::startup_table219::kTable, data_tables::startup_table219::kEntries);
}

}  // namespace guest

namespace guest::data_tables::startup_table219 {

// An animation list of four one-frame records over blocks 55 to 58 of the tree's 99-block image.
const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable219;
    u.filler = addr::StartupTable219_Fill1;
    u.hook_calls = 2;
    u.children = {addr::StartupTable219_Copy2};
    u.tables = {kTable, 0x83B4907Cu};
    u.guard_words = {0x84A992D4u};
    std::vector<InitField> header = OffsetTable({1, 2, 3, 4}, 0);
    header.push_back(HalfField(8, 0));
    u.Staged(kEntries[0], 0x84A992C8u, 10, 0, std::move(header));
    for (uint16_t r = 1; r <= 4; ++r) {
      const SequenceFrame frame[] = {{uint16_t(54 + r), 1}};
      u.Staged(kEntries[r], 0x83B49270u - 28u * (r - 1u), FrameSequenceSize(1, true), r, FrameSequence(frame, r));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::startup_table219

namespace guest {

PPC_FUNC(StartupTable219) { data_tables::RunStartupUnit(ctx, base, data_tables::startup_table219::Unit()); }

}  // namespace guest
