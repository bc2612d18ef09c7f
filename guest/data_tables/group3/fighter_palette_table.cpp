// The fighter palette table: an outer offset table of 17 blocks (one per fighter id, block 16 for the extra
// fighters), each a block offset table of 13 entries by colour byte and its palette records, copied from the
// executable's read-only data. The arcade program reaches it through label 0 when it loads both players'
// palettes.
#include <cstdint>
#include <vector>

#include "guest/data_tables/group3/label_fillers.h"
#include "guest/data_tables/group3/routines.h"
#include "guest/data_tables/table_recipe.h"

namespace guest {

namespace fighter_palette_table_detail {

inline constexpr uint32_t kLabels = 0x83B3E920u;
inline constexpr uint32_t kLabelCount = 180;
inline constexpr uint32_t kImage = 0x84A51580u;
inline constexpr uint32_t kBlocks = 17;
inline constexpr uint32_t kBlockStride = 0x680;
inline constexpr uint32_t kRecordStride = 0xA4;
inline constexpr uint32_t kOuterStaging = 0x84A580E0u;
inline constexpr uint32_t kBlockStaging = 0x84A580C4u;  // block f's scratch at this - 0x1C f
inline constexpr uint32_t kGuardWord = 0x84A58104u;
inline constexpr uint32_t kFirstSource = 0x820B8C98u;   // record j of the image from this - 168 j
inline constexpr uint32_t kSourceStride = 168;

uint32_t Records(uint32_t f) { return f < 16 ? 10 : 2; }
uint16_t BlockLabel(uint32_t f) { return uint16_t(1 + 11 * f); }
uint32_t RecordLength(uint32_t f, uint32_t c) { return c + 1 == Records(f) ? 162 : 164; }

std::vector<uint32_t> Labels() {
  std::vector<uint32_t> labels(kLabelCount);
  labels[0] = kImage;
  for (uint32_t f = 0; f < kBlocks; ++f) {
    labels[BlockLabel(f)] = kImage + 0x22 + kBlockStride * f;
    for (uint32_t c = 0; c < Records(f); ++c) labels[BlockLabel(f) + 1 + c] = kImage + 0x3C + kBlockStride * f + kRecordStride * c;
  }
  return labels;
}

table_recipe::ItemList Items() {
  const std::vector<uint32_t> labels = Labels();
  table_recipe::ItemList items;
  std::vector<uint16_t> outer;
  for (uint32_t f = 0; f < kBlocks; ++f) outer.push_back(BlockLabel(f));
  items.Offsets(kImage, kOuterStaging, 0, 0, outer);
  uint32_t j = 0;
  for (uint32_t f = 0; f < kBlocks; ++f) {
    const uint16_t own = BlockLabel(f);
    // Entries 0 to 9 by colour byte (block 16 has records 0 and 1 only: all name record 0); entries 10 and 11
    // repeat record 0, but block 16's entry 11 names its record 1; entry 12 is zero.
    std::vector<InitField> fields;
    for (uint16_t c = 0; c < 12; ++c) {
      uint16_t record = f < 16 ? (c < 10 ? c : 0) : (c == 11 ? 1 : 0);
      fields.push_back({InitField::kOffset, 0, uint16_t(2 * c), uint16_t(own + 1 + record), own});
    }
    fields.push_back({InitField::kConstant16, 0, 24, 0, 0});
    items.Record(labels[own], kBlockStaging - 0x1C * f, 26, uint16_t(1 + f), std::move(fields));
    for (uint32_t c = 0; c < Records(f); ++c, ++j) {
      items.Copy(labels[own + 1 + c], kFirstSource - kSourceStride * j, RecordLength(f, c));
    }
  }
  return items;
}

}  // namespace fighter_palette_table_detail

void FighterPaletteTable_FillLabels(uint8_t* base) {
  InitPair_FillTable(base, fighter_palette_table_detail::kLabels, fighter_palette_table_detail::Labels());
}

PPC_FUNC(FighterPaletteTable_Build) {
  using namespace fighter_palette_table_detail;
  static const table_recipe::ItemList items = Items();
  table_recipe::TableBuild build(ctx, base, addr::FighterPaletteTable_Build);
  FighterPaletteTable_FillLabels(base);
  build.Hooks(1);
  const uint32_t tables[1] = {kLabels};
  const uint32_t guards[1] = {kGuardWord};
  build.Items(tables, guards, items);
}

}  // namespace guest
