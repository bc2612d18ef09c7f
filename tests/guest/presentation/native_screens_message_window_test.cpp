// The message window: its starters and state bytes, the box's opening, open and closing sub-states with
// their timing, and the lines of a message drawn through the glyph queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/native_screens_fixture.h"

namespace {

using namespace native_screens_test;

// Follows a message window from its request to the freeing of its task. A starter makes a task
// whose kind selects a dispatcher, the task's state selects set-up, step or free, and within the
// step a sub-state runs the opening, the open box and the closing. The outside sees this through
// shared bytes: the phase is 1 while opening, -1 while open or closing and 0 once closed, and the
// close byte carries the number of the message to close. Tests advance the window by running
// frames and check the task's fields, these bytes and the recorded calls.
constexpr uint32_t kMessageNumber = 0x83BE9AEFu, kPhase = 0x83BE9AF0u, kClose = 0x83BE9AF1u;
constexpr uint32_t kConfirm = 0x83C983D3u, kLineBlink = 0x83BE9AEEu, kByteF8 = 0x83BE9AF8u;
constexpr uint32_t kKindTable = 0x83A246FCu, kBoxStates = 0x83A246DCu, kMessages = 0x83A24528u;
constexpr uint32_t kStartScale = 0x82004A58u, kBoxX = 0x82004A54u, kBoxY = 0x82000ADCu, kBoxDepth = 0x82000C3Cu;
constexpr uint32_t kBaseWidth = 0x82000E9Cu, kBaseHeight = 0x82004A44u, kDivisor = 0x82000AE0u;
constexpr uint32_t kStretch = 0x82004A5Cu, kFullScale = 0x82000A30u, kLineDepth = 0x82004A60u;
constexpr uint32_t kCornerAlpha = 0x82004A50u, kTopRedGreen = 0x82004A4Cu, kTopBlue = 0x82000E08u;
constexpr uint32_t kBottomRedGreen = 0x82000AA0u, kBottomBlue = 0x82004A48u;
constexpr uint32_t kLines = 0x83001000u, kOption = 0x83000040u;

class NativeScreensMessageWindowTest : public NativeScreensTest {
 protected:
  void SetUp() override {
    NativeScreensTest::SetUp();
    // Indexed by the kind byte at +0x60: 0 is the box, 1 the option cursor.
    PutTable(kKindTable, {addr::WindowTask_DispatchStateA, addr::WindowTask_DispatchStateB});
    // Indexed by the state byte at +0x04: set-up, stepping, then the routine that frees the task.
    PutTable(kBoxStates, {addr::WindowBox_Start, addr::WindowBox_Step, addr::NativeTask_FreeSelf});
    // Every constant is a fraction that floats hold exactly, so results can be compared for
    // equality; start scale 0 and full scale 1 make the opening easy to read.
    PutFloat(kStartScale, 0.0f);
    PutFloat(kBoxX, 320.0f);
    PutFloat(kBoxY, 240.0f);
    PutFloat(kBoxDepth, 0.5f);
    PutFloat(kBaseWidth, 400.0f);
    PutFloat(kBaseHeight, 100.0f);
    PutFloat(kDivisor, 2.0f);
    PutFloat(kStretch, 0.25f);
    PutFloat(kFullScale, 1.0f);
    PutFloat(kLineDepth, 0.125f);
    PutFloat(kCornerAlpha, 0.875f);
    PutFloat(kTopRedGreen, 0.75f);
    PutFloat(kTopBlue, 0.625f);
    PutFloat(kBottomRedGreen, 0.0f);
    PutFloat(kBottomBlue, 0.375f);
    for (const uint32_t r : {addr::ArcadeFloatTable_Get, addr::GlyphText_QueueString, addr::Stub_Args2}) Stub(r);
    StubFree();
    // 0xFF means that no close is requested.
    PutU8(kClose, 0xFF);
  }

  // Message m's lines: (value, x, y, text, flags) records.
  struct Line {
    uint16_t value;
    float x, y;
    uint32_t text;
    uint16_t flags;
  };
  void PutMessage(uint32_t m, const std::vector<Line>& lines) {
    // All messages share one line area, so setting up a second message overwrites the lines of the
    // first.
    PutU32(kMessages + 4 * m, kLines);
    for (size_t i = 0; i < lines.size(); ++i) {
      const uint32_t at = kLines + 20 * uint32_t(i);
      PutU16(at, lines[i].value);
      PutFloat(at + 4, lines[i].x);
      PutFloat(at + 8, lines[i].y);
      PutU32(at + 12, lines[i].text);
      PutU16(at + 16, lines[i].flags);
    }
  }
  // The cast makes the open phase, stored as 0xFF, compare as -1.
  int8_t Phase() { return int8_t(Call(addr::NativeObj_GetStateByte)); }
  uint32_t Box() const { return tasks_.at(0); }

  // Opens the box for message m and runs it until it is open (32 frames).
  void OpenBox(uint8_t m) {
    Call(addr::NativeObj_SetStateBytes, {m});
    // Sixteen frames stretch the box across and sixteen more down; the last one already runs the
    // open state once.
    RunFrames(32);
  }
};

TEST_F(NativeScreensMessageWindowTest, StartingAWindowSetsItsTaskAndTheStateBytes) {
  PutU8(kClose, 3);
  // Only the low byte of the number is kept, so 0x107 becomes message 7. The close byte was set to
  // 3 beforehand to show that starting a window discards an old request.
  Call(addr::NativeObj_SetStateBytes, {0x107});
  const uint32_t box = Box();
  EXPECT_EQ(U32(box + 0x18), addr::WindowTask_DispatchKind);
  EXPECT_EQ(U8(box + 0x60), 0);
  EXPECT_EQ(U8(box + 0x61), 7);
  EXPECT_EQ(U8(box + 0x02), 0);
  EXPECT_EQ(U8(kPhase), 1);
  EXPECT_EQ(U8(kClose), 0xFF);
  EXPECT_EQ(U8(kMessageNumber), 7);
  Call(addr::NativeObj_OpenWindowEx, {9, 0x11, 0x122, 0x33});
  const uint32_t ex = tasks_.at(1);
  EXPECT_EQ(U8(ex + 0x61), 9);
  EXPECT_EQ(Bytes(ex + 0x74, 3), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
}

TEST_F(NativeScreensMessageWindowTest, WithNoFreeTaskNoStateByteChanges) {
  PutU8(kPhase, 0);
  PutU8(kClose, 5);
  PutU8(kMessageNumber, 5);
  // Requests are numbered from 0 across both starters, and refusing the first three covers the one
  // each of them makes.
  refused_ = {0, 1, 2};
  const auto before = Snapshot();
  Call(addr::NativeObj_SetStateBytes, {7});
  Call(addr::NativeObj_OpenWindowEx, {7, 1, 2, 3});
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
}

TEST_F(NativeScreensMessageWindowTest, TheBoxWithItsOptionCursor) {
  PutU8(kConfirm, 1);
  Call(addr::NativeObj_StartStateTask, {4, kOption});
  ASSERT_EQ(tasks_.size(), 2u);
  const uint32_t cursor = tasks_[1];
  EXPECT_EQ(U8(cursor + 0x60), 1);
  EXPECT_EQ(U8(cursor + 0x61), 4);
  EXPECT_EQ(U32(cursor + 0x10), kOption);
  EXPECT_EQ(U32(cursor + 0x18), addr::WindowTask_DispatchKind);
  EXPECT_EQ(U8(kConfirm), 0);
  // Requests 0 and 1 made the box and the cursor above, so these are the next two. With both
  // refused the message number stays 4.
  refused_ = {2, 3};
  PutU8(kConfirm, 1);
  Call(addr::NativeObj_StartStateTask, {5, kOption});
  EXPECT_EQ(U8(kConfirm), 0) << "the confirm flag is cleared in every case";
  EXPECT_EQ(U8(kMessageNumber), 4);
}

TEST_F(NativeScreensMessageWindowTest, TheStateByteRoutines) {
  Call(addr::NativeObj_SetStateByteF1, {0x1234});
  // The argument is cut to its low byte, and the confirm flag is set along with the request.
  EXPECT_EQ(U8(kClose), 0x34);
  EXPECT_EQ(U8(kConfirm), 1);
  const struct {
    uint8_t phase;
    uint32_t expected;
  } cases[] = {{0, 0}, {1, 1}, {0xFF, 0xFFFFFFFFu}, {0x80, 0xFFFFFF80u}};
  for (const auto& c : cases) {
    PutU8(kPhase, c.phase);
    EXPECT_EQ(Call(addr::NativeObj_GetStateByte), c.expected);
    EXPECT_EQ(ctx().r3.u64 >> 32, c.phase >= 0x80 ? 0xFFFFFFFFu : 0u) << "sign-extended";
  }
  PutU8(kByteF8, 9);
  const auto before = Snapshot();
  Call(addr::NativeObj_ResetStateBytes);
  Call(addr::NativeObj_ClearByteF8);
  EXPECT_EQ(U8(kConfirm), 0);
  EXPECT_EQ(U8(kPhase), 0);
  EXPECT_EQ(U8(kClose), 0xFF);
  EXPECT_EQ(U8(kByteF8), 0);
  // The phase and close bytes are neighbours, so one range of two covers both; the message number
  // is left alone.
  EXPECT_TRUE(before.ChangesOutside({kStack, {kConfirm, 1}, {kPhase, 2}, {kByteF8, 1}}).empty());
}

TEST_F(NativeScreensMessageWindowTest, TheSetUpPlacesAndColoursTheBox) {
  Call(addr::NativeObj_SetStateBytes, {1});
  RunFrame();
  const uint32_t box = Box();
  EXPECT_EQ(U8(box + 0x04), 1);
  EXPECT_EQ(U8(box + 0x02), 1);
  EXPECT_EQ(U8(box + 0x1D), 0x08);
  ExpectFloats(box + 0x20, {320.0f, 240.0f, 0.5f});
  ExpectFloats(box + 0xA0, {0.875f, 0.875f, 0.875f, 0.875f});
  ExpectFloats(box + 0xB0, {0.75f, 0.0f, 0.75f, 0.0f});
  ExpectFloats(box + 0xC0, {0.75f, 0.0f, 0.75f, 0.0f});
  ExpectFloats(box + 0xD0, {0.625f, 0.375f, 0.625f, 0.375f});
  // Already stepped once: the cosine of 15 << 10 across, the height still from the start scale.
  const float sx = float(1.0 - 15360.0 / 65536.0);
  // The counter has gone from 16 to 15, so the angle is 15 * 1024 = 15360 and the stubbed cosine
  // 0.765625.
  EXPECT_EQ(Float(box + 0x2C), sx);
  EXPECT_EQ(Float(box + 0x30), 0.0f);
  EXPECT_EQ(Float(box + 0x84), sx * 400.0f);
  // The box is centred on its position: a width of 306.25 starts 153.125 to the left.
  EXPECT_EQ(Float(box + 0x80), -(sx * 400.0f / 2.0f));
  EXPECT_EQ(Float(box + 0x94), 0.0f);
  EXPECT_EQ(U16(box + 0x62), 15);
}

TEST_F(NativeScreensMessageWindowTest, TheBoxOpensInThirtyTwoFrames) {
  Call(addr::NativeObj_SetStateBytes, {1});
  RunFrames(16);
  const uint32_t box = Box();
  EXPECT_EQ(U8(box + 0x05), 1);
  EXPECT_EQ(Float(box + 0x2C), 1.0f) << "fully across";
  RunFrames(15);
  // Frame 31: one frame short of open, so the phase must still be 1.
  EXPECT_EQ(Phase(), 1);
  RunFrame();
  EXPECT_EQ(Phase(), -1);
  EXPECT_EQ(U8(box + 0x05), 2);
  EXPECT_EQ(Float(box + 0x30), 1.0f);
  // Half of the full height of 100, upwards from the centre.
  EXPECT_EQ(Float(box + 0x90), -50.0f);
  EXPECT_EQ(U8(kLineBlink), 0x3F) << "the open state ran in the same frame";
}

// The request seen in the open state; one frame of close start; twelve of squash, the phase 0 in the last.
TEST_F(NativeScreensMessageWindowTest, TheBoxClosesOnItsRequest) {
  PutMessage(1, {{0, 1.0f, 2.0f, 0x83002000u, 0x01}});
  OpenBox(1);
  const uint32_t box = Box();
  // The request names message 1, the box's own number; any other number would be ignored.
  Call(addr::NativeObj_SetStateByteF1, {1});
  ClearCalls();
  RunFrame();
  EXPECT_EQ(U8(box + 0x05), 3);
  EXPECT_EQ(CallsTo(addr::GlyphText_QueueString).size(), 1u) << "the lines are still drawn";
  RunFrame();
  EXPECT_EQ(U8(box + 0x05), 4);
  // The frame after the request only loads the counter of 12; the shape has not changed yet.
  EXPECT_EQ(U16(box + 0x62), 12);
  EXPECT_EQ(Float(box + 0x2C), 1.0f);
  ClearCalls();
  RunFrame();
  // The counter is now 11, so the angle is 11 * 1365 = 15015 and the cosine about 0.771. The box
  // widens to about 1.193 while its height falls to about 0.229.
  const double c = double(float(1.0 - 11.0 * 0x555 / 65536.0));
  EXPECT_EQ(Float(box + 0x2C), float(1.0f + 0.25f * float(c)));
  EXPECT_EQ(Float(box + 0x30), float(1.0f - float(c)));
  ASSERT_EQ(CallsTo(addr::ArcadeSvc_TrigOfAngleB).size(), 2u) << "the cosine is asked twice";
  EXPECT_EQ(CallsTo(addr::ArcadeSvc_TrigOfAngleB)[0].r3(), 11u * 0x555);
  // Eleven of the twelve squash frames are done, and the box must still be visible with phase -1.
  RunFrames(10);
  EXPECT_EQ(Phase(), -1);
  EXPECT_EQ(U8(box + 0x02), 1);
  RunFrame();
  EXPECT_EQ(Phase(), 0);
  EXPECT_EQ(U8(box + 0x02), 0);
  EXPECT_EQ(U8(box + 0x04), 2);
  EXPECT_EQ(U8(box + 0x05), 0);
  // Closing only moves the task to state 2. The task is freed on the next frame, so the phase
  // already reads 0 while the task still exists.
  EXPECT_TRUE(CallsTo(addr::NativeTask_Free).empty());
  RunFrame();
  ASSERT_EQ(CallsTo(addr::NativeTask_Free).size(), 1u) << "the next slot ends the task";
  EXPECT_EQ(CallsTo(addr::NativeTask_Free)[0].r3(), box);
}

TEST_F(NativeScreensMessageWindowTest, ARequestDuringTheOpeningWaitsUntilTheBoxIsOpen) {
  Call(addr::NativeObj_SetStateBytes, {2});
  RunFrames(5);
  Call(addr::NativeObj_SetStateByteF1, {2});
  // Together with the five before, 31 frames: the request is pending but the opening goes on
  // undisturbed.
  RunFrames(26);
  EXPECT_EQ(Phase(), 1);
  EXPECT_NE(U8(Box() + 0x05), 3);
  RunFrame();
  EXPECT_EQ(Phase(), -1) << "open, and the request seen";
  EXPECT_EQ(U8(Box() + 0x05), 3);
  // One frame to load the counter and eleven of squash; the thirteenth ends it.
  RunFrames(12);
  EXPECT_EQ(Phase(), -1) << "the phase stays -1 until the squash has ended";
  RunFrame();
  EXPECT_EQ(Phase(), 0);
}

TEST_F(NativeScreensMessageWindowTest, OnlyARequestForTheBoxsOwnNumberClosesIt) {
  const struct {
    uint8_t message, request;
    bool closes;
  } cases[] = {{3, 3, true}, {3, 4, false}, {0x7F, 0x7F, true}, {0x80, 0x80, false}, {0xFE, 0xFE, false}};
  // Numbers up to 0x7F can be closed by request. For 0x80 and 0xFE the bytes are equal and the box
  // still stays open, so such messages cannot be closed this way.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.message));
    // A record prepared by hand and stepped directly, outside the frame runner, already in
    // sub-state 2, the open one.
    const uint32_t box = Task(40);
    PutU8(box + 0x05, 2);
    PutU8(box + 0x61, c.message);
    PutU8(kClose, c.request);
    Call(addr::WindowBox_Step, {box});
    EXPECT_EQ(U8(box + 0x05), c.closes ? 3 : 2);
  }
}

// The counter runs 0x40 down to 0 and back to 0x40: a blinking line is drawn on 32 of every 65 frames.
TEST_F(NativeScreensMessageWindowTest, BlinkingLinesBlinkAndPlainLinesStay) {
  PutMessage(6, {{7, 10.0f, 20.0f, 0x83002000u, 0x00}, {8, 30.0f, 40.0f, 0x83002100u, 0x12}});
  OpenBox(6);
  int plain = 0, blinking = 0;
  // The counter has 65 values, so 65 frames are one whole cycle and the counts do not depend on
  // where it starts.
  for (int i = 0; i < 65; ++i) {
    ClearCalls();
    RunFrame();
    for (const auto& call : CallsTo(addr::GlyphText_QueueString)) {
      if (call.r[3] == 7) ++plain;
      if (call.r[3] == 8) ++blinking;
    }
  }
  EXPECT_EQ(plain, 65);
  EXPECT_EQ(blinking, 32);
}

TEST_F(NativeScreensMessageWindowTest, TheLinesGoToTheGlyphQueueUntilTheLastLine) {
  // The flag 0x04 on the second line ends the message, so the third must not be queued.
  PutMessage(2, {{0x1234, 10.0f, 20.0f, 0x83002000u, 0x00}, {5, 30.0f, 40.0f, 0x83002100u, 0x04},
                 {6, 50.0f, 60.0f, 0x83002200u, 0x00}});
  OpenBox(2);
  ClearCalls();
  RunFrame();
  const auto& calls = Calls();
  std::vector<uint32_t> targets;
  for (const auto& c : calls) {
    // The cosine requests belong to the box's shape, not to its text, and are left out of the
    // order being checked.
    if (c.target != addr::ArcadeSvc_TrigOfAngleB) targets.push_back(c.target);
  }
  EXPECT_EQ(targets, (std::vector<uint32_t>{addr::ArcadeFloatTable_Get, addr::GlyphText_QueueString,
                                            addr::GlyphText_QueueString, addr::Stub_Args2,
                                            addr::ArcadeFloatTable_Get}));
  const auto glyphs = CallsTo(addr::GlyphText_QueueString);
  EXPECT_EQ(glyphs[0].f[0], 10.0);
  EXPECT_EQ(glyphs[0].f[1], 20.0);
  EXPECT_EQ(glyphs[0].f[2], 0.125);
  EXPECT_EQ(glyphs[0].r[3], 0x1234u);
  EXPECT_EQ(glyphs[0].r[4], 0x83002000u);
  EXPECT_EQ(glyphs[1].r[4], 0x83002100u);
  // Entry 1 is asked for before the first line and entry 0 after the last, which puts the text
  // size back for whatever is drawn next.
  EXPECT_EQ(CallsTo(addr::ArcadeFloatTable_Get)[0].r3(), 1u);
  EXPECT_EQ(CallsTo(addr::ArcadeFloatTable_Get)[1].r3(), 0u);
  EXPECT_EQ(CallsTo(addr::Stub_Args2)[0].r3(), Box());
  // The second argument is the address of the line record that ended the message, 20 bytes after
  // the first.
  EXPECT_EQ(CallsTo(addr::Stub_Args2)[0].r4(), kLines + 20);
}

TEST_F(NativeScreensMessageWindowTest, AFirstLineMarkedLastDrawsOneLine) {
  // Flag 0x08 ends the message as well, after its own line has been drawn.
  PutMessage(3, {{1, 0.0f, 0.0f, 0x83002000u, 0x08}, {2, 0.0f, 0.0f, 0x83002000u, 0x00}});
  OpenBox(3);
  ClearCalls();
  RunFrame();
  EXPECT_EQ(CallsTo(addr::GlyphText_QueueString).size(), 1u);
}

// A message whose lines never end stops after 32 lines; a message with no line records draws none. The
// text size is put back either way.
TEST_F(NativeScreensMessageWindowTest, AMessageWithoutALastLineStops) {
  // Forty lines without an end flag, more than the limit of 32, so the count shows the limit and
  // not the end of the data.
  std::vector<Line> lines(40, Line{1, 0.0f, 0.0f, 0x83002000u, 0x00});
  PutMessage(4, lines);
  OpenBox(4);
  ClearCalls();
  RunFrame();
  EXPECT_EQ(CallsTo(addr::GlyphText_QueueString).size(), 32u);
  EXPECT_TRUE(CallsTo(addr::Stub_Args2).empty());
  ASSERT_EQ(CallsTo(addr::ArcadeFloatTable_Get).size(), 2u);
  EXPECT_EQ(CallsTo(addr::ArcadeFloatTable_Get)[1].r3(), 0u);
  const uint32_t box = Task(50);
  PutU8(box + 0x05, 2);
  // Message 9 has no entry in the message table, so its line pointer is 0.
  PutU8(box + 0x61, 9);
  ClearCalls();
  Call(addr::WindowBox_Step, {box});
  EXPECT_TRUE(CallsTo(addr::GlyphText_QueueString).empty());
  EXPECT_EQ(CallsTo(addr::ArcadeFloatTable_Get).size(), 2u);
}

// A counter already at 0 (or below) ends its stretch at once instead of running round 65,536 frames.
TEST_F(NativeScreensMessageWindowTest, AnOpeningCounterAtZeroEndsItsStretch) {
  // Decrementing a 16-bit 0 would wrap to 0xFFFF, which is why 0 must count as finished.
  // Sub-states 0 and 1 move on to the next one, and the squash, 4, returns to 0.
  const struct {
    uint8_t sub;
    uint16_t counter;
    uint8_t next_sub;
  } cases[] = {{0, 0, 1}, {1, 0, 2}, {4, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.sub));
    const uint32_t box = Task(46);
    PutU8(box + 0x04, 1);
    PutU8(box + 0x05, c.sub);
    PutU16(box + 0x62, c.counter);
    Call(addr::WindowBox_Step, {box});
    EXPECT_EQ(U8(box + 0x05), c.next_sub);
  }
}

TEST_F(NativeScreensMessageWindowTest, AClosedBoxDoesNothingMore) {
  const uint32_t box = Task(45);
  // Sub-state 5 lies past the last one the step knows, so nothing but the stack may be written.
  PutU8(box + 0x05, 5);
  const auto before = Snapshot();
  Call(addr::WindowBox_Step, {box});
  EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
}

}  // namespace
