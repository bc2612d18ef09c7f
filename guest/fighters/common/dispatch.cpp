// The per-fighter dispatch points: the common states hand over to a fighter's own code through tables of
// the game's data indexed by the fighter selector, to look for a special-move command, to run a fighter
// routine or to request the fighter's own sound; and a dispatch on the sub-sub-state byte.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace fighter_dispatch_detail {

using namespace fighters;

// The move-check tables, one per check.
inline constexpr uint32_t kMoveCheckA = 0x83A29520u, kMoveCheckB = 0x83A295A8u, kMoveCheckC = 0x83A29630u;
inline constexpr arcade::StateTable kSubSubStates{0x83A296FCu, 0};
inline constexpr uint32_t kFighterSounds = 0x83A29060u;
inline constexpr uint32_t kSoundPosition = 0x00042020u, kSoundPositionAfterHit = 0x00030020u;
inline constexpr uint16_t kSoundParameter = 0x0120;

}  // namespace fighter_dispatch_detail

PPC_FUNC(Player_CallFighterMoveCheckA) {
  Caller call(ctx, base, addr::Player_CallFighterMoveCheckA);
  StackFrame<0x60> frame(ctx, base);
  fighters::DispatchBySelector(call, base, fighter_dispatch_detail::kMoveCheckA, fighters::Player(base), true);
}

PPC_FUNC(Player_CallFighterMoveCheckB) {
  Caller call(ctx, base, addr::Player_CallFighterMoveCheckB);
  StackFrame<0x60> frame(ctx, base);
  fighters::DispatchBySelector(call, base, fighter_dispatch_detail::kMoveCheckB, fighters::Player(base), true);
}

PPC_FUNC(Player_CallFighterMoveCheckC) {
  Caller call(ctx, base, addr::Player_CallFighterMoveCheckC);
  StackFrame<0x60> frame(ctx, base);
  fighters::DispatchBySelector(call, base, fighter_dispatch_detail::kMoveCheckC, fighters::Player(base), true);
}

PPC_FUNC(Player_RunFighterRoutine292F8) {
  Caller call(ctx, base, addr::Player_RunFighterRoutine292F8);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Player_DispatchFighterTable292F8);
}

// The fighter's sound pair by fighter id alone, the half of the side's index; the registers the request
// uses come back as they were.
PPC_FUNC(Player_RequestFighterSound) {
  using namespace fighter_dispatch_detail;
  Caller call(ctx, base, addr::Player_RequestFighterSound);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Player p(base);
  call(addr::SaveArcadeRegisters);
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(field::kFighter));
  arc.SetDW(0, uint16_t(arc.DW(0) << 2));
  arc.SetA(0, GA(kFighterSounds));
  uint32_t pair = vela::Load32(base, arc.A(0) + arc.DW(0));
  arc.SetFA(0);
  if (p.U8(field::kSideIndex) != 0) pair = (pair << 16) | (pair >> 16);
  arc.SetDL(1, pair);
  arc.SetDL(2, p.U8(field::kHitDirection) != 0 ? kSoundPositionAfterHit : kSoundPosition);
  arc.SetDW(3, kSoundParameter);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

PPC_FUNC(Player_DispatchByte05) {
  using namespace fighter_dispatch_detail;
  Caller call(ctx, base, addr::Player_DispatchByte05);
  StackFrame<0x60> frame(ctx, base);
  Arc(base).SetDL(0, 0);
  DispatchState(call, base, kSubSubStates, Player(base).U8(field::kSubSubState));
}

}  // namespace guest
