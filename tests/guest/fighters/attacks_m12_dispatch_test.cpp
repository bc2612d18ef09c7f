// Module 12's attack state, attack selection, switches, chain step and generic steps on a synthetic player and
// synthetic jump tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/table_entry.h"
#include "tests/guest/fighters/attacks_m12_fixture.h"

namespace attacks_m12_dispatch_test {
namespace {

namespace addr = guest::addr;
using attacks_m12::M12Test;

namespace m12 = guest::m12;
using guest::fighters::SwitchTable;

struct SwitchCase {
  const SwitchTable& table;
  m12::Routine* routine;
  uint32_t index, address, room;
};
const SwitchCase kSwitchCases[] = {
    {m12::kStepsA, m12::M12_StepsA, 0x04, 0x83A2C43Cu, 3},
    {m12::kStepsB, m12::M12_StepsB, 0x04, 0x83A2C448u, 6},
    {m12::kStepsC, m12::M12_StepsC, 0x04, 0x83A2C460u, 6},
    {m12::kStepsD, m12::M12_StepsD, 0x04, 0x83A2C478u, 8},
    {m12::kStepsE, m12::M12_StepsE, 0x04, 0x83A2C498u, 8},
    {m12::kDispatchBySubSubA, m12::M12_DispatchBySubSubA, 0x05, 0x83A2C4B8u, 5},
    {m12::kDispatchBySubSubB, m12::M12_DispatchBySubSubB, 0x05, 0x83A2C4CCu, 3},
    {m12::kStepsF, m12::M12_StepsF, 0x04, 0x83A2C4D8u, 10},
    {m12::kStepsG, m12::M12_StepsG, 0x04, 0x83A2C500u, 5},
    {m12::kStepsH, m12::M12_StepsH, 0x04, 0x83A2C514u, 4},
    {m12::kStepsI, m12::M12_StepsI, 0x04, 0x83A2C524u, 4},
    {m12::kStepsJ, m12::M12_StepsJ, 0x04, 0x83A2C534u, 6},
    {m12::kDispatchByStrengthA, m12::M12_DispatchByStrengthA, 0x187, 0x83A2C54Cu, 3},
    {m12::kDispatchByStrengthB, m12::M12_DispatchByStrengthB, 0x187, 0x83A2C558u, 3},
    {m12::kStepsK, m12::M12_StepsK, 0x04, 0x83A2C564u, 7},
    {m12::kDispatchByKindA, m12::M12_DispatchByKindA, 0x186, 0x83A2C580u, 2},
    {m12::kDispatchByKindB, m12::M12_DispatchByKindB, 0x186, 0x83A2C588u, 2},
    {m12::kDispatchSpecialKind, m12::M12_DispatchSpecialKind, 0x186, 0x83A2C590u, 5},
    {m12::kDispatchByPosture, nullptr, 0x188, 0x83A2C5A4u, 3},
    {m12::kDispatchByStrengthC, m12::M12_DispatchByStrengthC, 0x187, 0x83A2C5E8u, 3},
    {m12::kStepsL, m12::M12_StepsL, 0x04, 0x83A2C5F4u, 2},
    {m12::kStepsM, m12::M12_StepsM, 0x04, 0x83A2C5FCu, 2},
    {m12::kStepsN, m12::M12_StepsN, 0x04, 0x83A2C604u, 2},
    {m12::kStepsO, m12::M12_StepsO, 0x04, 0x83A2C60Cu, 2},
    {m12::kDispatchByKindNoResult, m12::M12_DispatchByKindNoResult, 0x186, 0x83A2C620u, 2},
    {m12::kStepsP, m12::M12_StepsP, 0x04, 0x83A2C628u, 5},
    {m12::kStepsQ, m12::M12_StepsQ, 0x04, 0x83A2C664u, 14},
    {m12::kStepsR, m12::M12_StepsR, 0x04, 0x83A2C69Cu, 6},
    {m12::kStepsS, m12::M12_StepsS, 0x04, 0x83A2C6B4u, 5},
    {m12::kStepsT, m12::M12_StepsT, 0x04, 0x83A2C6C8u, 8},
};

// The module's 30 switches against the game's layout: index byte, table and room up to the next table.
TEST(M12DataTest, TheSwitchesReadTheModulesTables) {
  for (const auto& c : kSwitchCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    EXPECT_EQ(c.table.index, c.index);
    EXPECT_EQ(c.table.address, c.address);
    EXPECT_EQ(c.table.room, c.room);
    EXPECT_EQ(c.table.selector, guest::fighters::Selector::Byte);
    EXPECT_EQ(c.table.clear_d0, c.address == 0x83A2C620u);
  }
  EXPECT_EQ(m12::kLeapLaunches, 0x83A2C5B0u);
  EXPECT_EQ(m12::kSlamLaunches, 0x83A2C5C8u);
  EXPECT_EQ(m12::kSlamHitValues, 0x83A2C5E0u);
  EXPECT_EQ(m12::kSlamApexFalls, 0x83A2C614u);
  EXPECT_EQ(m12::kPunchHold, 0x83A2C63Cu);
  EXPECT_EQ(m12::kKickHold, 0x83A2C650u);
}

// Each switch calls the entry its table holds at twice its index byte, whatever D0's high bytes hold.
TEST_F(M12Test, EachSwitchCallsTheEntryOfItsByte) {
  for (const auto& c : kSwitchCases) {
    if (c.routine == nullptr) continue;
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    PutTable(c.address, {Handler(0), Handler(1)});
    PutU8(kPlayer + c.index, 2);
    arc().SetDL(0, 0x0300);
    Run(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{kHandler + 4});
    PutU8(kPlayer + c.index, 0);
  }
}

TEST_F(M12Test, TheKindSwitchWithoutResultClearsD0AndFr) {
  PutTable(0x83A2C620u, {Handler(0), Handler(1)});
  Stub(kHandler + 4, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc arc(b);
    EXPECT_EQ(arc.DL(0), 2u);  // cleared before the kind went in
    arc.SetDL(0, 7);
    arc.SetFR(7);
  });
  PutU8(kPlayer + 0x186, 2);
  arc().SetDL(0, 0xFFFFFFFF);
  Run(m12::M12_DispatchByKindNoResult);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
}

// Frames of the attack state: the freeze counted down and flagged in +0x88 while it still holds; the
// selection by posture, or by kind on the special route.
TEST_F(M12Test, TheAttackStateHoldsTheAttackThenSelectsIt) {
  PutTable(0x83A2C5A4u, {Handler(0), Handler(1), Handler(2)});
  PutTable(0x83A2C590u, {Handler(3), Handler(4), Handler(5)});
  PutU8(kPlayer + 0x188, 4);
  PutU8(kPlayer + 0x186, 2);
  const struct {
    uint8_t special, freeze, flag_before;
    std::vector<uint32_t> called;
    uint8_t freeze_after, flag_after;
  } frames[] = {
      {0, 1, 0, {}, 0, 0}, {0, 3, 0, {}, 2, 1}, {1, 2, 0, {}, 1, 1},
      {0, 0, 1, {kHandler + 8}, 0, 1}, {1, 0, 0, {kHandler + 16}, 0, 0},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << "special " << int(f.special) << " freeze " << int(f.freeze));
    PutU8(kPlayer + 0x148, f.special);
    PutU8(kPlayer + 0x47, f.freeze);
    PutU8(kPlayer + 0x88, f.flag_before);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Run(m12::M12_AttackState);
    EXPECT_EQ(Called(), f.called);
    EXPECT_EQ(U8(kPlayer + 0x47), f.freeze_after);
    EXPECT_EQ(U8(kPlayer + 0x88), f.flag_after);
    ExpectOnlyWrote(before, {{kPlayer + 0x47, 1}, {kPlayer + 0x88, 1}, kRegisters});
  }
}

// The attack state stands where entry 13 (fighter 13's selector) of the attack state's per-fighter table says,
// and runs there as its area routine does: a freeze of 1 counts out with nothing selected.
TEST_F(M12Test, TheAttackStateStandsWhereFighter13sEntrySays) {
  constexpr uint32_t kPlacedAt = 0x82F9D000u;
  PutU32(0x83A29150u + 4 * 13, kPlacedAt);
  const guest::TableBindResult bound =
      guest::BindTableEntryRoutines(base(), guest::routine_lists::fighters_attacks_table_entries);
  EXPECT_EQ(bound.placed, 1u);
  EXPECT_EQ(m12::placed::M12_AttackState.load(), kPlacedAt);
  PutU8(kPlayer + 0x148, 0);
  PutU8(kPlayer + 0x47, 1);
  PutU8(kPlayer + 0x88, 0);
  ClearCalls();
  ctx().r1.u64 = kStackTop - 0x100;
  CallGuest(kPlacedAt);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x47), 0u);
}

// The chain step: the end bit resets; the chance mask, the mark and the chance test gate the chain; the
// chain advances or restarts by +0x81, then leaves or selects the next attack at once.
TEST_F(M12Test, TheChainStepChainsByItsMaskAndMode) {
  PutTable(0x83A2C5A4u, {Handler(0), Handler(1), Handler(2)});
  const struct {
    uint16_t image;
    uint8_t chance_flag, mask, advances;
    int32_t chance, guard;
    std::vector<uint32_t> called;
    uint8_t sub_state_after;
  } cases[] = {
      {0x8003, 1, 1, 0, 1, 0, {addr::CurObj_ResetByFrameFlag}, 6},
      {0x0003, 1, 2, 0, 1, 0, {addr::CurObj_StepAnimation}, 6},
      {0x0000, 1, 1, 0, 1, 0, {addr::CurObj_StepAnimation}, 6},
      {0x0003, 1, 1, 0, 0, 0, {addr::Player_RandomChoice, addr::CurObj_StepAnimation}, 6},
      {0x0003, 1, 1, 0, 1, 0, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, kHandler}, 0},
      {0x0003, 3, 2, 1, 1, 0, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, kHandler}, 8},
      {0x0003, 1, 1, 1, 1, 1,
       {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.image << " mask " << int(c.mask) << " mode "
                                    << int(c.advances) << " chance " << c.chance << " guard " << c.guard);
    PutU16(kPlayer + 0x14, c.image);
    PutU8(kPlayer + 0x14A, c.chance_flag);
    PutU8(kPlayer + 0x83, c.mask);
    PutU8(kPlayer + 0x81, c.advances);
    PutU8(kPlayer + 0x04, 6);
    chance_ = c.chance;
    guard_ = c.guard;
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Run(m12::M12_ChainStep);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, kRegisters});
  }
}

TEST_F(M12Test, TheGenericStepsEndTheAttack) {
  // The step that clears the airborne flag once per frame word, and resets at the end bit.
  PutU8(kPlayer + 0x181, 1);
  PutU16(kPlayer + 0x14, 0x0001);
  Run(m12::M12_StepUntilEndClearAir);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  EXPECT_EQ(U16(kPlayer + 0x14), 0);
  PutU8(kPlayer + 0x181, 1);
  Run(m12::M12_StepUntilEndClearAir);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  PutU16(kPlayer + 0x14, 0x8000);
  Run(m12::M12_StepUntilEndClearAir);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_ResetByFrameFlag});
  EXPECT_EQ(U8(kPlayer + 0x181), 1);

  // The step that resets on the call that stepped onto the end bit.
  Stub(addr::CurObj_StepAnimation, [](vela::PPCContext&, uint8_t* b) {
    guest::fighters::Player(b).Set16(0x14, 0x8000);
  });
  PutU16(kPlayer + 0x14, 0);
  PutU8(kPlayer + 0x213, 1);
  PutU8(kPlayer + 0x255, 1);
  Run(m12::M12_StepThenEndAir);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_ResetByFrameFlag}));
  EXPECT_EQ(U8(kPlayer + 0x213), 0);
  EXPECT_EQ(U8(kPlayer + 0x255), 0);
}

}  // namespace
}  // namespace attacks_m12_dispatch_test
