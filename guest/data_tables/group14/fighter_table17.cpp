// Table 17's initialiser: it has table 17's builder copy the table's 506 items, then builds in front of them
// an eight-frame animation record over items 481 down to 475 that loops back to its own first frame.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group14/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::fighter_table17 {

namespace {

constexpr uint32_t kItemTable = 0x83B57504u;    // table 17's `ItemPointerTable`, 506 entries
constexpr uint32_t kRecordTable = 0x83B57CECu;  // the record's one-entry table
constexpr uint32_t kRecordScratch = 0x83B57CF0u;
constexpr uint32_t kRecord = 0x84AF98E0u;
constexpr uint32_t kGuardWord = 0x84AFD5E0u;
constexpr uint8_t kItems = 0, kRecordEntry = 1;

}  // namespace

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::FighterTable17_Init;
    u.filler = addr::FighterTable17_FillRecordTable;
    u.hook_calls = 2;
    u.nested = addr::FighterTableBuilder17;
    u.tables = {kItemTable, kRecordTable};
    u.guard_words = {kGuardWord};
    // Frames 0 to 6 show items 481 down to 475, frame 7 item 475 again and ends the run; each lasts one frame.
    std::vector<InitField> f;
    for (uint16_t frame = 0; frame < 8; ++frame) {
      const uint16_t item = frame == 7 ? 475 : uint16_t(481 - frame);
      AddAnimFrame(f, uint16_t(24 * frame), frame == 0, 1, frame == 7 ? 0x8000 : 0, item, kItems, nullptr);
    }
    f.push_back(BytesField(192, 0, kRecordEntry));
    u.Staged(kRecord, kRecordScratch, 196, 0, std::move(f));
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::fighter_table17

namespace guest {

PPC_FUNC(FighterTable17_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::fighter_table17::Unit()); }

}  // namespace guest
