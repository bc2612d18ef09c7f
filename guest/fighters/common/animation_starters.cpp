// The fixed-selector animation starters: one copy of the starter for each of eighteen fighter selectors,
// reading its own entry of the animation table, each with an entry that starts at the pose the facing bytes
// give and one that starts at the first list entry; and the first-entry routine of the generic starter.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/animation_start.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace animation_starters_detail {

// The starter of `selector`.
void Start(uint8_t* base, uint32_t selector) { fighters::StartAnimationAt(base, int32_t(4 * selector)); }

}  // namespace animation_starters_detail

// The second argument is the handler, and any argument after it is handed on to that handler. A
// selector entry passes its number, which Start turns into a byte offset of four per table entry,
// so selector 16 reads the long at offset 64. The facing and first entries pass a starter's
// address instead: they set only D0 (and D2 for facing), then call it. D1.w must therefore already
// hold the animation when any of them is entered. The set is uneven: selector 5 has only its
// starter here, and selector 30 has a facing entry but no first one.
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstFromTable, fighters::StartFirst, addr::AnimStart_FromTable)
PUGIL_FIGHTER_LEAF(AnimStart_Selector0, animation_starters_detail::Start, 0)
PUGIL_FIGHTER_LEAF(AnimStart_Selector1, animation_starters_detail::Start, 1)
PUGIL_FIGHTER_LEAF(AnimStart_Selector2, animation_starters_detail::Start, 2)
PUGIL_FIGHTER_LEAF(AnimStart_Selector4, animation_starters_detail::Start, 4)
PUGIL_FIGHTER_LEAF(AnimStart_Selector5, animation_starters_detail::Start, 5)
PUGIL_FIGHTER_LEAF(AnimStart_Selector6, animation_starters_detail::Start, 6)
PUGIL_FIGHTER_LEAF(AnimStart_Selector7, animation_starters_detail::Start, 7)
PUGIL_FIGHTER_LEAF(AnimStart_Selector9, animation_starters_detail::Start, 9)
PUGIL_FIGHTER_LEAF(AnimStart_Selector10, animation_starters_detail::Start, 10)
PUGIL_FIGHTER_LEAF(AnimStart_Selector11, animation_starters_detail::Start, 11)
PUGIL_FIGHTER_LEAF(AnimStart_Selector12, animation_starters_detail::Start, 12)
PUGIL_FIGHTER_LEAF(AnimStart_Selector13, animation_starters_detail::Start, 13)
PUGIL_FIGHTER_LEAF(AnimStart_Selector14, animation_starters_detail::Start, 14)
PUGIL_FIGHTER_LEAF(AnimStart_Selector15, animation_starters_detail::Start, 15)
PUGIL_FIGHTER_LEAF(AnimStart_Selector16, animation_starters_detail::Start, 16)
PUGIL_FIGHTER_LEAF(AnimStart_Selector30, animation_starters_detail::Start, 30)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel0, fighters::StartFacing, addr::AnimStart_Selector0)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel1, fighters::StartFacing, addr::AnimStart_Selector1)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel2, fighters::StartFacing, addr::AnimStart_Selector2)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel3, fighters::StartFacing, addr::AnimStart_Selector3)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel4, fighters::StartFacing, addr::AnimStart_Selector4)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel6, fighters::StartFacing, addr::AnimStart_Selector6)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel7, fighters::StartFacing, addr::AnimStart_Selector7)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel9, fighters::StartFacing, addr::AnimStart_Selector9)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel10, fighters::StartFacing, addr::AnimStart_Selector10)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel12, fighters::StartFacing, addr::AnimStart_Selector12)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel14, fighters::StartFacing, addr::AnimStart_Selector14)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel15, fighters::StartFacing, addr::AnimStart_Selector15)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel16, fighters::StartFacing, addr::AnimStart_Selector16)
PUGIL_FIGHTER_ROUTINE(AnimStart_FacingSel30, fighters::StartFacing, addr::AnimStart_Selector30)
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstSel0, fighters::StartFirst, addr::AnimStart_Selector0)
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstSel4, fighters::StartFirst, addr::AnimStart_Selector4)
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstSel6, fighters::StartFirst, addr::AnimStart_Selector6)
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstSel7, fighters::StartFirst, addr::AnimStart_Selector7)
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstSel8, fighters::StartFirst, addr::AnimStart_Selector8)
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstSel11, fighters::StartFirst, addr::AnimStart_Selector11)
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstSel13, fighters::StartFirst, addr::AnimStart_Selector13)
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstSel14, fighters::StartFirst, addr::AnimStart_Selector14)
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstSel15, fighters::StartFirst, addr::AnimStart_Selector15)
PUGIL_FIGHTER_ROUTINE(AnimStart_FirstSel16, fighters::StartFirst, addr::AnimStart_Selector16)

}  // namespace guest
