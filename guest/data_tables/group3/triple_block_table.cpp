// The three-block table: three blocks of 64, 160 and 352 bytes copied from the executable's read-only data.
// Nothing of the arcade program reads it; it is built all the same, at its fixed place.
#include <cstdint>

#include "guest/data_tables/group3/label_fillers.h"
#include "guest/data_tables/group3/routines.h"
#include "guest/data_tables/table_recipe.h"

namespace guest {

namespace triple_block_table_detail {

inline constexpr uint32_t kLabels = 0x83B3E914u;
inline constexpr uint32_t kItems[3] = {0x84A51340u, 0x84A51380u, 0x84A51420u};

}  // namespace triple_block_table_detail

void TripleBlockTable_FillLabels(uint8_t* base) {
  using namespace triple_block_table_detail;
  InitPair_FillTable(base, kLabels, kItems);
}

PPC_FUNC(TripleBlockTable_Build) {
  using namespace triple_block_table_detail;
  static const table_recipe::ItemList items = [] {
    table_recipe::ItemList list;
    list.Copy(kItems[0], 0x820B22B0u, 64);
    list.Copy(kItems[1], 0x820B2210u, 160);
    list.Copy(kItems[2], 0x820B20B0u, 352);
    return list;
  }();
  table_recipe::TableBuild build(ctx, base, addr::TripleBlockTable_Build);
  TripleBlockTable_FillLabels(base);
  build.Hooks(1);
  build.Items({}, {}, items);
}

}  // namespace guest
