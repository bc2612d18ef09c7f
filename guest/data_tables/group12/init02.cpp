// The second initialiser: a list of sixteen 4-byte frames and the sixteen 32-byte blocks they index, two
// plain copies of read-only data with no guard.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init02 {

inline constexpr uint32_t kTable = 0x83B50F04u;
inline constexpr uint32_t kItems[] = {0x84AC8B38u, 0x84AC8B78u};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init02;
    u.frame = 96;
    u.filler = addr::DataTables7_Init02_Fill1;
    u.hook_calls = 1;
    u.Fixed(kItems[0], 0x820D85C0u, 64);
    u.Fixed(kItems[1], 0x820D83C0u, 512);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::seventh::init02

namespace guest {

namespace i02 = data_tables::seventh::init02;

PPC_FUNC(DataTables7_Init02_Fill1) { InitPair_FillTable(base, i02::kTable, i02::kItems); }
PPC_FUNC(DataTables7_Init02) { data_tables::RunStartupUnit(ctx, base, i02::Unit()); }

}  // namespace guest
