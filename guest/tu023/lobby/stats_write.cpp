// The Title Update's write side of the rated leaderboards: the release row writer behind the rating guard, and
// the local copy of a rating, which keeps the player's id and the local slot record as well.
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/stats_rows.h"
#include "guest/tu023/lobby/routines.h"
#include "guest/tu023/lobby/stats_tables.h"

namespace guest {

namespace tu023 {

// r3 = view index (0 to 3), r4 = rating, r5 = lobby player: for a local player, the slot record (once loaded)
// goes to the local slot record, the player's id into the rating, and the rating into the view's local record.
PPC_FUNC(StatsSummary_StoreLocal) {
  const uint32_t index = ctx.r3.u32, rating = ctx.r4.u32, player = ctx.r5.u32;
  Caller call(ctx, base, addr::RatingCache_Update);
  StackFrame<0x50> frame(ctx, base);
  game_lobby::LobbyCalls lobby(call);
  if (!lobby.Valid(player) || !lobby.Local(player)) return;
  const uint32_t slot = uint32_t(lobby.Slot(player));
  const uint32_t record = SlotStatsRecord(slot);
  if (vela::Load8(base, record + game_lobby::kRecStatsLoaded) != 0) {
    call(addr::Console_memcpy, {LocalSlotStats(), record, kSlotStatsRecordSize});
  }
  const uint32_t id = call(addr::LobbyPlayer_IdPtr, {player});
  vela::Store64(base, rating + kRatingId, vela::Load64(base, id));
  const uint32_t local = GA(kLocalViewRecords) + kLocalViewRecordSize * index + kLocalViewRating;
  for (uint32_t i = 0; i < kRatingSize; i += 8) vela::Store64(base, local + i, vela::Load64(base, rating + i));
}

PPC_FUNC(StatsWrite_Player) {
  Caller call(ctx, base, addr::RankedBoard_WriteRow);
  stats_rows::WriteRow(call, ctx, base, kStatsLayout);
}

}  // namespace tu023

}  // namespace guest
