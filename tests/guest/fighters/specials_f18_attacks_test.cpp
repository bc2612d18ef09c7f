// Fighter file F18's normal attacks: the entries and starts by kind, the strength dispatchers, every variant
// chooser's record (case by case), the attack state's dispatchers, the animation start, the running attack's
// repeat and cancel, and the turning attacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f18_attacks_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

class F18AttacksTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    rule_bit_ = 0;
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) {
      rule_asked_ = uint32_t(c.r3.u64);
      c.r3.u64 = uint64_t(rule_bit_);
    });
    state127_ = 0;
    opponent_test_ = 0;
    Answer(addr::Player_UpdateState127, state127_);
    Answer(addr::Opponent_TestState, opponent_test_);
    StubAll({addr::Player_ResetByFrameFlag, addr::CurObj_DispatchByte127});
  }
  void Step(vela::PPCFunc* routine) {
    ClearCalls();
    Run(routine);
  }
  int32_t rule_bit_ = 0, state127_ = 0, opponent_test_ = 0;
  uint32_t rule_asked_ = 0;
};

// No new attack button: 0 and nothing written; otherwise the kind's start, whose answer stands.
TEST_F(F18AttacksTest, TheEntriesStartTheirKindOnANewButton) {
  struct Case {
    vela::PPCFunc* entry;
    uint32_t start;
  };
  for (Case c : {Case{guest::F18_CheckNormalAttack0, addr::F18_StartNormalAttack0},
                 Case{guest::F18_CheckNormalAttack2, addr::F18_StartNormalAttack2},
                 Case{guest::F18_CheckNormalAttack4, addr::F18_StartNormalAttack4}}) {
    SetUp();
    Stub(c.start, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetDL(0, 1);
      arc.SetFR(1);
    });
    arc().SetDL(0, 0x1234);
    const auto before = Snapshot();
    Step(c.entry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReadAttackButton}));
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({Registers(), Stack()})), "");
    pressed_ = 1;
    Step(c.entry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReadAttackButton, c.start}));
    EXPECT_EQ(arc().DL(0), 1u);
  }
}

// The starts: the kind, the group's entry (D0 cleared), the start counted once; kinds 0 and 4 load D6.w with
// the absolute input word, kind 0 clears the repeat permission; kind 2 leaves D6 and the permission.
TEST_F(F18AttacksTest, TheStartsRecordTheKindAndRunTheGroupsEntry) {
  struct Case {
    vela::PPCFunc* start;
    uint32_t table;
    uint8_t kind;
    bool loads_d6, clears_repeat;
  };
  for (Case c : {Case{guest::F18_StartNormalAttack0, 0x83A31D14u, 0, true, true},
                 Case{guest::F18_StartNormalAttack2, 0x83A31D1Cu, 2, false, false},
                 Case{guest::F18_StartNormalAttack4, 0x83A31D24u, 4, true, false}}) {
    SetUp();
    PutTable(c.table, {Handler(0), Handler(1)});
    uint32_t d6_seen = 0, d0_seen = 0;
    Stub(Handler(1), [&](vela::PPCContext&, uint8_t* b) {
      d6_seen = guest::Arc(b).DL(6);
      d0_seen = guest::Arc(b).DL(0);
    });
    SetP8(0x186, 2);
    SetP8(0x188, 9);
    SetP8(0x9F, 1);
    SetP16(0x390, 0x0215);
    arc().SetDL(6, 0xAAAA5555u);
    arc().SetDL(0, 0xFFFFFFFFu);
    Step(c.start);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(1)}));
    EXPECT_EQ(P8(0x188), c.kind);
    EXPECT_EQ(d6_seen, c.loads_d6 ? 0xAAAA0215u : 0xAAAA5555u);
    EXPECT_EQ(d0_seen, 2u);
    EXPECT_EQ(P8(0x9F), c.clears_repeat ? 0 : 1);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
  }
}

// The strength dispatchers: the chooser of the strength (4 bytes per strength); C clears the permission first
// and starts animation 0x48 after, D starts 0x4A after.
TEST_F(F18AttacksTest, TheStrengthDispatchersRunTheirChooser) {
  struct Case {
    vela::PPCFunc* dispatch;
    uint32_t table;
    uint32_t animation;  // 0: none
    bool clears;
  };
  for (Case c : {Case{guest::F18_DispatchByStrengthA, 0x83A31CB0u, 0, false},
                 Case{guest::F18_DispatchByStrengthB, 0x83A31CBCu, 0, false},
                 Case{guest::F18_DispatchByStrengthC, 0x83A31CC8u, 0x48, true},
                 Case{guest::F18_DispatchByStrengthD, 0x83A31CD4u, 0x4A, false}}) {
    SetUp();
    PutTable(c.table, {Handler(0), Handler(1), Handler(2)});
    uint8_t permission_seen = 0xEE;
    Stub(Handler(2), [&](vela::PPCContext&, uint8_t*) {
      permission_seen = P8(0x9F);
      SetP8(0x180, 5);
    });
    SetP8(0x187, 4);
    SetP8(0x9F, 1);
    Step(c.dispatch);
    std::vector<uint32_t> expected{Handler(2)};
    if (c.animation) expected.push_back(addr::Player_SetAnimation);
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(permission_seen, c.clears ? 0 : 1);
    if (c.animation) ExpectAnimation(c.animation, 5);
  }
}

TEST_F(F18AttacksTest, TheVariantOfTheStrengthItself) {
  for (uint8_t strength : {0, 2, 4}) {
    SetUp();
    SetP8(0x187, strength);
    Step(guest::F18_PickVariantByStrengthStep);
    EXPECT_EQ(P8(0x180), strength / 2);
    const auto sound = Only(addr::SoundCmd_PlayStrengthSound);
    EXPECT_EQ(sound.d[0] & 0xFFFF, strength / 2u);
  }
}

// Every chooser against its row: the stick held (D6.w), the rule bit, the reach, the gap and the x speed.
TEST_F(F18AttacksTest, EachChooserPicksItsVariant) {
  struct Case {
    vela::PPCFunc* chooser;
    uint16_t d6;
    int32_t rule, reach;
    uint16_t gap;
    int16_t vx;
    uint8_t variant;
    int sound;  // -1: none
    int reach_record;  // -1: the reach test not asked
  };
  const Case cases[] = {
      {guest::F18_PickVariant0, 0x000F, 0, 1, 0, 5, 0, 0, -1},
      {guest::F18_PickVariantReach3or1, 0x0001, 0, 1, 0, 0, 3, -1, 0},
      {guest::F18_PickVariantReach3or1, 0x0001, 0, 0, 0, 0, 1, 1, 0},
      {guest::F18_PickVariantReach3or1, 0x0008, 0, 1, 0, 0, 3, -1, 0},   // up alone passes without the rule
      {guest::F18_PickVariantReach3or1, 0x0008, 1, 1, 0, 0, 1, 1, -1},   // ... and not with it
      {guest::F18_PickVariantReach3or1, 0x0004, 0, 1, 0, 0, 1, 1, -1},   // down never
      {guest::F18_PickVariantReach4or2, 0x0002, 1, 1, 0, 0, 4, -1, 1},
      {guest::F18_PickVariantReach4or2, 0x0000, 0, 1, 0, 0, 2, 2, -1},
      {guest::F18_PickVariantNear0, 0, 0, 0, 0x38, 0, 0, 0, -1},
      {guest::F18_PickVariantNear0, 0, 0, 0, 0x39, 0, 3, 0, -1},
      {guest::F18_PickVariantNear6, 0x0001, 0, 0, 0x45, 0, 6, 1, -1},
      {guest::F18_PickVariantNear6, 0x0004, 0, 0, 0x45, 0, 1, 1, -1},  // down alone: 1
      {guest::F18_PickVariantNear6, 0x0001, 0, 0, 0x46, 0, 4, 1, -1},
      {guest::F18_PickVariantReach7, 0x0001, 0, 1, 0x10, 0, 7, -1, 2},
      {guest::F18_PickVariantReach7, 0x0001, 0, 0, 0x10, 0, 2, 2, 2},
      {guest::F18_PickVariantReach7, 0x0000, 0, 0, 0x46, 0, 5, 2, -1},
      {guest::F18_PickVariantMoving3, 0, 0, 0, 0, 0, 0, 0, -1},
      {guest::F18_PickVariantMoving3, 0, 0, 0, 0, -1, 3, 0, -1},
      {guest::F18_PickVariantMoving4, 0x0004, 0, 0, 0, 0, 1, 1, -1},
      {guest::F18_PickVariantMoving4, 0x0000, 0, 0, 0, 2, 4, 1, -1},
      {guest::F18_PickVariantMoving4, 0x0004, 0, 0, 0, 2, 6, 1, -1},
      {guest::F18_PickVariantMoving5, 0, 0, 0, 0, 0, 2, 2, -1},
      {guest::F18_PickVariantMoving5, 0, 0, 0, 0, 1, 5, 2, -1},
  };
  int row = 0;
  for (const Case& c : cases) {
    SetUp();
    arc().SetDW(6, c.d6);
    rule_bit_ = c.rule;
    reach_ = c.reach;
    SetP16(0x182, c.gap);
    SetP16(0x3C, uint16_t(c.vx));
    SetP8(0x9F, 1);
    SetP8(0x180, 0xEE);
    Step(c.chooser);
    const std::string label = "row " + std::to_string(row++);
    EXPECT_EQ(P8(0x180), c.variant) << label;
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    if (c.sound < 0) {
      EXPECT_TRUE(sounds.empty()) << label;
    } else {
      ASSERT_EQ(sounds.size(), 1u) << label;
      EXPECT_EQ(sounds[0].d[0], uint32_t(c.sound)) << label;
    }
    const auto reach = CallsTo(addr::GorrathFixMoveHelperHook);
    if (c.reach_record < 0) {
      EXPECT_TRUE(reach.empty()) << label;
    } else {
      ASSERT_EQ(reach.size(), 1u) << label;
      EXPECT_EQ(reach[0].d[0], uint32_t(c.reach_record)) << label;
    }
  }
  // Only the first chooser clears the permission.
  Step(guest::F18_PickVariant0);
  EXPECT_EQ(P8(0x9F), 0);
  SetP8(0x9F, 1);
  Step(guest::F18_PickVariantNear0);
  EXPECT_EQ(P8(0x9F), 1);
}

// The grab test keeps only the masked stick in D6.w (0x0003 with rule bit 6, 0x000B without).
TEST_F(F18AttacksTest, TheGrabTestMasksTheStickInPlace) {
  for (int32_t rule : {0, 1}) {
    SetUp();
    rule_bit_ = rule;
    arc().SetDL(6, 0x1234FFFFu);
    Step(guest::F18_PickVariantReach3or1);
    EXPECT_EQ(rule_asked_, 6u);
    EXPECT_EQ(arc().DL(6), rule ? 0x12340003u : 0x1234000Bu);
  }
}

// The attack state: the hit pause counts down alone (3 frames of pause, the steps on the fourth), then the
// routine of the kind; the steps by sub-state; the variants 4 bytes apart.
TEST_F(F18AttacksTest, TheAttackStateDispatchesAfterTheHitPause) {
  PutTable(0x83A31C40u, {Handler(0), Handler(1)});
  SetP8(0x188, 2);
  SetP8(0x47, 3);
  for (int frame = 0; frame < 3; ++frame) {
    Step(guest::F18_AttackState_Run);
    EXPECT_TRUE(Called().empty());
  }
  EXPECT_EQ(P8(0x47), 0);
  Step(guest::F18_AttackState_Run);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(1)}));
  struct Case {
    vela::PPCFunc* dispatch;
    uint32_t table, byte;
    uint8_t value;
    uint32_t entry;
  };
  for (Case c : {Case{guest::F18_AttackStepsA, 0x83A31D2Cu, 0x04, 2, 1}, Case{guest::F18_AttackStepsB, 0x83A31D34u, 0x04, 2, 1},
                 Case{guest::F18_AttackStepsBStep, 0x83A31D34u, 0x04, 0, 0},
                 Case{guest::F18_AttackVariantDispatchA, 0x83A31D3Cu, 0x180, 7, 7},
                 Case{guest::F18_AttackVariantDispatchB, 0x83A31D5Cu, 0x180, 2, 2},
                 Case{guest::F18_AttackVariantDispatchBStep, 0x83A31D5Cu, 0x180, 1, 1}}) {
    SetUp();
    std::vector<uint32_t> handlers;
    for (uint32_t i = 0; i < 8; ++i) handlers.push_back(Handler(10 + i));
    PutWords(c.table, handlers);
    SetP8(c.byte, c.value);
    Step(c.dispatch);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(10 + c.entry)})) << std::hex << c.table;
  }
}

// The first step and the animation of the kind and group at the variant.
TEST_F(F18AttacksTest, TheAttackStartsTheAnimationOfItsKindAndGroup) {
  PutWords(0x83A31C88u, {0x00440045u, 0x00460047u});
  struct Case {
    uint8_t kind, group;
    uint32_t animation;
  };
  for (Case c : {Case{0, 0, 0x44}, Case{0, 2, 0x45}, Case{2, 0, 0x46}, Case{2, 2, 0x47}}) {
    SetP8(0x188, c.kind);
    SetP8(0x186, c.group);
    SetP8(0x180, 6);
    SetP8(0x04, 0);
    Step(guest::F18_Attack_Begin);
    EXPECT_EQ(P8(0x04), 2);
    ExpectAnimation(c.animation, 6);
  }
}

// The running attack: the last frame ends it; without permission or off a repeat frame it steps; a new press of
// the repeat mask repeats it at the gap's variant (far at the threshold), unless the player takes a new state.
TEST_F(F18AttacksTest, TheRunningAttackRepeatsOnANewPress) {
  Stub(addr::F18_Attack_StartAnimation);
  SetP16(0x14, 0x8001);
  Step(guest::F18_Attack_Run);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
  struct Case {
    uint8_t permission, cue;
    uint16_t now, before;
    int32_t state127;
    uint16_t gap;
    std::vector<uint32_t> calls;
    uint8_t variant;
  };
  const auto step = addr::CurObj_StepAnimation, update = addr::Player_UpdateState127;
  for (const Case& c :
       {Case{0, 1, 0x0010, 0, 0, 0, {step}, 0xEE}, Case{1, 0, 0x0010, 0, 0, 0, {step}, 0xEE},
        Case{1, 1, 0x0010, 0x0010, 0, 0, {step}, 0xEE}, Case{1, 1, 0x0100, 0, 0, 0, {step}, 0xEE},
        Case{1, 1, 0x0010, 0, 1, 0, {update, addr::CurObj_DispatchByte127}, 0xEE},
        Case{1, 1, 0x0030, 0x0020, 0, 0x001F, {update, addr::F18_Attack_StartAnimation}, 2},
        Case{1, 1, 0x0010, 0, 0, 0x0020, {update, addr::F18_Attack_StartAnimation}, 3}}) {
    SetUp();
    Stub(addr::F18_Attack_StartAnimation);
    SetP8(0x9F, c.permission);
    SetP8(0x15, c.cue);
    SetP16(0x390, c.now);
    SetP16(0x392, c.before);
    SetP16(0xA4, 0x0030);
    SetP16(0xA0, 0x0020);
    SetP8(0xA2, 2);
    SetP8(0xA3, 3);
    SetP16(0x182, c.gap);
    SetP8(0x180, 0xEE);
    PutU8(kOpponent + 0x4A, 9);
    state127_ = c.state127;
    Step(guest::F18_Attack_Run);
    EXPECT_EQ(Called(), c.calls) << c.now << "/" << c.gap;
    EXPECT_EQ(P8(0x180), c.variant);
    const bool repeats = c.calls.back() == addr::F18_Attack_StartAnimation;
    EXPECT_EQ(U8(kOpponent + 0x4A), repeats ? 0 : 9);
    EXPECT_EQ(U16(kRam + 0x594), repeats ? 1 : 0);
  }
}

// The turns: at the image word 0x8000 exactly the facing flips and the player moves 40 pixels toward the new
// facing, then the attack ends; the hold waits for the opponent's test, which takes the next sub-state and
// shortens the frame by 2 (never below 1).
TEST_F(F18AttacksTest, TheTurningAttacksTurnAtTheirTurningPoint) {
  for (vela::PPCFunc* turn : {guest::F18_Attack_TurnAtEnd, guest::F18_Attack_HoldAndTurn}) {
    for (uint8_t facing : {0, 1}) {
      SetUp();
      SetP16(0x14, 0x8000);
      SetP8(0x12, facing);
      SetP16(0x08, 200);
      Step(turn);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
      EXPECT_EQ(P8(0x12), facing ^ 1);
      EXPECT_EQ(P16(0x08), facing ? 160 : 240);
    }
    SetUp();
    SetP16(0x14, 0x8001);
    SetP16(0x08, 200);
    Step(turn);
    EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
    EXPECT_EQ(P16(0x08), 200);
  }
  struct Case {
    int32_t test;
    uint16_t timer, timer_after;
    uint8_t sub_state;
  };
  for (Case c : {Case{0, 5, 5, 2}, Case{1, 5, 3, 4}, Case{1, 3, 1, 4}, Case{1, 2, 1, 4}, Case{1, 1, 1, 4}}) {
    SetUp();
    opponent_test_ = c.test;
    SetP16(0x18, c.timer);
    SetP8(0x04, 2);
    Step(guest::F18_Attack_HoldAndTurn);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Opponent_TestState, addr::CurObj_StepAnimation}));
    EXPECT_EQ(P16(0x18), c.timer_after) << c.timer;
    EXPECT_EQ(P8(0x04), c.sub_state);
  }
}

}  // namespace specials_f18_attacks_test
