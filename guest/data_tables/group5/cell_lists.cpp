// The cell lists of the select, versus and fight set-up screens: two tables of 16 lists, chosen by a work RAM
// word, and one single list, copied from the executable's read-only data behind a four-entry table whose last
// entry repeats its first.
#include <cstdint>

#include "guest/core/init_pair.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace cell_lists_detail {

inline constexpr uint32_t CellListTable = 0x83B3EE1Cu;
inline constexpr uint32_t kTable0 = 0x84A58E50u;
inline constexpr uint32_t kTable1 = 0x84A58F50u;
inline constexpr uint32_t kSingleList = 0x84A59050u;

const uint32_t kEntries[] = {kTable0, kTable1, kSingleList, kTable0};
const uint32_t kTables[] = {CellListTable};

const InitItem kItems[] = {
    data_tables::CopyItem(kTable0, 0x820B9138u, 256),
    data_tables::CopyItem(kTable1, 0x820B9038u, 256),
    data_tables::CopyItem(kSingleList, 0x820B9028u, 16),
};

}  // namespace cell_lists_detail

PPC_FUNC(CellLists_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, cell_lists_detail::CellListTable, cell_lists_detail::kEntries);
}

PPC_FUNC(CellLists_Build) {
  using namespace cell_lists_detail;
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::CellLists_Build,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = addr::CellLists_FillPointers,
                           .hook_calls = 2,
                           .tables = kTables,
                           .items = kItems});
}

}  // namespace guest
