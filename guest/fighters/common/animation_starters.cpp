// The fixed-selector animation starters: one copy of the starter for each of eighteen fighter selectors,
// reading its own entry of the animation table, each with an entry that starts at the pose the facing bytes
// give and one that starts at the first list entry; and the first-entry routine of the generic starter.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/animation_start.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace animation_starters_detail {

// The starter of `selector`.
void Start(uint8_t* base, uint32_t selector) { fighters::StartAnimationAt(base, int32_t(4 * selector)); }

using fighters::StartFacing;
using fighters::StartFirst;

}  // namespace animation_starters_detail

PPC_FUNC(AnimStart_FirstFromTable) {
  animation_starters_detail::StartFirst(ctx, base, addr::AnimStart_FirstFromTable, addr::AnimStart_FromTable);
}

#define PUGIL_STARTER(k) \
  PPC_FUNC(AnimStart_Selector##k) { animation_starters_detail::Start(base, k); }
#define PUGIL_FACING(k)                                                                               \
  PPC_FUNC(AnimStart_FacingSel##k) {                                                                  \
    animation_starters_detail::StartFacing(ctx, base, addr::AnimStart_FacingSel##k, addr::AnimStart_Selector##k); \
  }
#define PUGIL_FIRST(k)                                                                               \
  PPC_FUNC(AnimStart_FirstSel##k) {                                                                  \
    animation_starters_detail::StartFirst(ctx, base, addr::AnimStart_FirstSel##k, addr::AnimStart_Selector##k); \
  }
PUGIL_STARTER(0)
PUGIL_STARTER(1)
PUGIL_STARTER(2)
PUGIL_STARTER(4)
PUGIL_STARTER(5)
PUGIL_STARTER(6)
PUGIL_STARTER(7)
PUGIL_STARTER(9)
PUGIL_STARTER(10)
PUGIL_STARTER(11)
PUGIL_STARTER(12)
PUGIL_STARTER(13)
PUGIL_STARTER(14)
PUGIL_STARTER(15)
PUGIL_STARTER(16)
PUGIL_STARTER(30)
PUGIL_FACING(0)
PUGIL_FACING(1)
PUGIL_FACING(2)
PUGIL_FACING(3)
PUGIL_FACING(4)
PUGIL_FACING(6)
PUGIL_FACING(7)
PUGIL_FACING(9)
PUGIL_FACING(10)
PUGIL_FACING(12)
PUGIL_FACING(14)
PUGIL_FACING(15)
PUGIL_FACING(16)
PUGIL_FACING(30)
PUGIL_FIRST(0)
PUGIL_FIRST(4)
PUGIL_FIRST(6)
PUGIL_FIRST(7)
PUGIL_FIRST(8)
PUGIL_FIRST(11)
PUGIL_FIRST(13)
PUGIL_FIRST(14)
PUGIL_FIRST(15)
PUGIL_FIRST(16)
#undef PUGIL_STARTER
#undef PUGIL_FACING
#undef PUGIL_FIRST

}  // namespace guest
