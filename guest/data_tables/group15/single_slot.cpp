// The single slot: a one-entry table holding the address of the four bytes just before the element-list
// image. Nothing writes the slot here.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::single_slot {

const PointerTable& Pointers() {
  static const PointerTable table{0x83B65080u, {0x84BB6F14u}};
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::SingleSlot_Build;
    u.filler = addr::SingleSlot_FillTable;
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::single_slot

namespace guest {

PPC_FUNC(SingleSlot_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::single_slot::Pointers());
}

PPC_FUNC(SingleSlot_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::single_slot::Unit()); }

}  // namespace guest
