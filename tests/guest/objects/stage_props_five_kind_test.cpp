// The five-kind overlay object on a synthetic work RAM: the root's choice of kind (and nothing for a kind past
// its table), the list kind's entry by variant, the frame-record kind's restart on the new-frame byte, and the
// frame kind that starts once and then only culls and displays.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;

constexpr uint32_t kKinds = 0x83A349E8u, kListKindTable = 0x83A349D0u, kRamFrameKindTable = 0x83A349D8u;
constexpr uint32_t kNewFrame = 0x83C19E00u, kFrameRecord = 0x83C19E04u;
constexpr uint32_t kRunnerA0 = 0x40050000u, kLater = 0x82F40000u, kOther = 0x82F40010u;

class StagePropsFiveKindTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(kKinds, {addr::FiveKindOverlay_ListKind, addr::FiveKindOverlay_RamFrameKind,
                          addr::FiveKindOverlay_FrameOnce, kOther, addr::FiveKindOverlay_ListKind});
    LayJumpTable(kListKindTable, {addr::FiveKindOverlay_ListStart, kLater});
    LayJumpTable(kRamFrameKindTable, {addr::FiveKindOverlay_RamFrameStart, addr::FiveKindOverlay_RamFrameRun});
    StubAll({kLater, kOther, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch,
             addr::CurObj_StartAnimationFromListEx});
    Stub(addr::CurObj_StartFrame, [this](vela::PPCContext&, uint8_t*) { frames_.push_back(arc().A(0)); });
  }
  // One logic step of the kind `kind`, entered as the pool runner enters the root (A0 its table's entry).
  void Step(uint8_t kind) {
    PutU8(kObject + 0x21, kind);
    arc().SetA(0, kRunnerA0);
    RunRoot(addr::FiveKindOverlay_Root);
  }
  std::vector<uint32_t> frames_;
};

TEST_F(StagePropsFiveKindTest, TheRootRunsTheKindItsVariantNamesAndReadsOnPastTheFiveKinds) {
  LayJumpTable(kKinds, {kOther + 0, kOther + 4, kOther + 8, kOther + 12, kOther + 16});
  LayJumpTable(kKinds + 20, {kLater, kLater, kLater});  // the tables that follow, read as kinds 5 to 7
  // D0.w = the kind doubled (high byte clear): 0x80 and 0xFF index upward.
  constexpr uint32_t kFar = kOther + 0x100;
  PutU32(kKinds + 4 * 0x80, kFar);
  PutU32(kKinds + 4 * 0xFF, kFar);
  for (uint32_t k = 0; k < 5; ++k) Stub(kOther + 4 * k);
  Stub(kFar);
  for (const uint8_t kind : {0, 1, 2, 3, 4, 5, 6, 0x80, 0xFF}) {
    SCOPED_TRACE(int(kind));
    PutU8(kObject + 0x02, 0);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Step(kind);
    EXPECT_EQ(Called(), std::vector<uint32_t>{kind < 5 ? kOther + 4u * kind : kind < 8 ? kLater : kFar});
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(StagePropsFiveKindTest, TheListKindStartsTheEntryOfItsVariantFromTheRunnersListAndDisplaysNothingYet) {
  for (const uint8_t kind : {0, 4}) {
    SCOPED_TRACE(int(kind));
    PutU8(kObject + 0x02, 0);
    const auto before = Snapshot();
    Step(kind);
    const auto started = CallsTo(addr::CurObj_StartAnimationFromListEx);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartAnimationFromListEx});
    EXPECT_EQ(started[0].d[0], kind);  // D0 cleared, the entry in D0.b
    EXPECT_EQ(started[0].a[0], kRunnerA0);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x10), 2);
    ExpectOnlyObjectWrote(before);
    Step(kind);
    EXPECT_EQ(Called(), std::vector<uint32_t>{kLater});
  }
}

TEST_F(StagePropsFiveKindTest, TheFrameRecordKindStartsTheRecordAgainWheneverTheNewFrameByteIsRaised) {
  const auto before = Snapshot();
  struct Case {
    uint8_t raised;
    std::vector<uint32_t> calls;
  };
  const std::vector<uint32_t> start{addr::CurObj_StartFrame, addr::CurObj_CullAndDispatch};
  const std::vector<uint32_t> run{addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch};
  const std::vector<uint32_t> restart{addr::CurObj_StartFrame, addr::CurObj_StepAnimation,
                                      addr::CurObj_CullAndDispatch};
  const Case cases[] = {
      {1, start},  // raised before the object existed: taken down all the same
      {0, run}, {0, run}, {1, restart}, {0, run}, {7, restart},
  };
  int step = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(step++);
    frames_.clear();
    PutU8(kNewFrame, c.raised);
    Step(1);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(frames_, std::vector<uint32_t>(c.raised != 0 ? 1 : 0, kFrameRecord));
    EXPECT_EQ(U8(kNewFrame), 0);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x10), 4);
  }
  ExpectOnlyWrote(before, {{kObject, stage_props_test::kObjectSize},
                           {kNewFrame, 1},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(StagePropsFiveKindTest, TheFrameKindStartsTheRunnersFrameOnceAndThenOnlyCullsAndDisplays) {
  const auto before = Snapshot();
  Step(2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::CurObj_CullAndDispatch}));
  EXPECT_EQ(frames_, std::vector<uint32_t>{kRunnerA0});
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x10), 6);
  for (int step = 0; step < 3; ++step) {
    Step(2);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_CullAndDispatch});
  }
  EXPECT_EQ(frames_.size(), 1u);
  ExpectOnlyObjectWrote(before);
}

}  // namespace
