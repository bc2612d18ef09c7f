// File F16's special moves: the runner by move number and the sequencers (held by the hit pause or not),
// the leap and rising leap from their motion tables to the landing, the hop flights and launches, the flash
// wait, the flurry's stages of presses, the projectile and the pose.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f16_moves_test {

namespace addr = guest::addr;

// Each test plants the player's state bytes, runs one routine with Call and checks the bytes, the
// motion words and the calls recorded. The call lists hold only what the latest Call made, so a
// test can run several frames in a row and compare each list on its own. The byte at 0x04 is the
// step of the move: it goes up in twos, because the sequencers halve it to index their handler
// tables.
class F16Moves : public SpecialsTest {
 protected:
  // The base set-up must come first, since the stubs and the answer are added on top of it. Facing
  // is set to 1 here, so a test that leaves 0x12 alone expects its motion words without a change
  // of sign.
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::AnimationStep_Call, addr::Player_ResetMoveFields, addr::CurObj_StartFrame,
             addr::Player_PickTableByRulesF, addr::Player_PickTableFixedF});
    Answer(addr::Player_CheckAirborneLanding, airborne_, Reply::Register);
    SetP8(0x12, 1);
  }
  // Only the low word of D1 and the low byte of D0 are compared, so whatever the routine leaves in
  // the upper bits does not matter. The ASSERT stops this helper before it indexes an empty list,
  // but the calling test still goes on.
  void ExpectStarted(uint32_t animation, uint32_t sub_index) const {
    const auto started = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].d[1] & 0xFFFF, animation);
    EXPECT_EQ(started[0].d[0] & 0xFF, sub_index);
  }
  // The object sound pairs played, in order.
  std::vector<uint32_t> Pairs() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SoundCmd_PlayObjectSound)) out.push_back(c.d[1]);
    return out;
  }
  // A motion table: three records of four words, by strength 0, 2, 4.
  void PutMotionTable(uint32_t table) {
    // Every word differs, so a wrong record or a wrong column shows up in the result. Strength 2
    // reads the record at table + 8, which holds 0x200, 0x201, 0x202, 0x203.
    for (uint32_t s = 0; s < 3; ++s) {
      for (uint32_t w = 0; w < 4; ++w) PutU16(table + 8 * s + 2 * w, uint16_t(0x100 * (s + 1) + w));
    }
  }
  // The stubbed landing check answers with the value this has at the time of the call, so a test
  // may change it between frames.
  int32_t airborne_ = 0;
};

// The state byte is even and selects entry value / 2: 8 at 0x90 gives Handler(4), 6 at 0x04 gives
// Handler(3). The runner reads 0x90 and the pose sequencer 0x05, while the others read 0x04. The
// pause byte 0x47 must neither block the handler nor be counted down here.
TEST_F(F16Moves, RunnerAndPlainSequencersCallTheirTablesEntry) {
  struct Case {
    uint32_t routine, table, byte;
    uint8_t value;
  };
  for (const Case& c : {Case{addr::F16_SpecialMoveRun, 0x83A319C0, 0x90, 8}, Case{addr::F16_SequenceRunA, 0x83A31804, 0x04, 4},
                        Case{addr::F16_SequenceRunB, 0x83A31810, 0x04, 2}, Case{addr::F16_SequenceRunD, 0x83A318A0, 0x04, 6},
                        Case{addr::F16_SequenceStep, 0x83A31898, 0x04, 2},
                        Case{addr::F16_PoseSequence_Step, 0x83A31850, 0x05, 4}}) {
    PutTable(c.table, {Handler(0), Handler(1), Handler(2), Handler(3), Handler(4)});
    SetP8(c.byte, c.value);
    SetP8(0x47, 3);  // no hit pause of their own
    arc().SetDL(0, 0);
    Call(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(c.value / 2u)}) << std::hex << c.routine;
    EXPECT_EQ(P8(0x47), 3);
  }
}

TEST_F(F16Moves, PausedSequencersHoldTheMoveForTheWholeHitPause) {
  // With a pause of 2 the first call counts down to 1 and the second to 0, both without a handler.
  // Only the third call, which finds 0 already there, runs entry 4 / 2 = 2.
  for (auto [routine, table] : {std::pair{addr::F16_SequenceRunC, 0x83A3181Cu}, {addr::F16_SequenceRunE, 0x83A318B0u},
                                {addr::F16_SequenceRunF, 0x83A318D8u}, {addr::F16_SequenceRunG, 0x83A318F0u}}) {
    PutTable(table, {Handler(0), Handler(1), Handler(2)});
    SetP8(0x04, 4);
    SetP8(0x47, 2);
    arc().SetDL(0, 0);
    Call(routine);
    EXPECT_TRUE(Called().empty());
    Call(routine);  // the frame on which it reaches 0 is held too
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(P8(0x47), 0);
    Call(routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(2)});
  }
}

TEST_F(F16Moves, StopClearingSequencerEndsThePauseOnlyWithTheVitalityCommittedAndNoHitFlagged) {
  PutTable(0x83A31844, {Handler(0), Handler(1), Handler(2)});
  struct Case {
    uint16_t vitality, committed;
    uint8_t flagged, pause_after;
  };
  // The first case meets both conditions and the pause drops from 5 straight to 0. The other two
  // break one condition each, and there the pause stays at 5: this sequencer does not count it
  // down either.
  for (const Case& c : {Case{50, 50, 0, 0}, Case{50, 49, 0, 5}, Case{50, 50, 1, 5}}) {
    SetP16(0x2C, c.vitality);
    SetP16(0x2E, c.committed);
    SetP8(0x49, c.flagged);
    SetP8(0x47, 5);
    SetP8(0x04, 2);
    arc().SetDL(0, 0);
    Call(addr::F16_StopClearingStep);
    EXPECT_EQ(P8(0x47), c.pause_after);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(1)});  // the handler runs in every case
  }
}

TEST_F(F16Moves, LeapStartsOnItsMotionRecordWithTheTakeOffSoundExceptAtStrengthZero) {
  PutMotionTable(0x83A31774);
  // Strength comes in steps of two and picks both the motion record and the animation's sub-index
  // as strength / 2.
  for (uint8_t strength : {0, 2, 4}) {
    for (uint8_t facing : {1, 0}) {
      SetP8(0x95, strength);
      SetP8(0x12, facing);
      SetP8(0x04, 0);
      Call(addr::F16_Move0_Launch);
      const int16_t row = int16_t(0x100 * (strength / 2 + 1));
      const int16_t sign = facing ? 1 : -1;
      // Facing 0 negates the first two words and leaves the last two alone. Strength 4 facing 0
      // therefore gives -0x300, -0x301, 0x302, 0x303.
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * row), int16_t(sign * (row + 1)), int16_t(row + 2),
                                               int16_t(row + 3)}));
      EXPECT_EQ(P8(0x04), 2);
      EXPECT_EQ(P8(0x181), 1);
      ExpectStarted(0x50, strength / 2u);
      EXPECT_EQ(Pairs(), strength == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{0x01BD01BCu});
    }
  }
}

// One call does two steps here. The launch sets the step to 8 and runs the recovery at once, which
// sees the last-frame bit 0x8000 and moves on to 10. With the stick word at 0 the recovery takes
// sub-index 3.
TEST_F(F16Moves, LeapOfStrengthZeroGoesStraightToItsRecoveryWithTheLandingSound) {
  SetP8(0x95, 0);
  SetP8(0x04, 2);
  SetP16(0x14, 0x8000);  // the recovery sees the last frame at once
  SetP16(0x3A4, 0);
  Call(addr::F16_LeapLaunch);
  EXPECT_EQ(Pairs(), std::vector<uint32_t>{0x01BF01BEu});
  EXPECT_EQ(P8(0x04), 10);  // 8, then the recovery's step on
  ExpectStarted(0x50, 3);
}

TEST_F(F16Moves, LeapSecondLaunchComesOnACueFrame) {
  PutMotionTable(0x83A3182C);
  SetP8(0x95, 2);
  SetP8(0x04, 2);
  // Without a cue the launch only steps the animation and the step byte stays at 2. The next call
  // has cue 1 and launches from the second record, its first two words negated for facing 0.
  SetP16(0x14, 0);
  Call(addr::F16_LeapLaunch);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  SetP16(0x14, 0x0001);
  SetP8(0x12, 0);
  Call(addr::F16_LeapLaunch);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x181), 1);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x200, -0x201, 0x202, 0x203}));
}

TEST_F(F16Moves, LeapLandsOnlyWhileFalling) {
  // The landing answer is yes from the start, yet the first two calls do not land: with 0x3E at 0
  // the routine does not even ask.
  landed_ = 1;
  SetP8(0x04, 4);
  SetP16(0x3E, 0);
  SetP16(0x14, 0x0080);  // a cue with bit 7: the frame is held
  Call(addr::F16_LeapAir);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
  SetP16(0x14, 0x0001);
  Call(addr::F16_LeapAir);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  // As a signed word this is -0x100, which counts as falling, so the landing test is now made and
  // succeeds.
  SetP16(0x3E, 0xFF00);
  SetP8(0x181, 1);
  // A value other than 1, so that the check below proves that the landing rewrote the word.
  SetP16(0x18, 7);
  Call(addr::F16_LeapAir);
  EXPECT_EQ(P8(0x04), 10);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Pairs(), std::vector<uint32_t>{0x01BF01BEu});
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
}

TEST_F(F16Moves, LeapRecoveryPicksItsVariantByTheDownBit) {
  SetP16(0x14, 0x0001);
  Call(addr::F16_LeapRecover);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  // The stick value 4 is the down bit. It selects sub-index 4, and a clear bit selects 3; in both
  // cases the step goes from 8 to 10.
  for (uint16_t stick : {0, 4}) {
    SetP8(0x04, 8);
    SetP16(0x14, 0x8000);
    SetP16(0x3A4, stick);
    Call(addr::F16_LeapRecover);
    EXPECT_EQ(P8(0x04), 10);
    ExpectStarted(0x50, stick ? 4 : 3);
  }
}

// The rising leap takes its strength from 0xAE, not from 0x95 as the other leap does, and its
// take-off reads the cue the other way round: a cue other than zero keeps it waiting, and zero
// lets it go. Strength 4 gives sub-index 2 and the third motion record, 0x300 to 0x303, with no
// sign change at facing 1.
TEST_F(F16Moves, RisingLeapTakesOffOnTheFirstFrameWithoutACueAndChangesItsGravityOnce) {
  PutMotionTable(0x83A3175C);
  SetP8(0xAE, 4);
  SetP8(0xB1, 9);
  Call(addr::F16_RisingLeapStart);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0xB1), 0);
  EXPECT_EQ(P8(0x62), 10);
  ExpectStarted(0x54, 2);
  SetP16(0x14, 0x0003);
  Call(addr::F16_Move6_TakeOff);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  SetP16(0x14, 0);
  Call(addr::F16_Move6_TakeOff);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x181), 1);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x300, 0x301, 0x302, 0x303}));
  // In the air: cue frames hold the animation, the first one changes the gravity.
  SetP16(0x14, 0x0001);
  Call(addr::F16_Move6_Flight);
  EXPECT_EQ(P16(0x42), 0x60);
  EXPECT_EQ(P8(0xB1), 1);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
  // A marker value: 0xB1 is already 1, so a second cue frame must leave the gravity word as it
  // finds it. If the latch were ignored, 0x60 would be written again.
  SetP16(0x42, 0x33);
  Call(addr::F16_Move6_Flight);
  EXPECT_EQ(P16(0x42), 0x33);
  SetP16(0x14, 0);
  Call(addr::F16_Move6_Flight);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  // The landing is tested last, with a small negative speed of -0x10, to show that any falling
  // speed tried here is enough and not just a large one.
  landed_ = 1;
  SetP16(0x3E, 0xFFF0);
  Call(addr::F16_Move6_Flight);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P16(0x18), 1);
}

TEST_F(F16Moves, HopFlightsLandIntoTheirVariantOrTheNextFrame) {
  struct Case {
    uint32_t routine;
    uint8_t variant;
    bool object_sound;
    uint32_t step;
  };
  // The four routines share one flow and differ in the sub-index they start, in the landing sound
  // and in the routine that steps their animation. Only the last plays the object sound pair; the
  // others play the strength sound with 1 in D0.
  for (const Case& c : {Case{addr::F16_HopLand56A, 1, false, addr::CurObj_StepAnimation},
                        Case{addr::F16_HopLand56B, 2, false, addr::AnimationStep_Call},
                        Case{addr::F16_LeapFlight_Sub3, 3, false, addr::CurObj_StepAnimation},
                        Case{addr::F16_LeapFlight_Sub4, 4, true, addr::CurObj_StepAnimation}}) {
    // With the byte at 0x496 set, landing starts animation 0x56 at the routine's own variant and
    // leaves 0x18 at 5. With it clear no animation is started: 0x18 becomes 1 and the current
    // animation is stepped once.
    for (uint8_t flag : {1, 0}) {
      PutU8(kRam + 0x496, flag);
      landed_ = 1;
      SetP16(0x3E, 0xFF00);
      SetP8(0x04, 4);
      SetP8(0x181, 1);
      SetP16(0x18, 5);
      Call(c.routine);
      EXPECT_EQ(P8(0x04), 6);
      EXPECT_EQ(P8(0x181), 0);
      if (c.object_sound) {
        EXPECT_EQ(Pairs(), std::vector<uint32_t>{0x01BF01BEu});
      } else {
        EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], 1u);
      }
      if (flag != 0) {
        ExpectStarted(0x56, c.variant);
        EXPECT_EQ(P16(0x18), 5);
      } else {
        EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
        EXPECT_EQ(P16(0x18), 1);
        EXPECT_EQ(Count(c.step), 1u);
      }
    }
    // The speed is still 0xFF00 from the loop, so the landing test is made and now fails. Cue bit
    // 7 then holds the frame, which is why no step follows in the call list.
    landed_ = 0;
    SetP16(0x14, 0x0080);
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}));
    SetP16(0x14, 0x0001);
    SetP16(0x3E, 0x0100);  // rising: no landing test
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, c.step}));
  }
}

TEST_F(F16Moves, HopLaunchesThrowThePlayerUpOnTheirCueFrame) {
  struct Case {
    uint32_t routine;
    std::vector<int16_t> motion;
    bool second;
  };
  // These launches are expected to give fixed motion words, with no table planted for them. The
  // first two are negative because the case runs at facing 0.
  for (const Case& c : {Case{addr::F16_LeapLaunch_A, {-0x500, -0x12, 0x400, 0xA0}, false},
                        Case{addr::F16_LeapLaunch_B, {-0x600, -0x10, 0x300, 0xA0}, true}}) {
    SetP8(0x12, 0);
    SetP8(0x04, 2);
    SetP16(0x14, 0);
    Call(c.routine);
    // While it waits for its cue, the second launch steps the animation twice in a frame, through
    // two different routines; the first launch steps it once.
    const std::vector<uint32_t> steps = c.second
                                            ? std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::AnimationStep_Call}
                                            : std::vector<uint32_t>{addr::CurObj_StepAnimation};
    EXPECT_EQ(Called(), steps);
    EXPECT_EQ(P8(0x04), 2);
    SetP16(0x14, 0x0002);
    Call(c.routine);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(Pairs(), c.second ? std::vector<uint32_t>{0x01BD01BCu} : std::vector<uint32_t>{});
  }
}

// As long as 0x2AD is not zero nothing changes, not even 0x1FA. On the first call that finds it at
// zero, the step goes from 2 to 4, 0x1FA is cleared and 0x2B5 is set.
TEST_F(F16Moves, FlashWaitAdvancesOnTheFirstFrameWithTheFlashOver) {
  SetP8(0x2AD, 1);
  SetP8(0x04, 2);
  SetP8(0x1FA, 1);
  Call(addr::F16_AwaitFlashEnd);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x1FA), 1);
  SetP8(0x2AD, 0);
  Call(addr::F16_AwaitFlashEnd);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x1FA), 0);
  EXPECT_EQ(P8(0x2B5), 1);
}

// The flurry on synthetic tables: quotas 2, 3, 1 for strength 2 (rule set clear), windows of 4, 2 cycles.
class F16Flurry : public F16Moves {
 protected:
  // The quota rows are four bytes long and the row for strength 2 lies at + 4. The window and
  // cycle tables hold one byte per strength, so strength 2 reads their second entry: 4 and 2. The
  // other quota table is filled with 5s so that reading the wrong one is noticed. The flurry is
  // started here, so every test begins in its running step.
  void SetUp() override {
    F16Moves::SetUp();
    PutBytes(0x83A31794 + 4, {2, 3, 1, 0});
    PutBytes(0x83A317A0 + 4, {5, 5, 5, 0});
    PutBytes(0x83A31790, {6, 4, 3});
    PutBytes(0x83A3178C, {1, 2, 3});
    // Frame offsets for the finish, indexed by the cue: cue 2 reads the word at byte offset 2,
    // which is 0x10.
    for (uint32_t i = 0; i < 4; ++i) PutU16(0x83A317AC + 2 * i, uint16_t(0x10 * i));
    SetP8(0x99, 2);
    Call(addr::F16_FlurryStart);
  }
  // One frame: a first-group button newly pressed or not, the cycle's last frame or not.
  void Frame(bool press, bool last) {
    SetP16(0x390, press ? 0x0010 : 0);
    SetP16(0x392, 0);
    SetP16(0x14, last ? 0x8000 : 0);
    Call(addr::F16_FlurryRun);
  }
};

// At stage 0 the sub-index is (0 x 8 + 2) / 2 = 1. The byte at 0x83A3876D then switches to the
// other quota table, and the quota at 0x9F changes from 2 to 5 while the row offset stays + 4.
TEST_F(F16Flurry, StartSetsTheCountersFromTheStrength) {
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(U32(kPlayer + 0xA4), 0x83A31794u + 4);
  EXPECT_EQ(P8(0x9F), 2);
  EXPECT_EQ(P8(0x9E), 4);
  EXPECT_EQ(P8(0x9C), 4);
  EXPECT_EQ(P8(0x9D), 2);
  EXPECT_EQ(P8(0xA0), 2);
  EXPECT_EQ(P8(0x9A), 0);
  ExpectStarted(0x4E, 1);
  PutU8(0x83A3876D, 1);
  Call(addr::F16_FlurryStart);
  EXPECT_EQ(U32(kPlayer + 0xA4), 0x83A317A0u + 4);
  EXPECT_EQ(P8(0x9F), 5);
}

TEST_F(F16Flurry, PressesCountOnlyWhileTheWindowIsOpenAndOnlyNewFirstGroupPresses) {
  // The first press counts and reloads the window to 4. The held button and the second-group press
  // do not count, so the window falls to 3 and then 2, and the empty frame takes it to 1. The next
  // press comes just in time: it brings the count to the quota of 2, and 0xA1 is set.
  Frame(true, false);
  EXPECT_EQ(P8(0x9B), 1);
  EXPECT_EQ(P8(0x9C), 4);
  SetP16(0x390, 0x0010);
  SetP16(0x392, 0x0010);  // held: not new
  Call(addr::F16_FlurryRun);
  SetP16(0x390, 0x0100);  // the second group never counts
  SetP16(0x392, 0);
  Call(addr::F16_FlurryRun);
  EXPECT_EQ(P8(0x9B), 1);
  EXPECT_EQ(P8(0x9C), 2);
  Frame(false, false);
  EXPECT_EQ(P8(0x9C), 1);
  Frame(true, false);  // the frame in which the window falls to 0 still counts, and reloads it
  EXPECT_EQ(P8(0x9B), 2);
  EXPECT_EQ(P8(0xA1), 1);
  EXPECT_EQ(P8(0x9C), 4);
  Frame(true, false);  // the quota reached: counting stops
  EXPECT_EQ(P8(0x9B), 2);
}

TEST_F(F16Flurry, AStageWithItsQuotaPlaysAllItsCyclesThenTheNextStageStarts) {
  Frame(true, false);
  Frame(true, true);  // quota reached on the first cycle's end: one cycle is left
  EXPECT_EQ(P8(0x9D), 1);
  EXPECT_EQ(Pairs(), std::vector<uint32_t>{0x01B901B8u});
  // The last cycle ends with the quota met, so stage 1 starts: its quota 3 is loaded, the press
  // count and 0xA1 are cleared, and the window and cycles go back to 4 and 2.
  Frame(false, true);
  EXPECT_EQ(P8(0x9A), 1);
  EXPECT_EQ(P8(0x9F), 3);
  EXPECT_EQ(P8(0x9B), 0);
  EXPECT_EQ(P8(0xA1), 0);
  EXPECT_EQ(P8(0x9C), 4);
  EXPECT_EQ(P8(0x9D), 2);
  ExpectStarted(0x4E, 5);  // (1 x 8 + 2) / 2
}

TEST_F(F16Flurry, AStageWithoutItsQuotaIsExtendedWhileTheWindowIsOpenThenFinishes) {
  // No button is pressed, so the window falls by one on every frame: 3, 2, 1, 0. The two cycles
  // are used up on the second frame, but since the window is still at 2 a further cycle is granted
  // instead of the finish.
  Frame(false, true);
  Frame(false, true);  // cycles run out with the window still open (2 left): one more cycle
  EXPECT_EQ(P8(0x9D), 1);
  EXPECT_EQ(P8(0x04), 2);
  Frame(false, false);
  Frame(false, false);  // the window closes
  EXPECT_EQ(P8(0x9C), 0);
  SetP16(0x14, 0x8002);  // the last frame, cue 2: the finish starts at the matching frame
  // The finish adds the offset for its cue to the frame pointer held at 0x1C, hence kFrame + 0x10
  // below.
  PutU32(kPlayer + 0x1C, kFrame);
  SetP16(0x390, 0);
  Call(addr::F16_FlurryRun);
  EXPECT_EQ(P8(0x04), 4);
  ExpectStarted(0x4E, 12);
  EXPECT_EQ(Only(addr::CurObj_StartFrame).a[0], kFrame + 0x10);
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{0x01B901B8u, 0x01BB01BAu}));
}

TEST_F(F16Flurry, AfterTheThirdStagesQuotaTheMoveFinishes) {
  // Puts the move at the end of its third stage without playing the first two: stage 2, quota met,
  // one cycle left. The next last frame raises the stage to 3, which starts the finish instead of
  // another stage.
  SetP8(0x9A, 2);
  SetP8(0xA1, 1);
  SetP8(0x9D, 1);
  Frame(false, true);
  EXPECT_EQ(P8(0x9A), 3);
  EXPECT_EQ(P8(0x04), 4);
  ExpectStarted(0x4E, 12);
}

TEST_F(F16Flurry, AFightFlagOrALiftOffEndsTheMove) {
  // Each of the three flags is enough by itself. They are looked at before the airborne check,
  // which is then not called at all.
  for (uint32_t flag : {0x587u, 0x553u, 0x584u}) {
    SetP8(0x04, 2);
    PutU8(kRam + flag, 1);
    Frame(true, false);
    EXPECT_EQ(P8(0x04), 4) << std::hex << flag;
    EXPECT_EQ(Count(addr::Player_CheckAirborneLanding), 0u);
    // Cleared again so that the next flag is tested alone, and so that the lift-off case below
    // gets past the flags.
    PutU8(kRam + flag, 0);
  }
  SetP8(0x04, 2);
  airborne_ = 1;
  // Even with a new press on a last frame, the lift-off comes first: the fields are reset and
  // nothing else is called.
  Frame(true, true);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_CheckAirborneLanding, addr::Player_ResetMoveFields}));
}

TEST_F(F16Moves, ProjectileStartsItsThrowAndReleasesOnTheCueFrame) {
  // The word at 0x380 chooses between two sound pairs. The cue is 0, so the release that runs in
  // the same call has nothing to release and the step stays at 2.
  for (uint16_t select : {0, 1}) {
    PutU16(kRam + 0x380, select);
    SetP8(0x04, 0);
    SetP16(0x14, 0);
    Call(addr::F16_ProjectileStart);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(Only(addr::Player_SetAnimationFirst).d[1] & 0xFFFF, 0x52u);
    const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
    EXPECT_EQ(sound.d[1], select ? 0x01C301C2u : 0x01C101C0u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0xC0u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);  // the release ran in the same frame
  }
}

// With the cue already up, start and release both complete in one call: the step goes from 0
// through 2 to 4, and the object exists on that same frame.
TEST_F(F16Moves, ProjectileStartsOnACueFrameReleasesAtOnce) {
  SetP8(0x04, 0);
  SetP16(0x14, 0x0001);
  Call(addr::F16_ProjectileStart);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(U8(kObject + 0x20), 7);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 2u);
}

// The new object takes over the player's position words, facing and strength (0xA9 into 0x21). The
// two are linked both ways by the low 16 bits of their addresses: the object's 0x28 points to the
// player and the player's 0x1D4 to the object. The table is picked between the two animation
// steps, so that order is checked as well.
TEST_F(F16Moves, ProjectileReleaseMakesItsObjectAndStepsTwice) {
  SetP8(0x04, 2);
  SetP16(0x08, 0x0123);
  SetP16(0x0C, 0x0028);
  SetP8(0x12, 1);
  SetP8(0xA9, 4);
  SetP16(0x14, 0x0001);
  Call(addr::F16_ProjectileRelease);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(U8(kObject + 0x00), 1);
  EXPECT_EQ(U8(kObject + 0x20), 7);
  EXPECT_EQ(U16(kObject + 0x08), 0x0123);
  EXPECT_EQ(U16(kObject + 0x0C), 0x0028);
  EXPECT_EQ(U8(kObject + 0x12), 1);
  EXPECT_EQ(U8(kObject + 0x21), 4);
  EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
  EXPECT_EQ(P16(0x1D4), uint16_t(kObject));
  EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::Player_PickTableByRulesF, addr::Player_PickTableFixedF}),
            (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::Player_PickTableByRulesF,
                                   addr::CurObj_StepAnimation}));
  // An empty free list: no object, the link kept, the table still picked (the version's fixed one).
  free_ = false;
  SetP16(0x1D4, 0x0555);
  SetP8(0x3B6, 1);
  Call(addr::F16_ProjectileRelease);
  // The step still goes from 4 to 6, so a throw that gets no object does not hang the move.
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P16(0x1D4), 0x0555);
  EXPECT_EQ(Count(addr::Player_PickTableFixedF), 1u);
}

TEST_F(F16Moves, PoseStartFacesTheOpponentAndDrawsOnePoseBit) {
  struct Case {
    uint8_t frozen, level, ram_level;
    uint16_t random;
    uint32_t variant;
  };
  // 0xAAAA with the flag, 0xEFBB when ahead, 0x1044 otherwise.
  for (const Case& c : {Case{1, 0, 5, 0x01, 1}, Case{1, 9, 0, 0x02, 0}, Case{0, 6, 5, 0x02, 0},
                        Case{0, 6, 5, 0x13, 1}, Case{0, 5, 5, 0x02, 1}, Case{0, 5, 5, 0x03, 0},
                        Case{0, 0x7F, 0x80, 0x0C, 1}}) {
    PutU8(kRam + 0x496, c.frozen);
    SetP8(0x39C, c.level);
    PutU8(kRam + 0x6DB, c.ram_level);
    random_ = c.random;
    SetP8(0x05, 0);
    SetP8(0x12, 0);
    SetP8(0x1BE, 1);
    Call(addr::F16_Pose_Start);
    EXPECT_EQ(P8(0x05), 2);
    EXPECT_EQ(P8(0x12), 1);
    ExpectStarted(0x40, c.variant);
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u);
  }
}

TEST_F(F16Moves, PosePlaySoundsEachCueOnceAndMovesOnWhenItsConditionsHold) {
  struct Case {
    uint8_t cue;
    uint32_t pair;
    size_t randoms;
  };
  // The cue is the low byte of the word at 0x14, that is 0x15. Playing a sound clears it, which is
  // why the second call is silent. Only cue 7 draws a random byte.
  for (const Case& c : {Case{1, 0x01B401B4u, 0}, Case{2, 0x01B601B6u, 0}, Case{7, 0x01FD01FDu, 1}}) {
    SetP16(0x14, c.cue);
    Call(addr::F16_PoseSequence_Play);
    EXPECT_EQ(Pairs(), std::vector<uint32_t>{c.pair});
    EXPECT_EQ(Count(addr::Arcade_RandomByte), c.randoms);
    EXPECT_EQ(P8(0x15), 0);
    EXPECT_EQ(U8(kRam + 0x593), 1);
    EXPECT_EQ(P8(0x1A0), 1);
    Call(addr::F16_PoseSequence_Play);
    EXPECT_TRUE(Pairs().empty());
  }
  struct Step {
    uint8_t level, ready, stage, after;
  };
  // The first row meets all three conditions and advances to 2. Each later row breaks just one: a
  // level equal to the one in RAM (5 against 5), the ready byte at 0, or stage 1 instead of 2.
  for (const Step& s : {Step{6, 1, 2, 2}, Step{5, 1, 2, 0}, Step{6, 0, 2, 0}, Step{6, 1, 1, 0}}) {
    SetP8(0x05, 0);
    SetP8(0x39C, s.level);
    PutU8(kRam + 0x6DB, 5);
    PutU8(kRam + 0x3AB, s.ready);
    PutU8(kRam + 0x497, s.stage);
    Call(addr::F16_PoseSequence_Play);
    EXPECT_EQ(P8(0x05), s.after);
  }
}

}  // namespace pugil::testing::specials_f16_moves_test
