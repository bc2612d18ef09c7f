// Ranked matches: the read of a player's leaderboard rows, the local player's rating cache with the ranked
// achievements, the send of the local ratings, and the pending results of a finished match with the
// statistics written for each of its players.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/stats_rows.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ranked_stats_detail {

// Each rule set has two boards: the first (full rows) and the second (columns 3 and 4 only).
struct RuleSet {
  uint32_t boards[2];
  uint32_t views[2];
};
constexpr RuleSet kRuleSets[2] = {{{0, 2}, {4, 3}}, {{1, 3}, {2, 1}}};
constexpr uint32_t kBoardOfView[5] = {3, 3, 1, 2, 0};  // view id -> board, for views 1 to 4
constexpr uint32_t kFullColumns = 45;
constexpr uint32_t kReadOnePlayer = 3;

constexpr uint32_t kRatingCache = 0x83C31808u, kCacheRecord = 48;
constexpr uint32_t kCacheFilled = 0, kCacheId = 8, kCacheBlock = 16;
constexpr uint32_t kRatingBlock = 28;
constexpr uint32_t kFloor = 0x82000AA0u;  // the read-only pool's floor constant

constexpr uint32_t kSkillView = 0xFFFF0000u;
constexpr uint32_t kRelativeScore = 0x1000800Au, kSessionTeam = 0x1000800Bu;
constexpr uint32_t kPropertySize = 24, kPropertyInteger = 1;

constexpr uint32_t kDiscardResults = 64;

uint32_t CacheRecord(uint32_t board) { return GA(kRatingCache) + kCacheRecord * board; }

// The cache record of a board, for a valid local player only (else 0).
uint32_t LocalCacheRecord(Caller& call, uint32_t board, uint32_t player) {
  game_lobby::LobbyCalls lobby(call);
  return lobby.Valid(player) && lobby.Local(player) ? CacheRecord(board) : 0;
}

}  // namespace ranked_stats_detail

// A player's rows of the two views of the current rule set, asked of the lobby.
PPC_FUNC(RankedStats_RequestRead) {
  namespace d = ranked_stats_detail;
  namespace l = game_lobby;
  const uint32_t player = ctx.r3.u32;
  Caller call(ctx, base, addr::RankedStats_RequestRead);
  StackFrame<0x50> frame(ctx, base, 24 + 2 * (d::kFullColumns + 2));
  if (!l::LobbyCalls(call).Valid(player) || guest_values::Word(base, l::kRankedMatch) != 1) return;
  const uint32_t mode = guest_values::Word(base, l::kRankedMode);
  if (mode > 1) return;
  const uint32_t views = frame.Local(0), full = frame.Local(24), pair = full + 2 * d::kFullColumns;
  for (uint32_t i = 0, column = 1; i < d::kFullColumns; ++i, ++column) {
    if (column == 22) ++column;  // column 22 is not read
    vela::Store16(base, full + 2 * i, uint16_t(column));
  }
  vela::Store16(base, pair, 3);
  vela::Store16(base, pair + 2, 4);
  const uint32_t records[2][3] = {{d::kRuleSets[mode].views[0], d::kFullColumns, full},
                                  {d::kRuleSets[mode].views[1], 2, pair}};
  for (uint32_t r = 0; r < 2; ++r) {
    for (uint32_t w = 0; w < 3; ++w) vela::Store32(base, views + 12 * r + 4 * w, records[r][w]);
  }
  call(addr::Lobby_RequestStatsRead, {views, 2, d::kReadOnePlayer, 0, 0, player});
}

// The local player's block of board r3: handed out when the cache holds one, else taken from the buffer.
PPC_FUNC(RatingCache_Exchange) {
  namespace d = ranked_stats_detail;
  const uint32_t board = ctx.r3.u32, buffer = ctx.r4.u32, player = ctx.r5.u32;
  Caller call(ctx, base, addr::RatingCache_Exchange);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t record = d::LocalCacheRecord(call, board, player);
  if (!record) return;
  if (vela::Load32(base, record + d::kCacheFilled)) {
    vela::GuestCopy(base, buffer, record + d::kCacheBlock, d::kRatingBlock);
    return;
  }
  vela::GuestCopy(base, record + d::kCacheBlock, buffer, d::kRatingBlock);
  vela::Store32(base, record + d::kCacheFilled, 1);
  vela::GuestCopy(base, record + d::kCacheId, call(addr::LobbyPlayer_IdPtr, {player}), 8);
}

// A newer block for a filled cache record of the local player.
PPC_FUNC(RatingCache_Update) {
  namespace d = ranked_stats_detail;
  const uint32_t board = ctx.r3.u32, block = ctx.r4.u32, player = ctx.r5.u32;
  Caller call(ctx, base, addr::RatingCache_Update);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t record = d::LocalCacheRecord(call, board, player);
  if (record && vela::Load32(base, record + d::kCacheFilled)) {
    vela::GuestCopy(base, record + d::kCacheBlock, block, d::kRatingBlock);
  }
}

// A rating of a view stored on its board; the full boards also award the ranked achievements.
PPC_FUNC(RatingCache_StoreByMode) {
  namespace d = ranked_stats_detail;
  const uint32_t player = ctx.r3.u32, view = ctx.r4.u32, block = ctx.r5.u32;
  Caller call(ctx, base, addr::RatingCache_StoreByMode);
  StackFrame<0x50> frame(ctx, base);
  if (!game_lobby::LobbyCalls(call).Local(player) || view < 1 || view > 4) return;
  const uint32_t board = d::kBoardOfView[view];
  call(addr::RatingCache_Update, {board, block, player});
  if (board > 1) return;
  const uint32_t wins = vela::Load32(base, block + 16), other = vela::Load32(base, block + 20);
  if (uint32_t(wins + other) >= 5) call(addr::ReportOnlineUserEvent, {3});
  if (wins >= 20) call(addr::ReportOnlineUserEvent, {4});
  if (wins >= 100) call(addr::ReportOnlineUserEvent, {5});
}

PPC_FUNC(RankedBoards_SendLocal) {
  namespace d = ranked_stats_detail;
  const uint32_t mode = guest_values::Word(base, game_lobby::kRankedMode);
  if (mode > 1) return;
  Caller call(ctx, base, addr::RankedBoards_SendLocal);
  StackFrame<0x50> frame(ctx, base);
  for (const uint32_t board : d::kRuleSets[mode].boards) call(addr::RankedBoard_SendRating, {board});
}

// A ranked match's pending results, applied for the side of the player (or the other side), or discarded.
PPC_FUNC(MatchResults_ApplyForPlayer) {
  namespace d = ranked_stats_detail;
  namespace l = game_lobby;
  const uint32_t player = ctx.r3.u32;
  if (guest_values::Word(base, l::kRankedMatch) != 1) return;
  Caller call(ctx, base, addr::MatchResults_ApplyForPlayer);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  if (lobby.Flag(d::kDiscardResults)) {
    call(addr::SessionRef_ClearPendingResults, {GA(l::kSessionRefA)});
    return;
  }
  if (!call(addr::SessionRef_PendingResults, {GA(l::kSessionRefA)})) return;
  const int32_t local_side = guest_values::Byte(base, l::kLocalSide);
  const bool ours = player != 0 && lobby.Local(player);
  call(addr::MatchResults_Apply, {S(ours ? local_side - 1 : 2 - local_side)});
}

PPC_FUNC(MatchResults_Apply) {
  namespace l = game_lobby;
  const int32_t side = ctx.r3.s32;
  Caller call(ctx, base, addr::MatchResults_Apply);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t pending = call(addr::SessionRef_PendingResults, {GA(l::kSessionRefA)});
  if (!pending || side == -1) return;
  call(addr::Results_UpdateSelectState, {pending});
  call(addr::MatchResults_WriteStats, {S(side)});
}

namespace ranked_stats_detail {

// The session properties and the rows of the two boards; r3 is set by the caller.
void WriteSessionRowsOf(Caller& call, vela::PPCContext& ctx, uint8_t* base, const stats_rows::RatedStatsLayout& layout,
                        bool rows_checked_first) {
  namespace d = ranked_stats_detail;
  const uint32_t id = ctx.r3.u32, index = ctx.r4.u32, winner = ctx.r5.u32;
  StackFrame<0x50> frame(ctx, base, d::kPropertySize);
  const auto rating = [&](uint32_t board) {
    return GA(layout.ratings) + layout.rating_slot_stride * index + layout.rating_size * board;
  };
  uint32_t mode = guest_values::Word(base, game_lobby::kRankedMode);
  if (rows_checked_first) {
    if (mode > 1) return;
    const uint32_t first = rating(d::kRuleSets[mode].boards[0]);
    if (vela::Load32(base, first + game_lobby::kRatingValid) == 0) return;
    // A NaN deviation is not above the floor either.
    if (!(vela::LoadFloat(base, first + game_lobby::kRatingDeviation) > vela::LoadFloat(base, GA(d::kFloor)))) return;
  }
  if (call(addr::Lobby_BeginStatsView, {id, d::kSkillView}) == 0) {
    const uint32_t property = frame.Local(0);
    const uint32_t values[2][2] = {{d::kRelativeScore, index == winner ? 1u : 0u}, {d::kSessionTeam, index}};
    for (const auto& v : values) {
      vela::GuestFill(base, property, 0, d::kPropertySize);
      vela::Store32(base, property + 0, v[0]);
      vela::Store8(base, property + 8, d::kPropertyInteger);
      vela::Store32(base, property + 16, v[1]);
      call(addr::Lobby_QueueStatsRecord, {property});
    }
    call(addr::Lobby_WriteSessionStats);
  }
  if (!rows_checked_first) {
    mode = guest_values::Word(base, game_lobby::kRankedMode);
    if (mode > 1) return;
  }
  const auto write = [&](uint32_t k) {
    call(addr::RankedBoard_WriteRow,
         {id, d::kRuleSets[mode].views[k], rating(d::kRuleSets[mode].boards[k]), winner, index});
  };
  write(0);
  // The checked write reads the rule set again for the second board, and writes it whatever it holds: 0 gives
  // rule set 0's second board, any other value rule set 1's.
  if (rows_checked_first) mode = guest_values::Word(base, game_lobby::kRankedMode) == 0 ? 0 : 1;
  write(1);
}

}  // namespace ranked_stats_detail

namespace stats_rows {

void WriteSessionRows(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout,
                      bool rows_checked_first) {
  ranked_stats_detail::WriteSessionRowsOf(call, ctx, base, layout, rows_checked_first);
  ctx.r3.u64 = 1;
}

}  // namespace stats_rows

// One result entry's statistics: the skill view's two properties, then the rows of both boards of the rule
// set; r3 = 1 so that the walk goes on.
PPC_FUNC(RankedStats_Write) {
  Caller call(ctx, base, addr::RankedStats_Write);
  stats_rows::WriteSessionRows(call, ctx, base, stats_rows::kReleaseRatedStats, false);
}

}  // namespace guest
