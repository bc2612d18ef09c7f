// The common states of the new rules: the facing test, the entries of the attacking, landing and crouching
// states, the move-field reset that ends a move in the fall, the crouching action check, and the per-frame
// routines of the neutral state, the turn toward the opponent and the landing; and the airborne state's
// flight step with its landing and edge rebound, and the air attack check in front of it.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/landing.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/states/routines.h"
#include "guest/fighters/states/state_entry.h"

namespace guest {

namespace states_neutral_detail {

using namespace fighters;

// Runs a player's standing, turning, landing and airborne behaviour. A per-frame step asks test
// routines in a fixed order, and the first yes calls an entry routine, which writes the state
// fields and usually starts an animation or hands on to another entry. The order of the tests is
// therefore the priority of the actions. Tests answer through the Arc registers, and routines
// called by address take arguments there as well, so registers must be loaded right before the
// call that needs them.
inline constexpr uint32_t kGuardTurnClear = 0x2BE, kReactionActive = 0x18B;
inline constexpr uint8_t kCrouching = 2, kAirborne = 4, kTurning = 6, kAttacking = 10;
// Sub-states count within their own state: 2 is the crouched turn under kTurning but the crouch
// entry under kCrouching.
inline constexpr uint8_t kStandingTurn = 0, kCrouchedTurn = 2, kLanding = 4, kCrouchEntry = 2;
inline constexpr uint16_t kLandingAnimation = 0x0A, kStandingTurnAnimation = 0x0C, kCrouchedTurnAnimation = 0x0E;
inline constexpr uint16_t kCrouchEntryAnimation = 6, kWalkAnimation = 0;
inline constexpr uint8_t kLandingFrames = 7;
inline constexpr uint16_t kHorizontal = 0x0003;

// A test routine's yes.
bool Yes(Caller& call, const Arc& arc, uint32_t test) { return Asks(call, arc, test); }

// Clearing the sub-sub-state along with the other two keeps a step count of the previous state
// from carrying over into the new one.
void SetStates(const Player& p, uint8_t state, uint8_t sub) {
  p.Set8(field::kState, state);
  p.Set8(field::kSubState, sub);
  p.Set8(field::kSubSubState, 0);
}

void StartFirst(Caller& call, Arc& arc, uint16_t animation) {
  arc.SetDW(1, animation);
  call(addr::Player_SetAnimationFirst);
}

// Down held: a crouching attack, the crouching guard, or the crouch itself.
void DownActions(Caller& call, Arc& arc) {
  // An attack wins over a guard, and the crouch is what remains when both tests say no.
  if (Yes(call, arc, addr::Player_CallFighterMoveCheckB)) {
    call(addr::Player_EnterState10);
  } else if (Yes(call, arc, addr::Player_TestGuard)) {
    call(addr::Player_EnterState8Sub4);
  } else {
    call(addr::Player_EnterCrouch);
  }
}

// The actions of a standing player after the down check: a standing attack, a jump, a guard. Whether one
// was taken.
bool StandActions(Caller& call, Arc& arc) {
  if (Yes(call, arc, addr::Player_CallFighterMoveCheckA)) {
    call(addr::Player_EnterState10);
  } else if (Yes(call, arc, addr::Player_TestUpInput)) {
    call(addr::Player_StartJump);
  } else if (Yes(call, arc, addr::Player_TestGuard)) {
    call(addr::Player_EnterState8);
  } else {
    // False tells the caller that nothing was entered, so the neutral step goes on to its fall
    // check and walking, and the landing step to its countdown.
    return false;
  }
  return true;
}

// FR = the side that points at the opponent minus the facing (zero when the player faces the opponent), FA
// the borrow of that byte subtraction.
void PlayerCompareFacingToOpponentSide(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetDB(0, p.U8(field::kOpponentSide));
  const uint8_t facing = p.U8(field::kFacing);
  // Opponent side 0 with facing 1 gives 0xFF, so FR is -1 and FA is -1; side 1 with facing 0 gives
  // FR 1 and FA 0. Either way the non-zero FR asks for a turn.
  arc.SetFR(int32_t(int8_t(uint8_t(arc.DB(0) - facing))));
  arc.SetFA(arc.DB(0) < facing ? -1 : 0);
}

void PlayerEnterState10(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kState, kAttacking);
  p.Set8(field::kGuardTurn, 0);
  // This is the byte that the air step sets to 1 around a landing turn, so an attack started from
  // that turn also ends the mark.
  p.Set8(kGuardTurnClear, 0);
  p.Set8(kReactionActive, 1);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  call(addr::Player_LoadFighterBytes195);
}

// The move fields are zeroed before the fall entry runs, so that entry already finds them clear.
void PlayerResetMoveFields(Caller& call, uint8_t* base) {
  const Player p(base);
  p.Set8(field::kFighterByte195, 0);
  p.Set8(field::kMoveState, 0);
  p.Set16(field::kWord52, 0);
  call(addr::Player_EnterFallState);
}

// Two no answers change nothing and the player stays crouched. A move check that succeeds hides a
// held up input.
void PlayerCheckCrouchActions(Caller& call, uint8_t* base) {
  Arc arc(base);
  if (Yes(call, arc, addr::Player_CallFighterMoveCheckB)) {
    call(addr::Player_EnterState10);
  } else if (Yes(call, arc, addr::Player_TestUpInput)) {
    call(addr::Player_StartJump);
  }
}

void PlayerNeutralStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Player_SetSideFromInput);
  // The round end comes before everything, and the turn before any input, so attacks and jumps
  // from neutral begin with the player already facing the opponent.
  if (Yes(call, arc, addr::Arcade_TestFlag584)) {
    call(addr::Player_EnterRoundEndState);
  } else if (Yes(call, arc, addr::Player_CompareFacingToOpponentSide)) {
    call(addr::Player_EnterTurn);
  } else if (Yes(call, arc, addr::Player_TestDownInput)) {
    // Down leads straight to the crouch entry here, without the attack and guard tests that
    // DownActions makes for a landing player.
    call(addr::Player_EnterCrouch);
  } else if (StandActions(call, arc)) {
  } else if (Yes(call, arc, addr::Player_CheckAirborneLanding)) {
    call(addr::Player_EnterFallState);
  } else {
    // The XOR is non-zero only when the direction differs from the last copy. Direction 1 over
    // copy 0 starts the walk animation and stores 1; on the next frame 1 ^ 1 is 0 and the
    // animation just steps. Without the copy it would restart on every frame.
    arc.SetDB(0, uint8_t(p.U8(field::kDirection) ^ p.U8(field::kDirectionCopy)));
    if (arc.DB(0) != 0) {
      p.Copy8(field::kDirectionCopy, field::kDirection);
      arc.SetDW(1, kWalkAnimation);
      call(addr::Player_SetAnimationFacing);
    }
    call(addr::CurObj_StepAnimation);
    call(addr::Player_DriftByFacing);
  }
}

void PlayerEnterTurn(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The new facing is stored before any test, so whatever action is taken below starts from the
  // turned side.
  p.Copy8(field::kFacing, field::kOpponentSide);
  if (Yes(call, arc, addr::Player_TestDownInput)) {
    if (Yes(call, arc, addr::Player_CallFighterMoveCheckB)) {
      call(addr::Player_EnterState10);
      return;
    }
    // Cleared only after the move check, which can still see the landing mark set by the air step.
    // The attack branch needs no clear here because Player_EnterState10 does its own.
    p.Set8(kGuardTurnClear, 0);
    if (Yes(call, arc, addr::Player_TestGuard)) {
      call(addr::Player_EnterState8Sub4);
      return;
    }
    SetStates(p, kTurning, kCrouchedTurn);
    StartFirst(call, arc, kCrouchedTurnAnimation);
    return;
  }
  if (Yes(call, arc, addr::Player_CallFighterMoveCheckA)) {
    call(addr::Player_EnterState10);
    return;
  }
  p.Set8(kGuardTurnClear, 0);
  if (Yes(call, arc, addr::Player_TestUpInput)) {
    call(addr::Player_StartJump);
  } else if (Yes(call, arc, addr::Player_TestGuard)) {
    call(addr::Player_EnterState8);
  } else if ((p.U16(field::kButtons) & kHorizontal) != 0) {
    // With either horizontal bit held, the turn animation is skipped and the player returns to
    // neutral at once, already turned.
    call(addr::Player_EnterState0);
  } else {
    SetStates(p, kTurning, kStandingTurn);
    StartFirst(call, arc, kStandingTurnAnimation);
  }
}

void PlayerEnterState4(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // A player whose kSideActive is 0 is taken over completely by Player_EnterLanding. For others
  // the helper returns false but has already cleared kFighterByte195 and kMoveState, which is why
  // they are not cleared again below.
  if (HandedToOldRules(call, p, addr::Player_EnterLanding, nullptr)) return;
  call(addr::Arcade_TestGlobal496);
  p.Set16(field::kWord52, 0);
  call(addr::Player_ClearByte1B2);
  SetStates(p, kAirborne, kLanding);
  p.Set8(field::kFrameCountdown, kLandingFrames);
  p.Set8(field::kAirborne, 0);
  call(addr::SoundCmd_PlayCommonSound);
  // The landing state is already written when the follow-up is asked, and a follow-up that takes
  // over leaves before the landing animation is started. The pending byte is used up whichever way
  // this goes.
  if (FollowUpTaken(call, arc, p)) return;
  StartFirst(call, arc, kLandingAnimation);
  arc.SetDL(0, 0);
  call(addr::Player_SubStateSwitchAirborne);
}

void PlayerEnterState2Sub2(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Arcade_TestGlobal496);
  p.Set8(field::kFighterByte195, 0);
  p.Set8(field::kMoveState, 0);
  p.Set16(field::kWord52, 0);
  p.Set8(field::kState, kCrouching);
  p.Set8(field::kSubState, kCrouchEntry);
  arc.SetDL(0, 0);
  p.Set8(field::kByte1B2, 0);
  p.Set8(field::kSubSubState, 0);
  // The pending follow-up is dropped without being asked, unlike in PlayerEnterState4.
  p.Set8(field::kPendingFollowUp, 0);
  StartFirst(call, arc, kCrouchEntryAnimation);
  // D0 is zeroed once more so that the dispatch gets 0 whatever the animation call left in the
  // register.
  arc.SetDL(0, 0);
  call(addr::Player_DispatchSubState29940);
}

void PlayerAirLandingStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (Yes(call, arc, addr::Arcade_TestFlag584)) {
    call(addr::Player_EnterRoundEndState);
  } else if (Yes(call, arc, addr::Player_CompareFacingToOpponentSide)) {
    call(addr::Player_EnterTurn);
  } else if (Yes(call, arc, addr::Player_TestDownInput)) {
    // Down gives up the rest of the landing, so its countdown is cleared before the crouching
    // action is chosen.
    p.Set8(field::kFrameCountdown, 0);
    DownActions(call, arc);
  } else if (StandActions(call, arc)) {
  } else {
    // Reached only when no action was taken. A countdown of 7 returns the player to neutral on the
    // seventh such pass; the decrement comes first, so a 0 would wrap to 255.
    p.Set8(field::kFrameCountdown, uint8_t(p.U8(field::kFrameCountdown) - 1));
    if (p.U8(field::kFrameCountdown) == 0) call(addr::Player_EnterState0);
  }
}

}  // namespace states_neutral_detail

namespace air_state_detail {

using namespace fighters;

inline constexpr uint32_t kReboundCooldown = 0x126, kReboundMark = 0x12D, kReactionActive = 0x18B;
inline constexpr uint32_t kLandingTurn = 0x2BE;
// These are sub-states of the airborne state. The landing sub-state, its 7 frames and its
// animation repeat the values used by PlayerEnterState4 and have to change together with them.
inline constexpr uint8_t kLandingSub = 4, kAirAttackSub = 6, kReboundSub = 8;
inline constexpr uint8_t kLandingFrames = 7, kReboundMarkValue = 6;
inline constexpr uint16_t kLandingAnimation = 0x0A, kReboundAnimation = 0x4C, kReboundAnimationFighter5 = 0x50;
inline constexpr uint8_t kReboundFighterA = 11, kReboundFighterB = 5;
inline constexpr uint16_t kReboundHeight = 0x68;

// The edge the rebound starts from (1 or 2) when every condition holds, else 0.
uint8_t ReboundEdge(Arc& arc, const Player& p) {
  const uint8_t fighter = p.U8(field::kFighter);
  if (fighter != kReboundFighterA && fighter != kReboundFighterB) return 0;
  if (p.Ram8(ram::kRoundResult) != 0) return 0;
  // The cooldown runs down only on passes that reach this test, and the pass that takes it from 1
  // to 0 still refuses the rebound.
  if (p.U8(kReboundCooldown) != 0) {
    p.Set8(kReboundCooldown, uint8_t(p.U8(kReboundCooldown) - 1));
    return 0;
  }
  if (p.U16(field::kY) < kReboundHeight) return 0;
  if (p.U16(field::kVelocityX) == 0) return 0;
  // Block contact takes precedence; wall contact is read only when there is none.
  arc.SetDB(0, p.U8(field::kBlockContact));
  if (arc.DB(0) == 0) arc.SetDB(0, p.U8(field::kWallContact));
  if (arc.DB(0) == 0) return 0;
  const uint8_t edge = arc.DB(0);
  // Edge 1 needs button bit 0 and edge 2 needs bit 1. The reduced value stays in D0 on purpose,
  // because the caller stores it as the new facing.
  arc.SetDB(0, uint8_t(edge - 1));
  if (((p.U16(field::kButtons) >> (arc.DB(0) & 15)) & 1) == 0) return 0;
  return edge;
}

void PlayerAirStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  if (p.U8(field::kMoveState) != 0) p.Set8(field::kMoveState, uint8_t(p.U8(field::kMoveState) - 1));
  // Movement comes first, so both the landing test and the rebound test judge the new position.
  call(addr::CurObj_AccelerateAndMove);
  if (FallingAndLanded(call, base)) {
    call(addr::Player_ClearByte1B2);
    p.Set8(field::kSubState, kLandingSub);
    p.Set8(field::kFrameCountdown, kLandingFrames);
    p.Set8(field::kAirborne, 0);
    call(addr::SoundCmd_PlayCommonSound);
    arc.SetDW(1, kLandingAnimation);
    call(addr::Player_SetAnimationFirst);
    if (Asks(call, arc, addr::Arcade_TestFlag584)) {
      call(addr::Player_EnterRoundEndState);
      return;
    }
    // Player_EnterTurn runs its move check while this mark is 1, and each of its paths clears it
    // again, either directly or through Player_EnterState10. When no turn is needed the mark is
    // taken back below.
    p.Set8(kLandingTurn, 1);
    if (Asks(call, arc, addr::Player_CompareFacingToOpponentSide)) {
      call(addr::Player_EnterTurn);
    } else {
      p.Set8(kLandingTurn, 0);
    }
    return;
  }
  const uint8_t edge = ReboundEdge(arc, p);
  if (edge == 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  // D0 still holds the edge less one from ReboundEdge: edge 1 gives facing 0, edge 2 gives facing
  // 1. It must be read before the calls below can overwrite the register.
  p.Set8(field::kFacing, arc.DB(0));
  p.Set8(field::kSubState, kReboundSub);
  p.Set8(kReboundMark, kReboundMarkValue);
  call(addr::Player_ClearHitFlags);
  p.Set8(field::kFighterByte195, 0);
  p.Set8(field::kMoveState, 0);
  call(addr::SoundCmd_PlayCommonSound);
  arc.SetDW(1, p.U8(field::kFighter) == kReboundFighterB ? kReboundAnimationFighter5 : kReboundAnimation);
  call(addr::Player_SetAnimationFirst);
}

void PlayerAirActionStep(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Player_CallFighterMoveCheckC);
  // The answer has three meanings: zero continues the flight, a negative value restarts the
  // reaction, and a positive one starts the air attack.
  const int32_t answer = arc.FR();
  if (answer == 0) {
    call(addr::Player_AirStep);
  } else if (answer < 0) {
    call(addr::Player_RestartReaction);
  } else {
    // The attack sets its own sub-state and marks here, whereas Player_RestartReaction writes
    // kReactionActive and kByte1B2 itself and goes back to sub-state 0.
    p.Set8(field::kSubState, kAirAttackSub);
    p.Set8(kReactionActive, 1);
    p.Set8(field::kByte1B2, 1);
    call(addr::Player_LoadFighterBytes195);
    call(addr::Player_DelayThenFly);
  }
}

}  // namespace air_state_detail

// The LEAF form registers a function that takes only base; functions that call other routines need
// a Caller and use the ROUTINE form.
PUGIL_FIGHTER_LEAF(Player_CompareFacingToOpponentSide, states_neutral_detail::PlayerCompareFacingToOpponentSide)
PUGIL_FIGHTER_ROUTINE(Player_EnterState10, states_neutral_detail::PlayerEnterState10)
PUGIL_FIGHTER_ROUTINE(Player_ResetMoveFields, states_neutral_detail::PlayerResetMoveFields)
PUGIL_FIGHTER_ROUTINE(Player_CheckCrouchActions, states_neutral_detail::PlayerCheckCrouchActions)
PUGIL_FIGHTER_ROUTINE(Player_NeutralStep, states_neutral_detail::PlayerNeutralStep)
PUGIL_FIGHTER_ROUTINE(Player_EnterTurn, states_neutral_detail::PlayerEnterTurn)
PUGIL_FIGHTER_ROUTINE(Player_AirStep, air_state_detail::PlayerAirStep)
PUGIL_FIGHTER_ROUTINE(Player_AirLandingStep, states_neutral_detail::PlayerAirLandingStep)
PUGIL_FIGHTER_ROUTINE(Player_EnterState2Sub2, states_neutral_detail::PlayerEnterState2Sub2)
PUGIL_FIGHTER_ROUTINE(Player_AirActionStep, air_state_detail::PlayerAirActionStep)
PUGIL_FIGHTER_ROUTINE(Player_EnterState4, states_neutral_detail::PlayerEnterState4)

}  // namespace guest
