// The 230-byte cell-block table of the select and versus screens: two offset tables of 16 entries (index j
// names blocks 4 + 2j and 5 + 2j), then 34 blocks of 4-byte cells copied from the executable's read-only data.
#include <cstdint>
#include <vector>

#include "guest/data_tables/group4/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace cell_block_tables_detail {

inline constexpr uint32_t kItems = 36;
inline constexpr uint32_t kIndexes = 16;

struct CellBlockMember {
  uint32_t self;
  uint32_t filler;
  uint32_t labels;
  uint32_t image;
  uint32_t block_length;
  uint32_t staging0;  // item 0's scratch (bit 0x1)
  uint32_t staging1;  // item 1's scratch (bit 0x2)
  uint32_t guard_word;
  uint32_t block2_source;
  uint32_t block3_source;
  uint32_t block4_source;  // block k >= 4 from here - stride (k - 4)
  uint32_t source_stride;
};

constexpr CellBlockMember kTable230{addr::CellBlockTable230_Build, addr::PaletteBlocksB_FillPointers, 0x83B3EEBCu,
                                    0x84A5ABB8u, 230, 0x84A5CAA4u, 0x84A5CA84u, 0x84A5CAC4u,
                                    0x820BCAD8u, 0x820A7918u, 0x820BC9F0u, 232};

// The labels its filler stores: the two offset tables, then the blocks back to back.
std::vector<uint32_t> Labels(const CellBlockMember& m) {
  std::vector<uint32_t> labels = {m.image, m.image + 32};
  for (uint32_t k = 2; k < kItems; ++k) labels.push_back(m.image + 64 + m.block_length * (k - 2));
  return labels;
}

uint32_t Source(const CellBlockMember& m, uint32_t k) {
  if (k == 2) return m.block2_source;
  if (k == 3) return m.block3_source;
  return m.block4_source - m.source_stride * (k - 4);
}

data_tables::ItemList Items(const CellBlockMember& m) {
  const std::vector<uint32_t> labels = Labels(m);
  std::vector<uint16_t> first, second;
  for (uint16_t j = 0; j < kIndexes; ++j) {
    first.push_back(uint16_t(4 + 2 * j));
    second.push_back(uint16_t(5 + 2 * j));
  }
  data_tables::ItemList items;
  items.Offsets(labels[0], m.staging0, 0, 0, first);
  items.Offsets(labels[1], m.staging1, 1, 1, second);
  for (uint32_t k = 2; k < kItems; ++k) items.Fixed(labels[k], Source(m, k), m.block_length);
  return items;
}

void Build(vela::PPCContext& ctx, uint8_t* base, const CellBlockMember& m, const data_tables::ItemList& items) {
  const uint32_t tables[1] = {m.labels};
  const uint32_t guards[1] = {m.guard_word};
  data_tables::RunBuilder(ctx, base,
                          {.builder = m.self,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = m.filler,
                           .hook_calls = 1,
                           .tables = tables,
                           .guard_words = guards,
                           .items = items.items()});
}

}  // namespace cell_block_tables_detail

PPC_FUNC(CellBlockTable230_Build) {
  using namespace cell_block_tables_detail;
  static const data_tables::ItemList items = Items(kTable230);
  Build(ctx, base, kTable230, items);
}

}  // namespace guest
