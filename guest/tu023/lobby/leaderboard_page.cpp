// The Title Update's leaderboard page copy: the rank board's page fill, which also leaves the clamped row count
// in the read's view, answering the rank word of the read's first row.
#include "guest/core/stack_frame.h"
#include "guest/startup/rank_board/rank_board.h"
#include "guest/tu023/lobby/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace tu023 {

// r3 = page, r4 = the read's view. A read without rows still has its row array's first rank read, as the game
// does.
PPC_FUNC(LeaderboardPage_CopyView) {
  Caller call(ctx, base, addr::RankBoard_Fill);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t rows = rank_board::FillPage(call, base, ctx.r3.u32, ctx.r4.u32, true);
  ctx.r3.u64 = vela::Load32(base, rows + 8);
}

}  // namespace tu023

}  // namespace guest
