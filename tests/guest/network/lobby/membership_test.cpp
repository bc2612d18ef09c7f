// Joining users to the session, probing an invite's host, the end of the probes, the online check and the
// queueing of a session search.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

constexpr uint32_t kResults = 0x40F10000u;

class MembershipTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    PutU32(ls::kSession, 0x77);
    PutU32(ls::kCurrentUser, 2);
    PutFloat(ls::kClock, 10.0f);
  }
};

TEST_F(MembershipTest, UsersAndPlayersJoinThroughTheConsolesJoinCalls) {
  Run(addr::Lobby_JoinLocalUser, {1});
  EXPECT_EQ(State(), 0u);  // not in a session
  EXPECT_EQ(U8(ls::kRequest), 0u);
  PutU32(ls::kFlags, 1);
  Stub(addr::XSessionJoinLocal, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 997; });
  Stub(addr::XSessionJoinRemote, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 997; });
  Run(addr::Lobby_JoinLocalUser, {1});
  EXPECT_EQ(State(), 4u);
  const auto local = CallsTo(addr::XSessionJoinLocal)[0];
  EXPECT_EQ(local.r3(), 0x77u);
  EXPECT_EQ(local.r4(), 1u);
  EXPECT_EQ(local.r5(), 0x847D4634u);
  EXPECT_EQ(U32(0x847D4634u), 2u);
  EXPECT_EQ(local.r6(), 0x847D4654u);
  EXPECT_EQ(U32(0x847D4654u), 1u);
  EXPECT_EQ(uint32_t(local.r[4]), ls::kRequest + 4);
  Run(addr::Lobby_JoinRemotePlayer, {0x0009000A000B000Cull, 0});
  EXPECT_EQ(State(), 5u);
  const auto remote = CallsTo(addr::XSessionJoinRemote)[0];
  EXPECT_EQ(remote.r5(), 0x847D4678u);
  EXPECT_EQ(U64(0x847D4678u), 0x0009000A000B000Cull);
  EXPECT_EQ(U32(0x847D4654u), 0u);
  // A call that does not run on leaves state 0 and the record busy until polled.
  Stub(addr::XSessionJoinLocal, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 5; });
  PutU32(ls::kState, 0);
  Run(addr::Lobby_JoinLocalUser, {0});
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(U8(ls::kRequest), 1u);
}

TEST_F(MembershipTest, TheOfflineConsoleAcceptsAJoinAtOnce) {
  PutU32(ls::kFlags, 1);
  Run(addr::Lobby_JoinRemotePlayer, {0x55, 1});
  EXPECT_EQ(State(), 5u);
  EXPECT_EQ(U32(ls::kRequest + 4), 0u);
}

TEST_F(MembershipTest, TheInvitesHostIsProbed) {
  Stub(addr::XNetQosLookup);
  PutFloat(0x82000CF4u, 4.0f);
  Run(addr::Lobby_StartQosLookup);
  const auto lookup = CallsTo(addr::XNetQosLookup);
  ASSERT_EQ(lookup.size(), 1u);
  EXPECT_EQ(lookup[0].r3(), 1u);
  EXPECT_EQ(lookup[0].r4(), 0x847F6E40u);
  EXPECT_EQ(lookup[0].r5(), 0x847F6E68u);
  EXPECT_EQ(lookup[0].r6(), 0x847F6E90u);
  EXPECT_EQ(U32(0x847F6E40u), 0x847F6E0Cu);
  EXPECT_EQ(U32(0x847F6E68u), 0x847F6E04u);
  EXPECT_EQ(U32(0x847F6E90u), 0x847F6E30u);
  // The twelfth argument, on the caller's stack: the results word.
  EXPECT_EQ(U32(uint32_t(ctx().r1.u64) - 0x70 + 0x54 + 8 * 3), 0x847F6EB8u);
  EXPECT_EQ(State(), 26u);
  EXPECT_EQ(Float(ls::kDeadline), 14.0f);
  // The offline console reaches nobody: no results, so the probes are finished at once.
  InstallTable(guest::routine_lists::console_kernel);
  Run(addr::Lobby_StartQosLookup);
  EXPECT_EQ(U32(0x847F6EB8u), 0u);
  EXPECT_EQ(Run(addr::Lobby_QosProbesDone), 1u);
}

TEST_F(MembershipTest, ProbesEndEarlyOnlyInTheLastPartOfTheWait) {
  PutU32(0x847F6EB8u, kResults);
  PutFloat(0x82004B80u, 2.0f);
  PutU32(kResults, 2);
  PutU32(kResults + 4, 1);
  PutU8(kResults + 8, 0x01);
  PutU8(kResults + 32, 0x09);
  struct Case {
    float deadline;
    uint32_t pending;
    uint8_t second;
    uint32_t done;
  };
  const Case cases[] = {
      {20.0f, 1, 0x09, 0},  // well before the deadline
      {11.0f, 1, 0x09, 1},  // in the last part, one completed with data
      {11.0f, 1, 0x01, 0},  // completed without data does not count
      {11.0f, 0, 0x01, 1},  // nothing pending
      {9.0f, 1, 0x01, 1},   // deadline passed
  };
  for (const Case& c : cases) {
    PutFloat(ls::kDeadline, c.deadline);
    PutU32(kResults + 4, c.pending);
    PutU8(kResults + 32, c.second);
    EXPECT_EQ(Run(addr::Lobby_QosProbesDone), c.done) << c.deadline << " " << int(c.second);
  }
  PutU32(0x847F6EB8u, 0);
  EXPECT_EQ(Run(addr::Lobby_QosProbesDone), 1u);
}

TEST_F(MembershipTest, TheOnlineCheck) {
  constexpr uint32_t kContext = 0x40F20000u;
  PutU32(0x847D2408u, kContext);
  uint32_t waiting = 1;
  Stub(addr::NetContext_WaitTitleAddress, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = waiting; });
  EXPECT_EQ(Run(addr::Lobby_CheckOnline), 8u);
  EXPECT_EQ(CallsTo(addr::NetContext_WaitTitleAddress)[0].r3(), kContext);
  waiting = 0;
  PutU32(kContext + 420, 0x7F);
  EXPECT_EQ(Run(addr::Lobby_CheckOnline), 9u);
  PutU32(kContext + 420, 0x80);
  EXPECT_EQ(Run(addr::Lobby_CheckOnline), 0u);
}

TEST_F(MembershipTest, ASearchIsQueuedWithItsProperties) {
  PutU32(kScratch + 4, kScratch + 0x40);
  PutU8(kScratch + 8, 1);
  PutU32(kScratch + 0x40, 0x10008000u);
  EXPECT_EQ(Run(addr::Lobby_RequestSessionSearch, {3, 1, kScratch}), 5u);
  EXPECT_TRUE(Held().empty());
  PutU8(ls::kOpen, 1);
  for (const auto& [type, second] : {std::pair{1u, 0u}, {0u, 1u}, {2u, 1u}}) {
    Run(addr::LobbyMsg_Reset, {kQueue});
    EXPECT_EQ(Run(addr::Lobby_RequestSessionSearch, {3, type, kScratch}), 0u);
    EXPECT_EQ(Held(), Concat({TagBytes(24), WordBlob(3), WordBlob(second)}));
  }
  EXPECT_EQ(Flags(), 0x400u);
  EXPECT_EQ(U8(0x847F7230u + 8), 1u);
  EXPECT_EQ(U32(0x847F70B0u), 0x10008000u);
  // Seventeen properties are not copied; the request is still queued.
  PutU8(kScratch + 8, 17);
  Run(addr::LobbyMsg_Reset, {kQueue});
  EXPECT_EQ(Run(addr::Lobby_RequestSessionSearch, {3, 1, kScratch}), 0u);
  EXPECT_EQ(U8(0x847F7230u + 8), 1u);
  EXPECT_FALSE(Held().empty());
}

}  // namespace
