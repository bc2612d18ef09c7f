// The Title Update's two-player rating update and its readers of a position's record: the release engines on
// the Title Update's 40-byte ratings and 616-byte records.
#include "guest/game/lobby/stats_rows.h"
#include "guest/tu023/lobby/routines.h"
#include "guest/tu023/lobby/stats_tables.h"

namespace guest {

namespace tu023 {

namespace {

constexpr uint32_t kWord8 = 8, kWord16 = 16;

}  // namespace

PPC_FUNC(StatsRating_UpdateView) {
  Caller call(ctx, base, addr::SkillRating_Update);
  stats_rows::UpdateRatings(call, ctx, base, kStatsLayout);
}

PPC_FUNC(SlotStats_GetWord8) {
  Caller call(ctx, base, addr::LobbyRecord_Word8);
  stats_rows::PositionWord(call, ctx, base, kStatsLayout, kWord8, 0xFFFFFFFFu);
}

PPC_FUNC(SlotStats_GetWord16) {
  Caller call(ctx, base, addr::LobbyRecord_Word16);
  stats_rows::PositionWord(call, ctx, base, kStatsLayout, kWord16, 0);
}

}  // namespace tu023

}  // namespace guest
