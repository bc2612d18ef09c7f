/*
 * Follows console notifications from broadcast to their effects in the guest. A broadcast reaches
 * the listener, and the pump reads it, queues it while the lobby is not ready, and later hands
 * queued entries to the lobby one per call. The pump also reacts itself to id 9, the system UI
 * flag, and id 10, a sign-in change that leads to a check of the users. Push, pop, count and pump
 * share the ring indices and the record flag, which creating the listener resets.
 */
#include "tests/guest/platform/services/platform_fixture.h"

namespace {

using pugil::testing::PlatformTest;

constexpr uint32_t kCreateListener = 0x839C42B8;
constexpr uint32_t kSigninState = 0x839C34D0;
constexpr uint32_t kLobbyTestFlag = 0x8241E5D0;
constexpr uint32_t kLobbyHandle = 0x82425D48;
constexpr uint32_t kLobbyClose = 0x82422D80;
constexpr uint32_t kLobbyClearSession = 0x82420A40;
constexpr uint32_t kSetError = 0x823EAEE8;

// The ring runs up to the record flag, 0x800 bytes further on: 256 entries of 8 bytes, an id and a
// parameter.
constexpr uint32_t kQueue = 0x83E384E8;
constexpr uint32_t kRecordFlag = 0x83E38CE8;
constexpr uint32_t kWriteIndex = 0x83E38CEC;
constexpr uint32_t kReadIndex = 0x83E38CF0;
constexpr uint32_t kSystemUiFlag = 0x83E37F7F;
// Seconds left before the sign-in check runs; the pump takes its elapsed time off this.
constexpr uint32_t kRecheckTimer = 0x83A388B8;
constexpr uint32_t kActiveUser = 0x83A38770;
constexpr uint32_t kSecondUser = 0x83A38628;
constexpr uint32_t kPlayers = 0x83A37C08;
constexpr uint32_t kUserRecords = 0x83C31DD8;
constexpr uint32_t kUserTable = 0x83C31F78;
constexpr uint32_t kGameMode = 0x83CA294F;
constexpr uint32_t kListener = 0xF0001000;

class NotificationTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    PutFloat(0x82000AA0, 0.0f);  // Z
    PutFloat(0x82000A30, 1.0f);  // L
    Stub(kCreateListener, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kListener; });
    // The lambda reads lobby_ready_ at call time, so a test can make the lobby ready between two
    // pumps.
    Stub(kLobbyTestFlag, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = lobby_ready_ ? 1 : 0; });
    Stub(kLobbyHandle);
    Stub(kLobbyClose);
    Stub(kLobbyClearSession);
    Stub(kSetError);
    Stub(kSigninState, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = signed_in_[c.r3.u32 & 3]; });
    // Creation calls the stubbed listener routine, so it has to come after the stubs. The host
    // then registers the same handle and area mask, and the log is cleared so that tests see only
    // their own calls.
    CallGuest(guest::addr::NotifyListener_Create);
    guest::console::AddNotificationListener(kListener, 0xED);
    ClearCalls();
  }
  // Puts an entry straight into the ring, bypassing the listener and the pump.
  void Push(uint32_t id, uint32_t parameter) {
    ctx().r3.u64 = id;
    ctx().r4.u64 = parameter;
    CallGuest(guest::addr::NotifyQueue_Push);
  }
  uint32_t Count() {
    CallGuest(guest::addr::NotifyQueue_Count);
    return ctx().r3.u32;
  }
  // The guest takes a float argument in f1 as a double, so elapsed is widened here.
  void Pump(float elapsed) {
    ctx().f1.f64 = elapsed;
    CallGuest(guest::addr::NotificationPump);
  }
  bool lobby_ready_ = false;
  uint32_t signed_in_[4] = {1, 1, 0, 0};
};

TEST_F(NotificationTest, CreateAsksForTheAreasAndResetsTheQueue) {
  EXPECT_EQ(U32(0x83A388B4), kListener);
  EXPECT_EQ(U8(kRecordFlag), 1u);
  // The entry is there to be discarded: the second creation must bring the count back to 0.
  Push(5, 6);
  CallGuest(guest::addr::NotifyListener_Create);
  EXPECT_EQ(CallsTo(kCreateListener).at(0).r3(), 0xEDu);
  EXPECT_EQ(Count(), 0u);
  Stub(0x839C4160);
  CallGuest(guest::addr::NotifyListener_Close);
  EXPECT_EQ(CallsTo(0x839C4160).at(0).r3(), kListener);
}

TEST_F(NotificationTest, IdenticalNotificationsInARowAreQueuedOnce) {
  Push(10, 1);
  Push(10, 1);
  EXPECT_EQ(Count(), 1u);
  // A new entry is compared only with the last one queued, so the 9 in between lets the second 10
  // in.
  Push(9, 1);
  Push(10, 1);
  EXPECT_EQ(Count(), 3u) << "the same one after a different one is queued again";
  const uint32_t id = 0x83000000, parameter = 0x83000004;
  std::vector<std::pair<uint32_t, uint32_t>> popped;
  for (;;) {
    ctx().r3.u64 = id;
    ctx().r4.u64 = parameter;
    CallGuest(guest::addr::NotifyQueue_Pop);
    // Pop returns 0 when it has written an entry through the two addresses, and nonzero when the
    // ring is empty.
    if (ctx().r3.u32 != 0) break;
    popped.emplace_back(U32(id), U32(parameter));
  }
  EXPECT_EQ(popped, (std::vector<std::pair<uint32_t, uint32_t>>{{10, 1}, {9, 1}, {10, 1}}));
  ctx().r3.u64 = 0;
  ctx().r4.u64 = 0;
  CallGuest(guest::addr::NotifyQueue_Pop);
  EXPECT_EQ(ctx().r3.u32, 1u) << "empty";
}

TEST_F(NotificationTest, CountWrapsAndAFullRingStopsRecordingAndReadsEmpty) {
  PutU32(kWriteIndex, 3);
  PutU32(kReadIndex, 250);
  // The count is write minus read modulo 256: 3 - 250 + 256 = 9.
  EXPECT_EQ(Count(), 9u);
  PutU32(kWriteIndex, 0);
  PutU32(kReadIndex, 0);
  // The ids differ from one push to the next, so none is dropped as a repeat.
  for (uint32_t i = 0; i < 255; ++i) Push(100 + i, i);
  EXPECT_EQ(Count(), 255u);
  EXPECT_EQ(U8(kRecordFlag), 1u);
  // The 256th entry brings the write index round to 0, equal to the read index. That also looks
  // like an empty ring, so recording is switched off.
  Push(1, 1);
  EXPECT_EQ(U32(kWriteIndex), 0u);
  EXPECT_EQ(U8(kRecordFlag), 0u) << "the ring is full";
  EXPECT_EQ(Count(), 0u) << "a full ring counts as empty";
}

TEST_F(NotificationTest, QueuedWhileTheLobbyIsNotReadyThenDeliveredOnePerCall) {
  guest::console::BroadcastNotification(0x11, 1);
  guest::console::BroadcastNotification(0x12, 2);
  Pump(0.1f);
  EXPECT_TRUE(CallsTo(kLobbyHandle).empty());
  EXPECT_EQ(Count(), 2u);
  EXPECT_EQ(CallsTo(kLobbyTestFlag).at(0).r3(), 2048u);

  lobby_ready_ = true;
  // The ready lobby gets the oldest entry together with this call's elapsed time, and recording
  // stops.
  Pump(0.25f);
  ASSERT_EQ(CallsTo(kLobbyHandle).size(), 1u);
  EXPECT_EQ(CallsTo(kLobbyHandle)[0].r3(), 0x11u);
  EXPECT_EQ(CallsTo(kLobbyHandle)[0].r4(), 1u);
  EXPECT_FLOAT_EQ(float(CallsTo(kLobbyHandle)[0].f[0]), 0.25f);
  EXPECT_EQ(U8(kRecordFlag), 0u);
  guest::console::BroadcastNotification(0x13, 3);  // not recorded while the lobby takes them
  Pump(0.25f);
  // The pump before this delivered 0x12 and emptied the ring, so this one has nothing left to hand
  // over.
  Pump(0.25f);
  ASSERT_EQ(CallsTo(kLobbyHandle).size(), 2u);
  EXPECT_EQ(CallsTo(kLobbyHandle)[1].r3(), 0x12u);
}

TEST_F(NotificationTest, SystemUiNotificationSetsTheFlag) {
  const struct {
    uint32_t parameter;
    // The value 0x80000000 shows that any nonzero parameter sets the flag, not just 1 or a
    // positive number. The zeros between prove that it is cleared again.
    uint8_t flag;
  } cases[] = {{1, 1}, {0, 0}, {0x80000000u, 1}, {0, 0}};
  for (const auto& c : cases) {
    guest::console::BroadcastNotification(9, c.parameter);
    Pump(0.0f);
    EXPECT_EQ(U8(kSystemUiFlag), c.flag) << c.parameter;
  }
}

TEST_F(NotificationTest, NothingHappensWhileExitIsRequested) {
  PutU8(0x8480BC94, 1);
  guest::console::BroadcastNotification(9, 1);
  // The snapshot is taken after the broadcast, so a difference could come only from the pump.
  auto snap = Snapshot();
  Pump(0.1f);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snap.Changes().empty());
}

class SignOutTest : public NotificationTest {
 protected:
  void SetUp() override {
    NotificationTest::SetUp();
    PutU32(kActiveUser, 0);
    PutU32(kSecondUser, 1);
    // The player words hold user indices: player 1 is user 0 and player 2 is user 1; 0xFFFFFFFF
    // means no user.
    PutWords(kPlayers, {0, 1});
    for (uint32_t i = 0; i < 4; ++i) {
      // Nonzero markers for the four users, so that a cleared record can be told from one left
      // alone. The records are 100 bytes apart, and the table has a byte and a word per user.
      PutU32(kUserRecords + 100 * i, 0x1000 + i);
      PutU8(kUserTable + 344 + i, 1);
      PutU32(kUserTable + 348 + 4 * i, 0x2000 + i);
    }
  }
};

TEST_F(SignOutTest, SomeoneStillSignedInRunsTheCheckOnTheSameCall) {
  signed_in_[1] = 0;  // player 2 (user 1) signed out; the active user 0 is still in
  guest::console::BroadcastNotification(10, 0);
  // User 0 is still signed in, so the check does not wait for a countdown.
  Pump(0.016f);
  EXPECT_EQ(U32(kPlayers), 0u);
  EXPECT_EQ(U32(kPlayers + 4), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kSecondUser), 0u) << "the second user word falls back to the active user";
  EXPECT_EQ(U32(kUserRecords + 100), 0u);
  EXPECT_EQ(U8(kUserTable + 345), 0u);
  EXPECT_EQ(U32(kUserTable + 352), 0u);
  // Users 2 and 3 were never signed in: their records are cleared too.
  EXPECT_EQ(U32(kUserRecords + 200), 0u);
  EXPECT_EQ(U32(kUserRecords), 0x1000u);
  ASSERT_EQ(CallsTo(kSetError).size(), 1u);
  EXPECT_EQ(CallsTo(kSetError)[0].r3(), 12u);
  EXPECT_EQ(CallsTo(kSetError)[0].r4(), 300u);
  EXPECT_TRUE(CallsTo(kLobbyClose).empty());

  ClearCalls();
  Pump(0.016f);
  EXPECT_TRUE(CallsTo(kSetError).empty()) << "the check runs once per sign-in change";
}

TEST_F(SignOutTest, LosingTheActiveUserEndsTheSessionAndLeavesThePlayerWords) {
  signed_in_[0] = 0;
  signed_in_[1] = 0;
  signed_in_[2] = 1;  // someone is still signed in, so the check runs at once
  PutU32(kSecondUser, 0);
  guest::console::BroadcastNotification(10, 0);
  Pump(0.016f);
  EXPECT_EQ(U32(kActiveUser), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kSecondUser), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kPlayers), 0u) << "left as it is for the active user";
  EXPECT_EQ(U32(kPlayers + 4), 0xFFFFFFFFu) << "user 1 is cleared from the player words";
  // User 0 counts as the active user and user 1 as a player, which gives two errors, but the
  // session is closed and cleared only once.
  EXPECT_EQ(CallsTo(kSetError).size(), 2u) << "once for the active user, once for the player";
  EXPECT_EQ(CallsTo(kLobbyClose).size(), 1u);
  EXPECT_EQ(CallsTo(kLobbyClearSession).size(), 1u);
}

TEST_F(SignOutTest, OnlinePlayRaisesNoErrorForALostPlayer) {
  // With this mode byte at 3 the lost player is still cleared, but no error is raised.
  PutU8(kGameMode, 3);
  signed_in_[1] = 0;
  guest::console::BroadcastNotification(10, 0);
  Pump(0.016f);
  EXPECT_EQ(U32(kPlayers + 4), 0xFFFFFFFFu);
  EXPECT_TRUE(CallsTo(kSetError).empty());
}

TEST_F(SignOutTest, NobodySignedInStartsTheLongCountdown) {
  for (auto& s : signed_in_) s = 0;
  guest::console::BroadcastNotification(10, 0);
  Pump(0.4f);
  // The countdown starts at 1 second and loses this call's time at once: 1.0 - 0.4 = 0.6. The next
  // pump leaves 0.2 and the third passes zero, which runs the check.
  EXPECT_FLOAT_EQ(Float(kRecheckTimer), 0.6f);
  EXPECT_TRUE(CallsTo(kSetError).empty());
  Pump(0.4f);
  EXPECT_TRUE(CallsTo(kSetError).empty());
  Pump(0.4f);  // passes below zero now
  EXPECT_EQ(CallsTo(kSetError).size(), 2u);
  EXPECT_EQ(U32(kActiveUser), 0xFFFFFFFFu);
  ClearCalls();
  Pump(0.4f);
  // The check does not repeat after it has run, so the logged calls must all be lobby tests.
  EXPECT_TRUE(Calls().size() == CallsTo(kLobbyTestFlag).size()) << "nothing but the lobby test";
}

}  // namespace
