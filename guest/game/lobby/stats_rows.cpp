// The rated leaderboards' rows: a read result decoded into the player's rating record and slot record, and
// after a rated match the same columns written back as statistics properties of the view.
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/stats_rows.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_stats_rows_detail {

// The read result: the row, the view and the player it belongs to.
constexpr uint32_t kResultRow = 12, kResultView = 16, kResultPlayer = 24;
// The Title Update's byte of the read result asking for a fresh rating.
constexpr uint32_t kResultFresh = 28;
// The floor of a deviation (f32 of the game's data, 0.0), image A place.
constexpr uint32_t kDeviationFloor = 0x82000AA0u;
// The row: rank, column count and columns of 24 bytes (id, data type, 8-byte value).
constexpr uint32_t kRowRank = 8, kRowColumnCount = 40, kRowColumns = 44, kColumnSize = 24, kColumnId = 0,
                   kColumnValue = 16;

// The rating kind of each view: views 4, 2, 3 and 1 hold kinds 0 to 3; any other view counts as kind 1.
uint32_t KindOfView(uint32_t view) {
  switch (view) {
    case 4: return 0;
    case 2: return 1;
    case 3: return 2;
    case 1: return 3;
    default: return 1;
  }
}

// Columns 1 and 2: wins and losses; 3 and 4: mean and deviation; 5..21: wins and losses per fighter;
// 22..38: best of statistic 3, statistic 1 and statistic 4 per fighter; 39..46: statistic 2 of eight fighters.
constexpr uint32_t kColumnWins = 1, kColumnLosses = 2, kColumnMean = 3, kColumnDeviation = 4;
constexpr uint32_t kFirstCountColumn = 5, kFirstStatColumn = 22, kFirstStat2Column = 39;
constexpr uint32_t kStat2Fighters[8] = {0, 3, 4, 5, 7, 9, 15, 16};

// The precision of the stored mean and deviation (f32 of the game's data).
constexpr uint32_t kStoredPrecision = 0x82008554u;
constexpr uint32_t kMeanId = 0x30000006u, kDeviationId = 0x30000007u, kShownId = 0x2000000Cu, kWonId = 0x20000001u,
                   kLostId = 0x20000002u, kFighterCountsId = 0x20000065u, kFighterStatsId = 0x20000076u,
                   kStat2Id = 0x10000087u;

// A mean or deviation kept to the stored precision: scaled, truncated to an integer, and scaled back.
double StoredValue(double value, double precision) {
  const int32_t q = TruncToS32(double(float(value * precision)));
  return double(float(double(float(q)) / precision));
}

}  // namespace game_lobby_stats_rows_detail

namespace stats_rows {

const RatedStatsLayout kReleaseRatedStats{game_lobby::SkillRatingTable, game_lobby::kRatingSlotStride,
                                        game_lobby::kRatingSize,      game_lobby::kSlotTable,
                                        game_lobby::kRecordSize,      false,
                                        false,                        0,
                                        0,                            false,
                                        false,                        game_lobby::kLobbyTable,
                                        game_lobby::kLocalTable};

void StoreResult(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout) {
  namespace d = game_lobby_stats_rows_detail;
  namespace l = game_lobby;
  const uint32_t result = ctx.r3.u32;
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  const uint32_t player = vela::Load32(base, result + d::kResultPlayer);
  if (!lobby.Valid(player)) return;
  const uint32_t slot = uint32_t(lobby.Slot(player));
  const uint32_t kind = d::KindOfView(vela::Load32(base, result + d::kResultView));
  const uint32_t record = GA(layout.ratings) + layout.rating_slot_stride * slot + layout.rating_size * kind;
  if (layout.fresh_on_flag && vela::Load8(base, result + d::kResultFresh) != 0) {
    vela::GuestFill(base, record, 0, layout.rating_size);
    call(addr::SkillRating_GetDefaults, {record + l::kRatingMean, record + l::kRatingDeviation});
    vela::Store32(base, record + l::kRatingValid, 1);
    const uint32_t id = call(addr::LobbyPlayer_IdPtr, {player});
    vela::Store64(base, record + layout.rating_id, vela::Load64(base, id));
    const uint32_t slot_record = GA(layout.slot_records) + layout.slot_record_size * slot;
    call(addr::LobbySlotRecord_ClearStats, {slot_record});
    vela::Store8(base, slot_record + l::kRecStatsLoaded, 1);
    vela::Store64(base, slot_record + layout.slot_record_id, vela::Load64(base, id));
  } else {
    call(addr::SkillRating_LoadStatsRow, {record, vela::Load32(base, result + d::kResultRow), slot});
  }
  call(addr::SkillRating_KeepFirstLocal, {kind, record, player});
}

void LoadStatsRow(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout) {
  namespace d = game_lobby_stats_rows_detail;
  namespace l = game_lobby;
  const uint32_t record = ctx.r3.u32, row = ctx.r4.u32, slot = ctx.r5.u32;
  StackFrame<0x50> frame(ctx, base, 8);
  const uint32_t mean_at = frame.Local(0), deviation_at = frame.Local(4);
  call(addr::SkillRating_GetDefaults, {mean_at, deviation_at});
  vela::Store32(base, record + l::kRatingWins, 0);
  vela::Store32(base, record + l::kRatingLosses, 0);
  const uint32_t slot_record = GA(layout.slot_records) + layout.slot_record_size * slot;
  vela::Store8(base, slot_record + l::kRecStatsLoaded, 1);
  if (vela::Load32(base, row + d::kRowRank) != 0) {
    const uint32_t count = vela::Load32(base, row + d::kRowColumnCount);
    const uint32_t columns = vela::Load32(base, row + d::kRowColumns);
    for (uint32_t i = 0; i < count; ++i) {
      if (guest_values::Word(base, l::SessionRuleSet) > 1) return;
      const uint32_t column = columns + d::kColumnSize * i;
      const uint32_t id = vela::Load16(base, column + d::kColumnId);
      const uint64_t value = vela::Load64(base, column + d::kColumnValue);
      const uint32_t high = uint32_t(value >> 32), low = uint32_t(value);
      if (id == d::kColumnMean || id == d::kColumnDeviation) {
        vela::StoreFloat(base, id == d::kColumnMean ? mean_at : deviation_at, float(std::bit_cast<double>(value)));
      } else if (id == d::kColumnWins || id == d::kColumnLosses) {
        vela::Store32(base, record + (id == d::kColumnWins ? l::kRatingWins : l::kRatingLosses), low);
      } else if (id >= d::kFirstCountColumn && id < d::kFirstCountColumn + l::kFighters) {
        const uint32_t f = 4 * (id - d::kFirstCountColumn);
        vela::Store32(base, slot_record + l::kRecFighterWins + f, high);
        vela::Store32(base, slot_record + l::kRecFighterLosses + f, low);
      } else if (id >= d::kFirstStatColumn && id < d::kFirstStatColumn + l::kFighters) {
        const uint32_t f = 4 * (id - d::kFirstStatColumn);
        vela::Store32(base, slot_record + l::kRecFighterBest3 + f, high >> 16);
        vela::Store32(base, slot_record + l::kRecFighterStat1 + f, high & 0xFFFFu);
        vela::Store32(base, slot_record + l::kRecFighterStat4 + f, low);
      } else if (id >= d::kFirstStat2Column && id < d::kFirstStat2Column + 8) {
        vela::Store32(base, slot_record + l::kRecFighterStat2 + 4 * d::kStat2Fighters[id - d::kFirstStat2Column],
                      high);
      }
    }
  }
  vela::Store32(base, record + l::kRatingMean, vela::Load32(base, mean_at));
  vela::Store32(base, record + l::kRatingDeviation, vela::Load32(base, deviation_at));
  call.FloatsOnly(addr::Float_SubScaledFloorZero,
                  {double(vela::LoadFloat(base, mean_at)), double(vela::LoadFloat(base, deviation_at))});
  vela::Store32(base, record + l::kRatingShown, call.FloatsOnly(addr::Rating_ToShown, {call.F1()}));
  bool valid = true;
  if (layout.valid_needs_deviation) {
    // An unordered comparison (a NaN deviation) counts as not above the floor.
    valid = vela::LoadFloat(base, deviation_at) > vela::LoadFloat(base, GA(d::kDeviationFloor));
  }
  vela::Store32(base, record + l::kRatingValid, valid ? 1 : 0);
}

}  // namespace stats_rows

// r3 = a read result of one player's row: decoded into the record of the player's slot and of the view's
// rating kind, with a local player's first rating of each kind kept aside.
PPC_FUNC(StatsRead_StoreResult) {
  Caller call(ctx, base, addr::StatsRead_StoreResult);
  stats_rows::StoreResult(call, ctx, base, stats_rows::kReleaseRatedStats);
}

// r3 = rating record, r4 = row, r5 = lobby slot.
PPC_FUNC(SkillRating_LoadStatsRow) {
  Caller call(ctx, base, addr::SkillRating_LoadStatsRow);
  stats_rows::LoadStatsRow(call, ctx, base, stats_rows::kReleaseRatedStats);
}

namespace stats_rows {

// r3 = the player's id, r4 = view, r5 = the player's rating record, r6 = winner slot, r7 = own slot: the
// match counted, then the view's 47 properties written from the rating and the slot record.
void WriteRow(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout) {
  namespace d = game_lobby_stats_rows_detail;
  namespace l = game_lobby;
  const uint32_t id = ctx.r3.u32, view = ctx.r4.u32, rating = ctx.r5.u32, winner = ctx.r6.u32, own = ctx.r7.u32;
  if (layout.write_guard) {
    // Only a valid rating with a deviation above the floor, and a positive rating once it has won, is sent.
    if (vela::Load32(base, rating + l::kRatingValid) == 0) return;
    if (!(vela::LoadFloat(base, rating + l::kRatingDeviation) > vela::LoadFloat(base, GA(d::kDeviationFloor))))
      return;
    const int32_t shown = int32_t(vela::Load32(base, rating + l::kRatingShown));
    if (vela::Load32(base, rating + l::kRatingWins) != 0 && shown <= 0) return;
  }
  const bool won = winner == own;
  const uint32_t counter = rating + (won ? l::kRatingWins : l::kRatingLosses);
  vela::Store32(base, counter, vela::Load32(base, counter) + 1);
  StackFrame<0x50> frame(ctx, base, l::kPropertySize);
  if (call(addr::Lobby_BeginStatsWrite, {id, view}) != 0) return;
  const uint32_t property = frame.Local(0);
  const auto queue = [&](uint32_t property_id, uint8_t type, uint64_t value) {
    l::StoreProperty(base, property, property_id, type, value);
    call(addr::Lobby_QueueStatsRecord, {property});
  };
  const double precision = guest_values::Constant(base, d::kStoredPrecision);
  constexpr uint32_t kRounded[2][2] = {{d::kMeanId, l::kRatingMean}, {d::kDeviationId, l::kRatingDeviation}};
  for (const auto& rounded : kRounded) {
    const double stored = d::StoredValue(double(vela::LoadFloat(base, rating + rounded[1])), precision);
    queue(rounded[0], l::kTypeDouble, std::bit_cast<uint64_t>(stored));
  }
  queue(d::kShownId, l::kTypeInt64, uint64_t(int64_t(int32_t(vela::Load32(base, rating + l::kRatingShown)))));
  queue(d::kWonId, l::kTypeInt64, won ? 1 : 0);
  queue(d::kLostId, l::kTypeInt64, won ? 0 : 1);
  const uint32_t record = GA(layout.slot_records) + layout.slot_record_size * own;
  const auto word = [&](uint32_t table, uint32_t f) { return uint64_t(vela::Load32(base, record + table + 4 * f)); };
  for (uint32_t f = 0; f < l::kFighters; ++f) {
    queue(d::kFighterCountsId + f, l::kTypeInt64, word(l::kRecFighterWins, f) << 32 | word(l::kRecFighterLosses, f));
  }
  for (uint32_t f = 0; f < l::kFighters; ++f) {
    queue(d::kFighterStatsId + f, l::kTypeInt64,
          (word(l::kRecFighterBest3, f) & 0xFFFFu) << 48 | (word(l::kRecFighterStat1, f) & 0xFFFFu) << 32 |
              word(l::kRecFighterStat4, f));
  }
  for (uint32_t i = 0; i < 8; ++i) {
    queue(d::kStat2Id + i, l::kTypeInt32, word(l::kRecFighterStat2, d::kStat2Fighters[i]));
  }
  call(addr::Lobby_WriteSessionStats);
  const uint32_t player = call(addr::Lobby_FindPlayerById, {id});
  if (l::LobbyCalls(call).Valid(player)) call(addr::RankedMatch_CheckAchievements, {player, view, rating, own});
}


}  // namespace stats_rows

PPC_FUNC(RankedBoard_WriteRow) {
  Caller call(ctx, base, addr::RankedBoard_WriteRow);
  stats_rows::WriteRow(call, ctx, base, stats_rows::kReleaseRatedStats);
}

}  // namespace guest
