// The Title Update's session rows: the session's row write on the 40-byte rows of the release engine, and the
// net match from the lobby on the release set-up with its own ahead threshold.
#include "guest/game/lobby/stats_rows.h"
#include "guest/game/match/fight_start.h"
#include "guest/tu023/lobby/stats_tables.h"
#include "guest/tu023/records/routines.h"

namespace guest::tu023 {

namespace records_session_rows_detail {

// The Title Update passes an ahead threshold of 4 whatever the session's connection word holds.
inline constexpr match_fight_start::NetMatchSetUp kNetMatchSetUp{4};

}  // namespace records_session_rows_detail

// r3 = session handle (the player's id), r4 = lobby slot, r5 = the context value (the winner's slot); r3 = 1.
PPC_FUNC(Stats_WriteSessionRows) {
  Caller call(ctx, base, addr::RankedStats_Write);
  stats_rows::WriteSessionRows(call, ctx, base, kStatsLayout, true);
}

PPC_FUNC(NetMatch_StartFromLobby) {
  Caller call(ctx, base, addr::OnlineFight_SetUpNetMatch);
  match_fight_start::SetUpNetMatch(call, ctx, base, records_session_rows_detail::kNetMatchSetUp);
}

}  // namespace guest::tu023
