// Module M7's routines that stand at no known guest address: the game reaches them only through the module's
// jump tables, whose contents are the executable's data. They run on the caller's frame, with A6 = the
// player, and are called directly where this program calls them.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest {

// Dispatch stubs: the state byte into D0.b (the rest of D0 kept), then the table's routine for it.
void M7_DispatchByKindA(Caller& call, uint8_t* base);
void M7_SubStateDispatchA(Caller& call, uint8_t* base);
void M7_SubStateDispatchB(Caller& call, uint8_t* base);
void M7_SubStateDispatchC(Caller& call, uint8_t* base);
void M7_SubStateDispatchD(Caller& call, uint8_t* base);
void M7_SubStateDispatchE(Caller& call, uint8_t* base);
void M7_SubStateDispatchF(Caller& call, uint8_t* base);

// The dash strike, the dive's flight and landing wait, the two shot moves and the strength shot's recovery.
void M7_DashStrikeEntry(Caller& call, uint8_t* base);
void M7_DiveFlightStep(Caller& call, uint8_t* base);
void M7_DiveLandingWait(Caller& call, uint8_t* base);
void M7_ShotEntryFixed(Caller& call, uint8_t* base);
void M7_ShotEntryByStrength(Caller& call, uint8_t* base);
void M7_ShotSpawnType9(Caller& call, uint8_t* base);
void M7_ShotSpawnType1(Caller& call, uint8_t* base);
void M7_ShotRecovery(Caller& call, uint8_t* base);

}  // namespace guest
