// The state of this game's own fighter sent now and then to the players that follow an online match.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/match/match_common.h"
#include "guest/game/match/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace match_fighter_status_detail {

// Bit 0 of the guard word tells that the timer has been started.
constexpr uint32_t kTimer = 0x83C27360u, kTimerGuard = 0x83C27370u;
constexpr uint32_t kWorkRamBase = 0x83E09CC0u, kSide0 = 0x700, kSide1 = 0xB00;
constexpr uint32_t kFighterId = 0x39D, kExtraFighter = 0x3C1, kFighterByte = 0x39C, kFighterHalf = 0x2C;
constexpr uint8_t kExtraFighterId = 16;

}  // namespace match_fighter_status_detail

// Meant to be called often: the timer decides when a call really sends, and the other calls return
// without building a message.
PPC_FUNC(FighterStatus_SendPeriodic) {
  namespace d = match_fighter_status_detail;
  namespace m = game_match;
  // The side is read before any call, since calls put their own values in r3.
  const uint32_t side = ctx.r3.u32;
  Caller call(ctx, base, addr::FighterStatus_SendPeriodic);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t guard = guest_values::Word(base, d::kTimerGuard);
  // The timer is started once, on the first call; the guard word's other bits are kept.
  if ((guard & 1u) == 0) {
    guest_values::SetWord(base, d::kTimerGuard, guard | 1u);
    call(addr::Timer_Start, {GA(d::kTimer)});
  }
  call(addr::Timer_ElapsedSeconds, {GA(d::kTimer)});
  const double elapsed = call.F1();
  // The early return leaves the lap untouched, so the elapsed time keeps growing until a send is
  // due.
  if (call.FloatsOnly(addr::StatusSend_IsDue, {elapsed}) == 0) return;
  call(addr::Timer_LapSeconds, {GA(d::kTimer)});
  const uint32_t fighter = guest_values::Word(base, d::kWorkRamBase) + (side == 0 ? d::kSide0 : d::kSide1);
  const uint32_t message = frame.Local(0);
  // The clearing gives bytes 1 to 3, which nothing below writes, a fixed value of 0.
  vela::GuestFill(base, message, 0, m::kNoticeSize);
  vela::Store8(base, message, side == 0 ? m::kFighterStatus0 : m::kFighterStatus1);
  // A nonzero extra-fighter byte sends id 16 in place of the stored fighter id.
  vela::Store8(base, message + 4,
               vela::Load8(base, fighter + d::kExtraFighter) != 0 ? d::kExtraFighterId
                                                                   : vela::Load8(base, fighter + d::kFighterId));
  vela::Store8(base, message + 5, vela::Load8(base, fighter + d::kFighterByte));
  vela::Store16(base, message + 6, vela::Load16(base, fighter + d::kFighterHalf));
  call(addr::GameLobby_SendToMatchPlayers, {message, m::kNoticeSize, 0, 0});
}

}  // namespace guest
