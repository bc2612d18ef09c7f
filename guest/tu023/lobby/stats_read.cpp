// The Title Update's read side of the rated leaderboards: the release engine on the Title Update's tables,
// 40-byte ratings (the player's id at +32) and 616-byte slot records (the id at +0x260), with its validity rule.
#include "guest/game/lobby/stats_rows.h"
#include "guest/tu023/lobby/routines.h"
#include "guest/tu023/lobby/stats_tables.h"

namespace guest {

namespace tu023 {

// Both stand where image B's calls to the release routines arrive, so they call from there.
PPC_FUNC(StatsRow_Apply) {
  Caller call(ctx, base, addr::SkillRating_LoadStatsRow);
  stats_rows::LoadStatsRow(call, ctx, base, kStatsLayout);
}

PPC_FUNC(StatsRead_Complete) {
  Caller call(ctx, base, addr::StatsRead_StoreResult);
  stats_rows::StoreResult(call, ctx, base, kStatsLayout);
}

}  // namespace tu023

}  // namespace guest
