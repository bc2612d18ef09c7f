// The Title Update's rating messages: the release send and receive on the 40-byte rows.
#include "guest/game/lobby/stats_rows.h"
#include "guest/tu023/lobby/stats_tables.h"
#include "guest/tu023/records/routines.h"

namespace guest::tu023 {

// r3 = rating kind: the local slot's row of that kind sent to every remote player.
PPC_FUNC(SkillRating_Send) {
  Caller call(ctx, base, addr::SkillRating_Send);
  stats_rows::SendRating(call, ctx, base, kStatsLayout);
}

// r3 = a received rating message: the sender's row of the kind takes its mean, deviation and shown rating.
PPC_FUNC(SkillRating_Receive) {
  Caller call(ctx, base, addr::SkillRating_Receive);
  stats_rows::ReceiveRating(call, ctx, base, kStatsLayout);
}

}  // namespace guest::tu023
