// The triggered step effect on a synthetic work RAM: its set-up by facing, variant and opponent, the wait for
// its trigger, the two 16-step entries, and its end through the owned free routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

// Runs the effect one root step at a time and checks the object's bytes, the animation entries
// started and the routines called. The fixture lays the two jump tables that route a step by
// object bytes +0x02 and +0x03, and stubs the shared routines around the effect's own states.
// entries_ gathers started entries across steps, while the recorded calls cover the latest step
// alone.
constexpr uint32_t kList = 0x40050000u, kLater = 0x82F40000u;
constexpr uint16_t kOwnerLink = 0x0400, kOpponentLink = 0x0800;

class StagePropsTriggeredStepTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    // The state bytes advance by two per table entry: +0x02 = 4 picks the third routine, which
    // dispatches on +0x03 through the table laid next, and +0x02 = 8 picks the free routine.
    LayJumpTable(0x83A34540u, {addr::TriggeredStepEffect_Start, kLater, addr::CurObj_DispatchByte3_4530, kLater,
                               addr::TriggeredStepEffect_Free});
    LayJumpTable(0x83A34530u, {addr::TriggeredStepEffect_WaitTrigger, addr::TriggeredStepEffect_ToEntry2,
                               addr::TriggeredStepEffect_ToEntry3, kLater});
    PutU32(0x83C19D18u, kList);
    PutU16(kObject + 0x28, kOwnerLink);
    // Both links are 16-bit offsets from kRam: the object's +0x28 leads to the owner, whose +0x39E
    // leads to the opponent the set-up inspects.
    PutU16(kRam + kOwnerLink + 0x39E, kOpponentLink);
    PutU16(kObject + 0x08, 0x0100);
    StubAll({kLater, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch, addr::CurObj_FreeOwnedToList6D8});
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kList);
      entries_.push_back(arc().DL(0));
    });
  }
  void Step() {
    // Made nonzero first, or the check after the step would pass on a byte that was already clear.
    PutU8(kObject + 0x01, 1);
    RunRoot(addr::TriggeredStepEffect_Root);
    EXPECT_EQ(U8(kObject + 0x01), 0);
  }
  std::vector<uint32_t> entries_;
};

TEST_F(StagePropsTriggeredStepTest, TheSetUpMovesAlongTheFacingAndMarksFighterEightsOpponent) {
  struct Case {
    uint8_t facing, variant, opponent_id, opponent_mark;
    uint16_t x, display;
    uint8_t sub_state;
    uint32_t entry;
  };
  // With variant 0, facing 0 adds 0x10 to x = 0x100 and facing 1 subtracts it. Display word 0x1B
  // needs opponent id 8 with a zero mark; id 7 or mark 1 gives 0x1A. Variant 2 goes straight to
  // sub-state 6 with entry 3, past the trigger and the timed entries.
  for (const Case c : {Case{0, 0, 8, 0, 0x110, 0x1B, 0, 0}, Case{1, 0, 8, 1, 0xF0, 0x1A, 0, 0},
                       Case{0, 0, 7, 0, 0x110, 0x1A, 0, 0}, Case{1, 2, 8, 0, 0x280, 0x1B, 6, 3}}) {
    SCOPED_TRACE(int(c.facing) * 100 + c.variant * 10 + c.opponent_mark);
    entries_.clear();
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x03, 0);
    // A leftover trigger that the set-up must clear, or the waiting state would fire at once.
    PutU8(kObject + 0x80, 0x33);
    PutU16(kObject + 0x08, 0x0100);
    PutU8(kObject + 0x12, c.facing);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kRam + kOpponentLink + 0x39D, c.opponent_id);
    PutU8(kRam + kOpponentLink + 0x3B1, c.opponent_mark);
    const auto before = Snapshot();
    Step();
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartAnimationFromList, addr::CurObj_CullAndDispatch}));
    EXPECT_EQ(entries_, std::vector<uint32_t>{c.entry});
    EXPECT_EQ(U8(kObject + 0x02), 4);
    EXPECT_EQ(U8(kObject + 0x03), c.sub_state);
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(U16(kObject + 0x16), c.display);
    EXPECT_EQ(U8(kObject + 0x80), 0);
    EXPECT_EQ(U8(kObject + 0x10), 6);
    EXPECT_EQ(U8(kObject + 0x13), 1);
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(StagePropsTriggeredStepTest, AfterItsTriggerTheEffectShowsEntriesOneAndTwoSixteenStepsEachThenThree) {
  Step();
  const auto before = Snapshot();
  for (int step = 0; step < 5; ++step) Step();
  EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);  // the last of the waiting steps
  EXPECT_EQ(U8(kObject + 0x03), 0);
  PutU8(kObject + 0x80, 1);
  Step();  // the trigger's step starts entry 1 and does not step entry 0
  EXPECT_TRUE(CallsTo(addr::CurObj_StepAnimation).empty());
  EXPECT_EQ(entries_, (std::vector<uint32_t>{0, 1}));
  // Entry 1 began on the trigger's step, so counting starts after it and the sixteenth step starts
  // the next entry. The limit of 40 ends the loop if none comes.
  for (uint32_t entry = 2; entry <= 3; ++entry) {
    uint32_t steps = 0;
    while (entries_.size() < entry + 1 && steps < 40) {
      Step();
      ++steps;
      EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), 1u);
    }
    EXPECT_EQ(steps, 16u) << entry;
  }
  EXPECT_EQ(entries_, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(U8(kObject + 0x03), 6);
  Step();
  EXPECT_EQ(Called(), std::vector<uint32_t>{kLater});
  ExpectOnlyObjectWrote(before);
}

TEST_F(StagePropsTriggeredStepTest, TheEndStateGivesTheSlotBackThroughTheOwnedFreeRoutine) {
  PutU8(kObject + 0x02, 8);
  Step();
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_FreeOwnedToList6D8});
}

}  // namespace
