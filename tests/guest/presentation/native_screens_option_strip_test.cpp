// The option strip (title, four labels, a cursor), a cursor started alone with its endless blink, and the
// plain task, run through their handlers and the state tables the test lays out.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/native_screens_fixture.h"

namespace {

using namespace native_screens_test;

// Both strip states name the same run routine, so that routine itself must tell a first frame from
// a later one. The plain table gets an entry for state 0 only.
constexpr uint32_t kStripStates = 0x83A22928u, kPlainStates = 0x83A22938u;
constexpr uint32_t kAvailability = 0x83A2291Cu, kRow = 0x83C9F0E3u, kStripPositions = 0x83A2289Cu;
constexpr uint32_t kDimmed = 0x820034F4u, kCursorAlpha = 0x820034F0u, kPulseCentre = 0x82000AD8u;
constexpr uint32_t kFollowed = 0x83000020u, kOwnPositions = 0x83000100u;

// Lays out the tables and constants the option handlers read. Every position is distinct, so an
// expected coordinate shows both which table was read and which row.
class NativeScreensOptionStripTest : public NativeScreensTest {
 protected:
  void SetUp() override {
    NativeScreensTest::SetUp();
    PutTable(kStripStates, {addr::OptionTask_Run, addr::OptionTask_Run});
    PutTable(kPlainStates, {addr::PlainTask_Init});
    PutFloat(kDimmed, 0.25f);
    PutFloat(kCursorAlpha, 0.75f);
    PutFloat(kPulseCentre, 0.5f);
    for (uint32_t i = 0; i < 4; ++i) {
      for (uint32_t f = 0; f < 3; ++f) {
        // Option 2 gets 20, 21, 22 here and 120, 121, 122 in the caller's own table.
        PutFloat(kStripPositions + 12 * i + 4 * f, float(10 * i + f));
        PutFloat(kOwnPositions + 12 * i + 4 * f, float(100 + 10 * i + f));
      }
    }
    // Row 1 dims options 1 and 3.
    PutBytes(kAvailability, {0, 0, 0, 0, 0, 0x80, 0, 0xFF, 0x80, 0x80, 0x80, 0x80});
    Stub(addr::Stub_Args1);
  }
  // The cursor is the sixth task granted, so this holds only after a full strip start with nothing
  // refused.
  uint32_t Cursor() const { return tasks_.at(5); }
};

TEST_F(NativeScreensOptionStripTest, TheStripStartsSixTasks) {
  Call(addr::OptionTask_StartStrip, {kFollowed});
  ASSERT_EQ(tasks_.size(), 6u);
  // One title, four labels numbered 0 to 3, then the cursor. The kind at 0x03 decides how the
  // shared handler treats a task, and 0x60 tells the labels apart.
  const uint8_t kinds[] = {0, 1, 1, 1, 1, 2}, indexes[] = {0, 0, 1, 2, 3, 0};
  for (size_t n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(U8(tasks_[n] + 0x03), kinds[n]);
    EXPECT_EQ(U8(tasks_[n] + 0x60), indexes[n]);
    EXPECT_EQ(U32(tasks_[n] + 0x18), addr::OptionTask_Handler);
    EXPECT_EQ(U8(tasks_[n] + 0x02), 0);
    EXPECT_EQ(dispatched_[n].list, 0u);
    EXPECT_EQ(dispatched_[n].mode, 0u);
  }
  // The cursor keeps the address of the byte it follows, not its value, so later writes to that
  // byte move it.
  EXPECT_EQ(U32(Cursor() + 0x10), kFollowed);
  EXPECT_EQ(U32(Cursor() + 0x14), kStripPositions);
  EXPECT_EQ(U16(Cursor() + 0x1E), 24);
}

TEST_F(NativeScreensOptionStripTest, ATaskNotGrantedIsSkipped) {
  // Requests are numbered from 0, so these are label 1 and the cursor. The labels after the gap
  // must keep their own indexes rather than close up.
  refused_ = {2, 5};
  Call(addr::OptionTask_StartStrip, {kFollowed});
  ASSERT_EQ(tasks_.size(), 4u);
  EXPECT_EQ(U8(tasks_[1] + 0x60), 0);
  EXPECT_EQ(U8(tasks_[2] + 0x60), 2);
  EXPECT_EQ(U8(tasks_[3] + 0x60), 3);
  for (const uint32_t t : tasks_) EXPECT_NE(U8(t + 0x03), 2) << "no cursor was granted";
}

TEST_F(NativeScreensOptionStripTest, TitleAndLabelsAreSetOnceAndLabelsDimByTheRow) {
  PutU8(kRow, 1);
  Call(addr::OptionTask_StartStrip, {kFollowed});
  RunFrame();
  EXPECT_EQ(U16(tasks_[0] + 0x1E), 19);
  EXPECT_EQ(U8(tasks_[0] + 0x02), 1);
  const bool dimmed[] = {false, true, false, true};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const uint32_t label = tasks_[1 + i];
    EXPECT_EQ(U16(label + 0x1E), 20 + i);
    EXPECT_EQ(U8(label + 0x04), 1);
    const float f = dimmed[i] ? 0.25f : 0.0f;
    ExpectFloats(label + 0x54, {f, f, f});
  }
  // Row 2 dims all four options. Label 0 was left undimmed by row 1, so deciding again would
  // change its floats and show up in the snapshot.
  PutU8(kRow, 2);
  const auto before = Snapshot();
  Call(addr::OptionTask_Handler, {tasks_[1]});
  Call(addr::OptionTask_Handler, {tasks_[0]});
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty()) << "the dimming is decided on the first frame only";
}

TEST_F(NativeScreensOptionStripTest, ARowOutsideTheTableDimsNothing) {
  // The table has three rows of four bytes. Row 3 would begin at kStripStates, where routine
  // addresses lie, and the two high values would be negative if the byte were read as signed.
  for (const uint8_t row : {uint8_t(3), uint8_t(0x80), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(row));
    PutU8(kRow, row);
    const uint32_t label = Task(30);
    PutU8(label + 0x03, 1);
    // The same task serves each pass, so its state must return to 0 or the dimming would not be
    // decided again.
    PutU8(label + 0x04, 0);
    PutU8(label + 0x60, 1);
    Call(addr::OptionTask_Run, {label});
    EXPECT_EQ(Float(label + 0x54), 0.0f);
  }
}

TEST_F(NativeScreensOptionStripTest, TheCursorFollowsTheByteAndRestartsItsPulseOnAChange) {
  Call(addr::OptionTask_StartStrip, {kFollowed});
  PutU8(kFollowed, 2);
  RunFrame();
  const uint32_t cursor = Cursor();
  EXPECT_EQ(U8(cursor + 0x02), 1);
  EXPECT_EQ(Float(cursor + 0x50), 0.75f);
  EXPECT_EQ(U8(cursor + 0x1D), 0x20);
  // The value last followed is kept at 0x07. On the frame where the followed byte differs, the
  // position is taken anew and the pulse count at 0x72 starts over at 1.
  EXPECT_EQ(U8(cursor + 0x07), 2);
  ExpectFloats(cursor + 0x20, {20.0f, 21.0f, 22.0f});
  EXPECT_EQ(U16(cursor + 0x72), 1) << "the pulse started on the first frame";
  RunFrames(2);
  EXPECT_EQ(U16(cursor + 0x72), 3);
  PutU8(kFollowed, 1);
  RunFrame();
  ExpectFloats(cursor + 0x20, {10.0f, 11.0f, 12.0f});
  EXPECT_EQ(U16(cursor + 0x72), 1) << "a new value restarts the pulse";
}

// A request moves the cursor to its blink on the frame it is seen; the countdown takes it on the next.
TEST_F(NativeScreensOptionStripTest, AOneShotCursorBlinksAndThenStaysHidden) {
  Call(addr::OptionTask_StartStrip, {kFollowed});
  RunFrame();
  const uint32_t cursor = Cursor();
  PutU8(kBlinkRequest, 16);
  RunFrame();
  EXPECT_EQ(U8(cursor + 0x05), 1);
  EXPECT_EQ(U8(kBlinkRequest), 16) << "the request stays posted for the countdown";
  std::vector<int> shown;
  // Counting down from 16 at the first recorded frame, the cursor is hidden at 16, 12, 8 and 4.
  // The sixteenth frame ends the count and hides it for good, in phase 2.
  for (int i = 0; i < 18; ++i) {
    RunFrame();
    shown.push_back(U8(cursor + 0x02));
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(U8(cursor + 0x05), 2);
  const auto before = Snapshot();
  RunFrame();
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty()) << "and still";
}

TEST_F(NativeScreensOptionStripTest, AnEndlessCursorBlinksWithThePeriodOfTheRequest) {
  // Flag 1 makes the blink endless, and 33 is the sprite.
  const uint32_t cursor = Call(addr::OptionTask_StartCursor, {kFollowed, kOwnPositions, 33, 1});
  ASSERT_NE(cursor, 0u);
  EXPECT_EQ(U8(cursor + 0x60), 1);
  EXPECT_EQ(U16(cursor + 0x1E), 33);
  PutU8(kFollowed, 1);
  RunFrame();
  ExpectFloats(cursor + 0x20, {110.0f, 111.0f, 112.0f});
  PutU8(kBlinkRequest, 4);
  // This frame only sees the request and enters the blink phase, so recording starts with the next
  // one.
  RunFrame();
  std::vector<int> shown;
  for (int i = 0; i < 12; ++i) {
    RunFrame();
    shown.push_back(U8(cursor + 0x02));
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(U8(kBlinkRequest), 0);
  // After three whole periods the count stands at 4 again and the phase is still 1, where a
  // one-shot cursor would have gone on to 2.
  EXPECT_EQ(U16(cursor + 0x62), 4);
  EXPECT_EQ(U8(cursor + 0x05), 1);
}

TEST_F(NativeScreensOptionStripTest, TheCursorStartersChooseTheListAndFlags) {
  const struct {
    uint32_t routine;
    uint32_t flags;
    uint32_t list;
    uint8_t endless;
  } cases[] = {{addr::OptionTask_StartCursor, 0, 0, 0},
               {addr::OptionTask_StartCursor, 2, 1, 0},
               {addr::OptionTask_StartCursor, 3, 1, 1},
               {addr::OptionTask_StartCursorOnce, 3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    dispatched_.clear();
    const uint32_t task = Call(c.routine, {kFollowed, kOwnPositions, 0x12345, c.flags});
    ASSERT_NE(task, 0u);
    EXPECT_EQ(dispatched_.at(0).list, c.list);
    EXPECT_EQ(U8(task + 0x60), c.endless);
    EXPECT_EQ(U8(task + 0x03), 2);
    // The sprite field is 16 bits wide, so 0x12345 is cut to 0x2345.
    EXPECT_EQ(U16(task + 0x1E), 0x2345);
    EXPECT_EQ(U32(task + 0x14), kOwnPositions);
  }
  // The count dispatched so far is the number of the next request, so this refuses exactly the
  // call below.
  refused_ = {dispatched_.size()};
  EXPECT_EQ(Call(addr::OptionTask_StartCursor, {kFollowed, kOwnPositions, 1, 0}), 0u);
}

TEST_F(NativeScreensOptionStripTest, ThePlainTaskIsDrawnWithSpriteZero) {
  const uint32_t task = Call(addr::NativeObj_StartTask);
  ASSERT_NE(task, 0u);
  EXPECT_EQ(U32(task + 0x18), addr::PlainTask_Handler);
  EXPECT_EQ(U8(task + 0x02), 0);
  // A non-zero sprite is put in first, so the 0 found after the frame must come from the set-up.
  PutU16(task + 0x1E, 7);
  RunFrame();
  EXPECT_EQ(U8(task + 0x04), 1);
  EXPECT_EQ(U8(task + 0x02), 1);
  EXPECT_EQ(U16(task + 0x1E), 0);
  EXPECT_EQ(U8(task + 0x1D), 0x10);
  ASSERT_EQ(CallsTo(addr::Stub_Args1).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Stub_Args1)[0].r3(), task);
  refused_ = {dispatched_.size()};
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::NativeObj_StartTask), 0u);
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
}

}  // namespace
