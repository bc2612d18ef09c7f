// A finished match recorded in the slot records of the two positions, in a lobby and outside.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace match_results_test {

using namespace game_lobby_test;

constexpr uint32_t kWinnerDeclared = 0x83C22221u, kWinner = 0x83C133F4u, kFighter0 = 0x83C133F0u,
                   kFighter1 = 0x83C133ECu;
// Indexed by statistic, then by position. The order differs from that of the totals in a record:
// row 2 is the one kept as a best at +168, while row 3 is summed at +164.
constexpr uint32_t kStats[4][2] = {
    {0x83E09DB4u, 0x83E09DB8u}, {0x83E09DBCu, 0x83E09DC0u}, {0x83E09DC4u, 0x83E09DC8u}, {0x83E09DCCu, 0x83E09DD0u}};

// Runs the real MatchResults_Record. The two lobby queries are stubs that read in_lobby_ and
// local_slot_ at call time, so a test can change either between two runs.
class MatchResultsTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Install(addr::MatchResults_Record, guest::MatchResults_Record);
    Stub(addr::GameLobby_InLobby, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = in_lobby_; });
    Stub(addr::LocalUser_LobbySlot, [this](vela::PPCContext& c, uint8_t*) { c.r3.s64 = local_slot_; });
    StubMemoryCopy(addr::Console_memcpy);
    PutU32(kFighter0, 3);
    PutU32(kFighter1, 16);
    const uint32_t values[4][2] = {{5, 6}, {1, 2}, {40, 10}, {7, 8}};
    for (uint32_t s = 0; s < 4; ++s) {
      for (uint32_t p = 0; p < 2; ++p) PutU32(kStats[s][p], values[s][p]);
    }
  }
  int32_t local_slot_ = -1;
};

TEST_F(MatchResultsTest, OfflineMatchRecordedForBothSides) {
  const uint32_t r0 = kLocalTable, r1 = kLocalTable + kRecord;
  // The names start only in the lobby table, which the routine later overwrites with the local
  // records. They reach the local records only if they are taken over before that copy.
  PutString(kLobbyTable + 580, "left");
  PutString(kLobbyTable + kRecord + 580, "right");
  PutU32(r0 + 168, 50);       // the best of statistic 3 stays when larger
  PutU32(r1 + 376 + 64, 3);   // fighter 16's best is replaced
  PutU32(r0 + 156, 0xFFFFFFFFu);  // totals wrap
  struct Case { int32_t winner; uint32_t w0, l0, w1, l1; };
  // The expected counts accumulate over the cases, since the records are not reset. Winner 1 gives
  // side 1 a win and side 0 a loss, winner 0 the reverse, and -1 and 2 add to neither count.
  for (const Case& c : {Case{1, 0, 1, 1, 0}, Case{0, 1, 1, 1, 1}, Case{-1, 1, 1, 1, 1}, Case{2, 1, 1, 1, 1}}) {
    PutU32(kWinner, uint32_t(c.winner));
    const auto before = Snapshot();
    Run(addr::MatchResults_Record);
    EXPECT_EQ(U32(r0 + 8), c.w0) << c.winner;
    EXPECT_EQ(U32(r0 + 12), c.l0) << c.winner;
    EXPECT_EQ(U32(r1 + 8), c.w1) << c.winner;
    EXPECT_EQ(U32(r1 + 12), c.l1) << c.winner;
    EXPECT_EQ(U32(r0 + 16), 3u);
    EXPECT_EQ(U32(r1 + 16), 16u);
    EXPECT_EQ(Bytes(kLobbyTable, kRecord), Bytes(r0, kRecord)) << "copy 0 equals side 0";
    EXPECT_EQ(Bytes(kLobbyTable + kRecord, kRecord), Bytes(r1, kRecord));
    EXPECT_EQ(String(r0 + 580), "left");
    EXPECT_EQ(String(r1 + 580), "right");
    EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {r0, 2 * kRecord}, {kLobbyTable, 2 * kRecord}}).empty());
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::GameLobby_InLobby, addr::LocalUser_LobbySlot,
                                                       addr::Console_memcpy, addr::Console_memcpy}));
    EXPECT_EQ(Calls()[2].r3(), kLobbyTable);
    EXPECT_EQ(Calls()[2].r4(), r0);
    EXPECT_EQ(Calls()[2].r5(), kRecord);
  }
  // Per fighter: side 0 played fighter 3 and won the second match; side 1 played 16.
  EXPECT_EQ(U32(r0 + 20 + 4 * 3), 1u);
  // Each per-fighter row has 17 words, so the losses at +88 follow the wins at 20 + 17 * 4.
  EXPECT_EQ(U32(r0 + 88 + 4 * 3), 1u);
  EXPECT_EQ(U32(r1 + 20 + 4 * 16), 1u);
  EXPECT_EQ(U32(r1 + 88 + 4 * 16), 1u);
  // Four matches of statistics: totals and per fighter added, the best of statistic 3 the largest.
  EXPECT_EQ(U32(r0 + 156), 19u);
  EXPECT_EQ(U32(r0 + 160), 4u);
  EXPECT_EQ(U32(r0 + 164), 28u);
  EXPECT_EQ(U32(r0 + 168), 50u);
  EXPECT_EQ(U32(r0 + 172 + 12), 20u);
  EXPECT_EQ(U32(r0 + 240 + 12), 4u);
  EXPECT_EQ(U32(r0 + 308 + 12), 28u);
  EXPECT_EQ(U32(r0 + 376 + 12), 40u);
  EXPECT_EQ(U32(r1 + 376 + 64), 10u);
  EXPECT_EQ(U32(r1 + 164), 32u);
}

TEST_F(MatchResultsTest, LobbyMatchRecordedInTheSessionPlayersSlots) {
  in_lobby_ = 1;
  const uint32_t a = AddPlayer(0, 5, 1), b = AddPlayer(1, 2, 2);
  // Position 0 is player b in slot 2 and position 1 is player a in slot 5, so the records must be
  // chosen by the player's slot and not by list order.
  indexed_ = {b, a};
  PutU32(kWinner, 0);
  PutString(kLobbyTable + kRecord * 2 + 580, "bee");
  PutString(kLobbyTable + kRecord * 5 + 580, "ay");
  local_slot_ = 2;
  // Slot 2 has a win with 16 of the 17 fighters. Position 0 plays fighter 3, so winning this match
  // fills the last gap.
  for (uint32_t f = 0; f < 17; ++f) PutU32(SlotRecord(2) + 20 + 4 * f, f == 3 ? 0 : 1);
  Run(addr::MatchResults_Record);
  EXPECT_EQ(U32(SlotRecord(2) + 8), 1u) << "position 0 holds slot 2";
  EXPECT_EQ(U32(SlotRecord(5) + 12), 1u);
  ASSERT_EQ(CallsTo(addr::Achievement_Award).size(), 1u) << "the last fighter won with";
  EXPECT_EQ(CallsTo(addr::Achievement_Award)[0].r3(), 6u);
  EXPECT_EQ(String(SlotRecord(2) + 580), "bee");
  EXPECT_EQ(Bytes(kLobbyTable + kRecord * 5, kRecord), Bytes(SlotRecord(5), kRecord));
  // Slot 2 loses this time, yet its row of wins is still complete, and that alone brings the award
  // call.
  PutU32(kWinner, 1);
  Run(addr::MatchResults_Record);
  EXPECT_EQ(CallsTo(addr::Achievement_Award).size(), 1u) << "awarded again on every later match";
  local_slot_ = 4;
  Run(addr::MatchResults_Record);
  EXPECT_TRUE(CallsTo(addr::Achievement_Award).empty());
}

TEST_F(MatchResultsTest, NothingRecordedWhileAWinnerIsDeclaredOrInAListedSession) {
  PutU8(kWinnerDeclared, 1);
  auto before = Snapshot();
  Run(addr::MatchResults_Record);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty());
  PutU8(kWinnerDeclared, 0);
  in_lobby_ = 1;
  PutU32(kMatchType, 1);
  // Taken again after the writes above, so that only changes made by the routine count.
  before = Snapshot();
  Run(addr::MatchResults_Record);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty());
  PutU32(kMatchType, 0);
  indexed_ = {AddPlayer(0, 1, 1)};  // position 1 has no player
  Run(addr::MatchResults_Record);
  // The snapshot is older than the added player and the reset match type, so both of those ranges
  // are allowed here.
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {PlayerAt(0), 0x100}, {kMatchType, 4}}).empty());
  EXPECT_TRUE(CallsTo(addr::Console_memcpy).empty());
}

}  // namespace match_results_test
