// Module M8's routines that stand at no known guest address: the game reaches them only through the module's
// jump tables, whose contents are the executable's data. They run on the caller's frame, with A6 = the
// player, and are called directly where this program calls them.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest {

// The step switch by +0x05 that first waits out the hit freeze.
void M8_PausedStepDispatch(Caller& call, uint8_t* base);

// Entries of attacks: by strength, the strength special, the super move; the air attack's start (D0 = 0).
void M8_StrikeByStrengthEntry(Caller& call, uint8_t* base);
void M8_SpecialEntry88(Caller& call, uint8_t* base);
void M8_SuperEntry(Caller& call, uint8_t* base);
void M8_AirAttackStart(Caller& call, uint8_t* base);
void M8_Anim66Step(Caller& call, uint8_t* base);

// The leap at the opponent that rebounds off it, and the air steps.
void M8_LeapAtOpponentEntry(Caller& call, uint8_t* base);
void M8_ArcUntilContactStep(Caller& call, uint8_t* base);
void M8_ReboundStart(Caller& call, uint8_t* base);
void M8_AirFallStep(Caller& call, uint8_t* base);
void M8_AirLandStep(Caller& call, uint8_t* base);
void M8_MarkedFrameAdvance(Caller& call, uint8_t* base);

}  // namespace guest
