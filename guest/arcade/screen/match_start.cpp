// The match start from the mode menu: the task system and the round are reset, the title's state words and
// both players' side fields cleared, the sides that confirmed prepared, and fixed task slot 0 handed to the
// fight control, which ends the title loop in the same frame.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade::screen::match_detail {

constexpr uint32_t kGameMode = 0x83CA294Fu, kOnlineFlag = 0x83CA6C3Eu, kOnlineCopy = 0x83CA2972u;
constexpr uint32_t kDimLevel = 0x83C132D0u, kCurrentTask = 0x83A2DA2Cu, kSlot0 = 0x83C13D78u;
constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00;
constexpr uint32_t kSides = 0x3A2;

// The bytes of each player record cleared at the match start.
constexpr uint32_t kSideBytes[] = {0x380, 0x3AF, 0x382, 0x3AE, 0x383, 0x3B1, 0x3B6, 0x3C1, 0x3C4, 0x3C5, 0x39D, 0x3A9};

void SetEntryState(uint8_t* base, uint32_t player) {
  const uint32_t p = Arc(base).A(5) + player;
  vela::Store8(base, p + 0x380, 2);
  vela::Store8(base, p + 0x384, 4);
  vela::Store8(base, p + 0x382, 1);
}

}  // namespace arcade::screen::match_detail

PPC_FUNC(ModeMenu_StartMatch) {
  using namespace arcade::screen::match_detail;
  Caller call(ctx, base, addr::ModeMenu_StartMatch);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (vela::Load8(base, GA(kOnlineFlag)) != 0) vela::Store8(base, GA(kOnlineCopy), 1);
  call(addr::TaskQueue_Reset);
  call(addr::Arcade_RunNativeRoutine);
  call(addr::Match_PrepareRound);
  const uint32_t ram = arc.A(5);
  arc.SetDL(0, 0);
  for (uint32_t i = 0; i < 12; ++i) vela::Store16(base, ram + 2 * i, 0);
  for (uint32_t o : {0x3A9u, 0x3ABu, 0x3C9u, 0x3AAu, 0x398u, 0x397u, 0x39Cu}) vela::Store8(base, ram + o, 0);
  vela::Store8(base, ram + 0x3A3, 1);
  for (uint32_t player : {kPlayer1, kPlayer2}) {
    const uint32_t p = ram + player;
    vela::Store32(base, p + 0x384, 0);
    vela::Store32(base, p + 0x3BC, 0);
    for (uint32_t o : kSideBytes) vela::Store8(base, p + o, 0);
    vela::Store8(base, p + 0x3A3, 0xFF);
  }
  // Side indexes and the opponent words: the low word of the other player's address.
  vela::Store8(base, ram + kPlayer1 + 0x381, 0);
  vela::Store8(base, ram + kPlayer2 + 0x381, 1);
  arc.SetA(0, ram + kPlayer2);
  vela::Store16(base, ram + kPlayer1 + 0x39E, uint16_t(ram + kPlayer2));
  arc.SetA(0, ram + kPlayer1);
  vela::Store16(base, ram + kPlayer2 + 0x39E, uint16_t(ram + kPlayer1));
  const uint8_t sides = vela::Load8(base, ram + kSides);
  if ((sides & 1) != 0) call(addr::Side1_SetEntryState);
  if ((sides & 2) != 0) call(addr::Side2_SetEntryState);
  call(addr::Arcade_RunTask0C00UntilDone);
  if (vela::Load8(base, GA(kGameMode)) == 0) {
    arc.SetDW(0, 2);
    arc.SetA(0, GA(addr::Fight_RunSideRoutines));
    call(addr::Arcade_StartTaskInSlot);
  }
  vela::Store16(base, GA(kDimLevel), 0x00FF);
  vela::Store32(base, GA(kCurrentTask), GA(kSlot0));
  call(addr::Task_SetContinuation, {GA(addr::Fight_ControlLoop)});
}

PPC_FUNC(Side1_SetEntryState) {
  (void)ctx;
  arcade::screen::match_detail::SetEntryState(base, arcade::screen::match_detail::kPlayer1);
}

PPC_FUNC(Side2_SetEntryState) {
  (void)ctx;
  arcade::screen::match_detail::SetEntryState(base, arcade::screen::match_detail::kPlayer2);
}

}  // namespace guest
