// The item table of the library animation set 3 unit (the master initialiser's 218th call).
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

PPC_FUNC(LibAnimSet3_FillTable) {
  startup_unit::FillTable(base, 0x83B48D48u,
                          startup_unit::Packed(0x84A941D0u, {{18}, {28, 2}, {24}, {148}, {24}, {100, 5}}));
}

}  // namespace guest
