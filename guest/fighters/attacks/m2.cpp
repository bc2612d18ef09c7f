// Range M2: module 2's switch block, ending in its attack-state entry with the hit-freeze gate of its
// special kinds, then module 3's handlers with the switches that stand among them.
#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m2_detail {

using namespace attacks;

inline constexpr uint32_t kFreezeLeft = 0x8A;  // the freeze steps still to run, read by the dash and rush
inline constexpr uint32_t kVariant = 0x149;
inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2B060u, 2};
inline constexpr SwitchTable kSpecialKindTable{field::kKind, 0x83A2B038u, 5};

inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M2_SubStateSwitchA, {field::kSubState, 0x83A2AFC8u, 2}},
    {addr::M2_SubStateSwitchB, {field::kSubState, 0x83A2AFD0u, 3}},
    {addr::M2_SubSubStateSwitch, {field::kStep, 0x83A2AFDCu, 2}},
    {addr::M2_SubStateSwitchC, {field::kSubState, 0x83A2AFE4u, 2}},
    {addr::M2_SubStateSwitchD, {field::kSubState, 0x83A2AFECu, 2}},
    {addr::M2_SubStateSwitchE, {field::kSubState, 0x83A2AFF4u, 3}},
    {addr::M2_SubStateSwitchF, {field::kSubState, 0x83A2B000u, 2}},
    {addr::M2_SubStateSwitchG, {field::kSubState, 0x83A2B008u, 6}},
    {addr::M2_SubStateSwitchH, {field::kSubState, 0x83A2B020u, 3}},
    {addr::M2_StrengthSwitchA, {field::kStrength, 0x83A2B02Cu, 3}},
    {addr::M2_StrengthSwitchB, {field::kStrength, 0x83A2B04Cu, 3}},
    {addr::M2_KindSwitch, {field::kKind, 0x83A2B058u, 2}},
    {addr::M2_SubStateSwitchI, {field::kSubState, 0x83A2B0F0u, 5}},
    {addr::M2_SubStateSwitchJ, {field::kSubState, 0x83A2B104u, 5}},
    {addr::M2_SubStateSwitchK, {field::kSubState, 0x83A2B118u, 5}},
    {addr::M2_SubStateSwitchL, {field::kSubState, 0x83A2B130u, 3}},
    {addr::M2_SubStateSwitchM, {field::kSubState, 0x83A2B13Cu, 2}},
    {addr::M2_SubStateSwitchN, {field::kSubState, 0x83A2B144u, 2}},
    {addr::M2_SubStateSwitchO, {field::kSubState, 0x83A2B14Cu, 3}},
    {addr::M2_SubStateSwitchP, {field::kSubState, 0x83A2B158u, 2}},
    {addr::M2_SubStateSwitchQ, {field::kSubState, 0x83A2B160u, 2}},
    {addr::M2_SubStateSwitchR, {field::kSubState, 0x83A2B168u, 2}},
    {addr::M2_SubStateSwitchS, {field::kSubState, 0x83A2B170u, 5}},
    {addr::M2_SubStateSwitchT, {field::kSubState, 0x83A2B184u, 6}},
    {addr::M2_StrengthSwitchC, {field::kStrength, 0x83A2B1A4u, 3}},
    {addr::M2_StrengthSwitchD, {field::kStrength, 0x83A2B1B0u, 3}},
};

// The entry marks nothing; the gate keeps the steps left in +0x8A, read by the dash and rush as contact.
inline constexpr FreezeGate kEntryFreeze{FreezeMark::None, 0};
inline constexpr FreezeGate kSpecialFreeze{FreezeMark::StepsLeft, kFreezeLeft};

void SubStateSwitchByVariant(Caller& call, uint8_t* base) {
  call(Player(base).U8(kVariant) != 0 ? addr::M2_SubStateSwitchJ : addr::M2_SubStateSwitchI);
}

}  // namespace m2_detail

// Module 3's handlers (the fighter of special-move file F3). Its flying moves clear the hit flag +0x80
// when they start; the module's switch block sets it on every step that counts a hit freeze down, so a
// set flag means a hit has landed since.
namespace m2_module3_detail {

using namespace attacks;

inline constexpr uint32_t kHitFlag = 0x80, kRecoveryIndex = 0xB6, kRecoveryCount = 0x1A;
inline constexpr uint32_t kFractionX = 0x0A, kEdge = 0x48, kSecondEdge = 0x5B;
inline constexpr uint32_t kRecoveryTable = 0x83A2B0C8u;  // 24 bytes
inline constexpr uint16_t kFlyAnimation = 0x56, kRecoveryAnimation = 0x56;
inline constexpr uint8_t kRecoverySubIndex = 6, kRecoverySubState = 6, kReboundSubState = 8;
inline constexpr uint32_t kMoveMark = 0x29D, kMoveWord = 0x29E;
inline constexpr uint16_t kMoveWordValue = 0x40;

// The landing sound, velocities and decelerations cleared, the hit and airborne flags down, the recovery
// count from the table by the recovery index, and the recovery pose. An index past the table's 24 bytes
// reads the data after it, as the arcade program does.
void StartRecovery(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kStep, 2);
  call(addr::SoundCmd_PlayCommonSound);
  SetMotion(p, 0, 0, 0, 0);
  p.Set8(kHitFlag, 0);
  p.Set8(kAirborne, 0);
  p.Set8(kRecoveryCount, vela::Load8(base, GA(kRecoveryTable) + p.U8(kRecoveryIndex)));
  Animate(call, base, kRecoveryAnimation, kRecoverySubIndex, Width::Word);
}

// A fall: motion and the landing test; on landing `land`, otherwise the animation with its cue sound.
void Fall(Caller& call, uint8_t* base, bool to_recovery) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!Landed(call, base)) {
    call(addr::CurObj_AnimateWithCue);
    return;
  }
  if (!to_recovery) {
    fighters::Advance(p, field::kSubState);
    return;
  }
  p.Set8(field::kSubState, kRecoverySubState);
  call(addr::M2_RecoverThenReset);
}

// The rebounds after a flying move has landed a hit: motion given backward (negated for facing 1) and the
// fractions of the position cleared.
struct Rebound {
  uint32_t self;
  uint16_t deceleration;
  uint16_t rise, rise_rule_set;
  uint16_t gravity, gravity_rule_set;
  bool clears_hit_flag;
};
inline constexpr uint16_t kReboundSpeed = 0x200;
inline constexpr Rebound kReboundLow{addr::M2_ReboundLow, 4, 0x480, 0x480, 0x50, 0xA0, true};
inline constexpr Rebound kReboundHigh{addr::M2_ReboundHigh, 0, 0xA00, 0x800, 0x80, 0x80, false};

void RunRebound(uint8_t* base, const Rebound& r) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  const bool rule_set = RuleSet(base);
  p.Set8(field::kSubState, kReboundSubState);
  SetMotion(p, kReboundSpeed, r.deceleration, rule_set ? r.rise_rule_set : r.rise,
            rule_set ? r.gravity_rule_set : r.gravity);
  FaceXBackward(p);
  if (r.clears_hit_flag) p.Set8(kHitFlag, 0);
  p.Set16(kFractionX, 0);
  p.Set16(field::kFractionY, 0);
}

// The standing starts: far sub-index, the near one below the limit (none: 0), the sound, then the
// animation. The medium punch takes sub-index 6 near when the throw flag is set.
struct StandStart {
  uint32_t self;
  uint16_t near_limit;
  uint8_t near, far;
  uint32_t sound;
  uint16_t animation;
  bool throw_variant;
};
inline constexpr uint16_t kStandPunch = 0x40, kStandKick = 0x42;
inline constexpr uint16_t kAirPunch = 0x48, kAirKick = 0x4A;
inline constexpr StandStart kStandStarts[] = {
    {addr::M2_StandPunchStartL, 0x28, 0, 3, 0, kStandPunch, false},
    {addr::M2_StandPunchStartM, 0x28, 1, 4, 1, kStandPunch, true},
    {addr::M2_StandKickStartL, 0x2B, 0, 3, 0, kStandKick, false},
    {addr::M2_StandKickStartM, 0x2E, 1, 4, 1, kStandKick, false},
    {addr::M2_StandKickStartH, 0, 5, 5, 2, kStandKick, false},
};
inline constexpr uint8_t kThrowVariantSubIndex = 6, kThrowSubState = 4, kThrowSubIndex = 7;
inline constexpr uint8_t kHeavySubIndex = 5, kCrouchThrowSubIndex = 3, kHeavy = 4, kMovingAirSubIndex = 3;

void PresentStart(Caller& call, uint8_t* base, uint32_t sound, uint16_t animation) {
  StrengthSound(call, base, sound);
  Animate(call, base, animation, Player(base).U8(field::kSubIndex), Width::Word);
}

void RunStandStart(Caller& call, uint8_t* base, const StandStart& s) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, s.far);
  if (s.near_limit != 0 && p.U16(field::kDistance) < s.near_limit) {
    p.Set8(field::kSubIndex, s.throw_variant && p.U8(field::kThrowFlag) != 0 ? kThrowVariantSubIndex : s.near);
  }
  PresentStart(call, base, s.sound, s.animation);
}

// The flying moves: meter 7 at the start and, in their heavy versions, a rushing sound.
inline constexpr uint32_t kFlyingMeter = 7;
inline constexpr uint32_t kRushSound = 0x7B, kRushSoundParameter = 0x3400098;
inline constexpr uint16_t kGlideAnimation = 0x50, kLeapAnimation = 0x58;
inline constexpr uint32_t kGlideSpeeds = 0x83A2B19Cu, kGlideBudgets = 0x83A2B12Cu, kGlideBudget = 0x83;
inline constexpr uint32_t kFlyMotion = 0x83A2B0B0u, kLeapMotion = 0x83A2B080u, kLeapTakeOffMotion = 0x83A2B098u;
inline constexpr uint8_t kGlideEndSubState = 8, kFlyRecoveryBase = 8, kLeapRecoveryBase = 0x10;
inline constexpr uint32_t kBodiesOverlap = 0x6D0;
inline constexpr uint16_t kTurnBackSpeed = 0x380, kTurnBackDeceleration = 0x18, kTurnBackGravity = 0x70;

void StartFlyingMove(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, kFlyingMeter);
}

void RushSoundIfHeavy(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kStrength) == kHeavy) RequestVoice(call, base, kRushSound, kRushSoundParameter);
}

// A motion record by strength (8 bytes each), given forward.
void LoadForwardMotion(uint8_t* base, const Player& p, uint32_t table) {
  LoadStrengthMotion(base, p, table);
  FaceX(p);
}

// One frame of travel at constant height and speed: the animation, then the move.
void Travel(Caller& call) {
  call(addr::CurObj_AnimateWithCue);
  call(addr::CurObj_MoveByVelocity);
}

// Whether the x velocity and deceleration have the same sign (0 counted as positive).
bool SameSign(const Player& p) { return (p.S16(field::kVelocityX) < 0) == (p.S16(field::kDecelerationX) < 0); }

// A take-off on the first step that puts a cued frame on show: motion given forward, airborne.
struct TakeOff {
  uint32_t self;
  uint16_t vx, dx, vy, gy;
  bool clears_cue;
  uint32_t motion_table;  // 0: the constants above
};
inline constexpr TakeOff kHopTakeOff{addr::M2_HopTakeOffOnCue, 0x700, 0x10, 0x400, 0x70, false, 0};
inline constexpr TakeOff kBackLeap{addr::M2_BackLeapOnCue, 0xF700, 0xFFE0, 0x400, 0x70, true, 0};
inline constexpr TakeOff kLeapTakeOff{addr::M2_LeapTakeOffOnCue, 0, 0, 0, 0, true, kLeapTakeOffMotion};

void RunTakeOff(Caller& call, uint8_t* base, const TakeOff& t) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) == 0) return;
  fighters::Advance(p, field::kSubState);
  if (t.clears_cue) p.Set8(field::kCue, 0);
  if (t.motion_table != 0) {
    LoadForwardMotion(base, p, t.motion_table);
  } else {
    SetMotion(p, t.vx, t.dx, t.vy, t.gy);
    FaceX(p);
  }
  p.Set8(kAirborne, 1);
}

// The hop and back-leap move.
inline constexpr uint16_t kHopAnimation = 0x5C;
inline constexpr uint32_t kRecoilMeter = 5, kRecoilMeterRuleSet = 2;
inline constexpr uint16_t kDriftBack = 0xFF00, kDriftBackDeceleration = 0xFFF0;

// The timed move with a repeating sound.
inline constexpr uint16_t kLoopAnimation = 0x52;
inline constexpr uint32_t kLoopLeft = 0x81, kLoopRepeat = 0x82, kVariant = 0x149;
inline constexpr uint16_t kLoopSound = 0x55, kLoopSoundSide1 = 0x11D;
inline constexpr uint32_t kLoopSoundPair = 0x011D0055, kLoopMeter = 5, kRoundDecided = 0x584;
inline constexpr uint8_t kLoopRepeatEvery = 8, kLoopAfterRound = 0x14;

void LoopCountdown(Caller& call, uint8_t* base, bool watches_round) {
  const Player p(base);
  call(addr::Player_TurnToOpponent);
  if (CountDown(p, kLoopLeft) == 0) {
    call(addr::CurObj_ResetStateA);
    return;
  }
  if (watches_round && p.Ram8(kRoundDecided) != 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kLoopLeft, kLoopAfterRound);
  }
  call(addr::M2_LoopSoundStep);
}

// The super move.
inline constexpr uint16_t kSuperAnimation = 0x5A;
inline constexpr uint32_t kStage = 0xB7, kStageLeft = 0xB8, kEffectParameter = 0xB9, kEffectTimer = 0xBA;
inline constexpr uint32_t kHits = 0xBC, kDuration = 0xBD, kJitter = 0x52, kReactionOverride = 0x4D;
inline constexpr uint32_t kReactionOverrideValue = 0x4E, kOpponentMark = 0x4A, kFrameCounter = 0x1C;
inline constexpr uint32_t kGround = 0x48E;
inline constexpr uint32_t kStageMotion = 0x83A2B068u, kStageFrames = 0x83A2B074u, kJitterOffsets = 0x83A2B078u;
inline constexpr uint32_t kHitRoutines = 0x83A2B0E0u;  // four hits; three stage motion records
inline constexpr uint8_t kLastStage = 2, kEffectReload = 4, kFirstEffect = 0x14, kEffectWrap = 0x1C;
inline constexpr uint8_t kLandingReaction = 0x12, kHitsToRelease = 3;
inline constexpr uint8_t kRushHitSubState = 0x0A, kJumpBackSubState = 0x0C, kEdgeSubState = 0x0E;
inline constexpr uint8_t kEdgeDuration = 0x0F;
inline constexpr uint32_t kRushSoundPair = 0x0151007B;
inline constexpr uint16_t kRushSoundSide = 0xB0, kSuperLeapSpeed = 0x100, kSuperLeapRise = 0x800;
inline constexpr uint16_t kSuperGravity = 0x80, kJumpBackSpeed = 0xFE00, kJumpBackDeceleration = 0xFFF8;
inline constexpr uint16_t kJumpBackRise = 0xA00;
inline constexpr int16_t kNearGround = 16;

// An effect object of type 0x4D at the player, with the parameter in D2.b.
void SpawnEffect(Caller& call, uint8_t* base, uint8_t parameter) {
  Arc(base).SetDB(2, parameter);
  call(addr::SpawnObjectType4D);
}

// The animation step of module 3 and of F3: a frame whose high byte has bit 0 set asks for strength sound 1
// on its last tick, before the step ends it.
void AnimateWithCue(Caller& call, uint8_t* base) {
  const Player p(base);
  if ((p.U8(field::kFrameWord) & 1u) != 0 && p.U16(kFrameTimer) == 1) {
    StrengthSound(call, base, 1, Width::Word);
  }
  call(addr::CurObj_StepAnimation);
}

// The landing recovery: set up on its first call; the pose holds, counting the recovery down, from the first
// frame with a frame word; D0 = FR = 1 while it runs, 0 on the step it ends. A count of 0 wraps (256 steps).
void LandingRecovery(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kStep) == 0) StartRecovery(call, base);
  if (p.U16(field::kFrameWord) == 0) {
    call(addr::CurObj_StepAnimation);
    Answer(arc, 1);
    return;
  }
  arc.SetDL(0, 1);
  const uint8_t old_count = p.U8(kRecoveryCount);
  const uint8_t left = CountDown(p, kRecoveryCount);
  arcade::SetCounterFlags(arc, old_count, left, arcade::Size::Byte, false);
  if (left != 0) return;
  Answer(arc, 0);
  p.Set8(field::kStep, 0);
}

void RecoverThenReset(Caller& call, uint8_t* base) {
  call(addr::M2_LandingRecovery);
  if (Arc(base).FR() == 0) call(addr::CurObj_ResetStateA);
}

// The high rebound's rise with the bounce's backward motion.
uint32_t ReboundBounce(uint8_t* base) {
  const Player p(base);
  SetMotion(p, kReboundSpeed, 0, RuleSet(base) ? kReboundHigh.rise_rule_set : kReboundHigh.rise,
            kReboundHigh.gravity);
  return addr::M2_Bounce;
}

// A bounce: sub-state 6, the next recovery of the move, the x motion turned backward for facing 1.
void Bounce(uint8_t* base) {
  const Player p(base);
  p.Set16(kFractionX, 0);
  p.Set16(field::kFractionY, 0);
  p.Set8(field::kSubState, kRecoverySubState);
  p.Set8(kRecoveryIndex, uint8_t(p.U8(kRecoveryIndex) + 1));
  FaceXBackward(p);
}

// To the last frame, holding every cued frame, then the finish by the frame's crouch byte.
void StepHoldCueThenReset(Caller& call, uint8_t* base) {
  if (LastFrameOnShow(Player(base))) {
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  StepUnlessCue(call, base);
}

// The heavy standing punch: with the throw flag, a throw caught by reach record 0 goes to sub-state 4 with
// the previous animation still running and no sound; otherwise the plain heavy punch.
void StandPunchStartH(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  if (TryThrow(call, base, 0) == Throw::Caught) {
    p.Set8(field::kSubState, kThrowSubState);
    p.Set8(field::kSubIndex, kThrowSubIndex);
    return;
  }
  p.Set8(field::kSubIndex, kHeavySubIndex);
  PresentStart(call, base, 2, kStandPunch);
}

// The crouching attacks by strength; the heavy punch with the throw flag takes its own sub-state and
// sub-index, without a sound.
void CrouchStartOrThrow(Caller& call, uint8_t* base) {
  const Player p(base);
  const bool punch = p.U8(field::kKind) == kPunch;
  if (p.U8(field::kThrowFlag) != 0 && punch && p.U8(field::kStrength) == kHeavy) {
    p.Set8(field::kSubState, kThrowSubState);
    p.Set8(field::kSubIndex, kCrouchThrowSubIndex);
    Animate(call, base, kCrouchPunchAnimation, kCrouchThrowSubIndex, Width::Word);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, StrengthIndex(p));
  PresentStart(call, base, StrengthIndex(p), punch ? kCrouchPunchAnimation : kCrouchKickAnimation);
}

// The air attack by strength, three sub-indexes further for a jump that moves sideways; it answers 0.
void AirAttackStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kSubIndex, StrengthIndex(p));
  StrengthSound(call, base, StrengthIndex(p));
  const uint16_t animation = p.U8(field::kKind) == kPunch ? kAirPunch : kAirKick;
  if (p.U16(field::kVelocityX) != 0) p.Set8(field::kSubIndex, uint8_t(p.U8(field::kSubIndex) + kMovingAirSubIndex));
  Animate(call, base, animation, p.U8(field::kSubIndex), Width::Word);
  Answer(arc, 0);
}

// A slide until its speed is spent (it stops at 0 rather than turning); a cued frame is held while it slides.
void SlideStep(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_PushForward);
  if (p.U16(field::kVelocityX) == 0) {
    fighters::Advance(p, field::kSubState);
    AdvanceFrameNow(call, base);
    return;
  }
  StepUnlessCue(call, base);
}

// The glide: across the screen at a constant height and speed, launched in the same step.
void GlideStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StartFlyingMove(call, base);
  p.Set8(kMoveMark, 1);
  p.Set16(kMoveWord, kMoveWordValue);
  p.Set8(kHitFlag, 0);
  Animate(call, base, kGlideAnimation, StrengthIndex(p), Width::Word);
  p.Set8(kRecoveryIndex, p.U8(field::kStrength));
  RushSoundIfHeavy(call, base);
  uint16_t speed = StrengthWord(base, p, kGlideSpeeds);
  if (p.U8(field::kFacing) == 0) speed = uint16_t(-speed);
  p.Set16(field::kVelocityX, speed);
  p.Set16(field::kFractionY, 0);
  call(addr::M2_GlideLaunch);
}

void GlideLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 1);
  p.Set16(field::kVelocityY, 0);
  p.Set8(kGlideBudget, StrengthByte(base, p, kGlideBudgets));
  if (p.U8(kHitFlag) != 0) {
    call(addr::M2_ReboundBounce);
    return;
  }
  Travel(call);
}

// The glide travels until a hit bounces it, or until the screen edge it faces, the opponent's body or the
// end of its budget (a budget of 0 wraps: 256 steps) starts the recovery.
void GlideTravel(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kHitFlag) != 0) {
    call(addr::M2_ReboundBounce);
    return;
  }
  const uint8_t ahead = uint8_t(p.U8(field::kFacing) + 1);
  const bool ends = (ahead & (p.U8(kEdge) | p.U8(kSecondEdge))) != 0 || RamWord(base, kBodiesOverlap) != 0 ||
                    CountDown(p, kGlideBudget) == 0;
  if (!ends) {
    Travel(call);
    return;
  }
  p.Set8(field::kSubState, kGlideEndSubState);
  call(addr::M2_RecoverThenReset);
}

void FlyStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StartFlyingMove(call, base);
  p.Set8(kHitFlag, 0);
  Animate(call, base, kFlyAnimation, StrengthIndex(p), Width::Word);
  p.Set8(kRecoveryIndex, uint8_t(kFlyRecoveryBase + p.U8(field::kStrength)));
  LoadForwardMotion(base, p, kFlyMotion);
  p.Set8(kAirborne, 1);
  RushSoundIfHeavy(call, base);
}

// The flying attack's forward flight; once the speed is spent (velocity and deceleration of different
// signs) it turns back.
void FlyTurnBack(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kHitFlag) != 0) {
    call(addr::M2_ReboundHigh);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  if (SameSign(p)) {
    call(addr::CurObj_AnimateWithCue);
    return;
  }
  fighters::Advance(p, field::kSubState);
  SetMotion(p, kTurnBackSpeed, kTurnBackDeceleration, 0, kTurnBackGravity);
  FaceXBackward(p);
  Animate(call, base, kFlyAnimation, uint8_t(StrengthIndex(p) + 3), Width::Word);
}

// The drift after the turn back: forward motion is cancelled, a backward drift goes on; a cued frame
// neither moves nor lands.
void FlyDrift(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  const int16_t forward = p.U8(field::kFacing) == 0 ? int16_t(-p.S16(field::kVelocityX)) : p.S16(field::kVelocityX);
  if (forward >= 0) {
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
  }
  if (FallingAndLanded(call, base)) {
    fighters::Advance(p, field::kSubState);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

void LeapStart(Caller& call, uint8_t* base) {
  const Player p(base);
  StartFlyingMove(call, base);
  p.Set8(kHitFlag, 0);
  p.Set8(kRecoveryIndex, uint8_t(kLeapRecoveryBase + p.U8(field::kStrength)));
  LoadForwardMotion(base, p, kLeapMotion);
  Animate(call, base, kLeapAnimation, StrengthIndex(p), Width::Word);
}

// The leap's first hop: a cued frame is held; on landing the next frame shows at once.
void LeapHopLand(Caller& call, uint8_t* base) {
  StepUnlessCue(call, base);
  if (MoveAndLand(call, base, LandingTest::WhileFalling, field::kSubState)) AdvanceFrameNow(call, base);
}

// The leap's flight: a hit on a frame with a frame-word high byte rebounds, on other frames it is dropped;
// on landing the recovery starts at once.
void LeapFly(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kHitFlag) != 0) {
    if (p.U8(field::kFrameWord) != 0) {
      call(addr::M2_ReboundLow);
      return;
    }
    p.Set8(kHitFlag, 0);
  }
  call(addr::CurObj_AccelerateAndMove);
  if (!FallingAndLanded(call, base)) {
    call(addr::CurObj_AnimateWithCue);
    return;
  }
  fighters::Advance(p, field::kSubState);
  call(addr::M2_RecoverThenReset);
}

// The hop's flight: the landing is tested on every step, rising or falling; the animation steps in the air.
void HopLand(Caller& call, uint8_t* base) {
  if (!MoveAndLand(call, base, LandingTest::EveryStep, field::kSubState)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  Animate(call, base, kHopAnimation, 2, Width::Word);
  call(addr::SoundCmd_PlayCommonSound);
}

void HopRecoilStart(Caller& call, uint8_t* base) {
  fighters::Advance(Player(base), field::kSubState);
  AddSuperMeter(call, base, RuleSet(base) ? kRecoilMeterRuleSet : kRecoilMeter);
  Animate(call, base, kHopAnimation, 3, Width::Word);
}

// The back leap's rise; when the fall begins it drifts back slowly in its falling pose.
void BackLeapRise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!Falling(p)) {
    StepUnlessCue(call, base);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set16(field::kVelocityX, kDriftBack);
  p.Set16(field::kDecelerationX, kDriftBackDeceleration);
  FaceX(p);
  Animate(call, base, kHopAnimation, 4, Width::Word);
}

void BackLeapLand(Caller& call, uint8_t* base) {
  if (!MoveAndLand(call, base, LandingTest::EveryStep, field::kSubState)) {
    StepUnlessCue(call, base);
    return;
  }
  AdvanceFrameNow(call, base);
  call(addr::SoundCmd_PlayCommonSound);
}

// The timed move: its sound at once (through the registers, at the player's pan), then on the next step and
// every 8 steps; it lasts the variant byte's number of steps.
void LoopMoveStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, kLoopMeter);
  p.Set8(kLoopRepeat, 1);
  call(addr::SaveArcadeRegisters);
  arc.SetDL(2, 0);
  call(addr::SoundCmd_ObjectPan);
  arc.SetDW(1, p.U8(kSideIndex) != 0 ? kLoopSoundSide1 : kLoopSound);
  arc.SetDL(3, 0);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
  p.Set8(kLoopLeft, p.U8(kVariant));
  Animate(call, base, kLoopAnimation, StrengthIndex(p), Width::Word);
}

void LoopSoundStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, kLoopRepeat) == 0) {
    p.Set8(kLoopRepeat, kLoopRepeatEvery);
    PlayPair(call, base, kLoopSoundPair);
  }
  call(addr::CurObj_StepAnimation);
}

// The super move: hit freezes 6 and 8, the charging loop's length from the variant byte, the flash.
void SuperStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kHitFreezeAttacker, 6);
  p.Set8(kHitFreezeDefender, 8);
  p.Set8(kMoveMark, 1);
  p.Set16(kMoveWord, kMoveWordValue);
  p.Set8(kDuration, uint8_t(p.U8(kVariant) + 2));
  p.Set8(kStage, 0);
  Animate(call, base, kSuperAnimation, 0, Width::Word);
  p.Set8(kSuperWait, 1);
  call(addr::Player_StartSuperMove);
}

// The leap on the first step whose frame carries no cue; the animation steps in every case.
void SuperLeap(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    SetMotion(p, kSuperLeapSpeed, 0, kSuperLeapRise, kSuperGravity);
    FaceX(p);
  }
  call(addr::CurObj_StepAnimation);
}

// The landing: the first effect object at once, the hit reaction 0x12 for hits until the loop ends, stage 1.
void SuperLand(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!MoveAndLand(call, base, LandingTest::WhileFalling, field::kSubState)) {
    call(addr::CurObj_AnimateWithCue);
    return;
  }
  p.Set8(kHitFlag, 0);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  p.Set8(kEffectTimer, kEffectReload);
  p.Set8(kEffectParameter, kFirstEffect);
  SpawnEffect(call, base, kFirstEffect);
  p.Set8(kReactionOverride, 1);
  p.Set8(kReactionOverrideValue, kLandingReaction);
  call(addr::M2_SuperNextStage);
}

// The next stage's animation from its first frame, its length and its x motion (stored as read; the loop's
// end turns it by the facing). A stage past the motion records reads the data after them.
void SuperNextStage(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t stage = p.U8(kStage);
  Animate(call, base, kSuperAnimation, uint8_t(stage + 1), Width::Word);
  p.Set8(kStage, uint8_t(stage + 1));
  p.Set8(kStageLeft, vela::Load8(base, GA(kStageFrames) + stage));
  p.Set16(field::kVelocityX, vela::Load16(base, GA(kStageMotion) + 4u * stage));
  p.Set16(field::kDecelerationX, vela::Load16(base, GA(kStageMotion) + 4u * stage + 2));
}

// Stage 1 gives way to stage 2 when its length has run; stage 2 lasts until the loop ends.
void SuperStageTimer(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, kStageLeft) == 0 && p.U8(kStage) != kLastStage) call(addr::M2_SuperNextStage);
}

// An effect object every 4th step, its parameter running 0x14, 0x16, 0x18, 0x1A and round again.
void SuperSpawnEffect(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, kEffectTimer) != 0) return;
  p.Set8(kEffectTimer, kEffectReload);
  uint8_t parameter = uint8_t(p.U8(kEffectParameter) + 2);
  if (parameter == kEffectWrap) parameter = kFirstEffect;
  p.Set8(kEffectParameter, parameter);
  SpawnEffect(call, base, parameter);
}

// On even fight frames a random jitter offset of eight.
void SuperJitter(Caller& call, uint8_t* base) {
  const Player p(base);
  if ((p.Ram8(kFrameCounter) & 1u) != 0) return;
  call(addr::Arcade_RandomByte);
  const uint8_t index = Arc(base).DB(0) & 7u;
  p.Set16(kJitter, uint16_t(int16_t(int8_t(vela::Load8(base, GA(kJitterOffsets) + index)))));
}

// The charging loop: ended by a hit, by the round's end (at once) or when its duration has run. Every step
// without a hit turns the player to face the opponent. At the end the stage's speed becomes a forward rush.
void SuperLoop(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.Ram8(kRoundDecided) != 0) p.Set8(kDuration, 1);
  if (p.U8(kHitFlag) == 0) {
    p.Copy8(field::kFacing, field::kSideByte);
    if (CountDown(p, kDuration) != 0) {
      call(addr::M2_SuperSpawnEffect);
      call(addr::M2_SuperJitter);
      call(addr::M2_SuperStageTimer);
      call(addr::CurObj_AnimateWithCue);
      return;
    }
  }
  fighters::Advance(p, field::kSubState);
  FaceX(p);
  p.Set8(kHitFlag, 0);
  p.Set8(kHits, 0);
  p.Set8(kReactionOverride, 0);
  p.Set16(kJitter, 0);
  arc.SetDL(1, kRushSoundPair);
  arc.SetDW(3, kRushSoundSide);
  call(addr::SoundCmd_PlayOnFacingSide);
}

// A rush held at the screen edge it faces stops at once.
void SuperRushEdgeCheck(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kEdge) == p.U8(field::kFacing) + 1) {
    p.Set8(field::kSubState, kEdgeSubState);
    p.Set8(kDuration, kEdgeDuration);
    return;
  }
  call(addr::M2_SuperRush);
}

// The rush: on a hit count of exactly three the player jumps back; on any other count each landed hit runs
// its hit routine, and a hit routine that answers true stops the rush for one step.
void SuperRush(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(kHits) == kHitsToRelease) {
    p.Set8(field::kSubState, kJumpBackSubState);
    p.Set8(kAirborne, 1);
    SetMotion(p, kJumpBackSpeed, kJumpBackDeceleration, kJumpBackRise, kSuperGravity);
    FaceX(p);
  } else {
    vela::Store8(base, p.Opponent() + kOpponentMark, 0);
    call(addr::M2_SuperHitStep);
    if (arc.FR() != 0) {
      p.Set8(field::kSubState, kRushHitSubState);
      p.Set8(kDuration, 1);
    }
  }
  call(addr::M2_SuperSpawnEffect);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_AnimateWithCue);
}

// A landed hit: the animation advances at once and the hit's routine (entry n of the game's table for hit
// number n) runs; its answer is the step's. A hit number past the table takes the next datum's word.
void SuperHitStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(kHitFlag) == 0) {
    call(addr::Arcade_ClearD0);
    return;
  }
  p.Set8(kHitFlag, 0);
  p.Set16(kFrameTimer, 1);
  call(addr::CurObj_AnimateWithCue);
  const uint8_t hit = p.U8(kHits);
  p.Set8(kHits, uint8_t(hit + 1));
  arcade::DispatchInTable(call, base, {kHitRoutines, 4}, 4 * int32_t(hit));
}

// The jump back: it flies until it falls to within 16 pixels of the ground, then lands there at once, without
// moving on that step.
void SuperFallToGround(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint16_t ground = RamWord(base, kGround);
  if (!Falling(p) || int16_t(p.U16(field::kHeight) - ground - kNearGround) >= 0) {
    call(addr::CurObj_AccelerateAndMove);
    call(addr::CurObj_AnimateWithCue);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set16(field::kHeight, ground);
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  Animate(call, base, kSuperAnimation, 4, Width::Word);
}

}  // namespace m2_module3_detail

// The routines at their addresses, in the order of the list.
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchA, m2_detail::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchB, m2_detail::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(M2_SubSubStateSwitch, m2_detail::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchC, m2_detail::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchD, m2_detail::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchE, m2_detail::kSwitches, 5)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchF, m2_detail::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchG, m2_detail::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchH, m2_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(M2_StrengthSwitchA, m2_detail::kSwitches, 9)
// A special kind runs on the step its freeze counter reaches 0; the steps left are kept in +0x8A.
PUGIL_FIGHTER_ROUTINE(M2_FreezeGateKindSwitch, attacks::SpecialKindGate, m2_detail::kSpecialFreeze, m2_detail::kSpecialKindTable)
PUGIL_FIGHTER_SWITCH(M2_StrengthSwitchB, m2_detail::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(M2_KindSwitch, m2_detail::kSwitches, 11)
// Module 2's attack-state entry: a special kind goes to the freeze gate; otherwise a running hit freeze
// holds the attack (also on the step that counts it to 0), and then the posture picks the attack.
PUGIL_FIGHTER_ROUTINE(M2_AttackEntry, attacks::GatedAttackEntry, addr::M2_FreezeGateKindSwitch, m2_detail::kEntryFreeze,
                     m2_detail::kPostureTable)
PUGIL_FIGHTER_ROUTINE(M2_AirAttackStart, m2_module3_detail::AirAttackStart)
PUGIL_FIGHTER_MEMBER(M2_StandPunchStartL, m2_module3_detail::kStandStarts, 0, m2_module3_detail::RunStandStart)
PUGIL_FIGHTER_MEMBER(M2_StandPunchStartM, m2_module3_detail::kStandStarts, 1, m2_module3_detail::RunStandStart)
PUGIL_FIGHTER_ROUTINE(M2_StandPunchStartH, m2_module3_detail::StandPunchStartH)
PUGIL_FIGHTER_ROUTINE(M2_SpecialFileSubState, fighters::Forward, addr::F3_SubSubStateSwitch)
PUGIL_FIGHTER_MEMBER(M2_StandKickStartL, m2_module3_detail::kStandStarts, 2, m2_module3_detail::RunStandStart)
PUGIL_FIGHTER_MEMBER(M2_StandKickStartM, m2_module3_detail::kStandStarts, 3, m2_module3_detail::RunStandStart)
PUGIL_FIGHTER_MEMBER(M2_StandKickStartH, m2_module3_detail::kStandStarts, 4, m2_module3_detail::RunStandStart)
PUGIL_FIGHTER_ROUTINE(M2_CrouchAttackStart, m2_module3_detail::CrouchStartOrThrow)
PUGIL_FIGHTER_ROUTINE(M2_SlideStep, m2_module3_detail::SlideStep)
PUGIL_FIGHTER_ROUTINE(M2_SuperStart, m2_module3_detail::SuperStart)
PUGIL_FIGHTER_ROUTINE(M2_SuperLeap, m2_module3_detail::SuperLeap)
PUGIL_FIGHTER_ROUTINE(M2_SuperNextStage, m2_module3_detail::SuperNextStage)
PUGIL_FIGHTER_ROUTINE(M2_SuperSpawnEffect, m2_module3_detail::SuperSpawnEffect)
PUGIL_FIGHTER_ROUTINE(M2_SuperJitter, m2_module3_detail::SuperJitter)
PUGIL_FIGHTER_RECORD(M2_HopTakeOffOnCue, m2_module3_detail::kHopTakeOff, m2_module3_detail::RunTakeOff)
PUGIL_FIGHTER_ROUTINE(M2_HopLand, m2_module3_detail::HopLand)
PUGIL_FIGHTER_ROUTINE(M2_HopRecoilStart, m2_module3_detail::HopRecoilStart)
PUGIL_FIGHTER_RECORD(M2_BackLeapOnCue, m2_module3_detail::kBackLeap, m2_module3_detail::RunTakeOff)
PUGIL_FIGHTER_ROUTINE(M2_BackLeapRise, m2_module3_detail::BackLeapRise)
PUGIL_FIGHTER_ROUTINE(M2_BackLeapLand, m2_module3_detail::BackLeapLand)
PUGIL_FIGHTER_ROUTINE(M2_LeapStart, m2_module3_detail::LeapStart)
PUGIL_FIGHTER_ROUTINE(M2_LeapHopLand, m2_module3_detail::LeapHopLand)
PUGIL_FIGHTER_RECORD(M2_LeapTakeOffOnCue, m2_module3_detail::kLeapTakeOff, m2_module3_detail::RunTakeOff)
PUGIL_FIGHTER_LEAF(M2_ReboundLow, m2_module3_detail::RunRebound, m2_module3_detail::kReboundLow)
PUGIL_FIGHTER_ROUTINE(M2_FlyStart, m2_module3_detail::FlyStart)
PUGIL_FIGHTER_ROUTINE(M2_FlyDrift, m2_module3_detail::FlyDrift)
PUGIL_FIGHTER_LEAF(M2_ReboundHigh, m2_module3_detail::RunRebound, m2_module3_detail::kReboundHigh)
PUGIL_FIGHTER_LEAF(M2_Bounce, m2_module3_detail::Bounce)
PUGIL_FIGHTER_ROUTINE(CurObj_AnimateWithCue, m2_module3_detail::AnimateWithCue)
PUGIL_FIGHTER_ROUTINE(M2_LandingRecovery, m2_module3_detail::LandingRecovery)
PUGIL_FIGHTER_ROUTINE(M2_LoopMoveStart, m2_module3_detail::LoopMoveStart)
PUGIL_FIGHTER_ROUTINE(M2_LoopSoundStep, m2_module3_detail::LoopSoundStep)
PUGIL_FIGHTER_ROUTINE(M2_SuperLand, m2_module3_detail::SuperLand)
PUGIL_FIGHTER_ROUTINE(M2_SuperFallToGround, m2_module3_detail::SuperFallToGround)
PUGIL_FIGHTER_ROUTINE(M2_SuperStageTimer, m2_module3_detail::SuperStageTimer)
PUGIL_FIGHTER_ROUTINE(M2_StepHoldCueThenReset, m2_module3_detail::StepHoldCueThenReset)
PUGIL_FIGHTER_ROUTINE(M2_FlyTurnBack, m2_module3_detail::FlyTurnBack)
PUGIL_FIGHTER_ROUTINE(M2_RecoverThenReset, m2_module3_detail::RecoverThenReset)
PUGIL_FIGHTER_ROUTINE(M2_FallToRecovery, m2_module3_detail::Fall, true)
PUGIL_FIGHTER_TAIL(M2_ReboundBounce, m2_module3_detail::ReboundBounce)
PUGIL_FIGHTER_ROUTINE(M2_FallToNextState, m2_module3_detail::Fall, false)
// A variant byte of 0 wraps: 256 steps. A decided round leaves 20 steps, unless this step ends the move.
PUGIL_FIGHTER_ROUTINE(M2_LoopMoveCountdown, m2_module3_detail::LoopCountdown, true)
PUGIL_FIGHTER_ROUTINE(M2_LoopMoveCountdownEnd, m2_module3_detail::LoopCountdown, false)
PUGIL_FIGHTER_ROUTINE(M2_SuperLoop, m2_module3_detail::SuperLoop)
PUGIL_FIGHTER_ROUTINE(M2_SuperHitStep, m2_module3_detail::SuperHitStep)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchI, m2_detail::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchJ, m2_detail::kSwitches, 13)
PUGIL_FIGHTER_ROUTINE(M2_LeapFly, m2_module3_detail::LeapFly)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchK, m2_detail::kSwitches, 14)
PUGIL_FIGHTER_ROUTINE(M2_GlideLaunch, m2_module3_detail::GlideLaunch)
PUGIL_FIGHTER_ROUTINE(M2_GlideTravel, m2_module3_detail::GlideTravel)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchL, m2_detail::kSwitches, 15)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchM, m2_detail::kSwitches, 16)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchN, m2_detail::kSwitches, 17)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchO, m2_detail::kSwitches, 18)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchP, m2_detail::kSwitches, 19)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchQ, m2_detail::kSwitches, 20)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchR, m2_detail::kSwitches, 21)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchS, m2_detail::kSwitches, 22)
PUGIL_FIGHTER_ROUTINE(M2_SuperRush, m2_module3_detail::SuperRush)
PUGIL_FIGHTER_ROUTINE(M2_SubStateSwitchByVariant, m2_detail::SubStateSwitchByVariant)
PUGIL_FIGHTER_SWITCH(M2_SubStateSwitchT, m2_detail::kSwitches, 23)
PUGIL_FIGHTER_ROUTINE(M2_GlideStart, m2_module3_detail::GlideStart)
PUGIL_FIGHTER_SWITCH(M2_StrengthSwitchC, m2_detail::kSwitches, 24)
PUGIL_FIGHTER_SWITCH(M2_StrengthSwitchD, m2_detail::kSwitches, 25)
PUGIL_FIGHTER_ROUTINE(M2_SuperRushEdgeCheck, m2_module3_detail::SuperRushEdgeCheck)

}  // namespace guest
