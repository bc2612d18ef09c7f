// Module 5's switch block and the switches of range M5 on a synthetic player record and synthetic jump
// tables: the attack-state entry with its hit freeze, the special-kind and posture choice, every one-line
// switch reading its own table within its room, and the attack step in which the computer player chains
// into a new attack.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m5_support.h"

namespace {

using m5_test::M5AttackTest;
namespace addr = guest::addr;

// Runs the M5 switch routines and the chained attack step against a synthetic player record, with
// recording handlers written into the jump tables. A test puts selector bytes and table words,
// seeds D0 where its upper bytes matter, runs one guest routine with Call and compares the
// recorded calls and stores. A switch doubles its selector byte into an offset of 4-byte entries,
// so value 2 picks entry 1, recorded as kHandler + 4. Record and tables persist between the calls
// of a test, so a loop puts back the bytes its routine changes.
class M5SwitchTest : public M5AttackTest {};

constexpr uint32_t kPostureTable = 0x83A2B564u, kKindTable = 0x83A2B528u;

// The counter at +0x47 goes 3, 2, 1, 0 over three calls, and the call that brings it to 0 is still
// frozen. The fourth call dispatches, here posture 2 to entry 1.
TEST_F(M5SwitchTest, TheEntryHoldsTheAttackWhileTheFreezeRunsAndMarksEveryFrozenStep) {
  PutTable(kPostureTable, {Handler(0), Handler(1), Handler(2)});
  PutPlayer8(0x188, 2);
  PutPlayer8(0x47, 3);
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    // Cleared before each step, so that the 1 expected below must come from this step and not from
    // the one before.
    PutPlayer8(0xD8, 0);
    const auto before = Snapshot();
    Call(addr::M5_AttackState);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(Player8(0x47), 2 - step);
    EXPECT_EQ(Player8(0xD8), 1);
    ExpectOnlyWrote(before, {{kPlayer + 0x47, 1}, {kPlayer + 0xD8, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  PutPlayer8(0xD8, 0);
  Call(addr::M5_AttackState);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4}));
  EXPECT_EQ(Player8(0xD8), 0);
}

TEST_F(M5SwitchTest, TheSpecialKindFlagChoosesByTheKindAloneAndThePostureIsNotRead) {
  PutTable(kKindTable, {Handler(0), Handler(1), Handler(2), Handler(3), Handler(4), Handler(5)});
  PutTable(kPostureTable, {Handler(10), Handler(11), Handler(12)});
  PutPlayer8(0x148, 1);
  // Kind 6 doubles to offset 12 and picks entry 3 for postures 0 and 4 alike. Kind 12 doubles to
  // 24, just past the sixth entry, a word this test does not fill, and no recorded call is
  // expected.
  const struct {
    uint8_t kind, posture;
    std::vector<uint32_t> called;
  } cases[] = {{6, 0, {kHandler + 12}}, {6, 4, {kHandler + 12}}, {0, 2, {kHandler}},
               {10, 6, {kHandler + 20}}, {12, 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " posture " << int(c.posture));
    PutPlayer8(0x186, c.kind);
    PutPlayer8(0x188, c.posture);
    arc().SetDL(0, 0);
    Call(addr::M5_AttackState);
    EXPECT_EQ(Called(), c.called);
  }
}

TEST_F(M5SwitchTest, ThePostureChoosesStandingCrouchingOrAirborneAttacks) {
  PutTable(kPostureTable, {Handler(0), Handler(1), Handler(2)});
  PutU32(kPostureTable + 12, Handler(3));     // the next datum, outside the table
  PutU32(kPostureTable + 0x100, Handler(4));  // 0x80 doubled in a cleared D0.w
  // Posture 0x80 tells a word doubling from a byte one: a byte would wrap to 0 and pick
  // Handler(0), while the word gives 0x100 and picks Handler(4).
  const struct {
    uint8_t posture;
    std::vector<uint32_t> called;
  } cases[] = {{0, {kHandler}}, {2, {kHandler + 4}}, {4, {kHandler + 8}}, {6, {kHandler + 12}}, {0x80, {kHandler + 16}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.posture));
    PutPlayer8(0x188, c.posture);
    arc().SetDL(0, 0);
    Call(addr::M5_PostureSwitch);
    EXPECT_EQ(Called(), c.called);
  }
}

// Each switch: the last entry of its room is reached (with the upper bytes of D0 kept), and the first value
// past the room takes the next datum's word: the switches make no bounds check.
TEST_F(M5SwitchTest, EverySwitchOfTheRangeReadsItsOwnTableWithinItsRoom) {
  const struct {
    uint32_t sw, table, field, room;
  } cases[] = {
      {addr::M5_KindSwitchA, 0x83A2B528u, 0x186, 6},      {addr::M5_SubStateSwitchA, 0x83A2B540u, 0x04, 4},
      {addr::M5_StrengthSwitchA, 0x83A2B550u, 0x187, 3},  {addr::M5_KindSwitchB, 0x83A2B55Cu, 0x186, 2},
      {addr::M5_SubStateSwitchB, 0x83A2B570u, 0x04, 2},   {addr::M5_StrengthSwitchB, 0x83A2B5C0u, 0x187, 3},
      {addr::M5_SubStateSwitchC, 0x83A2B5CCu, 0x04, 3},   {addr::M5_StrengthSwitchC, 0x83A2B5D8u, 0x187, 3},
      {addr::M5_SubStateSwitchD, 0x83A2B5E4u, 0x04, 3},   {addr::M5_SubStateSwitchE, 0x83A2B5F0u, 0x04, 4},
      {addr::M5_SubStateSwitchF, 0x83A2B600u, 0x04, 5},   {addr::M5_SubStateSwitchG, 0x83A2B614u, 0x04, 3},
      {addr::M5_SubStateSwitchH, 0x83A2B620u, 0x04, 8},   {addr::M5_SubStateSwitchI, 0x83A2B640u, 0x04, 5},
      {addr::M5_SubStateSwitchJ, 0x83A2B65Cu, 0x04, 2},   {addr::M5_SubStateSwitchK, 0x83A2B664u, 0x04, 6},
      {addr::M5_SubStateSwitchL, 0x83A2B67Cu, 0x04, 6},   {addr::M5_SubStateSwitchM, 0x83A2B694u, 0x04, 2},
      {addr::M5_SubStateSwitchN, 0x83A2B69Cu, 0x04, 5},   {addr::M5_SubStateSwitchO, 0x83A2B6B0u, 0x04, 4},
      {addr::M5_SubStateSwitchP, 0x83A2B6C0u, 0x04, 2},   {addr::M5_SubStateSwitchQ, 0x83A2B6C8u, 0x04, 2},
      {addr::M5_SubStateSwitchR, 0x83A2B6D0u, 0x04, 2},   {addr::M5_SubStateSwitchS, 0x83A2B6D8u, 0x04, 2},
      {addr::M5_SubStateSwitchT, 0x83A2B6E0u, 0x04, 2},   {addr::M5_SubStateSwitchU, 0x83A2B6E8u, 0x04, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sw);
    // The handler number is the case's index in the array, which stays below 100, so the handler
    // for the word past the room cannot be confused with it.
    const uint32_t handler = Handler(uint32_t(&c - cases));
    const uint8_t last = uint8_t(2 * (c.room - 1));
    PutU32(c.table + 4 * (c.room - 1), handler);
    // For the first case this is 0x83A2B528 + 24 = 0x83A2B540, the first entry of the next table.
    // Both words a case reads are written before its calls, so leftovers of earlier cases do not
    // matter.
    PutU32(c.table + 4 * c.room, Handler(100));
    PutPlayer8(c.field, last);
    // The doubling works on the low word, so the marker in the upper half must survive: for a room
    // of 6 the last value is 10 and D0 becomes 0xABCD0014.
    arc().SetDL(0, 0xABCD0000u);
    Call(c.sw);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{handler}));
    EXPECT_EQ(Calls()[0].d[0], 0xABCD0000u | uint32_t(2 * last));
    PutPlayer8(c.field, uint8_t(last + 2));
    arc().SetDL(0, 0);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(100)}));
  }
}

TEST_F(M5SwitchTest, TheJumpStrengthSwitchesClearTheAttackStateRequestFirst) {
  for (uint32_t sw : {addr::M5_StrengthSwitchB, addr::M5_StrengthSwitchC}) {
    SCOPED_TRACE(testing::Message() << std::hex << sw);
    uint8_t seen = 0xFF;
    const uint32_t table = sw == addr::M5_StrengthSwitchB ? 0x83A2B5C0u : 0x83A2B5D8u;
    PutTable(table, {Handler(0), Handler(1), Handler(2)});
    // The handler samples +0x91 at the moment of the dispatch, since a check after the call could
    // not tell whether the clear came first. The stub is installed on each pass because it
    // captures that pass's own variable.
    Stub(kHandler + 4, [&](vela::PPCContext&, uint8_t* b) { seen = vela::Load8(b, kPlayer + 0x91); });
    PutPlayer8(0x91, 1);
    PutPlayer8(0x187, 2);
    arc().SetDL(0, 0);
    Call(sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4}));
    EXPECT_EQ(seen, 0);
  }
}

TEST_F(M5SwitchTest, TheChainStepFinishesStepsOrStartsTheAttackTheBytesNameFromSubState0) {
  PutTable(kPostureTable, {Handler(0), Handler(1), Handler(2)});
  PutPlayer8(0x188, 2);
  uint8_t sub_state_at_guard = 0xFF, sub_state_at_start = 0xFF;
  // This stub replaces the fixture's answering one, so it has to set FR itself. Sampling +0x04
  // here shows that the sub-state is cleared before the guard update, not just before the new
  // attack.
  Stub(addr::Player_UpdateGuardState, [&](vela::PPCContext&, uint8_t* b) {
    sub_state_at_guard = vela::Load8(b, kPlayer + 0x04);
    guest::Arc(b).SetFR(answers_[addr::Player_UpdateGuardState]);
  });
  Stub(kHandler + 4, [&](vela::PPCContext&, uint8_t* b) { sub_state_at_start = vela::Load8(b, kPlayer + 0x04); });
  // The cases walk down the decisions: the top bit of the frame word ends the attack, zero low
  // bits step without a random choice, a refused choice steps, and a chosen chain goes to the
  // guard's dispatch or to the posture switch.
  const struct {
    uint16_t frame_word;
    int32_t random, guard;
    std::vector<uint32_t> called;
    uint8_t sub_state;
  } cases[] = {
      {0x8001, 1, 0, {addr::CurObj_ResetByFrameFlag}, 6},
      {0x0000, 1, 0, {addr::CurObj_StepAnimation}, 6},
      {0x0001, 0, 0, {addr::Player_RandomChoice, addr::CurObj_StepAnimation}, 6},
      {0x0003, 1, 1, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B}, 0},
      {0x0003, 1, 0, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, kHandler + 4}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.frame_word << " random " << c.random << " guard " << c.guard);
    PutPlayer16(0x14, c.frame_word);
    PutPlayer8(0x04, 6);
    Answers({{addr::Player_RandomChoice, c.random}, {addr::Player_UpdateGuardState, c.guard}});
    sub_state_at_guard = sub_state_at_start = 0xFF;
    arc().SetDL(0, 0);
    Call(addr::M5_AttackStepChain);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Player8(0x04), c.sub_state);
    // Just the two cases that reach the guard update list three calls; in the others the sample
    // must keep its 0xFF.
    const bool guarded = c.called.size() == 3;
    EXPECT_EQ(sub_state_at_guard, guarded ? 0 : 0xFF);
    EXPECT_EQ(sub_state_at_start, c.called.back() == kHandler + 4 ? 0 : 0xFF);
  }
}

}  // namespace
