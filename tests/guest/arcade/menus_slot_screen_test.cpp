// The storage slot page: the three-row menu, the slot cursor on its grid and the yes/no questions.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/menus/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Drives the storage slot page one call at a time and checks what each call leaves in guest memory
// and in the log of stubbed routines. MenuSlot_Run is the way in: with the open word at 0 it
// handles the three rows, and with it at 1 it rescans the slots and hands the record to the
// routine of the current sub-state. The sub-state routines pass control to each other through the
// sub and message words and share the mask, cursor, prompt and answer globals. Input and slot
// answers come from fixture fields, which keep their values between the steps of a test, so the
// order of steps matters.
constexpr uint32_t kRecord = 0x83CD5158u;
// The mask has one bit per slot and the cursor is a slot number, so mask 0x0005 lists slots 0 and
// 2. The answer byte is 1 for no and 0 for yes.
constexpr uint32_t kMask = 0x83C19C08u, kCursor = 0x83C19C0Cu, kPrompt = 0x83C19C02u, kNo = 0x83C19BFFu;
// The fallback table has four bytes per cursor position, of which the grid test fills the first
// three.
constexpr uint32_t kCountdown = 0x83C19C04u, kWord9C10 = 0x83C19C10u, kFallbacks = 0x83A2DB5Cu;
// Bit 0x1 is right, 0x2 left and 0x4 down; the grid test sets the bits of 0xF0 as well to show
// that they change nothing.
constexpr uint32_t kDirections = 0x83C13428u;
// Row 0 is update, 1 assign and 2 back. Sub-states run from 0 to 6, in the order of the routine
// list in the dispatch test.
constexpr uint32_t kOpen = 0x10, kRow = 0x12, kSub = 0x14, kMessage = 0x16;

class SlotPageTest : public ArcadeFlowTest {
 protected:
  // The real routines go in before the stubs, because a stub has to replace what is already at its
  // address. Tests that stub a MenuSlot routine later rely on the same order.
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_menus);
    StubAll({addr::Arcade_ClearVideoRam, addr::NativeSvc_ResetWindows, addr::NativeTask_StartEffect88,
             addr::NativeSvc_ShowSlotTasks, addr::NativeSvc_ShowPromptTasks, addr::ObjSystem_Reset,
             addr::MenuBackdrop_Reset, addr::Menu_ReturnToMainMenu, addr::SoundCmd_Send66,
             addr::SlotScreen_NextListedSlot, addr::SlotScreen_StoreResult, addr::SlotScreen_WaitMessage});
    // These stubs read their field at the moment of the call, so a test can change an answer
    // between two calls without installing the stub again.
    Stub(addr::Menu_StepCursor, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = row_; });
    Stub(addr::Menu_ConfirmPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = confirm_; });
    Stub(addr::Menu_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
    Stub(addr::SlotTable_ScanBusy, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = scan_; });
    Stub(addr::SlotScreen_BeginIfEmpty, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = empty_; });
    Stub(addr::MenuSlot_IsSlotUsable, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = usable_; });
    Stub(addr::SlotTable_ScanForSide, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = for_side_; });
    Stub(addr::SlotTable_StateIs2, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = state2_; });
    Stub(addr::SlotTable_CheckEntry, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = entry_; });
  }
  // The record address is loaded afresh each time, since the stubs return their answers in the
  // same register, r3.
  void Call(uint32_t routine) {
    ctx().r3.u64 = kRecord;
    Run(routine);
  }
  // The defaults describe a quiet frame: no button, a usable slot, a side that may use it and an
  // entry that is accepted. A test sets just what departs from that.
  uint64_t row_ = 0, confirm_ = 0, cancel_ = 0, scan_ = 0, empty_ = 0, usable_ = 1, for_side_ = 1, state2_ = 0,
           entry_ = 1;
};

// One call does the first-frame clearing and also acts on the confirm, so row 1 is already open
// when it returns.
TEST_F(SlotPageTest, FirstFrameClearsAndConfirmOpensTheSlotScreen) {
  PutU16(kWord9C10, 5);
  PutU16(kCountdown, 7);
  PutU16(kCursor, 6);
  confirm_ = 1;
  row_ = 1;
  Call(addr::MenuSlot_Run);
  EXPECT_EQ(W(0x0E), 1);
  EXPECT_EQ(U16(kWord9C10), 0);
  EXPECT_EQ(U16(kCountdown), 0);
  EXPECT_EQ(W(kRow), 1);
  EXPECT_EQ(W(kOpen), 1);
  EXPECT_EQ(U8(kPrompt), 0xFF);
  EXPECT_EQ(U16(kCursor), 0);
  // The window reset and the effect start appear twice, once for the first frame and once for
  // opening the slot screen. The expected vector sits in parentheses because braces alone do not
  // keep its commas from splitting the macro's arguments.
  EXPECT_EQ((Targets({addr::Arcade_ClearVideoRam, addr::NativeSvc_ResetWindows, addr::NativeTask_StartEffect88,
                      addr::NativeSvc_ShowSlotTasks, addr::NativeSvc_ShowPromptTasks})),
            (std::vector<uint32_t>{addr::Arcade_ClearVideoRam, addr::NativeSvc_ResetWindows,
                                   addr::NativeTask_StartEffect88, addr::NativeSvc_ResetWindows,
                                   addr::NativeTask_StartEffect88, addr::NativeSvc_ShowSlotTasks,
                                   addr::NativeSvc_ShowPromptTasks}));
  const auto slots = CallsTo(addr::NativeSvc_ShowSlotTasks);
  ASSERT_EQ(slots.size(), 1u);
  // The tasks receive the addresses of the mask and cursor, not their values.
  EXPECT_EQ(slots[0].r3(), kMask);
  EXPECT_EQ(uint32_t(slots[0].r[1]), kCursor);
  const auto prompts = CallsTo(addr::NativeSvc_ShowPromptTasks);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].r3(), kPrompt);
  EXPECT_EQ(uint32_t(prompts[0].r[1]), kNo);
}

TEST_F(SlotPageTest, BackRowAndCancelLeaveTheMenu) {
  const struct {
    uint64_t confirm, cancel, row;
    // Confirm leaves from row 2 and cancel leaves from row 0. Row 2 without confirm stays, and so
    // does a confirm on row 5, which is no row of the menu.
    bool leaves;
  } cases[] = {{1, 0, 2, true}, {0, 1, 0, true}, {0, 0, 2, false}, {1, 0, 5, false}};
  for (const auto& c : cases) {
    ClearCalls();
    // Marks the first frame as done, so each round starts in the row menu.
    SetW(0x0E, 1);
    SetW(kOpen, 0);
    confirm_ = c.confirm;
    cancel_ = c.cancel;
    row_ = c.row;
    Call(addr::MenuSlot_Run);
    EXPECT_EQ(Count(addr::Menu_ReturnToMainMenu), c.leaves ? 1u : 0u) << c.row;
    EXPECT_EQ(Count(addr::MenuBackdrop_Reset), c.leaves ? 1u : 0u) << c.row;
    EXPECT_EQ(Count(addr::ObjSystem_Reset), c.leaves ? 1u : 0u) << c.row;
    EXPECT_EQ(W(kOpen), 0);
  }
}

TEST_F(SlotPageTest, OpenScreenRescansAndRunsTheSubState) {
  StubAll({addr::MenuSlot_PickSlot, addr::MenuSlot_ShowMessage, addr::MenuSlot_ConfirmFirst,
           addr::MenuSlot_ConfirmSecond, addr::MenuSlot_NoSlot});
  // The index in this list is the sub-state number, so reordering it changes what the test
  // expects.
  const uint32_t routines[] = {addr::MenuSlot_PickSlot,      addr::MenuSlot_ShowMessage,
                               addr::MenuSlot_ConfirmFirst,  addr::MenuSlot_ConfirmSecond,
                               addr::SlotScreen_StoreResult, addr::SlotScreen_WaitMessage,
                               addr::MenuSlot_NoSlot};
  SetW(0x0E, 1);
  SetW(kOpen, 1);
  // The mask takes the low 16 bits of the scan result, so 0x10005 is stored as 0x0005.
  scan_ = 0x10005;
  // Values 7 and 8 lie past the last sub-state and must call none of the routines.
  for (uint16_t sub = 0; sub < 9; ++sub) {
    ClearCalls();
    SetW(kSub, sub);
    Call(addr::MenuSlot_Run);
    EXPECT_EQ(U16(kMask), 0x0005);
    uint32_t called = 0;
    for (uint32_t r : routines) {
      const auto calls = CallsTo(r);
      if (calls.empty()) continue;
      EXPECT_EQ(calls[0].r3(), kRecord);
      called = r;
    }
    EXPECT_EQ(called, sub < 7 ? routines[sub] : 0u) << sub;
  }
  EXPECT_EQ(Count(addr::Menu_StepCursor), 0u);
}

TEST_F(SlotPageTest, FailedScanShowsPrompt12AndLeadsToNoSlot) {
  SetW(0x0E, 1);
  SetW(kOpen, 1);
  SetW(kSub, 3);
  // A scan result of 0xFFFF means failure and must not be read as sixteen listed slots: the mask
  // becomes 0.
  scan_ = 0xFFFF;
  StubAll({addr::MenuSlot_ConfirmSecond});
  // This stub works out its answer from the mask, so the test passes only if the mask is cleared
  // before the emptiness check. Sub-state 3 is then replaced by 6 and its routine is not run.
  Stub(addr::SlotScreen_BeginIfEmpty, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U16(kMask) == 0; });
  Call(addr::MenuSlot_Run);
  EXPECT_EQ(U16(kMask), 0);
  EXPECT_EQ(U8(kPrompt), 2);
  EXPECT_EQ(W(kSub), 6);
  EXPECT_EQ(Count(addr::MenuSlot_ConfirmSecond), 0u);
}

// Even slots form one row and odd slots the other, so right adds 2 and left subtracts 2 modulo 8,
// skipping unlisted slots. With mask 0x000B, down and right together go 0 -> 1 -> 3; the vertical
// step has to come first, because slot 2, to the right of slot 0, is not listed.
TEST_F(SlotPageTest, DirectionsMoveTheCursorOnTheGrid) {
  const struct {
    uint16_t mask, cursor;
    uint32_t d;
    uint8_t fallbacks[3];
    uint16_t want;
    size_t sounds, seeks;
  } cases[] = {
      {0x000A, 1, 0x1, {0, 0, 0}, 3, 1, 0},     // right: 1 -> 3
      {0x000A, 1, 0x2, {0, 0, 0}, 3, 1, 0},     // left wraps: 1 -> 7 -> 5 -> 3
      {0x0003, 0, 0x4, {0, 0, 0}, 1, 1, 0},     // down: the other row of the column
      {0x000B, 0, 0x5, {0, 0, 0}, 3, 1, 0},     // down then right
      {0x0002, 1, 0x1, {0, 0, 0}, 1, 0, 1},     // one slot only: seek, no move
      {0x0005, 0, 0x8, {5, 2, 7}, 2, 1, 0},     // back on the start: the first selectable fallback
      {0x0005, 0, 0x8, {5, 40, 7}, 0, 0, 0},    // no fallback selectable
      {0x0102, 1, 0x1, {0, 0, 0}, 1, 0, 1},     // mask bits above 7 are not slots
  };
  for (const auto& c : cases) {
    ClearCalls();
    PutU16(kMask, c.mask);
    PutU16(kCursor, c.cursor);
    PutU32(kDirections, 0xF0 | c.d);
    // For mask 0x0005 and fallbacks 5, 2, 7 the search passes over 5, whose bit is clear, and
    // takes 2.
    for (uint32_t i = 0; i < 3; ++i) PutU8(kFallbacks + 4 * c.cursor + i, c.fallbacks[i]);
    Call(addr::MenuSlot_PickSlot);
    EXPECT_EQ(U16(kCursor), c.want) << c.mask << " " << c.d;
    EXPECT_EQ(Count(addr::SoundCmd_Send66), c.sounds) << c.mask << " " << c.d;
    EXPECT_EQ(Count(addr::SlotScreen_NextListedSlot), c.seeks) << c.mask << " " << c.d;
    EXPECT_EQ(U8(kPrompt), 0);
  }
}

TEST_F(SlotPageTest, PickSlotConfirmCancelAndEmptyMask) {
  PutU16(kMask, 0x0003);
  SetW(kOpen, 1);
  // An unusable slot makes the routine look for the next listed one, and the confirm is still
  // handled in the same call.
  usable_ = 0;
  for_side_ = 0;
  confirm_ = 1;
  Call(addr::MenuSlot_PickSlot);
  EXPECT_EQ(Count(addr::SlotScreen_NextListedSlot), 1u);
  EXPECT_EQ(W(kSub), 0);  // the side may not use the slot

  for_side_ = 1;
  Call(addr::MenuSlot_PickSlot);
  EXPECT_EQ(W(kSub), 2);
  EXPECT_EQ(U8(kNo), 1);  // the question starts on no

  SetW(kSub, 0);
  confirm_ = 0;
  cancel_ = 1;
  ClearCalls();
  Call(addr::MenuSlot_PickSlot);
  EXPECT_EQ(W(kOpen), 0);
  EXPECT_EQ(Targets({addr::ObjSystem_Reset, addr::NativeSvc_ResetWindows, addr::NativeTask_StartEffect88}),
            (std::vector<uint32_t>{addr::ObjSystem_Reset, addr::NativeSvc_ResetWindows,
                                   addr::NativeTask_StartEffect88}));

  // Cancel is still held here, yet it is not polled: the empty check comes first and ends the
  // call. The 9 put in the prompt shows that 2 was really written.
  empty_ = 1;
  PutU8(kPrompt, 9);
  ClearCalls();
  Call(addr::MenuSlot_PickSlot);
  EXPECT_EQ(U8(kPrompt), 2);
  EXPECT_EQ(W(kSub), 6);
  EXPECT_EQ(Count(addr::Menu_CancelPressed), 0u);
}

// Yes is checked in steps: the side's right to the slot, then its state, then the entry. State 2
// leads an update to the second question and an assignment straight to sub-state 4. A refusal goes
// to sub-state 5 with a message, a matching prompt and a countdown of 300.
TEST_F(SlotPageTest, FirstQuestionLeadsOnByTheSlotAndTheOperation) {
  const struct {
    uint8_t no;
    uint64_t for_side, state2;
    uint16_t row;
    uint64_t entry;
    uint16_t sub, message;
    uint8_t prompt;
    uint16_t countdown;
  } cases[] = {
      {1, 1, 0, 0, 1, 0, 0, 10, 0},    // no: back to picking
      {0, 0, 0, 0, 1, 2, 9, 10, 0},    // yes, but the side may not use the slot
      {0, 1, 1, 0, 1, 3, 9, 10, 0},    // update a slot in state 2: the second question
      {0, 1, 1, 1, 1, 4, 9, 10, 0},    // assign a slot in state 2
      {0, 1, 0, 0, 1, 4, 9, 10, 0},    // update, entry taken
      {0, 1, 0, 0, 0, 5, 1, 1, 300},   // update, entry refused: message 1
      {0, 1, 0, 1, 1, 5, 3, 3, 300},   // assign a slot not in state 2: message 3
  };
  confirm_ = 1;
  for (const auto& c : cases) {
    SetW(kSub, 2);
    // The 9 is a marker: where the table expects 9, the routine must leave the message alone.
    SetW(kMessage, 9);
    SetW(kRow, c.row);
    PutU16(kCountdown, 0);
    PutU8(kNo, c.no);
    for_side_ = c.for_side;
    state2_ = c.state2;
    entry_ = c.entry;
    Call(addr::MenuSlot_ConfirmFirst);
    EXPECT_EQ(W(kSub), c.sub) << int(c.no) << c.state2 << c.row << c.entry;
    EXPECT_EQ(W(kMessage), c.no ? 0 : c.message) << int(c.no) << c.state2 << c.row << c.entry;
    EXPECT_EQ(U8(kPrompt), c.prompt);
    EXPECT_EQ(U16(kCountdown), c.countdown);
    // The answer byte was 0 for yes, so it must be set back to 1 before the second question.
    if (c.sub == 3) EXPECT_EQ(U8(kNo), 1);
  }
}

TEST_F(SlotPageTest, QuestionsToggleCancelAndLoseTheirSlot) {
  for (const uint32_t routine : {addr::MenuSlot_ConfirmFirst, addr::MenuSlot_ConfirmSecond}) {
    const uint8_t prompt = routine == addr::MenuSlot_ConfirmFirst ? 10 : 11;
    ClearCalls();
    // The routine is called directly, so 3 does not select it; it just makes the return to 0
    // visible.
    SetW(kSub, 3);
    PutU8(kNo, 1);
    // Left flips the answer from 1 to 0 with one sound, and the cancel in the same call still
    // returns to picking.
    PutU32(kDirections, 0x2);
    cancel_ = 1;
    Call(routine);
    EXPECT_EQ(U8(kPrompt), prompt);
    EXPECT_EQ(U8(kNo), 0);
    EXPECT_EQ(Count(addr::SoundCmd_Send66), 1u);
    EXPECT_EQ(W(kSub), 0);  // cancel

    // With cancel released, the return to sub-state 0 can come only from the slot being unusable.
    cancel_ = 0;
    usable_ = 0;
    SetW(kSub, 3);
    Call(routine);
    EXPECT_EQ(U8(kPrompt), 0);
    EXPECT_EQ(W(kSub), 0);

    usable_ = 1;
    empty_ = 1;
    SetW(kSub, 3);
    Call(routine);
    EXPECT_EQ(U8(kPrompt), 2);
    EXPECT_EQ(W(kSub), 6);
    // Puts the shared answers back, so the second routine starts the loop as the first did.
    empty_ = 0;
    PutU32(kDirections, 0);
  }
}

// No returns to picking with message 0, an accepted entry goes on to sub-state 4, and a refused
// one shows message 1.
TEST_F(SlotPageTest, SecondQuestionRunsOrRefuses) {
  const struct {
    uint8_t no;
    uint64_t entry;
    uint16_t sub, message;
    uint8_t prompt;
  } cases[] = {{1, 1, 0, 0, 11}, {0, 1, 4, 9, 11}, {0, 0, 5, 1, 1}};
  confirm_ = 1;
  for (const auto& c : cases) {
    SetW(kSub, 3);
    SetW(kMessage, 9);
    PutU8(kNo, c.no);
    entry_ = c.entry;
    Call(addr::MenuSlot_ConfirmSecond);
    EXPECT_EQ(W(kSub), c.sub);
    EXPECT_EQ(W(kMessage), c.message);
    EXPECT_EQ(U8(kPrompt), c.prompt);
  }
  EXPECT_EQ(U16(kCountdown), 300);
}

TEST_F(SlotPageTest, MessageShowsUntilSlotsAppearOrCancel) {
  SetW(kOpen, 1);
  SetW(kSub, 1);
  // The prompt is a byte, so message 0x0207 shows as 7.
  SetW(kMessage, 0x0207);
  Call(addr::MenuSlot_ShowMessage);
  EXPECT_EQ(U8(kPrompt), 7);
  EXPECT_EQ(W(kSub), 1);
  // A listed slot ends the message and cancel closes the screen; both happen in this one call.
  PutU16(kMask, 4);
  cancel_ = 1;
  Call(addr::MenuSlot_ShowMessage);
  EXPECT_EQ(W(kSub), 0);
  EXPECT_EQ(W(kOpen), 0);
}

TEST_F(SlotPageTest, NoSlotWaitsForSlotsConfirmOrCancel) {
  SetW(kOpen, 1);
  SetW(kSub, 6);
  SetW(kMessage, 2);
  PutU8(kPrompt, 2);
  confirm_ = 1;
  // On the update row the first confirm changes the prompt from 2 to 13 and the second one leaves.
  // On the assign row, tried next, a single confirm is enough.
  Call(addr::MenuSlot_NoSlot);
  EXPECT_EQ(U8(kPrompt), 13);  // the update operation explains why
  EXPECT_EQ(W(kSub), 6);
  Call(addr::MenuSlot_NoSlot);
  EXPECT_EQ(W(kSub), 0);

  SetW(kSub, 6);
  SetW(kRow, 1);
  PutU8(kPrompt, 2);
  Call(addr::MenuSlot_NoSlot);
  EXPECT_EQ(W(kSub), 0);

  SetW(kSub, 6);
  confirm_ = 0;
  cancel_ = 1;
  ClearCalls();
  Call(addr::MenuSlot_NoSlot);
  EXPECT_EQ(W(kOpen), 0);
  EXPECT_EQ(W(kSub), 0);
  EXPECT_EQ(Targets({addr::ObjSystem_Reset, addr::Arcade_ClearVideoRam, addr::NativeSvc_ResetWindows,
                     addr::NativeTask_StartEffect88}),
            (std::vector<uint32_t>{addr::ObjSystem_Reset, addr::Arcade_ClearVideoRam, addr::NativeSvc_ResetWindows,
                                   addr::NativeTask_StartEffect88}));

  SetW(kOpen, 1);
  SetW(kSub, 6);
  // Mask 0x40 lists slot 6, which ends the wait before cancel is polled, so the screen stays open
  // although cancel is held. As the slot under the cursor is unusable, the next listed one is
  // looked up.
  PutU16(kMask, 0x40);
  usable_ = 0;
  ClearCalls();
  Call(addr::MenuSlot_NoSlot);
  EXPECT_EQ(U8(kPrompt), 0);
  EXPECT_EQ(W(kSub), 0);
  EXPECT_EQ(W(kOpen), 1);
  EXPECT_EQ(Count(addr::SlotScreen_NextListedSlot), 1u);
  EXPECT_EQ(Count(addr::Menu_CancelPressed), 0u);
}

}  // namespace
