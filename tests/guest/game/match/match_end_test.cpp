// A match cut short by an error in a player session (its records kept, the winner told, the refresh steps)
// and in a tournament (the winner reported, held at a non-first player, broadcast and applied once), and
// the fighter status messages.
#include "tests/guest/game/match/match_fixture.h"

namespace match_end_test {

using namespace match_test;

// Going by the distances, the order table has room for eight words, the copies for eight records
// of 608 bytes and the slot players for eight words, and each block ends where the next begins:
// kCopies + 8 * 608 is kSlotPlayers. A write past the end of one block therefore lands in the
// next.
constexpr uint32_t kWinner = 0x83C133F4u, kRated = 0x83C31F68u, kSlotPlayers = 0x83C23548u;
constexpr uint32_t kOrder = 0x83C22228u, kOrderCount = 0x83C23568u, kCopies = 0x83C22248u;
constexpr uint32_t kPending = 0x83C24DCAu, kPendingEntry = 0x83C24DD4u, kPendingSlot = 0x83C24DD8u;
constexpr uint32_t kBracketEntry = 0x83A37928u, kReported = 0x83C22223u;

// Fixture for the player-session variant. It gives the eight slot records distinct contents, so a
// copied record can be traced back to its slot, and cuts the recorded calls down to the final
// refresh steps. It does not set kListed, the word that selects the tournament variant.
class MatchEndTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    // Slot 5's word at +8 becomes 105, the value looked for later in that slot's copy.
    for (uint32_t s = 0; s < 8; ++s) PutU32(SlotRecord(s) + 8, 100 + s);
  }
  // The calls of the refresh steps that end the player-session variant.
  std::vector<uint32_t> Refresh() const {
    std::vector<uint32_t> out;
    // The filter keeps call order and duplicates, so comparing the result with a list checks the
    // sequence and also that no step ran twice.
    for (const uint32_t t : Targets(Calls())) {
      if (t == addr::GameLobby_FillSlotValues || t == addr::GameLobby_UpdateLocalRole ||
          t == addr::GameLobby_WalkSessionPlayers || t == addr::GameLobby_CheckLocalPlayerPresent) {
        out.push_back(t);
      }
    }
    return out;
  }
};

// The three outcomes run on the same guest memory. Run drops the recorded calls and messages
// between cases but not the tables, so from the second case on the table checks work on state that
// an earlier case has already filled.
TEST_F(MatchEndTest, APlayerSessionMatchKeepsItsRecordsAndTellsTheWinner) {
  const uint32_t host = AddPlayer(0, 2, true, 0), guest = AddPlayer(1, 5), watcher = AddPlayer(2, 7);
  // Byte +56 marks the players that get the match message. The watcher is not given it and is
  // expected to be left out, although it has a position in the session.
  PutU8(host + 56, 1);
  PutU8(guest + 56, 1);
  PutString(guest + 60, "a name far longer than the record's field can hold");
  // Position 2 is a hole and the count is 3, so the last player sits at position 3. A walk that
  // stopped after three positions would miss the watcher; the order table must read 2, 5, -1, 7.
  indexed_ = {host, guest, 0, watcher};
  count_ = 3;
  // The winner is a position in the session, or -1 for none. A nonzero rated word replaces the
  // results record with a departure report on the guest. The byte1 value is compared only in the
  // case that expects a message.
  struct Case {
    int32_t winner;
    uint32_t rated;
    bool message;
    uint8_t byte1;
  } cases[] = {{0, 0, true, 1}, {1, 1, false, 0}, {-1, 0, false, 0}};
  for (const Case& c : cases) {
    PutU32(kWinner, uint32_t(c.winner));
    PutU32(kRated, c.rated);
    Run(addr::GameLobby_EndMatchOnError);
    EXPECT_EQ(CallsTo(addr::MatchResults_Record).size(), c.rated ? 0u : 1u);
    if (c.rated) EXPECT_EQ(CallsTo(addr::GameLobby_ReportDeparture)[0].r3(), guest);
    EXPECT_EQ(U32(kSlotPlayers + 4 * 2), host);
    EXPECT_EQ(U32(kSlotPlayers + 4 * 5), guest);
    EXPECT_EQ(U32(kCopies + 608 * 5 + 8), 105u) << "the slot record is copied whole";
    EXPECT_EQ(String(kCopies + 608 * 2 + 580), "player0");
    // The name starts at +580 of a 608-byte record, which leaves 28 bytes: 27 characters and the
    // terminator.
    EXPECT_EQ(String(kCopies + 608 * 5 + 580), std::string("a name far longer than the record's field can hold", 27));
    // 580 + 28 = 608, so this is the first word of the next copy. Slot 6 has no player here, and
    // an unbounded copy of the guest's long name would show up in it.
    EXPECT_EQ(U32(kCopies + 608 * 6), 0u) << "nothing past the copy's name field";
    const std::vector<uint32_t> order = {U32(kOrder), U32(kOrder + 4), U32(kOrder + 8), U32(kOrder + 12)};
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 5, 0xFFFFFFFFu, 7}));
    EXPECT_EQ(U32(kOrderCount), 3u);
    EXPECT_EQ(CallsTo(addr::Lobby_ResetMatchState).size(), 1u);
    if (c.message) {
      ASSERT_EQ(sent_.size(), 2u) << "to every player that follows the match messages";
      EXPECT_EQ(sent_[0].player, host);
      EXPECT_EQ(sent_[1].player, guest);
      EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{7, c.byte1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    } else {
      EXPECT_TRUE(sent_.empty());
    }
    const auto rearranged = CallsTo(addr::PlayerSessionRef_Rearrange);
    ASSERT_EQ(rearranged.size(), c.winner < 0 ? 0u : 1u);
    // r4 is the position of the other side: winner 0 gives 1 and winner 1 gives 0. With -1 there
    // is no recorded call to index, hence the condition.
    if (c.winner >= 0) EXPECT_EQ(rearranged[0].r4(), c.winner == 0 ? 1u : 0u);
    EXPECT_EQ(Refresh(), (std::vector<uint32_t>{addr::GameLobby_FillSlotValues, addr::GameLobby_UpdateLocalRole,
                                                addr::GameLobby_WalkSessionPlayers,
                                                addr::GameLobby_CheckLocalPlayerPresent}));
    EXPECT_TRUE(Errors().empty());
  }
}

TEST_F(MatchEndTest, APlayerSessionMatchStopsWithoutPlayersOrAFirstPlayer) {
  const uint32_t local = AddPlayer(0, 1, true);
  indexed_ = {local};
  PutU32(kWinner, 0);
  // The count of 0 outweighs the player still present in indexed_: of the refresh steps just the
  // presence check runs, and the order count stays 0.
  count_ = 0;
  Run(addr::GameLobby_EndMatchOnError);
  EXPECT_EQ(Refresh(), std::vector<uint32_t>{addr::GameLobby_CheckLocalPlayerPresent});
  EXPECT_EQ(U32(kOrderCount), 0u);
  count_ = 1;
  PutU8(local, 0xFF);  // the first player is no longer valid
  locals_.insert(local);
  // The fixture's own stub answers 0 for a player whose slot byte is 8 or more, whatever locals_
  // holds. This one answers 1 regardless, so the player is local yet invalid, and the run must
  // stop with error 200 before the refresh steps.
  Stub(addr::LobbyPlayer_IsLocal, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Run(addr::GameLobby_EndMatchOnError);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].r4(), 200u);
  EXPECT_TRUE(Refresh().empty());
  EXPECT_TRUE(CallsTo(addr::PlayerSessionRef_Rearrange).empty());
}

TEST_F(MatchEndTest, EachVariantDoesNothingInTheOtherKindOfLobby) {
  PutU32(kWinner, 0);
  // Taken after kWinner is written, so that write does not count as a change.
  const auto before = Snapshot();
  Run(addr::GameLobby_EndListedMatchOnError);
  EXPECT_TRUE(Calls().empty());
  PutU32(kListed, 1);
  Run(addr::GameLobby_EndMatchOnError);
  EXPECT_TRUE(Calls().empty());
  // The comparison spans both runs. The kListed word is exempt because the test wrote it itself,
  // and the 0x2000 bytes below the stack top because the guest routines may use their stack.
  EXPECT_TRUE(before.ChangesOutside({{kListed, 4}, {kStackLow, 0x2000u}}).empty());
  // In a tournament lobby a winner of -1 still ends the match, with the argument 1, but reports
  // nobody.
  PutU32(kWinner, 0xFFFFFFFFu);
  Run(addr::GameLobby_EndListedMatchOnError);
  EXPECT_EQ(CallsTo(addr::GameLobby_MatchOver)[0].r3(), 1u);
  EXPECT_TRUE(CallsTo(addr::GameLobby_ReportListedWinner).empty());
}

// Fixture for the tournament variant. Two stubs stand in for the bracket: winner_player_ is the
// player returned by the winner query, with 0 for none, and decided_ holds the entries that
// already have a name. Both are read at the time of the call, so a test can change them between
// runs.
class TournamentTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    PutU32(kListed, 1);
    PutU32(kActiveUser, 1);
    // This replaces the answer 0 that the base set-up gave the same callee, so the base has to run
    // first.
    Stub(addr::SessionRef_ListQueryA, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = winner_player_; });
    Stub(addr::LobbyPlayerRef_GetName,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = decided_.count(c.r4.u32) ? 0x40E00000u : 0; });
  }
  uint32_t winner_player_ = 0;
  std::set<uint32_t> decided_;
};

TEST_F(TournamentTest, TheFirstPlayerBroadcastsAndAppliesTheWinner) {
  const uint32_t host = AddPlayer(0, 0, true, 1);
  winner_player_ = AddPlayer(1, 4);
  local_first_ = 1;
  PutU32(kWinner, 1);
  PutU32(kBracketEntry, 3);
  // Stubbing the sender ends the path there, so its arguments can be checked alone: entry 3 from
  // kBracketEntry and the winner's slot 4. This is also why sent_ stays empty here.
  Stub(addr::GameLobby_SendWinnerNotice);
  Run(addr::GameLobby_EndListedMatchOnError);
  EXPECT_EQ(U8(kReported), 1u);
  EXPECT_EQ(CallsTo(addr::GameLobby_MatchOver)[0].r3(), 1u);
  const auto presence = CallsTo(addr::Console_XUserSetContext);
  ASSERT_EQ(presence.size(), 1u);
  // The user index is 1, the value in kActiveUser and also the host's user.
  EXPECT_EQ(presence[0].r3(), 1u);
  EXPECT_EQ(presence[0].r5(), 11u);
  const auto notice = CallsTo(addr::GameLobby_SendWinnerNotice);
  ASSERT_EQ(notice.size(), 1u);
  EXPECT_EQ(notice[0].r3(), 3u);
  EXPECT_EQ(notice[0].r4(), 4u);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(U8(kPending), 0u);
  (void)host;
}

TEST_F(TournamentTest, ANonFirstPlayerHoldsTheNoticeAndSendsItToTheFirst) {
  // The host is remote and first in join order. The local player in slot 6 is the winner but not
  // the first player, since local_first_ stays 0, so the notice has to go through the host.
  const uint32_t host = AddPlayer(0, 0);
  winner_player_ = AddPlayer(1, 6, true, 1);
  PutU32(kWinner, 0);
  PutU32(kBracketEntry, 5);
  Run(addr::GameLobby_ReportListedWinner);
  EXPECT_EQ(U8(kPending), 1u);
  EXPECT_EQ(U32(kPendingEntry), 5u);
  EXPECT_EQ(U32(kPendingSlot), 6u);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].player, host);
  // Kind 12, three zero bytes, then entry 5 and slot 6 as big-endian words.
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{12, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 6}));
  // The host's broadcast comes back: applied once, the pending notice cleared.
  Run(addr::GameLobby_ApplyWinnerNotice, {5, 6});
  EXPECT_EQ(U8(kPending), 0u);
  EXPECT_EQ(U32(kPendingEntry), 0u);
  EXPECT_EQ(CallsTo(addr::ListedSession_PlaceWinner)[0].r3(), 5u);
  // The PlaceWinner stub changes nothing in the bracket, so the test marks entry 5 as decided
  // itself before it repeats the notice.
  decided_.insert(5);
  Run(addr::GameLobby_ApplyWinnerNotice, {5, 6});
  EXPECT_TRUE(CallsTo(addr::ListedSession_PlaceWinner).empty()) << "a second notice changes nothing";
}

TEST_F(TournamentTest, AnInvalidWinnerEndsTheMatchWithoutANotice) {
  // Player 0 fails the validity stub. The match is still declared over once, but the reported flag
  // stays 0. With a winner of -1, further down, the routine makes no calls at all.
  winner_player_ = 0;
  PutU32(kWinner, 0);
  Run(addr::GameLobby_ReportListedWinner);
  EXPECT_EQ(CallsTo(addr::GameLobby_MatchOver).size(), 1u);
  EXPECT_EQ(U8(kReported), 0u);
  EXPECT_TRUE(sent_.empty());
  PutU32(kWinner, 0xFFFFFFFFu);
  Run(addr::GameLobby_ReportListedWinner);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(TournamentTest, TheSendBroadcastsOnlyAnUndecidedEntry) {
  // The broadcast goes to the remote players, so the sender must apply the notice on its own side
  // as well. The stub makes that step visible as a call and keeps its effects out of this test.
  Stub(addr::GameLobby_ApplyWinnerNotice);
  Run(addr::GameLobby_SendWinnerNotice, {2, 3});
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].via, addr::Lobby_SendToRemotePlayers);
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{13, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3}));
  EXPECT_EQ(CallsTo(addr::GameLobby_ApplyWinnerNotice)[0].r4(), 3u);
  decided_.insert(2);
  Run(addr::GameLobby_SendWinnerNotice, {2, 3});
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(CallsTo(addr::GameLobby_ApplyWinnerNotice).empty());
}

TEST_F(TournamentTest, TheFinalWinnerWritesTheStatisticsOnlyWhenItReportedTheMatch) {
  AddPlayer(0, 4, true, 1);
  // The later cases each change one condition of the first, which has entry 0, the local player's
  // slot 4 and the reported flag set. Without the flag, error 300 replaces the write; with another
  // slot or another entry there is neither a write nor an error.
  struct Case {
    uint32_t entry, slot;
    uint8_t reported;
    bool write, error;
  } cases[] = {{0, 4, 1, true, false}, {0, 4, 0, false, true}, {0, 3, 1, false, false}, {1, 4, 1, false, false}};
  for (const Case& c : cases) {
    PutU8(kReported, c.reported);
    Run(addr::GameLobby_ApplyWinnerNotice, {c.entry, c.slot});
    EXPECT_EQ(CallsTo(addr::TournamentStats_WriteForLocalChampion).size(), c.write ? 1u : 0u);
    ASSERT_EQ(Errors().size(), c.error ? 1u : 0u);
    if (c.error) EXPECT_EQ(Errors()[0].r4(), 300u);
  }
}

// Fixture for the periodic status messages. The guest finds its work memory through a pointer
// word, and the two sides' records lie at +0x700 and +0xB00 in it.
class FighterStatusTest : public MatchTest {
 protected:
  static constexpr uint32_t kWorkRam = 0x43000000u, kGuard = 0x83C27370u;
  void SetUp() override {
    MatchTest::SetUp();
    PutU32(0x83E09CC0u, kWorkRam);
    // The answer follows the member, so setting due_ to 0 later makes the next call report that
    // nothing is due.
    Answer(addr::StatusSend_IsDue, due_);
    Stub(addr::Timer_ElapsedSeconds, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 2.5; });
  }
  uint32_t due_ = 1;
};

TEST_F(FighterStatusTest, TheFirstCallStartsTheTimerAndEachSideSendsItsKind) {
  // Bit 0 is the mark that the timer has been started. The preset 0x100 shows that other bits
  // survive: the first run must leave 0x101, and the second finds bit 0 set and does not start the
  // timer again.
  PutU32(kGuard, 0x100u);
  PutU8(kWorkRam + 0x700 + 0x39D, 7);
  PutU8(kWorkRam + 0x700 + 0x39C, 0x21);
  PutU16(kWorkRam + 0x700 + 0x2C, 0xBEEF);
  PutU8(kWorkRam + 0xB00 + 0x39D, 3);
  // With this byte set the side sends fighter 16 in place of the 3 stored just above.
  PutU8(kWorkRam + 0xB00 + 0x3C1, 1);
  Run(addr::FighterStatus_SendPeriodic, {0});
  EXPECT_EQ(U32(kGuard), 0x101u);
  EXPECT_EQ(CallsTo(addr::Timer_Start)[0].r3(), 0x83C27360u);
  EXPECT_EQ(CallsTo(addr::StatusSend_IsDue)[0].f[0], 2.5);
  EXPECT_EQ(CallsTo(addr::Timer_LapSeconds).size(), 1u);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].via, addr::GameLobby_SendToMatchPlayers);
  // Kind 8, three zero bytes, the fighter from +0x39D, the byte from +0x39C, then the halfword
  // from +0x2C in big-endian order.
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{8, 0, 0, 0, 7, 0x21, 0xBE, 0xEF, 0, 0, 0, 0}));
  EXPECT_EQ(sent_[0].flag_a, 0u);
  EXPECT_EQ(sent_[0].flag_b, 0u);
  // A nonzero argument, here 5, picks the second side, which sends kind 9 from the record at
  // +0xB00.
  Run(addr::FighterStatus_SendPeriodic, {5});
  EXPECT_TRUE(CallsTo(addr::Timer_Start).empty());
  EXPECT_EQ(sent_[0].bytes[0], 9u);
  EXPECT_EQ(sent_[0].bytes[4], 16u) << "the side counts as fighter 16";
  due_ = 0;
  Run(addr::FighterStatus_SendPeriodic, {0});
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(CallsTo(addr::Timer_LapSeconds).empty());
}

}  // namespace match_end_test
