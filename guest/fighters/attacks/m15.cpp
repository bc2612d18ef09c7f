// Module 15, the hidden boss's whole move program: the attack state and its switches, the shared steps, the
// normal attacks, throws and jump attacks with the choice of the two air specials, the projectiles, the
// glide, the leap and the spinning attacks, and the arrival sequence. The routines the game reaches only
// through its jump tables are routines of the area called directly (m15.h); the ones the player core and
// the object handlers call by address stand at their addresses.
#include "guest/fighters/attacks/m15.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/fighters/attacks/frame.h"

namespace guest::m15 {

using attacks::AdvanceFrameNow;
using attacks::Animate;
using attacks::AnimateFirst;
using attacks::LastFrameOnShow;
using attacks::PlayPair;
using attacks::StrengthIndex;
using attacks::StrengthSound;
using fighters::Advance;
using fighters::Player;
using fighters::SwitchTable;
namespace field = attacks::field;
using attacks::kAirborne;

// The module's own player bytes.
inline constexpr uint32_t kFreezeFlag = 0xB0;  // set while a hit freeze holds the attack
// A byte for most steps, but M15_ArrivalFlashStart and M15_ArrivalFlash use a 16-bit word here,
// which takes in the byte at 0x1B as well. Keep that byte free while the flash runs.
inline constexpr uint32_t kCount = 0x1A;       // wait, recovery and spin counts
inline constexpr uint32_t kEntryFlag = 0x2B5;  // set while the arrival's slide runs
// Each slot keeps the low 16 bits of a projectile's address. AirSpecialCheck refuses a new air
// special while either slot is nonzero.
inline constexpr uint32_t kProjectileA = attacks::kLastSpawned, kProjectileB = fighters::field::kOwnedObjectB;

// The module's switches: the index byte, the table of the game's data, its room up to the next datum.
inline constexpr uint32_t kArrivalStep = 0xE0, kSlideStep = 0xE1;
// The room of each table is the distance to the next datum at four bytes an entry: 0x83A2CAB8 -
// 0x83A2CAB0 = 8 bytes, so 2 entries here, and 12 bytes, so 3, for the next.
inline constexpr SwitchTable kKindPair{field::kKind, 0x83A2CAB0u, 2};
inline constexpr SwitchTable kSubSub{field::kStep, 0x83A2CAB8u, 3};
inline constexpr SwitchTable kStepsA{field::kSubState, 0x83A2CAC4u, 5};
inline constexpr SwitchTable kStepsB{field::kSubState, 0x83A2CAD8u, 5};
inline constexpr SwitchTable kStepsC{field::kSubState, 0x83A2CAECu, 6};
inline constexpr SwitchTable kStepsD{field::kSubState, 0x83A2CB04u, 6};
inline constexpr SwitchTable kStepsE{field::kSubState, 0x83A2CB1Cu, 3};
inline constexpr SwitchTable kFrozenA{field::kSubState, 0x83A2CB28u, 10};
inline constexpr SwitchTable kFrozenB{field::kSubState, 0x83A2CB50u, 4};
inline constexpr SwitchTable kFrozenC{field::kSubState, 0x83A2CB60u, 3};
inline constexpr SwitchTable kFrozenD{field::kSubState, 0x83A2CB6Cu, 6};
inline constexpr SwitchTable kHitPause{field::kSubState, 0x83A2CB84u, 3};
inline constexpr SwitchTable kStrengthsA{field::kStrength, 0x83A2CB90u, 3};
inline constexpr SwitchTable kStrengthsB{field::kStrength, 0x83A2CB9Cu, 3};
inline constexpr SwitchTable kSpecialKinds{field::kKind, 0x83A2CBA8u, 6};
inline constexpr SwitchTable kKinds{field::kKind, 0x83A2CBC0u, 2};
inline constexpr SwitchTable kPostures{field::kPosture, 0x83A2CBC8u, 2};
inline constexpr SwitchTable kSlideSteps{kSlideStep, 0x83A2CC04u, 4};
inline constexpr SwitchTable kStepsF{field::kSubState, 0x83A2CC14u, 2};
inline constexpr SwitchTable kStepsG{field::kSubState, 0x83A2CC1Cu, 2};
inline constexpr SwitchTable kArrivalSteps{kArrivalStep, 0x83A2CC34u, 6};
inline constexpr SwitchTable kStepsH{field::kSubState, 0x83A2CC4Cu, 5};
inline constexpr SwitchTable kStepsI{field::kSubState, 0x83A2CC60u, 5};
// The last of the modules' tables: nothing of the module bounds its room.
inline constexpr SwitchTable kStepsJ{field::kSubState, 0x83A2CC74u, 1};

inline void Step(Caller& call) { call(addr::CurObj_StepAnimation); }
inline void Reset(Caller& call) { call(addr::CurObj_ResetByFrameFlag); }
inline bool Marked(const Player& p) { return p.U8(field::kCue) != 0; }
inline bool GameMode(const uint8_t* base) { return vela::Load8(base, GA(fighters::kGameModeByte)) != 0; }

// True means the freeze still holds: the caller must leave its step undone for this call.
inline bool FrozenWithFlag(uint8_t* base) { return attacks::HeldByFreeze(base, kFreezeFlag); }

// The answer -1 of a routine that has put the player into the attack state.
inline void AnswerStateChanged(uint8_t* base) {
  Arc arc(base);
  attacks::Answer(arc, attacks::kStateChanged);
}

// A sound request from the registers, the registers saved first: id `id` (0xD6 further for side index 1),
// the pan by the facing, the parameter long `parameter`.
inline void SavedRequest(Caller& call, uint8_t* base, uint32_t id, uint32_t parameter) {
  // The registers stay saved on return. A caller that needs its registers back calls
  // RestoreArcadeRegisters afterwards, as M15_SpinSound does.
  Arc arc(base);
  const Player p(base);
  call(addr::SaveArcadeRegisters);
  // The projectile sound, for example, goes out as 147, or as 147 + 214 = 361 for side index 1.
  arc.SetDW(1, uint16_t(p.U8(attacks::kSideIndex) != 0 ? id + attacks::kVoiceSide1 : id));
  arc.SetDL(2, p.U8(field::kFacing) == 0 ? attacks::kVoicePanFacing0 : attacks::kVoicePanFacing1);
  arc.SetDL(3, parameter);
  call(addr::SoundCmd_RequestFromRegisters);
}

// A pool object from `list` at the player's place and facing, of type `type`; the object in A4. Whether one
// was taken.
namespace object = attacks::object;
inline constexpr uint32_t kObjectVariant = 0x21, kObjectSide = 0x46, kObjectFlag = 0x80;
// `list` is the address of the allocating routine, not of the list's data. When it answers 0
// nothing is written and A4 must not be used. No owner is set here; callers that want one follow
// up with Own.
inline bool PlaceObject(Caller& call, uint8_t* base, uint32_t list, uint8_t type) {
  Arc arc(base);
  const Player p(base);
  call(list);
  if (arc.FR() == 0) return false;
  const uint32_t obj = arc.A(4);
  vela::Store8(base, obj + object::kActive, 1);
  vela::Store8(base, obj + object::kType, type);
  vela::Store16(base, obj + object::kX, p.U16(field::kX));
  vela::Store16(base, obj + object::kHeight, p.U16(field::kHeight));
  vela::Store8(base, obj + object::kFacing, p.U8(field::kFacing));
  return true;
}
// The owner is read from A6 at the moment of the call, so A6 must still hold the player. The
// object stores the low 16 bits of that address.
inline void Own(uint8_t* base, uint32_t obj) { vela::Store16(base, obj + object::kOwner, uint16_t(Arc(base).A(6))); }

// A projectile of type `type` and variant `variant`, owned by the player, which keeps it in `slot`.
inline bool ReleaseProjectile(Caller& call, uint8_t* base, uint8_t type, uint8_t variant, uint32_t slot) {
  // With no object to be had the slot keeps its former value, and the caller learns of it only
  // through the answer.
  if (!PlaceObject(call, base, addr::Obj_AllocFromList5C3, type)) return false;
  const uint32_t obj = Arc(base).A(4);
  vela::Store8(base, obj + kObjectVariant, variant);
  Own(base, obj);
  Player(base).Set16(slot, uint16_t(obj));
  return true;
}

// ---- The attack state and the switches ----

// The attack state tests the special route before the hit freeze: under the special route only the
// freeze-aware switches count the freeze down.
void AttackState(Caller& call, uint8_t* base) {
  // M15_EnterAirSpecial makes this byte nonzero. From then on the posture switch below is left out
  // and the move runs through kSpecialKinds until the byte is cleared.
  if (Player(base).U8(field::kSpecialKind) != 0) {
    M15_DispatchSpecialKind(call, base);
    return;
  }
  if (FrozenWithFlag(base)) return;
  M15_DispatchByPosture(call, base);
}
PUGIL_FIGHTER_PLACED(M15_AttackState, AttackState)

void M15_DispatchByKindPair(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kKindPair); }
void M15_DispatchBySubSub(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kSubSub); }
// Each of these switches runs the entry its index byte names at that moment. A step that moves
// kSubState on therefore hands over to the next step at the next dispatch, not within the same
// call.
void M15_StepsA(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsA); }
void M15_StepsB(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsB); }
void M15_StepsC(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsC); }
void M15_StepsD(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsD); }
void M15_StepsE(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsE); }

// The plain freeze countdown: a running freeze is counted down and nothing else happens.
inline void PlainFrozenSteps(Caller& call, uint8_t* base, const SwitchTable& table) {
  const Player p(base);
  const uint8_t freeze = p.U8(field::kHitFreeze);
  // A freeze of 3 costs three calls, 3 to 2 to 1 to 0, and the fourth call runs the step. The call
  // that reaches 0 does not dispatch.
  if (freeze != 0) {
    p.Set8(field::kHitFreeze, uint8_t(freeze - 1));
    return;
  }
  fighters::DispatchState(call, base, table);
}
void M15_FrozenStepsA(Caller& call, uint8_t* base) { PlainFrozenSteps(call, base, kFrozenA); }
void M15_FrozenStepsB(Caller& call, uint8_t* base) { PlainFrozenSteps(call, base, kFrozenB); }
// Takes the same freeze test as AttackState, with kFreezeFlag, where steps A and B count the bare
// byte. AttackState leaves out its own test on the special route, so a freeze is not counted twice
// in one call.
void M15_FrozenStepsC(Caller& call, uint8_t* base) {
  if (!FrozenWithFlag(base)) fighters::DispatchState(call, base, kFrozenC);
}
void M15_FrozenStepsD(Caller& call, uint8_t* base) {
  if (!FrozenWithFlag(base)) fighters::DispatchState(call, base, kFrozenD);
}

// Runs its step even while the freeze byte is nonzero, unlike the frozen switches above. The
// freeze is dropped beforehand when the vitality equals the committed vitality and no flagged hit
// stands; if either differs, the byte is left for the step to find.
void M15_HitPauseSteps(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U16(fighters::field::kVitality) == p.U16(fighters::field::kCommittedVitality) &&
      p.U8(fighters::field::kFlaggedHit) == 0) {
    p.Set8(field::kHitFreeze, 0);
  }
  fighters::DispatchState(call, base, kHitPause);
}

void M15_DispatchByStrengthA(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStrengthsA); }
void M15_DispatchByStrengthB(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStrengthsB); }
void M15_DispatchSpecialKind(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kSpecialKinds); }
void M15_DispatchByKind(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kKinds); }
void M15_DispatchByPosture(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kPostures); }
// The slide has its own index beside kArrivalStep. Its steps move kSlideStep on, while
// kArrivalStep stays put until M15_ArrivalAwaitPartner advances it and sets kSlideStep back to 0.
void M15_ArrivalEntrySteps(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kSlideSteps); }
void M15_StepsF(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsF); }
void M15_StepsG(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsG); }
void M15_StepsH(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsH); }
void M15_StepsI(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsI); }
void M15_StepsJ(Caller& call, uint8_t* base) { fighters::DispatchState(call, base, kStepsJ); }

// ---- The shared steps ----

void M15_StepUntilEnd(Caller& call, uint8_t* base) { attacks::StepToEnd(call, base, addr::CurObj_ResetByFrameFlag); }

// The step comes before the test, so the reset happens in the very call that brings up the end
// frame. StepOrEndWith tests first and so leaves that frame standing until the next call.
void M15_StepThenEnd(Caller& call, uint8_t* base) {
  Step(call);
  if (LastFrameOnShow(Player(base))) Reset(call);
}

// At the end bit, `at_end` and the reset; otherwise a step.
template <typename AtEnd>
inline void StepOrEndWith(Caller& call, uint8_t* base, AtEnd at_end) {
  if (!LastFrameOnShow(Player(base))) {
    Step(call);
    return;
  }
  // The change is made before the reset, so the reset routine already sees the new facing or the
  // cleared flag.
  at_end();
  Reset(call);
}

void M15_StepThenTurn(Caller& call, uint8_t* base) {
  StepOrEndWith(call, base, [base] { attacks::TurnRound(Player(base)); });
}
void M15_StepThenSound(Caller& call, uint8_t* base) {
  StepOrEndWith(call, base, [&call] { call(addr::SoundCmd_PlayCommonSound); });
}
void M15_StepThenClearEntry(Caller& call, uint8_t* base) {
  StepOrEndWith(call, base, [base] { Player(base).Set8(kEntryFlag, 0); });
}

// Goes on to the next sub-state instead of resetting. kStep is cleared with it because the nested
// switch kSubSub is indexed by that byte, and the new sub-state must begin at its first entry.
void M15_StepThenNextStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrameOnShow(p)) {
    Step(call);
    return;
  }
  Advance(p, field::kSubState);
  p.Set8(field::kStep, 0);
}

// The count that is left picks one of two routines: nonzero steps the animation, zero resets. The
// two never happen in the same call.
void M15_CountdownThenResetA(Caller& call, uint8_t* base) {
  call(attacks::CountDown(Player(base), kCount) != 0 ? addr::CurObj_StepAnimation : addr::CurObj_ResetByFrameFlag);
}
// Shares its body with A, so a change to A's countdown changes this step too.
void M15_CountdownThenResetB(Caller& call, uint8_t* base) { M15_CountdownThenResetA(call, base); }

// The shared repeat step is given both ways out: the address of the reset routine, and a way back
// into the posture switch for a new attack.
void M15_ChainStep(Caller& call, uint8_t* base) {
  attacks::RepeatStepWith(call, base, addr::CurObj_ResetByFrameFlag,
                          [&call, base] { M15_DispatchByPosture(call, base); });
}

// ---- Normal attacks, throws and jump attacks ----

inline constexpr uint32_t kPunchAnimation = 64, kKickAnimation = 66, kJumpPunch = 72, kJumpKick = 74;
inline constexpr uint32_t kAirPoseAnimation = 84;
inline constexpr uint8_t kThrowCaught = 4, kThrowSubIndex = 6;

void M15_KickLightStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  // Distance 0 alone gives form 0; a distance of 1 already gives form 1. This is the same edge as
  // the far_from of 1 in kMediumKick.
  p.Set8(field::kSubIndex, p.U16(field::kDistance) != 0 ? 1 : 0);
  attacks::StartAnimation(call, base, kKickAnimation);
  StrengthSound(call, base, 0);
}

// A medium attack: the throw of reach record `record` when it catches, else the close or far form.
struct MediumAttack {
  uint32_t record, animation;
  uint16_t far_from;  // the distance from which the far form is taken
};
// The close medium kick needs a distance of exactly 0. The punch keeps its close form from 0 to 30
// and takes the far form from 31.
inline constexpr MediumAttack kMediumKick{1, kKickAnimation, 1}, kMediumPunch{0, kPunchAnimation, 31};
inline void MediumStart(Caller& call, uint8_t* base, const MediumAttack& attack) {
  const Player p(base);
  // The throw is tried before anything is changed. If it catches, M1_ThrowStart takes over and
  // neither the attack's animation nor its sound is started.
  if (attacks::TryThrow(call, base, attack.record) == attacks::Throw::Caught) {
    // A caught throw jumps straight to sub-state 4 instead of advancing by one step, and both
    // bytes are in place before M1_ThrowStart runs.
    p.Set8(field::kSubState, kThrowCaught);
    p.Set8(field::kSubIndex, kThrowSubIndex);
    call(addr::M1_ThrowStart);
    return;
  }
  Advance(p, field::kSubState);
  attacks::PickNearFar(p, 2, 3, attack.far_from);
  attacks::StartAnimation(call, base, attack.animation);
  StrengthSound(call, base, 1);
}
void M15_KickMediumStart(Caller& call, uint8_t* base) { MediumStart(call, base, kMediumKick); }
void M15_PunchMediumStart(Caller& call, uint8_t* base) { MediumStart(call, base, kMediumPunch); }

inline constexpr uint32_t kThrowSound = 0x014D0077, kThrowDamage = 11;
inline constexpr uint16_t kFacingSideLevel = 128;
inline constexpr uint8_t kSoundMark = 0x80;
// The cue byte steers the hold: 0x80 and above asks for the sound, 0x01 to 0x7F makes the throw,
// and 0 lets the animation run on. The animation is stepped in all three cases.
void M15_ThrowHold(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint8_t mark = p.U8(field::kCue);
  if (mark >= kSoundMark) {
    arc.SetDL(1, kThrowSound);
    arc.SetDW(3, kFacingSideLevel);
    call(addr::SoundCmd_PlayOnFacingSide);
    // Cleared at once, so a frame that stays up for several calls asks for its sound a single
    // time.
    p.Set8(field::kCue, 0);
  } else if (mark != 0) {
    // The mark is left standing in this branch. It is the advance that keeps the throw from being
    // made twice, since the next dispatch runs another step.
    Advance(p, field::kSubState);
    attacks::ThrowOpponent(call, base, 0, kThrowDamage, attacks::Width::Long, attacks::ThrowSide::Away);
  }
  Step(call);
}

void M15_JumpAttackEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kPosture, attacks::kAirPosture);
  // A jump with sideways speed takes the form after the upright one: strength 2 gives 2 with no X
  // speed and 3 with any, to either side.
  p.Set8(field::kSubIndex, uint8_t(p.U8(field::kStrength) + (p.U16(field::kVelocityX) != 0 ? 1 : 0)));
  // Both bytes must be nonzero to reach the choice, so a jump attack of kind 0 goes straight to
  // the plain start whatever kAirVariant holds.
  if (p.U8(field::kAirVariant) != 0 && p.U8(field::kKind) != 0) {
    M15_JumpKickChoice(call, base);
    return;
  }
  M15_JumpAttackStart(call, base);
}

inline constexpr uint16_t kPlainJumpBelow = 56;
inline constexpr uint8_t kSpinKind = 6, kProjectileKind = 8;
void M15_JumpKickChoice(Caller& call, uint8_t* base) {
  const Player p(base);
  // The request is used up before the height is tested, so a jump that is too low for the special
  // does not keep it for later.
  p.Set8(field::kAirVariant, 0);
  // At height 55 the plain jump attack is still taken; 56 is high enough for a special.
  if (p.U16(field::kHeight) < kPlainJumpBelow) {
    M15_JumpAttackStart(call, base);
    return;
  }
  if (p.U8(field::kKind) == 0) {
    M15_EnterAirSpecial(call, base);
    return;
  }
  attacks::EnterSpecialKind(base, kSpinKind);  // +0x255 set with it
}

// Kind 0 starts animation 72 and other kinds 74. The sub-index was set by M15_JumpAttackEntry and
// must stand before this call. The answer tells the caller that an attack was started.
void M15_JumpAttackStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  attacks::StartAnimation(call, base, p.U8(field::kKind) != 0 ? kJumpKick : kJumpPunch);
  StrengthSound(call, base, StrengthIndex(p));
  StrengthSound(call, base, StrengthIndex(p));
  attacks::Answer(arc, attacks::kStarted);
}

// Setting kSpecialKind turns AttackState to the special switch, where kind 8 picks the move. The
// zeroed kSubState and kStep make it begin at its first step. Both M15_JumpKickChoice and
// AirSpecialCheck enter the move here, so it has one way of starting.
void M15_EnterAirSpecial([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kState, attacks::kAttackState);
  p.Set8(field::kSpecialKind, 1);
  p.Set8(field::kKind, kProjectileKind);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kStep, 0);
  AnswerStateChanged(base);
}

// The thresholds of the distance and the heights above which the air special is entered.
inline constexpr uint16_t kAirSpecialLowest = 72;
// Both rows cut the distance into the same four bands, each with its minimum height. In the far
// row a distance of 150 lies between 144 and 176, which is band 1, so the height must be above 84.
// In the near row a distance of 50 gives that band too.
inline constexpr uint16_t kNearThresholds[] = {40, 48, 56, 64}, kFarThresholds[] = {112, 144, 176, 208};
inline constexpr uint16_t kMinimumHeights[] = {80, 84, 88, 92};
// Every refusal answers 0 and leaves the player as it was. When all tests pass,
// M15_EnterAirSpecial changes the state and gives the answer -1.
void AirSpecialCheck(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const auto no = [&arc] { attacks::Answer(arc, 0); };
  if (p.U16(kProjectileA) != 0 || p.U16(kProjectileB) != 0) return no();
  if (p.U8(kAirborne) == 0) return no();
  const uint16_t y = p.U16(field::kHeight);
  if (y < kAirSpecialLowest || attacks::Falling(p)) return no();
  if (p.U8(field::kSideByte) != p.U8(field::kFacing)) return no();
  const uint16_t d = p.U16(field::kDistance);
  // The near row needs both the rule set and the game mode; with one of them alone the far row
  // applies.
  const bool near = attacks::RuleSet(base) && GameMode(base);
  const uint16_t* t = near ? kNearThresholds : kFarThresholds;
  // Closer than the row's first entry, 40 or 112, no height is enough.
  if (d < t[0]) return no();
  const int band = d < t[1] ? 0 : d < t[2] ? 1 : d < t[3] ? 2 : 3;
  arc.SetDW(1, kMinimumHeights[band]);
  // The height must exceed the minimum: in band 1, 84 is refused and 85 is accepted.
  if (y <= arc.DW(1)) return no();
  M15_EnterAirSpecial(call, base);
}

// The player is moved before the landing is tested, so touching the ground is noticed in the same
// call.
void M15_AirMoveAndLand(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  if (attacks::FallingAndLanded(call, base)) M15_Land(call, base);
}

// The finish and move flags are cleared before the state is changed, so nothing of the air attack
// is carried into the landing.
void M15_Land(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kFinishClearA, 0);
  p.Set8(field::kFinishClearB, 0);
  p.Set8(attacks::kMoveFlag213, 0);
  call(addr::Player_EnterState4Sub4);
}

void M15_StepInAir(Caller& call, uint8_t* base) {
  Step(call);
  M15_AirMoveAndLand(call, base);
}

// The move is made in the starting call too, so the change of pose does not hold the jump still
// for one call.
void M15_AirPoseStart(Caller& call, uint8_t* base) {
  Advance(Player(base), field::kSubState);
  AnimateFirst(call, base, kAirPoseAnimation);
  M15_AirMoveAndLand(call, base);
}

// ---- Projectiles ----

inline constexpr uint8_t kGroundProjectileType = 12, kGroundProjectileTypeInMode = 11, kAirProjectileType = 10;
// Shared by the ground projectile and the glide. The release and M15_GlideStart ask whether it is
// nonzero, while M15_GlideLaunch uses its value as a table row.
inline constexpr uint32_t kVariant = 0x149;
inline constexpr uint32_t kProjectileSound = 147, kProjectileParameter = 0x01500078;
inline constexpr uint8_t kSecondRecoveryRow = 6, kSecondReleaseVariant = 6;
void ProjectileRelease(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (LastFrameOnShow(p)) {
    // The step is left even if no object can be had: the move then recovers without a projectile
    // or its sound.
    Advance(p, field::kSubState);
    const uint8_t type = GameMode(base) ? kGroundProjectileTypeInMode : kGroundProjectileType;
    if (ReleaseProjectile(call, base, type, p.U8(field::kStrength), kProjectileA)) {
      // A4 is read straight after the release, before the sound request works with the registers.
      const uint32_t obj = arc.A(4);
      vela::Store8(base, obj + kObjectSide, p.U8(kVariant) != 0 ? 0xFF : 1);
      vela::Store8(base, obj + kObjectFlag, p.U8(fighters::field::kSideActive));
      SavedRequest(call, base, kProjectileSound, kProjectileParameter);
      call(addr::RestoreArcadeRegisters);
    }
    // D2 is loaded after the sound request, which uses D2 for the pan. Player_PickTableByRulesD
    // then finds row 0, or row 6 for the second variant.
    arc.SetDL(2, p.U8(kVariant) != 0 ? kSecondRecoveryRow : 0);
    call(addr::Player_PickTableByRulesD);
  }
  Step(call);
}

inline constexpr uint32_t kAirProjectileSound = 0x01390063;
inline constexpr uint16_t kModeRise = 1024;
inline constexpr uint8_t kFiredMark = 2, kSecondShotMark = 3;
inline void AirProjectileSound(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDL(1, kAirProjectileSound);
  arc.SetDW(3, kFacingSideLevel);
  call(addr::SoundCmd_PlayOnFacingSide);
}

// Until the cue comes, the player goes on flying and may land, which ends the move unfired. In the
// call that fires, the player is not moved.
void AirProjectileRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (!Marked(p)) {
    M15_AirMoveAndLand(call, base);
    return;
  }
  if (GameMode(base)) {
    // The double advance passes over the step that follows, which the other branch goes to.
    Advance(p, field::kSubState);
    Advance(p, field::kSubState);
    if (attacks::RuleSet(base)) p.Set16(field::kVelocityY, kModeRise);
  } else {
    Advance(p, field::kSubState);
  }
  // The cue is set to 2 so that it differs from the 3 that AirProjectileReleaseB waits for; the
  // first shot's mark cannot set off the second.
  p.Set8(field::kCue, kFiredMark);
  // The answer is not looked at, so the sound is played even when no object was had, unlike in
  // ProjectileRelease.
  ReleaseProjectile(call, base, kAirProjectileType, p.U8(field::kStrength), kProjectileA);
  AirProjectileSound(call, base);
}

// Fires on a cue of exactly 3. The second projectile takes the strength plus 6 as its variant, so
// strength 2 gives 8, and goes into slot B, which leaves the first one's slot untouched. The
// animation is stepped whether or not it fires.
void AirProjectileReleaseB(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == kSecondShotMark) {
    p.Set8(field::kCue, kFiredMark);
    Advance(p, field::kSubState);
    ReleaseProjectile(call, base, kAirProjectileType, uint8_t(p.U8(field::kStrength) + kSecondReleaseVariant),
                      kProjectileB);
    AirProjectileSound(call, base);
  }
  Step(call);
}

// ---- The glide ----

inline constexpr uint32_t kGlideAnimation = 76;
// Rows by variant. Up to the next datum the launches have 16 bytes at 4 a row, the speeds 8 at 2
// and the recoveries 4 at 1, so there is room for variants 0 to 3. Row 1 of the launches holds its
// speed at 0x83A2CBD4 and its deceleration at 0x83A2CBD6.
inline constexpr uint32_t kGlideLaunches = 0x83A2CBD0u, kGlideSpeeds = 0x83A2CBE0u, kGlideRecoveries = 0x83A2CBE8u;
inline constexpr uint32_t kMinimumSpeed = 0xC2, kRecoveryFrames = 0xC4, kOffsetWord = fighters::field::kWord52;
inline constexpr uint8_t kVariantSubIndex = 3, kLaunchMark = 0x80, kOffsetMarks = 16;

// The second variant's forms follow the first's three: strength index 1 plays form 1, or form 4
// when kVariant is nonzero.
void M15_GlideStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  Animate(call, base, kGlideAnimation, uint8_t(StrengthIndex(p) + (p.U8(kVariant) != 0 ? kVariantSubIndex : 0)));
}

// Before the launch the cue carries an offset: 0 to 15 as it stands, 16 to 127 as the negative of
// what exceeds 16. Mark 5 gives 5 and mark 21 gives -5. From 0x80 on it means launch.
void M15_GlideLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t mark = p.U8(field::kCue);
  if (mark >= kLaunchMark) {
    const uint32_t i = p.U8(kVariant);
    Advance(p, field::kSubState);
    // The offset is taken back to 0 here, since the following steps do not write it and it would
    // otherwise last through the flight.
    p.Set16(kOffsetWord, 0);
    p.Set8(kAirborne, 1);
    p.Set8(kRecoveryFrames, vela::Load8(base, GA(kGlideRecoveries) + i));
    p.Set16(kMinimumSpeed, vela::Load16(base, GA(kGlideSpeeds) + 2 * i));
    p.Set16(field::kVelocityX, vela::Load16(base, GA(kGlideLaunches) + 4 * i));
    p.Set16(field::kDecelerationX, vela::Load16(base, GA(kGlideLaunches) + 4 * i + 2));
    p.Set16(field::kVelocityY, 0);
    p.Set16(field::kDecelerationY, 0);
    // Comes after the speeds are stored, because it turns that motion to the player's facing.
    attacks::FaceX(p);
    return;
  }
  p.Set16(kOffsetWord, mark < kOffsetMarks ? mark : uint16_t(-(mark - kOffsetMarks)));
  Step(call);
}

inline constexpr uint8_t kLimitLeft = 1, kLimitRight = 2;
// The glide ends at the wall it is moving towards or when it drops below the variant's minimum
// speed. With a velocity of -300 the wall that counts is the left one and the speed compared is
// 300; contact on the right is ignored.
void M15_GlideMove(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  const int16_t vx = p.S16(field::kVelocityX);
  const uint8_t toward = vx < 0 ? kLimitLeft : kLimitRight;
  const uint16_t speed = uint16_t(vx < 0 ? -vx : vx);
  if (p.U8(fighters::field::kWallContact) == toward || speed < p.U16(kMinimumSpeed)) {
    Advance(p, field::kSubState);
    // Both X values are zeroed so that no leftover speed or braking is carried into the recovery.
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
  }
  // Done in the ending call as well, so the facing follows the side byte throughout the glide.
  p.Copy8(field::kFacing, field::kSideByte);
}

// The player still counts as airborne and keeps turning with the side byte until the count runs
// out. Then the flag is dropped, the sound is played and the animation moves on.
void M15_GlideRecover(Caller& call, uint8_t* base) {
  const Player p(base);
  if (attacks::CountDown(p, kRecoveryFrames) != 0) {
    p.Copy8(field::kFacing, field::kSideByte);
    return;
  }
  Advance(p, field::kSubState);
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  AdvanceFrameNow(call, base);
}

// ---- The leap and the spinning attacks ----

inline constexpr uint32_t kLeapAnimation = 78, kSpinAnimation = 80;
inline constexpr uint32_t kLeapLaunches = 0x83A2CBECu, kAirSpinBoosts = 0x83A2CC24u, kGroundSpinSpeeds = 0x83A2CC2Cu;
inline constexpr uint32_t kLeapSound = 151, kLeapParameter = 0x01800054;
inline constexpr uint32_t kSpinSound = 129, kSpinParameter = 0x0180004C, kSpinPassSound = 0x01040048;
inline constexpr uint32_t kLandingLock = 0x191, kLandingLockTablePointer = 0x83B3D2F4u;
inline constexpr uint32_t kDescending = 0xD9, kSpinFrames = 0xDE;
inline constexpr uint16_t kSpinRise = 1024, kSpinGravity = 96, kHighAirSpin = 80;
inline constexpr uint16_t kHighAirSpinGravity = 32, kDescentGravity = 80;
// Forms of animation 80: the strength index is added to 0 for the rise, 3 for the fall and 7 for
// the air spin, while 10 and 11 stand alone. Index 2 gives 2, 5 and 9, so a larger index would run
// into the descent's form.
inline constexpr uint8_t kFallingSubIndex = 3, kAirSpinSubIndex = 7, kDescentSubIndex = 10, kLandedSubIndex = 11;
inline constexpr uint32_t kAirSpinRuleBit = 43;

// The motion is loaded from the strength's row in the starting call, without waiting for a cue
// from the animation.
void M15_LeapAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  SavedRequest(call, base, kLeapSound, kLeapParameter);
  attacks::LoadStrengthMotion(base, p, kLeapLaunches);
  Animate(call, base, kLeapAnimation, StrengthIndex(p));
}

// Saves and restores around the request, so its callers can go on with the registers they had.
void M15_SpinSound(Caller& call, uint8_t* base) {
  SavedRequest(call, base, kSpinSound, kSpinParameter);
  call(addr::RestoreArcadeRegisters);
}

void M15_SpinStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(field::kStep, 0);
  M15_SpinSound(call, base);
  // Any strength but 0 gets two more: index 0 gives 0, while index 1 gives 1 + 2 = 3.
  p.Set8(kCount, uint8_t(StrengthIndex(p) + (p.U8(field::kStrength) != 0 ? 2 : 0)));
  p.Set16(field::kVelocityX, attacks::StrengthWord(base, p, kGroundSpinSpeeds));
  p.Set16(field::kDecelerationX, 0);
  // The table's speeds are meant for a nonzero facing; facing 0 turns the sign, so 512 would
  // become -512.
  if (p.U8(field::kFacing) == 0) p.Set16(field::kVelocityX, uint16_t(-p.S16(field::kVelocityX)));
  p.Set16(field::kVelocityY, kSpinRise);
  p.Set16(field::kDecelerationY, kSpinGravity);
  // The leftover fraction of the height is dropped so that the rise starts from the same point
  // each time.
  p.Set16(field::kFractionY, 0);
  p.Set8(kAirborne, 1);
  Animate(call, base, kSpinAnimation, StrengthIndex(p));
}

// The velocity is applied before the test, so the falling form starts in the same call in which
// the rise ends. That call starts the new animation instead of stepping the old one.
void M15_SpinRise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_ApplyVelocity);
  if (!attacks::Falling(p)) {
    Step(call);
    return;
  }
  Advance(p, field::kSubState);
  Animate(call, base, kSpinAnimation, uint8_t(StrengthIndex(p) + kFallingSubIndex));
}

// The landing byte drawn from the shared table of 16.
inline void DrawLandingLock(Caller& call, uint8_t* base) {
  // The random byte comes back in D0 and its low four bits pick the entry: 0x37 gives entry 7. The
  // table's address is itself read from memory, so it is followed anew at each draw.
  call(addr::Arcade_RandomByte);
  const uint32_t table = vela::Load32(base, GA(kLandingLockTablePointer));
  Player(base).Set8(kLandingLock, vela::Load8(base, table + (Arc(base).DB(0) & 0x0Fu)));
}

// While still in the air this only moves and steps. On the ground the airborne flag is dropped and
// the landing byte drawn before the reset ends the move.
void M15_SpinLand(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_ApplyVelocity);
  if (!attacks::Landed(call, base)) {
    Step(call);
    return;
  }
  p.Set8(kAirborne, 0);
  DrawLandingLock(call, base);
  Reset(call);
}

void AirSpinStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(kSpinFrames, 0);
  p.Set8(kDescending, 0);
  // A player already falling gets neither the boost nor the lighter gravity, so a late spin keeps
  // the fall it had.
  if (!attacks::Falling(p)) {
    if (p.U16(field::kHeight) >= kHighAirSpin) p.Set16(field::kDecelerationY, kHighAirSpinGravity);
    const int16_t vx = p.S16(field::kVelocityX);
    int16_t boost = int16_t(attacks::StrengthWord(base, p, kAirSpinBoosts));
    // The boost adds to the movement under way: a velocity of -300 with a boost of 128 gives -428.
    // With no sideways speed the facing decides, and facing 0 goes negative.
    if (vx != 0 ? vx < 0 : p.U8(field::kFacing) == 0) boost = int16_t(-boost);
    p.Set16(field::kVelocityX, uint16_t(vx + boost));
  }
  // The strength index becomes the number that M15_AirSpinStep counts down at the end of each pass
  // of the animation.
  p.Set8(kCount, StrengthIndex(p));
  call(addr::CurObj_AccelerateAndMove);
  M15_SpinSound(call, base);
  Animate(call, base, kSpinAnimation, uint8_t(StrengthIndex(p) + kAirSpinSubIndex));
  if (call(addr::RuleFlags_TestBit, {kAirSpinRuleBit}) != 0) call(addr::Player_SideMatchesRam3F0);
}

void M15_AirSpinStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  // Landing goes before all else in the step, so it ends the spin in any pass and during the
  // descent too.
  if (attacks::FallingAndLanded(call, base)) {
    Advance(p, field::kSubState);
    p.Set8(kAirborne, 0);
    DrawLandingLock(call, base);
    Animate(call, base, kSpinAnimation, kLandedSubIndex);
    call(addr::SoundCmd_PlayCommonSound);
    return;
  }
  Step(call);
  // Passes are counted at the animation's end frame, and no longer once the descent has begun;
  // otherwise the descent would be started again.
  if (p.U8(kDescending) == 0 && LastFrameOnShow(p)) {
    PlayPair(call, base, kSpinPassSound);
    // The cast reads 255 as -1, so a count that is left at 0 still allows another pass and the
    // spin ends when it drops below.
    if (int8_t(attacks::CountDown(p, kCount)) < 0) {
      p.Set16(field::kDecelerationY, kDescentGravity);
      p.Set8(kDescending, 1);
      Animate(call, base, kSpinAnimation, kDescentSubIndex);
      return;
    }
  }
  // Counts the calls of the spin. The calls that land or begin the descent return earlier and are
  // not counted, and the byte goes from 255 back to 0.
  p.Set8(kSpinFrames, uint8_t(p.U8(kSpinFrames) + 1));
}

void M15_SlideStep(Caller& call, uint8_t* base) {
  const Player p(base);
  // The speed is kept as a forward amount whatever the facing, so a negative value means that the
  // braking has gone past a standstill.
  if (p.S16(field::kVelocityX) < 0) {
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
    Advance(p, field::kSubState);
  } else {
    const bool mirrored = p.U8(field::kFacing) == 0;
    // Turned for the move alone and turned back afterwards: with facing 0 a speed of 200 is
    // applied as -200 and then stored as 200 again. Without the second turn the sign test above
    // would end the slide at the next call.
    if (mirrored) attacks::FlipX(p);
    call(addr::CurObj_ApplyVelocity);
    if (mirrored) attacks::FlipX(p);
  }
  Step(call);
}

// ---- The arrival sequence ----

inline constexpr uint32_t kArrivalRequest = 0x3C4, kCompanionOnly = 0x542, kSlideRunning = 0xFC2;
inline constexpr uint32_t kFlashRunning = 0x2E, kShortFlash = 0x380, kCameraX = 0xF88;
inline constexpr uint32_t kPlayerVisible = 0x01, kPlayerA = 0x700, kPlayerB = 0xB00;
inline constexpr uint32_t kArrivalBlock = 0x83CA0A92u, kMatchByteA = 0x83C1338Eu, kMatchByteB = 0x83C1338Fu;
inline constexpr uint32_t kArrivalRan = 0x83C13326u;
inline constexpr uint32_t kCompanion = 0xE2, kSavedX = 0xE4, kSavedFacing = 0xE6;
inline constexpr uint32_t kMarkerObject = 0x2C4, kCompanionCopy = 0x2CE;
inline constexpr uint8_t kCompanionType = 0x6D, kMarkerType = 0x9A;
// The two values of the exchange through kArrivalRequest: M15_ArrivalSignal writes 2, and
// M15_ArrivalAwaitPartner waits until it reads 3.
inline constexpr uint8_t kSlideDone = 2, kPartnerAnswered = 3;

inline bool Byte(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)) != 0; }

// The companion (type 0x6D, variant `variant`) owned by the player, kept in +0x2CE and +0xE2.
inline void SpawnCompanionObject(Caller& call, uint8_t* base, uint8_t variant) {
  const Player p(base);
  if (!PlaceObject(call, base, addr::Obj_AllocFromList6D8, kCompanionType)) return;
  const uint32_t obj = Arc(base).A(4);
  Own(base, obj);
  // The flag starts at 0 and M15_ArrivalFlash sets it to 1 when the flash is over.
  vela::Store8(base, obj + kObjectFlag, 0);
  vela::Store8(base, obj + kObjectVariant, variant);
  p.Set16(kCompanionCopy, uint16_t(obj));
  p.Set16(kCompanion, uint16_t(obj));
}

// The request is cleared whether or not a companion is made, so a blocked arrival is not left
// pending.
void SpawnCompanion(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!GameMode(base) && !Byte(base, kArrivalBlock) && !Byte(base, kMatchByteA) && !Byte(base, kMatchByteB)) {
    SpawnCompanionObject(call, base, 1);
  }
  p.SetRam8(kArrivalRequest, 0);
}

// Any one condition replaces the arrival with SpawnCompanion. That routine tests the same bytes
// again except kCompanionOnly, so kCompanionOnly alone still brings the companion, while any of
// the others brings nothing and merely clears the request.
void ArrivalSequence(Caller& call, uint8_t* base) {
  const Player p(base);
  if (GameMode(base) || Byte(base, kArrivalBlock) || attacks::RamWord(base, kCompanionOnly) != 0 ||
      Byte(base, kMatchByteA) || Byte(base, kMatchByteB)) {
    call(addr::M15_SpawnCompanion);
    return;
  }
  vela::Store8(base, GA(kArrivalRan), 1);
  fighters::DispatchState(call, base, kArrivalSteps);
}

inline constexpr uint8_t kArrivalWait = 120, kSignalWait = 30;
inline constexpr uint32_t kArrivalPose = 92, kFlashPose = 86, kSlidePose = 88;
// The second object is asked for only when the first was had. It gets a type and an owner but no
// place, and it is the one kept in kMarkerObject. The wait and the pose go ahead even if neither
// was had.
void ArrivalBegin(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, kArrivalStep);
  p.Set8(kCount, kArrivalWait);
  if (PlaceObject(call, base, addr::Obj_Alloc, kMarkerType)) {
    vela::Store8(base, arc.A(4) + kObjectVariant, 1);
    call(addr::Obj_AllocFromList6D8);
    if (arc.FR() != 0) {
      const uint32_t controller = arc.A(4);
      vela::Store8(base, controller + object::kActive, 1);
      vela::Store8(base, controller + object::kType, kMarkerType);
      Own(base, controller);
      p.Set16(kMarkerObject, uint16_t(controller));
    }
  }
  Animate(call, base, kArrivalPose, 0);
}

void M15_ArrivalWait([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  if (attacks::CountDown(p, kCount) == 0) Advance(p, kArrivalStep);
}

inline constexpr uint16_t kLongFlash = 448, kShortFlashFrames = 192;
inline constexpr int16_t kReappearBelow = 16;
inline void ShowPlayers(const Player& p, uint8_t shown) {
  p.SetRam8(kPlayerA + kPlayerVisible, shown);
  p.SetRam8(kPlayerB + kPlayerVisible, shown);
}

void M15_ArrivalFlashStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, kArrivalStep);
  SpawnCompanionObject(call, base, 0);
  // Stored as a word because 448 does not fit into a byte.
  p.Set16(kCount, attacks::RamWord(base, kShortFlash) != 0 ? kShortFlashFrames : kLongFlash);
  p.SetRam8(kFlashRunning, 0xFF);
  ShowPlayers(p, 0);
  Animate(call, base, kFlashPose, 0);
}

void M15_ArrivalFlash(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The players come back shortly before the end: a count of 16 is still too high, the next call
  // finds 15 and shows them, and 15 calls including that one remain until 0. Clearing
  // kFlashRunning makes this happen once.
  if (p.Ram8(kFlashRunning) != 0 && p.S16(kCount) < kReappearBelow) {
    p.SetRam8(kFlashRunning, 0);
    ShowPlayers(p, 1);
  }
  const uint16_t left = uint16_t(p.U16(kCount) - 1);
  p.Set16(kCount, left);
  if (left != 0) return;
  Advance(p, kArrivalStep);
  // The player kept just the low 16 bits of the companion's address, so the work RAM's base is
  // added to reach it.
  vela::Store8(base, arcade::work_ram::Base(base) + p.U16(kCompanion) + kObjectFlag, 1);
  arc.SetDL(0, 1);
  attacks::AnimateFirst(call, base, 2);
}

inline constexpr uint16_t kSlideFromLeft = 416, kSlideFromRight = 864;
inline constexpr int16_t kSlideSpeed = 2560, kSlideBraking = 56;
inline constexpr uint32_t kSlideSound = 0x0190018F;
inline constexpr uint16_t kSlideSoundLevel = 160, kStopRight = 216, kStopLeft = 136;
void M15_ArrivalSlideStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, kSlideStep);
  p.Set8(kEntryFlag, 1);
  p.SetRam8(kSlideRunning, 1);
  // Facing and place are saved before they are overwritten, for M15_ArrivalAwaitPartner to put
  // back.
  p.Copy8(kSavedFacing, field::kFacing);
  p.Copy16(kSavedX, field::kX);
  // The slide runs against the saved facing: a nonzero one starts at 864 and faces 0, a zero one
  // starts at 416 and faces 1.
  const bool from_right = p.U8(kSavedFacing) != 0;
  p.Set16(field::kX, from_right ? kSlideFromRight : kSlideFromLeft);
  p.Set8(field::kFacing, from_right ? 0 : 1);
  attacks::SetMotion(p, uint16_t(kSlideSpeed), uint16_t(kSlideBraking), 0, 0);
  // Needs the new facing and the motion above already stored, since it turns the one by the other.
  attacks::FaceX(p);
  arc.SetDL(1, kSlideSound);
  arc.SetDW(3, kSlideSoundLevel);
  call(addr::SoundCmd_PlayOnFacingSide);
  p.Set8(kPlayerVisible, 1);
  Animate(call, base, kSlidePose, 1);
}

void M15_ArrivalSlide(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  const uint16_t x = p.U16(field::kX), camera = attacks::RamWord(base, kCameraX);
  // The stopping place moves with the camera. With the camera at 512, facing 1 goes on up to 728
  // and stops from 729, while facing 0 goes on above 648 and stops at 648 or below.
  const bool goes_on =
      p.U8(field::kFacing) != 0 ? x <= uint16_t(camera + kStopRight) : x > uint16_t(camera + kStopLeft);
  if (goes_on) return;
  Advance(p, kSlideStep);
  p.Set8(kEntryFlag, 0);
  // The byte is used again here, now for the 30 counts that M15_ArrivalSignal waits before it
  // reports.
  p.Set8(kCount, kSignalWait);
  Animate(call, base, 0, 2);
}

void M15_ArrivalSignal([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  if (attacks::CountDown(p, kCount) != 0) return;
  p.SetRam8(kArrivalRequest, kSlideDone);
  Advance(p, kSlideStep);
}

void M15_ArrivalAwaitPartner([[maybe_unused]] Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.Ram8(kArrivalRequest) != kPartnerAnswered) return;
  Advance(p, kArrivalStep);
  // The slide's index goes back to 0, so that a later arrival begins again with
  // M15_ArrivalSlideStart.
  p.Set8(kSlideStep, 0);
  p.Copy8(field::kFacing, kSavedFacing);
  p.Copy16(field::kX, kSavedX);
  p.SetRam8(kSlideRunning, 0);
}

// The hidden boss's pose from one of the arrival's objects: the player in A0 for the start of animation 92.
inline constexpr uint32_t kOwnerPose = 92;
void StartOwnerPose(Caller& call, uint8_t* base) {
  Arc arc(base);
  // The animation call works on the player in A6, so A0 is lent to it there. Both registers are
  // put back afterwards, and the caller goes on with its own object.
  const uint32_t a6 = arc.A(6), a0 = arc.A(0);
  arc.SetA(6, a0);
  arc.SetDW(1, uint16_t(kOwnerPose));
  arc.SetDL(0, 0);
  call(addr::Player_SetAnimation);
  arc.SetA(6, a6);
  arc.SetA(0, a0);
}

}  // namespace guest::m15

namespace guest {

// The name given here is the one that call(addr::M15_SpawnCompanion) in ArrivalSequence goes
// through, so the two must stay matched.
PUGIL_FIGHTER_ROUTINE(M15_SpawnCompanion, m15::SpawnCompanion)
PUGIL_FIGHTER_ROUTINE(M15_ArrivalBegin, m15::ArrivalBegin)
PUGIL_FIGHTER_ROUTINE(M15_ProjectileRelease, m15::ProjectileRelease)
PUGIL_FIGHTER_ROUTINE(M15_AirProjectileRelease, m15::AirProjectileRelease)
PUGIL_FIGHTER_ROUTINE(M15_AirProjectileReleaseB, m15::AirProjectileReleaseB)
PUGIL_FIGHTER_ROUTINE(M15_StartOwnerPose, m15::StartOwnerPose)
PUGIL_FIGHTER_ROUTINE(M15_AirSpecialCheck, m15::AirSpecialCheck)
PUGIL_FIGHTER_ROUTINE(M15_AirSpinStart, m15::AirSpinStart)
PUGIL_FIGHTER_ROUTINE(M15_ArrivalSequence, m15::ArrivalSequence)

}  // namespace guest
