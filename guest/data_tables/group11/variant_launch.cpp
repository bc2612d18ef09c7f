// Object-data unit 14, the variant launcher's data: 18 parameter records behind an offset table that the
// variant byte indexes, and three animations (2, 6 and 3 frames, each holding its last frame) whose blocks
// are 352 to 358 of the unit's own copy of the shared block set.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

constexpr uint32_t kUnit14SharedTable = 0x83B4DDACu;  // copy 11's `SharedBlockTable`
constexpr uint8_t kUnit14Shared = 0;
constexpr uint8_t kUnit14Own = 1;
constexpr uint32_t kUnit14Records = 18;
constexpr uint32_t kUnit14RecordSize = 10;
// The record sources: 0x820D5974 - 12 j.
constexpr uint8_t kUnit14RecordSource[kUnit14Records] = {0, 1, 2, 3, 4, 5, 2, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 15};

struct Unit14Frame {
  uint32_t staged;
  uint16_t block;  // shared block entry
  bool last;       // ends its animation: followed by its own address
};

constexpr Unit14Frame kUnit14Frames[11] = {
    {0x83B4E70Cu, 352, false}, {0x83B4E6F0u, 353, true},  {0x83B4E6D8u, 352, false}, {0x83B4E6C0u, 353, false},
    {0x83B4E6A8u, 354, false}, {0x83B4E690u, 355, false}, {0x83B4E678u, 356, false}, {0x83B4E65Cu, 356, true},
    {0x83B4E644u, 357, false}, {0x83B4E62Cu, 358, false}, {0x83B4E610u, 358, true}};

}  // namespace

const PointerTable& ObjData14_PointerTable() {
  static const PointerTable table = [] {
    PointerTable t{0x83B4E594u, {0x84ABB490u}};
    for (uint32_t k = 0; k < kUnit14Records; ++k) t.entries.push_back(0x84ABB4B4u + kUnit14RecordSize * k);
    t.entries.push_back(0x84ABB568u);
    uint32_t at = 0x84ABB570u;
    for (const Unit14Frame& f : kUnit14Frames) {
      t.entries.push_back(at);
      at += f.last ? kLastFrameSize : kFrameSize;
    }
    return t;
  }();
  return table;
}

namespace {

const StartupUnit& Unit14() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData14_Build;
    u.frame = 0xE0;
    u.filler = addr::ObjData14_FillPointers;
    u.hook_calls = 2;
    u.nested = addr::SharedBlockTableBuilder11;
    u.tables = {kUnit14SharedTable, ObjData14_PointerTable().table};
    u.guard_words = {0x84ABF2ECu};
    const std::vector<uint32_t>& at = ObjData14_PointerTable().entries;
    std::vector<uint16_t> records;
    for (uint16_t k = 1; k <= kUnit14Records; ++k) records.push_back(k);
    // ObjData14_VariantOffsets (no closing 0), the ObjData14_VariantParams records, ObjData14_AnimOffsets
    u.Staged(at[0], 0x84ABF2C8u, 2 * kUnit14Records, 0, OffsetTable(records, 0, kUnit14Own));
    for (uint32_t k = 0; k < kUnit14Records; ++k) {
      u.Fixed(at[1 + k], 0x820D5974u - 12 * kUnit14RecordSource[k], kUnit14RecordSize);
    }
    u.Staged(at[19], 0x84ABF2C0u, 8, 1, ClosedOffsetTable({20, 22, 28}, 19, kUnit14Own));
    for (uint16_t k = 0; k < 11; ++k) {
      const Unit14Frame& f = kUnit14Frames[k];
      const uint16_t self = uint16_t(20 + k);
      const Entry next = f.last ? Entry{kUnit14Own, self} : kNoContinue;
      u.Staged(at[self], f.staged, f.last ? kLastFrameSize : kFrameSize, uint16_t(2 + k),
               FrameFields({kUnit14Shared, f.block}, next));
    }
    return &u;
  }();
  return unit;
}

}  // namespace

}  // namespace guest::data_tables::object_data

namespace guest {

PPC_FUNC(ObjData14_FillPointers) { data_tables::FillPointers(base, data_tables::object_data::ObjData14_PointerTable()); }
PPC_FUNC(ObjData14_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit14()); }

}  // namespace guest
