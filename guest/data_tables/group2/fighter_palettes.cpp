// `FighterPaletteTable`: a 17-entry top offset table, then 17 `PaletteSet`s (one per fighter id and one for
// the extra fighter), each a 13-entry offset table and its `PaletteBlock`s; the blocks come from one run of
// read-only data taken in descending order.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::fighter_palettes {

constexpr uint32_t FighterPalettePointers = 0x83B3E920u;
constexpr uint32_t FighterPaletteTable = 0x84A51580u;
constexpr uint32_t kSets = 17;             // sets 0 to 15 have ten blocks, set 16 two
constexpr uint32_t kTopTableSize = 2 * kSets;
constexpr uint32_t kSetTableSize = 26;     // 13 entries
constexpr uint32_t kBlockSize = 162;       // the count word and five lines
constexpr uint32_t kBlockSlot = 164;       // a block and the 2 bytes that follow it at its source
constexpr uint32_t kTopTemporary = 0x84A580E0u;
constexpr uint32_t kSet0Temporary = 0x84A580C4u;  // set s's 28 bytes lower each
constexpr uint32_t kGuardWord = 0x84A58104u;
constexpr uint32_t kFirstSource = 0x820B8C98u;    // the m-th block copied lies 168 m lower
constexpr uint32_t kSourceStep = 168;

uint32_t Blocks(uint32_t set) { return set < 16 ? 10 : 2; }

const PointerTable& Pointers() {
  static const PointerTable table = [] {
    std::vector<uint32_t> sizes = {kTopTableSize};
    for (uint32_t s = 0; s < kSets; ++s) {
      sizes.push_back(kSetTableSize);
      for (uint32_t j = 0; j < Blocks(s); ++j) sizes.push_back(j + 1 < Blocks(s) ? kBlockSlot : kBlockSize);
    }
    return PointerTable{FighterPalettePointers, Packed(FighterPaletteTable, sizes)};
  }();
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::FighterPalettes_Init;
    u.frame = 0x330;
    u.filler = addr::FighterPalettes_InitPointers;
    u.hook_calls = 1;
    u.tables = {FighterPalettePointers};
    u.guard_words = {kGuardWord};
    const std::vector<uint32_t>& at = Pointers().entries;
    std::vector<uint16_t> sets;
    for (uint16_t s = 0; s < kSets; ++s) sets.push_back(uint16_t(1 + 11 * s));
    u.Staged(at[0], kTopTemporary, kTopTableSize, 0, OffsetTable(sets, 0));
    uint32_t m = 0;
    for (uint16_t s = 0; s < kSets; ++s) {
      const uint16_t t = sets[s];
      // Choices 0 to 9 name the blocks (set 16: choices 0 to 10 block 0, 11 block 1); the two choices past
      // the blocks name block 0 again; the last entry is 0.
      std::vector<uint16_t> choices;
      if (s < 16) {
        for (uint16_t j = 0; j < 10; ++j) choices.push_back(uint16_t(t + 1 + j));
        choices.insert(choices.end(), 2, uint16_t(t + 1));
      } else {
        choices.insert(choices.end(), 11, uint16_t(t + 1));
        choices.push_back(uint16_t(t + 2));
      }
      std::vector<InitField> f = OffsetTable(choices, t);
      f.push_back(ByteField(24, 0));
      f.push_back(ByteField(25, 0));
      u.Staged(at[t], kSet0Temporary - 28u * s, kSetTableSize, uint16_t(1 + s), std::move(f));
      for (uint32_t j = 0; j < Blocks(s); ++j, ++m) {
        u.Fixed(at[t + 1 + j], kFirstSource - kSourceStep * m, j + 1 < Blocks(s) ? kBlockSlot : kBlockSize);
      }
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::fighter_palettes

namespace guest {

PPC_FUNC(FighterPalettes_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::fighter_palettes::Pointers());
}

PPC_FUNC(FighterPalettes_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::fighter_palettes::Unit()); }

}  // namespace guest
