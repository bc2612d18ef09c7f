// The palette fade sequences: the task start that hands a record to timer A, the one-phase sequences with their
// completion tests and ends, and the two-phase starts that switch the overlay before their first step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/common/routines.h"
#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::ScreenTest;
namespace addr = guest::addr;
namespace s = guest::arcade::screen;

// Runs the palette fade sequences against stubbed steps and checks from the call log and guest
// memory whether a call stepped, reloaded or ended. Timer A's record carries the state between
// calls: the long at + 4 is reloaded from the delay byte, and the long at + 12 holds the routine
// to continue with. The stubs compute no levels; completion comes from the mask sum, block mask or
// step count a test writes. A delay of 3 returns after one step, while a delay of 0 loops until
// the fade is complete.
class FadeSequencesTest : public ScreenTest {
 protected:
  static constexpr uint32_t kRecord = 0x40140000u;
  static constexpr uint32_t kCurrentTask = 0x83A2DA2Cu, kSequenceTable = 0x83A2AA90u;
  static constexpr uint32_t kSum = kRam + s::kRamMaskSum;
  static constexpr uint32_t kMask3 = kRam + s::kRamDoneMasks + 12;
  void SetUp() override {
    ScreenTest::SetUp();
    StubAll({addr::Task_EndCurrentThunk, addr::Arcade_ClearVideoRamKeepPlayers, addr::PaletteFade_StepBlock});
    // These replacements follow the base SetUp, which installs the area's routines, and each goes
    // through StepSum so that a sequence looping within one call sees the sum change after a step.
    for (uint32_t r : kBankSteps) Stub(r, [this](vela::PPCContext&, uint8_t*) { StepSum(); });
    PutU32(s::kTimerARecord, kRecord);
    PutU8(s::kTimerAActive, 1);
    PutU8(s::kTimerADelay, 3);
    PutU32(kRecord + 4, 0);
  }
  // A stubbed whole-bank step: the mask sum follows `sums_`, one value per step.
  void StepSum() {
    // Past the end of the list the sum keeps its last value, so a list that stops short of the
    // completion value would leave a zero-delay sequence looping.
    if (next_ < sums_.size()) PutU32(kSum, sums_[next_++]);
  }
  void SumsAfterSteps(std::vector<uint32_t> sums) {
    sums_ = std::move(sums);
    next_ = 0;
  }
  size_t Steps() const {
    size_t n = 0;
    for (uint32_t r : kBankSteps) n += CallsTo(r).size();
    return n;
  }
  // Exactly one end call is required, so a call left over from an earlier case would make this
  // false; hence the ClearCalls before each run that is expected to end.
  bool Ended() const { return CallsTo(addr::Task_EndCurrentThunk).size() == 1 && U8(s::kTimerAActive) == 0; }
  void ExpectReloaded() {
    EXPECT_EQ(U32(kRecord + 4), 3u);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(U8(s::kTimerAActive), 1);
    EXPECT_TRUE(CallsTo(addr::Task_EndCurrentThunk).empty());
  }
  static constexpr uint32_t kBankSteps[5] = {addr::PaletteFade_StepBlock3, addr::PaletteFade_StepAllBanked,
                                            addr::PaletteFade_StepAllButFirstRow, addr::PaletteFade_StepAll,
                                            addr::PaletteFade_StepAllB};
  std::vector<uint32_t> sums_;
  size_t next_ = 0;
};

TEST_F(FadeSequencesTest, TaskStartHandsTheRecordToTimerAAndRunsTheFirstStep) {
  Stub(addr::PaletteFade_OutAll);
  PutU32(kCurrentTask, kRecord);
  PutU16(kRecord + 24, 6);
  PutU8(kRecord + 26, 9);
  PutU8(kRecord + 27, 5);
  // The word 6 at record + 24 goes with the pointer at table offset 12, twice its value, and
  // reaches the sequence unscaled in D0.
  PutU32(kSequenceTable + 12, addr::PaletteFade_OutAll);
  PutU32(s::kTimerARecord, 0);
  PutU8(s::kTimerAActive, 0);
  Run(addr::PaletteFade_TaskStart);
  EXPECT_EQ(U32(s::kTimerARecord), kRecord);
  EXPECT_EQ(U8(s::kTimerADelay), 5);
  EXPECT_EQ(U32(kRecord + 12), addr::PaletteFade_OutAll);
  ASSERT_EQ(CallsTo(addr::PaletteFade_OutAll).size(), 1u);
  EXPECT_EQ(CallsTo(addr::PaletteFade_OutAll)[0].a[6], kRecord);
  EXPECT_EQ(CallsTo(addr::PaletteFade_OutAll)[0].d[0], 6u);
  EXPECT_EQ(U8(s::kTimerAActive), 1);
}

// The sequences whose completion is the mask sum: one step when it is not complete, the end when it is.
struct SumCase {
  uint32_t routine, step_routine;
  uint16_t step;
  // The sum adds four done masks: four times 0xFFFFFFFF wraps to 0xFFFFFFFC for a finished
  // fade-out, and four zeros give 0 for a finished fade-in.
  uint32_t complete_sum;
  uint16_t overlay_on_after;  // the overlay word at the end
  bool clears;
};

TEST_F(FadeSequencesTest, SumSequencesStepOrEnd) {
  const SumCase cases[] = {
      {addr::PaletteFade_OutKeepFirstRow, addr::PaletteFade_StepAllButFirstRow, 0xF000, 0xFFFFFFFC, 1, true},
      {addr::PaletteFade_OutBanked, addr::PaletteFade_StepAllBanked, 0xF000, 0xFFFFFFFC, 1, false},
      {addr::PaletteFade_OutKeepFirstRowB, addr::PaletteFade_StepAllButFirstRow, 0xF000, 0xFFFFFFFC, 1, false},
      {addr::PaletteFade_OutAll, addr::PaletteFade_StepAll, 0xF000, 0xFFFFFFFC, 1, false},
      {addr::PaletteFade_InBanked, addr::PaletteFade_StepAllBanked, 0x1000, 0, 0, false},
      {addr::PaletteFade_InAllB, addr::PaletteFade_StepAllB, 0x1000, 0, 0, false},
  };
  for (const SumCase& c : cases) {
    SCOPED_TRACE(c.routine);
    // Not complete: one step and a reload.
    ClearCalls();
    SumsAfterSteps({0x1234});
    // One off the fade-out value and not 0 either, so it counts as unfinished in both directions.
    PutU32(kSum, 0xFFFFFFFD);
    PutU8(s::kEffectActive, 0);
    PutU8(s::kTimerAActive, 1);
    PutU32(kRecord + 4, 0);
    PutU32(kRecord + 12, 0);
    Run(c.routine);
    ASSERT_EQ(CallsTo(c.step_routine).size(), 1u);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(uint16_t(CallsTo(c.step_routine)[0].d[2]), c.step);
    EXPECT_EQ(U8(s::kEffectActive), 1);
    ExpectReloaded();
    // OutKeepFirstRow alone writes itself as the continuation; the other five leave the zero
    // seeded above.
    EXPECT_EQ(U32(kRecord + 12), c.routine == addr::PaletteFade_OutKeepFirstRow ? c.routine : 0u);
    // Complete: the overlay settles, the timer stops and the task ends, with no step.
    ClearCalls();
    PutU32(kSum, c.complete_sum);
    SetB(s::kRamOverlayRunning, 1);
    SetW(s::kRamOverlayOn, 7);
    // With all bits set beforehand the difference shows: a fade-out leaves 0xFFC0, the low six
    // bits clear, while a fade-in leaves the word alone.
    SetW(0x4E, 0xFFFF);
    Run(c.routine);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(B(s::kRamOverlayRunning), 0);
    EXPECT_EQ(W(s::kRamOverlayOn), c.overlay_on_after);
    EXPECT_EQ(W(0x4E), c.overlay_on_after ? 0xFFC0 : 0xFFFF);
    EXPECT_EQ(CallsTo(addr::Arcade_ClearVideoRamKeepPlayers).size(), c.clears ? 1u : 0u);
  }
}

TEST_F(FadeSequencesTest, InBankedWithoutDelayRunsTheWholeFadeInOneCall) {
  PutU8(s::kTimerADelay, 0);
  PutU32(kSum, 0xFFFFFFF0);
  // Neither of the first two values is 0, so the call steps again; the third step brings the sum
  // to 0 and the same call goes on to the end.
  SumsAfterSteps({0xFFFFFFF8, 0xFFFFFFFF, 0});
  Run(addr::PaletteFade_InBanked);
  EXPECT_EQ(CallsTo(addr::PaletteFade_StepAllBanked).size(), 3u);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(W(s::kRamOverlayOn), 0);
}

TEST_F(FadeSequencesTest, BlockSequencesStepTheirBlocksUntilBlockThreeIsDone) {
  struct Case {
    uint32_t routine;
    uint16_t step;
    uint32_t first_block, complete_mask;
  };
  const Case cases[] = {
      {addr::PaletteFade_OutBlocks123, 0xF000, 1, 0xFFFFFFFF},
      {addr::PaletteFade_InBlocks123, 0x1000, 1, 0},
      {addr::PaletteFade_OutBlocks23, 0xF000, 2, 0xFFFFFFFF},
      {addr::PaletteFade_InBlocks23, 0x1000, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    ClearCalls();
    // A partly done mask is neither of the values that complete block 3, so both directions step.
    // Completion is read from this one mask, not from the sum, and the StepBlock stub leaves it
    // unchanged.
    PutU32(kMask3, 0x00FF00FF);
    PutU8(s::kTimerAActive, 1);
    PutU8(s::kEffectActive, 0);
    Run(c.routine);
    const auto blocks = CallsTo(addr::PaletteFade_StepBlock);
    ASSERT_EQ(blocks.size(), 4 - c.first_block);
    for (uint32_t i = 0; i < blocks.size(); ++i) {
      const uint32_t b = c.first_block + i;
      EXPECT_EQ(blocks[i].a[0], kBank0 + 0x400 * b);
      EXPECT_EQ(blocks[i].a[1], kRam + s::kRamDoneMasks + 4 * b);
      EXPECT_EQ(uint16_t(blocks[i].d[2]), c.step);
    }
    // Unlike the sum sequences, these leave the effect flag as it was.
    EXPECT_EQ(U8(s::kEffectActive), 0);
    ExpectReloaded();
    ClearCalls();
    PutU32(kMask3, c.complete_mask);
    Run(c.routine);
    EXPECT_TRUE(CallsTo(addr::PaletteFade_StepBlock).empty());
    EXPECT_TRUE(Ended());
  }
}

TEST_F(FadeSequencesTest, CountedFadeEndsWhenItsStepCountRunsOut) {
  struct Case {
    uint8_t steps;
    bool ends;
  };
  // The count is lowered before it is tested: 1 becomes 0 and ends, 2 becomes 1 and goes on, and 0
  // wraps to 0xFF and goes on too, so a record that starts at 0 does not end at once.
  for (const Case& c : {Case{1, true}, Case{2, false}, Case{0, false}}) {
    SCOPED_TRACE(int(c.steps));
    ClearCalls();
    PutU8(s::kTimerAActive, 1);
    PutU8(kRecord + 26, c.steps);
    Run(addr::PaletteFade_OutBlock3Counted);
    EXPECT_EQ(CallsTo(addr::PaletteFade_StepBlock3).size(), 1u);  // the step comes before the count
    EXPECT_EQ(U8(kRecord + 26), uint8_t(c.steps - 1));
    if (c.ends) {
      EXPECT_TRUE(Ended());
    } else {
      ExpectReloaded();
    }
  }
}

// The two-phase starts: the overlay word on entry, the first level of bank 0 block 3, and what follows.
struct StartCase {
  uint32_t routine, step_routine, continuation;
  bool fades_in;
  uint16_t overlay_on, block3_level;
  bool steps, ends;
};

TEST_F(FadeSequencesTest, StartsSwitchTheOverlayBeforeHandingOver) {
  const uint32_t out_keep = addr::PaletteFade_StartOutKeepFirstRow, out_banked = addr::PaletteFade_StartOutBanked,
                 out_keep_b = addr::PaletteFade_StartOutKeepFirstRowB, out_all = addr::PaletteFade_StartOutAll,
                 in_banked = addr::PaletteFade_StartInBanked, in_all_b = addr::PaletteFade_StartInAllB;
  const uint32_t all_but_first = addr::PaletteFade_StepAllButFirstRow, keep_first = addr::PaletteFade_OutKeepFirstRow;
  // A start ends at once only when the overlay word and the first level both stand at the fade's
  // end already. For a fade-out that is overlay 1 with a top nibble of 0, so 0x0FFF ends but
  // 0x5000 steps; for a fade-in it is overlay 0 with a top nibble of 15, so 0xF123 ends but 0x3000
  // steps. With the overlay word at the other value the start steps even if the level is final.
  const std::vector<StartCase> cases = {
      {out_keep, all_but_first, keep_first, false, 0, 0x5000, true, false},
      {out_keep, all_but_first, keep_first, false, 1, 0x5000, true, false},
      {out_keep, all_but_first, keep_first, false, 1, 0x0FFF, false, true},
      {out_banked, addr::PaletteFade_StepAllBanked, addr::PaletteFade_OutBanked, false, 0, 0x0000, true, false},
      {out_banked, addr::PaletteFade_StepAllBanked, addr::PaletteFade_OutBanked, false, 1, 0x0000, false, true},
      {out_keep_b, addr::PaletteFade_StepAllButFirstRow, addr::PaletteFade_OutKeepFirstRowB, false, 0, 0, true, false},
      {out_all, addr::PaletteFade_StepAll, addr::PaletteFade_OutAll, false, 0, 0, true, false},
      {in_banked, addr::PaletteFade_StepAllBanked, addr::PaletteFade_InBanked, true, 1, 0xF000, true, false},
      {in_banked, addr::PaletteFade_StepAllBanked, addr::PaletteFade_InBanked, true, 0, 0x3000, true, false},
      {in_banked, addr::PaletteFade_StepAllBanked, addr::PaletteFade_InBanked, true, 0, 0xF000, false, true},
      {in_all_b, addr::PaletteFade_StepAllB, addr::PaletteFade_InAllB, true, 0, 0x3000, true, false},
      {in_all_b, addr::PaletteFade_StepAllB, addr::PaletteFade_InAllB, true, 0, 0xF123, false, true},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.routine << " overlay " << c.overlay_on << " level " << c.block3_level);
    ClearCalls();
    PutU8(s::kTimerAActive, 1);
    PutU8(s::kEffectActive, 0);
    PutU32(kRecord + 4, 0);
    PutU32(kRecord + 12, 0);
    SetB(s::kRamOverlayRunning, 0);
    SetW(s::kRamOverlayOn, c.overlay_on);
    SetW(0x4E, 0x0100);
    PutU16(kBank0 + 0xC00, c.block3_level);
    Run(c.routine);
    EXPECT_EQ(U8(s::kEffectActive), 1);
    EXPECT_EQ(W(0x4E), c.fades_in ? 0x010E : 0x0100);
    if (c.steps) {
      ASSERT_EQ(CallsTo(c.step_routine).size(), 1u);
      EXPECT_EQ(Steps(), 1u);
      EXPECT_EQ(uint16_t(CallsTo(c.step_routine)[0].d[2]), c.fades_in ? 0x1000 : 0xF000);
      EXPECT_EQ(B(s::kRamOverlayRunning), 1);
      // During the fade the overlay word holds the opposite of its end value: 0 for a fade-out,
      // which ends at 1, and 1 for a fade-in, which ends at 0.
      EXPECT_EQ(W(s::kRamOverlayOn), c.fades_in ? 1 : 0);
      EXPECT_EQ(U32(kRecord + 12), c.continuation);
      ExpectReloaded();
    } else {
      EXPECT_EQ(Steps(), 0u);
      EXPECT_TRUE(Ended());
      EXPECT_EQ(CallsTo(addr::Arcade_ClearVideoRamKeepPlayers).size(), c.routine == out_keep ? 1u : 0u);
    }
  }
}

TEST_F(FadeSequencesTest, FadeInStartWithoutDelayRunsToFullBrightness) {
  for (uint32_t routine : {addr::PaletteFade_StartInBanked, addr::PaletteFade_StartInAllB}) {
    SCOPED_TRACE(routine);
    ClearCalls();
    PutU8(s::kTimerAActive, 1);
    PutU8(s::kTimerADelay, 0);
    // Set again for each routine, because the end of the previous run clears it, and with 0 here a
    // final block 3 level would end the start without a step.
    SetW(s::kRamOverlayOn, 1);
    SumsAfterSteps({0xFFFFFFFE, 0xFFFFFFFF, 0});
    Run(routine);
    EXPECT_EQ(Steps(), 3u);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(B(s::kRamOverlayRunning), 0);
    EXPECT_EQ(W(s::kRamOverlayOn), 0);
  }
}

}  // namespace
