// The lobby's initialisation, reset and close, the user choices and the reset of a lobby player record.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

constexpr uint32_t kContext = 0x40D10000u;

// Takes the lobby from initialisation through user selection to its close, and checks the guest
// words each routine leaves behind. SetUp provides a started network and a valid listener, so a
// test spoils just the condition it is about. The local user record is null until a test sets
// local_.
class LifecycleTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    Stub(addr::Console_XNotifyCreateListener, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = listener_; });
    Stub(addr::LocalUser_GetRecord, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = local_; });
    for (const uint32_t a : {addr::LocalUsers_Configure, addr::Lobby_SetLocalVoiceActive, addr::Lobby_PostEvent,
                             addr::NetHost_Close, addr::Console_free}) {
      Stub(a);
    }
    PutU32(0x847D2408u, kContext);
    // The word at context + 172 must be 2 for Lobby_Init to go on; with 1 it returns 2 and writes
    // nothing.
    PutU32(kContext + 172, 2);
  }
  uint32_t listener_ = 0x40001234u, local_ = 0;
};

TEST_F(LifecycleTest, InitialisationNeedsAStartedNetworkAndAListener) {
  PutU32(kContext + 172, 1);
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::Lobby_Init, {1, 2, 3, 4}), 2u);
  EXPECT_TRUE(Written(before).empty());
  PutU32(kContext + 172, 2);
  // The listener is created after the arguments are stored. A failed one therefore returns 8 with
  // the first argument and f1 already in memory, but with the initialised byte and the flags still
  // 0.
  listener_ = 0xFFFFFFFFu;
  ctx().f1.f64 = 1.5;
  EXPECT_EQ(Run(addr::Lobby_Init, {1, 2, 3, 4}), 8u);
  EXPECT_EQ(U32(0x847F7E38u), 1u);
  EXPECT_EQ(Float(0x847F7E48u), 1.5f);
  EXPECT_EQ(U8(ls::kInitialised), 0u);
  EXPECT_EQ(Flags(), 0u);
  EXPECT_EQ(CallsTo(addr::Console_XNotifyCreateListener)[0].r3(), 0xEFu);
}

TEST_F(LifecycleTest, AnInitialisedLobbyIsResetAndWaitsClosed) {
  PutU8(ls::kOpen, 1);
  PutU32(ls::kState, 9);
  // All twelve low bits are set beforehand to show that the reset drops every one of them and
  // leaves 0x1000 alone.
  PutU32(ls::kFlags, 0x0FFF);
  PutFloat(ls::kZero, 0.0f);
  PutFloat(ls::kClock, 44.0f);
  PutU8(0x847F73EBu + 10, 0x77);
  // The five floats lie in a row from 0x847F7E48, so the fifth, 5.0, ends up 16 bytes on at
  // 0x847F7E58.
  for (uint32_t i = 0; i < 5; ++i) ctx().fpr(1 + int(i)).f64 = 1.0 + i;
  EXPECT_EQ(Run(addr::Lobby_Init, {0x10, 0x20, 0x30, 0x4000}), 0u);
  EXPECT_EQ(U8(ls::kInitialised), 1u);
  EXPECT_EQ(Flags(), 0x1000u);
  EXPECT_EQ(U32(0x847D49A0u), 0x40001234u);
  EXPECT_EQ(U32(ls::kCurrentUser), 0xFFFFFFFFu);
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(Float(ls::kClock), 0.0f);
  EXPECT_EQ(U32(0x847F7E44u), 0x4000u);
  EXPECT_EQ(Float(0x847F7E58u), 5.0f);
  EXPECT_EQ(U32(ls::kRequest + 32), addr::Lobby_NetLogCallback);
  EXPECT_EQ(U32(0x847F89F8u), addr::LobbyRequest_Name);
  EXPECT_EQ(U8(ls::kOpen), 0u);
  EXPECT_EQ(U32(ls::kSession), 0xFFFFFFFFu);
  EXPECT_EQ(U8(0x847F73EBu + 10), 0u);
  // The pending-message records: arrays 1 and 2 send with flag 1, array 3 with 0.
  for (const auto& [array, flag] : {std::pair{0x847E4310u, 1u}, {0x847E9390u, 1u}, {0x847EE410u, 0u}}) {
    for (uint32_t k = 0; k < 8; ++k) {
      EXPECT_EQ(U32(array + 1288 * k), 0xFFFFFFFFu);
      EXPECT_EQ(U32(array + 1288 * k + 4), flag);
    }
  }
  // Search results emptied.
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(U32(0x847F3498u + 912 * i), 0xFFFFFFFFu);
}

TEST_F(LifecycleTest, ClosingLeavesTheLobbyAndFreesTheConnectionBuffer) {
  // A lobby that is not open answers 5 before it touches the connections.
  EXPECT_EQ(Run(addr::Lobby_Close), 5u);
  EXPECT_TRUE(CallsTo(addr::NetHost_Close).empty());
  PutU8(ls::kOpen, 1);
  PutU32(ls::kFlags, 0x1005);
  PutU32(0x847E4308u, 0x40D20000u);
  PutU32(0x847E430Cu, 0x100);
  EXPECT_EQ(Run(addr::Lobby_Close), 0u);
  const auto posts = CallsTo(addr::Lobby_PostEvent);
  // The order matters here: event 7 is posted before event 2.
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].r3(), 7u);
  EXPECT_EQ(posts[1].r3(), 2u);
  EXPECT_EQ(Flags(), 0u);
  EXPECT_EQ(CallsTo(addr::NetHost_Close)[0].r3(), ls::kConnectionTable);
  EXPECT_EQ(CallsTo(addr::Console_free)[0].r3(), 0x40D20000u);
  // The pointer is zeroed after the free, so the released buffer is not left reachable through it.
  EXPECT_EQ(U32(0x847E4308u), 0u);
  EXPECT_EQ(U8(ls::kOpen), 0u);
}

TEST_F(LifecycleTest, UsersAndTheWaitRoutine) {
  struct Case {
    uint32_t required, second, changed, configured;
  };
  // In these cases the result is 1 when an argument differs from the count that is configured: 2,
  // 2 and 1, 0 both become 1, 1. The pairs 0, 0 and 1, 1 pass unchanged and give 0.
  for (const Case& c : {Case{2, 2, 1, 1}, Case{1, 0, 1, 1}, Case{0, 0, 0, 0}, Case{1, 1, 0, 1}}) {
    ClearCalls();
    EXPECT_EQ(Run(addr::Lobby_ConfigureUsers, {c.required, c.second, 7}), c.changed);
    const auto configure = CallsTo(addr::LocalUsers_Configure)[0];
    EXPECT_EQ(configure.r3(), c.configured);
    EXPECT_EQ(configure.r4(), c.configured);
    EXPECT_EQ(configure.r5(), 7u);
    EXPECT_EQ(configure.r6(), c.configured);
  }
  PutU32(ls::kCurrentUser, 1);
  // User indices run from 0 to 3, so 4 is the first one refused, and a refusal keeps the current
  // user.
  for (const uint32_t bad : {0xFFFFFFFFu, 4u}) EXPECT_EQ(Run(addr::Lobby_SelectUser, {bad}), 8u);
  EXPECT_EQ(U32(ls::kCurrentUser), 1u);
  ClearCalls();
  EXPECT_EQ(Run(addr::Lobby_SelectUser, {1}), 0u);  // the same user: nothing released
  EXPECT_TRUE(CallsTo(addr::Lobby_SetLocalVoiceActive).empty());
  // A real change of user switches the local voice off, which selecting the same user does not.
  EXPECT_EQ(Run(addr::Lobby_SelectUser, {3}), 0u);
  EXPECT_EQ(U32(ls::kCurrentUser), 3u);
  EXPECT_EQ(CallsTo(addr::Lobby_SetLocalVoiceActive)[0].r3(), 0u);
  // The value for no user is ignored here, so user 3 stays current.
  Run(addr::Lobby_SetCurrentUser, {0xFFFFFFFFu});
  EXPECT_EQ(U32(ls::kCurrentUser), 3u);
  Run(addr::Lobby_SetWaitCallback, {0x82350000u});
  EXPECT_EQ(U32(0x847D45F4u), 0x82350000u);
}

// The record names slot 3, which the stub reports as the current user's. With keep at 1 the local
// record holds on to slot 3, with 0 it becomes 0xFF; the player record itself is reset both times.
TEST_F(LifecycleTest, APlayerRecordResetFreesTheCurrentUsersSlotUnlessKept) {
  constexpr uint32_t kRecord = 0x40D30000u, kLocal = 0x847F8A00u;
  local_ = kLocal;
  Stub(addr::Lobby_IsCurrentUserSlot, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == 3; });
  for (const uint32_t keep : {1u, 0u}) {
    // The 0x5A fill tells bytes the reset zeroes from those it skips: 52, 57 and 76 keep the fill,
    // while 8 to 51, 53 to 56 and 58 to 75 become 0.
    for (uint32_t i = 0; i < 80; ++i) PutU8(kRecord + i, 0x5A);
    PutU8(kRecord, 3);
    PutU8(kLocal, 3);
    Run(addr::LobbyPlayer_Reset, {kRecord, keep});
    EXPECT_EQ(U8(kLocal), keep ? 3u : 0xFFu);
    EXPECT_EQ(U8(kRecord), 0xFFu);
    EXPECT_EQ(Bytes(kRecord + 8, 44), std::vector<uint8_t>(44, 0));
    EXPECT_EQ(U8(kRecord + 52), 0x5Au);
    EXPECT_EQ(Bytes(kRecord + 53, 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(U8(kRecord + 57), 0x5Au);
    EXPECT_EQ(U16(kRecord + 58), 0u);
    EXPECT_EQ(Bytes(kRecord + 60, 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(U8(kRecord + 76), 0x5Au);
  }
  PutBytes(kRecord, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  Run(addr::PropertySet_Clear, {kRecord});
  // Byte 0 and bytes 4 to 8 are cleared; the bytes at 1 to 3 and 9 to 11 keep their 9.
  EXPECT_EQ(Bytes(kRecord, 12), (std::vector<uint8_t>{0, 9, 9, 9, 0, 0, 0, 0, 0, 9, 9, 9}));
}

}  // namespace
