// `ObjectAnimImage3`: three one-frame records (the first and third looping on themselves, the second running
// on into the third), a five-entry offset table, two blocks of the read-only data, and the ten blocks that
// the first share's nested pair copies behind them.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group14/routines.h"
#include "guest/data_tables/group14/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_anim_image3 {

namespace {

constexpr uint32_t kBlocksTable = 0x83B5739Cu;
constexpr uint32_t kImageTable = 0x83B573C4u;
constexpr uint32_t kGuardWord = 0x84AF8BF8u;
constexpr uint8_t kImage = 0, kBlocks = 1;

std::vector<InitField> Record(uint16_t block, const uint8_t* pattern, int continue_entry) {
  std::vector<InitField> f;
  AddAnimFrame(f, 0, true, 0, 0, block, kBlocks, pattern);
  if (continue_entry >= 0) f.push_back(BytesField(24, uint16_t(continue_entry), kImage));
  return f;
}

}  // namespace

const PointerTable& Pointers() {
  static const PointerTable table{kImageTable,
                                  {0x84AF8A10u, 0x84AF8A2Cu, 0x84AF8A44u, 0x84AF8A60u, 0x84AF8A6Au, 0x84AF8A76u}};
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ObjectAnimImage3_Build;
    u.frame = 0x70;
    u.filler = addr::ObjectAnimImage3_FillTable;
    u.hook_calls = 1;
    u.nested = addr::ObjectAnimBlocks3_Build;
    u.tables = {kImageTable, kBlocksTable};
    u.guard_words = {kGuardWord};
    u.Staged(0x84AF8A10u, 0x83B57410u, 28, 0, Record(7, kFramePatternD, 0));
    u.Staged(0x84AF8A2Cu, 0x83B573F8u, 24, 1, Record(8, nullptr, -1));
    u.Staged(0x84AF8A44u, 0x83B573DCu, 28, 2, Record(9, nullptr, 2));
    u.Staged(0x84AF8A60u, 0x84AF8BECu, 10, 3, OffsetTable({4, 4, 4, 4, 5}, 3, kImage));
    u.Fixed(0x84AF8A6Au, 0x820DF140u, 12);
    u.Fixed(0x84AF8A76u, 0x820DF3A4u, 8);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::object_anim_image3

namespace guest {

PPC_FUNC(ObjectAnimImage3_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::object_anim_image3::Pointers());
}

PPC_FUNC(ObjectAnimImage3_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_anim_image3::Unit()); }

}  // namespace guest
