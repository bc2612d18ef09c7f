// Module 9's routines that no list places: the dispatch stubs and steps of its step tables whose entries
// the game's data fixes, run by their callers on the caller's own frame.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::m9 {

// Dispatch stubs: a state byte of the player into D0.b and the entry of the stub's table.
void M9_StepsWithFreezeCopy(Caller& call, uint8_t* base);  // the hit stop copied to +0x8A first
void M9_StepsA(Caller& call, uint8_t* base);
void M9_StepsB(Caller& call, uint8_t* base);
void M9_StepsC(Caller& call, uint8_t* base);
void M9_StepsD(Caller& call, uint8_t* base);
void M9_StepsE(Caller& call, uint8_t* base);
void M9_StepsF(Caller& call, uint8_t* base);
void M9_StepsG(Caller& call, uint8_t* base);
void M9_StepsH(Caller& call, uint8_t* base);
void M9_DispatchBySubIndexA(Caller& call, uint8_t* base);
void M9_DispatchBySubIndexB(Caller& call, uint8_t* base);

// Common per-frame steps.
void M9_StepUntilCodeClear(Caller& call, uint8_t* base);
void M9_StepUntilImageWord(Caller& call, uint8_t* base);

// Strikes and throw attempts.
void M9_AirAttackEntry(Caller& call, uint8_t* base);
void M9_ThrowOrMediumEntry(Caller& call, uint8_t* base);
void M9_ThrowOrHeavyEntry(Caller& call, uint8_t* base);
void M9_Strike68Entry(Caller& call, uint8_t* base);
void M9_Strike72Entry(Caller& call, uint8_t* base);

// Projectile, lunge, hop, dash and rush.
void M9_ProjectileStep(Caller& call, uint8_t* base);
void M9_LungeEntry(Caller& call, uint8_t* base);
void M9_LungeStep(Caller& call, uint8_t* base);
void M9_HopLaunchStep(Caller& call, uint8_t* base);
void M9_AirStepUntilLanding(Caller& call, uint8_t* base);
void M9_DashEntry(Caller& call, uint8_t* base);
void M9_DashStepA(Caller& call, uint8_t* base);
void M9_DashStepB(Caller& call, uint8_t* base);
bool M9_DashStopTest(uint8_t* base);  // D1 = FR = the answer, FA = 0
void M9_DashBrakeStart(Caller& call, uint8_t* base);
void M9_RushEntry(Caller& call, uint8_t* base);
void M9_RushStep(Caller& call, uint8_t* base);
void M9_BrakeUntilEnd(Caller& call, uint8_t* base);

// The super's entry, flash wait, brake phase and step to the next segment.
void M9_SuperEntry(Caller& call, uint8_t* base);
void M9_SuperFlashWait(Caller& call, uint8_t* base);
void M9_SuperBrakeStep(Caller& call, uint8_t* base);
void M9_SuperNextSegment(Caller& call, uint8_t* base);

}  // namespace guest::m9
