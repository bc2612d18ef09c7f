// File F16's normal attacks: the entries by posture through their dispatchers, every set-up's fields by
// button, gap and held direction (the throw tried first), the attack frame's chain and hand-over, the
// slide, the throw phases and the ground attack's animation table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f16_attacks_test {

namespace addr = guest::addr;

// An attack passes through several routines that share the player's fields: the entry stores the
// posture, a dispatcher picks a set-up by group and strength, the set-up fills in animation,
// variant and chain fields, and the attack frame reads these back. The cases enter that path at
// one routine at a time and plant the fields the earlier ones would have left.
class F16Attacks : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::AnimationStep_Call, addr::Player_ResetByFrameFlag, addr::Player_ResetByFrameFlagThunk,
             addr::CurObj_DispatchByte127, addr::Player_ResetMoveFields});
    // The answer tells the attack frame whether a state change takes over: 0 lets the chain
    // restart the attack, and 1 hands the frame to the state dispatcher.
    Answer(addr::Player_UpdateState127, change_, Reply::Register);
    Answer(addr::Player_CheckAirborneLanding, airborne_, Reply::Register);
    Stub(addr::F15_AirAttackMovingVariant, [this](vela::PPCContext&, uint8_t*) {
      if (P16(0x3C) != 0) SetP8(0x180, uint8_t(P8(0x180) + 3));
    });
  }
  // The strength sound played (D0), or -1 when none was.
  int32_t Sound() const {
    const auto played = CallsTo(addr::SoundCmd_PlayStrengthSound);
    return played.empty() ? -1 : int32_t(played[0].d[0]);
  }
  // The one animation started: its number in D1.w and its sub-index in D0.b.
  void ExpectStarted(uint32_t animation, uint32_t sub_index) const {
    // The size is asserted before the element is read, so a case without an animation fails
    // cleanly and does not index an empty list. The masks keep the parts of D1 and D0 that carry
    // the number and the sub-index.
    const auto started = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].d[1] & 0xFFFF, animation);
    EXPECT_EQ(started[0].d[0] & 0xFF, sub_index);
  }
  int32_t change_ = 0, airborne_ = 0;
};

TEST_F(F16Attacks, EntriesAnswerNothingWithoutANewButton) {
  for (uint32_t entry : {addr::F16_StandingAttackStart, addr::F16_CrouchingAttackStart, addr::F16_AirAttackStart}) {
    pressed_ = 0;
    SetP8(0x188, 9);
    // A leftover 7 in D0 would look like a started attack to the caller, so the entry has to clear
    // it and give 0 in the result flag as well.
    arc().SetDL(0, 7);
    Call(entry);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    // The posture byte is written after the button has been read; without a new button the old 9
    // survives.
    EXPECT_EQ(P8(0x188), 9);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ReadAttackButton});
  }
}

TEST_F(F16Attacks, EntriesKeepThePostureRunTheGroupsDispatcherAndCountTheAttack) {
  struct Case {
    uint32_t entry;
    uint32_t table;
    uint8_t posture;
    bool animates;
  };
  // The postures are 0 standing, 2 crouching and 4 in the air. The first two index the ground
  // animation table later on, while the air entry starts its animation itself.
  for (const Case& c : {Case{addr::F16_StandingAttackStart, 0x83A31870, 0, false},
                        Case{addr::F16_CrouchingAttackStart, 0x83A31878, 2, false},
                        Case{addr::F16_AirAttackStart, 0x83A31968, 4, true}}) {
    PutTable(c.table, {Handler(0), Handler(1)});
    pressed_ = 1;
    // Group 2 is entry 1 of the two-entry table, since group bytes count in twos.
    SetP8(0x186, 2);
    SetP8(0x188, 9);
    SetP16(0x390, 0x0231);
    // The air entry takes its animation number from word 0x82 and its sub-index from byte 0x180.
    // In play the dispatched set-up writes them; the stubbed handler does not, so they are planted
    // here.
    SetP16(0x82, 0x4A);
    SetP8(0x180, 5);
    // The attack counter is a word and goes up by one per accepted attack, here 3 to 4.
    PutU16(kRam + 0x594, 3);
    Call(c.entry);
    EXPECT_EQ(P8(0x188), c.posture);
    EXPECT_EQ(U16(kRam + 0x594), 4);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_NE(arc().FR(), 0);
    std::vector<uint32_t> expected{addr::Player_ReadAttackButton, Handler(1)};
    if (c.animates) expected.push_back(addr::Player_SetAnimation);
    EXPECT_EQ(Called(), expected);
    if (c.posture == 0) EXPECT_EQ(CallsTo(Handler(1))[0].d[6] & 0xFFFF, 0x0231u);  // the input word in D6
    if (c.animates) ExpectStarted(0x4A, 5);
  }
}

TEST_F(F16Attacks, StrengthDispatchersTakeTheStrengthsEntryAndTheAirOnesNeverChain) {
  struct Case {
    uint32_t routine, table;
    bool clears_chain;
  };
  for (const Case& c : {Case{addr::F16_AttackByStrengthA, 0x83A317D4, false},
                        Case{addr::F16_AttackByStrengthB, 0x83A317E0, false},
                        Case{addr::F16_AttackByStrengthC, 0x83A317EC, false},
                        Case{addr::F16_AttackByStrengthD, 0x83A317F8, false},
                        Case{addr::F16_AttackByStrengthE, 0x83A31880, true},
                        Case{addr::F16_AttackByStrengthF, 0x83A3188C, true}}) {
    // Strength bytes are 0, 2 and 4, so a 4 selects the third handler. The ground tables lie 12
    // bytes apart, which is exactly three entries.
    PutTable(c.table, {Handler(0), Handler(1), Handler(2)});
    SetP8(0x187, 4);
    // The chain byte starts set. The two air dispatchers clear it, so a chain left by a ground
    // attack cannot continue in the air.
    SetP8(0x84, 1);
    arc().SetDL(0, 0);
    Call(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(2)});
    EXPECT_EQ(P8(0x84), c.clears_chain ? 0 : 1);
  }
}

// Variants are plain numbers and not doubled like the strength and state bytes, so variant 6 is
// entry 6, 24 bytes into the table.
TEST_F(F16Attacks, VariantRunnersTakeTheVariantsEntryFourBytesApart) {
  struct Case {
    uint32_t routine, table;
    uint8_t variant;
  };
  for (const Case& c : {Case{addr::F16_AttackVariantRunA, 0x83A31970, 6}, Case{addr::F16_AttackVariantRunB, 0x83A3198C, 3},
                        Case{addr::F16_AttackVariantRunC, 0x83A319A8, 2}, Case{addr::F16_AttackVariantRunD, 0x83A319B4, 1}}) {
    // Seven entries are written for each table although table D begins 12 bytes after C. The
    // overlap does no harm, because a case fills its own table right before the call.
    PutTable(c.table, {Handler(0), Handler(1), Handler(2), Handler(3), Handler(4), Handler(5), Handler(6)});
    SetP8(0x180, c.variant);
    arc().SetDL(0, 0);
    Call(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(c.variant)});
  }
}

// The standing set-ups: gap below or at the threshold, a horizontal direction held or not, the throw in
// reach or not.
TEST_F(F16Attacks, StandingSetUpsChooseTheThrowTheNearOrTheFarVariant) {
  struct Case {
    uint32_t setup;
    // The gap is the distance to the opponent as the set-up reads it from word 0x182; the input is
    // the held-direction word passed in D6.
    uint16_t gap, input;
    int32_t reach;
    uint16_t animation, mask;
    uint8_t chain, variant;
    int32_t sound;
    int32_t record;  // D0 of the reach test, -1 when it is not asked
  };
  // The rows sit on either side of the thresholds: 0x2A, 0x18, 8, 0x28, 0x10 and 8 in order of
  // set-up. Below the threshold the near variant is taken, and from it on the far one, which is
  // the next number: 0 or 1, 2 or 3, 4 or 5.
  for (const Case& c : {
           Case{addr::F16_Attack42S0, 0x29, 0, 0, 0x42, 0x10, 1, 0, 0, -1},
           Case{addr::F16_Attack42S0, 0x2A, 3, 1, 0x42, 0x10, 1, 1, 0, -1},
           Case{addr::F16_Attack44S0, 0x17, 0, 0, 0x44, 0x100, 1, 0, 0, -1},
           Case{addr::F16_Attack44S0, 0x18, 0, 0, 0x44, 0x100, 1, 1, 0, -1},
           Case{addr::F16_Attack42S2, 7, 0, 1, 0x42, 0x20, 0, 2, 1, -1},
           Case{addr::F16_Attack42S2, 8, 0, 1, 0x42, 0x20, 0, 3, 1, -1},
           Case{addr::F16_Attack42S2, 7, 0x0001, 1, 0x42, 0x20, 0, 6, -1, 0},
           Case{addr::F16_Attack42S2, 7, 0x0006, 0, 0x42, 0x20, 0, 2, 1, 0},
           Case{addr::F16_Attack42S4, 0x27, 0, 0, 0x42, 0x40, 0, 4, 2, -1},
           Case{addr::F16_Attack42S4, 0x28, 0x0002, 0, 0x42, 0x40, 0, 5, 2, 0},
           Case{addr::F16_Attack42S4, 0x28, 0x0002, 1, 0x42, 0x40, 0, 6, -1, 0},
           Case{addr::F16_Attack44S2, 0x0F, 0, 0, 0x44, 0x200, 0, 2, 1, -1},
           Case{addr::F16_Attack44S2, 0x10, 0x0001, 1, 0x44, 0x200, 0, 6, -1, 1},
           Case{addr::F16_Attack44S4, 7, 0x0001, 0, 0x44, 0x400, 0, 4, 2, 1},
           Case{addr::F16_Attack44S4, 8, 0x0008, 1, 0x44, 0x400, 0, 5, 2, -1},
       }) {
    SetP16(0x182, c.gap);
    // The 9 shows that the chain byte is written in both cases: the light set-ups store 1 and the
    // others 0.
    SetP8(0x84, 9);
    // The light set-ups do not ask for the throw at all: one row has a direction held and the
    // opponent in reach, and still gets variant 1.
    reach_ = c.reach;
    arc().SetDW(6, c.input);
    Call(c.setup);
    EXPECT_EQ(P16(0x82), c.animation) << std::hex << c.setup << " " << c.gap;
    EXPECT_EQ(P16(0x80), c.mask);
    EXPECT_EQ(P8(0x84), c.chain);
    // A throw is variant 6 and plays no strength sound. It needs a held direction in the low two
    // bits and a positive reach test: 0x0006 asks, 0x0008 does not, and a failed test falls back
    // to the near or far choice.
    EXPECT_EQ(P8(0x180), c.variant) << std::hex << c.setup << " " << c.gap << " " << c.input;
    EXPECT_EQ(Sound(), c.sound);
    const auto asked = CallsTo(addr::GorrathFixMoveHelperHook);
    EXPECT_EQ(asked.size(), c.record < 0 ? 0u : 1u);
    // The record is 0 for the set-ups of animation 0x42 and 1 for those of 0x44.
    if (!asked.empty()) EXPECT_EQ(asked[0].d[0], uint32_t(c.record));
  }
}

// A chain does not run the set-up again, so the set-up leaves behind what the attack frame needs
// to choose anew: the far variant in byte 0x85 and the gap from which it applies in word 0x86.
TEST_F(F16Attacks, LightStandingSetUpsKeepTheirChainVariantAndGap) {
  Call(addr::F16_Attack42S0);
  EXPECT_EQ(P8(0x85), 1);
  EXPECT_EQ(P16(0x86), 0x2A);
  Call(addr::F16_Attack44S0);
  EXPECT_EQ(P8(0x85), 1);
  EXPECT_EQ(P16(0x86), 0x18);
}

TEST_F(F16Attacks, CrouchingSetUpsStoreTheirFieldsWithoutReadingTheGap) {
  struct Case {
    uint32_t setup;
    uint16_t animation, mask;
    uint8_t chain, variant;
    uint32_t sound;
    bool far_written;
  };
  for (const Case& c : {Case{addr::F16_Attack46S0, 0x46, 0x10, 1, 0, 0, true},
                        Case{addr::F16_Attack46S2, 0x46, 0x20, 0, 1, 1, false},
                        Case{addr::F16_Attack46S4, 0x46, 0x40, 0, 2, 2, false},
                        Case{addr::F16_Attack48S0, 0x48, 0x100, 1, 0, 0, true},
                        Case{addr::F16_Attack48S2, 0x48, 0x200, 0, 1, 1, false},
                        Case{addr::F16_Attack48S4, 0x48, 0x400, 0, 2, 2, false}}) {
    // The 9 separates the two kinds of set-up: the light ones store a variant of 0 here, and the
    // others leave the byte alone because their chain byte is 0.
    SetP8(0x85, 9);
    SetP16(0x86, 0x99);
    SetP16(0x182, 0);
    Call(c.setup);
    EXPECT_EQ(P16(0x82), c.animation);
    EXPECT_EQ(P16(0x80), c.mask);
    EXPECT_EQ(P8(0x84), c.chain);
    EXPECT_EQ(P8(0x180), c.variant);
    // With a chain gap of 0, a gap of 0 already meets the limit. A light chain then takes variant
    // 0 from byte 0x85, the same one it had, so the crouching attack has no near and far form.
    EXPECT_EQ(P16(0x86), 0);
    EXPECT_EQ(P8(0x85), c.far_written ? 0 : 9);
    EXPECT_EQ(Sound(), int32_t(c.sound));
  }
}

TEST_F(F16Attacks, AirSetUpsAddThreeWhileMovingAndTheDownKickMovingIsVariantSix) {
  struct Case {
    uint32_t setup;
    int16_t vx;
    uint16_t input;
    uint16_t animation;
    uint8_t variant;
    uint32_t sound;
  };
  // Base variants are 0, 1 and 2, and moving adds 3: 1 becomes 4 and 2 becomes 5. A velocity of
  // -0x80 counts as moving too. Held down, bit 2 of the input, gives variant 6 for 0x4C while
  // moving and changes nothing at rest.
  for (const Case& c : {Case{addr::F16_Attack4AS2, 0, 0, 0x4A, 1, 1}, Case{addr::F16_Attack4AS2, 0x100, 0, 0x4A, 4, 1},
                        Case{addr::F16_Attack4AS4, -0x80, 0, 0x4A, 5, 2}, Case{addr::F16_Attack4AS4, 0, 4, 0x4A, 2, 2},
                        Case{addr::F16_Attack4CS0, 0, 4, 0x4C, 0, 0}, Case{addr::F16_Attack4CS0, 0x200, 0, 0x4C, 3, 0},
                        Case{addr::F16_Attack4CS0, 0x200, 4, 0x4C, 6, 0}}) {
    SetP16(0x3C, uint16_t(c.vx));
    // Unlike the standing set-ups, which take the input from D6, the air ones are given it here in
    // the player's word 0x390.
    SetP16(0x390, c.input);
    SetP16(0x80, 0x1234);
    SetP8(0x84, 7);
    Call(c.setup);
    EXPECT_EQ(P16(0x82), c.animation);
    EXPECT_EQ(P8(0x180), c.variant) << std::hex << c.setup << " " << c.vx << " " << c.input;
    EXPECT_EQ(Sound(), int32_t(c.sound));
    EXPECT_EQ(P16(0x80), 0x1234);  // the chain fields are not theirs
    EXPECT_EQ(P8(0x84), 7);
  }
}

TEST_F(F16Attacks, AttackFrameEndsOnTheLastFrameAndStepsOtherwise) {
  // The top bit wins: although the low byte holds a cue of 1, the attack ends and no chain is
  // looked for.
  SetP16(0x14, 0x8001);
  Call(addr::F16_AttackFrame);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlagThunk});
  struct Case {
    uint8_t cue, chain;
    uint16_t now, before;
  };
  // A cue of 0, no chain, a held button or a button outside the chain mask: the animation steps on.
  for (const Case& c : {Case{0, 1, 0x10, 0}, Case{1, 0, 0x10, 0}, Case{1, 1, 0x10, 0x10}, Case{1, 1, 0x20, 0}}) {
    SetP16(0x14, c.cue);
    SetP8(0x84, c.chain);
    SetP16(0x80, 0x10);
    SetP16(0x390, c.now);
    SetP16(0x392, c.before);
    Call(addr::F16_AttackFrame);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::AnimationStep_Call});
  }
}

TEST_F(F16Attacks, AChainRestartsTheAttackInTheFarVariantFromTheChainGapOn) {
  // The stored chain gap is 0x2A. At exactly 0x2A the far variant from byte 0x85 is taken, and at
  // 0x29 the variant stays 0.
  for (uint16_t gap : {0x2A, 0x29}) {
    SetP16(0x14, 0x0001);
    SetP8(0x84, 1);
    SetP16(0x80, 0x10);
    SetP16(0x390, 0x10);
    SetP16(0x392, 0);
    SetP16(0x86, 0x2A);
    SetP16(0x182, gap);
    SetP8(0x85, 1);
    SetP8(0x180, 0);
    SetP8(0x187, 4);
    SetP16(0x82, 0x42);
    // The opponent's byte 0x4A has to be cleared for the restarted attack, so it begins with a
    // non-zero value.
    PutU8(kOpponent + 0x4A, 5);
    PutU16(kRam + 0x594, 0);
    change_ = 0;
    Call(addr::F16_AttackFrame);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(U8(kOpponent + 0x4A), 0);
    // A chain sounds like a fresh attack of the same strength: strength byte 4 is sound 2.
    EXPECT_EQ(Sound(), 2);
    // The state change is asked for before sound and animation. If it came later, a frame that is
    // handed over would already have restarted the old attack.
    EXPECT_EQ(Targets({addr::Player_UpdateState127, addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}),
              (std::vector<uint32_t>{addr::Player_UpdateState127, addr::SoundCmd_PlayStrengthSound,
                                     addr::Player_SetAnimation}));
    ExpectStarted(0x42, gap == 0x2A ? 1 : 0);
    EXPECT_EQ(Count(addr::AnimationStep_Call), 0u);
  }
}

TEST_F(F16Attacks, AHandOverDropsTheFirstGroupOnlyForTheSecondGroupsLightChain) {
  for (uint16_t mask : {0x0100, 0x0010}) {
    SetP16(0x14, 0x0001);
    SetP8(0x84, 1);
    SetP16(0x80, mask);
    // The word carries a button of both groups, 0x100 and 0x10, with 0x05 in the low bits. For the
    // mask 0x0100 the 0x10 is removed, giving 0x0105; for the mask 0x0010 the word passes
    // unchanged.
    SetP16(0x390, 0x0115);
    SetP16(0x392, 0);
    // The state update reports a change, so the frame goes straight to the dispatcher and neither
    // sound nor animation is started.
    change_ = 1;
    Call(addr::F16_AttackFrame);
    EXPECT_EQ(P16(0x390), mask == 0x0100 ? 0x0105 : 0x0115);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_UpdateState127, addr::CurObj_DispatchByte127}));
  }
}

// The push comes first in the frame and the landing check after it; what follows depends on the
// velocity left and on the cue.
TEST_F(F16Attacks, SlideStepsUntilItsVelocityIsUsedUp) {
  SetP16(0x3C, 0x100);
  // A non-zero cue holds the animation where it is while velocity remains, and with the cue at 0
  // the next call steps it.
  SetP16(0x14, 0x0003);
  Call(addr::F16_SlideStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_PushForward, addr::Player_CheckAirborneLanding}));
  SetP16(0x14, 0x0000);
  Call(addr::F16_SlideStep);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  SetP16(0x3C, 0);
  SetP8(0x04, 2);
  // The 9 must become 1 when the slide runs out; the animation is stepped in the same frame as the
  // state goes to 4.
  SetP16(0x18, 9);
  Call(addr::F16_SlideStep);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  airborne_ = 1;
  // The velocity is still 0, which would end the slide normally. The landing check is tested
  // first, so the move is reset and the state stays at 2.
  SetP8(0x04, 2);
  Call(addr::F16_SlideStep);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_PushForward, addr::Player_CheckAirborneLanding,
                                             addr::Player_ResetMoveFields}));
}

TEST_F(F16Attacks, SlideStartsForwardWithItsSideSound) {
  for (uint8_t facing : {1, 0}) {
    SetP8(0x12, facing);
    SetP8(0x04, 0);
    SetP8(0x180, 2);
    Call(addr::F16_SlideAttack_Start);
    EXPECT_EQ(P8(0x04), 2);
    // The start speed of 0x700 and its 0x80 companion word both take the sign of the facing.
    EXPECT_EQ(S16(kPlayer + 0x3C), facing ? 0x700 : -0x700);
    EXPECT_EQ(S16(kPlayer + 0x40), facing ? 0x80 : -0x80);
    ExpectStarted(0x48, 2);
    const auto sound = Only(addr::SoundCmd_PlaySideVariant);
    // The sound is given the side as the inverse of the facing byte: facing 1 asks for 0 and
    // facing 0 for 1.
    EXPECT_EQ(sound.d[0] & 0xFF, facing ^ 1u);
    EXPECT_EQ(sound.d[1], 0x01A30195u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0xA0u);
  }
}

TEST_F(F16Attacks, ThrowsTurnRoundUnlessAwayIsHeld) {
  // The lowest bit of the word at 0x3A4 keeps the facing; with 0 the thrower turns. Byte 0x1BE has
  // to follow the facing byte in both cases.
  for (uint16_t stick : {0, 1}) {
    for (uint32_t start : {addr::F16_Throw_Start, addr::F16_ThrowHoldStart}) {
      SetP16(0x3A4, stick);
      SetP8(0x12, 1);
      SetP8(0x1BE, 1);
      SetP8(0x04, 0);
      SetP8(0x180, 6);
      SetP16(0x14, 0);  // a frame without a cue: the hold's first frame already lets the opponent go
      Call(start);
      EXPECT_EQ(P8(0x12), stick ? 1 : 0);
      EXPECT_EQ(P8(0x1BE), stick ? 1 : 0);
      // The grabbing throw stops at state 2 and waits for its cue. The hold goes on to 4 and
      // already runs its first hold frame in the same call, which is why it steps the animation
      // once.
      EXPECT_EQ(P8(0x04), start == addr::F16_Throw_Start ? 2 : 4);
      ExpectStarted(start == addr::F16_Throw_Start ? 0x42 : 0x44, 6);
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), start == addr::F16_ThrowHoldStart ? 1u : 0u);
    }
  }
}

// Without a cue the grab just steps its animation. On the cue frame it does not step: it advances
// the state and hands the opponent over with D0 and D1 at 0 and D2 at 11.
TEST_F(F16Attacks, ThrowGrabPutsTheOpponentIntoItsHeldStateOnACue) {
  SetP8(0x12, 1);
  SetP8(0x04, 2);
  SetP16(0x14, 0);
  Call(addr::F16_ThrowGrabStep);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  SetP16(0x14, 0x0002);
  Call(addr::F16_ThrowGrabStep);
  EXPECT_EQ(P8(0x04), 4);
  const auto grab = Only(addr::Opponent_EnterState20);
  EXPECT_EQ(grab.d[0], 0u);
  EXPECT_EQ(grab.d[1] & 0xFF, 0u);
  EXPECT_EQ(grab.d[2], 11u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
}

TEST_F(F16Attacks, FinishesEndOnTheLastFrame) {
  SetP16(0x14, 0x0001);
  Call(addr::F16_Throw_Finish);
  Call(addr::F16_Attack_FinishWithSound);
  // The record holds the second call alone; each finish steps the animation as long as the top bit
  // is clear.
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  SetP8(0x12, 1);
  SetP16(0x14, 0x8000);
  Call(addr::F16_Throw_Finish);
  // The throw's finish turns the player round before the reset, while the other finish plays a
  // sound in that place.
  EXPECT_EQ(P8(0x12), 0);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
  Call(addr::F16_Attack_FinishWithSound);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound, addr::Player_ResetByFrameFlag}));
}

TEST_F(F16Attacks, GroundAttackAnimationComesFromThePostureAndGroupTable) {
  // Each long word is one posture and holds two 16-bit animation numbers, one per group. The byte
  // offset is twice the posture plus the group: posture 2 with group 2 gives 6, the last word,
  // 0x48.
  PutWords(0x83A31754, {0x00420044, 0x00460048});
  struct Case {
    uint8_t posture, kind;
    uint16_t animation;
  };
  for (const Case& c : {Case{0, 0, 0x42}, Case{0, 2, 0x44}, Case{2, 0, 0x46}, Case{2, 2, 0x48}}) {
    SetP8(0x188, c.posture);
    SetP8(0x186, c.kind);
    SetP8(0x180, 3);
    SetP8(0x04, 0);
    // D0 is cleared so that the index must be built from the player's bytes.
    arc().SetDL(0, 0);
    Call(addr::F16_GroundAttack_StartAnimation);
    EXPECT_EQ(P8(0x04), 2);
    ExpectStarted(c.animation, 3);
  }
}

// Leaving goes through the dispatcher alone, with no reset of the move fields from this routine.
TEST_F(F16Attacks, TheCommonStateIsLeftThroughItsDispatcher) {
  Call(addr::F16_AttackLeaveByState127);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_DispatchByte127});
}

}  // namespace pugil::testing::specials_f16_attacks_test
