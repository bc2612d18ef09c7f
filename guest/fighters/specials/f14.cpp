// Fighter file F14's special moves: the frame routine that runs them by move number, the hold throw, the
// super throw (flash, catch, hop, slam, rebound and landing), the leap and the air dive (take-off, rise,
// fall, slide with its dust, rebound), the command throw (pose, jump, slam, rise and landing), its miss form
// with the follow-up window that can still turn it into a caught throw, and the strength-timed held pose.
#include "guest/fighters/common/landing.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::f14_moves {

using fighters::Player;
using fighters::Selector;
using fighters::SwitchTable;
using fighters::specials::StepOn;
using attacks::Animate;
namespace field = fighters::specials::field;
namespace common = fighters::field;

// The player bytes of this file's moves.
inline constexpr uint32_t kFacing = common::kFacing, kAirborne = common::kAirborne;
inline constexpr uint32_t kVelocityX = common::kVelocityX, kVelocityY = common::kVelocityY;
inline constexpr uint32_t kDecelerationX = common::kAccelerationX, kDecelerationY = common::kAccelerationY;
inline constexpr uint32_t kFrameTimer = common::kFrameTimer, kHoldTime = common::kFrameCountdown;
inline constexpr uint32_t kMashCounter = 0x7C;
inline constexpr uint32_t kDustCountdown = 0x89, kDustKind = 0x8A;
inline constexpr uint32_t kMove = 0x8B;            // the running special move: 0, 2, 4 or 6
inline constexpr uint32_t kPauseLeft = 0x8C;       // the hit pause left, the air dive's rebound request
inline constexpr uint32_t kLeapStrength = 0x8F;
inline constexpr uint32_t kThrowStrength = 0x95;
inline constexpr uint32_t kThrowFallPose = 0x96;   // a word
inline constexpr uint32_t kHoldRecord = 0x98;      // a long: the hold record in use
inline constexpr uint32_t kSuperFallPose = 0xA2;
inline constexpr uint32_t kMissed = 0xA7, kMissByteA8 = 0xA8;
inline constexpr uint32_t kHoldCounter = 0xAB;
inline constexpr uint32_t kFollowUpCount = 0xAC, kFollowUpClosed = 0xAE, kFollowUpIndex = 0xAF;
inline constexpr uint32_t kFirstHitCode = 0x150;
inline constexpr uint32_t kSuperFlashShown = 0x1FA, kSuperFlash = 0x2AD;
inline constexpr uint32_t kDamageRowA = 0x28F, kDamageRowB = 0x290;
inline constexpr uint32_t kSuperLink = 0x2B5, kThrowFlag = 0x2BF;
inline constexpr uint32_t kStandingStill = common::kFlaggedHit;
inline constexpr uint32_t kCatchBits = 0x590;  // work RAM: the sides that hold a catch

// The game's data.
inline constexpr uint32_t kMoveTable = 0x83A311F4;
inline constexpr uint32_t kHoldRecords = 0x83A30FF0, kHoldRecordSize = 0x14;
inline constexpr uint32_t kThrowJumps = 0x83A30F1C, kThrowHitCodes = 0x83A30F34;
inline constexpr uint32_t kHoldTimes = 0x83A30F44;
inline constexpr uint32_t kLeapTakeOffs = 0x83A31018, kThrowFalls = 0x83A31030;
inline constexpr uint32_t kCaughtSteps = 0x83A311D4, kMissSteps = 0x83A311C0, kFollowUpChecks = 0x83A31184;

// The sounds: pairs for the two sides.
inline constexpr uint32_t kHoldHitSound = 0x0172009C, kLeapSound = 0x0170009A, kThrowJumpSound = 0x0171009B;
inline constexpr uint32_t kSlamSound = 0x01180050, kSlideSound = 0x01A30195;

inline bool SecondRuleSet(uint8_t* base) { return vela::Load8(base, GA(fighters::kRuleSetByte)) != 0; }
inline uint8_t OpponentByte(uint8_t* base, const Player& p, uint32_t off) { return vela::Load8(base, p.Opponent() + off); }
inline void SetOpponentByte(uint8_t* base, const Player& p, uint32_t off, uint8_t v) {
  vela::Store8(base, p.Opponent() + off, v);
}

// Animation `animation` of the fighter at sub-index `sub_index`.
inline void Sound(Caller& call, uint8_t* base, uint32_t pair) {
  Arc(base).SetDL(1, pair);
  call(addr::SoundCmd_PlayObjectSound);
}
inline void Step(Caller& call) { call(addr::CurObj_StepAnimation); }
using fighters::FallingAndLanded;
using fighters::Landed;
// The four motion words: x velocity, x deceleration, y velocity, y deceleration.
inline void SetMotion(const Player& p, uint16_t vx, uint16_t dx, uint16_t vy, uint16_t dy) {
  p.Set16(kVelocityX, vx);
  p.Set16(kDecelerationX, dx);
  p.Set16(kVelocityY, vy);
  p.Set16(kDecelerationY, dy);
}
// The four motion words from a record of the game's data, in the order x velocity, x deceleration, y
// velocity, y deceleration.
inline void MotionFromRecord(uint8_t* base, const Player& p, uint32_t record) {
  SetMotion(p, vela::Load16(base, record), vela::Load16(base, record + 2), vela::Load16(base, record + 4),
            vela::Load16(base, record + 6));
}
inline void MirrorX(const Player& p) {
  p.Set16(kVelocityX, uint16_t(-p.S16(kVelocityX)));
  p.Set16(kDecelerationX, uint16_t(-p.S16(kDecelerationX)));
}
inline bool Rising(const Player& p) { return p.S16(kVelocityY) >= 0; }

// The special-move frame routine: a hit pause counts down (what is left kept in +0x8C), otherwise the move
// by its number.
void SpecialMoveRun(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t pause = p.U8(field::kHitPause);
  if (pause != 0) {
    const uint8_t left = uint8_t(pause - 1);
    p.Set8(field::kHitPause, left);
    if (left != 0) p.Set8(kPauseLeft, left);
    return;
  }
  fighters::DispatchState(call, base, SwitchTable{kMove, kMoveTable, 4, Selector::WordKept});
}

// ---- The hold throw.

// Each frame of the hold: the hold time, the opponent's escape and the holder's own pace, then a held hit on
// a cue frame. The first group ends by throwing the opponent away, the second lets it drop.
void HoldThrowRun(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  bool over = fighters::specials::CountDown(p, kHoldTime);
  if (!over) {
    call(addr::Opponent_CountDownWord7C);
    over = arc.FR() != 0;
  }
  if (!over) {
    call(addr::CurObj_CountDownWord7C);
    if (arc.FR() != 0) p.Set16(kFrameTimer, 1);
    if (p.U8(field::kCue) != 0) {
      p.Set8(field::kCue, 0);
      const uint32_t record = vela::Load32(base, p.at() + kHoldRecord);
      arc.SetDW(2, vela::Load16(base, record + 0x08));
      arc.SetDW(3, vela::Load16(base, record + 0x0A));
      const uint16_t dx = vela::Load16(base, record + 0x0C);
      arc.SetDW(4, p.U8(kFacing) != 0 ? uint16_t(-int16_t(dx)) : dx);
      arc.SetDW(5, vela::Load16(base, record + 0x0E));
      arc.SetDL(6, vela::Load32(base, record + 0x10));
      call(addr::Player_ApplyHeldHit);
      if (arc.FR() != 0) {
        call(addr::Player_ResetByFrameFlag);
        return;
      }
      if (p.U8(field::kKind) == 0) Sound(call, base, kHoldHitSound);
    }
    Step(call);
    return;
  }
  if (p.U8(field::kKind) == 0) {
    StepOn(p, field::kSubState);
    Animate(call, base, 0x42, 8);
    return;
  }
  arc.SetDB(1, p.U8(kFacing));
  call(addr::Opponent_EnterHeldState);
  call(addr::Player_ResetByFrameFlag);
}

// The throw-away: at the first cue frame the opponent is thrown into the hit state.
void HoldThrowRelease(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(field::kCue) == 0) {
    Step(call);
    return;
  }
  StepOn(p, field::kSubState);
  Sound(call, base, kHoldHitSound);
  arc.SetDL(0, 0);
  arc.SetDB(1, p.U8(kFacing));
  arc.SetDL(2, 11);
  call(addr::Opponent_EnterState20);
}

// The move's last step: a marked frame (end or sound mark) ends it, otherwise the animation runs on.
void FinishOnFrameFlag(Caller& call, uint8_t* base) {
  if (Player(base).U8(field::kFrameWord) != 0) {
    call(addr::Player_ResetByFrameFlag);
  } else {
    Step(call);
  }
}

// The hold's start: the record by button group, the animation, the hold time and the two counters, then
// the hold's first frame at once.
void HoldThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  const bool first_group = p.U8(field::kKind) == 0;
  const uint32_t record = GA(kHoldRecords) + (first_group ? 0 : kHoldRecordSize);
  p.Set32(kHoldRecord, record);
  arc.SetDW(1, first_group ? 0x42 : 0x44);
  arc.SetDB(0, p.U8(field::kSubIndex));
  call(addr::Player_SetAnimation);
  p.Set8(kHoldTime, vela::Load8(base, record + 1));
  arc.SetDW(0, vela::Load16(base, record + 4));
  call(addr::Opponent_SetRandomTimer);
  arc.SetDB(0, 12);
  arc.SetDW(1, vela::Load16(base, record + 2));
  call(addr::CurObj_SetRandomTimer);
  call(addr::F14_HoldThrowRun);
}

// ---- The super throw.

void SuperThrowFlash(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  p.Set8(kSuperFlashShown, 1);
  call(addr::Player_StartSuperMove);
  Animate(call, base, 0x54, 0);
}

// After the flash: the opponent caught (with rule bit 9 only while still within reach box 4), the link set
// on both players.
inline constexpr uint64_t kReachCatchRule = 9;
void SuperThrowCatch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kSuperFlash) != 0) return;
  StepOn(p, field::kSubState);
  p.Set8(kSuperFlashShown, 0);
  if (call(addr::RuleFlags_TestBit, {kReachCatchRule}) != 0) {
    Arc(base).SetDL(0, 4);
    call(addr::GorrathFixMoveHelperHook);
  } else {
    call(addr::Opponent_ClearOnCatch);
  }
  SetOpponentByte(base, p, kSuperLink, 1);
  p.Set8(kSuperLink, 1);
  Step(call);
}

void SuperThrowHop(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (p.U8(field::kCue) != 0) return;
  StepOn(p, field::kSubState);
  SetMotion(p, 0x100, 0, 0x500, 0x28);
  if (p.U8(kFacing) != 0) MirrorX(p);
}

void SuperThrowHopStart(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kSubState);
  Animate(call, base, 0x54, 3);
  call(addr::F14_SuperThrowHop);
}

void SuperThrowHopRise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (!Rising(p)) {
    StepOn(p, field::kSubState);
    p.Set16(kVelocityY, 0);
    p.Set16(kDecelerationY, 0x80);
    Animate(call, base, 0x54, 1);
    return;
  }
  if (int8_t(p.U8(field::kCue)) < 0) return;
  call(addr::CurObj_StepAnimationWithSound);
}

// A fall that ends on landing with pose `animation`/2.
inline void FallToPose(Caller& call, uint8_t* base, uint16_t animation) {
  call(addr::CurObj_AccelerateAndMove);
  if (Landed(call, base)) {
    StepOn(Player(base), field::kSubState);
    Animate(call, base, animation, 2);
  } else {
    call(addr::CurObj_StepAnimationWithSound);
  }
}
void SuperThrowHopFall(Caller& call, uint8_t* base) { FallToPose(call, base, 0x54); }

// The finishing hit of both throws: the hit pauses, the hit with its spark in front of the player, the
// rebound backward and up, the frame word cleared and the impact object.
inline void HitPauses(uint8_t* base, const Player& p) {
  p.Set8(field::kHitPause, 12);
  SetOpponentByte(base, p, field::kHitPause, 12);
}
inline void SlamHit(Caller& call, uint8_t* base, uint16_t hit_code, uint32_t hit_entry) {
  const Player p(base);
  Arc arc(base);
  const bool right = p.U8(kFacing) != 0;
  arc.SetDL(0, 14);
  arc.SetDB(1, p.U8(kFacing));
  arc.SetDW(2, hit_code);
  arc.SetDB(3, 2);
  arc.SetDW(4, right ? 0x26 : 0xFFDA);
  arc.SetDW(5, 0);
  arc.SetDL(6, kSlamSound);
  call(hit_entry);
}
inline void Rebound(const Player& p, uint16_t vx, uint16_t vy) {
  SetMotion(p, vx, 0, vy, 0x48);
  if (p.U8(kFacing) != 0) p.Set16(kVelocityX, uint16_t(-int16_t(vx)));
}
inline void SlamEnd(Caller& call, uint8_t* base) {
  Player(base).Set16(field::kFrameWord, 0);
  call(addr::SpawnObjectType36);
}

void SuperThrowSlam(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  HitPauses(base, p);
  p.Set8(kDamageRowA, 1);
  p.Set8(kDamageRowB, 1);
  SlamHit(call, base, 0xCD, addr::Player_ApplyHitCEntryB);
  SetOpponentByte(base, p, kSuperLink, 0);
  if (SecondRuleSet(base)) {
    Rebound(p, 0x400, 0x5A0);
  } else {
    Rebound(p, 0x380, 0x500);
  }
  SlamEnd(call, base);
}

// The rise after the rebound: at the apex the fall starts straight down.
// A rise after a rebound, stepped with the frame sound; true on the frame after the apex, which ends the step
// without stepping the animation.
inline bool ApexPassed(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (Rising(p)) {
    call(addr::CurObj_StepAnimationWithSound);
    return false;
  }
  StepOn(p, field::kSubState);
  return true;
}
void SuperThrowRise(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!ApexPassed(call, base)) return;
  p.Set8(kSuperFallPose, 0);
  SetMotion(p, 0, 0, 0, 0x90);
}

// The fall after a rebound: pose `animation`/1 at the first cue (once), pose `animation`/2 on landing.
inline void FallAndLand(Caller& call, uint8_t* base, uint16_t animation, bool pose_taken, void (*take)(const Player&)) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  call(addr::CurObj_StepAnimationWithSound);
  if (!pose_taken && p.U8(field::kCue) != 0) {
    take(p);
    Animate(call, base, animation, 1);
  }
  if (Landed(call, base)) {
    StepOn(p, field::kSubState);
    Animate(call, base, animation, 2);
  }
}
void SuperThrowFallLand(Caller& call, uint8_t* base) {
  FallAndLand(call, base, 0x54, Player(base).U8(kSuperFallPose) != 0,
              [](const Player& p) { p.Set8(kSuperFallPose, 1); });
}

// ---- The leap.

void LeapBegin(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  Animate(call, base, 0x4E, uint8_t(p.U8(kLeapStrength) / 2));
  Sound(call, base, kLeapSound);
}

// The take-off at the first frame without cue: the strength's motion, as for a player facing right.
void LeapTakeOff(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    StepOn(p, field::kSubState);
    p.Set8(kAirborne, 1);
    MotionFromRecord(base, p, GA(kLeapTakeOffs) + 4u * p.U8(kLeapStrength));
    call(addr::CurObj_ClampToGlobalLimit);
  }
  Step(call);
}

// The rise: it moves mirrored for a player facing left (the stored motion stays as facing right) until the
// forward speed is spent.
void LeapRise(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.S16(kVelocityX) < 0) {
    StepOn(p, field::kSubState);
    Animate(call, base, 0x4E, 3);
    return;
  }
  if (p.U8(kFacing) != 0) {
    call(addr::CurObj_ApplyVelocity);
  } else {
    MirrorX(p);
    call(addr::CurObj_ApplyVelocity);
    MirrorX(p);
  }
  call(addr::CurObj_ClampToGlobalLimit);
  Step(call);
}

void LeapLand(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) Step(call);
  call(addr::CurObj_AccelerateAndMove);
  if (!Landed(call, base)) return;
  StepOn(p, field::kSubState);
  p.Set8(kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  Step(call);
}

// ---- The air dive.

void AirDiveBegin(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  p.Set8(kPauseLeft, 0);
  SetMotion(p, 0xB00, 0, 0xFD00, 8);
  if (p.U8(kFacing) == 0) MirrorX(p);
  Arc(base).SetDL(1, 0x50);
  call(addr::Player_SetAnimationFirst);
  Sound(call, base, kLeapSound);
}

// The fall: a hit (the pause left in +0x8C) rebounds; otherwise it sinks at least 0x40 a frame and on landing
// slides forward.
void AirDiveFall(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.U8(kPauseLeft) != 0) {
    call(addr::F14_AirDiveRebound);
    return;
  }
  if (int16_t(p.S16(kVelocityY) + 0x40) > 0) {
    p.Set16(kVelocityY, 0xFFC0);
    p.Set16(kDecelerationY, 0);
  }
  Step(call);
  if (!Landed(call, base)) return;
  StepOn(p, field::kSubState);
  arc.SetDL(1, kSlideSound);
  arc.SetDW(3, 0xA0);
  call(addr::SoundCmd_PlayOnFacingSide);
  SetMotion(p, 0x300, 0x20, 0, 0);
  p.Set8(kAirborne, 0);
  if (p.U8(kFacing) == 0) MirrorX(p);
  p.Set8(kDustCountdown, 3);
  p.Set8(kDustKind, 4);
  Animate(call, base, 0x50, 1);
}

// The slide: it ends when its forward speed is spent; a dust object every 14 frames, kinds 4 and 10 in turn.
inline constexpr uint8_t kDustEvery = 13, kDustA = 4, kDustB = 10;
void AirDiveSlide(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  const int16_t speed = p.S16(kVelocityX);
  if (p.U8(kFacing) == 0 ? speed >= 0 : speed < 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (p.U8(kDustCountdown) != 0) {
    p.Set8(kDustCountdown, uint8_t(p.U8(kDustCountdown) - 1));
    Step(call);
    return;
  }
  p.Set8(kDustCountdown, kDustEvery);
  const uint8_t kind = p.U8(kDustKind);
  p.Set8(kDustKind, kind == kDustA ? kDustB : kDustA);
  Arc(base).SetDB(2, kind);
  call(addr::SpawnObjectType4D);
}

inline constexpr uint8_t kReboundStep = 8;
void AirDiveRebound(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kSubState, kReboundStep);
  if (SecondRuleSet(base)) {
    SetMotion(p, 0x80, 0, 0x80, 0x24);
  } else {
    SetMotion(p, 0x200, 0, 0x5C0, 0x48);
  }
  if (p.U8(kFacing) != 0) MirrorX(p);
  Animate(call, base, 0x50, 2);
}

void AirDiveReboundLand(Caller& call, uint8_t* base) {
  call(addr::CurObj_AccelerateAndMove);
  if (!FallingAndLanded(call, base)) {
    Step(call);
    return;
  }
  call(addr::Player_EnterState4);
}

// ---- The command throw, caught.

void ThrowPoseBegin(Caller& call, uint8_t* base) {
  StepOn(Player(base), field::kSubState);
  Arc(base).SetDL(1, 0x52);
  call(addr::Player_SetAnimationFirst);
}

// The jump at the first frame without cue: the strength's motion, stored for a player facing right.
void ThrowJump(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    StepOn(p, field::kSubState);
    Sound(call, base, kThrowJumpSound);
    p.Set8(kAirborne, 1);
    MotionFromRecord(base, p, GA(kThrowJumps) + 4u * p.U8(kThrowStrength));
    if (p.U8(kFacing) == 0) MirrorX(p);
  }
  Step(call);
}

void ThrowSlam(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, field::kSubState);
  const uint8_t index = uint8_t(p.U8(kThrowStrength) + 8 * p.U8(field::kVersion));
  const uint16_t hit_code = vela::Load16(base, GA(kThrowHitCodes) + index);
  HitPauses(base, p);
  SlamHit(call, base, hit_code, addr::Player_ApplyHitCEntry);
  Rebound(p, 0x380, 0x500);
  SlamEnd(call, base);
}

// The rise after the rebound: at the apex the fall by strength, straight down.
void ThrowRise(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!ApexPassed(call, base)) return;
  p.Set16(kThrowFallPose, 0);
  const uint32_t record = GA(kThrowFalls) + 2u * p.U8(kThrowStrength);
  SetMotion(p, 0, 0, vela::Load16(base, record), vela::Load16(base, record + 2));
}

void ThrowFallLand(Caller& call, uint8_t* base) {
  FallAndLand(call, base, 0x52, Player(base).U16(kThrowFallPose) != 0,
              [](const Player& p) { p.Set16(kThrowFallPose, 1); });
}

// ---- The held pose.

void HoldPoseStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, field::kSubState);
  const int32_t index = int8_t(p.U8(kThrowStrength)) / 2;
  p.Set8(kHoldCounter, vela::Load8(base, GA(kHoldTimes) + uint32_t(index)));
  arc.SetDL(0, 5);
  call(addr::Player_AddSuperMeter);
  Animate(call, base, 0x56, 0);
}

// The cue frame is held for the hold time; the call that ends it takes the next frame at once.
void HoldPoseRun(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kCue) == 0) {
    Step(call);
    return;
  }
  if (!fighters::specials::CountDown(p, kHoldCounter)) return;
  StepOn(p, field::kSubState);
  p.Set16(kFrameTimer, 1);
  Step(call);
}

// ---- The command throw's frame entry and its miss form.

void ThrowRun(Caller& call, uint8_t* base) {
  const Player p(base);
  if (SecondRuleSet(base) && p.U8(kMissed) != 0) {
    call(addr::F14_ThrowMissRun);
    return;
  }
  fighters::DispatchState(call, base, SwitchTable{field::kSubState, kCaughtSteps, 8, Selector::WordKept});
}

// The miss form: while the follow-up window is open a follow-up button may restart the throw caught, which
// ends the frame; otherwise the miss step.
void ThrowMissRun(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(kFollowUpClosed) == 0) {
    call(addr::F14_ThrowMissFollowUp);
    if (Arc(base).FR() != 0) return;
  }
  fighters::DispatchState(call, base, SwitchTable{field::kSubState, kMissSteps, 3, Selector::WordKept});
}

inline constexpr uint16_t kFollowUpButtons = 0x0070;
void ThrowMissFollowUp(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDW(1, kFollowUpButtons);
  call(addr::Player_TestNewPress);
  if (arc.FR() == 0) {
    arc.SetDW(1, kFollowUpButtons);
    call(addr::Player_TestNewRelease);
  }
  call(arc.FR() != 0 ? addr::F14_ThrowMissFollowUpByIndex : addr::F14_ThrowMissCountWindow);
}

// The follow-up check of index +0xAF (4-byte entries), the buttons left in D0.
void ThrowMissFollowUpByIndex(Caller& call, uint8_t* base) {
  arcade::DispatchInTable(call, base, {kFollowUpChecks, 0}, 4 * int32_t(Player(base).U8(kFollowUpIndex)));
}

// A follow-up check: past its count the window closes; its button restarts the throw, any other counts on.
struct FollowUpCheck {
  uint32_t self;
  uint16_t button;
  uint8_t last_count;  // counts past it close the window (0: no such test)
};
inline constexpr FollowUpCheck kFollowUpCheckList[] = {
    {addr::F14_ThrowMissFollowUpLight, 0x10, 0},
    {addr::F14_ThrowMissFollowUpMedium, 0x20, 10},
    {addr::F14_ThrowMissFollowUpHeavy, 0x40, 8},
};
void RunFollowUpCheck(Caller& call, uint8_t* base, const FollowUpCheck& check) {
  if (check.last_count != 0 && Player(base).U8(kFollowUpCount) > check.last_count) {
    call(addr::F14_ThrowMissCloseWindow);
    return;
  }
  call((Arc(base).DW(0) & check.button) != 0 ? addr::F14_ThrowMissRestart : addr::F14_ThrowMissCountWindow);
}

inline constexpr uint8_t kFollowUpFrames = 14;
void ThrowMissCountWindow(Caller& call, uint8_t* base) {
  const Player p(base);
  const uint8_t count = uint8_t(p.U8(kFollowUpCount) + 1);
  p.Set8(kFollowUpCount, count);
  if (count >= kFollowUpFrames) call(addr::F14_ThrowMissCloseWindow);
  fighters::specials::Answer(base, 0);
}

void ThrowMissCloseWindow(uint8_t* base) {
  Player(base).Set8(kFollowUpClosed, 1);
  fighters::specials::Answer(base, 0);
}

// The restart: on the ground, unhurt this frame, nothing else pending and the opponent caught in reach box 3,
// the miss becomes the caught throw from its first step.
void ThrowMissRestart(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  bool allowed = p.U8(kAirborne) == 0 && p.U16(common::kVitality) == p.U16(common::kCommittedVitality) &&
                 p.U8(kStandingStill) == 0 && p.Ram8(fighters::ram::kRoundResult) == 0 &&
                 p.Ram8(kCatchBits) == 0;
  if (allowed) {
    arc.SetDB(0, 3);
    call(addr::GorrathFixMoveHelperHook);
    allowed = arc.FR() != 0;
  }
  if (!allowed) {
    call(addr::F14_ThrowMissCountWindow);
    return;
  }
  p.Set8(kMissed, 0);
  p.Set8(kMissByteA8, 0);
  p.Set8(kMove, 4);
  p.Set8(field::kState, fighters::specials::kSpecialMoveState);
  p.Copy8(kThrowStrength, kFollowUpIndex);
  p.Set8(field::kSpecialStarted, 1);
  p.Set8(kThrowFlag, 1);
  call(addr::Match_BumpEventCounter);
  fighters::specials::CountAction(base);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  fighters::specials::Answer(base, -1);
}

}  // namespace guest::f14_moves

namespace guest {

PUGIL_FIGHTER_ROUTINE(F14_HoldThrowRelease, f14_moves::HoldThrowRelease)
PUGIL_FIGHTER_ROUTINE(F14_FinishOnFrameFlag, f14_moves::FinishOnFrameFlag)
PUGIL_FIGHTER_ROUTINE(F14_HoldThrowRun, f14_moves::HoldThrowRun)
PUGIL_FIGHTER_ROUTINE(F14_SuperThrowFlash, f14_moves::SuperThrowFlash)
PUGIL_FIGHTER_ROUTINE(F14_SuperThrowCatch, f14_moves::SuperThrowCatch)
PUGIL_FIGHTER_ROUTINE(F14_SuperThrowFallLand, f14_moves::SuperThrowFallLand)
PUGIL_FIGHTER_ROUTINE(F14_SuperThrowHop, f14_moves::SuperThrowHop)
PUGIL_FIGHTER_ROUTINE(F14_SuperThrowHopRise, f14_moves::SuperThrowHopRise)
PUGIL_FIGHTER_ROUTINE(F14_SuperThrowHopFall, f14_moves::SuperThrowHopFall)
PUGIL_FIGHTER_ROUTINE(F14_SuperThrowSlam, f14_moves::SuperThrowSlam)
PUGIL_FIGHTER_ROUTINE(F14_LeapBegin, f14_moves::LeapBegin)
PUGIL_FIGHTER_ROUTINE(F14_LeapLand, f14_moves::LeapLand)
PUGIL_FIGHTER_ROUTINE(F14_AirDiveBegin, f14_moves::AirDiveBegin)
PUGIL_FIGHTER_ROUTINE(F14_AirDiveSlide, f14_moves::AirDiveSlide)
PUGIL_FIGHTER_ROUTINE(F14_AirDiveRebound, f14_moves::AirDiveRebound)
PUGIL_FIGHTER_ROUTINE(F14_AirDiveReboundLand, f14_moves::AirDiveReboundLand)
PUGIL_FIGHTER_ROUTINE(F14_ThrowPoseBegin, f14_moves::ThrowPoseBegin)
PUGIL_FIGHTER_ROUTINE(F14_ThrowJump, f14_moves::ThrowJump)
PUGIL_FIGHTER_ROUTINE(F14_ThrowFallLand, f14_moves::ThrowFallLand)
PUGIL_FIGHTER_ROUTINE(F14_ThrowSlam, f14_moves::ThrowSlam)
PUGIL_FIGHTER_LEAF(F14_ThrowMissCloseWindow, f14_moves::ThrowMissCloseWindow)
PUGIL_FIGHTER_ROUTINE(F14_HoldPoseStart, f14_moves::HoldPoseStart)
PUGIL_FIGHTER_ROUTINE(F14_HoldPoseRun, f14_moves::HoldPoseRun)
PUGIL_FIGHTER_ROUTINE(F14_HoldThrowStart, f14_moves::HoldThrowStart)
PUGIL_FIGHTER_ROUTINE(F14_SuperThrowRise, f14_moves::SuperThrowRise)
PUGIL_FIGHTER_ROUTINE(F14_SuperThrowHopStart, f14_moves::SuperThrowHopStart)
PUGIL_FIGHTER_ROUTINE(F14_LeapTakeOff, f14_moves::LeapTakeOff)
PUGIL_FIGHTER_ROUTINE(F14_LeapRise, f14_moves::LeapRise)
PUGIL_FIGHTER_ROUTINE(F14_AirDiveFall, f14_moves::AirDiveFall)
PUGIL_FIGHTER_ROUTINE(F14_ThrowRise, f14_moves::ThrowRise)
PUGIL_FIGHTER_ROUTINE(F14_ThrowMissCountWindow, f14_moves::ThrowMissCountWindow)
PUGIL_FIGHTER_ROUTINE(F14_ThrowMissRestart, f14_moves::ThrowMissRestart)
PUGIL_FIGHTER_MEMBER(F14_ThrowMissFollowUpLight, f14_moves::kFollowUpCheckList, 0, f14_moves::RunFollowUpCheck)
PUGIL_FIGHTER_MEMBER(F14_ThrowMissFollowUpMedium, f14_moves::kFollowUpCheckList, 1, f14_moves::RunFollowUpCheck)
PUGIL_FIGHTER_MEMBER(F14_ThrowMissFollowUpHeavy, f14_moves::kFollowUpCheckList, 2, f14_moves::RunFollowUpCheck)
PUGIL_FIGHTER_ROUTINE(F14_ThrowMissFollowUpByIndex, f14_moves::ThrowMissFollowUpByIndex)
PUGIL_FIGHTER_ROUTINE(F14_ThrowMissFollowUp, f14_moves::ThrowMissFollowUp)
PUGIL_FIGHTER_ROUTINE(F14_ThrowMissRun, f14_moves::ThrowMissRun)
PUGIL_FIGHTER_ROUTINE(F14_ThrowRun, f14_moves::ThrowRun)
PUGIL_FIGHTER_ROUTINE(F14_SpecialMoveRun, f14_moves::SpecialMoveRun)

}  // namespace guest
