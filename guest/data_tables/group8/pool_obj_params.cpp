// The pool-object parameter unit (the master initialiser's 204th call): its two one-entry tables and its
// 544-byte block, all made by its filler and its block builder; the unit itself writes nothing.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

PPC_FUNC(PoolObjParams_Init) {
  static const startup_unit::Unit unit = [] {
    startup_unit::Unit u;
    u.self = addr::PoolObjParams_Init;
    u.calls = {addr::PoolObjParams_FillTable, addr::DataInitHookPoint, addr::PoolObjParams_CopyBlock};
    return u;
  }();
  startup_unit::RunUnit(ctx, base, unit, addr::Console_memcpy);
}

}  // namespace guest
