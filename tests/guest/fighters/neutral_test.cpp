// The neutral state's entry, start step and dispatch points on a synthetic player record, with the
// neighbouring player routines stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Checks how a player enters the neutral state and how the state and sub-state bytes select
// routines through tables in memory. The entry clears the state bytes and, unless a follow-up
// takes over, dispatches to the real stand start within the same call; the other helpers are
// stubs. The stand start turns fighter, version and an extra flag into a selector for a 16-byte
// walk table. The neutral table has two words and ends where the state table begins, and the
// dispatch test depends on that adjacency.
constexpr uint32_t kStateTable = 0x83A297BCu, kNeutralTable = 0x83A297B4u;
constexpr uint32_t kWalkTablesWord = 0x83B3D258u, kWalkTables = 0x41000000u;
constexpr uint32_t kStateRoutine = 0x82F00100u;  // synthetic state routines, 4 bytes apart
// Placed apart from the state routines so that a call to it cannot be mistaken for one of their
// slots.
constexpr uint32_t kNeutralStep2 = 0x82F00300u;

class NeutralTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::Player_EndHitCount, addr::Player_ResetStateFields, addr::Player_EnterStand,
             addr::Arcade_TestGlobal496, addr::Player_SetSideFromInput, addr::Player_ClearByte1B2,
             addr::Player_StartFighterFollowUp, addr::Player_SetAnimationFacing, addr::Player_StandStep,
             kNeutralStep2});
    Stub(addr::Player_CheckFighterFollowUp, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(accept_); });
    // The first entry is the real routine, so entering the state runs it for real; the second is a
    // stub that only shows it was reached.
    PutTable(kNeutralTable, {addr::Player_StandStart, kNeutralStep2});
    PutU32(kWalkTablesWord, kWalkTables);
    // Nonzero selects the player's path through the entry. The test of the computer's side sets it
    // to 0.
    PutU8(kPlayer + 0x382, 1);
  }
  int32_t accept_ = 0;
};

// With +0x382 at 0 the entry makes three calls and leaves the pending follow-up in +0x16C alone.
// State byte 8 survives because the routine called to reset it is a stub here.
TEST_F(NeutralTest, TheComputersSideTakesTheOlderEntry) {
  PutBytes(kPlayer + 0x03, {8, 4, 2});
  PutU8(kPlayer + 0x382, 0);
  PutU8(kPlayer + 0x16C, 1);
  PutU8(kPlayer + 0x195, 7);
  PutU8(kPlayer + 0x2B0, 7);
  PutU16(kPlayer + 0x52, 0x5252);
  Call(addr::Player_EnterState0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_EndHitCount, addr::Player_ResetStateFields,
                                             addr::Player_EnterStand}));
  EXPECT_EQ(U8(kPlayer + 0x03), 8u);  // the computer's entry resets the states
  EXPECT_EQ(U8(kPlayer + 0x16C), 1u);
  EXPECT_EQ(U8(kPlayer + 0x195), 0u);
  EXPECT_EQ(U8(kPlayer + 0x2B0), 0u);
  EXPECT_EQ(U16(kPlayer + 0x52), 0u);
}

TEST_F(NeutralTest, APlayersEntryRunsTheNeutralStartInTheSameFrame) {
  const struct {
    uint8_t fighter, version, extra;
    uint32_t selector;
  } cases[] = {{0, 0, 0, 0}, {5, 0, 0, 5}, {5, 1, 0, 22}, {16, 0, 0, 16}, {3, 1, 1, 16}, {16, 1, 0, 33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fighter) << " " << int(c.version) << int(c.extra));
    PutBytes(kPlayer + 0x03, {14, 6, 2});
    PutU8(kPlayer + 0x11, 1);
    PutU8(kPlayer + 0x181, 0xFF);
    PutU8(kPlayer + 0x39D, c.fighter);
    PutU8(kPlayer + 0x3B6, c.version);
    PutU8(kPlayer + 0x3C1, c.extra);
    arc().SetDL(1, 0x11117777u);
    const auto before = Snapshot();
    Call(addr::Player_EnterState0);
    // Player_ClearByte1B2 appears twice because the entry calls it once and the stand start it
    // dispatches to calls it again.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_TestGlobal496, addr::Player_SetSideFromInput,
                                               addr::Player_ClearByte1B2, addr::Player_ClearByte1B2,
                                               addr::Player_SetAnimationFacing, addr::Player_StandStep}));
    EXPECT_EQ(U8(kPlayer + 0x03), 0u);
    // The entry zeroes all three state bytes and the stand start then moves +0x04 on to 2, which
    // proves that both ran in one call.
    EXPECT_EQ(U8(kPlayer + 0x04), 2u);
    EXPECT_EQ(U8(kPlayer + 0x05), 0u);
    EXPECT_EQ(U8(kPlayer + 0x11), 3u);
    EXPECT_EQ(U8(kPlayer + 0x57), 3u);
    EXPECT_EQ(U8(kPlayer + 0x181), 0u);
    // The word at kWalkTablesWord is a pointer and each table takes 16 bytes, so selector 22
    // resolves to 0x41000160.
    EXPECT_EQ(U32(kPlayer + 0x30), kWalkTables + 16 * c.selector);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimationFacing)[0].d[1] & 0xFFFF, 0u);
    ExpectOnlyWrote(before, {{kPlayer + 0x03, 3}, {kPlayer + 0x11, 1}, {kPlayer + 0x30, 4}, {kPlayer + 0x57, 1}, {kPlayer + 0x181, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// Calls the stand start directly to pin its registers as well as its memory. D0 must be cleared in
// full before the selector goes in, or the caller's upper bits would end up in the table address.
TEST_F(NeutralTest, TheStandStartClearsD0BeforeTheSelectorSoItsWalkTableIsTheSelectorsWhateverD0Held) {
  const struct {
    uint8_t fighter, version;
    uint32_t selector;
  } cases[] = {{0, 0, 0}, {5, 0, 5}, {5, 1, 22}, {16, 1, 33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fighter) << " " << int(c.version));
    PutBytes(kPlayer + 0x03, {0, 0, 0});
    PutU8(kPlayer + 0x181, 0xFF);
    PutU8(kPlayer + 0x39D, c.fighter);
    PutU8(kPlayer + 0x3B6, c.version);
    PutU8(kPlayer + 0x3C1, 0);
    arc().SetDL(0, 0xDEADBEEFu);  // what the caller left in D0 reaches neither the table nor the callees
    arc().SetDL(1, 0x11117777u);
    ClearCalls();
    const auto before = Snapshot();
    Call(addr::Player_StandStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ClearByte1B2, addr::Player_SetAnimationFacing,
                                               addr::Player_StandStep}));
    const uint32_t walk = kWalkTables + 16 * c.selector;
    EXPECT_EQ(U32(kPlayer + 0x30), walk);
    for (const uint32_t callee : {addr::Player_SetAnimationFacing, addr::Player_StandStep}) {
      const auto& at = CallsTo(callee).at(0);
      EXPECT_EQ(at.d[0], 16 * c.selector) << std::hex << callee;
      // Only the low word of D1 is cleared; the upper 0x1111 must come through unchanged.
      EXPECT_EQ(at.d[1], 0x11110000u) << std::hex << callee;
      EXPECT_EQ(at.a[0], walk) << std::hex << callee;
    }
    // At this first call D0 is already zero and the selector is not yet in it.
    EXPECT_EQ(CallsTo(addr::Player_ClearByte1B2).at(0).d[0], 0u);
    EXPECT_EQ(arc().DL(0), 16 * c.selector);
    EXPECT_EQ(U8(kPlayer + 0x04), 2u);
    EXPECT_EQ(U8(kPlayer + 0x181), 0u);
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x30, 4}, {kPlayer + 0x181, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// A nonzero +0x16C makes the entry ask the fighter whether it takes over, and the byte is cleared
// on either answer. If accepted, the stand start is skipped and +0x04 stays at 0; if refused, it
// runs and leaves 2.
TEST_F(NeutralTest, ThePendingFollowUpIsTakenWhetherOrNotTheFighterTakesOver) {
  for (int32_t accept : {0, 1}) {
    SCOPED_TRACE(accept);
    accept_ = accept;
    PutU8(kPlayer + 0x16C, 1);
    PutBytes(kPlayer + 0x03, {2, 2, 2});
    Call(addr::Player_EnterState0);
    EXPECT_EQ(U8(kPlayer + 0x16C), 0u);
    std::vector<uint32_t> expected{addr::Arcade_TestGlobal496, addr::Player_SetSideFromInput,
                                   addr::Player_ClearByte1B2, addr::Player_EndHitCount,
                                   addr::Player_CheckFighterFollowUp};
    if (accept) {
      expected.push_back(addr::Player_StartFighterFollowUp);
    } else {
      expected.insert(expected.end(),
                      {addr::Player_ClearByte1B2, addr::Player_SetAnimationFacing, addr::Player_StandStep});
    }
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U8(kPlayer + 0x04), accept ? 0u : 2u);
  }
}

// The flag is set and used up within one call, so it reads 0 afterwards. The call to the follow-up
// check is the evidence that it was ever set.
TEST_F(NeutralTest, SetPendingClearsItsBytesAndTheEntryTakesTheFlag) {
  for (uint32_t off : {0x2ACu, 0x1BFu, 0x196u, 0x16Eu}) PutU8(kPlayer + off, 9);
  Call(addr::Player_SetPendingAndEnterState0);
  for (uint32_t off : {0x2ACu, 0x1BFu, 0x196u, 0x16Eu}) EXPECT_EQ(U8(kPlayer + off), 0u) << off;
  EXPECT_EQ(U8(kPlayer + 0x16C), 0u);
  EXPECT_EQ(CallsTo(addr::Player_CheckFighterFollowUp).size(), 1u);
}

// States are even numbers and the table offset is twice the state, so state 14 reads word 7. The
// byte is taken as signed: 0xFE is -2 and reads the word 4 bytes before the table.
TEST_F(NeutralTest, TheStateDispatchReadsOnAroundItsTable) {
  for (uint32_t i = 0; i < 9; ++i) {
    PutU32(kStateTable + 4 * i, kStateRoutine + 4 * i);
    Stub(kStateRoutine + 4 * i);
  }
  Stub(kStateRoutine + 0x80);
  for (uint8_t state : {0, 2, 14, 16, 0xFE}) {
    SCOPED_TRACE(int(state));
    PutU8(kPlayer + 0x03, state);
    arc().SetDL(0, 0x12345600u);
    const uint32_t before_table = U32(kStateTable - 4);  // the neutral table's second word
    if (state == 0xFE) PutU32(kStateTable - 4, kStateRoutine + 0x80);  // a negative byte: the word before
    Call(addr::Player_DispatchState297BC);
    // That word belongs to the neutral table, and the sub-state check below still needs
    // kNeutralStep2 in it.
    PutU32(kStateTable - 4, before_table);
    EXPECT_EQ(Called(), std::vector<uint32_t>{state == 0xFE ? kStateRoutine + 0x80 : kStateRoutine + 2u * state});
    EXPECT_EQ(arc().DL(0), 0x12345600u | state);  // only D0.b
  }
  for (uint8_t sub : {2, 4}) {
    PutU8(kPlayer + 0x04, sub);
    Call(addr::Player_DispatchSubState297B4);
    // Sub-state 4 is past the two entries: the state table's first word after them.
    EXPECT_EQ(Called(), std::vector<uint32_t>{sub == 2 ? kNeutralStep2 : kStateRoutine});
  }
}

}  // namespace
