// The XAM system screens the game opens: the achievements screen of a signed-in user and the game-invite
// screen.
#include "guest/console/kernel/routines.h"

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

}  // namespace guest
