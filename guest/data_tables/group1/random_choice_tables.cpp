// The five random-choice tables of 128 bytes (`RandomChoiceTablePointers`).
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Copies five 128-byte read-only tables into one run of guest memory and publishes their addresses
// through a pointer table. The pool address and table size are used both here and in `Unit`, and
// the two must agree.
const PointerTable& RandomChoiceTablePointers() {
  static const PointerTable table{0x83B3D668u, Packed(0x84A40688u, std::vector<uint32_t>(5, 0x80))};
  return table;
}

void RandomChoiceTables_InitPointers(uint8_t* base) { FillPointers(base, RandomChoiceTablePointers()); }

namespace random_choice_tables {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::RandomChoiceTables_Init;
    u.frame = 0x70;
    u.host_filler = &RandomChoiceTables_InitPointers;
    // Destinations go up while sources go down by the same step: table 4 is copied from 0x820A7A40
    // to 0x84A40888.
    for (uint32_t k = 0; k < 5; ++k) u.Fixed(0x84A40688u + 0x80u * k, 0x820A7C40u - 0x80u * k, 0x80);
    return u;
  }();
  return unit;
}

}  // namespace random_choice_tables

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(RandomChoiceTables_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::random_choice_tables::Unit()); }

}  // namespace guest
