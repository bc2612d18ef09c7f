// The Title Update's read side of the rated leaderboards: the release engine on the Title Update's tables,
// 40-byte ratings (the player's id at +32) and 616-byte slot records (the id at +0x260), with its validity rule.
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/stats_rows.h"
#include "guest/tu023/lobby/routines.h"

namespace guest {

namespace tu023 {

namespace {

// Image A places of the tables (the release ratings at 0x83C318C8, the slot records at 0x83C23A90); GA gives
// the Title Update's (0x83C31C60 and 0x83C23DC8), whose records are larger.
constexpr stats_rows::StatsReadLayout kStatsRead{game_lobby::SkillRatingTable, 160, 40,
                                                 game_lobby::kSlotTable,       616, true,
                                                 true,                         32,  0x260};

}  // namespace

// Both stand where image B's calls to the release routines arrive, so they call from there.
PPC_FUNC(StatsRow_Apply) {
  Caller call(ctx, base, addr::SkillRating_LoadStatsRow);
  stats_rows::LoadStatsRow(call, ctx, base, kStatsRead);
}

PPC_FUNC(StatsRead_Complete) {
  Caller call(ctx, base, addr::StatsRead_StoreResult);
  stats_rows::StoreResult(call, ctx, base, kStatsRead);
}

}  // namespace tu023

}  // namespace guest
