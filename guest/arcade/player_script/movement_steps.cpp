// The per-frame steps of the script-driven player's movement states. Each runs its action ladder: the
// checks that end the current movement in a fixed order, the first that applies starting its action; when
// none applies the step carries on with its own fallback.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/player_script/player.h"
#include "guest/arcade/player_script/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace movement_steps_detail {

using namespace arcade::player_script;

// Offsets from the player address in A6. The bytes at 0x03 to 0x05 form one state record that
// SetState rewrites as a whole, and sub-states are numbered in steps of 2. The width of a field is
// chosen where it is used: kImage and kFrameTimer are read as words, kDriftTable is written as a
// long, the others are bytes.
constexpr uint32_t kState = 0x03, kSubState = 0x04, kThird = 0x05, kMovement = 0x11, kFacing = 0x12;
constexpr uint32_t kImage = 0x14, kPose = 0x15, kFrameTimer = 0x18, kLanding = 0x1A, kDriftTable = 0x30;
constexpr uint32_t kStandMovement = 0x57, kAirborne = 0x181, kOpponentSide = 0x1BE, kWantedMovement = 0x211;
constexpr uint32_t kByte255 = 0x255, kFighter = 0x39D, kVersion = 0x3B6, kExtraFighter = 0x3C1;
// The address of a global that holds the base of the drift tables, not the tables themselves, so
// it has to be read before a table can be indexed.
constexpr uint32_t kDriftTables = 0x83B3D258u, kDriftTableSize = 16;
constexpr uint8_t kExtraFighterSelector = 16;

// One check of a ladder: a test that leaves FR non-zero when it applies, and its action.
struct Check {
  // Both are guest routine addresses. The test answers in FR, and the action is called only after
  // a non-zero answer.
  uint32_t test, action;
};
constexpr Check kTriggerA{addr::Player_ScriptCheckTriggerA, addr::Cpu_SwitchToRequestedLevel6};
constexpr Check kTriggerB{addr::Cpu_TestLevel4Switch, addr::Cpu_SwitchToLevel4};
constexpr Check kCrouchAttack{addr::Cpu_TestAttackRequest, addr::Player_StartCrouchingAttack};
// The test is the same as for the crouching attack. Which attack starts therefore depends on the
// ladder the step picked, and so on the crouch request tested before it.
constexpr Check kStandAttack{addr::Cpu_TestAttackRequest, addr::Player_StartStandingAttack};
constexpr Check kJump{addr::Cpu_TestFlag213, addr::PlayerScript_StartJump};
constexpr Check kHold{addr::Cpu_TestHold, addr::Cpu_EnterHoldState};
constexpr Check kRoundEnd{addr::Arcade_TestFlag584, addr::Cpu_EnterRoundEndState};
constexpr Check kWrongFacing{addr::Player_CompareFacingToOpponentSide, addr::Player_StartTurn};

// The order is the priority. With an attack and a hold both requested, the attack starts and the
// hold test is not reached. A crouching player has no jump check.
constexpr Check kCrouchingLadder[] = {kTriggerA, kTriggerB, kCrouchAttack, kHold};
constexpr Check kStandingLadder[] = {kTriggerA, kTriggerB, kStandAttack, kJump, kHold};

// Runs the check; true when it applied and its action ran.
bool Fired(Caller& call, uint8_t* base, const Check& check) {
  // FR has to be read straight after the test, since the action may leave its own value there.
  // Callers learn the outcome from the returned bool, not from FR.
  call(check.test);
  if (Arc(base).FR() == 0) return false;
  call(check.action);
  return true;
}

// Stops at the first check that applies, so the tests after it are not called. A true result means
// an action has already changed the player, and the step should do no more of its own work.
template <size_t N>
bool Ladder(Caller& call, uint8_t* base, const Check (&checks)[N]) {
  for (const Check& check : checks)
    if (Fired(call, base, check)) return true;
  return false;
}

bool CrouchRequested(Caller& call, uint8_t* base) {
  call(addr::Cpu_TestFlag212);
  return Arc(base).FR() != 0;
}

// The round end, then the wrong facing.
bool EndsOrTurns(Caller& call, uint8_t* base) { return Fired(call, base, kRoundEnd) || Fired(call, base, kWrongFacing); }

// Another animation takes over at the same pose, with the time left of the current frame.
void SwitchAnimation(Caller& call, uint8_t* base, uint16_t animation) {
  // The pose goes in the low byte of D0 and the animation in the low word of D1. This is how a
  // half-finished crouch can turn into a rise, or a standing turn into a crouching one, without
  // starting over.
  const Player me(base);
  Arc arc(base);
  arc.SetDB(0, me.U8(kPose));
  // The timer has to be read before the call and written back after it. Otherwise the value left
  // by setting the animation would stand, and the current frame would not keep its remaining time.
  const uint16_t timer = me.U16(kFrameTimer);
  arc.SetDW(1, animation);
  call(addr::Player_SetAnimation);
  me.Set16(kFrameTimer, timer);
}

// Unlike SwitchAnimation this passes no pose and does not carry the frame timer over, so it suits
// a state that begins anew.
void AnimateFirst(Caller& call, uint8_t* base, uint16_t animation) {
  Arc(base).SetDW(1, animation);
  call(addr::Player_SetAnimationFirst);
}

void SetState(uint8_t* base, uint8_t state, uint8_t sub) {
  const Player me(base);
  me.Set8(kState, state);
  me.Set8(kSubState, sub);
  me.Set8(kThird, 0);
}

// The top bit of the image word marks the last frame: 0x8003 reads as negative and gives true,
// 0x0003 gives false.
bool LastFrame(uint8_t* base) { return Player(base).S16(kImage) < 0; }

// This test answers through the equal condition, not through FR as the checks of the ladders do.
bool HoldVariantStanding(Caller& call, uint8_t* base) {
  call(addr::Cpu_TestHoldKind1);
  return arcade::Equal(Arc(base));
}

// A hold step: the checks before, then by the hold request.
void HoldStep(Caller& call, uint8_t* base, bool held_sub_state, bool standing_sub_state) {
  // A held sub-state looks for the round end and a wrong facing before it animates. A release
  // sub-state checks neither: it animates first and leaves once its last frame is reached, even if
  // a hold is requested again on that frame.
  if (held_sub_state) {
    if (EndsOrTurns(call, base)) return;
    call(addr::CurObj_StepAnimation);
  } else {
    call(addr::CurObj_StepAnimation);
    if (LastFrame(base)) {
      call(standing_sub_state ? addr::Player_ResetMoveState : addr::Player_EnterState2);
      return;
    }
  }
  if (Fired(call, base, kTriggerA) || Fired(call, base, kTriggerB)) return;
  call(addr::Cpu_TestHold);
  const bool requested = Arc(base).FR() != 0;
  // A request that disagrees with the sub-state moves between held and released first. The
  // standing or crouching variant is compared only once the request agrees.
  if (held_sub_state && !requested) {
    call(addr::Player_SwitchReleasedSubState);
    return;
  }
  if (!held_sub_state && requested) {
    call(addr::Player_SwitchHeldSubState);
    return;
  }
  // The request is as the sub-state says: an attack or a jump, or the variant's own sub-state.
  const bool standing = HoldVariantStanding(call, base);
  if (standing == standing_sub_state) {
    call(addr::Player_CheckAttackOrJump);
    return;
  }
  // Only the variant differs here, so held stays held and released stays released. A held standing
  // step that finds the crouching variant goes to Player_SwitchSubState4Anim16.
  if (held_sub_state) call(standing ? addr::Player_SwitchSubState0Anim12 : addr::Player_SwitchSubState4Anim16);
  else call(standing ? addr::Player_SwitchSubState2Anim14 : addr::Player_SwitchSubState6Anim18);
}

}  // namespace movement_steps_detail

// Prepares the standing state and then runs PlayerScript_StandStep in the same frame. The
// sub-state is advanced first, so an action started by that step finds the new value.
PPC_FUNC(Player_StandEntryStep) {
  using namespace movement_steps_detail;
  Caller call(ctx, base, addr::Player_StandEntryStep);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  me.Set8(kSubState, uint8_t(me.U8(kSubState) + 2));
  Arc(base).SetDL(0, 0);
  me.Set8(kAirborne, 0);
  me.Set8(kByte255, 0);
  call(addr::Player_ClearByte1B2);
  const Player after(base);
  Arc(base).SetDB(0, after.U8(kFighter));
  const uint32_t tables = arcade::flow::Global32(base, kDriftTables);
  Arc(base).SetA(0, tables);
  // The extra fighter overrides both other bytes. Fighter 3 with a zero version byte uses tables +
  // 48, with a non-zero one selector 4 and tables + 64. The extra fighter uses selector 16, tables
  // + 256.
  uint32_t selector = after.U8(kFighter);
  if (after.U8(kExtraFighter) != 0) selector = kExtraFighterSelector;
  else if (after.U8(kVersion) != 0) selector += 1;
  after.Set32(kDriftTable, tables + selector * kDriftTableSize);
  Arc(base).SetDW(1, 0);
  call(addr::Player_SetAnimationFacing);
  call(addr::PlayerScript_StandStep);
}

PPC_FUNC(PlayerScript_StandStep) {
  using namespace movement_steps_detail;
  Caller call(ctx, base, addr::PlayerScript_StandStep);
  StackFrame<0x60> frame(ctx, base);
  // The wanted movement is taken over before the checks, so it is stored even on a frame that ends
  // in an action, a turn or a crouch.
  Player(base).Set8(kMovement, Player(base).U8(kWantedMovement));
  if (EndsOrTurns(call, base)) return;
  if (CrouchRequested(call, base)) {
    call(addr::Player_TryCrouch);
    return;
  }
  if (Ladder(call, base, kStandingLadder)) return;
  const Player me(base);
  // The animation is set again only when the movement differs from the one remembered at 0x57.
  // Setting it on each frame would keep restarting it. Movement 1 after 0 sets it once, and the
  // next frame with 1 only steps it.
  if ((me.U8(kMovement) ^ me.U8(kStandMovement)) != 0) {
    me.Set8(kStandMovement, me.U8(kMovement));
    Arc(base).SetDW(1, 0);
    call(addr::Player_SetAnimationFacing);
  }
  call(addr::CurObj_StepAnimation);
  call(addr::Player_DriftByFacing);
}

// The crouching actions get their chance before the crouch itself, so an attack or a hold can
// start without passing through state 2.
PPC_FUNC(Player_TryCrouch) {
  using namespace movement_steps_detail;
  Caller call(ctx, base, addr::Player_TryCrouch);
  StackFrame<0x60> frame(ctx, base);
  if (Ladder(call, base, kCrouchingLadder)) return;
  SetState(base, 2, 0);
  AnimateFirst(call, base, 4);
}

PPC_FUNC(Player_StartTurn) {
  using namespace movement_steps_detail;
  Caller call(ctx, base, addr::Player_StartTurn);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  // The facing changes before any check, so an attack, jump or hold started from here already
  // faces the opponent's side, and so does a player who gets no turn animation.
  me.Set8(kFacing, me.U8(kOpponentSide));
  if (CrouchRequested(call, base)) {
    me.Set8(kFacing, me.U8(kOpponentSide));
    if (Ladder(call, base, kCrouchingLadder)) return;
    SetState(base, 6, 2);
    AnimateFirst(call, base, 0x0E);
    return;
  }
  if (Ladder(call, base, kStandingLadder)) return;
  // Bit 1 of the wanted movement decides whether a standing turn is animated: 2 or 3 go on to
  // state 6, while 0 or 1 return to the move state at once.
  if ((me.U8(kWantedMovement) & 2) == 0) {
    call(addr::Player_ResetMoveState);
    return;
  }
  SetState(base, 6, 0);
  AnimateFirst(call, base, 0x0C);
}

PPC_FUNC(Player_CrouchDownStep) {
  using namespace movement_steps_detail;
  Caller call(ctx, base, addr::Player_CrouchDownStep);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_StepAnimation);
  if (EndsOrTurns(call, base)) return;
  if (CrouchRequested(call, base)) {
    // The result is not needed: when nothing fires, the player simply stays in the crouch and its
    // animation goes on with the next step.
    Ladder(call, base, kCrouchingLadder);
    return;
  }
  if (Ladder(call, base, kStandingLadder)) return;
  const Player me(base);
  // Pose 2 holds the rise back, and the request is looked at again on the next step. With other
  // poses the sub-state moves on by 2 and animation 6 takes over at the same pose.
  if (me.U8(kPose) == 2) return;
  me.Set8(kSubState, uint8_t(me.U8(kSubState) + 2));
  SwitchAnimation(call, base, 6);
}

PPC_FUNC(Player_RiseStep) {
  using namespace movement_steps_detail;
  Caller call(ctx, base, addr::Player_RiseStep);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_StepAnimation);
  if (EndsOrTurns(call, base)) return;
  if (CrouchRequested(call, base)) {
    if (Ladder(call, base, kCrouchingLadder)) return;
    // The program skips the switch for a facing byte of 2, which a player never has.
    const Player me(base);
    if (me.U8(kFacing) == 2) return;
    // Goes back to sub-state 0 and animation 4, the pair Player_TryCrouch starts with, so a
    // renewed crouch request reverses the rise midway.
    me.Set8(kSubState, 0);
    SwitchAnimation(call, base, 4);
    return;
  }
  if (Ladder(call, base, kStandingLadder)) return;
  if (LastFrame(base)) call(addr::Player_ResetMoveState);
}

PPC_FUNC(Player_LandingStep) {
  using namespace movement_steps_detail;
  Caller call(ctx, base, addr::Player_LandingStep);
  StackFrame<0x60> frame(ctx, base);
  if (EndsOrTurns(call, base)) return;
  if (CrouchRequested(call, base)) {
    // A crouch cuts the landing short, so the count is 0 before an action can start. It is cleared
    // again after the trigger tests have run. The standing ladder below leaves the count as it is.
    Player(base).Set8(kLanding, 0);
    if (Fired(call, base, kTriggerA) || Fired(call, base, kTriggerB)) return;
    Player(base).Set8(kLanding, 0);
    if (Fired(call, base, kCrouchAttack) || Fired(call, base, kHold)) return;
    call(addr::Player_TryCrouch);
    return;
  }
  if (Ladder(call, base, kStandingLadder)) return;
  const Player me(base);
  // Caps the wait: a count of 20 becomes 7 and then 6, and reaches 0 on the seventh step. A count
  // of 1 ends on this step. A count of 0 wraps to 255 and is capped on the next one.
  if (me.U8(kLanding) >= 8) me.Set8(kLanding, 7);
  me.Set8(kLanding, uint8_t(me.U8(kLanding) - 1));
  if (me.U8(kLanding) != 0) return;
  call(addr::Player_ResetMoveState);
}

PPC_FUNC(Player_TurnStandStep) {
  using namespace movement_steps_detail;
  Caller call(ctx, base, addr::Player_TurnStandStep);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_StepAnimation);
  // The facing is not compared again during a turn, so a turn under way is not restarted when the
  // opponent changes sides.
  if (Fired(call, base, kRoundEnd)) return;
  if (CrouchRequested(call, base)) {
    // The sub-state moves to the crouching turn before the ladder runs, so an action started here
    // finds the new value. Player_TurnCrouchStep does the opposite and resets it only after its
    // ladder and the last-frame test.
    Player(base).Set8(kSubState, uint8_t(Player(base).U8(kSubState) + 2));
    if (Ladder(call, base, kCrouchingLadder)) return;
    if (LastFrame(base)) {
      call(addr::Player_EnterState2);
      return;
    }
    SwitchAnimation(call, base, 0x0E);
    return;
  }
  if ((Player(base).U8(kWantedMovement) & 2) == 0) {
    call(addr::Player_ResetMoveState);
    return;
  }
  if (Ladder(call, base, kStandingLadder)) return;
  if (LastFrame(base)) call(addr::Player_ResetMoveState);
}

PPC_FUNC(Player_TurnCrouchStep) {
  using namespace movement_steps_detail;
  Caller call(ctx, base, addr::Player_TurnCrouchStep);
  StackFrame<0x60> frame(ctx, base);
  call(addr::CurObj_StepAnimation);
  if (Fired(call, base, kRoundEnd)) return;
  if (CrouchRequested(call, base)) {
    if (Ladder(call, base, kCrouchingLadder)) return;
    if (LastFrame(base)) call(addr::Player_EnterState2);
    return;
  }
  if (Ladder(call, base, kStandingLadder)) return;
  if (LastFrame(base)) {
    call(addr::Player_ResetMoveState);
    return;
  }
  // The crouch was released in mid-turn: back to the standing turn, sub-state 0 with animation
  // 0x0C, the pair set by Player_StartTurn.
  Player(base).Set8(kSubState, 0);
  SwitchAnimation(call, base, 0x0C);
}

PPC_FUNC(Player_HoldStandStep) {
  Caller call(ctx, base, addr::Player_HoldStandStep);
  StackFrame<0x60> frame(ctx, base);
  movement_steps_detail::HoldStep(call, base, true, true);
}

// Plays out the standing release and then resets the move state, unless a trigger, a renewed hold,
// an attack or a jump, or the crouching variant takes over before that.
PPC_FUNC(Player_HoldReleaseStandStep) {
  Caller call(ctx, base, addr::Player_HoldReleaseStandStep);
  StackFrame<0x60> frame(ctx, base);
  movement_steps_detail::HoldStep(call, base, false, true);
}

PPC_FUNC(Player_HoldCrouchStep) {
  Caller call(ctx, base, addr::Player_HoldCrouchStep);
  StackFrame<0x60> frame(ctx, base);
  movement_steps_detail::HoldStep(call, base, true, false);
}

// As the standing release, but its last frame leads to Player_EnterState2, so the player stays
// down.
PPC_FUNC(Player_HoldReleaseCrouchStep) {
  Caller call(ctx, base, addr::Player_HoldReleaseCrouchStep);
  StackFrame<0x60> frame(ctx, base);
  movement_steps_detail::HoldStep(call, base, false, false);
}

}  // namespace guest
