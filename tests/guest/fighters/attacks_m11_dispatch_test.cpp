// Module 11's attack state, its switches and its chain step on a synthetic player and synthetic jump tables:
// the hit freeze kept in +0xA0, the special route, each switch's table and index byte, and the chain step's
// reset, step, restart and leave.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m11_fixture.h"

namespace attacks_m11_dispatch_test {
namespace {

namespace addr = guest::addr;
using attacks_m11::M11Test;

using guest::fighters::SwitchTable;

// The module's switches against the game's layout: index byte, table and room up to the next table.
TEST(M11DataTest, TheSwitchesReadTheModulesTables) {
  namespace m11 = guest::m11;
  const struct {
    const SwitchTable& table;
    uint32_t index, address, room;
  } cases[] = {
      {m11::kDispatchByPosture, 0x188, 0x83A2C2DCu, 3}, {m11::kStepsA, 0x04, 0x83A2C2E8u, 6},
      {m11::kStepsB, 0x04, 0x83A2C300u, 4},             {m11::kDispatchSpecialKind, 0x186, 0x83A2C310u, 8},
      {m11::kStepsC, 0x04, 0x83A2C3ECu, 3},             {m11::kStepsD, 0x04, 0x83A2C3F8u, 2},
      {m11::kInnerSteps, 0x05, 0x83A2C400u, 4},         {m11::kStepsE, 0x04, 0x83A2C410u, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    EXPECT_EQ(c.table.index, c.index);
    EXPECT_EQ(c.table.address, c.address);
    EXPECT_EQ(c.table.room, c.room);
    EXPECT_EQ(c.table.selector, guest::fighters::Selector::Word);
    EXPECT_FALSE(c.table.clear_d0);
  }
  // The move tables lie between the switch tables, in the order of the routines that read them.
  EXPECT_EQ(m11::kGrabHeightGaps, 0x83A2C330u);
  EXPECT_EQ(m11::kLeapLaunches, 0x83A2C350u);
  EXPECT_EQ(m11::kSlideDecelerations, 0x83A2C368u);
  EXPECT_EQ(m11::kSlideDashLaunches, 0x83A2C370u);
  EXPECT_EQ(m11::kSlideDashSlides, 0x83A2C388u);
  EXPECT_EQ(m11::kSlideDashSlidesRuleSet, 0x83A2C394u);
  EXPECT_EQ(m11::kDustIntervals, 0x83A2C3A0u);
  EXPECT_EQ(m11::kDustVariants, 0x83A2C3A8u);
  EXPECT_EQ(m11::kArcLaunches, 0x83A2C3B8u);
  EXPECT_EQ(m11::kGlideCounts, 0x83A2C3D0u);
  EXPECT_EQ(m11::kDiveLaunches, 0x83A2C3D4u);
  EXPECT_EQ(m11::kDiveFalls, 0x83A2C420u);
  EXPECT_EQ(m11::kDiveDecelerations, 0x83A2C42Cu);
  EXPECT_EQ(m11::kAfterDiveSpeeds, 0x83A2C434u);
}

// Each switch calls the routine its table holds at twice its index byte.
TEST_F(M11Test, EachSwitchCallsTheEntryOfItsByte) {
  const struct {
    guest::m11::Routine* routine;
    uint32_t table, index;
  } cases[] = {
      {guest::m11::M11_DispatchByPosture, 0x83A2C2DCu, 0x188}, {guest::m11::M11_StepsA, 0x83A2C2E8u, 0x04},
      {guest::m11::M11_StepsB, 0x83A2C300u, 0x04},             {guest::m11::M11_DispatchSpecialKind, 0x83A2C310u, 0x186},
      {guest::m11::M11_StepsC, 0x83A2C3ECu, 0x04},             {guest::m11::M11_StepsD, 0x83A2C3F8u, 0x04},
      {guest::m11::M11_InnerSteps, 0x83A2C400u, 0x05},         {guest::m11::M11_StepsE, 0x83A2C410u, 0x04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.table);
    PutTable(c.table, {Handler(0), Handler(1)});
    PutU8(kPlayer + c.index, 2);
    arc().SetDL(0, 0);
    Run(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{kHandler + 4});
    PutU8(kPlayer + c.index, 0);
  }
}

// The offset is formed from the whole of D0.w: a high byte left in D0 takes part, as in the arcade program.
TEST_F(M11Test, TheSwitchOffsetKeepsTheHighByteOfD0) {
  PutU32(0x83A2C2E8u + 0x208, Handler(3));
  PutU8(kPlayer + 0x04, 4);
  arc().SetDL(0, 0x0100);
  Run(guest::m11::M11_StepsA);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kHandler + 12});
}

// Frames of the attack state from several freezes: what each dispatches and what +0x47 and +0xA0 keep.
TEST_F(M11Test, TheAttackStateHoldsTheAttackWhileTheFreezeRuns) {
  PutTable(0x83A2C2DCu, {Handler(0), Handler(1), Handler(2)});
  PutTable(0x83A2C310u, {Handler(3), Handler(4), Handler(5)});
  PutU8(kPlayer + 0x188, 2);
  PutU8(kPlayer + 0x186, 4);
  const struct {
    uint8_t special, freeze, copy_before;
    std::vector<uint32_t> called;
    uint8_t freeze_after, copy_after;
  } frames[] = {
      {0, 1, 0x77, {}, 0, 0x77},           {0, 5, 0, {}, 4, 4},  {0, 2, 9, {}, 1, 1},
      {0, 0, 1, {kHandler + 4}, 0, 1},     {1, 0, 1, {kHandler + 20}, 0, 1},
      {1, 3, 0, {}, 2, 2},                 {1, 1, 6, {}, 0, 6},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << "special " << int(f.special) << " freeze " << int(f.freeze));
    PutU8(kPlayer + 0x148, f.special);
    PutU8(kPlayer + 0x47, f.freeze);
    PutU8(kPlayer + 0xA0, f.copy_before);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Run(guest::m11::M11_AttackState);
    EXPECT_EQ(Called(), f.called);
    EXPECT_EQ(U8(kPlayer + 0x47), f.freeze_after);
    EXPECT_EQ(U8(kPlayer + 0xA0), f.copy_after);
    ExpectOnlyWrote(before, {{kPlayer + 0x47, 1}, {kPlayer + 0xA0, 1}, kRegisters});
  }
}

TEST_F(M11Test, TheSpecialRouteFrameCountsItsOwnFreeze) {
  PutTable(0x83A2C310u, {Handler(0), Handler(1)});
  PutU8(kPlayer + 0x186, 2);
  PutU8(kPlayer + 0x47, 2);
  Run(guest::m11::M11_SpecialRouteFrame);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0xA0), 1);
  PutU8(kPlayer + 0x47, 0);
  Run(guest::m11::M11_SpecialRouteFrame);
  EXPECT_EQ(Called(), std::vector<uint32_t>{kHandler + 4});
}

// The chain step: reset at the end bit (no chance test), a step without a mark or without the chance, the
// restart through the posture switch, or the leave through the guard exit with +0x04 already 0.
TEST_F(M11Test, TheChainStepResetsStepsRestartsOrLeaves) {
  PutTable(0x83A2C2DCu, {Handler(0), Handler(1), Handler(2)});
  PutU8(kPlayer + 0x188, 4);
  const struct {
    uint16_t image;
    int32_t chance, guard;
    std::vector<uint32_t> called;
    uint8_t sub_state_after;
  } cases[] = {
      {0x8005, 1, 0, {addr::CurObj_ResetByFrameFlag}, 6},
      {0x0000, 1, 0, {addr::CurObj_StepAnimation}, 6},
      {0x0005, 0, 0, {addr::Player_RandomChoice, addr::CurObj_StepAnimation}, 6},
      {0x0005, 1, 0, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, kHandler + 8}, 0},
      {0x0005, 1, 1, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.image << " chance " << c.chance << " guard " << c.guard);
    PutU16(kPlayer + 0x14, c.image);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x81, 1);
    PutU8(kPlayer + 0x83, 1);
    repeat_ = c.chance;
    guard_ = c.guard;
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Run(guest::m11::M11_ChainStep);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, kRegisters});
  }
}

}  // namespace
}  // namespace attacks_m11_dispatch_test
