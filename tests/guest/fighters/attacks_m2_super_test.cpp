// Module 3's super move (range M2): the start and leap, the landing with its effects and stage 1, the
// charging loop with its stages, effects and jitter, the rush with its edge stop and its hit routines, and
// the jump back to the ground.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m2_support.h"

namespace m2_attack_tests {
namespace {

class M2SuperTest : public M2AttackTest {
 protected:
  void SetUp() override {
    M2AttackTest::SetUp();
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, random_); });
  }
  // The effect parameters spawned by the last call.
  std::vector<uint32_t> Effects() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SpawnObjectType4D)) out.push_back(c.d[2] & 0xFF);
    return out;
  }
  uint8_t random_ = 0;
};

TEST_F(M2SuperTest, TheStartSpendsTheMeterAndTheLeapWaitsForAFrameWithoutCue) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x149, 0xFF);
  PutU8(kPlayer + 0xB7, 2);
  Call(addr::M2_SuperStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Player_StartSuperMove}));
  EXPECT_EQ(Animation(), std::make_pair(0x5Au, 0u));
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0x62), 6);
  EXPECT_EQ(U8(kPlayer + 0x70), 8);
  EXPECT_EQ(U8(kPlayer + 0xBD), 1);  // 0xFF + 2 wraps
  EXPECT_EQ(U8(kPlayer + 0xB7), 0);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  EXPECT_EQ(U16(kPlayer + 0x29E), 0x40);
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x15, 1);
    Call(addr::M2_SuperLeap);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    PutU8(kPlayer + 0x15, 0);
    Call(addr::M2_SuperLeap);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(Motion(), (std::vector<uint16_t>{uint16_t(facing ? 0x100 : 0xFF00), 0, 0x800, 0x80}));
  }
}

// From the landing: stage 1 at once and the first effect; with stage lengths 3 and 5, stage 2 from the
// third loop step; effects every 4 steps running 0x14, 0x16, 0x18, 0x1A, 0x14.
TEST_F(M2SuperTest, TheLandingAndTheLoopRunTheStagesAndTheEffects) {
  PutBytes(0x83A2B074u, {3, 5, 9, 9});
  PutWords(0x83A2B068u, {0x01000008u, 0x02000010u, 0x0BAD0BADu});
  PutU8(kPlayer + 0x04, 4);
  PutU8(kPlayer + 0xB7, 0);
  PutU8(kPlayer + 0x80, 1);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x1BE, 0);
  PutMotion(0, 0, 0x10, 0x40);
  landed_ = 1;
  Call(addr::M2_SuperLand);
  EXPECT_EQ(Effects(), (std::vector<uint32_t>{0x14}));
  EXPECT_EQ(Animation(), std::make_pair(0x5Au, 1u));
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(U8(kPlayer + 0xB7), 1);
  EXPECT_EQ(U8(kPlayer + 0xB8), 3);
  EXPECT_EQ(U8(kPlayer + 0x80), 0);
  EXPECT_EQ(U8(kPlayer + 0x4D), 1);
  EXPECT_EQ(U8(kPlayer + 0x4E), 0x12);
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0x0100, 0x0008, 0, 0}));

  PutU8(kPlayer + 0xBD, 14);
  std::vector<uint32_t> effects, stages;
  for (int step = 1; step <= 13; ++step) {
    PutU8(kRam + 0x1C, uint8_t(step));
    Call(addr::M2_SuperLoop);
    for (uint32_t e : Effects()) effects.push_back(e);
    stages.push_back(U8(kPlayer + 0xB7));
  }
  EXPECT_EQ(effects, (std::vector<uint32_t>{0x16, 0x18, 0x1A}));
  EXPECT_EQ(stages, (std::vector<uint32_t>{1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0x0200, 0x0010, 0, 0}));  // stored as read until the end
  Call(addr::M2_SuperLoop);
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0xFE00, 0xFFF0, 0, 0}));
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayOnFacingSide}));
  EXPECT_EQ(Calls()[0].d[1], 0x0151007Bu);
  EXPECT_EQ(Calls()[0].d[3] & 0xFFFF, 0xB0u);
  // After 0x1A the parameter goes round to 0x14.
  PutU8(kPlayer + 0xBA, 1);
  PutU8(kPlayer + 0xB9, 0x1A);
  Call(addr::M2_SuperSpawnEffect);
  EXPECT_EQ(Effects(), (std::vector<uint32_t>{0x14}));
  EXPECT_EQ(U8(kPlayer + 0xBA), 4);
}

TEST_F(M2SuperTest, TheLoopEndsOnAHitTheRoundsEndOrItsDuration) {
  const struct {
    uint8_t variant, hit, round;
    int steps;         // loop steps until it ends
    uint8_t facing;    // after the end (the side byte is 1, the facing 0 at the start)
  } cases[] = {{0, 0, 0, 2, 1}, {3, 0, 0, 5, 1}, {3, 0, 1, 1, 1}, {3, 1, 0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x149, c.variant);
    Call(addr::M2_SuperStart);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0xB7, 2);
    PutU8(kPlayer + 0x12, 0);
    PutU8(kPlayer + 0x1BE, 1);
    PutU8(kPlayer + 0x80, c.hit);
    PutU8(kPlayer + 0xBC, 9);
    PutU16(kPlayer + 0x52, 7);
    PutU8(kRam + 0x584, c.round);
    int steps = 0;
    do {
      Call(addr::M2_SuperLoop);
      ++steps;
    } while (U8(kPlayer + 0x04) == 6 && steps < 20);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing);
    EXPECT_EQ(U8(kPlayer + 0x80), 0);
    EXPECT_EQ(U8(kPlayer + 0xBC), 0);
    EXPECT_EQ(U16(kPlayer + 0x52), 0);
  }
}

TEST_F(M2SuperTest, TheJitterDrawsOnEvenFramesOnly) {
  PutBytes(0x83A2B078u, {1, 2, 3, 4, 5, 0xFB, 7, 8});
  for (uint8_t frame : {0, 1}) {
    PutU8(kRam + 0x1C, frame);
    PutU16(kPlayer + 0x52, 0x4444);
    random_ = 0xFD;  // low three bits 5
    Call(addr::M2_SuperJitter);
    EXPECT_EQ(U16(kPlayer + 0x52), frame ? 0x4444 : 0xFFFB);
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), frame ? 0u : 1u);
  }
}

// The rush: held at the screen edge it faces it stops at once; after three hits it jumps back; each landed
// hit advances the animation and runs its hit routine, whose true answer stops the rush.
TEST_F(M2SuperTest, TheRushStopsAtTheEdgeHitsThreeTimesAndJumpsBack) {
  const uint32_t hits[] = {Handler(0), Handler(1), Handler(2)};
  PutTable(0x83A2B0E0u, {hits[0], hits[1], hits[2], Handler(3)});
  int32_t answer = 0;
  for (uint32_t h : hits) Answer(h, answer);
  const struct {
    uint8_t facing, edge;
    uint8_t sub_state, duration;
  } edges[] = {{0, 1, 0x0E, 0x0F}, {1, 2, 0x0E, 0x0F}, {1, 1, 8, 0}};
  for (const auto& e : edges) {
    PutU8(kPlayer + 0x04, 8);
    PutU8(kPlayer + 0xBD, 0);
    PutU8(kPlayer + 0xBC, 3);
    PutU8(kPlayer + 0x12, e.facing);
    PutU8(kPlayer + 0x48, e.edge);
    Call(addr::M2_SuperRushEdgeCheck);
    EXPECT_EQ(U8(kPlayer + 0xBD), e.duration);
    EXPECT_EQ(U8(kPlayer + 0x04), e.sub_state == 8 ? 0x0C : e.sub_state);  // otherwise the three hits release
  }
  PutU8(kPlayer + 0x48, 0);
  PutU8(kPlayer + 0x12, 1);
  PutU8(kPlayer + 0xBC, 0);
  PutU8(kOpponent + 0x4A, 1);
  // A rush step without a hit only moves; the opponent's +0x4A is cleared on each one.
  PutU8(kPlayer + 0x04, 8);
  PutU8(kPlayer + 0x80, 0);
  Call(addr::M2_SuperRush);
  EXPECT_EQ(U8(kOpponent + 0x4A), 0);
  EXPECT_EQ(U8(kPlayer + 0xBC), 0);
  EXPECT_EQ(CallsTo(addr::Arcade_ClearD0).size(), 1u);
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  for (int hit = 0; hit < 3; ++hit) {
    SCOPED_TRACE(testing::Message() << "hit " << hit);
    answer = hit == 1 ? 1 : 0;
    PutU8(kPlayer + 0x04, 8);
    PutU8(kPlayer + 0x80, 1);
    PutU16(kPlayer + 0x18, 6);
    Call(addr::M2_SuperRush);
    EXPECT_EQ(CallsTo(hits[hit]).size(), 1u);
    EXPECT_EQ(U8(kPlayer + 0xBC), hit + 1);
    EXPECT_EQ(U8(kPlayer + 0x80), 0);
    EXPECT_EQ(U16(kPlayer + 0x18), 1);  // the animation advanced at once
    EXPECT_EQ(U8(kPlayer + 0x04), hit == 1 ? 0x0A : 8);
    EXPECT_EQ(U8(kPlayer + 0xBD), hit == 1 ? 1 : 0);
    PutU8(kPlayer + 0xBD, 0);
  }
  // The next step releases even with the hit flag set again.
  PutU8(kPlayer + 0x04, 8);
  PutU8(kPlayer + 0x80, 1);
  PutU8(kPlayer + 0x12, 0);
  Call(addr::M2_SuperRush);
  EXPECT_EQ(U8(kPlayer + 0x04), 0x0C);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  EXPECT_EQ(Motion(), (std::vector<uint16_t>{0x200 - 8, 0x8, 0xA00 - 0x80, 0x80}));  // after the step's move
  EXPECT_EQ(U8(kPlayer + 0x80), 1);
  EXPECT_EQ(Called()[0], addr::CurObj_AccelerateAndMove);
}

// Only a count of exactly three releases: a count past it (left by a hit routine, say) goes on hitting, and
// the landed hit runs the routine its number names past the table.
TEST_F(M2SuperTest, ARushPastThreeHitsGoesOnHitting) {
  PutTable(0x83A2B0E0u, {Handler(0), Handler(1), Handler(2), Handler(3)});
  PutU32(0x83A2B0E0u + 16, Handler(4));
  PutU8(kPlayer + 0x04, 8);
  PutU8(kPlayer + 0x48, 0);
  PutU8(kPlayer + 0x181, 0);
  PutU8(kPlayer + 0xBC, 4);
  PutU8(kPlayer + 0x80, 1);
  Call(addr::M2_SuperRush);
  EXPECT_EQ(CallsTo(kHandler + 4u * 4).size(), 1u);
  EXPECT_EQ(U8(kPlayer + 0xBC), 5);
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
}

TEST_F(M2SuperTest, AHitStepWithoutAHitAnswersFalseAndAHitPastTheTableRunsTheNextDatum) {
  PutTable(0x83A2B0E0u, {Handler(0), Handler(1), Handler(2), Handler(3)});
  PutU32(0x83A2B0E0u + 16, Handler(4));
  PutU8(kPlayer + 0x80, 0);
  PutU8(kPlayer + 0xBC, 1);
  Call(addr::M2_SuperHitStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_ClearD0}));
  EXPECT_EQ(U8(kPlayer + 0xBC), 1);
  for (uint8_t n : {3, 4}) {
    PutU8(kPlayer + 0x80, 1);
    PutU8(kPlayer + 0xBC, n);
    arc().SetDL(0, 0x55);
    arc().SetFR(0x55);
    Call(addr::M2_SuperHitStep);
    EXPECT_EQ(CalledBesidesSteps(), std::vector<uint32_t>{kHandler + 4u * n});  // 4: the word after the table
    EXPECT_EQ(U8(kPlayer + 0xBC), n + 1);
  }
}

TEST_F(M2SuperTest, TheJumpBackLandsWithinSixteenPixelsOfTheGround) {
  PutU16(kRam + 0x48E, 0x0020);
  const struct {
    uint16_t height, vy;
    bool lands;
  } cases[] = {{0x0040, 0xFF00, false}, {0x0030, 0xFF00, false}, {0x002F, 0xFF00, true},
               {0x0010, 0xFF00, true},  {0x0010, 0x0000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << " vy " << c.vy);
    PutU8(kPlayer + 0x04, 0x0C);
    PutU8(kPlayer + 0x181, 1);
    PutU16(kPlayer + 0x0C, c.height);
    PutMotion(0x100, 8, c.vy, 0x80);
    Call(addr::M2_SuperFallToGround);
    if (!c.lands) {
      EXPECT_EQ(CalledBesidesSteps(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
      EXPECT_EQ(U8(kPlayer + 0x04), 0x0C);
      continue;
    }
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound, addr::Player_SetAnimation}));
    EXPECT_EQ(Animation(), std::make_pair(0x5Au, 4u));
    EXPECT_EQ(U8(kPlayer + 0x04), 0x0E);
    EXPECT_EQ(U16(kPlayer + 0x0C), 0x0020);
    EXPECT_EQ(U8(kPlayer + 0x181), 0);
    EXPECT_EQ(Motion(), (std::vector<uint16_t>{0x100, 8, c.vy, 0x80}));
  }
}

}  // namespace
}  // namespace m2_attack_tests
