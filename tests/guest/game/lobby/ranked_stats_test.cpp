// Ranked statistics: the rows asked for each rule set, the rating cache of the local player with the
// ranked achievements, the local ratings sent, the pending results applied for a side, and the statistics
// written for one result entry.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace {

using namespace game_lobby_test;

// The cache has four records of 48 bytes, and 4 * 48 = 0xC0 is also the distance from kCache to
// kRatings, so the ratings begin right behind the last record.
constexpr uint32_t kCache = 0x83C31808u, kRatings = 0x83C318C8u;

TEST_F(LobbyTest, RowsAskedForEachRuleSet) {
  const uint32_t p = AddPlayer(0, 1, 5);
  PutU32(kRanked, 1);
  struct Case { uint32_t mode; uint32_t full_view, pair_view; };
  // Each rule set reads two views: mode 0 asks for 4 in full and 3 in part, mode 1 for 2 and 1.
  for (const Case& c : {Case{0, 4, 3}, Case{1, 2, 1}}) {
    PutU32(kRankedMode, c.mode);
    Run(addr::RankedStats_RequestRead, {p});
    ASSERT_EQ(CallsTo(addr::Lobby_RequestStatsRead).size(), 1u);
    const StubCall read = CallsTo(addr::Lobby_RequestStatsRead)[0];
    EXPECT_EQ(read.r4(), 2u);
    EXPECT_EQ(read.r5(), 3u);
    EXPECT_EQ(read.r6(), 0u);
    EXPECT_EQ(uint32_t(read.r[4]), 0u);
    EXPECT_EQ(uint32_t(read.r[5]), p);
    // r3 points to two descriptors of 12 bytes, each with the view number, the column count and
    // the address of a list of 16-bit column numbers.
    const uint32_t views = read.r3();
    EXPECT_EQ(U32(views), c.full_view);
    EXPECT_EQ(U32(views + 4), 45u);
    EXPECT_EQ(U32(views + 12), c.pair_view);
    EXPECT_EQ(U32(views + 16), 2u);
    std::vector<uint16_t> full;
    for (uint32_t i = 0; i < 45; ++i) full.push_back(U16(U32(views + 8) + 2 * i));
    std::vector<uint16_t> expected;
    // Columns 1 to 46 without 22 make the 45 that the descriptor states.
    for (uint16_t column = 1; column <= 46; ++column) {
      if (column != 22) expected.push_back(column);
    }
    EXPECT_EQ(full, expected);
    EXPECT_EQ(U16(U32(views + 20)), 3u);
    EXPECT_EQ(U16(U32(views + 20) + 2), 4u);
  }
  PutU32(kRankedMode, 2);
  Run(addr::RankedStats_RequestRead, {p});
  EXPECT_TRUE(CallsTo(addr::Lobby_RequestStatsRead).empty()) << "no such rule set";
  // Back to a mode that does read, so that the cleared ranked flag is the only reason for no call.
  PutU32(kRankedMode, 0);
  PutU32(kRanked, 0);
  Run(addr::RankedStats_RequestRead, {p});
  EXPECT_TRUE(CallsTo(addr::Lobby_RequestStatsRead).empty()) << "not a ranked match";
}

TEST_F(LobbyTest, RatingCacheFillsOnceThenHandsOut) {
  const uint32_t local = AddPlayer(0, 0, 0x1122334455667788ull, true);
  const uint32_t remote = AddPlayer(1, 1, 9);
  const uint32_t buffer = 0x40800000u;
  // The values 1 to 28 are distinct and non-zero, so a short or shifted copy would be noticed.
  for (uint32_t i = 0; i < 28; ++i) PutU8(buffer + i, uint8_t(i + 1));
  // Records are picked by board number. Each has a filled flag at +0, the player's id at +8 and
  // the 28-byte block at +16, so 44 of its 48 bytes are written.
  const uint32_t record = kCache + 48 * 2;
  const auto before = Snapshot();
  Run(addr::RatingCache_Exchange, {2, buffer, remote});
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty()) << "a remote player: nothing";
  Run(addr::RatingCache_Exchange, {2, buffer, local});
  EXPECT_EQ(U32(record), 1u);
  EXPECT_EQ(U64(record + 8), 0x1122334455667788ull);
  EXPECT_EQ(Bytes(record + 16, 28), Bytes(buffer, 28));
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {record, 44}}).empty());
  // The same call works in the other direction once the record is filled: the cleared buffer
  // receives the cached block, and the record is not overwritten with zeros.
  for (uint32_t i = 0; i < 28; ++i) PutU8(buffer + i, 0);
  Run(addr::RatingCache_Exchange, {2, buffer, local});
  EXPECT_EQ(U8(buffer + 27), 28u) << "the cached block handed out";
  const uint32_t block = 0x40810000u;
  for (uint32_t i = 0; i < 28; ++i) PutU8(block + i, 0xC0);
  Run(addr::RatingCache_Update, {2, block, remote});
  // An update for a remote player is ignored, so the first byte is still 1 and not 0xC0.
  EXPECT_EQ(U8(record + 16), 1u);
  Run(addr::RatingCache_Update, {3, block, local});
  EXPECT_EQ(U32(kCache + 48 * 3), 0u) << "an empty record stays empty";
  Run(addr::RatingCache_Update, {2, block, local});
  EXPECT_EQ(Bytes(record + 16, 28), Bytes(block, 28));
}

TEST_F(LobbyTest, StoredRatingsAwardTheRankedAchievements) {
  const uint32_t local = AddPlayer(0, 0, 1, true);
  // With the update stubbed, the board number and block it receives can be checked without filling
  // the cache first.
  Stub(addr::RatingCache_Update);
  const uint32_t block = 0x40800000u;
  struct Case { uint32_t view; uint32_t wins, other; uint32_t board; std::vector<uint32_t> awards; };
  // Views 4, 2, 3 and 1 map to boards 0, 1, 2 and 3. Only views 4 and 2 lead to awards: 100 wins
  // in view 3 or 1 are stored but award nothing.
  const Case cases[] = {
      {4, 3, 2, 0, {3}},  {2, 100, 0, 1, {3, 4, 5}}, {4, 20, 0, 0, {3, 4}}, {4, 2, 2, 0, {}},
      {3, 100, 0, 2, {}}, {1, 100, 0, 3, {}},
  };
  for (const Case& c : cases) {
    PutU32(block + 16, c.wins);
    // The second count matters only next to the wins: 3 and 2 bring award 3, while 2 and 2 bring
    // none.
    PutU32(block + 20, c.other);
    Run(addr::RatingCache_StoreByMode, {local, c.view, block});
    ASSERT_EQ(CallsTo(addr::RatingCache_Update).size(), 1u);
    EXPECT_EQ(CallsTo(addr::RatingCache_Update)[0].r3(), c.board) << c.view;
    EXPECT_EQ(CallsTo(addr::RatingCache_Update)[0].r4(), block);
    EXPECT_EQ(CallsTo(addr::RatingCache_Update)[0].r5(), local);
    std::vector<uint32_t> awards;
    for (const StubCall& a : CallsTo(addr::ReportOnlineUserEvent)) awards.push_back(a.r3());
    EXPECT_EQ(awards, c.awards) << c.view << " " << c.wins;
  }
  Run(addr::RatingCache_StoreByMode, {local, 5, block});
  EXPECT_TRUE(CallsTo(addr::RatingCache_Update).empty());
  Run(addr::RatingCache_StoreByMode, {AddPlayer(1, 1, 2), 4, block});
  EXPECT_TRUE(CallsTo(addr::RatingCache_Update).empty()) << "a remote player";
}

TEST_F(LobbyTest, LocalRatingsSentForTheRuleSet) {
  // These are the boards that the two views of each mode map to: views 4 and 3 give 0 and 2, views
  // 2 and 1 give 1 and 3. An unknown mode sends nothing.
  for (const auto& [mode, boards] : std::vector<std::pair<uint32_t, std::vector<uint32_t>>>{
           {0, {0, 2}}, {1, {1, 3}}, {2, {}}}) {
    PutU32(kRankedMode, mode);
    Run(addr::RankedBoards_SendLocal);
    std::vector<uint32_t> sent;
    for (const StubCall& s : CallsTo(addr::RankedBoard_SendRating)) sent.push_back(s.r3());
    EXPECT_EQ(sent, boards) << mode;
  }
}

TEST_F(LobbyTest, PendingResultsAppliedForASide) {
  Stub(addr::MatchResults_Apply);
  const uint32_t local = AddPlayer(0, 0, 1, true), remote = AddPlayer(1, 1, 2);
  PutU32(kRanked, 1);
  pending_ = 0x40900000u;
  struct Case { uint32_t player; uint8_t side_byte; int32_t side; };
  // The side byte counts from 1 and the side passed on from 0. The local player with byte 2 gives
  // side 1. A remote player, or zero for no player, gives the opposite side: byte 1 with the
  // remote player also gives side 1.
  for (const Case& c : {Case{0, 2, 0}, Case{local, 2, 1}, Case{remote, 1, 1}, Case{local, 1, 0}}) {
    PutU8(kLocalSide, c.side_byte);
    Run(addr::MatchResults_ApplyForPlayer, {c.player});
    ASSERT_EQ(CallsTo(addr::MatchResults_Apply).size(), 1u);
    EXPECT_EQ(CallsTo(addr::MatchResults_Apply)[0].r3(), uint32_t(c.side)) << c.player;
  }
  pending_ = 0;
  Run(addr::MatchResults_ApplyForPlayer, {local});
  EXPECT_TRUE(CallsTo(addr::MatchResults_Apply).empty());
  // Without pending results nothing is applied, but this flag still makes the routine clear them
  // through kRefA.
  flags_ = 64;
  Run(addr::MatchResults_ApplyForPlayer, {local});
  ASSERT_EQ(CallsTo(addr::SessionRef_ClearPendingResults).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SessionRef_ClearPendingResults)[0].r3(), kRefA);
  // The flag stays set, so the empty call list shows that the ranked check comes before anything
  // else.
  PutU32(kRanked, 0);
  Run(addr::MatchResults_ApplyForPlayer, {local});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(LobbyTest, ApplyRunsTheResultsAndWritesTheStatistics) {
  pending_ = 0x40900000u;
  Stub(addr::MatchResults_WriteStats);
  Run(addr::MatchResults_Apply, {1});
  // The order matters: the pending results are fetched first, since their address is the argument
  // of the state update, and the statistics are written last.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::SessionRef_PendingResults, addr::Results_UpdateSelectState,
                                                     addr::MatchResults_WriteStats}));
  EXPECT_EQ(Calls()[1].r3(), 0x40900000u);
  EXPECT_EQ(Calls()[2].r3(), 1u);
  // A side of -1 must not run the results, even though some are pending.
  Run(addr::MatchResults_Apply, {uint64_t(-1)});
  EXPECT_TRUE(CallsTo(addr::Results_UpdateSelectState).empty());
}

TEST_F(LobbyTest, StatisticsOfOneResultEntry) {
  std::vector<std::vector<uint8_t>> properties;
  // Both properties are copied at the time of the call, so the second cannot overwrite the first
  // if the caller uses one buffer for both.
  Stub(addr::Lobby_QueueStatsRecord, [&](vela::PPCContext& c, uint8_t*) { properties.push_back(Bytes(c.r3.u32, 24)); });
  constexpr uint32_t kId = 0x40A00000u;
  for (const uint32_t mode : {0u, 1u}) {
    PutU32(kRankedMode, mode);
    properties.clear();
    EXPECT_EQ(Run(addr::RankedStats_Write, {kId, 1, 1}), 1u);
    ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Lobby_BeginStatsView, addr::Lobby_QueueStatsRecord,
                                                       addr::Lobby_QueueStatsRecord, addr::Lobby_WriteSessionStats,
                                                       addr::RankedBoard_WriteRow, addr::RankedBoard_WriteRow}));
    EXPECT_EQ(Calls()[0].r3(), kId);
    EXPECT_EQ(Calls()[0].r4(), 0xFFFF0000u);
    ASSERT_EQ(properties.size(), 2u);
    // id, the integer type byte at +8 and the value at +16.
    const std::vector<uint8_t> score = {0x10, 0, 0x80, 0x0A, 0, 0, 0, 0, 1, 0, 0, 0,
                                        0,    0, 0,    0,    0, 0, 0, 1, 0, 0, 0, 0};
    const std::vector<uint8_t> team = {0x10, 0, 0x80, 0x0B, 0, 0, 0, 0, 1, 0, 0, 0,
                                       0,    0, 0,    0,    0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(properties[0], score);
    EXPECT_EQ(properties[1], team);
    // First index is the mode, second the row. The boards below must match these views in the same
    // order.
    const uint32_t views[2][2] = {{4, 3}, {2, 1}};
    const uint32_t boards[2][2] = {{0, 2}, {1, 3}};
    for (int k = 0; k < 2; ++k) {
      const StubCall& row = Calls()[4 + k];
      EXPECT_EQ(row.r3(), kId);
      EXPECT_EQ(row.r4(), views[mode][k]);
      // The rows use the second group of ratings, which starts after four blocks of 28 bytes at
      // +112. Mode 1, second row, is board 3, at 112 + 84 = 196.
      EXPECT_EQ(row.r5(), kRatings + 112 + 28 * boards[mode][k]);
      EXPECT_EQ(row.r6(), 1u);
      EXPECT_EQ(uint32_t(row.r[4]), 1u);
    }
  }
  view_result_ = 8;  // the view does not open: only the boards
  PutU32(kRankedMode, 0);
  properties.clear();
  // The result is 1 even though the view failed. The two properties and the session write are
  // skipped, but the board rows are still written.
  EXPECT_EQ(Run(addr::RankedStats_Write, {kId, 0, 1}), 1u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Lobby_BeginStatsView, addr::RankedBoard_WriteRow,
                                                     addr::RankedBoard_WriteRow}));
  view_result_ = 0;
  EXPECT_EQ(Run(addr::RankedStats_Write, {kId, 0, 1}), 1u);
  // Byte 19 is the lowest byte of the big-endian value at +16, which is 1 for the winner and 0
  // otherwise.
  EXPECT_EQ(properties[0][19], 0u) << "not the winner";
  PutU32(kRankedMode, 7);
  EXPECT_EQ(Run(addr::RankedStats_Write, {kId, 0, 1}), 1u);
  EXPECT_TRUE(CallsTo(addr::RankedBoard_WriteRow).empty());
}

}  // namespace
