// The jitter prop and the variant-list prop on a synthetic work RAM: the set-up each variant's table entry
// names, the random start frame, the wait for the stage reaction flag, the cued frame stretch and the run by
// variant.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kJitterRoot = 0x83A33E24u, kJitterSetups = 0x83A33DFCu;
constexpr uint32_t kListRoot = 0x83A33F34u, kListSetups = 0x83A33F0Cu, kListRuns = 0x83A33F20u;
constexpr uint32_t kJitterList = 0x40050000u, kStartFrames = 0x40051000u, kVariantList = 0x40052000u;
constexpr uint32_t kVariantRun = 0x82F40000u;  // synthetic run routines, 4 bytes apart
constexpr uint32_t kTrap = 0x82F48000u;        // what the data past a table names

struct Start {
  uint32_t routine, a0;
  uint8_t d0;
};

class StagePropsVariantPropsTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(kJitterRoot, {addr::JitterProp_SetupByVariant, addr::JitterProp_Run});
    LayJumpTable(kJitterSetups, {addr::JitterProp_SetupList, addr::JitterProp_SetupRandomFrame,
                                 addr::JitterProp_WaitReactionFlag, addr::JitterProp_SetupListAttr1});
    LayJumpTable(kListRoot, {addr::VariantListProp_SetupByVariant, addr::VariantListProp_RunByVariant, kTrap});
    LayJumpTable(kListSetups, {addr::VariantListProp_Setup, addr::VariantListProp_SetupAttr1,
                               addr::VariantListProp_Setup, addr::VariantListProp_SetupAttr1,
                               addr::VariantListProp_Setup});
    for (uint32_t v = 0; v < 5; ++v) {
      PutU32(kListRuns + 4 * v, kVariantRun + 4 * v);
      Stub(kVariantRun + 4 * v);
    }
    Stub(kTrap, [](vela::PPCContext&, uint8_t*) { ADD_FAILURE() << "an entry past the table ran"; });
    PutU32(0x83B4F6D0u, kJitterList);
    PutU32(0x83B4F6D4u, kStartFrames);
    PutU32(0x83B50E48u, kVariantList);
    for (uint32_t starter : {addr::CurObj_StartAnimationFromListEx, addr::CurObj_StartFrameEx}) {
      Stub(starter, [this, starter](vela::PPCContext&, uint8_t*) {
        starts_.push_back({starter, arc().A(0), arc().DB(0)});
      });
    }
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) {
      arc().SetDB(0, random_.empty() ? 0 : random_.front());
      if (!random_.empty()) random_.erase(random_.begin());
    });
    Stub(addr::CurObj_StepAnimationEx, [this](vela::PPCContext&, uint8_t*) {
      timer_at_step_.push_back(U16(kObject + 0x18));
    });
  }
  void Fresh(uint8_t variant) {
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x21, variant);
    PutU8(kObject + 0x10, 0x07);
    starts_.clear();
  }
  std::vector<Start> starts_;
  std::vector<uint8_t> random_;
  std::vector<uint16_t> timer_at_step_;
};

TEST_F(StagePropsVariantPropsTest, EachJitterVariantStartsAsItsSetUpSays) {
  const struct {
    uint8_t variant, random;
    uint8_t routine_after, attribute_after;
    uint32_t starter, a0;
  } cases[] = {
      {0, 0xFF, 2, 0x07, addr::CurObj_StartAnimationFromListEx, kJitterList},
      {1, 0x00, 2, 0x01, addr::CurObj_StartFrameEx, kStartFrames},
      {1, 0xFF, 2, 0x01, addr::CurObj_StartFrameEx, kStartFrames + 56},  // the last of the eight frames
      {1, 0x4B, 2, 0x01, addr::CurObj_StartFrameEx, kStartFrames + 8},
      {2, 0xFF, 0, 0x07, addr::CurObj_StartAnimationFromListEx, kJitterList},  // waits for the flag
      {3, 0xFF, 2, 0x01, addr::CurObj_StartAnimationFromListEx, kJitterList},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " random " << int(c.random));
    Fresh(c.variant);
    random_ = {c.random};
    const auto before = Snapshot();
    RunRoot(addr::CurObj_DispatchByte2_3E24);
    EXPECT_EQ(U8(kObject + 0x02), c.routine_after);
    EXPECT_EQ(U8(kObject + 0x10), c.attribute_after);
    ASSERT_EQ(starts_.size(), 1u);
    EXPECT_EQ(starts_[0].routine, c.starter);
    EXPECT_EQ(starts_[0].a0, c.a0);
    if (c.starter == addr::CurObj_StartAnimationFromListEx) EXPECT_EQ(starts_[0].d0, c.variant);
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), c.variant == 1 ? 1u : 0u);
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(StagePropsVariantPropsTest, AWaitingJitterPropRestartsItsFirstFrameUntilTheReactionFlagIsRaised) {
  Fresh(2);
  for (int step = 0; step < 3; ++step) RunRoot(addr::CurObj_DispatchByte2_3E24);
  EXPECT_EQ(U8(kObject + 0x02), 0);
  starts_.clear();
  PutU8(kRam + 0x593, 1);
  RunRoot(addr::CurObj_DispatchByte2_3E24);
  EXPECT_EQ(U8(kObject + 0x02), 2);
  ASSERT_EQ(starts_.size(), 1u);  // the animation starts once more on the step that sees the flag
  EXPECT_EQ(starts_[0].d0, 2);
  // From then on it runs.
  RunRoot(addr::CurObj_DispatchByte2_3E24);
  EXPECT_EQ(CallsTo(addr::CurObj_StepAnimationEx).size(), 1u);
}

TEST_F(StagePropsVariantPropsTest, ACueLengthensItsFrameByZeroToThreeStepsOnce) {
  const struct {
    uint8_t cue, random;
    uint16_t timer, timer_after;
    size_t draws;
  } cases[] = {
      {0, 0xFF, 5, 5, 0},        // no cue: no draw
      {1, 0xFC, 5, 5, 1},        // the draw is made even when it adds nothing
      {0x80, 0x07, 5, 8, 1},
      {1, 0x02, 0xFFFF, 1, 1},   // the timer wraps as a word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cue " << int(c.cue) << " random " << int(c.random));
    Fresh(0);
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x15, c.cue);
    PutU16(kObject + 0x18, c.timer);
    random_ = {c.random};
    timer_at_step_.clear();
    const auto before = Snapshot();
    RunRoot(addr::CurObj_DispatchByte2_3E24);
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), c.draws);
    EXPECT_EQ(timer_at_step_, std::vector<uint16_t>{c.timer_after});
    EXPECT_EQ(U8(kObject + 0x15), 0);
    ExpectOnlyObjectWrote(before);
    // The cue was acted on: the next step draws nothing more.
    RunRoot(addr::CurObj_DispatchByte2_3E24);
    EXPECT_TRUE(CallsTo(addr::Arcade_RandomByte).empty());
  }
}

TEST_F(StagePropsVariantPropsTest, TheVariantListPropSetsUpAndRunsByVariant) {
  for (uint8_t variant = 0; variant < 5; ++variant) {
    SCOPED_TRACE(int(variant));
    Fresh(variant);
    RunRoot(addr::CurObj_DispatchByte2_3F34);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x10), variant % 2 == 1 ? 0x01 : 0x07);
    ASSERT_EQ(starts_.size(), 1u);
    EXPECT_EQ(starts_[0].a0, kVariantList);
    EXPECT_EQ(starts_[0].d0, variant);
    RunRoot(addr::CurObj_DispatchByte2_3F34);
    EXPECT_EQ(Called(), std::vector<uint32_t>{kVariantRun + 4u * variant});
  }
}

TEST_F(StagePropsVariantPropsTest, AVariantPastItsTableReadsTheTableAfterIt) {
  // Past the set-up table lies the run table, and past the run table the root's own table: variant 5 sets up
  // with the run table's first routine, and runs with the root's first, which sets up by variant again.
  Fresh(5);
  RunRoot(addr::CurObj_DispatchByte2_3F34);
  EXPECT_EQ(U8(kObject + 0x02), 0);
  EXPECT_TRUE(starts_.empty());
  EXPECT_EQ(Called(), std::vector<uint32_t>{kVariantRun});
  PutU8(kObject + 0x02, 2);
  RunRoot(addr::CurObj_DispatchByte2_3F34);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kVariantRun});
  EXPECT_EQ(U8(kObject + 0x02), 2);
}

}  // namespace
