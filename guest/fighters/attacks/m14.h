// Module 14's attack program: routines that the game reaches only through its jump tables, whose entries the
// executable's data holds. They are written as routines of the area that their callers call directly, on the
// caller's own Caller: the player in A6, arguments and answers in the arcade registers. File F16 calls
// M14_RideOpponent this way too. The spawning move's release step, M14_SpawnRelease, stands in the attacks
// list at its address.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::m14 {

// The attack state, the attack selection and the module's switches.
void M14_AttackState(Caller& call, uint8_t* base);
void M14_AttackSelect(Caller& call, uint8_t* base);
void M14_SubStepDispatchA(Caller& call, uint8_t* base);
void M14_StepsA(Caller& call, uint8_t* base);
void M14_StepsB(Caller& call, uint8_t* base);
void M14_StepsC(Caller& call, uint8_t* base);
void M14_StepsD(Caller& call, uint8_t* base);
void M14_StepsE(Caller& call, uint8_t* base);
void M14_StepsF(Caller& call, uint8_t* base);
void M14_StepsG(Caller& call, uint8_t* base);
void M14_SubStepDispatchB(Caller& call, uint8_t* base);
void M14_SubStepDispatchC(Caller& call, uint8_t* base);
void M14_StepsH(Caller& call, uint8_t* base);
void M14_DispatchByStrengthA(Caller& call, uint8_t* base);
void M14_DispatchByStrengthB(Caller& call, uint8_t* base);
void M14_StepsI(Caller& call, uint8_t* base);
void M14_DispatchByKind(Caller& call, uint8_t* base);
void M14_DispatchSpecialKind(Caller& call, uint8_t* base);
void M14_StrengthEntryA(Caller& call, uint8_t* base);
void M14_StrengthEntryB(Caller& call, uint8_t* base);
void M14_StepsJ(Caller& call, uint8_t* base);
void M14_StepsK(Caller& call, uint8_t* base);

// The shared steps.
void M14_StepUntilEnd(Caller& call, uint8_t* base);
void M14_RepeatCountStep(Caller& call, uint8_t* base);
void M14_ChainStep(Caller& call, uint8_t* base);

// Air attacks, the punch and kick start and the slide.
void M14_AirPunchLight(Caller& call, uint8_t* base);
void M14_AirPunchMedium(Caller& call, uint8_t* base);
void M14_AirPunchHeavy(Caller& call, uint8_t* base);
void M14_AirKickLight(Caller& call, uint8_t* base);
void M14_AirKickMedium(Caller& call, uint8_t* base);
void M14_AirKickHeavy(Caller& call, uint8_t* base);
void M14_PunchKickStart(Caller& call, uint8_t* base);
void M14_SlideStart(Caller& call, uint8_t* base);
void M14_Slide(Caller& call, uint8_t* base);

// Close attacks and throws.
void M14_MediumPunchOrThrow(Caller& call, uint8_t* base);
void M14_HeavyPunchOrThrow(Caller& call, uint8_t* base);
void M14_MediumKickOrThrow(Caller& call, uint8_t* base);
void M14_HeavyKickOrThrow(Caller& call, uint8_t* base);
void M14_PunchThrowStart(Caller& call, uint8_t* base);
void M14_KickThrowStart(Caller& call, uint8_t* base);
void M14_PunchThrowRelease(Caller& call, uint8_t* base);
// The kick throw's step, which file F16's special moves call too (they name it Player_HoldAtOpponent).
void M14_RideOpponent(Caller& call, uint8_t* base);

// The spawning move and the rapid strike.
void M14_SpawnStart(Caller& call, uint8_t* base);
void M14_RapidStart(Caller& call, uint8_t* base);
void M14_RapidLoop(Caller& call, uint8_t* base);

// The leaps and the super move.
void M14_LeapAStart(Caller& call, uint8_t* base);
void M14_LeapALaunch(Caller& call, uint8_t* base);
void M14_LeapBStart(Caller& call, uint8_t* base);
void M14_LeapBBounce(Caller& call, uint8_t* base);
void M14_LeapBRecover(Caller& call, uint8_t* base);
void M14_SuperStart(Caller& call, uint8_t* base);
void M14_SuperLeapTwo(Caller& call, uint8_t* base);
void M14_SuperLeapThree(Caller& call, uint8_t* base);
void M14_FallToLandingA(Caller& call, uint8_t* base);
void M14_FallToLandingB(Caller& call, uint8_t* base);

}  // namespace guest::m14
