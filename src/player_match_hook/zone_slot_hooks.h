// The game's store of its in-online-area flag and its player-match option routines. Entering and leaving the
// online area advance the accepted-invite transition and cancel the own player match; the player-match options
// always offer two public slots and no private one.
#pragma once

#include "runtime/vela/ppc/context.h"
#include "src/player_match_hook/session_bookkeeping.h"

namespace pugil::player_match {

void SetInOnlineZoneHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                         vela::PPCFunc* replaced);
// Hooks A to C run the game's routine and then force the slots; hook D forces them before its routine.
void ForceSlotsAfter(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced);
void ForceSlotsBefore(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced);

}  // namespace pugil::player_match
