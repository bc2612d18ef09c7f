/*
 * Puts hooks into the guest function table and forwards calls to the routines they displaced.
 */
#include "src/guest_hooks.h"

namespace pugil {

void CallReplacedRoutine(vela::PPCFunc* replaced, uint32_t address, vela::PPCContext& ctx, uint8_t* base) {
  if (replaced) {
    replaced(ctx, base);
    return;
  }
  ctx.unresolved_target = address;
  vela::ResolveIndirectFunction(ctx, base);
}

void PlaceGuestHook(uint8_t* base, uint32_t address, vela::PPCFunc* entry, std::atomic<vela::PPCFunc*>& replaced) {
  vela::PPCFunc* previous = vela::RegisterHook(base, address, entry);
  // Storing the hook's own entry here would make it call itself endlessly.
  if (previous != entry) replaced.store(previous, std::memory_order_release);
}

}  // namespace pugil
