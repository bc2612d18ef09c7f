// The movement states of the script-driven player: the entries of standing, crouching, airborne and attack
// start, their sub-state dispatchers, the jump and fall starts, and the switches between the four variants
// of the hold state that keep the animation's pose and timing.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/player_script/player.h"
#include "guest/arcade/player_script/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace movement_states_detail {

using namespace arcade::player_script;

constexpr uint32_t kState = 0x03, kSubState = 0x04, kThird = 0x05, kMovement = 0x11, kFacing = 0x12;
constexpr uint32_t kPose = 0x15, kFrameTimer = 0x18, kLanding = 0x1A, kVelocityX = 0x3C, kVelocityY = 0x3E;
constexpr uint32_t kAccelX = 0x40, kAccelY = 0x42, kStandMovement = 0x57, kAttackRequest = 0x147;
constexpr uint32_t kAirborne = 0x181, kCrouchRequest = 0x212, kJumpRequest = 0x213, kJumpDirection = 0x227;
constexpr uint32_t kByte255 = 0x255, kAnotherPass = 0x258, kByte287 = 0x287, kByte288 = 0x288;
constexpr uint32_t kFighter = 0x39D, kExtraFighter = 0x3C1;
constexpr uint32_t kStandTable = 0x83A25180u, kCrouchTable = 0x83A25188u, kAirTable = 0x83A25190u;
constexpr uint32_t kJumpTables = 0x83B3D1D4u;
// The downward pull of Player_StartFall, which has no table entry; jumps take their vertical
// acceleration from the fighter's table.
constexpr uint16_t kGravity = 0x0048;
constexpr uint8_t kExtraFighterSelector = 16;

// Only the low byte of D0 is written, while the selector is a word. The entry routines therefore
// clear D0 before they call a dispatcher.
void SubDispatch(Caller& call, uint8_t* base, uint32_t table) {
  Arc arc(base);
  arc.SetDB(0, Player(base).U8(kSubState));
  arcade::DispatchAt(call, base, table, arcade::WordSelectorOffset(arc));
}

// The hand-over to a pending script action; false when the script took the player over.
bool NoPendingAction(Caller& call, uint8_t* base) {
  call(addr::Cpu_TryReactionSlot);
  // A nonzero FR means the reaction code has taken over, and the caller must return without
  // dispatching its own sub-state.
  if (Arc(base).FR() != 0) return false;
  Arc(base).SetDL(0, 0);
  return true;
}

// The animation routines take the animation in D1.w and the index within it in D0, so both are set
// just before the call.
void Animate(Caller& call, uint8_t* base, uint32_t target, uint16_t animation, uint32_t sub_index) {
  Arc arc(base);
  arc.SetDW(1, animation);
  arc.SetDL(0, sub_index);
  call(target);
}

// With entry set this also raises +0x258, clears +0x287 and +0x288, and gives a pending reaction
// the chance to take over. Without it the routine only resets the state and dispatches.
void Stand(Caller& call, uint8_t* base, bool entry) {
  const Player me(base);
  if (entry) me.Set8(kAnotherPass, 1);
  call(addr::Arcade_TestGlobal496);
  me.Set8(kMovement, uint8_t(me.U8(kMovement) | 2));
  // Copied after bit 1 is set, so +0x57 holds the movement byte with that bit included.
  me.Set8(kStandMovement, me.U8(kMovement));
  if (!entry) Arc(base).SetDL(0, 0);
  call(addr::Player_ClearByte1B2);
  Arc(base).SetDL(0, 0);
  me.Set8(kState, 0);
  if (entry) {
    me.Set8(kByte287, 0);
    me.Set8(kByte288, 0);
  }
  // A word write at +0x04 clears the sub-state and the third-level byte at +0x05 together.
  me.Set16(kSubState, 0);
  call(addr::Arcade_CallHelperSavingA6);
  // Comes after the state fields are complete, so a reaction starts from a valid standing state.
  // If it takes over, dispatching here would run a standing sub-state on top of it.
  if (entry && !NoPendingAction(call, base)) return;
  Arc(base).SetDL(0, 0);
  call(addr::Player_DispatchStandSubState);
}

// Sets state 2, sub-state 0 and starts animation 4 at index 2. The entry flag adds the same steps
// as in Stand.
void Crouch(Caller& call, uint8_t* base, bool entry) {
  const Player me(base);
  if (entry) me.Set8(kAnotherPass, 1);
  call(addr::Arcade_TestGlobal496);
  me.Set8(kState, 2);
  Arc(base).SetDL(0, 0);
  call(addr::Player_ClearByte1B2);
  me.Set8(kSubState, 0);
  me.Set8(kThird, 0);
  if (entry) {
    me.Set8(kByte287, 0);
    me.Set8(kByte288, 0);
  }
  Animate(call, base, addr::Player_SetAnimation, 4, 2);
  call(addr::Arcade_CallHelperSavingA6);
  if (entry && !NoPendingAction(call, base)) return;
  Arc(base).SetDL(0, 0);
  call(addr::Player_DispatchCrouchSubState);
}

// Landing remains in state 4 and moves to sub-state 4, so the air dispatcher still runs it. The
// airborne byte is cleared at once, before the landing animation has played.
void Landing(Caller& call, uint8_t* base, bool entry) {
  const Player me(base);
  if (entry) me.Set8(kAnotherPass, 1);
  call(addr::Arcade_TestGlobal496);
  call(addr::Player_ClearByte1B2);
  if (entry) {
    me.Set8(kByte287, 0);
    me.Set8(kByte288, 0);
  }
  me.Set8(kState, 4);
  me.Set8(kSubState, 4);
  me.Set8(kThird, 0);
  me.Set8(kLanding, 7);
  me.Set8(kAirborne, 0);
  me.Set8(kByte255, 0);
  call(addr::SoundCmd_PlayCommonSound);
  Animate(call, base, addr::Player_SetAnimationFirst, 0x0A, 0);
  call(addr::Arcade_CallHelperSavingA6);
  // As in the other entries, a reaction that takes over here keeps the air sub-state from running
  // in the same call.
  if (entry && !NoPendingAction(call, base)) return;
  Arc(base).SetDL(0, 0);
  call(addr::Player_DispatchAirSubState);
}

// A hold variant: its sub-state and animation, from the pose and with the time left of the current frame.
struct HoldVariant {
  // The routine's own address, needed for the Caller because the four routines share one body.
  uint32_t self;
  uint8_t sub_state;
  uint16_t animation;
};
constexpr HoldVariant kHold0{addr::Player_SwitchSubState0Anim12, 0, 0x12};
constexpr HoldVariant kHold2{addr::Player_SwitchSubState2Anim14, 2, 0x14};
constexpr HoldVariant kHold4{addr::Player_SwitchSubState4Anim16, 4, 0x16};
constexpr HoldVariant kHold6{addr::Player_SwitchSubState6Anim18, 6, 0x18};

// Changes the sub-state and animation but carries over the pose and the remaining frame time, so
// switching between variants does not restart the motion.
void SwitchHold(vela::PPCContext& ctx, uint8_t* base, const HoldVariant& v) {
  Caller call(ctx, base, v.self);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  me.Set8(kSubState, v.sub_state);
  Arc arc(base);
  arc.SetDB(0, me.U8(kPose));
  // The timer waits in D3 during the call and is written back afterwards, because setting an
  // animation would otherwise leave its own timer. This relies on D3 coming through
  // Player_SetAnimation intact.
  arc.SetDW(3, me.U16(kFrameTimer));
  arc.SetDW(1, v.animation);
  call(addr::Player_SetAnimation);
  me.Set16(kFrameTimer, Arc(base).DW(3));
  // Runs last, so an attack or jump started here replaces the hold state instead of being
  // overwritten by it.
  call(addr::Player_CheckAttackOrJump);
}

// The equal flag left by Cpu_TestHoldKind1 selects the first routine. Held switches choose between
// sub-states 0 and 4, released ones between 2 and 6.
void SwitchByVariant(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t standing, uint32_t crouching) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Cpu_TestHoldKind1);
  call(arcade::Equal(Arc(base)) ? standing : crouching);
}

// The stance goes to Cpu_EnterAttackState in D0: 0 for standing, 2 for crouching.
void StartAttack(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t stance) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc(base).SetDL(0, stance);
  call(addr::Cpu_EnterAttackState);
}

}  // namespace movement_states_detail

PPC_FUNC(Player_EnterStand) {
  Caller call(ctx, base, addr::Player_EnterStand);
  StackFrame<0x60> frame(ctx, base);
  movement_states_detail::Stand(call, base, true);
}

// The same reset as Player_EnterStand, but without looking for a pending reaction, so the standing
// sub-state is dispatched every time.
PPC_FUNC(Player_ResetMoveState) {
  Caller call(ctx, base, addr::Player_ResetMoveState);
  StackFrame<0x60> frame(ctx, base);
  movement_states_detail::Stand(call, base, false);
}

PPC_FUNC(Player_DispatchStandSubState) {
  Caller call(ctx, base, addr::Player_DispatchStandSubState);
  StackFrame<0x60> frame(ctx, base);
  movement_states_detail::SubDispatch(call, base, movement_states_detail::kStandTable);
}

PPC_FUNC(PlayerScript_EnterCrouch) {
  Caller call(ctx, base, addr::PlayerScript_EnterCrouch);
  StackFrame<0x60> frame(ctx, base);
  movement_states_detail::Crouch(call, base, true);
}

// Crouches without the reaction check; PlayerScript_EnterCrouch is the variant that can hand over
// to a reaction.
PPC_FUNC(Player_EnterState2) {
  Caller call(ctx, base, addr::Player_EnterState2);
  StackFrame<0x60> frame(ctx, base);
  movement_states_detail::Crouch(call, base, false);
}

// Rising is sub-state 2 of the crouch state, so it ends in the crouch dispatcher and not the
// standing one. It makes no check for a pending reaction.
PPC_FUNC(Player_EnterRise) {
  using namespace movement_states_detail;
  Caller call(ctx, base, addr::Player_EnterRise);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  call(addr::Arcade_TestGlobal496);
  me.Set8(kState, 2);
  me.Set8(kSubState, 2);
  Arc(base).SetDL(0, 0);
  call(addr::Player_ClearByte1B2);
  me.Set8(kThird, 0);
  Animate(call, base, addr::Player_SetAnimationFirst, 6, 0);
  call(addr::Arcade_CallHelperSavingA6);
  Arc(base).SetDL(0, 0);
  call(addr::Player_DispatchCrouchSubState);
}

PPC_FUNC(Player_DispatchCrouchSubState) {
  Caller call(ctx, base, addr::Player_DispatchCrouchSubState);
  StackFrame<0x60> frame(ctx, base);
  movement_states_detail::SubDispatch(call, base, movement_states_detail::kCrouchTable);
}

PPC_FUNC(Player_EnterLanding) {
  Caller call(ctx, base, addr::Player_EnterLanding);
  StackFrame<0x60> frame(ctx, base);
  movement_states_detail::Landing(call, base, true);
}

// Lands without the reaction check that Player_EnterLanding makes.
PPC_FUNC(Player_EnterState4Sub4) {
  Caller call(ctx, base, addr::Player_EnterState4Sub4);
  StackFrame<0x60> frame(ctx, base);
  movement_states_detail::Landing(call, base, false);
}

PPC_FUNC(Player_DispatchAirSubState) {
  Caller call(ctx, base, addr::Player_DispatchAirSubState);
  StackFrame<0x60> frame(ctx, base);
  movement_states_detail::SubDispatch(call, base, movement_states_detail::kAirTable);
}

// Takes the jump's velocities and accelerations from a table with 32 bytes per fighter, which is
// four entries of 8 bytes. The airborne byte is not written here, unlike in Player_StartFall.
PPC_FUNC(PlayerScript_StartJump) {
  using namespace movement_states_detail;
  Caller call(ctx, base, addr::PlayerScript_StartJump);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  Arc arc(base);
  me.Set8(kState, 4);
  me.Set8(kSubState, 0);
  me.Set8(kThird, 0);
  arc.SetDB(0, me.U8(kFighter));
  arc.SetFA(0);
  if (me.U8(kExtraFighter) != 0) arc.SetDL(0, kExtraFighterSelector);
  // Fighter 3 starts at byte 96, and the extra fighter's selector 16 at byte 512.
  arc.SetDW(0, uint16_t(int16_t(int8_t(arc.DB(0))) * 32));
  const uint32_t table = arcade::flow::Global32(base, kJumpTables) + uint32_t(int32_t(int16_t(arc.DW(0))));
  arc.SetA(0, table);
  const uint8_t facing = me.U8(kFacing);
  uint8_t direction = me.U8(kJumpDirection);
  if (facing != 0) {
    arc.SetFR(direction & 1);
    // The requested direction is relative to the facing, so a set facing byte flips bit 0 to get
    // the movement byte stored below.
    direction ^= 1;
  }
  me.Set8(kMovement, direction);
  arc.SetDB(1, facing);
  // The second XOR undoes the flip, so the table is indexed by the direction relative to the
  // facing. With facing 1 and request 1 the movement is 0, the index 1 and the entry offset 8.
  arc.SetDB(0, uint8_t(direction ^ facing));
  arc.SetDW(0, uint16_t(int16_t(int8_t(arc.DB(0))) * 8));
  const uint32_t entry = table + uint32_t(int32_t(int16_t(arc.DW(0))));
  // An entry is four words: X velocity, X acceleration, Y velocity, Y acceleration. The fields in
  // the player lie in another order, so the entry cannot be copied as a block.
  me.Set16(kVelocityX, vela::Load16(base, entry));
  me.Set16(kAccelX, vela::Load16(base, entry + 2));
  me.Set16(kVelocityY, vela::Load16(base, entry + 4));
  me.Set16(kAccelY, vela::Load16(base, entry + 6));
  // The table serves one facing only; for the other the horizontal pair is negated and the
  // vertical pair stays.
  if (facing != 0) {
    me.Set16(kVelocityX, uint16_t(-me.U16(kVelocityX)));
    me.Set16(kAccelX, uint16_t(-me.U16(kAccelX)));
  }
  Arc(base).SetDW(1, 8);
  call(addr::Player_SetAnimationFacing);
}

// Drops straight down from rest: both velocities and the X acceleration are cleared, so no
// sideways speed from an earlier move survives. Only the vertical acceleration is left to build up
// speed.
PPC_FUNC(Player_StartFall) {
  using namespace movement_states_detail;
  Caller call(ctx, base, addr::Player_StartFall);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  me.Set8(kState, 4);
  me.Set8(kSubState, 2);
  Arc(base).SetDL(0, 0);
  me.Set8(kThird, 0);
  me.Set16(kVelocityX, 0);
  me.Set16(kVelocityY, 0);
  me.Set16(kAccelX, 0);
  me.Set16(kAccelY, kGravity);
  me.Set8(kAirborne, 1);
  Animate(call, base, addr::Player_SetAnimationFirst, 0x10, 0);
}

PPC_FUNC(Player_StartFallCall) {
  Caller call(ctx, base, addr::Player_StartFallCall);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Player_StartFall);
}

PPC_FUNC(Player_StartStandingAttack) {
  movement_states_detail::StartAttack(ctx, base, addr::Player_StartStandingAttack, 0);
}

PPC_FUNC(Player_StartCrouchingAttack) {
  movement_states_detail::StartAttack(ctx, base, addr::Player_StartCrouchingAttack, 2);
}

// The stance follows the crouch request at +0x212, not the current state or frame.
PPC_FUNC(Player_StartAttackByStance) {
  using namespace movement_states_detail;
  Caller call(ctx, base, addr::Player_StartAttackByStance);
  StackFrame<0x60> frame(ctx, base);
  call(Player(base).U8(kCrouchRequest) != 0 ? addr::Player_StartCrouchingAttack : addr::Player_StartStandingAttack);
}

// An attack request wins when both are set, and the jump request is then left untouched. With
// neither set nothing changes, so SwitchHold can call this every time.
PPC_FUNC(Player_CheckAttackOrJump) {
  using namespace movement_states_detail;
  Caller call(ctx, base, addr::Player_CheckAttackOrJump);
  StackFrame<0x60> frame(ctx, base);
  const Player me(base);
  if (me.U8(kAttackRequest) != 0) call(addr::Player_StartAttackByStance);
  else if (me.U8(kJumpRequest) != 0) call(addr::PlayerScript_StartJump);
}

PPC_FUNC(Player_SwitchSubState0Anim12) { movement_states_detail::SwitchHold(ctx, base, movement_states_detail::kHold0); }
PPC_FUNC(Player_SwitchSubState2Anim14) { movement_states_detail::SwitchHold(ctx, base, movement_states_detail::kHold2); }
PPC_FUNC(Player_SwitchSubState4Anim16) { movement_states_detail::SwitchHold(ctx, base, movement_states_detail::kHold4); }
PPC_FUNC(Player_SwitchSubState6Anim18) { movement_states_detail::SwitchHold(ctx, base, movement_states_detail::kHold6); }

PPC_FUNC(Player_SwitchHeldSubState) {
  movement_states_detail::SwitchByVariant(ctx, base, addr::Player_SwitchHeldSubState, addr::Player_SwitchSubState0Anim12,
                                          addr::Player_SwitchSubState4Anim16);
}

PPC_FUNC(Player_SwitchReleasedSubState) {
  movement_states_detail::SwitchByVariant(ctx, base, addr::Player_SwitchReleasedSubState,
                                          addr::Player_SwitchSubState2Anim14, addr::Player_SwitchSubState6Anim18);
}

}  // namespace guest
