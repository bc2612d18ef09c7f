// The lobby's asynchronous request record: prepared, polled while the console call runs and once it is done,
// cancelled at its deadline; the per-frame update; and the events posted to the game, with the quick match's
// automatic join and search.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// The record is 44 bytes: a busy byte at 0, the 28-byte block handed to the console at 4, the
// completion callback at 32, and the result length and extended error at 36 and 40.
constexpr uint32_t kRecord = ls::kRequest, kOverlapped = ls::kRequest + 4;
constexpr uint32_t kCallback = 0x82330000u, kHandler = 0x82340000u;

// Installs stubs for the completion callback and the game's event handler, so that a test can see
// whether each was called and with what.
class AsyncRequestTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    PutU32(kRecord + 32, kCallback);
    Stub(kCallback);
    PutU32(ls::kEventHandler, kHandler);
    Stub(kHandler);
  }
  // Answers for the join and search stubs of the quick-match test. The stubs read them at each
  // call, so a case can change them without new stubs.
  uint32_t join_answer_ = 0, search_answer_ = 0;
  // Brings the record to the state of a started call, with the block filled as the console would
  // fill it. Preparing must come first, because it clears the block and would wipe these values.
  void Busy(uint32_t status, uint32_t length, uint32_t extended) {
    Run(addr::Lobby_PrepareOverlapped, {kRecord});
    PutU32(kOverlapped, status);
    PutU32(kOverlapped + 4, length);
    PutU32(kOverlapped + 24, extended);
  }
};

TEST_F(AsyncRequestTest, PreparingClearsTheBlockAndMarksTheRecordBusy) {
  // Filling every byte with 0xEE tells fields that are cleared from fields that are left alone.
  for (uint32_t i = 0; i < 44; ++i) PutU8(kRecord + i, 0xEE);
  // The callback is set again after the fill because it must survive the preparation.
  PutU32(kRecord + 32, kCallback);
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::Lobby_PrepareOverlapped, {kRecord}), kOverlapped);
  EXPECT_EQ(U8(kRecord), 1u);
  EXPECT_EQ(Bytes(kOverlapped, 28), std::vector<uint8_t>(28, 0));
  EXPECT_EQ(U32(kRecord + 32), kCallback);
  EXPECT_EQ(U32(kRecord + 36), 0u);
  EXPECT_EQ(U32(kRecord + 40), 996u);
  EXPECT_TRUE(before.ChangesOutside({{kRecord, 44}}).empty());
  // The static initialisation of the record leaves the result words.
  Run(addr::LobbyRequest_Init, {kRecord});
  // Unlike the preparation, the initialisation marks the record idle and also removes the
  // callback. A test that calls it must install the callback again.
  EXPECT_EQ(U8(kRecord), 0u);
  EXPECT_EQ(U32(kRecord + 32), 0u);
  EXPECT_EQ(U32(kRecord + 40), 996u);
}

TEST_F(AsyncRequestTest, PollingCollectsOnlyAFinishedCall) {
  // Status 997 means that the call is still running: the poll writes nothing and reports nothing.
  Busy(997, 0, 0);
  auto before = Snapshot();
  Run(addr::Lobby_PollOverlapped, {kRecord});
  EXPECT_TRUE(Written(before).empty());
  EXPECT_TRUE(CallsTo(kCallback).empty());
  struct Case {
    uint32_t status, length, extended;
  };
  // Success and failure are collected alike. The busy mark is cleared, the length and the extended
  // error are stored in the record, and both go to the callback.
  for (const Case& c : {Case{0, 3, 0}, Case{1627, 0, 0x80155101u}}) {
    ClearCalls();
    Busy(c.status, c.length, c.extended);
    Run(addr::Lobby_PollOverlapped, {kRecord});
    EXPECT_EQ(U8(kRecord), 0u);
    EXPECT_EQ(U32(kRecord + 36), c.length);
    EXPECT_EQ(U32(kRecord + 40), c.extended);
    ASSERT_EQ(CallsTo(kCallback).size(), 1u);
    EXPECT_EQ(CallsTo(kCallback)[0].r3(), c.length);
    EXPECT_EQ(CallsTo(kCallback)[0].r4(), c.extended);
  }
  // An idle record is left alone.
  before = Snapshot();
  // The loop has left the record idle, so a second poll must not report the same result again.
  ClearCalls();
  Run(addr::Lobby_PollOverlapped, {kRecord});
  EXPECT_TRUE(Written(before).empty());
  EXPECT_TRUE(CallsTo(kCallback).empty());
}

TEST_F(AsyncRequestTest, ACancelledCallReportsMinusOneTwice) {
  Busy(997, 0, 0);
  // A cancelled call is finished in the record at once, without a later poll: the block is cleared
  // and the callback runs with -1 for both values.
  Run(addr::Lobby_CancelOverlapped, {kRecord, 0});
  EXPECT_EQ(U8(kRecord), 0u);
  EXPECT_EQ(Bytes(kOverlapped, 28), std::vector<uint8_t>(28, 0));
  ASSERT_EQ(CallsTo(kCallback).size(), 1u);
  EXPECT_EQ(CallsTo(kCallback)[0].r3(), 0xFFFFFFFFu);
  EXPECT_EQ(CallsTo(kCallback)[0].r4(), 0xFFFFFFFFu);
  // The failure goes only to the callback; this word still has the value that the preparation gave
  // it.
  EXPECT_EQ(U32(kRecord + 40), 996u);  // the completion handler sees the failure
  // A console that refuses the cancellation leaves the record busy.
  ClearCalls();
  Busy(997, 0, 0);
  // Any answer other than success means the console may still write to the block, so the record
  // must not be released or reused.
  Stub(addr::Console_XCancelOverlapped, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 5; });
  Run(addr::Lobby_CancelOverlapped, {kRecord, 0});
  EXPECT_EQ(U8(kRecord), 1u);
  EXPECT_TRUE(CallsTo(kCallback).empty());
}

TEST_F(AsyncRequestTest, TheDoneTestCancelsOnlyAtASetDeadline) {
  struct Case {
    bool busy;
    float deadline, clock;
    uint32_t done;
    bool cancelled;
  };
  const Case cases[] = {
      {false, 5.0f, 1.0f, 1, false},            // idle: the deadline is not consulted
      {true, kNoDeadlineValue, 1e9f, 0, false},  // no deadline: never done however old
      {true, 5.0f, 4.0f, 0, false},
      {true, 5.0f, 6.0f, 1, true},
  };
  for (const Case& c : cases) {
    ClearCalls();
    // Every case starts from an idle record. Since this also clears the callback, the callback is
    // put back before Busy.
    Run(addr::LobbyRequest_Init, {kRecord});
    PutU32(kRecord + 32, kCallback);
    if (c.busy) Busy(997, 0, 0);
    PutFloat(ls::kDeadline, c.deadline);
    PutFloat(ls::kClock, c.clock);
    EXPECT_EQ(Run(addr::Lobby_AsyncDone), c.done);
    // Only the last case, with the clock at 6 past the deadline of 5, cancels; the callback then
    // runs once and the request counts as done.
    EXPECT_EQ(CallsTo(kCallback).size(), c.cancelled ? 1u : 0u);
    EXPECT_EQ(U8(kRecord), c.busy && !c.cancelled ? 1u : 0u);
  }
}

TEST_F(AsyncRequestTest, TheCompletionCallbackLogsAndSessionLostCodesPostEvent26) {
  Run(addr::Lobby_NetLogCallback, {0xFFFFFFFFu, 0xFFFFFFFFu});
  Run(addr::Lobby_NetLogCallback, {3, 0});
  ASSERT_EQ(CallsTo(addr::NetPrintf).size(), 2u);
  // The pair of -1 values from a cancelled call selects its own message. Other results use the
  // second message with the length as its argument.
  EXPECT_EQ(CallsTo(addr::NetPrintf)[0].r3(), 0x820204D8u);
  EXPECT_EQ(CallsTo(addr::NetPrintf)[1].r3(), 0x820204F8u);
  EXPECT_EQ(CallsTo(addr::NetPrintf)[1].r4(), 3u);
  for (const uint32_t code : {0x80155101u, 0x80155115u, 0x8015511Eu, 0x80159002u, 0x80155102u, 0u}) {
    ClearCalls();
    Run(addr::Lobby_CheckSessionLost, {code});
    // Of these codes only 0x80155102 and 0 do not mean a lost session; 0x80155101, its direct
    // neighbour, does.
    const bool lost = code != 0x80155102u && code != 0;
    ASSERT_EQ(CallsTo(kHandler).size(), lost ? 1u : 0u) << std::hex << code;
    if (lost) EXPECT_EQ(CallsTo(kHandler)[0].r3(), 26u);
  }
  // Event 29 is read from the table. 30 and 0xFFFFFFFF get the fallback name, so an index passed
  // as -1 does not read before the table.
  PutU32(0x83A4E9D0u + 4 * 29, 0x82000070u);
  PutU32(0x820219D0u, 0x82000080u);
  EXPECT_EQ(Run(addr::Lobby_EventName, {29}), 0x82000070u);
  EXPECT_EQ(Run(addr::Lobby_EventName, {30}), 0x82000080u);
  EXPECT_EQ(Run(addr::Lobby_EventName, {0xFFFFFFFFu}), 0x82000080u);
}

// Adds stubs for everything the per-frame update calls, so the tests check the order of its steps,
// when it stops early and what happens to the clock.
class LobbyUpdateTest : public AsyncRequestTest {
 protected:
  void SetUp() override {
    AsyncRequestTest::SetUp();
    for (const uint32_t a : {addr::Live_PollSigninChanges, addr::Lobby_PollNotifications, addr::Lobby_StepStateMachine,
                             addr::Live_CheckConnectionStatus, addr::Lobby_OnSessionEndedA,
                             addr::Lobby_OnSessionEndedB}) {
      Stub(a);
    }
    // The lambda reads the member when it is called, so a test can change the answer after SetUp.
    Stub(addr::Lobby_PollUserNotifications, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = user_answer_; });
    Stub(addr::LocalUser_GetRecord, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x847F8A00u; });
    Stub(addr::Console_XamUserGetSigninState, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = signed_in_; });
    PutU8(ls::kInitialised, 1);
    PutFloat(ls::kClock, 2.0f);
  }
  uint32_t user_answer_ = 0;
  uint32_t signed_in_ = 1;
};

TEST_F(LobbyUpdateTest, BeforeTheInitialisationNothingRuns) {
  PutU8(ls::kInitialised, 0);
  const auto before = Snapshot();
  EXPECT_EQ(RunF(addr::Lobby_Update, 0.5), 0u);
  EXPECT_TRUE(Calls().empty());
  // Nothing written means that the clock does not advance either.
  EXPECT_TRUE(Written(before).empty());
}

TEST_F(LobbyUpdateTest, TheFirstUpdateRefreshesTheUsersThenPollsCollectsStepsAndAdvancesTheClock) {
  EXPECT_EQ(RunF(addr::Lobby_Update, 0.5), 0u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Live_PollSigninChanges, addr::Lobby_PollNotifications,
                                              addr::Lobby_PollUserNotifications, addr::Lobby_StepStateMachine}));
  // The elapsed time of the frame is passed on to the notification poll.
  EXPECT_EQ(Calls()[1].f[0], 0.5);
  // This byte marks the first update as done; the second update below therefore leaves out the
  // sign-in poll.
  EXPECT_EQ(U8(ls::kFirstStep), 1u);
  // 2.0 + 0.5, and after the next update 2.75. These values are exact in binary, so comparing for
  // equality works.
  EXPECT_EQ(Float(ls::kClock), 2.5f);
  ClearCalls();
  RunF(addr::Lobby_Update, 0.25);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Lobby_PollNotifications, addr::Lobby_PollUserNotifications,
                                              addr::Lobby_StepStateMachine}));
  EXPECT_EQ(Float(ls::kClock), 2.75f);
}

TEST_F(LobbyUpdateTest, AUserNotificationAnswerWithBit8StopsTheUpdate) {
  PutU8(ls::kFirstStep, 1);
  user_answer_ = 8;
  // The update returns 3 and leaves before the state machine and the clock, so this frame adds no
  // time.
  EXPECT_EQ(RunF(addr::Lobby_Update, 0.5), 3u);
  EXPECT_TRUE(CallsTo(addr::Lobby_StepStateMachine).empty());
  EXPECT_EQ(Float(ls::kClock), 2.0f);
}

TEST_F(LobbyUpdateTest, ALostLiveConnectionEndsTheSessionOnce) {
  PutU8(ls::kFirstStep, 1);
  Stub(addr::Live_CheckConnectionStatus, [this](vela::PPCContext& x, uint8_t*) {
    // The check reports its status code through the pointer in its first argument and returns 1.
    // The same code must reach the function that ends the session.
    PutU32(x.r3.u32, 0x8015190Eu);
    x.r3.u64 = 1;
  });
  struct Case {
    bool open, stats;
    uint32_t flags, signed_in;
    bool checked, ended;
  };
  // The check runs when a session is open or statistics are on, unless flag 0x8 is set, as in
  // 0x20E. In 0x246 flag 0x40 is already there, so the loss is not handled a second time.
  const Case cases[] = {
      {true, false, 0x206, 1, true, true},    {false, true, 0x206, 0, true, true},
      {true, true, 0x246, 1, true, false},    {false, false, 0x206, 1, false, false},
      {true, false, 0x20E, 1, false, false},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutU8(ls::kOpen, c.open);
    PutU8(ls::kStatsEnabled, c.stats);
    PutU32(ls::kFlags, c.flags);
    // A nonzero start value makes the reset by the check visible.
    PutU32(ls::kLiveStatus, 3);
    signed_in_ = c.signed_in;
    RunF(addr::Lobby_Update, 0.0);
    const auto check = CallsTo(addr::Live_CheckConnectionStatus);
    ASSERT_EQ(check.size(), c.checked ? 1u : 0u);
    if (!c.checked) continue;
    EXPECT_EQ(check[0].r4(), 0x847F8A00u);
    EXPECT_EQ(check[0].r5(), c.signed_in ? 0u : 1u);
    // The status word is cleared even when the session was already marked as ended.
    EXPECT_EQ(U32(ls::kLiveStatus), 0u);
    EXPECT_EQ(CallsTo(addr::Lobby_OnSessionEndedB).size(), c.ended && c.open ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Lobby_OnSessionEndedA).size(), c.ended && c.stats ? 1u : 0u);
    if (c.ended) {
      // For 0x206 this leaves 0x40: the session flags are gone and the mark that prevents a repeat
      // is set.
      EXPECT_EQ(Flags(), (c.flags | 0x40) & ~0x206u);
      const auto ended = c.open ? CallsTo(addr::Lobby_OnSessionEndedB) : CallsTo(addr::Lobby_OnSessionEndedA);
      EXPECT_EQ(ended[0].r3(), 0x8015190Eu);
    }
  }
}

TEST_F(AsyncRequestTest, EventsReachTheGameAndAQuickMatchJoinsOrSearchesAgain) {
  Stub(addr::Lobby_JoinSearchResult, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = join_answer_; });
  Stub(addr::Lobby_SearchSessions, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = search_answer_; });
  PutU32(ls::kQuickSearchA, 11);
  PutU32(ls::kQuickSearchB, 12);
  // The quick match may go on searching until this time. The case at 31.0 is past it and gives up
  // without another search.
  PutFloat(ls::kQuickDeadline, 30.0f);
  struct Case {
    uint32_t event, results;
    float clock;
    uint32_t join, search;
    std::vector<uint32_t> calls;
    uint32_t posted;  // event the handler got, or ~0 for none
    bool quick_after;
  };
  const uint32_t none = ~0u;
  // Event 0 reports a finished search. With results the quick match joins, and with none it
  // searches again, without telling the game. If either call fails, the game gets event 20 and the
  // quick match ends. Event 21 also ends it but is passed on unchanged, and event 3 is passed on
  // while it continues.
  const Case cases[] = {
      {0, 3, 1.0f, 0, 0, {addr::Lobby_JoinSearchResult}, none, true},
      {0, 3, 1.0f, 8, 0, {addr::Lobby_JoinSearchResult, kHandler}, 20, false},
      {0, 0, 1.0f, 0, 0, {addr::Lobby_SearchSessions}, none, true},
      {0, 0, 1.0f, 0, 5, {addr::Lobby_SearchSessions, kHandler}, 20, false},
      {0, 0, 31.0f, 0, 0, {kHandler}, 20, false},
      {21, 0, 1.0f, 0, 0, {kHandler}, 21, false},
      {3, 0, 1.0f, 0, 0, {kHandler}, 3, true},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(ls::kQuickMatch, 1);
    PutU32(ls::kFlags, 0x101);
    // For event 0 the data word is the number of sessions found.
    PutU32(kScratch, c.results);
    PutFloat(ls::kClock, c.clock);
    join_answer_ = c.join;
    search_answer_ = c.search;
    Run(addr::Lobby_PostEvent, {c.event, kScratch});
    EXPECT_EQ(Targets(), c.calls) << c.event << " " << c.results;
    if (c.posted != none) {
      EXPECT_EQ(CallsTo(kHandler)[0].r3(), c.posted);
      // Event 20 comes from the quick match itself and has no data, while passed-on events keep
      // the caller's pointer.
      EXPECT_EQ(CallsTo(kHandler)[0].r4(), c.posted == 20 ? 0u : kScratch);
    }
    EXPECT_EQ(U32(ls::kQuickMatch) != 0, c.quick_after);
    // Giving up also clears flag 0x100. Event 21 ends the quick match but leaves the flags as they
    // were.
    EXPECT_EQ(Flags(), c.posted == 20 ? 0x001u : 0x101u);
    if (c.search == 0 && !CallsTo(addr::Lobby_SearchSessions).empty()) {
      const auto s = CallsTo(addr::Lobby_SearchSessions)[0];
      // The new search must repeat the stored values and write to the quick match's own list.
      EXPECT_EQ(s.r3(), 11u);
      EXPECT_EQ(s.r4(), 12u);
      EXPECT_EQ(s.r5(), ls::kQuickSearchList);
    }
  }
  // Without a quick match every event goes straight to the game; with no handler installed nothing is called.
  ClearCalls();
  // The same event 0 that led to a join or a search above now goes to the handler unchanged.
  PutU32(ls::kQuickMatch, 0);
  Run(addr::Lobby_PostEvent, {0, kScratch});
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kHandler}));
  ClearCalls();
  PutU32(ls::kEventHandler, 0);
  Run(addr::Lobby_PostEvent, {4, 0});
  EXPECT_TRUE(Targets().empty());
}

}  // namespace

namespace {

// Runs the real user notification poll, which the update tests stub, against a listener and a
// queue that the test controls.
class UserNotificationTest : public lobby_machine_test::LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    Stub(addr::Console_XNotifyCreateListener, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = listener_; });
    Stub(addr::XNotifyGetNext, [this](vela::PPCContext& x, uint8_t*) {
      // The stub keeps answering as long as pending_ is set, so a poll that emptied the queue in a
      // loop would never return.
      if (!pending_) {
        x.r3.u64 = 0;
        return;
      }
      PutU32(x.r5.u32, 0x9);
      PutU32(x.r6.u32, 0x2);
      x.r3.u64 = 1;
    });
    Stub(addr::LocalUsers_Refresh);
    // This is the answer that stops Lobby_Update, and the poll must hand it back to its caller.
    Stub(addr::LocalUsers_OnNotification, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x8; });
  }
  uint32_t listener_ = 0x40E10000u;
  bool pending_ = false;
};

TEST_F(UserNotificationTest, TheListenerIsMadeOnceAndOneNotificationIsTakenPerPoll) {
  EXPECT_EQ(RunF(addr::Lobby_PollUserNotifications, 0.5), 0u);
  EXPECT_EQ(U32(ls::kUserListener), 0x40E10000u);
  EXPECT_EQ(CallsTo(addr::Console_XNotifyCreateListener)[0].r3(), 3u);
  // Making the listener also sets this flag and refreshes the local users. The counts further down
  // show that the second poll does neither again.
  EXPECT_EQ(Flags(), 0x800u);
  EXPECT_EQ(CallsTo(addr::LocalUsers_Refresh).size(), 1u);
  pending_ = true;
  EXPECT_EQ(RunF(addr::Lobby_PollUserNotifications, 0.5), 8u);
  const auto handled = CallsTo(addr::LocalUsers_OnNotification);
  ASSERT_EQ(handled.size(), 1u);
  // The identifier and the value that the queue wrote through its two pointers arrive as the first
  // two arguments, with the elapsed time after them.
  EXPECT_EQ(handled[0].r3(), 9u);
  EXPECT_EQ(handled[0].r4(), 2u);
  EXPECT_EQ(handled[0].f[0], 0.5);
  EXPECT_EQ(CallsTo(addr::Console_XNotifyCreateListener).size(), 1u);
  EXPECT_EQ(CallsTo(addr::LocalUsers_Refresh).size(), 1u);
  // No listener to be had: 8, and nothing else.
  PutU32(ls::kUserListener, 0xFFFFFFFFu);
  // The listener word is back at 0xFFFFFFFF, which means not made yet, so the poll tries again. A
  // handle of 0 is a failure, and the queue must not be read with it.
  listener_ = 0;
  ClearCalls();
  EXPECT_EQ(RunF(addr::Lobby_PollUserNotifications, 0.5), 8u);
  EXPECT_TRUE(CallsTo(addr::XNotifyGetNext).empty());
}

}  // namespace
