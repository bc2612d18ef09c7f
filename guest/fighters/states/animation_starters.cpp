// The table starter, which takes the fighter selector from D6, the two fixed starters of selectors 3 and 8,
// and the selector stubs in front of the starters that set the sub-index (zero, or the one the held
// direction and the facing give) before they run their starter.
#include "guest/core/call.h"
#include "guest/fighters/common/animation_start.h"
#include "guest/fighters/states/routines.h"

namespace guest {

// D6.w = selector x 4; the animation number is the low byte of D1, sign-extended into D1.w first.
PPC_FUNC(AnimStart_FromTable) {
  Arc arc(base);
  arc.SetDW(1, uint16_t(int16_t(arc.DBs(1))));
  fighters::StartAnimationAt(base, int32_t(arc.DWs(6)));
}

PPC_FUNC(AnimStart_Selector3) { fighters::StartAnimationAt(base, 4 * 3); }
PPC_FUNC(AnimStart_Selector8) { fighters::StartAnimationAt(base, 4 * 8); }
#define PUGIL_FACING_STUB(name, starter) \
  PPC_FUNC(name) { fighters::StartFacing(ctx, base, addr::name, addr::starter); }
#define PUGIL_FIRST_STUB(name, starter) \
  PPC_FUNC(name) { fighters::StartFirst(ctx, base, addr::name, addr::starter); }
PUGIL_FIRST_STUB(AnimStub_Selector1First, AnimStart_Selector1)
PUGIL_FIRST_STUB(AnimStub_Selector2First, AnimStart_Selector2)
PUGIL_FIRST_STUB(AnimStub_Selector3First, AnimStart_Selector3)
PUGIL_FACING_STUB(AnimStub_Selector5Facing, AnimStart_Selector5)
PUGIL_FIRST_STUB(AnimStub_Selector5First, AnimStart_Selector5)
PUGIL_FACING_STUB(AnimStub_Selector8Facing, AnimStart_Selector8)
PUGIL_FIRST_STUB(AnimStub_Selector9First, AnimStart_Selector9)
PUGIL_FIRST_STUB(AnimStub_Selector10First, AnimStart_Selector10)
PUGIL_FACING_STUB(AnimStub_Selector11Facing, AnimStart_Selector11)
PUGIL_FIRST_STUB(AnimStub_Selector12First, AnimStart_Selector12)
PUGIL_FACING_STUB(AnimStub_Selector13Facing, AnimStart_Selector13)
PUGIL_FIRST_STUB(AnimStub_Selector30First, AnimStart_Selector30)
PUGIL_FACING_STUB(AnimStub_TableFacing, AnimStart_FromTable)
#undef PUGIL_FACING_STUB
#undef PUGIL_FIRST_STUB

}  // namespace guest
