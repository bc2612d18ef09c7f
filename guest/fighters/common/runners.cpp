// The sub-state routines that run a launched player's sequence one step a frame and wait for its end, the
// finish check with the knockout sound and the orbit effect, two small waits, and the recovery at the end
// of a reaction with the orbit phase that may follow it.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace runners_detail {

using namespace fighters;
using arcade::Size;

// Both values go into the frame countdown: 10 when a sequence has ended, 5 in the wait that comes
// before a fall.
inline constexpr uint8_t kAfterSequence = 10, kFallWait = 5;
inline constexpr uint16_t kFallAnimation = 38;
inline constexpr uint32_t kSideBytes = 0x83BEDB1Cu;
inline constexpr uint8_t kRunOutState = 2;

// What a runner does when the sequence has ended.
enum class End : uint8_t { Wait, WaitSide, Flag1A0 };

// One step of the sequence, then the end when the sequence is no longer active; while it is, the runners
// that wait push the opponent.
void RunSequence(Caller& call, uint8_t* base, End end) {
  Arc arc(base);
  const Player p(base);
  // The step runs before the active byte is read, so a sequence that ends in this step is wrapped
  // up in the same frame.
  call(addr::Player_DispatchSubSubState296E4);
  arcade::SetResultFlags(arc, p.U8(field::kSequenceActive), Size::Byte);
  if (p.U8(field::kSequenceActive) != 0) {
    // The push belongs to frames on which the sequence still runs; on the frame it ends, control
    // goes to the switch below and nobody is pushed.
    if (end != End::Flag1A0) call(addr::Player_PushOpponentFromTable);
    return;
  }
  // The three ends all advance the sub-state. Wait and WaitSide also load a countdown of 10 and
  // latch the flag, while Flag1A0 marks the player settled and leaves the countdown as it was.
  switch (end) {
    case End::Wait:
      Advance(p, field::kSubState);
      p.Set8(field::kTakeOffChoice, 0);
      p.Set8(field::kFrameCountdown, kAfterSequence);
      call(addr::Player_LatchFlag123);
      break;
    case End::WaitSide:
      // The side index is added unscaled, one byte per side: index 1 clears the byte at kSideBytes
      // + 1.
      vela::Store8(base, GA(kSideBytes) + p.U8(field::kSideIndex), 0);
      Advance(p, field::kSubState);
      p.Set8(field::kFrameCountdown, kAfterSequence);
      call(addr::Player_LatchFlag123);
      break;
    case End::Flag1A0:
      Advance(p, field::kSubState);
      p.Set8(field::kSettled, 1);
      break;
  }
}

// Hands the player back to the neutral state with the pending follow-up, or not yet while the orbit
// effect is active or requested.
inline bool OrbitActive(Arc& arc, const Player& p) {
  // The two bytes are ORed so that one test covers both: request 0 with active 1 gives 1, which
  // counts as active. The result replaces the low byte of D0, so a caller must not keep a value
  // there across this test.
  arc.SetDB(0, uint8_t(p.U8(field::kFollowUpRequest) | p.U8(field::kFollowUpActive)));
  arcade::SetResultFlags(arc, arc.DB(0), Size::Byte);
  return arc.DB(0) != 0;
}

inline constexpr uint32_t kLandingTimers = 0x83B3D1D0u;  // the long holding their address
inline constexpr uint32_t kFollowUpWords = 0x83A290A4u;
// Masks for a random value in D0. 0x1F gives a byte index from 0 to 31; 0x1E also drops bit 0,
// giving an even offset from 0 to 30 into 16-bit words. For example 0xB7 & 0x1E is 22, the word at
// index 11.
inline constexpr uint16_t kTimerMask = 0x1F, kWordMask = 0x1E;
inline constexpr uint64_t kRuleKeep2AC = 11;
inline constexpr uint8_t kOrbitMark = 2, kOrbitNotice = 3;

void PlayerLaunchRunThenWait(Caller& call, uint8_t* base) {
  runners_detail::RunSequence(call, base, runners_detail::End::Wait);
}

// Behaves exactly as PlayerLaunchRunThenWait, so a change to the Wait end in RunSequence reaches
// both routines.
void PlayerLaunchRunThenWaitB(Caller& call, uint8_t* base) {
  runners_detail::RunSequence(call, base, runners_detail::End::Wait);
}

void PlayerLaunchRunThenWaitSide(Caller& call, uint8_t* base) {
  runners_detail::RunSequence(call, base, runners_detail::End::WaitSide);
}

void PlayerLaunchRunThenFlag1A0(Caller& call, uint8_t* base) {
  runners_detail::RunSequence(call, base, runners_detail::End::Flag1A0);
}

// Does not go through RunSequence: it steps by another dispatcher and never pushes the opponent
// itself. Once the sequence is over, vitality chooses between the usual wait and the run-out
// state.
void PlayerLaunchRunThenCheckKnockout(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Player_DispatchByte05);
  arcade::SetResultFlags(arc, p.U8(field::kSequenceActive), Size::Byte);
  if (p.U8(field::kSequenceActive) != 0) return;
  // These two writes come before the vitality test and so happen on both paths. The knockout path
  // clears the sub-state again further down, but this function leaves the countdown at 10.
  Advance(p, field::kSubState);
  p.Set8(field::kFrameCountdown, kAfterSequence);
  arcade::SetResultFlags(arc, p.U16(field::kVitality), Size::Word);
  // The sign decides, so a vitality of 0 still takes the waiting path and 0xFFFF, which is -1,
  // takes the knockout path.
  if (!arcade::Minus(arc)) {
    call(addr::Player_LatchFlag123);
    return;
  }
  Advance(p, field::kRoutine);
  p.Set8(field::kState, kRunOutState);
  arc.SetDL(0, 0);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  call(addr::Player_ClearByte1B2);
  for (uint32_t off : {field::kTakeOffChoice, field::kFollowUpRequest, field::kFollowUpActive}) p.Set8(off, 0);
}

void PlayerLaunchRunUntilFalling(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Player_DispatchSubSubState296E4);
  arcade::SetResultFlags(arc, p.U16(field::kVelocityY), Size::Word);
  // The velocity is read as a signed word: at 0 or above the player stays in this sub-state, and
  // the first value below 0 moves it on to the fall animation.
  if (!arcade::Minus(arc)) return;
  Advance(p, field::kSubState);
  // Player_SetAnimation takes its arguments in registers, the animation in D1.w and the index to
  // enter it at in D0, so both must be set right before the call.
  arc.SetDW(1, kFallAnimation);
  arc.SetDL(0, 0);
  call(addr::Player_SetAnimation);
}

void PlayerLaunchFinishCheck(Caller& call, uint8_t* base) {
  Arc arc(base);
  const fighters::Player p(base);
  arc.SetFA(0);
  // No mark is kept here that the sound was requested, so it is requested again on each call made
  // with vitality below 0.
  if (p.S16(fighters::field::kVitality) < 0) call(addr::Player_RequestFighterSoundB);
  arc.SetFA(0);
  call(p.U8(fighters::field::kNoFreezeBack) != 0 ? addr::Player_StartOrbitEffect : addr::Player_LaunchRunThenCheckKnockout);
}

void PlayerAdvanceWait5ThenFall(Caller& call, uint8_t* base) {
  const Player p(base);
  // The sub-state and countdown are written before the call, so a state change made by
  // Player_FallIfAirborne is not overwritten here.
  Advance(p, field::kSubState);
  p.Set8(field::kFrameCountdown, kFallWait);
  call(addr::Player_FallIfAirborne);
}

void PlayerDelayThenFly(Caller& call, uint8_t* base) {
  Arc arc(base);
  const fighters::Player p(base);
  using fighters::field::kFighterByte195, fighters::field::kStartDelay;
  arc.SetFA(0);
  // A delay of 3 gives three calls that do nothing but count down; the fourth reads 0 and flies.
  if (const uint8_t delay = p.U8(kStartDelay); delay != 0) {
    p.Set8(kStartDelay, uint8_t(delay - 1));
    return;
  }
  // This counter starts to fall once the start delay has run out. The test for 0 keeps it from
  // wrapping to 255, and the flight step runs whatever it holds.
  if (const uint8_t countdown = p.U8(kFighterByte195); countdown != 0) p.Set8(kFighterByte195, uint8_t(countdown - 1));
  call(addr::Player_FlyStep);
}

void PlayerRecoverUnlessOrbit(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  arcade::SetResultFlags(arc, p.U8(field::kPose), Size::Byte);
  if (p.U8(field::kPose) == 0) return;
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, arc.DW(0) & kTimerMask);
  // The constant is the place of a pointer, so the table's address is loaded first and the random
  // index is added to that.
  arc.SetA(0, vela::Load32(base, GA(kLandingTimers)));
  p.Set8(field::kLandingTimer, vela::Load8(base, arc.A(0) + arc.DW(0)));
  if (!OrbitActive(arc, p)) {
    call(addr::Player_SetPendingAndEnterState0);
    return;
  }
  // With the orbit still active, the landing timer stored just above is cleared again, and the
  // player moves to the next sub-state instead of returning to state 0.
  Advance(p, field::kSubState);
  p.Set8(field::kSubSubState, 0);
  for (uint32_t off : {field::kLandingTimer, field::kFreezeBack, field::kClear196}) p.Set8(off, 0);
  // Rule bit 11 set leaves this byte as it is; the byte is cleared when the bit is 0.
  if (call(addr::RuleFlags_TestBit, {kRuleKeep2AC}) == 0) p.Set8(field::kClear2AC, 0);
}

void PlayerOrbitPhaseStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kOrbitByte, kOrbitMark);
  call(addr::Arcade_TestFlag584);
  if (arc.FR() != 0) {
    call(addr::Player_EnterRoundEndState);
    return;
  }
  const bool rebalanced = vela::Load8(base, GA(kRuleSetByte)) != 0;
  // A player with no extra fighter steps in any case. With one, the rule set byte must be nonzero
  // and either the side active or the game mode 2; an extra fighter under rule set 0 does not
  // step.
  const bool steps = (rebalanced && (p.U8(field::kSideActive) != 0 || vela::Load8(base, GA(kGameModeByte)) == 2)) ||
                     p.U8(field::kExtraFighter) == 0;
  if (steps) {
    call(addr::Player_DispatchByte05B);
  } else {
    // Clearing both follow-up bytes makes the OrbitActive test below answer no, so a player that
    // may not step leaves the phase in this same call.
    for (uint32_t off : {field::kPressCount, field::kFollowUpRequest, field::kFollowUpActive, field::kSubSubState}) {
      p.Set8(off, 0);
    }
  }
  if (OrbitActive(arc, p)) return;
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, arc.DW(0) & kWordMask);
  arc.SetA(0, GA(kFollowUpWords));
  p.Set16(field::kFollowUpWord, vela::Load16(base, arc.A(0) + arc.DW(0)));
  // The follow-up word and the notice are stored before the state change, so
  // Player_SetPendingAndEnterState0 finds them in place.
  p.Set8(field::kNoticeKind, kOrbitNotice);
  p.Set8(field::kNoticeValue, 0);
  call(addr::Player_SetPendingAndEnterState0);
}

}  // namespace runners_detail

PUGIL_FIGHTER_ROUTINE(Player_LaunchRunThenWait, runners_detail::PlayerLaunchRunThenWait)
PUGIL_FIGHTER_ROUTINE(Player_LaunchRunThenWaitSide, runners_detail::PlayerLaunchRunThenWaitSide)
PUGIL_FIGHTER_ROUTINE(Player_LaunchRunThenWaitB, runners_detail::PlayerLaunchRunThenWaitB)
PUGIL_FIGHTER_ROUTINE(Player_AdvanceWait5ThenFall, runners_detail::PlayerAdvanceWait5ThenFall)
PUGIL_FIGHTER_ROUTINE(Player_LaunchRunThenCheckKnockout, runners_detail::PlayerLaunchRunThenCheckKnockout)
PUGIL_FIGHTER_ROUTINE(Player_LaunchRunThenFlag1A0, runners_detail::PlayerLaunchRunThenFlag1A0)
PUGIL_FIGHTER_ROUTINE(Player_LaunchRunUntilFalling, runners_detail::PlayerLaunchRunUntilFalling)
PUGIL_FIGHTER_ROUTINE(Player_LaunchFinishCheck, runners_detail::PlayerLaunchFinishCheck)
PUGIL_FIGHTER_ROUTINE(Player_RecoverUnlessOrbit, runners_detail::PlayerRecoverUnlessOrbit)
PUGIL_FIGHTER_ROUTINE(Player_OrbitPhaseStep, runners_detail::PlayerOrbitPhaseStep)
PUGIL_FIGHTER_ROUTINE(Player_DelayThenFly, runners_detail::PlayerDelayThenFly)

}  // namespace guest
