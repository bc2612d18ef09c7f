// The XAM system screens the game opens: the achievements screen of a signed-in user, the game-invite
// screen and the dirty-disc screen.
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

// The SDK's achievements-screen call: r3 user index; it passes 0 as the second argument (r4) and goes on to
// XamShowAchievementsUI. This host has no system screens, so the call succeeds (r3 = 0) and shows nothing.
PPC_FUNC(XamUi_ShowAchievements) {
  ctx.r4.u64 = 0;
  ctx.r3.u64 = 0;
}

// The game-invite screen: r3 user index, r4 the recipients (or 0), r5 their count, r6 a text (or 0). This host
// has no system screens: the call answers 0 for a user 0 to 3 (87, invalid parameter, above) and shows
// nothing.
PPC_FUNC(Console_XShowGameInviteUI) { ctx.r3.u64 = ctx.r3.u32 >= 4 ? 87 : 0; }

// The SDK's dirty-disc call: r3 user index. It shows the system's dirty-disc screen for the user, then
// launches no title, which on the console leaves the game for the dashboard.
PPC_FUNC(Sdk_ShowDirtyDiscError) {
  Caller call(ctx, base, addr::Sdk_ShowDirtyDiscError);
  StackFrame<0x60> frame(ctx, base);
  call(addr::XamShowDirtyDiscErrorUI, {ctx.r3.u32});
  call(addr::Console_XamLoaderLaunchTitle, {0, 0});
}

}  // namespace guest

namespace vela::imports {

// XamShowDirtyDiscErrorUI: r3 = the user index. This host has no system screens: the call shows nothing and
// returns.
PPC_FUNC(__imp__XamShowDirtyDiscErrorUI) {}

}  // namespace vela::imports
