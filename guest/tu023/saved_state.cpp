// The Title Update's save and restore of the fight state: the release routines' rows, each at its image B
// place, and the per-side flag bytes of special-move file F12 copied last.
#include "guest/tu023/saved_state.h"

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/tu023/routines.h"

namespace guest {

namespace tu023 {

namespace {

constexpr netplay_snapshot::Row kAddedRows[] = {
    {0x299FDu, F12SideFlags, 2, 1, 1},
};

}  // namespace

const netplay_snapshot::Layout& SavedStateLayout() {
  static const netplay_snapshot::Layout layout{netplay_snapshot::ReleaseRows(), kAddedRows,
                                               kGridFillFlagOffset};
  return layout;
}

// Both stand where image B's calls to the release routines arrive, so they call from there.
PPC_FUNC(NetplayState_Save) {
  Caller call(ctx, base, addr::NetplaySnapshot_Save);
  StackFrame<0x60> frame(ctx, base);
  netplay_snapshot::Save(call, base, ctx.r3.u32, SavedStateLayout());
}

PPC_FUNC(GameState_Restore) {
  Caller call(ctx, base, addr::NetplaySnapshot_Load);
  StackFrame<0x60> frame(ctx, base);
  netplay_snapshot::Load(call, base, ctx.r3.u32, SavedStateLayout());
}

}  // namespace tu023

}  // namespace guest
