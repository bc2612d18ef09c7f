// The lobby and session natives, called as the scripts call them, with the lobby layer and the session
// references stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/network/lobby/routines.h"
#include "tests/guest/game/natives/natives_test_support.h"

namespace lobby_session_natives_test {

using namespace game_natives_test;
namespace addr = guest::addr;

// Checks the natives that answer questions about lobby positions and those that act on the lobby.
// The match type word steers many of them: 1 selects the listed session and 0 the player session,
// and the tests confirm which reference was passed on. The Lobby helper supplies four players
// whose addresses and slots are computed from their positions, so a wrong index shows up as a
// wrong answer. Where a result comes from tables in guest memory, the entries carry their own
// index for the same reason. The last test runs the ready check under a second image's address
// mapping.
constexpr uint32_t kMatchType = 0x83C24DACu, kActiveUser = 0x83A38770u, kFirstUser = 0x83A38628u;
constexpr uint32_t kPlayerRef = 0x8481A240u, kListedRef = 0x8481A264u;
constexpr uint32_t kPlayer = 0x41700000u;
// Records in these tables are 608 bytes apart. The two offline records end at 0x83C235D0 + 1216 =
// 0x83C23A90, exactly where the lobby records begin, so an offline index of 2 would read the first
// lobby record.
constexpr uint32_t kLobbyRecords = 0x83C23A90u, kCopies = 0x83C22248u, kOffline = 0x83C235D0u;

class LobbySessionNativesTest : public NativesTest {
 protected:
  // A lobby (or not) of four players, each a valid player record whose slot is its position + 2.
  void Lobby(uint32_t in_lobby, uint32_t valid = 1) {
    Stub(addr::GameLobby_InLobby, [in_lobby](vela::PPCContext& c, uint8_t*) { c.r3.u64 = in_lobby; });
    Stub(addr::GameLobby_PlayerCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 4; });
    Stub(addr::SessionRef_GetIndexed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer + 0x100 * c.r4.u32; });
    Stub(addr::SessionRef_Lookup, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer + 0x100 * c.r4.u32; });
    Stub(addr::LobbyPlayer_IsValid, [valid](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 != 0 ? valid : 0; });
    Stub(addr::LobbyPlayer_GetSlot, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (c.r3.u32 - kPlayer) / 0x100 + 2; });
    Stub(addr::SetError);
  }
  // This asks for exactly one error, the pair 1 and 300, so a second error or another code counts
  // as not raised.
  bool RaisedLobbyError() {
    const auto errors = CallsTo(addr::SetError);
    return errors.size() == 1 && errors[0].r3() == 1 && errors[0].r4() == 300;
  }
};

TEST_F(LobbySessionNativesTest, APositionIsReadyWhenItsPlayerFlagsItOrTheSessionIsListed) {
  Lobby(1);
  Stub(addr::LobbyPlayer_Flag55, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kPlayer + 0x200 ? 1 : 0; });
  EXPECT_EQ(Script(0x8200ABCCu, {2}), 1u);
  EXPECT_EQ(CallsTo(addr::SessionRef_GetIndexed)[0].r3(), kPlayerRef);
  EXPECT_EQ(Script(0x8200ABCCu, {1}), 0u);
  // With an invalid player the flag would answer 1, so the 0 has to come from the validity check,
  // and the flag must not be read at all.
  Lobby(1, 0);
  Stub(addr::LobbyPlayer_Flag55, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  EXPECT_EQ(Script(0x8200ABCCu, {2}), 0u);
  EXPECT_TRUE(CallsTo(addr::LobbyPlayer_Flag55).empty());
  PutU32(kMatchType, 1);
  // A listed session answers ready before it looks at the position, so even 99, beyond any player
  // here, gives 1 without a lookup.
  for (uint32_t p : {0u, 7u, 99u}) EXPECT_EQ(Script(0x8200ABCCu, {p}), 1u);
  EXPECT_TRUE(CallsTo(addr::SessionRef_GetIndexed).empty());
}

TEST_F(LobbySessionNativesTest, TheModeTestAndTheFirstUserTest) {
  EXPECT_EQ(Script(0x8200AB9Cu), 0u);
  // The mode test compares this word with one particular address and answers 1 on a match.
  PutU32(0x83C1A820u, 0x8223DEA8u);
  EXPECT_EQ(Script(0x8200AB9Cu), 1u);
  struct Case {
    uint32_t in_lobby, active, first, answer;
  };
  // The answer is 1 when there is no lobby and the two user words are equal. Equality is all that
  // is tested, so two words of -1 also give 1.
  for (const Case& k : {Case{0, 2, 2, 1}, Case{0, 2, 1, 0}, Case{1, 2, 2, 0}, Case{0, 0xFFFFFFFFu, 0xFFFFFFFFu, 1}}) {
    Lobby(k.in_lobby);
    PutU32(kActiveUser, k.active);
    PutU32(kFirstUser, k.first);
    EXPECT_EQ(Script(0x820099F4u), k.answer);
  }
}

TEST_F(LobbySessionNativesTest, PlayersAreProcessedUnlessAListedSessionHoldsItsObject) {
  struct Case {
    uint32_t listed, word4;
    bool processed;
  };
  // Word 4 matters just for a listed session: the first case has 5 there and still processes the
  // players, because its match type is 0.
  for (const Case& k : {Case{0, 5, true}, Case{1, 0, true}, Case{1, 5, false}}) {
    PutU32(kMatchType, k.listed);
    Stub(addr::SessionRef_GetWord4, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.word4; });
    Stub(addr::Lobby_ProcessPlayers);
    Script(0x8200AB80u);
    EXPECT_EQ(CallsTo(addr::Lobby_ProcessPlayers).size(), k.processed ? 1u : 0u);
    if (k.listed) EXPECT_EQ(CallsTo(addr::SessionRef_GetWord4)[0].r3(), kListedRef);
  }
}

// The callback answers 0 to stop the walk and 1 to carry on, and it stores the player just when it
// stops. The caller can therefore tell an unfinished search by the 0 left in the result word.
TEST_F(LobbySessionNativesTest, TheWalkCallbackStopsAtTheFirstValidLocalPlayer) {
  constexpr uint32_t kResult = 0x41710000u;
  struct Case {
    uint32_t valid, local, answer, stored;
  };
  for (const Case& k : {Case{1, 1, 0, kPlayer}, Case{1, 0, 1, 0}, Case{0, 1, 1, 0}}) {
    PutU32(kResult, 0);
    Stub(addr::LobbyPlayer_IsValid, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.valid; });
    Stub(addr::LobbyPlayer_IsLocal, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.local; });
    // The result address travels in r7, which the two arguments given to Run do not cover, so it
    // is put into the context first.
    ctx().r7.u64 = kResult;
    EXPECT_EQ(Run(addr::Lobby_FindLocalPlayerCb, {0x1234, kPlayer}), k.answer);
    EXPECT_EQ(U32(kResult), k.stored);
  }
}

TEST_F(LobbySessionNativesTest, TheLocalPositionIsTheLocalPlayersIndexInTheSessionsLists) {
  // The player session's roster: two seats and six queue places; the walk hands back the player it finds.
  constexpr uint32_t kSeats = 0x41720000u, kQueue = 0x41721000u, kLocal = 0x41730000u;
  PutU32(kPlayerRef, 1);
  PutU32(kPlayerRef + 4, kSeats);
  PutU32(kPlayerRef + 8, kQueue);
  PutU32(kPlayerRef + 16, 2);
  PutU32(kPlayerRef + 20, 6);
  // The roster's own search gives the index.
  Install(addr::SessionRef_FindInBothLists, guest::SessionRef_FindInBothLists);
  struct Case {
    uint32_t found, valid, list;  // list: where the player stands (0 seats, 1 queue, 2 nowhere)
    uint32_t index, answer;
  };
  // Seat 1 answers 1, and queue place 1 answers 3 because the two seats are counted first. No
  // local player or an invalid one answers 0, while a valid player in neither list answers -1.
  const Case cases[] = {{kLocal, 1, 0, 1, 1},           {kLocal, 1, 1, 1, 3}, {0, 1, 0, 1, 0},
                        {kLocal, 0, 0, 1, 0},           {kLocal, 1, 2, 0, 0xFFFFFFFFu}};
  for (const Case& k : cases) {
    // Both lists are emptied for each case, otherwise the player placed by an earlier case would
    // still be found.
    for (uint32_t i = 0; i < 8; ++i) {
      PutU8(kSeats + 16 * i, 0);
      PutU32(kSeats + 16 * i + 4, 0);
      PutU8(kQueue + 16 * i, 0);
      PutU32(kQueue + 16 * i + 4, 0);
    }
    if (k.list < 2) {
      const uint32_t entry = (k.list == 0 ? kSeats : kQueue) + 16 * k.index;
      PutU8(entry, 1);
      PutU32(entry + 4, kLocal);
    }
    Stub(addr::SessionRef_ForEachPlayer, [&k](vela::PPCContext& c, uint8_t* b) {
      // The walk hands its result back through the address in r5. For a found value of 0 nothing
      // is written, so the native has to rely on what it put there beforehand.
      if (k.found != 0) vela::Store32(b, c.r5.u32, k.found);
    });
    Stub(addr::LobbyPlayer_IsValid, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.valid; });
    EXPECT_EQ(Script(0x8200AAE8u), k.answer) << k.found << " " << k.valid << " " << k.list;
    const auto walks = CallsTo(addr::SessionRef_ForEachPlayer);
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0].r3(), kPlayerRef);
    EXPECT_EQ(walks[0].r4(), addr::Lobby_FindLocalPlayerCb);
  }
  // A listed session: the local entrant's index, -1 when it is not listed.
  constexpr uint32_t kEntrants = 0x41740000u;
  PutU32(kMatchType, 1);
  PutU32(kListedRef, 1);
  PutU32(kListedRef + 8, 2);
  PutU32(kListedRef + 40, 2);
  PutU32(kListedRef + 44, kEntrants);
  PutU8(kEntrants, 1);
  PutU32(kEntrants + 4, kPlayer);
  // Entrants are 40 bytes apart, with an in-use byte first and the player at +4. Entry 0 holds a
  // valid player who is not local, so the search has to pass it and answer 1.
  PutU8(kEntrants + 40, 1);
  PutU32(kEntrants + 44, kLocal);
  Stub(addr::LobbyPlayer_IsValid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(addr::LobbyPlayer_IsLocal, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kLocal; });
  EXPECT_EQ(Script(0x8200AAE8u), 1u);
  // Clearing the in-use byte takes the entrant out although its player pointer is still there, and
  // the answer becomes -1.
  PutU8(kEntrants + 40, 0);
  EXPECT_EQ(Script(0x8200AAE8u), 0xFFFFFFFFu);
  EXPECT_TRUE(CallsTo(addr::SessionRef_ForEachPlayer).empty());
}

// The final lookup is stubbed to answer 1, so each 0 comes from an earlier check: an invalid
// player, or a position of 8 or -1. In those cases the final lookup must not be called.
TEST_F(LobbySessionNativesTest, APositionIsPresentWhenItsPlayerIsTheLobbysFirstPlayersMatch) {
  struct Case {
    uint32_t listed;
    int32_t position;
    uint32_t valid, answer;
    bool looked_up;
  };
  const Case cases[] = {{0, 3, 1, 1, true}, {1, 0, 1, 1, true}, {0, 2, 0, 0, false}, {0, 8, 1, 0, false},
                        {0, -1, 1, 0, false}};
  for (const Case& k : cases) {
    PutU32(kMatchType, k.listed);
    Lobby(1, k.valid);
    Stub(addr::LobbyPlayer_Lookup, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    EXPECT_EQ(Script(0x8200AA94u, {uint32_t(k.position)}), k.answer) << k.position;
    EXPECT_EQ(CallsTo(addr::LobbyPlayer_Lookup).size(), k.looked_up ? 1u : 0u);
    if (k.looked_up) {
      const uint32_t lookup = k.listed ? addr::SessionRef_Lookup : addr::SessionRef_GetIndexed;
      EXPECT_EQ(CallsTo(lookup)[0].r3(), k.listed ? kListedRef : kPlayerRef);
    }
  }
}

// The wins and losses of a position: the session player's slot record in a lobby, the side's outside;
// nothing counts as 0.
TEST_F(LobbySessionNativesTest, WinsAndLossesOfAPosition) {
  struct Case {
    const char* what;
    uint32_t in_lobby;
    int32_t position;
    uint32_t wins, losses;
  };
  const Case cases[] = {
      {"a lobby player", 1, 1, 0x103, 0x203},   {"past the players", 1, 5, 0, 0},  {"past eight", 1, 8, 0, 0},
      {"a negative position", 1, -1, 0, 0},     {"offline side 1", 0, 1, 0x101, 0x301}, {"no third side", 0, 2, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Lobby(k.in_lobby);
    Stub(addr::LobbySlot_GetWins, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x100 + c.r3.u32; });
    for (uint32_t s = 0; s < 8; ++s) PutU32(kLobbyRecords + 608 * s + 12, 0x200 + s);
    for (uint32_t s = 0; s < 2; ++s) PutU32(kOffline + 608 * s + 12, 0x300 + s);
    EXPECT_EQ(Script(0x8200AA48u, {uint32_t(k.position)}), k.wins);
    EXPECT_EQ(Script(0x8200AA20u, {uint32_t(k.position)}), k.losses);
  }
  Lobby(0);
  Stub(addr::LobbySlot_GetWins, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xFFFFFFFFu; });
  EXPECT_EQ(Script(0x8200AA48u, {0}), 0u);  // a negative count answers 0
  // 0xFFFFFFF0 is -16 as a signed count, and the losses are held at 0 in the same way as the wins.
  PutU32(kOffline + 12, 0xFFFFFFF0u);
  EXPECT_EQ(Script(0x8200AA20u, {0}), 0u);
}

// In a listed session all three counters answer 0 and raise the lobby error, and the wins routine
// is not consulted.
TEST_F(LobbySessionNativesTest, CountersOfAListedSessionRaiseTheLobbyError) {
  PutU32(kMatchType, 1);
  for (uint32_t name : {0x8200AA48u, 0x8200AA20u, 0x8200A9C4u}) {
    Lobby(1);
    Stub(addr::LobbySlot_GetWins);
    EXPECT_EQ(Script(name, {0}), 0u);
    EXPECT_TRUE(RaisedLobbyError()) << std::hex << name;
    EXPECT_TRUE(CallsTo(addr::LobbySlot_GetWins).empty());
  }
}

TEST_F(LobbySessionNativesTest, TheSlotCopyWordOfAPositionFollowsTheSessionOrder) {
  for (uint32_t s = 0; s < 8; ++s) PutU32(kCopies + 608 * s + 16, 0x400 + s);
  for (uint32_t s = 0; s < 2; ++s) PutU32(kOffline + 608 * s + 16, 0x500 + s);
  // The session order has 3 entries and its position 2 names slot 6, so the answer is 0x406. The
  // slot helper would give 4 and thus 0x404, which shows that the order table is used here.
  // Position 3 is past the count and gives 0.
  PutU32(0x83C23568u, 3);
  PutU32(0x83C22228u + 4 * 2, 6);
  struct Case {
    uint32_t in_lobby;
    int32_t position;
    uint32_t answer;
  };
  for (const Case& k : {Case{1, 2, 0x406}, Case{1, 3, 0}, Case{1, -1, 0}, Case{0, 1, 0x501}, Case{0, 2, 0}}) {
    Lobby(k.in_lobby);
    EXPECT_EQ(Script(0x8200A9C4u, {uint32_t(k.position)}), k.answer) << k.in_lobby << " " << k.position;
  }
}

// The query runs when the player is valid, the lobby is active and the local user is not negative,
// with user 0 accepted. It receives the local user and the 64-bit id at the player's +8. Its
// answer 0x301 is cut to the low byte, 1.
TEST_F(LobbySessionNativesTest, TheUserOperationsRunForTheLobbysLocalUserOnAnActiveLobby) {
  struct Case {
    uint32_t name, query;
    uint32_t valid, active;
    int32_t local_user;
    uint32_t answer;
  };
  const Case cases[] = {
      {0x8200AAD8u, addr::Talker_IsTalking, 1, 1, 2, 0x01u},     {0x8200AAC8u, addr::Talker_IsMutedByUser, 1, 1, 0, 0x01u},
      {0x8200AAD8u, addr::Talker_IsTalking, 0, 1, 2, 0},         {0x8200AAD8u, addr::Talker_IsTalking, 1, 0, 2, 0},
      {0x8200AAC8u, addr::Talker_IsMutedByUser, 1, 1, -1, 0},
  };
  for (const Case& k : cases) {
    PutU32(0x847D49ACu, uint32_t(k.local_user));
    PutU64(kPlayer + 8, 0x0102030405060708ull);
    Stub(addr::Lobby_FindLocalPlayerByUser, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
    Stub(addr::LobbyPlayer_IsValid, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.valid; });
    Stub(addr::Lobby_TestFlagThunk, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 1 ? k.active : 0; });
    // When a check fails the query must not be called, so the expected answer also decides how
    // many calls are expected.
    Stub(k.query, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x301; });
    EXPECT_EQ(Script(k.name, {3}), k.answer);
    EXPECT_EQ(CallsTo(addr::Lobby_FindLocalPlayerByUser)[0].r3(), 3u);
    const auto q = CallsTo(k.query);
    ASSERT_EQ(q.size(), k.answer != 0 ? 1u : 0u);
    if (!q.empty()) {
      EXPECT_EQ(q[0].r3(), uint32_t(k.local_user));
      EXPECT_EQ(q[0].r[1], 0x0102030405060708ull);
    }
  }
}

TEST_F(LobbySessionNativesTest, TheStatePostGoesToTheLobbyLayer) {
  Stub(addr::Lobby_PostState20);
  Script(0x82009810u);
  EXPECT_EQ(CallsTo(addr::Lobby_PostState20).size(), 1u);
}

// The start request: the first player processes the players itself, another asks the first with message 6.
// The lobby update: one step of the state machine, then the state-20 read given up (r3 = 0), and no result.
TEST_F(LobbySessionNativesTest, TheLobbyUpdateStepsTheStateMachineThenGivesUpTheRead) {
  // The step answers 7 so that a leftover r3 would be noticed: the flush has to receive 0, set on
  // purpose between the two calls.
  Stub(addr::Lobby_StepStateMachine, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 7; });
  Stub(addr::Lobby_FlushMessages);
  const auto before = Snapshot();
  EXPECT_EQ(Script(0x8200A91Cu), kHeld);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Lobby_StepStateMachine, addr::Lobby_FlushMessages}));
  EXPECT_EQ(CallsTo(addr::Lobby_FlushMessages)[0].r3(), 0u);
  EXPECT_EQ(SignatureOf(0x8200A91Cu), 213u);
  // The native takes no arguments, so unlike a call with some, the argument block is not among the
  // places allowed to change.
  EXPECT_TRUE(before.ChangesOutside({{kCell, 4}, {kStackTop - kStackSize, kStackSize}}).empty());
}

// A missing local player and a failed send raise the lobby error. A player at position -1, or a
// lobby that cannot start, ends the request with no error, no message and no processing.
TEST_F(LobbySessionNativesTest, TheStartRequestReachesTheFirstPlayer) {
  constexpr uint32_t kFirst = 0x41720000u;
  struct Case {
    const char* what;
    uint32_t valid, position, can_start, is_first, send_rc;
    bool processed, sent, error;
  };
  const Case cases[] = {
      {"no local player", 0, 0, 1, 0, 0, false, false, true},
      {"not in the session", 1, 0xFFFFFFFFu, 1, 0, 0, false, false, false},
      {"cannot start", 1, 1, 0, 0, 0, false, false, false},
      {"the first player", 1, 0, 1, 1, 0, true, false, false},
      {"another player", 1, 1, 1, 0, 0, false, true, false},
      {"a failed send", 1, 1, 1, 0, 5, false, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PutU32(kActiveUser, 2);
    PutU32(kMatchType, 0);
    Stub(addr::Lobby_FindLocalPlayerByUser, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPlayer; });
    Stub(addr::LobbyPlayer_IsValid, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.valid; });
    Stub(addr::SessionRef_FindAndCall, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.position; });
    Stub(addr::GameLobby_CanStart, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.can_start; });
    Stub(addr::Lobby_IsFirstPlayer, [&k](vela::PPCContext& c, uint8_t*) { c.r3.u64 = k.is_first; });
    Stub(addr::Lobby_FirstPlayerThunk, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kFirst; });
    uint8_t kind = 0;
    Stub(addr::Lobby_SendToPlayer, [&](vela::PPCContext& c, uint8_t* m) {
      // The message kind is read while the send is running, because the buffer belongs to the
      // caller and need not keep its contents after the native returns.
      kind = vela::Load8(m, c.r4.u32);
      c.r3.u64 = k.send_rc;
    });
    Stub(addr::SessionRef_GetWord4, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(addr::Lobby_ProcessPlayers);
    Stub(addr::SetError);
    Script(0x8200ABD8u);
    EXPECT_EQ(CallsTo(addr::Lobby_FindLocalPlayerByUser)[0].r3(), 2u);
    EXPECT_EQ(CallsTo(addr::Lobby_ProcessPlayers).size(), k.processed ? 1u : 0u);
    const auto sent = CallsTo(addr::Lobby_SendToPlayer);
    ASSERT_EQ(sent.size(), k.sent ? 1u : 0u);
    if (k.sent) {
      EXPECT_EQ(sent[0].r3(), kFirst);
      EXPECT_EQ(kind, 6u);
      EXPECT_EQ(sent[0].r5(), 1u);
      // Indexes 3 and 4 of the recorded array are registers r6 and r7, compared here by their low
      // 32 bits.
      EXPECT_EQ(uint32_t(sent[0].r[3]), 1u);
      EXPECT_EQ(uint32_t(sent[0].r[4]), 1u);
    }
    EXPECT_EQ(RaisedLobbyError(), k.error);
    if (k.valid) EXPECT_EQ(CallsTo(addr::SessionRef_FindAndCall)[0].r3(), kPlayerRef);
  }
}

}  // namespace lobby_session_natives_test

namespace lobby_session_natives_test {

// In image B the ready test stands at its own address and reads the match type where image B keeps it.
TEST_F(LobbySessionNativesTest, TheReadyTestRunsAtItsImageBPlace) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  EXPECT_EQ(guest::GACode(addr::LobbyNative_IsPositionReady), 0x823C81A8u);
  EXPECT_EQ(guest::GACode(addr::PlayerMatchNative_NextPlayerSlots), 0x823CCFF0u);
  EXPECT_EQ(guest::GACode(addr::PlayerMatchNative_PrevPlayerSlots), 0x823CD0E0u);
  Install(0x823C81A8u, &guest::LobbyNative_IsPositionReady);
  // The match type is written at its mapped address. If the routine read the unmapped one, it
  // would not see the listed session and would go on to look up position 5.
  PutU32(guest::GA(kMatchType), 1);
  ClearCalls();
  // The routine is entered directly at its mapped address, so the stack pointer and the position
  // in r3 are set by hand. The answer 1 with no recorded call means it took the listed session's
  // early return.
  ctx().r1.u64 = kStackTop;
  ctx().r3.u64 = 5;
  CallGuest(0x823C81A8u);
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace lobby_session_natives_test
