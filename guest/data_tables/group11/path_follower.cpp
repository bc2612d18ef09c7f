// Object-data unit 3, the path follower's data: two movement paths copied from the read-only data, two offset
// tables and seven frames in two sequences (F0 to F4, holding on F4, and F5, F6 looping), whose blocks are 352
// to 358 of the unit's own copy of the shared block set, laid down by its shared block-table builder.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

constexpr uint32_t kUnit3SharedTable = 0x83B4AE54u;  // copy 8's `SharedBlockTable`
constexpr uint8_t kUnit3Shared = 0;
constexpr uint8_t kUnit3Own = 1;

struct Unit3Frame {
  uint32_t staged;
  uint16_t block;                // shared block entry
  uint16_t next;  // pointer-table entry of the continue long, 0: none
};

constexpr Unit3Frame kUnit3Frames[] = {{0x83B4B700u, 352, 0}, {0x83B4B6E8u, 353, 0},
                                       {0x83B4B6D0u, 354, 0}, {0x83B4B6B8u, 355, 0},
                                       {0x83B4B69Cu, 356, 8},            {0x83B4B684u, 357, 0},
                                       {0x83B4B668u, 358, 9}};

}  // namespace

const PointerTable& ObjData03_PointerTable() {
  static const PointerTable table{0x83B4B63Cu,
                                  {0x84AA43B8u, 0x84AA441Cu, 0x84AA4444u, 0x84AA445Eu, 0x84AA446Cu, 0x84AA4484u,
                                   0x84AA449Cu, 0x84AA44B4u, 0x84AA44CCu, 0x84AA44E8u, 0x84AA4500u}};
  return table;
}

namespace {

const StartupUnit& Unit3() {
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData03_Build;
    u.frame = 0x90;
    u.filler = addr::ObjData03_FillPointers;
    u.hook_calls = 2;
    u.nested = addr::SharedBlockTableBuilder08;
    u.tables = {kUnit3SharedTable, ObjData03_PointerTable().table};
    u.guard_words = {0x84AA8184u};
    const std::vector<uint32_t>& at = ObjData03_PointerTable().entries;
    u.Fixed(at[0], 0x820D3C10u, 100);  // ObjData03_PathA
    // ObjData03_PathB, then ObjData03_OffsetsA and ObjData03_OffsetsB
    u.Fixed(at[1], 0x820D3BE4u, 40);
    u.Staged(at[2], 0x84AA8168u, 26, 0, ClosedOffsetTable({4, 4, 5, 6, 7, 8, 9, 9, 9, 10, 10, 10}, 2, kUnit3Own));
    u.Staged(at[3], 0x84AA8158u, 14, 1, ClosedOffsetTable({9, 9, 9, 10, 10, 10}, 3, kUnit3Own));
    uint16_t guard = 2;
    for (uint32_t k = 0; k < 7; ++k) {
      const Unit3Frame& f = kUnit3Frames[k];
      const Entry next = f.next != 0 ? Entry{kUnit3Own, f.next} : kNoContinue;
      u.Staged(at[4 + k], f.staged, f.next != 0 ? kLastFrameSize : kFrameSize, guard++, FrameFields({kUnit3Shared, f.block}, next));
    }
    return &u;
  }();
  return unit;
}

}  // namespace

}  // namespace guest::data_tables::object_data

namespace guest {

PPC_FUNC(ObjData03_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit3()); }

}  // namespace guest
