// Delayed-call timer A: the tick, the row and block fade steps with their done masks, the one-block fade
// steps (plain, shown, counted and repeated), the dim-overlay steps and the stop.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/timer_a.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::ArcadeCoreTest;
using pugil::testing::DescribeChanges;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;
namespace ta = guest::arcade::timer_a;

// The blocks and the task record live at free guest addresses. Four blocks of 0x400 bytes end at
// 0x40301000, well below the record.
constexpr uint32_t kBlocks = 0x40300000u, kTaskRecord = 0x40310000u;
// A block is 0x400 bytes: 32 rows of 16 two-byte words.
constexpr uint32_t Block(uint32_t b) { return kBlocks + 0x400 * b; }
// Each block has one 32-bit done mask, with one bit for each of its 32 rows.
constexpr uint32_t Mask(uint32_t b) { return kArcadeWorkRam + ta::kDoneMasks + 4 * b; }

class TimerATest : public ArcadeCoreTest {
 protected:
  // Table-driven tests call this again for each case, because a step that ends clears the active
  // byte and the next case needs a running timer.
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hits);
    for (uint32_t b = 0; b < 4; ++b) PutU32(ta::kBlockTable + 4 * b, Block(b));
    PutU32(ta::kRecord, kTaskRecord);
    // The timer's record and the current task are the same record here, so a step's new delay can
    // be read from kTaskRecord whichever pointer the step uses.
    PutU32(ta::kCurrentTask, kTaskRecord);
    PutU8(ta::kActive, 1);
    // Steps that carry on copy this delay into the task record; the value 3 reappears in the dim
    // tests.
    PutU8(ta::kDelay, 3);
    StubAll();
  }
  // The task-ending and screen-clearing routines are replaced by logging stubs, so an ending step
  // returns to the test and its calls can be counted.
  void StubAll() {
    for (const uint32_t a : {addr::Task_EndCurrentThunk, addr::Task_EndCurrent, addr::Arcade_ClearVideoRam,
                             addr::VideoRam_ClearPlanes})
      Stub(a);
  }
  void FillBlock(uint32_t b, uint16_t level_word) {
    for (uint32_t w = 0; w < 512; ++w) PutU16(Block(b) + 2 * w, level_word);
  }
};

// A delay of 2 gives two silent ticks, 2 to 1 and 1 to 0. The third tick finds 0 and runs the
// routine.
TEST_F(TimerATest, TickCountsDownThenRunsTheRoutine) {
  Stub(addr::TimerA_Stop);
  PutU32(kTaskRecord + ta::kRecordRoutine, addr::TimerA_Stop);
  PutU32(kTaskRecord + ta::kRecordDelay, 2);
  for (const uint32_t left : {1u, 0u}) {
    CallGuest(addr::DelayTimerA_Tick);
    EXPECT_EQ(U32(kTaskRecord + ta::kRecordDelay), left);
    EXPECT_TRUE(CallsTo(addr::TimerA_Stop).empty());
  }
  CallGuest(addr::DelayTimerA_Tick);
  EXPECT_EQ(CallsTo(addr::TimerA_Stop).size(), 1u);
  EXPECT_EQ(U32(kTaskRecord + ta::kRecordDelay), 0u);  // the tick does not reload
  // With the delay still 0, the routine runs again on the very next tick. Setting a new delay is
  // therefore the job of the routine itself.
  CallGuest(addr::DelayTimerA_Tick);
  EXPECT_EQ(CallsTo(addr::TimerA_Stop).size(), 2u);
}

TEST_F(TimerATest, RowStep) {
  // The level is the top four bits of a word. Adding 0xF000 in 16 bits lowers it by one and adding
  // 0x1000 raises it, with the other twelve bits kept: 0x5123 + 0xF000 gives 0x4123. A finished
  // row sets its mask bit when fading out and clears it when fading in.
  const struct {
    const char* name;
    uint16_t first, other, step;
    bool stepped;
    uint32_t mask_before, mask_after;
  } cases[] = {
      {"out: level 5 steps down", 0x5123, 0x7000, 0xF000, true, 0, 0},
      {"out: level 0 is done", 0x0123, 0x7000, 0xF000, false, 0, 1u << 9},
      {"in: level 15 is done", 0xF000, 0x1000, 0x1000, false, 0xFFFFFFFFu, ~(1u << 9)},
      {"in: level 14 steps up", 0xE000, 0x1000, 0x1000, true, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"only the first word decides", 0x0FFF, 0xF000, 0xF000, false, 0, 1u << 9},
  };
  constexpr uint32_t kRow = 0x40320000u, kMaskAt = 0x40320100u;
  for (const auto& c : cases) {
    PutU16(kRow, c.first);
    for (uint32_t w = 1; w < 16; ++w) PutU16(kRow + 2 * w, c.other);
    PutU32(kMaskAt, c.mask_before);
    arc().SetA(0, kRow);
    arc().SetA(1, kMaskAt);
    arc().SetDW(7, 9 + 32);  // the bit number is taken modulo 32
    arc().SetDW(2, c.step);
    const auto before = Snapshot();
    CallGuest(addr::PaletteFade_StepRow);
    // The pointer moves on by 32 bytes even when the row is already done; otherwise a walk over a
    // block would stay on that row.
    EXPECT_EQ(arc().A(0), kRow + 32) << c.name;
    // The first and the last of the 16 words are compared, so a loop that stops early is noticed.
    EXPECT_EQ(U16(kRow), c.stepped ? uint16_t(c.first + c.step) : c.first) << c.name;
    EXPECT_EQ(U16(kRow + 30), c.stepped ? uint16_t(c.other + c.step) : c.other) << c.name;
    EXPECT_EQ(U32(kMaskAt), c.mask_after) << c.name;
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kRow, 32}, {kMaskAt, 4}, {0x83CD52A0u, 21 * 4}})), "") << c.name;
  }
}

// The register that numbers the mask bits counts down from 31, so row 0 owns bit 31 and row 31
// owns bit 0, and it ends at -1.
TEST_F(TimerATest, BlockStepMarksRowsByBit) {
  FillBlock(2, 0x3000);
  PutU16(Block(2) + 32 * 0, 0x0000);  // row 0 already black: bit 31
  PutU16(Block(2) + 32 * 31, 0x0AAA); // row 31 at level 0: bit 0
  arc().SetA(0, Block(2));
  arc().SetA(1, Mask(2));
  arc().SetDW(2, 0xF000);
  CallGuest(addr::PaletteFade_StepBlock);
  EXPECT_EQ(U32(Mask(2)), 0x80000001u);
  // Row 5 stands for the rows still fading: it drops one level, from 0x3000 to 0x2000, and its bit
  // stays clear.
  EXPECT_EQ(U16(Block(2) + 32 * 5), 0x2000u);
  EXPECT_EQ(arc().A(0), Block(2) + 0x400);
  EXPECT_EQ(arc().DWs(7), -1);
}

TEST_F(TimerATest, FadeStepsByMember) {
  // The done mask is looked at before the first step: all ones end a fade out and zero ends a fade
  // in, and the words then stay as they are. A counted fade also ends when its count runs out.
  // Blocks 1 to 3 repeat the counted step at once while the delay is 0, so count 3 takes level 5
  // to 8 in one call.
  const struct {
    uint32_t routine;
    uint32_t block;
    uint16_t start_word;
    uint32_t mask;
    uint8_t count, delay;
    uint16_t show_bit;
    bool ends;
    uint16_t word_after;
  } cases[] = {
      {addr::PaletteFade_OutBlock0, 0, 0x5000, 0, 0, 3, 0, false, 0x4000},
      {addr::PaletteFade_OutBlock3, 3, 0x5000, 0xFFFFFFFFu, 0, 3, 0, true, 0x5000},  // already black
      {addr::PaletteFade_InBlock0, 0, 0x5000, 0xFFFFFFFFu, 0, 3, 0, false, 0x6000},
      {addr::PaletteFade_InBlock1Show, 1, 0x5000, 0xFFFFFFFFu, 0, 3, 2, false, 0x6000},
      {addr::PaletteFade_InBlock2Show, 2, 0x5000, 0, 0, 3, 4, true, 0x5000},  // already bright: ends
      {addr::PaletteFade_InBlock3Show, 3, 0x5000, 1, 0, 3, 8, false, 0x6000},
      {addr::PaletteFade_InBlock0Counted, 0, 0x5000, 1, 1, 3, 0, true, 0x6000},  // one step, then ends
      {addr::PaletteFade_InBlock0Counted, 0, 0x5000, 1, 5, 0, 0, false, 0x6000},  // no "again"
      {addr::PaletteFade_InBlock2Counted, 2, 0x5000, 1, 3, 0, 0, true, 0x8000},   // three steps at once
      {addr::PaletteFade_InBlock3Counted, 3, 0x5000, 1, 3, 2, 0, false, 0x6000},  // a delay: one step
      {addr::PaletteFade_InBlock1Counted, 1, 0xC000, 0xFFFFFFFFu, 9, 0, 0, true, 0xF000},  // the mask ends it
  };
  for (const auto& c : cases) {
    SetUp();
    FillBlock(c.block, c.start_word);
    PutU32(Mask(c.block), c.mask);
    PutU8(kTaskRecord + ta::kRecordCount, c.count);
    PutU8(ta::kDelay, c.delay);
    // 0x77 differs from all delays in the table: it has to survive when the fade ends and to be
    // overwritten when the fade goes on.
    PutU32(kTaskRecord + ta::kRecordDelay, 0x77);
    // A bit outside the show bits is set beforehand, so a plain store instead of an OR would lose
    // it. The show bit is 1 shifted left by the block number and is set even by a call that ends
    // at once.
    PutU16(kArcadeWorkRam + ta::kDisplayControl, 0x100);
    CallGuest(c.routine);
    EXPECT_EQ(U8(ta::kPaletteEffectActive), 1u) << std::hex << c.routine;
    // 0x3FE is the block's last word, so the step must have reached row 31. In the last row of the
    // table levels 12 to 15 take three steps, and a fourth pass clears all mask bits and ends the
    // fade with count to spare.
    EXPECT_EQ(U16(Block(c.block) + 0x3FE), c.word_after) << std::hex << c.routine;
    EXPECT_EQ(U8(ta::kActive), c.ends ? 0u : 1u) << std::hex << c.routine;
    EXPECT_EQ(CallsTo(addr::Task_EndCurrentThunk).size(), c.ends ? 1u : 0u) << std::hex << c.routine;
    EXPECT_EQ(U32(kTaskRecord + ta::kRecordDelay), c.ends ? 0x77u : c.delay) << std::hex << c.routine;
    EXPECT_EQ(U16(kArcadeWorkRam + ta::kDisplayControl), 0x100u | c.show_bit) << std::hex << c.routine;
  }
}

TEST_F(TimerATest, DimSteps) {
  // The level moves by 16 and is held within 0 to 255. A step ends when it reaches the limit
  // exactly (239 + 16 = 255) or would pass it (250 + 16, 8 - 16); 238 goes to 254 and needs
  // another step. Rows that leave out the last two fields get false for them.
  const struct {
    uint32_t routine;
    uint16_t level, level_after;
    bool ends;
    uint16_t overlay_on;
    bool clear, clear_keep;
  } cases[] = {
      {addr::DimOverlay_StepDarken, 100, 116, false, 0x55},
      {addr::DimOverlay_StepDarken, 238, 254, false, 0x55},
      {addr::DimOverlay_StepDarken, 250, 255, true, 1},
      {addr::DimOverlay_StepDarkenThenClear, 240, 255, true, 1, true},
      {addr::DimOverlay_StepDarkenThenClear, 0, 16, false, 0x55},
      {addr::DimOverlay_StepDarkenHold, 239, 255, true, 1, false, true},
      {addr::DimOverlay_StepLighten, 100, 84, false, 0x55},
      {addr::DimOverlay_StepLighten, 8, 0, true, 0},
      {addr::DimOverlay_StepLighten, 16, 0, true, 0},
      {addr::DimOverlay_StepLighten, 17, 1, false, 0x55},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU16(ta::kDimLevel, c.level);
    PutU8(kArcadeWorkRam + ta::kOverlayRunning, 1);
    // 0x55 is neither 0 nor 1, so a step that is not the last one must leave this word alone.
    PutU16(kArcadeWorkRam + ta::kOverlayOn, 0x55);
    PutU16(kArcadeWorkRam + ta::kDisplayControl, 0xFFFF);
    PutU32(kTaskRecord + ta::kRecordDelay, 0x77);
    CallGuest(c.routine);
    EXPECT_EQ(U16(ta::kDimLevel), c.level_after) << std::hex << c.routine << " " << std::dec << c.level;
    EXPECT_EQ(U8(ta::kActive), c.ends ? 0u : 1u);
    EXPECT_EQ(U8(kArcadeWorkRam + ta::kOverlayRunning), c.ends ? 0u : 1u);
    EXPECT_EQ(U16(kArcadeWorkRam + ta::kOverlayOn), c.overlay_on);
    // Reaching full darkness clears the low six bits of the display control word, 0xFFFF to
    // 0xFFC0. Reaching level 0 does not touch it.
    const bool darkened = c.ends && c.level_after == 255;
    EXPECT_EQ(U16(kArcadeWorkRam + ta::kDisplayControl), darkened ? 0xFFC0u : 0xFFFFu);
    // These steps end their task through Task_EndCurrent, while the palette fades go through the
    // thunk.
    EXPECT_EQ(CallsTo(addr::Task_EndCurrent).size(), c.ends ? 1u : 0u);
    EXPECT_EQ(U32(kTaskRecord + ta::kRecordDelay), c.ends ? 0x77u : 3u);
    // The two clearing routines belong to one darkening variant each and run only on its final
    // step.
    EXPECT_EQ(CallsTo(addr::Arcade_ClearVideoRam).size(), c.clear ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::VideoRam_ClearPlanes).size(), c.clear_keep ? 1u : 0u);
  }
}

TEST_F(TimerATest, StopClearsOnlyTheRunningByte) {
  // The record gets a routine and a count so that a stop which wipes the record fails the change
  // check below.
  PutU32(kTaskRecord + ta::kRecordRoutine, addr::PaletteFade_InBlock0);
  PutU8(kTaskRecord + ta::kRecordCount, 4);
  const auto before = Snapshot();
  CallGuest(addr::TimerA_Stop);
  EXPECT_EQ(U8(ta::kActive), 0u);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{ta::kActive, 1}})), "");
}

}  // namespace
