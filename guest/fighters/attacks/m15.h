// Module 15, the hidden boss's move program. Most of its routines the game reaches only through its jump
// tables, whose entries the executable's data holds: they are written as routines of the area that their
// callers call directly, on the caller's own Caller (the player in A6, arguments and answers in the arcade
// registers). The routines with an address of their own stand in the attacks list (M15_SpawnCompanion,
// M15_ArrivalBegin, M15_ProjectileRelease, M15_AirProjectileRelease, M15_AirProjectileReleaseB,
// M15_StartOwnerPose, M15_AirSpecialCheck, M15_AirSpinStart, M15_ArrivalSequence), and the attack state
// stands where the game's per-fighter table of the attack state places it.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::m15 {

// The module's switches (its attack state, M15_AttackState, is placed where the attack state's per-fighter
// table says, and is declared with the attacks list).
void M15_DispatchByKindPair(Caller& call, uint8_t* base);
void M15_DispatchBySubSub(Caller& call, uint8_t* base);
void M15_StepsA(Caller& call, uint8_t* base);
void M15_StepsB(Caller& call, uint8_t* base);
void M15_StepsC(Caller& call, uint8_t* base);
void M15_StepsD(Caller& call, uint8_t* base);
void M15_StepsE(Caller& call, uint8_t* base);
void M15_FrozenStepsA(Caller& call, uint8_t* base);
void M15_FrozenStepsB(Caller& call, uint8_t* base);
void M15_FrozenStepsC(Caller& call, uint8_t* base);
void M15_FrozenStepsD(Caller& call, uint8_t* base);
void M15_HitPauseSteps(Caller& call, uint8_t* base);
void M15_DispatchByStrengthA(Caller& call, uint8_t* base);
void M15_DispatchByStrengthB(Caller& call, uint8_t* base);
void M15_DispatchSpecialKind(Caller& call, uint8_t* base);
void M15_DispatchByKind(Caller& call, uint8_t* base);
void M15_DispatchByPosture(Caller& call, uint8_t* base);
void M15_ArrivalEntrySteps(Caller& call, uint8_t* base);
void M15_StepsF(Caller& call, uint8_t* base);
void M15_StepsG(Caller& call, uint8_t* base);
void M15_StepsH(Caller& call, uint8_t* base);
void M15_StepsI(Caller& call, uint8_t* base);
void M15_StepsJ(Caller& call, uint8_t* base);

// The shared steps.
void M15_StepUntilEnd(Caller& call, uint8_t* base);
void M15_StepThenEnd(Caller& call, uint8_t* base);
void M15_StepThenTurn(Caller& call, uint8_t* base);
void M15_StepThenSound(Caller& call, uint8_t* base);
void M15_StepThenNextStep(Caller& call, uint8_t* base);
void M15_StepThenClearEntry(Caller& call, uint8_t* base);
void M15_CountdownThenResetA(Caller& call, uint8_t* base);
void M15_CountdownThenResetB(Caller& call, uint8_t* base);
void M15_ChainStep(Caller& call, uint8_t* base);

// Normal attacks, throws, jump attacks and the air specials' choice.
void M15_KickLightStart(Caller& call, uint8_t* base);
void M15_KickMediumStart(Caller& call, uint8_t* base);
void M15_PunchMediumStart(Caller& call, uint8_t* base);
void M15_ThrowHold(Caller& call, uint8_t* base);
void M15_JumpAttackEntry(Caller& call, uint8_t* base);
void M15_JumpKickChoice(Caller& call, uint8_t* base);
void M15_JumpAttackStart(Caller& call, uint8_t* base);
void M15_EnterAirSpecial(Caller& call, uint8_t* base);
void M15_AirMoveAndLand(Caller& call, uint8_t* base);
void M15_Land(Caller& call, uint8_t* base);
void M15_StepInAir(Caller& call, uint8_t* base);
void M15_AirPoseStart(Caller& call, uint8_t* base);

// The glide, the leap and the spinning attacks.
void M15_GlideStart(Caller& call, uint8_t* base);
void M15_GlideLaunch(Caller& call, uint8_t* base);
void M15_GlideMove(Caller& call, uint8_t* base);
void M15_GlideRecover(Caller& call, uint8_t* base);
void M15_LeapAttackStart(Caller& call, uint8_t* base);
void M15_SpinSound(Caller& call, uint8_t* base);
void M15_SpinStart(Caller& call, uint8_t* base);
void M15_SpinRise(Caller& call, uint8_t* base);
void M15_SpinLand(Caller& call, uint8_t* base);
void M15_AirSpinStep(Caller& call, uint8_t* base);
void M15_SlideStep(Caller& call, uint8_t* base);

// The arrival steps.
void M15_ArrivalWait(Caller& call, uint8_t* base);
void M15_ArrivalFlashStart(Caller& call, uint8_t* base);
void M15_ArrivalFlash(Caller& call, uint8_t* base);
void M15_ArrivalSlideStart(Caller& call, uint8_t* base);
void M15_ArrivalSlide(Caller& call, uint8_t* base);
void M15_ArrivalSignal(Caller& call, uint8_t* base);
void M15_ArrivalAwaitPartner(Caller& call, uint8_t* base);

}  // namespace guest::m15
