// Module 14's attack state, switches and shared steps, its air attacks, punch and kick start and slide, and
// its close attacks and throws with the ride on the opponent.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "guest/fighters/attacks/m14.h"
#include "tests/guest/fighters/attacks_direct_support.h"

namespace attacks_m14_attacks_test {
namespace {

using namespace guest::m14;  // NOLINT: the module's routines under test
namespace addr = attacks_direct::addr;
using addr::CurObj_ResetByFrameFlag;
using addr::CurObj_StepAnimation;

// Runs module 14's routines against guest memory, with the calls they make replaced by recording
// stubs from the base fixture. This fixture adds a push stub that really changes velocity and
// position, because the slide test loops until the speed reaches 0 and then measures the distance
// covered.
class M14Test : public attacks_direct::DirectAttackTest<0x82F80000u> {
 protected:
  void SetUp() override {
    DirectAttackTest::SetUp();
    // The push forward brakes toward 0 without turning the velocity round, then moves.
    Stub(addr::CurObj_PushForward, [](vela::PPCContext&, uint8_t* b) {
      // A6 holds the address of the object being moved. Its velocity at +0x3C and braking at +0x40
      // are signed words, so they go through int16_t before any arithmetic; both are negative when
      // the object moves towards smaller x.
      const uint32_t p = guest::Arc(b).A(6);
      const int32_t v = int16_t(vela::Load16(b, p + 0x3C)), d = int16_t(vela::Load16(b, p + 0x40));
      int32_t braked = v - d;
      // A brake larger than the remaining speed stops at 0. With v = 0x40 and d = 0x80 the
      // difference is -0x40, which has changed sign and is therefore replaced by 0.
      if ((v > 0 && braked < 0) || (v < 0 && braked > 0)) braked = 0;
      vela::Store16(b, p + 0x3C, uint16_t(braked));
      // The position is 16.16 fixed point and the velocity counts 1/256 pixel, hence the factor
      // 256: 0x0680 adds 0x068000, or 6.5 pixels. The unsigned arithmetic wraps modulo 2^32, so a
      // negative velocity subtracts correctly.
      vela::Store32(b, p + 0x08, vela::Load32(b, p + 0x08) + uint32_t(braked) * 256u);
    });
  }
};

// Runs each switch with its index byte at 2 and a two-entry table. Handler(1) must be called,
// which shows that the byte counts in steps of 2: entry = byte / 2.
TEST_F(M14Test, EachSwitchTakesItsEntryFromItsTable) {
  const struct {
    attacks_direct::Routine routine;
    uint32_t index, table;
    // True for the two strength switches that discard the handler's answer: they must return with
    // DL(0) and FR at 0 even though the handler set both to 1.
    bool answers_no;
  } switches[] = {
      {M14_SubStepDispatchA, 0x05, 0x83A2C8C4u, false},
      {M14_StepsA, 0x04, 0x83A2C8D4u, false},
      {M14_StepsB, 0x04, 0x83A2C8E4u, false},
      {M14_StepsC, 0x04, 0x83A2C8F8u, false},
      {M14_StepsD, 0x04, 0x83A2C90Cu, false},
      {M14_StepsE, 0x04, 0x83A2C938u, false},
      {M14_StepsF, 0x04, 0x83A2C960u, false},
      {M14_StepsG, 0x04, 0x83A2C974u, false},
      {M14_SubStepDispatchB, 0x05, 0x83A2C9ACu, false},
      {M14_SubStepDispatchC, 0x05, 0x83A2C9BCu, false},
      {M14_StepsH, 0x04, 0x83A2C9D0u, false},
      {M14_DispatchByStrengthA, 0x187, 0x83A2C9E4u, false},
      {M14_DispatchByStrengthB, 0x187, 0x83A2C9F0u, false},
      {M14_StepsI, 0x04, 0x83A2C9FCu, false},
      {M14_DispatchByKind, 0x186, 0x83A2CA10u, false},
      {M14_DispatchSpecialKind, 0x186, 0x83A2CA18u, false},
      {M14_AttackSelect, 0x188, 0x83A2CA2Cu, false},
      {M14_StrengthEntryA, 0x187, 0x83A2CA70u, true},
      {M14_StrengthEntryB, 0x187, 0x83A2CA7Cu, true},
      {M14_StepsJ, 0x04, 0x83A2CA88u, false},
      {M14_StepsK, 0x04, 0x83A2CA90u, false},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(testing::Message() << std::hex << s.table);
    PutTable(s.table, {Handler(0), Handler(1)});
    // The handler leaves 1 in both result places, so the checks can tell a switch that passes the
    // answer through from one that clears it.
    Stub(Handler(1), [](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetDL(0, 1);
      arc.SetFR(1);
    });
    PutU8(kPlayer + s.index, 2);
    // Starting from 0 means that a 1 found afterwards came from the handler.
    arc().SetDL(0, 0);
    Run(s.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(1)}));
    EXPECT_EQ(arc().DL(0), s.answers_no ? 0u : 1u);
    EXPECT_EQ(arc().FR(), s.answers_no ? 0 : 1);
    // Several rows share an index byte and others read a different one, so the byte goes back to 0
    // and does not carry into the next row.
    PutU8(kPlayer + s.index, 0);
  }
}

// A non-zero freeze count at +0x47 is lowered by one and nothing is dispatched in that call, not
// even when it reaches 0. The flag at +0xC0 is set while some count is left: 3 becomes 2 with the
// flag at 1, while 1 becomes 0 with the flag at 0.
TEST_F(M14Test, TheAttackStateHoldsWhileTheHitFreezeRuns) {
  // This is the table of M14_AttackSelect, indexed by the posture at +0x188, and the next one is
  // that of M14_DispatchSpecialKind, indexed by the kind at +0x186. Posture 4 gives Handler(2);
  // with the special byte set, kind 4 gives Handler(5).
  PutTable(0x83A2CA2Cu, {Handler(0), Handler(1), Handler(2)});
  PutTable(0x83A2CA18u, {Handler(3), Handler(4), Handler(5)});
  const struct {
    uint8_t freeze, special, posture, kind;
    uint8_t freeze_after, flag_after;
    std::vector<uint32_t> called;
  } cases[] = {
      {1, 0, 4, 0, 0, 0, {}},
      {3, 0, 4, 0, 2, 1, {}},
      {0, 0, 4, 0, 0, 0, {Handler(2)}},
      {0, 1, 2, 4, 0, 0, {Handler(5)}},  // the special route: the third kind entry, the posture unread
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.freeze) << " " << int(c.special));
    PutU8(kPlayer + 0x47, c.freeze);
    PutU8(kPlayer + 0xC0, 0);
    PutU8(kPlayer + 0x148, c.special);
    PutU8(kPlayer + 0x188, c.posture);
    PutU8(kPlayer + 0x186, c.kind);
    arc().SetDL(0, 0);
    // Taken after the inputs are in place, so the comparison below sees just what the routine
    // itself wrote.
    const auto before = Snapshot();
    Run(M14_AttackState);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x47), c.freeze_after);
    EXPECT_EQ(U8(kPlayer + 0xC0), c.flag_after);
    ExpectOnlyWrote(
        before, {{kPlayer + 0x47, 1}, {kPlayer + 0xC0, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The end bit, 0x80 in the image's high byte, is tested before the mark: a chain step with mark 3
// still resets when it is set. Without the end bit, a chain step needs a mark before it makes the
// random choice, and a positive choice before it updates the guard. Only then does the sub-state
// return to 0 and a new attack get dispatched, through the guard's route or through the posture
// table.
TEST_F(M14Test, TheSharedStepsEndChainAndCount) {
  PutTable(0x83A2CA2Cu, {Handler(0), Handler(1)});
  const struct {
    attacks_direct::Routine step;
    uint8_t high, mark, count;
    int32_t repeat, guard;
    std::vector<uint32_t> called;
    // The repeat count step clears the mark as it counts, which is why mark_after is 0 there: with
    // mark 3 and count 2 the count becomes 1, and a second call on the same frame finds mark 0 and
    // leaves it alone. The chain step keeps its mark.
    uint8_t sub_state_after, mark_after, count_after;
  } cases[] = {
      {M14_StepUntilEnd, 0x80, 0, 0, 0, 0, {CurObj_ResetByFrameFlag}, 6, 0, 0},
      {M14_StepUntilEnd, 0x01, 0, 0, 0, 0, {CurObj_StepAnimation}, 6, 0, 0},  // only the end bit counts
      {M14_RepeatCountStep, 0, 3, 1, 0, 0, {CurObj_ResetByFrameFlag}, 6, 0, 0},
      {M14_RepeatCountStep, 0, 3, 2, 0, 0, {CurObj_StepAnimation}, 6, 0, 1},
      {M14_RepeatCountStep, 0, 0, 2, 0, 0, {CurObj_StepAnimation}, 6, 0, 2},  // counted once per frame
      {M14_ChainStep, 0x80, 3, 0, 1, 0, {CurObj_ResetByFrameFlag}, 6, 3, 0},
      {M14_ChainStep, 0, 0, 0, 1, 0, {CurObj_StepAnimation}, 6, 0, 0},
      {M14_ChainStep, 0, 3, 0, 0, 0, {addr::Player_RandomChoice, CurObj_StepAnimation}, 6, 3, 0},
      {M14_ChainStep,
       0,
       3,
       0,
       1,
       1,
       {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B},
       0,
       3,
       0},
      {M14_ChainStep, 0, 3, 0, 1, 0, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, Handler(1)}, 0, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.high) << " " << int(c.mark) << " " << int(c.count) << " " << c.repeat);
    PutImage(c.high, c.mark);
    PutU8(kPlayer + 0x1A, c.count);
    // Starts at 6 so that the chain's return to 0 shows, as does the absence of a change in the
    // other rows.
    PutU8(kPlayer + 0x04, 6);
    // Posture 2 selects Handler(1), the call expected when a chain goes on with the guard answer
    // at 0.
    PutU8(kPlayer + 0x188, 2);
    arc().SetDL(0, 0);
    repeat_ = c.repeat;
    guard_ = c.guard;
    Run(c.step);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    EXPECT_EQ(U8(kPlayer + 0x15), c.mark_after);
    EXPECT_EQ(U8(kPlayer + 0x1A), c.count_after);
  }
}

// The sub-index is the strength (0, 1 or 2) while vx is 0 and the strength plus 3 while moving in
// either direction: a heavy punch gives 2 or 5. The light kick has a further choice, 6 instead of
// 3, when it moves with the variant byte set. The sound follows the strength alone.
TEST_F(M14Test, TheAirAttacksPickTheirSubIndexBySidewaysMotion) {
  const struct {
    attacks_direct::Routine start;
    uint32_t animation;
    int16_t vx;
    uint8_t variant;
    uint32_t sub_index, sound;
  } cases[] = {
      {M14_AirPunchLight, 74, 0, 0, 0, 0},   {M14_AirPunchLight, 74, 3, 0, 3, 0}, {M14_AirPunchMedium, 74, 0, 1, 1, 1},
      {M14_AirPunchMedium, 74, -3, 1, 4, 1}, {M14_AirPunchHeavy, 74, 0, 0, 2, 2}, {M14_AirPunchHeavy, 74, 3, 1, 5, 2},
      {M14_AirKickLight, 76, 0, 1, 0, 0},  // the variant only while moving
      {M14_AirKickLight, 76, 3, 0, 3, 0},    {M14_AirKickLight, 76, -3, 1, 6, 0}, {M14_AirKickMedium, 76, 0, 0, 1, 1},
      {M14_AirKickMedium, 76, 3, 1, 4, 1},   {M14_AirKickHeavy, 76, 0, 0, 2, 2},  {M14_AirKickHeavy, 76, -3, 1, 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.animation << " " << c.vx << " " << int(c.variant));
    // The sub-state is given a value although no check reads it directly: the write check at the
    // end of the loop would report any change, since an air start may touch nothing but the
    // register block.
    PutU8(kPlayer + 0x04, 6);
    PutU16(kPlayer + 0x3C, uint16_t(c.vx));
    PutU8(kPlayer + 0x14D, c.variant);
    const auto before = Snapshot();
    Run(c.start);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayStrengthSound}));
    ExpectAnimation(c.animation, c.sub_index);
    EXPECT_EQ(StrengthSounds(), (std::vector<uint32_t>{c.sound}));
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The strength byte holds 0, 2 or 4 and is halved for the sub-index at +0x180 and for the sound.
// Kind 0 starts animation 70 and kind 2 animation 72, except that kind 2 with strength 4 goes to
// sub-state 4 without starting one.
TEST_F(M14Test, ThePunchAndKickStartLeavesTheHeavyKickToTheSlide) {
  const struct {
    uint8_t kind, strength;
    uint8_t sub_state_after;
    uint32_t animation;  // 0: none started
  } cases[] = {
      {0, 0, 2, 70},
      {0, 4, 2, 70},
      {2, 2, 2, 72},
      {2, 4, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.strength));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    Run(M14_PunchKickStart);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    EXPECT_EQ(U8(kPlayer + 0x180), c.strength >> 1);
    EXPECT_EQ(StrengthSounds(), (std::vector<uint32_t>{uint32_t(c.strength >> 1)}));
    // The heavy kick has already played its strength sound and stored sub-index 2 here. The
    // slide's start then plays a side sound of its own and no second strength sound.
    if (c.animation == 0) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound}));
      continue;
    }
    ExpectAnimation(c.animation, c.strength >> 1);
    EXPECT_EQ(Called().back(), CurObj_StepAnimation);
  }
}

// The speed 0x0700 loses 0x0080 a step, and 0x0700 / 0x0080 = 14. Braking comes before the move,
// so the steps cover 13 + 12 + ... + 0 = 91 units of half a pixel, or 45.5 pixels.
TEST_F(M14Test, TheSlideBrakesToAStopIn14Steps) {
  for (const auto& [facing, speed, braking] : {std::tuple{1, 0x0700, 0x0080}, {0, -0x0700, -0x0080}}) {
    SCOPED_TRACE(facing);
    PutU8(kPlayer + 0x12, uint8_t(facing));
    PutU8(kPlayer + 0x05, 0);
    // The slide takes its animation's sub-index from this byte, which the punch and kick start
    // left at 2 for a heavy kick.
    PutU8(kPlayer + 0x180, 2);
    PutU32(kPlayer + 0x08, 0x01000000);
    Run(M14_SlideStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlaySideVariant}));
    ExpectAnimation(72, 2);
    const auto sound = Only(addr::SoundCmd_PlaySideVariant);
    EXPECT_EQ(sound.d[0] & 0xFF, uint32_t(facing ^ 1));
    EXPECT_EQ(sound.d[1], Pair(405, 419));
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0xA000u);
    EXPECT_EQ(S16(kPlayer + 0x3C), speed);
    EXPECT_EQ(S16(kPlayer + 0x40), braking);
    EXPECT_EQ(U8(kPlayer + 0x05), 2);
    PutImage(0, 1);  // a marked frame holds while the slide moves
    int calls = 0;
    // The limit of 30 ends the loop if the slide never leaves step 2; the count check after it
    // then fails instead of the test hanging.
    while (U8(kPlayer + 0x05) == 2 && calls < 30) {
      Run(M14_Slide);
      ++calls;
      // While the slide is still moving the animation must not be stepped. The call that reaches
      // speed 0 steps it once, as the check after the loop shows.
      if (U8(kPlayer + 0x05) == 2) {
        EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_PushForward}));
      }
    }
    EXPECT_EQ(calls, 14);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_PushForward, CurObj_StepAnimation}));
    EXPECT_EQ(U16(kPlayer + 0x18), 1);
    const int32_t moved = int32_t(U32(kPlayer + 0x08) - 0x01000000u);
    EXPECT_EQ(moved, facing ? 0x2D8000 : -0x2D8000);  // 45.5 pixels
  }
}

// With the flag at +0x146 set, the reach check comes first, and a positive answer makes the throw:
// sub-state 6, sub-index 6, no strength sound. Otherwise the distance picks the near or far form.
// The largest near distances are 28 and 52 for the punches and 15 and 7 for the kicks.
TEST_F(M14Test, TheCloseAttacksTryTheThrowFirst) {
  const struct {
    const char* name;
    attacks_direct::Routine start;
    uint8_t throw_flag;
    int32_t reach;
    // Compared without a sign: 0xFFFF must count as far, whereas read as -1 it would pass for
    // near.
    uint16_t distance;
    uint8_t sub_state_after, sub_index;
    uint32_t animation;
    std::vector<uint32_t> sounds;
    uint8_t facing_after;
  } cases[] = {
      {"medium punch near", M14_MediumPunchOrThrow, 0, 1, 28, 2, 2, 66, {1}, 1},
      {"medium punch far", M14_MediumPunchOrThrow, 0, 1, 29, 2, 3, 66, {1}, 1},
      {"medium punch far (unsigned)", M14_MediumPunchOrThrow, 1, 0, 0xFFFF, 2, 3, 66, {1}, 1},
      {"medium punch throw", M14_MediumPunchOrThrow, 1, 1, 28, 6, 6, 66, {}, 0},
      {"heavy punch near", M14_HeavyPunchOrThrow, 0, 0, 52, 2, 4, 66, {2}, 1},
      {"heavy punch far", M14_HeavyPunchOrThrow, 0, 0, 53, 2, 5, 66, {2}, 1},
      {"heavy punch throw", M14_HeavyPunchOrThrow, 1, 1, 53, 6, 6, 66, {}, 0},
      {"medium kick near", M14_MediumKickOrThrow, 1, 0, 15, 2, 2, 68, {1}, 1},
      {"medium kick far", M14_MediumKickOrThrow, 0, 0, 16, 2, 3, 68, {1}, 1},
      {"medium kick throw: back turned", M14_MediumKickOrThrow, 1, 1, 16, 6, 6, 68, {}, 1},
      {"heavy kick near", M14_HeavyKickOrThrow, 0, 0, 7, 2, 4, 68, {2}, 1},
      {"heavy kick far", M14_HeavyKickOrThrow, 0, 0, 8, 2, 5, 68, {2}, 1},
      {"heavy kick throw", M14_HeavyKickOrThrow, 1, 1, 8, 6, 6, 68, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU16(kPlayer + 0x182, c.distance);
    PutU8(kPlayer + 0x1AF, 0);
    // Facing begins at 1, so the punch throws show their turn as 0; the kick throws and the
    // ordinary attacks leave it at 1.
    PutU8(kPlayer + 0x12, 1);
    reach_ = c.reach;
    Run(c.start);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    ExpectAnimation(c.animation, c.sub_index);
    EXPECT_EQ(StrengthSounds(), c.sounds);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing_after);
    const auto checks = CallsTo(addr::Player_GrabReachCheck);
    // The flag is 0 or 1 and so doubles as the expected number of reach checks. This has to be an
    // ASSERT, because the next line indexes the first call.
    ASSERT_EQ(checks.size(), c.throw_flag);
    if (c.throw_flag) EXPECT_EQ(checks[0].d[0], c.animation == 68 ? 1u : 0u);
  }
}

// An unmarked frame just steps the animation. A marked one plays the sound, throws the opponent
// and moves to sub-state 8 without stepping, so a dispatch by sub-state does not come back here
// for a second release.
TEST_F(M14Test, ThePunchThrowReleasesOnce) {
  PutU8(kPlayer + 0x04, 6);
  PutU8(kPlayer + 0x12, 1);
  PutImage(0, 0);
  Run(M14_PunchThrowRelease);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  PutImage(0, 2);
  Run(M14_PunchThrowRelease);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, addr::Opponent_EnterState20}));
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{Pair(434, 435)}));
  const auto thrown = Only(addr::Opponent_EnterState20);
  EXPECT_EQ(thrown.d[0], 0u);
  // The direction passed is the facing inverted: facing 1 gives 0.
  EXPECT_EQ(thrown.d[1] & 0xFF, 0u);  // away from the facing
  EXPECT_EQ(thrown.d[2], 11u);
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
}

// The grip offset is found through three lookups. The pointer at +0x3C leads to the file table;
// the opponent's byte 2 picks the word at 2 * 2 = 4, which gives offset 0x10; the frame's byte 2
// picks the 8-byte record at 2 * 8 = 16 beyond that. The record holds x 20 and y 10.
TEST_F(M14Test, TheRideFastensThePlayerToTheOpponentUntilAnUnmarkedFrame) {
  constexpr uint32_t kTables = 0x40010000u, kFileTable = 0x40012000u;
  PutU32(0x83B3D740u, kTables);
  PutU32(kTables + 0x3C, kFileTable);
  PutU8(kOpponent + 0x39D, 2);
  PutU16(kFileTable + 4, 0x10);
  PutU8(kFrame + 0x10, 2);
  PutU16(kFileTable + 0x10 + 16, 20);
  PutU16(kFileTable + 0x10 + 18, 10);
  PutU16(kOpponent + 0x08, 300);
  PutU16(kOpponent + 0x0C, 40);
  // The height the player is put back to when the ride ends; the placements before that do not use
  // it.
  PutU16(kRam + 0x48E, 0x0028);
  PutU8(kPlayer + 0x04, 6);
  // The x offset is mirrored by facing and the y offset is not: 300 - 20 = 280 for facing 0, 300 +
  // 20 = 320 for facing 1, and 40 - 10 = 30 for both.
  for (const auto& [facing, x] : {std::pair{0, 280}, {1, 320}}) {
    PutU8(kPlayer + 0x12, uint8_t(facing));
    // Fills the low half of the fixed-point y, to show that a placement replaces whole pixels and
    // keeps the fraction.
    PutU16(kPlayer + 0x0E, 0x4321);
    PutImage(0, 1);
    const auto before = Snapshot();
    Run(M14_RideOpponent);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
    EXPECT_EQ(U16(kPlayer + 0x08), x);
    EXPECT_EQ(U16(kPlayer + 0x0C), 30);
    EXPECT_EQ(U16(kPlayer + 0x0E), 0x4321);
    ExpectOnlyWrote(
        before, {{kPlayer + 0x08, 2}, {kPlayer + 0x0C, 2}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  PutImage(0, 0);
  Run(M14_RideOpponent);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{Pair(434, 435)}));
  EXPECT_EQ(U16(kPlayer + 0x08), 320);  // x stays where the last placement put it
  EXPECT_EQ(U16(kPlayer + 0x0C), 0x0028);
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
}

}  // namespace
}  // namespace attacks_m14_attacks_test
