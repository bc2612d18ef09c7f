// The crouch entry that gives a pending follow-up the first say, the standing and crouched turn-around, the
// crouched end of a guard, the classification of what the player is doing into its guard and input state,
// and the flight of a launched player to its landing with the sub-state dispatchers of those states.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/flight.h"
#include "guest/fighters/common/landing.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace turn_detail {

using namespace fighters;
using arcade::Size;

inline constexpr uint8_t kCrouchState = 2;
inline constexpr uint16_t kCrouchAnimation = 4, kCrouchEntryIndex = 2;
inline constexpr uint16_t kStandingTurn = 12, kCrouchedTurn = 14;
// The two lowest button bits; either one being set counts as horizontal input.
inline constexpr uint16_t kHorizontal = 0x0003;

// Guard and input states.
inline constexpr uint8_t kRoundDecided = 2, kTurning = 4, kCrouching = 6, kStanding = 8, kPostured = 10, kInAir = 12;

inline constexpr arcade::StateTable kTable299C0{0x83A299C0u, 4}, kTable299D0{0x83A299D0u, 2};
inline constexpr arcade::StateTable kTable299D8{0x83A299D8u, 4};
inline constexpr uint16_t kTimerMask = 0x001F;
inline constexpr uint32_t kLandingTimers = 0x83B3D1D0u;  // the long holding their address

// Switches to `animation` at the current pose with the frame timer kept (in D5 here).
inline void SwitchTurn(Caller& call, Arc& arc, const Player& p, uint16_t animation) {
  // The current pose goes in as the entry index, so the new animation carries on from the same
  // point of the turn. The frame timer waits in D5 across the call and is written back afterwards;
  // without that the pose would not keep its remaining time if the call sets a new one. D5 must
  // therefore survive Player_SetAnimation.
  arc.SetDB(0, p.U8(field::kPose));
  arc.SetDW(5, p.U16(field::kFrameTimer));
  arc.SetDW(1, animation);
  call(addr::Player_SetAnimation);
  p.Set16(field::kFrameTimer, arc.DW(5));
}

inline void DispatchSubState(Caller& call, uint8_t* base, arcade::StateTable table) {
  // The default selector doubles the byte while the table holds 4-byte addresses, so sub-states go
  // by twos: 0 takes the entry at offset 0, 2 the one at offset 4, and 6 the fourth.
  DispatchState(call, base, table, Player(base).U8(field::kSubState));
}

void PlayerEnterState2WithPending(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kFighterByte195, 0);
  p.Set8(field::kMoveState, 0);
  arcade::SetResultFlags(arc, p.U8(field::kSideActive), Size::Byte);
  // A side that is not active ends its hit count, resets its state fields and enters state 2
  // through the computer's routine; its pending follow-up is not looked at here.
  if (p.U8(field::kSideActive) == 0) {
    call(addr::Player_EndHitCount);
    p.Set16(field::kWord52, 0);
    call(addr::Player_ResetStateFields);
    call(addr::Player_EnterState2Computer);
    return;
  }
  call(addr::Arcade_TestGlobal496);
  p.Set16(field::kWord52, 0);
  p.Set8(field::kState, kCrouchState);
  call(addr::Player_ClearByte1B2);
  arc.SetDL(0, 0);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  // The pending byte is copied to D1 and cleared before it is acted on, so one landing gives the
  // follow-up a single chance, even when the check below refuses it.
  arc.SetDB(1, p.U8(field::kPendingFollowUp));
  p.Set8(field::kPendingFollowUp, 0);
  arc.SetFA(0);
  if (arc.DB(1) != 0) {
    call(addr::Player_EndHitCount);
    // A refusal falls through to the ordinary crouch, though the hit count has been ended by then.
    if (Asks(call, arc, addr::Player_CheckFighterFollowUp)) {
      call(addr::Player_StartFighterFollowUp);
      return;
    }
  }
  arc.SetDW(1, kCrouchAnimation);
  arc.SetDL(0, kCrouchEntryIndex);
  call(addr::Player_SetAnimation);
  arc.SetDL(0, 0);
  call(addr::Player_DispatchSubState29940);
}

void PlayerTurnStandingStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  // The tests run in order of priority and the first yes ends the step, so the end of a round
  // beats any input. Reordering them changes which action wins when several inputs are held.
  if (Asks(call, arc, addr::Arcade_TestFlag584)) return (void)call(addr::Player_EnterRoundEndState);
  if (Asks(call, arc, addr::Player_TestDownInput)) {
    // The sub-state advances before the tests, so if none of them takes over, the next frame
    // continues as the crouched turn with animation 14. PlayerTurnCrouchedStep does the reverse:
    // it clears the sub-state and loads animation 12.
    Advance(p, field::kSubState);
    if (Asks(call, arc, addr::Player_CallFighterMoveCheckB)) return (void)call(addr::Player_EnterState10);
    if (Asks(call, arc, addr::Player_TestGuardCondition)) return (void)call(addr::Player_EnterState8Sub4);
    if (LastFrame(arc, p)) return (void)call(addr::Player_EnterState2WithPending);
    SwitchTurn(call, arc, p, kCrouchedTurn);
    return;
  }
  arc.SetDW(0, p.U16(field::kButtons) & kHorizontal);
  arc.SetFA(0);
  // Left or right breaks off the turn at once, but this is reached only with down released, and it
  // comes ahead of the move, jump and guard checks.
  if (arc.DW(0) != 0) return (void)call(addr::Player_EnterState0);
  if (Asks(call, arc, addr::Player_CallFighterMoveCheckA)) return (void)call(addr::Player_EnterState10);
  if (Asks(call, arc, addr::Player_TestUpInput)) return (void)call(addr::Player_StartJump);
  if (Asks(call, arc, addr::Player_TestGuardCondition)) return (void)call(addr::Player_EnterState8);
  if (LastFrame(arc, p)) call(addr::Player_EnterState0);
}

void PlayerTurnCrouchedStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  if (Asks(call, arc, addr::Arcade_TestFlag584)) return (void)call(addr::Player_EnterRoundEndState);
  if (Asks(call, arc, addr::Player_TestDownInput)) {
    if (Asks(call, arc, addr::Player_CallFighterMoveCheckB)) return (void)call(addr::Player_EnterState10);
    if (Asks(call, arc, addr::Player_TestGuardCondition)) return (void)call(addr::Player_EnterState8Sub4);
    // While down stays held, the turn ends in the crouch entry, which is where a pending follow-up
    // gets its chance.
    if (LastFrame(arc, p)) call(addr::Player_EnterState2WithPending);
    return;
  }
  if (Asks(call, arc, addr::Player_CallFighterMoveCheckA)) return (void)call(addr::Player_EnterState10);
  if (Asks(call, arc, addr::Player_TestUpInput)) return (void)call(addr::Player_StartJump);
  if (Asks(call, arc, addr::Player_TestGuardCondition)) return (void)call(addr::Player_EnterState8Sub4);
  // The last frame is tested before the switch to the standing turn, so a turn that is already
  // complete goes straight to state 0 instead of loading another animation.
  if (LastFrame(arc, p)) return (void)call(addr::Player_EnterState0);
  p.Set8(field::kSubState, 0);
  SwitchTurn(call, arc, p, kStandingTurn);
}

void PlayerGuardEndCrouchedStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::CurObj_StepAnimation);
  // Exactly one routine follows the animation step on each call. The end of the animation comes
  // first, so renewed guard input on the last frame does not resume the guard.
  if (LastFrame(arc, p)) return (void)call(addr::Player_EnterState2WithPending);
  if (Asks(call, arc, addr::Player_TestGuardCondition)) return (void)call(addr::Player_ResumeGuardByDown);
  call(Asks(call, arc, addr::Player_TestDownInput) ? addr::Player_CheckMoveOrJumpB : addr::Player_SetGuardSubState2);
}

// The byte is written before each test, so it holds the class of the test that decided.
void PlayerUpdateState127(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const auto classify = [&](uint8_t state, uint32_t test) {
    p.Set8(field::kGuardInput, state);
    return Asks(call, arc, test);
  };
  bool answer = true;
  // The || stops at the first yes, so the order is the priority. If the round is not decided, the
  // player is not in the air and the facing test says yes, the byte is written 2, 12, then 4, and
  // stays 4.
  if (classify(kRoundDecided, addr::Arcade_TestFlag584) || classify(kInAir, addr::Player_CheckAirborneLanding) ||
      classify(kTurning, addr::Player_CompareFacingToOpponentSide)) {
    answer = true;
  } else {
    arc.SetFA(0);
    if (p.U8(field::kPosture) != 0) {
      // For a player with a posture, up gives class 8 and yes. Otherwise the class is 10, and the
      // answer is yes when down is not held and no when it is.
      answer = classify(kStanding, addr::Player_TestUpInput) || !classify(kPostured, addr::Player_TestDownInput);
    } else {
      // Down gives class 6 and up class 8. With neither the answer is no, but the byte still holds
      // 8 from the last test, so the byte alone does not tell the two cases apart.
      answer = classify(kCrouching, addr::Player_TestDownInput) || classify(kStanding, addr::Player_TestUpInput);
    }
  }
  arcade::ReturnCondition(arc, 0, answer);
}

// One frame of a flight on a loaded motion: a wall met holds the player still for twelve frames once, the
// opponent is pushed along the byte stream while the player presses against the wall it travels toward, and
// landing arms the pending follow-up for the landing state.
void PlayerFlyUntilLanding(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // While the freeze holds, the whole frame is skipped: no movement, wall test, landing test or
  // animation step.
  if (FreezeHolds(arc, p, true)) return;
  call(addr::CurObj_AccelerateAndMove);
  // Contact is tested after the move, so it concerns this frame's position. The impact byte must
  // still be 0, which keeps a player resting against the wall from being stopped again.
  if (Contact(arc, p) != 0 && p.U8(field::kImpactTaken) == 0) StopAtWall(p);
  if (FallingAndLanded(call, base)) {
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, arc.DW(0) & kTimerMask);
    arc.SetA(0, vela::Load32(base, GA(kLandingTimers)));
    p.Set8(field::kLandingTimer, vela::Load8(base, arc.A(0) + arc.DW(0)));
    p.Set8(field::kFreezeBack, 0);
    p.Set8(field::kClear196, 0);
    // PlayerEnterState2WithPending is the reader of this byte and clears it. It is set before
    // Player_EnterState4 so that the state entered there already finds it.
    p.Set8(field::kPendingFollowUp, 1);
    p.Set8(field::kClear16E, 0);
    call(addr::Player_EnterState4);
    return;
  }
  // Reached only on frames without a landing; the landing path returns before the push and the
  // animation step.
  PushAlongStream(base, arc, p);
  call(addr::CurObj_StepAnimation);
}

void PlayerDispatchSubState299C0(Caller& call, uint8_t* base) {
  turn_detail::DispatchSubState(call, base, turn_detail::kTable299C0);
}

void PlayerDispatchSubState299D0(Caller& call, uint8_t* base) {
  turn_detail::DispatchSubState(call, base, turn_detail::kTable299D0);
}

void PlayerDispatchSubState299D8(Caller& call, uint8_t* base) {
  turn_detail::DispatchSubState(call, base, turn_detail::kTable299D8);
}

}  // namespace turn_detail

// The registration macro reaches this file through switch.h, which includes routine.h.
PUGIL_FIGHTER_ROUTINE(Player_UpdateState127, turn_detail::PlayerUpdateState127)
PUGIL_FIGHTER_ROUTINE(Player_EnterState2WithPending, turn_detail::PlayerEnterState2WithPending)
PUGIL_FIGHTER_ROUTINE(Player_TurnStandingStep, turn_detail::PlayerTurnStandingStep)
PUGIL_FIGHTER_ROUTINE(Player_TurnCrouchedStep, turn_detail::PlayerTurnCrouchedStep)
PUGIL_FIGHTER_ROUTINE(Player_GuardEndCrouchedStep, turn_detail::PlayerGuardEndCrouchedStep)
PUGIL_FIGHTER_ROUTINE(Player_DispatchSubState299C0, turn_detail::PlayerDispatchSubState299C0)
PUGIL_FIGHTER_ROUTINE(Player_DispatchSubState299D0, turn_detail::PlayerDispatchSubState299D0)
PUGIL_FIGHTER_ROUTINE(Player_FlyUntilLanding, turn_detail::PlayerFlyUntilLanding)
PUGIL_FIGHTER_ROUTINE(Player_DispatchSubState299D8, turn_detail::PlayerDispatchSubState299D8)

}  // namespace guest
