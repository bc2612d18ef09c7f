// Fighter file F14's attacks and dispatch routines: the tables each dispatcher runs, the hit pause of the
// posture dispatchers, the attack starts and begins, the set-ups' variants by button, stick, distance and
// throw test, the attack's first sub-state and frame routine with its repeat, and the pose selection with
// the match-up walk and arrival.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f14_attacks_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

// The tests share this setup: two routines stubbed out, a guard answer the test can choose, and an
// allocator that can be made to fail. Tests call SetUp() again inside their loops so that state
// written by one case can't satisfy the next.
class F14AttacksTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_ResetByFrameFlag, addr::CurObj_DispatchByte127});
    Answer(addr::Player_UpdateState127, guard_, Reply::Register);
    // Success is reported in the FR flag and the object in A4. On failure A4 is left alone, so a
    // routine has to test the flag before using the register.
    Stub(addr::Obj_AllocFromList6D8, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc arc(b);
      arc.SetFR(free_ ? 1 : 0);
      if (free_) arc.SetA(4, kObject);
    });
    // A case that wants a guard state change must set guard_ after SetUp(), because this line puts
    // it back to 0.
    guard_ = 0;
  }
  // The call log is emptied first, so counts and call lists checked afterwards cover the latest
  // Run alone.
  void Run(uint32_t routine) {
    ClearCalls();
    CallGuest(routine);
  }
  int32_t guard_ = 0;
};

// ---- The dispatchers.

TEST_F(F14AttacksTest, DispatchersRunTheirTablesByTheirByte) {
  // One row per dispatcher: the handler table it reads, the player byte that selects the entry,
  // and the number of entries to try.
  struct Case {
    uint32_t routine, table, byte;
    uint8_t entries;
    bool variant;  // 4-byte entries by the value, D0 left doubled
  };
  const Case cases[] = {
      {addr::F14_AttackKindRunA, 0x83A30EA0, 0x186, 2, false},
      {addr::F14_AttackStrengthRunA, 0x83A30FA4, 0x187, 3, false},
      {addr::F14_AttackStrengthRunB, 0x83A30FB0, 0x187, 3, false},
      {addr::F14_SequenceRunA, 0x83A30FDC, 0x04, 2, false},
      {addr::F14_SequenceRunB, 0x83A30FE4, 0x04, 3, false},
      {addr::F14_MatchupStepRun, 0x83A3103C, 0x88, 3, false},
      {addr::F14_AttackVariantRunA, 0x83A31074, 0x180, 3, true},
      {addr::F14_SequenceRunC, 0x83A31080, 0x04, 4, false},
      {addr::F14_SequenceRunD, 0x83A31090, 0x04, 14, false},
      {addr::F14_SequenceRunE, 0x83A310C8, 0x04, 6, false},
      {addr::F14_SequenceRunF, 0x83A310E0, 0x04, 5, false},
      {addr::F14_SubSequenceRun, 0x83A310F4, 0x05, 3, false},
      {addr::F14_AttackVariantRunB, 0x83A31140, 0x180, 8, true},
      {addr::F14_AttackVariantRunC, 0x83A31160, 0x180, 7, true},
      {addr::F14_AttackKindRunB, 0x83A3117C, 0x186, 2, false},
      {addr::F14_AttackKindRunC, 0x83A311B8, 0x186, 2, false},
      {addr::F14_AttackPostureRunA, 0x83A30EA8, 0x188, 3, false},
      {addr::F14_AttackPostureRunB, 0x83A311CC, 0x188, 2, false},
  };
  for (const Case& c : cases) {
    for (uint8_t entry = 0; entry < c.entries; ++entry) {
      SCOPED_TRACE(testing::Message() << std::hex << c.routine << " entry " << int(entry));
      SetUp();
      // Every slot gets a different handler, so a wrong index shows up as a call to the wrong one.
      for (uint32_t i = 0; i < c.entries; ++i) PutU32(c.table + 4 * i, Handler(i));
      // Ordinary selector bytes move in steps of 2, so entry 3 is selected by 6. The variant byte
      // counts by 1, so entry 3 is selected by 3.
      const uint8_t value = c.variant ? entry : uint8_t(2 * entry);
      SetP8(c.byte, value);
      // The pattern in the upper half of D0 shows whether a dispatcher disturbs it while loading
      // its selector into the lower part.
      arc().SetDL(0, 0x12340000u);
      Run(c.routine);
      EXPECT_EQ(Count(Handler(entry)), 1u);
      EXPECT_EQ(Calls().size(), 1u);
      // D0 ends with the scaled selector under the untouched upper half. Entry 7 of
      // F14_AttackVariantRunB leaves 0x1234000E (7 doubled), while entry 13 of F14_SequenceRunD
      // leaves 0x1234001A (the byte itself, 26).
      EXPECT_EQ(arc().DL(0), 0x12340000u | uint32_t(c.variant ? 2 * value : value));
    }
  }
}

TEST_F(F14AttacksTest, PostureDispatchersWaitOutTheHitPause) {
  for (uint32_t routine : {addr::F14_AttackPostureRunA, addr::F14_AttackPostureRunB}) {
    SetUp();
    PutU32(routine == addr::F14_AttackPostureRunA ? 0x83A30EA8 : 0x83A311CC, Handler(0));
    // A pause of 2 costs two whole runs: the run that brings the counter to 0 still doesn't
    // dispatch, and the third run is the first to reach the handler.
    SetP8(0x47, 2);
    Run(routine);
    Run(routine);
    EXPECT_EQ(P8(0x47), 0);
    EXPECT_EQ(Count(Handler(0)), 0u);
    Run(routine);
    EXPECT_EQ(Count(Handler(0)), 1u);
  }
}

TEST_F(F14AttacksTest, SequenceRunDEndsTheMoveWithTheVersionByte) {
  PutU32(0x83A31090, Handler(0));
  // With this byte set the reset takes the place of the table. Handler 0 is installed so that a
  // dispatch would appear in the call list and fail the exact comparison.
  SetP8(0x3B6, 1);
  Run(addr::F14_SequenceRunD);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
}

TEST_F(F14AttacksTest, AirStrengthDispatchersStartTheirAnimationWithTheChosenVariant) {
  for (auto [routine, table, animation] : {std::tuple{addr::F14_AttackStrengthRunAnim4A, 0x83A30FC4u, 0x4Au},
                                           std::tuple{addr::F14_AttackStrengthRunAnim4C, 0x83A30FD0u, 0x4Cu}}) {
    SetUp();
    const uint32_t chooser = Handler(0);
    // The chooser writes the variant while it runs. Expecting variant 5 in the animation therefore
    // proves that the dispatcher reads 0x180 after the handler returns, not before.
    Stub(chooser, [this](vela::PPCContext&, uint8_t*) { SetP8(0x180, 5); });
    // Strength byte 4 selects slot 2, because strengths step by 2 and slots are 4 bytes wide.
    PutU32(table + 4 * 2, chooser);
    SetP8(0x187, 4);
    SetP8(0x84, 1);
    Run(routine);
    EXPECT_EQ(P8(0x84), 0);
    EXPECT_EQ(Count(chooser), 1u);
    ExpectAnimation(animation, 5);
  }
}

// ---- The starts and begins.

TEST_F(F14AttacksTest, StartsBeginTheirPostureOnlyOnANewAttackButton) {
  struct Case {
    uint32_t start;
    uint8_t posture;
    uint32_t groups;
  };
  const Case cases[] = {
      {addr::F14_StandingAttackStart, 0, 0x83A31064},
      {addr::F14_CrouchingAttackStart, 2, 0x83A30FBC},
      {addr::F14_AirAttackStart, 4, 0x83A3106C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.start);
    SetUp();
    PutU32(c.groups, Handler(0));
    PutU32(c.groups + 4, Handler(1));
    // 9 matches none of the expected postures, so a start that wrote the posture without a new
    // press would show up in the snapshot comparison.
    SetP8(0x188, 9);
    pressed_ = 0;
    const auto before = Snapshot();
    Run(c.start);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(before.ChangesOutside({Registers(), Stack()}).size(), 0u);
    // Both groups run without a SetUp() between them, which is why the attack counter at 0x594 is
    // expected to reach 2 after the loop.
    for (uint8_t kind : {0, 2}) {
      pressed_ = 1;
      SetP8(0x186, kind);
      SetP16(0x390, 0x0215);
      std::vector<uint16_t> d6;
      // D6 is captured inside the handler, since what matters is its value at the moment of the
      // call. The one-element list also proves that the handler ran exactly once.
      Stub(Handler(kind / 2), [this, &d6](vela::PPCContext&, uint8_t*) { d6.push_back(arc().DW(6)); });
      Run(c.start);
      EXPECT_EQ(P8(0x188), c.posture);
      EXPECT_EQ(d6, (std::vector<uint16_t>{0x0215})) << "the whole input word";
      EXPECT_EQ(arc().DL(0), 1u);
      EXPECT_EQ(arc().FR(), 1);
    }
    EXPECT_EQ(U16(kRam + 0x594), 2);
  }
}

// ---- The set-ups.

TEST_F(F14AttacksTest, StandingSetUpsChooseByStickThrowTestAndGap) {
  // The throw test's answer and the expected record are separate columns, so a row can offer a
  // catch and still demand that the test isn't consulted.
  struct Case {
    uint32_t routine;
    uint16_t button;
    uint8_t repeat_variant;
    uint16_t stick;
    int32_t caught;
    uint16_t gap;
    int reach;        // the record tested, -1 for none
    uint8_t variant;
    int sound;        // -1 for none
  };
  // Set-ups 20, 40 and 400 make the throw test when either of the stick's two lowest bits is set;
  // a catch gives variant 6 or 7 without a strength sound. Otherwise the gap decides, and the far
  // variant is the near one plus 1. For F14_StandSetup20 with stick 2 and no catch, gap 0x2F gives
  // 2 and 0x30 gives 3. The limit is 0x28 for 40, 100 and 200, and 0x48 for 400. F14_StandSetup10
  // goes by the stick without a throw test.
  const Case cases[] = {
      {addr::F14_StandSetup10, 0x10, 0, 0x0000, 0, 0x00, -1, 1, 0},
      {addr::F14_StandSetup10, 0x10, 0, 0x0002, 1, 0x00, -1, 0, 0},
      {addr::F14_StandSetup20, 0x20, 2, 0x0001, 1, 0x00, 0, 6, -1},
      {addr::F14_StandSetup20, 0x20, 2, 0x0002, 0, 0x2F, 0, 2, 1},
      {addr::F14_StandSetup20, 0x20, 2, 0x0002, 0, 0x30, 0, 3, 1},
      {addr::F14_StandSetup20, 0x20, 2, 0x000C, 1, 0x10, -1, 2, 1},
      {addr::F14_StandSetup40, 0x40, 4, 0x0001, 1, 0x00, 1, 7, -1},
      {addr::F14_StandSetup40, 0x40, 4, 0x0000, 1, 0x27, -1, 4, 2},
      {addr::F14_StandSetup40, 0x40, 4, 0x0001, 0, 0x28, 1, 5, 2},
      {addr::F14_StandSetup100, 0x100, 0, 0x0001, 1, 0x27, -1, 0, 0},
      {addr::F14_StandSetup100, 0x100, 0, 0x0000, 0, 0x28, -1, 1, 0},
      {addr::F14_StandSetup200, 0x200, 2, 0x0002, 1, 0x27, -1, 2, 1},
      {addr::F14_StandSetup200, 0x200, 2, 0x0000, 0, 0x28, -1, 3, 1},
      {addr::F14_StandSetup400, 0x400, 4, 0x0002, 1, 0x00, 2, 6, -1},
      {addr::F14_StandSetup400, 0x400, 4, 0x0004, 1, 0x47, -1, 4, 2},
      {addr::F14_StandSetup400, 0x400, 4, 0x0003, 0, 0x48, 2, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " stick " << c.stick << " gap " << c.gap);
    SetUp();
    reach_ = c.caught;
    SetP8(0x84, 1);
    SetP16(0x182, c.gap);
    // The upper half of D6 is filled with ones, so a set-up that read the stick as more than a
    // 16-bit word would see bits that aren't part of it.
    arc().SetDL(6, 0xFFFF0000u | c.stick);
    Run(c.routine);
    EXPECT_EQ(P8(0x84), 0);
    EXPECT_EQ(P16(0x80), c.button);
    // This is the gap from which a repeat changes to the variant in 0x85; F14_AttackFrame reads
    // both, along with the button mask in 0x80.
    EXPECT_EQ(P16(0x86), 0x28);
    EXPECT_EQ(P8(0x85), c.repeat_variant);
    EXPECT_EQ(P8(0x180), c.variant);
    const auto reach = CallsTo(addr::GorrathFixMoveHelperHook);
    ASSERT_EQ(reach.size(), c.reach < 0 ? 0u : 1u);
    if (c.reach >= 0) EXPECT_EQ(reach[0].d[0], uint32_t(c.reach));
    const auto sound = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sound.size(), c.sound < 0 ? 0u : 1u);
    if (c.sound >= 0) EXPECT_EQ(sound[0].d[0], uint32_t(c.sound));
  }
}

TEST_F(F14AttacksTest, CrouchingSetUpRepeatsOnlyTheFirstGroupsLightAttack) {
  for (uint8_t kind : {0, 2}) {
    for (uint8_t strength : {0, 2, 4}) {
      SetUp();
      SetP8(0x186, kind);
      SetP8(0x187, strength);
      // The markers 0x77 and 0x99 tell a written field from an untouched one: the distance limit
      // is cleared in all six combinations, while the animation in 0x82 changes just for the
      // repeating attack.
      SetP16(0x86, 0x77);
      SetP16(0x82, 0x99);
      SetP8(0x84, 1);
      Run(addr::F14_CrouchSetup);
      const bool repeats = kind == 0 && strength == 0;
      EXPECT_EQ(P8(0x84), repeats ? 1 : 0);
      EXPECT_EQ(P16(0x86), 0);
      EXPECT_EQ(P16(0x82), repeats ? 0x46 : 0x99);
      if (repeats) {
        EXPECT_EQ(P16(0x80), 0x10);
        EXPECT_EQ(P8(0x85), 0);
      }
      EXPECT_EQ(P8(0x180), strength / 2);
      EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], strength / 2u);
    }
  }
}

TEST_F(F14AttacksTest, AirSetUpsChooseByTheJumpAndTheDownBit) {
  // The horizontal speed at 0x3C is decided first: at zero the stick has no effect. In a moving
  // jump the down bit (4) turns variant 4 into 7 for F14_AirSetup1Down and 5 into 6 for
  // F14_AirSetup2Down, while F14_AirSetup1 ignores it and stays at 4.
  struct Case {
    uint32_t routine;
    uint8_t straight, moving, moving_down, sound;
  };
  const Case cases[] = {{addr::F14_AirSetup1Down, 1, 4, 7, 1},
                        {addr::F14_AirSetup2Down, 2, 5, 6, 2},
                        {addr::F14_AirSetup1, 1, 4, 4, 1}};
  for (const Case& c : cases) {
    for (uint16_t vx : {0, 0x180}) {
      for (uint16_t stick : {0x0000, 0x0004}) {
        SetUp();
        SetP16(0x3C, vx);
        arc().SetDL(6, stick);
        Run(c.routine);
        EXPECT_EQ(P8(0x180), vx == 0 ? c.straight : stick ? c.moving_down : c.moving);
        EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], c.sound);
      }
    }
  }
}

// ---- The attack's first sub-state and its frame routine.

TEST_F(F14AttacksTest, AttackAnimByPostureTakesTheAnimationOfPostureAndGroup) {
  // The table holds two words per posture, one for each attack group. Distinct values make a wrong
  // row or column visible.
  for (uint16_t i = 0; i < 4; ++i) PutU16(0x83A30F14 + 2 * i, uint16_t(0x60 + i));
  for (uint8_t posture : {0, 2}) {
    for (uint8_t kind : {0, 2}) {
      // This loop doesn't call SetUp(), so the sub-state has to be put back by hand before its
      // advance to 2 can be checked again.
      SetP8(0x04, 0);
      SetP8(0x188, posture);
      SetP8(0x186, kind);
      SetP8(0x180, 3);
      Run(addr::F14_AttackAnimByPosture);
      EXPECT_EQ(P8(0x04), 2);
      // The posture byte already steps by 2 and so serves as the row offset, while the group byte
      // is halved. Posture 2 with group 2 gives index 3, animation 0x63.
      const uint16_t animation = uint16_t(0x60 + posture + kind / 2);
      // The animation number is also kept in 0x82, from which F14_AttackFrame takes it when the
      // attack repeats.
      EXPECT_EQ(P16(0x82), animation);
      ExpectAnimation(animation, 3);
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    }
  }
}

TEST_F(F14AttacksTest, AttackFrameEndsStepsHandsOverOrRepeats) {
  // The last frame ends the attack.
  SetP16(0x14, 0x8000);
  Run(addr::F14_AttackFrame);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
  // Without a repeat, a cue or a new press of the mask, the animation steps on.
  struct Gate {
    uint8_t allowed;
    uint16_t word;
    uint16_t now, before;
  };
  for (const Gate& g : {Gate{0, 0x0001, 0x10, 0}, Gate{1, 0x0000, 0x10, 0}, Gate{1, 0x0001, 0x10, 0x10},
                        Gate{1, 0x0001, 0x20, 0}}) {
    SetUp();
    SetP8(0x84, g.allowed);
    SetP16(0x80, 0x10);
    SetP16(0x14, g.word);
    SetP16(0x390, g.now);
    SetP16(0x392, g.before);
    Run(addr::F14_AttackFrame);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  }
  // A guard state change hands over; the mask 0x100 drops the input's other bits first.
  for (uint16_t mask : {0x10, 0x100}) {
    SetUp();
    guard_ = 1;
    SetP8(0x84, 1);
    SetP16(0x80, mask);
    SetP16(0x14, 0x0001);
    // For mask 0x100 the input is 0xF9F5 and ends as 0x0105: bit 8 and the low four bits stay,
    // bits 4 to 7 and 11 to 15 go. For mask 0x10 the word 0xF8F5 must come through unchanged.
    SetP16(0x390, uint16_t(0xF8F5 | mask));
    Run(addr::F14_AttackFrame);
    // The exact list fixes the order, guard update before dispatch, and rules out an animation
    // step or a strength sound on this path.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_UpdateState127, addr::CurObj_DispatchByte127}));
    EXPECT_EQ(P16(0x390), mask == 0x100 ? uint16_t(0x0105) : uint16_t(0xF8F5 | mask));
  }
  // The repeat: counted, the opponent's mark cleared, the strength sound, the variant by the gap.
  for (uint16_t gap : {0x27, 0x28}) {
    SetUp();
    SetP8(0x84, 1);
    SetP16(0x80, 0x10);
    SetP16(0x86, 0x28);
    SetP8(0x85, 0);
    SetP8(0x180, 2);
    SetP16(0x82, 0x46);
    SetP8(0x187, 4);
    SetP16(0x182, gap);
    SetP16(0x14, 0x0001);
    SetP16(0x390, 0x10);
    PutU8(kOpponent + 0x4A, 1);
    Run(addr::F14_AttackFrame);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(U8(kOpponent + 0x4A), 0);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], 2u);
    // At gap 0x28, equal to the limit in 0x86, the repeat takes the variant from 0x85, here 0. At
    // 0x27 it keeps the current variant, 2.
    ExpectAnimation(0x46, gap >= 0x28 ? 0 : 2);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    // The repeat restarts the animation within the same sub-state, so this frame routine goes on
    // running.
    EXPECT_EQ(P8(0x04), 0);
  }
}

// ---- The pose selection and the match-up approach.

TEST_F(F14AttacksTest, PoseSelectDrawsTheVariantUnderTheOddsOfTheMargin) {
  struct Case {
    uint8_t margin, margin_base, stage;
    uint16_t odds;
  };
  // The odds are a 16-bit mask with one bit per draw: 0xEFBB gives variant 1 in 13 of 16 draws,
  // its complement 0x1044 in 3, and 0xAAAA in 8. With the stage byte at 0, a margin above its base
  // takes the first and an equal one the second. The pair 0x7F and 0xFF also takes the second, so
  // the two aren't compared as signed bytes, where 127 would exceed -1. A stage byte of 1
  // overrides the margin.
  const Case cases[] = {{5, 3, 0, 0xEFBB}, {3, 3, 0, 0x1044}, {0x7F, 0xFF, 0, 0x1044}, {5, 3, 1, 0xAAAA},
                        {0, 3, 1, 0xAAAA}};
  for (const Case& c : cases) {
    for (uint16_t bit = 0; bit < 16; ++bit) {
      SCOPED_TRACE(testing::Message() << int(c.margin) << " " << int(c.margin_base) << " bit " << bit);
      SetUp();
      PutU8(kOpponent + 0x382, 1);  // never the match-up
      SetP8(0x39C, c.margin);
      PutU8(kRam + 0x6DB, c.margin_base);
      PutU8(kRam + 0x496, c.stage);
      SetP8(0x1BE, 1);
      SetP8(0xA3, 0x55);
      // The extra 0xA0 checks that the draw uses just the low four bits of the random value as its
      // bit number.
      random_ = uint16_t(0xA0 | bit);
      Run(addr::F14_PoseSelect);
      const uint8_t variant = (c.odds >> bit) & 1;
      EXPECT_EQ(P8(0x05), 2);
      EXPECT_EQ(U8(kRam + 0x593), 1);
      EXPECT_EQ(P8(0x1A0), 1);
      EXPECT_EQ(P8(0x12), 1);
      EXPECT_EQ(P8(0x9C), variant);
      EXPECT_EQ(P8(0xA3), 0x55) << "not written";
      ExpectAnimation(0x40, variant);
    }
  }
}

TEST_F(F14AttacksTest, PoseSelectDivertsIntoTheMatchupForItsPairing) {
  struct Case {
    uint8_t extra, fighter, allowed;
    bool diverts;
  };
  // Diverting needs the allowed byte together with either the opponent's extra byte or fighter 8.
  // The last row shows that the extra byte isn't enough by itself.
  for (const Case& c : {Case{1, 0, 1, true}, Case{0, 8, 1, true}, Case{0, 8, 0, false}, Case{0, 7, 1, false},
                        Case{1, 0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << int(c.extra) << " " << int(c.fighter) << " " << int(c.allowed));
    SetUp();
    SetP8(0x39C, 4);
    PutU8(kRam + 0x6DB, 1);
    PutU8(kOpponent + 0x3C1, c.extra);
    PutU8(kOpponent + 0x39D, c.fighter);
    PutU8(kRam + 0x3AB, c.allowed);
    SetP8(0xA3, 0x55);
    SetP8(0x1BE, 1);
    Run(addr::F14_PoseSelect);
    // The extra byte is copied to 0xA3 even when the pose goes ahead as usual;
    // F14_MatchupWalkStart later uses it to pick its target.
    EXPECT_EQ(P8(0xA3), c.extra);
    EXPECT_EQ(P8(0x05), c.diverts ? 4 : 2);
    EXPECT_EQ(Count(addr::Player_SetAnimation), c.diverts ? 0u : 1u);
    // On a diversion the facing isn't taken from 0x1BE, which holds 1 here; the walk start sets it
    // instead.
    EXPECT_EQ(P8(0x12), c.diverts ? 0 : 1);
  }
}

TEST_F(F14AttacksTest, MatchupWalkWaitsForTheSignalAndWalksTowardsItsTarget) {
  // Signal value 1 means keep waiting, so the walk start must make no calls; 2 lets it go.
  PutU8(kRam + 0x497, 1);
  Run(addr::F14_MatchupWalkStart);
  EXPECT_TRUE(Calls().empty());
  struct Case {
    uint8_t extra;
    int16_t x, target_x;
    uint8_t facing;
  };
  constexpr uint32_t kTargetObject = kRam + 0x1400;
  for (const Case& c : {Case{0, 100, 200, 1}, Case{0, 200, 200, 0}, Case{0, 300, 200, 0}, Case{1, 100, 50, 0},
                        Case{1, 100, 150, 1}}) {
    SetUp();
    PutU8(kRam + 0x497, 2);
    SetP8(0xA3, c.extra);
    SetP16(0x08, uint16_t(c.x));
    // With the extra byte set the opponent is placed at 1000, far from the real target. In the row
    // with target 50, following the opponent by mistake would give facing 1 instead of 0.
    PutU16(kOpponent + 0x08, uint16_t(c.extra ? 1000 : c.target_x));
    // The target object is stored as a 16-bit offset into guest RAM, so 0x1400 here refers to
    // kTargetObject.
    PutU16(kOpponent + 0xE2, 0x1400);
    PutU16(kTargetObject + 0x08, uint16_t(c.target_x));
    // Nonzero starting values make it visible that the walk replaces the horizontal speed and
    // clears the other three motion words.
    PutMotion(5, 6, 7, 8);
    Run(addr::F14_MatchupWalkStart);
    EXPECT_EQ(P8(0x88), 2);
    // Facing is 1 just when the target lies strictly to the right; at equal positions it is 0 and
    // the speed is -0x190.
    EXPECT_EQ(P8(0x12), c.facing) << c.x;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(c.facing ? 0x190 : -0x190), 0, 0, 0}));
    ExpectAnimation(0, 0);
  }
}

TEST_F(F14AttacksTest, MatchupApproachArrivesNearOrAtItsEdgeAndMakesTheObject) {
  struct Case {
    int16_t x, target_x;
    uint8_t facing, edge;
    bool arrives;
  };
  // Arrival takes a distance of at most 48 on either side, so 148 against 100 arrives and 149
  // doesn't. Failing that, the edge on the facing side counts: edge bit 1 for facing 0 and bit 2
  // for facing 1. Edge 2 with facing 0 lies behind the fighter and doesn't end the walk.
  for (const Case& c : {Case{100, 148, 1, 0, true}, Case{100, 149, 1, 0, false}, Case{100, 52, 0, 0, true},
                        Case{100, 51, 0, 0, false}, Case{100, 300, 0, 1, true}, Case{100, 300, 0, 2, false},
                        Case{100, 300, 1, 2, true}}) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.target_x << " " << int(c.facing) << " " << int(c.edge));
    SetUp();
    SetP16(0x08, uint16_t(c.x));
    SetP16(0x0C, 40);
    SetP8(0x12, c.facing);
    SetP8(0x48, c.edge);
    PutU16(kOpponent + 0x08, uint16_t(c.target_x));
    // This byte enables the two writes to the opponent checked below; the case without a free
    // object leaves it clear and expects byte 0x02 to stay 0.
    PutU8(kOpponent + 0x22, 1);
    PutU8(kOpponent + 0x01, 9);
    Run(addr::F14_MatchupApproach);
    // The move happens before the arrival branch matters, so it is expected once whether or not
    // the fighter arrives.
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
    EXPECT_EQ(P8(0x88), c.arrives ? 2 : 0);
    if (!c.arrives) {
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
      continue;
    }
    EXPECT_EQ(U8(kOpponent + 0x02), 6);
    EXPECT_EQ(U8(kOpponent + 0x01), 0);
    EXPECT_EQ(U8(kObject + 0x00), 1);
    EXPECT_EQ(U8(kObject + 0x20), 0x25);
    EXPECT_EQ(U8(kObject + 0x21), 0x12);
    EXPECT_EQ(U16(kObject + 0x08), uint16_t(c.x));
    EXPECT_EQ(U16(kObject + 0x0C), 40);
    EXPECT_EQ(U8(kObject + 0x12), c.facing);
    // The new object and the fighter are linked by 16-bit addresses: the object holds the
    // opponent's, and the fighter keeps the object's in 0x2C6.
    EXPECT_EQ(U16(kObject + 0x28), uint16_t(kOpponent));
    EXPECT_EQ(P16(0x2C6), uint16_t(kObject));
    ExpectAnimation(0x42, 7);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
  // No free object: the step has advanced, the animation steps, nothing is made.
  SetUp();
  free_ = false;
  // The marker proves that a failed allocation leaves the old object link as it was.
  SetP16(0x2C6, 0x1234);
  PutU16(kOpponent + 0x08, 0);
  Run(addr::F14_MatchupApproach);
  EXPECT_EQ(P8(0x88), 2);
  EXPECT_EQ(U8(kOpponent + 0x02), 0) << "the target's byte +0x22 is clear";
  EXPECT_EQ(P16(0x2C6), 0x1234);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
}

}  // namespace specials_f14_attacks_test
