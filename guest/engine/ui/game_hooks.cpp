// The game hook table: sixteen words at 0x8480BD30, word 0 a data pointer and words 1 to 15 routines that the
// game installs during its user-interface set-up. Each forwarding routine continues in its slot's routine
// with every argument register unchanged, or returns a fixed default while the slot is empty.
#include <optional>

#include "guest/engine/engine_support.h"
#include "guest/engine/ui/routines.h"

namespace guest {

namespace game_hooks_detail {

constexpr uint32_t kGameHookTable = 0x8480BD30u;

// Tail call of slot `slot`; with an empty slot, r3 takes the default when there is one.
inline void Forward(vela::PPCContext& ctx, uint8_t* base, uint32_t slot, std::optional<uint32_t> empty_result) {
  const uint32_t target = vela::Load32(base, GA(kGameHookTable) + 4 * slot);
  if (target == 0) {
    if (empty_result) ctx.r3.u64 = *empty_result;
    return;
  }
  TailResolved(ctx, base, target);
}

}  // namespace game_hooks_detail

namespace ghd = game_hooks_detail;

PPC_FUNC(GameHook_Call1) { ghd::Forward(ctx, base, 1, std::nullopt); }
PPC_FUNC(GameHook_Call6) { ghd::Forward(ctx, base, 6, 1u); }
PPC_FUNC(GameHook_Call7) { ghd::Forward(ctx, base, 7, 0u); }
// Raises a user-interface script event: r3 the event name's hash, r4 and r5 its two arguments.
PPC_FUNC(CallRegisteredHook) { ghd::Forward(ctx, base, 10, std::nullopt); }
PPC_FUNC(GameHook_Call12) { ghd::Forward(ctx, base, 12, std::nullopt); }
PPC_FUNC(GameHook_Call14) { ghd::Forward(ctx, base, 14, std::nullopt); }
PPC_FUNC(GameHook_Call15) { ghd::Forward(ctx, base, 15, 0u); }

// The engine side's names for the same forwarding: hook word n of the engine hook table (from 0x8480BD34)
// is slot n + 1 of the table above.
PPC_FUNC(EngineHook_Call1) { ghd::Forward(ctx, base, 2, 0u); }
PPC_FUNC(EngineHook_Call2) { ghd::Forward(ctx, base, 3, std::nullopt); }
PPC_FUNC(EngineHook_Call3) { ghd::Forward(ctx, base, 4, std::nullopt); }
PPC_FUNC(EngineHook_Call4) { ghd::Forward(ctx, base, 5, 1u); }
PPC_FUNC(EngineHook_Call7) { ghd::Forward(ctx, base, 8, 0u); }
PPC_FUNC(EngineHook_Call8) { ghd::Forward(ctx, base, 9, std::nullopt); }
PPC_FUNC(EngineHook_Call10) { ghd::Forward(ctx, base, 11, std::nullopt); }
PPC_FUNC(EngineHook_Call12) { ghd::Forward(ctx, base, 13, 0u); }

}  // namespace guest
