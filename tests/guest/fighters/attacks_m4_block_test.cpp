// Module 4's switch block at the head of range M4 on a synthetic player record and synthetic jump tables:
// the attack-state entry with its hit-freeze gate, the chain of switches down to a handler, every switch of
// the block on its own table, and the two repeat steps of the computer player.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::AttackTest;

constexpr uint32_t kPostureTable = 0x83A2B3D0u, kSpecialKindTable = 0x83A2B3A4u;

class M4BlockTest : public AttackTest<0x82F40000u> {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    Answer(addr::Player_RandomChoice, repeat_);
    Answer(addr::Player_UpdateGuardState, guard_);
  }
  int32_t repeat_ = 0, guard_ = 0;
};

// Steps run one after the other from a freeze of 3: the entry holds the attack for three steps, marks +0xA0
// while steps are left, and runs on the fourth; the freeze is tested before the special kind.
TEST_F(M4BlockTest, AHitFreezeHoldsTheAttackAndMarksTheStepsLeft) {
  PutTable(kPostureTable, {Handler(0), Handler(1), Handler(2)});
  PutTable(kSpecialKindTable, {Handler(10), Handler(11), Handler(12)});
  const struct {
    uint8_t special;
    uint32_t runs;
  } cases[] = {{0, kHandler + 4 * 1}, {1, kHandler + 4 * 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "special " << int(c.special));
    PutU8(kPlayer + 0x148, c.special);
    PutU8(kPlayer + 0x186, 4);
    PutU8(kPlayer + 0x188, 2);
    PutU8(kPlayer + 0x47, 3);
    const uint8_t marks[] = {1, 1, 0};
    for (int step = 0; step < 3; ++step) {
      PutU8(kPlayer + 0xA0, 0);
      const auto before = Snapshot();
      Call(addr::M4_AttackEntry);
      EXPECT_TRUE(Called().empty()) << "step " << step;
      EXPECT_EQ(U8(kPlayer + 0x47), 2 - step);
      EXPECT_EQ(U8(kPlayer + 0xA0), marks[step]) << "step " << step;
      ExpectOnlyWrote(before, {{kPlayer + 0x47, 1}, {kPlayer + 0xA0, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    }
    PutU8(kPlayer + 0xA0, 0);
    Call(addr::M4_AttackEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c.runs}));
    EXPECT_EQ(U8(kPlayer + 0xA0), 0);
  }
}

// With the special-kind flag set the posture is not read; the kind alone picks the entry.
TEST_F(M4BlockTest, TheEntryPicksByPostureOrBySpecialKind) {
  PutTable(kPostureTable, {Handler(0), Handler(1), Handler(2)});
  PutTable(kSpecialKindTable, {Handler(10), Handler(11), Handler(12)});
  const struct {
    uint8_t special, kind, posture;
    uint32_t handler;
  } cases[] = {{0, 0, 0, 0}, {0, 2, 2, 1}, {0, 4, 4, 2}, {1, 0, 4, 10}, {1, 2, 0, 11}, {1, 4, 2, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x148, c.special);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x188, c.posture);
    arc().SetDL(0, 0);
    Call(addr::M4_AttackEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4 * c.handler}));
  }
}

// The game image's tables lead from the posture through the kind and the sub-index to the sub-state of
// the running attack.
TEST_F(M4BlockTest, TheChainOfSwitchesReachesTheRunningAttack) {
  PutTable(kPostureTable, {addr::M4_KindSwitchA, Handler(90), Handler(91)});
  PutTable(0x83A2B39Cu, {addr::M4_SubIndexSwitchA, addr::M4_SubIndexSwitchB});
  PutTable(0x83A2B364u, {addr::M4_SubStateSwitchA, addr::M4_SubStateSwitchB, Handler(80), Handler(81), Handler(82),
                         Handler(83), Handler(84), Handler(85), Handler(86), Handler(87), addr::M4_SubStateSwitchE});
  PutTable(0x83A2B390u, {addr::M4_SubStateSwitchC, addr::M4_SubStateSwitchD, Handler(70)});
  PutTable(0x83A2B330u, {Handler(0), Handler(1), Handler(2), Handler(3)});
  PutTable(0x83A2B340u, {Handler(10), Handler(11), Handler(12), Handler(13), Handler(14), Handler(15), Handler(16)});
  PutTable(0x83A2B35Cu, {Handler(20), Handler(21)});
  PutTable(0x83A2B3B0u, {Handler(30), Handler(31)});
  PutTable(0x83A2B3B8u, {Handler(40), Handler(41)});
  const struct {
    uint8_t kind, sub_index, sub_state;
    uint32_t handler;
  } cases[] = {{0, 0, 0, 0},  {0, 0, 6, 3},  {0, 1, 12, 16}, {0, 4, 0, 82}, {0, 10, 2, 41},
               {2, 0, 2, 21}, {2, 1, 0, 30}, {2, 2, 0, 70}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x180, c.sub_index);
    PutU8(kPlayer + 0x04, c.sub_state);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Call(addr::M4_AttackEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4 * c.handler}));
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// Each switch reads its own table at its index byte (the sub-index switches give every value its own
// entry); an index past the table's room calls nothing.
TEST_F(M4BlockTest, EverySwitchReadsItsOwnTableWithinItsRoom) {
  const struct {
    uint32_t sw, table, field;
    uint8_t value;
    uint32_t offset;  // of the entry called
    uint8_t outside;
  } cases[] = {{addr::M4_SubStateSwitchA, 0x83A2B330u, 0x04, 6, 12, 8},  {addr::M4_SubStateSwitchB, 0x83A2B340u, 0x04, 12, 24, 14},
               {addr::M4_SubStateSwitchC, 0x83A2B35Cu, 0x04, 2, 4, 4},   {addr::M4_SubIndexSwitchA, 0x83A2B364u, 0x180, 10, 40, 11},
               {addr::M4_SubIndexSwitchA, 0x83A2B364u, 0x180, 3, 12, 0x80}, {addr::M4_SubIndexSwitchB, 0x83A2B390u, 0x180, 2, 8, 3},
               {addr::M4_KindSwitchA, 0x83A2B39Cu, 0x186, 2, 4, 4},      {addr::M4_KindSwitchB, 0x83A2B3A4u, 0x186, 4, 8, 6},
               {addr::M4_SubStateSwitchD, 0x83A2B3B0u, 0x04, 2, 4, 4},   {addr::M4_SubStateSwitchE, 0x83A2B3B8u, 0x04, 2, 4, 4},
               {addr::M4_KindSwitchC, 0x83A2B3C0u, 0x186, 2, 4, 4},      {addr::M4_KindSwitchD, 0x83A2B3C8u, 0x186, 0, 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sw << " value " << int(c.value));
    const uint32_t handler = Handler(uint32_t(&c - cases));
    PutU32(c.table + c.offset, handler);
    PutU8(kPlayer + c.field, c.value);
    arc().SetDL(0, 0xABCD0000u);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{handler}));
    EXPECT_EQ(Calls()[0].d[0] >> 16, 0xABCDu);  // the upper word of D0 stays
    PutU8(kPlayer + c.field, c.outside);
    Call(c.sw);
    EXPECT_TRUE(Called().empty());
  }
  PutU8(kPlayer + 0x188, 6);
  Call(addr::M4_AttackEntry);
  EXPECT_TRUE(Called().empty());
}

// A repeat step ends the attack on its last frame, steps on frames without a cue or when the draw says
// no, leaves for the guard state when one is chosen, and otherwise restarts the attack from sub-state 0 in
// the same logic step through its own sub-state switch.
TEST_F(M4BlockTest, TheRepeatStepsRestartTheAttackOnACueFrame) {
  PutTable(0x83A2B35Cu, {Handler(0), Handler(1)});
  PutTable(0x83A2B3B0u, {Handler(10), Handler(11)});
  const struct {
    uint32_t step, restart;
    uint16_t frame_word;
    int32_t repeat, guard;
    bool ends, draws, chooses_guard;
  } cases[] = {
      {addr::M4_RepeatStepA, kHandler, 0x8005, 1, 0, true, false, false},
      {addr::M4_RepeatStepB, kHandler + 40, 0x8000, 1, 0, true, false, false},
      {addr::M4_RepeatStepA, kHandler, 0x0100, 1, 0, false, false, false},
      {addr::M4_RepeatStepB, kHandler + 40, 0x0003, 0, 0, false, true, false},
      {addr::M4_RepeatStepA, kHandler, 0x0003, 1, 1, false, true, true},
      {addr::M4_RepeatStepA, kHandler, 0x0003, 1, 0, false, true, false},
      {addr::M4_RepeatStepB, kHandler + 40, 0x0001, 1, 0, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x04, 2);
    repeat_ = c.repeat;
    guard_ = c.guard;
    arc().SetDL(0, 0);
    Call(c.step);
    std::vector<uint32_t> expected;
    uint8_t sub_state = 2;
    if (c.ends) {
      expected = {addr::CurObj_ResetStateA};
    } else if (!c.draws) {
      expected = {addr::CurObj_StepAnimation};
    } else if (c.repeat == 0) {
      expected = {addr::Player_RandomChoice, addr::CurObj_StepAnimation};
    } else if (c.chooses_guard) {
      expected = {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B};
    } else {
      expected = {addr::Player_RandomChoice, addr::Player_UpdateGuardState, c.restart};
      sub_state = 0;
    }
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U8(kPlayer + 0x04), sub_state);
  }
}

}  // namespace
