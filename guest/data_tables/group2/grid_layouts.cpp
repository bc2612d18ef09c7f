// `GridLayoutTable`: a 67-entry offset table naming 60 `GridLayout` blocks (entries 4 and 5 name block 5,
// entries 8 to 14 block 8), the blocks copied from read-only data that lies downward on 4-byte boundaries.
#include <cstdint>
#include <iterator>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::grid_layouts {

// Builds a table of offsets followed by the blocks they lead to, with the addresses worked out
// from a list of sizes. Pointers() packs the pieces upward from one start address, EntryBlock()
// maps table entries to blocks, and Unit() combines both with source addresses that it computes
// downward. Block numbers start at 1 because pointer index 0 is the offset table itself.
constexpr uint32_t GridLayoutPointers = 0x83B3DDD0u;
constexpr uint32_t GridLayoutTable = 0x84A47F78u;
constexpr uint32_t kEntries = 67;
constexpr uint32_t kOffsetTableSize = 2 * kEntries;
constexpr uint32_t kTemporary = 0x84A48888u;
constexpr uint32_t kGuardWord = 0x84A48910u;
constexpr uint32_t kBlock1Source = 0x820AAFA4u;
constexpr uint32_t kBlocks = 60;
// Block k has size kBlockSizes[k - 1]. All sizes are even, so the packed blocks stay on even
// addresses, though not on multiples of 4: block 1 starts at 0x84A47F78 + 134 = 0x84A47FFE.
constexpr uint8_t kBlockSizes[kBlocks] = {36, 36, 28, 28, 44, 24, 28, 36, 28, 36, 30, 30, 30, 44, 24,
                                          20, 28, 28, 24, 42, 42, 42, 60, 52, 52, 52, 44, 36, 36, 36,
                                          22, 36, 36, 36, 92, 24, 24, 24, 30, 30, 30, 36, 28, 52, 60,
                                          60, 60, 18, 30, 30, 30, 36, 36, 36, 36, 20, 36, 36, 36, 44};

// The block that entry i names.
uint16_t EntryBlock(uint32_t i) {
  // Two repeats shift the numbering: entry 4 gives 5 and so does entry 5, then entries 8 to 14
  // share block 8. After that the difference is 6, so entry 15 gives 9 and entry 66 gives 60, the
  // last block.
  if (i <= 4) return uint16_t(i + 1);
  if (i <= 7) return uint16_t(i);
  if (i <= 14) return 8;
  return uint16_t(i - 6);
}

const PointerTable& Pointers() {
  static const PointerTable table = [] {
    std::vector<uint32_t> sizes = {kOffsetTableSize};
    sizes.insert(sizes.end(), std::begin(kBlockSizes), std::end(kBlockSizes));
    return PointerTable{GridLayoutPointers, Packed(GridLayoutTable, sizes)};
  }();
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::GridLayouts_Init;
    u.frame = 0x150;
    u.filler = addr::GridLayouts_InitPointers;
    u.hook_calls = 3;
    u.tables = {GridLayoutPointers};
    u.guard_words = {kGuardWord};
    const std::vector<uint32_t>& at = Pointers().entries;
    std::vector<uint16_t> targets;
    for (uint32_t i = 0; i < kEntries; ++i) targets.push_back(EntryBlock(i));
    u.Staged(at[0], kTemporary, kOffsetTableSize, 0, OffsetTable(targets, 0));
    uint32_t source = kBlock1Source;
    for (uint32_t k = 1; k <= kBlocks; ++k) {
      const uint32_t size = kBlockSizes[k - 1];
      // Each block lies just below the one before it, so its own rounded size is subtracted, and
      // the loop must run in ascending order. Block 11 has 30 bytes and starts 32 below block 10.
      if (k > 1) source -= (size + 3u) & ~3u;
      u.Fixed(at[k], source, size);
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::grid_layouts

namespace guest {

PPC_FUNC(GridLayouts_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::grid_layouts::Pointers());
}

PPC_FUNC(GridLayouts_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::grid_layouts::Unit()); }

}  // namespace guest
