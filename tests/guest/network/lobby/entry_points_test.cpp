// The lobby's whole operations for the game: the blocking wait, joining a search result or an invite,
// starting a round, shutting down and writing the session statistics.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// Stubs the timers, the sleep and the event posting, so the blocking operations run through
// without real time passing.
class EntryPointsTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    for (const uint32_t a : {addr::Timer_Start, addr::RunFrameCallbacks, addr::Thread_SleepMicroseconds,
                             addr::Lobby_UpdateQosListen, addr::Lobby_PostEvent, addr::Console_CloseHandle}) {
      Stub(a);
    }
    // Both lap timers report one second per lap, in their own units, so elapsed time is the same
    // whichever one is read.
    Stub(addr::Timer_LapMilliseconds, [](vela::PPCContext& x, uint8_t*) { x.f1.f64 = 1000.0; });
    Stub(addr::Timer_LapSeconds, [](vela::PPCContext& x, uint8_t*) { x.f1.f64 = 1.0; });
    Stub(addr::LocalUser_GetRecord, [this](vela::PPCContext& x, uint8_t*) { x.r3.u64 = record_; });
    PutU8(ls::kOpen, 1);
  }
  // Guest address handed out as the local user's record, whichever user is asked for; the invite
  // test checks a byte inside it.
  uint32_t record_ = 0x847F8A00u;
};

TEST_F(EntryPointsTest, TheWaitPumpsTheLobbyUntilTheFlagsClear) {
  int passes = 0;
  // The wait ends only when the flags clear, so the stubbed update clears them on its third pass;
  // without that the wait would have no reason to return.
  Stub(addr::Lobby_Update, [&](vela::PPCContext&, uint8_t*) {
    if (++passes == 3) PutU32(ls::kFlags, 0);
  });
  // This word holds the address of a routine the wait calls once per pass, hence three calls for
  // three passes.
  PutU32(0x847D45F4u, 0x82360000u);
  Stub(0x82360000u);
  PutU32(ls::kFlags, 0x21);
  EXPECT_EQ(Run(addr::Lobby_WaitForFlags, {0x29}), 0u);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(CallsTo(0x82360000u).size(), 3u);
  EXPECT_EQ(CallsTo(addr::Thread_SleepMicroseconds)[0].r3(), 300u);
  EXPECT_EQ(U8(0x847F88B4u), 0u);
  // The byte marks a wait in progress. Setting it by hand imitates a call from inside another
  // wait, which must return 8 at once without running the update.
  PutU8(0x847F88B4u, 1);
  ClearCalls();
  PutU32(ls::kFlags, 0x01);
  EXPECT_EQ(Run(addr::Lobby_WaitForFlags, {0x01}), 8u);  // nested
  EXPECT_TRUE(CallsTo(addr::Lobby_Update).empty());
}

TEST_F(EntryPointsTest, JoiningASearchResultOrAnInvite) {
  // Two results are available, so index 2 is refused with 8 and index 1 is the last valid one.
  PutU32(0x847F3490u, 2);
  // Results are 912 bytes apart, so this is the first word of result 1, which must end up as the
  // session's first word.
  PutU32(0x847F3498u + 912, 0x4321);
  PutU32(ls::kQuickMatch, 1);
  EXPECT_EQ(Run(addr::Lobby_JoinSearchResult, {2}), 8u);
  // The quick-match word is cleared even though the join was refused.
  EXPECT_EQ(U32(ls::kQuickMatch), 0u);
  EXPECT_TRUE(Held().empty());
  EXPECT_EQ(Run(addr::Lobby_JoinSearchResult, {1}), 0u);
  EXPECT_EQ(U32(ls::kSession), 0x4321u);
  EXPECT_EQ(U32(ls::kSession + 4), 1u);
  EXPECT_EQ(Flags(), 0x100u);
  EXPECT_EQ(Held(), Concat({TagBytes(2), TagBytes(4), WordBlob(0)}));
  EXPECT_EQ(U32(0x847F6E00u), 0xFFFFFFFFu);
  // An invite.
  Run(addr::LobbyMsg_Reset, {kQueue});
  Stub(addr::PlayerList_Reset);
  EXPECT_EQ(Run(addr::Lobby_JoinInvite, {7}), 8u);  // none pending
  PutU32(0x847F6DF8u, 1);
  PutBytes(0x847F6E04u, std::vector<uint8_t>(60, 0x3C));
  EXPECT_EQ(Run(addr::Lobby_JoinInvite, {7}), 0u);
  EXPECT_EQ(Bytes(ls::kSession + 124, 60), std::vector<uint8_t>(60, 0x3C));
  EXPECT_EQ(U32(0x847D8E2Cu), 7u);
  EXPECT_EQ(U32(0x847D8E30u), 1u);
  // Unlike a search result, an invite queues the lookup 26 first, and request 4 carries 1 where
  // the search join carries 0.
  EXPECT_EQ(Held(), Concat({TagBytes(26), TagBytes(2), TagBytes(4), WordBlob(1)}));
  EXPECT_EQ(U8(0x847F8A00u + 54), 1u);
  // When the lobby is not open the invite is refused with 5 and the pending mark is cleared, so it
  // is not tried again later.
  PutU8(ls::kOpen, 0);
  PutU32(0x847F6DF8u, 1);
  EXPECT_EQ(Run(addr::Lobby_JoinInvite, {7}), 5u);
  EXPECT_EQ(U32(0x847F6DF8u), 0u);
}

// Checks the refusals one after another by removing one obstacle at a time, then the requests
// queued by a successful start.
TEST_F(EntryPointsTest, StartingARound) {
  Stub(addr::Lobby_WaitForFlags, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 8; });
  uint32_t ready = 1, pending = 0;
  Stub(addr::Lobby_AllPlayersReady, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = ready; });
  // r3 holds the request id on entry and the answer on return, so it is compared before it is
  // overwritten.
  Stub(addr::Lobby_IsCommandPending, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = x.r3.u32 == pending; });
  PutU32(ls::kFlags, 0x00);
  EXPECT_EQ(Run(addr::Lobby_StartMatch), 5u);  // not in a session
  PutU32(ls::kFlags, 0x205);
  PutU32(ls::kSession + 4, 1);
  EXPECT_EQ(Run(addr::Lobby_StartMatch), 8u);
  PutU32(ls::kSession + 4, 0);
  ready = 0;
  EXPECT_EQ(Run(addr::Lobby_StartMatch), 6u);
  ready = 1;
  pending = 9;
  EXPECT_EQ(Run(addr::Lobby_StartMatch), 5u);
  pending = 0;
  EXPECT_EQ(Run(addr::Lobby_StartMatch), 0u);
  EXPECT_EQ(Held(), Concat({TagBytes(8), TagBytes(27), TagBytes(28), TagBytes(29), TagBytes(9)}));
  // 0x205 becomes 0x005: the start clears 0x200 and leaves the other bits.
  EXPECT_EQ(Flags(), 0x005u);  // join in progress and word +20 are 0
  Run(addr::LobbyMsg_Reset, {kQueue});
  // The word that joining an invite sets to 1. With it set, requests 27, 28 and 29 are left out
  // and only 8 and 9 are queued.
  PutU32(0x847D8E30u, 1);
  EXPECT_EQ(Run(addr::Lobby_StartMatch), 0u);
  EXPECT_EQ(Held(), Concat({TagBytes(8), TagBytes(9)}));
}

TEST_F(EntryPointsTest, ShutdownAndTheStatisticsWrite) {
  PutU32(0x847D49A0u, 0x55);
  PutU32(ls::kFlags, 0x1001);
  PutU8(ls::kInitialised, 1);
  Run(addr::Lobby_Shutdown);
  EXPECT_EQ(CallsTo(addr::Console_CloseHandle)[0].r3(), 0x55u);
  // The stored handle becomes the invalid value, so the closed one is not used again.
  EXPECT_EQ(U32(0x847D49A0u), 0xFFFFFFFFu);
  EXPECT_EQ(Flags(), 0x001u);
  EXPECT_EQ(U8(ls::kInitialised), 0u);
  // Refused with 8 as long as statistics are not enabled.
  EXPECT_EQ(Run(addr::Lobby_WriteSessionStats), 8u);
  PutU8(ls::kStatsEnabled, 1);
  PutU8(0x847D45F8u, 1);
  PutU32(0x847D40F4u, 2);
  PutU32(ls::kSession, 0x77);
  PutU64(0x847D3AE8u, 0xABCD);
  Stub(addr::XSessionWriteStats);
  ctx().r3.u64 = 0;
  Stub(addr::XSessionWriteStats, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
  EXPECT_EQ(Run(addr::Lobby_WriteSessionStats), 0u);
  const auto write = CallsTo(addr::XSessionWriteStats)[0];
  EXPECT_EQ(write.r3(), 0x77u);
  EXPECT_EQ(write.r[1], 0xABCDu);
  EXPECT_EQ(write.r5(), 1u);
  EXPECT_EQ(write.r6(), 0x847D40F0u);
  // The mark is cleared once the write has succeeded, and event 9 reports it.
  EXPECT_EQ(U8(0x847D45F8u), 0u);
  EXPECT_EQ(CallsTo(addr::Lobby_PostEvent)[0].r3(), 9u);
}

}  // namespace
