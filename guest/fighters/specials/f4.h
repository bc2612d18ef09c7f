// Fighter file F4's host routines: the routines the game reaches only through tables whose entries are not
// known (its check list, special-move state routine and deferred start through the per-fighter tables, its
// command machines through their dispatchers' tables), each called directly by its callers on their frame.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::fighters::specials::f4 {

// The file's fields of the player record (offsets from A6).
namespace field {
// These are byte offsets of five neighbouring bytes, 0x80 to 0x84, with 0x85 left without a name.
// Because the bytes touch, a 16-bit store at 0x80 would also overwrite 0x81, so an access must be
// as narrow as the field. The offsets are added to the player record, not to the guest base.
inline constexpr uint32_t kCmd80 = 0x80, kCharge80 = 0x81, kWindow80 = 0x82, kSteps80 = 0x83, kLevel80 = 0x84;
// The same five roles in the same order, six bytes further on: 0x80 + 6 = 0x86, up to 0x84 + 6 =
// 0x8A. The last of them lies directly before kMove, so a wider store at kLevel86 would change the
// move number as well.
inline constexpr uint32_t kCmd86 = 0x86, kCharge86 = 0x87, kWindow86 = 0x88, kSteps86 = 0x89, kLevel86 = 0x8A;
inline constexpr uint32_t kMove = 0x8B;
// For moves 0 and 2 the two strength bytes come first and the two found bytes follow, each found
// byte two above its strength (0x90 and 0x92, 0x91 and 0x93). Move 4 breaks the pattern, so an
// offset cannot be worked out from the move number.
inline constexpr uint32_t kStrength0 = 0x90, kStrength2 = 0x91, kFound0 = 0x92, kFound2 = 0x93;
// This group has four bytes and its fourth is a buttons byte, where the groups at 0x80 and 0x86
// have steps and level. Code shared between the three must not assume one layout.
inline constexpr uint32_t kCmd94 = 0x94, kCharge94 = 0x95, kWindow94 = 0x96, kButtons94 = 0x97;
// The order is reversed here: found at 0x98 comes before strength at 0x99, and the pair follows
// kButtons94 at 0x97 without a gap.
inline constexpr uint32_t kFound4 = 0x98, kStrength4 = 0x99;
// 0xAC and 0xAE are two bytes apart, while 0xC6 and 0xC7 are neighbours, so a 16-bit access at
// kLatchMask takes in kReleaseLatch too.
inline constexpr uint32_t kPauseCopy = 0xAC, kPauseAE = 0xAE, kLatchMask = 0xC6, kReleaseLatch = 0xC7;
}  // namespace field

// The game's data the file reads.
inline constexpr uint32_t kWindows80 = 0x83A2ECFCu, kWindows86 = 0x83A2ED1Cu, kWindows94 = 0x83A2ECDCu;
// Several names here repeat names in the nested field namespace with another meaning:
// field::kCharge80 is the record offset 0x81, this kCharge80 is the guest address 0x83B41ADC. Both
// are uint32_t, so the compiler accepts either one by mistake. Qualify the offset with field:: and
// do not import that namespace wholesale.
inline constexpr uint32_t kCharge80 = 0x83B41ADCu, kCharge80Version = 0x83B41B78u, kCharge80Rules = 0x83B41C04u;
// Four bytes after the entry for 80, in the plain address and in the version address alike
// (0x83B41ADC + 4, 0x83B41B78 + 4). This machine has no rules address of its own in the list.
inline constexpr uint32_t kCharge86 = 0x83B41AE0u, kCharge86Version = 0x83B41B7Cu;
// Four bytes on again for the plain address, but the rules address lies eight bytes after that of
// 80, and here it is the version address that has no counterpart. The three machines therefore
// cannot share one formula for their addresses.
inline constexpr uint32_t kCharge94 = 0x83B41AE4u, kCharge94Rules = 0x83B41C0Cu;

// Entry points of the file.
void F4_CheckList(Caller& call, uint8_t* base);
// The signature is the one that f5.cpp stores as a HostRoutine in its state tables. Changing it
// for one routine would make it unfit for such a table. The routines return void, so a result has
// to travel through the guest's registers or memory.
void F4_SpecialMoveState(Caller& call, uint8_t* base);
void F4_DeferredMoveStart(Caller& call, uint8_t* base);

// The command machines.
void F4_Dispatch80(Caller& call, uint8_t* base);
void F4_Dispatch86(Caller& call, uint8_t* base);
void F4_Dispatch94(Caller& call, uint8_t* base);
void F4_Command80Step0(Caller& call, uint8_t* base);
void F4_Command80Step2(Caller& call, uint8_t* base);
void F4_Command80Step4(Caller& call, uint8_t* base);
void F4_Command80Step6(Caller& call, uint8_t* base);
void F4_Command80Step8(Caller& call, uint8_t* base);
void F4_Command80Reload(Caller& call, uint8_t* base);
void F4_Command80Finish(Caller& call, uint8_t* base);
void F4_Command86Step0(Caller& call, uint8_t* base);
void F4_Command86Step2(Caller& call, uint8_t* base);
void F4_Command86Step4(Caller& call, uint8_t* base);
void F4_Command86Step6(Caller& call, uint8_t* base);
void F4_Command86Step8(Caller& call, uint8_t* base);
void F4_Command86Reload(Caller& call, uint8_t* base);
void F4_Command86Clear(Caller& call, uint8_t* base);
void F4_Command86Decay(Caller& call, uint8_t* base);
// This name has no F4 prefix although it is declared inside the f4 namespace, so callers elsewhere
// must still qualify it.
void Player_SelectByButtonBits(Caller& call, uint8_t* base);
void F4_Command94Step0(Caller& call, uint8_t* base);
void F4_Command94Step2(Caller& call, uint8_t* base);
void F4_Command94Step4(Caller& call, uint8_t* base);
// The step names of this machine go from 4 to 10 with the two motion routines listed between them.
// Their names carry no state value, so take the value from the dispatcher's table and not from the
// order of these declarations.
void F4_Command94MotionA(Caller& call, uint8_t* base);
void F4_Command94MotionB(Caller& call, uint8_t* base);
void F4_Command94Step10(Caller& call, uint8_t* base);
void F4_Command94Step12(Caller& call, uint8_t* base);
void F4_Command94Reload(Caller& call, uint8_t* base);
void F4_Command94Advance(Caller& call, uint8_t* base);
void F4_Command94Window(Caller& call, uint8_t* base);
void F4_Command94Finish(Caller& call, uint8_t* base);

// The move starts and the deferred starts.
void F4_StartMove0(Caller& call, uint8_t* base);
void F4_StartMove2(Caller& call, uint8_t* base);
void F4_StartMove4(Caller& call, uint8_t* base);
void F4_DeferredStart0(Caller& call, uint8_t* base);
void F4_DeferredStart2(Caller& call, uint8_t* base);
void F4_DeferredStart4(Caller& call, uint8_t* base);

// The pause-gated dispatchers without an address of their own.
void F4_PauseAEDispatchA(Caller& call, uint8_t* base);
void F4_PauseAEDispatchB(Caller& call, uint8_t* base);
void F4_ReleaseLatchDispatch(Caller& call, uint8_t* base);

// The press-repeat attack routines.
void F4_PressRepeat40(Caller& call, uint8_t* base);
void F4_PressRepeat42(Caller& call, uint8_t* base);
void F4_PressRepeat44(Caller& call, uint8_t* base);
void F4_PressRepeat46(Caller& call, uint8_t* base);

// The ground attack choosers.
void F4_ChooseWeak(Caller& call, uint8_t* base);
void F4_ChooseMediumOrThrow(Caller& call, uint8_t* base);
void F4_ChooseStrongOrThrow(Caller& call, uint8_t* base);
void F4_ChooseMedium(Caller& call, uint8_t* base);
void F4_ChooseStrong(Caller& call, uint8_t* base);
void F4_ChooseFixed0(Caller& call, uint8_t* base);
void F4_ChooseFixed1(Caller& call, uint8_t* base);
void F4_ChooseFixed2(Caller& call, uint8_t* base);
void F4_ChooseFixed2Silent(Caller& call, uint8_t* base);

// The projectile move and the leaping move.
void F4_ProjectileLaunch(Caller& call, uint8_t* base);
void F4_ProjectileRecovery(Caller& call, uint8_t* base);
void F4_LeapStart(Caller& call, uint8_t* base);
void F4_LeapAir(Caller& call, uint8_t* base);
void F4_LeapAirLand4(Caller& call, uint8_t* base);
void F4_LeapAirLand5(Caller& call, uint8_t* base);

// The ending handlers and the dispatchers of sub-states and strengths.
void F4_StepThenEnd(Caller& call, uint8_t* base);
void F4_EndOrStep(Caller& call, uint8_t* base);
// The letters A to O in this group are continued by P, Q and R further down, so a further
// dispatcher must look at both groups to find a free letter.
void F4_SubStateDispatchA(Caller& call, uint8_t* base);
void F4_SubStateDispatchB(Caller& call, uint8_t* base);
void F4_SubStateDispatchC(Caller& call, uint8_t* base);
void F4_SubStateDispatchD(Caller& call, uint8_t* base);
void F4_SubStateDispatchE(Caller& call, uint8_t* base);
void F4_SubStateDispatchF(Caller& call, uint8_t* base);
void F4_SubStateDispatchG(Caller& call, uint8_t* base);
void F4_SubStateDispatchH(Caller& call, uint8_t* base);
void F4_SubStateDispatchI(Caller& call, uint8_t* base);
void F4_SubStateDispatchJ(Caller& call, uint8_t* base);
void F4_SubStateDispatchK(Caller& call, uint8_t* base);
void F4_SubStateDispatchL(Caller& call, uint8_t* base);
void F4_SubStateDispatchM(Caller& call, uint8_t* base);
void F4_SubStateDispatchN(Caller& call, uint8_t* base);
void F4_SubStateDispatchO(Caller& call, uint8_t* base);
void F4_StrengthDispatchA(Caller& call, uint8_t* base);
void F4_StrengthDispatchB(Caller& call, uint8_t* base);
void F4_StrengthDispatchC(Caller& call, uint8_t* base);
void F4_StrengthDispatchD(Caller& call, uint8_t* base);

// The attack states of the throws, moving attacks and single steps.
void F4_ThrowAStart(Caller& call, uint8_t* base);
void F4_ThrowAGrab(Caller& call, uint8_t* base);
void F4_ThrowAEnd(Caller& call, uint8_t* base);
void F4_ThrowBStart(Caller& call, uint8_t* base);
void F4_ThrowBImpact(Caller& call, uint8_t* base);
void F4_ThrowBEnd(Caller& call, uint8_t* base);
void F4_SlideStart(Caller& call, uint8_t* base);
void F4_SlideStep(Caller& call, uint8_t* base);
void F4_HopStart(Caller& call, uint8_t* base);
void F4_HopFlight(Caller& call, uint8_t* base);
void F4_JumpStart(Caller& call, uint8_t* base);
void F4_JumpFlight(Caller& call, uint8_t* base);
void F4_LandingWait(Caller& call, uint8_t* base);
void F4_Anim44Start(Caller& call, uint8_t* base);
void F4_CueSoundStep(Caller& call, uint8_t* base);

// The airborne attacks and the catch chains.
void F4_AirAttackSelect4A(Caller& call, uint8_t* base);
void F4_AirAttackSelect48(Caller& call, uint8_t* base);
void F4_AirPickStrength0(Caller& call, uint8_t* base);
void F4_AirPickCatch8F1(Caller& call, uint8_t* base);
void F4_AirPickCatch8F2(Caller& call, uint8_t* base);
void F4_AirPickCatch8E1(Caller& call, uint8_t* base);
void F4_AirPickCatch8E2(Caller& call, uint8_t* base);
void F4_AirHeightTest(Caller& call, uint8_t* base);
// The one routine here without a Caller: it receives the guest base alone. It therefore has
// another type than its neighbours and does not fit a table of HostRoutine as it stands.
void AirThrowHeightTest(uint8_t* base);
void F4_CatchHoldStart(Caller& call, uint8_t* base);
void F4_CatchDescend(Caller& call, uint8_t* base);
void F4_CatchImpact(Caller& call, uint8_t* base);
void F4_CatchRelease(Caller& call, uint8_t* base);
void F4_CatchLeapStart(Caller& call, uint8_t* base);
void F4_CatchLeapHold(Caller& call, uint8_t* base);
void F4_CatchFall(Caller& call, uint8_t* base);
void F4_CatchLandingSlam(Caller& call, uint8_t* base);

// The scripted sequences and their dispatchers, the catch chains' dispatchers and the attack entries.
void F4_RandomVariantStart(Caller& call, uint8_t* base);
void F4_TargetApproachStart(Caller& call, uint8_t* base);
void F4_TargetApproachCatch(Caller& call, uint8_t* base);
void F4_CueSound47(Caller& call, uint8_t* base);
void F4_SubStateDispatchP(Caller& call, uint8_t* base);
void F4_SubStateDispatchQ(Caller& call, uint8_t* base);
void F4_SubStateDispatchR(Caller& call, uint8_t* base);
void F4_SubSubStateDispatch(Caller& call, uint8_t* base);
void F4_ApproachDispatch85(Caller& call, uint8_t* base);
void F4_AttackEntry0(Caller& call, uint8_t* base);
void F4_AttackEntry2(Caller& call, uint8_t* base);
void F4_AttackEntry4(Caller& call, uint8_t* base);
void F4_AttackStart0(Caller& call, uint8_t* base);
void F4_AttackStart2(Caller& call, uint8_t* base);
void F4_AttackStart4(Caller& call, uint8_t* base);

// The attack state routine and its dispatchers.
void F4_AttackState(Caller& call, uint8_t* base);
void F4_DispatchByKindA(Caller& call, uint8_t* base);
void F4_DispatchByKindB(Caller& call, uint8_t* base);
void F4_DispatchBySubIndexA(Caller& call, uint8_t* base);
void F4_DispatchBySubIndexB(Caller& call, uint8_t* base);
void F4_DispatchBySubIndexC(Caller& call, uint8_t* base);
void F4_DispatchBySubIndexD(Caller& call, uint8_t* base);
void F4_DispatchBySubIndexE(Caller& call, uint8_t* base);

}  // namespace guest::fighters::specials::f4
