// File F17's normal attacks: the ground and air attack entries, the four set-ups with their throw attempt
// and close or far choice, the attack state with its hit pause, the attack animation by stance and kind,
// the follow-up press, the throw grab, the hop and the turning attack, and the attack dispatchers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f17_support.h"

namespace pugil::testing::specials_f17_attacks_test {

namespace addr = guest::addr;

// The two start routines are stubbed on top of what the base fixture sets up, so an entry test
// sees only which start was chosen, not its effects. Each Call begins a fresh call record, and
// reading it with Called or Only leaves it intact, so one call can be checked several times.
class F17Attacks : public F17Test {
 protected:
  void SetUp() override {
    F17Test::SetUp();
    StubAll({addr::F17_AirAttack_Start, addr::F17_StartNormalAttack});
  }
  // Needed in tests of the start routines' own bodies, since SetUp has replaced both with stubs
  // that only record the call.
  void RealStarts() {
    Real(addr::F17_AirAttack_Start, guest::F17_AirAttack_Start);
    Real(addr::F17_StartNormalAttack, guest::F17_StartNormalAttack);
  }
  // A set-up entered as the ground entry leaves it: the starting button word in D6.
  void Setup(uint32_t routine, uint16_t d6) {
    // The upper half holds a filler pattern, so the outcomes checked later must come from the low
    // word alone.
    guest::Arc(base()).SetDL(6, 0xABCD0000u | d6);
    Call(routine);
  }
  uint32_t D0() const { return guest::Arc(base()).DL(0); }
  int32_t FR() const { return guest::Arc(base()).FR(); }
};

TEST_F(F17Attacks, TheEntriesStartOnlyOnANewAttackButton) {
  for (uint32_t entry : {addr::F17_CheckAirAttack, addr::F17_CheckNormalAttack}) {
    pressed_ = 0;
    PutU16(kRam + 0x594, 0);
    // A marker outside the stances used here (0, 2 and 4). It must survive the call, which shows
    // that a refused start leaves the stance byte alone.
    SetP8(0x188, 9);
    Call(entry);
    // Without a press the button reader is the only call, and the refusal is reported twice, in D0
    // and in FR.
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ReadAttackButton});
    EXPECT_EQ(D0(), 0u);
    EXPECT_EQ(FR(), 0);
    EXPECT_EQ(P8(0x188), 9);
    pressed_ = 1;
    Call(entry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReadAttackButton,
                                               entry == addr::F17_CheckAirAttack ? addr::F17_AirAttack_Start
                                                                                 : addr::F17_StartNormalAttack}));
  }
}

// The variant is the strength, plus one when the horizontal velocity is not zero. Strength 2 with
// vx -3 gives 3, and strength 4 with vx 0x0100 gives 5, so the sign of the travel does not matter.
// Kind 0 selects animation 0x48 and kind 2 selects 0x4A.
TEST_F(F17Attacks, TheAirAttackTakesTheStrengthAsItsVariantAndOneMoreWhileTravelling) {
  RealStarts();
  struct Case {
    uint8_t kind, strength;
    int16_t vx;
    uint16_t animation;
    uint8_t variant;
  };
  for (const Case& c : {Case{0, 0, 0, 0x48, 0}, Case{0, 2, -3, 0x48, 3}, Case{2, 4, 0, 0x4A, 4},
                        Case{2, 4, 0x0100, 0x4A, 5}}) {
    SetP8(0x186, c.kind);
    SetP8(0x187, c.strength);
    SetP16(0x3C, uint16_t(c.vx));
    SetP8(0x87, 1);
    // Starting the counter at 7 rather than 0 shows that the start adds one to it instead of
    // storing 1.
    PutU16(kRam + 0x594, 7);
    Call(addr::F17_AirAttack_Start);
    EXPECT_EQ(P8(0x87), 0);
    EXPECT_EQ(P8(0x188), 4);
    EXPECT_EQ(P8(0x180), c.variant);
    ExpectAnimation(c.animation, c.variant);
    // Strengths step by two while the sound index steps by one, so strength 4 asks for sound 2.
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], c.strength / 2u);
    EXPECT_EQ(U16(kRam + 0x594), 8);
    EXPECT_EQ(D0(), 1u);
    EXPECT_EQ(FR(), 1);
  }
}

TEST_F(F17Attacks, TheGroundEntryStartsTheAttackOfTheKindInStanceZero) {
  RealStarts();
  // Kinds also step by two, so kind 2 must reach the second entry. The first entry holds a
  // different handler, which would expose an index that was not halved correctly.
  PutTable(0x83A31B24, {Handler(0), Handler(1)});
  std::vector<uint32_t> d6;
  // D6 is captured inside the handler because it is an input to the set-up: the ground entry has
  // to load the button word from 0x390 before it dispatches.
  Stub(Handler(1), [&](vela::PPCContext&, uint8_t* b) { d6.push_back(guest::Arc(b).DW(6)); });
  SetP16(0x390, 0x0211);
  SetP8(0x186, 2);
  // Stance 4 is what the air start leaves behind. The ground start has to overwrite it with 0, or
  // the attack would keep running as an air attack.
  SetP8(0x188, 4);
  PutU16(kRam + 0x594, 0);
  Call(addr::F17_StartNormalAttack);
  EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(1)});
  EXPECT_EQ(d6, std::vector<uint32_t>{0x0211});
  EXPECT_EQ(P8(0x188), 0);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(D0(), 1u);
  EXPECT_EQ(FR(), 1);
}

// Besides choosing a variant, a set-up stores what the running attack later needs for a follow-up:
// the button at 0x80, the distance threshold at 0x84 and the far variant at 0x86. It also clears
// the permission byte at 0x87.
TEST_F(F17Attacks, TheSetUpsArmTheFollowUpAndChooseCloseOrFar) {
  struct Case {
    uint32_t routine;
    uint16_t button, threshold;
    uint8_t far;
    uint16_t gap;
    uint8_t variant, sound;
  };
  // Pairs sit on each side of the limit. With threshold 0x1F, gap 0x1E is close (variant 2) and
  // 0x1F is already far (variant 3). Gap 0xFFFF must count as far, so the comparison is unsigned.
  // The 0x0200 set-up differs: its stored threshold is 0, yet gap 0 is still close and far begins
  // at 1.
  for (const Case& c : {Case{addr::F17_AttackSetup0020, 0x0020, 0x1F, 3, 0x1E, 2, 1},
                        Case{addr::F17_AttackSetup0020, 0x0020, 0x1F, 3, 0x1F, 3, 1},
                        Case{addr::F17_AttackSetup0040, 0x0040, 0x29, 5, 0x28, 4, 2},
                        Case{addr::F17_AttackSetup0040, 0x0040, 0x29, 5, 0xFFFF, 5, 2},
                        Case{addr::F17_AttackSetup0200, 0x0200, 0x00, 3, 0, 2, 1},
                        Case{addr::F17_AttackSetup0200, 0x0200, 0x00, 3, 1, 3, 1},
                        Case{addr::F17_AttackSetup0400, 0x0400, 0x28, 5, 0x27, 4, 2},
                        Case{addr::F17_AttackSetup0400, 0x0400, 0x28, 5, 0x28, 5, 2}}) {
    SetP8(0x87, 1);
    SetP16(0x182, c.gap);
    Setup(c.routine, 0x00F4);  // no horizontal bit: no throw attempt
    EXPECT_EQ(P16(0x80), c.button);
    EXPECT_EQ(P16(0x84), c.threshold);
    EXPECT_EQ(P8(0x86), c.far);
    EXPECT_EQ(P8(0x87), 0);
    EXPECT_EQ(P8(0x180), c.variant) << std::hex << c.routine << " " << c.gap;
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound});
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], c.sound);
  }
}

// Either horizontal bit is enough to try the throw. A success sets variant 6 and returns before
// the distance choice and its sound. The value passed in D0 depends on the button: 0 for the
// 0x0020 and 0x0040 set-ups, 1 for the 0x0200 and 0x0400 ones.
TEST_F(F17Attacks, AHorizontalStickTriesTheThrowFirst) {
  struct Case {
    uint32_t routine;
    uint8_t reach;
  };
  for (const Case& c : {Case{addr::F17_AttackSetup0020, 0}, Case{addr::F17_AttackSetup0040, 0},
                        Case{addr::F17_AttackSetup0200, 1}, Case{addr::F17_AttackSetup0400, 1}}) {
    for (uint16_t stick : {0x0001, 0x0002}) {
      reach_ = 1;
      Setup(c.routine, stick);
      EXPECT_EQ(P8(0x180), 6);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::GorrathFixMoveHelperHook});
      EXPECT_EQ(Only(addr::GorrathFixMoveHelperHook).d[0], c.reach);
      // Missed: the close or far choice with its sound.
      reach_ = 0;
      // This gap lies beyond all four thresholds, so the fallback does not depend on a value left
      // by an earlier case.
      SetP16(0x182, 0x0100);
      Setup(c.routine, stick);
      EXPECT_NE(P8(0x180), 6);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::GorrathFixMoveHelperHook, addr::SoundCmd_PlayStrengthSound}));
    }
  }
}

// A pause of 2 costs two whole calls. The call that brings the counter down to 0 still returns
// without running the stance, and only the third call dispatches.
TEST_F(F17Attacks, TheAttackStateHoldsForTheHitPauseThenRunsItsStance) {
  PutTable(0x83A319E4, {Handler(0), Handler(1)});
  SetP8(0x188, 2);
  SetP8(0x47, 2);
  Call(addr::F17_AttackState_Run);
  Call(addr::F17_AttackState_Run);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(P8(0x47), 0);
  Call(addr::F17_AttackState_Run);
  EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(1)});
}

// The words form a two by two grid whose byte offset is twice the stance plus the kind. Stance 2
// with kind 0 gives offset 4, the third word, 0x0046.
TEST_F(F17Attacks, TheAnimationComesByStanceAndKind) {
  PutU16(0x83A31A6C, 0x0042);
  PutU16(0x83A31A6E, 0x0044);
  PutU16(0x83A31A70, 0x0046);
  PutU16(0x83A31A72, 0x004C);
  for (auto [stance, kind, animation] : {std::tuple{0, 0, 0x42}, {0, 2, 0x44}, {2, 0, 0x46}, {2, 2, 0x4C}}) {
    SetP8(0x188, uint8_t(stance));
    SetP8(0x186, uint8_t(kind));
    SetP8(0x180, 3);
    SetP8(0x04, 0);
    Call(addr::F17_Attack_StartAnimation);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P16(0x82), animation);
    ExpectAnimation(uint32_t(animation), 3);
  }
}

TEST_F(F17Attacks, TheAttackRunsUntilItsLastFrameWithoutAFollowUp) {
  struct Case {
    uint16_t frame;
    uint8_t allowed;
    uint16_t now, before;
    uint32_t call;
  };
  // The first case meets every follow-up condition, yet bit 15 of the frame word ends the attack,
  // so the end is tested before the press. Each later case breaks exactly one condition: cue,
  // permission, newness or matching button.
  for (const Case& c : {Case{0x8003, 1, 0x0040, 0, addr::Player_ResetByFrameFlag},
                        Case{0x0000, 1, 0x0040, 0, addr::CurObj_StepAnimation},        // no cue
                        Case{0x0003, 0, 0x0040, 0, addr::CurObj_StepAnimation},        // not allowed
                        Case{0x0003, 1, 0x0040, 0x0040, addr::CurObj_StepAnimation},   // held, not new
                        Case{0x0003, 1, 0x0020, 0, addr::CurObj_StepAnimation}}) {     // another button
    SetP16(0x14, c.frame);
    SetP8(0x87, c.allowed);
    SetP16(0x80, 0x0040);
    SetP16(0x390, c.now);
    SetP16(0x392, c.before);
    Call(addr::F17_Attack_Run);
    EXPECT_EQ(Called(), std::vector<uint32_t>{c.call}) << std::hex << c.frame << " " << c.now;
  }
}

// The far variant replaces the current one only when the gap reaches the stored threshold: 0x28
// against 0x28 gives variant 5, while 0x27 keeps variant 2. The animation number comes from 0x82
// unchanged.
TEST_F(F17Attacks, AFollowUpPressRestartsTheAttackFarOrAsItWas) {
  for (auto [gap, variant] : {std::pair{0x0028, 5}, {0x0027, 2}}) {
    SetP16(0x14, 0x0003);
    SetP8(0x87, 1);
    SetP16(0x80, 0x0400);
    SetP16(0x390, 0x0400);
    SetP16(0x392, 0);
    SetP16(0x82, 0x0044);
    SetP16(0x84, 0x0028);
    SetP8(0x86, 5);
    SetP8(0x180, 2);
    SetP16(0x182, uint16_t(gap));
    SetP8(0x187, 4);
    SetP16(0x18, 6);
    PutU8(kOpponent + 0x4A, 9);
    PutU16(kRam + 0x594, 0);
    new_guard_state_ = 0;
    Call(addr::F17_Attack_Run);
    // The guard check comes first because it can take the player away from the attack. Only when
    // it declines do the sound and the restarted animation follow.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_UpdateState127, addr::SoundCmd_PlayStrengthSound,
                                               addr::Player_SetAnimation}));
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(U8(kOpponent + 0x4A), 0);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, 2u);
    EXPECT_EQ(P8(0x180), variant) << gap;
    ExpectAnimation(0x44, uint32_t(variant));
    EXPECT_EQ(P16(0x18), 7);
  }
}

// The press counts as new for both buttons, since 0x0777 without the earlier 0x0060 leaves 0x0717.
// For button 0x0100 the word at 0x390 loses bits 4 to 7 and becomes 0x0707; for 0x0200 it stays
// whole. Control then passes to the other state, so the attack counter does not move.
TEST_F(F17Attacks, ANewGuardStateTakesThePlayerAndDropsTheLowerGroupForTheLightestKick) {
  for (auto [button, kept] : {std::pair{0x0100, 0x0707}, {0x0200, 0x0777}}) {
    SetP16(0x14, 0x0003);
    SetP8(0x87, 1);
    SetP16(0x80, uint16_t(button));
    SetP16(0x390, 0x0777);
    SetP16(0x392, 0x0060);
    PutU16(kRam + 0x594, 0);
    new_guard_state_ = 1;
    Call(addr::F17_Attack_Run);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_UpdateState127, addr::CurObj_DispatchByte127}));
    EXPECT_EQ(P16(0x390), kept);
    EXPECT_EQ(U16(kRam + 0x594), 0);
  }
}

// The byte at 0x15 is read as signed: 5 triggers the grab and moves the step on to 4, while 0x80
// triggers only the sound.
TEST_F(F17Attacks, TheThrowGrabsAtAPositiveCueAndSoundsOnceAtANegativeOne) {
  SetP8(0x15, 0x05);
  SetP8(0x12, 1);
  SetP8(0x04, 2);
  Call(addr::F17_Throw_Grab);
  EXPECT_EQ(P8(0x04), 4);
  const StubCall grab = Only(addr::Opponent_EnterState20);
  EXPECT_EQ(grab.d[0], 0u);
  EXPECT_EQ(grab.d[1] & 0xFF, 0u);
  EXPECT_EQ(grab.d[2], 11u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Opponent_EnterState20, addr::CurObj_StepAnimation}));
  // The sound pair packs two ids in one word. Fighter 4's ids are each five above fighter 0's:
  // 0x0139 becomes 0x013E and 0x0063 becomes 0x0068.
  for (auto [fighter, pair] : {std::pair{0, 0x01390063u}, {4, 0x013E0068u}}) {
    SetP8(0x39D, uint8_t(fighter));
    SetP8(0x15, 0x80);
    Call(addr::F17_Throw_Grab);
    EXPECT_EQ(Only(addr::SoundCmd_PlayOnFacingSide).d[1], pair);
    EXPECT_EQ(Only(addr::SoundCmd_PlayOnFacingSide).d[3] & 0xFFFF, 0x0080u);
    // Clearing the cue is what limits the sound to one play. The next call finds 0 there and only
    // steps the animation.
    EXPECT_EQ(P8(0x15), 0);
    EXPECT_EQ(P8(0x04), 4);
    Call(addr::F17_Throw_Grab);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  }
}

// Bit 0 of the stick word keeps the facing whichever way the player faces, and extra bits such as
// in 0x0005 do not disturb that. Without it the facing flips first and the velocity follows the
// new value: facing 0 gives +0x0480 and facing 1 gives -0x0480.
TEST_F(F17Attacks, TheHopTurnsUnlessBackIsHeld) {
  struct Case {
    uint16_t stick;
    uint8_t facing, facing_after;
    int16_t vx;
  };
  for (const Case& c : {Case{0x0001, 0, 0, 0x0480}, Case{0x0005, 1, 1, -0x0480}, Case{0x0002, 0, 1, -0x0480},
                        Case{0x0000, 1, 0, 0x0480}}) {
    SetP16(0x3A4, c.stick);
    SetP8(0x12, c.facing);
    SetP8(0x1BE, uint8_t(c.facing ^ 1));
    SetP8(0x180, 4);
    SetP8(0x04, 0);
    // Nonzero filler in all four motion words shows that the hop also clears the horizontal
    // acceleration rather than leaving it.
    PutMotion(1, 1, 1, 1);
    Call(addr::F17_Attack_HopStart);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x12), c.facing_after) << c.stick;
    EXPECT_EQ(P8(0x1BE), uint8_t(c.facing_after ^ 1));
    EXPECT_EQ(Motion(), (std::vector<int16_t>{c.vx, 0, 0x0200, 0x0020}));
    ExpectAnimation(0x42, 4);
  }
}

// Both bytes start at 0 here and both end at 1, whereas the hop keeps them opposite. Each must
// therefore be flipped from its own value, and not before the last frame, when bit 15 is set.
TEST_F(F17Attacks, TheTurningAttackTurnsFacingAndSideTogetherAtItsEnd) {
  SetP16(0x14, 0x0001);
  SetP8(0x12, 0);
  SetP8(0x1BE, 0);
  Call(addr::F17_TurningAttack_Run);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(P8(0x12), 0);
  SetP16(0x14, 0x8001);
  Call(addr::F17_TurningAttack_Run);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
  EXPECT_EQ(P8(0x12), 1);
  EXPECT_EQ(P8(0x1BE), 1);
}

TEST_F(F17Attacks, TheAttackDispatchersTakeTheEntryOfTheirByte) {
  struct Case {
    uint32_t routine, byte, table;
    uint8_t value, entry;
  };
  // Bytes holding a kind or a step are halved to get the entry, so step 6 takes entry 3. The
  // variant byte at 0x180 indexes directly, so variant 2 takes entry 2.
  for (const Case& c : {Case{addr::F17_AttackSetupByKindA, 0x186, 0x83A319D4, 2, 1},
                        Case{addr::F17_AttackSetupByKindB, 0x186, 0x83A319DC, 0, 0},
                        Case{addr::F17_AttackVariantDispatchA, 0x180, 0x83A31B2C, 1, 1},
                        Case{addr::F17_AttackVariantDispatchB, 0x180, 0x83A31B48, 2, 2},
                        Case{addr::F17_AttackStepsA, 0x04, 0x83A31B54, 6, 3},
                        Case{addr::F17_AttackStepsB, 0x04, 0x83A31B68, 2, 1},
                        Case{addr::F17_DispatchByButtonKind, 0x186, 0x83A31C28, 2, 1}}) {
    // Four entries fill 16 bytes, but some of these tables lie only 8 or 12 bytes apart, so a
    // write can spill into the next table. Filling the table anew right before each call keeps the
    // cases independent.
    PutTable(c.table, {Handler(20), Handler(21), Handler(22), Handler(23)});
    SetP8(c.byte, c.value);
    guest::Arc(base()).SetDL(0, 0);
    Call(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(20u + c.entry)}) << std::hex << c.routine;
  }
}

// Only fighter 0 and one other are tried, with the same variant. The handler numbers differ
// between the tables, so the result shows both which table was read and that variant 2 was not
// halved.
TEST_F(F17Attacks, TheVariantDispatcherByFighterPicksFighterZerosTable) {
  PutTable(0x83A31BF0, {Handler(30), Handler(31), Handler(32)});
  PutTable(0x83A31BD4, {Handler(40), Handler(41), Handler(42)});
  SetP8(0x180, 2);
  for (auto [fighter, handler] : {std::pair{0, 32u}, {5, 42u}}) {
    SetP8(0x39D, uint8_t(fighter));
    guest::Arc(base()).SetDL(0, 0);
    Call(addr::F17_AttackVariantDispatchByFighter);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(handler)});
  }
}

}  // namespace pugil::testing::specials_f17_attacks_test
