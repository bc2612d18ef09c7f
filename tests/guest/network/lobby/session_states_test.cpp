// The console session's creation through the console's create call (the offline console makes it at once),
// and the completions of the join, the connections, the start, the end and the arbitration.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

constexpr uint32_t kSession = ls::kSession;
// Player records start 264 bytes into the session and lie 80 bytes apart, so slot 2 is at kSession
// + 424.
uint32_t Player(uint32_t slot) { return kSession + 264 + 80 * slot; }

// Puts a session with a user record and three joined players into guest memory, and stubs the
// routines around the completions so that a test sees which of them were called and with what. A
// test sets the role, the flags and the error word, runs one routine and then reads the flags, the
// state and the recorded calls. The stubs for the user record and the deadline read members of the
// fixture at call time, so a test changes their answers by assignment.
class SessionStatesTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    for (const uint32_t a : {addr::Lobby_PostEvent, addr::Lobby_LeaveOrClear, addr::Live_SetUserProperty,
                             addr::NetConnPool_SendAll, addr::Lobby_DescribeSearchResult, addr::Lobby_DeliverGamePayload,
                             addr::Lobby_UpdateQosListen, addr::Lobby_DropPlayer, addr::NetHostSlot_Send,
                             addr::Console_free, addr::Lobby_ListLocalXuids}) {
      Stub(a);
    }
    Stub(addr::LocalUser_GetRecord, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = record_; });
    Stub(addr::Lobby_DeadlinePassed, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = passed_; });
    // A fixed checksum makes the session's new word at offset 60 predictable when the session
    // ends.
    Stub(addr::Crc32, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0xC0C0; });
    PutU32(ls::kCurrentUser, 0);
    // The user's name is at offset 60 of the record and the 64-bit id at offset 8; creation copies
    // the name to offset 64 of the session.
    PutString(0x847F8A00u + 60, "HOST");
    PutU64(0x847F8A00u + 8, 0x42);
    // Three players: slots 2, 0, 5 in join order.
    for (uint32_t s = 0; s < 8; ++s) PutU8(Player(s), 0xFF);
    const uint32_t order[] = {2, 0, 5};
    for (uint32_t i = 0; i < 3; ++i) {
      // The list at offset 228 holds slot numbers in join order, apart from the records, which are
      // indexed by slot. Its length is the word at offset 904.
      PutU32(kSession + 228 + 4 * i, order[i]);
      // The first byte of a record repeats its slot number; 0xFF marks a free slot.
      PutU8(Player(order[i]), uint8_t(order[i]));
      PutU64(Player(order[i]) + 8, 0x100 + order[i]);
      // Set for each player so that the clearing at the round's start can be seen.
      PutU8(Player(order[i]) + 55, 1);
    }
    PutU32(kSession + 904, 3);
  }
  std::vector<uint32_t> Events() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::Lobby_PostEvent)) out.push_back(c.r3());
    return out;
  }
  uint32_t record_ = 0x847F8A00u, passed_ = 0;
};

TEST_F(SessionStatesTest, TheCreationFlagsFollowTheRoleTheGameTypeAndJoinInProgress) {
  struct Case {
    uint32_t role, type, join_in_progress, previous, flags;
  };
  // Role 0 starts from 0x43F. Type 1 takes away 0x10 (0x42F), and join in progress takes away
  // 0x400 (0x03F). Role 1 also lacks bit 0, giving 0x03E, even when the earlier word was just
  // 0x01. Role 2 gets 0x706 with join in progress on or off.
  const Case cases[] = {{0, 0, 0, 0, 0x43F}, {0, 1, 0, 0, 0x42F}, {0, 0, 1, 0, 0x03F}, {1, 0, 1, 0x3F, 0x03E},
                        {1, 1, 1, 0x01, 0x02E}, {2, 0, 1, 0, 0x706}, {2, 0, 0, 0, 0x706}};
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(ls::kFlags, 0x102);
    PutU32(ls::kState, 0);
    PutU32(kSession + 4, c.role);
    PutU32(kSession + 224, c.type);
    PutU32(kSession + 16, c.join_in_progress);
    PutU32(kSession + 8, c.previous);
    // 997 is the system's code for a pending operation, the one answer of the console that counts
    // here as a creation under way.
    Stub(addr::XSessionCreate, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 997; });
    Run(addr::Lobby_CmdCreateSession);
    EXPECT_EQ(U32(kSession + 8), c.flags) << c.role << " " << c.type << " " << c.join_in_progress;
    const auto create = CallsTo(addr::XSessionCreate);
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(create[0].r3(), c.flags);
    // r[4] to r[7] are the fifth to eighth arguments. The last is the session block itself, whose
    // first word receives the handle.
    EXPECT_EQ(uint32_t(create[0].r[4]), kSession + 184);
    EXPECT_EQ(uint32_t(create[0].r[5]), kSession + 124);
    EXPECT_EQ(uint32_t(create[0].r[6]), ls::kRequest + 4);
    EXPECT_EQ(uint32_t(create[0].r[7]), kSession);
    EXPECT_EQ(State(), 2u);
    // Lobby flag 0x02 goes when join in progress is off; 0x100 stays while the creation is
    // pending.
    EXPECT_EQ(Flags(), c.join_in_progress == 0 ? 0x100u : 0x102u);
  }
  EXPECT_EQ(String(kSession + 64), "HOST");
}

TEST_F(SessionStatesTest, TheOfflineConsoleMakesTheSessionAtOnce) {
  PutU32(kSession + 4, 0);
  PutU32(kSession + 16, 1);
  Run(addr::Lobby_CmdCreateSession);
  // The state is 2 although the call has finished: the completion is still left to a later step.
  EXPECT_EQ(State(), 2u);
  EXPECT_NE(U32(kSession), 0xFFFFFFFFu);
  EXPECT_EQ(U64(kSession + 184), 1u);
  EXPECT_EQ(U32(ls::kRequest + 4), 0u);
}

TEST_F(SessionStatesTest, ACreationThatCannotBeMadeFails) {
  struct Case {
    uint32_t record, role, answer;
  };
  // One cause for each case: no user record, a role beyond 0 to 2, and a console answer other than
  // 997. All three end alike, with event 21, the flags cleared and the lobby idle.
  for (const Case& c : {Case{0, 0, 997}, Case{0x847F8A00u, 3, 997}, Case{0x847F8A00u, 0, 5}}) {
    ClearCalls();
    record_ = c.record;
    PutU32(kSession + 4, c.role);
    PutU32(ls::kFlags, 0x100);
    Stub(addr::XSessionCreate, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.answer; });
    Run(addr::Lobby_CmdCreateSession);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{21}));
    EXPECT_EQ(CallsTo(addr::Lobby_LeaveOrClear).size(), 1u);
    EXPECT_EQ(Flags(), 0u);
    EXPECT_EQ(State(), 0u);
  }
  ClearCalls();
  // The record and the role are valid after the last case, and the console would still answer 5.
  // No event 21 therefore means that the routine returned before trying.
  PutU32(ls::kFlags, 0x001);
  Run(addr::Lobby_CmdCreateSession);  // already in a session
  EXPECT_TRUE(Events().empty());
}

TEST_F(SessionStatesTest, TheJoinAndTheConnections) {
  PutU32(ls::kExtendedError, 5);
  PutU32(ls::kFlags, 0x100);
  Run(addr::Lobby_OnLocalJoinDone);
  EXPECT_EQ(Events(), (std::vector<uint32_t>{21}));
  ClearCalls();
  // State 7: the pending players' connections.
  Stub(addr::LobbyPlayer_FindSlot, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x41500000u + (x.r3.u32 & 0xFFF); });
  // The pending list is a count followed by player addresses. The stub gives each player its own
  // slot, and the value 5 at offset 2512 of a slot means connected.
  PutU32(0x847F7264u, 2);
  PutU32(0x847F7268u, Player(2));
  PutU32(0x847F726Cu, Player(5));
  PutU32(0x41500000u + (Player(2) & 0xFFF) + 2512, 5);
  EXPECT_EQ(Run(addr::Lobby_PendingPeersConnected), 0u);
  PutU32(0x41500000u + (Player(5) & 0xFFF) + 2512, 5);
  EXPECT_EQ(Run(addr::Lobby_PendingPeersConnected), 1u);
  PutU32(0x847F726Cu, 0);  // a removed player is skipped
  PutU32(0x41500000u + (Player(2) & 0xFFF) + 2512, 4);
  // Slot 2 is no longer connected, yet the answer is 1: it means that the wait is over, which a
  // passed deadline also brings about.
  passed_ = 1;
  EXPECT_EQ(Run(addr::Lobby_PendingPeersConnected), 1u);
  // Connected: the description, the players, the early payloads and the talker list.
  passed_ = 0;
  ClearCalls();
  PutU32(kSession + 12, 1);
  PutU32(0x847F7BECu, 9);
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = Player(2); });
  // The walk gives slot 2, then slot 0, then 0 for the end, hence two events 3 after event 1.
  Stub(addr::Lobby_NextPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == Player(2) ? Player(0) : 0; });
  Run(addr::Lobby_OnPeersConnected);
  EXPECT_EQ(Events(), (std::vector<uint32_t>{1, 3, 3}));
  EXPECT_EQ(U8(ls::kSessionReady), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_DeliverGamePayload)[0].r4(), 9u);
  EXPECT_EQ(U32(0x847F7BECu), 0u);
  EXPECT_EQ(U8(CallsTo(addr::NetConnPool_SendAll)[0].r4()), 17u);
  EXPECT_EQ(CallsTo(addr::NetConnPool_SendAll)[0].r5(), 38u);
  ClearCalls();
  passed_ = 1;
  Run(addr::Lobby_OnPeersConnected);
  EXPECT_EQ(Events(), (std::vector<uint32_t>{22}));
  ClearCalls();
  // Both the error word 5 from the top of the test and the passed deadline still stand here.
  Run(addr::Lobby_OnPeersWaitDone);
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
}

TEST_F(SessionStatesTest, TheHostTellsThePlayersTheRoundStarts) {
  PutU32(kSession + 4, 0);
  PutU32(ls::kExtendedError, 0);
  PutU32(ls::kState, 9);
  Run(addr::Lobby_OnSessionStarted);
  EXPECT_EQ(Flags() & 0x04u, 0x04u);
  const auto send = CallsTo(addr::NetConnPool_SendAll);
  ASSERT_EQ(send.size(), 1u);
  // Two leading bytes and three records of 80 bytes make 242.
  EXPECT_EQ(send[0].r5(), 242u);
  EXPECT_EQ(U8(send[0].r4()), 8u);
  EXPECT_EQ(U8(send[0].r4() + 1), 3u);
  EXPECT_EQ(U8(send[0].r4() + 2), 2u);  // the first in join order
  EXPECT_EQ(U8(Player(2) + 55), 0u);
  EXPECT_EQ(Events(), (std::vector<uint32_t>{6}));
  EXPECT_EQ(State(), 0u);
  ClearCalls();
  PutU32(ls::kExtendedError, 7);
  Run(addr::Lobby_OnSessionStarted);
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::NetConnPool_SendAll).empty());
}

TEST_F(SessionStatesTest, TheEndOpensTheSessionAgainWithANewWord) {
  struct Case {
    uint32_t error, flags;
    bool fatal, republishes;
  };
  // The first three errors let the session go on, while 0x80150001 leaves it. The last case has no
  // error but carries the leave flag 0x20, so the session is not published again.
  const Case cases[] = {{0, 0x05, false, true}, {0x80004005u, 0x05, false, true}, {0x8015B0FFu, 0x05, false, true},
                        {0x80150001u, 0x05, true, false}, {0, 0x25, false, false}};
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(kSession, 0x99);
    PutU32(ls::kExtendedError, c.error);
    PutU32(ls::kFlags, c.flags);
    Run(addr::Lobby_OnSessionEnded);
    EXPECT_EQ(U32(kSession + 60), 0xC0C0u);
    // For 0x05 this gives 0x203: the started flag 0x04 goes and 0x202 comes, even after a fatal
    // error.
    EXPECT_EQ(Flags(), (c.flags & ~0x04u) | 0x202u);
    EXPECT_EQ(Events(), (std::vector<uint32_t>{7}));
    EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), c.fatal ? 1u : 0u) << std::hex << c.error;
    EXPECT_EQ(CallsTo(addr::Lobby_UpdateQosListen).size(), c.republishes ? 1u : 0u) << std::hex << c.error;
  }
}

TEST_F(SessionStatesTest, OnlyArbitratedPlayersStayWithTheHost) {
  constexpr uint32_t kResults = 0x41600000u;
  PutU32(0x847F705Cu, kResults);
  // The results are a count and a pointer to entries of 24 bytes, each with its own count and id
  // pointer at offset 12. The two entries name 0x102, then 0x105 and 0x102 again, so 0x100 in slot
  // 0 is the one player missing.
  PutWords(kResults, {2, kResults + 0x10});
  PutWords(kResults + 0x10 + 12, {1, kResults + 0x100});
  PutWords(kResults + 0x10 + 24 + 12, {2, kResults + 0x200});
  PutU64(kResults + 0x100, 0x102);
  PutU64(kResults + 0x200, 0x105);
  PutU64(kResults + 0x208, 0x102);
  PutU32(kSession + 4, 0);
  PutU32(ls::kExtendedError, 0);
  Run(addr::Lobby_OnArbitrationDone);
  const auto drops = CallsTo(addr::Lobby_DropPlayer);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].r3(), Player(0));
  EXPECT_EQ(CallsTo(addr::Console_free)[0].r3(), kResults);
  // The pointer is cleared with the free, so a later completion does not find the released block.
  EXPECT_EQ(U32(0x847F705Cu), 0u);
  // A joined console acknowledges and waits; a denied registration is fatal.
  ClearCalls();
  Stub(addr::LobbyPlayer_FindSlot, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x41700000u; });
  PutU32(kSession + 4, 1);
  Run(addr::Lobby_OnArbitrationDone);
  EXPECT_EQ(Bytes(CallsTo(addr::NetHostSlot_Send)[0].r4(), 2), (std::vector<uint8_t>{13, 1}));
  EXPECT_EQ(Held(), TagBytes(30));
  ClearCalls();
  PutU32(ls::kExtendedError, 0x8015B106u);
  Run(addr::Lobby_OnArbitrationDone);
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
}

}  // namespace
