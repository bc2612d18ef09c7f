// The table starter, which takes the fighter selector from D6, the two fixed starters of selectors 3 and 8,
// and the selector stubs in front of the starters that set the sub-index (zero, or the one the held
// direction and the facing give) before they run their starter.
#include "guest/core/call.h"
#include "guest/fighters/common/animation_start.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/states/routines.h"

namespace guest {

// D6.w = selector x 4; the animation number is the low byte of D1, sign-extended into D1.w first.
PPC_FUNC(AnimStart_FromTable) {
  Arc arc(base);
  arc.SetDW(1, uint16_t(int16_t(arc.DBs(1))));
  fighters::StartAnimationAt(base, int32_t(arc.DWs(6)));
}

PUGIL_FIGHTER_LEAF(AnimStart_Selector3, fighters::StartAnimationAt, 4 * 3)
PUGIL_FIGHTER_LEAF(AnimStart_Selector8, fighters::StartAnimationAt, 4 * 8)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector1First, fighters::StartFirst, addr::AnimStart_Selector1)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector2First, fighters::StartFirst, addr::AnimStart_Selector2)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector3First, fighters::StartFirst, addr::AnimStart_Selector3)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector5Facing, fighters::StartFacing, addr::AnimStart_Selector5)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector5First, fighters::StartFirst, addr::AnimStart_Selector5)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector8Facing, fighters::StartFacing, addr::AnimStart_Selector8)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector9First, fighters::StartFirst, addr::AnimStart_Selector9)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector10First, fighters::StartFirst, addr::AnimStart_Selector10)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector11Facing, fighters::StartFacing, addr::AnimStart_Selector11)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector12First, fighters::StartFirst, addr::AnimStart_Selector12)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector13Facing, fighters::StartFacing, addr::AnimStart_Selector13)
PUGIL_FIGHTER_ROUTINE(AnimStub_Selector30First, fighters::StartFirst, addr::AnimStart_Selector30)
PUGIL_FIGHTER_ROUTINE(AnimStub_TableFacing, fighters::StartFacing, addr::AnimStart_FromTable)

}  // namespace guest
