// Fighter file F5 (fighter 4): its routines as host code on their callers' frame. Those the game reaches only
// through tables whose entries are not known (its deferred start and attack entries through the per-fighter
// tables, its command machines through their dispatchers' tables) are called directly by their callers; the
// check list, the special-move state routine and the last three command dispatchers also stand at their
// own addresses (routines.def), as the bodies of the guest routines of the same names.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::fighters::specials::f5 {

// The file's fields of the player record (offsets from A6).
namespace field {
// The move number sits right behind the attack bytes that end at 0x87, so a word written at 0x87
// would change the running move as well. The section comments below use even numbers for the
// moves: 0 is the projectile release, 2 the leap, 4 the dash and 6 its super version.
inline constexpr uint32_t kMove = 0x88;
// These three lie two bytes apart, which leaves room for one word each; a long written at 0x80
// would also replace the animation at 0x82. The same record bytes serve other purposes in other
// fighter files: F6 keeps the state of its spin command at +0x80. An offset from this namespace
// therefore means something only while this fighter's record is in A6.
inline constexpr uint32_t kAttackMask = 0x80, kAttackAnimation = 0x82, kAttackThreshold = 0x84;
// Single bytes: 0x86 and 0x87 adjoin, and 0x88 is already kMove, so neither can be written as a
// word without touching its neighbour.
inline constexpr uint32_t kAttackSubIndex = 0x86, kAttackPermission = 0x87;
inline constexpr uint32_t kCloseVariant = 0xE5, kSequenceObject = 0xD0, kSuperLeft = 0x2B5;
// kSequenceRank names two different places: 0x39C here, in the player record from A6, and 0x6DB in
// namespace ram, from A5. Qualify the name, since mixing up the two still compiles.
inline constexpr uint32_t kHitCount = 0x150, kSequenceRank = 0x39C, kSequenceObjectCopy = 0x2C4;
// A command machine of this kind owns four consecutive bytes: state, window, found strength and
// strength, at +0 to +3, and the next machine begins right after them. F6 shows why the last two
// are separate: its completions write the found strength when the button is recognised and copy it
// to the strength only when the move may start.
inline constexpr uint32_t kCmd90 = 0x90, kWindow90 = 0x91, kFound90 = 0x92, kStrength90 = 0x93;
inline constexpr uint32_t kCmd94 = 0x94, kWindow94 = 0x95, kFound94 = 0x96, kStrength94 = 0x97;
// This group ends at 0x9B. The next two bytes are no further command group but kAirVariant and
// kLeapClear9D; the four-byte layout resumes at 0xA0.
inline constexpr uint32_t kCmd98 = 0x98, kWindow98 = 0x99, kFound98 = 0x9A, kStrength98 = 0x9B;
inline constexpr uint32_t kAirVariant = 0x9C;
inline constexpr uint32_t kCmdA0 = 0xA0, kWindowA0 = 0xA1, kFoundA0 = 0xA2, kStrengthA0 = 0xA3;
// These three machines have only a state and a window byte, with no strength pair, so their groups
// are two bytes long: 0xE6/0xE7, 0xE8/0xE9 and 0xEA/0xEB. The follow-up latch comes directly after
// them at 0xEC.
inline constexpr uint32_t kCmdE6 = 0xE6, kWindowE6 = 0xE7, kCmdE8 = 0xE8, kWindowE8 = 0xE9;
inline constexpr uint32_t kCmdEA = 0xEA, kWindowEA = 0xEB;
// A window takes the suffix of its machine's state byte, not of its own offset: kWindowA5 is 0xA6
// and kWindowA7 is 0xA8. Taking the suffix for the offset would hit the state byte instead.
inline constexpr uint32_t kFollowUp = 0xA4, kCmdA5 = 0xA5, kWindowA5 = 0xA6, kCmdA7 = 0xA7, kWindowA7 = 0xA8;
inline constexpr uint32_t kCmdA9 = 0xA9, kWindowA9 = 0xAA;
// The two clear bytes are far apart, at 0x9D and 0xE4, with the A0 command group and the follow-up
// machines between them. They have to be cleared one by one; a block clear from one to the other
// would wipe command state.
inline constexpr uint32_t kHeightFraction = 0x0E, kLeapClear9D = 0x9D, kLeapClearE4 = 0xE4;
inline constexpr uint32_t kLandingParameter = 0x191, kFollowUpLatch = 0xEC;
}  // namespace field

// The work RAM bytes the scripted sequence reads and writes (offsets from A5).
namespace ram {
// A5 is the base of the work RAM, the same register from which F6 reads the camera position, so
// these bytes exist once and not once per player record.
inline constexpr uint32_t kSequenceStarted = 0x593, kSequenceRank = 0x6DB;
inline constexpr uint32_t kSequenceCentre = 0x3AB;
}  // namespace ram

// The game's data the file reads: the machines' random window tables and the strength floors.
inline constexpr uint32_t kWindowsE6 = 0x83A2EFA4u, kWindowsE8 = 0x83A2EFC4u, kWindowsEA = 0x83A2EFE4u;
// The random window tables lie 0x20 bytes apart, from 0x83A2EFA4 for E6 to 0x83A2F064 for 94. A
// byte offset of 32 or more would therefore read the windows of the next machine. The last one
// ends where kAttackAnimations begins, at 0x83A2F084.
inline constexpr uint32_t kWindows90 = 0x83A2F004u, kWindows98 = 0x83A2F024u, kWindowsA0 = 0x83A2F044u;
inline constexpr uint32_t kWindows94 = 0x83A2F064u;
// Floors are declared for the machines 94, 90 and 98, but none for A0, although A0 has a strength
// pair too. kFloors98 and kFloors94 are only 8 bytes apart. F6 reads its own floor tables at
// strength + 1, which for the strengths 0, 2 and 4 gives the offsets 1, 3 and 5.
inline constexpr uint32_t kFloors94 = 0x83A2F12Cu, kFloors90 = 0x83A2F1A8u, kFloors98 = 0x83A2F124u;
// The follow-up windows keep the spacing of 0x20 bytes; the last one ends at 0x83A2F0F4, where
// kDashMotions begins.
inline constexpr uint32_t kWindowsA5 = 0x83A2F094u, kWindowsA7 = 0x83A2F0B4u, kWindowsA9 = 0x83A2F0D4u;
// In memory the boosts come first: 0x83A2F174, then the speeds at 0x83A2F17C and the speeds for
// the rules at 0x83A2F184. Eight bytes separate one from the next, room for four words.
inline constexpr uint32_t kLeapSpeeds = 0x83A2F17Cu, kLeapSpeedsRules = 0x83A2F184u, kLeapBoosts = 0x83A2F174u;
// This address has to be used in two steps: load the long stored here, then index the table it
// gives. Indexing from the address itself would read the bytes of the long.
inline constexpr uint32_t kLandingParameters = 0x83B3D2F4u;  // a long: the 16-byte table
inline constexpr uint32_t kChainShifts = 0x83A2F08Cu, kChainEndSteps = 0x83A2F36Cu;
inline constexpr uint32_t kAttackAnimations = 0x83A2F084u;
// The two tables are 24 bytes apart, and the second ends at kFloors98. In F6 the tables with the
// suffix Rules are the ones taken while the rule set byte is not zero.
inline constexpr uint32_t kDashMotions = 0x83A2F0F4u, kDashMotionsRules = 0x83A2F10Cu;
// The tables of the dispatchers that stand in the game's data.
inline constexpr uint32_t kAttackSetups0 = 0x83A2F1B0u, kStrengthSetups = 0x83A2F1B8u;
// The distance to the next named table limits how far an index can run: 28 bytes from kSubIndexA
// to kSubIndexB, and 12 from there to kSubStateC.
inline constexpr uint32_t kSubIndexA = 0x83A2F1DCu, kSubIndexB = 0x83A2F1F8u;
inline constexpr uint32_t kSubStateA = 0x83A2F168u, kSubStateB = 0x83A2F1C4u, kSubStateC = 0x83A2F204u;
inline constexpr uint32_t kSubStateD = 0x83A2F20Cu, kSubStateE = 0x83A2F258u, kSubStateF = 0x83A2F270u;
inline constexpr uint32_t kSubSubState = 0x83A2F2ACu;

// Entry points of the file.
void F5_CheckList(Caller& call, uint8_t* base);
// The routines return nothing to C++, so an answer can only travel in the register frame or in
// guest memory. A caller has to pick it up before another call on the same frame replaces it.
void F5_SpecialMoveState(Caller& call, uint8_t* base);
void F5_DeferredMoveStart(Caller& call, uint8_t* base);
void F5_AttackEntry(Caller& call, uint8_t* base);
void F5_AttackStart(Caller& call, uint8_t* base);
void F5_AttackState(Caller& call, uint8_t* base);
void F5_AttackEntry0(Caller& call, uint8_t* base);
void F5_AttackStart0(Caller& call, uint8_t* base);

// The small dispatchers.
void F5_Move2State(Caller& call, uint8_t* base);
void F5_DispatchLeapGround(Caller& call, uint8_t* base);
void F5_DispatchByKind(Caller& call, uint8_t* base);
void F5_DispatchBySubIndex(Caller& call, uint8_t* base);
void F5_DispatchSubState(Caller& call, uint8_t* base);
void F5_AttackByStrength(Caller& call, uint8_t* base);
void F5_DispatchBySubIndexA(Caller& call, uint8_t* base);
void F5_DispatchBySubIndexB(Caller& call, uint8_t* base);
void F5_DispatchSubStateA(Caller& call, uint8_t* base);
void F5_DispatchSubStateB(Caller& call, uint8_t* base);
void F5_DispatchSubStateC(Caller& call, uint8_t* base);
void F5_DispatchSubStateD(Caller& call, uint8_t* base);
void F5_DispatchSubStateE(Caller& call, uint8_t* base);
void F5_DispatchSubStateF(Caller& call, uint8_t* base);
void F5_DispatchSubSubState(Caller& call, uint8_t* base);
void F5_WalkToSequenceObject(Caller& call, uint8_t* base);

// The leaping move (move 2).
void F5_LeapStart(Caller& call, uint8_t* base);
void F5_LeapAirBoost(Caller& call, uint8_t* base);
void F5_LeapRise(Caller& call, uint8_t* base);
void F5_LeapLand(Caller& call, uint8_t* base);
void F5_LeapSound(Caller& call, uint8_t* base);

// The attack set-ups and the attack animation starts.
void F5_SetupLower0(Caller& call, uint8_t* base);
void F5_SetupUpper0(Caller& call, uint8_t* base);
void F5_SetupUpper1(Caller& call, uint8_t* base);
void F5_SetupUpper2(Caller& call, uint8_t* base);
void F5_SetupUpper2Lunge(Caller& call, uint8_t* base);
void F5_MovingAttackStart(Caller& call, uint8_t* base);
void F5_AttackAnimationStart(Caller& call, uint8_t* base);

// The air attack set-ups, the throws and their dispatchers.
void F5_AttackByStrengthA(Caller& call, uint8_t* base);
void F5_AttackByStrengthB(Caller& call, uint8_t* base);
// These are not F5_DispatchSubStateA to F5_DispatchSubStateC from the list of small dispatchers:
// the words are swapped and the functions are separate. As all routines here share one signature,
// calling the wrong one compiles without complaint.
void F5_SubStateDispatchA(Caller& call, uint8_t* base);
void F5_SubStateDispatchB(Caller& call, uint8_t* base);
void F5_SubStateDispatchC(Caller& call, uint8_t* base);
void F5_AirAttackSetup1(Caller& call, uint8_t* base);
void F5_AirAttackSetup2(Caller& call, uint8_t* base);
void F5_AirThrowState(Caller& call, uint8_t* base);
void F5_HoldAttackStart(Caller& call, uint8_t* base);
void F5_ThrowTravel(Caller& call, uint8_t* base);

// The scripted sequence's handlers.
void F5_RandomVariantStart(Caller& call, uint8_t* base);
void F5_CentreFacingStart(Caller& call, uint8_t* base);
void F5_SequenceEndAnim0(Caller& call, uint8_t* base);

// The dash move (move 4), its super version (move 6) and the projectile release (move 0).
void F5_DashStart(Caller& call, uint8_t* base);
void F5_DashSuperStart(Caller& call, uint8_t* base);
void F5_DashSuperFlashWait(Caller& call, uint8_t* base);
void F5_DashRise(Caller& call, uint8_t* base);
void F5_DashGlide(Caller& call, uint8_t* base);
void F5_DashGlidePlain(Caller& call, uint8_t* base);
void F5_DashFall(Caller& call, uint8_t* base);
void F5_DashFallToHop(Caller& call, uint8_t* base);
void F5_DashFallToStop(Caller& call, uint8_t* base);
void F5_DashLandHop(Caller& call, uint8_t* base);
void F5_DashLandStop(Caller& call, uint8_t* base);
void F5_DashRecoverEnd(Caller& call, uint8_t* base);
void F5_WaitSequenceEnd(Caller& call, uint8_t* base);
void F5_DashTrail(Caller& call, uint8_t* base);
void F5_DashSound(Caller& call, uint8_t* base);
void F5_ProjectileRelease(Caller& call, uint8_t* base);

// The file's shared move states and the chain moves.
void F5_HighAboveGroundTest(Caller& call, uint8_t* base);
void F5_TurnToMotion(Caller& call, uint8_t* base);
void F5_AirLandingStep(Caller& call, uint8_t* base);
void F5_AirGrabStep(Caller& call, uint8_t* base);
// The name has no F5_ prefix, yet the function belongs to this namespace; a routine of the same
// name in another fighter's namespace is a different one. F6 does the same with
// Player_LandThrowFinish.
void Player_GrabToSubState8(Caller& call, uint8_t* base);
void F5_NextAnimation4A(Caller& call, uint8_t* base);
void F5_HeldHitState(Caller& call, uint8_t* base);
void F5_StepWithCueDrift(Caller& call, uint8_t* base);
void F5_ChainMoveEnd(Caller& call, uint8_t* base);
void F5_ChainMoveStart(Caller& call, uint8_t* base);
void F5_ChainMoveRun(Caller& call, uint8_t* base);

// The follow-up command machines of the chain moves.
void F5_RunFollowUpMachines(Caller& call, uint8_t* base);
// The dispatchers are named after the offset of their state byte, kCmdA5, kCmdA7 or kCmdA9, while
// the steps below carry 8, 10 and 12, the numbers that F5_StartMove8, F5_StartMove10 and
// F5_StartMove12 also bear.
void F5_DispatchA5(Caller& call, uint8_t* base);
void F5_DispatchA7(Caller& call, uint8_t* base);
void F5_DispatchA9(Caller& call, uint8_t* base);
void F5_FollowUp8Start(Caller& call, uint8_t* base);
void F5_FollowUp8Tap6(Caller& call, uint8_t* base);
void F5_FollowUp8Tap2(Caller& call, uint8_t* base);
void F5_FollowUp8Button(Caller& call, uint8_t* base);
void F5_FollowUp10Start(Caller& call, uint8_t* base);
void F5_FollowUp10Tap6(Caller& call, uint8_t* base);
void F5_FollowUp10Tap4(Caller& call, uint8_t* base);
void F5_FollowUp10Button(Caller& call, uint8_t* base);
void F5_FollowUp12Start(Caller& call, uint8_t* base);
void F5_FollowUp12Tap5(Caller& call, uint8_t* base);
void F5_FollowUp12Tap4(Caller& call, uint8_t* base);
void F5_FollowUp12Tap6(Caller& call, uint8_t* base);
void F5_FollowUp12Tap2(Caller& call, uint8_t* base);
void F5_FollowUp12Button(Caller& call, uint8_t* base);
void F5_FollowUp8Reset(Caller& call, uint8_t* base);
void F5_FollowUp10Reset(Caller& call, uint8_t* base);
// The resets for 8 and 10 have no F5_FollowUp12Reset beside them; this routine, named after the
// state byte at 0xA9, stands in its place in the list.
void CurObj_ClearByteA9(Caller& call, uint8_t* base);
void F5_FollowUp8Window(Caller& call, uint8_t* base);
void F5_FollowUp10Window(Caller& call, uint8_t* base);
void F5_FollowUp12Window(Caller& call, uint8_t* base);
void F5_FollowUp8Done(Caller& call, uint8_t* base);
void F5_FollowUp10Done(Caller& call, uint8_t* base);
void F5_FollowUp12Done(Caller& call, uint8_t* base);

// The command dispatchers.
void F5_Dispatch90(Caller& call, uint8_t* base);
void F5_DispatchA0(Caller& call, uint8_t* base);
void F5_Dispatch98(Caller& call, uint8_t* base);
void F5_Dispatch94(Caller& call, uint8_t* base);
void F5_DispatchEA(Caller& call, uint8_t* base);
void F5_DispatchE6(Caller& call, uint8_t* base);
void F5_DispatchE8(Caller& call, uint8_t* base);

// The machines' clear, window and start routines.
void F5_CommandE6Clear(Caller& call, uint8_t* base);
void F5_CommandE8Clear(Caller& call, uint8_t* base);
void F5_CommandEAClear(Caller& call, uint8_t* base);
void F5_CommandE6Window(Caller& call, uint8_t* base);
void F5_CommandE8Window(Caller& call, uint8_t* base);
void F5_CommandEAWindow(Caller& call, uint8_t* base);
void F5_Command90Window(Caller& call, uint8_t* base);
void F5_Command98Window(Caller& call, uint8_t* base);
void F5_CommandA0Window(Caller& call, uint8_t* base);
void F5_Command94Window(Caller& call, uint8_t* base);
void F5_StartMove0(Caller& call, uint8_t* base);
void F5_StartMove2(Caller& call, uint8_t* base);
void F5_StartMove4(Caller& call, uint8_t* base);
void F5_StartMove8(Caller& call, uint8_t* base);
void F5_StartMove10(Caller& call, uint8_t* base);
void F5_StartMove12(Caller& call, uint8_t* base);
// One more routine of this namespace without the F5_ prefix. The numbered starts above it go 0, 2,
// 4, 8, 10, 12 and leave out 6, the number of the dash's super version.
void Player_EnterSpecialMoveClearA0(Caller& call, uint8_t* base);

// The command machines' steps, completions and deferred starts.
void F5_Command94Step0(Caller& call, uint8_t* base);
// The step numbers are values of the state byte and run in twos, so a table of steps is indexed
// with half the value, as F6's dispatchers do. Five of the machines end at Step6; A0 and EA go on
// to Step10 and so have six steps.
void F5_Command94Step2(Caller& call, uint8_t* base);
void F5_Command94Step4(Caller& call, uint8_t* base);
void F5_Command94Step6(Caller& call, uint8_t* base);
void F5_Command94Finish(Caller& call, uint8_t* base);
void F5_Command94Deferred(Caller& call, uint8_t* base);
void F5_Command90Step0(Caller& call, uint8_t* base);
void F5_Command90Step2(Caller& call, uint8_t* base);
void F5_Command90Step4(Caller& call, uint8_t* base);
void F5_Command90Step6(Caller& call, uint8_t* base);
void F5_Command90Finish(Caller& call, uint8_t* base);
// Only machine 90 has an air start besides its finish and its deferred start.
void F5_Command90AirStart(Caller& call, uint8_t* base);
void F5_Command90Deferred(Caller& call, uint8_t* base);
void F5_Command98Step0(Caller& call, uint8_t* base);
void F5_Command98Step2(Caller& call, uint8_t* base);
void F5_Command98Step4(Caller& call, uint8_t* base);
void F5_Command98Step6(Caller& call, uint8_t* base);
void F5_Command98Finish(Caller& call, uint8_t* base);
void F5_Command98Deferred(Caller& call, uint8_t* base);
void F5_CommandA0Step0(Caller& call, uint8_t* base);
void F5_CommandA0Step2(Caller& call, uint8_t* base);
void F5_CommandA0Step4(Caller& call, uint8_t* base);
void F5_CommandA0Step6(Caller& call, uint8_t* base);
void F5_CommandA0Step8(Caller& call, uint8_t* base);
void F5_CommandA0Step10(Caller& call, uint8_t* base);
void F5_CommandA0Finish(Caller& call, uint8_t* base);
void F5_CommandA0Deferred(Caller& call, uint8_t* base);
void F5_CommandE6Step0(Caller& call, uint8_t* base);
void F5_CommandE6Step2(Caller& call, uint8_t* base);
void F5_CommandE6Step4(Caller& call, uint8_t* base);
void F5_CommandE6Step6(Caller& call, uint8_t* base);
void F5_CommandE6Finish(Caller& call, uint8_t* base);
void F5_CommandE6Deferred(Caller& call, uint8_t* base);
void F5_CommandE8Step0(Caller& call, uint8_t* base);
void F5_CommandE8Step2(Caller& call, uint8_t* base);
void F5_CommandE8Step4(Caller& call, uint8_t* base);
void F5_CommandE8Step6(Caller& call, uint8_t* base);
void F5_CommandE8Finish(Caller& call, uint8_t* base);
void F5_CommandE8Deferred(Caller& call, uint8_t* base);
void F5_CommandEAStep0(Caller& call, uint8_t* base);
void F5_CommandEAStep2(Caller& call, uint8_t* base);
void F5_CommandEAStep4(Caller& call, uint8_t* base);
void F5_CommandEAStep6(Caller& call, uint8_t* base);
void F5_CommandEAStep8(Caller& call, uint8_t* base);
void F5_CommandEAStep10(Caller& call, uint8_t* base);
void F5_CommandEAFinish(Caller& call, uint8_t* base);
void F5_CommandEADeferred(Caller& call, uint8_t* base);

}  // namespace guest::fighters::specials::f5
