// The Title Update's save and restore of the fight state: the release routines' rows, each at its image B
// place, and the per-side flag bytes of special-move file F12 copied last. The console's save leaves the
// grid-fill flag byte's slot as it was while its restore reads it back, so a rollback load would give that flag
// a byte no save wrote; both store it here, as the release routines do.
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
  static const netplay_snapshot::Layout layout{netplay_snapshot::ReleaseRows(), kAddedRows};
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
