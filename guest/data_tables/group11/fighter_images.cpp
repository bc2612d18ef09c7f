// Object-data unit 4, the per-fighter images: sixteen one-frame looping records, one per fighter id, reached
// through two offset tables (the second swaps entries 8 to 11 and ends with 0), and sixteen frame-data blocks
// copied from the read-only data.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/object_data.h"
#include "guest/data_tables/group11/routines.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

namespace {

// The pointer table is numbered from this count: entries 0 and 1 are the offset tables, 2 to 17
// the records and 18 to 33 the blocks. `Unit4` uses the same numbers, so a change here shifts the
// block indices.
constexpr uint32_t kUnit4Images = 16;
constexpr uint32_t kUnit4Records = 0x84AA81CAu;
// Sixteen 28-byte records take 0x1C0 bytes, so the blocks start exactly where the records end:
// 0x84AA81CA + 0x1C0 = 0x84AA838A.
constexpr uint32_t kUnit4Blocks = 0x84AA838Au;
constexpr uint32_t kUnit4BlockSources[kUnit4Images] = {
    0x820D3DC4u, 0x820D3DACu, 0x820D3D94u, 0x820D3D80u, 0x820D3D6Cu, 0x820D3D54u, 0x820D3D3Cu, 0x820D3D24u,
    0x820D3D10u, 0x820D3CFCu, 0x820D3CE4u, 0x820D3CCCu, 0x820D3CB8u, 0x820D3CA4u, 0x820D3C8Cu, 0x820D3C74u};

}  // namespace

const std::vector<uint32_t>& Unit4BlockSizes() {
  static const std::vector<uint32_t> sizes = {18, 22, 22, 20, 18, 22, 22, 22, 20, 20, 22, 22, 20, 20, 22, 22};
  return sizes;
}

const PointerTable& ObjData04_PointerTable() {
  static const PointerTable table = [] {
    PointerTable t{0x83B4B718u, {0x84AA8188u, 0x84AA81A8u}};
    for (uint32_t k = 0; k < kUnit4Images; ++k) t.entries.push_back(kUnit4Records + kLastFrameSize * k);
    for (const uint32_t at : Packed(kUnit4Blocks, Unit4BlockSizes())) t.entries.push_back(at);
    return t;
  }();
  return table;
}

namespace {

const StartupUnit& Unit4() {
  // The lambda fills a static unit in place and returns its address, so the unit is set up once,
  // on the first call, and the reference stays valid.
  static const StartupUnit& unit = *[] {
    static StartupUnit u;
    u.builder = addr::ObjData04_Build;
    u.frame = 0xE0;
    u.filler = addr::ObjData04_FillPointers;
    u.hook_calls = 3;
    u.tables = {ObjData04_PointerTable().table};
    u.guard_words = {0x84AA851Cu};
    const std::vector<uint32_t>& at = ObjData04_PointerTable().entries;
    std::vector<uint16_t> a, b;
    for (uint16_t i = 0; i < kUnit4Images; ++i) a.push_back(uint16_t(2 + i));
    // Slots 8, 10 and 11 trade records while slot 9 keeps its own: slot 8 leads to record 10
    // (entry 12), slot 10 to record 11 and slot 11 to record 8.
    for (const uint16_t record : {0, 1, 2, 3, 4, 5, 6, 7, 10, 9, 11, 8, 12, 13, 14, 15}) b.push_back(uint16_t(2 + record));
    // ObjData04_OffsetsA, ObjData04_OffsetsB
    u.Staged(at[0], 0x84AA84FCu, 32, 0, OffsetTable(a, 0, 0));
    u.Staged(at[1], 0x84AA84D8u, 34, 1, ClosedOffsetTable(b, 1, 0));
    for (uint16_t k = 0; k < kUnit4Images; ++k) {
      // Staging addresses step down by 28 while the destinations step up. The continue long names
      // the record's own entry, which makes the single frame loop: record 3 shows block entry 21
      // and continues at entry 5.
      u.Staged(at[2 + k], 0x83B4B944u - kLastFrameSize * k, kLastFrameSize, uint16_t(2 + k),
               FrameFields({0, uint16_t(18 + k)}, Entry{0, uint16_t(2 + k)}));
    }
    for (uint32_t k = 0; k < kUnit4Images; ++k) u.Fixed(at[18 + k], kUnit4BlockSources[k], Unit4BlockSizes()[k]);
    return &u;
  }();
  return unit;
}

}  // namespace

}  // namespace guest::data_tables::object_data

namespace guest {

PPC_FUNC(ObjData04_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::object_data::Unit4()); }

}  // namespace guest
