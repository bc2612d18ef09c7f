// Module 7's cue helpers, drift steps and super-flash wait, its special-move hits, launches and cue holds,
// and the step routines of its multi-step moves, on a synthetic player and opponent.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m6_fixture.h"

namespace m6 {
namespace {

using M6SpecialTest = M6AttackTest;

// The shift is gated on the low byte of the word at 0x14 but uses the whole word as its distance.
// 0x0106 has a nonzero low byte and moves 0x106, while 0x0100 has a zero low byte and moves
// nothing. Facing 0 subtracts, so 0x0006 takes X from 0x200 to 0x1FA. The low byte is zeroed
// afterwards, so a second call on the same frame could not shift again.
TEST_F(M6SpecialTest, ACueFrameShiftsThePlayerByItsFrameWord) {
  const struct {
    uint16_t frame_word;
    uint8_t facing;
    int16_t moved;
  } cases[] = {{0x0006, 1, 6}, {0x0006, 0, -6}, {0x0106, 1, 0x106}, {0x0000, 1, 0}, {0x0100, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "frame word " << c.frame_word << " facing " << int(c.facing));
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x08, 0x200);
    const auto before = Snapshot();
    Call(addr::CurObj_ApplyPendingShiftX);
    EXPECT_EQ(U16(kPlayer + 0x08), uint16_t(0x200 + c.moved));
    EXPECT_EQ(U8(kPlayer + 0x15), 0);
    EXPECT_TRUE(Called().empty());
    // The shift may touch just the X word and the cue byte. The register block is exempt because
    // running the routine changes it.
    ExpectOnlyWrote(
        before, {{kPlayer + 0x08, 2}, {kPlayer + 0x15, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  // The sound helper consumes the cue in the same way: a nonzero byte is cleared and gives one
  // sound call with 2 in D0, and a zero byte gives no call.
  for (uint8_t cue : {0, 5}) {
    PutU8(kPlayer + 0x15, cue);
    Call(addr::M6_PlaySoundOnCue);
    EXPECT_EQ(U8(kPlayer + 0x15), 0);
    ASSERT_EQ(Called().size(), cue ? 1u : 0u);
    if (cue) EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, 2u);
  }
}

// The two drift steps share the move and the timer at 0xB8 but end differently. The first ends on
// the 0x8000 bit of the frame word and leaves the count at 0x1A alone. The second ignores that bit
// and ends when its count falls from 1 to 0. The ending frame still moves the player and runs the
// timer down, but resets the state instead of stepping the animation.
TEST_F(M6SpecialTest, TheDriftsMoveSpawnAfterimagesAndEnd) {
  // In the row with timer 0 the sound plays and the timer comes out at 0x1B; a timer of 5 just
  // drops to 4. Both ending rows keep the counter at 0x10, the value the spawning row uses, to
  // show that the reset leaves no room for a spawn.
  const struct {
    uint32_t step, speed_at;
    uint8_t timer, count, counter;
    uint16_t frame_word;
    std::vector<uint32_t> called;
    uint8_t timer_after, count_after;
  } cases[] = {
      {addr::M6_DriftStepToEnd,
       0xB4,
       0,
       9,
       0x10,
       0,
       {addr::SpawnObjectType35, addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation},
       0x1B,
       9},
      {addr::M6_DriftStepToEnd, 0xB4, 5, 9, 0x11, 0, {addr::CurObj_StepAnimation}, 4, 9},
      {addr::M6_DriftStepToEnd, 0xB4, 5, 9, 0x10, 0x8000, {addr::CurObj_ResetStateA}, 4, 9},
      {addr::M6_DriftStepTimed, 0xB0, 5, 2, 0x11, 0x8000, {addr::CurObj_StepAnimation}, 4, 1},
      {addr::M6_DriftStepTimed, 0xB0, 5, 1, 0x10, 0, {addr::CurObj_ResetStateA}, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step << " timer " << int(c.timer) << " count " << int(c.count));
    PutU8(kPlayer + 0xB8, c.timer);
    PutU8(kPlayer + 0x1A, c.count);
    PutU8(kRam + 0x1C, c.counter);
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU32(kPlayer + 0x08, 0x0100C000u);
    // Both speed fields get large decoy values first, then the one this step should read is
    // overwritten. A step that added the wrong field would miss the expected position, so the
    // order of these writes matters.
    PutU32(kPlayer + 0xB0, 0x11111111u);
    PutU32(kPlayer + 0xB4, 0x22222222u);
    PutU32(kPlayer + c.speed_at, 0x00014000u);
    Call(c.step);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U32(kPlayer + 0x08), 0x01020000u);  // 1.25 pixels, carried into the whole part
    EXPECT_EQ(U8(kPlayer + 0xB8), c.timer_after);
    EXPECT_EQ(U8(kPlayer + 0x1A), c.count_after);
  }
}

// The byte at 0x2AD holds the routine back: while it is nonzero nothing is called and the step
// stays at 2. Once it is zero, a single call does the reach check, moves the step to 4, clears
// 0x1FA and sets 0x2B5 on both fighters.
TEST_F(M6SpecialTest, TheGrabSuperWaitsForTheFlash) {
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x2AD, 1);
  PutU8(kPlayer + 0x1FA, 1);
  Call(addr::M6_SuperFlashWait);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  PutU8(kPlayer + 0x2AD, 0);
  reach_ = 0;
  const auto before = Snapshot();
  Call(addr::M6_SuperFlashWait);
  EXPECT_EQ(Only(addr::Player_GrabReachCheck).d[0], 0x0Fu);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 0);
  EXPECT_EQ(U8(kPlayer + 0x2B5), 1);
  EXPECT_EQ(U8(kOpponent + 0x2B5), 1);
  // A0 counts as part of the result here: the routine must leave it pointing at the opponent.
  EXPECT_EQ(arc().A(0), kOpponent);
  ExpectOnlyWrote(before, {{kPlayer + 0x04, 1},
                           {kPlayer + 0x1FA, 1},
                           {kPlayer + 0x2B5, 1},
                           {kOpponent + 0x2B5, 1},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(M6SpecialTest, LightHitsOnTheCueFrameFreezeThePlayerShortly) {
  // The chain hit reads its damage at half the strength byte: strength 4 reads index 2, which is
  // 0x23, and strength 9 reads index 4, the 0x25 beyond the table's four entries. The read is not
  // clamped, and a port has to keep that.
  PutBytes(0x83A2B7B8u, {0x21, 0x22, 0x23, 0x24, 0x25});  // the fifth byte lies past the table
  // The two freeze hits deal a fixed 4 whatever the strength and differ in the freeze they write
  // to 0x47. A cue of 2 works as well as 1, since the test is for nonzero. The last row has no
  // cue, so its damage and freeze columns are not compared.
  const struct {
    uint32_t hit, step;
    uint8_t strength, facing, cue;
    uint32_t damage;
    uint8_t freeze;
  } cases[] = {{addr::M6_CueHitFreeze2, 0x04, 0, 0, 1, 4, 2},      {addr::M6_CueHitFreeze6, 0x04, 4, 1, 2, 4, 6},
               {addr::M6_StepChainCueHit, 0x05, 4, 1, 1, 0x23, 2}, {addr::M6_StepChainCueHit, 0x05, 0, 0, 1, 0x21, 2},
               {addr::M6_StepChainCueHit, 0x05, 9, 0, 1, 0x25, 2}, {addr::M6_CueHitFreeze2, 0x04, 0, 0, 0, 0, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hit << " strength " << int(c.strength) << " cue " << int(c.cue));
    PutU16(kPlayer + 0x04, 0x0202);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x150, 3);
    // The seed of 7 matches neither freeze length, so a hit that forgot to write the byte would
    // show.
    PutU8(kPlayer + 0x47, 7);
    Call(c.hit);
    if (c.cue == 0) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
      EXPECT_EQ(U16(kPlayer + 0x04), 0x0202);
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitDEntry}));
    const auto hit = Calls()[0];
    EXPECT_EQ(hit.d[2], c.damage);
    EXPECT_EQ(hit.d[3] & 0xFF, 2u);
    EXPECT_EQ(int16_t(hit.d[4]), c.facing ? 100 : -100);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 0u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(U8(kPlayer + c.step), 4);
    // The two step bytes are neighbours, so flipping the lowest bit turns 4 into 5 and 5 into 4.
    // This checks that a hit advances its own step byte and leaves the other at 2.
    EXPECT_EQ(U8(kPlayer + (c.step ^ 1)), 2);
    EXPECT_EQ(U8(kPlayer + 0x15), 0);
    EXPECT_EQ(U8(kPlayer + 0x150), 0xFF);
    EXPECT_EQ(U8(kPlayer + 0x47), c.freeze);
  }
}

TEST_F(M6SpecialTest, TheRiseAndTheLaunchesSetTheirMotionOnTheCue) {
  // Each record is four 16-bit words, so two of these 32-bit values make one. Record 1 of the
  // first table is 0x200, 0x20, 0x800, 0x50, which the special strength 1 rows expect.
  PutWords(0x83A2B790u, {0x01000010, 0x07000040, 0x02000020, 0x08000050, 0x03000030, 0x09000060});
  PutWords(0x83A2B7BCu, {0x01800011, 0x06000041, 0x02800021, 0x06800051, 0x03800031, 0x07800061});
  // The sign of the horizontal motion has a different source in each routine. The rise negates its
  // speed for facing 1. The first launch goes by the byte at 0x87 and flips just the first word.
  // The chain launch negates the first two words for facing 0, and picks its record by half the
  // strength, so 4 gives record 2. Without a cue the seeded 1, 2, 3, 4 must survive.
  const struct {
    uint32_t routine, step;
    uint8_t cue, facing, strength, special_strength, mirror;
    std::vector<int16_t> motion;
    bool advanced;
  } cases[] = {
      {addr::M6_RiseOnCue, 0x04, 1, 0, 0, 0, 0, {0x100, 0, 0x700, 0x28}, true},
      {addr::M6_RiseOnCue, 0x04, 1, 1, 0, 0, 0, {-0x100, 0, 0x700, 0x28}, true},
      {addr::M6_RiseOnCue, 0x04, 0, 1, 0, 0, 0, {1, 2, 3, 4}, false},
      {addr::M6_LaunchOnCue, 0x04, 1, 0, 0, 1, 0, {0x200, 0x20, 0x800, 0x50}, true},
      {addr::M6_LaunchOnCue, 0x04, 1, 1, 0, 1, 1, {-0x200, 0x20, 0x800, 0x50}, true},
      // Strength 7 is past the three records: its record is words of the next table.
      {addr::M6_LaunchOnCue, 0x04, 1, 0, 0, 7, 0, {0x680, 0x51, 0x380, 0x31}, true},
      {addr::M6_LaunchOnCue, 0x04, 0, 0, 0, 1, 0, {1, 2, 3, 4}, false},
      {addr::M6_StepChainLaunchOnCue, 0x05, 1, 0, 4, 0, 0, {-0x380, -0x31, 0x780, 0x61}, true},
      {addr::M6_StepChainLaunchOnCue, 0x05, 1, 1, 2, 0, 0, {0x280, 0x21, 0x680, 0x51}, true},
      {addr::M6_StepChainLaunchOnCue, 0x05, 0, 1, 2, 0, 0, {1, 2, 3, 4}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " cue " << int(c.cue) << " facing " << int(c.facing));
    PutU16(kPlayer + 0x04, 0x0202);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x84, c.special_strength);
    PutU8(kPlayer + 0x87, c.mirror);
    PutU8(kPlayer + 0x181, 0);
    PutMotion(1, 2, 3, 4);
    arc().SetDL(0, 0);
    arc().SetDL(1, 0x00008000u);  // a previous frame word's last-frame bit, shifted out of the offset
    Call(c.routine);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(U8(kPlayer + c.step), c.advanced ? 4 : 2);
    EXPECT_EQ(U8(kPlayer + 0x181), c.advanced ? 1 : 0);
    // Unlike the hits, these routines leave the cue byte as it was. The animation is stepped once
    // per call whether or not there is a cue.
    EXPECT_EQ(U8(kPlayer + 0x15), c.cue);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound).size(), c.routine == addr::M6_RiseOnCue && c.advanced ? 1u : 0u);
  }
}

// The launches load only the low byte of their index register: the upper byte a caller or the animation step
// left there moves the record, a signed word offset, and the words planted there are the launch.
TEST_F(M6SpecialTest, TheLaunchesTakeTheUpperByteLeftInTheirIndexRegister) {
  // The offset is a 16-bit product. In D0 the word is multiplied by 8: 0x0101 gives 0x0808, and
  // 0xFF00 gives 0x7F800, cut to 0xF800, which is -0x0800. In D1 halving the strength and scaling
  // by 8 comes to a factor of 4, so 0x0302 gives 0x0C08.
  const struct {
    uint32_t routine, table;
    uint8_t d, strength, special_strength;
    uint32_t register_left;
    int32_t offset;
  } cases[] = {
      {addr::M6_LaunchOnCue, 0x83A2B790u, 0, 0, 1, 0x0100u, 0x0808},
      {addr::M6_LaunchOnCue, 0x83A2B790u, 0, 0, 0, 0xFF00u, -0x0800},
      {addr::M6_StepChainLaunchOnCue, 0x83A2B7BCu, 1, 2, 0, 0x0300u, 0x0C08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " register " << c.register_left);
    PutWords(c.table + uint32_t(c.offset), {0x01230045, 0x06780009});
    PutU16(kPlayer + 0x04, 0x0202);
    PutU8(kPlayer + 0x15, 1);
    // Facing 1 together with a zero at 0x87 means neither launch negates anything, so the planted
    // words can be compared as they stand.
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x84, c.special_strength);
    PutU8(kPlayer + 0x87, 0);
    arc().SetDL(c.d, c.register_left);
    Call(c.routine);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0x123, 0x45, 0x678, 9}));
  }
}

TEST_F(M6SpecialTest, TheThrowHitsKnockTheOpponentAwayAndBounceThePlayer) {
  // The catch hit indexes the first table by special strength, so 2 gives 0x33, and the second as
  // byte pairs, so 2 gives 5 and 6. The chain throw reads the third at half the strength, so 4
  // gives 0x43, and always stores 0 and 0x11 as its pair.
  PutBytes(0x83A2B7A8u, {0x31, 0x32, 0x33, 0x34});
  PutBytes(0x83A2B7ACu, {1, 2, 3, 4, 5, 6, 7, 8});
  PutBytes(0x83A2B7D4u, {0x41, 0x42, 0x43});
  const struct {
    uint32_t routine, step;
    uint8_t facing, strength, special_strength;
    uint32_t reaction, damage, spark;
    int16_t spark_x;
    uint8_t row_high, row_low;
    std::vector<int16_t> motion;
    bool side_byte;
  } cases[] = {
      {addr::M6_CatchSpecialHit, 0x04, 0, 0, 2, 0x0E, 0x33, 2, 0, 5, 6, {0x300, 0, 0x800, 0x60}, false},
      {addr::M6_CatchSpecialHit, 0x04, 1, 0, 0, 0x0E, 0x31, 0, 0, 1, 2, {-0x300, 0, 0x800, 0x60}, false},
      {addr::M6_StepChainThrowHit, 0x05, 0, 2, 0, 2, 0x42, 2, -40, 0, 0x11, {0x300, 0, 0x600, 0x50}, true},
      {addr::M6_StepChainThrowHit, 0x05, 1, 4, 0, 2, 0x43, 2, 40, 0, 0x11, {-0x300, 0, 0x600, 0x50}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " facing " << int(c.facing));
    PutU16(kPlayer + 0x04, 0x0202);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x84, c.special_strength);
    // Just the chain throw stores the facing at 0x1BE; the 9 shows that the catch hit leaves the
    // byte untouched.
    PutU8(kPlayer + 0x1BE, 9);
    PutU8(kOpponent + 0x47, 0);
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36}));
    const auto hit = Calls()[0];
    EXPECT_EQ(hit.d[0], c.reaction);
    EXPECT_EQ(hit.d[1] & 0xFF, c.facing);
    EXPECT_EQ(hit.d[2] & 0xFF, c.damage);
    EXPECT_EQ(hit.d[3] & 0xFF, c.spark);
    EXPECT_EQ(int16_t(hit.d[4]), c.spark_x);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(U8(kPlayer + 0x28F), c.row_high);
    EXPECT_EQ(U8(kPlayer + 0x290), c.row_low);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(U8(kPlayer + c.step), 4);
    EXPECT_EQ(U8(kPlayer + 0x47), 12);
    // Both fighters must be frozen for the same 12 frames' worth of count, so the opponent's byte
    // is zeroed beforehand and checked too.
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
    EXPECT_EQ(U8(kPlayer + 0x1BE), c.side_byte ? c.facing : 9);
  }
}

TEST_F(M6SpecialTest, TheFallsEndTheAttackOnLanding) {
  // Landing is made available for all four runs, so the zero-speed runs prove that the landing
  // check is skipped until the vertical speed at 0x3E is negative.
  landed_ = 1;
  for (uint32_t fall : {addr::M6_FallAnimatedToReset, addr::M6_FallToLandResetB}) {
    for (int16_t vy : {0, -0x10}) {
      SCOPED_TRACE(testing::Message() << std::hex << fall << " vy " << vy);
      PutU16(kPlayer + 0x3E, uint16_t(vy));
      Call(fall);
      std::vector<uint32_t> expected;
      if (fall == addr::M6_FallAnimatedToReset) expected.push_back(addr::CurObj_StepAnimation);
      expected.push_back(addr::CurObj_AccelerateAndMove);
      if (vy < 0) {
        expected.push_back(addr::CurObj_CheckLanding);
        expected.push_back(addr::Player_EnterState4Sub4);
      }
      EXPECT_EQ(Called(), expected);
    }
  }
}

TEST_F(M6SpecialTest, ACueHoldKeepsTheCueFrameForItsCount) {
  // The count is read at half the strength byte: strength 2 selects entry 1, which is 3.
  PutBytes(0x83A2B7B4u, {1, 3, 5, 7});
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 2);
  Call(addr::M6_CueHoldStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 5u);
  EXPECT_EQ(Calls()[1].d[0], 2u);
  EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 0x4Cu);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0xBB), 3);
  // With a count of 3 the cue frame is held for two step frames and moves on in the third.
  PutU8(kPlayer + 0x15, 1);
  // The 9 is a marker. When the hold runs out the routine must replace it with 1, on the same call
  // that steps the animation and sets the step to 4.
  PutU16(kPlayer + 0x18, 9);
  for (int frame = 0; frame < 3; ++frame) {
    Call(addr::M6_CueHoldStep);
    EXPECT_EQ(Called().size(), frame < 2 ? 0u : 1u) << frame;
  }
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
  // With no cue there is nothing to hold, so the step routine goes straight to the animation and
  // leaves the step alone.
  PutU8(kPlayer + 0x15, 0);
  Call(addr::M6_CueHoldStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
}

// The hold count's row is D0.w halved after its low byte is loaded: the upper byte the meter call leaves in D0
// takes part, and the byte planted at that row past the table is the count.
TEST_F(M6SpecialTest, TheCueHoldTakesTheRowOfTheWordTheMeterCallLeft) {
  PutBytes(0x83A2B7B4u, {1, 3, 5});
  // Strength 2 loaded under the leftover 0x0100 makes 0x0102, and half of that is 0x81. Clearing
  // the upper byte would read entry 1 and give 3 instead of 9.
  PutU8(0x83A2B7B4u + 0x81, 9);
  Stub(addr::Player_AddSuperMeter, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDL(0, 0x0100u); });
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 2);
  Call(addr::M6_CueHoldStart);
  EXPECT_EQ(U8(kPlayer + 0xBB), 9);
}

TEST_F(M6SpecialTest, TheStepChainStartsAndItsFallHoldsACueFrame) {
  PutU8(kPlayer + 0xBE, 1);
  // The chain counts its steps in the byte at 0x05, so the 6 in the byte before it must come
  // through unchanged while the low byte goes from 0 to 2.
  PutU16(kPlayer + 0x04, 0x0600);
  Call(addr::M6_StepChainStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimationFirst}));
  EXPECT_EQ(Calls()[0].d[0], 0x18u);
  EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 0x50u);
  EXPECT_EQ(U16(kPlayer + 0x04), 0x0602);
  EXPECT_EQ(U8(kPlayer + 0xBE), 0);
  EXPECT_EQ(U8(kPlayer + 0x2BF), 1);
  // A nonzero cue suppresses the animation step at the start of the fall, which keeps the cue
  // frame on show in the air. Landing then steps the animation regardless, so the row with no cue
  // steps it twice. The row with speed 0 has landing available but must not even check for it.
  const struct {
    uint8_t cue;
    int16_t vy;
    int32_t landed;
    std::vector<uint32_t> called;
  } cases[] = {
      {0,
       -1,
       1,
       {addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
        addr::CurObj_StepAnimation, addr::SoundCmd_PlayCommonSound}},
      {1, -1, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}},
      {1, 0, 1, {addr::CurObj_AccelerateAndMove}},
      {1,
       -1,
       1,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation,
        addr::SoundCmd_PlayCommonSound}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cue " << int(c.cue) << " vy " << c.vy << " landed " << c.landed);
    PutU16(kPlayer + 0x04, 0x0602);
    PutU8(kPlayer + 0x15, c.cue);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    landed_ = c.landed;
    Call(addr::M6_FallHoldCueFrame);
    EXPECT_EQ(Called(), c.called);
    // The landing sound is the last call of a completed fall, so its presence in the expected list
    // also tells whether the step should have moved to 4.
    EXPECT_EQ(U8(kPlayer + 0x05), c.called.back() == addr::SoundCmd_PlayCommonSound ? 4 : 2);
  }
}

}  // namespace
}  // namespace m6
