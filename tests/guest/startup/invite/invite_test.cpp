// The invitation confirmation's state machine over a stubbed message box, and the online match abort.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/console/routines.h"
#include "guest/startup/invite/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Guest words the gate keeps between calls. kState runs 0, 1, 2, 3 and back to 0, kBusy is 1 while
// the sign-in check runs, kPressed is handed to the box as the place for the button index, and
// kResult keeps what the box call returned.
constexpr uint32_t kState = 0x83E38170u, kBusy = 0x83E3817Cu, kPressed = 0x83E3814Cu, kResult = 0x83E38148u;

class InviteTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console);
    InstallTable(guest::routine_lists::startup_invite);
    for (const uint32_t t :
         {addr::SoundCmd_StartSound, addr::GameLobby_SendLeaveStatus, addr::GameLobby_CloseMatch,
          addr::UI_SetNamedElementScalar, addr::SoundVoice_Release, addr::SetError, addr::ErrorPopup_Show,
          addr::NetMatch_SetLatch, addr::Lobby_ClearStarted, addr::Mem_Free, addr::EffectSystem_Clear,
          addr::LobbyList_Reset, addr::LobbyRef_ResetEntryWords}) {
      Stub(t);
    }
    // Samples the flag during the call, because it is down again afterwards: the next Gate gets
    // past the busy check and shows the box.
    Stub(addr::Live_CheckSignIn, [this](vela::PPCContext&, uint8_t* b) { busy_seen_ = vela::Load8(b, kBusy); });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 0x5000; });
    Stub(addr::StringTable_FindId, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = missing_ ? 0xFFFFFFFFu : c.r3.u32; });
    Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40000000u; });
    // A fresh address per conversion, 0x41000100 first, lets a test match a freed pointer to the
    // text that was converted.
    Stub(addr::Text_ToWide, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = next_wide_ += 0x100; });
    Stub(addr::XamShowMessageBoxUI, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = box_; });
    Stub(addr::XGetOverlappedResult, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = overlapped_; });
  }
  // Runs one update and returns its r3, where 1 means the gate is finished. The call log is
  // cleared first, so a test sees just the calls of the latest update and must check them before
  // the next Gate.
  uint32_t Gate(uint8_t flag = 0) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = flag;
    CallGuest(addr::InviteConfirmGate_Update);
    return ctx().r3.u32;
  }
  uint8_t busy_seen_ = 0;
  bool missing_ = false;
  uint32_t next_wide_ = 0x41000000u;
  uint32_t box_ = 997, overlapped_ = 0;
};

TEST_F(InviteTest, TheBoxIsShownWaitedForAndActedOn) {
  const struct {
    const char* name;
    uint32_t overlapped, pressed;
    bool front_end;
  } cases[] = {
      {"first button accepts", 0, 0, true},
      {"second button declines", 0, 1, false},
      {"a failed box declines", 1223, 0, false},
  };
  // Five updates per case return 0, 0, 0, 0, 1 while the state goes to 1, to 2, stays at 2, then
  // goes to 3 and 0. The last case leaves pressed at 0, as for accepting, yet the result 1223
  // declines, so the button counts only after a result of 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU32(kState, 0);
    EXPECT_EQ(Gate(), 0u);
    EXPECT_EQ(busy_seen_, 1u);
    EXPECT_EQ(U32(kState), 1u);
    EXPECT_EQ(Gate(), 0u);  // shows the box
    ASSERT_EQ(CallsTo(addr::XamShowMessageBoxUI).size(), 1u);
    const auto box = CallsTo(addr::XamShowMessageBoxUI)[0];
    EXPECT_EQ(box.r6(), 2u);
    EXPECT_EQ(box.r[4], 0x83E38174u);
    EXPECT_EQ(box.r[5], 1u);
    EXPECT_EQ(box.r[6], 3u);
    EXPECT_EQ(box.r[7], kPressed);
    EXPECT_EQ(U32(kState), 2u);
    overlapped_ = 997;
    EXPECT_EQ(Gate(), 0u);
    EXPECT_EQ(U32(kState), 2u) << "still open";
    overlapped_ = c.overlapped;
    // The stubbed box never writes the button, so the test stores it before the poll that ends the
    // wait.
    PutU32(kPressed, c.pressed);
    EXPECT_EQ(Gate(), 0u);
    EXPECT_EQ(U32(kState), 3u);
    EXPECT_EQ(Gate(), 1u);
    EXPECT_EQ(U32(kState), 0u);
    EXPECT_EQ(CallsTo(addr::ErrorPopup_Show).size(), c.front_end ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Lobby_ClearStarted).size(), c.front_end ? 0u : 1u);
  }
}

TEST_F(InviteTest, ABusySystemInterfaceAsksAgain) {
  PutU32(kState, 1);
  // A return of 997 moves the gate on to state 2; 5 leaves it at 1, so the next update shows the
  // box again.
  box_ = 5;
  Gate();
  EXPECT_EQ(U32(kState), 1u);
  EXPECT_EQ(U32(kResult), 5u);
}

TEST_F(InviteTest, TheFlagGoesStraightToTheFrontEnd) {
  PutU32(kState, 2);
  EXPECT_EQ(Gate(1), 1u);
  EXPECT_EQ(CallsTo(addr::ErrorPopup_Show).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::XGetOverlappedResult).empty());
  EXPECT_EQ(U32(kState), 2u);
}

TEST_F(InviteTest, ACallDuringTheSignInCheckDoesNothing) {
  PutU8(kBusy, 1);
  // Taken after kBusy is set, so that write is not counted. The routine may then change just the
  // 0x1000 bytes below the stack top.
  const auto before = Snapshot();
  EXPECT_EQ(Gate(), 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
}

TEST_F(InviteTest, EveryConvertedTextIsFreedAndFallbacksAreNot) {
  PutU32(kState, 1);
  Gate();
  EXPECT_EQ(CallsTo(addr::Mem_Free).size(), 4u) << "two buttons, the title and the text";
  missing_ = true;
  // The first update moved the state on to 2, so it is put back to 1 to build the box again.
  PutU32(kState, 1);
  Gate();
  // The buttons and the title fall back to the empty text; the text to a converted copy of the fallback.
  EXPECT_EQ(U32(0x83E38174u), 0x8200B6C8u);
  const auto box = CallsTo(addr::XamShowMessageBoxUI)[0];
  EXPECT_EQ(box.r4(), 0x8200B6C8u);
  ASSERT_EQ(CallsTo(addr::Text_ToWide).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Text_ToWide)[0].r3(), 0x8200D4C8u);
  // The empty text is a constant address and not an allocation, so it must not reach Mem_Free. The
  // one free belongs to the converted text that went to the box in r5.
  ASSERT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), box.r5());
}

TEST_F(InviteTest, TheAbortDoesNothingWithoutAModeHandler) {
  // The word at 0x83C1A820 is not set here, unlike in the next test, and without it the update
  // ends before it makes a call or writes outside the stack.
  const auto before = Snapshot();
  ClearCalls();
  ctx().r1.u64 = kStackTop;
  CallGuest(addr::ErrorPopup_Update);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
}

TEST_F(InviteTest, TheAbortLeavesTheMatchForTheFrontEnd) {
  // Selector 0 resets through LobbyList_Reset and 1 through LobbyRef_ResetEntryWords. The inputs
  // are stored again in each pass because the abort clears the handler word and the byte at +0x2E.
  for (const uint32_t selector : {0u, 1u}) {
    PutU32(0x83C1A820u, addr::SetError);  // any installed mode handler
    PutU32(0x83C24DACu, selector);
    PutU32(0x83CD52DCu, 0x40000000u);
    PutU8(0x40000000u + 0x2E, 9);
    // The 3 comes back twice: as the byte at 0x83CA294F, and as the index of a 28-byte record, so
    // the voice released is 0x83C2AEE8 + 84 = 0x83C2AF3C.
    PutU32(0x83C2A6C0u, 3);
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallGuest(addr::ErrorPopup_Update);
    EXPECT_EQ(U32(0x83C1A820u), 0u);
    EXPECT_EQ(U8(0x83E37F57u), 1u);
    EXPECT_EQ(U8(0x83CA294Fu), 3u);
    EXPECT_EQ(U32(0x83A2130Cu), 10u);
    EXPECT_EQ(U8(0x83C22222u), 1u);
    EXPECT_EQ(U8(0x40000000u + 0x2E), 0u);
    ASSERT_EQ(CallsTo(addr::SetError).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SetError)[0].r3(), 20u);
    EXPECT_EQ(CallsTo(addr::SetError)[0].r4(), 75u);
    EXPECT_EQ(CallsTo(addr::LobbyRef_ResetEntryWords).size(), selector ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::LobbyList_Reset).size(), selector ? 0u : 1u);
    ASSERT_EQ(CallsTo(addr::SoundVoice_Release).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SoundVoice_Release)[0].r3(), 0x83C2AEE8u + 28 * 3);
    EXPECT_EQ(Calls().back().target, addr::SoundCmd_StartSound);
    EXPECT_EQ(Calls().back().r3(), 72u);
  }
}

}  // namespace
