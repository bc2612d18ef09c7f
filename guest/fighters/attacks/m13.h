// Module 13's attack program: routines that the game reaches only through its jump tables, whose entries the
// executable's data holds. They are written as routines of the area that their callers call directly, on the
// caller's own Caller: the player in A6, arguments and answers in the arcade registers.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::m13 {

// The attack state, the attack selection and the module's switches.
void M13_AttackState(Caller& call, uint8_t* base);
void M13_DispatchByPosture(Caller& call, uint8_t* base);
void M13_DispatchSpecialKind(Caller& call, uint8_t* base);
void M13_StepsA(Caller& call, uint8_t* base);
void M13_StepsB(Caller& call, uint8_t* base);
void M13_DispatchByStrengthA(Caller& call, uint8_t* base);
void M13_DispatchByStrengthB(Caller& call, uint8_t* base);
void M13_DispatchByKind(Caller& call, uint8_t* base);
void M13_StepsC(Caller& call, uint8_t* base);
void M13_StepsD(Caller& call, uint8_t* base);
void M13_StepsE(Caller& call, uint8_t* base);

// The shared steps.
void M13_ChainStep(Caller& call, uint8_t* base);
void M13_StepUntilEndA(Caller& call, uint8_t* base);
void M13_StepUntilEndB(Caller& call, uint8_t* base);
void M13_StepWithFrameShift(Caller& call, uint8_t* base);
void M13_RepeatCountStep(Caller& call, uint8_t* base);

// Ground attacks and throws.
void M13_LightKickEntry(Caller& call, uint8_t* base);
void M13_ThrowOrMediumPunchEntry(Caller& call, uint8_t* base);
void M13_ThrowOrHeavyPunchEntry(Caller& call, uint8_t* base);
void M13_ThrowOrMediumKickEntry(Caller& call, uint8_t* base);
void M13_ThrowOrHeavyKickEntry(Caller& call, uint8_t* base);
void M13_StrikeByStrengthEntry(Caller& call, uint8_t* base);
void M13_PunchThrowStart(Caller& call, uint8_t* base);
void M13_KickThrowStart(Caller& call, uint8_t* base);
void M13_ThrowReleaseStep(Caller& call, uint8_t* base);

// Hop kick and jump kick.
void M13_HopKickStart(Caller& call, uint8_t* base);
void M13_JumpKickStart(Caller& call, uint8_t* base);
void M13_HopKickTakeoffStep(Caller& call, uint8_t* base);
void M13_HopKickRiseStep(Caller& call, uint8_t* base);
void M13_HopKickLandStep(Caller& call, uint8_t* base);
void M13_JumpKickTakeoffStep(Caller& call, uint8_t* base);
void M13_JumpKickAirStep(Caller& call, uint8_t* base);

// Jump attacks, air throw and the ride on the opponent.
void M13_AirAttackEntry(Caller& call, uint8_t* base);
void M13_TryAirThrow(Caller& call, uint8_t* base);
void M13_AirThrowHeightCheck(Caller& call, uint8_t* base);
void M13_AirThrowEntry(Caller& call, uint8_t* base);
void M13_AirThrowEndStep(Caller& call, uint8_t* base);
void M13_RideOpponentStep(Caller& call, uint8_t* base);

// Spring leap and trail leap.
void M13_SpringLeapEntry(Caller& call, uint8_t* base);
void M13_SpringLeapTakeoffStep(Caller& call, uint8_t* base);
void M13_SpringLeapRiseStep(Caller& call, uint8_t* base);
void M13_SpringLeapFallStep(Caller& call, uint8_t* base);
void M13_TrailLeapEntry(Caller& call, uint8_t* base);
void M13_TrailLeapTakeoffStep(Caller& call, uint8_t* base);
void M13_TrailLeapRiseStep(Caller& call, uint8_t* base);
void M13_TrailLeapFallStep(Caller& call, uint8_t* base);

// The rush with its follow-ups, and the after-images it shares with the super.
void M13_RushEntry(Caller& call, uint8_t* base);
void M13_RushWindUpStep(Caller& call, uint8_t* base);
void M13_RushLegSetUp(Caller& call, uint8_t* base);
void M13_RushMove(Caller& call, uint8_t* base);
void M13_RushLegCheck(Caller& call, uint8_t* base);  // the leg length in D0.w
void M13_RushLegStepA(Caller& call, uint8_t* base);
void M13_RushLegStepB(Caller& call, uint8_t* base);
void M13_RushLegStepC(Caller& call, uint8_t* base);
void M13_RushLegStepChain(Caller& call, uint8_t* base);
void M13_RushLegStepD(Caller& call, uint8_t* base);
void M13_RushFollowUpStart(Caller& call, uint8_t* base);  // the sub-index offset in D1.b
void M13_AfterImageTick(Caller& call, uint8_t* base);

// The dash super move.
void M13_SuperEntry(Caller& call, uint8_t* base);
void M13_SuperFlashWaitStep(Caller& call, uint8_t* base);
void M13_SuperWindUpStep(Caller& call, uint8_t* base);
void M13_DashStart(Caller& call, uint8_t* base);
void M13_DashMove(Caller& call, uint8_t* base);
void M13_SuperDashStep1(Caller& call, uint8_t* base);
void M13_SuperDashStep2(Caller& call, uint8_t* base);
void M13_SuperDashStep3(Caller& call, uint8_t* base);
void M13_SuperDashStep4(Caller& call, uint8_t* base);
void M13_SuperDashStep5(Caller& call, uint8_t* base);
void M13_SuperDashStep6(Caller& call, uint8_t* base);
void M13_SuperDashStep7(Caller& call, uint8_t* base);

}  // namespace guest::m13
