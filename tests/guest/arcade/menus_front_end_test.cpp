// The front-end's modes, entries, main menu and exit sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/menus/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// kPage is registered as a stub, so a mode table can point at it and its calls be counted. kRecord
// is the guest address the dispatch stub hands out as the display task's record.
constexpr uint32_t kPage = 0x826F0000u, kRecord = 0x41500000u;

// Runs the real front-end routines against guest memory while the services and input helpers
// around them are stubs. Cursor movement, confirm, cancel and the task record come from the four
// fields below, so a test sets them, runs one routine as one frame, then reads the state words and
// recorded calls.
class FrontEndTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_menus);
    StubAll({addr::NativeSvc_ResetWindows, addr::NativeSvc_RegisterCallback, addr::Arcade_ClearVideoRam,
             addr::MenuBackdrop_Reset, addr::NativeSvc_ShowPromptTasksB, addr::Menu_ClearSpriteArea,
             addr::NativeSvc_SetPointerPair, addr::Screen_SetUpStage20, addr::ObjSystem_Reset, addr::Task_Request,
             addr::TaskQueue_Push, addr::FramePump_Run, kPage});
    Stub(addr::NativeSvc_Dispatch, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = record_; });
    // Adds the step to the row passed in without wrapping, so a test has to keep the sum within
    // the menu's rows.
    Stub(addr::Menu_StepCursor, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u64 + step_; });
    Stub(addr::Menu_ConfirmPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = confirm_; });
    Stub(addr::Menu_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
  }
  uint64_t record_ = kRecord, step_ = 0, confirm_ = 0, cancel_ = 0;
};

TEST_F(FrontEndTest, ModeDispatchers) {
  for (const auto& [routine, table] :
       {std::pair{addr::Menu_DispatchModeB, 0x83A2DE74u}, std::pair{addr::Menu_DispatchModeC, 0x83A2DEACu}}) {
    // Without this the second dispatcher's count would include the first one's call.
    ClearCalls();
    // Only entry 3 is filled, so mode 3 reaches kPage solely if the dispatcher indexes four-byte
    // entries with word 0x08.
    PutWords(table, {0, 0, 0, kPage});
    SetW(0x08, 3);
    Run(routine);
    EXPECT_EQ(Count(kPage), 1u);
  }
}

TEST_F(FrontEndTest, DisplayTask) {
  ctx().r3.u64 = 2;
  Run(addr::Menu_StartDisplayTask);
  EXPECT_EQ(U32(kRecord + 24), addr::Menu_DisplayTaskHandler);
  EXPECT_EQ(U8(kRecord + 96), 2);
  // With no record to fill in, the routine must write nothing beyond its own stack; a stray write
  // at offset 24 or 96 would show up in the snapshot comparison.
  record_ = 0;
  const auto before = Snapshot();
  Run(addr::Menu_StartDisplayTask);
  const auto changes = before.ChangesOutside({Stack()});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(FrontEndTest, Entries) {
  PutFloat(0x82000C14u, 1.5f);
  // A stale non-zero step proves that returning clears word 0x0C rather than finding it clear.
  SetW(0x0C, 5);
  Run(addr::Menu_ReturnToMainMenu);
  EXPECT_EQ(W(0x08), 1);
  EXPECT_EQ(W(0x0C), 0);
  // 1.5 is exact in both float and double, so plain equality holds after the load widens it.
  EXPECT_EQ(CallsTo(addr::NativeSvc_RegisterCallback)[0].f[0], 1.5);
  EXPECT_EQ(U8(kRecord + 96), 0);
  ClearCalls();
  Run(addr::Menu_EnterWithDisplayPage1);
  EXPECT_EQ(U8(0x83C19BFEu), 0xFF);
  EXPECT_EQ(U8(kRecord + 96), 1);
  EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[0] & 0xFFFF, 2u);
  EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[1] & 0xFFFF, 3u);
  // Puts the mode back to 0, since the earlier entry left it at 1 and the check below would
  // otherwise pass without a write.
  SetW(0x08, 0);
  Run(addr::Menu_EnterWithPrompt);
  EXPECT_EQ(W(0x08), 1);
  EXPECT_EQ(U8(0x83C19C02u), 10);
  EXPECT_EQ(U8(0x83C19BFFu), 0);
  // The prompt service gets the address of the byte holding 10, not the value itself.
  EXPECT_EQ(CallsTo(addr::NativeSvc_ShowPromptTasksB)[0].r3(), 0x83C19C02u);
  EXPECT_EQ(U8(kRecord + 96), 2);
  ClearCalls();
  Run(addr::Menu_ResetAndReturn);
  EXPECT_EQ(W(0x08), 1);
  EXPECT_EQ(Count(addr::Task_Request), 1u);
}

TEST_F(FrontEndTest, MainMenu) {
  // A non-zero word 0x680 holds the menu completely: not even the cursor helper is called.
  SetW(0x680, 1);
  step_ = 1;
  Run(addr::Menu_RunMainMenu);
  EXPECT_TRUE(Calls().empty());
  SetW(0x680, 0);
  Run(addr::Menu_RunMainMenu);
  EXPECT_EQ(W(0x0A), 1);
  EXPECT_EQ(CallsTo(addr::Menu_StepCursor)[0].r4(), 6u);
  EXPECT_EQ(CallsTo(addr::Menu_StepCursor)[0].r5(), 3u);
  // The row word is still 1 from the last frame, so a step of 2 confirms row 3, and that row
  // number becomes word 0x0C.
  step_ = 2;
  confirm_ = 1;
  for (const uint32_t w : {0x0Eu, 0x10u, 0x12u, 0x14u, 0x16u}) SetW(w, 7);
  Run(addr::Menu_RunMainMenu);
  EXPECT_EQ(W(0x08), 2);
  EXPECT_EQ(W(0x0C), 3);
  for (const uint32_t w : {0x0Eu, 0x10u, 0x12u, 0x14u, 0x16u}) EXPECT_EQ(W(w), 0);
  step_ = 2;  // to row 5: leave
  Run(addr::Menu_RunMainMenu);
  EXPECT_EQ(W(0x08), 3);
  EXPECT_EQ(W(0x0C), 0);
  EXPECT_EQ(U8(0x83CA6C9Bu), 1);
  // Cancel leaves with the same state as confirming row 5, here from row 1 with confirm off.
  SetW(0x08, 1);
  PutU8(0x83CA6C9Bu, 0);
  step_ = 0;
  SetW(0x0A, 1);
  confirm_ = 0;
  cancel_ = 1;
  Run(addr::Menu_RunMainMenu);
  EXPECT_EQ(W(0x08), 3);
  EXPECT_EQ(U8(0x83CA6C9Bu), 1);
}

TEST_F(FrontEndTest, ExitSequence) {
  Run(addr::FrontEnd_RunExitSequence);
  EXPECT_EQ(W(0x0C), 1);
  EXPECT_EQ(B(0x667), 1);
  EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[0] & 0xFFFF, 0x0C1Cu);
  // The push is a stub, so nothing clears byte 0x667 and the sequence must stay on step 1 however
  // many frames pass.
  for (int frame = 0; frame < 3; ++frame) Run(addr::FrontEnd_RunExitSequence);
  EXPECT_EQ(W(0x0C), 1);  // waits for the task
  SetB(0x667, 0);
  Run(addr::FrontEnd_RunExitSequence);
  EXPECT_EQ(W(0x0C), 2);
  EXPECT_EQ(Count(addr::Menu_ClearSpriteArea), 1u);
  // The fill covers the twelve words up to 0x17, the step word 0x0C among them, so step 2 has to
  // be put back afterwards.
  for (uint32_t w = 0; w < 0x18; w += 2) SetW(w, 0x55);
  SetW(0x0C, 2);
  PutU8(0x83CA0A83u, 1);
  Run(addr::FrontEnd_RunExitSequence);
  EXPECT_EQ(Bytes(kRam, 0x18), std::vector<uint8_t>(0x18, 0));
  EXPECT_EQ(U8(0x83CA0A83u), 0);
  EXPECT_EQ(CallsTo(addr::FramePump_Run)[0].r3(), 1u);
  EXPECT_EQ(Targets().back(), addr::Screen_SetUpStage20);
}

}  // namespace
