// The window's option cursor, the selection cursor and the selector sprites, run frame by frame through the
// routine tables the test lays out.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/native_screens_fixture.h"

namespace {

using namespace native_screens_test;

constexpr uint32_t kPhase = 0x83BE9AF0u, kClose = 0x83BE9AF1u, kConfirm = 0x83C983D3u;
constexpr uint32_t kKindTable = 0x83A246FCu, kBoxStates = 0x83A246DCu, kCursorStates = 0x83A246ECu;
constexpr uint32_t kSelectorStates = 0x83A247A0u;
constexpr uint32_t kOptionPositions = 0x83A246BCu, kSelectionPositions = 0x83A246C4u;
constexpr uint32_t kCursorX = 0x82000CD8u, kCursorDepth = 0x82000AA0u, kFull = 0x82000A30u, kK = 0x82004A48u;
constexpr uint32_t kPulseCentre = 0x82000AD8u, kSelectEnable = 0x83CA28FEu;
constexpr uint32_t kSelX0 = 0x82000AE8u, kSelY0 = 0x820034F8u, kSelX1 = 0x82003508u, kSelY1 = 0x82000AE4u;
constexpr uint32_t kOption = 0x83000040u, kSelector = 0x83000044u;

class NativeScreensWindowCursorsTest : public NativeScreensTest {
 protected:
  void SetUp() override {
    NativeScreensTest::SetUp();
    // A window task goes through two tables: its byte at 0x60 picks the state dispatcher here, and
    // that one picks a routine by the byte at 0x04. Kind 0 thus runs the box states and kind 1 the
    // cursor states.
    PutTable(kKindTable, {addr::WindowTask_DispatchStateA, addr::WindowTask_DispatchStateB});
    PutTable(kBoxStates, {addr::WindowBox_Start, addr::WindowBox_Step, addr::NativeTask_FreeSelf});
    // The slot number is the value of the state byte, so a cursor whose byte at 0x04 becomes 2 is
    // freed by the next dispatch, not in the frame that sets it.
    PutTable(kCursorStates, {addr::WindowCursor_Init, addr::WindowCursor_Step, addr::NativeTask_FreeSelf});
    PutTable(kSelectorStates, {addr::SelectorSprite_Init, addr::SelectorSprite_Step, addr::NativeTask_AdvanceHidden});
    PutFloat(kOptionPositions, 100.0f);
    PutFloat(kOptionPositions + 4, 120.0f);
    for (uint32_t s = 0; s < 2; ++s) {
      // Entry s holds 50 + 10s, 51 + 10s and 52 + 10s, so a position read back tells which entry
      // it came from: selection 1 gives 60, 61, 62.
      for (uint32_t f = 0; f < 3; ++f) PutFloat(kSelectionPositions + 12 * s + 4 * f, float(50 + 10 * s + f));
    }
    PutFloat(kCursorX, 64.0f);
    PutFloat(kCursorDepth, 0.0f);
    PutFloat(kFull, 1.0f);
    PutFloat(kK, 0.5f);
    PutFloat(kPulseCentre, 0.5f);
    PutFloat(kSelX0, 1.0f);
    PutFloat(kSelY0, 2.0f);
    PutFloat(kSelX1, 3.0f);
    PutFloat(kSelY1, 4.0f);
    for (const uint32_t r : {addr::ArcadeFloatTable_Get, addr::GlyphText_QueueString, addr::Stub_Args2}) Stub(r);
    StubFree();
    StubAnswer(addr::NativeSvc_CallSelectHelper, 0);
    // A cursor ends when this byte equals its own byte at 0x61. 0xFF matches neither the 3 nor the
    // 5 that the cursors made by hand carry, so they stay open until a test says otherwise.
    PutU8(kClose, 0xFF);
  }

  // A cursor task of the window (kind 1) made by hand, set up and stepped once.
  uint32_t WindowCursor(uint8_t message) {
    const uint32_t cursor = Task(60);
    PutU8(cursor + 0x60, 1);
    PutU8(cursor + 0x61, message);
    PutU32(cursor + 0x10, kOption);
    PutU32(cursor + 0x18, addr::WindowTask_DispatchKind);
    // Init leaves the cursor in state 1. It is not put into order_, so RunFrame does not reach it;
    // a test calls the step itself or adds the cursor first.
    Call(addr::WindowCursor_Init, {cursor});
    return cursor;
  }
  // A selection cursor task made by hand.
  uint32_t SelectionCursor(uint8_t follows) {
    const uint32_t cursor = Task(61);
    PutU8(cursor + 0x03, follows);
    PutU8(cursor + 0x61, 5);
    PutU32(cursor + 0x10, kSelector);
    PutU32(cursor + 0x18, addr::SelectCursor_Run);
    // Being in order_ makes RunFrame call the routine stored at 0x18.
    order_.push_back(cursor);
    return cursor;
  }
};

TEST_F(NativeScreensWindowCursorsTest, TheOptionCursorSetsItselfUpHidden) {
  PutU8(kOption, 1);
  const uint32_t cursor = WindowCursor(3);
  EXPECT_EQ(U8(cursor + 0x04), 1);
  EXPECT_EQ(U8(cursor + 0x1D), 0x20);
  EXPECT_EQ(U16(cursor + 0x1E), 1);
  ExpectFloats(cursor + 0x50, {1.0f, 0.5f, 0.5f, 0.5f});
  // The byte at kOption is 1, so the height is the second option position, 120.
  ExpectFloats(cursor + 0x20, {64.0f, 120.0f, 0.0f});
  EXPECT_EQ(U8(cursor + 0x02), 0);
  EXPECT_EQ(U8(cursor + 0x05), 0);
}

// Started with its window: hidden while the box opens, shown from the frame after the phase turns -1.
TEST_F(NativeScreensWindowCursorsTest, TheOptionCursorWaitsForItsWindowToOpen) {
  Call(addr::NativeObj_StartStateTask, {2, kOption});
  // The box is started first and the cursor second, so the cursor is entry 1.
  const uint32_t cursor = tasks_.at(1);
  RunFrames(32);
  EXPECT_EQ(int8_t(U8(kPhase)), -1);
  EXPECT_EQ(U8(cursor + 0x02), 0) << "the cursor ran before the box in the frame it opened";
  // The option changes just before the frame that shows the cursor. That frame only turns the byte
  // at 0x05 to 1 and keeps the old height of 100; the move to 120 comes one frame later.
  PutU8(kOption, 1);
  RunFrame();
  EXPECT_EQ(U8(cursor + 0x02), 1);
  EXPECT_EQ(U8(cursor + 0x05), 1);
  EXPECT_EQ(Float(cursor + 0x24), 100.0f) << "the shown state begins on the next frame";
  RunFrame();
  EXPECT_EQ(Float(cursor + 0x24), 120.0f);
}

TEST_F(NativeScreensWindowCursorsTest, TheShownCursorPulsesAlongTheSine) {
  const uint32_t cursor = WindowCursor(3);
  PutU8(cursor + 0x05, 1);
  // The count is raised before the angle is formed, so 0xFFFF wraps to 0 here and the loop below
  // starts at step 1.
  PutU16(cursor + 0x62, 0xFFFF);
  Call(addr::WindowCursor_Step, {cursor});
  EXPECT_EQ(U16(cursor + 0x62), 0);
  PutU8(kOption, 1);
  for (uint32_t step = 1; step <= 3; ++step) {
    ClearCalls();
    Call(addr::WindowCursor_Step, {cursor});
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_TrigOfAngleA).at(0).r3(), step << 11);
    // The expected value relies on a sine stub that answers angle / 65536: step 1 asks for 2048,
    // the sine is 0.03125 and the factor 0.5 + 0.5 * 0.03125 = 0.515625.
    const float v = 0.5f + 0.5f * float(double(step << 11) / 65536.0);
    ExpectFloats(cursor + 0x54, {v, v, v});
  }
  EXPECT_EQ(Float(cursor + 0x24), 120.0f) << "a change of the byte moves the cursor without restarting the pulse";
  EXPECT_EQ(U16(cursor + 0x62), 3);
}

TEST_F(NativeScreensWindowCursorsTest, AConfirmedCursorBlinksForSixteenFramesAndFinishes) {
  const uint32_t cursor = WindowCursor(3);
  order_.push_back(cursor);
  PutU8(cursor + 0x05, 1);
  PutU8(kConfirm, 1);
  // This frame only notices the confirmation and sets the byte at 0x05 to 2; the blink starts with
  // the next one.
  RunFrame();
  EXPECT_EQ(U8(cursor + 0x05), 2);
  std::vector<int> shown;
  for (int i = 0; i < 16; ++i) {
    RunFrame();
    shown.push_back(U8(cursor + 0x02));
  }
  // The cursor is hidden on frames 1, 5, 9 and 13, when 16, 12, 8 and 4 frames are left, and on
  // frame 16 because the blink ends there.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0}));
  EXPECT_EQ(U8(cursor + 0x04), 2);
  EXPECT_EQ(U8(cursor + 0x05), 0);
  // State 2 was set by the last blink frame, so the freeing routine has not run yet.
  EXPECT_TRUE(CallsTo(addr::NativeTask_Free).empty());
  RunFrame();
  EXPECT_EQ(CallsTo(addr::NativeTask_Free).size(), 1u);
}

TEST_F(NativeScreensWindowCursorsTest, ConfirmAndCloseTogetherFinishAtOnce) {
  const uint32_t cursor = WindowCursor(3);
  PutU8(cursor + 0x05, 1);
  PutU8(cursor + 0x02, 1);
  // The argument 3 is the number the cursor carries at 0x61, so the signal is meant for this
  // cursor.
  Call(addr::NativeObj_SetStateByteF1, {3});
  Call(addr::WindowCursor_Step, {cursor});
  EXPECT_EQ(U8(cursor + 0x04), 2);
  EXPECT_EQ(U8(cursor + 0x05), 0);
  EXPECT_EQ(U8(cursor + 0x02), 0);
  // The byte at 0x06 is the phase of the blink countdown; 0 means it never began.
  EXPECT_EQ(U8(cursor + 0x06), 0) << "no blink is seen";
}

TEST_F(NativeScreensWindowCursorsTest, AnOptionPastThePositionTableReadsTheFloatThere) {
  PutU8(kOption, 2);  // option 2 reads the float after the two: here the word the test lays out there
  const uint32_t cursor = WindowCursor(3);
  // The word 8 bytes on is the first float of the selection positions, laid out as 50.
  EXPECT_EQ(Float(cursor + 0x24), Float(0x83A246BCu + 8));
  PutU8(cursor + 0x05, 1);
  // A height found in no table, so the check below cannot pass on a value left from the setup.
  PutFloat(cursor + 0x24, 7.0f);
  PutU8(kOption, 0xFF);  // read unsigned: the float 255 entries on
  // That is 1020 bytes past the start of the table. Read as signed, the option would be -1 and
  // name the word just before it.
  PutFloat(0x83A246BCu + 4 * 0xFF, 9.5f);
  Call(addr::WindowCursor_Step, {cursor});
  EXPECT_EQ(Float(cursor + 0x24), 9.5f);
}

TEST_F(NativeScreensWindowCursorsTest, AFinishedOptionCursorDoesNothing) {
  const uint32_t cursor = Task(62);
  for (const uint8_t sub : {uint8_t(4), uint8_t(9)}) {
    PutU8(cursor + 0x05, sub);
    const auto before = Snapshot();
    Call(addr::WindowCursor_Step, {cursor});
    EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
  }
}

// Drawn on its 32nd call; follows and pulses; a blink request makes it blink out and free itself.
TEST_F(NativeScreensWindowCursorsTest, TheSelectionCursorAppearsFollowsBlinksAndFreesItself) {
  const uint32_t cursor = SelectionCursor(1);
  PutU8(kSelector, 1);
  // The cursor counts its own calls, and the wait runs in state 1. The 32nd call shows it, places
  // it and takes the first pulse step together.
  RunFrames(31);
  EXPECT_EQ(U8(cursor + 0x02), 0);
  EXPECT_EQ(U8(cursor + 0x04), 1);
  RunFrame();
  EXPECT_EQ(U8(cursor + 0x02), 1);
  EXPECT_EQ(U8(cursor + 0x04), 2);
  EXPECT_EQ(U8(cursor + 0x1D), 0x20);
  ExpectFloats(cursor + 0x20, {60.0f, 61.0f, 62.0f});
  EXPECT_EQ(U16(cursor + 0x72), 1);
  PutU8(kSelector, 0);
  RunFrame();
  ExpectFloats(cursor + 0x20, {50.0f, 51.0f, 52.0f});
  // The count was 1 and would now be 2 had the pulse run on. The option cursor differs here: it
  // moves without a restart.
  EXPECT_EQ(U16(cursor + 0x72), 1) << "a new value restarts the pulse";
  PutU8(kBlinkRequest, 4);
  // The frame that sees the request only enters state 3. The four blink frames follow, the last of
  // them sets state 4, and the frame after that frees the task.
  RunFrame();
  EXPECT_EQ(U8(cursor + 0x04), 3);
  RunFrames(4);
  EXPECT_EQ(U8(cursor + 0x04), 4);
  EXPECT_TRUE(CallsTo(addr::NativeTask_Free).empty());
  RunFrame();
  ASSERT_EQ(CallsTo(addr::NativeTask_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NativeTask_Free)[0].r3(), cursor);
}

TEST_F(NativeScreensWindowCursorsTest, ASelectionCursorThatDoesNotFollowStaysAndStillEndsOnItsClose) {
  const uint32_t cursor = SelectionCursor(0);
  RunFrames(32);
  // A cursor that still followed would write its table position over this 9, and the snapshot
  // would show it.
  PutFloat(cursor + 0x20, 9.0f);
  const auto before = Snapshot();
  RunFrames(3);
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty()) << "no move, no pulse";
  // 5 is this cursor's number at 0x61. It is freed in the same frame, with no blink first.
  PutU8(kClose, 5);
  RunFrame();
  EXPECT_EQ(CallsTo(addr::NativeTask_Free).size(), 1u);
}

// The selection byte, read signed, names its 12-byte position entry past or before the table's two, as the
// game does: the floats planted there are the cursor's place.
TEST_F(NativeScreensWindowCursorsTest, ASelectionOutsideTheTableTakesThePositionItsNumberNames) {
  constexpr uint32_t kPositions = 0x83A246C4u;
  for (const uint8_t s : {uint8_t(2), uint8_t(0x80), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(s));
    // Selection 2 lies 24 bytes on, 0xFF is -1 and lies 12 bytes before the table, and 0x80 is
    // -128 and lies 1536 bytes before it.
    const uint32_t entry = kPositions + 12u * uint32_t(int32_t(int8_t(s)));
    // These writes overlap other tables: entry 2 covers the box states and entry -1 the two option
    // positions. That does no harm here because the cursor routine is called directly and uses
    // neither.
    PutFloat(entry, 7.5f + float(s));
    PutFloat(entry + 4, 1.25f);
    PutFloat(entry + 8, 0.5f);
    const uint32_t cursor = Task(63);
    PutU8(cursor + 0x03, 1);
    // State 2 is set by hand to skip the wait of 32 calls.
    PutU8(cursor + 0x04, 2);
    PutU8(cursor + 0x61, 5);
    PutU32(cursor + 0x10, kSelector);
    PutFloat(cursor + 0x20, -3.0f);
    PutU8(kSelector, s);
    Call(addr::SelectCursor_Run, {cursor});
    ExpectFloats(cursor + 0x20, {7.5f + float(s), 1.25f, 0.5f});
    EXPECT_EQ(U8(cursor + 0x07), s);
  }
}

TEST_F(NativeScreensWindowCursorsTest, TheSelectorSpritesStartAsAPair) {
  const uint32_t second = Call(addr::SelectorSprites_Start, {kSelector});
  ASSERT_EQ(tasks_.size(), 2u);
  EXPECT_EQ(second, tasks_[1]);
  for (uint8_t i = 0; i < 2; ++i) {
    EXPECT_EQ(U8(tasks_[i] + 0x60), i);
    EXPECT_EQ(U8(tasks_[i] + 0x61), 0xFF);
    EXPECT_EQ(U32(tasks_[i] + 0x10), kSelector);
    EXPECT_EQ(U32(tasks_[i] + 0x18), addr::SelectorTask_Dispatch);
  }
  // The pair above used requests 0 and 1, so this pair is 2 and 3. The first is granted and stays,
  // which is why tasks_ grows to 3 although the result is 0.
  refused_ = {3};
  EXPECT_EQ(Call(addr::SelectorSprites_Start, {kSelector}), 0u) << "index 1 not granted";
  EXPECT_EQ(tasks_.size(), 3u);
  // Now request 4, the sprite with index 0, is refused; the start still goes on to request 5 and
  // returns that sprite.
  refused_ = {4};
  EXPECT_NE(Call(addr::SelectorSprites_Start, {kSelector}), 0u) << "index 0 skipped";
}

TEST_F(NativeScreensWindowCursorsTest, TheSelectorByteChoosesTheShownSprite) {
  Call(addr::SelectorSprites_Start, {kSelector});
  RunFrame();
  ExpectFloats(tasks_[0] + 0x20, {1.0f, 2.0f});
  ExpectFloats(tasks_[1] + 0x20, {3.0f, 4.0f});
  EXPECT_EQ(U16(tasks_[0] + 0x1E), 28);
  EXPECT_EQ(U16(tasks_[1] + 0x1E), 27);
  EXPECT_EQ(U8(tasks_[0] + 0x1D), 0);
  EXPECT_EQ(U8(tasks_[1] + 0x1D), 0x20);
  // The order of the cases matters. Value 2 hides both sprites, and the values after it change
  // nothing, so they are expected to leave both hidden.
  const struct {
    uint8_t value;
    int shown0, shown1;
  } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 0}, {0xFF, 0, 0}, {3, 0, 0}, {0x7F, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.value));
    PutU8(kSelector, c.value);
    RunFrame();
    EXPECT_EQ(U8(tasks_[0] + 0x02), c.shown0);
    EXPECT_EQ(U8(tasks_[1] + 0x02), c.shown1);
  }
  const auto before = Snapshot();
  RunFrames(2);
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty()) << "a value above 2 freezes both";
}

TEST_F(NativeScreensWindowCursorsTest, SelectIsTakenOnlyWhileEnabledAndOnlyOnce) {
  Call(addr::SelectorSprites_Start, {kSelector});
  PutU8(kSelector, 1);
  RunFrame();
  ClearCalls();
  const uint32_t sprite = tasks_[1];
  // The helper answers 1 on every call from here on, like a button held down.
  StubAnswer(addr::NativeSvc_CallSelectHelper, 1);
  RunFrame();
  EXPECT_EQ(U8(sprite + 0x05), 0) << "ignored while the enable word is 0";
  EXPECT_EQ(U8(kBlinkRequest), 0);
  PutU16(kSelectEnable, 1);
  RunFrame();
  EXPECT_EQ(U8(sprite + 0x05), 1);
  EXPECT_EQ(U16(sprite + 0x72), 1) << "the pulse restarted and stepped once";
  // The request is only posted in this frame; the sixteen frames below count it down.
  EXPECT_EQ(U8(kBlinkRequest), 16);
  std::vector<int> shown;
  for (int i = 0; i < 16; ++i) {
    RunFrame();
    shown.push_back(U8(sprite + 0x02));
  }
  // The helper still answers 1 through the blink, so a sprite that went on asking would raise the
  // count above 2.
  EXPECT_EQ(CallsTo(addr::NativeSvc_CallSelectHelper).size(), 2u) << "further presses are not read";
  EXPECT_EQ(U8(sprite + 0x04), 2);
  EXPECT_EQ(U8(sprite + 0x05), 0);
  RunFrame();
  // Slot 2 of the selector table hides and advances instead of freeing, so the task stays in the
  // pool in state 3.
  EXPECT_EQ(U8(sprite + 0x04), 3) << "its next state parks it";
  EXPECT_EQ(U8(sprite + 0x02), 0);
}

}  // namespace
