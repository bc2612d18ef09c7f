/*
 * Passes the guest's swap call to the kernel routine, then runs OnGuestPresent.
 */
#include "src/present_hook.h"

#include "runtime/vela/kernel/vd_swap.h"
#include "src/window_host.h"

namespace pugil {

PPC_FUNC(VdSwapHook) {
  vela::kernel::xboxkrnl::VdSwapFromGuest(ctx, base);
  OnGuestPresent(base);
}

}  // namespace pugil
