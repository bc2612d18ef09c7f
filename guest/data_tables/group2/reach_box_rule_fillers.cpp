// The pointer-table fillers of the two rule sets' `ReachBoxTable`s, `ReachBoxesRule0` and `ReachBoxesRule1`:
// one shape, a 32-byte head and 15 lists of the same sizes, at each table's own pool.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/group2/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

namespace reach_box_rules {

const std::vector<uint32_t>& PieceSizes() {
  static const std::vector<uint32_t> sizes = {32, 40, 32, 8, 32, 16, 120, 16, 8, 8, 8, 24, 40, 40, 24, 16};
  return sizes;
}

}  // namespace reach_box_rules

const PointerTable& ReachBoxesRule0Pointers() {
  static const PointerTable table{0x83B3D824u, Packed(0x84A43550u, reach_box_rules::PieceSizes())};
  return table;
}

const PointerTable& ReachBoxesRule1Pointers() {
  static const PointerTable table{0x83B3D864u, Packed(0x84A43748u, reach_box_rules::PieceSizes())};
  return table;
}

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(ReachBoxesRule0_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::ReachBoxesRule0Pointers());
}

PPC_FUNC(ReachBoxesRule1_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::ReachBoxesRule1Pointers());
}

}  // namespace guest
