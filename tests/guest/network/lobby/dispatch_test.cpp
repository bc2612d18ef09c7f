// The lobby's state machine from start to each end: the dispatcher's table of requests (handlers, argument
// blocks, declined requests while a stop bit is set), the step of every state, the session-created
// completion, the waits for the other consoles, and whole requests run through the per-frame update with the
// console's overlapped calls: done, failed with the service's error code, cancelled at the deadline.
#include <algorithm>
#include <map>

#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// Every routine the dispatcher and the step may call, stubbed.
const uint32_t kCallees[] = {
    addr::Lobby_CmdCreateSession, addr::Lobby_SendJoinAnswer, addr::Lobby_JoinLocalUser,
    addr::Lobby_JoinRemotePlayer, addr::Lobby_StartConnectWait, addr::Lobby_StartPeerConnectWait,
    addr::Lobby_StartReadyWait, addr::Lobby_StartSession, addr::Lobby_StartSessionEnd, addr::Lobby_StartInviteUi,
    addr::Lobby_StartLeaveLocal, addr::Lobby_StartRemovePlayer, addr::Lobby_StartSessionDelete,
    addr::NetHost_DropAll, addr::NetHost_Close, addr::Lobby_DropAllPlayers, addr::Lobby_ClearSessionFlags,
    addr::Lobby_QueueSessionTeardown, addr::Lobby_CloseSession, addr::Lobby_StartStatsRead,
    addr::Lobby_StartFriendsEnumeration, addr::Lobby_StartAchievementRead, addr::Lobby_StartAchievementWrite,
    addr::Lobby_RunSessionSearch, addr::Lobby_StartSearchQos, addr::Lobby_StartQosLookup,
    addr::Lobby_StartPeerAnswerWait, addr::Lobby_StartArbitration, addr::Lobby_StartPlayerAnnounce,
    addr::Lobby_StartPlayerRecordsWait, addr::Lobby_AckPlayerRecords, addr::Lobby_StartProfileRead,
    addr::Lobby_StartGamerPicture, addr::Lobby_StartHostMigration, addr::Lobby_StartState35,
    addr::Lobby_SendPlayerList,
    // the step's
    addr::Lobby_AbortState2, addr::Lobby_OnSessionCreated, addr::Lobby_OnLocalJoinDone, addr::Lobby_OnJoinedRemote,
    addr::Lobby_AbortState6, addr::Lobby_WaitState6Done, addr::Lobby_OnConnectWaitDone, addr::Lobby_AbortState7,
    addr::Lobby_PendingPeersConnected, addr::Lobby_OnPeersConnected, addr::Lobby_AbortState8,
    addr::Lobby_AllPeersConnected, addr::Lobby_OnPeersWaitDone, addr::Lobby_OnSessionStarted,
    addr::Lobby_OnSessionEnded, addr::Lobby_FinishState11, addr::Lobby_OnLeftLocal, addr::Lobby_OnLeftRemote,
    addr::Lobby_FinishState14, addr::Lobby_OnStatsRead, addr::Lobby_FinishFriendsEnumeration,
    addr::Lobby_FinishAchievementRead, addr::Lobby_OnAchievementWritten, addr::Lobby_OnSearchDone,
    addr::Lobby_AbortState25, addr::Lobby_QosProbesDone, addr::Lobby_OnSearchQosDone, addr::Lobby_OnHostDataLookup,
    addr::Lobby_AbortState27, addr::Lobby_FinishState27, addr::Lobby_OnArbitrationDone, addr::Lobby_AbortState29,
    addr::Lobby_FinishState29, addr::Lobby_AbortState30, addr::Lobby_FinishState30, addr::Lobby_FinishState32,
    addr::Lobby_FinishGamerPicture, addr::Lobby_OnMigrationDone, addr::Lobby_AbortState35,
    addr::Lobby_MigrationReady, addr::Lobby_OnMigrationWaitDone, addr::Lobby_AsyncDone, addr::Lobby_DeadlinePassed,
};

// Puts a recording stub in place of every routine in kCallees, so a test sees only what the
// dispatcher or the step does by itself. A handler that would normally move the state on does
// nothing here, and a state change seen afterwards therefore comes from the routine under test.
class DispatchTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    for (const uint32_t a : kCallees) {
      // The answer is looked up when the stub is called, not when it is installed, so a test can
      // fill or replace answers_ between two runs. The address is captured by value because the
      // loop variable is gone by then.
      Stub(a, [this, a](vela::PPCContext& x, uint8_t*) {
        const auto it = answers_.find(a);
        x.r3.u64 = it != answers_.end() ? it->second : 0;
      });
    }
    // A known clock makes the deadline predictable: a request dispatched now must get 100 plus
    // kTimeOutValue.
    PutFloat(ls::kClock, 100.0f);
  }
  // What a stub returns in r3, by guest address. An address without an entry returns 0, which the
  // polling routines' callers take as "not done yet".
  std::map<uint32_t, uint32_t> answers_;
};

// One row for each request id: what is queued behind its tag, and what the dispatcher must make of
// it.
struct RequestCase {
  uint32_t id;
  uint32_t handler;
  std::vector<std::vector<uint8_t>> blocks;  // the argument blocks queued behind the tag
  std::vector<uint64_t> args;                // r3, r4 the handler gets (empty: not checked)
  uint32_t state_after;                      // state 0 written after the handler, else ~0 (left as set)
};

// An argument word has the same byte layout in the queue as a tag, so the tag helper builds it.
std::vector<uint8_t> Word(uint32_t v) { return TagBytes(v); }

// Covers ids 2 to 36 except 13 and 15, which have a test of their own: 13 hands over a pointer to
// a record and 15 calls two routines.
TEST_F(DispatchTest, EveryRequestRunsItsHandlerWithItsBlocks) {
  const uint32_t left = ~0u;
  std::vector<uint8_t> record(80, 0x5A);
  const RequestCase cases[] = {
      {2, addr::Lobby_CmdCreateSession, {}, {}, left},
      {3, addr::Lobby_SendJoinAnswer, {}, {0}, left},
      {4, addr::Lobby_JoinLocalUser, {Word(1)}, {1}, left},
      {5, addr::Lobby_JoinRemotePlayer, {{1, 2, 3, 4, 5, 6, 7, 8}, Word(1)}, {0x0102030405060708ull, 1}, left},
      {6, addr::Lobby_StartConnectWait, {}, {}, left},
      {7, addr::Lobby_StartPeerConnectWait, {}, {}, left},
      {8, addr::Lobby_StartReadyWait, {}, {}, left},
      {9, addr::Lobby_StartSession, {}, {}, left},
      {10, addr::Lobby_StartSessionEnd, {}, {}, left},
      {11, addr::Lobby_StartInviteUi, {}, {}, left},
      {12, addr::Lobby_StartLeaveLocal, {}, {}, left},
      {14, addr::Lobby_StartSessionDelete, {}, {}, left},
      {16, addr::Lobby_DropAllPlayers, {}, {}, 0},
      {17, addr::Lobby_ClearSessionFlags, {}, {}, 0},
      {18, addr::Lobby_QueueSessionTeardown, {}, {}, 0},
      {19, addr::Lobby_CloseSession, {}, {}, 0},
      {20, addr::Lobby_StartStatsRead, {}, {}, left},
      {21, addr::Lobby_StartFriendsEnumeration, {}, {}, left},
      {22, addr::Lobby_StartAchievementRead, {Word(3)}, {3}, left},
      {23, addr::Lobby_StartAchievementWrite, {Word(2), Word(0x11)}, {2, 0x11}, left},
      {24, addr::Lobby_RunSessionSearch, {Word(5), Word(6)}, {5, 6}, left},
      {25, addr::Lobby_StartSearchQos, {}, {}, left},
      {26, addr::Lobby_StartQosLookup, {}, {}, left},
      {27, addr::Lobby_StartPeerAnswerWait, {}, {}, left},
      {28, addr::Lobby_StartArbitration, {}, {}, left},
      {29, addr::Lobby_StartPlayerAnnounce, {}, {}, left},
      {30, addr::Lobby_StartPlayerRecordsWait, {}, {}, left},
      {31, addr::Lobby_AckPlayerRecords, {}, {}, left},
      {32, addr::Lobby_StartProfileRead, {Word(4)}, {4}, left},
      {33, addr::Lobby_StartGamerPicture, {Word(2), {1}}, {2, 1}, left},
      {34, addr::Lobby_StartHostMigration, {}, {}, left},
      {35, addr::Lobby_StartState35, {}, {}, left},
      {36, addr::Lobby_SendPlayerList, {}, {0}, left},
  };
  for (const RequestCase& c : cases) {
    // Each row starts from an empty queue, so bytes left behind by a failing row cannot be read as
    // the next row's tag.
    Run(addr::LobbyMsg_Reset, {kQueue});
    ClearCalls();
    PutU32(ls::kState, 0);
    PutTag(c.id);
    for (const auto& b : c.blocks) PutBytesBlob(b);
    PutTag(9);  // the next request stays queued
    ClearCalls();
    PutU32(ls::kState, 77);  // shows whether the dispatcher writes state 0
    Run(addr::Lobby_DispatchRequest);
    const auto targets = Targets();
    // This has to be an ASSERT: with no recorded call, taking element 0 on the next line would
    // read past the end of an empty list.
    ASSERT_EQ(std::count(targets.begin(), targets.end(), c.handler), 1) << c.id;
    const auto call = CallsTo(c.handler)[0];
    // Index 0 is r3 and index 1 is r4. For request 5 the eight queued bytes 1 to 8 arrive in r3 as
    // the single value 0x0102030405060708, most significant byte first, and the word behind them
    // in r4. For request 33 the one-byte block arrives widened in r4.
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(call.r[i], c.args[i]) << c.id << " arg " << i;
    // The handlers are stubs, so a 0 here was written by the dispatcher. It does so after requests
    // 16 to 19, whose handlers finish their work at once; for the other rows the 77 must survive,
    // since their handler chooses the state.
    EXPECT_EQ(State(), c.state_after == left ? 77u : 0u) << c.id;
    // Only the tag of the following request may remain. Taking too few argument bytes would leave
    // some in front of it, and taking too many would eat into it.
    EXPECT_EQ(Held(), TagBytes(9)) << c.id;
    // The deadline is set anew at dispatch, whichever request it is; the waiting states later
    // compare the clock with it.
    EXPECT_EQ(Float(ls::kDeadline), 100.0f + kTimeOutValue);
  }
}

TEST_F(DispatchTest, RemovingAPlayerGetsTheRecordAndClosingTheConnectionsTheTable) {
  std::vector<uint8_t> record(80);
  // Eighty different byte values, so a record copied short, shifted or in the wrong order does not
  // compare equal.
  for (uint32_t i = 0; i < 80; ++i) record[i] = uint8_t(i);
  PutTag(13);
  PutBytesBlob(record);
  ClearCalls();
  Run(addr::Lobby_DispatchRequest);
  const auto remove = CallsTo(addr::Lobby_StartRemovePlayer);
  ASSERT_EQ(remove.size(), 1u);
  // The handler receives the guest address of the record in r3, not its contents, so the
  // comparison reads the 80 bytes from there.
  EXPECT_EQ(Bytes(remove[0].r3(), 80), record);
  PutTag(15);
  ClearCalls();
  // Any state other than 0 would do; it makes the 0 written after request 15 visible.
  PutU32(ls::kState, 5);
  Run(addr::Lobby_DispatchRequest);
  // The order counts: the connections are dropped before the host is closed, and both calls work
  // on the same connection table.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::NetHost_DropAll, addr::NetHost_Close}));
  EXPECT_EQ(CallsTo(addr::NetHost_DropAll)[0].r3(), ls::kConnectionTable);
  EXPECT_EQ(CallsTo(addr::NetHost_Close)[0].r3(), ls::kConnectionTable);
  EXPECT_EQ(State(), 0u);
}

// With a stop bit set a request has one of three fates: it is taken off the queue without effect,
// it is declined and the migration byte is cleared, or it runs as usual because leaving and
// cleaning up still depend on it.
TEST_F(DispatchTest, WhileAStopBitIsSetRequestsAreDroppedIgnoredOrCleared) {
  struct Case {
    uint32_t id;
    std::vector<std::vector<uint8_t>> blocks;
    // runs: a handler is called in spite of the stop bit. clears: the migration byte goes from 1
    // to 0.
    bool runs, clears;
  };
  // Creating, joining and searching are dropped. The migration requests 34 to 36 also clear the
  // byte, so nothing goes on waiting for a migration that will not start. Ending a session,
  // reading achievements and clearing the flags still run.
  const Case cases[] = {
      {2, {}, false, false},           {24, {Word(1), Word(2)}, false, false}, {4, {Word(1)}, false, false},
      {33, {Word(1), {2}}, false, false}, {6, {}, false, false},            {34, {}, false, true},
      {35, {}, false, true},           {36, {}, false, true},                 {10, {}, true, false},
      {22, {Word(1)}, true, false},    {17, {}, true, false},
  };
  // Either bit is enough alone, so the whole table is run once with 0x08 and once with 0x20.
  for (const uint32_t stop : {0x08u, 0x20u}) {
    for (const Case& c : cases) {
      Run(addr::LobbyMsg_Reset, {kQueue});
      PutU32(ls::kFlags, stop);
      PutU8(ls::kMigrationByte, 1);
      PutTag(c.id);
      for (const auto& b : c.blocks) PutBytesBlob(b);
      // A declined request must still take its argument blocks off the queue. If request 24 left
      // its two words behind, the next dispatch would read the first of them, 1, as a request id.
      PutTag(12);
      ClearCalls();
      Run(addr::Lobby_DispatchRequest);
      const auto targets = Targets();
      // Looks for a call to any routine in kCallees, not just the request's own handler, so a
      // declined request that starts something else also fails the row.
      const bool ran = std::any_of(targets.begin(), targets.end(), [&](uint32_t t) {
        return std::find(std::begin(kCallees), std::end(kCallees), t) != std::end(kCallees);
      });
      EXPECT_EQ(ran, c.runs) << c.id;
      EXPECT_EQ(U8(ls::kMigrationByte), c.clears ? 0u : 1u) << c.id;
      EXPECT_EQ(Held(), TagBytes(12)) << c.id;  // the next request is intact
    }
  }
}

// With nothing queued the dispatcher must not write any guest memory at all, neither the state nor
// the deadline. That matters because the update can call it on frames with no request waiting.
TEST_F(DispatchTest, AnEmptyQueueAndUnknownIds) {
  PutU32(ls::kState, 0);
  PutFloat(ls::kDeadline, 3.0f);
  const auto before = Snapshot();
  Run(addr::Lobby_DispatchRequest);
  EXPECT_TRUE(Written(before).empty());
  // 37 is the first id past the last request, 36, and 0xFFFFFFFF is the largest value a tag can
  // hold.
  for (const uint32_t id : {0u, 37u, 0xFFFFFFFFu}) {
    ClearCalls();
    PutU32(ls::kState, 66);
    PutTag(id);
    Run(addr::Lobby_DispatchRequest);
    // Id 0 is taken without touching the state, so 66 stays, while an id above the table ends in
    // state 0.
    EXPECT_EQ(State(), id == 0 ? 66u : 0u) << id;
    EXPECT_TRUE(CallsTo(addr::Lobby_CmdCreateSession).empty());
  }
}

// One situation for a single step: the state, whether a stop bit is set, and what the polled
// routines answer.
struct StepCase {
  uint32_t state;
  bool stop;
  // Replaces answers_ for this row; a routine not named here answers 0.
  std::map<uint32_t, uint32_t> answers;
  std::vector<uint32_t> calls;  // the stubbed routines called, in order
  uint32_t state_after;         // ~0: left as it was
};

// The completions are stubs that leave the state alone, so "same" means the step itself wrote
// nothing and leaves the change to the routine it called.
TEST_F(DispatchTest, EveryStateStepsAsItsTableSays) {
  const uint32_t same = ~0u;
  const uint32_t done = addr::Lobby_AsyncDone, timeout = addr::Lobby_DeadlinePassed;
  // The rows show where states differ. State 2 polls its console call first even when stopping,
  // and only then aborts; states 6, 7 and 8 abort without polling. State 26 ignores the stop bit
  // and waits for its probes. A time-out finishes state 27 normally, but in 29, 30 and 31 it
  // leaves the session through Lobby_LeaveOnError and the step itself writes state 0.
  std::vector<StepCase> cases = {
      {1, false, {}, {}, 0},
      {15, false, {}, {}, 0},
      {37, false, {}, {}, 0},
      {2, false, {{done, 0}}, {done}, same},
      {2, false, {{done, 1}}, {done, addr::Lobby_OnSessionCreated}, same},
      {2, true, {{done, 1}}, {done, addr::Lobby_AbortState2}, same},
      {3, false, {}, {addr::Lobby_SendJoinAnswer}, same},
      {3, true, {}, {addr::Lobby_SendJoinAnswer}, 0},
      {6, true, {}, {addr::Lobby_AbortState6}, same},
      {6, false, {{addr::Lobby_WaitState6Done, 0}}, {addr::Lobby_WaitState6Done}, same},
      {6, false, {{addr::Lobby_WaitState6Done, 1}}, {addr::Lobby_WaitState6Done, addr::Lobby_OnConnectWaitDone}, same},
      {7, false, {{addr::Lobby_PendingPeersConnected, 1}}, {addr::Lobby_PendingPeersConnected, addr::Lobby_OnPeersConnected}, same},
      {7, true, {}, {addr::Lobby_AbortState7}, same},
      {8, false, {{addr::Lobby_AllPeersConnected, 1}}, {addr::Lobby_AllPeersConnected, addr::Lobby_OnPeersWaitDone}, same},
      {8, true, {}, {addr::Lobby_AbortState8}, same},
      {10, false, {{done, 0}}, {done}, same},
      {11, false, {}, {addr::Lobby_FinishState11}, same},
      {14, false, {{done, 1}}, {done, addr::Lobby_FinishState14}, same},
      {16, false, {}, {addr::Lobby_DropAllPlayers}, 0},
      {17, false, {}, {addr::Lobby_ClearSessionFlags}, 0},
      {18, false, {}, {addr::Lobby_QueueSessionTeardown}, 0},
      {19, false, {}, {addr::Lobby_CloseSession}, 0},
      {25, true, {}, {addr::Lobby_AbortState25}, same},
      {25, false, {{addr::Lobby_QosProbesDone, 1}}, {addr::Lobby_QosProbesDone, addr::Lobby_OnSearchQosDone}, same},
      {26, false, {{addr::Lobby_QosProbesDone, 1}}, {addr::Lobby_QosProbesDone, addr::Lobby_OnHostDataLookup}, same},
      {26, true, {{addr::Lobby_QosProbesDone, 0}}, {addr::Lobby_QosProbesDone}, same},
      {27, true, {}, {addr::Lobby_AbortState27}, same},
      {27, false, {{timeout, 0}}, {timeout}, same},
      {27, false, {{timeout, 1}}, {timeout, addr::Lobby_FinishState27}, same},
      {29, true, {}, {addr::Lobby_AbortState29}, same},
      {29, false, {{timeout, 1}}, {timeout, addr::Lobby_LeaveOnError}, 0},
      {30, true, {}, {addr::Lobby_AbortState30}, same},
      {30, false, {{timeout, 1}}, {timeout, addr::Lobby_LeaveOnError}, 0},
      {31, true, {}, {}, 0},
      {31, false, {{timeout, 0}}, {timeout}, same},
      {31, false, {{timeout, 1}}, {timeout, addr::Lobby_LeaveOnError}, 0},
      {35, true, {}, {addr::Lobby_AbortState35}, same},
      {35, false, {{addr::Lobby_MigrationReady, 1}}, {addr::Lobby_MigrationReady, addr::Lobby_OnMigrationWaitDone}, same},
      {36, false, {}, {addr::Lobby_SendPlayerList}, same},
      {36, true, {}, {addr::Lobby_AbortState35, addr::Lobby_SendPlayerList}, same},
  };
  // The states whose step is only "when the console call is done, finish".
  const std::pair<uint32_t, uint32_t> completions[] = {
      {4, addr::Lobby_OnLocalJoinDone},   {5, addr::Lobby_OnJoinedRemote},
      {9, addr::Lobby_OnSessionStarted},  {12, addr::Lobby_OnLeftLocal},
      {13, addr::Lobby_OnLeftRemote},     {20, addr::Lobby_OnStatsRead},
      {21, addr::Lobby_FinishFriendsEnumeration}, {22, addr::Lobby_FinishAchievementRead},
      {23, addr::Lobby_OnAchievementWritten},     {24, addr::Lobby_OnSearchDone},
      {28, addr::Lobby_OnArbitrationDone},        {32, addr::Lobby_FinishState32},
      {33, addr::Lobby_FinishGamerPicture},       {34, addr::Lobby_OnMigrationDone},
  };
  for (const auto& [state, finish] : completions) {
    // Call still pending: the step polls once and does nothing more.
    cases.push_back({state, false, {{done, 0}}, {done}, same});
    // Run with the stop bit set on purpose: once the console call is done these states finish the
    // same way while stopping, so the result is still collected.
    cases.push_back({state, true, {{done, 1}}, {done, finish}, same});
  }
  for (const StepCase& c : cases) {
    ClearCalls();
    answers_ = c.answers;
    PutU32(ls::kState, c.state);
    PutU32(ls::kFlags, c.stop ? 0x20 : 0);
    // With a valid handle states 10 and 14 really wait for the console call; the value 0xFFFFFFFF
    // would let them finish at once.
    PutU32(ls::kSession, 7);  // a session handle
    Run(addr::Lobby_StepStateMachine);
    // Compares the complete list in order, so an extra call or a swapped poll and finish fails as
    // well.
    EXPECT_EQ(Targets(), c.calls) << "state " << c.state << (c.stop ? " stopping" : "");
    EXPECT_EQ(State(), c.state_after == same ? c.state : 0u) << "state " << c.state;
  }
}

// States 27, 29, 30 and 31 each watch a word that is set once the other consoles have responded.
// When it is set the state ends without the deadline having passed.
TEST_F(DispatchTest, WaitsOnPeerWordsAndSessionsWithoutAHandle) {
  struct Case {
    uint32_t state, word;
    uint32_t finish;  // 0: state 0
  };
  const Case cases[] = {{27, ls::kAllAnswered, addr::Lobby_FinishState27},
                        {29, ls::kAllAcknowledged, addr::Lobby_FinishState29},
                        {30, ls::kPlayerRecordsIn, addr::Lobby_FinishState30},
                        {31, ls::kRoundStarted, 0}};
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(c.word, 1);
    PutU32(ls::kState, c.state);
    // Without this a stop bit would send states 27, 29 and 30 to their abort routines before the
    // word is looked at.
    PutU32(ls::kFlags, 0);
    Run(addr::Lobby_StepStateMachine);
    if (c.finish != 0) {
      EXPECT_EQ(CallsTo(c.finish).size(), 1u) << c.state;
    } else {
      // State 31 has no finish routine; the step writes state 0 itself.
      EXPECT_EQ(State(), 0u);
    }
    EXPECT_TRUE(CallsTo(addr::Lobby_LeaveOnError).empty());
    // Cleared again so that no row depends on a word set by an earlier one.
    PutU32(c.word, 0);
  }
  // States 10 and 14 end without waiting when there is no session handle.
  for (const auto& [state, finish] : {std::pair{10u, addr::Lobby_OnSessionEnded}, {14u, addr::Lobby_FinishState14}}) {
    ClearCalls();
    // The console call is reported as still pending. The finish routine can then only be reached
    // by the step noticing the missing handle.
    answers_ = {{addr::Lobby_AsyncDone, 0}};
    PutU32(ls::kSession, 0xFFFFFFFFu);
    PutU32(ls::kState, state);
    Run(addr::Lobby_StepStateMachine);
    EXPECT_EQ(CallsTo(finish).size(), 1u);
  }
}

// Creation ends in one of four ways: stopped meanwhile, failed, hosting, or joining as a client.
TEST_F(DispatchTest, TheSessionCreatedCompletion) {
  // Replaces the stub from SetUp with the real routine, while the routines it calls remain stubs.
  Install(addr::Lobby_OnSessionCreated, guest::Lobby_OnSessionCreated);
  for (const uint32_t a : {addr::Lobby_CheckSessionLost, addr::Lobby_PostEvent, addr::Lobby_LeaveOrClear,
                           addr::Lobby_StartVoiceAndFlags, addr::Lobby_BeginClientJoin, addr::Lobby_BeginHosting}) {
    Stub(a);
  }
  struct Case {
    uint32_t flags, error, role;
    std::vector<uint32_t> calls;
    uint32_t flags_after;
  };
  // In the first row 0x108 contains the stop bit 0x08, so nothing is called and the flags stay. On
  // an error 0x100 is cleared, giving 0; LeaveOrClear is a stub here, so the completion clears it
  // itself. On success 0x100 stays, and the role word decides between hosting (0) and joining (2).
  const Case cases[] = {
      {0x108, 0, 0, {}, 0x108},
      {0x100, 0x80155101u, 0, {addr::Lobby_CheckSessionLost, addr::Lobby_PostEvent, addr::Lobby_LeaveOrClear}, 0},
      {0x100, 0, 0, {addr::Lobby_StartVoiceAndFlags, addr::Lobby_BeginHosting}, 0x100},
      {0x100, 0, 2, {addr::Lobby_StartVoiceAndFlags, addr::Lobby_BeginClientJoin}, 0x100},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(ls::kState, 2);
    PutU32(ls::kFlags, c.flags);
    PutU32(ls::kExtendedError, c.error);
    PutU32(ls::kSession + 4, c.role);
    Run(addr::Lobby_OnSessionCreated);
    EXPECT_EQ(Targets(), c.calls);
    // State 2 ends in all four cases, even when stopped or failed; otherwise the machine would
    // stay in it.
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(Flags(), c.flags_after);
    if (c.error != 0) {
      // The error is passed on unchanged, and the event posted for a failed creation is 21 with 0
      // as its argument.
      EXPECT_EQ(CallsTo(addr::Lobby_CheckSessionLost)[0].r3(), c.error);
      EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 21u);
      EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r4(), 0u);
    }
  }
}

// Whole requests through the per-frame update: the handler starts a console call through the request record
// (as the session hooks answer: 997, completed later by the console), the update collects it and the step
// finishes it.
class LobbyRunTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    // The real polling routines replace the stubs, so the overlapped record and the clock now
    // decide when a call is done or late, not answers_.
    Install(addr::Lobby_AsyncDone, guest::Lobby_AsyncDone);
    Install(addr::Lobby_DeadlinePassed, guest::Lobby_DeadlinePassed);
    for (const uint32_t a : {addr::Live_PollSigninChanges, addr::Lobby_PollNotifications,
                             addr::Lobby_PollUserNotifications}) {
      Stub(a);
    }
    PutU8(ls::kInitialised, 1);
    PutU8(ls::kFirstStep, 1);
    PutU32(ls::kRequest + 32, addr::Lobby_NetLogCallback);
    // The start handler of request 9: begins the record, the console answers pending, state 9.
    Stub(addr::Lobby_StartSession, [this](vela::PPCContext&, uint8_t*) {
      const uint32_t overlapped = Run(addr::Lobby_PrepareOverlapped, {ls::kRequest});
      // 997 is the system's "I/O pending" code. As long as it stands in the first word of the
      // overlapped block the call counts as running.
      PutU32(overlapped, 997);
      PutU32(ls::kState, 9);
    });
    Stub(addr::Lobby_OnSessionStarted, [this](vela::PPCContext&, uint8_t*) {
      // Keeps the error as it is at the moment of completion, because the record is reused and may
      // hold something else by the time the test looks.
      finished_error_ = U32(ls::kExtendedError);
      PutU32(ls::kState, 0);
    });
  }
  // Plays the console finishing a call. The overlapped block starts 4 bytes into the request
  // record: its first word is the result, replacing the 997, and the extended error lies 24 bytes
  // further on.
  void Complete(uint32_t result, uint32_t extended) {
    PutU32(ls::kRequest + 4 + 24, extended);
    PutU32(ls::kRequest + 4, result);
  }
  // Starts with a value none of these tests expects, so a finished_error_ of 0 proves that the
  // completion ran and saw success.
  uint32_t finished_error_ = 0xAAAAAAAAu;
};

TEST_F(LobbyRunTest, ARequestStartsWaitsAndFinishesWhenTheConsoleCallCompletes) {
  PutTag(9);
  RunF(addr::Lobby_Update, 0.1);
  EXPECT_EQ(State(), 9u);
  // The first byte of the record is 1 while a call is outstanding and returns to 0 once the update
  // has collected it.
  EXPECT_EQ(U8(ls::kRequest), 1u);
  // Further frames with the call still pending must neither finish the request nor start it again.
  for (int frame = 0; frame < 3; ++frame) RunF(addr::Lobby_Update, 0.1);
  EXPECT_EQ(State(), 9u);
  EXPECT_TRUE(CallsTo(addr::Lobby_OnSessionStarted).empty());
  Complete(0, 0);
  RunF(addr::Lobby_Update, 0.1);
  EXPECT_EQ(CallsTo(addr::Lobby_OnSessionStarted).size(), 1u);
  EXPECT_EQ(finished_error_, 0u);
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(U8(ls::kRequest), 0u);
}

TEST_F(LobbyRunTest, AServiceFailureReachesTheCompletionAsTheConsoleErrorCode) {
  PutTag(9);
  RunF(addr::Lobby_Update, 0.1);
  // 1627 is only the general "function failed" code. The completion must see the service's own
  // code from the extended error instead.
  Complete(1627, 0x80155115u);
  RunF(addr::Lobby_Update, 0.1);
  EXPECT_EQ(finished_error_, 0x80155115u);
  EXPECT_EQ(U32(ls::kRequestResult), 0u);
}

TEST_F(LobbyRunTest, ACallThatNeverCompletesIsCancelledAtTheDeadline) {
  PutTag(9);
  RunF(addr::Lobby_Update, 1.0);
  // The deadline is the clock at the dispatch plus the request time-out.
  const int frames = int(kTimeOutValue) + 2;
  // One second passes per frame, so the loop reaches the deadline with two frames to spare. The
  // limit turns a request that is never cancelled into a failed ASSERT below, not an endless loop.
  for (int frame = 0; frame < frames && CallsTo(addr::Lobby_OnSessionStarted).empty(); ++frame) {
    RunF(addr::Lobby_Update, 1.0);
  }
  ASSERT_EQ(CallsTo(addr::Lobby_OnSessionStarted).size(), 1u);
  EXPECT_EQ(finished_error_, 996u);  // the extended error the start wrote: a failure
  EXPECT_EQ(U32(ls::kRequest + 4), 0u);
  // The cancel must not come early: the clock began at 100 and has to have covered the full
  // time-out.
  EXPECT_GE(Float(ls::kClock), 100.0f + kTimeOutValue);
}

TEST_F(LobbyRunTest, AStopBitDropsQueuedSearchesAndTheTeardownRunsItsRequestsInOrder) {
  PutU32(ls::kFlags, 0x01);
  PutTag(24);
  PutWordBlob(1);
  PutWordBlob(2);
  PutTag(17);
  PutTag(18);
  // Requests 17 and 18 run their real routines here, because the teardown's own requests are
  // queued by the second one.
  Install(addr::Lobby_ClearSessionFlags, guest::Lobby_ClearSessionFlags);
  Install(addr::Lobby_QueueSessionTeardown, guest::Lobby_QueueSessionTeardown);
  // 0x01 stands for being in a session and 0x20 is a stop bit, so the search queued first must be
  // dropped together with its two words, while 17 and 18 still run.
  PutU32(ls::kFlags, 0x21);  // leaving
  for (int frame = 0; frame < 8; ++frame) RunF(addr::Lobby_Update, 0.1);
  EXPECT_TRUE(CallsTo(addr::Lobby_RunSessionSearch).empty());
  std::vector<uint32_t> order;
  // Keeps only the four teardown routines and ignores other calls in between. They belong to
  // requests 12, 14, 15 and 19, which this test never queues itself. A routine called twice would
  // show up twice and fail the comparison.
  for (const auto& c : Calls()) {
    for (const uint32_t t : {addr::Lobby_StartLeaveLocal, addr::Lobby_StartSessionDelete, addr::NetHost_DropAll,
                             addr::Lobby_CloseSession}) {
      if (c.target == t) order.push_back(t);
    }
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{addr::Lobby_StartLeaveLocal, addr::Lobby_StartSessionDelete,
                                          addr::NetHost_DropAll, addr::Lobby_CloseSession}));
  EXPECT_EQ(Flags() & 0x08u, 0x08u);  // set by request 17 while in a session
}

}  // namespace
