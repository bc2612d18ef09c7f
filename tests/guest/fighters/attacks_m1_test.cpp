// Module 1's attack program on a synthetic player record and synthetic jump tables: the attack-state entry
// and its hit freeze, the chain of switches from posture, kind and strength to the running attack, the
// punch starts with their throw attempt, the jump attacks and special kind 6, the finishes and the
// computer player's repeat.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::AttackTest;

// The answers of the stubbed routines sit in members, so a test can change reach_, guard_ or
// landed_ between two calls and the next call sees the new value without another stub being
// installed.
class M1Test : public AttackTest<0x82F10000u> {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    Answer(addr::Player_GrabReachCheck, reach_);
    Answer(addr::Player_RandomChoice, repeat_);
    Answer(addr::Player_UpdateGuardState, guard_);
    // The finish routines read byte 0x12 of the frame this pointer names, so the record must point
    // at a frame that exists before a finish runs.
    PutU32(kPlayer + 0x1C, kFrame);
    Answer(addr::CurObj_CheckLanding, landed_);
    // The draw comes back in the low byte of D0 only, so a routine under test must not count on
    // the register's upper bits.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, random_); });
    StubPoolObject(kObject, free_object_);
  }
  static constexpr uint32_t kObject = kRam + 0x1200;
  bool free_object_ = true;
  int32_t landed_ = 0;
  uint8_t random_ = 0;
  int32_t reach_ = 0, repeat_ = 0, guard_ = 0;
};

// Module 1's switch tables as the game image lays them out: posture -> kind -> strength -> sub-state.
TEST_F(M1Test, KindAndStrengthChooseTheAttack) {
  // Selectors are even and entries are four bytes wide, so an entry lies at twice the selector.
  // Posture 0 takes the kind switch and posture 2, at byte offset 4, takes Handler(90).
  PutTable(0x83A2AEECu, {addr::M1_KindSwitch, Handler(90)});
  PutTable(0x83A2AEE4u, {addr::M1_StrengthSwitchA, addr::M1_StrengthSwitchB});
  PutTable(0x83A2AEB8u, {addr::M1_SubStateSwitchA, addr::M1_SubStateSwitchB, addr::M1_SubStateSwitchC});
  PutTable(0x83A2AEC4u, {addr::M1_SubStateSwitchD, addr::M1_SubStateSwitchE, addr::M1_SubStateSwitchF});
  // The tables stand in the order kind first, then strength, so table t gets handlers 10t and 10t
  // + 1. Kind 2, strength 4, sub-state 2 goes through strength switch B and sub-state switch F to
  // table 5, whose second entry is handler 51.
  const uint32_t sub_state_tables[] = {0x83A2ADACu, 0x83A2ADB4u, 0x83A2ADD8u, 0x83A2ADE0u, 0x83A2AE08u, 0x83A2AE1Cu};
  for (uint32_t t = 0; t < 6; ++t) PutTable(sub_state_tables[t], {Handler(10 * t), Handler(10 * t + 1)});
  const struct {
    uint8_t kind, strength, sub_state;
    uint32_t handler;
  } cases[] = {{0, 0, 0, 0}, {0, 2, 0, 10}, {0, 4, 0, 20}, {2, 0, 0, 30}, {2, 2, 0, 40},
               {2, 4, 0, 50}, {0, 0, 2, 1},  {2, 4, 2, 51}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " strength " << int(c.strength));
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x04, c.sub_state);
    arc().SetDL(0, 0);
    // The snapshot is taken after the inputs are stored, so any difference found later was made by
    // the dispatch itself. The switches may change the arcade registers but not the player record.
    const auto before = Snapshot();
    Call(addr::M1_AttackState);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4 * c.handler}));
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  // Kind 2 and strength 4 are still in the record from the last case. Reaching handler 90 shows
  // that posture 2 leaves the chain before either of them is looked at.
  PutU8(kPlayer + 0x188, 2);
  Call(addr::M1_AttackState);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4 * 90}));
}

TEST_F(M1Test, AHitFreezeHoldsTheAttackForItsSteps) {
  PutTable(0x83A2AEECu, {Handler(0), Handler(1)});
  PutU8(kPlayer + 0x47, 3);
  for (int step = 0; step < 3; ++step) {
    // The byte at 0xD8 is cleared before each step, so the 1 found afterwards was written by this
    // step and not left by the one before. The count at 0x47 goes 3, 2, 1, 0 over the three held
    // steps.
    PutU8(kPlayer + 0xD8, 0);
    Call(addr::M1_AttackState);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(U8(kPlayer + 0xD8), 1);
    EXPECT_EQ(U8(kPlayer + 0x47), 2 - step);
  }
  // With the count at 0 the fourth step runs the handler again and leaves 0xD8 clear. A freeze of
  // 3 therefore costs exactly three steps.
  PutU8(kPlayer + 0xD8, 0);
  Call(addr::M1_AttackState);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler}));
  EXPECT_EQ(U8(kPlayer + 0xD8), 0);
}

TEST_F(M1Test, ASpecialKindIsChosenByTheKindWhateverThePosture) {
  // Kind 6 doubles to byte offset 12, the fourth entry, which is Handler(3). Its address is
  // kHandler + 12 because handlers lie four bytes apart.
  PutTable(0x83A2AED0u, {Handler(0), Handler(1), Handler(2), Handler(3), Handler(4)});
  // Handlers 10 and 11 would show up in the call list if posture were used. Byte 0x148 being set
  // is what sends the entry to the special table instead, even for posture 4, which has no entry
  // here.
  PutTable(0x83A2AEECu, {Handler(10), Handler(11)});
  PutU8(kPlayer + 0x148, 1);
  PutU8(kPlayer + 0x186, 6);
  for (uint8_t posture : {0, 2, 4}) {
    PutU8(kPlayer + 0x188, posture);
    Call(addr::M1_AttackState);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 12}));
  }
}

// A switch index past its table's room takes its code address from the data there: the switches make no
// bounds check (D0 is cleared first, so 0x80 doubles to a word offset of 0x100).
TEST_F(M1Test, ASwitchIndexOutsideItsTableReadsTheDataThere) {
  // Several tables lie back to back, so the outside index lands on the start of a neighbour. Index
  // 4 from 0x83A2ADAC gives 0x83A2ADB4, the next sub-state table, and index 6 from 0x83A2AEC4
  // gives 0x83A2AED0, the special kind table. Moving one table alone would change what such an
  // index reaches.
  const struct {
    uint32_t sw, table, field;
    uint8_t inside, outside;
  } cases[] = {{addr::M1_SubStateSwitchA, 0x83A2ADACu, 0x04, 2, 4},  {addr::M1_SubStateSwitchK, 0x83A2AEA8u, 0x04, 6, 8},
               {addr::M1_StrengthSwitchB, 0x83A2AEC4u, 0x187, 4, 6}, {addr::M1_SpecialKindSwitch, 0x83A2AED0u, 0x186, 8, 10},
               {addr::M1_KindSwitch, 0x83A2AEE4u, 0x186, 2, 0x80},   {addr::M1_PostureSwitch, 0x83A2AEECu, 0x188, 2, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sw);
    // The handler number is the case's position in the list, which keeps the inside handlers
    // distinct from one another and from handler 50 at the outside slot.
    const uint32_t inside = Handler(uint32_t(&c - cases));
    PutU32(c.table + 2u * c.inside, inside);
    PutU32(c.table + 2u * c.outside, Handler(50));
    arc().SetDL(0, 0);
    PutU8(kPlayer + c.field, c.inside);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{inside}));
    PutU8(kPlayer + c.field, c.outside);
    // D0 is cleared again so that nothing the first call left in its upper bits can enter the
    // second table offset.
    arc().SetDL(0, 0);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(50)}));
  }
}

// One punch start with its inputs and the state it must leave. The throw flag, reach answer and
// distance go in; sub-state, sub-index and sound are expected back.
struct PunchCase {
  uint32_t start;
  uint8_t throw_flag;
  // The answer of the stubbed grab check. It matters only to the two throw starts with the throw
  // flag set, as the light start does not ask.
  int32_t reach;
  // Compared without sign: 0xFFFF picks the far sub-index 5, where a signed reading would make it
  // -1 and pick the near one.
  uint16_t distance;
  // Sub-state 2 is the plain punch, 6 a throw that reached and 0x0A a throw that missed. Sub-index
  // 7 or 8 then tells which start missed, and the slide reads it to choose its speed.
  uint8_t sub_state, sub_index;
  int sound;  // -1: none
};

TEST_F(M1Test, StandingPunchesPickTheirSubIndexAndTryAThrow) {
  // The near and far pairs pin the last near distance: 0x18 for the light start and 0x1E for start
  // A. One unit more moves to the next sub-index. With the flag set, distance no longer matters to
  // A and B: a miss gives 7 or 8 and a reach gives 6.
  const PunchCase cases[] = {
      {addr::M1_StandPunchStartL, 0, 0, 0x18, 2, 0, 0},  {addr::M1_StandPunchStartL, 0, 0, 0x19, 2, 1, 0},
      {addr::M1_StandPunchStartL, 1, 1, 0x00, 2, 0, 0},  {addr::M1_PunchThrowStartA, 0, 0, 0x1E, 2, 2, 1},
      {addr::M1_PunchThrowStartA, 0, 0, 0x1F, 2, 3, 1},  {addr::M1_PunchThrowStartB, 0, 0, 0x28, 2, 4, 1},
      {addr::M1_PunchThrowStartB, 0, 0, 0xFFFF, 2, 5, 1}, {addr::M1_PunchThrowStartA, 1, 0, 0x40, 0x0A, 7, 1},
      {addr::M1_PunchThrowStartB, 1, 0, 0x00, 0x0A, 8, 1}, {addr::M1_PunchThrowStartA, 1, 1, 0x40, 6, 6, -1},
      {addr::M1_PunchThrowStartB, 1, 1, 0x00, 6, 6, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.start << " distance " << c.distance << " throw " << int(c.throw_flag));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU16(kPlayer + 0x182, c.distance);
    // Throw side 0 and facing 0 are stored before each case, so a successful throw has to turn the
    // facing to 1 for the check to hold. An earlier case cannot have left that value.
    PutU8(kPlayer + 0x1AF, 0);
    PutU8(kPlayer + 0x12, 0);
    // Kind 0 makes the throw use animation 0x40, the same number as the punches, so one check
    // below serves both outcomes.
    PutU8(kPlayer + 0x186, 0);
    reach_ = c.reach;
    Call(c.start);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    const auto animation = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(animation.size(), 1u);
    EXPECT_EQ(animation[0].d[1], 0x40u);
    EXPECT_EQ(animation[0].d[0] & 0xFF, c.sub_index);
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    if (c.sound < 0) {
      EXPECT_TRUE(sounds.empty());
      EXPECT_EQ(U8(kPlayer + 0x12), 1);  // faces away from throw side 0
    } else {
      ASSERT_EQ(sounds.size(), 1u);
      EXPECT_EQ(sounds[0].d[0], uint32_t(c.sound));
    }
    // The call list starts afresh with each Call, so the count covers this case alone. The light
    // start must not ask for the reach even when its throw flag is set.
    EXPECT_EQ(CallsTo(addr::Player_GrabReachCheck).size(), c.throw_flag && c.start != addr::M1_StandPunchStartL ? 1u : 0u);
  }
}

TEST_F(M1Test, TheThrowTakesItsAnimationByKindAndFacesAwayFromTheThrowSide) {
  // Kind 0 takes animation 0x40, while 2 and 6 both take 0x42, so the choice is zero against
  // nonzero. The facing becomes the side with its low bit flipped.
  const struct {
    uint8_t kind, side, facing;
    uint32_t animation;
  } cases[] = {{0, 0, 1, 0x40}, {2, 1, 0, 0x42}, {6, 0, 1, 0x42}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x04, 4);
    // Sub-index 6 is what the punch starts store when the grab reaches; the throw start passes it
    // on unchanged as the animation's index.
    PutU8(kPlayer + 0x180, 6);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x1AF, c.side);
    Call(addr::M1_ThrowStart);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(U8(kPlayer + 0x12), c.facing);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[1], c.animation);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 6u);
  }
}

TEST_F(M1Test, TheSlideOfAMissedThrowTakesItsVelocityByFacing) {
  const struct {
    uint8_t sub_index, facing;
    // The values are stored for facing 1 and negated for facing 0: 0x780 becomes 0xF880 and 0xC0
    // becomes 0xFF40. The deceleration thus has the same sign as the velocity.
    uint16_t velocity, deceleration;
  } cases[] = {{7, 1, 0x600, 0xC0}, {8, 1, 0x780, 0xC0}, {8, 0, 0xF880, 0xFF40}, {7, 0, 0xFA00, 0xFF40}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x04, 0x0A);
    PutU8(kPlayer + 0x180, c.sub_index);
    PutU8(kPlayer + 0x12, c.facing);
    // Nonzero values go into the vertical velocity and acceleration first, because the start must
    // clear them and a field that was already zero would prove nothing.
    PutU16(kPlayer + 0x3E, 0x1234);
    PutU16(kPlayer + 0x42, 0x5678);
    Call(addr::M1_LungeStart);
    EXPECT_EQ(U8(kPlayer + 0x04), 0x0C);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.velocity);
    EXPECT_EQ(U16(kPlayer + 0x40), c.deceleration);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0);
    EXPECT_EQ(U16(kPlayer + 0x42), 0);
    EXPECT_TRUE(Called().empty());
  }
}

TEST_F(M1Test, JumpAttacksStartByKindStrengthAndMotion) {
  // The sub-index is the strength plus one when the horizontal velocity is nonzero in either
  // direction: strength 4 gives 4 at rest and 5 at 0x100, and strength 0 at 0xFF00 gives 1. Kind 6
  // needs the variant byte, kind 2 and a height of at least 0x38 here; 0x37 stays an ordinary jump
  // attack, and so does kind 0 at 0x90.
  const struct {
    uint8_t kind, strength, variant;
    uint16_t velocity, height;
    uint8_t sub_index;
    uint32_t animation;  // 0: none, special kind 6 entered
    int32_t result;
  } cases[] = {{0, 4, 0, 0, 0x50, 4, 0x48, 1},    {0, 4, 0, 0x100, 0x50, 5, 0x48, 1}, {2, 0, 0, 0xFF00, 0x50, 1, 0x4A, 1},
               {2, 2, 1, 0, 0x37, 2, 0x4A, 1},    {2, 2, 1, 0, 0x38, 2, 0, -1},       {0, 2, 1, 0, 0x90, 2, 0x48, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x03, 4);
    PutU8(kPlayer + 0x04, 6);
    // The case that enters special kind 6 sets this byte, so it is cleared before the next case
    // begins.
    PutU8(kPlayer + 0x148, 0);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x14D, c.variant);
    PutU16(kPlayer + 0x3C, c.velocity);
    PutU16(kPlayer + 0x0C, c.height);
    Call(addr::M1_JumpAttackStart);
    EXPECT_EQ(U8(kPlayer + 0x188), 4);
    // The sub-index is stored before the special kind is decided, so it is 2 even in the case that
    // starts no animation.
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(arc().DLs(0), c.result);
    EXPECT_EQ(arc().FR(), c.result);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(U8(kPlayer + 0x14D), c.kind != 0 ? 0 : c.variant);  // the kick's test clears it
    if (c.animation == 0) {
      // Entering the special kind only rewrites the record: state 0x0A, sub-state 0, and the flag
      // at 0x148 that sends the next attack entry to the special table. The result of -1 tells the
      // caller that no jump attack was started.
      EXPECT_TRUE(Called().empty());
      EXPECT_EQ(U8(kPlayer + 0x03), 0x0A);
      EXPECT_EQ(U8(kPlayer + 0x148), 1);
      EXPECT_EQ(U8(kPlayer + 0x186), 6);
      EXPECT_EQ(U8(kPlayer + 0x255), 1);
      EXPECT_EQ(U8(kPlayer + 0x04), 0);
      continue;
    }
    EXPECT_EQ(U8(kPlayer + 0x03), 4);
    const auto animation = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(animation.size(), 1u);
    EXPECT_EQ(animation[0].d[1], c.animation);
    EXPECT_EQ(animation[0].d[0] & 0xFF, c.sub_index);
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sounds.size(), 2u);  // the swing sound is asked twice
    for (const auto& s : sounds) EXPECT_EQ(s.d[0] & 0xFF, uint32_t(c.strength / 2));
    EXPECT_EQ(sounds[1].d[0], uint32_t(c.strength / 2));
  }
}

TEST_F(M1Test, TheFinishStandsOrCrouchesByTheFrameOnShow) {
  // Bit 15 of the frame word marks the last frame. The two step routines finish on 0x8000 and
  // 0x8003 but go on stepping at 0x7FFF, while the two finish routines end the attack even with a
  // frame word of 0. Byte 0x12 of the frame then picks crouching or standing.
  const struct {
    uint32_t routine;
    uint16_t frame_word;
    uint8_t crouch;
    uint32_t next;
  } cases[] = {{addr::M1_FinishByFrameFlag, 0, 0, addr::Player_ResetMoveState},
               {addr::M1_Finish, 0, 1, addr::Player_EnterState2},
               {addr::M1_StepToEndA, 0x8000, 1, addr::Player_EnterState2},
               {addr::M1_StepToEndB, 0x8003, 0, addr::Player_ResetMoveState},
               {addr::M1_StepToEndA, 0x7FFF, 1, addr::CurObj_StepAnimation},
               {addr::M1_StepToEndB, 0x0001, 0, addr::CurObj_StepAnimation}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kFrame + 0x12, c.crouch);
    PutU8(kPlayer + 0x147, 1);
    PutU8(kPlayer + 0x14A, 1);
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(Called().back(), c.next);
    const bool finished = c.next != addr::CurObj_StepAnimation;
    // The flags at 0x147 and 0x14A must last as long as the animation runs; only the finish clears
    // them.
    EXPECT_EQ(U8(kPlayer + 0x147), finished ? 0 : 1);
    EXPECT_EQ(U8(kPlayer + 0x14A), finished ? 0 : 1);
    ExpectOnlyWrote(before, {{kPlayer + 0x147, 1}, {kPlayer + 0x14A, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(M1Test, TurningRoundAtTheEndFlipsFacingAndSideByte) {
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x12, facing);
    // 7 is neither facing value, so the check after the last frame proves that the new facing was
    // copied into 0x1BE.
    PutU8(kPlayer + 0x1BE, 7);
    PutU16(kPlayer + 0x14, 0x0000);
    Call(addr::M1_TurnRoundAtEnd);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x12), facing);
    PutU16(kPlayer + 0x14, 0x8000);
    Call(addr::M1_TurnRoundAtEnd);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetMoveState}));
    EXPECT_EQ(U8(kPlayer + 0x12), facing ^ 1);
    EXPECT_EQ(U8(kPlayer + 0x1BE), facing ^ 1);
  }
}

TEST_F(M1Test, TheComputerPlayerRepeatsOnACueFrame) {
  // A repeat goes back through the posture table to the attack, so the table has to be filled.
  // Posture 0 makes the first handler the expected target.
  PutTable(0x83A2AEECu, {Handler(0), Handler(1)});
  const struct {
    uint16_t frame_word;
    int32_t repeat, guard;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {
      {0x8005, 1, 0, {addr::Player_ResetMoveState}, 8},
      {0x0000, 1, 0, {addr::CurObj_StepAnimation}, 8},
      {0x0003, 0, 0, {addr::Player_RandomChoice, addr::CurObj_StepAnimation}, 8},
      {0x0003, 1, 0, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, kHandler}, 0},
      {0x0003, 1, 1, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x04, 8);
    repeat_ = c.repeat;
    guard_ = c.guard;
    Call(addr::M1_RepeatStep);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
  }
}

TEST_F(M1Test, StepUntilCueAdvancesOnACueAndAlwaysSteps) {
  for (uint8_t cue : {0, 2}) {
    PutU8(kPlayer + 0x04, 2);
    // This is the low byte of the frame word at 0x14, so a cue can be set without touching the
    // last-frame bit in the high byte.
    PutU8(kPlayer + 0x15, cue);
    Call(addr::M1_StepUntilCue);
    EXPECT_EQ(U8(kPlayer + 0x04), cue ? 4 : 2);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  }
}

TEST_F(M1Test, TheProjectileStartsFeedsTheMeterAndPicksItsSubIndex) {
  // The sub-index is half the strength, plus 3 when the variant is nonzero: strength 4 with
  // variant 0x80 gives 2 + 3 = 5, just as variant 1 counts with strength 0.
  const struct {
    uint8_t strength, variant, sub_index;
  } cases[] = {{0, 0, 0}, {2, 0, 1}, {4, 0, 2}, {0, 1, 3}, {4, 0x80, 5}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x149, c.variant);
    Call(addr::M1_ProjectileStart);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[0], 2u);
    EXPECT_EQ(Calls()[1].d[1], 0x4Cu);
    EXPECT_EQ(Calls()[1].d[0] & 0xFF, c.sub_index);
  }
}

TEST_F(M1Test, TheProjectileLeavesAtTheLastFrameWithItsVoiceAndRecovery) {
  // A cue alone does not release the projectile, as the first case shows with 0x0001; it takes bit
  // 15. The last case empties the pool to show that the attack goes on without an object.
  const struct {
    uint16_t frame_word;
    bool free_object;
    uint8_t variant, side, facing;
  } cases[] = {{0x0001, true, 0, 0, 0}, {0x8000, true, 0, 0, 0}, {0x8000, true, 1, 1, 1}, {0x8000, false, 1, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    free_object_ = c.free_object;
    // The object is wiped for each case, so fields filled by an earlier release cannot satisfy the
    // checks of a later one.
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x149, c.variant);
    PutU8(kPlayer + 0x381, c.side);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x187, 4);
    PutU16(kPlayer + 0x08, 0x0123);
    PutU16(kPlayer + 0x0C, 0x0045);
    PutU16(kPlayer + 0x1D4, 0);
    const auto before = Snapshot();
    Call(addr::M1_ProjectileRelease);
    if (!(c.frame_word & 0x8000)) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
      EXPECT_EQ(U8(kPlayer + 0x04), 2);
      continue;
    }
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    std::vector<uint32_t> expected{addr::Obj_AllocFromList5C3};
    if (c.free_object) {
      expected.insert(expected.end(), {addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                       addr::RestoreArcadeRegisters});
    }
    expected.insert(expected.end(), {addr::Player_PickTableBySide, addr::CurObj_StepAnimation});
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(CallsTo(addr::Player_PickTableBySide)[0].d[2], c.variant ? 6u : 0u);
    // With no object to be had there is no voice and no link at 0x1D4, yet the sub-state moves on
    // and the recovery is still picked. Otherwise the player would stay in the release step.
    if (!c.free_object) {
      ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
      continue;
    }
    EXPECT_EQ(U8(kObject + 0x00), 1);
    EXPECT_EQ(U16(kObject + 0x08), 0x0123);
    EXPECT_EQ(U16(kObject + 0x0C), 0x0045);
    EXPECT_EQ(U8(kObject + 0x12), c.facing);
    EXPECT_EQ(U8(kObject + 0x20), 5);
    EXPECT_EQ(U8(kObject + 0x21), 4);
    // Player and object refer to each other by the low 16 bits of their addresses, so both must
    // lie where the upper half can be supplied again.
    EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
    EXPECT_EQ(U8(kObject + 0x46), c.variant ? 0xFF : 1);
    EXPECT_EQ(U16(kPlayer + 0x1D4), uint16_t(kObject));
    const auto voice = CallsTo(addr::SoundCmd_RequestFromRegisters)[0];
    EXPECT_EQ(voice.d[1], c.side ? 0x137u : 0x61u);
    EXPECT_EQ(voice.d[2], c.facing ? 0x50010u : 0x62010u);
    EXPECT_EQ(voice.d[3], 0x01500078u);
  }
}

TEST_F(M1Test, TheRecoveryCountsDownToTheFinish) {
  const struct {
    uint8_t count;
    // The byte is decreased before it is tested, so 1 finishes on the first step and 0 wraps to
    // 255 and takes 256 steps.
    int steps;
  } cases[] = {{1, 1}, {3, 3}, {0, 256}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x1A, c.count);
    int steps = 0;
    do {
      Call(addr::M1_RecoveryCountdown);
      ++steps;
    } while (Called() == std::vector<uint32_t>{addr::CurObj_StepAnimation} && steps < 300);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetMoveState}));
  }
}

TEST_F(M1Test, TheSuperProjectileWaitsForTheFlashAndLeavesOnCue2) {
  PutU8(kPlayer + 0x04, 0);
  Call(addr::M1_SuperStart);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0x2B5), 1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimationFirst}));
  EXPECT_EQ(Calls()[0].d[1], 0x54u);

  // While 0x2AD is set the wait must change nothing, not even the arcade registers, and 0x1FA must
  // stay set. The step that finds it clear moves to sub-state 4 and clears 0x1FA.
  PutU8(kPlayer + 0x2AD, 1);
  PutU8(kPlayer + 0x1FA, 1);
  const auto before = Snapshot();
  Call(addr::M1_SuperFlashWait);
  EXPECT_TRUE(Called().empty());
  ExpectOnlyWrote(before, {});
  PutU8(kPlayer + 0x2AD, 0);
  Call(addr::M1_SuperFlashWait);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 0);

  // The cue is read after the step: the stub puts the frame cued 2 on show.
  uint8_t next_cue = 1;
  Stub(addr::CurObj_StepAnimation, [&](vela::PPCContext&, uint8_t* b) { vela::Store8(b, kPlayer + 0x15, next_cue); });
  // Cue 2 is already on show, but the stub replaces it with 1 during the step. A routine that read
  // the cue before stepping would release here, one step early.
  PutU8(kPlayer + 0x15, 2);
  Call(addr::M1_SuperReleaseOnCue);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  next_cue = 2;
  Call(addr::M1_SuperReleaseOnCue);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(U8(kObject + 0x20), 8);
  EXPECT_EQ(U8(kObject + 0x21), 0);
  EXPECT_EQ(U8(kObject + 0x46), 0);
  EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters).size(), 1u);
  // An empty pool still moves the sub-state to 6; only the object and its sound request are left
  // out.
  free_object_ = false;
  PutU8(kPlayer + 0x04, 4);
  Call(addr::M1_SuperReleaseOnCue);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::Obj_AllocFromList5C3}));
}

TEST_F(M1Test, TheRisingAttackTakesItsVelocityRecordAsStored) {
  for (uint8_t strength : {0, 2, 4}) {
    // Records are eight bytes long and strength counts by twos, hence the factor 4: strength 2
    // lies at offset 8 and strength 4 at 16. The words are horizontal velocity, horizontal
    // acceleration, vertical velocity and vertical acceleration, which is not the order of the
    // fields in the player record.
    const uint32_t record = 0x83A2AD94u + 4u * strength;
    PutU16(record, 0x0100 + strength);
    PutU16(record + 2, 0x0010);
    PutU16(record + 4, 0x0800);
    PutU16(record + 6, 0x0040);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, strength);
    PutU8(kPlayer + 0x12, 0);
    PutU8(kPlayer + 0x381, 1);
    Call(addr::M1_RisingAttackStart);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U16(kPlayer + 0x3C), 0x0100 + strength);  // not mirrored for facing 0
    EXPECT_EQ(U16(kPlayer + 0x40), 0x0010);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0x0800);
    EXPECT_EQ(U16(kPlayer + 0x42), 0x0040);
    EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], 7u);
    const auto voice = CallsTo(addr::SoundCmd_RequestFromRegisters)[0];
    EXPECT_EQ(voice.d[1], 0x136u);
    EXPECT_EQ(voice.d[2], 0x62010u);
    EXPECT_EQ(voice.d[3], 0x01800054u);
    const auto animation = CallsTo(addr::Player_SetAnimation)[0];
    EXPECT_EQ(animation.d[1], 0x4Eu);
    EXPECT_EQ(animation.d[0] & 0xFF, uint32_t(strength / 2));
  }
}

TEST_F(M1Test, TheGroundSpinRevolvesOncePerStrengthAndDrops) {
  for (uint8_t strength : {0, 2, 4}) {
    SCOPED_TRACE(testing::Message() << "strength " << int(strength));
    // Speeds are two-byte entries, so the strength itself is the byte offset. Unlike the rising
    // attack, this start mirrors the speed: 0x0300 becomes 0xFD00 for facing 0.
    PutU16(0x83A2AE30u + strength, 0x0300);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, strength);
    PutU8(kPlayer + 0x12, 0);
    PutU16(kPlayer + 0x0E, 0x1234);
    PutU32(kPlayer + 0x08, 0x01000000);
    Call(addr::M1_SpinGroundStart);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x1A), strength / 2);
    EXPECT_EQ(U16(kPlayer + 0x3C), 0xFD00);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0x0400);
    EXPECT_EQ(U16(kPlayer + 0x42), 0x0060);
    EXPECT_EQ(U16(kPlayer + 0x0E), 0);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], 6u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters)[0].d[3], 0x0180004Cu);
    // Each step with the last frame on show ends a revolution; the loop ends at the (n + 1)-th.
    int revolutions = 0;
    PutU16(kPlayer + 0x14, 0x8000);
    // The limit of 5 keeps a loop that never leaves sub-state 2 from hanging the test; the longest
    // expected run is three.
    while (U8(kPlayer + 0x04) == 2 && revolutions < 5) {
      Call(addr::M1_SpinLoop);
      ++revolutions;
    }
    EXPECT_EQ(revolutions, strength / 2 + 1);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[1], 0x01040048u);
    EXPECT_EQ(Calls()[1].d[0] & 0xFF, 1u);
    // The velocity has 8 fraction bits and the position 16, so -0x300 moves it by -0x30000 a step.
    // The step that leaves the loop does not move: strength 4 takes three steps but moves twice,
    // ending at 0x00FA0000.
    EXPECT_EQ(U32(kPlayer + 0x08), 0x01000000u - 0x30000u * uint32_t(strength / 2));
    PutU16(kPlayer + 0x14, 0);
    Call(addr::M1_SpinLoop);
    EXPECT_EQ(U32(kPlayer + 0x08), 0x01000000u - 0x30000u * uint32_t(strength / 2 + 1));
  }
  // The drop lands with a lock-out from the sixteen-value table.
  PutU32(0x83B3D2F4u, kRam + 0x1800);
  // Only the low four bits of the draw choose the entry, so 0xA7 picks entry 7, which holds 0x17.
  for (uint32_t i = 0; i < 16; ++i) PutU8(kRam + 0x1800 + i, uint8_t(0x10 + i));
  landed_ = 0;
  Call(addr::M1_SpinHopLand);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ApplyVelocity, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}));
  landed_ = 1;
  random_ = 0xA7;
  Call(addr::M1_SpinHopLand);
  EXPECT_EQ(U8(kPlayer + 0x191), 0x17);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  EXPECT_EQ(Called().back(), addr::Player_ResetMoveState);
}

TEST_F(M1Test, TheAirSpinBoostsOnlyWhileRising) {
  // A vertical velocity of zero still counts as rising; 0xFF00 is falling and leaves speed and
  // gravity alone. The boost follows the direction of motion, so 0xFF00 with facing 1 becomes
  // 0xFD00, and facing decides only when the horizontal speed is zero. The lower gravity 0x0030
  // comes in at height 0x50 but not at 0x40.
  const struct {
    uint16_t velocity_y, height, velocity_x;
    uint8_t facing;
    uint16_t velocity_x_after, gravity_after;
  } cases[] = {{0xFF00, 0x90, 0x0100, 1, 0x0100, 0x0077}, {0x0100, 0x40, 0x0100, 1, 0x0300, 0x0077},
               {0x0100, 0x50, 0xFF00, 1, 0xFD00, 0x0030}, {0x0000, 0x10, 0x0000, 0, 0xFE00, 0x0077},
               {0x0000, 0x10, 0x0000, 1, 0x0200, 0x0077}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // This is the entry for strength 2, again reached with the strength as byte offset. It is the
    // 0x0200 added to or taken from the horizontal velocity.
    PutU16(0x83A2AE28u + 2, 0x0200);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x187, 2);
    PutU16(kPlayer + 0x3E, c.velocity_y);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3C, c.velocity_x);
    PutU16(kPlayer + 0x42, 0x0077);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0xDE, 9);
    PutU8(kPlayer + 0xD9, 9);
    Call(addr::M1_SpinAirStart);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.velocity_x_after);
    EXPECT_EQ(U16(kPlayer + 0x42), c.gravity_after);
    EXPECT_EQ(U8(kPlayer + 0x1A), 1);
    EXPECT_EQ(U8(kPlayer + 0xDE), 0);
    EXPECT_EQ(U8(kPlayer + 0xD9), 0);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::CurObj_AccelerateAndMove,
                                               addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                               addr::RestoreArcadeRegisters, addr::Player_SetAnimation,
                                               addr::Player_SideMatchesRam3F0}));
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[0] & 0xFF, 6u);
  }
}

TEST_F(M1Test, TheAirSpinEndCutsAShortVoiceAndFinishes) {
  // The voice is cut when the count at 0xDE is below 26, read as a signed byte: 0xA0 is -96 and so
  // counts as short, while 60 does not. The cut comes before the step or finish and does not
  // depend on the last frame.
  const struct {
    uint8_t steps;
    uint16_t frame_word;
    std::vector<uint32_t> calls;
  } cases[] = {{25, 0, {addr::SoundCmd_StopHeldVoice, addr::CurObj_StepAnimation}},
               {26, 0, {addr::CurObj_StepAnimation}},
               {0xA0, 0x8000, {addr::SoundCmd_StopHeldVoice, addr::Player_ResetMoveState}},
               {60, 0x8000, {addr::Player_ResetMoveState}}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0xDE, c.steps);
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x213, 1);
    PutU8(kPlayer + 0x255, 1);
    Call(addr::M1_SpinEnd);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x213), c.frame_word ? 0 : 1);
    EXPECT_EQ(U8(kPlayer + 0x255), c.frame_word ? 0 : 1);
  }
}

TEST_F(M1Test, TheFlightHoldsCuedFramesUntilTheLanding) {
  // A rising player is not checked for landing, so the first case flies on although the stub would
  // answer yes. A nonzero cue holds the frame by leaving out the animation step, until the landing
  // plays its sound, steps once despite the cue and clears 0x181.
  const struct {
    uint16_t velocity_y;
    int32_t landed;
    uint8_t cue;
    std::vector<uint32_t> calls;
    uint8_t sub_state;
  } cases[] = {
      {0x0100, 1, 0, {addr::CurObj_ApplyVelocity, addr::CurObj_StepAnimation}, 2},
      {0x0100, 1, 3, {addr::CurObj_ApplyVelocity}, 2},
      {0xFF00, 0, 3, {addr::CurObj_ApplyVelocity, addr::CurObj_CheckLanding}, 2},
      {0xFF00, 1, 3,
       {addr::CurObj_ApplyVelocity, addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound, addr::CurObj_StepAnimation}, 4},
  };
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x181, 1);
    PutU16(kPlayer + 0x3E, c.velocity_y);
    PutU8(kPlayer + 0x15, c.cue);
    landed_ = c.landed;
    Call(addr::M1_FlightToLanding);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x181), c.sub_state == 4 ? 0 : 1);
  }
}

}  // namespace
