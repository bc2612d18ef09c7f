// Range M7: module M7, the attack program of the fighter of special-move file F8. Its dispatchers pass the
// key byte in D0.b to the handler they pick (the word D0.w, with the high byte the caller left, forms the
// offset); its normal attacks choose a close or a far version by the gap word or the forced variant; its
// throw, hold, spawn moves, the state-10 dive and the warp that moves the player beyond the opponent.
#include "guest/fighters/attacks/m7.h"

#include "guest/core/table_entry.h"
#include "guest/fighters/attacks/frame.h"

namespace guest {

namespace m7_detail {

using namespace attacks;
using fighters::field::kDirection;

// The player bytes of module M7.
inline constexpr uint32_t kForcedVariant = 0x2B2;     // 0: by the gap word; 2: close; other values: far
inline constexpr uint8_t kForcedNear = 2;
inline constexpr uint32_t kCountdownA = 0x1B, kCountdownB = 0x97;  // the spawn moves' second-sound delays
inline constexpr uint32_t kDiveSteps = 0x30, kDiveDirection = 0x95;
inline constexpr uint32_t kWarpX = 0x9E, kWarpWait = 0xA0, kWarpSounded = 0xA1, kWarpAppear = 0xA2;
inline constexpr uint32_t kFreezeOver = kWarpWait;  // set when a hit freeze runs out
inline constexpr uint32_t kHoldTimeLeft = kHoldTime;
inline constexpr uint32_t kShotMark = 0x1C;          // work RAM byte set by a shot away from the floor line
inline constexpr uint16_t kFloorLine = 40;

// The game's tables of module M7.
inline constexpr uint32_t kAttackAnimations = 0x83A2BA44u;  // words at kind + 2 x second key
inline constexpr uint32_t kWarpSteps = 0x83A2BA38u;         // words by strength
inline constexpr uint32_t kDashSpeeds = 0x83A2BA4Cu;        // words by strength
inline constexpr uint32_t kKind2Directions = 0x83A2BA54u;   // bytes by strength index
inline constexpr uint32_t kDiveStepTablePointer = 0x83B3E8E8u;

// Sound pairs (side index 0 in the low word).
inline constexpr uint32_t kSoundWindUp = 0x01560080, kSoundWarp = 0x01920191, kSoundThrow = 0x01390063;
inline constexpr uint32_t kSoundEvent = 0x01A30195, kHeldHitSound = 0x0111004D;
inline constexpr uint32_t kSpawnWaitVoice = 127, kShotTravelVoice = 126;
inline constexpr uint32_t kSpawnWaitParameter = 0x01400200, kShotTravelParameter = 0x02800200;

inline constexpr uint32_t kStandPunchAnimation = 0x40, kJumpPunchAnimation = 0x48, kJumpKickAnimation = 0x4A;
inline constexpr uint32_t kWarpAnimation = 0x54, kShotAnimation = 0x4C, kLandingAnimation = 0x0A;
inline constexpr uint16_t kDiveHeight = 104;
inline constexpr uint8_t kDiveDirectionKind0 = 22, kMirror = 32;

// The dispatchers and their tables.
inline constexpr auto kKept = kKeyKept;
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::M7_DispatchByte05, {field::kStep, 0x83A2B9ACu, 11, kKept}},
    {addr::M7_StrikeSteps, {field::kStep, 0x83A2B9D8u, 4, kKept}},
    {addr::M7_DispatchByte187, {field::kStrength, 0x83A2B9E8u, 3, kKept}},
    {addr::M7_DispatchByte186A, {field::kKind, 0x83A2B9FCu, 2, kKept}},
    {addr::M7_DispatchByte04A, {field::kSubState, 0x83A2BA04u, 4, kKept}},
    {addr::M7_DispatchByte186B, {field::kKind, 0x83A2BA14u, 6, kKept}},
    {addr::M7_DispatchByte04B, {field::kSubState, 0x83A2BA60u, 3, kKept}},
    {addr::M7_DispatchByte04C, {field::kSubState, 0x83A2BA98u, 3, kKept}},
    {addr::M7_DispatchByte04D, {field::kSubState, 0x83A2BAB4u, 2, kKept}},
    {addr::M7_DispatchByte04E, {field::kSubState, 0x83A2BABCu, 2, kKept}},
    {addr::M7_DispatchByte04F, {field::kSubState, 0x83A2BAC4u, 2, kKept}},
    {addr::M7_DispatchByte04G, {field::kSubState, 0x83A2BACCu, 2, kKept}},
    {addr::M7_DispatchByte04H, {field::kSubState, 0x83A2BAD4u, 2, kKept}},
    {addr::M7_DispatchByte04I, {field::kSubState, 0x83A2BADCu, 2, kKept}},
    {addr::M7_DispatchByte04J, {field::kSubState, 0x83A2BAFCu, 6, kKept}},
    {addr::M7_DispatchByte04K, {field::kSubState, 0x83A2BB14u, 6, kKept}},
};
inline constexpr SwitchTable kPostureTable{field::kPosture, 0x83A2BA2Cu, 3, kKept};
// The stubs that stand at no known address.
inline constexpr SwitchTable kKindTableA{field::kKind, 0x83A2B9F4u, 2, kKept};
inline constexpr SwitchTable kSubStateTables[] = {
    {field::kSubState, 0x83A2BA58u, 2, kKept}, {field::kSubState, 0x83A2BA6Cu, 5, kKept},
    {field::kSubState, 0x83A2BA80u, 3, kKept}, {field::kSubState, 0x83A2BA8Cu, 3, kKept},
    {field::kSubState, 0x83A2BAA4u, 4, kKept}, {field::kSubState, 0x83A2BAE4u, 6, kKept},
};


// The attack-state entry: a running hit freeze is counted down (the step it runs out on marked), and nothing
// else happens; otherwise the posture switch.
void AttackFrame(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint8_t freeze = p.U8(field::kHitFreeze);
  if (freeze == 0) {
    call(addr::M7_DispatchByPosture);
    return;
  }
  const uint8_t left = uint8_t(freeze - 1);
  p.Set8(field::kHitFreeze, left);
  arcade::SetCounterFlags(arc, freeze, left, arcade::Size::Byte, false);
  if (left == 0) p.Set8(kFreezeOver, 1);
}


// The grab of reach record 2, or the strike steps two sub-states on.
inline constexpr uint32_t kGrabReach = 2;
void GrabOrStrikeEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  arc.SetDL(0, kGrabReach);
  call(addr::Player_GrabReachCheck);
  if (arc.FR() != 0) {
    call(addr::M7_DispatchByte05);
    return;
  }
  fighters::Advance(p, field::kSubState);
  call(addr::M7_StrikeSteps);
}

// The attack animation: the word of the table at the kind plus twice the second key (D0.w doubled with the
// high byte it held), at the sub-index +0x180, then its first step.
void StartAttackAnimation(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.U8(field::kPosture));
  arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
  arc.SetDL(1, 0);
  arc.SetDB(1, p.U8(field::kKind));
  arc.SetDW(1, uint16_t(arc.DW(1) + arc.DW(0)));
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + uint32_t(int32_t(arc.DWs(1)))));
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
  StepAnimation(call);
}

// The normal-attack starters: the far sub-index, the close one when the forced variant says so or (with no
// forced variant) when the gap word is below the threshold; the animation, then the strength sound. The
// members with two sub-states store 4 for the far attack and 2 for the close one, and the far one is silent.
inline constexpr int8_t kSilent = -1;
struct Starter {
  uint32_t self;
  uint8_t far, close;
  uint16_t threshold;
  bool forced_close;  // a forced variant of 2 gives the close attack
  int8_t sound;       // the strength sound (of the close attack for the two-sub-state members)
  bool two_sub_states;
};
inline constexpr uint8_t kCloseSubState = 2, kFarSubState = 4, kCaughtSubState = 4;
inline constexpr Starter kStarters[] = {
    {addr::M7_AttackStartLightA, 1, 0, 51, true, 0, false},
    {addr::M7_AttackStartMediumA, 3, 2, 56, true, 1, false},
    {addr::M7_HeavyStrikeEntryA, 5, 4, 66, true, 2, false},
    {addr::M7_AttackStartLightB, 1, 0, 47, false, 0, false},
    {addr::M7_MediumStrikeEntryA, 3, 2, 47, true, 1, false},
    {addr::M7_AttackStartHeavyB, 5, 4, 47, true, 2, false},
    {addr::M7_AttackStartLightC, 1, 0, 48, true, 0, true},
    {addr::M7_AttackStartMediumC, 3, 2, 60, true, 1, true},
    {addr::M7_HeavyStrikeEntryB, 5, 4, 56, true, 2, true},
};
// The starters that try a hold or a throw first, when it is not caught.
inline constexpr Starter kHoldMissed{addr::M7_ThrowOrMediumEntry, 3, 2, 48, true, 1, false};
inline constexpr Starter kThrowMissed{addr::M7_AttackStartHeavyD, 5, 4, 60, true, 2, false};
inline bool Close(const Player& p, const Starter& s) {
  const uint8_t forced = p.U8(kForcedVariant);
  if (forced != 0) return s.forced_close && forced == kForcedNear;
  return p.U16(field::kDistance) < s.threshold;
}
void StartAttack(Caller& call, uint8_t* base, const Starter& s) {
  const Player p(base);
  const bool close = Close(p, s);
  if (s.two_sub_states) {
    p.Set8(field::kSubState, close ? kCloseSubState : kFarSubState);
  } else {
    fighters::Advance(p, field::kSubState);
  }
  p.Set8(field::kSubIndex, close ? s.close : s.far);
  call(addr::M7_StartAttackAnimation);
  if (s.two_sub_states && !close) return;
  StrengthSound(call, base, uint32_t(s.sound));
}

// The light starter with only the forced variant: sub-index 1 whenever one is forced, 0 otherwise; the new
// sub-state's handler runs at once.
void AttackStartLightD(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  p.Set8(field::kSubIndex, p.U8(kForcedVariant) != 0 ? 1 : 0);
  call(addr::M7_StartAttackAnimation);
  StrengthSound(call, base, 0);
  call(addr::M7_DispatchByte04C);
}

// The medium starter that holds the opponent when reach record 0 catches it: the opponent's and the
// player's mash timers, 180 frames of hold, and the hold's first frame at once.
inline constexpr uint32_t kHoldReach = 0, kThrowReach = 1;
inline constexpr uint8_t kHoldSubIndex = 6, kThrowSubIndex = 7, kHoldFrames = 0xB4;
inline constexpr uint32_t kOpponentMash = 37, kPlayerMash = 12, kPlayerHits = 7;
void ThrowOrMediumEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (TryThrow(call, base, kHoldReach) != Throw::Caught) {
    StartAttack(call, base, kHoldMissed);
    return;
  }
  p.Set8(field::kSubState, kCaughtSubState);
  p.Set8(field::kSubIndex, kHoldSubIndex);
  arc.SetDL(0, kOpponentMash);
  call(addr::Opponent_SetRandomTimer);
  arc.SetDL(0, kPlayerMash);
  arc.SetDL(1, kPlayerHits);
  call(addr::CurObj_SetRandomTimer);
  p.Set8(kHoldTimeLeft, kHoldFrames);
  Animate(call, base, kStandPunchAnimation, kHoldSubIndex, Width::Long, Width::Long);
  call(addr::M7_HoldContinue);
}

// The heavy starter that throws when reach record 1 catches the opponent: both players turned by the throw
// side, the throw's animation and sound, and the throw's first frame at once.
void AttackStartHeavyD(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetFA(0);
  if (TryThrow(call, base, kThrowReach) != Throw::Caught) {
    StartAttack(call, base, kThrowMissed);
    return;
  }
  p.Set8(field::kSubState, kCaughtSubState);
  p.Set8(field::kSubIndex, kThrowSubIndex);
  arc.SetDB(0, uint8_t(p.U8(field::kThrowSide) ^ 1u));
  p.Set8(kDirection, arc.DB(0));
  p.Set8(field::kFacing, arc.DB(0));
  arc.SetDB(0, uint8_t(p.U8(field::kFacing) ^ 1u));
  arc.SetA(4, p.Opponent());
  vela::Store8(base, arc.A(4) + field::kFacing, arc.DB(0));
  arc.SetDB(0, p.U8(field::kSubIndex));
  arc.SetDL(1, kStandPunchAnimation);
  call(addr::Player_SetAnimation);
  PlayPair(call, base, kSoundThrow);
  call(addr::M7_ThrowReleaseStep);
}

// One frame of the hold: released when the hold time or the opponent's mash counter runs out; the
// player's counter hurries the frame; on cue frames a sound (cue 0x85) or a held hit, which may end it.
inline constexpr uint8_t kSoundCue = 0x85;
inline constexpr HeldHit kHeldHit{10, 2, -32, 86, kHeldHitSound};
void HoldContinue(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (HoldLetsGo(call, base, kHoldTimeLeft, false)) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  const uint8_t cue = p.U8(field::kCue);
  arcade::SetResultFlags(arc, cue, arcade::Size::Byte);
  if (cue == 0) {
    StepAnimation(call);
    return;
  }
  if (cue == kSoundCue) {
    PlayPair(call, base, kSoundWindUp);
    StepAnimation(call);
    return;
  }
  arc.SetDL(2, kHeldHit.damage_class);
  arc.SetDL(3, kHeldHit.spark_kind);
  arc.SetDW(5, uint16_t(kHeldHit.spark_y));
  arc.SetDW(4, uint16_t(p.U8(field::kFacing) != 0 ? -kHeldHit.spark_x : kHeldHit.spark_x));
  arc.SetDL(6, kHeldHit.sound);
  arc.SetFA(0);
  call(addr::Player_ApplyHeldHit);
  call(arc.FR() != 0 ? addr::Player_ResetByFrameFlag : addr::CurObj_StepAnimation);
}

// The throw's step: on the cue frame the opponent is thrown away from the facing with damage class 12;
// the animation steps on every frame.
inline constexpr uint32_t kThrowDamage = 12;
void ThrowReleaseStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  TestByte(arc, p, field::kCue);
  if (p.U8(field::kCue) != 0) {
    fighters::Advance(p, field::kSubState);
    ThrowOpponent(call, base, 0, kThrowDamage, Width::Long, ThrowSide::Away);
  }
  StepAnimation(call);
}

// On a cue frame the stage moves on with a sound panned to the side the player faces away from; otherwise
// the animation steps.
inline constexpr uint16_t kEventSoundLevel = 160;
void EventSoundAdvance(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  TestByte(arc, p, field::kCue);
  if (p.U8(field::kCue) == 0) {
    StepAnimation(call);
    return;
  }
  fighters::Advance(p, field::kSubState);
  PanAwayFromFacing(call, base, kSoundEvent, kEventSoundLevel);
}

// The ending at any non-zero frame word after the step.
void StepThenEndOnFrameWord(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  StepAnimation(call);
  arcade::SetResultFlags(arc, p.U16(field::kFrameWord), arcade::Size::Word);
  if (arc.FR() != 0) call(addr::Player_ResetByFrameFlag);
}

// D0.w = the player's x word; nothing else changes.
void LoadOwnX(uint8_t* base) { Arc(base).SetDW(0, Player(base).U16(field::kX)); }

// The state-10 dive: the step table, the direction (mirrored as 32 less it when the player faces 1), the
// animation, state 10/0/0, and -1 (the state has changed).
void EnterState10(Caller& call, uint8_t* base, uint8_t direction, uint32_t animation) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(2, direction);
  arcade::SetResultFlags(arc, p.U8(field::kFacing), arcade::Size::Byte);
  if (p.U8(field::kFacing) != 0) arc.SetDB(2, uint8_t(kMirror - direction));
  p.Set8(kDiveDirection, arc.DB(2));
  arc.SetDW(1, uint16_t(animation));
  call(addr::Player_SetAnimation);
  p.Set8(field::kState, kAttackState);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kStep, 0);
  Answer(arc, kStateChanged);
}
void State10EnterKind2(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(field::kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  arc.SetDB(3, vela::Load8(base, GA(kKind2Directions) + arc.DW(0)));
  arc.SetDB(0, uint8_t(arc.DB(0) + 6));
  EnterState10(call, base, arc.DB(3), kJumpKickAnimation);
}
inline constexpr uint8_t kDiveSubIndex = 6;
void State10Enter(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kSpecialEntered, 1);
  p.Set32(kDiveSteps, vela::Load32(base, GA(kDiveStepTablePointer)));
  TestByte(arc, p, field::kKind);
  if (p.U8(field::kKind) != 0) {
    call(addr::M7_State10EnterKind2);
    return;
  }
  arc.SetDL(0, kDiveSubIndex);
  EnterState10(call, base, kDiveDirectionKind0, kJumpPunchAnimation);
}

// The dive from the player core: only from the height of 104 up (unsigned); below it 0 and nothing else.
void State10TryByHeight(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arcade::SetCompareFlags(arc, p.U16(field::kHeight), kDiveHeight, arcade::Size::Word, true);
  if (p.U16(field::kHeight) < kDiveHeight) {
    Answer(arc, 0);
    return;
  }
  call(addr::M7_State10Enter);
}

// The air attacks: the dive high enough (any kick, or the punch that the switch reached with the heavy
// key 4 in D0.b); otherwise the jump attack of the strength, one sub-index on when the jump moves sideways.
inline constexpr uint8_t kDiveKey = 4;
void AirAttackEntry(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint8_t key = arc.DB(0);
  p.Set8(field::kSpecialEntered, 0);
  p.Set8(field::kPosture, kAirPosture);
  if ((p.U8(field::kKind) != 0 || key == kDiveKey) && p.U16(field::kHeight) >= kDiveHeight) {
    call(addr::M7_State10Enter);
    return;
  }
  arc.SetDB(0, StrengthIndex(p));
  p.Set8(field::kSubIndex, arc.DB(0));
  arc.SetDL(1, p.U8(field::kKind) == kPunch ? kJumpPunchAnimation : kJumpKickAnimation);
  if (p.U16(field::kVelocityX) != 0) arc.SetDB(0, uint8_t(arc.DB(0) + 1));
  call(addr::Player_SetAnimation);
  Answer(arc, kStarted);
}

// The spawn moves A and B: a start (meter, sound, the countdown of the second sound, the animation of the
// strength), a fire stage that puts a type 2 object out on the cue frame, and a wait stage that ends the
// move when the object is gone and plays the second sound once when its countdown passes 0.
struct SpawnMove {
  uint32_t countdown;
  uint8_t sub_index_base;
  uint32_t animation;
  uint8_t cue;
  uint8_t sub_type_add;  // the object's sub-type is the strength plus this
  bool marks_off_floor;  // the work RAM mark when fired away from the floor line
};
inline constexpr SpawnMove kSpawnA{kCountdownA, 0, 0x56, 4, 6, false};
inline constexpr SpawnMove kSpawnB{kCountdownB, 3, 0x4C, 1, 0, true};
inline constexpr uint32_t kSpawnMeter = 8, kSubType = 0x21;
inline constexpr uint8_t kSecondSoundDelay = 10, kSpawnedType = 2;
void SpawnMoveStart(Caller& call, uint8_t* base, const SpawnMove& m) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, kSpawnMeter);
  PlayPair(call, base, kSoundWindUp);
  p.Set8(m.countdown, kSecondSoundDelay);
  arc.SetDL(0, 0);
  arc.SetDB(0, uint8_t(StrengthIndex(p) + m.sub_index_base));
  arc.SetDL(1, m.animation);
  call(addr::Player_SetAnimation);
}
void SpawnMoveFire(Caller& call, uint8_t* base, const SpawnMove& m) {
  Arc arc(base);
  const Player p(base);
  arcade::SetCompareFlags(arc, p.U8(field::kCue), m.cue, arcade::Size::Byte, true);
  if (p.U8(field::kCue) == m.cue) {
    if (m.marks_off_floor && p.U16(field::kHeight) != kFloorLine) p.SetRam8(kShotMark, 1);
    fighters::Advance(p, field::kSubState);
    if (ReleaseObject(call, base, kSpawnedType)) {
      const uint8_t sub_type = uint8_t(p.U8(field::kStrength) + m.sub_type_add);
      if (m.sub_type_add != 0) arc.SetDB(0, sub_type);  // move A forms it in D0.b, where it stays
      vela::Store8(base, arc.A(4) + kSubType, sub_type);
    }
  }
  StepAnimation(call);
}
void SpawnMoveWait(Caller& call, uint8_t* base, const SpawnMove& m) {
  Arc arc(base);
  const Player p(base);
  arcade::SetResultFlags(arc, p.U16(kLastSpawned), arcade::Size::Word);
  if (p.U16(kLastSpawned) == 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  const uint8_t count = p.U8(m.countdown);
  if (int8_t(count) >= 0) {
    const uint8_t left = uint8_t(count - 1);
    p.Set8(m.countdown, left);
    arcade::SetCounterFlags(arc, count, left, arcade::Size::Byte, false);
    if (int8_t(left) < 0) RequestVoice(call, base, kSpawnWaitVoice, kSpawnWaitParameter);
  }
  StepAnimation(call);
}

// The warp: the start keeps the opponent's x and runs the vanish at once; the vanish waits for a frame word,
// the wait counts 12 frames and puts the player beyond the kept x, the appear plays its sound once and
// counts 8 frames.
inline constexpr uint32_t kWarpMeter = 6;
inline constexpr uint8_t kWarpWaitFrames = 12, kWarpAppearFrames = 8, kWarpSubIndex = 2;
void RelocateStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  AddSuperMeter(call, base, kWarpMeter);
  p.Set8(kWarpSounded, 0);
  arc.SetA(0, p.Opponent());
  p.Set16(kWarpX, vela::Load16(base, arc.A(0) + field::kX));
  Animate(call, base, kWarpAnimation, 0, Width::Word, Width::Long);
  PlayPair(call, base, kSoundWindUp);
  PlayPair(call, base, kSoundWarp);
  call(addr::M7_WarpVanishStep);
}
void WarpVanishStep(Caller& call, uint8_t* base) {
  const Player p(base);
  StepAnimation(call);
  if (p.U16(field::kFrameWord) == 0) return;
  fighters::Advance(p, field::kSubState);
  p.Set8(kWarpWait, kWarpWaitFrames);
  p.Set8(kWarpAppear, kWarpAppearFrames);
  Animate(call, base, kWarpAnimation, kWarpSubIndex, Width::Word, Width::Long);
}
void WarpAppearStep(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kWarpSounded) == 0) {
    PlayPair(call, base, kSoundWarp);
    p.Set8(kWarpSounded, 1);
  }
  if (CountDown(p, kWarpAppear) == 0) fighters::Advance(p, field::kSubState);
}
void WarpWaitStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(kWarpSounded) != 0) {
    call(addr::M7_WarpAppearStep);
    return;
  }
  if (CountDown(p, kWarpWait) != 0) return;
  call(addr::M7_RelocateTargetX);
  p.Set16(field::kX, arc.DW(0));
  call(addr::M7_WarpAppearStep);
}
// The kept x moved by the strength's step away from the player; with no step, the player's own x.
void RelocateTargetX(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(field::kStrength));
  arc.SetFA(0);
  arc.SetDW(0, vela::Load16(base, GA(kWarpSteps) + arc.DW(0)));
  arc.SetFR(arc.DWs(0));
  if (arc.DW(0) == 0) {
    call(addr::M7_LoadOwnX);
    return;
  }
  arc.SetDW(1, p.U16(kWarpX));
  arc.SetFA(arc.DWs(1));
  arc.SetDW(1, uint16_t(arc.DW(1) - p.U16(field::kX)));
  arc.SetFR(arc.DWs(1));
  arc.SetFA(arc.FA() ^ arc.FR());
  if (arc.DWs(1) < 0) arc.SetDW(0, uint16_t(-arc.DWs(0)));
  arc.SetDW(0, uint16_t(p.U16(kWarpX) + arc.DW(0)));
  arc.SetDW(1, arc.DW(0));
}

// The moves the game's tables reach at no known address.

// The dash strike: the strength's speed, slowing by 1 each move, both by the facing; no vertical motion.
inline constexpr uint32_t kDashAnimation = 0x46;
void DashStrikeEntry(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  SetMotion(p, StrengthWord(base, p, kDashSpeeds), 1, 0, 0);
  FaceX(p);
  StartAnimation(call, base, kDashAnimation);
}

// The dive's flight along the step table, to the landing (its sound, 7 frames of the landing pose).
inline constexpr uint8_t kLandingWait = 7;
void DiveFlightStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetA(0, vela::Load32(base, p.at() + kDiveSteps));
  arc.SetDB(0, p.U8(kDiveDirection));
  call(addr::CurObj_MoveByTableStep);
  if (!Landed(call, base)) {
    StepAnimation(call);
    return;
  }
  fighters::Advance(p, field::kSubState);
  p.Set8(kAirborne, 0);
  p.Set8(fighters::field::kSpecialStarted, 0);
  p.Set8(fighters::field::kByte1B2, 0);
  call(addr::SoundCmd_PlayCommonSound);
  p.Set8(kHoldTimeLeft, kLandingWait);
  AnimateFirst(call, base, kLandingAnimation, Width::Word);
}
void DiveLandingWait(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, kHoldTimeLeft) != 0) return;
  ClearMoveFlags(p);
  call(addr::Player_ResetByFrameFlag);
}

// The shots: the wind-up sound, then the release on the frame cued exactly 1.
inline constexpr uint32_t kShotMeter = 5;
inline constexpr uint8_t kFixedShotSubIndex = 6, kShotCue = 1, kFixedShotType = 9, kStrengthShotType = 1;
void ShotEntryFixed(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  PlayPair(call, base, kSoundWindUp);
  p.Set8(kSuperWait, 1);
  p.Set8(kCountdownA, kSecondSoundDelay);
  Animate(call, base, kShotAnimation, kFixedShotSubIndex);
}
void ShotEntryByStrength(Caller& call, uint8_t* base) {
  const Player p(base);
  fighters::Advance(p, field::kSubState);
  PlayPair(call, base, kSoundWindUp);
  AddSuperMeter(call, base, kShotMeter);
  p.Set8(kCountdownB, kSecondSoundDelay);
  Animate(call, base, kShotAnimation, StrengthIndex(p));
}
void ShotSpawnType9(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == kShotCue) {
    fighters::Advance(p, field::kSubState);
    ReleaseObject(call, base, kFixedShotType);
  }
  StepAnimation(call);
}
void ShotSpawnType1(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kCue) == kShotCue) {
    fighters::Advance(p, field::kSubState);
    if (p.U16(field::kHeight) != kFloorLine) p.SetRam8(kShotMark, 1);
    if (ReleaseObject(call, base, kStrengthShotType)) {
      vela::Store8(base, arc.A(4) + kSubType, p.U8(field::kStrength));
    }
    call(addr::Player_PickTableByRules);
  }
  StepAnimation(call);
}
// The strength shot's recovery: its countdown ends the move; the travelling sound once on the 11th frame.
void ShotRecovery(Caller& call, uint8_t* base) {
  const Player p(base);
  if (CountDown(p, kHoldTimeLeft) == 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (int8_t(p.U8(kCountdownB)) >= 0 && int8_t(CountDown(p, kCountdownB)) < 0) {
    RequestVoice(call, base, kShotTravelVoice, kShotTravelParameter, true);
  }
  StepAnimation(call);
}

}  // namespace m7_detail

PUGIL_FIGHTER_ROUTINE(M7_AttackFrame, m7_detail::AttackFrame)

PUGIL_FIGHTER_SWITCH(M7_DispatchByte05, m7_detail::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(M7_StrikeSteps, m7_detail::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte187, m7_detail::kSwitches, 2)
PUGIL_FIGHTER_ROUTINE(M7_GrabOrStrikeEntry, m7_detail::GrabOrStrikeEntry)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte186A, m7_detail::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04A, m7_detail::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte186B, m7_detail::kSwitches, 5)
PUGIL_FIGHTER_ROUTINE(M7_DispatchByPosture, attacks::SpecialKindOrPosture, addr::M7_DispatchByte186B,
                      m7_detail::kPostureTable)
PUGIL_FIGHTER_ROUTINE(M7_HoldContinue, m7_detail::HoldContinue)
PUGIL_FIGHTER_ROUTINE(M7_ThrowReleaseStep, m7_detail::ThrowReleaseStep)
PUGIL_FIGHTER_ROUTINE(M7_StartAttackAnimation, m7_detail::StartAttackAnimation)
PUGIL_FIGHTER_ROUTINE(M7_EventSoundAdvance, m7_detail::EventSoundAdvance)
PUGIL_FIGHTER_ROUTINE(M7_StepUntilLastFrame, attacks::StepToEnd, addr::Player_ResetByFrameFlag)
PUGIL_FIGHTER_ROUTINE(M7_State10EnterKind2, m7_detail::State10EnterKind2)
PUGIL_FIGHTER_ROUTINE(M7_SpawnMoveStartA, m7_detail::SpawnMoveStart, m7_detail::kSpawnA)
PUGIL_FIGHTER_ROUTINE(M7_SpawnMoveFireA, m7_detail::SpawnMoveFire, m7_detail::kSpawnA)
PUGIL_FIGHTER_ROUTINE(M7_SpawnMoveWaitA, m7_detail::SpawnMoveWait, m7_detail::kSpawnA)
PUGIL_FIGHTER_ROUTINE(M7_SpawnMoveStartB, m7_detail::SpawnMoveStart, m7_detail::kSpawnB)
PUGIL_FIGHTER_ROUTINE(M7_SpawnMoveFireB, m7_detail::SpawnMoveFire, m7_detail::kSpawnB)
PUGIL_FIGHTER_ROUTINE(M7_SpawnMoveWaitB, m7_detail::SpawnMoveWait, m7_detail::kSpawnB)
PUGIL_FIGHTER_ROUTINE(M7_WarpVanishStep, m7_detail::WarpVanishStep)
PUGIL_FIGHTER_ROUTINE(M7_StepThenEndOnFrameWord, m7_detail::StepThenEndOnFrameWord)
PUGIL_FIGHTER_LEAF(M7_LoadOwnX, m7_detail::LoadOwnX)
PUGIL_FIGHTER_ROUTINE(M7_WarpAppearStep, m7_detail::WarpAppearStep)
PUGIL_FIGHTER_ROUTINE(M7_ThrowOrMediumEntry, m7_detail::ThrowOrMediumEntry)
PUGIL_FIGHTER_ROUTINE(M7_AttackStartHeavyD, m7_detail::AttackStartHeavyD)
PUGIL_FIGHTER_MEMBER(M7_AttackStartLightA, m7_detail::kStarters, 0, m7_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M7_AttackStartMediumA, m7_detail::kStarters, 1, m7_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M7_HeavyStrikeEntryA, m7_detail::kStarters, 2, m7_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M7_AttackStartLightB, m7_detail::kStarters, 3, m7_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M7_MediumStrikeEntryA, m7_detail::kStarters, 4, m7_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M7_AttackStartHeavyB, m7_detail::kStarters, 5, m7_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M7_AttackStartLightC, m7_detail::kStarters, 6, m7_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M7_AttackStartMediumC, m7_detail::kStarters, 7, m7_detail::StartAttack)
PUGIL_FIGHTER_MEMBER(M7_HeavyStrikeEntryB, m7_detail::kStarters, 8, m7_detail::StartAttack)
PUGIL_FIGHTER_ROUTINE(M7_State10Enter, m7_detail::State10Enter)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04B, m7_detail::kSwitches, 6)
PUGIL_FIGHTER_ROUTINE(M7_RelocateStart, m7_detail::RelocateStart)
PUGIL_FIGHTER_ROUTINE(M7_RelocateTargetX, m7_detail::RelocateTargetX)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04C, m7_detail::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04D, m7_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04E, m7_detail::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04F, m7_detail::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04G, m7_detail::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04H, m7_detail::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04I, m7_detail::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04J, m7_detail::kSwitches, 14)
PUGIL_FIGHTER_SWITCH(M7_DispatchByte04K, m7_detail::kSwitches, 15)
PUGIL_FIGHTER_ROUTINE(M7_State10TryByHeight, m7_detail::State10TryByHeight)
PUGIL_FIGHTER_ROUTINE(M7_AirAttackEntry, m7_detail::AirAttackEntry)
PUGIL_FIGHTER_ROUTINE(M7_WarpWaitStep, m7_detail::WarpWaitStep)
PUGIL_FIGHTER_ROUTINE(M7_AttackStartLightD, m7_detail::AttackStartLightD)

void M7_DispatchByKindA(Caller& call, uint8_t* base) { attacks::DispatchState(call, base, m7_detail::kKindTableA); }
void M7_SubStateDispatchA(Caller& call, uint8_t* base) {
  attacks::DispatchState(call, base, m7_detail::kSubStateTables[0]);
}
void M7_SubStateDispatchB(Caller& call, uint8_t* base) {
  attacks::DispatchState(call, base, m7_detail::kSubStateTables[1]);
}
void M7_SubStateDispatchC(Caller& call, uint8_t* base) {
  attacks::DispatchState(call, base, m7_detail::kSubStateTables[2]);
}
void M7_SubStateDispatchD(Caller& call, uint8_t* base) {
  attacks::DispatchState(call, base, m7_detail::kSubStateTables[3]);
}
void M7_SubStateDispatchE(Caller& call, uint8_t* base) {
  attacks::DispatchState(call, base, m7_detail::kSubStateTables[4]);
}
void M7_SubStateDispatchF(Caller& call, uint8_t* base) {
  attacks::DispatchState(call, base, m7_detail::kSubStateTables[5]);
}
void M7_DashStrikeEntry(Caller& call, uint8_t* base) { m7_detail::DashStrikeEntry(call, base); }
void M7_DiveFlightStep(Caller& call, uint8_t* base) { m7_detail::DiveFlightStep(call, base); }
void M7_DiveLandingWait(Caller& call, uint8_t* base) { m7_detail::DiveLandingWait(call, base); }
void M7_ShotEntryFixed(Caller& call, uint8_t* base) { m7_detail::ShotEntryFixed(call, base); }
void M7_ShotEntryByStrength(Caller& call, uint8_t* base) { m7_detail::ShotEntryByStrength(call, base); }
void M7_ShotSpawnType9(Caller& call, uint8_t* base) { m7_detail::ShotSpawnType9(call, base); }
void M7_ShotSpawnType1(Caller& call, uint8_t* base) { m7_detail::ShotSpawnType1(call, base); }
void M7_ShotRecovery(Caller& call, uint8_t* base) { m7_detail::ShotRecovery(call, base); }

}  // namespace guest
