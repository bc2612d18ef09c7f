// The two ways an online fight is kept in step: the game's own synchronisation, whose section start and
// presentation gate are the guest routines, and the port's rollback, whose hooks stand in front of them. Outside
// the port's player match the hooks let the game's routines answer; in it, the game's start does not run and a
// re-simulated frame is kept silent.
#include <gtest/gtest.h>

#include "guest/network/sync/routines.h"
#include "guest/network/sync/sync.h"
#include "src/netplay_hook/fight_runtime.h"
#include "src/netplay_hook/netplay_hooks.h"
#include "src/netplay_hook/netplay_traits.h"
#include "src/netplay_hook/thread_flags.h"
#include "tests/src/netplay_hook/stand_in_session.h"
#include "tests/support/guest_fixture.h"

namespace pugil::netplay::game_sync_path_test {
namespace {

using Traits = Base013Netplay;
namespace ns = guest::net_sync;
namespace addr = guest::addr;

constexpr uint32_t kSend = 0x82FE6000u, kEvent = 0x82FE6010u, kRing = 0x40100000u, kPlayer = 0x40200000u;

class GameSyncPathTest : public testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    CurrentThreadFlags() = {};
    InstallTable(guest::routine_lists::network_sync);
    for (const uint32_t a : {addr::AdditiveRandom_Seed, addr::Timer_LapSeconds, kEvent, addr::LobbyPlayer_GetSlot}) Stub(a);
    Stub(addr::LobbyPlayer_Byte56, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(kSend, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    PutU32(ns::kRingSize, 4);
    PutU32(ns::kRingBase, kRing);
    PutU32(ns::kSendRoutine, kSend);
    PutU32(ns::kEventRoutine, kEvent);
    PutU32(ns::kLocalPlayer, kPlayer);
    PutU8(Traits::kGameModeByte, 3);
  }
  void TearDown() override {
    CurrentThreadFlags() = {};
    ProcessSecretLock().locked = false;
    GuestTest::TearDown();
  }
  void StartSection() { runtime_.NetSyncStart(ctx(), base(), &guest::NetSync_Begin); }
  uint32_t Gate() {
    NetplayResimSkip(ctx(), base(), &guest::NetMatch_PresentationGate);
    return ctx().r3.u32;
  }

  FightRuntime runtime_{TakeoverImageOf<Traits>()};
  testing_support::StandInSession session_;
};

TEST_F(GameSyncPathTest, OutsideThePortsMatchTheGamesOwnSynchronisationStarts) {
  ASSERT_EQ(Traits::kOnlineMatchFlag, ns::kRunning);
  StartSection();
  EXPECT_EQ(U8(ns::kRunning), 1);
  EXPECT_EQ(CallsTo(kSend).size(), 1u);  // the ready message
  EXPECT_EQ(U8(ns::kGeneration), 1);
  // During the game's own match the gate answers from its present-this-step byte.
  EXPECT_EQ(Gate(), 0u);
  PutU8(ns::kPresent, 1);
  EXPECT_EQ(Gate(), 1u);
}

TEST_F(GameSyncPathTest, InThePortsMatchTheGamesStartDoesNotRunAndReRunFramesAreSilent) {
  runtime_.AttachSession(&session_, true, 9);
  StartSection();
  EXPECT_EQ(U8(ns::kRunning), 0);
  EXPECT_TRUE(CallsTo(kSend).empty());
  EXPECT_EQ(U8(ns::kGeneration), 0);
  // With the game's match not running the gate lets everything through, except a rollback re-run.
  EXPECT_EQ(Gate(), 1u);
  CurrentThreadFlags().resimulating = true;
  EXPECT_EQ(Gate(), 0u);
}

}  // namespace
}  // namespace pugil::netplay::game_sync_path_test
