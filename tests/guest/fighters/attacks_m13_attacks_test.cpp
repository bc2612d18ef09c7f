// Module 13's attack state, switches and shared steps, its ground attacks and throws, the leaping kicks a
// missed kick throw turns into, and its jump attacks, air throw and the ride on the opponent.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/attacks/m13.h"
#include "tests/guest/fighters/attacks_direct_support.h"

namespace attacks_m13_attacks_test {
namespace {

using namespace guest::m13;  // NOLINT: the module's routines under test
using attacks_direct::addr::CurObj_ResetByFrameFlag;
using attacks_direct::addr::CurObj_StepAnimation;
namespace addr = attacks_direct::addr;

// Members such as reach_, landed_, guard_ and repeat_ set what the called routines answer, and
// Called() lists the calls of the latest Run alone. Unlike in module 12's tests, the move here
// does real arithmetic: accelerations are subtracted from the speeds before the position changes,
// so a speed of 56 with acceleration 56 is 0 by the time a step tests it. The image word at +0x14
// has a high byte that ends, holds or launches a move, and a low byte at +0x15, the frame's mark.
class M13Test : public attacks_direct::DirectAttackTest<0x82F70000u> {};

// Each switch goes by its own byte through its own table of the game's data.
TEST_F(M13Test, EachSwitchTakesItsEntryFromItsTable) {
  // The index byte counts in twos, so a value of 2 selects the second entry. Each row pairs the
  // byte's offset with a table address, which ties every switch to its own pair.
  const struct {
    attacks_direct::Routine routine;
    uint32_t index, table;
  } switches[] = {
      {M13_DispatchSpecialKind, 0x186, 0x83A2C6E8u}, {M13_StepsA, 0x04, 0x83A2C6F8u},
      {M13_StepsB, 0x04, 0x83A2C710u},               {M13_DispatchByStrengthA, 0x187, 0x83A2C724u},
      {M13_DispatchByStrengthB, 0x187, 0x83A2C730u}, {M13_DispatchByKind, 0x186, 0x83A2C73Cu},
      {M13_DispatchByPosture, 0x188, 0x83A2C744u},   {M13_StepsC, 0x04, 0x83A2C8A8u},
      {M13_StepsD, 0x04, 0x83A2C8B0u},               {M13_StepsE, 0x04, 0x83A2C8B8u},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(testing::Message() << std::hex << s.table);
    PutTable(s.table, {Handler(0), Handler(1)});
    PutU8(kPlayer + s.index, 2);
    arc().SetDL(0, 0);
    // Seeded so that a switch that changed the flags after its handler returned would be noticed.
    arc().SetFR(7);
    Run(s.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(1)}));
    EXPECT_EQ(arc().FR(), 7);  // the handler's flags stand
    // Back to 0, so that a later switch reading the wrong byte would take entry 0 and fail.
    PutU8(kPlayer + s.index, 0);
  }
}

// The freeze count at +0x47 is taken down first, and a frame that begins with it above 0 runs no
// handler, even when it reaches 0 on that frame. A count of n therefore holds n frames. With no
// freeze, +0x148 chooses between the special table, indexed by the kind at +0x186, and the posture
// table, indexed by +0x188.
TEST_F(M13Test, TheAttackStateHoldsWhileTheHitFreezeRuns) {
  PutTable(0x83A2C744u, {Handler(0), Handler(1)});
  PutTable(0x83A2C6E8u, {Handler(2), Handler(3)});
  const struct {
    uint8_t freeze, special, posture, kind;
    uint8_t freeze_after, flag_after;
    std::vector<uint32_t> called;
  } cases[] = {
      {1, 0, 2, 0, 0, 0, {}},                // counted to 0: the flag is left, nothing runs this frame
      {3, 0, 2, 0, 2, 1, {}},                // still frozen: the flag is set
      {0, 0, 2, 0, 0, 0, {Handler(1)}},      // by posture
      {0, 1, 2, 2, 0, 0, {Handler(3)}},      // the special route goes by the kind, the posture unread
      {2, 1, 0, 0, 1, 1, {}},                // the freeze holds the special route too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.freeze) << " " << int(c.special));
    PutU8(kPlayer + 0x47, c.freeze);
    PutU8(kPlayer + 0xB0, 0);
    PutU8(kPlayer + 0x148, c.special);
    PutU8(kPlayer + 0x188, c.posture);
    PutU8(kPlayer + 0x186, c.kind);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Run(M13_AttackState);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x47), c.freeze_after);
    EXPECT_EQ(U8(kPlayer + 0xB0), c.flag_after);
    // The count and the flag are the state's own writes; everything else is left to the handler it
    // calls.
    ExpectOnlyWrote(before, {{kPlayer + 0x47, 1}, {kPlayer + 0xB0, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The tests run in a fixed order: end bit, mark, random choice, guard. A stop at one leaves the
// later routines uncalled. When the choice says yes the sub-state returns to 0, so the attack
// begins from its first step. A guard answer of 1 then goes to the shared dispatch, and 0 goes
// through the posture table, where posture 2 is Handler(1).
TEST_F(M13Test, TheChainStepRestartsTheAttackOnAMarkedFrame) {
  PutTable(0x83A2C744u, {Handler(0), Handler(1)});
  const struct {
    uint8_t high, mark;
    int32_t repeat, guard;
    std::vector<uint32_t> called;
    uint8_t sub_state_after;
  } cases[] = {
      {0x80, 3, 1, 0, {CurObj_ResetByFrameFlag}, 6},  // the end bit beats the mark
      {0x00, 0, 1, 0, {CurObj_StepAnimation}, 6},
      {0x00, 3, 0, 0, {addr::Player_RandomChoice, CurObj_StepAnimation}, 6},
      {0x00, 3, 1, 1, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B}, 0},
      {0x00, 3, 1, 0, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, Handler(1)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mark) << " " << c.repeat << " " << c.guard);
    PutImage(c.high, c.mark);
    // A value other than 0, so that 6 afterwards means the move went on and 0 means it was
    // restarted.
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x188, 2);
    arc().SetDL(0, 0);
    repeat_ = c.repeat;
    guard_ = c.guard;
    Run(M13_ChainStep);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
  }
}

TEST_F(M13Test, TheStepsToTheEndTestTheWholeHighImageByte) {
  for (attacks_direct::Routine step : {M13_StepUntilEndA, M13_StepUntilEndB}) {
    // 0x01 is the telling value: a test of the top bit alone would step the animation there and
    // not end the move.
    for (uint8_t high : {0x00, 0x01, 0x80}) {
      PutImage(high, 0);
      Run(step);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{high != 0 ? CurObj_ResetByFrameFlag : CurObj_StepAnimation}));
    }
  }
}

// The mark serves as a pixel count: 5 takes x from 100 to 105 for facing 1 and to 95 for facing 0.
// It is then cleared, so an animation frame that lasts several game frames shifts the player once.
// With high byte 0x80 the animation is still stepped first, then the move ends, and neither x nor
// the image word changes.
TEST_F(M13Test, TheFrameShiftMovesThePlayerOncePerFrame) {
  const struct {
    uint8_t facing, high, mark;
    uint16_t x_after, image_after;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, 0x00, 5, 95, 0x0000, {CurObj_StepAnimation}},
      {1, 0x00, 5, 105, 0x0000, {CurObj_StepAnimation}},
      {1, 0x00, 0, 100, 0x0000, {CurObj_StepAnimation}},  // nothing left to shift
      {1, 0x80, 5, 100, 0x8005, {CurObj_StepAnimation, CurObj_ResetByFrameFlag}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.facing) << " " << int(c.high) << " " << int(c.mark));
    PutU16(kPlayer + 0x08, 100);
    PutU8(kPlayer + 0x12, c.facing);
    PutImage(c.high, c.mark);
    Run(M13_StepWithFrameShift);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U16(kPlayer + 0x08), c.x_after);
    EXPECT_EQ(U16(kPlayer + 0x14), c.image_after);
    Run(M13_StepWithFrameShift);  // the same frame again: nothing more to shift
    EXPECT_EQ(U16(kPlayer + 0x08), c.x_after);
  }
}

// The count at +0x1A goes down on marked frames alone, and clearing the mark keeps one animation
// frame from being counted twice. A count of 1 becomes 0 and ends the move, while 2 becomes 1 and
// the animation steps on.
TEST_F(M13Test, TheRepeatCountEndsTheMoveOnTheMarkedFrameThatEmptiesIt) {
  const struct {
    uint8_t count, mark;
    uint8_t count_after, mark_after;
    uint32_t called;
  } cases[] = {
      {1, 4, 0, 0, CurObj_ResetByFrameFlag},
      {2, 4, 1, 0, CurObj_StepAnimation},
      {0, 4, 255, 0, CurObj_StepAnimation},  // an empty count wraps and the move goes on
      {1, 0, 1, 0, CurObj_StepAnimation},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.count) << " " << int(c.mark));
    PutU8(kPlayer + 0x1A, c.count);
    PutImage(0, c.mark);
    Run(M13_RepeatCountStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c.called}));
    EXPECT_EQ(U8(kPlayer + 0x1A), c.count_after);
    EXPECT_EQ(U8(kPlayer + 0x15), c.mark_after);
  }
}

// Every ground attack's choice: the throw try, the near and far versions by the distance and their sounds.
TEST_F(M13Test, TheGroundAttacksChooseByThrowDistanceAndStrength) {
  // The rows sit on both sides of each limit, and the limit itself is still near: 23 for the light
  // kick, 28 and 52 for the medium and heavy punch, 35 and 39 for the medium and heavy kick. Far
  // adds 1 to the sub-index, as 4 to 5 for the heavy kick. Distance 0xFFF0 must be far, so the
  // comparison is unsigned; read as signed it would be -16 and near. After a missed throw the
  // medium punch strikes as usual, but the kicks turn into leaping ones, sub-index 7 or 8.
  const struct {
    const char* name;
    attacks_direct::Routine entry;
    uint8_t throw_flag;
    int32_t reach;
    uint16_t distance;
    uint8_t sub_state_after, sub_index;
    uint32_t animation;
    std::vector<uint32_t> strength_sounds, pairs;
  } cases[] = {
      {"light kick near", M13_LightKickEntry, 0, 0, 23, 2, 0, 68, {0}, {}},
      {"light kick far", M13_LightKickEntry, 0, 0, 24, 2, 1, 68, {0}, {}},
      {"medium punch near", M13_ThrowOrMediumPunchEntry, 0, 0, 28, 2, 2, 66, {1}, {}},
      {"medium punch far", M13_ThrowOrMediumPunchEntry, 0, 0, 29, 2, 3, 66, {1}, {}},
      {"medium punch throw missed", M13_ThrowOrMediumPunchEntry, 1, 0, 28, 2, 2, 66, {1}, {}},
      {"medium punch throw", M13_ThrowOrMediumPunchEntry, 1, 1, 28, 6, 6, 66, {}, {}},
      {"heavy punch near", M13_ThrowOrHeavyPunchEntry, 0, 0, 52, 2, 4, 66, {}, {Pair(160, 374)}},
      {"heavy punch far", M13_ThrowOrHeavyPunchEntry, 0, 0, 53, 2, 5, 66, {2}, {}},
      {"heavy punch throw", M13_ThrowOrHeavyPunchEntry, 1, 1, 53, 6, 6, 66, {}, {}},
      {"medium kick near", M13_ThrowOrMediumKickEntry, 0, 0, 35, 2, 2, 68, {1}, {}},
      {"medium kick far", M13_ThrowOrMediumKickEntry, 0, 0, 36, 2, 3, 68, {1}, {}},
      {"medium kick throw", M13_ThrowOrMediumKickEntry, 1, 1, 36, 6, 6, 68, {}, {}},
      {"medium kick throw missed: hop kick", M13_ThrowOrMediumKickEntry, 1, 0, 36, 14, 7, 68, {}, {}},
      {"heavy kick near", M13_ThrowOrHeavyKickEntry, 0, 0, 39, 2, 4, 68, {2}, {}},
      {"heavy kick far", M13_ThrowOrHeavyKickEntry, 0, 0, 0xFFF0, 2, 5, 68, {2}, {}},
      {"heavy kick throw", M13_ThrowOrHeavyKickEntry, 1, 1, 36, 6, 6, 68, {}, {}},
      {"heavy kick throw missed: jump kick", M13_ThrowOrHeavyKickEntry, 1, 0, 36, 14, 8, 68, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU16(kPlayer + 0x182, c.distance);
    PutU8(kPlayer + 0x1AF, 1);
    PutU8(kPlayer + 0x12, 1);
    PutImage(0, 0);
    reach_ = c.reach;
    Run(c.entry);
    // Sub-state 2 goes on with the strike, 6 with the throw and 14 with the take-off of a leaping
    // kick.
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    ExpectAnimation(c.animation, c.sub_index);
    // A caught throw or a leaping kick plays no strength sound at its start, and the near heavy
    // punch plays a pair in place of one.
    EXPECT_EQ(StrengthSounds(), c.strength_sounds);
    EXPECT_EQ(Pairs(), c.pairs);
    const auto reach_checks = CallsTo(addr::Player_GrabReachCheck);
    // The flag is 0 or 1, so it doubles as the expected number of reach checks. A mismatch has to
    // stop the test here, because the next line reads the first entry.
    ASSERT_EQ(reach_checks.size(), c.throw_flag);
    if (c.throw_flag) EXPECT_EQ(reach_checks[0].d[0], c.animation == 68 ? 1u : 0u);
    // A caught throw turns the player to the side the common code kept, exclusive-or 1.
    EXPECT_EQ(U8(kPlayer + 0x12), c.sub_state_after == 6 ? 0 : 1);
  }
}

// Kind 0 takes animation 70 and kind 2 takes 72. The strength byte is halved for both the
// sub-index and the sound, so 4 gives 2. The step comes after the animation is set, so the new
// animation already advances on the frame it starts.
TEST_F(M13Test, TheStrikeByStrengthStepsItsAnimationOnce) {
  for (uint8_t kind : {0, 2}) {
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x186, kind);
    PutU8(kPlayer + 0x187, 4);
    Run(M13_StrikeByStrengthEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation,
                                               CurObj_StepAnimation}));
    ExpectAnimation(kind != 0 ? 72 : 70, 2);
    EXPECT_EQ(StrengthSounds(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
}

TEST_F(M13Test, TheThrowKeepsThePlayerOnTheGroundAndReleasesOnTheMarkedFrame) {
  // The height is taken from this word on the waiting frame and on the releasing one alike, so the
  // player's 0x50 becomes 0x30 in both runs.
  PutU16(kRam + 0x48E, 0x0030);
  for (uint8_t mark : {0, 2}) {
    SCOPED_TRACE(int(mark));
    PutU8(kPlayer + 0x04, 6);
    PutU16(kPlayer + 0x0C, 0x0050);
    PutU8(kPlayer + 0x12, 1);
    PutImage(0, mark);
    const auto before = Snapshot();
    Run(M13_ThrowReleaseStep);
    EXPECT_EQ(U16(kPlayer + 0x0C), 0x0030);
    if (mark == 0) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Opponent_EnterState20}));
    const auto thrown = Only(addr::Opponent_EnterState20);
    EXPECT_EQ(thrown.d[0], 0u);
    EXPECT_EQ(thrown.d[1] & 0xFF, 1u);  // the facing itself
    EXPECT_EQ(thrown.d[2], 11u);
    EXPECT_EQ(U8(kPlayer + 0x04), 8);
    // The mark at +0x15 is not in the list, so the release must leave it set; moving to sub-state
    // 8 is what takes the player out of this step.
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x0C, 2},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(M13Test, TheHopKickTakesOffRisesAndLands) {
  // +0x2B2 decides whether the hop travels. At 0 it goes straight up; at 1 it gets 512 along the
  // facing, 2 pixels a frame, braked by 4. The rise is the same either way: 768 less 56 a frame
  // first turns into a fall on the 14th frame, at -16.
  const struct {
    uint8_t forward, facing;
    std::vector<int16_t> motion;
  } launches[] = {
      {0, 0, {0, 0, 768, 56}},
      {1, 0, {-512, -4, 768, 56}},
      {1, 1, {512, 4, 768, 56}},
  };
  for (const auto& l : launches) {
    SCOPED_TRACE(testing::Message() << int(l.forward) << " " << int(l.facing));
    PutU8(kPlayer + 0x04, 14);
    PutU8(kPlayer + 0x2B2, l.forward);
    PutU8(kPlayer + 0x12, l.facing);
    // Filler in all four values, so that the straight hop has to write its zeros too.
    PutMotion(9, 9, 9, 9);
    PutImage(0, 1);
    Run(M13_HopKickTakeoffStep);
    EXPECT_EQ(Motion(), l.motion);
    EXPECT_EQ(U8(kPlayer + 0x04), 16);
    // The rise step hands over on a marked frame, so a mark left standing here could end the rise
    // too early.
    EXPECT_EQ(U8(kPlayer + 0x15), 0);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(StrengthSounds(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(Called().back(), CurObj_StepAnimation);
  }
  // Rising: on the marked frame it hands over 8 pixels higher.
  PutMotion(512, 4, 768, 56);
  PutU16(kPlayer + 0x0C, 60);
  PutImage(0, 0);
  Run(M13_HopKickRiseStep);
  EXPECT_EQ(U8(kPlayer + 0x04), 16);
  PutImage(0, 1);
  Run(M13_HopKickRiseStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 18);
  EXPECT_EQ(U16(kPlayer + 0x0C), 65 + 8);  // moved by (712 + 656) / 256 over the two frames, then 8 more
  // Landing is tested only while falling.
  landed_ = 1;
  PutMotion(512, 4, 56, 56);  // reaches 0: not falling
  Run(M13_HopKickLandStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  // The move takes -100 to -156 before the test, so the player is falling and the landing is asked
  // for.
  PutMotion(512, 4, -100, 56);
  Run(M13_HopKickLandStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::SoundCmd_PlayCommonSound, CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 20);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{508, 4, 0, 0}));  // the x motion stays
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  // As in module 12's fall, the landing puts this word to 1, so the animation does not wait out
  // the frame in progress.
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
}

TEST_F(M13Test, TheJumpKickShiftsUntilTheLaunchFrameAndLandsStopped) {
  PutU8(kPlayer + 0x04, 14);
  PutU16(kPlayer + 0x08, 100);
  // A shift of 6 without the launch bit. Using it up zeroes the whole image word, which is why the
  // second run adds nothing.
  PutImage(0x00, 6);
  Run(M13_JumpKickTakeoffStep);
  EXPECT_EQ(U16(kPlayer + 0x08), 106);
  EXPECT_EQ(U16(kPlayer + 0x14), 0);
  Run(M13_JumpKickTakeoffStep);
  EXPECT_EQ(U16(kPlayer + 0x08), 106);  // once per frame
  EXPECT_EQ(U8(kPlayer + 0x04), 14);
  PutU8(kPlayer + 0x12, 0);
  // High byte 0x80 is the launch signal here, where in the frame-shift step it ends the move.
  PutImage(0x80, 3);
  Run(M13_JumpKickTakeoffStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 16);
  // For facing 0 both sideways values are negative: 4 pixels a frame, braked by 24. The rise of
  // 512 less 68 a frame turns into a fall on the 8th frame, at -32.
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-1024, -24, 512, 68}));
  // The high byte has to be cleared at launch, because the air step holds its animation while that
  // byte is set.
  EXPECT_EQ(U8(kPlayer + 0x14), 0);
  EXPECT_EQ(U8(kPlayer + 0x15), 3);  // the mark stays
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  // In the air the animation holds on a frame whose high image byte is set.
  PutImage(0x01, 0);
  // The held frame still moves the player. The speed is 512 - 68 = 444 by then, still rising, so
  // the landing is not tested.
  Run(M13_JumpKickAirStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  PutImage(0x00, 0);
  PutMotion(-1000, -24, -10, 68);
  landed_ = 1;
  Run(M13_JumpKickAirStep);
  // A landing frame steps the animation twice, once before the move as on other air frames and
  // once more after the landing sound.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                             addr::CurObj_CheckLanding, addr::SoundCmd_PlayStrengthSound,
                                             CurObj_StepAnimation}));
  // All four values are zeroed, unlike in the hop kick's landing, which keeps its sideways motion.
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(StrengthSounds(), (std::vector<uint32_t>{2}));
  EXPECT_EQ(U8(kPlayer + 0x04), 18);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
}

TEST_F(M13Test, TheJumpAttacksTakeTheAirThrowHighEnoughAndInReach) {
  // The row names put the ground line at 40, so height 104 is 64 above it. A player that is not
  // falling needs at least 64, a falling one at least 80. Height 30 passes as well, which fits an
  // unsigned difference: 30 - 40 wraps to 65526. Every row that takes the throw also has the throw
  // flag, kind 0, strength 4 and a yes from the reach check.
  const struct {
    const char* name;
    uint8_t throw_flag, kind, strength;
    uint16_t height;
    int16_t vy, vx;
    int32_t reach;
    bool taken;
    uint32_t animation, sub_index;
  } cases[] = {
      {"rising at 64 above the ground", 1, 0, 4, 104, 0, 0, 1, true, 0, 0},
      {"rising at 63", 1, 0, 4, 103, 0, 0, 1, false, 74, 2},
      {"falling at 79", 1, 0, 4, 119, -1, 0, 1, false, 74, 2},
      {"falling at 80", 1, 0, 4, 120, -1, 0, 1, true, 0, 0},
      {"below the ground line", 1, 0, 4, 30, -1, 0, 1, true, 0, 0},
      {"out of reach", 1, 0, 4, 120, 0, 0, 0, false, 74, 2},
      {"no throw try", 0, 0, 4, 120, 0, 0, 1, false, 74, 2},
      {"a heavy kick", 1, 2, 4, 120, 0, 0, 1, false, 76, 2},
      {"a medium punch moving", 1, 0, 2, 120, 0, 5, 1, false, 74, 4},
      {"a light kick moving back", 0, 2, 0, 120, 0, -5, 1, false, 76, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x03, 4);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU16(kPlayer + 0x3C, uint16_t(c.vx));
    reach_ = c.reach;
    arc().SetDL(0, 0x12345678);
    Run(M13_AirAttackEntry);
    if (c.taken) {
      EXPECT_EQ(U8(kPlayer + 0x03), 10);
      // A yes is read from the low byte of D0 and the negative flags; the upper bytes are not part
      // of the answer checked here.
      EXPECT_EQ(arc().DB(0), 0xFF);
      EXPECT_LT(arc().FR(), 0);
      EXPECT_EQ(Only(addr::Player_ReachCheckMode1).d[0] & 0xFF, 2u);
      // A taken throw changes the state and sets no pose yet. Animation 74 with sub-index 6 comes
      // from the air throw's own entry step.
      EXPECT_TRUE(CallsTo(addr::Player_SetAnimation).empty());
      continue;
    }
    EXPECT_EQ(U8(kPlayer + 0x03), 4);
    // The sub-index is half the strength, plus 3 when the sideways speed is not 0 in either
    // direction: the moving medium punch gets 1 + 3 = 4 and the moving light kick 0 + 3 = 3.
    ExpectAnimation(c.animation, c.sub_index);
    // This byte keeps the plain half of the strength, without the 3 added for a moving jump.
    EXPECT_EQ(U8(kPlayer + 0x180), c.strength >> 1);
    EXPECT_EQ(StrengthSounds(), (std::vector<uint32_t>{uint32_t(c.strength >> 1)}));
    // On a refusal the entry clears all of D0, which is wider than the throw test below, where the
    // upper bytes survive.
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
  }
}

// The air throw test writes only the low byte of D0 when it answers no before any call.
TEST_F(M13Test, TheAirThrowTestKeepsTheUpperBytesOfD0) {
  PutU8(kPlayer + 0x146, 0);
  arc().SetDL(0, 0x12345678);
  // Both flag values start nonzero, so the zeros expected below must have been written by the test
  // itself.
  arc().SetFA(5);
  arc().SetFR(5);
  Run(M13_TryAirThrow);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(arc().DL(0), 0x12345600u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().FA(), 0);
}

TEST_F(M13Test, TheAirThrowHeightCheckAnswersInD0) {
  // The pairs sit one pixel apart on each side of both limits. The answer fills the whole of D0 as
  // 1 or 0 and the flags carry the same number.
  for (const auto& [height, vy, answer] : {std::tuple{104, 0, 1u}, {103, 0, 0u}, {119, -1, 0u}, {120, -1, 1u}}) {
    PutU16(kPlayer + 0x0C, uint16_t(height));
    PutU16(kPlayer + 0x3E, uint16_t(vy));
    Run(M13_AirThrowHeightCheck);
    EXPECT_EQ(arc().DL(0), answer);
    EXPECT_EQ(arc().FR(), int32_t(answer));
    EXPECT_EQ(arc().FA(), 0);
  }
}

TEST_F(M13Test, TheAirThrowFreezesFacesTheWayItMovesAndEnds) {
  // Each run starts from facing 1, so -200 is the row that shows a turn, while 0 and 200 both end
  // at 1.
  for (const auto& [vx, facing_after] : {std::pair{0, 1}, {200, 1}, {-200, 0}}) {
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x12, 1);
    PutU16(kPlayer + 0x3C, uint16_t(vx));
    const auto before = Snapshot();
    Run(M13_AirThrowEntry);
    ExpectAnimation(74, 6);
    EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayStrengthSound).empty());
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    // By the attack state's counting, 8 means eight frames that run no handler before the throw
    // goes on.
    EXPECT_EQ(U8(kPlayer + 0x47), 8);
    EXPECT_EQ(U8(kPlayer + 0x255), 1);
    EXPECT_EQ(U8(kPlayer + 0x12), facing_after);
    // The speeds are not in the list, so the throw must start without changing the player's
    // motion.
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x12, 1}, {kPlayer + 0x47, 1}, {kPlayer + 0x255, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  PutImage(0x00, 0);
  Run(M13_AirThrowEndStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x255), 1);
  PutImage(0x80, 0);
  Run(M13_AirThrowEndStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_ResetByFrameFlag}));
  EXPECT_EQ(U8(kPlayer + 0x255), 0);
}

// The ride keeps the player on the offsets of file F15's table for the opponent's fighter and frame.
TEST_F(M13Test, TheRideFollowsTheOpponentUntilItLands) {
  // Builds the lookup the ride walks. The pointer at 0x83B3D740 leads to kTables, whose entry at
  // +56 leads to the file table. The opponent's byte 3 picks the halfword at 3 * 2 = 6, which
  // holds 0x20, the start of that fighter's offsets. The frame's byte 1 then picks the entry 8
  // bytes further on, at 0x28, with 10 across and -4 down the next halfword.
  constexpr uint32_t kTables = 0x40010000u, kFileTable = 0x40011000u;
  PutU32(0x83B3D740u, kTables);
  PutU32(kTables + 56, kFileTable);
  PutU8(kOpponent + 0x39D, 3);
  PutU16(kFileTable + 6, 0x20);
  PutU8(kFrame + 0x10, 1);
  PutU16(kFileTable + 0x28, 10);
  PutU16(kFileTable + 0x2A, uint16_t(-4));
  PutU16(kOpponent + 0x08, 100);
  PutU16(kOpponent + 0x0C, 40);
  PutU16(kPlayer + 0x0A, 0x1234);
  PutU8(kPlayer + 0x04, 4);
  landed_ = 1;  // on the ground, but not falling: no landing test
  for (const auto& [facing, x] : {std::pair{1, 110}, {0, 90}}) {
    PutU8(kPlayer + 0x12, uint8_t(facing));
    // With no motion the move adds nothing, so the position checked below comes from the table
    // offsets alone.
    PutMotion(0, 0, 0, 0);
    PutImage(0, 0);
    Run(M13_RideOpponentStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}));
    EXPECT_EQ(U16(kPlayer + 0x08), x);
    EXPECT_EQ(U16(kPlayer + 0x0A), 0x1234);  // the fraction stays
    // The vertical offset is subtracted from the opponent's height: 40 - (-4) = 44. The sideways
    // 10 is added for facing 1 and subtracted for facing 0.
    EXPECT_EQ(U16(kPlayer + 0x0C), 44);
  }
  PutImage(0, 2);  // a marked frame holds
  Run(M13_RideOpponentStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  PutMotion(0, 0, -256, 0);
  PutU8(kPlayer + 0x181, 1);
  PutU8(kPlayer + 0x213, 1);
  Run(M13_RideOpponentStep);
  // Once the player is falling the landing is tested first, and a frame that lands makes no
  // further move. The animation steps even though the mark that held it a frame earlier is still
  // set.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::SoundCmd_PlayObjectSound,
                                             CurObj_StepAnimation}));
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{Pair(161, 375)}));
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  EXPECT_EQ(U8(kPlayer + 0x213), 0);
}

}  // namespace
}  // namespace attacks_m13_attacks_test
