// The menu flow's option page (its extra message, the option choice that skips unavailable options, the
// hand-over and the slot check option) and the choice page.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace menu_pages_test {

using namespace guest;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// These are guest addresses of the flow's state bytes. A test jumps straight into the middle of
// the flow by writing a step byte, runs the routine one call per frame, and reads the bytes back,
// so no test depends on another having run.
constexpr uint32_t kScreenStep = 0x83CA07D3u, kPageStep = 0x83CA07D2u, kSub = 0x83CA07CEu, kOption = 0x83CA07CFu;
constexpr uint32_t kCursor = 0x83CA07CBu, kPageTimer = 0x83CA2902u, kCounter = 0x83CA2920u;
constexpr uint32_t kNextPage = 0x83CA06AAu, kMode = 0x83C9F0E3u, kChosen = 0x83C9F0DFu, kExtra = 0x83C997FFu;
// In the fade block the tests use the word at offset 4, which is 1 once the flow is leaving, and
// the word at offset 12, the frames left. Nothing in these tests steps the fade, so a test ends it
// by writing 0 at offset 12.
constexpr uint32_t kFade = 0x83CA2980u, kLoopState = 0x83CA07D7u;

class MenuPagesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The area's routines run for real; the stubs below stand for what the flow calls, so each
    // test decides the answers of windows, buttons and the slot check.
    InstallTable(routine_lists::native_services);
    for (const uint32_t a : {addr::NativeTask_FreeList, addr::OptionTask_StartStrip, addr::NativeObj_StartTask,
                             addr::NativeObj_StartEffectTask, addr::OptionTask_StartCursorOnce,
                             addr::NativeObj_SetStateByteF1}) {
      Stub(a);
    }
    // Message numbers are gathered here and survive ClearCalls, so opened_ holds the whole test's
    // openings in order, not just those of the last frame.
    Stub(addr::NativeObj_SetStateBytes, [this](vela::PPCContext& c, uint8_t*) { opened_.push_back(c.r3.u32); });
    // The state is handed back as a zero-extended byte: -1 arrives in r3 as 0xFF, and the flow has
    // to read it as a signed byte itself.
    Stub(addr::NativeObj_GetStateByte, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint8_t(window_); });
    Stub(addr::NativeSvc_ConfirmPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = confirm_; });
    Stub(addr::NativeSvc_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
    Stub(addr::NativeSvc_ReadSideInput, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 4; });
    // The stepper moves one on and wraps at the last index.
    Stub(addr::NativeSvc_StepCursorWrap, [](vela::PPCContext& c, uint8_t*) {
      // r4 is the current index and r5 the last one; the input in r3 is ignored, so every call
      // moves. With a last index of 3, 2 becomes 3 and 3 becomes 0.
      c.r3.u64 = c.r4.u32 >= c.r5.u32 ? 0 : c.r4.u32 + 1;
    });
    // The cast keeps the upper half of the register clear: -3 becomes 0xFFFFFFFD, a 32-bit result.
    Stub(addr::SlotCheck_Confirm, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(check_); });
  }
  // Runs one frame. The record is cleared first, so CallsTo afterwards sees the calls of that
  // frame only.
  void Option() {
    ClearCalls();
    CallGuest(addr::MenuFlow_OptionPage);
  }
  void Choice() {
    ClearCalls();
    CallGuest(addr::MenuFlow_ChoicePage);
  }
  uint32_t confirm_ = 0, cancel_ = 0;
  int32_t window_ = 0, check_ = 0;
  std::vector<uint32_t> opened_;
};

TEST_F(MenuPagesTest, TheOptionPageStarts) {
  PutU8(kMode, 1);
  // Both bytes are made non-zero beforehand so that the clearing by the page's first step can be
  // seen.
  PutU8(0x83CA0528u + 5, 7);
  PutU8(0x83C9FFD4u + 17, 7);
  Option();
  EXPECT_EQ(U8(kPageStep), 1);
  EXPECT_EQ(U8(kOption), 1);
  EXPECT_EQ(U8(0x83CA0528u + 5), 0);
  EXPECT_EQ(U8(0x83C9FFD4u + 17), 0);
  EXPECT_EQ(U32(kFade + 4), 0u);
  // The strip task gets the address of the option byte rather than its value.
  EXPECT_EQ(CallsTo(addr::OptionTask_StartStrip)[0].r3(), kOption);
}

TEST_F(MenuPagesTest, TheExtraMessage) {
  PutU8(kPageStep, 1);
  PutU8(kExtra, 1);
  Option();
  EXPECT_EQ(U8(kSub), 1);
  Option();
  EXPECT_EQ(opened_, std::vector<uint32_t>{4});
  EXPECT_EQ(U8(kExtra), 0);
  EXPECT_EQ(U16(kCounter), 1232);
  // With the window state at 1 the page stands at sub-step 2, while -1 together with confirm
  // brings it to 4 within one frame.
  window_ = 1;
  Option();
  EXPECT_EQ(U8(kSub), 2);
  window_ = -1;
  confirm_ = 1;
  Option();
  EXPECT_EQ(U8(kSub), 4);
  // The 4 is the number of the message opened above.
  EXPECT_EQ(CallsTo(addr::NativeObj_SetStateByteF1)[0].r3(), 4u);
  // State 0 lets sub-step 4 finish: the page goes on to step 2 and the counter returns to 0.
  window_ = 0;
  Option();
  EXPECT_EQ(U8(kPageStep), 2);
  EXPECT_EQ(U16(kCounter), 0);
}

TEST_F(MenuPagesTest, WithoutTheExtraMessageThePageGoesOnAfterTheFade) {
  PutU8(kPageStep, 1);
  // Three frames left hold the page at step 1, and they stay three until the test writes 0.
  PutU32(kFade + 12, 3);
  Option();
  EXPECT_EQ(U8(kPageStep), 1);
  PutU32(kFade + 12, 0);
  Option();
  EXPECT_EQ(U8(kPageStep), 2);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(MenuPagesTest, TheOptionStepSkipsUnavailableOptions) {
  PutU8(kPageStep, 2);
  PutU8(kMode, 2);
  // Mode 2 reads the four bytes at offset 8, 2 * 4, one for each option, and 1 marks an option to
  // skip. From option 0 the cursor passes 1 and 2 and rests on 3; the next frame wraps it to 0.
  PutBytes(0x83A3698Cu + 8, {0, 1, 1, 0});
  PutU8(kOption, 0);
  Option();
  EXPECT_EQ(U8(kOption), 3);
  Option();
  EXPECT_EQ(U8(kOption), 0);
  // With every option marked there is nowhere to rest. The search ends after ten steps, and
  // without such a limit the frame would not return.
  PutBytes(0x83A3698Cu + 8, {1, 1, 1, 1});
  Option();
  EXPECT_EQ(CallsTo(addr::NativeSvc_StepCursorWrap).size(), 10u);
}

TEST_F(MenuPagesTest, CancelLeavesToPage4) {
  PutU8(kPageStep, 2);
  cancel_ = 1;
  Option();
  EXPECT_EQ(U8(kPageStep), 4);
  // Cancel stores the same next page as confirming option 3 does.
  EXPECT_EQ(U8(kNextPage), 3);
  // Step 4 holds for ten frames; the eleventh hands over by setting the screen step to 4 and the
  // page step to 0.
  for (int i = 0; i < 10; ++i) Option();
  EXPECT_EQ(U8(kPageStep), 4);
  Option();
  EXPECT_EQ(U8(kScreenStep), 4);
  EXPECT_EQ(U8(kPageStep), 0);
}

TEST_F(MenuPagesTest, ConfirmingEachOption) {
  struct Case {
    uint8_t option, step, chosen;
  } cases[] = {{0, 3, 0}, {1, 5, 1}, {2, 3, 2}, {3, 3, 0xEE}};
  for (const Case& k : cases) {
    PutU8(kPageStep, 2);
    PutU8(kOption, k.option);
    // 0xEE marks the byte as untouched: options 0 to 2 store their own number in it, and option 3
    // leaves it alone.
    PutU8(kChosen, 0xEE);
    confirm_ = 1;
    Option();
    EXPECT_EQ(U8(kPageStep), k.step) << int(k.option);
    EXPECT_EQ(U8(kChosen), k.chosen) << int(k.option);
    // The stepper stub would move the option on each call, so an unchanged number here shows that
    // confirm is taken before any step.
    EXPECT_EQ(U8(kNextPage), k.option);
    EXPECT_EQ(U8(0x83C9F0E2u), 16);
  }
}

TEST_F(MenuPagesTest, TheSlotCheckOption) {
  struct Case {
    int32_t result;
    // 0 keeps the page at step 6, so the check is asked again next frame; 1 goes to the hand-over
    // step 4, and -3 and -4 lead to steps of their own.
    uint8_t step;
  } cases[] = {{0, 6}, {1, 4}, {-3, 7}, {-4, 8}};
  for (const Case& k : cases) {
    PutU8(kPageStep, 6);
    check_ = k.result;
    Option();
    EXPECT_EQ(U8(kPageStep), k.step) << k.result;
    // The first case stays at step 6 and already has the timer at 40 and the fade set to leave, so
    // neither waits for the check to finish.
    EXPECT_EQ(U16(kPageTimer), 40);
    EXPECT_EQ(U32(kFade + 4), 1u);
  }
  PutU32(kFade + 12, 0);
  PutU8(kPageStep, 8);
  Option();
  EXPECT_EQ(U8(kLoopState), 2);
  // Step 7 returns to page step 0, from which the option page starts afresh, whereas step 8 sets
  // the loop state to 2.
  PutU8(kPageStep, 7);
  Option();
  EXPECT_EQ(U8(kPageStep), 0);
}

TEST_F(MenuPagesTest, TheChoicePageRunsTheChosenRoutine) {
  Choice();
  EXPECT_EQ(U8(kPageStep), 1);
  const auto menu = CallsTo(addr::OptionTask_StartCursorOnce);
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].r3(), kCursor);
  EXPECT_EQ(menu[0].r4(), 0x83A36968u);
  EXPECT_EQ(menu[0].r5(), 24u);
  EXPECT_EQ(CallsTo(addr::NativeObj_StartEffectTask)[0].r3(), 34u);
  PutU32(kFade + 12, 0);
  confirm_ = 1;
  Choice();  // the cursor steps to 1 and is confirmed
  EXPECT_EQ(U8(kCursor), 1);
  EXPECT_EQ(U8(kPageStep), 2);
  // Step 2 lasts sixteen frames: fifteen leave it in place and the next moves on to step 3, which
  // then waits for the fade.
  for (int i = 0; i < 15; ++i) Choice();
  EXPECT_EQ(U8(kPageStep), 2);
  Choice();
  EXPECT_EQ(U8(kPageStep), 3);
  PutU32(kFade + 12, 0);
  Choice();
  EXPECT_EQ(U8(kPageStep), 4);
  // Step 4 calls through this table of routine addresses, indexed by the cursor: cursor 1 takes
  // the word at offset 4, 0x82F30004. Both entries are stubbed, so a wrong pick would show up as
  // the wrong target.
  PutWords(0x83A36998u, {0x82F30000u, 0x82F30004u});
  Stub(0x82F30000u);
  Stub(0x82F30004u);
  Choice();
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{0x82F30004u});
}

TEST_F(MenuPagesTest, CancellingTheChoicePageGoesBackToPage0) {
  PutU8(kPageStep, 1);
  PutU8(kScreenStep, 3);
  cancel_ = 1;
  Choice();
  // Cancel is stored as cursor 2, beyond the two routines in the table above. It goes directly to
  // step 3, and once the fade has ended that step returns to screen step 0 instead of calling a
  // routine.
  EXPECT_EQ(U8(kCursor), 2);
  EXPECT_EQ(U8(kPageStep), 3);
  PutU32(kFade + 12, 0);
  Choice();
  EXPECT_EQ(U8(kScreenStep), 0);
  EXPECT_EQ(U8(kPageStep), 0);
}

class SlotScreenTest : public MenuPagesTest {
 protected:
  void SetUp() override {
    MenuPagesTest::SetUp();
    for (const uint32_t a : {addr::Stub_Args1Ret0, addr::FrontEnd_LoadModeRow, addr::SideProfile_Build,
                             addr::NativeObj_StartStateTask}) {
      Stub(a);
    }
    // This opener shares opened_ with the plain one, so the order of messages holds across both.
    Stub(addr::NativeObj_OpenWindowEx, [this](vela::PPCContext& c, uint8_t*) { opened_.push_back(c.r3.u32); });
    Stub(addr::SlotTable_LoadFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(assign_); });
    // The two six-byte blocks start out equal, which is the case that takes mode 1; the mode 2
    // test changes one byte of the first.
    PutBytes(0x83CA30D2u, {1, 2, 3, 4, 5, 6});
    PutBytes(0x83CA0A8Cu, {1, 2, 3, 4, 5, 6});
  }
  void Screen() {
    ClearCalls();
    CallGuest(addr::MenuFlow_SlotScreen);
  }
  uint8_t Step() const { return U8(kScreenStep); }
  int32_t assign_ = 0;
};

TEST_F(SlotScreenTest, ASuccessfulAssignmentShowsItsResult) {
  PutU8(0x83CA07D6u, 2);
  Screen();
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(opened_, std::vector<uint32_t>{69});
  window_ = -1;
  Screen();
  EXPECT_EQ(Step(), 2);
  Screen();
  EXPECT_EQ(Step(), 2);  // no start button yet
  // The start button is read from bit 0x8000 of this input word, not through the confirm stub,
  // which is why confirm_ stays 0 here.
  PutU32(0x83CD6300u, 0x8000);
  Screen();
  EXPECT_EQ(Step(), 3);
  window_ = 0;
  Screen();
  EXPECT_EQ(Step(), 4);
  EXPECT_EQ(opened_.back(), 29u);
  Screen();
  EXPECT_EQ(Step(), 5);
  Screen();
  EXPECT_EQ(Step(), 5);  // moved on only from outside
  PutU8(kScreenStep, 6);
  // -1 means the load is still running and keeps step 6, 0 goes on to step 7, and 3 in the retry
  // test counts as a failure.
  assign_ = -1;
  Screen();
  EXPECT_EQ(Step(), 6);
  assign_ = 0;
  Screen();
  EXPECT_EQ(Step(), 7);
  EXPECT_EQ(U8(0x83C1A250u), 1);
  PutU32(0x83CA07BCu, 5);
  PutU32(0x83CA07C4u, 9);
  Screen();
  EXPECT_EQ(Step(), 8);
  // The counter carries a message number: the 56 stored here is the message opened when step 10
  // moves on to step 11.
  EXPECT_EQ(U16(kCounter), 56);
  EXPECT_EQ(U8(kMode), 1);
  EXPECT_EQ(U8(kExtra), 1);
  EXPECT_EQ(CallsTo(addr::SideProfile_Build).size(), 2u);
  Screen();
  EXPECT_EQ(Step(), 9);
  EXPECT_EQ(opened_.back(), 70u);
  confirm_ = 1;
  // Confirm is held from the first of these frames, yet the result stays up for 151 frames and
  // only the next one leaves step 9.
  for (int i = 0; i < 151; ++i) Screen();
  EXPECT_EQ(Step(), 9);
  Screen();
  EXPECT_EQ(Step(), 10);
  Screen();
  EXPECT_EQ(Step(), 11);
  EXPECT_EQ(opened_.back(), 56u);
  for (int i = 0; i < 46; ++i) Screen();
  EXPECT_EQ(Step(), 11);
  Screen();
  EXPECT_EQ(Step(), 12);
  PutU32(kFade + 12, 0);
  Screen();
  EXPECT_EQ(U8(0x83CA07D6u), 3);
  EXPECT_EQ(Step(), 0);
}

TEST_F(SlotScreenTest, AChangedReferenceTakesMode2) {
  PutU8(kScreenStep, 7);
  PutU8(0x83CA07CAu, 1);
  // Only the last of the six bytes now differs from the block at 0x83CA0A8C.
  PutU8(0x83CA30D2u + 5, 0);
  Screen();
  EXPECT_EQ(U16(kCounter), 5);
  EXPECT_EQ(U8(kMode), 2);
  EXPECT_EQ(CallsTo(addr::Stub_Args1Ret0)[0].r3(), 0x83CA0A8Cu);
}

TEST_F(SlotScreenTest, AFailedAssignmentOffersARetry) {
  PutU8(kScreenStep, 6);
  assign_ = 3;
  Screen();
  EXPECT_EQ(Step(), 20);
  EXPECT_EQ(U16(kCounter), 57);
  Screen();
  EXPECT_EQ(Step(), 21);
  Screen();
  EXPECT_EQ(Step(), 22);
  EXPECT_EQ(CallsTo(addr::NativeObj_StartStateTask)[0].r3(), 57u);
  // The task is given the address of the choice byte, the same byte the steps below change and
  // read.
  EXPECT_EQ(CallsTo(addr::NativeObj_StartStateTask)[0].r4(), 0x83CA07CAu);
  window_ = -1;
  Screen();
  EXPECT_EQ(Step(), 23);
  confirm_ = 1;
  Screen();  // the stepper wraps choice 1 to 0
  EXPECT_EQ(Step(), 24);
  EXPECT_EQ(U8(0x83CA07CAu), 0);
  for (int i = 0; i < 16; ++i) Screen();
  EXPECT_EQ(Step(), 25);
  // Choice 0 gives up: once the fade has ended, the screen sets the loop state to 2.
  PutU32(kFade + 12, 0);
  Screen();
  EXPECT_EQ(U8(kLoopState), 2);
  // Choice 1 is the retry: the screen starts again at step 0 with the choice cleared.
  PutU8(0x83CA07CAu, 1);
  Screen();
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(U8(0x83CA07CAu), 0);
}

TEST_F(SlotScreenTest, CancelLeavesThroughTheLastStep) {
  PutU8(kScreenStep, 2);
  cancel_ = 1;
  Screen();
  // Step 25 is also where the failed assignment ends, so both ways out share one closing step.
  EXPECT_EQ(Step(), 25);
  EXPECT_EQ(U32(kFade + 4), 1u);
}

}  // namespace menu_pages_test
