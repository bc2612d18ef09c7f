// Module 6's jump attacks in range M5 on a synthetic player record, reached through synthetic kind and
// strength tables: the choice by kind, strength and jump, the air grab tried and caught, the dive and
// special kind 6, the dive's landing and bounce, and the air grab's phases to the slam.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m5_support.h"

namespace {

using m5_test::M5AttackTest;
namespace addr = guest::addr;

// Runs the jump attacks through their guest entry points and judges them by the routines they
// call, the registers those calls receive and the bytes they leave in the player record. SetUp
// lays out the dispatch tables and a player in the air, and the tests then add the fields their
// branch reads. Player state 0x03 is 4 during a plain jump and 0x0A once an attack has taken the
// jump over, with the sub-state at 0x04 counted in twos. The cases of a loop share one record, so
// a value left by one case is what the next one finds unless it is laid out again.
class M5AirTest : public M5AttackTest {
 protected:
  void SetUp() override {
    M5AttackTest::SetUp();
    // Kind and strength count in twos, so the entry used is the value halved: kind 0 leads to the
    // punch table and kind 2 to the kick table, where strengths 0, 2 and 4 pick the L, M and H
    // entries.
    PutTable(0x83A2B654u, {addr::M5_StrengthSwitchB, addr::M5_StrengthSwitchC});
    PutTable(0x83A2B5C0u, {addr::M5_JumpPunchStartL, addr::M5_JumpPunchStartM, addr::M5_JumpPunchStartH});
    PutTable(0x83A2B5D8u, {addr::M5_JumpKickStartL, addr::M5_JumpKickStartM, addr::M5_JumpKickHeavyChoice});
    PutPlayer8(0x03, 4);
    PutPlayer16(0x0C, 0x60);
  }
  // FA starts at 5 because ExpectAnswer wants 0 there, so a path that never sets it fails. The
  // layout is kept apart from the call so that a test can take its snapshot in between.
  void LayOutJump(uint8_t kind, uint8_t strength, uint16_t velocity_x) {
    PutPlayer8(0x186, kind);
    PutPlayer8(0x187, strength);
    PutPlayer16(0x3C, velocity_x);
    arc().SetDL(0, 0);
    arc().SetFA(5);
  }
  void Jump(uint8_t kind, uint8_t strength, uint16_t velocity_x) {
    LayOutJump(kind, strength, velocity_x);
    Call(addr::M5_AirAttackEntry);
  }
  // The answer has to stand in both D0 and FR. It is 0 when an ordinary attack was started and -1
  // when the player was moved to state 0x0A.
  void ExpectAnswer(int32_t value) {
    EXPECT_EQ(int32_t(arc().DL(0)), value);
    EXPECT_EQ(arc().FR(), value);
    EXPECT_EQ(arc().FA(), 0);
  }
};

TEST_F(M5AirTest, TheJumpAttackIsChosenByKindStrengthAndTheJumpsMotion) {
  const struct {
    uint8_t kind, strength;
    uint16_t velocity_x;
    uint32_t animation;
    // For punches this is strength / 2, plus 3 when the jump moves sideways: strength 2 gives 1
    // straight up and 1 + 3 = 4 at 0xFE80, which is -0x180. Kicks follow no such sum: 0, 3, 4
    // straight up and 5, 6, 7 moving. A speed of 1 already counts as moving.
    uint8_t sub_index;
    uint32_t sound;
  } cases[] = {
      {0, 0, 0, 0x48, 0, 0},      {0, 0, 0x180, 0x48, 3, 0}, {0, 2, 0, 0x48, 1, 1}, {0, 2, 0xFE80, 0x48, 4, 1},
      {0, 4, 0, 0x48, 2, 2},      {0, 4, 1, 0x48, 5, 2},     {2, 0, 0, 0x4A, 0, 0}, {2, 0, 0x180, 0x4A, 5, 0},
      {2, 2, 0, 0x4A, 3, 1},      {2, 2, 0x180, 0x4A, 6, 1}, {2, 4, 0, 0x4A, 4, 2}, {2, 4, 0x180, 0x4A, 7, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " strength " << int(c.strength) << " vx "
                                    << c.velocity_x);
    LayOutJump(c.kind, c.strength, c.velocity_x);
    // Taken after the layout, so that the fields written by the test do not count as writes of the
    // attack.
    const auto before = Snapshot();
    Call(addr::M5_AirAttackEntry);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayStrengthSound}));
    EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(Calls()[0].d[0], c.sub_index);
    EXPECT_EQ(Calls()[1].d[0], c.sound);
    ExpectAnswer(0);
    EXPECT_EQ(Player8(0x03), 4);
    // An ordinary jump attack leaves the player record alone; outside the register block nothing
    // may change.
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The conditions are tried in order: punch kind, throw flag and strength first, then the height
// test, then the reach test. A condition that fails stops the later ones from being called.
TEST_F(M5AirTest, TheAirGrabIsTriedByAMediumOrHeavyPunchWithTheThrowFlagHighEnoughAndInReach) {
  const struct {
    uint8_t kind, throw_flag, strength;
    int32_t high, reach;
    bool tested, reached, caught;
  } cases[] = {
      {2, 1, 2, 1, 1, false, false, false}, {0, 0, 2, 1, 1, false, false, false},
      {0, 1, 0, 1, 1, false, false, false}, {0, 1, 2, 0, 1, true, false, false},
      {0, 1, 4, 1, 0, true, true, false},   {0, 1, 2, 1, 1, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " throw " << int(c.throw_flag) << " strength "
                                    << int(c.strength) << " high " << c.high << " reach " << c.reach);
    // A caught grab leaves 0x0A here, so the jump state is put back for each case.
    PutPlayer8(0x03, 4);
    PutPlayer8(0x146, c.throw_flag);
    Answers({{addr::CurObj_NearGroundTest, c.high}, {addr::Player_ReachCheckMode1, c.reach}});
    Jump(c.kind, c.strength, 0);
    EXPECT_EQ(CallsTo(addr::CurObj_NearGroundTest).size(), c.tested ? 1u : 0u);
    const auto reach = CallsTo(addr::Player_ReachCheckMode1);
    ASSERT_EQ(reach.size(), c.reached ? 1u : 0u);
    if (c.reached) EXPECT_EQ(reach[0].d[0], 1u);
    // A grab that fails at any condition falls back to the ordinary jump punch, which shows its
    // one animation; a caught grab shows none yet.
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation).size(), c.caught ? 0u : 1u);
    ExpectAnswer(c.caught ? -1 : 0);
    EXPECT_EQ(Player8(0x03), c.caught ? 0x0A : 4);
  }
}

// A medium kick with 0x14D set becomes the dive at height 0x60. A heavy kick with it set becomes
// kind 6 from height 0x7C upward, while 0x7B still gives the ordinary kick.
TEST_F(M5AirTest, TheDiveAndSpecialKind6PutThePlayerIntoTheAttackState) {
  const struct {
    uint8_t strength, variant;
    uint16_t height;
    int32_t answer;
    int sub_index;  // -1: no animation
    // The heavy kick uses up 0x14D even when it is one unit too low for kind 6, whereas the dive
    // leaves it set.
    uint8_t variant_after, request, special;
  } cases[] = {
      {2, 1, 0x60, -1, 1, 1, 1, 0},  // the dive
      {2, 0, 0x60, 0, 3, 0, 0, 0},
      {4, 1, 0x7B, 0, 4, 0, 0, 0},
      {4, 1, 0x7C, -1, -1, 0, 1, 1},  // kind 6
      {4, 0, 0xFF, 0, 4, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "strength " << int(c.strength) << " variant " << int(c.variant) << " height "
                                    << c.height);
    PutPlayer8(0x03, 4);
    PutPlayer8(0x14D, c.variant);
    PutPlayer16(0x0C, c.height);
    // Nonzero on purpose: M5_DiveStep takes a nonzero 0x92 as a connected dive, so the start of a
    // dive has to clear it.
    PutPlayer8(0x92, 5);
    PutPlayer8(0x148, 0);
    PutPlayer8(0x255, 0);
    PutPlayer8(0x04, 6);
    PutPlayer8(0x05, 2);
    Jump(2, c.strength, 0);
    ExpectAnswer(c.answer);
    EXPECT_EQ(Player8(0x03), c.answer < 0 ? 0x0A : 4);
    EXPECT_EQ(Player8(0x14D), c.variant_after);
    // This byte is not laid out in the loop. The second and the last case follow one that left it
    // at 1, so they pass only if the ordinary kick writes 0 itself.
    EXPECT_EQ(Player8(0x91), c.request);
    const auto animation = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(animation.size(), c.sub_index < 0 ? 0u : 1u);
    if (c.sub_index >= 0) {
      EXPECT_EQ(animation[0].d[0], uint32_t(c.sub_index));
      EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], c.strength / 2u);
    }
    // Only the dive clears the byte; kind 6 and the ordinary kicks keep the 5.
    EXPECT_EQ(Player8(0x92), c.request && !c.special ? 0 : 5);
    EXPECT_EQ(Player8(0x148), c.special);
    EXPECT_EQ(Player8(0x186), c.special ? 6 : 2);
    EXPECT_EQ(Player8(0x255), c.special);
    // Kind 6 restarts the state from its first sub-state, so the 6 and 2 laid out above become 0.
    // The dive changes neither byte.
    EXPECT_EQ(Player8(0x04), c.special ? 0 : 6);
    EXPECT_EQ(Player8(0x05), c.special ? 0 : 2);
  }
}

TEST_F(M5AirTest, TheAttackStateRunsTheAirGrabWithTheThrowFlagAndTheDiveWithout) {
  PutTable(0x83A2B5E4u, {Handler(0), Handler(1), Handler(2)});
  // Stubbed so that the test sees only the choice of routine and none of the calls the real dive
  // step makes.
  Stub(addr::M5_DiveStep);
  // Sub-state 2 halved is entry 1 of the table, hence the expected kHandler + 4. Without the throw
  // flag the table is not used.
  PutPlayer8(0x04, 2);
  for (auto [flag, called] : {std::pair{uint8_t(1), kHandler + 4}, std::pair{uint8_t(0), addr::M5_DiveStep}}) {
    PutPlayer8(0x146, flag);
    arc().SetDL(0, 0);
    Call(addr::M5_AirborneAttack);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{called}));
  }
}

// With 0x92 at 0 the dive is still looking for its target. While it rises the landing is not even
// tested, as the first case shows by offering a landing that goes unused. A landing replaces the
// animation step by the reset.
TEST_F(M5AirTest, TheDiveFallsToTheLandingStateUntilItConnects) {
  const struct {
    int16_t velocity_y;
    int32_t landed;
    std::vector<uint32_t> called;
  } cases[] = {
      {0x100, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}},
      {-0x100, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
      {-0x100, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_ResetStateB}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity_y << " landed " << c.landed);
    PutPlayer8(0x92, 0);
    PutPlayer8(0x213, 1);
    PutPlayer16(0x3E, uint16_t(c.velocity_y));
    Answers({{addr::CurObj_CheckLanding, c.landed}});
    Call(addr::M5_DiveStep);
    EXPECT_EQ(Called(), c.called);
    // The byte at 0x213 lasts as long as the flight and is cleared only together with the reset.
    EXPECT_EQ(Player8(0x213), c.called.back() == addr::CurObj_ResetStateB ? 0 : 1);
  }
}

TEST_F(M5AirTest, AConnectedDiveBouncesAwayFromAnEdgeOrOnAlongItsOldDirection) {
  const struct {
    int16_t old_velocity;
    // Matters only when the old velocity is 0: facing 0 then bounces to -0x400 and facing 1 to
    // 0x400. The first two cases pair each velocity with the facing that would give the opposite
    // sign, which shows that the velocity wins.
    uint8_t facing;
    // At an edge the direction is reversed: -0x100 leaves at 0x400 instead of -0x400.
    int32_t edge;
    int16_t velocity_x, deceleration_x;
  } cases[] = {
      {-0x100, 1, 0, -0x400, -5}, {0x100, 0, 0, 0x400, 5}, {0, 0, 0, -0x400, -5},
      {0, 1, 0, 0x400, 5},        {-0x100, 1, 1, 0x400, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "old " << c.old_velocity << " facing " << int(c.facing) << " edge " << c.edge);
    PutPlayer8(0x92, 3);
    PutPlayer8(0x03, 0x0A);
    PutPlayer8(0x04, 0);
    PutPlayer8(0x05, 4);
    PutPlayer8(0x22B, 1);
    PutPlayer8(0x18B, 1);
    PutPlayer8(0x12, c.facing);
    PutPlayer16(0x3C, uint16_t(c.old_velocity));
    Answers({{addr::CurObj_ScreenEdgeBounce, c.edge}});
    Call(addr::M5_DiveStep);
    // The bounce sets the new motion and returns; movement and animation wait for a later step.
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ScreenEdgeBounce}));
    EXPECT_EQ(int16_t(Calls()[0].d[6]), c.old_velocity);
    EXPECT_EQ(int16_t(Player16(0x3C)), c.velocity_x);
    EXPECT_EQ(int16_t(Player16(0x40)), c.deceleration_x);
    EXPECT_EQ(Player16(0x3E), 0x600);
    EXPECT_EQ(Player16(0x42), 0x48);
    // The player goes back to the plain jump state, at sub-state 2.
    EXPECT_EQ(Player8(0x03), 4);
    EXPECT_EQ(Player8(0x04), 2);
    EXPECT_EQ(Player8(0x05), 0);
    EXPECT_EQ(Player8(0x14E), 0x23);
    EXPECT_EQ(Player8(0x22B), 0);
    EXPECT_EQ(Player8(0x18B), 0);
  }
}

TEST_F(M5AirTest, TheAirGrabHoldsStillFacingTheThrowSide) {
  PutPlayer8(0x04, 2);
  PutPlayer8(0x1AF, 1);
  // Both speeds are nonzero so that clearing them would show up as a write outside the list at the
  // end. The grab start keeps them and simply does not move the player.
  PutPlayer16(0x3C, 0x123);
  PutPlayer16(0x3E, 0x456);
  const auto before = Snapshot();
  Call(addr::M5_AirGrabStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(Calls()[0].d[1], 0x48u);
  EXPECT_EQ(Calls()[0].d[0], 6u);
  EXPECT_EQ(Calls()[1].d[1], 0x0142006Cu);
  EXPECT_EQ(Player8(0x04), 4);
  EXPECT_EQ(Player8(0x47), 12);
  // The facing is taken from 0x1AF.
  EXPECT_EQ(Player8(0x12), 1);
  ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x12, 1}, {kPlayer + 0x47, 1},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

// A landing while falling comes first, even when the cue would also let go. Otherwise a cue of
// 0x80 or more releases in the air, and anything lower steps on. While rising, a landing answer
// has no effect.
TEST_F(M5AirTest, TheAirGrabSlamsOnLandingOrLetsGoInTheAir) {
  const struct {
    int16_t velocity_y;
    int32_t landed;
    uint8_t cue;
    const char* outcome;  // "slam", "release", "step"
  } cases[] = {{-0x10, 1, 0x80, "slam"}, {0x10, 1, 0x00, "step"}, {0x10, 1, 0x80, "release"},
               {-0x10, 0, 0x81, "release"}, {-0x10, 0, 0x7F, "step"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity_y << " landed " << c.landed << " cue " << int(c.cue));
    const std::string outcome = c.outcome;
    PutPlayer8(0x03, 0x0A);
    PutPlayer8(0x04, 4);
    PutPlayer8(0x05, 2);
    PutPlayer8(0x12, 1);
    for (uint32_t off : {0x18Bu, 0x147u, 0x22Bu}) PutPlayer8(off, 1);
    PutPlayer16(0x3E, uint16_t(c.velocity_y));
    PutPlayer8(0x15, c.cue);
    Answers({{addr::CurObj_CheckLanding, c.landed}});
    // The upper bytes are a pattern: the flight may replace only the low byte of D2, so 0x11223300
    // has to arrive as 0x1122330E.
    arc().SetDL(2, 0x11223300u);
    Call(addr::M5_AirGrabFlight);
    const auto thrown = CallsTo(addr::Opponent_EnterState20);
    if (outcome == "step") {
      // The same list serves the rising and the falling case, since Decided leaves out the landing
      // test.
      EXPECT_EQ(Decided(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
      EXPECT_EQ(Player8(0x04), 4);
      continue;
    }
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0].d[2], 0x1122330Eu);
    EXPECT_EQ(thrown[0].d[1] & 0xFF, 1u);
    EXPECT_EQ(Player8(0x1BE), 1);
    if (outcome == "slam") {
      EXPECT_EQ(thrown[0].d[0], 0x0Cu);
      const auto slam = Only(addr::Player_SetAnimation);
      EXPECT_EQ(slam.d[1], 0x48u);
      EXPECT_EQ(slam.d[0], 8u);
      EXPECT_EQ(Player8(0x03), 0x0A);
      EXPECT_EQ(Player8(0x04), 6);
      // The slam still belongs to the attack, so this flag stays set; the release clears it along
      // with the other two.
      EXPECT_EQ(Player8(0x147), 1);
    } else {
      EXPECT_EQ(thrown[0].d[0], 8u);
      EXPECT_TRUE(CallsTo(addr::Player_SetAnimation).empty());
      EXPECT_EQ(Player8(0x03), 4);
      EXPECT_EQ(Player8(0x04), 8);
      EXPECT_EQ(Player8(0x05), 0);
      for (uint32_t off : {0x18Bu, 0x147u, 0x22Bu}) EXPECT_EQ(Player8(off), 0) << std::hex << off;
    }
  }
}

TEST_F(M5AirTest, TheAirGrabEndsInTheLandingState) {
  for (uint16_t frame_word : {uint16_t(0x8000), uint16_t(0x0001)}) {
    PutPlayer16(0x14, frame_word);
    PutPlayer8(0x22B, 1);
    PutPlayer8(0x213, 1);
    Call(addr::M5_AirGrabEnd);
    // The top bit of the frame word marks the last frame. Until then both flags have to survive
    // the step.
    const bool last = frame_word & 0x8000;
    EXPECT_EQ(Called(), (std::vector<uint32_t>{last ? addr::CurObj_ResetStateB : addr::CurObj_StepAnimation}));
    EXPECT_EQ(Player8(0x22B), last ? 0 : 1);
    EXPECT_EQ(Player8(0x213), last ? 0 : 1);
  }
}

}  // namespace
