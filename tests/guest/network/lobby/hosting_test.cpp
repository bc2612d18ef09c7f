// Creating the lobby's session from the game's settings, the quick-match search, the host's set-up and the
// reset of a session player list.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// Runs the guest routines that create a hosted session, start a quick-match search, enter the host
// as a player and clear a player list. Creation does not finish the work itself: it adjusts the
// settings, fills the session block and leaves tags in the queue. The host set-up is therefore run
// on its own, on a session block that the test writes. The routines called along the way are
// stubs, several of which answer from fixture fields, so a test picks a path by changing a field
// before the run.
constexpr uint32_t kSettings = 0x40B10000u, kRecord = 0x847F8A00u;

class HostingTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    for (const uint32_t a : {addr::LobbyPlayer_Reset, addr::NetHost_SetSlotCount, addr::NetHost_SetEventHandler,
                             addr::NetHost_SetOtherHandler, addr::Lobby_DescribeSearchResult, addr::Lobby_PostEvent,
                             addr::Lobby_LeaveOrClear, addr::Lobby_UpdateQosListen}) {
      Stub(a);
    }
    Stub(addr::Lobby_RunUntilFlagsClear, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = rest_; });
    Stub(addr::Lobby_CheckPrivilege, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = privilege_; });
    Stub(addr::LocalUser_GetRecord, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = record_; });
    Stub(addr::Lobby_SearchSessions, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = search_; });
    Stub(addr::Random_Next, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0xABCD; });
    Stub(addr::Lobby_AddPlayer, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
    PutU8(ls::kOpen, 1);
    PutU32(ls::kCurrentUser, 1);
  }
  // The property count is a byte inside the word at offset 24, which PutWords sets to zero, so it
  // has to be written afterwards.
  void Settings(uint32_t pub, uint32_t priv, uint32_t type, uint32_t host, uint8_t properties) {
    PutWords(kSettings, {pub, priv, 7, type, 0, kSettings + 0x100, 0, 0x28, host, 0x36, 0x40});
    PutU8(kSettings + 24, properties);
  }
  // These defaults let a creation through: no flags left to wait for, the privilege granted, a
  // local record present and a search that starts.
  uint32_t rest_ = 0, privilege_ = 1, record_ = kRecord, search_ = 0;
};

TEST_F(HostingTest, ASessionIsPreparedAndItsCreationQueued) {
  struct Case {
    uint32_t pub, priv, type, host;
    uint8_t properties;
    uint32_t pub_after, priv_after, private_flag, role, game_type, copied;
  };
  // One slot is added to the public count if that is not zero, otherwise to the private count: 3
  // and 0 become 4 and 0, 0 and 2 become 0 and 3, 1 and 1 become 2 and 1. The private flag is 1
  // where no public slots were asked for.
  const Case cases[] = {
      {3, 0, 1, 1, 2, 4, 0, 0, 0, 0, 2},
      {0, 2, 0, 0, 1, 0, 3, 1, 2, 1, 1},
      {1, 1, 2, 1, 17, 2, 1, 0, 0, 1, 0},  // 17 properties copy none
  };
  for (const Case& c : cases) {
    // The queue is compared as a whole, so it must start empty for each case. The property count
    // is cleared too, or the 1 from the second case would still stand in the third, which expects
    // 0.
    Run(addr::LobbyMsg_Reset, {kQueue});
    PutU8(0x847F6DE0u + 8, 0);
    Settings(c.pub, c.priv, c.type, c.host, c.properties);
    PutU32(ls::kFlags, 0x1000);
    EXPECT_EQ(Run(addr::Lobby_CreateSession, {kSettings}), 0u);
    const uint32_t session = ls::kSession;
    EXPECT_EQ(U32(kSettings), c.pub_after);
    EXPECT_EQ(U32(kSettings + 4), c.priv_after);
    EXPECT_EQ(U32(session + 4), c.role);
    EXPECT_EQ(U32(session + 80), c.pub_after);
    EXPECT_EQ(U32(session + 84), c.priv_after);
    EXPECT_EQ(U32(session + 220), 7u);
    EXPECT_EQ(U32(session + 224), c.game_type);
    EXPECT_EQ(U32(session + 12), 0x28u);
    EXPECT_EQ(U32(session + 16), 0x36u);
    EXPECT_EQ(U32(session + 20), 0x40u);
    EXPECT_EQ(U8(0x847F6DE0u + 8), c.copied);
    EXPECT_EQ(U32(0x847F6E00u), 0xFFFFFFFFu);
    EXPECT_EQ(U8(kRecord + 54), c.private_flag);
    // Creation adds bit 0x100 and leaves the 0x1000 that was already set.
    EXPECT_EQ(Flags(), 0x1100u);
    EXPECT_EQ(Held(), Concat({TagBytes(2), TagBytes(4), WordBlob(c.private_flag)}));
  }
}

TEST_F(HostingTest, ACreationNeedsAnOpenRestingLobbyAndThePrivilege) {
  Settings(1, 0, 1, 1, 0);
  PutU8(ls::kOpen, 0);
  EXPECT_EQ(Run(addr::Lobby_CreateSession, {kSettings}), 5u);
  PutU8(ls::kOpen, 1);
  // The mask 41 is 0x20 + 0x08 + 0x01, so this bit is one that the routine waits for. A non-zero
  // answer from the wait means that flags are still set, which gives 5, the same code as a closed
  // lobby.
  PutU32(ls::kFlags, 0x20);
  rest_ = 8;
  EXPECT_EQ(Run(addr::Lobby_CreateSession, {kSettings}), 5u);
  EXPECT_EQ(CallsTo(addr::Lobby_RunUntilFlagsClear)[0].r3(), 41u);
  rest_ = 0;
  // With the wait now answering 0 the privilege check is reached, and its refusal has a code of
  // its own, 4.
  privilege_ = 0;
  EXPECT_EQ(Run(addr::Lobby_CreateSession, {kSettings}), 4u);
  EXPECT_TRUE(Held().empty());
}

TEST_F(HostingTest, TheQuickMatchSearchKeepsItsParameters) {
  PutFloat(ls::kClock, 3.0f);
  PutU32(kScratch + 4, kScratch + 0x40);
  PutU8(kScratch + 8, 1);
  EXPECT_EQ(Run(addr::Lobby_StartSearch, {1, 2, 0}), 8u);
  // The time limit is a float argument and goes in f1: clock 3 plus 30 gives the deadline of 33.
  ctx().f1.f64 = 30.0;
  EXPECT_EQ(Run(addr::Lobby_StartSearch, {1, 2, kScratch}), 0u);
  EXPECT_EQ(Float(ls::kQuickDeadline), 33.0f);
  EXPECT_EQ(U32(ls::kQuickSearchA), 1u);
  EXPECT_EQ(U32(ls::kQuickSearchB), 2u);
  EXPECT_EQ(U8(ls::kQuickSearchList + 8), 1u);
  EXPECT_EQ(U32(ls::kQuickMatch), 1u);
  // The search has to run on the routine's own copy of the list, not on the caller's kScratch.
  const auto search = CallsTo(addr::Lobby_SearchSessions)[0];
  EXPECT_EQ(search.r5(), ls::kQuickSearchList);
  // A search that cannot start hands its code back and leaves no trace: the quick match stays off
  // and bit 0x100 is cleared.
  search_ = 7;
  PutU32(ls::kQuickMatch, 0);
  PutU32(ls::kFlags, 0x100);
  EXPECT_EQ(Run(addr::Lobby_StartSearch, {1, 2, kScratch}), 7u);
  EXPECT_EQ(U32(ls::kQuickMatch), 0u);
  EXPECT_EQ(Flags(), 0u);
}

TEST_F(HostingTest, TheHostEntersItselfAsTheFirstPlayer) {
  constexpr uint32_t kContext = 0x40B20000u;
  PutU32(0x847D2408u, kContext);
  // The console's own address is 36 bytes at offset 384 of the context. Each byte differs, so a
  // shifted copy would show.
  for (uint32_t i = 0; i < 36; ++i) PutU8(kContext + 384 + i, uint8_t(0x60 + i));
  PutU32(ls::kSession + 80, 4);
  PutU32(ls::kSession + 84, 1);
  PutU64(kRecord + 8, 0x99);
  PutString(kRecord + 60, "HOST");
  PutU32(ls::kFlags, 0x100);
  Run(addr::Lobby_SetUpHost);
  EXPECT_EQ(CallsTo(addr::NetHost_SetSlotCount)[0].r4(), 4u);
  EXPECT_EQ(CallsTo(addr::NetHost_SetEventHandler)[0].r4(), addr::Lobby_OnConnectionEvent);
  EXPECT_EQ(CallsTo(addr::NetHost_SetOtherHandler)[0].r4(), addr::Lobby_HandlePacket);
  EXPECT_EQ(U32(ls::kSession + 60), 0xABCDu);
  EXPECT_EQ(U32(ls::kSession + 96), 0x847F6DE0u);
  EXPECT_EQ(Flags(), 0u);
  const auto post = CallsTo(addr::Lobby_PostEvent);
  ASSERT_EQ(post.size(), 1u);
  EXPECT_EQ(post[0].r3(), 1u);
  // The event must carry the same buffer that the description was written into.
  EXPECT_EQ(post[0].r4(), CallsTo(addr::Lobby_DescribeSearchResult)[0].r4());
  EXPECT_EQ(CallsTo(addr::Lobby_DescribeSearchResult)[0].r3(), ls::kSession);
  EXPECT_EQ(U8(ls::kSessionReady), 1u);
  EXPECT_EQ(String(ls::kSession + 64), "HOST");
  EXPECT_EQ(U64(ls::kSession + 112), 0x99u);
  // The record goes in with slot 0xFF and a wanted slot of -1, so the choice of slot is left to
  // Lobby_AddPlayer. The stub assigns none, which is why 0xFF is still there.
  EXPECT_EQ(U8(kRecord), 0xFFu);
  EXPECT_EQ(Bytes(kRecord + 16, 36), Bytes(kContext + 384, 36));
  EXPECT_EQ(U8(kRecord + 52), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_AddPlayer)[0].r3(), kRecord);
  EXPECT_EQ(int32_t(CallsTo(addr::Lobby_AddPlayer)[0].r4()), -1);
  EXPECT_EQ(U32(ls::kSession + 120), 0u);
  EXPECT_EQ(CallsTo(addr::Lobby_UpdateQosListen).size(), 1u);
  // Without a local user record the creation fails.
  ClearCalls();
  record_ = 0;
  Run(addr::Lobby_SetUpHost);
  EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 21u);
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOrClear).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::Lobby_AddPlayer).empty());
}

TEST_F(HostingTest, AListResetEmptiesEveryRecordAndTheJoinOrder) {
  constexpr uint32_t kList = 0x40B30000u;
  // The 0x5A filling makes a field that the reset skips stand out. The records start at 264, and 8
  // of 80 bytes end at 904, where the player count lies.
  for (uint32_t i = 0; i < 912; ++i) PutU8(kList + i, 0x5A);
  Run(addr::PlayerList_Reset, {kList});
  EXPECT_EQ(U32(kList), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kList + 4), 2u);
  EXPECT_EQ(U32(kList + 904), 0u);
  // This is the last of the eight words of the join order at 228. An empty place holds 0xFFFFFFFF
  // because 0 is a real slot.
  EXPECT_EQ(U32(kList + 228 + 28), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kList + 28 + 28), 0u);
  EXPECT_EQ(U32(kList + 220), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kList + 216), 0u);
  EXPECT_EQ(U64(kList + 104), 0u);
  const auto resets = CallsTo(addr::LobbyPlayer_Reset);
  ASSERT_EQ(resets.size(), 8u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(resets[i].r3(), kList + 264 + 80 * i);
}

}  // namespace
