// The timed variant object and the kind display object on a synthetic work RAM: the wait for the fight flag,
// the variant's delay and animation, the cycle of periods, and the kind's set-up, hidden delay and run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

// Checks two stage objects by seeding their tables with recognisable values and looking for those
// values in the object afterwards. The timed object waits for a flag, loads a delay, starts its
// variant's animation and then cycles through a table of durations; the kind object sets itself
// up, stays hidden for its delay and then runs a routine per kind. Both are routed by object bytes
// +0x02 and +0x03, which advance by two per jump table entry. Animation starts are collected in
// started_ across steps, while recorded calls cover one run.
constexpr uint32_t kTimedList = 0x40050000u, kKindList = 0x40051000u;
constexpr uint32_t kKindRoutines = 0x82F41000u, kLater = 0x82F40000u;

class StagePropsVariantDisplayTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    PutU32(0x83B52760u, kTimedList);
    PutU32(0x83B526FCu, kKindList);
    // Variant k gets delay 100 + k, so the countdown shows which entry was read. The 18 words end
    // at 0x83A342F8, where the cycle's durations begin.
    for (uint32_t k = 0; k < 18; ++k) PutU16(0x83A342D4u + 2 * k, uint16_t(100 + k));
    Stub(kLater);
    Stub(addr::CurObj_StepAnimation);
    Stub(addr::CurObj_DispatchByte22);
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      // The facing is read at the moment of the call, so a test can tell whether it was set before
      // the animation started.
      started_.push_back({arc().DB(0), arc().A(0), U8(kObject + 0x12)});
    });
  }
  struct Start {
    uint32_t entry, list;
    uint8_t facing;
    bool operator==(const Start&) const = default;
  };
  std::vector<Start> started_;
};

TEST_F(StagePropsVariantDisplayTest, TheTimedObjectWaitsForTheFightFlagThenTakesItsVariantsDelay) {
  struct Case {
    uint8_t flag, variant, sub_state;
    uint16_t countdown;
  };
  for (const Case c : {Case{0, 3, 0, 7}, Case{1, 0, 2, 100}, Case{0x80, 9, 2, 109}, Case{1, 17, 2, 117}}) {
    SCOPED_TRACE(int(c.variant));
    PutU8(kRam + 0x497, c.flag);
    PutU8(kObject + 0x03, 0);
    PutU8(kObject + 0x21, c.variant);
    // A value outside the seeded delays, which shows that a step without the flag leaves the
    // countdown alone.
    PutU16(kObject + 0x1A, 7);
    const auto before = Snapshot();
    Call(addr::TimedVariantObject_WaitFlag);
    EXPECT_EQ(U8(kObject + 0x03), c.sub_state);
    EXPECT_EQ(U16(kObject + 0x1A), c.countdown);
    if (c.flag == 0) {
      ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    } else {
      ExpectOnlyObjectWrote(before);
    }
  }
}

TEST_F(StagePropsVariantDisplayTest, TheTimedObjectsRootMovesOnWithTheVariantsAnimation) {
  LayJumpTable(0x83A34310u, {addr::TimedVariantObject_RunSubState, addr::TimedVariantObject_StartAnim, kLater});
  LayJumpTable(0x83A34304u, {addr::TimedVariantObject_WaitFlag, kLater, kLater});
  PutU8(kObject + 0x21, 6);
  PutU8(kRam + 0x497, 1);
  const auto before = Snapshot();
  RunRoot(addr::TimedVariantObject_Root);  // the sub-state machine of the first routine
  EXPECT_EQ(U8(kObject + 0x03), 2);
  EXPECT_EQ(U16(kObject + 0x1A), 106);
  // Set by hand because the countdown's later sub-states are stubs here and would not move the
  // object on to StartAnim.
  PutU8(kObject + 0x02, 2);
  RunRoot(addr::TimedVariantObject_Root);
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(started_, (std::vector<Start>{{6, kTimedList, 0}}));
  ExpectOnlyObjectWrote(before);
}

// After the six durations the cycle reads the words that follow the table, as the arcade program does.
TEST_F(StagePropsVariantDisplayTest, TheCycleRunsSixtyStepsThenTheTablesDurationsAndTheWordsAfterThem) {
  LayJumpTable(0x83A34310u, {kLater, kLater, addr::CurObj_DispatchByte3_4320});
  LayJumpTable(0x83A34320u, {addr::TimedVariantObject_StartCycle, addr::TimedVariantObject_Cycle});
  const std::vector<uint16_t> durations{5, 3, 7, 2, 4, 6};
  for (uint32_t n = 0; n < durations.size(); ++n) PutU16(0x83A342F8u + 2 * n, durations[n]);
  PutU16(0x83A34304u, 8);  // the data that follows the table
  PutU16(0x83A34306u, 9);
  PutU8(kObject + 0x02, 4);
  const auto before = Snapshot();
  std::vector<uint32_t> periods;
  uint32_t steps = 0, animated = 0, since = 0;
  // Nine periods take 60 + 5 + 3 + 7 + 2 + 4 + 6 + 8 + 9 = 104 steps; the limit of 400 ends the
  // loop if the periods stop changing.
  while (periods.size() < 9 && steps < 400) {
    const uint16_t old_count = U16(kObject + 0x16);
    RunRoot(addr::TimedVariantObject_Root);
    ++steps;
    ++since;
    animated += uint32_t(CallsTo(addr::CurObj_StepAnimation).size());
    if (steps == 1) {
      EXPECT_EQ(U8(kObject + 0x03), 2);
      EXPECT_EQ(U8(kObject + 0x13), 0xFF);
    }
    // Word +0x16 goes down by one at the end of each period, so a change marks the boundary. After
    // the first change, to 0xFFFF, the next period is the table's first word, 5; after the seventh
    // it is the 8 lying past the six durations.
    if (U16(kObject + 0x16) != old_count) {
      periods.push_back(since);
      since = 0;
    }
  }
  EXPECT_EQ(periods, (std::vector<uint32_t>{60, 5, 3, 7, 2, 4, 6, 8, 9}));
  EXPECT_EQ(animated, steps);  // the reloading steps animate too
  EXPECT_EQ(U16(kObject + 0x16), uint16_t(-9));
  EXPECT_EQ(U8(kObject + 0x03), 2);
  ExpectOnlyObjectWrote(before);
}

TEST_F(StagePropsVariantDisplayTest, EachKindSetsUpFromItsTablesHidesForItsDelayThenRunsAndDisplays) {
  LayJumpTable(0x83A343E4u, {addr::CurObj_DispatchByte3_43DC, addr::KindDisplayObject_RunKind, kLater});
  LayJumpTable(0x83A343DCu, {addr::KindDisplayObject_Start, addr::KindDisplayObject_Delay});
  // The 22 kinds index four tables in parallel: a routine, a delay, the byte for +0x10 and the
  // byte for +0x25. Kind 7, for instance, gets 0x47 in +0x10 and 7 % 5 = 2 in +0x25.
  for (uint32_t k = 0; k < 22; ++k) {
    PutU32(0x83A34328u + 4 * k, kKindRoutines + 4 * k);
    Stub(kKindRoutines + 4 * k);
    PutU8(0x83A343ACu + k, uint8_t(0x40 + k));
    PutU8(0x83A343C4u + k, uint8_t(k % 5));
  }
  struct Case {
    uint8_t kind;
    uint16_t delay;
  };
  for (const Case c : {Case{0, 1}, Case{7, 3}, Case{21, 12}}) {
    SCOPED_TRACE(int(c.kind));
    PutU16(0x83A34380u + 2 * c.kind, c.delay);
    // Clears the state bytes that the previous case left at its run state; otherwise the next kind
    // would skip its set-up.
    for (uint32_t at = 0; at < 0x30; ++at) PutU8(kObject + at, 0);
    PutU8(kObject + 0x11, 0x01);
    PutU8(kObject + 0x21, c.kind);
    started_.clear();
    const auto before = Snapshot();
    uint32_t first_shown = 0;
    // The set-up step counts toward the delay: delay 1 displays on step 1 and delay 3 on step 3.
    // Two further steps check that the object, once shown, does not hide again.
    for (uint32_t step = 1; step <= c.delay + 2u; ++step) {
      RunRoot(addr::KindDisplayObject_Root);
      const std::vector<uint32_t> calls = Called();
      const std::vector<uint32_t> shown{kKindRoutines + 4u * c.kind, addr::CurObj_DispatchByte22};
      if (CallsTo(addr::CurObj_DispatchByte22).empty()) {
        EXPECT_EQ(first_shown, 0u) << step;
        continue;
      }
      if (first_shown == 0) first_shown = step;
      // Just the last two calls are compared, because with delay 1 the animation start comes
      // before them in the same step.
      EXPECT_EQ(std::vector<uint32_t>(calls.end() - 2, calls.end()), shown);
    }
    EXPECT_EQ(first_shown, c.delay);
    EXPECT_EQ(started_, (std::vector<Start>{{c.kind, kKindList, 0x01}}));  // the creator's facing first
    EXPECT_EQ(U8(kObject + 0x25), c.kind % 5);
    EXPECT_EQ(U8(kObject + 0x10), 0x40 + c.kind);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x03), 0);
    ExpectOnlyObjectWrote(before);
  }
}

}  // namespace
