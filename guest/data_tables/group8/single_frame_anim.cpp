// The two one-entry tables of the single-frame animation unit (the master initialiser's 215th call): its
// sequence and the one block the sequence's frame shows.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

PPC_FUNC(SingleFrameAnim_FillBlockTable) {
  const uint32_t entries[1] = {0x84A91510u};
  startup_unit::FillTable(base, 0x83B488C4u, entries);
}

PPC_FUNC(SingleFrameAnim_FillTable) {
  const uint32_t entries[1] = {0x84A914F0u};
  startup_unit::FillTable(base, 0x83B488C8u, entries);
}

}  // namespace guest
