// Range M4: module 4's switch block, ending in its attack-state entry (the handlers it serves lie at the
// end of range M3), then module 5's handlers with the switches that stand among them. Module 5 is the
// fighter of special-move file F5; its own switch block heads range M5.
#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m4_detail {

using namespace attacks;

// Module 4's block.
inline constexpr uint32_t kFrozenMark = 0xA0;  // set while hit-freeze steps are left
inline constexpr FreezeGate kFreeze{FreezeMark::One, kFrozenMark};
inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2B3D0u, 3};

inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M4_SubStateSwitchA, {field::kSubState, 0x83A2B330u, 4}},
    {addr::M4_SubStateSwitchB, {field::kSubState, 0x83A2B340u, 7}},
    {addr::M4_SubStateSwitchC, {field::kSubState, 0x83A2B35Cu, 2}},
    {addr::M4_SubIndexSwitchA, {field::kSubIndex, 0x83A2B364u, 11, Selector::WordTwice}},
    {addr::M4_SubIndexSwitchB, {field::kSubIndex, 0x83A2B390u, 3, Selector::WordTwice}},
    {addr::M4_KindSwitchA, {field::kKind, 0x83A2B39Cu, 2}},
    {addr::M4_KindSwitchB, {field::kKind, 0x83A2B3A4u, 3}},
    {addr::M4_SubStateSwitchD, {field::kSubState, 0x83A2B3B0u, 2}},
    {addr::M4_SubStateSwitchE, {field::kSubState, 0x83A2B3B8u, 2}},
    {addr::M4_KindSwitchC, {field::kKind, 0x83A2B3C0u, 2}},
    {addr::M4_KindSwitchD, {field::kKind, 0x83A2B3C8u, 2}},
};

// The computer player's repeat of module 4: the finish at the last frame, an animation step on frames
// without a cue or when the repeat draw says no; then the guard state the guard update chose, or else the
// attack again from sub-state 0 through `redispatch` in the same logic step. Unlike the common shape, the
// sub-state is cleared only when the attack restarts.
void RepeatOnCue(Caller& call, uint8_t* base, uint32_t redispatch) {
  RepeatStep(call, base, addr::CurObj_ResetStateA, redispatch, RepeatClear::OnRestart);
}

}  // namespace m4_detail

// Module 5's handlers.
namespace m4_module5_detail {

using namespace attacks;

inline constexpr uint32_t kStandPunch = 0x40, kStandKick = 0x42;
inline constexpr uint32_t kAirPunch = 0x48, kAirKick = 0x4A;
inline constexpr uint8_t kHeavy = 4, kSpecialKindFromKick = 6, kAirGrabRecord = 2;
inline constexpr uint32_t kPositionX = 0x08, kCounter = 0x1A;
using fighters::field::kPendingShift;
using fighters::field::kPendingShiftFlag;

// The switches among the handlers: the sub-states of the multi-phase programs and one strength switch.
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M4_SubStateSwitchF, {field::kSubState, 0x83A2B40Cu, 2}},
    {addr::M4_SubStateSwitchG, {field::kSubState, 0x83A2B414u, 2}},
    {addr::M4_SubStateSwitchH, {field::kSubState, 0x83A2B448u, 5}},
    {addr::M4_SubStateSwitchI, {field::kSubState, 0x83A2B45Cu, 11}},
    {addr::M4_SubStateSwitchJ, {field::kSubState, 0x83A2B488u, 3}},
    {addr::M4_SubStateSwitchK, {field::kSubState, 0x83A2B494u, 3}},
    {addr::M4_SubStateSwitchL, {field::kSubState, 0x83A2B4A0u, 3}},
    {addr::M4_SubStateSwitchM, {field::kSubState, 0x83A2B4ACu, 4}},
    {addr::M4_SubStateSwitchN, {field::kSubState, 0x83A2B4BCu, 6}},
    {addr::M4_SubStateSwitchO, {field::kSubState, 0x83A2B4D4u, 5}},
    {addr::M4_SubStateSwitchP, {field::kSubState, 0x83A2B4E8u, 7}},
    {addr::M4_SubStateSwitchQ, {field::kSubState, 0x83A2B504u, 6}},
    {addr::M4_StrengthSwitch, {field::kStrength, 0x83A2B51Cu, 3}},
};

// The x word moved by `distance`, given for facing 1 (subtracted for facing 0).
void MoveByFacing(const Player& p, uint16_t distance) {
  p.Set16(kPositionX, uint16_t(p.U8(field::kFacing) != 0 ? p.U16(kPositionX) + distance : p.U16(kPositionX) - distance));
}

// The standing starts that try a throw or a hold first: caught, the sub-state is 4 and the throw's own
// start shows it; otherwise the attack, its sub-index near or far by the distance.
struct CatchingStart {
  uint32_t self, record, caught_start;
  uint8_t caught_sub_index, near, far;
  uint16_t threshold;
  uint32_t animation, sound;
  bool arms_shift;
};
inline constexpr CatchingStart kPunchThrow{addr::M4_StandPunchThrowStart, 0, addr::M1_ThrowStart, 6, 4, 5, 0x29,
                                           kStandPunch, 1, false};
inline constexpr CatchingStart kKickThrow{addr::M4_StandKickThrowStart, 1, addr::M4_HopThrowStart, 6, 5, 5, 0,
                                          kStandKick, 2, true};
inline constexpr CatchingStart kKickHold{addr::M4_StandKickHoldStart, 3, addr::M4_HoldStart, 7, 2, 3, 1,
                                         kStandKick, 1, false};

void CatchingStartRoutine(Caller& call, uint8_t* base, const CatchingStart& start) {
  const Player p(base);
  if (TryThrow(call, base, start.record) == Throw::Caught) {
    p.Set8(field::kSubState, 4);
    p.Set8(field::kSubIndex, start.caught_sub_index);
    call(start.caught_start);
    return;
  }
  fighters::Advance(p, field::kSubState);
  PickNearFar(p, start.near, start.far, start.threshold);
  if (start.arms_shift) {
    p.Set8(kPendingShiftFlag, 1);
    p.Set16(kPendingShift, 0);
  }
  StartAnimation(call, base, start.animation);
  StrengthSound(call, base, start.sound);
}

// The hold: 120 steps at most, the opponent's escape counter and the player's hit-rate counter.
inline constexpr Hold kHold{field::kSubState, kStandKick, kStandKick, 120, 0x30, 0x0C, 7, 5,
                            addr::M4_HoldStep, addr::CurObj_ResetByFrameFlag, false, true, Width::Word,
                            {0x0A, 2, -0x33, 0x43, 0x0111004D}, 0, {}, 0};
inline constexpr uint16_t kSteppingKickStep = 0x2B;

// The hop throw: it leaves against the new facing.
inline constexpr uint16_t kHopThrowSpeed = 0x480, kHopThrowRise = 0x200, kHopThrowGravity = 0x20;

// The grab and the hop throw: the opponent is thrown away from the player's facing with the throw sound.
inline constexpr uint32_t kGrabAnimation = 0x4A;
inline constexpr uint8_t kGrabSubIndex = 6, kTurnThrowSubIndex = 7, kLandPoseSubIndex = 8, kGrabFreeze = 8;
inline constexpr uint8_t kSlideSubState = 6, kReleaseSubState = 8;
inline constexpr uint32_t kThrowSound = 0x013E0068, kThrowClass = 0x0B, kCarryThrowClass = 0x0D;
inline constexpr uint16_t kThrowSoundParameter = 0x0080, kSlideSpeed = 0x400;

// The throw sound through `service` (at the player's position by its facing, or on the facing side).
void ThrowSound(Caller& call, uint8_t* base, uint32_t service) {
  Arc arc(base);
  arc.SetDL(1, kThrowSound);
  arc.SetDW(3, kThrowSoundParameter);
  call(service);
}

// The signed cue byte of the frame on show.
int8_t Cue(const Player& p) { return int8_t(p.U8(field::kCue)); }

// The end of a special move: the move flags cleared, then the finish by the frame's crouch byte.
void ClearMoveFlagsAndFinish(Caller& call, uint8_t* base) {
  ClearMoveFlags(Player(base));
  call(addr::CurObj_ResetByFrameFlag);
}

// The rising attack.
inline constexpr uint32_t kRisingAnimation = 0x4E, kRisingVelocities = 0x83A2B3DCu, kRisingVelocitiesRuleSet = 0x83A2B3F4u;
inline constexpr uint32_t kRisingVoice = 0x65, kRisingVoiceParameter = 0x01800054;
inline constexpr uint8_t kRiseLandSubIndex = 8, kRiseHeavyLandSubIndex = 3, kBounceSubIndex = 9;

// The take-off waits on the ground for a frame without a cue, then the player is airborne; `trail` is the
// trail of the set (every step, or the heavy strength only).
void TakeOff(Caller& call, uint8_t* base, uint32_t trail) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
  }
  call(addr::CurObj_StepAnimation);
  call(trail);
}

// The rise while the forward speed lasts: the speed is kept for facing 1 and mirrored only for the move;
// when it has turned negative it is stopped and the fall begins, without a move in that step.
void Rise(Caller& call, uint8_t* base, uint32_t trail) {
  const Player p(base);
  if (p.S16(field::kVelocityX) < 0) {
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
    fighters::Advance(p, field::kSubState);
  } else if (p.U8(field::kFacing) != 0) {
    call(addr::CurObj_ApplyVelocity);
  } else {
    FaceX(p);
    call(addr::CurObj_ApplyVelocity);
    FaceX(p);
  }
  call(addr::CurObj_StepAnimation);
  call(trail);
}

// The fall to the landing: on landing the next pose of animation 0x4E (with the landing sound, and for the
// bounce a new launch); until then an animation step and the set's trail (none for the bounce).
struct FallLanding {
  uint32_t self, trail;  // trail 0: none
  bool sound, by_strength, bounce;
  uint8_t sub_index;     // added to the strength index when `by_strength`
};
inline constexpr FallLanding kRiseFallLand{addr::M4_RiseFallLandTrail, addr::SpawnObjectType50, false, false, false,
                                           kRiseLandSubIndex};
inline constexpr FallLanding kRiseFallLandHeavy{addr::M4_RiseFallLandHeavyTrail, addr::M4_HeavyTrail, true, true,
                                                false, kRiseHeavyLandSubIndex};
inline constexpr FallLanding kFallLandBounce{addr::M4_FallLandBounce, 0, true, false, true, kBounceSubIndex};

void FallToLanding(Caller& call, uint8_t* base, const FallLanding& fall) {
  const Player p(base);
  if (!MoveAndLand(call, base, LandingTest::WhileFalling, field::kSubState, addr::CurObj_ApplyVelocity)) {
    call(addr::CurObj_StepAnimation);
    if (fall.trail != 0) call(fall.trail);
    return;
  }
  if (fall.sound) call(addr::SoundCmd_PlayCommonSound);
  if (fall.bounce) {
    SetMotion(p, 0x0C00, 0x0078, 0x0A00, 0x0060);
  }
  const uint8_t sub_index = uint8_t(fall.sub_index + (fall.by_strength ? StrengthIndex(p) : 0));
  Animate(call, base, kRisingAnimation, sub_index, Width::Long, Width::Word);
}

// The advancing strike and its follow-up.
inline constexpr uint32_t kStrikeAnimation = 0x56, kStrikeDistances = 0x83A2B41Cu, kFollowUpDistances = 0x83A2B424u;
inline constexpr uint32_t kFollowUpLatch = 0xDF, kVariant = 0x149;
inline constexpr uint8_t kFollowUpMark = 2, kFollowUpSubIndex = 3;

// At the last frame the player's real position moves by the strength's distance (given for facing 1).
void EndWithDistance(Caller& call, uint8_t* base, uint32_t table) {
  const Player p(base);
  MoveByFacing(p, StrengthWord(base, p, table));
  call(addr::CurObj_ResetByFrameFlag);
}

// The released move object and the recovery after it.
inline constexpr uint8_t kMoveObjectType = 0;
inline constexpr uint32_t kObjectStrength = 0x21, kObjectByte46 = 0x46;
inline constexpr uint32_t kReleaseVoice = 0x66, kReleaseVoiceParameter = 0x01500078;

// The looping attack.
inline constexpr uint32_t kLoopAnimation = 0x50, kLoopPasses = 0x83A2B444u, kLoopSpeeds = 0x83A2B434u;
inline constexpr uint32_t kLoopSpeedsRuleSet = kLoopSpeeds + 8, kLoopBoosts = 0x83A2B42Cu;
inline constexpr uint32_t kLoopVoice = 0x67, kLoopVoiceParameter = 0x0180004C, kPassSound = 0x01040048;
inline constexpr uint16_t kDescentGravity = 0x50;
inline constexpr uint8_t kHopPassSubIndex = 2, kDescentSubIndex = 8, kLoopLandSubIndex = 9;
// The ground loop's passes come from a table; the air loop makes two more passes than its strength index.
inline constexpr SpinMove kLoop{addr::M4_PlayLoopAttackVoice, kLoopAnimation, kLoopSpeeds, kLoopSpeedsRuleSet,
                                kLoopPasses, kLoopBoosts, 0x20, 2};

}  // namespace m4_module5_detail

namespace m4_detail {

// Module 4's attack-state entry: a running hit freeze holds the attack (also on the step that counts it
// to 0), marking +0xA0 while steps are left; then a special kind goes by its kind alone, any other attack
// by the posture.
void AttackEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kHitFreeze) != 0) {
    CountFreezeDown(base, kFreeze);
    return;
  }
  if (p.U8(field::kSpecialKind) != 0) {
    call(addr::M4_KindSwitchB);
    return;
  }
  DispatchState(call, base, kPostureTable);
}

}  // namespace m4_detail

namespace m4_module5_detail {

// An attack begun in the air: the heavy kick's grab when it catches (the answer is then negative);
// otherwise the sub-index is twice the strength index, plus 1 for a jump with horizontal motion, and a
// kick with the air-throw flag takes the special route. The strength's swing sound is asked twice; the jump
// goes on (1).
void JumpAttackStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kPosture, kAirPosture);
  call(addr::M4_AirGrabTest);
  if (arc.FR() < 0) return;
  p.Set8(field::kSubIndex, uint8_t(p.U8(field::kStrength) + (p.U16(field::kVelocityX) != 0 ? 1 : 0)));
  uint32_t animation = kAirPunch;
  if (p.U8(field::kKind) != kPunch) {
    if (p.U8(field::kAirVariant) != 0) {
      call(addr::M4_EnterSpecialJumpAttack);
      return;
    }
    animation = kAirKick;
  }
  arc.SetDL(1, animation);
  PresentJumpAttack(call, base);
}

// The heavy jump kick's grab: with the throw flag, near enough to the ground and the opponent within
// reach record 2, the player enters the attack state to run the kick's program from the next step.
void KickGrabTest(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const auto answer = [&](bool yes) {
    arc.SetFA(0);
    arc.SetDB(0, yes ? 0xFF : 0);
    arc.SetFR(yes ? -1 : 0);
  };
  if (p.U8(field::kThrowFlag) == 0 || p.U8(field::kKind) == kPunch || p.U8(field::kStrength) != kHeavy) {
    answer(false);
    return;
  }
  call(addr::CurObj_NearGroundTest);
  if (arc.FR() == 0) {
    answer(false);
    return;
  }
  arc.SetDB(0, kAirGrabRecord);
  call(addr::Player_ReachCheckMode1);
  if (arc.FR() == 0) {
    answer(false);
    return;
  }
  p.Set8(field::kState, kAttackState);
  answer(true);
}

// A jump kick with the air-throw flag becomes special kind 6; the flag is used up.
void EnterSpecialJumpAttack(uint8_t* base) {
  Player(base).Set8(field::kAirVariant, 0);
  EnterSpecialKind(base, kSpecialKindFromKick);
}

// The kick throw caught: the player faces away from the throw side and hops against its new facing.
void HopThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kFacing, uint8_t(p.U8(field::kThrowSide) ^ 1u));
  SetMotion(p, p.U8(field::kFacing) != 0 ? uint16_t(-kHopThrowSpeed) : kHopThrowSpeed, 0, kHopThrowRise,
            kHopThrowGravity);
  StartAnimation(call, base, kStandKick);
}

// A crouching punch or kick: the strength index is the sub-index, and the first frame steps at once.
void CrouchStartAndStep(Caller& call, uint8_t* base) {
  CrouchAttackStart(call, base);
  call(addr::CurObj_StepAnimation);
}

// The kick whose frames arm the pending shift: at its end the player steps 0x2B towards its facing.
void SteppingKickStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LastFrameOnShow(p)) {
    MoveByFacing(p, kSteppingKickStep);
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  call(addr::CurObj_StepAnimation);
  p.Set16(kPendingShift, uint16_t(p.S16(kPendingShift) + int8_t(p.U8(field::kCue))));
}

// The grab in the air: an 8-step hit freeze, the facing by the direction of travel, the grab pose.
void AirGrabStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSpecialEntered, 1);
  p.Set8(field::kHitFreeze, kGrabFreeze);
  const int16_t velocity = p.S16(field::kVelocityX);
  if (velocity != 0) p.Set8(field::kFacing, velocity < 0 ? 1 : 0);
  Animate(call, base, kGrabAnimation, kGrabSubIndex);
}

// The grab is held until a frame with a negative cue: the throw sound (with the facing before the turn),
// the player turns round and the opponent is thrown.
void AirGrabTurnOnCue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (Cue(p) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, field::kSubState);
  ThrowSound(call, base, addr::SoundCmd_PlayAtObjectFacing);
  TurnRoundToSide(base);
  arc.SetDL(2, kThrowClass);
  call(addr::Opponent_EnterState20);
  Animate(call, base, kGrabAnimation, kTurnThrowSubIndex);
}

// At the end of the landing the pose after the air grab.
void AirGrabLandPose(Caller& call, uint8_t* base) {
  fighters::Advance(Player(base), field::kSubState);
  Animate(call, base, kGrabAnimation, kLandPoseSubIndex);
}

// The throw without turning: sub-state 8 (special-move file F5 goes on from there), the throw sound and the
// opponent in state 20; facing, position and animation are left as they are.
void ThrowRelease(Caller& call, uint8_t* base) {
  Player(base).Set8(field::kSubState, kReleaseSubState);
  ThrowSound(call, base, addr::SoundCmd_PlayAtObjectFacing);
  ThrowOpponent(call, base, 0, kThrowClass, Width::Long, ThrowSide::Away);
}

// The slide after the hop throw's landing, against the facing, with no deceleration.
void ThrowSlideStart(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kSubState, kSlideSubState);
  SetMotion(p, p.U8(field::kFacing) != 0 ? uint16_t(-kSlideSpeed) : kSlideSpeed, 0, 0, 0);
  call(addr::CurObj_StepAnimation);
}

void SlideUntilCue(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  call(Cue(Player(base)) < 0 ? addr::M4_ThrowRelease : addr::CurObj_StepAnimation);
}

// A negative cue is a one-shot throw sound on the facing side; a positive cue throws the opponent.
void GrabHitOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  const int8_t cue = Cue(p);
  if (cue < 0) {
    ThrowSound(call, base, addr::SoundCmd_PlayOnFacingSide);
    p.Set8(field::kCue, 0);
  } else if (cue > 0) {
    fighters::Advance(p, field::kSubState);
    ThrowOpponent(call, base, 0, kThrowClass, Width::Long, ThrowSide::Away);
  }
  call(addr::CurObj_StepAnimation);
}

// The hop throw's flight: in the air the grab throws on the first negative cue; at the landing (sound and
// dust) the cue of the frame on show picks the slide (0), the throw without turning (negative) or a step.
void HopThrowFlight(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!FallingAndLanded(call, base)) {
    call(addr::M4_AirGrabTurnOnCue);
    return;
  }
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  call(addr::SpawnObjectType36);
  const int8_t cue = Cue(p);
  call(cue == 0 ? addr::M4_ThrowSlideStart : cue < 0 ? addr::M4_ThrowRelease : addr::CurObj_StepAnimation);
}

// The falling carry: the landing test only keeps the player above the ground; a positive cue throws the
// opponent (damage class 0x0D), a negative one is a one-shot throw sound.
void CarryFallHitOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_ApplyVelocity);
  FallingAndLanded(call, base);
  const int8_t cue = Cue(p);
  if (cue > 0) {
    fighters::Advance(p, field::kSubState);
    ThrowOpponent(call, base, 0, kCarryThrowClass, Width::Long, ThrowSide::Away);
  } else if (cue < 0) {
    p.Set8(field::kCue, 0);
    ThrowSound(call, base, addr::SoundCmd_PlayAtObjectFacing);
  }
  call(addr::CurObj_StepAnimation);
}

// The fall to the landing, then the dust; the animation is not stepped.
void FallToLandDust(Caller& call, uint8_t* base) {
  call(addr::CurObj_ApplyVelocity);
  if (!FallingAndLanded(call, base)) return;
  fighters::Advance(Player(base), field::kSubState);
  call(addr::SpawnObjectType36);
}

// The rising attack's start: meter, voice, the strength's velocity record (of the rule set's table),
// stored as read.
void RisingAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 8);
  RequestVoice(call, base, kRisingVoice, kRisingVoiceParameter, true);
  const uint32_t table = RuleSet(base) ? kRisingVelocitiesRuleSet : kRisingVelocities;
  LoadStrengthMotion(base, p, table);
  Animate(call, base, kRisingAnimation, StrengthIndex(p), Width::Long, Width::Word);
  if (p.U8(field::kStrength) == kHeavy) call(addr::Player_SideMatchesRam3F0);
}

void HeavyTrail(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kStrength) == kHeavy) call(addr::SpawnObjectType50);
}

// The landing pose to its last frame, with the trail on every step.
void LandPoseEndTrail(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LastFrameOnShow(p)) {
    fighters::Advance(p, field::kSubState);
    return;
  }
  call(addr::CurObj_StepAnimation);
  call(addr::SpawnObjectType50);
}

// The landing pose to its last frame, with the heavy strength's trail.
void LandPoseEndHeavyTrail(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LastFrameOnShow(p)) {
    fighters::Advance(p, field::kSubState);
    p.Set8(field::kStep, 0);
    return;
  }
  call(addr::M4_StepHeavyTrail);
}

void StepHeavyTrail(Caller& call, [[maybe_unused]] uint8_t* base) {
  call(addr::CurObj_StepAnimation);
  call(addr::M4_HeavyTrail);
}

// The advancing strike: meter, the follow-up latch cleared, the pending shift armed.
void AdvanceStrikeStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 6);
  p.Set8(kFollowUpLatch, 0);
  p.Set8(kPendingShiftFlag, 1);
  p.Set16(kPendingShift, 0);
  Animate(call, base, kStrikeAnimation, StrengthIndex(p));
  StrengthSound(call, base, 2);
}

// A strike step: marked frames (the high byte of the frame word, bit 7 aside) take the follow-up latch when
// the variant flag is set, and the frame marked 2 with the latch taken starts the follow-up; the last frame
// moves the player by the strike's distance; otherwise the frame's cue grows the pending shift.
void AdvanceStrikeStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  const uint8_t mark = uint8_t((p.U16(field::kFrameWord) >> 8) & 0x7Fu);
  bool end_test = true;
  if (mark != 0) {
    if (p.U8(kFollowUpLatch) == 0) {
      if (p.U8(kVariant) == 0) {
        end_test = false;
      } else {
        p.Set8(kFollowUpLatch, 1);
      }
    }
    if (end_test && mark == kFollowUpMark) {
      fighters::Advance(p, field::kSubState);
      Animate(call, base, kStrikeAnimation, uint8_t(StrengthIndex(p) + kFollowUpSubIndex));
      StrengthSound(call, base, 2);
      return;
    }
  }
  if (end_test && LastFrameOnShow(p)) {
    EndWithDistance(call, base, kStrikeDistances);
    return;
  }
  p.Set16(kPendingShift, uint16_t(p.S16(kPendingShift) + int8_t(p.U8(field::kCue))));
}

void EndWithFollowUpDistance(Caller& call, uint8_t* base) { EndWithDistance(call, base, kFollowUpDistances); }

// At the last frame of the throwing animation the move's object leaves (type 0, with the thrower's strength)
// with the fighter's voice; the recovery count is loaded whether or not an object was free.
void SpawnMoveObjectAtEnd(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (!LastFrameOnShow(p)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, field::kSubState);
  if (ReleaseObject(call, base, kMoveObjectType)) {
    const uint32_t obj = arc.A(4);
    vela::Store8(base, obj + kObjectStrength, p.U8(field::kStrength));
    vela::Store8(base, obj + kObjectByte46, 0);
    RequestVoice(call, base, kReleaseVoice, kReleaseVoiceParameter, true);
  }
  arc.SetDL(2, 0);
  call(addr::Player_PickTableByRulesB);
  call(addr::CurObj_StepAnimation);
}

// The hop until the fall begins, then the looping animation.
void LoopAttackHop(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_ApplyVelocity);
  if (p.S16(field::kVelocityY) >= 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, field::kSubState);
  Animate(call, base, kLoopAnimation, uint8_t(StrengthIndex(p) + kHopPassSubIndex));
}

// The air phase: a landing starts the landing pose with a random reach lock-out; each pass that ends
// sounds and uses up one count, and the pass after the last starts the descent; the steps in the air are
// counted.
void LoopAttackAirStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (MoveAndLand(call, base, LandingTest::WhileFalling, field::kSubState)) {
    DrawReachLockOut(call, base);
    Animate(call, base, kLoopAnimation, kLoopLandSubIndex);
    call(addr::SoundCmd_PlayCommonSound);
    return;
  }
  call(addr::CurObj_StepAnimation);
  if (p.U8(spin::kDescent) == 0 && LastFrameOnShow(p)) {
    PlayPair(call, base, kPassSound);
    const uint8_t left = CountDown(p, kCounter);
    if (int8_t(left) < 0) {
      p.Set16(field::kDecelerationY, kDescentGravity);
      p.Set8(spin::kDescent, 1);
      Animate(call, base, kLoopAnimation, kDescentSubIndex);
      return;
    }
  }
  p.Set8(spin::kAirSteps, uint8_t(p.U8(spin::kAirSteps) + 1));
}

// The fall straight to the landing, which ends the move.
void LoopAttackLandEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!FallingAndLanded(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(kAirborne, 0);
  ClearMoveFlags(p);
  call(addr::SoundCmd_PlayCommonSound);
  call(addr::CurObj_ResetByFrameFlag);
}

}  // namespace m4_module5_detail

// The routines at their addresses, in the order of the list.
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchA, m4_detail::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchB, m4_detail::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchC, m4_detail::kSwitches, 2)
PUGIL_FIGHTER_ROUTINE(M4_RepeatStepA, m4_detail::RepeatOnCue, addr::M4_SubStateSwitchC)
PUGIL_FIGHTER_SWITCH(M4_SubIndexSwitchA, m4_detail::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(M4_SubIndexSwitchB, m4_detail::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(M4_KindSwitchA, m4_detail::kSwitches, 5)
PUGIL_FIGHTER_SWITCH(M4_KindSwitchB, m4_detail::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchD, m4_detail::kSwitches, 7)
PUGIL_FIGHTER_ROUTINE(M4_RepeatStepB, m4_detail::RepeatOnCue, addr::M4_SubStateSwitchD)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchE, m4_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(M4_KindSwitchC, m4_detail::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(M4_KindSwitchD, m4_detail::kSwitches, 10)
PUGIL_FIGHTER_ROUTINE(M4_AttackEntry, m4_detail::AttackEntry)
PUGIL_FIGHTER_ROUTINE(M4_AirGrabStart, m4_module5_detail::AirGrabStart)
PUGIL_FIGHTER_ROUTINE(M4_ThrowRelease, m4_module5_detail::ThrowRelease)
PUGIL_FIGHTER_ROUTINE(M4_AirGrabTurnOnCue, m4_module5_detail::AirGrabTurnOnCue)
PUGIL_FIGHTER_ROUTINE(M4_ThrowSlideStart, m4_module5_detail::ThrowSlideStart)
PUGIL_FIGHTER_ROUTINE(M4_SlideUntilCue, m4_module5_detail::SlideUntilCue)
PUGIL_FIGHTER_ROUTINE(M4_AirGrabLandPose, attacks::StepOrEnd, m4_module5_detail::AirGrabLandPose)
PUGIL_FIGHTER_ROUTINE(M4_GrabHitOnCue, m4_module5_detail::GrabHitOnCue)
PUGIL_FIGHTER_RECORD(M4_StandPunchThrowStart, m4_module5_detail::kPunchThrow, m4_module5_detail::CatchingStartRoutine)
PUGIL_FIGHTER_ROUTINE(M4_HopThrowStart, m4_module5_detail::HopThrowStart)
PUGIL_FIGHTER_RECORD(M4_StandKickThrowStart, m4_module5_detail::kKickThrow, m4_module5_detail::CatchingStartRoutine)
PUGIL_FIGHTER_ROUTINE(M4_CrouchAttackStart, m4_module5_detail::CrouchStartAndStep)
PUGIL_FIGHTER_LEAF(M4_EnterSpecialJumpAttack, m4_module5_detail::EnterSpecialJumpAttack)
PUGIL_FIGHTER_ROUTINE(M4_RiseTakeOffTrail, m4_module5_detail::TakeOff, addr::SpawnObjectType50)
PUGIL_FIGHTER_ROUTINE(M4_LandPoseEndTrail, m4_module5_detail::LandPoseEndTrail)
PUGIL_FIGHTER_ROUTINE(M4_AdvanceStrikeStart, m4_module5_detail::AdvanceStrikeStart)
PUGIL_FIGHTER_ROUTINE(M4_SpawnMoveObjectAtEnd, m4_module5_detail::SpawnMoveObjectAtEnd)
PUGIL_FIGHTER_ROUTINE(M4_RisingAttackStart, m4_module5_detail::RisingAttackStart)
PUGIL_FIGHTER_ROUTINE(M4_HeavyTrail, m4_module5_detail::HeavyTrail)
PUGIL_FIGHTER_ROUTINE(M4_LoopAttackAirStep, m4_module5_detail::LoopAttackAirStep)
PUGIL_FIGHTER_ROUTINE(M4_PlayLoopAttackVoice, attacks::RequestVoice, m4_module5_detail::kLoopVoice,
                     m4_module5_detail::kLoopVoiceParameter, true)
PUGIL_FIGHTER_ROUTINE(M4_HopThrowFlight, m4_module5_detail::HopThrowFlight)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchF, m4_module5_detail::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchG, m4_module5_detail::kSwitches, 1)
PUGIL_FIGHTER_ROUTINE(M4_CarryFallHitOnCue, m4_module5_detail::CarryFallHitOnCue)
PUGIL_FIGHTER_ROUTINE(M4_FallToLandDust, m4_module5_detail::FallToLandDust)
PUGIL_FIGHTER_ROUTINE(M4_AirGrabTest, m4_module5_detail::KickGrabTest)
PUGIL_FIGHTER_RECORD(M4_FallLandBounce, m4_module5_detail::kFallLandBounce, m4_module5_detail::FallToLanding)
PUGIL_FIGHTER_ROUTINE(M4_RiseTrail, m4_module5_detail::Rise, addr::SpawnObjectType50)
PUGIL_FIGHTER_RECORD(M4_RiseFallLandTrail, m4_module5_detail::kRiseFallLand, m4_module5_detail::FallToLanding)
PUGIL_FIGHTER_ROUTINE(M4_AdvanceStrikeStep, m4_module5_detail::AdvanceStrikeStep)
PUGIL_FIGHTER_ROUTINE(M4_AdvanceFollowUpStep, attacks::StepOrEnd, m4_module5_detail::EndWithFollowUpDistance)
PUGIL_FIGHTER_ROUTINE(M4_RiseTakeOffHeavyTrail, m4_module5_detail::TakeOff, addr::M4_HeavyTrail)
PUGIL_FIGHTER_ROUTINE(M4_RiseHeavyTrail, m4_module5_detail::Rise, addr::M4_HeavyTrail)
PUGIL_FIGHTER_RECORD(M4_RiseFallLandHeavyTrail, m4_module5_detail::kRiseFallLandHeavy, m4_module5_detail::FallToLanding)
PUGIL_FIGHTER_ROUTINE(M4_StepHeavyTrail, m4_module5_detail::StepHeavyTrail)
// The looping attack from the present motion: while rising high the fall-off is softer and the speed grows
// by the strength's boost in the direction of travel (by the facing when standing still).
PUGIL_FIGHTER_ROUTINE(M4_LoopAttackBoostStart, attacks::SpinAirStart, m4_module5_detail::kLoop)
// The landing pose to its end; a short air phase cuts the held voice on every step.
PUGIL_FIGHTER_ROUTINE(M4_LoopAttackEnd, attacks::SpinEnd, addr::CurObj_ResetByFrameFlag)
// The looping attack from the ground: meter, voice, the strength's pass count and speed, and a hop.
PUGIL_FIGHTER_ROUTINE(M4_LoopAttackStart, attacks::SpinGroundStart, m4_module5_detail::kLoop)
PUGIL_FIGHTER_ROUTINE(M4_LoopAttackHop, m4_module5_detail::LoopAttackHop)
PUGIL_FIGHTER_ROUTINE(M4_LoopAttackLandEnd, m4_module5_detail::LoopAttackLandEnd)
PUGIL_FIGHTER_ROUTINE(M4_EndClearingMoveFlags, attacks::StepOrEnd, m4_module5_detail::ClearMoveFlagsAndFinish)
// At the last frame the player turns round (the side byte follows the facing) before it stands or crouches.
PUGIL_FIGHTER_ROUTINE(M4_TurnRoundAtEnd, attacks::TurnRoundAtEnd, addr::CurObj_ResetByFrameFlag)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchH, m4_module5_detail::kSwitches, 2)
// A hold step: the opponent is let go when the hold time runs out or it struggles free; the hit-rate
// counter hurries the held frame on, and each cue frame lands one held hit; a knock-out ends the hold.
PUGIL_FIGHTER_ROUTINE(M4_HoldStep, attacks::HoldStep, m4_module5_detail::kHold)
PUGIL_FIGHTER_ROUTINE(M4_SteppingKickStep, m4_module5_detail::SteppingKickStep)
PUGIL_FIGHTER_ROUTINE(M4_JumpAttackStart, m4_module5_detail::JumpAttackStart)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchI, m4_module5_detail::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchJ, m4_module5_detail::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchK, m4_module5_detail::kSwitches, 5)
PUGIL_FIGHTER_ROUTINE(M4_LandPoseEndHeavyTrail, m4_module5_detail::LandPoseEndHeavyTrail)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchL, m4_module5_detail::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchM, m4_module5_detail::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchN, m4_module5_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchO, m4_module5_detail::kSwitches, 9)
// The kick hold caught: its animation, the hold time and both counters; the first hold step runs at once.
PUGIL_FIGHTER_ROUTINE(M4_HoldStart, attacks::HoldStart, m4_module5_detail::kHold)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchP, m4_module5_detail::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(M4_SubStateSwitchQ, m4_module5_detail::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(M4_StrengthSwitch, m4_module5_detail::kSwitches, 12)
PUGIL_FIGHTER_RECORD(M4_StandKickHoldStart, m4_module5_detail::kKickHold, m4_module5_detail::CatchingStartRoutine)

}  // namespace guest
