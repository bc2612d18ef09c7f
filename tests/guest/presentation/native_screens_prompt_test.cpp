// The two-choice prompt family: its starters, the dispatch by state and kind through the game's routine
// tables, the prompt's phases and the sixteen pieces that follow it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/native_screens_fixture.h"

namespace {

using namespace native_screens_test;

// The sprite list, set-up table, run table and state table lie end to end: kInitTable plus six
// 4-byte slots is kRunTable, and six more reach kStateTable. An index past one table therefore
// lands in the next.
constexpr uint32_t kCursorByte = 0x83CA06AFu, kStateTable = 0x83A2290Cu, kInitTable = 0x83A228DCu;
constexpr uint32_t kRunTable = 0x83A228F4u, kFrameSprites = 0x83A228CCu, kCursorPositions = 0x83A22868u;
constexpr uint32_t kStartY = 0x82000E9Cu, kStepY = 0x820034ECu, kHidden = 0x82000AA0u, kShown = 0x82000A30u;
constexpr uint32_t kCursorAlpha = 0x82000E08u, kSpeed = 0x82001A24u, kPulseCentre = 0x82000AD8u;
constexpr uint32_t kCounter = 0x83000010u;  // the starting service's step byte

// Wires the real routines into the tables the handlers read and gives the services default
// answers. With those answers the prompt waits, slides and answers without entering the choice
// loop.
class NativeScreensPromptTest : public NativeScreensTest {
 protected:
  void SetUp() override {
    NativeScreensTest::SetUp();
    // A task is dispatched twice: its state at 0x04 picks set-up or run, then its kind at 0x03
    // picks the routine within that group.
    PutTable(kStateTable, {addr::PromptTask_InitByKind, addr::PromptTask_RunByKind});
    PutTable(kInitTable, {addr::PromptTask_InitKind0, addr::PromptTask_InitKind1, addr::PromptTask_InitKind2,
                          addr::PromptTask_InitKind3, addr::PromptTask_InitKind4, addr::PromptTask_InitKind5});
    PutTable(kRunTable, {addr::PromptTask_RunKind0, addr::PromptTask_RunKind1, addr::PromptTask_RunKind2,
                         addr::PromptTask_RunKind3, addr::PromptTask_RunKind4, addr::PromptTask_RunKind5});
    for (uint16_t i = 0; i < 8; ++i) PutU16(kFrameSprites + 2 * i, uint16_t(100 + i));
    // From 100 in steps of -30 the slide passes 70, 40 and 10. The next step would give -20, so
    // the end position has to be held at 0.
    PutFloat(kStartY, 100.0f);
    PutFloat(kStepY, -30.0f);
    PutFloat(kHidden, 0.0f);
    PutFloat(kShown, 1.0f);
    PutFloat(kCursorAlpha, 0.625f);
    PutFloat(kSpeed, 7.0f);
    PutFloat(kPulseCentre, 0.5f);
    for (uint32_t i = 0; i < 4; ++i) {
      PutFloat(kCursorPositions + 12 * i, 10.0f + float(i));
      PutFloat(kCursorPositions + 12 * i + 4, 20.0f + float(i));
      PutFloat(kCursorPositions + 12 * i + 8, 30.0f + float(i));
    }
    // The choice loop opens when the scratch input reads 4, so 0 keeps a test out of it until the
    // test changes the answer.
    StubAnswer(addr::NativeSvc_ReadScratch, 0);
    StubAnswer(addr::NativeSvc_Forward1F28, 1);
    StubAnswer(addr::NativeSvc_TestConfirm, 0);
  }

  // The prompt as the prompt service starts it: kind 0, then its step byte's address.
  uint32_t StartPrompt() {
    const uint32_t prompt = Call(addr::PromptTask_Start, {0, 0, 0});
    // The starter takes no address for the step byte, so it is stored afterwards. It must be in
    // place before the prompt answers, because answering advances the byte it points to.
    PutU32(prompt + 0x10, kCounter);
    return prompt;
  }
  // Task 0 is the prompt, so piece n is task n + 1. With nothing refused, 0 to 7 are the frame, 8
  // to 11 the labels, 12 the cursor, 13 the title, and 14 and 15 the two pieces of kind 5. They
  // exist only after the prompt's first frame.
  uint32_t Piece(size_t n) const { return tasks_.at(n + 1); }
};

TEST_F(NativeScreensPromptTest, TheStartersFillTheFamilyFields) {
  const uint32_t prompt = Call(addr::PromptTask_Start, {0, 3, 9});
  ASSERT_EQ(prompt, Task(0));
  EXPECT_EQ(U32(prompt + 0x18), addr::PromptTask_Handler);
  EXPECT_EQ(U8(prompt + 0x03), 0);
  EXPECT_EQ(U8(prompt + 0x60), 3);
  EXPECT_EQ(U8(prompt + 0x61), 9);
  const uint32_t child = Call(addr::PromptTask_StartChild, {prompt, 4, 2, 7});
  ASSERT_EQ(child, Task(1));
  EXPECT_EQ(U8(child + 0x03), 4);
  EXPECT_EQ(U8(child + 0x60), 2);
  EXPECT_EQ(U8(child + 0x61), 7);
  // The owner's address at 0x14 is what lets a piece read the prompt's position, alphas and angle
  // on later frames.
  EXPECT_EQ(U32(child + 0x14), prompt);
  EXPECT_EQ(U32(child + 0x18), addr::PromptTask_Handler);
  ASSERT_EQ(dispatched_.size(), 2u);
  EXPECT_EQ(dispatched_[0].reference, 0u);
  EXPECT_EQ(dispatched_[0].list, 0u);
  EXPECT_EQ(dispatched_[0].mode, 0u);
  EXPECT_EQ(dispatched_[1].reference, prompt);
  EXPECT_EQ(dispatched_[1].mode, 2u) << "a piece is linked relative to its owner";
}

TEST_F(NativeScreensPromptTest, WithNoFreeTaskTheStartersAnswerZeroAndWriteNothing) {
  refused_ = {0, 1};
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::PromptTask_Start, {0, 0, 0}), 0u);
  // Task(5) serves only as an owner address here. The snapshot shows that a refused child leaves
  // its would-be owner untouched too.
  EXPECT_EQ(Call(addr::PromptTask_StartChild, {Task(5), 1, 0, 0}), 0u);
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
}

// The handler picks by state, the two kind dispatchers by kind; a byte past a table's slots calls nothing.
TEST_F(NativeScreensPromptTest, TheDispatchersCallTheRoutineTheirByteNames) {
  // The stubbed service merely stands in as a table entry whose calls can be counted. No
  // dispatcher under test depends on what it does.
  const uint32_t target = addr::NativeSvc_StepCursor, task = Task(10);
  Stub(target);
  const struct {
    // The state table is filled first. Slot 6 of the run table is the address of its slot 0, which
    // by then holds the target, so a run dispatcher that read one slot too far would call it and
    // be caught.
    uint32_t dispatcher, table, field, slots;
  } cases[] = {{addr::PromptTask_Handler, kStateTable, 0x04, 7},
               {addr::PromptTask_InitByKind, kInitTable, 0x03, 6},
               {addr::PromptTask_RunByKind, kRunTable, 0x03, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dispatcher);
    for (uint32_t i = 0; i <= c.slots; ++i) {
      // Both selector bytes are cleared before the tested one is set, so no case inherits a value
      // from the one before.
      PutU8(task + 0x03, 0);
      PutU8(task + 0x04, 0);
      PutU8(task + c.field, uint8_t(i));
      if (i < c.slots) PutU32(c.table + 4 * i, target);
      ClearCalls();
      Call(c.dispatcher, {task});
      const auto calls = CallsTo(target);
      if (i < c.slots) {
        ASSERT_EQ(calls.size(), 1u) << "slot " << i;
        EXPECT_EQ(calls[0].r3(), task);
      } else {
        EXPECT_TRUE(calls.empty()) << "slot " << i << " lies past the table";
      }
    }
  }
}

TEST_F(NativeScreensPromptTest, TheFirstRunSpawnsTheSixteenPiecesInOrder) {
  const uint32_t prompt = StartPrompt();
  RunFrame();
  EXPECT_EQ(U8(prompt + 0x04), 1);
  EXPECT_EQ(U8(prompt + 0x02), 0);
  EXPECT_EQ(Float(prompt + 0x24), 100.0f);
  // The wait starts at 20 and alphas at 1 and 0: frame pieces 0 to 4 take the one at 0x44, and 5
  // to 7 the one at 0x48.
  EXPECT_EQ(U16(prompt + 0x62), 20);
  EXPECT_EQ(Float(prompt + 0x44), 1.0f);
  EXPECT_EQ(Float(prompt + 0x48), 0.0f);
  // Each pair is a kind and an index. For the last two pieces, of kind 5, the index is itself the
  // sprite number, 9 and 2.
  const uint8_t expected[][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7},
                                 {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {4, 0}, {5, 9}, {5, 2}};
  ASSERT_EQ(tasks_.size(), 17u);
  for (size_t n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(U8(Piece(n) + 0x03), expected[n][0]);
    EXPECT_EQ(U8(Piece(n) + 0x60), expected[n][1]);
    EXPECT_EQ(U32(Piece(n) + 0x14), prompt);
    EXPECT_EQ(U8(Piece(n) + 0x04), 0) << "pieces set up on their own first run";
  }
}

TEST_F(NativeScreensPromptTest, AMissingPieceIsSkipped) {
  refused_ = {3};  // the prompt is request 0, so the third frame piece finds no task
  StartPrompt();
  RunFrame();
  ASSERT_EQ(tasks_.size(), 16u);
  // The eight frame pieces are requests 1 to 8, so request 3 is index 2. The pieces behind it move
  // up one place in the task list but keep their indexes.
  EXPECT_EQ(U8(Piece(2) + 0x60), 3) << "index 2 is missing";
}

// 21 frames of wait, the slide, then the answer on the frame after the slide ends.
TEST_F(NativeScreensPromptTest, ThePromptWaitsSlidesAndAnswersOnce) {
  const uint32_t prompt = StartPrompt();
  RunFrame();  // set-up
  // The count of 20 takes twenty frames to run out, and the phase changes on the one after.
  RunFrames(20);
  EXPECT_EQ(U8(prompt + 0x05), 0);
  RunFrame();
  EXPECT_EQ(U8(prompt + 0x05), 1) << "the wait lasts 21 frames";
  std::vector<float> ys;
  for (int i = 0; i < 4; ++i) {
    RunFrame();
    ys.push_back(Float(prompt + 0x24));
  }
  EXPECT_EQ(ys, (std::vector<float>{70.0f, 40.0f, 10.0f, 0.0f}));
  // The frame that reaches 0 also ends the slide, but the prompt answers only on the next frame,
  // so the forward service has not been called yet.
  EXPECT_EQ(U8(prompt + 0x05), 2);
  EXPECT_TRUE(CallsTo(addr::NativeSvc_Forward1F28).empty());
  RunFrame();
  EXPECT_EQ(CallsTo(addr::NativeSvc_Forward1F28).size(), 1u);
  EXPECT_EQ(U8(prompt + 0x05), 7);
  EXPECT_EQ(U8(kCursorByte), 1);
  EXPECT_EQ(U8(kCounter), 1);
  // Phase 7 is where the prompt rests. Further frames must neither call the service nor advance
  // the caller's byte again.
  RunFrames(5);
  EXPECT_EQ(U8(kCounter), 1) << "the counter is advanced exactly once";
  EXPECT_EQ(CallsTo(addr::NativeSvc_Forward1F28).size(), 1u);
  EXPECT_EQ(U8(prompt + 0x02), 0) << "the prompt itself is never drawn";
  for (size_t n = 8; n < 13; ++n) EXPECT_EQ(U8(Piece(n) + 0x02), 0) << "labels and cursor stay hidden";
  EXPECT_EQ(U16(Piece(13) + 0x1E), 8) << "the title keeps sprite 8";
  EXPECT_EQ(Float(Piece(13) + 0x24), 0.0f) << "and follows the prompt";
}

TEST_F(NativeScreensPromptTest, ThePiecesSetThemselvesUpFromTheirOwner) {
  const uint32_t prompt = StartPrompt();
  RunFrame();
  // The owner is changed between its own set-up and the pieces' first run, so 5 and 6 can reach a
  // piece only by being read from the owner at that moment.
  PutFloat(prompt + 0x20, 5.0f);
  PutFloat(prompt + 0x28, 6.0f);
  // The answer picks the cursor's row: row 1 holds 11, 21, 31.
  PutU8(kCursorByte, 1);
  RunFrame();
  for (size_t n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(U8(Piece(n) + 0x02), 1);
    EXPECT_EQ(U16(Piece(n) + 0x1E), 100 + n);
    ExpectFloats(Piece(n) + 0x20, {5.0f, 100.0f, 6.0f});
    EXPECT_EQ(Float(Piece(n) + 0x50), n >= 5 ? 0.0f : 1.0f) << "indexes 5 to 7 take the second alpha";
  }
  // Labels take sprites 14 to 17 and the cursor 18, following on without a gap.
  for (size_t n = 8; n < 12; ++n) EXPECT_EQ(U16(Piece(n) + 0x1E), 14 + (n - 8));
  const uint32_t cursor = Piece(12);
  EXPECT_EQ(U16(cursor + 0x1E), 18);
  EXPECT_EQ(Float(cursor + 0x50), 0.625f);
  EXPECT_EQ(U8(cursor + 0x1D), 0x20);
  ExpectFloats(cursor + 0x20, {11.0f, 21.0f, 31.0f});
  EXPECT_EQ(U16(Piece(13) + 0x1E), 8);
  EXPECT_EQ(U8(Piece(13) + 0x02), 1);
  EXPECT_EQ(Float(Piece(13) + 0x20), 0.0f) << "the title takes only the owner's y";
  EXPECT_EQ(U16(Piece(14) + 0x1E), 9);
  EXPECT_EQ(U16(Piece(15) + 0x1E), 2);
  ExpectFloats(Piece(15) + 0x20, {5.0f, 100.0f, 6.0f});
}

TEST_F(NativeScreensPromptTest, FramePiecesFollowTheOwnersAlphasAndAngle) {
  const uint32_t prompt = StartPrompt();
  // Two frames are needed, one for the prompt to spawn the pieces and one for the pieces to set
  // up. Only then does the run routine do the copying tested here.
  RunFrames(2);
  PutFloat(prompt + 0x44, 0.25f);
  PutFloat(prompt + 0x48, 0.75f);
  PutU16(prompt + 0x66, 0x1234);
  RunFrame();
  for (size_t n = 0; n < 8; ++n) {
    EXPECT_EQ(Float(Piece(n) + 0x50), n >= 5 ? 0.75f : 0.25f);
    EXPECT_EQ(U16(Piece(n) + 0x66), 0x1234);
  }
}

// The answer byte is a signed index used as it is: outside the table it reads the entry its index names.
TEST_F(NativeScreensPromptTest, AnAnswerOutsideThePositionTableReadsTheEntryThere) {
  for (const uint8_t answer : {uint8_t(4), uint8_t(0x80), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(answer));
    // The byte is widened with its sign before it is scaled by the 12-byte row: 4 lands 48 bytes
    // past the start, 0xFF 12 bytes before it, and 0x80 1536 bytes before it.
    const uint32_t entry = 0x83A22868u + uint32_t(12 * int32_t(int8_t(answer)));
    PutFloat(entry, 123.0f + float(answer));
    const uint32_t cursor = Task(20);
    PutU8(cursor + 0x04, 0);
    // A start value that none of the entries holds makes a missing write visible.
    PutFloat(cursor + 0x20, -1.0f);
    PutU8(kCursorByte, answer);
    Call(addr::PromptTask_InitKind3, {cursor});
    EXPECT_EQ(Float(cursor + 0x20), 123.0f + float(answer));
  }
}

// A blink request posted elsewhere reaches the cursor once the prompt has answered: it blinks once.
TEST_F(NativeScreensPromptTest, AfterTheAnswerTheCursorTakesABlinkRequest) {
  const uint32_t prompt = StartPrompt();
  RunFrames(2);
  // Setting the phase by hand skips the wait and the slide. The pieces must already be set up,
  // hence the two frames above.
  PutU8(prompt + 0x05, 7);
  const uint32_t cursor = Piece(12);
  PutU8(kBlinkRequest, 4);
  std::vector<int> shown;
  for (int i = 0; i < 6; ++i) {
    RunFrame();
    shown.push_back(U8(cursor + 0x02));
  }
  // The request gives the length: the cursor shows on the second and third frames, and the fourth
  // ends the blink and hides it. The request byte is cleared, so the blink does not start again.
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(U8(cursor + 0x05), 1) << "the blink is taken once";
  EXPECT_EQ(U8(kBlinkRequest), 0);
}

// The choice loop, entered only when the scratch input answers 4.
TEST_F(NativeScreensPromptTest, TheChoiceLoopSwapsTheAlphasAndConfirms) {
  const uint32_t prompt = StartPrompt();
  RunFrames(2);
  // Phase 2 decides between answering and opening the choice. The forward service would answer 1
  // here, yet it must not be called when the scratch input reads 4.
  PutU8(prompt + 0x05, 2);
  StubAnswer(addr::NativeSvc_ReadScratch, 4);
  RunFrame();
  EXPECT_EQ(U8(prompt + 0x05), 3);
  EXPECT_EQ(U16(prompt + 0x62), 32);
  EXPECT_EQ(Float(prompt + 0x38), 7.0f);
  EXPECT_TRUE(CallsTo(addr::NativeSvc_Forward1F28).empty());
  RunFrame();  // phase 3: labels and cursor shown, alphas swapped
  EXPECT_EQ(U8(prompt + 0x05), 4);
  // Swapping the two alphas hides frame pieces 0 to 4 and shows 5 to 7, while the title changes
  // from sprite 8 to 10.
  EXPECT_EQ(Float(prompt + 0x44), 0.0f);
  EXPECT_EQ(Float(prompt + 0x48), 1.0f);
  EXPECT_EQ(U8(Piece(8) + 0x02), 1);
  EXPECT_EQ(U8(Piece(12) + 0x02), 1);
  EXPECT_EQ(U16(Piece(13) + 0x1E), 10);
  // Phase 4: neither confirm nor back, so the cursor steps on the scratch input.
  StubAnswer(addr::NativeSvc_ReadScratch, 1);
  StubAnswer(addr::NativeSvc_Forward1F28, 0);
  StubAnswer(addr::NativeSvc_StepCursor, 1);
  ClearCalls();
  RunFrame();
  ASSERT_EQ(CallsTo(addr::NativeSvc_StepCursor).size(), 1u);
  // The step service receives the current answer, 0, and the scratch input, 1. What it returns
  // becomes the new answer in kCursorByte.
  EXPECT_EQ(CallsTo(addr::NativeSvc_StepCursor)[0].r4(), 0u);
  EXPECT_EQ(CallsTo(addr::NativeSvc_StepCursor)[0].r5(), 1u);
  EXPECT_EQ(U8(kCursorByte), 1);
  ExpectFloats(Piece(12) + 0x20, {10.0f, 20.0f, 30.0f});  // the pieces ran before the prompt stepped
  // Confirm: the cursor moves to the new answer first; 17 frames of phase 6, then the caller's byte moves on.
  StubAnswer(addr::NativeSvc_TestConfirm, 1);
  RunFrame();
  ExpectFloats(Piece(12) + 0x20, {11.0f, 21.0f, 31.0f});
  EXPECT_EQ(U8(prompt + 0x05), 6);
  // Confirm is released at once, so the sixteen frames that follow pass on the count alone and not
  // on a held button.
  StubAnswer(addr::NativeSvc_TestConfirm, 0);
  RunFrames(16);
  EXPECT_EQ(U8(kCounter), 0);
  EXPECT_EQ(U8(kBlinkRequest), 16) << "the cursor posts its blink while the prompt confirms";
  RunFrame();
  EXPECT_EQ(U8(kCounter), 1);
  EXPECT_EQ(U8(prompt + 0x05), 7);
}

TEST_F(NativeScreensPromptTest, BackingOutOfTheChoiceReturnsToTheAnswerPhase) {
  const uint32_t prompt = StartPrompt();
  RunFrames(2);
  // Phase 4 is entered by hand, with the confirm service still answering 0 from the set-up, so the
  // scratch input of 8 takes the way back.
  PutU8(prompt + 0x05, 4);
  StubAnswer(addr::NativeSvc_ReadScratch, 8);
  RunFrame();
  EXPECT_EQ(U8(prompt + 0x05), 5);
  EXPECT_EQ(U16(prompt + 0x62), 32);
  RunFrame();
  // Phase 5 lasts one frame and undoes phase 3: the alphas return to 1 and 0, the cursor is hidden
  // and the title is sprite 8 again. Phase 2 can then answer or open the choice once more.
  EXPECT_EQ(U8(prompt + 0x05), 2);
  EXPECT_EQ(Float(prompt + 0x44), 1.0f);
  EXPECT_EQ(Float(prompt + 0x48), 0.0f);
  EXPECT_EQ(U8(Piece(12) + 0x02), 0);
  EXPECT_EQ(U16(Piece(13) + 0x1E), 8);
}

}  // namespace
