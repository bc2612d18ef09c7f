// Object-data unit 6, the counter's data: the template offset table, four block templates and two constant
// blocks, and three one-frame records whose blocks are 20-byte digit blocks of the game's own memory.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

const PointerTable& ObjData06_PointerTable() {
  static const PointerTable table{0x83B4C228u,
                                  {0x84AAC230u, 0x84AAC238u, 0x84AAC24Cu, 0x84AAC260u, 0x84AAC274u, 0x84AAC28Au,
                                   0x84AAC2ACu, 0x84AAC2CEu, 0x84AAC2E6u, 0x84AAC2FEu}};
  return table;
}

namespace {

// The digit blocks the three records show, which the counter's routines fill.
constexpr uint32_t kUnit6DigitBlocks[3] = {0x83C98144u, 0x83C7786Cu, 0x83C98410u};

// A frame without a continue long whose block is a fixed address, stored as four single bytes.
std::vector<InitField> FixedBlockFrame(uint32_t block) {
  std::vector<InitField> f;
  for (uint16_t i = 0; i < 4; ++i) f.push_back(ByteField(uint16_t(4 + i), uint8_t(block >> (24 - 8 * i))));
  for (uint16_t j = 0; j < 16; ++j) f.push_back(ByteField(uint16_t(8 + j), 0));
  return f;
}

const StartupUnit& Unit6() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData06_Build;
    u.frame = 0x80;
    u.filler = addr::ObjData06_FillPointers;
    u.hook_calls = 2;
    u.tables = {ObjData06_PointerTable().table};
    u.guard_words = {0x84AAC320u};
    const std::vector<uint32_t>& at = ObjData06_PointerTable().entries;
    // ObjData06_TemplateOffsets
    u.Staged(at[0], 0x84AAC318u, 8, 0, OffsetTable({1, 2, 3, 4}, 0, 0));
    u.Fixed(at[1], 0x820D416Cu, 20);
    u.Fixed(at[2], 0x820D416Cu, 20);
    u.Fixed(at[3], 0x820D416Cu, 20);
    u.Fixed(at[4], 0x820D4154u, 22);
    u.Fixed(at[5], 0x820D4130u, 34);
    u.Fixed(at[6], 0x820D410Cu, 34);
    for (uint16_t k = 0; k < 3; ++k) {
      u.Staged(at[7 + k], 0x83B4C280u - kFrameSize * k, kFrameSize, uint16_t(1 + k), FixedBlockFrame(kUnit6DigitBlocks[k]));
    }
    return &u;
  }();
  return unit;
}

}  // namespace

}  // namespace guest::data_tables::object_data

namespace guest {

PPC_FUNC(ObjData06_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit6()); }

}  // namespace guest
