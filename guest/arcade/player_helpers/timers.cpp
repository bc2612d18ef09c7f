// The animation setters by facing and by a given selector, the entries of player state 8, and the hold
// timers: a count loaded at random into the word +0x7C of the current object or of the opponent, counted
// down by the mash amount of its version.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace player_timers_detail {

// Loads, counts down and reloads the hold counters, and enters the two variants of player state 8.
// The setters pass a table and an object to the shared random picker, which writes the counter.
// Each countdown puts its object in A4, calls a routine that leaves the amount in D3.w, subtracts
// it and answers in D0 whether the counter fell below 0. The object's own countdown then starts
// over from a stored reload value, while the opponent's does not.
constexpr uint32_t kOwnTimes = 0x83A35690u, kOpponentTimes = 0x83A356B0u;  // 32 signed bytes each
constexpr uint32_t kState = 0x03, kSubState = 0x04, kSubSubState = 0x05, kCounter = 0x7C, kReload = 0x7E;
constexpr uint32_t kPendingAttack = 0x150, kByte280 = 0x280, kMark286 = 0x286, kVersion = 0x382, kOpponent = 0x39E;
constexpr uint32_t kScoreChoice = 0x584;  // work RAM
constexpr uint8_t kState8 = 8, kSub4 = 4;
constexpr uint16_t kState8Animation = 0x12, kState8Sub4Animation = 0x16;

// Needs the player in A6 and the work RAM base in A5.
uint32_t Opponent(uint8_t* base) {
  Arc arc(base);
  return arc.A(5) + vela::Load16(base, arc.A(6) + kOpponent);
}

// The counter at A4 less the amount in D3.w; true when it went below 0.
bool CountDown(uint8_t* base) {
  Arc arc(base);
  const uint32_t at = arc.A(4) + kCounter;
  const uint16_t left = uint16_t(vela::Load16(base, at) - arc.DW(3));
  vela::Store16(base, at, left);
  // Reaching 0 is not yet the end: 10 with an amount of 5 goes to 5, 0 and then -5, so it runs out
  // on the third call. The negative value stays stored.
  return int16_t(left) < 0;
}

// Writes the state bytes before handing on, with the animation selector in D1.w for the setter.
void EnterState8(Caller& call, uint8_t* base, uint8_t sub_state, uint16_t animation) {
  Arc arc(base);
  const uint32_t player = arc.A(6);
  vela::Store8(base, player + kState, kState8);
  vela::Store8(base, player + kSubState, sub_state);
  vela::Store8(base, player + kSubSubState, 0);
  vela::Store8(base, player + kByte280, 0);
  arc.SetDW(1, animation);
  call.Tail(addr::Player_SetAnimationFirst);
}

}  // namespace player_timers_detail

// Loads the counter of the object in A6 from the signed base in D0.b, which passes through to the
// picker untouched, and stores D1.b at +0x150.
PPC_FUNC(CurObj_SetRandomTimer) {
  namespace d = player_timers_detail;
  Caller call(ctx, base, addr::CurObj_SetRandomTimer);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  vela::Store8(base, object + d::kPendingAttack, arc.DB(1));
  arc.SetA(3, GA(d::kOwnTimes));
  arc.SetA(4, object);
  call(addr::Obj_PickRandomFromTable);
  // Must follow the picker, because it copies the finished sum of base and random entry.
  vela::Store16(base, object + d::kReload, vela::Load16(base, object + d::kCounter));
}

// Does the same for the opponent with another table, but writes no reload value.
PPC_FUNC(Opponent_SetRandomTimer) {
  namespace d = player_timers_detail;
  Caller call(ctx, base, addr::Opponent_SetRandomTimer);
  Arc arc(base);
  const uint32_t opponent = d::Opponent(base);
  arc.SetA(3, GA(d::kOpponentTimes));
  arc.SetA(4, opponent);
  vela::Store8(base, opponent + d::kMark286, 0);
  call.Tail(addr::Obj_PickRandomFromTable);
}

PPC_FUNC(Opponent_InputAmountByVersion) {
  namespace d = player_timers_detail;
  Caller call(ctx, base, addr::Opponent_InputAmountByVersion);
  // Tests the version of the object in A4, where the variant below tests the one in A6; they also
  // differ in the routine used when it is 0.
  const bool version = vela::Load8(base, Arc(base).A(4) + d::kVersion) != 0;
  call.Tail(version ? addr::Obj_InputMashAmount : addr::Opponent_HoldAmountOld);
}

PPC_FUNC(CurObj_InputAmountByVersion) {
  namespace d = player_timers_detail;
  Caller call(ctx, base, addr::CurObj_InputAmountByVersion);
  const bool version = vela::Load8(base, Arc(base).A(6) + d::kVersion) != 0;
  call.Tail(version ? addr::Obj_InputMashAmount : addr::Obj_RandomMashAmount);
}

PPC_FUNC(Player_EnterState8) {
  namespace d = player_timers_detail;
  Caller call(ctx, base, addr::Player_EnterState8);
  d::EnterState8(call, base, 0, d::kState8Animation);
}

PPC_FUNC(Player_EnterState8Sub4) {
  namespace d = player_timers_detail;
  Caller call(ctx, base, addr::Player_EnterState8Sub4);
  d::EnterState8(call, base, d::kSub4, d::kState8Sub4Animation);
}

PPC_FUNC(Opponent_CountDownWord7C) {
  namespace d = player_timers_detail;
  Caller call(ctx, base, addr::Opponent_CountDownWord7C);
  Arc arc(base);
  arc.SetA(4, d::Opponent(base));
  // Stays true when the work RAM byte at +0x584 is set, so the hold ends at once with the counter
  // untouched.
  bool ran_out = true;
  if (vela::Load8(base, arc.A(5) + d::kScoreChoice) == 0) {
    call(addr::Opponent_InputAmountByVersion);
    ran_out = d::CountDown(base);
  }
  arcade::ReturnCondition(arc, 0, ran_out);
}

PPC_FUNC(CurObj_CountDownWord7C) {
  namespace d = player_timers_detail;
  Caller call(ctx, base, addr::CurObj_CountDownWord7C);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetA(4, object);
  call(addr::CurObj_InputAmountByVersion);
  const bool ran_out = d::CountDown(base);
  // The overshoot is dropped: with a reload of 30, a counter that falls to -2 restarts at 30, not
  // 28.
  if (ran_out) vela::Store16(base, object + d::kCounter, vela::Load16(base, object + d::kReload));
  arcade::ReturnCondition(arc, 0, ran_out);
}

// Enters state 8 again in the variant that the sub-state byte shows. The plain entry stores 0
// there and the other stores 4, so a repeated entry keeps its variant and animation.
PPC_FUNC(Player_EnterState8BySubState) {
  namespace d = player_timers_detail;
  Caller call(ctx, base, addr::Player_EnterState8BySubState);
  Arc arc(base);
  arc.SetFA(0);
  const bool sub = vela::Load8(base, arc.A(6) + d::kSubState) != 0;
  call.Tail(sub ? addr::Player_EnterState8Sub4 : addr::Player_EnterState8);
}

}  // namespace guest
