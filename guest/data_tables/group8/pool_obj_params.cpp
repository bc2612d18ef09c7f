// The pool-object parameter unit (the master initialiser's 204th call): its two one-entry tables and its
// 544-byte block, all made by its filler and its block builder; the unit itself writes nothing.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

PPC_FUNC(PoolObjParams_Init) {
  static constexpr uint32_t kNested[] = {addr::PoolObjParams_CopyBlock};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::PoolObjParams_Init,
                           .frame = 0,
                           .filler = addr::PoolObjParams_FillTable,
                           .hook_calls = 1,
                           .nested = kNested});
}

}  // namespace guest
