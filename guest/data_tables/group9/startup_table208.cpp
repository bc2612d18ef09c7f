// Start-up table 208: an animation list of seven one-frame animations, each a frame record that continues
// with itself, over blocks of the tree's two copy builders.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group9/routines.h"
#include "guest/data_tables/group9/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

namespace ten_blocks {

// Describes an animation list whose seven frames draw on blocks copied by two child builders. Each
// child has a filler that stores its blocks' addresses in a table, and a copy routine that works
// from the same start and list. The root unit names those tables in a fixed order, and each frame
// picks its block by table number and index. The ten-block list is shared with table 205, so a
// change here alters that tree too.
constexpr RunBlock kTenBlocks[10] = {{0x820DF390u, 20}, {0x820CF4A0u, 74}, {0x820CF490u, 12}, {0x820CFC5Cu, 12},
                                     {0x820CFC50u, 12}, {0x820DF384u, 12}, {0x820DF378u, 12}, {0x820CFC08u, 70},
                                     {0x820CFBC0u, 70}, {0x820DF330u, 70}};

}  // namespace ten_blocks

std::span<const RunBlock> TenBlockList() { return ten_blocks::kTenBlocks; }

namespace startup_table208 {

constexpr uint32_t kTable = 0x83B45C20u;
// The header takes 14 bytes and each record 28, so record 1 starts at 0x84A81F2E and record 2 at
// 0x84A81F4A.
constexpr uint32_t kEntries[] = {0x84A81F20u, 0x84A81F2Eu, 0x84A81F4Au, 0x84A81F66u,
                                 0x84A81F82u, 0x84A81F9Eu, 0x84A81FBAu, 0x84A81FD6u};
constexpr uint32_t kCopy2Table = 0x83B45B88u;
constexpr uint32_t kCopy2Start = 0x84A82228u;
constexpr uint32_t kCopy3Table = 0x83B45BB0u;
constexpr uint32_t kCopy3Start = 0x84A81FF8u;
// Items 14 to 16 copy the sources of items 9 to 11 again.
constexpr RunBlock kCopy3Blocks[] = {
    {kTwoByteItemSource, 2},   {0x820DF2B0u, 70}, {0x820CD108u, 70}, {0x820CD0C0u, 70}, {0x820CD078u, 70}, {0x820CD060u, 18},
    {0x820CD054u, 12}, {0x820CD048u, 12}, {0x820CCBD4u, 12}, {0x820CFC90u, 12}, {0x820CCBC8u, 12}, {0x820CFCA8u, 12},
    {0x820CFC9Cu, 12}, {0x820CD03Cu, 12}, {0x820CFC90u, 12}, {0x820CCBC8u, 12}, {0x820CFCA8u, 12}, {kTwoByteItemSource, 2},
    {0x820CD030u, 12}, {0x820CFC84u, 12}, {0x820DF2A4u, 12}, {0x820CFC78u, 12}, {0x820CCBBCu, 12}, {0x820DF298u, 12},
    {0x820CD020u, 14}, {0x820CFC68u, 14}, {0x820DF28Cu, 12}, {0x820CD014u, 12}};

// These values index u.tables in Unit(), so both must keep the same order.
enum : uint8_t { kRoot, kCopy2, kCopy3 };

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::StartupTable208;
    u.filler = addr::StartupTable208_Fill1;
    u.hook_calls = 1;
    u.children = {addr::StartupTable208_Copy2, addr::StartupTable208_Copy3};
    u.tables = {kTable, kCopy2Table, kCopy3Table};
    u.guard_words = {0x84A823A4u};
    // Record k lies 14 + 28 * (k - 1) bytes from the header, so the seven halfwords run from 14 to
    // 182.
    u.Staged(kEntries[0], 0x84A82394u, 14, 0, OffsetTable({1, 2, 3, 4, 5, 6, 7}, 0));
    // Records 1 to 5 show blocks 2 to 6 of the second child's run, records 6 and 7 items 7 and 8 of the third's.
    const SequenceFrame blocks[7] = {{2, kCopy2}, {3, kCopy2}, {4, kCopy2}, {5, kCopy2},
                                     {6, kCopy2}, {7, kCopy3}, {8, kCopy3}};
    for (uint16_t k = 1; k <= 7; ++k) {
      const SequenceFrame frame[] = {blocks[k - 1]};
      // The second addresses run downwards: record 1 has 0x83B45CE8 and record 7 has 0x83B45C40,
      // right after the root table's eight pointers. Passing k as the continue item makes each
      // record loop on itself.
      u.Staged(kEntries[k], 0x83B45CE8u - 28u * (k - 1u), FrameSequenceSize(1, true), k, FrameSequence(frame, k));
    }
    return u;
  }();
  return unit;
}

}  // namespace startup_table208

}  // namespace guest::data_tables

namespace guest {

namespace t208 = data_tables::startup_table208;

PPC_FUNC(StartupTable208_Copy2_Fill) {
  (void)ctx;
  // Ten pointers fill 40 bytes, up to the start of the third table, so a longer list would
  // overwrite it.
  data_tables::FillRun(base, t208::kCopy2Table, t208::kCopy2Start, data_tables::TenBlockList());
}

PPC_FUNC(StartupTable208_Copy3_Fill) {
  (void)ctx;
  // The 28 pointers end exactly where the root's table begins, and the 558 bytes of blocks stop 2
  // bytes short of kCopy2Start. Neither leaves room for another item.
  data_tables::FillRun(base, t208::kCopy3Table, t208::kCopy3Start, t208::kCopy3Blocks);
}

PPC_FUNC(StartupTable208_Fill1) {
  (void)ctx;
  // Unit() places its items from the same kEntries, which keeps pointers and contents in step.
  InitPair_FillTable(base, t208::kTable, t208::kEntries);
}

PPC_FUNC(StartupTable208_Copy2) {
  data_tables::RunCopyBuilder(ctx, base, {addr::StartupTable208_Copy2, addr::StartupTable208_Copy2_Fill,
                                          t208::kCopy2Start, data_tables::TenBlockList()});
}

PPC_FUNC(StartupTable208_Copy3) {
  data_tables::RunCopyBuilder(
      ctx, base, {addr::StartupTable208_Copy3, addr::StartupTable208_Copy3_Fill, t208::kCopy3Start, t208::kCopy3Blocks});
}

PPC_FUNC(StartupTable208) { data_tables::RunStartupUnit(ctx, base, t208::Unit()); }

}  // namespace guest
