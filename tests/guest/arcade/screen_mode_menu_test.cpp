// The mode menu and the title's caption states: the caption shown per mode, the caption run, the menu's
// cursor over the open items, its idle timer and cancel, the confirmation of each mode, the menu's exits and
// the reset to title state 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::ScreenTest;
namespace addr = guest::addr;

// Runs the title's caption states and the mode menu one call at a time, seeding the words they
// share and checking what is left in them. Word 0x00 is the title state, 0x02 the idle timer, 0x06
// the cursor and 0x08 the menu's sub-state. Byte 0x667 is raised when a state pushes its task and
// holds the next step back until it drops, which the tests do by hand. The menu goes from its
// update to the match start or to the reset by way of the sub-state. Input and rule queries answer
// 0 unless a test changes that.
constexpr uint32_t kGameMode = 0x83CA294Fu, kSideFlag = 0x83CA294Eu, kInput = 0x83C13420u, kMenuInput = 0x83C13428u;
constexpr uint32_t kSideRecord1 = 0x83CD62F0u, kSideRecord2 = 0x83CD638Cu, kStatus = 0x83CA296Cu, kDateFlag = 0x83CD5183u;
constexpr uint32_t kTexts = 0x83A2AB18u, kPositions = 0x83A2AB2Cu, kItems = 0x83A2AB40u;

class ModeMenuStatesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    StubAll({addr::NativeObj_SetWindowText, addr::TaskQueue_Push, addr::SoundCmd_SendFF05, addr::SoundCmd_Send66,
             addr::SoundCmd_Send67, addr::NativeSvc_ResetWindows, addr::NativeObj_ResetCursorWords,
             addr::HighScore_ResetTop, addr::Match_PrepareFightA, addr::Match_PrepareFightB,
             addr::RuleFlags_LoadCustom, addr::NativeSvc_ClearRenderWord, addr::RuleFlags_Select,
             addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine, addr::ErrorPopup_Show,
             addr::Menu_SideConfirmPressed, addr::Menu_CancelPressed, addr::RuleFlags_TestBit});
    PutU32(kSideRecord1, 1);
    PutU32(kSideRecord2, 1);
    // Each caption gets its own text address and position, so a call's arguments show which entry
    // was read.
    for (uint32_t i = 0; i < 5; ++i) {
      PutU32(kTexts + 4 * i, 0x40250000u + 0x100 * i);
      PutFloat(kPositions + 4 * i, 100.0f + float(i));
      PutU8(kItems + 4 * i + 2, uint8_t(i));  // item i selects mode i
    }
    // Far enough above 0 that the menu tests which ignore the timer do not time out.
    SetW(0x02, 100);
    for (uint32_t answer : {addr::Menu_SideConfirmPressed, addr::Menu_CancelPressed, addr::RuleFlags_TestBit})
      AnswerNative(answer, 0);
  }
  void AnswerNative(uint32_t target, uint32_t r3) {
    Stub(target, [r3](vela::PPCContext& c, uint8_t*) { c.r3.u64 = r3; });
  }
};

TEST_F(ModeMenuStatesTest, CaptionShowsTheTextAndPositionOfTheCursorMode) {
  struct Case {
    float x;
    uint32_t r5;
  };
  // The float is truncated to a 32-bit integer and its low half is passed: 150.75 gives 150, and
  // -3.5 gives -3, or 0xFFFD. NaN converts to 0x80000000, leaving 0, and 1e10 saturates to
  // 0x7FFFFFFF, leaving 0xFFFF.
  for (const Case& c : {Case{150.75f, 150}, Case{-3.5f, 0xFFFD}, Case{NAN, 0x0000}, Case{1e10f, 0xFFFF}}) {
    SCOPED_TRACE(c.x);
    ClearCalls();
    SetW(0x06, 3);
    PutFloat(kPositions + 12, c.x);
    Run(addr::ModeCaption_Show);
    ASSERT_EQ(Count(addr::NativeObj_SetWindowText), 1u);
    const auto call = CallsTo(addr::NativeObj_SetWindowText)[0];
    EXPECT_EQ(call.r3(), 0x40250300u);
    EXPECT_EQ(call.r4(), 2u);
    EXPECT_EQ(call.r5(), c.r5);
    EXPECT_EQ(call.r6(), 372u);
    EXPECT_EQ(uint32_t(call.r[4]), 29u);
  }
}

TEST_F(ModeMenuStatesTest, CaptionForAModeBeyondTheTableReadsTheWordsAfterIt) {
  // The index is not limited to the table. Entry 5 lies at 0x83A2AB18 + 20 = 0x83A2AB2C, where the
  // positions begin, so the write below also replaces the first position.
  SetW(0x06, 5);
  PutU32(0x83A2AB18u + 4 * 5, 0x40123400u);  // the word after the five captions' texts
  Run(addr::ModeCaption_Show);
  EXPECT_EQ(Count(addr::NativeObj_SetWindowText), 1u);
  EXPECT_EQ(CallsTo(addr::NativeObj_SetWindowText)[0].r3(), 0x40123400u);
}

TEST_F(ModeMenuStatesTest, CaptionStartRequestsTheCaptionTask) {
  PutU8(kGameMode, 2);
  SetW(0x00, 4);
  SetB(0x39B, 0x42);
  Run(addr::ModeCaption_Start);
  EXPECT_EQ(U8(0x83CA6D64u), 1);
  EXPECT_EQ(W(0x00), 6);
  EXPECT_EQ(B(0x39C), 0x42);
  EXPECT_EQ(W(0x02), 0x4650);
  EXPECT_EQ(W(0x06), 2);
  // Raised along with the pushed task; the wait state does not advance until it is 0.
  EXPECT_EQ(B(0x667), 1);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::TaskQueue_Push, addr::SoundCmd_SendFF05,
                                              addr::NativeObj_SetWindowText}));
  EXPECT_EQ(uint16_t(CallsTo(addr::TaskQueue_Push)[0].d[0]), 0x0C10);
  EXPECT_EQ(uint16_t(CallsTo(addr::TaskQueue_Push)[0].d[1]), 0x0001);
}

TEST_F(ModeMenuStatesTest, CaptionWaitAdvancesOnceTheWaitByteDrops) {
  for (uint8_t wait : {1, 0}) {
    SCOPED_TRACE(int(wait));
    ClearCalls();
    SetW(0x00, 2);
    SetB(0x667, wait);
    Run(addr::ModeCaption_Wait);
    EXPECT_EQ(W(0x00), wait ? 2 : 4);
    EXPECT_EQ(Count(addr::NativeObj_SetWindowText), 1u);
  }
}

TEST_F(ModeMenuStatesTest, CaptionFinishChoosesTheNextState) {
  struct Case {
    uint8_t wait, mode;
    uint32_t input;
    uint8_t date;
    uint16_t state;
  };
  // The tests apply in order: the wait byte holds everything, then mode 3 wins over the input,
  // then bit 0x40 over bit 0x20, and bit 0x20 needs the date flag. What is left goes to state 6.
  const Case cases[] = {
      {1, 0, 0x40, 0, 4},    // still waiting: nothing changes
      {0, 3, 0x40, 0, 8},    // online
      {0, 0, 0x60, 1, 12},   // bit 0x40 first
      {0, 1, 0x20, 1, 14},   // bit 0x20 with the date flag
      {0, 1, 0x20, 0, 6},    // bit 0x20 without it
      {0, 2, 0x00, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ClearCalls();
    SetW(0x00, 4);
    SetW(0x08, 9);
    SetW(0x16, 9);
    SetB(0x398, 5);
    SetB(0x667, c.wait);
    PutU8(kGameMode, c.mode);
    PutU32(kInput, c.input);
    PutU8(kDateFlag, c.date);
    Run(addr::ModeCaption_Finish);
    EXPECT_EQ(W(0x00), c.state);
    // Mode 3 leaves words 0x08 and 0x16 alone, though it still clears byte 0x398 and resets the
    // windows once the wait is over.
    const bool cleared = c.wait == 0 && c.mode != 3;
    EXPECT_EQ(W(0x08), cleared ? 0 : 9);
    EXPECT_EQ(W(0x16), cleared ? 0 : 9);
    EXPECT_EQ(B(0x398), c.wait ? 5 : 0);
    EXPECT_EQ(Count(addr::NativeSvc_ResetWindows), c.wait ? 0u : 1u);
    EXPECT_EQ(Count(addr::NativeObj_SetWindowText), 1u);
  }
}

TEST_F(ModeMenuStatesTest, CursorMovesOverTheOpenItems) {
  struct Case {
    uint16_t cursor;
    uint32_t menu;
    bool both_sides;
    bool item3_closed;
    uint16_t result;
    size_t sounds;
  };
  // A closed item is passed over in the direction of travel. Item 1 is closed unless both side
  // records are set, and item 3 is closed by a status of 0xFFFFFFFD. So from 2, previous with one
  // side skips 1 and lands on 0, and next with item 3 closed lands on 4.
  const Case cases[] = {
      {4, 0x04, true, false, 0, 1},   // next on 4 wraps to 0
      {0, 0x08, true, false, 4, 1},   // previous on 0 wraps to 4
      {2, 0x04, true, true, 4, 1},    // item 3 passed over
      {2, 0x08, false, false, 0, 1},  // item 1 passed over
      {0, 0x0C, true, false, 4, 1},   // previous wins over next
      {1, 0x00, false, false, 0, 1},  // resting on a closed item goes back to 0
      {3, 0x00, true, true, 0, 1},
      {7, 0x00, true, false, 7, 0},   // a cursor beyond the items is an open one, as in the game
      {2, 0x00, true, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor * 100 + c.result);
    ClearCalls();
    SetW(0x06, c.cursor);
    PutU32(kMenuInput, c.menu);
    PutU32(kSideRecord2, c.both_sides ? 1 : 0);
    PutU32(kStatus, c.item3_closed ? 0xFFFFFFFDu : 0);
    Run(addr::ModeMenu_Update);
    EXPECT_EQ(W(0x06), c.result);
    // One sound per update however many items were skipped, and it also comes when the cursor is
    // sent back to 0 from a closed item.
    EXPECT_EQ(Count(addr::SoundCmd_Send66), c.sounds);
    EXPECT_EQ(W(0x08), 0);
  }
}

TEST_F(ModeMenuStatesTest, IdleTimerRestartsOnInputAndEndsTheMenuBelowZero) {
  SetW(0x02, 5);
  PutU32(kInput, 0x100);
  Run(addr::ModeMenu_Update);
  // Input reloads the timer without counting that frame down, so the full 0x4650 is read back.
  EXPECT_EQ(W(0x02), 0x4650);
  PutU32(kInput, 0);
  // The menu ends when the count goes below 0, not at 0: 1 to 0 stays in the menu, and 0 to
  // 0xFFFF, negative as a signed word, moves to sub-state 2.
  SetW(0x02, 1);
  Run(addr::ModeMenu_Update);
  EXPECT_EQ(W(0x02), 0);
  EXPECT_EQ(W(0x08), 0);
  ClearCalls();
  Run(addr::ModeMenu_Update);
  EXPECT_EQ(W(0x02), 0xFFFF);
  EXPECT_EQ(W(0x08), 2);
  EXPECT_TRUE(Calls().empty());  // no confirmation test in the frame that times out
}

TEST_F(ModeMenuStatesTest, CancelWithoutConfirmationGoesBack) {
  AnswerNative(addr::Menu_CancelPressed, 1);
  Run(addr::ModeMenu_Update);
  EXPECT_EQ(W(0x08), 2);
  EXPECT_EQ(CallsTo(addr::Menu_CancelPressed)[0].r3(), 1u);
  const auto confirms = CallsTo(addr::Menu_SideConfirmPressed);
  ASSERT_EQ(confirms.size(), 2u);
  EXPECT_EQ(confirms[0].r3(), 0u);
  EXPECT_EQ(confirms[0].r4(), 0u);
  EXPECT_EQ(confirms[1].r4(), 1u);
}

TEST_F(ModeMenuStatesTest, ConfirmationSetsTheModeAndItsSides) {
  struct Case {
    uint8_t mode;
    uint32_t buttons1, buttons2;
    bool rule33;
    uint16_t state, sub;
    uint8_t sides, side_flag, start_flag, option_0a92;
  };
  // The seeded 0x77 and 9 mark what a mode leaves unwritten. Mode 0 collects one bit per
  // confirming side, mode 1 takes both sides whoever confirmed, and mode 2 takes one, the first
  // side winning when both press. Under rule bit 33, mode 0 stores 2 - (1 & 1) = 1 for the first
  // side and 2 - (2 & 1) = 2 for the second. Modes 3 and 4 leave for state 10 with the sub-state
  // at 0, so no match start is waited for.
  const Case cases[] = {
      {0, 0x8000, 0, false, 4, 1, 1, 9, 1, 0},
      {0, 0x8000, 0x8000, false, 4, 1, 3, 9, 1, 0},  // both sides in the same frame
      {0, 0x8000, 0, true, 4, 1, 1, 9, 0, 1},        // rule bit 33: side 2 - (f & 1)
      {0, 0, 0x8000, true, 4, 1, 2, 9, 0, 2},
      {1, 0, 0x8000, false, 4, 1, 3, 9, 1, 0},
      {2, 0, 0x8000, false, 4, 1, 2, 1, 1, 0},
      {2, 0x8000, 0x8000, false, 4, 1, 1, 0, 1, 0},
      {3, 0x8000, 0, false, 10, 0, 1, 0, 1, 0},
      {3, 0, 0x8000, false, 10, 0, 2, 1, 1, 0},
      {4, 0x8000, 0, false, 10, 0, 0x77, 9, 1, 0},
      {9, 0x8000, 0, false, 4, 1, 0x77, 9, 1, 0},  // a mode outside 0..4: no set-up of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode) * 1000 + int(c.sides));
    ClearCalls();
    SetW(0x00, 4);
    SetW(0x08, 0);
    SetW(0x06, 2);
    SetB(0x3A2, 0x77);
    SetB(0x38C, 0);
    SetB(0x667, 0);
    PutU8(kSideFlag, 9);
    // The cursor rests on item 2, and rewriting that item's mode byte lets one position confirm
    // any mode in the table.
    PutU8(kItems + 8 + 2, c.mode);
    PutU32(kSideRecord1 + 0x10, c.buttons1);
    PutU32(kSideRecord2 + 0x10, c.buttons2);
    PutU8(0x83CD516Bu, 0xF0);
    PutU8(0x83CD5176u, 0x11);
    PutU8(0x83CD5177u, 0x22);
    PutU8(0x83CA6C88u, 5);
    AnswerNative(addr::RuleFlags_TestBit, c.rule33 ? 2 : 0);
    Run(addr::ModeMenu_Update);
    EXPECT_EQ(U8(kGameMode), c.mode);
    // The byte 0xF0 seeded above arrives sign-extended to a word.
    EXPECT_EQ(W(0x45A), 0xFFF0);
    EXPECT_EQ(W(0x00), c.state);
    EXPECT_EQ(W(0x08), c.sub);
    EXPECT_EQ(B(0x3A2), c.sides);
    EXPECT_EQ(U8(kSideFlag), c.side_flag);
    EXPECT_EQ(B(0x38C), c.start_flag);
    EXPECT_EQ(U8(0x83CA0A92u), c.option_0a92);
    EXPECT_EQ(U8(0x83CA6C88u), 0);
    // The two bytes are copied for modes 0 and 1 and cleared for the others. The first mode 2 row
    // follows a mode 1 row that left 0x11 and 0x22, so the zeros have to be written.
    const bool copies = c.mode == 0 || c.mode == 1;
    EXPECT_EQ(U8(0x83CA6C84u), copies ? 0x11 : 0);
    EXPECT_EQ(U8(0x83CA6C85u), copies ? 0x22 : 0);
    EXPECT_EQ(Count(addr::NativeSvc_ClearRenderWord), c.mode == 2 ? 1u : 0u);
    EXPECT_EQ(Count(addr::RuleFlags_Select), c.mode == 3 ? 1u : 0u);
    EXPECT_EQ(Count(addr::RuleFlags_TestBit), c.mode == 0 ? 1u : 0u);
    EXPECT_EQ(B(0x667), 1);
    const auto push = CallsTo(addr::TaskQueue_Push);
    ASSERT_EQ(push.size(), 1u);
    EXPECT_EQ(uint16_t(push[0].d[0]), 0x0C1C);
    EXPECT_EQ(push[0].d[1], 2u);
    EXPECT_EQ(Count(addr::Menu_CancelPressed), 0u);
    EXPECT_EQ(Targets({addr::SoundCmd_Send67, addr::NativeObj_ResetCursorWords, addr::HighScore_ResetTop,
                       addr::Match_PrepareFightA, addr::Match_PrepareFightB, addr::RuleFlags_LoadCustom}),
              (std::vector<uint32_t>{addr::SoundCmd_Send67, addr::NativeObj_ResetCursorWords, addr::HighScore_ResetTop,
                                     addr::Match_PrepareFightA, addr::Match_PrepareFightB,
                                     addr::RuleFlags_LoadCustom}));
  }
}

TEST_F(ModeMenuStatesTest, ConfirmationByTheSidesServiceCountsLikeTheButton) {
  // The second side alone answers yes and no button is set, so the confirmation can come from
  // nothing but this service.
  Stub(addr::Menu_SideConfirmPressed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u64 == 1 ? 1 : 0; });
  PutU8(kItems + 2, 1);
  SetW(0x06, 0);
  Run(addr::ModeMenu_Update);
  EXPECT_EQ(B(0x3A2), 3);  // mode 1 takes both sides whoever confirmed
  EXPECT_EQ(W(0x08), 1);
}

TEST_F(ModeMenuStatesTest, MenuStateRunsTheStepOfItsSubState) {
  StubAll({addr::ModeMenu_Update, addr::ModeMenu_WaitThenStartMatch, addr::ModeMenu_WaitThenReset});
  struct Case {
    uint16_t sub;
    uint32_t step;
  };
  // 0x8000 takes the same step as 2, as an unsigned value above 1 would; a signed comparison would
  // put it below 0. The caption is drawn after the step in each case.
  for (const Case& c : {Case{0, addr::ModeMenu_Update}, Case{1, addr::ModeMenu_WaitThenStartMatch},
                        Case{2, addr::ModeMenu_WaitThenReset}, Case{0x8000, addr::ModeMenu_WaitThenReset}}) {
    SCOPED_TRACE(c.sub);
    ClearCalls();
    SetW(0x08, c.sub);
    Run(addr::ModeMenu_State);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{c.step, addr::NativeObj_SetWindowText}));
  }
}

TEST_F(ModeMenuStatesTest, ExitsWaitForTheWaitByte) {
  StubAll({addr::ModeMenu_StartMatch, addr::Title_ResetToState0});
  struct Case {
    uint32_t exit, target;
  };
  for (const Case& c : {Case{addr::ModeMenu_WaitThenStartMatch, addr::ModeMenu_StartMatch},
                        Case{addr::ModeMenu_WaitThenReset, addr::Title_ResetToState0}}) {
    for (uint8_t wait : {1, 0}) {
      ClearCalls();
      SetB(0x667, wait);
      Run(c.exit);
      EXPECT_EQ(Count(c.target), wait ? 0u : 1u);
    }
  }
}

TEST_F(ModeMenuStatesTest, ResetClearsTheTitleWordsAndTheTaskSystem) {
  for (uint32_t o = 0; o < 0x1A; o += 2) SetW(o, 0x1111);
  arc().SetDL(0, 0x12345678);
  const auto before = Snapshot();
  Run(addr::Title_ResetToState0);
  for (uint32_t o = 0; o < 0x18; o += 2) EXPECT_EQ(W(o), 0) << o;
  // Twelve words are cleared, 0x00 to 0x16; the one at 0x18 lies just past them and has to
  // survive.
  EXPECT_EQ(W(0x18), 0x1111);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine,
                                              addr::ErrorPopup_Show}));
  const auto changes = before.ChangesOutside({{kRam, 0x18}, Stack(), Registers()});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ModeMenuStatesTest, DispatchStatesHandOverToTheirDispatchers) {
  struct Case {
    uint32_t state, dispatcher;
  };
  for (const Case& c : {Case{addr::TitleState_DispatchA, addr::SetupMenu_Run},
                        Case{addr::TitleState_DispatchB, addr::Menu_DispatchModeB},
                        Case{addr::TitleState_DispatchC, addr::Menu_DispatchModeC},
                        Case{addr::TitleState_DispatchD, addr::Side_DispatchByWord8}}) {
    ClearCalls();
    Stub(c.dispatcher);
    Run(c.state);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{c.dispatcher});
    // With a tail branch lr still holds the test's own return address, so the dispatcher returns
    // straight to the state's caller; an ordinary call would have left an address inside the state
    // routine there.
    EXPECT_EQ(CallsTo(c.dispatcher)[0].lr, kTestReturn);  // a tail branch
  }
}

}  // namespace
