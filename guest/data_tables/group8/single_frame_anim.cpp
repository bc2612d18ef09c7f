// The two one-entry tables of the single-frame animation unit (the master initialiser's 215th call): its
// sequence and the one block the sequence's frame shows.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

PPC_FUNC(SingleFrameAnim_FillBlockTable) {
  const uint32_t entries[1] = {0x84A91510u};
  InitPair_FillTable(base, 0x83B488C4u, entries);
}

PPC_FUNC(SingleFrameAnim_FillTable) {
  const uint32_t entries[1] = {0x84A914F0u};
  InitPair_FillTable(base, 0x83B488C8u, entries);
}

}  // namespace guest
