// The lobby event handler: a session from its opening through a match to its end (found, started, a player
// lost, ended, closed), the events that only post UI events or raise popups, and the codes that do nothing.
#include "tests/guest/game/match/match_fixture.h"

namespace lobby_events_test {

using namespace match_test;

constexpr uint32_t kInfo = 0x83C24D90u, kCapacity = 0x83C24D9Cu, kPictures = 0x83C24DD0u;
constexpr uint32_t kRatings = 0x83C318C8u, kMatchInProgress = 0x83C31F70u, kSlotPlayers = 0x83C23548u;
constexpr uint32_t kFightStarted = 0x83C235CAu, kMatchRunning = 0x83C22220u, kInZone = 0x83E37F5Au;
constexpr uint32_t kLeaving = 0x83C22222u, kWinnerDeclared = 0x83C22221u, kSessionFlagByte = 0x83C9FFCBu;
constexpr uint32_t kLobbyScreen = 0x82008664u, kTasks = 0x83C1E0FCu;

// Fixture for the event handler. It replaces the allocator, the screen stack, the table singletons
// and two lookups, so a test steers the handler through lobby_open_, rows_ and host_ and then
// reads which calls it made.
class LobbyEventsTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    // The session references' lists come from the engine heap: a bump allocator over free test memory.
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_block_;
      next_block_ += (c.r3.u32 + 15u) & ~15u;
    });
    Stub(addr::ScreenStack_Contains,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = lobby_open_ && c.r3.u32 == Hash(kLobbyScreen); });
    Stub(addr::ListTableB_Instance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x83C26B10u; });
    Stub(addr::ListTableA_Instance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x83C25540u; });
    Stub(addr::EntryTable_Instance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x83C25AD0u; });
    Stub(addr::OnlineFight_SetUpNetMatch);
    Answer(addr::ListTableB_Update, rows_);
    Answer(addr::Lobby_LocalUserIsFirstPlayer, host_);
    // Models an array of eight words behind kPictures: 0x40900004 is the value the first test
    // stores there plus 4, and index 3 gives 0x4091000C. Another array, or an index of 8 and up,
    // gives null.
    Stub(addr::DynArray_At, [](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == 0x40900004u && c.r4.u32 < 8 ? 0x40910000u + 4 * c.r4.u32 : 0;
    });
  }
  // Runs the handler once with a code and its argument. The checks after an Event count that
  // event's calls alone, so read CallsTo, Events, Errors and sent_ before sending the next one.
  void Event(uint32_t code, uint32_t argument = 0) { Run(addr::GameLobby_OnLobbyEvent, {code, argument}); }
  uint32_t next_block_ = 0x40C00000u;
  uint32_t rows_ = 1, host_ = 0;
  bool lobby_open_ = false;
};

// One session is driven through the codes 1, 8, 6, 3, 7 and 2 in that order. The steps share guest
// memory, so what one leaves is the input of the next: the roster built by code 1 is what code 2
// releases.
TEST_F(LobbyEventsTest, ASessionFromItsOpeningToItsEnd) {
  PutU32(kActiveUser, 1);
  PutU32(kInfo, 1);
  PutU32(kCapacity, 4);
  PutU32(kPictures, 0x40900000u);
  PutU32(0x83C2356Cu, 0x77u);
  // Fills the slot bytes and the ratings with ones so that the zeros expected later must come from
  // the handler. Ratings lie 28 bytes apart, four to a slot, hence 112 a slot; slot 7, entry 3 is
  // at 784 + 84 = 868.
  for (uint32_t s = 0; s < 8; ++s) {
    PutU8(SlotRecord(s), 1);
    for (uint32_t k = 0; k < 4; ++k) PutU32(kRatings + 112 * s + 28 * k, 1);
  }
  // Found: the session opens as a player session.
  Event(1, 0x40A00000u);
  EXPECT_EQ(CallsTo(addr::GameLobby_CheckSessionProperties)[0].r3(), 0x40A00000u);
  EXPECT_EQ(CallsTo(addr::GameLobby_SetRuleSet)[0].r3(), 1u);
  // The player session's roster is set up with its seat, queue and overflow lists of 2, 6 and 2.
  EXPECT_EQ(U32(kRefA), 1u);
  EXPECT_EQ(U32(kRefA + 16), 2u);
  EXPECT_EQ(U32(kRefA + 20), 6u);
  EXPECT_EQ(U32(kRefA + 24), 2u);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc).size(), 4u) << "three lists and the seat snapshot";
  EXPECT_EQ(CallsTo(addr::NetAddrRecord_Set)[0].r3(), 0x83C22110u);
  EXPECT_EQ(CallsTo(addr::NetAddrRecord_Set)[0].r4(), 0x83C1E110u);
  EXPECT_EQ(CallsTo(addr::NetAddrRecord_Set)[0].r5(), 0x4000u);
  EXPECT_EQ(CallsTo(addr::OnlineFight_SetUpNetMatch).size(), 1u);
  EXPECT_EQ(U8(kFightStarted), 1u);
  EXPECT_EQ(U8(kMatchRunning), 0u);
  for (uint32_t s = 0; s < 8; ++s) {
    EXPECT_EQ(U8(SlotRecord(s)), 0u);
    EXPECT_EQ(U32(0x40910000u + 4 * s), 0x77u);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(U32(kRatings + 112 * s + 28 * k), 0u);
  }
  ASSERT_EQ(CallsTo(addr::Console_XUserSetContext).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Console_XUserSetContext)[0].r5(), 6u);
  EXPECT_EQ(CallsTo(addr::ListTableB_TakeChangedFlag)[0].r3(), 0x83C26B10u);
  EXPECT_EQ(Events(), std::vector<uint32_t>{0x8200877Cu});

  // A player joins, the match starts: the ratings go out and the start request goes to the first player.
  const uint32_t first = AddPlayer(0, 0), joined = AddPlayer(1, 3, true, 1);
  Event(8, joined);
  EXPECT_EQ(U8(SlotRecord(3)), 1u);
  EXPECT_EQ(CallsTo(addr::GameLobby_FillSlotValues).size(), 1u);
  // These two bytes and the player word are set beforehand because the start has to reset them;
  // left at zero, the checks below would pass even if nothing were reset.
  PutU8(kLeaving, 1);
  PutU8(kWinnerDeclared, 1);
  PutU32(kSlotPlayers + 8, first);
  Event(6);
  EXPECT_EQ(U32(kMatchInProgress), 1u);
  EXPECT_EQ(U8(kLeaving), 0u);
  EXPECT_EQ(U8(kWinnerDeclared), 0u);
  EXPECT_EQ(U32(kSlotPlayers + 8), 0u);
  EXPECT_EQ(CallsTo(addr::SkillRating_SendAll).size(), 1u);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].player, first);
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sent_[0].flag_a, 1u);
  EXPECT_EQ(sent_[0].flag_b, 1u);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(U8(kFightStarted), 0u);
  EXPECT_EQ(U8(kMatchRunning), 1u);

  // A player is lost: its side values go and its departure task is queued.
  indexed_ = {joined, first};
  PutU32(0x83A21374u, 9);
  PutU32(0x83A21378u, 9);
  PutU8(0x83C133A8u, 9);
  PutU8(SlotRecord(3) + 598, 5);
  Event(3, joined);
  EXPECT_EQ(U8(SlotRecord(3) + 598), 0u);
  EXPECT_EQ(U32(0x83A21374u), 0u);
  EXPECT_EQ(U8(0x83C133A8u), 0u);
  EXPECT_EQ(U32(0x83A21378u), 9u);
  const auto task = CallsTo(addr::DeferredSend_Queue);
  ASSERT_EQ(task.size(), 1u);
  EXPECT_EQ(task[0].r3(), kTasks);
  EXPECT_EQ(task[0].r4(), 4u);
  EXPECT_EQ(task[0].r5(), addr::GameLobby_DepartureTask);
  // r6 holds the address of the task's argument, not the player itself, so the test loads the word
  // there. The size passed with it is 4, one guest pointer.
  EXPECT_EQ(U32(task[0].r6()), joined);
  EXPECT_EQ(uint32_t(task[0].r[4]), 4u);

  // The match ends with the fight control still running, then the session closes.
  PutU32(kModeHandler, 0x8223DEA8u);
  Event(7);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].r3(), 20u);
  EXPECT_EQ(Errors()[0].r4(), 150u);
  EXPECT_EQ(U32(kMatchInProgress), 0u);
  PutU8(kSessionFlagByte, 1);
  Event(2);
  EXPECT_EQ(Events(), std::vector<uint32_t>{0x82008724u});
  EXPECT_EQ(U32(kRefA), 0u) << "the roster is released";
  EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 4u) << "its lists go back to the heap";
  EXPECT_EQ(CallsTo(addr::Console_XUserSetContext)[0].r5(), 2u);
  EXPECT_EQ(U8(kSessionFlagByte), 0u);
}

// With kListed set, the codes 1 and 2 work on kRefB instead of kRefA. Closing also clears kListed
// itself, so the word has to be set again before another listed session.
TEST_F(LobbyEventsTest, AListedSessionOpensAndClosesOnlyItsOwnReference) {
  PutU32(kListed, 1);
  PutU32(kCapacity, 8);
  Event(1, 0x40A00000u);
  // The listed session's record: room for eight entrants, the bracket's node callback and its argument.
  EXPECT_EQ(U32(kRefB), 1u);
  EXPECT_EQ(U32(kRefB + 8), 8u);
  EXPECT_EQ(U32(kRefB + 48), addr::ListedSession_AnnounceEntry);
  EXPECT_EQ(U32(kRefB + 52), 0u);
  EXPECT_EQ(U32(kRefA), 0u) << "the player session's roster stays as it was";
  EXPECT_TRUE(CallsTo(addr::Console_XUserSetContext).empty()) << "no active user";
  PutU32(kRefB + 4, 1);
  Event(2);
  EXPECT_EQ(U32(kRefB), 0u);
  EXPECT_EQ(U32(kRefB + 4), 0u) << "its started word is cleared too";
  EXPECT_EQ(U32(kListed), 0u);
  EXPECT_TRUE(CallsTo(addr::Console_XUserSetContext).empty());
}

// The rows take the outcomes in turn. With the local user first, nothing is sent and no error is
// raised; a remote first player gets the request; no first player is an error; and a send that
// returns 8 is recorded in sent_ but raises the error too.
TEST_F(LobbyEventsTest, TheMatchStartRequestFailsWithoutAFirstPlayerOrASend) {
  struct Case {
    uint32_t local_first;
    bool has_first;
    uint32_t send_result;
    bool error;
  } cases[] = {{1, true, 0, false}, {0, true, 0, false}, {0, false, 0, true}, {0, true, 8, true}};
  for (const Case& c : cases) {
    list_.clear();
    if (c.has_first) AddPlayer(0, 0);
    local_first_ = c.local_first;
    send_result_ = c.send_result;
    Event(6);
    EXPECT_EQ(sent_.size(), c.local_first || !c.has_first ? 0u : 1u);
    ASSERT_EQ(Errors().size(), c.error ? 1u : 0u) << c.local_first << c.has_first << c.send_result;
    if (c.error) {
      EXPECT_EQ(Errors()[0].r3(), 1u);
      EXPECT_EQ(Errors()[0].r4(), 300u);
    }
  }
  PutU32(kListed, 1);
  Event(6);
  EXPECT_TRUE(CallsTo(addr::SkillRating_SendAll).empty()) << "a listed session sends no ratings";
}

// Side values belong to the first two session indices. c sits at index 2, so losing it clears its
// slot byte and queues a task but leaves both nines; losing b at index 1 clears the second one.
TEST_F(LobbyEventsTest, APlayerLostPastTheSidesKeepsThemAndAnInvalidOneIsIgnored) {
  const uint32_t a = AddPlayer(0, 0), b = AddPlayer(1, 1), c = AddPlayer(2, 6);
  indexed_ = {a, b, c};
  PutU32(0x83A21374u, 9);
  PutU32(0x83A21378u, 9);
  PutU8(SlotRecord(6) + 598, 5);
  Event(3, c);
  EXPECT_EQ(U32(0x83A21374u), 9u);
  EXPECT_EQ(U32(0x83A21378u), 9u);
  EXPECT_EQ(U8(SlotRecord(6) + 598), 0u);
  EXPECT_EQ(CallsTo(addr::DeferredSend_Queue).size(), 1u);
  Event(3, b);
  EXPECT_EQ(U32(0x83A21378u), 0u);
  // Slot 0xFE is outside the eight slots. Codes 3 and 8 must leave memory as it was for such a
  // player, while code 4 still hands it to GameLobby_RemovePlayer.
  const uint32_t gone = AddPlayer(3, 0xFE);
  const auto before = Snapshot();
  for (const uint32_t code : {3u, 8u}) {
    Event(code, gone);
    EXPECT_TRUE(CallsTo(addr::DeferredSend_Queue).empty());
    EXPECT_TRUE(CallsTo(addr::GameLobby_FillSlotValues).empty());
  }
  Event(4, gone);
  EXPECT_EQ(CallsTo(addr::GameLobby_RemovePlayer)[0].r3(), gone);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x2000u}}).empty());
}

TEST_F(LobbyEventsTest, TheSessionCheckSendsTheSessionOrder) {
  const uint32_t a = AddPlayer(0, 4), b = AddPlayer(1, 2, true, 0);
  // The null at index 1 has to keep its place in the message: slots 4 and 2 are sent as 4, 0xFF,
  // 2, and the rest of the eight positions is padded with 0xFF.
  indexed_ = {a, 0, b};
  host_ = 1;
  in_lobby_ = 1;
  Event(11);
  EXPECT_EQ(CallsTo(addr::GameLobby_CheckLocalPlayerPresent)[0].r3(), 0u);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].via, addr::Lobby_SendToRemotePlayers);
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{10, 4, 0xFF, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(Errors().empty());

  // b was added with a last argument of 0, the active user set here, and with flags_ at 4 it is
  // the player reported as departed. The first player also gets the error 200, since in_lobby_ is
  // now 0.
  flags_ = 4;
  PutU32(kActiveUser, 0);
  in_lobby_ = 0;
  Event(11);
  EXPECT_EQ(CallsTo(addr::GameLobby_ReportDeparture)[0].r3(), b);
  ASSERT_EQ(Errors().size(), 1u) << "the first player outside a game lobby";
  EXPECT_EQ(Errors()[0].r4(), 200u);

  PutU32(kListed, 1);
  in_lobby_ = 1;
  Event(11);
  ASSERT_EQ(Errors().size(), 1u) << "a listed lobby without its first entry";
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{10, 0, 0, 0, 0, 0, 0, 0, 0}));
  host_ = 0;
  Stub(addr::Lobby_GetWord90D8, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  Event(11);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(sent_.empty()) << "only the first player sends the order";
}

TEST_F(LobbyEventsTest, RecordsGoToTheirTables) {
  constexpr uint32_t kRecordAt = 0x40B00000u;
  // The record's first word picks the destination. A 3 goes to the stats store; a 1 goes to list
  // table A while the lobby screen is closed and to the entry table once lobby_open_ is set.
  PutU32(kRecordAt, 3);
  Event(10, kRecordAt);
  EXPECT_EQ(CallsTo(addr::StatsRead_StoreResult)[0].r3(), kRecordAt);
  PutU32(kRecordAt, 1);
  Event(10, kRecordAt);
  EXPECT_EQ(CallsTo(addr::ListTableA_HandleRecord)[0].r3(), 0x83C25540u);
  EXPECT_EQ(CallsTo(addr::ListTableA_HandleRecord)[0].r4(), kRecordAt);
  lobby_open_ = true;
  Event(10, kRecordAt);
  EXPECT_EQ(CallsTo(addr::EntryTable_HandleRecord)[0].r3(), 0x83C25AD0u);
  Event(24);
  EXPECT_EQ(Events(), std::vector<uint32_t>{0x8200867Cu});
  EXPECT_EQ(CallsTo(addr::EntryTable_Read)[0].r3(), 0x83C25AD0u);
  rows_ = 0;
  Event(0, 0x40B00100u);
  EXPECT_EQ(CallsTo(addr::ListTableB_Update)[0].r4(), 0x40B00100u);
  EXPECT_EQ(Events(), std::vector<uint32_t>{0x820086ECu});
}

TEST_F(LobbyEventsTest, EventsThatPostRaiseOrDoNothing) {
  constexpr uint32_t kWord = 0x40B00000u;
  PutU32(kWord, 0xFFFFF830u);
  // A row gives the inputs and the exact UI events and errors expected, so an extra popup fails as
  // well as a missing one. also stays 0 in rows that name no routine, which skips that check.
  // Codes 16, 17 and 28 have several rows because kInZone or flags_ decides what they do.
  struct Case {
    uint32_t code;
    uint8_t in_zone;
    uint32_t flags;
    std::vector<uint32_t> events;
    std::vector<std::pair<uint32_t, uint32_t>> errors;
    uint32_t also = 0;  // a routine that must have run
  } cases[] = {
      {5, 0, 0, {0x820086B8u}, {}},
      {19, 0, 0, {0x82008618u}, {}},
      {20, 0, 0, {0x820087A8u}, {}},
      {21, 0, 0, {0x82008754u, 0x82008740u, 0x820087A8u}, {}, addr::ListTableB_TakeChangedFlag},
      {22, 0, 0, {0x82008754u, 0x82008740u, 0x820087A8u}, {}},
      {14, 0, 0, {}, {{11, 100}}},
      {26, 0, 0, {}, {{1, 250}}},
      {27, 0, 0, {}, {}, addr::ErrorPopup_Show},
      {15, 0, 0, {}, {}, addr::GameLobby_ReportResultCode},
      {16, 0, 0, {}, {}},
      {16, 1, 0, {}, {{3, 300}}, addr::GameLobby_ReportResultCode},
      {17, 0, 0, {}, {}},
      {17, 1, 0, {}, {{3, 100}}},
      {17, 1, 1, {}, {}, addr::GameLobby_LeaveSession},
      {28, 0, 0, {}, {}},
      {28, 0, 4, {}, {}, addr::GameLobby_ReportDeparture},
  };
  for (const Case& c : cases) {
    PutU8(kInZone, c.in_zone);
    flags_ = c.flags;
    Event(c.code, kWord);
    EXPECT_EQ(Events(), c.events) << c.code;
    std::vector<std::pair<uint32_t, uint32_t>> errors;
    for (const StubCall& e : Errors()) errors.push_back({e.r3(), e.r4()});
    EXPECT_EQ(errors, c.errors) << c.code;
    if (c.also) EXPECT_EQ(CallsTo(c.also).size(), 1u) << c.code;
  }
  EXPECT_EQ(CallsTo(addr::GameLobby_ReportResultCode).size(), 0u);
  // The handler passes on the word stored at the argument address, 0xFFFFF830 or -2000, and not
  // the address.
  Event(15, kWord);
  EXPECT_EQ(CallsTo(addr::GameLobby_ReportResultCode)[0].r3(), 0xFFFFF830u);

  PutU8(kWord, 1);
  Event(25, kWord);
  EXPECT_EQ(CallsTo(addr::ScreenStack_Broadcast)[0].r3(), Hash(0x82008608u));
  PutU8(kWord, 0);
  Event(25, kWord);
  EXPECT_EQ(CallsTo(addr::ScreenStack_Broadcast)[0].r3(), Hash(0x820085F8u));

  // Code 20 posted an event in the table above but is silent here, with in_lobby_ set. The list
  // ends with 40 and 0xFFFFFFFF to cover codes far past the others.
  in_lobby_ = 1;
  const auto before = Snapshot();
  for (const uint32_t code : {9u, 12u, 13u, 18u, 20u, 23u, 29u, 40u, 0xFFFFFFFFu}) {
    Event(code, kWord);
    EXPECT_TRUE(Errors().empty()) << code;
    EXPECT_TRUE(Events().empty()) << code;
    EXPECT_TRUE(sent_.empty());
  }
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x2000u}}).empty());
}

}  // namespace lobby_events_test
