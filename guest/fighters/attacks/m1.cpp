// Range M1: module 1, one fighter's whole attack program. Its handlers start the standing punches (two of
// them try a throw first), the throw and the slide of a throw that missed, and the jump attacks; its switch
// block leads from the attack-state entry through posture, kind, strength and sub-state to the handler of
// the running attack.
#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m1_detail {

using namespace attacks;

inline constexpr uint32_t kStandPunch = 0x40, kStandKick = 0x42, kAirPunch = 0x48, kAirKick = 0x4A;
inline constexpr uint8_t kFrozenMark = 0xD8;
inline constexpr uint16_t kSpecialHeight = 0x38;
inline constexpr uint8_t kSpecialKindFromKick = 6;
inline constexpr uint8_t kThrowSubState = 4, kMissedThrowSubState = 0x0A, kThrowSubIndex = 6;
inline constexpr uint8_t kMissedSubIndexA = 7;
inline constexpr uint16_t kLungeVelocityA = 0x600, kLungeVelocity = 0x780, kLungeDeceleration = 0xC0;

inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2AEECu, 2, Selector::Word, false, true};

// The projectile and the super projectile.
inline constexpr uint32_t kProjectileAnimation = 0x4C, kSuperAnimation = 0x54;
inline constexpr uint8_t kProjectileType = 5, kSuperProjectileType = 8, kSuperCue = 2;
inline constexpr uint32_t kVariant = 0x149, kRecovery = 0x1A;
inline constexpr uint32_t kSuperShown = 0x2B5;
inline constexpr uint32_t kObjectStrength = 0x21, kObjectVariant = 0x46;
inline constexpr uint32_t kReleaseVoice = 0x61, kReleaseVoiceParameter = 0x01500078;
inline constexpr uint32_t kVariantRecoveryRow = 6;

// The rising attack and the spins.
inline constexpr uint32_t kRisingAnimation = 0x4E, kSpinAnimation = 0x50;
inline constexpr uint32_t kRisingVelocities = 0x83A2AD94u, kSpinAirBoosts = 0x83A2AE28u, kSpinGroundSpeeds = 0x83A2AE30u;
inline constexpr uint32_t kRisingVoice = 0x60, kRisingVoiceParameter = 0x01800054;
inline constexpr uint32_t kSpinVoice = 0x62, kSpinVoiceParameter = 0x0180004C;
inline constexpr uint32_t kRevolutionSound = 0x01040048;
// The ground spin has a pass per strength index, the air spin a stronger fall-off high in a rise.
inline constexpr SpinMove kSpin{addr::M1_PlaySpinVoice, kSpinAnimation, kSpinGroundSpeeds, kSpinGroundSpeeds, 0,
                                kSpinAirBoosts, 0x30, 0};

// The one-line switches of the block and their tables.
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M1_SubStateSwitchA, {field::kSubState, 0x83A2ADACu, 2}},
    {addr::M1_SubStateSwitchB, {field::kSubState, 0x83A2ADB4u, 9}},
    {addr::M1_SubStateSwitchC, {field::kSubState, 0x83A2ADD8u, 2}},
    {addr::M1_SubStateSwitchD, {field::kSubState, 0x83A2ADE0u, 10}},
    {addr::M1_SubStateSwitchE, {field::kSubState, 0x83A2AE08u, 5}},
    {addr::M1_SubStateSwitchF, {field::kSubState, 0x83A2AE1Cu, 3}},
    {addr::M1_SubStateSwitchG, {field::kSubState, 0x83A2AE38u, 9}},
    {addr::M1_SubStateSwitchH, {field::kSubState, 0x83A2AE5Cu, 10}},
    {addr::M1_SubStateSwitchI, {field::kSubState, 0x83A2AE84u, 6}},
    {addr::M1_SubStateSwitchJ, {field::kSubState, 0x83A2AE9Cu, 3}},
    {addr::M1_SubStateSwitchK, {field::kSubState, 0x83A2AEA8u, 4}},
    {addr::M1_StrengthSwitchA, {field::kStrength, 0x83A2AEB8u, 3}},
    {addr::M1_StrengthSwitchB, {field::kStrength, 0x83A2AEC4u, 3}},
    {addr::M1_SpecialKindSwitch, {field::kKind, 0x83A2AED0u, 5}},
    {addr::M1_KindSwitch, {field::kKind, 0x83A2AEE4u, 2}},
    {addr::M1_SubStateSwitchL, {field::kSubState, 0x83A2AEF4u, 2}},
    {addr::M1_ThrowPhaseSwitch, {field::kStep, 0x83A2AF6Cu, 3}},  // module 2's carry throw
    {addr::M1_SubStateSwitchM, {field::kSubState, 0x83A2AF44u, 6}},  // module 2's special moves
    {addr::M1_SubStateSwitchN, {field::kSubState, 0x83A2AF78u, 4}},
    {addr::M1_SubStateSwitchO, {field::kSubState, 0x83A2AF88u, 6}},
    {addr::M1_SubStateSwitchP, {field::kSubState, 0x83A2AFA0u, 10}},
};

// The two punch starts that try a throw first.
struct PunchThrow {
  uint32_t self;
  uint8_t near, far;
  uint16_t threshold;
  uint8_t missed;
};
inline constexpr PunchThrow kPunchThrowA{addr::M1_PunchThrowStartA, 2, 3, 0x1F, 7};
inline constexpr PunchThrow kPunchThrowB{addr::M1_PunchThrowStartB, 4, 5, 0x29, 8};

void PunchThrowStart(Caller& call, uint8_t* base, const PunchThrow& start) {
  const Player p(base);
  switch (TryThrow(call, base, 0)) {
    case Throw::Caught:
      p.Set8(field::kSubState, kThrowSubState);
      p.Set8(field::kSubIndex, kThrowSubIndex);
      call(addr::M1_ThrowStart);
      return;
    case Throw::Missed:
      p.Set8(field::kSubState, kMissedThrowSubState);
      p.Set8(field::kSubIndex, start.missed);
      break;
    case Throw::NotTried:
      fighters::Advance(p, field::kSubState);
      PickNearFar(p, start.near, start.far, start.threshold);
      break;
  }
  StartAnimation(call, base, kStandPunch);
  StrengthSound(call, base, 1);
}

}  // namespace m1_detail

// Module 2's normal attacks, the second part of the range (the fighter of special-move file F2). Its throw
// and hold attempts serve the computer player: only its attack script sets the throw flag.
namespace m1_module2_detail {

using namespace attacks;

inline constexpr uint32_t kAltVersion = 0x2B2;
inline constexpr uint32_t kStandPunch = 0x40, kStandKick = 0x42;
inline constexpr uint32_t kAirPunch = 0x48, kAirKick = 0x4A;
inline constexpr uint8_t kHeavy = 4, kThrowSubState = 4;
inline constexpr uint16_t kDrift = 0x180;

// The carry throw and the holds.
inline constexpr uint16_t kThrowEndFrame = 0x8000;
inline constexpr uint32_t kGrabSound = 0x014C0076, kThrowDamageClass = 0x0D, kTurnStep = 0x28;
// The holds: 130 steps, a close hit with its own sound on cue 2.
inline constexpr Hold kHold{field::kStep, kStandPunch, kStandKick, 0x82, 0x23, 0x0C, 6, 6,
                            addr::M1_HoldLoop, addr::CurObj_ResetStateA, true, false, Width::Long,
                            {0x0A, 2, -0x39, 0x40, 0x0111004D}, 2, {0x0A, 2, -0x28, 0x4D, 0x014D0077}, 0x0111004D};

// The computer player's flurry and hop.
inline constexpr uint32_t kFlurryAnimation = 0x4E, kHopAnimation = 0x52;
inline constexpr uint32_t kHopMotion = 0x83A2AEFCu, kFlurrySlide = 0x83A2AF14u, kFlurryRepeats = 0x83A2AF20u;
inline constexpr uint32_t kFlurryFinishSubIndex = 0x83A2AF5Cu;
inline constexpr uint32_t kFlurryStage = 0x94, kFlurryRepeat = 0x95, kLevel = 0x149;
inline constexpr uint8_t kLastStage = 2, kFinishStage = 3;
inline constexpr uint32_t kSequenceSound = 0x014B0075, kTakeOffSound = 0x014C0076;
inline constexpr uint16_t kTakeOffSoundParameter = 0xA0;
inline constexpr uint32_t kRoundDecided = 0x584, kFightFlag = 0x587;

// The catch and slam.
inline constexpr uint32_t kSlamAnimation = 0x56, kSlamReach = 3, kCatchFlag = 0x2BF;
inline constexpr uint32_t kDamageRowHigh = 0x28F, kDamageRowLow = 0x290;
inline constexpr uint32_t kFirstHitRows = 0x83A2AF24u, kFirstHitCodes = 0x83A2AF2Cu;
inline constexpr uint32_t kLandingHitRows = 0x83A2AF34u, kLandingHitCodes = 0x83A2AF3Cu;
inline constexpr uint32_t kSlamHitSound = 0x01180050, kSlamReaction = 0x10, kSlamSpark = 2;
inline constexpr int16_t kSlamReachX = 0x5D, kSlamSparkY = -8;
inline constexpr uint8_t kFirstHitFreeze = 12, kLandingHitFreeze = 18, kLeapCue = 2, kHeldFlightCue = 3;
inline constexpr uint16_t kLeapRise = 0x17;

// A hit's code in D2.w and its two damage rows, by strength.
void LoadHit(uint8_t* base, const Player& p, uint32_t rows, uint32_t codes) {
  const uint32_t strength = p.U8(field::kStrength);
  const uint32_t row = StrengthRecord(rows, int32_t(strength));
  Arc(base).SetDW(2, vela::Load16(base, StrengthRecord(codes, int32_t(strength))));
  p.Set8(kDamageRowHigh, vela::Load8(base, row));
  p.Set8(kDamageRowLow, vela::Load8(base, row + 1));
}

// The dash and the rush super: they travel until contact, which the freeze gate reports in +0x8A.
inline constexpr uint32_t kDashAnimation = 0x50, kRushAnimation = 0x54, kDashSpeeds = 0x83A2AF64u;
inline constexpr uint32_t kContact = 0x8A, kRunTimer = 0x92, kEdge = 0x48, kBodiesOverlap = 0x6D0;
inline constexpr uint32_t kMoveMark = 0x29D, kMoveWord = 0x29E;
inline constexpr uint32_t kRunSound = 0x014E0078;
inline constexpr uint16_t kRunSoundParameter = 0xA0, kMoveWordValue = 0x48;
inline constexpr uint8_t kRunSteps = 0x28, kStopSubState = 0x0A, kRecoilSubState = 8, kRushEndSubState = 0x10;
inline constexpr uint8_t kRushFlightSteps = 0x3A;

// The player is held at the screen edge it faces.
inline bool AtEdgeAhead(const Player& p) { return p.U8(kEdge) == p.U8(field::kFacing) + 1; }

// The run's sound on the side away from the facing.
void RunSound(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, uint8_t(p.U8(field::kFacing) ^ 1u));
  arc.SetDL(1, kRunSound);
  arc.SetDL(3, kRunSoundParameter);
  call(addr::SoundCmd_PlaySideVariant);
}

// The flight's end: sub-state 0x10 with the rush's landing sequence.
void EndFlight(Caller& call, uint8_t* base) {
  Player(base).Set8(field::kSubState, kRushEndSubState);
  Animate(call, base, kRushAnimation, 1);
}

// The end of the carry throw: the player turns about and steps 0x28 the new way, then stands.
void TurnAbout(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t facing = uint8_t(p.U8(field::kFacing) ^ 1u);
  p.Set8(field::kFacing, facing);
  p.Set16(field::kX, uint16_t(facing != 0 ? p.U16(field::kX) + kTurnStep : p.U16(field::kX) - kTurnStep));
  call(addr::CurObj_ResetStateA);
}

// A start without a throw: far sub-index, the near one below the threshold, then animation and sound in
// the routine's order.
struct PlainStart {
  uint8_t near, far;
  uint16_t threshold;
  uint32_t animation, sound;
  bool sound_first;
};
inline constexpr PlainStart kLightPunch{5, 0, 0x20, kStandPunch, 0, false};
inline constexpr PlainStart kMediumPunch{6, 1, 0x20, kStandPunch, 1, false};
inline constexpr PlainStart kHeavyPunch{2, 7, 0x30, kStandPunch, 2, false};
inline constexpr PlainStart kLightKick{0, 3, 0x39, kStandKick, 0, true};
inline constexpr PlainStart kHeavyKick{2, 5, 0x46, kStandKick, 2, true};

void Present(Caller& call, uint8_t* base, const PlainStart& start) {
  if (start.sound_first) StrengthSound(call, base, start.sound);
  StartAnimation(call, base, start.animation);
  if (!start.sound_first) StrengthSound(call, base, start.sound);
}

void PlainAttack(Caller& call, uint8_t* base, const PlainStart& start) {
  const Player p(base);
  PickNearFar(p, start.near, start.far, start.threshold);
  Present(call, base, start);
}

// A hold caught by the reach check: sub-state 4 and the hold's sub-index; the hold start shows it.
bool HoldCaught(Caller& call, uint8_t* base, uint32_t record, uint8_t sub_index) {
  if (TryThrow(call, base, record) != Throw::Caught) return false;
  const Player p(base);
  p.Set8(field::kSubState, kThrowSubState);
  p.Set8(field::kSubIndex, sub_index);
  return true;
}

void PlainStartRoutine(Caller& call, uint8_t* base, const PlainStart& start) {
  fighters::Advance(Player(base), field::kSubState);
  PlainAttack(call, base, start);
}

}  // namespace m1_module2_detail

namespace m1_detail {

// A special kind selects its attack by the kind alone; otherwise the posture picks standing or crouching.
void PostureSwitch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arcade::SetResultFlags(arc, p.U8(field::kSpecialKind), arcade::Size::Byte);
  if (p.U8(field::kSpecialKind) != 0) {
    call(addr::M1_SpecialKindSwitch);
    return;
  }
  DispatchState(call, base, kPostureTable);
}

// The projectile: meter, then the throwing animation (sub-indexes 3 to 5 for the variant).
void ProjectileStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 2);
  Animate(call, base, kProjectileAnimation, uint8_t((p.U8(field::kStrength) >> 1) + (p.U8(kVariant) != 0 ? 3 : 0)));
}

// At the last frame the projectile (type 5) leaves with its voice, and the recovery time is set; the
// animation steps in every case.
void ProjectileRelease(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (LastFrameOnShow(p)) {
    fighters::Advance(p, field::kSubState);
    if (ReleaseObject(call, base, kProjectileType)) {
      const uint32_t obj = arc.A(4);
      vela::Store8(base, obj + kObjectStrength, p.U8(field::kStrength));
      vela::Store8(base, obj + kObjectVariant, p.U8(kVariant) != 0 ? 0xFF : 1);
      RequestVoice(call, base, kReleaseVoice, kReleaseVoiceParameter);
    }
    arc.SetDL(2, p.U8(kVariant) != 0 ? kVariantRecoveryRow : 0);
    call(addr::Player_PickTableBySide);
  }
  call(addr::CurObj_StepAnimation);
}

// The recovery: a count of 0 wraps, so it then runs 256 steps.
void RecoveryCountdown(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t left = CountDown(p, kRecovery);
  call(left == 0 ? addr::M1_FinishByFrameFlag : addr::CurObj_StepAnimation);
}

void SuperStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kSuperShown, 1);
  AnimateFirst(call, base, kSuperAnimation);
}

// The super move holds on its first frame while the flash runs.
void SuperFlashWait(uint8_t* base) {
  const Player p(base);
  if (p.U8(kSuperFlash) != 0) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kSuperWait, 0);
}

// The super projectile (type 8) leaves on the step that puts the frame cued 2 on show.
void SuperReleaseOnCue(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) != kSuperCue) return;
  fighters::Advance(p, field::kSubState);
  if (ReleaseObject(call, base, kSuperProjectileType)) RequestVoice(call, base, kReleaseVoice, kReleaseVoiceParameter);
}

// The rising attack: meter, voice, and its velocity record by strength, stored as read (not mirrored).
void RisingAttackStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 7);
  RequestVoice(call, base, kRisingVoice, kRisingVoiceParameter);
  LoadStrengthMotion(base, p, kRisingVelocities);
  Animate(call, base, kRisingAnimation, StrengthIndex(p));
}

// The revolutions: each last frame sounds and counts one; when none is left the drop animation starts.
void SpinLoop(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LastFrameOnShow(p)) {
    PlayPair(call, base, kRevolutionSound);
    const uint8_t left = CountDown(p, kRecovery);
    if (int8_t(left) < 0) {
      fighters::Advance(p, field::kSubState);
      Animate(call, base, kSpinAnimation, 1);
      return;
    }
  }
  const uint32_t x = vela::Load32(base, p.at() + field::kX);
  vela::Store32(base, p.at() + field::kX, x + uint32_t(int32_t(p.S16(field::kVelocityX)) * 256));
  call(addr::CurObj_StepAnimation);
}

// The drop after the ground spin; on landing the reach lock-out takes one of sixteen values at random.
void SpinHopLand(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_ApplyVelocity);
  if (!Landed(call, base)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  p.Set8(kAirborne, 0);
  DrawReachLockOut(call, base);
  call(addr::M1_FinishByFrameFlag);
}

// The light standing punch: near or far by the distance.
void StandPunchStartL(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  PickNearFar(p, 0, 1, 0x19);
  StartAnimation(call, base, kStandPunch);
  StrengthSound(call, base, 0);
}

// A caught throw: the player faces away from the throw side and the punch or kick throw animation starts.
void ThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kFacing, uint8_t(p.U8(field::kThrowSide) ^ 1u));
  StartAnimation(call, base, p.U8(field::kKind) == kPunch ? kStandPunch : kStandKick);
}

// The slide of a throw that missed: its velocity and deceleration, given for facing 1.
void LungeStart(uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set16(field::kVelocityX, p.U8(field::kSubIndex) == kMissedSubIndexA ? kLungeVelocityA : kLungeVelocity);
  p.Set16(field::kDecelerationX, kLungeDeceleration);
  FaceX(p);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
}

void StepUntilCue(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != 0) fighters::Advance(p, field::kSubState);
  call(addr::CurObj_StepAnimation);
}

// An attack in the air: the sub-index is the strength, plus 1 for a jump with horizontal motion.
void JumpAttackStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kPosture, kAirPosture);
  p.Set8(field::kSubIndex, uint8_t(p.U8(field::kStrength) + (p.U16(field::kVelocityX) != 0 ? 1 : 0)));
  arc.SetDL(1, kAirPunch);
  if (p.U8(field::kKind) == kPunch) {
    call(addr::M1_JumpAttackAnimate);
  } else if (p.U8(field::kAirVariant) == 0) {
    call(addr::M1_JumpKickAnimate);
  } else {
    call(addr::M1_JumpKickOrSpecialKind);
  }
}

// The kick's animation number, then on into the jump attack's animation.
uint32_t JumpKickAnimate(uint8_t* base) {
  Arc(base).SetDL(1, kAirKick);
  return addr::M1_JumpAttackAnimate;
}

// A jumping kick with the air variant asked: high enough, it becomes special kind 6.
uint32_t JumpKickOrSpecialKind(uint8_t* base) {
  const Player p(base);
  p.Set8(field::kAirVariant, 0);
  if (p.U16(field::kHeight) < kSpecialHeight) return addr::M1_JumpKickAnimate;
  EnterSpecialKind(base, kSpecialKindFromKick);
  return 0;
}

}  // namespace m1_detail

namespace m1_module2_detail {

// The carry throw's grab: a one-shot sound cue, or on a positive cue the opponent is thrown away from the
// player's facing; the animation steps on every frame.
void ThrowGrab(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t cue = p.U8(field::kCue);
  if (cue & 0x80u) {
    p.Set8(field::kCue, 0);
    PlayPair(call, base, kGrabSound);
  } else if (cue != 0) {
    fighters::Advance(p, field::kStep);
    ThrowOpponent(call, base, 0, kThrowDamageClass, Width::Long, ThrowSide::Away);
  }
  call(addr::CurObj_StepAnimation);
}

// The carry: when the thrown opponent meets a screen edge the frame on show is cut short.
void ThrowCarry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U16(field::kFrameWord) == kThrowEndFrame) {
    TurnAbout(call, base);
    return;
  }
  call(addr::Opponent_TestState);
  if (arc.FR() != 0) {
    fighters::Advance(p, field::kStep);
    const int16_t timer = int16_t(p.S16(kFrameTimer) - 2);
    p.Set16(kFrameTimer, uint16_t(timer < 1 ? 1 : timer));
  }
  call(addr::CurObj_StepAnimation);
}

void ThrowFinish(Caller& call, uint8_t* base) {
  if (Player(base).U16(field::kFrameWord) == kThrowEndFrame) {
    TurnAbout(call, base);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

void FlurryStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 6);
  p.Set16(field::kVelocityY, 0);
  p.Set16(field::kDecelerationY, 0);
  const uint8_t level = p.U8(kLevel);
  p.Set8(kFlurryStage, level > kLastStage ? kLastStage : level);
  Animate(call, base, kFlurryAnimation, StrengthIndex(p));
}

// The flurry arms on the first frame whose frame word has a high byte: repeats and slide by strength.
void FlurryArm(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kFrameWord) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, field::kSubState);
  const uint32_t slide = StrengthRecord(kFlurrySlide, 4 * int32_t(StrengthIndex(p)));
  p.Set8(kFlurryRepeat, StrengthByte(base, p, kFlurryRepeats));
  p.Set16(field::kVelocityX, vela::Load16(base, slide));
  p.Set16(field::kDecelerationX, vela::Load16(base, slide + 2));
  FaceX(p);
}

// One animation step; whether the last frame is on show with one tick left.
void StepAndTestLastTick(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  Answer(arc, p.U16(kFrameTimer) == 1 && LastFrameOnShow(p) ? 1 : 0);
}

// The flurry's sequences while the player slides: the repeats, then the stages the level leaves, then the
// finishing sequence (at once when the round is decided).
void FlurryLoop(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::F2_SlideStep);
  bool finish = p.Ram8(kFightFlag) != 0 || p.Ram8(kRoundDecided) != 0;
  if (!finish) {
    call(addr::M1_StepAndTestLastTick);
    if (arc.FR() == 0) return;
    PlayPair(call, base, kSequenceSound);
    if (int8_t(p.U8(kFlurryRepeat)) > 0) {
      arc.SetDB(0, 8);
    } else {
      const uint8_t stage = uint8_t(p.U8(kFlurryStage) + 1);
      p.Set8(kFlurryStage, stage);
      finish = stage >= kFinishStage;
      arc.SetDB(0, uint8_t(stage * 8));
    }
    if (!finish) {
      p.Set8(kFlurryRepeat, uint8_t(p.U8(kFlurryRepeat) - 1));
      arc.SetDB(0, uint8_t(uint8_t(arc.DB(0) + p.U8(field::kStrength)) >> 1));
      arc.SetDL(1, kFlurryAnimation);
      call(addr::Player_SetAnimation);
      return;
    }
  }
  fighters::Advance(p, field::kSubState);
  arc.SetDL(0, StrengthWord(base, p, kFlurryFinishSubIndex));
  arc.SetDL(1, kFlurryAnimation);
  call(addr::Player_SetAnimation);
}

void FlurryFinish(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LastFrameOnShow(p)) {
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  if (p.U8(field::kCue) != 0) {
    p.Set8(field::kCue, 0);
    call(addr::SoundCmd_PlayCommonSound);
  }
  call(addr::CurObj_StepAnimation);
}

void HopStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 9);
  Animate(call, base, kHopAnimation, StrengthIndex(p));
  LoadStrengthMotion(base, p, kHopMotion);
  FaceX(p);
}

// The hop leaves the ground on a cue frame, with its sound on the facing side.
void HopTakeOff(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kCue) != 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    arc.SetDB(0, p.U8(field::kFacing));
    arc.SetDL(1, kTakeOffSound);
    arc.SetDW(3, kTakeOffSoundParameter);
    call(addr::SoundCmd_PlayOnFacingSide);
  }
  call(addr::CurObj_StepAnimation);
}

// The command throw's catch: without the opponent in reach the move ends at once.
void SlamCatch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(0, kSlamReach);
  call(addr::Player_GrabReachCheck);
  if (arc.FR() == 0) {
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kCatchFlag, 1);
  AddSuperMeter(call, base, 12);
  Animate(call, base, kSlamAnimation, 0);
  PlayPair(call, base, kTakeOffSound);
}

// The first hit on a cue frame, its spark 0x5D in front of the player.
void SlamFirstHit(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, field::kSubState);
  LoadHit(base, p, kFirstHitRows, kFirstHitCodes);
  arc.SetDB(0, kSlamReaction);
  arc.SetDB(1, p.U8(field::kFacing));
  arc.SetDB(3, kSlamSpark);
  arc.SetDW(4, uint16_t(p.U8(field::kFacing) != 0 ? kSlamReachX : -kSlamReachX));
  arc.SetDW(5, uint16_t(kSlamSparkY));
  arc.SetDL(6, kSlamHitSound);
  call(addr::Player_ApplyHitCEntryB);
  call(addr::SpawnObjectType36);
  p.Set8(field::kHitFreeze, kFirstHitFreeze);
  arc.SetA(3, p.Opponent());
}

// On cue 2 the player leaps 0x5D over the opponent towards its facing.
void SlamLeap(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) != kLeapCue) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 1);
  p.Set16(field::kHeight, uint16_t(p.U16(field::kHeight) + kLeapRise));
  SetMotion(p, 0x240, 0, 0x800, 0x80);
  int16_t step = kSlamReachX;
  if (p.U8(field::kFacing) == 0) {
    step = int16_t(-step);
    p.Set16(field::kVelocityX, uint16_t(-0x240));
  }
  p.Set16(field::kX, uint16_t(p.U16(field::kX) + uint16_t(step)));
}

// The flight comes down with the landing hit; the frame cued 3 is held until then.
void SlamLandingHit(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.S16(field::kVelocityY) < 0 && (call(addr::CurObj_CheckLanding), arc.FR() == 1)) {
    fighters::Advance(p, field::kSubState);
    p.Set8(field::kHitFreeze, kLandingHitFreeze);
    LoadHit(base, p, kLandingHitRows, kLandingHitCodes);
    arc.SetDB(3, kSlamSpark);
    arc.SetDW(4, 0);
    arc.SetDW(5, uint16_t(kSlamSparkY));
    arc.SetDL(6, kSlamHitSound);
    call(addr::Player_ApplyHitB);
    AdvanceFrameNow(call, base);
    call(addr::SpawnObjectType36);
    return;
  }
  if (p.U8(field::kCue) != kHeldFlightCue) call(addr::CurObj_StepAnimation);
}

void SlamBounceStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  SetMotion(p, 0x300, 0, 0x800, 0x60);
  FaceX(p);
  Animate(call, base, kSlamAnimation, 1);
}

void SlamBounceLand(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.S16(field::kVelocityY) < 0 && (call(addr::CurObj_CheckLanding), arc.FR() == 1)) {
    call(addr::Player_EnterState4Sub4);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

void DashStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, 9);
  p.Set8(kMoveMark, 1);
  p.Set16(kMoveWord, kMoveWordValue);
  p.Set8(kContact, 0);
  const uint16_t speed = StrengthWord(base, p, kDashSpeeds);
  p.Set16(field::kVelocityX, p.U8(field::kFacing) == 0 ? uint16_t(-speed) : speed);
  Animate(call, base, kDashAnimation, StrengthIndex(p));
  call(addr::M1_DashWindUp);
}

// The wind-up: contact ends the dash; the first cue frame starts the run.
void DashWindUp(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kContact) != 0) {
    p.Set8(field::kSubState, kStopSubState);
    p.Set8(kContact, 0);
    return;
  }
  if (p.U8(field::kCue) != 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kRunTimer, kRunSteps);
    p.Set16(field::kVelocityY, 0);
    p.Set8(kContact, 0);
    p.Set8(kAirborne, 1);
    RunSound(call, base);
  }
  call(addr::CurObj_StepAnimation);
}

void DashRunGate(Caller& call, uint8_t* base) {
  const uint16_t overlap = vela::Load16(base, Arc(base).A(5) + kBodiesOverlap);
  call(overlap != 0 ? addr::M1_RecoilStart : addr::M1_DashRun);
}

// The run: contact recoils; the edge ahead or the end of the timer stops it.
void DashRun(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kContact) != 0) {
    call(addr::M1_RecoilStart);
    return;
  }
  bool stop = AtEdgeAhead(p);
  if (!stop) {
    stop = CountDown(p, kRunTimer) == 0;
  }
  if (stop) {
    p.Set8(kContact, 0);
    p.Set8(field::kSubState, kStopSubState);
    p.Set16(field::kVelocityX, 0);
  }
  call(addr::CurObj_MoveByVelocity);
}

// The recoil springs back away from the facing, faster each move step.
void RecoilStart(uint8_t* base) {
  const Player p(base);
  p.Set8(field::kSubState, kRecoilSubState);
  SetMotion(p, 0x400, uint16_t(-0x20), 0, 0);
  FaceXBackward(p);
}

void SlideToCue2(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.U8(field::kCue) == 2) {
    fighters::Advance(p, field::kSubState);
    call(addr::SoundCmd_PlayCommonSound);
  }
  call(addr::CurObj_StepAnimation);
}

void StepToEndThenStop(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(kAirborne, 0);
  arc.SetDW(0, uint16_t(p.U16(field::kFrameWord) & 0x8000u));
  call(arc.DW(0) != 0 ? addr::M1_StopAndReset : addr::CurObj_StepAnimation);
}

void StopAndReset(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set16(field::kVelocityX, 0);
  p.Set8(kAirborne, 0);
  p.Set8(kContact, 0);
  call(addr::CurObj_ResetStateA);
}

void RushStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kHitFreezeDefender, 6);
  p.Set8(kHitFreezeAttacker, 0x0E);
  p.Set8(kSuperWait, 1);
  p.Set8(kMoveMark, 1);
  p.Set16(kMoveWord, kMoveWordValue);
  p.Set8(kHoldTime, kRushFlightSteps);
  SetMotion(p, 0xA00, 0, 0, 0);
  FaceX(p);
  Animate(call, base, kRushAnimation, 0);
  call(addr::M1_SuperFlashOnCue2);
}

// The super move starts on the frame cued 2, which stays on show.
void SuperFlashOnCue2(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != 2) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, field::kSubState);
  call(addr::Player_StartSuperMove);
}

void RushTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != 1) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 1);
  RunSound(call, base);
  call(addr::M1_RushFly);
}

void RushFly(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.U8(kContact) != 0 || AtEdgeAhead(p)) EndFlight(call, base);
}

void TakeOffOnCue1(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 1) {
    fighters::Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    p.Set8(kContact, 0);
    RunSound(call, base);
  }
  call(addr::CurObj_StepAnimation);
}

// The second flight: contact goes on to the landing; the edge ahead ends the flight.
void FlyUntilContact(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.U8(kContact) != 0) {
    fighters::Advance(p, field::kSubState);
  } else if (AtEdgeAhead(p)) {
    EndFlight(call, base);
  }
}

void LandOnCue2(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != 2) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 0);
  p.Set8(kContact, 0);
  call(addr::SoundCmd_PlayCommonSound);
}

// The medium punch, or the throw when the computer player's throw catches.
void MediumPunchStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  if (TryThrow(call, base, 0) == Throw::Caught) {
    p.Set8(field::kSubState, kThrowSubState);
    p.Set8(field::kFacing, uint8_t(p.U8(field::kThrowSide) ^ 1u));
    p.Set8(field::kSubIndex, 3);
    StartAnimation(call, base, kStandPunch);
    return;
  }
  PlainAttack(call, base, kMediumPunch);
}

// The heavy punch, or the hold (reach record 1), which starts nothing itself.
void HeavyPunchStart(Caller& call, uint8_t* base) {
  fighters::Advance(Player(base), field::kSubState);
  if (HoldCaught(call, base, 1, 4)) return;
  PlainAttack(call, base, kHeavyPunch);
}

// The medium kick: near the opponent, the throw flag alone picks sub-index 6 (no reach check).
void MediumKickStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, 4);
  if (p.U16(field::kDistance) < 0x46) p.Set8(field::kSubIndex, p.U8(field::kThrowFlag) != 0 ? 6 : 1);
  StrengthSound(call, base, 1);
  StartAnimation(call, base, kStandKick);
}

// The heavy kick: the alternative version asked by the script takes sub-index 5 and no hold; otherwise
// the hold (reach record 2) when it catches.
void HeavyKickStart(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  if (p.U8(kAltVersion) != 0) {
    p.Set8(field::kSubIndex, kHeavyKick.far);
    Present(call, base, kHeavyKick);
    return;
  }
  if (HoldCaught(call, base, 2, 7)) return;
  PlainAttack(call, base, kHeavyKick);
}

// Every jump attack: the strength index, 3 more for a sideways jump (a sideways medium or light kick with
// the air variant takes 6 or 3); a straight-up heavy punch may drift. The jump goes on unchanged (0).
void AirAttackStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint8_t strength = p.U8(field::kStrength);
  p.Set8(field::kSubIndex, uint8_t(strength >> 1));
  StrengthSound(call, base, uint32_t(strength >> 1));
  const bool punch = p.U8(field::kKind) == kPunch;
  arc.SetDL(1, punch ? kAirPunch : kAirKick);
  if (p.U16(field::kVelocityX) != 0) {
    p.Set8(field::kSubIndex, uint8_t(p.U8(field::kSubIndex) + 3));
    if (p.U8(field::kAirVariant) != 0 && !punch && strength != kHeavy) {
      p.Set8(field::kSubIndex, strength == 0 ? 3 : 6);
    }
  }
  call(addr::M1_JumpPunchDrift);
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
  Answer(arc, 0);
}

// A straight-up heavy jump punch drifts: forward with the throw flag, backward with the air variant.
void JumpPunchDrift(uint8_t* base) {
  const Player p(base);
  if (p.U16(field::kVelocityX) != 0 || p.U8(field::kKind) != kPunch || p.U8(field::kStrength) != kHeavy) return;
  int16_t drift;
  if (p.U8(field::kThrowFlag) != 0) {
    drift = int16_t(kDrift);
  } else if (p.U8(field::kAirVariant) != 0) {
    drift = int16_t(-int16_t(kDrift));
  } else {
    return;
  }
  if (p.U8(field::kFacing) == 0) drift = int16_t(-drift);
  p.Set16(field::kVelocityX, uint16_t(drift));
}

}  // namespace m1_module2_detail

// The routines at their addresses, in the order of the list.
PUGIL_FIGHTER_ROUTINE(M1_StandPunchStartL, m1_detail::StandPunchStartL)
PUGIL_FIGHTER_ROUTINE(M1_ThrowStart, m1_detail::ThrowStart)
PUGIL_FIGHTER_LEAF(M1_LungeStart, m1_detail::LungeStart)
PUGIL_FIGHTER_ROUTINE(M1_StepUntilCue, m1_detail::StepUntilCue)
PUGIL_FIGHTER_RECORD(M1_PunchThrowStartB, m1_detail::kPunchThrowB, m1_detail::PunchThrowStart)
// The jump attack's animation in D1; the strength's swing sound is requested twice.
PUGIL_FIGHTER_ROUTINE(M1_JumpAttackAnimate, attacks::PresentJumpAttack)
PUGIL_FIGHTER_ROUTINE(M1_FinishByFrameFlag, attacks::FinishByFrameFlag)
PUGIL_FIGHTER_ROUTINE(M1_SuperStart, m1_detail::SuperStart)
PUGIL_FIGHTER_LEAF(M1_SuperFlashWait, m1_detail::SuperFlashWait)
PUGIL_FIGHTER_ROUTINE(M1_SuperReleaseOnCue, m1_detail::SuperReleaseOnCue)
PUGIL_FIGHTER_ROUTINE(M1_StepToEndA, attacks::StepToEnd, addr::M1_FinishByFrameFlag)
PUGIL_FIGHTER_ROUTINE(M1_ProjectileStart, m1_detail::ProjectileStart)
PUGIL_FIGHTER_ROUTINE(M1_ProjectileRelease, m1_detail::ProjectileRelease)
PUGIL_FIGHTER_ROUTINE(M1_RecoveryCountdown, m1_detail::RecoveryCountdown)
PUGIL_FIGHTER_ROUTINE(M1_RisingAttackStart, m1_detail::RisingAttackStart)
PUGIL_FIGHTER_ROUTINE(M1_Finish, fighters::Forward, addr::M1_FinishByFrameFlag)
// The end of the air spin: a spin cut short stops its held voice.
PUGIL_FIGHTER_ROUTINE(M1_SpinEnd, attacks::SpinEnd, addr::M1_FinishByFrameFlag)
PUGIL_FIGHTER_ROUTINE(M1_SpinLoop, m1_detail::SpinLoop)
PUGIL_FIGHTER_ROUTINE(M1_PlaySpinVoice, attacks::RequestVoice, m1_detail::kSpinVoice, m1_detail::kSpinVoiceParameter, true)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchA, m1_detail::kSwitches, 0)
PUGIL_FIGHTER_RECORD(M1_PunchThrowStartA, m1_detail::kPunchThrowA, m1_detail::PunchThrowStart)
PUGIL_FIGHTER_ROUTINE(M1_StepToEndB, attacks::StepToEnd, addr::M1_FinishByFrameFlag)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchB, m1_detail::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchC, m1_detail::kSwitches, 2)
// At the last frame the player turns round (the side byte follows the facing) before it stands or crouches.
PUGIL_FIGHTER_ROUTINE(M1_TurnRoundAtEnd, attacks::TurnRoundAtEnd, addr::M1_FinishByFrameFlag)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchD, m1_detail::kSwitches, 3)
PUGIL_FIGHTER_TAIL(M1_JumpKickAnimate, m1_detail::JumpKickAnimate)
PUGIL_FIGHTER_TAIL(M1_JumpKickOrSpecialKind, m1_detail::JumpKickOrSpecialKind)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchE, m1_detail::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchF, m1_detail::kSwitches, 5)
// A flight to the landing: a cued frame is held while the player is in the air.
PUGIL_FIGHTER_ROUTINE(M1_FlightToLanding, attacks::FlyToLanding, attacks::LandingTest::WhileFalling, addr::CurObj_ApplyVelocity)
// The air spin: a stronger fall-off high in a rise, a speed boost while rising, sub-indexes 5 to 7.
PUGIL_FIGHTER_ROUTINE(M1_SpinAirStart, attacks::SpinAirStart, m1_detail::kSpin)
// The ground spin travels at its starting height; one more revolution per strength.
PUGIL_FIGHTER_ROUTINE(M1_SpinGroundStart, attacks::SpinGroundStart, m1_detail::kSpin)
PUGIL_FIGHTER_ROUTINE(M1_SpinHopLand, m1_detail::SpinHopLand)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchG, m1_detail::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchH, m1_detail::kSwitches, 7)
PUGIL_FIGHTER_ROUTINE(M1_JumpAttackStart, m1_detail::JumpAttackStart)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchI, m1_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchJ, m1_detail::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchK, m1_detail::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(M1_StrengthSwitchA, m1_detail::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(M1_StrengthSwitchB, m1_detail::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(M1_SpecialKindSwitch, m1_detail::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(M1_KindSwitch, m1_detail::kSwitches, 14)
PUGIL_FIGHTER_ROUTINE(M1_PostureSwitch, m1_detail::PostureSwitch)
PUGIL_FIGHTER_ROUTINE(M1_RepeatStep, attacks::RepeatStep, addr::M1_FinishByFrameFlag, addr::M1_PostureSwitch)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchL, m1_detail::kSwitches, 15)
// Once per logic step in the attack state: a running hit freeze is counted down (the step marked frozen in
// +0xD8) and nothing else happens; otherwise the posture switch picks the attack.
PUGIL_FIGHTER_ROUTINE(M1_AttackState, attacks::FrozenOrNext, m1_detail::kFrozenMark, addr::M1_PostureSwitch)
PUGIL_FIGHTER_LEAF(M1_JumpPunchDrift, m1_module2_detail::JumpPunchDrift)
PUGIL_FIGHTER_ROUTINE(M1_LightPunchStart, m1_module2_detail::PlainStartRoutine, m1_module2_detail::kLightPunch)
PUGIL_FIGHTER_ROUTINE(M1_MediumPunchStart, m1_module2_detail::MediumPunchStart)
PUGIL_FIGHTER_ROUTINE(M1_ThrowGrab, m1_module2_detail::ThrowGrab)
PUGIL_FIGHTER_ROUTINE(M1_HeavyPunchStart, m1_module2_detail::HeavyPunchStart)
PUGIL_FIGHTER_ROUTINE(M1_LightKickStart, m1_module2_detail::PlainStartRoutine, m1_module2_detail::kLightKick)
PUGIL_FIGHTER_ROUTINE(M1_MediumKickStart, m1_module2_detail::MediumKickStart)
PUGIL_FIGHTER_ROUTINE(M1_HeavyKickStart, m1_module2_detail::HeavyKickStart)
PUGIL_FIGHTER_ROUTINE(M1_CrouchAttackStart, attacks::CrouchAttackStart)
PUGIL_FIGHTER_ROUTINE(M1_HopStart, m1_module2_detail::HopStart)
PUGIL_FIGHTER_ROUTINE(M1_HopTakeOff, m1_module2_detail::HopTakeOff)
// The hop's flight: a cue frame is held until the landing.
PUGIL_FIGHTER_ROUTINE(M1_HopFly, attacks::FlyToLanding, attacks::LandingTest::EveryStep, addr::CurObj_AccelerateAndMove)
PUGIL_FIGHTER_ROUTINE(M1_StepToEndResetA, attacks::StepToEnd, addr::CurObj_ResetStateA)
PUGIL_FIGHTER_ROUTINE(M1_FlurryStart, m1_module2_detail::FlurryStart)
PUGIL_FIGHTER_ROUTINE(M1_FlurryArm, m1_module2_detail::FlurryArm)
PUGIL_FIGHTER_ROUTINE(M1_StepAndTestLastTick, m1_module2_detail::StepAndTestLastTick)
PUGIL_FIGHTER_ROUTINE(M1_SlamFirstHit, m1_module2_detail::SlamFirstHit)
PUGIL_FIGHTER_ROUTINE(M1_SlamLeap, m1_module2_detail::SlamLeap)
PUGIL_FIGHTER_ROUTINE(M1_SlamLandingHit, m1_module2_detail::SlamLandingHit)
PUGIL_FIGHTER_ROUTINE(M1_SlamBounceStart, m1_module2_detail::SlamBounceStart)
PUGIL_FIGHTER_ROUTINE(M1_SlamBounceLand, m1_module2_detail::SlamBounceLand)
PUGIL_FIGHTER_ROUTINE(M1_SuperFlashOnCue2, m1_module2_detail::SuperFlashOnCue2)
PUGIL_FIGHTER_ROUTINE(M1_TakeOffOnCue1, m1_module2_detail::TakeOffOnCue1)
PUGIL_FIGHTER_ROUTINE(M1_FlyUntilContact, m1_module2_detail::FlyUntilContact)
PUGIL_FIGHTER_ROUTINE(M1_LandOnCue2, m1_module2_detail::LandOnCue2)
PUGIL_FIGHTER_ROUTINE(M1_RushFly, m1_module2_detail::RushFly)
PUGIL_FIGHTER_ROUTINE(M1_StepToEndResetB, attacks::StepToEnd, addr::CurObj_ResetStateA)
PUGIL_FIGHTER_ROUTINE(M1_DashWindUp, m1_module2_detail::DashWindUp)
PUGIL_FIGHTER_ROUTINE(M1_SlideToCue2, m1_module2_detail::SlideToCue2)
PUGIL_FIGHTER_LEAF(M1_RecoilStart, m1_module2_detail::RecoilStart)
PUGIL_FIGHTER_ROUTINE(M1_StopAndReset, m1_module2_detail::StopAndReset)
PUGIL_FIGHTER_ROUTINE(M1_AirAttackStart, m1_module2_detail::AirAttackStart)
PUGIL_FIGHTER_ROUTINE(M1_ThrowCarry, m1_module2_detail::ThrowCarry)
PUGIL_FIGHTER_ROUTINE(M1_ThrowFinish, m1_module2_detail::ThrowFinish)
// A hold step: released when the hold time runs out or the opponent breaks free; a hit on every step
// that finds a cue frame on show; a knock-out ends the hold.
PUGIL_FIGHTER_ROUTINE(M1_HoldLoop, attacks::HoldStep, m1_module2_detail::kHold)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchM, m1_detail::kSwitches, 17)
PUGIL_FIGHTER_ROUTINE(M1_FlurryLoop, m1_module2_detail::FlurryLoop)
PUGIL_FIGHTER_ROUTINE(M1_FlurryFinish, m1_module2_detail::FlurryFinish)
PUGIL_FIGHTER_ROUTINE(M1_SlamCatch, m1_module2_detail::SlamCatch)
PUGIL_FIGHTER_ROUTINE(M1_RushStart, m1_module2_detail::RushStart)
PUGIL_FIGHTER_ROUTINE(M1_RushTakeOff, m1_module2_detail::RushTakeOff)
PUGIL_FIGHTER_ROUTINE(M1_DashStart, m1_module2_detail::DashStart)
PUGIL_FIGHTER_ROUTINE(M1_DashRun, m1_module2_detail::DashRun)
PUGIL_FIGHTER_ROUTINE(M1_StepToEndThenStop, m1_module2_detail::StepToEndThenStop)
PUGIL_FIGHTER_SWITCH(M1_ThrowPhaseSwitch, m1_detail::kSwitches, 16)
// A hold's first frame: its animation, 130 hold steps, the opponent's escape counter and the player's
// pacing counter; the loop runs at once.
PUGIL_FIGHTER_ROUTINE(M1_HoldStart, attacks::HoldStart, m1_module2_detail::kHold)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchN, m1_detail::kSwitches, 18)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchO, m1_detail::kSwitches, 19)
PUGIL_FIGHTER_SWITCH(M1_SubStateSwitchP, m1_detail::kSwitches, 20)
PUGIL_FIGHTER_ROUTINE(M1_DashRunGate, m1_module2_detail::DashRunGate)

}  // namespace guest
