// The game lobby's records and sides: the accessors in and outside a game lobby, the local side from the
// session references, the list marks, the player count, the result-code popups, the ready state, the
// broadcast and the reset.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace {

using namespace game_lobby_test;

// Runs the lobby's record and side routines on planted tables and players, and compares the
// results, the words written and the calls made. The match type runs through most tests: 0 works
// on the player session in kRefA, while a nonzero type either turns to kRefB or makes the routine
// do nothing. Fixture fields such as in_lobby_, find_both_ and flags_ supply the stubbed answers
// and stay set until changed, so the order of steps within a test matters. Snapshots taken before
// a run show that nothing beyond the named bytes and the stack was written.
TEST_F(LobbyTest, RecordAccessorsChooseTheirTable) {
  for (uint32_t i = 0; i < 8; ++i) {
    PutU32(kLobbyTable + kRecord * i + 8, 0x100 + i);
    PutU32(kLobbyTable + kRecord * i + 16, 0x300 + i);
    // Word 12 is planted in kSlotTable, while words 8 and 16 go into kLobbyTable: inside a lobby
    // the accessors do not share one table.
    PutU32(kSlotTable + kRecord * i + 12, 0x200 + i);
  }
  for (uint32_t s = 0; s < 2; ++s) {
    // The value encodes its own offset and record, for example 0x1000 * 12 + 1 = 0xC001 for word
    // 12 of record 1.
    for (const uint32_t w : {8u, 12u, 16u}) PutU32(kLocalTable + kRecord * s + w, 0x1000 * w + s);
  }
  struct Case { uint32_t in_lobby; int32_t index; uint32_t word8, word12, word16; };
  // An index outside the table gives 0xFFFFFFFF for words 8 and 12 but 0 for word 16. The limit is
  // 8 records in a lobby and 2 outside it.
  const Case cases[] = {
      {1, 0, 0x100, 0x200, 0x300},  {1, 7, 0x107, 0x207, 0x307},
      {1, 8, 0xFFFFFFFFu, 0xFFFFFFFFu, 0}, {1, -1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0},
      {0, 1, 0x8001, 0xC001, 0x10001}, {0, 2, 0xFFFFFFFFu, 0xFFFFFFFFu, 0},
      {0, -1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    in_lobby_ = c.in_lobby;
    EXPECT_EQ(Run(addr::LobbyRecord_Word8, {uint64_t(int64_t(c.index))}), c.word8) << c.in_lobby << " " << c.index;
    EXPECT_EQ(Run(addr::LobbyRecord_Word12, {uint64_t(int64_t(c.index))}), c.word12) << c.in_lobby << " " << c.index;
    EXPECT_EQ(Run(addr::LobbyRecord_Word16, {uint64_t(int64_t(c.index))}), c.word16) << c.in_lobby << " " << c.index;
  }
  // The last case left in_lobby_ at 0, yet index 3 still resolves in kLobbyTable: the name
  // accessor does not switch to the two offline records. Indices -1 and 8 give one fixed address
  // instead.
  EXPECT_EQ(Run(addr::LobbyRecord_Name, {3}), kLobbyTable + kRecord * 3 + 580);
  EXPECT_EQ(Run(addr::LobbyRecord_Name, {uint64_t(-1)}), 0x8200354Bu);
  EXPECT_EQ(Run(addr::LobbyRecord_Name, {8}), 0x8200354Bu);
}

TEST_F(LobbyTest, LocalSideFromTheSessionReferences) {
  const uint32_t p = AddPlayer(0, 2, 7, true, 1);
  PutU32(kActiveUser, 1);
  struct Case { uint32_t match_type; int32_t found; uint8_t side; };
  // In a player session index 0 is side 1, index 1 is side 2, and 2 or -1 gives 255. In a listed
  // session index 3 still gives side 2.
  for (const Case& c : {Case{0, 0, 1}, Case{0, 1, 2}, Case{0, 2, 255}, Case{0, -1, 255}, Case{1, 0, 1},
                        Case{1, 3, 2}}) {
    PutU32(kMatchType, c.match_type);
    find_both_ = c.found;
    find_b_ = c.found;
    // 9 is none of the expected sides, so a missing store would show.
    PutU8(kLocalSide, 9);
    const auto before = Snapshot();
    Run(addr::GameLobby_UpdateLocalSide);
    EXPECT_EQ(U8(kLocalSide), c.side) << c.match_type << " " << c.found;
    const uint32_t lookup = c.match_type ? addr::LobbyPlayerRef_FindPlayer : addr::SessionRef_FindInBothLists;
    ASSERT_EQ(CallsTo(lookup).size(), 1u);
    EXPECT_EQ(CallsTo(lookup)[0].r3(), c.match_type ? kRefB : kRefA);
    EXPECT_EQ(CallsTo(lookup)[0].r4(), p);
    EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kLocalSide, 1}}).empty());
  }
  // Without a local player the routine leaves the side alone, unlike a player who is not found,
  // whose side becomes 255.
  user_players_.clear();  // no local player: the side stays
  PutU8(kLocalSide, 9);
  Run(addr::GameLobby_UpdateLocalSide);
  EXPECT_EQ(U8(kLocalSide), 9u);
}

TEST_F(LobbyTest, SessionPlayersAreMarkedWithTheirList) {
  Run(addr::GameLobby_RefreshSides);
  ASSERT_EQ(CallsTo(addr::SessionRef_ForEachPlayer).size(), 1u);
  const StubCall walk = CallsTo(addr::SessionRef_ForEachPlayer)[0];
  EXPECT_EQ(walk.r3(), kRefA);
  // The walk receives the marking routine as its callback, which is run directly further down.
  EXPECT_EQ(walk.r4(), addr::GameLobby_MarkSessionPlayer);
  EXPECT_EQ(walk.r5(), 0u);
  PutU32(kMatchType, 1);
  Run(addr::GameLobby_VisitSessionPlayers);
  EXPECT_TRUE(Calls().empty()) << "only a type-0 session";
  const uint32_t p = AddPlayer(0, 3, 1);
  // The slot word is the list flag inverted: flag 1 stores 0 and flag 0 stores 1. The result 1
  // lets the walk go on.
  for (const uint32_t list_flag : {1u, 0u}) {
    EXPECT_EQ(Run(addr::GameLobby_MarkSessionPlayer, {0, p, list_flag}), 1u);
    ASSERT_EQ(CallsTo(addr::LobbyPlayer_SetSlotWord).size(), 1u);
    EXPECT_EQ(CallsTo(addr::LobbyPlayer_SetSlotWord)[0].r3(), p);
    EXPECT_EQ(CallsTo(addr::LobbyPlayer_SetSlotWord)[0].r4(), list_flag ? 0u : 1u);
  }
  EXPECT_EQ(Run(addr::GameLobby_MarkSessionPlayer, {0, 0, 1}), 0u) << "an invalid player ends the walk";
  EXPECT_TRUE(CallsTo(addr::LobbyPlayer_SetSlotWord).empty());
}

TEST_F(LobbyTest, PlayerCountAndFlag41) {
  count_ = 3;
  forward40_ = 5;
  EXPECT_EQ(Run(addr::GameLobby_PlayerCount), 3u);
  EXPECT_EQ(Calls()[0].r3(), kRefA);
  // The type is 2 here, so the switch to kRefB does not hang on the value 1.
  PutU32(kMatchType, 2);
  EXPECT_EQ(Run(addr::GameLobby_PlayerCount), 5u);
  EXPECT_EQ(Calls()[0].r3(), kRefB);
  // 41 is 0x29, which contains the bit 0x20 but not 0x10, hence 1 here and 0 below.
  flags_ = 0x20;
  EXPECT_EQ(Run(addr::Lobby_IsFlag41Set), 1u);
  EXPECT_EQ(Calls()[0].r3(), 41u);
  flags_ = 0x10;
  EXPECT_EQ(Run(addr::Lobby_IsFlag41Set), 0u);
}

TEST_F(LobbyTest, ResultCodesRaiseTheirPopups) {
  struct Case { int32_t result; uint32_t code, level; };
  // Codes and levels vary separately: -1986 is the row with level 200. The positive 5 gets code 1
  // at level 300, and 0 counts as success and raises nothing.
  const Case cases[] = {{-1985, 3, 300}, {-1986, 2, 200}, {-1987, 3, 300}, {-1988, 1, 300}, {-1989, 3, 300},
                        {-1990, 7, 300}, {-1991, 8, 300}, {-1994, 10, 300}, {-1999, 12, 300}, {5, 1, 300}};
  for (const Case& c : cases) {
    Run(addr::GameLobby_ShowErrorForCode, {uint64_t(int64_t(c.result))});
    ASSERT_EQ(Errors().size(), 1u) << c.result;
    EXPECT_EQ(Errors()[0].r3(), c.code) << c.result;
    EXPECT_EQ(Errors()[0].r4(), c.level) << c.result;
  }
  Run(addr::GameLobby_ShowErrorForCode, {0});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(LobbyTest, LocalPlayerBecomesReadyOnce) {
  const uint32_t p = AddPlayer(0, 0, 1, true, 2);
  PutU32(kActiveUser, 2);
  Run(addr::GameLobby_EnsureLocalReady);
  EXPECT_EQ(CallsTo(addr::Lobby_SetLocalReady).size(), 1u);
  EXPECT_TRUE(Errors().empty());
  // A nonzero result from setting the ready state becomes a popup with code 1 and level 200.
  ready_result_ = 8;
  Run(addr::GameLobby_EnsureLocalReady);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].r3(), 1u);
  EXPECT_EQ(Errors()[0].r4(), 200u);
  PutU8(p + 55, 1);  // already ready
  Run(addr::GameLobby_EnsureLocalReady);
  EXPECT_TRUE(CallsTo(addr::Lobby_SetLocalReady).empty());
  // The ready byte is cleared again so that the silence below is due to the match type alone.
  PutU8(p + 55, 0);
  PutU32(kMatchType, 1);
  Run(addr::GameLobby_EnsureLocalReady);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(LobbyTest, BroadcastGoesToTheTakingPartPlayers) {
  const uint32_t a = AddPlayer(0, 0, 1), b = AddPlayer(1, 1, 2), c = AddPlayer(2, 2, 3);
  // Byte 56 marks a player as taking part, and any nonzero value will do: a has 1, c has 4, and b
  // is passed over.
  PutU8(a + 56, 1);
  PutU8(c + 56, 4);
  (void)b;
  PutBytes(0x40800000u, {9, 8, 7});
  EXPECT_EQ(Run(addr::GameLobby_Broadcast, {0x40800000u, 3, 0x101, 0}), 3u);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].player, a);
  EXPECT_EQ(sent_[1].player, c);
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{9, 8, 7}));
  // Of the argument 0x101 the low byte 1 is handed on.
  EXPECT_EQ(sent_[0].reliable, 1u) << "the byte arguments";
  EXPECT_EQ(sent_[0].array_flag, 0u);
  PutU32(kMatchType, 1);
  EXPECT_EQ(Run(addr::GameLobby_Broadcast, {0x40800000u, 3, 1, 1}), 0u);
  EXPECT_TRUE(Calls().empty());
  PutU32(kMatchType, 0);
  // An empty player list sends nothing. Whether that raises a popup depends on the lobby flag:
  // silent while it is clear, level 300 once it is set.
  list_.clear();
  EXPECT_EQ(Run(addr::GameLobby_Broadcast, {0x40800000u, 3, 1, 1}), 0u);
  EXPECT_TRUE(Errors().empty()) << "no session: no popup";
  flags_ = 1;
  EXPECT_EQ(Run(addr::GameLobby_Broadcast, {0x40800000u, 3, 1, 1}), 0u);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].r4(), 300u);
}

TEST_F(LobbyTest, ResetEndsTheGameLobby) {
  const uint32_t p = AddPlayer(0, 0, 1, true, 0);
  PutU32(kActiveUser, 0);
  Stub(addr::MatchResults_ApplyForPlayer);
  const auto before = Snapshot();
  Run(addr::GameLobby_Reset);
  // The order is part of the contract: results are applied for the local player before the leave
  // is requested, and the two session references are reset last.
  const std::vector<uint32_t> expected = {addr::Lobby_FindLocalPlayerByUser, addr::MatchResults_ApplyForPlayer,
                                          addr::Lobby_RequestLeave,          addr::NetMatch_ClearRunning,
                                          addr::NetAddrRecord_Set,           addr::LobbyPlayerRef_Reset,
                                          addr::SessionRef_Reset};
  ASSERT_EQ(Targets(Calls()), expected);
  EXPECT_EQ(Calls()[1].r3(), p);
  EXPECT_EQ(Calls()[2].r3(), 0u);
  EXPECT_EQ(Calls()[4].r3(), 0x83C22110u);
  EXPECT_EQ(Calls()[4].r4(), 0x83C1E110u);
  // The second and third arguments add up to the first: 0x83C1E110 + 0x4000 = 0x83C22110.
  EXPECT_EQ(Calls()[4].r5(), 0x4000u);
  EXPECT_EQ(Calls()[5].r3(), kRefB);
  EXPECT_EQ(Calls()[5].r4(), 0u);
  EXPECT_EQ(Calls()[6].r3(), kRefA);
  EXPECT_EQ(U8(0x83C22222u), 1u);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {0x83C22222u, 1}}).empty());
  // With this byte set the results are applied for player 0, and the lookup of the local player is
  // skipped.
  PutU8(0x83C275D9u, 1);
  Run(addr::GameLobby_Reset);
  EXPECT_EQ(Calls()[0].target, addr::MatchResults_ApplyForPlayer);
  EXPECT_EQ(Calls()[0].r3(), 0u);
}

TEST_F(LobbyTest, ClearResultsLeavesTheRestOfTheRecord) {
  const uint32_t r = SlotRecord(2);
  // A nonzero fill makes each cleared byte visible.
  for (uint32_t i = 0; i < kRecord; ++i) PutU8(r + i, 0xAB);
  Run(addr::LobbyRecord_ClearResults, {r});
  for (uint32_t i = 0; i < kRecord; ++i) {
    // Cleared are byte 1, bytes 8 to 15 and bytes 20 to 443. Word 16 survives, as do the bytes
    // from 444 on, where the text buffer addresses and the name at 580 lie.
    const bool cleared = i == 1 || (i >= 8 && i < 16) || (i >= 20 && i < 156) || (i >= 156 && i < 444);
    EXPECT_EQ(U8(r + i), cleared ? 0 : 0xAB) << i;
  }
}

}  // namespace
