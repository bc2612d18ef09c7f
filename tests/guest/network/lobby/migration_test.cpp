// The leave and join completions and host migration.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// Runs the guest's leave, join and host migration routines directly against prepared lobby words,
// with event posting and the host-lost routine stubbed so that their calls are recorded. Each test
// sets the session, state, clock or error word, runs one routine, then reads the state word and
// the recorded calls. Fatal() turns the recorded Lobby_LeaveOnError calls into a list of signed
// codes, so one comparison covers both the code and the number of calls.
class MigrationTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    Stub(addr::Lobby_PostEvent);
    Stub(addr::Lobby_OnHostLost);
  }
  std::vector<int32_t> Fatal() const {
    std::vector<int32_t> out;
    for (const auto& c : CallsTo(addr::Lobby_LeaveOnError)) out.push_back(int32_t(c.r3()));
    return out;
  }
};

// Every case starts in state 12 and must end in state 0, whether the operation worked or failed.
// The extended error word supplies the result: 0 is success, 5 a failure.
TEST_F(MigrationTest, TheCompletionsOfTheLeavesAndTheJoin) {
  struct Case {
    uint32_t routine, error;
    bool delete_queued;
    std::vector<int32_t> fatal;
    bool posts;
  };
  const Case cases[] = {
      {addr::Lobby_OnLeaveLocalDone, 0, false, {}, true},
      {addr::Lobby_OnLeaveLocalDone, 5, false, {-2000}, false},
      {addr::Lobby_OnLeaveLocalDone, 5, true, {}, false},
      {addr::Lobby_OnLeaveRemoteDone, 0, false, {}, false},
      {addr::Lobby_OnLeaveRemoteDone, 5, false, {-2000}, false},
      {addr::Lobby_OnJoinRemoteDone, 0, false, {}, false},
      {addr::Lobby_OnJoinRemoteDone, 5, false, {-1998}, false},
  };
  for (const Case& c : cases) {
    ClearCalls();
    Run(addr::LobbyMsg_Reset, {kQueue});
    // A queued request 14 makes a failed local leave harmless: the same error 5 that gives -2000
    // without it now reports nothing.
    if (c.delete_queued) PutTag(14);
    PutU32(ls::kExtendedError, c.error);
    PutU32(ls::kState, 12);
    Run(c.routine);
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(Fatal(), c.fatal);
    ASSERT_EQ(CallsTo(addr::Lobby_PostEvent).size(), c.posts ? 1u : 0u);
    if (c.posts) EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 2u);
  }
}

TEST_F(MigrationTest, TheSessionMigratesToItsNewHost) {
  // 997 is ERROR_IO_PENDING, so the routine treats the call as started and leaves the request busy
  // in state 34.
  Stub(addr::XSessionMigrateHost, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 997; });
  PutU32(ls::kSession, 0x66);
  PutU32(ls::kCurrentUser, 3);
  for (uint32_t i = 0; i < 60; ++i) {
    // Source and destination get different patterns, so clearing the 60 bytes and copying them can
    // each be told from leaving them untouched.
    PutU8(0x847F728Cu + i, uint8_t(0xA0 + i));
    PutU8(0x847D8DCCu + i, 0x11);
  }
  // This console is the new host: its user and a cleared session information.
  PutU32(ls::kSession + 4, 0);
  Run(addr::Lobby_CmdMigrateHost);
  auto migrate = CallsTo(addr::XSessionMigrateHost);
  ASSERT_EQ(migrate.size(), 1u);
  EXPECT_EQ(migrate[0].r3(), 0x66u);
  EXPECT_EQ(migrate[0].r4(), 3u);
  EXPECT_EQ(migrate[0].r5(), 0x847D8DCCu);
  EXPECT_EQ(migrate[0].r6(), ls::kRequest + 4);
  EXPECT_EQ(Bytes(0x847D8DCCu, 60), std::vector<uint8_t>(60, 0));
  EXPECT_EQ(State(), 34u);
  EXPECT_EQ(U8(ls::kRequest), 1u);
  // Another console is: user 254 and the announced information.
  ClearCalls();
  PutU32(ls::kSession + 4, 1);
  Run(addr::Lobby_CmdMigrateHost);
  migrate = CallsTo(addr::XSessionMigrateHost);
  EXPECT_EQ(migrate[0].r4(), 254u);
  EXPECT_EQ(Bytes(0x847D8DCCu, 60), Bytes(0x847F728Cu, 60));
  // A refusal or no session is fatal.
  Stub(addr::XSessionMigrateHost, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 5; });
  ClearCalls();
  // The earlier runs left state 34, so it is reset to show that a refused call does not enter it.
  PutU32(ls::kState, 0);
  Run(addr::Lobby_CmdMigrateHost);
  EXPECT_EQ(Fatal(), (std::vector<int32_t>{-1997}));
  EXPECT_EQ(State(), 0u);
  ClearCalls();
  PutU32(ls::kSession, 0xFFFFFFFFu);
  Run(addr::Lobby_CmdMigrateHost);
  EXPECT_EQ(Fatal(), (std::vector<int32_t>{-1997}));
  EXPECT_TRUE(CallsTo(addr::XSessionMigrateHost).empty());
}

// XSessionMigrateHost is not stubbed here. The result word is already 0 on return, yet the state
// still becomes 34, as it does for a pending call.
TEST_F(MigrationTest, TheOfflineConsoleCompletesTheMigrationAtOnce) {
  PutU32(ls::kSession, 0x66);
  Run(addr::Lobby_CmdMigrateHost);
  EXPECT_EQ(State(), 34u);
  EXPECT_EQ(U32(ls::kRequest + 4), 0u);
  EXPECT_TRUE(Fatal().empty());
}

TEST_F(MigrationTest, TheWaitForTheNewHost) {
  uint32_t first = 0x40C10000u, slot = 0x40C20000u;
  // The stubs capture by reference, so assigning first or slot later in the test changes their
  // next answer.
  Stub(addr::PlayerList_First, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = first; });
  Stub(addr::LobbyPlayer_FindSlot, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = slot; });
  PutFloat(ls::kClock, 10.0f);
  PutFloat(0x82000CF4u, 5.0f);
  PutFloat(ls::kDeadline, 20.0f);
  PutU8(ls::kMigrationByte, 1);
  EXPECT_EQ(Run(addr::Lobby_StepMigration), 0u);
  PutU8(ls::kMigrationByte, 0);
  EXPECT_EQ(Run(addr::Lobby_StepMigration), 1u);
  PutU8(ls::kMigrationByte, 1);
  PutFloat(ls::kDeadline, 9.0f);
  EXPECT_EQ(Run(addr::Lobby_StepMigration), 1u);
  // A new host without a connection is lost too and the wait is extended.
  slot = 0;
  PutFloat(ls::kDeadline, 20.0f);
  EXPECT_EQ(Run(addr::Lobby_StepMigration), 0u);
  EXPECT_EQ(CallsTo(addr::Lobby_OnHostLost)[0].r3(), first);
  // The new deadline counts from the clock, not from the old deadline: 10 + 5 = 15.
  EXPECT_EQ(Float(ls::kDeadline), 15.0f);
  // With no player left to become host the wait ends with 1 and the fatal code -2000.
  first = 0;
  EXPECT_EQ(Run(addr::Lobby_StepMigration), 1u);
  EXPECT_EQ(Fatal(), (std::vector<int32_t>{-2000}));
}

}  // namespace
