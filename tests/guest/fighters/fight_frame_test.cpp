// A fighting player's frame and its hit resolution on synthetic player records: the frame's order and its
// early ends, the vitality check, the reaction with its event level and copies, pending damage, the
// knockout and the side that has won the round, the hit state's entry, and a fight frame of both sides run
// twice from the same memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// Runs a fighting player's frame and the routines it leads to, from the vitality check to the
// reaction, the pending damage, the knockout and the hit state. The fixture fills three state
// tables with the addresses of stubbed routines, so the recorded call address shows which table
// and entry was used. The routines under test call one another for real; only their outer helpers
// are stubs. Control normally passes from the frame to the state routine and then to the vitality
// check, which reacts when vitality changed or a hit is flagged and turns to the knockout when
// vitality is below zero.
constexpr uint32_t kFightStates = 0x83A29AB8u, kKnockoutStates = 0x83A29A8Cu, kHitStates = 0x83A299E8u;
constexpr uint32_t kStateTable297BC = 0x83A297BCu;
constexpr uint32_t kStateRoutine = 0x82F00100u;     // synthetic fight state routines
constexpr uint32_t kHitRoutine = 0x82F00200u;       // synthetic hit state routines
constexpr uint32_t kKnockoutRoutine = 0x82F00400u;  // synthetic routines of the knockout's states

class FightFrameTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The vitality check, the reaction, the pending damage, the knockout and the hit state's entry
    // are deliberately absent from this list. Stubbing one of them would cut the chain that
    // several tests follow from end to end.
    StubAll({addr::Player_AddSuperMeterByMode, addr::Player_CallFighterRoutine29498, addr::CurObj_StepAnimation,
             addr::PlayerTimers_Tick, addr::Player_RandomFromRecord, addr::Opponent_AnimateByFighterId,
             addr::TaskQueue_Push, addr::EventFlag_Raise, addr::Player_ApplyPendingShift,
             addr::Player_UpdateEffect14C, addr::Player_ClearByte1B2, addr::Player_HitFollowUpRandom,
             addr::Player_StartHitFollowUp});
    // States are even numbers, and twice the state is the byte offset of its long: state 6 gives
    // offset 12, entry 3. Because the stub routines are also 4 bytes apart, the expected address
    // is simply the base plus twice the state.
    for (uint32_t i = 0; i < 20; ++i) {
      PutU32(kFightStates + 4 * i, kStateRoutine + 4 * i);
      PutU32(kHitStates + 4 * i, kHitRoutine + 4 * i);
      PutU32(kStateTable297BC + 4 * i, kKnockoutRoutine + 4 * i);
      Stub(kStateRoutine + 4 * i);
      Stub(kHitRoutine + 4 * i);
      Stub(kKnockoutRoutine + 4 * i);
    }
    PutU8(kPlayer + 0x02, 2);
    PutU8(kOpponent + 0x02, 2);
    // Equal words at +0x2C, the vitality, and +0x2E, the value last committed, mean that no change
    // is waiting. A test starts a reaction by making them differ or by setting the flag at +0x49.
    PutU16(kPlayer + 0x2C, 100);
    PutU16(kPlayer + 0x2E, 100);
    PutU16(kOpponent + 0x2C, 100);
    PutU16(kOpponent + 0x2E, 100);
  }
  // Flattens the raised events into side and level pairs, r3 before r4, so {0, 1} is one event and
  // an empty list means that none was raised.
  std::vector<uint32_t> EventCalls() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::EventFlag_Raise)) {
      out.push_back(c.r3());
      out.push_back(c.r4());
    }
    return out;
  }
};

TEST_F(FightFrameTest, TheFrameRunsTheFighterTheStateAndTheVitalityCheck) {
  // The meter and the fighter's own routine run in all four cases; what follows depends on the
  // early ends. Animate only steps the animation and skips timers and state, a frozen opponent
  // ends the frame at once, and a hold keeps the timers but replaces the state routine.
  const struct {
    const char* name;
    uint8_t animate_only, opponent_freeze, held;
    std::vector<uint32_t> calls;
  } cases[] = {
      {"fighting", 0, 0, 0,
       {addr::Player_AddSuperMeterByMode, addr::Player_CallFighterRoutine29498, addr::PlayerTimers_Tick,
        kStateRoutine + 2 * 6}},
      {"animate only", 1, 0, 0,
       {addr::Player_AddSuperMeterByMode, addr::Player_CallFighterRoutine29498, addr::CurObj_StepAnimation}},
      {"opponent frozen", 0, 1, 0, {addr::Player_AddSuperMeterByMode, addr::Player_CallFighterRoutine29498}},
      {"held by the opponent", 0, 0, 0x80,
       {addr::Player_AddSuperMeterByMode, addr::Player_CallFighterRoutine29498, addr::PlayerTimers_Tick,
        addr::Player_RandomFromRecord, addr::Opponent_AnimateByFighterId}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x03, 6);
    // Set before each case to show that the frame clears this byte even when it ends early.
    PutU8(kPlayer + 0x169, 1);
    PutU8(kRam + 0x3A5, c.animate_only);
    PutU8(kOpponent + 0x1FA, c.opponent_freeze);
    PutU8(kPlayer + 0x63, c.held);
    Call(addr::Player_RunFightFrame);
    EXPECT_EQ(Called(), c.calls);
    // The frame asks for a meter gain of 2, passed in r3.
    EXPECT_EQ(Calls()[0].r3(), 2u);
    EXPECT_EQ(U8(kPlayer + 0x169), 0u);
    // While the player is held, the random value is drawn with A0 on the opponent's record, not
    // the player's.
    if (c.held) EXPECT_EQ(CallsTo(addr::Player_RandomFromRecord)[0].a[0], kOpponent);
  }
}

TEST_F(FightFrameTest, AStateOutsideTheFightTableRunsWhatTheDataThereNames) {
  // State 22 lies past the fight table's entries: entry 11 (here the test's twelfth word) is taken.
  PutU8(kPlayer + 0x03, 22);
  Call(addr::Player_RunFightFrame);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeterByMode, addr::Player_CallFighterRoutine29498,
                                             addr::PlayerTimers_Tick, kStateRoutine + 4 * 11}));
}

TEST_F(FightFrameTest, TheVitalityCheckReactsOncePerHit) {
  // The event level depends on the drop: up to 20 gives 1, 21 gives 3, and a flagged hit without a
  // drop gives 2. Zero vitality still counts as alive, so only a negative value would lead to the
  // knockout. With +0x02 at 4 the check does nothing, even for a flagged hit.
  const struct {
    const char* name;
    uint8_t routine, flagged;
    int16_t vitality, committed;
    std::vector<uint32_t> events;  // side, level pairs
    int16_t vitality_after, committed_after;
    uint8_t state_after;
  } cases[] = {
      {"not fighting", 4, 1, 50, 100, {}, 50, 100, 0},
      {"unchanged", 2, 0, 100, 100, {}, 100, 100, 0},
      {"a drop of 20", 2, 0, 80, 100, {0, 1}, 80, 80, 14},
      {"a drop of 21", 2, 0, 79, 100, {0, 3}, 79, 79, 14},
      {"a flagged hit without a drop", 2, 1, 100, 100, {0, 2}, 100, 100, 14},
      {"vitality 0 is not run out", 2, 0, 0, 5, {0, 1}, 0, 0, 14},
      {"a gain reacts too", 2, 0, 110, 100, {0, 1}, 110, 110, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x02, c.routine);
    PutU8(kPlayer + 0x03, 0);
    PutU8(kPlayer + 0x49, c.flagged);
    PutU16(kPlayer + 0x2C, uint16_t(c.vitality));
    PutU16(kPlayer + 0x2E, uint16_t(c.committed));
    // The reaction number selects the hit state's routine: 8 gives offset 16, entry 4 of the
    // table.
    PutU8(kPlayer + 0x4B, 8);
    Call(addr::Player_CheckVitality);
    EXPECT_EQ(EventCalls(), c.events);
    EXPECT_EQ(int16_t(U16(kPlayer + 0x2C)), c.vitality_after);
    EXPECT_EQ(int16_t(U16(kPlayer + 0x2E)), c.committed_after);
    EXPECT_EQ(U8(kPlayer + 0x03), c.state_after);
    // Both triggers must be spent after a reaction: +0x2E equals +0x2C and the flag at +0x49 is
    // clear. Leaving either one would raise the event again on the next call.
    if (c.state_after == 14) {
      EXPECT_EQ(U8(kPlayer + 0x49), 0u);
      EXPECT_EQ(CallsTo(kHitRoutine + 2 * 8).size(), 1u);  // the hit state's routine for reaction 8
      Call(addr::Player_CheckVitality);                     // the same vitality again: no second reaction
      EXPECT_TRUE(EventCalls().empty());
    }
  }
}

TEST_F(FightFrameTest, TheReactionCopiesTheHitAndChoosesTheFollowUp) {
  // Either byte alone, +0x124 or +0x1F0, leads to the random follow-up, and then the hit state is
  // not entered. Only with both clear does the follow-up start and the hit state's routine run, at
  // offset 2 x 10.
  const struct {
    uint8_t request, active;
    std::vector<uint32_t> calls;
  } cases[] = {
      {0, 0, {addr::EventFlag_Raise, addr::Player_ClearByte1B2, addr::Player_StartHitFollowUp,
              addr::Player_UpdateEffect14C, kHitRoutine + 2 * 10}},
      {1, 0, {addr::EventFlag_Raise, addr::Player_ClearByte1B2, addr::Player_HitFollowUpRandom}},
      {0, 1, {addr::EventFlag_Raise, addr::Player_ClearByte1B2, addr::Player_HitFollowUpRandom}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.request) << int(c.active));
    PutU8(kPlayer + 0x4B, 10);
    // The copied bytes hold the low byte of their own offset, so a copy taken from the wrong field
    // shows up as a wrong value.
    PutU8(kPlayer + 0x4C, 0x4C);
    PutU8(kPlayer + 0x19E, 0x9E);
    PutU8(kPlayer + 0x2A1, 0xA1);
    PutU8(kPlayer + 0x2A3, 0xA3);
    PutU8(kPlayer + 0x71, 0x71);
    PutU8(kPlayer + 0x19C, 0x9C);
    PutU8(kPlayer + 0x1AC, 1);
    PutU8(kPlayer + 0x190, 1);
    // These two bytes choose the follow-up and are also cleared by the reaction, so they have to
    // be read before the clearing.
    PutU8(kPlayer + 0x124, c.request);
    PutU8(kPlayer + 0x1F0, c.active);
    // The vitality to commit arrives in D3: 77 replaces the old values in both +0x2C and +0x2E.
    arc().SetDW(3, 77);
    Call(addr::Player_ReactToHit);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U16(kPlayer + 0x2C), 77u);
    EXPECT_EQ(U16(kPlayer + 0x2E), 77u);
    EXPECT_EQ(U8(kPlayer + 0x55), 10u);
    EXPECT_EQ(U8(kPlayer + 0x1FD), 0x4Cu);
    EXPECT_EQ(U8(kPlayer + 0x2A0), 0x9Eu);
    EXPECT_EQ(U8(kPlayer + 0x2A2), 0xA1u);
    EXPECT_EQ(U8(kPlayer + 0x2A4), 0xA3u);
    EXPECT_EQ(U8(kPlayer + 0x19F), 0x71u);
    EXPECT_EQ(U8(kPlayer + 0x1FC), 0x9Cu);
    EXPECT_EQ(U8(kPlayer + 0x1AC), 0u);
    EXPECT_EQ(U8(kPlayer + 0x190), 0u);
    EXPECT_EQ(U8(kPlayer + 0x124), 0u);
    EXPECT_EQ(U8(kPlayer + 0x1F0), 0u);
  }
}

TEST_F(FightFrameTest, PendingDamageTakesTheVitalityDownOrOut) {
  // The result is compared as a signed number: 10 - 10 = 0 still reacts, while 10 - 11 = -1 moves
  // +0x02 to 4. A push needs pending damage and no hold on requests; the hold does not stop the
  // damage, as 50 - 5 = 45 shows. The notice appears in the one case whose latch was still 0.
  const struct {
    const char* name;
    int16_t vitality;
    uint16_t pending;
    uint8_t latch, hold_requests;
    int16_t vitality_after;
    uint8_t routine_after;
    bool pushed, notice;
  } cases[] = {
      {"10 less 10 reacts", 10, 10, 0, 0, 0, 2, true, true},
      {"10 less 11 knocks out", 10, 11, 1, 0, -1, 4, true, false},
      {"no pending damage", 10, 0, 1, 0, 10, 2, false, false},
      {"requests held", 50, 5, 1, 1, 45, 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x02, 2);
    PutU8(kPlayer + 0x03, 0);
    PutU16(kPlayer + 0x2C, uint16_t(c.vitality));
    PutU16(kPlayer + 0x2E, 100);
    PutU16(kPlayer + 0x78, c.pending);
    PutU16(kOpponent + 0x7A, 0x0A0B);
    PutU16(kPlayer + 0x7A, 0x0C0D);
    // The latch ends at 1 in each case, whether it was set before or not.
    PutU8(kRam + 0x5A0, c.latch);
    PutU8(kRam + 0x555, c.hold_requests);
    // Zero means that no side has won, so a negative result becomes a knockout and is not held at
    // zero.
    PutU8(kRam + 0x584, 0);
    PutU8(kOpponent + 0x291, 9);
    PutU8(kPlayer + 0x257, 3);
    // Counts up from 3 to 4 even when there is no pending damage.
    PutU8(kPlayer + 0x12C, 1);
    // D3 carries the same vitality as +0x2C, as the reaction test also passes it in that register.
    arc().SetDW(3, uint16_t(c.vitality));
    Call(addr::Player_ApplyPendingDamage);
    EXPECT_EQ(int16_t(U16(kPlayer + 0x2C)), c.vitality_after);
    EXPECT_EQ(U8(kPlayer + 0x02), c.routine_after);
    EXPECT_EQ(U16(kPlayer + 0x78), 0u);
    EXPECT_EQ(U8(kRam + 0x5A0), 1u);
    EXPECT_EQ(U8(kPlayer + 0x257), 4u);
    EXPECT_EQ(U8(kPlayer + 0x12C), 0u);
    // The 9 set beforehand tells an untouched byte from a notice, which writes 2.
    EXPECT_EQ(U8(kOpponent + 0x291), c.notice ? 2u : 9u);
    const auto pushes = CallsTo(addr::TaskQueue_Push);
    ASSERT_EQ(pushes.size(), c.pushed ? 1u : 0u);
    if (c.pushed) {
      EXPECT_EQ(pushes[0].d[0] & 0xFFFF, 0x0A0Bu);  // the opponent's word
      EXPECT_EQ(pushes[0].d[1], 1u);                // the opponent's side index
    }
    // The pending shift comes before everything else that is recorded.
    EXPECT_EQ(Called()[0], addr::Player_ApplyPendingShift);
  }
}

TEST_F(FightFrameTest, TheKnockoutMovesToTheStateOfTheHitKind) {
  PutU8(kPlayer + 0x4B, 12);
  // The byte table is indexed by half the hit kind: 12 / 2 = 6 yields state 4, whose routine lies
  // at 2 x 4 = 8 in the knockout's own state table.
  PutU8(kKnockoutStates + 6, 4);
  // The state and its two step bytes start nonzero except for the state, so the expected 4, 0, 0
  // proves that the new state begins at its first step.
  PutBytes(kPlayer + 0x03, {0, 2, 2});
  for (uint32_t off : {0x190u, 0x124u, 0x1F0u, 0x63u}) PutU8(kPlayer + off, 0x81);
  PutU16(kPlayer + 0x2C, 0xFFF0);
  PutU8(kPlayer + 0x381, 1);
  PutU8(kRam + 0x584, 0x81);  // negative: no side has won
  Call(addr::Player_CheckVitality);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::EventFlag_Raise, addr::Player_ClearByte1B2,
                                             kKnockoutRoutine + 2 * 4}));
  // Side 1 with level 6, a level none of the surviving hits in the vitality test produces.
  EXPECT_EQ(EventCalls(), (std::vector<uint32_t>{1, 6}));
  EXPECT_EQ(U8(kPlayer + 0x02), 4u);
  EXPECT_EQ(U8(kPlayer + 0x03), 4u);
  EXPECT_EQ(U8(kPlayer + 0x04), 0u);
  EXPECT_EQ(U8(kPlayer + 0x05), 0u);
  for (uint32_t off : {0x190u, 0x124u, 0x1F0u, 0x63u}) EXPECT_EQ(U8(kPlayer + off), 0u) << off;
  // The vitality stays at -16: without a round winner the knockout does not bring it back to zero.
  EXPECT_EQ(int16_t(U16(kPlayer + 0x2C)), -16);
}

TEST_F(FightFrameTest, StateTwentyIsNeverInterrupted) {
  PutU8(kPlayer + 0x03, 20);
  // The word is -1, already run out, yet state 20 must finish undisturbed. The second call shows
  // that the first has not stored something that would let a later check through.
  PutU16(kPlayer + 0x2C, 0xFFFF);
  const auto before = Snapshot();
  Call(addr::Player_CheckVitality);
  Call(addr::Player_CheckVitality);
  EXPECT_TRUE(Called().empty());
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(FightFrameTest, ASideThatHasWonTheRoundCommitsZeroInstead) {
  // Bit 0 of the result belongs to side 0 and bit 1 to side 1, so result 3 also holds side 0. The
  // sign is tested as well: 0x81 has bit 0 set but is negative, and the knockout goes ahead.
  const struct {
    uint8_t side, result;
    uint16_t pending;
    bool held;
  } cases[] = {{0, 1, 0, true}, {1, 2, 5, true}, {0, 3, 5, true}, {1, 1, 0, false}, {0, 0x81, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.side) << " " << int(c.result));
    // A knockout in an earlier case leaves +0x02 at 4, so the fighting routine and state 0 are
    // restored each time.
    PutU8(kPlayer + 0x02, 2);
    PutU8(kPlayer + 0x03, 0);
    PutU8(kPlayer + 0x381, c.side);
    PutU8(kOpponent + 0x381, uint8_t(1 - c.side));
    PutU8(kRam + 0x584, c.result);
    PutU16(kPlayer + 0x2C, 0xFFFE);
    PutU16(kPlayer + 0x78, c.pending);
    PutU16(kPlayer + 0x7A, 0x0C0D);
    Call(addr::Player_HandleKnockout);
    if (c.held) {
      EXPECT_EQ(U8(kPlayer + 0x02), 2u);
      // The -2 is raised to 0 and the player enters the hit state, which keeps a round winner in
      // the fight. Pending damage is dropped without being subtracted, but its push is still made.
      EXPECT_EQ(U16(kPlayer + 0x2C), 0u);
      EXPECT_EQ(U8(kPlayer + 0x03), 14u);
      EXPECT_EQ(U16(kPlayer + 0x78), 0u);
      const auto pushes = CallsTo(addr::TaskQueue_Push);
      ASSERT_EQ(pushes.size(), c.pending ? 1u : 0u);
      if (c.pending) {
        EXPECT_EQ(pushes[0].d[0] & 0xFFFF, 0x0C0Du);       // the player's own word
        EXPECT_EQ(pushes[0].d[1], uint32_t(1 - c.side));   // the opponent's side index
      }
    } else {
      EXPECT_EQ(U8(kPlayer + 0x02), 4u);
    }
  }
}

TEST_F(FightFrameTest, TheHitStateMarksTheFreezeBackReactions) {
  // Reactions 22 and 32 set the mark at +0x1BF and 24 and 0 do not; a nonzero +0x123 suppresses it
  // even for 22.
  const struct {
    uint8_t reaction, no_freeze_back, mark;
  } cases[] = {{22, 0, 1}, {32, 0, 1}, {22, 1, 0}, {24, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.reaction) << int(c.no_freeze_back));
    PutU8(kPlayer + 0x55, c.reaction);
    PutU8(kPlayer + 0x123, c.no_freeze_back);
    // A 7 is neither result, so the routine has to write the mark in both directions and cannot
    // merely leave it.
    PutU8(kPlayer + 0x1BF, 7);
    PutU8(kPlayer + 0x49, 1);
    PutBytes(kPlayer + 0x03, {2, 4, 6});
    Call(addr::Player_EnterState14);
    EXPECT_EQ(U8(kPlayer + 0x1BF), c.mark);
    EXPECT_EQ(U8(kPlayer + 0x03), 14u);
    EXPECT_EQ(U8(kPlayer + 0x04), 0u);
    EXPECT_EQ(U8(kPlayer + 0x05), 0u);
    EXPECT_EQ(U8(kPlayer + 0x49), 0u);
    // The highest reaction used, 32, gives offset 64, entry 16, still within the 20 entries the
    // fixture fills.
    const uint32_t routine = kHitRoutine + 2u * c.reaction;
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_UpdateEffect14C, routine}));
  }
}

TEST_F(FightFrameTest, AFightFrameOfBothSidesRunTwiceFromTheSameMemoryEndsTheSame) {
  // Side 1 takes a hit with pending damage, side 2 stands; both run their frame, side 1 first.
  PutU16(kPlayer + 0x2C, 60);
  PutU16(kPlayer + 0x78, 7);
  PutU8(kPlayer + 0x4B, 6);
  PutU16(kOpponent + 0x7A, 0x0102);
  ExpectSameTwice(kRam, 0x1000, [this] {
    for (uint32_t player : {kPlayer, kOpponent}) {
      // A6 selects the player whose frame runs, so it must be set before each call.
      arc().SetA(6, player);
      Call(addr::Player_RunFightFrame);
    }
  });
  EXPECT_EQ(U16(kPlayer + 0x2C), 53u);
  EXPECT_EQ(U8(kPlayer + 0x03), 14u);
}

}  // namespace
