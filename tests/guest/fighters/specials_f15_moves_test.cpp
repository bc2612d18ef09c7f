// File F15's rush and super move: the rush's frame routine with its follow-up detector, the steps loaded by
// strength, step and rule set, the distance marks and the ground check, the follow-up that restarts the
// rush, the recovery and its hit count, the trail's rhythm, and the super move's bursts and glides with
// their limits by rule set.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing {
namespace specials_f15_moves_test {

namespace addr = guest::addr;

// The cases drive guest routines by writing the player's fields and calling one routine at a time.
// Two inputs are left to a case: moved_, the x step the stubbed move makes, and airborne_, the
// answer of the landing check. The record of stubbed calls covers the latest Call alone, so a case
// must inspect it before making the next one.
class F15Moves : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::F15_FollowUpCmdRun, addr::Player_ResetByFrameFlag, addr::Player_ResetMoveFields});
    // Cases change airborne_ after SetUp, so the answer has to follow the member and not the 0 it
    // holds here.
    Answer(addr::Player_CheckAirborneLanding, airborne_);
    // The move: the x word changes by what a case moves the player.
    Stub(addr::CurObj_AccelerateAndMove,
         [this](vela::PPCContext&, uint8_t*) { SetP16(0x08, uint16_t(P16(0x08) + moved_)); });
  }
  // Non-zero makes the rush's ground check reset the move; 0 lets the frame go on to the trail.
  int32_t airborne_ = 0;
  // Signed, so that a case can push the player back. The sum is cut to 16 bits, as the x word is:
  // adding -5 to an x of 0 leaves 0xFFFB.
  int16_t moved_ = 0;
};

// The detector must not miss input while the player is frozen, so it is expected first in both
// frames, while the state's own handler is held back until byte 0x47 has run out.
TEST_F(F15Moves, RushFrameStepsTheFollowUpDetectorEvenInAHitPause) {
  const uint32_t handler = Handler(0);
  // State bytes count in twos: a 2 in byte 0x04 selects entry 1, four bytes into the table. Entry
  // 0 holds a different handler, so a wrong index shows up in the record.
  PutTable(0x83A31690, {Handler(1), handler});
  SetP8(0x04, 2);
  // One frame of pause: the first call takes the byte from 1 to 0 and still skips the handler, and
  // the second call finds 0 and runs it.
  SetP8(0x47, 1);
  Call(addr::F15_ChainRush_Frame);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::F15_FollowUpCmdRun});
  EXPECT_EQ(P8(0x47), 0);
  Call(addr::F15_ChainRush_Frame);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F15_FollowUpCmdRun, handler}));
}

TEST_F(F15Moves, RushStartsItsAnimationAndWaitsForTheWindUp) {
  SetP8(0x93, 4);
  SetP16(0x3E, 5);
  SetP16(0x42, 5);
  // Bytes 0xAE and 0xAF add up over a chain of follow-ups, so a fresh rush has to clear what an
  // earlier one left; the 9s make that visible.
  SetP8(0xAE, 9);
  SetP8(0xAF, 9);
  Call(addr::F15_RushStart);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P16(0x3E), 0);
  EXPECT_EQ(P16(0x42), 0);
  EXPECT_EQ(P8(0x99), 5);
  EXPECT_EQ(P8(0x9A), 8);
  EXPECT_EQ(P8(0xAE), 0);
  EXPECT_EQ(P8(0xAF), 0);
  // The sub-index is half the strength byte, here 4 / 2 = 2. A follow-up adds byte 0xAE to it,
  // which is 0 at the start.
  ExpectAnimation(0x52, 2);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x0174009Eu);
  Stub(addr::F15_RushLoadStep);
  // The word at 0x14 covers two bytes: 0x14 high and the cue byte 0x15 low. With 0x0100 the cue
  // byte is 0, so the wind-up goes on and the state stays at 2.
  SetP16(0x14, 0x0100);
  Call(addr::F15_ChainRush_Launch);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(P8(0x04), 2);
  SetP16(0x14, 0x0005);  // a cue, but the high byte clear
  // A stale step byte of 6 must go back to 0, or the next state would enter its sequence in the
  // middle.
  SetP8(0x05, 6);
  Call(addr::F15_ChainRush_Launch);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x05), 0);
  // The step number travels in the low byte of D0, so the rest of the register is masked off. A
  // fresh rush loads step 0.
  EXPECT_EQ(Only(addr::F15_RushLoadStep).d[0] & 0xFF, 0u);
}

// A row is found by strength first and step second. Strength bytes run 0, 2, 4 and there are four
// steps, so velocities take 16 bytes per strength and marks 32.
TEST_F(F15Moves, StepsComeFromTheTablesOfTheRuleSetByStrengthAndStep) {
  for (bool rules : {false, true}) {
    // The table for the second rule set follows the first directly: three strengths of 16 bytes
    // make 0x30 for velocities, and three of 32 bytes make 0x60 for marks.
    const uint32_t velocities = rules ? 0x83A313C0 : 0x83A31390, marks = rules ? 0x83A31330 : 0x83A312D0;
    PutU16(velocities + 8 * 2 + 4 * 1, 0x0600);
    PutU16(velocities + 8 * 2 + 4 * 1 + 2, 0x0020);
    // The marks are 10, 20, 30 and 40, plus 1 for the second rule set, so a mark read from the
    // wrong table is off by one and a wrong position is off by ten.
    for (uint32_t i = 0; i < 4; ++i) PutU16(marks + 16 * 2 + 8 * 1 + 2 * i, uint16_t(10 * (i + 1) + rules));
    PutU8(kRuleSet, rules ? 1 : 0);
    // Facing 1 keeps the table's signs and facing 0 negates velocity and acceleration: 0x0600
    // becomes 0xFA00 and 0x0020 becomes 0xFFE0. The marks stay positive, because distance is
    // counted forward.
    for (uint8_t facing : {1, 0}) {
      SetP8(0x93, 2);
      SetP8(0x12, facing);
      // Marks are measured from the start of their step, so loading a step has to drop the old
      // distance of 77.
      SetP16(0xA4, 77);
      arc().SetDL(0, 0xFF01);  // only the low byte counts
      Call(addr::F15_RushLoadStep);
      EXPECT_EQ(P16(0x3C), facing ? 0x0600 : 0xFA00) << rules;
      EXPECT_EQ(P16(0x40), facing ? 0x0020 : 0xFFE0) << rules;
      EXPECT_EQ(P16(0xA6), 10 + rules);
      EXPECT_EQ(P16(0xA8), 20 + rules);
      EXPECT_EQ(P16(0xAA), 30 + rules);
      EXPECT_EQ(P16(0xAC), 40 + rules);
      EXPECT_EQ(P16(0xA4), 0);
    }
  }
}

// The rush adds to word 0xA4 and the super move to word 0xB2, but both count the x change of one
// move, negated when the facing is 0.
TEST_F(F15Moves, DistanceCountsForwardInBothFacings) {
  // Facing 0 with a move of -5 counts +5, and facing 1 with -2 wraps to 0xFFFE. The x word is not
  // reset between cases, so the count has to come from the difference around the move and not from
  // the position.
  for (auto [facing, moved, counted] : {std::tuple{1, 5, 5}, {0, -5, 5}, {1, -2, 0xFFFE}}) {
    SetP8(0x12, uint8_t(facing));
    SetP16(0xA4, 0);
    SetP16(0xB2, 0);
    moved_ = int16_t(moved);
    Call(addr::F15_RushMoveAndMeasure);
    EXPECT_EQ(P16(0xA4), counted);
    Call(addr::F15_SuperMoveAndMeasure);
    EXPECT_EQ(P16(0xB2), counted);
  }
}

TEST_F(F15Moves, MarksMoveTheStepOnAndTheGroundIsCheckedEveryFrame) {
  struct Mark {
    uint32_t routine, mark;
  };
  // These three stages share one pattern, each with its own mark word: move, compare, then on
  // reaching the mark clear the distance, advance the step byte by 2 and step the animation.
  for (const Mark& m : std::vector<Mark>{{addr::F15_RushRunToMark1, 0xA6},
                                         {addr::F15_ChainRush_Stage2, 0xA8},
                                         {addr::F15_RushRunToMark3Restart, 0xAA}}) {
    SetP8(0x12, 1);
    SetP16(m.mark, 10);
    // Starting at 6 with a mark of 10, the first move of 3 gives 9 and stays short, and the second
    // move of 1 gives exactly 10, which already counts as reached.
    SetP16(0xA4, 6);
    SetP8(0x05, 0);
    // The trail counter loses 1 per grounded frame. From 5 it stays above 0 through both calls, so
    // no trail object disturbs the counts below.
    SetP8(0x99, 5);
    moved_ = 3;
    Call(m.routine);
    EXPECT_EQ(P16(0xA4), 9);
    EXPECT_EQ(P8(0x05), 0);
    EXPECT_EQ(Count(addr::SpawnObjectType4D) + Count(addr::CurObj_StepAnimation), 0u);
    moved_ = 1;
    Call(m.routine);  // exactly at the mark
    EXPECT_EQ(P8(0x05), 2) << std::hex << m.routine;
    EXPECT_EQ(P16(0xA4), 0);
    EXPECT_EQ(P16(0x18), 1);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    // The ground check also runs in the frame that reaches the mark. F15_RushRunToMark3 and
    // F15_ChainRush_LastStage differ here and leave it out.
    EXPECT_EQ(Count(addr::Player_CheckAirborneLanding), 1u);
  }
  // Off the ground the move ends; on it the trail counts.
  airborne_ = 1;
  // The counter shows which way the check went: it stays at 3 when the move is reset and drops to
  // 2 when the trail routine runs.
  SetP8(0x99, 3);
  Call(addr::F15_RushGroundCheck);
  EXPECT_EQ(Count(addr::Player_ResetMoveFields), 1u);
  EXPECT_EQ(P8(0x99), 3);
  airborne_ = 0;
  Call(addr::F15_RushGroundCheck);
  EXPECT_EQ(P8(0x99), 2);
}

// A move against the facing pushes the distance below 0: as an unsigned word it passes any mark at once.
TEST_F(F15Moves, ADistancePushedBelowZeroPassesTheNextMark) {
  struct Mark {
    uint32_t routine, mark;
    uint16_t left;  // the distance word after the mark is passed
  };
  for (const Mark& m : std::vector<Mark>{{addr::F15_RushRunToMark1, 0xA6, 0},
                                         {addr::F15_ChainRush_Stage2, 0xA8, 0},
                                         {addr::F15_RushRunToMark3Restart, 0xAA, 0},
                                         {addr::F15_RushRunToMark3, 0xAA, 0xFFFD},
                                         {addr::F15_ChainRush_LastStage, 0xAC, 0xFFFD}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << m.routine);
    SetP8(0x12, 1);
    SetP16(m.mark, 10);
    // 2 - 5 is -3, stored as 0xFFFD. Read as 65533 it is beyond the mark of 10, so the step
    // advances.
    SetP16(0xA4, 2);
    SetP8(0x05, 0);
    moved_ = -5;
    Call(m.routine);
    EXPECT_EQ(P8(0x05), 2);
    // The first three routines clear the distance on passing, and the last two leave 0xFFFD
    // standing. Code that runs after those two must not expect a distance of 0.
    EXPECT_EQ(P16(0xA4), m.left);
  }
}

TEST_F(F15Moves, ThirdMarkWithoutRestartSkipsTheGroundCheckWhenReached) {
  SetP8(0x12, 1);
  SetP16(0xAA, 4);
  SetP16(0xA4, 3);
  moved_ = 1;
  Call(addr::F15_RushRunToMark3);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(P16(0xA4), 4);  // not cleared
  // The move is the sole call in this frame: no landing check and no trail once the mark is
  // reached.
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
  // From 0 the same move gives 1, short of the mark of 4, so this frame falls through to the
  // ground check.
  SetP16(0xA4, 0);
  Call(addr::F15_RushRunToMark3);
  EXPECT_EQ(Count(addr::Player_CheckAirborneLanding), 1u);
}

// A follow-up restarts the rush from its own fields: the requested strength replaces the old one,
// the next step is loaded and the step byte returns to 0.
TEST_F(F15Moves, FollowUpRestartsTheRushWithItsStrength) {
  Stub(addr::F15_RushLoadStep);
  Stub(addr::F15_RushRunToMark3);
  struct Taken {
    bool rules;
    uint32_t meter, pair;
  };
  SetP8(0x04, 4);
  // The state byte and bytes 0xAF and 0xAE are not reset between the two passes, so the totals
  // after the loop are those of two follow-ups in a row. The rule set changes the meter gain and
  // the sound pair.
  for (const Taken& t : std::vector<Taken>{{false, 6, 0x0174009E}, {true, 4, 0x0175009F}}) {
    PutU8(kRuleSet, t.rules ? 1 : 0);
    // Byte 0xA3 is the request and 0xA2 the strength it asks for, which lands in 0x93. The request
    // and byte 0xA0 are cleared when it is taken, so one request cannot restart the rush twice.
    SetP8(0xA3, 1);
    SetP8(0xA0, 8);
    SetP8(0xA2, 4);
    SetP8(0x05, 6);
    Call(addr::F15_RushRunToMark3OrFollowUp);
    EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], t.meter);
    EXPECT_EQ(P8(0x05), 0);
    EXPECT_EQ(P8(0xA0), 0);
    EXPECT_EQ(P8(0xA3), 0);
    EXPECT_EQ(P8(0x93), 4);
    // 0xAF is read after the call, so it must be raised before the step is loaded: the first
    // follow-up already loads the step after the opening one.
    EXPECT_EQ(Only(addr::F15_RushLoadStep).d[0] & 0xFF, P8(0xAF));
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], t.pair);
    ExpectAnimation(0x52, 2 + P8(0xAE));
  }
  // Each follow-up moves the state on by one entry, 4 to 6 to 8. With 0xAE at 6 the second
  // animation uses sub-index 2 + 6 = 8.
  EXPECT_EQ(P8(0x04), 8);
  EXPECT_EQ(P8(0xAF), 2);
  EXPECT_EQ(P8(0xAE), 6);
  // No request, or the fight flag set: the mark instead.
  Call(addr::F15_RushRunToMark3OrFollowUp);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::F15_RushRunToMark3});
  SetP8(0xA3, 1);
  // A standing request alone is not enough: with this byte set the routine runs to the mark as if
  // nothing had been asked for.
  PutU8(kRam + 0x584, 1);
  Call(addr::F15_RushRunToMark3OrFollowUp);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::F15_RushRunToMark3});
}

// The order of the tests matters: a cue hides the request, and without a cue the request is taken
// even on a frame whose top bit would end the move.
TEST_F(F15Moves, RecoveryTakesAFollowUpOnlyOnAFrameWithoutACue) {
  Stub(addr::F15_RushFollowUp);
  SetP8(0xA3, 1);
  SetP16(0x14, 0x0003);
  Call(addr::F15_RushRecover);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  // The top bit marks the last frame. The cue byte is still 3, so the request is passed over and
  // the move ends.
  SetP16(0x14, 0x8003);
  Call(addr::F15_RushRecover);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
  SetP16(0x14, 0x8000);
  Call(addr::F15_RushRecover);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::F15_RushFollowUp});
}

TEST_F(F15Moves, LastMarkLoadsTheHitCountByStrengthAndVersion) {
  // Each byte is its index plus one, so the loaded value names its entry: the expected 7 is entry
  // 6, picked by strength 4 with byte 0x3B6 at 1.
  PutBytes(0x83A31490, {1, 2, 3, 4, 5, 6, 7, 8});
  SetP8(0x12, 1);
  SetP16(0xAC, 5);
  SetP16(0xA4, 0);
  // The distance goes from 0 to 2, short of 5, and the later move of 3 brings it to exactly 5.
  moved_ = 2;
  Call(addr::F15_ChainRush_LastStage);
  EXPECT_EQ(Count(addr::Player_CheckAirborneLanding), 1u);
  EXPECT_EQ(P8(0x05), 0);
  SetP8(0x93, 4);
  SetP8(0x3B6, 1);
  moved_ = 3;
  Call(addr::F15_ChainRush_LastStage);
  EXPECT_EQ(P8(0x05), 2);
  EXPECT_EQ(P8(0x1A), 7);
  // The last stage keeps its distance, unlike the stages that clear it for a following mark.
  EXPECT_EQ(P16(0xA4), 5);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Count(addr::SpawnObjectType4D) + Count(addr::Player_CheckAirborneLanding), 0u);
  // The count runs down on cue frames only.
  SetP8(0x1A, 2);
  SetP8(0x15, 0);
  Call(addr::F15_CountCuesThenEnd);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  SetP8(0x15, 4);
  Call(addr::F15_CountCuesThenEnd);
  EXPECT_EQ(P8(0x1A), 1);
  // The cue is cleared once counted. Otherwise it would be counted again in the next frame while
  // the animation still stood on it.
  EXPECT_EQ(P8(0x15), 0);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  SetP8(0x15, 4);
  Call(addr::F15_CountCuesThenEnd);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
}

// From a counter of 5, five calls bring it to 0 and the sixth spawns and reloads it, so objects
// come at calls 6, 12 and 18.
TEST_F(F15Moves, TrailComesEverySixthCallWithItsParameterInTurn) {
  SetP8(0x99, 5);
  SetP8(0x9A, 8);
  std::vector<uint32_t> spawned;
  for (int call = 1; call <= 18; ++call) {
    // D2 is filled with ones first, so a parameter written to just part of the register would show
    // leftover bits in the recorded value.
    arc().SetDL(2, 0xFFFFFFFFu);
    Call(addr::F15_SpawnTrail);
    for (const auto& c : CallsTo(addr::SpawnObjectType4D)) spawned.push_back(c.d[2]);
    if (call % 6 != 0) EXPECT_EQ(Count(addr::SpawnObjectType4D), 0u) << call;
  }
  EXPECT_EQ(spawned, (std::vector<uint32_t>{8, 6, 8}));
  SetP8(0x99, 0);
  // The parameter alternates between 8 and 6. A value outside the pair, here 3, leads back to 8,
  // so the rhythm recovers by itself.
  SetP8(0x9A, 3);
  Call(addr::F15_SpawnTrail);
  EXPECT_EQ(P8(0x9A), 8);
}

TEST_F(F15Moves, SuperBeginsItsPresentationAndWaitsForTheCue) {
  SetP16(0x3E, 9);
  Call(addr::F15_SuperRush_Begin);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x62), 6);
  EXPECT_EQ(P8(0x70), 8);
  EXPECT_EQ(P16(0x3E), 0);
  EXPECT_EQ(P8(0x99), 5);
  EXPECT_EQ(P8(0x9A), 8);
  EXPECT_EQ(P8(0x1FA), 1);
  ExpectAnimation(0x54, 0);
  // The super move's start has to come last, after the player's fields and the animation are in
  // place.
  EXPECT_EQ(Calls().back().target, addr::Player_StartSuperMove);
  // The cue works the other way round from the rush: a non-zero byte keeps the routine waiting,
  // and 0 launches the dash.
  SetP8(0x15, 2);
  Call(addr::F15_SuperRush_WaitCue);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  SetP8(0x15, 0);
  SetP8(0x12, 0);
  SetP16(0xB2, 4);
  Call(addr::F15_SuperRush_WaitCue);
  EXPECT_EQ(P8(0x04), 4);
  // With facing 0 the launch values are negated: 0x0380 becomes 0xFC80 and 0x0018 becomes 0xFFE8.
  EXPECT_EQ(P16(0x3C), 0xFC80);
  EXPECT_EQ(P16(0x40), 0xFFE8);
  EXPECT_EQ(P16(0xB2), 0);
  PutU8(kRuleSet, 1);
  SetP8(0x12, 1);
  Call(addr::F15_SuperLaunchDash);
  EXPECT_EQ(P16(0x3C), 0x04C0);
}

// One row per stage. The limits are distances in word 0xB2, one per rule set. A dash stage starts
// a new burst with its own sound pair and animation variant; the other stages glide on.
struct Burst {
  uint32_t routine;
  uint8_t limit, rules_limit;
  bool dash;
  uint32_t pair;
  uint8_t variant;
  // Set for the closing stage, which also loads a cue count of 6 into byte 0x1A.
  bool last;
};

TEST_F(F15Moves, BurstsAndGlidesEndAtTheirLimitsByRuleSet) {
  for (const Burst& b : std::vector<Burst>{{addr::F15_SuperDashHit1, 8, 9, true, 0x0174009E, 1, false},
                                           {addr::F15_SuperRush_Glide1, 22, 27, false, 0, 0, false},
                                           {addr::F15_SuperDashHit2, 16, 20, true, 0x0174009E, 2, false},
                                           {addr::F15_SuperRush_Dash3, 8, 9, true, 0x0174009E, 3, false},
                                           {addr::F15_SuperDashBrake2, 22, 24, false, 0, 0, false},
                                           {addr::F15_SuperDashHit4, 16, 20, true, 0x0175009F, 4, false},
                                           {addr::F15_SuperRush_Glide4, 16, 20, false, 0, 0, false},
                                           {addr::F15_SuperDashFinish, 16, 20, false, 0, 0, true}}) {
    for (bool rules : {false, true}) {
      PutU8(kRuleSet, rules ? 1 : 0);
      const uint8_t limit = rules ? b.rules_limit : b.limit;
      SetP8(0x12, 1);
      SetP8(0x04, 6);
      SetP8(0x1A, 0);
      SetP8(0x99, 4);
      // Two below the limit, so the first move of 1 stays short and the second lands exactly on
      // it. For a limit of 8 the distance goes 6, 7, 8.
      SetP16(0xB2, uint16_t(limit - 2));
      moved_ = 1;
      Call(b.routine);
      EXPECT_EQ(P8(0x04), 6) << std::hex << b.routine << rules;
      EXPECT_EQ(P8(0x99), 3);  // the trail below the limit
      Call(b.routine);
      EXPECT_EQ(P8(0x04), 8) << std::hex << b.routine << rules;
      EXPECT_EQ(P16(0xB2), 0);
      if (b.dash) {
        EXPECT_EQ(P8(0x99), 3);  // a new burst spawns nothing
        EXPECT_EQ(P16(0x3C), rules ? 0x04C0 : 0x0380);
        EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], b.pair);
        const auto started = Only(addr::Player_SetAnimation);
        EXPECT_EQ(started.d[1] & 0xFFFF, 0x54u);  // D1.w: the sound pair's high half stays
        EXPECT_EQ(started.d[0], b.variant);
      } else {
        EXPECT_EQ(P8(0x99), 2);  // a glide runs the trail in its last frame too
        EXPECT_EQ(P16(0x18), 1);
        EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
        EXPECT_EQ(P8(0x1A), b.last ? 6 : 0);
      }
    }
  }
}

TEST_F(F15Moves, SubSequencesRunByTheSubSubState) {
  for (auto [routine, table] : {std::pair{addr::F15_SubSequenceRunB, 0x83A31640u},
                                {addr::F15_SubSequenceRunD, 0x83A31674u}}) {
    const uint32_t handler = Handler(3);
    // A step byte of 6 is entry 3, at 3 * 4 = 12 bytes into the table.
    PutU32(table + 12, handler);
    SetP8(0x05, 6);
    // With D0 cleared, the index can only come from byte 0x05 and not from a value left in the
    // register.
    arc().SetDL(0, 0);
    Call(routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{handler});
  }
  Call(addr::F15_EndMove);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetMoveFields});
}

}  // namespace specials_f15_moves_test
}  // namespace pugil::testing
