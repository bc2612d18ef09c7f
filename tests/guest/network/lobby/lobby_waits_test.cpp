// The waits of the lobby's states for the other consoles, requests 17 and 18, the profile and picture
// request and the all-ready test.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

class LobbyWaitsTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    Stub(addr::NetConnPool_SendAll);
    // A clock of 50 and a time-out of 4 put each deadline set by these waits at 54.
    PutFloat(ls::kClock, 50.0f);
    PutFloat(ls::kPeerWaitTimeOut, 4.0f);
  }
};

TEST_F(LobbyWaitsTest, TheAnswerWaitSendsTheNonceAndClearsTheAnswers) {
  PutU8(ls::kOpen, 1);
  // Each byte of the number differs, so the packet check also proves the byte order: the type 12,
  // then 1 to 8 from the high byte down.
  PutU64(ls::kSession + 184, 0x0102030405060708ull);
  // Nine words, 36 bytes, are set beforehand; an answer left over from an earlier wait would
  // otherwise count for this one.
  for (uint32_t i = 0; i < 9; ++i) PutU32(ls::kAllAnswered + 4 * i, 1);
  const auto before = Snapshot();
  Run(addr::Lobby_StartPeerAnswerWait);
  const auto send = CallsTo(addr::NetConnPool_SendAll);
  ASSERT_EQ(send.size(), 1u);
  EXPECT_EQ(send[0].r3(), ls::kConnectionTable);
  EXPECT_EQ(Bytes(send[0].r4(), 9), (std::vector<uint8_t>{12, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(send[0].r5(), 9u);
  EXPECT_EQ(send[0].r6(), 1u);
  EXPECT_EQ(Bytes(ls::kAllAnswered, 36), std::vector<uint8_t>(36, 0));
  EXPECT_EQ(State(), 27u);
  EXPECT_EQ(Float(ls::kDeadline), 54.0f);
  // Besides its stack, the routine may change only the answers and the 8 bytes from the state word
  // on.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {ls::kAllAnswered, 36}, {ls::kState, 8}}).empty());
  // Outside an active lobby nothing happens.
  PutU8(ls::kOpen, 0);
  PutU32(ls::kState, 0);
  ClearCalls();
  // Taken after the lobby is closed and the state reset, so those writes of the test itself don't
  // show up as changes.
  const auto idle = Snapshot();
  Run(addr::Lobby_StartPeerAnswerWait);
  Run(addr::Lobby_StartPlayerRecordsWait);
  EXPECT_TRUE(Written(idle).empty());
  EXPECT_TRUE(Calls().empty());
}

TEST_F(LobbyWaitsTest, TheRecordsWaitAndTheEndsOfStates29To32) {
  PutU8(ls::kOpen, 1);
  PutU32(ls::kPlayerRecordsIn, 1);
  Run(addr::Lobby_StartPlayerRecordsWait);
  EXPECT_EQ(State(), 30u);
  EXPECT_EQ(Float(ls::kDeadline), 54.0f);
  EXPECT_EQ(U32(ls::kPlayerRecordsIn), 0u);
  // The word is the one that the routine has to clear; 0 means that both must keep their 1. In
  // these cases only the aborts clear a word, the finishing routines just end the state.
  struct Case {
    uint32_t routine, word;
  };
  for (const Case& c : {Case{addr::Lobby_AbortState29, ls::kAllAcknowledged}, Case{addr::Lobby_FinishState29, 0},
                        Case{addr::Lobby_AbortState30, ls::kPlayerRecordsIn}, Case{addr::Lobby_FinishState32, 0}}) {
    // All four start from state 29, also those named for 30 and 32: they go to state 0 without
    // regard to the state they find.
    PutU32(ls::kState, 29);
    PutU32(ls::kAllAcknowledged, 1);
    PutU32(ls::kPlayerRecordsIn, 1);
    Run(c.routine);
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(U32(ls::kAllAcknowledged), c.word == ls::kAllAcknowledged ? 0u : 1u);
    EXPECT_EQ(U32(ls::kPlayerRecordsIn), c.word == ls::kPlayerRecordsIn ? 0u : 1u);
  }
}

TEST_F(LobbyWaitsTest, State6IsDoneWhenTheHostAnsweredOrTheDeadlinePassed) {
  PutFloat(ls::kDeadline, 60.0f);
  EXPECT_EQ(Run(addr::Lobby_WaitState6Done), 0u);
  PutU8(ls::kAccepted, 1);
  EXPECT_EQ(Run(addr::Lobby_WaitState6Done), 1u);
  // The answer is taken back, so the second 1 rests on the deadline alone: 40 lies behind the
  // clock's 50, while 60 did not.
  PutU8(ls::kAccepted, 0);
  PutFloat(ls::kDeadline, 40.0f);
  EXPECT_EQ(Run(addr::Lobby_WaitState6Done), 1u);
}

TEST_F(LobbyWaitsTest, Request17ClearsTheSessionFlagsAndSetsTheTeardownBitInASession) {
  struct Case {
    uint32_t flags, after;
  };
  // The bits of 0x313 are cleared in both cases. Only when bit 0 was set is 0x008 added: 0x3F7
  // becomes 0xE4 and then 0xEC, while 0x3F6 stops at 0xE4.
  for (const Case& c : {Case{0x3F7, 0xEC}, Case{0x3F6, 0xE4}}) {
    PutU32(ls::kFlags, c.flags);
    PutU8(ls::kMigrationByte, 1);
    PutU32(ls::kQuickMatch, 1);
    PutU32(ls::kState, 17);
    Run(addr::Lobby_ClearSessionFlags);
    EXPECT_EQ(Flags(), c.after) << std::hex << c.flags;
    EXPECT_EQ(U8(ls::kMigrationByte), 0u);
    EXPECT_EQ(U32(ls::kQuickMatch), 0u);
    EXPECT_EQ(State(), 0u);
  }
}

TEST_F(LobbyWaitsTest, Request18QueuesTheTeardownInOrder) {
  Run(addr::Lobby_QueueSessionTeardown);
  // The whole buffer is compared, so the order 12, 14, 15, 19 is fixed and nothing may stand
  // between the requests.
  EXPECT_EQ(Held(), Concat({TagBytes(12), TagBytes(14), TagBytes(15), TagBytes(19)}));
}

TEST_F(LobbyWaitsTest, TheProfileAndPictureRequestNeedsASessionAndKeepsTheLowByte) {
  EXPECT_EQ(Run(addr::Lobby_PutTags32And33, {3, 5, 0x1FF}), 8u);
  EXPECT_TRUE(Held().empty());
  PutU32(ls::kFlags, 1);
  EXPECT_EQ(Run(addr::Lobby_PutTags32And33, {3, 5, 0x1FF}), 0u);
  // The arguments go in crosswise: the second, 5, belongs to tag 32 and the first, 3, to tag 33.
  // Of 0x1FF only 0xFF is kept.
  EXPECT_EQ(Held(), Concat({TagBytes(32), WordBlob(5), TagBytes(33), WordBlob(3), TagBytes(1), TagBytes(1), {0xFF}}));
}

TEST_F(LobbyWaitsTest, TheReadyTest) {
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x40400000u; });
  Stub(addr::Lobby_NextPlayer, [](vela::PPCContext& x, uint8_t*) {
    x.r3.u64 = x.r3.u32 == 0x40400000u ? 0x40400100u : 0;
  });
  // The first player stays ready throughout, so the player part of each result hangs on the second
  // one.
  PutU8(0x40400000u + 55, 1);
  struct Case {
    uint32_t check, flags;
    uint8_t second_ready;
    uint32_t ready;
  };
  // With the check off and no flags, an unready player doesn't matter. Flag 0x004 or 0x400 gives 0
  // although both are ready, and 0x100 gives 0 even with the check off, whereas the bits of 0x283
  // hold nothing back.
  const Case cases[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 1, 1}, {1, 0x004, 1, 0}, {1, 0x400, 1, 0},
                        {0, 0x100, 0, 0}, {1, 0x283, 1, 1}};
  for (const Case& c : cases) {
    PutU32(ls::kReadyCheck, c.check);
    PutU32(ls::kFlags, c.flags);
    PutU8(0x40400100u + 55, c.second_ready);
    EXPECT_EQ(Run(addr::Lobby_AllPlayersReady), c.ready) << c.check << " " << std::hex << c.flags;
  }
}

}  // namespace
