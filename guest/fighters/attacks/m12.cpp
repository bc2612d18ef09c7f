// Module 12: the attack program of fighter 13: its attack state, attack selection, chain step, generic
// steps and switches; the standing and jump attacks with the two hold throws; the plain and super throw
// slams; the diving air attack the player core starts from the jump, and the leaping attack.
#include "guest/fighters/attacks/m12.h"

namespace guest {

namespace m12 {

using namespace attacks;
using fighters::Advance;

// Player bytes of the module besides the frame's (offsets from A6).
namespace own {
// This long covers 0x80 to 0x83, so it shares its bytes with kChainAdvances (0x81) and kChainMask
// (0x83): storing a hold record overwrites both.
inline constexpr uint32_t kHoldRecord = 0x80;  // long: the hold record in use
inline constexpr uint32_t kChainAdvances = 0x81, kChainMask = 0x83, kFreezeFlag = 0x88;
inline constexpr uint32_t kSlideEffectWait = 0x84, kSlideEffectVariant = 0x85;
inline constexpr uint32_t kDropPoseB = 0x86, kDropPoseA = 0x87, kRebound = 0xB0;
inline constexpr uint32_t kHitCount = 0x150, kOpponentHeld = 0x1F5;  // the second of the opponent
// kFlashOver is written both in the player and, through OpponentField, in the opponent at the same
// offset.
inline constexpr uint32_t kSlamMarkA = 0x28F, kSlamMarkB = 0x290, kFlashOver = 0x2B5, kGrabbed = 0x2BF;
inline constexpr uint32_t kHoldTime = 0x1A;
}  // namespace own

inline constexpr uint32_t kPunchAnimation = 66, kKickAnimation = 68, kJumpPunch = 74, kJumpKick = 76;
inline constexpr uint32_t kLeapAnimation = 78, kDiveAnimation = 80, kThrowAnimation = 82, kSuperAnimation = 84;
inline constexpr uint8_t kDiveKind = 4;
inline constexpr uint32_t kLeapSound = 0x0170009A;  // 154/368
inline constexpr int16_t kSparkX = -38;             // for facing 0

inline void Step(Caller& call) { call(addr::CurObj_StepAnimation); }
inline void Move(Caller& call) { call(addr::CurObj_AccelerateAndMove); }
// The cue is used in both directions: some steps act once it is non-zero (M12_GrabOnEvent,
// SlamDrop), others wait while it is set and act once it is zero (SlamLaunch, M12_LeapLaunch).
// Check the sense before changing a test.
inline bool Marked(const Player& p) { return p.U8(field::kCue) != 0; }
inline void Reset(Caller& call) { call(addr::CurObj_ResetByFrameFlag); }
// Gives a guest address, not a value, so the result goes to vela::Load8 or vela::Store8 and not to
// the Player accessors.
inline uint32_t OpponentField(const Player& p, uint32_t offset) { return p.Opponent() + offset; }

// ---- Attack state, selection, chain step and the generic steps.

// The attack state stands where entry 13 (fighter 13's selector) of the attack state's per-fighter table says.
void M12_AttackState(Caller& call, uint8_t* base) {
  // While the freeze byte is non-zero just the freeze count runs. No step is dispatched, so
  // sub-state, motion and animation stay where they are until the count is over.
  if (Player(base).U8(field::kHitFreeze) != 0) {
    CountFreezeDown(base, FreezeGate{FreezeMark::One, own::kFreezeFlag});
    return;
  }
  M12_DispatchByPosture(call, base);
}
PUGIL_FIGHTER_PLACED(M12_AttackState, M12_AttackState)

void M12_DispatchByPosture(Caller& call, uint8_t* base) {
  // A non-zero special kind takes precedence over the posture, so a special move goes on through
  // its own switch whatever posture the player is in.
  if (Player(base).U8(field::kSpecialKind) != 0) {
    M12_DispatchSpecialKind(call, base);
    return;
  }
  DispatchState(call, base, kDispatchByPosture);
}

// Plays the attack and, on a marked frame, may chain into another one. The ending is tested before
// the step, so an attack already showing its last frame ends without a chain.
void M12_ChainStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (LastFrameOnShow(p)) {
    Reset(call);
    return;
  }
  const bool chance = (p.U8(field::kFinishClearB) & p.U8(own::kChainMask)) != 0 && Marked(p);
  // The random choice is asked for only when the mask and the cue both allow a chain; reordering
  // the tests would call it on frames that cannot chain.
  if (!chance || !fighters::Asks(call, arc, addr::Player_RandomChoice)) {
    Step(call);
    return;
  }
  // With kChainAdvances set, the chain moves two sub-states on, for example from 2 to 4; otherwise
  // it starts over at 0. The value is stored before the guard test and the dispatch below, so the
  // new step already runs in this call when no guard intervenes.
  p.Set8(field::kSubState, p.U8(own::kChainAdvances) != 0 ? uint8_t(p.U8(field::kSubState) + 2) : 0);
  if (fighters::Asks(call, arc, addr::Player_UpdateGuardState)) {
    call(addr::CurObj_DispatchByte127B);
    return;
  }
  M12_DispatchByPosture(call, base);
}

// Tests for the last frame before stepping, so the last frame stays on show for a call before the
// reset. M12_StepThenEndAir steps first and can end in the same call that reaches it.
void M12_StepUntilEndClearAir(Caller& call, uint8_t* base) {
  const Player p(base);
  if (LastFrameOnShow(p)) {
    Reset(call);
    return;
  }
  // The frame word acts as a one-time signal to clear the airborne byte. It is zeroed along with
  // it, so the same signal is not taken again at the next call.
  if (p.U16(field::kFrameWord) != 0) {
    p.Set8(kAirborne, 0);
    p.Set16(field::kFrameWord, 0);
  }
  Step(call);
}

void M12_StepThenEndAir(Caller& call, uint8_t* base) {
  const Player p(base);
  Step(call);
  if (!LastFrameOnShow(p)) return;
  ClearMoveFlags(p);
  Reset(call);
}

// These wrappers differ only in the switch table they hand to DispatchState; they give each table
// the plain routine signature, so a switch can be called like any other step.
void M12_StepsA(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsA); }
void M12_StepsB(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsB); }
void M12_StepsC(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsC); }
void M12_StepsD(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsD); }
void M12_StepsE(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsE); }
void M12_DispatchBySubSubA(Caller& call, uint8_t* base) { DispatchState(call, base, kDispatchBySubSubA); }
void M12_DispatchBySubSubB(Caller& call, uint8_t* base) { DispatchState(call, base, kDispatchBySubSubB); }
void M12_StepsF(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsF); }
void M12_StepsG(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsG); }
void M12_StepsH(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsH); }
void M12_StepsI(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsI); }
void M12_StepsJ(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsJ); }
void M12_DispatchByStrengthA(Caller& call, uint8_t* base) { DispatchState(call, base, kDispatchByStrengthA); }
void M12_DispatchByStrengthB(Caller& call, uint8_t* base) { DispatchState(call, base, kDispatchByStrengthB); }
void M12_StepsK(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsK); }
void M12_DispatchByKindA(Caller& call, uint8_t* base) { DispatchState(call, base, kDispatchByKindA); }
void M12_DispatchByKindB(Caller& call, uint8_t* base) { DispatchState(call, base, kDispatchByKindB); }
void M12_DispatchSpecialKind(Caller& call, uint8_t* base) { DispatchState(call, base, kDispatchSpecialKind); }
void M12_DispatchByStrengthC(Caller& call, uint8_t* base) { DispatchState(call, base, kDispatchByStrengthC); }
void M12_StepsL(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsL); }
void M12_StepsM(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsM); }
void M12_StepsN(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsN); }
void M12_StepsO(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsO); }
void M12_DispatchByKindNoResult(Caller& call, uint8_t* base) {
  DispatchState(call, base, kDispatchByKindNoResult);
  Arc arc(base);
  // D0 is cleared after the dispatch, so whatever the chosen handler left there is replaced by
  // zero for the caller.
  arc.SetDL(0, 0);
  arc.SetFR(0);
}
void M12_StepsP(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsP); }
void M12_StepsQ(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsQ); }
void M12_StepsR(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsR); }
void M12_StepsS(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsS); }
void M12_StepsT(Caller& call, uint8_t* base) { DispatchState(call, base, kStepsT); }

// ---- Normal attacks, jump attacks and hold throws.

// A standing attack: a close move tried first by some, then the sub-index by distance (or by the throw
// flag), the animation and the strength sound.
struct StandingAttack {
  // When set, CatchForThrow is tried with reach and close_sub_index, and close_move runs in place
  // of the normal attack if it succeeds. The rows without a close move hold a null close_move, so
  // this flag must stay false for them.
  bool tries_close;
  uint32_t reach;
  uint8_t close_sub_index;
  Routine* close_move;
  uint32_t animation;
  uint8_t near, far;
  uint16_t threshold;  // 0: near when the throw flag is set
  uint32_t sound;
};
// The order is fixed by the indices 0 to 5 that the M12_Punch and M12_Kick routines below pass.
// For the medium punch, a threshold of 48 chooses between sub-index 2 (near) and 3 (far), and 6
// belongs to its close move.
inline constexpr StandingAttack kStandingAttacks[] = {
    {false, 0, 0, nullptr, kPunchAnimation, 0, 1, 0, 0},                 // light punch
    {true, 0, 6, M12_CloseEntry, kPunchAnimation, 2, 3, 48, 1},          // medium punch
    {true, 1, 7, M12_HoldThrowStart, kPunchAnimation, 4, 5, 40, 2},      // heavy punch
    {false, 0, 0, nullptr, kKickAnimation, 0, 1, 40, 0},                 // light kick
    {false, 0, 0, nullptr, kKickAnimation, 2, 3, 40, 1},                 // medium kick
    {true, 2, 6, M12_HoldThrowStart, kKickAnimation, 4, 5, 72, 2},       // heavy kick
};
void RunStandingAttack(Caller& call, uint8_t* base, const StandingAttack& attack) {
  const Player p(base);
  // The catch comes before Advance because both close moves advance the sub-state themselves;
  // advancing here first would skip a step.
  if (attack.tries_close && CatchForThrow(call, base, attack.reach, attack.close_sub_index)) {
    attack.close_move(call, base);
    return;
  }
  Advance(p, field::kSubState);
  if (attack.threshold != 0) {
    StartByDistance(call, base, attack.animation, attack.near, attack.far, attack.threshold, attack.sound);
    return;
  }
  // Reached with a threshold of 0, which in the table is the light punch alone: the throw flag
  // picks near, its absence far, and distance plays no part.
  p.Set8(field::kSubIndex, p.U8(field::kThrowFlag) != 0 ? attack.near : attack.far);
  StartAnimation(call, base, attack.animation);
  StrengthSound(call, base, attack.sound);
}
void M12_PunchLight(Caller& call, uint8_t* base) { RunStandingAttack(call, base, kStandingAttacks[0]); }
void M12_PunchMedium(Caller& call, uint8_t* base) { RunStandingAttack(call, base, kStandingAttacks[1]); }
void M12_PunchHeavy(Caller& call, uint8_t* base) { RunStandingAttack(call, base, kStandingAttacks[2]); }
void M12_KickLight(Caller& call, uint8_t* base) { RunStandingAttack(call, base, kStandingAttacks[3]); }
void M12_KickMedium(Caller& call, uint8_t* base) { RunStandingAttack(call, base, kStandingAttacks[4]); }
void M12_KickHeavy(Caller& call, uint8_t* base) { RunStandingAttack(call, base, kStandingAttacks[5]); }

// Sets no sub-index and plays no strength sound. RunStandingAttack has already passed the close
// sub-index, 6, to CatchForThrow.
void M12_CloseEntry(Caller& call, uint8_t* base) {
  Advance(Player(base), field::kSubState);
  StartAnimation(call, base, kPunchAnimation);
}

// A jump punch: the sub-index by the sideways motion (and, moving, by the throw flag), the animation, then
// the strength sound, which leaves the strength in D0.
struct JumpPunch {
  uint8_t still, moving, moving_with_flag;
  uint32_t sound;
};
// Rows run light, medium, heavy. The light punch uses 3 for both moving cases, so the throw flag
// makes no difference to it; a moving medium punch gets 7 without the flag and 4 with it.
inline constexpr JumpPunch kJumpPunches[] = {{0, 3, 3, 0}, {1, 7, 4, 1}, {2, 5, 6, 2}};
void RunJumpPunch(Caller& call, uint8_t* base, const JumpPunch& punch) {
  const Player p(base);
  uint8_t sub_index = punch.still;
  // The velocity is compared with zero as a raw word, so motion to either side counts as moving.
  if (p.U16(field::kVelocityX) != 0) sub_index = p.U8(field::kThrowFlag) != 0 ? punch.moving_with_flag : punch.moving;
  p.Set8(field::kSubIndex, sub_index);
  StartAnimation(call, base, kJumpPunch);
  StrengthSound(call, base, punch.sound);
}
void M12_JumpPunchLight(Caller& call, uint8_t* base) { RunJumpPunch(call, base, kJumpPunches[0]); }
void M12_JumpPunchMedium(Caller& call, uint8_t* base) { RunJumpPunch(call, base, kJumpPunches[1]); }
void M12_JumpPunchHeavy(Caller& call, uint8_t* base) { RunJumpPunch(call, base, kJumpPunches[2]); }

void M12_JumpKick(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kSubIndex, StrengthIndex(p));
  StrengthSound(call, base, StrengthIndex(p));
  // Adds 3 to the pose for a moving jump: strength index 1 gives pose 1 when still and 4 when
  // moving. The sub-index stored above is the strength alone.
  const uint8_t moving = p.U16(field::kVelocityX) != 0 ? 3 : 0;
  Animate(call, base, kJumpKick, uint8_t(p.U8(field::kSubIndex) + moving));
  Answer(arc, 0);
}

// The hold record: the hold length's low byte, the player's and the opponent's timer bases, the held hit.
namespace hold {
// Byte offsets in guest memory. The fields up to kSparkY are words and kSound is a long; the
// length is read as a single byte at offset 1, the low half of a big-endian word.
inline constexpr uint32_t kLength = 0, kPlayerTimer = 2, kOpponentTimer = 4, kDamage = 8, kSpark = 10;
inline constexpr uint32_t kSparkX = 12, kSparkY = 14, kSound = 16;
inline constexpr uint16_t kPlayerTimerBase = 12;
}  // namespace hold

// Shared by the heavy punch and the heavy kick, told apart by the kind byte. It stores the
// record's address for the later steps, sets both timers and runs the first hold step in the same
// call, so the hold time is already counted once on the starting frame.
void M12_HoldThrowStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  const bool punch = p.U8(field::kKind) == kPunch;
  const uint32_t record = GA(punch ? kPunchHold : kKickHold);
  p.Set32(own::kHoldRecord, record);
  StartAnimation(call, base, punch ? kPunchAnimation : kKickAnimation);
  p.Set8(own::kHoldTime, vela::Load8(base, record + hold::kLength + 1));
  // Each register is loaded directly before the call that takes it, since the opponent's timer
  // call may change D0 and D1 before the player's timer is set.
  arc.SetDW(0, vela::Load16(base, record + hold::kOpponentTimer));
  call(addr::Opponent_SetRandomTimer);
  arc.SetDW(1, vela::Load16(base, record + hold::kPlayerTimer));
  arc.SetDW(0, hold::kPlayerTimerBase);
  call(addr::CurObj_SetRandomTimer);
  M12_HoldThrowStep(call, base);
}

void M12_HoldThrowStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const bool punch = p.U8(field::kKind) == kPunch;
  // The hold ends when its time has run out or when the opponent's own count says so. On a
  // time-out the opponent's count is not run at all.
  const bool release = CountDown(p, own::kHoldTime) == 0 || fighters::Asks(call, arc, addr::Opponent_CountDownWord7C);
  if (release) {
    // The kick hold ends here, with the opponent put into the held state and the attack reset. The
    // punch hold goes on to a further sub-state with pose 8.
    if (!punch) {
      arc.SetDB(1, p.U8(field::kFacing));
      call(addr::Opponent_EnterHeldState);
      Reset(call);
      return;
    }
    Advance(p, field::kSubState);
    Animate(call, base, kPunchAnimation, 8);
    return;
  }
  // When the player's count answers yes, the current animation frame is left with one tick, so the
  // hold animation and its marked hits come round sooner.
  if (fighters::Asks(call, arc, addr::CurObj_CountDownWord7C)) p.Set16(fighters::field::kFrameTimer, 1);
  if (Marked(p)) {
    // Clearing the cue makes a marked frame deal one hit; left set, it would hit again on every
    // call while that frame is on show.
    p.Set8(field::kCue, 0);
    const uint32_t record = vela::Load32(base, p.at() + own::kHoldRecord);
    arc.SetDW(2, vela::Load16(base, record + hold::kDamage));
    arc.SetDW(3, vela::Load16(base, record + hold::kSpark));
    const int16_t x = int16_t(vela::Load16(base, record + hold::kSparkX));
    // The record's X offset is stored for facing 0 and negated for facing 1: 20 becomes -20,
    // passed as the word 0xFFEC.
    arc.SetDW(4, uint16_t(p.U8(field::kFacing) == 1 ? -x : x));
    arc.SetDW(5, vela::Load16(base, record + hold::kSparkY));
    arc.SetDL(6, vela::Load32(base, record + hold::kSound));
    // A yes from the held hit ends the attack at once, without the extra punch sound or another
    // animation step.
    if (fighters::Asks(call, arc, addr::Player_ApplyHeldHit)) {
      Reset(call);
      return;
    }
    if (punch) PlayPair(call, base, 0x0172009C);
  }
  Step(call);
}

// ---- Throw slams.

inline void StepWithSound(Caller& call) { call(addr::CurObj_StepAnimationWithSound); }

// The reach test `test` of record `record`; out of reach the attack ends. Whether the opponent is in reach.
bool InReachOrReset(Caller& call, uint8_t* base, uint32_t test, uint32_t record) {
  Arc arc(base);
  arc.SetDL(0, record);
  if (fighters::Asks(call, arc, test)) return true;
  Reset(call);
  return false;
}

void M12_SuperThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  // The reach test comes before any change, so a miss starts no super move and sets neither the
  // wait nor the grabbed byte.
  if (!InReachOrReset(call, base, addr::Player_ReachCheckIfAllowed, 4)) return;
  Advance(p, field::kSubState);
  p.Set8(kSuperWait, 1);
  p.Set8(own::kGrabbed, 1);
  call(addr::Player_StartSuperMove);
  Animate(call, base, kSuperAnimation, 0);
  M12_SuperFlashWait(call, base);
}

// Also called directly by M12_SuperThrowStart. While the flash byte is non-zero it returns without
// stepping, so the opening pose stands still; afterwards it clears the wait byte and marks the
// flash as over for both fighters.
void M12_SuperFlashWait(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(kSuperFlash) != 0) return;
  Advance(p, field::kSubState);
  p.Set8(kSuperWait, 0);
  arc.SetDL(0, 4);
  // M12_ThrowStart uses this same routine as its reach test. Here the answer is not read, and the
  // sub-state has already advanced.
  call(addr::GorrathFixMoveHelperHook);
  vela::Store8(base, OpponentField(p, own::kFlashOver), 1);
  p.Set8(own::kFlashOver, 1);
  Step(call);
}

void M12_ThrowStart(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!InReachOrReset(call, base, addr::GorrathFixMoveHelperHook, 3)) return;
  Advance(p, field::kSubState);
  p.Set8(own::kGrabbed, 1);
  AddSuperMeter(call, base, 20);
  // The opponent's held byte set here is the one Release clears later.
  vela::Store8(base, OpponentField(p, own::kOpponentHeld), 1);
  AnimateFirst(call, base, kThrowAnimation);
}

void M12_GrabOnEvent(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (!Marked(p)) {
    Step(call);
    return;
  }
  Advance(p, field::kSubState);
  arc.SetDB(1, p.U8(field::kFacing));
  // The cue is left set and the animation is not stepped on this call, so a following step that
  // waits for the cue to drop does not act on the same frame.
  call(addr::Opponent_EnterHeldState);
}

// The two slams: their animation, drop-pose flag and launch and apex values (a table by strength, or fixed).
struct Slam {
  // drop_pose is the offset of a player byte, not a pose number; it remembers whether SlamDrop has
  // already changed the pose.
  uint32_t animation, drop_pose;
  uint32_t launches;  // 0: the fixed launch
  uint32_t apex_falls;  // 0: the fixed fall
};
inline constexpr Slam kSlamA{kSuperAnimation, own::kDropPoseA, 0, 0};
inline constexpr Slam kSlamB{kThrowAnimation, own::kDropPoseB, kSlamLaunches, kSlamApexFalls};

// Waits on the ground while the frame is marked and takes off on the first call that finds the cue
// zero.
void SlamLaunch(Caller& call, uint8_t* base, const Slam& slam) {
  const Player p(base);
  if (!Marked(p)) {
    Advance(p, field::kSubState);
    PlayPair(call, base, 0x0171009B);
    p.Set8(kAirborne, 1);
    if (slam.launches != 0) {
      LoadStrengthMotion(base, p, slam.launches);
    } else {
      SetMotion(p, 256, 0, 1792, 40);
    }
    // The launch values carry no facing of their own, so FaceX has to come after either way of
    // loading them.
    FaceX(p);
  }
  Step(call);
}
void M12_SlamLaunchA(Caller& call, uint8_t* base) { SlamLaunch(call, base, kSlamA); }
void M12_SlamLaunchB(Caller& call, uint8_t* base) { SlamLaunch(call, base, kSlamB); }

// Rises until the motion turns to falling, then replaces it with the drop. Both X values are
// zeroed, so the drop goes straight down.
void SlamApex(Caller& call, uint8_t* base, const Slam& slam) {
  const Player p(base);
  Move(call);
  if (!Falling(p)) {
    StepWithSound(call);
    return;
  }
  Advance(p, field::kSubState);
  // Re-arms the one-time pose change in SlamDrop.
  p.Set8(slam.drop_pose, 0);
  if (slam.apex_falls != 0) {
    // A fall record is two words, the Y velocity and then the Y deceleration. The record is picked
    // with twice the strength byte, so a strength byte of 2 passes 4.
    const uint32_t fall = StrengthRecord(slam.apex_falls, 2 * int32_t(p.U8(field::kStrength)));
    p.Set16(field::kVelocityY, vela::Load16(base, fall));
    p.Set16(field::kDecelerationY, vela::Load16(base, fall + 2));
  } else {
    p.Set16(field::kVelocityY, 0);
    p.Set16(field::kDecelerationY, 144);
  }
  p.Set16(field::kVelocityX, 0);
  p.Set16(field::kDecelerationX, 0);
}
void M12_SlamApexA(Caller& call, uint8_t* base) { SlamApex(call, base, kSlamA); }
void M12_SlamApexB(Caller& call, uint8_t* base) { SlamApex(call, base, kSlamB); }

void SlamDrop(Caller& call, uint8_t* base, const Slam& slam) {
  const Player p(base);
  Move(call);
  StepWithSound(call);
  // The byte lets the falling pose start once; without it each call on a marked frame would
  // restart the animation. If the landing comes on the same call, pose 2 below replaces pose 1.
  if (p.U8(slam.drop_pose) == 0 && Marked(p)) {
    p.Set8(slam.drop_pose, 1);
    Animate(call, base, slam.animation, 1);
  }
  if (!Landed(call, base)) return;
  Advance(p, field::kSubState);
  Animate(call, base, slam.animation, 2);
}
void M12_SlamDropA(Caller& call, uint8_t* base) { SlamDrop(call, base, kSlamA); }
void M12_SlamDropB(Caller& call, uint8_t* base) { SlamDrop(call, base, kSlamB); }

// The hop back after a slam's hit, away from the side of the hit spark; the frame word cleared.
void HopBack(const Player& p) {
  SetMotion(p, 896, 0, 1280, 72);
  FaceXBackward(p);
  p.Set16(field::kFrameWord, 0);
}

// The impact's hit registers: the opponent's reaction 14 towards the facing and the spark and sound.
void ImpactRegisters(uint8_t* base, const Player& p, uint8_t damage) {
  Arc arc(base);
  arc.SetDL(0, 14);
  arc.SetDB(1, p.U8(field::kFacing));
  SetHitSpark(base, damage, kSparkKind, kSparkX, 0, kHitSound);
}

void M12_SlamImpactA(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  p.Set8(own::kHitCount, 0xFF);
  SetHitSpark(base, 15, kSparkKind, kSparkX, 0, kHitSound);
  call(addr::Player_ApplyHitDEntry);
  // Written after the hit call, so the value 8 stands whatever that call left in the byte.
  // M12_AttackState then holds the attack until it has been counted down.
  p.Set8(field::kHitFreeze, 8);
  call(addr::SpawnObjectType36);
}

void M12_SlamImpactB(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  FreezeBoth(base, p);
  ImpactRegisters(base, p, 0xCD);
  p.Set8(own::kSlamMarkA, 1);
  p.Set8(own::kSlamMarkB, 1);
  call(addr::Player_ApplyHitCEntryB);
  // Undoes the opponent's mark from M12_SuperFlashWait once the hit has been applied.
  vela::Store8(base, OpponentField(p, own::kFlashOver), 0);
  HopBack(p);
  call(addr::SpawnObjectType36);
}

void M12_SlamImpactByStrength(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  FreezeBoth(base, p);
  ImpactRegisters(base, p, 0);
  // The hit value from the strength table goes into D2 after ImpactRegisters, so the damage of 0
  // given there does not stand.
  arc.SetDW(2, StrengthWord(base, p, kSlamHitValues));
  call(addr::Player_ApplyHitCEntry);
  HopBack(p);
  call(addr::SpawnObjectType36);
}

// A release: the opponent's held byte cleared, the throw's release pose.
void Release(Caller& call, uint8_t* base, uint32_t animation, uint8_t sub_index) {
  const Player p(base);
  Advance(p, field::kSubState);
  vela::Store8(base, OpponentField(p, own::kOpponentHeld), 0);
  Animate(call, base, animation, sub_index);
}
void M12_ReleaseA(Caller& call, uint8_t* base) { Release(call, base, kSuperAnimation, 4); }
void M12_ReleaseB(Caller& call, uint8_t* base) {
  Release(call, base, kThrowAnimation, 3);
  // The fall starts in the same call as the release pose, using the motion HopBack left in the
  // player.
  call(addr::M12_FallUntilLanding);
}

// The fall to the landing with the motion its caller set: a marked frame is held; on landing the sub-state
// advances, the next frame starts at once and the landing sound plays.
void FallUntilLanding(Caller& call, uint8_t* base) {
  const Player p(base);
  // A marked frame stops the animation but not the motion: Move still runs, and the landing
  // releases the pose through AdvanceFrameNow.
  if (!Marked(p)) Step(call);
  Move(call);
  // Landing counts only while falling, so a hop that starts at ground height is not taken as
  // landed while it is still rising.
  if (!FallingAndLanded(call, base)) return;
  Advance(p, field::kSubState);
  AdvanceFrameNow(call, base);
  call(addr::SoundCmd_PlayCommonSound);
}

// ---- Diving air attack and leaping attack.

// The dive from the jump: airborne, high enough for the distance, rising or at the top, facing the opponent.
inline constexpr uint16_t kDiveLowest = 56;
// The height needed grows with distance and the bounds are exclusive: at a distance of 63 the
// limit is 56, at 64 it is 72. The caller asks for strictly more, so at a distance of 100 a height
// of 72 fails and 73 passes.
uint16_t DiveMinimumHeight(uint16_t distance) {
  if (distance < 64) return 56;
  if (distance < 128) return 72;
  if (distance < 192) return 88;
  return 104;
}
void AirDiveCheck(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint16_t height = p.U16(field::kHeight);
  const bool dives = p.U8(kAirborne) != 0 && height >= kDiveLowest && !Falling(p) &&
                     p.U8(field::kSideByte) == p.U8(field::kFacing) &&
                     height > DiveMinimumHeight(p.U16(field::kDistance));
  if (!dives) {
    Answer(arc, 0);
    return;
  }
  p.Set8(own::kRebound, 0);
  EnterSpecialKind(base, kDiveKind);
}

void M12_DiveStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  AddSuperMeter(call, base, 8);
  // M12_DiveFlight reads this byte on every call, so a value left from an earlier dive would turn
  // the new one into a rebound at once.
  p.Set8(own::kRebound, 0);
  SetMotion(p, 2816, 0, uint16_t(-768), 8);
  FaceX(p);
  AnimateFirst(call, base, kDiveAnimation);
  PlayPair(call, base, kLeapSound);
}

void M12_DiveFlight(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Move(call);
  if (p.U8(own::kRebound) != 0) {
    M12_DiveRebound(call, base);
    return;
  }
  // Keeps the Y velocity at -64 or below, so the dive goes on descending. A velocity of -32 gives
  // 32, is above zero and is replaced by -64 with no deceleration; -100 gives -36 and stays.
  if (int16_t(p.U16(field::kVelocityY) + 64) > 0) {
    p.Set16(field::kVelocityY, uint16_t(-64));
    p.Set16(field::kDecelerationY, 0);
  }
  Step(call);
  if (!Landed(call, base)) return;
  Advance(p, field::kSubState);
  p.Set8(kAirborne, 0);
  p.Set8(kMoveFlag213, 0);
  // Turns the landing into a ground slide. Losing 32 a tick, a speed of 768 lasts about 24 ticks,
  // after which M12_DiveSlide ends the attack.
  SetMotion(p, 768, 32, 0, 0);
  FaceX(p);
  p.Set8(own::kSlideEffectWait, 3);
  p.Set8(own::kSlideEffectVariant, 4);
  Animate(call, base, kDiveAnimation, 1);
  arc.SetDL(1, 0x01A30195);
  arc.SetDW(3, 160);
  call(addr::SoundCmd_PlayOnFacingSide);
}

void M12_DiveRebound(Caller& call, uint8_t* base) {
  const Player p(base);
  // Sets the sub-state outright instead of advancing, leaving the order of flight and slide. The
  // motion depends on the rule set: without a rise when it is on, a higher and faster hop back
  // when it is off.
  p.Set8(field::kSubState, 8);
  if (RuleSet(base)) {
    SetMotion(p, 128, 0, 0, 36);
  } else {
    SetMotion(p, 512, 0, 1472, 72);
  }
  FaceXBackward(p);
  Animate(call, base, kDiveAnimation, 2);
}

void M12_FallToLandingState(Caller& call, uint8_t* base) {
  Move(call);
  if (!FallingAndLanded(call, base)) {
    Step(call);
    return;
  }
  ClearMoveFlags(Player(base));
  call(addr::Player_EnterState4Sub4);
}

void M12_DiveSlide(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Move(call);
  if (MotionRunOut(p)) {
    ClearMoveFlags(p);
    Reset(call);
    return;
  }
  if (p.U8(own::kSlideEffectWait) != 0) {
    CountDown(p, own::kSlideEffectWait);
    Step(call);
    return;
  }
  // The first effect follows a wait of 3, later ones a wait of 13. The variant flips between 4 and
  // 10: the landing stores 4, so the first effect uses 4, the next 10. The animation is not
  // stepped on a call that spawns one.
  p.Set8(own::kSlideEffectWait, 13);
  const uint8_t variant = p.U8(own::kSlideEffectVariant);
  p.Set8(own::kSlideEffectVariant, variant != 4 ? 4 : 10);
  arc.SetDB(2, variant);
  call(addr::SpawnObjectType4D);
}

void M12_LeapStart(Caller& call, uint8_t* base) {
  const Player p(base);
  Advance(p, field::kSubState);
  AddSuperMeter(call, base, 6);
  Animate(call, base, kLeapAnimation, StrengthIndex(p));
  PlayPair(call, base, kLeapSound);
  // The launch test runs in the starting call, so the leap leaves the ground at once unless the
  // first frame is marked.
  M12_LeapLaunch(call, base);
}

void M12_LeapLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (!Marked(p)) {
    Advance(p, field::kSubState);
    p.Set8(kAirborne, 1);
    // FaceX is not applied here: the X velocity stays free of facing because M12_LeapGlide tests
    // its sign and turns it itself.
    LoadStrengthMotion(base, p, kLeapLaunches);
  }
  Step(call);
}

void M12_LeapGlide(Caller& call, uint8_t* base) {
  const Player p(base);
  // The stored velocity is positive on the way forward for both facings, so a negative value means
  // it has run out. Zero still counts as gliding.
  if (p.S16(field::kVelocityX) < 0) {
    Advance(p, field::kSubState);
    Animate(call, base, kLeapAnimation, 3);
    return;
  }
  const bool facing0 = p.U8(field::kFacing) == 0;
  // The velocity is flipped just for the move and flipped back, so the sign test above works the
  // same for facing 0 as for the other side.
  if (facing0) FlipX(p);
  call(addr::CurObj_ApplyVelocity);
  if (facing0) FlipX(p);
  Step(call);
}

void M12_LeapDrop(Caller& call, uint8_t* base) {
  const Player p(base);
  // While the frame is marked the animation alone runs, without a move, so the fighter hangs in
  // place. Once the cue drops, a straight fall is set with no X motion.
  Step(call);
  if (Marked(p)) return;
  Advance(p, field::kSubState);
  SetMotion(p, 0, 0, uint16_t(-384), 76);
}

}  // namespace m12

// The routines at their addresses.
PUGIL_FIGHTER_LEAF(M12_AirDiveCheck, m12::AirDiveCheck)
PUGIL_FIGHTER_ROUTINE(M12_FallUntilLanding, m12::FallUntilLanding)

}  // namespace guest
