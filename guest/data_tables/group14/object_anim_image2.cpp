// `ObjectAnimImage2`: a one-frame record that runs on into the image's five-entry offset table, two blocks of
// the read-only data, and the six blocks that the first share's nested pair copies behind them.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group14/routines.h"
#include "guest/data_tables/group14/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_anim_image2 {

namespace {

constexpr uint32_t kBlocksTable = 0x83B5735Cu;
constexpr uint32_t kImageTable = 0x83B57374u;
constexpr uint32_t kGuardWord = 0x84AF8A08u;
constexpr uint8_t kImage = 0, kBlocks = 1;

}  // namespace

const PointerTable& Pointers() {
  static const PointerTable table{kImageTable, {0x84AF8984u, 0x84AF899Cu, 0x84AF89A6u, 0x84AF89B2u}};
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ObjectAnimImage2_Build;
    u.frame = 0x70;
    u.filler = addr::ObjectAnimImage2_FillTable;
    u.hook_calls = 1;
    u.nested = addr::ObjectAnimBlocks2_Build;
    u.tables = {kImageTable, kBlocksTable};
    u.guard_words = {kGuardWord};
    std::vector<InitField> record;
    AddAnimFrame(record, 0, true, 0, 0, 0, kBlocks, kFramePatternD);
    u.Staged(0x84AF8984u, 0x83B57384u, 24, 0, std::move(record));
    // Four entries lead to the 12-byte block, the last to the 8-byte one; the scratch keeps the values.
    u.Staged(0x84AF899Cu, 0x84AF89FCu, 10, 1, OffsetTable({2, 2, 2, 2, 3}, 1, kImage));
    u.Fixed(0x84AF89A6u, 0x820DF140u, 12);
    u.Fixed(0x84AF89B2u, 0x820DF324u, 8);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::object_anim_image2

namespace guest {

PPC_FUNC(ObjectAnimImage2_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::object_anim_image2::Pointers());
}

PPC_FUNC(ObjectAnimImage2_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_anim_image2::Unit()); }

}  // namespace guest
