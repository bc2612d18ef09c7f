// The lobby's system notifications: the listener drained each step, the lobby's reaction to each
// notification, the local user records' turn, and the sign-in countdown.
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "guest/network/lobby/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;

// kStart holds the float that the sign-in countdown starts from. A negative value in kCountdown
// means that no countdown is running.
constexpr uint32_t kInitialised = 0x847D45EFu, kListener = 0x847D49A0u, kLiveStatus = 0x847D49A4u,
                   kLinkState = 0x847D49A8u, kCountdown = 0x83A4E9CCu, kStart = 0x82004A50u;

// Runs the guest's own lobby routines with the routines they call stubbed, so a test judges a
// notification by the recorded calls, their registers and the words left in guest memory.
class LobbyNotificationsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_lobby);
    PutFloat(kStart, 2.0f);
    PutFloat(kCountdown, -1.0f);
    // On entry r3 is the user index, and the answer replaces it. The shift binds tighter than the
    // mask: with signed_in_ at 0b0100, index 2 gives 1 and the other three give 0.
    Stub(addr::Console_XamUserGetSigninState,
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = signed_in_ >> c.r3.u32 & 1; });
    for (const uint32_t a :
         {addr::LocalUsers_ReadProfiles, addr::Lobby_SendMuteLists, addr::RemoteTalker_ForEachActive,
          addr::Lobby_OnInviteAccepted, addr::Live_PollSigninChanges, addr::LocalUsers_OnNotification})
      Stub(a);
    // flags_ is read at call time, so a test can change it between two notifications without
    // stubbing again.
    Stub(addr::Lobby_TestFlagThunk, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (flags_ & c.r3.u32) ? 1 : 0; });
  }
  void Notify(uint32_t routine, uint32_t id, uint32_t parameter, double elapsed) {
    ctx().r3.u64 = id;
    ctx().r4.u64 = parameter;
    ctx().f1.f64 = elapsed;
    CallGuest(routine);
  }
  // Sign-in queries are left out, so the expected lists hold just the reactions, in call order.
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> t;
    for (const auto& c : Calls())
      if (c.target != addr::Console_XamUserGetSigninState) t.push_back(c.target);
    return t;
  }
  uint32_t signed_in_ = 0, flags_ = 0;
};

TEST_F(LobbyNotificationsTest, EachNotificationHasItsReaction) {
  Notify(addr::Lobby_OnSystemNotification, 14, 0x5, 0.1);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::LocalUsers_ReadProfiles, addr::Lobby_SendMuteLists}));
  EXPECT_EQ(Calls()[0].r3(), 0x5u);
  ClearCalls();
  Notify(addr::Lobby_OnSystemNotification, 17, 0, 0.1);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::RemoteTalker_ForEachActive, addr::Lobby_SendMuteLists}));
  ClearCalls();
  Notify(addr::Lobby_OnSystemNotification, 0x02000002u, 3, 0.1);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Lobby_OnInviteAccepted}));
  EXPECT_EQ(Calls()[0].r3(), 3u);
  Notify(addr::Lobby_OnSystemNotification, 0x02000001u, 0x80151005u, 0.1);
  EXPECT_EQ(U32(kLiveStatus), 0x80151005u);
  Notify(addr::Lobby_OnSystemNotification, 0x02000003u, 7, 0.1);
  EXPECT_EQ(U32(kLinkState), 7u);
  ClearCalls();
  const auto before = Snapshot();
  // The countdown is idle at -1 here, so even the elapsed 0.1 must not be taken from it.
  for (const uint32_t id : {9u, 11u, 0x0A000003u, 0x12345u}) Notify(addr::Lobby_OnSystemNotification, id, 1, 0.1);
  EXPECT_TRUE(Calls().empty());
  // The excluded 0x1000 bytes below the stack top are where the routine's own frames are written.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(LobbyNotificationsTest, ASignInChangeWithEveryoneOutCountsDownFromTheStart) {
  Notify(addr::Lobby_OnSystemNotification, 10, 0, 0.5);
  EXPECT_FLOAT_EQ(Float(kCountdown), 1.5f);  // started at 2.0, then this notification's 0.5
  EXPECT_TRUE(CallsTo(addr::Live_PollSigninChanges).empty());
  // Id 9 is no sign-in change, yet its elapsed time counts too: 1.5 - 1.0 leaves 0.5, so there is
  // no poll yet. The next one takes the countdown below zero, which polls once.
  Notify(addr::Lobby_OnSystemNotification, 9, 0, 1.0);
  EXPECT_TRUE(CallsTo(addr::Live_PollSigninChanges).empty());
  Notify(addr::Lobby_OnSystemNotification, 9, 0, 1.0);
  EXPECT_EQ(CallsTo(addr::Live_PollSigninChanges).size(), 1u);
  EXPECT_LT(Float(kCountdown), 0.0f);
  // Idle again: later notifications leave it and poll nothing.
  const float idle = Float(kCountdown);
  // The comparison below is exact because an idle countdown must not be touched at all, even by a
  // full second.
  Notify(addr::Lobby_OnSystemNotification, 9, 0, 1.0);
  EXPECT_EQ(Float(kCountdown), idle);
  EXPECT_EQ(CallsTo(addr::Live_PollSigninChanges).size(), 1u);
}

TEST_F(LobbyNotificationsTest, ASignInChangeWithAUserSignedInPollsAtOnce) {
  signed_in_ = 0b0100;
  Notify(addr::Lobby_OnSystemNotification, 10, 0, 0.016);
  EXPECT_EQ(CallsTo(addr::Live_PollSigninChanges).size(), 1u);
  // An ascending scan that stopped at the signed-in user, index 2, would make three queries and
  // fail here.
  EXPECT_EQ(CallsTo(addr::Console_XamUserGetSigninState).size(), 4u);
}

TEST_F(LobbyNotificationsTest, TheLobbyReactsOnlyOnceInitialisedAndThenTheLocalUsers) {
  const auto before = Snapshot();
  // Id 10 would start the countdown if it got through, so the unchanged memory shows that the
  // notification was dropped.
  Notify(addr::Lobby_HandleNotification, 10, 0, 0.5);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
  PutU8(kInitialised, 1);
  Notify(addr::Lobby_HandleNotification, 14, 2, 0.25);
  // With flags_ at 0 the list ends at the flag test: the lobby reacts first, then bit 0x800
  // decides whether the local users get the notification.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::LocalUsers_ReadProfiles, addr::Lobby_SendMuteLists,
                                              addr::Lobby_TestFlagThunk}));
  EXPECT_EQ(CallsTo(addr::Lobby_TestFlagThunk)[0].r3(), 0x800u);
  ClearCalls();
  flags_ = 0x800;
  Notify(addr::Lobby_HandleNotification, 14, 2, 0.25);
  const auto users = CallsTo(addr::LocalUsers_OnNotification);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].r3(), 14u);
  EXPECT_EQ(users[0].r4(), 2u);
  // 0.25 is exact in binary, so equality holds even if the value passes through single precision.
  EXPECT_EQ(users[0].f[0], 0.25);
}

TEST_F(LobbyNotificationsTest, ThePollDrainsTheListenerIntoTheLobbysHandler) {
  std::deque<std::pair<uint32_t, uint32_t>> queue = {{14, 1}, {0x02000001u, 0x001510F0u}};
  // Plays the listener: the id goes to the address in r5 and the parameter to the one in r6. An
  // answer of 1 means one was taken, and 0 ends the drain.
  Stub(addr::XNotifyGetNext, [&queue](vela::PPCContext& c, uint8_t* b) {
    if (queue.empty()) {
      c.r3.u64 = 0;
      return;
    }
    vela::Store32(b, c.r5.u32, queue.front().first);
    vela::Store32(b, c.r6.u32, queue.front().second);
    queue.pop_front();
    c.r3.u64 = 1;
  });
  // Both a zero handle and an all-ones handle count as no listener, so the queue must not be
  // asked.
  for (const uint32_t none : {0u, 0xFFFFFFFFu}) {
    PutU32(kListener, none);
    ctx().f1.f64 = 0.1;
    CallGuest(addr::Lobby_PollNotifications);
    EXPECT_TRUE(Calls().empty());
  }
  PutU32(kListener, 0x1234);
  ctx().f1.f64 = 0.1;
  CallGuest(addr::Lobby_PollNotifications);
  const auto gets = CallsTo(addr::XNotifyGetNext);
  // Two notifications and the empty answer that stops the loop make three calls.
  ASSERT_EQ(gets.size(), 3u);
  EXPECT_EQ(gets[0].r3(), 0x1234u);
  EXPECT_EQ(gets[0].r4(), 0u);
  // kInitialised is not set in this test, so the poll's reactions must not depend on it, unlike
  // those of Lobby_HandleNotification.
  EXPECT_EQ(CallsTo(addr::LocalUsers_ReadProfiles).at(0).r3(), 1u);
  EXPECT_EQ(U32(kLiveStatus), 0x001510F0u);
}

}  // namespace
