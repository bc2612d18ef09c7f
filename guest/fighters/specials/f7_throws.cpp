// Fighter file F7's kick command throw: its top routine and dispatchers, the slide of a missed throw that
// still catches the opponent when it reaches him, the hop-and-slam states of a caught throw (the fighter hops
// up and forward with the opponent, passes the top of the hop, falls and slams him on landing), the slide
// start with its braking end, the strike and the leap with its slam, and the two short states that end a
// throw with a hop or a fall; the hold throws the close attacks turn into, the air throws, and the opening of
// the super throw.
#include "guest/fighters/attacks/frame.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f7 {

namespace {

using fighters::field::kAccelerationX;
using fighters::field::kAccelerationY;
using fighters::field::kFacing;
using fighters::field::kFrameTimer;
using fighters::field::kOpponentSide;
using fighters::field::kVelocityX;
using fighters::field::kVelocityY;
using fighters::field::kX;
using fighters::field::kY;

inline constexpr uint32_t kDamageRowHigh = 0x28F, kDamageRowLow = 0x290;

inline constexpr uint16_t kHopAnimation = 0x50;
inline constexpr uint8_t kHopSubIndex = 5;
inline constexpr uint32_t kHopSound = 0x01570081;
inline constexpr uint16_t kHopRaise = 9, kHopShift = 7;
inline constexpr uint16_t kHopSpeedX = 0x0360, kHopPullX = 0x000E, kHopLift = 0x0640, kHopGravity = 0x003C;
inline constexpr int16_t kRiseEnds = 0x0280;
inline constexpr uint16_t kFallGravity = 0x00A0;
inline constexpr uint8_t kSlamFreeze = 12, kSlamReaction = 2, kSlamClass = 0x8C, kSlamSpark = 2;
inline constexpr uint32_t kSlamSound = 0x01180050;
inline constexpr int16_t kSlamReach = 96;

// The next frame of the animation at once.
void NextFrameNow(Caller& call, const Player& p) {
  p.Set16(kFrameTimer, 1);
  call(addr::CurObj_StepAnimation);
}

void HopThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  arc.SetDW(1, kHopAnimation);
  arc.SetDL(0, kHopSubIndex);
  call(addr::Player_SetAnimation);
  arc.SetDL(1, kHopSound);
  call(addr::SoundCmd_PlayObjectSound);
}

// The take-off comes on the frame the animation reaches its marker: the whole-pixel words move (raised 9,
// shifted 7 towards the facing), their fractions stay.
void HopThrowTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) == 0) return;
  StepOn(p, field::kSubState);
  const bool forward = p.U8(kFacing) != 0;
  p.Set16(kY, uint16_t(p.U16(kY) + kHopRaise));
  p.Set16(kX, uint16_t(forward ? p.U16(kX) + kHopShift : p.U16(kX) - kHopShift));
  p.Set16(kVelocityX, forward ? kHopSpeedX : uint16_t(-kHopSpeedX));
  p.Set16(kAccelerationX, forward ? kHopPullX : uint16_t(-kHopPullX));
  p.Set16(kVelocityY, kHopLift);
  p.Set16(kAccelerationY, kHopGravity);
}

void HopThrowRise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.S16(kVelocityY) > kRiseEnds) return;
  StepOn(p, field::kSubState);
  p.Set16(kAccelerationY, kFallGravity);
  NextFrameNow(call, p);
}

void HopThrowApex(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.S16(kVelocityY) >= 0) return;
  StepOn(p, field::kSubState);
  NextFrameNow(call, p);
}

void HopThrowFall(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::Landed(call, base)) StepOn(p, field::kSubState);
}

// A slam's opening: the state steps on, both players are held by the hit freeze, the opponent's side is
// stored as the facing, and the hit's reaction and facing go into D0 and D1.b. Returns the facing.
uint8_t StartSlam(Arc& arc, const Player& p, uint8_t* base) {
  StepOn(p, field::kSubState);
  attacks::FreezeBoth(base, p);
  const uint8_t facing = p.U8(kFacing);
  p.Set8(kOpponentSide, facing);
  arc.SetDL(0, kSlamReaction);
  arc.SetDB(1, facing);
  return facing;
}

// The slam on landing: both held by the hit freeze, the hit of the throw; the player stays where it landed.
void HopThrowSlam(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t facing = StartSlam(arc, p, base);
  arc.SetDB(2, kSlamClass);
  arc.SetDB(3, kSlamSpark);
  arc.SetDL(6, kSlamSound);
  arc.SetDW(4, uint16_t(facing != 0 ? kSlamReach : -kSlamReach));
  arc.SetDW(5, 0);
  p.Set8(kDamageRowHigh, 0);
  p.Set8(kDamageRowLow, 1);
  call(addr::Player_ApplyHitCEntryB);
  call(addr::SpawnObjectType36);
}

// The throw's tables of states: the caught throw's, the missed throw's slide and those after a slide catch.
// The index byte goes into D0.b alone: D0.w, with what the caller left in its upper byte, indexes the table.
inline constexpr uint32_t kMissedThrow = 0xA0, kSlideCaught = 0xA1, kSlideLeastSpeed = 0xA2;
inline constexpr uint32_t kThrowStrength = 0x99, kGrabbed = 0x2BF;
inline constexpr SwitchTable kCaughtStates{field::kSubState, 0x83A2FAC4u, 11, Selector::WordKept};
inline constexpr SwitchTable kSlideStates{field::kSubState, 0x83A2FA70u, 21, Selector::WordKept};
inline constexpr SwitchTable kCatchStates{field::kSubState, 0x83A2F9C8u, 9, Selector::WordKept};
inline constexpr uint32_t kSlideReach = 0x83A2F9ECu;  // one reach record byte per strength
inline constexpr uint32_t kCatchMeter = 12, kStopMeter = 5;
inline constexpr uint16_t kStopAnimation = 0x4C, kFallAnimation = 0x50;
inline constexpr uint32_t kStopSubIndex = 2, kFallSubIndex = 1;
inline constexpr uint16_t kHopBackSpeed = 0x0200, kHopBackLift = 0x0500, kHopBackGravity = 0x0042;

// The caught throw and the missed throw's slide, each behind its flag.
inline constexpr FlagOrStates kKickThrow{kMissedThrow, addr::F7_KickThrowMissDispatch, kCaughtStates};
inline constexpr FlagOrStates kKickThrowMiss{kSlideCaught, addr::F7_DispatchCatchState, kSlideStates};


// One frame of the slide: a landing ends it, reaching the opponent catches him (the catch's first state runs
// in the same frame), a forward speed fallen below the least stops it.
void SlideCatch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(field::kCue) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::CurObj_AccelerateAndMove);
  call(addr::Player_CheckAirborneLanding);
  if (arc.FR() != 0) {
    call(addr::Player_ResetMoveFields);
    return;
  }
  arc.SetDB(0, vela::Load8(base, GA(kSlideReach) + p.U8(kThrowStrength)));
  call(addr::GorrathFixMoveHelperHook);
  if (arc.FR() != 0) {
    p.Set8(kSlideCaught, 1);
    p.Set8(field::kSubState, 0);
    p.Set8(field::kSpecialStarted, 1);
    p.Set8(kGrabbed, 1);
    call(addr::Match_BumpEventCounter);
    arc.SetDL(0, kCatchMeter);
    call(addr::Player_AddSuperMeter);
    call(addr::F7_DispatchCatchState);
    return;
  }
  const uint16_t speed = p.U8(kFacing) == 0 ? uint16_t(-p.S16(kVelocityX)) : p.U16(kVelocityX);
  arc.SetDW(1, speed);
  if (speed < p.U16(kSlideLeastSpeed)) {
    StepOn(p, field::kSubState);
    arc.SetDL(0, kStopMeter);
    call(addr::Player_AddSuperMeter);
    arc.SetDW(1, kStopAnimation);
    arc.SetDL(0, kStopSubIndex);
    call(addr::Player_SetAnimation);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

void StartAnimation50Sub1(Caller& call, uint8_t* base) {
  Arc arc(base);
  StepOn(Player(base), field::kSubState);
  arc.SetDW(1, kFallAnimation);
  arc.SetDL(0, kFallSubIndex);
  call(addr::Player_SetAnimation);
  call(addr::CurObj_FallAndLand);
}

// A small hop away from the facing, then the fall until the landing.
void HopBack(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  p.Set16(kVelocityX, p.U8(kFacing) != 0 ? uint16_t(-kHopBackSpeed) : kHopBackSpeed);
  p.Set16(kAccelerationX, 0);
  p.Set16(kVelocityY, kHopBackLift);
  p.Set16(kAccelerationY, kHopBackGravity);
  NextFrameNow(call, p);
  call(addr::CurObj_FallAndLand);
}

// The slide's strength tables (indexed by the strength) and what the strike and the leap hit with.
inline constexpr uint32_t kSlideHold = 0xA4, kHitOverride = 0x150;
inline constexpr uint32_t kSlideHolds = 0x83A2F6ECu, kSlideMotions = 0x83A2F6F0u, kSlideMotionsRuleSet = 0x83A2F6FCu;
inline constexpr uint32_t kSlideEndSpeeds = 0x83A2F708u, kStrikeHits = 0x83A2F7C4u, kLeapMotions = 0x83A2F7C8u;
inline constexpr uint32_t kLeapSlamHits = 0x83A2F7E0u;
inline constexpr uint8_t kSlideSubIndex = 2, kNoOverride = 0xFF, kStrikeFreeze = 2, kLeapSlamRowLow = 17;
inline constexpr int16_t kStrikeReach = 100, kLeapSlamReach = 40;
inline constexpr uint16_t kBounceSpeed = 0x0300, kBounceLift = 0x0600, kBounceGravity = 0x0050;

uint8_t Strength(const Player& p) { return p.U8(kThrowStrength); }

// The x motion of a row given for facing +x, turned when the player faces -x.
void SetForwardMotion(const Player& p, uint16_t vx, uint16_t ax) {
  const bool turn = p.U8(kFacing) == 0;
  p.Set16(kVelocityX, turn ? uint16_t(-vx) : vx);
  p.Set16(kAccelerationX, turn ? uint16_t(-ax) : ax);
}

void SlideStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  const uint8_t s = Strength(p);
  p.Set8(kSlideHold, vela::Load8(base, GA(kSlideHolds) + s));
  p.Set16(kSlideLeastSpeed, vela::Load16(base, GA(kSlideEndSpeeds) + 2u * s));
  const uint32_t rows = vela::Load8(base, GA(fighters::kRuleSetByte)) != 0 ? kSlideMotionsRuleSet : kSlideMotions;
  const uint32_t row = GA(rows) + 4u * s;
  SetForwardMotion(p, vela::Load16(base, row), vela::Load16(base, row + 2));
  p.Set16(kVelocityY, 0);
  p.Set16(kAccelerationY, 0);
  arc.SetDW(1, kFallAnimation);
  arc.SetDB(0, uint8_t(s + kSlideSubIndex));
  call(addr::Player_SetAnimation);
}

// The braking end of the slide: the motion stops once the braking has turned it backwards (after the move
// by it), and the marker frame is held for the slide's hold count.
void SlideBrake(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  const int16_t forward = p.U8(kFacing) == 0 ? int16_t(-p.S16(kVelocityX)) : p.S16(kVelocityX);
  if (forward < 0) {
    p.Set16(kVelocityX, 0);
    p.Set16(kAccelerationX, 0);
  }
  if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (!CountDown(p, kSlideHold)) return;
  StepOn(p, field::kSubState);
  NextFrameNow(call, p);
}

void StartAnimation50(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kSubState);
  Arc(base).SetDW(1, kFallAnimation);
  call(addr::Player_SetAnimationFirst);
}

// The hit registers the strike and the slam share: the hit value of the strength, the spark kind 2, the
// reach towards the facing and the hit sound.
void SetThrowHit(Arc& arc, const Player& p, uint32_t hits, int16_t reach, uint8_t* base) {
  arc.SetDL(2, vela::Load8(base, GA(hits) + Strength(p)));
  arc.SetDB(3, kSlamSpark);
  arc.SetDW(4, uint16_t(p.U8(kFacing) != 0 ? reach : -reach));
  arc.SetDW(5, 0);
  arc.SetDL(6, kSlamSound);
}

void SlideStrike(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  StepOn(p, field::kSubState);
  p.Set8(field::kCue, 0);
  p.Set8(kHitOverride, kNoOverride);
  SetThrowHit(arc, p, kStrikeHits, kStrikeReach, base);
  call(addr::Player_ApplyHitDEntry);
  p.Set8(attacks::field::kHitFreeze, kStrikeFreeze);
}

void SlideLeapTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) == 0) return;
  StepOn(p, field::kSubState);
  p.Set8(fighters::field::kAirborne, 1);
  const uint32_t row = GA(kLeapMotions) + 8u * Strength(p);
  p.Set16(kVelocityY, vela::Load16(base, row + 4));
  p.Set16(kAccelerationY, vela::Load16(base, row + 6));
  SetForwardMotion(p, vela::Load16(base, row), vela::Load16(base, row + 2));
}

// The leap's slam: both held by the hit freeze, the hit of the slam, then the bounce back up.
void SlideLeapSlam(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t facing = StartSlam(arc, p, base);
  SetThrowHit(arc, p, kLeapSlamHits, kLeapSlamReach, base);
  p.Set8(kDamageRowHigh, 0);
  p.Set8(kDamageRowLow, kLeapSlamRowLow);
  call(addr::Player_ApplyHitCEntryB);
  const bool back = facing != 0;
  p.Set16(kVelocityX, back ? uint16_t(-kBounceSpeed) : kBounceSpeed);
  p.Set16(kAccelerationX, 0);
  p.Set16(kVelocityY, kBounceLift);
  p.Set16(kAccelerationY, kBounceGravity);
  call(addr::SpawnObjectType36);
}

// The hold throws, by the throw index in +0x92: the opponent's struggle and the player's hit rhythm, the
// hold time and animation, and the held hit's registers.
inline constexpr uint32_t kHoldTimeLeft = 0x88, kThrowIndex = 0x92;
inline constexpr uint32_t kStruggleBases = 0x83A2F6B0u, kRhythmBases = 0x83A2F6B4u, kHoldHitCounts = 0x83A2F6DCu;
inline constexpr uint32_t kHoldTimes = 0x83A2F6B8u, kHoldAnimations = 0x83A2F6E0u;
inline constexpr uint32_t kHeldHitClasses = 0x83A2F6D8u, kHeldHitOwners = 0x83A2F6C0u;
inline constexpr uint32_t kHeldHitX = 0x83A2F6C4u, kHeldHitY = 0x83A2F6C8u, kHeldHitSounds = 0x83A2F6CCu;
inline constexpr uint16_t kRecoveryTime = 16;
inline constexpr uint32_t kHoldSoundIndex1 = 0x015A0084, kHoldSound = 0x01570081;

void HoldThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  const uint16_t i = p.U16(kThrowIndex);
  arc.SetDB(0, vela::Load8(base, GA(kStruggleBases) + i));
  call(addr::Opponent_SetRandomTimer);
  arc.SetDB(0, vela::Load8(base, GA(kRhythmBases) + i));
  arc.SetDB(1, vela::Load8(base, GA(kHoldHitCounts) + i));
  call(addr::CurObj_SetRandomTimer);
  p.Set16(kHoldTimeLeft, vela::Load16(base, GA(kHoldTimes) + 2u * i));
  arc.SetDW(1, vela::Load16(base, GA(kHoldAnimations) + 2u * i));
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
}

// True when the hold goes on this frame; false when it has ended (the hold time or the opponent's struggle
// ran out, and he was let go; or the held hit reported the end).
bool HoldGoesOn(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint16_t left = uint16_t(p.U16(kHoldTimeLeft) - 1);
  p.Set16(kHoldTimeLeft, left);
  bool release = left == 0;
  if (!release) {
    call(addr::Opponent_CountDownWord7C);
    release = arc.FR() != 0;
  }
  if (release) {
    arc.SetDB(1, p.U8(kFacing));
    call(addr::Opponent_EnterHeldState);
    return false;
  }
  call(addr::CurObj_CountDownWord7C);
  if (arc.FR() != 0) p.Set16(kFrameTimer, 1);
  if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return true;
  }
  p.Set8(field::kCue, 0);
  const uint16_t i = p.U16(kThrowIndex);
  arc.SetDB(2, vela::Load8(base, GA(kHeldHitClasses) + i));
  arc.SetDB(3, vela::Load8(base, GA(kHeldHitOwners) + i));
  arc.SetDW(4, uint16_t(int8_t(vela::Load8(base, GA(kHeldHitX) + i))));
  arc.SetDW(5, uint16_t(int8_t(vela::Load8(base, GA(kHeldHitY) + i))));
  arc.SetDW(0, uint16_t(i * 4u));
  arc.SetDL(6, vela::Load32(base, GA(kHeldHitSounds) + 4u * i));
  if (p.U8(kFacing) != 0) arc.SetDW(4, uint16_t(-arc.DWs(4)));
  if (i == 0) call(addr::SpawnObjectType23);
  call(addr::Player_ApplyHeldHit);
  if (arc.FR() != 0) return false;
  if (i != 0) {
    arc.SetDL(1, i == 1 ? kHoldSoundIndex1 : kHoldSound);
    call(addr::SoundCmd_PlayObjectSound);
  }
  call(addr::CurObj_StepAnimation);
  return true;
}

void HoldThrowStep(Caller& call, uint8_t* base) {
  if (HoldGoesOn(call, base)) return;
  const Player p(base);
  StepOn(p, field::kSubState);
  p.Set16(kHoldTimeLeft, kRecoveryTime);
}

void HoldThrowRecover(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint16_t left = uint16_t(p.U16(kHoldTimeLeft) - 1);
  p.Set16(kHoldTimeLeft, left);
  if (left == 0) call(addr::Player_ResetByFrameFlag);
}

// The air throws: the press throw (a leap with the opponent by the stick, the hit on landing), the carry
// and drop throws (grip and turn by the stick, the release, the end) and the frame hold between them.
inline constexpr uint32_t kFallPose = 0x86, kFrameHold = 0x1A, kLandingSound = 0x181;
inline constexpr uint16_t kStickRight = 0x0001, kStickLeft = 0x0002;
inline constexpr uint16_t kPressAnimation = 0x40, kCarryAnimation = 0x42;
inline constexpr uint8_t kCarryVariant = 9, kFallPoseMarker = 2, kPressClass = 11, kReleaseClass = 12;
inline constexpr uint32_t kPressSound = 0x015A0084, kCarrySound = 0x01580082, kDropSound = 0x01570081;
inline constexpr uint16_t kPressSpeed = 0x0200, kPressLift = 0x0600, kPressGravity = 0x0048;
inline constexpr int16_t kPressReach = 16;

// The animation in D1.w with the sub-index the caller put in D0.b, then the sound pair.
void AnimateWithSound(Caller& call, uint8_t* base, uint16_t animation, uint32_t sound) {
  Arc arc(base);
  StepOn(Player(base), field::kSubState);
  arc.SetDW(1, animation);
  call(addr::Player_SetAnimation);
  arc.SetDL(1, sound);
  call(addr::SoundCmd_PlayObjectSound);
}

void PressThrowStart(Caller& call, uint8_t* base) {
  Arc(base).SetDB(0, Player(base).U8(field::kSubIndex));
  AnimateWithSound(call, base, kPressAnimation, kPressSound);
}

void CarryThrowStart(Caller& call, uint8_t* base) {
  Arc(base).SetDB(0, kCarryVariant);
  AnimateWithSound(call, base, kCarryAnimation, kCarrySound);
}

void PressThrowLeap(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (p.U8(field::kCue) == 0) return;
  StepOn(p, field::kSubState);
  p.Set8(kFallPose, 0);
  const bool right = (p.U16(field::kButtons) & kStickRight) != 0;
  p.Set16(kVelocityX, right ? kPressSpeed : uint16_t(-kPressSpeed));
  p.Set16(kVelocityY, kPressLift);
  p.Set16(kAccelerationX, 0);
  p.Set16(kAccelerationY, kPressGravity);
}

// The fall holds the fall pose once reached; the landing hits the opponent.
void PressThrowFall(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(kFallPose) == 0) {
    call(addr::CurObj_StepAnimation);
    if (p.U8(field::kCue) == kFallPoseMarker) p.Set8(kFallPose, 1);
  }
  call(addr::CurObj_AccelerateAndMove);
  if (!fighters::FallingAndLanded(call, base)) return;
  StepOn(p, field::kSubState);
  attacks::FreezeBoth(base, p);
  if (p.U8(kFallPose) == 0) NextFrameNow(call, p);
  const uint8_t facing = p.U8(kFacing);
  p.Set8(kOpponentSide, facing);
  arc.SetDL(0, kSlamReaction);
  arc.SetDB(1, facing);
  arc.SetDB(2, kPressClass);
  arc.SetDB(3, kSlamSpark);
  arc.SetDL(6, kSlamSound);
  arc.SetDW(4, uint16_t(facing != 0 ? kPressReach : -kPressReach));
  arc.SetDW(5, 0);
  call(addr::Player_ApplyHitCEntry);
  call(addr::SpawnObjectType36);
}

// FA = the hold count as it came; the current frame is held until the count runs out.
void WaitByte1A(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc(base).SetFA(p.U8(kFrameHold));
  if (!CountDown(p, kFrameHold)) return;
  StepOn(p, field::kSubState);
  NextFrameNow(call, p);
}

// The grip turns the fighter by the stick: towards +x unless left is clear.
void GripAndTurn(const Player& p) {
  StepOn(p, field::kSubState);
  p.Set8(kFacing, (p.U16(field::kButtons) & kStickLeft) != 0 ? 1 : 0);
  p.Set8(attacks::field::kHitFreeze, kSlamFreeze);
}

void CarryThrowGrip(Caller&, uint8_t* base) { GripAndTurn(Player(base)); }

void DropThrowGrip(Caller& call, uint8_t* base) {
  GripAndTurn(Player(base));
  Arc(base).SetDL(1, kDropSound);
  call(addr::SoundCmd_PlayObjectSound);
}

// The release of a carried or dropped opponent: on the landing, or in the air, at the marker frame.
struct Release {
  uint32_t landed_reaction, air_reaction;
  uint8_t air_class;
  bool side_after_turn;  // the stored side is the one opposite the facing
  bool spawns;           // the landing release raises the dust object
};
inline constexpr Release kCarryRelease{4, 8, 14, false, true};
inline constexpr Release kDropRelease{6, 6, 12, true, false};
inline constexpr uint8_t kEndSubState = 6;

void LetGo(Caller& call, const Player& p, Arc& arc, uint32_t reaction, uint8_t hit_class, bool side_after_turn) {
  arc.SetDL(0, reaction);
  arc.SetDB(1, p.U8(kFacing));
  if (!side_after_turn) p.Set8(kOpponentSide, arc.DB(1));
  arc.SetDB(1, uint8_t(arc.DB(1) ^ 1));
  if (side_after_turn) p.Set8(kOpponentSide, arc.DB(1));
  arc.SetDB(2, hit_class);
  call(addr::Opponent_EnterState20);
}

void ThrowRelease(Caller& call, uint8_t* base, const Release& r) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  const bool landed = fighters::FallingAndLanded(call, base);
  if (landed && p.U8(kLandingSound) != 0) {
    p.Set8(kLandingSound, 0);
    call(addr::SoundCmd_PlayCommonSound);
  }
  if (p.U8(field::kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (landed) {
    p.Set8(field::kSubState, kEndSubState);
    LetGo(call, p, arc, r.landed_reaction, kReleaseClass, r.side_after_turn);
    if (r.spawns) call(addr::SpawnObjectType36);
    return;
  }
  StepOn(p, field::kSubState);
  LetGo(call, p, arc, r.air_reaction, r.air_class, r.side_after_turn);
}

void CarryThrowEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDB(1, uint8_t(p.U8(kFacing) ^ 1));
  p.Set8(kFacing, arc.DB(1));
  p.Set8(kOpponentSide, arc.DB(1));
  call(addr::Player_EnterState0);
}

void DropThrowEnd(Caller& call, uint8_t*) { call(addr::Player_EnterState0); }

// The super throw's opening: the flash, then the catch once it is over, whatever the distance.
inline constexpr uint32_t kFlashHold = 0x1FA, kSuperFlash = 0x2AD, kCaughtPair = 0x2B5;
inline constexpr uint16_t kSuperAnimation = 0x4C;
inline constexpr uint8_t kSuperSubIndex = 3;
inline constexpr uint32_t kSuperReach = 15, kCatchRuleBit = 9;

void SuperStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  p.Set8(kFlashHold, 1);
  call(addr::Player_StartSuperMove);
  arc.SetDW(1, kSuperAnimation);
  arc.SetDB(0, kSuperSubIndex);
  call(addr::Player_SetAnimation);
}

void SuperCatch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetFA(0);
  if (p.U8(kSuperFlash) != 0) return;
  StepOn(p, field::kSubState);
  p.Set8(kFlashHold, 0);
  arc.SetDL(0, kSuperReach);
  if ((call(addr::RuleFlags_TestBit, {kCatchRuleBit}) & 0xFFu) != 0) {
    arc.SetDL(0, kSuperReach);
    call(addr::GorrathFixMoveHelperHook);
  } else {
    call(addr::Opponent_ClearOnCatch);
  }
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  vela::Store8(base, opponent + kCaughtPair, 1);
  p.Set8(kCaughtPair, 1);
}

}  // namespace

}  // namespace guest::fighters::specials::f7

namespace guest {

PUGIL_FIGHTER_ROUTINE(F7_SlideStart, fighters::specials::f7::SlideStart)
PUGIL_FIGHTER_ROUTINE(F7_SlideBrake, fighters::specials::f7::SlideBrake)
PUGIL_FIGHTER_ROUTINE(F7_StartAnimation50, fighters::specials::f7::StartAnimation50)
PUGIL_FIGHTER_ROUTINE(F7_SlideStrike, fighters::specials::f7::SlideStrike)
PUGIL_FIGHTER_ROUTINE(F7_SlideLeapTakeOff, fighters::specials::f7::SlideLeapTakeOff)
PUGIL_FIGHTER_ROUTINE(F7_SlideLeapSlam, fighters::specials::f7::SlideLeapSlam)
PUGIL_FIGHTER_ROUTINE(F7_KickThrow, fighters::RunFlagOrStates, fighters::specials::f7::kKickThrow)
PUGIL_FIGHTER_ROUTINE(F7_KickThrowMissDispatch, fighters::RunFlagOrStates,
                      fighters::specials::f7::kKickThrowMiss)
PUGIL_FIGHTER_ROUTINE(F7_DispatchCatchState, fighters::DispatchState, fighters::specials::f7::kCatchStates)
PUGIL_FIGHTER_ROUTINE(F7_SlideCatch, fighters::specials::f7::SlideCatch)
PUGIL_FIGHTER_ROUTINE(F7_StartAnimation50Sub1, fighters::specials::f7::StartAnimation50Sub1)
PUGIL_FIGHTER_ROUTINE(F7_HopBack, fighters::specials::f7::HopBack)
PUGIL_FIGHTER_ROUTINE(F7_HoldThrowStart, fighters::specials::f7::HoldThrowStart)
PUGIL_FIGHTER_ROUTINE(F7_HoldThrowStep, fighters::specials::f7::HoldThrowStep)
PUGIL_FIGHTER_ROUTINE(F7_HoldThrowRecover, fighters::specials::f7::HoldThrowRecover)
PUGIL_FIGHTER_ROUTINE(F7_PressThrowStart, fighters::specials::f7::PressThrowStart)
PUGIL_FIGHTER_ROUTINE(F7_PressThrowLeap, fighters::specials::f7::PressThrowLeap)
PUGIL_FIGHTER_ROUTINE(F7_PressThrowFall, fighters::specials::f7::PressThrowFall)
PUGIL_FIGHTER_ROUTINE(F7_CarryThrowStart, fighters::specials::f7::CarryThrowStart)
PUGIL_FIGHTER_ROUTINE(F7_WaitByte1A, fighters::specials::f7::WaitByte1A)
PUGIL_FIGHTER_ROUTINE(F7_CarryThrowGrip, fighters::specials::f7::CarryThrowGrip)
PUGIL_FIGHTER_ROUTINE(F7_CarryThrowRelease, fighters::specials::f7::ThrowRelease,
                      fighters::specials::f7::kCarryRelease)
PUGIL_FIGHTER_ROUTINE(F7_CarryThrowEnd, fighters::specials::f7::CarryThrowEnd)
PUGIL_FIGHTER_ROUTINE(F7_DropThrowGrip, fighters::specials::f7::DropThrowGrip)
PUGIL_FIGHTER_ROUTINE(F7_DropThrowRelease, fighters::specials::f7::ThrowRelease,
                      fighters::specials::f7::kDropRelease)
PUGIL_FIGHTER_ROUTINE(F7_DropThrowEnd, fighters::specials::f7::DropThrowEnd)
PUGIL_FIGHTER_ROUTINE(F7_SuperStart, fighters::specials::f7::SuperStart)
PUGIL_FIGHTER_ROUTINE(F7_SuperCatch, fighters::specials::f7::SuperCatch)
PUGIL_FIGHTER_ROUTINE(F7_HopThrowStart, fighters::specials::f7::HopThrowStart)
PUGIL_FIGHTER_ROUTINE(F7_HopThrowTakeOff, fighters::specials::f7::HopThrowTakeOff)
PUGIL_FIGHTER_ROUTINE(F7_HopThrowRise, fighters::specials::f7::HopThrowRise)
PUGIL_FIGHTER_ROUTINE(F7_HopThrowApex, fighters::specials::f7::HopThrowApex)
PUGIL_FIGHTER_ROUTINE(F7_HopThrowFall, fighters::specials::f7::HopThrowFall)
PUGIL_FIGHTER_ROUTINE(F7_HopThrowSlam, fighters::specials::f7::HopThrowSlam)

}  // namespace guest
