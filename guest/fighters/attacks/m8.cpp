// Range M8: module M8, the attack program of the fighter of special-move file F9, and the common move reset
// that stands among its routines. Its dispatchers pass the key byte in D0.b to the handler they pick; its
// ground attacks choose close or far by the gap word alone, its throw turns the player, and its airborne
// moves hop, bounce, rise, leap at the opponent on an arc of their own and come down homing on its x.
#include "guest/fighters/attacks/m8.h"

#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m8_detail {

using namespace attacks;

// The player bytes of module M8.
inline constexpr uint32_t kFreezeMark = 0x98, kFreezeCopy = 0x8A, kEffectStage = 0x85, kSpawnedEffect = 0x2C6;
inline constexpr uint32_t kRandomVariant = 0x1A0, kWidth = 0x1C2, kVariantKey = 0x39C;
inline constexpr uint32_t kRiseX = 0x86, kRiseValue = 0x88, kRiseTimer = 0xAA, kRiseFlag = 0x29D, kRiseWord = 0x29E;
inline constexpr uint32_t kBand = 0x8C, kArcPhase = 0x8B, kTurned = 0x8D, kContact = 0x90, kContactFacing = 0x91;
inline constexpr uint32_t kLeapOffsetKey = 0x149, kCounter = kHoldTime;
inline constexpr uint32_t kNoFreezeBackOpponent = fighters::field::kNoFreezeBack;
inline constexpr uint32_t kGround = 0x48E;  // work RAM word: the ground level

// Work RAM bytes of module M8.
inline constexpr uint32_t kEffectGate = 0x3C3, kEffectFree = 0x3C4, kVariantTaken = 0x593, kVariantRam = 0x6DB;

// The game's tables of module M8.
inline constexpr uint32_t kStrengthMotion = 0x83A2BBA4u;   // velocity and acceleration words by 2 x strength
inline constexpr uint32_t kStrengthAnimations = 0x83A2BC18u;
inline constexpr uint32_t kRisingTimers = 0x83A2BCE4u, kRisingMotion = 0x83A2BCECu;
inline constexpr uint32_t kLeapXOffsets = 0x83A2BC10u;
inline constexpr uint32_t kLeapTargetsAirborne = 0x83A2BBF0u, kLeapTargetsPosture = 0x83A2BBD0u;
inline constexpr uint32_t kLeapTargets = 0x83A2BBB0u, kLeapDelays = 0x83A2BCD4u;
inline constexpr uint32_t kArcSubIndexes = 0x83A2BC20u;
inline constexpr uint32_t kArcTargets = 0x83A2BC28u, kArcTargetsCrouch = 0x83A2BC48u;
inline constexpr uint32_t kArcTargetsAirborne = 0x83A2BC68u;

// Sound pairs (side 1 in the low word).
inline constexpr uint32_t kSoundThrow = 0x016D0097, kSoundEvent = 0x00980098, kSoundEffect = 0x01940193;
inline constexpr uint32_t kSoundRising = 0x018E018D, kSoundHeavyKick = 0x01A30195;

// The dispatchers and their tables.
inline constexpr auto kKept = kKeyKept;
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M8_DispatchByte187A, {field::kStrength, 0x83A2BB2Cu, 3, kKept}},
    {addr::M8_DispatchByte187B, {field::kStrength, 0x83A2BB38u, 3, kKept}},
    {addr::M8_DispatchByStrengthC, {field::kStrength, 0x83A2BB44u, 3, kKept}},
    {addr::M8_SubStateDispatchA, {field::kSubState, 0x83A2BB50u, 4, kKept}},
    {addr::M8_DispatchByte04A, {field::kSubState, 0x83A2BB60u, 2, kKept}},
    {addr::M8_DispatchByKindB, {field::kKind, 0x83A2BB68u, 2, kKept}},
    {addr::M8_DispatchSpecialKind, {field::kKind, 0x83A2BB70u, 5, kKept, true}},
    {addr::M8_DispatchByte187C, {field::kStrength, 0x83A2BB84u, 3, kKept}},
    {addr::M8_DispatchByte186, {field::kKind, 0x83A2BB90u, 2, kKept}},
    {addr::M8_SubStateDispatchB, {field::kSubState, 0x83A2BC88u, 2, kKept}},
    {addr::M8_SubStateDispatchC, {field::kSubState, 0x83A2BC90u, 5, kKept}},
    {addr::M8_DispatchByte04B, {field::kSubState, 0x83A2BCA4u, 2, kKept}},
    {addr::M8_SubStateDispatchD, {field::kSubState, 0x83A2BCACu, 2, kKept}},
    {addr::M8_SubStateDispatchE, {field::kSubState, 0x83A2BCB4u, 2, kKept}},
    {addr::M8_DispatchByte05, {field::kStep, 0x83A2BD10u, 2, kKept}},
    {addr::M8_DispatchByte04C, {field::kSubState, 0x83A2BD18u, 5, kKept}},
    {addr::M8_DispatchByStrengthD, {field::kStrength, 0x83A2BD2Cu, 3, kKept}},
};
inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2BB98u, 3, kKept};
inline constexpr SwitchTable kCountdownTableA{field::kSubState, 0x83A2BCBCu, 6, kKept};
inline constexpr SwitchTable kCountdownTableB{field::kSubState, 0x83A2BD00u, 4, kKept};
inline constexpr SwitchTable kPausedStepTable{field::kStep, 0x83A2BCF8u, 2, kKept};

inline void Negate16(const Player& p, uint32_t at) { p.Set16(at, uint16_t(-p.S16(at))); }
inline uint32_t OpponentFrameCrouch(uint8_t* base, uint32_t opponent) {
  return vela::Load8(base, vela::Load32(base, opponent + field::kFrame) + kFrameCrouch);
}

// The attack-state entry: a running hit freeze is counted down, the frames still frozen marked, and nothing
// else happens; otherwise the posture switch (the special kinds' while the special-kind flag is set).
inline constexpr FreezeGate kFreeze{FreezeMark::One, kFreezeMark};
void AttackFrame(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kHitFreeze) != 0) {
    CountFreezeDown(base, kFreeze);
    return;
  }
  call(addr::M8_DispatchByPosture);
}

// A countdown of +0x47 holds the stage: while it is still running after the step its value is copied to
// +0x8A and nothing else happens; at 0 (or already 0) the sub-state switch.
void CountdownThenDispatch(Caller& call, uint8_t* base, const SwitchTable& table) {
  Arc arc(base);
  const Player p(base);
  TestByte(arc, p, field::kHitFreeze);
  if (p.U8(field::kHitFreeze) != 0) {
    const uint8_t left = CountDown(p, field::kHitFreeze);
    if (left != 0) {
      p.Set8(kFreezeCopy, left);
      return;
    }
  }
  DispatchState(call, base, table);
}

// The close/far starters: +0x04 on by 2, the far sub-index or, below the threshold, the close one, the
// animation, the strength sound. A throwing starter first tries reach record 0 with the throw flag set; a
// caught throw goes to sub-state 4 facing away from the throw side, with its own animation and sound.
struct Caught {
  uint8_t sub_index;
  uint32_t sound;  // 0: none
};
struct Starter {
  uint32_t self;
  uint32_t animation;
  uint8_t far, close;
  uint16_t threshold;
  uint32_t sound;
  bool throws;
  Caught caught;
};
inline constexpr uint32_t kPunchAnimation = 0x44, kKickAnimation = 0x46;
inline constexpr uint8_t kCaughtSubState = 4;
inline constexpr Starter kStarters[] = {
    {addr::M8_AttackStartLightA, kPunchAnimation, 1, 0, 42, 0, false, {}},
    {addr::M8_ThrowOrMediumEntry, kPunchAnimation, 3, 2, 29, 1, true, {6, 0}},
    {addr::M8_AttackStartHeavyA, kPunchAnimation, 5, 4, 53, 2, true, {7, kSoundThrow}},
    {addr::M8_AttackStartLightB, kKickAnimation, 1, 0, 24, 0, false, {}},
    {addr::M8_MediumStrikeEntry, kKickAnimation, 3, 2, 16, 1, false, {}},
};
inline constexpr uint32_t kThrowReach = 0;
void StartAttack(Caller& call, uint8_t* base, const Starter& s) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  if (s.throws) {
    TestByte(arc, p, field::kThrowFlag);
    if (TryThrow(call, base, kThrowReach) == Throw::Caught) {
      p.Set8(field::kSubState, kCaughtSubState);
      p.Set8(field::kFacing, uint8_t(p.U8(field::kThrowSide) ^ 1u));
      p.Set8(field::kSubIndex, s.caught.sub_index);
      Animate(call, base, s.animation, s.caught.sub_index, Width::Word);
      if (s.caught.sound != 0) PlayPair(call, base, s.caught.sound);
      return;
    }
  }
  PickNearFar(p, s.close, s.far, s.threshold);
  Animate(call, base, s.animation, p.U8(field::kSubIndex), Width::Word);
  StrengthSound(call, base, s.sound);
}

// The throw: on the grab's cue the opponent is thrown away from the facing with damage 13; at frame event 2
// the player turns round, facing the side it now keeps.
inline constexpr uint32_t kThrowDamage = 13;
inline constexpr uint8_t kTurnCue = 2;
void ThrowStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  TestByte(arc, p, field::kCue);
  if (p.U8(field::kCue) == 0) {
    StepAnimation(call);
    return;
  }
  fighters::Advance(p, field::kSubState);
  ThrowOpponent(call, base, 0, kThrowDamage, Width::Long, ThrowSide::Away);
}
void ThrowTurnAround(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  StepAnimation(call);
  arcade::SetCompareFlags(arc, p.U8(field::kCue), kTurnCue, arcade::Size::Byte, false);
  if (p.U8(field::kCue) != kTurnCue) return;
  fighters::Advance(p, field::kSubState);
  TurnRound(p);
  p.Copy8(field::kSideByte, field::kFacing);
}

// One of two versions of animation 0x40, drawn at the odds of a 16-bit mask: even odds with the work RAM
// flag set, otherwise 3 or (when the player's key is past the work RAM's) 13 chances in 16 for the second.
inline constexpr uint16_t kEvenOdds = 0x5555, kLowOdds = 0x1044, kHighOdds = 0xEFBB;
inline constexpr uint16_t kFirstVersionWidth = 50;
inline constexpr uint32_t kVariantAnimation = 0x40;
void RandomVariant40(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kStep);
  p.SetRam8(kVariantTaken, 1);
  p.Set8(kRandomVariant, 1);
  p.Copy8(field::kFacing, field::kSideByte);
  arc.SetDW(2, kEvenOdds);
  if (p.Ram8(fighters::ram::kStageFlag) == 0) {
    arc.SetDW(2, kLowOdds);
    if (int8_t(uint8_t(p.U8(kVariantKey) - p.Ram8(kVariantRam))) > 0) arc.SetDW(2, kHighOdds);
  }
  call(addr::Arcade_RandomByte);
  arc.SetDB(1, arc.DB(0));
  arc.SetDL(0, 0);
  arc.SetDW(1, uint16_t(arc.DB(1) & 0x0Fu));
  if ((arc.DW(2) >> arc.DW(1)) & 1u) arc.SetDL(0, 1);
  arcade::SetResultFlags(arc, arc.DB(0), arcade::Size::Byte);
  if (arc.DL(0) == 0) p.Set16(kWidth, kFirstVersionWidth);
  arc.SetDL(1, kVariantAnimation);
  call(addr::Player_SetAnimation);
}

// A sound on a cue frame, the cue used up; the animation steps in every case.
void EventSoundStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  TestByte(arc, p, field::kCue);
  if (p.U8(field::kCue) != 0) {
    PlayPair(call, base, kSoundEvent);
    p.Set8(field::kCue, 0);
  }
  StepAnimation(call);
}

// The object-spawning attack: with the work RAM gate set the spawn on the cue frame (a type 0x3C object of
// the second list, above the player, linked both ways), otherwise its stage on with animation 0x42.
inline constexpr uint32_t kEffectAnimation = 0x42;
inline constexpr uint8_t kEffectType = 0x3C;
inline constexpr int16_t kEffectX = -8, kEffectHeight = 0x60;
inline constexpr uint16_t kEffectSoundLevel = 0xA0;
void EffectStage(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arcade::SetResultFlags(arc, p.Ram8(kEffectGate), arcade::Size::Byte);
  if (p.Ram8(kEffectGate) != 0) {
    call(addr::M8_SpawnEffectOnEvent);
    return;
  }
  fighters::Advance(p, kEffectStage);
  Animate(call, base, kEffectAnimation, 1, Width::Word, Width::Long);
}
void SpawnEffectOnEvent(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  TestByte(arc, p, field::kCue);
  if (p.U8(field::kCue) != 0) {
    fighters::Advance(p, kEffectStage);
    p.SetRam8(kEffectFree, 0);
    call(addr::Obj_AllocFromList6D8);
    if (arc.FR() != 0) {
      const uint32_t obj = arc.A(4);
      vela::Store8(base, obj + object::kActive, 1);
      vela::Store8(base, obj + object::kType, kEffectType);
      vela::Store16(base, obj + object::kX, uint16_t(p.U16(field::kX) + kEffectX));
      vela::Store16(base, obj + object::kHeight, uint16_t(p.U16(field::kHeight) + kEffectHeight));
      vela::Store8(base, obj + object::kFacing, p.U8(field::kFacing));
      vela::Store16(base, obj + object::kOwner, uint16_t(p.at()));
      p.Set16(kSpawnedEffect, uint16_t(obj));
      arc.SetDL(1, kSoundEffect);
      arc.SetDW(3, kEffectSoundLevel);
      call(addr::SoundCmd_PlayOnFacingSide);
    }
  }
  call(addr::AnimationStep_Call);
}

// The ending at a last frame after the step, by the posture byte.
void StepThenEndOnLastFrame(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  StepAnimation(call);
  TestByte(arc, p, field::kFrameWord);
  if (arc.FR() < 0) call(addr::CurObj_ResetByFrameFlag);
}

// The common move reset: +0x147 and +0x14A cleared, then the neutral state.
void ResetStateA(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kFinishClearA, 0);
  p.Set8(field::kFinishClearB, 0);
  call(addr::Player_ResetMoveState);
}

// Speeds given for facing 1 are turned for facing 0.
inline void Mirror(const Player& p) { FaceX(p); }

// The speed of the strength on a cue frame.
void LaunchByStrengthOnEvent(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  TestByte(arc, p, field::kCue);
  if (p.U8(field::kCue) != 0) {
    fighters::Advance(p, field::kSubState);
    arc.SetDB(0, p.U8(field::kStrength));
    arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
    const uint32_t record = GA(kStrengthMotion) + uint32_t(int32_t(arc.DWs(0)));
    p.Set16(field::kVelocityX, vela::Load16(base, record));
    p.Set16(field::kDecelerationX, vela::Load16(base, record + 2));
    Mirror(p);
  }
  StepAnimation(call);
}

// The hops: a launch on the first frame without a cue (8 pixels forward, 2 up), then a flight that holds
// cued frames and, falling onto the ground, bounces once more or lands.
inline constexpr uint16_t kHopSpeed = 0x0800, kBounceSpeed = 0x0A00, kHopDrag = 0xFFF0, kHopRise = 0x0200;
inline constexpr uint16_t kHopGravity = 0x0030;
inline constexpr uint32_t kHopSound = 2;
void HopLaunch(Caller& call, uint8_t* base, bool airborne_first) {
  Arc arc(base);
  const Player p(base);
  TestByte(arc, p, field::kCue);
  if (p.U8(field::kCue) == 0) {
    fighters::Advance(p, field::kSubState);
    if (airborne_first) p.Set8(kAirborne, 1);
    SetMotion(p, kHopSpeed, kHopDrag, kHopRise, kHopGravity);
    Mirror(p);
    if (!airborne_first) {
      p.Set8(kAirborne, 1);
      StepAnimation(call);
    }
    StrengthSound(call, base, kHopSound);
  }
  StepAnimation(call);
}
enum class HopLanding { Bounce, Stop, Keep };
void HopFlight(Caller& call, uint8_t* base, HopLanding landing) {
  const Player p(base);
  if (FallingAndLanded(call, base)) {
    fighters::Advance(p, field::kSubState);
    if (landing == HopLanding::Bounce) {
      SetMotion(p, kBounceSpeed, kHopDrag, kHopRise, kHopGravity);
      Mirror(p);
      StrengthSound(call, base, kHopSound);
    } else {
      p.Set8(kAirborne, 0);
      if (landing == HopLanding::Stop) Stop(p);
    }
    AdvanceFrameNow(call, base);
    return;
  }
  StepUnlessCue(call, base);
  call(addr::CurObj_AccelerateAndMove);
}
void AirUntilLanding(Caller& call, uint8_t* base) {
  if (Landed(call, base)) {
    fighters::Advance(Player(base), field::kSubState);
    StepAnimation(call);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
}

// The jump by the screen band (the fall-back of the leap that rebounds): facing 1 near the left of the
// screen, 0 near the right, kept in the middle; the x speed alone turned for facing 0.
inline constexpr uint32_t kBandAnimation = 0x56;
inline constexpr uint8_t kBandSubIndex = 12;
void JumpByScreenBand(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_ClassifyScreenX);
  if (arc.FR() >= 0) {
    arc.SetDB(0, uint8_t(arc.DB(0) ^ 1u));
    p.Set8(field::kFacing, arc.DB(0));
  }
  p.Set8(kBand, 0);
  SetMotion(p, 0x0380, 0x0005, 0x0500, 0x0048);
  if (p.U8(field::kFacing) == 0) Negate16(p, field::kVelocityX);
  Animate(call, base, kBandAnimation, kBandSubIndex, Width::Word, Width::Long);
}

// The animation of the strength, at the sub-index the caller left in D0.
void StartStrengthAnimation(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(1, 0);
  arc.SetDB(1, p.U8(field::kStrength));
  arc.SetDW(1, vela::Load16(base, GA(kStrengthAnimations) + arc.DW(1)));
  call(addr::Player_SetAnimation);
}
inline void StrengthAnimation(Caller& call, uint8_t* base, uint32_t sub_index) {
  Arc(base).SetDL(0, sub_index);
  call(addr::M8_StartStrengthAnimation);
}

// The rising attack: meter, the wind-up, then at its last frame the climb with the strength's speed and
// timer; the flight ends when the timer runs out or a wall stands on the facing side.
inline constexpr uint32_t kRisingMeter = 6;
inline constexpr uint16_t kRisingWord = 0x0068, kClimb = 0x0400, kClimbGravity = 0x00C0, kRisingSoundLevel = 0x50;
void RisingAttackStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, kRisingMeter);
  p.Set8(kRiseFlag, 1);
  p.Set16(kRiseWord, kRisingWord);
  StrengthAnimation(call, base, 0);
  PanAwayFromFacing(call, base, kSoundRising, kRisingSoundLevel);
  call(addr::M8_RisingAttackLaunch);
}
void RisingAttackLaunch(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (!fighters::LastFrame(arc, p)) {
    StepAnimation(call);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set16(field::kVelocityY, kClimb);
  p.Set16(field::kDecelerationY, kClimbGravity);
  p.Set16(field::kDecelerationX, 0);
  arc.SetDB(0, p.U8(field::kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  const uint32_t offset = uint32_t(int32_t(arc.DWs(0)));
  p.Set16(field::kVelocityX, vela::Load16(base, GA(kRisingMotion) + offset));
  p.Set16(kRiseValue, vela::Load16(base, GA(kRisingMotion) + 2 + offset));
  p.Set16(kRiseTimer, vela::Load16(base, GA(kRisingTimers) + offset));
  if (p.U8(field::kFacing) == 0) Negate16(p, field::kVelocityX);
  p.Set8(kAirborne, 1);
  p.Copy16(kRiseX, field::kX);
  StrengthAnimation(call, base, 1);
}
// Whether a wall or screen edge holds the player on its facing side.
inline bool AgainstFacingWall(const Player& p) {
  using fighters::field::kBlockContact;
  using fighters::field::kWallContact;
  return (uint8_t(p.U8(field::kFacing) + 1) & (p.U8(kWallContact) | p.U8(kBlockContact))) != 0;
}
void RisingAttackFlight(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint16_t timer = p.U16(kRiseTimer);
  const uint16_t left = uint16_t(timer - 1);
  p.Set16(kRiseTimer, left);
  arc.SetFA(int16_t(timer));
  arc.SetFR(int16_t(left));
  if (left == 0 || AgainstFacingWall(p)) {
    fighters::Advance(p, field::kSubState);
    p.Set16(field::kDecelerationY, kClimbGravity);
    StrengthAnimation(call, base, 1);
  } else {
    StepAnimation(call);
  }
  call(addr::CurObj_AccelerateAndMove);
}
// The rise to the apex: when the player starts to fall it stops there with the strength's animation.
void ApexHoldStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (Falling(p)) {
    fighters::Advance(p, field::kSubState);
    p.Set16(field::kVelocityY, 0);
    p.Set16(field::kDecelerationY, 0);
    StrengthAnimation(call, base, 2);
  }
  call(addr::CurObj_AccelerateAndMove);
}

// The arc of the leaps: the velocities moved by, then the rise-or-fall term, 64 less each frame while
// rising (the phase turns to falling when it would go below 0) and 64 more each frame while falling.
inline constexpr uint16_t kArcStep = 64;
void MoveArc(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t x = p.at() + field::kX, y = p.at() + field::kHeight;
  vela::Store32(base, x, vela::Load32(base, x) + (uint32_t(int32_t(p.S16(field::kVelocityX))) << 8));
  vela::Store32(base, y, vela::Load32(base, y) + (uint32_t(int32_t(p.S16(field::kVelocityY))) << 8));
  arc.SetDL(0, uint32_t(p.U16(field::kDecelerationY)) << 8);
  if (p.U8(kArcPhase) != 0) {
    vela::Store32(base, y, vela::Load32(base, y) - arc.DL(0));
    p.Set16(field::kDecelerationY, uint16_t(p.U16(field::kDecelerationY) + kArcStep));
    return;
  }
  vela::Store32(base, y, vela::Load32(base, y) + arc.DL(0));
  p.Set16(field::kDecelerationY, uint16_t(p.U16(field::kDecelerationY) - kArcStep));
  if (p.S16(field::kDecelerationY) < 0) {
    p.Set16(field::kDecelerationY, 0);
    p.Set8(kArcPhase, uint8_t(p.U8(kArcPhase) + 1));
  }
}

// The leap at the opponent: aimed at a point by its x offset and the opponent's height offset (by its
// fighter, airborne or posture), capped at 144 pixels up; a rise, a random delay, a second jump, an air
// stage to a cue, and a descent that brakes, turns once 24 pixels over and homes on the opponent's x.
inline constexpr uint32_t kLeapAnimation = 0x5A, kLeapMeter = 8;
inline constexpr uint16_t kLeapCap = 144, kLeapRise = 0x0400, kDescentTurn = 24, kHomingSpan = 64;
inline constexpr uint32_t kHoming = 0x00050000;
inline constexpr uint8_t kSecondJumpSubIndex = 3, kLandingSubIndex = 6, kBrakeFrames = 8;
// The vertical speed aimed at `target_table`'s offset for the opponent: eight times the height difference,
// the difference capped at 144 (a negative one, read unsigned, too).
inline uint16_t AimUp(uint8_t* base, const Player& p, uint32_t opponent, uint32_t target_table) {
  Arc arc(base);
  arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, opponent + fighters::field::kFighter));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  arc.SetDW(1, vela::Load16(base, GA(target_table) + arc.DW(0)));
  uint16_t d = uint16_t(arc.DW(1) + vela::Load16(base, opponent + field::kHeight) - p.U16(field::kHeight));
  if (d > kLeapCap) d = kLeapCap;
  arc.SetDW(0, uint16_t(d << 3));
  return arc.DW(0);
}
void LeapStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  arc.SetDB(0, p.U8(kLeapOffsetKey));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  arc.SetDW(1, vela::Load16(base, GA(kLeapXOffsets) + uint32_t(int32_t(arc.DWs(0)))));
  if (p.U8(field::kFacing) == 0) arc.SetDW(1, uint16_t(-arc.DWs(1)));
  arc.SetDW(0, uint16_t((vela::Load16(base, opponent + field::kX) + arc.DW(1) - p.U16(field::kX)) << 3));
  p.Set16(field::kVelocityX, arc.DW(0));
  p.Set16(field::kDecelerationX, 0);
  uint32_t targets = kLeapTargetsAirborne;
  if (vela::Load8(base, opponent + kAirborne) == 0) {
    targets = OpponentFrameCrouch(base, opponent) != 0 ? kLeapTargetsPosture : kLeapTargets;
  }
  arc.SetA(1, GA(targets));
  p.Set16(field::kVelocityY, AimUp(base, p, opponent, targets));
  p.Set8(kTurned, 0);
  p.Set16(field::kDecelerationY, kLeapRise);
  p.Set8(kContact, 0);
  p.Set8(kArcPhase, 0);
  p.Set8(kBand, 0);
  Animate(call, base, kLeapAnimation, StrengthIndex(p), Width::Word);
  AddSuperMeter(call, base, kLeapMeter);
}
// The flight of the leap's stages; landing ends the move in the landing state (true).
bool LeapFlightLanded(Caller& call, uint8_t* base, bool steps) {
  call(addr::M8_MoveArc);
  if (steps) StepAnimation(call);
  if (!Landed(call, base)) return false;
  call(addr::CurObj_ResetStateB);
  return true;
}
void LeapRise(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (LeapFlightLanded(call, base, true)) return;
  call(addr::Player_StopAtFacingWall);
  TestByte(arc, p, kArcPhase);
  if (p.U8(kArcPhase) == 0) return;
  fighters::Advance(p, field::kSubState);
  call(addr::Arcade_RandomByte);
  arc.SetDB(0, uint8_t(arc.DB(0) & 0x0Fu));
  p.Set8(kCounter, vela::Load8(base, GA(kLeapDelays) + uint32_t(int32_t(arc.DWs(0)))));
}
void LeapSecondJump(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LeapFlightLanded(call, base, true)) return;
  call(addr::Player_StopAtFacingWall);
  if (CountDown(p, kCounter) != 0) return;
  fighters::Advance(p, field::kSubState);
  SetMotion(p, 0x0800, 0x00E0, 0x0580, 0x0040);
  p.Copy8(field::kFacing, field::kSideByte);
  Mirror(p);
  Animate(call, base, kLeapAnimation, uint8_t(StrengthIndex(p) + kSecondJumpSubIndex), Width::Word);
}
void LeapAirStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (LeapFlightLanded(call, base, false)) return;
  arc.SetDB(0, uint8_t(p.U8(field::kFacing) + 1));
  if (arc.DB(0) == p.U8(fighters::field::kWallContact) || arc.DB(0) == p.U8(fighters::field::kBlockContact)) {
    p.Set16(field::kVelocityX, 0);
  }
  TestByte(arc, p, field::kCue);
  if (p.U8(field::kCue) != 0) {
    fighters::Advance(p, field::kSubState);
    return;
  }
  StepAnimation(call);
}
void LeapDescentStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  StepAnimation(call);
  TestByte(arc, p, field::kCue);
  if (p.U8(field::kCue) != 0) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kStep, 0);
  call(addr::M8_LeapDescent);
}
void LeapDescent(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::M8_LeapDescentMotion);
  arc.SetDW(0, uint16_t(p.U16(field::kHeight) - kDescentTurn));
  arc.SetFA(arc.DWs(0));
  arc.SetFR(int16_t(uint16_t(arc.DW(0) - RamWord(base, kGround))));
  if (arc.FR() <= 0) {
    fighters::Advance(p, field::kSubState);
    p.Set8(field::kStep, 0);
    p.Copy8(field::kFacing, field::kSideByte);
    Animate(call, base, kLeapAnimation, uint8_t(StrengthIndex(p) + kLandingSubIndex), Width::Word);
    return;
  }
  StepAnimation(call);
  if (p.U8(kTurned) != 0 || p.U8(field::kCue) == 0) return;
  p.Set8(kTurned, 1);
  TurnRound(p);
  const int16_t shift = p.U8(field::kFacing) == 0 ? int16_t(-kDescentTurn) : int16_t(kDescentTurn);
  arc.SetDW(1, uint16_t(shift));
  p.Set16(field::kX, uint16_t(p.U16(field::kX) + arc.DW(1)));
}
void LeapDescentMotion(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  const int8_t phase = int8_t(p.U8(field::kStep));
  TestByte(arc, p, field::kStep);
  if (phase == 0) {
    if (!Falling(p)) return;
    fighters::Advance(p, field::kStep);
    p.Set8(kCounter, kBrakeFrames);
    p.Set16(field::kDecelerationX, uint16_t(p.S16(field::kVelocityX) >> 3));
    return;
  }
  if (phase > 0) {
    if (CountDown(p, kCounter) != 0) return;
    p.Set8(field::kStep, uint8_t(phase - 4));
    p.Set16(field::kVelocityX, 0);
    p.Set16(field::kDecelerationX, 0);
    return;
  }
  arc.SetDL(2, kHoming);
  arc.SetDW(0, p.U16(field::kX));
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  arc.SetDW(0, uint16_t(arc.DW(0) - vela::Load16(base, opponent + field::kX)));
  arc.SetFA(int32_t(p.S16(field::kX)) ^ int32_t(arc.DWs(0)));
  if (arc.FA() >= 0) {
    arc.SetDL(2, uint32_t(-int32_t(arc.DL(2))));
    arc.SetDW(0, uint16_t(-arc.DWs(0)));
  }
  if (arc.DW(0) >= kHomingSpan) p.Set32(field::kX, vela::Load32(base, p.at() + field::kX) + arc.DL(2));
}

// The moves the game's tables reach at no known address.

void PausedStepDispatch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kHitFreeze) != 0) {
    CountDown(p, field::kHitFreeze);
    return;
  }
  DispatchState(call, base, kPausedStepTable);
}

inline constexpr uint32_t kJumpPunchAnimation = 0x48, kJumpKickAnimation = 0x4A, kSpecialAnimation = 0x58;
inline constexpr uint32_t kAirPunchAnimation = 0x4C, kAirKickAnimation = 0x4E, kSequenceAnimation = 0x42;
inline constexpr uint8_t kHeavy = 4, kHeavyKickSubState = 4, kSuperSubIndex = 3, kMovingAirSubIndexes = 3;
inline constexpr uint16_t kHeavyKickSoundLevel = 176;
inline constexpr uint32_t kSpecialMeter = 6;
void StrikeByStrengthEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, StrengthIndex(p));
  const bool kick = p.U8(field::kKind) != 0;
  const uint32_t animation = kick ? kJumpKickAnimation : kJumpPunchAnimation;
  if (kick && p.U8(field::kStrength) == kHeavy) {
    p.Set8(field::kSubState, kHeavyKickSubState);
    Animate(call, base, animation, 2);
    PanAwayFromFacing(call, base, kSoundHeavyKick, kHeavyKickSoundLevel);
    return;
  }
  StartAnimation(call, base, animation);
  StrengthSound(call, base, p.U8(field::kSubIndex));
}
void SpecialEntry88(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, StrengthIndex(p));
  AddSuperMeter(call, base, kSpecialMeter);
  StartAnimation(call, base, kSpecialAnimation);
}
void SuperEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(kHitFreezeAttacker, 5);
  p.Set8(kHitFreezeDefender, 8);
  p.Set8(kSuperWait, 1);
  call(addr::Player_StartSuperMove);
  Animate(call, base, kSpecialAnimation, kSuperSubIndex);
}
void AirAttackStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, StrengthIndex(p));
  p.Set8(field::kSubIndex, arc.DB(0));
  call(addr::SoundCmd_PlayStrengthSound);
  arc.SetDL(1, p.U8(field::kKind) == kPunch ? kAirPunchAnimation : kAirKickAnimation);
  arc.SetDB(0, p.U8(field::kSubIndex));
  if (p.U16(field::kVelocityX) != 0) arc.SetDB(0, uint8_t(arc.DB(0) + kMovingAirSubIndexes));
  call(addr::Player_SetAnimation);
  Answer(arc, 0);
}
void Anim66Step(Caller& call, uint8_t* base) {
  fighters::Advance(Player(base), kEffectStage);
  Animate(call, base, kSequenceAnimation, 0, Width::Word, Width::Long);
}

// The leap that rebounds: aimed straight at the opponent's x and at its height offset, an arc whose rise
// lasts one frame, the contact, then the rebound towards the screen's centre or the fall-back.
inline constexpr uint32_t kArcAnimation = 0x56;
inline constexpr uint16_t kArcRise = 4, kFallBackHeight = 64;
inline constexpr uint8_t kReboundSubIndex = 9, kReboundBand = 2, kFallBackContact = 0x80;
inline constexpr uint16_t kReboundOdds = 0x5555;
void LeapAtOpponentEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kHitFreeze) != 0 && CountDown(p, field::kHitFreeze) != 0) return;
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, kLeapMeter);
  const uint32_t opponent = p.Opponent();
  p.Set16(field::kVelocityX, uint16_t((vela::Load16(base, opponent + field::kX) - p.U16(field::kX)) << 3));
  uint32_t targets = kArcTargets;
  if (vela::Load8(base, opponent + kAirborne) != 0) {
    targets = kArcTargetsAirborne;
  } else if (OpponentFrameCrouch(base, opponent) != 0) {
    targets = kArcTargetsCrouch;
  }
  p.Set16(field::kVelocityY, AimUp(base, p, opponent, targets));
  p.Set16(field::kDecelerationY, kArcRise);
  p.Set8(kContact, 0);
  p.Set8(kArcPhase, 0);
  p.Set8(kBand, 0);
  Animate(call, base, kArcAnimation, uint8_t(StrengthWord(base, p, kArcSubIndexes)));
}
void ArcUntilContactStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LeapFlightLanded(call, base, false)) return;
  if (p.U8(fighters::field::kWallContact) != 0) p.Set16(field::kVelocityX, 0);
  if (p.U8(kContact) == 0) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kContactFacing, vela::Load8(base, p.Opponent() + field::kFacing));
  p.Set8(field::kHitFreeze, 0);
  AdvanceFrameNow(call, base);
}
void ReboundStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_ClassifyScreenX);
  if (arc.FR() < 0) {
    call(addr::Arcade_RandomByte);
    const unsigned n = arc.DB(0) & 0x0Fu;
    p.Set8(field::kFacing, 0);
    if ((kReboundOdds >> n) & 1u) p.Set8(field::kFacing, 1);
  } else {
    p.Set8(field::kFacing, arc.DB(0));
  }
  p.Set8(kBand, kReboundBand);
  SetMotion(p, 0x0680, 78, 0x0800, 128);
  if (p.U8(kContactFacing) == p.U8(field::kFacing)) {
    p.Set16(field::kVelocityX, 0x0900);
    p.Set16(field::kDecelerationX, 80);
  }
  if (p.U8(field::kFacing) != 0) FlipX(p);
  Animate(call, base, kArcAnimation, uint8_t(kReboundSubIndex + StrengthIndex(p)));
}
void AfterContactStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!LastFrameOnShow(p)) {
    StepAnimation(call);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kStep, 0);
  const bool fall_back = (p.U8(kContact) & kFallBackContact) != 0 || p.U16(field::kHeight) < kFallBackHeight ||
                         vela::Load8(base, p.Opponent() + kNoFreezeBackOpponent) != 0;
  if (fall_back) {
    call(addr::M8_JumpByScreenBand);
    return;
  }
  ReboundStart(call, base);
}
void AirFall(Caller& call, uint8_t* base, LandingTest test) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.U8(fighters::field::kWallContact) != 0) p.Set16(field::kVelocityX, 0);
  const bool landed = test == LandingTest::WhileFalling ? FallingAndLanded(call, base) : Landed(call, base);
  call(landed ? addr::CurObj_ResetStateB : addr::CurObj_StepAnimation);
}
void MarkedFrameAdvance(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) != 0) fighters::Advance(p, field::kStep);
  StepAnimation(call);
}

}  // namespace m8_detail

PUGIL_FIGHTER_SWITCH(M8_DispatchByte187A, m8_detail::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(M8_DispatchByte187B, m8_detail::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(M8_DispatchByStrengthC, m8_detail::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(M8_SubStateDispatchA, m8_detail::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(M8_DispatchByte04A, m8_detail::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(M8_DispatchByKindB, m8_detail::kSwitches, 5)
PUGIL_FIGHTER_SWITCH(M8_DispatchSpecialKind, m8_detail::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(M8_DispatchByte187C, m8_detail::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(M8_DispatchByte186, m8_detail::kSwitches, 8)
PUGIL_FIGHTER_ROUTINE(M8_DispatchByPosture, attacks::SpecialKindOrPosture, addr::M8_DispatchSpecialKind,
                      m8_detail::kPostureTable)
PUGIL_FIGHTER_ROUTINE(M8_AttackFrame, m8_detail::AttackFrame)
PUGIL_FIGHTER_MEMBER(M8_AttackStartLightA, m8_detail::kStarters, 0, m8_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M8_ThrowOrMediumEntry, m8_detail::kStarters, 1, m8_detail::StartAttack)
PUGIL_FIGHTER_ROUTINE(M8_ThrowStep, m8_detail::ThrowStep)
PUGIL_FIGHTER_ROUTINE(M8_ThrowTurnAround, m8_detail::ThrowTurnAround)
PUGIL_FIGHTER_MEMBER(M8_AttackStartHeavyA, m8_detail::kStarters, 2, m8_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M8_AttackStartLightB, m8_detail::kStarters, 3, m8_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M8_MediumStrikeEntry, m8_detail::kStarters, 4, m8_detail::StartAttack)
PUGIL_FIGHTER_ROUTINE(M8_LaunchByStrengthOnEvent, m8_detail::LaunchByStrengthOnEvent)
PUGIL_FIGHTER_ROUTINE(CurObj_ResetStateA, m8_detail::ResetStateA)
PUGIL_FIGHTER_ROUTINE(M8_HopLaunchA, m8_detail::HopLaunch, false)
PUGIL_FIGHTER_ROUTINE(M8_HopBounce, m8_detail::HopFlight, m8_detail::HopLanding::Bounce)
PUGIL_FIGHTER_ROUTINE(M8_HopLandStop, m8_detail::HopFlight, m8_detail::HopLanding::Stop)
PUGIL_FIGHTER_ROUTINE(M8_LeapStart, m8_detail::LeapStart)
PUGIL_FIGHTER_ROUTINE(M8_LeapDescentMotion, m8_detail::LeapDescentMotion)
PUGIL_FIGHTER_ROUTINE(M8_AirUntilLanding, m8_detail::AirUntilLanding)
PUGIL_FIGHTER_ROUTINE(M8_StartStrengthAnimation, m8_detail::StartStrengthAnimation)
PUGIL_FIGHTER_LEAF(M8_MoveArc, m8_detail::MoveArc)
PUGIL_FIGHTER_ROUTINE(M8_HopLaunchB, m8_detail::HopLaunch, true)
PUGIL_FIGHTER_ROUTINE(M8_HopLand, m8_detail::HopFlight, m8_detail::HopLanding::Keep)
PUGIL_FIGHTER_ROUTINE(M8_RandomVariant40, m8_detail::RandomVariant40)
PUGIL_FIGHTER_ROUTINE(M8_EventSoundStep, m8_detail::EventSoundStep)
PUGIL_FIGHTER_ROUTINE(M8_SpawnEffectOnEvent, m8_detail::SpawnEffectOnEvent)
PUGIL_FIGHTER_SWITCH(M8_SubStateDispatchB, m8_detail::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(M8_SubStateDispatchC, m8_detail::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(M8_DispatchByte04B, m8_detail::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(M8_SubStateDispatchD, m8_detail::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(M8_SubStateDispatchE, m8_detail::kSwitches, 13)
PUGIL_FIGHTER_ROUTINE(M8_StepUntilLastFrame, attacks::StepToEnd, addr::CurObj_ResetStateC)
PUGIL_FIGHTER_ROUTINE(M8_CountdownThenDispatch04A, m8_detail::CountdownThenDispatch, m8_detail::kCountdownTableA)
PUGIL_FIGHTER_ROUTINE(M8_LeapRise, m8_detail::LeapRise)
PUGIL_FIGHTER_ROUTINE(M8_LeapSecondJump, m8_detail::LeapSecondJump)
PUGIL_FIGHTER_ROUTINE(M8_LeapDescent, m8_detail::LeapDescent)
PUGIL_FIGHTER_ROUTINE(M8_StepThenEndOnLastFrame, m8_detail::StepThenEndOnLastFrame)
PUGIL_FIGHTER_ROUTINE(M8_RisingAttackLaunch, m8_detail::RisingAttackLaunch)
PUGIL_FIGHTER_ROUTINE(M8_ApexHoldStep, m8_detail::ApexHoldStep)
PUGIL_FIGHTER_ROUTINE(M8_RisingAttackFlight, m8_detail::RisingAttackFlight)
PUGIL_FIGHTER_ROUTINE(M8_LeapAirStep, m8_detail::LeapAirStep)
PUGIL_FIGHTER_ROUTINE(M8_JumpByScreenBand, m8_detail::JumpByScreenBand)
PUGIL_FIGHTER_ROUTINE(M8_CountdownThenDispatch04B, m8_detail::CountdownThenDispatch, m8_detail::kCountdownTableB)
PUGIL_FIGHTER_SWITCH(M8_DispatchByte05, m8_detail::kSwitches, 14)
PUGIL_FIGHTER_ROUTINE(M8_EffectStage, m8_detail::EffectStage)
PUGIL_FIGHTER_SWITCH(M8_DispatchByte04C, m8_detail::kSwitches, 15)
PUGIL_FIGHTER_SWITCH(M8_DispatchByStrengthD, m8_detail::kSwitches, 16)
PUGIL_FIGHTER_ROUTINE(M8_LeapDescentStart, m8_detail::LeapDescentStart)
PUGIL_FIGHTER_ROUTINE(M8_RisingAttackStart, m8_detail::RisingAttackStart)
PUGIL_FIGHTER_ROUTINE(M8_AfterContactStep, m8_detail::AfterContactStep)

void M8_PausedStepDispatch(Caller& call, uint8_t* base) { m8_detail::PausedStepDispatch(call, base); }
void M8_StrikeByStrengthEntry(Caller& call, uint8_t* base) { m8_detail::StrikeByStrengthEntry(call, base); }
void M8_SpecialEntry88(Caller& call, uint8_t* base) { m8_detail::SpecialEntry88(call, base); }
void M8_SuperEntry(Caller& call, uint8_t* base) { m8_detail::SuperEntry(call, base); }
void M8_AirAttackStart(Caller& call, uint8_t* base) { m8_detail::AirAttackStart(call, base); }
void M8_Anim66Step(Caller& call, uint8_t* base) { m8_detail::Anim66Step(call, base); }
void M8_LeapAtOpponentEntry(Caller& call, uint8_t* base) { m8_detail::LeapAtOpponentEntry(call, base); }
void M8_ArcUntilContactStep(Caller& call, uint8_t* base) { m8_detail::ArcUntilContactStep(call, base); }
void M8_ReboundStart(Caller& call, uint8_t* base) { m8_detail::ReboundStart(call, base); }
void M8_AirFallStep(Caller& call, uint8_t* base) {
  m8_detail::AirFall(call, base, attacks::LandingTest::WhileFalling);
}
void M8_AirLandStep(Caller& call, uint8_t* base) { m8_detail::AirFall(call, base, attacks::LandingTest::EveryStep); }
void M8_MarkedFrameAdvance(Caller& call, uint8_t* base) { m8_detail::MarkedFrameAdvance(call, base); }

}  // namespace guest
