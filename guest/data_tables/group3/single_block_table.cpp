// The single-block table: one 32-byte block copied from the executable's read-only data. Nothing of the
// arcade program reads it; it is built all the same, at its fixed place.
#include <cstdint>

#include "guest/data_tables/group3/label_fillers.h"
#include "guest/data_tables/group3/routines.h"
#include "guest/data_tables/table_recipe.h"

namespace guest {

namespace single_block_table_detail {

inline constexpr uint32_t kLabels = 0x83B3EDCCu;
inline constexpr uint32_t kItems[1] = {0x84A58560u};

}  // namespace single_block_table_detail

void SingleBlockTable_FillLabels(uint8_t* base) {
  using namespace single_block_table_detail;
  InitPair_FillTable(base, kLabels, kItems);
}

PPC_FUNC(SingleBlockTable_Build) {
  using namespace single_block_table_detail;
  static const table_recipe::ItemList items = [] {
    table_recipe::ItemList list;
    list.Copy(kItems[0], 0x820B9008u, 32);
    return list;
  }();
  table_recipe::TableBuild build(ctx, base, addr::SingleBlockTable_Build);
  SingleBlockTable_FillLabels(base);
  build.Hooks(1);
  build.Items({}, {}, items);
}

}  // namespace guest
