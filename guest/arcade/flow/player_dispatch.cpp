// The second level of a player's state machines: nine dispatchers by a byte of the player, and the state
// that keeps the current animation running until chance and the follow-up selection start the next action.
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace player_dispatch_detail {

using namespace arcade::flow;

// The image word at 0x14 overlaps the pose byte at 0x15: in the big-endian guest memory, byte 0x14
// is the high half of the word and 0x15 the low half.
constexpr uint32_t kSubState = 0x04, kAttackIndex = 0x187, kImageWord = 0x14, kPose = 0x15;

// The room counts follow from the spacing of the tables, at 4 bytes an entry: 5 entries from
// 0x83A2CC88 end at 0x83A2CC9C, where the next table starts. Dispatch scales the key by 2, so
// valid keys are even: 0 to 8 here. A key of 10 would already take the first entry of kByte04B's
// table.
constexpr Dispatcher kByte04A{addr::Player_DispatchByte04A, Key::ObjectByte, kSubState, 0x83A2CC88u, 5};
constexpr Dispatcher kByte04B{addr::Player_DispatchByte04B, Key::ObjectByte, kSubState, 0x83A2CC9Cu, 3};
constexpr Dispatcher kByte04C{addr::Player_DispatchByte04C, Key::ObjectByte, kSubState, 0x83A2CCA8u, 4};
constexpr Dispatcher kByte04D{addr::Player_DispatchByte04D, Key::ObjectByte, kSubState, 0x83A2CCB8u, 6};
constexpr Dispatcher kByte04E{addr::Player_DispatchByte04E, Key::ObjectByte, kSubState, 0x83A2CCD0u, 3};
constexpr Dispatcher kByte04F{addr::Player_DispatchByte04F, Key::ObjectByte, kSubState, 0x83A2CCDCu, 4};
constexpr Dispatcher kByte04G{addr::Player_DispatchByte04G, Key::ObjectByte, kSubState, 0x83A2CCECu, 5};
constexpr Dispatcher kByte187{addr::Player_DispatchByte187, Key::ObjectByte, kAttackIndex, 0x83A2CD00u, 3};
constexpr Dispatcher kByte04H{addr::Player_DispatchByte04H, Key::ObjectByte, kSubState, 0x83A2CD40u, 2};

}  // namespace player_dispatch_detail

// These wrappers need A6 on the player and bits 8 to 15 of D0 cleared by the caller, because the
// key replaces only the low byte of D0 while the table index uses the whole word.
PPC_FUNC(Player_DispatchByte04A) { arcade::flow::Dispatch(ctx, base, player_dispatch_detail::kByte04A); }
PPC_FUNC(Player_DispatchByte04B) { arcade::flow::Dispatch(ctx, base, player_dispatch_detail::kByte04B); }
PPC_FUNC(Player_DispatchByte04C) { arcade::flow::Dispatch(ctx, base, player_dispatch_detail::kByte04C); }
PPC_FUNC(Player_DispatchByte04D) { arcade::flow::Dispatch(ctx, base, player_dispatch_detail::kByte04D); }
PPC_FUNC(Player_DispatchByte04E) { arcade::flow::Dispatch(ctx, base, player_dispatch_detail::kByte04E); }
PPC_FUNC(Player_DispatchByte04F) { arcade::flow::Dispatch(ctx, base, player_dispatch_detail::kByte04F); }
PPC_FUNC(Player_DispatchByte04G) { arcade::flow::Dispatch(ctx, base, player_dispatch_detail::kByte04G); }
PPC_FUNC(Player_DispatchByte187) { arcade::flow::Dispatch(ctx, base, player_dispatch_detail::kByte187); }
PPC_FUNC(Player_DispatchByte04H) { arcade::flow::Dispatch(ctx, base, player_dispatch_detail::kByte04H); }

// Works as a chain of early exits, and only the last path picks a new action. An image word of
// 0x8003 is negative and goes to the reset, 0x0100 has a zero pose byte and just steps the
// animation, and 0x0001 gets as far as the random choice.
PPC_FUNC(Player_AnimateOrChooseAction) {
  using namespace player_dispatch_detail;
  Caller call(ctx, base, addr::Player_AnimateOrChooseAction);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arcade::SetResultFlags(arc, vela::Load16(base, player + kImageWord), arcade::Size::Word);
  if (arcade::Minus(arc)) {
    call(addr::CurObj_ResetByFrameFlag);
    return;
  }
  arcade::SetResultFlags(arc, vela::Load8(base, player + kPose), arcade::Size::Byte);
  if (arcade::Equal(arc)) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  call(addr::Player_RandomChoice);
  // The answer of Player_RandomChoice comes back in the arcade flags, so nothing that changes them
  // may be put between the call and this test. Equal means that the current animation goes on.
  if (arcade::Equal(Arc(base))) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  // Clearing the sub-state makes the next dispatch on byte 0x04 start at entry 0. A6 is read again
  // after the call instead of reusing the earlier value.
  vela::Store8(base, Arc(base).A(6) + kSubState, 0);
  call(addr::Player_UpdateGuardState);
  call(arcade::Equal(Arc(base)) ? addr::Player_DispatchAttackBy148 : addr::CurObj_DispatchByte127B);
  Arc after(base);
  after.SetFA(0);
}

}  // namespace guest
