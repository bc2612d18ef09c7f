// The in-lobby test, the QoS refresh and the pump, and the slot-record queries by position with the
// fighter name of a side.
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace lobby_queries_test {

using namespace game_lobby_test;

// Checks the lobby query routines by running them against planted guest memory, with their callees
// replaced by stubs that record arguments and give answers chosen by the test. Two words steer
// most paths: the active user decides whether the routine counts as inside a lobby, and the match
// type decides which session reference is searched. ActiveInSession sets up the inside case, and
// an active user of -1 gives the outside one. Checks on Calls() cover the latest Run, so a test
// reads them before running the next routine.
constexpr uint32_t kReady = 0x83C24DBCu, kLobbyRole = 0x847D8D54u, kSides = 0x83C23570u, kEmpty = 0x8200354Bu;
constexpr uint32_t kFormat = 0x82003504u, kUnknownName = 0x82008558u, kSide0Kept = 0x83C3392Cu;

// The in-lobby test runs for real here, so a test reaches the lobby state through its inputs
// (active user, flags, player count, list index) and not by setting one answer. Stubs that capture
// this read the fields at call time, so changing a field between two runs changes the next answer.
class LobbyQueriesTest : public LobbyTest {
 protected:
  void SetUp() override {
    // The base set-up comes first so that the registrations below are laid over it.
    LobbyTest::SetUp();
    Install(addr::GameLobby_InLobby, guest::GameLobby_InLobby);
    Install(addr::GameLobby_RefreshQosListener, guest::GameLobby_RefreshQosListener);
    Install(addr::LobbySlotRecord_ClearStats, guest::LobbySlotRecord_ClearStats);
    Stub(addr::GameLobby_PlayerCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.s64 = players_; });
    // Answers by mask, so a set but different flag still counts as clear: with flags_ at 2, a
    // question about flag 1 gives 2 & 1 = 0.
    Stub(addr::Lobby_TestFlagThunk, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (flags_ & c.r3.u32) ? 1 : 0; });
    for (const uint32_t r : {addr::Lobby_UpdateQosListen, addr::Lobby_Pump, addr::FormatString,
                             addr::Leaderboard_EntryText, addr::StringTable_GetText}) {
      Stub(r);
    }
    // Turns the address of a name into a different number, so a hash passed on can be told from
    // the address itself.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 0x5A5A5A5Au; });
    // Answer follows the variable, not its value at this moment: tests assign text_id_ and
    // first_name_ later and expect the new answer.
    Answer(addr::StringTable_FindId, text_id_);
    Answer(addr::LobbyPlayerRef_GetNameOfFirst, first_name_);
  }
  // A session of two players with the active user's player at index `index` of the lists.
  void ActiveInSession(int32_t index) {
    // The user number has to equal the last argument of AddPlayer below, or the lookup by user
    // would not lead to this player.
    PutU32(kActiveUser, 2);
    AddPlayer(0, 4, 1, true, 2);
    flags_ = 1;
    players_ = 2;
    // Both lookups get the same index, because the match type decides which one the in-lobby test
    // asks. From 0 up the player is listed, and -1 makes the in-lobby test answer 0.
    find_both_ = index;
    find_entry_ = index;
  }
  int32_t players_ = 0, text_id_ = -1;
  uint32_t first_name_ = 0, first_ = 0;
};

// The rows fail one condition at a time: active user, lobby flag 1, player count, then the list
// lookup. Both session kinds appear with a found and an absent player, so an index of 3 is as good
// as 0, and -1 gives 0 in either kind.
TEST_F(LobbyQueriesTest, InLobbyOnlyForAListedActiveUser) {
  struct Case { const char* what; int32_t user; uint32_t flags; int32_t players; uint32_t listed; int32_t index; uint32_t in; };
  const Case cases[] = {
      {"no active user", -1, 1, 2, 0, 0, 0},      {"lobby flag 1 clear", 2, 2, 2, 0, 0, 0},
      {"no players", 2, 1, 0, 0, 0, 0},           {"not in the lists", 2, 1, 2, 0, -1, 0},
      {"player session", 2, 1, 2, 0, 3, 1},       {"listed session", 2, 1, 2, 1, 0, 1},
      {"listed, absent", 2, 1, 2, 1, -1, 0},
  };
  const uint32_t p = AddPlayer(0, 4, 1, true, 2);
  for (const Case& c : cases) {
    PutU32(kActiveUser, uint32_t(c.user));
    flags_ = c.flags;
    players_ = c.players;
    PutU32(kMatchType, c.listed);
    find_both_ = find_entry_ = c.index;
    const auto before = Snapshot();
    EXPECT_EQ(Run(addr::GameLobby_InLobby), c.in) << c.what;
    // The query may use its stack but must leave the rest of guest memory as it was.
    EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty());
    if (c.user == -1) EXPECT_TRUE(Calls().empty());
    // The whole call sequence is expected only when the earlier conditions hold, since a failed
    // one cuts it short. A player missing from the lists still passes here, because that is
    // learned from the fourth call.
    if (c.players > 0 && (c.flags & 1) && c.user >= 0) {
      EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Lobby_TestFlagThunk, addr::Lobby_FindLocalPlayerByUser,
                                                         addr::GameLobby_PlayerCount,
                                                         c.listed ? addr::SessionRef_FindPlayerEntry
                                                                  : addr::SessionRef_FindInBothLists}))
          << c.what;
      // The fourth call is the list lookup: a nonzero match type searches kRefB, zero searches
      // kRefA, both for the active user's player.
      EXPECT_EQ(Calls()[3].r3(), c.listed ? kRefB : kRefA);
      EXPECT_EQ(Calls()[3].r4(), p);
    }
  }
}

TEST_F(LobbyQueriesTest, QosRefreshedByTheHostOnly) {
  Install(addr::GameLobby_LocalPlayerIsFirst, guest::GameLobby_LocalPlayerIsFirst);
  Stub(addr::GameLobby_LocalPlayerIsFirst, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = first_; });
  ActiveInSession(0);
  struct Case { uint32_t first; uint32_t role; uint32_t flags; bool published; };
  // The first-player answer counts by its low byte: 0x100 has a low byte of 0, so nothing is
  // published although the word is nonzero. A role of 1 also stops the refresh, even for the first
  // player.
  for (const Case& c : {Case{0x100, 0, 1, false}, Case{1, 0, 1, true}, Case{1, 1, 1, false}}) {
    first_ = c.first;
    PutU32(kLobbyRole, c.role);
    flags_ = c.flags;
    Run(addr::GameLobby_RefreshQosListener);
    ASSERT_EQ(CallsTo(addr::Lobby_UpdateQosListen).size(), c.published ? 1u : 0u) << c.first << " " << c.role;
    if (c.published) {
      EXPECT_EQ(CallsTo(addr::Lobby_UpdateQosListen)[0].r3(), 0u);
      EXPECT_EQ(CallsTo(addr::Lobby_UpdateQosListen)[0].r4(), 1u);
    }
  }
  // With the player unlisted the in-lobby test answers 0 and the refresh ends there, before it
  // asks whether the local player is first.
  find_both_ = -1;
  first_ = 1;
  Run(addr::GameLobby_RefreshQosListener);
  EXPECT_TRUE(CallsTo(addr::Lobby_UpdateQosListen).empty()) << "not in the lobby";
  EXPECT_TRUE(CallsTo(addr::GameLobby_LocalPlayerIsFirst).empty());
}

TEST_F(LobbyQueriesTest, PumpOnceTheOnlineLayerIsUp) {
  // The ready byte is still 0, so the argument goes nowhere. Once it is 1 the same argument 0x102
  // reaches the pump as 2, its low byte.
  Run(addr::GameLobby_PumpLobby, {0x102});
  EXPECT_TRUE(Calls().empty());
  PutU8(kReady, 1);
  Run(addr::GameLobby_PumpLobby, {0x102});
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Lobby_Pump});
  EXPECT_EQ(Calls()[0].r3(), 2u);
  // A plain read of the word 48 bytes into a record, tried on scratch memory.
  PutU32(0x40500000u + 48, 0xDEADBEEFu);
  EXPECT_EQ(Run(addr::Record_GetWord48, {0x40500000u}), 0xDEADBEEFu);
}

TEST_F(LobbyQueriesTest, OnlineSessionSlotQueryAsksTheSessionsBarrier) {
  constexpr uint32_t kMode = 0x83CA294Fu, kLocalSlot = 0x83A37934u, kSeats = 0x406D0000u;
  const uint32_t local = AddPlayer(0, 1, 1, true), remote = AddPlayer(1, 2, 2);
  PutU8(kLocalSlot, 1);
  // A player session of two seats, each player holding two sync tokens.
  PutWords(kRefA, {1, kSeats, 0, 0, 2, 0, 0});
  // A seat is four words, 16 bytes, with the player in the second and the token count in the
  // fourth. The counts therefore lie at offsets 12 and 28 of kSeats.
  PutWords(kSeats, {0x01000000u, local, 0, 2, 0x01000000u, remote, 0, 2});
  EXPECT_EQ(Run(addr::OnlineMode_QuerySessionSlot), 0u) << "outside an online match";
  EXPECT_TRUE(Calls().empty());
  PutU8(kMode, 3);
  // One query takes a token from both seats, 2 to 1, and answers 1. The next takes them from 1 to
  // 0 and answers 0, so asking is not free of side effects and the counts must be refilled before
  // a further case.
  EXPECT_EQ(Run(addr::OnlineMode_QuerySessionSlot), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_GetPlayerBySlot)[0].r3(), 1u);
  EXPECT_EQ(U32(kSeats + 12), 1u);
  EXPECT_EQ(U32(kSeats + 28), 1u);
  EXPECT_EQ(Run(addr::OnlineMode_QuerySessionSlot), 0u) << "the last tokens are taken";
  PutU8(kLocalSlot, 2);
  // Tokens are refilled so that the 0 below comes from slot 2 belonging to the remote player and
  // not from used-up counts.
  PutWords(kSeats, {0x01000000u, local, 0, 2, 0x01000000u, remote, 0, 2});
  EXPECT_EQ(Run(addr::OnlineMode_QuerySessionSlot), 0u) << "a remote player's slot";
  // For a listed session the query gives up before it looks for a player by slot.
  PutU32(kMatchType, 1);
  EXPECT_EQ(Run(addr::OnlineMode_QuerySessionSlot), 0u) << "no tournament running";
  EXPECT_TRUE(CallsTo(addr::Lobby_GetPlayerBySlot).empty());
}

// In image B the in-lobby test and the pump read the image's own words and call the image's routines; the
// callees image B's lists do not place are kept at their image A addresses here.
TEST_F(LobbyQueriesTest, InLobbyAndPumpInTheTitleUpdate) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  static const guest::CodeRelocation kKept[] = {{addr::SessionRef_FindInBothLists, addr::SessionRef_FindInBothLists + 4, 0},
                                                {addr::Lobby_Update, addr::Lobby_Update + 4, 0}};
  // The table is static, so its storage outlasts this call and the test body.
  guest::SetCodeRelocations({kKept, 2});
  Stub(guest::addr_b::Lobby_TestFlagThunk, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(guest::addr_b::Lobby_FindLocalPlayerByUser, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40000000u; });
  Stub(guest::addr_b::GameLobby_PlayerCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  Answer(addr::SessionRef_FindInBothLists, find_both_);
  Stub(addr::Lobby_Update);
  Install(guest::addr_b::GameLobby_InLobby, &guest::GameLobby_InLobby);
  Install(guest::addr_b::GameLobby_PumpLobby, &guest::GameLobby_PumpLobby);
  // Data addresses go through GA, which gives the place of the same word in the selected image;
  // writing to the plain constant would miss what the routine reads here.
  PutU32(guest::GA(kActiveUser), 1);
  find_both_ = 0;
  EXPECT_EQ(Run(guest::addr_b::GameLobby_InLobby), 1u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{guest::addr_b::Lobby_TestFlagThunk,
                                                     guest::addr_b::Lobby_FindLocalPlayerByUser,
                                                     guest::addr_b::GameLobby_PlayerCount,
                                                     addr::SessionRef_FindInBothLists}));
  EXPECT_EQ(Calls()[3].r3(), guest::GA(kRefA));
  find_both_ = -1;
  EXPECT_EQ(Run(guest::addr_b::GameLobby_InLobby), 0u);
  Run(guest::addr_b::GameLobby_PumpLobby, {1});
  EXPECT_TRUE(Calls().empty());
  PutU8(guest::GA(kReady), 1);
  Run(guest::addr_b::GameLobby_PumpLobby, {1});
  // The pump of this image ends in Lobby_Update, where the earlier pump test expects Lobby_Pump.
  // The ready byte gates both.
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Lobby_Update});
}

// Inside a lobby positions 0 to 7 pick a slot record, outside it 0 and 1 pick an offline record.
// Any other position tried gives 0xFFFFFFFF for the wins and 0 for the value.
TEST_F(LobbyQueriesTest, RecordQueriesFollowThePositionRule) {
  for (uint32_t s = 0; s < 8; ++s) {
    PutU32(SlotRecord(s) + 8, 100 + s);
    PutU32(SlotRecord(s) + 4, 0x9000 + s);
    // The first byte gates the value but not the wins: record 0 has byte 0 and yields 100 and 0
    // although 0x9000 is stored, while record 7 has byte 1 and yields 107 and 0x9007.
    PutU8(SlotRecord(s), s % 2);
  }
  for (uint32_t s = 0; s < 2; ++s) {
    PutU32(kLocalTable + kRecord * s + 8, 200 + s);
    PutU32(kLocalTable + kRecord * s + 4, 0xA000 + s);
    PutU8(kLocalTable + kRecord * s, 1);
  }
  struct Case { bool lobby; int32_t position; uint32_t wins, value; };
  const Case cases[] = {{true, 0, 100, 0},    {true, 7, 107, 0x9007}, {true, 8, 0xFFFFFFFFu, 0},
                        {true, -1, 0xFFFFFFFFu, 0}, {false, 1, 201, 0xA001}, {false, 2, 0xFFFFFFFFu, 0},
                        {false, -1, 0xFFFFFFFFu, 0}};
  for (const Case& c : cases) {
    if (c.lobby) ActiveInSession(0); else PutU32(kActiveUser, 0xFFFFFFFFu);
    EXPECT_EQ(Run(addr::LobbySlot_GetWins, {S(c.position)}), c.wins) << c.lobby << c.position;
    EXPECT_EQ(Run(addr::LobbySlot_GetValue, {S(c.position)}), c.value) << c.lobby << c.position;
  }
}

TEST_F(LobbyQueriesTest, FighterCountTextsOfTheRecordCopies) {
  ActiveInSession(0);
  const uint32_t copy = kLobbyTable + kRecord * 3;
  // A record holds 17 win counts from offset 20, 17 loss counts from 88, and from 444 on 17 pairs
  // of text buffer addresses, win first. The counts differ per fighter, so a swapped index or
  // column shows up.
  for (uint32_t f = 0; f < 17; ++f) {
    PutU32(copy + 444 + 8 * f, 0x41000000u + 0x40 * f);
    PutU32(copy + 448 + 8 * f, 0x41000020u + 0x40 * f);
    PutU32(copy + 20 + 4 * f, f);
    PutU32(copy + 88 + 4 * f, 100 + f);
    PutU32(SlotRecord(3) + 20 + 4 * f, 999);  // the live record is not read
  }
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::LobbySlotCopy_FormatFighterCounts, {3}), copy + 444);
  ASSERT_EQ(CallsTo(addr::FormatString).size(), 34u);
  for (uint32_t f = 0; f < 17; ++f) {
    // Calls alternate between wins and losses. Fighter 3 has calls 6 and 7, writing 3 to
    // 0x410000C0 and 103 to 0x410000E0.
    const StubCall wins = CallsTo(addr::FormatString)[2 * f], losses = CallsTo(addr::FormatString)[2 * f + 1];
    EXPECT_EQ(wins.r3(), 0x41000000u + 0x40 * f);
    EXPECT_EQ(wins.r4(), kFormat);
    EXPECT_EQ(wins.r5(), f);
    EXPECT_EQ(losses.r3(), 0x41000020u + 0x40 * f);
    EXPECT_EQ(losses.r5(), 100 + f);
  }
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty());
  // Position 8 is past the eight lobby records: the answer is 0 and no text is formatted.
  EXPECT_EQ(Run(addr::LobbySlotCopy_FormatFighterCounts, {8}), 0u);
  EXPECT_TRUE(CallsTo(addr::FormatString).empty());
  PutU32(kActiveUser, 0xFFFFFFFFu);
  EXPECT_EQ(Run(addr::LobbySlotCopy_FormatFighterCounts, {1}), kLocalTable + kRecord + 444) << "outside: offline records";
}

TEST_F(LobbyQueriesTest, ClearingACopysStatistics) {
  ActiveInSession(0);
  const uint32_t copy = kLobbyTable + kRecord * 5;
  PutU32(copy + 8, 3);
  // The live record gets a different count from the copy, so clearing the wrong table would be
  // noticed.
  PutU32(SlotRecord(5) + 8, 4);
  Run(addr::LobbySlotCopy_ClearStats, {5});
  EXPECT_EQ(U32(copy + 8), 0u);
  EXPECT_EQ(U32(SlotRecord(5) + 8), 4u) << "the live record stays";
  ASSERT_EQ(CallsTo(addr::LobbySlotRecord_ClearStats).size(), 0u) << "stubs record only stubbed calls";
  PutU32(kActiveUser, 0xFFFFFFFFu);
  PutU32(kLocalTable + 8, 6);
  Run(addr::LobbySlotCopy_ClearStats, {0});
  EXPECT_EQ(U32(kLocalTable + 8), 0u);
  const auto before = Snapshot();
  // Outside a lobby there are two offline records, so position 2 selects none and nothing is
  // written.
  Run(addr::LobbySlotCopy_ClearStats, {2});
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}}).empty());
}

TEST_F(LobbyQueriesTest, FighterNameTextOfASide) {
  struct Case {
    const char* what;
    uint32_t side;
    uint8_t fighter, flag;
    int32_t text_id;
    uint32_t first_name;
    uint8_t kept;
    uint32_t named;  // the fighter whose name is asked, or 0xFFFFFFFF for none
    bool table_text, empty;
  };
  // A fighter byte other than 0xFF names the fighter. With 0xFF, a flagged side takes the table
  // text if its id is found, and the remaining cases end at kEmpty. The byte 0x80 is asked for as
  // 0x80, so it is neither sign-extended nor mistaken for no fighter.
  const Case cases[] = {
      {"a fighter", 1, 4, 0, -1, 0, 0, 4, false, false},
      {"no fighter, flagged", 0, 0xFF, 1, 12, 0, 0, 0xFFFFFFFFu, true, false},
      {"no fighter, flagged, unknown text", 0, 0xFF, 1, -1, 0, 0, 0xFFFFFFFFu, false, true},
      {"side 1 without a fighter", 1, 0xFF, 0, -1, 1, 0, 0xFFFFFFFFu, false, true},
      {"side 0 in a listed session, none", 0, 0xFF, 0, -1, 1, 0, 0xFFFFFFFFu, false, true},
      {"side 0 in a listed session, kept", 0, 0xFF, 0, -1, 1, 1, 0xFFFFFFFFu, false, true},
      {"side 0 in a listed session, a fighter byte", 0, 0x80, 0, -1, 1, 0, 0x80, false, false},
      {"side 0 without a listed name", 0, 0xFF, 0, -1, 0, 1, 0xFFFFFFFFu, false, true},
  };
  for (const Case& c : cases) {
    // A side takes 6 bytes, with the fighter in byte 0 and the flag in byte 5; side 1 thus uses
    // kSides + 6 and kSides + 11.
    PutU8(kSides + 6 * c.side, c.fighter);
    PutU8(kSides + 6 * c.side + 5, c.flag);
    PutU8(kSide0Kept, c.kept);
    text_id_ = c.text_id;
    first_name_ = c.first_name;
    const uint32_t r3 = Run(addr::Side_GetFighterNameText, {c.side});
    if (c.named != 0xFFFFFFFFu) {
      ASSERT_EQ(CallsTo(addr::Leaderboard_EntryText).size(), 1u) << c.what;
      EXPECT_EQ(CallsTo(addr::Leaderboard_EntryText)[0].r3(), c.named) << c.what;
    } else {
      EXPECT_TRUE(CallsTo(addr::Leaderboard_EntryText).empty()) << c.what;
    }
    if (c.table_text) {
      ASSERT_EQ(CallsTo(addr::StringTable_GetText).size(), 1u);
      EXPECT_EQ(CallsTo(addr::StringTable_GetText)[0].r3(), 12u);
      EXPECT_EQ(CallsTo(addr::HashName)[0].r3(), kUnknownName);
    }
    if (c.empty) EXPECT_EQ(r3, kEmpty) << c.what;
    // The name from the listed session concerns side 0, so an unflagged side 1 must not ask for
    // it.
    if (c.side == 1 && c.flag == 0) EXPECT_TRUE(CallsTo(addr::LobbyPlayerRef_GetNameOfFirst).empty()) << c.what;
  }
}

}  // namespace lobby_queries_test
