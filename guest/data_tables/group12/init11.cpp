// The eleventh initialiser: three animation lists and 24 looping one-frame `AnimFrame` records over items 482
// to 505 of table pool 12, which the twelfth per-fighter table builder fills first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init11 {

inline constexpr uint32_t kTable = 0x83B534F8u;
inline constexpr uint32_t kTablePool12Table = 0x83B52D10u;
inline constexpr uint32_t kGuard = 0x84AD9064u;
inline constexpr uint32_t kFrames = 24;

enum : uint8_t { kOwn, kTablePool12 };

std::vector<uint32_t> Items() {
  std::vector<uint32_t> items = {0x84AD5120u, 0x84AD5140u, 0x84AD514Cu};
  for (uint32_t j = 0; j < kFrames; ++j) items.push_back(0x84AD5154u + 28 * j);
  return items;
}

// A list of the items from `first` to `last`, measured from item `self`, then a zero entry where `zero`.
std::vector<InitField> List(uint16_t first, uint16_t last, uint16_t self, bool zero) {
  std::vector<uint16_t> targets;
  for (uint16_t m = first; m <= last; ++m) targets.push_back(m);
  std::vector<InitField> fields = OffsetTable(targets, self);
  if (zero) fields.push_back({InitField::kConstant16, kOwn, uint16_t(2 * targets.size()), 0, 0});
  return fields;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init11;
    u.frame = 208;
    u.filler = addr::DataTables7_Init11_Fill1;
    u.hook_calls = 2;
    u.nested = addr::FrameDataSet12_Build;
    u.tables = {kTable, kTablePool12Table};
    u.guard_words = {kGuard};
    const std::vector<uint32_t> items = Items();
    u.Staged(items[0], 0x84AD9044u, 32, 0, List(3, 17, 0, true));
    u.Staged(items[1], 0x84AD9038u, 12, 1, List(18, 23, 1, false));
    u.Staged(items[2], 0x84AD9030u, 8, 2, List(24, 26, 2, true));
    for (uint16_t j = 0; j < kFrames; ++j) {
      const Record record = Sequence(kAnimFrameSize, kTablePool12, uint16_t(482 + j), {}, 3 + j);
      u.Staged(items[3 + j], 0x83B537E8u - 28 * j, record.length(), uint16_t(3 + j), record.Fields());
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::seventh::init11

namespace guest {

namespace i11 = data_tables::seventh::init11;

PPC_FUNC(DataTables7_Init11_Fill1) { InitPair_FillTable(base, i11::kTable, i11::Items()); }
PPC_FUNC(DataTables7_Init11) { data_tables::RunStartupUnit(ctx, base, i11::Unit()); }

}  // namespace guest
