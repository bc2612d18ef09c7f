// Fighter file F10's move programs: the runner and its switches, the strength starts by the gap and the
// reach test, the follow-ups, the attack animations and the chain window of a marked frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f10_attacks_test {

using pugil::testing::SpecialsTest;
namespace addr = guest::addr;

// Runs one fighter's attack routines on prepared guest memory and checks the fields, animations,
// sounds and follow-on routines that result. Dispatch tests plant recording handlers in the guest
// tables to see which entry is taken; the others steer the code through stub answers such as
// `pressed_` and `reach_`. Calls add up over several CallGuest() calls until SetUp() runs again,
// which is why the loops call SetUp() for each case. Strength bytes count by two, so 4 becomes
// variant or sound number 2.
class F10MovesTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_ResetByFrameFlag, addr::CurObj_DispatchByte127});
  }
};

TEST_F(F10MovesTest, SwitchesKeepTheHighByteOfD0AndIndexTheirTables) {
  const struct {
    uint32_t routine, byte, table;
    bool doubled;  // the byte doubled in D0.w first (4-byte entries by value)
  } cases[] = {{addr::F9_DispatchMoveStep, 0x04, 0x83A301F4, false},
               {addr::F10_DispatchByStrength, 0x187, 0x83A302FC, false},
               {addr::F10_DispatchMoveStepB, 0x04, 0x83A30308, false},
               {addr::F10_DispatchSubA, 0x04, 0x83A30310, false},
               {addr::F10_DispatchByVariant, 0x180, 0x83A3031C, true},
               {addr::F10_DispatchSubB, 0x04, 0x83A30358, false},
               {addr::F10_DispatchByAttackStrength, 0x180, 0x83A30380, true},
               {addr::F10_DispatchSubC, 0x04, 0x83A3039C, false},
               {addr::F10_DispatchMoveStepC, 0x04, 0x83A303C0, false},
               {addr::F10_DispatchMoveStepD, 0x04, 0x83A303D8, false}};
  for (const auto& c : cases) {
    SetUp();
    SetP8(c.byte, 2);
    // The planted entry follows from the byte 2. Where the byte itself counts by two, it selects
    // the second 4-byte entry at +4; where it counts by one, it is doubled first and selects the
    // third at +8.
    PutU32(c.table + (c.doubled ? 8 : 4), Handler(0));
    arc().SetDL(0, 0);
    CallGuest(c.routine);
    EXPECT_EQ(Count(Handler(0)), 1u) << std::hex << c.routine;
    // A high byte left in D0.w moves the entry (the switch does not clear D0).
    SetUp();
    SetP8(c.byte, 2);
    if (!c.doubled) {
      // With 0x0100 left in D0.w the byte 2 makes 0x0102, and twice that is 0x0204, so the handler
      // goes 0x200 bytes beyond the usual entry.
      PutU32(c.table + 0x200 + 4, Handler(1));
      arc().SetDL(0, 0x0100);
      CallGuest(c.routine);
      EXPECT_EQ(Count(Handler(1)), 1u) << std::hex << c.routine;
    }
  }
}

TEST_F(F10MovesTest, RunnerAndAttackStatesWaitOutTheHitPause) {
  for (auto [routine, byte, table] : {std::tuple{addr::F10_RunSpecialMove, 0x98u, 0x83A30450u},
                                      {addr::F10_HitStopThenDispatch188, 0x188u, 0x83A30448u}}) {
    SetUp();
    PutU32(table + 4, Handler(0));
    SetP8(byte, 2);
    // A pause of 2 takes two calls to count down, and the dispatch comes on the third. The call
    // that reaches zero does not dispatch.
    SetP8(0x47, 2);
    // FR starts at 7 so that an untouched register can be told from a written one. The runner
    // leaves 2 there, the pause as it was before this call's decrement.
    arc().SetFR(7);
    CallGuest(routine);
    EXPECT_EQ(P8(0x47), 1);
    EXPECT_EQ(arc().FR(), routine == addr::F10_RunSpecialMove ? 2 : 7) << "only the runner shows the pause in FR";
    EXPECT_EQ(Count(Handler(0)), 0u);
    CallGuest(routine);
    CallGuest(routine);
    EXPECT_EQ(P8(0x47), 0);
    EXPECT_EQ(Count(Handler(0)), 1u);
  }
}

TEST_F(F10MovesTest, StrengthStartsChooseTheVariantByTheGapOrTheReach) {
  const struct {
    const char* name;
    uint32_t routine;
    uint16_t gap, d6;
    int32_t reach;
    uint16_t buttons;
    uint8_t variant, facing;
    int sound;  // -1: none
  } cases[] = {
      {"light near", addr::F10_StartLightAttack, 41, 3, 1, 0, 0, 0, 0},
      {"light at the limit", addr::F10_StartLightAttack, 42, 3, 1, 0, 1, 0, 0},
      {"medium near", addr::F10_StartMediumAttack, 28, 0, 1, 0, 2, 0, 1},
      {"medium at the limit", addr::F10_StartMediumAttack, 29, 4, 1, 0, 3, 0, 1},
      {"medium in reach", addr::F10_StartMediumAttack, 29, 1, 1, 0x0002, 6, 1, -1},
      {"medium in reach, other side", addr::F10_StartMediumAttack, 29, 2, 1, 0x0001, 6, 0, -1},
      {"medium out of reach", addr::F10_StartMediumAttack, 100, 1, 0, 0, 3, 0, 1},
      {"heavy near", addr::F10_StartHeavyAttack, 52, 0, 0, 0, 4, 0, 2},
      {"heavy at the limit", addr::F10_StartHeavyAttack, 53, 0, 0, 0, 5, 0, 2},
      {"heavy in reach", addr::F10_StartHeavyAttack, 0, 3, 1, 0x0002, 6, 1, -1},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x90, 1);
    SetP8(0x12, 0);
    SetP16(0x182, c.gap);
    SetP16(0x390, c.buttons);
    // The upper half of D6 is filled with ones to show that the routine works on the low word: 4
    // must come back as 0 and 3 as 3.
    arc().SetDL(6, 0xFFFF0000u | c.d6);
    reach_ = c.reach;
    CallGuest(c.routine);
    EXPECT_EQ(P8(0x90), 0) << c.name;
    EXPECT_EQ(P8(0x180), c.variant) << c.name;
    // For variant 6 the facing comes from the buttons word, where 0x0002 gives 1 and 0x0001 gives
    // 0. Other variants leave the facing alone.
    EXPECT_EQ(P8(0x12), c.facing) << c.name;
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sounds.size(), c.sound < 0 ? 0u : 1u) << c.name;
    if (c.sound >= 0) EXPECT_EQ(sounds[0].d[0], uint32_t(c.sound)) << c.name;
    // The reach test costs a call, so it must be asked just when a low direction bit is present,
    // and not at all by the light start.
    const bool asks = c.routine != addr::F10_StartLightAttack && (c.d6 & 3) != 0;
    EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), asks ? 1u : 0u) << c.name;
    if (c.routine != addr::F10_StartLightAttack) EXPECT_EQ(arc().DW(6), c.d6 & 3) << c.name;
  }
}

TEST_F(F10MovesTest, AttackButtonEntriesStartTheirFollowUps) {
  for (int32_t pressed : {0, 1}) {
    for (bool moving : {false, true}) {
      SetUp();
      pressed_ = pressed;
      SetP8(0x187, 4);
      SetP8(0x186, 2);
      SetP8(0x90, 1);
      // The horizontal speed matters to the second routine alone: strength byte 4 gives variant 2
      // at rest and 5 when moving. The first routine gives 2 either way.
      SetP16(0x3C, moving ? 0x0100 : 0);
      CallGuest(addr::F10_AttackButtonEntry);
      EXPECT_EQ(arc().DL(0), uint32_t(pressed));
      EXPECT_EQ(P8(0x188), pressed ? 2 : 0);
      EXPECT_EQ(P8(0x180), pressed ? 2 : 0);
      EXPECT_EQ(P8(0x90), pressed ? 0 : 1);
      EXPECT_EQ(U16(kRam + 0x594), pressed ? 1 : 0);
      SetUp();
      pressed_ = pressed;
      SetP8(0x187, 4);
      SetP8(0x186, 2);
      SetP16(0x3C, moving ? 0x0100 : 0);
      CallGuest(addr::F10_TryFollowUpB);
      EXPECT_EQ(arc().FR(), pressed);
      EXPECT_EQ(P8(0x188), pressed ? 4 : 0);
      if (pressed) {
        EXPECT_EQ(P8(0x180), moving ? 5 : 2);
        ExpectAnimation(72, moving ? 5 : 2);
      }
    }
  }
}

TEST_F(F10MovesTest, AttackByKindRunsTheKindsRoutineWithTheButtonsInD6) {
  // Kind 2 selects the second 4-byte entry, at +4.
  PutU32(0x83A30378 + 4, Handler(0));
  pressed_ = 1;
  SetP8(0x186, 2);
  SetP8(0x188, 4);
  SetP16(0x390, 0x0120);
  CallGuest(addr::F10_TryFollowUpC);
  const auto calls = CallsTo(Handler(0));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].d[6] & 0xFFFF, 0x0120u);
  EXPECT_EQ(P8(0x188), 0);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
}

TEST_F(F10MovesTest, AttackAnimationsTakeTheSetOfThePostureAndKind) {
  const struct {
    uint32_t routine;
    uint8_t posture, kind;
    uint32_t animation;
  } cases[] = {{addr::F10_AttackAnimate, 0, 0, 66}, {addr::F10_AttackAnimate, 0, 2, 68},
               {addr::F10_AttackAnimate, 2, 0, 70}, {addr::F10_AttackAnimate, 4, 2, 78},
               {addr::F10_AttackAnimate66, 4, 2, 66}};
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x188, c.posture);
    SetP8(0x186, c.kind);
    SetP8(0x180, 3);
    SetP8(0x04, 2);
    CallGuest(c.routine);
    EXPECT_EQ(P8(0x04), 4);
    ExpectAnimation(c.animation, 3);
  }
}

TEST_F(F10MovesTest, ChainWindowOpensOnlyOnAMarkedFrameWithItsButtonNewlyPressed) {
  const struct {
    const char* name;
    uint16_t frame_word;
    uint8_t allowed;
    uint16_t now, before;
    int32_t guard;
    uint32_t want;  // the routine that ends the frame (0: the chain)
  } cases[] = {
      {"ended", 0x8001, 1, 0x0020, 0, 0, addr::Player_ResetByFrameFlag},
      {"not allowed", 0x0001, 0, 0x0020, 0, 0, addr::CurObj_StepAnimation},
      {"unmarked", 0x0100, 1, 0x0020, 0, 0, addr::CurObj_StepAnimation},
      {"held", 0x0001, 1, 0x0020, 0x0020, 0, addr::CurObj_StepAnimation},
      {"guard", 0x0001, 1, 0x0020, 0, 1, addr::CurObj_DispatchByte127},
      {"chain", 0x0001, 1, 0x0020, 0, 0, 0},
  };
  for (const auto& c : cases) {
    for (uint16_t gap : {10, 40}) {
      SetUp();
      // The stub reads this variable when it is called, so it has to stay alive until the routine
      // has run.
      int32_t guard = c.guard;
      Answer(addr::Player_UpdateState127, guard);
      SetP16(0x14, c.frame_word);
      SetP8(0x90, c.allowed);
      SetP8(0x93, 5);  // bit 5: 0x0020
      SetP16(0x390, c.now);
      SetP16(0x392, c.before);
      // These bytes describe the chain: variant 1 below the gap limit of 40, variant 7 from 40 on,
      // and animation 90 for both.
      SetP8(0x91, 1);
      SetP8(0x92, 7);
      SetP16(0x94, 40);
      SetP16(0x96, 90);
      SetP16(0x182, gap);
      SetP8(0x187, 4);
      PutU8(kOpponent + 0x4A, 9);
      CallGuest(addr::F10_AttackFollowUpWindow);
      if (c.want != 0) {
        EXPECT_EQ(Count(c.want), 1u) << c.name;
        EXPECT_EQ(Count(addr::Player_SetAnimation), 0u) << c.name;
        continue;
      }
      EXPECT_EQ(U16(kRam + 0x594), 1) << c.name;
      EXPECT_EQ(U8(kOpponent + 0x4A), 0) << c.name;
      EXPECT_EQ(P8(0x180), gap >= 40 ? 7 : 1) << c.name;
      EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound)[0].d[0] & 0xFF, 2u) << c.name;
      ExpectAnimation(90, gap >= 40 ? 7 : 1);
    }
  }
  // A new guard state with the first group's chain button drops the first group's buttons.
  int32_t guard = 1;
  Answer(addr::Player_UpdateState127, guard);
  SetP16(0x14, 0x0001);
  SetP8(0x90, 1);
  // Bit 8 makes the chain button 0x0100. The guard state then strips 0x0070 from the word 0x0170
  // and leaves 0x0100.
  SetP8(0x93, 8);
  SetP16(0x390, 0x0170);
  SetP16(0x392, 0);
  CallGuest(addr::F10_AttackFollowUpWindow);
  EXPECT_EQ(P16(0x390), 0x0100);
}

}  // namespace specials_f10_attacks_test
