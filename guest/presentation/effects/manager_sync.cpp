// The effect manager's idle token, which a thread takes while it works on a manager that a worker may step,
// and the deferred releases: the emitters of the instances released while the worker owned the manager.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/presentation/effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effects_manager_sync {
constexpr uint32_t kIdleToken = 8, kDeferredCount = 20, kDeferred = 24;
constexpr uint32_t kInstanceSlotCount = 12, kInstanceSlots = 20;
}  // namespace effects_manager_sync

PPC_FUNC(EffectManager_WaitIdle) {
  Caller call(ctx, base, addr::EffectManager_WaitIdle);
  call.Tail(addr::Sema_Wait, {ctx.r3.u32 + effects_manager_sync::kIdleToken});
}

PPC_FUNC(EffectManager_SignalIdle) {
  Caller call(ctx, base, addr::EffectManager_SignalIdle);
  call.Tail(addr::Sema_Release, {ctx.r3.u32 + effects_manager_sync::kIdleToken});
}

PPC_FUNC(EffectManager_FlushDeferred) {
  namespace ms = effects_manager_sync;
  Caller call(ctx, base, addr::EffectManager_FlushDeferred);
  const uint32_t manager = ctx.r3.u32;
  auto count = [&] { return int32_t(vela::Load32(base, manager + ms::kDeferredCount)); };
  if (count() == 0) return;
  for (int32_t k = 0; k < count(); ++k) {
    const uint32_t entry = manager + ms::kDeferred + 4 * uint32_t(k);
    const uint32_t instance = vela::Load32(base, entry);
    vela::Store32(base, entry, 0);
    for (int32_t q = 0; q < int32_t(vela::Load32(base, instance + ms::kInstanceSlotCount)); ++q) {
      const uint32_t emitter = vela::Load32(base, instance + ms::kInstanceSlots + 4 * uint32_t(q));
      if (emitter != 0) call(addr::Emitter_Destroy, {emitter, manager});
    }
  }
  vela::Store32(base, manager + ms::kDeferredCount, 0);
}

}  // namespace guest
