// Fighter file F18: its three moves (the rising arc, the charge dash, the rapid-press attack) with the
// closing steps they share, and its normal attacks: the entries by kind, the choosers of the variant by
// strength and the attack's states.
#include "guest/fighters/specials/f18.h"

#include "guest/fighters/common/landing.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/specials/moves.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f18 {

namespace {

using fighters::field::kAccelerationX;
using fighters::field::kAccelerationY;
using fighters::field::kAirborne;
using fighters::field::kAnimFrame;
using fighters::field::kBlockContact;
using fighters::field::kFacing;
using fighters::field::kFrameTimer;
using fighters::field::kVelocityX;
using fighters::field::kVelocityY;
using fighters::field::kWallContact;
using fighters::field::kX;
using specials::field::kButtons;
using specials::field::kButtonsPrevious;
using specials::field::kCue;
using specials::field::kFrameWord;
using specials::field::kHitPause;
using specials::field::kKind;
using specials::field::kStrength;
using specials::field::kSubIndex;
using specials::field::kSubState;

// D0.b = the player byte (the rest of D0 kept), the routine of the game's table there.
void Dispatch(Caller& call, uint8_t* base, uint32_t table, uint32_t byte, Selector selector = Selector::WordKept) {
  DispatchState(call, base, {table, 0}, Player(base).U8(byte), selector);
}

// The animation `animation` at sub-index D0.b = the player byte `index`.
void AnimationAt(Caller& call, uint8_t* base, uint16_t animation, uint8_t index) {
  Arc arc(base);
  arc.SetDB(0, index);
  arc.SetDW(1, animation);
  call(addr::Player_SetAnimation);
}

// The horizontal pair negated for facing 0.
void MirrorX(const Player& p) {
  if (p.U8(kFacing) != 0) return;
  p.Set16(kVelocityX, uint16_t(-p.U16(kVelocityX)));
  p.Set16(kAccelerationX, uint16_t(-p.U16(kAccelerationX)));
}

uint32_t Long(uint8_t* base, uint32_t off) { return vela::Load32(base, Player(base).at() + off); }

}  // namespace

// The rising arc.
void RisingArcRun(Caller& call, uint8_t* base) { Dispatch(call, base, kArcStates, kSubState); }

void RisingArcLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  AnimationAt(call, base, kArcAnimation, p.U8(field::kArcStrength));
  arc.SetDL(0, uint32_t(p.U8(field::kArcStrength)) << 3);
  const uint32_t record = kArcLaunches + arc.DW(0);
  p.Set16(kVelocityX, vela::Load16(base, GA(record)));
  p.Set16(kAccelerationX, vela::Load16(base, GA(record + 2)));
  p.Set16(kVelocityY, vela::Load16(base, GA(record + 4)));
  p.Set16(kAccelerationY, vela::Load16(base, GA(record + 6)));
  MirrorX(p);
}

// The rise holds a marked frame; once the horizontal speed has turned (0 or more for facing 0, below 0 for
// facing 1) the fixed fall starts.
void RisingArcRise(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (p.U8(kCue) == 0) call(addr::CurObj_StepAnimation);
  const int16_t vx = p.S16(kVelocityX);
  const bool turned = p.U8(kFacing) == 0 ? vx >= 0 : vx < 0;
  if (!turned) return;
  StepOn(p, kSubState);
  p.Set16(kVelocityX, 0);
  p.Set16(kVelocityY, kArcFallSpeed);
  p.Set16(kAccelerationX, 0);
  p.Set16(kAccelerationY, kArcFallGravity);
  call(addr::CurObj_StepAnimation);
}

void RisingArcFall(Caller& call, uint8_t* base) {
  const Player p(base);
  call(addr::CurObj_AccelerateAndMove);
  if (fighters::Landed(call, base)) {
    StepOn(p, kSubState);
    p.Set8(kAirborne, 0);
    call(addr::SoundCmd_PlayCommonSound);
    call(addr::CurObj_StepAnimation);
    return;
  }
  if (p.U8(kCue) == 0) call(addr::CurObj_StepAnimation);
}

// The closing steps of the moves: the last frame ends the move in state 0.
void MoveAwaitEnd(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(kAirborne, 0);
  call((p.U16(kFrameWord) & 0x8000) != 0 ? addr::F18_Move_Finish : addr::CurObj_StepAnimation);
}
void MoveFinish(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set16(kVelocityX, 0);
  p.Set8(kAirborne, 0);
  p.Set8(field::kMoveFlag, 0);
  call(addr::Player_EnterState0);
}

// The charge dash.
void ChargeDashRun(Caller& call, uint8_t* base) { Dispatch(call, base, kDashStates, kSubState); }

void ChargeDashLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  AnimationAt(call, base, kDashAnimation, p.U8(field::kDashStrength));
  arc.SetDL(0, uint32_t(p.U8(field::kDashStrength)) * 2);
  uint16_t speed = vela::Load16(base, GA(kDashSpeeds + arc.DW(0)));
  if (p.U8(kFacing) == 0) speed = uint16_t(-speed);
  p.Set16(kVelocityX, speed);
  call(addr::F18_ChargeDash_Windup);
}

// The wind-up: a hit turns into the rebound; the marked frame 1 starts the travel (the forward charge begun
// again) with its sound.
void ChargeDashWindup(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(field::kMoveFlag) != 0) {
    call(addr::F18_ChargeDash_Rebound);
    return;
  }
  if (p.U8(kCue) == 1) {
    StepOn(p, kSubState);
    call(addr::Match_BumpEventCounter);
    p.Set8(field::kForwardState, 0);
    p.Set8(field::kDashMark, kDashMarkValue);
    p.Set8(field::kDashTimer, kDashFirstStretch);
    p.Set16(kVelocityY, 0);
    p.Set8(field::kMoveFlag, 0);
    p.Set8(kAirborne, 1);
    arc.SetDB(0, uint8_t(p.U8(kFacing) ^ 1));
    arc.SetDL(1, kDashSounds);
    arc.SetDW(3, kDashSoundParameter);
    call(addr::SoundCmd_PlaySideVariant);
  }
  call(addr::CurObj_StepAnimation);
}

// The first stretch of 10 frames, then the second's time by strength; a hit passes on at once, unmoved.
void ChargeDashSlide(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kMoveFlag) != 0) {
    StepOn(p, kSubState);
    return;
  }
  const uint8_t left = uint8_t(p.U8(field::kDashTimer) - 1);
  p.Set8(field::kDashTimer, left);
  if (left == 0) {
    StepOn(p, kSubState);
    p.Set8(field::kDashTimer, p.U8(field::kDashStrength) == 0 ? kDashShortStretch : kDashLongStretch);
    p.Set8(field::kMoveFlag, 0);
  }
  call(addr::CurObj_MoveByVelocity);
}

// The second stretch: a hit rebounds; a contact on the faced side, or the time, ends the travel; the work
// RAM word rebounds (after the contact test).
void ChargeDashTravel(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U8(field::kMoveFlag) != 0) {
    call(addr::F18_ChargeDash_Rebound);
    return;
  }
  const uint8_t contact = uint8_t(p.U8(kWallContact) | p.U8(kBlockContact));
  arc.SetDB(1, contact);
  arc.SetDB(0, uint8_t(p.U8(kFacing) + 1));
  if ((arc.DB(0) & contact) != 0) {
    p.Set8(kSubState, uint8_t(p.U8(kSubState) + 4));
    call(addr::CurObj_MoveByVelocity);
    return;
  }
  if (vela::Load16(base, arc.A(5) + kReboundRamWord) != 0) {
    call(addr::F18_ChargeDash_Rebound);
    return;
  }
  const uint8_t left = uint8_t(p.U8(field::kDashTimer) - 1);
  p.Set8(field::kDashTimer, left);
  if (left == 0) p.Set8(kSubState, uint8_t(p.U8(kSubState) + 4));
  call(addr::CurObj_MoveByVelocity);
}

// The rebound: 4 pixels a frame away from the facing, slowing.
void ChargeDashRebound(uint8_t* base) {
  const Player p(base);
  p.Set8(kSubState, kReboundState);
  p.Set16(kVelocityX, p.U8(kFacing) != 0 ? uint16_t(-kReboundSpeed) : kReboundSpeed);
  p.Set16(kAccelerationX, kReboundDeceleration);
  p.Set16(kVelocityY, 0);
  p.Set16(kAccelerationY, 0);
}

// The rapid-press attack.
void MashAttackRun(Caller& call, uint8_t* base) { Dispatch(call, base, kMashStates, kSubState); }

void MashAttackLaunch(Caller& call, uint8_t* base) {
  const Player p(base);
  StepOn(p, kSubState);
  AnimationAt(call, base, kMashAnimation, p.U8(field::kMashStrength));
  call(addr::F18_MashAttack_Windup);
}

void MashAttackWindup(Caller& call, uint8_t* base) {
  if (RapidPressWoundUp(call, base, field::kRepressTimer, kRepressFrames)) call(addr::F18_MashAttack_Strike);
}

namespace {
// The recovery: the next sub-state and the recovery animation of the strength.
void MashRecovery(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  StepOn(p, kSubState);
  arc.SetDW(1, kMashAnimation);
  arc.SetDW(0, kRecoveryIndex);
  arc.SetDB(0, uint8_t(arc.DB(0) + p.U8(field::kMashStrength)));
  call(addr::Player_SetAnimation);
}

void DriftAndStep(Caller& call) {
  call(addr::F18_MashAttack_Drift);
  call(addr::CurObj_StepAnimation);
}
}  // namespace

inline constexpr RapidPress kRapidPress{field::kNewPresses, kLowerGroup, kRepressThresholds,
                                        field::kRepressTimer, kRepressFrames};

// The strike loop: a new punch pressed while the re-press timer exceeds its threshold keeps it going (another
// strength switching the animation at the same point of its cycle); the timer's end, the round's end or the
// time over ends it; above the ground line the move ends.
void MashAttackStrike(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if (p.U16(kFrameWord) == kStrikeSoundImage && p.U16(kFrameTimer) == 1) {
    arc.SetDL(1, kStrikeSounds);
    call(addr::SoundCmd_PlayObjectSound);
  }
  const uint32_t ram = arc.A(5);
  if (vela::Load8(base, ram + fighters::ram::kTimeOver) != 0 ||
      vela::Load8(base, ram + fighters::ram::kRoundResult) != 0) {
    MashRecovery(call, base);
    return;
  }
  call(addr::Player_CheckAirborneLanding);
  if (arc.FR() != 0) {
    call(addr::Player_ResetMoveFields);
    return;
  }
  const int taken = TakeRapidPress(base, kRapidPress);
  if (taken < 0) {
    if (CountDown(p, field::kRepressTimer)) {
      MashRecovery(call, base);
      return;
    }
    DriftAndStep(call);
    return;
  }
  const uint8_t strength = uint8_t(taken);
  if (strength == p.U8(field::kMashStrength)) {
    DriftAndStep(call);
    return;
  }
  p.Set8(field::kMashStrength, strength);
  const uint16_t offset = p.U16(kFrameWord) & kFrameOffsetBits;
  arc.SetDL(2, offset);
  arc.SetDW(1, kMashAnimation);
  call(addr::Player_SetAnimation);
  arc.SetA(0, Long(base, kAnimFrame) + offset);
  call(addr::CurObj_StartFrame);
}

// The drift by the absolute stick: left or right alone, faster toward the facing.
void MashAttackDrift(uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  p.Set8(field::kDrift, 0);
  const uint16_t stick = p.U16(kButtons) & 0x000F;
  arc.SetDW(0, stick);
  const bool facing_left = p.U8(kFacing) == 0;
  if (stick == 2) {
    p.Set8(field::kDrift, 0xFF);
    const uint32_t step = facing_left ? kDriftForward : kDriftBack;
    arc.SetDL(0, step);
    p.Set32(kX, Long(base, kX) - step);
  } else if (stick == 1) {
    p.Set8(field::kDrift, 1);
    const uint32_t step = facing_left ? kDriftBack : kDriftForward;
    arc.SetDL(0, step);
    p.Set32(kX, Long(base, kX) + step);
  }
}

// The normal attacks' entries: a new attack button starts the kind's attack (D0 = FR = 1), else 0.
struct AttackEntry {
  uint32_t self;
  uint32_t start;
};
inline constexpr AttackEntry kAttackEntries[] = {
    {addr::F18_CheckNormalAttack0, addr::F18_StartNormalAttack0},
    {addr::F18_CheckNormalAttack2, addr::F18_StartNormalAttack2},
    {addr::F18_CheckNormalAttack4, addr::F18_StartNormalAttack4},
};
void CheckNormalAttack(Caller& call, uint8_t* base, const AttackEntry& e) { AttackOnNewPress(call, base, e.start); }

// The starts: the kind, the entry of the button group (D0 cleared first), the start counted; kinds 0 and 4
// hand the absolute input word to the choosers in D6.w, kind 0 clears the repeat permission.
struct AttackStart {
  uint32_t self;
  uint8_t kind;
  uint32_t table;
  bool loads_d6, clears_repeat, counts_first;
};
inline constexpr AttackStart kAttackStarts[] = {
    {addr::F18_StartNormalAttack0, 0, kKind0ByGroup, true, true, false},
    {addr::F18_StartNormalAttack2, 2, kKind2ByGroup, false, false, false},
    {addr::F18_StartNormalAttack4, 4, kKind4ByGroup, true, false, true},
};
void StartNormalAttack(Caller& call, uint8_t* base, const AttackStart& s) {
  const Player p(base);
  Arc arc(base);
  if (s.counts_first) CountAction(base);
  if (s.clears_repeat) p.Set8(field::kRepeatAllowed, 0);
  if (s.loads_d6) arc.SetDW(6, p.U16(kButtons));
  arc.SetDL(0, 0);
  p.Set8(field::kAttackKind, s.kind);
  Dispatch(call, base, s.table, kKind);
  if (!s.counts_first) CountAction(base);
  Answer(base, 1);
}

// The strength dispatchers: the chooser of the strength; C clears the repeat permission first and starts
// animation 0x48 after, D starts animation 0x4A after.
struct StrengthDispatch {
  uint32_t self;
  uint32_t table;
  bool clears_repeat;
  uint16_t animation;  // 0: none
};
inline constexpr StrengthDispatch kStrengthDispatches[] = {
    {addr::F18_DispatchByStrengthA, kStrengthsA, false, 0},
    {addr::F18_DispatchByStrengthB, kStrengthsB, false, 0},
    {addr::F18_DispatchByStrengthC, kStrengthsC, true, kAnimationC},
    {addr::F18_DispatchByStrengthD, kStrengthsD, false, kAnimationD},
};
void DispatchByStrength(Caller& call, uint8_t* base, const StrengthDispatch& d) {
  const Player p(base);
  if (d.clears_repeat) p.Set8(field::kRepeatAllowed, 0);
  Dispatch(call, base, d.table, kStrength);
  if (d.animation != 0) AnimationAt(call, base, d.animation, p.U8(kSubIndex));
}

// The variant of the strength itself, with its strength sound.
void PickVariantByStrength(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDB(0, p.U8(kStrength));
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  p.Set8(kSubIndex, arc.DB(0));
  call(addr::SoundCmd_PlayStrengthSound);
}
void PickVariantByStrengthStep(Caller& call, uint8_t*) { call(addr::F18_PickVariantByStrength); }

// The variant choosers of one strength each: a grab when the stick held (D6.w, masked by the rule) and the
// reach record allow it (no sound), else the far variant, the near one below the gap (1 instead without a
// horizontal or up stick), the moving one while the x speed is not 0 (6 instead with down held), then the
// strength sound.
struct VariantChooser {
  uint32_t self;
  uint8_t sound;
  uint8_t far;
  int grab_record = -1;  // -1: no grab
  uint8_t grab = 0;
  uint16_t gap = 0;  // 0: no near variant
  uint8_t near = 0;
  bool near_needs_stick = false;
  uint8_t moving = 0;  // 0: none
  bool moving_down = false;
  bool clears_repeat = false;
};
inline constexpr VariantChooser kChoosers[] = {
    {addr::F18_PickVariant0, 0, 0, -1, 0, 0, 0, false, 0, false, true},
    {addr::F18_PickVariantReach3or1, 1, 1, 0, 3},
    {addr::F18_PickVariantReach4or2, 2, 2, 1, 4},
    {addr::F18_PickVariantNear0, 0, 3, -1, 0, kNearGap0, 0},
    {addr::F18_PickVariantNear6, 1, 4, -1, 0, kNearGap, 6, true},
    {addr::F18_PickVariantReach7, 2, 5, 2, 7, kNearGap, 2},
    {addr::F18_PickVariantMoving3, 0, 0, -1, 0, 0, 0, false, 3},
    {addr::F18_PickVariantMoving5, 2, 2, -1, 0, 0, 0, false, 5},
    {addr::F18_PickVariantMoving4, 1, 1, -1, 0, 0, 0, false, 4, true},
};
void PickVariant(Caller& call, uint8_t* base, const VariantChooser& c) {
  const Player p(base);
  Arc arc(base);
  if (c.clears_repeat) p.Set8(field::kRepeatAllowed, 0);
  if (c.grab_record >= 0) {
    const uint16_t mask = call(addr::RuleFlags_TestBit, {kGrabRuleBit}) != 0 ? kGrabMaskRule : kGrabMask;
    const uint16_t held = arc.DW(6) & mask;
    arc.SetDW(6, held);
    if (held != 0) {
      arc.SetDL(0, uint32_t(c.grab_record));
      call(addr::GorrathFixMoveHelperHook);
      if (arc.FR() != 0) {
        p.Set8(kSubIndex, c.grab);
        return;
      }
    }
  }
  uint8_t variant = c.far;
  if (c.gap != 0 && p.U16(field::kGap) < c.gap) {
    variant = c.near;
    if (c.near_needs_stick && (arc.DW(6) & kGrabMask) == 0) variant = 1;
  }
  if (c.moving != 0 && p.U16(kVelocityX) != 0) {
    variant = c.moving;
    if (c.moving_down && (arc.DW(6) & 0x0004) != 0) variant = 6;
  }
  p.Set8(kSubIndex, variant);
  arc.SetDL(0, c.sound);
  call(addr::SoundCmd_PlayStrengthSound);
}

// The attack's state: the hit pause counted down (nothing else that frame), else the routine of its kind.
void AttackStateRun(Caller& call, uint8_t* base) {
  Arc(base).SetFA(0);
  if (HitPauseHolds(base)) return;
  Dispatch(call, base, kAttacksByKind, field::kAttackKind);
}
void AttackStepsA(Caller& call, uint8_t* base) { Dispatch(call, base, kStepsA, kSubState); }
void AttackStepsB(Caller& call, uint8_t* base) { Dispatch(call, base, kStepsB, kSubState); }
void AttackStepsBStep(Caller& call, uint8_t*) { call(addr::F18_AttackStepsB); }
void AttackVariantDispatchA(Caller& call, uint8_t* base) {
  Dispatch(call, base, kVariantsA, kSubIndex, Selector::WordDoubledKept);
}
void AttackVariantDispatchB(Caller& call, uint8_t* base) {
  Dispatch(call, base, kVariantsB, kSubIndex, Selector::WordDoubledKept);
}
void AttackVariantDispatchBStep(Caller& call, uint8_t*) { call(addr::F18_AttackVariantDispatchB); }

void AttackBegin(Caller& call, uint8_t* base) {
  StepOn(Player(base), kSubState);
  call(addr::F18_Attack_StartAnimation);
}

// The animation of the kind and the button group, at the variant.
void AttackStartAnimation(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  arc.SetDB(0, uint8_t(p.U8(field::kAttackKind) * 2 + p.U8(kKind)));
  arc.SetDW(1, vela::Load16(base, GA(kAttackAnimations) + arc.DB(0)));
  arc.SetDB(0, p.U8(kSubIndex));
  call(addr::Player_SetAnimation);
}

// The running attack: the last frame ends it; on a repeat frame a new press of its repeat buttons either
// hands the player to a new guard or input state, or repeats the attack at the variant of the gap.
void AttackRun(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  if ((p.U16(kFrameWord) & 0x8000) != 0) {
    call(addr::Player_ResetByFrameFlag);
    return;
  }
  if (p.U8(field::kRepeatAllowed) == 0 || p.U8(kCue) == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  const uint16_t pressed = uint16_t(p.U16(kButtons) & ~p.U16(kButtonsPrevious) & p.U16(field::kRepeatMask));
  arc.SetDW(0, pressed);
  if (pressed == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::Player_UpdateState127);
  if (arc.FR() != 0) {
    call(addr::CurObj_DispatchByte127);
    return;
  }
  CountAction(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  vela::Store8(base, opponent + field::kOpponentRepeatByte, 0);
  p.Copy8(kSubIndex, field::kRepeatFar);
  if (p.U16(field::kGap) < p.U16(field::kRepeatGap)) p.Copy8(kSubIndex, field::kRepeatNear);
  call(addr::F18_Attack_StartAnimation);
}

namespace {
// The turn: the facing flipped and 40 pixels over toward the new facing, then the attack ends.
void TurnAround(Caller& call, uint8_t* base) {
  const Player p(base);
  Arc arc(base);
  const uint8_t facing = uint8_t(p.U8(kFacing) ^ 1);
  p.Set8(kFacing, facing);
  const uint16_t step = facing == 0 ? uint16_t(-kTurnStep) : kTurnStep;
  arc.SetDW(0, step);
  p.Set16(kX, uint16_t(p.U16(kX) + step));
  call(addr::Player_ResetByFrameFlag);
}
}  // namespace

// The turning attack that waits for the opponent's state: the opponent test passing takes the next sub-state
// and shortens the frame by 2 (never below 1, so that the animation step does not wait for the timer to wrap).
void AttackHoldAndTurn(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U16(kFrameWord) == kTurnImage) {
    TurnAround(call, base);
    return;
  }
  call(addr::Opponent_TestState);
  if (Arc(base).FR() != 0) {
    StepOn(p, kSubState);
    const int16_t timer = int16_t(p.U16(kFrameTimer) - 2);
    p.Set16(kFrameTimer, uint16_t(timer < 1 ? 1 : timer));
  }
  call(addr::CurObj_StepAnimation);
}

void AttackTurnAtEnd(Caller& call, uint8_t* base) {
  if (Player(base).U16(kFrameWord) == kTurnImage) {
    TurnAround(call, base);
    return;
  }
  call(addr::CurObj_StepAnimation);
}

}  // namespace guest::fighters::specials::f18

namespace guest {
namespace f18s = fighters::specials::f18;
PUGIL_FIGHTER_ROUTINE(F18_AttackState_Run, f18s::AttackStateRun)
PUGIL_FIGHTER_MEMBER(F18_PickVariant0, f18s::kChoosers, 0, f18s::PickVariant)
PUGIL_FIGHTER_MEMBER(F18_PickVariantReach3or1, f18s::kChoosers, 1, f18s::PickVariant)
PUGIL_FIGHTER_MEMBER(F18_PickVariantReach4or2, f18s::kChoosers, 2, f18s::PickVariant)
PUGIL_FIGHTER_MEMBER(F18_PickVariantNear0, f18s::kChoosers, 3, f18s::PickVariant)
PUGIL_FIGHTER_MEMBER(F18_PickVariantNear6, f18s::kChoosers, 4, f18s::PickVariant)
PUGIL_FIGHTER_MEMBER(F18_PickVariantReach7, f18s::kChoosers, 5, f18s::PickVariant)
PUGIL_FIGHTER_ROUTINE(F18_PickVariantByStrength, f18s::PickVariantByStrength)
PUGIL_FIGHTER_MEMBER(F18_PickVariantMoving3, f18s::kChoosers, 6, f18s::PickVariant)
PUGIL_FIGHTER_MEMBER(F18_PickVariantMoving5, f18s::kChoosers, 7, f18s::PickVariant)
PUGIL_FIGHTER_MEMBER(F18_PickVariantMoving4, f18s::kChoosers, 8, f18s::PickVariant)
PUGIL_FIGHTER_ROUTINE(F18_Attack_StartAnimation, f18s::AttackStartAnimation)
PUGIL_FIGHTER_ROUTINE(F18_Attack_Run, f18s::AttackRun)
PUGIL_FIGHTER_ROUTINE(F18_Attack_HoldAndTurn, f18s::AttackHoldAndTurn)
PUGIL_FIGHTER_ROUTINE(F18_Attack_TurnAtEnd, f18s::AttackTurnAtEnd)
PUGIL_FIGHTER_ROUTINE(F18_RisingArc_Launch, f18s::RisingArcLaunch)
PUGIL_FIGHTER_ROUTINE(F18_RisingArc_Rise, f18s::RisingArcRise)
PUGIL_FIGHTER_ROUTINE(F18_RisingArc_Fall, f18s::RisingArcFall)
PUGIL_FIGHTER_ROUTINE(F18_ChargeDash_Slide, f18s::ChargeDashSlide)
PUGIL_FIGHTER_LEAF(F18_ChargeDash_Rebound, f18s::ChargeDashRebound)
PUGIL_FIGHTER_ROUTINE(F18_Move_Finish, f18s::MoveFinish)
PUGIL_FIGHTER_LEAF(F18_MashAttack_Drift, f18s::MashAttackDrift)
PUGIL_FIGHTER_MEMBER(F18_DispatchByStrengthA, f18s::kStrengthDispatches, 0, f18s::DispatchByStrength)
PUGIL_FIGHTER_MEMBER(F18_DispatchByStrengthB, f18s::kStrengthDispatches, 1, f18s::DispatchByStrength)
PUGIL_FIGHTER_ROUTINE(F18_PickVariantByStrengthStep, f18s::PickVariantByStrengthStep)
PUGIL_FIGHTER_MEMBER(F18_DispatchByStrengthC, f18s::kStrengthDispatches, 2, f18s::DispatchByStrength)
PUGIL_FIGHTER_MEMBER(F18_DispatchByStrengthD, f18s::kStrengthDispatches, 3, f18s::DispatchByStrength)
PUGIL_FIGHTER_ROUTINE(F18_Attack_Begin, f18s::AttackBegin)
PUGIL_FIGHTER_ROUTINE(F18_RisingArc_Run, f18s::RisingArcRun)
PUGIL_FIGHTER_ROUTINE(F18_ChargeDash_Run, f18s::ChargeDashRun)
PUGIL_FIGHTER_ROUTINE(F18_ChargeDash_Windup, f18s::ChargeDashWindup)
PUGIL_FIGHTER_ROUTINE(F18_ChargeDash_Travel, f18s::ChargeDashTravel)
PUGIL_FIGHTER_ROUTINE(F18_Move_AwaitEnd, f18s::MoveAwaitEnd)
PUGIL_FIGHTER_ROUTINE(F18_MashAttack_Strike, f18s::MashAttackStrike)
PUGIL_FIGHTER_MEMBER(F18_StartNormalAttack0, f18s::kAttackStarts, 0, f18s::StartNormalAttack)
PUGIL_FIGHTER_MEMBER(F18_StartNormalAttack2, f18s::kAttackStarts, 1, f18s::StartNormalAttack)
PUGIL_FIGHTER_MEMBER(F18_StartNormalAttack4, f18s::kAttackStarts, 2, f18s::StartNormalAttack)
PUGIL_FIGHTER_ROUTINE(F18_AttackStepsA, f18s::AttackStepsA)
PUGIL_FIGHTER_ROUTINE(F18_AttackStepsB, f18s::AttackStepsB)
PUGIL_FIGHTER_ROUTINE(F18_AttackVariantDispatchA, f18s::AttackVariantDispatchA)
PUGIL_FIGHTER_ROUTINE(F18_AttackVariantDispatchB, f18s::AttackVariantDispatchB)
PUGIL_FIGHTER_ROUTINE(F18_ChargeDash_Launch, f18s::ChargeDashLaunch)
PUGIL_FIGHTER_ROUTINE(F18_MashAttack_Windup, f18s::MashAttackWindup)
PUGIL_FIGHTER_MEMBER(F18_CheckNormalAttack0, f18s::kAttackEntries, 0, f18s::CheckNormalAttack)
PUGIL_FIGHTER_MEMBER(F18_CheckNormalAttack2, f18s::kAttackEntries, 1, f18s::CheckNormalAttack)
PUGIL_FIGHTER_MEMBER(F18_CheckNormalAttack4, f18s::kAttackEntries, 2, f18s::CheckNormalAttack)
PUGIL_FIGHTER_ROUTINE(F18_AttackStepsBStep, f18s::AttackStepsBStep)
PUGIL_FIGHTER_ROUTINE(F18_AttackVariantDispatchBStep, f18s::AttackVariantDispatchBStep)
PUGIL_FIGHTER_ROUTINE(F18_MashAttack_Run, f18s::MashAttackRun)
PUGIL_FIGHTER_ROUTINE(F18_MashAttack_Launch, f18s::MashAttackLaunch)
}  // namespace guest
