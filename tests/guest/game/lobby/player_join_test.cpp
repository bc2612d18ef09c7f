// Players joining and leaving: a joined player's record, rows and join notice or profile; a received join
// notice with the player table queued for the other consoles; the pair message; a leaving player; and the
// session's picture array.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace {

using namespace game_lobby_test;

constexpr uint32_t kNotedSlot = 0x83A37934u, kPool = 0x83C1E0FCu;
constexpr uint32_t kWord = 0x40700000u;  // the deferred entry's data: the joined player's address

// Keeps the neighbouring routines as stubs, so the tests see which of them a join or a leave calls
// and with what arguments.
class PlayerJoinTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    Stub(addr::RankedStats_RequestRead);
    Stub(addr::LobbyRecord_ClearResults);
    // The table is copied during the call, because the buffer belongs to the caller and the test
    // reads it after the run has ended. Its 104 bytes are a 4-byte head, eight entries of 12 bytes
    // and a last word at +100.
    Stub(addr::DeferredSend_Queue, [this](vela::PPCContext& c, uint8_t*) { table_ = Bytes(c.r6.u32, 104); });
    Stub(addr::MatchResults_ApplyForPlayer);
    Stub(addr::PlayerTableEntry_Init);
    // Gives the word at +4 a different value in each slot, such as 0x40600200 for slot 2, so later
    // checks can tell which slot's word was used.
    for (uint32_t s = 0; s < 8; ++s) PutU32(SlotRecord(s) + 4, 0x40600000u + 0x100 * s);
  }
  // The routine takes the address and size of the deferred data, not the player itself, so the
  // player's address is first stored at kWord.
  uint32_t Joined(uint32_t player) {
    PutU32(kWord, player);
    return Run(addr::GameLobby_OnPlayerJoined, {kWord, 4});
  }
  std::vector<uint8_t> table_;
};

TEST_F(PlayerJoinTest, AGoneAwayPlayerOnlyFormatsItsName) {
  const uint32_t gone = PlayerAt(3);
  PutU8(gone, 8);  // no longer valid
  const auto before = Snapshot();
  EXPECT_EQ(Joined(gone), 1u);
  ASSERT_EQ(CallsTo(addr::Text_FormatShared).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Text_FormatShared)[0].r3(), 0x82008564u);
  EXPECT_EQ(CallsTo(addr::Text_FormatShared)[0].r4(), gone + 60);
  EXPECT_TRUE(CallsTo(addr::LobbyRecord_ClearResults).empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kWord, 4}}).empty());
}

TEST_F(PlayerJoinTest, ARemotePlayerGetsItsRecordAndRows) {
  const uint32_t remote = AddPlayer(0, 5, 0xAABBCCDDEEFF0011ull);
  // Set beforehand so that clearing it shows. LobbyRecord_ClearResults is a stub, so the zero
  // expected in this byte does not come from it.
  PutU8(SlotRecord(5), 1);
  const auto before = Snapshot();
  EXPECT_EQ(Joined(remote), 1u);
  EXPECT_EQ(CallsTo(addr::LobbyRecord_ClearResults)[0].r3(), SlotRecord(5));
  EXPECT_EQ(U8(SlotRecord(5)), 0u);
  EXPECT_EQ(U64(SlotRecord(5) + 600), 0xAABBCCDDEEFF0011ull);
  EXPECT_EQ(CallsTo(addr::RankedStats_RequestRead)[0].r3(), remote);
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kWord, 4}, {SlotRecord(5), 1},
                                     {SlotRecord(5) + 600, 8}}).empty());
}

TEST_F(PlayerJoinTest, TheLocalPlayerSendsItsJoinNoticeToTheHost) {
  const uint32_t host = AddPlayer(0, 0, 1);
  const uint32_t local = AddPlayer(1, 3, 2, true, 1);
  // Must equal the user index given to the local player above.
  PutU32(kActiveUser, 1);
  PutU8(SlotRecord(3) + 597, 0x44);
  PutU8(SlotRecord(3) + 598, 0x55);
  EXPECT_EQ(Joined(local), 1u);
  EXPECT_EQ(U8(kNotedSlot), 3u);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].player, host);
  // The notice holds its type 2, the sender's slot, and the two setting bytes from +597 and +598
  // of that slot's record.
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{2, 3, 0x44, 0x55}));
  EXPECT_EQ(sent_[0].reliable, 1u);
  EXPECT_EQ(sent_[0].array_flag, 1u);
  list_.clear();  // nobody listed to send to
  Joined(local);
  ASSERT_EQ(Errors().size(), 1u) << "no host to send to";
  EXPECT_EQ(Errors()[0].r3(), 1u);
  EXPECT_EQ(Errors()[0].r4(), 300u);
}

TEST_F(PlayerJoinTest, AListedLocalPlayerQueuesItsProfile) {
  const uint32_t local = AddPlayer(0, 2, 2, true, 0);
  PutU32(kActiveUser, 0);
  local_entry_ = 0x40500000u;
  struct Case { uint32_t match_type; int32_t result; bool queued; };
  // Results 0 and 8 both count as success, while 9 and -1 are refused. A refusal stops the join
  // before the profile is queued and reports error 200.
  for (const Case& c : {Case{0, 0, true}, Case{0, 8, true}, Case{0, 9, false}, Case{0, -1, false},
                        Case{1, 8, true}, Case{1, -1, false}}) {
    PutU32(kMatchType, c.match_type);
    // Both results are set, but a case uses only one: match type 0 adds the player through kRefA,
    // and match type 1 looks up an existing entry through kRefB.
    add_result_ = c.result;
    find_entry_ = c.result;
    Joined(local);
    const uint32_t lookup = c.match_type ? addr::SessionRef_FindPlayerEntry : addr::SessionRef_AddPlayer;
    ASSERT_EQ(CallsTo(lookup).size(), 1u);
    EXPECT_EQ(CallsTo(lookup)[0].r3(), c.match_type ? kRefB : kRefA);
    if (!c.match_type) EXPECT_EQ(CallsTo(lookup)[0].r5(), 0u);
    EXPECT_EQ(CallsTo(addr::Lobby_PutTags32And33).size(), c.queued ? 1u : 0u) << c.result;
    if (c.queued) {
      const StubCall& tags = CallsTo(addr::Lobby_PutTags32And33)[0];
      // Slot 2's word at +4 is 0x40600200, and the tags are written 4 bytes past the address it
      // holds.
      EXPECT_EQ(tags.r3(), 0x40600200u + 4);
      EXPECT_EQ(tags.r4(), local);
      EXPECT_EQ(tags.r5(), 1u);
    }
    // Only match type 0 refreshes here. With type 1 the profile is still queued, but no refresh
    // follows.
    EXPECT_EQ(CallsTo(addr::GameLobby_RefreshQos).size(), c.queued && !c.match_type ? 1u : 0u);
    EXPECT_EQ(Errors().size(), c.queued ? 0u : 1u);
    if (!c.queued) EXPECT_EQ(Errors()[0].r4(), 200u);
  }
}

TEST_F(PlayerJoinTest, AJoinNoticeRegistersThePlayerAndQueuesTheTable) {
  const uint32_t host = AddPlayer(0, 0, 1, true);
  const uint32_t joining = AddPlayer(1, 4, 2);
  local_entry_ = 0x40500000u;
  PutU8(0x83C24DBFu, 0x21);
  // Same layout as the notice a joining player sends: type, slot, then the bytes that go to +597
  // and +598 of the slot's record.
  PutBytes(0x40800000u, {2, 4, 1, 0x66});
  Run(addr::GameLobby_AddPlayerFromSlot, {0x40800000u});
  EXPECT_EQ(U8(SlotRecord(4) + 597), 1u);
  EXPECT_EQ(U8(SlotRecord(4) + 598), 0x66u);
  ASSERT_EQ(CallsTo(addr::SessionRef_AddPlayer).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SessionRef_AddPlayer)[0].r4(), joining);
  EXPECT_EQ(CallsTo(addr::SessionRef_AddPlayer)[0].r5(), 1u) << "a non-zero join setting";
  EXPECT_EQ(CallsTo(addr::Lobby_PutTags32And33)[0].r3(), 0x40600400u + 4);
  EXPECT_EQ(CallsTo(addr::GameLobby_RefreshQos).size(), 1u);
  ASSERT_EQ(CallsTo(addr::PlayerTableEntry_Init).size(), 8u);
  const uint32_t table = CallsTo(addr::PlayerTableEntry_Init)[0].r3() - 4;
  // The eight entries are all set up, even those of empty slots, so an unfilled one still has
  // defined contents.
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(CallsTo(addr::PlayerTableEntry_Init)[k].r3(), table + 4 + 12 * k);
  ASSERT_EQ(CallsTo(addr::PlayerTableEntry_Fill).size(), 2u);
  EXPECT_EQ(CallsTo(addr::PlayerTableEntry_Fill)[0].r3(), table + 4);
  EXPECT_EQ(CallsTo(addr::PlayerTableEntry_Fill)[0].r4(), SlotRecord(0));
  EXPECT_EQ(CallsTo(addr::PlayerTableEntry_Fill)[0].r5(), 0u) << "the slot";
  // Entries are placed by slot and not by list position: the joining player is second in the list,
  // but its slot 4 puts it at 4 * 12 = 48 bytes past the first entry.
  EXPECT_EQ(CallsTo(addr::PlayerTableEntry_Fill)[1].r3(), table + 4 + 48);
  ASSERT_EQ(CallsTo(addr::PlayerTable_Finish).size(), 1u);
  EXPECT_EQ(CallsTo(addr::PlayerTable_Finish)[0].r3(), table);
  const StubCall queued = CallsTo(addr::DeferredSend_Queue)[0];
  EXPECT_EQ(queued.r3(), kPool);
  EXPECT_EQ(queued.r4(), 100u);
  EXPECT_EQ(queued.r5(), addr::PlayerTable_Send);
  EXPECT_EQ(queued.r6(), table);
  // The queued size covers the whole table: 4 + 8 * 12 + 4 = 104.
  EXPECT_EQ(uint32_t(queued.r[4]), 104u);
  EXPECT_EQ(table_[0], 0u);
  EXPECT_EQ(table_[1], 0x21u);
  EXPECT_EQ(vela::Load32(table_.data(), 100), host) << "the first lobby player at +100";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PlayerJoinTest, AJoinNoticeForAnEmptySlotStillQueuesTheTable) {
  AddPlayer(0, 0, 1, true);
  local_entry_ = 0x40500000u;
  for (const uint8_t slot : {6, 8, 200}) {  // nobody there, and slots the lobby does not have
    PutBytes(0x40800000u, {2, slot, 1, 2});
    const auto before = Snapshot();
    Run(addr::GameLobby_AddPlayerFromSlot, {0x40800000u});
    EXPECT_TRUE(CallsTo(addr::SessionRef_AddPlayer).empty());
    EXPECT_EQ(CallsTo(addr::DeferredSend_Queue).size(), 1u) << int(slot);
    // The slot comes from the message, so it has to be checked before it selects a record. No
    // setting byte is stored for these slots, although the table is still sent out.
    EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty()) << int(slot);
  }
  // The table's last word needs the first listed player. With an empty list there is none, so
  // error 200 is reported and nothing is queued.
  list_.clear();
  PutBytes(0x40800000u, {2, 0, 0, 0});
  Run(addr::GameLobby_AddPlayerFromSlot, {0x40800000u});
  EXPECT_TRUE(CallsTo(addr::DeferredSend_Queue).empty());
  ASSERT_EQ(Errors().size(), 1u) << "no first player to list";
  EXPECT_EQ(Errors()[0].r4(), 200u);
  // With no local entry the routine stops right after asking for the local player, before it reads
  // the list, so the empty list causes no error this time.
  local_entry_ = 0;
  Run(addr::GameLobby_AddPlayerFromSlot, {0x40800000u});
  EXPECT_TRUE(Calls().size() == 1 && Calls()[0].target == addr::GameLobby_LocalPlayer) << "not in the session yet";
}

TEST_F(PlayerJoinTest, AJoinNoticeRefusedByTheSessionEndsThere) {
  AddPlayer(0, 0, 1, true);
  AddPlayer(1, 2, 2);
  local_entry_ = 0x40500000u;
  PutU32(kMatchType, 1);
  // Unlike a notice for an empty slot, which still queues the table, a refused player ends the
  // handling with an error and no table.
  find_entry_ = 9;
  PutBytes(0x40800000u, {2, 2, 0, 0});
  Run(addr::GameLobby_AddPlayerFromSlot, {0x40800000u});
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].r4(), 200u);
  EXPECT_TRUE(CallsTo(addr::DeferredSend_Queue).empty());
}

TEST_F(PlayerJoinTest, PairMessageOfTwoPlayers) {
  const uint32_t a = AddPlayer(0, 0, 1), b = AddPlayer(1, 1, 2);
  std::vector<uint8_t> message;
  // The message is captured while the call runs, using the address in r3 and the length in r4.
  Stub(addr::Lobby_SendToRemotePlayers, [&](vela::PPCContext& c, uint8_t*) { message = Bytes(c.r3.u32, c.r4.u32); });
  Run(addr::GameLobby_SendPlayerPair, {a, b});
  ASSERT_EQ(CallsTo(addr::Lobby_SendToRemotePlayers).size(), 1u);
  const StubCall send = CallsTo(addr::Lobby_SendToRemotePlayers)[0];
  EXPECT_EQ(send.r4(), 12u);
  EXPECT_EQ(send.r5(), 1u);
  EXPECT_EQ(send.r6(), 1u);
  ASSERT_EQ(message.size(), 12u);
  EXPECT_EQ(message[0], 14u);
  // The message does not carry the plain player addresses. Its words at +4 and +8 are each one
  // above them, and the bytes between the type and +4 are not checked.
  EXPECT_EQ(vela::Load32(message.data(), 4), a + 1);
  EXPECT_EQ(vela::Load32(message.data(), 8), b + 1);
  EXPECT_EQ(CallsTo(addr::LobbyPlayerRef_Query)[0].r3(), kRefB);
  // Both players are needed: with the second one null, nothing is sent, not even a message about
  // the first.
  Run(addr::GameLobby_SendPlayerPair, {a, 0});
  EXPECT_TRUE(CallsTo(addr::Lobby_SendToRemotePlayers).empty());
}

TEST_F(PlayerJoinTest, ALeavingPlayerOfATypeZeroSession) {
  const uint32_t remote = AddPlayer(1, 3, 2);
  AddPlayer(0, 0, 1, true, 0);
  PutU32(kActiveUser, 0);
  PutU8(SlotRecord(3), 1);
  flags_ = 4;
  // The result of the entry lookup selects the case. With 0 the handler gets 1, with 2 it gets 0
  // and the two bytes stay, and with 1 the bytes are cleared.
  find_a_ = 0;
  Run(addr::GameLobby_RemovePlayer, {remote});
  EXPECT_EQ(U8(SlotRecord(3)), 0u);
  ASSERT_EQ(CallsTo(addr::GameLobby_OnEntryLeft).size(), 1u);
  EXPECT_EQ(CallsTo(addr::GameLobby_OnEntryLeft)[0].r3(), 1u) << "the first entry left";
  EXPECT_EQ(U8(0x83C24DBEu), 0u);
  ASSERT_EQ(CallsTo(addr::SessionRef_RemovePlayer).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SessionRef_RemovePlayer)[0].r4(), remote);
  EXPECT_EQ(CallsTo(addr::GameLobby_RefreshSessionArray).size(), 1u);
  EXPECT_EQ(CallsTo(addr::GameLobby_RefreshQos).size(), 1u) << "a remote player";
  // Non-zero values make it visible whether the routine clears these bytes or leaves them alone.
  PutU8(0x83C24DBEu, 7);
  PutU8(0x83C235CAu, 7);
  find_a_ = 2;
  Run(addr::GameLobby_RemovePlayer, {remote});
  EXPECT_EQ(CallsTo(addr::GameLobby_OnEntryLeft)[0].r3(), 0u);
  EXPECT_EQ(U8(0x83C24DBEu), 7u) << "not one of the pair";
  EXPECT_EQ(U8(0x83C235CAu), 7u);
  find_a_ = 1;
  Run(addr::GameLobby_RemovePlayer, {remote});
  EXPECT_EQ(U8(0x83C24DBEu), 0u);
  EXPECT_EQ(U8(0x83C235CAu), 0u);
}

TEST_F(PlayerJoinTest, ALeavingPlayerOfARankedMatchAppliesTheResult) {
  const uint32_t local = AddPlayer(0, 0, 1, true, 0), remote = AddPlayer(1, 1, 2);
  PutU32(kActiveUser, 0);
  PutU32(kRanked, 1);
  Run(addr::GameLobby_RemovePlayer, {remote});
  ASSERT_EQ(CallsTo(addr::MatchResults_ApplyForPlayer).size(), 1u);
  // When the remote player leaves, the results are applied for the local player who remains.
  EXPECT_EQ(CallsTo(addr::MatchResults_ApplyForPlayer)[0].r3(), local);
  Run(addr::GameLobby_RemovePlayer, {local});
  // When the local player leaves, zero is passed in place of a player, which
  // MatchResults_ApplyForPlayer takes as the side opposite the local one.
  EXPECT_EQ(CallsTo(addr::MatchResults_ApplyForPlayer)[0].r3(), 0u);
  EXPECT_TRUE(CallsTo(addr::GameLobby_RefreshQos).empty()) << "a local player";
  PutU8(remote, 8);  // gone: only the session reference is told
  Run(addr::GameLobby_RemovePlayer, {remote});
  EXPECT_EQ(CallsTo(addr::SessionRef_RemovePlayer).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::GameLobby_RefreshSessionArray).empty());
}

TEST_F(PlayerJoinTest, ALeavingPlayerOfTheSecondKindOfSession) {
  const uint32_t remote = AddPlayer(1, 1, 2);
  PutU32(kMatchType, 1);
  local_entry_ = 0x12345;
  flags_ = 4;
  find_b_ = 0;
  // The leaving entry counts as the current one only when entry_at_ and query_indexed_ agree. Both
  // are 5 here, so the missing handler alone prevents the call.
  entry_at_ = 5;
  query_indexed_ = 5;
  Run(addr::GameLobby_RemovePlayer, {remote});
  EXPECT_TRUE(CallsTo(addr::GameLobby_OnEntryLeft).empty()) << "no mode handler";
  ASSERT_EQ(CallsTo(addr::SessionRef_UpdateEntry).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SessionRef_UpdateEntry)[0].r3(), kRefB);
  EXPECT_EQ(CallsTo(addr::SessionRef_UpdateEntry)[0].r5(), 0x45u) << "the low byte";
  // With match type 1 the entry is updated through kRefB. The player is not removed from the
  // session, and no refresh follows even though it is remote.
  EXPECT_TRUE(CallsTo(addr::SessionRef_RemovePlayer).empty());
  EXPECT_TRUE(CallsTo(addr::GameLobby_RefreshQos).empty());
  // Any non-zero word here makes the handler present. It is not called through this address in the
  // test, which only checks that GameLobby_OnEntryLeft is reached.
  PutU32(0x83C1A820u, 0x82250000u);
  Run(addr::GameLobby_RemovePlayer, {remote});
  EXPECT_EQ(CallsTo(addr::GameLobby_OnEntryLeft).size(), 1u);
  query_indexed_ = 6;
  Run(addr::GameLobby_RemovePlayer, {remote});
  EXPECT_TRUE(CallsTo(addr::GameLobby_OnEntryLeft).empty()) << "not the current entry";
}

TEST_F(PlayerJoinTest, PicturesCopiedIntoTheSessionArray) {
  PutU32(0x83C24DD0u, 0x40A00000u);
  PutU8(SlotRecord(2), 1);
  EXPECT_EQ(Run(addr::LobbyRecord_CopyWordA, {2}), 1u);
  EXPECT_EQ(CallsTo(addr::DynArray_At)[0].r3(), 0x40A00004u);
  // Elements are 4 bytes wide, so slot 2 lands at +8. The value copied is the word at +4 of the
  // slot's record.
  EXPECT_EQ(U32(0x41000000u + 8), 0x40600200u);
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::LobbyRecord_CopyWordA, {3}), 1u) << "not in use: nothing changes";
  // Zero is returned only for a slot outside 0 to 7. An unused slot inside the range still returns
  // 1, so the result does not tell whether a word was copied.
  EXPECT_EQ(Run(addr::LobbyRecord_CopyWordA, {8}), 0u);
  EXPECT_EQ(Run(addr::LobbyRecord_CopyWordA, {uint64_t(-1)}), 0u);
  // The first argument is the target index and the second the slot. Index 9 is refused but index 8
  // is accepted, one more than the last slot, and is written at 8 * 4 = 32.
  Run(addr::LobbyRecord_CopyWordB, {9, 2});
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty());
  Run(addr::LobbyRecord_CopyWordB, {8, 2});
  EXPECT_EQ(U32(0x41000000u + 32), 0x40600200u);
}

TEST_F(PlayerJoinTest, PlayerTableEntryStartsEmpty) {
  // The fill shows which bytes the routine writes: nine zeros, 255 at +9 and zero at +10. The byte
  // at +11 keeps 0xEE.
  for (uint32_t i = 0; i < 12; ++i) PutU8(0x40B00000u + i, 0xEE);
  // SetUp replaced the routine with a stub, so the real one has to be installed again before the
  // run.
  InstallTable(guest::routine_lists::game_lobby);  // the real entry set-up
  Run(addr::PlayerTableEntry_Init, {0x40B00000u});
  EXPECT_EQ(Bytes(0x40B00000u, 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0xEE}));
}

}  // namespace
