// The palette fade steps: row step B, the block runners with their done-mask sums, and the whole-bank steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::ScreenTest;
namespace addr = guest::addr;
namespace s = guest::arcade::screen;

// Runs the fade steps one layer at a time, with the layer beneath a runner or whole-bank step
// stubbed. Row step B works on the sixteen words at A0 with the step in D2, and clears bit D7 of
// the mask at A1 when the row is done. A block runner repeats a row step and adds the block's mask
// to the sum; a whole-bank step clears the sum and calls a runner for each of its blocks. D7 is
// both row counter and mask bit, so a block's first row owns bit 31.
class FadeStepsTest : public ScreenTest {
 protected:
  static constexpr uint32_t kMask = kRam + s::kRamDoneMasks;
  static constexpr uint32_t kSum = kRam + s::kRamMaskSum;
  // The basic row step as its contract gives it to the runners: one row, A0 32 bytes on.
  void StubRowStep() {
    // The runner does not move A0 itself, so without this advance its calls would all see the same
    // row.
    Stub(addr::PaletteFade_StepRow, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetA(0, a.A(0) + 32);
    });
  }
  void PutRow(uint32_t row, uint16_t first, uint16_t others) {
    PutU16(row, first);
    for (uint32_t i = 1; i < 16; ++i) PutU16(row + 2 * i, others);
  }
};

TEST_F(FadeStepsTest, RowStepBStopsAtLevelsElevenAndFifteen) {
  struct Case {
    uint16_t first, step;
    bool done;
  };
  // The first word decides for the whole row, by the level in its top nibble after the step.
  // 0xA000 + 0x1000 gives 11 and is written; 0xB000 + 0x1000 and 0xD000 + 0xF000 both land on 12
  // and stop; 0xF000 + 0x1000 would carry out of the word and stops too.
  const Case cases[] = {
      {0x0000, 0x1000, false}, {0xA000, 0x1000, false},  // levels 0 and 10 rise
      {0xB000, 0x1000, true},                            // 11 would become 12: done
      {0xC000, 0x1000, false}, {0xE123, 0x1000, false},  // 12..14 rise towards 15
      {0xF000, 0x1000, true},                            // 15: done
      {0xD000, 0xF000, true},                            // a darker step onto 12 is done as well
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    PutRow(kBank0, c.first, 0xF000);
    PutU32(kMask, 0xFFFFFFFF);
    arc().SetA(0, kBank0);
    arc().SetA(1, kMask);
    arc().SetDW(7, 29);
    arc().SetDW(2, c.step);
    const auto before = Snapshot();
    Run(addr::PaletteFade_StepRowB);
    // A0 moves on even when the row is left alone, which lets the runner go on to the next row.
    EXPECT_EQ(arc().A(0), kBank0 + 32);
    if (c.done) {
      EXPECT_EQ(U16(kBank0), c.first);
      EXPECT_EQ(U32(kMask), 0xDFFFFFFFu);
      EXPECT_EQ(arc().DL(5), 0xDFFFFFFFu);
    } else {
      EXPECT_EQ(U16(kBank0), uint16_t(c.first + c.step));
      EXPECT_EQ(U16(kBank0 + 30), uint16_t(0xF000 + c.step));  // the other words wrap without a test
      EXPECT_EQ(U32(kMask), 0xFFFFFFFFu);
    }
    const auto changes = before.ChangesOutside({{kBank0, 32}, {kMask, 4}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(FadeStepsTest, RowStepBIgnoresABitNumberPastThirtyOne) {
  PutRow(kBank0, 0xF000, 0xF000);
  PutU32(kMask, 0xFFFFFFFF);
  arc().SetA(0, kBank0);
  arc().SetA(1, kMask);
  // Bit number 32 is not reduced modulo 32, which would clear bit 0 and leave 0xFFFFFFFE. The row
  // stands at 0xF000, so it is done and the clear is really reached.
  arc().SetDW(7, 0x0020);
  arc().SetDW(2, 0x1000);
  Run(addr::PaletteFade_StepRowB);
  EXPECT_EQ(U32(kMask), 0xFFFFFFFFu);
}

TEST_F(FadeStepsTest, BlockRunnersStepOneRowPerCountAndAddTheirMask) {
  StubRowStep();
  Stub(addr::PaletteFade_StepRowB, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc a(b);
    a.SetA(0, a.A(0) + 32);
  });
  struct Case {
    uint32_t runner, row_step;
    uint16_t d7;
    uint32_t rows;
  };
  // The row is stepped before the count is tested, so a count of n gives n + 1 rows, 31 covering a
  // full block of 32, and a negative count still gives one.
  const Case cases[] = {
      {addr::PaletteFade_StepBlockSum, addr::PaletteFade_StepRow, 31, 32},
      {addr::PaletteFade_StepBlockSum, addr::PaletteFade_StepRow, 30, 31},
      {addr::PaletteFade_StepBlockSum, addr::PaletteFade_StepRow, 0, 1},
      {addr::PaletteFade_StepBlockSum, addr::PaletteFade_StepRow, 0xFFFF, 1},  // a negative count: one row
      {addr::PaletteFade_StepBlockSumB, addr::PaletteFade_StepRowB, 31, 32},
      {addr::PaletteFade_StepBlockSumB, addr::PaletteFade_StepRowB, 30, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d7);
    ClearCalls();
    PutU32(kMask, 0x80000001);
    PutU32(kSum, 0x7FFFFFFF);  // the addition wraps
    arc().SetA(0, kBank0);
    arc().SetA(1, kMask);
    arc().SetDW(7, c.d7);
    Run(c.runner);
    const auto rows = CallsTo(c.row_step);
    ASSERT_EQ(rows.size(), c.rows);
    for (uint32_t i = 0; i < c.rows; ++i) {
      EXPECT_EQ(rows[i].a[0], kBank0 + 32 * i);
      EXPECT_EQ(uint16_t(rows[i].d[7]), uint16_t(c.d7 - i));
    }
    EXPECT_EQ(U32(kSum), 0x00000000u);
    EXPECT_EQ(U32(kMask), 0x80000001u);
  }
}

TEST_F(FadeStepsTest, ForcedRunnerSetsBitThirtyOneByTheStepsDirection) {
  StubRowStep();
  struct Case {
    uint16_t step;
    uint32_t mask, added;
  };
  // Bit 31 belongs to the block's first row, which a run starting with D7 at 30 does not visit.
  // Forcing it to 1 for a darker step and to 0 for a brighter one lets the four masks still add up
  // to the sums that end a fade. Just the added copy changes: 0x80000003 adds 3 and stays as it is
  // in memory.
  const Case cases[] = {
      {0xF000, 0x7FFFFFFF, 0xFFFFFFFF}, {0xF000, 0x00000000, 0x80000000},
      {0x1000, 0x80000000, 0x00000000}, {0x1000, 0x80000003, 0x00000003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    PutU32(kMask, c.mask);
    PutU32(kSum, 5);
    arc().SetA(0, kBank0);
    arc().SetA(1, kMask);
    arc().SetDW(7, 30);
    arc().SetDW(2, c.step);
    Run(addr::PaletteFade_StepBlockSumForced);
    EXPECT_EQ(arc().DL(0), c.added);
    EXPECT_EQ(U32(kSum), 5 + c.added);
    EXPECT_EQ(U32(kMask), c.mask);
  }
}

// Each block runner call the whole-bank steps make: the block's first row, its mask and the row bit.
struct BlockCall {
  uint32_t runner, row, mask;
  uint16_t d7;
};

TEST_F(FadeStepsTest, WholeBankStepsRunTheirBlocks) {
  for (uint32_t r : {addr::PaletteFade_StepBlockSum, addr::PaletteFade_StepBlockSumB,
                     addr::PaletteFade_StepBlockSumForced})
    Stub(r, [](vela::PPCContext&, uint8_t* b) {
      const uint32_t sum = guest::Arc(b).A(5) + guest::arcade::screen::kRamMaskSum;
      vela::Store32(b, sum, vela::Load32(b, sum) + 1);  // shows the sum was cleared first
    });
  const uint32_t sum = addr::PaletteFade_StepBlockSum, sum_b = addr::PaletteFade_StepBlockSumB,
                 forced = addr::PaletteFade_StepBlockSumForced;
  struct Case {
    uint32_t routine;
    uint8_t bank_select;
    std::vector<BlockCall> blocks;
  };
  // Both banks share one set of four masks, so only the row address follows the bank select.
  // Skipping the first row moves the start on by 32 bytes and the count down to 30, which keeps
  // each row on its own bit.
  const std::vector<Case> cases = {
      {addr::PaletteFade_StepBlock3, 0, {{sum, kBank0 + 0xC00, kMask + 12, 31}}},
      {addr::PaletteFade_StepAllBanked,
       0,
       {{sum, kBank0, kMask, 31}, {sum, kBank0 + 0x400, kMask + 4, 31}, {sum, kBank0 + 0x800, kMask + 8, 31},
        {sum, kBank0 + 0xC00, kMask + 12, 31}}},
      {addr::PaletteFade_StepAllBanked,
       1,
       {{sum, kBank1, kMask, 31}, {sum, kBank1 + 0x400, kMask + 4, 31}, {sum, kBank1 + 0x800, kMask + 8, 31},
        {sum, kBank1 + 0xC00, kMask + 12, 31}}},
      {addr::PaletteFade_StepAllButFirstRow,
       1,  // bank select is not read: always bank 0
       {{forced, kBank0 + 32, kMask, 30}, {sum, kBank0 + 0x400, kMask + 4, 31},
        {sum, kBank0 + 0x800, kMask + 8, 31}, {sum, kBank0 + 0xC00, kMask + 12, 31}}},
      {addr::PaletteFade_StepAll,
       0,
       {{forced, kBank0, kMask, 31}, {sum, kBank0 + 0x400, kMask + 4, 31}, {sum, kBank0 + 0x800, kMask + 8, 31},
        {sum, kBank0 + 0xC00, kMask + 12, 31}}},
      {addr::PaletteFade_StepAllB,
       0,
       {{sum_b, kBank0, kMask, 31}, {sum_b, kBank0 + 0x400, kMask + 4, 31}, {sum_b, kBank0 + 0x800, kMask + 8, 31},
        {sum_b, kBank0 + 0xC00, kMask + 12, 31}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.routine << " " << int(c.bank_select));
    ClearCalls();
    SetB(s::kRamBankSelect, c.bank_select);
    // A leftover sum must not survive: each stubbed runner adds 1, so four blocks give 4 if the
    // step cleared the sum before the first runner, and 0x1238 if it did not.
    PutU32(kSum, 0x1234);
    const auto before = Snapshot();
    Run(c.routine);
    const auto& calls = Calls();
    ASSERT_EQ(calls.size(), c.blocks.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].target, c.blocks[i].runner) << i;
      EXPECT_EQ(calls[i].a[0], c.blocks[i].row) << i;
      EXPECT_EQ(calls[i].a[1], c.blocks[i].mask) << i;
      EXPECT_EQ(uint16_t(calls[i].d[7]), c.blocks[i].d7) << i;
    }
    EXPECT_EQ(U32(kSum), c.blocks.size());
    const auto changes = before.ChangesOutside({{kSum, 4}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
