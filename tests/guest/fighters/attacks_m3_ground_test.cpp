// Module 4's ground attacks (range M3): the start routines reaching the sub-index picks through their
// strength tables (distance, throw flag and choice byte), the two ground throws through the step switches,
// the slide, the hops and the step routines with the computer player's chain chance.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m3_support.h"

namespace m3_attack_tests {
namespace {

// Checks the ground attacks from their start routines to their last frame, on a synthetic player
// record with the neighbouring routines replaced by recording stubs. A start routine goes through
// a strength table to a pick, which chooses the sub-index, may try a throw and leaves the
// animation to show. Later calls advance the sub-state at +0x04 or the step at +0x05, driven by
// the cue at +0x15 and the last-frame bit of the word at +0x14. The tables must be filled before a
// start routine or a step switch is called.
class M3GroundTest : public M3AttackTest {
 protected:
  void SetUp() override {
    M3AttackTest::SetUp();
    const std::initializer_list<uint32_t> set_a{addr::M3_PickLightSubIndex, addr::M3_PickMediumSubIndexA,
                                                addr::M3_PickHeavySubIndexA};
    const std::initializer_list<uint32_t> set_b{addr::M3_PickLightSubIndexHop, addr::M3_PickMediumSubIndexB,
                                                addr::M3_PickHeavySubIndexB};
    // Both punch starts use the first set and both kick starts the second, so a crouching attack
    // picks its sub-index like the standing one and differs in its animation number. Medium
    // punches at distance 0x27 give sub-index 2 in animation 0x40 standing and 0x44 crouching.
    PutTable(0x83A2B248u, set_a);
    PutTable(0x83A2B264u, set_b);
    PutTable(0x83A2B270u, set_a);
    PutTable(0x83A2B288u, set_b);
  }
};

// One start call and what it must leave. The strength sound and the sound pair exclude each other,
// and a caught medium throw has neither, so both can be absent in one row.
struct PickCase {
  uint32_t start;
  uint8_t strength, throw_flag;
  int32_t reach;
  uint8_t choice;
  uint16_t distance;
  uint8_t sub_index;
  int sound;           // strength sound; -1: none
  uint32_t pair;       // sound pair instead; 0: none
  int reach_record;    // -1: no reach check
  uint8_t facing;      // after (the player faces 1, the throw side is 1)
  uint32_t animation;
};

// Light attacks do not try a throw, even with the flag set and the reach answered with yes. Medium
// punches check reach record 0 and heavy ones record 1; a failed reach falls back to a normal
// pick. The medium one still goes by distance, while the heavy one gives 5 at both 0x10 and 0x80.
TEST_F(M3GroundTest, ThePicksChooseBySubIndexDistanceThrowFlagAndChoiceByte) {
  const uint32_t sp = addr::M3_StandPunchStart, sk = addr::M3_StandKickStart;
  const uint32_t cp = addr::M3_CrouchPunchStart, ck = addr::M3_CrouchKickStart;
  // The rows sit on both sides of the limits. A medium punch changes from 2 to 3 at distance 0x28,
  // a heavy one from 4 to 8 at 0x2D. With the flag set, a medium kick changes from 1 to 2 at 0x26,
  // and a heavy kick gives 6, 7 and 8 at 0x46, 0x47 and 0x48; without the flag 0x46 already gives
  // 7. Choice byte 1 selects kick 9, while 2 and 0xFF select 10.
  const PickCase cases[] = {
      {sp, 0, 1, 1, 1, 0x10, 0, 0, 0, -1, 1, 0x40},
      {sp, 2, 0, 1, 0, 0x27, 2, 1, 0, -1, 1, 0x40},
      {sp, 2, 0, 1, 0, 0x28, 3, 1, 0, -1, 1, 0x40},
      {sp, 2, 1, 1, 0, 0x80, 6, -1, 0, 0, 0, 0x40},
      {sp, 2, 1, 0, 0, 0x27, 2, 1, 0, 0, 1, 0x40},
      {sp, 4, 0, 1, 0, 0x2C, 4, 2, 0, -1, 1, 0x40},
      {sp, 4, 0, 1, 0, 0x2D, 8, 2, 0, -1, 1, 0x40},
      {sp, 4, 0, 1, 0, 0x9000, 4, 2, 0, -1, 1, 0x40},  // taken as a signed number
      {sp, 4, 1, 1, 0, 0x10, 7, -1, 0x01490073, 1, 1, 0x40},
      {sp, 4, 1, 0, 0, 0x10, 5, 2, 0, 1, 1, 0x40},
      {sp, 4, 1, 0, 0, 0x80, 5, 2, 0, 1, 1, 0x40},
      {sk, 0, 0, 0, 0, 0x10, 0, 0, 0, -1, 1, 0x42},
      {sk, 0, 1, 0, 0, 0x10, 5, 0, 0, -1, 1, 0x42},
      {sk, 2, 0, 0, 1, 0x10, 9, 1, 0, -1, 1, 0x42},
      {sk, 2, 0, 0, 2, 0x10, 10, 1, 0, -1, 1, 0x42},
      {sk, 2, 0, 0, 0xFF, 0x10, 10, 1, 0, -1, 1, 0x42},
      {sk, 2, 1, 0, 0, 0x25, 1, 1, 0, -1, 1, 0x42},
      {sk, 2, 1, 0, 0, 0x26, 2, 1, 0, -1, 1, 0x42},
      {sk, 4, 1, 0, 0, 0x46, 6, 2, 0, -1, 1, 0x42},
      {sk, 4, 1, 0, 0, 0x47, 7, 2, 0, -1, 1, 0x42},
      {sk, 4, 1, 0, 0, 0x48, 8, 2, 0, -1, 1, 0x42},
      {sk, 4, 0, 0, 0, 0x46, 7, 2, 0, -1, 1, 0x42},
      {cp, 2, 0, 0, 0, 0x27, 2, 1, 0, -1, 1, 0x44},
      {ck, 4, 0, 0, 0, 0x48, 8, 2, 0, -1, 1, 0x46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x2B2, c.choice);
    PutU16(kPlayer + 0x182, c.distance);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x1AF, 1);
    PutU8(kPlayer + 0x180, 0x33);
    reach_ = c.reach;
    arc().SetDL(0, 0);
    Call(c.start);
    // The expected list is built in the order the routine must keep: the reach check decides the
    // sub-index, the sound follows, then the animation is set and stepped once in the same call.
    std::vector<uint32_t> expected;
    if (c.reach_record >= 0) expected.push_back(addr::Player_GrabReachCheck);
    if (c.sound >= 0) expected.push_back(addr::SoundCmd_PlayStrengthSound);
    if (c.pair != 0) expected.push_back(addr::SoundCmd_PlayObjectSound);
    expected.push_back(addr::Player_SetAnimation);
    expected.push_back(addr::CurObj_StepAnimation);
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    // The player starts out facing 1 with the throw side also 1. The caught medium throw turns him
    // to 0, away from that side, and the heavy one leaves him at 1.
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing);
    EXPECT_EQ(Animation(), std::make_pair(c.animation, uint32_t(c.sub_index)));
    if (c.reach_record >= 0) EXPECT_EQ(CallsTo(addr::Player_GrabReachCheck)[0].d[0], uint32_t(c.reach_record));
    if (c.sound >= 0) EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound)[0].d[0] & 0xFF, uint32_t(c.sound));
    if (c.pair != 0) EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound)[0].d[1], c.pair);
  }
}

TEST_F(M3GroundTest, TheLightHopMovesForwardByTheFacing) {
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x146, 1);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x94, 2);
    PutMotion(0x11, 0x22, 0x33, 0x44);
    Call(addr::M3_PickLightSubIndexHop);
    // The hop overwrites all four motion words, so the seeded values must be gone. Forward is
    // positive for facing 1, and facing 0 gives -0x400, stored as 0xFC00. With 0x80 taken from vy
    // 0x600 per move, the rise lasts 12 moves.
    EXPECT_EQ(Motion(), (std::vector<uint16_t>{uint16_t(facing ? 0x400 : 0xFC00), 0, 0x600, 0x80}));
    EXPECT_EQ(U8(kPlayer + 0x94), 0);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
  }
  // The flight steps the animation; the landing pose then holds unstepped and the attack ends on the
  // seventh step after the landing.
  const struct {
    uint16_t vy;
    int32_t landed;
    std::vector<uint32_t> calls;
  } flight[] = {
      {0x0100, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}},
      {0xFF00, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
      {0xFF00, 1,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound,
        addr::Player_SetAnimationFirst}},
  };
  PutU8(kPlayer + 0x18B, 1);
  PutU8(kPlayer + 0x1B2, 1);
  // In the first row the landing answer is yes but goes unasked because vy is positive. Only the
  // landing row leaves out the animation step, since it sets the new pose itself.
  for (const auto& f : flight) {
    PutMotion(0x400, 0, f.vy, 0);
    landed_ = f.landed;
    Call(addr::M3_HopAndRecover);
    EXPECT_EQ(Called(), f.calls);
  }
  EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 0x0Au);
  EXPECT_EQ(U8(kPlayer + 0x94), 2);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  EXPECT_EQ(U8(kPlayer + 0x18B), 0);
  EXPECT_EQ(U8(kPlayer + 0x1B2), 0);
  // The landing stores 7 here and the attack ends on the seventh later call. The air recovery
  // counts differently: its 3 gives three animation steps and ends on the fourth call.
  EXPECT_EQ(U8(kPlayer + 0x1A), 7);
  int steps = 0;
  // The motion and the landing answer still describe a landing, so the routine must let the
  // recovery count go first or it would land again on each call. The limit of 20 turns a recovery
  // that does not end into a failed test instead of a hang.
  do {
    Call(addr::M3_HopAndRecover);
    ++steps;
  } while (CallsTo(addr::CurObj_ResetStateA).empty() && steps < 20);
  EXPECT_EQ(steps, 7);
}

// The first throw through its two-entry step switch: a one-shot sound cue, the release on a positive cue
// (no step that frame), then the turn at the last frame.
TEST_F(M3GroundTest, TheFirstGroundThrowReleasesOnItsCueAndTurnsAtTheEnd) {
  PutTable(0x83A2B254u, {addr::M3_ThrowReleaseOnCue, addr::M3_ThrowTurnAtEnd});
  PutU8(kPlayer + 0x12, 1);
  PutU8(kPlayer + 0x05, 0);
  const struct {
    // Cue 0x80 plays its sound and is cleared at once, so the sound is not repeated while the
    // frame stays up. Cue 1 releases the opponent, is left in place, and moves the step byte to 2,
    // the doubled index of the switch's second entry.
    uint8_t cue;
    std::vector<uint32_t> calls;
    uint8_t step, cue_after;
  } frames[] = {
      {0, {addr::CurObj_StepAnimation}, 0, 0},
      {0x80, {addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation}, 0, 0},
      {1, {addr::Opponent_EnterState20}, 2, 1},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << "cue " << int(f.cue));
    PutU8(kPlayer + 0x15, f.cue);
    arc().SetDL(0, 0);
    Call(addr::M3_StepSwitchA);
    EXPECT_EQ(Called(), f.calls);
    EXPECT_EQ(U8(kPlayer + 0x05), f.step);
    EXPECT_EQ(U8(kPlayer + 0x15), f.cue_after);
  }
  EXPECT_EQ(CallsTo(addr::Opponent_EnterState20)[0].d[0], 0u);
  EXPECT_EQ(CallsTo(addr::Opponent_EnterState20)[0].d[1] & 0xFF, 0u);
  EXPECT_EQ(CallsTo(addr::Opponent_EnterState20)[0].d[2] & 0xFF, 0x0Bu);
  // This word covers the cue byte at +0x15 as well, so writing it also removes the cue left from
  // the release.
  PutU16(kPlayer + 0x14, 0x0000);
  arc().SetDL(0, 0);
  Call(addr::M3_StepSwitchA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  // With the last-frame bit already set, the routine resets without another animation step. The
  // turn flips the facing from 1 to 0 and copies the new facing to +0x1BE.
  PutU16(kPlayer + 0x14, 0x8000);
  PutU8(kPlayer + 0x1BE, 1);
  arc().SetDL(0, 0);
  Call(addr::M3_StepSwitchA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetStateA}));
  EXPECT_EQ(U8(kPlayer + 0x05), 0);
  EXPECT_EQ(U8(kPlayer + 0x12), 0);
  EXPECT_EQ(U8(kPlayer + 0x1BE), 0);
}

TEST_F(M3GroundTest, TheSecondGroundThrowHitsOnItsCueAndKeepsTheFacing) {
  PutTable(0x83A2B25Cu, {addr::M3_ThrowHitOnCue, addr::M3_ThrowEndAtEnd});
  for (uint8_t facing : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "facing " << int(facing));
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x05, 0);
    PutU8(kPlayer + 0x15, 0);
    arc().SetDL(0, 0);
    Call(addr::M3_StepSwitchB);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    PutU8(kPlayer + 0x15, 2);
    PutU8(kPlayer + 0x47, 0);
    PutU8(kOpponent + 0x47, 0);
    arc().SetDL(0, 0);
    Call(addr::M3_StepSwitchB);
    // The hit takes the place of the animation step on the cue frame, as the release does in the
    // first throw.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntry, addr::SpawnObjectType36}));
    const auto& hit = Calls()[0];
    EXPECT_EQ(hit.d[0], 2u);
    EXPECT_EQ(hit.d[1] & 0xFF, facing);
    EXPECT_EQ(hit.d[2] & 0xFF, 0x0Bu);
    EXPECT_EQ(hit.d[3] & 0xFF, 2u);
    // The horizontal push follows the facing: 0x80 for facing 1 and -0x80, stored as 0xFF80, for
    // facing 0. The facing itself is passed in D1 and the victim's record in A4.
    EXPECT_EQ(hit.d[4] & 0xFFFF, facing ? 0x0080u : 0xFF80u);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 0u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(hit.a[4], kOpponent);
    EXPECT_EQ(U8(kPlayer + 0x47), 0x0C);
    EXPECT_EQ(U8(kOpponent + 0x47), 0x0C);
    EXPECT_EQ(U8(kPlayer + 0x05), 2);
    PutU16(kPlayer + 0x14, 0x8000);
    // The seed 9 is no valid facing, so the check below proves that the end really writes the
    // byte, even though this throw does not turn the player.
    PutU8(kPlayer + 0x1BE, 9);
    arc().SetDL(0, 0);
    Call(addr::M3_StepSwitchB);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetStateA}));
    EXPECT_EQ(U8(kPlayer + 0x12), facing);
    EXPECT_EQ(U8(kPlayer + 0x1BE), facing);
    EXPECT_EQ(U8(kPlayer + 0x05), 0);
    PutU16(kPlayer + 0x14, 0);
  }
}

TEST_F(M3GroundTest, TheSlideFollowsTheSubIndexParityAndStopsOnACue) {
  const struct {
    uint8_t sub_index, facing;
    // Odd sub-index 9 slides forward and even 10 backward, and facing 0 negates both. Each
    // deceleration has the sign of its speed, so subtracting it brakes: 0x300 runs out after 32
    // moves at 0x18 and after 48 at 0x10. Both vertical words are cleared to keep the slide on the
    // ground.
    uint16_t vx, dx;
  } cases[] = {{9, 1, 0x0300, 0x0018}, {10, 1, 0xFD00, 0xFFF0}, {9, 0, 0xFD00, 0xFFE8}, {10, 0, 0x0300, 0x0010}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub-index " << int(c.sub_index) << " facing " << int(c.facing));
    PutU8(kPlayer + 0x05, 0);
    PutU8(kPlayer + 0x180, c.sub_index);
    PutU8(kPlayer + 0x12, c.facing);
    PutMotion(1, 2, 3, 4);
    Call(addr::M3_SlideStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation}));
    EXPECT_EQ(Animation(), std::make_pair(0x42u, uint32_t(c.sub_index)));
    EXPECT_EQ(Motion(), (std::vector<uint16_t>{c.vx, c.dx, 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0x05), 2);
  }
  PutU8(kPlayer + 0x15, 0);
  Call(addr::M3_SlideUntilCue);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x05), 2);
  // On the cue the move is dropped in that same call, while the animation still steps and the step
  // byte goes on to 4.
  PutU8(kPlayer + 0x15, 1);
  Call(addr::M3_SlideUntilCue);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x05), 4);
}

TEST_F(M3GroundTest, TheHopHoldsItsFrameInTheAirAndAdvancesItOnLanding) {
  PutU8(kPlayer + 0x05, 0);
  PutU8(kPlayer + 0x180, 4);
  PutU8(kPlayer + 0x12, 0);
  Call(addr::M3_HopStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation}));
  EXPECT_EQ(Animation(), std::make_pair(0x42u, 4u));
  // Facing 0 makes both horizontal words negative. The hop is short: vy 0x200 loses 0x9C per move
  // and is below zero after the fourth.
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0xFA00, 0xFFF0, 0x200, 0x9C}));
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  const struct {
    uint16_t vy;
    int32_t landed;
    std::vector<uint32_t> calls;
    uint8_t step;
  } frames[] = {
      {0x0100, 1, {addr::CurObj_AccelerateAndMove}, 2},
      {0xFF00, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}, 2},
      {0xFF00, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}, 4},
  };
  for (const auto& f : frames) {
    PutMotion(0, 0, f.vy, 0);
    // The frame counter is reset to 6 before each row, so the 1 checked after the loop can only
    // come from the landing row. There the routine sets the counter to 1 and steps the animation,
    // the one step the hop takes.
    PutU16(kPlayer + 0x18, 6);
    landed_ = f.landed;
    Call(addr::M3_HopUntilLanding);
    EXPECT_EQ(Called(), f.calls);
    EXPECT_EQ(U8(kPlayer + 0x05), f.step);
  }
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
}

TEST_F(M3GroundTest, TheStepRoutinesFinishAtTheLastFrame) {
  const struct {
    uint32_t routine;
    uint16_t frame_word;
    std::vector<uint32_t> calls;
  } cases[] = {
      {addr::M3_StepToEnd, 0x0000, {addr::CurObj_StepAnimation}},
      {addr::M3_StepToEnd, 0x8000, {addr::CurObj_ResetStateA}},
      {addr::M3_StepToEndByFrameFlag, 0x0001, {addr::CurObj_StepAnimation}},
      {addr::M3_StepToEndByFrameFlag, 0x8001, {addr::CurObj_ResetByFrameFlag}},
      {addr::M3_EndAttack, 0x0000, {addr::CurObj_ResetStateA}},
      {addr::M3_StepWithCueSound, 0x0000, {addr::CurObj_StepAnimation}},
      {addr::M3_StepWithCueSound, 0x0001, {addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}},
      {addr::M3_StepWithCueSound, 0x0002, {addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}},
      {addr::M3_StepWithCueSound, 0x0080, {addr::SoundCmd_PlayStrengthSound, addr::CurObj_StepAnimation}},
      {addr::M3_StepWithCueSound, 0x0081, {addr::CurObj_StepAnimation}},
      {addr::M3_StepWithCueSound, 0x8001, {addr::SoundCmd_PlayStrengthSound, addr::CurObj_ResetStateC}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " frame word " << c.frame_word);
    PutU16(kPlayer + 0x14, c.frame_word);
    arc().SetFA(-1);
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    const auto sound = CallsTo(addr::SoundCmd_PlayStrengthSound);
    // Cue 1 asks for strength sound 1, and the other two sounding cues, 2 and 0x80, both ask for
    // sound 2.
    if (!sound.empty()) EXPECT_EQ(sound[0].d[0] & 0xFF, (c.frame_word & 0xFF) == 1 ? 1u : 2u);
    EXPECT_EQ(U8(kPlayer + 0x15), c.frame_word & 0xFF);  // the cue is not cleared
  }
}

// The chain chance on cue frames: the guard state takes over, or the attack restarts from sub-state 0 (on
// the next step, or at once through the sub-state switch); the last frame always finishes crouching.
TEST_F(M3GroundTest, TheChainStepsHandOverOrRestartOnlyOnCueFrames) {
  PutTable(0x83A2B320u, {Handler(0), Handler(1)});
  const uint32_t chance = addr::M3_StepWithChainChance, restart = addr::M3_StepWithChainRestart;
  const struct {
    uint32_t routine;
    uint16_t frame_word;
    int32_t draw, guard;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {
      {chance, 0x8001, 1, 0, {addr::CurObj_ResetStateC}, 6},
      {chance, 0x0000, 1, 0, {addr::CurObj_StepAnimation}, 6},
      {chance, 0x0001, 0, 0, {addr::Player_RandomChoice, addr::CurObj_StepAnimation}, 6},
      {chance, 0x0001, 1, 1,
       {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B}, 6},
      {chance, 0x0001, 1, 0, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_StepAnimation}, 0},
      {restart, 0x8001, 1, 0, {addr::CurObj_ResetStateC}, 6},
      {restart, 0x0001, 1, 1,
       {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B}, 6},
      {restart, 0x0001, 1, 0, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, kHandler}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 6);
    PutU16(kPlayer + 0x14, c.frame_word);
    answers_[addr::Player_RandomChoice] = c.draw;
    answers_[addr::Player_UpdateGuardState] = c.guard;
    arc().SetDL(0, 0);
    Call(c.routine);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
  }
}

}  // namespace
}  // namespace m3_attack_tests
