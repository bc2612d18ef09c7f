// The lobby's connection wait, session end, arbitration registration and player records (requests 8, 10, 28
// and 29), the routines that end a request when the lobby leaves or a wait runs out, the game's invite and
// review screens, the end of the gamer-picture read and the end of a started session: each main path, each
// end, and every byte they write; whole requests through the per-frame update over the offline console.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace lobby_commands_test {

using namespace lobby_machine_test;

inline constexpr uint32_t kOverlapped = ls::kRequest + 4;
inline constexpr uint32_t kArbitrationSize = 0x847F7058u, kArbitrationResults = 0x847F705Cu;

class LobbyCommandsTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    PutFloat(ls::kClock, 30.0f);
    PutU32(ls::kCurrentUser, 1);
  }
};

TEST_F(LobbyCommandsTest, TheConnectionWaitSetsItsDeadlineAndState8) {
  const auto before = Snapshot();
  Run(addr::Lobby_CmdWaitConnections);
  EXPECT_EQ(State(), 8u);
  EXPECT_EQ(Float(ls::kDeadline), 39.0f);  // clock 30 + the wait of the game's data (9)
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {ls::kState, 8}}).empty());
  EXPECT_TRUE(Calls().empty());
}

// The routines that end a request while the lobby leaves or when its wait is over: each returns the lobby to
// state 0 and clears only what it owns.
TEST_F(LobbyCommandsTest, TheAbandonAndTimeOutEnds) {
  struct Case {
    uint32_t routine;
    uint32_t flags_after;   // from 0x1FF
    uint32_t cleared_word;  // 0: none
  };
  const Case cases[] = {
      {addr::Lobby_AbandonPlayerList, 0x0FF, ls::kQuickMatch},
      {addr::Lobby_AbandonWaitConnections, 0x1FF, 0},
      {addr::Lobby_OnInviteUiDone, 0x1FF, 0},
      {addr::Lobby_AbandonSearch, 0x1FF, ls::kAllAnswered},
      {addr::Lobby_SearchTimedOut, 0x1FF, 0},
  };
  for (const Case& c : cases) {
    PutU32(ls::kState, 27);
    PutU32(ls::kFlags, 0x1FF);
    PutU32(ls::kQuickMatch, 3);
    PutU32(ls::kAllAnswered, 4);
    ClearCalls();
    const auto before = Snapshot();
    Run(c.routine);
    EXPECT_EQ(State(), 0u) << std::hex << c.routine;
    EXPECT_EQ(Flags(), c.flags_after) << std::hex << c.routine;
    EXPECT_EQ(U32(ls::kQuickMatch), c.cleared_word == ls::kQuickMatch ? 0u : 3u) << std::hex << c.routine;
    EXPECT_EQ(U32(ls::kAllAnswered), c.cleared_word == ls::kAllAnswered ? 0u : 4u) << std::hex << c.routine;
    EXPECT_TRUE(before
                    .ChangesOutside({{kStackTop - kStackSize, kStackSize},
                                     {ls::kState, 4},
                                     {ls::kFlags, 4},
                                     {ls::kQuickMatch, 4},
                                     {ls::kAllAnswered, 4}})
                    .empty());
    EXPECT_TRUE(Targets().empty());
  }
}

TEST_F(LobbyCommandsTest, State30sEndQueuesTheAnswerToTheHost) {
  PutU32(ls::kState, 30);
  Run(addr::Lobby_Command30TimedOut);
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(Held(), TagBytes(31));
}

// Request 10: only a started session with a handle is ended; a call that runs on enters state 10.
TEST_F(LobbyCommandsTest, EndingTheSession) {
  struct Case {
    uint32_t flags, handle, answer;
    bool called;
    uint32_t state_after;
  };
  const Case cases[] = {
      {0x05, 0x55, 997, true, 10},         // started: the end runs on
      {0x05, 0x55, 0x80004005u, true, 0},  // the console refused it: idle
      {0x05, 0xFFFFFFFFu, 997, false, 0},  // no handle
      {0x01, 0x55, 997, false, 0},         // a session, not started
      {0x04, 0x55, 997, false, 7},         // no session: the state word is not touched
  };
  for (const Case& c : cases) {
    Stub(addr::XSessionEnd, [&c](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.answer; });
    Run(addr::LobbyRequest_Init, {ls::kRequest});
    PutU32(ls::kFlags, c.flags);
    PutU32(ls::kSession, c.handle);
    PutU32(ls::kState, 7);
    ClearCalls();
    const auto before = Snapshot();
    Run(addr::Lobby_CmdEndSession);
    EXPECT_EQ(State(), c.state_after) << std::hex << c.flags << " " << c.handle;
    const auto end = CallsTo(addr::XSessionEnd);
    ASSERT_EQ(end.size(), c.called ? 1u : 0u);
    if (c.called) {
      EXPECT_EQ(end[0].r3(), 0x55u);
      EXPECT_EQ(end[0].r4(), kOverlapped);
      EXPECT_EQ(U8(ls::kRequest), 1u);
    }
    EXPECT_TRUE(
        before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {ls::kState, 4}, {ls::kRequest, 44}}).empty());
    EXPECT_EQ(Flags(), c.flags);
  }
}

// Request 28: a size query, a buffer of that size, then the registration through the request record.
TEST_F(LobbyCommandsTest, RegisteringForArbitration) {
  constexpr uint32_t kBuffer = 0x40500000u;
  PutU32(ls::kSession, 0x55);
  PutU64(ls::kSession + 184, 0x1122334455667788ull);
  PutU32(kBuffer, 0xAAAAAAAAu);
  uint32_t answer = 997;
  Stub(addr::XSessionArbitrationRegister, [&answer](vela::PPCContext& x, uint8_t* b) {
    if (x.r7.u32 == 0) {
      vela::Store32(b, x.r6.u32, 0x48);
      x.r3.u64 = 122;
      return;
    }
    x.r3.u64 = answer;
  });
  Stub(addr::Console_malloc, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = kBuffer; });
  Stub(addr::Console_free);
  Run(addr::LobbyRequest_Init, {ls::kRequest});
  const auto before = Snapshot();
  Run(addr::Lobby_CmdRegisterArbitration);
  const auto calls = CallsTo(addr::XSessionArbitrationRegister);
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& c : calls) {
    EXPECT_EQ(c.r3(), 0x55u);
    EXPECT_EQ(c.r4(), 0u);
    EXPECT_EQ(c.r5(), ls::kSession + 184);
    EXPECT_EQ(c.r6(), kArbitrationSize);
  }
  EXPECT_EQ(uint32_t(calls[0].r[4]), 0u);
  EXPECT_EQ(uint32_t(calls[0].r[5]), 0u);
  EXPECT_EQ(uint32_t(calls[1].r[4]), kBuffer);
  EXPECT_EQ(uint32_t(calls[1].r[5]), kOverlapped);
  EXPECT_EQ(CallsTo(addr::Console_malloc)[0].r3(), 0x48u);
  EXPECT_EQ(U32(kArbitrationResults), kBuffer);
  EXPECT_EQ(U32(kBuffer), 0u);
  EXPECT_EQ(State(), 28u);
  EXPECT_TRUE(CallsTo(addr::Console_free).empty());
  EXPECT_TRUE(before
                  .ChangesOutside({{kStackTop - kStackSize, kStackSize},
                                   {ls::kState, 4},
                                   {ls::kRequest, 44},
                                   {kArbitrationSize, 8},
                                   {kBuffer, 4}})
                  .empty());
  // A registration that does not run on has no completion: its buffer is freed at once.
  answer = 0x8015B106u;
  PutU32(ls::kState, 0);
  ClearCalls();
  Run(addr::Lobby_CmdRegisterArbitration);
  EXPECT_EQ(State(), 0u);
  ASSERT_EQ(CallsTo(addr::Console_free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Console_free)[0].r3(), kBuffer);
  EXPECT_EQ(U32(kArbitrationResults), 0u);
}

// Request 29: one 83-byte packet per player in join order, then the wait for each peer's acknowledgement.
TEST_F(LobbyCommandsTest, ThePlayerRecordsGoToEveryPeerInJoinOrder) {
  const uint32_t session = ls::kSession;
  // Three players in slots 5, 1 and 3, joined in that order.
  const uint32_t slots[] = {5, 1, 3};
  PutU32(session + ls::kSessionCount, 3);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t record = session + ls::kSessionPlayers + 80 * slots[i];
    std::vector<uint8_t> bytes(80, uint8_t(0x10 * (i + 1)));
    bytes[0] = uint8_t(slots[i]);
    PutBytes(record, bytes);
    PutU32(session + ls::kSessionOrder + 4 * i, slots[i]);
  }
  std::vector<std::vector<uint8_t>> packets;
  Stub(addr::NetConnPool_SendAll, [&packets](vela::PPCContext& x, uint8_t* b) {
    std::vector<uint8_t> bytes(x.r5.u32);
    for (uint32_t i = 0; i < x.r5.u32; ++i) bytes[i] = vela::Load8(b, x.r4.u32 + i);
    packets.push_back(bytes);
  });
  PutU8(ls::kOpen, 1);
  PutFloat(ls::kPeerWaitTimeOut, 4.0f);
  for (uint32_t i = 0; i < 9; ++i) PutU32(ls::kAllAcknowledged + 4 * i, 1);
  const auto before = Snapshot();
  Run(addr::Lobby_CmdSendPlayerUpdates);
  ASSERT_EQ(packets.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(packets[i].size(), 83u);
    EXPECT_EQ(packets[i][0], 14u);
    EXPECT_EQ(packets[i][1], i);
    EXPECT_EQ(packets[i][2], 2u);
    EXPECT_EQ(std::vector<uint8_t>(packets[i].begin() + 3, packets[i].end()),
              Bytes(session + ls::kSessionPlayers + 80 * slots[i], 80));
  }
  for (const auto& c : CallsTo(addr::NetConnPool_SendAll)) {
    EXPECT_EQ(c.r3(), ls::kConnectionTable);
    EXPECT_EQ(c.r6(), 1u);
  }
  EXPECT_EQ(Bytes(ls::kAllAcknowledged, 36), std::vector<uint8_t>(36, 0));
  EXPECT_EQ(Float(ls::kDeadline), 34.0f);
  EXPECT_EQ(State(), 29u);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {ls::kState, 8}, {ls::kAllAcknowledged, 36}})
                  .empty());
  // Outside an open lobby nothing is sent and nothing written.
  PutU8(ls::kOpen, 0);
  PutU32(ls::kState, 0);
  packets.clear();
  const auto closed = Snapshot();
  Run(addr::Lobby_CmdSendPlayerUpdates);
  EXPECT_TRUE(packets.empty());
  EXPECT_TRUE(Written(closed).empty());
}

TEST_F(LobbyCommandsTest, TheGameAsksForTheInviteScreen) {
  struct Case {
    uint8_t open;
    uint64_t r3, r4;
    uint32_t result;
    bool queued;
  };
  const Case cases[] = {
      {1, 0, 0, 0, true}, {1, 1, 0, 1, false}, {1, 0, 2, 1, false}, {0, 0, 0, 5, false}, {0, 1, 1, 5, false}};
  for (const Case& c : cases) {
    Run(addr::LobbyMsg_Reset, {kQueue});
    PutU8(ls::kOpen, c.open);
    EXPECT_EQ(Run(addr::Lobby_RequestInviteUi, {c.r3, c.r4}), c.result);
    EXPECT_EQ(Held(), c.queued ? TagBytes(11) : std::vector<uint8_t>{});
  }
}

// The review screen for a player (its id) or for the current user himself (0).
TEST_F(LobbyCommandsTest, ThePlayerReviewScreen) {
  constexpr uint32_t kRecord = 0x40600000u;
  uint32_t record = kRecord;
  Stub(addr::LocalUser_GetRecord, [&record](vela::PPCContext& x, uint8_t*) { x.r3.u64 = record; });
  Stub(addr::Console_XamShowPlayerReviewUI);
  PutU64(kRecord + 8, 0x0009000000000042ull);
  EXPECT_EQ(Run(addr::Live_ShowPlayerReview, {0x0009000000000077ull}), 0u);
  EXPECT_EQ(Run(addr::Live_ShowPlayerReview, {0}), 0u);
  const auto shown = CallsTo(addr::Console_XamShowPlayerReviewUI);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].r3(), 1u);
  EXPECT_EQ(shown[0].r[1], 0x0009000000000077ull);
  EXPECT_EQ(shown[1].r[1], 0x0009000000000042ull);
  EXPECT_EQ(CallsTo(addr::LocalUser_GetRecord)[0].r3(), 1u);
  // No record for the current user: 8, no screen.
  record = 0;
  ClearCalls();
  EXPECT_EQ(Run(addr::Live_ShowPlayerReview, {0}), 8u);
  EXPECT_TRUE(CallsTo(addr::Console_XamShowPlayerReviewUI).empty());
}

// Request 33 done: the texture is registered, event 8 names the player and the profile buffer goes.
TEST_F(LobbyCommandsTest, TheGamerPictureIsReady) {
  constexpr uint32_t kPlayer = 0x847F6DECu, kProfile = 0x847F6DF0u, kTexture = 0x847F6DF4u;
  for (const uint32_t a : {addr::Texture_CreateRenderTarget, addr::Lobby_PostEvent, addr::Console_free}) Stub(a);
  for (const uint32_t profile : {0x40700000u, 0u}) {
    PutU32(kPlayer, ls::kSession + ls::kSessionPlayers + 80);
    PutU32(kProfile, profile);
    PutU32(kTexture, 0x40710000u);
    PutU32(ls::kState, 33);
    ClearCalls();
    const auto before = Snapshot();
    Run(addr::Lobby_OnGamerPictureRead);
    EXPECT_EQ(Targets(),
              profile != 0
                  ? (std::vector<uint32_t>{addr::Texture_CreateRenderTarget, addr::Lobby_PostEvent, addr::Console_free})
                  : (std::vector<uint32_t>{addr::Texture_CreateRenderTarget, addr::Lobby_PostEvent}));
    const auto texture = CallsTo(addr::Texture_CreateRenderTarget)[0];
    EXPECT_EQ(texture.r3(), 0x40710000u);
    EXPECT_EQ(texture.r4(), 0u);
    EXPECT_EQ(texture.r5(), 0u);
    const auto event = CallsTo(addr::Lobby_PostEvent)[0];
    EXPECT_EQ(event.r3(), 8u);
    EXPECT_EQ(event.r4(), ls::kSession + ls::kSessionPlayers + 80);
    if (profile != 0) EXPECT_EQ(CallsTo(addr::Console_free)[0].r3(), profile);
    EXPECT_EQ(U32(kProfile), 0u);
    EXPECT_EQ(State(), 0u);
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {ls::kState, 4}, {kProfile, 4}}).empty());
  }
}

// The game's end of a started session: request 10 queued once, with the session published again first.
TEST_F(LobbyCommandsTest, TheEndOfAStartedSessionIsQueuedOnce) {
  Stub(addr::Lobby_PublishQos);
  struct Case {
    uint32_t flags;
    uint32_t result;
  };
  for (const Case& c : {Case{0x00, 5}, Case{0x01, 5}, Case{0x04, 5}, Case{0x3F0, 5}}) {
    PutU32(ls::kFlags, c.flags);
    ClearCalls();
    EXPECT_EQ(Run(addr::Lobby_EndSession), c.result) << std::hex << c.flags;
    EXPECT_TRUE(Held().empty());
    EXPECT_TRUE(Targets().empty());
  }
  PutU32(ls::kFlags, 0x05);
  EXPECT_EQ(Run(addr::Lobby_EndSession), 0u);
  EXPECT_EQ(Held(), TagBytes(10));
  const auto publish = CallsTo(addr::Lobby_PublishQos);
  ASSERT_EQ(publish.size(), 1u);
  EXPECT_EQ(publish[0].r3(), 1u);
  EXPECT_EQ(publish[0].r4(), 0u);
  // Queued already, or running: nothing more.
  ClearCalls();
  EXPECT_EQ(Run(addr::Lobby_EndSession), 0u);
  EXPECT_EQ(Held(), TagBytes(10));
  Run(addr::LobbyMsg_Reset, {kQueue});
  PutU32(ls::kState, 10);
  EXPECT_EQ(Run(addr::Lobby_EndSession), 0u);
  EXPECT_TRUE(Held().empty());
  EXPECT_TRUE(CallsTo(addr::Lobby_PublishQos).empty());
}

// Whole requests through the per-frame update over the offline console's calls.
class LobbyCommandsRunTest : public LobbyCommandsTest {
 protected:
  void SetUp() override {
    LobbyCommandsTest::SetUp();
    for (const uint32_t a : {addr::Live_PollSigninChanges, addr::Lobby_PollNotifications,
                             addr::Lobby_PollUserNotifications, addr::Lobby_OnSessionEnded}) {
      Stub(a);
    }
    PutU8(ls::kInitialised, 1);
    PutU8(ls::kFirstStep, 1);
    PutU32(ls::kRequest + 32, addr::Lobby_NullCallback);
  }
  void Frame() { RunF(addr::Lobby_Update, 0.1); }
};

TEST_F(LobbyCommandsRunTest, TheSessionEndRunsToItsCompletion) {
  PutU32(ls::kFlags, 0x05);
  PutU32(ls::kSession, 0x55);
  Stub(addr::Lobby_PublishQos);
  Run(addr::Lobby_EndSession);
  Frame();  // dispatched: the offline console ended the session at once
  EXPECT_EQ(State(), 10u);
  Frame();  // collected and finished
  EXPECT_EQ(CallsTo(addr::Lobby_OnSessionEnded).size(), 1u);
  EXPECT_EQ(U32(ls::kExtendedError), 0u);
}

// The offline console takes no part in arbitration: the registration fails at its completion, which keeps the
// players and frees the buffer.
TEST_F(LobbyCommandsRunTest, AnArbitrationTheConsoleRefusesKeepsThePlayersAndFreesItsBuffer) {
  Stub(addr::Lobby_DropPlayer);
  Stub(addr::Console_malloc, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x40500000u; });
  Stub(addr::Console_free);
  PutU32(ls::kSession, 0x55);
  PutU32(ls::kSession + ls::kSessionCount, 1);
  PutU8(ls::kSession + ls::kSessionPlayers, 0);
  PutU32(ls::kSession + ls::kSessionOrder, 0);
  PutTag(28);
  Frame();
  EXPECT_EQ(State(), 28u);
  EXPECT_EQ(CallsTo(addr::Console_malloc)[0].r3(), 8u);  // the results header the console asked room for
  Frame();
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(U32(ls::kExtendedError), 0x80070032u);
  EXPECT_TRUE(CallsTo(addr::Lobby_DropPlayer).empty());
  ASSERT_EQ(CallsTo(addr::Console_free).size(), 1u);
  EXPECT_EQ(U32(kArbitrationResults), 0u);
}

// The connection wait: done once every remote player's connection is up, or failed when its deadline passes
// first.
TEST_F(LobbyCommandsRunTest, TheConnectionWaitEndsConnectedOrAtItsDeadline) {
  constexpr uint32_t kPlayer = 0x40800000u, kSlot = 0x40810000u;
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = kPlayer; });
  Stub(addr::Lobby_NextPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
  Stub(addr::LobbyPlayer_AddressIsLocal, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
  Stub(addr::LobbyPlayer_FindSlot, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = kSlot; });
  for (const bool connects : {true, false}) {
    PutU32(ls::kState, 0);
    PutFloat(ls::kClock, 30.0f);
    PutU32(kSlot + ls::kSlotState, 4);
    ClearCalls();
    PutTag(8);
    Frame();
    EXPECT_EQ(State(), 8u);
    Frame();
    EXPECT_EQ(State(), 8u);  // still waiting
    if (connects) {
      PutU32(kSlot + ls::kSlotState, ls::kSlotConnected);
    } else {
      PutFloat(ls::kClock, 40.0f);  // past the deadline of 39
    }
    Frame();
    EXPECT_EQ(State(), 0u) << connects;
    EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), connects ? 0u : 1u);
    if (!connects) EXPECT_EQ(int32_t(CallsTo(addr::Lobby_LeaveOnError)[0].r3()), -2000);
  }
}

// The connection wait: ended by the leave's stop bits through its abandon routine.
TEST_F(LobbyCommandsRunTest, TheConnectionWaitIsAbandonedWhenTheLobbyLeaves) {
  Stub(addr::Lobby_AllPeersConnected, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
  PutTag(8);
  Frame();
  EXPECT_EQ(State(), 8u);
  Frame();
  EXPECT_EQ(State(), 8u);
  PutU32(ls::kFlags, ls::kFlagLeaving);
  Frame();
  EXPECT_EQ(State(), 0u);
}

}  // namespace lobby_commands_test
