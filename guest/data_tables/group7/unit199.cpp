// The block table of the unit at the master initialiser's 199th call.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

// Stores the addresses of 40 blocks, laid end to end from 0x84A78438, in the unit's block table.
PPC_FUNC(Unit199_FillBlockTable) {
  // Each pair is a size and then a count, the reverse of the runs given to ExpandRuns, and a lone
  // number is a single block. Five blocks of 40 and two of 62 put block 7 at offset 324; it is 2
  // bytes long, so block 8 starts at 326.
  startup_unit::FillTable(base, 0x83B443C4u,
                          Packed(0x84A78438u, {{40, 5},
                                               {62, 2},
                                               {2},
                                               {14},
                                               {18},
                                               {24},
                                               {18},
                                               {24, 3},
                                               {2},
                                               {14},
                                               {18},
                                               {24},
                                               {18},
                                               {24, 3},
                                               {20},
                                               {12, 16}}));
}

}  // namespace guest
