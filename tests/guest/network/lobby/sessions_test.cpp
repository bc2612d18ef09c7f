// The lobby's session life: open, statistics switch and value list, the leave's requests, the session
// commands through the console's session calls (the offline stand-ins complete at once; a failure the console
// reports reaches the completion), the player-list wait, and the session-ready and session-ended completions.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// The request record begins with a busy byte; the overlapped block that the console calls write to
// follows at offset 4.
constexpr uint32_t kOverlapped = ls::kRequest + 4;

// Drives the lobby through opening, session commands, completions and leaving, with the
// neighbouring routines stubbed. Commands arrive as tagged messages in a queue, start a console
// call through the shared request record and set a state; a later update collects the answer and
// runs the completion. The flags decide which steps a command may take, so most tests set flags
// and state by hand, run one routine and compare what is left. The three members are answers of
// stubs, and their defaults let an opening succeed.
class SessionsTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    for (const uint32_t a : {addr::Lobby_UpdateQosListen, addr::Lobby_ClearLocalReady, addr::Lobby_ResetLocalPlayer,
                             addr::Voice_DestroyEngine, addr::Voice_CreateEngine, addr::Talkers_UpdateLocal,
                             addr::Lobby_SetLocalVoiceActive, addr::Lobby_Close, addr::Lobby_ClearSessionFlag,
                             addr::Lobby_SetupTransport, addr::Lobby_RunUntilFlagsClear, addr::Lobby_CancelSearch,
                             addr::Lobby_PostEvent}) {
      Stub(a);
    }
    Stub(addr::Lobby_CheckPrivilege, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = privilege_; });
    Stub(addr::Lobby_CheckNetwork, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = network_; });
    Stub(addr::Console_malloc, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = heap_; });
    PutU32(ls::kSession, 0x55);
    PutU32(ls::kCurrentUser, 2);
    // The clock stands at 8 seconds; the deadlines in the tests below are measured against it.
    PutFloat(ls::kClock, 8.0f);
  }
  uint32_t privilege_ = 1, network_ = 0, heap_ = 0x40A00000u;
};

TEST_F(SessionsTest, OpeningTheLobby) {
  struct Case {
    uint32_t privilege, network, heap, result;
    bool opened;
  };
  // The refusals differ in their answers: a missing privilege gives 4, a network error is passed
  // on as it is, and a failed allocation gives 8.
  const Case cases[] = {{1, 0, 0x40A00000u, 0, true}, {0, 0, 0x40A00000u, 4, false}, {1, 9, 0x40A00000u, 9, false},
                        {1, 8, 0x40A00000u, 8, false}, {1, 0, 0, 8, false}};
  for (const Case& c : cases) {
    PutU8(ls::kOpen, 0);
    // With all thirteen bits set, a success shows that 0x1000 alone survives, and a failure shows
    // that the flags were not touched.
    PutU32(ls::kFlags, 0x1FFF);
    PutU32(0x847F7E44u, 0x3000);  // the transport buffer size of the initialisation
    PutU32(ls::kQuickMatch, 1);
    privilege_ = c.privilege;
    network_ = c.network;
    heap_ = c.heap;
    ClearCalls();
    // The third and fourth arguments are the ones stored in the lobby's globals.
    EXPECT_EQ(Run(addr::Lobby_Open, {0, 0, 0x11, 0x22}), c.result);
    EXPECT_EQ(U8(ls::kOpen), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_EQ(Flags(), 0x1000u);
      EXPECT_EQ(U32(0x847E4308u), 0x40A00000u);
      EXPECT_EQ(U32(0x847E430Cu), 0x3000u);
      EXPECT_EQ(U32(0x847D8D48u), 0x11u);
      EXPECT_EQ(U32(0x847D8D40u), 0x22u);
      EXPECT_EQ(U32(ls::kQuickMatch), 0u);
      EXPECT_EQ(CallsTo(addr::Lobby_CheckPrivilege)[0].r3(), 2u);
      EXPECT_EQ(CallsTo(addr::Lobby_CheckPrivilege)[0].r4(), 254u);
    } else {
      EXPECT_EQ(Flags(), 0x1FFFu);
    }
    // The earlier success left 0x3000 here. After a failed allocation the size must be 0, so that
    // no size stands beside a missing buffer.
    if (c.heap == 0) EXPECT_EQ(U32(0x847E430Cu), 0u);
  }
  // An open lobby answers 0 at once.
  PutU8(ls::kOpen, 1);
  ClearCalls();
  // The heap still answers 0 from the last case, so a second pass through the opening would have
  // given 8.
  EXPECT_EQ(Run(addr::Lobby_Open), 0u);
  EXPECT_TRUE(CallsTo(addr::Lobby_CheckPrivilege).empty());
}

TEST_F(SessionsTest, StatisticsAndTheValueList) {
  // The list is refused with 5 until statistics are switched on, even with no specs in it.
  EXPECT_EQ(Run(addr::Lobby_SendValueList, {kScratch, 0, 0, 0, 0, 0}), 5u);
  network_ = 9;
  EXPECT_EQ(Run(addr::Lobby_EnableStats), 9u);
  network_ = 0;
  PutU32(0x847F7E30u, 5);
  EXPECT_EQ(Run(addr::Lobby_EnableStats), 0u);
  EXPECT_EQ(U8(ls::kStatsEnabled), 1u);
  // Switching on replaces the old value 5 with the marker for none.
  EXPECT_EQ(U32(0x847F7E30u), 0xFFFFFFFFu);
  // Four specs, one with 64 columns: nothing queued.
  for (uint32_t i = 0; i < 4; ++i) PutWords(kScratch + 12 * i, {0x100 + i, i == 2 ? 64u : 1u, kScratch + 0x100});
  // A spec is three words: an id, a column count and the address of the columns. One spec with too
  // many columns refuses the whole list.
  EXPECT_EQ(Run(addr::Lobby_SendValueList, {kScratch, 4, 0, 0, 0, 0}), 1u);
  EXPECT_EQ(Run(addr::Lobby_SendValueList, {kScratch, 5, 0, 0, 0, 0}), 1u);
  // The checks come before the first write, so a refused list leaves no partial message for the
  // reader of the queue.
  EXPECT_TRUE(Held().empty());
  // No specs: tag 20, the count and the four words.
  EXPECT_EQ(Run(addr::Lobby_SendValueList, {kScratch, 0, 1, 2, 3, 4}), 0u);
  EXPECT_EQ(Held(), Concat({TagBytes(20), WordBlob(0), WordBlob(1), WordBlob(2), WordBlob(3), WordBlob(4)}));
  Run(addr::LobbyMsg_Reset, {kQueue});
  // Mode 2 with one spec of two columns: the friends enumeration first.
  PutWords(kScratch, {0x77, 2, kScratch + 0x100});
  // Columns are two bytes each, so the two columns of this spec give the four bytes that follow
  // the length 4 in the message.
  PutBytes(kScratch + 0x100, {0xAA, 0xBB, 0xCC, 0xDD});
  EXPECT_EQ(Run(addr::Lobby_SendValueList, {kScratch, 1, 2, 6, 7, 8}), 0u);
  EXPECT_EQ(Held(), Concat({TagBytes(21), TagBytes(20), WordBlob(1), WordBlob(0x77), WordBlob(2), TagBytes(1), TagBytes(4),
                            {0xAA, 0xBB, 0xCC, 0xDD}, WordBlob(2), WordBlob(6), WordBlob(7), WordBlob(8)}));
}

TEST_F(SessionsTest, TheLeaveQueuesItsRequestsOnceAndCancelsTheStatisticsRead) {
  struct Case {
    uint32_t flags;
    std::vector<uint32_t> tags;
  };
  // The started flag 0x04 puts tag 10 ahead of the others. Either 0x001 or 0x100 gives 17, 16, 18,
  // while no session at all gives 17, 19, 15. With 0x20 already set, a leave is under way and just
  // 15 is added.
  const Case cases[] = {
      {0x005, {10, 17, 16, 18}},
      {0x001, {17, 16, 18}},
      {0x100, {17, 16, 18}},
      {0x000, {17, 19, 15}},
      {0x020, {15}},
  };
  for (const Case& c : cases) {
    // The queue outlives a round, so it is emptied before each case.
    Run(addr::LobbyMsg_Reset, {kQueue});
    PutU8(ls::kOpen, 1);
    PutU32(ls::kFlags, c.flags);
    PutU32(ls::kState, 0);
    EXPECT_EQ(Run(addr::Lobby_Leave, {0}), 0u);
    std::vector<uint8_t> expected;
    for (const uint32_t t : c.tags) expected = Concat({expected, TagBytes(t)});
    EXPECT_EQ(Held(), expected) << std::hex << c.flags;
    // This flag is what makes a further leave take the short path.
    EXPECT_EQ(Flags() & 0x20u, 0x20u);
  }
  // A second leave queues only the close.
  Run(addr::LobbyMsg_Reset, {kQueue});
  PutU32(ls::kFlags, 0);
  Run(addr::Lobby_Leave, {0});
  // The argument 1 asks the leave to wait until it is done, which is why the run below happens
  // once for all the leaves so far.
  Run(addr::Lobby_Leave, {1});
  EXPECT_EQ(Held(), Concat({TagBytes(17), TagBytes(19), TagBytes(15), TagBytes(15)}));
  ASSERT_EQ(CallsTo(addr::Lobby_RunUntilFlagsClear).size(), 1u);
  // 41 is 0x29, the flags 0x20, 0x08 and 0x01 together: the wait lasts until the leave and the
  // session are both gone.
  EXPECT_EQ(CallsTo(addr::Lobby_RunUntilFlagsClear)[0].r3(), 41u);
  // Not open: 5, after the statistics read was cancelled.
  PutU8(ls::kOpen, 0);
  // State 20 and a queued tag 20 stand for a statistics read that is running and another that
  // waits.
  PutU32(ls::kState, 20);
  PutTag(20);
  EXPECT_EQ(Run(addr::Lobby_Leave, {0}), 5u);
  EXPECT_EQ(U8(0x847F7E34u), 1u);
  // The queue still holds 17, 19, 15 and 15 from the leaves above. Once these are taken out, an
  // empty queue shows that the cancel removed tag 20.
  Run(addr::LobbyMsg_RemoveTag, {kQueue, 15});
  Run(addr::LobbyMsg_RemoveTag, {kQueue, 17});
  Run(addr::LobbyMsg_RemoveTag, {kQueue, 19});
  EXPECT_TRUE(Held().empty());
}

TEST_F(SessionsTest, SessionCommandsStartTheConsoleCallsThroughTheRequestRecord) {
  struct Case {
    uint32_t routine, flags, handle;
    uint32_t console;  // the session call made, 0 for none
    uint32_t state_after;
    uint32_t flags_after;
  };
  // A start needs 0x01 without 0x04, so a session is not started twice. A local leave needs 0x08,
  // and so does a deletion. The deletion clears 0x02 even when the handle is invalid and no
  // console call is made, but leaves it alone when 0x08 is missing.
  const Case cases[] = {
      {addr::Lobby_CmdStartSession, 0x01, 0x55, addr::XSessionStart, 9, 0x01},
      {addr::Lobby_CmdStartSession, 0x05, 0x55, 0, 0, 0x05},
      {addr::Lobby_CmdStartSession, 0x00, 0x55, 0, 0, 0x00},
      {addr::Lobby_CmdLeaveLocal, 0x08, 0x55, addr::XSessionLeaveLocal, 12, 0x08},
      {addr::Lobby_CmdLeaveLocal, 0x01, 0x55, 0, 0, 0x01},
      {addr::Lobby_CmdDeleteSession, 0x0A, 0x55, addr::XSessionDelete, 14, 0x08},
      {addr::Lobby_CmdDeleteSession, 0x0A, 0xFFFFFFFFu, 0, 0, 0x08},
      {addr::Lobby_CmdDeleteSession, 0x02, 0x55, 0, 0, 0x02},
  };
  for (const Case& c : cases) {
    ClearCalls();
    // A record left busy by the case before would spoil the check that no call was made.
    Run(addr::LobbyRequest_Init, {ls::kRequest});
    PutU32(ls::kFlags, c.flags);
    PutU32(ls::kSession, c.handle);
    PutU32(ls::kState, 0);
    Run(c.routine);
    EXPECT_EQ(State(), c.state_after) << std::hex << c.routine;
    EXPECT_EQ(Flags(), c.flags_after) << std::hex << c.routine;
    if (c.console != 0) {
      EXPECT_EQ(U8(ls::kRequest), 1u);                 // busy until the update collects the answer
      EXPECT_EQ(U32(kOverlapped), 0u);                 // the offline console completed it at once
      // 996 is the system's code for an incomplete operation. The record keeps its own result
      // word, which still says so although the overlapped block already reads 0.
      EXPECT_EQ(U32(ls::kRequest + 40), 996u);
    } else {
      EXPECT_EQ(U8(ls::kRequest), 0u);
    }
  }
  // The local leave names the current user; the start tells the peers this console is no longer ready.
  PutU32(ls::kFlags, 0x08);
  Stub(addr::XSessionLeaveLocal, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 997; });
  Run(addr::Lobby_CmdLeaveLocal);
  const auto leave = CallsTo(addr::XSessionLeaveLocal)[0];
  EXPECT_EQ(leave.r3(), 0x55u);
  EXPECT_EQ(leave.r4(), 1u);
  // The users are passed as an array of indices, here one entry long, whose first word holds the
  // current user, 2.
  EXPECT_EQ(leave.r5(), 0x847D4634u);
  EXPECT_EQ(U32(0x847D4634u), 2u);
  EXPECT_EQ(leave.r6(), kOverlapped);
  EXPECT_EQ(CallsTo(addr::Lobby_ResetLocalPlayer).size(), 1u);
  // A console call that does not run on leaves the lobby idle.
  Stub(addr::XSessionStart, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x80155101u; });
  // Any answer but 997 means that no completion will come, so entering state 9 would leave the
  // lobby waiting for nothing.
  PutU32(ls::kFlags, 0x01);
  PutU32(ls::kState, 0);
  ClearCalls();
  Run(addr::Lobby_CmdStartSession);
  EXPECT_EQ(State(), 0u);
  EXPECT_TRUE(CallsTo(addr::Lobby_ClearLocalReady).empty());
}

TEST_F(SessionsTest, FinishingTheLeaveAndTheCreateWhileLeaving) {
  PutU32(ls::kFlags, 0x67F);
  PutU32(ls::kQuickMatch, 1);
  PutU8(ls::kMigrationByte, 1);
  Run(addr::Lobby_CmdFinishLeave);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Lobby_Close, addr::Lobby_ClearSessionFlag}));
  // 0x67F without these bits is 0x054: the flags 0x04, 0x10 and 0x40 are not touched by the end of
  // the leave.
  EXPECT_EQ(Flags(), 0x67Fu & ~(0x08u | 0x20u | 0x01u | 0x02u | 0x200u | 0x400u));
  EXPECT_EQ(U32(ls::kQuickMatch), 0u);
  EXPECT_EQ(U8(ls::kMigrationByte), 0u);
  ClearCalls();
  PutU32(ls::kFlags, 0x001);
  Run(addr::Lobby_CmdFinishLeave);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Voice_DestroyEngine}));
  for (const uint32_t error : {0u, 0x80155101u}) {
    ClearCalls();
    // The real routine would add 0x303 to the flags and hide what this completion does to them.
    Stub(addr::Lobby_OnSessionReady);
    PutU32(ls::kExtendedError, error);
    // 0x100 marks the pending creation and is cleared in both rounds; 0x20 must stay, because the
    // leave still has to finish.
    PutU32(ls::kFlags, 0x120);
    PutU32(ls::kState, 2);
    Run(addr::Lobby_OnCreateWhileLeaving);
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(Flags(), 0x020u);
    ASSERT_EQ(CallsTo(addr::Lobby_OnSessionReady).size(), error == 0 ? 1u : 0u);
    // The argument 1 tells the ready routine to skip transport and voice, which a session about to
    // be left does not need.
    if (error == 0) EXPECT_EQ(CallsTo(addr::Lobby_OnSessionReady)[0].r3(), 1u);
  }
}

TEST_F(SessionsTest, ASessionReadyStartsTheTransportAndTheVoiceWhenAsked) {
  struct Case {
    uint32_t skip, voice;
    std::vector<uint32_t> calls;
  };
  // The calls are compared in order: the transport comes first, then the voice engine, then the
  // talkers that use it.
  const Case cases[] = {
      {1, 1, {}},
      {0, 0, {addr::Lobby_SetupTransport}},
      {0, 1, {addr::Lobby_SetupTransport, addr::Voice_CreateEngine, addr::Talkers_UpdateLocal,
              addr::Lobby_SetLocalVoiceActive}},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(ls::kFlags, 0x1000);
    PutU8(ls::kSessionReady, 1);
    PutU32(ls::kSession + 12, c.voice);
    Run(addr::Lobby_OnSessionReady, {c.skip});
    EXPECT_EQ(Targets(), c.calls);
    // The flags become 0x1000 | 0x303 in all three cases, so skipping the transport does not make
    // the session less ready.
    EXPECT_EQ(Flags(), 0x1303u);
    EXPECT_EQ(U8(ls::kSessionReady), 0u);
  }
}

TEST_F(SessionsTest, TheTransportOpensThePoolWithTheInitialisationsValues) {
  // The fixture stubs this routine for the other tests; here the real one takes its place.
  Install(addr::Lobby_SetupTransport, guest::Lobby_SetupTransport);
  Stub(addr::NetAddr_FormatText);
  Stub(addr::NetHost_Open);
  Stub(addr::NetHost_SetTimeouts);
  Stub(addr::NetHost_AttachBuffers, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x1234; });
  // The fourth word, 0x34, lies at 0x847F7E44, where the opening reads the buffer size. The
  // transport does not use it: it takes the size stored beside the buffer, 0x3000.
  PutWords(0x847F7E38u, {0x31, 0x32, 0x33, 0x34});
  PutFloat(0x847F7E48u, 1.0f);
  PutFloat(0x847F7E4Cu, 2.0f);
  PutFloat(0x847F7E50u, 3.0f);
  PutFloat(0x847F7E54u, 4.0f);
  PutU32(0x847E4308u, 0x40A00000u);
  PutU32(0x847E430Cu, 0x3000);
  EXPECT_EQ(Run(addr::Lobby_SetupTransport), 0x1234u);
  const auto format = CallsTo(addr::NetAddr_FormatText)[0];
  // A socket address in network byte order: family 2 for IPv4, with port and address 0, so the
  // host listens on any local address.
  EXPECT_EQ(Bytes(format.r3(), 16), (std::vector<uint8_t>{0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const auto open = CallsTo(addr::NetHost_Open)[0];
  EXPECT_EQ(open.r3(), ls::kConnectionTable);
  EXPECT_EQ(open.r4(), 0u);
  // The host is opened with the same buffer that the address text was written to.
  EXPECT_EQ(open.r5(), format.r4());
  // 45000 does not fit a signed 16-bit value, so the upper bits of the register may be filled with
  // ones; the cast compares the port alone.
  EXPECT_EQ(uint16_t(open.r6()), 45000u);
  const auto times = CallsTo(addr::NetHost_SetTimeouts)[0];
  EXPECT_EQ(times.f[0], 1.0);
  EXPECT_EQ(times.f[3], 4.0);
  const auto attach = CallsTo(addr::NetHost_AttachBuffers)[0];
  EXPECT_EQ(attach.r4(), 0x40A00000u);
  EXPECT_EQ(attach.r5(), 0x3000u);
  // The words of the initialisation are handed over in a different order from the one they are
  // stored in: second, third, then first.
  EXPECT_EQ(attach.r6(), 0x32u);
  EXPECT_EQ(uint32_t(attach.r[4]), 0x33u);
  EXPECT_EQ(uint32_t(attach.r[5]), 0x31u);
}

TEST_F(SessionsTest, TheSessionsEndWhenTheLiveConnectionIsLost) {
  struct Case {
    uint32_t routine, flags, role, event;
    bool leaves, queues;
  };
  const Case cases[] = {
      {addr::Lobby_OnSessionEndedB, 0x217, 0, 16, true, false},
      {addr::Lobby_OnSessionEndedA, 0x216, 1, 17, false, true},
      {addr::Lobby_OnSessionEndedB, 0x22F, 0, 0, false, false},  // already leaving
  };
  for (const Case& c : cases) {
    ClearCalls();
    Run(addr::LobbyMsg_Reset, {kQueue});
    // A real leave would queue its own tags and blur the check of what the routine queues itself.
    Stub(addr::Lobby_Leave);
    PutU32(ls::kFlags, c.flags);
    PutU32(ls::kSession + 4, c.role);
    PutU8(ls::kMigrationByte, 1);
    Run(c.routine, {0x8015190Eu});
    // The host updates its listener even when a leave is already under way.
    EXPECT_EQ(CallsTo(addr::Lobby_UpdateQosListen).size(), c.role == 0 ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Lobby_Leave).size(), c.leaves ? 1u : 0u);
    // The two ways out exclude each other: a case either calls the leave or queues the tags 19 and
    // 15 directly.
    EXPECT_EQ(Held(), c.queues ? Concat({TagBytes(19), TagBytes(15)}) : std::vector<uint8_t>{});
    const auto post = CallsTo(addr::Lobby_PostEvent);
    if (c.event == 0) {
      EXPECT_TRUE(post.empty());
      // While leaving, 0x22F becomes 0x02D: 0x202 goes, but the started flag 0x04 stays for the
      // leave to deal with.
      EXPECT_EQ(Flags(), c.flags & ~0x202u);
      continue;
    }
    ASSERT_EQ(post.size(), 1u);
    EXPECT_EQ(post[0].r3(), c.event);
    // The event carries the address of the error code, not the code itself.
    EXPECT_EQ(U32(post[0].r4()), 0x8015190Eu);
    EXPECT_EQ(Flags(), c.flags & ~(0x202u | 0x14u));
    EXPECT_EQ(U8(ls::kMigrationByte), 0u);
  }
}

TEST_F(SessionsTest, ThePlayerListWaitFindsTheListedPlayers) {
  // The lookup goes by the first byte of a record; a 9 stands for a player who is not known here.
  Stub(addr::PlayerList_FindByRef, [this](vela::PPCContext& x, uint8_t*) {
    x.r3.u64 = U8(x.r4.u32) == 9 ? 0 : 0x40B00000u + U8(x.r4.u32);
  });
  // The length of the wait is a constant in guest memory: clock 8 plus 3 gives the deadline 11.
  PutFloat(0x82000CF4u, 3.0f);
  PutTag(7);
  PutWordBlob(3);
  // Three records of 80 bytes, in agreement with the count 3 queued before them.
  std::vector<uint8_t> records(240, 0);
  records[0] = 1;
  records[80] = 9;
  records[160] = 4;
  PutBytesBlob(records);
  // The command expects its tag to be taken off already, and starts reading at the count.
  Run(addr::LobbyMsg_GetTag, {kQueue});
  Run(addr::Lobby_CmdPlayerList);
  EXPECT_EQ(State(), 7u);
  EXPECT_EQ(Float(ls::kDeadline), 11.0f);
  // The unknown player is left out and the list closes up: the addresses for 1 and 4 are
  // neighbours, with no empty entry between them.
  EXPECT_EQ(U32(0x847F7264u), 2u);
  EXPECT_EQ(U32(0x847F7268u), 0x40B00001u);
  EXPECT_EQ(U32(0x847F726Cu), 0x40B00004u);
  EXPECT_TRUE(Held().empty());
}

TEST_F(SessionsTest, RemotePlayersConnected) {
  constexpr uint32_t kSlot = 0x40C00000u;
  Stub(addr::Lobby_FirstPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x40D00000u; });
  Stub(addr::Lobby_NextPlayer, [](vela::PPCContext& x, uint8_t*) {
    // Three players at 0x40D00000, 0x40D00100 and 0x40D00200, after which the walk ends with 0.
    x.r3.u64 = x.r3.u32 < 0x40D00200u ? x.r3.u32 + 0x100 : 0;
  });
  Stub(addr::LobbyPlayer_AddressIsLocal, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == 0x40D00000u; });
  Stub(addr::LobbyPlayer_FindSlot, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = kSlot + (x.r3.u32 & 0xF00); });
  // The first player is local and its slot is never marked connected, so the answer 1 shows that
  // local players are passed over.
  PutU32(kSlot + 0x100 + 2512, 5);
  PutU32(kSlot + 0x200 + 2512, 5);
  PutFloat(ls::kDeadline, 100.0f);
  EXPECT_EQ(Run(addr::Lobby_RemotePlayersConnected), 1u);
  PutU32(kSlot + 0x200 + 2512, 4);
  EXPECT_EQ(Run(addr::Lobby_RemotePlayersConnected), 0u);
  // The deadline is now behind the clock at 8, and the wait ends although one player is not
  // connected.
  PutFloat(ls::kDeadline, 1.0f);
  EXPECT_EQ(Run(addr::Lobby_RemotePlayersConnected), 1u);
}

// A whole start of a session through the per-frame update, the offline console and a console that reports a
// failure later.
TEST_F(SessionsTest, AStartedSessionCompletesThroughTheUpdate) {
  for (const uint32_t a : {addr::Live_PollSigninChanges, addr::Lobby_PollNotifications,
                           addr::Lobby_PollUserNotifications, addr::Lobby_OnSessionStarted}) {
    Stub(a);
  }
  PutU8(ls::kInitialised, 1);
  PutU8(ls::kFirstStep, 1);
  PutU32(ls::kRequest + 32, addr::Lobby_NullCallback);
  PutU32(ls::kFlags, 0x01);
  PutTag(9);
  // Starting and collecting take separate updates, even when the console has finished before the
  // first one returns.
  RunF(addr::Lobby_Update, 0.1);  // dispatched: the offline console completed the start at once
  EXPECT_EQ(State(), 9u);
  RunF(addr::Lobby_Update, 0.1);  // collected and finished
  ASSERT_EQ(CallsTo(addr::Lobby_OnSessionStarted).size(), 1u);
  EXPECT_EQ(U32(ls::kExtendedError), 0u);
  // The service's failure arrives later as the console's error code.
  ClearCalls();
  // The stubbed completion does not bring the lobby back to idle as the real one does, so the test
  // does it before queuing another start.
  PutU32(ls::kState, 0);
  Stub(addr::XSessionStart, [this](vela::PPCContext& x, uint8_t*) {
    // The third argument is the overlapped block. While its first word is 997, the update leaves
    // the request open and the state as it is.
    PutU32(x.r5.u32, 997);
    x.r3.u64 = 997;
  });
  PutTag(9);
  RunF(addr::Lobby_Update, 0.1);
  RunF(addr::Lobby_Update, 0.1);
  EXPECT_TRUE(CallsTo(addr::Lobby_OnSessionStarted).empty());
  PutU32(kOverlapped + 24, 0x80155115u);
  // 1627 is the system's general failure code. The precise reason is the extended error at offset
  // 24, and this is the value the completion gets to see.
  PutU32(kOverlapped, 1627);
  RunF(addr::Lobby_Update, 0.1);
  ASSERT_EQ(CallsTo(addr::Lobby_OnSessionStarted).size(), 1u);
  EXPECT_EQ(U32(ls::kExtendedError), 0x80155115u);
}

}  // namespace
