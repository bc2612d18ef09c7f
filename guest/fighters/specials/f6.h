// Fighter file F6's host routines: the routines the game reaches only through tables whose entries are not
// known (its check list, special-move state routine, deferred start and attack entries through the
// per-fighter tables, its command machines, move states and attack states through their dispatchers'
// tables), each called directly by its callers on their frame.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::fighters::specials::f6 {

// The file's fields of the player record (offsets from A6).
namespace field {
// The spin command and the spin move.
inline constexpr uint32_t kCmd80 = 0x80, kCharge80 = 0x81, kWindow80 = 0x82, kSteps80 = 0x83, kLimit80 = 0x87;
inline constexpr uint32_t kSpinStrength = 0x84, kMove = 0x86, kSpinFound = 0xA7, kSpinAir = 0xB4;
inline constexpr uint32_t kSpinPeriod = 0x88, kSpinPeriodStart = 0x8A, kSpinFramesLeft = 0x8C, kSpinStep = 0x8D;
inline constexpr uint32_t kSpinFullSpeed = 0x8E, kSpinChange = 0x90, kRollLoops = 0xB5, kRollSpeed = 0xB6;
// The catch flag of the airborne attacks and the rebound flag of the flying and super moves.
inline constexpr uint32_t kCatch = 0x91, kRebound = 0x92;
// The mash command and the mash move: new presses, three counters (window byte, count byte).
inline constexpr uint32_t kNewPresses = 0x94, kCmd96 = 0x96, kMashTimer = 0x97, kMashStrength = 0x98;
inline constexpr uint32_t kMash1 = 0x99, kMash2 = 0x9B, kMash3 = 0x9D, kMashClear = 0xA6;
// The press-repeat parameters the set-ups load.
inline constexpr uint32_t kRepeatAllowed = 0x9F, kRepeatThreshold = 0xA0, kRepeatBelow = 0xA2;
inline constexpr uint32_t kRepeatAbove = 0xA3, kRepeatMask = 0xA4;
// The projectile, flying and super commands and moves.
inline constexpr uint32_t kCmdB0 = 0xB0, kCountB1 = 0xB1, kProjFound = 0xB2, kProjStrength = 0xB3;
inline constexpr uint32_t kCmdBA = 0xBA, kCountBB = 0xBB, kFlyFound = 0xBC, kFlyStrength = 0xBD, kFallLatch = 0xBE;
inline constexpr uint32_t kCmdBF = 0xBF, kCountC0 = 0xC0, kSuperParamA = 0x62, kSuperParamB = 0x70;
// The gap word the set-ups compare, and the byte the random variant compares with the work RAM's.
inline constexpr uint32_t kDistance = 0x182, kRank = 0x39C;
}  // namespace field

// The move byte's values.
inline constexpr uint8_t kMoveSpin = 0, kMoveMash = 2, kMoveProjectile = 4, kMoveFly = 6, kMoveSuper = 8;
inline constexpr uint8_t kMashReload = 15;

// The game's data the file reads.
inline constexpr uint32_t kWindowsSuper = 0x83A2F3BCu, kWindowsFly = 0x83A2F3DCu;
inline constexpr uint32_t kWindowsProj = 0x83A2F3FCu, kWindowsSpin = 0x83A2F41Cu;
inline constexpr uint32_t kChargeSpin = 0x83B41AE8u, kChargeSpinVersion = 0x83B41B80u, kChargeSpinRules = 0x83B41C10u;
inline constexpr uint32_t kChargeProj = 0x83B41AECu, kChargeProjVersion = 0x83B41B84u, kChargeProjRules = 0x83B41C14u;
inline constexpr uint32_t kChargeFly = 0x83B41AF0u, kChargeFlyRules = 0x83B41C18u;
inline constexpr uint32_t kChargeSuper = 0x83B41AF4u, kChargeSuperRules = 0x83B41C1Cu;
inline constexpr uint32_t kMashWindowBonus = 0x83CA6C90u;  // one byte per side
inline constexpr uint32_t kFlyFloors = 0x83A2F498u, kProjFloors = 0x83A2F4A0u;  // words by strength 0, 2, 4
inline constexpr uint32_t kAttackAnimations = 0x83A2F43Cu, kFlyTrajectories = 0x83A2F444u;
inline constexpr uint32_t kSpinFullSpeed = 0x83A2F45Cu, kSpinChanges = 0x83A2F464u, kSpinPeriods = 0x83A2F46Cu;
inline constexpr uint32_t kSpinFullSpeedRules = 0x83A2F474u, kSpinChangesRules = 0x83A2F47Cu;
inline constexpr uint32_t kSpinPeriodsRules = 0x83A2F484u, kSpinAnimations = 0x83A2F48Cu;
inline constexpr uint32_t kMashLimits = 0x83A2F494u, kRollLoops = 0x83A2F504u, kRollLoopsRules = 0x83A2F508u;
// Work RAM bytes of the random-variant sequence (offsets from A5).
inline constexpr uint32_t kRankRam = 0x6DB, kSequenceDoneRam = 0x593;

// Sound pairs (side 0 in the low word, side 1 in the high word).
inline constexpr uint32_t kSwingSound = 0x0141006Bu, kThrowSound = 0x0142006Cu, kSpinSound = 0x0140006Au;

// The projectile object's fields.
inline constexpr uint32_t kObjectActive = 0x00, kObjectType = 0x20, kObjectStrength = 0x21, kObjectOwner = 0x28;
inline constexpr uint8_t kProjectileType = 6;
inline constexpr uint32_t kOpponentHitFlag = 0x4A;  // the opponent's byte a repeated attack clears
inline constexpr uint32_t kCurrentFrame = 0x1C;  // the long address of the player's current AnimFrame

// The attack set-ups of the file head.
void F6_PickStrength0Repeat(Caller& call, uint8_t* base);
void F6_PickStrength0Upper(Caller& call, uint8_t* base);
void F6_PickByStrength(Caller& call, uint8_t* base);
void F6_PickByStrengthDirection(Caller& call, uint8_t* base);
void F6_PickStrength1Reach(Caller& call, uint8_t* base);
void F6_PickStrength2Reach(Caller& call, uint8_t* base);
void F6_PickStrength1Version(Caller& call, uint8_t* base);
void F6_PickStrength2Version(Caller& call, uint8_t* base);
void F6_PickMovingStrength0(Caller& call, uint8_t* base);
void F6_PickMovingStrength2(Caller& call, uint8_t* base);
void F6_PickMovingStrength1(Caller& call, uint8_t* base);

// The throw, hop and attack-table states and the press-repeat attack routine.
void F6_PickAnimation(Caller& call, uint8_t* base);
void F6_InputFacingAnim(Caller& call, uint8_t* base);
void F6_InputFacingSound(Caller& call, uint8_t* base);
void F6_ThrowGrabCue(Caller& call, uint8_t* base);
void F6_ThrowHoldWait(Caller& call, uint8_t* base);
void F6_HopAnimStart(Caller& call, uint8_t* base);
void F6_HopTakeoffOnCue(Caller& call, uint8_t* base);
void F6_HopLaunch(Caller& call, uint8_t* base);
void F6_HopFlight(Caller& call, uint8_t* base);
void F6_HopFlightTurn(Caller& call, uint8_t* base);
void F6_AdvanceSubState(Caller& call, uint8_t* base);
void F6_PressRepeat(Caller& call, uint8_t* base);

// The command machines, their dispatchers and the check list.
void F6_FlyCmdReset(Caller& call, uint8_t* base);
void F6_FlyCmdCharge(Caller& call, uint8_t* base);
void F6_FlyCmdRelease(Caller& call, uint8_t* base);
void F6_FlyCmdTap(Caller& call, uint8_t* base);
void F6_FlyCmdButton(Caller& call, uint8_t* base);
void F6_SuperCmdReset(Caller& call, uint8_t* base);
void F6_SuperCmdRandomWindow(Caller& call, uint8_t* base);
void F6_SuperCmdCharge(Caller& call, uint8_t* base);
void F6_SuperCmdRelease(Caller& call, uint8_t* base);
void F6_SuperCmdTap1(Caller& call, uint8_t* base);
void F6_SuperCmdTap0(Caller& call, uint8_t* base);
void F6_SuperCmdTap1Button(Caller& call, uint8_t* base);
void F6_SuperCmdButton(Caller& call, uint8_t* base);
void F6_SpinCmdLoadCharge(Caller& call, uint8_t* base);
void F6_SpinCmdStart(Caller& call, uint8_t* base);
void F6_SpinCmdCharge(Caller& call, uint8_t* base);
void F6_SpinCmdRelease(Caller& call, uint8_t* base);
void F6_SpinCmdTap(Caller& call, uint8_t* base);
void F6_SpinCmdButton(Caller& call, uint8_t* base);
void F6_SpinCmdCountdown(Caller& call, uint8_t* base);
void F6_ProjCmdStart(Caller& call, uint8_t* base);
void F6_ProjCmdCharge(Caller& call, uint8_t* base);
void F6_ProjCmdRelease(Caller& call, uint8_t* base);
void F6_ProjCmdTap(Caller& call, uint8_t* base);
void F6_ProjCmdButton(Caller& call, uint8_t* base);
void F6_MashCommand(Caller& call, uint8_t* base);
void F6_DispatchBA(Caller& call, uint8_t* base);
void F6_DispatchBF(Caller& call, uint8_t* base);
void F6_Dispatch80(Caller& call, uint8_t* base);
void F6_DispatchB0(Caller& call, uint8_t* base);
void F6_Dispatch96(Caller& call, uint8_t* base);
void F6_CheckList(Caller& call, uint8_t* base);

// The completions, launches, move entries and the deferred start.
void F6_SuperCmdComplete(Caller& call, uint8_t* base);
void F6_FlyCmdComplete(Caller& call, uint8_t* base);
void F6_ProjCmdComplete(Caller& call, uint8_t* base);
void F6_SpinCmdComplete(Caller& call, uint8_t* base);
void F6_LaunchSpinAir(Caller& call, uint8_t* base);
void F6_LaunchSpinGround(Caller& call, uint8_t* base);
void F6_LaunchProjectile(Caller& call, uint8_t* base);
void F6_LaunchFly(Caller& call, uint8_t* base);
void F6_LaunchSuper(Caller& call, uint8_t* base);
void F6_EnterSpinMove(Caller& call, uint8_t* base);
void F6_EnterMashMove(Caller& call, uint8_t* base);
void F6_EnterProjectileMove(Caller& call, uint8_t* base);
void F6_EnterFlyMove(Caller& call, uint8_t* base);
void F6_EnterSuperMove(Caller& call, uint8_t* base);
void F6_MarkDeferred(Caller& call, uint8_t* base);
void F6_DeferredMoveStart(Caller& call, uint8_t* base);

// The special-move state routine and the small dispatchers.
void F6_SpecialMoveState(Caller& call, uint8_t* base);
void F6_StrengthDispatchA(Caller& call, uint8_t* base);
void F6_StrengthDispatchB(Caller& call, uint8_t* base);
void F6_KindDispatchA(Caller& call, uint8_t* base);
void F6_KindDispatchB(Caller& call, uint8_t* base);
void F6_KindDispatchC(Caller& call, uint8_t* base);
void F6_AttackIdDispatchA(Caller& call, uint8_t* base);
void F6_AttackIdDispatchB(Caller& call, uint8_t* base);
void F6_AttackIdDispatchC(Caller& call, uint8_t* base);
void F6_AttackIdDispatchD(Caller& call, uint8_t* base);
void F6_SubDispatchA(Caller& call, uint8_t* base);
void F6_SubDispatchB(Caller& call, uint8_t* base);
void F6_SubDispatchC(Caller& call, uint8_t* base);
void F6_SubDispatchD(Caller& call, uint8_t* base);
void F6_SubDispatchE(Caller& call, uint8_t* base);
void F6_SubDispatchF(Caller& call, uint8_t* base);
void F6_SubDispatchG(Caller& call, uint8_t* base);
void F6_SubDispatchH(Caller& call, uint8_t* base);
void F6_SubDispatchI(Caller& call, uint8_t* base);
void F6_SubSubDispatch(Caller& call, uint8_t* base);

// The attack starts and the airborne attacks.
void F6_AttackStartRow0(Caller& call, uint8_t* base);
void F6_AttackStartRow2(Caller& call, uint8_t* base);
void F6_AttackStartRow4(Caller& call, uint8_t* base);
void F6_AttackEntryRow0(Caller& call, uint8_t* base);
void F6_AttackEntryRow2(Caller& call, uint8_t* base);
void F6_AttackEntryRow4(Caller& call, uint8_t* base);
void F6_AirPickCatch1(Caller& call, uint8_t* base);
void F6_AirPickCatch2(Caller& call, uint8_t* base);
void F6_AirAttack4A(Caller& call, uint8_t* base);
void F6_AirAttack48(Caller& call, uint8_t* base);
void F6_AttackNextAnim(Caller& call, uint8_t* base);
void F6_AirGrabState(Caller& call, uint8_t* base);

// The moves' states.
void F6_SuperMoveStart(Caller& call, uint8_t* base);
void F6_FlyLaunch(Caller& call, uint8_t* base);
void F6_FlyTakeoffCue(Caller& call, uint8_t* base);
void F6_FlyHoldFrame(Caller& call, uint8_t* base);
void F6_FlyFlight(Caller& call, uint8_t* base);
void F6_ProjectileAnimStart(Caller& call, uint8_t* base);
void F6_ProjectileSpawn(Caller& call, uint8_t* base);
void F6_SpinLaunch(Caller& call, uint8_t* base);
void F6_SpinStepAnim(Caller& call, uint8_t* base);
void F6_SpinUp(Caller& call, uint8_t* base);
void F6_SpinFullSpeed(Caller& call, uint8_t* base);
void F6_SpinDownDescent(Caller& call, uint8_t* base);
void F6_SpinLandCue(Caller& call, uint8_t* base);
void F6_SpinEnd(Caller& call, uint8_t* base);
void F6_SpinBoostStart(Caller& call, uint8_t* base);
void F6_SpinLandTurn(Caller& call, uint8_t* base);
void F6_SpinFallTurn(Caller& call, uint8_t* base);
void F6_MashState(Caller& call, uint8_t* base);
void F6_RandomVariantStart(Caller& call, uint8_t* base);
void F6_CueFlagState(Caller& call, uint8_t* base);
void F6_CueVoiceState(Caller& call, uint8_t* base);
void F6_SpinStart(Caller& call, uint8_t* base);
void F6_SpinFirstStep(Caller& call, uint8_t* base);
void F6_SpinUpHover(Caller& call, uint8_t* base);
void F6_SpinRollStart(Caller& call, uint8_t* base);
void F6_SpinRollLoop(Caller& call, uint8_t* base);
void F6_SpinAirDispatch(Caller& call, uint8_t* base);
void F6_SpinDispatch(Caller& call, uint8_t* base);
void F6_MashStart(Caller& call, uint8_t* base);
void F6_MashWindup(Caller& call, uint8_t* base);
void F6_FlyGlide(Caller& call, uint8_t* base);
void F6_ReboundOrLand(Caller& call, uint8_t* base);
void F6_SlideEnd(Caller& call, uint8_t* base);

// What the attack programs give these states: the landing of an air throw and the slide's deceleration.
void Player_LandThrowFinish(Caller& call, uint8_t* base);
void Player_SlideDecelerate(Caller& call, uint8_t* base);

}  // namespace guest::fighters::specials::f6
