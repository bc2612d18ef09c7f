// The console's sign-in screen that the game opens when a user must sign in.
#include "guest/console/kernel/routines.h"

namespace vela::imports {

// XamShowSigninUI: r3 = the number of panes, r4 = flags (2 asks for an online profile). The port signs its
// users in through its own online service and this host has no system screens: the call succeeds (r3 = 0)
// and shows nothing.
PPC_FUNC(__imp__XamShowSigninUI) { ctx.r3.u64 = 0; }

}  // namespace vela::imports
