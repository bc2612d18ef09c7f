// The session position count, the shown-rating scale, the status send timing, the winner declared when an
// opponent leaves, the start of an online fight from the lobby, and the bracket's winner notice.
#include <cmath>
#include <limits>

#include "guest/console/crt_math/routines.h"
#include "tests/guest/game/lobby/lobby_fixture.h"

namespace match_helpers_test {

using namespace game_lobby_test;

// Tests the small routines around a match: scaling a rating, timing status sends, declaring a
// winner, starting an online fight and announcing a bracket result. Random draws, list states and
// lookups come from fields of the fixture, so a case fixes its path by setting them before the
// run. The winner declaration is used twice, first alone and then as the last step of a fight
// start whose opponent is missing. Its declared byte works as a latch, which has to be cleared
// before another declaration can take effect.
constexpr uint32_t kScale = 0x82000E98u, kInterval = 0x82000AE0u, kEventName = 0x82008544u;
constexpr uint32_t kWinnerDeclared = 0x83C22221u, kLeaving = 0x83C22222u, kWinner = 0x83C133F4u;
constexpr uint32_t kPopupWatch = 0x83C22220u, kMarksAlt = 0x83C24DBEu, kGameStarted = 0x83C275E0u;

class MatchHelpersTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // The real declaration is needed because the fight-start test checks the winner word it
    // writes.
    Install(addr::GameLobby_DeclareWinner, guest::GameLobby_DeclareWinner);
    Stub(addr::Console_rand, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = draw_; });
    // Keeps the low half of the address, so the event name 0x82008544 becomes 0xABCD8544 and can
    // be followed into the hook call.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xABCD0000u | (c.r3.u32 & 0xFFFF); });
    for (const uint32_t r : {addr::CallRegisteredHook, addr::PlayerSessionRef_PrepareFight, addr::OnlineNative_StartFight,
                             addr::LobbyPlayerRef_GetName}) {
      Stub(r);
    }
    Answer(addr::SessionRef_FirstListFull, full_);
    Answer(addr::LobbyPlayerRef_GetName, placed_);
  }
  uint32_t draw_ = 1, full_ = 1, placed_ = 0;
};

TEST_F(MatchHelpersTest, ShownRatingTruncatesAndSaturates) {
  PutFloat(kScale, 1.5f);
  // The product is cut toward zero: -3.0 * 1.5 = -4.5 gives -4, and -0.4 * 1.5 = -0.6 gives 0.
  // Values too large for 32 bits stop at the nearest limit, and NaN gives 0x80000000.
  struct Case { double f1; uint32_t r3; };
  const Case cases[] = {{-0.4, 0},           {2.0, 3},           {-3.0, uint32_t(-4)}, {1e10, 0x7FFFFFFFu},
                        {-1e10, 0x80000000u}, {std::nan(""), 0x80000000u}, {1.0 / 3.0, 0}};
  for (const Case& c : cases) {
    ctx().f1.f64 = c.f1;
    EXPECT_EQ(Run(addr::Rating_ToShown), c.r3) << c.f1;
  }
  PutFloat(kScale, 3.0f);
  ctx().f1.f64 = 1.0 / 3.0;  // single precision first: 0.33333334 x 3 rounds to 1
  EXPECT_EQ(Run(addr::Rating_ToShown), 1u);
  PutU32(0x83C23568u, 5);
  EXPECT_EQ(Run(addr::SessionOrderSlots_Count), 5u);
}

TEST_F(MatchHelpersTest, StatusSendIsDueOnADrawOrTheInterval) {
  PutFloat(kInterval, 2.0f);
  struct Case { uint32_t draw; double elapsed; uint32_t due; };
  // Draws 0 and 120 are due before the interval of 2.0 is over, while 1 is not. With draw 7 the
  // time decides, and exactly 2.0 is enough. A NaN time is also expected to be due, here with draw
  // 61.
  for (const Case& c : {Case{1, 1.0, 0}, Case{120, 1.0, 1}, Case{0, 0.0, 1}, Case{7, 2.0, 1}, Case{7, 5.0, 1},
                        Case{61, std::nan(""), 1}}) {
    draw_ = c.draw;
    ctx().f1.f64 = c.elapsed;
    EXPECT_EQ(Run(addr::StatusSend_IsDue), c.due) << c.draw << " " << c.elapsed;
    // The draw is made even when the elapsed time would settle the answer, so the random sequence
    // advances by one per call.
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Console_rand}) << "a new draw on every call";
  }
}

TEST_F(MatchHelpersTest, WinnerDeclaredOnceForAPosition) {
  PutU32(kWinner, 0xFFFFFFFFu);
  // Positions are 0 and 1. For others the routine returns without a call and without changing
  // memory.
  for (const int32_t bad : {2, -1}) {
    const auto before = Snapshot();
    Run(addr::GameLobby_DeclareWinner, {S(bad)});
    EXPECT_TRUE(before.Changes().empty());
    EXPECT_TRUE(Calls().empty());
  }
  PutU8(kLeaving, 1);
  Run(addr::GameLobby_DeclareWinner, {1});
  EXPECT_TRUE(Calls().empty()) << "the local game is leaving";
  PutU8(kLeaving, 0);
  const auto before = Snapshot();
  Run(addr::GameLobby_DeclareWinner, {1});
  EXPECT_EQ(U32(kWinner), 1u);
  EXPECT_EQ(U8(kWinnerDeclared), 1u);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].r3(), 2u);
  EXPECT_EQ(Errors()[0].r4(), 150u);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x1000u}, {kWinner, 4}, {kWinnerDeclared, 1}}).empty());
  // The declared byte is now 1, so position 0 cannot replace the winner and no second popup
  // appears.
  Run(addr::GameLobby_DeclareWinner, {0});
  EXPECT_EQ(U32(kWinner), 1u) << "a second declaration changes nothing";
  EXPECT_TRUE(Calls().empty());
}

TEST_F(MatchHelpersTest, OnlineFightBeginsFromTheLobby) {
  PutU32(kActiveUser, 0);
  const uint32_t local = AddPlayer(0, 0, 1, true, 0);
  const uint32_t opponent = AddPlayer(1, 1, 2);
  PutU32(kWinner, 0xFFFFFFFFu);
  struct Case {
    const char* what;
    uint32_t listed, full, opponent;
    uint8_t opponent_byte56;
    std::vector<uint32_t> after_event;  // calls after the UI event
  };
  // In a listed session the first validity check is for the local player and the second for the
  // opponent's entry. An opponent of 0 fails the second, and the start ends there.
  const std::vector<uint32_t> listed_start = {addr::Lobby_FindLocalPlayerByUser, addr::LobbyPlayer_IsValid,
                                              addr::LobbyPlayerRef_GetEntry, addr::LobbyPlayer_IsValid};
  std::vector<uint32_t> listed_fight = listed_start;
  listed_fight.insert(listed_fight.end(), {addr::LobbyPlayer_Byte56, addr::OnlineNative_StartFight});
  std::vector<uint32_t> listed_busy = listed_start;
  listed_busy.push_back(addr::LobbyPlayer_Byte56);
  // A listed fight starts only if the opponent's byte 56 is 0. A player session starts the fight
  // first and checks for a full list afterwards; if it is not full, the local player's position is
  // looked up and declared the winner, which explains the final SetError.
  const Case cases[] = {
      {"listed, opponent ready", 1, 1, opponent, 0, listed_fight},
      {"listed, opponent busy", 1, 1, opponent, 1, listed_busy},
      {"listed, pairing decided", 1, 1, 0, 0, listed_start},
      {"player session, full", 0, 1, 0, 0,
       {addr::PlayerSessionRef_PrepareFight, addr::OnlineNative_StartFight, addr::SessionRef_FirstListFull}},
      {"player session, opponent missing", 0, 0, 0, 0,
       {addr::PlayerSessionRef_PrepareFight, addr::OnlineNative_StartFight, addr::SessionRef_FirstListFull,
        addr::Lobby_FindLocalPlayerByUser, addr::SessionRef_FindAndCall, addr::SetError}},
  };
  for (const Case& c : cases) {
    PutU32(kMatchType, c.listed);
    full_ = c.full;
    ref_entry_ = c.opponent;
    // The position found for the local player, which the missing-opponent case turns into the
    // winner checked after the loop.
    find_a_ = 1;
    PutU8(opponent + 56, c.opponent_byte56);
    // Both bytes start at 9 to prove that the start clears them.
    PutU8(kPopupWatch, 9);
    PutU8(kMarksAlt, 9);
    PutU32(kGameStarted, 0);
    // The latch must be open, or the last case could not declare a winner.
    PutU8(kWinnerDeclared, 0);
    Run(addr::GameLobby_BeginOnlineFight);
    std::vector<uint32_t> expected = {addr::HashName, addr::CallRegisteredHook};
    expected.insert(expected.end(), c.after_event.begin(), c.after_event.end());
    EXPECT_EQ(Targets(Calls()), expected) << c.what;
    EXPECT_EQ(Calls()[0].r3(), kEventName);
    EXPECT_EQ(Calls()[1].r3(), 0xABCD8544u);
    EXPECT_EQ(Calls()[1].r4(), 0u);
    EXPECT_EQ(Calls()[1].r5(), 0u);
    EXPECT_EQ(U8(kPopupWatch), 0u);
    EXPECT_EQ(U8(kMarksAlt), 0u);
    EXPECT_EQ(U32(kGameStarted), 1u);
    for (const StubCall& s : CallsTo(addr::LobbyPlayerRef_GetEntry)) {
      EXPECT_EQ(s.r3(), kRefB);
      EXPECT_EQ(s.r4(), local);
    }
    for (const uint32_t r : {addr::PlayerSessionRef_PrepareFight, addr::SessionRef_FirstListFull}) {
      for (const StubCall& s : CallsTo(r)) EXPECT_EQ(s.r3(), kRefA);
    }
  }
  EXPECT_EQ(U32(kWinner), 1u) << "the local player's position won";
}

TEST_F(MatchHelpersTest, BracketNodeCallbackAnnouncesTheWinner) {
  PutU32(kActiveUser, 0);
  const uint32_t p = AddPlayer(0, 0, 1);
  const uint32_t e = AddPlayer(1, 5, 2);
  struct Case { const char* what; uint32_t first, entry, placed; std::vector<uint32_t> tail; };
  const Case cases[] = {
      {"not the first player", 0, e, 0, {}},
      {"first player, free position", 1, e, 0, {addr::Lobby_SendToRemotePlayers, addr::LobbyPlayerRef_GetName}},
      {"first player, position taken", 1, e, p, {addr::Lobby_SendToRemotePlayers, addr::LobbyPlayerRef_GetName}},
      {"pairing decided", 1, 0, 0, {addr::Lobby_SendToRemotePlayers}},
  };
  std::vector<std::vector<uint8_t>> notices;
  Stub(addr::Lobby_SendToRemotePlayers, [this, &notices](vela::PPCContext& c, uint8_t*) {
    // The message is copied during the call, because r3 holds its address and not its content.
    notices.push_back(Bytes(c.r3.u32, c.r4.u32));
    EXPECT_EQ(c.r5.u32, 1u);
    EXPECT_EQ(c.r6.u32, 1u);
  });
  for (const Case& c : cases) {
    local_entry_ = c.first;
    ref_entry_ = c.entry;
    // This index comes back twice: as the second word of the notice and as the position passed to
    // the name lookup.
    query_indexed_ = 6;
    placed_ = c.placed;
    notices.clear();
    Run(addr::ListedSession_AnnounceEntry, {p, 0});
    // These four calls are made in every case; the first-player answer then decides whether
    // anything is sent.
    std::vector<uint32_t> expected = {addr::LobbyPlayerRef_GetEntry, addr::LobbyPlayer_GetSlot,
                                      addr::LobbyPlayerRef_QueryIndexed, addr::GameLobby_LocalPlayer};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(Targets(Calls()), expected) << c.what;
    EXPECT_EQ(Calls()[0].r3(), kRefB);
    EXPECT_EQ(Calls()[0].r4(), p);
    EXPECT_EQ(Calls()[2].r4(), p);
    if (c.first) {
      ASSERT_EQ(notices.size(), 1u);
      // The notice is 12 bytes: 13 and three zeros, the index 6 as a big-endian word, then the
      // entry's slot. Slot 5 is 0, 0, 0, 5, and a missing entry is written as four bytes of 0xFF.
      const std::vector<uint8_t> slot = c.entry ? std::vector<uint8_t>{0, 0, 0, 5} : std::vector<uint8_t>(4, 0xFF);
      std::vector<uint8_t> expected_notice = {13, 0, 0, 0, 0, 0, 0, 6};
      expected_notice.insert(expected_notice.end(), slot.begin(), slot.end());
      EXPECT_EQ(notices[0], expected_notice) << c.what;
    }
    if (c.tail.size() == 2) EXPECT_EQ(CallsTo(addr::LobbyPlayerRef_GetName)[0].r4(), 6u);
  }
}

}  // namespace match_helpers_test
