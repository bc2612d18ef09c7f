// Three block tables of the unit at the master initialiser's 190th call.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

PPC_FUNC(Unit190_FillBlockTable2) {
  startup_unit::FillTable(base, 0x83B41F5Cu, Packed(0x84A74B20u, {{110}, {32}, {18}, {2, 2}, {86, 2}, {12, 16}}));
}

PPC_FUNC(Unit190_FillBlockTable3) {
  startup_unit::FillTable(base, 0x83B41FB8u, Packed(0x84A74A68u, {{58}, {14}, {16}, {20}, {14, 3}, {18}, {14}}));
}

PPC_FUNC(Unit190_FillBlockTable4) {
  startup_unit::FillTable(base, 0x83B41FDCu,
                          Packed(0x84A74838u, {{2}, {70, 4}, {18}, {12, 11}, {2}, {12, 6}, {14, 2}, {12, 2}}));
}

}  // namespace guest
