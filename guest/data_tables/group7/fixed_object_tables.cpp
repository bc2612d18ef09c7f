// The fixed-object tables unit: the select arrays of the fight's three fixed objects (ArcadeWorkRam +0xF00,
// +0xF80 and +0x1000), 32 item addresses each, and the 100 items of 16 or 128 bytes that they name.
#include "guest/data_tables/group7/fixed_object_tables.h"

#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace fixed_object_tables {

namespace {

using namespace data_tables;

// Lays 103 items end to end in one pool and builds them: three select arrays of 32 item addresses,
// then items 3 to 102 copied from templates. The address list is worked out once and kept; the
// item sizes, the shared-template test and the build all read it, so changing a run moves every
// later item. The runs must still end at kPoolEnd, from which the last item's size is measured.
const std::vector<uint32_t>& Items() {
  static const std::vector<uint32_t> items =
      data_tables::Packed(kPool,
                          data_tables::ExpandRuns({{3, 128}, {21, 16}, {12, 128}, {20, 16}, {12, 128}, {23, 16},
                                                   {12, 128}}));
  return items;
}

// The table entries that entries 0 to 31 of a select array take.
std::vector<uint16_t> ArrayEntries(uint16_t first, uint16_t repeat, uint16_t large, uint16_t tail, bool repeats) {
  // The first array gets entries 3 to 18, then 23 four times, 24 to 32 and 19 to 21: 16 + 4 + 9 +
  // 3 = 32 words, which fill its 128 bytes.
  std::vector<uint16_t> out;
  for (uint16_t j = 0; j < 16; ++j) out.push_back(uint16_t(first + j));
  for (uint16_t j = 0; j < 4; ++j) out.push_back(uint16_t(repeats ? repeat : repeat + j));
  for (uint16_t j = 0; j < 9; ++j) out.push_back(uint16_t(large + j));
  for (uint16_t j = 0; j < 3; ++j) out.push_back(uint16_t(tail + j));
  return out;
}

}  // namespace

uint32_t ItemSize(uint32_t k) { return k + 1 < kItems ? Items()[k + 1] - Items()[k] : kPoolEnd - Items()[k]; }

bool FromSharedTemplate(uint32_t k) {
  if (ItemSize(k) != 128 || k < 3) return false;
  for (const uint32_t own : {24u, 56u, 58u, 59u, 60u, 61u, 91u, 93u, 94u, 95u, 96u}) {
    if (k == own) return false;
  }
  return true;
}

const std::vector<uint32_t>& ItemAddresses() { return Items(); }

void Build(vela::PPCContext& ctx, uint8_t* base, std::span<const uint32_t> own_templates) {
  ItemList unit;
  const uint32_t temporaries[3] = {kArrayTemporary0, kArrayTemporary1, kArrayTemporary2};
  const std::vector<uint16_t> arrays[3] = {ArrayEntries(3, 23, 24, 19, true), ArrayEntries(36, 23, 56, 52, true),
                                      ArrayEntries(68, 84, 91, 88, false)};
  for (uint32_t a = 0; a < 3; ++a) unit.Guarded(Items()[a], temporaries[a], 128, AddressWords(arrays[a]));
  size_t own = 0;
  for (uint32_t k = 3; k < kItems; ++k) {
    // The index moves on only for items that do not share: items 3 to 24 take own templates 0 to
    // 21, items 25 to 35 take none, and item 36 takes 22. The span must hold 75 addresses, as the
    // index is not checked.
    const uint32_t source = FromSharedTemplate(k) ? kSharedTemplate : own_templates[own++];
    unit.Fixed(Items()[k], source, ItemSize(k));
  }
  const uint32_t tables[] = {kTable};
  const uint32_t guards[] = {kGuardWord};
  RunBuilder(ctx, base,
             {.builder = addr::FixedObjectTables_Init,
              .frame = 0,
              .filler = addr::FixedObjectTables_FillTable,
              .tables = tables,
              .guard_words = guards,
              .items = unit.items()});
}

}  // namespace fixed_object_tables

}  // namespace guest
