// Two block tables of the unit at the master initialiser's 194th call.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

PPC_FUNC(Unit194_FillBlockTable1) { startup_unit::FillTable(base, 0x83B43330u, Packed(0x84A76AD8u, {{202, 6}})); }

PPC_FUNC(Unit194_FillBlockTable3) {
  startup_unit::FillTable(base, 0x83B43360u,
                          Packed(0x84A76710u, {{18, 2}, {22, 2}, {14, 4}, {10, 2}, {22, 2}, {38, 4}}));
}

}  // namespace guest
