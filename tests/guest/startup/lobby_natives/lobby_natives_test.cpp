// The lobby and match set-up natives with the game layer, the online layer and the screens stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "guest/startup/lobby_natives/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Each lobby native runs for real through CallGuest while its callees are stubs that give
// recognisable answers, so a check on an argument or a guest word shows which answer reached it.
// SetUp installs the natives, then the stubs, and seeds one global. Several stubs read the
// fixture's members when they are called, so a test can change an answer between two calls. Call
// clears the call record each time but leaves guest memory alone, so later steps of a test build
// on what earlier ones wrote.
constexpr uint32_t kEngine = 0x40000000u;

class LobbyNativesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_lobby_natives);
    for (const uint32_t t :
         {addr::GameLobby_FormatStatus, addr::GameLobby_PairPlayers, addr::GameLobby_BeginMatch,
          addr::GameLobby_HostAdvance, addr::GameLobby_ShowPlayer, addr::SetError, addr::NetAddrRecord_Set,
          addr::Lobby_SetLocalSlotValue, addr::UIElement_InvokeNamedHandlerThunk, addr::TopScreen_SelectInFirstList,
          addr::TopScreen_FirstSlotNotify, addr::LobbyRef_ResetEntryWords, addr::DebugOutputSink}) {
      Stub(t);
    }
    Stub(addr::GetGameGlobal847FAF4C, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kEngine; });
    Stub(addr::OnlineMode_QueryStorage, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x100; });
    // Handles are built from the argument, so user 1 gives 0x50000001, one of the two handles
    // valid_ starts with.
    Stub(addr::Lobby_FindLocalPlayerByUser, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x50000000u + c.r3.u32; });
    Stub(addr::LobbyPlayer_IsValid, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = valid_.count(c.r3.u32) ? 1 : 0; });
    Stub(addr::LobbyPlayerRef_GetEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x60000000u; });
    // The two bytes are copied while the native is still running, because the buffer at r4 need
    // not outlive the call. Offsets 0 and 11 are the first and last bytes of the 12-byte message
    // the tests expect.
    Stub(addr::Lobby_SendToPlayer, [this](vela::PPCContext& c, uint8_t* b) {
      sent_ = {vela::Load8(b, c.r4.u32), vela::Load8(b, c.r4.u32 + 11)};
      c.r3.u64 = send_result_;
    });
    Stub(addr::LobbyPlayerRef_GetEntryAt, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x1203; });
    Stub(addr::LobbyPlayerRef_QueryIndexed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 11; });
    Stub(addr::LobbyPlayerRef_Query, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 & 0xFF; });
    // Keeping the low half of the name's address lets a test tell names apart without reading
    // them: a string at 0x8200C928 would give 0xC928.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 & 0xFFFF; });
    Stub(addr::UI_FindElementLogged, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x70000000u + c.r3.u32; });
    Stub(addr::UIList_GetSelectedIndex, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = selected_; });
    Stub(addr::Ref_GetWord0, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(addr::SessionRef_Lookup, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x58000000u + c.r4.u32; });
    Stub(addr::TopScreen_FirstListSelection, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 4; });
    Stub(addr::GameLobby_HostTest, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(addr::GameLobby_LocalPlayer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(addr::SessionRef_Forward40, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 9; });
    // By default this equals the 9 from SessionRef_Forward40; the host check is expected to
    // advance with 9 and not with 8.
    Stub(addr::Lobby_GetWord90D8, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = host_word_; });
    PutU32(0x83A38770u, 1);
  }
  // Arguments go into r3 upwards and the low word of r3 comes back. Registers beyond the given
  // arguments keep what the previous call left. Clearing first means that index 0 of CallsTo is
  // the first such call of this run.
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }
  std::set<uint32_t> valid_ = {0x50000001u, 0x60000000u};
  std::vector<uint8_t> sent_;
  // A send_result_ of 0 lets the start of a match run to its end; the failure test uses 8.
  uint32_t send_result_ = 0, selected_ = 0, host_word_ = 9;
};

TEST_F(LobbyNativesTest, StartingTheLocalMatchSendsTheStartMessage) {
  PutU8(0x83C9FFE7u, 1);
  Call(addr::Lobby_StartLocalMatch);
  EXPECT_EQ(sent_, (std::vector<uint8_t>{11, 0}));
  const auto send = CallsTo(addr::Lobby_SendToPlayer)[0];
  EXPECT_EQ(send.r3(), 0x60000000u);
  EXPECT_EQ(send.r5(), 12u);
  EXPECT_EQ(U8(0x847D3A1Du), 3u);
  EXPECT_EQ(CallsTo(addr::Lobby_SetLocalSlotValue)[0].r3(), 4u);
  EXPECT_EQ(CallsTo(addr::GameLobby_PairPlayers).size(), 1u);
  EXPECT_EQ(U32(0x83A37928u), 11u);
  EXPECT_EQ(U32(0x83A37930u), 0u);
  EXPECT_EQ(U32(0x83C31F70u), 1u);
  EXPECT_EQ(CallsTo(addr::NetAddrRecord_Set)[0].r5(), 0x4000u);
  EXPECT_TRUE(CallsTo(addr::SetError).empty());
}

TEST_F(LobbyNativesTest, AFailedSendOrAMissingPlayer) {
  send_result_ = 8;
  // The seed differs from the 3 that a successful start writes, so finding 0x77 afterwards proves
  // the byte was not touched.
  PutU8(0x847D3A1Du, 0x77);
  Call(addr::Lobby_StartLocalMatch);
  EXPECT_EQ(U8(0x847D3A1Du), 0x77u);
  EXPECT_EQ(U32(0x83A37928u), 0u);
  EXPECT_EQ(U32(0x83C31F70u), 1u) << "the steps before the send have run";
  // Dropping 0x50000001 leaves the local player invalid but the entry 0x60000000 valid. The send
  // still fails with 8 here, which does not matter to the two checks that follow.
  valid_ = {0x60000000u};
  Call(addr::Lobby_StartLocalMatch);
  ASSERT_EQ(CallsTo(addr::SetError).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SetError)[0].r4(), 300u);
  EXPECT_EQ(CallsTo(addr::Lobby_SendToPlayer).size(), 1u) << "it still goes on";
  PutU32(0x83C1A820u, 1);
  Call(addr::Lobby_StartLocalMatch);
  EXPECT_TRUE(CallsTo(addr::Lobby_FindLocalPlayerByUser).empty()) << "not while a mode runs";
}

TEST_F(LobbyNativesTest, SelectingAnEntry) {
  // Only entry 2 resolves to a valid handle. Entry 4 becomes 0x58000004, which is not in the set,
  // and takes the other branch: notify with 0 instead of 1.
  valid_ = {0x58000002u};
  Call(addr::Lobby_SelectEntry, {2});
  EXPECT_EQ(U32(kEngine + 128), 1u);
  EXPECT_EQ(CallsTo(addr::GameLobby_ShowPlayer)[0].r3(), 0x58000002u);
  EXPECT_EQ(CallsTo(addr::TopScreen_FirstSlotNotify)[0].r4(), 1u);
  Call(addr::Lobby_SelectEntry, {4});
  EXPECT_EQ(CallsTo(addr::TopScreen_FirstSlotNotify)[0].r4(), 0u);
  EXPECT_EQ(CallsTo(addr::TopScreen_SelectInFirstList).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_InvokeNamedHandlerThunk)[0].r4(), 0xC928u);
  // With this byte set the native returns 0 before it looks up the entry.
  PutU8(0x83C3392Cu, 1);
  EXPECT_EQ(Call(addr::Lobby_SelectEntry, {4}), 0u);
  EXPECT_TRUE(CallsTo(addr::SessionRef_Lookup).empty());
}

TEST_F(LobbyNativesTest, SettingsAndSmallNatives) {
  Call(addr::Match_SetKind, {0});
  EXPECT_EQ(U32(0x83A38638u), 6u);
  Call(addr::Match_SetKind, {3});
  EXPECT_EQ(U32(0x83A38638u), 8u);
  EXPECT_EQ(U32(0x83A38648u), 3u);
  EXPECT_EQ(U32(0x83A38670u), 3u);
  const struct {
    uint32_t flag, selected, handler;
  } cases[] = {{1, 0, 0xC8F0}, {0, 1, 0xC8D4}, {1, 1, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    selected_ = c.selected;
    Call(addr::UI_SyncTwoItemList, {c.flag});
    const auto invoked = CallsTo(addr::UIElement_InvokeNamedHandlerThunk);
    ASSERT_EQ(invoked.size(), c.handler ? 1u : 0u);
    if (c.handler) EXPECT_EQ(invoked[0].r4(), c.handler);
  }
  // Clearing mask 0x0F from 0xFF must leave 0xF0, so bits outside the mask are shown to survive.
  PutU32(0x40100000u + 112, 0xFF);
  Call(addr::ClearFlagBits112, {0x40100000u, 0x0F});
  EXPECT_EQ(U32(0x40100000u + 112), 0xF0u);
  Call(addr::Lobby_ClearLocalSlot);
  EXPECT_EQ(CallsTo(addr::Lobby_SetLocalSlotValue)[0].r3(), 0u);
  Call(addr::Lobby_HostCheck);
  EXPECT_EQ(CallsTo(addr::GameLobby_HostAdvance).size(), 1u);
  host_word_ = 8;
  Call(addr::Lobby_HostCheck);
  EXPECT_TRUE(CallsTo(addr::GameLobby_HostAdvance).empty());
}

}  // namespace
