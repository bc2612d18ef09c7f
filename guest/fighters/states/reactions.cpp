// The hit reactions: the push-back step and its end, the entry into the hit state with a random delay, the
// knockdown's fall, wait and settle steps, and the struggle.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/states/routines.h"

namespace guest {

namespace states_reactions_detail {

using namespace fighters;

// Plays out what a hit does to a player: being pushed back, falling and settling on the ground, or
// struggling free. The push-back reads two byte streams through pointers kept in the player, one
// for the shake and one for the distance, and advances them as it goes. The knockdown steps hand
// over to one another by advancing kSubState, and the settle step either leaves the player down
// or, with negative vitality, moves kRoutine on.
inline constexpr uint32_t kDelayTable = 0x83A290A4u;  // 16 words
inline constexpr uint16_t kDelayMask = 0x1E;
inline constexpr uint32_t kPosedSide = 0x83BEDB1Cu;  // one byte per side
inline constexpr uint8_t kShakeEnd = 0x11;
inline constexpr uint32_t kEndedHow = 0x16E, kOldRulesMark = 0x196;
inline constexpr uint32_t kFrameGuard = 0x11, kFrameCrouch = 0x12;  // of the current animation frame
inline constexpr uint8_t kEndedByGuard = 2, kEndedOtherwise = 1;
inline constexpr uint8_t kOldRulesReaction = 0x20;
inline constexpr uint16_t kDownAnimation = 0x26;
inline constexpr uint8_t kLyingPose = 4, kWaitFrames = 20, kSettleFrames = 40, kStruggleTarget = 3;
inline constexpr uint8_t kKnockedOutState = 2;

// The animation number goes in D1 and the starting pose in D0: the fall starts at pose 0, the
// later steps at the lying pose.
void StartDown(Caller& call, Arc& arc, uint8_t pose) {
  arc.SetDW(1, kDownAnimation);
  arc.SetDB(0, pose);
  call(addr::Player_SetAnimation);
}

// The end of a push-back: back into the guard, the crouch or the neutral state by the current frame.
void EndPushback(Caller& call, uint8_t* base, const Player& p) {
  p.Set8(field::kPendingFollowUp, 1);
  p.Set8(field::kFreezeBack, 0);
  p.Set16(field::kWord52, 0);
  // Written before the frame is examined, so the guard path leaves with 2; once the guard is ruled
  // out it becomes 1. A frame with both bytes set therefore counts as a guard.
  p.Set8(kEndedHow, kEndedByGuard);
  const uint32_t frame = vela::Load32(base, p.at() + arcade::work_ram::object::kFrame);
  if (vela::Load8(base, frame + kFrameGuard) != 0) return (void)call(addr::Player_ReturnToGuard);
  p.Set8(kEndedHow, kEndedOtherwise);
  if (vela::Load8(base, frame + kFrameCrouch) != 0) return (void)call(addr::Player_EnterState2WithPending);
  p.Set8(kOldRulesMark, 0);
  // The mark needs both conditions: an inactive side and reaction 0x20.
  if (p.U8(field::kSideActive) == 0 && p.U8(field::kReaction) == kOldRulesReaction) p.Set8(kOldRulesMark, 1);
  call(addr::Player_EnterState0);
}

void PlayerPushbackStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const uint32_t shake = vela::Load32(base, p.at() + field::kReactionData);
  const uint8_t wobble = vela::Load8(base, shake);
  // The end byte 0x11 is not stepped over, so the pointer rests on it and later passes add
  // nothing. Other bytes are signed: 0xFE lowers kWord52 by 2. The shake runs before the delay
  // test and so goes on during the delay.
  if (wobble != kShakeEnd) {
    p.Set16(field::kWord52, uint16_t(p.U16(field::kWord52) + uint16_t(int16_t(int8_t(wobble)))));
    p.Set32(field::kReactionData, shake + 1);
  }
  if (p.U8(field::kStartDelay) != 0) {
    p.Set8(field::kStartDelay, uint8_t(p.U8(field::kStartDelay) - 1));
    return;
  }
  p.Set8(field::kTakeOffChoice, 0);
  const uint32_t push = vela::Load32(base, p.at() + field::kPushStream);
  const int8_t step = int8_t(vela::Load8(base, push));
  // A negative byte ends the push and is never used as a distance.
  if (step < 0) return EndPushback(call, base, p);
  p.Set32(field::kPushStream, push + 1);
  int16_t d = step;
  uint8_t side = 2;
  // Stream distances are zero or positive, and the hit direction gives the sign. A step of 3 with
  // direction 0 becomes -3 towards side 1; otherwise it stays 3 towards side 2.
  if (p.U8(field::kHitDirection) == 0) {
    d = int16_t(-d);
    side = 1;
  }
  // A player already against a block or wall on that side cannot move, so the opponent moves the
  // opposite way: with d = -3 the opponent's X grows by 3. A non-zero kNoPush moves the player
  // regardless.
  if (p.U8(field::kNoPush) == 0 && (side == p.U8(field::kWallContact) || side == p.U8(field::kBlockContact))) {
    const uint32_t opponent = p.Opponent();
    vela::Store16(base, opponent + field::kX, uint16_t(vela::Load16(base, opponent + field::kX) - uint16_t(d)));
  } else {
    p.Set16(field::kX, uint16_t(p.U16(field::kX) + uint16_t(d)));
    // Only the branch that moved the player asks this, since the other one leaves the player's
    // position alone.
    if (Asks(call, arc, addr::Player_CheckAirborneLanding)) return (void)call(addr::Player_EnterFallState);
  }
  call(addr::Player_SelectStanceAnimation);
  call(addr::CurObj_StepAnimation);
}

void PlayerEnterHitStateRandom(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Arcade_RandomByte);
  // The mask keeps an even byte offset from 0 to 30, one of the 16 words. A random 0x37 gives
  // 0x16, the word at index 11. It is stored before Player_EnterState14 runs.
  p.Set16(field::kFollowUpWord, vela::Load16(base, GA(kDelayTable) + (arc.DW(0) & kDelayMask)));
  call(addr::Player_EnterState14);
}

void PlayerKnockdownFallStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Player_RunSubSubState);
  // Tested after the sub-sub-state has run, so the pass that turns the vertical velocity negative
  // also ends the fall step. The opponent push below happens on that pass too.
  if (p.S16(field::kVelocityY) < 0) {
    Advance(p, field::kSubState);
    vela::Store8(base, GA(kPosedSide) + p.U8(field::kSideIndex), 0);
    StartDown(call, arc, 0);
  }
  call(addr::Player_PushOpponentByScript);
}

void PlayerKnockdownWaitStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The decrement comes before the test, so a countdown of 1 ends the wait in this call and a 0
  // would wrap to 255.
  p.Set8(field::kFrameCountdown, uint8_t(p.U8(field::kFrameCountdown) - 1));
  if (p.U8(field::kFrameCountdown) != 0) return;
  Advance(p, field::kSubState);
  p.Set8(field::kFrameCountdown, kWaitFrames);
  StartDown(call, arc, kLyingPose);
  if (p.U8(field::kNoFreezeBack) != 0) call(addr::Player_StartOrbitEffect);
}

void PlayerKnockdownSettleStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kStartDelay) != 0) {
    p.Set8(field::kStartDelay, uint8_t(p.U8(field::kStartDelay) - 1));
    return;
  }
  Advance(p, field::kSubState);
  p.Set8(field::kSubSubState, 0);
  p.Set8(field::kFrameCountdown, kSettleFrames);
  StartDown(call, arc, kLyingPose);
  p.Copy16(field::kCommittedVitality, field::kVitality);
  // The vitality is committed before this test. Zero still counts as surviving; only a value below
  // zero goes on to the knocked-out state.
  if (p.S16(field::kVitality) >= 0) return;
  call(addr::Player_RequestFighterSoundB);
  Advance(p, field::kRoutine);
  p.Set8(field::kState, kKnockedOutState);
  // Replaces the sub-state advanced above, because the new state has to begin at 0.
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  call(addr::Player_ClearByte1B2);
  p.Set8(field::kTakeOffChoice, 0);
  p.Set8(field::kFollowUpRequest, 0);
  p.Set8(field::kFollowUpActive, 0);
}

void PlayerStruggleStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (Asks(call, arc, addr::Player_CheckAirborneLanding)) return (void)call(addr::Player_EnterFallState);
  int16_t left = int16_t(p.U16(field::kOrbitDuration) - 1);
  p.Set16(field::kOrbitDuration, uint16_t(left));
  if (left > 0) {
    call(addr::CurObj_StepAnimation);
    call(addr::Player_UpdatePressCount125);
    // Too few presses end the pass here, with the animation already stepped once.
    if (p.U8(field::kPressCount) < kStruggleTarget) return;
    p.Set8(field::kPressCount, 0);
    const uint16_t timer = p.U16(field::kFrameTimer);
    p.Set16(field::kFrameTimer, 1);
    // Three presses cut the frame timer's old value off the remaining time: a duration of 40 drops
    // to 39, and a timer of 6 brings it to 33. The animation is then stepped a second time in this
    // pass, with the timer at 1.
    left = int16_t(p.U16(field::kOrbitDuration) - timer);
    p.Set16(field::kOrbitDuration, uint16_t(left));
  }
  // Reached when the time runs out by itself or through presses; both end the struggle the same
  // way.
  if (left <= 0) {
    p.Set8(field::kFollowUpRequest, 0);
    p.Set8(field::kFollowUpActive, 0);
    p.Set8(field::kSubSubState, 0);
  }
  call(addr::CurObj_StepAnimation);
}

}  // namespace states_reactions_detail

PUGIL_FIGHTER_ROUTINE(Player_KnockdownWaitStep, states_reactions_detail::PlayerKnockdownWaitStep)
PUGIL_FIGHTER_ROUTINE(Player_KnockdownSettleStep, states_reactions_detail::PlayerKnockdownSettleStep)
PUGIL_FIGHTER_ROUTINE(Player_StruggleStep, states_reactions_detail::PlayerStruggleStep)
PUGIL_FIGHTER_ROUTINE(Player_KnockdownFallStep, states_reactions_detail::PlayerKnockdownFallStep)
PUGIL_FIGHTER_ROUTINE(Player_PushbackStep, states_reactions_detail::PlayerPushbackStep)
PUGIL_FIGHTER_ROUTINE(Player_EnterHitStateRandom, states_reactions_detail::PlayerEnterHitStateRandom)

}  // namespace guest
