// Module 3's normal attack starts (range M2) reached through module 3's switch block: the attack chosen by
// kind, strength and distance, the heavy standing punch's throw caught and missed, and the crouching, air
// and slide routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m2_support.h"

namespace m2_attack_tests {
namespace {

// The chain the game image's tables make for module 3's fighter: posture, kind, strength, then each
// attack's own sub-state switch, whose first entry is the attack's start.
class M2StartTest : public M2AttackTest {
 protected:
  // The base set-up runs first, and the tables are then written in the order a step passes through
  // them. Handler(n) is a recorded handler at kHandler + 4 * n, so a test can tell from the
  // address which table entry was reached.
  void SetUp() override {
    M2AttackTest::SetUp();
    // The selector bytes count in twos: posture 0 takes the first entry and posture 2 the second.
    // The same holds for kind, strength and sub-state in the tables below.
    PutTable(0x83A2B210u, {addr::M3_KindSwitchA, Handler(90)});
    PutTable(0x83A2B1D0u, {addr::M2_StrengthSwitchC, addr::M2_StrengthSwitchD});
    PutTable(0x83A2B1A4u, {addr::M2_SubStateSwitchL, addr::M2_SubStateSwitchM, addr::M2_SubStateSwitchO});
    PutTable(0x83A2B1B0u, {addr::M2_SubStateSwitchN, addr::M2_SubStateSwitchP, addr::M2_SubStateSwitchQ});
    PutTable(0x83A2B130u, {addr::M2_StandPunchStartL, Handler(0)});
    PutTable(0x83A2B13Cu, {addr::M2_StandPunchStartM, Handler(1)});
    // The heavy punch has one entry more than the other attacks because a caught throw goes to
    // sub-state 4, which is the third entry. Sub-state 2 reaches Handler(2) after an ordinary
    // start.
    PutTable(0x83A2B14Cu, {addr::M2_StandPunchStartH, Handler(2), Handler(3)});
    PutTable(0x83A2B144u, {addr::M2_StandKickStartL, Handler(4)});
    PutTable(0x83A2B158u, {addr::M2_StandKickStartM, Handler(5)});
    PutTable(0x83A2B160u, {addr::M2_StandKickStartH, Handler(6)});
  }
  void Prepare(uint8_t kind, uint8_t strength, uint16_t distance, uint8_t throw_flag) {
    PutU8(kPlayer + 0x03, 0x0A);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x188, 0);
    PutU8(kPlayer + 0x186, kind);
    PutU8(kPlayer + 0x187, strength);
    PutU16(kPlayer + 0x182, distance);
    PutU8(kPlayer + 0x146, throw_flag);
    // The start must overwrite 0x33 with the sub-index it chose. Without this marker an expected
    // sub-index of 0 could pass although nothing was written.
    PutU8(kPlayer + 0x180, 0x33);
    arc().SetDL(0, 0);
  }
  void Attack(uint8_t kind, uint8_t strength, uint16_t distance, uint8_t throw_flag) {
    Prepare(kind, strength, distance, throw_flag);
    Call(addr::M3_AttackEntry);
  }
};

TEST_F(M2StartTest, KindStrengthAndDistanceChooseTheStandingAttack) {
  // The near attack becomes the far one, three sub-indices higher, between 0x27 and 0x28 for
  // punches, 0x2A and 0x2B for the light kick, and 0x2D and 0x2E for the medium kick. The throw
  // flag turns only the near medium punch into sub-index 6; at distance 0x30 it has no effect.
  // Heavy attacks take 5 at any distance tried.
  const struct {
    uint8_t kind, strength;
    uint16_t distance;
    uint8_t throw_flag, sub_index;
    uint32_t sound, animation;
  } cases[] = {
      {0, 0, 0x27, 0, 0, 0, 0x40}, {0, 0, 0x28, 0, 3, 0, 0x40}, {0, 2, 0x27, 0, 1, 1, 0x40},
      {0, 2, 0x28, 0, 4, 1, 0x40}, {0, 2, 0x27, 1, 6, 1, 0x40}, {0, 2, 0x30, 1, 4, 1, 0x40},
      {0, 4, 0x00, 0, 5, 2, 0x40}, {0, 4, 0xFFFF, 0, 5, 2, 0x40}, {2, 0, 0x2A, 0, 0, 0, 0x42},
      {2, 0, 0x2B, 0, 3, 0, 0x42}, {2, 0, 0x2A, 1, 0, 0, 0x42}, {2, 2, 0x2D, 0, 1, 1, 0x42},
      {2, 2, 0x2E, 0, 4, 1, 0x42}, {2, 4, 0x00, 1, 5, 2, 0x42}, {2, 4, 0x80, 0, 5, 2, 0x42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " strength " << int(c.strength) << " distance "
                                    << c.distance << " throw " << int(c.throw_flag));
    // Preparation and call are kept apart here so that the snapshot is taken between them.
    // Otherwise the test's own writes would count as writes of the attack.
    Prepare(c.kind, c.strength, c.distance, c.throw_flag);
    const auto before = Snapshot();
    Call(addr::M3_AttackEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[0], c.sound);
    EXPECT_EQ(Animation(), std::make_pair(c.animation, uint32_t(c.sub_index)));
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1},
                             {kPlayer + 0x180, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  // Crouching goes to the posture table's second entry.
  PutU8(kPlayer + 0x188, 2);
  Call(addr::M3_AttackEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4 * 90}));
}

// The heavy standing punch tries reach record 0 only with the throw flag; a caught throw leaves the running
// animation alone and the next step reaches the handler of sub-state 4.
TEST_F(M2StartTest, TheHeavyPunchThrowIsCaughtOrMissed) {
  // The third row has a reach that would succeed but no throw flag, so the reach is never asked
  // and an ordinary punch starts. A missed throw also falls through to that punch, with the same
  // sound and animation.
  const struct {
    uint8_t throw_flag;
    int32_t reach;
    uint8_t sub_state, sub_index;
    std::vector<uint32_t> calls;
    uint32_t next;  // the handler the next step reaches
  } cases[] = {
      {1, 1, 4, 7, {addr::Player_GrabReachCheck}, kHandler + 4 * 3},
      {1, 0, 2, 5,
       {addr::Player_GrabReachCheck, addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation},
       kHandler + 4 * 2},
      {0, 1, 2, 5, {addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}, kHandler + 4 * 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "throw " << int(c.throw_flag) << " reach " << c.reach);
    reach_ = c.reach;
    Attack(0, 4, 0x10, c.throw_flag);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    const auto reach = CallsTo(addr::Player_GrabReachCheck);
    if (!reach.empty()) EXPECT_EQ(reach[0].d[0], 0u);
    if (c.sub_state == 2) {
      // The sound is the second call from the end whether or not a reach check came before it.
      EXPECT_EQ(Calls()[c.calls.size() - 2].d[0], 2u);
      EXPECT_EQ(Animation(), std::make_pair(0x40u, 5u));
    }
    // Going through the module's entry again shows that the stored sub-state really selects the
    // next routine: 2 leads to Handler(2) and 4 to Handler(3).
    Call(addr::M3_AttackEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c.next}));
  }
}

TEST_F(M2StartTest, CrouchingAttacksTakeTheStrengthAndTheHeavyPunchItsThrowVariant) {
  // The throw flag changes only the heavy punch, which goes to sub-state 4 with sub-index 3 and
  // makes no sound; the heavy kick ignores it. Kind 6 uses animation 0x46 just as kind 2 does.
  const struct {
    uint8_t throw_flag, kind, strength;
    uint8_t sub_state, sub_index;
    int sound;  // -1: none
    uint32_t animation;
  } cases[] = {
      {0, 0, 0, 2, 0, 0, 0x44}, {0, 0, 2, 2, 1, 1, 0x44}, {0, 0, 4, 2, 2, 2, 0x44}, {1, 0, 4, 4, 3, -1, 0x44},
      {1, 0, 2, 2, 1, 1, 0x44}, {0, 2, 0, 2, 0, 0, 0x46}, {1, 2, 4, 2, 2, 2, 0x46}, {0, 6, 2, 2, 1, 1, 0x46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    Call(addr::M2_CrouchAttackStart);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    const auto sound = CallsTo(addr::SoundCmd_PlayStrengthSound);
    // This must stop the test on a wrong count, because the next line reads the first element.
    ASSERT_EQ(sound.size(), c.sound < 0 ? 0u : 1u);
    if (c.sound >= 0) EXPECT_EQ(sound[0].d[0], uint32_t(c.sound));
    EXPECT_EQ(Animation(), std::make_pair(c.animation, uint32_t(c.sub_index)));
  }
}

TEST_F(M2StartTest, AirAttacksAddThreeForASidewaysJumpAndAnswerZero) {
  // The sub-index is half the strength, plus 3 when the horizontal velocity is not 0, whatever its
  // sign: strength 4 at 0xFE00 gives 2 + 3 = 5.
  const struct {
    uint8_t kind, strength;
    uint16_t velocity;
    uint8_t sub_index;
    uint32_t animation;
  } cases[] = {{2, 4, 0, 2, 0x4A}, {2, 4, 0xFE00, 5, 0x4A}, {0, 0, 0x0100, 3, 0x48}, {0, 2, 0, 1, 0x48}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x3C, c.velocity);
    // D0 and FA start non-zero so that the zero answers below must have been written by the
    // routine.
    arc().SetDL(0, 0x12345678u);
    arc().SetFA(-1);
    Call(addr::M2_AirAttackStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[0], uint32_t(c.strength / 2));
    EXPECT_EQ(Animation(), std::make_pair(c.animation, uint32_t(c.sub_index)));
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(arc().FA(), 0);
  }
}

// The slide ends on the step its speed reaches 0, with the frame advanced at once; before that a cued
// frame is held.
TEST_F(M2StartTest, TheSlideStepsUntilItsSpeedIsSpent) {
  // Only a speed of exactly 0 ends the slide, so the negative 0xFFC0 keeps it going. In the last
  // row the cue 3 would hold the frame, but the end of the slide sets the timer to 1 and steps the
  // animation all the same.
  const struct {
    uint16_t velocity_after;  // what the push leaves
    uint8_t cue;
    uint8_t sub_state;
    uint16_t timer;
    std::vector<uint32_t> calls;
  } cases[] = {
      {0x0040, 0, 2, 5, {addr::CurObj_PushForward, addr::CurObj_StepAnimation}},
      {0xFFC0, 3, 2, 5, {addr::CurObj_PushForward}},
      {0x0000, 3, 4, 1, {addr::CurObj_PushForward, addr::CurObj_StepAnimation}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // The replaced push stores the case's speed itself, so the result depends only on what the
    // slide reads after the push returns.
    Stub(addr::CurObj_PushForward,
         [&c](vela::PPCContext&, uint8_t* b) { vela::Store16(b, kPlayer + 0x3C, c.velocity_after); });
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x15, c.cue);
    PutU16(kPlayer + 0x18, 5);
    Call(addr::M2_SlideStep);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U16(kPlayer + 0x18), c.timer);
  }
}

}  // namespace
}  // namespace m2_attack_tests
