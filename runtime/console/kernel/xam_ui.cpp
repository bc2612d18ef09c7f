// The XAM system screens the game opens: the achievements screen of a signed-in user.
#include "guest/console/kernel/routines.h"

namespace guest {

// The SDK's achievements-screen call: r3 user index; it passes 0 as the second argument (r4) and goes on to
// XamShowAchievementsUI. This host has no system screens, so the call succeeds (r3 = 0) and shows nothing.
PPC_FUNC(XamUi_ShowAchievements) {
  ctx.r4.u64 = 0;
  ctx.r3.u64 = 0;
}

}  // namespace guest
