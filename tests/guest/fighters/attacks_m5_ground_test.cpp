// Module 6's ground attacks in range M5 on a synthetic player record: the starts' choice by distance,
// posture and kind (with the animation table laid out by the test), the throw of the medium and heavy
// standing punches caught and missed, the close hops of the kicks, the attack steps, and the throw and hop
// phases that follow a start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m5_support.h"

namespace {

using m5_test::M5AttackTest;
namespace addr = guest::addr;

// Calls the ground attack starts and the steps that follow them one at a time, each from a player
// record laid out for that single step. A start chooses a sub-index, stores it at 0x180 and moves
// sub-state 0x04 from 0 to 2 for an ordinary attack or to 4 for a throw or a close hop; the later
// steps read those bytes and move on to 6. The guest routines they call are stubbed, so the tests
// compare the order of calls and the registers. This table of 16-bit words supplies the animation
// numbers, indexed by posture + kind / 2.
constexpr uint32_t kAnimationTable = 0x83A2B578u;
// Synthetic animation numbers: standing punch, standing kick, crouching punch, crouching kick.
constexpr uint16_t kAnimations[] = {0x1040, 0x1042, 0x1044, 0x1046};

class M5GroundTest : public M5AttackTest {
 protected:
  void SetUp() override {
    M5AttackTest::SetUp();
    for (uint32_t i = 0; i < 4; ++i) PutU16(kAnimationTable + 2 * i, kAnimations[i]);
    // A start that indexes one word too far would show 0x7777, which matches none of the expected
    // animations.
    PutU16(kAnimationTable + 8, 0x7777);  // the next datum
  }
  // A start run from sub-state 0 in `posture` with `kind`, at `distance`.
  void Start(uint32_t start, uint8_t posture, uint8_t kind, uint16_t distance) {
    // Sub-state 0 lets the tests tell by the value afterwards which way the start went: 2 for an
    // attack, 4 for a throw or hop.
    PutPlayer8(0x04, 0);
    PutPlayer8(0x188, posture);
    PutPlayer8(0x186, kind);
    PutPlayer16(0x182, distance);
    arc().SetDL(0, 0);
    Call(start);
  }
};

struct StartCase {
  uint32_t start;
  uint8_t posture, kind;
  uint16_t distance;
  // The sub-index is near when the distance is below the threshold and far otherwise. These three
  // land at 0x180, 0x80 and 0x81, and the repeat flag at 0x90.
  uint8_t sub_index, near, far, repeat;
  // Stored as a word at 0x82, where the repeat step can read it again. Crouching attacks store 0
  // with near and far equal, so distance makes no difference to them.
  uint16_t threshold;
  uint32_t sound;
  bool kick_sound;
};

// The standing cases sit on both sides of each threshold: with 0x15, distance 0x14 takes sub-index
// 0 and 0x15 takes 1. Distance 0xFFFF has to count as far, so the comparison is unsigned; read as
// -1 it would be near.
TEST_F(M5GroundTest, TheStartsChooseTheirAnimationByDistancePostureAndKind) {
  const StartCase cases[] = {
      {addr::M5_StandPunchStartL, 0, 0, 0x14, 0, 0, 1, 1, 0x15, 0, false},
      {addr::M5_StandPunchStartL, 0, 0, 0x15, 1, 0, 1, 1, 0x15, 0, false},
      {addr::M5_StandPunchStartM, 0, 0, 0x23, 2, 2, 3, 0, 0x24, 1, false},
      {addr::M5_StandPunchStartM, 0, 0, 0x24, 3, 2, 3, 0, 0x24, 1, false},
      {addr::M5_StandPunchStartH, 0, 0, 0x28, 4, 4, 5, 0, 0x29, 2, false},
      {addr::M5_StandPunchStartH, 0, 0, 0xFFFF, 5, 4, 5, 0, 0x29, 2, false},
      {addr::M5_StandKickStartL, 0, 2, 0x23, 0, 0, 1, 1, 0x24, 0, false},
      {addr::M5_StandKickStartL, 0, 2, 0x24, 1, 0, 1, 1, 0x24, 0, false},
      {addr::M5_StandKickStartM, 0, 2, 0x28, 2, 2, 3, 0, 0x29, 1, false},
      {addr::M5_StandKickStartM, 0, 2, 0x29, 3, 2, 3, 0, 0x29, 1, false},
      {addr::M5_StandKickStartH, 0, 2, 0x37, 4, 4, 5, 0, 0x38, 2, true},
      {addr::M5_StandKickStartH, 0, 2, 0x38, 5, 4, 5, 0, 0x38, 2, false},
      {addr::M5_CrouchStartL, 2, 0, 0x00, 0, 0, 0, 0, 0, 0, false},
      {addr::M5_CrouchStartL, 2, 2, 0xFFFF, 0, 0, 0, 0, 0, 0, false},
      {addr::M5_CrouchStartH, 2, 2, 0x10, 2, 2, 2, 0, 0, 2, false},
      {addr::M5_CrouchStartLRepeat, 2, 0, 0x10, 0, 0, 0, 1, 0, 0, false},
      {addr::M5_CrouchStartM, 2, 2, 0x10, 1, 1, 1, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.start << " distance " << c.distance);
    // With the throw flag and the close request both off, no throw or close hop can take the place
    // of the ordinary attack.
    PutPlayer8(0x146, 0);
    PutPlayer8(0x2B2, 0);
    Start(c.start, c.posture, c.kind, c.distance);
    EXPECT_EQ(Player8(0x04), 2);
    EXPECT_EQ(Player8(0x180), c.sub_index);
    EXPECT_EQ(Player8(0x80), c.near);
    EXPECT_EQ(Player8(0x81), c.far);
    EXPECT_EQ(Player8(0x90), c.repeat);
    EXPECT_EQ(Player16(0x82), c.threshold);
    std::vector<uint32_t> expected{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation};
    // The close heavy kick alone adds a second sound, because its kind 2 and sub-index 4 add up to
    // 6.
    if (c.kick_sound) expected.push_back(addr::SoundCmd_PlayObjectSound);
    ASSERT_EQ(Called(), expected);
    EXPECT_EQ(Calls()[0].d[0], c.sound);
    // Crouching with a kick gives 2 + 2 / 2 = 3, the last of the four words.
    EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, kAnimations[c.posture + c.kind / 2]);
    EXPECT_EQ(Calls()[1].d[0] & 0xFF, c.sub_index);
    if (c.kick_sound) EXPECT_EQ(Calls()[2].d[1], 0x0141006Bu);
  }
}

// The extra sound needs posture 0 and kind plus sub-index equal to 6, as in 2 + 4 or 0 + 6. The
// crouching cases reach 6 only if the posture is added in as well, and they stay silent.
TEST_F(M5GroundTest, ThePostureAttackSoundsForTheSum6StandingAndReadsOnOutsideItsTable) {
  // An airborne posture (4) reads its animation word from the data after the four words.
  PutU16(0x83A2B578u + 8, 0x0AA8);
  PutU16(0x83A2B578u + 10, 0x0AAA);
  const struct {
    uint8_t posture, kind, sub_index;
    bool animated, sounded;
  } cases[] = {{0, 2, 4, true, true},  {0, 0, 6, true, true},   {0, 2, 5, true, false},
               {2, 2, 2, true, false}, {2, 0, 4, true, false},  {4, 0, 0, true, false},
               {4, 2, 0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "posture " << int(c.posture) << " kind " << int(c.kind));
    PutPlayer8(0x180, c.sub_index);
    PutPlayer8(0x188, c.posture);
    PutPlayer8(0x186, c.kind);
    const auto before = Snapshot();
    Call(addr::M5_StartPostureAttack);
    const auto animations = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(animations.size(), c.animated ? 1u : 0u);
    // Posture 4 gives index 4 for a punch and 4 + 2 / 2 = 5 for a kick, which are the words at
    // offsets 8 and 10, just past the table. This reading on is part of the behaviour being
    // pinned.
    if (c.posture == 4) EXPECT_EQ(animations[0].d[1] & 0xFFFF, c.kind == 0 ? 0x0AA8u : 0x0AAAu);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound).size(), c.sounded ? 1u : 0u);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The throw is tried only with the throw flag set and the opponent close: for the medium punch
// 0x23 is near enough and 0x24 is not. A try that misses carries on as the ordinary punch,
// choosing by distance as usual.
TEST_F(M5GroundTest, TheMediumAndHeavyPunchesThrowWhenCloseAndCaughtAndPunchWhenMissed) {
  const struct {
    uint32_t start;
    uint8_t throw_flag;
    uint16_t distance;
    int32_t reach;
    bool tried, caught;
    uint8_t sub_index;
  } cases[] = {
      {addr::M5_StandPunchStartM, 1, 0x23, 1, true, true, 6},
      {addr::M5_StandPunchStartH, 1, 0x00, 1, true, true, 7},
      {addr::M5_StandPunchStartM, 1, 0x23, 0, true, false, 2},
      {addr::M5_StandPunchStartH, 1, 0x23, 0, true, false, 4},
      {addr::M5_StandPunchStartM, 1, 0x24, 1, false, false, 3},
      {addr::M5_StandPunchStartH, 0, 0x10, 1, false, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.start << " distance " << c.distance << " reach " << c.reach);
    // The filler shows which path ran: the ordinary punch overwrites these bytes, a caught throw
    // returns before it reaches them.
    for (uint32_t off : {0x80u, 0x81u, 0x82u, 0x83u, 0x90u}) PutPlayer8(off, 0xEE);
    PutPlayer8(0x146, c.throw_flag);
    PutPlayer8(0x12, 0);
    // Opposite to the facing above, so that turning to the throw side is visible.
    PutPlayer8(0x1AF, 1);
    Answers({{addr::Player_GrabReachCheck, c.reach}});
    Start(c.start, 0, 0, c.distance);
    const auto reach = CallsTo(addr::Player_GrabReachCheck);
    ASSERT_EQ(reach.size(), c.tried ? 1u : 0u);
    if (c.tried) EXPECT_EQ(reach[0].d[0], 0u);
    EXPECT_EQ(Player8(0x180), c.sub_index);
    const auto animation = Only(addr::Player_SetAnimation);
    EXPECT_EQ(animation.d[0] & 0xFF, c.sub_index);
    if (c.caught) {
      // Decided leaves out the reach check, which was counted above, and keeps the calls that
      // follow from its answer.
      EXPECT_EQ(Decided(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}));
      EXPECT_EQ(animation.d[1], 0x40u);
      EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x0142006Cu);
      // Sub-state 4 skips the ordinary attack step and goes on to the throw's own step.
      EXPECT_EQ(Player8(0x04), 4);
      EXPECT_EQ(Player8(0x12), 1);  // faces the throw side
      EXPECT_EQ(Player8(0x80), 0xEE);
      EXPECT_EQ(Player16(0x82), 0xEEEE);
      EXPECT_EQ(Player8(0x90), 0xEE);
    } else {
      EXPECT_EQ(Decided(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
      EXPECT_EQ(animation.d[1] & 0xFFFF, kAnimations[0]);
      EXPECT_EQ(Player8(0x04), 2);
      EXPECT_EQ(Player8(0x12), 0);
    }
  }
}

// The request at 0x2B2 gives the hop at any distance, even 0xFFFF. The throw flag gives it only
// below 0x29, for the heavy kick as well, although that kick's own near range runs up to 0x37.
TEST_F(M5GroundTest, TheMediumAndHeavyKicksTakeTheirCloseHopWhenAskedOrCloseWithTheThrowFlag) {
  const struct {
    uint32_t start;
    uint8_t close_request, throw_flag;
    uint16_t distance;
    bool close;
    uint8_t sub_index;
  } cases[] = {
      {addr::M5_StandKickStartM, 1, 0, 0xFFFF, true, 3}, {addr::M5_StandKickStartH, 1, 0, 0xFFFF, true, 4},
      {addr::M5_StandKickStartM, 0, 1, 0x28, true, 3},   {addr::M5_StandKickStartH, 0, 1, 0x28, true, 4},
      {addr::M5_StandKickStartM, 0, 1, 0x29, false, 3},  {addr::M5_StandKickStartH, 0, 1, 0x29, false, 4},
      {addr::M5_StandKickStartM, 0, 0, 0x10, false, 2},  {addr::M5_StandKickStartH, 0, 0, 0x40, false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.start << " distance " << c.distance);
    PutPlayer8(0x2B2, c.close_request);
    PutPlayer8(0x146, c.throw_flag);
    Start(c.start, 0, 2, c.distance);
    // The sub-index alone does not tell the two ways apart: at 0x29 the ordinary medium kick is
    // far and gets 3, and the heavy one is near and gets 4, the same as their hops. The sub-state
    // below decides it.
    EXPECT_EQ(Player8(0x180), c.sub_index);
    if (c.close) {
      EXPECT_EQ(Player8(0x04), 4);
      // The heavy hop sounds at once, while the medium one starts in silence. Neither shows an
      // animation here; the pose and hop steps do that later from the stored sub-index.
      if (c.start == addr::M5_StandKickStartH) {
        ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound}));
        EXPECT_EQ(Calls()[0].d[0], 2u);
      } else {
        EXPECT_TRUE(Called().empty());
      }
    } else {
      EXPECT_EQ(Player8(0x04), 2);
      EXPECT_EQ(Only(addr::Player_SetAnimation).d[0] & 0xFF, c.sub_index);
      EXPECT_TRUE(CallsTo(addr::Player_GrabReachCheck).empty());
    }
  }
}

// The conditions run from cheap to costly: the end of the animation, the frame's own mark, the
// repeat flag, the random choice and last the guard update. Whatever fails first settles the step,
// and the later routines are not called.
TEST_F(M5GroundTest, TheRepeatStepRestartsOnlyAnAttackThatAllowsItInTheSameSubState) {
  const struct {
    // The top bit ends the attack before anything else is looked at. Without it, a low byte of 2
    // opens the frame for a repeat and 0 does not.
    uint16_t frame_word;
    uint8_t repeat;
    // A random answer of 0 refuses the repeat. A guard answer other than 0 hands over to the
    // dispatch routine instead of restarting the attack.
    int32_t random, guard;
    std::vector<uint32_t> called;
  } cases[] = {
      {0x8002, 1, 1, 0, {addr::CurObj_ResetByFrameFlag}},
      {0x0000, 1, 1, 0, {addr::CurObj_StepAnimation}},
      {0x0002, 0, 1, 0, {addr::CurObj_StepAnimation}},
      {0x0002, 1, 0, 0, {addr::Player_RandomChoice, addr::CurObj_StepAnimation}},
      {0x0002, 1, 1, 1, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B}},
      {0x0002, 1, 1, 0,
       {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::SoundCmd_PlayStrengthSound,
        addr::Player_SetAnimation}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.frame_word << " repeat " << int(c.repeat));
    PutPlayer16(0x14, c.frame_word);
    PutPlayer8(0x04, 2);
    PutPlayer8(0x90, c.repeat);
    PutPlayer8(0x80, 0);
    PutPlayer8(0x81, 1);
    // The restart chooses again from the stored values and the present distance: 0x30 is not below
    // 0x24, so it takes the far sub-index 1 from 0x81.
    PutPlayer16(0x82, 0x24);
    PutPlayer16(0x182, 0x30);
    // Strength 4 is halved to give the restart's sound number 2.
    PutPlayer8(0x187, 4);
    PutPlayer8(0x188, 0);
    PutPlayer8(0x186, 2);
    Answers({{addr::Player_RandomChoice, c.random}, {addr::Player_UpdateGuardState, c.guard}});
    arc().SetDL(0, 0);
    Call(addr::M5_AttackStepRepeat);
    EXPECT_EQ(Called(), c.called);
    // A restart stays in sub-state 2, so the same step keeps running and may repeat again.
    EXPECT_EQ(Player8(0x04), 2);
    if (c.called.back() == addr::Player_SetAnimation) {
      EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, 2u);
      EXPECT_EQ(Player8(0x180), 1);
    }
  }
}

// The animation is stepped before anything is decided. The last frame then wins over a hit: the
// first case has both, and it resets without touching sub-state or timer.
TEST_F(M5GroundTest, TheStepUntilHitMovesOnAndCutsTheFrameShortWhenTheOpponentIsHit) {
  const struct {
    uint16_t frame_word, timer;
    int32_t hit;
    std::vector<uint32_t> decided;
    uint8_t sub_state;
    // A hit takes 5 off the frame timer but leaves at least 1: 0x20 becomes 0x1B, 7 becomes 2, 6
    // becomes 1, and 3 is held at 1 instead of passing below zero.
    uint16_t timer_after;
  } cases[] = {
      {0x8000, 9, 1, {addr::CurObj_StepAnimation, addr::CurObj_ResetStateA}, 2, 9},
      {0x0000, 9, 0, {addr::CurObj_StepAnimation}, 2, 9},
      {0x0000, 3, 1, {addr::CurObj_StepAnimation}, 4, 1},
      {0x0000, 7, 1, {addr::CurObj_StepAnimation}, 4, 2},
      {0x0000, 6, 1, {addr::CurObj_StepAnimation}, 4, 1},
      {0x0000, 0x20, 1, {addr::CurObj_StepAnimation}, 4, 0x1B},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.frame_word << " timer " << c.timer);
    PutPlayer16(0x14, c.frame_word);
    PutPlayer16(0x18, c.timer);
    PutPlayer8(0x04, 2);
    Answers({{addr::Opponent_TestState, c.hit}});
    Call(addr::M5_AttackStepUntilHit);
    // Decided leaves out the opponent test, so both answers can be compared with the same short
    // list.
    EXPECT_EQ(Decided(), c.decided);
    EXPECT_EQ(Player8(0x04), c.sub_state);
    EXPECT_EQ(Player16(0x18), c.timer_after);
  }
}

// The two steps differ in order and in their end mark. M5_StepToEndResetA animates first and then
// ends on the top bit. M5_StepToEndMarker looks first, ends without animating, and wants a high
// byte of exactly 0x80, so 0x80FF ends and 0x8100 steps on.
TEST_F(M5GroundTest, TheStepsToTheEndFinishStanding) {
  const struct {
    uint32_t step;
    uint16_t frame_word;
    std::vector<uint32_t> called;
  } cases[] = {
      {addr::M5_StepToEndResetA, 0x8000, {addr::CurObj_StepAnimation, addr::CurObj_ResetStateA}},
      {addr::M5_StepToEndResetA, 0x7FFF, {addr::CurObj_StepAnimation}},
      {addr::M5_StepToEndMarker, 0x8000, {addr::CurObj_ResetStateA}},
      {addr::M5_StepToEndMarker, 0x80FF, {addr::CurObj_ResetStateA}},
      {addr::M5_StepToEndMarker, 0x8100, {addr::CurObj_StepAnimation}},
      {addr::M5_StepToEndMarker, 0x0080, {addr::CurObj_StepAnimation}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step << " " << c.frame_word);
    PutPlayer16(0x14, c.frame_word);
    Call(c.step);
    EXPECT_EQ(Called(), c.called);
  }
}

// The cue is compared unsigned: 0x7F still holds, 0x80 and 0xC1 let go. As a signed byte 0xC1
// would be negative and would never release.
TEST_F(M5GroundTest, TheThrowLetsGoOnTheFirstCueOf0x80OrAbove) {
  const struct {
    uint8_t cue, facing;
    bool thrown;
  } cases[] = {{0x00, 1, false}, {0x7F, 1, false}, {0x80, 1, true}, {0xC1, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.cue));
    PutPlayer8(0x15, c.cue);
    PutPlayer8(0x12, c.facing);
    PutPlayer8(0x1BE, 0xEE);
    PutPlayer8(0x04, 4);
    // Only the low byte of D1 is replaced by the facing, so the upper three bytes of this pattern
    // have to reach the throw call unchanged.
    arc().SetDL(1, 0x12345600u);
    Call(addr::M5_ThrowStep);
    EXPECT_EQ(Player8(0x04), c.thrown ? 6 : 4);
    if (!c.thrown) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::Opponent_EnterState20}));
    const auto thrown = Calls()[1];
    EXPECT_EQ(thrown.d[0], 0x0Cu);
    EXPECT_EQ(thrown.d[1], 0x12345600u | c.facing);
    EXPECT_EQ(thrown.d[2], 0x0Du);
    // The facing is also kept at 0x1BE, replacing the 0xEE laid out above.
    EXPECT_EQ(Player8(0x1BE), c.facing);
  }
}

// Neither start chooses a sub-index of its own. It shows the one an earlier start left at 0x180,
// here 3, so that byte has to survive from the start to the pose.
TEST_F(M5GroundTest, ThePoseStartsShowTheStoredSubIndex) {
  for (auto [start, animation] : {std::pair{addr::M5_PoseStartA, 0x40u}, std::pair{addr::M5_PoseStartB, 0x46u}}) {
    PutPlayer8(0x04, 4);
    PutPlayer8(0x180, 3);
    Call(start);
    EXPECT_EQ(Player8(0x04), 6);
    const auto shown = Only(addr::Player_SetAnimation);
    EXPECT_EQ(shown.d[1], animation);
    EXPECT_EQ(shown.d[0] & 0xFF, 3u);
  }
}

// Facing 1 looks toward positive x. The hop back therefore leaves at -0x180 and the hop over at
// 0x180, and both signs turn with facing 0.
TEST_F(M5GroundTest, TheHopsLeaveBackwardOrOverTheOpponentByTheFacing) {
  const struct {
    uint32_t hop;
    // M5_HopBackOnCue waits for cue 0 and only animates at cue 2. M5_HopOverStart takes no notice
    // of the cue and leaves at 5 as well.
    uint8_t facing, cue;
    bool hopped;
    int16_t velocity_x;
    uint16_t gravity;
  } cases[] = {
      {addr::M5_HopBackOnCue, 1, 0, true, -0x180, 0x68}, {addr::M5_HopBackOnCue, 0, 0, true, 0x180, 0x68},
      {addr::M5_HopBackOnCue, 1, 2, false, 0, 0},         {addr::M5_HopOverStart, 1, 5, true, 0x180, 0x50},
      {addr::M5_HopOverStart, 0, 0, true, -0x180, 0x50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.hop << " facing " << int(c.facing));
    PutPlayer8(0x12, c.facing);
    PutPlayer8(0x15, c.cue);
    PutPlayer8(0x04, 4);
    PutPlayer8(0x180, 4);
    PutPlayer16(0x0C, 0x100);
    // Cleared so that the case which is still waiting can show that no speed or gravity was set
    // early.
    for (uint32_t off : {0x3Cu, 0x3Eu, 0x40u, 0x42u}) PutPlayer16(off, 0);
    PutPlayer8(0x181, 0);
    Call(c.hop);
    EXPECT_EQ(Player8(0x04), c.hopped ? 6 : 4);
    EXPECT_EQ(int16_t(Player16(0x3C)), c.velocity_x);
    EXPECT_EQ(Player16(0x42), c.gravity);
    EXPECT_EQ(Player16(0x3E), c.hopped ? 0x780 : 0);
    EXPECT_EQ(Player16(0x40), 0);
    // Marks the player as hopping; the landing steps clear it again.
    EXPECT_EQ(Player8(0x181), c.hopped ? 1 : 0);
    // The take-off lifts the player by 0x10 at once, from 0x100 to 0x110, before any movement step
    // has run.
    EXPECT_EQ(Player16(0x0C), c.hopped ? 0x110 : 0x100);
    if (!c.hopped) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    } else if (c.hop == addr::M5_HopBackOnCue) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::SoundCmd_PlayStrengthSound}));
      EXPECT_EQ(Calls()[1].d[0] & 0xFFFF, 1u);
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
      EXPECT_EQ(Calls()[0].d[0], 2u);
      EXPECT_EQ(Calls()[1].d[1], 0x46u);
      EXPECT_EQ(Calls()[1].d[0] & 0xFF, 4u);
    }
  }
}

// Unlike the dive and the air grab, these steps test the landing whatever the vertical speed is.
// On landing they play a sound and reset in place of the animation step.
TEST_F(M5GroundTest, TheHopsLandOnAnyStepAndTheHopOverTurnsRound) {
  const struct {
    uint32_t landing;
    int32_t landed;
    uint8_t facing_after;
  } cases[] = {{addr::M5_HopLand, 0, 1}, {addr::M5_HopLand, 1, 1}, {addr::M5_HopOverLand, 1, 0},
               {addr::M5_HopOverLand, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.landing << " landed " << c.landed);
    PutPlayer8(0x12, 1);
    PutPlayer8(0x181, 1);
    PutPlayer16(0x3E, 0x200);  // still rising: the landing is tested all the same
    Answers({{addr::CurObj_CheckLanding, c.landed}});
    Call(c.landing);
    const std::vector<uint32_t> expected =
        c.landed ? std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                         addr::SoundCmd_PlayCommonSound, addr::CurObj_ResetStateA}
                 : std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                         addr::CurObj_StepAnimation};
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(Player8(0x181), c.landed ? 0 : 1);
    // Only the hop over flips the facing, from 1 to 0, and only on the step that lands; in the air
    // it still holds the old side.
    EXPECT_EQ(Player8(0x12), c.facing_after);
  }
}

}  // namespace
