// Module 5's normal attacks in range M4 on a synthetic player record: the attack chosen by kind, strength
// and distance (ground starts, the strength switch, the jump attacks with the air grab and the special
// route), the punch throw through module 1's throw start and the kick's hop throw, each caught and missed,
// the kick hold, and the ends of the attacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::AttackTest;

constexpr uint32_t kRuleSetByte = 0x83A3876Du;

class M4Module5Test : public AttackTest<0x82F48000u> {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    Answer(addr::CurObj_CheckLanding, landed_);
    Answer(addr::Player_GrabReachCheck, reach_);
    Answer(addr::CurObj_NearGroundTest, near_ground_);
    Answer(addr::Player_ReachCheckMode1, reach_mode1_);
    Answer(addr::Opponent_CountDownWord7C, escaped_);
    Answer(addr::CurObj_CountDownWord7C, hurried_);
    Answer(addr::Player_ApplyHeldHit, knocked_out_);
  }
  // The one throw made: into state 20, reaction 0, away from the facing, with `damage_class`.
  void ExpectThrown(uint8_t direction, uint32_t damage_class) {
    const auto thrown = CallsTo(addr::Opponent_EnterState20);
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0].d[0], 0u);
    EXPECT_EQ(thrown[0].d[1] & 0xFF, direction);
    EXPECT_EQ(thrown[0].d[2], damage_class);
  }
  // The one throw sound asked through `service`.
  void ExpectThrowSound(uint32_t service) {
    const auto sounds = CallsTo(service);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].d[1], 0x013E0068u);
    EXPECT_EQ(sounds[0].d[3] & 0xFFFF, 0x0080u);
  }
  int32_t landed_ = 0;
  int32_t reach_ = 0, near_ground_ = 1, reach_mode1_ = 0, escaped_ = 0, hurried_ = 0, knocked_out_ = 0;
};

// The strength switch leads to the start of each strength (synthetic table); the ground starts pick their
// sub-index by the distance, the crouching start by kind and strength.
TEST_F(M4Module5Test, KindStrengthAndDistanceChooseTheGroundAttack) {
  PutTable(0x83A2B51Cu, {addr::M4_StandPunchThrowStart, addr::M4_StandKickThrowStart, addr::M4_StandKickHoldStart});
  const struct {
    uint32_t routine;
    uint8_t kind, strength;
    uint16_t distance;
    uint32_t animation, sub_index, sound;
  } cases[] = {
      {addr::M4_StrengthSwitch, 0, 0, 40, 0x40, 4, 1},     {addr::M4_StrengthSwitch, 0, 0, 41, 0x40, 5, 1},
      {addr::M4_StrengthSwitch, 0, 0, 0xFFFF, 0x40, 5, 1}, {addr::M4_StrengthSwitch, 2, 2, 0, 0x42, 5, 2},
      {addr::M4_StrengthSwitch, 2, 4, 0, 0x42, 2, 1},      {addr::M4_StrengthSwitch, 2, 4, 1, 0x42, 3, 1},
      {addr::M4_CrouchAttackStart, 0, 0, 9, 0x44, 0, 0},   {addr::M4_CrouchAttackStart, 0, 4, 9, 0x44, 2, 2},
      {addr::M4_CrouchAttackStart, 2, 2, 9, 0x46, 1, 1},   {addr::M4_CrouchAttackStart, 2, 4, 9, 0x46, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, 0);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x182, c.distance);
    PutU8(kPlayer + 0x2A7, 0);
    PutU16(kPlayer + 0x2AA, 0x1234);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    ExpectAnimation(c.animation, c.sub_index);
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].d[0], c.sound);
    EXPECT_TRUE(CallsTo(addr::Player_GrabReachCheck).empty());  // no throw flag, no reach check
    const bool kick_throw = c.routine == addr::M4_StrengthSwitch && c.strength == 2;
    EXPECT_EQ(U8(kPlayer + 0x2A7), kick_throw ? 1 : 0);
    EXPECT_EQ(U16(kPlayer + 0x2AA), kick_throw ? 0 : 0x1234);
    if (c.routine == addr::M4_CrouchAttackStart) {
      EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
      EXPECT_EQ(Called().front(), addr::SoundCmd_PlayStrengthSound);  // the sound before the animation
    } else {
      EXPECT_EQ(Called().back(), addr::SoundCmd_PlayStrengthSound);
    }
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x180, 1}, {kPlayer + 0x2A7, 1}, {kPlayer + 0x2AA, 2},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The punch throw, the kick's hop throw and the kick hold, caught and missed: the record asked, the sub-state
// the throw runs from, its animation and the hop's velocity against the new facing.
TEST_F(M4Module5Test, TheThrowsAndTheHoldStartWhenCaught) {
  const struct {
    uint32_t start, record;
    int32_t reach;
    uint8_t side;
    uint32_t animation, sub_index;
    uint8_t sub_state;
    int sound;  // -1: none
  } cases[] = {
      {addr::M4_StandPunchThrowStart, 0, 1, 0, 0x40, 6, 6, -1}, {addr::M4_StandPunchThrowStart, 0, 1, 1, 0x40, 6, 6, -1},
      {addr::M4_StandPunchThrowStart, 0, 0, 0, 0x40, 4, 2, 1},  {addr::M4_StandKickThrowStart, 1, 1, 0, 0x42, 6, 6, -1},
      {addr::M4_StandKickThrowStart, 1, 1, 1, 0x42, 6, 6, -1},  {addr::M4_StandKickThrowStart, 1, 0, 0, 0x42, 5, 2, 2},
      {addr::M4_StandKickHoldStart, 3, 1, 0, 0x42, 7, 6, -1},   {addr::M4_StandKickHoldStart, 3, 0, 0, 0x42, 2, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, 1);
    PutU8(kPlayer + 0x186, c.animation == 0x40 ? 0 : 2);
    PutU16(kPlayer + 0x182, 0);
    PutU8(kPlayer + 0x12, 7);
    PutU8(kPlayer + 0x1AF, c.side);
    PutU16(kPlayer + 0x3C, 0x1111);
    PutU8(kPlayer + 0x1A, 0);
    reach_ = c.reach;
    Call(c.start);
    const auto checks = CallsTo(addr::Player_GrabReachCheck);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].d[0], c.record);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    ExpectAnimation(c.animation, c.sub_index);
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    if (c.sound < 0) {
      EXPECT_TRUE(sounds.empty());
    } else {
      ASSERT_EQ(sounds.size(), 1u);
      EXPECT_EQ(sounds[0].d[0], uint32_t(c.sound));
    }
    const bool thrown = c.reach != 0 && c.start != addr::M4_StandKickHoldStart;
    EXPECT_EQ(U8(kPlayer + 0x12), thrown ? c.side ^ 1 : 7);  // a throw faces away from the throw side
    if (c.start == addr::M4_StandKickThrowStart && thrown) {
      EXPECT_EQ(U16(kPlayer + 0x3C), c.side == 0 ? 0xFB80 : 0x0480);  // against the new facing
      EXPECT_EQ(U16(kPlayer + 0x40), 0);
      EXPECT_EQ(U16(kPlayer + 0x3E), 0x0200);
      EXPECT_EQ(U16(kPlayer + 0x42), 0x0020);
    } else {
      EXPECT_EQ(U16(kPlayer + 0x3C), 0x1111);
    }
    // A caught hold has run its first step: 119 steps are left.
    EXPECT_EQ(U8(kPlayer + 0x1A), c.start == addr::M4_StandKickHoldStart && c.reach ? 119 : 0);
  }
}

TEST_F(M4Module5Test, TheHoldArmsBothCountersByTheRuleSet) {
  for (uint8_t rule_set : {0, 1}) {
    PutU8(kRuleSetByte, rule_set);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x180, 7);
    Call(addr::M4_HoldStart);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Opponent_SetRandomTimer,
                                               addr::CurObj_SetRandomTimer, addr::Opponent_CountDownWord7C,
                                               addr::CurObj_CountDownWord7C, addr::CurObj_StepAnimation}));
    EXPECT_EQ(Calls()[0].d[1], 0x42u);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 7u);
    EXPECT_EQ(Calls()[1].d[0] & 0xFFFF, 0x30u);
    EXPECT_EQ(Calls()[2].d[0] & 0xFFFF, 0x0Cu);
    EXPECT_EQ(Calls()[2].d[1] & 0xFFFF, rule_set ? 5u : 7u);
    EXPECT_EQ(U8(kPlayer + 0x1A), 119);
  }
}

// One hold step: released when the time runs out or the opponent struggles free (into state 14 by the
// player's facing); hurried by the hit-rate counter; a held hit on each cue frame, placed by the facing.
TEST_F(M4Module5Test, AHoldStepReleasesHurriesOrHits) {
  const struct {
    uint8_t time;
    int32_t escaped, hurried, knocked_out;
    uint8_t cue, facing;
    std::vector<uint32_t> calls;
  } cases[] = {
      {1, 0, 0, 0, 3, 1, {addr::Opponent_EnterHeldState, addr::CurObj_ResetByFrameFlag}},
      {5, 1, 0, 0, 3, 0, {addr::Opponent_CountDownWord7C, addr::Opponent_EnterHeldState, addr::CurObj_ResetByFrameFlag}},
      {5, 0, 0, 0, 0, 1, {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::CurObj_StepAnimation}},
      {5, 0, 1, 0, 0, 1, {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::CurObj_StepAnimation}},
      {5, 0, 0, 0, 2, 1,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit, addr::CurObj_StepAnimation}},
      {5, 0, 0, 0, 2, 0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit, addr::CurObj_StepAnimation}},
      {5, 0, 1, 1, 2, 0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit, addr::CurObj_ResetByFrameFlag}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x1A, c.time);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x18, 9);
    escaped_ = c.escaped;
    hurried_ = c.hurried;
    knocked_out_ = c.knocked_out;
    Call(addr::M4_HoldStep);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x1A), c.time - 1);
    EXPECT_EQ(U16(kPlayer + 0x18), c.hurried ? 1 : 9);
    const auto released = CallsTo(addr::Opponent_EnterHeldState);
    if (!released.empty()) EXPECT_EQ(released[0].d[1] & 0xFF, c.facing);
    const auto hits = CallsTo(addr::Player_ApplyHeldHit);
    if (hits.empty()) continue;
    EXPECT_EQ(U8(kPlayer + 0x15), 0);
    EXPECT_EQ(hits[0].d[2] & 0xFFFF, 0x0Au);
    EXPECT_EQ(hits[0].d[3] & 0xFFFF, 2u);
    EXPECT_EQ(hits[0].d[4] & 0xFFFF, c.facing ? 0x0033u : 0xFFCDu);
    EXPECT_EQ(hits[0].d[5] & 0xFFFF, 0x43u);
    EXPECT_EQ(hits[0].d[6], 0x0111004Du);
  }
}

// A jump attack: the heavy kick's grab first, then the sub-index by strength and motion, the special route
// for a kick with the air-throw flag, and the swing sound twice.
TEST_F(M4Module5Test, JumpAttacksStartByKindStrengthAndMotion) {
  const struct {
    uint8_t kind, strength, throw_flag, variant;
    uint16_t velocity;
    int32_t near_ground, reach;
    uint32_t animation;  // 0: none
    uint8_t sub_index;
    int32_t result;
    bool asks_reach;
  } cases[] = {
      {0, 0, 0, 0, 0x0000, 1, 0, 0x48, 0, 1, false},  {0, 4, 1, 1, 0x0100, 1, 1, 0x48, 5, 1, false},
      {2, 4, 0, 0, 0xFF00, 1, 0, 0x4A, 5, 1, false},  {2, 2, 1, 0, 0x0000, 1, 1, 0x4A, 2, 1, false},
      {2, 4, 1, 0, 0x0000, 0, 1, 0x4A, 4, 1, false},  {2, 4, 1, 0, 0x0100, 1, 0, 0x4A, 5, 1, true},
      {2, 4, 1, 1, 0x0100, 1, 1, 0, 0, -1, true},     {2, 0, 0, 1, 0x0100, 1, 0, 0, 0, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x03, 4);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0x148, 0);
    PutU8(kPlayer + 0x180, 0);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x14D, c.variant);
    PutU16(kPlayer + 0x3C, c.velocity);
    near_ground_ = c.near_ground;
    reach_mode1_ = c.reach;
    arc().SetDL(0, 0x12345678);
    Call(addr::M4_JumpAttackStart);
    EXPECT_EQ(U8(kPlayer + 0x188), 4);
    EXPECT_EQ(arc().FR(), c.result);
    EXPECT_EQ(arc().FA(), 0);
    const auto reach = CallsTo(addr::Player_ReachCheckMode1);
    ASSERT_EQ(reach.size(), c.asks_reach ? 1u : 0u);
    if (c.asks_reach) EXPECT_EQ(reach[0].d[0] & 0xFF, 2u);
    if (c.animation == 0) {
      EXPECT_TRUE(CallsTo(addr::Player_SetAnimation).empty());
      EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayStrengthSound).empty());
      EXPECT_EQ(U8(kPlayer + 0x03), 0x0A);
      const bool grabbed = c.reach != 0;
      EXPECT_EQ(U8(kPlayer + 0x14D), grabbed ? 1 : 0);  // the grab leaves the flag, the special route uses it up
      EXPECT_EQ(U8(kPlayer + 0x148), grabbed ? 0 : 1);
      EXPECT_EQ(U8(kPlayer + 0x186), grabbed ? c.kind : 6);
      EXPECT_EQ(U8(kPlayer + 0x04), grabbed ? 6 : 0);
      EXPECT_EQ(U8(kPlayer + 0x05), grabbed ? 2 : 0);
      EXPECT_EQ(U8(kPlayer + 0x255), grabbed ? 0 : 1);
      if (grabbed) EXPECT_EQ(arc().DL(0), 0x123456FFu);  // only D0's low byte answers
      if (!grabbed) EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
      continue;
    }
    EXPECT_EQ(U8(kPlayer + 0x03), 4);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    ExpectAnimation(c.animation, c.sub_index);
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].d[0] & 0xFF, uint32_t(c.strength / 2));
    EXPECT_EQ(sounds[1].d[0], uint32_t(c.strength / 2));
  }
}

TEST_F(M4Module5Test, TheAirGrabTestAsksOnlyForAHeavyKickWithTheThrowFlag) {
  const struct {
    uint8_t throw_flag, kind, strength;
    int32_t near_ground, reach;
    bool asks_ground, asks_reach, yes;
  } cases[] = {
      {0, 2, 4, 1, 1, false, false, false}, {1, 0, 4, 1, 1, false, false, false}, {1, 2, 2, 1, 1, false, false, false},
      {1, 2, 4, 0, 1, true, false, false},  {1, 2, 4, 1, 0, true, true, false},   {1, 2, 4, 1, 1, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x03, 4);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    near_ground_ = c.near_ground;
    reach_mode1_ = c.reach;
    arc().SetDL(0, 0xAABBCC11u);
    arc().SetFA(5);
    const auto before = Snapshot();
    Call(addr::M4_AirGrabTest);
    EXPECT_EQ(CallsTo(addr::CurObj_NearGroundTest).size(), c.asks_ground ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Player_ReachCheckMode1).size(), c.asks_reach ? 1u : 0u);
    EXPECT_EQ(arc().FR(), c.yes ? -1 : 0);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(arc().DB(0), c.yes ? 0xFF : 0);
    EXPECT_EQ(arc().DL(0) >> 8, 0xAABBCCu);  // only the low byte answers
    EXPECT_EQ(U8(kPlayer + 0x03), c.yes ? 0x0A : 4);
    ExpectOnlyWrote(before, {{kPlayer + 0x03, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The ends of module 5's attacks: the stepping kick moves 0x2B by the facing whatever the pending shift
// holds, the turn at the end flips facing and side byte, and one end clears the move flags.
TEST_F(M4Module5Test, TheEndsOfTheAttacksFinishAtTheLastFrame) {
  const struct {
    uint32_t routine;
    uint16_t frame_word;
    uint8_t facing;
    uint16_t x_after, shift_after;
    uint8_t facing_after, flags_after;
  } cases[] = {
      {addr::M4_SteppingKickStep, 0x8000, 1, 0x012B, 0x0010, 1, 1}, {addr::M4_SteppingKickStep, 0x80FF, 0, 0x00D5, 0x0010, 0, 1},
      {addr::M4_SteppingKickStep, 0x00FD, 1, 0x0100, 0x000D, 1, 1}, {addr::M4_SteppingKickStep, 0x0005, 0, 0x0100, 0x0015, 0, 1},
      {addr::M4_TurnRoundAtEnd, 0x8000, 1, 0x0100, 0x0010, 0, 1},   {addr::M4_TurnRoundAtEnd, 0x8000, 0, 0x0100, 0x0010, 1, 1},
      {addr::M4_TurnRoundAtEnd, 0x0001, 0, 0x0100, 0x0010, 0, 1},   {addr::M4_EndClearingMoveFlags, 0x8000, 0, 0x0100, 0x0010, 0, 0},
      {addr::M4_EndClearingMoveFlags, 0x7FFF, 0, 0x0100, 0x0010, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x1BE, c.facing);
    PutU16(kPlayer + 0x08, 0x0100);
    PutU16(kPlayer + 0x2AA, 0x0010);
    PutU8(kPlayer + 0x2A7, 1);
    PutU8(kPlayer + 0x213, 1);
    PutU8(kPlayer + 0x255, 1);
    Call(c.routine);
    const bool last = (c.frame_word & 0x8000) != 0;
    EXPECT_EQ(Called(), (std::vector<uint32_t>{last ? addr::CurObj_ResetByFrameFlag : addr::CurObj_StepAnimation}));
    EXPECT_EQ(U16(kPlayer + 0x08), c.x_after);
    EXPECT_EQ(U16(kPlayer + 0x2AA), c.shift_after);
    EXPECT_EQ(U8(kPlayer + 0x2A7), 1);  // the pending shift stays armed
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing_after);
    EXPECT_EQ(U8(kPlayer + 0x1BE), c.facing_after);
    EXPECT_EQ(U8(kPlayer + 0x213), c.flags_after);
    EXPECT_EQ(U8(kPlayer + 0x255), c.flags_after);
  }
}

// The kick's hop throw from the start to the throw: caught, it hops against the new facing, flies while the
// cue stays 0 and throws at the landing on a negative cue; missed, the kick runs as an ordinary attack.
TEST_F(M4Module5Test, TheHopThrowFliesAndThrowsAtTheLanding) {
  for (int32_t caught : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "caught " << caught);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, 1);
    PutU8(kPlayer + 0x186, 2);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x1AF, 1);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x181, 1);
    PutU16(kPlayer + 0x3E, 0);
    reach_ = caught;
    Call(addr::M4_StandKickThrowStart);
    if (!caught) {
      EXPECT_EQ(U8(kPlayer + 0x04), 2);
      ExpectAnimation(0x42, 5);
      EXPECT_TRUE(CallsTo(addr::Opponent_EnterState20).empty());
      continue;
    }
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(U8(kPlayer + 0x12), 0);
    EXPECT_EQ(U16(kPlayer + 0x3C), 0x0480);
    // In the air: no landing test while rising, the grab steps on while the cue is not negative.
    PutU8(kPlayer + 0x15, 0);
    Call(addr::M4_HopThrowFlight);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
    PutU16(kPlayer + 0x3E, 0xFF00);
    landed_ = 0;
    Call(addr::M4_HopThrowFlight);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                               addr::CurObj_StepAnimation}));
    // Landed on a frame cued negative: the throw without turning.
    landed_ = 1;
    PutU8(kPlayer + 0x15, 0xF0);
    Call(addr::M4_HopThrowFlight);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                               addr::SoundCmd_PlayCommonSound, addr::SpawnObjectType36,
                                               addr::SoundCmd_PlayAtObjectFacing, addr::Opponent_EnterState20}));
    EXPECT_EQ(U8(kPlayer + 0x04), 8);
    EXPECT_EQ(U8(kPlayer + 0x181), 0);
    EXPECT_EQ(U8(kPlayer + 0x12), 0);
    ExpectThrown(1, 0x0B);
  }
}

// The hop throw's landing by the cue of the frame on show; in the air the grab throws on a negative cue,
// turning the player round, and asks the sound with the facing before the turn.
TEST_F(M4Module5Test, TheHopThrowFlightTakesItsBranchByTheCue) {
  const struct {
    uint16_t velocity_y;
    int32_t landed;
    uint8_t cue, facing;
    std::vector<uint32_t> after_landing;  // the calls after the move (and the landing test)
    uint8_t sub_state, facing_after;
  } cases[] = {
      {0xFF00, 1, 0x00, 1, {addr::SoundCmd_PlayCommonSound, addr::SpawnObjectType36, addr::CurObj_StepAnimation}, 6, 1},
      {0xFF00, 1, 0x00, 0, {addr::SoundCmd_PlayCommonSound, addr::SpawnObjectType36, addr::CurObj_StepAnimation}, 6, 0},
      {0xFF00, 1, 0x80, 1, {addr::SoundCmd_PlayCommonSound, addr::SpawnObjectType36, addr::SoundCmd_PlayAtObjectFacing,
                            addr::Opponent_EnterState20}, 8, 1},
      {0xFF00, 1, 0x7F, 1, {addr::SoundCmd_PlayCommonSound, addr::SpawnObjectType36, addr::CurObj_StepAnimation}, 4, 1},
      {0x0000, 1, 0xFF, 1, {addr::SoundCmd_PlayAtObjectFacing, addr::Opponent_EnterState20, addr::Player_SetAnimation}, 6, 0},
      {0xFF00, 0, 0x81, 0, {addr::SoundCmd_PlayAtObjectFacing, addr::Opponent_EnterState20, addr::Player_SetAnimation}, 6, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 4);
    PutU16(kPlayer + 0x3E, c.velocity_y);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x1BE, c.facing);
    PutU16(kPlayer + 0x3C, 0x1234);
    PutU16(kPlayer + 0x40, 0x0010);
    landed_ = c.landed;
    uint8_t facing_at_sound = 0xFF;
    Stub(addr::SoundCmd_PlayAtObjectFacing,
         [&](vela::PPCContext&, uint8_t* b) { facing_at_sound = vela::Load8(b, kPlayer + 0x12); });
    Call(addr::M4_HopThrowFlight);
    std::vector<uint32_t> expected{addr::CurObj_AccelerateAndMove};
    if (int16_t(c.velocity_y) < 0) expected.push_back(addr::CurObj_CheckLanding);
    expected.insert(expected.end(), c.after_landing.begin(), c.after_landing.end());
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing_after);
    if (!CallsTo(addr::Opponent_EnterState20).empty()) {
      ExpectThrown(c.facing ^ 1, 0x0B);
      ExpectThrowSound(addr::SoundCmd_PlayAtObjectFacing);
      EXPECT_EQ(facing_at_sound, c.facing);
    }
    const bool turned = c.sub_state == 6 && !CallsTo(addr::Player_SetAnimation).empty();
    if (turned) {
      ExpectAnimation(0x4A, 7);
      EXPECT_EQ(U8(kPlayer + 0x1BE), c.facing_after);
    }
    if (c.sub_state == 6 && !turned) {  // the slide, against the facing
      EXPECT_EQ(U16(kPlayer + 0x3C), c.facing ? 0xFC00 : 0x0400);
      EXPECT_EQ(U16(kPlayer + 0x40), 0);
    }
  }
}

// F5 relies on the throw without turning: sub-state 8, the throw sound, the opponent in state 20 with class
// 0x0B; nothing else of the player changes.
TEST_F(M4Module5Test, TheThrowReleaseThrowsWithoutTurning) {
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x12, facing);
    const auto before = Snapshot();
    Call(addr::M4_ThrowRelease);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayAtObjectFacing, addr::Opponent_EnterState20}));
    EXPECT_EQ(U8(kPlayer + 0x04), 8);
    ExpectThrown(facing ^ 1, 0x0B);
    ExpectThrowSound(addr::SoundCmd_PlayAtObjectFacing);
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The air grab: the facing by the direction of travel (kept with no horizontal motion), the freeze and the
// grab pose; the landing pose at the end of the throw animation.
TEST_F(M4Module5Test, TheAirGrabTurnsByItsTravelAndFreezes) {
  const struct {
    uint16_t velocity;
    uint8_t facing, facing_after;
  } cases[] = {{0x0000, 0, 0}, {0x0000, 1, 1}, {0xFF00, 0, 1}, {0x0100, 1, 0}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x255, 0);
    PutU8(kPlayer + 0x47, 0);
    PutU16(kPlayer + 0x3C, c.velocity);
    PutU8(kPlayer + 0x12, c.facing);
    Call(addr::M4_AirGrabStart);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x255), 1);
    EXPECT_EQ(U8(kPlayer + 0x47), 8);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing_after);
    ExpectAnimation(0x4A, 6);
  }
  for (uint16_t frame_word : {0x0004, 0x8000}) {
    PutU8(kPlayer + 0x04, 4);
    PutU16(kPlayer + 0x14, frame_word);
    Call(addr::M4_AirGrabLandPose);
    if (frame_word & 0x8000) {
      EXPECT_EQ(U8(kPlayer + 0x04), 6);
      ExpectAnimation(0x4A, 8);
    } else {
      EXPECT_EQ(U8(kPlayer + 0x04), 4);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    }
  }
}

// The cue steps of the carry and the grab: a positive cue throws (class 0x0D for the falling carry, 0x0B
// otherwise), a negative one is a one-shot throw sound; the animation steps in every case.
TEST_F(M4Module5Test, TheCueStepsThrowOnAPositiveCueAndSoundOnANegativeOne) {
  const struct {
    uint32_t routine;
    uint8_t cue;
    uint16_t velocity_y;
    uint32_t sound;  // 0: none
    uint32_t damage_class;  // 0: no throw
    bool tests_landing;
  } cases[] = {
      {addr::M4_GrabHitOnCue, 0x00, 0x0000, 0, 0, false},
      {addr::M4_GrabHitOnCue, 0x80, 0x0000, addr::SoundCmd_PlayOnFacingSide, 0, false},
      {addr::M4_GrabHitOnCue, 0x01, 0x0000, 0, 0x0B, false},
      {addr::M4_CarryFallHitOnCue, 0x00, 0x0100, 0, 0, false},
      {addr::M4_CarryFallHitOnCue, 0x7F, 0xFF00, 0, 0x0D, true},
      {addr::M4_CarryFallHitOnCue, 0xC0, 0xFF00, addr::SoundCmd_PlayAtObjectFacing, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x15, c.cue);
    PutU16(kPlayer + 0x3E, c.velocity_y);
    PutU8(kPlayer + 0x12, 1);
    landed_ = 1;
    Call(c.routine);
    EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
    EXPECT_EQ(CallsTo(addr::CurObj_CheckLanding).size(), c.tests_landing ? 1u : 0u);
    EXPECT_EQ(U8(kPlayer + 0x04), c.damage_class ? 6 : 4);
    if (c.damage_class) {
      ExpectThrown(0, c.damage_class);
    } else {
      EXPECT_TRUE(CallsTo(addr::Opponent_EnterState20).empty());
    }
    if (c.sound) {
      ExpectThrowSound(c.sound);
      EXPECT_EQ(U8(kPlayer + 0x15), 0);
    } else {
      EXPECT_EQ(U8(kPlayer + 0x15), c.cue);
    }
  }
}

// The slide until a negative cue throws; the fall to the landing leaves dust and does not step.
TEST_F(M4Module5Test, TheSlideAndTheFallEndOnTheirEvents) {
  PutU8(kPlayer + 0x04, 6);
  PutU8(kPlayer + 0x15, 0x10);
  Call(addr::M4_SlideUntilCue);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  PutU8(kPlayer + 0x15, 0x90);
  Call(addr::M4_SlideUntilCue);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::SoundCmd_PlayAtObjectFacing,
                                             addr::Opponent_EnterState20}));
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  const struct {
    uint16_t velocity_y;
    int32_t landed;
    std::vector<uint32_t> calls;
  } cases[] = {{0x0100, 1, {addr::CurObj_ApplyVelocity}},
               {0xFF00, 0, {addr::CurObj_ApplyVelocity, addr::CurObj_CheckLanding}},
               {0xFF00, 1, {addr::CurObj_ApplyVelocity, addr::CurObj_CheckLanding, addr::SpawnObjectType36}}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x04, 8);
    PutU16(kPlayer + 0x3E, c.velocity_y);
    landed_ = c.landed;
    Call(addr::M4_FallToLandDust);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.calls.size() == 3 ? 10 : 8);
  }
}

// The handler switches read their own tables within their room.
TEST_F(M4Module5Test, TheHandlerSwitchesReadTheirOwnTables) {
  const struct {
    uint32_t sw, table, field;
    uint8_t value, outside;
  } cases[] = {{addr::M4_SubStateSwitchF, 0x83A2B40Cu, 0x04, 2, 4},   {addr::M4_SubStateSwitchG, 0x83A2B414u, 0x04, 0, 4},
               {addr::M4_SubStateSwitchH, 0x83A2B448u, 0x04, 8, 10},  {addr::M4_SubStateSwitchI, 0x83A2B45Cu, 0x04, 20, 22},
               {addr::M4_SubStateSwitchJ, 0x83A2B488u, 0x04, 4, 6},   {addr::M4_SubStateSwitchK, 0x83A2B494u, 0x04, 4, 6},
               {addr::M4_SubStateSwitchL, 0x83A2B4A0u, 0x04, 2, 6},   {addr::M4_SubStateSwitchM, 0x83A2B4ACu, 0x04, 6, 8},
               {addr::M4_SubStateSwitchN, 0x83A2B4BCu, 0x04, 10, 12}, {addr::M4_SubStateSwitchO, 0x83A2B4D4u, 0x04, 8, 10},
               {addr::M4_SubStateSwitchP, 0x83A2B4E8u, 0x04, 12, 14}, {addr::M4_SubStateSwitchQ, 0x83A2B504u, 0x04, 10, 12},
               {addr::M4_StrengthSwitch, 0x83A2B51Cu, 0x187, 4, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sw);
    const uint32_t handler = Handler(uint32_t(&c - cases));
    PutU32(c.table + 2u * c.value, handler);
    PutU8(kPlayer + c.field, c.value);
    arc().SetDL(0, 0);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{handler}));
    PutU8(kPlayer + c.field, c.outside);
    Call(c.sw);
    EXPECT_TRUE(Called().empty());
  }
}

}  // namespace
