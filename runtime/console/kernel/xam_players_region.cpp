// The console's players list that the game's menus open, and the game region they ask for.
#include "guest/console/kernel/routines.h"

namespace vela::imports {

// XamShowPlayersUI: r3 = the user index. This host has no system screens: the call succeeds (r3 = 0) and shows
// nothing.
PPC_FUNC(__imp__XamShowPlayersUI) { ctx.r3.u64 = 0; }

// XGetGameRegion: no arguments; r3 = the console's game region. The port's copy of the game plays in every
// region, which is the code 0xFF.
PPC_FUNC(__imp__XGetGameRegion) { ctx.r3.u64 = 0xFF; }

}  // namespace vela::imports
